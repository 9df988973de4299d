/*
 * Checks a user name with either a typed password or a remembered token, and closes the window
 * only after a successful login. The constructor fills the name list and the last used settings,
 * then fillRememberedPassword decides whether the password box stands for a token; mUsingToken and
 * mToken carry that decision to cmdOKClicked. A login that passes goes to finishLogin, directly or
 * after a first password has been set. There the results are stored, Modal becomes 1 and the token
 * is issued, kept or dropped. Each way of closing ends in done, which turns a Modal other than 1
 * into 2.
 */
#include "security/frmLogin.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/PasswordBox.h"
#include "foundation/PointerGuard.h"
#include "foundation/SettingsStore.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/LoginService.h"
#include "security/RememberedLogin.h"
#include "security/dlgPwd.h"
#include "startup/AccountConnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shown in the password box for a remembered login; never a password.
const QString kTokenMask = QStringLiteral("********");

// The title is drawn into the pixmap once, so a later change of gAppTitle does not show. The text
// starts 20 pixels from the left edge.
QPixmap banner(int width, int height)
{
    QPixmap pm(width, height);
    QPainter p(&pm);
    QLinearGradient g(0, 0, width, height);
    g.setColorAt(0, QColor(24, 86, 160));
    g.setColorAt(1, QColor(70, 150, 210));
    p.fillRect(pm.rect(), g);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPointSize(16);
    f.setBold(true);
    p.setFont(f);
    p.drawText(pm.rect().adjusted(20, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, gAppTitle);
    return pm;
}

}  // namespace

frmLogin::frmLogin(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    // Twips at 15 to the pixel: 5415 / 15 = 361 wide, 3795 / 15 = 253 high. The banner uses the
    // same width and so spans the window.
    setFixedSize(5415 / 15, 3795 / 15);

    imgBanner = new QLabel(this);
    imgBanner->setPixmap(banner(5415 / 15, 60));
    lblNote = new QLabel(QStringLiteral("请输入用户名和密码，第一次登录用户名Admin，密码为空"), this);
    lblNote->setWordWrap(true);
    lblBranch = new QLabel(QStringLiteral("分支机构："), this);
    cmbBranch = new QComboBox(this);
    cmbBranch->setEditable(true);
    Label1 = new QLabel(QStringLiteral("用户名："), this);
    cmbUserID = new QComboBox(this);
    cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    cmbUserID->setEditable(true);
    // Enter in the name box must not add the text to the list by itself; names are added through
    // AddToComboBoxList.
    cmbUserID->setInsertPolicy(QComboBox::NoInsert);
    Label2 = new QLabel(QStringLiteral("密  码："), this);
    txtPwd = new QLineEdit(this);
    SetPasswordBox(txtPwd);
    txtPwd->setMaxLength(20);
    chkIsSave = new QCheckBox(QStringLiteral("记住密码"), this);
    chkLoadDB = new QCheckBox(QStringLiteral("从帐套中读用户名"), this);
    cmdOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    // Buttons in a dialog become the default when they get the focus. With this off for help and
    // cancel, Enter keeps pressing OK.
    cmdHelp->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(lblBranch, 0, 0);
    fields->addWidget(cmbBranch, 0, 1);
    fields->addWidget(Label1, 1, 0);
    fields->addWidget(cmbUserID, 1, 1);
    fields->addWidget(Label2, 2, 0);
    fields->addWidget(txtPwd, 2, 1);
    auto* checks = new QHBoxLayout;
    checks->addWidget(chkIsSave);
    checks->addWidget(chkLoadDB);
    checks->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 12);
    body->addWidget(lblNote);
    body->addLayout(fields);
    body->addLayout(checks);
    body->addStretch();
    body->addLayout(buttons);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(imgBanner);
    outer->addLayout(body);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOKClicked);
    connect(cmdCancel, &QPushButton::clicked, this, [this] { Modal = 2; reject(); });
    connect(chkLoadDB, &QCheckBox::clicked, this, &frmLogin::chkLoadDBClicked);
    connect(cmbUserID, &QComboBox::activated, this, [this] { fillRememberedPassword(); });
    // textEdited comes only from typing, not from setEditText or setText. Code that changes the
    // name must therefore call fillRememberedPassword itself, and putting the mask into the
    // password box does not reset mUsingToken.
    connect(cmbUserID->lineEdit(), &QLineEdit::textEdited, this, [this] { fillRememberedPassword(); });
    // The first keystroke in the password box gives up the token; from then on the text of the box
    // is what gets checked.
    connect(txtPwd, &QLineEdit::textEdited, this, [this] { mUsingToken = false; });
    cmbUserID->lineEdit()->installEventFilter(this);

    // Loading.
    chkLoadDB->setChecked(setting(QStringLiteral("chkLoadDB")) != QLatin1String("0"));
    lblBranch->hide();
    cmbBranch->hide();
    // The list is filled before the name is set below, because the first item added to an empty
    // combo box becomes current and replaces the edit text.
    if (chkLoadDB->isChecked())
        loadUsers(true);
    else
        loadHistory();
    cmbUserID->setEditText(GetSettingValue(gWinUserName + QStringLiteral("UserName"), QStringLiteral("Admin")).toString());
    cmbBranch->setEditText(GetSettingValue(gWinUserName + QStringLiteral("Branch"), QStringLiteral("总部")).toString());
    chkIsSave->setChecked(setting(QStringLiteral("IsSave")) != QLatin1String("0"));
    // This reads both the name and the tick of chkIsSave, so it has to follow the lines that set
    // them.
    fillRememberedPassword();
    mLoaded = true;
}

frmLogin::~frmLogin() = default;

QString frmLogin::setting(const QString& name) const
{
    // A missing setting reads as "1", and callers compare with "0", so both check boxes start
    // ticked for a new user. The key is the Windows user name followed by the setting's name: for
    // "ab", IsSave is stored as "abIsSave".
    return GetSettingValue(gWinUserName + name, 1).toString();
}

void frmLogin::loadUsers(bool usersOnly)
{
    if (!gDbAdo)
        return;
    // Both queries leave out rows whose ParentID is 0; with usersOnly the rows marked as groups go
    // too. The names are appended to what the list already holds.
    const QString sql = usersOnly
        ? QStringLiteral("SELECT Name FROM Sys_Users WHERE ParentID <> 0 AND IsGroup = 0 ORDER BY OrderNo, ID")
        : QStringLiteral("SELECT Name FROM Sys_Users WHERE ParentID <> 0 ORDER BY OrderNo, ID");
    auto rs = gDbAdo->OpenRecordset(sql);
    if (!rs && usersOnly) {
        // An older account set without the group flag.
        gDbAdo->Execute(QStringLiteral("ALTER TABLE Sys_Users ADD IsGroup INTEGER DEFAULT 0"));
        return;
    }
    if (!rs)
        return;
    for (; !rs->Eof(); rs->MoveNext())
        cmbUserID->addItem(rs->Text(QStringLiteral("Name")));
}

void frmLogin::loadHistory()
{
    LoadComboHistory(this, cmbUserID);
}

void frmLogin::fillRememberedPassword()
{
    // With "记住密码" ticked, only the one login this person chose to have
    // remembered fills the password box; while someone is logged in
    // (switching user) no other user's does.
    const bool wasToken = mUsingToken;
    // The token state is emptied first, so each path that finds no match leaves none behind. The
    // old flag is kept in wasToken because only the mask may be cleared: a password typed by hand
    // survives a change of name.
    mUsingToken = false;
    mToken.clear();
    const auto r = login::Remembered();
    const QString name = cmbUserID->currentText().trimmed();
    // Names are compared without regard to case, so "admin" finds a login remembered as "Admin". A
    // gUserID of 0 means that nobody is logged in yet, and then the second condition does not
    // restrict the name.
    const bool mine = chkIsSave->isChecked() && r && r->name.compare(name, Qt::CaseInsensitive) == 0
                   && (gUserID == 0 || gUserName.compare(r->name, Qt::CaseInsensitive) == 0);
    if (mine) {
        mToken = r->token;
        mUsingToken = true;
        txtPwd->setText(kTokenMask);
    } else if (wasToken) {
        // Another name: the remembered login no longer applies.
        txtPwd->clear();
    }
}

void frmLogin::chkLoadDBClicked()
{
    if (!mLoaded)
        return;
    if (chkLoadDB->isChecked()) {
        {
            // The inner block limits the guard's life, so the wait cursor covers the query alone.
            PointerGuard busy(Qt::WaitCursor);
            loadUsers(false);
        }
        if (cmbUserID->count() > 0) {
            cmbUserID->setCurrentIndex(0);
            fillRememberedPassword();
        }
    } else {
        cmbUserID->clear();
        loadHistory();
    }
    cmbUserID->setEditText(GetSettingValue(gWinUserName + QStringLiteral("UserName"), QStringLiteral("Admin")).toString());
}

void frmLogin::cmdOKClicked()
{
    // Without a connection nothing can be checked; the window stays open.
    if (!gDbAdo) {
        msgbox::Warn(QStringLiteral("目标数据库") + gDBSource + QStringLiteral("不可能不是一个正确的数据库！请连写管理员！"), this);
        return;
    }
    // A server connection lost meanwhile is opened again before the check.
    if (gDbAdo->isServer() && !startup::EnsureAccountConnection()) {
        msgbox::Warn(startup::ConnectFailureMessage(*gDbAdo), this);
        return;
    }
    const QString typedName = cmbUserID->currentText();
    // Exactly one proof is handed over: with a token the password argument is empty, since the box
    // then holds only the mask; otherwise the token is empty.
    const login::Result r = login::CheckLogin(*gDbAdo, typedName, mUsingToken ? QString() : txtPwd->text(),
                                              mUsingToken ? mToken : QString());
    if (r.outcome != login::Outcome::Ok) {
        // A remembered login this account set does not know (another set,
        // another machine, or one replaced since) is forgotten, so that the
        // password is typed.
        if (mUsingToken && r.outcome == login::Outcome::WrongPassword) {
            // The flag and the token go first, so the next attempt uses what is typed. The window
            // stays open with the focus in the emptied password box.
            mUsingToken = false;
            mToken.clear();
            login::ForgetRemembered(typedName.trimmed());
            txtPwd->clear();
            txtPwd->setFocus();
            msgbox::Warn(QStringLiteral("记住的密码已经失效，请输入用户") + typedName.trimmed()
                             + QStringLiteral("的密码！"),
                         this);
            return;
        }
        // Other failures leave the name, the password and a remembered token as they are, ready
        // for another attempt.
        msgbox::Warn(r.message, this);
        return;
    }
    // The login itself has passed here; only the missing password may still hold it up.
    if (!r.mustSetPassword) {
        finishLogin(r.userId, r.userName, typedName);
        return;
    }
    // The administrator's first login: a password is set before anything opens.
    msgbox::Info(QStringLiteral("用户") + r.userName + QStringLiteral("还没有密码，请先设置新密码！"), this);
    // The dialog lives on the heap because open returns at once; it deletes itself when closed.
    auto* dlg = new dlgPwd(this);
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    dlg->Init(*gDbAdo, r.userName, 1);
    dlg->mblnNeedPwd = true;
    // This method has long returned when the dialog finishes, so the result and the typed name are
    // captured by value. If no password was set, finishLogin is not called and the login window
    // remains.
    connect(dlg, &QDialog::finished, this, [this, dlg, r, typedName] {
        if (dlg->ModalResult == 1)
            finishLogin(r.userId, r.userName, typedName);
    });
    dlg->open();
}

void frmLogin::finishLogin(int userId, const QString& name, const QString& typedName)
{
    mstrUserName = name;
    mstrUserPwd.clear();
    mlngLoginID = QString::number(userId);
    gBranch = cmbBranch->currentText().trimmed();
    // This has to be set before accept, because done would otherwise turn the result into 2.
    Modal = 1;
    login::InsertLoginRow(*gDbAdo, name);
    {
        // The block ends the batch before the token work below. IsSave is written as 1 or 0, the
        // form that setting reads back; the name is saved as typed, while the token is kept under
        // the name the check returned.
        SettingsBatch batch;
        SaveSettingValue(gWinUserName + QStringLiteral("UserName"), typedName);
        SaveSettingValue(gWinUserName + QStringLiteral("IsSave"), chkIsSave->isChecked() ? 1 : 0);
        // Nothing of a remembered login stays in the shared settings.
        const QString shared = gWinUserName + QStringLiteral("UserPwd") + typedName;
        // The key is written only if it holds something, so an ordinary login adds no empty entry.
        if (!GetSettingValue(shared, QString()).toString().isEmpty())
            SaveSettingValue(shared, QString());
    }
    if (chkIsSave->isChecked()) {
        // A login by token keeps the token it has; only a typed password leads to a new one. If an
        // empty token comes back, nothing is remembered.
        if (!mUsingToken) {
            const QString token = login::IssueToken(*gDbAdo, userId, gComputerName);
            if (!token.isEmpty())
                login::Remember(name, token);
        }
    } else {
        // Without the tick both halves are dropped: the token of this user and computer in the
        // database, and the remembered login.
        login::ForgetToken(*gDbAdo, userId, gComputerName);
        login::ForgetRemembered(name);
    }
    accept();
}

void frmLogin::done(int r)
{
    // Closing from the title bar, cancelling and accepting all pass here. The tick of chkLoadDB is
    // therefore saved even after a cancel, unlike IsSave, which only a successful login writes.
    if (Modal != 1)
        Modal = 2;
    SaveSettingValue(gWinUserName + QStringLiteral("chkLoadDB"), chkLoadDB->isChecked() ? 1 : 0);
    QDialog::done(r);
}

bool frmLogin::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the name box puts a new typed name first in the list; a list of nine
    // or more then loses its ninth entry.
    if (watched == cmbUserID->lineEdit() && e->type() == QEvent::FocusOut) {
        const QString text = cmbUserID->currentText();
        if (!text.isEmpty()) {
            AddToComboBoxList(cmbUserID, text);
            // Changing the items of a combo box can alter its edit text, so the name is put back.
            cmbUserID->setEditText(text);
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmLogin::keyPressEvent(QKeyEvent* e)
{
    // Esc presses the help button, which does nothing.
    if (e->key() == Qt::Key_Escape) {
        // Returning here keeps Esc from QDialog, which would reject and close the window.
        cmdHelp->click();
        return;
    }
    QDialog::keyPressEvent(e);
}
