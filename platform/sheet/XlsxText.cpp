/*
 * Escapes characters an .xlsx workbook cannot hold as they are, and turns such escapes back into
 * characters. Both directions share escapeAt, so writing and reading agree on what counts as an
 * escape. Each first looks for a reason to do any work and hands the text back as it came when
 * there is none.
 */
#include "platform/sheet/XlsxText.h"

#include "platform/sheet/SheetTable.h"

#include <algorithm>

namespace sheet {

namespace {

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F'))
           || (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

// Whether the text at `i` reads as an escape "_xHHHH_".
bool escapeAt(const QString& t, qsizetype i)
{
    // The length test comes first because the tests after it read up to index i + 6.
    return i + 6 < t.size() && t.at(i) == QLatin1Char('_') && t.at(i + 1) == QLatin1Char('x')
           && t.at(i + 6) == QLatin1Char('_') && isHexDigit(t.at(i + 2)) && isHexDigit(t.at(i + 3))
           && isHexDigit(t.at(i + 4)) && isHexDigit(t.at(i + 5));
}

}  // namespace

QString EscapeXlsxText(const QString& text)
{
    const bool plain = text.size() <= kMaxCellChars && !text.contains(QLatin1String("_x"))
                       && std::none_of(text.begin(), text.end(), [](QChar c) {
                              return (c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
                                     || c.unicode() >= 0xFFFE;
                          });
    // Uncut texts without "_x" or a forbidden character skip the loop below.
    if (plain)
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        QString piece;
        // Tab and line feed stay as they are, while a carriage return is escaped. Code 0x0B
        // becomes "B", is padded to "000B" and goes out as "_x000B_".
        if ((c.unicode() < 0x20 && c != QLatin1Char('\t') && c != QLatin1Char('\n')) || c.unicode() == 0xFFFE
            || c.unicode() == 0xFFFF)
            piece = QStringLiteral("_x") + QString::number(c.unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))
                    + QLatin1Char('_');
        else if (escapeAt(text, i))
            piece = QStringLiteral("_x005F_");
        else if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            piece = text.mid(i++, 2);
        else
            piece = c;
        // Counted in UTF-16 units, never fewer than the characters the limit counts.
        if (out.size() + piece.size() > kMaxCellChars)
            break;
        // A piece goes in whole or ends the text, so no escape is cut in the middle.
        out += piece;
    }
    return out;
}

QString UnescapeXlsxText(const QString& text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (escapeAt(text, i)) {
            // escapeAt has checked the four digits, so the conversion cannot fail.
            out += QChar(QStringView(text).mid(i + 2, 4).toUShort(nullptr, 16));
            // Six here and one from the loop pass the seven characters of the escape.
            // "_x005F_x0041_" therefore gives "_x0041_": the "_" just made is not read again as
            // the start of another escape.
            i += 6;
        } else {
            out += text.at(i);
        }
    }
    return out;
}

}  // namespace sheet
