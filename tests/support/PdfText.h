#pragma once
// The text of a PDF file as a reader finds it: pdftotext's output (with
// -layout the lines as printed), or a failure when the tool is missing.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace testpdf {

// From page `first` to page `last` (counted from 1) where they are given.
inline QString Text(const QString& path, bool layout = false, int first = 0, int last = 0)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext is missing (Debian package poppler-utils)";
        return {};
    }
    QProcess p;
    QStringList args;
    if (layout)
        args << QStringLiteral("-layout");
    if (first > 0)
        args << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        args << QStringLiteral("-l") << QString::number(last);
    p.start(tool, args << path << QStringLiteral("-"));
    // The whole text, however long a loaded machine takes: a text cut short
    // would read as pages missing from the file.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The pages of a PDF file; -1 when it cannot be read.
inline int Pages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = f.readAll();
    return static_cast<int>(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page/")
                            + bytes.count("/Type /Page "));
}

// The characters of the CJK radical blocks, which no print-out of ours holds.
inline QString Radicals(const QString& text)
{
    QString out;
    for (char32_t c : text.toUcs4())
        if ((c >= 0x2E80 && c <= 0x2EFF) || (c >= 0x2F00 && c <= 0x2FDF))
            out += QString::fromUcs4(&c, 1);
    return out;
}

}  // namespace testpdf
