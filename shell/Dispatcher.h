#pragma once
// The command dispatcher: turns a command id into the window that serves it.
// The dispatch table is the whole behaviour: an id without a row does nothing.
// Each row names the window class or routine it reaches; a class or routine
// that no module registered opens the command's placeholder window instead.

#include <functional>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <utility>
#include <vector>

class QWidget;

namespace shell {

// How a window is shown: modeless with the main window as owner, modal, or
// modeless without an owner.
enum class ShowMode { Owned, Modal, Unowned };

struct MethodCall {
    const char* name;
    QVariantList args;
};

struct WindowOpening {
    WindowOpening(QString cls_, bool fresh_ = false, std::vector<MethodCall> calls_ = {},
                  ShowMode show_ = ShowMode::Owned)
        : cls(std::move(cls_)), fresh(fresh_), calls(std::move(calls_)), show(show_)
    {
    }

    QString cls;
    bool fresh = false;  // a new window every time instead of the single instance
    std::vector<MethodCall> calls;
    ShowMode show = ShowMode::Owned;
    std::function<void()> beforeShow;
    // Calls on the single instance when it is shown already and opened again.
    std::vector<MethodCall> again = {};
};

// Opens a window of a registered class: the single instance (or a new one),
// the calls in order, then shown. A window whose preparing call fails is not
// shown. An unregistered class opens the placeholder of the command id.
// Returns the window shown, or nullptr; `error` receives what went wrong.
QWidget* OpenWindow(int commandId, const WindowOpening& how, QString* error = nullptr);

// Runs a registered routine, or opens the placeholder of the command id.
void RunRoutineFor(int commandId, const QString& routine, const QVariantList& args, bool modal = false);

struct DispatchRow {
    int id = 0;
    QString target;       // window class or routine the row reaches
    int extraRight = 0;   // command whose operation 1 is tested first, 0 for none
    std::function<QString(int id)> run;  // returns an error text, empty when fine
    int reportRight = 0;  // report whose right is tested first (a window on it alone), 0 for none
};
const std::vector<DispatchRow>& DispatchTable();
const DispatchRow* FindDispatchRow(int id);

// Whether the open account set can be worked on: a lost server connection is
// opened again first; when the server cannot be reached the person is told.
bool ConnectionReady(QWidget* parent = nullptr);

// Runs the command: tests operation 1 of the id, then the row's extra right,
// then opens the row's window. The two values are not read.
void WinCmdMsg(int id, const QVariant& wParam = {}, const QVariant& lParam = {});
// The records window on the list id that the command selects.
void OpenListDlg(int id);
// A new bill window on the bill kind, tested and prepared under the permission id.
void OpenOrderDlg(int billKind, int permissionId);
// The new-bill command id of an order type; 0 for a type without one.
int GetOrderCmdID(int orderType);

// The companion programs of the commands 2, 3, 1711, 1712 and 1713, in the program folder.
QString CompanionProgramPath(int id);

}  // namespace shell
