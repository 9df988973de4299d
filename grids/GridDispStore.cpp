/*
 * Keeps the definition of a grid type in the system database behind gDbSys; the functions that use
 * the database check that pointer first and report failure, or do nothing, when it is null. The
 * saving functions change the tables only: the definition cached in gColGridDisp stays as it was
 * until ReloadGridDisp builds a new one, so a caller reloads after saving to see the change.
 * Column lines pass through IsExistField and IsComputedColumn on their way to the tables.
 */
#include "grids/GridDispStore.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QSet>

#include <memory>
#include <utility>

bool IsComputedColumn(const QString& key)
{
    // Entries have to be in lower case: the key is folded before the lookup, so an entry with a
    // capital letter would never match.
    static const QSet<QString> computed{
        QStringLiteral("groupname"), QStringLiteral("sumcost"),   QStringLiteral("fzunit"),
        QStringLiteral("uamount1"),  QStringLiteral("uamount2"),  QStringLiteral("ubamount"),
        QStringLiteral("uprice1"),   QStringLiteral("uprice2"),   QStringLiteral("pihao"),
        QStringLiteral("sumlr"),     QStringLiteral("sumlrrate"), QStringLiteral("pwdex"),
        QStringLiteral("age"),       QStringLiteral("objcode"),   QStringLiteral("objname"),
        QStringLiteral("perjs")};
    return computed.contains(key.toLower());
}

bool IsSystemColumn(const QString& key)
{
    static const QSet<QString> system{QStringLiteral("id"),   QStringLiteral("groupid"), QStringLiteral("orderno"),
                                      QStringLiteral("code"), QStringLiteral("name"),    QStringLiteral("seqno")};
    return system.contains(key.toLower());
}

bool IsExistField(const QString& key, const std::optional<QStringList>& fields)
{
    // A missing list and an empty one differ: without a list each key passes, with an empty list
    // only "groupname" does.
    if (!fields || key.compare(QLatin1String("groupname"), Qt::CaseInsensitive) == 0)
        return true;
    return fields->contains(key, Qt::CaseInsensitive);
}

bool SaveGridListSettings(int gridType, int rowHeight, int fixRows, bool wordWrap)
{
    if (!gDbSys)
        return false;
    // This only updates; a grid type without a GridList row does not get one here.
    const bool ok = gDbSys->Execute(
        QStringLiteral("Update GridList Set RowHeight = ?, FixRows = ?, WordWrap = ? Where GridType = ?"),
        {rowHeight, fixRows, wordWrap ? 1 : 0, gridType});
    if (!ok)
        WriteErrLog(errlog::kGridEx, QStringLiteral("SaveGridSet"), {}, gDbSys->LastErrorText());
    return ok;
}

GridDispSaveResult SaveGridDispLines(const QList<GridDispLine>& lines, const std::optional<QStringList>& fields,
                                     bool hasTable)
{
    GridDispSaveResult result;
    if (!gDbSys) {
        result.ok = false;
        return result;
    }
    db::Connection& sys = *gDbSys;
    // KEY is a reserved word in some SQL dialects, so the column name is quoted the way this
    // connection needs it.
    const QString update =
        QStringLiteral("Update GridDisp Set %1 = ?, IsHidden = ?, Caption = ?, Format = ?, OrderNo = ?, Width = ?, "
                       "Alignment = ?, DataType = ?, SqlNo = ?, SQLFlag = ?, EditType = ? Where ID = ?")
            .arg(db::sql::QuoteName(sys, QStringLiteral("key")));
    QSet<QString> seen;
    db::Transaction tx(sys);
    result.ok = tx.IsActive();
    for (const GridDispLine& line : lines) {
        if (!result.ok)
            break;
        // The first line with a key wins: for the keys A, B, A the third line is skipped and A is
        // reported. Empty keys count as well, so a second line without a key is a duplicate.
        if (seen.contains(line.key)) {
            result.duplicates << line.key;
            continue;
        }
        seen.insert(line.key);
        if (!IsExistField(line.key, fields)) {
            result.ok = sys.Execute(QStringLiteral("Update GridDisp Set DBNotExist = 1 Where ID = ?"), {line.id});
            if (hasTable && !IsComputedColumn(line.key))
                result.missing << line.key;
        }
        // Testing result.ok first keeps this statement from running after the flag update has
        // failed. Values are bound by position and must keep the column order of `update`; `shown`
        // is stored inverted, as IsHidden.
        result.ok = result.ok && sys.Execute(update, {line.key, line.shown ? 0 : 1, line.caption, line.format,
                                                      line.orderNo, line.width, line.alignment, line.dataType,
                                                      line.sqlNo, line.queryFlag ? 1 : 0, line.editType, line.id});
    }
    if (!result.ok || !tx.Commit()) {
        // After a failed statement `duplicates` and `missing` cover only the lines reached before
        // the loop stopped.
        result.ok = false;
        result.error = sys.LastErrorText();
        tx.Rollback();
        WriteErrLog(errlog::kGridEx, QStringLiteral("SaveGridSet"), {}, result.error);
    }
    return result;
}

qint64 AddGridDispRow(int gridType, int orderNo)
{
    if (!gDbSys)
        return 0;
    db::Connection& sys = *gDbSys;
    db::Transaction tx(sys);
    const auto id = GetNewID(sys, QStringLiteral("GridDisp"), QStringLiteral("ID"));
    // The condition is never true, so the record set opens without rows and serves only to take
    // the new one. Without an id it stays null and the code falls through to the log entry.
    auto rs = id ? sys.OpenRecordset(QStringLiteral("Select * From GridDisp Where 1=-1")) : nullptr;
    if (rs) {
        rs->AddNew();
        rs->SetValue(QStringLiteral("ID"), *id);
        rs->SetValue(QStringLiteral("OrderNo"), orderNo);
        rs->SetValue(QStringLiteral("Width"), 1000);
        rs->SetValue(QStringLiteral("Alignment"), 1);
        rs->SetValue(QStringLiteral("GridType"), gridType);
        if (rs->Update() && tx.Commit())
            return *id;
    }
    WriteErrLog(errlog::kGridEx, QStringLiteral("AddCol"), {}, sys.LastErrorText());
    return 0;
}

void ReloadGridDisp(int gridType)
{
    if (!gDbSys)
        return;
    auto disp = std::make_shared<clsGridDisp>();
    // These values stand when the type has no GridList row: one header row and a minimum height of
    // 300.
    disp->SetFixRows(1);
    disp->SetRowHeightMin(300);
    if (const auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From GridList Where GridType = ?"), {gridType});
        rs && !rs->Eof()) {
        disp->SetFixRows(rs->Int(QStringLiteral("FixRows")));
        disp->SetWordWrap(rs->Int(QStringLiteral("WordWrap")));
        disp->SetRowHeightMin(rs->Int(QStringLiteral("RowHeight")));
    }
    disp->CreatePage(gridType);
    // A new object replaces the cached one, so code still holding the earlier shared pointer keeps
    // the earlier definition.
    gColGridDisp.insert(GridDispKey(gridType), std::move(disp));
}
