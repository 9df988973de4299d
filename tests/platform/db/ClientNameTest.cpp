// The name a session carries is set at log-in on the program's thread while
// work aside opens connections of its own on other threads.
#include "platform/db/ClientName.h"
#include "platform/db/Connection.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QString>
#include <QStringList>

#include <atomic>
#include <thread>

namespace {

TEST(ClientName, IsSetWhileConnectionsOpenOnOtherThreads)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    testdb::Fresh fresh(db::Kind::Server);
    const QStringList names{QStringLiteral("甲@前台"), QStringLiteral("乙@仓库")};
    const auto unset = qScopeGuard([] { db::Connection::SetClientName({}); });
    db::Connection::SetClientName(names.front());
    std::atomic<bool> done = false;
    QStringList seen;
    std::thread aside([&] {
        for (int i = 0; i < 10; ++i) {
            db::Connection c;
            testdb::ServerSettings(c, fresh.name());
            if (c.Open())
                seen << db::DecodeClientName(c.Scalar(QStringLiteral("SHOW application_name")).toString());
        }
        done = true;
    });
    for (int i = 0; !done; ++i)
        db::Connection::SetClientName(names.at(i % 2));
    aside.join();
    ASSERT_EQ(seen.size(), 10);
    for (const QString& name : std::as_const(seen))
        EXPECT_TRUE(names.contains(name)) << name.toStdString();
}

}  // namespace
