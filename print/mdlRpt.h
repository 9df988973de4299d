#pragma once
// Template printing services: parameters into a template's parameter cells,
// the template choices of a bill type, the blank records that fill the last
// page, and printing one bill straight from its template.

#include "platform/report/DataSet.h"

#include <QHash>
#include <QString>

class QComboBox;
class QWidget;

namespace report {
class Sheet;
}

namespace mdlRpt {

// Writes the parameters into every cell whose user string names a key
// (trimmed, lower case), or several keys joined by "|" (their values joined;
// empty when none is a key). A single name that is no key leaves the cell.
void CalcRptUserValue(report::Sheet& sheet, const QHash<QString, QString>& parms);

// The template choices of a bill type (OrderDftRpt, by OrderNo) into the box,
// the remembered one selected; the default alone when the type has none.
void LoadOrderDftRpt(int billType, const QString& defaultName, QComboBox* box);

// Blank records so that the record count becomes a multiple of `perPage`:
// none when there are `perPage` records or fewer, or already a multiple.
int PadCount(int records, int perPage);
void PadDetail(report::DataSet& detail, int perPage);

// The template annotations of cell (1,1) and (1,2).
QString DataCode(const report::Sheet& sheet);
bool IsMasterDetail(const report::Sheet& sheet);
int MinRecordsPerPage(const report::Sheet& sheet);

// Reads the template into `control` again, fills it from the head and lines
// (the lines alone unless it is a master/detail template), writes the
// parameters into the filled sheet, which the control then holds, and prints
// it on the named printer (empty: the program's); false, logged, when the
// template cannot be read or printing fails.
bool PrintTemplate(report::Sheet& control, const report::DataSet& head, const report::DataSet& lines,
                   const QHash<QString, QString>& parms, const QString& templateFile, const QString& printer,
                   QWidget* owner);

// A connection text without its password, as handed to a template.
QString WithoutPassword(const QString& source);

}  // namespace mdlRpt
