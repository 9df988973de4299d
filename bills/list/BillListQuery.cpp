/*
 * Turns the filter of the bill list into SQL with bound values. BillListQueryParts refuses a table
 * name that is no identifier, joins the kind and period with the text from BillListConditions, and
 * picks the order, the index and the worked-out column. KeyedBillList and BuildBillListSql
 * repackage these parts, one for reading by keys, the other as a single statement. Text and values
 * grow side by side, so whatever adds a "?" must append its value at the same point. An error set
 * below is handed up and has to be tested before the SQL is used.
 */
#include "bills/list/BillListQuery.h"

#include "foundation/NumberText.h"
#include "platform/db/Dialect.h"

#include <QStringList>
#include <optional>

namespace bills {

namespace {

const QString kAll = QStringLiteral("所有");

// Judged by length alone: "2024-05-01" has 10 characters and is a date, "2024-05-01 08:30:00" has
// 19 and is a stamp.
bool isDateOnly(const QString& t)
{
    return t.trimmed().size() < 12;
}

// Bill heads keep what was received or paid; what is still open is worked out.
bool IsBillHead(const QString& table)
{
    // The names are kept in lower case because the lookup lowers its argument. A table added here
    // must have TotalPrice, YSFMoney and YTMoney, since BillListQueryParts then computes WSFMoney
    // from them.
    static const QStringList heads{QStringLiteral("jxc_iock"), QStringLiteral("jxc_order"), QStringLiteral("jxc_sfb"),
                                   QStringLiteral("jxc_sqd"),  QStringLiteral("cw_cert"),   QStringLiteral("sc_fyd"),
                                   QStringLiteral("sc_jgd"),   QStringLiteral("sc_jhd"),    QStringLiteral("sc_ysd")};
    return heads.contains(table.toLower());
}

}  // namespace

bool IsNumericListField(const QString& name)
{
    static const QStringList numeric{
        QStringLiteral("fktype"),       QStringLiteral("sktype"),    QStringLiteral("tktype"),
        QStringLiteral("sfktimelimit"), QStringLiteral("agio"),      QStringLiteral("cess"),
        QStringLiteral("inouttype"),    QStringLiteral("invoicetype"), QStringLiteral("zzcxtype")};
    return numeric.contains(name.toLower());
}

QString RangeStartText(const QString& start)
{
    const QString t = start.trimmed();
    return isDateOnly(t) ? t.left(10) : t;
}

QString RangeEndText(const QString& end)
{
    const QString t = end.trimmed();
    // As text, "2024-05-31 14:20:00" sorts after "2024-05-31", so the bare date would lose the
    // bills stamped during the last day.
    return isDateOnly(t) ? t.left(10) + QStringLiteral(" 23:59:59") : t;
}

BillListSql BillListConditions(const BillListFilter& f)
{
    BillListSql out;
    QString& s = out.sql;
    if (f.auditIndex == 1)
        s += QStringLiteral(" And CheckFlag>0");
    else if (f.auditIndex == 2)
        s += QStringLiteral(" And CheckFlag=0");
    const QString man = f.billMan;
    if (!man.isEmpty() && man != kAll) {
        s += QStringLiteral(" And BillMan=?");
        out.params << man;
    }
    const QString code = f.code.trimmed();
    if (!code.isEmpty()) {
        s += QStringLiteral(" And Code=?");
        out.params << code;
    }
    // The scope writes into the same text and value list, so its place between the code and the
    // panel fields has to be the same in both.
    AppendScope(f.scope, s, out.params);
    if (f.showWSF && f.showWSFVisible && f.table.toUpper() == QStringLiteral("JXC_IOCK"))
        s += QStringLiteral(" And (TotalPrice-YSFMoney-YTMoney)>0");
    if (f.relatedMode) {
        // The line views of earlier bills leave voided bills out and have no void flag.
        if (f.showDel)
            s += QStringLiteral(" And 1=0");
    } else {
        s += f.showDel ? QStringLiteral(" And FlagE=-1") : QStringLiteral(" And FlagE>-1");
    }
    if (!f.showFields)
        return out;
    for (const BillListField& fld : f.fields) {
        // Only text boxes and combo boxes filter here; date pickers (2) and picker buttons (4) are
        // passed over.
        if (fld.controlType != 0 && fld.controlType != 1)
            continue;
        if (fld.text.isEmpty())
            continue;
        // A column name cannot be bound and goes into the text itself, so one that is no plain
        // identifier is dropped without a message.
        if (!db::sql::IsIdentifier(fld.name))
            continue;
        if (IsNumericListField(fld.name)) {
            QVariant value;
            // A combo box shows a caption, while the column holds the number behind it, so the
            // item data is compared. With no entry selected there is nothing to compare and the
            // field is skipped.
            if (fld.controlType == 1) {
                if (!fld.itemData.isValid())
                    continue;
                value = fld.itemData;
            } else {
                value = fld.text;
            }
            const std::optional<double> n = StrictNumber(value.toString());
            // One bad number refuses the whole query: "12a" in agio returns at once with a message
            // naming agio, and the SQL gathered so far is incomplete.
            if (!n) {
                out.error = QStringLiteral("【") + fld.name + QStringLiteral("】只能输入数字！");
                return out;
            }
            s += QStringLiteral(" And ") + fld.name + QStringLiteral("=?");
            out.params << *n;
        } else {
            s += QStringLiteral(" And ") + fld.name + QStringLiteral(" like ") + db::sql::LikeEscaped();
            out.params << db::sql::ContainsAsTyped(fld.text);
        }
    }
    return out;
}

QStringList BillListOwnColumns(const QString& table)
{
    QStringList columns;
    if (IsBillHead(table))
        columns << QStringLiteral("WSFMoney");
    return columns << QStringLiteral("SFKFlag") << QStringLiteral("BCSFMoney");
}

BillListParts BillListQueryParts(const BillListFilter& f)
{
    BillListParts out;
    if (!db::sql::IsIdentifier(f.table)) {
        out.error = QStringLiteral("单据表名无效：") + f.table;
        return out;
    }
    out.table = f.table;
    const QString range = QStringLiteral("BillDate>=? And BillDate<=?");
    // The audit list is limited by the period alone: kind, scope, bill maker and panel fields are
    // not applied.
    if (f.auditMode) {
        out.where = range;
        out.params << RangeStartText(f.start) << RangeEndText(f.end);
        out.orderBy = QStringLiteral("BillDate Desc");
        if (f.table.compare(QLatin1String("HT_Auth"), Qt::CaseInsensitive) == 0)
            out.orderIndex = QStringLiteral("ix_HT_Auth_BillDate");
        return out;
    }
    const BillListSql cond = BillListConditions(f);
    if (!cond.error.isEmpty()) {
        out.error = cond.error;
        return out;
    }
    const bool head = IsBillHead(f.table);
    // Empty amounts count as 0, so 100 with nothing in YSFMoney and 20 in YTMoney shows 80 rather
    // than an empty cell.
    if (head)
        out.computed.emplace_back(QStringLiteral("(COALESCE(TotalPrice,0)-COALESCE(YSFMoney,0)-COALESCE(YTMoney,0))"),
                                  QStringLiteral("WSFMoney"));
    // Builds the condition around either spelling of the period. Both spellings hold two
    // placeholders in the same order, so the one value list (kind, start, end, then the filter's
    // values) fits `where` and `whereAlong` alike.
    const auto ofKind = [&cond](const QString& period) { return QStringLiteral("OrderType=? And ") + period + cond.sql; };
    out.where = ofKind(range);
    out.params << f.orderType << RangeStartText(f.start) << RangeEndText(f.end);
    out.params += cond.params;
    if (f.msgId != 0) {
        out.orderBy = QStringLiteral("CustomerCode, Customer,Vender, BillDate");
        if (f.table.compare(QLatin1String("JXC_IOCK"), Qt::CaseInsensitive) == 0) {
            out.orderIndex = QStringLiteral("ix_JXC_IOCK_Partner");
            // The period is looked for along the partners, not sought: a
            // search of it would skip over the partners and sort them again.
            out.whereAlong = ofKind(QStringLiteral("+BillDate>=? And +BillDate<=?"));
        }
    } else if (head && !f.relatedMode) {
        // A kind's bills of the period, in date order, sought by their kind and dates.
        out.orderBy = QStringLiteral("BillDate");
        out.orderIndex = QStringLiteral("ix_") + f.table + QStringLiteral("_Dated");
    }
    // A bill's number finds it by its own index, in any order.
    if (!f.code.trimmed().isEmpty()) {
        // whereAlong is written for reading along orderIndex, so both are cleared together; the
        // order itself stays.
        out.orderIndex.clear();
        out.whereAlong.clear();
    }
    return out;
}

PagedList KeyedBillList(const BillListParts& parts)
{
    // The error of the parts is not carried over, so it must be checked before this call. The
    // table needs an ID column to serve as the key.
    PagedList list{parts.table, QStringLiteral("ID"), parts.where, parts.params, parts.orderBy, parts.computed};
    list.orderIndex = parts.orderIndex;
    list.whereAlong = parts.whereAlong;
    return list;
}

BillListSql BuildBillListSql(const BillListFilter& f)
{
    const BillListParts parts = BillListQueryParts(f);
    BillListSql out;
    out.error = parts.error;
    if (!out.error.isEmpty())
        return out;
    out.sql = QStringLiteral("Select *");
    for (const auto& [expression, name] : parts.computed)
        out.sql += QStringLiteral(", ") + expression + QStringLiteral(" As ") + name;
    out.sql += QStringLiteral(" From ") + parts.table + QStringLiteral(" Where ") + parts.where;
    if (!parts.orderBy.isEmpty())
        out.sql += QStringLiteral(" Order By ") + parts.orderBy;
    out.params = parts.params;
    return out;
}

}  // namespace bills
