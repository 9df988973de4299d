// Long random sequences of bill operations: whatever was saved, modified,
// deleted, voided or audited, the stored stock, executed quantities, returned
// and paid money and party totals equal what the stored lines give when
// recomputed from scratch.
#include "bills/BillOps.h"
#include "bills/clsOrder.h"
#include "goods/StockLedger.h"
#include "platform/db/Recordset.h"
#include "tests/bills/PostingSupport.h"
#include "tests/support/TestDb.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1Char>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <random>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using posting::PostingTest;

// Turns a seed into a scenario of random bill operations and remembers the codes it has handed
// out, so that later operations can link to, change or delete earlier bills. It never learns
// whether a bill was accepted: the whole scenario is built before anything runs, so an operation
// may well name a bill that was refused or is already deleted.
class ScenarioMaker {
public:
    // One build repeats the same scenario for the same seed. Adding, removing or reordering a
    // single draw changes everything drawn after it, and another compiler or standard library may
    // draw differently too, because C++ fixes neither the algorithm of uniform_int_distribution
    // nor the order in which function arguments are evaluated.
    explicit ScenarioMaker(unsigned seed) : rng(seed) {}

    // Operations are built strictly in order, since each one may refer to codes recorded by those
    // before it. The result holds count + 2 operations, the last two being the member roll-ups, so
    // indexes run up to count + 1.
    QJsonObject make(int count)
    {
        // The master data must contain every code the pickers below can draw: G1 to G4, W1 and W2,
        // V1 and V2, C1 and C2, and members 1 and 2. Widening a picker without adding the matching
        // row here would produce operations on unknown items.
        QJsonObject s = posting::Json(R"({
          "options": {"AllowZeroKC": 0, "THAutoCalcDD": 1, "GoodsPriceCalcType": 1},
          "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15, "tax": 13, "jf": 2},
                    {"code": "G2", "cost_price": 4, "sale_price": 9, "tax": 0, "jf": 1},
                    {"code": "G3", "cost_price": 20, "sale_price": 30, "tax": 6},
                    {"code": "G4", "cost_price": 1, "sale_price": 2, "tax": 0}],
          "warehouses": ["W1", "W2"],
          "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"},
                      {"code": "V2", "name": "Vendor 2", "kind": "vendor"},
                      {"code": "C1", "name": "Cust", "kind": "customer"},
                      {"code": "C2", "name": "Cust 2", "kind": "customer"}],
          "members": [{"id": 1, "code": "M1"}, {"id": 2, "code": "M2"}]})");
        QJsonArray ops;
        for (int i = 0; i < count; ++i)
            ops.append(next());
        // The records window's roll-up of every member at the end.
        for (const char* m : {"M1", "M2"})
            ops.append(QJsonObject{{QStringLiteral("op"), QStringLiteral("member_recompute")}, {QStringLiteral("member"), m}});
        s.insert(QStringLiteral("ops"), ops);
        return s;
    }

    // The member each bill was made for.
    QHash<QString, int> memberOf;

private:
    // Uniform over 0 to n - 1, so n must be at least 1. As a condition, pick(4) holds three times
    // in four and pick(4) == 0 once in four.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }
    QString goods() { return QStringLiteral("G%1").arg(pick(4) + 1); }
    QString ck() { return pick(2) ? QStringLiteral("W1") : QStringLiteral("W2"); }
    // An empty list gives an empty string and draws nothing from the generator. Callers take the
    // empty string to mean "no link" or "no bill yet".
    QString any(const QStringList& l) { return l.isEmpty() ? QString() : l.at(pick(static_cast<int>(l.size()))); }

    // One to three lines with amounts from 1 to 6. Goods are drawn independently, so the same
    // goods may stand on several lines of one bill, a case that both the cost replay and the
    // executed quantities have to cope with.
    QJsonArray goodsLines(const QString& rel = {})
    {
        QJsonArray lines;
        const int n = 1 + pick(3);
        for (int i = 0; i < n; ++i) {
            QJsonObject l{{QStringLiteral("code"), goods()}, {QStringLiteral("amount"), 1 + pick(6)}};
            // Half of the lines carry a price from 1 to 30; the others leave the key out
            // altogether, so the program has to find a price itself.
            if (pick(2))
                l.insert(QStringLiteral("origin_price"), 1 + pick(30));
            // Every line gets the same link, but its goods are not matched to the linked bill, so
            // a line may refer to goods which that bill does not have.
            if (!rel.isEmpty())
                l.insert(QStringLiteral("rel_bill"), rel);
            lines.append(l);
        }
        return lines;
    }

    QJsonObject newBill(int type, QJsonObject head, const QJsonArray& lines, bool money = false)
    {
        // The counter is shared with the advance codes of audits, so bill numbers can have gaps:
        // B7 may be followed by an audit using A8 and then by B9.
        const QString code = QStringLiteral("B%1").arg(++serial);
        head.insert(QStringLiteral("code"), code);
        // Kept outside the scenario so that checkState can compare the member stored on each bill
        // with the one it was made for.
        if (head.contains(QStringLiteral("member")))
            memberOf.insert(code, head.value(QStringLiteral("member")).toInt());
        head.insert(QStringLiteral("type"), type);
        // Codes are added when the bill is generated and are not taken out again by a delete or a
        // void. Later picks can therefore hit bills that are gone, which exercises the refusals as
        // well.
        byType[type] << code;
        all << code;
        if (money)
            moneyBills << code;
        return QJsonObject{{QStringLiteral("op"), QStringLiteral("new")},
                           {QStringLiteral("bill"), head},
                           {money ? QStringLiteral("money_lines") : QStringLiteral("lines"), lines}};
    }

    // The other stock bill kinds: in, out, cash purchase and sale, member
    // consumption, price adjustment, stocktake and stock change.
    QJsonObject otherStockBill(const QString& vendor, const QString& cust)
    {
        const QString in = QStringLiteral("in_ck"), out = QStringLiteral("out_ck"), party = QStringLiteral("party");
        // All ten values are covered: 0 to 7 and 9 have their own case, which leaves 8 for the
        // default.
        switch (pick(10)) {
        case 9: return newBill(56, {{in, ck()}}, goodsLines());
        case 0: return newBill(35, {{in, ck()}}, goodsLines());
        case 1: return newBill(36, {{party, vendor}, {in, ck()}}, goodsLines());
        case 2: return newBill(44, {{party, cust}, {out, ck()}}, goodsLines());
        case 3:
            // Points from 0 to 4 are given on the head itself; checkState later credits them to
            // the member from the stored head, not from the lines.
            return newBill(46, {{out, ck()}, {QStringLiteral("member"), 1 + pick(2)}, {QStringLiteral("TotalJF"), pick(5)}},
                           goodsLines());
        case 4: return newBill(48, {{party, cust}, {out, ck()}}, goodsLines());
        case 5: return newBill(52, {{in, ck()}}, goodsLines());
        case 6: return newBill(53, {{in, ck()}}, goodsLines());
        case 7: return newBill(54, {{in, ck()}}, goodsLines());
        default:
            // Going out, the one warehouse is named as the window's field
            // names it, or as the issuing one.
            return pick(2) ? newBill(55, {{in, ck()}, {QStringLiteral("InOutType"), 1}}, goodsLines())
                           : newBill(55, {{pick(2) ? in : out, ck()}, {QStringLiteral("InOutType"), -1}}, goodsLines());
        }
    }

    // Picks one operation by percentage bands of r. A band whose extra condition fails falls
    // through to the next one that fits: with r = 40 and no bill of type 31 yet, the purchase
    // return is skipped, then a sales return is tried, then the other stock bills. Every r below
    // 60 has returned by the transfer branch, so the bands after it see only 60 and up.
    QJsonObject next()
    {
        const int r = pick(100);
        // Both parties are drawn on every call, even when the operation uses neither, so the
        // number of draws made here does not depend on the branch taken.
        const QString vendor = pick(2) ? QStringLiteral("V1") : QStringLiteral("V2");
        const QString cust = pick(2) ? QStringLiteral("C1") : QStringLiteral("C2");
        // About one in four of the draws below 6 takes a type from 3 to 9; the rest become plain
        // purchase orders of type 1.
        if (r < 6 && pick(4) == 0) {
            // The other orders: quotes, plans, production orders,
            // requirements, enquiries and purchase requests.
            const int type = 3 + pick(7);
            const bool selling = type == 3 || type == 6;
            return newBill(type, {{QStringLiteral("party"), selling ? cust : vendor}}, goodsLines());
        }
        if (r < 6)
            return newBill(1, {{QStringLiteral("party"), vendor}}, goodsLines());
        if (r < 12)
            return newBill(2, {{QStringLiteral("party"), cust}, {QStringLiteral("YUSFK"), pick(3) * 50}}, goodsLines());
        if (r < 24) {
            // Half of the receipts try to fulfil an earlier purchase order. While there is none,
            // any() returns an empty string and the receipt is made without a link.
            const QString order = pick(2) ? any(byType[1]) : QString();
            return newBill(31, {{QStringLiteral("party"), vendor}, {QStringLiteral("in_ck"), ck()}}, goodsLines(order));
        }
        if (r < 38) {
            const QString order = pick(2) ? any(byType[2]) : QString();
            // One sale in four carries a YUSFK of 20, and one in three a member. checkState adds
            // the first to the money received on the bill and the second to what the member has
            // spent.
            QJsonObject head{{QStringLiteral("party"), cust}, {QStringLiteral("out_ck"), ck()},
                             {QStringLiteral("YUSFK"), pick(4) == 0 ? 20 : 0}};
            if (pick(3) == 0)
                head.insert(QStringLiteral("member"), 1 + pick(2));
            return newBill(41, head, goodsLines(order));
        }
        // A return needs a receipt to refer to, so until one has been generated the draw passes on
        // to the bands below. The vendor is drawn separately and need not be the one on that
        // receipt.
        if (r < 44 && !byType[31].isEmpty())
            return newBill(33, {{QStringLiteral("party"), vendor}, {QStringLiteral("out_ck"), ck()}},
                           goodsLines(any(byType[31])));
        if (r < 50 && !byType[41].isEmpty())
            return newBill(42, {{QStringLiteral("party"), cust}, {QStringLiteral("in_ck"), ck()}},
                           goodsLines(any(byType[41])));
        if (r < 60 && pick(4))
            return otherStockBill(vendor, cust);
        // The warehouses are fixed and differ, so a transfer never goes from a warehouse to
        // itself.
        if (r < 60)
            return newBill(57, {{QStringLiteral("in_ck"), QStringLiteral("W2")}, {QStringLiteral("out_ck"), QStringLiteral("W1")}},
                           goodsLines());
        // Only r from 60 to 62 gets this far, and a third of those draws go to consignment. The
        // first of them is necessarily an issue, as a settlement has to refer to one.
        if (r < 63 && pick(3) == 0) {
            // Consignment: an issue, or the settlement of one.
            if (pick(2) || byType[43].isEmpty())
                return newBill(43, {{QStringLiteral("party"), cust}, {QStringLiteral("out_ck"), ck()}}, goodsLines());
            return newBill(45, {{QStringLiteral("party"), cust}, {QStringLiteral("out_ck"), ck()}},
                           goodsLines(any(byType[43])));
        }
        if (r < 63 && pick(2) == 0) {
            // A requisition taken from a receipt, or a points exchange.
            if (pick(2) && !byType[31].isEmpty())
                return newBill(51, {{QStringLiteral("out_ck"), ck()}}, goodsLines(any(byType[31])));
            // Reached when the coin above fell the other way or when no receipt exists yet. The
            // grant of points is the one operation here that creates no bill, so it records no
            // code.
            if (pick(2))
                return {{QStringLiteral("op"), QStringLiteral("member_pay")},
                        {QStringLiteral("member"), 1 + pick(2)}, {QStringLiteral("JFValue"), 10 * pick(5)},
                        {QStringLiteral("JF"), 5 * pick(5)}};
            return newBill(47, {{QStringLiteral("out_ck"), ck()}, {QStringLiteral("member"), 1 + pick(2)}}, goodsLines());
        }
        // Whatever is left of 60 to 62. The assembled goods travel on the head and the components
        // as ordinary lines, and the goods assembled may also turn up among the components.
        if (r < 63)
            return newBill(58, {{QStringLiteral("in_ck"), ck()}, {QStringLiteral("ZZCXType"), pick(2)},
                                {QStringLiteral("assembly"), QJsonObject{{QStringLiteral("code"), goods()},
                                                                         {QStringLiteral("amount"), 1 + pick(3)},
                                                                         {QStringLiteral("price"), 10}}}},
                           goodsLines());
        // One in six of the draws from 63 to 70; the other five become payments or collections of
        // a party.
        if (r < 71 && pick(6) == 0) {
            // Money bills of no party: expenses, other income and
            // expenditure, a payment request.
            static const int kinds[] = {61, 63, 64, 101};
            return newBill(kinds[pick(4)], {}, QJsonArray{QJsonObject{{QStringLiteral("amount"), 10 * (1 + pick(10))}}}, true);
        }
        if (r < 71) {
            const bool pay = pick(2);
            // Money may settle stock bills as well as orders. The target is chosen by kind alone,
            // so it can belong to a different party than the one on the money bill.
            const QStringList targets = pay ? byType[31] + byType[1] : byType[41] + byType[2];
            QJsonArray lines;
            for (int i = 0, n = 1 + pick(2); i < n; ++i) {
                QJsonObject l{{QStringLiteral("amount"), 10 * (1 + pick(10))}};
                const QString rel = any(targets);
                // One line in four drops its link and stays a payment on account. The test for an
                // empty target comes first, so without a target no draw is made.
                if (!rel.isEmpty() && pick(4))
                    l.insert(QStringLiteral("rel_bill"), rel);
                lines.append(l);
            }
            return newBill(pay ? 71 : 81, {{QStringLiteral("party"), pay ? vendor : cust}}, lines, true);
        }
        // From here on r is 71 to 99 and an existing bill of any kind is changed. Until the first
        // bill has been made there is nothing to change, and a receipt is generated instead.
        const QString code = any(all);
        if (code.isEmpty())
            return newBill(31, {{QStringLiteral("party"), vendor}, {QStringLiteral("in_ck"), ck()}}, goodsLines());
        if (r < 80) {
            QJsonObject op{{QStringLiteral("op"), QStringLiteral("modify")}, {QStringLiteral("code"), code},
                           {QStringLiteral("via"), pick(2) ? QStringLiteral("save") : QStringLiteral("edit")}};
            // Money bills must be given money_lines instead of goods lines. The new line has no
            // link, so a modified payment gives up whatever bills it was settling.
            if (moneyBills.contains(code)) {
                op.insert(QStringLiteral("money_lines"),
                          QJsonArray{QJsonObject{{QStringLiteral("amount"), 10 * (1 + pick(10))}}});
            } else {
                // Returns, consignment settlements and requisitions get a link again, possibly to
                // another bill than before. Receipts and sales are rewritten without one, so the
                // order they had been executing must have its executed quantity taken back.
                QString rel;
                if (byType[33].contains(code))
                    rel = any(byType[31]);
                if (byType[42].contains(code))
                    rel = any(byType[41]);
                if (byType[45].contains(code))
                    rel = any(byType[43]);
                if (byType[51].contains(code))
                    rel = any(byType[31]);
                op.insert(QStringLiteral("lines"), goodsLines(rel));
            }
            return op;
        }
        if (r < 88)
            return {{QStringLiteral("op"), QStringLiteral("delete")}, {QStringLiteral("code"), code}};
        if (r < 93)
            return {{QStringLiteral("op"), QStringLiteral("void")}, {QStringLiteral("code"), code}};
        // Orders of types 1 and 2 are preferred; without any, the audit goes to an arbitrary bill.
        // Two audits in three set the flag, the third clears it.
        const QString order = any(byType[1] + byType[2]);
        return {{QStringLiteral("op"), QStringLiteral("audit")},
                {QStringLiteral("code"), order.isEmpty() ? code : order},
                {QStringLiteral("flag"), pick(3) ? 1 : 0},
                {QStringLiteral("advance_code"), QStringLiteral("A%1").arg(++serial)}};
    }

    std::mt19937 rng;
    int serial = 0;
    // Keyed by the type number given to newBill, money bills included, so it serves as the pool of
    // link targets for every kind.
    QHash<int, QStringList> byType;
    QStringList all;
    QSet<QString> moneyBills;
};

// SQL's Sum over no rows is null, which QVariant turns into 0. A bill to which nothing refers
// therefore gets an expected total of 0 without a special case.
double sumOf(db::Connection& c, const QString& sql, const QVariantList& params)
{
    return c.Scalar(sql, params).toDouble();
}

// The moving-average cost replayed from the stored lines: a new bill that
// averages (receipts, cash purchases, purchase returns, production receipts,
// stocktakes) weighs each line, in order, against the stock of every other
// line before it; no other operation changes a cost.
class CostReplay {
public:
    // Starts from the costs in the scenario and from no stock at all, so it has to be created
    // before the first operation runs.
    CostReplay(db::Connection& c, const QJsonObject& scenario) : conn(c), ops(scenario.value(QStringLiteral("ops")).toArray())
    {
        for (const QJsonValue& v : scenario.value(QStringLiteral("goods")).toArray())
            cost.insert(v.toObject().value(QStringLiteral("code")).toString(),
                        v.toObject().value(QStringLiteral("cost_price")).toDouble());
    }

    // After operation `index`: the number of goods whose stored cost differs
    // (each reported); the stored costs and stock are then taken as they are.
    int after(int index)
    {
        // Has to be called after each operation, in order, because cost and stock describe the
        // state just before it. Expectations begin as the previous costs, so any operation outside
        // the branch below must leave every cost as it was.
        QHash<QString, double> expect = cost;
        const QJsonObject op = ops.at(index).toObject();
        const QJsonObject head = op.value(QStringLiteral("bill")).toObject();
        const QString code = head.value(QStringLiteral("code")).toString();
        const int type = head.value(QStringLiteral("type")).toInt();
        // Refused bills have no stored head and so average nothing. Only new bills qualify: a
        // modify or a delete of the same types is expected to leave the costs alone.
        if (op.value(QStringLiteral("op")).toString() == QStringLiteral("new") && QList<int>{31, 33, 36, 53, 56}.contains(type)
            && sumOf(conn, QStringLiteral("Select Count(*) From JXC_IOCK Where Code=?"), {code}) > 0) {
            // Stock per goods over both warehouses together, since the cost is kept per goods and
            // not per warehouse. It is a copy that grows line by line.
            QHash<QString, double> beside = stock;
            // The order matters: when the same goods stand on two lines, the second is averaged
            // against the result of the first.
            const auto ls = conn.OpenRecordset(QStringLiteral("Select CLCode, Amount, IOType, CostPrice From JXC_IOCKCJB "
                                                              "Where BillCode=? And COALESCE(IsZZCX,0)=0 Order By OrderNo, ID"),
                                               {code});
            for (ls->MoveFirst(); !ls->Eof(); ls->MoveNext()) {
                const QString g = ls->Text(0);
                const double a = ls->Number(QStringLiteral("Amount")), p = ls->Number(QStringLiteral("CostPrice"));
                const int d = ls->Int(QStringLiteral("IOType"));
                // Here s is the stock before the line and q the stock after it. With 5 in stock at
                // 10, receiving 5 at 16 gives (5*16 + 5*10) / 10 = 13; returning 2 of those 10 at
                // 16 gives (-2*16 + 10*13) / 8 = 12.25.
                const double s = beside.value(g), q = d * a + s;
                // If no stock remains the old cost stands, which also keeps the division away from
                // zero. If there was none before, the line's own price becomes the cost, as there
                // is nothing to weigh it against.
                if (q > 0)
                    expect[g] = s <= 0 ? p : (a * p * d + s * expect.value(g)) / q;
                beside[g] = s + d * a;
            }
        }
        int bad = 0;
        // Refilled from the stored values and not from the replayed ones, so that one wrong cost
        // is reported once and does not count again after every later operation.
        cost.clear();
        const auto cs = conn.OpenRecordset(QStringLiteral("Select Code, CostPrice From Pub_CJB"));
        for (cs->MoveFirst(); !cs->Eof(); cs->MoveNext()) {
            const QString g = cs->Text(0);
            const double stored = cs->Number(QStringLiteral("CostPrice"));
            // The tolerance is relative above a cost of 1 and absolute below it: 0.0002 for a cost
            // of 200, 0.000001 for a cost of 0.5.
            if (std::abs(stored - expect.value(g)) > 1e-6 * std::max(1.0, std::abs(stored))) {
                // Prints at most five mismatches per operation, but goes on counting all of them.
                if (++bad <= 5)
                    ADD_FAILURE() << "cost of " << g.toStdString() << " after operation " << index << " (" << code.toStdString()
                                  << "): stored " << stored << ", replayed " << expect.value(g);
            }
            cost.insert(g, stored);
        }
        // Read afresh after every operation, because modifies, deletes and voids change the stock
        // that the next bill is averaged against. The filter must agree with the one in
        // checkState.
        stock.clear();
        const auto st = conn.OpenRecordset(QStringLiteral(
            "Select L.CLCode, Sum(L.Amount*L.IOType) As S From JXC_IOCKCJB L Inner Join JXC_IOCK H On H.Code=L.BillCode "
            "Where COALESCE(H.FlagE,0)>-1 And COALESCE(L.EditFlag,0)>-1 And H.OrderType Not In (45, 54) Group By L.CLCode"));
        for (st->MoveFirst(); !st->Eof(); st->MoveNext())
            stock.insert(st->Text(0), st->Number(QStringLiteral("S")));
        return bad;
    }

private:
    db::Connection& conn;
    QJsonArray ops;
    QHash<QString, double> cost, stock;  // before the next operation
};

// Every check of the stored state against the stored lines; returns the
// number of mismatches (each reported).
int checkState(db::Connection& c, const QHash<QString, int>& memberOf = {})
{
    int bad = 0;
    // Leaves out void heads and lines whose EditFlag is negative; a null flag counts as 0. Any
    // query it is appended to must name the head H and the line L.
    const QString valid = QStringLiteral("COALESCE(H.FlagE,0)>-1 And COALESCE(L.EditFlag,0)>-1");
    // Stock: the ledger recomputed from the line rows.
    QHash<QString, double> ledger;
    const auto rs = c.OpenRecordset(QStringLiteral("Select L.CKName, L.CLCode, Sum(L.Amount*L.IOType) As S "
                                                   "From JXC_IOCKCJB L Inner Join JXC_IOCK H On H.Code=L.BillCode Where ")
                                    + valid + QStringLiteral(" And H.OrderType Not In (45, 54) Group By L.CKName, L.CLCode"));
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
        ledger.insert(rs->Text(0) + QLatin1Char('|') + rs->Text(1), rs->Number(QStringLiteral("S")));
    const auto st = c.OpenRecordset(QStringLiteral("Select CKName, CLCode, Amount From JXC_CKCJB"));
    QHash<QString, double> stored;
    for (st->MoveFirst(); !st->Eof(); st->MoveNext())
        stored.insert(st->Text(0) + QLatin1Char('|') + st->Text(1), st->Number(QStringLiteral("Amount")));
    // Compares the union of both key sets. A pair found on one side only reads as 0 on the other,
    // so a stock row without lines is caught just like lines without a stock row.
    QStringList keys = ledger.keys() + stored.keys();
    keys.removeDuplicates();
    for (const QString& k : keys) {
        if (std::abs(ledger.value(k) - stored.value(k)) > 1e-6) {
            ADD_FAILURE() << "stock " << k.toStdString() << " stored " << stored.value(k) << " ledger " << ledger.value(k);
            ++bad;
        }
    }
    // Executed quantities and returned and paid money of every head.
    for (const QString& table : {QStringLiteral("JXC_Order"), QStringLiteral("JXC_IOCK")}) {
        const QString lines = table == QStringLiteral("JXC_Order") ? QStringLiteral("JXC_OrderCJB") : QStringLiteral("JXC_IOCKCJB");
        const auto heads = c.OpenRecordset(QStringLiteral("Select * From %1").arg(table));
        for (heads->MoveFirst(); !heads->Eof(); heads->MoveNext()) {
            const QString code = heads->Text(QStringLiteral("Code"));
            const int type = heads->Int(QStringLiteral("OrderType"));
            // A void bill's executed and paid amounts no longer matter.
            if (heads->Int(QStringLiteral("FlagE")) < 0)
                continue;
            // Types below 10 live in the order tables, and their lines are all checked. On stock
            // bills, rows marked IsZZCX are left out.
            const QString notAssembled = type < 10 ? QString() : QStringLiteral(" And COALESCE(IsZZCX,0)=0");
            const auto ls = c.OpenRecordset(QStringLiteral("Select CLCode, AmountExec From %1 Where BillCode=?").arg(lines)
                                                + notAssembled, {code});
            // Without its lines nothing about the bill can be checked, so the function gives up
            // here and makes sure the result is not 0.
            if (!ls) {
                ADD_FAILURE() << c.LastErrorText().toStdString();
                return bad + 1;
            }
            for (ls->MoveFirst(); !ls->Eof(); ls->MoveNext()) {
                const QString goods = ls->Text(0);
                // An order is executed by what was kept, not by what arrived: a receipt of 6 of
                // which 2 were returned has an AmountExec of 2 and counts as 4 towards the order.
                // For stock bills the full amount of the referring line counts.
                const QString expr = type < 10 ? QStringLiteral("L.Amount-L.AmountExec") : QStringLiteral("L.Amount");
                // Only returns execute a receipt or an issue.
                const QString returns = type == 31 ? QStringLiteral(" And H.OrderType=33")
                                      : type == 41 ? QStringLiteral(" And H.OrderType=42")
                                                   : QString();
                // The sum is per bill and goods, not per line. If a bill lists the same goods
                // twice, each of the two lines is expected to hold the whole executed quantity.
                const double expect = sumOf(c, QStringLiteral("Select Sum(%1) From JXC_IOCKCJB L Inner Join JXC_IOCK H On H.Code=L.BillCode "
                                                              "Where L.RelBillCode=? And L.CLCode=? And ").arg(expr) + valid + returns,
                                            {code, goods});
                if (std::abs(expect - ls->Number(QStringLiteral("AmountExec"))) > 1e-6) {
                    ADD_FAILURE() << "AmountExec of " << code.toStdString() << " " << goods.toStdString() << " stored "
                                  << ls->Number(QStringLiteral("AmountExec")) << " expected " << expect;
                    ++bad;
                }
            }
            const double paid = sumOf(c, QStringLiteral("Select Sum(L.BCSFMoney) From JXC_SFDetail L Inner Join JXC_SFB H "
                                                        "On H.Code=L.BillCode Where L.RelBillCode=? And ") + valid, {code});
            // Cash purchases and sales are paid in full when saved.
            const double expectPaid = type == 36 || type == 44 ? heads->Number(QStringLiteral("TotalPrice"))
                                    : paid + (type < 10 ? 0 : heads->Number(QStringLiteral("YUSFK")));
            // On stock bills YUSFK counts as money already paid: a sale with 20 there and 30
            // collected by linked money lines must show 50. On orders it is left out, and only
            // linked money lines count.
            if (std::abs(expectPaid - heads->Number(QStringLiteral("YSFMoney"))) > 1e-6) {
                ADD_FAILURE() << "YSFMoney of " << code.toStdString() << " stored " << heads->Number(QStringLiteral("YSFMoney"))
                              << " expected " << expectPaid;
                ++bad;
            }
            // Returned money is checked for receipts and sales alone, against the line sums of
            // returns of the matching type, 33 or 42.
            if (type == 31 || type == 41) {
                const double back = sumOf(c, QStringLiteral("Select Sum(L.SumP) From JXC_IOCKCJB L Inner Join JXC_IOCK H "
                                                             "On H.Code=L.BillCode Where L.RelBillCode=? And H.OrderType=? And ") + valid,
                                          {code, type == 31 ? 33 : 42});
                if (std::abs(back - heads->Number(QStringLiteral("YTMoney"))) > 1e-6) {
                    ADD_FAILURE() << "YTMoney of " << code.toStdString();
                    ++bad;
                }
            }
        }
    }
    // Party totals.
    for (const auto& [table, sign, goodsTypes, moneyType, nameCol] :
         {std::tuple{QStringLiteral("Pub_Vender"), 1, QStringLiteral("31,33"), 71, QStringLiteral("Vender")},
          std::tuple{QStringLiteral("Pub_Customer"), -1, QStringLiteral("41,42"), 81, QStringLiteral("Customer")}}) {
        const auto ps = c.OpenRecordset(QStringLiteral("Select * From %1").arg(table));
        for (ps->MoveFirst(); !ps->Eof(); ps->MoveNext()) {
            const QString code = ps->Text(QStringLiteral("Code"));
            const QString name = ps->Text(QStringLiteral("Name"));
            // The sign makes a customer's outgoing sales count as positive volume, as receipts do
            // for a vendor, and returns reduce it in both cases. Cash purchases and sales are not
            // among the types, so they do not add to the totals even though they name a party.
            const double volume = sign * sumOf(c, QStringLiteral("Select Sum(TotalPrice*InOutType) From JXC_IOCK Where OrderType In (%1) "
                                                                 "And CustomerCode=? And %2=? And COALESCE(FlagE,0)>-1").arg(goodsTypes, nameCol),
                                               {code, name});
            // Taken from the heads of the money bills, so payments on account count in full
            // whether or not their lines are linked to a bill.
            const double paid = sumOf(c, QStringLiteral("Select Sum(TotalPrice) From JXC_SFB Where OrderType=? And CustomerCode=? "
                                                         "And %1=? And COALESCE(FlagE,0)>-1").arg(nameCol),
                                      {moneyType, code, name});
            if (std::abs(volume - ps->Number(QStringLiteral("TotalJE"))) > 1e-6
                || std::abs(paid - ps->Number(QStringLiteral("TotalYSFMoney"))) > 1e-6) {
                ADD_FAILURE() << "totals of " << code.toStdString() << " " << ps->Number(QStringLiteral("TotalJE")) << "/"
                              << volume;
                ++bad;
            }
        }
    }
    // Members: every bill keeps the member it was made for; a points
    // exchange takes the points of its lines.
    QHash<int, double> spent, points;
    for (auto it = memberOf.cbegin(); it != memberOf.cend(); ++it) {
        const auto h = c.OpenRecordset(QStringLiteral("Select ObjID, TotalPrice, InOutType, FlagE, OrderType, TotalJF From JXC_IOCK Where Code=?"),
                                       {it.key()});
        // Bills that were refused or deleted have no row and contribute nothing.
        if (!h || h->RecordCount() == 0)
            continue;
        h->MoveFirst();
        // Comes before the test for void bills on purpose: voiding a bill must not lose its member
        // either.
        if (h->Int(QStringLiteral("ObjID")) != it.value()) {
            ADD_FAILURE() << "member of " << it.key().toStdString() << " lost";
            ++bad;
        }
        if (h->Int(QStringLiteral("FlagE")) < 0)
            continue;
        // Outgoing bills carry a negative InOutType, so subtracting raises the amount spent: a
        // sale of 30 with -1 adds 30.
        spent[it.value()] -= h->Number(QStringLiteral("TotalPrice")) * h->Int(QStringLiteral("InOutType"));
        // An exchange is charged from its lines, an amount of 3 at a JF of 2 taking 6 points, and
        // its head must show the same figure. For type 46 the head's figure is used as it stands.
        if (h->Int(QStringLiteral("OrderType")) == 47) {
            const double jf = sumOf(c, QStringLiteral("Select Sum(Amount*JF) From JXC_IOCKCJB Where BillCode=?"), {it.key()});
            if (std::abs(jf - h->Number(QStringLiteral("TotalJF"))) > 1e-6) {
                ADD_FAILURE() << "points of " << it.key().toStdString();
                ++bad;
            }
            points[it.value()] -= jf;
        }
        if (h->Int(QStringLiteral("OrderType")) == 46)
            points[it.value()] += h->Number(QStringLiteral("TotalJF"));
    }
    // Without the map there is no telling what each member should have spent, so callers that pass
    // none skip the comparison.
    if (!memberOf.isEmpty()) {
        const auto ms = c.OpenRecordset(QStringLiteral("Select ID, TotalXF, TotalJF From Member"));
        for (ms->MoveFirst(); !ms->Eof(); ms->MoveNext()) {
            const int id = ms->Int(QStringLiteral("ID"));
            const double granted = sumOf(c, QStringLiteral("Select Sum(JF) From Mem_Pay Where ObjID=?"), {id});
            // Points are the grants plus the balance from bills: 10 granted, 4 earned and 6
            // exchanged leave 8.
            if (std::abs(spent.value(id) - ms->Number(QStringLiteral("TotalXF"))) > 1e-6
                || std::abs(granted + points.value(id) - ms->Number(QStringLiteral("TotalJF"))) > 1e-6) {
                ADD_FAILURE() << "member " << id << " spent " << ms->Number(QStringLiteral("TotalXF")) << "/" << spent.value(id)
                              << " points " << ms->Number(QStringLiteral("TotalJF")) << "/" << granted + points.value(id);
                ++bad;
            }
        }
    }
    return bad;
}

TEST_P(PostingTest, RandomSequenceKeepsEveryTotalRecomputable)
{
    // SHOP_POST_OPS and SHOP_POST_SEED run a longer sequence by hand.
    const int count = qEnvironmentVariableIsSet("SHOP_POST_OPS") ? qEnvironmentVariableIntValue("SHOP_POST_OPS")
                    : GetParam() == db::Kind::Server                ? 200
                                                                    : 500;
    std::vector<unsigned> seeds{11u, 2026u};
    if (qEnvironmentVariableIsSet("SHOP_POST_SEED"))
        seeds = {static_cast<unsigned>(qEnvironmentVariableIntValue("SHOP_POST_SEED"))};
    for (unsigned seed : seeds) {
        SCOPED_TRACE(seed);
        // Both seeds number their bills from B1 and start from the opening costs, so the second
        // run cannot share its data with the first.
        FreshCase();
        ScenarioMaker maker(seed);
        const QJsonObject scenario = maker.make(count);
        // Written before the run, so the scenario is still at hand if the run crashes. The
        // variable is a path prefix: the seed and .json are appended to it.
        if (qEnvironmentVariableIsSet("SHOP_POST_DUMP")) {
            QFile f(qEnvironmentVariable("SHOP_POST_DUMP") + QString::number(seed) + QStringLiteral(".json"));
            if (f.open(QIODevice::WriteOnly))
                f.write(QJsonDocument(scenario).toJson());
        }
        // Every quick count of stock is checked against the full count.
        StockPosting::verify = true;
        // The counter is static and would otherwise carry mismatches over from the previous seed.
        StockPosting::mismatches = 0;
        // The party totals, kept by differences, equal a full recount after
        // every operation.
        int totalsOff = 0;
        // The cost after every operation equals its replay from the lines.
        CostReplay replay(acc(), scenario);
        int costsOff = 0;
        // The callback runs after each operation, while the state it left is still visible. That
        // is what lets a mismatch be pinned to one index; the final checkState could only say that
        // something went wrong somewhere.
        const QJsonObject s = run(scenario, [&](int index) {
            for (const QString& d : post::TotalsAgainstRecount(acc()))
                if (++totalsOff <= 5)
                    ADD_FAILURE() << "after operation " << index << ": " << d.toStdString();
            costsOff += replay.after(index);
        });
        EXPECT_EQ(totalsOff, 0);
        EXPECT_EQ(costsOff, 0);
        // Also static, so it is switched off again to keep the extra counting out of whatever runs
        // next in this process.
        StockPosting::verify = false;
        EXPECT_EQ(StockPosting::mismatches, 0);
        int refused = 0;
        for (const QJsonValue& v : events(s))
            refused += v.toObject().value(QStringLiteral("kind")).toString() == QStringLiteral("refused");
        // The sequence must do real work, not be refused throughout.
        EXPECT_LT(refused, count / 2);
        // With 500 operations fewer than 250 may be refused and more than 50 bills must be left at
        // the end; with 200 the limits are 100 and 20.
        EXPECT_GT(s.value(QStringLiteral("bills")).toObject().size(), count / 10);
        EXPECT_EQ(checkState(acc(), maker.memberOf), 0);
        // A refusal is a legitimate answer to a random operation, a failure is not, so a single
        // failed event is enough to fail the test.
        for (const QJsonValue& v : events(s))
            EXPECT_NE(v.toObject().value(QStringLiteral("kind")).toString(), QStringLiteral("failed"))
                << QJsonDocument(v.toObject()).toJson().toStdString();
    }
}

// A save killed between two lines leaves no trace of the bill.
TEST_P(PostingTest, KilledSaveLeavesNoPartialBill)
{
    const QJsonObject s = run(posting::Json(R"({
      "goods": [{"code": "G1", "cost_price": 10, "sale_price": 15}],
      "warehouses": ["W1"],
      "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}],
      "ops": [{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":5}]}]})"));
    ASSERT_FALSE(bill(s, "R1").isEmpty());
    // Remembered because a half-finished save could also leave its mark on the cost, not only on
    // the bill and the stock.
    const double costBefore = cost(s, "G1");

    const pid_t child = testdb::ForkAlone();
    ASSERT_GE(child, 0);
    // The child must leave through _exit on every path. Returning would let a second copy of the
    // test run on through the remaining checks and cleanup.
    if (child == 0) {
        // The child works on a connection of its own, as one inherited through a fork would be
        // shared with the parent.
        auto conn = fresh->openAnother();
        // Ends the process while the third line is still to come. _exit runs no destructors, so no
        // rollback in the program can tidy up and it is left to the database to drop the
        // unfinished work.
        BillEngine::lineWritten = [](int no) {
            if (no == 2)
                _exit(3);
        };
        EngineOptions opt;
        BillOps ops(*conn, opt, nullptr);
        clsOrder order;
        order.SetOrderType(31);
        order.Code = QStringLiteral("R2");
        order.InOutType = 1;
        order.InCK = QStringLiteral("W1");
        order.CustomerCode = QStringLiteral("V1");
        order.Vender = QStringLiteral("Vendor");
        BillLines lines;
        for (int i = 0; i < 3; ++i) {
            auto m = std::make_unique<clsMtl>();
            m->Code = QStringLiteral("G1");
            m->Name = QStringLiteral("G1");
            m->SetAmount(10);
            m->SetOriginPrice(50);
            lines.goods.push_back(std::move(m));
        }
        // Matches the lines: 3 lines of 10 at 50 each.
        order.TotalPrice = 1500;
        ops.Save(order, lines);
        _exit(0);  // the hook never ran: the test fails below
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Status 3 proves that the hook fired in the middle of the save. A crash shows up as a signal,
    // and a save that ran to its end as 0; in either case the checks below would prove nothing.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);

    // Opened after the child's death, so it sees what the database really kept.
    auto conn = fresh->openAnother();
    const QJsonObject after = post::State(*conn);
    EXPECT_TRUE(bill(after, "R2").isEmpty());
    // The lines are counted directly, because lines left without a head might not show up in the
    // state read above.
    EXPECT_EQ(conn->Scalar(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode='R2'")).toInt(), 0);
    // Just the 5 from R1: a single line of R2 posted to stock would make it 15.
    EXPECT_EQ(stock(after, "W1", "G1"), 5);
    EXPECT_EQ(cost(after, "G1"), costBefore);
    EXPECT_EQ(checkState(*conn), 0);
}

}  // namespace
