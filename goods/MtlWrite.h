#pragma once
// Writing a goods line as a goods record, into the goods table by the full
// record mapping. A code already there updates that row, whose ID stays; a
// new code gets the next ID, which the line takes. (A record's goods list is
// written by records::StoreGoodsLine.)

#include "goods/clsMtl.h"

#include <QString>

namespace db {
class Connection;
}

namespace goods {

// Into Pub_CJB of the connection (the open account set when null). False
// (logged, nothing stored) when the row could not be written.
bool AddEditMtl(clsMtl& mtl, db::Connection* conn = nullptr);

}  // namespace goods
