/*
 * Builds the SQL behind the goods grid and its stock list, edits goods, prices and stock limits,
 * and moves the goods library between the database and a standalone file. The statement builders
 * only return text and parameters, while the editing functions run against the connection they are
 * given. Group and warehouse data rights are added to what is listed, and group rights also limit
 * what is exported. Failures go through setError, which logs them and fills the caller's text.
 * Export and import share copyRows, which lists refused rows instead of stopping at them; costs
 * blank in an imported file are filled in afterwards.
 */
#include "goods/GoodsCatalogue.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "foundation/StockLimits.h"
#include "foundation/StringUtil.h"
#include "goods/MtlPriceFile.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "security/CostRight.h"
#include "security/DataPermission.h"

#include <QHash>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QVariant>

namespace goods {

namespace {

const QString kCatalogueSource = QStringLiteral("frmGoods.");

// The group data rights on `field`, parenthesised; "" for every group.
QString groupRight(const QString& field)
{
    // Callers join this with And, so the parentheses keep an Or inside the filter from widening
    // the whole condition.
    const QString f = GetDataPermFilter(QStringLiteral("Pub_CJGroup"), field);
    return f.isEmpty() ? QString() : QLatin1Char('(') + f + QLatin1Char(')');
}

// The ids are integers, so they can stand in the SQL without placeholders: 3 and 7 give "3,7". An
// empty list gives "", which does not fit inside In (), so callers test for that first.
QString idList(const QList<int>& ids)
{
    QStringList parts;
    for (int id : ids)
        parts << QString::number(id);
    return parts.join(QLatin1Char(','));
}

// Returns false in both overloads, so a failing function can report and leave in one statement.
// The log entry is written even when the caller passes no error string.
bool setError(QString* error, const QString& text, const QString& proc)
{
    if (error)
        *error = text;
    WriteErrLog(kCatalogueSource, proc, {}, text);
    return false;
}

// A statement that failed: `error` tells it in a person's words after
// `step`; the error log keeps the database's own text.
bool setError(QString* error, const db::Connection& conn, const QString& step, const QString& proc)
{
    if (error)
        *error = conn.FailureMessageWithReason(step);
    WriteErrLog(kCatalogueSource, proc, step, conn.LastErrorText());
    return false;
}

// Appends every row of the source statement to the target table, field by
// field by name; `hidden` lists fields written empty (Null) instead. A row
// the target refuses alone is logged and passed over, its code (or id) added
// to `skipped`; a failure beyond the row ends the copy.
bool copyRows(db::Connection& source, const Statement& from, db::Connection& target, const QString& table,
              const QStringList& hidden, QString* error, const QString& step, QStringList& skipped)
{
    auto src = source.OpenRecordset(from.sql, from.params);
    if (!src)
        return setError(error, source, step, QStringLiteral("CopyTable"));
    // The condition 1=0 matches no row: the recordset is opened for its column names and for
    // adding rows, not for reading what the table already holds.
    auto dst = target.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!dst)
        return setError(error, target, step, QStringLiteral("CopyTable"));
    dst->IsolateAdds();
    // Holds the source index of each field, or -1 where the target has no field of that name.
    // Files and databases with differing columns can thus still be copied, with the unmatched
    // source fields left out.
    QList<int> fields;
    for (int i = 0; i < src->FieldCount(); ++i)
        fields << (dst->HasField(src->FieldName(i)) ? i : -1);
    const int codeAt = src->FieldIndex(QStringLiteral("Code"));
    for (src->MoveFirst(); !src->Eof(); src->MoveNext()) {
        dst->AddNew();
        for (int i : fields) {
            if (i < 0)
                continue;
            const QString name = src->FieldName(i);
            const bool hide = hidden.contains(name, Qt::CaseInsensitive);
            dst->SetValue(name, hide ? QVariant() : src->Value(i));
        }
        if (dst->Update())
            continue;
        // A row is named by its code, or as "ID=7" when the table has no Code field or the code is
        // empty.
        const QString row = codeAt >= 0 && !src->Text(codeAt).isEmpty()
                                ? src->Text(codeAt)
                                : QStringLiteral("ID=") + src->Text(QStringLiteral("ID"));
        // The refused row is dropped before the next AddNew. If the failure reached beyond this
        // row, carrying on would be pointless and the copy fails; otherwise the row is only noted,
        // and the function still returns true at the end.
        dst->CancelUpdate();
        if (target.LastFailureEndedMore())
            return setError(error, target, step, QStringLiteral("CopyTable"));
        WriteErrLog(kCatalogueSource, QStringLiteral("CopyTable"), table + QLatin1Char(' ') + row, target.LastErrorText());
        skipped << row;
    }
    return true;
}

// A bill-of-materials row's key: parent and component code.
QString bomKeySql(const QString& pattern)
{
    // COALESCE matters because joining text with Null gives Null: parent "A100" with no component
    // code still yields the key "A100|". Reading and restoring costs must both use this
    // expression, or the keys would not match.
    return pattern.arg(QStringLiteral("COALESCE(ParentCode,'') || '|' || COALESCE(Code,'')"));
}

// Maps each key K to its CostPrice, with Null costs stored as they are. When a key occurs more
// than once, the row read last wins.
bool readCosts(db::Connection& conn, const QString& sql, QHash<QString, QVariant>& costs)
{
    const auto rs = conn.OpenRecordset(sql);
    if (!rs)
        return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        costs.insert(rs->Text(QStringLiteral("K")), rs->Value(QStringLiteral("CostPrice")));
    return true;
}

// Rows imported with an empty cost take the cost read before, or 0.
bool restoreCosts(db::Connection& conn, const QString& table, const QString& key, const QHash<QString, QVariant>& costs,
                  QString* error)
{
    const auto rs = conn.OpenRecordset(QStringLiteral("Select ID, ") + key + QStringLiteral(" As K From ") + table
                                       + QStringLiteral(" Where CostPrice Is Null"));
    if (!rs)
        return setError(error, conn, {}, QStringLiteral("ProcImpMtlFile"));
    // A key unknown to the map gives a null QVariant, the same as a cost that was Null before, and
    // both become 0. If "A1" cost 12.5 before the import it gets 12.5 again, while a new "B2" gets
    // 0. Rows whose file did carry a cost are not selected here.
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QVariant cost = costs.value(rs->Text(QStringLiteral("K")));
        if (!conn.Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set CostPrice=? Where ID=?"),
                          {cost.isNull() ? QVariant(0.0) : cost, rs->Value(QStringLiteral("ID"))}))
            return setError(error, conn, {}, QStringLiteral("ProcImpMtlFile"));
    }
    return true;
}

}  // namespace

std::optional<Statement> CatalogueStatement(const CatalogueFilter& f)
{
    // View and field names are spliced into the SQL, where placeholders cannot stand for names, so
    // anything but an identifier is refused. An empty field is allowed and means that no field
    // search is made.
    if (!db::sql::IsIdentifier(f.view) || (!f.field.isEmpty() && !db::sql::IsIdentifier(f.field)))
        return std::nullopt;
    Statement s;
    // Starts with the bare column name so that the stock branch can put "C." in front of it,
    // giving for example "C.GroupID In (3,7)".
    const QString groups = f.groupIds.isEmpty() ? QString()
                                                : QStringLiteral("GroupID In (") + idList(f.groupIds) + QLatin1Char(')');
    if (f.showCK) {
        // Goods with a limit in a permitted warehouse, under the current group.
        QString stock = QStringLiteral("(DownAmount<>0 Or UpAmount<>0)");
        const QString ck = WarehouseNameCondition(QStringLiteral("CKName"), PermittedWarehouseIds());
        if (!ck.isEmpty())
            stock += QStringLiteral(" And ") + ck;
        // Grouping by CLCode leaves one row per goods code, so goods with limits in three
        // warehouses still appear once in the join. This branch ignores the field search and the
        // advanced condition, and it leaves table, where and orderBy of the statement unset.
        s.sql = QStringLiteral("Select C.* From v_PubCJB C Inner Join (Select CLCode From JXC_CKCJB Where ") + stock
              + QStringLiteral(" Group By CLCode) J On C.Code = J.CLCode Where ")
              + (groups.isEmpty() ? QStringLiteral("1=1") : QStringLiteral("C.") + groups);
        const QString right = groupRight(QStringLiteral("C.GroupID"));
        if (!right.isEmpty())
            s.sql += QStringLiteral(" And ") + right;
        // orderBy is appended as it stands, here and below, so it must bring its own leading space
        // and the words "Order By".
        s.sql += f.orderBy;
        return s;
    }
    QString where = QStringLiteral("1=1");
    QString query;
    if (!f.field.isEmpty() && f.dateRange) {
        // The first usable kind of search wins: date range, then exact value, then contained text.
        // Each adds its parameters in the order of its placeholders. The end day gets 23:59:59 so
        // that a text such as "2024-03-05 14:00:00" still falls within a range ending on
        // 2024-03-05.
        query = QLatin1Char('(') + f.field + QStringLiteral(" >= ? And ") + f.field + QStringLiteral(" <= ?)");
        // Dates are text: the bare start day sorts before that day with or without a time.
        s.params << f.from.toString(QStringLiteral("yyyy-MM-dd"))
                 << f.to.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    } else if (!f.field.isEmpty() && f.value.isValid()) {
        query = QLatin1Char('(') + f.field + QStringLiteral(" = ?)");
        s.params << f.value;
    } else if (!f.field.isEmpty() && !f.text.isEmpty()) {
        query = QLatin1Char('(') + f.field + QStringLiteral(" Like ") + db::sql::LikeEscaped() + QLatin1Char(')');
        s.params << db::sql::ContainsPattern(f.text);
    }
    // The condition may arrive with a leading And, as in "And Amount > 5". It is dropped because
    // the text goes into parentheses of its own and is joined with And further down.
    QString adv = f.advCondition.trimmed();
    if (adv.left(3).compare(QStringLiteral("and"), Qt::CaseInsensitive) == 0)
        adv = adv.mid(3).trimmed();
    if (!adv.isEmpty()) {
        // The advanced condition replaces a field search rather than adding to it. The parameters
        // must be replaced along with it, since the placeholders of the earlier text are gone.
        query = QLatin1Char('(') + adv + QLatin1Char(')');
        s.params = f.advParams;
    }
    // A query searches every group; without one the grid lists the group.
    if (!query.isEmpty())
        where += QStringLiteral(" And ") + query;
    else if (!groups.isEmpty())
        where += QStringLiteral(" And ") + groups;
    // Added whichever branch was taken above, so a search across all groups still returns only
    // goods in the permitted ones.
    const QString right = groupRight(QStringLiteral("GroupID"));
    if (!right.isEmpty())
        where += QStringLiteral(" And ") + right;
    s.sql = QStringLiteral("Select * From ") + f.view + QStringLiteral(" Where ") + where + f.orderBy;
    // The same query is also handed back in pieces. Here orderBy loses its keyword: " Order By
    // Code" is trimmed, then cut by the nine characters of "Order By " to leave "Code".
    s.table = f.view;
    s.where = where;
    s.orderBy = f.orderBy.trimmed();
    if (s.orderBy.startsWith(QStringLiteral("Order By "), Qt::CaseInsensitive))
        s.orderBy = s.orderBy.mid(9).trimmed();
    return s;
}

std::optional<Statement> FindSameStatement(const QString& view, const QString& field)
{
    if (!db::sql::IsIdentifier(view) || !db::sql::IsIdentifier(field))
        return std::nullopt;
    // The rights apply both inside and outside the subquery. Inside, they keep a value held once
    // in a permitted and once in a forbidden group from counting as a duplicate; outside, they
    // keep forbidden rows off the list. Sorting by the field puts equal values next to each other.
    const QString right = groupRight(QStringLiteral("GroupID"));
    const QString where = right.isEmpty() ? QString() : QStringLiteral(" Where ") + right;
    Statement s;
    s.sql = QStringLiteral("Select * From ") + view + QStringLiteral(" Where ") + field + QStringLiteral(" In (Select ")
          + field + QStringLiteral(" From ") + view + where + QStringLiteral(" Group By ") + field
          + QStringLiteral(" Having Count(*) > 1)") + (right.isEmpty() ? QString() : QStringLiteral(" And ") + right)
          + QStringLiteral(" Order By ") + field + QStringLiteral(", ID");
    return s;
}

Statement StockStatement(const QString& code)
{
    Statement s;
    // The goods code is tested in the join condition, not in Where, so a warehouse without a row
    // for these goods still appears, with zeros from Coalesce. In Where, the test would drop such
    // warehouses.
    s.sql = QStringLiteral("Select K.Name As CKName, Coalesce(S.Amount, 0) As Amount,"
                           " Coalesce(S.UpAmount, 0) As UpAmount, Coalesce(S.DownAmount, 0) As DownAmount"
                           " From JXC_CK K Left Join JXC_CKCJB S On S.CKName = K.Name And S.CLCode = ?");
    s.params << code;
    // The permitted warehouses; a list without ids permits every one.
    const QString ck = GetDataPermFilter(QStringLiteral("JXC_CK"), QStringLiteral("K.ID"));
    if (!ck.isEmpty())
        s.sql += QStringLiteral(" Where (") + ck + QLatin1Char(')');
    s.sql += QStringLiteral(" Order By K.OrderNo, K.ID");
    return s;
}

bool SetStockLimit(db::Connection& conn, const QString& warehouse, const QStringList& codes, const QString& column,
                   double value, QString* error)
{
    // The column name becomes part of the SQL below, so only these two limit columns get through.
    if (column.compare(QStringLiteral("UpAmount"), Qt::CaseInsensitive) != 0
        && column.compare(QStringLiteral("DownAmount"), Qt::CaseInsensitive) != 0)
        return setError(error, QStringLiteral("不能修改列 ") + column, QStringLiteral("grdProp_ValidateEdit"));
    const bool upper = column.compare(QStringLiteral("UpAmount"), Qt::CaseInsensitive) == 0;
    // One transaction covers the whole list of codes: a refusal or failure at any code returns
    // before Commit is reached. Empty codes are passed over.
    db::Transaction tx(conn);
    for (const QString& code : codes) {
        if (code.isEmpty())
            continue;
        // The new limit is checked against the opposite one already stored: setting UpAmount to 5
        // where DownAmount is 8 tests the pair (5, 8). With no row for these goods yet, the
        // invalid QVariant converts to 0.
        const QVariant other = conn.Scalar(QStringLiteral("Select ") + (upper ? QStringLiteral("DownAmount") : QStringLiteral("UpAmount"))
                                               + QStringLiteral(" From JXC_CKCJB Where CKName = ? And CLCode = ?"),
                                           {warehouse, code});
        const double up = upper ? value : other.toDouble();
        const double down = upper ? other.toDouble() : value;
        if (!StockLimitsAgree(up, down))
            return setError(error,
                            QStringLiteral("商品[") + code + QStringLiteral("]在仓库[") + warehouse + QStringLiteral("]中的")
                                + StockLimitsRefusal(up, down),
                            QStringLiteral("grdProp_ValidateEdit"));
        const QVariant n = conn.Scalar(QStringLiteral("Select Count(*) From JXC_CKCJB Where CKName = ? And CLCode = ?"),
                                       {warehouse, code});
        // An invalid count means that the query failed, which differs from a count of 0. With 0
        // the row is inserted first, because the Update below would otherwise find nothing to
        // change.
        if (!n.isValid())
            return setError(error, conn, {}, QStringLiteral("grdProp_ValidateEdit"));
        if (n.toInt() == 0
            && !conn.Execute(QStringLiteral("Insert Into JXC_CKCJB (CKName, CLCode, Amount, UpAmount, DownAmount)"
                                            " Values (?, ?, 0, 0, 0)"),
                             {warehouse, code}))
            return setError(error, conn, {}, QStringLiteral("grdProp_ValidateEdit"));
        if (!conn.Execute(QStringLiteral("Update JXC_CKCJB Set ") + column
                              + QStringLiteral(" = ? Where CKName = ? And CLCode = ?"),
                          {value, warehouse, code}))
            return setError(error, conn, {}, QStringLiteral("grdProp_ValidateEdit"));
    }
    if (!tx.Commit())
        return setError(error, conn, {}, QStringLiteral("grdProp_ValidateEdit"));
    return true;
}

bool UpdatePriceCell(db::Connection& conn, int id, const QString& column, const QString& text, bool numeric,
                     QString* error)
{
    // The name is spliced into the Update, so it must be an identifier and a real column of the
    // table. ID is excluded because it is the key by which the row is found.
    const QStringList columns = conn.TableColumns(QStringLiteral("Pub_CJPrice"));
    if (!db::sql::IsIdentifier(column) || !columns.contains(column, Qt::CaseInsensitive)
        || column.compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0)
        return setError(error, QStringLiteral("不能修改列 ") + column, QStringLiteral("grdProp_ValidateEdit"));
    const QVariant value = numeric ? QVariant(LeadingNumber(text)) : QVariant(text);
    if (!conn.Execute(QStringLiteral("Update Pub_CJPrice Set ") + column + QStringLiteral(" = ? Where ID = ?"),
                      {value, id}))
        return setError(error, conn, {}, QStringLiteral("grdProp_ValidateEdit"));
    return true;
}

bool SetDftPrice(db::Connection& conn, int goodsId, double cost, double sale, QString* error)
{
    if (!conn.Execute(QStringLiteral("Update Pub_CJB Set CostPrice = ?, SalePrice = ? Where ID = ?"),
                      {cost, sale, goodsId}))
        return setError(error, conn, {}, QStringLiteral("ProcSetDftPrice"));
    return true;
}

QStringList GoodsUsage(db::Connection& conn, const QString& code)
{
    QStringList used;
    // The || between the two calls below means the order lines are only counted when the first
    // query found nothing.
    const auto any = [&](const QString& sql) {
        const QVariant n = conn.Scalar(sql, {code});
        return !n.isValid() || n.toInt() > 0;  // unreadable counts as used
    };
    if (any(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where CLCode = ?"))
        || any(QStringLiteral("Select Count(*) From JXC_OrderCJB Where CLCode = ?")))
        used << QStringLiteral("单据");
    // Only a non-zero amount counts as stock, so a row that merely holds limits does not mark the
    // goods as used.
    if (any(QStringLiteral("Select Count(*) From JXC_CKCJB Where CLCode = ? And Amount <> 0")))
        used << QStringLiteral("库存");
    // Goods count as used both as a component and as a parent. The code is bound twice, once per
    // placeholder, which the one-parameter helper above cannot do.
    const QVariant n = conn.Scalar(QStringLiteral("Select Count(*) From SC_BOM Where Code = ? Or ParentCode = ?"),
                                   {code, code});
    if (!n.isValid() || n.toInt() > 0)
        used << QStringLiteral("物料清单");
    return used;
}

// Removes the goods row and its images together: Commit is reached only when both deletes
// succeeded, and a failed Commit is reported like a failed delete. GoodsUsage is not consulted
// here, so a caller that wants to protect goods in use has to ask it first.
bool DeleteGoods(db::Connection& conn, int id, QString* error)
{
    if (id < 1)
        return setError(error, QStringLiteral("商品没有编号，不能删除"), QStringLiteral("ProcDelMtlInfo"));
    db::Transaction tx(conn);
    if (!conn.Execute(QStringLiteral("Delete From Pub_CJB Where ID = ?"), {id})
        || !conn.Execute(QStringLiteral("Delete From Pub_CJImg Where ObjID = ?"), {id}) || !tx.Commit())
        return setError(error, conn, {}, QStringLiteral("ProcDelMtlInfo"));
    return true;
}

bool SyncBillLines(db::Connection& conn, const QString& field, const QString& code, const QString& unit,
                   const QString& name, const QString& xhType, const QString& codeEx, const QString& pinPai,
                   const QString& color, QString* error)
{
    // An empty code would match bill lines that have an empty CLCode, so there is nothing to carry
    // over and this counts as success.
    if (code.isEmpty())
        return true;
    db::Transaction tx(conn);
    for (const QString& table : {QStringLiteral("JXC_OrderCJB"), QStringLiteral("JXC_IOCKCJB")}) {
        // A change of Unit updates only the unit on the bill lines; any other field name rewrites
        // the five descriptive columns together. Both tables change in one transaction, so orders
        // and stock bills do not end up with different texts.
        const bool ok = field.compare(QStringLiteral("Unit"), Qt::CaseInsensitive) == 0
                          ? conn.Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set Unit = ? Where CLCode = ?"),
                                         {unit, code})
                          : conn.Execute(QStringLiteral("Update ") + table
                                             + QStringLiteral(" Set CLName = ?, XHType = ?, CodeEx = ?, PinPai = ?,"
                                                              " Color = ? Where CLCode = ?"),
                                         {name, xhType, codeEx, pinPai, color, code});
        if (!ok)
            return setError(error, conn, {}, QStringLiteral("UpdateMtlIO"));
    }
    if (!tx.Commit())
        return setError(error, conn, {}, QStringLiteral("UpdateMtlIO"));
    return true;
}

QString LibrarySkipsText(const LibrarySkips& skips, const QString& verb)
{
    if (!skips.any())
        return {};
    // Each part starts with a line break so that the text can follow a caller's own message.
    // Groups and goods are listed by code, bill-of-materials rows only as a number.
    QString text;
    if (!skips.groups.isEmpty())
        text += QStringLiteral("\r\n以下分组 ") + ListedCodes(skips.groups) + QStringLiteral(" 未能") + verb;
    if (!skips.goods.isEmpty())
        text += QStringLiteral("\r\n以下商品 ") + ListedCodes(skips.goods) + QStringLiteral(" 未能") + verb;
    if (skips.bomRows > 0)
        text += QStringLiteral("\r\n另有") + QString::number(skips.bomRows) + QStringLiteral("条物料清单未能") + verb;
    return text + QStringLiteral("，详见错误日志。");
}

bool ExportGoodsLibrary(db::Connection& source, const QString& path, QString* error, LibrarySkips* skips)
{
    if (path.isEmpty())
        return setError(error, QStringLiteral("没有选择文件"), QStringLiteral("ProcSaveDBFile"));
    // The work is done on a copy beside the chosen file, which stays as it was until the swap at
    // the end. A leftover copy is removed first because QFile::copy does not overwrite.
    const QString temp = path + QStringLiteral(".part~");
    QFile::remove(temp);
    const QString from = QFileInfo::exists(path) ? path : GoodsLibraryTemplate();
    if (!QFile::copy(from, temp))
        return setError(error, QStringLiteral("不能复制文件 ") + from, QStringLiteral("ProcSaveDBFile"));
    // QFile::copy takes over the permissions of its source, so a copy of a read-only file could
    // not be written without this.
    QFile::setPermissions(temp, QFile::permissions(temp) | QFileDevice::WriteOwner);
    const QString groupRights = groupRight(QStringLiteral("ID"));
    const QString goodsRights = groupRight(QStringLiteral("GroupID"));
    const QStringList hidden = MaySeeCost() ? QStringList() : QStringList{QStringLiteral("CostPrice")};
    bool ok = false;
    QStringList groups, goods, bom;
    {
        // The inner block ends the use of the copy: the connection is closed before the file is
        // deleted or swapped in.
        db::Connection file;
        if (!OpenGoodsFile(file, temp)) {
            QFile::remove(temp);
            return setError(error, QStringLiteral("不能打开文件 ") + temp, QStringLiteral("ProcSaveDBFile"));
        }
        db::Transaction tx(file);
        // The copy may come from an earlier export, so its old rows go first. Once a step fails,
        // ok stays false, the && chain skips the remaining copies and Commit, and the first error
        // text is kept.
        ok = file.ClearTable(QStringLiteral("Pub_CJGroup")) && file.ClearTable(QStringLiteral("Pub_CJB"))
          && file.ClearTable(QStringLiteral("SC_BOM"));
        if (!ok)
            setError(error, file, QStringLiteral("清空文件失败"), QStringLiteral("ProcSaveDBFile"));
        // The same condition also limits the bill of materials: only rows whose parent code
        // belongs to permitted goods are written.
        const QString goodsWhere = goodsRights.isEmpty() ? QString() : QStringLiteral(" Where ") + goodsRights;
        ok = ok
          && copyRows(source,
                      {QStringLiteral("Select * From Pub_CJGroup")
                           + (groupRights.isEmpty() ? QString() : QStringLiteral(" Where ") + groupRights)
                           + QStringLiteral(" Order By ID"),
                       {}},
                      file, QStringLiteral("Pub_CJGroup"), {}, error, QStringLiteral("复制分组"), groups)
          && copyRows(source, {QStringLiteral("Select * From Pub_CJB") + goodsWhere + QStringLiteral(" Order By ID"), {}},
                      file, QStringLiteral("Pub_CJB"), hidden, error, QStringLiteral("复制商品"), goods)
          && copyRows(source,
                      {QStringLiteral("Select * From SC_BOM Where ParentCode In (Select Code From Pub_CJB")
                           + goodsWhere + QStringLiteral(") Order By ID"),
                       {}},
                      file, QStringLiteral("SC_BOM"), hidden, error, QStringLiteral("复制物料清单"), bom);
        ok = ok && tx.Commit();
        file.Close();
    }
    if (!ok) {
        QFile::remove(temp);
        return false;
    }
    if (!SwapInFile(temp, path))
        return setError(error, QStringLiteral("不能写入文件 ") + path, QStringLiteral("ProcSaveDBFile"));
    // Filled only after the file is in place; after a failure the caller's value is untouched.
    if (skips)
        *skips = LibrarySkips{groups, goods, static_cast<int>(bom.size())};
    return true;
}

namespace {

// Opens a goods-library file and checks that it holds the tables a library has.
bool openLibrary(db::Connection& file, const QString& path, QString* error)
{
    if (!OpenGoodsFile(file, path))
        return setError(error, QStringLiteral("不能打开文件 ") + path, QStringLiteral("ProcImpMtlFile"));
    for (const QString& table : {QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("SC_BOM")})
        if (!file.TableExists(table))
            return setError(error, QStringLiteral("文件中没有表 ") + table, QStringLiteral("ProcImpMtlFile"));
    return true;
}

}  // namespace

// Runs the test that an import makes first, so a caller can turn down an unsuitable file before
// starting one.
bool CheckGoodsLibrary(const QString& path, QString* error)
{
    db::Connection file;
    return openLibrary(file, path, error);
}

bool ImportGoodsLibrary(db::Connection& target, const QString& path, QString* error, LibrarySkips* skips)
{
    db::Connection file;
    // The file is opened and its tables are checked before the target is touched, so an unsuitable
    // file is refused while the present goods are still there.
    if (!openLibrary(file, path, error))
        return false;
    db::Transaction tx(target);
    // A file exported without the cost right leaves the cost empty: the
    // goods keep the cost they have here (new goods start at 0).
    QHash<QString, QVariant> goodsCost, bomCost;
    // The costs must be read before the tables are cleared, since the clearing removes the only
    // copy of them. They are put back once the new rows are in.
    if (!readCosts(target, QStringLiteral("Select Code As K, CostPrice From Pub_CJB"), goodsCost)
        || !readCosts(target, bomKeySql(QStringLiteral("Select %1 As K, CostPrice From SC_BOM")), bomCost))
        return setError(error, target, {}, QStringLiteral("ProcImpMtlFile"));
    for (const QString& table : {QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("SC_BOM")})
        if (!target.ClearTable(table))
            return setError(error, target, QStringLiteral("清空") + table + QStringLiteral("失败"),
                            QStringLiteral("ProcImpMtlFile"));
    QStringList groups, goods, bom;
    if (!copyRows(file, {QStringLiteral("Select * From Pub_CJGroup Order By ID"), {}}, target,
                  QStringLiteral("Pub_CJGroup"), {}, error, QStringLiteral("导入分组"), groups)
        || !copyRows(file, {QStringLiteral("Select * From Pub_CJB Order By ID"), {}}, target, QStringLiteral("Pub_CJB"),
                     {}, error, QStringLiteral("导入商品"), goods)
        || !copyRows(file, {QStringLiteral("Select * From SC_BOM Order By ID"), {}}, target, QStringLiteral("SC_BOM"),
                     {}, error, QStringLiteral("导入物料清单"), bom)
        || !restoreCosts(target, QStringLiteral("Pub_CJB"), QStringLiteral("Code"), goodsCost, error)
        || !restoreCosts(target, QStringLiteral("SC_BOM"), bomKeySql(QStringLiteral("%1")), bomCost, error))
        return false;
    if (!tx.Commit())
        return setError(error, target, {}, QStringLiteral("ProcImpMtlFile"));
    // Rows that were passed over do not make the import fail, so a caller should look at skips
    // even when the result is true.
    if (skips)
        *skips = LibrarySkips{groups, goods, static_cast<int>(bom.size())};
    return true;
}

}  // namespace goods
