#pragma once
// Printing one record of the record entry window through its layout's
// template: the record (or its owner) as main data, its child lines or the
// record as detail, and the company information with the owner's fields as
// "l_" parameters.

#include "platform/report/DataSet.h"

#include <optional>
#include <QHash>
#include <QString>
#include <QStringList>

class QWidget;

namespace db {
class Connection;
class Recordset;
}

namespace print {

// What the entry window knows of the record it prints.
struct RecordPrintSource {
    QString table;        // the record table
    QString childSource;  // view (or table) of the child lines; empty: none
    QString relField;     // the child lines' field that holds the record's id
    int gridType = 0;     // layout id
    int gridTypeC = 0;    // child grid type; below 1 when the layout has none
    int id = 0;           // the record's id; 0 before its first save
    db::Recordset* record = nullptr;  // the record as the window holds it
    db::Recordset* owner = nullptr;   // the owner record, or none
    QStringList masked;   // fields the user sees masked: printed as "*"
};

struct RecordPrintData {
    std::optional<report::DataSet> master;
    std::optional<report::DataSet> detail;
    QHash<QString, QString> parms;
};

// The data of a record's template.
RecordPrintData BuildRecordPrintData(db::Connection& conn, const RecordPrintSource& source);

// Preview (lType 0; lDirectToPrint 1 prints at once), template design
// (lType 1) or export to a workbook (lType 2) of the record through the
// template `rptFileName` (its base name with ".tab") in the report folder's
// `parentPath`. A missing template, or a settlement that is not finished,
// is told and nothing opens.
void PrintRecord(db::Connection& conn, const RecordPrintSource& source, const QString& parentPath,
                 const QString& rptFileName, int lType, int lDirectToPrint, QWidget* owner);

}  // namespace print
