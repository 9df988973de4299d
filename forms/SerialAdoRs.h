#pragma once
// Copying values between a form's input controls and the current row of a
// record set, in either direction. Each item is paired with the field named
// by its field code; how a value moves depends on the control's kind and the
// field's class (number, date, truth value, text). Saving only assigns the
// row's fields: the caller positions the row before and updates it after.

#include <QString>
#include <QStringList>

namespace db {
class Recordset;
}

namespace forms {

class ControlItem;
class ControlItems;

// Classes of fields: 1 numeric, 2 date, 3 truth value, 0 text.
int FieldClassOf(const db::Recordset& rs, int fieldIndex);

// The date that stands for "no date" in a date picker.
inline constexpr char kNoDateText[] = "1901-01-01";
// Shows "no date" in the item's date picker: saved, it stores no value.
void ShowNoDate(ControlItem& item);

// The four field names that are never copied.
bool IsSkipSerialField(const QString& fieldName);
// Fields whose combo box lists entries by text and stores the text ("zjmethod").
bool IsComboListByText(const ControlItem& item);
// Fields whose stored value is the number of the chosen entry.
bool IsCodeValuedField(const QString& fieldName);
// Password fields ("pwd"): never shown; a typed text is stored as a hash.
bool IsPasswordField(const QString& fieldName);

// Loads (bLoad) or saves every item. False when an argument is missing, the
// record set stands on no row, or a value could not be copied (the error is
// logged; the user is told, or with `problem` the text goes there for the
// caller to show once its transaction is over). Loading notes each
// control's text as loaded.
bool SerialAdoRs(ControlItems* items, db::Recordset* rs, bool bLoad, QString* problem = nullptr);

// Saves the items into a row that is stored already, leaving out the fields
// in `kept` and the columns that postings and roll-ups keep (of `table`)
// whose control still shows what was loaded: for those the row keeps what
// is stored when it is written, whatever the window's copy says.
bool SerialStoredRecord(ControlItems* items, db::Recordset* rs, const QString& table, const QStringList& kept,
                        QString* problem = nullptr);
// The controls' texts count as loaded from now on: called once the record
// they show is stored.
void NoteLoaded(ControlItems& items);

// For a stored row of `table`: loading as SerialAdoRs, the columns the user
// does not see blank; saving as SerialStoredRecord, those columns kept.
bool SerialRecord(ControlItems* items, db::Recordset* rs, const QString& table, bool bLoad, QString* problem = nullptr);

// Loads the combo box from the value, or gives the text to store for it.
void SerialComboBox(bool bLoad, db::Recordset& rs, ControlItem& item, QString& value);

}  // namespace forms
