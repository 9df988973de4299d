// A report filled a page at a time prints as the report filled whole: every
// shipped template, filled from records read a run at a time, shows on each
// page the texts it shows filled whole (heads, records, page sums, the
// whole report's totals, page numbers), and reads each record once when its
// pages are drawn in order.
#include "platform/report/FillEngine.h"
#include "platform/report/PagedReport.h"
#include "platform/report/RecordSource.h"
#include "platform/report/TabFile.h"
#include "print/mdlRpt.h"
#include "tests/print/RunRecords.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QString>
#include <QStringList>

namespace pagedreporttest {

using printtest::RunRecords;

report::DataSet head()
{
    report::DataSet d;
    d.fields = {QStringLiteral("Code"), QStringLiteral("BillDate"), QStringLiteral("Customer"), QStringLiteral("BillMan"),
                QStringLiteral("BeginDate"), QStringLiteral("EndDate")};
    d.rows.append({QStringLiteral("XSCK-0001"), QStringLiteral("2026-12-13 10:30:00"), QStringLiteral("王小明"),
                   QStringLiteral("Admin"), QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31")});
    return d;
}

report::DataSet lines(int count)
{
    report::DataSet d;
    d.fields = {QStringLiteral("BillCode"), QStringLiteral("Code"), QStringLiteral("CLCode"), QStringLiteral("CLName"),
                QStringLiteral("Unit"), QStringLiteral("Amount"), QStringLiteral("Price"), QStringLiteral("SumP"),
                QStringLiteral("TotalPrice"), QStringLiteral("BillDate"), QStringLiteral("Customer"), QStringLiteral("Name")};
    for (int i = 1; i <= count; ++i)
        d.rows.append({QStringLiteral("XSCK-%1").arg(i / 7), QStringLiteral("XSCK-%1").arg(i), QStringLiteral("JP%1").arg(i),
                       QStringLiteral("镜片%1").arg(i % 5), QStringLiteral("片"), double(i % 3 + 1), 10.125 * i,
                       10.125 * i * (i % 3 + 1), 1.5 * i, QStringLiteral("2026-12-%1 09:00:00").arg(i % 28 + 1, 2, 10, QLatin1Char('0')),
                       QStringLiteral("客户%1").arg(i % 4), QStringLiteral("名称%1").arg(i)});
    return d;
}

// Every cell's shown text on a page, row by row; the time of printing left out.
QStringList pageTexts(const report::Report& rep, int page)
{
    QStringList texts;
    for (int row : rep.pages.value(page))
        for (int c = 1; c <= rep.sheet.Cols(); ++c)
            texts << (rep.sheet.At(row, c).text.contains(QStringLiteral("Now()"), Qt::CaseInsensitive)
                          ? QStringLiteral("<now>")
                          : report::CellText(rep, page, row, c));
    return texts;
}

struct Filled {
    report::Sheet tpl;
    std::optional<report::DataSet> master;
    report::Report whole;
    std::function<int(int)> blanks;
};

// The template filled whole as the preview fills it.
Filled fillWhole(const QString& file, int records)
{
    Filled f;
    EXPECT_TRUE(report::ReadTabFile(file, f.tpl)) << file.toStdString();
    mdlRpt::CalcRptUserValue(f.tpl, {{QStringLiteral("l_corpname"), QStringLiteral("明亮眼镜店")}});
    report::DataSet detail = lines(records);
    if (mdlRpt::IsMasterDetail(f.tpl)) {
        f.master = head();
        const int perPage = mdlRpt::MinRecordsPerPage(f.tpl);
        f.blanks = [perPage](int n) { return mdlRpt::PadCount(n, perPage); };
        mdlRpt::PadDetail(detail, perPage);
    }
    f.whole = report::Fill(f.tpl, f.master ? &*f.master : nullptr, detail);
    return f;
}

QStringList shippedTemplates()
{
    QStringList files;
    QDirIterator it(QStringLiteral(SHOP_SOURCE_DIR "/data/report"), {QStringLiteral("*.tab")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

TEST(PagedReport, EveryTemplatePrintsPageByPageAsFilledWhole)
{
    int paged = 0;
    for (const QString& file : shippedTemplates())
        for (int records : {0, 1, 137}) {
            SCOPED_TRACE(file.toStdString() + " " + std::to_string(records));
            const Filled f = fillWhole(file, records);
            auto source = std::make_shared<RunRecords>(lines(records));
            report::PagedReport pages(f.tpl, f.master, source, f.blanks);
            ASSERT_TRUE(pages.Open());
            ASSERT_EQ(pages.PageCount(), f.whole.PageCount());
            for (int p = 0; p < pages.PageCount(); ++p) {
                const auto [rep, page] = pages.Page(p);
                ASSERT_NE(rep, nullptr);
                EXPECT_EQ(pageTexts(*rep, page), pageTexts(f.whole, p)) << "page " << p;
            }
            // Drawn in order, each record is read once (the first twice: the head may show it).
            EXPECT_LE(source->read, records + 1);
            paged += f.whole.bandFirst && f.tpl.charts.isEmpty() && f.whole.PageCount() > 1 ? 1 : 0;
        }
    EXPECT_GT(paged, 20);
}

// The last page asked for first reads the records for the whole report's
// totals once, then shows what the report filled whole shows.
TEST(PagedReport, TheLastPageFirstReadsTheTotalsOnce)
{
    const QString file = QStringLiteral(SHOP_SOURCE_DIR "/data/report/销售/销售出库单(套打).tab");
    const Filled f = fillWhole(file, 500);
    ASSERT_GT(f.whole.PageCount(), 3);
    auto source = std::make_shared<RunRecords>(lines(500));
    report::PagedReport pages(f.tpl, f.master, source, f.blanks);
    ASSERT_TRUE(pages.Open());
    int heard = 0;
    pages.SetStep([&heard](int, int) { return ++heard > 0; });
    const int last = pages.PageCount() - 1;
    const auto [rep, page] = pages.Page(last);
    ASSERT_NE(rep, nullptr);
    EXPECT_EQ(pageTexts(*rep, page), pageTexts(f.whole, last));
    EXPECT_GT(heard, 0);
    const qint64 read = source->read;
    EXPECT_LE(read, 500 + 1 + 500);
    // Once made, the totals are not read again.
    for (int p = 0; p < pages.PageCount(); ++p)
        EXPECT_EQ(pageTexts(*pages.Page(p).first, 0), pageTexts(f.whole, p));
    EXPECT_LE(source->read - read, 500);

    // Stopped while reading for them, the totals fail rather than show a part.
    report::PagedReport stopped(f.tpl, f.master, std::make_shared<RunRecords>(lines(500)), f.blanks);
    ASSERT_TRUE(stopped.Open());
    stopped.SetStep([](int, int) { return false; });
    const auto [cut, at] = stopped.Page(last);
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(pageTexts(*cut, at).contains(QStringLiteral("#ERR")));
}

// Records that cannot be counted leave no report; a page whose records
// cannot be read is not drawn.
TEST(PagedReport, RecordsNotReadFailTheReportOrThePage)
{
    class Failing : public report::RecordSource {
    public:
        Failing(int count, int readable) : mCount(count), mReadable(readable) {}
        int Count() override { return mCount; }
        bool Read(int first, int count, report::DataSet& out) override
        {
            if (first + count > mReadable)
                return false;
            out.fields = lines(0).fields;
            out.rows = lines(mReadable).rows.mid(first, count);
            return true;
        }

    private:
        int mCount;
        int mReadable;
    };
    const QString file = QStringLiteral(SHOP_SOURCE_DIR "/data/report/销售/销售出库单(套打).tab");
    const Filled f = fillWhole(file, 500);
    report::PagedReport uncounted(f.tpl, f.master, std::make_shared<Failing>(-1, 0), f.blanks);
    EXPECT_FALSE(uncounted.Open());

    report::PagedReport unread(f.tpl, f.master, std::make_shared<Failing>(500, 1), f.blanks);
    ASSERT_TRUE(unread.Open());
    ASSERT_GT(unread.PageCount(), 1);
    EXPECT_EQ(unread.Page(1).first, nullptr);
}

}  // namespace pagedreporttest
