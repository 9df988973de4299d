#pragma once
// A keyed collection that keeps its items in the order they were added, as
// the dictionaries of codes, units, grades and groups need. Keys are compared
// exactly (case counts).

#include <QHash>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

template <class T>
class Dictionary {
public:
    using Entry = std::pair<QString, T>;

    // Adds the item under the key; false, changing nothing, when the key is taken.
    bool Add(const QString& key, T item)
    {
        if (mIndex.contains(key))
            return false;
        mIndex.insert(key, static_cast<int>(mEntries.size()));
        mEntries.emplace_back(key, std::move(item));
        return true;
    }
    bool Exists(const QString& key) const { return mIndex.contains(key); }
    // The item under the key, or nullptr.
    const T* Item(const QString& key) const
    {
        const auto it = mIndex.constFind(key);
        return it == mIndex.cend() ? nullptr : &mEntries[*it].second;
    }
    T* Item(const QString& key)
    {
        const auto it = mIndex.constFind(key);
        return it == mIndex.cend() ? nullptr : &mEntries[*it].second;
    }
    int Count() const { return static_cast<int>(mEntries.size()); }
    bool IsEmpty() const { return mEntries.empty(); }
    void Clear()
    {
        mEntries.clear();
        mIndex.clear();
    }
    QStringList Keys() const
    {
        QStringList keys;
        for (const Entry& e : mEntries)
            keys << e.first;
        return keys;
    }
    // Entries in the order they were added.
    auto begin() const { return mEntries.cbegin(); }
    auto end() const { return mEntries.cend(); }

private:
    std::vector<Entry> mEntries;
    QHash<QString, int> mIndex;
};
