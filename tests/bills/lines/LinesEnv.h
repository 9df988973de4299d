/*
 * Builds a working line area for a test and lets the test drive it as a person would. SetUp makes
 * the two databases, points the program's globals at them and scripts the message boxes. Open then
 * creates an order, a state and a host for one Kind and shows the lines in the host's window.
 * Tests type into grid cells and read the outcome from the grid, the order, the state and the
 * host's counters. The globals belong to the whole process, so TearDown drops the connections and
 * clears the cached grids and rights before the next test.
 */
#pragma once
// The line area driven without the bill window: a small window stand-in, a
// system database with the edition's grids and a fresh account set on each
// back end, and bill states for a sales issue, a purchase receipt, a
// stock-take and a money receipt.

#include "bills/clsOrder.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/OrderState.h"
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "goods/clsMtl.h"
#include "goods/MtlGrid.h"
#include "grids/clsGridDisp.h"
#include "lists/UnitMoney.h"
#include "platform/db/Connection.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "startup/DeploySettings.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "tests/support/AccountOptions.h"
#include "tests/grids/GridDrive.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <memory>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QVariant>
#include <QWidget>

namespace linestest {

// The window operations the lines call, counted.
class TestHost : public bills::OrderHost {
public:
    QWidget win;
    int totals = 0;
    int newOrders = 0;
    int saves = 0;
    int prints = 0;
    int auths = 0;
    // The answer ProcSaveOrder gives; a test sets it to false to play a failed save, which is
    // still counted in saves.
    bool saveResult = true;
    QWidget* window() override { return &win; }
    void ProcOrder(int, int) override { ++newOrders; }
    bool ProcSaveOrder(int) override
    {
        ++saves;
        return saveResult;
    }
    void ProcOK() override {}
    void ProcPrintPreview(int, bool, bool, int) override { ++prints; }
    void ProcAuth(int) override { ++auths; }
    void HeadTotalsChanged() override { ++totals; }
};

// A bill kind as the window prepares it.
struct Kind {
    int type;
    int business;
    // Goes into both the order's InOutType and the state's outType: -1 for the sales issue, 1 for
    // the other kinds here.
    int out;
    // The GridType whose columns in the system database's GridDisp table make up the line grid.
    int grid;
    const char* head;
    const char* lines;
};
inline const Kind kSalesIssue{41, 2, -1, 9, "JXC_IOCK", "JXC_IOCKCJB"};
inline const Kind kReceipt{31, 1, 1, 6, "JXC_IOCK", "JXC_IOCKCJB"};
inline const Kind kStockTake{56, 3, 1, 28, "JXC_IOCK", "JXC_IOCKCJB"};
inline const Kind kMoneyReceipt{81, 2, 1, 7, "JXC_SFB", "JXC_SFDetail"};

class LinesTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        // A skip or a failed assertion leaves only this SetUp, so a derived SetUp must check
        // IsSkipped() and HasFatalFailure() before it touches the database.
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(programDir.isValid());
        gProgramPath = programDir.path();
        QDir(gProgramPath).mkpath(QStringLiteral("Log"));
        // The system database is a File one on every run; only the account set follows the test
        // parameter.
        system = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        ASSERT_TRUE(testenv::CreateFromTemplate(system->conn(), data::TemplateKind::System, &error))
            << error.toStdString();
        ASSERT_TRUE(testenv::MakeFromTemplate(account, GetParam(), data::TemplateKind::Account, &error))
            << error.toStdString();
        gDbSys = system->openAnother();
        gDbAdo = account->openAnother();
        gSoftID = 60;
        gStrGridListIndex = QStringLiteral("60");
        gUserID = 1;
        gUserName = QStringLiteral("admin");
        // The cache is emptied first and filled from gDbSys, so that connection must be open by
        // now. A test that edits GridDisp has to repeat both steps before Open.
        gColGridDisp.clear();
        gDicPerm.clear();
        InitGridDispFromDB();
        InitSysParms();
        // Set after InitSysParms, so these values stand whatever it loaded.
        gMoneyLen = 2;
        gDftPriceType = 0;
        // With 0, Enter on the last quantity goes on to a new line; tests of that walk set 0
        // themselves before Open.
        gKeyEnter = 3;
        gKeyDownAppend = 0;
        gAnitCodeMode = 0;
        gStrBarCodeMode.clear();
        msgbox::SetScripted(true);
        // Drops messages and answers left from an earlier test, which would upset the counts of
        // shown messages.
        msgbox::TakeShown();
        msgbox::ScriptAnswers({});
    }
    void TearDown() override
    {
        // The host goes first because its window owns the lines, which work on the order.
        // GoogleTest runs TearDown after a skipped SetUp too, so each pointer may still be null
        // here.
        host.reset();
        order.reset();
        gDbAdo.reset();
        gDbSys.reset();
        gDicPerm.clear();
        gColGridDisp.clear();
        gProgramPath.clear();
        gKeyEnter = 0;
        testenv::ForgetAccountOptions();
    }

    db::Connection& acc() { return *gDbAdo; }
    void Exec(const QString& sql, const QVariantList& params = {})
    {
        // A failure ends only this helper; the test itself runs on, marked as failed.
        ASSERT_TRUE(acc().Execute(sql, params)) << sql.toStdString() << ": " << acc().LastErrorText().toStdString();
    }
    // A goods row of the catalogue.
    void AddGoods(int id, const QString& code, const QString& name, double cost, double sale,
                  const QString& barCode = {}, const QString& unit = QStringLiteral("个"), int agioFlag = 1,
                  double cess = 0, int groupId = 0)
    {
        // Price1 and Price2 derive from the sale price: a sale of 100 stores 90 and 80.
        Exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, BarCode, Unit, AgioFlag, Cess,"
                            " GroupID, Price1, Price2) Values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
             {id, code, name, cost, sale, barCode, unit, agioFlag, cess, groupId, sale * 0.9, sale * 0.8});
    }

    // The line area of a new bill of the kind, shown in the stand-in window.
    bills::OrderLines& Open(const Kind& k, const QString& code = QStringLiteral("B0001"))
    {
        order = std::make_unique<clsOrder>();
        order->SetOrderType(k.type);
        order->Code = code;
        // A ratio, not a percentage: 1 is the full price, 0.9 takes a tenth off.
        order->Agio = 1;
        order->InOutType = k.out;
        order->InCK = QStringLiteral("门店仓");
        order->OutCK = QStringLiteral("门店仓");
        // Fixed so that stock can be booked on either side of it: with 10 received before and 5
        // after, a stock-take shows a book stock of 10, not 15.
        order->BillDate = QStringLiteral("2026-12-13");
        state = bills::OrderState{};
        // The state only borrows the connection and the order; both must outlive it.
        state.conn = gDbAdo.get();
        state.kindId = k.type;
        state.orderType = k.type;
        state.businessType = k.business;
        state.outType = k.out;
        state.gridType = k.grid;
        state.tableName = QString::fromLatin1(k.head);
        state.tableProp = QString::fromLatin1(k.lines);
        state.order = order.get();
        state.lineKind = 0;
        host = std::make_unique<TestHost>();
        // The lines write to this same state, which is how tests see state.changed, so the state
        // and the host must outlive them.
        lines = new bills::OrderLines(state, *host, &host->win);
        auto* layout = new QVBoxLayout(&host->win);
        layout->addWidget(lines->widget());
        // Answers at once with 0, QDialog's Rejected, so no dialog run through this hook waits for
        // a person.
        lines->execDialog = [](QDialog&) { return 0; };
        lines->LoadSettings();
        lines->Prepare();
        // Every column on screen, so that a test can click any of them.
        for (int c = 1; c < lines->grdPage->Cols(); ++c)
            lines->grdPage->SetColHidden(c, false);
        host->win.resize(1400, 700);
        host->win.show();
        QCoreApplication::processEvents();
        return *lines;
    }

    grid::Grid& G() { return *lines->grdPage; }
    // Negative when the layout has no such column.
    int Col(const char* key) { return G().ColIndex(QString::fromLatin1(key)); }
    QString Cell(int row, const char* key) { return G().TextMatrix(row, Col(key)); }
    std::shared_ptr<clsMtl> Line(int row) { return goods::RowMtl(G(), row); }
    int DataRows() { return G().Rows() - G().FixedRows(); }
    int First() { return G().FixedRows(); }
    // Types into the keyed cell of the row as a person does.
    void Type(int row, const char* key, const QString& text)
    {
        // Column 0 is refused as well as a missing one.
        ASSERT_GT(Col(key), 0) << key;
        testgrids::TypeInto(G(), row, Col(key), text);
    }
    // An empty goods line added from the toolbar, made current.
    int AddEmptyLine()
    {
        // Operation 2 adds a line and 4 deletes the selected ones.
        lines->ProcAddDelMtl(2);
        return G().Row();
    }

    // Members are destroyed from the last to the first, so the host goes before the state and
    // order, and the databases before their folder; keep this order.
    QTemporaryDir programDir;
    std::unique_ptr<testdb::Fresh> system;
    std::unique_ptr<testdb::Fresh> account;
    std::unique_ptr<clsOrder> order;
    bills::OrderState state;
    std::unique_ptr<TestHost> host;
    bills::OrderLines* lines = nullptr;  // owned by the host's window
};

}  // namespace linestest
