/*
 * Gives new codes to rows of a grid and carries the change through to the database. ObjectReCode
 * collects the choices from a dialog and hands them to ReCodeRows, which picks the rows, asks
 * whether any of their codes is bound by other records, and then updates row by row in one
 * transaction. For goods, the rows of related tables are moved to the new codes inside the same
 * transaction. The grid cells are changed only after the commit, because until then the old codes
 * are still read from them.
 */
#include "records/ObjectReCode.h"

#include "records/dlgReCode.h"
#include "records/mdlDoc.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"

#include <QApplication>
#include <QCheckBox>
#include <QCursor>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QStringList>

#include <tuple>

namespace records {

namespace {

QString ReCell(const grid::Grid& g, int row, const QString& key)
{
    // Column 0 is treated like a missing column, so both give an empty text.
    const int c = g.ColIndex(key);
    return c > 0 ? g.TextMatrix(row, c) : QString();
}

bool IsGoodsTable(const QString& table)
{
    return table.compare(QLatin1String("Pub_CJB"), Qt::CaseInsensitive) == 0;
}

// Bill lines name their goods by code and keep the code they were written with.
QString GoodsCodeRefusal(db::Connection& conn, const QString& code, const QString& name)
{
    if (code.isEmpty())
        return {};
    for (const char* table : {"JXC_IOCKCJB", "JXC_OrderCJB"}) {
        if (!conn.TableExists(QLatin1String(table)))
            continue;
        auto rs = conn.OpenRecordset(QStringLiteral("Select BillCode From %1 Where CLCode=?").arg(QLatin1String(table)),
                                     {code});
        // If the check cannot be made, the answer is a refusal: a code is not changed while its
        // use by bills is unknown.
        if (!rs) {
            WriteErrLog(QStringLiteral("mdlDoc"), QStringLiteral("ObjectReCode"), code, conn.LastErrorText());
            return QStringLiteral("[") + code + name + QStringLiteral("]无法检查单据使用情况，不能修改编码！");
        }
        if (rs->RecordCount() > 0) {
            rs->MoveFirst();
            return QStringLiteral("[") + code + name + QStringLiteral("]已被单据[") + rs->Text(0)
                   + QStringLiteral("]使用，不能修改编码！");
        }
    }
    return {};
}

// The goods' own rows found by its code: stock limits and batches, prices,
// bills of materials.
struct CodeColumn {
    const char* table;
    const char* field;
};
// SC_BOM appears twice because a code can stand there both as the parent and as a component; each
// column is moved in its own round.
constexpr CodeColumn kGoodsCodeColumns[] = {{"JXC_CKCJB", "CLCode"}, {"JXC_CKCJBPH", "CLCode"}, {"Pub_CJPrice", "Code"},
                                            {"SC_BOM", "ParentCode"}, {"SC_BOM", "Code"}};

// Moves the rows of each old code to its new code, by way of a token of the
// goods' id, so that codes swapped between goods stay apart.
bool MoveGoodsRows(db::Connection& conn, const QList<std::tuple<qint64, QString, QString>>& moves)
{
    // Two passes for each column. With goods 1 going from A to B and goods 2 from B to A, the
    // first pass turns A into "#recode#1" and B into "#recode#2", and the second turns these into
    // B and A. A direct update from A to B would mix both sets of rows, and the next one would
    // move them all to A. A false result leaves a half-done state that the caller must roll back.
    for (const CodeColumn& c : kGoodsCodeColumns) {
        if (!conn.TableExists(QLatin1String(c.table)))
            continue;
        const QString update = QStringLiteral("Update %1 Set %2=? Where %2=?").arg(QLatin1String(c.table), QLatin1String(c.field));
        const auto token = [](qint64 id) { return QStringLiteral("#recode#%1").arg(id); };
        for (const auto& [id, from, to] : moves)
            if (!conn.Execute(update, {token(id), from}))
                return false;
        for (const auto& [id, from, to] : moves)
            if (!conn.Execute(update, {to, token(id)}))
                return false;
    }
    return true;
}

}  // namespace

QString NumberedCode(const QString& prefix, qint64 number, int length)
{
    // The length counts digits without the prefix: prefix "A", number 7 and length 6 give
    // "A000007". A number with more digits is kept whole, so 1234567 gives "A1234567".
    QString digits = QString::number(number);
    if (length > digits.size())
        digits = QString(length - digits.size(), QLatin1Char('0')) + digits;
    return prefix + digits;
}

bool ReCodeRows(grid::Grid& grid, const QString& table, const ReCodeOptions& o, db::Connection* connection)
{
    db::Connection* conn = connection ? connection : gDbAdo.get();
    // The table name is joined into the update statement as text, so it must pass this check
    // first.
    if (!db::sql::IsIdentifier(table) || !conn)
        return false;
    const QString ruleField = o.field != 0 ? QStringLiteral("BarCode") : QStringLiteral("Code");
    // The column that is written: rule 0 writes the chosen field, rule 1 writes Code and rule 2
    // writes CodeEx.
    const QString target = o.rule == 0 ? ruleField : (o.rule == 1 ? QStringLiteral("Code") : QStringLiteral("CodeEx"));
    // Rules 1 and 2 read their source from the grid, so without these columns empty values would
    // be written over stored ones.
    if (o.rule != 0 && (grid.ColIndex(QStringLiteral("Code")) <= 0 || grid.ColIndex(QStringLiteral("CodeEx")) <= 0)) {
        WriteErrLog(QStringLiteral("mdlDoc"), QStringLiteral("ObjectReCode"), {}, QStringLiteral("no Code or CodeEx column"));
        return false;
    }
    if (o.length < 0)
        return false;
    QList<int> rows;
    if (o.range == 0) {
        // All rows: every data row is selected and re-coded.
        for (int r = grid.FixedRows(); r < grid.Rows(); ++r) {
            grid.SetIsSelected(r, true);
            rows << r;
        }
    } else {
        // Selected header rows are dropped, as they stand for no record.
        for (int i = 0; i < grid.SelectedRows(); ++i)
            if (grid.SelectedRow(i) >= grid.FixedRows())
                rows << grid.SelectedRow(i);
    }
    // Bills find their party and their goods by its code: records that bills use keep theirs.
    const bool goods = IsGoodsTable(table) && target == QLatin1String("Code");
    // This runs before the transaction starts, and one refused row stops the whole run, so no row
    // is changed when the message appears. Writing BarCode or CodeEx needs no such check.
    if (target == QLatin1String("Code")) {
        QStringList refused;
        for (int r : rows) {
            const QString code = ReCell(grid, r, QStringLiteral("Code"));
            const QString name = ReCell(grid, r, QStringLiteral("Name"));
            // The new code is not worked out yet, so the old code with "~" added is passed as one
            // that is sure to differ from it.
            const QString why = goods ? GoodsCodeRefusal(*conn, code, name)
                                      : KeyChangeRefusal(*conn, table, ReCell(grid, r, QStringLiteral("ID")).toInt(), code,
                                                         name, code + QLatin1Char('~'), name);
            if (!why.isEmpty())
                refused << why;
        }
        if (!refused.isEmpty()) {
            msgbox::Warn(refused.mid(0, 10).join(QLatin1Char('\n')), grid.window());
            return false;
        }
    }
    qint64 number = 1;
    // When the start number cannot be rounded to a 32-bit value, counting begins at 1.
    if (o.useStartNo)
        number = RoundToInt32(o.startNo).value_or(1);
    const int testCol = grid.ColIndex(ruleField);
    QList<QPair<int, QString>> done;  // row, new value
    QList<QPair<int, QString>> oldCodes;
    QList<std::tuple<qint64, QString, QString>> goodsMoves;  // id, old code, new code
    // From here until the cursor is restored the code leaves the loop with break and not with
    // return, so that the wait cursor is taken off on success and on failure.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    db::Transaction tx(*conn);
    // If no transaction could be started, ok is false, no update is run, and the failure branch
    // below reports it.
    bool ok = tx.IsActive();
    for (int r : rows) {
        // A skipped row uses up no number: if the first and third rows are empty and the second is
        // filled, the two empty ones get 1 and 2.
        if (o.onlyEmpty && testCol > 0 && !grid.TextMatrix(r, testCol).isEmpty())
            continue;
        const qint64 id = ReCell(grid, r, QStringLiteral("ID")).toLongLong();
        QString value;
        if (o.rule == 0)
            value = NumberedCode(o.prefix, number, o.length);
        else if (o.rule == 1)
            value = ReCell(grid, r, QStringLiteral("CodeEx")) + (o.plusId[0] ? QLatin1Char('_') + QString::number(id) : QString());
        else
            value = ReCell(grid, r, QStringLiteral("Code")) + (o.plusId[1] ? QLatin1Char('_') + QString::number(id) : QString());
        if (!ok)
            break;
        if (!conn->Execute(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + target
                               + QStringLiteral("=? Where ID=?"),
                           {value, id})) {
            ok = false;
            break;
        }
        const QString oldCode = ReCell(grid, r, QStringLiteral("Code"));
        // Moves are only collected here and carried out after the loop, since swapped codes can be
        // kept apart only when all the pairs are known.
        if (goods && !oldCode.isEmpty() && oldCode != value)
            goodsMoves.append({id, oldCode, value});
        oldCodes << qMakePair(r, oldCode);
        done << qMakePair(r, value);
        ++number;
    }
    // A failure here also undoes the codes already written, as these updates belong to the same
    // transaction.
    if (ok && !goodsMoves.isEmpty())
        ok = MoveGoodsRows(*conn, goodsMoves);
    if (ok)
        ok = tx.Commit();
    QApplication::restoreOverrideCursor();
    if (!ok) {
        // Both texts are taken before the rollback, which runs on the same connection, so that
        // they describe the step that failed.
        const QString error = conn->LastErrorText();
        const QString told = conn->FailureMessageWithReason(QStringLiteral("重新编码失败"));
        tx.Rollback();
        WriteErrLog(QStringLiteral("mdlDoc"), QStringLiteral("ObjectReCode"), {}, error);
        msgbox::Warn(told, grid.window());
        return false;
    }
    const int targetCol = grid.ColIndex(target);
    for (const auto& [row, value] : done)
        if (targetCol > 0)
            grid.SetTextMatrix(row, targetCol, value);
    if (o.exportCodes && grid.ColIndex(QStringLiteral("Code")) > 0) {
        // The old codes stand beside the new ones while the grid is exported.
        const int codeCol = grid.ColIndex(QStringLiteral("Code"));
        // The extra column is added at the end, filled, and then moved to the position of the Code
        // column. After that move codeCol no longer points at Code.
        grid.SetCols(grid.Cols() + 1);
        const int oldCol = grid.Cols() - 1;
        grid.SetColKey(oldCol, QStringLiteral("OldCode_1_1_1"));
        grid.SetTextMatrix(0, oldCol, QStringLiteral("旧编码"));
        for (const auto& [row, code] : oldCodes)
            grid.SetTextMatrix(row, oldCol, code);
        grid.SetColPosition(oldCol, codeCol);
        // The new codes are already committed at this point, so a missing export routine is only
        // logged and the result stays true.
        if (!shell::RunRoutine(QStringLiteral("ProcExportExcel"), {QVariant::fromValue<QObject*>(grid.window()),
                                                                   QVariant::fromValue<QObject*>(&grid)}))
            WriteErrLog(QStringLiteral("mdlDoc"), QStringLiteral("ObjectReCode"), {}, QStringLiteral("no ProcExportExcel"));
        // The column is looked up by its key because it has been moved. It must go back to the
        // last place, since lowering the column count cuts off the last column.
        const int at = grid.ColIndex(QStringLiteral("OldCode_1_1_1"));
        grid.SetColPosition(at, grid.Cols() - 1);
        grid.SetCols(grid.Cols() - 1);
    }
    return true;
}

void ObjectReCode(grid::Grid& grid, const QString& table, db::Connection* connection)
{
    dlgReCode dlg(grid.window());
    dlg.exec();
    if (dlg.mRet != 1)
        return;
    ReCodeOptions o;
    o.rule = dlg.mlngReCodeType;
    o.field = dlg.mlngType;
    o.range = dlg.mlngRange;
    o.onlyEmpty = dlg.mlngReCodeNull == 1;
    o.prefix = dlg.txtPreCode->text();
    // The cast drops a fraction; a negative length is turned away by ReCodeRows.
    o.length = static_cast<int>(LeadingNumber(dlg.txtCodeLen->text()));
    o.plusId[0] = dlg.chkAddTpye[0]->isChecked();
    o.plusId[1] = dlg.chkAddTpye[1]->isChecked();
    o.useStartNo = dlg.mlchkStartNo == 1;
    o.startNo = dlg.mlngStartNo;
    o.exportCodes = dlg.chkRecodeAutoExport->isChecked();
    ReCodeRows(grid, table, o, connection);
}

}  // namespace records
