/*
 * Tests new consumption lines against the stock, and keeps the stock figures right when the stored
 * lines of guest bills change. A ConsumedStock object spans one such change: Begin notes what the
 * stored lines take and locks those goods, the caller then writes the lines, and Recount notes
 * again and recounts. Both calls share the noted pairs, so Recount must follow Begin on the same
 * object. ConsumptionStockAllows stands apart from that state and works on lines not stored yet.
 */
#include "editions/hotel/ConsumedStock.h"

#include "foundation/ErrorLog.h"
#include "foundation/KeyLocks.h"
#include "goods/StockLedger.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"

#include <QMap>
#include <QSet>
#include <QVariant>
#include <QVariantList>

namespace mdlHotel {

namespace {

// Returns false so that a failing call can log and give its result in one expression.
bool logged(const QString& error)
{
    WriteErrLog(QStringLiteral("mdlHotel"), QStringLiteral("SaveXFMX"), QStringLiteral("JXC_CKCJB"), error);
    return false;
}

}  // namespace

bool ConsumedStock::note(db::Connection& conn)
{
    if (mBills.isEmpty())
        return true;
    // The lines the stock ledger counts: goods, not rooms, room fees or
    // services, each from the warehouse its name gives without blanks around it.
    const auto rs = conn.OpenRecordset(
        QStringLiteral("Select Distinct %1, CLCode From Hotel_XFMX Where BillCode In (").arg(db::sql::Trimmed(QStringLiteral("CKName"))) +
            db::sql::Marks(mBills.size()) +
            QStringLiteral(") And COALESCE(IsRoom, 0) = 0 And COALESCE(MtlType, 0) Not In (1, 2, 6) "
                           "And CLCode In (Select Code From Pub_CJB)"),
        QVariantList(mBills.begin(), mBills.end()));
    if (!rs)
        return logged(conn.LastErrorText());
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        // Pairs are added and never dropped here, so a second call widens the list. If a bill took
        // goods A before the change and takes B after it, both stay noted, and A gets its stock
        // back in the recount.
        const QPair<QString, QString> key(rs->Text(0), rs->Text(1));
        if (!mKeys.contains(key))
            mKeys << key;
    }
    return true;
}

bool ConsumedStock::Begin(db::Connection& conn, const QStringList& billCodes, const std::vector<clsMtl*>& lines)
{
    // Starting empty lets one object serve several changes in turn.
    mBills.clear();
    mKeys.clear();
    for (const QString& b : billCodes)
        if (!b.isEmpty() && !mBills.contains(b))
            mBills << b;
    if (!note(conn))
        return false;
    // Locks go by goods code without the warehouse, so the same goods noted in two warehouses
    // gives the same lock twice here.
    QStringList goods;
    for (const auto& key : std::as_const(mKeys))
        goods << keylocks::Goods(key.second);
    for (const clsMtl* line : lines)
        if (line && !line->Code.isEmpty())
            goods << keylocks::Goods(line->Code);
    return keylocks::Take(conn, goods) || logged(conn.LastErrorText());
}

bool ConsumedStock::Recount(db::Connection& conn)
{
    // The second reading finds goods that only the new lines take; the pairs from Begin cover
    // those that were removed.
    if (!note(conn))
        return false;
    // Stops at the first failure, leaving the later pairs uncounted.
    for (const auto& [ck, code] : std::as_const(mKeys)) {
        clsMtl goods;
        goods.Code = code;
        if (!RecalcMtlStockInCK(conn, ck, goods))
            return false;
    }
    return true;
}

bool ConsumptionStockAllows(db::Connection& conn, const QString& warehouse, const std::vector<clsMtl*>& lines,
                            bool allowZero, bool tipOnly, QWidget* owner, QStringList& limits)
{
    // What each goods' lines take, in the order of its first line.
    QStringList codes;
    QMap<QString, std::pair<clsMtl*, double>> takes;
    for (clsMtl* line : lines) {
        if (!line || line->IsRoom != 0 || line->Code.isEmpty())
            continue;
        auto it = takes.find(line->Code);
        if (it == takes.end()) {
            codes << line->Code;
            // Amounts are summed per goods because lines tested singly could each pass: with 4 in
            // stock, lines of 2 and 3 fit alone but together take 5.
            takes.insert(line->Code, {line, line->Amount()});
        } else {
            it->second += line->Amount();
        }
    }
    if (codes.isEmpty())
        return true;
    const auto goods = conn.OpenRecordset(QStringLiteral("Select Code From Pub_CJB Where Code In (") +
                                              db::sql::Marks(codes.size()) + QLatin1Char(')'),
                                          QVariantList(codes.begin(), codes.end()));
    if (!goods) {
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("IsValidMtl"), QStringLiteral("Pub_CJB"), conn.LastErrorText());
        if (tipOnly)
            return true;
        msgbox::Warn(conn.FailureMessageWithReason(QStringLiteral("保存失败")), owner);
        return false;
    }
    QSet<QString> stocked;
    for (goods->MoveFirst(); !goods->Eof(); goods->MoveNext())
        stocked.insert(goods->Text(0));
    for (const QString& code : std::as_const(codes)) {
        if (!stocked.contains(code))
            continue;
        auto& [line, amount] = takes[code];
        // Cleared first, so that a flag left by an earlier check is not taken for a limit reached
        // now.
        line->KCFlag = 0;
        // The amount is negative because consumption takes goods out.
        const StockCheckResult r = CheckLineStock(conn, warehouse, *line, -amount, QString(), allowZero ? 1 : 0);
        if (line->KCFlag != 0 && !limits.contains(code))
            limits << code;
        if (r.ok)
            continue;
        if (r.message.isEmpty()) {
            // The stock could not be read (logged).
            if (tipOnly)
                continue;
            msgbox::Warn(conn.FailureMessageWithReason(QStringLiteral("保存失败")), owner);
            return false;
        }
        // With tipOnly the loop goes on and may warn once per goods; otherwise the first refusal
        // ends the check.
        msgbox::Warn(r.message, owner);
        if (!tipOnly)
            return false;
    }
    return true;
}

}  // namespace mdlHotel
