#pragma once
// A report drawn a page at a time: either one filled whole, or a template
// with a detail band filled page by page from records read a run at a time,
// so that a long list prints in memory that does not grow with it. Pages are
// planned from the band's height alone; a page is filled when it is asked
// for, and the whole report's totals (Sum over the band, a cell of another
// row) are summed as pages are filled in order, or read for when a formula
// asks for them first. A template with a chart, or without a band, is filled
// whole.

#include "platform/report/FillEngine.h"
#include "platform/report/RecordSource.h"

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace report {

class PagedReport {
public:
    // Hears records read: done, in all; false stops the reading.
    using Step = std::function<bool(int done, int total)>;

    // A report filled whole, kept by the caller while this lives.
    explicit PagedReport(const Report& whole);
    // `master` as Fill's (none: "{Field}" reads the first record);
    // `blanks` gives the blank records that follow that many records.
    PagedReport(const Sheet& tpl, std::optional<DataSet> master, std::shared_ptr<RecordSource> records,
                std::function<int(int records)> blanks = {});
    PagedReport(const PagedReport&) = delete;
    PagedReport& operator=(const PagedReport&) = delete;

    // Counts the records and plans the pages; false when the records could
    // not be read (the source logged why).
    bool Open();
    int PageCount() const;
    // The report holding the page and the page's index in it; null when its
    // records could not be read. The report lives until the next call.
    std::pair<const Report*, int> Page(int page);
    // The sheet whose page settings the pages print with.
    const Sheet& Layout() const;
    // Hears the records read for the totals.
    void SetStep(Step step) { mStep = std::move(step); }

    // The report filled whole (given, or of a template filled whole); null
    // when filled page by page.
    const Report* Whole() const;

private:
    bool readRecords(int first, int count, DataSet& out);
    bool fillPage(int page, Report& out);
    void sumBand(const Report& rep, int end);
    const Report::Totals* totals();

    const Report* mWhole = nullptr;
    std::optional<Report> mOwned;  // a template filled whole
    Sheet mTemplate;
    std::optional<DataSet> mMaster;
    std::shared_ptr<RecordSource> mRecords;
    std::function<int(int)> mBlanks;
    Step mStep;
    int mCount = 0;   // records of the source
    int mPadded = 0;  // with the blank ones
    QStringList mFields;
    DataSet mFirst;              // the first record, the head's when there is no master
    QVector<int> mStarts;        // the first record of each page
    Report mPage;                // the page last asked for
    int mPageFilled = -1;
    Report::Totals mTotals;      // summed up to record mSummedTo
    int mSummedTo = 0;
    bool mTotalsFailed = false;
};

}  // namespace report
