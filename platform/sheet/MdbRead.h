#pragma once
// Reading tables of Access .mdb/.accdb files: the names of the ordinary
// tables, and one table as a header row of field names followed by its
// records as text. A damaged file can make the Access library loop or take
// memory without end, so the program shop-mdbread (beside the program) reads
// it in a process of its own, within memory and time limits; a reader that
// fails, or is ended at a limit, is a refusal with a message. The reading
// waits for the reader in slices, asking its caller between them.

#include "platform/sheet/SheetTable.h"

#include <QDeadlineTimer>
#include <QString>
#include <QStringList>

#include <functional>

namespace sheet {

// One reading of a file, over as many reader runs as it takes (the table
// names, then tables): the runs share one time budget, and the caller is
// asked about ten times a second while a reader works (the table being read,
// empty while the names are; the rows handed over so far) whether to go on,
// which lets its windows answer and a person stop the reading.
class MdbReading {
public:
    using Progress = std::function<bool(const QString& table, qint64 rows)>;
    explicit MdbReading(Progress progress = {});

    bool Cancelled() const { return mCancelled; }
    bool TimedOut() const { return mTimedOut; }
    // Asks the caller; false (and cancelled) once it said stop.
    bool GoOn(const QString& table, qint64 rows);
    qint64 RemainingMs() const { return mDeadline.remainingTime(); }
    void SetTimedOut() { mTimedOut = true; }

private:
    QDeadlineTimer mDeadline;
    Progress mProgress;
    bool mCancelled = false;
    bool mTimedOut = false;
};

// Whether the file starts like an Access database.
bool LooksLikeMdb(const QString& path);
// Without a reading given, the call is a reading of its own.
bool MdbTableNames(const QString& path, QStringList& names, QString& error, MdbReading* reading = nullptr);
bool MdbReadTable(const QString& path, const QString& table, Rows& rows, QString& error,
                  MdbReading* reading = nullptr);
// The refusals of a reading that ran out of time and of one that was stopped.
QString MdbTimeOutText();
QString MdbCancelledText();

// The reader program and what it may take.
struct MdbReader {
    QString program;  // empty: shop-mdbread beside the program
    qint64 memoryBytes = 512LL * 1024 * 1024;
    int cpuSeconds = 60;    // processor time of one run
    int waitMs = 60'000;    // all the runs of one reading together
    int quietMs = 10'000;   // a run handing over nothing this long is stuck
};
MdbReader CurrentMdbReader();
// Tests put a stand-in in place of the reader; they restore the one they found.
void SetMdbReader(const MdbReader& reader);

}  // namespace sheet
