#include "bills/PartyTotals.h"

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QChar>
#include <QMap>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <utility>

namespace {

const QString kColumns = QStringLiteral("Code, OrderType, CustomerCode, Vender, Customer, TotalPrice, InOutType, FlagE");

QString key(const QString& table, const QString& code)
{
    return table + QChar(1) + code;
}

// A party's share of a text column that may be NULL: NULL matches no party.
bool textOf(const db::Recordset& rs, const QString& field, QString& out)
{
    const QVariant v = rs.Value(field);
    if (v.isNull())
        return false;
    out = v.toString();
    return true;
}

}  // namespace

std::optional<PartyShare> ShareOfHead(const QString& headTable, const db::Recordset& rs)
{
    const int t = rs.Int(QStringLiteral("OrderType"));
    const bool goods = headTable.compare(QStringLiteral("JXC_IOCK"), Qt::CaseInsensitive) == 0;
    const bool money = headTable.compare(QStringLiteral("JXC_SFB"), Qt::CaseInsensitive) == 0;
    const bool vendor = (goods && (t == 31 || t == 33)) || (money && t == 71);
    const bool customer = (goods && (t == 41 || t == 42)) || (money && t == 81);
    // Void bills never count.
    if ((!vendor && !customer) || rs.Int(QStringLiteral("FlagE")) < 0)
        return std::nullopt;
    PartyShare s;
    s.table = vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer");
    if (!textOf(rs, QStringLiteral("CustomerCode"), s.code)
        || !textOf(rs, vendor ? QStringLiteral("Vender") : QStringLiteral("Customer"), s.name))
        return std::nullopt;
    const double total = rs.Number(QStringLiteral("TotalPrice"));
    if (goods)
        s.volume = (vendor ? 1 : -1) * total * rs.Int(QStringLiteral("InOutType"));
    else
        s.paid = total;
    return s;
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
    if (!mBefore.contains(k))
        mBefore.insert(k, ShareOfHead(headTable, rs));
}

void PartyTotals::NoteNew(const QString& headTable, const QString& code)
{
    if (!Counts(headTable))
        return;
    const QString k = key(headTable, code);
    if (!mBefore.contains(k))
        mBefore.insert(k, std::nullopt);
}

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

bool PartyTotals::Settle(db::Connection& conn)
{
    if (mBefore.isEmpty())
        return true;
    if (conn.isServer())
        return settleInOne(conn);
    // The heads as they stand now, one query per head table.
    QMap<QString, QStringList> codes;
    for (auto it = mBefore.cbegin(); it != mBefore.cend(); ++it)
        codes[it.key().section(QChar(1), 0, 0)] << it.key().section(QChar(1), 1);
    QHash<QString, std::optional<PartyShare>> now;
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        const QStringList& part = it.value();
        const auto rs = conn.OpenRecordset(QStringLiteral("Select ") + kColumns + QStringLiteral(" From ") + it.key()
                                               + QStringLiteral(" Where Code In (") + db::sql::Marks(part.size())
                                               + QStringLiteral(")"),
                                           QVariantList(part.begin(), part.end()));
        if (!rs)
            return false;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            now.insert(key(it.key(), rs->Text(QStringLiteral("Code"))), ShareOfHead(it.key(), *rs));
    }
    // The differences per party, in a stable order.
    struct Delta {
        PartyShare party;
        double volume = 0;
        double paid = 0;
    };
    QMap<QString, Delta> deltas;
    const auto add = [&deltas](const std::optional<PartyShare>& s, int sign) {
        if (!s)
            return;
        Delta& d = deltas[s->table + QChar(1) + s->code + QChar(1) + s->name];
        d.party = *s;
        d.volume += sign * s->volume;
        d.paid += sign * s->paid;
    };
    for (auto it = mBefore.cbegin(); it != mBefore.cend(); ++it) {
        add(it.value(), -1);
        add(now.value(it.key()), 1);
    }
    for (const Delta& d : std::as_const(deltas)) {
        if (d.volume == 0 && d.paid == 0)
            continue;
        if (!conn.Execute(QStringLiteral("Update ") + d.party.table
                              + QStringLiteral(" Set TotalJE=COALESCE(TotalJE,0)+?, TotalYSFMoney=COALESCE(TotalYSFMoney,0)+?, "
                                               "TotalWSFMoney=COALESCE(TotalJE,0)+?-COALESCE(TotalYSFMoney,0)-? "
                                               "Where Code=? And Name=?"),
                          {d.volume, d.paid, d.volume, d.paid, d.party.code, d.party.name}))
            return false;
    }
    // Later changes are noted afresh from the heads as they now stand.
    mBefore.clear();
    mSettled = true;
    return true;
}

namespace {

// The share each head of `headTable` among `count` codes gives its party now,
// as rows (t: 0 vendor, 1 customer; c code; n name; v volume; p paid),
// as ShareOfHead counts it.
QString nowShares(const QString& headTable, qsizetype count)
{
    const bool goods = headTable.compare(QStringLiteral("JXC_IOCK"), Qt::CaseInsensitive) == 0;
    const QString where = QStringLiteral(" From ") + headTable + QStringLiteral(" Where Code In (") + db::sql::Marks(count)
                        + QStringLiteral(") And COALESCE(FlagE,0)>=0 And CustomerCode Is Not Null And ");
    const QString total = QStringLiteral("COALESCE(TotalPrice,0)");
    const QString volume = total + QStringLiteral("*COALESCE(InOutType,0)");
    if (goods)
        return QStringLiteral("Select 0, CustomerCode, Vender, ") + volume + QStringLiteral(", 0") + where
             + QStringLiteral("Vender Is Not Null And OrderType In (31,33) Union All Select 1, CustomerCode, Customer, -")
             + volume + QStringLiteral(", 0") + where + QStringLiteral("Customer Is Not Null And OrderType In (41,42)");
    return QStringLiteral("Select 0, CustomerCode, Vender, 0, ") + total + where
         + QStringLiteral("Vender Is Not Null And OrderType=71 Union All Select 1, CustomerCode, Customer, 0, ") + total + where
         + QStringLiteral("Customer Is Not Null And OrderType=81");
}

}  // namespace

QString PartyTotals::differences(QVariantList& params) const
{
    // What the noted heads gave before (taken out) and what they give now
    // (read there), summed per party.
    QStringList parts;
    QMap<QString, QStringList> codes;
    for (auto it = mBefore.cbegin(); it != mBefore.cend(); ++it) {
        codes[it.key().section(QChar(1), 0, 0)] << it.key().section(QChar(1), 1);
        const std::optional<PartyShare>& s = it.value();
        if (!s)
            continue;
        parts << QStringLiteral("Select CAST(? AS INTEGER), CAST(? AS TEXT), CAST(? AS TEXT), -CAST(? AS NUMERIC), "
                                "-CAST(? AS NUMERIC)");
        params << (s->table == QStringLiteral("Pub_Vender") ? 0 : 1) << s->code << s->name << s->volume << s->paid;
    }
    for (auto it = codes.cbegin(); it != codes.cend(); ++it) {
        parts << nowShares(it.key(), it.value().size());
        for (int i = 0; i < 2; ++i)
            for (const QString& c : it.value())
                params << c;
    }
    return QStringLiteral("d(t, c, n, v, p) As (Select t, c, n, Sum(v), Sum(p) From (") + parts.join(QStringLiteral(" Union All "))
         + QStringLiteral(") As s(t, c, n, v, p) Group By t, c, n Having Sum(v)<>0 Or Sum(p)<>0)");
}

QString PartyTotals::update(const QString& table, int t)
{
    return QStringLiteral("Update ") + table
         + QStringLiteral(" Set TotalJE=COALESCE(TotalJE,0)+d.v, TotalYSFMoney=COALESCE(TotalYSFMoney,0)+d.p, "
                          "TotalWSFMoney=COALESCE(TotalJE,0)+d.v-COALESCE(TotalYSFMoney,0)-d.p From d Where d.t=%1 "
                          "And ")
               .arg(t)
         + table + QStringLiteral(".Code=d.c And ") + table + QStringLiteral(".Name=d.n");
}

QString PartyTotals::differencesAndVendors(QVariantList& params) const
{
    return differences(params) + QStringLiteral(", vendors As (") + update(QStringLiteral("Pub_Vender"), 0)
         + QLatin1Char(')');
}

bool PartyTotals::settleInOne(db::Connection& conn)
{
    // One statement: the differences moved into the vendors' and the
    // customers' totals.
    QVariantList params;
    const QString sql = QStringLiteral("With ") + differencesAndVendors(params) + QLatin1Char(' ')
                      + update(QStringLiteral("Pub_Customer"), 1);
    if (!conn.Execute(sql, params))
        return false;
    SettledAlong();
    return true;
}

bool PartyTotals::OnlyNoted(const QString& headTable, const QString& code) const
{
    return mBefore.size() == 1 && mBefore.contains(key(headTable, code));
}

std::optional<std::pair<QString, QVariantList>> PartyTotals::SettleParts() const
{
    if (mBefore.isEmpty())
        return std::nullopt;
    QVariantList params;
    QString ctes = differencesAndVendors(params) + QStringLiteral(", customers As (")
                 + update(QStringLiteral("Pub_Customer"), 1) + QLatin1Char(')');
    return std::make_pair(std::move(ctes), std::move(params));
}

void PartyTotals::SettledAlong()
{
    // Later changes are noted afresh from the heads as they now stand.
    mBefore.clear();
    mSettled = true;
}

void PartyTotals::Clear()
{
    mBefore.clear();
    mSettled = false;
}
