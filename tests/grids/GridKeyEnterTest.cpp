// The Enter-key walk through goods lines, driven by the Enter key.
#include "grids/GridKeyEnter.h"
#include "grids/GridServices.h"
#include "tests/grids/GridHelpers.h"

#include <gtest/gtest.h>
#include <memory>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTest>

using namespace testgrids;

namespace {

// Sends real Enter key presses to a shown grid and checks where the current cell lands, whether
// its editor opens and whether a line was added. A press reaches the walk through the handler
// connected in SetUp, which passes on the fixture's mode, so a test sets mode before it presses
// the key. Lines rebuilds the grid with two goods lines before a walk, and the factory set in
// SetUp gives an added line its row object.
struct NewLine {
    int ID = 0;
};

class GridKeyEnter : public ::testing::Test {
protected:
    void SetUp() override
    {
        grids::SetNewLineFactory([](grid::Grid& grid, int row) { grid.SetRowObject(row, std::make_shared<NewLine>()); });
        g.resize(700, 200);
        g.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
        // The window's key handler passes Enter to the walk.
        QObject::connect(&g, &grid::Grid::KeyDown, [this](int& key, int) {
            // 13 is the key code of Enter. The leading :: is needed because inside this fixture
            // the plain name GridKeyEnter means the class, not the function.
            if (key == 13)
                ::GridKeyEnter(g, mode);
        });
    }
    // The factory is kept outside the fixture, so without this it would stay set for the tests
    // that follow.
    void TearDown() override { grids::SetNewLineFactory({}); }

    void Lines(const QStringList& keys)
    {
        // Shape drops the old rows first, so a repeated call starts again from three rows: the
        // header and two lines.
        Shape(g, keys);
        Fill(g, {{"G1"}, {"G2"}});
        g.SetEditable(grid::Edit::KeyboardMouse);
    }

    grid::Grid g;
    int mode = 0;
};

TEST_F(GridKeyEnter, EnterWalksByTheSetting)
{
    struct Case {
        int mode;
        int row;
        const char* from;
        int wantRow;
        const char* wantKey;
        bool editing;
        int rows;
    } cases[] = {
        {0, 1, "CLCode", 1, "Amount", true, 3},
        {0, 2, "Amount", 3, "CLCode", true, 4},   // a new line at the end
        {1, 1, "Amount", 1, "CJPrice", true, 3},
        {1, 1, "CJPrice", 2, "CLCode", true, 3},  // next line, none added
        {0, 1, "CLName", 1, "Amount", false, 3},  // other keys go right
        {0, 1, "Remark", 2, "CLCode", false, 3},  // last visible column: home, down
        {0, 2, "Remark", 2, "CLCode", false, 3},  // ... not below the last line
        {2, 1, "CLCode", 1, "CLName", false, 3},
        {3, 1, "CLCode", 1, "CLCode", false, 3},
    };
    for (const Case& c : cases) {
        Lines({"CLCode", "CLName", "Amount", "CJPrice", "Remark", "Hidden"});
        g.SetColHidden(6, true);
        mode = c.mode;
        g.setFocus();
        g.Select(c.row, g.ColIndex(c.from));
        QTest::keyClick(&g, Qt::Key_Return);
        const QString where = QStringLiteral("mode %1 from %2").arg(c.mode).arg(c.from);
        EXPECT_EQ(g.Row(), c.wantRow) << where.toStdString();
        EXPECT_EQ(g.ColKey(g.Col()), QString::fromLatin1(c.wantKey)) << where.toStdString();
        EXPECT_EQ(g.IsEditing(), c.editing) << where.toStdString();
        EXPECT_EQ(g.Rows(), c.rows) << where.toStdString();
        // Only the case that adds a line ends with four rows. The object on row 3 shows that the
        // factory ran for it.
        if (c.rows == 4) {
            EXPECT_TRUE(g.RowObject<NewLine>(3));
        }
        // A case may leave its editor open, so it is closed before Lines rebuilds the grid for the
        // next one.
        g.FinishEditing(true);
    }
}

TEST_F(GridKeyEnter, MissingColumnsAndKeysOfAnotherCase)
{
    Lines({"CLCode", "CLName", "Remark"});
    g.setFocus();
    g.Select(1, 1);
    QTest::keyClick(&g, Qt::Key_Return);  // no Amount column: stays
    EXPECT_EQ(g.Col(), 1);
    EXPECT_FALSE(g.IsEditing());

    Lines({"clcode", "Amount", "Remark"});
    g.setFocus();
    g.Select(1, 1);
    QTest::keyClick(&g, Qt::Key_Return);
    EXPECT_EQ(g.Col(), 2);
    // From CLCode, mode 0 opens the editor in Amount. Here the closed editor shows that column 2
    // was reached by the plain step to the right, because keys are matched with their case.
    EXPECT_FALSE(g.IsEditing());

    Lines({"Code", "Amount", "Remark"});
    g.setFocus();
    g.Select(2, 2);
    QTest::keyClick(&g, Qt::Key_Return);  // no CLCode: one line down, same column
    EXPECT_EQ(g.Rows(), 4);
    EXPECT_EQ(g.Row(), 3);
    EXPECT_EQ(g.Col(), 2);

    Lines({"CLCode", "Amount", "Remark"});
    mode = 1;
    g.setFocus();
    g.Select(1, 2);
    QTest::keyClick(&g, Qt::Key_Return);  // no price column: on to the next line
    EXPECT_EQ(g.Row(), 2);
    EXPECT_EQ(g.ColKey(g.Col()), "CLCode");
    EXPECT_TRUE(g.IsEditing());
    g.FinishEditing(true);
}

}  // namespace
