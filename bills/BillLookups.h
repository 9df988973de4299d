#pragma once
// Small look-ups shared by many windows: one record by id or by name, one
// value, date-interval words, unit and currency factors, and which head
// fields get their combo list when a form is built.

#include <QString>
#include <memory>

namespace db {
class Connection;
class Recordset;
}

// "Select * From table Where ID=id"; nullptr when the query fails or the
// table name is not a plain name.
std::unique_ptr<db::Recordset> OpenRsByID(db::Connection& conn, int id, const QString& table);
// The rows of table whose Name is `name`; nullptr on failure (logged).
std::unique_ptr<db::Recordset> GetRsByName(db::Connection& conn, const QString& name, const QString& table);
// Text of `field` in the first row by name or by id; empty without a row or
// on failure (logged, and `failed` set when given).
QString GetValueByNameEx(db::Connection& conn, const QString& name, const QString& table, const QString& field,
                         bool* failed = nullptr);
QString GetValueByName(db::Connection& conn, int id, const QString& table, const QString& field, bool* failed = nullptr);
// The number in the first column of the first row of a trusted statement; 0
// without a row or on failure. Every "#" of the text becomes "'" first, in the
// caller's text too, so that "#date#" literals read as dates.
double GetValueBySql(db::Connection& conn, QString& sql);
// Factor from unit `from` to unit `to` over the unit dictionary: 0 when they
// do not share a base unit. A unit not in the dictionary is its own base with factor 1.
double GetUnitRate(const QString& from, const QString& to);
// Factor of a unit (currency) to its base, which is handed back.
double GetBaseUnit(const QString& unit, QString& baseUnit);
double GetBaseUnitEx(const QString& currency, QString& baseCurrency);
