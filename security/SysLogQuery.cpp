/*
 * Builds the bound query for a stretch of the operation log, reads the row count that limits it,
 * and words the two refusals. Nothing here opens the database or checks a right; that is left to
 * the caller.
 */
#include "security/SysLogQuery.h"

#include "platform/db/Dialect.h"

#include <cmath>

namespace logview {

namespace {

const QString kLogContact =
    QStringLiteral("\r\n\r\n您也可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！");

}  // namespace

Query RangeQuery(const QDateTime& start, const QDateTime& end, int count)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm:ss");
    return {QStringLiteral("SELECT * FROM Sys_Log WHERE OccurTime > ? AND OccurTime <= ? ORDER BY OccurTime DESC, ID DESC")
                + db::sql::Limit(std::max(0, count)),
            {start.toString(format), end.toString(format)}};
}

int RowCount(const QString& text)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    // The bound keeps the rounded value inside int: "2.5" gives 3, "2e9" gives 0. A negative count
    // passes, and RangeQuery turns it into 0.
    if (!ok || !std::isfinite(v) || std::fabs(v) > 1e9)
        return 0;
    return static_cast<int>(std::lround(v));
}

QString DeleteRefusal(const QString& userName)
{
    return QStringLiteral("用户") + userName
         + QStringLiteral("没有对该操作的权限，需要具备管理员权限才能删除日志，请联系管理员为您开通权限！") + kLogContact;
}

QString ExportRefusal(const QString& userName)
{
    return QStringLiteral("用户") + userName
         + QStringLiteral("没有对该操作的权限，需要具备管理员权限，才能导出日志，请联系管理员为您开通权限！") + kLogContact;
}

}  // namespace logview
