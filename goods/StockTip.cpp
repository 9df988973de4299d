/*
 * Builds the text that shows one goods item's stock in the warehouses the user may see, per
 * warehouse or per batch. The warehouse list lives in one shared cache, which GetCKAmountInfo
 * fills through LoadCKList when it finds it empty; that list gives both the names to query and the
 * order of the result. The finished text is kept in the goods line, and GetMtlStockTip chooses
 * between the two kept texts.
 */
#include "goods/StockTip.h"

#include "foundation/ErrorLog.h"
#include "foundation/NumberText.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "security/Permission.h"

#include <QHash>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace goods {

namespace {

const QString kTipModule = QStringLiteral("mdlMtl");

// One list serves the whole program, so a reload by LoadCKList also shows through a reference
// taken earlier from WarehouseCache.
QList<Warehouse>& cache()
{
    static QList<Warehouse> list;
    return list;
}

// A text without any stock is just this header, and GetMtlStockTip compares with it to tell
// whether a batch follows.
QString header(const clsMtl& line)
{
    return line.Code + QStringLiteral("|") + line.Name + QStringLiteral("\r\n");
}

}  // namespace

const QList<Warehouse>& WarehouseCache()
{
    return cache();
}

bool LoadCKList(db::Connection& conn)
{
    cache().clear();
    const auto rs = conn.OpenRecordset(QStringLiteral("Select Code, Name From JXC_CK Order By OrderNo, ID"));
    if (!rs) {
        WriteErrLog(kTipModule, QStringLiteral("LoadCKList"), {}, conn.LastErrorText());
        return false;
    }
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const QString name = rs->Text(QStringLiteral("Name"));
        // Two warehouses of one name end the list at the second.
        if (std::any_of(cache().cbegin(), cache().cend(), [&name](const Warehouse& w) { return w.name == name; })) {
            WriteErrLog(kTipModule, QStringLiteral("LoadCKList"), name, QStringLiteral("仓库名称重复"));
            return false;
        }
        cache().append({rs->Text(QStringLiteral("Code")), name});
    }
    return true;
}

QString GetCKAmountInfo(db::Connection& conn, clsMtl& line, bool refresh, int mode)
{
    QString& kept = mode == 1 ? line.CKPHAmountInfo : line.CKAmountInfo;
    // An empty text counts as not read yet, so after a failed query the next call tries again even
    // without refresh.
    if (!refresh && !kept.isEmpty())
        return kept;
    if (cache().isEmpty())
        LoadCKList(conn);
    if (cache().isEmpty())
        return kept = QString();
    QStringList marks;
    QVariantList params;
    QHash<QString, int> order;
    for (const Warehouse& w : cache()) {
        // The user's warehouse right: only the permitted warehouses' stock shows.
        if (gUserStoreList && !gUserStoreList->contains(w.name))
            continue;
        marks << QStringLiteral("?");
        params << w.name;
        order.insert(w.name, int(order.size()));
    }
    // Without a permitted warehouse the list in the query would be empty brackets, which is not
    // valid SQL.
    if (marks.isEmpty())
        return kept = header(line);
    // The code is bound last because its placeholder follows those of the warehouse names.
    params << line.Code;
    const QString table = mode == 1 ? QStringLiteral("JXC_CKCJBPH") : QStringLiteral("JXC_CKCJB");
    const auto rs = conn.OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where CKName In (")
                                           + marks.join(QLatin1Char(',')) + QStringLiteral(") And CLCode=?"),
                                       params);
    if (!rs) {
        WriteErrLog(kTipModule, QStringLiteral("GetCKAmountInfo"), line.Code, conn.LastErrorText());
        return kept = QString();
    }
    struct Row {
        int at;
        QString text;
    };
    QList<Row> rows;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        const double amount = rs->Number(QStringLiteral("Amount"));
        if (amount == 0)
            continue;
        const QString ck = rs->Text(QStringLiteral("CKName"));
        QString text = QStringLiteral("仓库:") + ck;
        if (mode == 1)
            text += QStringLiteral("|批号:") + rs->Text(QStringLiteral("PiHao"));
        text += QStringLiteral("|当前库存：") + GeneralNumberText(amount) + QStringLiteral("\r\n");
        // Batches of one warehouse share its position, and the stable sort leaves them in the
        // order the query returned.
        rows.append({order.value(ck), text});
    }
    // In the warehouses' display order.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.at < b.at; });
    kept = header(line);
    for (const Row& r : rows)
        kept += r.text;
    return kept;
}

QString GetMtlStockTip(db::Connection& conn, clsMtl& line, bool refresh)
{
    // Only the per-warehouse text is read here; the per-batch text is taken as an earlier call
    // with mode 1 left it.
    line.CKAmountInfo = GetCKAmountInfo(conn, line, refresh, 0);
    const QString batches = line.CKPHAmountInfo.trimmed();
    if (!batches.isEmpty() && line.CKPHAmountInfo != header(line))
        return line.CKPHAmountInfo;
    return line.CKAmountInfo;
}

}  // namespace goods
