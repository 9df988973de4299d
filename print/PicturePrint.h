#pragma once
// Where the program's prints go, and a picture printed on its own: the
// printer the program prints to (a template may name its own).

#include <functional>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;
class QWidget;

namespace report {
class PagedReport;
class TextLog;
struct Report;
}

namespace print {

// The printer to print on: the template's when it is installed, else the
// caller's `preferred` when installed, else the one chosen in the program,
// else the desktop's default; empty when none is.
QString PrinterToUse(const QString& templatePrinter = {}, const QString& preferred = {});

// Prints the filled report on the printer PrinterToUse(printer, preferred)
// decides; false, said to the user and
// logged, when no printer is installed or printing fails.
bool PrintReport(const report::Report& rep, const QString& printer, const QString& preferred, const QString& docName,
                 QWidget* owner);
// The same a page at a time, `step` hearing each page (pages done, in all);
// its false stops the print, which then says nothing and prints nothing.
bool PrintReport(report::PagedReport& rep, const QString& printer, const QString& preferred, const QString& docName,
                 QWidget* owner, const std::function<bool(int done, int total)>& step = {});

// Draws `paint` at the top-left corner of a page, at `pixels` (96 a inch)
// or smaller to fit the page; false, said to the user and logged, when no
// printer is installed or printing fails.
bool PrintPicture(const QSizeF& pixels, QWidget* owner,
                  const std::function<void(QPainter&, const QRectF& target, report::TextLog&)>& paint);

}  // namespace print
