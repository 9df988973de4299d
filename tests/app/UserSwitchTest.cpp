// 切换用户 while the administrator's bill window is open: a clerk held to
// another warehouse, without the cost right, logs in. The windows are settled
// before the login window: unsaved work is saved as the user who typed it, or
// the switch does not happen.

#include "bills/BillOps.h"
#include "bills/BillLines.h"
#include "bills/clsOrder.h"
#include "goods/clsMtl.h"
#include "bills/lines/OrderLines.h"
#include "bills/window/dlgOrder.h"
#include "foundation/Globals.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/PasswordHash.h"
#include "security/frmLogin.h"
#include "shell/WindowClasses.h"
#include "tests/app/WholeProgram.h"
#include "tests/startup/ModalScript.h"
#include "tests/support/LogIn.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/CtrlItemsComboList.h"
#include "tests/grids/GridDrive.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>

#include <memory>

namespace {

class UserSwitch : public WholeProgram {
protected:
    void SetUp() override
    {
        WholeProgram::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // A clerk of the second warehouse (加工仓) with a new user's rights.
        exec(QStringLiteral("INSERT INTO Sys_Users (ID, Name, Pwd, ParentID, IsGroup, OrderNo) VALUES (9, 'clerk', ?, 1, 0, 9)"),
             {password::Hash(QStringLiteral("Clerk1"))});
        exec(QStringLiteral("INSERT INTO Sys_Permission (UserID, RoleID, PermString) VALUES (9, 102060, '|2|')"));
        exec(QStringLiteral("INSERT INTO Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit) VALUES (1, 'G1', '钛架', 50, 100, '副')"));
        exec(QStringLiteral("INSERT INTO Pub_Customer (ID, Code, Name) VALUES (1, 'C01', '张先生')"));
        // Admin's sale out of the first warehouse (门店仓).
        EngineOptions o = EngineOptions::FromGlobals();
        o.AllowZeroKC = 1;
        BillOps ops(*gDbAdo, o, gDbSys.get());
        clsOrder sale;
        sale.SetOrderType(41);
        sale.InOutType = -1;
        sale.Customer = QStringLiteral("张先生");
        sale.CustomerCode = QStringLiteral("C01");
        sale.OutCK = QStringLiteral("门店仓");
        sale.BillDate = QStringLiteral("2026-03-01");
        BillLines lines;
        auto m = std::make_unique<clsMtl>();
        m->Code = QStringLiteral("G1");
        m->Name = QStringLiteral("钛架");
        m->SetAmount(1);
        m->SetCJPrice(100);
        m->CostPrice = 50;
        lines.goods.push_back(std::move(m));
        sale.TotalPrice = 100;
        ASSERT_TRUE(ops.Save(sale, lines).done);
        saleCode = sale.Code;
        env->Messages();
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(gDbAdo->Execute(sql, params)) << sql.toStdString() << ": " << gDbAdo->LastErrorText().toStdString();
    }
    // 销售开单 opened from the main window, on a new bill.
    QPointer<dlgOrder> openSaleWindow()
    {
        main->ExecuteCommand(1084);
        QPointer<dlgOrder> w;
        for (QWidget* top : shell::LoadedWindows())
            if (auto* o = qobject_cast<dlgOrder*>(top))
                w = o;
        if (!w)
            ADD_FAILURE() << "no bill window";
        return w;
    }
    // 销售开单 showing Admin's sale.
    QPointer<dlgOrder> openSale()
    {
        QPointer<dlgOrder> w = openSaleWindow();
        if (!w)
            return w;
        w->ClickButton(QStringLiteral("Last"));
        EXPECT_EQ(w->txtCode->text(), saleCode);
        return w;
    }
    void switchTo(const QString& user, const QString& password)
    {
        EXPECT_EQ(trySwitch(user, password), 1);
    }
    // 切换用户, logging in as the user when the login window shows (an empty
    // user closes it); how many login windows showed. `before` gets the
    // messages shown before the login window.
    int trySwitch(const QString& user, const QString& password, QStringList* before = nullptr)
    {
        ModalScript script;
        script.then([&](QWidget* w) {
            if (before)
                *before = env->Messages();
            auto* login = qobject_cast<frmLogin*>(w);
            ASSERT_NE(login, nullptr);
            if (user.isEmpty())
                login->close();
            else
                testenv::LogIn(*login, user, password);
        });
        main->ExecuteCommand(1269);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return script.handled();
    }
    // 销售开单 with a new bill typed in: the customer (none when empty), the
    // warehouse and one line of G1.
    QPointer<dlgOrder> typeNewSale(const QString& customer)
    {
        QPointer<dlgOrder> w = openSaleWindow();
        if (!w)
            return w;
        const auto set = [&](const QString& field, const QString& text) {
            forms::ControlItem* it = w->Field(field);
            if (!it) {
                ADD_FAILURE() << field.toStdString();
                return;
            }
            if (it->cmbBox && !it->IsLoadList)
                forms::LoadCtrlItemsComboList(*w->Head(), *it, 0);
            it->SetText(text);
        };
        if (!customer.isEmpty())
            set(QStringLiteral("customer"), customer);
        set(QStringLiteral("outck"), QStringLiteral("门店仓"));
        bills::OrderLines& lines = *w->Lines();
        lines.ProcAddDelMtl(2);
        grid::Grid& g = *lines.grdPage;
        testgrids::TypeInto(g, g.Row(), g.ColIndex(QStringLiteral("CLCode")), QStringLiteral("G1"));
        w->SetChanged(true);
        return w;
    }
    static bool costShown(dlgOrder& w)
    {
        grid::Grid& g = *w.Lines()->grdPage;
        const int c = g.ColIndex(QStringLiteral("CostPrice"));
        return c > 0 && !g.ColHidden(c);
    }

    QString saleCode;
};

TEST_P(UserSwitch, TheAdministratorsBillWindowClosesOrActsAsTheNewUser)
{
    // Nothing unsaved: the window closes, and the clerk starts on the home page.
    QPointer<dlgOrder> w = openSale();
    ASSERT_TRUE(w);
    switchTo(QStringLiteral("clerk"), QStringLiteral("Clerk1"));
    EXPECT_FALSE(w);
    EXPECT_EQ(gUserName, QStringLiteral("clerk"));
    EXPECT_NE(main->GetActiveDoc(), nullptr);
    EXPECT_EQ(main->PanelText(5), QStringLiteral("当前用户：clerk"));

    // Unsaved work kept open when asked (取消): no login window, Admin stays
    // with the window.
    switchTo(QStringLiteral("Admin"), QStringLiteral("Secret1"));
    w = openSale();
    ASSERT_TRUE(w);
    w->SetChanged(true);
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    EXPECT_EQ(trySwitch(QStringLiteral("clerk"), QStringLiteral("Clerk1")), 0);
    ASSERT_TRUE(w);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("单据已经改变，是否保存当前单据?")});
    EXPECT_EQ(gUserName, QStringLiteral("Admin"));
    EXPECT_TRUE(costShown(*w));
    EXPECT_EQ(main->PanelText(5), QStringLiteral("当前用户：Admin"));
}

// Admin's typed bill is asked about before the login window, and 是 stores it
// with Admin as its maker and a number of Admin's series; a save that is
// refused keeps the window and Admin, and a login cancelled after the windows
// were settled leaves Admin logged in.
TEST_P(UserSwitch, UnsavedWorkIsSettledAsItsTypistBeforeTheLogin)
{
    const QString question = QStringLiteral("单据已经改变，是否保存当前单据?");
    QPointer<dlgOrder> w = typeNewSale({});
    ASSERT_TRUE(w);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    EXPECT_EQ(trySwitch(QStringLiteral("clerk"), QStringLiteral("Clerk1")), 0);
    ASSERT_TRUE(w);
    EXPECT_EQ(env->Messages(), (QStringList{question, QStringLiteral("请选择客户！")}));
    EXPECT_EQ(gUserName, QStringLiteral("Admin"));
    msgbox::ScriptAnswers({msgbox::Answer::No});
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    env->Messages();

    const int before = gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM JXC_IOCK")).toInt();
    w = typeNewSale(QStringLiteral("张先生"));
    ASSERT_TRUE(w);
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    QStringList beforeLogin;
    EXPECT_EQ(trySwitch(QStringLiteral("clerk"), QStringLiteral("Clerk1"), &beforeLogin), 1);
    EXPECT_TRUE(beforeLogin.contains(question)) << beforeLogin.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(w);
    EXPECT_EQ(gUserName, QStringLiteral("clerk"));
    ASSERT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM JXC_IOCK")).toInt(), before + 1);
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("SELECT BillMan FROM JXC_IOCK ORDER BY ID DESC"));
    ASSERT_TRUE(rs && !rs->Eof());
    EXPECT_EQ(rs->Text(QStringLiteral("BillMan")), QStringLiteral("Admin"));

    // Back to Admin, then a login closed without logging in: Admin stays.
    switchTo(QStringLiteral("Admin"), QStringLiteral("Secret1"));
    EXPECT_EQ(trySwitch({}, {}), 1);
    EXPECT_EQ(gUserName, QStringLiteral("Admin"));
    EXPECT_EQ(main->PanelText(5), QStringLiteral("当前用户：Admin"));
}

// The windows are settled before anyone logs in, so the same user logging in
// again finds them closed, on the home page.
TEST_P(UserSwitch, TheSameUserAgainStartsOnTheHomePage)
{
    QPointer<dlgOrder> w = openSale();
    ASSERT_TRUE(w);
    switchTo(QStringLiteral("Admin"), QStringLiteral("Secret1"));
    EXPECT_FALSE(w);
    EXPECT_EQ(gUserName, QStringLiteral("Admin"));
    EXPECT_NE(main->GetActiveDoc(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Backends, UserSwitch, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
