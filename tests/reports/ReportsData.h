#pragma once
// The shop's day the report tests read: a fixed set of bills posted through
// the bill engine on a fresh account set, and a recomputation of figures
// straight from the stored bill lines.

#include "bills/PostScenario.h"
#include "tests/bills/PostingSupport.h"
#include "data/TemplateDb.h"
#include "tests/support/TemplateSets.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "reports/analyses/Analyses.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"

#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <utility>
#include <vector>

namespace reportsdata {

// Goods G1 (no tax) and G2 (13 % tax); warehouses W1, W2.
//  01-10 R1 receipt W1: G1 10 at 10, G2 20 at 5       02-05 S1 issue W1: G1 4 (due in 30 days)
//  03-01 R2 receipt W1: G1 10 at 12                   03-05 P1 purchase return W1: G1 2 of R2
//  03-10 S2 issue W1: G2 5                            03-12 T1 transfer W1 -> W2: G1 3
//  03-15 SR sales return W1: G1 1 of S1               03-20 S3 issue W1: G1 1, then voided
inline const char* kShopDay = R"({
  "options": {"AllowZeroKC": 0},
  "goods": [{"code": "G1", "cost_price": 10, "sale_price": 20, "tax": 0},
            {"code": "G2", "cost_price": 5, "sale_price": 8, "tax": 13}],
  "warehouses": ["W1", "W2"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"},
              {"code": "C1", "name": "Cust", "kind": "customer"}],
  "ops": [
    {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1","date":"2026-01-10 09:00:00"},
     "lines":[{"code":"G1","amount":10,"origin_price":10},{"code":"G2","amount":20,"origin_price":5}]},
    {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","date":"2026-02-05 10:00:00"},
     "lines":[{"code":"G1","amount":4}]},
    {"op":"new","bill":{"code":"R2","type":31,"party":"V1","in_ck":"W1","date":"2026-03-01 09:00:00"},
     "lines":[{"code":"G1","amount":10,"origin_price":12}]},
    {"op":"new","bill":{"code":"P1","type":33,"party":"V1","out_ck":"W1","date":"2026-03-05 09:00:00"},
     "lines":[{"code":"G1","amount":2,"rel_bill":"R2"}]},
    {"op":"new","bill":{"code":"S2","type":41,"party":"C1","out_ck":"W1","date":"2026-03-10 11:00:00"},
     "lines":[{"code":"G2","amount":5}]},
    {"op":"new","bill":{"code":"T1","type":57,"in_ck":"W2","out_ck":"W1","date":"2026-03-12 12:00:00"},
     "lines":[{"code":"G1","amount":3}]},
    {"op":"new","bill":{"code":"SR","type":42,"party":"C1","in_ck":"W1","date":"2026-03-15 12:00:00"},
     "lines":[{"code":"G1","amount":1,"rel_bill":"S1"}]},
    {"op":"new","bill":{"code":"S3","type":41,"party":"C1","out_ck":"W1","date":"2026-03-20 12:00:00"},
     "lines":[{"code":"G1","amount":1}]},
    {"op":"void","code":"S3"}
  ]})";

// Figures that do not divide evenly. Goods X (cost 10, sale 20), Y (cost 5)
// and Z (cost 4) in W1, fixed cost (GoodsPriceCalcType 0):
//  2025-12-20 RZ receipt: Z 5 at 4
//  02-10 RA receipt: X 6 at 10, Y 4 at 5       02-20 SB issue: X 3 at 20
//  03-01 RB receipt: X 1 at 11                 03-10 SA issue: X 2 at 20
inline const char* kUnevenDay = R"({
  "options": {"AllowZeroKC": 0, "GoodsPriceCalcType": 0},
  "goods": [{"code": "X", "cost_price": 10, "sale_price": 20, "tax": 0},
            {"code": "Y", "cost_price": 5, "sale_price": 8, "tax": 0},
            {"code": "Z", "cost_price": 4, "sale_price": 6, "tax": 0}],
  "warehouses": ["W1"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"},
              {"code": "C1", "name": "Cust", "kind": "customer"}],
  "ops": [
    {"op":"new","bill":{"code":"RZ","type":31,"party":"V1","in_ck":"W1","date":"2025-12-20 09:00:00"},
     "lines":[{"code":"Z","amount":5,"origin_price":4,"cost_price":4}]},
    {"op":"new","bill":{"code":"RA","type":31,"party":"V1","in_ck":"W1","date":"2026-02-10 09:00:00"},
     "lines":[{"code":"X","amount":6,"origin_price":10,"cost_price":10},{"code":"Y","amount":4,"origin_price":5,"cost_price":5}]},
    {"op":"new","bill":{"code":"SB","type":41,"party":"C1","out_ck":"W1","date":"2026-02-20 10:00:00"},
     "lines":[{"code":"X","amount":3,"origin_price":20}]},
    {"op":"new","bill":{"code":"RB","type":31,"party":"V1","in_ck":"W1","date":"2026-03-01 09:00:00"},
     "lines":[{"code":"X","amount":1,"origin_price":11,"cost_price":11}]},
    {"op":"new","bill":{"code":"SA","type":41,"party":"C1","out_ck":"W1","date":"2026-03-10 10:00:00"},
     "lines":[{"code":"X","amount":2,"origin_price":20}]}
  ]})";

// Two shops, each in its own warehouse, with bills of both sides in each.
// Goods G1 (no tax) and G2 (13 % tax); vendors V1, V2; customers C1, C2; member M1.
//  01-10 R1 receipt W1: G1 10 at 10, G2 10 at 5     01-12 R2 receipt W2: G1 6 at 12, G2 4 at 6
//  02-05 S1 issue W1 to C1: G1 4                     02-06 S2 issue W2 to C2: G1 2, G2 1
//  03-01 O1 sales order of C1 (no warehouse)         03-05 P1 purchase return W2: G1 1 of R2
//  03-12 T1 transfer W1 -> W2: G2 3                  03-15 SR sales return W1: G1 1 of S1
//  03-16 H1 member sale W1: G1 1                     03-17 H2 member sale W2: G2 1
//  03-20 K1 receipt of C1 (no warehouse): 20 on S1    03-21 S4 issue W2 to C1: G2 2
//  03-22 K2 receipt of C1: 10 on S1, 15 on S4         03-23 K3 receipt of C2: 5 settling no bill
//  03-24 F1 payment to V2: 12 on R2                   03-24 F2 payment to V1: 8 on R1
inline const char* kTwoShops = R"({
  "options": {"AllowZeroKC": 0},
  "goods": [{"code": "G1", "cost_price": 10, "sale_price": 20, "tax": 0},
            {"code": "G2", "cost_price": 5, "sale_price": 8, "tax": 13}],
  "warehouses": ["W1", "W2"],
  "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"},
              {"code": "V2", "name": "Vendor2", "kind": "vendor"},
              {"code": "C1", "name": "Cust", "kind": "customer"},
              {"code": "C2", "name": "Cust2", "kind": "customer"}],
  "members": [{"id": 1, "code": "M1"}],
  "ops": [
    {"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1","date":"2026-01-10 09:00:00"},
     "lines":[{"code":"G1","amount":10,"origin_price":10},{"code":"G2","amount":10,"origin_price":5}]},
    {"op":"new","bill":{"code":"R2","type":31,"party":"V2","in_ck":"W2","date":"2026-01-12 09:00:00"},
     "lines":[{"code":"G1","amount":6,"origin_price":12},{"code":"G2","amount":4,"origin_price":6}]},
    {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","date":"2026-02-05 10:00:00"},
     "lines":[{"code":"G1","amount":4}]},
    {"op":"new","bill":{"code":"S2","type":41,"party":"C2","out_ck":"W2","date":"2026-02-06 10:00:00"},
     "lines":[{"code":"G1","amount":2},{"code":"G2","amount":1}]},
    {"op":"new","bill":{"code":"O1","type":2,"party":"C1","date":"2026-03-01 09:00:00"},
     "lines":[{"code":"G1","amount":5}]},
    {"op":"new","bill":{"code":"P1","type":33,"party":"V2","out_ck":"W2","date":"2026-03-05 09:00:00"},
     "lines":[{"code":"G1","amount":1,"rel_bill":"R2"}]},
    {"op":"new","bill":{"code":"T1","type":57,"in_ck":"W2","out_ck":"W1","date":"2026-03-12 12:00:00"},
     "lines":[{"code":"G2","amount":3}]},
    {"op":"new","bill":{"code":"SR","type":42,"party":"C1","in_ck":"W1","date":"2026-03-15 12:00:00"},
     "lines":[{"code":"G1","amount":1,"rel_bill":"S1"}]},
    {"op":"new","bill":{"code":"H1","type":46,"member":"M1","out_ck":"W1","date":"2026-03-16 12:00:00"},
     "lines":[{"code":"G1","amount":1}]},
    {"op":"new","bill":{"code":"H2","type":46,"member":"M1","out_ck":"W2","date":"2026-03-17 12:00:00"},
     "lines":[{"code":"G2","amount":1}]},
    {"op":"new","bill":{"code":"K1","type":81,"party":"C1","date":"2026-03-20 12:00:00"},
     "money_lines":[{"rel_bill":"S1","amount":20}]},
    {"op":"new","bill":{"code":"S4","type":41,"party":"C1","out_ck":"W2","date":"2026-03-21 10:00:00"},
     "lines":[{"code":"G2","amount":2}]},
    {"op":"new","bill":{"code":"K2","type":81,"party":"C1","date":"2026-03-22 12:00:00"},
     "money_lines":[{"rel_bill":"S1","amount":10},{"rel_bill":"S4","amount":15}]},
    {"op":"new","bill":{"code":"K3","type":81,"party":"C2","date":"2026-03-23 12:00:00"},
     "money_lines":[{"amount":5}]},
    {"op":"new","bill":{"code":"F1","type":71,"party":"V2","date":"2026-03-24 12:00:00"},
     "money_lines":[{"rel_bill":"R2","amount":12}]},
    {"op":"new","bill":{"code":"F2","type":71,"party":"V1","date":"2026-03-24 13:00:00"},
     "money_lines":[{"rel_bill":"R1","amount":8}]}
  ]})";

// One stored movement line of a valid bill.
struct Line {
    QString bill, date, ck, code;
    int type = 0, io = 0;
    double amount = 0, cost = 0, price = 0, cj = 0, sump = 0, cess = 0;
};

class ShopDay : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        ASSERT_TRUE(folder.Enter());
        msgbox::SetScripted(true);
        QString error;
        const QByteArray day(scenario());
        const testenv::Fill post = [&day](db::Connection& c, QString* why) {
            const post::Result r = post::Run(c, posting::SystemDb(), QJsonDocument::fromJson(day).object());
            *why = r.error;
            return r.exitCode == 0;
        };
        if (changesTheDay())
            ASSERT_TRUE(testenv::CopyFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error,
                                                  QString::fromLatin1(day), post))
                << error.toStdString();
        else
            ASSERT_TRUE(testenv::ShareFromTemplate(fresh, GetParam(), data::TemplateKind::Account, &error,
                                                   QString::fromLatin1(day), post))
                << error.toStdString();
        // Every test of the process finds the day as posted: its lines are read once.
        static std::map<std::pair<int, const char*>, std::vector<Line>> posted;
        const std::pair<int, const char*> key{static_cast<int>(GetParam()), scenario()};
        if (!posted.contains(key)) {
            auto rs = acc().OpenRecordset(QStringLiteral(
                "SELECT h.Code, h.BillDate, h.OrderType, l.CKName, l.CLCode, l.IOType, l.Amount, l.CostPrice, l.Price, "
                "l.CJPrice, l.SumP, l.SumCess FROM JXC_IOCKCJB l INNER JOIN JXC_IOCK h ON h.Code = l.BillCode "
                "WHERE COALESCE(h.FlagE, 0) > -1 AND COALESCE(l.EditFlag, 0) > -1 AND h.OrderType > 10 ORDER BY l.ID"));
            ASSERT_TRUE(rs);
            std::vector<Line> read;
            for (; !rs->Eof(); rs->MoveNext())
                read.push_back({rs->Text("Code"), rs->Text("BillDate"), rs->Text("CKName"), rs->Text("CLCode"),
                                rs->Int("OrderType"), rs->Int("IOType"), rs->Number("Amount"), rs->Number("CostPrice"),
                                rs->Number("Price"), rs->Number("CJPrice"), rs->Number("SumP"), rs->Number("SumCess")});
            ASSERT_EQ(read.size(), lineCount());
            posted.emplace(key, std::move(read));
        }
        lines = posted.at(key);
    }

    virtual const char* scenario() const { return kShopDay; }
    // Whether the test writes into the day, a copy of one the process posted:
    // else it reads one the tests of the process share, which it cannot change.
    virtual bool changesTheDay() const { return false; }
    // The transfer has two lines, the void bill none.
    virtual size_t lineCount() const { return 9; }

    db::Connection& acc() { return fresh->conn(); }

    reports::AnalysisInput march(int gridType) const
    {
        reports::AnalysisInput in;
        in.gridType = gridType;
        in.start = QStringLiteral("2026-03-01 00:00:00");
        in.end = QStringLiteral("2026-03-31 23:59:59");
        in.year = 2026;
        in.groupFields = reports::GroupFieldList(false, false);
        in.today = QDate(2026, 4, 20);
        return in;
    }

    // Sum of f over the lines that pass `keep`.
    double recompute(const std::function<bool(const Line&)>& keep, const std::function<double(const Line&)>& f) const
    {
        double s = 0;
        for (const Line& l : lines)
            if (keep(l))
                s += f(l);
        return s;
    }

    // The result's rows whose `key` column has the value, as read by `column`.
    static double cell(db::Recordset& rs, const QString& keyColumn, const QString& key, const QString& column,
                       const QString& key2Column = {}, const QString& key2 = {})
    {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            if (rs.Text(keyColumn) == key && (key2Column.isEmpty() || rs.Text(key2Column) == key2))
                return rs.Number(column);
        ADD_FAILURE() << "no row " << key.toStdString() << " " << key2.toStdString();
        return 0;
    }

    static QString cellText(db::Recordset& rs, const QString& keyColumn, const QString& key, const QString& column)
    {
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
            if (rs.Text(keyColumn) == key)
                return rs.Text(column);
        ADD_FAILURE() << "no row " << key.toStdString();
        return {};
    }

    testenv::ProgramFolder folder;
    std::unique_ptr<testdb::Fresh> fresh;
    std::vector<Line> lines;
};

class UnevenDay : public ShopDay {
protected:
    const char* scenario() const override { return kUnevenDay; }
    size_t lineCount() const override { return 6; }
};

class ChangedShopDay : public ShopDay {
protected:
    bool changesTheDay() const override { return true; }
};

class ChangedUnevenDay : public UnevenDay {
protected:
    bool changesTheDay() const override { return true; }
};


}  // namespace reportsdata
