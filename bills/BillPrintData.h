#pragma once
// The data a bill's print template reads: the head row with the names of its
// receipt, payment and refund kinds, the line rows, and the report
// parameters (vendor or customer, company information, assembled goods);
// and the same for the front desk's guest bills of rooms and tables.

#include <memory>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <vector>

namespace db {
class Connection;
class Recordset;
}
namespace grid {
class Grid;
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
// half of a transfer left out. Goods lines carry their bill's date, party and
// warehouses from the head table, as a list of several bills' lines does.
PrintQuery BuildPrintLineSql(const clsOrder& order, const QString& headTable, const QString& lineTable, bool merge);
// The lines of a print (a kind without a line table has an empty statement);
// nullptr, with the reason in the error log under `procName`, when they cannot
// be read: a bill must not print without its lines.
std::unique_ptr<db::Recordset> OpenPrintLines(db::Connection& conn, const PrintQuery& q, const QString& procName);
// The report parameters: "v_"/"c_" + field of the vendor or customer row,
// "l_" + company-information code, and for assembly bills "zz_" + field of the
// assembled goods and "zz_zzcxtype".
QHash<QString, QString> BuildRptParm(db::Connection& conn, const clsOrder& order, const QString& lineTable);

// The room or table the front desk serves, with the amounts its guest bill
// prints.
struct PrintRoom {
    QString Code;
    QString BillCode;
    QString ChildCodeList;  // codes of the rooms joined to it
    QString BeginDate;
    int FlagF = 0;  // 3: several guest bills settled together
    double GZMoney = 0;
    double ZLMoney = 0;
    double YHMoney = 0;
    double YJMoney = 0;
    double BKZFMoney = 0;
    double TotalSumHK = 0;
    double TotalPrice = 0;
};

// What the bill window in front-desk mode tells the print.
struct FrontDeskPrint {
    int msgId = 0;  // the front-desk step: added consumption, deposit, check-out ...
    bool saved = false;
    PrintRoom room;              // the room served
    QString sourceBillCode;      // guest bill of the room the window was opened for
    QStringList leftBillCodes;   // the left grid's "BillCode" cells
    QStringList lineCodes;       // the line grid's "Code" cells (empty without that column)
    bool unprintedOnly = false;  // only lines not printed yet, rooms left out
    bool byGroup = false;        // print by goods group
};

// The head data set of a guest bill; nullptr when the query fails, and when
// a check-out of several guest bills has none in its list.
std::unique_ptr<db::Recordset> BuildPrintHeadSql(db::Connection& conn, const FrontDeskPrint& desk, const QString& headTable);
// The line data set of a guest bill.
PrintQuery BuildPrintLineSql(const FrontDeskPrint& desk, const QString& lineTable);

// The consumption lines of a guest bill (those not printed yet when asked)
// by the printer of their goods group: one query per printer, in the
// printers' order.
struct GroupPrint {
    QString printer;
    PrintQuery lines;
};
std::vector<GroupPrint> BuildGroupPrints(db::Connection& conn, const QString& guestBill, bool unprintedOnly = false);

// The bill's lines as the line grid shows them, with the quantities of the
// grid's size columns in M1, M2, ... and the pieces per unit in PerJS,
// through the work table JXC_IOCKCJBEx; nothing after a failure.
std::unique_ptr<db::Recordset> BuildSizeLines(db::Connection& conn, const grid::Grid& lines, const clsOrder& order);

// Marks every line of the guest bill printed; false, logged, on failure.
bool MarkGuestBillPrinted(db::Connection& conn, const QString& lineTable, const QString& guestBill);
