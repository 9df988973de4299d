#pragma once
// Picking from the records window when another window opens it as a picker,
// as a person would: a double click on its first row.

#include "platform/grid/Grid.h"
#include "records/window/dlgCustomer.h"

#include <functional>
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace recordstest {

// While it lives, looks every 10 ms for a records window other than `except`
// that shows rows: `note` sees it, then its first row is double-clicked. A
// picker that shows no rows within three seconds is closed.
class FirstRowChoice {
public:
    explicit FirstRowChoice(std::function<void(dlgCustomer&)> note = {}, const QWidget* except = nullptr)
    {
        QObject::connect(&mTimer, &QTimer::timeout, [this, note, except] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* w = qobject_cast<dlgCustomer*>(top); w && w != except && w->isVisible() && w->mbLoaded
                    && w->grdPage->Rows() > w->grdPage->FixedRows()) {
                    if (note)
                        note(*w);
                    w->grdPage->SetRow(w->grdPage->FixedRows());
                    emit w->grdPage->DblClick();
                    return;
                }
            if (++mTries > 300)
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (auto* w = qobject_cast<dlgCustomer*>(top); w && w != except)
                        w->close();
        });
        mTimer.start(10);
    }
    ~FirstRowChoice() { mTimer.stop(); }
    FirstRowChoice(const FirstRowChoice&) = delete;
    FirstRowChoice& operator=(const FirstRowChoice&) = delete;

private:
    QTimer mTimer;
    int mTries = 0;
};

}  // namespace recordstest
