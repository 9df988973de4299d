// Account sets, as the chooser, the log-in and the backup commands handle
// them, each beside the same work written the cheapest way by hand, in turns,
// on the file database and (when SHOP_TEST_PG names a server) on the server:
// a new account set made from the template (beside the template copied: the
// file copied, or the server's template database copied by a bare
// statement); the first log-in to a new one (the statistics a new set lacks
// are taken aside), beside a connection of the bare driver opened on it and
// the set's version read, with a later log-in timed apart (the first should
// cost what a later one does); a backup followed by a restore of a set
// holding 100 000 bill lines, beside the file copied out and back, or the
// server's own dump and restore programs run by hand. And the upgrade of a
// set of the release before holding 40 000 front-desk consumption lines in
// 4 000 guest bills, as its opening runs it, and the restore of its backup,
// beside the same views and indexes made and the same recount written by
// hand on a plain QSqlQuery (after the backup put back by hand).
// And, on the file, a log-in after the set grew by 1 000 000 bill lines
// behind the program's back, its file out of the system's cache, beside a
// new set's log-in out of the cache alike.

#include "bench/PairedRuns.h"
#include "data/AccountUpgrade.h"
#include "data/TemplateDb.h"
#include "foundation/Globals.h"
#include "platform/db/Aside.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/AccountSets.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/Paths.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLatin1Char>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <iostream>

namespace {

constexpr int kLines = 100000;

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

// A program folder with its Data/ templates and a work folder, once.
void prepareInstallation()
{
    QDir().mkpath(folder().filePath(QStringLiteral("bin/Data")));
    QDir().mkpath(folder().filePath(QStringLiteral("work")));
    gProgramPath = folder().filePath(QStringLiteral("bin"));
    gRunInfo = 0;
    gDftPathWork = folder().filePath(QStringLiteral("work"));
    startup::SetExeName(QStringLiteral("bench%1x").arg(QCoreApplication::applicationPid()));
    const QString templateFile = gProgramPath + QStringLiteral("/Data/qrtmp.sys");
    QString error;
    if (!QFile::exists(templateFile) && !data::WriteTemplateFile(templateFile, data::TemplateKind::Account, &error))
        std::cerr << "template: " << error.toStdString() << '\n';
}

void useKind(db::Kind kind)
{
    gDBType = kind == db::Kind::Server ? 1 : 0;
    if (kind == db::Kind::Server) {
        db::Connection c;
        testdb::ServerSettings(c, {});
        gDBSource = c.Server;
        gDBUser = c.User;
        gDBPwd = c.Password;
    }
}

void dropServerSet(const QString& code)
{
    auto admin = startup::OpenServerAdmin();
    admin->Execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(code));
}

// A bare statement on the server's maintenance database, as a hand runs it.
bool handStatement(const QString& sql)
{
    const QString name = QStringLiteral("handadmin");
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        const QStringList hostPort = gDBSource.split(QLatin1Char(':'));
        db.setHostName(hostPort.value(0));
        if (hostPort.size() > 1)
            db.setPort(hostPort.value(1).toInt());
        db.setDatabaseName(QStringLiteral("postgres"));
        db.setUserName(gDBUser);
        db.setPassword(gDBPwd);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(sql);
            if (!ok)
                std::cerr << sql.toStdString() << ": " << q.lastError().text().toStdString() << '\n';
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// A new account set made as the chooser's 新建 makes it, beside the
// template copied by hand, in turns.
void benchCreate(benchmark::State& state, db::Kind kind, const std::string& label)
{
    useKind(kind);
    int n = 0;
    QString made;
    const auto drop = [&] {
        if (made.isEmpty())
            return;
        if (kind == db::Kind::Server)
            dropServerSet(made);
        else
            QFile::remove(startup::AccountSetFile(made));
        made.clear();
    };
    // The server's template database made once, as the first new set makes it.
    if (kind == db::Kind::Server) {
        made = startup::ExeName() + QStringLiteral("c0");
        startup::CreateServerAccountSet(made);
        drop();
    }
    benchpair::Compare(state, "new account set / template copied by hand " + label,
                       {[&] {
                            drop();
                            made = startup::ExeName() + QStringLiteral("c%1").arg(++n);
                        },
                        benchpair::Timed([&] {
                            const bool ok = kind == db::Kind::Server
                                ? handStatement(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2")
                                                    .arg(made, QLatin1String(data::kServerAccountTemplateDb)))
                                : QFile::copy(gProgramPath + QStringLiteral("/Data/qrtmp.sys"), startup::AccountSetFile(made));
                            if (!ok)
                                state.SkipWithError("the template was not copied by hand");
                        }),
                        benchpair::Timed([&] {
                            const QString error = kind == db::Kind::Server ? startup::CreateServerAccountSet(made)
                                                                           : startup::CreateFileAccountSet(made);
                            if (!error.isEmpty())
                                state.SkipWithError(error.toStdString().c_str());
                        })});
    drop();
}

// A connection of the bare driver opened on the set and its version read:
// the hand's log-in; its seconds.
double handLogIn(db::Kind kind, const QString& code)
{
    const QString name = QStringLiteral("handlogin");
    double seconds = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(kind == db::Kind::Server ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
        if (kind == db::Kind::Server) {
            const QStringList hostPort = gDBSource.split(QLatin1Char(':'));
            db.setHostName(hostPort.value(0));
            if (hostPort.size() > 1)
                db.setPort(hostPort.value(1).toInt());
            db.setDatabaseName(code);
            db.setUserName(gDBUser);
            db.setPassword(gDBPwd);
        } else {
            db.setDatabaseName(startup::AccountSetFile(code));
        }
        bool ok = false;
        seconds = benchpair::SecondsOf([&] {
            if (!db.open())
                return;
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("SELECT DBVer FROM Sys_DBInfo")) && q.next();
        });
        if (!ok)
            seconds = -1;
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return seconds;
}

// A new account set's first log-in (the set made beforehand) beside the
// hand's log-in to it, in turns; a later log-in to another set timed once an
// iteration apart.
void benchFirstLogIn(benchmark::State& state, db::Kind kind, const std::string& label)
{
    useKind(kind);
    int n = 0;
    const auto make = [&](const QString& code) {
        const QString error = kind == db::Kind::Server ? startup::CreateServerAccountSet(code)
                                                       : startup::CreateFileAccountSet(code);
        if (!error.isEmpty())
            state.SkipWithError(error.toStdString().c_str());
    };
    const auto drop = [&](const QString& code) {
        if (kind == db::Kind::Server)
            dropServerSet(code);
        else
            QFile::remove(startup::AccountSetFile(code));
    };
    // The log-in's time; what it started aside ends untimed.
    const auto logIn = [&](const QString& code) {
        gDBName = code;
        if (kind == db::Kind::File)
            gDBSource = startup::AccountSetFile(code);
        const double seconds = benchpair::SecondsOf([&] {
            if (!DBAdoConnect(gDbAdo))
                state.SkipWithError("cannot log in");
        });
        db::WaitAside();
        gDbAdo.reset();
        return seconds;
    };
    const QString old = startup::ExeName() + QStringLiteral("old");
    make(old);
    logIn(old);
    QString fresh;
    std::vector<double> later;
    bool laterTurn = true;
    benchpair::Compare(state, "first log-in / the hand's log-in " + label,
                       {[&] {
                            if (!fresh.isEmpty())
                                drop(fresh);
                            fresh = startup::ExeName() + QStringLiteral("new%1").arg(++n);
                            make(fresh);
                            if (laterTurn)
                                later.push_back(logIn(old));
                            laterTurn = !laterTurn;
                        },
                        [&] {
                            const double seconds = handLogIn(kind, fresh);
                            if (seconds < 0)
                                state.SkipWithError("the hand's log-in failed");
                            return seconds;
                        },
                        [&] { return logIn(fresh); }});
    if (!fresh.isEmpty())
        drop(fresh);
    drop(old);
    if (!later.empty()) {
        double sum = 0;
        for (double s : later)
            sum += s;
        state.counters["later_login_ms"] = sum / double(later.size()) * 1000;
        std::fprintf(stderr, "a later log-in %s: %.1f ms (mean of %zu)\n", label.c_str(), state.counters["later_login_ms"].value,
                     later.size());
    }
}

// Fills the open account set with bill lines, in one transaction.
bool fillLines(db::Connection& conn, int lines, int firstId = 1)
{
    db::Transaction tx(conn);
    for (int i = firstId; i < firstId + lines; ++i) {
        if (!conn.Execute(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, CKName, "
                                         "Amount, CJPrice, OriginPrice) Values (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                          {i, QStringLiteral("XS%1").arg(i / 10, 8, 10, QLatin1Char('0')), i % 10,
                           QStringLiteral("JJ%1").arg(i % 500, 4, 10, QLatin1Char('0')), QStringLiteral("金属镜架"),
                           QStringLiteral("总仓"), i % 7 + 1, 120.5, 150})) {
            std::cerr << conn.LastErrorText().toStdString() << '\n';
            return false;
        }
    }
    return tx.Commit();
}

// Each log-in to a file set that grew by 1 000 000 bill lines since its
// last log-in, with the file out of the system's cache as after a
// restart, beside the same log-in to a new set out of the cache alike: what
// the log-in waits on should not grow with the history.
void benchLogInAfterGrowth(benchmark::State& state)
{
    useKind(db::Kind::File);
    constexpr int kGrownLines = 1000000;
    const QString grown = startup::ExeName() + QStringLiteral("grown");
    const QString small = startup::ExeName() + QStringLiteral("small");
    for (const QString& code : {grown, small}) {
        if (const QString error = startup::CreateFileAccountSet(code); !error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        gDBName = code;
        gDBSource = startup::AccountSetFile(code);
        if (!DBAdoConnect(gDbAdo)) {
            state.SkipWithError("cannot log in");
            return;
        }
        db::WaitAside();
        gDbAdo.reset();
    }
    // Grown behind the program's back before each of its log-ins, as a bulk
    // load does.
    int grownBy = 0;
    const auto grow = [&] {
        db::Connection bulk;
        bulk.Server = startup::AccountSetFile(grown);
        if (!bulk.Open() || !fillLines(bulk, kGrownLines, grownBy + 1))
            state.SkipWithError("cannot grow the account set");
        grownBy += kGrownLines;
    };
    const auto evict = [](const QString& code) {
        const QString file = startup::AccountSetFile(code);
        for (const QString& part : {file, file + QStringLiteral("-wal"), file + QStringLiteral("-shm")}) {
            const int fd = ::open(QFile::encodeName(part).constData(), O_RDONLY);
            if (fd < 0)
                continue;
            ::fdatasync(fd);
            ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
            ::close(fd);
        }
    };
    double asideSum = 0;
    int asideRuns = 0;
    const auto logIn = [&](const QString& code, bool timeAside) {
        if (timeAside)
            grow();
        evict(code);
        gDBName = code;
        gDBSource = startup::AccountSetFile(code);
        const double seconds = benchpair::SecondsOf([&] {
            if (!DBAdoConnect(gDbAdo))
                state.SkipWithError("cannot log in");
        });
        const double aside = benchpair::SecondsOf([] { db::WaitAside(); });
        if (timeAside) {
            asideSum += seconds + aside;
            ++asideRuns;
        }
        gDbAdo.reset();
        return seconds;
    };
    benchpair::Compare(state, "log-in after 1 000 000 lines were added, out of the cache / a new set's, out of the cache (file)",
                       {{}, [&] { return logIn(small, false); }, [&] { return logIn(grown, true); }});
    if (asideRuns > 0) {
        state.counters["aside_done_ms"] = asideSum / asideRuns * 1000;
        std::fprintf(stderr, "log-in after the growth: what it started aside done %.1f ms after the log-in began (mean of %d)\n",
                     state.counters["aside_done_ms"].value, asideRuns);
    }
    QFile::remove(startup::AccountSetFile(grown));
    QFile::remove(startup::AccountSetFile(small));
}

// The server's dump or restore program run by hand on the set `code`, its
// password in a password file of the run's own; whether it ended well.
bool handPgTool(const QString& program, const QStringList& args)
{
    QTemporaryFile passFile;
    if (!passFile.open())
        return false;
    passFile.write(QStringLiteral("*:*:*:*:%1\n").arg(gDBPwd).toUtf8());
    passFile.flush();
    const QStringList hostPort = gDBSource.split(QLatin1Char(':'));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PGPASSFILE"), passFile.fileName());
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, QStringList{QStringLiteral("--host"), hostPort.value(0), QStringLiteral("--port"), hostPort.value(1, QStringLiteral("5432")),
                                 QStringLiteral("--username"), gDBUser, QStringLiteral("--no-password")}
                         + args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0) {
        std::cerr << program.toStdString() << ": " << p.readAllStandardError().toStdString() << '\n';
        return false;
    }
    return true;
}

// A backup of a set of 100 000 bill lines followed by its restore, as the
// commands 备份 and 恢复 run them, beside the same by hand (the file copied
// out and back; on the server its dump and restore programs), in turns.
void benchBackupRestore(benchmark::State& state, db::Kind kind, const std::string& label)
{
    useKind(kind);
    const QString code = startup::ExeName() + QStringLiteral("big");
    const QString error = kind == db::Kind::Server ? startup::CreateServerAccountSet(code)
                                                   : startup::CreateFileAccountSet(code);
    gDBName = code;
    if (kind == db::Kind::File)
        gDBSource = startup::AccountSetFile(code);
    if (!error.isEmpty() || !DBAdoConnect(gDbAdo) || !fillLines(*gDbAdo, kLines)) {
        state.SkipWithError("cannot make the account set");
        return;
    }
    const QString live = gDbAdo->Server;
    db::WaitAside();
    gDbAdo.reset();
    const QString backup = folder().filePath(QStringLiteral("big.bak"));
    const QString handBackup = folder().filePath(QStringLiteral("hand.bak"));
    benchpair::Compare(
        state, "backup and restore of 100 000 bill lines / by hand " + label,
        {[&] {
             QFile::remove(backup);
             QFile::remove(handBackup);
         },
         benchpair::Timed([&] {
             bool ok = false;
             if (kind == db::Kind::Server) {
                 ok = handPgTool(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file"), handBackup, code})
                      && handStatement(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(code))
                      && handStatement(QStringLiteral("CREATE DATABASE %1").arg(code))
                      && handPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--dbname"), code, handBackup});
             } else {
                 ok = QFile::copy(live, handBackup) && QFile::remove(live) && QFile::copy(handBackup, live);
             }
             if (!ok)
                 state.SkipWithError("the hand's backup and restore failed");
         }),
         benchpair::Timed([&] {
             QString failed;
             if (!DBAdoConnect(gDbAdo)) {
                 state.SkipWithError("cannot log in");
                 return;
             }
             failed = DBBackupDatabase(backup, code, *gDbAdo, false);
             gDbAdo->Close();
             if (failed.isEmpty())
                 failed = kind == db::Kind::Server ? DBRestoreDatabase(backup, code, {}, 1, true) : DBRestoreFile(backup, live);
             db::WaitAside();
             gDbAdo.reset();
             if (!failed.isEmpty())
                 state.SkipWithError(failed.toStdString().c_str());
         })});
    if (DBAdoConnect(gDbAdo))
        state.counters["lines"] = gDbAdo->Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJB")).toInt();
    db::WaitAside();
    gDbAdo.reset();
    if (kind == db::Kind::Server)
        dropServerSet(code);
    else
        QFile::remove(live);
}

// A front desk's consumption: lines in guest bills of ten lines each.
constexpr int kConsumed = 40000;
constexpr int kGuestBills = 4000;

// The set `code` as the release before leaves it: version 13, stock views
// that count no consumption and without the index this release reads the
// guest of a consumption line by, 20 000 receipts of 500 goods into two warehouses with
// their stock stored, and kConsumed consumption lines of them in
// kGuestBills guest bills, each bill with its head.
bool makeOlderSet(db::Connection& conn)
{
    db::Transaction tx(conn);
    const auto run = [&conn](const QString& sql) {
        if (conn.Execute(sql))
            return true;
        std::cerr << sql.toStdString() << ": " << conn.LastErrorText().toStdString() << '\n';
        return false;
    };
    const QString numbers = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ");
    const QString goods = QStringLiteral("'G' || substr('000' || (i % 500), -4)");
    const bool ok =
        run(QStringLiteral("UPDATE Sys_DBInfo SET DBVer = 13"))
        && run(numbers.arg(500) + QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name) SELECT i, 'G' || substr('000' || (i - 1), -4), "
                                                 "'镜架' FROM n"))
        && run(QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType, BillDate, InOutType) "
                              "VALUES (1, 'RK1', 31, '2026-01-02 09:00:00', 1)"))
        && run(numbers.arg(20000) + QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CKName, IOType, Amount) "
                                                   "SELECT i, 'RK1', i, %1, CASE WHEN i % 2 = 1 THEN '门店仓' ELSE '总仓' END, "
                                                   "1, 10 FROM n")
                                        .arg(goods))
        && run(QStringLiteral("INSERT INTO JXC_CKCJB (CKName, CLCode, Amount, GG) SELECT CKName, CLCode, "
                              "SUM(Amount), '1' FROM JXC_IOCKCJB GROUP BY CKName, CLCode"))
        && run(numbers.arg(kGuestBills) + QStringLiteral("INSERT INTO Hotel_BKKD (ID, BillCode, Code, Customer, CustomerCode, "
                                                         "RZState) SELECT i, 'KD' || i, 'R' || (i % 60), '客人' || i, "
                                                         "'C' || i, '已经离店' FROM n"))
        && run(numbers.arg(kConsumed) + QStringLiteral("INSERT INTO Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CKName, MtlType, "
                                                       "Amount) SELECT i, 'KD' || (1 + i % %1), 1 + i / %1, %2, "
                                                       "CASE WHEN i % 3 = 0 THEN '总仓' ELSE '门店仓' END, 0, 1 FROM n")
                                            .arg(kGuestBills)
                                            .arg(goods))
        && run(QStringLiteral("DROP INDEX ix_Hotel_BKKD_BillCode"))
        && run(QStringLiteral("DROP VIEW v_cjIO")) && run(QStringLiteral("DROP VIEW v_cjkc"))
        && run(QStringLiteral("CREATE VIEW v_cjkc AS SELECT L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode "
                              "FROM JXC_IOCKCJB L"))
        && run(QStringLiteral("CREATE VIEW v_cjIO AS SELECT L.ID, L.CKName, L.CLCode, L.IOType, L.Amount, L.BillCode "
                              "FROM JXC_IOCKCJB L"));
    return ok && tx.Commit();
}

// A connection of the bare driver to the set `made` names, open; `name` names it.
QSqlDatabase bareConnection(const db::Connection& made, const QString& name)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(made.isServer() ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), name);
    if (made.isServer()) {
        const QStringList hostPort = made.Server.split(QLatin1Char(':'));
        db.setHostName(hostPort.value(0));
        if (hostPort.size() > 1)
            db.setPort(hostPort.value(1).toInt());
        db.setDatabaseName(made.Database);
        db.setUserName(made.User);
        db.setPassword(made.Password);
    } else {
        db.setDatabaseName(made.Server);
    }
    if (!db.open())
        std::cerr << db.lastError().text().toStdString() << '\n';
    return db;
}

// The stock views and the index they read made again and the stored stock
// of what was consumed counted in one grouped statement, written by hand on
// a plain QSqlQuery.
double handRecount(const db::Connection& made)
{
    const QString name = QStringLiteral("handrecount");
    double seconds = 0;
    {
        QSqlDatabase db = bareConnection(made, name);
        if (!db.isOpen())
            return 0;
        QStringList shipped;
        for (const char* v : {"VIEW v_cjXF", "VIEW v_cjkc", "VIEW v_cjIO", "INDEX ix_Hotel_BKKD_BillCode"})
            for (const QString& st : data::TemplateSchemaStatements(data::TemplateKind::Account))
                if (st.trimmed().startsWith(QStringLiteral("CREATE %1 ").arg(QLatin1String(v)), Qt::CaseInsensitive))
                    shipped << st;
        const QStringList statements =
            QStringList{QStringLiteral("BEGIN"), QStringLiteral("DROP VIEW v_cjIO"), QStringLiteral("DROP VIEW v_cjkc"),
                        QStringLiteral("DROP VIEW v_cjXF")}
            + shipped
            // The planner's statistics of what the recount reads (a copy just made has none).
            + (made.isServer() ? QStringList{QStringLiteral("ANALYZE Hotel_XFMX, Hotel_BKKD, Pub_CJB, JXC_IOCK, JXC_IOCKCJB, JXC_CKCJB")}
                               : QStringList())
            + QStringList{QStringLiteral(
                              "INSERT INTO JXC_CKCJB (CKName, CLCode, Amount, GG) SELECT S.CKName, S.CLCode, S.Total, '1' "
                              "FROM (SELECT T.CKName, T.CLCode, COALESCE(L.Total, 0) AS Total "
                              "FROM (SELECT DISTINCT CKName, CLCode FROM v_cjXF WHERE CKName <> '') T "
                              "LEFT JOIN (SELECT CKName, CLCode, SUM(Amount * IOType) AS Total FROM v_cjkc "
                              "WHERE CLCode IN (SELECT CLCode FROM v_cjXF) GROUP BY CKName, CLCode) L "
                              "ON L.CKName = T.CKName AND L.CLCode = T.CLCode) S "
                              "WHERE S.Total <> 0 OR EXISTS (SELECT 1 FROM JXC_CKCJB C WHERE C.CKName = S.CKName "
                              "AND C.CLCode = S.CLCode) "
                              "ON CONFLICT (CKName, CLCode) DO UPDATE SET Amount = excluded.Amount, GG = '1'"),
                          QStringLiteral("UPDATE Sys_DBInfo SET DBVer = %1").arg(data::kAccountDBVer),
                          QStringLiteral("COMMIT")};
        seconds = benchpair::SecondsOf([&] {
            QSqlQuery q(db);
            for (const QString& sql : statements)
                if (!q.exec(sql))
                    std::cerr << sql.left(60).toStdString() << ": " << q.lastError().text().toStdString() << '\n';
        });
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return seconds;
}

// The connection settings of the set `code` on the back end in use.
void setSettings(db::Connection& conn, db::Kind kind, const QString& code)
{
    conn.DBKind = gDBType;
    conn.Server = kind == db::Kind::Server ? gDBSource : startup::AccountSetFile(code);
    conn.Database = code;
    conn.User = gDBUser;
    conn.Password = gDBPwd;
}

// The set of the release before made under the name `code`; false when it could not be.
bool makeOlderSetNamed(db::Kind kind, const QString& code)
{
    const QString error = kind == db::Kind::Server ? startup::CreateServerAccountSet(code)
                                                   : startup::CreateFileAccountSet(code);
    db::Connection made;
    setSettings(made, kind, code);
    return error.isEmpty() && made.Open() && makeOlderSet(made);
}

// A fresh copy of the set `from` under the name `to`.
void copySet(db::Kind kind, const QString& from, const QString& to)
{
    if (kind == db::Kind::Server) {
        dropServerSet(to);
        startup::OpenServerAdmin()->Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(to, from));
    } else {
        QFile::remove(startup::AccountSetFile(to));
        QFile::copy(startup::AccountSetFile(from), startup::AccountSetFile(to));
    }
}

// The upgrade of a set of the release before with kConsumed consumption
// lines in kGuestBills guest bills as the opening runs it, beside the
// hand-written recount; each on a copy of the same set made beforehand.
void benchUpgrade(benchmark::State& state, db::Kind kind)
{
    useKind(kind);
    const QString older = startup::ExeName() + QStringLiteral("older");
    const QString work = startup::ExeName() + QStringLiteral("upg");
    if (!makeOlderSetNamed(kind, older)) {
        state.SkipWithError("cannot make the older set");
        return;
    }
    db::Connection target;
    setSettings(target, kind, work);
    benchpair::Compare(state, "upgrade of 40 000 consumption lines in 4 000 guest bills / the same recount by hand "
                                  + std::string(kind == db::Kind::Server ? "Server" : "File"),
                       {[&] { copySet(kind, older, work); },
                        [&] { return handRecount(target); },
                        [&] {
                            db::Connection conn;
                            setSettings(conn, kind, work);
                            conn.Open();
                            QString failed;
                            const double seconds = benchpair::SecondsOf([&] {
                                if (!data::UpgradeAccountSet(conn, &failed))
                                    state.SkipWithError(failed.toStdString().c_str());
                            });
                            conn.Close();
                            return seconds;
                        }});
    state.counters["consumed"] = kConsumed;
    if (kind == db::Kind::Server) {
        dropServerSet(work);
        dropServerSet(older);
    } else {
        QFile::remove(startup::AccountSetFile(work));
        QFile::remove(startup::AccountSetFile(older));
    }
}

// The restore of a backup of a set of the release before with kConsumed
// consumption lines in kGuestBills guest bills, as 恢复 runs it (upgraded on
// the way), beside the same by hand: the backup put back (the file copied;
// on the server its restore program run into a new database) and the
// recount written by hand.
void benchRestoreOlder(benchmark::State& state, db::Kind kind)
{
    useKind(kind);
    const QString older = startup::ExeName() + QStringLiteral("oldbak");
    const QString live = startup::ExeName() + QStringLiteral("restored");
    const QString backup = folder().filePath(QStringLiteral("older.bak"));
    const QString handBackup = folder().filePath(QStringLiteral("older-hand.bak"));
    QFile::remove(backup);
    QFile::remove(handBackup);
    if (!makeOlderSetNamed(kind, older)) {
        state.SkipWithError("cannot make the older set");
        return;
    }
    // Its backups: the program's and the hand's.
    {
        db::Connection conn;
        setSettings(conn, kind, older);
        QString failed = conn.Open() ? DBBackupDatabase(backup, older, conn, false) : conn.LastErrorText();
        conn.Close();
        const bool hand = kind == db::Kind::Server
                              ? handPgTool(QStringLiteral("pg_dump"), {QStringLiteral("--format=custom"), QStringLiteral("--file"),
                                                                        handBackup, older})
                              : QFile::copy(startup::AccountSetFile(older), handBackup);
        if (!failed.isEmpty() || !hand) {
            state.SkipWithError(("cannot back up the older set: " + failed).toStdString().c_str());
            return;
        }
    }
    // The live set the restores replace.
    copySet(kind, older, live);
    db::Connection target;
    setSettings(target, kind, live);
    benchpair::Compare(
        state, "restore of a backup of the release before, 40 000 consumption lines in 4 000 guest bills / by hand "
                   + std::string(kind == db::Kind::Server ? "Server" : "File"),
        {{},
         [&] {
             const double put = benchpair::SecondsOf([&] {
                 const bool ok = kind == db::Kind::Server
                                     ? handStatement(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(live))
                                           && handStatement(QStringLiteral("CREATE DATABASE %1").arg(live))
                                           && handPgTool(QStringLiteral("pg_restore"), {QStringLiteral("--dbname"), live, handBackup})
                                     : QFile::remove(startup::AccountSetFile(live))
                                           && QFile::copy(handBackup, startup::AccountSetFile(live));
                 if (!ok)
                     state.SkipWithError("the hand's restore failed");
             });
             return put + handRecount(target);
         },
         benchpair::Timed([&] {
             gDBName = live;
             const QString failed = kind == db::Kind::Server ? DBRestoreDatabase(backup, live, {}, 1, true)
                                                             : DBRestoreFile(backup, startup::AccountSetFile(live));
             db::WaitAside();
             if (!failed.isEmpty())
                 state.SkipWithError(failed.toStdString().c_str());
         })});
    state.counters["consumed"] = kConsumed;
    if (kind == db::Kind::Server) {
        dropServerSet(live);
        dropServerSet(older);
    } else {
        QFile::remove(startup::AccountSetFile(live));
        QFile::remove(startup::AccountSetFile(older));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    msgbox::SetScripted(true);
    prepareInstallation();
    std::vector<db::Kind> kinds{db::Kind::File};
    if (testdb::ServerAvailable())
        kinds.push_back(db::Kind::Server);
    for (db::Kind k : kinds) {
        const std::string label = k == db::Kind::Server ? "Server" : "File";
        benchmark::RegisterBenchmark(("CreateAccountSet/" + label).c_str(),
                                     [k, label](benchmark::State& s) { benchCreate(s, k, label); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark(("FirstLogIn/" + label).c_str(),
                                     [k, label](benchmark::State& s) { benchFirstLogIn(s, k, label); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark(("Upgrade40kConsumed/" + label).c_str(),
                                     [k](benchmark::State& s) { benchUpgrade(s, k); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("RestoreOlder40kConsumed/" + label).c_str(),
                                     [k](benchmark::State& s) { benchRestoreOlder(s, k); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(3);
        benchmark::RegisterBenchmark(("BackupRestore100kLines/" + label).c_str(),
                                     [k, label](benchmark::State& s) { benchBackupRestore(s, k, label); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(4);
    }
    benchmark::RegisterBenchmark("LogInAfterGrowth/File", benchLogInAfterGrowth)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime()
        ->Iterations(3);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto* conn : {&gDbAdo, &gDbMng, &gDbSys, &gDbTmp, &gDbLan})
        conn->reset();
    return 0;
}
