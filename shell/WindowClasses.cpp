/*
 * Keeps the name tables through which windows and routines are opened, and answers which windows
 * count as loaded. NewWindow looks up a factory, then gives the result a name and an owner; the
 * lookup by name later depends on both. Unloading marks a window before its deferred deletion, and
 * the loaded-window list skips marked ones, so a closed window vanishes from searches at once.
 */
#include "shell/WindowClasses.h"

#include <QApplication>
#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace shell {

namespace {

// Marks a window that was unloaded but not yet released.
constexpr const char* kUnloaded = "shellUnloaded";

// A static inside a function is made at first use, so registering works even from another file's
// static initialisers, whatever their order.
QHash<QString, WindowFactory>& factories()
{
    static QHash<QString, WindowFactory> h;
    return h;
}

QHash<QString, Routine>& routines()
{
    static QHash<QString, Routine> h;
    return h;
}

// QPointer turns null by itself when the window is destroyed, so no dangling pointer is handed
// out.
QPointer<QWidget>& mainWindow()
{
    static QPointer<QWidget> w;
    return w;
}

bool isLoadedWindow(const QWidget* w)
{
    if (!w || w->property(kUnloaded).toBool())
        return false;
    // Tested before isWindow() because an MDI child sits inside its area and is not a top-level
    // window. The type test below leaves out menus, tool tips and other helper windows.
    if (qobject_cast<const QMdiSubWindow*>(w))
        return true;
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

}  // namespace

WindowFactory RegisterWindowClass(const QString& name, WindowFactory factory)
{
    WindowFactory before = factories().value(name);
    factories().insert(name, std::move(factory));
    return before;
}

void UnregisterWindowClass(const QString& name)
{
    factories().remove(name);
}

bool HasWindowClass(const QString& name)
{
    return factories().contains(name);
}

void OwnWindow(QWidget* w, QWidget* owner)
{
    if (!w || !owner || w == owner || !w->isWindow() || qobject_cast<const QMdiSubWindow*>(w))
        return;
    Qt::WindowFlags flags = w->windowFlags();
    // A plain window becomes one the window manager keeps above its owner,
    // with its minimise, maximise and close buttons.
    if (w->windowType() == Qt::Window)
        flags = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint;
    // setParent hides a visible window, so it is skipped when neither owner nor flags would
    // change.
    if (w->parentWidget() != owner || flags != w->windowFlags())
        w->setParent(owner, flags);
}

QWidget* NewWindow(const QString& name, QWidget* owner)
{
    const auto it = factories().constFind(name);
    if (it == factories().constEnd() || !*it)
        return nullptr;
    QWidget* w = (*it)(owner);
    if (!w)
        return nullptr;
    if (w->objectName().isEmpty())
        w->setObjectName(name);
    // A factory may return a plain child widget; the Window flag turns it into a top-level one,
    // which OwnWindow requires.
    if (!w->isWindow())
        w->setParent(owner, w->windowFlags() | Qt::Window);
    OwnWindow(w, owner);
    return w;
}

void RegisterRoutine(const QString& name, Routine routine)
{
    routines().insert(name, std::move(routine));
}

void UnregisterRoutine(const QString& name)
{
    routines().remove(name);
}

bool HasRoutine(const QString& name)
{
    return routines().contains(name);
}

bool RunRoutine(const QString& name, const QVariantList& args)
{
    const auto it = routines().constFind(name);
    if (it == routines().constEnd() || !*it)
        return false;
    // A copy: the routine may register or unregister routines itself.
    const Routine routine = *it;
    routine(args);
    return true;
}

Registrations CurrentRegistrations()
{
    return {factories(), routines()};
}

// Replaces both tables entirely; names registered since the snapshot are lost.
void RestoreRegistrations(Registrations kept)
{
    factories() = std::move(kept.windows);
    routines() = std::move(kept.routines);
}

QWidget* MainWindow()
{
    return mainWindow().data();
}

void SetMainWindow(QWidget* window)
{
    mainWindow() = window;
}

QString WindowName(const QWidget* window)
{
    if (!window)
        return {};
    if (!window->objectName().isEmpty())
        return window->objectName();
    return QString::fromLatin1(window->metaObject()->className());
}

QList<QWidget*> LoadedWindows()
{
    QList<QWidget*> list;
    if (QWidget* main = MainWindow()) {
        if (isLoadedWindow(main))
            list << main;
        // Owned windows are children of their owner, in the order they were made.
        const QList<QWidget*> children = main->findChildren<QWidget*>();
        for (QWidget* w : children)
            if (isLoadedWindow(w))
                list << w;
    }
    // Owned windows are top-level too and were already found as children, hence the check against
    // duplicates.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (isLoadedWindow(w) && !list.contains(w))
            list << w;
    return list;
}

QWidget* GetActiveFormByName(const QString& name)
{
    for (QWidget* w : LoadedWindows())
        if (WindowName(w) == name)
            return w;
    return nullptr;
}

bool UnloadWindow(QWidget* window)
{
    if (!window)
        return true;
    if (!window->close())
        return false;
    window->setProperty(kUnloaded, true);
    // Deletion waits for the event loop, so a window may be unloaded from within one of its own
    // handlers. Until then the property keeps it out of LoadedWindows.
    window->deleteLater();
    return true;
}

void UnloadDlg(const QString& name)
{
    UnloadWindow(GetActiveFormByName(name));
}

void SetModality(QWidget* window, bool modal)
{
    const Qt::WindowModality wanted = modal ? Qt::ApplicationModal : Qt::NonModal;
    if (!window || window->windowModality() == wanted)
        return;
    // A change of modality takes effect only when the window is shown again.
    if (window->isVisible())
        window->hide();
    window->setWindowModality(wanted);
}

}  // namespace shell
