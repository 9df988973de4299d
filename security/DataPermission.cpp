#include "security/DataPermission.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "security/Permission.h"

#include <QStringList>
#include <cmath>

int GetDataPermRole(const QString& tableName)
{
    static const struct {
        const char* names[2];
        double k;
    } roles[] = {
        {{"jxc_ck", nullptr}, 0.2},         {{"pub_cjgroup", "pub_cjb"}, 0.5},
        {{"pub_vengroup", "pub_vender"}, 1}, {{"pub_cusgroup", "pub_customer"}, 2},
        {{"ht_group", "htb"}, 4},            {{"equip_group", "equipment"}, 5},
        {{"rs_empgroup", "rs_employee"}, 7}, {{"hotel_group", "hotel"}, 21},
        {{"cy_group", "cy_table"}, 22},      {{"yl_spgroup", "yl_sp"}, 264},
    };
    const QString name = tableName.toLower();
    for (const auto& r : roles)
        for (const char* n : r.names)
            if (n && name == QLatin1String(n))
                return static_cast<int>(std::lround((r.k / 10.0 + 1.0) * 100000.0));
    return 0;
}

namespace {

// The condition of a data right that could not be read: no record.
const QString kNoRecord = QStringLiteral("1=0");

}  // namespace

std::optional<QString> StoredPermString(int userId, int roleId, bool* failed)
{
    if (failed)
        *failed = false;
    auto rs = gDbAdo ? gDbAdo->OpenRecordset(
                           QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID = ? AND RoleID = ?"),
                           {userId, roleId})
                     : nullptr;
    if (!rs) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    if (rs->RecordCount() == 0)
        return std::nullopt;
    return rs->Text(QStringLiteral("PermString"));
}

QString GetPermString(int userId, int roleId, bool* failed)
{
    bool readFailed = false;
    const QString s = StoredPermString(userId, roleId, &readFailed).value_or(QString());
    if (readFailed)
        WriteErrLog(errlog::kSystem, QStringLiteral("GetPermString"), QStringLiteral("RoleID=%1").arg(roleId),
                    gDbAdo ? gDbAdo->LastErrorText() : QStringLiteral("no account set"));
    if (failed)
        *failed = readFailed;
    return s.isEmpty() ? QStringLiteral("all") : s;
}

QString GetPermIdList(int roleBase, int offset, bool* failed)
{
    const int role = roleBase + (offset != 0 ? offset : gSoftID);
    QString s = GetPermString(gUserID, role, failed);
    s.replace(QLatin1Char('|'), QLatin1Char(','));
    if (s.startsWith(QLatin1Char(',')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

std::optional<QString> GetDataPermFilter(const QString& tableName, const QString& conditionField, int offset)
{
    bool failed = false;
    const QString list = GetPermIdList(GetDataPermRole(tableName), offset, &failed);
    if (failed)
        return kNoRecord;
    if (list.isEmpty())
        return std::nullopt;
    if (list == QLatin1String("all"))
        return QString();
    // Only whole numbers reach the condition; anything else in a stored list is dropped.
    QStringList ids;
    for (const QString& part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << QString::number(id);
    }
    if (ids.isEmpty())
        return std::nullopt;
    if (!db::sql::IsIdentifier(conditionField)) {
        WriteErrLog(errlog::kSystem, QStringLiteral("GetDataPermFilter"), conditionField, QStringLiteral("not a field name"));
        return kNoRecord;
    }
    return conditionField + QStringLiteral(" In (") + ids.join(QLatin1Char(',')) + QStringLiteral(",0)");
}

QString DataPermCondition(const QString& tableName, const QString& conditionField, int offset)
{
    return GetDataPermFilter(tableName, conditionField, offset).value_or(QString());
}

OnlySeeMeFilter GetOnlySeeMeFilter(int /*gridType*/, int msgId)
{
    if (!IsInvalidOper(msgId, 5))
        return {};
    return {QStringLiteral("billman = ?"), gUserName};
}

QString InitUserStoreList()
{
    const QString condition = DataPermCondition(QStringLiteral("JXC_CK"), QStringLiteral("ID"));
    // Rights that cannot be read leave the list as it was (an empty one would allow every warehouse).
    if (condition == kNoRecord)
        return {};
    if (condition.isEmpty() || !gDbAdo) {
        gUserStoreList.clear();
        return {};
    }
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("SELECT Name FROM JXC_CK WHERE ") + condition
                                    + QStringLiteral(" ORDER BY OrderNo"));
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("InitUserStoreList"), {}, gDbAdo->LastErrorText());
        return {};
    }
    QStringList names;
    for (; !rs->Eof(); rs->MoveNext())
        names << rs->Text(QStringLiteral("Name"));
    gUserStoreList = names;
    return {};
}
