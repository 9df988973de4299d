#pragma once
// One bill printed straight from its template, without a preview.

#include <QString>

namespace db {
class Connection;
}
namespace report {
class Sheet;
}
class QWidget;
class clsOrder;

// Reads the bill's head and lines by its type and number, reads the template
// into `control` again, fills it (head and lines for a master/detail
// template, else the lines), writes the bill's parameters into it and prints
// it on the program's printer. False, with the reason in the error log, when
// the bill cannot be read or is not there, the template cannot be read or
// printing fails.
bool PrintOrder(db::Connection& conn, const clsOrder& order, report::Sheet& control, const QString& templateFile,
                QWidget* owner);
