/*
 * Builds one text line per error, with program title, version, local date and time, source,
 * context and error number, and appends it to the log under the program's folder. Both WriteErrLog
 * forms differ only in how they name the source, then share the same formatting and writing.
 */
#include "foundation/ErrorLog.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"

#include <QDateTime>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QObject>

QString ErrLogPath()
{
    return ProgramPath() + QStringLiteral("/Log/ErrorOper.log");
}

QString ErrLogLine(const QString& sourcePart, const QString& context, const QString& errText, int errNumber)
{
    const QDateTime now = QDateTime::currentDateTime();
    const QLocale loc;
    QString line = gAppTitle + QStringLiteral(".Ver:%1.%2.%3 ").arg(gVerMajor).arg(gVerMinor).arg(gVerRevision)
                 + loc.toString(now.date(), QLocale::ShortFormat) + QLatin1Char(' ')
                 + loc.toString(now.time(), QLocale::LongFormat) + QLatin1Char(' ')
                 + sourcePart + QLatin1Char('(') + context + QLatin1Char(')')
                 + QStringLiteral(" Err(%1):").arg(errNumber);
    // No pending error description exists here: an empty text gives " : " alone.
    line += errText.isEmpty() ? QStringLiteral(" : ") : errText;
    return line;
}

namespace {

void append(const QString& line)
{
    // Opening for append creates a missing file but not a missing folder; when opening fails the
    // line is dropped and the caller is not told.
    QFile f(ErrLogPath());
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    // Without the Text flag the CRLF is written unchanged on every platform.
    f.write("\"" + line.toUtf8() + "\"\r\n");
}

}  // namespace

void WriteErrLog(const QString& module, const QString& procName, const QString& context, const QString& errText,
                 int errNumber)
{
    append(ErrLogLine(module + procName, context, errText, errNumber));
}

void WriteErrLog(const QObject* source, const QString& procName, const QString& context, const QString& errText,
                 int errNumber)
{
    // A null source leaves the type empty, so the entry begins with the dot.
    const QString type = source ? FormName(source) : QString();
    append(ErrLogLine(type + QLatin1Char('.') + procName, context, errText, errNumber));
}
