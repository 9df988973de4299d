#pragma once
// What the report window hands a built-in analysis: the report's grid type,
// the values of its query frame, its options and its conditions.

#include "reports/analyses/SqlPart.h"

#include <functional>
#include <memory>
#include <optional>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace db {
class Recordset;
}

namespace reports {

struct AnalysisInput {
    int gridType = 0;
    // Period bounds as stored date texts ("yyyy-MM-dd HH:mm:ss"), both included.
    QString start;
    QString end;
    int year = 0;
    // Month 1-12, or quarter 1-4 when `quarter`; 0 when none is chosen.
    int period = 0;
    bool quarter = false;
    // Goods columns the goods analyses group by (checked names).
    QStringList groupFields;
    // Query-field conditions, each beginning with " And ".
    SqlPart condition;
    // The report's composed SQL (reports that read their own query).
    SqlPart composed;
    // The user's group rights on the records that query reads, by table name
    // (a condition on the table's own columns), held however it names them.
    QHash<QString, QString> groupRights;
    bool subtotals = false;
    bool total = true;
    bool colorSize = false;
    bool batch = false;
    bool hideZeroClosing = false;
    bool hideNoMovement = false;
    // The day the ageing counts from.
    QDate today = QDate::currentDate();
    // The user's warehouse right: the permitted warehouses' ids, nullopt for
    // every warehouse. Every statement of the run reads the rows of these
    // warehouses only, whatever its conditions (WarehouseScope).
    std::optional<QList<int>> warehouses;
    // The user's cost right: without it the analyses give no figure at cost
    // or purchase price, nor one computed from it (CostFigures).
    bool cost = true;
};

// How the report window loads the result into its grid.
enum class GridLoad {
    Sums,         // data rows with subtotal and total rows as asked
    Plain,        // data rows only
    FirstPerKey,  // one row per value of the first data column
};

struct AnalysisResult {
    std::unique_ptr<db::Recordset> rs;
    GridLoad load = GridLoad::Sums;
    bool subtotals = false;
    bool total = false;
    QString error;    // empty when the analysis ran
    QString message;  // a notice for the user (e.g. no period chosen)
    QVariantMap parms;  // figures for the print template, by lower-case key
    bool cancelled = false;
    bool untouched = false;  // the run ended at once: the grid stays as it was, nothing is told
    bool ok() const { return rs != nullptr; }
};

// Progress of a long analysis: the step's text and a percentage; returns
// false when the user cancelled.
using Progress = std::function<bool(const QString& text, int percent)>;

// The goods columns of the group-field list for the window's options.
QStringList GroupFieldList(bool colorSize, bool batch);

}  // namespace reports
