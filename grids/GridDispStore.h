#pragma once
// Writing a grid type's definition as the column-settings window edits it:
// the grid settings of its GridList row and the column lines of GridDisp.
// Every value goes to the system database as a bound parameter.

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One column line of the column-settings window.
struct GridDispLine {
    qint64 id = 0;
    QString key;
    QString caption;
    QString format;
    QString editType;
    bool shown = true;
    bool queryFlag = false;
    int orderNo = 0;
    int width = 0;
    int alignment = 0;
    int dataType = 0;
    int sqlNo = 0;
};

struct GridDispSaveResult {
    bool ok = true;           // false when a statement failed: nothing was written
    QStringList duplicates;   // keys met a second time (their lines were not written)
    QStringList missing;      // keys that are no field of the grid's table
    QString error;
};

// Keys that need no field in the grid's table (compared in lower case).
bool IsComputedColumn(const QString& key);
// Keys of the columns that may not be deleted (compared in lower case).
bool IsSystemColumn(const QString& key);
// Whether the key names a field: true without a field list and for
// "groupname"; otherwise compared with the fields ignoring case.
bool IsExistField(const QString& key, const std::optional<QStringList>& fields);

// Header rows, minimum row height and word wrap of the grid type.
bool SaveGridListSettings(int gridType, int rowHeight, int fixRows, bool wordWrap);
// Writes the lines in one transaction. A key met a second time (case counts)
// is not written; a key that is no field of the table gets DBNotExist 1 and,
// when the grid type has a table and the key is not computed, is named in
// `missing`.
GridDispSaveResult SaveGridDispLines(const QList<GridDispLine>& lines, const std::optional<QStringList>& fields,
                                     bool hasTable);
// A new GridDisp row of the grid type (width 1000, left-aligned) at that
// order number; its id, or 0 when it could not be written (logged).
qint64 AddGridDispRow(int gridType, int orderNo);
// Rebuilds the grid type's cached definition from GridList and GridDisp.
void ReloadGridDisp(int gridType);
