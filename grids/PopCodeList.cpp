/*
 * Places pop-ups next to a cell or control and runs the code lists and the cell editor in them.
 * The three ShowPopCodeList functions differ in anchor, table and what a cancel does to the code;
 * they all go through RunCodeList, which queries, shows the list and checks the choice again.
 * ShowPopEditor needs a factory registered beforehand, since the editor window is made elsewhere.
 * The list queries and the editor share the connection gDbAdo.
 */
#include "grids/PopCodeList.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/GridLoad.h"
#include "grids/GridSetup.h"
#include "foundation/PointerGuard.h"
#include "lists/popBillCode.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "security/Permission.h"

#include <optional>
#include <QApplication>
#include <QColor>
#include <QDialog>
#include <QPainter>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QScreen>
#include <utility>

namespace {

constexpr int kGoodsListGridType = 4;
constexpr int kGoodsCommand = 1245;

// The factory is created on first use, so it can be registered at any point of start-up; until
// then it is empty, which ShowPopEditor tests.
PopEditorFactory& popEditorFactory()
{
    static PopEditorFactory factory;
    return factory;
}

int ScreenBottom(const QWidget& widget)
{
    // QRect::bottom() is the last row inside the rectangle, so one is added: a screen of 1080 rows
    // starting at 0 gives 1080. Without a screen the result is 0.
    const QScreen* screen = widget.screen() ? widget.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry().bottom() + 1 : 0;
}

// Whether the table has a row with that Code.
bool CodeExists(db::Connection& conn, const QString& table, const QString& code)
{
    // The table name becomes part of the SQL, so callers pass a fixed name or one checked with
    // IsIdentifier; the code is bound.
    const auto rs = conn.OpenRecordset(QStringLiteral("Select Code From %1 Where Code = ?").arg(table), {code});
    return rs && rs->RecordCount() > 0;
}

// The rows of the table whose code, name or short name contains the text,
// within the condition, in code order; null when the query fails. The text is
// a bound value: its own "%" and "_" are wildcards, a quote is a character.
std::unique_ptr<db::Recordset> Matches(db::Connection& conn, const QString& table, const QString& text,
                                       const QString& condition)
{
    const QString like = db::sql::LikeAsTyped(conn);
    QString sql = QStringLiteral("Select * From %1 where (%2 Or %3 Or %4)")
                      .arg(table, db::sql::ILike(conn, QStringLiteral("Code"), like),
                           db::sql::ILike(conn, QStringLiteral("Name"), like),
                           db::sql::ILike(conn, QStringLiteral("SName"), like));
    // The parentheses keep an "Or" inside the condition from reaching past the "And" and letting
    // in rows that do not match the text.
    if (!condition.trimmed().isEmpty())
        sql += QStringLiteral(" And (") + condition + QLatin1Char(')');
    // One pattern per compared column: "ab" is searched as "%ab%", and an empty text as "%%",
    // which fits any value that is not null.
    const QString pattern = QLatin1Char('%') + text + QLatin1Char('%');
    return conn.OpenRecordset(sql + QStringLiteral(" order by Code"), {pattern, pattern, pattern});
}

// How a code list was left.
struct Pick {
    // False when the user left the list without choosing. No Pick at all means no connection, a
    // failed query or no matching row, and callers then leave the code as it was.
    bool chosen = false;
    QString code;
    QString name;
};

// Shows the matching rows of the table in the code pop-up until the user
// cancels or confirms a data row whose code still exists. Nothing when no row
// matches (no pop-up then). A failed query is logged under `proc`.
std::optional<Pick> RunCodeList(const QString& proc, QWidget& anchor, grid::Grid* anchorGrid, const QString& table,
                                int gridType, const QString& text, const QString& condition, bool hideCostPrice)
{
    if (!gDbAdo)
        return std::nullopt;
    popBillCode pop(anchor.window());
    if (anchorGrid)
        SetPopFormPos(*anchorGrid, pop);
    else
        SetPopFormPosByCtrl(anchor, pop);
    grid::Grid& list = *pop.grdPage;
    // Each round queries again, so a record deleted while the list was open is gone from the next
    // one.
    for (;;) {
        if (gridType != 0)
            InitGrid(list, gridType, true);
        // The cost price is hidden when the caller asks for it and IsInvalidOper refuses operation
        // 5 of the goods command. This stands after InitGrid, which sets up the columns.
        const int costCol = list.ColIndex(QStringLiteral("CostPrice"));
        if (hideCostPrice && costCol > 0 && IsInvalidOper(kGoodsCommand, 5))
            list.SetColHidden(costCol, true);
        auto rs = Matches(*gDbAdo, table, text, condition);
        if (!rs) {
            WriteErrLog(errlog::kGridEx, proc, {}, gDbAdo->LastErrorText());
            return std::nullopt;
        }
        if (rs->RecordCount() == 0)
            return std::nullopt;
        LoadGridByRs(list, *rs, true);
        if (list.Rows() > list.FixedRows()) {
            list.SetRow(list.FixedRows());
            list.ShowCell(list.FixedRows(), qMax(list.Col(), list.FixedCols()));
        }
        // Set anew before each showing, so closing the window without a result counts as a cancel
        // and a 1 from an earlier round does not linger.
        pop.ModalResult = 2;
        pop.exec();
        if (pop.ModalResult != 1)
            return Pick{};
        const int row = list.Row();
        // Confirming without a data row selected shows the list again instead of returning an
        // empty code.
        if (row < list.FixedRows())
            continue;
        Pick pick{true, list.TextMatrix(row, list.ColIndex(QStringLiteral("Code"))),
                  list.TextMatrix(row, list.ColIndex(QStringLiteral("Name")))};
        // The record may have been deleted since the query. Then the loop starts over, and ends
        // without a Pick if no row matches any more.
        if (CodeExists(*gDbAdo, table, pick.code))
            return pick;
    }
}

bool GoodsCodeList(const QString& proc, QWidget& anchor, grid::Grid* anchorGrid, QString& code,
                   const QString& previous)
{
    // Shows the arrow while the list is open, even if the caller has set a wait cursor.
    PointerGuard arrow(Qt::ArrowCursor);
    const auto pick = RunCodeList(proc, anchor, anchorGrid, QStringLiteral("Pub_CJB"), kGoodsListGridType, code,
                                  QString(), true);
    if (!pick)
        return false;
    if (!pick->chosen) {
        code = previous;
        return false;
    }
    code = pick->code;
    return true;
}

}  // namespace

void SetPopFormPos(grid::Grid& grid, QWidget& popup)
{
    if (grid.Row() < 0)
        grid.SetRow(grid.FixedRows());
    // The cell is scrolled into view before its rectangle is asked for, as the position is taken
    // from it.
    grid.ShowCell(grid.Row(), grid.Col());
    const QRect cell = grid.CellRectPixels(grid.Row(), qMax(grid.Col(), grid.FixedCols()));
    const int height = popup.height();
    const int left = cell.left();
    int top = cell.top() + cell.height();
    // The comparison is in screen coordinates, but top stays relative to the grid, so "room above"
    // means room inside the grid. With a pop-up 200 high, a cell at 300 moves it up to 100; a cell
    // at 150 would give -50, and it stays below.
    if (ScreenBottom(grid) < grid.mapToGlobal(QPoint(left, height + top)).y()) {
        top = cell.top() - height;
        if (top < 0)
            top = cell.top() + cell.height();
    }
    const QPoint at = grid.mapToGlobal(QPoint(left, top));
    popup.move(at.x(), at.y() + grid::TwipsToPixels(70));
}

void SetPopFormPosByCtrl(QWidget& control, QWidget& popup)
{
    const QPoint corner = control.mapToGlobal(QPoint(0, 0));
    const int height = popup.height();
    int top = corner.y();
    if (corner.y() + height > ScreenBottom(control))
        top = corner.y() - (control.height() + height - grid::TwipsToPixels(100));
    // The 300 twips, 20 pixels at 15 twips each, count from the control's top edge, not from its
    // height: a control at 500 with room below puts the pop-up at 520.
    popup.move(corner.x(), top + grid::TwipsToPixels(300));
}

void SetPopEditorFactory(PopEditorFactory factory)
{
    popEditorFactory() = std::move(factory);
}

QPixmap CellButtonPicture()
{
    QPixmap pic(16, 16);
    pic.fill(Qt::transparent);
    QPainter p(&pic);
    p.setPen(Qt::gray);
    p.setBrush(QColor(0xE0, 0xE0, 0xE0));
    // The outline adds a pixel to width and height, so 15 by 15 fills the whole 16 by 16 picture.
    p.drawRect(0, 0, 15, 15);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(4, 6), QPoint(12, 6), QPoint(8, 11)}));
    return pic;
}

bool InCellButton(grid::Grid& grid, int row, int col, int x)
{
    const QRect r = grid.CellRectPixels(row, col);
    // x must come from a point within this cell, as only the button's left border is tested: with
    // the cell's right edge at 200, the button begins at 177.
    return !r.isEmpty() && grid::TwipsToPixels(x) >= r.right() - kCellButtonPixels;
}

bool ShowPopEditor(grid::Grid& grid, const QString& colKey, const QString& title, QString& result, int type)
{
    const int col = grid.ColIndex(colKey);
    // An unknown column key leaves the current column, and the editor opens there.
    if (col >= 0)
        grid.SetCol(col);
    if (!popEditorFactory()) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("ShowPopEditor"), {}, QStringLiteral("no pop-up editor"));
        return false;
    }
    const std::unique_ptr<PopEditorWindow> editor = popEditorFactory()(grid.window());
    if (!editor)
        return false;
    SetPopFormPos(grid, editor->Window());
    // result goes in as the text to edit and is replaced only after a confirmation.
    editor->Init(title, result, type, gDbAdo.get());
    editor->Window().exec();
    if (editor->ModalResult() != 1)
        return false;
    result = editor->ResultText();
    return true;
}

bool ShowPopCodeList(grid::Grid& grid, QString& code, const QString& previous)
{
    // The grid is passed twice: as the widget whose window owns the pop-up, and as the grid whose
    // current cell places it.
    return GoodsCodeList(QStringLiteral("ShowPopCodeList"), grid, &grid, code, previous);
}

bool ShowPopCodeListByTextBox(QWidget& control, QString& code, const QString& previous)
{
    return GoodsCodeList(QStringLiteral("ShowPopCodeListByTextBox"), control, nullptr, code, previous);
}

bool ShowPopCodeListByTable(QWidget& control, QString& code, const QString& table, QString& name,
                            const QString& condition)
{
    // Checked here because Matches and CodeExists put the name into their SQL as text.
    if (!db::sql::IsIdentifier(table)) {
        WriteErrLog(errlog::kGridEx, QStringLiteral("ShowPopCodeListByTable"), {}, QStringLiteral("not a table: ") + table);
        return false;
    }
    PointerGuard arrow(Qt::ArrowCursor);
    const auto pick = RunCodeList(QStringLiteral("ShowPopCodeListByTable"), control, nullptr, table,
                                  GetGridTypeByTable(table), code, condition, false);
    if (!pick)
        return false;
    if (!pick->chosen) {
        code = name;
        return false;
    }
    code = pick->code;
    name = pick->name;
    return true;
}

int GetGridTypeByTable(const QString& table)
{
    // Case does not matter: "Pub_Customer" gives 3. An unlisted table gives 0, and RunCodeList
    // then skips InitGrid.
    const QString t = table.toLower();
    if (t == QLatin1String("member"))
        return 3001;
    if (t == QLatin1String("pub_customer") || t == QLatin1String("pub_vender"))
        return 3;
    if (t == QLatin1String("pub_typedetail"))
        return 12;
    if (t == QLatin1String("rs_employee"))
        return 7001;
    return 0;
}
