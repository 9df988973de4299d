#include "goods/frmGoods.h"
#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/ShellUtil.h"
#include "foundation/StringUtil.h"
#include "print/frmPreview.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/Edition.h"

#include "dictionary/GroupIndex.h"
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "goods/GoodsCatalogue.h"
#include "goods/MtlArg.h"
#include "goods/MtlGrid.h"
#include "goods/MtlLookup.h"
#include "goods/MtlPriceFile.h"
#include "records/dlgReCode.h"
#include "security/DataPermission.h"
#include "grids/clsGridDisp.h"
#include "grids/PopCodeList.h"
#include "shell/WindowClasses.h"
#include "tests/goods/GoodsEnv.h"
#include "tests/support/DropDown.h"
#include "tests/support/InputAnswers.h"
#include "tests/support/Placeholders.h"
#include "tests/support/ProgressLog.h"
#include "tests/support/ReadyEvents.h"

#include <QAction>
#include <QUrl>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QInputDialog>
#include <QImage>
#include <QColor>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QSplitter>
#include <QRadioButton>
#include <QDate>
#include <QDir>
#include <QDateEdit>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QDialog>
#include <QShowEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVariantList>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVariant>

#include <memory>

namespace {

// A window that opens the goods picker and takes the goods handed back.
class StandIn : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE bool InsertMtl(const QVariant& mtl)
    {
        inserted << goods::MtlFromArg(mtl);
        return true;
    }
    Q_INVOKABLE void SetMtl(const QVariant& mtl) { set << goods::MtlFromArg(mtl); }
    QList<std::shared_ptr<clsMtl>> inserted, set;
};

// Stands in for the advanced query window: answers with a condition whose
// value is bound.
class AdvSqlStandIn : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
    Q_PROPERTY(QString mstrSqlCont MEMBER mstrSqlCont)
    Q_PROPERTY(QVariantList mSqlParams MEMBER mSqlParams)
public:
    using QDialog::QDialog;
    Q_INVOKABLE void Init(int gridType, const QVariant& table, const QString& groupTable)
    {
        asked = {QString::number(gridType), table.toString(), groupTable};
        mRet = 2;
    }
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            mRet = answer;
            mstrSqlCont = QStringLiteral(" and SalePrice > ? ");
            mSqlParams = {70};
            accept();
        });
    }
    int mRet = 2;
    QString mstrSqlCont;
    QVariantList mSqlParams;
    static inline int answer = 1;
    static inline QStringList asked;
};

class GoodsWindow : public goodstest::AccountSet {
protected:
    void SetUp() override
    {
        AccountSet::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        QString error;
        // The program keeps its system database in a file on either back end.
        ASSERT_TRUE(testenv::MakeFromTemplate(system, db::Kind::File, data::TemplateKind::System, &error));
        gDbSys = system->openAnother();
        InitGridDispFromDB();
        Exec(QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name) Values (1, 0, '01', '镜架'), (2, 1, '0101', '金属架')"));
        AddGoods(1, QStringLiteral("J1"), QStringLiteral("钛架"), 50, 100, QStringLiteral("6901"), 2);
        AddGoods(2, QStringLiteral("J2"), QStringLiteral("板材架"), 40, 80, QStringLiteral("6902"), 1);
    }
    void TearDown() override
    {
        win.reset();
        gDbSys.reset();
        gHideBom = savedHideBom;
        AccountSet::TearDown();
    }
    // A button of the property toolbar, clicked.
    void clickProp(const char* key)
    {
        for (QAction* a : win->tbrProp->actions())
            if (a->objectName() == QLatin1String(key))
                a->trigger();
    }
    frmGoods& open(int type, QObject* parent)
    {
        win = std::make_unique<frmGoods>();
        win->Init(type, parent, {});
        if (type == 0)
            win->SetMsgID(1245);
        win->show();
        return *win;
    }
    QTreeWidgetItem* node(const QString& name)
    {
        const auto found = win->treeGroup->findItems(name, Qt::MatchContains | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // The goods window listing the frames, on its stock tab.
    grid::Grid& framesStockTab()
    {
        frmGoods& w = open(0, nullptr);
        emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
        w.TabProp->setCurrentIndex(0);
        return *w.grdProp[0];
    }
    QStringList codes()
    {
        QStringList list;
        for (int r = win->grdPage->FixedRows(); r < win->grdPage->Rows(); ++r)
            list << goodstest::Cell(*win->grdPage, r, QStringLiteral("Code"));
        return list;
    }
    std::unique_ptr<testdb::Fresh> system;
    std::unique_ptr<frmGoods> win;
    int savedHideBom = gHideBom;  // tests that show the components' tab set it
};

TEST_P(GoodsWindow, GroupsListTheirGoodsAndQueriesSearchAllGroups)
{
    frmGoods& w = open(0, nullptr);
    // Opened, the window lists the goods of the group it highlights: the top of the tree.
    EXPECT_EQ(w.treeGroup->currentItem(), w.treeGroup->topLevelItem(0));
    EXPECT_EQ(codes(), (QStringList{"J1", "J2"}));
    ASSERT_TRUE(node(QStringLiteral("金属架")));
    w.treeGroup->setCurrentItem(node(QStringLiteral("金属架")));
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    EXPECT_EQ(codes(), QStringList{"J1"});
    // A top group lists every group.
    emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
    EXPECT_EQ(codes(), (QStringList{"J1", "J2"}));

    w.cmbField->setCurrentIndex(w.cmbField->findText(QStringLiteral("商品名称")));
    emit w.cmbField->activated(w.cmbField->currentIndex());
    ASSERT_TRUE(w.txtValue->isVisibleTo(&w));
    w.txtValue->setText(QStringLiteral("板材"));
    QTest::keyClick(w.txtValue, Qt::Key_Return);
    EXPECT_EQ(codes(), QStringList{"J2"});
}

// The query bar names what it asks for: a value, or the two ends of a date range.
TEST_P(GoodsWindow, TheQueryBarCaptionsWhatItAsksFor)
{
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType,"
                                               " OrderNo, SQLFlag) Values (99001, 4, 'BeginDate', '启用日期', 'BeginDate',"
                                               " 1200, 7, 99, 1)")));
    InitGridDispFromDB();
    frmGoods& w = open(0, nullptr);
    const auto shownCaptions = [&w] {
        QStringList shown;
        for (const QLabel* label : w.findChildren<QLabel*>())
            if (label->isVisibleTo(&w))
                shown << label->text();
        return shown;
    };
    const struct {
        const char* field;
        QWidget* control;
        QStringList captions;
        QStringList hidden;
    } cases[] = {
        {"商品名称", w.txtValue, {QStringLiteral("请选择查询条件")}, {QStringLiteral("起始日期："), QStringLiteral("终止日期：")}},
        {"启用日期", w.dtpStart, {QStringLiteral("起始日期："), QStringLiteral("终止日期：")}, {QStringLiteral("请选择查询条件")}},
    };
    for (const auto& c : cases) {
        const int index = w.cmbField->findText(QString::fromUtf8(c.field));
        ASSERT_GE(index, 0) << c.field;
        w.cmbField->setCurrentIndex(index);
        emit w.cmbField->activated(index);
        EXPECT_TRUE(c.control->isVisibleTo(&w)) << c.field;
        const QStringList shown = shownCaptions();
        for (const QString& caption : c.captions)
            EXPECT_TRUE(shown.contains(caption)) << c.field << ' ' << caption.toStdString();
        for (const QString& caption : c.hidden)
            EXPECT_FALSE(shown.contains(caption)) << c.field << ' ' << caption.toStdString();
    }
}

// A date field finds the goods of the whole days of its range, written with or
// without a time; a member card type is matched by the chosen type's id. Both
// search every group.
TEST_P(GoodsWindow, DateRangesAndCardTypesFindGoodsOfEveryGroup)
{
    Exec(QStringLiteral("Drop View v_Pub_CJB"));
    Exec(QStringLiteral("Alter Table Pub_CJB Add BeginDate VARCHAR(20)"));
    Exec(QStringLiteral("Alter Table Pub_CJB Add MemCardType INTEGER"));
    Exec(QStringLiteral("Create View v_Pub_CJB As Select G.Code As GroupCode, G.Name As GroupName, M.* From Pub_CJB M"
                        " Left Join Pub_CJGroup G On G.ID = M.GroupID"));
    AddGoods(3, QStringLiteral("J3"), QStringLiteral("记忆架"), 30, 60, QStringLiteral("6903"), 2);
    Exec(QStringLiteral("Update Pub_CJB Set BeginDate = '2026-03-01', MemCardType = 1 Where Code = 'J1'"));
    Exec(QStringLiteral("Update Pub_CJB Set BeginDate = '2026-03-31 18:30:00', MemCardType = 2 Where Code = 'J2'"));
    Exec(QStringLiteral("Update Pub_CJB Set BeginDate = '2026-04-01', MemCardType = 2 Where Code = 'J3'"));
    Exec(QStringLiteral("Delete From Mem_CardType"));
    Exec(QStringLiteral("Insert Into Mem_CardType (ID, Name, OrderNo) Values (1, '金卡', 1), (2, '银卡', 2)"));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType,"
                                               " OrderNo, SQLFlag) Values (99001, 4, 'BeginDate', '启用日期', 'BeginDate',"
                                               " 1200, 7, 98, 1), (99002, 4, 'MemCardType', '卡类型', 'MemCardType',"
                                               " 1200, 8, 99, 1)")));
    InitGridDispFromDB();
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    ASSERT_EQ(codes(), (QStringList{"J1", "J3"}));
    const auto choose = [&w](const QString& caption) {
        const int index = w.cmbField->findText(caption);
        ASSERT_GE(index, 0) << caption.toStdString();
        w.cmbField->setCurrentIndex(index);
        emit w.cmbField->activated(index);
    };
    const auto find = [&w] { w.findChild<QToolButton*>(QStringLiteral("Find"))->click(); };

    choose(QStringLiteral("启用日期"));
    const struct {
        QDate from, to;
        QStringList codes;
    } ranges[] = {
        {{2026, 3, 1}, {2026, 3, 31}, {"J1", "J2"}},
        {{2026, 3, 2}, {2026, 4, 1}, {"J2", "J3"}},
        {{2026, 4, 2}, {2026, 5, 1}, {}},
    };
    for (const auto& r : ranges) {
        w.dtpStart->setDate(r.from);
        w.dtpEnd->setDate(r.to);
        find();
        EXPECT_EQ(codes(), r.codes) << r.from.toString(Qt::ISODate).toStdString();
    }

    choose(QStringLiteral("卡类型"));
    ASSERT_TRUE(w.cmbValue->isVisibleTo(&w));
    const struct {
        const char* entry;
        QStringList codes;
    } types[] = {
        {"银卡", {"J2", "J3"}},
        {"金卡", {"J1"}},
        {"所有", {"J1", "J3"}},  // no condition: the group again
    };
    for (const auto& t : types) {
        w.cmbValue->setCurrentIndex(w.cmbValue->findText(QString::fromUtf8(t.entry)));
        find();
        EXPECT_EQ(codes(), t.codes) << t.entry;
    }
}

TEST_P(GoodsWindow, PrintTakesTheTemplateOfTheLoadedTabWithTheComponentsAndItsMenuOpensTheDesigner)
{
    // The shipped templates, and an edition that shows the components' tab.
    struct Restore {
        QString rpt = gDftPathRpt;
        int hideBom = gHideBom;
        ~Restore()
        {
            gDftPathRpt = rpt;
            gHideBom = hideBom;
        }
    } restore;
    gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    gHideBom = 0;
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Name, Amount, OrderNo) Values "
                        "(1, 'J1', 'P2', '螺丝', 2, 2), (2, 'J1', 'P1', '鼻托', 1, 1), (3, 'J2', 'P3', '镜腿', 1, 1)"));
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    w.grdPage->Select(1, 1);
    auto shownPreview = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPreview*>(top); p && p->isVisible())
                return p;
        return static_cast<frmPreview*>(nullptr);
    };
    // Before a tab that prints was loaded, no template is named.
    w.TabProp->setCurrentIndex(0);
    w.ProcPrintPreview(0);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("报表文件[") + gDftPathRpt
                                 + QStringLiteral("/仓库管理/.tab]不存在，请在样式设计中选择相应的报表文件！"));
    EXPECT_EQ(shownPreview(), nullptr);

    // From the components' tab: the goods over its components in their order.
    w.TabProp->setCurrentIndex(2);
    QAction* print = nullptr;
    for (QAction* a : w.tbrProp->actions())
        if (a->objectName() == QLatin1String("PrintPreview"))
            print = a;
    ASSERT_NE(print, nullptr);
    print->trigger();
    frmPreview* preview = shownPreview();
    ASSERT_NE(preview, nullptr);
    QTRY_VERIFY(preview->Loaded());
    const report::Report& rep = preview->Filled();
    EXPECT_TRUE(preview->FileName().endsWith(QStringLiteral("/仓库管理/物料结构清单.tab")));
    QStringList components;
    for (int r = 0; r < rep.detail.RecordCount(); ++r)
        components << rep.detail.Value(r, QStringLiteral("Code")).toString();
    EXPECT_EQ(components, (QStringList{QStringLiteral("P1"), QStringLiteral("P2")}));
    QStringList texts;
    for (int r = 1; r <= rep.sheet.Rows(); ++r)
        for (int c = 1; c <= rep.sheet.Cols(); ++c)
            texts << rep.sheet.Text(r, c);
    EXPECT_TRUE(texts.contains(QStringLiteral("J1")));
    EXPECT_TRUE(texts.contains(QStringLiteral("钛架")));
    EXPECT_TRUE(texts.contains(QStringLiteral("鼻托")));
    preview->close();

    // The print button's menu opens the same template for design.
    auto* design = w.findChild<QAction*>(QStringLiteral("printset"));
    ASSERT_NE(design, nullptr);
    EXPECT_EQ(design->text(), QStringLiteral("报表设置"));
    design->trigger();
    preview = shownPreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->Mode(), 1);
    EXPECT_TRUE(preview->FileName().endsWith(QStringLiteral("/仓库管理/物料结构清单.tab")));
    preview->close();
}

TEST_P(GoodsWindow, StockTabWritesNothingAndLimitsGoToEverySelectedGoods)
{
    grid::Grid& stock = framesStockTab();
    frmGoods& w = *win;
    ASSERT_GT(stock.Rows(), stock.FixedRows());
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB")).toInt(), 0);

    w.grdPage->Select(1, 1, 2);
    stock.Select(1, stock.ColIndex(QStringLiteral("UpAmount")));
    stock.EditCell();
    ASSERT_TRUE(stock.IsEditing());
    stock.SetEditText(QStringLiteral("abc"));
    stock.FinishEditing();
    EXPECT_EQ(goodstest::Cell(stock, 1, QStringLiteral("UpAmount")), QStringLiteral("0"));
    stock.EditCell();
    stock.SetEditText(QStringLiteral("25"));
    stock.FinishEditing();
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where UpAmount = 25")).toInt(), 2);
    // The warehouse column cannot be edited.
    stock.Select(1, stock.ColIndex(QStringLiteral("CKName")));
    stock.EditCell();
    EXPECT_FALSE(stock.IsEditing());
}

// A stock limit the database refuses (its table gone) is told in the
// program's words; the database's own text goes to the error log only.
TEST_P(GoodsWindow, ARefusedStockLimitIsToldInTheProgramsWords)
{
    grid::Grid& stock = framesStockTab();
    win->grdPage->Select(1, 1, 2);
    Exec(QStringLiteral("Alter Table JXC_CKCJB Rename To JXC_CKCJB_Away"));
    msgbox::TakeShown();
    stock.Select(1, stock.ColIndex(QStringLiteral("UpAmount")));
    stock.EditCell();
    ASSERT_TRUE(stock.IsEditing());
    stock.SetEditText(QStringLiteral("25"));
    stock.FinishEditing();
    const auto shown = msgbox::TakeShown();
    ASSERT_FALSE(shown.isEmpty());
    const QString told = shown.first().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("修改库存上下限失败：")) && told.size() > 10) << told.toStdString();
    EXPECT_FALSE(told.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << told.toStdString();
    const QString log = goodstest::LogLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(GetParam() == db::Kind::Server ? QStringLiteral("does not exist") : QStringLiteral("no such table")))
        << log.toStdString();
}

// An upper stock limit below the lower one (each other than 0, which is no
// limit) is refused with a word, for every selected goods; nothing changes.
TEST_P(GoodsWindow, AnUpperStockLimitBelowTheLowerIsRefused)
{
    grid::Grid& stock = framesStockTab();
    frmGoods& w = *win;
    ASSERT_GT(stock.Rows(), stock.FixedRows());
    w.grdPage->Select(1, 1, 2);
    const auto type = [&](const char* key, const char* text) {
        stock.Select(1, stock.ColIndex(QString::fromLatin1(key)));
        stock.EditCell();
        stock.SetEditText(QString::fromLatin1(text));
        stock.FinishEditing();
        QStringList shown;
        for (const auto& m : msgbox::TakeShown())
            shown << m.text;
        return shown;
    };
    const auto count = [&](double up, double down) {
        return acc()
            .Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where UpAmount = ? And DownAmount = ?"), {up, down})
            .toInt();
    };
    msgbox::TakeShown();
    EXPECT_TRUE(type("DownAmount", "20").isEmpty());
    EXPECT_EQ(count(0, 20), 2);  // no upper limit yet
    const QStringList refused = type("UpAmount", "10");
    ASSERT_EQ(refused.size(), 1);
    EXPECT_TRUE(refused.first().contains(QStringLiteral("上限"))) << refused.first().toStdString();
    EXPECT_EQ(count(0, 20), 2);
    EXPECT_TRUE(type("UpAmount", "30").isEmpty());
    EXPECT_EQ(count(30, 20), 2);
    EXPECT_EQ(type("DownAmount", "40").size(), 1);
    EXPECT_EQ(count(30, 20), 2);
    EXPECT_TRUE(type("UpAmount", "0").isEmpty());  // no upper limit
    EXPECT_EQ(count(0, 20), 2);
}

TEST_P(GoodsWindow, PickerHandsGoodsBackToItsOpener)
{
    StandIn bill;
    frmGoods& w = open(1, &bill);
    emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
    ASSERT_EQ(codes().size(), 2);
    w.grdPage->SetRow(2);
    emit w.grdPage->DblClick();
    ASSERT_EQ(bill.inserted.size(), 1);
    EXPECT_EQ(bill.inserted[0]->Code, QStringLiteral("J2"));
    EXPECT_DOUBLE_EQ(bill.inserted[0]->OriginPrice(), 80.0);  // the sale price as list price

    w.grdPage->Select(1, 1, 2);
    w.WinCmdMsg(1);
    EXPECT_EQ(bill.inserted.size(), 3);

    // An edit-box picker hands one goods to SetMtl.
    w.SetEditTextBox();
    w.grdPage->SetRow(1);
    emit w.grdPage->DblClick();
    ASSERT_EQ(bill.set.size(), 1);
    EXPECT_EQ(bill.set[0]->Code, QStringLiteral("J1"));
}

TEST_P(GoodsWindow, DeletingSaysWhatUsesTheGoods)
{
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, IOType) Values (1, 'B1', 'J1', 1, 1)"));
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
    w.grdPage->Select(1, 1, 2);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    w.WinCmdMsg(1062);
    EXPECT_EQ(codes(), QStringList{"J1"});
    const auto shown = msgbox::TakeShown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().text.contains(QStringLiteral("【J1】已用于单据")));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt(), 1);
}

// 重新编码 gives the listed goods regular codes in one go; their stock and
// price rows follow; goods that bill lines name keep theirs.
TEST_P(GoodsWindow, ReCodingGivesTheListedGoodsNewCodesAndTheirRowsFollow)
{
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, UpAmount) Values ('W1', 'J1', 9)"));
    Exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, OrderNo, Unit, SalePrice) Values (7, 'J2', 1, '副', 90)"));
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
    ASSERT_EQ(codes(), (QStringList{"J1", "J2"}));
    const auto reCode = [&w](const QString& prefix) {
        QTimer::singleShot(0, [prefix] {
            auto* d = qobject_cast<records::dlgReCode*>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no re-code window";
                return;
            }
            d->optReCodeType[0]->setChecked(true);
            d->optType[0]->setChecked(true);
            d->optRange[0]->click();
            d->txtPreCode->setText(prefix);
            d->txtCodeLen->setText(QStringLiteral("3"));
            d->chkStartNo->setChecked(false);
            d->chkReCodeNull->setChecked(false);
            d->chkRecodeAutoExport->setChecked(false);
            d->Confirm();
        });
        for (QAction* a : w.tbrTop->actions())
            if (a->objectName() == QLatin1String("ReCode"))
                a->trigger();
    };
    reCode(QStringLiteral("G"));
    EXPECT_EQ(codes(), (QStringList{"G001", "G002"}));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Code From Pub_CJB Where ID = 1")).toString(), QStringLiteral("G001"));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select CLCode From JXC_CKCJB Where CKName = 'W1'")).toString(), QStringLiteral("G001"));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Code From Pub_CJPrice Where ID = 7")).toString(), QStringLiteral("G002"));
    EXPECT_EQ(goods::RowMtl(*w.grdPage, 1)->Code, QStringLiteral("G001"));

    // A bill line names G002: nothing is re-coded, and the person is told why.
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, IOType) Values (1, 'B1', 'G002', 1, 1)"));
    msgbox::TakeShown();
    reCode(QStringLiteral("K"));
    EXPECT_EQ(codes(), (QStringList{"G001", "G002"}));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code Like 'K%'")).toInt(), 0);
    const auto shown = msgbox::TakeShown();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last().text, QStringLiteral("[G002板材架]已被单据[B1]使用，不能修改编码！"));
}

// "set" opens the category window beside the catalogue.
TEST_P(GoodsWindow, TheSetButtonOpensTheCategoryWindow)
{
    frmGoods& w = open(0, nullptr);
    for (QAction* a : w.tbrTop->actions())
        if (a->objectName() == QLatin1String("Set"))
            a->trigger();
    QApplication::processEvents();
    QWidget* categories = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("dlgTypeSet") && top->isVisible())
            categories = top;
    ASSERT_NE(categories, nullptr);
    EXPECT_FALSE(categories->isModal());
    EXPECT_FALSE(testenv::CloseShownPlaceholder());
    categories->close();
}

// The panes and the goods grid's column widths come back as they were left.
TEST_P(GoodsWindow, PanesAndColumnWidthsComeBack)
{
    frmGoods& w = open(0, nullptr);
    w.resize(1200, 800);
    QApplication::processEvents();
    w.elcMain->setSizes({300, 900});
    w.elcRight->setSizes({450, 300});
    w.elcRightBottom->setSizes({700, 200});
    const QList<int> main = w.elcMain->sizes(), right = w.elcRight->sizes(), bottom = w.elcRightBottom->sizes();
    const int name = w.grdPage->ColIndex(QStringLiteral("Name"));
    ASSERT_GT(name, 0);
    const int width = w.grdPage->ColWidth(name) + 750;
    w.grdPage->SetColWidth(name, width);
    w.close();
    frmGoods& again = open(0, nullptr);
    QApplication::processEvents();
    EXPECT_NEAR(again.elcMain->sizes().value(0), main.value(0), 2);
    EXPECT_NEAR(again.elcRight->sizes().value(1), right.value(1), 2);
    EXPECT_NEAR(again.elcRightBottom->sizes().value(0), bottom.value(0), 2);
    EXPECT_EQ(again.grdPage->ColWidth(again.grdPage->ColIndex(QStringLiteral("Name"))), width);
}

// The goods groups are the dictionary's group tree: keyed nodes, codes before
// names, groups added and renamed in place, goods dragged onto a group.
TEST_P(GoodsWindow, GroupTreeAddsRenamesAndTakesDraggedGoods)
{
    frmGoods& w = open(0, nullptr);
    dict::GroupTree& tree = *w.treeGroup;
    ASSERT_TRUE(tree.Node(QStringLiteral("2K")));
    EXPECT_EQ(tree.Node(QStringLiteral("2K"))->text(0), QStringLiteral("0101|金属架"));

    // Renaming keeps the code shown before the name and writes the name alone.
    tree.SetSelectedNode(tree.Node(QStringLiteral("2K")));
    dict::Prompts().text = [](const QString&, const QString& preset) {
        EXPECT_EQ(preset, QStringLiteral("金属架"));
        return QStringLiteral("钛架类");
    };
    w.WinCmdMsg(1289);
    EXPECT_EQ(tree.Node(QStringLiteral("2K"))->text(0), QStringLiteral("0101|钛架类"));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Name From Pub_CJGroup Where ID = 2")).toString(), QStringLiteral("钛架类"));

    // A group beside it, with a code that begins with a digit.
    dict::Prompts().codeAndName = [](const QString&, QString& code, QString& name) {
        code = QStringLiteral("0102");
        name = QStringLiteral("板材架");
        return true;
    };
    w.WinCmdMsg(1282);
    const int added = acc().Scalar(QStringLiteral("Select ID From Pub_CJGroup Where Name = ?"), {QStringLiteral("板材架")}).toInt();
    ASSERT_GT(added, 2);
    QTreeWidgetItem* target = tree.Node(QString::number(added) + QLatin1Char('K'));
    ASSERT_TRUE(target);
    dict::ResetPrompts();

    // Both goods of the top group dragged onto the new group.
    tree.SetSelectedNode(node(QStringLiteral("镜架")));
    emit tree.itemClicked(node(QStringLiteral("镜架")), 0);
    ASSERT_EQ(codes().size(), 2);
    w.grdPage->Select(1, 1, 2);
    dict::gDragSource = w.grdPage;
    int effect = 0;
    emit tree.DragOver(tree.visualItemRect(target).center().x(), tree.visualItemRect(target).center().y(), effect);
    EXPECT_EQ(effect, 2);
    emit tree.DragDrop(0, 0);
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where GroupID = ?"), {added}).toInt(), 2);
    EXPECT_EQ(tree.SelectedNode(), target);
    EXPECT_EQ(codes().size(), 2);  // the target group lists them
    EXPECT_EQ(dict::gDragSource.data(), nullptr);
}

// The group tree holds the groups of the user's group right; rights that
// cannot be read show no group and no goods.
TEST_P(GoodsWindow, TheGroupTreeFollowsTheGroupRightAndShowsNothingWhenItCannotBeRead)
{
    const int role = GetDataPermRole(QStringLiteral("Pub_CJGroup")) + gSoftID;
    const auto groups = [this] {
        QStringList names;
        for (QTreeWidgetItemIterator it(win->treeGroup); *it; ++it)
            names << (*it)->text(0).section(QLatin1Char('|'), -1);
        return names;
    };
    const struct {
        const char* rights;  // nullptr: no row; "-": the rights table cannot be read
        QStringList groups;
    } cases[] = {
        {nullptr, {QStringLiteral("镜架"), QStringLiteral("金属架")}},
        {"|1|", {QStringLiteral("镜架")}},
        {"-", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights ? c.rights : "none");
        if (c.rights && QLatin1String(c.rights) == QLatin1String("-")) {
            Exec(QStringLiteral("Drop Table Sys_Permission"));
        } else {
            Exec(QStringLiteral("Delete From Sys_Permission Where UserID = ? And RoleID = ?"), {gUserID, role});
            if (c.rights)
                Exec(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) Values (?, ?, ?)"),
                     {gUserID, role, QString::fromLatin1(c.rights)});
        }
        open(0, nullptr);
        EXPECT_EQ(groups(), c.groups);
    }
    EXPECT_TRUE(codes().isEmpty());
}

// A date cell of the price list opens a date picker; its date is written at
// once, Esc closes it.
// Cost follows one right, operation 6 of the goods command: without it no
// cost shows in the goods window and none is set from a price row. Without
// the goods audit right (5) only the goods list leaves its cost column out.
TEST_P(GoodsWindow, CostFollowsTheCostRightAlone)
{
    Exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, OrderNo, Unit, CostPrice, SalePrice) "
                        "Values (7, 'J1', 1, '副', 30, 90)"));
    struct Case {
        int denied;
        bool listShowsCost, pricesShowCost;
        double costAfterDefault;
    };
    for (const Case& c : {Case{5, false, true, 30}, Case{6, false, false, 50}}) {
        gDicPerm.clear();
        Deny(1245, c.denied);
        Exec(QStringLiteral("Update Pub_CJB Set CostPrice=50 Where Code='J1'"));
        frmGoods& w = open(0, nullptr);
        w.treeGroup->SetSelectedNode(node(QStringLiteral("金属架")));
        emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
        w.TabProp->setCurrentIndex(1);
        grid::Grid& prices = *w.grdProp[1];
        ASSERT_EQ(prices.Rows(), prices.FixedRows() + 1);
        EXPECT_EQ(w.grdPage->ColHidden(w.grdPage->ColIndex(QStringLiteral("CostPrice"))), !c.listShowsCost) << c.denied;
        EXPECT_EQ(prices.ColHidden(prices.ColIndex(QStringLiteral("CostPrice"))), !c.pricesShowCost) << c.denied;
        prices.SetRow(prices.FixedRows());
        msgbox::TakeShown();
        w.WinCmdMsg(1323);
        EXPECT_EQ(msgbox::TakeShown().size(), c.pricesShowCost ? 0u : 1u) << c.denied;
        EXPECT_DOUBLE_EQ(acc().Scalar(QStringLiteral("Select CostPrice From Pub_CJB Where Code='J1'")).toDouble(),
                         c.costAfterDefault)
            << c.denied;
        win.reset();
    }
    gDicPerm.clear();
}

TEST_P(GoodsWindow, PriceDatesAreChosenInADatePickerAndWrittenAtOnce)
{
    Exec(QStringLiteral("Insert Into Pub_CJPrice (ID, Code, OrderNo, Unit, SalePrice) Values (7, 'J1', 1, '副', 100)"));
    frmGoods& w = open(0, nullptr);
    w.treeGroup->SetSelectedNode(node(QStringLiteral("金属架")));
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    w.TabProp->setCurrentIndex(1);
    grid::Grid& prices = *w.grdProp[1];
    ASSERT_EQ(prices.Rows(), prices.FixedRows() + 1);
    const int col = prices.ColIndex(QStringLiteral("BeginDate"));
    ASSERT_GT(col, 0);
    prices.Select(1, col);
    prices.EditCell();
    EXPECT_FALSE(prices.IsEditing());
    QDateEdit* pick = w.dtPick[1];
    ASSERT_TRUE(pick->isVisible());
    EXPECT_EQ(pick->mapTo(&prices, QPoint(0, 0)), prices.CellRectPixels(1, col).topLeft());  // over the cell
    EXPECT_EQ(pick->date(), QDate::currentDate());  // an empty cell starts on today
    ASSERT_NE(pick->calendarWidget(), nullptr);
    EXPECT_TRUE(pick->calendarWidget()->isVisible());  // the calendar drops at once
    // While the tab's picker is shown the goods stay put and its grid keeps its columns.
    bool refused = false;
    emit w.grdPage->BeforeScroll(1, 1, 2, 1, refused);
    EXPECT_TRUE(refused);
    refused = false;
    emit prices.BeforeUserResize(-1, col, refused);
    EXPECT_TRUE(refused);
    refused = false;
    emit w.grdProp[0]->BeforeUserResize(-1, 1, refused);  // another tab's grid is free
    EXPECT_FALSE(refused);
    pick->setDate(QDate(2026, 3, 1));
    EXPECT_EQ(goodstest::Cell(prices, 1, QStringLiteral("BeginDate")), QStringLiteral("2026-03-01"));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select BeginDate From Pub_CJPrice Where ID = 7")).toString(),
              QStringLiteral("2026-03-01"));
    QTest::keyClick(pick, Qt::Key_Escape);
    EXPECT_FALSE(pick->isVisible());
    refused = false;
    emit w.grdPage->BeforeScroll(1, 1, 2, 1, refused);
    EXPECT_FALSE(refused);
    refused = false;
    emit prices.BeforeUserResize(-1, col, refused);
    EXPECT_FALSE(refused);
}

// A stand-in pop-up goods editor: confirms with a fixed text or cancels, and
// counts its openings.
class FakePopEditor : public PopEditorWindow {
public:
    QDialog& Window() override { return mDialog; }
    void Init(const QString& title, const QString&, int type, db::Connection*) override
    {
        opened << title + QString::number(type);
        QTimer::singleShot(0, &mDialog, [this] { mDialog.done(0); });
    }
    int ModalResult() const override { return answer.isNull() ? 2 : 1; }
    QString ResultText() const override { return answer; }
    static inline QStringList opened;
    static inline QString answer;

private:
    QDialog mDialog;
};

// The component grid's code cell: a press on its text shows the pressed
// button and opens nothing; a press on the button opens the goods editor,
// whose goods fill the row unless refused; a component from the catalogue has
// no button.
TEST_P(GoodsWindow, TheComponentCodeButtonOpensThePopUpGoodsEditor)
{
    struct Restore {
        int hideBom = gHideBom;
        ~Restore()
        {
            gHideBom = hideBom;
            SetPopEditorFactory({});
        }
    } restore;
    gHideBom = 0;
    SetPopEditorFactory([](QWidget*) { return std::make_unique<FakePopEditor>(); });
    FakePopEditor::opened.clear();
    Exec(QStringLiteral("Insert Into SC_BOM (ID, ParentCode, Code, Name, Amount, OrderNo) Values "
                        "(1, 'J1', 'P1', '鼻托', 3, 1), (2, 'J1', 'P2', '螺丝', 2, 2)"));
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    w.grdPage->Select(1, 1);
    w.TabProp->setCurrentIndex(2);
    grid::Grid& g = *w.grdProp[2];
    ASSERT_EQ(g.Rows(), g.FixedRows() + 2);
    const int code = g.ColIndex(QStringLiteral("Code"));
    ASSERT_GT(code, 0);
    const int first = g.FixedRows();
    const auto press = [&g, code](int row, bool onButton) {
        const QRect r = g.CellRectPixels(row, code);
        const QPoint at(onButton ? r.right() - 3 : r.left() + 3, r.center().y());
        QTest::mousePress(g.viewport(), Qt::LeftButton, {}, g.viewport()->mapFrom(&g, at));
        QTest::mouseRelease(g.viewport(), Qt::LeftButton, {}, g.viewport()->mapFrom(&g, at));
        g.FinishEditing(true);  // the press on the current cell may start typing: Esc
    };
    const auto cell = [&g](int row) { return goodstest::Cell(g, row, QStringLiteral("Code")); };

    w.mbBomChanged = false;
    press(first, false);
    EXPECT_TRUE(FakePopEditor::opened.isEmpty());
    EXPECT_FALSE(g.CellPicture(first, code).isNull());  // pressed, nothing more
    EXPECT_FALSE(w.mbBomChanged);

    // Cancelled: the row stays, the list counts as changed.
    FakePopEditor::answer = QString();
    press(first, true);
    EXPECT_EQ(FakePopEditor::opened, QStringList{QStringLiteral("请选择商品2")});
    EXPECT_EQ(cell(first), QStringLiteral("P1"));
    EXPECT_TRUE(w.mbBomChanged);
    EXPECT_TRUE(g.CellPicture(first, code).isNull());

    // A goods code: the goods with quantity 1.
    w.mbBomChanged = false;
    FakePopEditor::answer = QStringLiteral("J2");
    press(first + 1, true);
    EXPECT_EQ(cell(first + 1), QStringLiteral("J2"));
    EXPECT_EQ(goodstest::Cell(g, first + 1, QStringLiteral("Amount")).toDouble(), 1);
    EXPECT_TRUE(w.mbBomChanged);

    // The goods itself, or a code already listed, is refused: row and mark stay.
    for (const QString& refusedCode : {QStringLiteral("J1"), QStringLiteral("J2")}) {
        w.mbBomChanged = false;
        FakePopEditor::answer = refusedCode;
        press(first, true);
        EXPECT_EQ(cell(first), QStringLiteral("P1")) << refusedCode.toStdString();
        EXPECT_FALSE(w.mbBomChanged) << refusedCode.toStdString();
        EXPECT_EQ(msgbox::TakeShown().size(), 1u) << refusedCode.toStdString();
    }

    // A component taken from the catalogue keeps its goods.
    FakePopEditor::opened.clear();
    goods::RowMtl(g, first)->IsSaved = true;
    press(first, true);
    EXPECT_TRUE(FakePopEditor::opened.isEmpty());
    EXPECT_TRUE(g.CellPicture(first, code).isNull());
}

TEST_P(GoodsWindow, AdvancedSearchListsGoodsOfEveryGroupByItsCondition)
{
    shell::RegisterWindowClass(QStringLiteral("dlgAdvSql"), [](QWidget* owner) { return new AdvSqlStandIn(owner); });
    frmGoods& w = open(0, nullptr);
    w.treeGroup->SetSelectedNode(node(QStringLiteral("金属架")));
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    ASSERT_EQ(codes(), QStringList{"J1"});
    // Cancelled: the grid stays.
    AdvSqlStandIn::answer = 2;
    w.findChild<QToolButton*>(QStringLiteral("AdvSql"))->click();
    EXPECT_EQ(AdvSqlStandIn::asked, (QStringList{"4", "Pub_CJB", "Pub_CJGroup"}));
    EXPECT_EQ(codes(), QStringList{"J1"});
    // Confirmed: goods of every group that meet the condition (J1 sells at 100, J2 at 80), not
    // only those of the group shown.
    AdvSqlStandIn::answer = 1;
    w.findChild<QToolButton*>(QStringLiteral("AdvSql"))->click();
    EXPECT_EQ(codes(), (QStringList{"J1", "J2"}));
    Exec(QStringLiteral("Update Pub_CJB Set SalePrice = 60 Where Code = 'J2'"));
    w.findChild<QToolButton*>(QStringLiteral("AdvSql"))->click();
    EXPECT_EQ(codes(), QStringList{"J1"});
}

// The component toolbar moves the current row to the top and the bottom and
// marks the list changed; its import waits for the data exchange.
TEST_P(GoodsWindow, ComponentRowsMoveToTheTopAndBottom)
{
    frmGoods& w = open(0, nullptr);
    w.mlngCurTab = 2;
    grid::Grid& g = *w.grdProp[2];
    if (g.Cols() < 2)
        g.SetCols(2);
    g.SetRows(g.FixedRows() + 3);
    const int first = g.FixedRows();
    for (int i = 0; i < 3; ++i)
        g.SetTextMatrix(first + i, 1, QString(QChar(u'A' + i)));
    const auto order = [&g, first] {
        QString o;
        for (int i = 0; i < 3; ++i)
            o += g.TextMatrix(first + i, 1);
        return o;
    };
    const auto click = [this](const char* key) { clickProp(key); };
    g.SetRow(first + 2);
    click("First");
    EXPECT_EQ(order(), QStringLiteral("CAB"));
    EXPECT_TRUE(w.mbBomChanged);
    w.mbBomChanged = false;
    g.SetRow(first);
    click("Last");
    EXPECT_EQ(order(), QStringLiteral("ABC"));
    EXPECT_EQ(g.Row(), first + 2);
    EXPECT_TRUE(w.mbBomChanged);
    w.mbBomChanged = false;
    click("Import");
    EXPECT_FALSE(w.mbBomChanged);
    EXPECT_TRUE(testenv::CloseShownPlaceholder());
}

// A right click on the widget and the menu it shows, read while it shows:
// its entries come back (the checked ones in `checked`) and the entry of that
// caption, if any, is chosen.
QStringList popupEntries(QWidget* viewport, const QString& choose = {}, QStringList* checked = nullptr)
{
    QStringList entries;
    auto* poll = new QTimer;
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, poll, [&, poll] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            if (++tries > 200) {
                ADD_FAILURE() << "no menu";
                poll->stop();
            }
            return;
        }
        poll->stop();
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            entries << a->text();
            if (checked && a->isChecked())
                *checked << a->text();
            if (a->text() == choose)
                chosen = a;
        }
        if (chosen)
            menu->setActiveAction(chosen);
        QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
    poll->start(10);
    QTest::mouseClick(viewport, Qt::RightButton, {}, QPoint(5, 5));
    // The menu answered (or given up on), and what its entry set going run.
    EXPECT_TRUE(QTest::qWaitFor([poll] { return !poll->isActive(); }, 5000));
    testenv::RunReadyEvents();
    delete poll;
    return entries;
}

// Components imported on the bill-of-materials tab are stored by the next
// 保存, though the import dialog adds them after the button was pressed.
TEST_P(GoodsWindow, ImportedComponentsAreSavedWithTheList)
{
    gHideBom = 0;
    // The import dialog as the button opens it; the person imports one row a little later.
    shell::RegisterRoutine(QStringLiteral("ProcImportGrid"), [](const QVariantList& args) {
        QPointer<grid::Grid> g = qobject_cast<grid::Grid*>(args.value(1).value<QObject*>());
        QTimer::singleShot(0, [g] {
            if (!g)
                return;
            auto m = goods::GetMtlFromDBByCode(QStringLiteral("J2"), 0);
            m->SetAmount(2);
            const int row = g->Rows();
            g->SetRows(row + 1);
            goods::UpdateMtlToGrid(*g, m, row, true);
        });
    });
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    w.TabProp->setCurrentIndex(2);
    clickProp("Import");
    QApplication::processEvents();
    ASSERT_EQ(w.grdProp[2]->Rows(), w.grdProp[2]->FixedRows() + 1);
    clickProp("Save");
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Code From SC_BOM Where ParentCode='J1'")).toString(),
              QStringLiteral("J2"));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Amount From SC_BOM Where ParentCode='J1'")).toDouble(), 2);
}

// The toolbar's 导出 (key "Export") hands the goods grid to the spreadsheet
// export.
TEST_P(GoodsWindow, TheExportButtonExportsTheGoodsGrid)
{
    QObject* exported = nullptr;
    shell::RegisterRoutine(QStringLiteral("ProcExportExcel"),
                           [&exported](const QVariantList& args) { exported = args.value(1).value<QObject*>(); });
    frmGoods& w = open(0, nullptr);
    for (QAction* a : w.tbrTop->actions())
        if (a->objectName().compare(QStringLiteral("export"), Qt::CaseInsensitive) == 0) {
            EXPECT_EQ(a->text(), QStringLiteral("导出"));
            a->trigger();
        }
    EXPECT_EQ(exported, w.grdPage);
}

// 批量修改 changes goods, 导入 adds them, 导出 exports the catalogue: each
// needs the window's right for that (modify, add, print or export), on every
// way to it, as 修改货品, 增加 and the goods print do.
TEST_P(GoodsWindow, BatchEditImportAndExportNeedTheirRights)
{
    int imported = 0, exported = 0;
    shell::RegisterRoutine(QStringLiteral("ProcImport"), [&imported](const QVariantList&) { ++imported; });
    shell::RegisterRoutine(QStringLiteral("ProcExportExcel"), [&exported](const QVariantList&) { ++exported; });
    const auto toolbar = [this](const char* key) {
        for (QAction* a : win->tbrTop->actions())
            if (a->objectName().compare(QLatin1String(key), Qt::CaseInsensitive) == 0)
                a->trigger();
    };
    const struct {
        const char* what;
        int position;
    } cases[] = {{"batch", 3}, {"import", 2}, {"export", 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        gDicPerm.clear();
        Deny(1245, c.position);
        frmGoods& w = open(0, nullptr);
        emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
        w.grdPage->Select(w.grdPage->FixedRows(), 1);
        msgbox::TakeShown();
        // A batch box that opens regardless is noted and closed.
        bool boxOpened = false;
        QTimer::singleShot(0, [&boxOpened] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                boxOpened = true;
                box->close();
            }
        });
        if (QLatin1String(c.what) == QLatin1String("batch"))
            w.WinCmdMsg(-2);
        else
            toolbar(c.what);
        testenv::RunReadyEvents();
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, NoRightMessage(gUserName));
        EXPECT_FALSE(boxOpened);
        EXPECT_EQ(imported + exported, 0);
        win.reset();
    }
    // With the rights, they run.
    gDicPerm.clear();
    open(0, nullptr);
    toolbar("import");
    toolbar("export");
    EXPECT_EQ(imported, 1);
    EXPECT_EQ(exported, 1);
}

// 重算并刷新库存 on the stock tab recounts the shown goods from the bills in
// every warehouse the tab lists, adding the stock row where the bills hold
// stock; the other goods stay as they are.
TEST_P(GoodsWindow, RecountCommandHealsTheStockOfTheShownGoods)
{
    Exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, FlagE) Values (1, 'R1', 31, 0)"));
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, CKName, Amount, IOType, EditFlag) Values "
                        "(1, 'R1', 'J1', '门店仓', 6, 1, 0), (2, 'R1', 'J2', '门店仓', 2, 1, 0), "
                        "(3, 'R1', 'J1', '加工仓', 3, 1, 0)"));
    Exec(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount) Values ('门店仓', 'J1', 40), ('门店仓', 'J2', 9)"));
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    ASSERT_EQ(codes(), QStringList{"J1"});
    w.TabProp->setCurrentIndex(0);
    const QStringList entries = popupEntries(w.grdProp[0]->viewport(), QStringLiteral("重算并刷新库存"));
    EXPECT_EQ(entries, (QStringList{"重算并刷新库存", "显示隐藏列"}));
    const auto stock = [this](const char* ck, const char* code) {
        return acc().Scalar(QStringLiteral("Select Amount From JXC_CKCJB Where CKName=? And CLCode=?"),
                            {QString::fromUtf8(ck), QString::fromLatin1(code)});
    };
    EXPECT_EQ(stock("门店仓", "J1").toDouble(), 6);
    EXPECT_EQ(stock("加工仓", "J1").toDouble(), 3);
    EXPECT_EQ(stock("门店仓", "J2").toDouble(), 9) << "only the shown goods is recounted";
    const int row = frmGoods::FindGridRow(*w.grdProp[0], QStringLiteral("CKName"), QStringLiteral("门店仓"))
                        ? w.grdProp[0]->Row() : -1;
    ASSERT_GE(row, 0);
    EXPECT_EQ(goodstest::Cell(*w.grdProp[0], row, QStringLiteral("Amount")).toDouble(), 6);
}

// The bill-of-materials grid's menu offers the price commands, which work on
// the current goods' price list as the price grid's menu does.
TEST_P(GoodsWindow, TheBomMenuAddsAndDeletesPrices)
{
    gHideBom = 0;
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    ASSERT_EQ(codes(), QStringList{"J1"});
    w.TabProp->setCurrentIndex(2);
    const QString prices = QStringLiteral("Select Count(*) From Pub_CJPrice Where Code='J1'");
    const int before = acc().Scalar(prices).toInt();
    EXPECT_EQ(popupEntries(w.grdProp[2]->viewport(), QStringLiteral("增加价格")),
              (QStringList{"增加价格", "删除", "显示隐藏列"}));
    EXPECT_EQ(acc().Scalar(prices).toInt(), before + 1);
}

// 显示所有 is a remembered switch: its check mark comes back with the window.
TEST_P(GoodsWindow, TheExpandAllSwitchIsRemembered)
{
    frmGoods& w = open(0, nullptr);
    QStringList checked;
    const auto treeMenu = [this, &checked](const QString& choose) {
        checked.clear();
        popupEntries(win->treeGroup->viewport(), choose, &checked);
    };
    treeMenu(QStringLiteral("显示所有"));
    EXPECT_FALSE(checked.contains(QStringLiteral("显示所有")));
    w.close();
    open(0, nullptr);
    treeMenu({});
    EXPECT_TRUE(checked.contains(QStringLiteral("显示所有")));
    EXPECT_TRUE(checked.contains(QStringLiteral("显示编码")));
}

// The pinyin command writes the short names of the listed goods into the
// table and their rows, behind the main window's progress display, and says
// when it is done.
TEST_P(GoodsWindow, PinyinCodesOfTheListedGoodsAreWrittenWithProgressAndANote)
{
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
    ASSERT_EQ(codes(), (QStringList{"J1", "J2"}));
    msgbox::TakeShown();
    QStringList progress;
    {
        testenv::ProgressLog log;
        w.WinCmdMsg(3351);
        progress = log.shown;
    }
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select SName From Pub_CJB Where ID = 1")).toString(),
              GetPinyinInitials(QStringLiteral("钛架")));
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select SName From Pub_CJB Where ID = 2")).toString(), QStringLiteral("BCJ"));
    ASSERT_TRUE(frmGoods::FindGridRow(*w.grdPage, QStringLiteral("Code"), QStringLiteral("J2")));
    EXPECT_EQ(goods::RowMtl(*w.grdPage, w.grdPage->Row())->sName, QStringLiteral("BCJ"));
    EXPECT_EQ(progress, (QStringList{QStringLiteral("开始转换，请耐心等待！"), QStringLiteral("off")}));
    QStringList shown;
    for (const auto& m : msgbox::TakeShown())
        shown << m.text;
    EXPECT_EQ(shown, QStringList{QStringLiteral("拼音码生成成功！")});
}

// Many goods are listed as the grid is scrolled to: the first listing reads a
// page, a goods looked for by its code is read up to; the pinyin codes of
// the listed goods reach every goods of the list, read or not yet.
TEST_P(GoodsWindow, ManyGoodsAreReadAsTheyAreScrolledTo)
{
    Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 900) "
                        "Insert Into Pub_CJB (ID, Code, Name, GroupID, CostPrice, SalePrice) "
                        "SELECT 100 + i, 'M' || (1000 + i), '镜片' || i, 2, 10, 20 FROM n"));
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
    grid::Grid& g = *w.grdPage;
    EXPECT_LT(g.Rows() - g.FixedRows(), 902);
    EXPECT_TRUE(g.HasMoreRows());
    // Each row read carries its goods.
    EXPECT_TRUE(goods::RowMtl(g, g.Rows() - 1));
    ASSERT_TRUE(frmGoods::FindGridRow(g, QStringLiteral("Code"), QStringLiteral("M1900")));
    EXPECT_EQ(goods::RowMtl(g, g.Row())->Code, QStringLiteral("M1900"));
    EXPECT_FALSE(frmGoods::FindGridRow(g, QStringLiteral("Code"), QStringLiteral("NONE")));
    EXPECT_EQ(g.Rows() - g.FixedRows(), 902);

    w.treeGroup->setCurrentItem(node(QStringLiteral("金属架")));
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    ASSERT_TRUE(g.HasMoreRows());
    msgbox::TakeShown();
    w.WinCmdMsg(3351);
    msgbox::TakeShown();
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select SName From Pub_CJB Where ID = 1000")).toString(),
              GetPinyinInitials(QStringLiteral("镜片900")));
}

// After a goods edit, names that cannot reach the bill lines are reported.
TEST_P(GoodsWindow, AFailedSyncOfTheBillLinesIsReported)
{
    Exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, CLCode, Amount, IOType) Values (1, 'B1', 'J1', 1, 1)"));
    Exec(QStringLiteral("Insert Into JXC_OrderCJB (ID, BillCode, CLCode, Amount, IOType) Values (1, 'D1', 'J1', 1, 1)"));
    if (GetParam() == db::Kind::Server) {
        Exec(QStringLiteral("Create Function refuse_lines() Returns trigger As $$ Begin Raise Exception 'locked'; End; $$ "
                            "Language plpgsql"));
        Exec(QStringLiteral("Create Trigger refuse Before Update On JXC_OrderCJB For Each Row Execute Function "
                            "refuse_lines()"));
    } else {
        Exec(QStringLiteral("Create Trigger refuse Before Update On JXC_OrderCJB Begin Select Raise(Abort, 'locked'); End"));
    }
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
    ASSERT_TRUE(frmGoods::FindGridRow(*w.grdPage, QStringLiteral("Code"), QStringLiteral("J1")));
    msgbox::TakeShown();
    EXPECT_FALSE(w.SyncEditedGoods());
    QStringList shown;
    for (const auto& m : msgbox::TakeShown())
        shown << m.text;
    EXPECT_TRUE(shown.join(QLatin1Char('|')).contains(QStringLiteral("同步失败!"))) << shown.join(QLatin1Char('|')).toStdString();
}

static void pressPictureButton(frmGoods& w, const char* key)
{
    for (QAction* a : w.tbrPropEx->actions())
        if (a->objectName() == QLatin1String(key)) {
            a->trigger();
            return;
        }
    ADD_FAILURE() << key;
}

// The program folder with the template of goods-library files, run from
// the program folder, and the path of a library file beside it.
struct LibraryFolder {
    int runInfo = gRunInfo;
    bool ready = false;
    QString library;
    explicit LibraryFolder(const QString& programPath) : library(programPath + QStringLiteral("/商品库.mtl"))
    {
        gRunInfo = 0;
        QDir(programPath).mkpath(QStringLiteral("Data"));
        ready = data::WriteTemplateFile(goods::GoodsLibraryTemplate(), data::TemplateKind::GoodsLibrary);
    }
    ~LibraryFolder() { gRunInfo = runInfo; }
};

// The goods' pictures are copies in the picture folder, named when added,
// several at once; they outlive their originals, and a workstation without
// the copy opens them from the account set on the server.
TEST_P(GoodsWindow, EntriesOfTheOpenButtonsMenuRunOnce)
{
    const LibraryFolder folder(programDir.path());
    ASSERT_TRUE(folder.ready);
    testenv::GrantAdministrator();
    const QString library = folder.library;
    int asked = 0;
    SetFileDialogHook([&](const FileDialogRequest&) {
        ++asked;
        return QStringList{library};
    });
    frmGoods& w = open(0, nullptr);
    QToolButton* openButton = nullptr;
    for (QAction* a : w.tbrGroup->actions())
        if (a->objectName() == QLatin1String("Open"))
            openButton = qobject_cast<QToolButton*>(w.tbrGroup->widgetForAction(a));
    ASSERT_NE(openButton, nullptr);
    const auto texts = [] {
        QStringList out;
        for (const auto& m : msgbox::TakeShown())
            out << m.text;
        return out;
    };
    texts();

    // 另存为商品库: one save dialog, one file written.
    testui::PickFromDropDown(*openButton, QStringLiteral("Save"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(texts(), QStringList{QStringLiteral("保存成功!")});
    ASSERT_TRUE(QFileInfo::exists(library));

    // 导入商品库: one file dialog, one question, one import.
    asked = 0;
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    testui::PickFromDropDown(*openButton, QStringLiteral("ImpMtl"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(texts(), (QStringList{QStringLiteral("导入商品库将替换当前的全部商品分组、商品资料和物料清单，确定要导入吗？"),
                                    QStringLiteral("导入成功，请退出该界面后，再重新开启！")}));

    // A file that is no goods library is refused before replacing everything is asked.
    const int goodsBefore = acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt();
    QFile notLibrary(library);
    ASSERT_TRUE(notLibrary.open(QIODevice::WriteOnly | QIODevice::Truncate));
    notLibrary.write("编号,名称\r\nG1,钛架\r\n");
    notLibrary.close();
    asked = 0;
    testui::PickFromDropDown(*openButton, QStringLiteral("ImpMtl"));
    EXPECT_EQ(asked, 1);
    const QStringList told = texts();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told.first().startsWith(QStringLiteral("导入失败，没有改变任何数据："))) << told.first().toStdString();
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From Pub_CJB")).toInt(), goodsBefore);
    SetFileDialogHook(nullptr);
}

// The stock tab shows the stock of the data the window browses. A
// goods-library file holds goods, groups, prices and components, no
// warehouses and no stock: browsing it, the stock tab stays empty rather
// than showing the account set's stock, and nothing is written for it; a
// file that does hold warehouses shows its own stock.
TEST_P(GoodsWindow, ALibraryFilesGoodsShowTheFilesStock)
{
    const LibraryFolder folder(programDir.path());
    ASSERT_TRUE(folder.ready);
    testenv::GrantAdministrator();
    const QString library = folder.library;
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{library}; });
    grid::Grid& stock = framesStockTab();
    frmGoods& w = *win;
    w.grdPage->Select(1, 1);
    ASSERT_GT(stock.Rows(), stock.FixedRows());  // the account set's warehouses
    const QVariant stored = acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB"));

    QAction* openAction = nullptr;
    for (QAction* a : w.tbrGroup->actions())
        if (a->objectName() == QLatin1String("Open"))
            openAction = a;
    ASSERT_NE(openAction, nullptr);
    auto* openButton = qobject_cast<QToolButton*>(w.tbrGroup->widgetForAction(openAction));
    ASSERT_NE(openButton, nullptr);
    testui::PickFromDropDown(*openButton, QStringLiteral("Save"));
    ASSERT_TRUE(QFileInfo::exists(library));
    openButton->click();  // 打开
    SetFileDialogHook(nullptr);
    ASSERT_TRUE(w.windowTitle().endsWith(library)) << w.windowTitle().toStdString();
    emit w.treeGroup->itemClicked(node(QStringLiteral("镜架")), 0);
    ASSERT_GT(w.grdPage->Rows(), w.grdPage->FixedRows());
    w.grdPage->Select(w.grdPage->FixedRows(), 1);
    w.TabProp->setCurrentIndex(1);
    w.TabProp->setCurrentIndex(0);
    EXPECT_EQ(stock.Rows(), stock.FixedRows());
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB")), stored);

    {
        db::Connection file;
        ASSERT_TRUE(goods::OpenGoodsFile(file, library));
        ASSERT_TRUE(file.Execute(QStringLiteral("Create Table JXC_CK (ID INTEGER, Name VARCHAR(50), OrderNo INTEGER)")));
        ASSERT_TRUE(file.Execute(QStringLiteral("Create Table JXC_CKCJB (CKName VARCHAR(50), CLCode VARCHAR(40), "
                                                "Amount FLOAT, UpAmount FLOAT, DownAmount FLOAT)")));
        ASSERT_TRUE(file.Execute(QStringLiteral("Insert Into JXC_CK (ID, Name, OrderNo) Values (1, '样品库', 1)")));
        ASSERT_TRUE(file.Execute(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, UpAmount, DownAmount) "
                                                "Values ('样品库', ?, 3, 9, 1)"),
                                 {goodstest::Cell(*w.grdPage, w.grdPage->FixedRows(), QStringLiteral("Code"))}));
    }
    w.TabProp->setCurrentIndex(1);
    w.TabProp->setCurrentIndex(0);
    ASSERT_EQ(stock.Rows(), stock.FixedRows() + 1);
    EXPECT_EQ(goodstest::Cell(stock, stock.FixedRows(), QStringLiteral("CKName")), QStringLiteral("样品库"));
    EXPECT_EQ(goodstest::Cell(stock, stock.FixedRows(), QStringLiteral("Amount")), QStringLiteral("3"));
    // Its limits are the file's too.
    w.grdPage->Select(w.grdPage->FixedRows(), 1);
    stock.Select(stock.FixedRows(), stock.ColIndex(QStringLiteral("UpAmount")));
    stock.EditCell();
    ASSERT_TRUE(stock.IsEditing());
    stock.SetEditText(QStringLiteral("25"));
    stock.FinishEditing();
    {
        db::Connection file;
        ASSERT_TRUE(goods::OpenGoodsFile(file, library));
        EXPECT_EQ(file.Scalar(QStringLiteral("Select UpAmount From JXC_CKCJB Where CKName = '样品库'")).toDouble(), 25);
    }
    EXPECT_EQ(acc().Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB")), stored);
    msgbox::TakeShown();
}

TEST_P(GoodsWindow, PicturesAreCopiedNamedAndOutliveTheirOriginals)
{
    gDftPathPhoto = programDir.path() + QStringLiteral("/Image");
    QDir().mkpath(gDftPathPhoto);
    const QString camera = programDir.path() + QStringLiteral("/camera");
    QDir().mkpath(camera);
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const char* name : {"/front.png", "/side.png"})
        ASSERT_TRUE(red.save(camera + QLatin1String(name)));
    // A picture of that name is already in the picture folder.
    ASSERT_TRUE(red.save(gDftPathPhoto + QStringLiteral("/front.png")));
    QStringList opened;
    const UrlOpener previous = SetUrlOpener([&opened](const QUrl& url) {
        opened << url.toLocalFile();
        return true;
    });
    SetFileDialogHook([&](const FileDialogRequest& r) {
        EXPECT_EQ(r.kind, FileDialogRequest::Kind::OpenMany);
        return QStringList{camera + QStringLiteral("/front.png"), camera + QStringLiteral("/side.png")};
    });
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    w.grdPage->Select(1, 1);
    testenv::InputAnswers names({QStringLiteral("正面"), QString()});
    pressPictureButton(w, "Add");
    EXPECT_TRUE(names.AllAnswered());
    EXPECT_EQ(names.Prompts(), (QStringList{QStringLiteral("请输入图片名称"), QStringLiteral("请输入图片名称")}));
    SetFileDialogHook(nullptr);
    auto rs = acc().OpenRecordset(QStringLiteral("Select * From Pub_CJImg Where ObjID = 1 Order By ID"));
    ASSERT_EQ(rs->RecordCount(), 2);
    rs->MoveFirst();
    EXPECT_EQ(rs->Text(QStringLiteral("FileName")), QStringLiteral("正面"));
    EXPECT_EQ(rs->Text(QStringLiteral("FilePath")), gDftPathPhoto + QStringLiteral("/front_1.png"));
    EXPECT_EQ(rs->IsNull(QStringLiteral("ContB")), !acc().isServer());
    rs->MoveNext();
    EXPECT_EQ(rs->Text(QStringLiteral("FileName")), QStringLiteral("side"));
    EXPECT_EQ(rs->Text(QStringLiteral("FilePath")), gDftPathPhoto + QStringLiteral("/side.png"));
    ASSERT_EQ(w.lstProp->count(), 2);

    // The originals are gone: the pictures still show and open.
    ASSERT_TRUE(QDir(camera).removeRecursively());
    w.grdPage->Select(2, 1);
    w.grdPage->Select(1, 1);
    ASSERT_EQ(w.lstProp->count(), 2);
    w.lstProp->setCurrentRow(0);
    pressPictureButton(w, "Find");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(QImage(opened.takeFirst()).pixelColor(1, 1), QColor(Qt::red));

    // Another workstation lacks the copies too.
    ASSERT_TRUE(QFile::remove(gDftPathPhoto + QStringLiteral("/front_1.png")));
    msgbox::TakeShown();
    pressPictureButton(w, "Find");
    if (acc().isServer()) {
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(QImage(opened.first()).pixelColor(1, 1), QColor(Qt::red));
    } else {
        EXPECT_TRUE(opened.isEmpty());
        EXPECT_EQ(msgbox::TakeShown().size(), 1);
    }
    SetUrlOpener(previous);
    gDftPathPhoto.clear();
}

// A goods picture shows whole in the picture pane: its thumbnail is not cut
// off by the pane's edge or the scroll bar, nor are the picture buttons,
// however the window is sized.
TEST_P(GoodsWindow, AGoodsPictureShowsWholeInThePicturePane)
{
    gDftPathPhoto = programDir.path() + QStringLiteral("/Image");
    QDir().mkpath(gDftPathPhoto);
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::blue);
    const QString file = programDir.path() + QStringLiteral("/frame.png");
    ASSERT_TRUE(photo.save(file));
    SetFileDialogHook([&](const FileDialogRequest&) { return QStringList{file}; });
    frmGoods& w = open(0, nullptr);
    emit w.treeGroup->itemClicked(node(QStringLiteral("金属架")), 0);
    w.grdPage->Select(1, 1);
    testenv::InputAnswers names({QStringLiteral("正面")});
    pressPictureButton(w, "Add");
    SetFileDialogHook(nullptr);
    ASSERT_EQ(w.lstProp->count(), 1);
    for (const QSize size : {QSize(1100, 720), QSize(760, 560)}) {
        SCOPED_TRACE(size.width());
        w.resize(size);
        QApplication::processEvents();
        const QRect item = w.lstProp->visualItemRect(w.lstProp->item(0));
        const QRect shown = w.lstProp->viewport()->rect();
        EXPECT_GE(item.width(), w.lstProp->iconSize().width());
        EXPECT_EQ(w.lstProp->iconSize(), QSize(128, 128));
        EXPECT_TRUE(shown.contains(item)) << item.x() << "," << item.y() << " " << item.width() << "x" << item.height()
                                          << " in " << shown.width() << "x" << shown.height();
        // Every picture button is within reach above it.
        for (QAction* a : w.tbrPropEx->actions()) {
            const QWidget* button = w.tbrPropEx->widgetForAction(a);
            ASSERT_NE(button, nullptr);
            EXPECT_TRUE(button->isVisible() && w.tbrPropEx->rect().contains(button->geometry()))
                << a->text().toStdString();
        }
    }
    gDftPathPhoto.clear();
}

INSTANTIATE_TEST_SUITE_P(Backends, GoodsWindow, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace

#include "frmGoodsTest.moc"
