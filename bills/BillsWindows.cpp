#include "bills/BillsWindows.h"

#include "bills/list/dlgFindOrder.h"
#include "bills/list/dlgRelOrder.h"
#include "bills/window/dlgOrder.h"
#include "shell/WindowClasses.h"

#include <QString>
#include <QWidget>

namespace bills {

void RegisterBillsWindows()
{
    shell::RegisterWindowClass(QStringLiteral("dlgOrder"), [](QWidget* owner) -> QWidget* {
        auto* w = new dlgOrder(owner);
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        return w;
    });
    shell::RegisterWindowClass(QStringLiteral("dlgFindOrder"),
                               [](QWidget* owner) -> QWidget* { return new dlgFindOrder(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgRelOrder"),
                               [](QWidget* owner) -> QWidget* { return new dlgRelOrder(owner); });
}

}  // namespace bills
