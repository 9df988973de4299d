#include "startup/BackupCheck.h"

#include "data/AccountUpgrade.h"
#include "data/TemplateDb.h"
#include "foundation/BusyBar.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/busy/BusyWait.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "startup/LineReader.h"
#include "startup/PgTools.h"
#include "startup/SchemaCheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace startup {

namespace {

QSet<QString> templateNames(const char* type)
{
    const QStringList names = data::TemplateObjectNames(data::TemplateKind::Account, QLatin1String(type));
    return {names.begin(), names.end()};
}

// The first column of every row, in lower case; false when the read failed.
bool readNames(db::Connection& conn, const QString& sql, QStringList& names)
{
    auto rs = conn.OpenRecordset(sql);
    if (!rs)
        return false;
    for (; !rs->Eof(); rs->MoveNext())
        names << rs->Text(0).toLower();
    return true;
}

// Whole: the file's own check of every page and index, behind a busy bar
// (the bar of the work it is part of, a restore's). False with `cancelled`
// set when the person stopped it.
bool fileIsWhole(db::Connection& conn, QString& detail, bool& cancelled)
{
    busy::WorkWait* const work = busy::WorkWait::Current();
    std::optional<BusyBar> bar;
    if (!work && qobject_cast<QApplication*>(QCoreApplication::instance()))
        bar.emplace(nullptr, QStringLiteral("BackupCheckProgress"), QStringLiteral("备份恢复"),
                    QStringLiteral("正在检查备份文件，请稍候..."));
    QElapsedTimer shown;
    shown.start();
    cancelled = false;
    conn.SetProgress([&] {
        if (work) {
            cancelled = !work->Step();
            return !cancelled;
        }
        if (!bar || !shown.hasExpired(50))
            return true;
        shown.restart();
        cancelled = !bar->Step();
        return !cancelled;
    });
    // The file's own checks are not run: they are its definitions, not the template's.
    conn.Execute(QStringLiteral("PRAGMA ignore_check_constraints = ON"));
    const auto checksBack = qScopeGuard([&conn] { conn.Execute(QStringLiteral("PRAGMA ignore_check_constraints = OFF")); });
    auto rs = conn.OpenRecordset(QStringLiteral("PRAGMA integrity_check(10)"));
    conn.SetProgress({});
    if (!rs) {
        detail = LoggedReason(QStringLiteral("数据库文件检查不下去"), conn.LastErrorText());
        return false;
    }
    if (!rs->Eof() && rs->Text(0) == QLatin1String("ok"))
        return true;
    detail = LoggedReason(QStringLiteral("数据库文件的页面或者索引有损坏"), rs->Eof() ? QString() : rs->Text(0));
    return false;
}

// The tables of the template that the database lacks.
QStringList missingTables(db::Connection& conn, bool& readable)
{
    QStringList tables;
    readable = readNames(conn,
                         conn.isServer() ? QStringLiteral("SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                                                          "WHERE n.nspname = 'public' AND c.relkind IN ('r', 'p')")
                                         : QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"),
                         tables);
    const QSet<QString> there(tables.begin(), tables.end());
    QStringList missing;
    for (const QString& t : data::TemplateObjectNames(data::TemplateKind::Account, QStringLiteral("TABLE")))
        if (!there.contains(t))
            missing << t;
    return missing;
}

// The longest line of a backup's rows of Sys_DBInfo that is read: they hold a number.
constexpr qsizetype kVersionLineBytes = 4096;
// The most a backup's table of contents may take as text.
constexpr qsizetype kContentsBytes = 16 << 20;

// The version that the rows of Sys_DBInfo in a server backup file hold, 0
// when none can be read; read line by line, a line past its limit turned
// away as it comes (Damaged, with `detail`). Cancelled when the read was
// ended by the person or the time limit.
BackupFault archiveVersion(const QString& path, int& version, QString& detail)
{
    version = 0;
    LineReader reader(kVersionLineBytes);
    bool copying = false, tooLong = false, stopped = false;
    QString error;
    StreamPgTool(QStringLiteral("pg_restore"),
                 {QStringLiteral("--data-only"), QStringLiteral("--table=sys_dbinfo"), QStringLiteral("--file=-"), path},
                 [&](const QByteArray& piece) {
                     tooLong = !ReadLines(reader, piece, [&](const QByteArray& line) {
                         if (line.startsWith("COPY "))
                             copying = true;
                         else if (line == "\\.")
                             copying = false;
                         else if (copying)
                             version = std::max(version, line.trimmed().toInt());
                         return true;
                     });
                     return !tooLong;
                 },
                 error, &stopped);
    if (tooLong) {
        detail = QStringLiteral("Sys_DBInfo 的数据不是版本号");
        return BackupFault::Damaged;
    }
    return stopped ? BackupFault::Cancelled : BackupFault::None;
}

// A database that lacks the template's tables `missing` is no account set.
BackupFault missingFault(const QStringList& missing, QString& detail)
{
    detail = QStringLiteral("缺少表 ") + missing.mid(0, 5).join(QStringLiteral(", "))
           + (missing.size() > 5 ? QStringLiteral(" 等%1个表").arg(missing.size()) : QString());
    return BackupFault::Foreign;
}

// Views and triggers beyond the template's, and on the server whatever else runs code.
QStringList foreignCode(db::Connection& conn, bool& readable)
{
    QStringList views, triggers, other;
    if (conn.isServer()) {
        // One read of the catalogue, each name marked with what it is.
        auto rs = conn.OpenRecordset(
            QStringLiteral("SELECT 'v', c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                           "WHERE c.relkind = 'v' AND n.nspname NOT IN ('pg_catalog', 'information_schema') "
                           "UNION ALL SELECT 't', tgname FROM pg_trigger WHERE NOT tgisinternal "
                           "UNION ALL SELECT 'o', '函数 ' || p.proname FROM pg_proc p "
                           "JOIN pg_namespace n ON n.oid = p.pronamespace "
                           "WHERE n.nspname NOT IN ('pg_catalog', 'information_schema') "
                           "UNION ALL SELECT 'o', '事件触发器 ' || evtname FROM pg_event_trigger "
                           "UNION ALL SELECT 'o', '扩展 ' || extname FROM pg_extension "
                           "WHERE extname <> 'plpgsql' "
                           "UNION ALL SELECT 'o', '规则 ' || rulename FROM pg_rules "
                           "WHERE schemaname NOT IN ('pg_catalog', 'information_schema') "
                           "UNION ALL SELECT 'o', '行安全策略 ' || policyname FROM pg_policies"));
        readable = rs != nullptr;
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const QString kind = rs->Text(0);
            (kind == QLatin1String("v") ? views : kind == QLatin1String("t") ? triggers : other) << rs->Text(1).toLower();
        }
    } else {
        readable = readNames(conn, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'"), views)
                && readNames(conn, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"), triggers);
    }
    const QSet<QString> templateViews = templateNames("VIEW");
    const QSet<QString> templateTriggers = templateNames("TRIGGER");
    for (const QString& v : views)
        if (!templateViews.contains(v))
            other << QStringLiteral("视图 ") + v;
    for (const QString& t : triggers)
        if (!templateTriggers.contains(t))
            other << QStringLiteral("触发器 ") + t;
    return other;
}

// Entries of a server backup that hold data and its structure only; views
// are taken by name from the template, which has no functions, triggers,
// rules, extensions or languages of its own.
const QStringList& dataEntryKinds()
{
    // Longer kinds first: "TABLE DATA" before "TABLE".
    static const QStringList kinds = {
        QStringLiteral("SEQUENCE OWNED BY"), QStringLiteral("FK CONSTRAINT"), QStringLiteral("SEQUENCE SET"),
        QStringLiteral("TABLE DATA"),        QStringLiteral("CONSTRAINT"),    QStringLiteral("SEQUENCE"),
        QStringLiteral("SEARCHPATH"),        QStringLiteral("STDSTRINGS"),    QStringLiteral("ENCODING"),
        QStringLiteral("DEFAULT"),           QStringLiteral("COMMENT"),       QStringLiteral("TABLE"),
        QStringLiteral("INDEX"),             QStringLiteral("ACL"),           QStringLiteral("VIEW"),
    };
    return kinds;
}

// One line of the table of contents ("id; tableoid oid KIND SCHEMA NAME
// OWNER"); empty when the entry may be restored, else the entry.
QString refusedEntry(const QString& line, const QSet<QString>& views)
{
    static const QRegularExpression entry(QStringLiteral("^\\d+; \\d+ \\d+ (.*)$"));
    const QRegularExpressionMatch m = entry.match(line);
    if (!m.hasMatch())
        return line;
    const QString rest = m.captured(1);
    for (const QString& kind : dataEntryKinds()) {
        if (!rest.startsWith(kind + QLatin1Char(' ')))
            continue;
        const QStringList words = rest.mid(kind.size() + 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString schema = words.value(0);
        if (schema != QLatin1String("public") && schema != QLatin1String("-"))
            return rest;
        if (kind == QLatin1String("VIEW") && !views.contains(words.value(1).toLower()))
            return rest;
        return {};
    }
    return rest;
}

}  // namespace

BackupFault CheckAccountSetDb(db::Connection& conn, QString& detail, OwnTableUse own)
{
    detail.clear();
    if (!conn.IsOpen()) {
        detail = LoggedReason(QStringLiteral("打不开数据库"), conn.LastErrorText());
        return BackupFault::Damaged;
    }
    // 取消 of a read (or of the work the check is part of) ends the check there.
    busy::WorkWait* const work = busy::WorkWait::Current();
    const auto cancelled = [&conn, work] { return conn.LastErrorWasCancelled() || (work && work->Stopped()); };
    // Only the catalogue is read until the definitions are known to be the template's.
    bool readable = false;
    const QStringList missing = missingTables(conn, readable);
    if (cancelled())
        return BackupFault::Cancelled;
    if (!readable) {
        detail = LoggedReason(QStringLiteral("读不出数据库的目录"), conn.LastErrorText());
        return BackupFault::Damaged;
    }
    if (!missing.isEmpty())
        return missingFault(missing, detail);
    // A newer set is told as newer before its views and definitions, which
    // are then not this program's.
    const int version = data::AccountSetVersion(conn);
    if (cancelled())
        return BackupFault::Cancelled;
    if (version > data::kAccountDBVer) {
        detail = QString::number(version);
        return BackupFault::Newer;
    }
    const QStringList code = foreignCode(conn, readable);
    if (cancelled())
        return BackupFault::Cancelled;
    if (!readable) {
        detail = LoggedReason(QStringLiteral("读不出数据库的目录"), conn.LastErrorText());
        return BackupFault::Damaged;
    }
    if (!code.isEmpty()) {
        detail = code.mid(0, 5).join(QStringLiteral(", "));
        return BackupFault::Code;
    }
    const bool compared = SchemaDifference(conn, detail, own);
    if (cancelled())
        return BackupFault::Cancelled;
    if (!compared) {
        detail = LoggedReason(QStringLiteral("读不出数据库中表的定义"), detail);
        return BackupFault::Damaged;
    }
    if (!detail.isEmpty())
        return BackupFault::Definitions;
    bool pagesCancelled = false;
    if (!conn.isServer() && !fileIsWhole(conn, detail, pagesCancelled))
        return pagesCancelled ? BackupFault::Cancelled : BackupFault::Damaged;
    if (version <= 0) {
        detail = QStringLiteral("Sys_DBInfo中没有版本号");
        return BackupFault::Foreign;
    }
    return BackupFault::None;
}

BackupFault CheckServerArchive(const QString& path, QString& detail, QString* contents)
{
    detail.clear();
    QByteArray listed;
    bool stopped = false;
    // Reads the file only: no server is asked.
    if (!StreamPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--list"), path},
                      [&listed](const QByteArray& piece) {
                          listed += piece;
                          return listed.size() <= kContentsBytes;
                      },
                      detail, &stopped)) {
        if (stopped)
            return BackupFault::Cancelled;
        detail = listed.size() > kContentsBytes ? QStringLiteral("备份文件的目录超过 %1 MB").arg(kContentsBytes >> 20)
                                                : LoggedReason(QStringLiteral("读不出备份文件的目录"), detail);
        return BackupFault::Damaged;
    }
    const QString list = QString::fromLocal8Bit(listed);
    listed.clear();
    if (contents)
        *contents = list;
    int version = 0;
    if (const BackupFault fault = archiveVersion(path, version, detail); fault != BackupFault::None)
        return fault;
    if (version > data::kAccountDBVer) {
        detail = QString::number(version);
        return BackupFault::Newer;
    }
    const QSet<QString> views = templateNames("VIEW");
    QSet<QString> tables = templateNames("TABLE");
    static const QRegularExpression table(QStringLiteral("^\\d+; \\d+ \\d+ TABLE public (\\S+) "));
    QStringList refused;
    for (const QString& line : list.split(QLatin1Char('\n'))) {
        const QString l = line.trimmed();
        if (l.isEmpty() || l.startsWith(QLatin1Char(';')))
            continue;
        const QString entry = refusedEntry(l, views);
        if (!entry.isEmpty())
            refused << entry;
        if (const QRegularExpressionMatch m = table.match(l); m.hasMatch())
            tables.remove(m.captured(1));
    }
    if (!refused.isEmpty()) {
        detail = refused.mid(0, 5).join(QStringLiteral(", "));
        return BackupFault::Code;
    }
    QStringList missing(tables.begin(), tables.end());
    missing.sort();
    return missing.isEmpty() ? BackupFault::None : missingFault(missing, detail);
}

QString LoggedReason(const QString& reason, const QString& driverText)
{
    WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("BackupCheck"), reason, driverText);
    return reason;
}

QString BackupRefusalText(BackupFault fault, const QString& detail)
{
    const QString why = detail.isEmpty() ? QString() : QStringLiteral("（") + detail + QStringLiteral("）");
    switch (fault) {
    case BackupFault::None:
        return {};
    case BackupFault::Damaged:
        return QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！") + why;
    case BackupFault::Foreign:
        return QStringLiteral("备份文件不是") + gCorpName + QStringLiteral("系列的帐套数据库，不能恢复！") + why;
    case BackupFault::Code:
        return QStringLiteral("备份文件中带有帐套模板没有的程序代码，为了安全不能恢复！") + why;
    case BackupFault::Definitions:
        return QStringLiteral("备份文件中表的定义（列、默认值、约束、索引或者权限）与帐套模板不同，为了安全不能恢复！")
             + why;
    case BackupFault::Newer:
        return QStringLiteral("备份文件的帐套版本号（%1）比本程序的帐套版本号（%2）高，不能恢复，请先升级程序！")
            .arg(detail)
            .arg(data::kAccountDBVer);
    case BackupFault::Cancelled:
        return QStringLiteral("已经取消检查备份文件，没有恢复！");
    }
    return {};
}

}  // namespace startup
