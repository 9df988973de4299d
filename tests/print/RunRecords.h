#pragma once
// The records of a data set read a run at a time, as a long list's are.

#include "platform/report/RecordSource.h"

#include <utility>

namespace printtest {

class RunRecords : public report::RecordSource {
public:
    explicit RunRecords(report::DataSet data) : mData(std::move(data)) {}
    int Count() override { return mData.RecordCount(); }
    bool Read(int first, int count, report::DataSet& out) override
    {
        out.fields = mData.fields;
        out.rows = mData.rows.mid(first, count);
        read += out.RecordCount();
        return true;
    }
    qint64 read = 0;

private:
    report::DataSet mData;
};

}  // namespace printtest
