#pragma once
// Writing a goods line as a goods record: into the goods table by the full
// record mapping, or into a goods-list table of a record (a customer's goods)
// with a fixed set of columns. A code already there updates that row, whose
// ID stays; a new code gets the next ID, which the line takes.

#include "goods/clsMtl.h"

#include <QString>

namespace db {
class Connection;
}

namespace goods {

// Into Pub_CJB of the connection (the open account set when null). False
// (logged, nothing stored) when the row could not be written.
bool AddEditMtl(clsMtl& mtl, db::Connection* conn = nullptr);

// Into the goods-list table `table` of the open account set; columns the
// table lacks are passed over. False when the table is no plain name or the
// row could not be written (logged).
bool AddEditRsMtl(clsMtl& mtl, const QString& table);

}  // namespace goods
