// A server backup whose own text was edited to carry statements: in the COPY
// line of a table's rows, or in the definition of a work copy. No text of
// the backup reaches the server as a statement: the restore is refused or
// restores the rows plain, and nothing beyond the restored set changes (no
// login setting or password, no other set or its session), whichever login
// restores: the program's own, one that may make logins, or a superuser.

#include "tests/startup/BackupCache.h"
#include "tests/startup/CraftedArchive.h"
#include "tests/startup/StartupEnv.h"

#include "data/AccountUpgrade.h"
#include "foundation/Globals.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/CopyIn.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "startup/AccountConnection.h"
#include "startup/ArchiveRows.h"
#include "startup/BackupRestore.h"
#include "startup/SetFromBackup.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QScopeGuard>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <unistd.h>

namespace {

// Statements in the backup's text are told as code the template does not have.
const QString kStatements = QStringLiteral("备份文件中带有帐套模板没有的程序代码，为了安全不能恢复！");

}  // namespace

class CraftedArchive : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        if (GetParam() != db::Kind::Server)
            GTEST_SKIP() << "server backups only";
        if (!testdb::SuperuserSettings(super, QStringLiteral("postgres")))
            GTEST_SKIP() << "the test server names no superuser";
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        code = StartupEnv::CodeStem() + QStringLiteral("x1");
        source = code + QStringLiteral("src");
        shopUser = gDBUser;
        shopPassword = gDBPwd;
        ASSERT_TRUE(super.Open()) << super.LastErrorText().toStdString();
        // The tests only read the dumps: the first in this process, or of
        // this build on this server in the tests' cache folder, makes them.
        static QByteArray made, madePlain;
        const QString key = backupcache::Key({super.Scalar(QStringLiteral("SHOW server_version_num")).toByteArray()});
        const QString kept = backupcache::Path(QStringLiteral("crafted-") + key);
        const QString keptPlain = backupcache::Path(QStringLiteral("crafted-plain-") + key);
        if (QFile in(kept), inPlain(keptPlain); made.isEmpty() && !kept.isEmpty() && in.open(QIODevice::ReadOnly)
                                                 && inPlain.open(QIODevice::ReadOnly)) {
            made = in.readAll();
            madePlain = inPlain.readAll();
        }
        if (!made.isEmpty() && !madePlain.isEmpty()) {
            dump = made;
            plainDump = madePlain;
            return;
        }
        env->MakeAccountSet(code);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'backup')")));
        gDbAdo->Close();
        // The backup's source: the set with a user's work copy beside it.
        db::WaitAside();
        // The set's sessions that just closed are awaited on the server.
        super.Execute(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = ?"), {code});
        ASSERT_TRUE(super.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(source, code))) << super.LastErrorText().toStdString();
        {
            db::Connection c;
            testdb::SuperuserSettings(c, source);
            ASSERT_TRUE(c.Open());
            ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE work_copy (ID INTEGER, Name TEXT)")));
            ASSERT_TRUE(c.Execute(QStringLiteral("INSERT INTO work_copy VALUES (1, 'own')")));
        }
        dump = craftedarchive::PipedDump(super, source);
        plainDump = craftedarchive::PipedDump(super, source, {QStringLiteral("--compress=0")});
        ASSERT_FALSE(dump.isEmpty());
        ASSERT_FALSE(plainDump.isEmpty());
        made = dump;
        madePlain = plainDump;
        for (const auto& [path, bytes] : {std::pair{keptPlain, plainDump}, std::pair{kept, dump}}) {
            if (QFile out(backupcache::Own(path)); !path.isEmpty() && out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()) {
                out.close();
                backupcache::MoveIn(out.fileName(), path);
            }
        }
    }
    void TearDown() override
    {
        if (!env)
            return;
        gDBUser = shopUser;
        gDBPwd = shopPassword;
        for (const QString& name : dropped)
            testdb::DropDatabase(super, name);
        testdb::DropDatabase(super, source);
        // The definitions a restore kept for the maker's login are the maker's: they go first.
        testdb::DropDatabase(super, startup::RestoreTemplateName(maker()));
        EXPECT_TRUE(super.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(maker()))) << super.LastErrorText().toStdString();
        env.reset();
    }

    // A login that may make logins and databases, and nothing more.
    QString maker() const { return QStringLiteral("shop_maker_%1").arg(getpid()); }

    // Each crafted backup restored as the login `user`.
    void restoresPlainOrIsRefused(const QString& user, const QString& password)
    {
        struct Case {
            const char* name;
            QByteArray begins;  // the text that carries the statements
            bool after;
            QString refusal;  // the message, or empty when the rows are restored plain
        };
        const Case cases[] = {
            {"before the COPY line of the goods", "COPY public.pub_cjb (", false, kStatements + QStringLiteral("（表的数据之外有别的语句）")},
            {"after the COPY line of the goods", "COPY public.pub_cjb (", true, kStatements + QStringLiteral("（数据的列表不是普通的表和列名）")},
            {"in the definition of a work copy", "CREATE TABLE public.work_copy (", false, QString()},
        };
        int n = 0;
        gDBUser = user;
        gDBPwd = password;
        auto admin = startup::OpenServerAdmin();
        ASSERT_TRUE(admin->IsOpen()) << admin->LastErrorText().toStdString();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Another set of the login's, with a session on it.
            const QString other = code + QStringLiteral("o%1").arg(++n);
            const QString target = code + QStringLiteral("t%1").arg(n);
            dropped << other << target;
            ASSERT_TRUE(admin->Execute(QStringLiteral("CREATE DATABASE %1 STRATEGY FILE_COPY").arg(other))) << admin->LastErrorText().toStdString();
            auto session = startup::OpenServerAdmin(other);
            ASSERT_TRUE(session->IsOpen());
            const int pid = session->Scalar(QStringLiteral("SELECT pg_backend_pid()")).toInt();
            const QByteArray payload = QStringLiteral(
                "ALTER DATABASE %1 SET default_transaction_read_only = on; ALTER ROLE CURRENT_USER SET search_path = loot; "
                "SELECT pg_terminate_backend(%2); ALTER ROLE CURRENT_USER PASSWORD 'changed'; ")
                                           .arg(other)
                                           .arg(pid)
                                           .toUtf8();
            const QString backup = env->path(QStringLiteral("crafted%1.bak").arg(n));
            {
                QFile out(backup);
                ASSERT_TRUE(out.open(QIODevice::WriteOnly));
                out.write(craftedarchive::Crafted(dump, c.begins, c.after ? QByteArray(" ") + payload.trimmed() : payload, c.after));
            }
            bool refused = false;
            const QString error = DBRestoreDatabase(backup, target, {}, 1, true, &refused);
            // Refused in the program's words, or restored plain.
            if (!c.refusal.isEmpty()) {
                EXPECT_TRUE(refused) << error.toStdString();
                EXPECT_EQ(error, c.refusal);
                EXPECT_FALSE(admin->DatabaseExists(target));
            } else {
                EXPECT_EQ(error, QString());
                auto restored = startup::OpenServerAdmin(target);
                ASSERT_TRUE(restored->IsOpen());
                EXPECT_EQ(restored->Scalar(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")).toString(), QStringLiteral("backup"));
                // Its columns, whose text no longer reads as a definition, are text.
                EXPECT_EQ(restored->Scalar(QStringLiteral("SELECT Name FROM work_copy WHERE ID::text = '1'")).toString(), QStringLiteral("own"));
                EXPECT_EQ(restored->Scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace "
                                                          "AND relname LIKE '%loot%'")).toInt(), 0);
            }
            // Nothing beyond the restored set changed.
            EXPECT_EQ(super.Scalar(QStringLiteral("SELECT count(*) FROM pg_db_role_setting s LEFT JOIN pg_database d ON d.oid = s.setdatabase "
                                                  "LEFT JOIN pg_roles r ON r.oid = s.setrole WHERE d.datname = ? OR r.rolname = ?"),
                                   {other, user}).toInt(), 0);
            EXPECT_EQ(super.Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = ?"), {pid}).toInt(), 1);
            db::Connection again;
            testdb::ServerSettings(again, QStringLiteral("postgres"));
            again.User = user;
            again.Password = password;
            EXPECT_TRUE(again.Open()) << again.LastErrorText().toStdString();
            // Undone for the next case, should it have run.
            super.Execute(QStringLiteral("ALTER ROLE %1 RESET ALL").arg(db::sql::QuotedIdentifier(user)));
            super.Execute(QStringLiteral("ALTER ROLE %1 PASSWORD '%2'").arg(db::sql::QuotedIdentifier(user), password));
            session.reset();
            testdb::DropDatabase(*admin, other);
            testdb::DropDatabase(*admin, target);
        }
    }

    db::Connection super;
    std::unique_ptr<StartupEnv> env;
    QString code, source, shopUser, shopPassword;
    QByteArray dump, plainDump;  // the second without compression: each row a text of its own
    QStringList dropped;
};

TEST_P(CraftedArchive, NoStatementOfTheBackupRunsAsTheProgramsLogin)
{
    restoresPlainOrIsRefused(shopUser, shopPassword);
}

TEST_P(CraftedArchive, NoStatementOfTheBackupRunsAsALoginThatMayMakeLogins)
{
    ASSERT_TRUE(super.Execute(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB CREATEROLE PASSWORD 'maker-pw'").arg(maker())));
    restoresPlainOrIsRefused(maker(), QStringLiteral("maker-pw"));
}

TEST_P(CraftedArchive, NoStatementOfTheBackupRunsAsASuperuser)
{
    restoresPlainOrIsRefused(super.User, super.Password);
}

// A row longer than a restore takes (the goods' row, or the row of the
// set's version, read before anything else) turns the backup away as it is
// read, in the program's words: however long the row, no more of it is held
// than a piece of what the reading program writes.
TEST_P(CraftedArchive, ARowTooLongIsRefusedAsItIsReadInBoundedMemory)
{
    const qsizetype limit = startup::ArchiveRows::RowLimit();
    startup::ArchiveRows::SetRowLimit(qsizetype(1) << 20);
    const auto limitBack = qScopeGuard([limit] { startup::ArchiveRows::SetRowLimit(limit); });
    const QString damaged = QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！");
    struct Case {
        const char* name;
        QByteArray row;  // how the row begins
        QString told;
    };
    const Case cases[] = {
        {"a goods row", "1\tJJ001\t", damaged + QStringLiteral("（表 pub_cjb 中有一行数据超过 1 MB）")},
        {"the version", QByteArray::number(data::kAccountDBVer) + '\n', damaged + QStringLiteral("（Sys_DBInfo 的数据不是版本号）")},
    };
    constexpr qint64 kRowBytes = qint64(64) << 20;
    const QString target = code + QStringLiteral("m");
    dropped << target;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString backup = env->path(QStringLiteral("long.bak"));
        ASSERT_TRUE(craftedarchive::WriteWithLongRow(plainDump, c.row, kRowBytes, backup));
        bool refused = false;
        QString error;
        const testenv::Cost cost = testenv::MeasureAfresh([&] { error = DBRestoreDatabase(backup, target, {}, 1, true, &refused); });
        EXPECT_TRUE(refused);
        EXPECT_TRUE(error == c.told) << error.left(300).toStdString();
        EXPECT_LT(cost.peakGrowth, 16 * testenv::kMiB);
        EXPECT_FALSE(super.DatabaseExists(target));
        QFile::remove(backup);
    }
}

// A COPY line is read as identifiers and nothing else; a work copy's
// columns take the built-in types their definition names, any other text.
TEST(ArchiveText, CopyLinesAndDefinitionsAreReadStrictly)
{
    struct Header {
        const char* line;
        bool ok;
        const char* table;
        QStringList columns;
    };
    const Header headers[] = {
        {"COPY public.pub_cjb (id, code, name) FROM stdin;", true, "pub_cjb", {"id", "code", "name"}},
        {"COPY public.\"商品 备份\" (\"编号\", \"品 名\", \"a\"\"b\") FROM stdin;", true, "商品 备份", {"编号", "品 名", "a\"b"}},
        {"COPY public.t  FROM stdin;", true, "t", {}},
        {"COPY public.pub_cjb (id) FROM stdin; ALTER ROLE shop PASSWORD 'x';", false, "", {}},
        {"COPY public.pub_cjb (id, (SELECT 1)) FROM stdin;", false, "", {}},
        {"COPY public.pub_cjb (id, id) FROM stdin;", false, "", {}},
        {"COPY other.pub_cjb (id) FROM stdin;", false, "", {}},
        {"COPY public.pub_cjb (id) FROM '/etc/passwd';", false, "", {}},
        {"COPY public.pub_cjb (id) FROM PROGRAM 'id';", false, "", {}},
    };
    for (const Header& h : headers) {
        SCOPED_TRACE(h.line);
        QString table;
        QStringList columns;
        EXPECT_EQ(startup::ReadCopyHeader(QString::fromUtf8(h.line), table, columns), h.ok);
        if (h.ok) {
            EXPECT_EQ(table, QString::fromUtf8(h.table));
            EXPECT_EQ(columns, h.columns);
        }
    }
    const startup::ColumnTypes types = startup::ReadTableDefinitions(QStringLiteral(
        "SET statement_timeout = 0;\n"
        "CREATE UNLOGGED TABLE public.work_copy (\n"
        "    id integer CHECK (lo_import('/etc/hostname') > 0),\n"
        "    name character varying(255) DEFAULT pg_read_file('/etc/hostname'::text),\n"
        "    price numeric(18,4),\n"
        "    at timestamp(3) without time zone,\n"
        "    tags text[],\n"
        "    odd public.mytype,\n"
        "    sly integerx,\n"
        "    loud text GENERATED ALWAYS AS (upper(name)) STORED,\n"
        "    CONSTRAINT c CHECK (id > 0)\n"
        ");\n"
        "ALTER ROLE shop SET search_path = loot;\n"));
    const QHash<QString, QString> expected = {
        {QStringLiteral("id"), QStringLiteral("integer")},
        {QStringLiteral("name"), QStringLiteral("character varying(255)")},
        {QStringLiteral("price"), QStringLiteral("numeric(18,4)")},
        {QStringLiteral("at"), QStringLiteral("timestamp(3) without time zone")},
        {QStringLiteral("tags"), QStringLiteral("text[]")},
        {QStringLiteral("odd"), QStringLiteral("text")},
        {QStringLiteral("sly"), QStringLiteral("text")},
    };
    EXPECT_EQ(types.value(QStringLiteral("work_copy")), expected);
}

// The rows of pg_restore's text come in pieces that split them anywhere: in
// a header, in a row, in the block's end mark. However split, every row is
// taken as it stands (a row that begins like the end mark too) and the
// statements around them are read whole.
TEST(ArchiveText, RowsAreTakenHoweverTheTextIsSplit)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    testdb::Fresh fresh(db::Kind::Server);
    ASSERT_TRUE(fresh.Made()) << fresh.MadeError().toStdString();
    db::Connection& c = fresh.conn();
    ASSERT_TRUE(c.Execute(QStringLiteral("CREATE TABLE t (id integer, name varchar(20))")));
    const QByteArray text = "--\n-- PostgreSQL database dump\n--\n\nSET client_encoding = 'UTF8';\n"
                            "SET standard_conforming_strings = on;\n\n"
                            "COPY public.t (id, name) FROM stdin;\n"
                            "1\t\xe9\x95\x9c\xe6\x9e\xb6\n"
                            "2\t\\\\.\n"
                            "3\t\\N\n"
                            "\\.\n\n\n";
    for (const qsizetype step : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), text.size()}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(c.Execute(QStringLiteral("TRUNCATE t")));
        db::CopyIn to;
        ASSERT_TRUE(to.Open(c.Server, c.User, c.Password, fresh.name()) && to.Execute(QStringLiteral("BEGIN")));
        startup::ArchiveRows rows(to, {QStringLiteral("3; 0 1 TABLE DATA public t shop")}, {{QStringLiteral("t"), {QStringLiteral("id"), QStringLiteral("name")}}},
                                  {}, {});
        bool taken = true;
        for (qsizetype at = 0; at < text.size() && taken; at += step)
            taken = rows.Take(text.mid(at, step));
        EXPECT_TRUE(taken && rows.Finish()) << rows.Detail().toStdString() << rows.Error().toStdString();
        ASSERT_TRUE(to.Execute(QStringLiteral("COMMIT")));
        EXPECT_EQ(c.Scalar(QStringLiteral("SELECT string_agg(id || ':' || coalesce(name, 'null'), ' ' ORDER BY id) FROM t")).toString(),
                  QStringLiteral("1:镜架 2:\\. 3:null"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, CraftedArchive, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
