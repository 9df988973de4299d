#pragma once
// The error log: Log/ErrorOper.log under the program folder. One quoted line
// per call; writing never fails visibly and never stops the caller.

#include <QString>

class QObject;

// A module source: the module text is followed directly by the procedure name
// ("mdlSystem" + "ShowWzdFile").
void WriteErrLog(const QString& module, const QString& procName, const QString& context = {},
                 const QString& errText = {}, int errNumber = 0);
// An object source: its class name without namespace, ".", then the
// procedure name.
void WriteErrLog(const QObject* source, const QString& procName, const QString& context = {},
                 const QString& errText = {}, int errNumber = 0);

// Module names of the module sources that several files share.
namespace errlog {
inline const QString kSystem = QStringLiteral("mdlSystem");
inline const QString kGridEx = QStringLiteral("mdlGridEx");
}  // namespace errlog

// The line text as WriteErrLog writes it (without the enclosing quotes).
QString ErrLogLine(const QString& sourcePart, const QString& context, const QString& errText, int errNumber);
// Full path of the log file.
QString ErrLogPath();
