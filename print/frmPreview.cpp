/*
 * Shows a report template filled with data as pages, prints and exports them, and edits the
 * template in the same window. Callers use Init first, which resets the state, then the setters;
 * OpenRptFile reads the template into mTemplate once, and printPreviewEx either fills it into
 * mPages or hands it to the design view. mBuffer keeps the template's bytes as opened or last
 * saved, the state that discarded edits return to. Long lists come from mRecords and are filled as
 * pages are needed, and mBusy holds off other commands while such work lets the windows answer.
 */
#include "print/frmPreview.h"

#include "foundation/BusyBar.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/MachineInfo.h"
#include "foundation/ScreenFit.h"
#include "foundation/ShellUtil.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/GridImport.h"
#include "platform/report/Renderer.h"
#include "platform/report/SheetView.h"
#include "platform/report/TabFile.h"
#include "platform/report/CsvExport.h"
#include "platform/report/XlsxExport.h"
#include "print/PicturePrint.h"
#include "print/clsPrint.h"
#include "print/mdlRpt.h"
#include "shell/WindowClasses.h"
#include "startup/AdminCheck.h"
#include "startup/Services.h"
#include "startup/dlgSysSet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Pages the preview draws at a time; the others are drawn when turned to.
constexpr int kPreviewPages = 50;

// Accepts a QVariantHash or something toMap can read; another kind of value gives an empty hash.
// Keys keep their case, and a value without a text form becomes an empty string.
QHash<QString, QString> toHash(const QVariant& v)
{
    QHash<QString, QString> out;
    if (v.typeId() == QMetaType::QVariantHash) {
        const QVariantHash h = v.toHash();
        for (auto it = h.begin(); it != h.end(); ++it)
            out.insert(it.key(), it.value().toString());
    } else {
        const QVariantMap m = v.toMap();
        for (auto it = m.begin(); it != m.end(); ++it)
            out.insert(it.key(), it.value().toString());
    }
    return out;
}

// The exact type is asked for as well, so a value that could merely be converted is not taken for
// data. An empty variant gives nullopt, which later means no master or no detail.
std::optional<report::DataSet> toDataSet(const QVariant& v)
{
    if (v.canConvert<report::DataSet>() && v.typeId() == qMetaTypeId<report::DataSet>())
        return v.value<report::DataSet>();
    return std::nullopt;
}

}  // namespace

// Qt::Window makes this a window of its own although it has an owner. The timer is only set up
// here; OpenRptFile starts it after a direct print.
frmPreview::frmPreview(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("报表预览"));
    buildUi();
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        // Closing from the timer happens in the event loop, after PrintNow and OpenRptFile have
        // returned.
        if (mDirectPrint && mLoaded && mMode == 0) {
            Timer1->stop();
            close();
        }
    });
}

frmPreview::~frmPreview()
{
    // QPrinter is no QObject and has no parent to delete it, so the window that made it does.
    delete mPrinter;
}

void frmPreview::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tabRpt = new QTabBar(this);
    tabRpt->addTab(QStringLiteral("&1.预览"));
    tabRpt->addTab(QStringLiteral("&2.设计"));
    tabRpt->setExpanding(false);
    layout->addWidget(tabRpt);

    tbPreview = new QToolBar(this);
    tbPreview->setToolButtonStyle(Qt::ToolButtonTextOnly);
    tbPreview->addAction(QStringLiteral("打印"), this, [this] { PrintNow(); });
    tbPreview->addWidget(new QLabel(QStringLiteral(" 打印机: "), this));
    cmbPrinter = new QComboBox(this);
    cmbPrinter->setObjectName(QStringLiteral("cmbPrinter"));
    cmbPrinter->setMinimumWidth(180);
    gPrint().LoadCmbPrint(cmbPrinter);
    // activated comes from the user's choice and not from setCurrentIndex, so SetPrinter can
    // select a printer without making it the default.
    connect(cmbPrinter, &QComboBox::activated, this, [this] {
        mPrinterName = cmbPrinter->currentText();
        gPrint().SetPrinterAsDefault(mPrinterName);
    });
    tbPreview->addWidget(cmbPrinter);
    tbPreview->addSeparator();
    tbPreview->addAction(QStringLiteral("导出PDF"), this, [this] {
        // completeBaseName drops the last suffix alone: "bill.v2.tab" is offered as "bill.v2.pdf".
        const QString path = SelectSaveFile(QFileInfo(mFileName).completeBaseName() + QStringLiteral(".pdf"), QStringLiteral("pdf"));
        if (!path.isEmpty() && ExportPdf(path))
            tellExported(path);
    });
    tbPreview->addAction(QStringLiteral("导出电子表格"), this, [this] {
        const ExportFile file = SelectExportFile(QFileInfo(mFileName).completeBaseName() + QStringLiteral(".xlsx"));
        // ExportExcel may change the suffix, so the message names mExportFile, the file really
        // written, and not the path asked for.
        if (!file.path.isEmpty() && ExportExcel(file.path))
            tellExported(mExportFile);
    });
    tbPreview->addSeparator();
    tbPreview->addAction(QStringLiteral("放大"), this, [this] { mPreview->zoomIn(); });
    tbPreview->addAction(QStringLiteral("缩小"), this, [this] { mPreview->zoomOut(); });
    tbPreview->addAction(QStringLiteral("适合宽度"), this, [this] { mPreview->fitToWidth(); });
    tbPreview->addAction(QStringLiteral("上一页"), this, [this] { ShowPage(CurrentPage() - 1); });
    tbPreview->addAction(QStringLiteral("下一页"), this, [this] { ShowPage(CurrentPage() + 1); });
    lblPages = new QLabel(this);
    tbPreview->addWidget(lblPages);
    tbPreview->addSeparator();
    tbPreview->addAction(QStringLiteral("关闭"), this, &QWidget::close);
    layout->addWidget(tbPreview);

    buildDesignBars();

    mStack = new QStackedWidget(this);
    // The preview widget keeps a pointer to this printer and does not own it, so the printer is
    // made first.
    mPrinter = new QPrinter(QPrinter::HighResolution);
    mPreview = new QPrintPreviewWidget(mPrinter, this);
    // The page as wide as the window, where its text reads; the whole page is a click away.
    mPreview->setZoomMode(QPrintPreviewWidget::FitToWidth);
    // updatePreview does not draw by itself: it raises paintRequested, and paintPreview draws the
    // pages.
    connect(mPreview, &QPrintPreviewWidget::paintRequested, this, &frmPreview::paintPreview);
    connect(mPreview, &QPrintPreviewWidget::previewChanged, this, &frmPreview::showPageNumber);
    mDesign = new report::SheetView(this);
    connect(mDesign, &report::SheetView::selectionChangedEx, this, &frmPreview::onSelectionChanged);
    mDesign->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(mDesign, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { showDesignMenu(mDesign->viewport()->mapToGlobal(at)); });
    // The order counts: 0 is the preview and 1 the design view, matching the tabs and the mode,
    // and the still picture comes after them.
    mStack->addWidget(mPreview);
    mStack->addWidget(mDesign);
    mStill = new QLabel(this);
    mStill->setObjectName(QStringLiteral("PreviewStill"));
    mStill->setAlignment(Qt::AlignCenter);
    mStack->addWidget(mStill);
    layout->addWidget(mStack, 1);

    // mSyncing is set while code moves the tab, so that SwitchTab runs for the user's clicks and
    // not for corrections.
    connect(tabRpt, &QTabBar::currentChanged, this, [this](int tab) {
        if (!mSyncing)
            SwitchTab(tab);
    });
    adjustRptChange(0);
}

// ------------------------------------------------------------------ set-up

void frmPreview::Init(int lPriViewType, const QString& sFileName, const QString& sDBSource, const QVariant& master,
                      const QVariant& sub)
{
    // Clears the direct print, the export and the records, so SetDirectToPrint, SetExportExcel and
    // SetRecords must come after this call. Parameters and heading are left as they are. Resetting
    // mLoaded lets OpenRptFile run again.
    mMode = lPriViewType;
    mFileName = sFileName;
    mSource = mdlRpt::WithoutPassword(sDBSource);
    mMaster = toDataSet(master);
    mDetail = toDataSet(sub);
    mLoaded = false;
    mEdited = false;
    mDirectPrint = false;
    mExport = false;
    mExportFile.clear();
    mRecords.reset();
}

// Just the value 1 turns it on; -1 or 2 leaves it off.
void frmPreview::SetDirectToPrint(int lDirectToPrint) { mDirectPrint = lDirectToPrint == 1; }

void frmPreview::SetExportExcel(int lngExportExcel, const QString& strExcelFile)
{
    mExport = lngExportExcel == 1;
    mExportFile = strExcelFile;
}

void frmPreview::SetParms(const QVariant& dicParms, const QString& strTitle, QObject* grid)
{
    // Keys stay as they come, and buildReport looks for lower-case names such as "l_corpname", so
    // they must be given in lower case to be found.
    mParms = toHash(dicParms);
    mTitle = strTitle;
    mGridObject = grid;
    // An object that is not a grid::Grid gives null here, and buildReport then imports nothing
    // into the sheet.
    mGrid = qobject_cast<const grid::Grid*>(grid);
}

void frmPreview::SetParmsHash(const QHash<QString, QString>& parms, const QString& title, const grid::Grid* grid)
{
    mParms = parms;
    mTitle = title;
    mGridObject = grid;
    mGrid = grid;
}

// This matters to templates that take their rows from the grid. With an empty period, buildReport
// puts one together from the parameters.
void frmPreview::SetGridHeading(const QString& period, const QString& conditions, std::function<bool(int)> isSumRow)
{
    mPeriod = period;
    mConditions = conditions;
    mIsSumRow = std::move(isSumRow);
}

// The key is lowered to match those lookups; a value already there under the key is replaced.
void frmPreview::AddParm(const QString& sKey, const QString& sValue) { mParms.insert(sKey.toLower(), sValue); }

// ------------------------------------------------------------------ opening

void frmPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // closeEvent stores the window's place only if this was set, so a window that was never shown
    // does not overwrite it.
    mEverShown = true;
    if (!mLoaded)
        QTimer::singleShot(0, this, [this] {
            if (!mLoaded)
                OpenRptFile();
        });
}

// Reads the template, builds the report or the design view, and then runs a pending export or
// direct print. A .tab file may be saved in place, an .xls file is read but marked read-only, and
// other suffixes are not read at all. The work is done once per Init.
void frmPreview::OpenRptFile()
{
    if (mLoaded)
        return;
    if (mExport)
        hide();
    // Set before the first message box, whose event loop could otherwise let a waiting call from
    // showEvent open the template a second time.
    mLoaded = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    adjustRptChange(mMode);
    mReadOnlyTemplate = false;
    const QFileInfo info(mFileName);
    // Without a file name nothing is read and no message appears; the steps below go on with
    // mTemplate as it is.
    if (mFileName.isEmpty()) {
    } else if (!info.exists()) {
        msgbox::Show(QStringLiteral("报表文件") + mFileName + QStringLiteral("不存在!\n请拷贝相应的文件拷贝到报表格式目录下"),
                     msgbox::Buttons::Ok, msgbox::Icon::Information, this);
    } else {
        const QString ext = info.suffix().toUpper();
        QString error;
        bool read = true;
        // Reading goes into a local sheet, so a file that fails halfway leaves mTemplate
        // untouched.
        report::Sheet sheet;
        if (ext == QLatin1String("TAB"))
            read = report::ReadTabFile(mFileName, sheet, &error);
        else if (ext == QLatin1String("XLS"))
            read = report::ReadXlsFile(mFileName, sheet, &error);
        else
            mReadOnlyTemplate = true;
        if (!read) {
            WriteErrLog(this, QStringLiteral("OpenRptFile"), QString::number(tabRpt->currentIndex()),
                        QStringLiteral("打开报表文件出错!") + error, 10002);
            msgbox::Show(QStringLiteral("打开报表文件出错!") + QStringLiteral("\n") + mFileName, msgbox::Buttons::Ok,
                         msgbox::Icon::Critical, this);
        } else if (!mReadOnlyTemplate) {
            mTemplate = std::move(sheet);
            // With the mark set, SaveTemplate asks for a new .tab name and does not write over the
            // .xls file.
            mReadOnlyTemplate = ext != QLatin1String("TAB");
        }
    }
    mSyncing = true;
    chkMainSub->setChecked(mdlRpt::IsMasterDetail(mTemplate));
    tabRpt->setCurrentIndex(mMode == 1 ? 1 : 0);
    mSyncing = false;
    // Must come before printPreviewEx, which in design mode loads the template back from these
    // bytes.
    mBuffer = report::ToTabBytes(mTemplate);
    // Printed straight away, the window is never seen: its pages are not drawn.
    printPreviewEx(mMode, !(mMode == 0 && mDirectPrint));
    if (mExport && mMode == 0) {
        if (ExportExcel(mExportFile)
            && msgbox::Show(QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"), msgbox::Buttons::YesNo,
                            msgbox::Icon::Question, this) == msgbox::Answer::Yes) {
            // The desktop's program for the file; without one the person is told.
            QString written = mExportFile;
            GoWebURL(written);
            mEdited = false;
            // This path leaves early, so it has to take back the wait cursor itself; each
            // setOverrideCursor needs its own restore.
            QApplication::restoreOverrideCursor();
            close();
            return;
        }
        // Reached when the export failed or the user did not want the file opened: the report then
        // stays on screen.
        ShowPlaced();
    }
    if (mMode == 0 && mDirectPrint) {
        PrintNow();
        hide();
        // The timer closes the hidden window about a second later, whether the print succeeded or
        // not.
        Timer1->start();
    }
    QApplication::restoreOverrideCursor();
}

// Changes what is visible and leaves mMode and the template alone. A mode other than 0 or 1
// changes nothing.
void frmPreview::adjustRptChange(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    const bool design = mode == 1;
    // The design bars are found by object name, and the step is skipped if they do not exist.
    if (QWidget* rows = findChild<QWidget*>(QStringLiteral("elcRpt")))
        rows->setVisible(design);
    tbPreview->setVisible(!design);
    mStack->setCurrentIndex(design ? 1 : 0);
    setWindowTitle(design ? QStringLiteral("报表设计") : QStringLiteral("报表预览"));
}

// Works on a copy, so the values put in from mParms do not get into the template that SaveTemplate
// writes.
report::Sheet frmPreview::preparedSheet() const
{
    report::Sheet sheet = mTemplate;
    mdlRpt::CalcRptUserValue(sheet, mParms);
    return sheet;
}

report::Report frmPreview::fillWhole(const report::Sheet& sheet, report::DataSet detail) const
{
    // A template without a master and detail part, or a call without a master record, is filled
    // from the detail alone and gets no blank records.
    if (!mdlRpt::IsMasterDetail(sheet) || !mMaster)
        return report::Fill(sheet, nullptr, detail);
    // Blank records fill the last page of a bill; they live in this copy only.
    mdlRpt::PadDetail(detail, mdlRpt::MinRecordsPerPage(sheet));
    return report::Fill(sheet, &*mMaster, detail);
}

// Chooses by the template's data code: the sheet as it stands, the grid's rows, a long list read
// in parts, or one filling from mDetail. Each success leaves mPages set, so printing, drawing and
// PDF export know one kind of source. False comes from a failed Open, with mPages null and
// PageCount therefore 0.
bool frmPreview::buildReport()
{
    // The old pages were made from mReport or mRecords, so they go before a new report is put in
    // place.
    mPages.reset();
    mFirstShown = 0;
    mReport = report::Report();
    report::Sheet sheet = preparedSheet();
    const QString code = mdlRpt::DataCode(sheet);
    if (code == QLatin1String("1001") || code == QLatin1String("1003")) {
        // For these two codes no records are filled in; the sheet itself becomes the report.
        mReport = report::FromSheet(sheet);
    } else if (code == QLatin1String("1000")) {
        if (mGrid) {
            startup::SetProgressOn(QStringLiteral("开始从网格导入数据"));
            report::GridSheetHead head;
            head.shop = mParms.value(QStringLiteral("l_corpname")).trimmed();
            head.title = mTitle;
            head.period = mPeriod;
            // A period given through SetGridHeading wins. Otherwise begin and end are joined by
            // two blanks, and if both are missing the period stays empty.
            if (head.period.isEmpty()) {
                const QString begin = mParms.value(QStringLiteral("begindate"));
                const QString end = mParms.value(QStringLiteral("enddate"));
                head.period = begin.isEmpty() && end.isEmpty() ? QString() : begin + QStringLiteral("  ") + end;
            }
            head.conditions = mConditions;
            head.isSumRow = mIsSumRow;
            report::ImportGridToSheet(sheet, *mGrid, head, [](int p) { startup::SetProgressValue(p); });
            startup::SetProgressOff();
        }
        mReport = report::FromSheet(sheet);
    } else if (mRecords) {
        // A long list: filled a page at a time as the pages are shown.
        const bool withMaster = mdlRpt::IsMasterDetail(sheet) && mMaster;
        // Stays empty without a master, in line with fillWhole, which adds no blank records then
        // either. perPage is captured by value, because sheet is a local that the later filling
        // cannot refer to.
        std::function<int(int)> blanks;
        if (withMaster)
            blanks = [perPage = mdlRpt::MinRecordsPerPage(sheet)](int records) {
                return mdlRpt::PadCount(records, perPage);
            };
        mPages = std::make_unique<report::PagedReport>(sheet, withMaster ? mMaster : std::nullopt, mRecords, blanks);
        if (!mPages->Open()) {
            mPages.reset();
            msgbox::Show(readFailedText(), msgbox::Buttons::Ok, msgbox::Icon::Critical, this);
            return false;
        }
        return true;
    } else {
        // Without detail data the template is filled from an empty set and still shows its fixed
        // parts.
        mReport = fillWhole(sheet, mDetail.value_or(report::DataSet()));
    }
    mPages = std::make_unique<report::PagedReport>(mReport);
    return true;
}

const report::Report& frmPreview::Filled() const
{
    // With paged records mReport is empty, so the filled page that begins the drawn run is given
    // instead, or the empty report if that page cannot be had.
    if (mPages && mRecords)
        if (const report::Report* shown = mPages->Page(mFirstShown).first)
            return *shown;
    return mReport;
}

int frmPreview::PageCount() const
{
    // 0 means no report was built; a report without records still counts as one page.
    return mPages ? std::max(1, mPages->PageCount()) : 0;
}

int frmPreview::CurrentPage() const
{
    // mFirstShown counts from 0 and the widget's page from 1 within its run: with mFirstShown 50,
    // its third page is page 53.
    return mFirstShown + mPreview->currentPage();
}

void frmPreview::ShowPage(int page)
{
    // Pages being drawn: the preview turns no page meanwhile.
    if (!mPages || mBusy)
        return;
    // PageCount is at least 1 here because mPages is set, so the bounds are in order. "Previous"
    // on page 1 asks for 0 and stays on 1.
    page = std::clamp(page, 1, PageCount());
    // The preview holds a run of pages: another run is drawn for a page beyond it.
    if (page - 1 < mFirstShown || page - 1 >= mFirstShown + mPreview->pageCount()) {
        // Whole-number division finds the start of the run: page 120 gives 119 / 50 * 50 = 100, so
        // pages 101 to 150 are drawn and the widget turns to its page 20.
        mFirstShown = (page - 1) / kPreviewPages * kPreviewPages;
        mPreview->updatePreview();
    }
    mPreview->setCurrentPage(page - mFirstShown);
    showPageNumber();
}

void frmPreview::showPageNumber()
{
    lblPages->setText(QStringLiteral("  第%1页 共%2页").arg(CurrentPage()).arg(PageCount()));
}

// Runs the work with a step function that reports progress and whose false asks it to stop. The
// work's own result is returned, so a stop looks like a failure and callers must tell the two
// apart. False also comes back at once when other paged work is running. mPages must be set.
bool frmPreview::withBar(const QString& doing, const std::function<bool(const std::function<bool(int, int)>&)>& work)
{
    // A report filled whole is drawn at once.
    if (!mRecords)
        return work([](int, int) { return true; });
    // The bar lets the windows answer: a command given meanwhile waits for none.
    if (mBusy)
        return false;
    // Puts mBusy back on each way out of the function, so no early return can leave the window
    // locked.
    const QScopedValueRollback busy(mBusy, true);
    BusyBar bar(this, QStringLiteral("PrintBar"), windowTitle(), doing + QStringLiteral("..."));
    // Totals a formula asks for before the pages that hold them are read first.
    mPages->SetStep([&bar](int done, int total) {
        return bar.Step(done, total, QStringLiteral("正在汇总 %1 / %2 行...").arg(done).arg(total));
    });
    const bool done = work([&bar, &doing](int page, int pages) {
        return bar.Step(page, pages, doing + QStringLiteral(" %1 / %2 页...").arg(page).arg(pages));
    });
    // The step function refers to the local bar, so it must be taken out of mPages before the bar
    // is gone.
    mPages->SetStep({});
    return done;
}

// In design mode the template is loaded afresh from mBuffer, which drops edits that are not in it.
// Otherwise the report is built anew; with draw false the pages exist for printing or export but
// are not painted.
void frmPreview::printPreviewEx(int mode, bool draw)
{
    if (mode == 1) {
        report::FromTabBytes(mBuffer, mTemplate);
        // The view gets a pointer to mTemplate itself, so its edits land directly in the sheet
        // that SaveTemplate writes.
        mDesign->SetSheet(&mTemplate);
        mDesign->SetModified(false);
        return;
    }
    startup::SetProgressOn(QStringLiteral("正在加载报表数据，请稍侯！"));
    startup::SetProgressValue(30);
    if (buildReport()) {
        startup::SetProgressValue(50);
        // The layout must be on the printer before updatePreview, as the pages are drawn with it.
        mPrinter->setPageLayout(report::PageLayoutOf(mPages->Layout()));
        if (draw)
            mPreview->updatePreview();
        startup::SetProgressValue(100);
    }
    startup::SetProgressOff();
}

void frmPreview::paintPreview(QPrinter* printer)
{
    if (!mPages)
        return;
    // Drawing frees the pages the view shows; while the windows answer
    // meanwhile, a still picture of the view stands in for it.
    const bool shown = mRecords && mStack->currentWidget() == mPreview && mPreview->isVisible();
    if (shown) {
        mStill->setPixmap(mPreview->grab());
        mStack->setCurrentWidget(mStill);
    }
    // Runs on each way out, also when drawing is stopped, so the still picture does not stay on
    // top.
    const auto back = qScopeGuard([this] {
        if (mStack->currentWidget() == mStill)
            mStack->setCurrentWidget(mPreview);
        mStill->clear();
    });
    // Draws from mFirstShown to the end of the run: with 120 pages and a start of 100, 20 pages.
    // The lower limit of 1 covers a report that counts no pages.
    const int count = std::clamp(mPages->PageCount() - mFirstShown, 1, kPreviewPages);
    withBar(QStringLiteral("正在加载报表"), [&](const std::function<bool(int, int)>& step) {
        return report::RenderPages(*mPages, *printer, printer->resolution(), mFirstShown, count, nullptr, step);
    });
}

// ------------------------------------------------------------------ output

void frmPreview::SetPrinter(const QString& name)
{
    // The name is kept even when the list does not hold it, because PrintNow passes on
    // mPrinterName and not the box's text.
    mPrinterName = name;
    if (const int i = cmbPrinter->findText(name); i >= 0)
        cmbPrinter->setCurrentIndex(i);
}

// Hands over both the template's own printer and the one chosen here. mRet and the mOnPrinted
// callback are touched only after a successful print, so a stopped or failed one does not count as
// printed.
bool frmPreview::PrintNow()
{
    if (!mPages)
        return false;
    const bool printed = withBar(QStringLiteral("正在打印"), [&](const std::function<bool(int, int)>& step) {
        return print::PrintReport(*mPages, mPages->Layout().page.printer, mPrinterName,
                                  QFileInfo(mFileName).completeBaseName(), this, step);
    });
    if (!printed)
        return false;
    mRet = 1;
    if (mOnPrinted)
        mOnPrinted();
    return true;
}

// Adds the reason kept by mRecords when there is one, and falls back to the bare message.
QString frmPreview::readFailedText() const
{
    const QString why = mRecords ? mRecords->FailureWords() : QString();
    return why.isEmpty() ? QStringLiteral("读取报表数据失败！") : QStringLiteral("读取报表数据失败：") + why;
}

// Logs and shows the error, then returns false, so that a caller can end with "written ||
// exportFailed(...)".
bool frmPreview::exportFailed(const QString& procedure, const QString& path, const QString& error)
{
    WriteErrLog(this, procedure, path, error);
    msgbox::Show(QStringLiteral("导出失败！") + path + QStringLiteral("\n") + error, msgbox::Buttons::Ok,
                 msgbox::Icon::Critical, this);
    return false;
}

void frmPreview::tellExported(const QString& path)
{
    msgbox::Show(QStringLiteral("已经成功导出到【") + QDir::toNativeSeparators(path) + QStringLiteral("】！"),
                 msgbox::Buttons::Ok, msgbox::Icon::Information, this);
}

bool frmPreview::ExportPdf(const QString& path)
{
    // No report was built, so there is nothing to write and false comes back without a message.
    if (!mPages)
        return false;
    QString error;
    const bool written = withBar(QStringLiteral("正在导出"), [&](const std::function<bool(int, int)>& step) {
        return report::WritePdf(*mPages, path, &error, step);
    });
    // Stopped (no reason): nothing written, nothing to say.
    return written || (!error.isEmpty() && exportFailed(QStringLiteral("ExportPdf"), path, error));
}

bool frmPreview::ExportExcel(const QString& path)
{
    // Settles the file name first: "a.xls" becomes "a.xlsx", "a.csv" stays, and "a" or "a.v2" gets
    // ".xlsx" added.
    QString target = path;
    const QString suffix = QFileInfo(target).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        target += QLatin1Char('x');
    else if (suffix != QLatin1String("xlsx") && suffix != QLatin1String("csv"))
        target += QStringLiteral(".xlsx");
    // Set before writing, so the callers that show or open the file use the corrected name.
    mExportFile = target;
    QString error;
    // A report filled page by page goes into a workbook whole; one filled
    // whole (a template of the grid's, too) as it is.
    const report::Report* filled = mPages ? mPages->Whole() : &mReport;
    // Declared outside the block below because filled may point to it until the export is done.
    report::Report whole;
    if (!filled) {
        report::DataSet detail;
        // A negative count means the records could not be counted and is treated like a failed
        // read.
        const int count = mRecords->Count();
        if (count < 0 || !mRecords->Read(0, count, detail))
            return exportFailed(QStringLiteral("ExportExcelFile"), target, readFailedText());
        // Uses the same prepared sheet and blank records as the preview, so that the workbook
        // agrees with the pages.
        whole = fillWhole(preparedSheet(), std::move(detail));
        filled = &whole;
    }
    const report::Report& rep = *filled;
    const bool written = suffix == QLatin1String("csv") ? report::ExportCsv(rep, target, &error)
                                                         : report::ExportXlsx(rep, target, &error);
    return written || exportFailed(QStringLiteral("ExportExcelFile"), target, error);
}

// Asks for a name when there is none, when the template is read-only, or when its file name begins
// with 表格. Cancelling there returns false with nothing written. The new name is kept, so later
// saves go to that file.
bool frmPreview::SaveTemplate()
{
    if (mFileName.isEmpty() || mReadOnlyTemplate || QFileInfo(mFileName).fileName().startsWith(QStringLiteral("表格"))) {
        const QString path = SelectSaveFile(gDftPathRpt + QLatin1Char('/') + QFileInfo(mFileName).completeBaseName(),
                                            QStringLiteral("tab"));
        if (path.isEmpty())
            return false;
        mFileName = path;
        mReadOnlyTemplate = false;
    }
    QString error;
    if (!report::WriteTabFile(mFileName, mTemplate, &error)) {
        WriteErrLog(this, QStringLiteral("tbToolBar_ButtonClick"), mFileName, error);
        msgbox::Show(QStringLiteral("保存文件【") + mFileName + QStringLiteral("】失败！") + error, msgbox::Buttons::Ok,
                     msgbox::Icon::Critical, this);
        return false;
    }
    // The saved state becomes the one that discarded edits return to.
    mBuffer = report::ToTabBytes(mTemplate);
    mDesign->SetModified(false);
    msgbox::Show(QStringLiteral("保存文件【") + mFileName + QStringLiteral("】成功！"), msgbox::Buttons::Ok,
                 msgbox::Icon::Information, this);
    return true;
}

// Writes a copy and nothing more: mFileName, mBuffer and the modified mark stay, so the design
// still counts as unsaved and later saves go to the old file.
bool frmPreview::SaveTemplateAs(const QString& path)
{
    QString error;
    if (!report::WriteTabFile(path, mTemplate, &error)) {
        msgbox::Show(QStringLiteral("另存为文件【") + path + QStringLiteral("】失败！") + error, msgbox::Buttons::Ok,
                     msgbox::Icon::Critical, this);
        return false;
    }
    msgbox::Show(QStringLiteral("另存为文件【") + path + QStringLiteral("】成功！"), msgbox::Buttons::Ok,
                 msgbox::Icon::Information, this);
    return true;
}

// ------------------------------------------------------------------ design

void frmPreview::SwitchTab(int tab)
{
    const int from = mMode;
    // Pages being drawn keep the report they are drawn from.
    if (from == tab || mFileName.isEmpty() || mBusy) {
        // The tab bar has already moved when this runs, so a refused switch puts it back, with
        // mSyncing set to keep that from starting another switch.
        mSyncing = true;
        tabRpt->setCurrentIndex(mMode);
        mSyncing = false;
        return;
    }
    // Templates are designed by administrators only.
    if (tab == 1 && !CheckAdministrator(this)) {
        mSyncing = true;
        tabRpt->setCurrentIndex(mMode);
        mSyncing = false;
        return;
    }
    // Answering No brings the template back from mBuffer, so the preview shows the state before
    // the edits.
    if (from == 1 && mDesign->Modified()) {
        if (msgbox::Show(QStringLiteral("报表已经修改,是否保存更改?"), msgbox::Buttons::YesNo, msgbox::Icon::Question, this)
            == msgbox::Answer::Yes) {
            if (SaveTemplate())
                mEdited = false;
        } else if (!mBuffer.isEmpty()) {
            report::FromTabBytes(mBuffer, mTemplate);
        }
        mDesign->SetModified(false);
    } else if (from == 1) {
        // Changes not marked (none) still leave the buffer as it was.
        report::FromTabBytes(mBuffer, mTemplate);
    }
    // Turning to the preview builds the report anew from mTemplate, so a changed design is seen at
    // once.
    mMode = tab;
    adjustRptChange(tab);
    printPreviewEx(tab);
}

// The window stays open while pages are drawn, and also when the user wants to save but the save
// fails or its file dialog is cancelled. Answering No lets the edits go.
void frmPreview::closeEvent(QCloseEvent* event)
{
    // Pages being drawn keep the window until they are done or stopped.
    if (mBusy) {
        event->ignore();
        return;
    }
    // Template changes not saved yet are not dropped without a word.
    if (mMode == 1 && mDesign->Modified()) {
        if (msgbox::Show(QStringLiteral("报表已经修改,是否保存更改?"), msgbox::Buttons::YesNo, msgbox::Icon::Question, this)
                == msgbox::Answer::Yes
            && !SaveTemplate()) {
            event->ignore();
            return;
        }
        // With the mark cleared, closing the window again does not ask a second time.
        mDesign->SetModified(false);
    }
    if (mEverShown)
        SaveFormPos(this);
    mEdited = false;
    // A window without WA_DeleteOnClose lives on after closing, and its timer must not go on
    // running.
    Timer1->stop();
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------------ entry

void frmPreview::ShowPlaced()
{
    // The least size of a stored place the preview opens at.
    constexpr int kUsableWidth = 400;
    constexpr int kUsableHeight = 300;
    // LoadFormPos comes first, since the width and height tested after it are those it restored. A
    // stored place of 380 by 600 is too narrow, so the window is centred instead.
    if (!LoadFormPos(this) || width() < kUsableWidth || height() < kUsableHeight)
        PlaceOnScreenCentre(this);
    show();
    FitIntoScreen(this);
    raise();
}

namespace print {

// Makes, sets up and starts a preview window. Returns null when design mode is refused, or when
// the window is already gone after an export or direct print.
frmPreview* ShowPreview(PreviewRequest request)
{
    if (request.mode == 1 && !CheckAdministrator(request.owner ? request.owner : shell::MainWindow()))
        return nullptr;
    // One preview window at a time: a loaded one goes before the new one opens its template.
    for (QWidget* loaded : shell::LoadedWindows())
        if (qobject_cast<frmPreview*>(loaded))
            shell::UnloadWindow(loaded);
    // The window deletes itself when closed, so callers must not use the pointer after that.
    auto* w = new frmPreview(request.owner ? request.owner : shell::MainWindow());
    w->setAttribute(Qt::WA_DeleteOnClose);
    // Init comes before the setters, because it clears the direct print, the export and the
    // records that they set.
    w->Init(request.mode, request.templateFile, QString(),
            request.master ? QVariant::fromValue(*request.master) : QVariant(),
            request.detail ? QVariant::fromValue(*request.detail) : QVariant());
    w->SetDirectToPrint(request.directPrint ? 1 : 0);
    if (!request.exportFile.isEmpty())
        w->SetExportExcel(1, request.exportFile);
    w->SetParmsHash(request.parms, request.title, request.grid);
    w->SetGridHeading(request.period, request.conditions, std::move(request.isSumRow));
    w->SetOnPrinted(std::move(request.onPrinted));
    w->SetPrinter(request.printer);
    w->SetRecords(std::move(request.records));
    shell::SetModality(w, request.modal);
    // An export or a direct print runs at once; the window shows only when an export stays open.
    if (!request.exportFile.isEmpty() || request.directPrint) {
        // Becomes null if the window is deleted while OpenRptFile runs, so the caller does not get
        // a dangling pointer.
        QPointer<frmPreview> guard(w);
        w->OpenRptFile();
        return guard;
    }
    w->ShowPlaced();
    return w;
}

void RegisterPrintWindows()
{
    // A window made through this factory is bare: whoever creates it has to call Init and the
    // setters before it is shown.
    shell::RegisterWindowClass(QStringLiteral("frmPreview"), [](QWidget* owner) { return new frmPreview(owner); });
    // The options window's printer page lists the machine's printers.
    dlgSysSet::printerHooks = {[](QComboBox* box) { gPrint().LoadCmbPrint(box); },
                               [] { return gPrint().GetCmbListString(); }, [] { return gPrint().GetDftPrintName(); }};
}

}  // namespace print
