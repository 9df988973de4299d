#pragma once
// The designer's edits of a layout, each written at once with bound values:
// a field or title placed in a cell, a cell cleared, layout rows inserted and
// deleted, a cell's property, and a value of the layout's own row. Column
// names come from fixed lists, never from the user's text. Works on the
// system database.

#include "foundation/CalcParm.h"
#include "platform/db/Connection.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace dict {

// Puts `candidate` into the content cell (row, col) of layout `objId`: the
// cell row `oldId` is updated when it exists, else a new row is added, one
// row high and one position wide. The remark line (`remark`) first removes
// whatever stands at that place. The cell row's id, or 0 when nothing was
// written.
qint64 PlaceCellField(db::Connection& sys, const QString& fieldTable, qint64 objId, int row, int col, qint64 oldId,
                      const clsCalcParm& candidate, bool remark);
// A field of a layout as the designer's cells grid places it.
struct LayoutField {
    qint64 id = 0;
    int row = 0;
    int col = 0;
    QString title;
};
// The first field of layout `objId`, other than `exceptId`, that covers any
// cell of the area of `rowCount` rows and `colCount` field positions whose
// first content cell is (row, col); a field covers its RowCount rows and
// ColCount positions (at least one each). nullopt when none does; `failed`
// is set when the layout cannot be read.
std::optional<LayoutField> OverlappingField(db::Connection& sys, const QString& fieldTable, qint64 objId, qint64 exceptId,
                                            int row, int col, int rowCount = 1, int colCount = 1, bool* failed = nullptr);
// The refusal of a cell that `field` covers.
QString CoveredCellMessage(int row, int col, const LayoutField& field);
bool SetCellTitle(db::Connection& sys, const QString& fieldTable, qint64 id, const QString& title);
bool DeleteCell(db::Connection& sys, const QString& fieldTable, qint64 id);
// The field of the pair at (row, col).
bool DeleteCellAt(db::Connection& sys, const QString& fieldTable, qint64 objId, int row, int col);
// An empty layout row at `row`: the cells from there on move down by one.
bool InsertLayoutRow(db::Connection& sys, const QString& fieldTable, qint64 objId, int row);
// Removes the layout rows (each with its cells; the rows below move up), the
// highest first, in one transaction.
bool DeleteLayoutRows(db::Connection& sys, const QString& fieldTable, qint64 objId, std::vector<int> rows);

// The properties a cell shows, in order, and the editable ones.
const QStringList& CellPropertyNames();
// The drop-down list of a coded property ("style", "hasbutton", "dataformat",
// "datatype"; any letter case), empty for the others.
QString CellPropertyList(const QString& name);
// The caption of a coded property's stored value, or the value itself.
QString CellPropertyText(const QString& name, const QVariant& value);
// Writes the value typed or chosen for a property: Title as text; the coded
// ones the chosen code; the counts and flags the number the text begins
// with. The shown-only properties (ID, Code, Row, Col) are refused.
bool SetCellProperty(db::Connection& sys, const QString& fieldTable, qint64 id, const QString& name,
                     const QString& text, const QString& chosenCode = {});

// Writes a value of a layout's own row edited in the list. Texts are stored
// as typed; AutoCode is on for 1 or True, off for another number or False;
// the number columns take only a number.
// ID, ParentID, GridType and Name are not editable here. False (`error`
// says why) when nothing was written.
bool IsLayoutColumnEditable(const QString& key);
bool SetLayoutValue(db::Connection& sys, const QString& listTable, qint64 id, const QString& key,
                    const QString& text, QString* error = nullptr);

}  // namespace dict
