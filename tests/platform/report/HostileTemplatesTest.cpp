// Templates and formulas built to exhaust the machine: each is refused with a
// message (a formula shows "#ERR") within bounded memory and time.
#include "platform/report/FillEngine.h"
#include "platform/report/Sheet.h"
#include "platform/report/TabFile.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QString>

using namespace report;

namespace {

QByteArray tab(int rows, int cols, const QByteArray& merges = "[]")
{
    return "{\"format\":\"shop-report-template\",\"rows\":" + QByteArray::number(rows) + ",\"cols\":"
           + QByteArray::number(cols) + ",\"merges\":" + merges + "}";
}

// `count` merged pairs of cells, row by row.
QByteArray pairs(int count, int cols)
{
    QByteArray out = "[";
    for (int i = 0; i < count; ++i) {
        const int r = i / (cols / 2) + 1, c = i % (cols / 2) * 2 + 1;
        if (i)
            out += ',';
        out += '[' + QByteArray::number(r) + ',' + QByteArray::number(c) + ',' + QByteArray::number(r) + ','
               + QByteArray::number(c + 1) + ']';
    }
    return out + ']';
}

}  // namespace

TEST(HostileTemplates, TooManyCellsOrMergesAreRefused)
{
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"100 000 x 1 000 cells", tab(100000, 1000)},
        {"20 000 x 1 000 cells", tab(20000, 1000)},
        {"250 000 merges", tab(1000, 1000, pairs(250000, 1000))},
    };
    for (const auto& c : cases) {
        Sheet s(2, 2);
        s.SetText(1, 1, QStringLiteral("kept"));
        QString error;
        bool ok = true;
        const testenv::Cost cost = testenv::Measure([&] { ok = FromTabBytes(c.bytes, s, &error); });
        EXPECT_FALSE(ok) << c.name;
        EXPECT_EQ(error, QStringLiteral("报表模板过大，无法打开")) << c.name;
        EXPECT_EQ(s.Text(1, 1), QStringLiteral("kept")) << c.name;
        EXPECT_LT(cost.peakGrowth, 128 * testenv::kMiB) << c.name;
        EXPECT_LT(cost.ms, 60'000) << c.name;
    }
}

TEST(HostileTemplates, ManyMergesWithinTheLimitRead)
{
    Sheet s;
    QString error;
    ASSERT_TRUE(FromTabBytes(tab(200, 100, pairs(kMaxTemplateMerges, 100)), s, &error)) << error.toStdString();
    EXPECT_EQ(s.Merges().size(), kMaxTemplateMerges);
    EXPECT_EQ(s.MergeAt(200, 100), (Range{200, 99, 200, 100}));
}

TEST(HostileTemplates, WorkbookDeclaringAWholeSheetIsRefused)
{
    // One cell in a sheet whose dimensions say 65 536 rows by 256 columns.
    Sheet s;
    QString error;
    bool ok = true;
    const testenv::Cost cost = testenv::Measure(
        [&] { ok = ReadXlsFile(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../sheet/data/huge.xls"), s, &error); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, QStringLiteral("报表模板过大，无法打开"));
    // The workbook library itself keeps a slot per declared cell (256 MB at
    // most, which the format bounds); the template never gets its 4.7 GB.
    EXPECT_LT(cost.peakGrowth, 384 * testenv::kMiB);
}

TEST(HostileTemplates, FormulasNestedPastTheLimitAreErrors)
{
    const Report rep = FromSheet(Sheet(1, 1));
    const struct {
        const char* name;
        QString formula;
        const char* result;
    } cases[] = {
        {"brackets 10 000 deep", QStringLiteral("=") + QString(10000, u'(') + u'1' + QString(10000, u')'), "#ERR"},
        {"300 000 signs", QStringLiteral("=") + QString(300000, u'-') + u'1', "#ERR"},
        {"calls 10 000 deep", QStringLiteral("=") + QStringLiteral("Round(").repeated(10000) + u'1', "#ERR"},
        {"brackets 30 deep", QStringLiteral("=") + QString(30, u'(') + QStringLiteral("1+2") + QString(30, u')'), "3"},
        {"40 signs", QStringLiteral("=") + QString(40, u'-') + u'5', "5"},
    };
    for (const auto& c : cases) {
        QString result;
        const testenv::Cost cost = testenv::Measure([&] { result = EvaluateFormula(rep, 0, c.formula); });
        EXPECT_EQ(result, QString::fromLatin1(c.result)) << c.name;
        EXPECT_LT(cost.ms, 60'000) << c.name;
    }
}
