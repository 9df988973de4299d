#pragma once
// One bill kind as the bill window reads it from OrderList (system
// database): its bill type, line grid, caption, business side, direction,
// number prefix and format, print template, and the head and line tables
// that follow from the bill type.

#include <QString>

namespace db {
class Connection;
}

namespace bills {

struct OrderKind {
    int id = 0;
    int orderType = 0;
    int gridType = 0;        // line grid, by edition; 0: none
    QString caption;
    int businessType = 0;    // 2: the bill sells
    int outType = 0;         // 1 in, -1 out
    int relGridType = 0;
    QString preCode;
    QString rptFileName;
    QString tableGroup;
    QString tableGroupEx;
    QString tableSubView;
    int softId = 0;
    QString parentPath;
    QString format;
    QString tableName;       // head table by bill type
    QString tableProp;       // line table by bill type
    int lineKind = 0;        // 1 goods, 2 money, 4 voucher, 0 none
    QString listTable;       // the row's own TableName and TableProp (the front desk's tables)
    QString listLineTable;

    // Reads the row of that id. False, with `why` set, when there is no row
    // or one of OrderType, ChildGridType, BusinessType and InOutType is empty
    // or not a number: such a kind cannot be opened.
    static bool Read(db::Connection& sys, int id, OrderKind& kind, QString* why = nullptr);
};

// The line grid of a kind in an edition: editions 19 and 20 keep their own
// grids of types 5, 6, 9, 19 and 20 as edition * 1000 + type.
int EditionGridType(int gridType, int edition);

// Line kind of a bill type: 1 goods (below 60, 4701 to 5099), 2 money (61 to
// 4699), 4 voucher (5101 and above), 0 none (60, 4700, 5100).
int GetPropType(int orderType);

}  // namespace bills
