#pragma once
// A print server with one queue, the desktop's default, whose jobs are
// written into a PDF file, as a "print to file" printer does: the program
// chooses its printer and hands the job over as on a real desktop. A job for
// a queue that is not there is refused as the server refuses it, and so is
// every job while the queue is stopped. PrintToFile puts one in for the
// prints that follow (an empty path takes it out again).

#include "print/PrintServer.h"
#include "print/clsPrint.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>
#include <utility>

namespace testprint {

class PdfPrinter : public print::PrintServer {
public:
    static inline const QString kQueue = QStringLiteral("PDF打印机");

    explicit PdfPrinter(QString file) : mFile(std::move(file)) {}

    QStringList Queues() const override { return {kQueue}; }
    QString DefaultQueue() const override { return kQueue; }
    int Submit(const QString& queue, const QString& pdf, const QString&, int, QString* error) override
    {
        submitted << queue;
        if (queue.section(QLatin1Char('/'), 0, 0) != kQueue) {
            *error = QStringLiteral("打印机不存在");
            return 0;
        }
        if (stopped) {
            *error = QStringLiteral("The printer or class is not accepting jobs.");
            return 0;
        }
        QFile::remove(mFile);
        if (!QFile::copy(pdf, mFile)) {
            *error = QStringLiteral("无法写入文件") + mFile;
            return 0;
        }
        return submitted.size();
    }
    QString File() const { return mFile; }

    bool stopped = false;
    QStringList submitted;

private:
    QString mFile;
};

// The printer in use while it is put in; the program's choice of printer
// and the server found before come back when it is taken out.
class PdfPrinterInUse {
public:
    explicit PdfPrinterInUse(const QString& file)
        : mPrinter(file), mBefore(print::SetServer(&mPrinter)), mChosen(gPrint().CurrentPrinter())
    {
    }
    ~PdfPrinterInUse()
    {
        print::SetServer(mBefore);
        // The queue chosen here is none of the machine's.
        if (mChosen.isEmpty() || !gPrint().SetPrinterAsDefault(mChosen))
            gPrint().GetDftPrintName();
    }
    PdfPrinterInUse(const PdfPrinterInUse&) = delete;
    PdfPrinterInUse& operator=(const PdfPrinterInUse&) = delete;
    PdfPrinter& Printer() { return mPrinter; }

private:
    PdfPrinter mPrinter;
    print::PrintServer* mBefore;
    QString mChosen;
};

inline std::unique_ptr<PdfPrinterInUse>& printerInUse()
{
    static std::unique_ptr<PdfPrinterInUse> inUse;
    return inUse;
}

// Prints go to a PDF printer writing into `file` from now on; an empty
// path takes it out. The printer is given back for a test to stop it.
inline PdfPrinter* PrintToFile(const QString& file)
{
    printerInUse().reset();
    if (file.isEmpty())
        return nullptr;
    printerInUse() = std::make_unique<PdfPrinterInUse>(file);
    return &printerInUse()->Printer();
}

}  // namespace testprint
