#pragma once
// Re-coding the records of a list grid: new regular codes for the chosen rows,
// written to the table and the grid together (one transaction; the grid shows
// a new code only once it is stored), optionally followed by an export of the
// old and new codes.

#include <QString>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

namespace records {

struct ReCodeOptions {
    int rule = 0;        // 0 prefix + number, 1 Code = CodeEx, 2 CodeEx = Code
    int field = 0;       // rule 0: 0 Code, 1 BarCode
    int range = 0;       // 0 all rows, 1 selected rows
    bool onlyEmpty = false;
    QString prefix = QStringLiteral("A");
    int length = 6;
    bool plusId[2] = {false, true};  // rules 1 and 2
    bool useStartNo = false;
    double startNo = 0;
    bool exportCodes = false;
};

// The code of rule 0: the prefix and the number with at least `length` digits.
QString NumberedCode(const QString& prefix, qint64 number, int length);
// Re-codes the rows on the connection (the account set when none is given);
// false (with a message) when nothing could be stored. Goods that bill lines
// use keep their codes; the stock, price and bill-of-materials rows of a
// re-coded goods take its new code.
bool ReCodeRows(grid::Grid& grid, const QString& table, const ReCodeOptions& options,
                db::Connection* connection = nullptr);
// Asks for the options (dlgReCode) and re-codes.
void ObjectReCode(grid::Grid& grid, const QString& table, db::Connection* connection = nullptr);

}  // namespace records
