/*
 * Lists the printer queues through Qt, hands PDF files to CUPS as jobs, and turns refusal texts
 * into messages for the user. Callers go through Server(), which follows one pointer shared by the
 * whole process; SetServer swaps it.
 */
#include "print/PrintServer.h"

#include <QByteArray>
#include <QFile>
#include <QLatin1String>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <algorithm>

namespace print {

namespace {

PrintServer& machine()
{
    static PrintServer server;
    return server;
}

PrintServer*& current()
{
    // Never null: it starts at the machine's server and SetServer replaces nullptr by that one, so
    // Server() may dereference it unchecked.
    static PrintServer* server = &machine();
    return server;
}

QString lastError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

}  // namespace

QStringList PrintServer::Queues() const
{
    return QPrinterInfo::availablePrinterNames();
}

QString PrintServer::DefaultQueue() const
{
    return QPrinterInfo::defaultPrinterName();
}

int PrintServer::Submit(const QString& queue, const QString& pdfFile, const QString& title, int copies, QString* error)
{
    // A queue's instance ("queue/instance") prints on the queue.
    const QByteArray name = queue.section(QLatin1Char('/'), 0, 0).toUtf8();
    // Looked up only to tell a missing queue apart; the entry is freed at once since the job goes
    // by name.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) {
        if (error)
            *error = QStringLiteral("打印机不存在");
        return 0;
    }
    cupsFreeDests(1, dest);
    cups_option_t* options = nullptr;
    // A count below 1 is sent as one copy.
    const int count = cupsAddOption("copies", QByteArray::number(std::max(1, copies)).constData(), 0, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(pdfFile).constData(),
                                   title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0 && error)
        *error = lastError();
    return std::max(job, 0);
}

QString RefusalWords(const QString& reason)
{
    const auto has = [&reason](const char* text) { return reason.contains(QLatin1String(text), Qt::CaseInsensitive); };
    // The first test that matches decides, so the order counts. The Chinese text must stay equal
    // to the one Submit sets for a missing queue.
    if (reason == QStringLiteral("打印机不存在") || has("does not exist") || has("not found") || has("no such"))
        return QStringLiteral("打印机不存在，请在打印机设置中重新选择打印机！");
    if (has("not accepting") || has("stopped") || has("paused") || has("disabled"))
        return QStringLiteral("打印机现在不接受打印任务（已经停用或者拒绝打印），请检查打印机的设置！");
    if (has("unauthorized") || has("forbidden") || has("not allowed") || has("not authorized"))
        return QStringLiteral("打印服务不允许这个用户使用这台打印机！");
    if (has("connection refused") || has("unable to connect") || has("service unavailable") || has("not running")
        || has("no route to host") || has("timed out") || has("timeout"))
        return QStringLiteral("无法连接到打印服务，请确定打印服务已经开启！");
    return QStringLiteral("打印服务没有接受这个打印任务，原因已经写入错误日志！");
}

PrintServer& Server()
{
    return *current();
}

// Only the pointer is stored: the caller keeps ownership, and the server must live until it is
// replaced.
PrintServer* SetServer(PrintServer* server)
{
    PrintServer* old = current();
    current() = server ? server : &machine();
    return old;
}

}  // namespace print
