// The bill window in network mode while the server does not answer, and a
// new bill's number taken by another workstation before it is saved.
#include "bills/BillOps.h"
#include "platform/busy/ServerWaitBar.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/support/BusyWaitScope.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/WaitBarWatch.h"

#include <QDate>
#include <QTest>
#include <QThread>

namespace {

class ServerAway : public billwin::BillWindow {};

// 增加 while the server takes connections and never answers them: the
// person is told why no new bill came (cancelled at the busy bar, or the
// server gone), and the bill shown stays as it was; once the server answers,
// 增加 starts the new bill with its number.
TEST_P(ServerAway, ANewBillWhoseNumberGetsNoAnswerIsToldAndTheBillShownStays)
{
    if (GetParam() != db::Kind::Server)
        GTEST_SKIP() << "a server's connection";
    testdb::LossyProxy relay(gDbAdo->Server);
    gDbAdo = relay.Connect(account->name());
    ASSERT_TRUE(gDbAdo->IsOpen()) << gDbAdo->LastErrorText().toStdString();
    const auto other = account->openAnother();
    dlgOrder& w = TypedReceipt();
    w.ClickButton(QStringLiteral("Save"));
    ASSERT_EQ(billwin::Messages(), QStringList{QStringLiteral("已经成功保存到数据库中!")});
    const QString stored = w.Order()->Code;
    ASSERT_FALSE(stored.isEmpty());
    const struct {
        const char* name;
        bool press;
        QString told;
    } cases[] = {
        {"取消 while it connects", true, QStringLiteral("读取数据失败：") + db::Connection::CancelledText()},
        {"the server gone meanwhile", false, QStringLiteral("读取数据失败：") + db::Connection::UnreachableText()},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Connected, the server ends the session; the connect after it gets no answer.
        ASSERT_TRUE(gDbAdo->Scalar(QStringLiteral("SELECT 1")).isValid()) << gDbAdo->LastErrorText().toStdString();
        const int pid = gDbAdo->ServerPid();
        ASSERT_TRUE(other->Scalar(QStringLiteral("SELECT pg_terminate_backend(CAST(? AS integer))"), {pid}).toBool())
            << other->LastErrorText().toStdString();
        // Waited for without the event loop: a timer of the window must not connect again meanwhile.
        const auto gone = [&] {
            return other->Scalar(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = CAST(? AS integer)"), {pid})
                       .toInt()
                == 0;
        };
        for (int i = 0; i < 2000 && !gone(); ++i)
            QThread::msleep(5);
        ASSERT_TRUE(gone());
        relay.SetHoldNew(true);
        {
            const testenv::BusyWaitScope wait(300);
            const testenv::WaitBarWatch watch(
                [&](busy::ServerWaitBar& bar) {
                    if (k.press)
                        QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
                    relay.SetAway(true);
                    return true;
                },
                true);
            w.ClickButton(QStringLiteral("Add"));
            EXPECT_EQ(watch.Done(), 1);
        }
        EXPECT_EQ(billwin::Messages(), QStringList{k.told});
        ASSERT_NE(w.Order(), nullptr);
        EXPECT_EQ(w.Order()->Code, stored);
        EXPECT_NE(w.Order()->ID, 0);
        EXPECT_EQ(w.Lines()->grdPage->TextMatrix(1, w.Lines()->grdPage->ColIndex(QStringLiteral("CLCode"))),
                  QStringLiteral("G1"));
        relay.SetHoldNew(false);
        relay.SetAway(false);
    }
    w.ClickButton(QStringLiteral("Add"));
    EXPECT_TRUE(billwin::Messages().isEmpty());
    ASSERT_NE(w.Order(), nullptr);
    EXPECT_EQ(w.Order()->ID, 0);
    EXPECT_FALSE(w.Order()->Code.isEmpty());
    EXPECT_NE(w.Order()->Code, stored);
}

// A new bill whose number another workstation's bill took meanwhile is saved
// under the next number, and the saved message names it; a bill saved under
// the number shown says nothing more.
TEST_P(ServerAway, ANumberTakenMeanwhileIsNamedWhenTheBillIsSaved)
{
    const auto other = account->openAnother();
    for (const bool taken : {true, false}) {
        SCOPED_TRACE(taken ? "taken meanwhile" : "still free");
        dlgOrder& w = Open(31, 1078);
        const QString shown = w.Order()->Code;
        ASSERT_FALSE(shown.isEmpty());
        if (taken) {
            ASSERT_TRUE(other->Execute(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate, CustomerCode, Vender, InCK) "
                                                      "Values (900, ?, 31, ?, 'V01', '明光眼镜厂', '门店仓')"),
                                       {shown, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))}))
                << other->LastErrorText().toStdString();
        }
        Set(w, QStringLiteral("vender"), QStringLiteral("明光眼镜厂"));
        Set(w, QStringLiteral("inck"), QStringLiteral("门店仓"));
        TypeGoods(w, QStringLiteral("G1"));
        billwin::Messages();
        w.ClickButton(QStringLiteral("Save"));
        const QString saved = w.Order()->Code;
        EXPECT_EQ(saved != shown, taken) << saved.toStdString();
        EXPECT_EQ(billwin::Messages(),
                  QStringList{QStringLiteral("已经成功保存到数据库中!")
                              + (taken ? BillOps::NumberTakenText(shown, saved) : QString())});
        EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCK Where Code = ?"), {saved}), QStringLiteral("1"));
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, ServerAway, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
