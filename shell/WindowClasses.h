#pragma once
// The windows and routines that the main window and the command dispatcher
// open by name. A subsystem built above this one registers its windows
// ("dlgOrder", "dlgCustomer", ...) and routines ("ShowReport",
// "ObjectAddEdit", ...) once at program start; a name that nobody registered
// opens the placeholder window for the command instead.
//
// The program's loaded windows are the main window, the windows it owns (in
// the order they were created), the home page, and any other top-level window.
// A window's name is its object name, or its class name when it has none.

#include <functional>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantList>

class QWidget;

namespace shell {

// Makes a new window whose owner is `owner` (nullptr: no owner).
using WindowFactory = std::function<QWidget*(QWidget* owner)>;
// Returns the factory registered under the name before (empty when none).
WindowFactory RegisterWindowClass(const QString& name, WindowFactory factory);
void UnregisterWindowClass(const QString& name);
bool HasWindowClass(const QString& name);
// A new window of the class, a top-level window owned by `owner`, named after
// the class unless it named itself; nullptr when the class is not registered.
QWidget* NewWindow(const QString& name, QWidget* owner);
// Makes a top-level window owned by `owner`: kept above it by the window
// manager and listed in the main window's window menu.
void OwnWindow(QWidget* window, QWidget* owner);

// A routine of another subsystem; the arguments are its parameters in order.
using Routine = std::function<void(const QVariantList& args)>;
void RegisterRoutine(const QString& name, Routine routine);
void UnregisterRoutine(const QString& name);
bool HasRoutine(const QString& name);
// Runs the routine; false when nobody registered it.
bool RunRoutine(const QString& name, const QVariantList& args = {});

// Every window class and routine registered, as it stands; put back with
// RestoreRegistrations, so that a test leaves none of its own behind.
struct Registrations {
    QHash<QString, WindowFactory> windows;
    QHash<QString, Routine> routines;
};
Registrations CurrentRegistrations();
void RestoreRegistrations(Registrations kept);

// The main window, once it exists.
QWidget* MainWindow();
void SetMainWindow(QWidget* window);

QString WindowName(const QWidget* window);
QList<QWidget*> LoadedWindows();
// The first loaded window of that name (exact, case-sensitive), or nullptr.
QWidget* GetActiveFormByName(const QString& name);
// Closes the window (it saves its own state) and releases it; it no longer
// counts as loaded. False when the window refused to close.
bool UnloadWindow(QWidget* window);
// Unloads the first loaded window of that name; nothing when none is loaded.
void UnloadDlg(const QString& name);
// Makes a window modal or modeless before it is shown (a shown window is hidden first).
void SetModality(QWidget* window, bool modal);

}  // namespace shell
