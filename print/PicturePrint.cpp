#include "print/PicturePrint.h"

#include "foundation/ErrorLog.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/FillEngine.h"
#include "platform/report/PagedReport.h"
#include "platform/report/PdfTextLayer.h"
#include "platform/report/Renderer.h"
#include "print/PrintServer.h"
#include "print/clsPrint.h"

#include <QLatin1Char>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QDir>
#include <QTemporaryFile>
#include <QStringList>

namespace print {

namespace {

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

// Logs and tells a failed print on a printer, with the reason when there is
// one (told as `words` when given); false.
bool printFailed(const QString& procedure, const QString& printer, const QString& reason, QWidget* owner,
                 const QString& words = {})
{
    WriteErrLog(QStringLiteral("mdlRpt"), procedure, printer,
                reason.isEmpty() ? QStringLiteral("打印失败") : QStringLiteral("打印失败：") + reason);
    const QString told = words.isEmpty() ? reason : words;
    msgbox::Show(QStringLiteral("打印失败！打印机：") + printer + (told.isEmpty() ? QString() : QLatin1Char('\n') + told),
                 msgbox::Buttons::Ok, msgbox::Icon::Critical, owner);
    return false;
}

// Writes the pages into a PDF file and hands it to the printer's queue;
// printed only when the print server took the job. A write that fails
// without a reason was stopped by the person: nothing is said.
bool printThroughServer(const QString& procedure, const QString& printer, const QString& title, int copies,
                        QWidget* owner, const std::function<bool(const QString& pdf, QString* error)>& write)
{
    QTemporaryFile pdf(QDir::tempPath() + QStringLiteral("/shop-print-XXXXXX.pdf"));
    QString error;
    if (!pdf.open()) {
        error = pdf.errorString();
    } else {
        pdf.close();
        if (!write(pdf.fileName(), &error) && error.isEmpty())
            return false;
        if (error.isEmpty()) {
            if (Server().Submit(printer, pdf.fileName(), title, copies, &error) > 0)
                return true;
            // The print server's own reason goes to the log.
            return printFailed(procedure, printer, error, owner, RefusalWords(error));
        }
    }
    return printFailed(procedure, printer, error, owner);
}

}  // namespace

QString PrinterToUse(const QString& templatePrinter, const QString& preferred)
{
    const QStringList installed = Server().Queues();
    for (const QString& name : {templatePrinter, preferred})
        if (!name.isEmpty() && installed.contains(name))
            return name;
    return gPrint().CurrentPrinter().isEmpty() ? gPrint().GetDftPrintName() : gPrint().CurrentPrinter();
}

bool PrintReport(const report::Report& rep, const QString& printer, const QString& preferred, const QString& docName,
                 QWidget* owner)
{
    report::PagedReport pages(rep);
    return PrintReport(pages, printer, preferred, docName, owner);
}

bool PrintReport(report::PagedReport& rep, const QString& printer, const QString& preferred, const QString& docName,
                 QWidget* owner, const std::function<bool(int done, int total)>& step)
{
    const QString name = printerOrSay(printer, preferred, owner);
    if (name.isEmpty())
        return false;
    return printThroughServer(QStringLiteral("PrintDirect"), name, docName, rep.Layout().page.copies, owner,
                              [&](const QString& pdf, QString* error) { return report::WritePdf(rep, pdf, error, step); });
}

bool PrintPicture(const QSizeF& pixels, QWidget* owner,
                  const std::function<void(QPainter&, const QRectF&, report::TextLog&)>& paint)
{
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(12, 12, 12, 12),
                             QPageLayout::Millimeter);
    const auto writePicture = [&](const QString& pdf, QString* error) {
        return report::WritePdfPage(
            pdf, layout, 300,
            [&](QPainter& painter, report::TextLog& log) {
                paint(painter, fitted(pixels, layout.paintRectPixels(300), 300), log);
            },
            error);
    };
    const QString name = printerOrSay({}, {}, owner);
    if (name.isEmpty())
        return false;
    return printThroughServer(QStringLiteral("PrintPicture"), name, QString(), 1, owner, writePicture);
}

}  // namespace print
