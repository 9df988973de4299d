#pragma once
// What the property tabs read and write for the current record: the rows of
// a rows tab, copies of property rows to other records, the remark.

#include "records/window/RecordQuery.h"

#include <QList>
#include <QString>

#include <optional>

namespace db {
class Connection;
}
namespace grids {
struct GoodsItem;
}

namespace records {

struct clsProp;

// The rows of a rows tab (ControlType 5) of the record: its bills by the
// tab's bill type (customer side 3 and 48, vendor side 5 and 31,
// requisitions 51 and 3651, any other type by ObjID) or, for type 0, the
// child rows of the tab's view or table. Nothing for a table name that is no
// identifier.
std::optional<SqlCond> PropRowsSql(const clsProp& tab, qint64 recordId, const QString& code, const QString& name);

// Copies the source rows of the table to every target record other than the
// current one, each with new ids, in one transaction. The number of rows
// written, or nothing after a failure (then nothing is written).
std::optional<int> CopyPropRows(db::Connection& conn, const QString& table, const QList<qint64>& sourceIds,
                                const QList<qint64>& targetIds, qint64 currentId);

// Stores a goods line in a rows tab's table as the record's row of that goods
// (found by the record and the goods code, in CLCode or else Code; added when
// missing): the fields the table has of the goods, the record's id in ObjID
// and CustomerID. The row's id, or nothing after a failure (logged).
std::optional<qint64> StoreGoodsLine(db::Connection& conn, const QString& table, qint64 recordId,
                                     const grids::GoodsItem& item);

// Writes the record's Remark.
bool SaveRemark(db::Connection& conn, const QString& table, qint64 recordId, const QString& text);

}  // namespace records
