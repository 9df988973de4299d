#pragma once
// Locks that writers of the same goods, party, bill or member take on the
// server, held to the end of the transaction. An operation takes all of its
// keys at once, in one sorted order, before it writes anything; a file
// database needs none (its write transaction holds the whole file).

#include <QString>
#include <QStringList>
#include <QVariantList>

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

// A table's bill-number series and its id allocation, which the numbering
// and the new ids lock for themselves. An operation that will need them
// passes them to Take after its keys, so that all go in one statement: the
// number series before the ids, as the numbering and the ids take them.
QString NumberSeries(const QString& table);
QString IdAllocation(const QString& table);

// Takes the keys' locks in one statement, sorted, each once, followed by the
// `after` locks in the order given. Locks the open transaction holds already
// are not taken again. True at once on a file database or with nothing to
// take.
bool Take(db::Connection& conn, const QStringList& keys, const QStringList& after = {});

// Columns (trusted SQL with its values) read in the statement that takes
// the locks, or alone where that sends none; `values` gets them.
struct Reads {
    QStringList columns;
    QVariantList params;
    QVariantList values;
};
bool Take(db::Connection& conn, const QStringList& keys, const QStringList& after, Reads& reads);

}  // namespace keylocks
