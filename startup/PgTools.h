#pragma once
// Starting the server's dump and restore programs. The password reaches the
// child through its environment only: never on a command line or in a log.

#include <QString>
#include <QStringList>

namespace db { class Connection; }

namespace startup {

// Host and port of a server text ("host", "host:port" or "host,port").
void SplitServer(const QString& server, QString& host, int& port);

// Runs a client program with the connection arguments of `server` and `user`
// before `args`; true on a zero exit. `error` receives what the program said.
bool RunPgTool(const QString& program, const QString& server, const QString& user, const QString& password,
               const QStringList& args, QString& error);

}  // namespace startup
