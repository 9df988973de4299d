#pragma once
// A tree of report-template entries: each node is one entry (a ".tab"
// template or a folder) and the keyed list of its child entries. Built from a
// folder of templates or from the rows of a template list table linked by
// ParentID.

#include <memory>
#include <QList>
#include <QString>
#include <QVariant>

namespace db {
class Connection;
class Recordset;
}

class clsRpt : public std::enable_shared_from_this<clsRpt> {
public:
    using Ptr = std::shared_ptr<clsRpt>;

    QString Key;
    int ParentID = 0;
    QString Path;
    QString FileName;
    QString FilePathName;
    bool IsCheck = false;
    bool IsCal = false;
    bool IsFolder = false;
    clsRpt* Parent = nullptr;  // the node whose list holds this entry
    int OrderNo = 0;
    int RptType = 0;
    int Level = 0;

    // Entries from the rows (from the current one to the end) and, below each,
    // the rows whose ParentID is its ID; stops at the first error.
    void InitEx(db::Connection& conn, db::Recordset& rows, const QString& table = QStringLiteral("RptList"));
    // Entries from the ".tab" files and the sub-folders of a folder, each with
    // a key of its own in the tree; stops at the first error.
    void Init(const QString& folder);
    // A key no entry of this tree has been given yet.
    QString GetRptKey();

    // Appends the entry under its Key, replacing an entry of this level with
    // the same file name or the same key.
    void Add(const Ptr& entry);
    // Inserts the entry under "K" + Key before position `before` (1-based) or
    // else after position `after`, or appends it; nothing when its key is
    // taken in this level.
    Ptr AddNew(const Ptr& entry, int before, int after);
    void Clear() { mItems.clear(); }

    // The entry under a list key, or at a 1-based position; nullptr when none.
    Ptr Item(const QString& key) const;
    Ptr Item(int position) const;
    // Depth-first search of the whole subtree for an entry with that Key.
    Ptr FindItem(const QString& key) const;
    int Count() const { return static_cast<int>(mItems.size()); }
    // Removes the entry under a list key or at a position; false when none.
    bool Remove(const QString& key);
    bool Remove(int position);
    // Removes the first entry of this level with that file name, looking into
    // the folders passed before it.
    void RemoveByFileName(const QString& fileName);
    // First entry of this level with that file name, or nullptr.
    Ptr GetRptByFileName(const QString& fileName) const;
    bool IsExist(const QString& fileName) const { return GetRptByFileName(fileName) != nullptr; }
    bool IsExistEx(const QString& key) const;
    // This level's entries in order.
    QList<Ptr> Items() const;

    // Adds the page counts of the templates of the subtree to `total`.
    void GetTotalPageNumberEx(int& total) const;
    // The entry's path from the root's FileName, joined by "/".
    QString GetFileName() const;

    int PageNumber = 0;
    int StartPageNumber = 0;

private:
    struct Slot {
        QString key;
        Ptr entry;
    };
    int indexOf(const QString& key) const;
    clsRpt* root();

    QList<Slot> mItems;
    int mNextKey = 0;  // used on the root
};
