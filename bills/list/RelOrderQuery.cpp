/*
 * Builds the query that lists earlier bills as candidates for the bill being written, and the
 * query for one candidate's lines. BuildRelQuery lets choose() map the calling type to a table, a
 * party and source types, writes the select for that table, then appends the panel's conditions
 * from RelPanelCondition and those for audit, voiding, maker and warehouses. The detail table and
 * grid type it reports are what RelLinesQuery takes. Conditions are only appended, so each select
 * must end inside a WHERE that accepts " And ", with its values in the order of the placeholders.
 */
#include "bills/list/RelOrderQuery.h"

#include "bills/list/BillListQuery.h"
#include "platform/db/Dialect.h"
#include "security/DataPermission.h"

#include <QStringList>
#include <QList>

namespace bills {

namespace {

enum class Party { None, Vendor, Customer, Workshop };

// What a calling type draws on. `known` false means the type has no source at all, while an empty
// table with `known` true means the caller names the table. `kept` is the one type reported back
// when several are listed: {31, 36} keeps 31.
struct Choice {
    QString table;
    Party party = Party::None;
    QList<int> types;  // empty: no type part
    int kept = 0;
    bool known = true;
    bool relTo31 = false;
};

// `t` is the type of the calling bill and `rel` the source type it asks for. `rel` counts only for
// 1, 5, 31, 51, 71 and 4702. For example, 31 with rel 4 reads orders of type 4 from any party, and
// with another rel the orders of type 1 of its own vendor.
Choice choose(int t, int rel)
{
    switch (t) {
    case 1:
        if (rel == 2 || rel == 4 || rel == 9)
            return {QStringLiteral("JXC_Order"), Party::None, {rel}, rel};
        return {QStringLiteral("JXC_Order"), Party::Vendor, {5}, 5};
    case 2:
    case 48:
        return {QStringLiteral("JXC_Order"), Party::Customer, {3}, 3};
    case 4:
    case 7:
        return {QStringLiteral("JXC_Order"), Party::None, {7}, 7};
    case 5:
        return rel != 0 ? Choice{QStringLiteral("JXC_Order"), Party::None, {4}, 4}
                        : Choice{QStringLiteral("JXC_Order"), Party::None, {7}, 7};
    case 31:
        if (rel == 4)
            return {QStringLiteral("JXC_Order"), Party::None, {4}, 4};
        return {QStringLiteral("JXC_Order"), Party::Vendor, {1}, 1};
    case 33:
        return {QStringLiteral("JXC_IOCK"), Party::Vendor, {31, 36}, 31};
    case 41:
        return {QStringLiteral("JXC_Order"), Party::Customer, {2}, 2};
    case 42:
        return {QStringLiteral("JXC_IOCK"), Party::Customer, {41, 44}, 41};
    case 45:
        return {QStringLiteral("JXC_IOCK"), Party::Customer, {43}, 43};
    case 51:
        return rel == 6 ? Choice{QStringLiteral("JXC_Order"), Party::None, {6}, 6}
                        : Choice{QStringLiteral("JXC_Order"), Party::None, {7}, 7};
    case 71:
        if (rel == 101)
            return {QStringLiteral("JXC_SQD"), Party::None, {101}, 101};
        // The only choice that sets relTo31, which BuildRelQuery passes on as relTypeBecomes31.
        return {QStringLiteral("JXC_IOCK"), Party::Vendor, {31}, 31, true, true};
    case 81:
        return {QStringLiteral("JXC_IOCK"), Party::Customer, {41, 45}, 41};
    case 101:
        return {QStringLiteral("JXC_IOCK"), Party::None, {31}, 31};
    case 4702:
        return rel == 4701 ? Choice{QStringLiteral("SC_JHD"), Party::None, {}, 0}
                           : Choice{QStringLiteral("JXC_OrderCJB"), Party::None, {}, 0};
    case 4703:
        return {QStringLiteral("SC_YSD"), Party::Workshop, {}, 0};
    case 4704:
        return {QStringLiteral("SC_JGD"), Party::Workshop, {}, 0};
    case -1:
        return {QString(), Party::None, {}, 0};
    default:
        return {QString(), Party::None, {}, 0, false};
    }
}

}  // namespace

// Conditions from the filter panel, each beginning with " And ". Without a usable date column the
// result is empty, field filters included.
RelCondition RelPanelCondition(const RelPanel& panel)
{
    RelCondition out;
    if (panel.dateCode.isEmpty() || !db::sql::IsIdentifier(panel.dateCode))
        return out;
    const QString d = panel.dateCode;
    out.sql = QStringLiteral(" And ") + d + QStringLiteral(">=? And ") + d + QStringLiteral("<=?");
    out.params << RangeStartText(panel.start) << RangeEndText(panel.end);
    for (const RelQueryField& f : panel.fields) {
        if (!f.visible || f.text.isEmpty() || f.text == QStringLiteral("所有"))
            continue;
        const QString k = f.key;
        if (!db::sql::IsIdentifier(k))
            continue;
        const QString v = f.text;
        // These fields compare the item data, not the shown text, and are skipped when there is
        // none. Item data that does not convert to a number is compared as 0. groupid is handled
        // this way even if it is not marked numeric.
        if (f.numeric || k.compare(QStringLiteral("groupid"), Qt::CaseInsensitive) == 0) {
            if (!f.itemData.isValid())
                continue;
            bool ok = false;
            const double n = f.itemData.toDouble(&ok);
            out.sql += QStringLiteral(" And ") + k + QStringLiteral("=?");
            out.params << (ok ? n : 0.0);
            continue;
        }
        if (f.boolean)
            continue;
        // Here a barcode is looked up in a range: the value must lie between CusText1 and
        // CusText2, so "0150" finds a row holding "0100" and "0199". It is bound twice, once for
        // each bound.
        if (panel.autoCalcCMtlAmount == 1 && k.compare(QStringLiteral("barcode"), Qt::CaseInsensitive) == 0) {
            out.sql += QStringLiteral(" And CusText1<=? And CusText2>=?");
            out.params << v << v;
            continue;
        }
        if (k.compare(QStringLiteral("outdepartment"), Qt::CaseInsensitive) == 0) {
            bool held = false;
            out.sql += QStringLiteral(" And ") + k + QStringLiteral(" like ") + db::sql::LikeEscaped();
            // HeldDepartment settles which department is searched for and reports through `held`
            // whether it held the user to one. The flag is or-ed so that a later field cannot
            // clear it.
            out.params << db::sql::ContainsPattern(HeldDepartment(v, panel.ownDept, panel.administrator, &held));
            out.departmentHeld = out.departmentHeld || held;
            continue;
        }
        // "A;B" becomes (k like ? or k like ?) with two values. The brackets keep the "or" from
        // loosening the conditions around it. This form uses "like" whatever panel.like says.
        if (v.contains(QLatin1Char(';'))) {
            QStringList parts;
            for (const QString& one : v.split(QLatin1Char(';'))) {
                parts << k + QStringLiteral(" like ") + db::sql::LikeEscaped();
                out.params << db::sql::ContainsPattern(one);
            }
            out.sql += QStringLiteral(" And (") + parts.join(QStringLiteral(" or ")) + QStringLiteral(")");
            continue;
        }
        if (panel.like) {
            out.sql += QStringLiteral(" And ") + k + QStringLiteral(" like ") + db::sql::LikeEscaped();
            out.params << db::sql::ContainsPattern(v);
        } else {
            out.sql += QStringLiteral(" And ") + k + QStringLiteral("=?");
            out.params << v;
        }
    }
    return out;
}

RelQuery BuildRelQuery(const RelOrderCaller& caller, const RelOrderOptions& options, const RelCondition& extra)
{
    RelQuery q;
    const Choice c = choose(caller.orderType, caller.relOrderType);
    if (!c.known)
        return q;
    q.known = true;
    q.table = caller.orderType == -1 ? caller.tableRel : c.table;
    // The table name, which may come from the caller, is written into the text, so anything but an
    // identifier makes the query unknown. Callers must test `known` before using the SQL.
    if (!db::sql::IsIdentifier(q.table)) {
        q.known = false;
        return q;
    }
    q.relTypeBecomes31 = c.relTo31;

    // The type condition: the party part, then the type part.
    QString cond;
    QVariantList params;
    switch (c.party) {
    case Party::Vendor:
        cond = QStringLiteral("Vender=?");
        params << caller.vender;
        break;
    case Party::Customer:
        cond = QStringLiteral("Customer=?");
        params << caller.customer;
        break;
    case Party::Workshop:
        cond = QStringLiteral("SCCJ=?");
        // The workshop also arrives in caller.customer, but is compared with SCCJ.
        params << caller.customer;
        break;
    case Party::None:
        break;
    }
    if (!c.types.isEmpty()) {
        QStringList parts;
        for (int t : c.types) {
            parts << QStringLiteral("OrderType=?");
            params << t;
        }
        // The brackets hold the alternatives together beside the party. Type 33 with vendor V01
        // gives "Vender=? And (OrderType=? Or OrderType=?)" with V01, 31, 36.
        const QString typePart = QStringLiteral("(") + parts.join(QStringLiteral(" Or ")) + QStringLiteral(")");
        cond = cond.isEmpty() ? typePart : cond + QStringLiteral(" And ") + typePart;
    }
    if (cond.isEmpty())
        cond = QStringLiteral("1=1");

    const QString t = q.table.toUpper();
    const int ct = caller.orderType;
    // Tested before the table names, so a table named by the caller gets the plain select and no
    // detail table, even when it is JXC_Order.
    if (caller.orderType == -1) {
        q.sql = QStringLiteral("Select * From ") + q.table + QStringLiteral(" Where 1=1");
    } else if (t == QStringLiteral("JXC_ORDER")) {
        q.sql = QStringLiteral("Select * From JXC_Order Where FlagF=0 And ") + cond;
        q.detailTable = QStringLiteral("JXC_OrderCJB");
        q.detailGridType = 120;
    } else if (t == QStringLiteral("JXC_IOCK")) {
        q.sql = QStringLiteral("Select *, (TotalPrice-YSFMoney-YTMoney) As WSFMoney From JXC_IOCK Where ");
        // Types 33 and 42 may also draw on bills with no money open; for the others a bill with
        // 100 in total and 100 already received or returned drops out.
        if (ct != 33 && ct != 42)
            q.sql += QStringLiteral("(TotalPrice-YSFMoney-YTMoney)>0 And ");
        q.sql += QStringLiteral("FlagF=0 And ") + cond;
        q.detailTable = QStringLiteral("JXC_IOCKCJB");
        q.detailGridType = 120;
    } else if (t == QStringLiteral("JXC_SQD")) {
        q.sql = QStringLiteral("Select * From JXC_SQD Where FlagF=0 And ") + cond;
        q.detailTable = QStringLiteral("v_JXC_SQDetail");
        q.detailGridType = 37;
    } else if (t == QStringLiteral("SC_JHD")) {
        q.sql = QStringLiteral("Select *, (JHAmount-YXDAmount) As BCAmount From SC_JHD Where (JHAmount-YXDAmount)>0 And FlagE=0");
        // The text of this select leaves `cond` out, so its values must go too, or they would be
        // bound to the placeholders appended below.
        params.clear();
    } else if (t == QStringLiteral("SC_YSD")) {
        q.sql = QStringLiteral("Select Y.*, D.* From SC_YSD As Y Inner Join SC_YSDetail As D On Y.Code = D.BillCode "
                               "Where FlagF=0 And ")
              + cond;
    } else if (t == QStringLiteral("SC_JGD")) {
        q.sql = QStringLiteral("Select * From SC_JGD Where FlagF=0 And ") + cond;
    } else if (t == QStringLiteral("JXC_ORDERCJB")) {
        q.sql = QStringLiteral("Select C.*, M.OrderType, M.Code, M.OrderCaption, M.BillDate, M.Customer, M.CustomerCode, "
                               "Amount-YXDAmount As BCAmount From JXC_OrderCJB As C Inner Join JXC_Order As M "
                               "On C.BillCode=M.Code Where OrderType=? And (Amount-YXDAmount)>0");
        // Replaces the values of `cond`, which this select does not use, with the single order
        // type it binds. Only lines with a remainder are listed: Amount 10 and YXDAmount 4 show
        // BCAmount 6.
        params = {2};
    }
    q.params = params;
    if (!extra.sql.isEmpty()) {
        q.sql += extra.sql;
        q.params += extra.params;
    }
    if (options.yyCheck == 1)
        q.sql += QStringLiteral(" And CheckFlag>0");
    // The prefix also covers JXC_OrderCJB, JXC_SQD and a JXC table named by the caller, so such
    // tables need the columns tested below.
    if (t.startsWith(QStringLiteral("JXC"))) {
        if (options.dbVer > 10)
            q.sql += QStringLiteral(" And FlagE>-1");
        if (!options.billMan.isEmpty()) {
            q.sql += QStringLiteral(" And BillMan=?");
            q.params << options.billMan;
        }
        // The candidates keep to the user's warehouses as the bill list does.
        FindScope scope;
        scope.tableName = q.table;
        scope.stores = options.stores;
        AppendScope(scope, q.sql, q.params);
    }
    // Only the selects on JXC_Order, JXC_IOCK and JXC_SQD set a grid type; for the other tables
    // keptType stays as it was initialised.
    if (q.detailGridType > 0)
        q.keptType = c.kept;
    return q;
}

// The lines of one candidate bill. The SQL stays empty when the detail table is no identifier, as
// for candidates without one. Grid type 37 reads the rows as they are, by ID; the rest also work
// out what is not yet executed, so Amount 10 with AmountExec 3 gives 7.
RelCondition RelLinesQuery(const QString& detailTable, int detailGridType, const QString& billCode)
{
    RelCondition out;
    if (!db::sql::IsIdentifier(detailTable))
        return out;
    if (detailGridType == 37)
        out.sql = QStringLiteral("Select * From ") + detailTable + QStringLiteral(" Where BillCode=? Order By ID");
    else
        out.sql = QStringLiteral("Select *, Amount-AmountExec As UnAmountExec From ") + detailTable
                + QStringLiteral(" Where BillCode=? Order By OrderNo, ID");
    out.params << billCode;
    return out;
}

}  // namespace bills
