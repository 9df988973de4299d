/*
 * Turns an edition's table list into groups and empties one group at a time. ParseTableList splits
 * the text that ReadTableList fetches, and ClearGroupTables takes one resulting group, with an
 * outer transaction for the group and a nested one for each table.
 */
#include "startup/DataClearing.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QLatin1Char>
#include <QVariant>

std::vector<ClearGroup> ParseTableList(const QString& tableList)
{
    std::vector<ClearGroup> groups;
    QStringList pieces = tableList.split(QLatin1Char(';'));
    // Splitting always yields at least one piece, so this holds for empty text too, which gives no
    // groups. "A:t1|t2;t3;" leaves "A:t1|t2" and "t3".
    pieces.removeLast();  // the text after the last ";"
    for (const QString& piece : pieces) {
        // Without a colon this is -1, so mid(colon + 1) below starts at 0 and takes the whole
        // piece.
        const qsizetype colon = piece.indexOf(QLatin1Char(':'));
        ClearGroup g;
        g.Name = colon < 0 ? QString() : piece.left(colon);
        for (const QString& table : piece.mid(colon + 1).split(QLatin1Char('|')))
            if (!table.isEmpty())
                g.Tables << table;
        groups.push_back(std::move(g));
    }
    return groups;
}

QString ReadTableList(db::Connection& sys, int softId)
{
    return sys.Scalar(QStringLiteral("Select TableList From SoftParm Where SoftID=?"), {softId}).toString();
}

QStringList ClearGroupTables(db::Connection& conn, const ClearGroup& group)
{
    QStringList failed;
    db::Transaction tx(conn);
    if (!tx.IsActive()) {
        WriteErrLog(QStringLiteral("dlgDBClear"), QStringLiteral("DeleteArrTable"), group.Name, conn.LastErrorText());
        return group.Tables;
    }
    for (const QString& table : group.Tables) {
        // A failed statement spoils a server transaction: each table runs in
        // a savepoint so that the others can still be tried and reported.
        const bool guarded = conn.BeginTrans();
        const bool ok = conn.ClearTable(table);
        if (guarded)
            ok ? conn.CommitTrans() : conn.RollbackTrans();
        if (!ok) {
            failed << table;
            WriteErrLog(QStringLiteral("dlgDBClear"), QStringLiteral("DeleteArrTable"), table, conn.LastErrorText());
        }
    }
    // Commits only when no table failed; otherwise the outer transaction ends uncommitted, undoing
    // the tables already emptied. A failed commit reports every table, since none was cleared.
    if (failed.isEmpty() && !tx.Commit()) {
        WriteErrLog(QStringLiteral("dlgDBClear"), QStringLiteral("DeleteArrTable"), group.Name, conn.LastErrorText());
        return group.Tables;
    }
    return failed;
}
