#include "records/RecordText.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "startup/DbVersion.h"
#include "startup/MachineSettings.h"

#include <QDate>
#include <QDateTime>
#include <QPlainTextEdit>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace records {

namespace {

QString ValueText(const db::Recordset& rs, const QString& field)
{
    const QVariant v = rs.Value(field);
    if (v.typeId() == QMetaType::QDateTime || v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return rs.Text(field);
}

}  // namespace

QString RecordText(const db::Recordset& rs, int gridType)
{
    if (rs.RecordCount() == 0 || rs.Eof())
        return {};
    QStringList lines;
    for (const clsGridCol& col : GridDispOf(gridType)) {
        if (col.Hidden || !rs.HasField(col.Key))
            continue;
        lines << col.Caption + QStringLiteral(": ") + ValueText(rs, col.Key);
    }
    return lines.join(QStringLiteral("\r\n"));
}

void FillDetailInfo(const db::Recordset* rs, int gridType, QPlainTextEdit* first, QPlainTextEdit* second)
{
    if (!rs || rs->RecordCount() == 0 || rs->Eof())
        return;
    QString a, b;
    int index = 0;
    for (const clsGridCol& col : GridDispOf(gridType)) {
        ++index;
        if (col.Hidden || col.Key == QLatin1String("groupname") || !rs->HasField(col.Key))
            continue;
        const QString line = col.Caption + QStringLiteral(": ") + ValueText(*rs, col.Key) + QStringLiteral("\r\n");
        (index < 20 ? a : b) += line;
    }
    if (first)
        first->setPlainText(a);
    if (second)
        second->setPlainText(b);
}

void AddLogInfoEx(const QString& billCode, const QString& operation, const QString& action, int force)
{
    if ((force == 0 && gAutoLog == 0) || !gDbAdo)
        return;
    QStringList cols{QStringLiteral("BillCode"), QStringLiteral("Action"), QStringLiteral("Operation"),
                     QStringLiteral("LoginUserName"), QStringLiteral("ComputerName"), QStringLiteral("ComputerIP"),
                     QStringLiteral("ComputerUser")};
    QVariantList values{billCode, action, operation, gUserName, gComputerName, gLocalIP, gWinUserName};
    if (gDBVer > 12 || gDBVer == 0) {
        const QDate today = QDate::currentDate();
        cols << QStringLiteral("TJYear") << QStringLiteral("TJMonth") << QStringLiteral("FlagO");
        values << today.year() << today.month() << 1;
    }
    QStringList marks;
    for (qsizetype i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    // A savepoint keeps a failed log row out of the caller's transaction.
    const bool guarded = gDbAdo->TransactionDepth() > 0 && gDbAdo->BeginTrans();
    const bool ok = gDbAdo->Execute(QStringLiteral("Insert Into Sys_Log (") + cols.join(QLatin1Char(','))
                                        + QStringLiteral(") Values (") + marks.join(QLatin1Char(',')) + QStringLiteral(")"),
                                    values);
    if (guarded)
        ok ? gDbAdo->CommitTrans() : gDbAdo->RollbackTrans();
    if (!ok)
        WriteErrLog(QStringLiteral("mdlJXC"), QStringLiteral("AddLogInfoEx"), {}, gDbAdo->LastErrorText());
}

}  // namespace records
