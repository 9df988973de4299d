#pragma once
// Server backups edited as a person with other tools could: a text of the
// archive (a table's COPY line or definition) made to carry statements.

#include "platform/db/Connection.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

namespace craftedarchive {

inline QString clientProgram(const QString& name)
{
    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;
    for (const QString& v : QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed))
        if (QFileInfo(QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name)).isExecutable())
            return QStringLiteral("/usr/lib/postgresql/%1/bin/%2").arg(v, name);
    return {};
}

// A custom-format dump of `database` written through a pipe, so that it
// holds no offsets of its data and its texts can change length.
inline QByteArray PipedDump(const db::Connection& as, const QString& database)
{
    QString host;
    int port = 0;
    db::SplitServer(as.Server, host, port);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), as.Password);
    p.setProcessEnvironment(env);
    p.start(clientProgram(QStringLiteral("pg_dump")),
            {QStringLiteral("--format=custom"), QStringLiteral("--host"), host, QStringLiteral("--port"), QString::number(port),
             QStringLiteral("--username"), as.User, database});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// The archive with `payload` put before its text that begins with `begins`
// (a length and the bytes of a text, as the archive writes them), or after
// that text's first line when `after`.
inline QByteArray Crafted(QByteArray archive, const QByteArray& begins, const QByteArray& payload, bool after = false)
{
    const qsizetype at = archive.indexOf(begins);
    EXPECT_GT(at, 5) << begins.toStdString();
    if (at <= 5)
        return archive;
    const auto byte = [&](qsizetype i) { return static_cast<quint32>(static_cast<unsigned char>(archive[i])); };
    EXPECT_EQ(byte(at - 5), 0u);  // the length's sign
    const quint32 size = byte(at - 4) | byte(at - 3) << 8 | byte(at - 2) << 16 | byte(at - 1) << 24;
    QByteArray text = archive.mid(at, size);
    if (after)
        text.insert(text.indexOf('\n'), payload);
    else
        text.prepend(payload);
    const quint32 grown = static_cast<quint32>(text.size());
    QByteArray length(4, '\0');
    for (int i = 0; i < 4; ++i)
        length[i] = static_cast<char>((grown >> (8 * i)) & 0xff);
    archive.replace(at - 4, 4 + size, length + text);
    return archive;
}

}  // namespace craftedarchive

