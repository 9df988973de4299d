#pragma once
// The report window: the report catalogue, the query frame, fields and options
// of the chosen report, the result grid with its sums and the pie chart.
// Reports run either the built-in analysis of their grid type or their
// configured SQL composed with the conditions as bound values.

#include "reports/analyses/SqlPart.h"
#include "reports/window/ReportCatalogue.h"

#include <memory>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QAction;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace db {
class Recordset;
}
namespace grid {
class Grid;
class GridWithSum;
}

namespace reports {
struct FrameValues;
}

class frmReport : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)

public:
    explicit frmReport(QWidget* parent = nullptr);
    ~frmReport() override;

    // Opens on a report (or a group, or -1 for none) of the catalogue table,
    // showing the roots of `rptIndex` (all when empty) and the catalogue pane.
    Q_INVOKABLE bool Init(int anlyType, const QString& table, const QString& rptIndex, bool showNav);
    Q_INVOKABLE void SetParm(int showDebug);
    Q_INVOKABLE void SetCaption(const QString& caption);
    // Reminder mode: only reminder reports, their dates from now.
    Q_INVOKABLE void ShowRemind(int anlyType);
    // The report's query field waiting for a picker gets the text.
    Q_INVOKABLE void SetControlText(const QString& text);

    // Chooses a report of the catalogue; false when it is missing or refused.
    bool SelectReport(int id);
    // Runs the chosen report into the grid (and chart); false when it failed.
    bool RunReport();
    // Opens the bill behind a result row in view mode; false when the row names none.
    bool SeeOrder(int row);
    // The one place that prints the result; the print preview is not installed yet.
    void PrintReport();
    // The one place that exports the result; the data exchange is not installed yet.
    void ExportReport();

    int mRet = 2;
    int mlngAnlyType = -1;
    int mlngGridType = 0;
    reports::ReportDef mReport;
    QString mstrTablName = QStringLiteral("AnlyList");
    QString mstrRptIndex;
    int mlngRemindFlag = 0;
    int mlngShowDebug = 0;
    QString mstrDayTimeStart = QStringLiteral("00:00:00");
    std::unique_ptr<db::Recordset> mRs;
    QVariantMap mParms;  // the last analysis' figures for the print template

    QTreeWidget* treeGroup = nullptr;
    QToolBar* tbrTop = nullptr;
    QAction* actRun = nullptr;
    QAction* actPrint = nullptr;
    QAction* actExport = nullptr;
    QWidget* frameSql = nullptr;
    QDateTimeEdit* dtpStart = nullptr;
    QDateTimeEdit* dtpEnd = nullptr;
    QLabel* lblYear = nullptr;
    QSpinBox* txtYear = nullptr;
    QComboBox* cmbPeriod = nullptr;
    QList<QLabel*> lblField;
    QList<QComboBox*> cmbField;
    QCheckBox* chkSqlLike = nullptr;
    QCheckBox* chkShowXJ = nullptr;
    QCheckBox* chkShowZJ = nullptr;
    QCheckBox* chkShowZero = nullptr;
    QCheckBox* chkQMShowZero = nullptr;
    QCheckBox* chkShowSizeColor = nullptr;
    QCheckBox* chkShowPiHao = nullptr;
    QCheckBox* chkShowRemind = nullptr;
    QPlainTextEdit* txtSql = nullptr;
    QTabWidget* tabRpt = nullptr;
    grid::GridWithSum* grdBox = nullptr;
    grid::Grid* grdPage = nullptr;
    QChartView* msChartRpt = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void loadTree();
    void addChildren(QTreeWidgetItem* parent, int parentId);
    void showFrame();
    void setDefaults();
    reports::FrameValues frameValues() const;
    reports::SqlPart fieldConditions() const;
    bool runConfigured(const reports::SqlPart& period);
    bool runAnalysis();
    void showResult(bool subtotals, bool total, int load);
    void saveSettings();
    void setQuickRange(int kind);

    QString mstrQueryField;
};
