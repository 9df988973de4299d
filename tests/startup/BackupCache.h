#pragma once
// Backups and what tests learn of them, kept in the tests' cache folder
// (SHOP_TEST_CACHE) under a key of this test program's build: test programs
// that only read a backup make it once between builds.

#include <QByteArray>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <cstdio>
#include <initializer_list>

namespace backupcache {

// A short key of this program's build and of `parts` (the back end, the
// login, the server's version...).
inline QString Key(std::initializer_list<QByteArray> parts)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    QCryptographicHash key(QCryptographicHash::Sha1);
    key.addData(program.absoluteFilePath().toUtf8());
    key.addData(QByteArray::number(program.size()));
    key.addData(QByteArray::number(program.lastModified().toMSecsSinceEpoch()));
    for (const QByteArray& part : parts)
        key.addData(part);
    return QString::fromLatin1(key.result().toHex().left(16));
}

// The file `name` of the tests' cache folder; empty without one.
inline QString Path(const QString& name)
{
    const QString folder = qEnvironmentVariable("SHOP_TEST_CACHE");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return {};
    return QDir(folder).filePath(name);
}

// A name of this process's own beside `path`, to write the file under.
inline QString Own(const QString& path)
{
    return path + QStringLiteral(".%1").arg(QCoreApplication::applicationPid());
}

// `own` moved to `path` in whole, since test programs run side by side.
inline void MoveIn(const QString& own, const QString& path)
{
    if (std::rename(QFile::encodeName(own).constData(), QFile::encodeName(path).constData()) != 0)
        QFile::remove(own);
}

}  // namespace backupcache
