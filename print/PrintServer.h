#pragma once
// The machine's print server: its queues, the desktop's default one, and the
// jobs handed to it. A print counts as printed only when the server took the
// job. Tests put in one that answers as the server does.

#include <QString>
#include <QStringList>

namespace print {

class PrintServer {
public:
    virtual ~PrintServer() = default;
    // The installed queues, and the desktop's default one (empty when none).
    virtual QStringList Queues() const;
    virtual QString DefaultQueue() const;
    // Hands the PDF file to the queue: the job's number, or 0 with the
    // server's reason in `error` (a missing queue, one that refuses jobs).
    virtual int Submit(const QString& queue, const QString& pdfFile, const QString& title, int copies,
                       QString* error);
};

// A reason the print server gave for refusing a job, in the program's words.
QString RefusalWords(const QString& reason);

// The server in use.
PrintServer& Server();
// Puts in another server (nullptr: the machine's); returns the one in place.
PrintServer* SetServer(PrintServer* server);

}  // namespace print
