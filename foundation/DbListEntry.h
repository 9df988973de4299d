#pragma once
// Entries of a list of databases: each with descriptive fields, the path of
// its database file and, on demand, a connection to that file.

#include "platform/db/Connection.h"

#include <memory>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class clsDbList {
public:
    qint32 ID = 0;
    QString Name;
    QString Year;
    qint32 RgnID = 0;
    QString Province;
    QString Connect;  // path of the entry's database file
    QString PriceUse;
    qint32 ProfID = 0;
    QString ProfCode;
    QString ProfName;
    QString DftRateDe;
    QString DftRateQd;
    qint32 QdkID = 0;

    // The connection to Connect, made and opened on first use and held
    // afterwards, open or not (a missing file gives a connection that is not open).
    std::shared_ptr<db::Connection> DbTool();
    // Replaces the held connection; nullptr makes the next DbTool() open a new one.
    void SetDbTool(std::shared_ptr<db::Connection> conn) { mDbTool = std::move(conn); }

    // Province + "/" + the base name of Name + ".cfg".
    QString FileName() const;

private:
    std::shared_ptr<db::Connection> mDbTool;
};

// Entries in the order added, each under the key its ID + "K" gave when added.
class clsDbLists {
public:
    using Entries = std::vector<std::shared_ptr<clsDbList>>;

    // False, adding nothing, when an entry with that key is present.
    bool Add(std::shared_ptr<clsDbList> cDbList);
    void Clear()
    {
        mEntries.clear();
        mKeys.clear();
    }
    // By position (1 is the first) or by key; nullptr when missing.
    std::shared_ptr<clsDbList> Item(int position) const;
    std::shared_ptr<clsDbList> Item(const QString& key) const;
    int Count() const { return static_cast<int>(mEntries.size()); }
    bool Remove(int position);
    bool Remove(const QString& key);
    Entries::const_iterator begin() const { return mEntries.begin(); }
    Entries::const_iterator end() const { return mEntries.end(); }
    // A new list holding the same entries (shared, not copied).
    clsDbLists Clone() const { return *this; }

    static QString KeyOf(const clsDbList& entry) { return QString::number(entry.ID) + QLatin1Char('K'); }

private:
    int indexOf(const QString& key) const;
    Entries mEntries;
    QStringList mKeys;  // parallel to mEntries
};
