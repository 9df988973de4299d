// Work the program runs aside (the planner's statistics) on a thread of its
// own: its failures reach the error log, a give-way to a save does not.

#include "foundation/ErrorLog.h"
#include "platform/db/Aside.h"
#include "tests/app/WholeProgram.h"
#include "tests/support/TestEnv.h"

#include <gtest/gtest.h>
#include <QStringList>

namespace {

class AsideFailures : public WholeProgram {};

TEST_P(AsideFailures, AFailedStatementAsideIsWrittenToTheErrorLog)
{
    db::WaitAside();
    const qsizetype before = testenv::ErrorLogLines().size();
    ASSERT_TRUE(db::RunAside(*gDbAdo, [](db::Connection& c) {
        c.Execute(QStringLiteral("UPDATE no_such_table_aside SET n = 1"));
    }));
    EXPECT_EQ(db::WaitAside(), 1);
    const QStringList added = testenv::ErrorLogLines().mid(before);
    ASSERT_EQ(added.size(), 1) << added.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(added[0].contains(QLatin1String("mdlDBRunAside(UPDATE no_such_table_aside SET n = 1)")))
        << added[0].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Backends, AsideFailures, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
