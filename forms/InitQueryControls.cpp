/*
 * Lays out search conditions two cells to a line. InitQueryControls reads the sizes from the first
 * row, then sorts each column into a kind that decides between one combo box and a from-to pair. A
 * running position tells which cell is next and when a new line starts, so the outcome depends on
 * the order of the rows. OpenQueryColumns supplies rows in display order, with the caption under
 * the column name the builder reads.
 */
#include "forms/InitQueryControls.h"

#include "forms/ControlItems.h"
#include "forms/InitControls.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QString>
#include <QTime>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace forms {

namespace {

// A column the rows must have, as text.
QString QueryColumn(const db::Recordset& rs, const char* column)
{
    const QString name = QString::fromLatin1(column);
    // Every column asked for here must exist; there is no falling back on an earlier value as in
    // the input forms, and the exception ends the build.
    if (!rs.HasField(name))
        throw std::runtime_error(std::string("no column ") + column);
    return rs.Text(name);
}

int QueryNumber(const db::Recordset& rs, const char* column)
{
    const auto whole = RoundToInt32(LeadingNumber(QueryColumn(rs, column)));
    if (!whole)
        throw std::runtime_error(std::string("overflow in ") + column);
    return *whole;
}

// Number and Date fill a whole line with a from-to pair, while List takes a single cell.
enum class QueryKind { Number, Date, List };

QueryKind KindOf(int dataType)
{
    if (dataType == 3 || dataType == 5)
        return QueryKind::Number;
    if (dataType == 7)
        return QueryKind::Date;
    // Any data type other than 3, 5 and 7 ends up as a list, 0 included.
    return QueryKind::List;
}

}  // namespace

void InitQueryControls(ControlItems& items, db::Recordset& rows)
{
    try {
        if (rows.Eof() || rows.RecordCount() == 0)
            throw std::runtime_error("no query columns");
        const int lblWidth = QueryNumber(rows, "lblWidth");
        const int colWidth = QueryNumber(rows, "ColWidth");
        const int rowHeight = QueryNumber(rows, "RowHeight");
        const int spaceCol = QueryNumber(rows, "SpaceColWidth");
        const int spaceRow = QueryNumber(rows, "SpaceRowHeight");
        const int pitch = lblWidth + colWidth + spaceCol;
        const int ctlWidth = colWidth + spaceCol;
        int top = 120;
        // 2 is the left cell, 4 the right one, and 6 means that the line is full.
        int position = 2;
        for (; !rows.Eof(); rows.MoveNext()) {
            const QString key = QueryColumn(rows, "Key");
            const QString title = QueryColumn(rows, "Title");
            const int dataType = QueryNumber(rows, "DataType");
            const QueryKind kind = KindOf(dataType);
            // A pair needs both cells and cannot start in the right one. After a single list the
            // position is 4, so a date jumps to 6, and the next test turns that into cell 2 of a
            // new line.
            if (kind != QueryKind::List && position == 4)
                position = 6;
            if (position == 6) {
                position = 2;
                top = top + spaceRow + rowHeight;
            }
            // Cell 2 starts at 120 and cell 4 one pitch further right; position is even, so the
            // integer division loses nothing.
            const int left = (position / 2 - 1) * pitch + 120;
            items.AddCtrl(kCtrlLabel, key, title, left, top + 50, lblWidth, rowHeight);
            if (kind == QueryKind::List) {
                QWidget* ctl = items.AddCtrl(kCtrlComboBox, key, title, left + lblWidth - spaceCol, top, ctlWidth,
                                             rowHeight);
                if (auto* box = qobject_cast<QComboBox*>(ctl)) {
                    AddComboItem(box, QStringLiteral("所有"));
                    box->setCurrentIndex(0);
                    if (IsLoadCmbListField(key))
                        LoadCmbList(box, key, false, 0);
                }
                position += 2;
                continue;
            }
            const int ctlType = kind == QueryKind::Number ? kCtrlTextBox : kCtrlDatePicker;
            // The inputs are kept under the key with "start" or "end" appended, so OrderDate gives
            // OrderDatestart and OrderDateend; Tag holds the plain key on both.
            QWidget* from = items.AddCtrl(ctlType, key + QStringLiteral("start"), title, left + lblWidth - spaceCol,
                                          top, ctlWidth, rowHeight, 0, dataType);
            if (from) {
                from->setProperty("Tag", key);
                // Only a date range gets a preset start, midnight 365 days ago; a number's text
                // box fails the cast and is left as it was made.
                if (auto* picker = qobject_cast<QDateTimeEdit*>(from))
                    picker->setDateTime(QDateTime(QDate::currentDate().addDays(-365), QTime(0, 0)));
            }
            items.AddCtrl(kCtrlLabel, key + QStringLiteral("end"), QStringLiteral("至"), left + pitch, top, lblWidth,
                          rowHeight);
            QWidget* to = items.AddCtrl(ctlType, key + QStringLiteral("end"), title,
                                        left + pitch + lblWidth - spaceCol, top, ctlWidth, rowHeight, 0, dataType);
            if (to)
                to->setProperty("Tag", key);
            // A pair starts at 2, so this gives 6 and the next row opens a new line.
            position += 4;
        }
    } catch (const std::exception& e) {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("InitQueryControls"), QString(),
                    QString::fromStdString(e.what()));
    }
}

std::unique_ptr<db::Recordset> OpenQueryColumns(int gridType)
{
    if (!gDbSys)
        return nullptr;
    // Caption is selected again as Title because InitQueryControls looks for a column of that
    // name.
    return gDbSys->OpenRecordset(
        QStringLiteral("SELECT DBTblList.*, GridDisp.*,GridDisp.Caption AS Title FROM DBTblList INNER JOIN GridDisp "
                       "ON DBTblList.GridType = GridDisp.GridType  Where GridDisp.GridType=? And SQLFlag=1 Order By "
                       "GridDisp.OrderNo"),
        {gridType});
}

}  // namespace forms
