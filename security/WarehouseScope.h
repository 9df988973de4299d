#pragma once
// The warehouse right on what a report reads. Every table of the account set
// whose rows name a warehouse is read as its rows of the permitted warehouses:
// goods lines and stored stock by CKName, bill heads by InCK or OutCK (one of
// them permitted). A row that names no warehouse (an order without one)
// belongs to every user. Money goes with the bill it settles: a money line
// counts when the bill it settles names a permitted warehouse (or, settling
// none that names one, when its own bill does), and a money bill shows the
// share of its lines that count. A party's totals, summed over every
// warehouse, read as NULL. A view over such tables is read as its own
// definition over the narrowed tables. Rows of further tables may be
// narrowed by conditions of their own (a group data right, NarrowRows). So a
// statement reads only what the user may see, whatever it selects and however
// it names its tables and columns; a statement written in a form the scope
// does not read surely is refused.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace db {
class Connection;
}

// The tables whose rows name a warehouse, by their warehouse columns.
const QStringList& WarehouseLineTables();  // CKName
const QStringList& WarehouseHeadTables();  // InCK, OutCK
// The head tables of the bills that goods lines refer to and money settles.
const QStringList& ReferencedBillTables();
// The columns of a record table that sum every warehouse's bills (a party's
// totals), which a user held to some warehouses does not see; none for
// other tables (names compared ignoring case).
QStringList WholeShopColumns(const QString& table);
// Those columns of a table withheld from the logged-in user: none unless the
// user is held to some warehouses. Such a user is neither shown nor offered
// them, and no path writes them for that user.
QStringList WithheldWholeShopColumns(const QString& table);

class WarehouseScope {
public:
    // `ids`: the permitted warehouses (PermittedWarehouseIds()); nullopt for
    // every warehouse, an empty list for none.
    WarehouseScope(db::Connection& conn, std::optional<QList<int>> ids);

    // Rows of these tables (by name, any case) are read as those meeting the
    // condition on their own columns, wherever a statement or a view it reads
    // names them, beside the warehouse right.
    void NarrowRows(const QHash<QString, QString>& conditions);
    // Whether statements change: the user is held to some warehouses, or to
    // some rows of a table.
    bool Narrows() const { return mIds.has_value() || !mRowConditions.isEmpty(); }
    // The statement reading only the rows of the permitted warehouses;
    // nullopt when the statement is written in a form the scope does not read
    // (Refusal() tells which) or the account set's views or rights cannot be
    // read (logged).
    std::optional<QString> Apply(const QString& sql);
    // What the last Apply refused, for the user; empty when it refused nothing.
    const QString& Refusal() const { return mRefusal; }

private:
    std::optional<QString> apply(const QString& sql, int depth);
    // The narrowed definition of a view ("schema.name"), empty when it reads no such table.
    std::optional<QString> narrowedView(const QString& key, int depth);
    bool loadViews();
    // The definition of a listed view ("schema.name"), read once; empty for
    // none; nullopt when it cannot be read (logged).
    std::optional<QString> viewBody(const QString& key);
    // The view a relation name stands for ("schema.name"), looked up as the
    // database looks it up (an unqualified name along the search path); empty
    // for no view; nullopt when the views cannot be read or the schema is one
    // the scope does not read.
    std::optional<QString> viewKey(const QString& qualifier, const QString& name);
    // The conditions on the permitted warehouses' names; false when they cannot be read (logged).
    bool makeConditions();
    // The narrowed rows of a relation named `chain` (with `only` "ONLY " or
    // empty) whose unquoted lower-case name is `name` in the schema
    // `qualifier` (empty when the name has none); empty for a relation that is
    // not narrowed; nullopt when it cannot be read.
    std::optional<QString> narrowedRelation(const QString& qualifier, const QString& name, const QString& chain,
                                            const QString& only, int depth);
    // The rows of a table the warehouse right narrows; empty for another table
    // or a user held to no warehouse.
    std::optional<QString> warehouseRows(const QString& name, const QString& source);
    // The narrowed rows of a view; empty when it is none or reads nothing narrowed.
    std::optional<QString> viewRows(const QString& qualifier, const QString& name, int depth);
    std::optional<QString> moneyHead(const QString& source);
    QString moneyLine(const QString& source) const;
    std::optional<QString> party(const QString& name, const QString& source);
    // The column names of a table, read once; nullopt when they cannot be read (logged).
    std::optional<QStringList> columnsOf(const QString& table);
    // Whether the statement calls a function that runs SQL text or names a
    // table, or one defined in the account set; nullopt when that cannot be read.
    std::optional<bool> refusedFunction(const QString& lowerName);
    std::nullopt_t refuse(const QString& what, const QString& sql);

    db::Connection& mConn;
    std::optional<QList<int>> mIds;
    QHash<QString, QString> mRowConditions;  // lower-case table name -> condition
    QString mList;  // the permitted warehouses' names as literals, "" for none
    bool mConditions = false;
    bool mViewsLoaded = false;
    QHash<QString, QString> mViewBodies;   // "schema.name" (lower case) -> definition (server: once read)
    QHash<QString, qlonglong> mViewOids;   // server: "schema.name" -> the view's oid
    QSet<QString> mStoredViews;            // "schema.name" of views that hold rows of their own
    QStringList mSearchPath;               // the schemas an unqualified name is looked up in, in order
    QHash<QString, QString> mNarrowed;     // "schema.name" -> narrowed definition or ""
    QHash<QString, QStringList> mColumns;  // lower-case table name -> its columns
    std::optional<QSet<QString>> mOwnFunctions;
    QString mRefusal;
};
