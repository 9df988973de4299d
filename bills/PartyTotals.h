#pragma once
// The running totals of vendors and customers (business volume, money
// received or paid, money outstanding), counted again from the party's bills
// whenever a bill of the party changes: each bill head an operation writes is
// noted before it changes, and settling recounts the party it named before
// and the one it names now from all their bills. A total out of step (an
// older set, a restore, a hand edit) is thus right again at the party's next
// bill.

#include <QHash>
#include <QString>
#include <QVariantList>

#include <optional>
#include <utility>

namespace db {
class Connection;
class Recordset;
}

// A vendor or customer whose totals bills count for.
struct TotalsParty {
    QString table;  // Pub_Vender or Pub_Customer
    QString code;
    QString name;
};

// The party whose totals the head row at the record set's current row (read
// from the head table `headTable`) counts for; none for a void head, a head of
// a kind that counts for no party, or a head without party.
std::optional<TotalsParty> PartyOfHead(const QString& headTable, const db::Recordset& rs);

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
    // Recounts the parties of the noted heads, before and now, and forgets
    // the notes. False when a statement failed.
    bool Settle(db::Connection& conn);
    // Recounts the totals of one party from all its bills (void ones left
    // out). False when a statement failed.
    static bool Recount(db::Connection& conn, const TotalsParty& party);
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
    // Its parts: the parties touched (d, each once) with their recounted
    // totals (r), with their values, and the update of the parties of kind
    // `t` (0 vendors, 1 customers) from them.
    QString recounts(QVariantList& params) const;
    static QString update(const QString& table, int t);
    // The recounts and the vendors' update: what both forms begin with.
    QString recountsAndVendors(QVariantList& params) const;
    // head table + code -> the party it counted for before (none when it counted for none)
    QHash<QString, std::optional<TotalsParty>> mBefore;
    bool mSettled = false;
};
