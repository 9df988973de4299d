// 切换用户 while the administrator's bill window is open: a clerk held to
// another warehouse, without the cost right, logs in. The window closes; kept
// open with unsaved work, it acts, checks and shows as the clerk.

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
    // 销售开单 opened from the main window, showing Admin's sale.
    QPointer<dlgOrder> openSale()
    {
        main->ExecuteCommand(1084);
        QPointer<dlgOrder> w;
        for (QWidget* top : shell::LoadedWindows())
            if (auto* o = qobject_cast<dlgOrder*>(top))
                w = o;
        if (!w) {
            ADD_FAILURE() << "no bill window";
            return w;
        }
        w->ClickButton(QStringLiteral("Last"));
        EXPECT_EQ(w->txtCode->text(), saleCode);
        return w;
    }
    void switchTo(const QString& user, const QString& password)
    {
        ModalScript script;
        script.then([&](QWidget* w) {
            auto* login = qobject_cast<frmLogin*>(w);
            ASSERT_NE(login, nullptr);
            testenv::LogIn(*login, user, password);
        });
        main->ExecuteCommand(1269);
        EXPECT_EQ(script.handled(), 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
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

    // Unsaved work kept open when asked (取消): the window now works as the clerk.
    switchTo(QStringLiteral("Admin"), QStringLiteral("Secret1"));
    w = openSale();
    ASSERT_TRUE(w);
    EXPECT_TRUE(costShown(*w));
    w->SetChanged(true);
    msgbox::ScriptAnswers({msgbox::Answer::Cancel});
    switchTo(QStringLiteral("clerk"), QStringLiteral("Clerk1"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(env->Messages().contains(QStringLiteral("单据已经改变，是否保存当前单据?")));
    EXPECT_FALSE(costShown(*w));
    // A return of Admin's sale would go back into 门店仓, which the clerk may not use.
    w->ClickMenu(QStringLiteral("buildxsthd"));
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("用户clerk没有仓库[门店仓]的权限，请重新选择仓库！")});
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM JXC_IOCK WHERE OrderType = 42")).toInt(), 0);
}

// The same user logging in again keeps the windows open.
TEST_P(UserSwitch, TheSameUserAgainKeepsTheWindows)
{
    QPointer<dlgOrder> w = openSale();
    ASSERT_TRUE(w);
    switchTo(QStringLiteral("Admin"), QStringLiteral("Secret1"));
    EXPECT_TRUE(w);
    EXPECT_TRUE(costShown(*w));
}

INSTANTIATE_TEST_SUITE_P(Backends, UserSwitch, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
