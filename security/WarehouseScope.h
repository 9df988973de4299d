#pragma once
// The warehouse right on what a report reads. Every table of the account set
// whose rows name a warehouse is read as its rows of the permitted warehouses:
// goods lines and stored stock by CKName, bill heads by InCK or OutCK (one of
// them permitted). A row that names no warehouse (an order, a money bill)
// belongs to none and stays. A view over such tables is read as its own
// definition over the narrowed tables. So a statement reads only what the
// user may see, whatever it selects and however it names its columns.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

// The tables whose rows name a warehouse, by their warehouse columns.
const QStringList& WarehouseLineTables();  // CKName
const QStringList& WarehouseHeadTables();  // InCK, OutCK

class WarehouseScope {
public:
    // `ids`: the permitted warehouses (PermittedWarehouseIds()); nullopt for
    // every warehouse, an empty list for none.
    WarehouseScope(db::Connection& conn, std::optional<QList<int>> ids);

    // Whether statements change: the user is held to some warehouses.
    bool Narrows() const { return mIds.has_value(); }
    // The statement reading only the rows of the permitted warehouses; nullopt
    // when the account set's views cannot be read (logged).
    std::optional<QString> Apply(const QString& sql);

private:
    std::optional<QString> apply(const QString& sql, int depth);
    // The narrowed definition of a view, empty when it reads no such table.
    std::optional<QString> narrowedView(const QString& lowerName, int depth);
    bool loadViews();
    // The conditions on the permitted warehouses' names; false when they cannot be read (logged).
    bool makeConditions();

    db::Connection& mConn;
    std::optional<QList<int>> mIds;
    QString mLineCondition;
    QString mHeadCondition;
    bool mViewsLoaded = false;
    QHash<QString, QString> mViewBodies;   // lower-case name -> definition
    QHash<QString, QString> mNarrowed;     // lower-case name -> narrowed definition or ""
};
