#include "bills/list/BatchSettlement.h"

#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "foundation/ErrorLog.h"
#include "foundation/KeyLocks.h"
#include "foundation/NumberText.h"
#include "goods/RecordMapping.h"
#include "lists/BillNumber.h"
#include "platform/db/Connection.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace bills {

namespace {

// Rounding noise only: nothing above the open amount is settled.
constexpr double kNoise = 1e-9;

struct Group {
    QString key;
    std::vector<BillEngine::SettledHead> bills;
    std::vector<double> amounts;
};

}  // namespace

BatchSettlement::BatchSettlement(db::Connection& conn, db::Connection& sys, EngineOptions options)
    : mConn(conn), mSys(sys), mEngine(conn, std::move(options))
{
}

QString BatchSettlement::Word(bool receivables)
{
    return receivables ? QStringLiteral("收款") : QStringLiteral("付款");
}

double BatchSettlement::Total(const std::vector<SettleRow>& rows)
{
    double total = 0;
    for (const SettleRow& r : rows)
        if (r.amount > 0)
            total += r.amount;
    return total;
}

SettleResult BatchSettlement::Run(bool receivables, const std::vector<SettleRow>& rows, const QString& now,
                                  UncertainSettlement* uncertain)
{
    SettleResult out;
    // On the server the transaction's number, by which the next settlement
    // learns whether this one was kept when its commit is told uncertain.
    qint64 transaction = 0;
    const int settled = SettledType(receivables);
    const int made = MadeType(receivables);
    const QString proc = QStringLiteral("ProcBuildOrder");
    const auto fail = [&](const QString& message) {
        out.done = false;
        out.madeCodes.clear();
        out.message = message;
        return out;
    };
    // A failure of the database: logged with what the database said. A
    // settlement that may have been kept names the bills it wrote.
    const auto failed = [&](const QString& context) {
        WriteErrLog(QStringLiteral("dlgFindOrder"), proc, context, mConn.LastErrorText());
        const QStringList written = out.madeCodes;
        fail(mConn.FailureMessage(QStringLiteral("生成") + Word(receivables) + QStringLiteral("单失败！")));
        if (mConn.LastErrorWasUncertain() && !written.isEmpty()) {
            out.madeCodes = written;
            if (uncertain)
                *uncertain = {written, transaction};
            out.message += QStringLiteral("\n本次写入的") + Word(receivables) + QStringLiteral("单：")
                         + written.join(QStringLiteral("、"));
        }
        return out;
    };

    // The party totals move by the bills made here alone.
    const PostingEnd end{mEngine};
    mEngine.EndPosting();
    // The open amounts are read under the settled bills' locks, inside the
    // transaction that writes the settlement: a save settling the same bill
    // at once waits for it. Every lock in one statement: the settled bills,
    // their parties as the list shows them (read before the locks where it
    // shows none), and the numbers and ids of the bills made. A party that
    // changed meanwhile is taken anew with the rest in a new transaction. A
    // file database's transaction holds the whole file: what was read stays.
    const bool server = mConn.isServer();
    QStringList codes;
    QStringList keys;
    QStringList expected;
    QStringList unlisted;
    for (const SettleRow& r : rows) {
        if (r.amount > 0) {
            codes << r.code;
            keys << keylocks::Bill(r.code);
            if (r.party)
                expected << keylocks::Party(*r.party);
            else
                unlisted << r.code;
        }
    }
    const QStringList after{keylocks::NumberSeries(GetOrderTable(made)), keylocks::IdAllocation(GetOrderTable(made)),
                            keylocks::IdAllocation(GetOrderDetailTable(made))};
    if (server && !unlisted.isEmpty()) {
        QHash<QString, QString> parties;
        if (!mEngine.GetOrdersParties(unlisted, settled, parties))
            return failed(QStringLiteral("GetOrdersParties"));
        for (const QString& party : std::as_const(parties))
            expected << keylocks::Party(party);
    }
    // The receipt copies the whole head of its group's first bill, read below.
    std::map<QString, BillEngine::SettledHead> stored;
    std::optional<db::Transaction> tx;
    bool covered = false;
    for (int attempt = 0; attempt < 8 && !covered; ++attempt) {
        tx.emplace(mConn);
        if (!tx->IsActive())
            return failed(QStringLiteral("BeginTrans"));
        const QStringList taken = keys + expected;
        if (server && !keylocks::Take(mConn, taken, after))
            return failed(QStringLiteral("KeyLocks"));
        stored.clear();
        if (!mEngine.GetSettledHeads(codes, settled, stored))
            return failed(QStringLiteral("GetSettledHeads"));
        expected.clear();
        for (const auto& [code, bill] : stored)
            expected << keylocks::Party(bill.CustomerCode);
        covered = !server || std::all_of(expected.begin(), expected.end(), [&taken](const QString& k) { return taken.contains(k); });
        if (!covered)
            tx->Rollback();
    }
    if (!covered) {
        WriteErrLog(QStringLiteral("dlgFindOrder"), proc, QStringLiteral("the settled bills' parties kept changing"));
        return fail(QStringLiteral("生成") + Word(receivables) + QStringLiteral("单失败！"));
    }
    // The settlement told uncertain before held the same numbering's lock:
    // it has ended, and the server knows whether it was kept.
    if (uncertain && uncertain->transaction != 0) {
        const std::optional<bool> kept = mEngine.TransactionKept(uncertain->transaction);
        if (!kept)
            return failed(QStringLiteral("TransactionKept"));
        if (*kept) {
            tx->Rollback();
            out.done = true;
            out.storedBefore = true;
            out.madeCodes = uncertain->codes;
            *uncertain = {};
            return out;
        }
        *uncertain = {};
    }

    // Groups by party code in the order of their first bill; each bill once.
    std::vector<Group> groups;
    QSet<QString> seen;
    for (const SettleRow& r : rows) {
        if (!(r.amount > 0))
            continue;
        if (seen.contains(r.code))
            return fail(QStringLiteral("单据【") + r.code + QStringLiteral("】重复收付款！"));
        seen.insert(r.code);
        const auto found = stored.find(r.code);
        if (found == stored.end() || found->second.FlagE == -1)
            return fail(QStringLiteral("单据【") + r.code + QStringLiteral("】已被删除或作废，不能收付款！"));
        BillEngine::SettledHead bill = std::move(found->second);
        if (r.amount > bill.WSFMoney() + kNoise)
            return fail(QStringLiteral("单据【") + r.code
                        + QStringLiteral("】收付款金额不能大于未收付金额，请重新输入！"));
        const QString party = receivables ? bill.Customer : bill.Vender;
        const QString key = bill.CustomerCode.isEmpty() ? QStringLiteral("name:") + party
                                                        : QStringLiteral("code:") + bill.CustomerCode;
        auto it = std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.key == key; });
        if (it == groups.end()) {
            groups.push_back(Group{key, {}, {}});
            it = groups.end() - 1;
        }
        it->bills.push_back(std::move(bill));
        it->amounts.push_back(r.amount);
        out.total += r.amount;
    }
    if (groups.empty()) {
        out.nothing = true;
        return out;
    }

    const OrderInfo info = InitOrderInfo(mSys, made);
    const QString date = now.isEmpty() ? mapping::NowText() : now;
    // The bills made run together on the connection's driver thread, one
    // wait for all their statements: nothing when all were written, else
    // what failed.
    const auto makeBills = [&]() -> std::optional<QString> {
        int index = 0;
        for (Group& g : groups) {
            clsOrder first;
            first.Code = g.bills.front().Code;
            if (!mEngine.GetOrderInfo(first, settled))
                return QStringLiteral("GetOrderInfo");
            std::unique_ptr<clsOrder> head = first.Clone();
            head->SetOrderType(made);
            head->BillDate = date;
            head->BillMan = mEngine.options().UserName;
            head->Branch = mEngine.options().Branch;
            if (receivables)
                head->InAccount = QStringLiteral("现金");
            else
                head->OutAccount = QStringLiteral("现金");
            head->CustomerCode = first.CustomerCode;
            head->SKType = 0;
            head->OrderCaption = info.Caption;
            head->OldCode = first.Code;
            head->Remark = QStringLiteral("直接生成[") + first.Code + QStringLiteral("]");
            // The new bill starts unaudited, valid and with nothing paid on it.
            head->CheckFlag = 0;
            head->AuthMan.clear();
            head->AuthDate.clear();
            head->FlagE = 0;
            head->FlagF = 0;
            head->YSFMoney = 0;
            head->YTMoney = 0;
            head->YUSFK = 0;
            head->Agio = 1;
            double sum = 0;
            for (double a : g.amounts)
                sum += a;
            head->TotalPrice = sum;
            head->RealSFMoney = sum;
            // A number of its own, with the ids and the look for lines left under it.
            head->Code.clear();
            bool fresh = false;
            if (!mEngine.TakeNewKeys(*head, info, {GetOrderDetailTable(made)}, fresh, proc, nullptr,
                                     index == 0 ? &transaction : nullptr))
                return QStringLiteral("GetOrderCode");
            head->OperType = 2;
            BillLines lines;
            for (size_t i = 0; i < g.bills.size(); ++i) {
                const BillEngine::SettledHead& b = g.bills[i];
                auto fee = std::make_unique<clsFee>();
                fee->RelBillCode = b.Code;
                fee->RelBillDate = b.BillDate.isEmpty() ? date : b.BillDate;
                fee->RelOrderType = settled;
                fee->RelTotalPrice = b.TotalPrice;
                fee->YSFMoney = b.YSFMoney;
                fee->WSFMoney = b.WSFMoney();
                fee->BCSFMoney = g.amounts[i];
                lines.fees.push_back(std::move(fee));
            }
            const bool ok = mEngine.AddOrder(*head)
                         && mEngine.SaveFee(head->Code, lines, made, GetOrderDetailTable(made), fresh)
                         && mEngine.UpdateCrmInfoByOrder(*head) && (!afterBill || afterBill(index));
            if (!ok)
                return head->Code;
            out.madeCodes << head->Code;
            ++index;
        }
        return std::nullopt;
    };
    std::optional<QString> failure;
    mConn.RunTogether([&] { failure = makeBills(); });
    if (failure)
        return failed(*failure);
    if (!tx->Commit())
        return failed(QStringLiteral("CommitTrans"));
    out.done = true;
    return out;
}

}  // namespace bills
