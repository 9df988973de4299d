// Account sets: making a new one from the template, the first log-in to a
// new one beside a later log-in (the statistics a new set lacks are taken
// aside: the first log-in should cost what a later one does), and a backup
// followed by a restore of a set holding 100 000 bill lines, on the file
// database and (when SHOP_TEST_PG names a server) on the server.

#include "bench/PairedRuns.h"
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
#include <QString>
#include <QTemporaryDir>
#include <string>
#include <vector>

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

void benchCreate(benchmark::State& state, db::Kind kind)
{
    useKind(kind);
    int n = 0;
    for (auto _ : state) {
        const QString code = startup::ExeName() + QStringLiteral("c%1").arg(++n);
        const QString error = kind == db::Kind::Server ? startup::CreateServerAccountSet(code)
                                                       : startup::CreateFileAccountSet(code);
        if (!error.isEmpty()) {
            state.SkipWithError(error.toStdString().c_str());
            break;
        }
        state.PauseTiming();
        if (kind == db::Kind::Server)
            dropServerSet(code);
        else
            QFile::remove(startup::AccountSetFile(code));
        state.ResumeTiming();
    }
}

// A new account set's first log-in (the set made beforehand) beside a later
// log-in to another set, in turns.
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
    benchpair::Compare(state, "first log-in / later log-in " + label,
                       {{},
                        [&] { return logIn(old); },
                        [&] {
                            const QString code = startup::ExeName() + QStringLiteral("new%1").arg(++n);
                            make(code);
                            const double seconds = logIn(code);
                            drop(code);
                            return seconds;
                        }});
    drop(old);
}

// Fills the open account set with bill lines, in one transaction.
bool fillLines(db::Connection& conn)
{
    db::Transaction tx(conn);
    for (int i = 1; i <= kLines; ++i) {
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

void benchBackupRestore(benchmark::State& state, db::Kind kind)
{
    useKind(kind);
    const QString code = startup::ExeName() + QStringLiteral("big");
    const QString error = kind == db::Kind::Server ? startup::CreateServerAccountSet(code)
                                                   : startup::CreateFileAccountSet(code);
    gDBName = code;
    if (kind == db::Kind::File)
        gDBSource = startup::AccountSetFile(code);
    if (!error.isEmpty() || !DBAdoConnect(gDbAdo) || !fillLines(*gDbAdo)) {
        state.SkipWithError("cannot make the account set");
        return;
    }
    const QString backup = folder().filePath(QStringLiteral("big.bak"));
    for (auto _ : state) {
        QString failed = DBBackupDatabase(backup, code, *gDbAdo, false);
        const QString live = gDbAdo->Server;
        gDbAdo->Close();
        if (failed.isEmpty())
            failed = kind == db::Kind::Server ? DBRestoreDatabase(backup, code, {}, 1, true) : DBRestoreFile(backup, live);
        if (!failed.isEmpty() || !DBAdoConnect(gDbAdo)) {
            state.SkipWithError(failed.toStdString().c_str());
            break;
        }
    }
    state.counters["lines"] = gDbAdo ? gDbAdo->Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJB")).toInt() : 0;
    gDbAdo.reset();
    if (kind == db::Kind::Server)
        dropServerSet(code);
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
                                     [k](benchmark::State& s) { benchCreate(s, k); })
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("FirstLogIn/" + label).c_str(),
                                     [k, label](benchmark::State& s) { benchFirstLogIn(s, k, label); })
            ->Unit(benchmark::kMillisecond)
            ->UseManualTime()
            ->Iterations(5);
        benchmark::RegisterBenchmark(("BackupRestore100kLines/" + label).c_str(),
                                     [k](benchmark::State& s) { benchBackupRestore(s, k); })
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (auto* conn : {&gDbAdo, &gDbMng, &gDbSys, &gDbTmp, &gDbLan})
        conn->reset();
    return 0;
}
