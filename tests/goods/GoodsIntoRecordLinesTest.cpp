// Goods picked in the goods window, or scanned, become child lines of the
// record entry window, as a person picks them.

#include "goods/MtlArg.h"
#include "goods/frmGoods.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/grid/Grid.h"
#include "records/entry/dlgInputEx.h"
#include "records/mdlDoc.h"
#include "shell/WindowProtocol.h"
#include "startup/SystemDb.h"
#include "tests/goods/GoodsEnv.h"
#include "tests/support/TemplateSets.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <memory>

namespace {

// A fixture that adds a system database to the account set: the entry window's layout rows are
// changed there, while goods, members and saved lines live in the account.
class GoodsIntoRecord : public goodstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        // A skip or a failed assertion in the base SetUp ends just that function, so without this
        // check the code below would go on with gDbAdo unopened.
        if (IsSkipped() || HasFatalFailure())
            return;
        system = testenv::MakeTemplate(db::Kind::File, data::TemplateKind::System);
        ASSERT_FALSE(HasFailure());
        gDbSys = system->openAnother();
        gSysVer = 2;
        // The member's fields as the layout of a repair, whose spare parts
        // are picked in the goods window.
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblList Set ID=6003, GridType=6003, TableSub='SC_FYDetail', "
                                                   "TableSubView='', GridTypeC=9950, RelField='ObjID', PropType=1 "
                                                   "Where ID=3002")));
        // The field rows must follow their table row from 3002 to 6003, or the layout would be
        // left without them.
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update DBTblField Set ObjID=6003 Where ObjID=3002")));
        // Seven columns for GridType 9950, the GridTypeC set above; the ids run from 995001 to
        // 995007 and OrderNo from 1 to 7.
        const char* keys[] = {"CLCode", "CLName", "BarCode", "Unit", "Amount", "Price", "SumP"};
        int n = 0;
        for (const char* key : keys) {
            ++n;
            ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, "
                                                       "OrderNo) Values (?, 9950, ?, ?, ?, 900, ?)"),
                                        {995000 + n, QString::fromLatin1(key), QString::fromLatin1(key),
                                         QString::fromLatin1(key), n}));
        }
        // The cached grid layouts are dropped and loaded again after the inserts, so that the new
        // 9950 rows can be among them.
        gColGridDisp.clear();
        InitGridDispFromDB();
        goods::RegisterGoodsWindows();
        Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (1, 0, '01', '镜架')"));
        AddGoods(1, QStringLiteral("J1"), QStringLiteral("钛架"), 50, 100, QStringLiteral("6901"), 1);
        AddGoods(2, QStringLiteral("J2"), QStringLiteral("板材架"), 40, 80, QStringLiteral("6902"), 1);
        Exec(QStringLiteral("Insert Into Member (ID, Code, Name, GroupID) Values (5, 'HY5', '刘一', 2)"));
        // One header row and one data row holding ID 5, the member just inserted, with the cursor
        // on it. Line later looks for the saved rows under the same number, as ObjID 5.
        list = std::make_unique<grid::Grid>();
        list->SetCols(2);
        list->SetFixedRows(1);
        list->SetRows(2);
        list->SetColKey(1, QStringLiteral("ID"));
        list->SetTextMatrix(1, 1, QStringLiteral("5"));
        list->SetRow(1);
    }
    // GoogleTest runs this after a skipped SetUp too, so it must cope with databases that were not
    // opened. The connections are released before the fixture members that made them are
    // destroyed.
    void TearDown() override
    {
        gColGridDisp.clear();
        gDbSys.reset();
        gSysVer = 0;
        AccountSet::TearDown();
    }
    // The column name is put into the SQL text because a placeholder can carry just a value; the
    // goods code is bound.
    QString Line(const QString& code, const char* field)
    {
        return acc().Scalar(QStringLiteral("Select %1 From SC_FYDetail Where ObjID=5 And CLCode=?")
                                .arg(QString::fromLatin1(field)),
                            {code})
            .toString();
    }
    std::unique_ptr<testdb::Fresh> system;
    std::unique_ptr<grid::Grid> list;
};

TEST_P(GoodsIntoRecord, PickedAndScannedGoodsBecomeSavedLines)
{
    QStringList inPicker, inGrid;
    shell::CallStatus typed = shell::CallStatus::NoMethod;
    // ObjectAddEdit blocks while its modal window is open, so the user's part is queued beforehand
    // and runs inside that window's event loop.
    QTimer::singleShot(0, [&] {
        auto* entry = qobject_cast<records::dlgInputEx*>(QApplication::activeModalWidget());
        ASSERT_NE(entry, nullptr);
        // The goods window opens over the entry window; the user picks both goods.
        QTimer::singleShot(0, [&] {
            auto* goods = qobject_cast<frmGoods*>(QApplication::activeModalWidget());
            ASSERT_NE(goods, nullptr);
            const auto groups = goods->treeGroup->findItems(QStringLiteral("镜架"), Qt::MatchContains | Qt::MatchRecursive);
            ASSERT_FALSE(groups.isEmpty());
            emit goods->treeGroup->itemClicked(groups.first(), 0);
            for (int r = goods->grdPage->FixedRows(); r < goods->grdPage->Rows(); ++r)
                inPicker << goodstest::Cell(*goods->grdPage, r, QStringLiteral("Code"));
            goods->grdPage->Select(1, 1, 2);
            goods->WinCmdMsg(1);
            goods->close();
        });
        // The trigger returns after the goods window is closed, which is why the inner timer had
        // to be set first.
        for (QAction* a : entry->tbrProp->actions())
            if (a->objectName() == QLatin1String("Sel"))
                a->trigger();
        // One more J2 by its barcode, then J1 again by name: a line has it.
        entry->txtBarCode->setText(QStringLiteral("6902"));
        QTest::keyClick(entry->txtBarCode, Qt::Key_Return);
        auto j1 = std::make_shared<clsMtl>();
        j1->Code = QStringLiteral("J1");
        typed = shell::CallMethod(entry, "InsertMtl", {goods::MtlArg(j1)});
        grid::Grid& g = *entry->grdPage;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            inGrid << goodstest::Cell(g, r, QStringLiteral("CLCode"));
        // OK saves the lines and ends the modal window, and ObjectAddEdit then returns 1.
        for (QAction* a : entry->findChild<QToolBar*>(QStringLiteral("tbrTop"))->actions())
            if (a->objectName() == QLatin1String("OK"))
                a->trigger();
    });
    EXPECT_EQ(records::ObjectAddEdit(3, 2, list.get(), 6003, QStringLiteral("Member"), QString(), nullptr,
                                     QStringLiteral("Mem_Group"), 1704),
              1);
    EXPECT_EQ(inPicker, (QStringList{"J1", "J2"}));
    EXPECT_EQ(typed, shell::CallStatus::Done);
    // Handed over one after another, each took the current line's place.
    EXPECT_EQ(inGrid, (QStringList{"J2", "J1"}));
    // One J2 was picked and one scanned, which makes 1 + 1 = 2 on a single line, and 2 × 40 gives
    // the SumP of 80. J1 stays at 1, because inserting it a second time adds nothing.
    EXPECT_EQ(Line(QStringLiteral("J2"), "Amount").toDouble(), 2.0);
    EXPECT_EQ(Line(QStringLiteral("J1"), "Amount").toDouble(), 1.0);
    EXPECT_EQ(Line(QStringLiteral("J2"), "Price").toDouble(), 40.0);  // the cost price
    EXPECT_EQ(Line(QStringLiteral("J2"), "SumP").toDouble(), 80.0);
    EXPECT_EQ(Line(QStringLiteral("J1"), "CLName"), QStringLiteral("钛架"));
}

INSTANTIATE_TEST_SUITE_P(Backends, GoodsIntoRecord, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
