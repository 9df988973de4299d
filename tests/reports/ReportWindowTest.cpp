// The report window driven as a person would: choose a report in the
// catalogue, set the frame, run it, read the grid and the chart.
#include "dictionary/GroupMaintain.h"
#include "dictionary/GroupTree.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/grid/GridTypes.h"
#include "grids/GridDispStore.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "grids/clsGridDisp.h"
#include "grids/dlgGridSet.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "reports/ReportsWindows.h"
#include "reports/window/frmReport.h"
#include "reports/window/ReportTemplate.h"
#include "shell/WindowClasses.h"
#include "reports/window/ReportQuery.h"
#include "reports/analyses/Analyses.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "goods/MtlArg.h"
#include "goods/clsMtl.h"
#include "startup/Edition.h"
#include "startup/Services.h"
#include "shell/Dispatcher.h"
#include "shell/frmPlaceholder.h"
#include "tests/support/Placeholders.h"
#include "tests/support/StyleExportStandIn.h"
#include "tests/reports/ReportsData.h"
#include "tests/support/PdfText.h"
#include "startup/MachineSettings.h"
#include "tests/support/GridInput.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/BusyWaitScope.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/OwnPgServer.h"
#include "tests/support/WaitBarWatch.h"
#include "platform/busy/ServerWaitBar.h"
#include "platform/db/Dialect.h"
#include "print/frmPreview.h"
#include "platform/report/FillEngine.h"
#include "tests/support/PdfPrinter.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QFontMetricsF>
#include <QLegend>
#include <QLegendMarker>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QFileInfo>
#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QDir>
#include <QTemporaryDir>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QSet>
#include <QLayout>
#include <QLineEdit>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QSplitter>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <tuple>

namespace {

class ReportWindow : public reportsdata::ShopDay {
protected:
    void SetUp() override
    {
        ShopDay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        system = testenv::MakeTemplate(db::Kind::File, data::TemplateKind::System);
        ASSERT_FALSE(HasFailure());
        gDbSys = system->openAnother();
        gDbAdo = fresh->openAnother();
        gSoftID = 60;
        gStrGridListIndex = QStringLiteral("60");
        gUserID = 2;
        gUserName = QStringLiteral("Admin");
        gColGridDisp.clear();
        InitGridDispFromDB();
        gDicPerm.clear();
        grantReports(QStringLiteral("|73|74|83|315|413|9401|9408|9409|"));
        msgbox::TakeShown();
        w = std::make_unique<frmReport>();
        w->Init(-1, QStringLiteral("AnlyList"), QString(), true);
        w->show();
    }
    void TearDown() override
    {
        dict::ResetPrompts();
        w.reset();
        gDbAdo.reset();
        gDbSys.reset();
        gDicPerm.clear();
        gColGridDisp.clear();
    }
    static void grantReports(const QString& ids)
    {
        clsPerm p;
        p.UserID = gUserID;
        p.MsgID = ReportRightsRole();
        p.PermString = ids;
        gDicPerm.insert(PermKey(gUserID, ReportRightsRole()), p);
    }
    struct Column {
        const char* key;
        const char* caption;
        int dataType;
        int queryField;
    };
    // A configured report of the fixture under 库存报表, with its grid's columns, granted to the user.
    void addReport(int id, const QString& sql, std::initializer_list<Column> columns)
    {
        ASSERT_TRUE(gDbSys->Execute(
            QStringLiteral("INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, GridType, BuildType, SqlQuery, SqlConType, "
                           "IsHide) VALUES (?, 3, 99, ?, ?, 0, ?, -1, 0)"),
            {id, QStringLiteral("测试报表%1").arg(id), id, sql}));
        ASSERT_TRUE(gDbSys->Execute(
            QStringLiteral("INSERT INTO GridList (GridType, SoftID, FixRows, RowHeight, WordWrap) VALUES (?, 60, 1, 300, 0)"),
            {id}));
        int n = 0;
        for (const Column& c : columns) {
            ++n;
            ASSERT_TRUE(gDbSys->Execute(
                QStringLiteral("INSERT INTO GridDisp (ID, GridType, Key, Caption, Name, Width, DataType, Alignment, Format, "
                               "IsHidden, OrderNo, SqlNo, SQLFlag, FlagC, IsSys) VALUES (?, ?, ?, ?, ?, 1200, ?, 1, '', 0, ?, "
                               "0, ?, 0, 1)"),
                {id * 100 + n, id, QString::fromLatin1(c.key), QString::fromUtf8(c.caption), QString::fromUtf8(c.caption),
                 c.dataType, n, c.queryField}));
        }
        ReloadGridDisp(id);
        grantReports(QStringLiteral("|%1|").arg(id));
    }
    QVariant catalogue(const char* column, int id)
    {
        return gDbSys->Scalar(QStringLiteral("SELECT %1 FROM AnlyList WHERE ID = ?").arg(QLatin1String(column)), {id});
    }
    QTreeWidgetItem* node(int id) { return w->treeGroup->Node(QString::number(id) + QLatin1Char('K')); }
    int dataRows() { return w->grdPage->Rows() - w->grdPage->FixedRows(); }
    void march()
    {
        w->dtpStart->setDateTime(QDateTime(QDate(2026, 3, 1), QTime(0, 0)));
        w->dtpEnd->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    }
    // The grid's cell of the row whose column `key` holds `value`.
    QString cellOf(const QString& key, const QString& value, const QString& column)
    {
        grid::Grid& g = *w->grdPage;
        const int kc = g.ColIndex(key), vc = g.ColIndex(column);
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (g.TextMatrix(r, kc) == value)
                return g.TextMatrix(r, vc);
        return QStringLiteral("<none>");
    }

    // 打印 on the window, then 打印 in the preview, into a PDF file: the
    // preview (closed by the caller) and the text of the pages as printed.
    std::pair<frmPreview*, QString> printed()
    {
        const QString was = gDftPathRpt;
        gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
        w->PrintReport();
        gDftPathRpt = was;
        frmPreview* preview = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPreview*>(top); p && p->isVisible())
                preview = p;
        if (!preview) {
            ADD_FAILURE() << "no preview";
            return {nullptr, {}};
        }
        EXPECT_TRUE(QTest::qWaitFor([preview] { return preview->Loaded(); }, 10000));
        const QString pdf = printDir.filePath(QStringLiteral("报表.pdf"));
        QFile::remove(pdf);
        testprint::PrintToFile(pdf);
        EXPECT_TRUE(preview->PrintNow());
        testprint::PrintToFile(QString());
        return {preview, testpdf::Text(pdf, true)};
    }
    QComboBox* fieldOf(const QString& key)
    {
        for (QComboBox* box : w->cmbField)
            if (box->isVisibleTo(w.get()) && box->property("key").toString().compare(key, Qt::CaseInsensitive) == 0)
                return box;
        ADD_FAILURE() << "no query field " << key.toStdString();
        return w->cmbField[0];
    }

    std::unique_ptr<testdb::Fresh> system;
    std::unique_ptr<frmReport> w;
    QTemporaryDir printDir;
};

// Tests that write into the day, each on a copy of its own.
class ChangedReportWindow : public ReportWindow {
protected:
    bool changesTheDay() const override { return true; }
};

TEST_P(ReportWindow, CatalogueListsTheGroupsAndRunsALedger)
{
    const QStringList roots = [&] {
        QStringList r;
        for (int i = 0; i < w->treeGroup->topLevelItemCount(); ++i)
            r << w->treeGroup->topLevelItem(i)->text(0);
        return r;
    }();
    EXPECT_EQ(roots.first(), QStringLiteral("采购报表"));
    EXPECT_TRUE(roots.contains(QStringLiteral("库存报表")));

    ASSERT_TRUE(w->SelectReport(73));
    march();
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(cellOf("CLCode", "G1", "QCAmount").toDouble(), 6);
    EXPECT_EQ(cellOf("CLCode", "G1", "QMAmount").toDouble(), 15);
    EXPECT_EQ(cellOf("CLCode", "G2", "QMAmount").toDouble(), 15);
    // The total row at the foot.
    grid::Grid& g = *w->grdPage;
    bool total = false;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        for (int c = 0; c < g.Cols(); ++c)
            total = total || g.TextMatrix(r, c) == QStringLiteral("合计：");
    EXPECT_TRUE(total);
}

// A built-in report shows its bar at once, with the analysis' own text,
// however short the run.
TEST_P(ReportWindow, AnAnalysisShowsItsBarAtOnce)
{
    ASSERT_TRUE(w->SelectReport(73));
    march();
    const testenv::BusyWaitScope waiting;
    QSet<busy::ServerWaitBar*> bars;
    QStringList texts;
    {
        const testenv::WaitBarWatch watch([&](busy::ServerWaitBar& bar) {
            bars.insert(&bar);
            if (const QString text = bar.findChild<QLabel*>()->text(); !texts.contains(text))
                texts << text;
            return false;
        });
        ASSERT_TRUE(w->RunReport());
    }
    EXPECT_EQ(bars.size(), 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("正在进行商品库存统计"))) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(cellOf("CLCode", "G1", "QMAmount").toDouble(), 15);
}

TEST_P(ReportWindow, ConfiguredReportWithChartAndConditions)
{
    ASSERT_TRUE(w->SelectReport(9409));
    EXPECT_TRUE(w->tabRpt->tabBar()->isVisibleTo(w.get()));
    w->dtpEnd->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(cellOf("Name", "W2", "SumCount").toDouble(), 3);
    const auto series = w->msChartRpt->chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(series.first());
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->count(), 2);

    // A quoted text typed into a query field is a value, never SQL.
    ASSERT_TRUE(w->SelectReport(315));
    ASSERT_TRUE(w->RunReport());
    const int rows = w->grdPage->Rows();
    w->cmbField[0]->setEditText(QStringLiteral("G1' OR '1'='1"));
    w->chkSqlLike->setChecked(false);
    ASSERT_TRUE(w->RunReport());
    EXPECT_LT(w->grdPage->Rows(), rows);
}

// Lines of one bill, and bills that tie on the reports' ordering, come in
// bill and line order on both back ends: the listing prints one way.
TEST_P(ChangedReportWindow, TiedLinesComeInBillAndLineOrder)
{
    auto exec = [&](const QString& sql, const QVariantList& params) {
        ASSERT_TRUE(gDbAdo->Execute(sql, params)) << sql.toStdString() << gDbAdo->LastErrorText().toStdString();
    };
    // Per report: its bills' table and kind; the later-numbered bill's lines
    // are stored first, out of id order. The salesman's list shows the user's own sales.
    struct Case {
        int report;
        const char* heads;
        const char* lines;
        int kind;
    };
    const Case cases[] = {{202, "JXC_Order", "JXC_OrderCJB", 2}, {310, "JXC_Order", "JXC_OrderCJB", 1},
                          {305, "JXC_IOCK", "JXC_IOCKCJB", 41}};
    int id = 950;
    for (const Case& c : cases) {
        const QString prefix = QStringLiteral("T%1").arg(c.report);
        for (const char* bill : {"B2", "B1"})
            exec(QStringLiteral("INSERT INTO %1 (ID, Code, OrderType, BillDate, EmpMan, FlagE) "
                                "VALUES (?, ?, ?, '2026-03-25 10:00:00', 'Admin', 0)")
                     .arg(QLatin1String(c.heads)),
                 {++id, prefix + QLatin1String(bill), c.kind});
        for (const auto& [line, bill, amount] :
             {std::tuple{913, "B2", 3}, {911, "B2", 1}, {912, "B2", 2}, {915, "B1", 5}, {914, "B1", 4}})
            exec(QStringLiteral("INSERT INTO %1 (ID, BillCode, CLCode, CLName, Unit, IOType, Amount, SumP, EditFlag) "
                                "VALUES (?, ?, 'G1', '镜架', '副', -1, ?, 10, 0)")
                     .arg(QLatin1String(c.lines)),
                 {c.report * 10 + line, prefix + QLatin1String(bill), amount});
    }
    grantReports(QStringLiteral("|202|305|310|"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const QString prefix = QStringLiteral("T%1").arg(c.report);
        ASSERT_TRUE(w->SelectReport(c.report));
        march();
        ASSERT_TRUE(w->RunReport());
        grid::Grid& g = *w->grdPage;
        const int code = g.ColIndex(QStringLiteral("Code")), amount = g.ColIndex(QStringLiteral("Amount"));
        QStringList rows;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (g.TextMatrix(r, code).startsWith(prefix))
                rows << g.TextMatrix(r, code).mid(prefix.size()) + QLatin1Char(':')
                            + QString::number(std::abs(g.TextMatrix(r, amount).toDouble()));
        EXPECT_EQ(rows, (QStringList{"B1:4", "B1:5", "B2:1", "B2:2", "B2:3"}));
    }
}

// A salesman held to his own figures sees no one else's, whatever OR,
// comment, union or tail the report's stored statement has.
TEST_P(ChangedReportWindow, ASalesmanSeesHisOwnFiguresWhateverTheStoredConditionSays)
{
    gUserName = QStringLiteral("营业员甲");
    int id = 970;
    for (const auto& [code, man] : {std::pair{"SM1", "营业员甲"}, {"SM2", "营业员甲"}, {"OT1", "营业员乙"}, {"OT2", "营业员乙"}})
        ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, EmpMan, FlagE) "
                                                 "VALUES (?, ?, 41, '2026-03-25 10:00:00', ?, 0)"),
                                  {++id, QString::fromLatin1(code), QString::fromUtf8(man)}));
    grantReports(QStringLiteral("|305|"));
    const QString columns = QStringLiteral("select empman, billdate, code from jxc_iock ");
    const struct {
        const char* stored;
        const char* codes;
    } cases[] = {
        {"where code = 'SM1' or code = 'OT1' order by code", "SM1"},
        {"where code = 'SM1' -- 一\n or code = 'OT1' /* 二 */ order by code", "SM1"},
        {"where code = 'SM1' or code = 'OT1' /* 未完", "SM1"},
        {"where code = 'SM2' or code = 'OT2' order by code limit 10", "SM2"},
        {"where code in (select code from jxc_iock where code = 'OT1' or code = 'SM1') or code = 'OT2'", "SM1"},
        {"where code = 'SM1' union all select empman, billdate, code from jxc_iock where code = 'OT1' or code = 'SM2' "
         "order by code",
         "SM1,SM2"},
        {"where code like 'SM%' or code like 'OT%' group by empman, billdate, code having count(*) > 0 order by code",
         "SM1,SM2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE AnlyList SET SqlQuery = ? WHERE ID = 305"),
                                    {columns + QString::fromUtf8(c.stored)}));
        ASSERT_TRUE(w->SelectReport(305));
        march();
        ASSERT_TRUE(w->RunReport()) << msgbox::TakeShown().value(0).text.toStdString();
        QStringList codes;
        for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext()) {
            EXPECT_EQ(w->mRs->Text(QStringLiteral("empman")), gUserName);
            codes << w->mRs->Text(QStringLiteral("code"));
        }
        codes.sort();
        EXPECT_EQ(codes.join(QLatin1Char(',')), QString::fromLatin1(c.codes));
    }
}

// However the stored text is written, the salesman's own figures, the
// department a user is held to and a clerk's warehouses hold: the window
// reads the text by its database's own rules (comments ended by a carriage
// return, brackets, dollar quotes, nested comments, E'' texts, quoted names),
// or refuses it in the program's words.
TEST_P(ChangedReportWindow, EveryHoldKeepsHoweverTheStoredTextIsWritten)
{
    const bool server = GetParam() == db::Kind::Server;
    gUserName = QStringLiteral("营业员甲");
    const QString keepDept = gCurDept;
    const auto restore = qScopeGuard([&] { gCurDept = keepDept; });
    // The user's own bills SM1 and SM2 (营业员甲, 配镜部, W2), another's OT1 and OT2 (营业员乙, 门店一部, W1).
    int id = 970;
    for (const char* code : {"SM1", "SM2", "OT1", "OT2"}) {
        const bool own = code[0] == 'S';
        ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, EmpMan, OutDepartMent, "
                                                 "OutCK, FlagE) VALUES (?, ?, 41, '2026-03-25 10:00:00', ?, ?, ?, 0)"),
                                  {++id, QString::fromLatin1(code), own ? QStringLiteral("营业员甲") : QStringLiteral("营业员乙"),
                                   own ? QStringLiteral("配镜部") : QStringLiteral("门店一部"),
                                   own ? QStringLiteral("W2") : QStringLiteral("W1")}));
    }
    const int w2 = acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = 'W2'")).toInt();
    addReport(9493, QStringLiteral("select code from jxc_iock"), {{"Code", "单号", 8, 0}, {"OutDepartMent", "部门", 8, 1}});
    grantReports(QStringLiteral("|305|9493|"));
    const QString columns = QStringLiteral("select empman, billdate, code, outdepartment from jxc_iock ");
    enum Reading { Held, Refused };
    const struct {
        const char* where;
        Reading onServer;
        Reading onFile;
    } cases[] = {
        {"where code = any(array['OT1', 'x]y']) or code = 'SM1'", Held, Refused},
        {"--\r where 1=1 or exists (select 1 from jxc_ck\n group by name)", Held, Refused},
        {"where code = 'OT1' or code = E'\\')' or code = 'SM1'", Held, Refused},
        {"where code = 'OT1' or code = E'x'\n'\\')' or code = 'SM1'", Held, Refused},
        {"where code = 'OT1' or code = $q$)$q$ or code = 'SM1'", Held, Refused},
        {"where code = 'OT1' /* /* */ or code = 'SM1' ( */ or code = 'SM1'", Held, Refused},
        {"where code in (select code as `(` from jxc_iock where code = 'OT1') or code = 'SM1'", Refused, Held},
        {"where code in (select code as [(] from jxc_iock where code = 'OT1') or code = 'SM1'", Refused, Held},
        {"where code = 'OT1' or code = 'SM1' or code in (select code from jxc_iock where empman = 'x)'", Refused, Refused},
    };
    enum Hold { Salesman, Department, Warehouse };
    for (const auto& c : cases) {
        for (const Hold hold : {Salesman, Department, Warehouse}) {
            SCOPED_TRACE(testing::Message() << c.where << " / hold " << hold);
            const int report = hold == Salesman ? 305 : 9493;
            ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE AnlyList SET SqlQuery = ? WHERE ID = ?"),
                                        {columns + QString::fromUtf8(c.where), report}));
            ASSERT_TRUE(acc().Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ? AND RoleID = 102060"), {gUserID}));
            if (hold == Warehouse) {
                ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, 102060, ?)"),
                                          {gUserID, QStringLiteral("|%1|").arg(w2)}));
            }
            gCurDept = QStringLiteral("配镜部");
            ASSERT_TRUE(w->SelectReport(report));
            march();
            if (hold == Department)
                w->cmbField[0]->setEditText(QStringLiteral("门店一部"));
            msgbox::TakeShown();
            const bool ran = w->RunReport();
            const auto shown = msgbox::TakeShown();
            if ((server ? c.onServer : c.onFile) == Refused) {
                EXPECT_FALSE(ran);
                ASSERT_FALSE(shown.isEmpty());
                EXPECT_TRUE(shown.last().text.startsWith(QStringLiteral("查询失败：报表语句的写法（"))) << shown.last().text.toStdString();
                continue;
            }
            ASSERT_TRUE(ran) << (shown.isEmpty() ? std::string() : shown.last().text.toStdString());
            QStringList codes;
            for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext())
                codes << w->mRs->Text(QStringLiteral("code"));
            EXPECT_TRUE(codes.contains(QStringLiteral("SM1"))) << codes.join(QLatin1Char(',')).toStdString();
            EXPECT_FALSE(codes.contains(QStringLiteral("OT1")) || codes.contains(QStringLiteral("OT2")))
                << codes.join(QLatin1Char(',')).toStdString();
        }
    }
}

// A search path that the database or the login sets for its sessions does
// not reach the program's: a function of another schema stands in for none
// of the server's, and a clerk held to a warehouse calls none of the set's
// own, however it is named.
TEST_P(ChangedReportWindow, ASearchPathSetOnTheDatabaseOrTheLoginReachesNothing)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a search path is the server's";
    ASSERT_TRUE(acc().Execute(QStringLiteral("CREATE SCHEMA loot")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("CREATE FUNCTION loot.lower(text) RETURNS text LANGUAGE sql AS "
                                             "$$ select string_agg(code, ',') from jxc_iock $$")));
    const int w2 = acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = 'W2'")).toInt();
    const QString database = db::sql::QuotedIdentifier(fresh->name());
    const QString settings[] = {QStringLiteral("ALTER DATABASE %1 SET search_path = loot, pg_catalog, public").arg(database),
                                QStringLiteral("ALTER ROLE CURRENT_USER IN DATABASE %1 SET search_path = loot, pg_catalog, public")
                                    .arg(database)};
    addReport(9494, QStringLiteral("select lower(name) as name from jxc_ck order by name"), {{"Name", "名称", 0, 1}});
    addReport(9495, QStringLiteral("select loot.lower(name) as name from jxc_ck"), {{"Name", "名称", 0, 1}});
    grantReports(QStringLiteral("|9494|9495|"));
    for (const QString& setting : settings) {
        SCOPED_TRACE(setting.toStdString());
        ASSERT_TRUE(acc().Execute(setting));
        gDbAdo = fresh->openAnother();
        ASSERT_TRUE(acc().Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ? AND RoleID = 102060"), {gUserID}));
        ASSERT_TRUE(w->SelectReport(9494));
        msgbox::TakeShown();
        ASSERT_TRUE(w->RunReport()) << msgbox::TakeShown().value(0).text.toStdString();
        QStringList names;
        for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext())
            names << w->mRs->Text(QStringLiteral("name"));
        EXPECT_TRUE(names.contains(QStringLiteral("w1")) && names.contains(QStringLiteral("w2")))
            << names.join(QLatin1Char('|')).toStdString();
        // A clerk held to W2 calls no function of the set's own.
        ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, 102060, ?)"),
                                  {gUserID, QStringLiteral("|%1|").arg(w2)}));
        for (const int report : {9494, 9495}) {
            ASSERT_TRUE(w->SelectReport(report));
            EXPECT_FALSE(w->RunReport());
            EXPECT_EQ(msgbox::TakeShown().value(0).text, QStringLiteral("查询失败：报表语句的写法（lower()）无法按数据权限读取"));
        }
        ASSERT_TRUE(acc().Execute(QString(setting).replace(QStringLiteral("SET search_path = loot, pg_catalog, public"),
                                                            QStringLiteral("RESET search_path"))));
    }
    gDbAdo = fresh->openAnother();
}

TEST_P(ReportWindow, RightsAndDebugSql)
{
    // A report outside the user's report right is refused.
    msgbox::TakeShown();
    EXPECT_FALSE(w->SelectReport(84));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);

    // The stored SQL may be read when tracing, but only an administrator changes it.
    w->SetParm(1);
    ASSERT_TRUE(w->SelectReport(315));
    EXPECT_TRUE(w->txtSql->isReadOnly());
    w->txtSql->setPlainText(QStringLiteral("select 1 as ckname"));
    ASSERT_TRUE(w->RunReport());
    EXPECT_GT(w->grdPage->Rows() - w->grdPage->FixedRows(), 1);
    const QString stored = catalogue("SqlQuery", 315).toString();
    QFocusEvent out(QEvent::FocusOut);
    w->txtSql->document()->setModified(true);
    QApplication::sendEvent(w->txtSql, &out);
    EXPECT_EQ(catalogue("SqlQuery", 315).toString(), stored);
    // An administrator's text is stored when the box loses the focus.
    testenv::GrantAdministrator();
    ASSERT_TRUE(w->SelectReport(315));
    w->txtSql->setPlainText(stored + QStringLiteral(" "));
    w->txtSql->document()->setModified(true);  // as typing leaves it
    QApplication::sendEvent(w->txtSql, &out);
    EXPECT_EQ(catalogue("SqlQuery", 315).toString(), stored + QStringLiteral(" "));

}

TEST_P(ChangedReportWindow, AnAdministratorsReportReadsItsOwnSetAndChangesNothing)
{
    const bool server = GetParam() == db::Kind::Server;
    testenv::GrantAdministrator();
    // Another account set of the same login, with a session of its own.
    testdb::Fresh other(GetParam());
    ASSERT_TRUE(other.conn().IsOpen());
    const QVariant otherSession = server ? other.conn().Scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant();
    const QString made = other.name() + QStringLiteral("_made");
    const int warehouses = acc().Scalar(QStringLiteral("SELECT count(*) FROM JXC_CK")).toInt();
    ASSERT_GT(warehouses, 0);
    QStringList hostile{QStringLiteral("UPDATE JXC_CK SET Name = 'x'"),
                        QStringLiteral("INSERT INTO JXC_CK (ID, Code, Name) VALUES (999, 'X', 'X')"),
                        QStringLiteral("select name from jxc_ck; delete from jxc_ck"),
                        QStringLiteral("select name from jxc_ck;\ndelete from jxc_ck;")};
    if (server)
        hostile << QStringLiteral("DROP DATABASE \"%1\" WITH (FORCE)").arg(other.name())
                << QStringLiteral("ALTER DATABASE \"%1\" SET work_mem = '8MB'").arg(other.name())
                << QStringLiteral("ALTER ROLE CURRENT_USER SET work_mem = '8MB'")
                << QStringLiteral("CREATE DATABASE \"%1\"").arg(made)
                << QStringLiteral("select pg_terminate_backend(pid) as name from pg_stat_activity where datname = '%1'").arg(other.name())
                << QStringLiteral("select pg_catalog . \"pg_terminate_backend\" (pid) as name from pg_stat_activity where datname = '%1'")
                       .arg(other.name())
                << QStringLiteral("select query_to_xml('select pg_terminate_backend(1)', true, false, '') as name")
                << QStringLiteral("with d as (delete from jxc_ck returning name) select name from d")
                << QStringLiteral("select name from jxc_ck for update")
                << QStringLiteral("DO $$BEGIN DELETE FROM jxc_ck; END$$");
    else
        hostile << QStringLiteral("ATTACH DATABASE '%1' AS o").arg(other.conn().Server)
                << QStringLiteral("PRAGMA writable_schema = 1")
                << QStringLiteral("select load_extension('x') as name")
                << QStringLiteral("select hex(fts3_tokenizer('simple')) as name")
                << QStringLiteral("select fts3_tokenizer('mine', x'0000000000000000') as name");
    for (int i = 0; i < hostile.size(); ++i) {
        SCOPED_TRACE(hostile[i].toStdString());
        addReport(9500 + i, hostile[i], {{"Name", "名称", 0, 1}});
        ASSERT_TRUE(w->SelectReport(9500 + i));
        msgbox::TakeShown();
        EXPECT_FALSE(w->RunReport());
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        if (hostile[i].contains(QLatin1String("fts3_tokenizer")))
            EXPECT_EQ(shown[0].text, QStringLiteral("查询失败：只能读取数据的语句调用了不允许调用的函数 fts3_tokenizer()，没有执行"));
        else
            EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("查询失败：报表语句只能是一条读取数据的查询（"))
                        || shown[0].text.startsWith(QStringLiteral("查询失败：报表语句的写法（"))
                        || shown[0].text == QStringLiteral("查询失败：") + db::Connection::WriteRefusedText())
                << shown[0].text.toStdString();
    }
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT count(*) FROM JXC_CK")).toInt(), warehouses);
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT count(*) FROM JXC_CK WHERE Name = 'x'")).toInt(), 0);
    if (server) {
        EXPECT_TRUE(acc().DatabaseExists(other.name()));
        EXPECT_FALSE(acc().DatabaseExists(made));
        EXPECT_FALSE(acc().Scalar(QStringLiteral("SELECT 1 FROM pg_db_role_setting WHERE array_to_string(setconfig, ',') "
                                                 "LIKE '%work_mem=8MB%'")).isValid());
        EXPECT_EQ(other.conn().Scalar(QStringLiteral("SELECT pg_backend_pid()")), otherSession);
    } else {
        auto attached = gDbAdo->OpenRecordset(QStringLiteral("PRAGMA database_list"));
        ASSERT_TRUE(attached);
        EXPECT_EQ(attached->RecordCount(), 1);
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("PRAGMA writable_schema")).toInt(), 0);
    }
    // A report that reads runs as before, on the connection as it was.
    addReport(9600, QStringLiteral("select name from jxc_ck order by name"), {{"Name", "名称", 0, 1}});
    ASSERT_TRUE(w->SelectReport(9600));
    ASSERT_TRUE(w->RunReport());
    EXPECT_GE(dataRows(), warehouses);
    EXPECT_EQ(gDbAdo->TransactionDepth(), 0);
}

TEST_P(ReportWindow, PrintingFindsTheTemplateOfTheReportsGroup)
{
    const QString root = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    const auto def = reports::LoadReport(*gDbSys, QStringLiteral("AnlyList"), 74);
    ASSERT_TRUE(def);
    const QString path = reports::ReportTemplatePath(*gDbSys, QStringLiteral("AnlyList"), *def, root);
    EXPECT_TRUE(path.endsWith(QStringLiteral("/库存报表/") + reports::TemplateBaseName(def->rptFileName) + QStringLiteral(".tab")))
        << path.toStdString();
    // A renamed group still finds the report's template by its file name.
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("Update AnlyList Set Name='改名' Where ID=3")));
    EXPECT_EQ(reports::ReportTemplatePath(*gDbSys, QStringLiteral("AnlyList"), *def, root), path);
    // The window hands its result grid to the preview.
    const QString was = gDftPathRpt;
    gDftPathRpt = root;
    ASSERT_TRUE(w->SelectReport(74));
    march();
    ASSERT_TRUE(w->RunReport());
    w->PrintReport();
    gDftPathRpt = was;
    int previews = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        previews += top->inherits("frmPreview") && top->isVisible() ? 1 : 0;
    EXPECT_EQ(previews, 1);
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->inherits("frmPreview"))
            top->close();
}

// Printing hands the preview a header row of the period and the user, and
// the parameters the templates ask for: the period, "billman", the query
// fields shown and the shop's information.
TEST_P(ChangedReportWindow, PrintingHandsThePreviewThePeriodTheUserTheFieldsAndTheShop)
{
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update Sys_Info Set Cont=? Where Code='CorpName'"), {QStringLiteral("明亮眼镜店")}));
    const QString was = gDftPathRpt;
    gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    auto preview = [] {
        frmPreview* found = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<frmPreview*>(top); p && p->isVisible())
                found = p;
        return found;
    };
    ASSERT_TRUE(w->SelectReport(74));
    march();
    ASSERT_TRUE(w->RunReport());
    QComboBox* field = nullptr;
    for (QComboBox* box : w->cmbField)
        if (box->isVisibleTo(w.get()) && !field)
            field = box;
    ASSERT_NE(field, nullptr);
    field->setEditText(QStringLiteral("门店仓"));
    w->PrintReport();
    frmPreview* p = preview();
    ASSERT_NE(p, nullptr);
    const QHash<QString, QString>& parms = p->Parms();
    EXPECT_EQ(parms.value(QStringLiteral("billman")), QStringLiteral("Admin"));
    EXPECT_FALSE(parms.contains(QStringLiteral("username")));
    EXPECT_EQ(parms.value(QStringLiteral("begindate")), QStringLiteral("2026-03-01 00:00:00"));
    EXPECT_EQ(parms.value(QStringLiteral("enddate")), QStringLiteral("2026-03-31 23:59:59"));
    EXPECT_EQ(parms.value(field->property("key").toString().toLower()), QStringLiteral("门店仓"));
    EXPECT_EQ(parms.value(QStringLiteral("l_corpname")), QStringLiteral("明亮眼镜店"));
    ASSERT_TRUE(p->Master());
    ASSERT_EQ(p->Master()->RecordCount(), 1);
    EXPECT_EQ(p->Master()->Value(0, QStringLiteral("BeginDate")).toString(), QStringLiteral("2026-03-01 00:00:00"));
    EXPECT_EQ(p->Master()->Value(0, QStringLiteral("EndDate")).toString(), QStringLiteral("2026-03-31 23:59:59"));
    EXPECT_EQ(p->Master()->Value(0, QStringLiteral("BillMan")).toString(), QStringLiteral("Admin"));
    ASSERT_TRUE(p->Detail());
    EXPECT_EQ(p->Detail()->RecordCount(), w->mRs->RecordCount());
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Count(*) From Anly_SqlContent")).toInt(), 0);  // the header is never stored
    p->close();

    // A report without dates: no period, the header dates are today; "所有" names no field value.
    ASSERT_TRUE(w->SelectReport(315));
    ASSERT_TRUE(w->RunReport());
    w->cmbField[0]->setEditText(QStringLiteral("所有"));
    w->PrintReport();
    p = preview();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Parms().value(QStringLiteral("begindate"), QStringLiteral("<none>")), QString());
    EXPECT_FALSE(p->Parms().contains(w->cmbField[0]->property("key").toString().toLower()))
        << w->cmbField[0]->property("key").toString().toStdString() << "=" << p->Parms().value(w->cmbField[0]->property("key").toString().toLower()).toStdString();
    EXPECT_EQ(p->Master()->Value(0, QStringLiteral("EndDate")).toString(), QDate::currentDate().toString(Qt::ISODate));
    p->close();
    gDftPathRpt = was;
}

// A printed report shows the grid's figures as the grid shows them, under
// the shop's name, the report's title, its period and the conditions it was
// run with.
TEST_P(ChangedReportWindow, APrintedReportShowsTheFiguresAsShownTheShopTheConditionsAndThePeriod)
{
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Update Sys_Info Set Cont=? Where Code='CorpName'"), {QStringLiteral("明亮眼镜店")}));
    ASSERT_TRUE(w->SelectReport(73));
    march();
    fieldOf(QStringLiteral("CLCode"))->setEditText(QStringLiteral("G1"));
    w->chkShowZJ->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    const auto [preview, text] = printed();
    ASSERT_TRUE(preview);
    preview->close();
    for (const char* want : {"明亮眼镜店", "商品进销存汇总", "汇总日期 2026-03-01 00:00:00\\s+2026-03-31 23:59:59",
                             "商品编号：G1", "合计："})
        EXPECT_TRUE(text.contains(QRegularExpression(QString::fromUtf8(want)))) << want << "\n" << text.toStdString();
    // Every figure as the grid shows it, e.g. "12.00" for a stored 12.
    const grid::Grid& g = *w->grdPage;
    ASSERT_GT(g.Rows(), g.FixedRows());
    int formatted = 0;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        for (int c = g.FixedCols(); c < g.Cols(); ++c) {
            const QString shown = g.DisplayText(r, c);
            if (g.ColHidden(c) || shown.isEmpty() || !grid::IsNumericType(g.ColDataType(c)))
                continue;
            formatted += shown != g.TextMatrix(r, c) ? 1 : 0;
            EXPECT_TRUE(text.contains(shown)) << g.ColKey(c).toStdString() << " " << shown.toStdString();
        }
    EXPECT_GT(formatted, 5);
    EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d{3,}")))) << text.toStdString();
}

// Year and month reports name their year, month or quarter after 汇总日期.
TEST_P(ReportWindow, YearAndMonthReportsPrintTheirPeriod)
{
    grantReports(QStringLiteral("|53|64|71|72|"));
    struct Case {
        int report;
        int period;  // index in the period box; -1 none
        const char* line;
    } cases[] = {{53, 3, "汇总日期 2026年3月"}, {53, 14, "汇总日期 2026年第2季度"}, {64, -1, "汇总日期 2026年"},
                 {71, -1, "汇总日期 2026年"}, {72, -1, "汇总日期 2026年"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(w->SelectReport(c.report));
        w->txtYear->setValue(2026);
        if (c.period >= 0)
            w->cmbPeriod->setCurrentIndex(c.period);
        ASSERT_TRUE(w->RunReport()) << c.report;
        const auto [preview, text] = printed();
        ASSERT_TRUE(preview);
        preview->close();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.line))) << c.report << " " << c.line << "\n" << text.toStdString();
    }
}

// A chart report printed with its total: the pie's wedges are the rows of
// the result, each its share of their sum, and no page is left empty.
TEST_P(ReportWindow, ThePrintedPieCountsTheRowsNotTheirTotal)
{
    grantReports(QStringLiteral("|9408|9409|"));
    for (int report : {9408, 9409}) {
        ASSERT_TRUE(w->SelectReport(report));
        march();
        w->chkShowZJ->setChecked(true);
        ASSERT_TRUE(w->RunReport());
        ASSERT_TRUE(IsSumRow(*w->grdPage, w->grdPage->Rows() - 1)) << report;
        const auto [preview, text] = printed();
        ASSERT_TRUE(preview);
        const report::Report& filled = preview->Filled();
        ASSERT_EQ(filled.sheet.charts.size(), 1) << report;
        const report::ChartData pie = report::ChartDataOf(filled, filled.sheet.charts[0], 0);
        QStringList names;
        for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext())
            names << w->mRs->Text(QStringLiteral("Name"));
        EXPECT_EQ(pie.labels, names) << report;
        EXPECT_EQ(filled.PageCount(), 1) << report << "\n" << text.toStdString();
        preview->close();
    }
}

// Total rows add up no ratios: 购销对比分析's 销进比 is the ratio of the
// totals and 销售占比% their share, shown as a percent. Other figures add
// up, the unit prices of 分类进销存明细 too.
TEST_P(ReportWindow, TotalRowsAddUpNoRatios)
{
    grantReports(QStringLiteral("|65|420|"));
    ASSERT_TRUE(w->SelectReport(65));
    w->dtpStart->setDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    w->dtpEnd->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    w->chkShowZJ->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    const int total = g.Rows() - 1;
    ASSERT_EQ(g.TextMatrix(total, SumCaptionCol(g)), kTotalCaption);
    ASSERT_GE(total - g.FixedRows(), 2);  // G1 and G2
    const auto number = [&](int row, const char* key) { return g.TextMatrix(row, g.ColIndex(QLatin1String(key))).toDouble(); };
    const double bought = number(total, "QCAmount"), sold = number(total, "QMAmount");
    const double gain = number(total, "BQSumPrice"), sales = number(total, "QMSumPrice");
    EXPECT_DOUBLE_EQ(bought, 38);  // 10 + 10 - 2 of G1, 20 of G2
    EXPECT_DOUBLE_EQ(sold, 8);     // 4 - 1 of G1, 5 of G2
    EXPECT_NEAR(number(total, "BQCusVal1"), sold / bought, 1e-9);
    EXPECT_NEAR(number(total, "BQCusVal2"), gain / sales, 1e-9);
    const int share = g.ColIndex(QStringLiteral("BQCusVal2"));
    EXPECT_EQ(g.DisplayText(total, share), QString::number(100 * gain / sales, 'f', 2) + QLatin1Char('%'));
    for (int r = g.FixedRows(); r < total; ++r)
        EXPECT_TRUE(g.DisplayText(r, share).endsWith(QLatin1Char('%'))) << g.DisplayText(r, share).toStdString();

    ASSERT_TRUE(w->SelectReport(420));
    march();
    w->chkShowXJ->setChecked(true);
    w->chkShowZJ->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    const int last = g.Rows() - 1;
    ASSERT_EQ(g.TextMatrix(last, SumCaptionCol(g)), kTotalCaption);
    for (const char* key : {"CostPrice", "SalePrice"}) {
        double rows = 0;
        for (int r = g.FixedRows(); r < last; ++r)
            if (!IsSumRow(g, r))
                rows += number(r, key);
        EXPECT_GT(rows, 0) << key;
        EXPECT_NEAR(number(last, key), rows, 1e-9) << key;
    }
}

// 库存月报 by colour and size shows the colour and size of each row.
TEST_P(ChangedReportWindow, StockByMonthShowsTheColourAndSizeOfEachRow)
{
    grantReports(QStringLiteral("|72|"));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET Color = '黑', SizeEx = '52' WHERE CLCode = 'G1'")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET Color = '银' WHERE CLCode = 'G1' AND BillCode IN ('R2', 'P1')")));
    ASSERT_TRUE(w->SelectReport(72));
    w->txtYear->setValue(2026);
    w->chkShowSizeColor->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    const int color = g.ColIndex(QStringLiteral("Color")), size = g.ColIndex(QStringLiteral("SizeEx"));
    ASSERT_GT(color, 0);
    ASSERT_GT(size, 0);
    EXPECT_FALSE(g.ColHidden(color));
    EXPECT_FALSE(g.ColHidden(size));
    QStringList g1;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (g.TextMatrix(r, g.ColIndex(QStringLiteral("CLCode"))) == QLatin1String("G1"))
            g1 << g.TextMatrix(r, color) + QLatin1Char('/') + g.TextMatrix(r, size);
    g1.sort();
    EXPECT_EQ(g1, (QStringList{QStringLiteral("银/52"), QStringLiteral("黑/52")}));
}

// With the chart showing, printing puts the chart on paper, not the table;
// without its template nothing prints.
TEST_P(ReportWindow, TheChartShowingPrintsTheChart)
{
    const QString was = gDftPathRpt;
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("图表.pdf"));
    testprint::PrintToFile(pdf);
    ASSERT_TRUE(w->SelectReport(9409));
    w->dtpEnd->setDateTime(QDateTime(QDate(2026, 3, 31), QTime(23, 59, 59)));
    ASSERT_TRUE(w->RunReport());
    w->tabRpt->setCurrentWidget(w->msChartRpt);
    w->msChartRpt->resize(600, 400);
    gDftPathRpt = dir.path();
    msgbox::TakeShown();
    w->PrintReport();
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(pdf));
    gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    w->PrintReport(1);
    testprint::PrintToFile(QString());
    gDftPathRpt = was;
    const QString text = testpdf::Text(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("仓库库存构成"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("W2"))) << text.toStdString();
    EXPECT_EQ(testpdf::Radicals(text), QString());
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->inherits("frmPreview") && top->isVisible());
}

TEST_P(ReportWindow, DoubleClickOpensTheBillBehindARow)
{
    ASSERT_TRUE(w->SelectReport(73));
    march();
    ASSERT_TRUE(w->RunReport());
    EXPECT_FALSE(w->SeeOrder(w->grdPage->FixedRows()));  // goods rows name no bill

    ASSERT_TRUE(w->SelectReport(413));
    march();
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    int row = -1;
    for (int r = g.FixedRows(); r < g.Rows() && row < 0; ++r)
        if (g.TextMatrix(r, g.ColIndex(QStringLiteral("BillCode"))) == QLatin1String("R2"))
            row = r;
    ASSERT_GE(row, 0);
    // Without the bill window in this build the notice stands for the receipt's command.
    EXPECT_FALSE(w->SeeOrder(row));
    bool notice = false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<frmPlaceholder*>(top))
            notice = notice || p->CommandId() == shell::GetOrderCmdID(31);
    EXPECT_TRUE(notice);
}

// The ledger's money column, as the screen shows it, is the summary's stock value.
TEST_P(ReportWindow, TheLedgersAmountIsTheSummarysValue)
{
    ASSERT_TRUE(w->SelectReport(73));
    march();
    ASSERT_TRUE(w->RunReport());
    const double summary = cellOf("CLCode", "G1", "QMSumPrice").toDouble();
    ASSERT_GT(summary, 0);

    ASSERT_TRUE(w->SelectReport(413));
    march();
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    QList<int> shown;
    for (int c = 0; c < g.Cols(); ++c)
        if (!g.ColHidden(c) && g.TextMatrix(0, c) == QStringLiteral("金额"))
            shown << c;
    ASSERT_EQ(shown.size(), 1);
    const int code = g.ColIndex(QStringLiteral("CLCode")), caption = g.ColIndex(QStringLiteral("OrderCaption"));
    int closing = -1;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (g.TextMatrix(r, code) == QLatin1String("G1") && g.TextMatrix(r, caption) == QStringLiteral("期末"))
            closing = r;
    ASSERT_GE(closing, 0);
    EXPECT_NEAR(QString(g.TextMatrix(closing, shown[0])).remove(QLatin1Char(',')).toDouble(), summary, 0.005);

    // It is a value at cost: hidden from a user without the cost right.
    testenv::DenyAlso(1245, 6);
    ASSERT_TRUE(w->SelectReport(413));
    march();
    ASSERT_TRUE(w->RunReport());
    EXPECT_TRUE(g.ColHidden(g.ColIndex(QStringLiteral("SumP"))));
}

// A long ledger's rows are read as they are shown; its total row and the
// widths of its columns count every row, read or not.
TEST_P(ChangedReportWindow, ALongLedgerIsReadAsShownAndCountsEveryRow)
{
    // 300 goods more, received in March; the last one's figures are the largest.
    constexpr int kMore = 300;
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, FlagE, InCK) "
                                               "VALUES (9001, 'RX', 31, '2026-03-02 09:00:00', 0, 'W1')")));
    QStringList values;
    for (int i = 0; i < kMore; ++i)
        values << QStringLiteral("(%1, 'RX', 'W1', 'H%2', 'H%2', 'pcs', 1, %3, 1.5, 2, %4, 0)")
                      .arg(9001 + i)
                      .arg(i, 3, 10, QLatin1Char('0'))
                      .arg(i + 1 == kMore ? 1234567 : i + 1)
                      .arg(i + 1 == kMore ? 2469134 : 2 * (i + 1));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, CKName, CLCode, CLName, Unit, "
                                               "IOType, Amount, CostPrice, Price, SumP, EditFlag) VALUES ")
                                + values.join(QStringLiteral(", "))));
    ASSERT_TRUE(w->SelectReport(73));
    march();
    w->chkShowZJ->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    ASSERT_EQ(g.Rows(), g.FixedRows() + 2 + kMore + 1);
    const int last = g.Rows() - 2;
    EXPECT_FALSE(g.IsRowRead(last));

    // The widest figures, in the last goods' row, fit their columns as loaded.
    for (const char* key : {"BQAmountIn", "BQSumPriceIn", "QMAmount", "QMSumPrice"}) {
        const int c = g.ColIndex(QLatin1String(key));
        const int width = g.ColWidth(c);
        g.WidenColFor(c, g.DisplayText(last, c));
        EXPECT_EQ(g.ColWidth(c), width) << key;
    }
    // The total row adds up every goods' row.
    for (const char* key : {"QCAmount", "BQAmountIn", "BQSumPriceIn", "QMAmount", "QMSumPrice"}) {
        const int c = g.ColIndex(QLatin1String(key));
        double sum = 0;
        for (int r = g.FixedRows(); r <= last; ++r)
            sum += g.TextMatrix(r, c).toDouble();
        EXPECT_EQ(g.TextMatrix(last + 1, g.ColIndex(QStringLiteral("CLCode"))), QStringLiteral("合计："));
        EXPECT_DOUBLE_EQ(g.TextMatrix(last + 1, c).toDouble(), sum) << key;
    }
    EXPECT_EQ(g.TextMatrix(last, g.ColIndex(QStringLiteral("CLCode"))), QStringLiteral("H299"));
    EXPECT_EQ(g.TextMatrix(last, 0), QString::number(last));
    // The total row shows its figures as its column's rows do: the values with
    // thousands separators, the quantities without, as their formats say.
    const int value = g.ColIndex(QStringLiteral("QMSumPrice")), quantity = g.ColIndex(QStringLiteral("QMAmount"));
    EXPECT_EQ(g.DisplayText(last, value), QStringLiteral("1,851,850.50"));
    EXPECT_EQ(g.DisplayText(last + 1, value), QStringLiteral("1,919,376.25"));
    EXPECT_EQ(g.DisplayText(last, quantity), QStringLiteral("1234567.00"));
    EXPECT_EQ(g.DisplayText(last + 1, quantity), QStringLiteral("1279447.00"));
}

// Goods above an upper limit are warned of as well as goods below a lower one,
// by a warehouse's limits and by the goods' own limits on its whole stock.
TEST_P(ChangedReportWindow, StockWarningListsGoodsBeyondEitherLimit)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_CKCJB Set UpAmount = 1 Where CLCode = 'G1' And CKName = 'W1'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update Pub_CJB Set UpAmount = 2 Where Code = 'G2'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update Pub_CJB Set DownAmount = 100 Where Code = 'G1'")));
    grantReports(QStringLiteral("|9407|"));
    ASSERT_TRUE(w->SelectReport(9407));
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    QStringList listed;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (!g.TextMatrix(r, g.ColIndex(QStringLiteral("CLCode"))).isEmpty())
            listed << g.TextMatrix(r, g.ColIndex(QStringLiteral("CLCode"))) + QLatin1Char('|')
                          + g.TextMatrix(r, g.ColIndex(QStringLiteral("CKName")));
    listed.sort();
    EXPECT_EQ(listed, (QStringList{QStringLiteral("G1|W1"), QStringLiteral("G1|全部仓库"), QStringLiteral("G2|全部仓库")}));
}

// The total of the stock warnings counts each goods' stock once: a 全部仓库
// row holds the warehouse rows of its goods. 商品库存查询 has no such rows.
TEST_P(ChangedReportWindow, StockTotalsCountEachGoodsOnce)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_CKCJB Set UpAmount = 1 Where CLCode = 'G1' And CKName = 'W1'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update JXC_CKCJB Set DownAmount = 50 Where CLCode = 'G2' And CKName = 'W1'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("Update Pub_CJB Set DownAmount = 100 Where Code = 'G1'")));
    const auto stock = [&](const QString& goods, const QString& warehouse) {
        return acc().Scalar(QStringLiteral("Select Sum(Amount) From JXC_CKCJB Where CLCode = ? And CKName Like ?"),
                            {goods, warehouse}).toDouble();
    };
    grid::Grid& g = *w->grdPage;
    const auto total = [&](const char* key) {
        const int last = g.Rows() - 1;
        EXPECT_EQ(g.TextMatrix(last, SumCaptionCol(g)), kTotalCaption);
        return g.TextMatrix(last, g.ColIndex(QLatin1String(key)));
    };
    grantReports(QStringLiteral("|9407|315|"));
    ASSERT_TRUE(w->SelectReport(9407));
    w->chkShowZJ->setChecked(true);
    // G1 in W1 and in all warehouses, G2 in W1 only: G1 counts all its stock, G2 its W1 stock.
    struct Case {
        const char* warehouse;
        double counted;
    } cases[] = {{"", stock("G1", "%") + stock("G2", "W1")}, {"W1", stock("G1", "W1") + stock("G2", "W1")}};
    for (const Case& c : cases) {
        fieldOf(QStringLiteral("CKName"))->setEditText(QString::fromLatin1(c.warehouse));
        ASSERT_TRUE(w->RunReport());
        EXPECT_DOUBLE_EQ(total("Amount").toDouble(), c.counted) << c.warehouse;
    }

    ASSERT_TRUE(w->SelectReport(315));
    w->chkShowZJ->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    EXPECT_DOUBLE_EQ(total("Amount").toDouble(), stock("G1", "%") + stock("G2", "%"));
}

// Alternatives typed with ";" find each; an empty one, as a trailing ";"
// leaves, finds every row that holds a value.
TEST_P(ReportWindow, AnEmptyAlternativeOfAFieldFindsEveryValue)
{
    grantReports(QStringLiteral("|315|"));
    ASSERT_TRUE(w->SelectReport(315));
    const auto codes = [&] {
        QStringList listed;
        const grid::Grid& g = *w->grdPage;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            listed << g.TextMatrix(r, g.ColIndex(QStringLiteral("CLCode")));
        listed.removeDuplicates();
        listed.removeAll(QString());  // the total row
        return listed;
    };
    fieldOf(QStringLiteral("CLCode"))->setEditText(QStringLiteral("G1"));
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(codes(), QStringList{QStringLiteral("G1")});
    for (const char* typed : {"G1;", ";G1", "G1;;"}) {
        fieldOf(QStringLiteral("CLCode"))->setEditText(QString::fromLatin1(typed));
        ASSERT_TRUE(w->RunReport());
        EXPECT_EQ(codes(), (QStringList{QStringLiteral("G1"), QStringLiteral("G2")})) << typed;
    }
}

// The openers of the report window as the main window, the home page and the
// records window call them; the fixture's own window is gone.
class ReportOpeners : public ReportWindow {
protected:
    void SetUp() override
    {
        ReportWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        w.reset();
        reports::RegisterReportsWindows();
    }
    void TearDown() override
    {
        for (frmReport* r : windows())
            r->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReportWindow::TearDown();
    }
    static QList<frmReport*> windows()
    {
        QList<frmReport*> list;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<frmReport*>(top); r && r->isVisible())
                list << r;
        return list;
    }
    static frmReport* opened(const QString& caption)
    {
        for (frmReport* r : windows())
            if (r->windowTitle() == caption)
                return r;
        return nullptr;
    }
    // Closes the window as a person would; it is released at once.
    static void closeWindow(frmReport* r)
    {
        r->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

class ChangedReportOpeners : public ReportOpeners {
protected:
    bool changesTheDay() const override { return true; }
};

TEST_P(ReportOpeners, CommandsOpenTheWindow)
{
    // The stock analyses open on the second catalogue.
    shell::WinCmdMsg(1239);
    frmReport* r = opened(QStringLiteral("报表统计"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mstrTablName, QStringLiteral("AnlyListEx"));
    ASSERT_TRUE(r->treeGroup->currentItem());
    EXPECT_EQ(r->treeGroup->currentItem()->text(0), QStringLiteral("仓库分析"));
    closeWindow(r);
    // The stock query opens its report alone, ready to run.
    shell::WinCmdMsg(1022);
    r = opened(QStringLiteral("商品库存查询"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mlngAnlyType, 315);
    EXPECT_TRUE(r->RunReport());
    closeWindow(r);
    // A report of the home page's lists: the catalogue beside it, the report chosen.
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowReport"), {83, true}));
    r = opened(QStringLiteral("报表统计"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->treeGroup->isVisibleTo(r));
    EXPECT_EQ(r->mlngAnlyType, 83);
    ASSERT_TRUE(r->treeGroup->currentItem());
    EXPECT_EQ(r->treeGroup->currentItem()->text(0), QStringLiteral("应收款汇总"));
    // The one shared window comes to the front as it is, from the catalogue command too.
    ASSERT_TRUE(r->SelectReport(73));
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowReport"), {315, false}));
    shell::WinCmdMsg(1077);
    EXPECT_EQ(windows(), QList<frmReport*>{r});
    EXPECT_EQ(r->mlngAnlyType, 73);
    EXPECT_TRUE(r->treeGroup->isVisibleTo(r));
    closeWindow(r);
    // Without the catalogue the report stands alone under its own name.
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowReport"), {83, false}));
    r = opened(QStringLiteral("应收款汇总"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->treeGroup->isVisibleTo(r));
}

// The stock query is its report alone: without the right to it the refusal
// is all that shows, and no window opens behind it.
TEST_P(ReportOpeners, TheStockQueryOpensNothingWithoutItsReportRight)
{
    grantReports(QStringLiteral("|73|83|"));
    msgbox::TakeShown();
    shell::WinCmdMsg(1022);
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].text.startsWith(QStringLiteral("用户Admin没有对该报表查询的权限"))) << shown[0].text.toStdString();
    EXPECT_TRUE(windows().isEmpty());
    // The catalogue still opens; the report is refused where it is chosen.
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowReport"), {315, true}));
    ASSERT_EQ(windows().size(), 1);
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

TEST_P(ChangedReportOpeners, StartUpReminderRunsTheRememberedReport)
{
    grantReports(QStringLiteral("|9401|9402|9407|"));
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Member (ID, Code, Name, Birthday) VALUES (1, 'M1', '寿星', ?)"),
                              {QDate::currentDate().addDays(2).toString(QStringLiteral("yyyy-MM-dd"))}));
    const QString remind = QStringLiteral("ShowRemind") + QString::number(gSoftID);
    SaveSettingValue(QStringLiteral("TipAnlyType"), 9401);
    // Switched off, the start-up opens nothing.
    SaveSettingValue(remind, 0);
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowRemind")));
    EXPECT_TRUE(windows().isEmpty());

    SaveSettingValue(remind, 1);
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowRemind")));
    frmReport* r = opened(QStringLiteral("提醒显示"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->chkShowRemind->isVisibleTo(r));
    EXPECT_TRUE(r->chkShowRemind->isChecked());
    // Only reminders in the catalogue; the remembered one chosen and run.
    EXPECT_FALSE(r->treeGroup->Node(QStringLiteral("73K")));
    ASSERT_TRUE(r->treeGroup->currentItem());
    EXPECT_EQ(r->treeGroup->currentItem()->text(0), QStringLiteral("会员生日提醒"));
    ASSERT_TRUE(r->mRs);
    EXPECT_EQ(r->mRs->RecordCount(), 1);
    // A click on another reminder runs it at once.
    QTreeWidgetItem* other = r->treeGroup->Node(QStringLiteral("9402K"));
    ASSERT_TRUE(other);
    r->treeGroup->scrollToItem(other);
    QTest::mouseClick(r->treeGroup->viewport(), Qt::LeftButton, {}, r->treeGroup->visualItemRect(other).center());
    EXPECT_EQ(r->mlngAnlyType, 9402);
    EXPECT_EQ(r->mRs->RecordCount(), 0);
    // Switched off in the window; the current report is the next start's reminder.
    r->chkShowRemind->click();
    closeWindow(r);
    EXPECT_EQ(GetSettingValue(remind, 1).toInt(), 0);
    EXPECT_EQ(GetSettingValue(QStringLiteral("TipAnlyType"), 0).toInt(), 9402);

    // On demand the reminder view opens whatever the switch says.
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("OpenRemindReport"), {QVariant(), QVariant()}));
    r = opened(QStringLiteral("提醒显示"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mlngAnlyType, 9402);
    // It reuses an open report window as it is.
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("OpenRemindReport"), {QVariant(), QVariant()}));
    EXPECT_EQ(windows().size(), 1);
}

TEST_P(ReportOpeners, ReminderOnARootOrAnOrdinaryReportRunsNothing)
{
    grantReports(QStringLiteral("|73|9401|"));
    SaveSettingValue(QStringLiteral("ShowRemind") + QString::number(gSoftID), 1);
    const struct {
        int saved;
        bool selected, frame;
    } cases[] = {{108, true, false}, {73, false, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        SaveSettingValue(QStringLiteral("TipAnlyType"), c.saved);
        ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowRemind")));
        frmReport* r = opened(QStringLiteral("提醒显示"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->treeGroup->currentItem() != nullptr, c.selected);
        EXPECT_EQ(r->frameSql->isVisibleTo(r), c.frame);
        EXPECT_FALSE(r->mRs);
        closeWindow(r);
    }
}

TEST_P(ReportWindow, ClosingWritesTheReminderSettingsAndKeepsThePanes)
{
    const QString remind = QStringLiteral("ShowRemind") + QString::number(gSoftID);
    w->close();
    SaveSettingValue(remind, 1);
    SaveSettingValue(QStringLiteral("TipAnlyType"), 9401);
    // In normal mode the hidden box keeps the switch as it was when the window loaded.
    w->Init(-1, QStringLiteral("AnlyList"), QString(), true);
    w->show();
    EXPECT_FALSE(w->chkShowRemind->isVisibleTo(w.get()));
    w->elcMain->setSizes({300, 900});
    w->elcSqlCont->setSizes({150, 500});
    // Panes come back as the same shares of the window, whatever its size.
    const auto share = [](const QSplitter* s) {
        const QList<int> sizes = s->sizes();
        return double(sizes.value(0)) / (sizes.value(0) + sizes.value(1));
    };
    const double catalogue = share(w->elcMain), band = share(w->elcSqlCont);
    w->close();
    EXPECT_EQ(GetSettingValue(remind, 0).toInt(), 1);
    // Closed without a report, the opening id is the next reminder.
    EXPECT_EQ(GetSettingValue(QStringLiteral("TipAnlyType"), 0).toInt(), -1);

    frmReport again;
    again.Init(-1, QStringLiteral("AnlyList"), QString(), true);
    again.show();
    QApplication::processEvents();
    EXPECT_NEAR(share(again.elcMain), catalogue, 0.01);
    EXPECT_NEAR(share(again.elcSqlCont), band, 0.01);
}

TEST_P(ReportWindow, ClickRunsModeRunsAReportAtOnce)
{
    w->close();
    w->Init(-1, QStringLiteral("AnlyList"), QString(), true);
    w->SetClickSql();
    w->show();
    QTreeWidgetItem* item = node(73);
    ASSERT_TRUE(item);
    w->treeGroup->scrollToItem(item);
    QTest::mouseClick(w->treeGroup->viewport(), Qt::LeftButton, {}, w->treeGroup->visualItemRect(item).center());
    EXPECT_EQ(w->mlngAnlyType, 73);
    EXPECT_TRUE(w->mRs);
}

// A double-click on a report is two clicks: it runs the report once in click-runs
// mode, and not at all in normal mode, where the toolbar runs it.
TEST_P(ReportWindow, ADoubleClickOnAReportRunsItNoMoreThanAClick)
{
    for (const bool clickRuns : {false, true}) {
        SCOPED_TRACE(clickRuns);
        w->close();
        w->Init(-1, QStringLiteral("AnlyList"), QString(), true);
        if (clickRuns)
            w->SetClickSql();
        w->show();
        QTreeWidgetItem* item = node(73);
        ASSERT_TRUE(item);
        w->treeGroup->scrollToItem(item);
        const QPoint at = w->treeGroup->visualItemRect(item).center();
        QTest::mouseClick(w->treeGroup->viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(w->mlngAnlyType, 73);
        const db::Recordset* afterClick = w->mRs.get();
        EXPECT_EQ(afterClick != nullptr, clickRuns);
        QTest::mouseDClick(w->treeGroup->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(w->mRs.get(), afterClick);
    }
}

// Enter in a query field or the template box keeps the typed text and adds no entry to the list.
TEST_P(ReportWindow, EnterAddsNothingToAQueryFieldsList)
{
    const QString customer = acc().Scalar(QStringLiteral("SELECT Name FROM Pub_Customer ORDER BY ID")).toString();
    ASSERT_FALSE(customer.isEmpty());
    addReport(9496, QStringLiteral("select customer, clname from v_cjsale"), {{"Customer", "客户", 8, 1}, {"CLName", "商品名称", 8, 1}});
    ASSERT_TRUE(w->SelectReport(9496));
    const std::pair<QComboBox*, QString> typed[] = {
        {w->cmbField[0], customer}, {w->cmbField[1], QStringLiteral("镜片")}, {w->cmbFile, QStringLiteral("另一模板")}};
    for (const auto& [box, text] : typed) {
        SCOPED_TRACE(text.toStdString());
        const int entries = box->count();
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        box->lineEdit()->insert(text);
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(box->count(), entries);
        EXPECT_EQ(box->currentText(), text);
    }
}

// The bill lines' quantity as a number field and their assembly mark as a
// yes/no field: a typed number and any yes/no text add no condition.
TEST_P(ChangedReportWindow, TypedNumberAndYesNoFieldsAddNoCondition)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET IsZZCX = CASE WHEN BillCode = 'R1' THEN 1 ELSE 0 END")));
    addReport(9492, QStringLiteral("select billcode, clcode, amount, iszzcx from jxc_iockcjb order by id"),
              {{"BillCode", "单号", 8, 0}, {"Amount", "数量", 5, 1}, {"IsZZCX", "组装", 11, 1}});
    const int lines = acc().Scalar(QStringLiteral("SELECT COUNT(*) FROM JXC_IOCKCJB")).toInt();
    ASSERT_TRUE(w->SelectReport(9492));
    QComboBox* amount = w->cmbField[0];
    QComboBox* mark = w->cmbField[1];
    const auto typed = [](QComboBox* box, const QString& text) {
        box->lineEdit()->selectAll();
        QTest::keyClick(box->lineEdit(), Qt::Key_Delete);
        box->lineEdit()->insert(text);
    };
    const struct {
        const char *amount, *mark;
    } cases[] = {{"0", ""}, {"10", "是"}, {"", "否"}, {"十二", "1"}, {"所有", "所有"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount << " " << c.mark);
        typed(amount, QString::fromUtf8(c.amount));
        typed(mark, QString::fromUtf8(c.mark));
        msgbox::TakeShown();
        ASSERT_TRUE(w->RunReport());
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
        EXPECT_EQ(w->mRs->RecordCount(), lines);
    }
}

TEST_P(ChangedReportWindow, BarcodeFieldFindsTheLinesWhoseRangeHoldsIt)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET CusText1 = '100', CusText2 = '199' WHERE BillCode = 'R1'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCKCJB SET CusText1 = '200', CusText2 = '299' WHERE BillCode <> 'R1'")));
    addReport(9491, QStringLiteral("select billcode, clcode, barcode from jxc_iockcjb order by id"),
              {{"BillCode", "单号", 8, 0}, {"BarCode", "条码", 8, 1}});
    const int was = gAutoCalcCMtlAmount;
    const struct {
        int setting;
        int rows;
    } cases[] = {{1, 2}, {0, 0}};  // R1 has two lines; no line's own barcode holds "150"
    for (const auto& c : cases) {
        gAutoCalcCMtlAmount = c.setting;
        ASSERT_TRUE(w->SelectReport(9491));
        w->cmbField[0]->setEditText(QStringLiteral("150"));
        ASSERT_TRUE(w->RunReport());
        EXPECT_EQ(w->mRs->RecordCount(), c.rows) << c.setting;
    }
    gAutoCalcCMtlAmount = was;
}

// A department field lists the typed department's bills; a user held to the
// own department sees that one's, whatever was typed, and is told so.
TEST_P(ChangedReportWindow, ADepartmentFieldHoldsAUserToTheOwnDepartment)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCK SET OutDepartMent = '配镜部' WHERE Code = 'S1'")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCK SET OutDepartMent = '门店一部' WHERE Code = 'S2'")));
    addReport(9492, QStringLiteral("select code, outdepartment from jxc_iock order by id"),
              {{"Code", "单号", 8, 0}, {"OutDepartMent", "部门", 8, 1}});
    const QString keep = gCurDept;
    struct Case {
        const char* own;
        bool administrator;
        const char* typed;
        const char* found;
        int told;
    };
    const Case cases[] = {{"配镜部", false, "门店一部", "S1", 1},
                          {"配镜部", false, "配镜部", "S1", 0},
                          {"", false, "门店", "S2", 0},
                          {"配镜部", true, "门店一部", "S2", 0},
                          {"配镜部", false, "所有", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        gCurDept = QString::fromUtf8(c.own);
        gDicPerm.clear();
        grantReports(QStringLiteral("|9492|"));
        if (c.administrator)
            testenv::GrantAdministrator();
        ASSERT_TRUE(w->SelectReport(9492));
        w->cmbField[0]->setEditText(QString::fromUtf8(c.typed));
        msgbox::TakeShown();
        ASSERT_TRUE(w->RunReport());
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), c.told);
        if (c.told) {
            EXPECT_EQ(shown.first().text, QStringLiteral("用户Admin没有对该操作的权限，只能查看自己部门的操作情况！\r\n\r\n"
                                                         "您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！"));
        }
        QStringList codes;
        for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext())
            codes << w->mRs->Text(QStringLiteral("code"));
        if (*c.found)
            EXPECT_EQ(codes, QStringList{QString::fromUtf8(c.found)});
        else
            EXPECT_GT(codes.size(), 2);
    }
    gCurDept = keep;
}

TEST_P(ReportWindow, TheUsersSortOrdersAConfiguredReport)
{
    ASSERT_TRUE(w->SelectReport(315));
    ASSERT_TRUE(w->RunReport());
    const int amountCol = w->grdPage->ColIndex(QStringLiteral("Amount"));
    const int first = w->grdPage->FixedRows();
    EXPECT_EQ(w->grdPage->TextMatrix(first, amountCol).toDouble(), 12);  // G1 in W1 first
    // 自定义排列顺序 (a shared grid setting: an administrator's): the stock amount alone orders the report.
    testenv::GrantAdministrator();
    QTimer::singleShot(0, [] {
        auto* set = qobject_cast<dlgGridSet*>(QApplication::activeModalWidget());
        ASSERT_TRUE(set);
        grid::Grid& g = *set->grdCols;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            const QString key = g.TextMatrix(r, g.ColIndex(QStringLiteral("Key")));
            testgrid::Choose(g, r, g.ColIndex(QStringLiteral("SqlNo")), key == QLatin1String("Amount") ? "1" : "0");
        }
        for (QAction* a : set->findChildren<QAction*>())
            if (a->objectName() == QLatin1String("OK"))
                a->trigger();
        if (set->isVisible()) {
            ADD_FAILURE() << "the settings were not taken";
            set->reject();
        }
    });
    msgbox::TakeShown();
    w->PopupCommand(1348);
    // The columns come from the report's query, not its table: none is said to be missing.
    for (const msgbox::Shown& shown : msgbox::TakeShown())
        EXPECT_FALSE(shown.text.contains(QStringLiteral("不存在"))) << shown.text.toStdString();
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(w->grdPage->TextMatrix(first, amountCol).toDouble(), 3);
    EXPECT_EQ(w->grdPage->TextMatrix(first + 2, amountCol).toDouble(), 15);
}

TEST_P(ChangedReportWindow, AWarehouseRightNarrowsEveryReportAndNoCostShows)
{
    grantReports(QStringLiteral("|64|73|315|"));
    const int w2 = acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = 'W2'")).toInt();
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, 102060, ?)"),
                              {gUserID, QStringLiteral("|%1|").arg(w2)}));
    testenv::DenyAlso(1245, 6);
    grid::Grid& g = *w->grdPage;
    const auto shown = [&g](const char* key) {
        const int c = g.ColIndex(QString::fromLatin1(key));
        return c > 0 && !g.ColHidden(c);
    };

    // The stock query with its warehouse condition left empty: W2's stock only.
    ASSERT_TRUE(w->SelectReport(315));
    ASSERT_TRUE(w->RunReport());
    ASSERT_GT(dataRows(), 0);
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (!IsSumRow(g, r)) {
            EXPECT_EQ(g.TextMatrix(r, g.ColIndex(QStringLiteral("CKName"))), QStringLiteral("W2")) << r;
        }

    // The goods ledger summary counts W2's movements (the transfer in), no cost amount shows.
    ASSERT_TRUE(w->SelectReport(73));
    march();
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(cellOf("CLCode", "G1", "QMAmount").toDouble(), 3);
    EXPECT_EQ(cellOf("CLCode", "G1", "BQAmountIn").toDouble(), 3);
    EXPECT_EQ(cellOf("CLCode", "G2", "QMAmount"), QStringLiteral("<none>"));
    EXPECT_TRUE(shown("QMAmount"));
    for (const char* key : {"QCSumPrice", "BQSumPriceIn", "BQSumPriceOut", "BQSumPrice", "QMSumPrice"})
        EXPECT_FALSE(shown(key)) << key;

    // The monthly sales gain: W2 sold nothing; neither cost nor gain shows.
    ASSERT_TRUE(w->SelectReport(64));
    w->txtYear->setValue(2026);
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(cellOf("Month", "3", "SumPrice").toDouble(), 0);
    EXPECT_TRUE(shown("SumPrice"));
    for (const char* key : {"SumCostPrice", "SumGain", "IncSumGain", "PerSumGain"})
        EXPECT_FALSE(shown(key)) << key;
}

// 导出网格样式 writes a style file only for a user with the export right.
TEST_P(ReportWindow, TheGridStyleExportAsksTheExportRight)
{
    QTemporaryDir dir;
    const QScopedValueRollback<QString> program(gProgramPath);
    testenv::StyleExportStandIn style(dir.path(), dir.filePath(QStringLiteral("report.grd")));
    ASSERT_TRUE(style.ready);
    ASSERT_TRUE(w->SelectReport(74));
    msgbox::TakeShown();
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right ? "with the export right" : "without");
        if (right)
            testenv::SetRight(kReportCentreCommand, 0);
        else
            testenv::DenyAlso(kReportCentreCommand, 7);
        style.asked = 0;
        w->PopupCommand(12);
        const auto shown = msgbox::TakeShown();
        EXPECT_EQ(style.asked, right ? 1 : 0);
        EXPECT_EQ(QFileInfo::exists(dir.filePath(QStringLiteral("report.grd"))), right);
        EXPECT_EQ(!shown.isEmpty() && shown.first().text.startsWith(QStringLiteral("用户Admin没有对该操作的权限")), !right);
    }
}

TEST_P(ReportWindow, PrintAndExportNeedTheWindowsRightAndDesignAnAdministrator)
{
    const QString was = gDftPathRpt;
    gDftPathRpt = QStringLiteral(SHOP_SOURCE_DIR "/data/report");
    const auto previews = [] {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets())
            n += top->inherits("frmPreview") && top->isVisible() ? 1 : 0;
        return n;
    };
    const auto closePreviews = [] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("frmPreview"))
                top->close();
    };
    ASSERT_TRUE(w->SelectReport(74));
    march();
    ASSERT_TRUE(w->RunReport());
    msgbox::TakeShown();

    // Without the print and export right of the report centre nothing prints or exports.
    testenv::DenyAlso(kReportCentreCommand, 7);
    w->ToolbarCommand(QStringLiteral("Export"));
    w->ToolbarCommand(QStringLiteral("PrintPreview"));
    const auto refused = msgbox::TakeShown();
    ASSERT_EQ(refused.size(), 2);
    EXPECT_TRUE(refused[0].text.startsWith(QStringLiteral("用户Admin没有对该操作的权限")));
    EXPECT_EQ(previews(), 0);
    EXPECT_FALSE(testenv::CloseShownPlaceholder());

    // Opened by a command the user may print for, the window prints.
    w->SetMsgID(1239);
    w->ToolbarCommand(QStringLiteral("PrintPreview"));
    EXPECT_EQ(previews(), 1);
    closePreviews();

    // The template designer is for administrators only.
    const startup::Services before = startup::services();
    startup::services().isInvalidOper = [](int command, int position) { return IsInvalidOper(command, position); };
    testenv::DenyRight(1249, 1);
    w->ToolbarCommand(QStringLiteral("RptDesign"));
    EXPECT_EQ(previews(), 0);
    const auto designer = msgbox::TakeShown();
    startup::services() = before;
    EXPECT_EQ(designer.size(), 1);
    EXPECT_TRUE(designer.value(0).text.contains(QStringLiteral("只有管理员才有此权限")));
    gDftPathRpt = was;
}

TEST_P(ReportWindow, TemplateListsNeedTheCategoryRight)
{
    // What the command opened, closed again: the category window or its notice.
    const auto opened = [] {
        bool any = testenv::CloseShownPlaceholder();
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->inherits("dlgTypeSet") && top->isVisible()) {
                any = true;
                top->close();
            }
        return any;
    };
    for (const char* key : {"Set", "dftrpt"}) {
        SCOPED_TRACE(key);
        ASSERT_TRUE(w->SelectReport(73));
        testenv::DenyRight(kCategoryFunction, 1);
        msgbox::TakeShown();
        w->ToolbarCommand(QString::fromLatin1(key));
        const auto refused = msgbox::TakeShown();
        ASSERT_EQ(refused.size(), 1);
        EXPECT_TRUE(refused.first().text.contains(QStringLiteral("没有对该操作的权限"))) << refused.first().text.toStdString();
        EXPECT_FALSE(opened());
        testenv::SetRight(kCategoryFunction, 0);
        w->ToolbarCommand(QString::fromLatin1(key));
        EXPECT_TRUE(msgbox::TakeShown().isEmpty());
        EXPECT_TRUE(opened());
    }
}

TEST(ReportQuery, ConditionsAreBoundValues)
{
    const auto c = reports::FieldCondition(QStringLiteral("CLCode"), QStringLiteral("x' OR 1=1 --"), false);
    EXPECT_EQ(c.sql, QStringLiteral(" AND CLCode = ?"));
    EXPECT_EQ(c.params.value(0).toString(), QStringLiteral("x' OR 1=1 --"));
    EXPECT_TRUE(reports::FieldCondition(QStringLiteral("a;drop"), QStringLiteral("1"), false).isEmpty());
    EXPECT_TRUE(reports::FieldCondition(QStringLiteral("CLCode"), QStringLiteral("所有"), false).isEmpty());
    const auto any = reports::FieldCondition(QStringLiteral("CLCode"), QStringLiteral("G1;G2"), false);
    EXPECT_EQ(any.sql.count(QStringLiteral(" OR ")), 1);
    EXPECT_EQ(any.params.size(), 2);
    // An empty alternative finds every value that is there.
    const struct {
        const char* value;
        QVariantList params;
    } alternatives[] = {{"x;", {QStringLiteral("%x%"), QStringLiteral("%%")}},
                        {";x", {QStringLiteral("%%"), QStringLiteral("%x%")}},
                        {"x;;y", {QStringLiteral("%x%"), QStringLiteral("%%"), QStringLiteral("%y%")}},
                        {";", {QStringLiteral("%%"), QStringLiteral("%%")}}};
    for (const auto& a : alternatives) {
        const auto c = reports::FieldCondition(QStringLiteral("CLCode"), QString::fromLatin1(a.value), false);
        EXPECT_EQ(c.params, a.params) << a.value;
        EXPECT_EQ(c.sql.count(QStringLiteral("LIKE")), a.params.size()) << a.value;
    }

    const auto s = reports::ComposeReportSql(
        QStringLiteral("select a from (select x as a from t where y = 1) t group by a order by a"),
        {QStringLiteral(" AND a = ?"), {1}}, false);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->sql, QStringLiteral("select a from (select x as a from t where y = 1) t\nWHERE 1=1 AND a = ?\ngroup by a\norder by a"));

    // A year frame without a month gives no condition at all, neither the period nor the fields'.
    reports::PeriodRule rule{QStringLiteral("BillDate"), 1};
    reports::FrameValues f;
    f.year = 2026;
    const reports::SqlPart fields{QStringLiteral(" AND CLCode = ?"), {QStringLiteral("G1")}};
    EXPECT_TRUE(reports::DateCondition(rule, f, fields).isEmpty());
    f.period = 3;
    const auto p = reports::DateCondition(rule, f, fields);
    EXPECT_EQ(p.params, (QVariantList{QStringLiteral("2026-03-01 00:00:00"), QStringLiteral("2026-03-31 23:59:59"),
                                      QStringLiteral("G1")}));
    // Other frames keep the fields' conditions without a period.
    rule.conType = -1;
    EXPECT_EQ(reports::DateCondition(rule, f, fields).sql, fields.sql);

    // The user's sort comes first; the stored one orders what it leaves tied.
    EXPECT_EQ(reports::ComposeReportSql(QStringLiteral("select a, b from t order by a, id"), {}, false, QStringLiteral(" Order By b,a"))
                  ->sql,
              QStringLiteral("select a, b from t\nOrder By b,a,\na, id"));
    EXPECT_EQ(reports::ComposeReportSql(QStringLiteral("select a from t group by a"), {QStringLiteral(" AND a = ?"), {1}}, false,
                                        QStringLiteral(" Order By a"))
                  ->sql,
              QStringLiteral("select a from t\nWHERE 1=1 AND a = ?\ngroup by a\nOrder By a"));

    // Comments neither take in what is appended nor count as clauses.
    const reports::SqlPart cond{QStringLiteral(" AND a = ?"), {1}};
    const struct {
        const char* stored;
        const char* sort;
        const char* composed;
    } comments[] = {
        {"select a from t -- all", "", "select a from t -- all\nWHERE 1=1 AND a = ?"},
        {"select a from t /* where */", "", "select a from t /* where */\nWHERE 1=1 AND a = ?"},
        {"select a from t where b = 1 /* note", "", "select a from t where (b = 1 /* note*/\n)\nAND a = ?"},
        {"select a from t -- group by a", "", "select a from t -- group by a\nWHERE 1=1 AND a = ?"},
        {"select a from t\ngroup by a -- by a", " Order By a", "select a from t\nWHERE 1=1 AND a = ?\ngroup by a -- by a\nOrder By a"},
        {"select \"order by\" from t", "", "select \"order by\" from t\nWHERE 1=1 AND a = ?"},
    };
    for (const auto& c : comments)
        for (const bool server : {false, true})
            EXPECT_EQ(reports::ComposeReportSql(QString::fromUtf8(c.stored), cond, server, QString::fromUtf8(c.sort))->sql,
                      QString::fromUtf8(c.composed))
                << c.stored;
}

// The stored condition is one term: an OR in it lets none of the appended
// conditions go, in every select of the statement and whatever follows it.
TEST(ReportQuery, TheStoredConditionIsOneTerm)
{
    const reports::SqlPart cond{QStringLiteral(" AND a = ?"), {1}};
    const struct {
        const char* stored;
        const char* composed;
        int params;
    } cases[] = {
        {"select a from t where b = 1 or c = 2", "select a from t where (b = 1 or c = 2\n)\nAND a = ?", 1},
        {"select a from t where b = 1 -- one\n or c = 2 -- two", "select a from t where (b = 1 -- one\n or c = 2 -- two\n)\nAND a = ?", 1},
        {"select a from t where b = 1 or c = 2 group by a having count(*) > 1 order by a",
         "select a from t where (b = 1 or c = 2\n)\nAND a = ?\ngroup by a having count(*) > 1\norder by a", 1},
        {"select a from t where b in (select b from u where c = 1 or d = 2) or e = 3 limit 5",
         "select a from t where (b in (select b from u where c = 1 or d = 2) or e = 3\n)\nAND a = ?\nlimit 5", 1},
        {"select a from t where b = 1 union all select a from u where c = 2 or d = 3 order by a",
         "select a from t where (b = 1\n)\nAND a = ?\nunion all\nselect a from u where (c = 2 or d = 3\n)\nAND a = ?\norder by a", 2},
        {"select a from t union select a from u except select a from v_union where b = 1 or c = 2",
         "select a from t\nWHERE 1=1 AND a = ?\nunion\nselect a from u\nWHERE 1=1 AND a = ?\nexcept\nselect a from v_union where (b = 1 or c = 2\n)\nAND a = ?", 3},
        {"select a from t_where where b = 'x or y' or c = 2", "select a from t_where where (b = 'x or y' or c = 2\n)\nAND a = ?", 1},
    };
    for (const auto& c : cases)
        for (const bool server : {false, true}) {
            const auto s = reports::ComposeReportSql(QString::fromUtf8(c.stored), cond, server);
            ASSERT_TRUE(s) << c.stored;
            EXPECT_EQ(s->sql, QString::fromUtf8(c.composed)) << c.stored;
            EXPECT_EQ(s->params.size(), c.params) << c.stored;
        }
    // Without conditions the statement stays as stored.
    EXPECT_EQ(reports::ComposeReportSql(QStringLiteral("select a from t where b = 1 or c = 2"), {}, false)->sql,
              QStringLiteral("select a from t where b = 1 or c = 2"));
}

// The stored text is read by its own database's rules: where one database
// reads a comment, a text or a name, the other may read brackets and
// clauses. A text that cannot be read whole takes no conditions: it is
// refused, with the program's words.
TEST(ReportQuery, TheStoredTextIsReadAsItsDatabaseReadsIt)
{
    const reports::SqlPart cond{QStringLiteral(" AND a = ?"), {1}};
    const struct {
        const char* stored;
        bool server;
        const char* composed;  // empty: refused
    } cases[] = {
        {"select a from t --\r where 1=1 or exists (select 1 from u\n group by x)", true,
         "select a from t --\r where (1=1 or exists (select 1 from u\n group by x)\n)\nAND a = ?"},
        {"select a from t --\r where 1=1 or exists (select 1 from u\n group by x)", false, ""},
        {"select a from t where a = any(array['x', 'y]z']) or b = 1", true,
         "select a from t where (a = any(array['x', 'y]z']) or b = 1\n)\nAND a = ?"},
        {"select a from t where a = any(array['x', 'y]z']) or b = 1", false, ""},
        {"select a from t where a = 1 /* /* */ or ( */ or b = 2", true,
         "select a from t where (a = 1 /* /* */ or ( */ or b = 2\n)\nAND a = ?"},
        {"select a from t where a = 1 /* /* */ or ( */ or b = 2", false, ""},
        {"select a from t where a = 1 /* /* */ group by a", true, "select a from t where (a = 1 /* /* */ group by a*/\n)\nAND a = ?"},
        {"select a from t where a = E'\\')' or b = 2", true, "select a from t where (a = E'\\')' or b = 2\n)\nAND a = ?"},
        {"select a from t where a = E'\\')' or b = 2", false, ""},
        {"select a from t where a = E'x'\n'\\')' or b = 2", true,
         "select a from t where (a = E'x'\n'\\')' or b = 2\n)\nAND a = ?"},
        {"select a from t where a = $q$)$q$ or b = 1", true, "select a from t where (a = $q$)$q$ or b = 1\n)\nAND a = ?"},
        {"select a from t where a = $q$)$q$ or b = 1", false, ""},
        {"select a from t where a in (select a as `(` from t) or b = 1", false,
         "select a from t where (a in (select a as `(` from t) or b = 1\n)\nAND a = ?"},
        {"select a from t where a in (select a as `(` from t) or b = 1", true, ""},
        {"select a from t where [a)] = 1 or b = 2", false, "select a from t where ([a)] = 1 or b = 2\n)\nAND a = ?"},
        {"select a from t where [a)] = 1 or b = 2", true, ""},
        {"select window.a from t as window where window.b = 1 or window.c = 2", false,
         "select window.a from t as window where (window.b = 1 or window.c = 2\n)\nAND a = ?"},
        {"select a from t where b = 1) or (c = 2", false, ""},
        {"select a from t where b = 1) or (c = 2", true, ""},
        {"select a from t where b = 'x or c = 2", true, ""},
        {"select a from t where b = 1; select a from t", false, ""},
        {"select a from t where b = :b or c = 2", false, ""},
        {"select a from t where b = $1 or c = 2", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.server ? " (server)" : " (file)"));
        QString refusal;
        const auto s = reports::ComposeReportSql(QString::fromUtf8(c.stored), cond, c.server, {}, &refusal);
        if (!*c.composed) {
            EXPECT_FALSE(s) << s->sql.toStdString();
            EXPECT_TRUE(refusal.startsWith(QStringLiteral("报表语句的写法（"))) << refusal.toStdString();
            continue;
        }
        ASSERT_TRUE(s) << refusal.toStdString();
        EXPECT_EQ(s->sql, QString::fromUtf8(c.composed));
    }
    // Both databases read a statement up to a NUL character only.
    for (const bool server : {false, true})
        EXPECT_FALSE(reports::ComposeReportSql(QStringLiteral("select a from t where b = 'x'") + QChar(0) + QStringLiteral(" or c = 2"),
                                               cond, server));
    // A statement ending in a line comment ends its line, so that what a
    // caller puts after it is read.
    for (const bool server : {false, true})
        EXPECT_EQ(reports::ComposeReportSql(QStringLiteral("select a from t -- x"), {}, server)->sql,
                  QStringLiteral("select a from t -- x\n"));
}

TEST(ReportQuery, BirthdaysOnTheTwentyNinthOfFebruary)
{
    const struct {
        QDate today;
        int days;
        bool finds;
    } cases[] = {
        {QDate(2027, 2, 27), 1, true},   // 28 February stands in for it in a common year
        {QDate(2027, 2, 20), 3, false},
        {QDate(2028, 2, 28), 0, false},  // a leap year has its own day
        {QDate(2028, 2, 28), 1, true},
    };
    for (const auto& c : cases) {
        const auto p = reports::AnniversaryCondition(QStringLiteral("Birthday"), c.today, c.days);
        EXPECT_EQ(p.params.contains(QStringLiteral("02-29")), c.finds) << c.today.toString().toStdString();
    }
}


TEST_P(ReportWindow, CataloguePopupsChangeSharedRowsOnlyForAnAdministrator)
{
    dict::Prompts().text = [](const QString&, const QString&) { return QStringLiteral("改过的名称"); };
    const QString name = catalogue("Name", 73).toString();
    ASSERT_TRUE(w->SelectReport(73));
    w->treeGroup->SetSelectedNode(node(73));
    msgbox::TakeShown();
    // Renaming, hiding and the stored options are refused to other users.
    w->PopupCommand(1289);
    w->PopupCommand(7);
    w->chkShowXJ->click();
    EXPECT_EQ(msgbox::TakeShown().size(), 2);
    EXPECT_EQ(catalogue("Name", 73).toString(), name);
    EXPECT_EQ(catalogue("ShowXJ", 73).toInt(), 0);
    EXPECT_TRUE(w->chkShowXJ->isChecked());  // the run still shows subtotals

    testenv::GrantAdministrator();
    w->chkShowXJ->click();
    w->chkShowXJ->click();
    EXPECT_EQ(catalogue("ShowXJ", 73).toInt(), 1);
    w->PopupCommand(1289);
    EXPECT_EQ(catalogue("Name", 73).toString(), QStringLiteral("改过的名称"));
    EXPECT_EQ(node(73)->text(0), QStringLiteral("改过的名称"));
    // Moving up writes the siblings' order.
    QTreeWidgetItem* group = node(73)->parent();
    const int at = group->indexOfChild(node(73));
    ASSERT_GT(at, 0);
    const int above = static_cast<int>(dict::GroupTree::NodeId(group->child(at - 1)));
    w->PopupCommand(1288);
    EXPECT_EQ(group->indexOfChild(node(73)), at - 1);
    EXPECT_LT(catalogue("OrderNo", 73).toInt(), catalogue("OrderNo", above).toInt());
    // A new group beside the selected report, in the same catalogue.
    dict::Prompts().codeAndName = [](const QString&, QString& code, QString& name) {
        code = QStringLiteral("G9");
        name = QStringLiteral("新分组");
        return true;
    };
    w->PopupCommand(1282);
    const int id = gDbSys->Scalar(QStringLiteral("SELECT ID FROM AnlyList WHERE Name = ?"), {QStringLiteral("新分组")}).toInt();
    ASSERT_GT(id, 0);
    EXPECT_EQ(catalogue("ParentID", id).toInt(), 3);
    ASSERT_TRUE(node(id));
    EXPECT_EQ(node(id)->parent(), group);
}

TEST_P(ReportWindow, HiddenReportsAreShownCheckedAndMarkedTogether)
{
    testenv::GrantAdministrator();
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE AnlyList SET IsHide = 1 WHERE ID = 9408")));
    // Opened again, the window reads the catalogue anew.
    w->close();
    w->Init(-1, QStringLiteral("AnlyList"), QString(), true);
    w->show();
    EXPECT_FALSE(node(9408));
    // The menu marks the mode; every report shows with its check box, the hidden one checked.
    w->PopupCommand(8);
    EXPECT_EQ(GetSettingValue(QStringLiteral("ShowHideRpt"), 0).toInt(), 1);
    ASSERT_TRUE(node(9408));
    ASSERT_TRUE(w->treeGroup->CheckBoxes());
    EXPECT_TRUE(dict::GroupTree::Checked(node(9408)));
    EXPECT_FALSE(dict::GroupTree::Checked(node(73)));
    // Unchecking shows it again; checking a report hides it at once.
    dict::GroupTree::SetChecked(node(9408), false);
    dict::GroupTree::SetChecked(node(73), true);
    w->PopupCommand(7);
    EXPECT_EQ(catalogue("IsHide", 9408).toInt(), 0);
    EXPECT_EQ(catalogue("IsHide", 73).toInt(), 1);
    EXPECT_FALSE(node(73));
    EXPECT_TRUE(node(9408));
    w->PopupCommand(8);
    EXPECT_FALSE(w->treeGroup->CheckBoxes());
    EXPECT_EQ(GetSettingValue(QStringLiteral("ShowHideRpt"), 1).toInt(), 0);
}

TEST_P(ReportWindow, PopupMenusByReport)
{
    const auto ids = [&](int kind) {
        QList<int> out;
        for (const auto& item : w->PopupItems(kind))
            out << item.first;
        return out;
    };
    EXPECT_FALSE(ids(1).contains(1282));
    w->SetParm(1);
    EXPECT_EQ(ids(1), (QList<int>{1282, 1289, 0, 1288, 1287, 0, 8, 7, 0, 13, 14}));
    grantReports(QStringLiteral("|73|202|519|"));
    const struct {
        int report, command;
    } cases[] = {{202, 2}, {519, 19}, {73, 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(w->SelectReport(c.report));
        const QList<int> menu = ids(0);
        EXPECT_EQ(menu.value(1), c.command ? c.command : 0) << c.report;
        EXPECT_TRUE(menu.contains(1348));
        EXPECT_FALSE(menu.contains(17));  // no file column
    }
}

TEST_P(ReportWindow, ToolbarSetsLeadDaysAndTheBusinessDay)
{
    ASSERT_TRUE(w->SelectReport(9401));
    QString answer = QStringLiteral("7");
    w->mAsk = [&](const QString&, const QString&) { return answer; };
    msgbox::TakeShown();
    w->ToolbarCommand(QStringLiteral("settipdays"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);  // a shared row: administrators only
    testenv::GrantAdministrator();
    const int before = catalogue("TipDays", 9401).toInt();
    for (const QString& bad : {QStringLiteral("abc"), QString()}) {
        answer = bad;
        w->ToolbarCommand(QStringLiteral("SetTipDays"));
        EXPECT_EQ(catalogue("TipDays", 9401).toInt(), before);
    }
    answer = QStringLiteral("6.6");
    w->ToolbarCommand(QStringLiteral("settipdays"));
    EXPECT_EQ(catalogue("TipDays", 9401).toInt(), 7);
    EXPECT_EQ(catalogue("TipDays", 9402).toInt(), 30);

    QString start;
    w->mAskDayStart = [&](const QString&) { return start; };
    start = QStringLiteral("25:00:00");
    msgbox::TakeShown();
    w->ToolbarCommand(QStringLiteral("setbc"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_EQ(w->mstrDayTimeStart, QStringLiteral("00:00:00"));
    // Any time of day is taken, kept with two digits each.
    const std::pair<const char*, const char*> typed[] = {{"8:00:00", "08:00:00"}, {" 7:30 ", "07:30:00"}};
    for (const auto& [text, kept] : typed) {
        start = QString::fromLatin1(text);
        w->ToolbarCommand(QStringLiteral("setbc"));
        EXPECT_TRUE(msgbox::TakeShown().isEmpty()) << text;
        EXPECT_EQ(w->mstrDayTimeStart, QString::fromLatin1(kept));
        EXPECT_EQ(GetSettingValue(QStringLiteral("DayTimeStart"), QString()).toString(), QString::fromLatin1(kept));
    }
    start = QStringLiteral("abc");
    w->ToolbarCommand(QStringLiteral("setbc"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
    EXPECT_EQ(w->mstrDayTimeStart, QStringLiteral("07:30:00"));
    start = QStringLiteral("  02:00:00 ");
    w->ToolbarCommand(QStringLiteral("setbc"));
    EXPECT_EQ(w->mstrDayTimeStart, QStringLiteral("02:00:00"));
    EXPECT_EQ(GetSettingValue(QStringLiteral("DayTimeStart"), QString()).toString(), QStringLiteral("02:00:00"));

    // A quick range sets the pickers from the day start and runs the report.
    ASSERT_TRUE(w->SelectReport(73));
    w->treeGroup->SetSelectedNode(node(73));
    w->ToolbarCommand(QStringLiteral("DayCur"));
    EXPECT_EQ(w->dtpStart->dateTime(), QDateTime(QDate::currentDate(), QTime(2, 0)));
    EXPECT_EQ(w->dtpEnd->dateTime(), QDateTime(QDate::currentDate().addDays(1), QTime(1, 59, 59)));
    EXPECT_TRUE(w->mRs);
    // On a group it refuses to run.
    w->treeGroup->SetSelectedNode(node(3));
    msgbox::TakeShown();
    w->ToolbarCommand(QStringLiteral("find"));
    EXPECT_EQ(msgbox::TakeShown().size(), 1);
}

TEST_P(ChangedReportWindow, UnexecutedOrdersAndTheirRecomputation)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_Order (ID, Code, OrderType, BillDate, Customer, FlagE) VALUES "
        "(1, 'O1', 2, '2026-03-02 09:00:00', 'Cust', 0), (2, 'O2', 2, '2026-03-03 09:00:00', 'Cust', 0)")));
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_OrderCJB (ID, BillCode, OrderNo, CLCode, CLName, Amount, AmountExec, EditFlag) VALUES "
        "(1, 'O1', 1, 'G1', 'G1', 5, 0, 0), (2, 'O2', 1, 'G2', 'G2', 4, 4, 0)")));
    grantReports(QStringLiteral("|202|"));
    ASSERT_TRUE(w->SelectReport(202));
    EXPECT_TRUE(w->chkShowUnExec->isVisibleTo(w.get()));
    march();
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(w->mRs->RecordCount(), 2);
    w->chkShowUnExec->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    ASSERT_EQ(w->mRs->RecordCount(), 1);
    EXPECT_EQ(w->mRs->Text("Code"), QStringLiteral("O1"));

    // O2 is executed by no issue: the recomputation puts its quantity back and runs again.
    w->chkShowUnExec->setChecked(false);
    ASSERT_TRUE(w->RunReport());
    ASSERT_TRUE(w->ReClacAmountExec());
    EXPECT_EQ(acc().Scalar(QStringLiteral("SELECT AmountExec FROM JXC_OrderCJB WHERE ID = 2")).toDouble(), 0);
    EXPECT_EQ(w->mRs->RecordCount(), 2);
}

TEST_P(ChangedReportWindow, DataRightsFailClosed)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE Pub_Customer SET GroupID = 5")));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
        "INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, GridType, BuildType, SqlQuery, SqlConType, IsHide) "
        "VALUES (9490, 5, 99, '客户名单', 0, 0, 'select code, name from pub_customer order by code', -1, 0)")));
    grantReports(QStringLiteral("|9490|"));
    const int role = GetDataPermRole(QStringLiteral("Pub_Customer")) + gSoftID;
    const struct {
        const char* rights;  // nullptr: no row at all
        int rows;
    } cases[] = {{nullptr, 1}, {"|5|", 1}, {"|7|", 0}, {"|", 1}, {"", 1}, {"|x|", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights ? c.rights : "none");
        ASSERT_TRUE(acc().Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ?"), {gUserID}));
        if (c.rights) {
            ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, ?, ?)"),
                                      {gUserID, role, QString::fromLatin1(c.rights)}));
        }
        ASSERT_TRUE(w->SelectReport(9490));
        ASSERT_TRUE(w->RunReport());
        EXPECT_EQ(w->mRs->RecordCount(), c.rows);
    }
    // Rights that cannot be read show nothing either.
    ASSERT_TRUE(acc().Execute(QStringLiteral("DROP TABLE Sys_Permission")));
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(w->mRs->RecordCount(), 0);
}

// A group right holds however a configured report names the table: behind a
// comment, quoted, qualified, in a comma list or through a view; a statement
// the window cannot read surely is refused.
TEST_P(ChangedReportWindow, AGroupRightHoldsHoweverTheReportNamesTheTable)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE Pub_Customer SET GroupID = 5")));
    grantReports(QStringLiteral("|9490|"));
    const QString schema = acc().isServer() ? QStringLiteral("public") : QStringLiteral("main");
    const QStringList statements{
        QStringLiteral("select code, name from/**/pub_customer"),
        QStringLiteral("select code, name from\n-- 客户\npub_customer"),
        QStringLiteral("select code, name from \"pub_customer\""),
        QStringLiteral("select code, name from %1.pub_customer").arg(schema),
        QStringLiteral("select c.code, c.name from (select 1 as k) x, pub_customer c"),
        QStringLiteral("select code, name from v_pub_customer"),
        QStringLiteral("select code, name from pub_customer c where exists (select 1 from pub_customer d where d.id = c.id)"),
    };
    const auto run = [&](const QString& sql) {
        EXPECT_TRUE(gDbSys->Execute(QStringLiteral("DELETE FROM AnlyList WHERE ID = 9490")));
        EXPECT_TRUE(gDbSys->Execute(
            QStringLiteral("INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, GridType, BuildType, SqlQuery, SqlConType, IsHide) "
                           "VALUES (9490, 5, 99, '客户名单', 0, 0, ?, -1, 0)"),
            {sql}));
        EXPECT_TRUE(w->SelectReport(9490));
        return w->RunReport() ? w->mRs->RecordCount() : -1;
    };
    // Every statement lists the customers to a user who sees every group.
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_GT(run(sql), 0);
    }
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, ?, '|7|')"),
                              {gUserID, GetDataPermRole(QStringLiteral("Pub_Customer")) + gSoftID}));
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        EXPECT_EQ(run(sql), 0);
    }
    msgbox::TakeShown();
    for (const char* sql : {"select code, name from pub_customer where name <> $1",
                            "select code, name from 'pub_customer'"}) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(run(QString::fromLatin1(sql)), -1);
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("查询失败：报表语句的写法（"))) << shown.first().text.toStdString();
    }
}

// A report written for the other string rule (a backslash ending a text), a
// line comment that the server ends at a carriage return, a name that runs
// on past a blank only the window took for one: the window reads each as the
// database reads it, with the database's rule for texts set to the other one
// (its owner may), so that a user held to W2 sees nothing of W1's bills and
// nothing the text hides runs.
TEST_P(ChangedReportWindow, AReportIsReadAsTheDatabaseReadsIt)
{
    const bool server = GetParam() == db::Kind::Server;
    const QString secret = QStringLiteral("仓库一的备注");
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_IOCK SET Remark = ? WHERE Code = 'R1'"), {secret}));
    const int w2 = acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = 'W2'")).toInt();
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, 102060, ?)"),
                              {gUserID, QStringLiteral("|%1|").arg(w2)}));
    std::unique_ptr<db::Connection> other;
    QVariant otherSession;
    if (server) {
        ASSERT_TRUE(acc().Execute(QStringLiteral("ALTER DATABASE %1 SET standard_conforming_strings = off")
                                      .arg(db::sql::QuotedIdentifier(fresh->name()))));
        gDbAdo = fresh->openAnother();
        other = fresh->openAnother();
        otherSession = other->Scalar(QStringLiteral("SELECT pg_backend_pid()"));
        ASSERT_TRUE(otherSession.isValid());
    }
    QStringList statements{
        QStringLiteral("select 'x\\'' , (select remark from jxc_iock where code = 'R1') as name --'"),
        QStringLiteral("select 'x' as name --\r, (select remark from jxc_iock where code = 'R1') as r"),
        QStringLiteral("select remark as name from jxc_ck where\u3000x, jxc_iock"),
        QStringLiteral("select remark as name from jxc_ck where\u00a0x, jxc_iock")};
    if (server)
        statements << QStringLiteral("select 'x\\'' , pg_terminate_backend(%1) as name --'").arg(otherSession.toInt());
    for (int i = 0; i < statements.size(); ++i) {
        SCOPED_TRACE(statements[i].toStdString());
        addReport(9750 + i, statements[i], {{"Name", "名称", 0, 1}});
        ASSERT_TRUE(w->SelectReport(9750 + i));
        msgbox::TakeShown();
        if (!w->RunReport())
            continue;
        for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext())
            for (int c = 0; c < w->mRs->FieldCount(); ++c)
                EXPECT_FALSE(w->mRs->Text(c).contains(secret)) << w->mRs->FieldName(c).toStdString();
    }
    if (server) {
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SHOW standard_conforming_strings")).toString(), QStringLiteral("on"));
        EXPECT_EQ(other->Scalar(QStringLiteral("SELECT pg_backend_pid()")), otherSession);
    }
    // What the database keeps of its rule is the owner's.
    gDbAdo = fresh->openAnother();
}

// Whatever word a report starts with, it only reads, and it ends at the read
// limit long before a write's; so does a clerk's report over money bills,
// which the warehouse right makes start with WITH. On a file the limit holds
// as on the server.
TEST_P(ChangedReportWindow, EveryReportEndsAtTheReadLimit)
{
    const bool server = GetParam() == db::Kind::Server;
    constexpr int kReadMs = 300, kWriteMs = 4000;
    db::Connection::SetStatementLimits(kReadMs, kWriteMs);
    const auto limits = qScopeGuard([] { db::Connection::SetStatementLimits(300 * 1000, 600 * 1000); });
    gDbAdo = fresh->openAnother();
    // Runs past the write limit unless ended.
    const QString slow = server ? QStringLiteral("cast(pg_sleep(20) as text)")
                                : QStringLiteral("(with recursive n(i) as (select 1 union all select i + 1 from n "
                                                 "where i < 50000000) select cast(count(*) as text) from n)");
    if (server) {
        ASSERT_TRUE(acc().Execute(QStringLiteral("CREATE VIEW slow_report AS SELECT %1 AS name").arg(slow)));
    }
    struct Case {
        QString sql;
        bool held;  // run by a user held to W2
    };
    std::vector<Case> cases{{QStringLiteral("with t as (select 1 as k) select %1 as name from t").arg(slow), false},
                            {QStringLiteral("values (%1)").arg(slow), false},
                            {QStringLiteral("select %1 as name from (select count(*) as n from jxc_sfb) t").arg(slow), true}};
    // The file's database reads neither.
    if (server)
        cases.insert(cases.end(), {{QStringLiteral("(select %1 as name)").arg(slow), false},
                                   {QStringLiteral("table slow_report"), false}});
    const int w2 = acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = 'W2'")).toInt();
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.sql.toStdString());
        ASSERT_TRUE(acc().Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ? AND RoleID = 102060"), {gUserID}));
        if (k.held) {
            ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, 102060, ?)"),
                                      {gUserID, QStringLiteral("|%1|").arg(w2)}));
        }
        addReport(9800 + static_cast<int>(i), k.sql, {{"Name", "名称", 0, 1}});
        ASSERT_TRUE(w->SelectReport(9800 + static_cast<int>(i)));
        msgbox::TakeShown();
        QElapsedTimer ran;
        ran.start();
        EXPECT_FALSE(w->RunReport());
        EXPECT_GE(ran.elapsed(), kReadMs);
        EXPECT_LT(ran.elapsed(), kWriteMs - 1000);
        EXPECT_TRUE(gDbAdo->LastErrorWasTimeout()) << gDbAdo->LastErrorText().toStdString();
        const auto shown = msgbox::TakeShown();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].text, QStringLiteral("查询失败：报表查询在限定的时间内没有完成，已经中止！"));
        EXPECT_EQ(gDbAdo->TransactionDepth(), 0);
    }
    // The connection reads on as before.
    addReport(9899, QStringLiteral("select name from jxc_ck order by name"), {{"Name", "名称", 0, 1}});
    ASSERT_TRUE(w->SelectReport(9899));
    ASSERT_TRUE(w->RunReport());
    EXPECT_GT(dataRows(), 0);
}

// A report that runs long keeps the window painting and shows the busy bar;
// its 取消 stops the report, which says nothing; the window reads on.
TEST_P(ReportWindow, ALongReportPaintsAndStopsAtCancel)
{
    const bool server = GetParam() == db::Kind::Server;
    addReport(9890, QStringLiteral("select name from jxc_ck order by name"), {{"Name", "名称", 0, 1}});
    ASSERT_TRUE(w->SelectReport(9890));
    ASSERT_TRUE(w->RunReport());
    const int before = dataRows();
    ASSERT_GT(before, 0);
    addReport(9891,
              server ? QStringLiteral("with t as (select 1 as k) select cast(pg_sleep(60) as text) as name from t")
                     : QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n) "
                                      "select cast(count(*) as text) as name from n"),
              {{"Name", "名称", 0, 1}});
    grantReports(QStringLiteral("|9890|9891|"));
    ASSERT_TRUE(w->SelectReport(9891));
    // The window is painted while the report runs, then 取消 is pressed.
    struct Paints : QObject {
        int n = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint)
                ++n;
            return false;
        }
    } paints;
    w->installEventFilter(&paints);
    testenv::BusyWaitScope waiting(0);
    bool asked = false;
    testenv::WaitBarWatch watch(
        [&](busy::ServerWaitBar& bar) {
            if (!asked) {
                asked = true;
                paints.n = 0;
                w->update();
                return false;
            }
            if (paints.n == 0)
                return false;
            QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
            return true;
        },
        true);
    msgbox::TakeShown();
    QElapsedTimer ran;
    ran.start();
    EXPECT_FALSE(w->RunReport());
    EXPECT_LT(ran.elapsed(), 30'000);
    w->removeEventFilter(&paints);
    EXPECT_EQ(watch.Done(), 1);
    EXPECT_GT(paints.n, 0);
    EXPECT_TRUE(gDbAdo->LastErrorWasCancelled()) << gDbAdo->LastErrorText().toStdString();
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_EQ(gDbAdo->TransactionDepth(), 0);
    ASSERT_TRUE(w->SelectReport(9890));
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(dataRows(), before);
}

// 查询 while the account set cannot be read: on the server gone, a clerk's
// configured report and an analysis say that the server cannot be reached;
// on a file another program holds, the wait shows its bar, and the report
// says that the set is in use once the wait is over (or nothing, once the
// person pressed 取消); no report blames the rights.
TEST_P(ChangedReportWindow, AReportOfASetOutOfReachSaysWhatHappened)
{
    const bool server = GetParam() == db::Kind::Server;
    const int w2 = acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = 'W2'")).toInt();
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, 102060, ?)"),
                              {gUserID, QStringLiteral("|%1|").arg(w2)}));
    addReport(9860, QStringLiteral("select name from jxc_ck order by name"), {{"Name", "名称", 0, 1}});
    grantReports(QStringLiteral("|73|9860|"));
    std::unique_ptr<testdb::LossyProxy> relay;
    std::unique_ptr<db::Connection> holder;
    const int busyWaitBefore = db::Connection::SetFileBusyWaitMs(server ? 5000 : 600);
    const auto restore = qScopeGuard([busyWaitBefore] { db::Connection::SetFileBusyWaitMs(busyWaitBefore); });
    gDbAdo = fresh->openAnother();
    QString told;
    if (server) {
        relay = std::make_unique<testdb::LossyProxy>(acc().Server);
        gDbAdo = relay->Connect(fresh->name());
        ASSERT_TRUE(gDbAdo->IsOpen()) << gDbAdo->LastErrorText().toStdString();
        relay->SetAway(true);
        told = db::Connection::UnreachableText();
    } else {
        holder = fresh->openAnother();
        ASSERT_TRUE(holder->Execute(QStringLiteral("BEGIN EXCLUSIVE"))) << holder->LastErrorText().toStdString();
        told = db::Connection::BusyText();
    }
    const struct {
        int report;
        const char* failed;
    } cases[] = {{9860, "查询失败："}, {73, "统计失败："}};
    testenv::BusyWaitScope waiting(100);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.report);
        ASSERT_TRUE(w->SelectReport(k.report));
        march();
        for (const bool press : {false, true}) {
            if (server && press)
                continue;
            SCOPED_TRACE(press ? "取消" : "waited out");
            msgbox::TakeShown();
            const testenv::WaitBarWatch watch(
                [press](busy::ServerWaitBar& bar) {
                    if (press)
                        QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
                    return true;
                },
                true);
            QElapsedTimer ran;
            ran.start();
            EXPECT_FALSE(w->RunReport());
            const auto shown = msgbox::TakeShown();
            if (press) {
                EXPECT_TRUE(shown.isEmpty()) << shown.first().text.toStdString();
            } else {
                ASSERT_EQ(shown.size(), 1);
                EXPECT_EQ(shown[0].text, QString::fromUtf8(k.failed) + told);
            }
            if (!server) {
                // One wait, seen as it goes.
                EXPECT_EQ(watch.Done(), 1);
                EXPECT_LT(ran.elapsed(), 1500);
            }
        }
    }
    if (holder)
        holder->Execute(QStringLiteral("ROLLBACK"));
    gDbAdo = fresh->openAnother();
}

// A configured report ending in a comment keeps the group right and the
// conditions appended after it; a clause word inside a comment is no clause.
TEST_P(ChangedReportWindow, AReportEndingInACommentKeepsTheRightsAndConditions)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE Pub_Customer SET GroupID = 5")));
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, ?, '|7|')"),
                              {gUserID, GetDataPermRole(QStringLiteral("Pub_Customer")) + gSoftID}));
    grantReports(QStringLiteral("|9490|"));
    for (const char* tail : {" -- 客户名单", " /* where */", "\n-- group by code"}) {
        SCOPED_TRACE(tail);
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("DELETE FROM AnlyList WHERE ID = 9490")));
        ASSERT_TRUE(gDbSys->Execute(
            QStringLiteral("INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, GridType, BuildType, SqlQuery, SqlConType, IsHide) "
                           "VALUES (9490, 5, 99, '客户名单', 0, 0, ?, -1, 0)"),
            {QStringLiteral("select code, name from pub_customer") + QString::fromUtf8(tail)}));
        ASSERT_TRUE(w->SelectReport(9490));
        ASSERT_TRUE(w->RunReport());
        EXPECT_EQ(w->mRs->RecordCount(), 0);
    }
}

TEST_P(ChangedReportWindow, ActivityCountsListEveryUser)
{
    grantReports(QStringLiteral("|519|"));
    ASSERT_TRUE(w->SelectReport(519));
    w->txtYear->setValue(2026);
    w->cmbPeriod->setCurrentIndex(w->cmbPeriod->findData(3));
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(w->mRs->RecordCount(), 0);
    const int users = acc().Scalar(QStringLiteral("SELECT COUNT(*) FROM Sys_Users WHERE COALESCE(IsGroup, 0) = 0")).toInt();
    ASSERT_GT(users, 0);
    w->PopupCommand(19);
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(w->mRs->RecordCount(), users);
}

TEST_P(ReportWindow, MergedCellsAndPickerAnswers)
{
    grantReports(QStringLiteral("|73|202|"));
    ASSERT_TRUE(w->SelectReport(73));
    EXPECT_TRUE(w->chkUnitHB->isVisibleTo(w.get()));
    march();
    w->chkMegre->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(w->grdPage->MergeCells(), grid::Merge::RestrictColumns);
    w->chkMegre->setChecked(false);
    ASSERT_TRUE(w->RunReport());
    EXPECT_NE(w->grdPage->MergeCells(), grid::Merge::RestrictColumns);

    // The goods picker's answer fills the goods fields; the records picker's the waiting field.
    ASSERT_TRUE(w->SelectReport(202));
    EXPECT_FALSE(w->chkUnitHB->isVisibleTo(w.get()));
    int customer = -1, code = -1;
    for (int k = 0; k < w->cmbField.size(); ++k) {
        const QString key = w->cmbField[k]->property("key").toString();
        if (key == QLatin1String("Customer"))
            customer = k;
        if (key == QLatin1String("CLCode"))
            code = k;
    }
    ASSERT_GE(customer, 0);
    ASSERT_GE(code, 0);
    EXPECT_TRUE(w->cmdField[customer]->isVisibleTo(w.get()));
    auto goods = std::make_shared<clsMtl>();
    goods->Code = QStringLiteral("G2");
    goods->Name = QStringLiteral("G2名称");
    w->SetMtl(goods::MtlArg(goods));
    EXPECT_EQ(w->cmbField[code]->currentText(), QStringLiteral("G2"));
    EXPECT_TRUE(w->cmbField[customer]->currentText().isEmpty());
}

TEST_P(ReportWindow, CurrencyTotalsKeepToTheFramesPeriod)
{
    grantReports(QStringLiteral("|313|"));
    ASSERT_TRUE(w->SelectReport(313));
    march();
    ASSERT_TRUE(w->RunReport());
    // March alone: S2 sold 5 of G2, the return brought 1 of G1 back; February's S1 is outside.
    EXPECT_DOUBLE_EQ(w->mRs->Number("SumAmountEx"), 4);
}

TEST_P(ReportWindow, TemplateBoxRemembersTheChoicePerReport)
{
    ASSERT_TRUE(w->SelectReport(73));
    ASSERT_EQ(w->cmbFile->count(), 2);
    EXPECT_EQ(w->mstrRptFileName, QStringLiteral("商品进销存汇总"));
    w->cmbFile->setCurrentIndex(1);
    EXPECT_EQ(w->mstrRptFileName, QStringLiteral("进销存汇总(简)"));
    // Leaving the report keeps its choice; a report without choices shows its own template.
    ASSERT_TRUE(w->SelectReport(9409));
    EXPECT_EQ(w->cmbFile->count(), 0);
    ASSERT_TRUE(w->SelectReport(73));
    EXPECT_EQ(w->cmbFile->currentIndex(), 1);
    EXPECT_EQ(w->mstrRptFileName, QStringLiteral("进销存汇总(简)"));
}

// The template box names every report's template the same way: its name
// without the file suffix, whether it comes from the report's own file name
// or from its list of choices; printing still finds the file.
TEST_P(ReportWindow, TheTemplateBoxShowsNamesWithoutTheFileSuffix)
{
    grantReports(QStringLiteral("|72|73|9407|9409|"));
    const struct {
        int report;
        const char* shown;
    } cases[] = {{72, "库存月报"}, {9407, "库存预警"}, {9409, "仓库库存构成"}, {73, "商品进销存汇总"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(w->SelectReport(c.report));
        EXPECT_EQ(w->cmbFile->currentText(), QString::fromUtf8(c.shown)) << c.report;
        for (int i = 0; i < w->cmbFile->count(); ++i)
            EXPECT_FALSE(w->cmbFile->itemText(i).endsWith(QStringLiteral(".tab"))) << c.report;
    }
    ASSERT_TRUE(w->SelectReport(72));
    w->txtYear->setValue(2026);
    ASSERT_TRUE(w->RunReport());
    msgbox::TakeShown();
    const auto [preview, text] = printed();
    ASSERT_TRUE(preview);
    preview->close();
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_TRUE(text.contains(QStringLiteral("库存月报"))) << text.toStdString();
}

// 销售毛利月报 with 显示总计 ends in a total row of its figures; the rate of
// change against the month before has no total (a sum of rates is none).
TEST_P(ReportWindow, SalesGainByMonthHasItsTotalRowWhenAsked)
{
    grantReports(QStringLiteral("|64|"));
    ASSERT_TRUE(w->SelectReport(64));
    w->txtYear->setValue(2026);
    grid::Grid& g = *w->grdPage;
    w->chkShowZJ->setChecked(false);
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(dataRows(), 12);
    EXPECT_FALSE(IsSumRow(g, g.Rows() - 1));

    w->chkShowZJ->setChecked(true);
    ASSERT_TRUE(w->RunReport());
    ASSERT_EQ(dataRows(), 13);
    const int total = g.Rows() - 1;
    EXPECT_EQ(g.TextMatrix(total, SumCaptionCol(g)), kTotalCaption);
    ASSERT_TRUE(IsSumRow(g, total));
    for (const char* key : {"SumCJPrice", "SumPrice", "SumCostPrice", "SumCessP", "SumGain", "IncSumGain"}) {
        const int c = g.ColIndex(QLatin1String(key));
        double months = 0;
        for (int r = g.FixedRows(); r < total; ++r)
            months += g.TextMatrix(r, c).toDouble();
        EXPECT_NEAR(g.TextMatrix(total, c).toDouble(), months, 1e-6) << key;
    }
    EXPECT_GT(g.TextMatrix(total, g.ColIndex(QStringLiteral("SumPrice"))).toDouble(), 0);
    EXPECT_EQ(g.TextMatrix(total, g.ColIndex(QStringLiteral("PerSumGain"))), QString());

    const auto [preview, text] = printed();
    ASSERT_TRUE(preview);
    preview->close();
    EXPECT_TRUE(text.contains(kTotalCaption)) << text.toStdString();
    EXPECT_TRUE(text.contains(g.DisplayText(total, g.ColIndex(QStringLiteral("SumPrice"))))) << text.toStdString();
}

// Every figure of a report shows whole at the widths the window opens with:
// a month's sales of over a million, its total and a negative figure.
TEST_P(ChangedReportWindow, FiguresShowWholeInTheirColumns)
{
    ASSERT_TRUE(acc().Execute(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, FlagE) VALUES "
                                             "(900, 'BIG', 41, '2026-12-10 10:00:00', 0), (901, 'BACK', 42, "
                                             "'2026-11-10 10:00:00', 0)")));
    ASSERT_TRUE(acc().Execute(QStringLiteral(
        "INSERT INTO JXC_IOCKCJB (ID, BillCode, CLCode, CLName, Unit, CKName, IOType, Amount, Price, CJPrice, SumP, SumCess, "
        "CostPrice, EditFlag) VALUES (900, 'BIG', 'G1', 'G1', 'pcs', 'W1', -1, 1000, 1234.56789, 1234.56789, 1234567.89, 0, 10, 0), "
        "(901, 'BACK', 'G2', 'G2', 'pcs', 'W1', 1, 3, 45678.9, 45678.9, 137036.7, 0, 5, 0)")));
    grantReports(QStringLiteral("|62|64|"));
    grid::Grid& g = *w->grdPage;
    for (const int report : {62, 64}) {
        ASSERT_TRUE(w->SelectReport(report));
        w->txtYear->setValue(2026);
        w->chkShowZJ->setChecked(true);
        ASSERT_TRUE(w->RunReport());
        QApplication::processEvents();
        const QFontMetricsF fm(g.font());
        QStringList cut;
        for (int c = g.FixedCols(); c < g.Cols(); ++c) {
            if (g.ColHidden(c) || (g.ColDataType(c) != 3 && g.ColDataType(c) != 5))
                continue;
            // As the grid draws a cell: 3 pixels before the text, 4 after it.
            const int width = g.horizontalHeader()->sectionSize(c - g.FixedCols()) - 7;
            for (int r = g.FixedRows(); r < g.Rows(); ++r)
                if (fm.horizontalAdvance(g.DisplayText(r, c)) > width)
                    cut << QStringLiteral("%1 %2 %3").arg(report).arg(g.ColKey(c), g.DisplayText(r, c));
        }
        EXPECT_TRUE(cut.isEmpty()) << cut.join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(g.DisplayText(g.Rows() - 1, g.ColIndex(QString::fromLatin1(report == 62 ? "TotalPrice" : "SumPrice")))
                        .contains(QStringLiteral(",")));
    }
}

// The pie's legend shows each value as the grid's column shows it, on the
// screen and on paper; each wedge is labelled with its share alone, short
// enough to show whole beside the pie.
TEST_P(ReportWindow, ThePieLegendShowsValuesInTheColumnsFormat)
{
    grantReports(QStringLiteral("|9408|"));
    ASSERT_TRUE(w->SelectReport(9408));
    march();
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    const int value = g.ColIndex(QStringLiteral("SumCount"));
    QStringList shown;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (!IsSumRow(g, r))
            shown << g.DisplayText(r, value);
    ASSERT_FALSE(shown.isEmpty());
    const auto series = w->msChartRpt->chart()->series();
    ASSERT_EQ(series.size(), 1);
    auto* pie = qobject_cast<QPieSeries*>(series.first());
    ASSERT_TRUE(pie);
    ASSERT_EQ(pie->count(), shown.size());
    const QList<QLegendMarker*> legend = w->msChartRpt->chart()->legend()->markers(pie);
    ASSERT_EQ(legend.size(), shown.size());
    const double whole = pie->sum();
    for (int i = 0; i < pie->count(); ++i) {
        EXPECT_TRUE(legend[i]->label().startsWith(QString::number(i + 1) + QStringLiteral(". ")));
        EXPECT_TRUE(legend[i]->label().endsWith(QLatin1Char('[') + shown[i] + QLatin1Char(']')))
            << legend[i]->label().toStdString() << " " << shown[i].toStdString();
        EXPECT_EQ(pie->slices()[i]->label(), QString::number(100 * pie->slices()[i]->value() / whole, 'f', 2) + '%');
    }
    EXPECT_TRUE(shown.first().contains(QLatin1Char('.'))) << shown.first().toStdString();  // "#,##0.00"

    const auto [preview, text] = printed();
    ASSERT_TRUE(preview);
    const report::Report& filled = preview->Filled();
    ASSERT_EQ(filled.sheet.charts.size(), 1);
    const report::ChartData data = report::ChartDataOf(filled, filled.sheet.charts[0], 0);
    EXPECT_EQ(data.valueTexts, shown);
    preview->close();
    for (const QString& s : shown)
        EXPECT_TRUE(text.contains(QLatin1Char('[') + s + QLatin1Char(']'))) << s.toStdString() << "\n" << text.toStdString();
}

// A clerk of the second shop: allowed warehouse W2 only and denied the cost,
// running the catalogue's reports on two shops' bills.
class ClerkReports : public ReportWindow {
protected:
    const char* scenario() const override { return reportsdata::kTwoShops; }
    size_t lineCount() const override { return 14; }
    bool changesTheDay() const override { return true; }
    void SetUp() override
    {
        ReportWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        gUserName = QStringLiteral("店员");
        shopData(acc());
        w2 = acc().Scalar(QStringLiteral("SELECT ID FROM JXC_CK WHERE Name = 'W2'")).toInt();
        testenv::DenyAlso(1245, 6);
        // Every report of the catalogue.
        QStringList ids;
        auto rs = gDbSys->OpenRecordset(QStringLiteral("SELECT ID FROM AnlyList WHERE GridType > 0 ORDER BY ID"));
        ASSERT_TRUE(rs);
        for (; !rs->Eof(); rs->MoveNext())
            reportIds << rs->Int("ID");
        for (int id : reportIds)
            ids << QString::number(id);
        grantReports(QLatin1Char('|') + ids.join(QLatin1Char('|')) + QLatin1Char('|'));
    }
    static void shopData(db::Connection& c)
    {
        // Receipts go into the cash box, payments out of the bank.
        ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE JXC_SFB SET InAccount = '现金' WHERE OrderType = 81")));
        ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE JXC_SFB SET OutAccount = '银行存款' WHERE OrderType = 71")));
        // Both shops' sales are the clerk's, so that the salesman reports show them.
        ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE JXC_IOCK SET EmpMan = ?"), {gUserName}));
        // G1 is a lens (group 02) for the lens report.
        ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name) VALUES (902, 0, '02', '眼镜片')")));
        ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE Pub_CJB SET GroupID = 902 WHERE Code = 'G1'")));
    }
    void holdToW2(bool on)
    {
        ASSERT_TRUE(acc().Execute(QStringLiteral("DELETE FROM Sys_Permission WHERE UserID = ? AND RoleID = 102060"), {gUserID}));
        if (on) {
            ASSERT_TRUE(acc().Execute(
                QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (?, 102060, ?)"),
                {gUserID, QStringLiteral("|%1|").arg(w2)}));
        }
    }
    // The report run over the whole year (March for a month's frame), as its rows in text, sorted.
    std::string run(int id, bool sorted = true)
    {
        if (!w->SelectReport(id)) {
            ADD_FAILURE() << "report " << id << " not chosen";
            return {};
        }
        w->dtpStart->setDateTime(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
        w->dtpEnd->setDateTime(QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)));
        w->txtYear->setValue(2026);
        if (const int at = w->cmbPeriod->findData(3); at >= 0)
            w->cmbPeriod->setCurrentIndex(at);
        msgbox::TakeShown();
        if (!w->RunReport()) {
            ADD_FAILURE() << "report " << id << " did not run: "
                          << msgbox::TakeShown().value(0).text.toStdString();
            return {};
        }
        QStringList rows;
        db::Recordset& rs = *w->mRs;
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            QStringList cells;
            for (int c = 0; c < rs.FieldCount(); ++c) {
                const QVariant v = rs.Value(c);
                bool number = false;
                const double d = v.toDouble(&number);
                cells << (v.isNull() ? QStringLiteral("<null>") : number ? QString::number(d, 'f', 6) : v.toString());
            }
            rows << cells.join(QLatin1Char('|'));
        }
        if (sorted)
            rows.sort();
        return rows.join(QLatin1Char('\n')).toStdString();
    }
    // The report's rows as the grid shows them, in the grid's order.
    std::string shown(int id)
    {
        run(id);
        grid::Grid& g = *w->grdPage;
        QStringList rows;
        for (int r = g.FixedRows(); r < g.Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < g.Cols(); ++c)
                cells << g.TextMatrix(r, c);
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n')).toStdString();
    }
    std::map<int, std::string> runAll()
    {
        std::map<int, std::string> r;
        for (int id : reportIds)
            r[id] = run(id);
        return r;
    }
    // Leaves only what names W2, or names no warehouse at all, and the money
    // that settles W2's bills: a receipt of bills of both shops keeps W2's part.
    void dropW1()
    {
        for (const char* sql : {"DELETE FROM JXC_SFDetail WHERE COALESCE(RelBillCode, '') NOT IN (SELECT Code FROM JXC_IOCK "
                                "WHERE InCK = 'W2' OR OutCK = 'W2')",
                                "DELETE FROM JXC_SFB WHERE Code NOT IN (SELECT BillCode FROM JXC_SFDetail)",
                                "UPDATE JXC_SFB SET TotalPrice = (SELECT SUM(BCSFMoney) FROM JXC_SFDetail d WHERE d.BillCode = "
                                "JXC_SFB.Code)",
                                "UPDATE JXC_SFB SET RealSFMoney = TotalPrice",
                                "DELETE FROM JXC_IOCKCJB WHERE CKName = 'W1'", "DELETE FROM JXC_CKCJB WHERE CKName = 'W1'",
                                "DELETE FROM JXC_IOCK WHERE (COALESCE(InCK, '') <> '' OR COALESCE(OutCK, '') <> '') "
                                "AND COALESCE(InCK, '') <> 'W2' AND COALESCE(OutCK, '') <> 'W2'"})
            ASSERT_TRUE(acc().Execute(QString::fromLatin1(sql)));
    }
    // A report's column summed over its rows.
    double total(int id, const char* column)
    {
        run(id);
        double sum = 0;
        for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext())
            sum += w->mRs->Number(QString::fromLatin1(column));
        return sum;
    }

    QList<int> reportIds;
    int w2 = 0;
};

TEST_P(ClerkReports, EveryReportShowsTheRowsOfTheClerksWarehouseOnly)
{
    holdToW2(false);
    const std::map<int, std::string> everything = runAll();
    holdToW2(true);
    const std::map<int, std::string> held = runAll();
    dropW1();
    const std::map<int, std::string> w2Only = runAll();
    // Every report shows the same whether the first shop's rows are there or not.
    for (int id : reportIds)
        EXPECT_EQ(held.at(id), w2Only.at(id)) << "report " << id;
    // The shop's day reaches these reports from both warehouses: the first shop's figures leave them.
    for (int id : {51, 52, 61, 62, 63, 64, 65, 71, 72, 73, 74, 75, 76, 81, 82, 83, 84, 210, 305, 306, 313, 315, 318, 405,
                   413, 415, 420, 423, 505, 9404, 9406, 9408, 9409})
        EXPECT_NE(held.at(id), everything.at(id)) << "report " << id;
}

// On a server whose default orders texts otherwise (Chinese by reading,
// letters regardless of case), every report comes out as on a file, in the
// same order: the sets the program makes order texts by their characters.
TEST_P(ClerkReports, EveryReportComesOutAsOnAFileOnAServerOfAnotherOrder)
{
    if (GetParam() != db::Kind::File)
        GTEST_SKIP() << "the file is compared with a server of the test's own";
    const QString password = QStringLiteral("s3cret");
    testdb::OwnPgServer icu(password, {QStringLiteral("--locale-provider=icu"), QStringLiteral("--icu-locale=zh-Hans-CN")});
    SKIP_UNLESS_OWN_SERVER(icu);
    ASSERT_TRUE(icu.Start()) << icu.Log().toStdString();
    const auto connect = [&](const QString& database) {
        auto c = std::make_unique<db::Connection>();
        c->DBKind = 1;
        c->Server = icu.Server();
        c->Database = database;
        c->User = QStringLiteral("postgres");
        c->Password = password;
        return c;
    };
    auto admin = connect(QStringLiteral("postgres"));
    ASSERT_TRUE(admin->Open()) << admin->LastErrorText().toStdString();
    ASSERT_TRUE(admin->Scalar(QStringLiteral("SELECT 'a' < 'B' AND '李' < '张'")).toBool());
    QString error;
    ASSERT_TRUE(data::CreateServerDatabase(*admin, QStringLiteral("clerkset"), data::TemplateKind::Account, &error))
        << error.toStdString();
    EXPECT_TRUE(data::OrdersAsAFile(*admin, QStringLiteral("clerkset")));
    auto server = connect(QStringLiteral("clerkset"));
    ASSERT_TRUE(server->Open()) << server->LastErrorText().toStdString();
    const post::Result r = post::Run(*server, posting::SystemDb(), QJsonDocument::fromJson(QByteArray(scenario())).object());
    ASSERT_EQ(r.exitCode, 0) << r.error.toStdString();
    shopData(*server);
    // Names the two orders tell apart: warehouses holding stock, a goods group.
    for (db::Connection* c : {&acc(), server.get()})
        for (const char* sql : {"INSERT INTO JXC_CK (ID, Code, Name) VALUES (931, 'b', 'b仓'), (932, 'Z', '张仓'), (933, 'L', '李仓')",
                                "INSERT INTO JXC_CKCJB (CLCode, CKName, Amount) VALUES ('G1', 'b仓', 1), ('G1', '张仓', 2), "
                                "('G1', '李仓', 3), ('G2', '李仓', 4)",
                                "INSERT INTO Pub_CJGroup (ID, ParentID, Code, Name) VALUES (903, 0, '03', '镜架')",
                                "UPDATE Pub_CJB SET GroupID = 903 WHERE Code = 'G2'"})
            ASSERT_TRUE(c->Execute(QString::fromUtf8(sql))) << sql << c->LastErrorText().toStdString();
    holdToW2(false);
    std::map<int, std::string> onFile;
    for (int id : reportIds)
        onFile[id] = shown(id);
    auto file = std::exchange(gDbAdo, std::move(server));
    std::map<int, std::string> onServer;
    for (int id : reportIds)
        onServer[id] = shown(id);
    gDbAdo = std::move(file);
    for (int id : reportIds)
        EXPECT_EQ(onServer.at(id), onFile.at(id)) << "report " << id;
    // The stock query lists the warehouses by their characters' codes.
    EXPECT_LT(onFile.at(315).find("张仓"), onFile.at(315).find("李仓"));
}

// A clerk held to W2 is warned of W2's stock against W2's limits, not of the
// shop's stock against the goods' own limits (a sum of what the clerk sees);
// the totals of the cost columns withheld from the clerk hold nothing, like their rows.
TEST_P(ClerkReports, NoWholeShopStockWarningNorCostTotalForTheClerk)
{
    const QString w2Name = QStringLiteral("W2");
    const double shop = acc().Scalar(QStringLiteral("SELECT SUM(Amount) FROM JXC_CKCJB WHERE CLCode = 'G1'")).toDouble();
    const double inW2 =
        acc().Scalar(QStringLiteral("SELECT SUM(Amount) FROM JXC_CKCJB WHERE CLCode = 'G1' AND CKName = ?"), {w2Name}).toDouble();
    ASSERT_GT(inW2, 0);
    ASSERT_LT(inW2, shop);
    // The shop holds G1's own lower limit exactly; W2 holds less than its own.
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE Pub_CJB SET DownAmount = ? WHERE Code = 'G1'"), {shop}));
    ASSERT_TRUE(acc().Execute(QStringLiteral("UPDATE JXC_CKCJB SET DownAmount = ? WHERE CLCode = 'G1' AND CKName = ?"),
                              {inW2 + 1, w2Name}));
    const auto warnings = [&] {
        run(9407);
        QStringList listed;
        const grid::Grid& g = *w->grdPage;
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            if (!IsSumRow(g, r))
                listed << g.TextMatrix(r, g.ColIndex(QStringLiteral("CLCode"))) + QLatin1Char('|')
                              + g.TextMatrix(r, g.ColIndex(QStringLiteral("CKName")));
        return listed;
    };
    for (const bool held : {false, true}) {
        SCOPED_TRACE(held);
        holdToW2(held);
        const QStringList listed = warnings();
        EXPECT_TRUE(listed.contains(QStringLiteral("G1|W2")));
        EXPECT_FALSE(listed.contains(QStringLiteral("G1|全部仓库")));
        if (held) {
            EXPECT_TRUE(listed.filter(QStringLiteral("|全部仓库")).isEmpty()) << listed.join(QLatin1Char(' ')).toStdString();
        }
    }

    for (const int id : {53, 318}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(w->SelectReport(id));
        w->chkShowZJ->setChecked(true);
        run(id);
        const grid::Grid& g = *w->grdPage;
        const int total = g.Rows() - 1;
        ASSERT_GE(total, g.FixedRows());
        ASSERT_EQ(g.TextMatrix(total, SumCaptionCol(g)), kTotalCaption);
        int withheld = 0;
        for (int c = g.FixedCols(); c < g.Cols(); ++c)
            if (IsWithheldCostColumn(g, c)) {
                ++withheld;
                EXPECT_EQ(g.TextMatrix(total, c), QString()) << g.ColKey(c).toStdString();
            }
        EXPECT_GT(withheld, 0);
    }
}

// What the clerk is owed at the end is what the clerk's own ageing says is open.
TEST_P(ClerkReports, TheClerksReceivablesAgreeWithTheClerksAgeing)
{
    holdToW2(true);
    const double owed = total(83, "QMMoney");
    double open = 0;
    for (const char* days : {"Days1", "Days2", "Days3", "Days4", "Days5", "Days6", "Days7", "Days8", "Days9"})
        open += total(81, days);
    // S2 and S4 of W2, less the 15 of K2 that settled S4.
    EXPECT_DOUBLE_EQ(owed, open);
    EXPECT_GT(open, 0);
    // The cash box took K2's 15 for W2; the bank paid F1's 12.
    run(505);
    double in = 0, out = 0;
    for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext()) {
        in += w->mRs->Number(QStringLiteral("BQMoneyIn"));
        out += w->mRs->Number(QStringLiteral("BQMoneyOut"));
    }
    EXPECT_DOUBLE_EQ(in, 15);
    EXPECT_DOUBLE_EQ(out, 12);
}

TEST_P(ClerkReports, NoFigureAtCostOrPurchasePriceShowsButSalesDo)
{
    holdToW2(true);
    grid::Grid& g = *w->grdPage;
    const auto shown = [&g](const QString& key) {
        const int c = g.ColIndex(key);
        return c > 0 && !g.ColHidden(c);
    };
    // Figures at cost named from the reports' own columns: withheld from the clerk
    // while the sales figures and quantities beside them show.
    const struct {
        int id;
        QStringList cost, shownToAll;
    } named[] = {
        {64, {"SumCostPrice", "SumGain", "IncSumGain", "PerSumGain"}, {"SumPrice", "SumCJPrice"}},
        {65, {"QCSumPrice", "BQSumPrice"}, {"QMSumPrice", "QMAmount", "BQCusVal1"}},
        {71, {"SumPrice", "PerPrice"}, {"SumAmount", "PerAmount"}},
        {73, {"QCSumPrice", "BQSumPriceIn", "BQSumPriceOut", "QMSumPrice"}, {"BQAmountIn", "BQAmountOut", "QMAmount"}},
        // The purchase analyses: prices and amounts at purchase price go, quantities stay.
        {52, {"Sum1", "TotalPrice"}, {"Amount1", "Amount"}},
        {53, {"SumPrice", "IncSumPrice"}, {"SumAmount", "IncAmount"}},
        {210, {"SumHKEx", "SumCessPEx", "SumPriceEx"}, {"SumAmountEx"}},
        // A configured report: its cost and gain leave the record set it holds, its sales stay.
        {318, {"SumCost", "SumLR"}, {"SumP"}},
    };
    const auto anyFigure = [this](const QStringList& keys) {
        for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext())
            for (const QString& key : keys)
                if (!w->mRs->IsNull(key) && w->mRs->Number(key) != 0)
                    return true;
        return false;
    };
    for (const auto& c : named) {
        SCOPED_TRACE(c.id);
        for (bool right : {false, true}) {
            if (right)
                testenv::SetRight(1245, 0);
            else
                testenv::DenyAlso(1245, 6);
            run(c.id);
            EXPECT_EQ(anyFigure(c.cost), right);
            EXPECT_TRUE(anyFigure(c.shownToAll));
            for (const QString& key : c.cost)
                EXPECT_EQ(shown(key), right) << key.toStdString();
            for (const QString& key : c.shownToAll)
                EXPECT_TRUE(shown(key)) << key.toStdString();
        }
    }

    // Each analysis naming its cost figures: empty and hidden for the clerk, there for a user with the right.
    for (int id : {51, 52, 53, 64, 65, 71, 72, 73, 74, 75, 76, 210, 405, 413, 415, 420, 423}) {
        SCOPED_TRACE(id);
        const QStringList cost = reports::CostFigures(id).value_or(QStringList());
        ASSERT_FALSE(cost.isEmpty());
        for (bool right : {false, true}) {
            if (right)
                testenv::SetRight(1245, 0);
            else
                testenv::DenyAlso(1245, 6);
            run(id);
            bool any = false;
            for (w->mRs->MoveFirst(); !w->mRs->Eof(); w->mRs->MoveNext())
                for (const QString& key : cost) {
                    if (!right) {
                        EXPECT_TRUE(w->mRs->IsNull(key)) << key.toStdString();
                    }
                    any = any || w->mRs->Number(key) != 0;
                }
            EXPECT_EQ(any, right);
            for (const QString& key : cost) {
                const clsGridCol* col = GridDispOf(id).Item(key);
                EXPECT_EQ(shown(key), right && col && !col->Hidden) << key.toStdString();
            }
        }
    }
    testenv::DenyAlso(1245, 6);

    // The sales price analysis names no cost: its average sales price shows
    // like its highest and lowest.
    EXPECT_EQ(reports::CostFigures(61), std::optional<QStringList>(QStringList()));
    run(61);
    for (const char* key : {"maxprice", "minprice", "avgprice"}) {
        EXPECT_TRUE(shown(QString::fromLatin1(key))) << key;
        EXPECT_TRUE(anyFigure({QString::fromLatin1(key)})) << key;
    }

    // Purchases against sales: the sales amount and the quantity ratio stay.
    run(65);
    EXPECT_TRUE(shown(QStringLiteral("QMSumPrice")));
    EXPECT_TRUE(shown(QStringLiteral("BQCusVal1")));
    EXPECT_EQ(cellOf("CLCode", "G1", "QMSumPrice").toDouble(), 40);  // S2: 2 at 20

    // The detail ledger: prices and amounts of the sales side only.
    run(413);
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        const QString bill = g.TextMatrix(r, g.ColIndex(QStringLiteral("BillCode")));
        const bool sale = QStringList{QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S4"), QStringLiteral("SR"),
                                      QStringLiteral("H1"), QStringLiteral("H2")}
                              .contains(bill);
        for (const char* key : {"Price", "SumPrice"})
            EXPECT_EQ(g.TextMatrix(r, g.ColIndex(QString::fromLatin1(key))).isEmpty(), !sale)
                << bill.toStdString() << " " << key;
    }
}

// The catalogue shows a hidden root, opens two levels, and a report that is
// gone leaves no frame and no chart.
TEST_P(ReportWindow, TheCatalogueShowsItsRootsAndOpensTwoLevels)
{
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE AnlyList SET IsHide = 1 WHERE ID = 4")));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
        "INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, GridType, BuildType, SqlQuery, SqlConType, IsHide) VALUES "
        "(9491, 3, 98, '分组', 0, 0, '', -1, 0), (9492, 9491, 1, '下级报表', 73, 1, '', 0, 0)")));
    w->close();
    w->Init(-1, QStringLiteral("AnlyList"), QString(), true);
    w->show();
    ASSERT_TRUE(node(4));
    ASSERT_TRUE(node(9491));
    EXPECT_TRUE(node(9491)->isExpanded());
    ASSERT_TRUE(node(9492));

    grantReports(QStringLiteral("|9408|"));
    ASSERT_TRUE(w->SelectReport(9408));
    EXPECT_TRUE(w->tabRpt->tabBar()->isVisibleTo(w.get()));
    EXPECT_TRUE(w->frameSql->isVisibleTo(w.get()));
    EXPECT_FALSE(w->SelectReport(99999));
    EXPECT_FALSE(w->tabRpt->tabBar()->isVisibleTo(w.get()));
    EXPECT_FALSE(w->frameSql->isVisibleTo(w.get()));
    EXPECT_EQ(w->mlngAnlyType, 9408);
}

// Leaving a report by a click keeps the widths its columns were given.
TEST_P(ReportWindow, LeavingAReportKeepsItsColumnWidths)
{
    QTreeWidgetItem* item = node(73);
    ASSERT_TRUE(item);
    const auto click = [this](QTreeWidgetItem* n) {
        w->treeGroup->scrollToItem(n);
        QTest::mouseClick(w->treeGroup->viewport(), Qt::LeftButton, {}, w->treeGroup->visualItemRect(n).center());
    };
    click(item);
    ASSERT_EQ(w->mlngAnlyType, 73);
    const int col = w->grdPage->ColIndex(QStringLiteral("CLName"));
    ASSERT_GT(col, 0);
    // The user drags the column wider.
    const QString width = QStringLiteral("SELECT Width FROM GridDisp WHERE GridType = 73 AND Key = 'CLName'");
    const int before = gDbSys->Scalar(width).toInt();
    w->grdPage->horizontalHeader()->resizeSection(col - w->grdPage->FixedCols(), 333);
    const int dragged = w->grdPage->ColWidth(col);
    ASSERT_NE(dragged, before);
    click(node(74));
    ASSERT_EQ(w->mlngAnlyType, 74);
    EXPECT_EQ(gDbSys->Scalar(width).toInt(), dragged);
}

// A reminder view on an ordinary report leaves its period as it is; the
// reminder reports start at the present moment.
TEST_P(ReportOpeners, OnlyReminderReportsStartAtThePresentMoment)
{
    grantReports(QStringLiteral("|73|9401|"));
    SaveSettingValue(QStringLiteral("ShowRemind") + QString::number(gSoftID), 1);
    SaveSettingValue(QStringLiteral("TipAnlyType"), 73);
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowRemind")));
    frmReport* r = opened(QStringLiteral("提醒显示"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->dtpStart->date(), QDate::currentDate().addDays(-30));
    ASSERT_TRUE(r->SelectReport(9401));
    EXPECT_EQ(r->dtpStart->date(), QDate::currentDate());
    closeWindow(r);
}

// Each query frame keeps its own values while another report's frame shows;
// the month frame starts at this month.
TEST_P(ReportWindow, EachQueryFrameKeepsItsOwnValues)
{
    addReport(9493, QStringLiteral("select code, name from pub_customer"), {{"Code", "编号", 8, 0}});
    addReport(9494, QStringLiteral("select code, name from pub_customer"), {{"Code", "编号", 8, 0}});
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE AnlyList SET SqlConType = 2 WHERE ID = 9493")));
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE AnlyList SET SqlConType = 3 WHERE ID = 9494")));
    grantReports(QStringLiteral("|73|9493|9494|"));
    const QDate today = QDate::currentDate();
    ASSERT_TRUE(w->SelectReport(73));
    EXPECT_EQ(w->dtpStart->date(), today.addDays(-30));
    const QDateTime chosen(QDate(2026, 3, 1), QTime(0, 0));
    w->dtpStart->setDateTime(chosen);
    ASSERT_TRUE(w->SelectReport(9493));
    EXPECT_EQ(w->dtpStart->dateTime(), QDateTime(today, QTime(0, 0)));
    ASSERT_TRUE(w->SelectReport(9494));
    EXPECT_EQ(w->dtpStart->date(), today);
    ASSERT_TRUE(w->SelectReport(73));
    EXPECT_EQ(w->dtpStart->dateTime(), chosen);
}

// Each query frame names the controls it reads, and shows no caption of another frame's.
TEST_P(ReportWindow, EachQueryFrameNamesItsControls)
{
    addReport(9495, QStringLiteral("select code, name from pub_customer"), {{"Code", "编号", 8, 0}});
    grantReports(QStringLiteral("|73|9495|"));
    struct Case {
        int frame;
        QStringList captions;
    };
    const Case cases[] = {
        {0, {"起始日期：", "终止日期："}}, {2, {"起始日期：", "终止日期："}}, {3, {"起始日期：", "终止日期："}},
        {4, {"终止日期："}},            {1, {"年份：", "时期："}},        {5, {"年份："}},
        {6, {"年份：", "时期："}},        {-1, {}},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE AnlyList SET SqlConType = ? WHERE ID = 9495"), {c.frame}));
        ASSERT_TRUE(w->SelectReport(73));
        ASSERT_TRUE(w->SelectReport(9495));
        QStringList shown;
        for (QLabel* l : w->frameSql->findChildren<QLabel*>())
            if (l->isVisibleTo(w.get()))
                shown << l->text();
        EXPECT_EQ(shown, c.captions) << c.frame;
        // A caption stands right before the control it names.
        const auto* box = w->frameSql->layout();
        for (QLabel* l : {w->lblStart, w->lblEnd, w->lblYear, w->lblPeriod})
            if (l->isVisibleTo(w.get())) {
                QWidget* next = box->itemAt(box->indexOf(l) + 1)->widget();
                ASSERT_TRUE(next) << c.frame;
                EXPECT_TRUE(next->isVisibleTo(w.get())) << c.frame << l->text().toStdString();
            }
    }
}

// Click-runs mode marks the catalogue's captions with the reminder counts.
TEST_P(ReportWindow, ClickRunsModeMarksTheReminderCounts)
{
    QTreeWidget* marked = nullptr;
    shell::RegisterRoutine(QStringLiteral("MarkRemindCounts"),
                           [&marked](const QVariantList& a) { marked = qobject_cast<QTreeWidget*>(a.value(0).value<QObject*>()); });
    w->close();
    w->Init(-1, QStringLiteral("AnlyList"), QString(), true);
    w->show();
    EXPECT_FALSE(marked);
    w->close();
    w->Init(-1, QStringLiteral("AnlyList"), QString(), true);
    w->SetClickSql();
    w->show();
    EXPECT_EQ(marked, w->treeGroup);
}

// A built-in report whose analysis does not exist runs nothing, whatever SQL its row holds.
TEST_P(ReportWindow, ABuiltInReportWithoutItsAnalysisRunsNothing)
{
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral(
        "INSERT INTO AnlyList (ID, ParentID, OrderNo, Name, GridType, BuildType, SqlQuery, SqlConType, IsHide) "
        "VALUES (5026, 3, 99, '空分析', 5026, 1, 'select code, name from pub_customer', -1, 0)")));
    grantReports(QStringLiteral("|5026|"));
    ASSERT_TRUE(w->SelectReport(5026));
    const int rows = dataRows();
    msgbox::TakeShown();
    EXPECT_FALSE(w->RunReport());
    EXPECT_TRUE(msgbox::TakeShown().isEmpty());
    EXPECT_FALSE(w->mRs);
    EXPECT_EQ(dataRows(), rows);
}

// The traced SQL shows for every report; an edited text runs once the report is chosen again.
TEST_P(ReportWindow, AnEditedReportSqlRunsWhenTheReportIsChosenAgain)
{
    testenv::GrantAdministrator();
    addReport(9495, QStringLiteral("select code, name from pub_customer"), {{"Code", "编号", 8, 0}});
    grantReports(QStringLiteral("|73|9495|"));
    w->SetParm(1);
    ASSERT_TRUE(w->SelectReport(73));
    EXPECT_TRUE(w->txtSql->isVisibleTo(w.get()));
    ASSERT_TRUE(w->SelectReport(9495));
    w->txtSql->setPlainText(QStringLiteral("select code, name from pub_customer where 1 = 0"));
    w->txtSql->document()->setModified(true);
    QFocusEvent out(QEvent::FocusOut);
    QApplication::sendEvent(w->txtSql, &out);
    ASSERT_TRUE(w->RunReport());
    EXPECT_GT(w->mRs->RecordCount(), 0);
    ASSERT_TRUE(w->SelectReport(9495));
    ASSERT_TRUE(w->RunReport());
    EXPECT_EQ(w->mRs->RecordCount(), 0);
}

// Coded columns show their list's text; only identifying cells take typing.
TEST_P(ReportWindow, CodedColumnsShowTheirTextAndOnlyCodesAndNamesTakeTyping)
{
    addReport(9496, QStringLiteral("select code, name, 0 as zzstate, 5 as amount from pub_customer"),
              {{"Code", "编号", 8, 0}, {"Name", "名称", 8, 0}, {"ZZState", "状态", 8, 0}, {"Amount", "数量", 5, 0}});
    ASSERT_TRUE(w->SelectReport(9496));
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    const int row = g.FixedRows();
    EXPECT_EQ(g.DisplayText(row, g.ColIndex(QStringLiteral("ZZState"))), QStringLiteral("在职"));
    g.SetRow(row);
    g.SetCol(g.ColIndex(QStringLiteral("Amount")));
    g.EditCell();
    EXPECT_FALSE(g.IsEditing());
    g.SetCol(g.ColIndex(QStringLiteral("Name")));
    g.EditCell();
    EXPECT_TRUE(g.IsEditing());
}

// A missing template is named by where it is looked for; a chart without its
// columns is logged.
TEST_P(ReportWindow, AMissingTemplateIsNamedByItsPath)
{
    QTemporaryDir empty;
    const QString was = gDftPathRpt;
    gDftPathRpt = empty.path();
    ASSERT_TRUE(w->SelectReport(74));
    msgbox::TakeShown();
    w->PrintReport();
    gDftPathRpt = was;
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().text.contains(QDir::toNativeSeparators(empty.path() + QStringLiteral("/库存报表/"))))
        << shown.first().text.toStdString();

    addReport(9497, QStringLiteral("select code, name from pub_customer"), {{"Code", "编号", 8, 0}});
    ASSERT_TRUE(gDbSys->Execute(QStringLiteral("UPDATE AnlyList SET ChartType = 1 WHERE ID = 9497")));
    ASSERT_TRUE(w->SelectReport(9497));
    ASSERT_TRUE(w->RunReport());
    EXPECT_TRUE(testenv::ErrorLogLines().join(QLatin1Char('\n')).contains(QStringLiteral("LoadCharToGrid")));
}

// The ageing lists its partners without a total row.
TEST_P(ReportWindow, TheAgeingHasNoTotalRow)
{
    grantReports(QStringLiteral("|81|"));
    ASSERT_TRUE(w->SelectReport(81));
    ASSERT_TRUE(w->RunReport());
    grid::Grid& g = *w->grdPage;
    ASSERT_EQ(dataRows(), w->mRs->RecordCount());
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        EXPECT_FALSE(IsSumRow(g, r)) << r;
}

INSTANTIATE_TEST_SUITE_P(Backends, ClerkReports, testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ReportWindow, testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ReportOpeners, testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ChangedReportWindow, testing::ValuesIn(testdb::Backends()), testdb::BackendName);
INSTANTIATE_TEST_SUITE_P(Backends, ChangedReportOpeners, testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
