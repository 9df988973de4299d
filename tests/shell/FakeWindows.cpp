/*
 * Turns the calls the dispatcher makes on windows and routines into text that tests can compare,
 * and gives them a known starting state. FakeModules registers the recorders and removes them
 * again; both FakeWindow and the fake routines format their arguments through ArgText.
 * ResetWindows, FreshSettings and SetRight work on globals, so their effect lasts until the next
 * reset.
 */
#include "tests/shell/FakeWindows.h"

#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>

void FakeWindow::record(const char* name, const QVariantList& args)
{
    QStringList parts;
    for (const QVariant& v : args)
        parts << ArgText(v);
    calls << QString::fromLatin1(name) + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

QString ArgText(const QVariant& v)
{
    if (v.metaType() == QMetaType::fromType<db::Connection*>()) {
        auto* c = v.value<db::Connection*>();
        // Has to come before the comparisons: an unset gDbAdo also yields a null pointer, and a
        // null argument would be written as gDbAdo.
        if (!c)
            return QStringLiteral("null");
        if (c == gDbAdo.get())
            return QStringLiteral("gDbAdo");
        if (c == gDbSys.get())
            return QStringLiteral("gDbSys");
        if (c == gDbLan.get())
            return QStringLiteral("gDbLan");
        return QStringLiteral("conn");
    }
    if (!v.isValid() || v.isNull())
        return QStringLiteral("null");
    if (v.metaType() == QMetaType::fromType<QString>())
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    if (v.metaType() == QMetaType::fromType<bool>())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return v.toString();
}

QStringList FakeModules::WindowClasses()
{
    return {QStringLiteral("dlgOrder"),  QStringLiteral("dlgCustomer"), QStringLiteral("dlgFindOrder"),
            QStringLiteral("frmReport"), QStringLiteral("dlgTypeSet"),  QStringLiteral("dlgTypeSetEx"),
            QStringLiteral("frmGoods"),  QStringLiteral("dlgPerm"),     QStringLiteral("dlgPwd"),
            QStringLiteral("dlgSysLog"), QStringLiteral("dlgSysSet"),   QStringLiteral("dlgSysInfo"),
            QStringLiteral("dlgWzdGZ"),  QStringLiteral("dlgDBClear"),  QStringLiteral("frmOption"),
            QStringLiteral("frmAbout")};
}

QStringList FakeModules::RoutineNames()
{
    return {QStringLiteral("ShowReport"), QStringLiteral("ObjectAddEdit"), QStringLiteral("ShowBackRestore"),
            QStringLiteral("ShowRemind")};
}

FakeModules::FakeModules()
{
    for (const QString& cls : WindowClasses())
        shell::RegisterWindowClass(cls, [](QWidget* owner) { return new FakeWindow(owner); });
    // The routine keeps a pointer to this object, so it must be unregistered before the object
    // goes; the destructor does that.
    for (const QString& name : RoutineNames())
        shell::RegisterRoutine(name, [this, name](const QVariantList& args) {
            QStringList parts;
            for (const QVariant& v : args)
                parts << ArgText(v);
            routineCalls << name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
        });
}

FakeModules::~FakeModules()
{
    for (const QString& cls : WindowClasses())
        shell::UnregisterWindowClass(cls);
    for (const QString& name : RoutineNames())
        shell::UnregisterRoutine(name);
}

QList<FakeWindow*> FakesNamed(const QString& cls)
{
    QList<FakeWindow*> list;
    for (QWidget* w : shell::LoadedWindows())
        if (auto* f = qobject_cast<FakeWindow*>(w); f && shell::WindowName(f) == cls)
            list << f;
    return list;
}

void ResetWindows()
{
    // Deleting a window also deletes its child windows. The guarded pointers of those turn null,
    // and deleting null does nothing, so no window is deleted twice.
    QList<QPointer<QWidget>> windows;
    // The main window and its home page stay; the tests manage them.
    for (QWidget* w : shell::LoadedWindows())
        if (!qobject_cast<QMainWindow*>(w) && !qobject_cast<QMdiSubWindow*>(w))
            windows << w;
    // Deletes instead of closing, because a closeEvent can refuse, as the one of StayingWindow
    // does.
    for (int i = int(windows.size()) - 1; i >= 0; --i)
        delete windows[i].data();
    // Deletions asked for with deleteLater wait for an event loop, which a test may never enter,
    // so they are carried out here.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    gDicPerm.clear();
    msgbox::TakeShown();
    msgbox::ScriptAnswers({});
}

void FreshSettings()
{
    static QTemporaryDir dir;
    static int n = 0;
    // Each call moves to a new file, registry1.ini, then registry2.ini, so no values carry over.
    // The store is reset after the switch to drop what it held from the former file.
    registry::SetFile(dir.filePath(QStringLiteral("registry%1.ini").arg(++n)));
    ResetSettingsStore();
}

void SetRight(int commandId, const QString& permString)
{
    gUserID = 1;
    clsPerm p;
    p.UserID = 1;
    p.MsgID = commandId;
    p.PermString = permString;
    gDicPerm.insert(PermKey(1, commandId), p);
}
