/*
 * Reads and writes how a bill kind is laid out: a grid of title and field cells, kept in
 * OrderStyle as one row per cell. LoadBillStyle turns each FieldNo back into a grid place;
 * SaveBillStyle replaces the whole grid in one transaction and asks StyleFieldCode for each
 * field's code. SetBillKindText changes one text of the kind in OrderList.
 */
#include "dictionary/BillStyle.h"

#include "platform/db/Recordset.h"

#include <QStringList>

namespace dict {

bool LoadBillStyle(db::Connection& sys, int orderType, BillStyle& style)
{
    auto head = sys.OpenRecordset(QStringLiteral("SELECT Caption FROM OrderList WHERE OrderType = ? ORDER BY ID"), {orderType});
    if (!head || head->Eof())
        return false;
    auto rs = sys.OpenRecordset(
        QStringLiteral("SELECT FieldNo, Title, Field FROM OrderStyle WHERE OrderType = ? ORDER BY FieldNo"), {orderType});
    if (!rs)
        return false;
    // Reset only after both queries have succeeded, so a false return leaves the caller's style as
    // it was. Cells without a row stay at their defaults.
    style = BillStyle{};
    style.caption = head->Text(QStringLiteral("Caption"));
    for (; !rs->Eof(); rs->MoveNext()) {
        const int no = rs->Int(QStringLiteral("FieldNo"));
        if (no < 0 || no >= kStyleRows * kStylePairs)
            continue;
        // FieldNo counts from 0 along the rows: with four pairs to a row, 6 would be cells[1][2].
        StyleCell& cell = style.cells[no / kStylePairs][no % kStylePairs];
        cell.title = rs->Text(QStringLiteral("Title"));
        cell.field = rs->Text(QStringLiteral("Field"));
    }
    return true;
}

// One leading "@" is not part of the name looked up: "@Qty" is searched as "Qty". An unknown name
// and a failed query both give an empty code.
QString StyleFieldCode(db::Connection& sys, QString text)
{
    if (text.startsWith(QLatin1Char('@')))
        text.remove(0, 1);
    auto rs = sys.OpenRecordset(QStringLiteral("SELECT Code FROM OrderField WHERE Name = ?"), {text});
    return rs && !rs->Eof() ? rs->Text(QStringLiteral("Code")) : QString();
}

bool SaveBillStyle(db::Connection& sys, int orderType, const BillStyle& style, QString* error)
{
    // For failures after BeginTrans has succeeded. The error text is taken before the rollback,
    // which could replace it.
    auto fail = [&] {
        if (error)
            *error = sys.LastErrorText();
        sys.RollbackTrans();
        return false;
    };
    if (!sys.BeginTrans()) {
        if (error)
            *error = sys.LastErrorText();
        return false;
    }
    if (!sys.Execute(QStringLiteral("UPDATE OrderList SET OrderCaption = ? WHERE OrderType = ?"), {style.caption, orderType})
        || !sys.Execute(QStringLiteral("DELETE FROM OrderStyle WHERE OrderType = ?"), {orderType}))
        return fail();
    // Blank cells are written too. StyleFieldNo is given row and pair counted from 1, while the
    // array counts from 0.
    for (int r = 1; r <= kStyleRows; ++r) {
        for (int p = 1; p <= kStylePairs; ++p) {
            const StyleCell& cell = style.cells[r - 1][p - 1];
            if (!sys.Execute(QStringLiteral("INSERT INTO OrderStyle (OrderType, FieldNo, Title, Field, Code) VALUES (?, ?, ?, ?, ?)"),
                             {orderType, StyleFieldNo(r, p), cell.title, cell.field, StyleFieldCode(sys, cell.field)}))
                return fail();
        }
    }
    if (!sys.CommitTrans())
        return fail();
    return true;
}

bool SetBillKindText(db::Connection& sys, int orderType, const QString& key, const QString& text, QString* error)
{
    // The key becomes a column name in the UPDATE, which cannot be bound as a parameter, so only
    // these exact spellings are let through; "caption" is refused.
    static const QStringList keys{QStringLiteral("PreCode"), QStringLiteral("Caption"), QStringLiteral("RptFileName")};
    if (!keys.contains(key)) {
        if (error)
            *error = QStringLiteral("该列不能修改！");
        return false;
    }
    if (!sys.Execute(QStringLiteral("UPDATE OrderList SET %1 = ? WHERE OrderType = ?").arg(key), {text, orderType})) {
        if (error)
            *error = sys.LastErrorText();
        return false;
    }
    return true;
}

}  // namespace dict
