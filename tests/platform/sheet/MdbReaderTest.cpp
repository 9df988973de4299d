// The Access reader runs as a process of its own: what it hands over is taken
// within the readers' limits, and a reader that fails, takes too much memory
// or time, or writes without end is a refusal; the program stays small.
#include "platform/sheet/MdbRead.h"
#include "tests/support/MdbStandIn.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>

#include <optional>

#include <sys/stat.h>
#include <sys/wait.h>

namespace sheettest {

class MdbReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        found = sheet::CurrentMdbReader();
        ASSERT_TRUE(testenv::WriteJetHead(mdb()));
    }
    void TearDown() override
    {
        reader.reset();
        sheet::SetMdbReader(found);
    }

    // A stand-in reader: a shell script that ignores its arguments.
    void standIn(const QByteArray& script, int cpuSeconds = 1, int waitMs = 60'000, int quietMs = 60'000)
    {
        reader.reset();
        reader.emplace(dir.path(), script, sheet::MdbReader{{}, 64 * testenv::kMiB, cpuSeconds, waitMs, quietMs});
    }
    QString mdb() const { return dir.filePath(QStringLiteral("a.mdb")); }

    QTemporaryDir dir;
    sheet::MdbReader found;
    std::optional<testenv::MdbStandIn> reader;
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
        int waitMs = 60'000;
    } cases[] = {
        // Takes memory without end: ended at its memory limit.
        {"memory", "exec tail /dev/zero", sheet::BadFileText()},
        // Works without end: ended at its processor time.
        {"processor", "while :; do :; done", sheet::BadFileText()},
        // Waits without end: ended when the time is up.
        {"waits", "exec sleep 600", QStringLiteral("读取文件超时，文件可能已损坏，无法读取！"), 300},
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
            reader.reset();
        else
            standIn(c.script, 1, c.waitMs);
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
    sheet::SetMdbReader({dir.filePath(QStringLiteral("none")), 64 * testenv::kMiB, 1, 2'000});
    QStringList names;
    QString error;
    EXPECT_FALSE(sheet::MdbTableNames(mdb(), names, error));
    EXPECT_EQ(error, QStringLiteral("找不到读取Access文件的程序shop-mdbread，无法读取！"));
}

}  // namespace sheettest

namespace sheettest {

TEST_F(MdbReaderTest, AReaderHandingOverNothingIsStopped)
{
    // Waits without end, well within the time of the whole reading.
    standIn("exec sleep 600", 1, 600'000, 300);
    sheet::Rows rows;
    QString error;
    bool ok = true;
    const testenv::Cost cost = testenv::Measure([&] { ok = sheet::MdbReadTable(mdb(), QStringLiteral("t"), rows, error); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, sheet::MdbTimeOutText());
    EXPECT_LT(cost.ms, 30'000);
}

TEST_F(MdbReaderTest, OneReadingHasOneTimeForAllItsReaders)
{
    // Each run hands over its field names, works a second and a half, and
    // ends; the reading has time for one run, not for two. The margin leaves
    // a loaded machine time to start the first.
    const QString runs = dir.filePath(QStringLiteral("runs"));
    standIn("echo run >> '" + runs.toUtf8() + "'\n"
            "printf '\\001\\000\\000\\000\\002\\000\\000\\000ID'\n"
            "sleep 1.5\n"
            "printf '\\377\\377\\377\\377'",
            1, 2900, 60'000);
    sheet::MdbReading reading;
    sheet::Rows rows;
    QString error;
    EXPECT_TRUE(sheet::MdbReadTable(mdb(), QStringLiteral("a"), rows, error, &reading)) << error.toStdString();
    EXPECT_FALSE(sheet::MdbReadTable(mdb(), QStringLiteral("b"), rows, error, &reading));
    EXPECT_EQ(error, sheet::MdbTimeOutText());
    EXPECT_TRUE(reading.TimedOut());
    // The time is up: no third reader runs.
    QStringList names;
    EXPECT_FALSE(sheet::MdbTableNames(mdb(), names, error, &reading));
    QFile log(runs);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll().count("run"), 2);
}

TEST_F(MdbReaderTest, TheCallerStopsTheReadingAndTheReaderEnds)
{
    const QString pid = dir.filePath(QStringLiteral("pid"));
    standIn("echo $$ > '" + pid.toUtf8() + "'\nprintf '\\001\\000\\000\\000\\002\\000\\000\\000ID'\nexec sleep 600", 1, 600'000,
            600'000);
    int asked = 0;
    QString asking;
    qint64 rowsSeen = -1;
    sheet::MdbReading reading([&](const QString& table, qint64 rows) {
        asking = table;
        rowsSeen = rows;
        return ++asked < 3;
    });
    sheet::Rows rows;
    QString error;
    EXPECT_FALSE(sheet::MdbReadTable(mdb(), QStringLiteral("客户"), rows, error, &reading));
    EXPECT_TRUE(reading.Cancelled());
    EXPECT_FALSE(reading.TimedOut());
    EXPECT_EQ(error, sheet::MdbCancelledText());
    EXPECT_EQ(asked, 3);
    EXPECT_EQ(asking, QStringLiteral("客户"));
    EXPECT_EQ(rowsSeen, 1);
    EXPECT_TRUE(rows.isEmpty());
    // The reader is gone, and a stopped reading reads nothing more.
    QFile f(pid);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(f.readAll().trimmed())));
    EXPECT_FALSE(sheet::MdbReadTable(mdb(), QStringLiteral("客户"), rows, error, &reading));
    EXPECT_EQ(asked, 3);
}

// A reader whose end the program noticed while it showed the reading's
// progress (its events run there) is read as one that ended in front of it.
TEST_F(MdbReaderTest, AReaderThatEndedWhileTheProgressRanIsRead)
{
    const QString pid = dir.filePath(QStringLiteral("pid"));
    const QString go = dir.filePath(QStringLiteral("go"));
    ASSERT_EQ(mkfifo(QFile::encodeName(go).constData(), 0600), 0);
    // The field names; the rest once the test says so, then the end.
    standIn("echo $$ > '" + pid.toUtf8() + "'\n"
            "printf '\\001\\000\\000\\000\\002\\000\\000\\000ID'\n"
            "read x < '" + go.toUtf8() + "'\n"
            "printf '\\001\\000\\000\\000\\003\\000\\000\\000KH1'\n"
            "printf '\\377\\377\\377\\377'");
    bool ended = false;
    sheet::MdbReading reading([&](const QString&, qint64 rows) {
        if (ended || rows < 1)
            return true;
        QFile word(go);
        if (!word.open(QIODevice::WriteOnly))
            return false;
        word.write("\n");
        word.close();
        QFile f(pid);
        if (!f.open(QIODevice::ReadOnly))
            return false;
        // Waits for the reader's end without taking it from the program.
        siginfo_t info{};
        ended = waitid(P_PID, static_cast<id_t>(f.readAll().trimmed().toInt()), &info, WEXITED | WNOWAIT) == 0;
        QCoreApplication::processEvents();
        return true;
    });
    sheet::Rows rows;
    QString error;
    EXPECT_TRUE(sheet::MdbReadTable(mdb(), QStringLiteral("客户"), rows, error, &reading)) << error.toStdString();
    EXPECT_TRUE(ended);
    EXPECT_EQ(rows, (sheet::Rows{{QStringLiteral("ID")}, {QStringLiteral("KH1")}}));
}

}  // namespace sheettest
