/*
 * Serves the windows that are built from layout rows. One part checks or lists required fields,
 * either on the live controls or from the layout tables in gDbSys. Another fills fields from
 * others: the next date of a plan, or an employee's name and department from gDbAdo. The rest are
 * key look-ups in a tree or list. Controls are found by field name, and a field that the window
 * lacks is passed over.
 */
#include "forms/RequiredFields.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/ErrorLog.h"
#include "foundation/TreeKey.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/IconListView.h"

#include <QComboBox>
#include <QDateTime>
#include <QLabel>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <cmath>

namespace forms {

namespace {

bool IsEmptyRequired(const ControlItem& item)
{
    if (item.ControlType == kCtrlTextBox)
        return item.Text().trimmed().isEmpty();
    // A chosen entry counts as filled even when its text is blank; a combo box is empty when it
    // has neither text nor a chosen entry. Control types other than these two never count as
    // empty.
    if (item.ControlType == kCtrlComboBox)
        return item.Text().trimmed().isEmpty() && (!item.cmbBox || item.cmbBox->currentIndex() < 0);
    return false;
}

// The caption a label item shows.
QString CaptionOf(const ControlItem* label)
{
    if (!label)
        return {};
    if (const auto* l = qobject_cast<const QLabel*>(label->mCtrl.data()))
        return l->text();
    return {};
}

}  // namespace

bool CheckNotNull(ControlItems& items)
{
    // Items are numbered from 1. The check stops at the first empty field in item order, so the
    // user is told of one field at a time.
    for (int i = 1; i <= items.Count(); ++i) {
        ControlItem* item = items.Item(i);
        if (!item || item->NotNull != 1 || !IsEmptyRequired(*item))
            continue;
        msgbox::Warn(CaptionOf(items.GetLableItem(item->FieldName)) + QStringLiteral("不能为空"),
                     items.mForm.data());
        item->SetFocus();
        return false;
    }
    return true;
}

QList<RequiredField> LayoutRequiredFields(int layoutNo, const QString& table)
{
    if (layoutNo == 0 || !gDbSys || !db::sql::IsIdentifier(table))
        return {};
    int layout = 0;
    // The given layout is taken when its row names this table, in any case. Otherwise the lowest
    // ID among the table's layouts without a parent is used; Min over no rows yields NULL, which
    // leaves `layout` at 0.
    if (const auto own = gDbSys->OpenRecordset(QStringLiteral("Select tblName From DBTblList Where ID = ?"), {layoutNo});
        own && own->RecordCount() > 0 && own->Text(0).compare(table, Qt::CaseInsensitive) == 0)
        layout = layoutNo;
    else if (const QVariant base = gDbSys->Scalar(
                 QStringLiteral("Select Min(ID) From DBTblList Where ParentID = 0 And lower(tblName) = lower(?)"), {table});
             !base.isNull())
        layout = base.toInt();
    if (layout == 0)
        return {};
    // The column name is quoted because NOTNULL is a keyword in some SQL dialects.
    const auto rs = gDbSys->OpenRecordset(QStringLiteral("Select Code, Title From DBTblField Where ObjID = ? And ")
                                              + db::sql::QuoteName(*gDbSys, QStringLiteral("notnull"))
                                              + QStringLiteral(" = 1 And Style In (0, 1, 7) Order By Row, Col"),
                                          {layout});
    // A failed query is logged and gives the same empty list as a layout that requires nothing.
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlControl"), QStringLiteral("LayoutRequiredFields"), QString::number(layout),
                    gDbSys->LastErrorText());
        return {};
    }
    QList<RequiredField> out;
    for (; !rs->Eof(); rs->MoveNext())
        if (!rs->Text(0).trimmed().isEmpty())
            out << RequiredField{rs->Text(0).trimmed(), rs->Text(1)};
    return out;
}

QString GetDateInterval(const QString& unitWord)
{
    if (unitWord == QStringLiteral("年"))
        return QStringLiteral("yyyy");
    if (unitWord == QStringLiteral("月"))
        return QStringLiteral("m");
    if (unitWord == QStringLiteral("日"))
        return QStringLiteral("d");
    if (unitWord == QStringLiteral("小时"))
        return QStringLiteral("h");
    return {};
}

void GetNextPeriodDate(ControlItems& items)
{
    const ControlItem* startItem = items.GetItem(QStringLiteral("DateL"));
    const ControlItem* unitItem = items.GetItem(QStringLiteral("PeriodUnit"));
    const ControlItem* periodItem = items.GetItem(QStringLiteral("Period"));
    ControlItem* next = items.GetItem(QStringLiteral("DateN"));
    const QString interval = GetDateInterval(unitItem ? unitItem->Text().trimmed() : QString());
    const double period = periodItem ? LeadingNumber(periodItem->Text()) : 0.0;
    const QDateTime start = ParseFormDate(startItem ? startItem->Text() : QString());
    // Written as !(period > 0) so that a NaN is turned away along with zero and negative periods.
    if (interval.isEmpty() || !next || !(period > 0) || !start.isValid())
        return;
    // Fractions are cut off: 1.5 counts as 1, and 0.5 as 0, which makes the next date equal to the
    // start.
    const qint64 count = static_cast<qint64>(std::trunc(period));
    QDateTime result = start;
    if (interval == QLatin1String("yyyy"))
        result = start.addYears(static_cast<int>(count));
    else if (interval == QLatin1String("m"))
        result = start.addMonths(static_cast<int>(count));
    else if (interval == QLatin1String("d"))
        result = start.addDays(count);
    else
        result = start.addSecs(count * 3600);
    next->SetText(FormDateText(result));
}

bool FillEmployeeDept(ControlItems& items, const QString& code)
{
    if (!gDbAdo)
        return false;
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From RS_Employee Where Code=?"), {code});
    if (!rs || rs->RecordCount() == 0)
        return false;
    if (ControlItem* name = items.GetItem(QStringLiteral("EmpMan")))
        name->SetText(rs->Text(QStringLiteral("Name")));
    // The department comes from NewDepartMent, the column that UpdateStaffTransfer fills with the
    // latest transfer. The result is true once the employee is found, even if the window has
    // neither field.
    if (ControlItem* dept = items.GetItem(QStringLiteral("DepartMent")))
        dept->SetText(rs->Text(QStringLiteral("NewDepartMent")));
    return true;
}

bool IsTreeKeyExist(const QString& key, const QTreeWidget* tree)
{
    if (!tree)
        return false;
    // The iterator visits nodes at every depth, including collapsed ones. It takes a non-const
    // tree, hence the cast; the tree is only read.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(tree)); *it; ++it)
        if (TreeKey(*it) == key)
            return true;
    return false;
}

bool IsListKeyExist(const QString& key, const IconListView* list)
{
    return list && list->HasKey(key);
}

}  // namespace forms
