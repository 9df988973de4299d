/*
 * Turns layout rows into captions and inputs on a form. InitControls takes the common sizes from
 * the first row, widens the label column until the captions fit, then walks the rows once and asks
 * the ControlItems set for each control. The line's top, the last row number and the last height
 * pass from one row to the next, so the rows must arrive sorted by Row. The helpers throw on
 * values that cannot be used, which ends the build in its catch block. The two Open functions
 * fetch such row sets from the system database.
 */
#include "forms/InitControls.h"

#include "forms/ControlItems.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/PasswordBox.h"
#include "lists/CmbList.h"
#include "platform/grid/Units.h"
#include "platform/db/Recordset.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>
#include <stdexcept>
#include <string>

namespace forms {

namespace {

constexpr char kFormsModule[] = "mdlControl";

// The leading number of a column's text, rounded half to even; `last` when
// the rows have no such column.
int LayoutNumber(const db::Recordset& rs, const char* column, int last)
{
    const QString name = QString::fromLatin1(column);
    if (!rs.HasField(name))
        return last;
    // A number beyond the 32-bit range becomes 0 here, whereas RequiredWhole throws for it.
    return RoundToInt32(LeadingNumber(rs.Text(name))).value_or(0);
}

// A whole number that must be there; throws for an empty or non-numeric value.
int RequiredWhole(const db::Recordset& rs, const char* column, int last)
{
    const QString name = QString::fromLatin1(column);
    // A column missing from the rows is no error and yields `last`; only a column that is there
    // with bad text throws.
    if (!rs.HasField(name))
        return last;
    const auto number = StrictNumber(rs.Text(name));
    if (!number)
        throw std::runtime_error(std::string("invalid ") + column + " value '" + rs.Text(name).toStdString() + "'");
    const auto whole = RoundToInt32(*number);
    if (!whole)
        throw std::runtime_error(std::string("overflow in ") + column);
    return *whole;
}

QString TextOf(const db::Recordset& rs, const char* column, const QString& last)
{
    const QString name = QString::fromLatin1(column);
    return rs.HasField(name) ? rs.Text(name) : last;
}

// Sums made in 64 bits pass through here on their way to int, so that an oversized layout value
// ends the build instead of wrapping round to a wrong position.
int Checked32(qint64 value)
{
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        throw std::runtime_error("overflow in the layout positions");
    return static_cast<int>(value);
}

// The label width the rows need (twips): the layout's own, or more where a
// caption would not show whole before its control in the labels' font. The
// rows are left where they were.
int LabelWidthForCaptions(ControlItems& items, db::Recordset& rows, int lblWidth, int spaceCol)
{
    // The loop below runs to the end of the rows, and InitControls still has to read them from the
    // same place, so the position is kept and put back.
    const int start = rows.AbsolutePosition();
    QStringList captions;
    for (; !rows.Eof(); rows.MoveNext()) {
        const int style = LayoutNumber(rows, "Style", 0);
        // Style 3 gets no label and style 8 gets one across the whole field, so neither may widen
        // the label column.
        if (style == 3 || style == 8)
            continue;
        QString caption = TextOf(rows, "Title", QString());
        // The asterisk is measured too, because InitControls adds it to the captions of required
        // fields.
        if (LayoutNumber(rows, "NotNull", 0) == 1)
            caption += QStringLiteral("*");
        captions << caption;
    }
    rows.SetAbsolutePosition(start);
    const int px = items.LabelWidthToShow(captions);
    // The input starts spaceCol before the label's right edge, so that much is added: a caption of
    // 900 twips with a gap of 100 needs a label of 1000, and the input then begins 900 after the
    // label's left. A pixel width of 0 or less keeps the layout's own width.
    return px > 0 ? std::max(lblWidth, grid::PixelsToTwips(px) + spaceCol) : lblWidth;
}

// A button's width (twips): the layout's width, or more where the caption
// would not show whole in the buttons' font and style.
int ButtonTwips(const ControlItems& items, const QString& caption, int layoutWidth)
{
    const int px = items.ButtonWidthToShow(caption);
    return px > 0 ? std::max(layoutWidth, grid::PixelsToTwips(px)) : layoutWidth;
}

}  // namespace

bool IsLoadCmbListField(const QString& fieldName)
{
    return fieldName.toLower() == QLatin1String("zzcxtype");
}

void InitControls(ControlItems& items, db::Recordset& rows)
{
    try {
        // The sizes below are read from the current row, so a set that is empty or already at its
        // end is refused first.
        if (rows.Eof() || rows.RecordCount() == 0)
            throw std::runtime_error("no layout rows");
        const int colWidth = LayoutNumber(rows, "ColWidth", 0);
        const int rowHeight = LayoutNumber(rows, "RowHeight", 0);
        const int spaceCol = LayoutNumber(rows, "SpaceColWidth", 0);
        const int lblWidth = LabelWidthForCaptions(items, rows, LayoutNumber(rows, "lblWidth", 0), spaceCol);
        const int spaceRow = LayoutNumber(rows, "SpaceRowHeight", 0);
        items.RowHeight = rowHeight;
        items.Rows = 0;
        // The distance between two whole field positions: a label of 1000, a column of 2000 and a
        // gap of 100 make 3100.
        const qint64 pitch = qint64(lblWidth) + colWidth + spaceCol;
        qint64 top = 120;
        // Starting from 0 makes a first row numbered 1 a new line: top moves from 120 to 120 +
        // spaceRow, and the line is counted in Rows.
        int prevRow = 0;
        qint64 prevHeight = 0;

        // Declared outside the loop because each value is handed back as `last`; a column the rows
        // lack thus keeps its starting value throughout, except that the two spans are raised to
        // 1.
        QString code, title;
        int style = 0, row = 0, col = 0, rowCount = 0, colCount = 0;
        int hasButton = 0, dataType = 0, dataFormat = 0, isLocked = 0, notNull = 0;
        for (; !rows.Eof(); rows.MoveNext()) {
            code = TextOf(rows, "Code", code);
            title = TextOf(rows, "Title", title);
            style = RequiredWhole(rows, "Style", style);
            row = RequiredWhole(rows, "Row", row);
            col = RequiredWhole(rows, "Col", col);
            // A field spans one row and one position at least: a span of 0
            // would hide it (and a hidden required field would stop every save).
            rowCount = std::max(RequiredWhole(rows, "RowCount", rowCount), 1);
            colCount = std::max(RequiredWhole(rows, "ColCount", colCount), 1);
            hasButton = LayoutNumber(rows, "HasButton", hasButton);
            dataType = LayoutNumber(rows, "DataType", dataType);
            dataFormat = LayoutNumber(rows, "DataFormat", dataFormat);
            isLocked = LayoutNumber(rows, "IsLocked", isLocked);
            notNull = LayoutNumber(rows, "NotNull", notNull);

            // Col counts in half positions, with 2 as the leftmost whole one. At a pitch of 3100,
            // Col 2 gives 120, Col 3 gives 1670 and Col 4 gives 3220. The division is done in
            // double so that odd columns land halfway.
            const auto leftValue = RoundToInt32((col / 2.0 - 1.0) * double(pitch) + 120.0);
            if (!leftValue)
                throw std::runtime_error("overflow in the layout positions");
            const int left = *leftValue;
            // The step down uses the height of the field read just before: from a top of 180, a
            // height of 600 and a gap of 60 lead to 840.
            if (row != prevRow)
                top = top + prevHeight + spaceRow;
            const int topPx = Checked32(top);
            // All spanned positions less one label: at a pitch of 3100 and a label of 1000, a span
            // of 1 leaves 2100 and a span of 2 leaves 5200.
            const int fieldWidth = Checked32(pitch * colCount - lblWidth);
            const int height = Checked32(qint64(rowHeight) * rowCount);
            const int inputLeft = Checked32(qint64(left) + lblWidth - spaceCol);

            QString fieldCode = code;
            // The row's own Code is replaced by one made from its place: Row 3, Col 2 gives
            // rem_ark32.
            if (style == 8)
                fieldCode = QStringLiteral("rem_ark%1%2").arg(row).arg(col);
            const QString caption = notNull == 1 ? title + QStringLiteral("*") : title;

            // The buttons after the input stand within the field's width, at
            // its right end: the next column's label starts only
            // SpaceColWidth after the field.
            const bool browse = hasButton == 1;
            const bool openFile = browse && fieldCode.toLower() == QLatin1String("filepath");
            const int buttonWidth = browse ? ButtonTwips(items, QStringLiteral("..."), 350) : hasButton == 2 ? 350 : 0;
            const int openWidth = openFile ? ButtonTwips(items, QStringLiteral("查看"), 700) : 0;
            // A field of 2100 with buttons of 350 and 700 leaves 1050 for the input. The floor of
            // 0 prevents a negative width when the buttons need more than the field has.
            const int inputWidth = std::max(0, fieldWidth - buttonWidth - openWidth);

            if (style != 3) {
                const int labelWidth = style == 8 ? Checked32(qint64(lblWidth) + fieldWidth) : lblWidth;
                items.AddCtrl(kCtrlLabel, fieldCode, caption, left, Checked32(top + 50), labelWidth, height);
            }
            switch (style) {
            case 0:
            case 7: {
                const int isMul = rowCount > 1 ? 1 : 0;
                QWidget* ctl = items.AddCtrl(kCtrlTextBox, fieldCode, caption, inputLeft, topPx, inputWidth, height,
                                             isMul, dataType, notNull);
                if (ctl && isLocked == 1) {
                    ctl->setEnabled(false);
                    // QLineEdit, QTextEdit and QPlainTextEdit each have a readOnly property, so
                    // setting it by name needs no cast.
                    ctl->setProperty("readOnly", true);
                }
                const QString lower = fieldCode.toLower();
                // The cast gives null for a widget that is not a QLineEdit, so password mode is
                // applied to a line edit alone, whatever the field's code.
                if (auto* box = qobject_cast<QLineEdit*>(ctl);
                    box && (lower == QLatin1String("pwd") || lower == QLatin1String("pwdex")))
                    SetPasswordBox(box);
                break;
            }
            case 1: {
                QWidget* ctl =
                    items.AddCtrl(kCtrlComboBox, fieldCode, caption, inputLeft, topPx, inputWidth, height, 0, 0, notNull);
                auto* box = qobject_cast<QComboBox*>(ctl);
                if (box && IsLoadCmbListField(fieldCode)) {
                    LoadCmbList(box, fieldCode, true, 0);
                    if (ControlItem* item = items.GetItem(fieldCode))
                        item->IsLoadList = true;
                }
                if (ctl && isLocked == 1)
                    ctl->setEnabled(false);
                break;
            }
            case 2:
                // The argument that carries DataType for a text box carries DataFormat for a date
                // picker.
                items.AddCtrl(kCtrlDatePicker, fieldCode, caption, inputLeft, topPx, inputWidth, height, 0, dataFormat,
                              0);
                break;
            case 3:
                items.AddCtrl(kCtrlCheckBox, fieldCode, caption, inputLeft, topPx, inputWidth, height, 0, 0, 0);
                break;
            // Style 8 ends up here with its label alone, as does any style not listed; a button
            // asked for by HasButton is still added below.
            default: break;
            }

            const int buttonLeft = Checked32(qint64(inputLeft) + inputWidth);
            if (browse) {
                items.AddCtrl(kCtrlButton, fieldCode, QStringLiteral("..."), buttonLeft, topPx, buttonWidth, height);
                // The first button shares the input's code, while the second has "open" appended:
                // FilePath gives FilePathopen.
                if (openFile)
                    items.AddCtrl(kCtrlButton, fieldCode + QStringLiteral("open"), QStringLiteral("查看"),
                                  Checked32(qint64(buttonLeft) + buttonWidth), topPx, openWidth, height);
            } else if (hasButton == 2) {
                items.AddCtrl(kCtrlUpDown, fieldCode, QString(), buttonLeft, topPx, buttonWidth, height);
            }

            // A line adds the row span of its first field only. prevRow may change only after this
            // test, since top and Rows both depend on it.
            if (row != prevRow)
                items.Rows += rowCount;
            prevRow = row;
            prevHeight = height;
        }
    } catch (const std::exception& e) {
        WriteErrLog(QString::fromLatin1(kFormsModule), QStringLiteral("InitControls"), QString(),
                    QString::fromStdString(e.what()));
    }
}

std::unique_ptr<db::Recordset> OpenBillHeadLayout(int billKindId)
{
    // Callers must test for nullptr before calling InitControls, which takes the rows by
    // reference.
    if (!gDbSys)
        return nullptr;
    return gDbSys->OpenRecordset(QStringLiteral("Select * From OrderListField  Where ObjID=? Order By Row,Col"),
                                 {billKindId});
}

std::unique_ptr<db::Recordset> OpenRecordLayout(int layoutNo)
{
    if (!gDbSys)
        return nullptr;
    // The join puts the DBTblList columns on every field row, so the sizes can be read from
    // whichever row comes first.
    return gDbSys->OpenRecordset(
        QStringLiteral("SELECT DBTblList.*, DBTblField.* FROM DBTblList INNER JOIN DBTblField ON DBTblList.ID = "
                       "DBTblField.ObjID  Where DBTblField.ObjID=? Order By Row,Col"),
        {layoutNo});
}

}  // namespace forms
