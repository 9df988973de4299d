#pragma once
// The choices of one input field in a combo box, chosen by the field's name:
// a list built into the program, rows of a record table, or the items of the
// field's drop-down definition (Pub_TypeList with its Pub_TypeDetail items),
// read afresh from gDbAdo at every call. Several fields take built-in items or
// records first and the definition's items after them.

#include <QString>

class QComboBox;

// 1 lists members in place of customers for the customer fields (set by
// another edition; 0 here).
inline int gUseMember = 0;

// Fills the box with the choices of the field. `clear` empties it first;
// `gridType` is the calling form's layout number (0 without one; 6060 and 6085
// change the lists of "periodunit" and "flowcurstep"). Every item carries its
// value (ComboItemValue). After a fill from a definition's items the box's
// tag holds the definition's id, "0" for a definition that names another
// table or has no items; otherwise the tag is left as it was. The capped
// lists of customers, members, vendors and employees are ordered by code (by
// id for employees) and let the person type to find any record (RecordSearch);
// emptying the box ends that search.
void LoadCmbList(QComboBox* box, const QString& fieldName, bool clear, int gridType);
