#include "lists/DropDownCheck.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "lists/ComboFill.h"
#include "lists/TypeList.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"

#include <QHash>
#include <cmath>

namespace {

// Tries before two users adding definitions at once give up.
constexpr int kAddAttempts = 5;

}  // namespace

QString DropDownListCode(const QString& fieldName)
{
    // Besides the codes shared with the list fill, the fields that are filled
    // from records have definitions of their own for the category picker.
    static const QHash<QString, QString> codes = {
        {"inck", "CkSet"},          {"outck", "CkSet"},          {"ckname", "CkSet"},
        {"ckset", "CkSet"},         {"memcardtype", "memcardtype"}, {"inaccount", "Bank"},
        {"outaccount", "Bank"},     {"newbgman", "bgman"},       {"empman", "empman"},
        {"reqman", "empman"},       {"pzman", "pzman"},          {"customer", "customer"},
        {"j_corpname", "customer"}, {"y_corpname", "customer"},
    };
    const QString kind = fieldName.toLower();
    if (const QString shared = SharedListCode(kind); !shared.isEmpty())
        return shared;
    return codes.value(kind, fieldName);
}

int CheckDropDownContent(const QString& fieldName)
{
    if (!gDbAdo)
        return 0;
    db::Connection& conn = *gDbAdo;
    const QString code = DropDownListCode(fieldName);
    const auto rs = OpenTypeList(conn, code);
    if (!rs)
        return 0;
    if (!rs->Eof())
        return static_cast<int>(std::nearbyint(rs->Number(QStringLiteral("ID"))));

    const QString question = QStringLiteral("系统中不存在 字段 【") + code + QStringLiteral("】的下拉内容！单击确定将会自动添加下拉内容");
    if (msgbox::Show(question, msgbox::Buttons::OkCancel, msgbox::Icon::Question) != msgbox::Answer::Ok)
        return 0;
    // Below every id and below 0, so that no definition gets the id 0 that
    // callers read as "not known yet". Another user adding at the same moment
    // takes the same id first: count down again.
    for (int attempt = 0; attempt < kAddAttempts; ++attempt) {
        const int id = std::min(GetMinValue(conn, QStringLiteral("Pub_TypeList")), 0) - 1;
        if (conn.Execute(QStringLiteral("INSERT INTO Pub_TypeList (ID, GridType, Code, Name) VALUES (?,?,?,?)"),
                         {id, 12, code, code}))
            return id;
        if (!conn.LastErrorWasUniqueViolation())
            break;
    }
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("CheckDropDownContent"), code, conn.LastErrorText());
    return 0;
}
