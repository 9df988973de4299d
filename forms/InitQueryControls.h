#pragma once
// Query-condition forms: for each grid column marked for queries, a from-to
// pair for numbers and dates or a list headed by "所有" for anything else,
// two cells to a line. The rows come from DBTblList joined with the GridDisp
// columns of SQLFlag 1, in display order, positioned on the first row.

#include <memory>

namespace db {
class Recordset;
}

namespace forms {

class ControlItems;

// Builds the condition controls of the rows through the set. A row that cannot
// be read ends the build with one error-log line; the controls made stay.
void InitQueryControls(ControlItems& items, db::Recordset& rows);

// The query columns of a record type's grid type, on the system database;
// nullptr when the query fails.
std::unique_ptr<db::Recordset> OpenQueryColumns(int gridType);

}  // namespace forms
