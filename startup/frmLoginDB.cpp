/*
 * Lets the user edit, test and store the four values of a database connection. A caller hands over
 * presets with Init or InitEx, the first show copies them into the edit boxes, and from then on
 * testing and storing read the boxes and not the presets. The result is left in Modal, and
 * StoreOnOK decides whether OK writes the values itself or leaves that to the caller.
 */
#include "startup/frmLoginDB.h"

#include "foundation/ErrorLog.h"
#include "foundation/PasswordBox.h"
#include "platform/db/Connection.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/DeploySettings.h"
#include "foundation/FormPosition.h"
#include "foundation/IniFile.h"
#include "foundation/StringUtil.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QString>
#include <QVBoxLayout>

#include <exception>

namespace {

QLabel* note(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: #0000c0;"));
    return l;
}

QLineEdit* edit(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    return e;
}

QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

}  // namespace

frmLoginDB::frmLoginDB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLoginDB"));
    setWindowTitle(QStringLiteral("数据库连接设置"));
    // This replaces the whole flag set, so buttons not named here, such as context help, are not
    // requested.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    txtServer = edit("txtServer", this);
    txtUserName = edit("txtUserName", this);
    txtPwd = edit("txtPwd", this);
    SetPasswordBox(txtPwd);
    txtDBName = edit("txtDBName", this);
    cmdTest = button(QStringLiteral("测试连接"), "cmdTest", this);
    cmdOK = button(QStringLiteral("确  定"), "cmdOK", this);
    cmdCancel = button(QStringLiteral("取  消"), "cmdCancel", this);
    cmdApply = button(QStringLiteral("应用(&A)"), "cmdApply", this);

    auto* frame = new QGroupBox(QStringLiteral("数据库连接设置"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("数据库服务器:"), txtServer);
    form->addRow(QStringLiteral("用户名："), txtUserName);
    form->addRow(QStringLiteral("密码："), txtPwd);
    form->addRow(QStringLiteral("数据库："), txtDBName);
    auto* frameLayout = new QHBoxLayout(frame);
    frameLayout->addLayout(form, 1);
    auto* testColumn = new QVBoxLayout;
    testColumn->addStretch();
    testColumn->addWidget(cmdTest);
    frameLayout->addLayout(testColumn);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note(QStringLiteral("说明：数据库服务器填写那台安装PostgreSQL的机器的机器名称 或者IP地址 "
                                          "用户名和密码填写登陆那台安装PostgreSQL机器登陆 PostgreSQL的用户名及密码    "),
                           this));
    layout->addWidget(note(QStringLiteral("数据库是缺省的工程项目库名称，建议不要随便修改，按缺省即可"), this));
    layout->addWidget(frame);
    layout->addLayout(buttons);
    // Whole-number division gives 421 by 274 pixels.
    resize(6315 / 15, 4110 / 15);

    connect(cmdTest, &QPushButton::clicked, this, &frmLoginDB::TestConnection);
    // Apply stores whatever StoreOnOK says, and leaves both the dialog open and Modal unchanged.
    connect(cmdApply, &QPushButton::clicked, this, &frmLoginDB::SaveDBSet);
    // Modal and the stored values are settled before accept() ends the dialog, so a caller
    // returning from exec() can rely on both.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        Modal = 1;
        if (StoreOnOK)
            SaveDBSet();
        accept();
    });
    // Only this button sets 2; Escape or the title bar's close button leaves Modal as it was,
    // which is 0 on a fresh dialog.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Modal = 2;
        reject();
    });
}

// Takes over the connection's current values as presets; nothing here keeps a reference to the
// connection itself.
void frmLoginDB::Init(const db::Connection& conn)
{
    InitEx(conn.Server, conn.User, conn.Password, conn.Database);
}

// Must be called before the first show: the values wait in the members until then, and later calls
// no longer reach the boxes.
void frmLoginDB::InitEx(const QString& server, const QString& user, const QString& pwd, const QString& dbName)
{
    mServer = server;
    mUser = user;
    mPwd = pwd;
    mDBName = dbName;
}

void frmLoginDB::showEvent(QShowEvent* event)
{
    // The presets reach the boxes once per load.
    if (!mLoaded) {
        // Set once per dialog object, so hiding and showing it again keeps what the user typed
        // instead of bringing the presets back.
        mLoaded = true;
        txtUserName->setText(mUser);
        txtPwd->setText(mPwd);
        txtServer->setText(mServer);
        txtDBName->setText(mDBName);
        LoadFormPos(this);
    }
    QDialog::showEvent(event);
}

// Works on the current box contents, so edits can be tried before they are stored. User and
// database names are trimmed for the test, while the server and the password are passed exactly as
// typed.
void frmLoginDB::TestConnection()
{
    startup::TestServerConnection(txtServer->text(), txtUserName->text().trimmed(), txtPwd->text(),
                                  txtDBName->text().trimmed(), QStringLiteral("连接服务器和数据库成功!"), this);
}

// Callers that turn StoreOnOK off can call this themselves. The boxes are filled on the first
// show, so calling it earlier would pass on empty boxes instead of the presets.
void frmLoginDB::SaveDBSet()
{
    StoreServerSettings(txtServer->text(), txtUserName->text(), txtPwd->text(), txtDBName->text(), this);
}
