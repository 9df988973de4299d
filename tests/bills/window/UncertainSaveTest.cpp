// A new bill whose save lost the answer to its COMMIT, typed into the bill
// window on the server: the message names the number the save took, and
// saving again stores the bill once, whether the first save was kept or
// not, and takes a new number only when another bill holds that one. A
// bill that save stored and another workstation changed, replaced or
// deleted since is left as it is, and the person is told.
#include "bills/BillOps.h"
#include "bills/PostScenario.h"
#include "tests/bills/window/BillWindowEnv.h"
#include "tests/support/LossyProxy.h"

#include <functional>
#include <QJsonDocument>
#include <utility>

namespace {

class UncertainSave : public billwin::BillWindow {
protected:
    void SetUp() override
    {
        BillWindow::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() != db::Kind::Server)
            GTEST_SKIP() << "a lost answer is the server's";
        direct = std::move(gDbAdo);
        relay = std::make_unique<testdb::LossyProxy>(direct->Server);
        gDbAdo = relay->Connect(account->name());
        ASSERT_TRUE(gDbAdo->IsOpen()) << gDbAdo->LastErrorText().toStdString();
    }
    void TearDown() override
    {
        BillWindow::TearDown();
        relay.reset();
        direct.reset();
    }
    // The save whose COMMIT reaches the server and whose answer is lost, or
    // whose COMMIT is lost on its way; the number it named.
    QString saveUncertainly(dlgOrder& w, bool commitReachesServer = true)
    {
        if (commitReachesServer)
            relay->LoseReplyTo("COMMIT");
        else
            relay->LoseRequest("COMMIT");
        w.ClickButton(QStringLiteral("Save"));
        EXPECT_TRUE(relay->Lost());
        const QStringList shown = billwin::Messages();
        const QString prefix = db::Connection::UncertainText() + BillOps::UncertainBillText({});
        EXPECT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
        if (shown.isEmpty() || !shown.front().startsWith(prefix))
            return {};
        const QString code = shown.front().mid(prefix.size());
        EXPECT_EQ(w.txtCode->text(), code);
        EXPECT_TRUE(w.Changed());
        return code;
    }
    // Another workstation's receipt of one G2, saved through `ops`.
    void saveTheirs(BillOps& ops, clsOrder& theirs)
    {
        theirs.SetOrderType(31);
        theirs.InOutType = 1;
        theirs.InCK = QStringLiteral("门店仓");
        theirs.CustomerCode = QStringLiteral("V01");
        theirs.Customer = QStringLiteral("明光眼镜厂");
        BillLines lines = Goods(QStringLiteral("G2"), 1, 20);
        theirs.TotalPrice = 20;
        ASSERT_TRUE(ops.Save(theirs, lines).done);
        billwin::Messages();
    }
    int receipts(const QString& code = {})
    {
        return (code.isEmpty() ? Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=31"))
                               : Value(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType=31 And Code=?"), {code}))
            .toInt();
    }
    // Every bill, the stock and the totals as stored.
    QString state() { return QString::fromUtf8(QJsonDocument(post::State(*direct)).toJson(QJsonDocument::Compact)); }
    double bought() { return Value(QStringLiteral("Select TotalJE From Pub_Vender Where Code='V01'")).toDouble(); }

    std::unique_ptr<db::Connection> direct;
    std::unique_ptr<testdb::LossyProxy> relay;
};

TEST_P(UncertainSave, SavingAgainAfterAKeptSaveChangesTheBillItStored)
{
    const double stock = Stock(QStringLiteral("门店仓"), QStringLiteral("G1"));
    const double before = bought();
    dlgOrder& w = TypedReceipt();
    const QString code = saveUncertainly(w);
    ASSERT_FALSE(code.isEmpty());
    // The save was kept: saving again finds it under its number and changes it.
    EXPECT_EQ(receipts(code), 1);
    w.ClickButton(QStringLiteral("Save"));
    EXPECT_EQ(billwin::Messages(), QStringList{QStringLiteral("保存或修改单据成功！")});
    EXPECT_EQ(receipts(), 1);
    EXPECT_EQ(receipts(code), 1);
    EXPECT_EQ(w.txtCode->text(), code);
    EXPECT_FALSE(w.Changed());
    EXPECT_DOUBLE_EQ(Stock(QStringLiteral("门店仓"), QStringLiteral("G1")), stock + 2);
    EXPECT_DOUBLE_EQ(bought(), before + 100);
}

// The same user on another workstation deletes, replaces or changes the
// bill the lost answer's save stored, before this one saves again (after
// one more save whose answer was lost, in one case): saving again leaves
// their bill as it is and says so.
TEST_P(UncertainSave, ABillChangedReplacedOrDeletedSinceAKeptSaveIsLeftAsItIs)
{
    struct Case {
        const char* name;
        bool lostAgain;  // a save again whose answer was lost as well comes first
        bool deleted;    // the bill is gone, not changed
        std::function<void(BillOps&, const QString& code)> meanwhile;
    };
    const auto remove = [](BillOps& ops, const QString& code) {
        clsOrder kept;
        kept.SetOrderType(31);
        kept.Code = code;
        ASSERT_TRUE(ops.Delete(kept).done);
        billwin::Messages();
    };
    // Deleted, then their own receipt takes the number and the head id.
    const auto replace = [this, &remove](BillOps& ops, const QString& code) {
        const int id = Value(QStringLiteral("Select ID From JXC_IOCK Where Code=?"), {code}).toInt();
        ASSERT_NO_FATAL_FAILURE(remove(ops, code));
        clsOrder theirs;
        ASSERT_NO_FATAL_FAILURE(saveTheirs(ops, theirs));
        ASSERT_EQ(theirs.Code, code);
        ASSERT_EQ(theirs.ID, id);
    };
    // Opened and saved with five G1 instead of two.
    const auto change = [](BillOps& ops, const QString& code) {
        clsOrder stored;
        BillLines lines;
        ASSERT_TRUE(ops.Load(stored, 31, code, true) && ops.engine().LoadLines(stored, lines));
        ASSERT_EQ(lines.goods.size(), 1U);
        lines.goods.front()->SetAmount(5);
        stored.TotalPrice = 250;
        ASSERT_TRUE(ops.Save(stored, lines).done);
        billwin::Messages();
    };
    const Case cases[] = {
        {"deleted", false, true, remove},
        {"replaced by their own", false, false, replace},
        {"changed", false, false, change},
        {"changed after a save again whose answer was lost too", true, false, change},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        dlgOrder& w = TypedReceipt();
        const QString code = saveUncertainly(w);
        ASSERT_FALSE(code.isEmpty());
        ASSERT_EQ(receipts(code), 1);
        if (k.lostAgain) {
            relay->LoseReplyTo("COMMIT");
            w.ClickButton(QStringLiteral("Save"));
            EXPECT_EQ(billwin::Messages(), QStringList{db::Connection::UncertainText() + BillOps::UncertainBillText(code)});
        }
        EngineOptions same;
        same.UserID = gUserID;
        same.UserName = gUserName;
        BillOps other(*direct, same, gDbSys.get());
        ASSERT_NO_FATAL_FAILURE(k.meanwhile(other, code));
        const QString before = state();

        w.ClickButton(QStringLiteral("Save"));
        EXPECT_EQ(billwin::Messages(), QStringList{BillOps::ChangedSinceText(code, k.deleted)});
        EXPECT_EQ(state(), before);
        EXPECT_EQ(w.txtCode->text(), code);
        EXPECT_TRUE(w.Changed());
        // Saving yet again says the same and changes nothing either.
        w.ClickButton(QStringLiteral("Save"));
        EXPECT_EQ(billwin::Messages(), QStringList{BillOps::ChangedSinceText(code, k.deleted)});
        EXPECT_EQ(state(), before);
    }
}

// A save again whose answer was lost as well, then one more: the bill is
// still the one these saves wrote, and it is changed.
TEST_P(UncertainSave, SavingAgainAfterTwoKeptSavesChangesTheBillTheyStored)
{
    dlgOrder& w = TypedReceipt();
    const QString code = saveUncertainly(w);
    ASSERT_FALSE(code.isEmpty());
    relay->LoseReplyTo("COMMIT");
    w.ClickButton(QStringLiteral("Save"));
    EXPECT_EQ(billwin::Messages(), QStringList{db::Connection::UncertainText() + BillOps::UncertainBillText(code)});
    w.ClickButton(QStringLiteral("Save"));
    EXPECT_EQ(billwin::Messages(), QStringList{QStringLiteral("保存或修改单据成功！")});
    EXPECT_EQ(receipts(), 1);
    EXPECT_EQ(receipts(code), 1);
    EXPECT_FALSE(w.Changed());
}

TEST_P(UncertainSave, ANumberAnotherBillTookMeanwhileIsNotChanged)
{
    dlgOrder& w = TypedReceipt();
    const QString code = saveUncertainly(w, false);
    ASSERT_FALSE(code.isEmpty());
    // Not kept, and a clerk on another workstation, numbered as this user, saved a receipt that took the number.
    EngineOptions clerk;
    clerk.UserID = gUserID;
    clerk.UserName = QStringLiteral("clerk");
    BillOps other(*direct, clerk, gDbSys.get());
    clsOrder theirs;
    ASSERT_NO_FATAL_FAILURE(saveTheirs(other, theirs));
    ASSERT_EQ(theirs.Code, code);

    w.ClickButton(QStringLiteral("Save"));
    // Saved under the next number, which the message names.
    EXPECT_EQ(billwin::Messages(),
              QStringList{QStringLiteral("已经成功保存到数据库中!") + BillOps::NumberTakenText(code, w.txtCode->text())});
    EXPECT_EQ(receipts(), 2);
    EXPECT_NE(w.txtCode->text(), code);
    EXPECT_EQ(Value(QStringLiteral("Select BillMan From JXC_IOCK Where Code=?"), {code}), QStringLiteral("clerk"));
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode=?"), {code}), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select CLCode From JXC_IOCKCJB Where BillCode=?"), {code}), QStringLiteral("G2"));
}

TEST_P(UncertainSave, ANumberTheSameUserTookAfterASaveThatWasNotKeptIsNotChanged)
{
    const int lastId = Value(QStringLiteral("Select Max(ID) From JXC_IOCK")).toInt();
    dlgOrder& w = TypedReceipt();
    const QString code = saveUncertainly(w, false);
    ASSERT_FALSE(code.isEmpty());
    ASSERT_EQ(receipts(), 0);
    // The same user on another workstation saves a receipt: it takes the
    // number and the head id the lost save had taken.
    EngineOptions same;
    same.UserID = gUserID;
    same.UserName = gUserName;
    BillOps other(*direct, same, gDbSys.get());
    clsOrder theirs;
    ASSERT_NO_FATAL_FAILURE(saveTheirs(other, theirs));
    ASSERT_EQ(theirs.Code, code);
    ASSERT_EQ(theirs.ID, lastId + 1);

    w.ClickButton(QStringLiteral("Save"));
    // Saved under the next number, which the message names.
    EXPECT_EQ(billwin::Messages(),
              QStringList{QStringLiteral("已经成功保存到数据库中!") + BillOps::NumberTakenText(code, w.txtCode->text())});
    EXPECT_EQ(receipts(), 2);
    EXPECT_NE(w.txtCode->text(), code);
    EXPECT_EQ(Value(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {code}).toDouble(), 20);
    EXPECT_EQ(Value(QStringLiteral("Select Count(*) From JXC_IOCKCJB Where BillCode=?"), {code}), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("Select CLCode From JXC_IOCKCJB Where BillCode=?"), {code}), QStringLiteral("G2"));
    EXPECT_EQ(Value(QStringLiteral("Select CLCode From JXC_IOCKCJB Where BillCode=?"), {w.txtCode->text()}),
              QStringLiteral("G1"));
}

TEST_P(UncertainSave, SavingAgainAfterACommitLostOnItsWayStoresItOnceUnderItsNumber)
{
    const double stock = Stock(QStringLiteral("门店仓"), QStringLiteral("G1"));
    dlgOrder& w = TypedReceipt();
    const QString code = saveUncertainly(w, false);
    ASSERT_FALSE(code.isEmpty());
    ASSERT_EQ(receipts(), 0);
    w.ClickButton(QStringLiteral("Save"));
    EXPECT_EQ(billwin::Messages(), QStringList{QStringLiteral("已经成功保存到数据库中!")});
    EXPECT_EQ(receipts(), 1);
    EXPECT_EQ(receipts(code), 1);
    EXPECT_EQ(w.txtCode->text(), code);
    EXPECT_DOUBLE_EQ(Stock(QStringLiteral("门店仓"), QStringLiteral("G1")), stock + 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, UncertainSave, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
