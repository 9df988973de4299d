#include "bills/window/OrderFinder.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QVariant>
#include <QVariantList>

namespace bills {

namespace {

bool plainName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return false;
    return true;
}

}  // namespace

FindResult FindOrder(db::Connection& conn, const FindScope& scope, FindDirection dir, bool hasCurrent, int currentId)
{
    FindResult out;
    if (!plainName(scope.tableName))
        return out;
    if (dir == FindDirection::Next && hasCurrent && currentId == 0)
        return out;
    const QString t = scope.tableName;
    QString restrict;
    QVariantList rp;
    if (!scope.onlyBillMan.isEmpty()) {
        restrict += QStringLiteral(" And BillMan=?");
        rp << scope.onlyBillMan;
    }
    if (!scope.stores.isEmpty() && t == QLatin1String("JXC_IOCK")) {
        QStringList marks;
        for (int i = 0; i < scope.stores.size(); ++i)
            marks << QStringLiteral("?");
        const QString in = marks.join(QLatin1Char(','));
        restrict += QStringLiteral(" And (InCK In (") + in + QStringLiteral(") Or OutCK In (") + in + QStringLiteral("))");
        for (const QString& s : scope.stores)
            rp << s;
        for (const QString& s : scope.stores)
            rp << s;
    }
    QString sql;
    QVariantList params{scope.orderType};
    const QString base = QStringLiteral("Select Code From ") + t + QStringLiteral(" Where OrderType=?");
    auto extreme = [&](const char* fn) {
        sql = base + QStringLiteral(" And ID = (Select ") + QLatin1String(fn) + QStringLiteral("(ID) From ") + t
            + QStringLiteral(" Where OrderType=?") + restrict + QStringLiteral(")");
        params << scope.orderType << rp;
    };
    switch (dir) {
    case FindDirection::First:
        extreme("Min");
        break;
    case FindDirection::Last:
        extreme("Max");
        break;
    case FindDirection::Previous:
        if (!hasCurrent || currentId == 0) {
            extreme("Max");
        } else {
            sql = base + QStringLiteral(" And ID < ?") + restrict + QStringLiteral(" Order By ID Desc LIMIT 1");
            params << currentId << rp;
        }
        break;
    case FindDirection::Next:
        if (!hasCurrent) {
            sql = base + restrict + QStringLiteral(" And ID > 0 Order By ID LIMIT 1");
            params << rp;
        } else {
            sql = base + QStringLiteral(" And ID > ?") + restrict + QStringLiteral(" Order By ID LIMIT 1");
            params << currentId << rp;
        }
        break;
    }
    out.ran = true;
    const auto rs = conn.OpenRecordset(sql, params);
    if (!rs) {
        out.failed = true;
        WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("FindOrder"), QStringLiteral("cOrder"), conn.LastErrorText());
        return out;
    }
    if (rs->RecordCount() > 0) {
        rs->MoveFirst();
        out.code = rs->Text(0);
    }
    return out;
}

}  // namespace bills
