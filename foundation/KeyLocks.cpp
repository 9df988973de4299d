#include "foundation/KeyLocks.h"

#include "platform/db/Connection.h"

#include <QChar>
#include <QVariantList>

#include <algorithm>

namespace keylocks {

namespace {

// The lock space of these keys on the server.
constexpr int kKeySpace = 7301;

}  // namespace

QString Goods(const QString& code)
{
    return code;
}

// A goods code never begins with a control character.
QString Party(const QString& customerCode)
{
    return QStringLiteral("\x01party ") + customerCode;
}

QString Bill(const QString& billCode)
{
    return QStringLiteral("\x01bill ") + billCode;
}

QString Member(int memberId)
{
    return QChar(0xFFFF) + QStringLiteral("member ") + QString::number(memberId).rightJustified(10, QLatin1Char('0'));
}

bool Take(db::Connection& conn, const QStringList& keys)
{
    if (!conn.isServer())
        return true;
    QStringList sorted = keys;
    sorted.removeDuplicates();
    std::sort(sorted.begin(), sorted.end());
    if (sorted.isEmpty())
        return true;
    // One statement takes them all, one after the other in the sorted order.
    QStringList marks;
    QVariantList params;
    for (const QString& k : std::as_const(sorted)) {
        marks << QStringLiteral("(%1,CAST(? AS text))").arg(marks.size());
        params << k;
    }
    return conn.Execute(QStringLiteral("SELECT pg_advisory_xact_lock(%1, hashtext(k)) FROM (SELECT k FROM (VALUES ")
                                .arg(kKeySpace)
                            + marks.join(QLatin1Char(',')) + QStringLiteral(") AS v(n, k) ORDER BY n) AS s"),
                        params);
}

}  // namespace keylocks
