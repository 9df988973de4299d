#pragma once
// The stock that the consumption lines of guest bills take: the goods the
// stored lines take are noted, with their locks, before the lines change, and
// their stock is counted again from the ledger once the lines are written.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

class clsMtl;
namespace db {
class Connection;
}

namespace mdlHotel {

class ConsumedStock {
public:
    // Before the lines of the guest bills change: notes the warehouse and
    // goods of each stored goods line and takes the locks of those goods and
    // of the goods of `lines`, which are about to be written, in one sorted
    // set. False (logged) on failure.
    bool Begin(db::Connection& conn, const QStringList& billCodes, const std::vector<clsMtl*>& lines = {});
    // After the lines were written: counts the stock of every goods noted, and
    // of the goods the lines take now, in its warehouse. False (logged) on failure.
    bool Recount(db::Connection& conn);

private:
    bool note(db::Connection& conn);

    QStringList mBills;
    QList<QPair<QString, QString>> mKeys;  // warehouse, goods code
};

}  // namespace mdlHotel
