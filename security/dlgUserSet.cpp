/*
 * Lists the users of Sys_Users in a grid and keeps that grid in step with the table by hand. Init
 * hands over the connection and reads the list; after that an add appends one row and a delete
 * removes one, without a second query. Each data row carries the user's ID as its row data: a
 * delete works by that ID, a password change by the name in the row. Before Init, delete and
 * password change end without doing anything.
 */
#include "security/dlgUserSet.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/RightsStore.h"
#include "security/dlgPwd.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Both strings serve twice, as grid column key and as field name of the recordset, so a change
// here alters both lookups.
const QString kUserName = QStringLiteral("UserName");
const QString kGrade = QStringLiteral("Grade");

}  // namespace

dlgUserSet::dlgUserSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgUserSet"));
    setWindowTitle(QStringLiteral("用户设置"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The sizes are twips at 15 to the pixel: 6795 / 15 = 453 wide, 4245 / 15 = 283 high.
    setFixedSize(6795 / 15, 4245 / 15);
    grdUser = new grid::Grid(this);
    grdUser->setObjectName(QStringLiteral("grdUser"));
    // Column 0 is a fixed margin and row 0 the heading, so users start at row 1 and a grid of one
    // row is an empty list.
    grdUser->SetCols(3);
    grdUser->SetFixedCols(1);
    grdUser->SetRows(1);
    grdUser->SetFixedRows(1);
    grdUser->SetColWidth(0, 240);
    const struct {
        const QString& key;
        const char* caption;
        int twips;
    } columns[] = {{kUserName, "用户名", 2160}, {kGrade, "用户级别", 2130}};
    for (int c = 1; c <= 2; ++c) {
        grdUser->SetColKey(c, columns[c - 1].key);
        grdUser->SetTextMatrix(0, c, QString::fromUtf8(columns[c - 1].caption));
        grdUser->SetColWidth(c, columns[c - 1].twips);
    }
    cmdAddUser = new QPushButton(QStringLiteral("增加用户"), this);
    cmdDelUser = new QPushButton(QStringLiteral("删除用户"), this);
    cmdEditPwd = new QPushButton(QStringLiteral("修改密码"), this);
    cmdCancel = new QPushButton(QStringLiteral("关闭"), this);
    cmdCancel->setDefault(true);
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {cmdAddUser, cmdDelUser, cmdEditPwd, cmdCancel})
        buttons->addWidget(b);
    buttons->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grdUser, 1);
    layout->addLayout(buttons);
    connect(cmdAddUser, &QPushButton::clicked, this, &dlgUserSet::addUser);
    connect(cmdDelUser, &QPushButton::clicked, this, &dlgUserSet::deleteUser);
    connect(cmdEditPwd, &QPushButton::clicked, this, &dlgUserSet::editPassword);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void dlgUserSet::Init(db::Connection& db)
{
    // Only the pointer is kept, so the connection must outlive the dialog.
    gDbAdo = &db;
    loadUsers();
}

void dlgUserSet::loadUsers()
{
    // The cells hold the bare grade number; this list pairs 0 with 超级用户 and 1 with 浏览用户.
    grdUser->SetColComboList(grdUser->ColIndex(kGrade), QStringLiteral("#0;超级用户|#1;浏览用户"));
    // The old rows go before anything can fail: a reload never doubles the list, and a failed
    // query leaves the heading alone.
    grdUser->SetRows(grdUser->FixedRows());
    if (!gDbAdo)
        return;
    auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From Sys_Users"));
    if (!rs) {
        WriteErrLog(this, QStringLiteral("Form_Load"), QString(), gDbAdo->LastErrorText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        // The old row count is the index of the new last row: with the heading alone it is 1, the
        // grid grows to 2 and the user goes into row 1.
        const int row = grdUser->Rows();
        grdUser->SetRows(row + 1);
        // A table without the older columns gives empty cells.
        grdUser->SetTextMatrix(row, grdUser->ColIndex(kUserName), rs->Text(kUserName));
        grdUser->SetTextMatrix(row, grdUser->ColIndex(kGrade), rs->Text(kGrade));
        grdUser->SetRowData(row, rs->Value(QStringLiteral("ID")).toInt());
    }
}

int dlgUserSet::selectedRow() const
{
    // The heading and a missing selection both give -1; with one fixed row and three rows in all,
    // only 1 and 2 pass.
    const int row = grdUser->Row();
    return row >= grdUser->FixedRows() && row < grdUser->Rows() ? row : -1;
}

void dlgUserSet::addUser()
{
    dlgAddUser d(this);
    d.exec();
    if (d.ModalResult != 1)
        return;
    const int row = grdUser->Rows();
    grdUser->SetRows(row + 1);
    grdUser->SetTextMatrix(row, grdUser->ColIndex(kUserName), d.mstrUserName);
    grdUser->SetTextMatrix(row, grdUser->ColIndex(kGrade), QString::number(d.mlngGrade));
    grdUser->SetRowData(row, d.mlngUserID);
}

void dlgUserSet::deleteUser()
{
    const int row = selectedRow();
    if (row < 0) {
        msgbox::Warn(QStringLiteral("请选中删除的用户！"), this);
        return;
    }
    if (!gDbAdo)
        return;
    // The user's rights and remembered logins go with it, and an administrator stays.
    QString error;
    // The row leaves the grid only after the deletion has succeeded; on a refusal the list stays
    // as it was and the returned text is shown.
    if (!rights::DeleteUser(*gDbAdo, grdUser->RowData(row).toInt(), &error)) {
        msgbox::Warn(error, this);
        return;
    }
    grdUser->RemoveItem(row);
}

void dlgUserSet::editPassword()
{
    const int row = selectedRow();
    if (row < 0) {
        msgbox::Warn(QStringLiteral("还未选择用户，请选择用户！"), this);
        return;
    }
    if (!gDbAdo)
        return;
    dlgPwd d(parentWidget());
    d.Init(*gDbAdo, grdUser->TextMatrix(row, grdUser->ColIndex(kUserName)), 0);
    d.exec();
}

void dlgUserSet::closeEvent(QCloseEvent* event)
{
    SaveFormPos(this);
    QDialog::closeEvent(event);
}

void dlgUserSet::done(int result)
{
    // The close button and Esc come here through reject; the position is stored before the base
    // class hides the window.
    SaveFormPos(this);
    QDialog::done(result);
}
