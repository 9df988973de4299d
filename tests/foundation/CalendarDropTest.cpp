// A date picker laid over a cell shows its calendar at once, and the
// calendar goes with the picker.
#include "foundation/CalendarDrop.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QWidget>
#include <gtest/gtest.h>

TEST(CalendarDrop, ThePickersCalendarOpensAndClosesWithIt)
{
    QWidget host;
    host.resize(300, 200);
    QDateEdit picker(&host);
    picker.setCalendarPopup(true);
    picker.setGeometry(10, 10, 120, 24);
    host.show();
    QApplication::processEvents();
    DropCalendar(&picker);
    ASSERT_NE(picker.calendarWidget(), nullptr);
    EXPECT_TRUE(picker.calendarWidget()->isVisible());
    picker.hide();
    EXPECT_FALSE(picker.calendarWidget()->window()->isVisible());

    // A picker without a calendar, or out of sight, opens nothing.
    QDateEdit plain(&host);
    plain.setGeometry(10, 40, 120, 24);
    plain.show();
    DropCalendar(&plain);
    EXPECT_FALSE(plain.calendarPopup());
    DropCalendar(&picker);
    EXPECT_FALSE(picker.calendarWidget()->window()->isVisible());
}
