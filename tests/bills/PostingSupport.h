#pragma once
// Account sets for the posting tests: a fresh account set per test on the
// back end, one system database for all, and scenarios run through the
// posting tool's runner.

#include "bills/BillLines.h"
#include "bills/PostScenario.h"
#include "bills/clsOrder.h"
#include "data/TemplateDb.h"
#include "goods/clsMtl.h"
#include "tests/support/TemplateSets.h"
#include "platform/db/Connection.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <utility>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QLatin1String>
#include <QList>
#include <QString>
#include <vector>

namespace posting {

inline db::Connection& SystemDb()
{
    static std::unique_ptr<testdb::Fresh> sys;
    if (!sys) {
        sys = std::make_unique<testdb::Fresh>(db::Kind::File);
        QString error;
        if (!testenv::CreateFromTemplate(sys->conn(), data::TemplateKind::System, &error))
            ADD_FAILURE() << error.toStdString();
    }
    return sys->conn();
}

inline QJsonObject Json(const char* text)
{
    QJsonParseError err;
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray(text), &err);
    EXPECT_FALSE(d.isNull()) << err.errorString().toStdString() << "\n" << text;
    return d.object();
}

// The scenario with every goods, bill, party and member code marked with
// `tag`: cases of a table so marked meet nowhere when run as one scenario.
inline QJsonValue Tagged(const QJsonValue& v, const QString& tag)
{
    if (v.isArray()) {
        QJsonArray out;
        for (const QJsonValue& e : v.toArray())
            out.append(Tagged(e, tag));
        return out;
    }
    if (!v.isObject())
        return v;
    QJsonObject out;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) {
        static const QStringList codes{QStringLiteral("code"), QStringLiteral("rel_bill"), QStringLiteral("advance_code"),
                                       QStringLiteral("party"), QStringLiteral("member")};
        if (it.key() == QLatin1String("options") || it.key() == QLatin1String("warehouses"))
            out.insert(it.key(), it.value());
        else if (it.value().isString() && codes.contains(it.key()))
            out.insert(it.key(), it.value().toString() + tag);
        else
            out.insert(it.key(), Tagged(QJsonValue(it.value()), tag));
    }
    return out;
}
inline QJsonObject Tagged(const QJsonObject& scenario, const QString& tag)
{
    return Tagged(QJsonValue(scenario), tag).toObject();
}

// Scenarios of the same options run as one: their goods, parties, members
// (numbered anew: operations name them by code) and operations in turn, the
// warehouses of all. `firstOp` gets where each one's operations start.
inline QJsonObject Joined(const QList<QJsonObject>& scenarios, std::vector<int>* firstOp = nullptr)
{
    QJsonObject out;
    QJsonArray goods, parties, members, warehouses, ops;
    for (const QJsonObject& s : scenarios) {
        EXPECT_EQ(s.value(QStringLiteral("options")), scenarios.front().value(QStringLiteral("options")));
        EXPECT_FALSE(s.contains(QStringLiteral("hotel_sfb")));
        if (firstOp)
            firstOp->push_back(static_cast<int>(ops.size()));
        for (const QJsonValue& v : s.value(QStringLiteral("goods")).toArray())
            goods.append(v);
        for (const QJsonValue& v : s.value(QStringLiteral("parties")).toArray())
            parties.append(v);
        for (const QJsonValue& v : s.value(QStringLiteral("members")).toArray()) {
            QJsonObject m = v.toObject();
            m.insert(QStringLiteral("id"), members.size() + 1);
            members.append(m);
        }
        for (const QJsonValue& v : s.value(QStringLiteral("warehouses")).toArray())
            if (!warehouses.contains(v))
                warehouses.append(v);
        for (const QJsonValue& v : s.value(QStringLiteral("ops")).toArray())
            ops.append(v);
    }
    out.insert(QStringLiteral("options"), scenarios.front().value(QStringLiteral("options")));
    out.insert(QStringLiteral("goods"), goods);
    out.insert(QStringLiteral("parties"), parties);
    out.insert(QStringLiteral("members"), members);
    out.insert(QStringLiteral("warehouses"), warehouses);
    out.insert(QStringLiteral("ops"), ops);
    return out;
}

// A goods line of `amount` at `price`; with `rel`, against that sales order.
inline std::unique_ptr<clsMtl> GoodsLine(const QString& code, double amount, double price = 10, const QString& rel = {})
{
    auto m = std::make_unique<clsMtl>();
    m->Code = code;
    m->Name = code;
    m->SetAmount(amount);
    m->SetOriginPrice(price);
    if (!rel.isEmpty()) {
        m->RelBillCode = rel;
        m->RelOrderType = 2;
    }
    return m;
}

// A sales issue (41) to customer C1 out of warehouse W1, dated `billDate` (empty: the day of its save).
inline clsOrder SalesIssue(const QString& billDate = {})
{
    clsOrder o;
    o.SetOrderType(41);
    o.InOutType = -1;
    o.OutCK = QStringLiteral("W1");
    o.CustomerCode = QStringLiteral("C1");
    o.Customer = QStringLiteral("Cust");
    o.BillDate = billDate;
    return o;
}

// The head's total: its goods and money lines.
inline void TotalOf(clsOrder& o, const BillLines& lines)
{
    o.TotalPrice = 0;
    for (const auto& m : lines.goods)
        o.TotalPrice += m->SumP();
    for (const auto& f : lines.fees)
        o.TotalPrice += f->BCSFMoney;
}

// A receipt (81) for customer C1 of one money line settling `rel`.
inline void ReceiptFor(clsOrder& o, BillLines& lines, const QString& rel, int relType, double amount)
{
    o.SetOrderType(81);
    o.InOutType = 1;
    o.CustomerCode = QStringLiteral("C1");
    o.Customer = QStringLiteral("Cust");
    o.TotalPrice = amount;
    auto fee = std::make_unique<clsFee>();
    fee->RelBillCode = rel;
    fee->RelOrderType = relType;
    fee->BCSFMoney = amount;
    lines.fees.push_back(std::move(fee));
}

class PostingTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        msgbox::SetScripted(true);
        msgbox::TakeShown();
        QString error;
        ASSERT_TRUE(testenv::MakeFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error)) << error.toStdString();
    }
    db::Connection& acc() { return fresh->conn(); }
    // An account set of its own for each case of a table: the one SetUp
    // made serves the first case.
    void FreshCase()
    {
        if (std::exchange(caseStarted, true))
            SetUp();
    }

    QJsonObject run(const QJsonObject& scenario, const std::function<void(int)>& afterOp = {})
    {
        const post::Result r = post::Run(acc(), SystemDb(), scenario, afterOp);
        EXPECT_EQ(r.exitCode, 0) << r.error.toStdString();
        return r.state;
    }
    QJsonObject run(const char* scenario) { return run(Json(scenario)); }
    // The same, the state after operation `at` kept in `early`: a scenario
    // that goes on from another checks both on one set.
    QJsonObject run(const QJsonObject& scenario, int at, QJsonObject& early)
    {
        return run(scenario, [&](int i) {
            if (i == at)
                early = post::State(acc());
        });
    }

    static double stock(const QJsonObject& s, const QString& ck, const QString& code)
    {
        for (const QJsonValue& v : s.value(QStringLiteral("stock")).toArray()) {
            const QJsonObject r = v.toObject();
            if (r.value(QStringLiteral("CKName")).toString() == ck && r.value(QStringLiteral("CLCode")).toString() == code)
                return r.value(QStringLiteral("Amount")).toDouble();
        }
        return 0;
    }
    static double cost(const QJsonObject& s, const QString& code)
    {
        return s.value(QStringLiteral("cost")).toObject().value(code).toDouble();
    }
    static QJsonObject bill(const QJsonObject& s, const QString& code)
    {
        return s.value(QStringLiteral("bills")).toObject().value(code).toObject();
    }
    static double head(const QJsonObject& s, const QString& code, const char* field)
    {
        return bill(s, code).value(QLatin1String(field)).toDouble();
    }
    static double line(const QJsonObject& s, const QString& code, int i, const char* field)
    {
        return bill(s, code).value(QStringLiteral("lines")).toArray().at(i).toObject().value(QLatin1String(field)).toDouble();
    }
    static QJsonObject party(const QJsonObject& s, const QString& code)
    {
        for (const QJsonValue& v : s.value(QStringLiteral("parties")).toArray())
            if (v.toObject().value(QStringLiteral("Code")).toString() == code)
                return v.toObject();
        return {};
    }
    static QJsonArray events(const QJsonObject& s) { return s.value(QStringLiteral("events")).toArray(); }
    // The events of operations `from` up to `to` (not included; -1: to the end).
    static QJsonArray events(const QJsonObject& s, int from, int to = -1)
    {
        QJsonArray out;
        for (const QJsonValue& v : events(s)) {
            const int op = v.toObject().value(QStringLiteral("op")).toInt();
            if (op >= from && (to < 0 || op < to))
                out.append(v);
        }
        return out;
    }
    // The events of each scenario run joined, by where Joined said each one's operations start.
    static std::vector<QJsonArray> eventsOfEach(const QJsonObject& s, const std::vector<int>& firstOp)
    {
        std::vector<QJsonArray> out;
        for (std::size_t i = 0; i < firstOp.size(); ++i)
            out.push_back(events(s, firstOp[i], i + 1 < firstOp.size() ? firstOp[i + 1] : -1));
        return out;
    }

    // The scenarios, each its codes marked "x<i>" by its place i, run as one
    // by `runs` (run, or a fixture's checked run): the state after and each
    // one's events.
    template <typename Runs>
    static std::pair<QJsonObject, std::vector<QJsonArray>> runTagged(const QList<QJsonObject>& scenarios, Runs runs)
    {
        QList<QJsonObject> tagged;
        for (qsizetype i = 0; i < scenarios.size(); ++i)
            tagged << Tagged(scenarios.at(i), QStringLiteral("x%1").arg(i));
        std::vector<int> firstOp;
        QJsonObject state = runs(Joined(tagged, &firstOp));
        std::vector<QJsonArray> each = eventsOfEach(state, firstOp);
        return {std::move(state), std::move(each)};
    }

    std::unique_ptr<testdb::Fresh> fresh;
    bool caseStarted = false;
};

}  // namespace posting
