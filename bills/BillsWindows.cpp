#include "bills/BillsWindows.h"

#include "bills/window/dlgOrder.h"
#include "shell/WindowClasses.h"

#include <QWidget>

namespace bills {

void RegisterBillsWindows()
{
    shell::RegisterWindowClass(QStringLiteral("dlgOrder"), [](QWidget* owner) -> QWidget* {
        auto* w = new dlgOrder(owner);
        w->setAttribute(Qt::WA_DeleteOnClose, true);
        return w;
    });
}

}  // namespace bills
