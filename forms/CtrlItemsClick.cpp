/*
 * Carries out what a click on a run-time control means for the other fields of its set.
 * CtrlItems_Click picks a handler by control type and passes it a Click, which bundles the set,
 * the item and the field's kind in lower case. The handlers compare that kind, then enable, fill
 * or reload fields found by name, often from a query on the account set or the system database,
 * while buttons mostly open pickers. Queries that fail in Click::open are logged there, so a
 * handler given nullptr need not report it again.
 */
#include "forms/CtrlItemsClick.h"

#include "forms/AttachmentUpload.h"
#include "forms/ContractFields.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/CtrlItemsComboList.h"
#include "forms/Pickers.h"
#include "forms/RequiredFields.h"
#include "forms/TypeDetailPicker.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "lists/ComboFill.h"
#include "lists/MemGrade.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>

namespace forms {

namespace {

// One click being handled: the set, the item and the field's kind.
struct Click {
    // References, not copies: a Click is built for one call and must not outlive it.
    ControlItems& items;
    ControlItem& item;
    // Already in lower case, so the literals it is compared with must be lower case too. For check
    // boxes it is the field name itself, for combo boxes and buttons the result of GetFieldKind.
    QString kind;

    void fail(const QString& text) const
    {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("CtrlItems_Click"), kind, text);
    }
    // The item data of the chosen entry; 0 without one.
    int chosenId() const
    {
        return item.cmbBox ? ComboItemValue(item.cmbBox, item.cmbBox->currentIndex()) : 0;
    }
    QString chosenText() const { return item.Text(); }
    // GetItem ignores case, so the spelling of the names passed in need not match the layout's.
    ControlItem* field(const char* name) const { return items.GetItem(QString::fromLatin1(name)); }
    void enable(const char* name, bool on) const
    {
        // A form without the field is skipped silently; required() is the variant that logs.
        if (ControlItem* f = field(name))
            f->SetEnabled(on);
    }
    // A field the branch cannot do without: logged when the form lacks it.
    ControlItem* required(const char* name) const
    {
        ControlItem* f = field(name);
        if (!f)
            fail(QStringLiteral("no field ") + QString::fromLatin1(name));
        return f;
    }
    // The first row of a query on the account set or the system database;
    // nullptr (logged) when the query fails, an empty set when nothing matches.
    std::unique_ptr<db::Recordset> open(db::Connection* conn, const QString& sql, const QVariantList& params) const
    {
        if (!conn) {
            fail(QStringLiteral("no database"));
            return nullptr;
        }
        auto rs = conn->OpenRecordset(sql, params);
        if (!rs) {
            fail(conn->LastErrorText());
            return nullptr;
        }
        // The set may be empty at this point, so callers test RecordCount before they read a
        // column.
        rs->MoveFirst();
        return rs;
    }
};

bool Is(const QString& kind, std::initializer_list<const char*> names)
{
    for (const char* n : names)
        if (kind == QLatin1String(n))
            return true;
    return false;
}

// ---------------------------------------------------------------- check boxes

void CheckBoxClick(const Click& c)
{
    // The first two branches take any non-zero value as on, while wxcorptype tests for exactly 1.
    // A value of 2 would enable LZDate, yet count as off for wxcorptype.
    const int v = c.item.Value().toInt();
    if (c.kind == QLatin1String("zzstate")) {
        if (ControlItem* f = c.required("LZDate"))
            f->SetEnabled(v != 0);
    } else if (c.kind == QLatin1String("usedaysflag")) {
        if (ControlItem* f = c.required("EndDate"))
            f->SetEnabled(v != 0);
    } else if (c.kind == QLatin1String("wxcorptype")) {
        // The two groups are opposites: at 1 these seven are disabled and JHEndDate is enabled, at
        // any other value the reverse.
        for (const char* name : {"PZMan", "SendDate", "WXCust1", "WXDate", "WXCust3", "ReqMan", "WXEndDate"})
            c.enable(name, v != 1);
        c.enable("JHEndDate", v == 1);
    }
}

// ---------------------------------------------------------------- combo boxes

void ProvinceChosen(const Click& c)
{
    auto* cities = qobject_cast<QComboBox*>(c.items.GetItemCtrl(QStringLiteral("CorpCity")));
    if (!cities)
        return;
    // Emptied before the database is checked, so that the previous province's cities do not remain
    // when the new ones cannot be loaded.
    cities->clear();
    if (!gDbSys) {
        c.fail(QStringLiteral("no system database"));
        return;
    }
    LoadComboListBySqlEx(cities, *gDbSys, QStringLiteral("Select * From AreaCity Where ObjID=? Order By OrderNo"),
                         QStringLiteral("City"), QString(), false, {c.chosenId()});
    // Leaves no city selected after loading; the person has to choose one.
    cities->setCurrentIndex(-1);
}

void CityChosen(const Click& c)
{
    auto* cities = qobject_cast<QComboBox*>(c.items.GetItemCtrl(QStringLiteral("CorpCity")));
    auto* provinces = qobject_cast<QComboBox*>(c.items.GetItemCtrl(QStringLiteral("CorpProvince")));
    ControlItem* post = c.field("CorpPost");
    // The lookup needs a plain text box to write to and both combo boxes showing a text; otherwise
    // the field keeps what it has.
    if (!post || !post->txtBox || !cities || !provinces || provinces->currentText().isEmpty()
        || cities->currentText().isEmpty())
        return;
    const auto rs = c.open(gDbSys.get(), QStringLiteral("Select * From AreaCity Where ID=?"),
                           {ComboItemValue(cities, cities->currentIndex())});
    if (rs && rs->RecordCount() > 0)
        post->SetText(rs->Text(0));
}

void DiscountTypeChosen(const Click& c)
{
    // The dictionary is keyed by the id followed by "K", so entry 3 is found under "3K".
    const clsCalcParm* type = gDicYHType.Item(QString::number(c.chosenId()) + QStringLiteral("K"));
    if (!type) {
        c.fail(QStringLiteral("unknown discount type"));
        return;
    }
    // The combo box goes on showing the type's name while its tag carries the value. An unknown
    // type returns earlier and leaves the old tag.
    c.item.SetTag(GeneralNumberText(type->Value));
}

void GradeChosen(const Click& c)
{
    const auto rs = c.open(gDbAdo.get(), QStringLiteral("Select Agio From Mem_Grade Where ID=?"), {c.chosenId()});
    // A failed query or a missing grade gives "1", so the ratio of the grade chosen before does
    // not linger in the tag or in yhagio.
    const QString ratio =
        rs && rs->RecordCount() > 0 ? GeneralNumberText(MemberDiscount(rs->Text(QStringLiteral("Agio")))) : QStringLiteral("1");
    c.item.SetTag(ratio);
    if (ControlItem* agio = c.field("yhagio"))
        agio->SetText(ratio);
}

void CardTypeChosen(const Click& c)
{
    const int cardKind = c.chosenId();
    ControlItem* types = c.field("yhtype");
    if (!types || !types->cmbBox)
        return;
    // The list is refilled for every card kind, but only kinds 2 and 3 go on to mark it as loaded
    // and to raise a click for the entry selected in it.
    FillDiscountTypes(c.items, types->cmbBox, cardKind);
    if (cardKind == 2 || cardKind == 3) {
        // Set before Click is raised, so its receivers already see the list as filled.
        types->IsLoadList = true;
        // The remembered entry counts as chosen, as if the person had picked it.
        if (types->cmbBox->currentIndex() >= 0)
            emit c.items.Click(types);
    }
}

// Serves both directions: a chosen code fills AccountName, a chosen name fills AccountCode. When
// no row matches, the other field keeps its text.
void BankAccountChosen(const Click& c, bool byCode)
{
    const auto rs = c.open(gDbAdo.get(),
                           byCode ? QStringLiteral("Select * From Pub_Bank Where Code=?")
                                  : QStringLiteral("Select * From Pub_Bank Where Name=?"),
                           {c.chosenText()});
    if (!rs || rs->RecordCount() == 0)
        return;
    if (byCode) {
        if (ControlItem* name = c.field("AccountName"))
            name->SetText(rs->Text(QStringLiteral("Name")));
    } else if (ControlItem* code = c.field("AccountCode")) {
        code->SetText(rs->Text(QStringLiteral("BankAccount")));
    }
}

void DepartmentChosen(const Click& c)
{
    // Names may repeat; the order makes the row with the lowest ID win. EmployeeChosen relies on
    // the same ordering.
    const auto rs = c.open(gDbAdo.get(), QStringLiteral("Select Code From Pub_TypeDetail Where Name=? Order By ID"),
                           {c.chosenText()});
    if (rs && rs->RecordCount() > 0)
        if (ControlItem* code = c.field("deptcode"))
            code->SetText(rs->Text(QStringLiteral("Code")));
}

void EmployeeChosen(const Click& c)
{
    const auto rs = c.open(gDbAdo.get(), QStringLiteral("Select Tel,MobileTel From RS_Employee Where Name=? Order By ID"),
                           {c.chosenText()});
    if (rs && rs->RecordCount() > 0)
        if (ControlItem* tel = c.field("custom3"))
            tel->SetText(rs->Text(QStringLiteral("Tel")));
}

void PlanLineChosen(const Click& c)
{
    const auto rs = c.open(gDbAdo.get(), QStringLiteral("Select * From HT_SFJH Where ID=?"), {c.chosenId()});
    // nullptr means the query failed and open() has logged it. An empty result is a different case
    // and is logged below.
    if (!rs)
        return;
    if (rs->RecordCount() == 0) {
        c.fail(QStringLiteral("no payment plan line"));
        return;
    }
    if (ControlItem* f = c.field("YSMoney"))
        f->SetText(GeneralNumberText(rs->Number(QStringLiteral("YSMoney"))));
    if (ControlItem* f = c.field("WSFMoney"))
        f->SetText(GeneralNumberText(rs->Number(QStringLiteral("WSFMoney"))));
    if (ControlItem* f = c.field("YSDate")) {
        const QString date = rs->Text(QStringLiteral("YSDate"));
        // A date picker needs a real date, so an unreadable one ends the branch here: the two
        // amounts above are already filled and YiShouMoney is left alone. Another kind of control
        // takes the text as it stands.
        if (f->dtp && !ParseFormDate(date).isValid()) {
            c.fail(QStringLiteral("no date of the plan line"));
            return;
        }
        f->SetText(date);
    }
    if (ControlItem* f = c.field("YiShouMoney"))
        f->SetText(rs->Text(QStringLiteral("YiShouMoney")));
}

void EquipTypeChosen(const Click& c)
{
    ControlItem* sub = c.required("equiptypex");
    if (!sub)
        return;
    // The list counts as not filled while it is being rebuilt for the new type.
    sub->IsLoadList = false;
    const QString type = c.chosenText();
    if (sub->cmbBox) {
        sub->cmbBox->clear();
        // Without a type there are no sub-types to list.
        if (!type.isEmpty() && gDbAdo)
            LoadComboListBySqlEx(sub->cmbBox, *gDbAdo,
                                 QStringLiteral("Select * From Equip_TypeX Where EquipType=? Order By ID"),
                                 QStringLiteral("Name"), QString(), true, {type});
    }
    // Set even when no type is chosen, so the emptied list also counts as filled.
    sub->IsLoadList = true;
}

// At most one branch runs, and a kind not named here has no effect on other fields.
void ComboBoxClick(const Click& c)
{
    const QString& k = c.kind;
    if (k == QLatin1String("wxstate")) {
        // Compares the shown text, not the item data, so the list entry must read exactly like
        // this literal.
        c.enable("wxenddate", c.chosenText() == QStringLiteral("已结束"));
    } else if (k == QLatin1String("zzstate")) {
        // Only the entry with id 1 enables the date. The check box of the same kind accepts any
        // non-zero value instead.
        if (ControlItem* f = c.required("LZDate"))
            f->SetEnabled(c.chosenId() == 1);
    } else if (k == QLatin1String("flowid")) {
        if (ControlItem* f = c.field("flowname"))
            f->SetText(c.item.cmbBox ? c.item.cmbBox->currentText() : QString());
    } else if (k == QLatin1String("corpprovince")) {
        ProvinceChosen(c);
    } else if (k == QLatin1String("corpcity")) {
        CityChosen(c);
    } else if (k == QLatin1String("yhtype")) {
        DiscountTypeChosen(c);
    } else if (k == QLatin1String("memgrade")) {
        GradeChosen(c);
    } else if (k == QLatin1String("memcardtype")) {
        CardTypeChosen(c);
    } else if (k == QLatin1String("sfkname")) {
        PlanLineChosen(c);
    } else if (k == QLatin1String("accountcode")) {
        BankAccountChosen(c, true);
    } else if (k == QLatin1String("accountname")) {
        BankAccountChosen(c, false);
    } else if (k == QLatin1String("projname")) {
        // The call takes an id, but nothing here reads it afterwards; what counts is the fields it
        // fills.
        int id = 0;
        FillContractFields(c.items, c.chosenText(), id);
    } else if (k == QLatin1String("department")) {
        DepartmentChosen(c);
    } else if (k == QLatin1String("equiptype")) {
        EquipTypeChosen(c);
    } else if (k == QLatin1String("empman")) {
        EmployeeChosen(c);
    } else if (k == QLatin1String("jhtype")) {
        // Only id 2 switches the three period fields off. No choice at all gives id 0 and leaves
        // them enabled.
        const bool on = c.chosenId() != 2;
        c.enable("DateL", on);
        c.enable("PeriodUnit", on);
        c.enable("Period", on);
    } else if (k == QLatin1String("wxtype")) {
        const bool on = c.chosenText() == QStringLiteral("保养");
        c.enable("BYType", on);
        c.enable("WXEndDate", on);
    } else if (k == QLatin1String("period") || k == QLatin1String("periodunit")) {
        GetNextPeriodDate(c.items);
    }
}

// ---------------------------------------------------------------- buttons

void ButtonClick(const Click& c, bool readOnly)
{
    // Unlike the other two handlers this one also runs on a read-only window. The attachment and
    // picker calls are skipped then, while PickTypeDetail is still called and is told about the
    // state.
    const QString& k = c.kind;
    QWidget* owner = c.items.mForm;
    if (Is(k, {"filepath", "gdpath"})) {
        if (!readOnly)
            ChooseAttachment(c.items, c.item);
    } else if (k == QLatin1String("customer")) {
        // a plain customer field's button does nothing
    } else if (k == QLatin1String("vender")) {
        if (!readOnly)
            ShowVenderPicker(owner, 0);
    } else if (Is(k, {"j_corpname", "y_corpname"})) {
        if (!readOnly)
            ShowCustomerPicker(owner, 0);
    } else if (k == QLatin1String("clcode")) {
        if (!readOnly)
            ShowGoodsPicker(owner, 1);
    } else if (Is(k, {"htcode", "projname"})) {
        // The contract is picked from the field's list; a picked name fills the contract's fields.
        const QString name = PickTypeDetail(c.items, c.item, readOnly);
        // Both kinds pick from the list, but only projname goes on to fill further fields; an
        // empty name means there is nothing to fill them from.
        if (!name.isEmpty() && k == QLatin1String("projname")) {
            int id = 0;
            FillContractFields(c.items, name, id);
        }
    } else if (Is(k, {"zlcode", "zlname"})) {
        if (!readOnly)
            ShowDBTblPicker(owner);
    } else if (k == QLatin1String("empman")) {
        if (!readOnly)
            ShowEmployeePicker(owner, 0);
    } else {
        // The fallback for every button kind without a branch of its own. This is why customer has
        // an empty branch above: without it the click would end up here.
        PickTypeDetail(c.items, c.item, readOnly);
    }
}

}  // namespace

void CtrlItems_Click(ControlItems& items, ControlItem& item)
{
    // Read once, before any handler can change the window.
    const bool readOnly = items.IsReadOnly();
    switch (item.ControlType) {
    case kCtrlCheckBox:
        // Check boxes use the plain field name, without GetFieldKind, so their branches must name
        // the full field.
        if (!readOnly)
            CheckBoxClick(Click{items, item, item.FieldName.toLower()});
        break;
    case kCtrlComboBox:
        if (!readOnly)
            ComboBoxClick(Click{items, item, GetFieldKind(item.FieldName.toLower()).toLower()});
        break;
    case kCtrlButton:
        ButtonClick(Click{items, item, GetFieldKind(item.FieldName.toLower()).toLower()}, readOnly);
        break;
    // Labels, text boxes and the remaining kinds have no follow-up on a click.
    default:
        break;
    }
}

}  // namespace forms
