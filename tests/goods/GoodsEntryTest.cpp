// Goods are added, edited and copied through the record entry window of the
// goods layout, with barcodes and second units; a cancelled add writes
// nothing, not even to the operation log.

#include "goods/frmGoods.h"

#include "goods/dlgGoodsEdit.h"

#include "data/TemplateDb.h"
#include "dictionary/GroupTree.h"
#include "grids/clsGridDisp.h"
#include "records/mdlDoc.h"
#include "tests/goods/GoodsEnv.h"
#include "tests/records/entry/EntryEnv.h"
#include "tests/support/TemplateSets.h"
#include "foundation/StringUtil.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QString>
#include <QVariant>

#include <memory>

namespace {

using entrytest::Field;
using entrytest::Press;
using entrytest::Type;
using entrytest::WhenEntryShown;

// Opens the real goods window over an account set with one goods, J1, and a system database that
// holds the entry layouts. The tests send the window its commands and then read the tables, the
// log and the messages shown.
class GoodsEntry : public goodstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        system = testenv::MakeTemplate(db::Kind::File, data::TemplateKind::System);
        // system is dereferenced on the next line, so a template that failed to build has to stop
        // the set-up here.
        ASSERT_FALSE(HasFailure());
        // A second connection to the system database. The tests use it to read and to delete the
        // entry layout.
        gDbSys = system->openAnother();
        InitParmSet();
        // Grid settings are global, so those left by an earlier test are dropped before this
        // system's own are read.
        gColGridDisp.clear();
        InitGridDispFromDB();
        gAutoLog = 1;
        gUserID = 1;
        gUserName = QStringLiteral("张三");
        msgbox::SetScripted(true);
        // Drops messages left from before, because the tests count the ones they cause.
        msgbox::TakeShown();
        Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (1, 0, '01', '镜架')"));
        AddGoods(1, QStringLiteral("J1"), QStringLiteral("钛架"), 50, 100, QStringLiteral("6901"), 1);
        win = std::make_unique<frmGoods>();
        win->Init(0, nullptr, {});
        win->SetMsgID(1245);
        win->show();
        // A person picks the group the new goods go into.
        const auto found = win->treeGroup->findItems(QStringLiteral("镜架"), Qt::MatchContains | Qt::MatchRecursive);
        ASSERT_FALSE(found.isEmpty());
        win->treeGroup->setCurrentItem(found.first());
        // Setting the current item from code does not emit itemClicked, so the click is sent by
        // hand for the window to react to.
        emit win->treeGroup->itemClicked(found.first(), 0);
    }
    void TearDown() override
    {
        // The window goes first, while the globals and connections it was opened with still exist.
        // gDbSys is let go before the database behind it, which system keeps until the fixture
        // object is destroyed.
        win.reset();
        gColGridDisp.clear();
        gDicParm.clear();
        gDbSys.reset();
        msgbox::TakeShown();
        AccountSet::TearDown();
    }
    QString Value(const QString& sql, const QVariantList& params = {})
    {
        auto rs = acc().OpenRecordset(sql, params);
        if (!rs || rs->RecordCount() == 0)
            return QStringLiteral("<none>");
        rs->MoveFirst();
        return rs->Text(0);
    }
    QString LogText()
    {
        return goodstest::LogLines().join(QLatin1Char('\n'));
    }
    // Makes the row with this code current, as the edit and copy commands work on the current row.
    // If no row has the code, the selection stays as it was.
    void SelectCode(const QString& code)
    {
        for (int r = win->grdPage->FixedRows(); r < win->grdPage->Rows(); ++r)
            if (goodstest::Cell(*win->grdPage, r, QStringLiteral("Code")) == code)
                win->grdPage->SetRow(r);
    }

    // Members are destroyed in reverse order, so win, declared after system, is gone before it
    // even if TearDown did not get to reset it.
    std::unique_ptr<testdb::Fresh> system;
    std::unique_ptr<frmGoods> win;
};

TEST_P(GoodsEntry, TheGoodsLayoutHasEveryFieldTheGoodsListShows)
{
    ASSERT_TRUE(records::HasEntryLayout(4));
    QStringList codes;
    // 4 is the object id of the goods layout. The codes are lowered because the list below is in
    // lower case, so the spelling in the database does not matter.
    auto rs = gDbSys->OpenRecordset(QStringLiteral("Select Code From DBTblField Where ObjID = 4"));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        codes << rs->Text(0).toLower();
    for (const char* key : {"code", "name", "sname", "barcode", "unit", "fzunit", "xhtype", "pinpai", "color",
                            "sizeex", "custext4", "groupid", "mtltype", "costprice", "saleprice", "price1",
                            "price2", "cess", "upamount", "downamount", "remark"})
        EXPECT_TRUE(codes.contains(QLatin1String(key))) << key;
}

TEST_P(GoodsEntry, GoodsAreAddedEditedAndCopiedThroughTheEntryWindow)
{
    // The count before the cancelled add; the log may already have rows from the set-up, so the
    // test compares and does not expect 0.
    const QString logs = Value(QStringLiteral("Select Count(*) From Sys_Log"));

    // A cancelled add writes nothing.
    WhenEntryShown([](records::dlgInputEx& dlg) {
        EXPECT_TRUE(Field(dlg, QStringLiteral("BarCode")));
        dlg.CancelClose();
    });
    win->WinCmdMsg(1060);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Pub_CJB")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Sys_Log")), logs);

    // An add with a barcode and a second unit.
    WhenEntryShown([](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Code"), QStringLiteral("J3"));
        Type(dlg, QStringLiteral("Name"), QStringLiteral("记忆钛架"));
        Type(dlg, QStringLiteral("BarCode"), QStringLiteral("6903"));
        Type(dlg, QStringLiteral("FZUnit"), QStringLiteral("盒"));
        // Typed with a thousands separator, and must be stored as 1200.
        Type(dlg, QStringLiteral("SalePrice"), QStringLiteral("1,200"));
        if (forms::ControlItem* unit = Field(dlg, QStringLiteral("Unit")); unit && unit->cmbBox)
            unit->SetText(QStringLiteral("副"));
        Press(dlg, QStringLiteral("OK"));
    });
    win->WinCmdMsg(1060);
    // Collected only to be printed if the first check fails, where a refused save would show its
    // reason.
    QStringList told;
    for (const auto& m : msgbox::TakeShown())
        told << m.text;
    EXPECT_EQ(Value(QStringLiteral("Select BarCode From Pub_CJB Where Code='J3'")), QStringLiteral("6903"))
        << told.join(QLatin1Char('|')).toStdString() << LogText().toStdString();
    EXPECT_EQ(Value(QStringLiteral("Select FZUnit From Pub_CJB Where Code='J3'")), QStringLiteral("盒"));
    EXPECT_EQ(Value(QStringLiteral("Select Unit From Pub_CJB Where Code='J3'")), QStringLiteral("副"));
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select SalePrice From Pub_CJB Where Code='J3'")).toDouble(), 1200);
    // The initials left empty come from the name; the new goods take the bill's discount at full price.
    EXPECT_EQ(Value(QStringLiteral("Select SName From Pub_CJB Where Code='J3'")),
              GetPinyinInitials(QStringLiteral("记忆钛架")));
    EXPECT_EQ(Value(QStringLiteral("Select AgioFlag From Pub_CJB Where Code='J3'")).toInt(), 1);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select Agio From Pub_CJB Where Code='J3'")).toDouble(), 1);
    // Exactly one "增加" entry after two add commands: the saved one is logged and the cancelled one
    // is not.
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Sys_Log Where Action=?"), {QStringLiteral("增加")}),
              QStringLiteral("1"));

    // An edit of the goods shown.
    win->LoadMainRSToGrid();
    SelectCode(QStringLiteral("J1"));
    WhenEntryShown([](records::dlgInputEx& dlg) {
        EXPECT_EQ(Field(dlg, QStringLiteral("Name"))->Text(), QStringLiteral("钛架"));
        Type(dlg, QStringLiteral("BarCode"), QStringLiteral("6911"));
        Press(dlg, QStringLiteral("OK"));
    });
    win->WinCmdMsg(1061);
    EXPECT_EQ(Value(QStringLiteral("Select BarCode From Pub_CJB Where Code='J1'")), QStringLiteral("6911"));

    // A copy of the goods shown takes its values under a new code.
    WhenEntryShown([](records::dlgInputEx& dlg) {
        Type(dlg, QStringLiteral("Code"), QStringLiteral("J4"));
        // Copies get their own barcode, as J1 itself now has 6911.
        Type(dlg, QStringLiteral("BarCode"), QStringLiteral("6904"));
        Press(dlg, QStringLiteral("OK"));
    });
    auto* copy = win->findChild<QAction*>(QStringLiteral("AddSame"));
    ASSERT_TRUE(copy);
    // J1 is still the current row, so the copy's name must be 钛架 although only the code and
    // barcode are typed.
    copy->trigger();
    EXPECT_EQ(Value(QStringLiteral("Select Name From Pub_CJB Where Code='J4'")), QStringLiteral("钛架"));
    EXPECT_EQ(Value(QStringLiteral("Select BarCode From Pub_CJB Where Code='J4'")), QStringLiteral("6904"));
    // A message about the entry layout would mean that one of the commands did not find it.
    for (const auto& m : msgbox::TakeShown())
        EXPECT_FALSE(m.text.contains(QStringLiteral("录入界面"))) << m.text.toStdString();
}

TEST_P(GoodsEntry, AKindWithoutALayoutIsToldAndOpensNoWindow)
{
    // Without its field rows the goods object has no layout, which HasEntryLayout confirms before
    // the add is tried.
    gDbSys->Execute(QStringLiteral("Delete From DBTblField Where ObjID = 4"));
    EXPECT_FALSE(records::HasEntryLayout(4));
    // The result is 0, with one message and no window left open that would wait for a person.
    EXPECT_EQ(records::ObjectAddEdit(2, 0, nullptr, 4, QStringLiteral("Pub_CJB"), QString(), nullptr,
                                     QStringLiteral("Pub_CJGroup"), 0),
              0);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("录入界面")));
    EXPECT_FALSE(QApplication::activeModalWidget());
}

// A price that does not read as a number is refused as "8,50" is, in the
// entry window of the goods layout and in the small goods box the window
// uses without one; no key of it is left out to make another number of it.
TEST_P(GoodsEntry, APriceThatIsNoNumberIsRefusedNotChanged)
{
    // "1e400" is beyond the range of a double, "12元" ends in a character that is no digit, and
    // "1e3" is an exponent. Leaving out the "e" would turn the last one into 13.
    const char* refused[] = {"1e400", "8,50", "12元", "1e3"};
    int serial = 0;
    // The entry window of the goods layout.
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        QString shown;
        WhenEntryShown([&](records::dlgInputEx& dlg) {
            // Each round has its own code, P1 to P4, so a refusal cannot come from a code used
            // twice, and the Like 'P%' count covers all rounds.
            Type(dlg, QStringLiteral("Code"), QStringLiteral("P%1").arg(++serial));
            Type(dlg, QStringLiteral("Name"), QStringLiteral("护理液"));
            Type(dlg, QStringLiteral("SalePrice"), QString::fromUtf8(typed));
            // Read before OK is pressed, to show that the field kept all the typed characters and
            // dropped none.
            shown = Field(dlg, QStringLiteral("SalePrice"))->Text();
            Press(dlg, QStringLiteral("OK"));
        });
        win->WinCmdMsg(1060);
        EXPECT_EQ(shown, QString::fromUtf8(typed));
        const auto told = msgbox::TakeShown();
        ASSERT_FALSE(told.isEmpty());
        EXPECT_EQ(told.first().text, QStringLiteral("请输入正确的数字！"));
        EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Pub_CJB Where Code Like 'P%'")), QStringLiteral("0"));
    }

    // The small goods box, where the system holds no goods layout.
    gDbSys->Execute(QStringLiteral("Delete From DBTblField Where ObjID = 4"));
    const auto inBox = [](const QString& price) {
        // The zero timer fires inside the event loop of the box that the next command opens, which
        // is how the box can be filled in while that command is still waiting. The price is
        // captured by value because inBox has returned by then.
        QTimer::singleShot(0, [price] {
            auto* box = qobject_cast<dlgGoodsEdit*>(QApplication::activeModalWidget());
            if (!box) {
                ADD_FAILURE() << "no goods box";
                return;
            }
            for (const auto& [edit, text] : {std::pair{box->txtCode, QStringLiteral("Q1")},
                                             std::pair{box->txtName, QStringLiteral("护理液")},
                                             std::pair{box->txtSalePrice, price}}) {
                edit->setFocus();
                edit->selectAll();
                // Clears what the field held by a key press, as a person would, and insert then
                // goes through the line edit's own input checks.
                QTest::keyClick(edit, Qt::Key_Delete);
                edit->insert(text);
            }
            auto* buttons = box->findChild<QDialogButtonBox*>();
            // The first button of the box is the one that accepts it.
            buttons->buttons().first()->click();
            // A refused price leaves the box open. It has to be closed here, or the command that
            // opened it would not return and the test would hang.
            if (box->isVisible())
                box->reject();
        });
    };
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        inBox(QString::fromUtf8(typed));
        win->WinCmdMsg(1060);
        const auto told = msgbox::TakeShown();
        // One message only, which names the price field, unlike the one from the entry window
        // above.
        ASSERT_EQ(told.size(), 1);
        EXPECT_EQ(told.first().text, QStringLiteral("销售价：请输入正确的数字！"));
        EXPECT_EQ(Value(QStringLiteral("Select Count(*) From Pub_CJB Where Code='Q1'")), QStringLiteral("0"));
    }
    // The same steps with a good price do store the goods, so the refusals above come from the
    // price and not from the way the box is filled in.
    inBox(QStringLiteral("45"));
    win->WinCmdMsg(1060);
    EXPECT_DOUBLE_EQ(Value(QStringLiteral("Select SalePrice From Pub_CJB Where Code='Q1'")).toDouble(), 45);
}

// Each test runs once per backend for the account set; the system database is of the file kind in
// all of them.
INSTANTIATE_TEST_SUITE_P(Backends, GoodsEntry, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
