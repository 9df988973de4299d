#pragma once
// The running totals of vendors and customers (business volume, money
// received or paid, money outstanding) kept by differences: each bill head an
// operation writes is noted before it changes, and settling moves what the
// head gave its party before out of that party's totals and what it gives
// now in. A save thus costs what its own head costs, never the party's
// history; the full recount stays the repair.

#include <QHash>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

namespace db {
class Connection;
class Recordset;
}

// What one head adds to its party's totals.
struct PartyShare {
    QString table;  // Pub_Vender or Pub_Customer
    QString code;
    QString name;
    double volume = 0;
    double paid = 0;
};

// The share of the head row at the record set's current row (read from the
// head table `headTable`); none for a void head, a head of a kind that counts
// for no party, or a head without party.
std::optional<PartyShare> ShareOfHead(const QString& headTable, const db::Recordset& rs);

class PartyTotals {
public:
    // Notes the stored heads of `headTable` matching `where` before they
    // change; a head noted already keeps its first note. False when the query
    // failed.
    bool Note(db::Connection& conn, const QString& headTable, const QString& where, const QVariantList& params);
    // Notes the head at the record set's current row.
    void NoteRow(const QString& headTable, const QString& code, const db::Recordset& rs);
    // A head added now, with nothing before it.
    void NoteNew(const QString& headTable, const QString& code);
    // Moves the differences of the noted heads into their parties' totals
    // and forgets the notes. False when a statement failed.
    bool Settle(db::Connection& conn);
    bool Pending() const { return !mBefore.isEmpty(); }
    // Whether the only head noted is `code` of `headTable`.
    bool OnlyNoted(const QString& headTable, const QString& code) const;
    // The settle on the server as common table expressions ("name As (...)"
    // joined by commas) that another statement of the caller's carries,
    // with their values in order; none when nothing is noted. Once that
    // statement ran, SettledAlong forgets the notes as Settle does.
    std::optional<std::pair<QString, QVariantList>> SettleParts() const;
    void SettledAlong();
    // Whether anything was settled since the last Clear.
    bool Settled() const { return mSettled; }
    void Clear();

    // The one place that knows which heads count: JXC_IOCK and JXC_SFB.
    static bool Counts(const QString& headTable);

private:
    // Settle on the server, in one statement.
    bool settleInOne(db::Connection& conn);
    // Its parts: the differences per party (d) with their values, and the
    // update of the parties of kind `t` (0 vendors, 1 customers) from them.
    QString differences(QVariantList& params) const;
    static QString update(const QString& table, int t);
    // The differences and the vendors' update: what both forms begin with.
    QString differencesAndVendors(QVariantList& params) const;
    // head table + code -> share before (none when it gave nothing)
    QHash<QString, std::optional<PartyShare>> mBefore;
    bool mSettled = false;
};
