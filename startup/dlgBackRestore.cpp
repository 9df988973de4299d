/*
 * Shows one window that either backs up or restores the open account set, depending on the
 * operation given to Init. ShowBackRestore is the way in: it asks the questions a restore needs,
 * creates the window, calls Init and shows it, and the first show fills the lists and hides the
 * controls of the other operation. The window keeps the server and database names instead of a
 * connection pointer, and each action looks the connection up anew. A finished restore ends the
 * program, since what it has loaded belongs to the replaced data.
 */
#include "startup/dlgBackRestore.h"

#include "foundation/ErrorLog.h"
#include "startup/AdminCheck.h"
#include "foundation/Globals.h"
#include "foundation/PointerGuard.h"
#include "foundation/ShellUtil.h"
#include "platform/db/Aside.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountSets.h"
#include "startup/BackupRestore.h"
#include "startup/MachineSettings.h"
#include "startup/Services.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/SettingsStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLatin1Char>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QString>
#include <QStringList>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Cuts at the last separator of either kind, so "D:\data\shop.db" gives "shop.db". A text without
// one, such as the name of a server database, comes back whole.
QString fileNamePart(const QString& text)
{
    const qsizetype slash = std::max(text.lastIndexOf(QLatin1Char('/')), text.lastIndexOf(QLatin1Char('\\')));
    return slash >= 0 ? text.mid(slash + 1) : text;
}

}  // namespace

// Builds the controls of both operations; which of them are seen is settled in formLoad, once the
// operation is known.
dlgBackRestore::dlgBackRestore(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBackRestore"));
    setWindowTitle(QStringLiteral("备份恢复"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // The window deletes itself when closed, which the non-modal use depends on, as nobody keeps
    // its pointer there.
    setAttribute(Qt::WA_DeleteOnClose);

    lblMsg = new QLabel(QStringLiteral("注意：备份文件写在本机（执行备份的这台电脑）所选的文件夹里，只有本机当前用户可以读取；"
                                       "网络版恢复时，备份文件也从本机读取。"),
                        this);
    lblMsg->setWordWrap(true);
    lblMsg->setStyleSheet(QStringLiteral("color: #c00000;"));
    auto* typeFrame = new QGroupBox(QStringLiteral("数据库类别："), this);
    optDbType[0] = new QRadioButton(QStringLiteral("&1.单机版(SQLite)"), typeFrame);
    optDbType[1] = new QRadioButton(QStringLiteral("&2.网络版(PostgreSQL)"), typeFrame);
    auto* typeLayout = new QHBoxLayout(typeFrame);
    typeLayout->addWidget(optDbType[0]);
    typeLayout->addWidget(optDbType[1]);
    typeLayout->addStretch();

    cmbDB = new QComboBox(this);
    cmbDB->setObjectName(QStringLiteral("cmbDB"));
    txtFileName = new QLineEdit(this);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    cmbBrow = new QToolButton(this);
    cmbBrow->setIcon(style()->standardIcon(QStyle::SP_DialogOpenButton));
    cmbFilePath = new QComboBox(this);
    cmbFilePath->setObjectName(QStringLiteral("cmbFilePath"));
    cmbFilePath->setEditable(true);
    cmbBrowFilePath = new QToolButton(this);
    cmbBrowFilePath->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    cmdBrowFolder = new QPushButton(QStringLiteral("打开"), this);
    cmdBackup = new QPushButton(QStringLiteral("备份(&B)"), this);
    cmdBackup->setObjectName(QStringLiteral("cmdBackup"));
    cmdRestore = new QPushButton(QStringLiteral("恢复(&R)"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("数据库："), this), 0, 0);
    grid->addWidget(cmbDB, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("备份库："), this), 1, 0);
    grid->addWidget(txtFileName, 1, 1);
    grid->addWidget(cmbBrow, 1, 2);
    lblFilePath = new QLabel(QStringLiteral("文件夹："), this);
    grid->addWidget(lblFilePath, 2, 0);
    grid->addWidget(cmbFilePath, 2, 1);
    grid->addWidget(cmbBrowFilePath, 2, 2);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdBrowFolder);
    buttons->addStretch();
    buttons->addWidget(cmdBackup);
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdClose);

    lblBusy = new QLabel(this);
    lblBusy->setObjectName(QStringLiteral("lblBusy"));
    prgBusy = new QProgressBar(this);
    prgBusy->setObjectName(QStringLiteral("prgBusy"));
    // A range from 0 to 0 makes the bar a moving busy sign, as no percentage is known during the
    // work.
    prgBusy->setRange(0, 0);
    prgBusy->setTextVisible(false);
    lblBusy->hide();
    prgBusy->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMsg);
    layout->addWidget(typeFrame);
    layout->addLayout(grid);
    layout->addStretch();
    layout->addWidget(lblBusy);
    layout->addWidget(prgBusy);
    layout->addLayout(buttons);
    resize(460, 250);

    // Also fires while LoadDBList clears and fills the list, not just on a choice by the person.
    connect(cmbDB, &QComboBox::currentIndexChanged, this, &dlgBackRestore::databaseChosen);
    connect(cmbBrow, &QToolButton::clicked, this, &dlgBackRestore::chooseBackupFile);
    connect(cmbBrowFilePath, &QToolButton::clicked, this, &dlgBackRestore::chooseFolder);
    connect(cmdBrowFolder, &QPushButton::clicked, this, [this] {
        QString folder = cmbFilePath->currentText();
        GoWebURL(folder);
    });
    connect(cmdBackup, &QPushButton::clicked, this, &dlgBackRestore::Backup);
    connect(cmdRestore, &QPushButton::clicked, this, &dlgBackRestore::Restore);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

// Must be called before the window is first shown, because formLoad reads these fields. With a
// null connection mHasConn stays false and connection() gives null from then on.
void dlgBackRestore::Init(db::Connection* dbAdo, int operType)
{
    mHasConn = dbAdo != nullptr;
    if (dbAdo) {
        mServer = dbAdo->Server;
        mDatabase = dbAdo->Database;
    }
    mOperType = operType;
}

// Gives the account set's connection as long as it is still the one the window was opened for,
// else null. The object belongs to gDbAdo, so callers ask again for each action and do not keep
// the pointer.
db::Connection* dlgBackRestore::connection() const
{
    // Opening another account set replaces the connection object, and with
    // it the set this window was opened for.
    if (!mHasConn || !gDbAdo || gDbAdo->Server != mServer || gDbAdo->Database != mDatabase)
        return nullptr;
    return gDbAdo.get();
}

void dlgBackRestore::showEvent(QShowEvent* event)
{
    // A window can receive more than one show event; the lists and the saved position are loaded
    // only at the first.
    if (!mLoaded) {
        mLoaded = true;
        formLoad();
    }
    QDialog::showEvent(event);
}

void dlgBackRestore::formLoad()
{
    db::Connection* const conn = connection();
    const bool server = conn && conn->isServer();
    optDbType[server ? 1 : 0]->setChecked(true);
    LoadFormPos(this);
    LoadComboHistory(this, cmbFilePath);
    if (cmbFilePath->count() > 0) {
        // The remembered index is limited to the list as it is now: 5 with three entries selects
        // the last, 2. A stored -1 means that no entry was selected.
        const int index = GetSettingValue(QStringLiteral("BackFilePathIndex"), 0).toInt();
        if (index >= 0)
            cmbFilePath->setCurrentIndex(std::min(index, cmbFilePath->count() - 1));
        else
            cmbFilePath->setCurrentIndex(-1);
    }
    // Reached with an empty history or a stored -1: the default backup folder joins the list, and
    // the first entry is selected so that a folder is always offered.
    if (cmbFilePath->currentIndex() < 0) {
        AddToComboBoxList(cmbFilePath, gDftPathBackup, Qt::CaseSensitive);
        cmbFilePath->setCurrentIndex(0);
    }
    // Operation 0 is the backup, which needs a folder. A restore needs a file instead, so the
    // folder row makes way for the file button. The file name box stays in both.
    const bool restore = mOperType != 0;
    cmdBackup->setVisible(!restore);
    lblFilePath->setVisible(!restore);
    cmbFilePath->setVisible(!restore);
    cmbBrowFilePath->setVisible(!restore);
    cmdRestore->setVisible(restore);
    cmbBrow->setVisible(restore);
    // Comes last because it also fills the file name, which depends on the selected database.
    LoadDBList();
}

// Fills the database list and selects the open account set in it. Without a connection the list
// stays empty.
void dlgBackRestore::LoadDBList()
{
    db::Connection* const conn = connection();
    cmbDB->clear();
    if (!conn)
        return;
    // A file database has one possible entry, its own path, which Backup later reads back from the
    // list as the source file.
    if (!conn->isServer()) {
        cmbDB->addItem(conn->Server);
    } else {
        // Every database of the server, read on the set's own connection
        // when it is open; else on a session of the server's own database.
        db::Connection list;
        // Points either to the set's own connection or to the local one, which is declared outside
        // the branch so that it outlives the recordset read from it.
        db::Connection* from = conn;
        if (!conn->IsOpen()) {
            list.DBKind = 1;
            list.Server = conn->Server;
            list.User = conn->User;
            list.Password = conn->Password;
            list.Database = QStringLiteral("postgres");
            list.Open();
            from = &list;
        }
        // Template databases are left out. If no connection could be opened or the query fails,
        // the loop below adds nothing.
        auto rs = from->IsOpen() ? from->OpenRecordset(QStringLiteral(
                                       "SELECT datname FROM pg_database WHERE NOT datistemplate ORDER BY datname"))
                                 : nullptr;
        for (; rs && !rs->Eof(); rs->MoveNext())
            cmbDB->addItem(rs->Text(0));
    }
    // On a server the entries are database names, otherwise file paths, so the comparison uses the
    // matching property.
    for (int i = 0; i < cmbDB->count(); ++i)
        if (cmbDB->itemText(i) == (conn->isServer() ? conn->Database : conn->Server))
            cmbDB->setCurrentIndex(i);
    // Called directly as well, because selecting the entry that is already current sends no
    // signal.
    databaseChosen();
}

void dlgBackRestore::databaseChosen()
{
    // For a restore, a change of the target clears the chosen file, so that a file picked for one
    // database is not carried over to another by mistake.
    if (mOperType != 0) {
        txtFileName->clear();
        return;
    }
    // The name is made of the database, the time down to the second and ".bak", so backups taken
    // in different seconds do not meet. The person can still change it.
    txtFileName->setText(fileNamePart(cmbDB->currentText())
                         + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".bak"));
}

void dlgBackRestore::chooseBackupFile()
{
    // The text is the whole source path for Restore, which does not join it to the folder box.
    txtFileName->setText(SelectOpenFile({}, QStringLiteral("bak")));
}

void dlgBackRestore::chooseFolder()
{
    const QString folder = BrowseFolder(this, QStringLiteral("浏览其他文件夹："));
    // An empty result leaves the present folder selected; otherwise the folder's index in the
    // list, as returned by the call, becomes the current one.
    if (!folder.isEmpty())
        cmbFilePath->setCurrentIndex(AddToComboBoxList(cmbFilePath, folder, Qt::CaseSensitive));
}

// Shows the busy display and returns a guard that takes it away. The pointer held is null; what
// counts is the deleter, which runs when the last copy of the guard goes. The caller must keep the
// result in a named variable, or the busy state ends at once.
std::shared_ptr<void> dlgBackRestore::busyWhile(const QString& text)
{
    lblBusy->setText(text);
    lblBusy->show();
    prgBusy->show();
    // Keeps a second backup or restore, or the close button, from being started while the first is
    // at work.
    for (QPushButton* b : {cmdBrowFolder, cmdBackup, cmdRestore, cmdClose})
        b->setEnabled(false);
    // Painted before the work starts, which may keep the windows from painting.
    if (layout())
        layout()->activate();
    // Paints at once instead of waiting for the event loop, which may not run again until the work
    // is over.
    repaint();
    // The window can be deleted while the guard is still held; the QPointer is then null and the
    // deleter touches nothing.
    return std::shared_ptr<void>(nullptr, [w = QPointer<dlgBackRestore>(this)](void*) {
        if (!w)
            return;
        w->lblBusy->hide();
        w->prgBusy->hide();
        for (QPushButton* b : {w->cmdBrowFolder, w->cmdBackup, w->cmdRestore, w->cmdClose})
            b->setEnabled(true);
    });
}

void dlgBackRestore::Backup()
{
    db::Connection* const conn = connection();
    // Null when another account set was opened in the meantime. The window no longer has a
    // subject, so it closes after the message.
    if (!conn) {
        msgbox::Critical(QStringLiteral("所选择的库不存在，请重新选择！"), this);
        close();
        return;
    }
    PointerGuard busy(Qt::WaitCursor);
    const QString target = JoinPath(cmbFilePath->currentText(), txtFileName->text());
    QString error;
    // For a file database the list entry is a path whose existence can be tested before any work
    // begins. A server database has no such file to look for.
    if (!conn->isServer()) {
        const QString source = cmbDB->currentText();
        if (!QFileInfo::exists(source)) {
            msgbox::Critical(QStringLiteral("所选择的库不存在，请重新选择！"), this);
            return;
        }
    }
    // An existing backup file is replaced only when the person says so, on either kind.
    if (QFileInfo::exists(target)
        && !msgbox::AskYesNo(QStringLiteral("文件[") + target + QStringLiteral("] 已经存在，确实要覆盖吗？"), this))
        return;
    {
        // The guard lives only in this block, so the buttons work again and the busy sign is gone
        // before a message box appears.
        const auto shown = busyWhile(QStringLiteral("正在备份数据库，请稍候..."));
        if (!conn->isServer()) {
            // A closed account-set connection is opened for the copy.
            if (!conn->IsOpen())
                conn->Open();
            error = DBBackupDatabase(target, {}, *conn, false);
        } else {
            error = DBBackupDatabase(target, conn->Database, *conn, false);
        }
    }
    if (!error.isEmpty()) {
        // The detailed reason goes to the log; the person gets just the general message.
        WriteErrLog(this, QStringLiteral("cmdBackup_Click"), target, error);
        msgbox::Critical(QStringLiteral("数据库备份失败！"), this);
        return;
    }
    msgbox::Info(QStringLiteral("数据库") + (conn->isServer() ? conn->Database : cmbDB->currentText())
                     + QStringLiteral("备份成功！"),
                 this);
}

// Replaces the data of an account set by a backup file. The two kinds of database share one order:
// check the input, hold the own connection closed, restore, and on failure reopen the connection.
// Only success reaches the end, where the program stops.
void dlgBackRestore::Restore()
{
    db::Connection* const conn = connection();
    if (!conn) {
        msgbox::Warn(QStringLiteral("所选择的库不存在，请重新选择！"), this);
        close();
        return;
    }
    PointerGuard busy(Qt::WaitCursor);
    // The program's own work aside (the planner's statistics) ends first:
    // it is no other session, and what it reads is about to be replaced.
    db::WaitAside();
    const QString source = txtFileName->text();
    QString error;
    QString target;
    if (!conn->isServer()) {
        target = conn->Server;
        if (source.isEmpty()) {
            msgbox::Warn(QStringLiteral("请选需要恢复的库！"), this);
            return;
        }
        // These checks stand before the connection is closed, so a wrong entry leaves the account
        // set open and the window usable.
        if (!QFileInfo::exists(source)) {
            msgbox::Warn(QStringLiteral("所选择的库不存在，请重新选择！"), this);
            return;
        }
        // The program's own connection has to let go of the file before it can be replaced. Any
        // return from here on must open it again.
        conn->HoldClosed();
        bool refused = false;
        {
            const auto shown = busyWhile(QStringLiteral("正在恢复数据库，请稍候..."));
            error = DBRestoreFile(source, target, &refused);
        }
        if (!error.isEmpty()) {
            // The live file is untouched: work goes on with it.
            conn->Open();
            WriteErrLog(this, QStringLiteral("cmdRestore_Click"), target, error);
            // When the restore was refused, its text already explains why and is shown alone;
            // other errors are put behind the message that the database is in use.
            msgbox::Warn(refused ? error
                                 : QStringLiteral("当前库[") + target + QStringLiteral("]正在使用，无法恢复，！") + error,
                         this);
            return;
        }
    } else {
        target = cmbDB->currentText();
        if (!QFileInfo::exists(source)) {
            msgbox::Warn(QStringLiteral("文件【") + source + QStringLiteral("】不存在，请重新选择！"), this);
            return;
        }
        // The target may be another account set on the server. Then the open connection is not in
        // the way and is neither closed nor reopened.
        const bool own = target == conn->Database;
        // The list holds every database of the server; a backup goes only
        // into an account set, never over the list of sets or another database.
        if (!own && !startup::DbListHas(target)) {
            msgbox::Warn(QStringLiteral("所选择的库不是帐套，请重新选择！"), this);
            return;
        }
        // Other people working in the database lose their sessions: they are
        // named first, and nothing is ended unless the person agrees.
        const QStringList others = startup::OtherSessions(target, own ? conn : nullptr);
        if (!others.isEmpty()
            && !msgbox::AskYesNo(QStringLiteral("数据库") + target + QStringLiteral("还有") + QString::number(others.size())
                                     + QStringLiteral("个其他连接正在使用：\n") + others.join(QLatin1Char('\n'))
                                     + QStringLiteral("\n\n恢复将断开这些连接，他们未保存的数据将会丢失。确实要继续恢复吗？"),
                                 this))
            return;
        // Done only after the last question, so declining leaves the account set connected.
        if (own)
            conn->HoldClosed();
        bool refused = false;
        {
            const auto shown = busyWhile(QStringLiteral("正在恢复数据库，请稍候..."));
            error = DBRestoreDatabase(source, target, {}, 1, true, &refused);
        }
        if (!error.isEmpty()) {
            // Reopens only what was closed above; with another target the connection was never
            // touched.
            if (own)
                conn->Open();
            WriteErrLog(this, QStringLiteral("cmdRestore_Click"), target, error);
            msgbox::Warn(refused ? error
                                 : QStringLiteral("数据库导入失败 请确认是在安装PostgreSQL服务器的机器上导入数据库，并确定是否开启了PostgreSQL服务器!"),
                         this);
            return;
        }
    }
    msgbox::Info(QStringLiteral("数据库") + cmbDB->currentText() + QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！"),
                 this);
    // The own connection is still held closed at this point when its data was replaced, and loaded
    // settings date from before the restore, so work cannot go on in this run.
    startup::EndProgram(0);
}

// Closing a visible QDialog by button, Escape or title bar ends here, so the folder history and
// window position are saved in one place. The index counts into the saved history and is read back
// together with it in formLoad.
void dlgBackRestore::done(int result)
{
    SaveComboHistory(this, cmbFilePath);
    SaveSettingValue(QStringLiteral("BackFilePathIndex"), cmbFilePath->currentIndex());
    SaveFormPos(this);
    QDialog::done(result);
}

void ShowBackRestore(int operation, bool modal)
{
    // Restoring overwrites the whole account set.
    if (operation != 0 && !CheckAdministrator(startup::MainWindow()))
        return;
    // Asked after the administrator check and before anything is closed, so a "no" leaves the
    // program as it was.
    if (operation != 0
        && !msgbox::AskYesNo(QStringLiteral("恢复必须关掉当前窗口,是否继续恢复？"), startup::MainWindow()))
        return;
    // The hook may be unset and is therefore tested before the call. It runs only for a restore.
    if (operation != 0 && startup::services().unloadActiveDoc)
        startup::services().unloadActiveDoc();
    auto* dlg = new dlgBackRestore(startup::MainWindow());
    // Any operation other than 0 is passed on as 1, a restore.
    dlg->Init(gDbAdo.get(), operation == 0 ? 0 : 1);
    // The window deletes itself on closing in both cases, so `dlg` must not be used after this.
    if (modal)
        dlg->exec();
    else
        dlg->show();
}
