#pragma once
// Combo boxes filled by the shared list routines. Every item carries a
// whole-number value (its item data; 0 where none is given), and a box
// filled from a drop-down definition keeps the definition's id as its tag
// (the text property "Tag" of the box).

#include <QString>
#include <QVariant>
#include <QVariantList>

class QComboBox;

namespace db {
class Connection;
}

// Appends an item; adding to a box without a choice chooses nothing.
void AddComboItem(QComboBox* box, const QString& text, int value = 0);
// The item's value; 0 for an item without one or an index out of range.
int ComboItemValue(const QComboBox* box, int index);
QString ComboTag(const QComboBox* box);
void SetComboTag(QComboBox* box, const QString& tag);

// The kind of an input field: the aliases "lrman", "reqman", "bxman", "lyman"
// give "empman"; "newbgman" gives "bgman"; "jsdw", "fbvender" give "vender";
// "wxdepartment", "jsdepartment", "indepartment", "outdepartment" give
// "department" (compared in lower case). Any other name comes back unchanged.
QString GetFieldKind(const QString& fieldName);

// The list code that fields of a kind share in place of their own name
// (lower-case kind): "Department", "HeadShip", "Tech", "headship" (for
// "pyzw"), "Visage", "SFKMode" or "certtype"; empty for any other kind.
QString SharedListCode(const QString& kind);

// Appends one item per row of the query: the text column as text, the
// whole-number ID as value. With `restore`, then selects the index saved in
// the machine setting `settingKey` (empty: the box's window name followed by
// the box's name; a missing setting selects the first item, an index past the
// end the last). A failed query (logged) or no rows adds and selects nothing.
void LoadComboListBySqlEx(QComboBox* box, db::Connection& conn, const QString& sql, const QString& textColumn,
                          const QString& settingKey, bool restore, const QVariantList& params = {});
// The same over every row of the table in OrderNo order.
void LoadComboListBySql(QComboBox* box, db::Connection& conn, const QString& tableName, const QString& textColumn,
                        const QString& settingKey, bool restore);
