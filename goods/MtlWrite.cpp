#include "goods/MtlWrite.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "goods/RecordMapping.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace goods {

namespace {

void logWrite(const QString& proc, const QString& text)
{
    WriteErrLog(QStringLiteral("clsMtl."), proc, {}, text);
}

// Positions the record set on the row of the line's code, or adds a row with
// the next ID. The line takes the row's ID either way.
bool placeRow(db::Connection& conn, db::Recordset& rs, const QString& table, clsMtl& mtl)
{
    if (rs.RecordCount() > 0) {
        rs.MoveFirst();
        mtl.ID = rs.Int(QStringLiteral("ID"));
        return true;
    }
    const std::optional<int> id = GetNewID(conn, table, QStringLiteral("ID"));
    if (!id)
        return false;
    rs.AddNew();
    mtl.ID = *id;
    return rs.SetValue(QStringLiteral("ID"), mtl.ID);
}

}  // namespace

bool AddEditMtl(clsMtl& mtl, db::Connection* conn)
{
    db::Connection* c = conn ? conn : gDbAdo.get();
    if (!c) {
        logWrite(QStringLiteral("AddEditMtl"), QStringLiteral("没有打开帐套"));
        return false;
    }
    auto rs = c->OpenRecordset(QStringLiteral("Select * From Pub_CJB Where Code = ?"), {mtl.Code});
    if (!rs) {
        logWrite(QStringLiteral("AddEditMtl"), c->LastErrorText());
        return false;
    }
    const int oldId = mtl.ID;
    if (!placeRow(*c, *rs, QStringLiteral("Pub_CJB"), mtl)) {
        mtl.ID = oldId;
        logWrite(QStringLiteral("AddEditMtl"), c->LastErrorText());
        return false;
    }
    mtl.Serial(false, *rs);
    if (!rs->Update()) {
        rs->CancelUpdate();
        logWrite(QStringLiteral("AddEditMtl"), c->LastErrorText());
        return false;
    }
    return true;
}

bool AddEditRsMtl(clsMtl& mtl, const QString& table)
{
    if (!gDbAdo || !db::sql::IsIdentifier(table)) {
        logWrite(QStringLiteral("AddEditRsMtl"), QStringLiteral("表名无效: ") + table);
        return false;
    }
    db::Connection& c = *gDbAdo;
    auto rs = c.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code = ?"), {mtl.Code});
    if (!rs) {
        logWrite(QStringLiteral("AddEditRsMtl"), c.LastErrorText());
        return false;
    }
    const int oldId = mtl.ID;
    const bool existing = rs->RecordCount() > 0;
    if (existing) {
        rs->MoveFirst();
    } else {
        const std::optional<int> id = GetNewID(c, table, QStringLiteral("ID"));
        if (!id) {
            logWrite(QStringLiteral("AddEditRsMtl"), c.LastErrorText());
            return false;
        }
        rs->AddNew();
        mtl.ID = *id;
        rs->SetValue(QStringLiteral("ID"), mtl.ID);
    }
    const std::vector<std::pair<const char*, QVariant>> columns{
        {"CustomerID", mtl.CustomerID},   {"Code", mapping::TextValue(mtl.Code)},
        {"Name", mapping::TextValue(mtl.Name)}, {"ProductArea", mapping::TextValue(mtl.ProductArea)},
        {"XHType", mapping::TextValue(mtl.XHType)}, {"GroupID", mtl.GroupID},
        {"Unit", mapping::TextValue(mtl.Unit)}, {"BuyPrice", mtl.BuyPrice},
        {"SalePrice", mtl.SalePrice},     {"CostPrice", mtl.CostPrice},
        {"JF", mtl.JF},                   {"UpAmount", mtl.UpAmount},
        {"DefaultCK", mapping::TextValue(mtl.DefaultCK)}, {"Remark", mapping::TextValue(mtl.Remark)},
        {"AgioFlag", mtl.AgioFlag},
    };
    for (const auto& [name, value] : columns) {
        const QString column = QString::fromLatin1(name);
        if (rs->HasField(column))
            rs->SetValue(column, value);
    }
    if (!rs->Update()) {
        rs->CancelUpdate();
        if (!existing)
            mtl.ID = oldId;
        logWrite(QStringLiteral("AddEditRsMtl"), c.LastErrorText());
        return false;
    }
    return true;
}

}  // namespace goods
