#pragma once
// What printing a report hands the preview window: the one-row print header
// (the period shown and who prints), the print parameters in their order of
// precedence, and, when the result shows as a chart, the chart on paper.

#include "platform/report/DataSet.h"

#include <optional>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>

class QChartView;

namespace db {
class Connection;
}

namespace reports {

struct FrameValues;

// The print header: a row of Anly_SqlContent's columns (never stored) with
// BeginDate and EndDate (today's date when empty or not a date) and BillMan;
// nothing, logged, when the table cannot be read.
std::optional<report::DataSet> PrintHeader(db::Connection& conn, const QString& begin, const QString& end,
                                           const QString& user);

// The parameters: the last analysis' values, then "begindate", "enddate",
// "billman", each shown query field (key in lower case) whose text is
// neither empty nor "所有" unless its key is there already, and the company's
// "l_" values.
QHash<QString, QString> PrintParms(const QVariantMap& analysis, const QString& begin, const QString& end,
                                   const QString& user, const QList<QPair<QString, QString>>& fields,
                                   const QHash<QString, QString>& company);

// The period a printed report names: the frame's dates as shown (frame 4 its
// end only), or the year with the month, quarter or half chosen (frames 1,
// 5, 6); empty without a frame, or for frame 1 without a chosen period.
QString PrintPeriod(int frame, const FrameValues& values, const QString& begin, const QString& end);

// The conditions a printed report names: "caption：text" of each query field
// that narrows it (text neither empty nor "所有"), joined by blanks.
QString PrintConditions(const QList<QPair<QString, QString>>& captionsAndTexts);

// The company's "l_" values; nothing, logged, when Sys_Info cannot be read.
std::optional<QHash<QString, QString>> CompanyValues(db::Connection& conn);

// Prints the chart at the top-left corner of a page at its own size, on the
// printer the program prints to; false, said to the user, when it cannot.
bool PrintChart(QChartView& chart, QWidget* owner);

}  // namespace reports
