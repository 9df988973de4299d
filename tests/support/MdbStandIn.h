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

// A script for MdbStandIn whose file holds one table, `table` (at most 255
// bytes), of an ID and a note of 32 000 characters on each of `rows` rows.
inline QByteArray WideRowsScript(const QByteArray& table, int rows)
{
    const QByteArray length = "\\" + QByteArray::number(table.size(), 8).rightJustified(3, '0');
    return "if [ \"$1\" = tables ]; then\n"
           "  printf '\\001\\000\\000\\000" + length + "\\000\\000\\000" + table + "'\n"
           "else\n"
           "  printf '\\002\\000\\000\\000\\002\\000\\000\\000ID\\004\\000\\000\\000Note'\n"
           "  note=$(head -c 32000 /dev/zero | tr '\\000' y)\n"
           "  i=0\n"
           "  while [ $i -lt " + QByteArray::number(rows) + " ]; do\n"
           "    printf '\\002\\000\\000\\000\\001\\000\\000\\000x\\000\\175\\000\\000%s' \"$note\"\n"
           "    i=$((i+1))\n"
           "  done\n"
           "fi\n"
           "printf '\\377\\377\\377\\377'";
}

// 4 096 bytes that start like an Access file.
inline bool WriteJetHead(const QString& path)
{
    QByteArray jet(4096, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(jet) == jet.size();
}

}  // namespace testenv
