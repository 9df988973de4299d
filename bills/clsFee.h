#pragma once
// One money line of a receipt, payment or fee bill: the bill it belongs to,
// the bill it receives or pays against with that bill's date, total, type and
// amounts so far, and the amounts of this time.

#include <QString>

namespace db {
class Recordset;
}

class clsFee {
public:
    int ID = 0;
    QString BillCode;
    QString RelBillCode;  // the bill received or paid against; empty when none
    QString RelBillDate;  // its date; empty when none
    double RelTotalPrice = 0;
    int RelOrderType = 0;
    double YSFMoney = 0;  // already received or paid on the referenced bill
    double WSFMoney = 0;  // still open on it
    double YTMoney = 0;   // returned on it
    double BCSFMoney = 0;  // received or paid this time
    double BCJHMoney = 0;
    QString Remark;
    QString Memos;
    QString FeeType;
    QString FeeName;

    // Loads the line from (bLoad true) or writes it into (false) the record
    // set's current row, by column name. Stops at the first column that fails,
    // writes it to the error log and gives false.
    bool Serial(bool bLoad, db::Recordset& rs);
};
