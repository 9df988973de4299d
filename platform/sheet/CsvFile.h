#pragma once
// Comma-separated text as RFC 4180 has it: fields in double quotes may hold
// commas, quotes (doubled) and line breaks. Written as UTF-8 with a byte-order
// mark and CR LF line ends, which the spreadsheet programs open as Unicode;
// read as UTF-8, or as GBK (GB18030) when the bytes are no valid UTF-8, do
// not read as damaged UTF-8 and hold no lines of plain UTF-8 beside the others.

#include "platform/sheet/SheetTable.h"

#include <QByteArray>
#include <QString>

namespace sheet {

// The text of the bytes: UTF-8 (a byte-order mark dropped) when valid, else
// GB18030 when valid; false with a message for damaged UTF-8 (a byte-order
// mark, or mostly valid UTF-8 characters), for lines of UTF-8 beside lines of
// another encoding, and for bytes neither reading takes.
bool DecodeText(const QByteArray& bytes, QString& text, QString& error);
// Splits the text into rows of fields, each read by CsvValue; false (error
// set) beyond the limits.
bool ParseCsv(const QString& text, Rows& rows, QString& error);
// Reads the file; false with a message when it is missing, too large or malformed.
bool ReadCsvFile(const QString& path, Rows& rows, QString& error);

// One field as written: text starting with = + - @, a tab or a carriage return
// that is no number gets a leading apostrophe (spreadsheet programs would run
// it as a formula), and so does text whose leading apostrophes come before
// such a character; quoted when it holds a comma, a quote or a line break.
QString CsvField(const QString& text);
// The value of a field as read: the apostrophe that CsvField puts before a
// formula character taken off again.
QString CsvValue(const QString& field);
// The rows as the file holds them (byte-order mark included unless a later
// part of a file is written).
QByteArray CsvBytes(const Rows& rows, bool byteOrderMark = true);
bool WriteCsvFile(const QString& path, const Rows& rows, QString& error);

}  // namespace sheet
