/*
 * Checks a library entry and the list that holds such entries. An entry derives its config file
 * name from two of its fields and opens its connection on first use, then hands out the same one
 * until it is reset. The list finds entries by position or by a key made from the ID, and its
 * clones hold the same entry objects.
 */
#include "foundation/DbListEntry.h"

#include <gtest/gtest.h>
#include <memory>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>

namespace {

std::shared_ptr<clsDbList> entry(qint32 id, const QString& name = {})
{
    auto e = std::make_shared<clsDbList>();
    e->ID = id;
    e->Name = name;
    return e;
}

}  // namespace

TEST(DbListEntry, FileNameIsProvinceAndBaseName)
{
    struct Case {
        const char* province;
        const char* name;
        const char* fileName;
    };
    // Both slash kinds end the folder part, and only the last extension is dropped: "a.b.mdb"
    // becomes "a.b.cfg".
    const Case cases[] = {
        {"D:/Cfg", "C:\\Lib\\Steel.mdb", "D:/Cfg/Steel.cfg"},
        {"/srv/cfg", "/lib/Steel", "/srv/cfg/Steel.cfg"},
        {"/srv/cfg", "a.b.mdb", "/srv/cfg/a.b.cfg"},
        {"", "Steel.mdb", "/Steel.cfg"},
    };
    for (const Case& c : cases) {
        clsDbList e;
        e.Province = QString::fromLatin1(c.province);
        e.Name = QString::fromLatin1(c.name);
        EXPECT_EQ(e.FileName(), QString::fromLatin1(c.fileName)) << c.name;
    }
}

TEST(DbListEntry, ConnectionIsMadeOnceAndHeld)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lib.sys"));
    // The file has to exist before the connection is asked for, as opening a missing one fails,
    // which the second half shows.
    QFile(file).open(QIODevice::WriteOnly);
    clsDbList e;
    e.Connect = file;
    const auto first = e.DbTool();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(first->DBKind, 0);
    EXPECT_EQ(e.DbTool(), first);
    // Setting null drops the held connection, so the next call makes a new one.
    e.SetDbTool(nullptr);
    const auto second = e.DbTool();
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->IsOpen());

    clsDbList missing;
    missing.Connect = dir.filePath(QStringLiteral("none.sys"));
    const auto conn = missing.DbTool();
    ASSERT_TRUE(conn);
    EXPECT_FALSE(conn->IsOpen());
    // A failed connection is held too: the second call returns the same closed object.
    EXPECT_EQ(missing.DbTool(), conn);
}

TEST(DbListEntry, ListIsKeyedByIdAndClonesShareEntries)
{
    clsDbLists list;
    EXPECT_TRUE(list.Add(entry(12, QStringLiteral("a"))));
    EXPECT_TRUE(list.Add(entry(7, QStringLiteral("b"))));
    // The ID alone decides what is a duplicate, so a different name doesn't help.
    EXPECT_FALSE(list.Add(entry(12, QStringLiteral("dup"))));
    ASSERT_EQ(list.Count(), 2);
    // The key is the ID followed by "K" in either case; the bare number as text finds nothing.
    // Positions count from 1, and one past the end gives null.
    ASSERT_TRUE(list.Item(QStringLiteral("12K")));
    EXPECT_EQ(list.Item(QStringLiteral("12k"))->Name, QStringLiteral("a"));
    EXPECT_EQ(list.Item(2)->Name, QStringLiteral("b"));
    EXPECT_EQ(list.Item(3), nullptr);
    EXPECT_EQ(list.Item(QStringLiteral("12")), nullptr);

    clsDbLists copy = list.Clone();
    copy.Item(1)->Name = QStringLiteral("changed");
    EXPECT_EQ(list.Item(1)->Name, QStringLiteral("changed"));
    // Removing from the clone changes its own list only, unlike the edit of the shared entry
    // above.
    EXPECT_TRUE(copy.Remove(QStringLiteral("7K")));
    EXPECT_FALSE(copy.Remove(QStringLiteral("7K")));
    EXPECT_EQ(copy.Count(), 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_TRUE(list.Remove(1));
    // The entries behind a removed one move up, so ID 7 is now at position 1 and ID 12 is free to
    // be added again.
    EXPECT_EQ(list.Item(1)->ID, 7);
    EXPECT_TRUE(list.Add(entry(12)));
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
}
