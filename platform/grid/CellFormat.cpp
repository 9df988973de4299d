/*
 * Reads the text a cell stores as a number, a check-box state or a date, and works out the text
 * the cell shows. FormatCellText drives the display: readingOf turns a format name into its
 * pattern, splits it into tokens and sorts it into number, date or neither, and the result is kept
 * per thread for the next cell with that format. Numbers then go through LeadingNumber and
 * FormatNumber, dates through ReadDateTime and QDateTime::toString. A text that does not read as
 * its format expects comes back unchanged. Nothing here changes a cell; the callers store what
 * they want to keep.
 */
#include "platform/grid/CellFormat.h"

#include "platform/grid/GridTypes.h"
#include "platform/text/NumberRead.h"
#include "platform/text/NumberRound.h"

#include <cmath>
#include <optional>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QTime>

namespace grid {

bool IsNumericType(int dataType)
{
    switch (dataType) {
    case DataType::Short:
    case DataType::Long:
    case DataType::Single:
    case DataType::Double:
    case DataType::Currency:
    case DataType::Decimal:
        return true;
    default:
        return false;
    }
}

double LeadingNumber(const QString& text, bool* ok, bool* whole)
{
    const numread::Read r = numread::Leading(text);
    // A number out of range counts as not found, so the caller gets ok false and 0, the same as
    // for a text without a number.
    const bool found = r.found && r.inRange;
    if (ok)
        *ok = found;
    if (whole)
        *whole = found && numread::RestIsBlank(text, r.end);
    return found ? r.value : 0.0;
}

bool IsCheckedText(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    bool whole = false;
    // Only a number that fills the whole text counts: "2" ticks, while "2 pcs" and "0" do not.
    const double v = LeadingNumber(t, &ok, &whole);
    return ok && whole && v != 0.0;
}

QString ToggledCheckText(const QString& text)
{
    const bool on = !IsCheckedText(text);
    bool ok = false;
    bool whole = false;
    // An empty text holds no number, so its click writes "True". "-1" is a ticked number and
    // becomes "0", and the next click writes "1".
    LeadingNumber(text, &ok, &whole);
    if (ok && whole)
        return on ? QStringLiteral("1") : QStringLiteral("0");
    return on ? QStringLiteral("True") : QStringLiteral("False");
}

namespace {

// Gives the pattern behind a format name, in any case; any other text is taken as a pattern
// already and comes back as it is. The two "general" names give an empty pattern, which readingOf
// treats as neither number nor date, so the cell shows its stored text.
QString NamedFormat(const QString& format)
{
    static const struct { const char* name; const char* pattern; } names[] = {
        {"general number", ""}, {"general date", ""},
        {"fixed", "0.00"}, {"standard", "#,##0.00"}, {"currency", "#,##0.00"},
        {"percent", "0.00%"},
        {"short date", "yyyy-mm-dd"}, {"medium date", "yyyy-mm-dd"}, {"long date", "yyyy-mm-dd"},
        {"short time", "hh:nn"}, {"medium time", "hh:nn"}, {"long time", "hh:nn:ss"},
    };
    for (const auto& n : names)
        if (format.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(n.pattern);
    return format;
}

// Splits a format into literal text and pattern characters; quoted text and
// characters after a backslash are literal.
struct Token {
    QChar ch;
    bool literal;
};

// The quotes and backslashes themselves are dropped: 0" kg" gives the pattern character 0 and the
// literals space, k and g. A quote that is never closed makes the rest of the format literal.
QList<Token> Tokens(const QString& format)
{
    QList<Token> out;
    bool quoted = false;
    for (int i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            out.append({c, true});
        } else if (c == QLatin1Char('\\') && i + 1 < format.size()) {
            // Stepping i over the escaped character keeps a \" from opening quoted text. A
            // backslash at the very end has nothing to escape and stays a pattern character.
            out.append({format.at(++i), true});
        } else {
            out.append({c, false});
        }
    }
    return out;
}

// One unquoted date letter rules a number out, whatever digits stand beside it: 0 "h" is a number
// pattern, but 0 h is not.
bool IsNumberPattern(const QList<Token>& tokens)
{
    bool digit = false;
    for (const Token& t : tokens) {
        if (t.literal)
            continue;
        const QChar c = t.ch.toLower();
        if (c == QLatin1Char('0') || c == QLatin1Char('#'))
            digit = true;
        else if (QStringLiteral("ymdhns").contains(c))
            return false;
    }
    return digit;
}

bool IsDatePattern(const QList<Token>& tokens)
{
    for (const Token& t : tokens)
        if (!t.literal && QStringLiteral("ymdhns").contains(t.ch.toLower()))
            return true;
    return false;
}

// Takes plain digits without sign or point. For "1234567" n is 7, and commas go in before i = 1
// and i = 4, where 6 and 3 digits are left: "1,234,567". The test i > 0 keeps "123" from starting
// with a comma.
QString GroupThousands(const QString& digits)
{
    QString out;
    const int n = digits.size();
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char(',');
        out += digits.at(i);
    }
    return out;
}

// One section of a number pattern (positive;negative;zero), read once.
struct NumberSection {
    QString prefix, suffix;
    // For "#,##0.0#" maxDec is 2, minDec 1 and minInt 1, so 1234.5 is rounded to "1234.50", loses
    // one zero and shows as "1,234.5".
    int maxDec = 0, minDec = 0, minInt = 0;
    bool group = false, percent = false;
};

// The first unbroken run of 0, #, comma and point is the core; what stands before it becomes the
// prefix and all that follows the suffix.
NumberSection readSection(const QString& section)
{
    const QList<Token> tokens = Tokens(section);
    NumberSection out;
    QString intPattern, fracPattern;
    bool inCore = false, afterCore = false, inFrac = false;
    for (const Token& t : tokens) {
        const bool pattern = !t.literal && QStringLiteral("0#,.").contains(t.ch);
        // The sign also goes on to the prefix or suffix below, so it is shown as well as scaling
        // the value.
        if (!t.literal && t.ch == QLatin1Char('%'))
            out.percent = true;
        if (pattern && !afterCore) {
            inCore = true;
            if (t.ch == QLatin1Char('.'))
                inFrac = true;
            else
                (inFrac ? fracPattern : intPattern) += t.ch;
        } else {
            // The first other character closes the core for good: in "0-00" the core is the single
            // 0, and "-00" is shown as suffix text.
            if (inCore)
                afterCore = true;
            (afterCore ? out.suffix : out.prefix) += t.ch;
        }
    }
    out.maxDec = int(fracPattern.count(QLatin1Char('0')) + fracPattern.count(QLatin1Char('#')));
    out.minDec = int(fracPattern.count(QLatin1Char('0')));
    out.minInt = int(intPattern.count(QLatin1Char('0')));
    // Where the comma stands does not matter: any comma before the point groups by threes.
    out.group = intPattern.contains(QLatin1Char(','));
    return out;
}

// A number pattern's sections; the negative and zero ones only when given.
struct NumberFormat {
    NumberSection positive;
    std::optional<NumberSection> negative, zero;
};

NumberFormat readNumberFormat(const QString& format)
{
    const QStringList sections = format.split(QLatin1Char(';'));
    NumberFormat out{readSection(sections.at(0)), {}, {}};
    // An empty section counts as not given, so under "0.00;;0" negative numbers use the first
    // section with a minus sign.
    if (sections.size() > 1 && !sections.at(1).isEmpty())
        out.negative = readSection(sections.at(1));
    if (sections.size() > 2 && !sections.at(2).isEmpty())
        out.zero = readSection(sections.at(2));
    return out;
}

QString FormatNumber(const QString& text, const NumberFormat& format)
{
    bool ok = false;
    bool whole = false;
    double value = LeadingNumber(text, &ok, &whole);
    // A text such as "12 kg" is shown whole; formatting only its number would lose the rest.
    if (!ok || !whole)
        return text;
    const NumberSection* section = &format.positive;
    bool sign = value < 0;
    if (value < 0 && format.negative) {
        section = &*format.negative;
        // The negative section brings its own mark: under "0.00;(0.00)" the value -5 shows as
        // "(5.00)", with no minus sign added.
        sign = false;
    } else if (value == 0 && format.zero) {
        section = &*format.zero;
    }
    // Scaled before rounding, so that the decimals count for the percentage: 0.1256 under "0.0%"
    // becomes 12.56 and then "12.6%".
    if (section->percent)
        value *= 100.0;
    const QString number = numround::FixedText(std::fabs(value), section->maxDec);
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? number : number.left(dot);
    QString fracPart = dot < 0 ? QString() : number.mid(dot + 1);
    // Drops zeros from the places marked # and stops at minDec, which the 0 places hold.
    while (fracPart.size() > section->minDec && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // Looks at the rounded digits and not at the value, so that -0.001 under "0.00" shows "0.00"
    // without a minus sign.
    const bool zero = intPart.count(QLatin1Char('0')) == intPart.size()
        && fracPart.count(QLatin1Char('0')) == fracPart.size();
    // Without a 0 before the point, a lone zero is left out: 0.5 under "#.##" shows ".5".
    if (section->minInt == 0 && intPart == QLatin1String("0"))
        intPart.clear();
    // Pads before grouping, so the added zeros get commas too: 7 under "0,000" becomes "0007" and
    // then "0,007".
    while (intPart.size() < section->minInt)
        intPart.prepend(QLatin1Char('0'));
    if (section->group)
        intPart = GroupThousands(intPart);
    QString out = section->prefix + intPart;
    if (!fracPart.isEmpty())
        out += QLatin1Char('.') + fracPart;
    out += section->suffix;
    if (sign && !zero)
        out.prepend(QLatin1Char('-'));
    return out;
}

// A date pattern of the definitions as a QDateTime format: letters are not
// case-sensitive, and m or mm right after an hour (or before seconds) means
// minutes.
QString DateFormatToQt(const QList<Token>& tokens)
{
    // A stretch of one repeated pattern letter, or of text between such stretches. Its length
    // picks the short or long form, so "yyyy" has to arrive as one run.
    struct Run {
        QChar letter;  // 0 for literal text
        int count;
        QString literal;
    };
    QList<Run> runs;
    for (const Token& t : tokens) {
        const QChar c = t.ch.toLower();
        const bool letter = !t.literal && QStringLiteral("ymdhns").contains(c);
        if (letter && !runs.isEmpty() && runs.last().letter == c)
            ++runs.last().count;
        else if (letter)
            runs.append({c, 1, {}});
        else if (!runs.isEmpty() && runs.last().letter.isNull())
            runs.last().literal += t.ch;
        else
            runs.append({QChar(), 0, QString(t.ch)});
    }
    QString out;
    QChar previous;
    for (int i = 0; i < runs.size(); ++i) {
        const Run& run = runs.at(i);
        if (run.letter.isNull()) {
            for (const QChar c : run.literal) {
                // QDateTime would read a bare ASCII letter as a format code of its own, so each
                // one is quoted.
                if (c.isLetter() && c.unicode() < 128)
                    out += QLatin1Char('\'') + c + QLatin1Char('\'');
                else
                    out += c;
            }
            continue;
        }
        // The next letter run, past any text between: for the m in "mm:ss" this is s. It stays
        // null after the last one.
        QChar next;
        for (int j = i + 1; j < runs.size() && next.isNull(); ++j)
            next = runs.at(j).letter;
        const int n = run.count;
        switch (run.letter.unicode()) {
        case 'y': out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy"); break;
        case 'd': out += QString(qMin(n, 4), QLatin1Char('d')); break;
        case 'h': out += QString(qMin(n, 2), QLatin1Char('H')); break;
        case 'n': out += QString(qMin(n, 2), QLatin1Char('m')); break;
        case 's': out += QString(qMin(n, 2), QLatin1Char('s')); break;
        case 'm':
            // In "hh:mm" the h before makes mm minutes (m in Qt); in "yyyy-mm-dd" neither
            // neighbour fits and it means the month (M in Qt).
            if (previous == QLatin1Char('h') || next == QLatin1Char('s'))
                out += QString(qMin(n, 2), QLatin1Char('m'));
            else
                out += QString(qMin(n, 4), QLatin1Char('M'));
            break;
        }
        // Text runs never get here because of the continue above, so the h still counts as
        // previous across the ":" of "hh:mm".
        previous = run.letter;
    }
    return out;
}

// The `count` ASCII digits of `t` at `at` as a number; -1 when not digits.
int digitsAt(const QString& t, int at, int count)
{
    int n = 0;
    for (int i = at; i < at + count; ++i) {
        const char16_t c = t.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        n = n * 10 + (c - u'0');
    }
    return n;
}

// The form the program stores, "yyyy-MM-dd" or "yyyy-MM-dd HH:mm:ss", read
// without the general parser, which asks the system's time zone for every
// value; invalid for any other text.
QDateTime readStoredForm(const QString& t)
{
    // The two lengths are tested first, as they make every fixed position read below lie within
    // the text.
    if (t.size() != 10 && t.size() != 19)
        return {};
    const auto at = [&t](int i, char16_t c) { return t.at(i).unicode() == c; };
    if (!at(4, u'-') || !at(7, u'-'))
        return {};
    const int year = digitsAt(t, 0, 4), month = digitsAt(t, 5, 2), day = digitsAt(t, 8, 2);
    // Not digits is -1, and the year -1 is a date.
    const QDate date = year > 0 && month > 0 && day > 0 ? QDate(year, month, day) : QDate();
    if (!date.isValid())
        return {};
    // UTC needs no look at the system's time zone, and no hour of a day is missing in it through a
    // clock change.
    if (t.size() == 10)
        return QDateTime(date, QTime(0, 0), Qt::UTC);
    if (!at(10, u' ') || !at(13, u':') || !at(16, u':'))
        return {};
    // A -1 from digitsAt makes the QTime invalid, just as hour 24 does, so the digits need no test
    // of their own.
    const QTime time(digitsAt(t, 11, 2), digitsAt(t, 14, 2), digitsAt(t, 17, 2));
    return time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// Tries the stored form, then date with time, date alone and time alone; the first that fits wins.
// The stored form gives UTC and the others local time, but FormatCellText only prints the fields,
// so both show alike.
QDateTime ReadDateTime(const QString& text)
{
    const QString t = text.trimmed();
    if (const QDateTime stored = readStoredForm(t); stored.isValid())
        return stored;
    static const char* const formats[] = {
        "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm", "yyyy-MM-ddTHH:mm:ss",
        "yyyy-M-d H:m:s", "yyyy/M/d H:m:s", "yyyy/M/d H:m",
    };
    for (const char* f : formats) {
        const QDateTime dt = QDateTime::fromString(t, QLatin1String(f));
        if (dt.isValid())
            return dt;
    }
    static const char* const dateFormats[] = {"yyyy-MM-dd", "yyyy-M-d", "yyyy/M/d", "yyyyMMdd"};
    for (const char* f : dateFormats) {
        const QDate d = QDate::fromString(t, QLatin1String(f));
        if (d.isValid())
            return QDateTime(d, QTime(0, 0));
    }
    static const char* const timeFormats[] = {"H:mm:ss", "H:mm"};
    for (const char* f : timeFormats) {
        const QTime tm = QTime::fromString(t, QLatin1String(f));
        // A time alone is put on 1899-12-30, day zero of OLE dates, because a QDateTime needs a
        // valid date.
        if (tm.isValid())
            return QDateTime(QDate(1899, 12, 30), tm);
    }
    return {};
}

}  // namespace

QString NumberPattern(const QString& format)
{
    const QString pattern = NamedFormat(format);
    return IsNumberPattern(Tokens(pattern)) ? pattern : QString();
}

namespace {

// What a format shows, worked out once per format and thread: every cell of
// a column asks again.
struct FormatReading {
    std::optional<NumberFormat> number;
    QString dateFormat;  // the QDateTime format, or empty
};

// The reference holds only until the next call on the same thread, which may clear or regrow the
// table; the caller uses it at once.
const FormatReading& readingOf(const QString& format)
{
    thread_local QHash<QString, FormatReading> known;
    if (const auto it = known.constFind(format); it != known.constEnd())
        return *it;
    // Formats made up at run time could pile up without end, so the table starts afresh at 256.
    if (known.size() >= 256)
        known.clear();
    // A format that is neither number nor date leaves both members empty. That is kept too, so it
    // is not worked out again for each cell.
    FormatReading reading;
    const QString pattern = NamedFormat(format);
    const QList<Token> tokens = Tokens(pattern);
    if (!pattern.isEmpty() && IsNumberPattern(tokens))
        reading.number = readNumberFormat(pattern);
    else if (!pattern.isEmpty() && IsDatePattern(tokens))
        reading.dateFormat = DateFormatToQt(tokens);
    return *known.insert(format, reading);
}

}  // namespace

// The data type matters only for check-box columns; otherwise the format alone decides. A number
// format never tries dates, so "2024-01-05" under "0.00" is shown as it is.
QString FormatCellText(const QString& text, int dataType, const QString& format)
{
    if (dataType == DataType::Boolean)
        return {};
    if (format.isEmpty() || text.isEmpty())
        return text;
    const FormatReading& reading = readingOf(format);
    if (reading.number)
        return FormatNumber(text, *reading.number);
    if (!reading.dateFormat.isEmpty()) {
        const QDateTime dt = ReadDateTime(text);
        return dt.isValid() ? dt.toString(reading.dateFormat) : text;
    }
    return text;
}

}  // namespace grid
