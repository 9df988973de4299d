/*
 * Opens a picker's calendar by sending the picker a left press at the centre of its arrow, located
 * through the style's combo box geometry. Before that, a small event filter is attached to the
 * picker, which hides an open calendar when the picker itself is hidden.
 */
#include "foundation/CalendarDrop.h"

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QEvent>
#include <QMouseEvent>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace {

// Closes the calendar when its picker goes out of sight.
class CloseWithPicker : public QObject {
public:
    explicit CloseWithPicker(QDateTimeEdit* picker) : QObject(picker), mPicker(picker)
    {
        setObjectName(QStringLiteral("CloseWithPicker"));
        // The picker is both parent and watched object, so the filter lives exactly as long as the
        // pointer it keeps.
        picker->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mPicker && event->type() == QEvent::Hide)
            if (QCalendarWidget* calendar = mPicker->calendarWidget(); calendar && calendar->window()->isVisible())
                calendar->window()->hide();
        // False lets the picker still handle its own Hide event.
        return false;
    }

private:
    QDateTimeEdit* mPicker;
};

}  // namespace

void DropCalendar(QDateTimeEdit* picker)
{
    if (!picker || !picker->calendarPopup() || !picker->isVisible())
        return;
    // The name set in the filter's constructor marks a picker already equipped, so repeated drops
    // do not stack filters.
    if (!picker->findChild<QObject*>(QStringLiteral("CloseWithPicker"), Qt::FindDirectChildrenOnly))
        new CloseWithPicker(picker);
    // The picker draws its arrow as a combo box does; a press there opens the calendar.
    QStyleOptionComboBox option;
    option.initFrom(picker);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QRect arrow = picker->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, picker);
    const QPointF at(arrow.center());
    QMouseEvent press(QEvent::MouseButtonPress, at, picker->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(picker, &press);
}
