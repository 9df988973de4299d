#pragma once
// A stand-in for the Access reader program: a shell script (its arguments are
// "tables FILE" or "table FILE NAME") put in place with the limits given for
// the life of the object; the reader found before comes back after. Also a
// file that passes the first look at an Access file.

#include "platform/sheet/MdbRead.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QString>

namespace testenv {

class MdbStandIn {
public:
    MdbStandIn(const QString& folder, const QByteArray& script, sheet::MdbReader limits)
        : mFound(sheet::CurrentMdbReader())
    {
        limits.program = QDir(folder).filePath(QStringLiteral("reader.sh"));
        QFile f(limits.program);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            f.write("#!/bin/sh\n" + script + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        sheet::SetMdbReader(limits);
    }
    ~MdbStandIn() { sheet::SetMdbReader(mFound); }
    MdbStandIn(const MdbStandIn&) = delete;
    MdbStandIn& operator=(const MdbStandIn&) = delete;

private:
    sheet::MdbReader mFound;
};

// 4 096 bytes that start like an Access file.
inline bool WriteJetHead(const QString& path)
{
    QByteArray jet(4096, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(jet) == jet.size();
}

}  // namespace testenv
