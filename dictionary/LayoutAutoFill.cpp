/*
 * Computes the places of automatically laid out fields and writes them as cells. AutoFillLayout
 * first reads the layout row and its grid columns, then deletes the old cells and inserts one per
 * column at the place AutoFillPlace gives. The delete and the inserts share one transaction, and a
 * failure on the way returns -1 before Commit is reached.
 */
#include "dictionary/LayoutAutoFill.h"

#include "foundation/NewId.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QVariant>

namespace dict {

// With 6 columns three fields fit in a row, so index 4 goes to row 1 + 4 / 3 = 2 and column 2 + 2
// * (4 % 3) = 4. With 5 columns the same index stays in row 1, at column 10.
CellPlace AutoFillPlace(int index, int cols)
{
    // Only an even column count wraps: the content column reaches it exactly.
    const int perRow = cols >= 2 && cols % 2 == 0 ? cols / 2 : 0;
    if (perRow == 0)
        return {1, 2 + 2 * index};
    return {1 + index / perRow, 2 + 2 * (index % perRow)};
}

int AutoFillLayout(db::Connection& sys, const QString& listTable, const QString& fieldTable, qint64 objId,
                   qint64 gridType, const std::function<bool(const QString&)>& hasDropDown, QString* error)
{
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return -1;
    };
    if (!db::sql::IsIdentifier(listTable) || !db::sql::IsIdentifier(fieldTable))
        return fail(QStringLiteral("invalid table name"));
    auto layout = sys.OpenRecordset(QStringLiteral("SELECT * FROM %1 WHERE ID = ?").arg(listTable), {objId});
    if (!layout)
        return fail(sys.LastErrorText());
    // A missing layout is refused before anything is deleted, so no cells are written for an id
    // without a row.
    if (layout->RecordCount() == 0)
        return fail(QStringLiteral("no layout %1").arg(objId));
    const int cols = static_cast<int>(layout->Number(QStringLiteral("Cols")));
    // The outer parentheses hold the GridType test over both halves of the OR; without them
    // GroupID columns of other grid types would come in too.
    auto columns = sys.OpenRecordset(
        QStringLiteral("SELECT * FROM GridDisp WHERE GridType = ? AND ((IsHidden = 0 AND Caption <> '') "
                       "OR Key = 'GroupID') ORDER BY OrderNo"),
        {gridType});
    if (!columns)
        return fail(sys.LastErrorText());

    const bool orderField = fieldTable.compare(QLatin1String("OrderField"), Qt::CaseInsensitive) == 0;
    db::Transaction tx(sys);
    if (!tx.IsActive() || !sys.Execute(QStringLiteral("DELETE FROM %1 WHERE ObjID = ?").arg(fieldTable), {objId}))
        return fail(sys.LastErrorText());
    // Fetched once; later ids count on from it, so 100 gives 100, 101, 102.
    const std::optional<int> firstId = GetNewID(sys, fieldTable, QStringLiteral("ID"));
    if (!firstId)
        return fail(sys.LastErrorText());
    int placed = 0;
    for (; !columns->Eof(); columns->MoveNext()) {
        // Skipped columns do not advance `placed`, so they leave no gap in the cells or the ids.
        const QString key = columns->Text(QStringLiteral("Key")).trimmed();
        if (key == QLatin1String("ID") || key == QLatin1String("ObjID"))
            continue;
        const QString caption = columns->Text(QStringLiteral("Caption"));
        const CellPlace at = AutoFillPlace(placed, cols);
        int style = 0;
        int button = 0;
        // Later tests override earlier ones: a date column with a drop-down ends as style 1 with a
        // button, and GroupID without a drop-down as style 1 with none. "Date" is matched in this
        // letter case only.
        if (columns->Text(QStringLiteral("Key")).contains(QLatin1String("Date"))
            || static_cast<int>(columns->Number(QStringLiteral("DataType"))) == 7)
            style = 2;
        if (hasDropDown && hasDropDown(key.toLower())) {
            style = 1;
            button = 1;
        }
        if (key.toLower() == QLatin1String("groupid"))
            style = 1;
        // OrderField has one column more. Its name, its placeholder and its value below must be
        // added together, or the counts differ.
        QString sql = QStringLiteral("INSERT INTO %1 (ID, ObjID, GridType, Code, Field, Title, Row, Col, Style, HasButton%2) "
                                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?%3)")
                          .arg(fieldTable, orderField ? QStringLiteral(", OrderType") : QString(),
                               orderField ? QStringLiteral(", ?") : QString());
        QVariantList values{*firstId + placed, objId, objId, columns->Text(QStringLiteral("Key")),
                            QStringLiteral("@") + caption, caption, at.row, at.col, style, button};
        if (orderField)
            values << objId;
        if (!sys.Execute(sql, values))
            return fail(sys.LastErrorText());
        ++placed;
    }
    if (!tx.Commit())
        return fail(sys.LastErrorText());
    return placed;
}

}  // namespace dict
