// Another program (or workstation) restores the account set while this one
// has the supplier's entry dialog open and typed into: the restore is
// noticed inside the dialog's own loop. The dialog stays with its input,
// saving it says that the set was restored, and once the dialog is closed the
// windows close and the login opens on the restored set.

#include "bills/lines/OrderLines.h"
#include "bills/window/dlgOrder.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/CtrlItemsComboList.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/msgbox/ShowHook.h"
#include "records/entry/dlgInputEx.h"
#include "records/window/dlgCustomer.h"
#include "security/frmLogin.h"
#include "shell/WindowClasses.h"
#include "startup/BackupRestore.h"
#include "tests/app/WholeProgram.h"
#include "tests/grids/GridDrive.h"
#include "tests/records/entry/EntryEnv.h"
#include "tests/startup/ModalScript.h"
#include "tests/support/LogIn.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>

#include <memory>
#include <utility>

namespace {

class RestoreNoticed : public WholeProgram {};

TEST_P(RestoreNoticed, ADialogOpenKeepsItsInputAndTheWindowsCloseOnceItIsGone)
{
    gDBType = env->server() ? 1 : 0;
    const QString code = gDbAdo->Database;
    const QString file = gDbAdo->Server;
    const QString backup = env->path(QStringLiteral("set.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, code, *gDbAdo, false), QString());

    main->ExecuteCommand(1243);
    QPointer<dlgCustomer> vendors = qobject_cast<dlgCustomer*>(shell::GetActiveFormByName(QStringLiteral("dlgCustomer")));
    ASSERT_TRUE(vendors);
    const QString typed = QStringLiteral("明光眼镜厂");
    bool acted = false;
    entrytest::WhenEntryShown([&](records::dlgInputEx& dlg) {
        acted = true;
        entrytest::Type(dlg, QStringLiteral("Name"), typed);
        // Restored elsewhere; this program's login watch finds out, inside the dialog's loop.
        ASSERT_EQ(env->server() ? DBRestoreDatabase(backup, code, {}, 1, true) : DBRestoreFile(backup, file), QString());
        main->LoginCheckTick();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_TRUE(vendors);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(entrytest::Field(dlg, QStringLiteral("Name"))->Text(), typed);
        // Saving cannot reach the restored set, and says so; the input stays.
        entrytest::Press(dlg, QStringLiteral("OK"));
        EXPECT_TRUE(dlg.isVisible());
        // Closing asks about the input; saving it (是) fails the same way and the dialog stays.
        msgbox::ScriptAnswers({msgbox::Answer::Yes});
        dlg.close();
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_EQ(entrytest::Field(dlg, QStringLiteral("Name"))->Text(), typed);
        entrytest::Press(dlg, QStringLiteral("Cancel"));
    });
    vendors->WinCmdMsg(1332);
    EXPECT_TRUE(acted);
    const QStringList shown = env->Messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown[0].startsWith(env->server() ? QStringLiteral("帐套【明光眼镜店】已经在服务器上被恢复")
                                                  : QStringLiteral("帐套【明光眼镜店】已经被另一个程序恢复")))
        << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(shown.count(shown[0]), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("单据已经改变，是否保存当前单据?"))) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_GE(shown.filter(db::Connection::ReplacedText()).size(), 2) << shown.join(QLatin1Char('|')).toStdString();

    // With the dialog gone, the windows close and the login opens on the restored set.
    ModalScript script;
    script.then([](QWidget* w) {
        auto* login = qobject_cast<frmLogin*>(w);
        ASSERT_NE(login, nullptr);
        testenv::LogIn(*login, QStringLiteral("Admin"), QStringLiteral("Secret1"));
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.handled() == 1 && !vendors; }, 10000));
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    EXPECT_FALSE(gDbAdo->WasReplaced());
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM Pub_Vender WHERE Name = ?"), {typed}).toInt(), 0);
    gDBType = 0;
}

// A bill window with typed lines, kept open through the restore: the notice
// comes once and the window stays as it is, asking nothing; it offers no
// save (前项/后项 included) and reads nothing more; closing it asks once,
// 否 being what Enter answers; the login follows.
TEST_P(RestoreNoticed, AKeptBillWindowStaysAsItIsAndClosesWithOneQuestion)
{
    gDBType = env->server() ? 1 : 0;
    const QString backup = env->path(QStringLiteral("set.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, gDbAdo->Database, *gDbAdo, false), QString());
    main->ExecuteCommand(1084);
    QPointer<dlgOrder> bill;
    for (QWidget* w : shell::LoadedWindows())
        if (auto* o = qobject_cast<dlgOrder*>(w))
            bill = o;
    ASSERT_TRUE(bill);
    bill->SetChanged(true);
    env->Messages();

    ASSERT_EQ(env->server() ? DBRestoreDatabase(backup, gDbAdo->Database, {}, 1, true)
                            : DBRestoreFile(backup, gDbAdo->Server),
              QString());
    const QString question = dlgOrder::RestoredCloseQuestion();
    main->LoginCheckTick();
    ASSERT_TRUE(bill);
    EXPECT_TRUE(bill->isVisible());
    QStringList shown = env->Messages();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].contains(QStringLiteral("恢复"))) << shown[0].toStdString();
    // Later checks, and a statement that finds the set restored, tell nothing more.
    main->LoginCheckTick();
    EXPECT_FALSE(gDbAdo->Execute(QStringLiteral("UPDATE Pub_CJB SET Name = Name")));
    // The statement's finding is told from the event loop a moment later.
    auto* later = main->findChild<QTimer*>(QStringLiteral("restoredLater"));
    ASSERT_TRUE(later && later->isActive());
    QSignalSpy told(later, &QTimer::timeout);
    ASSERT_TRUE(told.wait(5000));
    ASSERT_TRUE(bill);
    EXPECT_TRUE(env->Messages().isEmpty());

    // 前项/后项 and the others that read the set are offered no more; reached
    // all the same, they say why and offer no save.
    for (const char* key : {"First", "Pre", "Next", "Last", "PrintPreview", "Excel", "Save", "Add"})
        EXPECT_FALSE(bill->Button(QLatin1String(key))->isEnabled()) << key;
    bill->FindOrder(1);
    bill->ProcOrder(2, 1);
    EXPECT_EQ(env->Messages(), QStringList(2, dlgOrder::RestoredText()));
    EXPECT_TRUE(bill->Changed());

    // The question's default keeps the lines.
    QList<msgbox::Shown> asked;
    msgbox::OnScriptedShow([&asked](const msgbox::Shown& box) { asked << box; });
    const auto unhook = qScopeGuard([] { msgbox::OnScriptedShow({}); });
    bill->close();
    ASSERT_TRUE(bill);
    EXPECT_TRUE(bill->isVisible());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, question);
    EXPECT_EQ(asked[0].buttons, msgbox::Buttons::YesNo);
    EXPECT_EQ(asked[0].byDefault, msgbox::Answer::No);
    env->Messages();

    ModalScript script;
    script.then([](QWidget* w) {
        auto* login = qobject_cast<frmLogin*>(w);
        ASSERT_NE(login, nullptr);
        testenv::LogIn(*login, QStringLiteral("Admin"), QStringLiteral("Secret1"));
    });
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    bill->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.handled() == 1 && !bill; }, 10000));
    EXPECT_EQ(env->Messages(), QStringList{question});
    EXPECT_FALSE(gDbAdo->WasReplaced());
    gDBType = 0;
}

// A bill typed in and saved after another workstation restored the set: the
// save finds it out and the person is told once (no save failure beside the
// notice); the kept window offers no save, also after 退出 → 否.
TEST_P(RestoreNoticed, ASaveThatFindsTheSetRestoredIsToldOnceAndTheWindowOffersNoSave)
{
    gDBType = env->server() ? 1 : 0;
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, Unit) Values "
                                               "(9001, 'G1', '钛架', 50, 100, '副')")));
    ASSERT_TRUE(gDbAdo->Execute(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name) Values (9001, 'V01', '明光眼镜厂')")));
    const QString backup = env->path(QStringLiteral("set.bak"));
    ASSERT_EQ(DBBackupDatabase(backup, gDbAdo->Database, *gDbAdo, false), QString());
    main->ExecuteCommand(1078);
    QPointer<dlgOrder> bill;
    for (QWidget* w : shell::LoadedWindows())
        if (auto* o = qobject_cast<dlgOrder*>(w))
            bill = o;
    ASSERT_TRUE(bill);
    for (const auto& [field, text] : {std::pair{"vender", "明光眼镜厂"}, std::pair{"inck", "门店仓"}}) {
        forms::ControlItem* it = bill->Field(QLatin1String(field));
        ASSERT_NE(it, nullptr) << field;
        if (it->cmbBox && !it->IsLoadList)
            forms::LoadCtrlItemsComboList(*bill->Head(), *it, 0);
        it->SetText(QString::fromUtf8(text));
    }
    bills::OrderLines& lines = *bill->Lines();
    lines.ProcAddDelMtl(2);
    testgrids::TypeInto(*lines.grdPage, lines.grdPage->Row(), lines.grdPage->ColIndex(QStringLiteral("CLCode")),
                        QStringLiteral("G1"));
    bill->SetChanged(true);
    env->Messages();

    ASSERT_EQ(env->server() ? DBRestoreDatabase(backup, gDbAdo->Database, {}, 1, true)
                            : DBRestoreFile(backup, gDbAdo->Server),
              QString());
    const QString question = dlgOrder::RestoredCloseQuestion();
    // The notice alone: the bill is kept as it is.
    bill->ClickButton(QStringLiteral("Save"));
    QStringList shown;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            shown += env->Messages();
            return !shown.isEmpty();
        },
        10000));
    QCoreApplication::processEvents();
    shown += env->Messages();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].startsWith(env->server() ? QStringLiteral("帐套【明光眼镜店】已经在服务器上被恢复")
                                                  : QStringLiteral("帐套【明光眼镜店】已经被另一个程序恢复")))
        << shown[0].toStdString();
    ASSERT_TRUE(bill);
    EXPECT_TRUE(bill->isVisible());
    for (const char* key : {"Save", "SaveAdd", "Add", "Edit"})
        EXPECT_FALSE(bill->Button(QLatin1String(key))->isEnabled()) << key;
    // Nor do the lines' own buttons and quick entry, but their export and the files' viewing stay.
    const auto linesOffer = [&lines] {
        QStringList offered;
        for (QToolBar* bar : {lines.tbrProp, lines.tbrRelOper, lines.tbrPropEx})
            for (QAction* a : bar->actions()) {
                QWidget* w = qobject_cast<QWidgetAction*>(a) ? bar->widgetForAction(a) : nullptr;
                if (w ? w->isEnabled() : a->isEnabled())
                    offered << bar->objectName() + QLatin1Char('.') + (w ? w->objectName() : a->objectName());
            }
        for (QGroupBox* f : lines.frameInput)
            if (f->isEnabled())
                offered << f->objectName();
        return offered;
    };
    const QStringList kept{QStringLiteral("tbrProp.Excel"), QStringLiteral("tbrPropEx.Find")};
    EXPECT_EQ(linesOffer(), kept);
    // 退出 → 否: asked once more, the window stays and still offers no save.
    msgbox::ScriptAnswers({msgbox::Answer::No});
    bill->ClickButton(QStringLiteral("Exit"));
    EXPECT_EQ(env->Messages(), QStringList{question});
    ASSERT_TRUE(bill);
    EXPECT_FALSE(bill->Button(QStringLiteral("Save"))->isEnabled());
    EXPECT_EQ(linesOffer(), kept);

    ModalScript script;
    script.then([](QWidget* w) {
        auto* login = qobject_cast<frmLogin*>(w);
        ASSERT_NE(login, nullptr);
        testenv::LogIn(*login, QStringLiteral("Admin"), QStringLiteral("Secret1"));
    });
    msgbox::ScriptAnswers({msgbox::Answer::Yes});
    bill->ClickButton(QStringLiteral("Exit"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return script.handled() == 1 && !bill; }, 10000));
    EXPECT_EQ(env->Messages(), QStringList{question});
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT count(*) FROM JXC_IOCK")).toInt(), 0);
    gDBType = 0;
}

INSTANTIATE_TEST_SUITE_P(Backends, RestoreNoticed, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

}  // namespace
