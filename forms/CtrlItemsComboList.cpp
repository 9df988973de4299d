/*
 * Fills a form's combo boxes from database queries or drop-down definitions and looks up a typed
 * staff code. LoadCtrlItemsComboList turns the field name into a lower-case kind, picks the source
 * by that kind, and then puts back the text the box held before. ControlItem::IsLoadList marks a
 * list as done, so later calls leave it alone; discount types stand outside that flag because they
 * depend on another control. Staff, customer and vendor queries, like the code look-up, take their
 * row limits from GroupRightCondition.
 */
#include "forms/CtrlItemsComboList.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/Globals.h"
#include "grids/PopCodeList.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "security/DataPermission.h"

#include <QComboBox>
#include <QStringList>
#include <QWidget>
#include <initializer_list>

namespace forms {

namespace {

const QString kNameColumn = QStringLiteral("Name");

// The comparison is case-sensitive, so kinds must arrive in lower case, as LoadCtrlItemsComboList
// passes them.
bool IsOneOf(const QString& kind, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (kind == QLatin1String(n))
            return true;
    return false;
}

// The query of a capped record list, or an empty text for a kind without one.
QString RecordListSql(const QString& kind)
{
    // The cap applies after sorting, so the box offers the 50 lowest IDs the user's right admits.
    // With no restriction the condition reads "Where  1=1", which keeps the statement valid.
    if (IsOneOf(kind, {"empman", "reqman", "pzempman", "oldempman", "newempman"}))
        return QStringLiteral("Select * From RS_Employee Where ") + GroupRightCondition(QStringLiteral("RS_EmpGroup"))
               + QStringLiteral(" Order By ID") + db::sql::Limit(50);
    if (IsOneOf(kind, {"customer", "j_corpname", "y_corpname"})) {
        // With members in use the customer kinds read Member instead, and no group right narrows
        // that list.
        if (gUseMember == 1)
            return QStringLiteral("Select * From Member Where  1=1 Order By ID") + db::sql::Limit(50);
        return QStringLiteral("Select * From Pub_Customer Where ") + GroupRightCondition(QStringLiteral("Pub_CusGroup"))
               + QStringLiteral(" Order By ID") + db::sql::Limit(50);
    }
    if (kind == QLatin1String("vender"))
        return QStringLiteral("Select * From Pub_Vender Where ") + GroupRightCondition(QStringLiteral("Pub_VenGroup"))
               + QStringLiteral(" Order By ID") + db::sql::Limit(50);
    return {};
}

// The drop-down definition a kind shares, or an empty text.
QString SharedDefinition(const QString& kind)
{
    // Several kinds share one definition: "primarybusiness" and "corpindustry" both load "trade"
    // rather than a definition under their own field names.
    if (IsOneOf(kind, {"corptype", "corpkind"}))
        return QStringLiteral("CorpKind");
    if (IsOneOf(kind, {"primarybusiness", "trade", "corpindustry"}))
        return QStringLiteral("trade");
    if (kind == QLatin1String("nation"))
        return QStringLiteral("nation");
    return {};
}

void SetEnabledOf(ControlItems& items, const char* field, bool enabled)
{
    // A form without this field is simply skipped, so callers need not know which fields the
    // layout holds.
    if (ControlItem* item = items.GetItem(QString::fromLatin1(field)))
        item->SetEnabled(enabled);
}

// The discount-type list follows the member-card type chosen in "memcardtype".
void LoadDiscountTypes(ControlItems& items, ControlItem& item)
{
    ControlItem* cardType = items.GetItem(QStringLiteral("memcardtype"));
    // Without a chosen card type the discount list stays as it was, neither emptied nor disabled.
    if (!cardType || !cardType->cmbBox || cardType->cmbBox->currentIndex() < 0)
        return;
    FillDiscountTypes(items, item.cmbBox, ComboItemValue(cardType->cmbBox, cardType->cmbBox->currentIndex()));
}

// Moves the focus on from the control as the Tab key does.
void FocusNext(QWidget* from)
{
    // The focus chain is a ring, so coming back to the starting widget ends the search; if nothing
    // qualifies, the focus stays put.
    for (QWidget* w = from->nextInFocusChain(); w && w != from; w = w->nextInFocusChain()) {
        // Focus policies are bit flags: testing the Tab bit also accepts StrongFocus and passes
        // over click-only widgets.
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
            w->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

}  // namespace

void FillDiscountTypes(ControlItems& items, QComboBox* box, int cardKind)
{
    if (!box)
        return;
    if (cardKind == 1) {
        box->clear();
        box->setEnabled(false);
        SetEnabledOf(items, "pwd", false);
        SetEnabledOf(items, "pwdex", false);
    } else if (cardKind == 2 || cardKind == 3) {
        box->clear();
        // Undoes the disabling done for kind 1, so switching a card from kind 1 to 3 makes the box
        // and both password fields usable again.
        box->setEnabled(true);
        if (gDbAdo)
            LoadComboListBySqlEx(box, *gDbAdo,
                                 cardKind == 2
                                     ? QStringLiteral("Select * From Mem_YHType Where YHType<>3 Order By OrderNo")
                                     : QStringLiteral("Select * From Mem_YHType Where YHType=3 Order By OrderNo"),
                                 kNameColumn, QString(), true);
        SetEnabledOf(items, "pwd", true);
        SetEnabledOf(items, "pwdex", true);
    }
}

QString GroupRightCondition(const QString& groupTable)
{
    const QString condition = GetDataPermFilter(groupTable, QStringLiteral("GroupID"));
    // The parentheses hold the filter together when a caller puts "Code=? And " before it: with "a
    // Or b" left bare, the code test would bind to a alone.
    return condition.isEmpty() ? QStringLiteral(" 1=1") : QStringLiteral("(") + condition + QStringLiteral(")");
}

void LoadCtrlItemsComboList(ControlItems& items, ControlItem& item, int layoutNo)
{
    if (item.ControlType != kCtrlComboBox || !item.cmbBox)
        return;
    QComboBox* box = item.cmbBox;
    // Must be read before the list is filled, since it is the text restored at the end.
    const QString kept = box->currentText();
    const QString kind = GetFieldKind(item.FieldName.toLower()).toLower();
    // Handled ahead of the IsLoadList test and without setting it, so the list is rebuilt on each
    // call and follows a changed card type.
    if (kind == QLatin1String("yhtype")) {
        LoadDiscountTypes(items, item);
        return;
    }
    if (item.IsLoadList)
        return;
    if (kind == QLatin1String("corpcity"))
        return;  // follows the chosen province
    // Countries are the areas under parent 0; provinces and "jiguan" both take the areas under
    // parent 1.
    if (kind == QLatin1String("corpcountry") || kind == QLatin1String("corpprovince")
        || kind == QLatin1String("jiguan")) {
        if (gDbSys)
            LoadComboListBySqlEx(box, *gDbSys,
                                 kind == QLatin1String("corpcountry")
                                     ? QStringLiteral("Select * From AreaGroup Where ParentID=0 Order By OrderNo")
                                     : QStringLiteral("Select * From AreaGroup Where ParentID=1 Order By OrderNo"),
                                 kNameColumn, QString(), false);
    } else if (const QString sql = RecordListSql(kind); !sql.isEmpty()) {
        if (gDbAdo)
            LoadComboListBySqlEx(box, *gDbAdo, sql, kNameColumn, QString(), true);
    } else if (const QString shared = SharedDefinition(kind); !shared.isEmpty()) {
        LoadCmbList(box, shared, true, layoutNo);
    } else {
        // The definition of the field code as the layout spells it.
        LoadCmbList(box, item.FieldName, true, layoutNo);
    }
    item.IsLoadList = true;
    // Only an exact, case-sensitive match is selected again. Otherwise the selection is cleared
    // first and the old text written back after it, because setCurrentIndex(-1) empties the edit
    // line. A box that isn't editable ends up with nothing selected.
    const int found = box->findText(kept, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (found >= 0 && !kept.isEmpty()) {
        box->setCurrentIndex(found);
    } else {
        box->setCurrentIndex(-1);
        if (box->isEditable())
            box->setEditText(kept);
    }
}

void FindRecordByCode(ControlItems& items, ControlItem& item, int keyAscii)
{
    if (keyAscii != 13 || !gDbAdo || !item.mCtrl)
        return;
    if (item.ControlType != kCtrlTextBox && item.ControlType != kCtrlComboBox && item.ControlType != kCtrlDatePicker)
        return;
    // Tests the field name itself, not its kind, so "reqman" or "pzempman" get the staff list but
    // not this look-up.
    if (item.FieldName.toLower() != QLatin1String("empman"))
        return;
    QString code = item.Text();
    const QString filter = GroupRightCondition(QStringLiteral("RS_EmpGroup"));
    // The typed code is bound as a parameter, while the right's condition is part of the statement
    // text.
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From RS_Employee Where Code=? And ") + filter, {code});
    if (!rs)
        return;
    if (rs->RecordCount() == 0) {
        QString name;
        // The pop-up gets the same right filter as the query, and if it returns false the field
        // keeps what was typed.
        if (!ShowPopCodeListByTable(*item.mCtrl, code, QStringLiteral("RS_Employee"), name, filter))
            return;
        item.SetText(name);
    }
    auto again = gDbAdo->OpenRecordset(QStringLiteral("Select * From RS_Employee Where Code=? And ") + filter, {code});
    if (!again || again->RecordCount() > 0)
        return;
    FocusNext(item.mCtrl);
}

}  // namespace forms
