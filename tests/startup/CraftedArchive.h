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
#include <QStringList>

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
// holds no offsets of its data and its texts can change length; `options`
// go to pg_dump before the database ("--compress=0": each row a text of its own).
inline QByteArray PipedDump(const db::Connection& as, const QString& database, const QStringList& options = {})
{
    QString host;
    int port = 0;
    db::SplitServer(as.Server, host, port);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSWORD"), as.Password);
    p.setProcessEnvironment(env);
    p.start(clientProgram(QStringLiteral("pg_dump")),
            QStringList{QStringLiteral("--format=custom"), QStringLiteral("--host"), host, QStringLiteral("--port"),
                        QString::number(port), QStringLiteral("--username"), as.User}
                + options + QStringList{database});
    p.waitForFinished(60000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return p.readAllStandardOutput();
}

// A text as the archive writes it: a sign, its length in four bytes, its bytes.
inline QByteArray Written(const QByteArray& text)
{
    QByteArray written(5, '\0');
    for (int i = 0; i < 4; ++i)
        written[i + 1] = static_cast<char>((static_cast<quint32>(text.size()) >> (8 * i)) & 0xff);
    return written + text;
}

// Where the text that begins with `begins` lies in `archive` (after its
// sign and its length of four bytes), and its length; -1 when none does.
inline qsizetype TextAt(const QByteArray& archive, const QByteArray& begins, quint32& size)
{
    const auto byte = [&](qsizetype i) { return static_cast<quint32>(static_cast<unsigned char>(archive[i])); };
    for (qsizetype at = archive.indexOf(begins); at > 5; at = archive.indexOf(begins, at + 1)) {
        size = byte(at - 4) | byte(at - 3) << 8 | byte(at - 2) << 16 | byte(at - 1) << 24;
        if (byte(at - 5) == 0 && size >= static_cast<quint32>(begins.size()) && at + qsizetype(size) <= archive.size())
            return at;
    }
    return -1;
}

// The archive with `payload` put before its text that begins with `begins`
// (a length and the bytes of a text, as the archive writes them), or after
// that text's first line when `after`.
inline QByteArray Crafted(QByteArray archive, const QByteArray& begins, const QByteArray& payload, bool after = false)
{
    quint32 size = 0;
    const qsizetype at = TextAt(archive, begins, size);
    EXPECT_GE(at, 0) << begins.toStdString();
    if (at < 0)
        return archive;
    QByteArray text = archive.mid(at, size);
    if (after)
        text.insert(text.indexOf('\n'), payload);
    else
        text.prepend(payload);
    archive.replace(at - 5, 5 + size, Written(text));
    return archive;
}

// Writes `archive` (a dump without compression) to `path` with its row that
// begins with `begins` made a line of `bytes` bytes ("x" before its line
// break), in pieces of a megabyte, so that the line is never held whole.
inline bool WriteWithLongRow(const QByteArray& archive, const QByteArray& begins, qint64 bytes, const QString& path)
{
    quint32 size = 0;
    const qsizetype at = TextAt(archive, begins, size);
    QFile out(path);
    if (at < 0 || !archive.mid(at, size).endsWith('\n') || !out.open(QIODevice::WriteOnly))
        return false;
    const auto piece = [&out](const QByteArray& text) {
        const QByteArray written = Written(text);
        return out.write(written) == written.size();
    };
    bool ok = out.write(archive.constData(), at - 5) == at - 5 && piece(archive.mid(at, size - 1));
    const QByteArray filler(1 << 20, 'x');
    for (qint64 left = bytes - size; ok && left > 0; left -= filler.size())
        ok = piece(left > filler.size() ? filler : filler.left(left));
    return ok && piece("\n") && out.write(archive.mid(at + size)) == archive.size() - at - size;
}

}  // namespace craftedarchive

