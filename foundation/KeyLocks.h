#pragma once
// Locks that writers of the same goods, party, bill or member take on the
// server, held to the end of the transaction. An operation takes all of its
// keys at once, in one sorted order, before it writes anything; a file
// database needs none (its write transaction holds the whole file).

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace keylocks {

// A goods item's key is its code; the others carry their kind, so that bills
// sort first, then parties, then goods, and members last (a member's roll-up
// takes its lock after the bill's set).
QString Goods(const QString& code);
QString Party(const QString& customerCode);
QString Bill(const QString& billCode);
QString Member(int memberId);

// Takes the keys' locks in one statement, sorted, each once; true at once on
// a file database or without keys.
bool Take(db::Connection& conn, const QStringList& keys);

}  // namespace keylocks
