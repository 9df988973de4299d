#include "records/mdlDoc.h"

namespace records {

int ObjectAddEdit(int, int, grid::Grid*, int, const QString&, const QString&, db::Recordset*, const QString&, int,
                  db::Connection*, int, int)
{
    return 0;
}

int ObjectEditFind(grid::Grid*, db::Connection*, int) { return 0; }

int ObjectAddExec(grid::Grid*, const QString&, int, const QString&) { return 0; }

}  // namespace records
