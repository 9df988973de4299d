#pragma once
// The statements of the records window: the record loader's SELECT and the
// conditions the query panel, the navigation tree, the group tree and the
// duplicate finder hand to it. A condition is SQL text with "?" placeholders
// and its values; every part is put in brackets before it is joined, so an
// "or" in one part never escapes it. Field and table names from configuration
// are accepted only as identifiers.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

namespace records {

struct SqlCond {
    QString text;
    QVariantList params;
    bool isEmpty() const { return text.trimmed().isEmpty(); }
};

// The parts that are not empty, each in brackets, joined by " And ".
SqlCond JoinAnd(const QList<SqlCond>& parts);

// A field name as a column of the record source: "M.Name" with an alias.
// Empty when the name is no identifier.
QString Column(const QString& field, const QString& alias);

// A comma list of whole numbers (group ids), or nothing when any part is not one.
std::optional<QString> IdList(const QString& list);

// What the loader reads of the window's state.
struct LoadSpec {
    QString table;        // record table
    QString groupTable;   // may be empty
    QString view;         // may be empty
    QString parentKey;    // group column of the records
    QString tgField;      // "ObjID": the object join
    QString nodeIndexs;   // selected group and its sub-groups
    SqlCond presetCond;   // the opener's condition (program text, bound values)
    SqlCond extraFilter;  // data rights or "only my records"
    bool showTree = false;
    int limit = 0;
    int gridType = 0;
};

// The alias of the record table in the statement: "M" in the group-join form.
QString LoadAlias(const LoadSpec& spec);

// The statement: the plain form (view, or a kind without groups) or the group
// join; the caller's condition (empty: the selected groups), the preset
// condition and the extra filter each in brackets. Nothing when a configured
// name is no identifier or the group list is not one of numbers.
std::optional<SqlCond> BuildLoadSql(const LoadSpec& spec, const SqlCond& condition);

// The query panel: kind 0 a date range, 1 a value.
struct QueryPanel {
    int queryType = 0;
    QString field;           // the chosen column's key
    bool textBox = true;     // the text box shows (else the list)
    QString text;            // text box or list text
    bool listAll = false;    // the list shows "所有"
    QVariant itemData;       // the chosen list entry's id (invalid: typed)
    int columnType = 0;      // the grid column's data type
    QString start, end;      // the date pickers as stored text
    bool onlySelGroup = false;
    QString parentKey;
    QString nodeIndexs;
};

// The panel's condition. Nothing when a list entry's id is needed and the text
// typed is no entry (numbers are bound as numbers).
std::optional<SqlCond> QueryPanelCondition(const QueryPanel& panel, const QString& alias, bool server);

// A navigation click: the type's field equals the item's name (an empty
// field gives no condition); with `union` the selected groups are joined.
SqlCond NavItemCondition(const QString& table, const QString& typeCode, const QString& itemName, const QString& alias,
                         bool server);

// Records whose field holds a value that occurs more than once in the table.
std::optional<SqlCond> DupCondition(const QString& field, const QString& table, const QString& alias);

// The records of the groups: parentKey In (ids).
std::optional<SqlCond> GroupCondition(const QString& parentKey, const QString& nodeIndexs, const QString& alias);

}  // namespace records
