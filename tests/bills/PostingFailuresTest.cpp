// The posting tool when the database fails an operation's query: the
// operation is reported as failed, never answered with a refusal or a value
// of 0, and it runs in the window's transactions, so that a failed roll-up
// takes its bill with it.
#include "tests/bills/PostingSupport.h"
#include "tests/support/LossyProxy.h"

#include <functional>
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLatin1String>
#include <QString>

namespace {

using posting::PostingTest;

// The first operation runs on a working database, the fault is then put in, and the second
// operation has to meet it. The rows cover a failing lookup, a failing numbering and two failing
// roll-ups that come with a bill's save.
TEST_P(PostingTest, AnOperationWhoseQueryFailsIsReportedAsFailed)
{
    // The back end decides the wording of a fault: RAISE(ABORT) in a trigger is SQLite's, while a
    // constraint added as NOT VALID is PostgreSQL's. The renames work on both and ignore the flag.
    const bool server = GetParam() == db::Kind::Server;
    struct Case {
        const char* name;
        const char* ops;
        int breakAfter;  // the database fails from after this operation on
        std::function<QString(bool server)> fault;
        const char* action;  // the operation reported as failed
        // An empty text means that the row has no such bill to look for, and the check of the
        // stock is then skipped too.
        const char* absent;  // a bill that must not be stored
    } const cases[] = {
        {"a modify whose bill cannot be looked up",
         R"([{"op":"new","bill":{"code":"SO1","type":2,"party":"C1","out_ck":"W1"},"lines":[{"code":"G1","amount":2}]},
             {"op":"modify","code":"SO1","lines":[{"code":"G1","amount":3}]}])",
         0, [](bool) { return QStringLiteral("ALTER TABLE JXC_Order RENAME TO JXC_Order_away"); }, "modify", ""},
        {"a member payment whose row cannot be numbered",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
             {"op":"member_pay","member":"M1","JFValue":500}])",
         0, [](bool) { return QStringLiteral("ALTER TABLE Mem_Pay RENAME TO Mem_Pay_away"); }, "member_pay", ""},
        {"a bill whose member roll-up fails",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
             {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","member":"M1"},
              "lines":[{"code":"G1","amount":4,"origin_price":10}],"recompute_member":true}])",
         0,
         [](bool server) {
             // NOT VALID leaves the rows already there unchecked, but an update is still checked.
             // The sale would set TotalXF to 4 * 10 = 40 and is refused, whereas the trigger
             // refuses any update of a Member row, whatever its values.
             return server ? QStringLiteral("ALTER TABLE Member ADD CONSTRAINT no_totals CHECK (COALESCE(TotalXF, 0) = 0) NOT VALID")
                           : QStringLiteral("CREATE TRIGGER no_totals BEFORE UPDATE ON Member "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         "new", "S1"},
        {"a bill whose party totals fail",
         R"([{"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},"lines":[{"code":"G1","amount":10}]},
             {"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},
              "lines":[{"code":"G1","amount":4,"origin_price":10}]}])",
         0,
         [](bool server) {
             // The same device on the party's row: the customer's total would become 40. As
             // existing rows are not checked, a total that the earlier receipt left on the vendor
             // cannot keep the constraint from being added.
             return server ? QStringLiteral("ALTER TABLE Pub_Customer ADD CONSTRAINT no_totals CHECK (COALESCE(TotalJE, 0) = 0) NOT VALID")
                           : QStringLiteral("CREATE TRIGGER no_totals BEFORE UPDATE ON Pub_Customer "
                                            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         "new", "S1"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Every row needs a new set, since the one before it has a renamed table or a blocking
        // rule in it, and the rows reuse the same bill codes.
        FreshCase();
        QJsonObject sc = posting::Json(R"({
          "goods": [{"code": "G1", "cost_price": 5, "sale_price": 10, "tax": 0}],
          "warehouses": ["W1"],
          "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
          "members": [{"id": 1, "code": "M1"}]})");
        sc.insert(QStringLiteral("ops"), QJsonDocument::fromJson(QByteArray(k.ops)).array());
        // The callback runs after each operation with its index. The ASSERT inside it leaves just
        // the lambda, so a fault that cannot be put in marks the test failed while the run goes
        // on.
        const post::Result r = post::Run(acc(), posting::SystemDb(), sc, [&](int index) {
            if (index == k.breakAfter) {
                ASSERT_TRUE(acc().Execute(k.fault(server))) << acc().LastErrorText().toStdString();
            }
        });
        // A failed operation is an event in the resulting state, not a failure of the run, so the
        // exit code stays 0.
        EXPECT_EQ(r.exitCode, 0) << r.error.toStdString();
        const QJsonArray ev = events(r.state);
        // Exactly one event also shows that the first operation, which ran before the fault, was
        // accepted.
        ASSERT_EQ(ev.size(), 1) << QJsonDocument(ev).toJson().toStdString();
        const QJsonObject e = ev.at(0).toObject();
        EXPECT_EQ(e.value(QStringLiteral("op")).toInt(), k.breakAfter + 1);
        EXPECT_EQ(e.value(QStringLiteral("kind")).toString(), QStringLiteral("failed"));
        EXPECT_EQ(e.value(QStringLiteral("action")).toString(), QLatin1String(k.action));
        if (*k.absent) {
            // The bill and its roll-up share one transaction, so neither may remain. The stock is
            // still the 10 of the receipt; a sale kept without its totals would have left 6.
            EXPECT_TRUE(bill(r.state, QLatin1String(k.absent)).isEmpty());
            EXPECT_DOUBLE_EQ(stock(r.state, QStringLiteral("W1"), QStringLiteral("G1")), 10);
        }
    }
}

// The commit of an operation in the harness's own transaction (a member's
// bill rolled up with its save, a member payment) whose answer is lost may
// have been kept: told uncertain, as the window tells it, never as failed.
TEST_P(PostingTest, AnOperationWhoseCommitsAnswerIsLostIsToldUncertain)
{
    // The relay sits between a client and a server, so the other back end has no reply that could
    // be lost on the way.
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a lost answer is the server's";
    struct Case {
        const char* name;
        // A single operation object, not an array as in the table of the test above; the receipt
        // that gives it stock is put before it further down.
        const char* op;
        const char* action;
        const char* stored;  // the count of what the kept operation stored
    } const cases[] = {
        {"a member's bill rolled up with its save",
         R"({"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1","member":"M1"},
             "lines":[{"code":"G1","amount":4,"origin_price":10}],"recompute_member":true})",
         "new", "Select Count(*) From JXC_IOCK Where Code='S1'"},
        {"a member payment", R"({"op":"member_pay","member":"M1","JFValue":500})", "member_pay",
         "Select Count(*) From Mem_Pay Where JFValue=500"},
        {"a bill", R"({"op":"new","bill":{"code":"S1","type":41,"party":"C1","out_ck":"W1"},
             "lines":[{"code":"G1","amount":4,"origin_price":10}]})",
         "new", "Select Count(*) From JXC_IOCK Where Code='S1'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FreshCase();
        // The relay stands in front of the same server, and the run uses the connection through
        // it. acc() remains a direct connection and can still be asked once the other has lost its
        // answer. It is declared before the connection and so outlives it.
        testdb::LossyProxy relay(acc().Server);
        const auto through = relay.Connect(fresh->name());
        ASSERT_TRUE(through->IsOpen()) << through->LastErrorText().toStdString();
        QJsonObject sc = posting::Json(R"({
          "goods": [{"code": "G1", "cost_price": 5, "sale_price": 10, "tax": 0}],
          "warehouses": ["W1"],
          "parties": [{"code": "V1", "name": "Vendor", "kind": "vendor"}, {"code": "C1", "name": "Cust", "kind": "customer"}],
          "members": [{"id": 1, "code": "M1"}]})");
        QJsonArray ops{posting::Json(R"({"op":"new","bill":{"code":"R1","type":31,"party":"V1","in_ck":"W1"},
                                          "lines":[{"code":"G1","amount":10}]})"),
                       posting::Json(k.op)};
        sc.insert(QStringLiteral("ops"), ops);
        // Armed after the receipt, operation 0, so that its commits are answered as usual and the
        // next COMMIT is that of the operation under test.
        const post::Result r = post::Run(*through, posting::SystemDb(), sc, [&](int index) {
            if (index == 0)
                relay.LoseReplyTo("COMMIT");
        });
        // Confirms that a reply really was dropped; otherwise a missing event below could be taken
        // for a wrong report.
        EXPECT_TRUE(relay.Lost());
        EXPECT_EQ(r.exitCode, 0) << r.error.toStdString();
        const QJsonArray ev = events(r.state);
        ASSERT_EQ(ev.size(), 1) << QJsonDocument(ev).toJson().toStdString();
        const QJsonObject e = ev.at(0).toObject();
        EXPECT_EQ(e.value(QStringLiteral("op")).toInt(), 1);
        EXPECT_EQ(e.value(QStringLiteral("kind")).toString(), QStringLiteral("failed"));
        // The event has the same kind as a plain failure, and this reason is what tells the caller
        // that the operation may have been stored.
        EXPECT_EQ(e.value(QStringLiteral("reason")).toString(), QStringLiteral("uncertain"));
        EXPECT_EQ(e.value(QStringLiteral("action")).toString(), QLatin1String(k.action));
        // Kept, as its answer was lost after the server ran it.
        EXPECT_EQ(acc().Scalar(QLatin1String(k.stored)).toInt(), 1);
    }
}

}  // namespace
