/*
 * Keeps database entries in a list beside a parallel list of the keys they had when added; adding
 * and removing must change both at the same index. A lookup by key searches the key list, ignoring
 * case, and reads the entry at the index found. Each entry opens its own file connection when
 * first asked and shares it with its callers.
 */
#include "foundation/DbListEntry.h"

#include <QFileInfo>

#include <utility>

std::shared_ptr<db::Connection> clsDbList::DbTool()
{
    if (!mDbTool) {
        auto conn = std::make_shared<db::Connection>();
        conn->DBKind = static_cast<int>(db::Kind::File);
        conn->Server = Connect;
        conn->Password.clear();
        conn->Open();
        mDbTool = std::move(conn);
    }
    return mDbTool;
}

QString clsDbList::FileName() const
{
    QString name = Name;
    // Backslashes separate folders only on Windows, so they are unified first:
    // "C:\data\shop.v2.db" yields the base name "shop.v2".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return Province + QLatin1Char('/') + QFileInfo(name).completeBaseName() + QStringLiteral(".cfg");
}

int clsDbLists::indexOf(const QString& key) const
{
    for (qsizetype i = 0; i < mKeys.size(); ++i)
        if (mKeys.at(i).compare(key, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

bool clsDbLists::Add(std::shared_ptr<clsDbList> cDbList)
{
    if (!cDbList)
        return false;
    const QString key = KeyOf(*cDbList);
    if (indexOf(key) >= 0)
        return false;
    mKeys << key;
    mEntries.push_back(std::move(cDbList));
    return true;
}

std::shared_ptr<clsDbList> clsDbLists::Item(int position) const
{
    return position >= 1 && position <= Count() ? mEntries[position - 1] : nullptr;
}

std::shared_ptr<clsDbList> clsDbLists::Item(const QString& key) const
{
    const int i = indexOf(key);
    return i >= 0 ? mEntries[i] : nullptr;
}

bool clsDbLists::Remove(int position)
{
    if (position < 1 || position > Count())
        return false;
    mEntries.erase(mEntries.begin() + (position - 1));
    mKeys.removeAt(position - 1);
    return true;
}

bool clsDbLists::Remove(const QString& key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    // indexOf counts from 0, positions from 1.
    return Remove(i + 1);
}
