/*
 * Answers small questions against the database and the unit and currency dictionaries: a record by
 * id or name, one field of it, one number of a statement, a conversion factor. The record look-ups
 * build their statement from a table name that must first pass as a plain identifier, while ids
 * and names are bound as parameters. The factor functions work on the global dictionaries and send
 * no query.
 */
#include "bills/BillLookups.h"

#include "foundation/ErrorLog.h"
#include "lists/UnitMoney.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

namespace {

const QString kLookupModule = QStringLiteral("mdlJXC");

std::unique_ptr<db::Recordset> byName(db::Connection& conn, const QString& name, const QString& table,
                                      const QString& proc)
{
    // A table name cannot be bound as a parameter and is joined into the text, so anything but a
    // plain identifier is turned away here.
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(kLookupModule, proc, table, QStringLiteral("表名不合法"));
        return nullptr;
    }
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Name=?"), {name});
    if (!rs)
        WriteErrLog(kLookupModule, proc, table, conn.LastErrorText());
    return rs;
}

// A null recordset and one without rows both give an empty text; callers tell them apart through
// their own failed flag.
QString firstText(db::Recordset* rs, const QString& field)
{
    if (!rs || rs->RecordCount() == 0)
        return {};
    rs->MoveFirst();
    return rs->Text(field);
}

// Dictionary keys end in K: the unit "kg" is looked up as "kgK".
const clsUnit* unitOf(const Dictionary<clsUnit>& dic, const QString& name)
{
    return dic.Item(name + QStringLiteral("K"));
}

}  // namespace

std::unique_ptr<db::Recordset> OpenRsByID(db::Connection& conn, int id, const QString& table)
{
    if (!db::sql::IsIdentifier(table))
        return nullptr;
    return conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {id});
}

std::unique_ptr<db::Recordset> GetRsByName(db::Connection& conn, const QString& name, const QString& table)
{
    return byName(conn, name, table, QStringLiteral("GetRsByName"));
}

QString GetValueByNameEx(db::Connection& conn, const QString& name, const QString& table, const QString& field,
                         bool* failed)
{
    const auto rs = byName(conn, name, table, QStringLiteral("GetValueByNameEx"));
    if (failed)
        *failed = !rs;
    return firstText(rs.get(), field);
}

QString GetValueByName(db::Connection& conn, int id, const QString& table, const QString& field, bool* failed)
{
    const auto rs = OpenRsByID(conn, id, table);
    if (failed)
        *failed = !rs;
    if (!rs) {
        // OpenRsByID writes no log entry, so the failure is logged here.
        WriteErrLog(kLookupModule, QStringLiteral("GetValueByName"), table, conn.LastErrorText());
        return {};
    }
    return firstText(rs.get(), field);
}

double GetValueBySql(db::Connection& conn, QString& sql)
{
    // Dates written between "#" signs are read between quotes by both back ends.
    sql.replace(QLatin1Char('#'), QLatin1Char('\''));
    const auto rs = conn.OpenRecordset(sql);
    if (!rs || rs->RecordCount() == 0)
        return 0;
    rs->MoveFirst();
    return rs->Number(rs->FieldName(0));
}

double GetUnitRate(const QString& from, const QString& to)
{
    const clsUnit* t = unitOf(gDicUnit, to);
    const clsUnit* f = unitOf(gDicUnit, from);
    const QString tBase = t ? t->BaseUnit : to;
    const QString fBase = f ? f->BaseUnit : from;
    const double tXS = t ? t->dXS : 1;
    const double fXS = f ? f->dXS : 1;
    // Units of different bases cannot be converted, and a zero target factor would divide by zero;
    // both give 0.
    if (tBase != fBase || tXS == 0)
        return 0;
    // Both factors lead to the same base. With a box of 12 pieces, box to piece is 12 / 1 = 12,
    // and piece to box is 1 / 12.
    return fXS / tXS;
}

double GetBaseUnit(const QString& unit, QString& baseUnit)
{
    if (const clsUnit* u = unitOf(gDicUnit, unit)) {
        baseUnit = u->BaseUnit;
        return u->dXS;
    }
    baseUnit = unit;
    return 1;
}

double GetBaseUnitEx(const QString& currency, QString& baseCurrency)
{
    if (const clsUnit* u = unitOf(gDicMoney, currency)) {
        baseCurrency = u->BaseUnit;
        return u->dXS;
    }
    baseCurrency = currency;
    return 1;
}
