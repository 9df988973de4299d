#pragma once
// The data a bill's print template reads: the head row with the names of its
// receipt, payment and refund kinds, the line rows, and the report
// parameters (vendor or customer, company information, assembled goods).
// Front-desk guest bills are printed by the front desk itself.

#include <memory>
#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace db {
class Connection;
class Recordset;
}
class clsOrder;

// A statement with its bound values.
struct PrintQuery {
    QString sql;
    QVariantList params;
};

// The head data set of an ordinary bill; nullptr when the query fails. A head
// whose receipt, payment or refund kind is unknown still prints (its kind
// names are empty).
std::unique_ptr<db::Recordset> BuildPrintHeadSql(db::Connection& conn, const clsOrder& order, const QString& headTable);
// The line data set of an ordinary bill: lines of equal goods, unit and price
// merged on request (goods line tables only); assembled goods and the incoming
// half of a transfer left out.
PrintQuery BuildPrintLineSql(const clsOrder& order, const QString& lineTable, bool merge);
// The report parameters: "v_"/"c_" + field of the vendor or customer row,
// "l_" + company-information code, and for assembly bills "zz_" + field of the
// assembled goods and "zz_zzcxtype".
QHash<QString, QString> BuildRptParm(db::Connection& conn, const clsOrder& order, const QString& lineTable);
