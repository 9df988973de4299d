// The bill list and the related-bill picker driven as a person would,
// headless, on an account set whose bills were written through the bill
// operations.
#include "bills/BillsWindows.h"
#include "bills/PostScenario.h"
#include "bills/list/dlgFindOrder.h"
#include "bills/list/dlgRelOrder.h"
#include "tests/support/WholeButton.h"
#include "tests/bills/list/ReceivablesList.h"
#include "bills/window/OrderArg.h"
#include "bills/list/ProjectAudit.h"
#include "dictionary/GroupTree.h"
#include "dictionary/dlgTypeSet.h"
#include "data/AccountUpgrade.h"
#include "data/TemplateDb.h"
#include "exchange/dlgExport.h"
#include "exchange/mdlIO.h"
#include "tests/support/TemplateSets.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/ShellUtil.h"
#include "goods/MtlArg.h"
#include "grids/clsGridDisp.h"
#include "grids/dlgGridSet.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowView.h"
#include "platform/db/Statements.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/msgbox/ShowHook.h"
#include "platform/report/DataSet.h"
#include "print/frmPreview.h"
#include "security/Permission.h"
#include "shell/Dispatcher.h"
#include "shell/frmPlaceholder.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "records/window/dlgCustomer.h"
#include "tests/records/entry/EntryEnv.h"
#include "tests/grids/GridDrive.h"
#include "tests/support/Placeholders.h"
#include "tests/support/PdfText.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/OpenWindows.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include "startup/ParmSet.h"
#include "tests/support/PdfPrinter.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <future>
#include <utility>
#include <vector>
#include <memory>
#include <mutex>
#include <QAction>
#include <QEvent>
#include <QApplication>
#include <QCoreApplication>
#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QObject>
#include <QList>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QSplitter>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QShowEvent>
#include <QSignalSpy>
#include <QDialog>
#include <QDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QToolBar>
#include <QVariant>
#include <QWidget>

namespace billlistwindowtest {

using namespace bills;

// How many of the list's rows have been read.
int rowsRead(const grid::Grid& g)
{
    int n = 0;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        n += g.IsRowRead(r) ? 1 : 0;
    return n;
}

// What a bill window would receive from the list and the picker.
class StandInOpener : public QWidget {
    Q_OBJECT
public:
    QStringList calls;
    Q_INVOKABLE bool Init(const QVariant& order, int kind, int, int, const QString&)
    {
        const auto o = OrderFromArg(order);
        calls << QStringLiteral("Init %1 %2 %3").arg(o ? o->Code : QString()).arg(o ? o->OrderType() : 0).arg(kind);
        return true;
    }
    Q_INVOKABLE void SetMsgID(int id) { calls << QStringLiteral("SetMsgID %1").arg(id); }
    Q_INVOKABLE void SetSeeMode(int m) { calls << QStringLiteral("SetSeeMode %1").arg(m); }
    Q_INVOKABLE bool InsertRelOrderInfo(QObject* grid)
    {
        auto* g = qobject_cast<grid::Grid*>(grid);
        calls << QStringLiteral("InsertRelOrderInfo %1").arg(g ? g->SelectedRows() : -1);
        return true;
    }
    Q_INVOKABLE bool InsertMtl(const QVariant& mtl)
    {
        const auto m = goods::MtlFromArg(mtl);
        calls << QStringLiteral("InsertMtl %1 %2 %3").arg(m ? m->Code : QString()).arg(m ? m->SalePrice : -1).arg(m ? m->Amount() : -1);
        return true;
    }
    Q_INVOKABLE bool InsertMtlByRelOrder(const QString& code, int type)
    {
        calls << QStringLiteral("InsertMtlByRelOrder %1 %2").arg(code).arg(type);
        return true;
    }
    Q_INVOKABLE bool InsertMtlByRelOrder(const QString& code, int type, const QString& goods, int id)
    {
        calls << QStringLiteral("InsertMtlByRelOrder %1 %2 %3 %4").arg(code).arg(type).arg(goods).arg(id > 0);
        return true;
    }
};

QPointer<StandInOpener> gLastBill;
// Every stand-in made, released after each test: a loaded window named
// "dlgOrder" left behind would be taken for a bill window later.
QList<QPointer<StandInOpener>> gStandIns;

testdb::Fresh& systemFreshOfWindows()
{
    static std::unique_ptr<testdb::Fresh> sys;
    if (!sys) {
        sys = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        if (!testenv::CreateFromTemplate(sys->conn(), data::TemplateKind::System, &error))
            ADD_FAILURE() << error.toStdString();
    }
    return *sys;
}

db::Connection& systemDbOfWindows() { return systemFreshOfWindows().conn(); }

const char* kBills = R"({
  "options": {"AllowZeroKC": 1},
  "goods": [{"code": "G1", "cost_price": 5, "sale_price": 10, "tax": 0}],
  "warehouses": ["W1"],
  "parties": [{"code": "C1", "name": "Alpha", "kind": "customer"},
              {"code": "C2", "name": "Beta", "kind": "customer"}],
  "ops": [
    {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","date":"TODAY 00:00:00"},"lines":[{"code":"G1","amount":10,"origin_price":10}]},
    {"op":"new","bill":{"code":"S2","type":41,"party":"C1","out_ck":"W1","date":"TODAY 09:00:00"},"lines":[{"code":"G1","amount":5,"origin_price":10}]},
    {"op":"new","bill":{"code":"S3","type":41,"party":"C1","out_ck":"W1","date":"TODAY 10:00:00"},"lines":[{"code":"G1","amount":3,"origin_price":10}]},
    {"op":"new","bill":{"code":"S4","type":41,"party":"C2","out_ck":"W1","date":"TODAY 11:00:00"},"lines":[{"code":"G1","amount":2,"origin_price":10}]},
    {"op":"new","bill":{"code":"SO1","type":2,"party":"C1","date":"TODAY 08:00:00"},"lines":[{"code":"G1","amount":7,"origin_price":10},{"code":"G1","amount":2,"origin_price":12}]}
  ]})";

class BillListWindowTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error));
        QByteArray text(kBills);
        text.replace("TODAY", QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1());
        const post::Result r = post::Run(fresh->conn(), systemDbOfWindows(), QJsonDocument::fromJson(text).object());
        ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
        gDbAdo = fresh->openAnother();
        gDbSys = systemFreshOfWindows().openAnother();
        gColGridDisp.clear();
        gUserName = QStringLiteral("Admin");
        gUserID = 1;
        msgbox::TakeShown();
        shell::RegisterWindowClass(QStringLiteral("dlgOrder"), [](QWidget* owner) -> QWidget* {
            auto* w = new StandInOpener;
            w->setParent(owner, Qt::Window);
            w->setObjectName(QStringLiteral("dlgOrder"));
            gLastBill = w;
            gStandIns << w;
            return w;
        });
    }
    void TearDown() override
    {
        gUserStoreList.reset();
        gOnlySeeMe = 0;
        gDicPerm.clear();
        for (const QPointer<StandInOpener>& w : std::as_const(gStandIns))
            delete w.data();
        gStandIns.clear();
        // The lists and previews a test opened go with it, closed or not.
        db::WaitAside();
        testenv::DeleteOpenWindows<dlgFindOrder, frmPreview>();
        gDbAdo.reset();
        gDbSys.reset();
        relay.reset();
    }
    double num(const QString& sql, const QVariantList& params = {})
    {
        auto rs = gDbAdo->OpenRecordset(sql, params);
        return rs && !rs->Eof() ? rs->Value(0).toDouble() : -1;
    }
    static int row(grid::Grid* g, const QString& code)
    {
        return g->FindRow(code, -1, g->ColIndex(QStringLiteral("Code")));
    }
    // The plain list of sales issues. The switches are remembered from the
    // last closing; it starts from clear ones.
    static dlgFindOrder* openIssueList() { return openList(41); }
    static dlgFindOrder* openList(int orderType)
    {
        auto* w = new dlgFindOrder;
        w->Init(nullptr, orderType);
        w->show();
        w->findChild<QCheckBox*>(QStringLiteral("chkShowDel"))->setChecked(false);
        w->findChild<QComboBox*>(QStringLiteral("cmbAutdit"))->setCurrentIndex(0);
        auto* type = w->findChild<QComboBox*>(QStringLiteral("cmbType"));
        type->setCurrentIndex(type->findData(orderType));
        QMetaObject::invokeMethod(type, "activated", Q_ARG(int, type->currentIndex()));
        return w;
    }
    // A small file of that name in the folder; empty when it could not be written.
    static QString writeFile(const QTemporaryDir& dir, const QString& name)
    {
        QFile f(dir.path() + QLatin1Char('/') + name);
        return dir.isValid() && f.open(QIODevice::WriteOnly) && f.write("invoice") > 0 ? f.fileName() : QString();
    }
    // The picker of a sales issue of customer Alpha: its sales orders.
    static void openIssuePicker(dlgRelOrder& picker, QObject* opener)
    {
        picker.Init(QString(), QStringLiteral("Alpha"), 41, 9301, opener);
        picker.SetRelOrderType(0);
        picker.show();
    }
    static void click(QWidget* w, const char* key)
    {
        w->findChild<QToolBar*>(QStringLiteral("tbrTop"))->findChild<QAction*>(QLatin1String(key))->trigger();
    }
    // The receivables list as its command opens it, every bill but the void ones listed.
    static dlgFindOrder* receivables() { return testbills::OpenReceivables(); }
    // 600 sales issues of today for three customers; the issues the receivables list holds.
    int addIssues()
    {
        const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        EXPECT_TRUE(gDbAdo->Execute(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
            "INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, BillDate, CustomerCode, Customer, OutCK, TotalPrice, "
            "YSFMoney, YTMoney, CheckFlag, FlagE, BillMan) SELECT 1000 + i, 'L' || (1000 + i), 41, -1, ? || ' 12:00:00', "
            "'C' || (i % 3), 'Party ' || (i % 3), 'W1', i, i % 7, 0, 0, 0, 'Admin' FROM n"),
            {today}));
        return static_cast<int>(num(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=41 And FlagE>-1")));
    }
    // The receivables list searched with every issue, the program left idle meanwhile.
    dlgFindOrder* longReceivables()
    {
        auto* w = receivables();
        QSignalSpy summed(w, &dlgFindOrder::ListSummed);
        click(w, "FindOrder");
        EXPECT_TRUE(summed.wait(10000));
        EXPECT_TRUE(QTest::qWaitFor([w] { return !w->Page()->HasMoreRows(); }, 10000));
        QCoreApplication::processEvents();
        return w;
    }
    // Counts the statements that read bills by their keys, until the hook is taken off.
    static void countKeyedReads(int& keyed)
    {
        db::Connection::SetStatementHook([&keyed](const QString& sql) { keyed += sql.contains(QStringLiteral(" In (")) ? 1 : 0; });
    }
    // What stops the list's reads for a while: the database refusing them
    // (the bills' table taken away), or the server gone (the program's
    // connection runs through a relay, set up before the list is searched).
    enum class Outage { Refused, ServerGone };
    static const char* outageName(Outage o) { return o == Outage::Refused ? "refused" : "server gone"; }
    // For each outage the back end can meet: the receivables list opened for
    // it (searched with every issue when `searched`), handed to `check`, and
    // closed again.
    void forEachOutage(bool searched, const std::function<void(Outage, dlgFindOrder&, grid::Grid&)>& check)
    {
        std::vector<Outage> kinds{Outage::Refused};
        if (GetParam() == db::Kind::Server)
            kinds.push_back(Outage::ServerGone);
        // An error log of its own: the test programs run side by side.
        QTemporaryDir programDir;
        ASSERT_TRUE(programDir.isValid() && QDir(programDir.path()).mkpath(QStringLiteral("Log")));
        const QString keptPath = std::exchange(gProgramPath, programDir.path());
        const auto restore = qScopeGuard([&keptPath] { gProgramPath = keptPath; });
        for (const Outage o : kinds) {
            SCOPED_TRACE(outageName(o));
            // The program's connection through the relay for this round.
            std::unique_ptr<db::Connection> direct;
            if (o == Outage::ServerGone) {
                relay = std::make_unique<testdb::LossyProxy>(fresh->conn().Server);
                direct = std::exchange(gDbAdo, relay->Connect(fresh->name()));
                ASSERT_TRUE(gDbAdo->IsOpen());
            }
            dlgFindOrder* w = searched ? longReceivables() : receivables();
            check(o, *w, *w->Page());
            w->close();
            delete w;
            if (direct)
                gDbAdo = std::move(direct);
            relay.reset();
        }
    }
    void setOutage(Outage o, bool on)
    {
        if (o == Outage::ServerGone) {
            relay->SetAway(on);
            return;
        }
        const QString from = on ? QStringLiteral("JXC_IOCK") : QStringLiteral("JXC_IOCK_away");
        const QString to = on ? QStringLiteral("JXC_IOCK_away") : QStringLiteral("JXC_IOCK");
        ASSERT_TRUE(fresh->conn().Execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(from, to)))
            << fresh->conn().LastErrorText().toStdString();
    }
    // The error log's entries of the list's own reads (not its sums').
    static QStringList listReadsLogged()
    {
        QStringList lines;
        for (const QString& line : testenv::ErrorLogLines())
            if (line.contains(QStringLiteral("LoadGridPaged")) && !line.contains(QStringLiteral("Sum(")))
                lines << line;
        return lines;
    }
    // The entries logged since `before` (what listReadsLogged gave then).
    static QStringList loggedSince(const QStringList& before) { return listReadsLogged().mid(before.size()); }
    // Lets the program turn a few times and paints the list each time.
    static void turnAndPaint(grid::Grid* g, int times = 5)
    {
        for (int i = 0; i < times; ++i) {
            QCoreApplication::processEvents();
            g->viewport()->repaint();
        }
        QCoreApplication::processEvents();
    }
    static bool toldReadFailed(const QList<msgbox::Shown>& told)
    {
        return told.size() == 1 && told[0].text.startsWith(QStringLiteral("读取数据失败："));
    }
    std::unique_ptr<testdb::LossyProxy> relay;
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(BillListWindowTest, ReceivablesSettleThreeIssuesWithOneReceipt)
{
    auto* w = receivables();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("应收管理"));
    EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("chkShowWSF"))->isVisible());
    EXPECT_EQ(w->PopupCaptions(0), (QStringList{"查看", "显示隐藏列", "生成收款单", "附件管理"}));
    click(w, "FindOrder");
    grid::Grid* g = w->Page();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 4) << w->LastSql().toStdString();
    const int bc = g->ColIndex(QStringLiteral("BCSFMoney"));
    ASSERT_GT(bc, 0);
    EXPECT_EQ(g->TextMatrix(row(g, "S1"), g->ColIndex(QStringLiteral("WSFMoney"))), QStringLiteral("100"));

    // Type an amount above the open one: refused; then the right ones.
    g->Select(row(g, "S2"), bc);
    g->EditCell();
    g->SetEditText(QStringLiteral("50.01"));
    g->FinishEditing();
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("收付款金额不能大于未收付金额，请重新输入！"));
    g->FinishEditing(true);
    // An amount that is no number is refused with a message and the cell stays empty.
    for (const char* typed : {"12abc", "1,2", "1e1"}) {
        g->Select(row(g, "S2"), bc);
        g->EditCell();
        g->SetEditText(QLatin1String(typed));
        g->FinishEditing();
        EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("请输入正确的数字！")) << typed;
        g->FinishEditing(true);
        EXPECT_TRUE(g->TextMatrix(row(g, "S2"), bc).isEmpty()) << typed;
    }
    for (const auto& [code, amount] : {std::pair{"S1", "100"}, std::pair{"S2", "１２"}, std::pair{"S3", "30"}}) {
        g->Select(row(g, code), bc);
        g->EditCell();
        g->SetEditText(QString::fromUtf8(amount));
        g->FinishEditing();
    }
    EXPECT_EQ(g->TextMatrix(row(g, "S2"), bc), QStringLiteral("12"));
    EXPECT_EQ(w->Sum()->TextMatrix(0, bc), QStringLiteral("142"));

    msgbox::ScriptAnswers({msgbox::Answer::Ok, msgbox::Answer::Yes});
    // The parties the list shows go with the bills: on a server no bill is
    // read before the settlement's locks.
    bool locked = false;
    bool readBeforeLocks = false;
    db::Connection::SetStatementHook([&](const QString& sql) {
        if (sql.contains(QLatin1String("pg_advisory_xact_lock")))
            locked = true;
        else if (!locked && sql.contains(QLatin1String("From JXC_IOCK"), Qt::CaseInsensitive))
            readBeforeLocks = true;
    });
    click(w, "Build");
    db::Connection::SetStatementHook({});
    EXPECT_EQ(locked, GetParam() == db::Kind::Server);
    if (locked) {
        EXPECT_FALSE(readBeforeLocks);
    }
    const auto shown = msgbox::TakeShown();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[0].text, QStringLiteral("本次收款额为:142是否确认收款？"));
    EXPECT_EQ(shown[1].text, QStringLiteral("已经成功生成收款单，是否查看生成的收款单"));
    EXPECT_EQ(num(QStringLiteral("Select Count(*) From JXC_SFB Where OrderType=81")), 1);
    EXPECT_NEAR(num(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code=?"), {QStringLiteral("S2")}), 12, 1e-9);
    EXPECT_NEAR(num(QStringLiteral("Select TotalWSFMoney From Pub_Customer Where Code=?"), {QStringLiteral("C1")}),
                180 - 142, 1e-9);
    // The new receipt opened in the bill window; the list shows what is still open.
    ASSERT_TRUE(gLastBill);
    EXPECT_TRUE(gLastBill->calls.value(0).startsWith(QStringLiteral("Init ")));
    EXPECT_TRUE(gLastBill->calls.value(0).endsWith(QStringLiteral(" 81 81")));
    EXPECT_EQ(g->TextMatrix(row(g, "S2"), g->ColIndex(QStringLiteral("WSFMoney"))), QStringLiteral("38"));
    EXPECT_TRUE(g->TextMatrix(row(g, "S2"), bc).isEmpty());

    // Unpaid only: S1 and S3 are settled in full and leave the list.
    w->findChild<QCheckBox*>(QStringLiteral("chkShowWSF"))->setChecked(true);
    click(w, "FindOrder");
    EXPECT_EQ(row(g, "S1"), -1);
    EXPECT_GT(row(g, "S2"), 0);
    w->close();
}

// A settlement whose commit's answer was lost names the receipt it wrote.
// Confirmed again with the amounts still typed, it finds that receipt
// stored and says so when it was kept, and settles once when it was not.
TEST_P(BillListWindowTest, ASettlementConfirmedAgainAfterALostAnswerIsStoredOnce)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a lost answer is the server's";
    const auto receipts = [this] { return static_cast<int>(num(QStringLiteral("Select Count(*) From JXC_SFB Where OrderType=81"))); };
    const auto paid = [this] { return num(QStringLiteral("Select YSFMoney From JXC_IOCK Where Code='S2'")); };
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "not kept");
        relay = std::make_unique<testdb::LossyProxy>(fresh->conn().Server);
        std::unique_ptr<db::Connection> direct = std::exchange(gDbAdo, relay->Connect(fresh->name()));
        ASSERT_TRUE(gDbAdo->IsOpen());
        dlgFindOrder* w = receivables();
        click(w, "FindOrder");
        grid::Grid* g = w->Page();
        const int bc = g->ColIndex(QStringLiteral("BCSFMoney"));
        ASSERT_GT(bc, 0);
        g->Select(row(g, "S2"), bc);
        g->EditCell();
        g->SetEditText(QStringLiteral("5"));
        g->FinishEditing();
        const int before = receipts();
        const double paidBefore = paid();

        if (kept)
            relay->LoseReplyTo("COMMIT");
        else
            relay->LoseRequest("COMMIT");
        msgbox::ScriptAnswers({msgbox::Answer::Ok});
        click(w, "Build");
        EXPECT_TRUE(relay->Lost());
        auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 2);
        const QString named = db::Connection::UncertainText() + QStringLiteral("\n本次写入的收款单：");
        ASSERT_TRUE(shown[1].text.startsWith(named)) << shown[1].text.toStdString();
        const QString code = shown[1].text.mid(named.size());
        EXPECT_EQ(receipts(), before + (kept ? 1 : 0));

        msgbox::ScriptAnswers({msgbox::Answer::Ok, msgbox::Answer::No});
        click(w, "Build");
        shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 2);
        EXPECT_EQ(shown[1].text, kept ? QStringLiteral("上次生成的收款单已经保存：") + code + QStringLiteral("\n是否查看生成的收款单")
                                      : QStringLiteral("已经成功生成收款单，是否查看生成的收款单"));
        EXPECT_EQ(receipts(), before + 1);
        EXPECT_NEAR(paid(), paidBefore + 5, 1e-9);
        // The list shows what is open now, with nothing typed.
        EXPECT_TRUE(g->TextMatrix(row(g, "S2"), bc).isEmpty());
        w->close();
        delete w;
        gDbAdo = std::move(direct);
        relay.reset();
    }
}

// The open amount keeps the account set's money decimals: a tick settles all
// that is open, and a typed amount above it is refused by any fraction.
TEST_P(BillListWindowTest, TheOpenAmountKeepsTheMoneyDecimals)
{
    const int kept = gMoneyLen;
    const auto restore = qScopeGuard([kept] { gMoneyLen = kept; });
    const struct {
        int decimals;
        const char* open;
    } cases[] = {{2, "20.13"}, {3, "20.125"}, {4, "20.1254"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decimals);
        gMoneyLen = c.decimals;
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update JXC_IOCK Set TotalPrice = 20.1254, YSFMoney = 0 Where Code = 'S4'")));
        auto* w = receivables();
        click(w, "FindOrder");
        grid::Grid* g = w->Page();
        const int r = row(g, "S4");
        ASSERT_GT(r, 0);
        const int bc = g->ColIndex(QStringLiteral("BCSFMoney"));
        EXPECT_EQ(g->TextMatrix(r, g->ColIndex(QStringLiteral("WSFMoney"))), QString::fromLatin1(c.open));
        // The tick, by Space as a person would.
        g->Select(r, g->ColIndex(QStringLiteral("SFKFlag")));
        QTest::keyClick(g, Qt::Key_Space);
        EXPECT_EQ(g->TextMatrix(r, bc), QString::fromLatin1(c.open));
        // A typed amount a ten-thousandth above the open one.
        g->Select(r, bc);
        g->EditCell();
        g->SetEditText(GeneralNumberText(QString::fromLatin1(c.open).toDouble() + 0.0001));
        g->FinishEditing();
        EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("收付款金额不能大于未收付金额，请重新输入！"));
        g->FinishEditing(true);
        w->close();
        delete w;
    }
}

// A long list opens with its first rows and reads the others as it is
// scrolled to, in the list's order, each once; the sum strip totals the whole
// list from the start, and a bill read late is settled as one read first.
TEST_P(BillListWindowTest, ALongListIsReadAsItIsScrolledTo)
{
    const int total = addIssues();
    ASSERT_GT(total, 600);
    auto* w = receivables();
    QSignalSpy summed(w, &dlgFindOrder::ListSummed);
    click(w, "FindOrder");
    grid::Grid* g = w->Page();
    EXPECT_LT(g->Rows() - g->FixedRows(), total);
    EXPECT_TRUE(g->HasMoreRows());
    // The first rows are shown before the whole list's sums are read; the
    // sum strip shows them when they arrive: every bill of the list, read or not.
    const int price = g->ColIndex(QStringLiteral("TotalPrice"));
    const int open = g->ColIndex(QStringLiteral("WSFMoney"));
    ASSERT_GT(price, 0);
    ASSERT_GT(open, 0);
    EXPECT_TRUE(w->Sum()->TextMatrix(0, price).isEmpty());
    ASSERT_TRUE(summed.wait(10000));
    const double sum = num(QStringLiteral("Select Sum(TotalPrice) From JXC_IOCK Where OrderType=41 And FlagE>-1"));
    const double owed = num(QStringLiteral("Select Sum(TotalPrice-YSFMoney-YTMoney) From JXC_IOCK Where OrderType=41 And FlagE>-1"));
    EXPECT_DOUBLE_EQ(w->Sum()->TextMatrix(0, price).toDouble(), sum);
    EXPECT_DOUBLE_EQ(w->Sum()->TextMatrix(0, open).toDouble(), owed);

    // Scrolled to the end, page after page, as a person drags the bar down.
    for (int i = 0; i < 50 && g->HasMoreRows(); ++i) {
        g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(g->Rows() - g->FixedRows(), total);
    QStringList codes, order;
    const int code = g->ColIndex(QStringLiteral("Code"));
    const int party = g->ColIndex(QStringLiteral("CustomerCode"));
    for (int r = g->FixedRows(); r < g->Rows(); ++r) {
        codes << g->TextMatrix(r, code);
        order << g->TextMatrix(r, party);
    }
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), total);
    QStringList sorted = order;
    sorted.sort();
    EXPECT_EQ(order, sorted);
    // The open money of the last bill read, marked as the first's is.
    const int last = g->Rows() - 1;
    EXPECT_DOUBLE_EQ(g->TextMatrix(last, open).toDouble(),
                     g->TextMatrix(last, price).toDouble() - g->TextMatrix(last, g->ColIndex(QStringLiteral("YSFMoney"))).toDouble());
    EXPECT_EQ(g->TextMatrix(last, g->ColIndex(QStringLiteral("SFKFlag"))), QStringLiteral("0"));
    const int bc = g->ColIndex(QStringLiteral("BCSFMoney"));
    g->Select(last, bc);
    g->EditCell();
    g->SetEditText(QStringLiteral("1"));
    g->FinishEditing();
    EXPECT_EQ(w->Sum()->TextMatrix(0, bc), QStringLiteral("1"));
    EXPECT_DOUBLE_EQ(w->Sum()->TextMatrix(0, price).toDouble(), sum);
    w->close();
}

// A long list is counted aside: the window's own thread reads its first page
// alone and goes on answering; the count arrives by itself and spans every bill.
TEST_P(BillListWindowTest, ALongListIsCountedAsideWhileTheWindowAnswers)
{
    const int total = addIssues();
    auto* w = receivables();
    grid::Grid* g = w->Page();
    QStringList sent;
    db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
    click(w, "FindOrder");
    EXPECT_TRUE(g->HasMoreRows());
    // The window paints and takes its events while the keys are read.
    g->viewport()->repaint();
    ASSERT_TRUE(QTest::qWaitFor([g] { return !g->HasMoreRows(); }, 10000));
    db::Connection::SetStatementHook({});
    EXPECT_EQ(g->Rows() - g->FixedRows(), total);
    EXPECT_EQ(rowsRead(*g), 200);
    for (const QString& sql : std::as_const(sent))
        EXPECT_FALSE(sql.startsWith(QStringLiteral("Select ID From "), Qt::CaseInsensitive)) << sql.toStdString();
    // Searched again before the first count arrives: only the last search is counted.
    click(w, "FindOrder");
    click(w, "FindOrder");
    ASSERT_TRUE(QTest::qWaitFor([g] { return !g->HasMoreRows(); }, 10000));
    EXPECT_EQ(g->Rows() - g->FixedRows(), total);
    db::WaitAside();
    QCoreApplication::processEvents();
    EXPECT_EQ(g->Rows() - g->FixedRows(), total);
    w->close();
    delete w;
}

// The list its command opens goes when it is closed, and what it read with
// it; the next command opens a new one.
TEST_P(BillListWindowTest, AListOpenedByItsCommandGoesWhenClosed)
{
    addIssues();
    // The program's lists; the bill window stays the test's stand-in.
    const shell::WindowFactory billWindow = shell::RegisterWindowClass(QStringLiteral("dlgOrder"), {});
    bills::RegisterBillsWindows();
    shell::RegisterWindowClass(QStringLiteral("dlgOrder"), billWindow);
    const shell::DispatchRow* command = shell::FindDispatchRow(1404);
    ASSERT_TRUE(command);
    ASSERT_EQ(command->run(1404), QString());
    // The one it shows (lists the other tests made stay, hidden).
    QPointer<dlgFindOrder> w;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* list = qobject_cast<dlgFindOrder*>(top); list && list->isVisible())
            w = list;
    ASSERT_TRUE(w);
    w->findChild<QCheckBox*>(QStringLiteral("chkShowDel"))->setChecked(false);
    click(w, "FindOrder");
    ASSERT_GT(w->Page()->Rows(), w->Page()->FixedRows());
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    db::WaitAside();
    QCoreApplication::processEvents();
}

// One drag of the scroll bar reaches the last bill of a long list: the bar
// spans every bill, and only the bills shown are read.
TEST_P(BillListWindowTest, OneDragReachesTheLastBillOfALongList)
{
    const int total = addIssues();
    auto* w = longReceivables();
    grid::Grid* g = w->Page();
    int keyed = 0;
    countKeyedReads(keyed);
    g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
    QCoreApplication::processEvents();
    g->viewport()->repaint();
    db::Connection::SetStatementHook({});
    ASSERT_EQ(g->Rows() - g->FixedRows(), total);
    EXPECT_LE(keyed, 2);
    // The sum strip and the open amounts look at the rows read, not at every bill.
    EXPECT_LE(rowsRead(*g), 200 + 200);
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral(
        "Select Code From JXC_IOCK Where OrderType=41 And FlagE>-1 Order By CustomerCode Desc, Customer Desc, Vender Desc, BillDate Desc, ID Desc"));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(g->TextMatrix(g->Rows() - 1, g->ColIndex(QStringLiteral("Code"))), rs->Text(0));
    w->close();
}

// Ctrl+A marks every bill of a long list without reading them.
TEST_P(BillListWindowTest, SelectingEveryBillOfALongListReadsNone)
{
    const int total = addIssues();
    auto* w = longReceivables();
    grid::Grid* g = w->Page();
    int keyed = 0;
    countKeyedReads(keyed);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
    db::Connection::SetStatementHook({});
    EXPECT_EQ(g->SelectedRows(), total);
    EXPECT_EQ(keyed, 0);
    w->close();
}

// A bill number as the program numbers a sales issue (prefix, day, user,
// running number) shows whole in its list.
TEST_P(BillListWindowTest, ABillNumberShowsWholeInItsList)
{
    const QString code = QStringLiteral("XSCK202612180201");
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update JXC_IOCKCJB Set BillCode=? Where BillCode='S1'"), {code}));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update JXC_IOCK Set Code=? Where Code='S1'"), {code}));
    auto* w = openIssueList();
    click(w, "FindOrder");
    grid::Grid* g = w->Page();
    const int col = g->ColIndex(QStringLiteral("Code"));
    ASSERT_GT(col, 0);
    ASSERT_GE(g->FindRow(code, g->FixedRows(), col), g->FixedRows());
    EXPECT_GE(grid::TwipsToPixels(g->ColWidth(col)), g->fontMetrics().horizontalAdvance(code) + 8);
    w->close();
}

// 审核 and 取消 over every bill of a long list (Ctrl+A) go a page at a time:
// each bill is audited, the list holds no more bills read than a page beside
// those shown, and 取消 on the bar stops after the bills done so far.
// The list's 删除, 审核 and 取消 are the bill window's buttons: here they are
// hidden and run nothing, and the list has no 作废.
TEST_P(BillListWindowTest, TheListsDeleteAuditAndCancelRunNothing)
{
    auto* w = openIssueList();
    click(w, "FindOrder");
    grid::Grid* g = w->Page();
    const int listed = g->Rows() - g->FixedRows();
    ASSERT_GT(listed, 0);
    auto* bar = w->findChild<QToolBar*>(QStringLiteral("tbrTop"));
    EXPECT_EQ(bar->findChild<QAction*>(QStringLiteral("Void")), nullptr);
    g->Select(g->FixedRows(), 1);
    g->setFocus();
    QTest::keyClick(g, Qt::Key_A, Qt::ControlModifier);
    const QString bills = QStringLiteral("Select Count(*) From JXC_IOCK Where FlagE>-1 And CheckFlag=0");
    const int before = num(bills);
    for (const char* key : {"Delete", "Audit", "Cancel"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(bar->findChild<QAction*>(QLatin1String(key))->isVisible());
        msgbox::ScriptAnswers({msgbox::Answer::Ok, msgbox::Answer::Yes});
        click(w, key);
        msgbox::ScriptAnswers({});
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
        EXPECT_EQ(num(bills), before);
        EXPECT_EQ(g->Rows() - g->FixedRows(), listed);
    }
    w->close();
}

// The repair and inspection lists show their bill type alone, with 生成,
// 增加 and 删除 on the toolbar; 删除 runs no command in this window.
TEST_P(BillListWindowTest, TheRepairAndInspectionListsShowBuildAddAndDelete)
{
    for (const int command : {1203, 1204}) {
        SCOPED_TRACE(command);
        auto* w = new dlgFindOrder;
        w->Init(nullptr, 41);
        w->SetMsgID(command);
        w->show();
        EXPECT_EQ(w->windowTitle(), command == 1203 ? QStringLiteral("维修管理") : QStringLiteral("检修管理"));
        auto* bar = w->findChild<QToolBar*>(QStringLiteral("tbrTop"));
        for (const char* key : {"Build", "Add", "Delete"})
            EXPECT_TRUE(bar->findChild<QAction*>(QLatin1String(key))->isVisible()) << key;
        EXPECT_TRUE(w->findChild<QComboBox*>(QStringLiteral("cmbType"))->isHidden());
        EXPECT_TRUE(w->findChild<QCheckBox*>(QStringLiteral("chkShowWSF"))->isHidden());
        click(w, "FindOrder");
        grid::Grid* g = w->Page();
        const int listed = g->Rows() - g->FixedRows();
        ASSERT_EQ(listed, 4);
        g->Select(g->FixedRows(), 1);
        msgbox::TakeShown();
        msgbox::ScriptAnswers({msgbox::Answer::Ok, msgbox::Answer::Yes});
        click(w, "Delete");
        msgbox::ScriptAnswers({});
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
        EXPECT_EQ(g->Rows() - g->FixedRows(), listed);
        EXPECT_EQ(num(QStringLiteral("Select Count(*) From JXC_IOCK")), 4);
        w->close();
    }
}

// A long list whose count the database refuses keeps the bills it has shown
// (each read), says so once and logs it, asks no more when scrolled to its
// end or selected whole, and lists every bill when it is searched again.
TEST_P(BillListWindowTest, ALongListWhoseCountFailsIsToldOnceAndSearchedAgain)
{
    const int total = addIssues();
    forEachOutage(false, [&](Outage outage, dlgFindOrder& w, grid::Grid& g) {
        const QStringList logged = listReadsLogged();
        // The first page is read at once; the count aside, held here until
        // the outage has begun. A count that fails aside is read again here.
        std::promise<void> begun;
        std::shared_future<void> gate = begun.get_future().share();
        db::SetAsideStatementHook([gate](const QString&) { gate.wait(); });
        const auto ungated = qScopeGuard([] { db::SetAsideStatementHook({}); });
        click(&w, "FindOrder");
        ASSERT_EQ(g.Rows() - g.FixedRows(), 200);
        ASSERT_TRUE(g.HasMoreRows());
        setOutage(outage, true);
        int statements = 0;
        db::Connection::SetStatementHook([&statements](const QString&) { ++statements; });
        begun.set_value();
        db::WaitAside();
        turnAndPaint(&g);
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        turnAndPaint(&g);
        g.setFocus();
        QTest::keyClick(&g, Qt::Key_A, Qt::ControlModifier);
        turnAndPaint(&g);
        db::Connection::SetStatementHook({});
        EXPECT_TRUE(toldReadFailed(msgbox::TakeShown()));
        EXPECT_EQ(loggedSince(logged).size(), 1) << loggedSince(logged).join(QLatin1Char('\n')).toStdString();
        EXPECT_LE(statements, 10);
        EXPECT_EQ(g.Rows() - g.FixedRows(), 200);
        EXPECT_EQ(rowsRead(g), 200);
        EXPECT_FALSE(g.HasMoreRows());
        EXPECT_EQ(g.SelectedRows(), 200);

        setOutage(outage, false);
        QSignalSpy summed(&w, &dlgFindOrder::ListSummed);
        click(&w, "FindOrder");
        // Read as it is scrolled to, its sums and its count aside, as before.
        ASSERT_TRUE(summed.wait(10000));
        ASSERT_TRUE(QTest::qWaitFor([&g] { return !g.HasMoreRows(); }, 10000));
        turnAndPaint(&g);
        g.verticalScrollBar()->setValue(g.verticalScrollBar()->maximum());
        turnAndPaint(&g);
        ASSERT_EQ(g.Rows() - g.FixedRows(), total) << msgbox::TakeShown().value(0).text.toStdString() << " / "
                                                   << loggedSince(logged).join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(g.TextMatrix(g.Rows() - 1, g.ColIndex(QStringLiteral("Code"))).isEmpty());
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    });
}

// A page the database cannot give while the list is scrolled to it (a jump
// with the bar, or page after page) is told once and logged; its rows stay
// unread, never shown as bills, a paint asks for them at most once, and the
// same rows show their bills once the database is back.
TEST_P(BillListWindowTest, APageThatCannotBeReadIsToldOnceAndReadWhenScrolledAgain)
{
    const int total = addIssues();
    const auto rs = gDbAdo->OpenRecordset(QStringLiteral(
        "Select Code From JXC_IOCK Where OrderType=41 And FlagE>-1 Order By CustomerCode Desc, Customer Desc, Vender Desc, BillDate Desc, ID Desc"));
    // In the list's order: the other way round.
    QStringList codes;
    for (; rs && !rs->Eof(); rs->MoveNext())
        codes.prepend(rs->Text(0));
    ASSERT_EQ(codes.size(), total);
    struct Scroll {
        const char* name;
        std::function<void(grid::Grid*)> to;
        int row;  // a data row it shows
    };
    const Scroll scrolls[] = {
        {"a jump with the bar", [](grid::Grid* g) { g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum()); },
         total - 1},
        {"page after page",
         [](grid::Grid* g) {
             QScrollBar* bar = g->verticalScrollBar();
             while (g->IsRowRead(g->rowAt(g->viewport()->height() - 1) + g->FixedRows()) && bar->value() < bar->maximum()) {
                 bar->setValue(bar->value() + bar->pageStep());
                 QCoreApplication::processEvents();
                 g->viewport()->repaint();
             }
         },
         200},
    };
    for (const Scroll& scroll : scrolls) {
        SCOPED_TRACE(scroll.name);
        forEachOutage(true, [&](Outage outage, dlgFindOrder& w, grid::Grid& g) {
            ASSERT_EQ(g.Rows() - g.FixedRows(), total);
            const int code = g.ColIndex(QStringLiteral("Code"));
            const int row = g.FixedRows() + scroll.row;
            const QStringList logged = listReadsLogged();
            msgbox::TakeShown();
            setOutage(outage, true);
            scroll.to(&g);
            turnAndPaint(&g, 1);
            EXPECT_TRUE(toldReadFailed(msgbox::TakeShown()));
            EXPECT_EQ(loggedSince(logged).size(), 1) << loggedSince(logged).join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(g.IsRowRead(row));
            EXPECT_TRUE(g.TextMatrix(row, code).isEmpty());
            // Painted again and again: one read a paint at most, told no more.
            int keyed = 0;
            countKeyedReads(keyed);
            g.viewport()->repaint();
            EXPECT_LE(keyed, 1);
            turnAndPaint(&g);
            db::Connection::SetStatementHook({});
            EXPECT_LE(keyed, 7);
            EXPECT_TRUE(msgbox::TakeShown().isEmpty());
            EXPECT_FALSE(g.IsRowRead(row));

            setOutage(outage, false);
            turnAndPaint(&g, 1);
            EXPECT_TRUE(g.IsRowRead(row));
            EXPECT_EQ(g.TextMatrix(row, code), codes.value(scroll.row));
            EXPECT_EQ(g.TextMatrix(row, 0), QString::number(row));
            EXPECT_TRUE(msgbox::TakeShown().isEmpty());
            // 查找 as well, a list read as it is scrolled to as before.
            click(&w, "FindOrder");
            EXPECT_EQ(g.TextMatrix(g.FixedRows(), code), codes.value(0));
            EXPECT_EQ(rowsRead(g), 200);
        });
    }
}

// 导出 of a long list whose later rows cannot be read writes no file and says
// so once, logged, rather than offering a file of blank bills; once the
// database is back it writes every bill.
TEST_P(BillListWindowTest, AnExportWhoseRowsCannotBeReadWritesNoFile)
{
    const int total = addIssues();
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    exchange::RegisterExchangeRoutines();
    const auto plainDialogs = qScopeGuard([] { exchange::SetDialogRunner({}); });
    exchange::SetDialogRunner([&out](QDialog& d) {
        auto* wizard = qobject_cast<dlgExport*>(&d);
        if (!wizard)
            return d.reject();
        wizard->lstType->setCurrentRow(2);
        wizard->txtFileName->setText(QStringLiteral("bills"));
        wizard->cmbFilePath->addItem(out.path());
        wizard->cmbFilePath->setCurrentIndex(wizard->cmbFilePath->count() - 1);
        wizard->cmdOk->click();
    });
    const QString csv = out.filePath(QStringLiteral("bills.csv"));
    forEachOutage(true, [&](Outage outage, dlgFindOrder& w, grid::Grid& g) {
        const int read = rowsRead(g);
        ASSERT_LT(read, total);
        const QStringList logged = listReadsLogged();
        msgbox::TakeShown();
        setOutage(outage, true);
        // The failure is told; no question about opening a file follows.
        click(&w, "Export");
        QCoreApplication::processEvents();
        EXPECT_TRUE(toldReadFailed(msgbox::TakeShown()));
        EXPECT_EQ(loggedSince(logged).size(), 1) << loggedSince(logged).join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(csv));
        EXPECT_EQ(rowsRead(g), read);

        setOutage(outage, false);
        msgbox::ScriptAnswers({msgbox::Answer::No});
        click(&w, "Export");
        QCoreApplication::processEvents();
        EXPECT_TRUE(msgbox::TakeShown().value(0).text.startsWith(QStringLiteral("已成功导出")));
        QFile file(csv);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
        EXPECT_EQ(lines.size(), total + 1);
        EXPECT_FALSE(lines.contains(QByteArray()));
        file.close();
        QFile::remove(csv);
    });
}

// Sums asked for by a list searched again before they arrive never show:
// the strip shows those of the list it holds.
TEST_P(BillListWindowTest, TheSumsOfAListSearchedAgainNeverShow)
{
    auto* w = receivables();
    QSignalSpy summed(w, &dlgFindOrder::ListSummed);
    click(w, "FindOrder");
    w->findChild<QLineEdit*>(QStringLiteral("txtCode"))->setText(QStringLiteral("S2"));
    click(w, "FindOrder");
    ASSERT_TRUE(summed.wait(10000));
    // Both reads have ended; only the second's sums were taken.
    db::WaitAside();
    QCoreApplication::processEvents();
    EXPECT_EQ(summed.count(), 1);
    grid::Grid* g = w->Page();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_DOUBLE_EQ(w->Sum()->TextMatrix(0, g->ColIndex(QStringLiteral("TotalPrice"))).toDouble(),
                     num(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code='S2'")));
    w->close();
}

// An account set made before the lists' own index lists as before without
// it (in the same order), and gets it when it is opened by this release.
TEST_P(BillListWindowTest, AnAccountSetWithoutTheListsIndexListsAndGetsIt)
{
    const auto listed = [&] {
        auto* w = receivables();
        click(w, "FindOrder");
        QStringList codes;
        grid::Grid* g = w->Page();
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            codes << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
        w->close();
        return codes;
    };
    const QStringList before = listed();
    ASSERT_EQ(before.size(), 4);
    const QString count = GetParam() == db::Kind::Server
                              ? QStringLiteral("Select Count(*) From pg_indexes Where indexname='ix_jxc_iock_partner'")
                              : QStringLiteral("Select Count(*) From sqlite_master Where name='ix_JXC_IOCK_Partner'");
    ASSERT_EQ(num(count), 1);
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Drop Index ix_JXC_IOCK_Partner")));
    EXPECT_EQ(listed(), before);
    ASSERT_TRUE(data::UpgradeAccountSet(*gDbAdo));
    EXPECT_EQ(num(count), 1);
    EXPECT_EQ(listed(), before);
}

// The column settings of a bill list, opened from the list's menu, check the
// keys against what the list shows: its table's fields and the columns it
// works out itself. Only a key that is neither is named.
TEST_P(BillListWindowTest, ColumnSettingsNameOnlyColumnsTheListCannotShow)
{
    // The settings are saved: into a system database of this test's own.
    testdb::Fresh sys(db::Kind::File);
    QString error;
    ASSERT_TRUE(testenv::CreateFromTemplate(sys.conn(), data::TemplateKind::System, &error)) << error.toStdString();
    gDbSys = sys.openAnother();
    gColGridDisp.clear();
    testenv::GrantAdministrator();
    const auto notices = [] {
        QStringList texts;
        for (const auto& shown : msgbox::TakeShown())
            texts << shown.text;
        return texts;
    };
    for (const int type : {31, 41}) {
        dlgFindOrder* w = openList(type);
        grid::Grid* g = w->Page();
        ASSERT_EQ(w->GridType(), 9100 + type);
        // 显示隐藏列 from the list's menu.
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* a : menu->actions())
                if (a->text() == QStringLiteral("显示隐藏列"))
                    menu->setActiveAction(a);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        QTest::mouseClick(g->viewport(), Qt::RightButton, {}, QPoint(10, 10));
        QCoreApplication::processEvents();
        dlgGridSet* set = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* s = qobject_cast<dlgGridSet*>(top); s && s->isVisible())
                set = s;
        ASSERT_TRUE(set) << type;
        ASSERT_TRUE(QTest::qWaitForWindowExposed(set));
        grid::Grid& cols = *set->grdCols;
        const int key = cols.ColIndex(QStringLiteral("Key"));
        const int remark = cols.FindRow(QStringLiteral("Remark"), -1, key);
        ASSERT_GT(remark, 0);
        msgbox::TakeShown();
        // A change saves every column: the open amount, the tick and the settled amount pass.
        testgrids::TypeInto(cols, remark, cols.ColIndex(QStringLiteral("Width")), QStringLiteral("2300"));
        testgrids::ClickTool(*set->tbrTop, QStringLiteral("Apply"));
        EXPECT_EQ(notices(), QStringList()) << type;
        // A key that the list cannot show is named, alone.
        testgrids::TypeInto(cols, remark, key, QStringLiteral("Remarks"));
        testgrids::ClickTool(*set->tbrTop, QStringLiteral("Apply"));
        EXPECT_EQ(notices(), (QStringList{
                                 QStringLiteral("[Remarks]等字段在数据库中不存在,可能无法起作用，该提示对系统正常使用毫无影响！")}))
            << type;
        set->close();
        w->close();
    }
    gColGridDisp.clear();
}

TEST_P(BillListWindowTest, PlainListFindsAndOpens)
{
    auto* w = openIssueList();
    EXPECT_EQ(w->GridType(), 9141);
    w->findChild<QLineEdit*>(QStringLiteral("txtCode"))->setText(QStringLiteral(" S1 "));
    QTest::keyClick(w->findChild<QLineEdit*>(QStringLiteral("txtCode")), Qt::Key_Return);
    grid::Grid* g = w->Page();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1) << w->LastSql().toStdString() << msgbox::TakeShown().value(0).text.toStdString();
    // The open amount is shown in the plain list too.
    const int open = g->ColIndex(QStringLiteral("WSFMoney"));
    ASSERT_GT(open, 0);
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), open), QStringLiteral("100"));
    // The bill opens as its own kind in find mode.
    g->Select(g->FixedRows(), 1);
    w->ProcSeeOrder();
    ASSERT_TRUE(gLastBill);
    EXPECT_EQ(gLastBill->calls, (QStringList{"Init S1 41 41", "SetMsgID 1084", "SetSeeMode 2"}));

    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update JXC_IOCK Set CheckFlag=1 Where Code='S1'")));
    w->findChild<QComboBox*>(QStringLiteral("cmbAutdit"))->setCurrentIndex(2);
    w->findChild<QLineEdit*>(QStringLiteral("txtCode"))->clear();
    click(w, "FindOrder");
    EXPECT_EQ(row(g, "S1"), -1);
    EXPECT_GT(row(g, "S4"), 0);
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update JXC_IOCK Set FlagE=-1 Where Code='S4'")));
    w->findChild<QComboBox*>(QStringLiteral("cmbAutdit"))->setCurrentIndex(0);
    w->findChild<QCheckBox*>(QStringLiteral("chkShowDel"))->setChecked(true);
    click(w, "FindOrder");
    EXPECT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_GT(row(g, "S4"), 0);
    // Printing is not part of this build: the notice says so.
    msgbox::TakeShown();
    w->close();
}

// 查看 in the attachment pane opens the chosen bill's attachment from a
// private copy; a missing file is told.
TEST_P(BillListWindowTest, TheAttachmentOfABillOpens)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("发票.txt"));
    ASSERT_FALSE(file.isEmpty());
    const int id = static_cast<int>(num(QStringLiteral("Select ID From JXC_IOCK Where Code=?"), {QStringLiteral("S1")}));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into JXC_IOCKFJ (ID, ObjID, FilePath, FileName) Values (1, ?, ?, ?), "
                                               "(2, ?, ?, ?)"),
                                {id, file, QStringLiteral("发票.txt"), id, dir.path() + QStringLiteral("/gone.txt"),
                                 QStringLiteral("gone.txt")}));
    QList<QUrl> opened;
    const UrlOpener previous = SetUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    auto* w = openIssueList();
    grid::Grid* g = w->Page();
    w->findChild<QSplitter*>(QStringLiteral("elcMain"))->setSizes({700, 300});
    click(w, "FindOrder");
    ASSERT_GT(row(g, "S1"), 0);
    g->Select(row(g, "S1"), 1);
    auto* prop = w->findChild<grid::Grid*>(QStringLiteral("grdProp"));
    ASSERT_NE(prop, nullptr);
    ASSERT_EQ(prop->Rows() - prop->FixedRows(), 2);
    prop->SetRow(prop->FixedRows());
    msgbox::TakeShown();
    w->WinCmdMsg(1326);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().toLocalFile().endsWith(QStringLiteral("/发票.txt")));
    EXPECT_NE(opened.first().toLocalFile(), file);  // a copy, never the stored file itself
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    prop->SetRow(prop->FixedRows() + 1);
    w->WinCmdMsg(1326);
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("文件不存在或不能打开！"));
    SetUrlOpener(previous);
    w->close();
}

// 增加 in the attachment pane opens the attachment's entry layout; the file
// chosen there is stored with the bill and listed.
TEST_P(BillListWindowTest, AnAttachmentIsAddedThroughItsEntryWindow)
{
    QTemporaryDir dir;
    const QString file = writeFile(dir, QStringLiteral("invoice.txt"));
    ASSERT_FALSE(file.isEmpty());
    // A money bill keeps its attachments in a table of its own, with the
    // layout the goods bills use.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into JXC_SFB (ID, Code, OrderType, CustomerCode, Customer, TotalPrice, "
                                               "BillDate) Values (900, 'R9', 81, 'C1', 'Alpha', 50, ?)"),
                                {QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 08:00:00"))}));
    const struct {
        int type;
        const char* code;
        const char* head;
        const char* attachments;
    } cases[] = {{41, "S1", "JXC_IOCK", "JXC_IOCKFJ"}, {81, "R9", "JXC_SFB", "JXC_SFBFJ"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        auto* w = openList(c.type);
        grid::Grid* g = w->Page();
        click(w, "FindOrder");
        ASSERT_GT(row(g, c.code), 0);
        w->findChild<QSplitter*>(QStringLiteral("elcMain"))->setSizes({700, 300});
        g->Select(row(g, c.code), 1);
        entrytest::WhenEntryShown([&](records::dlgInputEx& dlg) {
            entrytest::Type(dlg, QStringLiteral("FilePath"), file);
            entrytest::Press(dlg, QStringLiteral("OK"));
        });
        w->WinCmdMsg(1321);
        EXPECT_EQ(msgbox::TakeShown().value(0).text, QString());
        const int id = static_cast<int>(num(QStringLiteral("Select ID From ") + QLatin1String(c.head) +
                                                QStringLiteral(" Where Code=?"),
                                            {QString::fromLatin1(c.code)}));
        EXPECT_EQ(num(QStringLiteral("Select Count(*) From ") + QLatin1String(c.attachments) +
                          QStringLiteral(" Where ObjID=?"),
                      {id}),
                  1);
        auto* prop = w->findChild<grid::Grid*>(QStringLiteral("grdProp"));
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->Rows() - prop->FixedRows(), 1);
        w->close();
    }
}

TEST_P(BillListWindowTest, AnImpossibleTypedDateOfTheRangeIsRefused)
{
    auto* w = openIssueList();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    for (const char* name : {"dtpStart", "dtpEnd"}) {
        SCOPED_TRACE(name);
        auto* date = w->findChild<QDateEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(date);
        const QDate before = date->date();
        msgbox::TakeShown();
        date->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(date, QStringLiteral("20230229"));
        EXPECT_EQ(msgbox::TakeShown().size(), 1);
        EXPECT_EQ(date->date(), before);
    }
}

TEST_P(BillListWindowTest, PickerHandsCandidatesAndLinesToItsOpener)
{
    StandInOpener opener;
    dlgRelOrder picker;
    openIssuePicker(picker, &opener);
    grid::Grid* g = picker.Page();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_EQ(g->TextMatrix(g->FixedRows(), g->ColIndex(QStringLiteral("Code"))), QStringLiteral("SO1"));
    EXPECT_EQ(picker.RelOrderType(), 2);
    grid::Grid* lines = picker.Prop();
    ASSERT_EQ(lines->Rows() - lines->FixedRows(), 2);
    EXPECT_EQ(lines->TextMatrix(lines->FixedRows(), lines->ColIndex(QStringLiteral("UnAmountExec"))), QStringLiteral("7"));

    g->Select(g->FixedRows(), 1);
    picker.RunCommand(1);
    lines->Select(lines->FixedRows(), 1, lines->Rows() - 1);
    picker.RunCommand(3);
    picker.ProcInsert();
    EXPECT_EQ(opener.calls, (QStringList{"InsertMtlByRelOrder SO1 2", "InsertMtlByRelOrder SO1 2 G1 1",
                                         "InsertMtlByRelOrder SO1 2 G1 1", "InsertRelOrderInfo 1"}));
    // Still open after the hand-overs; a kind without related bills says so.
    EXPECT_TRUE(picker.isVisible());
    picker.close();
    dlgRelOrder none;
    none.Init(QString(), QString(), 9, 0, &opener);
    none.show();
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("该类型订单无相关订单信息"));
}

// An opener without the method a hand-over calls gets nothing; the picker
// notes it in the error log under the hand-over's name and stays open.
TEST_P(BillListWindowTest, AHandOverToAWindowWithoutItsMethodIsLogged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString keepPath = gProgramPath;
    gProgramPath = dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("Log"));
    QWidget opener;
    dlgRelOrder picker;
    openIssuePicker(picker, &opener);
    grid::Grid* g = picker.Page();
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    g->Select(g->FixedRows(), 1);
    picker.RunCommand(1);
    grid::Grid* lines = picker.Prop();
    lines->Select(lines->FixedRows(), 1, lines->Rows() - 1);
    picker.RunCommand(3);
    picker.ProcInsert();
    QFile log(ErrLogPath());
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    for (const char* proc : {"ProcInsertRelOrder", "ProcInsertMtl", "ProcInsert("})
        EXPECT_TRUE(text.contains(QLatin1String("dlgRelOrder.") + QLatin1String(proc))) << proc << text.toStdString();
    // One line per hand-over: the lines' hand-over ends at the first it cannot make.
    EXPECT_EQ(text.count(QStringLiteral("ProcInsertMtl")), 1);
    EXPECT_TRUE(picker.isVisible());
    picker.close();
    gProgramPath = keepPath;
}

// The picker's query fields have picker buttons ("...") that show their
// caption whole, plain and skinned.
TEST_P(BillListWindowTest, ThePickersFieldButtonsShowTheirCaption)
{
    StandInOpener opener;
    const QString skin = testui::ShippedSkinSheet(QStringLiteral(SHOP_SOURCE_DIR));
    ASSERT_FALSE(skin.isEmpty());
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    for (const QString& sheet : {QString(), skin}) {
        qApp->setStyleSheet(sheet);
        dlgRelOrder picker;
        picker.Init(QString(), QStringLiteral("Alpha"), 41, 9301, &opener);
        picker.show();
        QApplication::processEvents();
        int shown = 0;
        for (QPushButton* b : picker.findChildren<QPushButton*>())
            if (b->objectName().startsWith(QStringLiteral("cmdField")) && b->isVisibleTo(&picker)) {
                ++shown;
                EXPECT_EQ(testui::ButtonFault(*b), QString()) << b->objectName().toStdString();
            }
        EXPECT_GT(shown, 0);
    }
}

// The picker lists the bills of the user's warehouses only, as the bill list does.
TEST_P(BillListWindowTest, ThePickerKeepsToTheUsersWarehouses)
{
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into JXC_CK (ID, Code, Name) Values (902, 'W2', 'W2')")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update JXC_IOCK Set OutCK='W2' Where Code='S2'")));
    StandInOpener opener;
    const auto candidates = [&opener] {
        dlgRelOrder picker;
        picker.Init(QString(), QStringLiteral("Alpha"), 81, 9302, &opener);
        picker.show();
        grid::Grid* g = picker.Page();
        QStringList codes;
        for (int r = g->FixedRows(); r < g->Rows(); ++r)
            codes << g->TextMatrix(r, g->ColIndex(QStringLiteral("Code")));
        codes.sort();
        picker.close();
        return codes;
    };
    EXPECT_EQ(candidates(), (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}));
    gUserStoreList = {QStringLiteral("W2")};
    EXPECT_EQ(candidates(), QStringList{QStringLiteral("S2")});
    gUserStoreList = {QStringLiteral("W9")};
    EXPECT_EQ(candidates(), QStringList());
}

// A records window that hands its first record to the opener at once.
class PickingRecords : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    Q_INVOKABLE void Init(int kind, QObject* owner)
    {
        mKind = kind;
        mOwner = owner;
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QDialog::showEvent(e);
        QTimer::singleShot(0, this, [this] {
            shell::CallIfPresent(mOwner, "SetControlText",
                                 {QStringLiteral("X1"), mKind == 1 ? QStringLiteral("明光眼镜厂") : QStringLiteral("Alpha"), 1});
            done(1);
        });
    }

private:
    int mKind = 0;
    QPointer<QObject> mOwner;
};

// The "..." beside the vendor and customer query fields opens their picker,
// whose choice fills the field.
TEST_P(BillListWindowTest, TheQueryFieldButtonsOpenTheirPickers)
{
    shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* owner) { return new PickingRecords(owner); });
    StandInOpener opener;
    dlgRelOrder picker;
    picker.Init(QString(), QString(), 41, 9301, &opener);
    picker.show();
    QStringList filled;
    for (int i = 0; i < 6; ++i) {
        auto* box = picker.findChild<QComboBox*>(QStringLiteral("cmbField%1").arg(i));
        auto* button = picker.findChild<QPushButton*>(QStringLiteral("cmdField%1").arg(i));
        ASSERT_TRUE(box && button);
        const QString key = box->property("fieldKey").toString();
        if (!button->isVisible())
            continue;
        QTest::mouseClick(button, Qt::LeftButton);
        filled << key + QLatin1Char('=') + box->currentText();
    }
    EXPECT_EQ(filled, (QStringList{QStringLiteral("Vender=明光眼镜厂"), QStringLiteral("Customer=Alpha")}));
    EXPECT_FALSE(testenv::CloseShownPlaceholder());
    picker.close();
}

TEST_P(BillListWindowTest, EachCommandTestsItsRight)
{
    // Use, add, modify and delete allowed on sales issues; audit and print not;
    // receipts may not be added.
    gDicPerm.insert(PermKey(1, 1084), clsPerm{1, QStringLiteral("Admin"), {}, {}, QStringLiteral("AAAAXAXXXX"), {}, 1084});
    gDicPerm.insert(PermKey(1, 1085), clsPerm{1, QStringLiteral("Admin"), {}, {}, QStringLiteral("AXAAAAAXXX"), {}, 1085});
    auto* w = openIssueList();
    click(w, "FindOrder");
    grid::Grid* g = w->Page();
    ASSERT_GT(row(g, "S1"), 0);
    g->Select(row(g, "S1"), 1);
    const QString refusal = NoRightMessage(gUserName);
    click(w, "Export");
    EXPECT_EQ(msgbox::TakeShown().value(0).text, refusal);
    w->RunCommand(QStringLiteral("PrintSel"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, refusal);
    EXPECT_EQ(num(QStringLiteral("Select CheckFlag From JXC_IOCK Where Code=?"), {QStringLiteral("S1")}), 0);
    w->close();

    auto* r = new dlgFindOrder;
    r->Init(nullptr, 41);
    r->SetMsgID(1404);
    r->show();
    click(r, "FindOrder");
    g = r->Page();
    g->SetTextMatrix(row(g, "S1"), g->ColIndex(QStringLiteral("BCSFMoney")), QStringLiteral("10"));
    msgbox::TakeShown();
    click(r, "Build");
    EXPECT_EQ(msgbox::TakeShown().value(0).text, refusal);
    EXPECT_EQ(num(QStringLiteral("Select Count(*) From JXC_SFB")), 0);
    r->close();
}

TEST_P(BillListWindowTest, TheListShowsOnlyWhatTheUserMaySee)
{
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update JXC_IOCK Set BillMan='other'")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update JXC_IOCK Set BillMan='Admin' Where Code='S2'")));
    auto* w = openIssueList();
    grid::Grid* g = w->Page();
    // Held by the stored right to a warehouse that is gone: none, not every one.
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString) "
                                               "Values (1, ?, '|903|')"),
                                {102000 + gSoftID}));  // the warehouses' data role
    InitUserPerm(0);
    click(w, "FindOrder");
    EXPECT_EQ(g->Rows() - g->FixedRows(), 0);
    // Another warehouse than the bills': none.
    gUserStoreList = {QStringLiteral("W9")};
    click(w, "FindOrder");
    EXPECT_EQ(g->Rows() - g->FixedRows(), 0);
    // Own bills only, for a user without the audit right: his one bill.
    gUserStoreList = {QStringLiteral("W1")};
    gOnlySeeMe = 1;
    gDicPerm.insert(PermKey(1, 1084), clsPerm{1, QStringLiteral("Admin"), {}, {}, QStringLiteral("AAAAXAXXXX"), {}, 1084});
    click(w, "FindOrder");
    ASSERT_EQ(g->Rows() - g->FixedRows(), 1);
    EXPECT_GT(row(g, "S2"), 0);
    w->close();
}

// The preview window shown, its report loaded.
frmPreview* shownPreview()
{
    frmPreview* p = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* candidate = qobject_cast<frmPreview*>(top); candidate && candidate->isVisible())
            p = candidate;
    if (p && !QTest::qWaitFor([p] { return p->Loaded(); }))
        return nullptr;
    return p;
}

// The list's template chosen as a person chooses it.
void chooseTemplate(dlgFindOrder* w, const QString& name)
{
    auto* file = w->findChild<QComboBox*>(QStringLiteral("cmbFile"));
    const int at = file->findText(name);
    ASSERT_GE(at, 0) << name.toStdString();
    file->setCurrentIndex(at);
    emit file->activated(at);
}

TEST_P(BillListWindowTest, PrintingTheChosenBillsAndTheList)
{
    const QString rptWas = gDftPathRpt;
    gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    auto* w = new dlgFindOrder;
    w->Init(nullptr, 41);
    w->show();
    w->RunCommand(QStringLiteral("FindOrder"));
    grid::Grid& g = *w->Page();
    auto billCodes = [](const frmPreview* p) {
        QStringList codes;
        const report::DataSet& d = p->Filled().detail;
        for (int r = 0; r < d.RecordCount(); ++r)
            codes << d.Value(r, QStringLiteral("BillCode")).toString();
        return codes;
    };

    // The bill's own template is a master/detail one: bills are not printed together from it.
    w->RunCommand(QStringLiteral("PrintAll"));
    EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("系统检测到该报表为主从报表，套打只能打印分组报表形式报表！"));
    EXPECT_EQ(shownPreview(), nullptr);

    // The list prints with it: its rows under the period.
    w->RunCommand(QStringLiteral("PrintList"));
    frmPreview* p = shownPreview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Filled().detail.RecordCount(), 4);
    p->close();
    QCoreApplication::processEvents();

    // The grouped template: the chosen bills' lines, by bill code.
    chooseTemplate(w, QStringLiteral("销售出库单(套打)"));
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        const QString code = g.TextMatrix(r, g.ColIndex(QStringLiteral("Code")));
        g.SetIsSelected(r, code == QStringLiteral("S3") || code == QStringLiteral("S2"));
    }
    w->RunCommand(QStringLiteral("PrintSel"));
    p = shownPreview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(billCodes(p), (QStringList{QStringLiteral("S2"), QStringLiteral("S3")}));
    p->close();
    QCoreApplication::processEvents();
    w->RunCommand(QStringLiteral("PrintAll"));
    p = shownPreview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(billCodes(p), (QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3"), QStringLiteral("S4")}));
    p->close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    w->close();
    gDftPathRpt = rptWas;
}

// 套打所有 reads a run of bills' lines by the bills' codes, through the lines'
// index: no statement of it looks through every line of the set. The file's
// planner tells its plan for any size; the server's plans a handful of rows
// by scanning them.
class BillListPlanTest : public BillListWindowTest {};

TEST_P(BillListPlanTest, EveryBillsLinesArePrintedThroughTheirCodes)
{
    const QString rptWas = gDftPathRpt;
    gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    QStringList read;
    db::Connection::SetStatementHook([&read](const QString& sql) {
        if (sql.contains(QStringLiteral("v_cjio"), Qt::CaseInsensitive))
            read << sql;
    });
    const auto restore = qScopeGuard([&] {
        db::Connection::SetStatementHook({});
        gDftPathRpt = rptWas;
    });
    auto* w = openIssueList();
    click(w, "FindOrder");
    chooseTemplate(w, QStringLiteral("销售出库单(套打)"));
    w->RunCommand(QStringLiteral("PrintAll"));
    frmPreview* p = shownPreview();
    ASSERT_NE(p, nullptr);
    const report::DataSet& lines = p->Filled().detail;
    ASSERT_EQ(lines.RecordCount(), 4);
    EXPECT_EQ(lines.Value(3, QStringLiteral("BillCode")).toString(), QStringLiteral("S4"));
    p->close();
    QCoreApplication::processEvents();
    w->close();
    db::Connection::SetStatementHook({});

    // The statements that read the lines themselves, planned with their marks unbound.
    int planned = 0;
    for (const QString& sql : std::as_const(read)) {
        if (!sql.contains(QStringLiteral("Order By BillCode"), Qt::CaseInsensitive))
            continue;
        ++planned;
        const QVariantList unbound(sql.count(QLatin1Char('?')), QVariant());
        QStringList plan;
        ASSERT_TRUE(gDbAdo->ForEachRow(QStringLiteral("Explain Query Plan ") + sql, unbound,
                                       [&plan](const db::RowView& row) { plan << row.Value(3).toString(); }))
            << gDbAdo->LastErrorText().toStdString();
        for (const QString& step : std::as_const(plan))
            EXPECT_TRUE(!step.startsWith(QStringLiteral("SCAN ")) || step == QStringLiteral("SCAN v_cjio"))
                << step.toStdString() << " in " << sql.toStdString();
    }
    EXPECT_GT(planned, 0);
}

// Each list a command opens reads its first page, and the keys of the rest,
// along an index in the list's order however the set's statistics were last
// taken: no statement of it sorts the bills it found. The file's planner
// tells its plan at any size. The server's weighs a handful of rows, where
// reading them whole and sorting them costs nothing: it is asked with whole
// reads (and, for a list read in its order, sorts) ruled out, as for a
// table too large for them, so that it names the index that gives the order.
class ListCommandPlanTest : public BillListWindowTest {
protected:
    // The steps of the statement's plan for its values (the server's
    // EXPLAIN takes them written in).
    QStringList plan(const QString& sql, const QVariantList& params, bool ordered)
    {
        const bool server = GetParam() == db::Kind::Server;
        QStringList steps;
        if (server) {
            EXPECT_TRUE(gDbAdo->Execute(QStringLiteral("SET enable_seqscan = off")));
            EXPECT_TRUE(gDbAdo->Execute(ordered ? QStringLiteral("SET enable_sort = off") : QStringLiteral("RESET enable_sort")));
        }
        const bool explained =
            server ? gDbAdo->ForEachRow(QStringLiteral("Explain ") + db::Inlined(*gDbAdo, sql, params), {},
                                        [&](const db::RowView& row) { steps << row.Value(0).toString(); })
                   : gDbAdo->ForEachRow(QStringLiteral("Explain Query Plan ") + sql, params,
                                        [&](const db::RowView& row) { steps << row.Value(3).toString(); });
        EXPECT_TRUE(explained) << gDbAdo->LastErrorText().toStdString() << " in " << sql.toStdString();
        if (server) {
            EXPECT_TRUE(gDbAdo->Execute(QStringLiteral("RESET enable_seqscan")));
            EXPECT_TRUE(gDbAdo->Execute(QStringLiteral("RESET enable_sort")));
        }
        return steps;
    }
    // What a plain ANALYZE of a million sales issues, purchase receipts and
    // orders (40 parties, two years) keeps of the lists' tables.
    void millionBillStatistics()
    {
        const char* rows[][2] = {
            {"JXC_IOCK", "1000000"},
            {"ux_JXC_IOCK_Code", "1000000 1"},
            {"ix_JXC_IOCK_OrderType", "1000000 1000000 1370"},
            {"ix_JXC_IOCK_Dated", "1000000 1000000 1370 1 1"},
            {"ix_JXC_IOCK_Partner", "1000000 1000000 25000 25000 25000 343 1 1"},
            {"ix_JXC_IOCK_CustomerCode", "1000000 25000"},
            {"ix_JXC_IOCK_RelBillCode", "1000000 1000000"},
            {"ix_JXC_IOCK_ObjID", "1000000 1000000"},
            {"ix_JXC_IOCK_CodeCK", "1000000 1 1 1"},
            {"JXC_Order", "1000000"},
            {"ux_JXC_Order_Code", "1000000 1"},
            {"ix_JXC_Order_OrderType", "1000000 1000000 1370"},
            {"ix_JXC_Order_Dated", "1000000 1000000 1370 1 1"},
            {"ix_JXC_Order_CustomerCode", "1000000 25000"},
            {"ix_JXC_Order_RelBillCode", "1000000 1000000"},
            {"JXC_SFB", "1000000"},
            {"ux_JXC_SFB_Code", "1000000 1"},
            {"ix_JXC_SFB_OrderType", "1000000 1000000 1370"},
            {"ix_JXC_SFB_Dated", "1000000 1000000 1370 1 1"},
            {"ix_JXC_SFB_CustomerCode", "1000000 25000"},
            {"ix_JXC_SFB_RelBillCode", "1000000 1000000"},
            {"HT_Auth", "1000000"},
            {"ix_HT_Auth_BillDate", "1000000 1370 1"},
        };
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("ANALYZE")));
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("DELETE FROM sqlite_stat1 WHERE tbl IN ('JXC_IOCK', 'JXC_Order', 'JXC_SFB', 'HT_Auth')")));
        for (const auto& [name, stat] : rows) {
            const QString n = QLatin1String(name);
            const bool table = !n.startsWith(QLatin1String("ix_")) && !n.startsWith(QLatin1String("ux_"));
            const QString tbl = table ? n : n.section(QLatin1Char('_'), 1, -2);
            ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO sqlite_stat1 (tbl, idx, stat) VALUES (?, ?, ?)"),
                                        {tbl, table ? QVariant() : QVariant(n), QLatin1String(stat)}))
                << gDbAdo->LastErrorText().toStdString();
        }
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("ANALYZE sqlite_schema")));
    }
};

TEST_P(ListCommandPlanTest, EachListCommandReadsAlongItsOrder)
{
    addIssues();
    // The program's lists; the bill window stays the test's stand-in.
    const shell::WindowFactory billWindow = shell::RegisterWindowClass(QStringLiteral("dlgOrder"), {});
    bills::RegisterBillsWindows();
    shell::RegisterWindowClass(QStringLiteral("dlgOrder"), billWindow);
    const bool server = GetParam() == db::Kind::Server;
    struct Case {
        int command;
        int kind;  // chosen in 业务查找's list of kinds; 0: as the command opens it
        const char* code;  // typed into 单号
        const char* index;
        bool ordered;  // read in the list's order, nothing sorted
    } const cases[] = {
        {1076, 41, "", "ix_JXC_IOCK_Dated", true},  {1076, 2, "", "ix_JXC_Order_Dated", true},
        {1076, 81, "", "ix_JXC_SFB_Dated", true},   {1404, 0, "", "ix_JXC_IOCK_Partner", true},
        {1405, 0, "", "ix_JXC_IOCK_Partner", true}, {1609, 0, "", "ix_JXC_Order_Dated", true},
        {1473, 0, "", "ix_HT_Auth_BillDate", true},
        // A bill's number finds the bill by an index of the numbers, which the
        // file is not kept from (the server weighs its indexes itself).
        {1076, 41, "L1300", "_JXC_IOCK_Code", false},
    };
    struct Statistics {
        const char* name;
        std::function<void()> take;
        bool file = true;
        bool onServer = true;
    } const statistics[] = {
        {"none", [] {}},
        {"as the program takes them", [] { ASSERT_TRUE(db::RefreshStatistics(*gDbAdo)); }},
        {"a plain ANALYZE",
         [] {
             if (gDbAdo->isServer()) {
                 ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("ANALYZE JXC_IOCK, JXC_Order, JXC_SFB, HT_Auth")));
                 return;
             }
             ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("PRAGMA analysis_limit=0")));
             ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("ANALYZE")));
         }},
        {"a plain ANALYZE of a million bills", [this] { millionBillStatistics(); }, true, false},
    };
    for (const Statistics& st : statistics) {
        if (server && !st.onServer)
            continue;
        SCOPED_TRACE(st.name);
        st.take();
        for (const Case& c : cases) {
            if (server && !c.ordered)
                continue;
            SCOPED_TRACE(testing::Message() << c.command << " " << c.kind << " " << c.code);
            // The statements sent here and aside (the list's keys).
            QStringList sent, aside;
            std::mutex asideLock;
            db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
            db::SetAsideStatementHook([&](const QString& sql) {
                const std::lock_guard guard(asideLock);
                aside << sql;
            });
            const auto unhook = qScopeGuard([] {
                db::WaitAside();
                db::Connection::SetStatementHook({});
                db::SetAsideStatementHook({});
            });
            ASSERT_EQ(shell::FindDispatchRow(c.command)->run(c.command), QString());
            QPointer<dlgFindOrder> w = qobject_cast<dlgFindOrder*>(shell::GetActiveFormByName(QStringLiteral("dlgFindOrder")));
            ASSERT_TRUE(w);
            w->findChild<QCheckBox*>(QStringLiteral("chkShowDel"))->setChecked(false);
            w->findChild<QCheckBox*>(QStringLiteral("chkShowWSF"))->setChecked(false);
            w->findChild<QDateEdit*>(QStringLiteral("dtpStart"))->setDate(QDate::currentDate().addYears(-2));
            if (c.kind) {
                auto* type = w->findChild<QComboBox*>(QStringLiteral("cmbType"));
                type->setCurrentIndex(type->findData(c.kind));
                ASSERT_GE(type->currentIndex(), 0);
                QMetaObject::invokeMethod(type, "activated", Q_ARG(int, type->currentIndex()));
            }
            auto* code = w->findChild<QLineEdit*>(QStringLiteral("txtCode"));
            code->setText(QLatin1String(c.code));
            QTest::keyClick(code, Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([&w] { return !w->Page()->HasMoreRows(); }, 10000));
            db::WaitAside();
            db::Connection::SetStatementHook({});
            db::SetAsideStatementHook({});
            sent += aside;
            EXPECT_TRUE(msgbox::TakeShown().isEmpty());
            // The first page and the keys of the whole list (the server's
            // preparing of a statement told apart from its run).
            int pages = 0;
            for (const QString& sql : std::as_const(sent)) {
                if (sql.startsWith(QStringLiteral("PREPARE ")))
                    continue;
                const bool page = sql.endsWith(QStringLiteral(" Limit 200"));
                if (!page && !sql.startsWith(QStringLiteral("Select ID From ")))
                    continue;
                pages += page ? 1 : 0;
                const QString joined = plan(sql, w->LastParams(), c.ordered).join(QLatin1Char('\n'));
                EXPECT_TRUE(joined.contains(QLatin1String(c.index), Qt::CaseInsensitive))
                    << joined.toStdString() << "\nin " << sql.toStdString();
                if (c.ordered)
                    EXPECT_FALSE(server ? joined.contains(QStringLiteral("Sort")) : joined.contains(QStringLiteral("TEMP B-TREE")))
                        << joined.toStdString() << "\nin " << sql.toStdString();
            }
            EXPECT_EQ(pages, 1);
            w->close();
            db::WaitAside();
        }
    }
}

// A template choice remembered beyond the type's list (a template row was
// taken away since) chooses the last template, as every remembered list does.
TEST_P(BillListWindowTest, ATemplateRememberedBeyondTheListChoosesTheLast)
{
    const QString key = QStringLiteral("dlgFindOrdercmbFile41");
    const QVariant was = GetSettingValue(key, 0);
    SaveSettingValue(key, 9);
    auto* w = new dlgFindOrder;
    w->Init(nullptr, 41);
    w->show();
    auto* file = w->findChild<QComboBox*>(QStringLiteral("cmbFile"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->count(), 2);
    EXPECT_EQ(file->currentText(), QStringLiteral("销售出库单(套打)"));
    w->close();
    SaveSettingValue(key, was);
}

TEST_P(BillListWindowTest, RelatedListHandsGoodsToTheBillWindow)
{
    StandInOpener bill;
    auto* w = new dlgFindOrder;
    w->InitEx(&bill, 41);
    w->show();
    EXPECT_EQ(w->TableName(), QStringLiteral("v_cjSale"));
    EXPECT_EQ(w->GridType(), 319);
    // The bills listed print with the templates of their type.
    auto* file = w->findChild<QComboBox*>(QStringLiteral("cmbFile"));
    EXPECT_EQ(file->count(), 2);
    EXPECT_FALSE(file->currentText().isEmpty());
    EXPECT_EQ(w->PopupCaptions(0), (QStringList{"插入", "查看", "显示隐藏列"}));
    w->findChild<QCheckBox*>(QStringLiteral("chkShowDel"))->setChecked(false);
    w->findChild<QComboBox*>(QStringLiteral("cmbAutdit"))->setCurrentIndex(0);
    click(w, "FindOrder");
    grid::Grid* g = w->Page();
    const int code = g->ColIndex(QStringLiteral("BillCode"));
    ASSERT_EQ(g->Rows() - g->FixedRows(), 4) << w->LastSql().toStdString();
    const int s2 = g->FindRow(QStringLiteral("S2"), -1, code);
    ASSERT_GT(s2, 0);
    // A double click hands over the goods at the listed price, without a quantity.
    g->Select(s2, 1);
    QMetaObject::invokeMethod(g, "DblClick");
    EXPECT_EQ(bill.calls.value(0), QStringLiteral("InsertMtl G1 10 0"));
    // A double click on the header row hands nothing over.
    g->Select(0, 1);
    QMetaObject::invokeMethod(g, "DblClick");
    EXPECT_EQ(bill.calls.size(), 1);
    // The bill of a line opens as its own kind.
    g->Select(s2, 1);
    w->ProcSeeOrder();
    ASSERT_TRUE(gLastBill);
    EXPECT_EQ(gLastBill->calls.value(0), QStringLiteral("Init S2 41 41"));
    // Lines of another warehouse than the user's are not listed.
    gUserStoreList = {QStringLiteral("W9")};
    click(w, "FindOrder");
    EXPECT_EQ(g->Rows() - g->FixedRows(), 0) << w->LastSql().toStdString();
    w->close();
}

// "选择工程项目" lists the projects in the records window; the one chosen
// shows with its audit rows.
TEST_P(BillListWindowTest, TheProjectOfTheSettlementAuditIsPickedFromTheProjects)
{
    shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* owner) { return new dlgCustomer(owner); });
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into HTB (ID, Code, Name, GCType, GroupID) Values "
                                               "(1, 'P1', '一号工程', '管线', 0), (2, 'P2', '二号工程', '站场', 0)")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into HT_AUTHTemp (OrderType, OrderCaption, NeedAuth) Values "
                                               "(1, '开工报告', 1), (2, '罐清洗', 1)")));
    auto* w = new dlgFindOrder;
    w->InitAuth();
    w->SetMsgID(1473);
    w->show();
    // Once the picker shows the projects, a double click on the second.
    QTimer chooser;
    int tries = 0;
    QString pickerTitle;
    QObject::connect(&chooser, &QTimer::timeout, [&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QStringLiteral("dlgCustomer") && top->isVisible()) {
                auto* g = top->findChild<grid::Grid*>(QStringLiteral("grdPage"));
                if (!g || g->Rows() < g->FixedRows() + 2)
                    continue;
                pickerTitle = top->windowTitle();
                g->SetRow(g->FindRow(QStringLiteral("P2"), -1, g->ColIndex(QStringLiteral("Code"))));
                emit g->DblClick();
                return;
            }
        if (++tries > 300)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QStringLiteral("dlgCustomer"))
                    top->close();
    });
    chooser.start(10);
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSelHT")), Qt::LeftButton);
    chooser.stop();
    const bool notice = testenv::CloseShownPlaceholder();
    EXPECT_FALSE(notice);
    EXPECT_EQ(pickerTitle, QStringLiteral("合同"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblCode"))->text(), QStringLiteral("P2"));
    EXPECT_EQ(w->findChild<QLineEdit*>(QStringLiteral("txtCode"))->text(), QStringLiteral("二号工程"));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblGCType"))->text(), QStringLiteral("站场"));
    grid::Grid* g = w->findChild<grid::Grid*>(QStringLiteral("grdPage"));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->Rows() - g->FixedRows(), 2);
    delete w;
}

// 允许项目结算 asks the audit right and a chosen project, refuses while a
// required step is not approved, and settles the project (完工) only on 是;
// 编辑审核模板 opens the audit template's category window, modal.
TEST_P(BillListWindowTest, AProjectIsSettledOnlyWhenItsRequiredStepsAreApproved)
{
    shell::RegisterWindowClass(QStringLiteral("dlgCustomer"), [](QWidget* owner) { return new PickingRecords(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgTypeSet"), [](QWidget* owner) { return new dlgTypeSet(owner); });
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into HTB (ID, Code, Name, GCType, GroupID) Values "
                                               "(1, 'P1', '一号工程', '站场', 0)")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into HT_AUTHTemp (OrderType, OrderCaption, NeedAuth) Values "
                                               "(1, '开工报告', 1), (2, '验收', 1), (3, '付款', 0)")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into HT_Auth (ID, ObjID, HTCode, OrderType, AuthResult) Values "
                                               "(1, 1, 'P1', 1, '同意'), (2, 1, 'P1', 2, '')")));
    // The audit grid (4089) is no grid of this edition: its columns laid out here.
    int n = 0;
    for (const char* key : {"OrderCaption", "NeedAuth", "AuthResult", "AuthMan"})
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Insert Into GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, "
                                                   "OrderNo) Values (?, 4089, ?, ?, ?, 900, 0, ?)"),
                                    {408900 + ++n, QString::fromLatin1(key), QString::fromLatin1(key), QString::fromLatin1(key), n}));
    const auto forget = qScopeGuard([] {
        gDbSys->Execute(QStringLiteral("Delete From GridDisp Where GridType=4089"));
        gColGridDisp.remove(GridDispKey(4089));
    });
    gColGridDisp.remove(GridDispKey(4089));
    const auto state = [] { return gDbAdo->Scalar(QStringLiteral("Select WGState From HTB Where ID=1")).toString(); };
    auto* w = new dlgFindOrder;
    w->InitAuth();
    w->SetMsgID(1473);
    w->show();
    auto* settle = w->findChild<QPushButton*>(QStringLiteral("cmdAudid"));
    ASSERT_NE(settle, nullptr);
    const auto told = [] {
        QStringList texts;
        for (const auto& shown : msgbox::TakeShown())
            texts << shown.text;
        return texts;
    };
    // Without the audit right nothing else is looked at.
    gDicPerm.insert(PermKey(1, 1473), clsPerm{1, QStringLiteral("Admin"), {}, {}, QStringLiteral("AAAAXAAAAA"), {}, 1473});
    told();
    QTest::mouseClick(settle, Qt::LeftButton);
    EXPECT_EQ(told(), QStringList{NoRightMessage(gUserName)});
    gDicPerm.clear();
    QTest::mouseClick(settle, Qt::LeftButton);
    EXPECT_EQ(told(), QStringList{QStringLiteral("还未选择项目，请先选择项目！")});
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSelHT")), Qt::LeftButton);
    ASSERT_EQ(w->findChild<QLabel*>(QStringLiteral("lblCode"))->text(), QStringLiteral("P1"));
    // 验收 is required and not approved.
    QTest::mouseClick(settle, Qt::LeftButton);
    EXPECT_EQ(told(), QStringList{QStringLiteral("[验收]还有未审核的项目，请先审核完毕再进行项目结算！")});
    EXPECT_TRUE(state().isEmpty());
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update HT_Auth Set AuthResult='同意' Where ID=2")));
    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSelHT")), Qt::LeftButton);
    const QString question = QStringLiteral("是否要对项目【一号工程】进行项目结算,单击是将结算！");
    msgbox::ScriptAnswers({msgbox::Answer::No});
    QTest::mouseClick(settle, Qt::LeftButton);
    EXPECT_EQ(told(), QStringList{question});
    EXPECT_TRUE(state().isEmpty());
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    QTest::mouseClick(settle, Qt::LeftButton);
    EXPECT_EQ(told(), QStringList{question});
    EXPECT_EQ(state(), QStringLiteral("完工"));
    msgbox::ScriptAnswers({});

    QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdAuthTemp")), Qt::LeftButton);
    dlgTypeSet* types = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<dlgTypeSet*>(top); t && t->isVisible())
            types = t;
    ASSERT_NE(types, nullptr);
    EXPECT_TRUE(types->isModal());
    EXPECT_EQ(types->ItemTable(), QStringLiteral("Pub_TypeDetail"));
    EXPECT_EQ(types->mDbAdo, gDbAdo.get());
    types->close();
    delete types;
    EXPECT_FALSE(testenv::CloseShownPlaceholder());
    delete w;
}

TEST(ProjectAuditCheck, TheFirstUnapprovedRequiredStepBlocks)
{
    struct Case {
        const char* name;
        std::vector<ProjectAuditRow> rows;
        const char* type;
        const char* blocking;  // nullptr: none
    } const cases[] = {
        {"nothing required", {{"0", "验收", ""}, {"", "付款", "不同意"}}, "", nullptr},
        {"approved", {{"1", "验收", "同意"}}, "", nullptr},
        {"exact comparison", {{"1", "验收", " 同意"}}, "", "验收"},
        {"first in order", {{"1", "验收", "同意"}, {"1", "付款", ""}, {"1", "结算", ""}}, "", "付款"},
        {"pipeline skips tank cleaning", {{"1", "罐清洗", ""}, {"1", "管线表", ""}}, "管线", "管线表"},
        {"others skip the pipeline list", {{"1", "管线表", ""}, {"1", "罐清洗", ""}}, "土建", "罐清洗"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString got = ProjectAudit::Blocking(c.rows, QString::fromUtf8(c.type));
        if (c.blocking)
            EXPECT_EQ(got, QString::fromUtf8(c.blocking));
        else
            EXPECT_TRUE(got.isNull());
    }
    EXPECT_TRUE(ProjectAudit::IsReviewTable(QStringLiteral("HTB")));
    EXPECT_FALSE(ProjectAudit::IsReviewTable(QStringLiteral("Sys_Users")));
    EXPECT_FALSE(ProjectAudit::IsReviewTable(QStringLiteral("HTB; Delete From Sys_Users")));
}

// Presses 取消 on the print's bar as soon as it is there.
void cancelThePrint()
{
    QTimer::singleShot(0, [] {
        for (QWidget* w : QApplication::allWidgets())
            if (auto* bar = qobject_cast<QProgressDialog*>(w); bar && bar->objectName() == QStringLiteral("PrintBar"))
                bar->cancel();
    });
}

// The pages of the preview's report, as its bar tells them.
int shownPages(const frmPreview* p)
{
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("共(\\d+)页")).match(p->lblPages->text());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// The last of the pages whose text holds the word; -1 when none does (a
// summary that does not fit the last records' page prints on a page of its own).
int pageHolding(const QStringList& pages, const QString& word)
{
    const QRegularExpression re(QStringLiteral("(^|\\s)") + QRegularExpression::escape(word) + QStringLiteral("(\\s|$)"));
    for (int i = static_cast<int>(pages.size()) - 1; i >= 0; --i)
        if (pages.at(i).contains(re))
            return i;
    return -1;
}

// A long list prints a page at a time, from the template of the list (打印所有)
// and from the grouped template of its bills' lines (套打所有): the print holds
// a page of the list, not the list; the grid reads none of its rows for it;
// every page is printed, the last with the last bill and the whole list's
// total; 取消 on the bar leaves no file.
TEST_P(BillListWindowTest, ALongListPrintsAPageAtATime)
{
    constexpr int kBills = 20000;
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO JXC_IOCK (ID, Code, OrderType, InOutType, BillDate, CustomerCode, Customer, OutCK, TotalPrice, "
        "YSFMoney, YTMoney, CheckFlag, FlagE, BillMan) SELECT 100000 + i, 'L' || (100000 + i), 41, -1, ? || ' 12:00:00', "
        "'C' || (i % 3), '长长的客户名称' || (i % 3), 'W1', i, 0, 0, 0, 0, 'Admin' FROM n").arg(kBills),
        {today}));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, Unit, Amount, Price, SumP, EditFlag) "
        "SELECT 100000 + i, 'L' || (100000 + i), 1, 'G1', '镜片', '片', 1, i, i, 0 FROM n").arg(kBills)));
    const int bills = static_cast<int>(num(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=41 And FlagE>-1")));
    // The server plans on the statistics a working set has.
    if (gDbAdo->isServer()) {
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Analyze")));
    }
    const QString rptWas = gDftPathRpt;
    gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    const auto restore = qScopeGuard([&] {
        gDftPathRpt = rptWas;
        testprint::PrintToFile(QString());
    });
    auto* w = openIssueList();
    click(w, "FindOrder");
    grid::Grid* g = w->Page();
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("列表.pdf"));
    testprint::PrintToFile(pdf);

    // The command's preview, printed at once; the memory it took.
    frmPreview* p = nullptr;
    const auto printedBy = [&](const QString& command) {
        return testenv::MeasureAfresh([&] {
            w->RunCommand(command);
            p = shownPreview();
            if (p)
                p->PrintNow();
        });
    };

    // 打印所有: the list's bills, one a record, under the period. The first
    // preview of the process takes some 27 MB of its own (fonts, the pages shown).
    const testenv::Cost cost = printedBy(QStringLiteral("PrintList"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    const int pages = shownPages(p);
    ASSERT_GT(pages, kBills / 60);
    EXPECT_EQ(testpdf::Pages(pdf), pages);
    EXPECT_LT(cost.peakGrowth, 40 * testenv::kMiB);
    EXPECT_LT(rowsRead(*g), 1000);
    // The last page: the list's last bills, numbered to the last, and its number.
    const QStringList printed = testpdf::Text(pdf, true).split(QLatin1Char('\f'));
    ASSERT_GE(printed.size(), pages);
    EXPECT_GE(pageHolding(printed, QString::number(bills)), pages - 2);
    EXPECT_EQ(pageHolding(printed, QString::number(bills + 1)), -1);
    EXPECT_TRUE(printed.at(pages - 1).contains(QRegularExpression(QStringLiteral("第%1页\\s*共%1页").arg(pages))));
    p->close();
    QCoreApplication::processEvents();

    // 取消 on the bar: nothing is printed, nothing said; a page turned to and
    // the window closed while the pages are drawn wait for the print.
    ASSERT_TRUE(QFile::remove(pdf));
    w->RunCommand(QStringLiteral("PrintList"));
    p = shownPreview();
    ASSERT_NE(p, nullptr);
    const QPointer<frmPreview> alive(p);
    QTimer::singleShot(0, p, [p] {
        p->ShowPage(60);
        p->close();
    });
    cancelThePrint();
    EXPECT_FALSE(p->PrintNow());
    QCoreApplication::processEvents();
    ASSERT_TRUE(alive);
    EXPECT_EQ(p->CurrentPage(), 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    p->close();
    QCoreApplication::processEvents();

    // 套打所有 with the grouped template: every bill's lines by bill code, the
    // total of the whole list on the last page.
    chooseTemplate(w, QStringLiteral("销售出库单(套打)"));
    const testenv::Cost grouping = printedBy(QStringLiteral("PrintAll"));
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(g->SelectedRows(), bills);
    EXPECT_LT(grouping.peakGrowth, 40 * testenv::kMiB);
    EXPECT_LT(rowsRead(*g), 1000);
    const int groupedPages = shownPages(p);
    ASSERT_GT(groupedPages, 0);
    EXPECT_EQ(testpdf::Pages(pdf), groupedPages);
    // Its last two pages: the last bill is on one of them.
    ASSERT_GE(groupedPages, 2);
    const QStringList lines = testpdf::Text(pdf, true, groupedPages - 1, groupedPages).split(QLatin1Char('\f'));
    ASSERT_GE(lines.size(), 2);
    const QString lastPage = lines.at(1);
    const double total = num(QStringLiteral("Select Sum(SumP) From v_cjio Where BillCode In (Select Code From JXC_IOCK Where OrderType=41)"));
    EXPECT_GE(pageHolding(lines, QStringLiteral("L%1").arg(100000 + kBills)), 0);
    EXPECT_TRUE(lastPage.contains(QString::number(total, 'f', 2))) << total << lastPage.toStdString();
    EXPECT_TRUE(lastPage.contains(QRegularExpression(QStringLiteral("第%1页\\s*共%1页").arg(groupedPages))));
    p->close();
    QCoreApplication::processEvents();
    w->close();
}

INSTANTIATE_TEST_SUITE_P(Backends, BillListWindowTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, BillListPlanTest, ::testing::Values(db::Kind::File), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ListCommandPlanTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace billlistwindowtest

#include "BillListWindowTest.moc"
