#include "platform/sheet/SheetTable.h"

#include <cmath>

namespace sheet {

QString ColumnLetters(int column)
{
    QString letters;
    while (column > 0) {
        const int digit = (column - 1) % 26;
        letters.prepend(QChar(u'A' + digit));
        column = (column - 1) / 26;
    }
    return letters;
}

int ColumnNumber(const QString& letters)
{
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
    QString plain;  // the number without grouping commas and percent sign
    qsizetype i = 0;
    auto digits = [&]() {
        const qsizetype from = i;
        while (i < n && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'))
            plain += text.at(i++);
        return i - from;
    };
    if (text.at(0) == QLatin1Char('-') || text.at(0) == QLatin1Char('+'))
        plain += text.at(i++);
    const qsizetype whole = digits();
    if (whole > 0 && whole <= 3)
        while (i < n && text.at(i) == QLatin1Char(',')) {
            ++i;
            if (digits() != 3)
                return false;
        }
    qsizetype fraction = 0;
    if (i < n && text.at(i) == QLatin1Char('.')) {
        plain += text.at(i++);
        fraction = digits();
    }
    if (whole + fraction == 0)
        return false;
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        plain += text.at(i++);
        if (i < n && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
            plain += text.at(i++);
        if (digits() == 0)
            return false;
    }
    const bool percent = i < n && text.at(i) == QLatin1Char('%');
    if (percent)
        ++i;
    if (i != n)
        return false;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    if (value)
        *value = percent ? v / 100.0 : v;
    return true;
}

QString PlainNumberText(const QString& text)
{
    const QString t = text.trimmed();
    return ShownNumber(t) ? QString(t).remove(QLatin1Char(',')) : text;
}

}  // namespace sheet
