#pragma once
// The report window: the report catalogue, the query frame, fields and options
// of the chosen report, the result grid with its sums and the pie chart.
// Reports run either the built-in analysis of their grid type or their
// configured SQL composed with the conditions as bound values.

#include "reports/analyses/SqlPart.h"
#include "reports/window/ReportCatalogue.h"

#include <functional>
#include <QDateTime>
#include <QHash>
#include <memory>
#include <optional>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <QVariant>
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
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;

namespace db {
class Recordset;
}
namespace dict {
class GroupTree;
}
namespace grid {
class Grid;
class GridWithSum;
}

namespace reports {
struct FrameValues;
}

// The report centre: the report window's own command.
inline constexpr int kReportCentreCommand = 1077;

class frmReport : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)

public:
    explicit frmReport(QWidget* parent = nullptr);
    ~frmReport() override;

    // Prepares the window on a report (or a group, or -1 for none) of the
    // catalogue table, showing the roots of `rptIndex` (all when empty) and the
    // catalogue pane; the window loads them when it is shown, after the setters
    // below. A window already shown keeps its catalogue and report.
    Q_INVOKABLE bool Init(int anlyType, const QString& table, const QString& rptIndex, bool showNav);
    Q_INVOKABLE void SetParm(int showDebug);
    // The command the window was opened for; its print and export right
    // guards printing and exporting (the report centre's when none).
    Q_INVOKABLE void SetMsgID(int msgId);
    Q_INVOKABLE void SetCaption(const QString& caption);
    // Reminder mode: only reminder reports, a click runs one, the report of
    // Init runs at once; its own window position.
    Q_INVOKABLE void SetRemindFlag();
    // A click on a report runs it at once.
    Q_INVOKABLE void SetClickSql();
    // Picker answers: the record's name goes to the query field waiting for
    // it; a goods' code and name to the goods fields.
    Q_INVOKABLE void SetControlText(const QString& code, const QString& text, const QVariant& id = {});
    Q_INVOKABLE void SetMtl(const QVariant& mtl);

    // Chooses a report of the catalogue; false when it is missing or refused.
    bool SelectReport(int id);
    // Runs the chosen report into the grid (and chart); false when it failed.
    bool RunReport();
    // Opens the bill behind a result row in view mode; false when the row names none.
    bool SeeOrder(int row);
    // Prints the result (mode 0) or opens its template for design (1) in the
    // preview with the print header and parameters; the chart when it shows.
    void PrintReport(int mode = 0);
    // Exports the result grid through the data exchange's export dialog.
    void ExportReport();

    // Toolbar and menu commands by key (any case): find, export, printpreview,
    // rptdesign, set, dftrpt, settipdays, setbc, exit and the quick ranges.
    void ToolbarCommand(const QString& key);
    // The pop-up menu of the catalogue (kind 1) or the result grid (kind 0):
    // command id and caption, 0 for a separator.
    QList<QPair<int, QString>> PopupItems(int kind) const;
    void ShowPopupMenu(int kind);
    void PopupCommand(int id);
    // Recomputes the executed quantities of the orders the result lists and runs the report again.
    bool ReClacAmountExec();
    // Enter in a query field: a partly typed customer or vendor name opens the code list.
    void QueryFieldEnter(int index);
    // The "..." button of a query field.
    void QueryFieldPick(int index);

    // Asks for a text (prompt, preset); empty when cancelled. Tests put their own answers in.
    std::function<QString(const QString& prompt, const QString& preset)> mAsk;
    // The start of the business day; empty when cancelled. Unset: the input box.
    std::function<QString(const QString& preset)> mAskDayStart;

    int mRet = 2;
    int mlngAnlyType = -1;
    int mlngGridType = 0;
    int mlngMsgID = kReportCentreCommand;
    reports::ReportDef mReport;
    QString mstrTablName = QStringLiteral("AnlyList");
    QString mstrRptIndex;
    int mlngRemindFlag = 0;
    int mlngClickSql = 0;
    int mlngShowDebug = 0;
    QString mstrCaption = QStringLiteral("报表统计");
    QString mstrDayTimeStart = QStringLiteral("00:00:00");
    int mlngShowHideRpt = 0;
    bool mbShowNav = true;
    QString mstrRptFileName;
    // The result shown; its grid reads its rows from it as they are shown.
    std::shared_ptr<db::Recordset> mRs;
    QVariantMap mParms;  // the last analysis' figures for the print template

    QSplitter* elcMain = nullptr;     // catalogue | the rest
    QSplitter* elcSqlCont = nullptr;  // condition band above the result
    dict::GroupTree* treeGroup = nullptr;
    QToolBar* tbrTop = nullptr;
    QComboBox* cmbFile = nullptr;
    QWidget* frameSql = nullptr;
    QLabel* lblStart = nullptr;
    QDateTimeEdit* dtpStart = nullptr;
    QLabel* lblEnd = nullptr;
    QDateTimeEdit* dtpEnd = nullptr;
    QLabel* lblYear = nullptr;
    QSpinBox* txtYear = nullptr;
    QLabel* lblPeriod = nullptr;
    QComboBox* cmbPeriod = nullptr;
    QList<QLabel*> lblField;
    QList<QComboBox*> cmbField;
    QList<QToolButton*> cmdField;
    QCheckBox* chkSqlLike = nullptr;
    QCheckBox* chkShowXJ = nullptr;
    QCheckBox* chkShowZJ = nullptr;
    QCheckBox* chkShowZero = nullptr;
    QCheckBox* chkQMShowZero = nullptr;
    QCheckBox* chkShowSizeColor = nullptr;
    QCheckBox* chkShowPiHao = nullptr;
    QCheckBox* chkShowRemind = nullptr;
    QCheckBox* chkUnitHB = nullptr;
    QCheckBox* chkMegre = nullptr;
    QCheckBox* chkShowUnExec = nullptr;
    QPlainTextEdit* txtSql = nullptr;
    QTabWidget* tabRpt = nullptr;
    grid::GridWithSum* grdBox = nullptr;
    grid::Grid* grdPage = nullptr;
    QChartView* msChartRpt = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    // What the window sets up when it is shown: settings, frame defaults, the
    // catalogue, the report of Init (run at once as a reminder), its position.
    void formLoad();
    void restorePanes();
    void loadTree();
    void addChildren(QTreeWidgetItem* parent, int parentId, int level);
    void loadQueryFields();
    void loadTemplates();
    void rememberTemplate();
    void storeOption(const QString& column, bool on);
    void switchHiddenMode();
    void applyHiddenMarks();
    bool selectedIsGroup() const;
    void setTipDays();
    void setDayStart();
    void showFrame();
    void setDefaults();
    reports::FrameValues frameValues() const;
    // The query fields' conditions; numbers and yes/no values compare as such.
    reports::SqlPart fieldConditions() const;
    // The salesman reports hold a salesman to his own figures (his name in the field).
    bool ownFiguresOnly(const QString& key) const;
    reports::SqlPart ownFigures() const;
    int fieldType(int index) const;
    QString fieldValue(int index) const;  // empty for "所有"
    bool runConfigured(const reports::SqlPart& conditions);
    bool runAnalysis();
    void showResult(bool subtotals, bool total, int load);
    void saveSettings();
    void setQuickRange(const QString& key);

    QString mstrQueryField;
    bool mLoaded = false;
    int mGridMerge = 0;
    // What each query frame (0-6) holds while another one shows.
    struct FrameState {
        QDateTime start;
        QDateTime end;
        int year = 0;
        int period = 0;  // index in the period box
    };
    QHash<int, FrameState> mFrames;
    int mShownFrame = -1;
    // The user resized a column of the result since the report was chosen.
    bool mWidthsChanged = false;
};
