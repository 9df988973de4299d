/*
 * Builds the group dictionaries and the combo value list from tables whose names are made from the
 * attribute name. LoadAttrGroupDic walks the group rows and calls InitColorSizeDicChild for each,
 * so every group costs its own member query. Both empty their outputs before any check, so a
 * failed load leaves no entries of an earlier account set.
 */
#include "lists/AttrGroup.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <utility>

namespace {

const QString kModule = QStringLiteral("mdlJxc");

}  // namespace

void InitColorSizeDicChild(const QString& attrName, int groupId, CalcParmDic& members)
{
    const QString proc = QStringLiteral("InitColorSizeDicChild");
    members = CalcParmDic();
    // The name becomes part of table and column names, which cannot be bound as parameters, so it
    // must be an identifier.
    if (!gDbAdo || !db::sql::IsIdentifier(attrName))
        return;
    const QString rel = QStringLiteral("FZ_") + attrName + QStringLiteral("Rel");
    const QString base = QStringLiteral("FZ_") + attrName;
    const QString link = gDbAdo->TableColumns(rel).contains(QStringLiteral("ID"), Qt::CaseInsensitive)
                           ? QStringLiteral("ID")
                           : attrName + QStringLiteral("ID");
    const auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("SELECT R.ObjID, B.ID, B.OrderNo, B.Code, B.Name FROM %1 AS R INNER JOIN %2 AS B "
                       "ON R.%3 = B.ID Where R.ObjID=? Order By B.OrderNo")
            .arg(rel, base, link),
        {groupId});
    // The caller gets no signal: the group is still added and listed, with no members.
    if (!rs) {
        WriteErrLog(kModule, proc, rel, gDbAdo->LastErrorText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        clsCalcParm item;
        item.Key = QString::number(qRound(rs->Number(QStringLiteral("ID")))) + QLatin1Char('K');
        item.Code = rs->Text(QStringLiteral("Code"));
        item.Name = rs->Text(QStringLiteral("Name"));
        if (!members.Add(item.Key, item)) {
            WriteErrLog(kModule, proc, rel, QStringLiteral("重复的成员: ") + item.Key);
            return;
        }
    }
}

void LoadAttrGroupDic(const QString& attrName, Dictionary<CalcParmDic>& groups, QString& list)
{
    const QString proc = QStringLiteral("LoadAttrGroupDic");
    groups = Dictionary<CalcParmDic>();
    list.clear();
    if (!gDbAdo || !db::sql::IsIdentifier(attrName))
        return;
    const QString table = QStringLiteral("FZ_") + attrName + QStringLiteral("Group");
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Order By OrderNo"));
    if (!rs) {
        WriteErrLog(kModule, proc, table, gDbAdo->LastErrorText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const int id = qRound(rs->Number(QStringLiteral("ID")));
        CalcParmDic members;
        InitColorSizeDicChild(attrName, id, members);
        // A repeated id returns before its list entry is written, so dictionary and list hold the
        // same groups.
        if (!groups.Add(QString::number(id) + QLatin1Char('K'), std::move(members))) {
            WriteErrLog(kModule, proc, table, QStringLiteral("重复的组: %1").arg(id));
            return;
        }
        list += QStringLiteral("#%1;").arg(id) + rs->Text(QStringLiteral("Name")) + QLatin1Char('|');
    }
    // Groups 1 "A" and 2 "B" arrive as "#1;A|#2;B|" and leave as "#1;A|#2;B".
    if (list.endsWith(QLatin1Char('|')))
        list.chop(1);
}
