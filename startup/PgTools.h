#pragma once
// Starting the server's dump and restore programs. The password reaches the
// child through its environment only: never on a command line or in a log.
// A program runs within a time limit; while it runs, the windows keep
// answering behind a busy bar whose 取消 stops it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

namespace db { class Connection; }

namespace startup {

// Host and port of a server text ("host", "host:port" or "host,port").
void SplitServer(const QString& server, QString& host, int& port);

// Runs a client program with the connection arguments of `server` and `user`
// before `args`; true on a zero exit. `error` receives what the program said.
// A program still running at the time limit, or stopped by the person, is
// ended: false, with `stopped` (when given) set.
bool RunPgTool(const QString& program, const QString& server, const QString& user, const QString& password,
               const QStringList& args, QString& error, bool* stopped = nullptr);

// Runs a client program that reads a file only (no server is asked), handing
// what it writes to `sink` piece by piece as it comes (a piece at most what
// the pipe from the program holds); a false from `sink` ends the program: false. `error` receives what the program said;
// `stopped` (when given) tells whether it was ended at the time limit or by
// the person.
bool StreamPgTool(const QString& program, const QStringList& args, const std::function<bool(const QByteArray&)>& sink,
                  QString& error, bool* stopped = nullptr);

// The time limit of one run, read as it runs; tests put in a shorter one and
// restore the one they found.
int PgToolSeconds();
void SetPgToolSeconds(int seconds);

}  // namespace startup
