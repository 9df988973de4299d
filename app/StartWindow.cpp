/*
 * Shows a main window whose menu and toolbar actions each carry a number into command(), which
 * opens the matching dialog, compacts the database or closes the window. OpenFile() expects gDbAdo
 * to be connected already and fills the mode, user and title from the globals. The progress
 * methods share one status label and one bar, hidden until SetProgressOn().
 */
#include "app/StartWindow.h"

#include "foundation/Globals.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/BackupRestore.h"
#include "startup/DbVersion.h"
#include "startup/DeploySettings.h"
#include "startup/ManagementDb.h"
#include "startup/ParmSet.h"
#include "startup/Services.h"
#include "foundation/FormPosition.h"
#include "startup/dlgBackRestore.h"
#include "startup/frmAbout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>

frmMain::frmMain(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(gAppTitle);
    resize(1024, 700);

    struct Item {
        int id;
        const char* caption;
    };
    // A null caption marks a separator; the loop skips the rest of its body for it, so its id is
    // unused and the toolbar gets no separators.
    const Item fileItems[] = {{57600, "新建帐套"}, {57601, "打开帐套"},   {0, nullptr},
                              {1247, "数据备份"}, {1248, "数据恢复"},   {1363, "压缩数据库"},
                              {0, nullptr},       {57665, "退出系统"}};
    QMenu* file = menuBar()->addMenu(QStringLiteral("文件(&F)"));
    QToolBar* bar = addToolBar(QStringLiteral("ToolBar"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    for (const Item& item : fileItems) {
        if (!item.caption) {
            file->addSeparator();
            continue;
        }
        QAction* a = file->addAction(QString::fromUtf8(item.caption));
        connect(a, &QAction::triggered, this, [this, id = item.id] { command(id); });
        // Exit and the new account set stay in the menu only.
        if (item.id != 57665 && item.id != 57600)
            bar->addAction(a);
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    connect(help->addAction(QStringLiteral("关于")), &QAction::triggered, this, [this] { command(57664); });

    mStatus = new QLabel(this);
    mProgress = new QProgressBar(this);
    mProgress->setRange(0, 100);
    mProgress->setMaximumWidth(200);
    mProgress->hide();
    mMode = new QLabel(this);
    mUser = new QLabel(QStringLiteral("当前用户：") + gUserName, this);
    statusBar()->addWidget(mStatus, 1);
    statusBar()->addWidget(mProgress);
    statusBar()->addPermanentWidget(new QLabel(QStringLiteral("技术支持电话：") + gTelePhone + QStringLiteral(" QQ:") + gQQ, this));
    statusBar()->addPermanentWidget(mMode);
    statusBar()->addPermanentWidget(mUser);
}

void frmMain::command(int id)
{
    switch (id) {
    case 57600:
    case 57601:
        ShowWzdFile(true);
        break;
    case 1247:
    case 1248:
        // Without an account set object the command does nothing; otherwise 1247 passes 0 and 1248
        // passes 1.
        if (gDbAdo)
            ShowBackRestore(id == 1247 ? 0 : 1, false);
        break;
    case 1363:
        // The null test must come first because isServer() is called through the pointer. Server
        // account sets are left alone.
        if (gDbAdo && !gDbAdo->isServer())
            DBCompactDatabase(gDbAdo);
        break;
    case 57664: {
        frmAbout about(this);
        about.exec();
        break;
    }
    case 57665:
        // Goes through closeEvent(), so the user is still asked and can cancel.
        close();
        break;
    default:
        break;
    }
}

bool frmMain::OpenFile()
{
    // Returns before any label or title changes, so a failed call leaves the window as it was.
    if (!gDbAdo || !gDbAdo->IsOpen())
        return false;
    GetDBVer(gDbAdo.get());
    InitParmSet();
    if (gSoftVerDB > 6) {
        msgbox::Warn(QStringLiteral("系统检测到你当前使用的软件版本号比数据库中对应的版本号低，将不能登录该系统!"), this);
        startup::EndProgram(0);
    }
    if (gDbAdo->isServer())
        mMode->setText(QStringLiteral("网络版 ") + gDbAdo->Server + QLatin1Char(' ') + gDbAdo->Database);
    else
        mMode->setText(QStringLiteral("单机版 ") + gDbAdo->Server);
    mUser->setText(QStringLiteral("当前用户：") + gUserName);
    // No dot separates the last two numbers: 3, 2 and 1 give "V3.21_", followed by gDBChineseName.
    setWindowTitle(gAppTitle + QStringLiteral("V%1.%2%3_").arg(gVerMajor).arg(gVerMinor).arg(gVerRevision)
                   + gDBChineseName);
    return true;
}

void frmMain::SetProgressOn(const QString& text)
{
    mStatus->setText(text);
    mProgress->setValue(0);
    mProgress->show();
}

void frmMain::SetProgressValue(int value)
{
    // QProgressBar ignores a value outside its range, so 130 uncapped would leave the bar where it
    // stood; capped, it shows full.
    mProgress->setValue(std::min(value, 100));
}

void frmMain::SetProgressOff()
{
    mStatus->clear();
    mProgress->hide();
}

void frmMain::closeEvent(QCloseEvent* event)
{
    // Once a close is confirmed, mClosing lets a further close event through without asking again,
    // such as one that quit() itself sends in Qt 6.
    if (!mClosing && !msgbox::AskOkCancel(QStringLiteral("确定要退出系统吗？"), this)) {
        event->ignore();
        return;
    }
    mClosing = true;
    SaveFormPos(this);
    event->accept();
    QApplication::quit();
}
