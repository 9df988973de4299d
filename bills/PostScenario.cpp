/*
 * Plays a scenario given as JSON against an account database and returns the database's state
 * afterwards together with the events of its operations. A Runner first writes options, goods,
 * warehouses, parties and members in one transaction, then builds each operation's head and lines
 * the way the bill window would and hands them to BillOps or its engine, strictly in list order,
 * since later operations read what earlier ones stored. Bad input ends the whole run, while a
 * failed query fails just its operation. State reads the tables back as JSON, and
 * TotalsAgainstRecount checks the parties' stored totals against their bills with queries of its
 * own.
 */
#include "bills/PostScenario.h"

#include "bills/BillOps.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/window/OrderHeadBinding.h"
#include "goods/MtlGrid.h"
#include "goods/clsMtl.h"
#include "foundation/NewId.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"

#include <QChar>
#include <QHash>
#include <QJsonArray>
#include <QJsonValue>
#include <QSet>
#include <QStringList>
#include <QVariant>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace post {
namespace {

// Thrown for a scenario that cannot be played: an unknown type, party, goods or operation, or a
// failed statement of the setup. It ends the run with exit code 2 and this text, and no state is
// collected.
struct Invalid {
    QString text;
};

// A query of an operation that failed: the operation is reported as failed,
// never answered with a value of 0.
struct QueryFailed {
    // The database's error text. The event written for the operation carries just the reason
    // "error", so this text does not reach the result.
    QString text;
};

// The parameter codes a scenario may override in Pub_ParmSet; other codes under "options" are not
// written there. AutoCKTip and DBVer are read separately in setup.
const QStringList kOptionCodes{QStringLiteral("GoodsPriceCalcType"), QStringLiteral("AllowZeroKC"),
                               QStringLiteral("THAutoCalcDD"), QStringLiteral("MoneyLen")};

// A party of the scenario. The vendor flag picks the table it is inserted into and, on a new bill,
// whether its name goes into Vender or Customer.
struct Party {
    QString code, name;
    bool vendor = false;
};

// Goods as the scenario listed them. This copy is not refreshed when an operation changes Pub_CJB,
// so values that must be current, such as the cost price, are read from the table instead.
struct Goods {
    QString code, name, unit;
    double sale = 0, cess = 0, jf = 0;
    int kind = 0;
};

// Plays one scenario. The setup fills the maps and options below and the operations look names up
// in them; events pile up over the whole run, so each scenario needs a Runner of its own, as Run
// gives it.
class Runner {
public:
    // Both connections are kept as references and must outlive the Runner. The callback may be
    // empty.
    Runner(db::Connection& a, db::Connection& s, const std::function<void(int)>& after)
        : acc(a), sys(s), afterOp(after)
    {
    }

    // Sets up, applies the operations one by one and collects the state. The inner catch lets the
    // run go on after a failed query, while Invalid passes through it to the outer catch and stops
    // everything.
    Result run(const QJsonObject& sc)
    {
        Result r;
        try {
            setup(sc);
            // Made only after the setup, because the setup is what fills opt from the parameters
            // and the scenario.
            BillOps ops(acc, opt, &sys);
            const QJsonArray list = sc.value(QStringLiteral("ops")).toArray();
            for (int i = 0; i < list.size(); ++i) {
                const QJsonObject op = list.at(i).toObject();
                try {
                    apply(ops, i, op);
                } catch (const QueryFailed&) {
                    // A "new" operation carries its number inside "bill", the others directly in
                    // "code", so the inner one serves as the fallback.
                    const QString code = op.value(QStringLiteral("code")).toString(
                        op.value(QStringLiteral("bill")).toObject().value(QStringLiteral("code")).toString());
                    failedOp(i, op.value(QStringLiteral("op")).toString(), code);
                }
                // Called after a failed or refused operation too, with its index counted from 0;
                // not after one that ended the run as invalid.
                if (afterOp)
                    afterOp(i);
            }
        } catch (const Invalid& e) {
            r.exitCode = 2;
            r.error = e.text;
            return r;
        }
        // Read once, after the last operation, so it shows the combined result of all of them; the
        // events are added to the same object.
        r.state = State(acc);
        r.state.insert(QStringLiteral("events"), events);
        return r;
    }

private:
    // Just a JSON number counts: a missing key, a null or a number written as a string gives the
    // default. "amount": "5" thus reads as 0 when no default is passed.
    static double num(const QJsonObject& o, const char* key, double def = 0)
    {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isDouble() ? v.toDouble() : def;
    }

    // For the setup alone: its failure ends the run. A statement inside an operation has to report
    // its failure as an event or by QueryFailed, so that the later operations are still played.
    void sql(const QString& text, const QVariantList& params)
    {
        if (!acc.Execute(text, params))
            throw Invalid{acc.LastErrorText()};
    }

    // Writes the scenario's starting data in one transaction and fills the maps the operations
    // use. The options come first because the engine options are taken from them.
    void setup(const QJsonObject& sc)
    {
        db::Transaction tx(acc);
        // Options: the template's values unless the scenario names them.
        const auto rs = acc.OpenRecordset(QStringLiteral("Select Code, Value From Pub_ParmSet"));
        QHash<QString, QString> parm;
        if (rs)
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                parm.insert(rs->Text(QStringLiteral("Code")), rs->Text(QStringLiteral("Value")));
        const QJsonObject o = sc.value(QStringLiteral("options")).toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            // The parameter table holds text, so a number is turned into it: 2 becomes "2".
            const QString value = it.value().isDouble() ? QString::number(it.value().toDouble())
                                                        : it.value().toString();
            if (kOptionCodes.contains(it.key())) {
                // The map and the table get the same value, so that the options read from the map
                // below agree with the stored row.
                parm.insert(it.key(), value);
                sql(QStringLiteral("Update Pub_ParmSet Set Value=? Where Code=?"), {value, it.key()});
            }
        }
        opt.GoodsPriceCalcType = parm.value(QStringLiteral("GoodsPriceCalcType"), QStringLiteral("1")).toInt();
        opt.AllowZeroKC = parm.value(QStringLiteral("AllowZeroKC"), QStringLiteral("1")).toInt();
        opt.THAutoCalcDD = parm.value(QStringLiteral("THAutoCalcDD"), QStringLiteral("1")).toInt();
        // Taken from the scenario alone, with 1 as the default; it is neither read from nor
        // written to Pub_ParmSet here.
        opt.AutoCKTip = static_cast<int>(num(o, "AutoCKTip", 1));
        moneyLen = parm.value(QStringLiteral("MoneyLen"), QStringLiteral("2")).toInt();
        opt.DBVer = acc.Scalar(QStringLiteral("Select DBVer From Sys_DBInfo")).toInt();
        if (o.contains(QStringLiteral("DBVer"))) {
            // The version is set in the options and in the database together, so that code reading
            // either one sees the same value. A DBVer that is not a number gives 13.
            opt.DBVer = static_cast<int>(num(o, "DBVer", 13));
            sql(QStringLiteral("Update Sys_DBInfo Set DBVer=?"), {opt.DBVer});
        }
        opt.UserName = QStringLiteral("admin");

        int id = 0;
        // IDs count up from 1 in list order. State reads the goods by ID, so the setup's order
        // decides the order there as well.
        for (const QJsonValue& v : sc.value(QStringLiteral("goods")).toArray()) {
            const QJsonObject g = v.toObject();
            Goods goods;
            goods.code = g.value(QStringLiteral("code")).toString();
            if (goods.code.isEmpty())
                throw Invalid{QStringLiteral("goods without code")};
            goods.name = g.value(QStringLiteral("name")).toString(goods.code);
            goods.sale = num(g, "sale_price");
            goods.cess = num(g, "tax");
            goods.kind = static_cast<int>(num(g, "kind"));
            goods.jf = num(g, "jf");
            sql(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Cess, MtlType, JF) "
                               "Values (?,?,?,?,?,?,?,?)"),
                {++id, goods.code, goods.name, num(g, "cost_price"), goods.sale, goods.cess, goods.kind, goods.jf});
            goodsByCode.insert(goods.code, goods);
        }
        // Warehouses may exist already, so numbering goes on after the highest ID (an empty table
        // gives 0, and the first new one gets 1), and a name found in the table is not inserted
        // again.
        int ck = acc.Scalar(QStringLiteral("Select Max(ID) From JXC_CK")).toInt();
        for (const QJsonValue& v : sc.value(QStringLiteral("warehouses")).toArray()) {
            const QString name = v.toString();
            warehouses.insert(name);
            if (acc.Scalar(QStringLiteral("Select Count(*) From JXC_CK Where Name=?"), {name}).toInt() == 0)
                sql(QStringLiteral("Insert Into JXC_CK (ID, Code, Name) Values (?,?,?)"), {++ck, name, name});
        }
        // One counter serves both tables: a vendor listed first gets ID 1 and a customer listed
        // second gets ID 2, though they are stored apart.
        int pid = 0;
        for (const QJsonValue& v : sc.value(QStringLiteral("parties")).toArray()) {
            const QJsonObject p = v.toObject();
            Party party;
            party.code = p.value(QStringLiteral("code")).toString();
            party.name = p.value(QStringLiteral("name")).toString(party.code);
            // Any kind other than "vendor", a missing one included, makes a customer.
            party.vendor = p.value(QStringLiteral("kind")).toString() == QStringLiteral("vendor");
            sql(QStringLiteral("Insert Into %1 (ID, Code, Name) Values (?,?,?)")
                    .arg(party.vendor ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer")),
                {++pid, party.code, party.name});
            // Keyed by code alone. When a vendor and a customer share a code, both rows are stored
            // but new bills find the one listed later.
            parties.insert(party.code, party);
        }
        for (const QJsonValue& v : sc.value(QStringLiteral("members")).toArray()) {
            const QJsonObject m = v.toObject();
            // The member's ID is the scenario's own, because operations may name a member by ID.
            // It should not be 0: a bill whose ObjID is 0 counts as one without a member.
            const int mid = static_cast<int>(num(m, "id"));
            const QString code = m.value(QStringLiteral("code")).toString();
            sql(QStringLiteral("Insert Into Member (ID, Code, Name) Values (?,?,?)"), {mid, code, code});
            members.insert(code, mid);
        }
        int hid = 0;
        for (const QJsonValue& v : sc.value(QStringLiteral("hotel_sfb")).toArray()) {
            const QJsonObject h = v.toObject();
            sql(QStringLiteral("Insert Into Hotel_SFB (ID, CustomerCode, TotalPrice, SKMode) Values (?,?,?,?)"),
                {++hid, h.value(QStringLiteral("CustomerCode")).toString(), num(h, "TotalPrice"),
                 h.value(QStringLiteral("SKMode")).toString()});
        }
        // The operations need this data committed, so a failed commit ends the run before the
        // first of them.
        if (!tx.Commit())
            throw Invalid{acc.LastErrorText()};
    }

    // The first column of the first row; nothing for no row. A failed query
    // fails the operation.
    QVariant lookUp(const QString& text, const QVariantList& params)
    {
        const auto rs = acc.OpenRecordset(text, params);
        if (!rs)
            throw QueryFailed{acc.LastErrorText()};
        if (rs->RecordCount() == 0 || rs->FieldCount() == 0)
            return {};
        rs->MoveFirst();
        return rs->Value(0);
    }

    // The stored type of a bill number, 0 when none.
    int storedType(const QString& code)
    {
        // The three head tables are searched in this order and the first hit wins. A row whose
        // OrderType is null is passed over as if the number were not stored there.
        for (const char* t : {"JXC_Order", "JXC_IOCK", "JXC_SFB"}) {
            const QVariant v = lookUp(QStringLiteral("Select OrderType From %1 Where Code=?").arg(QLatin1String(t)), {code});
            if (v.isValid() && !v.isNull())
                return v.toInt();
        }
        return 0;
    }

    // Whether lines of this bill type start from the sale price instead of the cost price. The
    // type's row in the system database decides.
    bool salesSide(int type)
    {
        const auto rs = sys.OpenRecordset(QStringLiteral("Select BusinessType From OrderList Where ID=?"), {type});
        if (rs && rs->RecordCount() > 0) {
            rs->MoveFirst();
            return rs->Int(QStringLiteral("BusinessType")) == 2;
        }
        // Without a row for the type, or when the query failed, these type numbers count as sales:
        // 2, 41 to 48 and 81. Type 45 gives true, type 31 false.
        return type == 2 || (type >= 41 && type <= 48) || type == 81;
    }

    // Reads the table at each call because earlier operations may have changed the cost since the
    // setup.
    double currentCost(const QString& code)
    {
        return lookUp(QStringLiteral("Select CostPrice From Pub_CJB Where Code=?"), {code}).toDouble();
    }

    // Builds a goods line from three layers: the goods' defaults, over them the prices of the
    // related bill's line, and over both whatever the scenario line names itself. The caller owns
    // the result. Goods that the setup did not list end the run.
    std::unique_ptr<clsMtl> goodsLine(const QJsonObject& l, int billType)
    {
        const QString code = l.value(QStringLiteral("code")).toString();
        if (!goodsByCode.contains(code))
            throw Invalid{QStringLiteral("unknown goods ") + code};
        const Goods& g = goodsByCode[code];
        auto m = std::make_unique<clsMtl>();
        m->Code = code;
        m->Name = g.name;
        m->MtlType = g.kind;
        m->Unit = g.unit;
        m->JF = g.jf;
        // The sale price is the scenario's, from the setup; the cost is the one stored now.
        double origin = salesSide(billType) ? g.sale : currentCost(code);
        double agio = 1, cess = g.cess, cost = currentCost(code);
        const QString rel = l.value(QStringLiteral("rel_bill")).toString();
        if (!rel.isEmpty()) {
            // A number that is not stored is kept as typed, as the line grid does.
            const int relType = storedType(rel);
            m->RelBillCode = rel;
            // A type given on the line comes first, then the stored bill's type, then the usual
            // one for this kind of bill. The query below still goes by the stored type, since that
            // tells which table really holds the lines.
            m->RelOrderType = static_cast<int>(num(l, "rel_order_type", relType ? relType : GetDefaultRelOrderType(billType)));
            const auto rs = relType ? acc.OpenRecordset(QStringLiteral("Select * From %1 Where BillCode=? And CLCode=? "
                                                                       "Order By ID")
                                                            .arg(GetOrderDetailTable(relType)),
                                                        {rel, code})
                                    : nullptr;
            // Without a stored bill no query was made and a null record set is expected; with one,
            // null means that the query failed.
            if (relType && !rs)
                throw QueryFailed{acc.LastErrorText()};
            // When the related bill has the same goods on several lines, the one with the lowest
            // ID gives the prices. When it has none, the defaults above stay.
            if (rs && rs->RecordCount() > 0) {
                rs->MoveFirst();
                origin = rs->Number(QStringLiteral("OriginPrice"));
                agio = rs->Number(QStringLiteral("Agio"));
                cess = rs->Number(QStringLiteral("Cess"));
                cost = rs->Number(QStringLiteral("CostPrice"));
            }
        }
        m->Cess = num(l, "cess", cess);
        // A discount factor of 0 taken from the related line is read as 1, so that it does not
        // wipe out the price. A 0 written in the scenario line itself is kept.
        m->SetAgio(num(l, "agio", agio == 0 ? 1 : agio));
        m->SetOriginPrice(num(l, "origin_price", origin));
        m->CostPrice = num(l, "cost_price", cost);
        if (l.contains(QStringLiteral("jf")))
            m->JF = num(l, "jf");
        // A price-adjustment line shows the current sale price until one is typed.
        m->PriceNew = num(l, "price_new",
                          lookUp(QStringLiteral("Select SalePrice From Pub_CJB Where Code=?"), {code}).toDouble());
        m->SetAmount(num(l, "amount"));
        return m;
    }

    // Both lists are read whatever the type. Goods lines need the type for their default prices;
    // money lines do not.
    void fillLines(const QJsonObject& op, int type, BillLines& lines)
    {
        for (const QJsonValue& v : op.value(QStringLiteral("lines")).toArray())
            lines.goods.push_back(goodsLine(v.toObject(), type));
        for (const QJsonValue& v : op.value(QStringLiteral("money_lines")).toArray()) {
            const QJsonObject l = v.toObject();
            auto f = std::make_unique<clsFee>();
            f->RelBillCode = l.value(QStringLiteral("rel_bill")).toString();
            if (!f->RelBillCode.isEmpty())
                f->RelOrderType = static_cast<int>(num(l, "rel_order_type", storedType(f->RelBillCode)));
            // The related type falls back to the stored one, and to 0 when the number is not
            // stored; unlike a goods line, a money line takes no default type.
            f->BCSFMoney = num(l, "amount");
            lines.fees.push_back(std::move(f));
        }
    }

    // The head values the bill window computes from the lines, as it does:
    // the total is the sum of the lines' amount cells (each rounded to the
    // money decimals) as the total field shows it; a points exchange takes
    // the points of its lines.
    void fillComputedHead(clsOrder& order, const BillLines& lines) const
    {
        double t = 0;
        // Rounding each line first matters: three lines of 3.333 at two decimals add up to 9.99,
        // while rounding only their sum 9.999 would give 10.00.
        for (const auto& m : lines.goods)
            t += goods::ShownSumP(*m, moneyLen);
        for (const auto& f : lines.fees)
            t += goods::ShownNumber(f->BCSFMoney);
        order.TotalPrice = goods::ShownNumber(t);
        // For this type the points of the lines replace a TotalJF given by the scenario; for other
        // types the given one stays.
        if (order.OrderType() == 47) {
            double jf = 0;
            for (const auto& m : lines.goods)
                jf += goods::ShownNumber(m->SumJF());
            order.TotalJF = goods::ShownNumber(jf);
        }
    }

    // The head as the window reads it back from its fields: a kind whose
    // layout has one warehouse field takes the warehouse named in it (as the
    // field shows a stored bill's), then the type's head rules apply. False,
    // with the refusal recorded, when a rule refuses the head.
    bool windowHead(int index, const QString& action, clsOrder& order)
    {
        const int type = order.OrderType();
        // The layout's field codes are read once per type and kept for the rest of the run, in
        // lower case so that the comparison below does not depend on their spelling.
        if (!headFields.contains(type)) {
            QStringList codes;
            if (const auto rs = sys.OpenRecordset(QStringLiteral("Select Code From OrderField Where ObjID=?"), {type}))
                for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                    codes << rs->Text(0).toLower();
            headFields.insert(type, codes);
        }
        const QStringList& fields = headFields[type];
        const bool inField = fields.contains(QStringLiteral("inck"));
        // True when the layout has exactly one of the two warehouse fields. With just "inck", a
        // head naming warehouse A as OutCK and none as InCK ends with InCK A and OutCK empty. With
        // both fields or neither, the head stays as it is.
        if (inField != fields.contains(QStringLiteral("outck"))) {
            QString& kept = inField ? order.InCK : order.OutCK;
            QString& dropped = inField ? order.OutCK : order.InCK;
            if (kept.isEmpty())
                kept = dropped;
            dropped.clear();
        }
        QString refusal;
        if (bills::ApplyHeadRules(order, refusal))
            return true;
        // The event is recorded here, so callers simply return on false. It carries the fixed
        // reason "head_rule", not the rule's text.
        OpOutcome out;
        BillEvent e;
        e.kind = QStringLiteral("refused");
        e.reason = QStringLiteral("head_rule");
        out.events.push_back(e);
        event(index, action, order.Code, out);
        return false;
    }

    // Turns the events of an outcome into JSON and appends them to the run's list. An outcome
    // without events leaves no trace there, whatever its done flag says.
    void event(int index, const QString& action, const QString& bill, const OpOutcome& out)
    {
        for (const BillEvent& e : out.events) {
            QJsonObject o{{QStringLiteral("op"), index}, {QStringLiteral("kind"), e.kind},
                          {QStringLiteral("action"), action}, {QStringLiteral("bill"), bill},
                          {QStringLiteral("reason"), e.reason}};
            // Optional values are written only when set. A bill named by the event itself replaces
            // the operation's bill under the same key.
            if (!e.by.isEmpty())
                o.insert(QStringLiteral("by"), e.by);
            if (!e.bill.isEmpty())
                o.insert(QStringLiteral("bill"), e.bill);
            if (!e.goods.isEmpty())
                o.insert(QStringLiteral("goods"), e.goods);
            // The stock figures mean something only for a named warehouse, so they come with it or
            // not at all; a stock of 0 is thus still written.
            if (!e.warehouse.isEmpty()) {
                o.insert(QStringLiteral("warehouse"), e.warehouse);
                o.insert(QStringLiteral("stock"), e.stock);
                o.insert(QStringLiteral("new_stock"), e.newStock);
            }
            events.append(o);
        }
    }

    // The one event of an operation that did nothing.
    void onlyEvent(int index, const QString& action, const QString& code, const QString& kind, const QString& reason)
    {
        OpOutcome out;
        BillEvent e;
        e.kind = kind;
        e.reason = reason;
        out.events.push_back(e);
        event(index, action, code, out);
    }

    // Says that an operation named a bill found in none of the three head tables. This is an
    // expected outcome and the run goes on.
    void notStored(int index, const QString& action, const QString& code)
    {
        onlyEvent(index, action, code, QStringLiteral("refused"), QStringLiteral("not_stored"));
    }

    // Why a transaction of the harness's own failed: a commit whose answer
    // was lost may have been kept, as the window tells it.
    QString endedReason() const
    {
        return acc.LastErrorWasUncertain() ? QStringLiteral("uncertain") : QStringLiteral("error");
    }

    // Used by run for an operation that a QueryFailed broke off.
    void failedOp(int index, const QString& action, const QString& code)
    {
        onlyEvent(index, action, code, QStringLiteral("failed"), QStringLiteral("error"));
    }

    // Plays one operation. "new" and the member operations are handled first, as they do not start
    // from a stored bill; the rest need the stored type of their bill before anything else.
    void apply(BillOps& ops, int index, const QJsonObject& op)
    {
        const QString what = op.value(QStringLiteral("op")).toString();
        if (what == QStringLiteral("new")) {
            const QJsonObject b = op.value(QStringLiteral("bill")).toObject();
            // A missing type becomes -1 instead of 0, the value storedType uses for no bill.
            const int type = static_cast<int>(num(b, "type", -1));
            const OrderInfo info = InitOrderInfo(sys, type);
            if (!info.found || GetOrderTable(type).isEmpty())
                throw Invalid{QStringLiteral("unknown bill type %1").arg(type)};
            clsOrder order;
            order.SetOrderType(type);
            order.Code = b.value(QStringLiteral("code")).toString();
            // The number must be free in all three head tables, since later operations find a bill
            // by its number alone. An empty number is let through.
            if (!order.Code.isEmpty() && storedType(order.Code) != 0)
                throw Invalid{QStringLiteral("bill number already stored: ") + order.Code};
            order.OrderCaption = info.Caption;
            order.InOutType = static_cast<int>(num(b, "InOutType", info.InOutType));
            const QString party = b.value(QStringLiteral("party")).toString();
            if (!party.isEmpty()) {
                if (!parties.contains(party))
                    throw Invalid{QStringLiteral("unknown party ") + party};
                // The code goes into CustomerCode for vendors and customers alike, and just the
                // name is stored by kind. The recount in TotalsAgainstRecount groups by this same
                // pair.
                order.CustomerCode = party;
                (parties[party].vendor ? order.Vender : order.Customer) = parties[party].name;
            }
            order.InCK = b.value(QStringLiteral("in_ck")).toString();
            order.OutCK = b.value(QStringLiteral("out_ck")).toString();
            order.YUSFK = num(b, "YUSFK");
            const QJsonValue member = b.value(QStringLiteral("member"));
            // A number is taken as the member's ID unchecked, a string is looked up as a code. An
            // unknown code gives 0, so the bill has no member.
            if (member.isDouble())
                order.ObjID = member.toInt();
            else if (member.isString())
                order.ObjID = members.value(member.toString());
            order.SKMode = b.value(QStringLiteral("SKMode")).toString();
            order.TotalJF = num(b, "TotalJF");
            order.ZZCXType = static_cast<int>(num(b, "ZZCXType"));
            order.Agio = num(b, "Agio", 1);
            order.BillDate = b.value(QStringLiteral("date")).toString();
            BillLines lines;
            // The order counts: the lines give the totals, the totals complete the head, and only
            // then do the head rules judge it. A refused head is never saved.
            fillLines(op, type, lines);
            fillComputedHead(order, lines);
            if (!windowHead(index, what, order))
                return;
            std::unique_ptr<clsMtl> assembly = assemblyLine(b.value(QStringLiteral("assembly")).toObject(), type);
            saveNew(ops, index, op, order, lines, assembly.get());
            return;
        }
        if (what == QStringLiteral("member_pay") || what == QStringLiteral("member_recompute")) {
            memberOp(ops, index, what, op);
            return;
        }
        const QString code = op.value(QStringLiteral("code")).toString();
        const int type = storedType(code);
        if (type == 0) {
            notStored(index, what, code);
            return;
        }
        clsOrder order;
        order.SetOrderType(type);
        order.Code = code;
        if (what == QStringLiteral("modify")) {
            bool failedQuery = false;
            // A false result alone does not stop the operation; the flag tells a failed query
            // apart from other reasons.
            if (!ops.engine().GetOrderInfo(order, type, &failedQuery) && failedQuery)
                throw QueryFailed{acc.LastErrorText()};
            BillLines lines;
            // The operation supplies the lines, while the head stays the stored one except for
            // what is computed from those lines and what the head rules adjust.
            fillLines(op, type, lines);
            fillComputedHead(order, lines);
            if (!windowHead(index, what, order))
                return;
            // The total after the discount factor, with 0 read as 1: a total of 200 gives 180 at
            // 0.9 and 200 at 0. It follows windowHead so that it uses the head as the rules left
            // it.
            order.RealSFMoney = order.TotalPrice * (order.Agio == 0 ? 1 : order.Agio);
            std::unique_ptr<clsMtl> assembly = assemblyLine(op.value(QStringLiteral("assembly")).toObject(), type);
            if (!assembly && type == 58) {
                // The head shows the stored assembled goods.
                BillLines all;
                if (!ops.engine().LoadLines(order, all, true))
                    throw QueryFailed{acc.LastErrorText()};
                // The assembled goods are stored among the bill's other rows and told apart by
                // their IsZZCX mark. The line is moved out because the loaded list ends with this
                // block.
                for (auto& m : all.goods)
                    if (isAssemblyRow(code, m->ID))
                        assembly = std::move(m);
            }
            const bool viaEdit = op.value(QStringLiteral("via")).toString() == QStringLiteral("edit");
            // "via": "edit" takes the Modify path; without it the bill goes through Save, as a new
            // one does.
            const OpOutcome out = viaEdit ? ops.Modify(order, lines, assembly.get()) : ops.Save(order, lines, assembly.get());
            event(index, what, code, out);
        } else if (what == QStringLiteral("delete")) {
            event(index, what, code, ops.Delete(order));
        } else if (what == QStringLiteral("void")) {
            event(index, what, code, ops.Void(order));
        } else if (what == QStringLiteral("audit")) {
            QString adv = op.value(QStringLiteral("advance_code")).toString();
            // Without a number of its own the advance gets one made from the bill's: B1 gives
            // B1-ADV.
            if (adv.isEmpty())
                adv = code + QStringLiteral("-ADV");
            event(index, what, code, ops.Audit(order, static_cast<int>(num(op, "flag", 1)), adv));
        } else {
            throw Invalid{QStringLiteral("unknown operation ") + what};
        }
    }

    // A new bill saved as the window saves it; a bill of a member rolled up
    // when asked, in the save's transaction, as the records window does.
    void saveNew(BillOps& ops, int index, const QJsonObject& op, clsOrder& order, BillLines& lines, clsMtl* assembly)
    {
        const bool rollUp = order.ObjID != 0 && op.value(QStringLiteral("recompute_member")).toBool();
        if (!rollUp) {
            // The number is passed by reference and read after Save has returned, so a number that
            // Save puts into the order shows in the event. A copy taken earlier would miss it.
            event(index, QStringLiteral("new"), order.Code, ops.Save(order, lines, assembly));
            return;
        }
        // The outer transaction joins the save and the member's totals. Without it a failed
        // roll-up could leave a stored bill with member totals that do not include it.
        db::Transaction tx(acc);
        if (!tx.IsActive())
            throw QueryFailed{acc.LastErrorText()};
        OpOutcome out = ops.Save(order, lines, assembly);
        // The roll-up and the commit run only after a successful save. A refused save goes
        // straight to its own events and nothing is committed here.
        if (out.done
            && (!ops.engine().UpdateMemberTotals(QStringLiteral("jxc_iock"), order.ObjID, members.key(order.ObjID))
                || !tx.Commit())) {
            out.done = false;
            BillEvent e;
            e.kind = QStringLiteral("failed");
            e.reason = endedReason();
            // Added after the save's own events, which stay in the list, so the output shows both
            // what the save reported and that it was not confirmed.
            out.events.push_back(e);
        }
        event(index, QStringLiteral("new"), order.Code, out);
    }

    // Plays a member payment or a plain recount of a member's totals. Success records no event;
    // its effect shows in the members part of the state.
    void memberOp(BillOps& ops, int index, const QString& what, const QJsonObject& op)
    {
        const QJsonValue m = op.value(QStringLiteral("member"));
        // The member may be given by code or by ID; an ID is turned back into its code by
        // searching the map. Both ways end at the same check.
        const QString code = m.isString() ? m.toString() : members.key(m.toInt());
        if (!members.contains(code))
            throw Invalid{QStringLiteral("unknown member ") + m.toVariant().toString()};
        const int id = members.value(code);
        // The records window's transaction: the payment row and the roll-up.
        db::Transaction tx(acc);
        bool ok = tx.IsActive();
        // Names the source for the roll-up: the bills for a recount, the payments once a payment
        // row is added.
        QString table = QStringLiteral("jxc_iock");
        if (what == QStringLiteral("member_pay")) {
            table = QStringLiteral("mem_pay");
            // No ID is asked for without an active transaction, and without an ID no row is
            // inserted.
            const std::optional<int> payId = ok ? GetNewID(acc, QStringLiteral("Mem_Pay")) : std::nullopt;
            ok = payId
              && acc.Execute(QStringLiteral("Insert Into Mem_Pay (ID, ObjID, Code, JFValue, JF) Values (?,?,?,?,?)"),
                             {*payId, id, code, num(op, "JFValue"), num(op, "JF")});
        }
        // Each step runs only if those before it succeeded, and the commit comes last, so a
        // payment is not committed without the roll-up. One event stands for whichever step
        // failed.
        if (!(ok && ops.engine().UpdateMemberTotals(table, id, code) && tx.Commit()))
            onlyEvent(index, what, code, QStringLiteral("failed"), endedReason());
    }

    // Asks the stored row itself. No such row gives 0 and therefore false.
    bool isAssemblyRow(const QString& bill, int id)
    {
        return lookUp(QStringLiteral("Select IsZZCX From JXC_IOCKCJB Where BillCode=? And ID=?"), {bill, id}).toInt() == 1;
    }

    // The line of the assembled goods, which type 58 alone has; null for other types and for an
    // operation that names none. Modify then turns to the stored line.
    std::unique_ptr<clsMtl> assemblyLine(const QJsonObject& a, int type)
    {
        if (type != 58 || a.isEmpty())
            return nullptr;
        // Just the code and the amount are passed on, so goodsLine fills the prices with its
        // defaults and a price given here is applied afterwards.
        QJsonObject l{{QStringLiteral("code"), a.value(QStringLiteral("code"))},
                      {QStringLiteral("amount"), a.value(QStringLiteral("amount"))}};
        auto m = goodsLine(l, type);
        if (a.contains(QStringLiteral("price")))
            m->SetCJPrice(num(a, "price"));
        // Has to follow the price above: the assembled goods are costed at the line's final price.
        m->CostPrice = m->Price();
        return m;
    }

    db::Connection& acc;
    db::Connection& sys;
    std::function<void(int)> afterOp;
    EngineOptions opt;
    int moneyLen = 2;
    // Filled by windowHead on first use of a type.
    QHash<int, QStringList> headFields;  // head field codes of each kind's layout
    QHash<QString, Goods> goodsByCode;
    QHash<QString, Party> parties;
    // Code to ID, as the scenario gave them; key() is used for the way back.
    QHash<QString, int> members;
    QSet<QString> warehouses;
    QJsonArray events;
};

// Reads a column as a number or as text, as the caller says, so that a column has the same JSON
// type in every bill.
QJsonValue jsonOf(const db::Recordset& rs, const QString& col, bool number)
{
    if (number)
        return rs.Number(col);
    return rs.Text(col);
}

}  // namespace

// Uses a fresh Runner for each call, so no events or names carry over from an earlier scenario.
Result Run(db::Connection& account, db::Connection& sys, const QJsonObject& scenario,
           const std::function<void(int)>& afterOp)
{
    return Runner(account, sys, afterOp).run(scenario);
}

// Compares the totals stored with each vendor and customer against sums over their bills, one line
// of text per party that differs. An empty list means that all agree. Nothing is changed.
QStringList TotalsAgainstRecount(db::Connection& acc)
{
    QStringList differ;
    const struct {
        const char* table;
        const char* nameCol;
        // Turns the signed volume into the direction in which the party's total is kept. For a
        // customer, a bill of 100 with InOutType -1 and one of 30 with InOutType 1 sum to -70,
        // which the sign makes 70.
        int sign;
        const char* goodsTypes;
        int moneyType;
    } kinds[] = {{"Pub_Vender", "Vender", 1, "31,33", 71}, {"Pub_Customer", "Customer", -1, "41,42", 81}};
    for (const auto& k : kinds) {
        const QString name = QLatin1String(k.nameCol);
        // Sums per party code and name, as the recount takes them.
        const auto sums = [&](const QString& sql, QHash<QString, double>& out) {
            const auto rs = acc.OpenRecordset(sql);
            if (!rs)
                return false;
            // The character between code and name keeps pairs apart that would otherwise run
            // together, such as A with B1 and AB with 1. The sum is read by its position because
            // the query gives it no name.
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                out.insert(rs->Text(0) + QChar(1) + rs->Text(1), rs->Number(rs->FieldName(2)));
            return true;
        };
        QHash<QString, double> volume, paid;
        // Heads with a FlagE of -1 or lower are left out; a null FlagE counts as 0 and stays in.
        // Shared by both queries so that volume and payments go by the same rule.
        const QString valid = QStringLiteral(" And COALESCE(FlagE,0)>-1 Group By CustomerCode, ") + name;
        if (!sums(QStringLiteral("Select CustomerCode, %1, Sum(TotalPrice*InOutType) From JXC_IOCK Where OrderType In (%2)")
                          .arg(name, QLatin1String(k.goodsTypes))
                      + valid,
                  volume)
            || !sums(QStringLiteral("Select CustomerCode, %1, Sum(TotalPrice) From JXC_SFB Where OrderType=%2")
                             .arg(name)
                             .arg(k.moneyType)
                         + valid,
                     paid)) {
            // The error text goes into the result, so a check that could not run is not mistaken
            // for one without differences. The other kind is still checked.
            differ << acc.LastErrorText();
            continue;
        }
        const auto ps = acc.OpenRecordset(QStringLiteral("Select Code, Name, TotalJE, TotalYSFMoney, TotalWSFMoney From ")
                                          + QLatin1String(k.table));
        if (!ps) {
            differ << acc.LastErrorText();
            continue;
        }
        for (ps->MoveFirst(); !ps->Eof(); ps->MoveNext()) {
            const QString key = ps->Text(0) + QChar(1) + ps->Text(1);
            // A party without bills is missing from the sums and gets 0, so its stored totals must
            // be 0 as well.
            const double v = k.sign * volume.value(key), p = paid.value(key);
            const double je = ps->Number(QStringLiteral("TotalJE")), ysf = ps->Number(QStringLiteral("TotalYSFMoney")),
                         wsf = ps->Number(QStringLiteral("TotalWSFMoney"));
            // The outstanding money has to equal volume less payments: 70 and 50 leave 20. The
            // small tolerance absorbs what adding doubles in a different order can change.
            if (std::abs(v - je) > 1e-6 || std::abs(p - ysf) > 1e-6 || std::abs(v - p - wsf) > 1e-6)
                differ << QStringLiteral("%1 %2: stored %3/%4/%5, recount %6/%7/%8")
                              .arg(QLatin1String(k.table), ps->Text(0))
                              .arg(je)
                              .arg(ysf)
                              .arg(wsf)
                              .arg(v)
                              .arg(p)
                              .arg(v - p);
        }
    }
    return differ;
}

// Reads the tables that operations affect into one JSON object. Rows are read in a fixed order, so
// two runs can be compared. A query that fails leaves its part empty and the rest is still read.
QJsonObject State(db::Connection& acc)
{
    QJsonObject state;
    QJsonObject options;
    if (const auto rs = acc.OpenRecordset(QStringLiteral("Select Code, Value From Pub_ParmSet Order By ID")))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            options.insert(rs->Text(QStringLiteral("Code")), rs->Text(QStringLiteral("Value")));
    state.insert(QStringLiteral("options"), options);

    QJsonArray stock;
    if (const auto rs = acc.OpenRecordset(QStringLiteral("Select CKName, CLCode, Amount From JXC_CKCJB Order By CKName, CLCode")))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            stock.append(QJsonObject{{QStringLiteral("CKName"), rs->Text(QStringLiteral("CKName"))},
                                     {QStringLiteral("CLCode"), rs->Text(QStringLiteral("CLCode"))},
                                     {QStringLiteral("Amount"), rs->Number(QStringLiteral("Amount"))}});
    state.insert(QStringLiteral("stock"), stock);

    QJsonObject cost, sale;
    if (const auto rs = acc.OpenRecordset(QStringLiteral("Select Code, CostPrice, SalePrice From Pub_CJB Order By ID")))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            cost.insert(rs->Text(QStringLiteral("Code")), rs->Number(QStringLiteral("CostPrice")));
            sale.insert(rs->Text(QStringLiteral("Code")), rs->Number(QStringLiteral("SalePrice")));
        }
    state.insert(QStringLiteral("cost"), cost);
    state.insert(QStringLiteral("sale"), sale);

    QJsonObject bills;
    const QStringList headNumbers{QStringLiteral("OrderType"), QStringLiteral("InOutType"), QStringLiteral("TotalPrice"),
                                  QStringLiteral("YUSFK"), QStringLiteral("YSFMoney"), QStringLiteral("YTMoney"),
                                  QStringLiteral("FlagE"), QStringLiteral("FlagF"), QStringLiteral("CheckFlag")};
    const QStringList headTexts{QStringLiteral("CustomerCode"), QStringLiteral("RelBillCode")};
    // All three head tables go into one object keyed by bill number, which is why numbers must be
    // unique across them: a later head would replace an earlier one with the same number.
    for (const QString& head : {QStringLiteral("JXC_Order"), QStringLiteral("JXC_IOCK"), QStringLiteral("JXC_SFB")}) {
        const auto rs = acc.OpenRecordset(QStringLiteral("Select * From %1 Order By ID").arg(head));
        if (!rs)
            continue;
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
            QJsonObject b;
            for (const QString& c : headNumbers)
                b.insert(c, jsonOf(*rs, c, true));
            for (const QString& c : headTexts)
                b.insert(c, jsonOf(*rs, c, false));
            const QString code = rs->Text(QStringLiteral("Code"));
            const int type = rs->Int(QStringLiteral("OrderType"));
            // The type decides where the lines are stored and whether they are money lines or
            // goods lines; each kind has its own columns and its own key in the result.
            const QString table = GetOrderDetailTable(type);
            QJsonArray lines;
            const bool money = LineKindOf(type) == 2;
            if (const auto ls = acc.OpenRecordset(QStringLiteral("Select * From %1 Where BillCode=? Order By ID").arg(table),
                                                  {code})) {
                for (ls->MoveFirst(); !ls->Eof(); ls->MoveNext()) {
                    QJsonObject l;
                    if (money) {
                        l.insert(QStringLiteral("RelBillCode"), ls->Text(QStringLiteral("RelBillCode")));
                        l.insert(QStringLiteral("RelOrderType"), ls->Number(QStringLiteral("RelOrderType")));
                        l.insert(QStringLiteral("BCSFMoney"), ls->Number(QStringLiteral("BCSFMoney")));
                        l.insert(QStringLiteral("EditFlag"), ls->Number(QStringLiteral("EditFlag")));
                    } else {
                        for (const char* c : {"OrderNo", "Amount", "AmountExec", "IOType", "EditFlag", "IsZZCX",
                                              "CostPrice", "SumP"})
                            l.insert(QLatin1String(c), ls->Number(QLatin1String(c)));
                        for (const char* c : {"CLCode", "CKName", "RelBillCode"})
                            l.insert(QLatin1String(c), ls->Text(QLatin1String(c)));
                    }
                    lines.append(l);
                }
            }
            b.insert(money ? QStringLiteral("money_lines") : QStringLiteral("lines"), lines);
            bills.insert(code, b);
        }
    }
    state.insert(QStringLiteral("bills"), bills);

    QJsonArray parties;
    // Vendors and customers share one list, vendors first; the table name on each entry tells them
    // apart where codes are the same.
    for (const QString& t : {QStringLiteral("Pub_Vender"), QStringLiteral("Pub_Customer")}) {
        if (const auto rs = acc.OpenRecordset(QStringLiteral("Select * From %1 Order By ID").arg(t)))
            for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
                parties.append(QJsonObject{{QStringLiteral("table"), t},
                                           {QStringLiteral("Code"), rs->Text(QStringLiteral("Code"))},
                                           {QStringLiteral("Name"), rs->Text(QStringLiteral("Name"))},
                                           {QStringLiteral("TotalJE"), rs->Number(QStringLiteral("TotalJE"))},
                                           {QStringLiteral("TotalYSFMoney"), rs->Number(QStringLiteral("TotalYSFMoney"))},
                                           {QStringLiteral("TotalWSFMoney"), rs->Number(QStringLiteral("TotalWSFMoney"))}});
    }
    state.insert(QStringLiteral("parties"), parties);
    // The totals that UpdateMemberTotals is called for, so the effect of payments and roll-ups can
    // be read here.
    QJsonArray members;
    if (const auto rs = acc.OpenRecordset(QStringLiteral("Select * From Member Order By ID")))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            members.append(QJsonObject{{QStringLiteral("ID"), rs->Int(QStringLiteral("ID"))},
                                       {QStringLiteral("Code"), rs->Text(QStringLiteral("Code"))},
                                       {QStringLiteral("TotalJE"), rs->Number(QStringLiteral("TotalJE"))},
                                       {QStringLiteral("TotalJF"), rs->Number(QStringLiteral("TotalJF"))},
                                       {QStringLiteral("TotalXF"), rs->Number(QStringLiteral("TotalXF"))},
                                       {QStringLiteral("TotalXFCZK"), rs->Number(QStringLiteral("TotalXFCZK"))}});
    state.insert(QStringLiteral("members"), members);
    return state;
}

}  // namespace post
