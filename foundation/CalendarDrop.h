#pragma once
// Opens the calendar of a date picker that has one, as a press on its arrow
// does: a picker laid over a grid cell shows its calendar at once.

class QDateTimeEdit;

void DropCalendar(QDateTimeEdit* picker);
