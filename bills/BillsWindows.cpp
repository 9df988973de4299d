/*
 * Connects the bill windows to the shell by name, so that other code can create them without
 * knowing their classes. RegisterBillsWindows must run before OpenBillWindow, which asks the shell
 * for a "dlgOrder" and then prepares and shows it.
 */
#include "bills/BillsWindows.h"

#include "bills/RepairIssue.h"

#include "bills/list/dlgFindOrder.h"
#include "bills/list/dlgRelOrder.h"
#include "bills/window/dlgOrder.h"
#include "bills/clsOrder.h"
#include "bills/window/OrderArg.h"
#include "shell/Dispatcher.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"

#include "platform/grid/Grid.h"

#include <QString>
#include <QVariantList>
#include <QWidget>
#include <memory>

namespace bills {

void RegisterBillsWindows()
{
    shell::RegisterWindowClass(QStringLiteral("dlgOrder"), [](QWidget* owner) -> QWidget* {
        auto* w = new dlgOrder(owner);
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        return w;
    });
    // A closed list goes, and what it read with it: it is made anew at each opening.
    shell::RegisterWindowClass(QStringLiteral("dlgFindOrder"), [](QWidget* owner) -> QWidget* {
        auto* w = new dlgFindOrder(owner);
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        return w;
    });
    shell::RegisterWindowClass(QStringLiteral("dlgRelOrder"),
                               [](QWidget* owner) -> QWidget* { return new dlgRelOrder(owner); });
    // (repair record's code, its child grid)
    shell::RegisterRoutine(QStringLiteral("BuildRepairIssue"), [](const QVariantList& a) {
        // The cast gives null for a missing argument or an object that is not a grid, and the
        // routine then does nothing.
        if (auto* lines = qobject_cast<grid::Grid*>(a.value(1).value<QObject*>()))
            BuildRepairIssue(a.value(0).toString(), *lines);
    });
}

// Hands the window an order holding only its code and type. The window is shown last, after Init,
// the message id and the see mode are set.
bool OpenBillWindow(const QString& code, int orderType, QWidget* owner, int seeMode)
{
    auto order = std::make_shared<clsOrder>();
    order->Code = code;
    order->SetOrderType(orderType);
    const int cmd = shell::GetOrderCmdID(orderType);
    QWidget* bill = shell::NewWindow(QStringLiteral("dlgOrder"), owner);
    if (!bill) {
        shell::ShowPlaceholder(cmd, QStringLiteral("dlgOrder"), owner, false);
        return false;
    }
    if (!shell::CallInit(bill, "Init", {OrderArg(order), orderType, 0, 0, QString()})) {
        // A window whose Init failed was never shown, so nobody could close it; it is unloaded
        // here.
        shell::UnloadWindow(bill);
        return false;
    }
    shell::CallIfPresent(bill, "SetMsgID", {cmd});
    shell::CallIfPresent(bill, "SetSeeMode", {seeMode});
    bill->show();
    return true;
}

}  // namespace bills
