/*
 * Sets up grids from their stored definitions and hides the columns the user may not see. The grid
 * itself carries the state: its type in the tag, and the command ID and its own cost columns as
 * properties. InitGrid and RefreshGridDisp both bring in the definition first, then adjust the
 * number formats, then hide columns, since the later steps look at the keys and formats the
 * definition supplies.
 */
#include "grids/GridSetup.h"

#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/grid/Grid.h"
#include "security/Permission.h"
#include "startup/ParmSet.h"

#include <QListWidget>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr char kCommandIdProperty[] = "gridCommandId";
constexpr char kCostColumnsProperty[] = "gridCostColumns";

}  // namespace

int GridCommandId(const grid::Grid& grid)
{
    return grid.property(kCommandIdProperty).toInt();
}

int GridTypeOf(const grid::Grid& grid)
{
    // An empty or non-numeric tag gives 0, which the functions here treat as no grid type.
    return grid.Tag().toInt();
}

void InitGrid(grid::Grid& grid, int gridType, bool withCaptions, int commandId)
{
    if (gridType == 0)
        return;
    GridDispOf(gridType).LoadToGrid(grid, withCaptions);
    // The tag must be set before HideCostColumns runs, because the cost check reads the grid type
    // from it.
    grid.SetTag(QString::number(gridType));
    grid.setProperty(kCommandIdProperty, commandId);
    ApplyDecimalOptions(grid);
    HideCostColumns(grid);
    HideCryptColumns(grid, gridType, commandId);
}

void RefreshGridDisp(grid::Grid& grid, int gridType, int commandId)
{
    if (gridType == 0)
        return;
    // Command 0 means the one InitGrid stored, so a caller such as SaveGridColWidth need not know
    // it.
    if (commandId == 0)
        commandId = GridCommandId(grid);
    // The cached definition is dropped and built anew. Row height and wrapping are taken from the
    // grid, so its present settings carry over into the new definition.
    gColGridDisp.remove(GridDispKey(gridType));
    auto disp = std::make_shared<clsGridDisp>();
    disp->CreatePage(gridType);
    disp->SetRowHeightMin(grid.RowHeightMin());
    disp->SetWordWrap(grid.WordWrap() ? 1 : 0);
    disp->UpdateGridDispEx(&grid);
    gColGridDisp.insert(GridDispKey(gridType), std::move(disp));
    ApplyDecimalOptions(grid);
    HideCostColumns(grid);
    HideCryptColumns(grid, gridType, commandId);
}

void SaveGridColWidth(grid::Grid* grid, int gridType)
{
    if (gridType == 0 || !grid || !gDbSys)
        return;
    // The widths are one save: one commit, not one a column.
    const bool together = gDbSys->BeginTrans();
    for (int c = grid->FixedCols(); c < grid->Cols(); ++c)
        gDbSys->Execute(QStringLiteral("Update GridDisp Set Width =? Where Key =? And GridType =?"),
                        {grid->ColWidth(c), grid->ColKey(c), gridType});
    // If no transaction could be started, there is nothing to commit or roll back here.
    if (together && !gDbSys->CommitTrans())
        gDbSys->RollbackTrans();
    // The cached definition still has the old widths, so it is rebuilt after the save.
    RefreshGridDisp(*grid, gridType, 0);
}

namespace {

QString decimalsFormat(const QString& whole, int decimals)
{
    // "#,##0" with 2 decimals becomes "#,##0.00"; with 0 it stays without a point.
    return decimals > 0 ? whole + QLatin1Char('.') + QString(decimals, QLatin1Char('0')) : whole;
}

}  // namespace

void ApplyDecimalOptions(grid::Grid& grid)
{
    static const QRegularExpression unitPrice(QStringLiteral("(price\\d*|pricenew)$"));
    // Only an account set that holds the options changes the formats.
    const bool money = gDicParm.contains(QStringLiteral("MoneyLen"));
    const bool amount = gDicParm.contains(QStringLiteral("AmountLen"));
    for (int c = 1; c < grid.Cols(); ++c) {
        const QString key = grid.ColKey(c).toLower();
        const QString format = grid.ColFormat(c);
        if (money && format == QLatin1String("#,##0.00")) {
            // Amounts; a unit price is no amount.
            if (key.contains(QLatin1String("sum")) || key.contains(QLatin1String("total"))
                || key.contains(QLatin1String("money")) || !unitPrice.match(key).hasMatch())
                grid.SetColFormat(c, decimalsFormat(QStringLiteral("#,##0"), std::max(gMoneyLen, 0)));
        } else if (amount && format == QLatin1String("0.00") && key.contains(QLatin1String("amount"))
                   && !key.startsWith(QLatin1String("per"))) {
            // Quantities; shares (PerAmount) are percentages.
            grid.SetColFormat(c, decimalsFormat(QStringLiteral("0"), std::max(gAmountLen, 0)));
        }
    }
}

bool IsWithheldCostColumn(const grid::Grid& grid, int col)
{
    if (col < 1 || MaySeeCost())
        return false;
    // A list set on the grid replaces the type's own rule, and an empty list withholds nothing.
    // Only a grid without a list falls back on IsCostColumn.
    const QVariant own = grid.property(kCostColumnsProperty);
    return own.isValid() ? own.toStringList().contains(grid.ColKey(col), Qt::CaseInsensitive)
                         : IsCostColumn(grid.Tag().toInt(), grid.ColKey(col));
}

void HideCostColumns(grid::Grid& grid)
{
    // Columns are only ever hidden here, never shown again, so this can be repeated after each
    // reload.
    for (int c = 1; c < grid.Cols(); ++c)
        if (IsWithheldCostColumn(grid, c))
            grid.SetColHidden(c, true);
}

void HideWithheldColumns(grid::Grid& grid)
{
    HideCostColumns(grid);
    HideCryptColumns(grid, GridTypeOf(grid), GridCommandId(grid));
}

void SetCostColumns(grid::Grid& grid, const std::optional<QStringList>& keys)
{
    // An invalid QVariant removes the property, which brings the type's own rule back.
    grid.setProperty(kCostColumnsProperty, keys ? QVariant(*keys) : QVariant());
}

void HideCryptColumns(grid::Grid& grid, int gridType, int commandId)
{
    if (!IsInvalidOper(commandId, kHiddenColumnsRight))
        return;
    const QString keys = GetParmValue(QStringLiteral("fieldcrypt") + QString::number(gridType), QString());
    QStringList parts = keys.split(QLatin1Char('|'));
    // Each key is closed by a bar, so "A|B|" splits into A, B and an empty last part, which is
    // dropped. Splitting an empty text still gives one part, so there is something to remove.
    parts.removeLast();
    for (const QString& key : parts) {
        if (key.isEmpty())
            continue;
        const int c = grid.ColIndex(key);
        if (c > 0)
            grid.SetColHidden(c, true);
    }
}

void InitListBoxByGrid(QListWidget* list, int gridType, bool)
{
    if (gridType == 0)
        return;
    clsGridDisp* disp = FindGridDisp(gridType);
    if (!disp)
        return;
    // A definition without columns gets its page created first, so that the list has entries to
    // show.
    if (disp->Count() == 0)
        disp->CreatePage(gridType);
    disp->LoadToListBox(list);
}
