/*
 * Builds the row queries of a record's property tabs and carries out their writes: copied rows,
 * goods lines and the remark. Table names cannot be bound as parameters, so they must pass
 * IsIdentifier before they are joined into a statement, while texts travel as bound values. The
 * functions share no state beyond the connection they are given. Copying rows and storing a goods
 * line run in a transaction, where a return before Commit leaves nothing written.
 */
#include "records/window/PropRows.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "grids/GoodsItem.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "records/window/clsProp.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <utility>

namespace records {

// Chooses the condition by the tab's bill type. The values in each SqlCond stand in the order of
// the question marks in its text, so a changed condition needs its list changed with it.
std::optional<SqlCond> PropRowsSql(const clsProp& tab, qint64 id, const QString& code, const QString& name)
{
    const QString table = tab.TableName;
    if (!db::sql::IsIdentifier(table))
        return std::nullopt;
    const int type = tab.OrderType;
    const QString head = QStringLiteral("Select * From ") + table + QStringLiteral(" Where ");
    // With a bill type set, this table is searched by customer code alone and the record id plays
    // no part. With type 0 it falls through to the child-row case below.
    if (type != 0 && table == QStringLiteral("Hotel_SFB"))
        return SqlCond{head + QStringLiteral("CustomerCode = ?"), {code}};
    switch (type) {
    case 0: {
        // The view only replaces the table as the source of the rows. It needs its own identifier
        // check because the one above covered the table name alone.
        const QString source = tab.ViewName.isEmpty() ? table : tab.ViewName;
        if (!db::sql::IsIdentifier(source))
            return std::nullopt;
        return SqlCond{QStringLiteral("Select * From ") + source + QStringLiteral(" Where ObjID = ? Order By ID"), {id}};
    }
    case 3:
    case 48: {
        QString types = QStringLiteral("OrderType = ?");
        QVariantList params{id, code, name, type};
        // The two extra types are written into the text, so the list keeps its four values. Type
        // 48 yields "OrderType = ? Or OrderType = 41 Or OrderType = 44"; the brackets added around
        // it below are needed because And binds tighter than Or.
        if (type == 48) {
            types += QStringLiteral(" Or OrderType = 41 Or OrderType = 44");
        }
        return SqlCond{head + QStringLiteral("(ObjID = ? Or (CustomerCode = ? And Customer = ?)) And (") + types
                           + QStringLiteral(") Order By ID"),
                       params};
    }
    case 5:
    case 31:
        return SqlCond{head + QStringLiteral("(ObjID = ? Or (CustomerCode = ? And Vender = ?)) And OrderType = ? Order By ID"),
                       {id, code, name, type}};
    case 51:
    case 3651:
        // Both tab types read bills of type 51, which is why the tab's own type is not bound here.
        return SqlCond{head + QStringLiteral("(ObjID = ? Or OldCode = ?) And OrderType = 51 Order By ID"), {id, code}};
    default:
        return SqlCond{head + QStringLiteral("ObjID = ? And OrderType = ? Order By ID"), {id, type}};
    }
}

// Reads the source rows once and walks them again for each target. With two source rows, targets
// 7, 8 and 9, current record 8 and a first new id of 100, it writes ids 100 to 103 and returns 4.
// A target listed twice gets the rows twice.
std::optional<int> CopyPropRows(db::Connection& conn, const QString& table, const QList<qint64>& sourceIds,
                                const QList<qint64>& targetIds, qint64 currentId)
{
    if (!db::sql::IsIdentifier(table))
        return std::nullopt;
    QStringList ids;
    for (qint64 id : sourceIds)
        ids << QString::number(id);
    if (ids.isEmpty())
        return 0;
    auto source = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID In (")
                                     + ids.join(QLatin1Char(',')) + QStringLiteral(") Order By ID"));
    if (!source)
        return std::nullopt;
    db::Transaction tx(conn);
    // Asked for once, inside the transaction; the following ids are counted up locally in `next`.
    const auto first = GetNewID(conn, table, QStringLiteral("ID"));
    if (!first)
        return std::nullopt;
    int next = *first;
    int written = 0;
    // The condition is never true, so this opens the table's columns without rows, ready for
    // AddNew.
    auto target = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!target)
        return std::nullopt;
    target->SetUpdateTable(table);
    for (qint64 objId : targetIds) {
        if (objId == currentId)
            continue;
        for (source->MoveFirst(); !source->Eof(); source->MoveNext()) {
            target->AddNew();
            for (int f = 0; f < source->FieldCount(); ++f)
                target->SetValue(source->FieldName(f), source->Value(f));
            // These two must follow the field loop, which has just copied the source row's own
            // ObjID and ID.
            target->SetValue(QStringLiteral("ObjID"), objId);
            target->SetValue(QStringLiteral("ID"), next);
            if (!target->Update()) {
                WriteErrLog(QStringLiteral("dlgCustomer"), QStringLiteral("ProcProp"), table, conn.LastErrorText());
                return std::nullopt;
            }
            ++next;
            ++written;
        }
    }
    if (!tx.Commit())
        return std::nullopt;
    return written;
}

// Looks the goods up under the record, then updates the row found or inserts a new one, using the
// same field and value lists for both statements.
std::optional<qint64> StoreGoodsLine(db::Connection& conn, const QString& table, qint64 recordId,
                                     const grids::GoodsItem& item)
{
    const auto failed = [&](const QString& why) {
        WriteErrLog(QStringLiteral("dlgCustomer"), QStringLiteral("InsertMtl"), table + QLatin1Char(' ') + item.Code, why);
        return std::nullopt;
    };
    // Column names are compared in lower case, so their spelling in the database does not matter.
    QStringList columns;
    for (const QString& c : conn.TableColumns(table))
        columns << c.toLower();
    if (!db::sql::IsIdentifier(table) || !columns.contains(QStringLiteral("objid")))
        return failed(QStringLiteral("no rows table of records"));
    // The presence of CLCode decides both the code and the name column, and the lookup below uses
    // the same code column.
    const bool lineKeys = columns.contains(QStringLiteral("clcode"));
    const QString codeField = lineKeys ? QStringLiteral("CLCode") : QStringLiteral("Code");
    const QList<std::pair<QString, QVariant>> values{
        {QStringLiteral("ObjID"), recordId},
        {QStringLiteral("CustomerID"), recordId},
        {codeField, item.Code},
        {lineKeys ? QStringLiteral("CLName") : QStringLiteral("Name"), item.Name},
        {QStringLiteral("Unit"), item.Unit},
        {QStringLiteral("XHType"), item.XHType},
        {QStringLiteral("ProductArea"), item.ProductArea},
        {QStringLiteral("BarCode"), item.BarCode},
        {QStringLiteral("CostPrice"), item.CostPrice},
        {QStringLiteral("SalePrice"), item.SalePrice},
        {QStringLiteral("OriginPrice"), item.OriginPrice},
    };
    QStringList fields;
    QVariantList params;
    // A field and its value are appended together, so both lists keep the same order and length;
    // columns the table lacks drop out of both.
    for (const auto& [field, value] : values)
        if (columns.contains(field.toLower())) {
            fields << field;
            params << value;
        }
    db::Transaction tx(conn);
    const QVariant existing = conn.Scalar(QStringLiteral("Select ID From ") + table + QStringLiteral(" Where ObjID = ? And ")
                                              + codeField + QStringLiteral(" = ?"),
                                          {recordId, item.Code});
    qint64 id = existing.toLongLong();
    bool ok = false;
    if (!existing.isNull()) {
        // The id goes last, for the question mark in the Where part. Joining ObjID and Unit gives
        // "ObjID = ?, Unit = ?", the final mark coming from the text after the join.
        params << id;
        ok = conn.Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + fields.join(QStringLiteral(" = ?, "))
                              + QStringLiteral(" = ? Where ID = ?"),
                          params);
    } else if (const std::optional<int> newId = GetNewID(conn, table, QStringLiteral("ID"))) {
        // The new id is put at the front of both lists, which keeps names and values paired.
        id = *newId;
        params.prepend(id);
        fields.prepend(QStringLiteral("ID"));
        const QStringList marks(fields.size(), QStringLiteral("?"));
        ok = conn.Execute(QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + fields.join(QStringLiteral(", "))
                              + QStringLiteral(") Values (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                          params);
    }
    // `ok` is also still false when no new id could be had, so that case ends here too.
    if (!ok || !tx.Commit())
        return failed(conn.LastErrorText());
    return id;
}

// True means the statement ran; an id that matches no row is not reported.
bool SaveRemark(db::Connection& conn, const QString& table, qint64 recordId, const QString& text)
{
    if (!db::sql::IsIdentifier(table))
        return false;
    return conn.Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set Remark = ? Where ID = ?"), {text, recordId});
}

}  // namespace records
