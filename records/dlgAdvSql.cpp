/*
 * Turns what the user enters in a set of condition controls into condition text with separate
 * parameter values. A caller sets the grid type and field types through Init, InitEx or InitRs
 * before the first show, because that show builds the controls from the query columns of the grid
 * type. OK passes the controls to BuildAdvCondition and leaves the outcome in mRet, mstrSqlCont
 * and mSqlParams for the caller. The two set-up buttons edit the configuration behind the
 * controls, which are then discarded and built anew.
 */
#include "records/dlgAdvSql.h"

#include "records/AdvSqlCondition.h"

#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/CtrlItemsClick.h"
#include "forms/CtrlItemsComboList.h"
#include "forms/InitQueryControls.h"
#include "forms/Pickers.h"
#include "foundation/FormPosition.h"
#include "grids/dlgGridSet.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/FieldKinds.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "shell/frmPlaceholder.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QShowEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace records {

dlgAdvSql::dlgAdvSql(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAdvSql"));
    setWindowTitle(QStringLiteral("高级查询"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Both sizes are divided by 15, which gives a window of 771 by 426.
    resize(11565 / 15, 6390 / 15);
    auto* main = new QVBoxLayout(this);
    auto* scroll = new QScrollArea(this);
    frameParent = new QFrame;
    frameParent->setObjectName(QStringLiteral("frameParent"));
    // The count has to agree with the 3 passed to SetRemarkTextBox in InitDynamicControl.
    for (int i = 0; i < 3; ++i) {
        auto* remark = new QPlainTextEdit(frameParent);
        remark->setObjectName(forms::RemarkBoxName(i));
        remark->hide();
    }
    scroll->setWidget(frameParent);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    main->addWidget(scroll, 1);
    auto* bottom = new QHBoxLayout;
    chkSelType = new QCheckBox(QStringLiteral("模糊查询"), this);
    chkSelType->setObjectName(QStringLiteral("chkSelType"));
    bottom->addWidget(chkSelType);
    bottom->addStretch(1);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char* key;
        const char* caption;
        const char* tip;
    } buttons[] = {{"Set", "设置", "报表设置"},
                   {"Design", "设计", "设计输入表格形式"},
                   {"OK", "确定", "确定操作"},
                   {"Cancel", "取消", "取消操作"}};
    for (const auto& [key, caption, tip] : buttons) {
        QAction* a = tbrTop->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        a->setToolTip(QString::fromUtf8(tip));
        // The lambda captures its own QString, since the loop variables are gone when a button is
        // pressed.
        const QString k = QString::fromLatin1(key);
        connect(a, &QAction::triggered, this, [this, k] {
            if (k == QLatin1String("OK"))
                ProcOK();
            else if (k == QLatin1String("Cancel"))
                ProcCancel();
            else if (k == QLatin1String("Set"))
                ProcSet();
            else if (k == QLatin1String("Design"))
                ProcDesign();
        });
    }
    bottom->addWidget(tbrTop);
    main->addLayout(bottom);
}

dlgAdvSql::~dlgAdvSql() = default;

// A null record set is accepted; IsNumericField then treats each field as numeric. Results of an
// earlier run are cleared and mRet returns to 2, so a window closed without OK counts as
// cancelled. Controls already built are left as they are.
void dlgAdvSql::InitRs(int lngGridType, const db::Recordset* rs, const QString& strTableGroup)
{
    mlngGridType = lngGridType;
    mRs = rs ? std::make_unique<db::Recordset>(*rs) : nullptr;
    mstrTableGroup = strTableGroup;
    mstrSqlCont.clear();
    mSqlParams.clear();
    mRet = 2;
    mbReady = false;
}

void dlgAdvSql::InitEx(int lngGridType, const QString& tableName, const QString& strTableGroup)
{
    QString table = tableName;
    if (table.isEmpty() && gDbSys) {
        auto list = gDbSys->OpenRecordset(QStringLiteral("Select tblName From GridList Where GridType=?"), {lngGridType});
        if (list && list->RecordCount() > 0) {
            list->MoveFirst();
            table = list->Text(QStringLiteral("tblName"));
        }
    }
    std::unique_ptr<db::Recordset> rs;
    // A table name cannot be bound as a parameter, so it joins the SQL text only when it passes
    // IsIdentifier; otherwise rs stays null. "Where 1=0" matches no row but still delivers the
    // columns, which is all that IsNumericField needs.
    if (gDbAdo && db::sql::IsIdentifier(table))
        rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    InitRs(lngGridType, rs.get(), strTableGroup);
}

void dlgAdvSql::Init(int lngGridType, const QVariant& table, const QString& strTableGroup)
{
    InitEx(lngGridType, table.toString(), strTableGroup);
}

void dlgAdvSql::showEvent(QShowEvent* event)
{
    // Done on the first show only, so showing the window again keeps the entered values. The
    // position is stored per grid type, while the tick is one setting shared by all grid types.
    if (!mbLoaded) {
        mbLoaded = true;
        InitDynamicControl();
        LoadFormPosEx(this, QString::number(mlngGridType));
        chkSelType->setChecked(GetSettingValue(QStringLiteral("dlgAdvSqlchkSelType"), 0).toInt() == 1);
    }
    QDialog::showEvent(event);
    mbReady = true;
}

// Without query columns mCtrlItems stays null, and ProcOK then returns an empty condition.
void dlgAdvSql::InitDynamicControl()
{
    auto rows = forms::OpenQueryColumns(mlngGridType);
    if (!rows || rows->RecordCount() == 0)
        return;
    mCtrlItems = std::make_unique<forms::ControlItems>();
    mCtrlItems->SetForm(this, frameParent);
    mCtrlItems->SetRemarkTextBox(this, 3);
    rows->MoveFirst();
    forms::InitQueryControls(*mCtrlItems, *rows);
    // Connected after InitQueryControls, so signals sent while it fills the controls do not reach
    // these handlers. The connections end with the ControlItems object, and each rebuild has to
    // make them again.
    connect(mCtrlItems.get(), &forms::ControlItems::GotFocus, this, [this](forms::ControlItem* i) { OnGotFocus(i); });
    connect(mCtrlItems.get(), &forms::ControlItems::Click, this, [this](forms::ControlItem* i) { OnClick(i); });
    int right = 0, bottom = 0;
    // isVisibleTo also works before the window is on screen, and it leaves out the hidden remark
    // boxes. A rightmost edge at 500 gives a minimum width of 508; below that the scroll area
    // scrolls instead of squeezing the controls.
    for (QWidget* w : frameParent->findChildren<QWidget*>())
        if (w->isVisibleTo(frameParent)) {
            right = std::max(right, w->geometry().right());
            bottom = std::max(bottom, w->geometry().bottom());
        }
    frameParent->setMinimumSize(right + 8, bottom + 8);
}

// The query fields of the grid type (its search settings); the condition
// controls are built again from what was saved.
void dlgAdvSql::ProcSet()
{
    dlgGridSet dlg(this);
    dlg.Init(nullptr, mlngGridType, 1, nullptr);
    dlg.exec();
    // Unless the dialog ends with 1, the present controls and their values stay.
    if (dlg.ModalResult != 1)
        return;
    RebuildControls();
}

// The layout of the grid type in the layout designer (administrators only);
// the condition controls are built again from what it left.
void dlgAdvSql::ProcDesign()
{
    if (!IsAdministrator()) {
        msgbox::Warn(NoRightMessage(gUserName), this);
        return;
    }
    // The QPointer becomes null if the designer is deleted during its modal run, so the later
    // check keeps UnloadWindow from getting a dangling pointer.
    QPointer<QWidget> designer = shell::NewWindow(QStringLiteral("dlgDBStyle"), this);
    if (!designer) {
        shell::ShowPlaceholder(0, QStringLiteral("dlgDBStyle"), this, true, QStringLiteral("设计"));
        return;
    }
    // The designer runs only when its InitEx call succeeds, but it is unloaded and the controls
    // are rebuilt in either case.
    if (shell::CallInit(designer, "InitEx", {mlngGridType, gSoftID, QStringLiteral("DBTblDftRpt")}))
        forms::RunModalWindow(designer);
    if (designer)
        shell::UnloadWindow(designer);
    RebuildControls();
}

void dlgAdvSql::RebuildControls()
{
    mCtrlItems.reset();
    // Direct children are enough, as nested widgets go with their parent. The remark boxes must
    // survive because only the constructor creates them.
    for (QWidget* w : frameParent->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (!w->objectName().startsWith(QLatin1String("txtRemark"))) {
            // Out of the window at once: the new controls take the same names.
            w->hide();
            w->setParent(nullptr);
            // Nothing owns the widget after setParent(nullptr), so deleteLater has to free it once
            // control returns to the event loop.
            w->deleteLater();
        }
    InitDynamicControl();
}

// Fills a combo box when it gets the focus, not when it is built. IsLoadList marks the lists
// loaded here so that they are read once; country and province go through LoadCtrlItemsComboList
// on each focus, and the city box is left alone.
void dlgAdvSql::OnGotFocus(forms::ControlItem* item)
{
    if (!item || !item->cmbBox)
        return;
    const QString code = item->FieldName.toLower();
    if (code == QLatin1String("groupid")) {
        // If the group table or the connection is not available, IsLoadList stays false and the
        // next focus tries again.
        if (!item->IsLoadList && !mstrTableGroup.isEmpty() && db::sql::IsIdentifier(mstrTableGroup) && gDbAdo) {
            LoadComboListBySqlEx(item->cmbBox, *gDbAdo,
                                 QStringLiteral("Select * From ") + mstrTableGroup + QStringLiteral("  Order By OrderNo"),
                                 QStringLiteral("Name"), QString(), false);
            item->IsLoadList = true;
        }
    } else if (code == QLatin1String("corpcountry") || code == QLatin1String("corpprovince")) {
        forms::LoadCtrlItemsComboList(*mCtrlItems, *item, 0);
    } else if (code != QLatin1String("corpcity") && !item->IsLoadList) {
        // clear() would lose the present choice, so its text is kept and set back after loading. A
        // box that is not editable takes it back only if the new list contains it.
        const QString keep = item->cmbBox->currentText();
        item->cmbBox->clear();
        item->cmbBox->addItem(QStringLiteral("所有"));
        LoadCmbList(item->cmbBox, code, false, 0);
        item->cmbBox->setCurrentText(keep);
        item->IsLoadList = true;
    }
}

void dlgAdvSql::OnClick(forms::ControlItem* item)
{
    if (!mbReady || !item || item->ControlType != forms::kCtrlComboBox)
        return;
    forms::CtrlItems_Click(*mCtrlItems, *item);
}

// Numeric is the answer whenever the type cannot be found out: no record set, or a field it does
// not have.
bool dlgAdvSql::IsNumericField(const QString& name) const
{
    if (!mRs)
        return true;
    const int index = mRs->FieldIndex(name);
    if (index < 0)
        return true;
    return db::IsNumericFieldType(db::FieldDataType(*mRs, index));
}

// mRet has to be set before close(), because closeEvent derives the dialog result from it.
void dlgAdvSql::ProcOK()
{
    mRet = 1;
    if (mCtrlItems) {
        // With the alias "M" the field prefix is "M."; an alias that is no identifier gives no
        // prefix.
        const SqlCondition c = BuildAdvCondition(
            *mCtrlItems, [this](const QString& f) { return IsNumericField(f); }, chkSelType->isChecked(),
            db::sql::IsIdentifier(mAlias) ? mAlias + QLatin1Char('.') : QString());
        mstrSqlCont = c.text;
        mSqlParams = c.params;
    } else {
        mstrSqlCont.clear();
        mSqlParams.clear();
    }
    close();
}

void dlgAdvSql::ProcCancel()
{
    mRet = 2;
    close();
}

// The close box arrives here without ProcOK, so mRet is still 2 and the dialog ends as rejected.
void dlgAdvSql::closeEvent(QCloseEvent* event)
{
    event->accept();
    done(mRet == 1 ? QDialog::Accepted : QDialog::Rejected);
}

// Every way out (OK, 取消, the close box, Esc) keeps the place and the tick.
void dlgAdvSql::done(int result)
{
    SaveFormPosEx(this, QString::number(mlngGridType));
    SaveSettingValue(QStringLiteral("dlgAdvSqlchkSelType"), chkSelType->isChecked() ? 1 : 0);
    QDialog::done(result);
}

}  // namespace records
