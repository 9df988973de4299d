// 取消 on the busy bar while the bill window's save reads the party typed
// in the head: the save stops there, says it was cancelled and stores
// nothing; saved again once the read is free, the bill names its party.
#include "platform/busy/ServerWaitBar.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/support/BusyWaitScope.h"
#include "tests/support/WaitBarWatch.h"

#include <QTest>

namespace {

class SaveCancel : public billwin::BillWindow {
protected:
    void SetUp() override
    {
        BillWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() != db::Kind::Server)
            GTEST_SKIP() << "a read another workstation keeps waiting is the server's";
        other = account->openAnother();
        ASSERT_TRUE(other->IsOpen());
    }
    void TearDown() override
    {
        other.reset();
        BillWindow::TearDown();
    }
    int receipts() { return Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=31")).toInt(); }

    std::unique_ptr<db::Connection> other;
};

TEST_P(SaveCancel, ACancelledReadOfTheVendorStopsTheSave)
{
    dlgOrder& w = TypedReceipt();
    billwin::Messages();

    // Another workstation keeps the vendors from being read.
    ASSERT_TRUE(other->BeginTrans());
    ASSERT_TRUE(other->Execute(QStringLiteral("LOCK TABLE Pub_Vender IN ACCESS EXCLUSIVE MODE")));
    {
        const testenv::BusyWaitScope wait(300);
        const testenv::WaitBarWatch watch([&](busy::ServerWaitBar& bar) {
            QTest::mouseClick(bar.CancelButton(), Qt::LeftButton);
            return true;
        });
        w.ClickButton(QStringLiteral("Save"));
        EXPECT_EQ(watch.Done(), 1);
    }
    other->RollbackTrans();
    EXPECT_EQ(billwin::Messages(),
              QStringList{QStringLiteral("保存失败：") + db::Connection::CancelledText()});
    EXPECT_EQ(receipts(), 0);
    EXPECT_TRUE(w.Changed());

    w.ClickButton(QStringLiteral("Save"));
    EXPECT_EQ(billwin::Messages(), QStringList{QStringLiteral("已经成功保存到数据库中!")});
    EXPECT_EQ(receipts(), 1);
    EXPECT_EQ(Value(QStringLiteral("Select CustomerCode From JXC_IOCK Where OrderType=31")), QStringLiteral("V01"));
}

INSTANTIATE_TEST_SUITE_P(Backends, SaveCancel, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
