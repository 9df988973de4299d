#pragma once
// The report catalogue of the system database (AnlyList, or AnlyListEx for the
// second catalogue): its rows, and the report rights that let a user see them.

#include <optional>
#include <QList>
#include <QString>

namespace db {
class Connection;
}

namespace reports {

struct ReportDef {
    int id = 0;
    int parentId = 0;
    QString name;
    int isHide = 0;
    int isTip = 0;
    int tipDays = 0;
    int gridType = 0;
    int buildType = 0;
    QString sqlQuery;
    int sqlConType = -1;
    QString dateCode;
    QString groupCode;
    int chartType = 0;
    int showXJ = 0;
    int showZJ = 0;
    QString rptFileName;
    QString tblName;
    bool hasChildren = false;
};

// Only the two catalogue tables are read.
bool IsCatalogueTable(const QString& table);
// One report row; nothing when missing or unreadable.
std::optional<ReportDef> LoadReport(db::Connection& sys, const QString& table, int id);
// The rows below a parent (0: the roots, narrowed to `rootIndex`, a comma list
// of ids, when given), in catalogue order; hidden rows below the roots only
// with `showHidden`, only reminders with `remindersOnly`.
QList<ReportDef> ChildReports(db::Connection& sys, const QString& table, int parentId, const QString& rootIndex,
                              bool showHidden, bool remindersOnly);

}  // namespace reports
