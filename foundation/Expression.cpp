/*
 * Evaluates arithmetic given as text, with or without named numbers in it. Value cuts the text
 * into tokens, puts the numbers of the held items in place of their names and hands the plain
 * arithmetic to EvaluateArithmetic, which runs a one-use parser over it. In the parser an empty
 * optional means failure and is passed up through the levels, so one bad spot voids the whole
 * result, which Value turns into 0. The items stay in the order of adding, and lookups by name go
 * through indexOf, a scan that ignores case.
 */
#include "foundation/Expression.h"

#include <cmath>
#include <utility>

namespace {

// Recursive descent over: expr = term {(+|-) term}; term = factor {(*|/) factor};
// factor = (+|-) factor | number | "(" expr ")".
class Parser {
public:
    explicit Parser(const QString& text) : mText(text) {}

    // The text must be used up: "2 3" stops after the 2 and gives nothing, while trailing blanks
    // are accepted. The finite check catches an overflow such as 1e308*10.
    std::optional<double> parse()
    {
        const std::optional<double> v = expr();
        skipBlanks();
        if (!v || mPos != mText.size() || !std::isfinite(*v))
            return std::nullopt;
        return v;
    }

private:
    // Bounds the recursion, so deeply nested text fails instead of using up the stack. A
    // parenthesis costs two levels (factor and expr) and a sign one: a number may stand in 99
    // parentheses, not in 100.
    static constexpr int kMaxDepth = 200;

    void skipBlanks()
    {
        while (mPos < mText.size() && mText.at(mPos).isSpace())
            ++mPos;
    }

    bool take(char c)
    {
        skipBlanks();
        if (mPos < mText.size() && mText.at(mPos) == QLatin1Char(c)) {
            ++mPos;
            return true;
        }
        return false;
    }

    std::optional<double> expr()
    {
        if (++mDepth > kMaxDepth)
            return std::nullopt;
        std::optional<double> v = term();
        // Folding into v from the left makes 8-3-2 come out as 3; term works the same way, so
        // 8/4/2 is 1.
        while (v) {
            if (take('+')) {
                const auto r = term();
                v = r ? std::optional<double>(*v + *r) : std::nullopt;
            } else if (take('-')) {
                const auto r = term();
                v = r ? std::optional<double>(*v - *r) : std::nullopt;
            } else {
                break;
            }
        }
        --mDepth;
        return v;
    }

    std::optional<double> term()
    {
        std::optional<double> v = factor();
        while (v) {
            if (take('*')) {
                const auto r = factor();
                v = r ? std::optional<double>(*v * *r) : std::nullopt;
            } else if (take('/')) {
                const auto r = factor();
                v = r && *r != 0.0 ? std::optional<double>(*v / *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }

    std::optional<double> factor()
    {
        if (++mDepth > kMaxDepth)
            return std::nullopt;
        std::optional<double> v;
        if (take('-')) {
            v = factor();
            if (v)
                v = -*v;
        } else if (take('+')) {
            v = factor();
        } else if (take('(')) {
            v = expr();
            if (v && !take(')'))
                v = std::nullopt;
        } else {
            v = number();
        }
        --mDepth;
        return v;
    }

    std::optional<double> number()
    {
        skipBlanks();
        const qsizetype start = mPos;
        qsizetype digits = 0;
        auto digitRun = [&] {
            // isDigit also accepts digits of other scripts; the limit of 128 keeps them out.
            while (mPos < mText.size() && mText.at(mPos).isDigit() && mText.at(mPos).unicode() < 128) {
                ++mPos;
                ++digits;
            }
        };
        digitRun();
        if (mPos < mText.size() && mText.at(mPos) == QLatin1Char('.')) {
            ++mPos;
            digitRun();
        }
        if (digits == 0)
            return std::nullopt;
        // The exponent is taken only when a digit follows. In "2e+" the e stays unread, and parse
        // then fails on the leftover.
        if (mPos < mText.size() && (mText.at(mPos) == QLatin1Char('e') || mText.at(mPos) == QLatin1Char('E'))) {
            qsizetype p = mPos + 1;
            if (p < mText.size() && (mText.at(p) == QLatin1Char('+') || mText.at(p) == QLatin1Char('-')))
                ++p;
            if (p < mText.size() && mText.at(p).isDigit()) {
                mPos = p;
                while (mPos < mText.size() && mText.at(mPos).isDigit())
                    ++mPos;
            }
        }
        bool ok = false;
        const double v = QStringView(mText).mid(start, mPos - start).toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }

    // A reference, so the text must outlive the parser.
    const QString& mText;
    qsizetype mPos = 0;
    int mDepth = 0;
};

// The text of a substituted number: at most 15 significant digits.
QString numberText(double v)
{
    return QString::number(v, 'g', 15);
}

}  // namespace

std::optional<double> EvaluateArithmetic(const QString& text)
{
    return Parser(text).parse();
}

int clsCalc::indexOf(const QString& name) const
{
    for (size_t i = 0; i < mItems.size(); ++i)
        if (mItems[i]->Name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void clsCalc::Add(const QString& sName, double dValue)
{
    const int i = indexOf(sName);
    if (i >= 0)
        mItems.erase(mItems.begin() + i);
    // A new item instead of a changed one: a pointer handed out earlier by Item keeps the old
    // value. With A and B held, adding "a" leaves B, a.
    auto item = std::make_shared<clsCalcParm>();
    item->Name = sName;
    item->Value = dValue;
    mItems.push_back(std::move(item));
}

std::shared_ptr<clsCalcParm> clsCalc::Item(const QString& indexKey) const
{
    const int i = indexOf(indexKey);
    return i >= 0 ? mItems[i] : nullptr;
}

bool clsCalc::Remove(int position)
{
    if (position < 1 || position > Count())
        return false;
    mItems.erase(mItems.begin() + (position - 1));
    return true;
}

bool clsCalc::Remove(const QString& key)
{
    if (!key.endsWith(QLatin1Char('K'), Qt::CaseInsensitive))
        return false;
    const int i = indexOf(key.chopped(1));
    if (i < 0)
        return false;
    mItems.erase(mItems.begin() + i);
    return true;
}

bool clsCalc::Exist(const QString& sParm) const
{
    return indexOf(sParm) >= 0;
}

clsCalc clsCalc::Clone() const
{
    clsCalc copy;
    // Adding anew makes separate items; copying the object itself would share them through their
    // pointers.
    for (const auto& item : mItems)
        copy.Add(item->Name, item->Value);
    return copy;
}

double clsCalc::Value(const QString& sExpr) const
{
    if (sExpr.size() == 1 && !sExpr.at(0).isDigit())
        return 0.0;
    // Carriage returns mark the token borders. With A = 2, "a*3" becomes CR A CR * CR 3 CR, then 2
    // * CR 3 CR, and after the marks are removed "2*3", which gives 6.
    const QChar cr(13);
    QString text;
    text.reserve(sExpr.size() * 2 + 2);
    text += cr;
    for (const QChar c : sExpr.toUpper()) {
        if (c == QChar(10)) {
            text += cr;  // a line break ends a token as well
        } else if (QStringView(u"+-*/()").contains(c)) {
            text += cr;
            text += c;
            text += cr;
        } else {
            text += c;
        }
    }
    text += cr;
    for (const auto& item : mItems) {
        if (item->Name.isEmpty())
            continue;
        const QString value = numberText(item->Value);
        // The marks go together with the name, so a later item whose name looks like the number
        // cannot match it.
        text.replace(cr + item->Name + cr, value);
        text.replace(cr + item->Name.toUpper() + cr, value);
    }
    text.remove(cr);
    if (text.trimmed().isEmpty())
        return 0.0;
    return EvaluateArithmetic(text).value_or(0.0);
}
