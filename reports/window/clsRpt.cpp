#include "reports/window/clsRpt.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFileInfo>

void clsRpt::InitEx(db::Connection& conn, db::Recordset& rows, const QString& table)
{
    if (!db::sql::IsIdentifier(table))
        return;
    for (; !rows.Eof(); rows.MoveNext()) {
        auto entry = std::make_shared<clsRpt>();
        entry->Key = QStringLiteral("K") + rows.Text(QStringLiteral("ID"));
        entry->FileName = rows.Text(QStringLiteral("FileName"));
        entry->RptType = qRound(rows.Number(QStringLiteral("RptType")));
        entry->OrderNo = qRound(rows.Number(QStringLiteral("OrderNo")));
        Add(entry);
        auto children = conn.OpenRecordset(
            QStringLiteral("SELECT * FROM %1 WHERE ParentID = ? ORDER BY OrderNo").arg(table), {rows.Value(QStringLiteral("ID"))});
        if (!children)
            return;
        if (children->RecordCount() > 0) {
            entry->IsFolder = true;
            children->MoveFirst();
            entry->InitEx(conn, *children, table);
        }
    }
}

void clsRpt::Init(const QString& folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    for (const QFileInfo& f : dir.entryInfoList({QStringLiteral("*.tab")}, QDir::Files, QDir::Name)) {
        auto entry = std::make_shared<clsRpt>();
        entry->Key = GetRptKey();
        entry->FileName = f.fileName();
        Add(entry);
    }
    for (const QFileInfo& d : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto entry = std::make_shared<clsRpt>();
        entry->Key = GetRptKey();
        entry->FileName = d.fileName();
        entry->IsFolder = true;
        Add(entry);
        entry->Init(d.filePath());
    }
}

clsRpt* clsRpt::root()
{
    clsRpt* r = this;
    while (r->Parent)
        r = r->Parent;
    return r;
}

QString clsRpt::GetRptKey()
{
    return QString::number(++root()->mNextKey);
}

int clsRpt::indexOf(const QString& key) const
{
    for (int i = 0; i < mItems.size(); ++i)
        if (mItems[i].key == key)
            return i;
    return -1;
}

void clsRpt::Add(const Ptr& entry)
{
    if (!entry)
        return;
    if (IsExist(entry->FileName))
        RemoveByFileName(entry->FileName);
    for (int i = 0; i < mItems.size(); ++i)
        if (mItems[i].entry->Key == entry->Key) {
            mItems.removeAt(i);
            break;
        }
    entry->Parent = this;
    mItems.append({entry->Key, entry});
}

clsRpt::Ptr clsRpt::AddNew(const Ptr& entry, int before, int after)
{
    if (!entry || IsExistEx(entry->Key))
        return nullptr;
    const Slot slot{QStringLiteral("K") + entry->Key, entry};
    entry->Parent = this;
    if (before > 0 && before <= Count())
        mItems.insert(before - 1, slot);
    else if (after > 0 && after <= Count())
        mItems.insert(after, slot);
    else
        mItems.append(slot);
    return entry;
}

clsRpt::Ptr clsRpt::Item(const QString& key) const
{
    const int i = indexOf(key);
    return i >= 0 ? mItems[i].entry : nullptr;
}

clsRpt::Ptr clsRpt::Item(int position) const
{
    return position >= 1 && position <= Count() ? mItems[position - 1].entry : nullptr;
}

clsRpt::Ptr clsRpt::FindItem(const QString& key) const
{
    for (const Slot& s : mItems) {
        if (s.entry->Key == key)
            return s.entry;
        if (Ptr found = s.entry->FindItem(key))
            return found;
    }
    return nullptr;
}

bool clsRpt::Remove(const QString& key)
{
    const int i = indexOf(key);
    if (i < 0)
        return false;
    mItems.removeAt(i);
    return true;
}

bool clsRpt::Remove(int position)
{
    if (position < 1 || position > Count())
        return false;
    mItems.removeAt(position - 1);
    return true;
}

void clsRpt::RemoveByFileName(const QString& fileName)
{
    for (int i = 0; i < mItems.size(); ++i) {
        const Ptr entry = mItems[i].entry;
        if (entry->FileName == fileName) {
            mItems.removeAt(i);
            return;
        }
        if (entry->IsFolder)
            entry->RemoveByFileName(fileName);
    }
}

clsRpt::Ptr clsRpt::GetRptByFileName(const QString& fileName) const
{
    for (const Slot& s : mItems)
        if (s.entry->FileName == fileName)
            return s.entry;
    return nullptr;
}

bool clsRpt::IsExistEx(const QString& key) const
{
    for (const Slot& s : mItems)
        if (s.entry->Key == key)
            return true;
    return false;
}

QList<clsRpt::Ptr> clsRpt::Items() const
{
    QList<Ptr> out;
    for (const Slot& s : mItems)
        out << s.entry;
    return out;
}

void clsRpt::GetTotalPageNumberEx(int& total) const
{
    for (const Slot& s : mItems) {
        if (s.entry->IsFolder)
            s.entry->GetTotalPageNumberEx(total);
        else
            total += s.entry->PageNumber;
    }
}

QString clsRpt::GetFileName() const
{
    return Parent ? Parent->GetFileName() + QLatin1Char('/') + FileName : FileName;
}
