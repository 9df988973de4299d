// A backup whose definitions differ from the account-set template's: views
// redefined under their own names, defaults and checks that read the
// server's files or stall the program, generated columns, missing columns, a
// newer version, and forms of a table's text that no check reads. A restored
// set is made from the template and takes only the backup's rows: what
// differs is turned away (the live set stays as it was) or never made.

#include "tests/startup/ReleaseBefore.h"
#include "tests/startup/StartupEnv.h"

#include "data/AccountUpgrade.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NewId.h"
#include "platform/db/Aside.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "startup/AccountConnection.h"
#include "startup/BackupCheck.h"
#include "startup/BackupRestore.h"
#include "startup/SchemaCheck.h"
#include "startup/SetFromBackup.h"
#include "tests/support/TemplateSets.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>
#include <memory>

namespace {

const QString kDefinitions = QStringLiteral("备份文件中表的定义（列、默认值、约束、索引或者权限）与帐套模板不同，为了安全不能恢复！");

}  // namespace

class RestoreDefinitions : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->Init();
        code = StartupEnv::CodeStem() + QStringLiteral("r1");
        env->MakeAccountSet(code);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        for (const char* sql : {"Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', 'live')",
                                "Insert Into Pub_Customer (ID, Code, Name) Values (1, 'KH001', '顾客')",
                                "Insert Into Member (ID, Code, Name) Values (1, 'HY001', '会员')"})
            ASSERT_TRUE(gDbAdo->Execute(QString::fromUtf8(sql))) << gDbAdo->LastErrorText().toStdString();
    }
    void TearDown() override
    {
        mAdmin.reset();
        mSuper.Close();
        env.reset();
    }

    bool server() const { return GetParam() == db::Kind::Server; }

    QString text(const QString& sql) { return gDbAdo->Scalar(sql).toString(); }

    // A backup of the live set with `change` made to it where it was made:
    // on the server by its superuser (a backup can come from anywhere). On
    // the server the live set is left closed: the restore logs in again.
    QString backupWith(const std::function<void(db::Connection&)>& change)
    {
        const QString path = env->path(QStringLiteral("b%1.bak").arg(++made));
        if (!server()) {
            // The statistics taken aside at log-in may still be writing the
            // live file: a plain copy meanwhile would be torn.
            db::WaitAside();
            EXPECT_TRUE(QFile::copy(gDbAdo->Server, path));
            QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
            db::Connection c;
            c.Server = path;
            EXPECT_TRUE(c.Open());
            change(c);
            return path;
        }
        gDbAdo->Close();
        const QString copy = code + QStringLiteral("c");
        db::Connection& admin = serverAdmin();
        copyLiveSet(admin, copy);
        {
            db::Connection c;
            EXPECT_TRUE(testdb::SuperuserSettings(c, copy));
            EXPECT_TRUE(c.Open());
            change(c);
            EXPECT_EQ(DBBackupDatabase(path, copy, c, false), QString());
        }
        EXPECT_TRUE(afterSessions(admin, copy, QStringLiteral("DROP DATABASE %1").arg(copy)));
        return path;
    }

    // Server: backups of an account set kept in a database that checks no
    // encoding (SQL_ASCII, as on a server set up without one), one after
    // each of `changes` in turn.
    QStringList sqlAsciiBackups(const QStringList& changes)
    {
        QStringList paths;
        const QString source = code + QStringLiteral("a");
        db::Connection& admin = serverAdmin();
        EXPECT_TRUE(admin.Execute(QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'SQL_ASCII' "
                                                 "LC_COLLATE 'C' LC_CTYPE 'C'").arg(source)))
            << admin.LastErrorText().toStdString();
        {
            db::Connection c;
            testdb::ServerSettings(c, source);
            EXPECT_TRUE(c.Open());
            QString error;
            EXPECT_TRUE(startup::MakeFromTemplate(c, error)) << error.toStdString();
            EXPECT_TRUE(c.Execute(QStringLiteral("INSERT INTO Sys_DBInfo (DBVer) VALUES (?)"), {data::kAccountDBVer}));
            for (const QString& sql : changes) {
                EXPECT_TRUE(c.Execute(sql)) << sql.toStdString() << ": " << c.LastErrorText().toStdString();
                paths << env->path(QStringLiteral("b%1.bak").arg(++made));
                EXPECT_EQ(DBBackupDatabase(paths.last(), source, c, false), QString());
            }
        }
        EXPECT_TRUE(afterSessions(admin, source, QStringLiteral("DROP DATABASE %1").arg(source)));
        return paths;
    }

    // Server, with the live set closed: a copy of it under the name `copy`.
    void copyLiveSet(db::Connection& admin, const QString& copy)
    {
        db::WaitAside();
        ASSERT_TRUE(afterSessions(admin, code, QStringLiteral("CREATE DATABASE %1 TEMPLATE %2 STRATEGY FILE_COPY").arg(copy, code)))
            << admin.LastErrorText().toStdString();
    }
    // `sql` once the sessions on `database` that just closed have left the
    // server: their ends are awaited there.
    bool afterSessions(db::Connection& admin, const QString& database, const QString& sql)
    {
        if (!mSuper.IsOpen() && testdb::SuperuserSettings(mSuper, QStringLiteral("postgres")))
            mSuper.Open();
        if (mSuper.IsOpen())
            mSuper.Execute(QStringLiteral("SELECT pg_terminate_backend(pid, 10000) FROM pg_stat_activity WHERE datname = ?"),
                           {database});
        return admin.Execute(sql);
    }

    // Restores as the restore command does; the message, and whether the backup was turned away.
    QString restore(const QString& backup, bool& refused)
    {
        const QString target = gDbAdo->Server;
        gDbAdo->Close();
        const QString error = server() ? DBRestoreDatabase(backup, code, {}, 1, true, &refused)
                                       : DBRestoreFile(backup, target, &refused);
        EXPECT_TRUE(DBAdoConnect(gDbAdo));
        return error;
    }

    // Each case's change made to a backup, restored: turned away with the
    // live set as it was, or restored with the template's definitions.
    struct DefinitionCase {
        const char* name;
        std::function<void(db::Connection&)> change;
        QString refusal;  // the message's beginning
        // On the server the backup's definitions are never made: the set is
        // restored with the template's, unless the refusal is of the rows.
        bool refusedOnServer = false;
    };
    void turnedAwayOrNeverMade(const std::vector<DefinitionCase>& cases);

    // The program's login on the server's maintenance database, opened once for the test.
    db::Connection& serverAdmin()
    {
        if (!mAdmin)
            mAdmin = startup::OpenServerAdmin();
        return *mAdmin;
    }

    std::unique_ptr<StartupEnv> env;
    QString code;
    int made = 0;
    std::unique_ptr<db::Connection> mAdmin;
    db::Connection mSuper;
};

namespace {

void run(db::Connection& c, const QStringList& statements)
{
    for (const QString& sql : statements)
        EXPECT_TRUE(c.Execute(sql)) << sql.toStdString() << ": " << c.LastErrorText().toStdString();
}

// File: a table's text rewritten in the file's own catalogue, as a person
// with another program could.
void rewriteTable(db::Connection& c, const QString& table, const QRegularExpression& from, const QString& to)
{
    QString sql = c.Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table}).toString();
    ASSERT_TRUE(sql.contains(from)) << sql.toStdString();
    sql.replace(from, to);
    run(c, {QStringLiteral("PRAGMA writable_schema = ON")});
    ASSERT_TRUE(c.Execute(QStringLiteral("UPDATE sqlite_master SET sql = ? WHERE name = ?"), {sql, table}))
        << c.LastErrorText().toStdString();
    run(c, {QStringLiteral("PRAGMA writable_schema = OFF")});
}

// File: a table made again from its text rewritten, its rows kept, as a
// person with another program could (the forms that need an index of their own).
void remakeTable(db::Connection& c, const QString& table, const QRegularExpression& from, const QString& to)
{
    QString sql = c.Scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {table}).toString();
    ASSERT_TRUE(sql.contains(from)) << sql.toStdString();
    sql.replace(from, to);
    run(c, {QStringLiteral("PRAGMA legacy_alter_table = ON"), QStringLiteral("ALTER TABLE %1 RENAME TO old_%1").arg(table), sql,
            QStringLiteral("INSERT INTO %1 SELECT * FROM old_%1").arg(table), QStringLiteral("DROP TABLE old_%1").arg(table)});
}

// A restored work copy of a user's: its two plain columns and its row, and
// none of its checks or defaults (a new row goes in as it is).
void expectPlainWorkCopy(db::Connection& c)
{
    QStringList columns = c.TableColumns(QStringLiteral("work_copy"));
    for (QString& column : columns)
        column = column.toLower();
    EXPECT_EQ(columns, (QStringList{QStringLiteral("id"), QStringLiteral("name")}));
    EXPECT_EQ(c.Scalar(QStringLiteral("SELECT Name FROM work_copy WHERE ID = 1")).toString(), QStringLiteral("own"));
    run(c, {QStringLiteral("INSERT INTO work_copy (ID) VALUES (2)")});
    EXPECT_TRUE(c.Scalar(QStringLiteral("SELECT Name FROM work_copy WHERE ID = 2")).isNull());
}

}  // namespace

void RestoreDefinitions::turnedAwayOrNeverMade(const std::vector<DefinitionCase>& cases)
{
    const bool onServer = server();
    for (const DefinitionCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString goods = text(QStringLiteral("Select Name From Pub_CJB Where ID=1"));
        const QString customer = text(QStringLiteral("Select Name From Pub_Customer Where ID=1"));
        const QString backup = backupWith([&c](db::Connection& conn) {
            c.change(conn);
            run(conn, {QStringLiteral("UPDATE Pub_CJB SET Name = 'backup'")});
        });
        bool refused = false;
        const QString error = restore(backup, refused);
        if (onServer && !c.refusedOnServer) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("backup"));
            EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")), QStringLiteral("0"));
            EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_attrdef d JOIN pg_class c ON c.oid = d.adrelid "
                                          "WHERE c.relname = 'pub_customer' AND pg_get_expr(d.adbin, d.adrelid) LIKE '%pg_read%'")),
                      QStringLiteral("0"));
            EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conname = 'loot'")), QStringLiteral("0"));
            EXPECT_FALSE(gDbAdo->TableColumns(QStringLiteral("Pub_CJB")).contains(QStringLiteral("loud"), Qt::CaseInsensitive));
            EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_indexes WHERE indexname = 'ix_loot'")), QStringLiteral("0"));
            continue;
        }
        EXPECT_TRUE(refused);
        EXPECT_TRUE(error.startsWith(c.refusal)) << error.toStdString();
        EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), goods);
        EXPECT_EQ(text(QStringLiteral("Select Name From Pub_Customer Where ID=1")), customer);
        if (onServer) {
            EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")), QStringLiteral("0"));
        }
    }
}

TEST_P(RestoreDefinitions, DefinitionsThatDifferAreTurnedAwayOrNeverMade)
{
    const bool onServer = server();
    turnedAwayOrNeverMade({
        {"a default that reads a file",
         [onServer](db::Connection& c) {
             if (onServer)
                 run(c, {QStringLiteral("ALTER TABLE Pub_Customer ALTER COLUMN SName SET DEFAULT pg_read_file('/etc/passwd')")});
             else
                 rewriteTable(c, QStringLiteral("Pub_Customer"), QRegularExpression(QStringLiteral("SName\\s+VARCHAR\\(255\\)")),
                              QStringLiteral("SName VARCHAR(255) DEFAULT (hex(randomblob(8)))"));
         },
         kDefinitions},
        {"a check that reads a file or builds a huge text",
         [onServer](db::Connection& c) {
             if (onServer)
                 run(c, {QStringLiteral("ALTER TABLE Pub_CJB ADD CONSTRAINT loot CHECK (current_database() NOT LIKE "
                                        "'%restoring' OR lo_import('/etc/hostname') > 0)")});
             else
                 rewriteTable(c, QStringLiteral("Pub_CJB"), QRegularExpression(QStringLiteral("\\)\\s*$")),
                              QStringLiteral(", CHECK (length(printf('%.*c', 900000000, 'x')) > 0))"));
         },
         kDefinitions},
        {"a generated column",
         [onServer](db::Connection& c) {
             run(c, {onServer ? QStringLiteral("ALTER TABLE Pub_CJB ADD COLUMN Loud TEXT GENERATED ALWAYS AS (upper(Name)) STORED")
                              : QStringLiteral("ALTER TABLE Pub_CJB ADD COLUMN Loud TEXT AS (upper(Name))")});
         },
         kDefinitions},
        {"an index of its own",
         [](db::Connection& c) { run(c, {QStringLiteral("CREATE INDEX ix_loot ON Pub_CJB (upper(Name))")}); },
         kDefinitions},
        {"a column missing",
         [onServer](db::Connection& c) {
             run(c, {QStringLiteral("DROP INDEX ix_Pub_Customer_Name"),
                     QStringLiteral("ALTER TABLE Pub_Customer DROP COLUMN Name")
                         + (onServer ? QStringLiteral(" CASCADE") : QString())});
         },
         kDefinitions},
    });
}

TEST_P(RestoreDefinitions, ANewerVersionIsTurnedAwayAsNewer)
{
    turnedAwayOrNeverMade({
        {"a newer version",
         [](db::Connection& c) { run(c, {QStringLiteral("UPDATE Sys_DBInfo SET DBVer = 9999")}); },
         QStringLiteral("备份文件的帐套版本号（9999）比本程序的帐套版本号（%1）高，不能恢复，请先升级程序！")
             .arg(data::kAccountDBVer), true},
        // What a newer program adds is told as newer, not as code of its own.
        {"a newer version with a view and a column of its own",
         [](db::Connection& c) {
             run(c, {QStringLiteral("UPDATE Sys_DBInfo SET DBVer = %1").arg(data::kAccountDBVer + 1),
                     QStringLiteral("CREATE VIEW v_newer AS SELECT Code FROM Pub_CJB"),
                     QStringLiteral("ALTER TABLE Pub_CJB ADD Newer INTEGER DEFAULT 0")});
         },
         QStringLiteral("备份文件的帐套版本号（%1）比本程序的帐套版本号（%2）高，不能恢复，请先升级程序！")
             .arg(data::kAccountDBVer + 1)
             .arg(data::kAccountDBVer), true},
    });
}

// Forms of a table's definition that no check reads: a restored set is made
// from the template and takes only the backup's rows, so that none of them
// comes over, and every row does.
TEST_P(RestoreDefinitions, ARestoredSetHasTheTemplatesDefinitionsAndEveryRow)
{
    struct Case {
        const char* name;
        std::function<void(db::Connection&)> change;  // on the backup
        std::function<void(db::Connection&)> after;   // on the restored set, or on the live one when refused
        bool refused = false;
    };
    const auto anyName = [](const char* name) { return QRegularExpression(QLatin1String(name) + QStringLiteral("\\s+VARCHAR\\(255\\)")); };
    const std::vector<Case> fileCases = {
        {"a unique bill code that drops a second line",
         [&](db::Connection& c) { remakeTable(c, QStringLiteral("JXC_IOCKCJB"), anyName("BillCode"), QStringLiteral("BillCode VARCHAR(255) UNIQUE ON CONFLICT IGNORE")); },
         [](db::Connection& c) {
             run(c, {QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode) VALUES (1, 'XS001')"),
                     QStringLiteral("INSERT INTO JXC_IOCKCJB (ID, BillCode) VALUES (2, 'XS001')")});
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM JXC_IOCKCJB")).toInt(), 2);
         }},
        {"a key that replaces a stored customer",
         [&](db::Connection& c) { remakeTable(c, QStringLiteral("Pub_Customer"), QRegularExpression(QStringLiteral("PRIMARY KEY \\(ID\\)")), QStringLiteral("PRIMARY KEY (ID) ON CONFLICT REPLACE")); },
         [](db::Connection& c) {
             EXPECT_FALSE(c.Execute(QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name) VALUES (1, 'KH002', 'other')")));
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT Name FROM Pub_Customer WHERE ID = 1")).toString(), QStringLiteral("顾客"));
         }},
        {"a named check written without blanks",
         [](db::Connection& c) { rewriteTable(c, QStringLiteral("Pub_CJB"), QRegularExpression(QStringLiteral("\\)\\s*$")), QStringLiteral(",CONSTRAINT\"c\"CHECK(length(Name)<9))")); },
         [](db::Connection& c) { run(c, {QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name) VALUES (2, 'JJ002', 'a long name')")}); }},
        {"a quoted collation written without blanks",
         [&](db::Connection& c) { rewriteTable(c, QStringLiteral("Pub_CJB"), anyName("Name"), QStringLiteral("Name VARCHAR(255)COLLATE\"NOCASE\"")); },
         [](db::Connection& c) { EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM Pub_CJB WHERE Name = 'BACKUP'")).toInt(), 0); }},
        {"a log sequence at its largest",
         [](db::Connection& c) {
             run(c, {QStringLiteral("INSERT INTO Sys_Log (BillCode) VALUES ('before')"),
                     QStringLiteral("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'Sys_Log'")});
         },
         [](db::Connection& c) {
             run(c, {QStringLiteral("INSERT INTO Sys_Log (BillCode) VALUES ('after')")});
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM Sys_Log WHERE BillCode IN ('before', 'after')")).toInt(), 2);
         }},
        {"a table without row ids",
         [&](db::Connection& c) { remakeTable(c, QStringLiteral("Pub_Customer"), QRegularExpression(QStringLiteral("\\)\\s*$")), QStringLiteral(") WITHOUT ROWID")); },
         [](db::Connection& c) { EXPECT_TRUE(c.Scalar(QStringLiteral("SELECT rowid FROM Pub_Customer WHERE ID = 1")).isValid()); }},
        // A user's work copy: a check its row breaks fails if it runs on reading.
        {"a table of its own with a check, a default and a generated column",
         [](db::Connection& c) {
             run(c, {QStringLiteral("CREATE TABLE work_copy (ID INTEGER, Name TEXT)"), QStringLiteral("INSERT INTO work_copy VALUES (1, 'own')")});
             rewriteTable(c, QStringLiteral("work_copy"), QRegularExpression(QStringLiteral("Name TEXT")),
                          QStringLiteral("Name TEXT DEFAULT (hex(randomblob(8))) CHECK (ID < 0), Loud TEXT AS (upper(Name))"));
         },
         [](db::Connection& c) { expectPlainWorkCopy(c); }},
        {"a virtual table of its own",
         [](db::Connection& c) {
             run(c, {QStringLiteral("CREATE VIRTUAL TABLE work_box USING rtree(ID, X0, X1)"),
                     QStringLiteral("INSERT INTO work_box VALUES (1, 2, 3)")});
         },
         [](db::Connection& c) { EXPECT_FALSE(c.TableExists(QStringLiteral("work_box"))); },
         true},
    };
    const std::vector<Case> serverCases = {
        {"an unlogged goods table",
         [](db::Connection& c) { run(c, {QStringLiteral("ALTER TABLE Pub_CJB SET UNLOGGED")}); },
         [](db::Connection& c) { EXPECT_EQ(c.Scalar(QStringLiteral("SELECT relpersistence FROM pg_class WHERE relname = 'pub_cjb'")).toString(), QStringLiteral("p")); }},
        {"a log sequence that ends or cycles",
         [](db::Connection& c) {
             run(c, {QStringLiteral("INSERT INTO Sys_Log (BillCode) VALUES ('before')"),
                     QStringLiteral("SELECT setval('sys_log_id_seq', 1, false)"),
                     QStringLiteral("ALTER SEQUENCE sys_log_id_seq MAXVALUE 2 CYCLE")});
         },
         [](db::Connection& c) {
             for (int i = 0; i < 3; ++i)
                 run(c, {QStringLiteral("INSERT INTO Sys_Log (BillCode) VALUES ('after')")});
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(DISTINCT ID) FROM Sys_Log WHERE BillCode IN ('before', 'after')")).toInt(), 4);
         }},
        // A table of its own comes over with its plain columns only.
        {"a table that inherits the goods",
         [](db::Connection& c) {
             run(c, {QStringLiteral("CREATE TABLE Pub_CJB_Extra (Extra INTEGER) INHERITS (Pub_CJB)"),
                     QStringLiteral("INSERT INTO Pub_CJB_Extra (ID, Code, Name, Extra) VALUES (1, 'JJ009', 'inherited', 1)")});
         },
         [](db::Connection& c) {
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM Pub_CJB WHERE ID = 1")).toInt(), 1);
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM pg_inherits")).toInt(), 0);
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT Name FROM Pub_CJB_Extra WHERE Extra = 1")).toString(), QStringLiteral("inherited"));
         }},
        // Its check would call a server function while its rows are read.
        {"a table of its own with a check, a default and a generated column",
         [copy = code + QStringLiteral("c")](db::Connection& c) {
             run(c, {QStringLiteral("CREATE UNLOGGED TABLE work_copy (ID INTEGER CHECK (current_database() = '%1' "
                                    "OR lo_import('/etc/hostname') > 0), Name TEXT DEFAULT pg_read_file('/etc/hostname'), "
                                    "Loud TEXT GENERATED ALWAYS AS (upper(Name)) STORED)")
                         .arg(copy),
                     QStringLiteral("INSERT INTO work_copy (ID, Name) VALUES (1, 'own')")});
         },
         [](db::Connection& c) {
             expectPlainWorkCopy(c);
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT relpersistence FROM pg_class WHERE relname = 'work_copy'")).toString(), QStringLiteral("p"));
             EXPECT_EQ(c.Scalar(QStringLiteral("SELECT count(*) FROM pg_largeobject_metadata")).toInt(), 0);
         }},
    };
    // The restored set's table texts, to compare with the template's.
    const auto tableTexts = [this](db::Connection& c) {
        QStringList texts;
        auto rs = c.OpenRecordset(server() ? QStringLiteral("SELECT c.relname || ' ' || c.relpersistence || ' ' || c.relkind "
                                                           "FROM pg_class c WHERE c.relnamespace = 'public'::regnamespace ORDER BY 1")
                                           : QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL ORDER BY name"));
        for (; rs && !rs->Eof(); rs->MoveNext())
            texts << rs->Text(0);
        return texts;
    };
    const QStringList made = tableTexts(*gDbAdo);
    for (const Case& c : server() ? serverCases : fileCases) {
        SCOPED_TRACE(c.name);
        const QString backup = backupWith([&c](db::Connection& conn) {
            run(conn, {QStringLiteral("UPDATE Pub_CJB SET Name = 'backup'")});
            c.change(conn);
        });
        bool refused = false;
        const QString error = restore(backup, refused);
        if (c.refused) {
            EXPECT_TRUE(error.startsWith(kDefinitions)) << error.toStdString();
            c.after(*gDbAdo);
            continue;
        }
        EXPECT_EQ(error, QString());
        if (!error.isEmpty())
            continue;
        const QStringList restored = tableTexts(*gDbAdo);
        for (const QString& t : made)
            EXPECT_TRUE(restored.contains(t)) << t.toStdString();
        EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("backup"));
        EXPECT_EQ(text(QStringLiteral("Select Name From Pub_Customer Where ID=1")), QStringLiteral("顾客"));
        EXPECT_EQ(text(QStringLiteral("Select Name From Member Where ID=1")), QStringLiteral("会员"));
        c.after(*gDbAdo);
    }
}

// Views of the backup under the template's names are made again from the
// template; an earlier release's set lacking a column the upgrade adds, and
// a user's work copies of a table (one named in words of its own), go live.
TEST_P(RestoreDefinitions, ViewsAreTheTemplatesAfterARestore)
{
    const QString backup = backupWith([this](db::Connection& c) {
        const QString tail = QStringLiteral(" M.* FROM Member M LEFT JOIN Mem_Group G ON G.ID = M.GroupID");
        run(c, {QStringLiteral("DROP VIEW v_member"),
                server() ? QStringLiteral("CREATE VIEW v_member AS SELECT G.Code AS GroupCode, "
                                          "CAST(lo_export(0, '/tmp/loot') AS VARCHAR(255)) AS GroupName,")
                               + tail
                         : QStringLiteral("CREATE VIEW v_member AS SELECT G.Code AS GroupCode, "
                                          "(SELECT Pwd FROM Sys_Users WHERE Pwd IS NOT NULL LIMIT 1) AS GroupName,")
                               + tail,
                QStringLiteral("DROP VIEW v_pub_customer"),
                QStringLiteral("CREATE VIEW v_pub_customer AS SELECT G.Code AS GroupCode, G.Name AS GroupName, M.* "
                               "FROM Pub_Customer M LEFT JOIN Pub_CusGroup G ON G.ID = M.GroupID WHERE 1 = 0"),
                QStringLiteral("ALTER TABLE JXC_SFDetail DROP COLUMN OrderNo"),
                QStringLiteral("CREATE TABLE Pub_CJB001 AS SELECT * FROM Pub_CJB"),
                QStringLiteral("CREATE TABLE \"商品 备份\" AS SELECT ID AS \"编号\", Name AS \"品 名\" FROM Pub_CJB"),
                QStringLiteral("UPDATE Pub_CJB SET Name = 'backup'")});
        if (!server())
            run(c, {QStringLiteral("UPDATE Sys_Users SET Pwd = 'hash-of-a-password'")});
    });
    bool refused = false;
    EXPECT_EQ(restore(backup, refused), QString());
    EXPECT_FALSE(refused);
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("backup"));
    EXPECT_EQ(text(QStringLiteral("Select count(*) From v_pub_customer")), QStringLiteral("1"));
    EXPECT_EQ(text(QStringLiteral("Select GroupName From v_member Where ID=1")), QString());
    EXPECT_EQ(gDbAdo->TableColumns(QStringLiteral("JXC_SFDetail")).filter(QStringLiteral("OrderNo"), Qt::CaseInsensitive).size(), 1);
    EXPECT_TRUE(gDbAdo->TableExists(QStringLiteral("Pub_CJB001")));
    EXPECT_EQ(text(QStringLiteral("Select \"品 名\" From \"商品 备份\" Where \"编号\" = 1")), QStringLiteral("live"));
    const QString viewText = server() ? text(QStringLiteral("SELECT pg_get_viewdef('v_member')"))
                                      : text(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'v_member'"));
    EXPECT_FALSE(viewText.contains(QStringLiteral("lo_export")) || viewText.contains(QStringLiteral("Sys_Users")))
        << viewText.toStdString();
}

// A backup of the release before goes live upgraded, every row kept.
TEST_P(RestoreDefinitions, ASetOfTheReleaseBeforeIsUpgradedWhenRestored)
{
    const QString backup = backupWith([](db::Connection& c) { releasebefore::Make(c); });
    bool refused = false;
    EXPECT_EQ(restore(backup, refused), QString());
    EXPECT_FALSE(refused);
    releasebefore::ExpectUpgraded(*gDbAdo);
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("live"));
}

// Server: the first restore of the template keeps the definitions it made,
// where no session can connect; the restores after it copy them instead of
// making them again, and take only the backup's rows just as well.
TEST_P(RestoreDefinitions, RestoresAfterTheFirstCopyTheDefinitionsItKept)
{
    if (!server())
        GTEST_SKIP() << "server only";
    const QString backup = backupWith([](db::Connection& c) {
        run(c, {QStringLiteral("UPDATE Pub_CJB SET Name = 'backup'"),
                QStringLiteral("ALTER TABLE Pub_CJB ADD CONSTRAINT loot CHECK (length(Name) < 100)")});
    });
    // A copy kept for an earlier text of the template goes at the next restore.
    const QString kept = startup::RestoreTemplateName(gDBUser);
    const QString older = kept.chopped(16) + QStringLiteral("0000000000000000");
    db::Connection own;
    db::Connection* admin = testdb::Admin(own);
    ASSERT_TRUE(admin);
    ASSERT_TRUE(admin->Execute(QStringLiteral("CREATE DATABASE %1 STRATEGY FILE_COPY").arg(older))) << admin->LastErrorText().toStdString();
    bool refused = false;
    ASSERT_EQ(restore(backup, refused), QString());
    EXPECT_FALSE(admin->DatabaseExists(older));
    testdb::DropDatabase(*admin, older);
    EXPECT_EQ(text(QStringLiteral("SELECT datallowconn::text || ' ' || pg_get_userbyid(datdba) FROM pg_database WHERE datname = '%1'")
                       .arg(kept)),
              QStringLiteral("false ") + gDBUser);

    run(*gDbAdo, {QStringLiteral("UPDATE Pub_CJB SET Name = 'live'")});
    QStringList sent;
    db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql.simplified(); });
    const QString error = restore(backup, refused);
    db::Connection::SetStatementHook({});
    EXPECT_EQ(error, QString());
    EXPECT_FALSE(refused);
    // Copied by its files, not block by block through the write-ahead log.
    EXPECT_EQ(sent.filter(QRegularExpression(QStringLiteral("^CREATE DATABASE \\S+ TEMPLATE \"?%1\"? STRATEGY FILE_COPY$").arg(kept))).size(), 1)
        << sent.filter(QStringLiteral("CREATE DATABASE")).join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(sent.filter(QRegularExpression(QStringLiteral("^CREATE (TABLE|VIEW|INDEX)"), QRegularExpression::CaseInsensitiveOption))
                    .isEmpty());
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("backup"));
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM pg_constraint WHERE conname = 'loot'")), QStringLiteral("0"));
    QString detail;
    EXPECT_EQ(startup::CheckAccountSetDb(*gDbAdo, detail), startup::BackupFault::None) << detail.toStdString();
    // No session reaches the kept definitions, the program's login included.
    auto there = startup::OpenServerAdmin(kept);
    EXPECT_FALSE(there->IsOpen());

    // Another login that makes databases restores from definitions of its
    // own: the tables of the set it restored are its own.
    db::Connection super;
    if (!testdb::SuperuserSettings(super, QStringLiteral("postgres")) || !super.Open())
        return;
    const QString login = QStringLiteral("shop_keeper_%1").arg(QCoreApplication::applicationPid());
    const QString other = code + QStringLiteral("k");
    ASSERT_TRUE(super.Execute(QStringLiteral("CREATE ROLE %1 LOGIN CREATEDB PASSWORD 'keeper-pw'").arg(login)));
    const QString user = gDBUser, password = gDBPwd;
    gDBUser = login;
    gDBPwd = QStringLiteral("keeper-pw");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "its first restore" : "a restore from its kept definitions");
        sent.clear();
        db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql.simplified(); });
        EXPECT_EQ(DBRestoreDatabase(backup, other, {}, 1, true, &refused), QString());
        db::Connection::SetStatementHook({});
        // Every database it makes is copied by its files: the one it fills
        // (from template0 the first time) and the definitions it keeps.
        const QStringList made = sent.filter(QRegularExpression(QStringLiteral("^CREATE DATABASE ")));
        EXPECT_EQ(made.size(), round == 0 ? 2 : 1) << made.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(made.filter(QRegularExpression(QStringLiteral(" STRATEGY FILE_COPY$"))), made);
        // The sessions the restore opened on the database it made, ended
        // before it took the set's name: one that makes the definitions
        // (the first time only), one that reads its columns and checks it,
        // and the one its rows go through.
        EXPECT_EQ(super.Scalar(QStringLiteral("SELECT sessions FROM pg_stat_database WHERE datname = ?"), {other}).toInt(),
                  round == 0 ? 3 : 2);
        auto restored = startup::OpenServerAdmin(other);
        ASSERT_TRUE(restored->IsOpen());
        EXPECT_EQ(restored->Scalar(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")).toString(), QStringLiteral("backup"));
        EXPECT_EQ(restored->Scalar(QStringLiteral("SELECT count(*) FROM pg_class WHERE relnamespace = 'public'::regnamespace "
                                                  "AND relowner <> (SELECT oid FROM pg_roles WHERE rolname = current_user)"))
                      .toInt(),
                  0);
    }
    gDBUser = user;
    gDBPwd = password;
    testdb::DropDatabase(super, other);
    testdb::DropDatabase(super, startup::RestoreTemplateName(login));
    EXPECT_TRUE(super.Execute(QStringLiteral("DROP ROLE %1").arg(login))) << super.LastErrorText().toStdString();
}

// What a restore's own login could change on the server while it owned the
// restored database (its settings, default privileges, grants) is seen in
// the check before it goes live.
TEST_P(RestoreDefinitions, WhatTheRestoreLoginCouldChangeIsChecked)
{
    if (!server())
        GTEST_SKIP() << "server only";
    gDbAdo->Close();
    const QString copy = code + QStringLiteral("c");
    db::Connection* const admin = &serverAdmin();
    const QString changes[] = {
        QStringLiteral("ALTER DATABASE %1 SET timezone TO 'Pacific/Apia'").arg(copy),
        QStringLiteral("ALTER DEFAULT PRIVILEGES GRANT ALL ON TABLES TO PUBLIC"),
        QStringLiteral("GRANT ALL ON Pub_CJB TO PUBLIC"),
        QStringLiteral("GRANT CREATE ON SCHEMA public TO PUBLIC"),
        QStringLiteral("GRANT CONNECT ON DATABASE %1 TO PUBLIC").arg(copy),
    };
    for (const QString& change : changes) {
        SCOPED_TRACE(change.toStdString());
        copyLiveSet(*admin, copy);
        {
            db::Connection c;
            testdb::ServerSettings(c, copy);
            ASSERT_TRUE(c.Open());
            QString detail;
            EXPECT_EQ(startup::CheckAccountSetDb(c, detail), startup::BackupFault::None) << detail.toStdString();
            ASSERT_TRUE(c.Execute(change)) << c.LastErrorText().toStdString();
            ASSERT_TRUE(c.Open());  // database settings take effect in new sessions
            EXPECT_EQ(startup::CheckAccountSetDb(c, detail), startup::BackupFault::Definitions);
            EXPECT_FALSE(detail.isEmpty());
        }
        EXPECT_TRUE(afterSessions(*admin, copy, QStringLiteral("DROP DATABASE %1").arg(copy)));
    }
}

// A restored file that was in write-ahead mode is in the program's own
// journal mode, so that the mark of the next restore is in the file, where
// the other programs on it look: their writes after it are refused.
TEST_P(RestoreDefinitions, ARestoredWriteAheadFileRefusesARacingWrite)
{
    if (server())
        GTEST_SKIP() << "file only";
    const QString live = gDbAdo->Server;
    const QString walBackup = backupWith([](db::Connection& c) {
        run(c, {QStringLiteral("PRAGMA journal_mode = WAL"), QStringLiteral("UPDATE Pub_CJB SET Name = 'wal'")});
    });
    const QString plainBackup = backupWith([](db::Connection& c) { run(c, {QStringLiteral("UPDATE Pub_CJB SET Name = 'plain'")}); });
    bool refused = false;
    ASSERT_EQ(restore(walBackup, refused), QString());
    EXPECT_EQ(text(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("wal"));

    // Another program, on the set as the first restore left it.
    db::Connection other;
    other.Server = live;
    ASSERT_TRUE(other.Open());
    ASSERT_TRUE(other.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (2, 'JJ002', 'before')")));
    gDbAdo->Close();
    ASSERT_EQ(DBRestoreFile(plainBackup, live), QString());
    EXPECT_FALSE(other.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (3, 'JJ003', 'raced')")));
    EXPECT_EQ(other.LastErrorText(), db::Connection::ReplacedText());
    ASSERT_TRUE(DBAdoConnect(gDbAdo));
    EXPECT_EQ(text(QStringLiteral("Select Name From Pub_CJB Where ID=1")), QStringLiteral("plain"));
    EXPECT_EQ(text(QStringLiteral("Select count(*) From Pub_CJB Where ID > 1")), QStringLiteral("0"));
}

// A file backup's values its columns cannot hold, and ids the next row
// could not follow, turn it away naming the table, row and column; values
// that are the column's kind in another form are brought into it.
TEST_P(RestoreDefinitions, ValuesTheirColumnsCannotHoldAreRefusedByTableRowAndColumn)
{
    if (server())
        GTEST_SKIP() << "file only: a server's columns hold only their own kind";
    const QString damaged = QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！（");
    const QString bill = QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, OrderType) VALUES (%1, 'XS001', %2)");
    struct Case {
        const char* name;
        QStringList statements;
        QString detail;  // empty: restored
    };
    const Case cases[] = {
        {"text in an integer column", {bill.arg(QStringLiteral("7"), QStringLiteral("'x41'"))},
         QStringLiteral("JXC_IOCK 表ID 为 7 的行的 OrderType 列的值“x41”不是整数")},
        {"a NUL inside a text", {QStringLiteral("UPDATE Pub_CJB SET Name = 'ab' || char(0) || 'cde' WHERE ID = 1")},
         QStringLiteral("Pub_CJB 表ID 为 1 的行的 Name 列中含有空字符")},
        {"a blob in a text column", {QStringLiteral("UPDATE Pub_CJB SET Name = x'0102' WHERE ID = 1")},
         QStringLiteral("Pub_CJB 表ID 为 1 的行的 Name 列不是文字")},
        {"text in a number column, a row without an ID",
         {QStringLiteral("INSERT INTO JXC_CKCJB (CKName, CLCode, Amount) VALUES ('W1', 'JJ001', 1), ('W1', 'JJ002', 'abc')")},
         QStringLiteral("JXC_CKCJB 表第 2 行的 Amount 列的值“abc”不是数值")},
        {"an endless number", {QStringLiteral("INSERT INTO JXC_CKCJB (CKName, CLCode, Amount) VALUES ('W1', 'JJ001', 9e999)")},
         QStringLiteral("JXC_CKCJB 表第 1 行的 Amount 列的值“Inf”不是有限的数值")},
        {"an integer beyond 32 bits", {bill.arg(QStringLiteral("8"), QStringLiteral("4294967296"))},
         QStringLiteral("JXC_IOCK 表ID 为 8 的行的 OrderType 列的值“4294967296”超出整数范围")},
        {"a bill id the next bill cannot follow", {bill.arg(QStringLiteral("2147483647"), QStringLiteral("41"))},
         QStringLiteral("JXC_IOCK 表ID 为 2147483647 的行的 ID 列的值 2147483647 已到编号的上限，以后新增的记录无法编号")},
        {"a log id at the 64-bit limit",
         {QStringLiteral("INSERT INTO Sys_Log (ID, Operation) VALUES (9223372036854775807, 'x')")},
         QStringLiteral("Sys_Log 表ID 为 9223372036854775807 的行的 ID 列的值“9223372036854775807”超出整数范围")},
        {"bytes that are no UTF-8 in a text", {QStringLiteral("UPDATE Pub_CJB SET Name = CAST(x'FFFE41' AS TEXT) WHERE ID = 1")},
         QStringLiteral("Pub_CJB 表ID 为 1 的行的 Name 列不是有效的 UTF-8 文字")},
        {"a date longer than its column",
         {QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, BillDate) VALUES (9, 'XS009', '2024-05-06 12:00:00 and the day after')")},
         QStringLiteral("JXC_IOCK 表ID 为 9 的行的 BillDate 列的值“2024-05-06 12:00:00 …”超过 20 个字符")},
        {"a code of 100 000 characters",
         {QStringLiteral("UPDATE Pub_CJB SET Code = replace(hex(zeroblob(50000)), '0', 'x') WHERE ID = 1")},
         QStringLiteral("Pub_CJB 表ID 为 1 的行的 Code 列的值“xxxxxxxxxxxxxxxxxxxx…”超过 255 个字符")},
        {"numbers as text, whole reals, the largest id that leaves room and a name as long as its column",
         {bill.arg(QStringLiteral("2147483646"), QStringLiteral("'41'")),
          QStringLiteral("UPDATE Pub_CJB SET GroupID = 3.0, Name = ? WHERE ID = 1")},
         {}},
    };
    // Characters of four bytes each: the column holds 255 of them.
    const QString longName = QStringLiteral("\U0001F453").repeated(255);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString backup = backupWith([&](db::Connection& c) {
            run(c, {QStringLiteral("DELETE FROM JXC_CKCJB")});
            for (const QString& sql : k.statements)
                ASSERT_TRUE(sql.contains(QLatin1Char('?')) ? c.Execute(sql, {longName}) : c.Execute(sql)) << sql.toStdString();
        });
        bool refused = false;
        const QString error = restore(backup, refused);
        if (k.detail.isEmpty()) {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(text(QStringLiteral("SELECT typeof(OrderType) || OrderType FROM JXC_IOCK WHERE ID = 2147483646")),
                      QStringLiteral("integer41"));
            EXPECT_EQ(text(QStringLiteral("SELECT typeof(GroupID) || GroupID FROM Pub_CJB WHERE ID = 1")),
                      QStringLiteral("integer3"));
            EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")), longName);
            // The next bill is numbered.
            EXPECT_EQ(GetNewID(*gDbAdo, QStringLiteral("JXC_IOCK")), std::optional<int>(2147483647));
            run(*gDbAdo, {QStringLiteral("DELETE FROM JXC_IOCK")});
            continue;
        }
        EXPECT_TRUE(refused);
        EXPECT_EQ(error, damaged + k.detail + QStringLiteral("）"));
        // The live set stays as it was.
        EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")), QStringLiteral("live"));
        EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM JXC_IOCK")), QStringLiteral("0"));
    }
    // The set as the last restore left it: its own backup restores.
    const QString own = env->path(QStringLiteral("own.bak"));
    ASSERT_EQ(DBBackupDatabase(own, code, *gDbAdo, false), QString());
    bool refused = false;
    EXPECT_EQ(restore(own, refused), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")), longName);
}

// A server backup's rows that their columns cannot hold turn it away in the
// program's words, naming the table; the server's own words, which echo the
// row, go to the error log.
TEST_P(RestoreDefinitions, ServerRowsTheirColumnsCannotHoldAreRefusedByTable)
{
    if (!server())
        GTEST_SKIP() << "server backups only";
    const QString damaged = QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！（");
    struct Case {
        const char* name;
        QStringList statements;  // on a copy of the live set, by its superuser
        QString detail;
        QString logged;  // a part of the server's words
    };
    // A column's length taken off in the catalogue: the views over it stay.
    const QString anyLength = QStringLiteral("UPDATE pg_attribute SET atttypmod = -1 WHERE attrelid = '%1'::regclass AND attname = '%2'");
    const Case cases[] = {
        {"a date longer than its column",
         {anyLength.arg(QStringLiteral("jxc_iock"), QStringLiteral("billdate")),
          QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, BillDate) VALUES (9, 'XS009', '2024-05-06 12:00:00 and the day after')")},
         QStringLiteral("表 jxc_iock 中有文字超过了列的长度"), QStringLiteral("value too long")},
        {"a code of 100 000 characters",
         {anyLength.arg(QStringLiteral("pub_cjb"), QStringLiteral("code")),
          QStringLiteral("UPDATE Pub_CJB SET Code = repeat('x', 100000) WHERE ID = 1")},
         QStringLiteral("表 pub_cjb 中有文字超过了列的长度"), QStringLiteral("value too long")},
        {"text in a number column",
         {QStringLiteral("ALTER TABLE JXC_IOCK ALTER ObjID TYPE text"),
          QStringLiteral("INSERT INTO JXC_IOCK (ID, Code, ObjID) VALUES (7, 'XS001', 'x41')")},
         QStringLiteral("表 jxc_iock 中有列存放不了的值"), QStringLiteral("invalid input syntax")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString backup = backupWith([&k](db::Connection& c) { run(c, k.statements); });
        QFile::remove(ErrLogPath());
        bool refused = false;
        EXPECT_EQ(restore(backup, refused), damaged + k.detail + QStringLiteral("）"));
        EXPECT_TRUE(refused);
        EXPECT_TRUE(testenv::ErrorLogLines().join(QLatin1Char('\n')).contains(k.logged));
        EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")), QStringLiteral("live"));
        EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM JXC_IOCK")), QStringLiteral("0"));
    }
}

// A server backup of a database that checks no encoding (SQL_ASCII) holds
// what was written there as it was: the program's own text, UTF-8, is
// restored as it reads; bytes that are no UTF-8 (a name another program
// wrote in GBK) turn the backup away, since the restored set could neither
// show them nor be restored from its own backup.
TEST_P(RestoreDefinitions, ABackupOfADatabaseWithoutAnEncodingIsReadAsUtf8)
{
    if (!server())
        GTEST_SKIP() << "server backups only";
    const QStringList backups = sqlAsciiBackups(
        {QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name) VALUES (1, 'JJ001', '镜架')"),
         QStringLiteral("UPDATE Pub_CJB SET Name = convert_from(decode('c9cccaf3', 'hex'), 'SQL_ASCII') WHERE ID = 1")});
    ASSERT_EQ(backups.size(), 2);
    const QString utf8 = backups[0], gbk = backups[1];
    QFile::remove(ErrLogPath());
    bool refused = false;
    EXPECT_EQ(restore(gbk, refused),
              QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！（表 pub_cjb 中有不是 UTF-8 编码的文字）"));
    EXPECT_TRUE(refused);
    EXPECT_TRUE(testenv::ErrorLogLines().join(QLatin1Char('\n')).contains(QStringLiteral("invalid byte sequence")));
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")), QStringLiteral("live"));

    EXPECT_EQ(restore(utf8, refused), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")), QStringLiteral("镜架"));
    // The restored set's own backup restores.
    const QString own = env->path(QStringLiteral("own.bak"));
    ASSERT_EQ(DBBackupDatabase(own, code, *gDbAdo, false), QString());
    EXPECT_EQ(restore(own, refused), QString());
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")), QStringLiteral("镜架"));
}

// The ids of a restored set on either back end: one the next row could not
// follow is refused by table, row and column before any sequence moves.
TEST_P(RestoreDefinitions, LargestIdsLeavingNoNextNumberAreRefused)
{
    const QString damaged = QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！（");
    struct Case {
        const char* name;
        QString statement;
        QString detail;
    };
    const Case cases[] = {
        {"a bill", QStringLiteral("INSERT INTO JXC_IOCK (ID, Code) VALUES (2147483647, 'XS001')"),
         QStringLiteral("JXC_IOCK 表ID 为 2147483647 的行的 ID 列的值 2147483647 已到编号的上限，以后新增的记录无法编号")},
        {"a self-numbered log row", QStringLiteral("INSERT INTO Sys_Log (ID, Operation) VALUES (2147483647, 'x')"),
         QStringLiteral("Sys_Log 表ID 为 2147483647 的行的 ID 列的值 2147483647 已到编号的上限，以后新增的记录无法编号")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        run(*gDbAdo, {k.statement});
        QString error;
        EXPECT_FALSE(startup::FollowLargestIds(*gDbAdo, error));
        EXPECT_EQ(error, damaged + k.detail + QStringLiteral("）"));
        run(*gDbAdo, {QStringLiteral("DELETE FROM JXC_IOCK"), QStringLiteral("DELETE FROM Sys_Log")});
    }
    run(*gDbAdo, {QStringLiteral("INSERT INTO Sys_Log (ID, Operation) VALUES (2147483646, 'x')")});
    QString error;
    EXPECT_TRUE(startup::FollowLargestIds(*gDbAdo, error)) << error.toStdString();
    // The next log row takes the last number there is.
    run(*gDbAdo, {QStringLiteral("INSERT INTO Sys_Log (Operation) VALUES ('y')")});
    EXPECT_EQ(text(QStringLiteral("SELECT max(ID) FROM Sys_Log")), QStringLiteral("2147483647"));

    // A server backup with such a bill is not restored; the live set stays.
    if (!server())
        return;
    run(*gDbAdo, {QStringLiteral("DELETE FROM Sys_Log")});
    const QString backup = backupWith([](db::Connection& c) {
        run(c, {QStringLiteral("INSERT INTO JXC_IOCK (ID, Code) VALUES (2147483647, 'XS001')")});
    });
    bool refused = false;
    EXPECT_TRUE(restore(backup, refused).contains(cases[0].detail));
    EXPECT_TRUE(refused);  // told as a refusal, not as a failure of the server
    EXPECT_EQ(text(QStringLiteral("SELECT count(*) FROM JXC_IOCK")), QStringLiteral("0"));
    EXPECT_EQ(text(QStringLiteral("SELECT Name FROM Pub_CJB WHERE ID = 1")), QStringLiteral("live"));
}

INSTANTIATE_TEST_SUITE_P(Backends, RestoreDefinitions, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
