/*
 * Moves the outline colours between the colour table, the two level arrays and the options grid.
 * InitSetting lists the table's rows but paints them from the arrays, so the arrays must hold
 * their colours before it runs. PickGridColor changes the grid alone; SaveColorSetting then
 * carries the grid's colours to the table and, after the commit, to the arrays. The colour id kept
 * in a row's RowData ties grid row, table row and array slot together.
 */
#include "grids/OutlineColors.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "startup/Edition.h"
#include "foundation/IniFile.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"

#include <QColorDialog>
#include <QDialog>
#include <QLatin1String>
#include <QString>

#include <utility>

namespace {

const QString kModule = QStringLiteral("mdlColor");
constexpr int kNameCol1 = 1;
constexpr int kNameCol2 = 2;
constexpr int kForeSwatch = 3;
constexpr int kBackSwatch = 4;
// The high bit marks a Windows system colour, here number 5, the window background. As a number it
// is 2147483653, past the range of int, hence qint64.
constexpr qint64 kWindowBackground = 0x80000005;

// An invalid QColor becomes 0, which is also the value of black. Blue is the high byte: pure red
// gives 255, pure blue 16711680.
qint64 WinColor(const QColor& color)
{
    return color.isValid() ? grid::ColorToWin(color) : 0;
}

// The table name goes into the SQL as text, so its form is checked before a statement is built. A
// missing connection or an object id of 0 gives false without a log entry.
bool ColorTableUsable()
{
    if (!gDbAdo || gColorObjID == 0)
        return false;
    if (!db::sql::IsIdentifier(gTableColor)) {
        WriteErrLog(kModule, QStringLiteral("InitSetting"), gTableColor, QStringLiteral("颜色表名无效"));
        return false;
    }
    return true;
}

}  // namespace

void InitSetting(grid::Grid& grid)
{
    // Dropping the data rows first keeps a second call from listing the rows twice.
    grid.SetRows(grid.FixedRows());
    if (!ColorTableUsable())
        return;
    auto rs = gDbAdo->OpenRecordset(
        QStringLiteral("Select * From ") + gTableColor + QStringLiteral(" Where ObjID=? Order By OrderNo"), {gColorObjID});
    if (!rs)
        return;
    for (; !rs->Eof(); rs->MoveNext()) {
        grid.SetRows(grid.Rows() + 1);
        const int r = grid.Rows() - 1;
        const int id = rs->Int(QStringLiteral("ID"));
        grid.SetRowData(r, id);
        grid.SetRowOutlineLevel(r, rs->Int(QStringLiteral("RowOutlineLevel")));
        grid.SetTextMatrix(r, kNameCol1, rs->Text(QStringLiteral("Name1")));
        grid.SetTextMatrix(r, kNameCol2, rs->Text(QStringLiteral("Name")));
        // The arrays do not check their index: they have 22 slots, id -1 is slot 0 and id 20 slot
        // 21, so id 21 would read past the end. Such an id ends the loading here.
        if (!LevelColors::Has(id)) {
            WriteErrLog(kModule, QStringLiteral("InitSetting"), QStringLiteral("ndParent"),
                        QStringLiteral("颜色行 ID %1 超出范围").arg(id));
            return;
        }
        const QColor fore = grid::ColorFromWin(gLevelForeColor[id]);
        const QColor back = grid::ColorFromWin(gLevelBackColor[id]);
        grid.SetCellForeColor(r, kNameCol1, r, kNameCol2, fore);
        // A swatch shows its colour as cell background, the text colour too; PickGridColor reads
        // its starting colour from there.
        grid.SetCellBackColor(r, kForeSwatch, fore);
        grid.SetCellBackColor(r, kNameCol1, r, kNameCol2, back);
        grid.SetCellBackColor(r, kBackSwatch, back);
    }
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        grid.SetIsSubtotal(r, true);
}

bool SaveColorSetting(grid::Grid& grid)
{
    bool saved = true;
    if (ColorTableUsable()) {
        // All rows or none; the arrays take the colours only once they are stored.
        QList<std::pair<int, std::pair<qint64, qint64>>> colors;
        db::Transaction tx(*gDbAdo);
        // Without an active transaction the loop does not run and the error branch below reports
        // it.
        saved = tx.IsActive();
        const QString update =
            QStringLiteral("Update ") + gTableColor + QStringLiteral(" Set ForeColor =?, BackColor =? Where ID=? And ObjID=?");
        for (int r = grid.FixedRows(); saved && r < grid.Rows(); ++r) {
            const int id = grid.RowData(r).toInt();
            // Both colours are read from the first name cell, which InitSetting and PickGridColor
            // paint; the swatches are not read.
            const qint64 fore = WinColor(grid.CellForeColor(r, kNameCol1));
            const qint64 back = WinColor(grid.CellBackColor(r, kNameCol1));
            saved = gDbAdo->Execute(update, {fore, back, id, gColorObjID});
            colors.append({id, {fore, back}});
        }
        saved = saved && tx.Commit();
        if (!saved) {
            // Copied before the rollback, which may change the connection's last error.
            const QString error = gDbAdo->LastErrorText();
            tx.Rollback();
            WriteErrLog(kModule, QStringLiteral("SaveColorSetting"), gTableColor, error);
            msgbox::Warn(QStringLiteral("保存失败：") + error, grid.window());
            return false;
        }
        for (const auto& [id, pair] : colors)
            if (LevelColors::Has(id)) {
                gLevelForeColor[id] = pair.first;
                gLevelBackColor[id] = pair.second;
            }
    }
    // Also reached without a usable table; then this setting is all that is stored and the result
    // is true.
    SaveSettingValue(QStringLiteral("ObjBackColor9"), WinColor(grid.BackColorBkg()));
    return saved;
}

void LoadColorSetting(grid::Grid& grid)
{
    const auto read = [](const char* key) {
        return qint64(LeadingNumber(gIniSys.ReadStringEx(QStringLiteral("Color"), QLatin1String(key), 0).toString()));
    };
    const qint64 fore = read("ForeColor");
    const qint64 back = read("BackColor");
    // All eleven slots get the same pair; slots -1 and 11 to 20 keep their values.
    for (int slot = 0; slot <= 10; ++slot) {
        gLevelForeColor[slot] = fore;
        gLevelBackColor[slot] = back;
    }
    grid.SetBackColorBkg(grid::ColorFromWin(kWindowBackground));
    for (int r = grid.FixedRows(); r < grid.Rows(); ++r)
        grid.SetCellForeColor(r, kNameCol1, r, kNameCol2, grid::ColorFromWin(0));
}

bool PickGridColor(grid::Grid& grid, int row, int col, qint64& color)
{
    const bool textColor = grid.ColKey(col).compare(QLatin1String("ForeColor"), Qt::CaseInsensitive) == 0;
    QColor start = grid.CellBackColor(row, col);
    QColorDialog dialog(start.isValid() ? start : QColor(Qt::black), grid.window());
    dialog.setWindowTitle(textColor ? QStringLiteral("字体颜色") : QStringLiteral("背景颜色"));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QColor chosen = dialog.currentColor();
    color = grid::ColorToWin(chosen);
    // Only the grid changes here; the table and the arrays wait for SaveColorSetting.
    if (textColor)
        grid.SetCellForeColor(row, kNameCol1, row, kNameCol2, chosen);
    else
        grid.SetCellBackColor(row, kNameCol1, row, kNameCol2, chosen);
    grid.SetCellBackColor(row, col, chosen);
    return true;
}
