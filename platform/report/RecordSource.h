#pragma once
// The detail records of a report read a run at a time (a long list's, whose
// records are never all held): how many there are and a run of them by
// number.

#include "platform/report/DataSet.h"

#include <QString>

namespace report {

class RecordSource {
public:
    virtual ~RecordSource() = default;
    // The number of records; -1 when they could not be counted (logged).
    virtual int Count() = 0;
    // Records first..first + count - 1 (fewer past the end, or where records
    // went meanwhile) into `out`, its fields set; false when the read failed
    // (logged).
    virtual bool Read(int first, int count, DataSet& out) = 0;
    // Why the last Count or Read failed, in a person's words (cancelled,
    // timed out, the server out of reach); empty when there is nothing more
    // to say than that the read failed.
    virtual QString FailureWords() const { return {}; }
};

}  // namespace report
