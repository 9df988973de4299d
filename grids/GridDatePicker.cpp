/*
 * One hidden date edit, a child of the grid, is moved onto whichever cell is being edited, and its
 * dateChanged signal carries each pick to the owner's callback. Show records the cell and its old
 * text and clears the picked flag before the edit becomes visible; the signal handler and the
 * event filter work from these values. The picker itself writes to the grid on Esc alone, so
 * storing a picked date is up to the callback.
 */
#include "grids/GridDatePicker.h"

#include "foundation/CalendarDrop.h"
#include "foundation/TypedDate.h"

#include "platform/grid/Grid.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QEvent>
#include <QKeyEvent>
#include <QSignalBlocker>

namespace grids {

GridDatePicker::GridDatePicker(grid::Grid* grid, PickFn pick) : QObject(grid), mGrid(grid), mPick(std::move(pick))
{
    mEdit = new QDateTimeEdit(grid);
    mEdit->setObjectName(QStringLiteral("dtPick"));
    mEdit->setCalendarPopup(true);
    mEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    GuardTypedDate(mEdit);
    mEdit->hide();
    mEdit->installEventFilter(this);
    connect(mEdit, &QDateTimeEdit::dateChanged, this, [this](const QDate& date) {
        if (!mEdit->isVisible())
            return;
        mPicked = true;
        if (!mPick(mRow, mCol, date.toString(QStringLiteral("yyyy-MM-dd"))))
            mEdit->hide();
    });
}

void GridDatePicker::Show(int row, int col, const QDate& fallback, bool dropDown)
{
    mBefore = mGrid->TextMatrix(row, col);
    // Only the first ten characters are parsed: "2024-03-05 14:20" opens on 2024-03-05, while
    // mBefore keeps the full text for Esc.
    QDate date = QDate::fromString(mBefore.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        date = fallback;
    mEdit->hide();
    mRow = row;
    mCol = col;
    mPicked = false;
    {
        // Loading the start date is no pick, so neither the handler above nor other listeners on
        // Editor() hear of it.
        const QSignalBlocker quiet(mEdit);
        mEdit->setDate(date);
    }
    mEdit->setGeometry(mGrid->CellRectPixels(row, col));
    mEdit->show();
    mEdit->setFocus();
    if (dropDown)
        DropCalendar(mEdit);
}

void GridDatePicker::Hide() { mEdit->hide(); }

bool GridDatePicker::IsVisible() const { return mEdit->isVisible(); }

bool GridDatePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != mEdit)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            // What the owner took over goes back too.
            if (mPicked)
                mPick(mRow, mCol, mBefore);
            mGrid->SetTextMatrix(mRow, mCol, mBefore);
            mEdit->hide();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            mEdit->hide();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && !mEdit->calendarWidget()->isVisible()) {
        // An open calendar popup takes the focus as well; closing on that loss would end the edit
        // before a day is chosen.
        mEdit->hide();
    }
    return false;
}

}  // namespace grids
