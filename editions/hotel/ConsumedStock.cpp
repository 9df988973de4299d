#include "editions/hotel/ConsumedStock.h"

#include "foundation/ErrorLog.h"
#include "foundation/KeyLocks.h"
#include "goods/StockLedger.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QVariant>
#include <QVariantList>

namespace mdlHotel {

namespace {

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
        const QPair<QString, QString> key(rs->Text(0), rs->Text(1));
        if (!mKeys.contains(key))
            mKeys << key;
    }
    return true;
}

bool ConsumedStock::Begin(db::Connection& conn, const QStringList& billCodes, const std::vector<clsMtl*>& lines)
{
    mBills.clear();
    mKeys.clear();
    for (const QString& b : billCodes)
        if (!b.isEmpty() && !mBills.contains(b))
            mBills << b;
    if (!note(conn))
        return false;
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
    if (!note(conn))
        return false;
    for (const auto& [ck, code] : std::as_const(mKeys)) {
        clsMtl goods;
        goods.Code = code;
        if (!RecalcMtlStockInCK(conn, ck, goods))
            return false;
    }
    return true;
}

}  // namespace mdlHotel
