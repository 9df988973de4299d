/*
 * Changes the cells of a layout and the values of its list row, with SQL that binds the values it
 * is given. Table and column names cannot be bound, so they enter the SQL only after matching a
 * fixed list. Placing a field and deleting rows take several statements and run in a transaction;
 * the other changes are one statement each. PlaceCellField does not look for covered cells itself:
 * a caller who cares has to ask OverlappingField first.
 */
#include "dictionary/LayoutEdit.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <optional>

namespace dict {
namespace {

// Compared in exact letter case. PlaceCellField relies on that when it tests for "OrderField" to
// add the OrderType column.
bool KnownFieldTable(const QString& table)
{
    return table == QLatin1String("DBTblField") || table == QLatin1String("OrderField");
}

bool KnownListTable(const QString& table)
{
    return table == QLatin1String("DBTblList") || table == QLatin1String("OrderList");
}

// A property stored as a code: `list` holds the choices as "#code;caption" entries, `captions`
// turns a stored code back into text.
struct Coded {
    const char* list;
    QHash<int, QString> captions;
};

// The keys are lower case, so callers must lower the property name before looking it up. The table
// is built at the first call and then shared.
const QHash<QString, Coded>& CodedProperties()
{
    static const QHash<QString, Coded> coded{
        {QStringLiteral("style"),
         {"|#0;文本型|#1;下拉框型|#2;日期型|#3;CheckBox型|#7;富文本|#8;备注说明行",
          {{0, QStringLiteral("文本型")}, {1, QStringLiteral("下拉框型")}, {2, QStringLiteral("日期型")},
           {7, QStringLiteral("富文本")}, {8, QStringLiteral("备注说明行")}}}},
        {QStringLiteral("hasbutton"),
         {"|#0;无按钮|#1;Button按钮|#2;UpDown按钮|",
          {{0, QStringLiteral("无按钮")}, {1, QStringLiteral("Button按钮")}, {2, QStringLiteral("UpDown按钮")}}}},
        {QStringLiteral("dataformat"),
         {"|#0;短整型2008-08-08|#1;长整型 2008-08-08 08:08:08|",
          {{0, QStringLiteral("短整型2008-08-08")}, {1, QStringLiteral("长整型 2008-08-08 08:08:08")}}}},
        {QStringLiteral("datatype"),
         {"|#0;普通文本型|#1;数字型|", {{0, QStringLiteral("普通文本型")}, {1, QStringLiteral("数字型")}}}},
    };
    return coded;
}

// The properties stored as the number their text begins with.
const QStringList& NumberProperties()
{
    // Spelled as in CellPropertyNames, because SetCellProperty looks the column up here in exact
    // letter case.
    static const QStringList names{QStringLiteral("RowCount"), QStringLiteral("ColCount"),
                                   QStringLiteral("IsMultiLine"), QStringLiteral("CmbStyle"),
                                   QStringLiteral("IsLocked"), QStringLiteral("NotNull")};
    return names;
}

// The property's column name as the table spells it, or empty.
QString PropertyColumn(const QString& name)
{
    // Returns the list's own spelling, not the caller's: "rowcount" gives "RowCount". This is the
    // text that may go into SQL.
    for (const QString& n : CellPropertyNames())
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return n;
    return {};
}

}  // namespace

qint64 PlaceCellField(db::Connection& sys, const QString& fieldTable, qint64 objId, int row, int col, qint64 oldId,
                      const clsCalcParm& candidate, bool remark)
{
    // Rows count from 1 and the first content column is 2, so smaller positions are refused before
    // anything is touched.
    if (!KnownFieldTable(fieldTable) || row < 1 || col < 2)
        return 0;
    db::Transaction tx(sys);
    if (!tx.IsActive())
        return 0;
    // A remark takes the place over, removing whatever stands there. This must come before the
    // look for `oldId` below: if that cell stood here it is gone now, and a new row has to be
    // inserted instead of updated.
    if (remark
        && !sys.Execute(QStringLiteral("DELETE FROM %1 WHERE Row = ? AND Col = ? AND ObjID = ?").arg(fieldTable),
                        {row, col, objId}))
        return 0;
    // A remark at row 3, column 4 gets the code "rem_ark34". The prefix is what FindDuplicateCells
    // skips, so remarks do not count as repeated fields.
    const QString code = remark ? QStringLiteral("rem_ark%1%2").arg(row).arg(col) : candidate.Code;
    const QString title = candidate.Name;
    const QString field = QStringLiteral("@") + candidate.Name;
    qint64 id = 0;
    if (oldId > 0) {
        const QVariant n = sys.Scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ID = ?").arg(fieldTable), {oldId});
        // COUNT gives a row even when nothing matches, so an invalid value means the query failed,
        // not that the cell is missing.
        if (!n.isValid())
            return 0;
        if (n.toLongLong() > 0)
            id = oldId;
    }
    const bool order = fieldTable == QLatin1String("OrderField");
    // An existing cell is moved here and renamed. Its RowCount and ColCount stay as they were,
    // while a new cell starts with a span of 1 by 1.
    if (id > 0) {
        QString sql = QStringLiteral("UPDATE %1 SET ObjID = ?, GridType = ?, Row = ?, Col = ?, Title = ?, Field = ?, "
                                     "Code = ?%2%3 WHERE ID = ?")
                          .arg(fieldTable, order ? QStringLiteral(", OrderType = ?") : QString(),
                               remark ? QStringLiteral(", Style = 8") : QString());
        QVariantList params{objId, objId, row, col, title, field, code};
        // The optional OrderType placeholder stands between Code and the WHERE id, so its value
        // must be appended before the id.
        if (order)
            params << objId;
        params << id;
        if (!sys.Execute(sql, params))
            return 0;
    } else {
        const std::optional<int> next = GetNewID(sys, fieldTable, QStringLiteral("ID"));
        if (!next || *next <= 0)
            return 0;
        id = *next;
        // The extra columns and their values are inserted in the same order, OrderType before
        // Style. Style 8 is written as a literal and needs no parameter.
        QString sql = QStringLiteral("INSERT INTO %1 (ID, ObjID, GridType, Row, Col, RowCount, ColCount, Title, Field, Code%2%3) "
                                     "VALUES (?, ?, ?, ?, ?, 1, 1, ?, ?, ?%4%5)")
                          .arg(fieldTable, order ? QStringLiteral(", OrderType") : QString(),
                               remark ? QStringLiteral(", Style") : QString(), order ? QStringLiteral(", ?") : QString(),
                               remark ? QStringLiteral(", 8") : QString());
        QVariantList params{id, objId, objId, row, col, title, field, code};
        if (order)
            params << objId;
        if (!sys.Execute(sql, params))
            return 0;
    }
    // The id is handed out only after the commit; 0 stands for every failure.
    return tx.Commit() ? id : 0;
}

std::optional<LayoutField> OverlappingField(db::Connection& sys, const QString& fieldTable, qint64 objId, qint64 exceptId,
                                            int row, int col, int rowCount, int colCount, bool* failed)
{
    // No result can mean a free place or an unreadable table; only this flag tells them apart.
    if (failed)
        *failed = false;
    auto rs = KnownFieldTable(fieldTable)
        ? sys.OpenRecordset(QStringLiteral("SELECT ID, Row, Col, RowCount, ColCount, Title FROM %1 WHERE ObjID = ? "
                                           "ORDER BY Row, Col").arg(fieldTable),
                            {objId})
        : nullptr;
    if (!rs) {
        if (failed)
            *failed = true;
        return std::nullopt;
    }
    // Positions count from 0: content column 2 is position 0.
    const int top = row, bottom = row + std::max(rowCount, 1) - 1;
    // A cell at column 4 with a ColCount of 2 covers positions 1 to 2, that is content columns 4
    // and 6. Spans below 1 count as 1.
    const int left = col / 2 - 1, right = left + std::max(colCount, 1) - 1;
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint64 id = rs->Value(QStringLiteral("ID")).toLongLong();
        // Leaves out the cell being moved or resized, which would otherwise collide with itself.
        if (id == exceptId)
            continue;
        const int r = rs->Int(QStringLiteral("Row"));
        const int c = rs->Int(QStringLiteral("Col"));
        const int r2 = r + std::max(rs->Int(QStringLiteral("RowCount")), 1) - 1;
        const int p = c / 2 - 1;
        const int p2 = p + std::max(rs->Int(QStringLiteral("ColCount")), 1) - 1;
        // Two blocks overlap only when both their row ranges and their position ranges meet, ends
        // included. Positions 1 to 2 and a cell at column 6 (position 2) meet if they share a row.
        // The first hit by row, then column, is returned.
        if (r <= bottom && top <= r2 && p <= right && left <= p2)
            return LayoutField{id, r, c, rs->Text(QStringLiteral("Title"))};
    }
    return std::nullopt;
}

QString CoveredCellMessage(int row, int col, const LayoutField& field)
{
    // The title is filled in last, so a percent sign in it is not replaced by a later arg.
    return QStringLiteral("第[%1行，第%2列]已被第[%3行，第%4列]的字段[%5]占用，请选择其他位置！")
        .arg(row)
        .arg(col)
        .arg(field.row)
        .arg(field.col)
        .arg(field.title);
}

bool SetCellTitle(db::Connection& sys, const QString& fieldTable, qint64 id, const QString& title)
{
    // Only the title changes; Code and Field keep what PlaceCellField wrote.
    return KnownFieldTable(fieldTable) && id > 0
        && sys.Execute(QStringLiteral("UPDATE %1 SET Title = ? WHERE ID = ?").arg(fieldTable), {title, id});
}

bool DeleteCell(db::Connection& sys, const QString& fieldTable, qint64 id)
{
    // The row id alone picks the cell, whichever layout it belongs to.
    return KnownFieldTable(fieldTable) && sys.Execute(QStringLiteral("DELETE FROM %1 WHERE ID = ?").arg(fieldTable), {id});
}

bool DeleteCellAt(db::Connection& sys, const QString& fieldTable, qint64 objId, int row, int col)
{
    // Removes every cell that starts at this position. A cell that merely spans over it stays.
    return KnownFieldTable(fieldTable)
        && sys.Execute(QStringLiteral("DELETE FROM %1 WHERE Row = ? AND Col = ? AND ObjID = ?").arg(fieldTable),
                       {row, col, objId});
}

bool InsertLayoutRow(db::Connection& sys, const QString& fieldTable, qint64 objId, int row)
{
    // Opens an empty row by moving the given row and all below it down; no cell is added. With
    // cells in rows 1, 2 and 3, inserting at 2 leaves them in 1, 3 and 4.
    return KnownFieldTable(fieldTable)
        && sys.Execute(QStringLiteral("UPDATE %1 SET Row = Row + 1 WHERE Row >= ? AND ObjID = ?").arg(fieldTable),
                       {row, objId});
}

bool DeleteLayoutRows(db::Connection& sys, const QString& fieldTable, qint64 objId, std::vector<int> rows)
{
    if (!KnownFieldTable(fieldTable))
        return false;
    // Rows go from the bottom up, because each deletion renumbers the rows below it. For 2 and 5,
    // deleting 2 first would turn the old row 5 into row 4, and the wrong row would go next.
    std::sort(rows.begin(), rows.end(), std::greater<>());
    // A number given twice would delete a second row, the one that has just moved up into its
    // place.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    db::Transaction tx(sys);
    if (!tx.IsActive())
        return false;
    for (int r : rows) {
        // After the delete no cell of the layout starts in row r, so the >= moves up only the rows
        // below.
        if (!sys.Execute(QStringLiteral("DELETE FROM %1 WHERE Row = ? AND ObjID = ?").arg(fieldTable), {r, objId})
            || !sys.Execute(QStringLiteral("UPDATE %1 SET Row = Row - 1 WHERE Row >= ? AND ObjID = ?").arg(fieldTable),
                            {r, objId}))
            return false;
    }
    return tx.Commit();
}

const QStringList& CellPropertyNames()
{
    // Not every name can be changed: SetCellProperty refuses ID, Code, Row and Col, which are in
    // neither its coded nor its number properties.
    static const QStringList names{
        QStringLiteral("ID"),         QStringLiteral("Title"),    QStringLiteral("Code"),
        QStringLiteral("Row"),        QStringLiteral("Col"),      QStringLiteral("RowCount"),
        QStringLiteral("ColCount"),   QStringLiteral("Style"),    QStringLiteral("HasButton"),
        QStringLiteral("IsMultiLine"), QStringLiteral("CmbStyle"), QStringLiteral("IsLocked"),
        QStringLiteral("NotNull"),    QStringLiteral("DataFormat"), QStringLiteral("DataType")};
    return names;
}

QString CellPropertyList(const QString& name)
{
    // A property without fixed choices gives an empty text.
    const auto it = CodedProperties().constFind(name.toLower());
    return it == CodedProperties().constEnd() ? QString() : QString::fromUtf8(it->list);
}

QString CellPropertyText(const QString& name, const QVariant& value)
{
    // Null shows as empty. For HasButton, 1 shows as "Button按钮"; a code without a caption, or text
    // that is no number, is shown as it is.
    const QString text = value.isNull() ? QString() : value.toString();
    const auto it = CodedProperties().constFind(name.toLower());
    if (it == CodedProperties().constEnd() || text.isEmpty())
        return text;
    bool ok = false;
    const int code = text.toInt(&ok);
    return ok && it->captions.contains(code) ? it->captions.value(code) : text;
}

bool SetCellProperty(db::Connection& sys, const QString& fieldTable, qint64 id, const QString& name,
                     const QString& text, const QString& chosenCode)
{
    // The property's kind decides where the value comes from: Title takes the text unchanged,
    // coded properties take `chosenCode`, and number properties take the number the text begins
    // with.
    const QString column = PropertyColumn(name);
    if (!KnownFieldTable(fieldTable) || id <= 0 || column.isEmpty())
        return false;
    // NotNull is a keyword; the table names it in quotes.
    const QString target = column == QLatin1String("NotNull") ? QStringLiteral("\"notnull\"") : column;
    const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(fieldTable, target);
    if (column == QLatin1String("Title"))
        return sys.Execute(sql, {text, id});
    // The displayed text is ignored here. An empty or non-numeric `chosenCode` is refused without
    // a write.
    if (CodedProperties().contains(column.toLower())) {
        bool ok = false;
        const int code = chosenCode.toInt(&ok);
        return ok && sys.Execute(sql, {code, id});
    }
    // The cast drops any fraction, so 2.7 is stored as 2.
    if (NumberProperties().contains(column))
        return sys.Execute(sql, {static_cast<qint64>(LeadingNumber(text)), id});
    return false;
}

bool IsLayoutColumnEditable(const QString& key)
{
    static const QStringList editable{
        QStringLiteral("tblName"),   QStringLiteral("Caption"),   QStringLiteral("PreCode"),
        QStringLiteral("DateField"), QStringLiteral("Format"),    QStringLiteral("RptFileName"),
        QStringLiteral("AutoCode"),  QStringLiteral("Rows"),      QStringLiteral("Cols"),
        QStringLiteral("RowHeight"), QStringLiteral("ColWidth"),  QStringLiteral("lblWidth"),
        QStringLiteral("SpaceColWidth"), QStringLiteral("SpaceRowHeight")};
    // Exact letter case is needed, since SetLayoutValue puts the key into its SQL as given.
    return editable.contains(key);
}

bool SetLayoutValue(db::Connection& sys, const QString& listTable, qint64 id, const QString& key, const QString& text,
                    QString* error)
{
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // Both names go into the SQL text below, so this check has to stay ahead of the write.
    if (!KnownListTable(listTable) || !IsLayoutColumnEditable(key))
        return fail(QStringLiteral("该列不能修改！"));
    QVariant value;
    static const QStringList texts{QStringLiteral("tblName"), QStringLiteral("Caption"), QStringLiteral("PreCode"),
                                   QStringLiteral("DateField"), QStringLiteral("Format"), QStringLiteral("RptFileName")};
    // Text columns take the entry unchanged, an empty one included.
    if (texts.contains(key)) {
        value = text;
    } else if (key == QLatin1String("AutoCode")) {
        // The check box gives True or False; a typed entry must be a number, 1 for on.
        const QString entry = text.trimmed();
        bool ok = false;
        // Parsed ahead of the word tests, but used only when neither word matches: "1.0" is stored
        // as 1, "2" as 0, and "abc" is refused.
        const double n = entry.toDouble(&ok);
        if (entry.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            value = 1;
        else if (entry.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            value = 0;
        else if (ok)
            value = n == 1 ? 1 : 0;
        else
            return fail(QStringLiteral("请输入数字！"));
    } else {
        // The remaining columns take whole numbers only: " 12 " is stored as 12, while "12.5" and
        // an empty entry are refused.
        bool ok = false;
        const qint64 n = text.trimmed().toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("请输入数字！"));
        value = n;
    }
    if (!sys.Execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE ID = ?").arg(listTable, key), {value, id})) {
        // The database's own error text goes to the log; the caller gets the connection's message
        // for the user.
        WriteErrLog(QStringLiteral("dlgDBStyle"), QStringLiteral("SetLayoutValue"), key, sys.LastErrorText());
        return fail(sys.FailureMessageWithReason({}));
    }
    // The statement can succeed without matching a row; that is reported as a layout that no
    // longer exists, not as a saved change.
    if (sys.RowsAffected() == 0)
        return fail(QStringLiteral("该录入界面格式已不存在！"));
    return true;
}

}  // namespace dict
