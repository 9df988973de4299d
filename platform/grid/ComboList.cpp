/*
 * Reads a drop-down list text once into entries, then maps between the value a cell stores and the
 * text it shows. Lookups are exact and run in list order, so the first of equal entries wins; what
 * is not found comes back unchanged.
 */
#include "platform/grid/ComboList.h"

namespace grid {

ComboList::ComboList(const QString& list) : mSource(list)
{
    if (list == QLatin1String("...")) {
        mButton = true;
        return;
    }
    mEditable = list.startsWith(QLatin1Char('|'));
    for (const QString& piece : list.split(QLatin1Char('|'))) {
        if (piece.isEmpty())
            continue;
        ComboEntry entry;
        if (piece.startsWith(QLatin1Char('#'))) {
            const int semi = piece.indexOf(QLatin1Char(';'));
            // In "#1;Yes" semi is 2, so mid(1, 1) gives "1" and mid(3) "Yes". Without a semicolon
            // the value is also the text.
            entry.value = semi < 0 ? piece.mid(1) : piece.mid(1, semi - 1);
            entry.text = semi < 0 ? entry.value : piece.mid(semi + 1);
            mTranslated = mTranslated || entry.value != entry.text;
        } else {
            entry.value = entry.text = piece;
        }
        mEntries.append(entry);
    }
}

QString ComboList::DisplayText(const QString& value) const
{
    // With value and text equal in all entries, a search could only return its argument.
    if (!mTranslated)
        return value;
    const int i = IndexOfValue(value);
    return i < 0 ? value : mEntries.at(i).text;
}

QString ComboList::StoredValue(const QString& text) const
{
    if (!mTranslated)
        return text;
    const int i = IndexOfText(text);
    return i < 0 ? text : mEntries.at(i).value;
}

int ComboList::IndexOfText(const QString& text) const
{
    for (int i = 0; i < mEntries.size(); ++i)
        if (mEntries.at(i).text == text)
            return i;
    return -1;
}

int ComboList::IndexOfValue(const QString& value) const
{
    for (int i = 0; i < mEntries.size(); ++i)
        if (mEntries.at(i).value == value)
            return i;
    return -1;
}

}  // namespace grid
