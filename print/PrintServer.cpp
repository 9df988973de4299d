#include "print/PrintServer.h"

#include <QByteArray>
#include <QFile>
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
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) {
        if (error)
            *error = QStringLiteral("打印机不存在");
        return 0;
    }
    cupsFreeDests(1, dest);
    cups_option_t* options = nullptr;
    const int count = cupsAddOption("copies", QByteArray::number(std::max(1, copies)).constData(), 0, &options);
    const int job = cupsPrintFile2(CUPS_HTTP_DEFAULT, name.constData(), QFile::encodeName(pdfFile).constData(),
                                   title.toUtf8().constData(), count, options);
    cupsFreeOptions(count, options);
    if (job <= 0 && error)
        *error = lastError();
    return std::max(job, 0);
}

PrintServer& Server()
{
    return *current();
}

PrintServer* SetServer(PrintServer* server)
{
    PrintServer* old = current();
    current() = server ? server : &machine();
    return old;
}

}  // namespace print
