// The Access reader runs as a process of its own: what it hands over is taken
// within the readers' limits, and a reader that fails, takes too much memory
// or time, or writes without end is a refusal; the program stays small.
#include "platform/sheet/MdbRead.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>

namespace sheettest {

class MdbReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        found = sheet::CurrentMdbReader();
        // A file that passes the first look: Access files start so.
        QByteArray jet(4096, '\0');
        jet.replace(4, 15, "Standard Jet DB");
        QFile f(dir.filePath(QStringLiteral("a.mdb")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(jet);
    }
    void TearDown() override { sheet::SetMdbReader(found); }

    // A stand-in reader: a shell script that ignores its arguments.
    void standIn(const QByteArray& script, int cpuSeconds = 1, int waitSeconds = 60)
    {
        const QString path = dir.filePath(QStringLiteral("reader.sh"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("#!/bin/sh\n" + script + "\n");
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        sheet::SetMdbReader({path, 64 * testenv::kMiB, cpuSeconds, waitSeconds});
    }
    QString mdb() const { return dir.filePath(QStringLiteral("a.mdb")); }

    QTemporaryDir dir;
    sheet::MdbReader found;
};

TEST_F(MdbReaderTest, RowsComeOverWhole)
{
    // Two rows: 编号,名称 and KH1,"" ; then the end mark.
    standIn("printf '\\002\\000\\000\\000\\006\\000\\000\\000编号\\006\\000\\000\\000名称'\n"
            "printf '\\002\\000\\000\\000\\003\\000\\000\\000KH1\\000\\000\\000\\000'\n"
            "printf '\\377\\377\\377\\377'");
    sheet::Rows rows;
    QString error;
    ASSERT_TRUE(sheet::MdbReadTable(mdb(), QStringLiteral("客户"), rows, error)) << error.toStdString();
    EXPECT_EQ(rows, (sheet::Rows{{QStringLiteral("编号"), QStringLiteral("名称")}, {QStringLiteral("KH1"), QString()}}));
    QStringList names;
    ASSERT_TRUE(sheet::MdbTableNames(mdb(), names, error));
    EXPECT_EQ(names, (QStringList{QStringLiteral("编号"), QStringLiteral("KH1")}));
}

TEST_F(MdbReaderTest, ReadersThatGoWrongAreRefusals)
{
    const struct {
        const char* name;
        QByteArray script;
        QString error;
        int waitSeconds = 60;
    } cases[] = {
        // Takes memory without end: ended at its memory limit.
        {"memory", "exec tail /dev/zero", sheet::BadFileText()},
        // Works without end: ended at its processor time.
        {"processor", "while :; do :; done", sheet::BadFileText()},
        // Waits without end: ended when the time is up.
        {"waits", "exec sleep 600", QStringLiteral("读取文件超时，文件可能已损坏，无法读取！"), 2},
        // Writes empty rows without end: ended past the rows a sheet may have.
        {"endless rows", "exec cat /dev/zero", sheet::TooLargeText()},
        // Writes no rows: a row of 65 535 cells.
        {"garbage", "printf '\\377\\377\\000\\000'; exec sleep 600", sheet::BadFileText()},
        // Stops before the end mark.
        {"cut short", "printf '\\001\\000\\000\\000\\003\\000\\000\\000KH1'", sheet::BadFileText()},
        // The real reader on a file that only starts like an Access file.
        {"damaged file", {}, sheet::BadFileText()},
    };
    for (const auto& c : cases) {
        if (c.script.isEmpty())
            sheet::SetMdbReader(found);
        else
            standIn(c.script, 1, c.waitSeconds);
        sheet::Rows rows;
        QString error;
        bool ok = true;
        const testenv::Cost cost = testenv::Measure([&] { ok = sheet::MdbReadTable(mdb(), QStringLiteral("t"), rows, error); });
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_TRUE(rows.isEmpty()) << c.name;
        EXPECT_LT(cost.peakGrowth, 256 * testenv::kMiB) << c.name;
        EXPECT_LT(cost.ms, 60'000) << c.name;
    }
}

TEST_F(MdbReaderTest, MissingReaderIsSaid)
{
    sheet::SetMdbReader({dir.filePath(QStringLiteral("none")), 64 * testenv::kMiB, 1, 2});
    QStringList names;
    QString error;
    EXPECT_FALSE(sheet::MdbTableNames(mdb(), names, error));
    EXPECT_EQ(error, QStringLiteral("找不到读取Access文件的程序shop-mdbread，无法读取！"));
}

}  // namespace sheettest
