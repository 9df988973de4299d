// Pop-ups under a typed-into field: placement, the cell editor and the code lists.
#include "grids/PopCodeList.h"

#include "foundation/Globals.h"
#include "grids/GridSetup.h"
#include "grids/clsGridDisp.h"
#include "lists/popBillCode.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "security/Permission.h"
#include "tests/grids/GridDb.h"
#include "tests/grids/GridHelpers.h"
#include "tests/support/ReadyEvents.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QScreen>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

using namespace testgrids;

namespace {

// The code pop-up while it is shown.
popBillCode* ShownPopup()
{
    // A pop-up that has been closed may still exist as a hidden top-level widget, so visibility is
    // checked as well as the type.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* pop = qobject_cast<popBillCode*>(w); pop && pop->isVisible())
            return pop;
    return nullptr;
}

// Runs the code lists against a small goods table and an employee table. The ShowPopCodeList
// functions return only once their pop-up has closed, so a test first hands its answers to
// WhenShown and then makes the call; a timer finds the open pop-up and plays the next answer. The
// typed code is passed by reference and comes back as the chosen code, the previous text or an
// empty string, depending on how the list was left.
class PopCodeListTest : public GridDb {
protected:
    void SetUp() override
    {
        GridDb::SetUp();
        if (IsSkipped())
            return;
        gDbAdo = fresh->openAnother();
        // Both tables get the same columns so that one statement serves; goods leave GroupID null
        // and employees leave CostPrice null.
        for (const char* table : {"Pub_CJB", "RS_Employee"})
            ASSERT_TRUE(ado().Execute(QStringLiteral("CREATE TABLE %1 (ID INTEGER, Code VARCHAR(20), Name VARCHAR(50), "
                                                     "SName VARCHAR(20), CostPrice NUMERIC, GroupID INTEGER)")
                                          .arg(QString::fromLatin1(table))));
        // Some codes hold a percent sign, an underscore, a quote or a backslash, the characters a
        // LIKE pattern or an SQL text could misread. XA1 is there to show that a typed underscore
        // matches an ordinary letter.
        const char* goods[][3] = {{"A100", "镜架", "jj"}, {"B200", "镜片", "jp"}, {"X%1", "百分", "bf"},
                                  {"X_2", "下划", "xh"},  {"XA1", "普通", "pt"}, {"O'1", "引号", "yh"},
                                  {"K\\1", "斜杠", "kg"}};
        int id = 0;
        for (const auto& row : goods)
            ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name, SName, CostPrice) "
                                                     "VALUES (?,?,?,?,?)"),
                                      {++id, QString::fromUtf8(row[0]), QString::fromUtf8(row[1]),
                                       QString::fromUtf8(row[2]), 12.5}));
        // Two names start with the same character but lie in groups 1 and 2, so a condition on
        // GroupID can tell them apart.
        for (const auto& [code, name, group] : {std::tuple{"E1", "张三", 1}, {"E2", "张四", 2}, {"E3", "李五", 1}})
            ASSERT_TRUE(ado().Execute(QStringLiteral("INSERT INTO RS_Employee (Code, Name, GroupID) VALUES (?,?,?)"),
                                      {QString::fromLatin1(code), QString::fromUtf8(name), group}));
        // Goods lists take their columns from grid type 4 and employee lists from 7001. The
        // definitions have to be stored before InitGridDispFromDB loads them.
        AddList(4);
        AddCols(4, {{"Code", "编号"}, {"Name", "名称"}, {"CostPrice", "成本价", 900, 5}});
        AddList(7001);
        AddCols(7001, {{"Code", "工号"}, {"Name", "姓名"}});
        InitGridDispFromDB();
        Shape(g, {"CLCode", "Amount:5"});
        Fill(g, {{"", ""}, {"", ""}});
        g.resize(500, 200);
        g.show();
        // The placement test compares screen positions, which mean something only once the window
        // is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    }
    db::Connection& ado() { return *gDbAdo; }

    // Runs the steps, one per showing of the code pop-up, while the list is open.
    void WhenShown(QList<std::function<void(popBillCode&)>> steps)
    {
        // The steps are kept in the fixture because they run later, from the timer. They often
        // capture locals of the test by reference, so the call they answer must finish while those
        // locals live.
        mSteps = std::move(steps);
        mShows = 0;
        Poll();
    }
    // A single-shot timer that arms itself again every 10 ms until as many showings have been
    // counted as there are steps. With an empty list it looks once and stops, since 0 < 0 is
    // false.
    void Poll()
    {
        QTimer::singleShot(10, [this] {
            if (popBillCode* pop = ShownPopup()) {
                // A showing without a step is still counted and closed, so an unexpected list
                // turns up in mShows instead of hanging the test.
                if (mShows < mSteps.size())
                    mSteps[mShows](*pop);
                ++mShows;
                if (pop->isVisible())
                    QTest::keyClick(pop, Qt::Key_Escape);  // never leave a list open
            }
            if (mShows < mSteps.size())
                Poll();
        });
    }
    // The key goes to the grid inside the pop-up, not to the pop-up window.
    static void Enter(popBillCode& pop) { QTest::keyClick(pop.grdPage, Qt::Key_Return); }

    grid::Grid g;
    QList<std::function<void(popBillCode&)>> mSteps;
    // Showings seen since the last WhenShown, and so also the index of the next step.
    int mShows = 0;
};

// The typed text is a bound value: its "%" and "_" are wildcards, as in any
// LIKE pattern, while a quote or a backslash is a character like any other.
TEST_P(PopCodeListTest, TypedTextFindsGoodsWithItsWildcardsAndQuotes)
{
    // Expected in the order of the codes, by character value: after X comes "%", then "A", then
    // "_".
    const QStringList all{"A100", "B200", "K\\1", "O'1", "X%1", "XA1", "X_2"};
    // The text may match code, name or short name, anywhere in the field and in either case. "jp"
    // finds B200 by its short name, the quote finds O'1 from the middle, and "x_" needs an x
    // followed by one more character, which X%1, XA1 and X_2 all have.
    struct Case {
        const char* typed;
        QStringList codes;
    } cases[] = {{"镜", {"A100", "B200"}}, {"jp", {"B200"}},        {"%", all},
                 {"_", all},               {"x_", {"X%1", "XA1", "X_2"}}, {"'", {"O'1"}},
                 {"\\", {"K\\1"}},         {"x", {"X%1", "XA1", "X_2"}}};
    for (const Case& c : cases) {
        QStringList listed;
        WhenShown({[&](popBillCode& pop) {
            for (int r = pop.grdPage->FixedRows(); r < pop.grdPage->Rows(); ++r)
                listed << pop.grdPage->TextMatrix(r, pop.grdPage->ColIndex(QStringLiteral("Code")));
            // The list opens with its first data row selected, which is why Enter alone returns
            // the first code.
            EXPECT_EQ(pop.grdPage->Row(), pop.grdPage->FixedRows());
            Enter(pop);
        }});
        // The argument is both input and output, so each case starts from a fresh copy of the
        // typed text.
        QString code = QString::fromUtf8(c.typed);
        g.SetRow(1);
        EXPECT_TRUE(ShowPopCodeList(g, code, QStringLiteral("before"))) << c.typed;
        EXPECT_EQ(listed, c.codes) << c.typed;
        EXPECT_EQ(code, c.codes.first());
    }
    // A quote or backslash that broke the statement would have left a line in the log.
    EXPECT_TRUE(LogLines().isEmpty());
}

// A list whose query fails is logged under the routine that was called.
TEST_P(PopCodeListTest, AFailedListIsLoggedUnderItsOwnRoutine)
{
    QLineEdit box;
    box.show();
    QString code = QStringLiteral("A");
    QString name;
    EXPECT_FALSE(ShowPopCodeListByTable(box, code, QStringLiteral("NoSuchTable"), name, QStringLiteral(" 1=1")));
    // The two calls below search the goods in Pub_CJB, so dropping it makes their queries fail as
    // the unknown table did above.
    ASSERT_TRUE(ado().Execute(QStringLiteral("DROP TABLE Pub_CJB")));
    g.SetRow(1);
    EXPECT_FALSE(ShowPopCodeList(g, code, QString()));
    EXPECT_FALSE(ShowPopCodeListByTextBox(box, code, QString()));
    const QStringList log = LogLines();
    ASSERT_EQ(log.size(), 3) << log.join('\n').toStdString();
    // The opening bracket is part of each name: without it, ShowPopCodeList would also be found in
    // the two longer names.
    const char* routines[] = {"mdlGridExShowPopCodeListByTable(", "mdlGridExShowPopCodeList(",
                              "mdlGridExShowPopCodeListByTextBox("};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(log[i].contains(QString::fromLatin1(routines[i]))) << log[i].toStdString();
}

TEST_P(PopCodeListTest, CancelGivesThePreviousTextAndNoMatchShowsNothing)
{
    g.SetRow(1);
    QString code = QStringLiteral("B2");
    WhenShown({[](popBillCode& pop) { QTest::keyClick(pop.grdPage, Qt::Key_Escape); }});
    EXPECT_FALSE(ShowPopCodeList(g, code, QStringLiteral("A100")));
    // On Escape the call returns false and puts its third argument into code, so the typed "B2" is
    // lost on purpose.
    EXPECT_EQ(code, QStringLiteral("A100"));
    EXPECT_EQ(mShows, 1);

    code = QStringLiteral("nothing like it");
    // No steps are given: should a list open after all, the timer would count it and close it.
    WhenShown({});
    EXPECT_FALSE(ShowPopCodeList(g, code, QStringLiteral("A100")));
    // Without a match the typed text stays, unlike after a cancel.
    EXPECT_EQ(code, QStringLiteral("nothing like it"));
    testenv::RunReadyEvents();
    EXPECT_EQ(mShows, 0);
}

TEST_P(PopCodeListTest, AChosenCodeThatWasDeletedShowsTheListAgain)
{
    QLineEdit box;
    box.show();
    QString code = QStringLiteral("镜");
    WhenShown({[this](popBillCode& pop) {
                   // The row is deleted while the list still shows it. The chosen code is looked
                   // up again after Enter, and as A100 is gone the list opens a second time.
                   ASSERT_TRUE(ado().Execute(QStringLiteral("DELETE FROM Pub_CJB WHERE Code = 'A100'")));
                   Enter(pop);
               },
               [](popBillCode& pop) {
                   // The new list is queried afresh, so of the two matches just B200 is left.
                   EXPECT_EQ(pop.grdPage->Rows(), pop.grdPage->FixedRows() + 1);
                   Enter(pop);
               }});
    EXPECT_TRUE(ShowPopCodeListByTextBox(box, code, QString()));
    EXPECT_EQ(code, QStringLiteral("B200"));
    EXPECT_EQ(mShows, 2);
}

TEST_P(PopCodeListTest, CostPriceIsHiddenWithoutTheRight)
{
    // The allowed case must come first, because the denied right stays in force once Deny has run.
    for (const bool denied : {false, true}) {
        if (denied)
            Deny(1245, 5);
        bool hidden = false;
        WhenShown({[&](popBillCode& pop) {
            hidden = pop.grdPage->ColHidden(pop.grdPage->ColIndex(QStringLiteral("CostPrice")));
            Enter(pop);
        }});
        QString code = QStringLiteral("A1");
        g.SetRow(1);
        ShowPopCodeList(g, code, QString());
        EXPECT_EQ(hidden, denied);
    }
}

TEST_P(PopCodeListTest, RecordListsUseTheTablesGridTypeAndCondition)
{
    // Table names are matched without regard to case; a table that is not known gives 0.
    EXPECT_EQ(GetGridTypeByTable(QStringLiteral("rs_EMPLOYEE")), 7001);
    EXPECT_EQ(GetGridTypeByTable(QStringLiteral("Pub_Vender")), 3);
    EXPECT_EQ(GetGridTypeByTable(QStringLiteral("Member")), 3001);
    EXPECT_EQ(GetGridTypeByTable(QStringLiteral("Pub_TypeDetail")), 12);
    EXPECT_EQ(GetGridTypeByTable(QStringLiteral("Other")), 0);

    QLineEdit box;
    box.show();
    QString code = QStringLiteral("张");
    QString name;
    QString caption;
    int rows = 0;
    WhenShown({[&](popBillCode& pop) {
        // Caption 姓名 belongs to list 7001, where the goods list has 名称, so it shows which column
        // definition was used.
        caption = pop.grdPage->TextMatrix(0, 2);
        // The typed character matches E1 and E2, but E2 is in group 2 and the condition " GroupID
        // In (1,0)" drops it.
        rows = pop.grdPage->Rows() - pop.grdPage->FixedRows();
        // With one data row, Down has nowhere to go, and Enter must still return that row.
        QTest::keyClick(pop.grdPage, Qt::Key_Down);
        Enter(pop);
    }});
    EXPECT_TRUE(
        ShowPopCodeListByTable(box, code, QStringLiteral("RS_Employee"), name, QStringLiteral(" GroupID In (1,0)")));
    EXPECT_EQ(caption, QStringLiteral("姓名"));
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(code, QStringLiteral("E1"));
    EXPECT_EQ(name, QStringLiteral("张三"));

    code = QStringLiteral("E");
    name.clear();
    WhenShown({[](popBillCode& pop) { QTest::keyClick(pop.grdPage, Qt::Key_Escape); }});
    EXPECT_FALSE(ShowPopCodeListByTable(box, code, QStringLiteral("RS_Employee"), name, QStringLiteral(" 1=1")));
    // This function takes no previous text, so a cancel empties the code.
    EXPECT_EQ(code, QString());
}

TEST_P(PopCodeListTest, PopUpsOpenUnderTheFieldOrAboveItNearTheScreensFoot)
{
    QDialog pop;
    pop.resize(300, 150);
    // No row is current here; the placement has to choose row 1 itself before it can measure a
    // cell.
    g.SetRow(-1);
    g.SetCol(1);
    SetPopFormPos(g, pop);
    EXPECT_EQ(g.Row(), 1);
    const QRect cell = g.CellRectPixels(1, 1);
    // QRect::bottom() is the last pixel inside the cell, so the first one below it is one further
    // down. The pop-up is expected 5 pixels under that, give or take 2.
    const QPoint under = g.mapToGlobal(QPoint(cell.left(), cell.bottom() + 1));
    EXPECT_EQ(pop.pos().x(), under.x());
    EXPECT_NEAR(pop.pos().y(), under.y() + 5, 2);

    // Near the foot of the screen it opens above the cell, unless that would
    // start above the grid's top edge.
    for (int i = 0; i < 12; ++i)
        Fill(g, {{"", ""}});
    // With the grid's foot at the foot of the screen, a 150 pixel pop-up no longer fits under a
    // low row.
    g.resize(500, 400);
    g.move(g.x(), g.screen()->geometry().bottom() - 400);
    // The move has to be processed before screen positions are worked out from the grid.
    QCoreApplication::processEvents();
    // Row 12 has room above it, so the pop-up's foot is measured against the cell's top. Row 1 has
    // not, so the pop-up stays below, 5 pixels under the cell as before.
    for (const int row : {12, 1}) {
        g.SetRow(row);
        SetPopFormPos(g, pop);
        const QRect at = g.CellRectPixels(row, 1);
        if (row == 12)
            EXPECT_NEAR(pop.pos().y() + pop.height(), g.mapToGlobal(at.topLeft()).y() + 5, 2);
        else
            EXPECT_NEAR(pop.pos().y(), g.mapToGlobal(at.bottomLeft()).y() + 1 + 5, 2);
    }

    QLineEdit box;
    box.show();
    box.move(10, 10);
    QCoreApplication::processEvents();
    SetPopFormPosByCtrl(box, pop);
    EXPECT_EQ(pop.pos().x(), box.mapToGlobal(QPoint(0, 0)).x());
    // The offset counts from the top of the box, not from its foot.
    EXPECT_EQ(pop.pos().y(), box.mapToGlobal(QPoint(0, 0)).y() + 20);
}

// A stand-in cell editor that confirms with a fixed text.
class FakeEditor : public PopEditorWindow {
public:
    explicit FakeEditor(int result) : mResult(result) {}
    QDialog& Window() override { return mDialog; }
    void Init(const QString& title, const QString& result, int type, db::Connection*) override
    {
        mDialog.setWindowTitle(title);
        // Joins the given text and type, so "A" with type 2 gives "A2" and the result shows that
        // both arguments arrived.
        mText = result + QString::number(type);
        // Closes the dialog once the caller runs its event loop. With mDialog as context, the
        // timer is dropped if the dialog goes first. The code passed to done() is 0 in both cases,
        // so the caller can learn the outcome only from ModalResult().
        QTimer::singleShot(0, &mDialog, [this] { mDialog.done(0); });
    }
    int ModalResult() const override { return mResult; }
    QString ResultText() const override { return mText; }

private:
    QDialog mDialog;
    int mResult;
    QString mText;
};

TEST_P(PopCodeListTest, ThePopUpEditorHandsBackItsTextWhenConfirmed)
{
    QString result = QStringLiteral("A");
    // No factory is set yet, so there is no editor to show and the call returns false.
    EXPECT_FALSE(ShowPopEditor(g, QStringLiteral("Amount"), QStringLiteral("请选择商品"), result, 2));
    // The unconfirmed result 2 runs first, while the text is still "A"; the confirmed 1 then turns
    // it into "A2", which would spoil the other case if the order were reversed.
    for (const int modal : {2, 1}) {
        SetPopEditorFactory([modal](QWidget*) { return std::make_unique<FakeEditor>(modal); });
        g.SetRow(2);
        EXPECT_EQ(ShowPopEditor(g, QStringLiteral("Amount"), QStringLiteral("请选择商品"), result, 2), modal == 1);
        // Amount is column 2: the grid's current column moves to the field that was named in the
        // call.
        EXPECT_EQ(g.Col(), 2);
        EXPECT_EQ(result, modal == 1 ? QStringLiteral("A2") : QStringLiteral("A"));
    }
    // The factory is held outside the fixture and would otherwise serve later tests.
    SetPopEditorFactory({});
}

INSTANTIATE_TEST_SUITE_P(Backends, PopCodeListTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
