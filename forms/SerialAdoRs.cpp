/*
 * Moves values between a window's controls and the current row of a recordset. SerialRecord and
 * SerialStoredRecord choose which fields a save leaves out, and serialItems walks the items,
 * handing each to LoadItem or SaveItem; combo boxes go through SerialComboBox in both directions.
 * Loading also notes each control's text in LoadedText, which a later save compares to tell an
 * edited field from an untouched one, so a load or NoteLoaded has to come first. The first item
 * that throws ends the copy with a message and a log entry.
 */
#include "forms/SerialAdoRs.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/RolledUpColumns.h"
#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/PasswordHash.h"
#include "security/WarehouseScope.h"

#include <cmath>
#include <optional>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QMetaType>
#include <QSet>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <stdexcept>

namespace forms {

namespace {

// The kinds of db::GetFieldTypeKind.
enum FieldClass { kClassText = 0, kClassNumber = 1, kClassDate = 2, kClassBool = 3 };

// A copy that cannot go on; the message names the field.
struct SerialError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A text read as a truth value: a number (non-zero is true) or True/False.
std::optional<bool> TruthOf(const QString& input)
{
    const QString text = input.trimmed();
    // "0" is false, any other number is true and "TRUE" is true, while a word such as "yes" gives
    // no value. The callers differ on that last case: loading reports an error, saving stores
    // false.
    if (const auto number = StrictNumber(text))
        return *number != 0.0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

// A number as the value of a numeric field: whole numbers as whole numbers.
QVariant NumberValue(double number)
{
    // Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing; infinite and
    // NaN values are kept from it. 12.0 becomes the integer 12, and 12.5 stays a double.
    if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 9.0e15)
        return QVariant::fromValue<qlonglong>(static_cast<qlonglong>(number));
    return number;
}

// Whether the combo box shows one of its entries (and not a typed text).
bool HasChosenEntry(const QComboBox* box)
{
    // An editable box can keep its index while the user types something else, so the text is
    // compared as well.
    const int index = box->currentIndex();
    return index >= 0 && box->currentText() == box->itemText(index);
}

void ClearCombo(QComboBox* box)
{
    box->setCurrentIndex(-1);
    if (box->isEditable())
        box->setEditText(QString());
}

void FillListOnce(ControlItem& item)
{
    // The flag belongs to the item, so going from record to record does not read the list again.
    // Entries must be there before one can be looked up by number or text.
    if (item.IsLoadList)
        return;
    LoadCmbList(item.cmbBox, item.FieldName, true, 0);
    item.IsLoadList = true;
}

void LoadItem(ControlItems& items, db::Recordset& rs, ControlItem& item)
{
    const QString field = item.FieldName;
    // For a field that the row lacks, the value is empty: text boxes are emptied, dates show the
    // no-date marker and check boxes are cleared. A combo box is left as it is.
    const int index = rs.FieldIndex(field);
    QString value = index >= 0 ? rs.Text(index) : QString();
    switch (item.ControlType) {
    case kCtrlTextBox:
        // A stored password never shows; the box stays empty for a new one.
        item.SetText(IsPasswordField(field) ? QString() : value);
        break;
    case kCtrlComboBox:
        if (index >= 0 && item.cmbBox)
            SerialComboBox(true, rs, item, value);
        break;
    case kCtrlDatePicker: {
        const QDateTime date = ParseFormDate(value);
        // The marker is set explicitly, as otherwise the picker would go on showing the previous
        // record's date.
        if (!date.isValid())
            ShowNoDate(item);
        else if (item.dtp)
            item.dtp->setDateTime(date);
        break;
    }
    case kCtrlCheckBox: {
        bool checked = false;
        // A blank value means unchecked. Text that is no truth value raises an error, which
        // serialItems reports with the field's name.
        if (!value.trimmed().isEmpty()) {
            const auto truth = TruthOf(value);
            if (!truth)
                throw SerialError("not a truth value");
            checked = *truth;
        }
        item.SetText(checked ? QStringLiteral("1") : QStringLiteral("0"));
        break;
    }
    default: break;
    }
    // Loading zzstate also switches the LZDate field: it is enabled for the value 1 and disabled
    // for others such as 0.
    if (field.toLower() == QLatin1String("zzstate")) {
        if (ControlItem* state = items.GetItem(QStringLiteral("LZDate")))
            state->SetEnabled(LeadingNumber(value) == 1.0);
    }
}

// The text a date picker stores: its date, today when it has none.
QString PickerText(const ControlItem& item)
{
    QDateTime value = item.dtp ? item.dtp->dateTime() : QDateTime();
    if (!value.isValid())
        value = QDateTime(QDate::currentDate(), QTime(0, 0));
    return FormDateText(value);
}

void SaveItem(db::Recordset& rs, ControlItem& item)
{
    const QString field = item.FieldName;
    const int index = rs.FieldIndex(field);
    if (index < 0)
        return;  // the row has no such field
    QString text;
    switch (item.ControlType) {
    case kCtrlTextBox: text = item.Text().trimmed(); break;
    case kCtrlComboBox:
        if (!item.cmbBox)
            return;
        // Besides filling `text`, this may set a companion column of the row, YHTypeVal or zjtype.
        SerialComboBox(false, rs, item, text);
        break;
    case kCtrlDatePicker: text = PickerText(item); break;
    case kCtrlCheckBox: text = item.Text(); break;
    default: return;
    }

    if (IsPasswordField(field)) {
        // Only a newly typed password is stored, and only as its hash.
        if (text.isEmpty())
            return;
        const QString hash = password::Hash(text);
        // An empty hash must stop the save, or it would replace the stored password.
        if (hash.isEmpty())
            throw SerialError("the password could not be hashed");
        rs.SetValue(field, hash);
        return;
    }

    // The column's type decides the stored form, not the control: the text "12" goes into a
    // numeric column as the integer 12 and into a text column as "12".
    const int cls = FieldClassOf(rs, index);
    QVariant stored;
    if (cls == kClassNumber) {
        stored = NumberValue(LeadingNumber(text));
    } else if (cls == kClassDate || (cls == kClassText && item.ControlType == kCtrlDatePicker)) {
        // Dates kept as text take the date text; the no-date marker stores no value.
        const QDateTime date = ParseFormDate(text);
        // The null carries the column's type. This day has to be the one that kNoDateText names,
        // or a record without a date would be saved with the marker as a real date.
        if (!date.isValid() || date.date() == QDate(1901, 1, 1))
            stored = QVariant(QMetaType(cls == kClassDate ? QMetaType::QDateTime : QMetaType::QString));
        else
            stored = cls == kClassDate ? QVariant(date) : QVariant(FormDateText(date));
    } else if (cls == kClassBool) {
        stored = text.isEmpty() ? false : TruthOf(text).value_or(false);
    } else {
        stored = text;
    }
    // A refused value is raised as an error so that the save ends here and does not go on without
    // the field.
    if (!rs.SetValue(field, stored))
        throw SerialError("the row refused the value");
}

// SerialAdoRs; saving leaves out the items of the fields in `skip` (lower case).
bool serialItems(ControlItems* items, db::Recordset* rs, bool bLoad, QString* problem, const QSet<QString>& skip)
{
    if (!items || !rs)
        return false;
    // There must be a current row; this function neither moves the cursor nor adds a row.
    // Returning here gives no message and no log entry.
    if (rs->Bof() || rs->Eof())
        return false;
    for (const auto& owned : *items) {
        ControlItem& item = *owned;
        if (item.ControlType == kCtrlLabel || item.ControlType == kCtrlButton || item.ControlType == kCtrlUpDown
            || item.ControlType == kCtrlPicture)
            continue;
        if (IsSkipSerialField(item.FieldName))
            continue;
        // Left-out fields matter to saving alone; loading still shows them.
        if (!bLoad && skip.contains(item.FieldName.toLower()))
            continue;
        try {
            if (bLoad) {
                LoadItem(*items, *rs, item);
                // The text is taken back from the control, not from the row, so a change made by
                // display formatting does not later look like an edit.
                item.LoadedText = item.Text();
            } else {
                SaveItem(*rs, item);
            }
        } catch (const std::exception& e) {
            // Items before the failing one have already been loaded or set and are not taken back
            // here, so a caller that gets false must not treat the row as complete.
            const QString value = rs->Text(item.FieldName);
            const QString text = QStringLiteral("字段【") + item.FieldName
                                 + QStringLiteral("】设计数据类型设置可能有问题，请检查一下设计样式里面该字段对应的Style！");
            // With `problem` the caller receives the message and no box opens.
            if (problem)
                *problem = text;
            else
                msgbox::Warn(text);
            WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("SerialAdoRs"),
                        QStringLiteral("sField=") + item.FieldName + QStringLiteral(" sValue=") + value,
                        QString::fromStdString(e.what()));
            return false;
        }
    }
    return true;
}

}  // namespace

void ShowNoDate(ControlItem& item)
{
    // QDateTimeEdit cannot be empty and ignores an invalid date, so a fixed date stands for
    // "none".
    if (item.dtp)
        item.dtp->setDateTime(QDateTime(QDate::fromString(QString::fromLatin1(kNoDateText), Qt::ISODate), QTime(0, 0)));
}

int FieldClassOf(const db::Recordset& rs, int fieldIndex)
{
    return db::GetFieldTypeKind(db::FieldDataType(rs, fieldIndex));
}

bool IsSkipSerialField(const QString& fieldName)
{
    // These fields are passed over in both directions, loading and saving.
    static const QStringList names = {QStringLiteral("pwdex"), QStringLiteral("oldpwd"), QStringLiteral("groupname"),
                                      QStringLiteral("objname")};
    return names.contains(fieldName.toLower());
}

bool IsComboListByText(const ControlItem& item)
{
    // The list of this field is searched by text when loading; on saving, SerialComboBox also
    // stores the chosen entry's number in zjtype.
    return item.FieldName.toLower() == QLatin1String("zjmethod");
}

bool IsCodeValuedField(const QString& fieldName)
{
    // For these fields the row holds the number of the list entry, even where the column itself is
    // text. Names must be lower case to match.
    static const QStringList names = {
        QStringLiteral("htsftype"), QStringLiteral("memcardtype"),  QStringLiteral("groupid"),
        QStringLiteral("objid"),    QStringLiteral("mtltype"),      QStringLiteral("colorgroupid"),
        QStringLiteral("sizegroupid"), QStringLiteral("zzstate"),   QStringLiteral("jhtype"),
        QStringLiteral("flowid")};
    return names.contains(fieldName.toLower());
}

bool IsPasswordField(const QString& fieldName)
{
    return fieldName.toLower() == QLatin1String("pwd");
}

void SerialComboBox(bool bLoad, db::Recordset& rs, ControlItem& item, QString& value)
{
    // When loading, `value` is the stored text to show; when saving, it receives the text to
    // store. The box must exist, which LoadItem and SaveItem check before they call.
    QComboBox* box = item.cmbBox;
    const QString field = item.FieldName;
    const QString lower = field.toLower();
    const bool codeValued = IsCodeValuedField(field);
    const int index = rs.FieldIndex(field);
    const int cls = index >= 0 ? FieldClassOf(rs, index) : kClassText;
    if (bLoad) {
        if (cls == kClassNumber || codeValued) {
            FillListOnce(item);
            const int wanted = static_cast<int>(std::llround(LeadingNumber(value)));
            int found = -1;
            // The loop runs to the end, so among entries with the same number the last one is
            // chosen. A stored "2" selects the entry whose value is 2; a blank value selects none,
            // whatever the entries hold.
            for (int i = 0; i < box->count(); ++i)
                if (ComboItemValue(box, i) == wanted)
                    found = i;
            // No matching entry clears the box, so that no earlier record's choice stays.
            if (found >= 0 && !value.trimmed().isEmpty())
                box->setCurrentIndex(found);
            else
                ClearCombo(box);
        } else if (IsComboListByText(item)) {
            FillListOnce(item);
            // Upper and lower case must agree; a text that is not in the list clears the box.
            const int found = box->findText(value, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (found >= 0)
                box->setCurrentIndex(found);
            else
                ClearCombo(box);
        } else {
            item.SetText(value);
        }
        if (!codeValued) {
            // The number behind the shown text is kept in the item's tag. For yhtype the save
            // below writes it back to YHTypeVal, so it survives when the user leaves the field
            // alone.
            if (lower == QLatin1String("yhtype"))
                item.SetTag(rs.Text(QStringLiteral("YHTypeVal")));
            else if (lower == QLatin1String("memgrade"))
                item.SetTag(rs.Text(QStringLiteral("YHAgio")));
        }
        return;
    }

    if (codeValued) {
        // Typed text that matches no chosen entry has no number, so the value becomes empty.
        value = HasChosenEntry(box) ? QString::number(ComboItemValue(box, box->currentIndex())) : QString();
    } else if (lower == QLatin1String("yhtype")) {
        value = box->currentText();
        if (rs.HasField(QStringLiteral("YHTypeVal")))
            rs.SetValue(QStringLiteral("YHTypeVal"), NumberValue(LeadingNumber(item.Tag().toString())));
    } else if (lower == QLatin1String("zjmethod")) {
        value = box->currentText();
        // Text and number are stored side by side. Typed text leaves the zjtype column as it was.
        if (HasChosenEntry(box) && rs.HasField(QStringLiteral("zjtype")))
            rs.SetValue(QStringLiteral("zjtype"), ComboItemValue(box, box->currentIndex()));
    } else if (cls == kClassNumber && HasChosenEntry(box)) {
        // A numeric field stores the number of the chosen entry, not its text.
        value = QString::number(ComboItemValue(box, box->currentIndex()));
    } else {
        // In a numeric column typed text ends up here too, and SaveItem then turns it into a
        // number.
        value = item.Text();
    }
}

bool SerialAdoRs(ControlItems* items, db::Recordset* rs, bool bLoad, QString* problem)
{
    // Nothing is held back here: on saving, rolled-up columns are written even when the user did
    // not touch them.
    return serialItems(items, rs, bLoad, problem, {});
}

bool SerialStoredRecord(ControlItems* items, db::Recordset* rs, const QString& table, const QStringList& kept,
                        QString* problem)
{
    QSet<QString> skip;
    for (const QString& field : kept)
        skip.insert(field.toLower());
    // A rolled-up column is skipped while its text is still the loaded one. If SumGrade was loaded
    // as 80 and a roll-up has since stored 95, the untouched 80 is not written and 95 stays; if
    // the user typed 90, then 90 is saved. Outer blanks do not count as a change.
    if (items)
        for (const auto& item : *items)
            if (IsRolledUpColumn(table, item->FieldName) && item->Text().trimmed() == item->LoadedText.trimmed())
                skip.insert(item->FieldName.toLower());
    return serialItems(items, rs, false, problem, skip);
}

void NoteLoaded(ControlItems& items)
{
    // Makes the present texts the new baseline, so that values set by the program after loading do
    // not count as the user's edits.
    for (const auto& item : items)
        item->LoadedText = item->Text();
}

bool SerialRecord(ControlItems* items, db::Recordset* rs, const QString& table, bool bLoad, QString* problem)
{
    // The same list serves both directions: a withheld column is blanked after loading and left
    // out when saving. Without the second half the blank would overwrite the stored value.
    const QStringList unseen = WithheldWholeShopColumns(table);
    if (!bLoad)
        return SerialStoredRecord(items, rs, table, unseen, problem);
    if (!SerialAdoRs(items, rs, true, problem))
        return false;
    for (const QString& column : unseen)
        if (ControlItem* item = items->GetItem(column)) {
            // `items` cannot be null here, because SerialAdoRs has returned true. LoadedText is
            // cleared with the text so that the blank matches its baseline.
            item->SetText(QString());
            item->LoadedText.clear();
        }
    return true;
}

}  // namespace forms
