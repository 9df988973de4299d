#pragma once
// The preview window: fills a print template from the caller's record sets,
// a grid or nothing, writes the caller's parameters into it, and previews,
// prints at once or exports the result; its design tab edits and saves the
// template. One window serves the whole program.

#include "platform/report/DataSet.h"
#include "platform/report/FillEngine.h"
#include "platform/report/PagedReport.h"
#include "platform/report/RecordSource.h"
#include "platform/report/Sheet.h"

#include <functional>
#include <memory>
#include <optional>
#include <QByteArray>
#include <QColor>
#include <QHash>
#include <QPointer>
#include <QString>
#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QPrintPreviewWidget;
class QPoint;
class QPrinter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;

namespace grid {
class Grid;
}
namespace report {
class SheetView;
}

class frmPreview : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int mRet MEMBER mRet)
public:
    explicit frmPreview(QWidget* owner = nullptr);
    ~frmPreview() override;

    // The caller's set-up, in the order it is used. Record sets are
    // report::DataSet values (or empty); the parameters a QVariantHash or
    // QVariantMap of lower-case keys; the grid a grid::Grid or nothing.
    Q_INVOKABLE void Init(int lPriViewType, const QString& sFileName, const QString& sDBSource,
                          const QVariant& master, const QVariant& sub);
    Q_INVOKABLE void SetDirectToPrint(int lDirectToPrint);
    Q_INVOKABLE void SetExportExcel(int lngExportExcel, const QString& strExcelFile);
    Q_INVOKABLE void SetParms(const QVariant& dicParms, const QString& strTitle, QObject* grid);
    Q_INVOKABLE void AddParm(const QString& sKey, const QString& sValue);
    Q_INVOKABLE void SetFileName(const QString& sFileName) { mFileName = sFileName; }
    void SetParmsHash(const QHash<QString, QString>& parms, const QString& title, const grid::Grid* grid);
    // What a sheet made from the grid says besides the title and the shop:
    // the period (when empty, "begindate" and "enddate"), the conditions, and
    // which grid rows are sums.
    void SetGridHeading(const QString& period, const QString& conditions, std::function<bool(int)> isSumRow);
    // Called after each successful print (the bill window's printed mark).
    void SetOnPrinted(std::function<void()> onPrinted) { mOnPrinted = std::move(onPrinted); }
    // The printer this window prints to unless the template names an
    // installed one (empty: the program's); the program's choice stays.
    void SetPrinter(const QString& name);
    // The detail read a page at a time (a long list's) in place of the record
    // set: pages are filled as they are shown, printed or written.
    void SetRecords(std::shared_ptr<report::RecordSource> records) { mRecords = std::move(records); }
    QString Printer() const { return mPrinterName; }

    // The load step: opens the template and shows it in the current mode.
    void OpenRptFile();
    // Shows the window where it was last, or over most of the screen the
    // first time or when the stored place is too small to use; always wholly
    // on the screen.
    void ShowPlaced();
    bool Loaded() const { return mLoaded; }
    int Mode() const { return mMode; }
    QString FileName() const { return mFileName; }
    const report::Sheet& TemplateSheet() const { return mTemplate; }
    report::Sheet& TemplateSheet() { return mTemplate; }
    // The report filled whole, or the first page shown of one filled page by page.
    const report::Report& Filled() const;
    int PageCount() const;
    // The page the preview shows, counted from 1 over the whole report.
    int CurrentPage() const;
    void ShowPage(int page);
    const std::optional<report::DataSet>& Master() const { return mMaster; }
    const std::optional<report::DataSet>& Detail() const { return mDetail; }
    const QHash<QString, QString>& Parms() const { return mParms; }
    report::SheetView* DesignView() const { return mDesign; }

    // Commands of the preview bar and the designer.
    bool PrintNow();
    bool ExportPdf(const QString& path);
    // A path ending in ".csv" gets CSV text, any other a workbook (".xls" and a
    // name of another type get ".xlsx"). A failure is logged and said.
    bool ExportExcel(const QString& path);
    bool SaveTemplate();
    bool SaveTemplateAs(const QString& path);
    void SwitchTab(int tab);
    void RunCommand(const QString& key);
    void DrawLine(int kind);
    void ClearLine(int kind);

    // The input box of the designer's settings; tests replace it.
    std::function<QString(const QString& title, const QString& prompt, const QString& value, bool* ok)> inputBox;

    int mRet = 2;
    QTabBar* tabRpt = nullptr;
    QToolBar* tbPreview = nullptr;
    QToolBar* tbToolBar = nullptr;
    QToolBar* tbRptEx = nullptr;
    QToolBar* tbToolBarEx = nullptr;
    QCheckBox* chkMainSub = nullptr;
    QComboBox* cmbLineStyle = nullptr;
    QComboBox* cmbFontName = nullptr;
    QComboBox* cmbFontSize = nullptr;
    QComboBox* cmbPrinter = nullptr;
    QLabel* lblPages = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildUi();
    void buildDesignBars();
    void adjustRptChange(int mode);
    void printPreviewEx(int mode, bool draw = true);
    bool buildReport();
    // The template with the parameters written in.
    report::Sheet preparedSheet() const;
    // The template filled whole from the detail (a bill's last page padded).
    report::Report fillWhole(const report::Sheet& sheet, report::DataSet detail) const;
    void paintPreview(QPrinter* printer);
    // The bar's "第n页 共m页" of the page shown.
    void showPageNumber();
    // Runs work that goes through pages; a long list's behind a bar with 取消
    // that hears the step it is given.
    bool withBar(const QString& doing, const std::function<bool(const std::function<bool(int, int)>&)>& work);
    void onSelectionChanged();
    void showDesignMenu(const QPoint& at);
    void applyToSelection(const std::function<void(report::Cell&)>& change);
    // Sets the colour of the lines a border kind draws over the range.
    void paintLines(const report::Range& range, int kind, const QColor& color);
    // A colour from the colour dialog; with allowNone a transparent choice gives none.
    bool pickColor(const QString& title, QColor& color, bool allowNone);
    void insertPicture(bool inCell);
    void chartWizard();
    void openTemplate();
    // 打印预览 of the design tab.
    void showPrintPreview();
    void setFormula(const QString& formula, bool below);
    void askNumber(const QString& key);
    // Logs and says that an export failed; false.
    // Says where a bar's export saved the file.
    void tellExported(const QString& path);
    bool exportFailed(const QString& procedure, const QString& path, const QString& error);
    // The long list's records could not be read: said with why, when known.
    QString readFailedText() const;
    QString ask(const QString& title, const QString& prompt, const QString& value, bool* ok);

    int mMode = 0;
    QString mFileName;
    QString mSource;
    std::optional<report::DataSet> mMaster;
    std::optional<report::DataSet> mDetail;
    QHash<QString, QString> mParms;
    QString mTitle;
    QString mPeriod;
    QString mConditions;
    std::function<bool(int)> mIsSumRow;
    QPointer<const QObject> mGridObject;
    const grid::Grid* mGrid = nullptr;
    bool mDirectPrint = false;
    bool mExport = false;
    QString mExportFile;
    bool mLoaded = false;
    bool mEverShown = false;  // a window never shown keeps no place
    bool mEdited = false;
    bool mReadOnlyTemplate = false;  // a file of another kind: never written back
    report::Sheet mTemplate;
    QByteArray mBuffer;  // the template as last opened or saved
    report::Report mReport;
    std::shared_ptr<report::RecordSource> mRecords;
    std::unique_ptr<report::PagedReport> mPages;  // what is shown, printed and written
    int mFirstShown = 0;  // the first page the preview holds
    bool mBusy = false;   // pages of a long list are being drawn behind the bar
    std::function<void()> mOnPrinted;
    QString mPrinterName;

    QStackedWidget* mStack = nullptr;
    QPrintPreviewWidget* mPreview = nullptr;
    QLabel* mStill = nullptr;  // the view as it was, while its pages are drawn again
    QPrinter* mPrinter = nullptr;
    report::SheetView* mDesign = nullptr;
    QTimer* Timer1 = nullptr;
    bool mSyncing = false;
    QColor mLineColor;  // the colour of lines drawn, set by 线型设置
};

namespace print {

// What a caller hands the preview window.
struct PreviewRequest {
    int mode = 0;  // 0 preview, 1 design
    QString templateFile;
    std::optional<report::DataSet> master;
    std::optional<report::DataSet> detail;
    QHash<QString, QString> parms;
    QString title;
    const grid::Grid* grid = nullptr;
    // For a sheet made from the grid: see frmPreview::SetGridHeading.
    QString period;
    QString conditions;
    std::function<bool(int)> isSumRow;
    bool directPrint = false;
    QString exportFile;  // not empty: export to this workbook
    bool modal = true;
    QWidget* owner = nullptr;  // nullptr: the main window
    std::function<void()> onPrinted;
    QString printer;  // see frmPreview::SetPrinter
    std::shared_ptr<report::RecordSource> records;  // see frmPreview::SetRecords
};

// Sets up the one preview window (made when none is loaded) and shows it.
frmPreview* ShowPreview(PreviewRequest request);
// Registers the window class "frmPreview" for callers that open it by name.
void RegisterPrintWindows();

}  // namespace print
