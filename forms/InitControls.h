#pragma once
// Input forms built from layout rows: a caption label and an input control per
// field row, placed on a grid of lines and half-columns (twips), with an
// optional "..." button or up-down after the field. The rows come from
// OrderListField (a bill kind's head) or DBTblList joined with DBTblField (a
// record type), ordered by Row, Col, positioned on the first row.

#include <QString>
#include <memory>

namespace db {
class Recordset;
}

namespace forms {

class ControlItems;

// Whether a combo field's list is filled as the form is built: only "zzcxtype".
bool IsLoadCmbListField(const QString& fieldName);

// Builds the controls of the rows through the set; sets its RowHeight and
// Rows. A row that cannot be read ends the build with one error-log line; the
// controls made so far stay.
void InitControls(ControlItems& items, db::Recordset& rows);

// The rows of a bill kind's head layout (OrderListField of the kind's ID) and
// of a record type's layout (DBTblList joined with DBTblField), in Row, Col
// order on the system database; nullptr when the query fails.
std::unique_ptr<db::Recordset> OpenBillHeadLayout(int billKindId);
std::unique_ptr<db::Recordset> OpenRecordLayout(int layoutNo);

}  // namespace forms
