/*
 * Stores one goods line in Pub_CJB, with its code deciding between update and insert. AddEditMtl
 * selects the rows of that code, placeRow moves to the first or adds one, and Serial then copies
 * the line into that row before Update saves it. The ID must be settled before Serial runs,
 * because the line is the source of what gets written.
 */
#include "goods/MtlWrite.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QString>

#include <optional>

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
    // placeRow can fail after it has already given the line a new ID, so the old one is put back.
    const int oldId = mtl.ID;
    if (!placeRow(*c, *rs, QStringLiteral("Pub_CJB"), mtl)) {
        mtl.ID = oldId;
        logWrite(QStringLiteral("AddEditMtl"), c->LastErrorText());
        return false;
    }
    mtl.Serial(false, *rs);
    if (!rs->Update()) {
        // Drops the pending edit, so the record set is not left holding a half-made row.
        rs->CancelUpdate();
        logWrite(QStringLiteral("AddEditMtl"), c->LastErrorText());
        return false;
    }
    return true;
}

}  // namespace goods
