#pragma once
// Dates a person types into a date picker. The picker fills a date section
// by section and would quietly shorten or clamp a day or month that does not
// exist (2024-02-30 becomes 2024-02-03 or 2024-02-29); the guard refuses such
// a date with a message instead and puts back the date the field showed
// before the person began typing the refused one.

#include <QString>

class QDateTimeEdit;

// The message for a date text that cannot be read.
QString BadDateMessage(const QString& text = {});

// The date (as "yyyy-MM-dd") that `text`, shown in `format` ("yyyy-MM-dd",
// "yyyy-MM-dd HH:mm:ss"), spells when it does not exist (2024-02-30,
// 2024-13-01); empty otherwise. A year, month or day still being typed
// ("2024-1", "2024-02-3") is not judged.
QString ImpossibleTypedDate(const QString& text, const QString& format);

// Watches a date picker: an impossible date is refused as it is typed.
void GuardTypedDate(QDateTimeEdit* picker);
