#include "print/PicturePrint.h"

#include "foundation/ErrorLog.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/PdfTextLayer.h"
#include "platform/report/Renderer.h"
#include "print/clsPrint.h"

#include <QLatin1Char>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QStringList>

namespace print {

namespace {

QString gPrintToFile;

// The target at the page's top-left corner: the size in device units, made
// smaller to fit the page.
QRectF fitted(const QSizeF& pixels, const QRectF& page, double dpi)
{
    QSizeF size = pixels * (dpi / 96.0);
    if (size.width() > page.width() || size.height() > page.height())
        size.scale(page.size(), Qt::KeepAspectRatio);
    return QRectF(QPointF(0, 0), size);
}

// The printer to print on; empty after telling that none is installed.
QString printerOrSay(const QString& templatePrinter, const QString& preferred, QWidget* owner)
{
    const QString name = PrinterToUse(templatePrinter, preferred);
    if (name.isEmpty())
        msgbox::Show(QStringLiteral("没有安装打印机，无法打印！"), msgbox::Buttons::Ok, msgbox::Icon::Exclamation, owner);
    return name;
}

// Logs and tells a failed print on a printer; false.
bool printFailed(const QString& procedure, const QString& printer, QWidget* owner)
{
    WriteErrLog(QStringLiteral("mdlRpt"), procedure, printer, QStringLiteral("打印失败"));
    msgbox::Show(QStringLiteral("打印失败！打印机：") + printer, msgbox::Buttons::Ok, msgbox::Icon::Critical, owner);
    return false;
}

// Logs and tells a print into the file that could not be written; false.
bool fileFailed(const QString& procedure, const QString& error, QWidget* owner)
{
    WriteErrLog(QStringLiteral("mdlRpt"), procedure, gPrintToFile, error);
    msgbox::Show(QStringLiteral("打印失败！文件：") + gPrintToFile + QLatin1Char('\n') + error, msgbox::Buttons::Ok,
                 msgbox::Icon::Critical, owner);
    return false;
}

}  // namespace

void SetPrintToFile(const QString& path) { gPrintToFile = path; }
QString PrintToFile() { return gPrintToFile; }

QString PrinterToUse(const QString& templatePrinter, const QString& preferred)
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    for (const QString& name : {templatePrinter, preferred})
        if (!name.isEmpty() && installed.contains(name))
            return name;
    return gPrint().CurrentPrinter().isEmpty() ? gPrint().GetDftPrintName() : gPrint().CurrentPrinter();
}

bool PrintReport(const report::Report& rep, const QString& printer, const QString& preferred, const QString& docName,
                 QWidget* owner)
{
    if (!gPrintToFile.isEmpty()) {
        QString error;
        return report::WritePdf(rep, gPrintToFile, &error) || fileFailed(QStringLiteral("PrintDirect"), error, owner);
    }
    const QString name = printerOrSay(printer, preferred, owner);
    if (name.isEmpty())
        return false;
    QPrinter out(QPrinter::HighResolution);
    out.setPrinterName(name);
    out.setDocName(docName);
    return (out.isValid() && report::Print(rep, out)) || printFailed(QStringLiteral("PrintDirect"), name, owner);
}

bool PrintPicture(const QSizeF& pixels, QWidget* owner,
                  const std::function<void(QPainter&, const QRectF&, report::TextLog&)>& paint)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                             QPageLayout::Millimeter);
    if (!gPrintToFile.isEmpty()) {
        QString error;
        const bool ok = report::WritePdfPage(
            gPrintToFile, layout, 300,
            [&](QPainter& painter, report::TextLog& log) {
                paint(painter, fitted(pixels, layout.paintRectPixels(300), 300), log);
            },
            &error);
        return ok || fileFailed(QStringLiteral("PrintPicture"), error, owner);
    }
    const QString name = printerOrSay({}, {}, owner);
    if (name.isEmpty())
        return false;
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setPageLayout(layout);
    QPainter painter;
    report::TextLog log;
    if (!printer.isValid() || !painter.begin(&printer))
        return printFailed(QStringLiteral("PrintPicture"), name, owner);
    paint(painter, fitted(pixels, printer.pageLayout().paintRectPixels(printer.resolution()), printer.resolution()), log);
    return painter.end();
}

}  // namespace print
