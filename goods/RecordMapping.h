#pragma once
// What the record mappings of goods lines, bill heads and fee lines share:
// the text form of a column value, date texts, and a table of column rules
// that load a member from a column's text or give the value to write.

#include "foundation/NumberText.h"
#include "platform/db/Recordset.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <initializer_list>
#include <optional>
#include <variant>
#include <vector>

namespace mapping {

// A column value as text: "" for null, numbers as general number text, dates
// as date text, Yes/No values as "True"/"False", anything else unchanged.
QString ColumnText(const QVariant& value);

// A text member as a column value; the empty text is written as "", not null.
QVariant TextValue(const QString& text);

// Date texts are "yyyy-MM-dd", followed by " HH:mm:ss" when the time of day
// is not midnight. Accepted on input: "-" or "/" between year, month and day,
// and a time of day ("H:mm" or "H:mm:ss") after a blank or "T".
std::optional<QDateTime> ParseDate(const QString& text);
bool IsDateText(const QString& text);
QString DateText(const QDateTime& dt);
QString TodayText();
QString NowText();
// A date column's text as a member takes it: a valid date in the date-text
// form, any other text unchanged.
QString LoadedDateText(const QString& text);
// What a date member writes into its column: the date of a valid text, null
// for the empty text (no date); nothing for any other text, which a date
// column refuses.
std::optional<QVariant> DateValue(const QString& text);

// Whether the record set stands on a row.
inline bool HasCurrentRow(const db::Recordset& rs)
{
    return rs.AbsolutePosition() >= 0 && rs.AbsolutePosition() < rs.RecordCount();
}

// How a column's text becomes a member (load) or a member a column value (save).
enum class Conv {
    None,          // not read / not written
    Text,          // the text itself
    Number,        // the leading number of the text
    Whole,         // the leading number, rounded half to even to 32 bits
    StrictNumber,  // the whole text as a number; an empty or non-numeric text fails
    StrictWhole,   // the same, rounded half to even to 32 bits
    Date,          // a date text: loaded as LoadedDateText, written as DateValue
    Special,       // handled by the owning class, by the rule's tag
};

template <class T>
struct Rule {
    const char* key;  // the column name in lower case
    std::variant<std::monostate, QString T::*, int T::*, double T::*> member;
    Conv load;
    Conv save;  // None, Special, or the member's own type
    int tag = 0;
};

// A class's column rules, found by column name without regard to case.
template <class T>
class Rules {
public:
    Rules(std::initializer_list<Rule<T>> rules) : mRules(rules)
    {
        for (int i = 0; i < static_cast<int>(mRules.size()); ++i)
            mIndex.insert(QString::fromLatin1(mRules[i].key), i);
    }

    const Rule<T>* Find(const QString& columnName) const
    {
        const int i = mIndex.value(columnName.toLower(), -1);
        return i < 0 ? nullptr : &mRules[i];
    }

    // The rule of each of the columns, nullptr where there is none: found
    // once for a run of record sets with the same columns (on each thread).
    std::vector<const Rule<T>*> ForColumns(const QStringList& columns) const
    {
        thread_local const Rules* owner = nullptr;
        thread_local QStringList names;
        thread_local std::vector<const Rule<T>*> found;
        if (owner != this || names != columns) {
            owner = this;
            names = columns;
            found.clear();
            for (const QString& column : columns)
                found.push_back(Find(column));
        }
        return found;
    }

    // Sets a plain member from the column's text; false (member kept) when
    // the conversion fails.
    static bool Load(T& obj, const Rule<T>& r, const QString& text)
    {
        if (auto m = std::get_if<QString T::*>(&r.member)) {
            obj.**m = r.load == Conv::Date ? LoadedDateText(text) : text;
            return true;
        }
        std::optional<double> v;
        if (r.load == Conv::StrictNumber || r.load == Conv::StrictWhole) {
            v = StrictNumber(text);
        } else {
            bool ok = true;
            v = LeadingNumber(text, &ok);
            if (!ok)
                v.reset();
        }
        if (!v)
            return false;
        if (auto m = std::get_if<double T::*>(&r.member)) {
            obj.**m = *v;
            return true;
        }
        if (auto m = std::get_if<int T::*>(&r.member)) {
            const auto w = RoundToInt32(*v);
            if (!w)
                return false;
            obj.**m = *w;
            return true;
        }
        return false;
    }

    // The column value of a plain member; nothing when a date column would
    // refuse the member's text.
    static std::optional<QVariant> Save(const T& obj, const Rule<T>& r)
    {
        if (auto m = std::get_if<QString T::*>(&r.member))
            return r.save == Conv::Date ? DateValue(obj.**m) : TextValue(obj.**m);
        if (auto m = std::get_if<int T::*>(&r.member))
            return QVariant(obj.**m);
        if (auto m = std::get_if<double T::*>(&r.member))
            return QVariant(obj.**m);
        return std::nullopt;
    }

private:
    std::vector<Rule<T>> mRules;
    QHash<QString, int> mIndex;
};

}  // namespace mapping
