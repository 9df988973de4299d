/*
 * Calls methods of a window by name through Qt's meta-object system, so callers need not know its
 * class. A method is picked by name and parameter count, the arguments are converted to its
 * parameter types, and the call runs directly. The helpers on top turn the call's status and
 * return value into a plain success flag or an error text.
 */
#include "shell/WindowProtocol.h"

#include <array>
#include <QGenericArgument>
#include <QGenericReturnArgument>
#include <QMetaMethod>
#include <QMetaObject>
#include <vector>

namespace shell {

namespace {

// QMetaMethod::invoke takes at most ten arguments; the call below passes that many slots, unused
// ones empty.
constexpr int kMaxArgs = 10;

// The most derived invokable method of that name and parameter count.
QMetaMethod findMethod(const QObject* target, const char* name, int argc)
{
    if (!target)
        return {};
    const QMetaObject* mo = target->metaObject();
    const QByteArray wanted(name);
    // Derived methods have higher indexes than inherited ones, so searching from the end finds the
    // most derived first. A negative argc accepts any parameter count.
    for (int i = mo->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() != QMetaMethod::Method && m.methodType() != QMetaMethod::Slot)
            continue;
        if (m.name() == wanted && (argc < 0 || m.parameterCount() == argc))
            return m;
    }
    return {};
}

bool isObjectPointer(QMetaType t)
{
    return t.flags().testFlag(QMetaType::PointerToQObject);
}

}  // namespace

bool HasMethod(const QObject* target, const char* name, int argc)
{
    return findMethod(target, name, argc).isValid();
}

CallStatus CallMethod(QObject* target, const char* name, const QVariantList& args, QVariant* result)
{
    if (result)
        *result = QVariant();
    if (args.size() > kMaxArgs)
        return CallStatus::BadArguments;
    const QMetaMethod m = findMethod(target, name, int(args.size()));
    if (!m.isValid())
        return CallStatus::NoMethod;

    // Each argument lives in `values` (converted) or in `pointers` (object and
    // other pointer parameters); the generic arguments point into them.
    std::vector<QVariant> values(args.begin(), args.end());
    std::array<void*, kMaxArgs> pointers{};
    std::array<QGenericArgument, kMaxArgs> generic{};
    for (int i = 0; i < int(args.size()); ++i) {
        const QMetaType t = m.parameterMetaType(i);
        if (!t.isValid())
            return CallStatus::BadArguments;
        QVariant& v = values[size_t(i)];
        if (t == QMetaType::fromType<QVariant>()) {
            // A QVariant parameter receives the caller's value unconverted.
            generic[size_t(i)] = QGenericArgument("QVariant", &args[i]);
            continue;
        }
        if (isObjectPointer(t)) {
            QObject* obj = v.isValid() ? v.value<QObject*>() : nullptr;
            if (v.isValid() && !v.isNull() && !obj)
                return CallStatus::BadArguments;
            // The object's real class must be the parameter's class or derive from it, since the
            // pointer is passed on without a cast. A null object is accepted.
            if (obj && !obj->metaObject()->inherits(t.metaObject()))
                return CallStatus::BadArguments;
            pointers[size_t(i)] = obj;
            generic[size_t(i)] = QGenericArgument(t.name(), &pointers[size_t(i)]);
            continue;
        }
        // An empty argument for another pointer type becomes a null pointer.
        if (t.flags().testFlag(QMetaType::IsPointer) && (!v.isValid() || v.isNull()) && v.metaType() != t) {
            pointers[size_t(i)] = nullptr;
            generic[size_t(i)] = QGenericArgument(t.name(), &pointers[size_t(i)]);
            continue;
        }
        if (!v.isValid())
            v = QVariant(t);
        else if (v.metaType() != t && !v.convert(t))
            return CallStatus::BadArguments;
        generic[size_t(i)] = QGenericArgument(t.name(), v.constData());
    }

    QVariant ret;
    QGenericReturnArgument retArg;
    const QMetaType rt = m.returnMetaType();
    if (rt.isValid() && rt.id() != QMetaType::Void) {
        // The return value is written straight into this variant, so it must already hold an
        // object of the right type.
        ret = QVariant(rt);
        retArg = QGenericReturnArgument(rt.name(), ret.data());
    }
    // A direct connection runs the method before invoke returns, while the local argument storage
    // is still alive.
    const bool ok = m.invoke(target, Qt::DirectConnection, retArg, generic[0], generic[1], generic[2], generic[3],
                             generic[4], generic[5], generic[6], generic[7], generic[8], generic[9]);
    if (!ok)
        return CallStatus::BadArguments;
    if (result)
        *result = ret;
    return CallStatus::Done;
}

bool CallIfPresent(QObject* target, const char* name, const QVariantList& args)
{
    return HasMethod(target, name, int(args.size())) && CallMethod(target, name, args) == CallStatus::Done;
}

// Only a return value of exactly type bool that is false counts as failure; methods returning
// nothing or another type succeed once called.
bool CallInit(QObject* window, const char* name, const QVariantList& args, QString* error)
{
    QVariant ret;
    const CallStatus status = CallMethod(window, name, args, &ret);
    QString why;
    if (status == CallStatus::NoMethod)
        why = QStringLiteral("no method %1 with %2 arguments").arg(QLatin1String(name)).arg(args.size());
    else if (status == CallStatus::BadArguments)
        why = QStringLiteral("%1: arguments do not match").arg(QLatin1String(name));
    else if (ret.metaType() == QMetaType::fromType<bool>() && !ret.toBool())
        why = QStringLiteral("%1 failed").arg(QLatin1String(name));
    if (error)
        *error = why;
    return why.isEmpty();
}

int WindowResult(const QObject* window)
{
    if (!window)
        return kResultCancel;
    // The first property that exists decides, even when its value is 0; later names are then not
    // read.
    for (const char* name : {"mRet", "ModalResult", "Modal"}) {
        const QVariant v = window->property(name);
        if (v.isValid())
            return v.toInt();
    }
    return kResultCancel;
}

}  // namespace shell
