/*
 * Computes dependent fields of the entry form from the field that has just changed or been left,
 * and filters typed keys. Each rule is chosen by the field's lower-case name and its control type,
 * reads its inputs as text through the form's items and writes the result back there. A field the
 * layout lacks reads as empty and is not written, so the same rules serve different layouts.
 * Nothing is kept between calls.
 */
#include "records/entry/EntryRules.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/RequiredFields.h"
#include "foundation/NumberText.h"
#include "platform/msgbox/MsgBox.h"

#include <QDate>
#include <QDateTime>

namespace records::EntryRules {

namespace {

QString TextOf(forms::ControlItems& items, const QString& field)
{
    forms::ControlItem* i = items.GetItem(field);
    return i ? i->Text() : QString();
}

void Put(forms::ControlItems& items, const QString& field, const QString& value)
{
    // A value the field already shows is not set again, so rules that feed each other, such as
    // useyears and usemonths, have nothing left to write once both agree.
    if (forms::ControlItem* i = items.GetItem(field); i && i->Text() != value)
        i->SetText(value);
}

QDate DateOf(forms::ControlItems& items, const QString& field)
{
    return forms::ParseFormDate(TextOf(items, field)).date();
}

void PutDate(forms::ControlItems& items, const QString& field, const QDate& date)
{
    // An invalid date leaves the target field as it was, so an emptied source date does not wipe a
    // date entered by hand.
    if (date.isValid())
        Put(items, field, date.toString(QStringLiteral("yyyy-MM-dd")));
}

}  // namespace

double Number(const QString& text) { return LeadingNumber(text); }

QString NumberText(double value) { return GeneralNumberText(value); }

void ApplyChange(forms::ControlItems& items, forms::ControlItem& item, int)
{
    const QString f = item.FieldName.toLower();
    // Missing or empty fields count as 0 here, so a sum with one part filled in equals that part.
    const auto sum = [&](const char* a, const char* b) {
        return Number(TextOf(items, QString::fromLatin1(a))) + Number(TextOf(items, QString::fromLatin1(b)));
    };
    if (item.ControlType == forms::kCtrlDatePicker) {
        if (f == QLatin1String("begindate") || f == QLatin1String("enddate")) {
            // The end day is not counted: 2024-03-01 to 2024-03-05 gives 4. An end before the
            // begin gives a negative number.
            const QDate b = DateOf(items, QStringLiteral("begindate")), e = DateOf(items, QStringLiteral("enddate"));
            if (b.isValid() && e.isValid())
                Put(items, QStringLiteral("GCDays"), QString::number(b.daysTo(e)));
        } else if (f == QLatin1String("rzdate")) {
            // QDate shortens to the end of the month where needed: 2023-11-30 plus three months is
            // 2024-02-29.
            PutDate(items, QStringLiteral("syenddate"), DateOf(items, QStringLiteral("rzdate")).addMonths(3));
        } else if (f == QLatin1String("birthday")) {
            // The text 男 adds 60 years and any other text, an empty one included, adds 50:
            // 1980-05-01 becomes 2040-05-01 or 2030-05-01.
            const int years = TextOf(items, QStringLiteral("sex")) == QStringLiteral("男") ? 60 : 50;
            PutDate(items, QStringLiteral("txdate"), DateOf(items, QStringLiteral("birthday")).addYears(years));
        } else if (f == QLatin1String("datel")) {
            forms::GetNextPeriodDate(items);
        }
        return;
    }
    if (item.ControlType != forms::kCtrlTextBox)
        return;
    // The pair converts both ways: 2.5 years writes 30 months, and 30 months writes 2.5 years.
    if (f == QLatin1String("useyears"))
        Put(items, QStringLiteral("usemonths"), NumberText(Number(item.Text()) * 12));
    else if (f == QLatin1String("usemonths"))
        Put(items, QStringLiteral("useyears"), NumberText(Number(item.Text()) / 12));
    else if (f == QLatin1String("period"))
        forms::GetNextPeriodDate(items);
    else if (f == QLatin1String("ssmoney1") || f == QLatin1String("ssmoney2"))
        Put(items, QStringLiteral("ssmoney"), NumberText(sum("ssmoney1", "ssmoney2")));
    else if (f == QLatin1String("ysmoney1") || f == QLatin1String("ysmoney2"))
        Put(items, QStringLiteral("ysmoney"), NumberText(sum("ysmoney1", "ysmoney2")));
    else if (f == QLatin1String("amount") || f == QLatin1String("price"))
        Put(items, QStringLiteral("sump"),
            NumberText(Number(TextOf(items, QStringLiteral("amount"))) * Number(TextOf(items, QStringLiteral("price")))));
    else if (f == QLatin1String("rkmoney") || f == QLatin1String("yufumoney"))
        Put(items, QStringLiteral("YINFUMoney"),
            NumberText(Number(TextOf(items, QStringLiteral("rkmoney")))
                       - Number(TextOf(items, QStringLiteral("YUFUMoney")))));
}

bool ApplyLeave(forms::ControlItems& items, forms::ControlItem& item, bool hasParentRow)
{
    if (item.ControlType != forms::kCtrlTextBox)
        return true;
    const QString f = item.FieldName.toLower();
    if (f == QLatin1String("jfprice")) {
        // Rewrites the price as a plain number into JFValue, and only when the window has an owner
        // record.
        if (hasParentRow && items.GetItem(QStringLiteral("JFValue")))
            Put(items, QStringLiteral("JFValue"), NumberText(Number(item.Text())));
    } else if (f == QLatin1String("perexec")) {
        const double v = Number(item.Text());
        // Both bounds are allowed, and a text without a number reads as 0 and passes. The false
        // return makes OnValidate keep the focus here.
        if (v < 0 || v > 100) {
            msgbox::Show(QStringLiteral("进度描述在0到100之间，请正确输入！"));
            return false;
        }
    } else if (f == QLatin1String("debitmoney")) {
        // Only a filled field empties its counterpart, so a line carries a debit or a credit;
        // leaving an empty debit field does not touch the credit.
        if (!item.Text().isEmpty())
            Put(items, QStringLiteral("creditmoney"), QString());
    } else if (f == QLatin1String("creditmoney")) {
        if (!item.Text().isEmpty())
            Put(items, QStringLiteral("debitmoney"), QString());
    }
    return true;
}

// Once period holds four characters it takes no further key except Backspace (8), which must pass
// so that the text can be shortened. OnKeyPress acts on Enter before calling this, so a full field
// can still be left with Enter.
int FilterKey(const forms::ControlItem& item, int keyAscii)
{
    // A number field takes every key: its text is read when it is left, and a
    // text that is no number is refused there, never changed into another
    // number by keys left out.
    if (item.FieldName.compare(QLatin1String("period"), Qt::CaseInsensitive) == 0 && keyAscii != 8
        && item.Text().size() >= 4)
        return 0;
    return keyAscii;
}

}  // namespace records::EntryRules
