/*
 * Collects the input for changing a password and for adding a user, and leaves every decision on
 * it to the login service. Each OK handler passes the raw text of its boxes on and closes the
 * dialog only when the service reports success; otherwise it shows the returned message and stays
 * open for another try. Callers read the outcome from ModalResult and the public fields. The
 * password dialog needs Init first, because its OK does nothing without a connection.
 */
#include "security/dlgPwd.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/PasswordBox.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* passwordBox(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    SetPasswordBox(e);
    return e;
}

// Enter presses OK, even while Cancel has the focus, because Cancel is barred from becoming the
// default button. The row has no parent until the caller adds it to a layout, which then owns it.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    ok->setDefault(true);
    cancel->setAutoDefault(false);
    return row;
}

}  // namespace

dlgPwd::dlgPwd(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPwd"));
    setFixedSize(5265 / 15, 4110 / 15);
    lblNote = new QLabel(QStringLiteral("原密码为当前用户登陆密码，如果输入的新密码为空，则表示取消密码"), this);
    lblNote2 = new QLabel(QStringLiteral("对于具有用户设置管理员权限的无需输入原密码"), this);
    for (QLabel* l : {lblNote, lblNote2}) {
        l->setWordWrap(true);
        l->setStyleSheet(QStringLiteral("color: red;"));
    }
    txtPwdOld = passwordBox(this);
    txtPwdNew = passwordBox(this);
    txtPwdCheck = passwordBox(this);
    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("原  密  码"), txtPwdOld);
    form->addRow(QStringLiteral("新  密  码"), txtPwdNew);
    form->addRow(QStringLiteral("确认新密码"), txtPwdCheck);
    auto* v = new QVBoxLayout(this);
    v->addWidget(lblNote);
    v->addLayout(form);
    v->addWidget(lblNote2);
    v->addStretch();
    v->addLayout(buttonRow(cmdOk, cmdCancel));
    connect(cmdOk, &QPushButton::clicked, this, &dlgPwd::cmdOkClicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps only the address of the connection, so it must outlive the dialog. Mode 1 shows the
// administrator note and locks the old password box.
void dlgPwd::Init(db::Connection& db, const QString& strUsrName, int lPermType)
{
    mDbAdo = &db;
    mstrUserName = strUsrName;
    mlngPermType = lPermType;
    setWindowTitle(QStringLiteral("修改密码") + mstrUserName);
    lblNote2->setVisible(mlngPermType == 1);
    txtPwdOld->setEnabled(mlngPermType != 1);
}

void dlgPwd::cmdOkClicked()
{
    if (!mDbAdo)
        return;
    // Trimming serves this test only: three spaces count as empty here, but a password that passes
    // is sent on with its spaces.
    if (mblnNeedPwd && txtPwdNew->text().trimmed().isEmpty()) {
        msgbox::Warn(QStringLiteral("新密码不能为空，请重新输入！"), this);
        txtPwdNew->setFocus();
        return;
    }
    const login::Change ch = login::ChangePassword(*mDbAdo, mstrUserName, txtPwdOld->text(), txtPwdNew->text(),
                                                   txtPwdCheck->text(), mlngPermType == 1);
    if (!ch.changed) {
        msgbox::Warn(ch.message, this);
        if (ch.focusCheckBox)
            txtPwdCheck->setFocus();
        return;
    }
    // Set before accept(), so code that runs when the dialog finishes already sees 1. The message
    // is parented to the owner because this dialog is hidden by then.
    ModalResult = 1;
    accept();
    msgbox::Info(ch.message, parentWidget());
}

dlgAddUser::dlgAddUser(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAddUser"));
    setWindowTitle(QStringLiteral("增加用户"));
    setFixedSize(4785 / 15, 3210 / 15);
    txtUserName = new QLineEdit(this);
    txtPwdNew = passwordBox(this);
    txtPwdCheck = passwordBox(this);
    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("用 户 名"), txtUserName);
    form->addRow(QStringLiteral("密    码"), txtPwdNew);
    form->addRow(QStringLiteral("确认密码"), txtPwdCheck);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addStretch();
    v->addLayout(buttonRow(cmdOk, cmdCancel));
    connect(cmdOk, &QPushButton::clicked, this, &dlgAddUser::cmdOkClicked);
    // Escape and the title bar bypass this handler, but ModalResult starts at 2, so they read as a
    // cancel too.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { ModalResult = 2; reject(); });
    LoadFormPos(this);
}

dlgAddUser::~dlgAddUser()
{
    SaveFormPos(this);
}

// Also updates the shared default: after Init(7), a later dialog opened without Init adds under 7.
void dlgAddUser::Init(int lParentID)
{
    mParentID = sLastParentID = lParentID;
}

void dlgAddUser::cmdOkClicked()
{
    if (!gDbAdo)
        return;
    const login::NewUser u = login::AddUser(*gDbAdo, txtUserName->text(), txtPwdNew->text(), txtPwdCheck->text(),
                                            mParentID);
    // An id of 0 means nothing was added; focusCheck then picks both the icon and the box to
    // correct.
    if (u.id == 0) {
        msgbox::Show(u.message, msgbox::Buttons::Ok,
                     u.focusCheck ? msgbox::Icon::Information : msgbox::Icon::Exclamation, this);
        (u.focusCheck ? txtPwdCheck : txtUserName)->setFocus();
        return;
    }
    mstrUserName = u.name;
    mlngUserID = u.id;
    ModalResult = 1;
    accept();
}
