/*
 * Keeps the totals stored with vendors and customers in step with their bills. Callers note each
 * head before changing it, and Settle then counts again both the party the head named before and
 * the one it names now. The notes live in mBefore, keyed by head table and code. A server
 * connection does the work in one statement, others party by party. SettleParts hands the same
 * work out as pieces for a larger statement, after which SettledAlong must be called.
 */
#include "bills/PartyTotals.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QChar>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <utility>

namespace {

// The columns NoteRow and PartyOfHead read; a further field used there has to be added here too.
const QString kColumns = QStringLiteral("Code, OrderType, CustomerCode, Vender, Customer, FlagE");

// Joins table and code with the character 1, and the settling code splits the key at its first
// occurrence. The table name enters as spelled, so one head noted under two spellings has two
// entries.
QString key(const QString& table, const QString& code)
{
    return table + QChar(1) + code;
}

// A party's text column that may be NULL: NULL matches no party.
bool textOf(const db::Recordset& rs, const QString& field, QString& out)
{
    const QVariant v = rs.Value(field);
    if (v.isNull())
        return false;
    out = v.toString();
    return true;
}

// The sums of a party's bills that make its totals, for the party of kind t
// (0 vendor, 1 customer) whose code and name the SQL expressions `code` and
// `name` give: the business volume (receipts of a vendor and issues to a
// customer count positive, returns negative) and the money received or paid.
QString volumeOf(int t, const QString& code, const QString& name)
{
    // The minus sign turns a customer's issues positive: an issue of 100 with InOutType -1 and a
    // return of 30 with InOutType 1 sum to -70 and count as 70. `code` comes before `name` in the
    // text, which sets the order of the values when both are "?". The outer COALESCE gives 0 for a
    // party without bills.
    return QStringLiteral("%1COALESCE((Select Sum(COALESCE(TotalPrice,0)*COALESCE(InOutType,0)) From JXC_IOCK Where "
                          "OrderType In (%2) And CustomerCode=%3 And %4=%5 And COALESCE(FlagE,0)>-1),0)")
        .arg(t == 0 ? QString() : QStringLiteral("-"), t == 0 ? QStringLiteral("31,33") : QStringLiteral("41,42"), code,
             t == 0 ? QStringLiteral("Vender") : QStringLiteral("Customer"), name);
}

QString paidOf(int t, const QString& code, const QString& name)
{
    return QStringLiteral("COALESCE((Select Sum(COALESCE(TotalPrice,0)) From JXC_SFB Where OrderType=%1 And "
                          "CustomerCode=%2 And %3=%4 And COALESCE(FlagE,0)>-1),0)")
        .arg(t == 0 ? 71 : 81)
        .arg(code, t == 0 ? QStringLiteral("Vender") : QStringLiteral("Customer"), name);
}

int kindOf(const TotalsParty& party)
{
    return party.table == QStringLiteral("Pub_Vender") ? 0 : 1;
}

}  // namespace

// Tells which party's totals a head counts for, or nothing if it counts for none. The row must
// hold the kColumns fields. nowParties states the same rule in SQL and volumeOf and paidOf sum by
// the same types, so a new bill type has to be added in all of them.
std::optional<TotalsParty> PartyOfHead(const QString& headTable, const db::Recordset& rs)
{
    const int t = rs.Int(QStringLiteral("OrderType"));
    const bool goods = headTable.compare(QStringLiteral("JXC_IOCK"), Qt::CaseInsensitive) == 0;
    const bool money = headTable.compare(QStringLiteral("JXC_SFB"), Qt::CaseInsensitive) == 0;
    const bool vendor = (goods && (t == 31 || t == 33)) || (money && t == 71);
    const bool customer = (goods && (t == 41 || t == 42)) || (money && t == 81);
    // Void bills never count.
    if ((!vendor && !customer) || rs.Int(QStringLiteral("FlagE")) < 0)
        return std::nullopt;
    TotalsParty p;
    p.table = vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer");
    if (!textOf(rs, QStringLiteral("CustomerCode"), p.code)
        || !textOf(rs, vendor ? QStringLiteral("Vender") : QStringLiteral("Customer"), p.name))
        return std::nullopt;
    return p;
}

bool PartyTotals::Counts(const QString& headTable)
{
    return headTable.compare(QStringLiteral("JXC_IOCK"), Qt::CaseInsensitive) == 0
        || headTable.compare(QStringLiteral("JXC_SFB"), Qt::CaseInsensitive) == 0;
}

void PartyTotals::NoteRow(const QString& headTable, const QString& code, const db::Recordset& rs)
{
    if (!Counts(headTable))
        return;
    const QString k = key(headTable, code);
    // The first note wins, because the totals still reflect that state. If a bill moves from
    // vendor A to B and then to C before settling, A is noted and C is read later; B's stored
    // totals never included it.
    if (!mBefore.contains(k))
        mBefore.insert(k, PartyOfHead(headTable, rs));
}

// A new head has no earlier party, but its entry is still needed: it makes settling read the head
// and count the party it names by then.
void PartyTotals::NoteNew(const QString& headTable, const QString& code)
{
    if (!Counts(headTable))
        return;
    const QString k = key(headTable, code);
    if (!mBefore.contains(k))
        mBefore.insert(k, std::nullopt);
}

// Notes all heads that `where` matches, and so must run before the change that may move or delete
// them. False means only that the reading failed; a table that doesn't count is no error.
bool PartyTotals::Note(db::Connection& conn, const QString& headTable, const QString& where, const QVariantList& params)
{
    if (!Counts(headTable))
        return true;
    const auto rs = conn.OpenRecordset(QStringLiteral("Select ") + kColumns + QStringLiteral(" From ") + headTable
                                           + QStringLiteral(" Where ") + where,
                                       params);
    if (!rs)
        return false;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        NoteRow(headTable, rs->Text(QStringLiteral("Code")), *rs);
    return true;
}

// Call it after the bills have been changed, on the connection that sees those changes. If a step
// fails the notes are kept, as they are cleared only at the end.
bool PartyTotals::Settle(db::Connection& conn)
{
    if (mBefore.isEmpty())
        return true;
    if (conn.isServer())
        return settleInOne(conn);
    // The parties the heads named before, then those they name now (one
    // query per head table), each once.
    QMap<QString, TotalsParty> parties;
    const auto add = [&parties](const std::optional<TotalsParty>& p) {
        // The map key is the whole party, so ten bills of one vendor lead to a single recount.
        if (p)
            parties.insert(p->table + QChar(1) + p->code + QChar(1) + p->name, *p);
    };
    QMap<QString, QStringList> codes;
    for (auto it = mBefore.cbegin(); it != mBefore.cend(); ++it) {
        add(it.value());
        codes[it.key().section(QChar(1), 0, 0)] << it.key().section(QChar(1), 1);
    }
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        const QStringList& part = it.value();
        const auto rs = conn.OpenRecordset(QStringLiteral("Select ") + kColumns + QStringLiteral(" From ") + it.key()
                                               + QStringLiteral(" Where Code In (") + db::sql::Marks(part.size())
                                               + QStringLiteral(")"),
                                           QVariantList(part.begin(), part.end()));
        if (!rs)
            return false;
        // A head deleted since it was noted returns no row here; its former party is already in
        // the map from the note.
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            add(PartyOfHead(it.key(), *rs));
    }
    for (const TotalsParty& p : std::as_const(parties))
        if (!Recount(conn, p))
            return false;
    // Later changes are noted afresh from the heads as they now stand.
    mBefore.clear();
    mSettled = true;
    return true;
}

// Counts both sums from all the party's bills rather than adding differences, so running it twice
// gives the same result. A volume of 1000 with 300 paid stores 1000, 300 and 700.
bool PartyTotals::Recount(db::Connection& conn, const TotalsParty& party)
{
    const int t = kindOf(party);
    const QVariantList who{party.code, party.name};
    const auto sums = conn.OpenRecordset(QStringLiteral("Select ") + volumeOf(t, QStringLiteral("?"), QStringLiteral("?"))
                                             + QStringLiteral(" As v, ") + paidOf(t, QStringLiteral("?"), QStringLiteral("?"))
                                             + QStringLiteral(" As p"),
                                         who + who);
    if (!sums || sums->RecordCount() < 1)
        return false;
    sums->MoveFirst();
    const double volume = sums->Number(QStringLiteral("v"));
    const double paid = sums->Number(QStringLiteral("p"));
    return conn.Execute(QStringLiteral("Update ") + party.table
                            + QStringLiteral(" Set TotalJE=?, TotalYSFMoney=?, TotalWSFMoney=? Where Code=? And Name=?"),
                        {volume, paid, volume - paid, party.code, party.name});
}

namespace {

// The party each head of `headTable` among `count` codes counts for now, as
// rows (t: 0 vendor, 1 customer; c code; n name), as PartyOfHead reads it.
QString nowParties(const QString& headTable, qsizetype count)
{
    const bool goods = headTable.compare(QStringLiteral("JXC_IOCK"), Qt::CaseInsensitive) == 0;
    // This text goes into both halves of the union, so its markers occur twice and the caller has
    // to bind the codes twice.
    const QString where = QStringLiteral(" From ") + headTable + QStringLiteral(" Where Code In (") + db::sql::Marks(count)
                        + QStringLiteral(") And COALESCE(FlagE,0)>=0 And CustomerCode Is Not Null And ");
    const QString vendors = goods ? QStringLiteral("OrderType In (31,33)") : QStringLiteral("OrderType=71");
    const QString customers = goods ? QStringLiteral("OrderType In (41,42)") : QStringLiteral("OrderType=81");
    return QStringLiteral("Select 0, CustomerCode, Vender") + where + QStringLiteral("Vender Is Not Null And ") + vendors
         + QStringLiteral(" Union All Select 1, CustomerCode, Customer") + where
         + QStringLiteral("Customer Is Not Null And ") + customers;
}

}  // namespace

// Writes two WITH terms: `d`, the distinct parties, and `r`, the same parties with volume and paid
// sum. The values are appended in the order of the markers: first three for each noted party, then
// each table's codes. There must be at least one note, or the inner union would be empty; both
// ways in check this first.
QString PartyTotals::recounts(QVariantList& params) const
{
    // The parties the noted heads named before (their notes) and those they
    // name now (read there), each once, with their totals counted from all
    // their bills.
    QStringList parts;
    QMap<QString, QStringList> codes;
    for (auto it = mBefore.cbegin(); it != mBefore.cend(); ++it) {
        codes[it.key().section(QChar(1), 0, 0)] << it.key().section(QChar(1), 1);
        const std::optional<TotalsParty>& p = it.value();
        if (!p)
            continue;
        // The casts give the bare markers the types of the columns they are united with.
        parts << QStringLiteral("Select CAST(? AS INTEGER), CAST(? AS TEXT), CAST(? AS TEXT)");
        params << kindOf(*p) << p->code << p->name;
    }
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        parts << nowParties(it.key(), it.value().size());
        // Once for the vendor half of nowParties and once for the customer half.
        for (int i = 0; i < 2; ++i)
            for (const QString& c : it.value())
                params << c;
    }
    // These refer to the current row of `d`, so the sums are worked out for each party in turn
    // instead of for bound values.
    const QString code = QStringLiteral("d.c");
    const QString name = QStringLiteral("d.n");
    return QStringLiteral("d(t, c, n) As (Select Distinct t, c, n From (") + parts.join(QStringLiteral(" Union All "))
         + QStringLiteral(") As s(t, c, n)), r(t, c, n, v, p) As (Select d.t, d.c, d.n, CASE WHEN d.t=0 THEN ")
         + volumeOf(0, code, name) + QStringLiteral(" ELSE ") + volumeOf(1, code, name)
         + QStringLiteral(" END, CASE WHEN d.t=0 THEN ") + paidOf(0, code, name) + QStringLiteral(" ELSE ")
         + paidOf(1, code, name) + QStringLiteral(" END From d)");
}

// Updates the parties of kind `t` from the rows of `r`, by code and name together as in Recount.
// Parties not in `r` keep their totals.
QString PartyTotals::update(const QString& table, int t)
{
    return QStringLiteral("Update ") + table
         + QStringLiteral(" Set TotalJE=r.v, TotalYSFMoney=r.p, TotalWSFMoney=r.v-r.p From r Where r.t=%1 And ").arg(t)
         + table + QStringLiteral(".Code=r.c And ") + table + QStringLiteral(".Name=r.n");
}

// The vendors' update is itself a WITH term, since a statement has only one main part; it is
// carried out although nothing reads from it.
QString PartyTotals::recountsAndVendors(QVariantList& params) const
{
    return recounts(params) + QStringLiteral(", vendors As (") + update(QStringLiteral("Pub_Vender"), 0)
         + QLatin1Char(')');
}

bool PartyTotals::settleInOne(db::Connection& conn)
{
    // One statement: the parties' totals counted again, the vendors' and the
    // customers'.
    QVariantList params;
    const QString sql = QStringLiteral("With ") + recountsAndVendors(params) + QLatin1Char(' ')
                      + update(QStringLiteral("Pub_Customer"), 1);
    if (!conn.Execute(sql, params))
        return false;
    SettledAlong();
    return true;
}

// True only if this head is noted and no other is.
bool PartyTotals::OnlyNoted(const QString& headTable, const QString& code) const
{
    return mBefore.size() == 1 && mBefore.contains(key(headTable, code));
}

// Gives the terms without the word With, and puts the customers' update in a term as well, leaving
// the main statement to the caller. The values must be bound where the text is inserted. The notes
// are not cleared here, so SettledAlong has to follow once the statement has succeeded.
std::optional<std::pair<QString, QVariantList>> PartyTotals::SettleParts() const
{
    if (mBefore.isEmpty())
        return std::nullopt;
    QVariantList params;
    QString ctes = recountsAndVendors(params) + QStringLiteral(", customers As (")
                 + update(QStringLiteral("Pub_Customer"), 1) + QLatin1Char(')');
    return std::make_pair(std::move(ctes), std::move(params));
}

void PartyTotals::SettledAlong()
{
    // Later changes are noted afresh from the heads as they now stand.
    mBefore.clear();
    mSettled = true;
}

// Forgets the notes without counting anything and, unlike SettledAlong, resets mSettled too.
void PartyTotals::Clear()
{
    mBefore.clear();
    mSettled = false;
}
