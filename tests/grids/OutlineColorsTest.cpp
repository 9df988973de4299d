// Outline-level colours of the options window's colour grid.
#include "foundation/IniFile.h"
#include "foundation/SettingsStore.h"
#include "grids/OutlineColors.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/grids/GridDb.h"

#include <QApplication>
#include <QColorDialog>
#include <QLatin1String>
#include <QString>
#include <QTimer>
#include <QVariant>

using namespace testgrids;

namespace {

// Checks, on each database backend, how outline colours pass between ObjColor rows, the global
// slot arrays gLevelForeColor and gLevelBackColor, and the cells of a grid. SetUp fills the table,
// one slot of each array and the grid's columns. InitSetting then paints the grid, PickGridColor
// changes cells through a dialog, SaveColorSetting carries the cells back to the table and the
// arrays, and LoadColorSetting refills the arrays from the ini file. The arrays, gTableColor and
// gColorObjID are globals, so SetUp sets them before InitSetting runs and TearDown puts them back.
class OutlineColors : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        // The table is made through sys() but read back through gDbAdo in Stored, so both
        // connections have to reach the same database.
        gDbAdo = fresh->openAnother();
        ASSERT_TRUE(sys().Execute(QStringLiteral(
            "CREATE TABLE ObjColor (ID INTEGER, ObjID INTEGER, OrderNo INTEGER, RowOutlineLevel INTEGER, "
            "Name1 VARCHAR(20), Name VARCHAR(20), ForeColor INTEGER, BackColor INTEGER)")));
        // Object 9 owns two rows, at levels 0 and 1; object 8's row must neither show nor be
        // saved. The stored colours are 0, so the colours the first test finds in row 2 can come
        // only from the arrays.
        const QVariantList rows[] = {{1, 9, 1, 0, "一级", "类别", 0, 0}, {2, 9, 2, 1, "二级", "小类", 0, 0},
                                     {3, 8, 1, 0, "其他", "不显示", 0, 0}};
        for (const QVariantList& r : rows)
            ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO ObjColor VALUES (?,?,?,?,?,?,?,?)"), r));
        gTableColor = QStringLiteral("ObjColor");
        gColorObjID = 9;
        gLevelForeColor.Reset();
        gLevelBackColor.Reset();
        // The low byte is red, so 0x0000FF paints red and 0x00FFFF, red plus green, paints yellow.
        gLevelForeColor[2] = 0x0000FF;
        gLevelBackColor[2] = 0x00FFFF;
        // The colour grid as the options window lays it out.
        g.SetCols(6);
        // The empty entry stands for column 0, so that keys[c] matches column c and the loop can
        // start at 1.
        const char* keys[] = {"", "Name1", "Name2", "ForeColor", "BackColor", "ID"};
        for (int c = 1; c < 6; ++c)
            g.SetColKey(c, QString::fromLatin1(keys[c]));
        g.SetColComboList(3, "...");
        g.SetColComboList(4, "...");
        g.SetColHidden(5, true);
    }
    void TearDown() override
    {
        gTableColor.clear();
        gColorObjID = 0;
        gLevelForeColor.Reset();
        gLevelBackColor.Reset();
        GridDb::TearDown();
    }
    // The field name is spliced into the statement because a column name cannot be a bound value;
    // the id is bound.
    QString Stored(int id, const char* field)
    {
        return gDbAdo->Scalar(QStringLiteral("SELECT %1 FROM ObjColor WHERE ID = ?").arg(QLatin1String(field)), {id}).toString();
    }
    grid::Grid g;
};

TEST_P(OutlineColors, RowsShowTheirLevelAndTheColoursOfTheArrays)
{
    InitSetting(g);
    // One header row plus the two rows of object 9.
    ASSERT_EQ(g.Rows(), 3);
    EXPECT_EQ(g.TextMatrix(2, 1), "二级");
    EXPECT_EQ(g.TextMatrix(2, 2), "小类");
    EXPECT_EQ(g.RowData(2).toInt(), 2);
    EXPECT_EQ(g.RowOutlineLevel(2), 1);
    EXPECT_TRUE(g.IsSubtotal(1) && g.IsSubtotal(2));
    EXPECT_EQ(g.CellForeColor(2, 1), QColor(Qt::red));
    EXPECT_EQ(g.CellBackColor(2, 2), QColor(Qt::yellow));
    // Columns 3 and 4 are swatches: each shows its colour as background, so the text colour red is
    // the background of column 3.
    EXPECT_EQ(g.CellBackColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(g.CellBackColor(2, 4), QColor(Qt::yellow));

    // No row belongs to object 0, so a second load has to drop the old rows and leave the header
    // alone.
    gColorObjID = 0;
    InitSetting(g);
    EXPECT_EQ(g.Rows(), 1);
}

TEST_P(OutlineColors, RowOutsideTheSlotsStopsTheLoad)
{
    // The slot follows the ID, not OrderNo: OrderNo 3 would fit the arrays, while ID 21 lies
    // beyond them.
    ASSERT_TRUE(sys().Execute(QStringLiteral("INSERT INTO ObjColor VALUES (21, 9, 3, 0, '越界', '', 0, 0)")));
    InitSetting(g);
    EXPECT_EQ(g.Rows(), 4);
    // The text is written before the slot is used, so row 3 keeps its name but gets no colour. Row
    // 1 is no subtotal either, although it loaded well, so the outline marks are set after the
    // loop that stopped.
    EXPECT_EQ(g.TextMatrix(3, 1), "越界");
    EXPECT_FALSE(g.CellForeColor(3, 1).isValid());
    EXPECT_FALSE(g.IsSubtotal(1));
    EXPECT_EQ(LogLines().size(), 1);
}

// The user picks a text colour with the cell button's dialog, saves, resets.
TEST_P(OutlineColors, AFailedSaveKeepsTheColoursAndSaysSo)
{
    InitSetting(g);
    const qint64 before = gLevelForeColor[1];
    g.SetCellForeColor(1, 1, 1, 2, QColor(0, 128, 0));
    // The colour rows cannot be written.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("ALTER TABLE ObjColor RENAME TO ObjColorGone")));
    // Scripted boxes are recorded instead of waiting for a click; the first TakeShown drops what
    // earlier steps left.
    msgbox::SetScripted(true);
    msgbox::TakeShown();
    EXPECT_FALSE(SaveColorSetting(g));
    const auto shown = msgbox::TakeShown();
    msgbox::SetScripted(false);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("保存失败："))) << shown[0].text.toStdString();
    EXPECT_EQ(gLevelForeColor[1], before);
    // The table gets its name back so that Stored can read it and show that the row kept its old
    // value.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("ALTER TABLE ObjColorGone RENAME TO ObjColor")));
    EXPECT_EQ(Stored(1, "ForeColor"), QString::number(before));
}

TEST_P(OutlineColors, PickedColoursAreSavedAndResetFromTheDeploymentSettings)
{
    InitSetting(g);
    // PickGridColor blocks in the dialog's own event loop, so the answer must be queued before the
    // call; the timer then fires while the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "字体颜色");
        dialog->setCurrentColor(QColor(0, 128, 0));
        dialog->accept();
    });
    qint64 color = 7;
    EXPECT_TRUE(PickGridColor(g, 1, 3, color));
    EXPECT_EQ(color, grid::ColorToWin(QColor(0, 128, 0)));
    // Picking in swatch column 3 recolours the text cells of the row as well as the swatch.
    EXPECT_EQ(g.CellForeColor(1, 2), QColor(0, 128, 0));
    EXPECT_EQ(g.CellBackColor(1, 3), QColor(0, 128, 0));

    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        EXPECT_EQ(dialog->windowTitle(), "背景颜色");
        dialog->reject();
    });
    EXPECT_FALSE(PickGridColor(g, 1, 4, color));
    EXPECT_EQ(color, grid::ColorToWin(QColor(0, 128, 0)));

    SaveColorSetting(g);
    EXPECT_EQ(Stored(1, "ForeColor"), QString::number(grid::ColorToWin(QColor(0, 128, 0))));
    // Row 2 was not picked, yet its 0 in the table becomes 65535, the yellow it was loaded with: a
    // save writes the unpicked rows of the object too.
    EXPECT_EQ(Stored(2, "BackColor"), QString::number(0x00FFFF));
    EXPECT_EQ(Stored(3, "ForeColor"), "0");  // another object's row
    EXPECT_EQ(gLevelForeColor[1], grid::ColorToWin(QColor(0, 128, 0)));

    gIniSys.SpecifyIni(programDir.filePath("qrsys.ini"), true);
    gIniSys.WriteString("Color", "ForeColor", "255");
    gIniSys.WriteString("Color", "BackColor", "abc");
    LoadColorSetting(g);
    // One setting fills slots 0 to 10, also those without a row; "abc" is no number and gives 0.
    for (int slot = 0; slot <= 10; ++slot) {
        EXPECT_EQ(gLevelForeColor[slot], 255);
        EXPECT_EQ(gLevelBackColor[slot], 0);
    }
    EXPECT_EQ(g.CellForeColor(2, 1), QColor(Qt::black));
    EXPECT_EQ(g.CellBackColor(2, 4), QColor(Qt::yellow));  // swatches stay
    gIniSys.SpecifyIni(QString(), false);
}

INSTANTIATE_TEST_SUITE_P(Backends, OutlineColors, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
