#include "print/frmPreview.h"

#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/MachineInfo.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/GridImport.h"
#include "platform/report/Renderer.h"
#include "platform/report/SheetView.h"
#include "platform/report/TabFile.h"
#include "platform/report/XlsxExport.h"
#include "print/clsPrint.h"
#include "print/mdlRpt.h"
#include "print/RecordPrint.h"
#include "shell/WindowClasses.h"
#include "startup/AdminCheck.h"
#include "startup/Services.h"
#include "startup/dlgSysSet.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QShowEvent>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

QString gPrintToFile;

const QStringList kBorderKinds = {QStringLiteral("画所有线"), QStringLiteral("外框线"),   QStringLiteral("上表格线"),
                                  QStringLiteral("下表格线"), QStringLiteral("左表格线"), QStringLiteral("右表格线"),
                                  QStringLiteral("上下框线"), QStringLiteral("左右框线"), QStringLiteral("内框线"),
                                  QStringLiteral("横框线"),   QStringLiteral("竖框线")};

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

std::optional<report::DataSet> toDataSet(const QVariant& v)
{
    if (v.canConvert<report::DataSet>() && v.typeId() == qMetaTypeId<report::DataSet>())
        return v.value<report::DataSet>();
    return std::nullopt;
}

}  // namespace

frmPreview::frmPreview(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("报表预览"));
    buildUi();
    Timer1 = new QTimer(this);
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (mDirectPrint && mLoaded && mMode == 0) {
            Timer1->stop();
            close();
        }
    });
}

frmPreview::~frmPreview()
{
    delete mPrinter;
}

void frmPreview::SetPrintToFile(const QString& path) { gPrintToFile = path; }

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
    connect(cmbPrinter, &QComboBox::activated, this, [this] { gPrint().SetPrinterAsDefault(cmbPrinter->currentText()); });
    tbPreview->addWidget(cmbPrinter);
    tbPreview->addSeparator();
    tbPreview->addAction(QStringLiteral("导出PDF"), this, [this] {
        const QString path = SelectSaveFile(QFileInfo(mFileName).completeBaseName() + QStringLiteral(".pdf"), QStringLiteral("pdf"));
        if (!path.isEmpty())
            ExportPdf(path);
    });
    tbPreview->addAction(QStringLiteral("导出电子表格"), this, [this] {
        const QString path = SelectSaveFile(QFileInfo(mFileName).completeBaseName() + QStringLiteral(".xlsx"), QStringLiteral("xls"));
        if (!path.isEmpty())
            ExportExcel(path);
    });
    tbPreview->addSeparator();
    tbPreview->addAction(QStringLiteral("放大"), this, [this] { mPreview->zoomIn(); });
    tbPreview->addAction(QStringLiteral("缩小"), this, [this] { mPreview->zoomOut(); });
    tbPreview->addAction(QStringLiteral("适合宽度"), this, [this] { mPreview->fitToWidth(); });
    tbPreview->addAction(QStringLiteral("上一页"), this, [this] { mPreview->setCurrentPage(mPreview->currentPage() - 1); });
    tbPreview->addAction(QStringLiteral("下一页"), this, [this] { mPreview->setCurrentPage(mPreview->currentPage() + 1); });
    lblPages = new QLabel(this);
    tbPreview->addWidget(lblPages);
    tbPreview->addSeparator();
    tbPreview->addAction(QStringLiteral("关闭"), this, &QWidget::close);
    layout->addWidget(tbPreview);

    buildDesignBars();

    mStack = new QStackedWidget(this);
    mPrinter = new QPrinter(QPrinter::HighResolution);
    mPreview = new QPrintPreviewWidget(mPrinter, this);
    connect(mPreview, &QPrintPreviewWidget::paintRequested, this, &frmPreview::paintPreview);
    connect(mPreview, &QPrintPreviewWidget::previewChanged, this, [this] {
        lblPages->setText(QStringLiteral("  第%1页 共%2页").arg(mPreview->currentPage()).arg(mPreview->pageCount()));
    });
    mDesign = new report::SheetView(this);
    connect(mDesign, &report::SheetView::selectionChangedEx, this, &frmPreview::onSelectionChanged);
    mStack->addWidget(mPreview);
    mStack->addWidget(mDesign);
    layout->addWidget(mStack, 1);

    connect(tabRpt, &QTabBar::currentChanged, this, [this](int tab) {
        if (!mSyncing)
            SwitchTab(tab);
    });
    adjustRptChange(0);
}

void frmPreview::buildDesignBars()
{
    tbToolBar = new QToolBar(this);
    tbRptEx = new QToolBar(this);
    tbToolBarEx = new QToolBar(this);
    auto add = [this](QToolBar* bar, const QString& key, const QString& tip, bool checkable = false) {
        QAction* a = bar->addAction(tip);
        a->setObjectName(key);
        a->setToolTip(tip);
        a->setCheckable(checkable);
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
        return a;
    };
    add(tbToolBar, QStringLiteral("Save"), QStringLiteral("保存"));
    add(tbToolBar, QStringLiteral("SaveAs"), QStringLiteral("另存为"));
    add(tbToolBar, QStringLiteral("PrintPreview"), QStringLiteral("打印预览"));
    add(tbToolBar, QStringLiteral("Print"), QStringLiteral("打印"));
    tbToolBar->addSeparator();
    add(tbToolBar, QStringLiteral("Bold"), QStringLiteral("粗体"), true);
    add(tbToolBar, QStringLiteral("Italic"), QStringLiteral("斜体"), true);
    add(tbToolBar, QStringLiteral("Underline"), QStringLiteral("下划线"), true);
    add(tbToolBar, QStringLiteral("AutoWrap"), QStringLiteral("设置文字自动换行"), true);
    tbToolBar->addSeparator();
    add(tbToolBar, QStringLiteral("Horz Left"), QStringLiteral("居左"), true);
    add(tbToolBar, QStringLiteral("Horz Center"), QStringLiteral("横向居中"), true);
    add(tbToolBar, QStringLiteral("Horz Right"), QStringLiteral("居右"), true);
    add(tbToolBar, QStringLiteral("Vert Top"), QStringLiteral("居上"), true);
    add(tbToolBar, QStringLiteral("Vert Center"), QStringLiteral("纵向居中"), true);
    add(tbToolBar, QStringLiteral("Vert Bottom"), QStringLiteral("居下"), true);
    tbToolBar->addSeparator();
    cmbLineStyle = new QComboBox(this);
    cmbLineStyle->setObjectName(QStringLiteral("cmbLineStyle"));
    cmbLineStyle->addItems({QStringLiteral("细线"), QStringLiteral("中线"), QStringLiteral("粗线"), QStringLiteral("点线"),
                            QStringLiteral("虚线"), QStringLiteral("点划线"), QStringLiteral("点点划线")});
    cmbLineStyle->setCurrentIndex(-1);
    tbToolBar->addWidget(cmbLineStyle);
    auto borderMenu = [this](const QString& key, const QString& tip, bool clear) {
        auto* button = new QToolButton(this);
        button->setObjectName(key);
        button->setText(tip);
        button->setToolTip(tip);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        QStringList items = kBorderKinds;
        if (clear)
            items[0] = QStringLiteral("所有表线");
        for (int i = 0; i < items.size(); ++i)
            menu->addAction(items[i], this, [this, i, clear] { clear ? ClearLine(i) : DrawLine(i); });
        button->setMenu(menu);
        tbToolBar->addWidget(button);
    };
    borderMenu(QStringLiteral("DrawLine"), QStringLiteral("画边框线"), false);
    borderMenu(QStringLiteral("ClearCellBorder"), QStringLiteral("清除画线"), true);
    chkMainSub = new QCheckBox(QStringLiteral("是否为主从"), this);
    chkMainSub->setObjectName(QStringLiteral("chkMainSub"));
    connect(chkMainSub, &QCheckBox::clicked, this, [this](bool on) {
        if (mLoaded)
            msgbox::Show(QStringLiteral("对于一般的打印单个出库单，入库单等应设置为主从报表，就是一条主表记录和一个从表记录，切勿随意更改！"),
                         msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
        mTemplate.SetUserValue({1, 1, 1, 1}, on ? 1 : 0);
        mDesign->SetModified(true);
        mEdited = true;
    });
    tbToolBar->addWidget(chkMainSub);

    cmbFontName = new QComboBox(this);
    cmbFontName->setObjectName(QStringLiteral("cmbFontName"));
    cmbFontName->setToolTip(QStringLiteral("字体"));
    LoadFontList(cmbFontName);
    cmbFontSize = new QComboBox(this);
    cmbFontSize->setObjectName(QStringLiteral("cmbFontSize"));
    cmbFontSize->setToolTip(QStringLiteral("字号"));
    cmbFontSize->setEditable(true);
    LoadFontSizeList(cmbFontSize);
    connect(cmbFontName, &QComboBox::activated, this, [this] {
        const QString name = cmbFontName->currentText();
        applyToSelection([&](report::Cell& c) { c.fontName = name; });
    });
    auto applySize = [this] {
        const int i = cmbFontSize->currentIndex();
        double size = i >= 0 && cmbFontSize->itemText(i) == cmbFontSize->currentText()
                          ? cmbFontSize->itemData(i).toDouble() / 4
                          : cmbFontSize->currentText().toDouble();
        if (size > 0)
            applyToSelection([&](report::Cell& c) { c.fontSize = size; });
    };
    connect(cmbFontSize, &QComboBox::activated, this, applySize);
    connect(cmbFontSize->lineEdit(), &QLineEdit::returnPressed, this, applySize);
    tbRptEx->addWidget(cmbFontName);
    tbRptEx->addWidget(cmbFontSize);
    add(tbRptEx, QStringLiteral("cell combination"), QStringLiteral("单元组合"));
    add(tbRptEx, QStringLiteral("cell uncombination"), QStringLiteral("单元取消组合"));
    add(tbRptEx, QStringLiteral("insert row"), QStringLiteral("前插行"));
    add(tbRptEx, QStringLiteral("insert col"), QStringLiteral("前插列"));
    add(tbRptEx, QStringLiteral("ClearCell"), QStringLiteral("清除单元"));
    add(tbRptEx, QStringLiteral("DeleteRow"), QStringLiteral("删除行"));
    add(tbRptEx, QStringLiteral("DeleteCol"), QStringLiteral("删除列"));
    add(tbRptEx, QStringLiteral("Sum"), QStringLiteral("求和"));
    add(tbRptEx, QStringLiteral("OnSetCellUserStringValue"), QStringLiteral("设置用户自定义字符串"));
    add(tbRptEx, QStringLiteral("SetRowLabel"), QStringLiteral("设置固定行表头"), true);

    auto menuButton = [this](const QString& caption, const QList<std::pair<QString, QString>>& entries) {
        auto* button = new QToolButton(this);
        button->setText(caption);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new QMenu(button);
        for (const auto& [text, key] : entries) {
            QAction* a = menu->addAction(text);
            a->setObjectName(key);
            connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
        }
        button->setMenu(menu);
        tbToolBarEx->addWidget(button);
    };
    menuButton(QStringLiteral("常规操作"), {{QStringLiteral("设置每页打印行数"), QStringLiteral("SetOnePrintPageDetailZoneRows")},
                                            {QStringLiteral("设置每页打印最少记录数"), QStringLiteral("SetMinRows")},
                                            {QStringLiteral("设置打印页脚行数"), QStringLiteral("SetPageFooterRows")},
                                            {QStringLiteral("设置打印页前脚行数"), QStringLiteral("SetPagePreFooterRows")},
                                            {QStringLiteral("横向打印"), QStringLiteral("Landscape")}});
    menuButton(QStringLiteral("函数公式"), {{QStringLiteral("纵向求和"), QStringLiteral("SumVert")},
                                            {QStringLiteral("设置分页小计"), QStringLiteral("FieldPageCount")},
                                            {QStringLiteral("设置打印页码"), QStringLiteral("PAGE")},
                                            {QStringLiteral("设置打印时间"), QStringLiteral("Now")}});
    auto* rows = new QWidget(this);
    auto* v = new QVBoxLayout(rows);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    v->addWidget(tbToolBar);
    auto* h = new QHBoxLayout;
    h->addWidget(tbRptEx, 1);
    h->addWidget(tbToolBarEx);
    v->addLayout(h);
    static_cast<QVBoxLayout*>(layout())->addWidget(rows);
    rows->setObjectName(QStringLiteral("elcRpt"));
}

// ------------------------------------------------------------------ set-up

void frmPreview::Init(int lPriViewType, const QString& sFileName, const QString& sDBSource, const QVariant& master,
                      const QVariant& sub)
{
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
}

void frmPreview::SetDirectToPrint(int lDirectToPrint) { mDirectPrint = lDirectToPrint == 1; }

void frmPreview::SetExportExcel(int lngExportExcel, const QString& strExcelFile)
{
    mExport = lngExportExcel == 1;
    mExportFile = strExcelFile;
}

void frmPreview::SetParms(const QVariant& dicParms, const QString& strTitle, QObject* grid)
{
    mParms = toHash(dicParms);
    mTitle = strTitle;
    mGridObject = grid;
    mGrid = qobject_cast<const grid::Grid*>(grid);
}

void frmPreview::SetParmsHash(const QHash<QString, QString>& parms, const QString& title, const grid::Grid* grid)
{
    mParms = parms;
    mTitle = title;
    mGridObject = grid;
    mGrid = grid;
}

void frmPreview::AddParm(const QString& sKey, const QString& sValue) { mParms.insert(sKey.toLower(), sValue); }

// ------------------------------------------------------------------ opening

void frmPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!mLoaded)
        QTimer::singleShot(0, this, [this] {
            if (!mLoaded)
                OpenRptFile();
        });
}

void frmPreview::OpenRptFile()
{
    if (mLoaded)
        return;
    if (mExport)
        hide();
    mLoaded = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    adjustRptChange(mMode);
    mReadOnlyTemplate = false;
    const QFileInfo info(mFileName);
    if (mFileName.isEmpty()) {
    } else if (!info.exists()) {
        msgbox::Show(QStringLiteral("报表文件") + mFileName + QStringLiteral("不存在!\n请拷贝相应的文件拷贝到报表格式目录下"),
                     msgbox::Buttons::Ok, msgbox::Icon::Information, this);
    } else {
        const QString ext = info.suffix().toUpper();
        QString error;
        bool read = true;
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
            mReadOnlyTemplate = ext != QLatin1String("TAB");
        }
    }
    mSyncing = true;
    chkMainSub->setChecked(mdlRpt::IsMasterDetail(mTemplate));
    tabRpt->setCurrentIndex(mMode == 1 ? 1 : 0);
    mSyncing = false;
    mBuffer = report::ToTabBytes(mTemplate);
    printPreviewEx(mMode);
    if (mExport && mMode == 0) {
        if (ExportExcel(mExportFile)
            && msgbox::Show(QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"), msgbox::Buttons::YesNo,
                            msgbox::Icon::Question, this) == msgbox::Answer::Yes) {
            QDesktopServices::openUrl(QUrl::fromLocalFile(mExportFile));
            mEdited = false;
            QApplication::restoreOverrideCursor();
            close();
            return;
        }
        show();
    }
    if (mMode == 0 && mDirectPrint) {
        PrintNow();
        hide();
        Timer1->start();
    }
    QApplication::restoreOverrideCursor();
}

void frmPreview::adjustRptChange(int mode)
{
    if (mode != 0 && mode != 1)
        return;
    const bool design = mode == 1;
    if (QWidget* rows = findChild<QWidget*>(QStringLiteral("elcRpt")))
        rows->setVisible(design);
    tbPreview->setVisible(!design);
    mStack->setCurrentIndex(design ? 1 : 0);
    setWindowTitle(design ? QStringLiteral("报表设计") : QStringLiteral("报表预览"));
}

bool frmPreview::buildReport()
{
    report::Sheet sheet = mTemplate;
    mdlRpt::CalcRptUserValue(sheet, mParms);
    const QString code = mdlRpt::DataCode(sheet);
    if (code == QLatin1String("1001") || code == QLatin1String("1003")) {
        mReport = report::FromSheet(sheet);
        return true;
    }
    if (code == QLatin1String("1000")) {
        if (mGrid) {
            startup::SetProgressOn(QStringLiteral("开始从网格导入数据"));
            report::ImportGridToSheet(sheet, *mGrid, mTitle, mParms.value(QStringLiteral("begindate")),
                                      mParms.value(QStringLiteral("enddate")),
                                      [](int p) { startup::SetProgressValue(p); });
            startup::SetProgressOff();
        }
        mReport = report::FromSheet(sheet);
        return true;
    }
    report::DataSet detail = mDetail.value_or(report::DataSet());
    if (!mdlRpt::IsMasterDetail(sheet) || !mMaster) {
        mReport = report::Fill(sheet, nullptr, detail);
        return true;
    }
    // Blank records fill the last page of a bill; they live in this copy only.
    mdlRpt::PadDetail(detail, mdlRpt::MinRecordsPerPage(sheet));
    mReport = report::Fill(sheet, &*mMaster, detail);
    return true;
}

void frmPreview::printPreviewEx(int mode)
{
    if (mode == 1) {
        report::FromTabBytes(mBuffer, mTemplate);
        mDesign->SetSheet(&mTemplate);
        mDesign->SetModified(false);
        return;
    }
    startup::SetProgressOn(QStringLiteral("正在加载报表数据，请稍侯！"));
    startup::SetProgressValue(30);
    if (buildReport()) {
        startup::SetProgressValue(50);
        report::ApplyPageLayout(mReport, *mPrinter);
        mPreview->updatePreview();
        startup::SetProgressValue(100);
    }
    startup::SetProgressOff();
}

void frmPreview::paintPreview(QPrinter* printer)
{
    report::Print(mReport, *printer);
}

// ------------------------------------------------------------------ output

bool frmPreview::PrintNow()
{
    if (!gPrintToFile.isEmpty()) {
        if (!report::WritePdf(mReport, gPrintToFile))
            return false;
    } else {
        QPrinter printer(QPrinter::HighResolution);
        const QString name = gPrint().CurrentPrinter().isEmpty() ? gPrint().GetDftPrintName() : gPrint().CurrentPrinter();
        if (name.isEmpty()) {
            msgbox::Show(QStringLiteral("没有安装打印机，无法打印！"), msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
            return false;
        }
        printer.setPrinterName(name);
        printer.setDocName(QFileInfo(mFileName).completeBaseName());
        if (!printer.isValid() || !report::Print(mReport, printer)) {
            WriteErrLog(this, QStringLiteral("PrintDirect"), name, QStringLiteral("打印失败"));
            msgbox::Show(QStringLiteral("打印失败！打印机：") + name, msgbox::Buttons::Ok, msgbox::Icon::Critical, this);
            return false;
        }
    }
    mRet = 1;
    if (mOnPrinted)
        mOnPrinted();
    return true;
}

bool frmPreview::exportFailed(const QString& procedure, const QString& path, const QString& error)
{
    WriteErrLog(this, procedure, path, error);
    msgbox::Show(QStringLiteral("导出失败！") + path + QStringLiteral("\n") + error, msgbox::Buttons::Ok,
                 msgbox::Icon::Critical, this);
    return false;
}

bool frmPreview::ExportPdf(const QString& path)
{
    QString error;
    return report::WritePdf(mReport, path, &error) || exportFailed(QStringLiteral("ExportPdf"), path, error);
}

bool frmPreview::ExportExcel(const QString& path)
{
    QString target = path;
    if (QFileInfo(target).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0)
        target += QLatin1Char('x');
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".xlsx");
    mExportFile = target;
    QString error;
    return report::ExportXlsx(mReport, target, &error) || exportFailed(QStringLiteral("ExportExcelFile"), target, error);
}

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
    mBuffer = report::ToTabBytes(mTemplate);
    mDesign->SetModified(false);
    msgbox::Show(QStringLiteral("保存文件【") + mFileName + QStringLiteral("】成功！"), msgbox::Buttons::Ok,
                 msgbox::Icon::Information, this);
    return true;
}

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
    if (from == tab || mFileName.isEmpty()) {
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
    mMode = tab;
    adjustRptChange(tab);
    printPreviewEx(tab);
}

void frmPreview::applyToSelection(const std::function<void(report::Cell&)>& change)
{
    const report::Range sel = mDesign->Selection();
    for (int r = sel.r1; r <= sel.r2; ++r)
        for (int c = sel.c1; c <= sel.c2; ++c)
            if (mTemplate.Valid(r, c))
                change(mTemplate.At(r, c));
    mDesign->Changed();
    mEdited = true;
}

void frmPreview::DrawLine(int kind)
{
    mTemplate.DrawBorder(mDesign->Selection(), std::max(0, cmbLineStyle->currentIndex()), kind);
    mDesign->Changed();
}

void frmPreview::ClearLine(int kind)
{
    mTemplate.ClearBorder(mDesign->Selection(), kind);
    mDesign->Changed();
}

void frmPreview::onSelectionChanged()
{
    if (mMode != 1)
        return;
    const report::Range sel = mDesign->Selection();
    const report::Cell& cell = mTemplate.At(sel.r1, sel.c1);
    auto check = [this](const QString& key, bool on) {
        if (QAction* a = findChild<QAction*>(key))
            a->setChecked(on);
    };
    check(QStringLiteral("Horz Left"), cell.hAlign == 1);
    check(QStringLiteral("Horz Center"), cell.hAlign == 2);
    check(QStringLiteral("Horz Right"), cell.hAlign == 3);
    check(QStringLiteral("Vert Top"), cell.vAlign == 1);
    check(QStringLiteral("Vert Center"), cell.vAlign == 2);
    check(QStringLiteral("Vert Bottom"), cell.vAlign == 3);
    check(QStringLiteral("Bold"), cell.bold);
    check(QStringLiteral("Italic"), cell.italic);
    check(QStringLiteral("Underline"), cell.underline);
    check(QStringLiteral("AutoWrap"), cell.wrap);
    check(QStringLiteral("SetRowLabel"), mTemplate.headerRows > 0);
    cmbFontName->setCurrentText(cell.fontName.isEmpty() ? mTemplate.fontName : cell.fontName);
    cmbFontSize->setCurrentText(QString::number(qRound(cell.fontSize > 0 ? cell.fontSize : mTemplate.fontSize)));
    mEdited = true;
}

QString frmPreview::ask(const QString& title, const QString& prompt, const QString& value, bool* ok)
{
    if (inputBox)
        return inputBox(title, prompt, value, ok);
    return QInputDialog::getText(this, title, prompt, QLineEdit::Normal, value, ok);
}

void frmPreview::askNumber(const QString& key)
{
    struct Box {
        QString title, prompt;
        int* field;
    };
    double minRows = mTemplate.UserValue(1, 2);
    int dummy = 0;
    const QHash<QString, Box> boxes = {
        {QStringLiteral("SetOnePrintPageDetailZoneRows"),
         {QStringLiteral("设置每页打印的行数"),
          QStringLiteral("说明：打印时每页显示的行数,不包括表头和表尾页脚、页前脚的行数(如果为0行,则表示没有设置每页打印的行数,系统按缺省进行分页)。 请输入每页打印的行数："),
          &mTemplate.detailRowsPerPage}},
        {QStringLiteral("SetPageFooterRows"),
         {QStringLiteral("设置打印页脚行数"),
          QStringLiteral("说明：页脚的行从报表最后一行向上算起。   如:报表共有20行,设置页脚行数是2行,则属于页脚的是第19,20行。                 请输入设置为打印页脚行数："),
          &mTemplate.footerRows}},
        {QStringLiteral("SetPagePreFooterRows"),
         {QStringLiteral("设置打印页前脚行数"),
          QStringLiteral("说明：页前脚的行是从报表页脚前一行开始向上算起,如果没有页脚,则从最后一行开始。 如:报表共有20行,设置的页脚行数是0行,设置的页前脚是2行,则属于页前脚的是第19,20行，如:报表共有20行,设置的页脚行数是2行,设置的页前脚是2行,则属于页脚的是第19,20行,属于页前脚的是第17,18行。         请输入设置为打印页前脚行数："),
          &mTemplate.preFooterRows}},
        {QStringLiteral("SetMinRows"),
         {QStringLiteral("每页最少打印记录数"),
          QStringLiteral("说明：设置了每页最少打印的记录数之后，如果表的记录数不足此记录数，则自动添加空行填充，如果为0则不自动填充空白行！"),
          &dummy}},
    };
    const Box box = boxes.value(key);
    const QString current = box.field == &dummy ? QString::number(minRows) : QString::number(*box.field);
    bool ok = false;
    const QString answer = ask(box.title, box.prompt, current, &ok).trimmed();
    if (!ok || answer.isEmpty())
        return;
    bool numeric = false;
    const int n = answer.toInt(&numeric);
    if (!numeric || n < 0 || n > 32767) {
        msgbox::Show(QStringLiteral("请输入0到32767之间的整数！"), msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
        return;
    }
    if (box.field == &dummy)
        mTemplate.SetUserValue({1, 2, 1, 2}, n);
    else
        *box.field = n;
    mDesign->Changed();
}

void frmPreview::setFormula(const QString& formula, bool below)
{
    const report::Range sel = mDesign->Selection();
    const int row = below ? sel.r1 + 1 : sel.r1;
    if (row > mTemplate.Rows())
        mTemplate.SetRows(row);
    mTemplate.SetText(row, sel.c1, formula);
    mDesign->Changed();
}

void frmPreview::RunCommand(const QString& key)
{
    const report::Range sel = mDesign->Selection();
    auto toggle = [&](bool report::Cell::*flag) {
        const bool on = !(mTemplate.At(sel.r1, sel.c1).*flag);
        applyToSelection([&](report::Cell& c) { c.*flag = on; });
    };
    if (key == QLatin1String("Save")) {
        SaveTemplate();
    } else if (key == QLatin1String("SaveAs")) {
        const QString path = SelectSaveFile(gDftPathRpt + QLatin1Char('/') + QFileInfo(mFileName).completeBaseName(),
                                            QStringLiteral("tab"));
        if (!path.isEmpty())
            SaveTemplateAs(path);
    } else if (key == QLatin1String("PrintPreview")) {
        mSyncing = true;
        tabRpt->setCurrentIndex(0);
        mSyncing = false;
        SwitchTab(0);
    } else if (key == QLatin1String("Print")) {
        printPreviewEx(0);
        PrintNow();
    } else if (key == QLatin1String("Bold")) {
        toggle(&report::Cell::bold);
    } else if (key == QLatin1String("Italic")) {
        toggle(&report::Cell::italic);
    } else if (key == QLatin1String("Underline")) {
        toggle(&report::Cell::underline);
    } else if (key == QLatin1String("AutoWrap")) {
        toggle(&report::Cell::wrap);
    } else if (key.startsWith(QLatin1String("Horz "))) {
        const int a = key.endsWith(QLatin1String("Left")) ? 1 : key.endsWith(QLatin1String("Center")) ? 2 : 3;
        applyToSelection([&](report::Cell& c) { c.hAlign = a; });
    } else if (key.startsWith(QLatin1String("Vert "))) {
        const int a = key.endsWith(QLatin1String("Top")) ? 1 : key.endsWith(QLatin1String("Center")) ? 2 : 3;
        applyToSelection([&](report::Cell& c) { c.vAlign = a; });
    } else if (key == QLatin1String("cell combination")) {
        mTemplate.Merge(sel);
        mDesign->Changed();
    } else if (key == QLatin1String("cell uncombination")) {
        mTemplate.Unmerge(sel);
        mDesign->Changed();
    } else if (key == QLatin1String("insert row")) {
        mTemplate.InsertRow(sel.r1);
        mDesign->Changed();
    } else if (key == QLatin1String("insert col")) {
        mTemplate.InsertCol(sel.c1);
        mDesign->Changed();
    } else if (key == QLatin1String("ClearCell")) {
        applyToSelection([](report::Cell& c) { c.text.clear(); });
    } else if (key == QLatin1String("DeleteRow")) {
        for (int r = sel.r2; r >= sel.r1; --r)
            mTemplate.DeleteRow(r);
        mDesign->Changed();
    } else if (key == QLatin1String("DeleteCol")) {
        for (int c = sel.c2; c >= sel.c1; --c)
            mTemplate.DeleteCol(c);
        mDesign->Changed();
    } else if (key == QLatin1String("Sum") || key == QLatin1String("SumVert")) {
        const QString col = report::ColumnLetters(sel.c1);
        setFormula(QStringLiteral("=Sum(") + col + QString::number(sel.r1) + QLatin1Char(':') + col + QStringLiteral("0)"), true);
    } else if (key == QLatin1String("FieldPageCount")) {
        setFormula(QStringLiteral("=FieldPageCount(\"@SumP\"，0)"), false);
        msgbox::Show(QStringLiteral("已经成功设置缺省对SumP字段做分页小计，如果要对其他字段做分页小计，请修改SumP"),
                     msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
    } else if (key == QLatin1String("PAGE")) {
        setFormula(QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""), false);
    } else if (key == QLatin1String("Now")) {
        setFormula(QStringLiteral("=Now()"), false);
    } else if (key == QLatin1String("OnSetCellUserStringValue")) {
        bool ok = false;
        const QString s = ask(QStringLiteral("设置用户自定义字符串"), QStringLiteral("请输入用户自定义字符串："),
                              mTemplate.UserString(sel.r1, sel.c1), &ok);
        if (ok) {
            mTemplate.SetUserString(sel.r1, sel.c1, s);
            mDesign->Changed();
        }
    } else if (key == QLatin1String("SetRowLabel")) {
        if (mTemplate.headerRows > 0) {
            mTemplate.headerRows = 0;
        } else {
            const int n = mDesign->CurrentRow();
            bool crosses = false;
            for (const report::Range& m : mTemplate.Merges())
                crosses = crosses || (m.r1 <= n && m.r2 > n);
            if (crosses || n < 1) {
                msgbox::Show(QStringLiteral("设置固定表头失败，不能选择具有组合行的单元设置,请选择没有组合行的行设置！"),
                             msgbox::Buttons::Ok, msgbox::Icon::Critical, this);
            } else {
                mTemplate.headerRows = n;
                msgbox::Show(QStringLiteral("已经成功设置将前【") + QString::number(n) + QStringLiteral("】行固定行表头！"),
                             msgbox::Buttons::Ok, msgbox::Icon::Information, this);
            }
        }
        if (QAction* a = findChild<QAction*>(QStringLiteral("SetRowLabel")))
            a->setChecked(mTemplate.headerRows > 0);
        mDesign->SetModified(true);
    } else if (key == QLatin1String("Landscape")) {
        mTemplate.page.landscape = !mTemplate.page.landscape;
        mDesign->SetModified(true);
    } else if (key.startsWith(QLatin1String("Set"))) {
        askNumber(key);
    }
}

void frmPreview::closeEvent(QCloseEvent* event)
{
    SaveFormPos(this);
    mEdited = false;
    Timer1->stop();
    QWidget::closeEvent(event);
}

// ------------------------------------------------------------------ entry

namespace print {

frmPreview* ShowPreview(PreviewRequest request)
{
    if (request.mode == 1 && !CheckAdministrator(request.owner ? request.owner : shell::MainWindow()))
        return nullptr;
    // One preview window at a time: a loaded one goes before the new one opens its template.
    for (QWidget* loaded : shell::LoadedWindows())
        if (qobject_cast<frmPreview*>(loaded))
            shell::UnloadWindow(loaded);
    auto* w = new frmPreview(request.owner ? request.owner : shell::MainWindow());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Init(request.mode, request.templateFile, QString(),
            request.master ? QVariant::fromValue(*request.master) : QVariant(),
            request.detail ? QVariant::fromValue(*request.detail) : QVariant());
    w->SetDirectToPrint(request.directPrint ? 1 : 0);
    if (!request.exportFile.isEmpty())
        w->SetExportExcel(1, request.exportFile);
    w->SetParmsHash(request.parms, request.title, request.grid);
    w->SetOnPrinted(std::move(request.onPrinted));
    shell::SetModality(w, request.modal);
    // An export or a direct print runs at once; the window shows only when an export stays open.
    if (!request.exportFile.isEmpty() || request.directPrint) {
        QPointer<frmPreview> guard(w);
        w->OpenRptFile();
        return guard;
    }
    LoadFormPos(w);
    w->show();
    w->raise();
    return w;
}

void RegisterPrintWindows()
{
    shell::RegisterWindowClass(QStringLiteral("frmPreview"), [](QWidget* owner) { return new frmPreview(owner); });
    // The options window's printer page lists the machine's printers.
    dlgSysSet::printerHooks = {[](QComboBox* box) { gPrint().LoadCmbPrint(box); },
                               [] { return gPrint().GetCmbListString(); }, [] { return gPrint().GetDftPrintName(); }};
    // The record entry window's print: grid type, record id, table, template folder, template, kind.
    shell::RegisterRoutine(QStringLiteral("ProcRecordPrint"), [](const QVariantList& a) {
        if (a.size() >= 6)
            PrintRecord(a[2].toString(), a[1].toInt(), a[3].toString(), a[4].toString(), a[5].toInt());
    });
}

}  // namespace print
