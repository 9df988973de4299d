// The report window driven as a person would: choose a report in the
// catalogue, set the frame, run it, read the grid and the chart.
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "reports/ReportsWindows.h"
#include "reports/window/frmReport.h"
#include "reports/window/ReportTemplate.h"
#include "shell/WindowClasses.h"
#include "reports/window/ReportQuery.h"
#include "security/Permission.h"
#include "startup/Edition.h"
#include "shell/Dispatcher.h"
#include "shell/frmPlaceholder.h"
#include "tests/reports/ReportsData.h"

#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QPieSeries>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

class ReportWindow : public reportsdata::ShopDay {
protected:
    void SetUp() override
    {
        ShopDay::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        system = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        ASSERT_TRUE(data::CreateTemplateDatabase(system->conn(), data::TemplateKind::System, &error));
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
    }
    void TearDown() override
    {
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

    std::unique_ptr<testdb::Fresh> system;
    std::unique_ptr<frmReport> w;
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

TEST_P(ReportWindow, CommandsOpenTheWindow)
{
    reports::RegisterReportsWindows();
    auto opened = [](const QString& caption) -> frmReport* {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* r = qobject_cast<frmReport*>(top); r && r->isVisible() && r->windowTitle() == caption)
                return r;
        return nullptr;
    };
    // The stock analyses open on the second catalogue.
    shell::WinCmdMsg(1239);
    frmReport* r = opened(QStringLiteral("报表统计"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mstrTablName, QStringLiteral("AnlyListEx"));
    ASSERT_TRUE(r->treeGroup->currentItem());
    EXPECT_EQ(r->treeGroup->currentItem()->text(0), QStringLiteral("仓库分析"));
    r->close();
    // The stock query opens its report alone, ready to run.
    shell::WinCmdMsg(1022);
    r = opened(QStringLiteral("商品库存查询"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mlngAnlyType, 315);
    EXPECT_TRUE(r->RunReport());
    r->close();
    // A report of the home page's lists opens alone under its own name.
    ASSERT_TRUE(shell::RunRoutine(QStringLiteral("ShowReport"), {83, true}));
    r = opened(QStringLiteral("应收款汇总"));
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->treeGroup->isVisibleTo(r));
    r->close();
    shell::UnregisterWindowClass(QStringLiteral("frmReport"));
    for (const char* routine : {"ShowReport", "ShowRemind", "OpenRemindReport"})
        shell::UnregisterRoutine(QString::fromLatin1(routine));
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

    const auto s = reports::ComposeReportSql(
        QStringLiteral("select a from (select x as a from t where y = 1) t group by a order by a"),
        {QStringLiteral(" AND a = ?"), {1}});
    EXPECT_EQ(s.sql, QStringLiteral("select a from (select x as a from t where y = 1) t WHERE 1=1 AND a = ? group by a order by a"));

    // A year frame without a month keeps the year and the field conditions.
    reports::PeriodRule rule{QStringLiteral("BillDate"), 1};
    reports::FrameValues f;
    f.year = 2026;
    const auto p = reports::PeriodCondition(rule, f);
    EXPECT_EQ(p.params, (QVariantList{QStringLiteral("2026-01-01 00:00:00"), QStringLiteral("2026-12-31 23:59:59")}));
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

INSTANTIATE_TEST_SUITE_P(Backends, ReportWindow, testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
