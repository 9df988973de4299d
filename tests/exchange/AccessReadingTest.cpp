// An Access file is read within one time budget, whatever number of tables it holds;
// a table that cannot be read is passed over with a line in the error log;
// a copy that cannot be written is refused whole.
#include "exchange/ExchangeFile.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/MdbStandIn.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace accessreadingtest {

// Opens the file with the error log in a program folder of the call's own;
// `lines` are what the opening logged.
std::shared_ptr<db::Connection> openLogged(const QString& file, QString& error, QStringList& lines)
{
    const QString programPath = gProgramPath;
    testenv::ProgramFolder program;
    EXPECT_TRUE(program.Enter());
    auto conn = exchange::OpenExchangeFile(file, error);
    lines = testenv::ErrorLogLines();
    gProgramPath = programPath;
    return conn;
}

TEST(AccessReading, AFileOfManyTablesHasOneTimeBudget)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("五表.mdb"));
    ASSERT_TRUE(testenv::WriteJetHead(file));
    const QString runs = dir.filePath(QStringLiteral("runs"));
    // Five tables; each takes half a second to read (its field names come at once).
    testenv::MdbStandIn reader(dir.path(),
                               "echo \"$1\" >> '" + runs.toUtf8() + "'\n"
                               "if [ \"$1\" = tables ]; then\n"
                               "  for t in 1 2 3 4 5; do printf '\\001\\000\\000\\000\\002\\000\\000\\000t%s' $t; done\n"
                               "else\n"
                               "  printf '\\001\\000\\000\\000\\002\\000\\000\\000ID'\n"
                               "  sleep 0.5\n"
                               "fi\n"
                               "printf '\\377\\377\\377\\377'",
                               {{}, 64LL * 1024 * 1024, 5, 900, 60'000});
    QString error;
    EXPECT_EQ(exchange::OpenExchangeFile(file, error), nullptr);
    EXPECT_EQ(error, sheet::MdbTimeOutText());
    QFile log(runs);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray ran = log.readAll();
    EXPECT_EQ(ran.count("tables"), 1);
    EXPECT_LE(ran.count("table\n"), 2);
}

// Each table passed over has a log line naming it and why: one the reader
// cannot read, one whose name and one whose field name cannot be used.
TEST(AccessReading, ATableThatCannotBeReadOrNamedIsPassedOverWithALogLine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("四表.mdb"));
    ASSERT_TRUE(testenv::WriteJetHead(file));
    // t1 breaks off; "t 2" is no usable table name; t3 has a field "a b"; t4 is whole.
    testenv::MdbStandIn reader(dir.path(),
                               "if [ \"$1\" = tables ]; then\n"
                               "  printf '\\001\\000\\000\\000\\002\\000\\000\\000t1'\n"
                               "  printf '\\001\\000\\000\\000\\003\\000\\000\\000t 2'\n"
                               "  printf '\\001\\000\\000\\000\\002\\000\\000\\000t3'\n"
                               "  printf '\\001\\000\\000\\000\\002\\000\\000\\000t4'\n"
                               "elif [ \"$3\" = t1 ]; then\n"
                               "  exit 1\n"
                               "elif [ \"$3\" = t3 ]; then\n"
                               "  printf '\\002\\000\\000\\000\\002\\000\\000\\000ID\\003\\000\\000\\000a b'\n"
                               "else\n"
                               "  printf '\\001\\000\\000\\000\\002\\000\\000\\000ID'\n"
                               "  printf '\\001\\000\\000\\000\\001\\000\\000\\000x'\n"
                               "fi\n"
                               "printf '\\377\\377\\377\\377'",
                               {{}, 64LL * 1024 * 1024, 5, 20'000, 10'000});
    QString error;
    QStringList lines;
    const auto conn = openLogged(file, error, lines);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->Scalar(QStringLiteral("Select ID From t4")).toString(), QStringLiteral("x"));
    for (const char* table : {"t1", "t3"})
        EXPECT_FALSE(conn->TableExists(QLatin1String(table))) << table;
    const struct {
        const char* table;
        QString why;
    } passed[] = {{"t1", {}}, {"t 2", QStringLiteral("表名无法使用")}, {"t3", QStringLiteral("字段名无法使用，已跳过：a b")}};
    ASSERT_EQ(lines.size(), std::size(passed)) << lines.join(QLatin1Char('\n')).toStdString();
    for (size_t i = 0; i < std::size(passed); ++i) {
        EXPECT_TRUE(lines.at(i).contains(QStringLiteral("OpenExchangeFile")));
        EXPECT_TRUE(lines.at(i).contains(file + QLatin1Char(' ') + QString::fromUtf8(passed[i].table))) << i;
        EXPECT_TRUE(lines.at(i).contains(passed[i].why)) << i;
    }
}

// The temporary copy is written to a disk that fills: whether the rows still
// fit in memory (the commit fails) or not (an insert fails), nothing is given
// as read, the error log says why, and no file is left behind.
TEST(AccessReading, ACopyThatCannotBeWrittenIsRefusedWhole)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("大表.mdb"));
    ASSERT_TRUE(testenv::WriteJetHead(file));
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    for (const int rows : {20, 120}) {
        SCOPED_TRACE(rows);
        testenv::MdbStandIn reader(dir.path(), testenv::WideRowsScript("t1", rows), {{}, 256LL * 1024 * 1024, 20, 60'000, 20'000});
        QString error;
        QStringList lines;
        std::shared_ptr<db::Connection> conn;
        {
            const testenv::ScopedEnv tmp("TMPDIR", QFile::encodeName(temp.path()));
            const testenv::FileSizeLimit full(64 * 1024);
            EXPECT_TRUE(full.IsSet());
            conn = openLogged(file, error, lines);
        }
        EXPECT_EQ(conn, nullptr);
        EXPECT_EQ(error, exchange::CopyFailedText());
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines.first().contains(QStringLiteral("OpenExchangeFile")));
        EXPECT_TRUE(lines.first().contains(file));
        conn.reset();
        EXPECT_TRUE(QDir(temp.path()).isEmpty()) << QDir(temp.path()).entryList().join(QLatin1Char(' ')).toStdString();
    }
}

}  // namespace accessreadingtest
