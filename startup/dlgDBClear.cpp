/*
 * Empties chosen groups of tables in an account set's database from a tick list. The first show
 * runs formLoad, which asks CheckAdministrator and fills the list from the groups read out of
 * gDbSys for gSoftID. The clear button then walks the list and clears each ticked group on the
 * connection handed to Init. Row i of the list and mGroups[i] stand for the same group, so the two
 * have to be filled together and in one order.
 */
#include "startup/dlgDBClear.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "platform/db/Statements.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AdminCheck.h"
#include "startup/Services.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QHBoxLayout>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QVBoxLayout>

dlgDBClear::dlgDBClear(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDBClear"));
    setWindowTitle(QStringLiteral("数据清除"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    resize(360, 320);
    lstTable = new QListWidget(this);
    cmdOK = new QPushButton(QStringLiteral("清  除"), this);
    cmdCancel = new QPushButton(QStringLiteral("关  闭"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lstTable);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &dlgDBClear::clearTicked);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Keeps the pointer without owning it, so the connection must outlive the window's use of it. A
// null is taken here and refused in clearTicked; the second argument is ignored.
void dlgDBClear::Init(db::Connection* db, const QVariant&)
{
    mDb = db;
}

bool dlgDBClear::formLoad()
{
    if (!CheckAdministrator(this))
        return false;
    // Without gDbSys the group list is empty and the window still opens, with nothing to tick.
    mGroups = gDbSys ? ParseTableList(ReadTableList(*gDbSys, gSoftID)) : std::vector<ClearGroup>{};
    for (const ClearGroup& g : mGroups) {
        auto* item = new QListWidgetItem(g.Name, lstTable);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    LoadFormPos(this);
    return true;
}

void dlgDBClear::setVisible(bool visible)
{
    if (visible && !LoadOnFirstShow(this, mLoaded, [this] { return formLoad(); }))
        return;
    QDialog::setVisible(visible);
}

void dlgDBClear::clearTicked()
{
    if (!msgbox::AskOkCancel(
            QStringLiteral("确定要删除选中资料吗？删除后将不能恢复，建议先备份后再删除，单击确定开始删除数据！"), this))
        return;
    if (!mDb) {
        msgbox::Warn(QStringLiteral("没有打开的帐套，不能清除数据！"), this);
        return;
    }
    QStringList failures;
    bool cleared = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The second bound keeps mGroups[i] in range should the list ever hold more rows than there
    // are groups.
    for (int i = 0; i < lstTable->count() && i < static_cast<int>(mGroups.size()); ++i) {
        if (lstTable->item(i)->checkState() != Qt::Checked)
            continue;
        const QStringList failed = ClearGroupTables(*mDb, mGroups[i]);
        if (!failed.isEmpty()) {
            // Both texts go into one arg call, so a "%2" inside a group name is not taken for a
            // place marker. A failed group is noted and the loop goes on with the next one.
            failures << QStringLiteral("【%1】%2").arg(mGroups[i].Name, failed.join(QStringLiteral("、")));
            continue;
        }
        cleared = true;
        if (const auto& log = startup::services().addLog)
            log(QStringLiteral("数据清理"), QStringLiteral("数据清理"), QStringLiteral("删除"), 0);
    }
    // Runs once after the loop, and not at all when no group was cleared.
    if (cleared)
        db::RefreshStatistics(*mDb);
    // Party and member totals follow the bills that remain.
    if (cleared && startup::services().recountTotals && !startup::services().recountTotals(*mDb))
        failures << QStringLiteral("往来单位和会员的统计数据没有重新计算，请检查错误日志！");
    // The wait cursor is taken off before the result message, which waits for the user. The early
    // returns above come before it is set, so they need no restore.
    QApplication::restoreOverrideCursor();
    if (failures.isEmpty())
        msgbox::Info(QStringLiteral("清除数据成功！"), this);
    else
        msgbox::Warn(QStringLiteral("以下数据没有清除或更新：\n") + failures.join(QLatin1Char('\n')), this);
}

void dlgDBClear::done(int result)
{
    SaveFormPos(this);
    QDialog::done(result);
}

void dlgDBClear::closeEvent(QCloseEvent* event)
{
    SaveFormPos(this);
    QDialog::closeEvent(event);
}
