#pragma once
// Tree nodes carry their key ("12K") in the first column's data under this role.

#include <QString>
#include <QTreeWidgetItem>

constexpr int kTreeKeyRole = Qt::UserRole + 100;

inline QString TreeKey(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kTreeKeyRole).toString() : QString();
}

inline void SetTreeKey(QTreeWidgetItem* item, const QString& key)
{
    item->setData(0, kTreeKeyRole, key);
}

// The leading number of a node's key: "12K" gives 12.
inline int TreeKeyId(const QTreeWidgetItem* item)
{
    const QString key = TreeKey(item);
    int end = 0;
    if (end < key.size() && (key[end] == QLatin1Char('-') || key[end] == QLatin1Char('+')))
        ++end;
    while (end < key.size() && key[end].isDigit())
        ++end;
    return key.left(end).toInt();
}
