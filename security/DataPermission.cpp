/*
 * Turns the id lists stored in Sys_Permission into answers about which groups, records and
 * warehouses a user may reach. A table name gives a role base, the edition in gSoftID or an
 * explicit offset completes the role, and the role's PermString is split into ids that become an
 * SQL condition, a yes or no, or a list. A missing row or an empty list means no restriction,
 * whereas a failed read must admit nothing, so a failure flag travels beside the list. The calls
 * about the logged-in user rely on gDbAdo, gUserID and gSoftID being set beforehand.
 */
#include "security/DataPermission.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "security/Permission.h"

#include <QList>
#include <QStringList>
#include <cmath>
#include <memory>

namespace {

struct DataRole {
    const char* names[2];
    double k;
    // With k = 0.2 this is (0.02 + 1) * 100000 = 102000, with k = 264 it is 2740000. Rounding
    // matters: truncating a product that lands just below the whole number would give a
    // neighbouring role.
    int base() const { return static_cast<int>(std::lround((k / 10.0 + 1.0) * 100000.0)); }
};

// Names must be entered in lower case, since GetDataPermRole lowers only the name it is given.
// Changing a k moves the role, and rows stored under the old number are no longer found.
constexpr DataRole kDataRoles[] = {
    {{"jxc_ck", nullptr}, 0.2},         {{"pub_cjgroup", "pub_cjb"}, 0.5},
    {{"pub_vengroup", "pub_vender"}, 1}, {{"pub_cusgroup", "pub_customer"}, 2},
    {{"ht_group", "htb"}, 4},            {{"equip_group", "equipment"}, 5},
    {{"rs_empgroup", "rs_employee"}, 7}, {{"hotel_group", "hotel"}, 21},
    {{"cy_group", "cy_table"}, 22},      {{"yl_spgroup", "yl_sp"}, 264},
};

// The offset the records window passes for its contracts.
constexpr int kRecordsOffset = 82;

}  // namespace

// Both names of a pair share one base: "Pub_Customer" and "pub_cusgroup" give 120000. The null
// test is for the warehouse entry, which has a single name.
int GetDataPermRole(const QString& tableName)
{
    const QString name = tableName.toLower();
    for (const auto& r : kDataRoles)
        for (const char* n : r.names)
            if (n && name == QLatin1String(n))
                return r.base();
    return 0;
}

bool IsDataRightRole(int roleId)
{
    // Only exact sums match, so a role stored for an edition other than the current gSoftID is not
    // recognised, unless its offset is 82.
    for (const auto& r : kDataRoles)
        if (roleId == r.base() + gSoftID || roleId == r.base() + kRecordsOffset)
            return true;
    return false;
}

namespace {

// The condition of a data right that could not be read: no record.
const QString kNoRecord = QStringLiteral("1=0");

// A column, bare or with its table's alias ("ID", "K.ID").
bool isFieldName(const QString& field)
{
    const QStringList parts = field.split(QLatin1Char('.'));
    if (parts.size() > 2)
        return false;
    for (const QString& p : parts)
        if (!db::sql::IsIdentifier(p))
            return false;
    return true;
}

// Keeps "no row" and "could not read" apart: both return nullopt, but only a missing connection or
// a failed query sets the flag.
std::optional<QString> storedPermString(db::Connection* c, int userId, int roleId, bool* failed)
{
    if (failed)
        *failed = false;
    auto rs = c ? c->OpenRecordset(QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID = ? AND RoleID = ?"),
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

// The whole-number ids of a stored list ("|4|17|"); empty for "all" or a list without ids.
QList<int> listIds(const QString& list, QChar separator = QLatin1Char('|'))
{
    // Parts that are no whole number are skipped, so "|4|x|17|" gives 4 and 17, and "all" gives an
    // empty list.
    QList<int> ids;
    for (const QString& part : list.split(separator, Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << id;
    }
    return ids;
}

// "4,17": the ids as a condition's list.
QString joinIds(const QList<int>& ids)
{
    // An empty list gives an empty string, which would leave "IN ()" in a statement; callers test
    // for that first.
    QStringList list;
    for (int id : ids)
        list << QString::number(id);
    return list.join(QLatin1Char(','));
}

}  // namespace

std::optional<QString> StoredPermString(int userId, int roleId, bool* failed)
{
    // A null gDbAdo is passed on as a null connection and comes back as a failed read.
    return storedPermString(gDbAdo.get(), userId, roleId, failed);
}

QString GetPermString(int userId, int roleId, bool* failed)
{
    // Reads into a local flag so that the failure is logged even when the caller passes no
    // pointer.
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
    // A nonzero offset replaces the edition rather than adding to it.
    const int role = roleBase + (offset != 0 ? offset : gSoftID);
    QString s = GetPermString(gUserID, role, failed);
    // "|4|17|" becomes ",4,17," and then "4,17"; a lone "|" becomes an empty string, which
    // PermListTakes reads as every id.
    s.replace(QLatin1Char('|'), QLatin1Char(','));
    if (s.startsWith(QLatin1Char(',')))
        s.remove(0, 1);
    if (s.endsWith(QLatin1Char(',')))
        s.chop(1);
    return s;
}

bool PermListTakes(const QString& list, qint64 id)
{
    const QString l = list.trimmed();
    if (l.isEmpty() || l == QLatin1String("all"))
        return true;
    for (const QString& part : l.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // The conversion yields 0 for text that is no number, so without ok such a part would
        // match id 0.
        if (part.trimmed().toLongLong(&ok) == id && ok)
            return true;
    }
    return false;
}

bool DataPermTakes(const QString& tableName, qint64 id, int offset)
{
    bool failed = false;
    const QString list = GetPermIdList(GetDataPermRole(tableName), offset, &failed);
    // The flag has to be consulted because a failed read delivers "all", which PermListTakes would
    // accept for any id.
    return !failed && PermListTakes(list, id);
}

QString GetDataPermFilter(const QString& tableName, const QString& conditionField, int offset)
{
    bool failed = false;
    // The list "4,17" on field "ID" ends as "ID In (4,17,0)". The failure test comes first, as the
    // list reads "all" then too.
    const QString list = GetPermIdList(GetDataPermRole(tableName), offset, &failed);
    if (failed)
        return kNoRecord;
    // A list without ids ("|": nothing ticked) allows every record, like "all".
    if (list == QLatin1String("all") || list.split(QLatin1Char(','), Qt::SkipEmptyParts).isEmpty())
        return {};
    // Only whole numbers reach the condition; anything else in a stored list is dropped.
    const QList<int> ids = listIds(list, QLatin1Char(','));
    // Reached when the list holds text but no number, such as "x": that blocks every record
    // instead of lifting the restriction.
    if (ids.isEmpty())
        return kNoRecord;
    // The field name is joined into the SQL text and cannot be a bound value, so anything but a
    // plain or alias-qualified identifier is logged and admits no record.
    if (!isFieldName(conditionField)) {
        WriteErrLog(errlog::kSystem, QStringLiteral("GetDataPermFilter"), conditionField, QStringLiteral("not a field name"));
        return kNoRecord;
    }
    return conditionField + QStringLiteral(" In (") + joinIds(ids) + QStringLiteral(",0)");
}

OnlySeeMeFilter GetOnlySeeMeFilter(int /*gridType*/, int msgId)
{
    // An empty condition means operation 5 is granted. Otherwise the user name is returned
    // separately, for the caller to bind to the placeholder.
    if (!IsInvalidOper(msgId, 5))
        return {};
    return {QStringLiteral("billman = ?"), gUserName};
}

// Values must stay in the order of the placeholders: name, user, role. COALESCE makes a warehouse
// with a null ID read as 0, so null is left to mean that no such name exists.
std::pair<QStringList, QVariantList> WarehouseRightReads(int userId, const QString& name)
{
    // The warehouse's id (null when there is none) and the user's list of warehouses.
    return {{QStringLiteral("(SELECT COALESCE(ID, 0) FROM JXC_CK WHERE Name = ?") + db::sql::Limit(1) + QStringLiteral(")"),
             QStringLiteral("(SELECT PermString FROM Sys_Permission WHERE UserID = ? AND RoleID = ?") + db::sql::Limit(1)
                 + QStringLiteral(")")},
            {name, userId, GetDataPermRole(QStringLiteral("JXC_CK")) + gSoftID}};
}

WarehouseRight WarehouseRightOf(const QVariant& id, const QVariant& permString)
{
    if (id.isNull())
        return WarehouseRight::Unknown;
    // No row, an empty list or a list without ids: every warehouse.
    const QList<int> ids = listIds(permString.toString());
    // With "|4|17|" stored, id 17 is allowed and id 5 refused; id 0 passes whatever the list
    // holds.
    return ids.isEmpty() || id.toInt() == 0 || ids.contains(id.toInt()) ? WarehouseRight::Allowed : WarehouseRight::Refused;
}

WarehouseRight CheckWarehouseRight(db::Connection& c, int userId, const QString& name)
{
    const auto [columns, params] = WarehouseRightReads(userId, name);
    // Both subqueries are read in one statement that yields a single row even when neither finds
    // anything, so a missing result means failure, not an unknown warehouse.
    auto rs = c.OpenRecordset(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")), params);
    if (!rs || rs->Eof())
        return WarehouseRight::Failed;
    return WarehouseRightOf(rs->Value(0), rs->Value(1));
}

std::optional<QStringList> PermittedWarehouseNames(db::Connection& c, int userId, bool* failed)
{
    bool readFailed = false;
    const std::optional<QString> stored =
        storedPermString(&c, userId, GetDataPermRole(QStringLiteral("JXC_CK")) + gSoftID, &readFailed);
    const QList<int> ids = stored ? listIds(*stored) : QList<int>{};
    std::unique_ptr<db::Recordset> rs;
    // The recordset stays null both without a restriction and after a failure, which is why
    // readFailed is tested before !rs below. Listed ids whose warehouses no longer exist give an
    // empty list, not nullopt.
    if (!readFailed && !ids.isEmpty()) {
        rs = c.OpenRecordset(QStringLiteral("SELECT Name FROM JXC_CK WHERE ID IN (") + joinIds(ids) + QStringLiteral(")"));
        readFailed = !rs;
    }
    if (failed)
        *failed = readFailed;
    if (readFailed) {
        WriteErrLog(errlog::kSystem, QStringLiteral("PermittedWarehouseNames"), QString::number(userId), c.LastErrorText());
        return QStringList{};
    }
    // No row, an empty list or one without ids: every warehouse.
    if (!rs)
        return std::nullopt;
    QStringList names;
    for (; !rs->Eof(); rs->MoveNext())
        names << rs->Text(QStringLiteral("Name"));
    return names;
}

std::optional<QList<int>> PermittedWarehouseIds()
{
    bool failed = false;
    // This is the raw list with bars, not the comma form. "all" contains no number and so ends as
    // nullopt.
    const QString list = GetPermString(gUserID, GetDataPermRole(QStringLiteral("JXC_CK")) + gSoftID, &failed);
    if (failed)
        return QList<int>{};
    // "all", an empty list or one without ids: every warehouse.
    const QList<int> ids = listIds(list);
    if (ids.isEmpty())
        return std::nullopt;
    return ids;
}

QString WarehouseNameCondition(const QString& nameField, const std::optional<QList<int>>& ids)
{
    // No value and an empty list are opposites here: the first adds no condition, the second
    // admits nothing.
    if (!ids)
        return {};
    if (ids->isEmpty() || !isFieldName(nameField))
        return kNoRecord;
    return nameField + QStringLiteral(" In (Select Name From JXC_CK Where ID In (") + joinIds(*ids) + QStringLiteral(",0))");
}

// The result is left in gUserStoreList; the returned string is empty on every path.
QString InitUserStoreList()
{
    const QString condition = GetDataPermFilter(QStringLiteral("JXC_CK"), QStringLiteral("ID"));
    if (condition.isEmpty()) {
        gUserStoreList.reset();
        return {};
    }
    // Rights that cannot be read admit no warehouse, and so does a right
    // whose warehouses are all gone: it never turns into every warehouse.
    gUserStoreList = QStringList();
    if (condition == kNoRecord || !gDbAdo)
        return {};
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("SELECT Name FROM JXC_CK WHERE ") + condition
                                    + QStringLiteral(" ORDER BY OrderNo"));
    if (!rs) {
        WriteErrLog(errlog::kSystem, QStringLiteral("InitUserStoreList"), {}, gDbAdo->LastErrorText());
        return {};
    }
    for (; !rs->Eof(); rs->MoveNext())
        gUserStoreList->append(rs->Text(QStringLiteral("Name")));
    return {};
}

QString HeldDepartment(const QString& typed, const QString& ownDept, bool administrator, bool* held)
{
    // The comparison is exact, and an empty search also differs from the own department, so
    // leaving the field blank still holds the user to it.
    const bool keep = !administrator && !ownDept.isEmpty() && typed != ownDept;
    if (held)
        *held = keep;
    return keep ? ownDept : typed;
}

QString DepartmentOnlyMessage(const QString& userName)
{
    // The text says that the user lacks the right and can view only the own department's
    // operations.
    return RefusalMessage(userName, QStringLiteral("没有对该操作的权限，只能查看自己部门的操作情况！"));
}
