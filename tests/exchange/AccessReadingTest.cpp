// An Access file is read within one time budget, whatever number of tables it holds;
// a table that cannot be read is passed over with a line in the error log.
#include "exchange/ExchangeFile.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "tests/support/MdbStandIn.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace accessreadingtest {

TEST(AccessReading, AFileOfManyTablesHasOneTimeBudget)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("五表.mdb"));
    ASSERT_TRUE(testenv::WriteJetHead(file));
    const QString runs = dir.filePath(QStringLiteral("runs"));
    // Five tables; each takes a second to read (its field names come at once).
    testenv::MdbStandIn reader(dir.path(),
                               "echo \"$1\" >> '" + runs.toUtf8() + "'\n"
                               "if [ \"$1\" = tables ]; then\n"
                               "  for t in 1 2 3 4 5; do printf '\\001\\000\\000\\000\\002\\000\\000\\000t%s' $t; done\n"
                               "else\n"
                               "  printf '\\001\\000\\000\\000\\002\\000\\000\\000ID'\n"
                               "  sleep 1\n"
                               "fi\n"
                               "printf '\\377\\377\\377\\377'",
                               {{}, 64LL * 1024 * 1024, 5, 2, 60});
    QString error;
    EXPECT_EQ(exchange::OpenExchangeFile(file, error), nullptr);
    EXPECT_EQ(error, sheet::MdbTimeOutText());
    QFile log(runs);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray ran = log.readAll();
    EXPECT_EQ(ran.count("tables"), 1);
    EXPECT_LE(ran.count("table\n"), 2);
}

TEST(AccessReading, ADamagedTableIsPassedOverWithALogLine)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("两表.mdb"));
    ASSERT_TRUE(testenv::WriteJetHead(file));
    // Table t1 breaks off; t2 holds its field names only.
    testenv::MdbStandIn reader(dir.path(),
                               "if [ \"$1\" = tables ]; then\n"
                               "  for t in 1 2; do printf '\\001\\000\\000\\000\\002\\000\\000\\000t%s' $t; done\n"
                               "elif [ \"$3\" = t1 ]; then\n"
                               "  exit 1\n"
                               "else\n"
                               "  printf '\\001\\000\\000\\000\\002\\000\\000\\000ID'\n"
                               "fi\n"
                               "printf '\\377\\377\\377\\377'",
                               {{}, 64LL * 1024 * 1024, 5, 20, 10});
    const QString programPath = gProgramPath;
    testenv::ProgramFolder program;
    ASSERT_TRUE(program.Enter());
    QString error;
    const auto conn = exchange::OpenExchangeFile(file, error);
    const QStringList lines = testenv::ErrorLogLines();
    gProgramPath = programPath;
    ASSERT_NE(conn, nullptr);
    EXPECT_TRUE(conn->TableExists(QStringLiteral("t2")));
    EXPECT_FALSE(conn->TableExists(QStringLiteral("t1")));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().contains(QStringLiteral("OpenExchangeFile")));
    EXPECT_TRUE(lines.first().contains(file + QStringLiteral(" t1")));
}

}  // namespace accessreadingtest
