/*
 * Moves a fee line between a clsFee and the current row of a record set. A table of rules ties
 * column names to members and names one conversion for loading and one for saving; Serial walks
 * the record set's columns and applies the rule found for each. A column without a rule is passed
 * over, and a member whose column is absent keeps its value.
 */
#include "bills/clsFee.h"

#include "foundation/ErrorLog.h"
#include "goods/RecordMapping.h"

#include <QVariant>

#include <optional>

using mapping::Conv;

namespace {

enum FeeTag { kRelBillDate = 1 };

// Built at the first call and shared by all later ones. A new column needs an entry here, or
// Serial ignores it.
const mapping::Rules<clsFee>& feeRules()
{
    using F = clsFee;
    static const mapping::Rules<clsFee> r{
        {"id", &F::ID, Conv::Whole, Conv::Whole},
        {"billcode", &F::BillCode, Conv::Text, Conv::Text},
        {"relbillcode", &F::RelBillCode, Conv::Text, Conv::Text},
        {"relbilldate", &F::RelBillDate, Conv::Special, Conv::Date, kRelBillDate},
        {"reltotalprice", &F::RelTotalPrice, Conv::Number, Conv::Number},
        {"relordertype", &F::RelOrderType, Conv::Whole, Conv::Whole},
        {"ysfmoney", &F::YSFMoney, Conv::Number, Conv::Number},
        {"wsfmoney", &F::WSFMoney, Conv::Number, Conv::Number},
        {"ytmoney", &F::YTMoney, Conv::Number, Conv::Number},
        {"bcsfmoney", &F::BCSFMoney, Conv::Number, Conv::Number},
        {"bcjhmoney", &F::BCJHMoney, Conv::Number, Conv::Number},
        {"remark", &F::Remark, Conv::Text, Conv::Text},
        {"memos", &F::Memos, Conv::Text, Conv::Text},
        {"feetype", &F::FeeType, Conv::Text, Conv::Text},
        {"feename", &F::FeeName, Conv::Text, Conv::Text},
    };
    return r;
}

}  // namespace

// The first failure ends the run without undoing anything: columns handled before it stay changed,
// in the object when loading and in the row when saving.
bool clsFee::Serial(bool bLoad, db::Recordset& rs)
{
    const auto fail = [](const QString& column, const QString& description) {
        WriteErrLog(QStringLiteral("clsFee."), QStringLiteral("Serial"), QStringLiteral("sFiled=") + column,
                    description);
        return false;
    };
    if (!mapping::HasCurrentRow(rs))
        return fail(QString(), QStringLiteral("没有当前记录"));
    const auto& map = feeRules();
    // Holds one entry per column in field order, null where no rule matches, so index i serves
    // both lists.
    const auto columnRules = map.ForColumns(rs.FieldNames());
    for (int i = 0, n = rs.FieldCount(); i < n; ++i) {
        const QString column = rs.FieldName(i);
        const mapping::Rule<clsFee>* r = columnRules[static_cast<size_t>(i)];
        if (!r)
            continue;
        if (bLoad) {
            const QString text = mapping::ColumnText(rs.Value(i));
            // This date is set here and not by Rules::Load, so an unreadable one does not end the
            // load.
            if (r->tag == kRelBillDate) {
                // No date stays no date; a text that is no date reads as now.
                RelBillDate = text.isEmpty() || mapping::IsDateText(text) ? mapping::LoadedDateText(text)
                                                                          : mapping::NowText();
            } else if (!mapping::Rules<clsFee>::Load(*this, *r, text)) {
                return fail(column, QStringLiteral("数值超出范围"));
            }
            continue;
        }
        const std::optional<QVariant> value = mapping::Rules<clsFee>::Save(*this, *r);
        if (!value)
            return fail(column, QStringLiteral("不是有效的日期"));
        if (!rs.SetValue(i, *value))
            return fail(column, QStringLiteral("字段不能写入"));
    }
    return true;
}
