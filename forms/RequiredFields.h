#pragma once
// Checks and look-ups shared by the windows built from layout rows: the
// required-field check before a save, the next date of a periodic plan, the
// employee name and department from an employee code, and whether a tree or
// the home page's list holds a key.

#include <QList>
#include <QString>

class IconListView;
class QTreeWidget;

namespace forms {

class ControlItems;

// True when every required text box and combo box is filled. Otherwise tells
// the user which field is empty ("<caption>不能为空"), puts the focus on it
// and returns false.
bool CheckNotNull(ControlItems& items);

// A field that an entry layout requires, and the caption it shows.
struct RequiredField {
    QString field;
    QString caption;
};
// The fields that the entry layout of `table` requires, as CheckNotNull
// checks them (text and list boxes marked NotNull): of layout `layoutNo` when
// it describes that table, else of the table's first base layout; none for
// layout 0 or a table without a layout.
QList<RequiredField> LayoutRequiredFields(int layoutNo, const QString& table);

// Writes DateN = DateL + Period units of PeriodUnit ("年", "月", "日", "小时")
// when all of them are there and valid; otherwise changes nothing.
void GetNextPeriodDate(ControlItems& items);

// The date-interval code of a unit word: "yyyy", "m", "d", "h"; empty for any other.
QString GetDateInterval(const QString& unitWord);

// Fills EmpMan and DepartMent from the employee of that code; false when
// there is none.
bool FillEmployeeDept(ControlItems& items, const QString& code);

// Whether a node of the tree, or an item of the list, has exactly that key.
bool IsTreeKeyExist(const QString& key, const QTreeWidget* tree);
bool IsListKeyExist(const QString& key, const IconListView* list);

}  // namespace forms
