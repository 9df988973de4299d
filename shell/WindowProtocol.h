#pragma once
// The public protocol of the program's windows. A window offers Init, InitEx,
// SetMsgID, SetSeeMode, WinCmdMsg and the methods that pickers hand their
// choice back through (InsertMtl, SetControlText, ...) as Q_INVOKABLE methods,
// and its result as a property named mRet, ModalResult or Modal (1 OK,
// 2 cancelled; Init presets 2). Callers reach all of them by name.
//
// An Init that returns bool reports whether the window could be prepared; an
// Init of any other return type counts as prepared.

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace shell {

inline constexpr int kResultOk = 1;
inline constexpr int kResultCancel = 2;

enum class CallStatus {
    Done,          // the method ran
    NoMethod,      // no invokable method of that name takes that many arguments
    BadArguments,  // an argument does not convert to the declared parameter type
};

// Whether the object has an invokable method of that name; argc -1 matches any
// number of parameters.
bool HasMethod(const QObject* target, const char* name, int argc = -1);

// Calls the invokable method of that name that takes args.size() parameters,
// each argument converted to the declared type. An invalid QVariant passes a
// null pointer or a default value. `result`, when given, receives the return
// value (invalid for a void method).
CallStatus CallMethod(QObject* target, const char* name, const QVariantList& args = {},
                      QVariant* result = nullptr);

// For pickers: calls the method when the window has it and passes over a
// window without it. True when the method ran.
bool CallIfPresent(QObject* target, const char* name, const QVariantList& args = {});

// Calls Init (or another preparing method) and tells whether the window is
// ready: false when the method is missing, refuses its arguments or returns
// false. `error` receives the reason.
bool CallInit(QObject* window, const char* name, const QVariantList& args, QString* error = nullptr);

// The window's result: the first of the properties mRet, ModalResult and
// Modal that it has; kResultCancel when it has none.
int WindowResult(const QObject* window);

// A pointer to a window or object, as an argument of CallMethod.
inline QVariant ObjectArg(QObject* object) { return QVariant::fromValue(object); }

}  // namespace shell
