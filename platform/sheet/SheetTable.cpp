/*
 * Converts between column numbers and letters, and recognises numbers written as a grid shows
 * them. PlainNumberText relies on ShownNumber to decide whether commas are grouping or ordinary
 * text. The functions keep no state.
 */
#include "platform/sheet/SheetTable.h"

#include <charconv>
#include <cmath>

namespace sheet {

QString ColumnLetters(int column)
{
    QString letters;
    while (column > 0) {
        // Letters run from 1 to 26 with no zero, hence the minus one before each division: 28
        // gives B, then 1 gives A, so "AB".
        const int digit = (column - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

int ColumnNumber(const QString& letters)
{
    // Three letters reach 18278 at most, so the sum cannot overflow; the limit at the end still
    // turns away XFE, one past XFD (16384).
    if (letters.isEmpty() || letters.size() > 3)
        return 0;
    int n = 0;
    for (QChar c : letters) {
        const QChar u = c.toUpper();
        if (u < QLatin1Char('A') || u > QLatin1Char('Z'))
            return 0;
        n = n * 26 + (u.unicode() - u'A' + 1);
    }
    return n <= kMaxCols ? n : 0;
}

bool ShownNumber(const QString& text, double* value)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 64)
        return false;
    // The number without grouping commas and percent sign, read as the C
    // locale reads it (the nearest double, as QString::toDouble gives it).
    char plain[72];
    int len = 0;
    qsizetype i = 0;
    const auto at = [&text](qsizetype k) { return text.at(k).unicode(); };
    auto digits = [&]() {
        const qsizetype from = i;
        while (i < n && at(i) >= u'0' && at(i) <= u'9')
            plain[len++] = static_cast<char>(at(i++));
        return i - from;
    };
    if (at(0) == u'-' || at(0) == u'+') {
        if (at(0) == u'-')
            plain[len++] = '-';
        // A plus is skipped but not copied, since std::from_chars accepts only a minus.
        ++i;
    }
    const qsizetype whole = digits();
    // Commas group only after one to three leading digits. In "1234,567" the comma stays unread
    // and the check for leftover text refuses it.
    if (whole > 0 && whole <= 3)
        while (i < n && at(i) == u',') {
            ++i;
            if (digits() != 3)
                return false;
        }
    qsizetype fraction = 0;
    if (i < n && at(i) == u'.') {
        plain[len++] = '.';
        ++i;
        fraction = digits();
    }
    // Digits on one side of the point are enough: ".5" and "5." pass, "-" and "." do not.
    if (whole + fraction == 0)
        return false;
    if (i < n && (at(i) == u'e' || at(i) == u'E')) {
        plain[len++] = 'e';
        ++i;
        if (i < n && (at(i) == u'-' || at(i) == u'+'))
            plain[len++] = static_cast<char>(at(i++));
        if (digits() == 0)
            return false;
    }
    const bool percent = i < n && at(i) == u'%';
    if (percent)
        ++i;
    if (i != n)
        return false;
    double v = 0;
    const auto [end, ec] = std::from_chars(plain, plain + len, v);
    if (ec != std::errc() || end != plain + len || !std::isfinite(v))
        return false;
    if (value)
        *value = percent ? v / 100.0 : v;
    return true;
}

QString PlainNumberText(const QString& text)
{
    // Surrounding spaces go only when the text is a number; otherwise the untrimmed text is
    // returned.
    const QString t = text.trimmed();
    return ShownNumber(t) ? QString(t).remove(QLatin1Char(',')) : text;
}

}  // namespace sheet
