#include "startup/ManagementDb.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/AccountSets.h"
#include "startup/DeploySettings.h"
#include "startup/Paths.h"
#include "startup/ServerLogin.h"
#include "startup/Services.h"
#include "foundation/SettingsStore.h"
#include "data/TemplateDb.h"
#include "startup/BackupRestore.h"
#include "startup/dlgInputDB.h"
#include "startup/dlgWzdFile.h"
#include "startup/frmLoginDB.h"

#include <QApplication>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLineEdit>

#include <memory>

namespace {

void leave()
{
    startup::SetProgressOff();
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}

// Whether the server refused the login's password (or its name), which no
// other database of the server would take either; a refusal of pg_hba.conf
// may be the database's own.
bool passwordRefused(const QString& error)
{
    const auto has = [&error](const char* text) { return error.contains(QLatin1String(text), Qt::CaseInsensitive); };
    return has("password authentication failed") || has("no password supplied") || (has("role \"") && has("does not exist"));
}

// Asks for and creates the project database; false when the user cancelled the name.
bool createProjectDb()
{
    if (!msgbox::AskOkCancel(QStringLiteral("已经连接上远程PostgreSQL服务器，但是未创建项目库,单击确定创建项目库!")))
        startup::EndProgram(0);
    dlgInputDB dlg(startup::MainWindow());
    dlg.Init(QStringLiteral("创建项目库"), gDBProj, {});
    dlg.exec();
    if (dlg.Modal == 2)
        return false;
    const QString code = dlg.mstrCode.toLower();
    QString error = startup::IsAccountSetCode(code) ? QString() : QStringLiteral("invalid database name");
    if (error.isEmpty()) {
        gDbMng->Database = code;
        SaveSettingValue(QStringLiteral("DBProj"), code);
        // Made on the session of the server's own database that found it missing.
        data::CreateServerDatabase(*gDbMng, code, data::TemplateKind::Management, &error);
    }
    if (!error.isEmpty()) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), code, error);
        msgbox::Info(QStringLiteral("创建项目库出现错误，请联系系统管理员！"));
        startup::EndProgram(1);
    }
    msgbox::Info(QStringLiteral("已经成功创建项目库！"));
    return true;
}

// Connects the file management database; false when it is missing.
bool connectFile()
{
    const QString file = ManagementFile();
    if (!QFileInfo::exists(file))
        QFile::copy(ManagementTemplate(), file);
    if (!QFileInfo::exists(file)) {
        msgbox::Critical(file + QStringLiteral(" 文件丢失，请修复或重新安装！"));
        return false;
    }
    QFile::setPermissions(file, QFile::permissions(file) | QFileDevice::WriteOwner);
    gDbMng = std::make_unique<db::Connection>();
    gDbMng->DBKind = 0;
    gDbMng->Server = file;
    if (!gDbMng->Open() || !startup::ReadsAsDatabase(*gDbMng)) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), file, gDbMng->LastErrorText());
        msgbox::Warn(QStringLiteral("打开系统文件失败,请确认是否安装好！"));
        startup::EndProgram(1);
    }
    return true;
}

}  // namespace

QString ManagementFile()
{
    if (gRunInfo == 1)
        return BaseDataFile(QStringLiteral("dbmngtest.sys"));
    return gDftPathWork + QStringLiteral("/Data/dbmng.sys");
}

QString ManagementTemplate()
{
    if (gRunInfo == 1)
        return BaseDataFile(QStringLiteral("dbmng.sys"));
    return ProgramPath() + QStringLiteral("/Data/dbmng.sys");
}

bool ConnectDBMng(bool ask)
{
    if (ask) {
        QString server = gDbMng->Server, user = gDbMng->User, password = gDbMng->Password, project = gDbMng->Database;
        // Asked until the server lets the login in; stored only then.
        for (;;) {
            frmLoginDB dlg(startup::MainWindow());
            dlg.StoreOnOK = false;
            dlg.InitEx(server, user, password, project);
            dlg.exec();
            // 取消 with the server reached (only the login was wanted): the
            // person chose not to connect, and the program ends, telling
            // nothing. A server out of reach is told, with the offer of
            // single-user mode for this run.
            if (dlg.Modal != 1) {
                leave();
                if (startup::ConnectFailureReason(*gDbMng) != db::Connection::UnreachableText())
                    startup::EndProgram(0);
                return false;
            }
            server = dlg.txtServer->text();
            user = dlg.txtUserName->text();
            password = dlg.txtPwd->text();
            project = dlg.txtDBName->text();
            gDbMng->Server = server.trimmed();
            gDbMng->User = user.trimmed();
            gDbMng->Password = password;
            gDbMng->Database = QStringLiteral("postgres");
            if (gDbMng->Open()) {
                StoreServerSettings(server, user, password, project, nullptr);
                leave();
                return true;
            }
            const QString refusal = db::Connection::ServerRefusalWords(gDbMng->LastErrorText());
            if (refusal.isEmpty()) {
                leave();
                return false;
            }
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("ConnectDBMng"), gDbMng->SourceText(),
                        gDbMng->LastErrorText());
            msgbox::Warn(refusal);
            // Typed anew, not after the refused one.
            password.clear();
        }
    }
    gDbMng->Server = gDBSource;
    gDbMng->User = gDBUser;
    gDbMng->Password = gDBPwd;
    const bool ok = gDbMng->Open();
    leave();
    return ok;
}

void ShowWzdFile(bool show)
{
    startup::SetProgressOn(QStringLiteral("正在连接数据库，请稍候..."));
    bool projectOpen = false;
    for (;;) {
        if (gDBType == 0) {
            if (!connectFile()) {
                leave();
                return;
            }
            break;
        }
        if (gRunInfo == 1)
            gDBProj = QStringLiteral("bv_dbmng");
        if (!gDbMng || !gDbMng->isServer()) {
            gDbMng = std::make_unique<db::Connection>();
            gDbMng->DBKind = 1;
        }
        startup::SetProgressOn(QStringLiteral("正在连接远程数据库，请稍后！"));
        if (gShowDebug == 1)
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), QStringLiteral("开始连接 ConnectDBMng"));
        // The project database is opened at once; only when that fails is
        // the server's own database opened to tell why.
        gDbMng->Database = gDBProj.toLower();
        if (ConnectDBMng(false)) {
            projectOpen = true;
            break;
        }
        // A server that cannot be reached is not waited for twice, nor is a
        // password it refused for the login tried again: the login is asked for.
        const bool unreachable = startup::ConnectFailureReason(*gDbMng) == db::Connection::UnreachableText();
        const bool refused = passwordRefused(gDbMng->LastErrorText());
        gDbMng->Database.clear();
        bool ok = !unreachable && !refused && ConnectDBMng(false);
        if (!ok) {
            gDbMng->Database = gDBProj;
            ok = ConnectDBMng(true);
        }
        if (!ok) {
            WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowWzdFile"), gDbMng->SourceText(),
                        gDbMng->LastErrorText());
            msgbox::Warn(QStringLiteral("连接服务器错误，请确定PostgreSQL服务器是否开启以及网络连接是否正确!\n\n错误信息：")
                         + startup::ConnectFailureReason(*gDbMng));
            if (!msgbox::AskYesNo(
                    QStringLiteral("系统可以自动切换到单机版模式下运行,您是否愿意将本次运行自动切换到单机版模式下运行? \n\n"
                                   "如果您想永久转化为单机版模式，可以在【工具】-【系统选项】-【版本设置】里面重新设置成为单机版！\n\n"
                                   "单击是自动转为单机版，单击否将退出程序")))
                startup::EndProgram(0);
            gDBType = 0;
            continue;
        }
        const bool exists = gDbMng->DatabaseExists(gDBProj);
        gDbMng->Database = gDBProj.toLower();
        if (!exists && !createProjectDb()) {
            leave();
            return;
        }
        break;
    }

    if (!projectOpen && !gDbMng->Open())
        startup::EndProgram(1);
    // Connected: the status bar no longer says so while the chooser waits for the person.
    leave();
    if (gDBType != 0)
        startup::OfferAccountSetLogin();

    if (show) {
        auto* chooser = new dlgWzdFile(startup::MainWindow());
        chooser->exec();
        const int result = chooser->ModalResult;
        delete chooser;
        if (result != 2)
            startup::EndProgram(0);
        if (startup::services().openFile)
            startup::services().openFile();
    }
    leave();
}
