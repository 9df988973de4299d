/*
 * Serves a report's pages one at a time, from a report already filled or by filling each page from
 * its own run of records. For a template, Open must succeed first: it counts the records, plans
 * where pages start and begins the totals. Page then fills the page asked for and, when pages come
 * in order, adds its band rows to the totals. A formula that needs them sooner reaches totals()
 * through the page's wholeTotals.
 */
#include "platform/report/PagedReport.h"

#include <algorithm>

namespace report {

PagedReport::PagedReport(const Report& whole) : mWhole(&whole) {}

PagedReport::PagedReport(const Sheet& tpl, std::optional<DataSet> master, std::shared_ptr<RecordSource> records,
                         std::function<int(int)> blanks)
    : mTemplate(tpl), mMaster(std::move(master)), mRecords(std::move(records)), mBlanks(std::move(blanks))
{
}

bool PagedReport::Open()
{
    if (mWhole)
        return true;
    mOwned.reset();
    mPageFilled = -1;
    mCount = mRecords ? mRecords->Count() : 0;
    if (mCount < 0)
        return false;
    // Blank records count from here on: pages are planned, filled and summed up to mPadded, not
    // mCount.
    mPadded = mCount + (mBlanks ? std::max(0, mBlanks(mCount)) : 0);
    mFirst = DataSet();
    if (!readRecords(0, std::min(1, mPadded), mFirst))
        return false;
    const DataSet& head = mMaster ? *mMaster : mFirst;
    // The head and foot alone: what every page shows of them.
    const Report frame = FillRows(mTemplate, head, DataSet{mFields, {}});
    if (!frame.bandFirst || !mTemplate.charts.isEmpty()) {
        DataSet all;
        if (!readRecords(0, mPadded, all))
            return false;
        mOwned = Fill(mTemplate, mMaster ? &*mMaster : nullptr, all);
        return true;
    }
    double recordHeight = 0;
    for (int r = frame.bandFirst; r <= frame.bandLast; ++r)
        recordHeight += mTemplate.RowHeight(r);
    mStarts = PlanBand(frame, PartsOf(frame), mPadded, [recordHeight](int) { return recordHeight; },
                       PageRowsHeight(frame.sheet));
    mTotals = EmptyTotals(frame.templateRows, frame.sheet.Cols());
    for (int row = 1; row <= frame.sheet.Rows(); ++row)
        AddToTotals(mTotals, frame, row);
    mSummedTo = 0;
    mTotalsFailed = false;
    // With no records at all the band ends at 0 already, so the totals are made here; otherwise
    // they wait for the pages.
    sumBand(frame, 0);
    return true;
}

const Report* PagedReport::Whole() const
{
    return mWhole ? mWhole : mOwned ? &*mOwned : nullptr;
}

int PagedReport::PageCount() const
{
    const Report* whole = Whole();
    return whole ? whole->PageCount() : static_cast<int>(mStarts.size());
}

const Sheet& PagedReport::Layout() const
{
    const Report* whole = Whole();
    return whole ? whole->sheet : mTemplate;
}

std::pair<const Report*, int> PagedReport::Page(int page)
{
    if (const Report* whole = Whole())
        return {whole, page};
    if (page < 0 || page >= mStarts.size())
        return {nullptr, 0};
    if (page != mPageFilled) {
        // Cleared before filling, so that a failed fill is not served as this page on the next
        // call.
        mPageFilled = -1;
        if (!fillPage(page, mPage))
            return {nullptr, 0};
        mPageFilled = page;
        // Pages filled in order sum the totals on the way.
        if (mStarts[page] == mSummedTo && !mTotals.made)
            sumBand(mPage, page + 1 < mStarts.size() ? mStarts[page + 1] : mPadded);
    }
    return {&mPage, 0};
}

// With 95 source records padded to 100, first 90 and count 10 read 5 records and append 5 blank
// ones. Surplus rows from the source are cut.
bool PagedReport::readRecords(int first, int count, DataSet& out)
{
    out = DataSet();
    const int real = std::clamp(mCount - first, 0, count);
    if (real > 0 && !mRecords->Read(first, real, out))
        return false;
    // Fields come from the first read that brings any, so runs made only of blank records still
    // carry them.
    if (mFields.isEmpty())
        mFields = out.fields;
    out.fields = mFields;
    if (out.RecordCount() > count)
        out.rows.resize(count);
    out.AppendBlank(count - out.RecordCount());
    return true;
}

bool PagedReport::fillPage(int page, Report& out)
{
    const int first = mStarts[page];
    const bool last = page + 1 == mStarts.size();
    const int end = last ? mPadded : mStarts[page + 1];
    DataSet records;
    if (!readRecords(first, end - first, records))
        return false;
    out = FillRows(mTemplate, mMaster ? *mMaster : mFirst, records, first);
    const PageParts parts = PartsOf(out);
    QVector<int> rows = page == 0 ? parts.head : parts.repeat;
    rows += parts.detail;
    if (last)
        rows += parts.summary;
    rows += parts.everyPage;
    out.pages = {rows};
    out.firstPage = page;
    out.wholePages = static_cast<int>(mStarts.size());
    // Called only when a formula needs it; it holds `this`, so the page must not outlive this
    // object.
    out.wholeTotals = [this] { return totals(); };
    return true;
}

// Adds the band rows of a report that holds the records from mSummedTo to `end`.
void PagedReport::sumBand(const Report& rep, int end)
{
    // Rows of a record only: Open has added the frame's rows, and the head and foot rows on each
    // page would count again.
    for (int row = 1; row <= rep.sheet.Rows(); ++row)
        if (rep.record[row - 1] >= 0)
            AddToTotals(mTotals, rep, row);
    mSummedTo = end;
    if (mSummedTo >= mPadded)
        MakeTotals(mTotals, rep.templateRows, rep.sheet.Cols());
}

const Report::Totals* PagedReport::totals()
{
    if (mTotals.made)
        return &mTotals;
    if (mTotalsFailed)
        return nullptr;
    // The pages not summed yet, in order, each filled aside.
    const auto from = std::find(mStarts.begin(), mStarts.end(), mSummedTo);
    // With starts 0, 40 and 80 and only page 0 summed, mSummedTo is 40, so pages 1 and 2 are
    // filled here. They go into a local report, which leaves mPage intact for the formula being
    // worked out.
    for (auto p = static_cast<int>(from - mStarts.begin()); p < mStarts.size() && !mTotals.made; ++p) {
        Report rep;
        // A refused step counts as a failure too. It is kept until the next Open, so other
        // formulas do not start the reading again.
        if (!fillPage(p, rep) || (mStep && !mStep(mStarts[p], mPadded))) {
            mTotalsFailed = true;
            return nullptr;
        }
        sumBand(rep, p + 1 < mStarts.size() ? mStarts[p + 1] : mPadded);
    }
    return mTotals.made ? &mTotals : nullptr;
}

}  // namespace report
