/*
 * Loads the drop-down definitions of an account set and answers look-ups on them and their items.
 * InitSysComboList refills gDicTypeList, runs InitSysParms and then decides whether this program
 * is new enough for the data. The other functions query the database afresh or work on a
 * dictionary the caller passes in, which they add to but do not clear.
 */
#include "lists/TypeList.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/ShellUtil.h"
#include "lists/UnitMoney.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/ParmSet.h"

#include <memory>

namespace {

// Adds the definitions to gDicTypeList under their lower-case code, so look-ups there need a
// lower-case key. The item's own Key holds the data field instead, "ID" when the row names none.
void loadDefinitions(db::Connection& conn, int dbVer)
{
    const QString proc = QStringLiteral("InitSysComboList");
    const auto rs = conn.OpenRecordset(QStringLiteral("Select * From Pub_TypeList Order By ID"));
    if (!rs) {
        WriteErrLog(errlog::kSystem, proc, QString(), conn.LastErrorText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = rs->Text(QStringLiteral("Code"));
        QString dataField = rs->Text(QStringLiteral("DataField"));
        if (dataField.isEmpty())
            dataField = QStringLiteral("ID");
        // NotDropDown is read only from version 13 on; for version 12 and below every definition
        // counts as a drop-down.
        const double notDropDown = dbVer > 12 ? LeadingNumber(rs->Text(QStringLiteral("NotDropDown"))) : 0;
        if (notDropDown != 0)
            continue;
        clsCalcParm item;
        item.Name = rs->Text(QStringLiteral("tblName"));
        item.Key = dataField;
        item.Func = QStringLiteral("null");
        // Codes that differ only in case collide here. As rows come in ID order, the one with the
        // lowest ID stays and later ones are only logged.
        if (!gDicTypeList.Add(code.toLower(), item))
            WriteErrLog(errlog::kSystem, proc, code, QStringLiteral("重复的下拉列表代码"));
    }
}

}  // namespace

QString NewerProgramMessage()
{
    return QStringLiteral("系统检测到你当前使用的软件版本号比数据库中对应的版本号低，将不能登录该系统!") + QLatin1Char('\n')
         + QStringLiteral("单击确定之后将会自动打开最新版本的位置，请重新安装最新版本！");
}

bool InitSysComboList(db::Connection& conn, int dbVer)
{
    gDicTypeList.Clear();
    loadDefinitions(conn, dbVer);
    InitSysParms();

    // An equal version passes. Only a higher one shows the message, opens the update location and
    // returns false, with the lists already loaded.
    if (gSoftVerDB <= kProgramDataVersion)
        return true;
    msgbox::Show(NewerProgramMessage(), msgbox::Buttons::Ok, msgbox::Icon::None);
    QString location = gSoftVerPath;
    GoWebURL(location);
    return false;
}

std::unique_ptr<db::Recordset> OpenTypeList(db::Connection& conn, const QString& code)
{
    return conn.OpenRecordset(QStringLiteral("Select * From Pub_TypeList Where lower(Code) = lower(?)"), {code});
}

std::unique_ptr<db::Recordset> OpenTypeDetails(db::Connection& conn, const QString& code)
{
    // The inner join leaves out items whose definition is gone, and an unknown code gives an empty
    // recordset, not a failure.
    return conn.OpenRecordset(
        QStringLiteral("SELECT D.*, L.Code FROM Pub_TypeDetail AS D INNER JOIN Pub_TypeList AS L ON D.ObjID = L.ID "
                       "Where lower(L.Code) = lower(?) Order By D.OrderNo"),
        {code});
}

int GetTypeListID(const QString& code)
{
    if (!gDbAdo)
        return 0;
    const auto rs = OpenTypeList(*gDbAdo, code);
    if (!rs || rs->Eof())
        return 0;
    return qRound(rs->Number(QStringLiteral("ID")));
}

QString GetTypeDetailList(const QString& code, const QString& tableName)
{
    if (!gDbAdo)
        return {};
    std::unique_ptr<db::Recordset> rs;
    if (!tableName.isEmpty()) {
        // The name is joined into the SQL text, so only an identifier may pass.
        if (!db::sql::IsIdentifier(tableName))
            return {};
        rs = gDbAdo->OpenRecordset(QStringLiteral("Select *  From ") + tableName + QStringLiteral(" Order By OrderNo"));
    } else {
        rs = OpenTypeDetails(*gDbAdo, code);
    }
    if (!rs)
        return {};
    QString text;
    for (; !rs->Eof(); rs->MoveNext())
        text += QLatin1Char('|') + rs->Text(QStringLiteral("Name"));
    // Names A and B give "||A|B", so the list starts with an empty entry; no rows give "|", while
    // a failed query gives an empty string.
    return QLatin1Char('|') + text;
}

QString GetGridDispList(int gridType, CalcParmDic& dic, const QString& columnName)
{
    QString text;
    if (gDbSys) {
        const auto rs = gDbSys->OpenRecordset(
            QStringLiteral("Select * From GridDisp Where GridType =? Order By OrderNo"), {gridType});
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            text += QLatin1Char('|') + rs->Text(columnName);
            const QString key = rs->Text(QStringLiteral("Key"));
            const QString caption = rs->Text(QStringLiteral("Caption"));
            // The first caption seen for a key wins, including one the caller's dictionary already
            // held.
            if (!caption.isEmpty() && !key.isEmpty() && !dic.Exists(key)) {
                clsCalcParm item;
                item.Key = key;
                item.Name = caption;
                dic.Add(key, item);
            }
        }
    }
    // Each row brings its own leading bar, so this only turns an empty result into "|"; rows A and
    // B stay "|A|B".
    if (!text.startsWith(QLatin1Char('|')))
        text.prepend(QLatin1Char('|'));
    return text;
}

QString GetCalcParmKeyByName(const CalcParmDic& dic, const QString& name)
{
    // Otherwise an item with an empty name would match.
    if (name.isEmpty())
        return {};
    // Names are compared with case, and the first match in the order of adding wins.
    for (const auto& [key, item] : dic)
        if (item.Name == name)
            return item.Key;
    return {};
}

void LoadKeyNameDic(const QString& tableName, CalcParmDic& dic)
{
    if (!gDbAdo || !db::sql::IsIdentifier(tableName))
        return;
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + tableName + QStringLiteral("  Order By OrderNo"));
    for (; rs && !rs->Eof(); rs->MoveNext()) {
        const QString id = rs->Text(QStringLiteral("ID"));
        if (id.isEmpty())
            continue;
        clsCalcParm item;
        item.Key = id + QLatin1Char('K');
        item.Name = rs->Text(QStringLiteral("Name"));
        // A key already in the dictionary keeps its old item, as Add refuses it without a log
        // entry.
        dic.Add(item.Key, item);
    }
}
