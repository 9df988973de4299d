#pragma once
// Writing imported rows into a table of the account set: records (new, or
// merged into the record of the same code) and child records such as member
// payments. Needs no window: the import dialog hands over its chosen rows.
//
// Every cell reaches the database as a bound value, converted by the class of
// its field (text, number, date, truth value). A value longer than its field
// is left out (the field keeps what it held) and counted; a row without a
// field that the entry layout requires is refused and counted. Each row is
// checked and its questions are asked before anything is written; the rows
// are then written a batch at a time (ImportBatch), and only rows of a
// committed batch count. Merging by code finds only records within the
// user's data rights.

#include "foundation/CalcParm.h"
#include "records/ColumnKinds.h"

#include <functional>

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace exchange {

// The chosen rows: per column its target field (empty: not imported), the
// name the person sees the field by (messages name columns by it; empty: the
// field's own name) and the rows' cells by column.
struct ImportRows {
    QStringList keys;
    QStringList captions;
    QList<QStringList> rows;
};

struct ImportOptions {
    QString table;       // target table
    QString groupTable;  // group table (records) or parent table (child records)
    int groupId = 0;     // group of new and merged records
    int parentId = 0;    // parent of child rows without a parent code
    bool checkCode = false;   // ask when the code exists
    bool checkName = false;   // ask when the name exists
    bool merge = false;       // write over the record of the same code
    bool autoGroup = false;   // group by the "GroupName" column
    bool defaultDate = false; // today for date cells that hold no date
    // Group names and ids for automatic grouping (first of a name counts).
    QHash<QString, int> groups;
    int layout = 0;            // entry layout whose required fields each row must fill (0: none)
    int rowsPerCommit = 20000; // rows written in one transaction
};

struct ImportOutcome {
    int saved = 0;            // rows stored
    bool ended = false;       // stopped before or during the run
    int refusedRows = 0;      // rows not written: a required field empty, or refused by the database
    int refusedFields = 0;    // values left out because their field does not take them
    QStringList refusals;     // why, per row or value: "第3行：名称不能为空"
    QList<int> newIds;        // ids of the records added
    QList<int> parentIds;     // child rows: the records that received rows, in the order met
    QStringList unknownParents;  // parent codes not found (rows skipped)
    QStringList duplicates;      // payments imported before (rows skipped)
};

// Asks the person a Yes/No (or OK/Cancel) question; true to go on.
using AskFn = std::function<bool(const QString& text, bool okCancel)>;

// Field classes, cell conversion and dates: records/ColumnKinds.h.
using records::ConvertCell;
using records::FieldKinds;
using records::ReadDate;
// Takes the NUL characters (a workbook's "_x0000_") out of a text bound for
// the database: the server takes no text with one, and both back ends are to
// store the same. Logs the cleaning (module + procedure, context); false when
// the text held none.
bool TakeOutNul(QString& text, const QString& module, const QString& procName, const QString& context);

// Records into options.table (messages through the message box).
ImportOutcome ImportRecords(db::Connection& conn, const ImportRows& rows, const ImportOptions& options,
                            const AskFn& ask);
// Child records into options.table, each tied to the record of options.groupTable
// whose code is in the "ObjCode" column.
ImportOutcome ImportChildRows(db::Connection& conn, const ImportRows& rows, const ImportOptions& options,
                              const AskFn& ask);
// The ID of the table's record with that code (and meeting `condition`, when
// given); 0 when none.
int GetIDByCode(db::Connection& conn, const QString& table, const QString& code, const QString& condition = {});

// The count message at the end of a run.
QString ImportedText(int count);
// Places among the chosen rows as the person reads them: "第3行、第5至9行".
QString LineRangesText(QList<int> lines);
// The message at the end of a run: the count, and what was refused and why
// (the first reasons by row; all of them in the error log).
QString SummaryText(const ImportOutcome& outcome);

}  // namespace exchange
