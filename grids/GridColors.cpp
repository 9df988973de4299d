/*
 * Paints grid rows in colours taken from dictionary entries. GridSetColor reads the flagged
 * columns of a grid type from gDbSys, gets a colour map for each column key through GetDicColorKey
 * and looks the cell texts up in it. The maps come from gDbAdo and stay in a cache shared by all
 * grids until ClearDicColorKey empties it.
 */
#include "grids/GridColors.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "lists/TypeList.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"

namespace {

QHash<QString, DicColorKey>& ColorCache()
{
    static QHash<QString, DicColorKey> cache;
    return cache;
}

}  // namespace

void ClearDicColorKey()
{
    ColorCache().clear();
}

std::optional<DicColorKey> GetDicColorKey(const QString& code)
{
    const auto cached = ColorCache().constFind(code);
    // An empty map counts as a hit too, so a type without colours is not read again. Failures are
    // not stored, so the next call tries once more.
    if (cached != ColorCache().constEnd())
        return *cached;
    if (!gDbAdo)
        return std::nullopt;
    auto rs = OpenTypeDetails(*gDbAdo, code);
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("GetDicColorKey"), {}, gDbAdo->LastErrorText());
        return std::nullopt;
    }
    DicColorKey colors;
    for (; !rs->Eof(); rs->MoveNext()) {
        const double color = rs->Number(QStringLiteral("BackColor"));
        const QString key = rs->Text(QStringLiteral("Name")) + QLatin1Char('K');
        // Colour 0 means no colour, and the first coloured entry of a name wins. An entry "A" with
        // 255 is kept under "AK" and paints red.
        if (color == 0 || colors.contains(key))
            continue;
        clsCalcParm entry;
        entry.Key = key;
        entry.Value = color;
        colors.insert(key, entry);
    }
    ColorCache().insert(code, colors);
    return colors;
}

void GridSetColor(grid::Grid& grid, int gridType)
{
    if (!gDbSys)
        return;
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From GridDisp Where GridType =? And FlagC>0"), {gridType});
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("GridSetColor"), {}, gDbSys->LastErrorText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString key = rs->Text(QStringLiteral("Key"));
        const std::optional<DicColorKey> colors = GetDicColorKey(key);
        // A failed read ends the painting; rows coloured by earlier columns stay as they are.
        if (!colors)
            return;
        const int col = grid.ColIndex(key);
        if (col < 0) {
            WriteErrLog(QStringLiteral("mdlGridEx"), QStringLiteral("GridSetColor"), key,
                        QStringLiteral("网格中没有该列"));
            return;
        }
        if (colors->isEmpty())
            continue;
        // A row that matches in several flagged columns ends up in the colour of the record read
        // last.
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
            // The suffix must be the one GetDicColorKey adds to the names, or no cell would match.
            const auto entry = colors->constFind(grid.TextMatrix(r, col) + QLatin1Char('K'));
            if (entry != colors->constEnd())
                grid.SetCellBackColor(r, grid.FixedCols(), r, grid.Cols() - 1,
                                      grid::ColorFromWin(qint64(entry->Value)));
        }
    }
}
