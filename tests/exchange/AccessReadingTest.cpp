// An Access file is read within one time budget, whatever number of tables it holds.
#include "exchange/ExchangeFile.h"
#include "platform/db/Connection.h"
#include "tests/support/MdbStandIn.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QIODevice>
#include <QString>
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

}  // namespace accessreadingtest
