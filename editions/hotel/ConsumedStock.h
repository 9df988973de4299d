#pragma once
// The stock that the consumption lines of guest bills take: the goods the
// stored lines take are noted, with their locks, before the lines change, and
// their stock is counted again from the ledger once the lines are written.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;
class clsMtl;
namespace db {
class Connection;
}

namespace mdlHotel {

// The stock check before consumption is added to a guest bill, as the bill
// window's save checks its lines: the goods that `lines` (the lines not
// stored yet) take from `warehouse`, each goods over all its lines, against
// the stock of every bill, the guest bill's stored lines among them. Only
// what the stock ledger counts is tested (goods, not rooms or services).
// Stock below zero is refused with the stock check's message (allowed with
// `allowZero`); with `tipOnly` (the machine setting AutoCKTip 0) the message
// is shown and the check passes. The codes of goods whose new stock leaves a
// limit of the warehouse are added to `limits`.
bool ConsumptionStockAllows(db::Connection& conn, const QString& warehouse, const std::vector<clsMtl*>& lines,
                            bool allowZero, bool tipOnly, QWidget* owner, QStringList& limits);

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
