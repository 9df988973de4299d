#pragma once
// A column's drop-down list as text: entries separated by "|"; an entry
// "#" + value + ";" + text shows the text and stores the value in the cell; a
// list that begins with "|" also takes typed text that is no entry; the list
// "..." gives the cell a button instead of a list.

#include <QList>
#include <QString>

namespace grid {

struct ComboEntry {
    QString value;  // what the cell stores
    QString text;   // what the list and the cell show
};

class ComboList {
public:
    ComboList() = default;
    explicit ComboList(const QString& list);

    const QString& Source() const { return mSource; }
    bool IsEmpty() const { return mEntries.isEmpty() && !mButton; }
    bool IsButton() const { return mButton; }
    bool IsEditable() const { return mEditable; }
    const QList<ComboEntry>& Entries() const { return mEntries; }

    // The text a cell holding this value shows.
    QString DisplayText(const QString& value) const;
    // The value stored for a shown or typed text.
    QString StoredValue(const QString& text) const;
    int IndexOfText(const QString& text) const;
    int IndexOfValue(const QString& value) const;

private:
    QString mSource;
    QList<ComboEntry> mEntries;
    bool mEditable = false;
    bool mButton = false;
    bool mTranslated = false;  // some entry stores a value other than its text
};

}  // namespace grid
