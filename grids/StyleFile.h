#pragma once
// Style files (".grd"): SQLite files made from the style template that carry
// grid definitions, bill kinds and entry layouts from one system database to
// another. A style is the master row of its key and the detail rows of the key.

#include <QList>
#include <QString>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}

struct StyleKind {
    QString master;    // GridList, OrderList, DBTblList
    QString detail;    // GridDisp, OrderField, DBTblField
    QString keyField;  // GridType for grid definitions, ObjID for the others
};
inline const StyleKind kGridStyle{QStringLiteral("GridList"), QStringLiteral("GridDisp"), QStringLiteral("GridType")};
inline const StyleKind kBillKindStyle{QStringLiteral("OrderList"), QStringLiteral("OrderField"),
                                      QStringLiteral("ObjID")};
inline const StyleKind kLayoutStyle{QStringLiteral("DBTblList"), QStringLiteral("DBTblField"),
                                    QStringLiteral("ObjID")};

enum class StyleCopy {
    Copied,
    NotInSource,  // the side read from holds no master row of the key
    Unreadable,   // the side read from has no such tables (logged)
    Failed,       // the target could not be written; it is left as it was (logged)
};

// Copies the style of one key between the system database and an open
// connection: direction 1 imports into the system database, -1 exports to
// the connection. Both sides are read before the target is written, and the
// target is written in one transaction: its master row is replaced, its
// detail rows of the key deleted and the source's added. Imported detail rows
// get new ids after the largest of the table; exported rows keep their ids
// unless the file already uses them. Key 0 copies nothing (NotInSource).
StyleCopy GridDispImpExpSingle(int direction, int key, const StyleKind& kind, db::Connection& conn);

// Imports (1) or exports (-1) the styles of a window: its grid type, bill kind
// and entry layout, each when not 0, through a file the user chooses. Importing
// needs an administrator; it puts the imported definition back onto the grid.
void GridDispImpExp(int direction, grid::Grid* grid, int gridType, int billKind, int layout);
// Imports every grid definition of a style file (administrators only) and
// rebuilds the cache, or exports the system database's grid definitions of
// the modules given (GridList SoftID; empty: all).
void GridDispImpExpAll(int direction, const QList<int>& softIds = {});

// "style.grd" in Data under the base folder.
QString StyleTemplatePath();
