#include "foundation/KeyLocks.h"

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QChar>
#include <QVariantList>

#include <algorithm>
#include <utility>
#include <vector>

namespace keylocks {

namespace {

// The lock spaces on the server: the keys, and the number series; an id
// allocation is a lock of the plain 64-bit space.
constexpr int kKeySpace = 7301;
constexpr int kNumberSpace = 5104;

const QString kNumberPrefix = QStringLiteral("\x02" "number ");
const QString kIdsPrefix = QStringLiteral("\x02" "ids ");

enum Kind { KeyLock, NumberLock, IdsLock };

// The kind of an `after` lock by its name.
Kind afterKind(const QString& name)
{
    return name.startsWith(kNumberPrefix) ? NumberLock : IdsLock;
}

// The lock call of one kind, its key text in k.
QString lockCall(Kind kind)
{
    switch (kind) {
    case KeyLock:
        return QStringLiteral("pg_advisory_xact_lock(%1, hashtext(k))").arg(kKeySpace);
    case NumberLock:
        return QStringLiteral("pg_advisory_xact_lock(%1, hashtext(k))").arg(kNumberSpace);
    case IdsLock:
        break;
    }
    return QStringLiteral("pg_advisory_xact_lock(hashtext(k)::bigint)");
}

// The text hashed for a lock: the name after its prefix.
QString keyText(const QString& name, Kind kind)
{
    switch (kind) {
    case KeyLock:
        return name;
    case NumberLock:
        return name.mid(kNumberPrefix.size());
    case IdsLock:
        break;
    }
    return name.mid(kIdsPrefix.size());
}

}  // namespace

QString Goods(const QString& code)
{
    return code;
}

// A goods code never begins with a control character. (The escape ends
// before the letters: "\x01b" would be one character.)
QString Party(const QString& customerCode)
{
    return QStringLiteral("\x01" "party ") + customerCode;
}

QString Bill(const QString& billCode)
{
    return QStringLiteral("\x01" "bill ") + billCode;
}

QString Member(int memberId)
{
    return QChar(0xFFFF) + QStringLiteral("member ") + QString::number(memberId).rightJustified(10, QLatin1Char('0'));
}

QString NumberSeries(const QString& table)
{
    return kNumberPrefix + table.toLower();
}

QString IdAllocation(const QString& table)
{
    return kIdsPrefix + table.toLower();
}

bool Take(db::Connection& conn, const QStringList& keys, const QStringList& after)
{
    Reads none;
    return Take(conn, keys, after, none);
}

bool Take(db::Connection& conn, const QStringList& keys, const QStringList& after, Reads& reads)
{
    reads.values.clear();
    const auto readAlone = [&] {
        if (reads.columns.isEmpty())
            return true;
        const auto rs = conn.OpenRecordset(QStringLiteral("SELECT ") + reads.columns.join(QStringLiteral(", ")), reads.params);
        if (!rs || rs->Eof())
            return false;
        for (int i = 0; i < rs->FieldCount(); ++i)
            reads.values << rs->Value(i);
        return true;
    };
    if (!conn.isServer())
        return readAlone();
    QStringList sorted = keys;
    sorted.removeDuplicates();
    std::sort(sorted.begin(), sorted.end());
    // In taking order: (name, kind).
    std::vector<std::pair<QString, Kind>> wanted;
    for (const QString& k : std::as_const(sorted))
        if (!conn.HoldsLock(k))
            wanted.emplace_back(k, KeyLock);
    for (const QString& a : after)
        if (!conn.HoldsLock(a)
            && std::none_of(wanted.begin(), wanted.end(), [&](const auto& w) { return w.first == a; }))
            wanted.emplace_back(a, afterKind(a));
    if (wanted.empty())
        return readAlone();
    // One statement takes them all, one after the other in that order.
    QStringList rows;
    QVariantList params;
    std::vector<Kind> kinds;
    for (const auto& [name, kind] : wanted) {
        rows << QStringLiteral("(%1,%2,CAST(? AS text))").arg(rows.size()).arg(int(kind));
        params << keyText(name, kind);
        if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end())
            kinds.push_back(kind);
    }
    QString call;
    if (kinds.size() == 1) {
        call = lockCall(kinds.front());
    } else {
        call = QStringLiteral("CASE s");
        for (Kind kind : kinds)
            call += QStringLiteral(" WHEN %1 THEN ").arg(int(kind)) + lockCall(kind);
        call += QStringLiteral(" END");
    }
    const QString sql = QStringLiteral("SELECT ") + QStringList(QStringList{call} + reads.columns).join(QStringLiteral(", "))
                        + QStringLiteral(" FROM (SELECT s, k FROM (VALUES ") + rows.join(QLatin1Char(','))
                        + QStringLiteral(") AS v(n, s, k) ORDER BY n) AS q");
    bool ok = false;
    if (reads.columns.isEmpty()) {
        ok = conn.Execute(sql, params);
    } else if (const auto rs = conn.OpenRecordset(sql, reads.params + params); rs && !rs->Eof()) {
        // The same values on every row: the first one's.
        for (int i = 1; i < rs->FieldCount(); ++i)
            reads.values << rs->Value(i);
        ok = true;
    }
    if (ok) {
        QStringList names;
        for (const auto& w : wanted)
            names << w.first;
        conn.NoteLocks(names);
    }
    return ok;
}

}  // namespace keylocks
