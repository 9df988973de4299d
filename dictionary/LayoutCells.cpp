/*
 * Finds fields that stand in a layout more than once and deletes their later cells. The two steps
 * are separate, so the caller can show each message before passing the list on to
 * RemoveDuplicateCells.
 */
#include "dictionary/LayoutCells.h"

#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QPair>
#include <QVariant>

#include <memory>

namespace dict {

QString DuplicateCell::Message() const
{
    // The field text is joined on, not passed through arg, so a "%1" in a caption is not taken for
    // a place marker.
    return field + QStringLiteral(" 在第[%1行，第%2列]和第[%3行，第%4列]已经有该字段 重复选择使用了！")
                       .arg(firstRow)
                       .arg(firstCol)
                       .arg(row)
                       .arg(col);
}

std::vector<DuplicateCell> FindDuplicateCells(db::Connection& sys, const QString& fieldTable, qint64 objId, bool* ok)
{
    std::vector<DuplicateCell> found;
    std::unique_ptr<db::Recordset> rs;
    if (db::sql::IsIdentifier(fieldTable))
        rs = sys.OpenRecordset(
            QStringLiteral("SELECT ID, Row, Col, Code, Field, Style FROM %1 WHERE ObjID = ? ORDER BY Row, Col, ID").arg(fieldTable),
            {objId});
    // Tells an unreadable table from a layout without duplicates, as both return an empty list.
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return found;
    // Holds just the first place of each code. A code at (1,2), (2,2) and (3,4) gives two entries,
    // both naming (1,2) as the first.
    QHash<QString, QPair<int, int>> seen;
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString code = rs->Text(QStringLiteral("Code")).trimmed().toLower();
        // Remark lines are text, not fields: any number may stand.
        if (code.isEmpty() || rs->Int(QStringLiteral("Style")) == 8 || code.startsWith(QLatin1String("rem_ark")))
            continue;
        const int row = rs->Int(QStringLiteral("Row"));
        const int col = rs->Int(QStringLiteral("Col"));
        const auto first = seen.constFind(code);
        if (first == seen.constEnd()) {
            seen.insert(code, {row, col});
            continue;
        }
        found.push_back({static_cast<qint64>(rs->Number(QStringLiteral("ID"))), rs->Text(QStringLiteral("Field")),
                         first->first, first->second, row, col});
    }
    return found;
}

bool RemoveDuplicateCells(db::Connection& sys, const QString& fieldTable, qint64 objId,
                          const std::vector<DuplicateCell>& duplicates)
{
    if (!db::sql::IsIdentifier(fieldTable))
        return false;
    db::Transaction tx(sys);
    if (!tx.IsActive())
        return false;
    // The ObjID test keeps an id of another layout from being deleted.
    for (const DuplicateCell& d : duplicates)
        if (!sys.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ? AND ObjID = ?").arg(fieldTable), {d.id, objId}))
            return false;
    return tx.Commit();
}

}  // namespace dict
