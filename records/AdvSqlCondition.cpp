/*
 * Turns the filled controls of a query form into a run of SQL conditions and the values bound to
 * them. One pass over the controls sorts them by type: text boxes and date pickers give lower or
 * upper bounds, combo boxes give an equality or a like match, and other types are passed over.
 * Each piece of text is appended together with its value, so the order of the parameters must stay
 * the order of the "?" marks.
 */
#include "records/AdvSqlCondition.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/NumberText.h"
#include "platform/db/Dialect.h"

#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>

namespace records {

SqlCondition BuildAdvCondition(const forms::ControlItems& items, const std::function<bool(const QString&)>& isNumericField,
                               bool fuzzy, const QString& prefix)
{
    SqlCondition out;
    for (const auto& ptr : items) {
        const forms::ControlItem& item = *ptr;
        const QString code = item.FieldName;
        if (item.ControlType == forms::kCtrlTextBox || item.ControlType == forms::kCtrlDatePicker) {
            const QString tag = item.Tag().toString();
            // The tag names the field and goes into the SQL as text, since a name cannot be bound
            // as a parameter; a control whose tag fails this check is left out.
            if (!db::sql::IsIdentifier(tag))
                continue;
            if (item.ControlType == forms::kCtrlTextBox) {
                const QString value = item.Text();
                if (value.isEmpty())
                    continue;
                // The suffix of FieldName picks the bound: "Price_end" with tag "Price", text
                // "100" and prefix "M." gives " and M.Price<=?" with the number 100. A text box
                // with neither suffix adds nothing.
                if (code.endsWith(QLatin1String("end")))
                    out.text += QStringLiteral(" and ") + prefix + tag + QStringLiteral("<=?");
                else if (code.endsWith(QLatin1String("start")))
                    out.text += QStringLiteral(" and ") + prefix + tag + QStringLiteral(">=?");
                else
                    continue;
                out.params << LeadingNumber(value);
            } else {
                const QDate date = item.dtp ? item.dtp->date() : forms::ParseFormDate(item.Text()).date();
                if (!date.isValid())
                    continue;
                const QString day = date.toString(QStringLiteral("yyyy-MM-dd"));
                // Unlike a text box, a date without the "end" suffix counts as a lower bound.
                if (code.endsWith(QLatin1String("end"))) {
                    out.text += QStringLiteral(" and ") + prefix + tag + QStringLiteral("<=?");
                    out.params << day + QStringLiteral(" 23:59:59");
                } else {
                    out.text += QStringLiteral(" and ") + prefix + tag + QStringLiteral(">=?");
                    out.params << day + QStringLiteral(" 00:00:00");
                }
            }
            continue;
        }
        if (item.ControlType != forms::kCtrlComboBox || !item.cmbBox)
            continue;
        const QString text = item.Text();
        // The entry "所有" (all) sets no limit on the field. For a combo box FieldName itself is the
        // column, so it gets the identifier check.
        if (text == QStringLiteral("所有") || !db::sql::IsIdentifier(code))
            continue;
        if (isNumericField(code)) {
            const int index = item.cmbBox->currentIndex();
            // A typed text that is no entry of the list adds nothing.
            if (index < 0 || item.cmbBox->itemText(index) != text)
                continue;
            // A numeric field is compared with the data stored behind the entry, not with the text
            // shown; an entry without data adds nothing.
            const QVariant data = item.cmbBox->itemData(index);
            if (!data.isValid())
                continue;
            out.text += QStringLiteral(" and ") + prefix + code + QStringLiteral("=?");
            out.params << LeadingNumber(data.toString());
        } else if (!text.isEmpty()) {
            if (fuzzy) {
                out.text += QStringLiteral(" and ") + prefix + code + QStringLiteral(" like ") + db::sql::LikeEscaped();
                out.params << db::sql::ContainsPattern(text);
            } else {
                out.text += QStringLiteral(" and ") + prefix + code + QStringLiteral("=?");
                out.params << text;
            }
        }
    }
    return out;
}

}  // namespace records
