#pragma once
// What a bill's printout needs before it goes to the print preview: the
// print-once rule, the head and line data sets, the report parameters, the
// template file, and the printed mark, which is written only once the bill
// has printed.

#include "bills/BillPrintData.h"

#include <memory>
#include <QHash>
#include <QString>

class clsOrder;
namespace db {
class Connection;
class Recordset;
}

namespace bills {

class OrderPrintJob {
public:
    OrderPrintJob(db::Connection& conn, clsOrder& order, const QString& headTable, const QString& lineTable);

    // A printed bill may be printed again only by an administrator, when the
    // account set says so.
    bool RefusedByPrintOnce() const;
    // Builds the data sets (the lines unless `withLines` is false); false on failure.
    bool Prepare(bool withLines, bool merge);
    // The printed mark, after a print (when the account set asks for it).
    bool MarkPrinted();

    db::Recordset* Head() const { return mHead.get(); }
    const PrintQuery& Lines() const { return mLines; }
    const QHash<QString, QString>& Parms() const { return mParms; }

private:
    db::Connection& mConn;
    clsOrder& mOrder;
    QString mHeadTable;
    QString mLineTable;
    std::unique_ptr<db::Recordset> mHead;
    PrintQuery mLines;
    QHash<QString, QString> mParms;
};

}  // namespace bills
