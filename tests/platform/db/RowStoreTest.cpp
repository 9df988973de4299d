#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowStore.h"
#include "platform/db/RowView.h"
#include "platform/text/NumberRead.h"
#include "tests/support/PeakMemory.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every kind of value a driver hands over, and what an edit stores.
std::vector<QVariant> sampleValues()
{
    return {QVariant(),
            QVariant(QMetaType::fromType<QString>()),
            QVariant(QMetaType::fromType<qlonglong>()),
            QVariant(QMetaType::fromType<QDateTime>()),
            QVariant(42),
            QVariant(-7LL),
            QVariant(Q_INT64_C(9007199254740993)),
            QVariant(2.5),
            QVariant(-0.1),
            QVariant(QString()),
            QVariant(QStringLiteral("")),
            QVariant(QStringLiteral("G0001")),
            QVariant(QStringLiteral(" 12.5元")),
            QVariant(QStringLiteral("镜架 镜片")),
            QVariant(QDate(2026, 3, 1)),
            QVariant(QDateTime(QDate(2026, 3, 1), QTime(9, 30))),
            QVariant(QByteArray("\x01\x02", 2)),
            QVariant(true),
            QVariant(7u)};
}

void expectSame(const db::RowStore& store, int row, int col, const QVariant& v)
{
    const QVariant back = store.value(row, col);
    EXPECT_EQ(back.metaType(), v.metaType()) << row << "," << col;
    EXPECT_EQ(back.isNull(), v.isNull()) << row << "," << col;
    EXPECT_EQ(back, v) << row << "," << col;
    EXPECT_EQ(store.isNull(row, col), v.isNull()) << row << "," << col;
    EXPECT_EQ(store.text(row, col), db::CellText(v)) << row << "," << col;
    EXPECT_EQ(store.text(row, col).isNull(), db::CellText(v).isNull()) << row << "," << col;
}

}  // namespace

TEST(RowStore, EveryValueReadsBackAsStoredWithItsTypeAndText)
{
    const std::vector<QVariant> values = sampleValues();
    db::RowStore store(static_cast<int>(values.size()));
    const int row = store.appendRow();
    for (int c = 0; c < static_cast<int>(values.size()); ++c)
        store.set(row, c, values[c]);
    for (int c = 0; c < static_cast<int>(values.size()); ++c)
        expectSame(store, row, c, values[c]);
    // A value changed in place, text to number and back.
    store.set(row, 11, 3);
    expectSame(store, row, 11, QVariant(3));
    store.set(row, 11, QStringLiteral("G0002"));
    expectSame(store, row, 11, QVariant(QStringLiteral("G0002")));
}

// A number's text, read or held, is Qt's to 15 significant digits, a half
// rounded up as Qt rounds it (the C++ library would go to the even digit)
// and -0 as 0.
TEST(CellText, ANumberReadsAsQtWritesItToFifteenDigits)
{
    db::RowStore stored(1);
    const int row = stored.appendRow();
    const auto expectQt = [&](double v) {
        const std::string qt = QString::number(v, 'g', 15).toStdString();
        ASSERT_EQ(db::CellText(QVariant(v)).toStdString(), qt);
        stored.set(row, 0, QVariant(v));
        ASSERT_EQ(stored.text(row, 0).toStdString(), qt) << "as the record set holds it";
    };
    for (const double v : {0.0, -0.0, 0.5, 2.675, 0.125, 123.45, -0.1, 1e14, 1e15, 999999999999999.5, 1e-4, 1e-5,
                           809001292797.5625, -235910405340274.5, 44363242695.53125, 1664482776844085.0, 5e-324,
                           std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity()})
        expectQt(v);
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> cents(-100'000'000, 100'000'000), exponent(-60, 60);
    std::uniform_real_distribution<double> unit(-1, 1);
    for (int i = 0; i < 100'000; ++i) {
        expectQt(cents(random) / 100.0);
        expectQt(unit(random) * std::pow(10.0, exponent(random) / 4));
        expectQt(std::ldexp(static_cast<double>(random() >> 11), exponent(random)));
    }
}

// A number taken without its text is the number its text reads as, and the
// text's length is known: for every value the shortcut takes, over a table of
// edge cases and many decimals and sums.
TEST(RowStore, APlainNumberIsWhatItsTextReadsAs)
{
    std::vector<QVariant> values = {0, 42, -7, QVariant(std::numeric_limits<qint64>::min()),
                                    QVariant(Q_INT64_C(9007199254740993)), 0.0, -0.0, 1288.0, -1288.0, 12.35,
                                    -0.05, 0.0001, -0.0001, 0.00001, 2.5e-5, 0.1 + 0.2, 1.0 / 3, 123456.789,
                                    999999999999999.0, 99999999999999.9, 1e15, -1e15, 1e300, 5e-324,
                                    std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                    QStringLiteral("12.5"), QVariant()};
    std::mt19937_64 random(92);
    std::uniform_int_distribution<qint64> whole(-999'999'999'999'999, 999'999'999'999'999);
    std::uniform_int_distribution<int> places(0, 10);
    for (int i = 0; i < 100'000; ++i) {
        const double decimal = static_cast<double>(whole(random) >> places(random) * 4) / std::pow(10.0, places(random));
        values.emplace_back(decimal);
        values.emplace_back(decimal + 0.01 * static_cast<double>(i % 7));
    }
    db::RowStore store(1);
    for (const QVariant& v : values)
        store.append(v);
    int taken = 0;
    for (int r = 0; r < store.rows(); ++r) {
        double value = 0;
        int length = 0;
        if (!store.plainNumber(r, 0, value, length))
            continue;
        ++taken;
        const QString text = store.text(r, 0);
        const numread::Read read = numread::Leading(text);
        ASSERT_TRUE(read.found) << qPrintable(text);
        ASSERT_EQ(std::memcmp(&value, &read.value, sizeof value), 0) << qPrintable(text);
        ASSERT_EQ(length, text.size()) << qPrintable(text);
    }
    // Whole numbers and most decimals take the shortcut; "-0", NaN and 1e15 never.
    EXPECT_GT(taken, 100'000);
    for (int r : {6, 20, 25, 26}) {
        double value = 0;
        int length = 0;
        EXPECT_FALSE(store.plainNumber(r, 0, value, length)) << qPrintable(store.text(r, 0));
    }
}

// Rows far past a block of cells, a text longer than a block of characters,
// and a row taken out of the middle: the rows after it move up whole.
TEST(RowStore, ManyRowsKeepTheirValuesWhenOneGoes)
{
    constexpr int kRows = 9000;
    const QString longText(40000, QChar(u'镜'));
    const auto rowValues = [&](int r) {
        return std::vector<QVariant>{r, QStringLiteral("G%1").arg(r), r * 0.5, r == 4321 ? QVariant(longText) : QVariant()};
    };
    db::RowStore store(4);
    for (int r = 0; r < kRows; ++r)
        store.setRow(store.appendRow(), rowValues(r));
    ASSERT_EQ(store.rows(), kRows);
    store.eraseRow(1000);
    ASSERT_EQ(store.rows(), kRows - 1);
    for (int r = 0; r < kRows - 1; ++r) {
        const std::vector<QVariant> want = rowValues(r < 1000 ? r : r + 1);
        ASSERT_EQ(store.row(r), want) << r;
    }
    store.eraseRow(kRows - 2);
    EXPECT_EQ(store.rows(), kRows - 2);
    EXPECT_EQ(store.row(kRows - 3), rowValues(kRows - 2));
}

// A copy is a store of its own; stores made after others went (on their
// blocks) hold only what they are given.
TEST(RowStore, ACopyAndALaterStoreHoldOnlyTheirOwnValues)
{
    auto first = std::make_unique<db::RowStore>(2);
    for (int r = 0; r < 5000; ++r)
        first->setRow(first->appendRow(), {r, QStringLiteral("old %1").arg(r)});
    db::RowStore copy = *first;
    copy.set(0, 1, QStringLiteral("changed"));
    copy.setRow(copy.appendRow(), {-1, QStringLiteral("added")});
    EXPECT_EQ(first->value(0, 1), QVariant(QStringLiteral("old 0")));
    EXPECT_EQ(first->rows(), 5000);
    first.reset();
    EXPECT_EQ(copy.value(4999, 1), QVariant(QStringLiteral("old 4999")));
    EXPECT_EQ(copy.value(5000, 1), QVariant(QStringLiteral("added")));

    db::RowStore later(2);
    for (int r = 0; r < 5000; ++r) {
        const int row = later.appendRow();
        EXPECT_EQ(later.value(row, 0), QVariant()) << r;
        later.set(row, 1, QStringLiteral("new %1").arg(r));
    }
    EXPECT_EQ(later.value(4999, 1), QVariant(QStringLiteral("new 4999")));
    later.clear();
    EXPECT_EQ(later.rows(), 0);
}

// The blocks of a store that went serve the next store; those no store takes
// within the keep time go back to the system, the program idle meanwhile.
TEST(RowStore, BlocksNoStoreTakesGoBack)
{
    const int keep = db::SetSpareRowKeepMs(60'000);
    const auto fill = [](db::RowStore& store, int rows) {
        for (int r = 0; r < rows; ++r)
            store.setRow(store.appendRow(), {r, QStringLiteral("goods %1").arg(r)});
    };
    auto large = std::make_unique<db::RowStore>(2);
    fill(*large, 50'000);
    const size_t before = db::SpareRowBytes();
    large.reset();
    const size_t kept = db::SpareRowBytes();
    EXPECT_GT(kept, before + size_t(1'000'000));
    {
        db::RowStore next(2);
        fill(next, 1000);
        EXPECT_LT(db::SpareRowBytes(), kept);
    }

    db::SetSpareRowKeepMs(0);
    auto another = std::make_unique<db::RowStore>(2);
    fill(*another, 50'000);
    another.reset();
    // The timer the store's going set, and nothing else: every block goes.
    QCoreApplication::processEvents();
    EXPECT_EQ(db::SpareRowBytes(), 0u);
    db::SetSpareRowKeepMs(keep);
}

// A store of many blocks keeps its cells in regions of their own past its
// first blocks, every value as stored across them; the regions go back to
// the system with the last block held in them, a small store never takes one.
TEST(RowStore, ALargeStoreHoldsRegionsOnlyWhileItsBlocksAreHeld)
{
    const int keep = db::SetSpareRowKeepMs(0);
    QCoreApplication::processEvents();
    const size_t before = db::CellRegionBytes();
    {
        db::RowStore small(2);
        for (int r = 0; r < 1000; ++r)
            small.setRow(small.appendRow(), {r, r * 0.25});
        EXPECT_EQ(db::CellRegionBytes(), before);
    }
    constexpr int kRows = 200'000;
    auto large = std::make_unique<db::RowStore>(3);
    for (int r = 0; r < kRows; ++r)
        large->setRow(large->appendRow(), {r, r * 0.25, r % 7 == 0 ? QVariant() : QVariant(QStringLiteral("g%1").arg(r))});
    EXPECT_GE(db::CellRegionBytes(), before + size_t(4 << 20));
    for (int r = 0; r < kRows; r += 997) {
        ASSERT_EQ(large->value(r, 0), QVariant(r)) << r;
        ASSERT_EQ(large->value(r, 1), QVariant(r * 0.25)) << r;
        ASSERT_EQ(large->text(r, 2), r % 7 == 0 ? QString() : QStringLiteral("g%1").arg(r)) << r;
    }
    db::RowStore copy = *large;
    large.reset();
    EXPECT_EQ(copy.value(kRows - 1, 0), QVariant(kRows - 1));
    copy.clear();
    QCoreApplication::processEvents();
    EXPECT_EQ(db::SpareRowBytes(), 0u);
    EXPECT_EQ(db::CellRegionBytes(), before);
    db::SetSpareRowKeepMs(keep);
}

// The memory the process holds now.
qint64 residentBytes()
{
    return testenv::StatusBytes("VmRSS:");
}

// A few blocks going back leave the heap's other free pages with the process,
// which its next work would fault in again one by one; blocks enough to
// matter going back give the system every free page of the heap.
TEST(RowStore, OnlyBlocksEnoughToMatterTrimTheHeap)
{
    const int keep = db::SetSpareRowKeepMs(0);
    const auto fillAndDrop = [](int rows) {
        auto store = std::make_unique<db::RowStore>(2);
        for (int r = 0; r < rows; ++r)
            store->setRow(store->appendRow(), {r, QStringLiteral("goods %1").arg(r)});
        store.reset();
        QCoreApplication::processEvents();
    };
    // Whatever earlier work left to trim goes now.
    fillAndDrop(100'000);

    // Free pages in the middle of the heap, held by the process: every
    // other chunk freed, between chunks still held.
    constexpr int kChunks = 2000;
    constexpr size_t kChunkBytes = 24 * 1024;
    std::vector<char*> chunks;
    for (int i = 0; i < kChunks; ++i) {
        chunks.push_back(static_cast<char*>(std::malloc(kChunkBytes)));
        std::memset(chunks.back(), 1, kChunkBytes);
    }
    for (int i = 0; i < kChunks; i += 2)
        std::free(std::exchange(chunks[i], nullptr));
    const qint64 withFreePages = residentBytes();

    fillAndDrop(100);
    EXPECT_GT(residentBytes(), withFreePages - 8 * testenv::kMiB);

    fillAndDrop(100'000);
    EXPECT_LT(residentBytes(), withFreePages - 12 * testenv::kMiB);
    for (char* c : chunks)
        std::free(c);
    db::SetSpareRowKeepMs(keep);
}

class RowStoreDbTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().IsOpen()) << c().LastErrorText().toStdString();
    }
    db::Connection& c() { return fresh->conn(); }
    std::unique_ptr<testdb::Fresh> fresh;
};

// Whatever the driver hands over for a row reads the same through a record
// set: type, value, nulls and text, over enough rows to fill many blocks.
TEST_P(RowStoreDbTest, ARecordsetGivesWhatTheDriverGives)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY, Code VARCHAR(40), Name VARCHAR(100), "
                                           "Price NUMERIC(18,4), Qty INTEGER, Rate DOUBLE PRECISION, Memo TEXT, "
                                           "BillDate VARCHAR(19))")));
    ASSERT_TRUE(c().Execute(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
        "INSERT INTO T SELECT i, 'G' || i, CASE WHEN i % 7 = 0 THEN '' ELSE '镜架 ' || i END, i * 0.25, "
        "CASE WHEN i % 5 = 0 THEN NULL ELSE i % 17 END, i / 3.0, CASE WHEN i % 3 = 0 THEN NULL ELSE 'm' END, "
        "'2026-01-02 10:00:00' FROM n")));
    const QString sql = QStringLiteral("SELECT * FROM T ORDER BY ID");
    auto rs = c().OpenRecordset(sql);
    ASSERT_TRUE(rs) << c().LastErrorText().toStdString();
    QSqlQuery q(c().handle());
    q.setForwardOnly(true);
    ASSERT_TRUE(q.exec(sql));
    int rows = 0;
    for (; q.next(); rs->MoveNext(), ++rows) {
        ASSERT_FALSE(rs->Eof());
        for (int i = 0; i < q.record().count(); ++i) {
            const QVariant want = q.value(i);
            const QVariant got = rs->Value(i);
            ASSERT_EQ(got.metaType(), want.metaType()) << rows << "," << i;
            ASSERT_EQ(got, want) << rows << "," << i;
            ASSERT_EQ(got.isNull(), want.isNull()) << rows << "," << i;
            ASSERT_EQ(rs->Text(i), db::CellText(want)) << rows << "," << i;
        }
    }
    EXPECT_TRUE(rs->Eof());
    EXPECT_EQ(rows, 3000);
    rs->MoveFirst();
    EXPECT_DOUBLE_EQ(rs->Number(QStringLiteral("Price")), 0.25);
    EXPECT_EQ(rs->Int(QStringLiteral("qty")), 1);
}

// Every kind of value the database holds, in every row of a read: the first
// row, the rows after it, a read of one row and of none.
TEST_P(RowStoreDbTest, EveryKindOfValueReadsAsTheDriverGivesItInEveryRow)
{
    ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE V (ID INTEGER PRIMARY KEY, Val VARCHAR(40))")));
    const std::vector<QString> values{QStringLiteral("NULL"), QStringLiteral("0"), QStringLiteral("-7"),
                                      QStringLiteral("9007199254740993"), QStringLiteral("-9223372036854775807"),
                                      QStringLiteral("2.5"), QStringLiteral("-0.1"), QStringLiteral("1e300"),
                                      QStringLiteral("''"), QStringLiteral("'G0001'"), QStringLiteral("' 12.5元'"),
                                      QStringLiteral("'镜架 镜片'"), QStringLiteral("'é'"), QStringLiteral("'𠀀'")};
    // The values as written in the statement's columns: a column of each
    // value, so that each row holds every kind.
    QStringList cols;
    for (const QString& v : values)
        cols << v;
    if (!c().isServer())
        cols << QStringLiteral("X'0102'") << QStringLiteral("CAST('7' AS BLOB)");
    const QString select = QStringLiteral("SELECT ID, %1 FROM V WHERE ID <= ? ORDER BY ID").arg(cols.join(QStringLiteral(", ")));
    for (int id = 1; id <= 3; ++id)
        ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO V (ID, Val) VALUES (?, 'x')"), {id}));
    for (const int last : {0, 1, 2, 3}) {
        auto rs = c().OpenRecordset(select, {last});
        ASSERT_TRUE(rs) << c().LastErrorText().toStdString();
        ASSERT_EQ(rs->RecordCount(), last);
        QSqlQuery q(c().handle());
        q.setForwardOnly(true);
        ASSERT_TRUE(q.prepare(select));
        q.addBindValue(last);
        ASSERT_TRUE(q.exec());
        for (int row = 0; q.next(); rs->MoveNext(), ++row) {
            ASSERT_FALSE(rs->Eof());
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant want = q.value(i);
                const QVariant got = rs->Value(i);
                ASSERT_EQ(got.metaType(), want.metaType()) << last << ": " << row << "," << i;
                ASSERT_EQ(got, want) << last << ": " << row << "," << i;
                ASSERT_EQ(got.isNull(), want.isNull()) << last << ": " << row << "," << i;
                ASSERT_EQ(rs->Text(i), db::CellText(want)) << last << ": " << row << "," << i;
            }
        }
        EXPECT_TRUE(rs->Eof());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, RowStoreDbTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
