/*
 * Shows the list of account sets and lets the user open, create, import, rename or delete one. The
 * first show fills the grid from DBList, and toolbar clicks reach the work through RunCommand.
 * Opening a set copies the chosen row into the shared globals such as gDBSource and gDBName,
 * connects gDbAdo, asks for a login and then closes the window. gDBType decides whether a set is a
 * file or a server database. Creating and importing make the data first, then the DBList entry,
 * then the grid row, so a failure midway leaves no row behind.
 */
#include "startup/dlgWzdFile.h"

#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/MachineInfo.h"
#include "foundation/ToolbarIcons.h"
#include "platform/db/Recordset.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/AdminCheck.h"
#include "startup/AccountSets.h"
#include "startup/BackupCheck.h"
#include "startup/BackupRestore.h"
#include "startup/DeploySettings.h"
#include "startup/Paths.h"
#include "startup/RestoreLeftovers.h"
#include "startup/Services.h"
#include "foundation/PointerGuard.h"
#include "startup/Twips.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgInputDB.h"
#include "startup/frmLoginDB.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QMenu>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <utility>

namespace {

// The key serves twice: as the grid's column key and as the DBList field that LoadDbList reads
// into that column.
struct Column {
    const char* key;
    const char* heading;
    int twips;
};
// IsDft has to stay first, because the constructor makes grid column 1 the Boolean one.
const Column kColumns[] = {{"IsDft", "设置缺省", 1050},
                           {"DBName", "帐套代号", 900},
                           {"ChineseName", "帐套名称", 1485},
                           {"DBSource", "帐套位置", 2355},
                           {"CreateTime", "创建时间", 2040}};

// The key becomes the action's object name, which Command searches, and the text that RunCommand
// compares. With an empty tip the action keeps Qt's default tool tip, taken from its caption.
struct Button {
    const char* key;
    const char* caption;
    const char* tip;
};
const Button kButtons[] = {{"OK", "确定", ""},         {"Cancel", "取消", ""}, {"Add", "增加", ""},
                           {"Delete", "删除", "删除"}, {"Import", "导入", ""},
                           {"Set", "设置", "设置连接PostgreSQL 项目库"}};

// Zero means account sets kept as files, any other value databases on a server. It is read afresh
// at each call, so nothing here may assume it was fixed at construction.
bool isServer() { return gDBType != 0; }

}  // namespace

// Only builds and connects the window; nothing is read from a database until the first show.
dlgWzdFile::dlgWzdFile(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgWzdFile"));
    setWindowTitle(QStringLiteral("帐套选择"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Sizes are given in twips, 15 to a pixel at 96 dpi, so the window is 521 by 322 pixels.
    setFixedSize(7815 / 15, 4830 / 15);

    // The window's own columns, until a grid definition replaces them.
    grdPage = new grid::Grid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    // One fixed column stands before the five named ones, which makes six; entry i of the table is
    // therefore grid column i + 1.
    grdPage->SetCols(1 + static_cast<int>(std::size(kColumns)));
    grdPage->SetFixedCols(1);
    grdPage->SetRows(1);
    grdPage->SetFixedRows(1);
    grdPage->SetColWidth(0, 270);
    for (int i = 0; i < static_cast<int>(std::size(kColumns)); ++i) {
        const Column& c = kColumns[i];
        grdPage->SetColKey(i + 1, QLatin1String(c.key));
        grdPage->SetTextMatrix(0, i + 1, QString::fromUtf8(c.heading));
        grdPage->SetColWidth(i + 1, c.twips);
    }
    grdPage->SetColDataType(1, grid::DataType::Boolean);
    grdPage->SetEditable(grid::Edit::KeyboardMouse);

    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrTop->setIconSize(QSize(24, 24));
    for (const Button& b : kButtons) {
        QAction* a = tbrTop->addAction(QString::fromUtf8(b.caption));
        a->setObjectName(QLatin1String(b.key));
        if (*b.tip)
            a->setToolTip(QString::fromUtf8(b.tip));
        // The key is captured by value because the handler runs long after the loop variable is
        // gone.
        connect(a, &QAction::triggered, this, [this, key = QString::fromLatin1(b.key)] { RunCommand(key); });
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(grdPage, 1);
    layout->addWidget(tbrTop);

    mPopup = new QMenu(this);
    QAction* rename = mPopup->addAction(QStringLiteral("修改名称"));
    rename->setData(1);
    connect(rename, &QAction::triggered, this, &dlgWzdFile::ProcChangeName);

    // A double click on the heading gives a row below FixedRows and is ignored, so it cannot open
    // the current set by accident.
    connect(grdPage, &grid::Grid::DblClick, this, [this] {
        if (grdPage->MouseRow() >= grdPage->FixedRows())
            ProcOpenFile();
    });
    // The menu's rename works on the grid's current row, which ProcChangeName looks up when it is
    // chosen.
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(0);
    });
    // Only the default mark is edited in the list.
    connect(grdPage, &grid::Grid::BeforeEdit, this,
            [this](int, int col, bool& cancel) { cancel = grdPage->ColKey(col) != QLatin1String("IsDft"); });
    connect(grdPage, &grid::Grid::AfterEdit, this, [this](int row, int col) { defaultMarkChanged(row, col); });

    // Subtracting half the window's size puts its middle on the middle of the work area. With a
    // work area of 1920 by 1040 at the origin, 959,519 less 260,160 gives a top left corner of
    // 699,359.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

int dlgWzdFile::ColIndex(const QString& key) const
{
    return grdPage->ColIndex(key);
}

// Gives an empty text when the column is missing, which can happen once a grid definition has
// replaced the window's own columns. Column 0 is the fixed one and is never taken as a match.
QString dlgWzdFile::CellText(int row, const QString& key) const
{
    const int col = ColIndex(key);
    return col > 0 ? grdPage->TextMatrix(row, col) : QString();
}

// Returns -1 for the heading or a row outside the grid, so callers need only test for a negative
// number before using the row.
int dlgWzdFile::CurrentRow() const
{
    const int row = grdPage->Row();
    return row >= grdPage->FixedRows() && row < grdPage->Rows() ? row : -1;
}

int dlgWzdFile::DataRows() const
{
    return grdPage->Rows() - grdPage->FixedRows();
}

// A grid without the mark column counts as having no default set.
bool dlgWzdFile::IsDefault(int row) const
{
    const int col = ColIndex(QStringLiteral("IsDft"));
    return col > 0 && grid::IsCheckedText(grdPage->TextMatrix(row, col));
}

// Writing to a column the grid does not have is silently skipped, so rows can be filled without
// knowing which columns are present.
void dlgWzdFile::setCell(int row, const QString& key, const QString& text)
{
    const int col = ColIndex(key);
    if (col > 0)
        grdPage->SetTextMatrix(row, col, text);
}

// Returns null for an unknown key. formLoad uses the result for Set directly, so that entry must
// stay in the button table.
QAction* dlgWzdFile::Command(const QString& key) const
{
    for (QAction* a : tbrTop->actions())
        if (a->objectName().compare(key, Qt::CaseInsensitive) == 0)
            return a;
    return nullptr;
}

// A window can be shown more than once, but the list is loaded only the first time. The flag is
// set before loading, so a show event arriving meanwhile does not start it again, and done reads
// it too.
void dlgWzdFile::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!mLoaded) {
        mLoaded = true;
        formLoad();
    }
}

// The order matters: the grid definition may replace the columns, so it is applied before
// LoadDbList writes cells into them.
void dlgWzdFile::formLoad()
{
    LoadFormPos(this);
    if (gDbSys && gDbSys->IsOpen()) {
        // This row supplies both the word used in the window titles and the number of the grid
        // definition. Without it the title from the constructor stays, and so do the window's own
        // columns.
        auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From GridList Where tblName ='wzdFile'"));
        if (rs && rs->RecordCount() > 0) {
            mSetWord = rs->Text(QStringLiteral("ChineseName"));
            setWindowTitle(mSetWord + QStringLiteral("选择"));
            mGridType = rs->Int(QStringLiteral("GridType"));
            if (mGridType != 0 && startup::services().initGrid)
                startup::services().initGrid(*grdPage, mGridType);
        }
    }
    LoadDbList();
    // The connection settings apply to a server only, so the button is hidden for file sets.
    Command(QStringLiteral("Set"))->setVisible(isServer());
    LoadToolbarLayout(tbrTop);
    if (DataRows() == 0) {
        // Asked once the window is on the screen.
        QTimer::singleShot(0, this, [this] {
            if (msgbox::AskOkCancel(
                    QStringLiteral("系统检测到您可能是第一次运行，还未创建帐套数据！单击确定将自动创建一个新的帐套！"), this))
                ProcAddDelFile(2);
        });
    }
}

// Accepting, cancelling and closing by the title bar all pass through here, which makes it the one
// place to store the position. Column widths are stored only when a grid definition was named,
// since they are saved under its number.
void dlgWzdFile::done(int result)
{
    SaveFormPos(this);
    if (mLoaded && mGridType != 0 && startup::services().saveGridColWidth)
        startup::services().saveGridColWidth(*grdPage, mGridType);
    QDialog::done(result);
}

// Rebuilds the grid from DBList. The old rows are dropped first, so it can be called again, as
// deleteAccountSet does after a failed removal, without doubling the list.
void dlgWzdFile::LoadDbList()
{
    grdPage->SetRows(grdPage->FixedRows());
    if (gDbMng && gDbMng->IsOpen()) {
        auto rs = gDbMng->OpenRecordset(QStringLiteral("Select * From DBList"));
        if (!rs)
            WriteErrLog(errlog::kSystem, QStringLiteral("LoadDbList"), {}, gDbMng->LastErrorText());
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const int row = grdPage->AppendRow();
            for (const Column& c : kColumns) {
                const QString key = QLatin1String(c.key);
                // The mark is reduced to 1 or 0, so a stored -1 also becomes 1; the other fields
                // are taken as text.
                setCell(row, key, key == QLatin1String("IsDft") ? QString::number(rs->Int(key) != 0 ? 1 : 0) : rs->Text(key));
            }
        }
    }
    // The default set is the current row; without one, the first row.
    int current = DataRows() > 0 ? grdPage->FixedRows() : -1;
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r) {
        if (IsDefault(r)) {
            current = r;
            break;
        }
    }
    // An empty list leaves current at -1 and nothing is selected. The larger of the two columns
    // keeps the selection off the fixed column when DBName is missing.
    if (current >= 0)
        grdPage->Select(current, std::max(ColIndex(QStringLiteral("DBName")), grdPage->FixedCols()));
}

// The key is compared in lower case, and an unknown key does nothing.
void dlgWzdFile::RunCommand(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("ok")) {
        ProcOpenFile();
    } else if (k == QLatin1String("add")) {
        ProcAddDelFile(2);
    } else if (k == QLatin1String("delete")) {
        ProcAddDelFile(4);
    } else if (k == QLatin1String("import")) {
        ProcImportDB();
    } else if (k == QLatin1String("cancel")) {
        reject();
    } else if (k == QLatin1String("set")) {
        // The settings in force, which an earlier OK may have changed.
        frmLoginDB dlg(this);
        dlg.InitEx(gDBSource, gDBUser, gDBPwd, gDBProj);
        dlg.exec();
    }
}

// Fills the connection globals from the chosen row before connecting, since DBAdoConnect is not
// passed the set. On any failure the method returns with the window still open, and the globals
// keep the last choice.
void dlgWzdFile::ProcOpenFile()
{
    const int row = CurrentRow();
    if (row < 0) {
        msgbox::Warn(QStringLiteral("请选定要打开的帐套！"), this);
        return;
    }
    const QString code = CellText(row, QStringLiteral("DBName"));
    gDBChineseName = CellText(row, QStringLiteral("ChineseName"));
    gDBName = code;
    if (!isServer()) {
        // With gRunInfo at 1 the file opened is qrtmp.sys, whichever row is chosen; otherwise it
        // is the row's own location.
        gDBSource = gRunInfo == 1 ? BaseDataFile(QStringLiteral("qrtmp.sys")) : CellText(row, QStringLiteral("DBSource"));
        gDBPwd.clear();
        // What an interrupted restore left behind is dealt with before the file is looked for, so
        // the test below sees the final state.
        startup::SweepFileRestore(gDBSource);
        if (!QFileInfo::exists(gDBSource)) {
            msgbox::Warn(QStringLiteral("文件") + gDBSource
                             + QStringLiteral("不存在！可能是由于您没有删掉原来旧的帐套，请删掉这个不存在的帐套后新建一个帐套！"),
                         this);
            return;
        }
    } else {
        // A restore stopped between its renames has left the set without its name.
        startup::SweepServerRestoreIfIdle(code, gDbMng.get());
        if (!gDbMng || !gDbMng->DatabaseExists(code)) {
            msgbox::Warn(QStringLiteral("数据库") + code
                             + QStringLiteral("并不存在！请联系您的系统管理员删掉这个并不存在的帐套，然后在安装PostgreSQL服务器所在的机器上新建一个帐套！"),
                         this);
            return;
        }
        // The existence test above used the code of the row; only after it passed does the
        // connection turn to tmpbv.
        if (gRunInfo == 1)
            gDBName = QStringLiteral("tmpbv");
    }
    // The flag told reports that the user has already seen a message, which keeps a second one
    // from following it.
    if (bool told = false; !DBAdoConnect(gDbAdo, &told)) {
        // A server says why: a refused login, no server, or no such database.
        if (!told)
            msgbox::Warn(gDbAdo ? startup::ConnectFailureMessage(*gDbAdo)
                                : QStringLiteral("连接数据库 ") + gDBSource + QStringLiteral(" 失败！"),
                         this);
        return;
    }
    startup::LoginResult login;
    if (startup::services().login) {
        login = startup::services().login(startup::MainWindow());
    } else {
        // Without a login window the account set opens at once.
        login.modal = 1;
        login.userName = gUserName;
        login.userId = gUserID;
    }
    // Without a confirmed login the window stays open for another choice, and the user name and
    // number are not taken over.
    if (login.modal != 1)
        return;
    gUserName = login.userName;
    gUserID = login.userId;
    ModalResult = 2;
    accept();
}

// Shows a set just entered in DBList without reading the whole list again.
void dlgWzdFile::addListRow(const QString& code, const QString& name, const QString& source)
{
    // The new row goes directly below the current one: with row 2 current it becomes row 3, and
    // with none current it becomes the first data row.
    const int at = CurrentRow() < 0 ? grdPage->FixedRows() : CurrentRow() + 1;
    grdPage->AddItem(QString(), at);
    // The time comes from this computer's clock, as DbListInsert is not passed one; the next
    // LoadDbList shows what is stored.
    const QString created = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    const std::pair<const char*, QString> cells[] = {
        {"IsDft", QStringLiteral("0")}, {"DBName", code}, {"ChineseName", name}, {"DBSource", source}, {"CreateTime", created}};
    for (const auto& [key, text] : cells)
        setCell(at, QLatin1String(key), text);
    grdPage->Select(at, std::max(ColIndex(QStringLiteral("DBName")), grdPage->FixedCols()));
}

// Asks with the row's contents as the question and, on yes, takes the row out of the grid only.
// The data and the DBList entry are left to the caller, who must restore the row if removing the
// data fails.
bool dlgWzdFile::askDeleteRow(int row)
{
    QStringList cells;
    for (int c = grdPage->FixedCols(); c < grdPage->Cols(); ++c) {
        // The default mark shows as a tick; an unmarked row lists its texts only.
        if (grdPage->ColKey(c) == QLatin1String("IsDft")) {
            if (IsDefault(row))
                cells << QStringLiteral("√");
        } else if (!grdPage->ColHidden(c)) {
            cells << grdPage->TextMatrix(row, c);
        }
    }
    const QString text = QStringLiteral("删除下列行：") + QString(25, QLatin1Char(' ')) + QStringLiteral("\n\n")
                       + cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
    if (msgbox::Show(text, msgbox::Buttons::YesNo, msgbox::Icon::Question, this) != msgbox::Answer::Yes)
        return false;
    grdPage->RemoveItem(row);
    return true;
}

namespace {

// A code typed by the user that may name a file or a database; says so when not.
bool validCode(const QString& code, QWidget* parent)
{
    if (startup::IsAccountSetCode(code))
        return true;
    msgbox::Warn(startup::BadCodeMessage(), parent);
    return false;
}

// The text shown is a code or a file path, depending on which of them was found to exist. The
// callers return by themselves and do not use the result.
bool refuseExisting(const QString& shown, QWidget* parent)
{
    msgbox::Warn(QStringLiteral("帐套") + shown + QStringLiteral(" 已经存在,请核对后重新输入!"), parent);
    return false;
}

}  // namespace

// 2 creates a set and 4 deletes the current one; other numbers do nothing.
void dlgWzdFile::ProcAddDelFile(int nType)
{
    if (nType == 2)
        createAccountSet();
    else if (nType == 4)
        deleteAccountSet();
}

// Checks what can be checked before asking anything, then makes the set, enters it in DBList and
// shows it. Each step returns on failure, so later steps can rely on the earlier ones.
void dlgWzdFile::createAccountSet()
{
    // A missing template is reported first, so the user does not type a code and name in vain.
    if (!isServer() && !QFileInfo::exists(startup::AccountSetTemplate())) {
        msgbox::Warn(QStringLiteral("模板文件[") + startup::AccountSetTemplate() + QStringLiteral("]")
                         + QStringLiteral("不存在!请确认该文件是否存在，或者从其他地方拷贝一个相同的文件到对应的目录之后再运行！"),
                     this);
        return;
    }
    if (isServer()) {
        QString serverIp;
        if (!startup::IsServerMachine(serverIp, false)) {
            msgbox::Warn(QStringLiteral("只能在安装PostgreSQL的机器上创建帐套，不能在客户端机器创建帐套！\n服务器IP [") + serverIp
                             + QStringLiteral("],本机IP[") + LocalAddresses().join(QStringLiteral(", "))
                             + QStringLiteral("],请到数据库服务器[") + serverIp + QStringLiteral("]所在的机器上去执行创建帐套操作！"),
                         this);
            return;
        }
    }
    QString proposal = startup::ProposeCode(false);
    // In this mode bv_tmpdata is proposed until a database of that name exists; after that the
    // usual proposal stands.
    if (isServer() && gRunInfo == 1 && gDbMng && !gDbMng->DatabaseExists(QStringLiteral("bv_tmpdata")))
        proposal = QStringLiteral("bv_tmpdata");

    dlgInputDB dlg(this);
    dlg.Init(QStringLiteral("新建") + mSetWord, proposal, {});
    dlg.exec();
    // Server databases are named in lower case.
    const QString code = isServer() ? dlg.mstrCode.toLower() : dlg.mstrCode;
    // The order of the tests matters: a cancelled dialog or an empty code ends quietly, and only a
    // confirmed code reaches validCode, which shows a message.
    if (dlg.Modal != 1 || code.isEmpty() || !validCode(code, this))
        return;
    // The code is looked up in the list here and as a real database or file below, because either
    // can exist without the other.
    if (startup::DbListHas(code)) {
        refuseExisting(code, this);
        return;
    }
    QString location;
    if (isServer()) {
        if (gDbMng->DatabaseExists(code)) {
            refuseExisting(code, this);
            return;
        }
        const QString error = [&] {
            // The guard lives only as long as the lambda, so the wait cursor ends before a message
            // box opens.
            PointerGuard busy(Qt::WaitCursor);
            return startup::CreateServerAccountSet(code);
        }();
        if (!error.isEmpty()) {
            msgbox::Info(QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + error, this);
            return;
        }
        msgbox::Info(QStringLiteral("帐套") + code
                         + QStringLiteral("增加成功！系统稍后将会创建一些缺省的数据资料，您在新建帐套后可以选择文件-清空数据清除不需要的数据!"),
                     this);
        // DBSource holds the server for a server set and the full path for a file set.
        location = gDbMng->Server;
    } else {
        location = startup::AccountSetFile(code);
        if (QFileInfo::exists(location)) {
            refuseExisting(location, this);
            return;
        }
        const QString error = [&] {
            PointerGuard busy(Qt::WaitCursor);
            return startup::CreateFileAccountSet(code);
        }();
        if (!error.isEmpty()) {
            msgbox::Info(QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + error, this);
            return;
        }
    }
    if (!startup::DbListInsert(code, dlg.mstrName, location)) {
        // A set the list does not hold would be lost from sight: it goes again.
        const QString error = gDbMng ? gDbMng->LastErrorText() : QString();
        const QString reason = gDbMng ? gDbMng->FailureMessageWithReason({}) : QString();
        WriteErrLog(errlog::kSystem, QStringLiteral("ProcAddDelFile"), code, error);
        startup::RemoveAccountSet(code, location, isServer());
        msgbox::Info(QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + reason, this);
        return;
    }
    addListRow(code, dlg.mstrName, location);
}

// Deletes the current set in a fixed order: connect, offer a backup, confirm, check for
// administrator rights, disconnect, remove the data and last the list entry. gDBSource and gDBName
// point to this set from here on, even if the user backs out.
void dlgWzdFile::deleteAccountSet()
{
    const int row = CurrentRow();
    if (row < 0) {
        msgbox::Warn(QStringLiteral("请选定要删除的帐套！"), this);
        return;
    }
    const QString code = CellText(row, QStringLiteral("DBName"));
    const QString location = CellText(row, QStringLiteral("DBSource"));
    gDBSource = location;
    gDBName = code;
    if (!DBAdoConnect(gDbAdo)) {
        msgbox::Warn(QStringLiteral("连接数据库服务器 ") + gDBSource + QStringLiteral(" 失败,无法删除！"), this);
        // A failed connection does not prove that the set is gone. Only when the database or file
        // is really absent may the entry be dropped, and without gDbMng a server set counts as
        // still there.
        const bool gone = isServer() ? (gDbMng && !gDbMng->DatabaseExists(code)) : !QFileInfo::exists(location);
        if (gone && askDeleteRow(row))
            startup::DbListDelete(code);
        return;
    }
    // Kept now because the connection is closed before RemoveAccountSet needs to know the kind.
    const bool server = gDbAdo->isServer();
    QString prompt;
    if (server) {
        QString serverIp;
        if (!startup::IsServerMachine(serverIp, true)) {
            msgbox::Warn(QStringLiteral("只能在安装PostgreSQL的机器上删除帐套，在删除帐套前，请先备份该帐套，然后再删除该帐套\n服务器IP [")
                             + serverIp + QStringLiteral("],本机IP[") + LocalAddresses().join(QStringLiteral(", "))
                             + QStringLiteral("],请到数据库服务器[") + serverIp + QStringLiteral("]所在的机器上去执行删除帐套操作！"),
                         this);
            return;
        }
        prompt = QStringLiteral(
            "只能在安装PostgreSQL的机器上删除帐套，在删除帐套前，请先备份该帐套，然后再删除该帐套，点击确定开始备份帐套");
    } else {
        prompt = QStringLiteral("在删除帐套前，请先备份该帐套，然后再删除该帐套，点击确定开始备份帐套");
    }
    msgbox::Warn(prompt, this);
    // The backup window comes before the final question, while the set is still whole and
    // connected.
    ShowBackRestore(0, true);
    if (!msgbox::AskYesNo(QStringLiteral("删除帐套需要有该帐套管理员权限才可以删除,如果选择是将会弹出登录对话确认框确认您是否有删除权限！确信要删除帐套吗？"),
                          this))
        return;
    if (startup::services().login) {
        const startup::LoginResult login = startup::services().login(startup::MainWindow());
        if (login.modal != 1)
            return;
        // The person who just logged in becomes the current user before permissions are loaded and
        // tested, so the check below concerns them. Without a login window the user already in
        // force is tested.
        gUserName = login.userName;
        gUserID = login.userId;
        if (startup::services().initUserPerm)
            startup::services().initUserPerm(0);
    }
    if (!IsAdministratorUser()) {
        msgbox::Warn(QStringLiteral("用户") + gUserName
                         + QStringLiteral("没有对该操作的权限，需要具有管理员权限的才能删除帐套！\n\n管理员可以 单击 【文件】再选择【用户设置】或者【操作员管理】进行操作授权！"),
                     this);
        return;
    }
    // A connection still open would stand in the way of the removal: PostgreSQL refuses to drop a
    // database that has sessions.
    if (gDbAdo)
        gDbAdo->Close();
    if (!askDeleteRow(row))
        return;
    const QString error = [&] {
        PointerGuard busy(Qt::WaitCursor);
        return startup::RemoveAccountSet(code, location, server);
    }();
    if (!error.isEmpty()) {
        // The set is still there: keep it listed.
        msgbox::Warn(QStringLiteral("帐套") + code + QStringLiteral("删除失败！") + error, this);
        // askDeleteRow has already taken the row out of the grid. DBList still has its entry, so
        // reading it again brings the row back.
        LoadDbList();
        return;
    }
    // The entry goes last, so a set whose removal failed can still be found and deleted later.
    startup::DbListDelete(code);
}

namespace {

// Says why a chosen account-set file is not taken.
void refuseImport(startup::BackupFault fault, const QString& detail, QWidget* parent)
{
    // Damaged and foreign files have their own wording here; the remaining faults get theirs from
    // BackupRefusalText, which also uses the detail.
    switch (fault) {
    case startup::BackupFault::None:
        return;
    case startup::BackupFault::Damaged:
        msgbox::Warn(QStringLiteral("系统检测到您当前打开的数据库 不是Quellar软件所识别的有效的数据库格式！请检查后再导入！"), parent);
        return;
    case startup::BackupFault::Foreign:
        msgbox::Warn(QStringLiteral("数据库 不是") + gCorpName + QStringLiteral("系列的数据库！请检查后再导入！"), parent);
        return;
    default:
        msgbox::Warn(startup::BackupRefusalText(fault, detail), parent);
        return;
    }
}

}  // namespace

// A server set is restored from a bak file under a code the user confirms; a file set is copied
// from a sys file under a code derived from it. Both then share the list entry at the end.
void dlgWzdFile::ProcImportDB()
{
    const QString file = SelectOpenFile({}, isServer() ? QStringLiteral("bak") : QStringLiteral("sys"));
    if (file.isEmpty())
        return;
    QString code;
    QString name;
    QString location;
    if (isServer()) {
        dlgInputDB dlg(this);
        dlg.Init(QStringLiteral("导入") + mSetWord, startup::ProposeCode(true, file), {});
        dlg.exec();
        code = dlg.mstrCode.toLower();
        if (dlg.Modal != 1 || !validCode(code, this))
            return;
        name = dlg.mstrName;
        if (startup::DbListHas(code) || gDbMng->DatabaseExists(code)) {
            refuseExisting(code, this);
            return;
        }
        // DBRestoreDatabase sets this when its text is meant for the user as it stands. Otherwise
        // the text goes only to the log and a general message is shown.
        bool refused = false;
        const QString error = [&] {
            PointerGuard busy(Qt::WaitCursor);
            return DBRestoreDatabase(file, code, {}, 1, true, &refused);
        }();
        if (!error.isEmpty()) {
            WriteErrLog(errlog::kSystem, QStringLiteral("ProcImportDB"), code, error);
            msgbox::Warn(refused ? error
                                 : QStringLiteral("数据库导入失败 请确认是在安装PostgreSQL服务器的机器上导入数据库，并确定是否开启了PostgreSQL服务器!"),
                         this);
            return;
        }
        location = gDbMng->Server;
    } else {
        // Nothing is asked for a file import, so the name stays empty in the list until the user
        // renames the set.
        code = startup::ProposeCode(true, file);
        location = startup::AccountSetFile(code);
        if (startup::DbListHas(code)) {
            refuseExisting(location, this);
            return;
        }
        startup::BackupFault fault = startup::BackupFault::None;
        QString detail;
        // Comparing QFileInfo objects tells whether both paths mean the same file, which must not
        // be copied onto itself.
        if (QFileInfo(location) == QFileInfo(file)) {
            // The file lies in the work folder already: it is checked where it is.
            db::Connection probe;
            probe.Server = file;
            probe.Open();
            fault = startup::CheckAccountSetDb(probe, detail);
        } else {
            // What is checked is the copy that becomes the set.
            const QString error = [&] {
                PointerGuard busy(Qt::WaitCursor);
                return DBImportFile(file, location, fault, detail);
            }();
            // An error without a fault means the import itself failed and is logged. When a fault
            // is set it takes precedence and is explained by refuseImport below.
            if (fault == startup::BackupFault::None && !error.isEmpty()) {
                WriteErrLog(errlog::kSystem, QStringLiteral("ProcImportDB"), code, error);
                msgbox::Warn(QStringLiteral("导入数据库失败 失败原因[") + error + QStringLiteral("]"), this);
                return;
            }
        }
        if (fault != startup::BackupFault::None) {
            refuseImport(fault, detail, this);
            return;
        }
    }
    if (!startup::DbListInsert(code, name, location)) {
        // A set the list does not hold would be lost from sight: what this
        // import made goes again, never a file that was there before.
        const QString error = gDbMng ? gDbMng->LastErrorText() : QString();
        const QString reason = gDbMng ? gDbMng->FailureMessageWithReason({}) : QString();
        WriteErrLog(errlog::kSystem, QStringLiteral("ProcImportDB"), code, error);
        if (isServer() || QFileInfo(location) != QFileInfo(file))
            startup::RemoveAccountSet(code, location, isServer());
        msgbox::Warn(QStringLiteral("导入数据库失败 失败原因[") + reason + QStringLiteral("]"), this);
        return;
    }
    addListRow(code, name, location);
}

// Changes only the name shown for the set; its code and the database or file behind it stay as
// they are.
void dlgWzdFile::ProcChangeName()
{
    const int row = CurrentRow();
    if (row < 0) {
        msgbox::Warn(QStringLiteral("还未选择帐套，请选定要修改的帐套！"), this);
        return;
    }
    // Cancelling and confirming an empty field both give an empty text, so a name cannot be
    // cleared this way.
    const QString name = QInputDialog::getText(this, gAppTitle, QStringLiteral("请输入新的帐套名称"));
    if (name.isEmpty())
        return;
    const QString code = CellText(row, QStringLiteral("DBName"));
    if (!startup::DbListRename(code, name)) {
        // The list keeps showing the name that is stored.
        WriteErrLog(errlog::kSystem, QStringLiteral("ProcChangeName"), code, gDbMng ? gDbMng->LastErrorText() : QString());
        return;
    }
    setCell(row, QStringLiteral("ChineseName"), name);
}

// popup returns at once and leaves the menu open, so the grid's mouse handler is not held up.
void dlgWzdFile::ShowPopupMenu(int)
{
    mPopup->popup(QCursor::pos());
}

// Runs after the grid has already changed the cell, so IsDefault gives the new state, which is
// then stored.
void dlgWzdFile::defaultMarkChanged(int row, int col)
{
    if (grdPage->ColKey(col) != QLatin1String("IsDft"))
        return;
    const QString code = CellText(row, QStringLiteral("DBName"));
    const bool on = IsDefault(row);
    if (!startup::DbListSetDefault(code, on)) {
        // The list keeps showing the mark that is stored.
        WriteErrLog(errlog::kSystem, QStringLiteral("grdPage_AfterEdit"), code, gDbMng ? gDbMng->LastErrorText() : QString());
        // The opposite of the new state is the old one: a tick that could not be stored goes back
        // to 0, a cleared one to 1.
        grdPage->SetTextMatrix(row, col, on ? QStringLiteral("0") : QStringLiteral("1"));
        return;
    }
    // Clearing the mark touches no other row and may leave no default at all; LoadDbList then
    // selects the first row.
    if (!on)
        return;
    // At most one row stays marked: ticking row 3 of rows 1 to 4 sets rows 1, 2 and 4 to 0. This
    // loop changes the grid alone.
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        if (r != row)
            grdPage->SetTextMatrix(r, col, QStringLiteral("0"));
}
