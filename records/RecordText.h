#pragma once
// Texts made from one record: the detail lines of a record type (caption and
// value per visible column of its grid definition).

#include <QString>
#include <QStringList>

class QPlainTextEdit;

namespace db {
class Recordset;
}

namespace records {

// "Caption: value" lines of the current row, each ended by CR LF, one per
// column of the grid type's definition but its last (hidden ones only with
// `showHidden`; dates as yyyy-MM-dd), leaving out the columns named.
QString RecordText(const db::Recordset& rs, int gridType, const QStringList& leaveOut = {}, bool showHidden = false);
// The detail pane of the records window: lines of the definitions 1 to 19 in
// the first box, the rest in the second. A record set without rows changes
// nothing.
void FillDetailInfo(const db::Recordset* rs, int gridType, QPlainTextEdit* first, QPlainTextEdit* second);

}  // namespace records
