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
#include <QString>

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

    std::unique_ptr<testdb::Fresh> fresh;
    bool caseStarted = false;
};

}  // namespace posting
