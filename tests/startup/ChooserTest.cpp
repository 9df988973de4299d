// The account-set chooser, driven as a person would: toolbar buttons, the
// list, the name dialog, the pop-up menu; on a file and on the server.
#include "tests/startup/ModalScript.h"
#include "tests/startup/ReleaseBefore.h"
#include "tests/startup/StartupEnv.h"

#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/MachineInfo.h"
#include "platform/db/Aside.h"
#include "platform/db/Recordset.h"
#include "startup/AccountSets.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/ManagementDb.h"
#include "startup/RestoreLeftovers.h"
#include "startup/Paths.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgInputDB.h"
#include "startup/dlgWzdFile.h"
#include "startup/frmLoginDB.h"
#include "tests/support/BusyWaitScope.h"
#include "tests/support/LossyProxy.h"
#include "tests/support/ReadOnlyFolder.h"
#include "tests/support/TestDb.h"
#include "tests/support/TestEnv.h"
#include "tests/support/WaitBarWatch.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <QAction>
#include <QChar>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QInputDialog>
#include <QIODevice>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QApplication>
#include <QScopeGuard>
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include <QTest>
#include <QToolBar>
#include <functional>
#include <vector>

using msgbox::Answer;

namespace {

// Typing: key strokes for plain text, the input method's commit for Chinese.
void type(QLineEdit* edit, const QString& text)
{
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 128;
    if (ascii)
        QTest::keyClicks(edit, text);
    else
        edit->insert(text);
}

// Types into the name dialog and confirms it.
ModalScript::Step nameDialog(const QString& code, const QString& name)
{
    return [code, name](QWidget* w) {
        auto* dlg = qobject_cast<dlgInputDB*>(w);
        ASSERT_TRUE(dlg) << w->metaObject()->className();
        if (!code.isNull()) {
            dlg->txtCode->clear();
            type(dlg->txtCode, code);
        }
        type(dlg->txtName, name);
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    };
}

ModalScript::Step closeWindow()
{
    return [](QWidget* w) { w->close(); };
}

}  // namespace

class Chooser : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        env = std::make_unique<StartupEnv>(GetParam());
        env->InitWithManagement();
        env->Messages();
    }
    void TearDown() override
    {
        chooser.reset();
        SetFileDialogHook({});
        env.reset();
    }

    // A fresh chooser on the screen; `firstRun` answers its first-run question.
    void open(Answer firstRun = Answer::Cancel)
    {
        chooser = std::make_unique<dlgWzdFile>();
        msgbox::ScriptAnswers({firstRun});
        chooser->show();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // With account sets listed there was no such question.
        msgbox::ScriptAnswers({});
    }

    void click(const char* key)
    {
        QWidget* button = chooser->tbrTop->widgetForAction(chooser->Command(QLatin1String(key)));
        ASSERT_TRUE(button && button->isVisible()) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Rows are counted from the first account set, 0.
    int firstRow() const { return chooser->grdPage->FixedRows(); }
    void select(int row) { chooser->grdPage->Select(firstRow() + row, chooser->ColIndex(QStringLiteral("DBName"))); }
    int current() const { return chooser->CurrentRow() < 0 ? -1 : chooser->CurrentRow() - firstRow(); }

    int rows() const { return chooser->DataRows(); }
    QString cell(int row, const char* key) const { return chooser->CellText(firstRow() + row, QLatin1String(key)); }
    bool marked(int row) const { return chooser->IsDefault(firstRow() + row); }
    // Ticks or clears the default mark as a person does, with the space bar.
    void toggleMark(int row)
    {
        grid::Grid& g = *chooser->grdPage;
        g.Select(firstRow() + row, chooser->ColIndex(QStringLiteral("IsDft")));
        QTest::keyClick(&g, Qt::Key_Space);
    }

    QString listed(const QString& code, const char* column)
    {
        return gDbMng->Scalar(QStringLiteral("Select %1 From DBList Where DBName=?").arg(QLatin1String(column)), {code})
            .toString();
    }

    // Whether the account set's file or database is there.
    bool setExists(const QString& code)
    {
        if (env->server())
            return gDbMng->DatabaseExists(code);
        return QFileInfo::exists(startup::AccountSetFile(code));
    }

    // Creates an account set through the Add button.
    QString add(const QString& name, const QString& code = {})
    {
        ModalScript script;
        script.then(nameDialog(code, name));
        click("Add");
        EXPECT_EQ(script.remaining(), 0);
        return cell(current(), "DBName");
    }

    QString stem() const { return startup::ExeName(); }

    // The set, closed in the program, made as the release before leaves it
    // through a connection of its own (`set`, left open, when given).
    void makeReleaseBefore(const QString& code, db::Connection* set = nullptr)
    {
        if (gDbAdo)
            gDbAdo->Close();
        db::WaitAside();
        db::Connection own;
        db::Connection& c = set ? *set : own;
        if (env->server())
            testdb::ServerSettings(c, code);
        else
            c.Server = startup::AccountSetFile(code);
        ASSERT_TRUE(c.Open()) << c.LastErrorText().toStdString();
        releasebefore::Make(c);
    }

    // The beginning of the message that an upgrade failed, for the set 总店.
    static QString upgradeFailed()
    {
        return QStringLiteral("帐套【总店】升级到本程序的版本（%1）失败，帐套没有改动，也没有打开！").arg(data::kAccountDBVer);
    }
    // What the person is told of a view of the set's own over v_cjkc: its
    // name as a statement names it and the command that removes it.
    static QString ownViewWords(const QString& name = QStringLiteral("own_stock"),
                                const QString& drop = QStringLiteral("DROP VIEW own_stock;"))
    {
        return QStringLiteral("帐套中自建的视图 %1 读取 v_cjkc，而升级要重建 v_cjkc。请数据库管理员先删除视图 "
                              "%1（%2，建在它之上的视图也要先删除），升级后再按新的 v_cjkc 重建它！")
            .arg(name, drop);
    }
    // Opens the first set through the chooser; the messages shown.
    QStringList openFirst()
    {
        env->Messages();
        select(0);
        click("OK");
        return env->Messages();
    }

    std::unique_ptr<StartupEnv> env;
    std::unique_ptr<dlgWzdFile> chooser;
};

TEST_P(Chooser, FirstRunOffersToCreateTheFirstSet)
{
    open(Answer::Cancel);
    EXPECT_EQ(env->Messages(),
              QStringList{QStringLiteral("系统检测到您可能是第一次运行，还未创建帐套数据！单击确定将自动创建一个新的帐套！")});
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->Command(QStringLiteral("Set"))->isVisible(), env->server());

    chooser.reset();
    ModalScript script;
    script.then(nameDialog({}, QStringLiteral("总店")));
    open(Answer::Ok);
    ASSERT_EQ(rows(), 1);
    const QString code = stem() + QStringLiteral("1");
    EXPECT_EQ(cell(0, "DBName"), code);
    EXPECT_EQ(cell(0, "ChineseName"), QStringLiteral("总店"));
    EXPECT_EQ(listed(code, "ChineseName"), QStringLiteral("总店"));
    EXPECT_EQ(listed(code, "DBSource"), env->server() ? gDbMng->Server : startup::AccountSetFile(code));
    EXPECT_TRUE(setExists(code));
    if (env->server()) {
        EXPECT_TRUE(env->Messages().contains(QStringLiteral("帐套") + code
            + QStringLiteral("增加成功！系统稍后将会创建一些缺省的数据资料，您在新建帐套后可以选择文件-清空数据清除不需要的数据!")));
    }
}

TEST_P(Chooser, CreateRenameMarkOpenAndDelete)
{
    open();
    env->Messages();
    const QString first = add(QStringLiteral("总店"));
    const QString second = add(QStringLiteral("分店"));
    EXPECT_EQ(first, stem() + QStringLiteral("1"));
    EXPECT_EQ(second, stem() + QStringLiteral("2"));
    ASSERT_EQ(rows(), 2);

    // Renaming through the list's pop-up menu.
    select(0);
    ModalScript renaming;
    renaming.then([](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_TRUE(input);
        EXPECT_EQ(input->labelText(), QStringLiteral("请输入新的帐套名称"));
        input->setTextValue(QStringLiteral("旗舰店"));
        input->accept();
    });
    chooser->ShowPopupMenu(0);
    QMenu* menu = chooser->PopupMenu();
    ASSERT_TRUE(menu->isVisible());
    menu->actions().first()->trigger();
    menu->hide();
    EXPECT_EQ(cell(0, "ChineseName"), QStringLiteral("旗舰店"));
    EXPECT_EQ(listed(first, "ChineseName"), QStringLiteral("旗舰店"));

    // One default mark at a time; only the mark column can be edited.
    toggleMark(0);
    toggleMark(1);
    EXPECT_FALSE(marked(0));
    EXPECT_TRUE(marked(1));
    EXPECT_EQ(listed(first, "IsDft").toInt(), 0);
    EXPECT_EQ(listed(second, "IsDft").toInt(), 1);
    // The default set is the current row when the chooser opens again.
    open();
    EXPECT_EQ(current(), 1);
    toggleMark(1);
    EXPECT_EQ(listed(second, "IsDft").toInt(), 0);
    open();
    EXPECT_EQ(current(), 0);
    // Only the mark column takes input.
    {
        grid::Grid& g = *chooser->grdPage;
        g.Select(firstRow(), chooser->ColIndex(QStringLiteral("ChineseName")));
        QTest::keyClick(&g, Qt::Key_F2);
        EXPECT_EQ(g.EditWindow(), nullptr);
        QTest::keyClick(&g, Qt::Key_X);
        EXPECT_EQ(cell(0, "ChineseName"), QStringLiteral("旗舰店"));
    }

    // Opening: the set is connected, its display name taken, the chooser done.
    select(1);
    click("OK");
    EXPECT_EQ(chooser->ModalResult, 2);
    EXPECT_FALSE(chooser->isVisible());
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    EXPECT_EQ(gDBChineseName, QStringLiteral("分店"));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select DBVer From Sys_DBInfo")).toInt(), data::kAccountDBVer);

    // Deleting: the backup offer, the backup window, the two questions.
    open();
    env->Messages();
    const int row = cell(0, "DBName") == second ? 0 : 1;
    select(row);
    ModalScript backup;
    backup.then([](QWidget* w) {
        auto* dlg = qobject_cast<dlgBackRestore*>(w);
        ASSERT_TRUE(dlg);
        QTest::mouseClick(dlg->cmdBackup, Qt::LeftButton);
        QTest::mouseClick(dlg->cmdClose, Qt::LeftButton);
    });
    msgbox::ScriptAnswers({Answer::Ok, Answer::Ok, Answer::Yes, Answer::Yes});
    click("Delete");
    const QStringList shown = env->Messages();
    ASSERT_EQ(shown.size(), 4) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(shown[0].endsWith(QStringLiteral("在删除帐套前，请先备份该帐套，然后再删除该帐套，点击确定开始备份帐套")));
    EXPECT_TRUE(shown[1].startsWith(QStringLiteral("数据库"))) << shown[1].toStdString();
    EXPECT_TRUE(shown[1].endsWith(QStringLiteral("备份成功！"))) << shown[1].toStdString();
    EXPECT_EQ(shown[2], QStringLiteral("删除帐套需要有该帐套管理员权限才可以删除,如果选择是将会弹出登录对话确认框确认您是否有删除权限！确信要删除帐套吗？"));
    EXPECT_TRUE(shown[3].startsWith(QStringLiteral("删除下列行：                         \n\n") + second + QLatin1Char('\t')))
        << shown[3].toStdString();
    EXPECT_FALSE(shown[3].contains(QStringLiteral("False")));
    EXPECT_EQ(rows(), 1);
    EXPECT_FALSE(setExists(second));
    EXPECT_TRUE(listed(second, "DBName").isEmpty());
    EXPECT_TRUE(setExists(first));
    EXPECT_EQ(QDir(gDftPathBackup).entryList(QDir::Files).size(), 1);
}

TEST_P(Chooser, FailedWritesKeepTheStoredNameAndMark)
{
    open();
    add(QStringLiteral("总店"));
    select(0);
    gDbMng->Execute(QStringLiteral("Drop Table DBList"));
    ModalScript renaming;
    renaming.then([](QWidget* w) {
        auto* input = qobject_cast<QInputDialog*>(w);
        ASSERT_TRUE(input);
        input->setTextValue(QStringLiteral("旗舰店"));
        input->accept();
    });
    chooser->ProcChangeName();
    EXPECT_EQ(renaming.remaining(), 0);
    EXPECT_EQ(cell(0, "ChineseName"), QStringLiteral("总店"));

    // So does a default mark that could not be stored.
    toggleMark(0);
    EXPECT_FALSE(marked(0));
}

TEST_P(Chooser, ASetTheListCannotHoldIsNotLeftBehind)
{
    open();
    ASSERT_TRUE(gDbMng->Execute(QStringLiteral("Drop Table DBList")));
    env->Messages();
    const QString code = stem() + QStringLiteral("7");
    add(QStringLiteral("总店"), code);
    const QStringList shown = env->Messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().startsWith(QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:")))
        << shown.last().toStdString();
    EXPECT_FALSE(setExists(code));
    EXPECT_EQ(rows(), 0);
}

// A set that could not be made or removed is told why in the program's
// words; the database's own text goes to the error log only.
TEST_P(Chooser, AFailedCreateOrDeleteSaysWhyInTheProgramsWords)
{
    open();
    env->Messages();
    const QString code = stem() + QStringLiteral("9");
    const auto loggedSince = [](qsizetype before) {
        return testenv::ErrorLogLines().mid(before).join(QLatin1Char('\n'));
    };
    const auto addFails = [&](const QString& reason, const char* logged) {
        const qsizetype before = testenv::ErrorLogLines().size();
        add(QStringLiteral("总店"), code);
        EXPECT_EQ(env->Messages(),
                  QStringList{QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + reason});
        const QString log = loggedSince(before);
        EXPECT_TRUE(log.contains(QLatin1String(logged), Qt::CaseInsensitive)) << log.toStdString();
        EXPECT_FALSE(setExists(code));
        EXPECT_TRUE(listed(code, "DBName").isEmpty());
    };

    if (!env->server()) {
        const QString model = startup::AccountSetTemplate();
        // A template without the table of the company information.
        QFile::remove(model);
        {
            QFile empty(model);
            ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        }
        {
            db::Connection c;
            c.Server = model;
            ASSERT_TRUE(c.Open()) << c.LastErrorText().toStdString();
            ASSERT_TRUE(c.Execute(QStringLiteral("Create Table Other (a int)")));
        }
        addFails(QStringLiteral("新帐套的初始资料没有写入：数据库没有完成这次操作！"), "no such table: Sys_Info");
        // A template that cannot be copied.
        QFile::remove(model);
        ASSERT_TRUE(QDir().mkpath(model));
        addFails(QStringLiteral("不能复制模板文件[") + model + QStringLiteral("]！"), "CreateFileAccountSet");
        EXPECT_EQ(rows(), 0);
        return;
    }

    // A login that may not make databases.
    db::Connection super;
    if (!testdb::SuperuserSettings(super, {}))
        GTEST_SKIP() << "the test server names no superuser";
    ASSERT_TRUE(super.Open()) << super.LastErrorText().toStdString();
    const QString role = stem() + QStringLiteral("_plain");
    super.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
    ASSERT_TRUE(super.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'plain-pw'").arg(role)))
        << super.LastErrorText().toStdString();
    const auto dropRole = qScopeGuard([&] { super.Execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role)); });
    const QString user = gDBUser;
    const QString password = gDBPwd;
    gDBUser = role;
    gDBPwd = QStringLiteral("plain-pw");
    addFails(QStringLiteral("数据库服务器没有建立帐套数据库：没有修改数据的权限，或者数据库只能读取！"),
             "permission denied to create database");
    gDBUser = user;
    gDBPwd = password;
    EXPECT_EQ(rows(), 0);

    // A set the server will not drop stays, and stays listed.
    const QString kept = add(QStringLiteral("总店"));
    ASSERT_TRUE(setExists(kept));
    ASSERT_TRUE(super.Execute(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE true").arg(kept)));
    const auto unmark = qScopeGuard([&] { super.Execute(QStringLiteral("ALTER DATABASE %1 IS_TEMPLATE false").arg(kept)); });
    env->Messages();
    const qsizetype before = testenv::ErrorLogLines().size();
    select(0);
    ModalScript backup;
    backup.then(closeWindow());
    msgbox::ScriptAnswers({Answer::Ok, Answer::Yes, Answer::Yes, Answer::Ok});
    click("Delete");
    const QStringList shown = env->Messages();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.last(), QStringLiteral("帐套") + kept + QStringLiteral("删除失败！数据库没有完成这次操作！"))
        << shown.join(QLatin1Char('|')).toStdString();
    const QString log = loggedSince(before);
    EXPECT_TRUE(log.contains(QLatin1String("cannot drop a template database"))) << log.toStdString();
    EXPECT_TRUE(setExists(kept));
    EXPECT_EQ(listed(kept, "DBName"), kept);
    EXPECT_EQ(rows(), 1);
}

TEST_P(Chooser, RefusedCodes)
{
    open();
    const QString first = add(QStringLiteral("总店"));
    env->Messages();
    const auto countSets = [this] {
        if (env->server())
            return gDbMng->Scalar(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname LIKE ?"),
                                  {stem() + QStringLiteral("%")}).toInt();
        return static_cast<int>(QDir(gDftPathWork).entryList({QStringLiteral("*.sys")}).size());
    };
    const int before = countSets();

    add(QStringLiteral("重复"), first);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("帐套") + first + QStringLiteral(" 已经存在,请核对后重新输入!")});
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(countSets(), before);

    // A code that cannot name a file or database is refused in the dialog,
    // which keeps what was typed.
    for (const QString& code : {QStringLiteral("a-b"), QStringLiteral("1abc"), QStringLiteral("x;drop"),
                                QStringLiteral("../up")}) {
        ModalScript script;
        script.then([code](QWidget* w) {
            nameDialog(code, QStringLiteral("重复"))(w);
            auto* dlg = qobject_cast<dlgInputDB*>(w);
            EXPECT_TRUE(dlg->isVisible());
            EXPECT_EQ(dlg->txtCode->text(), code);
            EXPECT_EQ(dlg->txtName->text(), QStringLiteral("重复"));
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        });
        click("Add");
        EXPECT_EQ(env->Messages(), QStringList{startup::BadCodeMessage()}) << code.toStdString();
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(countSets(), before);
    }

    // A code listed nowhere whose file or database is there already.
    const QString taken = stem() + QStringLiteral("taken");
    if (env->server())
        ASSERT_EQ(startup::CreateServerAccountSet(taken), QString());
    else
        QFile::copy(startup::AccountSetTemplate(), startup::AccountSetFile(taken));
    add(QStringLiteral("重复"), taken);
    const QString shownAs = env->server() ? taken : startup::AccountSetFile(taken);
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("帐套") + shownAs + QStringLiteral(" 已经存在,请核对后重新输入!")});
    EXPECT_EQ(rows(), 1);

    // An empty name is refused by the name dialog itself.
    ModalScript script;
    script.then([](QWidget* w) {
        auto* dlg = qobject_cast<dlgInputDB*>(w);
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
        EXPECT_TRUE(dlg->isVisible());
        QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    });
    click("Add");
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("名称不能为空!")});
    EXPECT_EQ(rows(), 1);
}

TEST_P(Chooser, OpeningErrors)
{
    open();
    const QString code = add(QStringLiteral("总店"));
    env->Messages();

    chooser->grdPage->SetRow(0);  // the heading row
    click("OK");
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("请选定要打开的帐套！")});

    // The set is gone behind the chooser's back.
    if (env->server())
        gDbMng->Execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(code));
    else
        QFile::remove(startup::AccountSetFile(code));
    select(0);
    click("OK");
    const QString expected = env->server()
        ? QStringLiteral("数据库") + code
              + QStringLiteral("并不存在！请联系您的系统管理员删掉这个并不存在的帐套，然后在安装PostgreSQL服务器所在的机器上新建一个帐套！")
        : QStringLiteral("文件") + startup::AccountSetFile(code)
              + QStringLiteral("不存在！可能是由于您没有删掉原来旧的帐套，请删掉这个不存在的帐套后新建一个帐套！");
    EXPECT_EQ(env->Messages(), QStringList{expected});
    EXPECT_EQ(chooser->ModalResult, 0);
    EXPECT_TRUE(chooser->isVisible());

    // Deleting it offers to remove the stale entry; No keeps it, Yes removes it.
    for (Answer answer : {Answer::No, Answer::Yes}) {
        select(0);
        // A file that does not open is reported once more by the connection itself.
        if (env->server())
            msgbox::ScriptAnswers({Answer::Ok, answer});
        else
            msgbox::ScriptAnswers({Answer::Ok, Answer::Ok, answer});
        click("Delete");
        const QStringList shown = env->Messages();
        EXPECT_TRUE(shown.contains(QStringLiteral("连接数据库服务器 ") + gDBSource + QStringLiteral(" 失败,无法删除！")))
            << shown.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(shown.last().startsWith(QStringLiteral("删除下列行：")));
        EXPECT_EQ(rows(), answer == Answer::Yes ? 0 : 1);
        EXPECT_EQ(listed(code, "DBName").isEmpty(), answer == Answer::Yes);
    }

    // Nothing selected.
    click("Delete");
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("请选定要删除的帐套！")});
    chooser->ProcChangeName();
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("还未选择帐套，请选定要修改的帐套！")});
}

// A restore stopped by force (the program killed) left the server's set
// without its name, the restored database checked beside the live one, or a
// copy beside the file: opening the set in the chooser finishes the swap or
// removes the copy before the set is connected.
TEST_P(Chooser, OpeningASetClearsWhatAStoppedRestoreLeft)
{
    open();
    const QString code = add(QStringLiteral("总店"));
    env->Messages();
    if (gDbAdo)
        gDbAdo->Close();
    db::WaitAside();
    QString copy;
    if (env->server()) {
        // Sessions that just closed are awaited until they have left the server.
        const auto untilDone = [&code](const QString& sql) {
            testdb::EndSessions(*gDbMng, code);
            return gDbMng->Execute(sql);
        };
        const QString staging = startup::StagingName(code);
        ASSERT_TRUE(untilDone(QStringLiteral("CREATE DATABASE \"%1\" TEMPLATE \"%2\"").arg(staging, code)));
        {
            db::Connection restored;
            testdb::ServerSettings(restored, staging);
            ASSERT_TRUE(restored.Open());
            ASSERT_TRUE(restored.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (900001, 'R1', 'restored')")));
        }
        ASSERT_TRUE(untilDone(QStringLiteral("ALTER DATABASE \"%1\" RENAME TO \"%2\"").arg(code, startup::AsideName(code))));
        ASSERT_FALSE(gDbMng->DatabaseExists(code));
    } else {
        copy = startup::CopyBeside(startup::AccountSetFile(code));
        ASSERT_TRUE(QFile::copy(startup::AccountSetFile(code), copy));
    }
    select(current());
    click("OK");
    EXPECT_TRUE(env->Messages().isEmpty());
    ASSERT_EQ(chooser->ModalResult, 2);
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    if (env->server()) {
        EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID = 900001")).toString(), QStringLiteral("restored"));
        EXPECT_FALSE(gDbMng->DatabaseExists(startup::AsideName(code)));
        EXPECT_FALSE(gDbMng->DatabaseExists(startup::StagingName(code)));
    } else {
        EXPECT_FALSE(QFileInfo::exists(copy));
    }
}

// Opening a server set looks on the open connection whether a stopped
// restore left anything: with nothing left it takes no hold of the set (no
// session of its own); a work folder left on this machine is still cleared.
TEST_P(Chooser, OpeningASetSweepsOnlyWhatARestoreLeft)
{
    if (!env->server())
        GTEST_SKIP() << "server only";
    open();
    const QString code = add(QStringLiteral("总店"));
    env->Messages();
    for (const bool folderLeft : {false, true}) {
        SCOPED_TRACE(folderLeft ? "a work folder left" : "nothing left");
        if (gDbAdo)
            gDbAdo->Close();
        db::WaitAside();
        const QString folder = QDir::temp().filePath(QStringLiteral("shop-restore-%1-a1b2c3").arg(code));
        if (folderLeft) {
            ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/parts")));
        }
        open();
        QStringList sent;
        db::Connection::SetStatementHook([&sent](const QString& sql) { sent << sql; });
        select(0);
        click("OK");
        db::Connection::SetStatementHook({});
        EXPECT_TRUE(env->Messages().isEmpty());
        ASSERT_EQ(chooser->ModalResult, 2);
        ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
        const bool held = std::any_of(sent.cbegin(), sent.cend(),
                                      [](const QString& sql) { return sql.contains(QLatin1String("pg_try_advisory_lock")); });
        EXPECT_EQ(held, folderLeft) << sent.join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(QFileInfo::exists(folder));
        QDir(folder).removeRecursively();
    }
}

// A set of the release before opens upgraded: its stored stock counts the
// front-desk consumption as its ledger does, users keep their rights, the
// version is this program's; opened again, nothing changes.
TEST_P(Chooser, ASetOfTheReleaseBeforeOpensUpgraded)
{
    open();
    const QString code = add(QStringLiteral("总店"));
    makeReleaseBefore(code);
    env->Messages();
    select(0);
    click("OK");
    EXPECT_EQ(env->Messages(), QStringList());
    ASSERT_EQ(chooser->ModalResult, 2);
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
    releasebefore::ExpectUpgraded(*gDbAdo);
    EXPECT_TRUE(data::UpgradeAccountSet(*gDbAdo));
    releasebefore::ExpectUpgraded(*gDbAdo);
}

// A set that cannot be upgraded, or that a newer program made, is not opened
// and says why; the upgrade that failed changed nothing.
TEST_P(Chooser, ASetThatIsNotUpgradedIsNotOpened)
{
    open();
    const QString code = add(QStringLiteral("总店"));
    db::Connection set;
    makeReleaseBefore(code, &set);
    // The owner's own view over a stock view, or a trigger that refuses.
    releasebefore::Run(set, {env->server() ? QStringLiteral("CREATE VIEW own_stock AS SELECT * FROM v_cjkc")
                                           : QStringLiteral("CREATE TRIGGER own_check BEFORE UPDATE ON Sys_DBInfo "
                                                            "BEGIN SELECT RAISE(ABORT, 'own_check'); END")});
    set.Close();
    const auto tryOpening = [&] {
        env->Messages();
        select(0);
        click("OK");
        EXPECT_EQ(chooser->ModalResult, 0);
        EXPECT_TRUE(chooser->isVisible());
        EXPECT_FALSE(gDbAdo && gDbAdo->IsOpen());
        return env->Messages();
    };
    const QStringList shown = tryOpening();
    ASSERT_EQ(shown.size(), 1) << shown.join(QLatin1Char('|')).toStdString();
    // Told in the program's words; the database's own text is in the error log.
    EXPECT_TRUE(shown[0].startsWith(upgradeFailed())) << shown[0].toStdString();
    EXPECT_EQ(shown[0].mid(upgradeFailed().size()),
              env->server() ? ownViewWords() : QStringLiteral("详细的错误信息已经写入错误日志。"));
    EXPECT_TRUE(testenv::ErrorLogLines().join(QLatin1Char('\n')).contains(env->server() ? QStringLiteral("own_stock")
                                                                                           : QStringLiteral("own_check")));
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(data::AccountSetVersion(set), 13);
    EXPECT_EQ(releasebefore::Stock(set, "G01"), QStringLiteral("34|34"));
    EXPECT_EQ(releasebefore::Own(set, 901, 1247), QString());
    EXPECT_EQ(releasebefore::Text(set, QStringLiteral("SELECT PermString FROM Sys_Roles WHERE ID = 1247")),
              QStringLiteral("AAAAAAAXXX"));

    // A newer program's set.
    if (!env->server())
        releasebefore::Run(set, {QStringLiteral("DROP TRIGGER own_check")});
    releasebefore::Run(set, {QStringLiteral("UPDATE Sys_DBInfo SET DBVer = %1").arg(data::kAccountDBVer + 1)});
    set.Close();
    EXPECT_EQ(tryOpening(), QStringList{QStringLiteral("帐套的版本号（%1）比本程序的帐套版本号（%2）高，不能打开，请先升级程序！")
                                            .arg(data::kAccountDBVer + 1)
                                            .arg(data::kAccountDBVer)});
}

// Another workstation's open work on the set holds its upgrade a while
// only: the person is told which set is busy, and it stays unopened and
// unchanged; once that work ends it opens upgraded.
TEST_P(Chooser, AnUpgradeHeldByAnotherWorkstationSaysSoAndLeavesTheSet)
{
    open();
    const QString code = add(QStringLiteral("总店"));
    makeReleaseBefore(code);
    db::Connection other;
    if (env->server())
        testdb::ServerSettings(other, code);
    else
        other.Server = startup::AccountSetFile(code);
    ASSERT_TRUE(other.Open()) << other.LastErrorText().toStdString();
    ASSERT_TRUE(other.BeginTrans());
    // It reads the stock (server) or writes (file), and goes on working.
    ASSERT_TRUE(env->server() ? other.OpenRecordset(QStringLiteral("SELECT count(*) FROM v_cjkc")) != nullptr
                              : other.Execute(QStringLiteral("UPDATE Sys_Users SET Name = Name WHERE ID = -1")))
        << other.LastErrorText().toStdString();
    const int lockWait = data::SetUpgradeLockWaitMs(1000);
    const int fileWait = db::Connection::SetFileBusyWaitMs(1000);
    const auto restore = qScopeGuard([&] {
        data::SetUpgradeLockWaitMs(lockWait);
        db::Connection::SetFileBusyWaitMs(fileWait);
    });
    EXPECT_EQ(openFirst(), QStringList{upgradeFailed() + QStringLiteral("其他工作站（或者另一个程序）正在使用这个帐套，"
                                                                        "还有没有完成的操作。请等它们完成手头的操作后再打开帐套！")});
    EXPECT_EQ(chooser->ModalResult, 0);
    EXPECT_FALSE(gDbAdo && gDbAdo->IsOpen());
    EXPECT_EQ(data::AccountSetVersion(other), 13);
    EXPECT_EQ(releasebefore::Stock(other, "G01"), QStringLiteral("34|34"));
    ASSERT_TRUE(other.RollbackTrans());
    other.Close();

    EXPECT_EQ(openFirst(), QStringList());
    ASSERT_EQ(chooser->ModalResult, 2);
    releasebefore::ExpectUpgraded(*gDbAdo);
}

// A view of the set's own over the stock ledger: on the server, which the
// ledger cannot be made again under, the view is named as a statement names
// it, with the command that removes a view of its kind, and the set stays
// as it was until it is gone; a file makes the ledger again under it, and
// the view reads the new one.
TEST_P(Chooser, AViewOfTheSetsOwnOverTheLedgerIsNamedOrReadsTheNewLedger)
{
    open();
    const QString code = add(QStringLiteral("总店"));
    db::Connection set;
    makeReleaseBefore(code, &set);
    if (env->server()) {
        struct Case {
            const char* create;
            const char* name;
            const char* drop;
        };
        const Case cases[] = {
            {"CREATE VIEW own_stock AS SELECT CKName, CLCode, Amount * IOType AS Moved FROM v_cjkc", "own_stock",
             "DROP VIEW own_stock;"},
            {"CREATE VIEW \"StockView\" AS SELECT CKName, CLCode FROM v_cjkc", "\"StockView\"",
             "DROP VIEW \"StockView\";"},
            {"CREATE MATERIALIZED VIEW own_totals AS SELECT CLCode, SUM(Amount * IOType) AS Total FROM v_cjkc GROUP BY CLCode",
             "own_totals", "DROP MATERIALIZED VIEW own_totals;"},
        };
        for (const Case& k : cases) {
            SCOPED_TRACE(k.create);
            releasebefore::Run(set, {QString::fromUtf8(k.create)});
            set.Close();
            const QString told = ownViewWords(QString::fromUtf8(k.name), QString::fromUtf8(k.drop));
            EXPECT_EQ(openFirst(), QStringList{upgradeFailed() + told});
            EXPECT_EQ(chooser->ModalResult, 0);
            ASSERT_TRUE(set.Open());
            EXPECT_EQ(data::AccountSetVersion(set), 13);
            // Removed by the command as told.
            const QString command = told.section(QStringLiteral("（"), 1).section(QStringLiteral("，"), 0, 0);
            releasebefore::Run(set, {command});
        }
        set.Close();
        EXPECT_EQ(openFirst(), QStringList());
        ASSERT_EQ(chooser->ModalResult, 2);
        releasebefore::ExpectUpgraded(*gDbAdo);
        return;
    }
    releasebefore::Run(set, {QStringLiteral("CREATE VIEW own_stock AS SELECT CKName, CLCode, Amount * IOType AS Moved FROM v_cjkc")});
    set.Close();
    EXPECT_EQ(openFirst(), QStringList());
    ASSERT_EQ(chooser->ModalResult, 2);
    EXPECT_EQ(data::AccountSetVersion(*gDbAdo), data::kAccountDBVer);
    EXPECT_EQ(releasebefore::Stock(*gDbAdo, "G01"), QStringLiteral("30|30"));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("SELECT SUM(Moved) FROM own_stock WHERE CLCode = 'G01'")).toInt(), 30);
}

// While a set is upgraded one bar over all its steps is up, over the
// chooser, and the windows are served; the bar moves on while a statement
// waits (on the server here for another workstation's lock, a second and a
// half, after which the set is left as it was).
TEST_P(Chooser, AnUpgradeShowsOneStepBarThatMovesAndServesTheWindows)
{
    open();
    const QString code = add(QStringLiteral("总店"));
    makeReleaseBefore(code);
    // Modal, as the program shows it.
    chooser->hide();
    chooser->setWindowModality(Qt::ApplicationModal);
    chooser->show();
    QCoreApplication::processEvents();
    testenv::BusyWaitScope waiting(0);
    struct Seen {
        QSet<busy::ServerWaitBar*> bars;
        QStringList texts;
        QList<int> values;
        bool served = false, over = true;
    };
    // The bars up while the upgrade's transaction is open (a statement of
    // the log-in around it may show the waits' own bar).
    const auto upgrading = [&](Seen& seen) {
        return [&seen, this](busy::ServerWaitBar& bar) {
            if (!gDbAdo || gDbAdo->TransactionDepth() == 0)
                return false;
            seen.bars.insert(&bar);
            seen.served = true;
            seen.over = seen.over && bar.parentWidget() == chooser.get();
            if (const QString text = bar.findChild<QLabel*>()->text(); !seen.texts.contains(text))
                seen.texts << text;
            seen.values << bar.findChild<QProgressBar*>()->value();
            return false;
        };
    };
    const QString text = QStringLiteral("正在把帐套升级到本程序的版本，请稍候...");
    const auto moved = [](const QList<int>& values) {
        return values.size() > 1 && values.last() > values.first() && std::is_sorted(values.begin(), values.end());
    };
    if (env->server()) {
        db::Connection other;
        testdb::ServerSettings(other, code);
        ASSERT_TRUE(other.Open()) << other.LastErrorText().toStdString();
        ASSERT_TRUE(other.BeginTrans());
        ASSERT_TRUE(other.Execute(QStringLiteral("LOCK TABLE Sys_DBInfo IN ROW EXCLUSIVE MODE")));
        const int lockWait = data::SetUpgradeLockWaitMs(1500);
        const auto restore = qScopeGuard([&] { data::SetUpgradeLockWaitMs(lockWait); });
        Seen held;
        {
            const testenv::WaitBarWatch watch(upgrading(held));
            EXPECT_EQ(openFirst().size(), 1);
        }
        EXPECT_EQ(held.bars.size(), 1);
        EXPECT_EQ(held.texts, QStringList{text});
        EXPECT_TRUE(moved(held.values)) << held.values.size();
        ASSERT_TRUE(other.RollbackTrans());
    }
    Seen seen;
    {
        const testenv::WaitBarWatch watch(upgrading(seen));
        EXPECT_EQ(openFirst(), QStringList());
    }
    ASSERT_EQ(chooser->ModalResult, 2);
    EXPECT_EQ(seen.bars.size(), 1);
    EXPECT_EQ(seen.texts, QStringList{text});
    EXPECT_TRUE(seen.over);
    EXPECT_TRUE(seen.served);
    EXPECT_TRUE(moved(seen.values)) << seen.values.size();
    releasebefore::ExpectUpgraded(*gDbAdo);
}

// A file set in a folder that takes no new file cannot be upgraded there:
// the person is told which folder must take writes, and the set stays as it was.
TEST_P(Chooser, AnUpgradeInAFolderThatTakesNoFileNamesTheFolder)
{
    if (env->server())
        GTEST_SKIP() << "a file's folder only";
    open();
    const QString code = add(QStringLiteral("总店"));
    makeReleaseBefore(code);
    const QString folder = QFileInfo(startup::AccountSetFile(code)).absolutePath();
    QStringList shown;
    {
        const testenv::ReadOnlyFolder readOnly(folder);
        shown = openFirst();
    }
    EXPECT_EQ(shown, QStringList{upgradeFailed()
                                 + QStringLiteral("帐套所在的文件夹【%1】不能写入，升级时要在这个文件夹中建立临时文件。"
                                                  "请让这个文件夹可以写入后再打开帐套！")
                                       .arg(QDir::toNativeSeparators(folder))});
    EXPECT_EQ(chooser->ModalResult, 0);
    db::Connection set;
    set.Server = startup::AccountSetFile(code);
    ASSERT_TRUE(set.Open());
    EXPECT_EQ(data::AccountSetVersion(set), 13);
    set.Close();
    // Writable again, it opens upgraded.
    EXPECT_EQ(openFirst(), QStringList());
    ASSERT_EQ(chooser->ModalResult, 2);
    releasebefore::ExpectUpgraded(*gDbAdo);
}

TEST_P(Chooser, ServerSettingsShowWhatIsInForceAndOpeningSaysWhyItFailed)
{
    if (!env->server())
        GTEST_SKIP() << "network mode only";
    open();
    const QString code = add(QStringLiteral("总店"));
    env->Messages();
    const QString server = gDBSource;
    const auto settings = [&](std::function<void(frmLoginDB*)> step) {
        ModalScript script;
        script.then([step](QWidget* w) {
            auto* dlg = qobject_cast<frmLoginDB*>(w);
            ASSERT_TRUE(dlg) << w->metaObject()->className();
            step(dlg);
        });
        click("Set");
        EXPECT_EQ(script.remaining(), 0);
    };
    settings([](frmLoginDB* dlg) {
        dlg->txtUserName->setText(QStringLiteral("shopclerk"));
        dlg->txtPwd->setText(QStringLiteral(" new pw "));
        EXPECT_EQ(dlg->txtPwd->displayText(), QStringLiteral("********"));
        QTest::mouseClick(dlg->cmdOK, Qt::LeftButton);
    });
    EXPECT_EQ(gDBUser, QStringLiteral("shopclerk"));
    // Opened again, the window shows the settings now in force.
    settings([&](frmLoginDB* dlg) {
        EXPECT_EQ(dlg->txtServer->text(), server);
        EXPECT_EQ(dlg->txtUserName->text(), QStringLiteral("shopclerk"));
        EXPECT_EQ(dlg->txtPwd->text(), QStringLiteral(" new pw "));
        EXPECT_EQ(dlg->txtDBName->text(), gDBProj);
        QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
    });

    // The server knows no such login: the chooser says so.
    select(0);
    click("OK");
    EXPECT_EQ(env->Messages(),
              QStringList{QStringLiteral("连接数据库 ") + server
                          + QStringLiteral(" 失败！数据库服务器拒绝了用户名或者密码，请核对数据库连接设置中的用户名和密码！")});
    EXPECT_EQ(chooser->ModalResult, 0);
    EXPECT_EQ(listed(code, "DBName"), code);
}

TEST_P(Chooser, LoginDecidesOpeningAndDeleting)
{
    open();
    const QString code = add(QStringLiteral("总店"));
    int logins = 0;
    startup::LoginResult next;
    startup::services().login = [&](QWidget*) {
        ++logins;
        return next;
    };
    startup::services().isInvalidOper = [](int command, int op) { return command == 1249 && op == 1; };
    env->Messages();

    // A cancelled login keeps the chooser open; a second try opens the set.
    select(0);
    next.modal = 2;
    click("OK");
    EXPECT_EQ(chooser->ModalResult, 0);
    EXPECT_TRUE(chooser->isVisible());
    next = {1, QStringLiteral("店长"), {}, 3};
    click("OK");
    EXPECT_EQ(chooser->ModalResult, 2);
    EXPECT_EQ(gUserName, QStringLiteral("店长"));
    EXPECT_EQ(gUserID, 3);
    EXPECT_EQ(logins, 2);

    // A user who is no administrator cannot delete.
    open();
    select(0);
    ModalScript backup;
    backup.then(closeWindow());
    msgbox::ScriptAnswers({Answer::Ok, Answer::Yes});
    click("Delete");
    const QStringList shown = env->Messages();
    EXPECT_EQ(shown.last(), QStringLiteral("用户店长没有对该操作的权限，需要具有管理员权限的才能删除帐套！\n\n管理员可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！"));
    EXPECT_TRUE(setExists(code));
    EXPECT_EQ(rows(), 1);
}

TEST_P(Chooser, Import)
{
    open();
    env->Messages();
    QString chosen;
    SetFileDialogHook([&chosen](const FileDialogRequest&) { return chosen.isEmpty() ? QStringList{} : QStringList{chosen}; });

    // A backup of a set elsewhere: the file itself on a file set, a dump on the server.
    const QString source = env->path(QStringLiteral("other.sys"));
    StartupEnv::MakeAccountTemplate(source);
    {
        db::Connection c;
        c.Server = source;
        ASSERT_TRUE(c.Open());
        c.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', '导入的镜架')"));
    }
    if (env->server()) {
        const QString code = stem() + QStringLiteral("src");
        ASSERT_EQ(startup::CreateServerAccountSet(code), QString());
        db::Connection c;
        testdb::ServerSettings(c, code);
        ASSERT_TRUE(c.Open());
        c.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', '导入的镜架')"));
        chosen = env->path(QStringLiteral("other.bak"));
        ASSERT_EQ(DBBackupDatabase(chosen, code, c, false), QString());
    } else {
        chosen = source;
        const QString junk = env->path(QStringLiteral("junk.sys"));
        QFile f(junk);
        f.open(QIODevice::WriteOnly);
        f.write("no database in here, only a sentence");
        f.close();
        chosen = junk;
        click("Import");
        EXPECT_EQ(env->Messages(),
                  QStringList{QStringLiteral("系统检测到您当前打开的数据库 不是Quellar软件所识别的有效的数据库格式！请检查后再导入！")});
        const QString foreign = env->path(QStringLiteral("foreign.sys"));
        StartupEnv::MakeManagementFile(foreign);
        chosen = foreign;
        click("Import");
        EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("数据库 不是Quellar软件系列的数据库！请检查后再导入！")});
        EXPECT_EQ(rows(), 0);
        chosen = source;
    }

    ModalScript script;
    if (env->server())
        script.then(nameDialog({}, QStringLiteral("导入店")));
    click("Import");
    ASSERT_EQ(rows(), 1);
    const QString code = cell(0, "DBName");
    EXPECT_EQ(code, stem() + QStringLiteral("1"));
    EXPECT_EQ(cell(0, "ChineseName"), env->server() ? QStringLiteral("导入店") : QString());
    select(0);
    click("OK");
    ASSERT_EQ(chooser->ModalResult, 2);
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("导入的镜架"));

    // A server restore that fails says so and lists nothing.
    if (env->server()) {
        open();
        env->Messages();
        chosen = env->path(QStringLiteral("bad.bak"));
        QFile bad(chosen);
        bad.open(QIODevice::WriteOnly);
        bad.write("no dump");
        bad.close();
        ModalScript again;
        again.then(nameDialog({}, QStringLiteral("坏")));
        click("Import");
        const QStringList shown = env->Messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("备份文件已经损坏或者不是数据库备份，不能恢复！"))) << shown[0].toStdString();
        EXPECT_EQ(rows(), 1);
    }
}

// An import the list cannot hold says why and leaves no set behind, while the
// chosen file stays where it was.
TEST_P(Chooser, AnImportTheListCannotHoldSaysSoAndLeavesNothing)
{
    open();
    QString chosen = env->path(QStringLiteral("other.sys"));
    StartupEnv::MakeAccountTemplate(chosen);
    if (env->server()) {
        const QString from = stem() + QStringLiteral("src");
        ASSERT_EQ(startup::CreateServerAccountSet(from), QString());
        db::Connection c;
        testdb::ServerSettings(c, from);
        ASSERT_TRUE(c.Open());
        chosen = env->path(QStringLiteral("other.bak"));
        ASSERT_EQ(DBBackupDatabase(chosen, from, c, false), QString());
    }
    SetFileDialogHook([chosen](const FileDialogRequest&) { return QStringList{chosen}; });
    ASSERT_TRUE(gDbMng->Execute(QStringLiteral("Drop Table DBList")));
    env->Messages();
    ModalScript script;
    if (env->server())
        script.then(nameDialog({}, QStringLiteral("导入店")));
    click("Import");
    const QStringList shown = env->Messages();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("导入数据库失败 失败原因["))) << shown[0].toStdString();
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(setExists(stem() + QStringLiteral("1")));
    EXPECT_TRUE(QFileInfo::exists(chosen));
}

// A chosen file in write-ahead mode whose log beside it holds work not yet
// in the file: the set made of it holds what its program wrote, in the
// program's own journal mode.
TEST_P(Chooser, ImportTakesWhatTheLogBesideTheFileHolds)
{
    if (env->server())
        GTEST_SKIP() << "file only";
    open();
    env->Messages();
    const QString source = env->path(QStringLiteral("logged.sys"));
    StartupEnv::MakeAccountTemplate(source);
    // Its program still has it open: the log stays beside it.
    db::Connection writer;
    writer.Server = source;
    ASSERT_TRUE(writer.Open());
    ASSERT_TRUE(writer.Execute(QStringLiteral("PRAGMA journal_mode = WAL")));
    ASSERT_TRUE(writer.Execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0")));
    ASSERT_TRUE(writer.Execute(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name) Values (1, 'JJ001', '日志里的镜架')")));
    ASSERT_TRUE(QFile::exists(source + QStringLiteral("-wal")));
    SetFileDialogHook([&source](const FileDialogRequest&) { return QStringList{source}; });
    click("Import");
    EXPECT_TRUE(env->Messages().isEmpty());
    ASSERT_EQ(rows(), 1);
    select(0);
    click("OK");
    ASSERT_EQ(chooser->ModalResult, 2);
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("Select Name From Pub_CJB Where ID=1")).toString(), QStringLiteral("日志里的镜架"));
    EXPECT_EQ(gDbAdo->Scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("delete"));
}

TEST_P(Chooser, MissingTemplateOrServerMachine)
{
    open();
    env->Messages();
    if (env->server()) {
        // Creating on a client machine is refused with both addresses.
        gDBSource = QStringLiteral("192.0.2.1");
        click("Add");
        const QStringList shown = env->Messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().startsWith(QStringLiteral("只能在安装PostgreSQL的机器上创建帐套，不能在客户端机器创建帐套！\n服务器IP [192.0.2.1],本机IP[")))
            << shown.first().toStdString();
        EXPECT_TRUE(shown.first().endsWith(QStringLiteral("],请到数据库服务器[192.0.2.1]所在的机器上去执行创建帐套操作！")))
            << shown.first().toStdString();
        return;
    }
    QFile::remove(startup::AccountSetTemplate());
    click("Add");
    EXPECT_EQ(env->Messages(), QStringList{QStringLiteral("模板文件[") + startup::AccountSetTemplate()
                                           + QStringLiteral("]不存在!请确认该文件是否存在，或者从其他地方拷贝一个相同的文件到对应的目录之后再运行！")});
    EXPECT_EQ(rows(), 0);
}

// The server machine is recognised by any of its addresses, whichever
// interface was found first.
TEST(ServerMachine, AnyAddressOfTheMachineOrLoopbackCounts)
{
    QString second;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            second = a.toString();
    const QString savedSource = gDBSource;
    const QString savedIp = gLocalIP;
    // As if another interface had come first.
    gLocalIP = QStringLiteral("198.51.100.7");
    struct Case {
        QString source;
        bool creating;
        bool deleting;
    } cases[] = {
        {QStringLiteral("127.0.0.1:5432"), true, true},
        {QStringLiteral("127.0.0.2"), true, true},
        {QStringLiteral("localhost"), true, true},
        {GetPCName(), true, true},
        {QStringLiteral("192.0.2.1"), false, false},
        {QString(), true, true},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    if (!second.isEmpty())
        all.push_back({second + QStringLiteral(":5432"), true, true});
    for (const Case& c : all) {
        gDBSource = c.source;
        QString serverIp;
        EXPECT_EQ(startup::IsServerMachine(serverIp, false), c.creating) << c.source.toStdString();
        EXPECT_EQ(startup::IsServerMachine(serverIp, true), c.deleting) << c.source.toStdString();
    }
    gDBSource = savedSource;
    gLocalIP = savedIp;
}

INSTANTIATE_TEST_SUITE_P(Backends, Chooser, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);

TEST(ManagementDb, FileModeCopiesTheTemplateAndEndsWhenClosed)
{
    StartupEnv env(db::Kind::File);
    env.Init();
    const QString file = gDftPathWork + QStringLiteral("/Data/dbmng.sys");
    EXPECT_FALSE(QFileInfo::exists(file));
    ModalScript script;
    script.then([](QWidget* w) {
        EXPECT_TRUE(qobject_cast<dlgWzdFile*>(w));
        w->close();
    });
    msgbox::ScriptAnswers({Answer::Cancel});
    EXPECT_THROW(ShowWzdFile(true), startup::ProgramEnded);
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_EQ(script.remaining(), 0);

    // No template to copy from.
    gDbMng.reset();
    QFile::remove(file);
    QFile::remove(env.data() + QStringLiteral("/dbmng.sys"));
    env.Messages();
    ShowWzdFile(true);
    EXPECT_EQ(env.Messages(), QStringList{file + QStringLiteral(" 文件丢失，请修复或重新安装！")});
}

TEST(ManagementDb, TheStatusBarIsQuietWhileTheChooserWaits)
{
    StartupEnv env(db::Kind::File);
    env.Init();
    QString progress;
    auto& s = startup::services();
    s.progressOn = [&](const QString& text) { progress = text; };
    s.progressOff = [&] { progress.clear(); };
    QString whileShown = QStringLiteral("not shown");
    ModalScript script;
    script.then([&](QWidget* w) {
        whileShown = progress;
        w->close();
    });
    msgbox::ScriptAnswers({Answer::Cancel});
    EXPECT_THROW(ShowWzdFile(true), startup::ProgramEnded);
    EXPECT_EQ(whileShown, QString());
}

TEST(ManagementDb, UnreadableFileSaysSoAndEnds)
{
    StartupEnv env(db::Kind::File);
    env.Init();
    const QString file = gDftPathWork + QStringLiteral("/Data/dbmng.sys");
    QDir().mkpath(QFileInfo(file).path());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("no database in here, only text that goes on for a while");
    f.close();
    EXPECT_THROW(ShowWzdFile(true), startup::ProgramEnded);
    EXPECT_EQ(env.Messages(), QStringList{QStringLiteral("打开系统文件失败,请确认是否安装好！")});
}

TEST(ManagementDb, UnreachableServerFallsBackToSingleUser)
{
    StartupEnv env(db::Kind::File);
    env.WriteIni(QStringLiteral("[SysInfo]\nRunInfo=0\nShowDebug=0\n[DBSet]\nDBType=1\nDBSource=127.0.0.1:1\nDBProj=shopmng\n"));
    env.Init();
    for (Answer answer : {Answer::No, Answer::Yes}) {
        gDBType = 1;
        ModalScript script;
        script.then([](QWidget* w) {
            auto* dlg = qobject_cast<frmLoginDB*>(w);
            ASSERT_TRUE(dlg);
            EXPECT_EQ(dlg->txtServer->text(), QStringLiteral("127.0.0.1:1"));
            EXPECT_EQ(dlg->txtDBName->text(), QStringLiteral("shopmng"));
            QTest::mouseClick(dlg->cmdCancel, Qt::LeftButton);
        });
        if (answer == Answer::Yes)
            script.then(closeWindow());  // the chooser, now on this machine's file
        msgbox::ScriptAnswers({Answer::Ok, answer, Answer::Cancel});
        EXPECT_THROW(ShowWzdFile(true), startup::ProgramEnded);
        const QStringList shown = env.Messages();
        ASSERT_GE(shown.size(), 2);
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("连接服务器错误，请确定PostgreSQL服务器是否开启以及网络连接是否正确!\n\n错误信息：")));
        // The reason in the program's words; the driver's text only in the log.
        EXPECT_EQ(shown[0].section(QStringLiteral("错误信息："), 1), db::Connection::UnreachableText());
        EXPECT_TRUE(shown[1].startsWith(QStringLiteral("系统可以自动切换到单机版模式下运行,您是否愿意将本次运行自动切换到单机版模式下运行? ")));
        EXPECT_EQ(gDBType, answer == Answer::Yes ? 0 : 1);
        EXPECT_EQ(script.remaining(), 0);
    }
    // The setting itself stays network mode.
    EXPECT_EQ(gIniSys.ReadString(QStringLiteral("DBSet"), QStringLiteral("DBType")), QStringLiteral("1"));
}

TEST(ManagementDb, ProjectDatabaseIsCreatedWhenMissing)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    StartupEnv env(db::Kind::Server);
    env.Init();
    testdb::LossyProxy proxy(gDBSource);
    gDBSource = proxy.Server();
    ModalScript script;
    script.then(nameDialog({}, QStringLiteral("项目库")));
    script.then(closeWindow());
    msgbox::ScriptAnswers({Answer::Ok, Answer::Ok, Answer::Cancel});
    EXPECT_THROW(ShowWzdFile(true), startup::ProgramEnded);
    const QStringList shown = env.Messages();
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown[0], QStringLiteral("已经连接上远程PostgreSQL服务器，但是未创建项目库,单击确定创建项目库!"));
    EXPECT_EQ(shown[1], QStringLiteral("已经成功创建项目库！"));
    EXPECT_TRUE(gDbMng->DatabaseExists(gDBProj));
    EXPECT_TRUE(gDbMng->TableExists(QStringLiteral("DBList")));
    // It is made on the session that found it missing, not on one of its own.
    EXPECT_EQ(proxy.Sessions(QStringLiteral("postgres")), 1);

    // Declining to create it ends the program.
    gDbMng->Execute(QStringLiteral("SELECT 1"));
    gDbMng.reset();
    {
        auto admin = startup::OpenServerAdmin();
        admin->Execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(gDBProj));
    }
    msgbox::ScriptAnswers({Answer::Cancel});
    EXPECT_THROW(ShowWzdFile(true), startup::ProgramEnded);
    gDbMng.reset();
}

// A new set is copied by the management connection when that is the
// program's login on the same server: no session is opened on the server's
// own database for it, and the set is the login's.
TEST(ManagementDb, ANewSetIsMadeOnTheManagementConnection)
{
    SKIP_UNLESS_BACKEND(db::Kind::Server);
    StartupEnv env(db::Kind::Server);
    env.Init();
    testdb::LossyProxy proxy(gDBSource);
    gDBSource = proxy.Server();
    env.OpenManagement();
    ASSERT_EQ(gDbMng->Server, proxy.Server());
    const int before = proxy.Sessions(QStringLiteral("postgres"));
    const QString code = StartupEnv::CodeStem() + QStringLiteral("m1");
    EXPECT_EQ(startup::CreateServerAccountSet(code), QString());
    EXPECT_EQ(proxy.Sessions(QStringLiteral("postgres")), before);
    EXPECT_EQ(gDbMng->Scalar(QStringLiteral("SELECT pg_get_userbyid(datdba) FROM pg_database WHERE datname = ?"), {code})
                  .toString(),
              gDBUser);
    EXPECT_EQ(proxy.Sessions(code), 1);
    gDbMng.reset();
}
