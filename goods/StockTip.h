#pragma once
// The stock of one goods in every warehouse (or per batch), as the short
// text the windows show beside a goods line, and the program-wide list of
// warehouses that limits it.

#include <QList>
#include <QString>

namespace db {
class Connection;
}
class clsMtl;

namespace goods {

struct Warehouse {
    QString code;
    QString name;
};

// gDicCK: the warehouses in display order, read once per run.
const QList<Warehouse>& WarehouseCache();
// LoadCKList: reads the warehouses again; false when the query failed
// (logged; the warehouses read before it stay).
bool LoadCKList(db::Connection& conn);

// GetCKAmountInfo: the goods' code and name, then one line per warehouse of
// the list (mode 1: per warehouse and batch) whose stock is not 0. Kept in
// the line (CKAmountInfo, CKPHAmountInfo) and read again only on refresh.
QString GetCKAmountInfo(db::Connection& conn, clsMtl& line, bool refresh, int mode);

// GetMtlStockTip: the per-batch text when it lists any batch, else the
// per-warehouse text.
QString GetMtlStockTip(db::Connection& conn, clsMtl& line, bool refresh);

}  // namespace goods
