#pragma once
// Top-level windows a test left open, closed or not, deleted with it.

#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace testenv {

// Deletes the top-level windows of the classes Ts.
template <class... Ts>
void DeleteOpenWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if ((qobject_cast<Ts*>(w) || ...))
            windows << w;
    for (const QPointer<QWidget>& w : windows)
        delete w.data();
}

}  // namespace testenv
