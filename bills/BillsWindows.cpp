#include "bills/BillsWindows.h"

#include "bills/list/dlgFindOrder.h"
#include "bills/list/dlgRelOrder.h"
#include "shell/WindowClasses.h"

#include <QString>
#include <QWidget>

namespace bills {

void RegisterBillsWindows()
{
    shell::RegisterWindowClass(QStringLiteral("dlgFindOrder"),
                               [](QWidget* owner) -> QWidget* { return new dlgFindOrder(owner); });
    shell::RegisterWindowClass(QStringLiteral("dlgRelOrder"),
                               [](QWidget* owner) -> QWidget* { return new dlgRelOrder(owner); });
}

}  // namespace bills
