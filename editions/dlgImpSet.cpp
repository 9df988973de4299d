/*
 * Lets the user pick a payroll set, one of its periods and the items to import, and leaves the
 * answer in public fields. Init has to come before the first show, which lays out the grid by that
 * type, fills the set list and calls chooseSet to load the set's periods and items. Toolbar
 * buttons reach RunCommand by key, pop-up entries reach RunPopupCommand by number. The caller
 * reads mRet, which is 0 until a command ends the dialog, 1 after OK and 2 after cancel, and takes
 * mlngGZZTID when it is 1.
 */
#include "editions/dlgImpSet.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOps.h"
#include "grids/GridSetup.h"
#include "grids/dlgGridSet.h"
#include "lists/ComboFill.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

dlgImpSet::dlgImpSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgImpSet"));
    setWindowTitle(QStringLiteral("工资帐套导入设置"));
    resize(520, 420);
    Label1 = new QLabel(QStringLiteral("帐套类型"), this);
    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    Label2 = new QLabel(QStringLiteral("工资帐套"), this);
    cmbGZZT = new QComboBox(this);
    cmbGZZT->setObjectName(QStringLiteral("cmbGZZT"));
    Label3 = new QLabel(QStringLiteral("导入字段选择"), this);
    grdPage = new grid::Grid(this);
    grdPage->SetEditable(2);
    grdPage->setContextMenuPolicy(Qt::CustomContextMenu);
    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The object names are the keys RunCommand receives, so renaming one cuts its button off from
    // its command.
    tbrTop->addAction(QStringLiteral("确定"))->setObjectName(QStringLiteral("OK"));
    tbrTop->addAction(QStringLiteral("取消"))->setObjectName(QStringLiteral("Cancel"));
    LoadToolbarLayout(tbrTop);

    auto* form = new QGridLayout;
    form->addWidget(Label1, 0, 0);
    form->addWidget(cmbZT, 0, 1);
    form->addWidget(Label2, 1, 0);
    form->addWidget(cmbGZZT, 1, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(form);
    v->addWidget(Label3);
    v->addWidget(grdPage, 1);
    v->addWidget(tbrTop);

    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction* a) { RunCommand(a->objectName()); });
    // activated fires on a choice made by the user, not when code changes the index, which is why
    // showEvent calls chooseSet itself.
    connect(cmbZT, qOverload<int>(&QComboBox::activated), this, [this] { chooseSet(); });
    connect(grdPage, &QWidget::customContextMenuRequested, this, [this] { ShowPopupMenu(0); });
}

dlgImpSet::~dlgImpSet() = default;

void dlgImpSet::Init(int lGridType)
{
    mlngGridType = lGridType;
}

void dlgImpSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Loading runs on the first show alone, so a dialog hidden and shown again keeps its lists and
    // choices.
    if (mLoaded)
        return;
    mLoaded = true;
    LoadFormPosEx(this, QString::number(mlngGridType));
    InitGrid(*grdPage, mlngGridType);
    // Without a connection the set list stays empty and chooseSet, which needs gDbAdo, is not
    // reached.
    if (!gDbAdo)
        return;
    LoadComboListBySql(cmbZT, *gDbAdo, QStringLiteral("GZ_ZTB"), QStringLiteral("Name"), {}, true);
    if (cmbZT->currentIndex() >= 0)
        chooseSet();
}

void dlgImpSet::chooseSet()
{
    const int setId = ComboItemValue(cmbZT, cmbZT->currentIndex());
    cmbGZZT->clear();
    LoadComboListBySqlEx(cmbGZZT, *gDbAdo, QStringLiteral("Select * From GZ_GZZT Where ZTID=? Order By GZYear, GZMonth"),
                         QStringLiteral("Name"), {}, true, {setId});
    // Only the set's salary items can be imported.
    LoadGridBySQL(*grdPage, *gDbAdo, QStringLiteral("Select * From GZ_ZTDetail Where TypeF=0 And ObjID=?"), true, 0, true,
                  {setId});
}

void dlgImpSet::RunCommand(const QString& key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("ok")) {
        // The index is -1 when no period is chosen, for example because the set has none; the
        // dialog then stays open with mRet unchanged.
        if (cmbGZZT->currentIndex() < 0) {
            msgbox::Warn(QStringLiteral("请选择要导入的工资帐套！"), this);
            cmbGZZT->setFocus();
            return;
        }
        // Stored before hide(), because hiding ends a modal exec() and the caller goes on to read
        // the fields.
        mlngGZZTID = ComboItemValue(cmbGZZT, cmbGZZT->currentIndex());
        mRet = 1;
        hide();
    } else if (k == QLatin1String("cancel") || k == QLatin1String("exit")) {
        mRet = 2;
        close();
    }
}

void dlgImpSet::RunPopupCommand(int id)
{
    if (id == 2 || id == 3) {
        SelectGridByCol(*grdPage, id == 2 ? QStringLiteral("selall") : QStringLiteral("unselall"), QStringLiteral("IsUse"));
    } else if (id == 4) {
        dlgGridSet d(this);
        d.Init(grdPage, mlngGridType, 0);
        d.exec();
    }
}

void dlgImpSet::ShowPopupMenu(int mode)
{
    Q_UNUSED(mode);
    // popup() returns while the menu is still open, so the menu cannot be a local. The previous
    // one is deleted here, and the last one goes with its parent.
    delete mPopup;
    mPopup = new QMenu(this);
    mPopup->setObjectName(QStringLiteral("Popup"));
    const struct {
        int id;
        const char* caption;
    } items[] = {{2, "选择所有"}, {3, "取消所有选择"}, {4, "显示隐藏列"}};
    for (const auto& item : items) {
        if (item.id == 4)
            mPopup->addSeparator();
        QAction* a = mPopup->addAction(QString::fromUtf8(item.caption));
        // Captured by value, because the loop variable and its array are gone by the time an entry
        // is clicked.
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { RunPopupCommand(id); });
    }
    mPopup->popup(QCursor::pos());
}

void dlgImpSet::closeEvent(QCloseEvent* event)
{
    // Saving comes before the base handler, which hides the dialog. This runs for close(), not for
    // hide().
    SaveFormPosEx(this, mstrCurTypeID);
    SaveSettingValue(QStringLiteral("dlgImpSetcmbZT"), cmbZT->currentIndex());
    QDialog::closeEvent(event);
}
