#pragma once
// Picks an entry of a tool button's drop-down menu as a person does: the
// arrow opens the menu, the entry is chosen in it and Enter runs it.

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace testui {

inline void PickFromDropDown(QToolButton& button, const QString& entryKey)
{
    QTimer::singleShot(0, [entryKey] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            if (a->objectName() == entryKey)
                menu->setActiveAction(a);
        QTest::keyClick(menu, Qt::Key_Return);
    });
    button.showMenu();
    QApplication::processEvents();
}

}  // namespace testui
