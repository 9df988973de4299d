// The widgets of the line area, their switches, and the events of the line
// grid: starting and validating cell edits, button cells, keys, the in-cell
// date picker and the tips.

#include "bills/lines/OrderLines.h"

#include "bills/BillEngine.h"
#include "bills/BillLookups.h"
#include "bills/clsFee.h"
#include "bills/clsOrder.h"
#include "bills/lines/LineRules.h"
#include "bills/lines/dlgPrice.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "forms/FormUtil.h"
#include "foundation/CalendarDrop.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolbarIcons.h"
#include "foundation/TypedInput.h"
#include "goods/MtlGrid.h"
#include "goods/StockTip.h"
#include "goods/MtlLookup.h"
#include "grids/GridCellTip.h"
#include "grids/GridKeyEnter.h"
#include "grids/GridRowOps.h"
#include "grids/GridServices.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/GridSums.h"
#include "grids/PopCodeList.h"
#include "dictionary/GroupTree.h"
#include "dictionary/dlgTypeSet.h"
#include "lists/TypeList.h"
#include "lists/CmbList.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridWithSum.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "shell/FrontDeskCommands.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/MachineSettings.h"
#include "startup/OperationLog.h"
#include "foundation/TypedDate.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTreeWidgetItem>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace bills {

namespace {

// The detail pane's width (twips) until the person sizes it.
constexpr int kDetailPaneWidth = 3600;

// The kind id at the end keeps the settings of different bill kinds apart: "ShowCode" for kind 5
// becomes "dlgOrderShowCode5".
QString lineSettingKey(const char* name, int kindId)
{
    return QStringLiteral("dlgOrder") + QString::fromLatin1(name) + QString::number(kindId);
}

QString cellNumberText(const QString& text)
{
    return GeneralNumberText(LeadingNumber(text));
}

// Runs a function when the watched control gets the focus.
class FocusInFilter : public QObject {
public:
    // The parent owns the filter; passing the watched control itself as parent makes both go
    // together.
    FocusInFilter(QObject* parent, std::function<void()> onFocus) : QObject(parent), mFocus(std::move(onFocus)) {}

protected:
    // The function runs before the control handles its focus event, and the event is then passed
    // on, so the control still gets its focus.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            mFocus();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> mFocus;
};

// Passes the date picker's Enter, Esc and lost focus to the line area.
class PickFilter : public QObject {
public:
    // The key callback receives 27 for Esc and 13 for either Enter key; the other callback runs
    // when the picker loses the focus.
    PickFilter(QObject* parent, std::function<void(int)> onKey, std::function<void()> onLeave)
        : QObject(parent), mKey(std::move(onKey)), mLeave(std::move(onLeave))
    {
    }

protected:
    // The three closing keys are swallowed by returning true, so the date edit does not act on
    // them as well. Other keys and the loss of focus go on to the date edit.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent*>(event)->key();
            if (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter) {
                mKey(k == Qt::Key_Escape ? 27 : 13);
                return true;
            }
        } else if (event->type() == QEvent::FocusOut
                   && static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
            mLeave();  // its own calendar taking the focus is no leaving
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void(int)> mKey;
    std::function<void()> mLeave;
};

}  // namespace

// The widgets must exist before connectGrid attaches to them. Settings are not read here; until
// LoadSettings runs the entry strip and the detail pane stay hidden.
OrderLines::OrderLines(OrderState& state, OrderHost& host, QWidget* parent)
    : QObject(parent), mState(state), mHost(host), mWidget(new QWidget(parent))
{
    mWidget->setObjectName(QStringLiteral("OrderLines"));
    // A cancelled prompt gives an empty string, the same as a prompt confirmed without text, so
    // callers cannot tell the two apart.
    askText = [this](const QString& prompt, const QString& title, const QString& def) {
        bool ok = false;
        const QString t = QInputDialog::getText(mHost.window(), title, prompt, QLineEdit::Normal, def, &ok);
        return ok ? t : QString();
    };
    // priceButton and pickCategory run their dialogs through this member, so replacing it changes
    // how both are run.
    execDialog = [](QDialog& d) { return d.exec(); };
    buildUi();
    connectGrid();
    // A line appended by the Enter walk holds an empty goods line.
    grids::SetNewLineFactory([](grid::Grid& g, int row) {
        // The factory is registered outside this object, so it captures nothing and works on the
        // grid it is given. A grid without a CLCode column holds no goods, and its new rows are
        // left alone.
        if (g.ColIndex(QStringLiteral("CLCode")) > 0)
            goods::UpdateMtlToGrid(g, std::make_shared<clsMtl>(), row, false);
    });
}

void OrderLines::buildUi()
{
    auto* layout = new QVBoxLayout(mWidget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // Display switches and the two toolbars above the grid.
    auto* top = new QHBoxLayout;
    chkShowFZInPut = new QCheckBox(QStringLiteral("辅助输入"), mWidget);
    chkShowFZInPut->setObjectName(QStringLiteral("chkShowFZInPut"));
    chkFZUnit = new QCheckBox(QStringLiteral("多单位"), mWidget);
    chkFZUnit->setObjectName(QStringLiteral("chkFZUnit"));
    // Built but hidden: the switch exists in any case, so LoadSettings can set it without testing
    // for it.
    chkFZUnit->hide();
    chkGCLInPutType = new QCheckBox(QStringLiteral("显示尺码"), mWidget);
    chkGCLInPutType->setObjectName(QStringLiteral("chkGCLInPutType"));
    chkGCLInPutType->hide();
    chkShowCode = new QCheckBox(QStringLiteral("显示编码"), mWidget);
    chkShowCode->setObjectName(QStringLiteral("chkShowCode"));
    chkShowCode->hide();
    top->addWidget(chkShowFZInPut);
    top->addWidget(chkFZUnit);
    top->addWidget(chkGCLInPutType);
    top->addWidget(chkShowCode);

    tbrProp = new QToolBar(mWidget);
    tbrProp->setObjectName(QStringLiteral("tbrProp"));
    tbrProp->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The key is both the action's object name and the command passed to PropButton. The lambda
    // keeps the bare pointer, not a copy of the text, so the key must be a string literal or
    // otherwise outlive the action.
    const auto propAction = [this](const char* key, const char* caption, const char* tip) {
        QAction* a = tbrProp->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        if (*tip)
            a->setToolTip(QString::fromUtf8(tip));
        connect(a, &QAction::triggered, this, [this, key] { PropButton(QString::fromLatin1(key)); });
        return a;
    };
    propAction("Add", "增加", "增加");
    propAction("AddLike", "消费退单", "")->setVisible(false);
    propAction("Edit", "修改", "修改");
    propAction("Delete", "删除", "删除");
    // Builds a button with a menu but connects nothing; the caller connects the click and fills
    // the menu.
    const auto dropButton = [this](QToolBar* bar, const char* key, const char* caption, const char* tip) {
        auto* b = new QToolButton(bar);
        b->setObjectName(QString::fromLatin1(key));
        b->setText(QString::fromUtf8(caption));
        if (*tip)
            b->setToolTip(QString::fromUtf8(tip));
        // In this mode a click on the button itself runs its command and only the arrow opens the
        // menu, so the main command and the menu entries need separate connections.
        b->setPopupMode(QToolButton::MenuButtonPopup);
        b->setMenu(new QMenu(b));
        // Shown as the bar shows its own buttons.
        b->setToolButtonStyle(bar->toolButtonStyle());
        b->setIconSize(bar->iconSize());
        bar->addWidget(b);
        return b;
    };
    QToolButton* imp = dropButton(tbrProp, "Import", "导入", "");
    connect(imp, &QToolButton::clicked, this, [this] { PropButton(QStringLiteral("Import")); });
    QAction* impPrice = imp->menu()->addAction(QStringLiteral("导入单价"));
    impPrice->setObjectName(QStringLiteral("ImpPrice"));
    connect(impPrice, &QAction::triggered, this, [this] { PropButton(QStringLiteral("ImpPrice")); });
    mImpBarCode = imp->menu()->addAction(QStringLiteral("导入卡号"));
    mImpBarCode->setObjectName(QStringLiteral("ImpBarCode"));
    mImpBarCode->setVisible(false);
    connect(mImpBarCode, &QAction::triggered, this, [this] { PropButton(QStringLiteral("ImpBarCode")); });
    QToolButton* exp = dropButton(tbrProp, "Excel", "导出", "导出到Excel");
    connect(exp, &QToolButton::clicked, this, [this] { PropButton(QStringLiteral("Excel")); });
    QAction* expPrice = exp->menu()->addAction(QStringLiteral("导出单价"));
    expPrice->setObjectName(QStringLiteral("ExpPrice"));
    connect(expPrice, &QAction::triggered, this, [this] { PropButton(QStringLiteral("ExpPrice")); });

    LoadToolbarLayout(tbrProp);

    tbrRelOper = new QToolBar(mWidget);
    tbrRelOper->setObjectName(QStringLiteral("tbrRelOper"));
    tbrRelOper->setToolButtonStyle(Qt::ToolButtonTextOnly);
    btnRelOrder = dropButton(tbrRelOper, "relorder", "引用订单  ", "");
    connect(btnRelOrder, &QToolButton::clicked, this, [this] { RelOperButton(QStringLiteral("relorder")); });
    // As with the other toolbars, the key names the action and is the command sent to
    // RelOperButton, and it has to be a literal because the pointer is captured.
    const auto relEntry = [this](const char* key, const char* caption) {
        QAction* a = btnRelOrder->menu()->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        // Adding the entry to the button as well makes it reachable through
        // btnRelOrder->actions(), not just through the menu.
        btnRelOrder->addAction(a);
        connect(a, &QAction::triggered, this, [this, key] { RelOperButton(QString::fromLatin1(key)); });
    };
    relEntry("preorder", "引用出入库商品");
    relEntry("relcgjh", "引用采购计划");
    relEntry("relcgsq", "引用采购申请单");
    relEntry("relxsdd", "引用销售订单");
    relEntry("relfksq", "引用付款申请");
    QAction* auth = tbrRelOper->addAction(QStringLiteral("评审"));
    auth->setObjectName(QStringLiteral("auth"));
    auth->setToolTip(QStringLiteral("审核意见"));
    auth->setVisible(false);
    connect(auth, &QAction::triggered, this, [this] { RelOperButton(QStringLiteral("auth")); });
    top->addStretch(1);
    top->addWidget(tbrProp);
    top->addWidget(tbrRelOper);
    layout->addLayout(top);

    // The quick-entry strip.
    mStrip = new QWidget(mWidget);
    mStrip->setObjectName(QStringLiteral("QuickEntry"));
    auto* strip = new QHBoxLayout(mStrip);
    strip->setContentsMargins(0, 0, 0, 0);
    auto* frame1 = new QWidget(mStrip);
    frame1->setObjectName(QStringLiteral("Frame1"));
    auto* f1 = new QVBoxLayout(frame1);
    f1->setContentsMargins(2, 0, 2, 0);
    optInputMode[0] = new QRadioButton(QStringLiteral("条码扫描模式"), frame1);
    optInputMode[1] = new QRadioButton(QStringLiteral("手工模式"), frame1);
    // The index is captured by value, so each radio button passes its own number to
    // chooseInputMode.
    for (int i = 0; i < 2; ++i) {
        optInputMode[i]->setObjectName(QStringLiteral("optInputMode%1").arg(i));
        f1->addWidget(optInputMode[i]);
        connect(optInputMode[i], &QRadioButton::clicked, this, [this, i] { chooseInputMode(i); });
    }
    strip->addWidget(frame1);

    frameInput[0] = new QGroupBox(QStringLiteral("F3定位条码输入,F4定位数量"), mStrip);
    frameInput[0]->setObjectName(QStringLiteral("frameInput0"));
    auto* f0 = new QHBoxLayout(frameInput[0]);
    f0->addWidget(new QLabel(QStringLiteral("条码"), frameInput[0]));
    txtBarCode = new QLineEdit(frameInput[0]);
    txtBarCode->setObjectName(QStringLiteral("txtBarCode"));
    txtBarCode->setMinimumWidth(200);
    f0->addWidget(txtBarCode, 1);
    f0->addWidget(new QLabel(QStringLiteral("条码数量分隔符："), frameInput[0]));
    cmbSep = new QComboBox(frameInput[0]);
    cmbSep->setObjectName(QStringLiteral("cmbSep"));
    // These captions are data as well as labels: the chosen text is stored as the BarCodeSep
    // setting, found again by its text in LoadSettings and turned into the separator by
    // SeparatorOf. Changing a caption would orphan stored settings.
    cmbSep->addItems({QStringLiteral("Tab键"), QStringLiteral("逗号")});
    f0->addWidget(cmbSep);
    chkBarCodeMode = new QCheckBox(QStringLiteral("带防伪码混合输入"), frameInput[0]);
    chkBarCodeMode->setObjectName(QStringLiteral("chkBarCodeMode"));
    f0->addWidget(chkBarCodeMode);
    strip->addWidget(frameInput[0], 1);

    frameInput[1] = new QGroupBox(QStringLiteral("条码输入 请将光标移动到条码框"), mStrip);
    frameInput[1]->setObjectName(QStringLiteral("frameInput1"));
    auto* fi = new QHBoxLayout(frameInput[1]);
    const auto labelled = [fi, this](const char* label, const char* name) {
        fi->addWidget(new QLabel(QString::fromUtf8(label), frameInput[1]));
        auto* e = new QLineEdit(frameInput[1]);
        e->setObjectName(QString::fromLatin1(name));
        fi->addWidget(e);
        return e;
    };
    txtCLCode = labelled("商品编码", "txtCLCode");
    cmdBrow = new QPushButton(QStringLiteral("..."), frameInput[1]);
    cmdBrow->setObjectName(QStringLiteral("cmdBrow"));
    cmdBrow->setProperty(forms::kFieldButton, true);
    cmdBrow->setFixedWidth(forms::ButtonWidthToShow(cmdBrow, cmdBrow->text()));
    fi->addWidget(cmdBrow);
    txtAmount = labelled("数量", "txtAmount");
    txtPrice = labelled("单价", "txtPrice");
    txtCLName = labelled("名称", "txtCLName");
    fi->addWidget(new QLabel(QStringLiteral("单位"), frameInput[1]));
    cmbUnit = new QComboBox(frameInput[1]);
    cmbUnit->setObjectName(QStringLiteral("cmbUnit"));
    cmbUnit->setEditable(true);
    // The unit list is loaded on first use and not while the window is being built.
    cmbUnit->installEventFilter(new FocusInFilter(cmbUnit, [this] { fillUnits(); }));
    fi->addWidget(cmbUnit);
    // Tab follows the order of entry, not the order on screen: from the code straight to amount
    // and price, past the browse button, which comes after the price together with name and unit.
    QWidget::setTabOrder(txtCLCode, txtAmount);
    QWidget::setTabOrder(txtAmount, txtPrice);
    QWidget::setTabOrder(txtPrice, cmdBrow);
    QWidget::setTabOrder(cmdBrow, txtCLName);
    QWidget::setTabOrder(txtCLName, cmbUnit);
    strip->addWidget(frameInput[1], 1);
    // The scan box is the panel shown until chooseInputMode decides, and the strip as a whole
    // waits for showStrip.
    frameInput[1]->hide();
    mStrip->hide();
    layout->addWidget(mStrip);

    // The grids.
    mSplit = new QSplitter(Qt::Horizontal, mWidget);
    mSplit->setObjectName(QStringLiteral("elcGrid"));
    // The page grid and its totals row both come from this one widget; grdPage and grdSum are just
    // pointers into it. The detail pane below is built the same way.
    mPageBox = new grid::GridWithSum(mSplit);
    grdPage = mPageBox->Page();
    grdSum = mPageBox->Sum();
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdSum->setObjectName(QStringLiteral("grdSum"));
    mDetailPane = new QWidget(mSplit);
    mDetailPane->setObjectName(QStringLiteral("DetailPane"));
    auto* dl = new QVBoxLayout(mDetailPane);
    dl->setContentsMargins(0, 0, 0, 0);
    mDetailBox = new grid::GridWithSum(mDetailPane);
    grdDetail = mDetailBox->Page();
    grdDetailSum = mDetailBox->Sum();
    grdDetail->setObjectName(QStringLiteral("grdDetail"));
    grdDetailSum->setObjectName(QStringLiteral("grdDetailSum"));
    dl->addWidget(mDetailBox, 3);
    tbrPropEx = new QToolBar(mDetailPane);
    tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Same pattern as the toolbar above the grid, with AttachButton as the receiver. The captured
    // key again has to be a literal.
    const auto attachAction = [this](const char* key, const char* caption, const char* tip) {
        QAction* a = tbrPropEx->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        if (*tip)
            a->setToolTip(QString::fromUtf8(tip));
        connect(a, &QAction::triggered, this, [this, key] { AttachButton(QString::fromLatin1(key)); });
    };
    attachAction("Add", "增加", "增加记录");
    attachAction("Edit", "修改", "修改记录");
    attachAction("ReName", "更名", "");
    attachAction("Delete", "删除", "删除记录");
    attachAction("Find", "查看", "点击查看大图");
    dl->addWidget(tbrPropEx);
    lstProp = new QListWidget(mDetailPane);
    lstProp->setObjectName(QStringLiteral("lstProp"));
    dl->addWidget(lstProp, 1);
    connect(lstProp, &QListWidget::itemDoubleClicked, this, [this] { AttachButton(QStringLiteral("Find")); });
    mSplit->addWidget(mPageBox);
    mSplit->addWidget(mDetailPane);
    // Extra width is shared 4 to 1 between the lines and the detail pane; RestorePanes sets the
    // actual starting widths.
    mSplit->setStretchFactor(0, 4);
    mSplit->setStretchFactor(1, 1);
    mDetailPane->hide();
    layout->addWidget(mSplit, 1);

    // A child of the grid's viewport, so it lies over the cells and is cut off at the grid's edge.
    // onStartEdit places it in the coordinates of this parent.
    dtPick = new QDateEdit(grdPage->viewport());
    dtPick->setObjectName(QStringLiteral("dtPick"));
    dtPick->setCalendarPopup(true);
    dtPick->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtPick->hide();
    GuardTypedDate(dtPick);
    dtPick->installEventFilter(new PickFilter(
        dtPick,
        [this](int key) {
            // pickDate writes a chosen date straight into the cell, so Esc has to put the old text
            // back. Enter has nothing left to write and just closes the picker.
            if (key == 27 && mPickRow >= 0 && mPickCol >= 0)
                grdPage->SetTextMatrix(mPickRow, mPickCol, mPickOld);
            dtPick->hide();
            lblTip->hide();
            grdPage->setFocus();
        },
        [this] { dtPick->hide(); }));
    // Fires for dates set by code too; pickDate tells the two apart by the picker's visibility and
    // by mPickRow.
    connect(dtPick, &QDateEdit::dateChanged, this, [this] { pickDate(); });
    lblTip = grids::NewCellTip(*grdPage);

    // Switch and panel events.
    connect(chkShowFZInPut, &QCheckBox::clicked, this, [this](bool on) {
        // Tied to clicked, which setChecked does not emit. LoadSettings can therefore set the
        // boxes without running these handlers, and calls showStrip and showDetail itself.
        mShowTMInput = on ? 1 : 0;
        showStrip();
    });
    connect(chkBarCodeMode, &QCheckBox::clicked, this, [this](bool on) {
        // Mixed input needs the detail grid for its labels, so the pane is worked out again at
        // once.
        mBarCodeMode = on ? 1 : 0;
        showDetail();
    });
    connect(chkShowCode, &QCheckBox::clicked, this, [this](bool on) { mShowCode = on ? 1 : 0; });
    connect(chkGCLInPutType, &QCheckBox::clicked, this, [](bool on) { gGCLInPutType = on ? 1 : 0; });
    connect(chkFZUnit, &QCheckBox::clicked, this, [this] { multiUnitClicked(); });
    connect(cmbSep, &QComboBox::activated, this, [this] { mBarCodeSep = cmbSep->currentText(); });
    connect(txtBarCode, &QLineEdit::returnPressed, this, [this] { InsertMtlByCode(); });
    connect(txtCLCode, &QLineEdit::returnPressed, this, [this] { codeBoxEnter(); });
    connect(txtAmount, &QLineEdit::returnPressed, this, [this] {
        // With gKeyEnter set, Enter on the amount goes on to an emptied price box and the line is
        // added by Enter there. Otherwise the line is added at once with the price already shown.
        // Both ways end in the cleared code box, ready for the next goods.
        if (gKeyEnter != 0) {
            txtPrice->clear();
            txtPrice->setFocus();
            return;
        }
        InsertInputMtl();
        txtCLCode->clear();
        txtCLCode->setFocus();
    });
    connect(txtPrice, &QLineEdit::returnPressed, this, [this] {
        InsertInputMtl();
        txtCLCode->clear();
        txtCLCode->setFocus();
    });
    connect(cmdBrow, &QPushButton::clicked, this, [this] {
        // Set before the picker is opened, so both values are in place by the time it answers.
        mState.pickField = QStringLiteral("clcode");
        mlngBrowMtl = 1;
        QWidget* picker = shell::NewWindow(QStringLiteral("frmGoods"), shell::MainWindow());
        if (!picker)
            return;
        QObject* target = mHost.window() ? static_cast<QObject*>(mHost.window()) : this;
        // The picker is driven by method name. It gets the bill window as its target, or this
        // object if there is no window.
        shell::CallMethod(picker, "Init", {1, shell::ObjectArg(target), QVariant()});
        shell::CallMethod(picker, "SetEditTextBox");
        // Qt applies a change of modality only to a hidden window, so this has to come before
        // show().
        shell::SetModality(picker, mState.modal);
        picker->show();
    });
}

void OrderLines::connectGrid()
{
    // An edit passes through these in turn: BeforeEdit decides whether the cell may be changed,
    // StartEdit replaces the text editor by the date picker for date columns, and ValidateEdit
    // takes the new text over into the line's record.
    connect(grdPage, &grid::Grid::BeforeEdit, this, &OrderLines::onBeforeEdit);
    connect(grdPage, &grid::Grid::StartEdit, this, &OrderLines::onStartEdit);
    // The date picker and the tip lie over cells: the grid keeps still under them.
    connect(grdPage, &grid::Grid::BeforeScroll, this,
            [this](int, int, int, int, bool& cancel) { cancel = dtPick->isVisible(); });
    connect(grdPage, &grid::Grid::BeforeUserResize, this,
            [this](int, int, bool& cancel) { cancel = dtPick->isVisible() || lblTip->isVisible(); });
    connect(grdPage, &grid::Grid::ValidateEdit, this, &OrderLines::onValidateEdit);
    // A stored edit may change a summed cell: the kept sums are recounted next time.
    connect(grdPage, &grid::Grid::AfterEdit, this, [this](int, int) { mSumRows = -1; });
    connect(grdPage, &grid::Grid::BeforeMouseDown, this, &OrderLines::onBeforeMouseDown);
    connect(grdPage, &grid::Grid::KeyDown, this, &OrderLines::onKeyDown);
    connect(grdPage, &grid::Grid::KeyUp, this, &OrderLines::onKeyUp);
    connect(grdPage, &grid::Grid::CellButtonClick, this, &OrderLines::onCellButton);
    connect(grdPage, &grid::Grid::AfterRowColChange, this, [this](int oldRow, int oldCol, int newRow, int newCol) {
        // The grid may report a change with the same cell as old and new. The buttons are then
        // left as they are, while the tip is still brought up to date.
        if (newRow != oldRow || newCol != oldCol)
            consumptionButtons(newRow);
        onSelChange(newRow, newCol);
    });
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        // Button 2 is the right mouse button; onBeforeMouseDown deals with button 1.
        if (button == 2)
            ShowPopupMenu(lines::LineMenuKind(mState.msgId, mState.gridType));
    });
    connect(grdDetail, &grid::Grid::MouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            ShowPopupMenu(lines::DetailMenuKind(mState.detailGridType));
    });
    connect(grdDetail, &grid::Grid::ValidateEdit, this, &OrderLines::onDetailValidate);
    connect(grdDetail, &grid::Grid::DblClick, this, [this] {
        // The AuthMan column tells that the detail grid holds review rows; in other layouts a
        // double click does nothing.
        if (grdDetail->ColIndex(QStringLiteral("AuthMan")) > 0)
            mHost.ProcAuth(3);
    });
}

// --- Settings and the switches ---------------------------------------------------------

void OrderLines::LoadSettings()
{
    // Members are read first, then the controls are set from them, then the panels are shown to
    // match. The last step has to be called explicitly because setting a check box by code does
    // not run its clicked handler.
    const int id = mState.kindId;
    mShowTMInput = GetSettingValue(lineSettingKey("ShowTMInput", id), 0).toInt();
    mBarCodeMode = GetSettingValue(lineSettingKey("BarCodeMode", id), 0).toInt();
    // Any stored value other than 1 becomes 0, since the number is used below as an index into the
    // two radio buttons.
    mInputMode = GetSettingValue(lineSettingKey("InputMode", id), 0).toInt() == 1 ? 1 : 0;
    mShowCode = GetSettingValue(lineSettingKey("ShowCode", id), 1).toInt();
    mBarCodeSep = GetSettingValue(QStringLiteral("BarCodeSep"), QStringLiteral("Tab键")).toString();
    // A stored text that is not in the list gives index -1, which leaves the box without a
    // selection while mBarCodeSep keeps the stored text.
    cmbSep->setCurrentIndex(cmbSep->findText(mBarCodeSep));
    optInputMode[mInputMode]->setChecked(true);
    chooseInputMode(mInputMode);
    chkShowFZInPut->setChecked(mShowTMInput == 1);
    chkBarCodeMode->setChecked(mBarCodeMode == 1);
    chkShowCode->setChecked(mShowCode == 1);
    // gUseFZUnit is shown here but not read from the settings; multiUnitClicked is where it is
    // changed and stored.
    chkFZUnit->setChecked(gUseFZUnit == 1);
    gGCLInPutType = GetSettingValue(QStringLiteral("GCLInPutType"), 1).toInt();
    chkGCLInPutType->setChecked(gGCLInPutType == 1);
    showStrip();
    showDetail();
}

void OrderLines::SaveSettings()
{
    SettingsBatch batch;
    const int id = mState.kindId;
    // Keys made with the kind id are remembered per bill kind. The separator and GCLInPutType are
    // stored without it and are shared by all kinds.
    SaveSettingValue(lineSettingKey("ShowTMInput", id), mShowTMInput);
    SaveSettingValue(lineSettingKey("ShowCode", id), mShowCode);
    SaveSettingValue(lineSettingKey("BarCodeMode", id), mBarCodeMode);
    SaveSettingValue(QStringLiteral("BarCodeSep"), cmbSep->currentText());
    SaveSettingValue(lineSettingKey("InputMode", id), optInputMode[1]->isChecked() ? 1 : 0);
    SaveSettingValue(QStringLiteral("GCLInPutType"), chkGCLInPutType->isChecked() ? 1 : 0);
    // Column widths are stored under the grid type, so without one there is no place to keep them.
    if (mState.gridType != 0) {
        SaveGridColWidth(grdPage, mState.gridType);
        SaveGridColWidth(grdDetail, mState.detailGridType);
    }
    // The width is stored only while the pane is open, or a closed pane would overwrite the
    // remembered one. isVisibleTo asks about the pane relative to mWidget, so the answer holds
    // even when the window itself is already hidden.
    if (mDetailPane->isVisibleTo(mWidget))
        forms::RegSaveElasticPos(lineSettingKey("elcGrid", id), mSplit, forms::kPaneColWidth, 1, 1);
}

void OrderLines::RestorePanes()
{
    // Set before the early return: from now on showDetail calls back here when the pane opens
    // later, so a pane closed at this moment still gets its width then.
    mPanesShown = true;
    if (!mDetailPane->isVisibleTo(mWidget))
        return;
    int state = 1;
    forms::RegLoadSaveElasticPos(lineSettingKey("elcGrid", mState.kindId), mSplit, forms::kPaneColWidth, 1, state);
    // A pane just come into view has no width yet, nor has one stored at no
    // width: an open pane takes its design width.
    const QList<int> sizes = mSplit->sizes();
    // At 96 dots per inch 3600 twips are 240 pixels. A total of 1000 is split 760 to 240; in a
    // narrow window of 300 the half, 150, is the limit, so the pane does not take more room than
    // the lines.
    if (state == 1 && sizes.value(1) <= 0) {
        const int total = sizes.value(0) + sizes.value(1);
        const int pane = std::min(total / 2, grid::TwipsToPixels(kDetailPaneWidth));
        mSplit->setSizes({total - pane, pane});
    }
}

// The detail pane depends on the strip being shown as well as on mixed input, so it is worked out
// again with the strip.
void OrderLines::showStrip()
{
    mStrip->setVisible(mShowTMInput == 1);
    showDetail();
}

void OrderLines::showDetail()
{
    // Review rows always show; anti-counterfeit codes while mixed input is on;
    // attachments where the bill kind keeps them or the bill has some.
    const bool detail = mState.detailGridType == 92 || (mBarCodeMode == 1 && mShowTMInput == 1);
    const bool files = mState.orderType == 5 || lstProp->count() > 0;
    // Read before the visibility changes below, so that the width is restored only when the pane
    // goes from closed to open and a width the user has dragged is left alone.
    const bool wasShown = mDetailPane->isVisibleTo(mWidget);
    mDetailBox->setVisible(detail);
    tbrPropEx->setVisible(files);
    lstProp->setVisible(files);
    mDetailPane->setVisible(detail || files);
    // A pane that comes into view takes its remembered width.
    if (mPanesShown && !wasShown && (detail || files))
        RestorePanes();
}

// Hides both frames before showing one, so the two are not visible together. An index other than 1
// means the scan frame.
void OrderLines::chooseInputMode(int index)
{
    frameInput[0]->hide();
    frameInput[1]->hide();
    frameInput[index == 1 ? 1 : 0]->show();
    mInputMode = index == 1 ? 1 : 0;
}

// Switches the multi-unit columns on or off for the whole program, not just this bill: the global,
// the stored setting and the column table change together, and then this grid is laid out again
// from the table.
void OrderLines::multiUnitClicked()
{
    const int v = chkFZUnit->isChecked() ? 1 : 0;
    if (v == gUseFZUnit)
        return;
    gUseFZUnit = v;
    SaveSettingValue(QStringLiteral("UseFZUnit"), v);
    // The column stores whether it is hidden, the reverse of the switch: checked writes 0,
    // unchecked writes 1. Without the database connection the update is left out and the setting
    // alone is changed.
    if (gDbSys)
        gDbSys->Execute(QStringLiteral("Update GridDisp Set IsHidden=? Where Key In "
                                       "('FZUnit','UAmount1','UAmount2','UPrice1','UPrice2','UBAmount')"),
                        {v == 1 ? 0 : 1});
    if (mState.gridType != 0)
        RefreshGridDisp(*grdPage, mState.gridType, 0);
}

// A value of 5 goes to the barcode box and empties it for the next scan; 6 opens the amount cell
// of the current line. Other values do nothing.
void OrderLines::SetInputFocus(int which)
{
    if (which == 5) {
        txtBarCode->clear();
        txtBarCode->setFocus();
    } else if (which == 6) {
        const int row = currentDataRow();
        const int c = grdPage->ColIndex(QStringLiteral("Amount"));
        // Both a data row and an Amount column are needed; column 0 is the row number and does not
        // count.
        if (row < 0 || c < 1)
            return;
        grdPage->SetCol(c);
        grdPage->setFocus();
        grdPage->EditCell();
    }
}

// --- Starting an edit ----------------------------------------------------------------------

void OrderLines::onBeforeEdit(int row, int col, bool& cancel)
{
    // Fixed rows and the number column are left to the grid's own rules.
    if (row < grdPage->FixedRows() || col < 1)
        return;
    const QString key = grdPage->ColKey(col);
    // lineKind says what the rows hold, and onValidateEdit branches on the same numbers: 1 goods,
    // 2 money, 3 rooms, 4 voucher entries. A kind added here needs its counterpart there.
    switch (mState.lineKind) {
    case 1: {
        const auto m = rowMtl(row);
        if (!m)
            return;
        // Whether a goods cell opens depends on the column and also on the line: a saved line and
        // its MtlType can close cells that a new line leaves open.
        cancel = !lines::GoodsCellEditable(key, m->IsSaved, m->MtlType);
        break;
    }
    case 2: {
        QString caption;
        GetRelButtonCaption(mState.orderType, caption);
        // Two kinds of refusal: a cell with a reason tells the user, using the caption of the
        // bill's reference button, while a cell that is merely not editable stays shut without a
        // message.
        if (const QString why = lines::MoneyCellRefusal(key, caption); !why.isEmpty()) {
            cancel = true;
            msgbox::Warn(why, mHost.window());
        } else {
            cancel = !lines::MoneyCellEditable(key);
        }
        break;
    }
    case 3:
        cancel = !lines::FrontDeskCellEditable(key);
        break;
    case 4: {
        // The "..." list gives the cell a button, whose click arrives in onCellButton. The same
        // three columns are checked there, also in lower case.
        const QString k = key.toLower();
        if (k == QLatin1String("subname") || k == QLatin1String("subcode") || k == QLatin1String("certmemo"))
            grdPage->SetColComboList(col, QStringLiteral("..."));
        break;
    }
    default:
        break;
    }
}

void OrderLines::onStartEdit(int row, int col, bool& cancel)
{
    // Data type 7 marks the columns edited with the date picker; other columns go on to the normal
    // editor.
    if (row < grdPage->FixedRows() || col < 1 || grdPage->ColDataType(col) != 7)
        return;
    // The grid's own editor is cancelled, so ValidateEdit does not run for these cells. The picker
    // writes the cell itself through pickDate.
    cancel = true;
    const QRect r = grids::CellRectIn(*dtPick->parentWidget(), *grdPage, row, col);
    if (!r.isEmpty())
        dtPick->setGeometry(r.x(), r.y(), std::max(r.width(), 110), r.height());
    // Cleared while the date is set below: setDate fires dateChanged, and pickDate ignores it as
    // long as no cell is noted. Opening the picker thus neither changes the cell nor marks the
    // bill as changed.
    mPickRow = -1;
    mPickCol = -1;
    mPickOld = grdPage->TextMatrix(row, col);
    // The first 10 characters are the date, so "2024-05-01 08:30" opens on 2024-05-01. An empty or
    // unreadable cell starts from yesterday.
    QDate d = QDate::fromString(mPickOld.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::currentDate().addDays(-1);
    dtPick->setDate(d);
    // From here on a change of date goes into this cell.
    mPickRow = row;
    mPickCol = col;
    dtPick->show();
    dtPick->setFocus();
    // Dropped last, since the calendar needs a visible picker. It takes the focus with a popup
    // reason, which PickFilter does not count as leaving.
    DropCalendar(dtPick);
}

// Runs on every change of the date while the picker is open, not just at the end, so the cell
// follows the arrow keys and the calendar at once.
void OrderLines::pickDate()
{
    if (mPickRow < 0 || mPickCol < 0 || !dtPick->isVisible())
        return;
    grdPage->SetTextMatrix(mPickRow, mPickCol, dtPick->date().toString(QStringLiteral("yyyy-MM-dd")));
    // Goods rows keep a record behind the cells. The grid's validation was bypassed, so the record
    // is brought in line here.
    if (mState.lineKind == 1)
        if (auto m = rowMtl(mPickRow))
            goods::UpdateGridRowToMtl(*grdPage, mPickRow, *m);
    mState.changed = true;
}

// --- Validating an edit ------------------------------------------------------------------------

void OrderLines::onValidateEdit(int row, int col, bool& cancel)
{
    if (row < grdPage->FixedRows() || col < 1)
        return;
    QString text = grdPage->EditText();
    // This text is an entry of the cell's list that stands for a command: it opens the category
    // window for the column's type. The name picked there replaces it, and without a pick the cell
    // is emptied, so the command text does not end up as data.
    if (text.trimmed() == QStringLiteral("编辑...")) {
        text.clear();
        const int id = GetTypeListID(grdPage->ColKey(col));
        QString code;
        QString name;
        if (pickCategory(QStringLiteral("K%1").arg(id), QStringLiteral("Pub_TypeDetail"), false, code, name))
            text = name;
        // Written back before the branch below, because the validating methods read the edit text
        // afresh from the grid.
        grdPage->SetEditText(text);
    }
    switch (mState.lineKind) {
    case 1:
        validateGoods(row, col, cancel);
        break;
    case 2:
        validateMoney(row, col, cancel);
        break;
    case 3:
        validateRoom(row, col);
        break;
    case 4:
        validateVoucher(row, col, cancel);
        break;
    default:
        mState.changed = true;
        break;
    }
}

// Checks typed text against the rule of its column. Without a rule anything passes and the value
// is the number read from the text. With a rule a bad entry is reported to the user, false is
// returned and the value stays as it was; the caller then cancels the edit.
bool OrderLines::typedCell(const QString& key, const QString& text, double& value)
{
    const auto rule = lines::LineCellRule(key, mState.orderType);
    if (!rule) {
        value = LeadingNumber(text);
        return true;
    }
    const auto typed = TypedNumberOrTell(text, *rule, mHost.window());
    if (typed)
        value = *typed;
    return typed.has_value();
}

// Takes one edited goods cell over into the line's record, column by column, then runs a common
// end that writes the cell, refreshes the row and recounts the totals. A branch that returns early
// skips that end, so nothing is marked as changed there.
void OrderLines::validateGoods(int row, int col, bool& cancel)
{
    auto m = rowMtl(row);
    if (!m)
        return;
    const QString key = grdPage->ColKey(col);
    QString text = grdPage->EditText();
    const QString old = grdPage->TextMatrix(row, col);
    // Leaving a cell without a change must not clear IsSaved or mark the bill as changed.
    if (text == old)
        return;
    double v = 0;
    // Checked before the record is touched, so a refused entry leaves the line as it was.
    if (!typedCell(key, text, v)) {
        cancel = true;
        return;
    }
    const QString billCode = mState.order ? mState.order->Code : QString();
    // With outType 1, apart from order type 42, the price edited is also what the goods cost, so
    // the branches for unit prices and CJPrice copy the new price to CostPrice.
    const bool costFollows = mState.outType == 1 && mState.orderType != 42;

    if (key == QLatin1String("CLCode")) {
        if (lines::SameCode(text, m->Code))
            return;
        // An unknown text is taken as a search: the list is offered and the picked code goes on as
        // if it had been typed. Without a valid pick the code is emptied, both in the record and
        // in the editor.
        if (!goods::IsExistMtlCode(text)) {
            QString code = text;
            const bool picked = ShowPopCodeList(*grdPage, code, old);
            if (!picked || !goods::IsExistMtlCode(code)) {
                // The list leaves the code as typed when it found nothing (a cancel gives back the old text).
                if (!picked && code == text)
                    msgbox::Warn(QStringLiteral("没有编号、名称或简称含有[") + text
                                     + QStringLiteral("]的商品！\n\n条码请勾选【辅助输入】，在条码扫描模式的条码框中输入。"),
                                 mHost.window());
                m->Code.clear();
                grdPage->SetEditText(QString());
                return;
            }
            text = code;
            grdPage->SetEditText(text);
            // Picking the code the line already has ends here, since loading the goods again would
            // reset the amount and prices of the line.
            if (text == old)
                return;
        }
        // New goods mean a new record with amount 1; amount, prices and texts entered for the old
        // goods are not carried over.
        auto nm = goods::GetMtlFromDBByCode(text, mState.businessType, QStringLiteral("Code"));
        takeHeadDiscount(*nm);
        nm->SetAmount(1);
        goods::UpdateMtlToGrid(*grdPage, nm, row, false);
        if (mState.orderType == 56) {
            fillStockTake(*nm, row);
        }
        // The common end below attaches m to the row, so it has to be the new record.
        m = nm;
    } else if (key == QLatin1String("CodeEx")) {
        text = text.trimmed();
        m->CodeEx = text;
    } else if (key == QLatin1String("BarCode")) {
        text = text.trimmed();
        m->BarCode = text;
    } else if (key == QLatin1String("Amount")) {
        // Applies to lines drawn from another bill. With 10 still open, 10 passes and 10.5 asks
        // first; answering no keeps the editor open. The small margin keeps rounding in the
        // decimals from asking about an equal amount.
        if ((mState.orderType == 41 || mState.orderType == 48) && !m->RelBillCode.isEmpty()
            && v > m->UnAmountExec + 1e-9) {
            const QString q = QStringLiteral("您输入的出库数量[") + GeneralNumberText(v)
                + QStringLiteral("]已超出该订单的未执行数量[") + GeneralNumberText(m->UnAmountExec)
                + QStringLiteral("]您确认保存吗？");
            if (!msgbox::AskYesNo(q, mHost.window())) {
                cancel = true;
                return;
            }
        }
        text = GeneralNumberText(v);
        m->SetAmount(v);
        if (m->MtlType == 1)
            m->StopJS = 0;
        m->CalcFJAmount();
    } else if (key == QLatin1String("UBAmount") || key == QLatin1String("UAmount1")
               || key == QLatin1String("UAmount2")) {
        text = GeneralNumberText(v);
        if (key == QLatin1String("UBAmount"))
            m->SetUBAmount(v);
        else if (key == QLatin1String("UAmount1"))
            m->SetUAmount1(v);
        else
            m->SetUAmount2(v);
    } else if (key == QLatin1String("AmountExec")) {
    } else if (key == QLatin1String("PDAmount")) {
        // The counted quantity is compared with the QMAmount cell: 12 counted against 10 gives an
        // amount of 2, and 8 counted gives -2. Without that column there is nothing to compare
        // with, and the record keeps its values.
        const int qm = grdPage->ColIndex(QStringLiteral("QMAmount"));
        if (qm > 0) {
            text = GeneralNumberText(v);
            m->PDAmount = v;
            m->SetAmount(v - LeadingNumber(grdPage->TextMatrix(row, qm)));
            const int ac = grdPage->ColIndex(QStringLiteral("Amount"));
            if (ac > 0)
                grdPage->SetTextMatrix(row, ac, GeneralNumberText(m->Amount()));
        }
    } else if (key == QLatin1String("OriginPrice")) {
        // Logged before the text is rewritten as a number, so the log shows what the user typed.
        // The other two price branches below do the same.
        roomPriceLogged(*m, old, text);
        text = GeneralNumberText(v);
        m->SetOriginPrice(v);
    } else if (key == QLatin1String("CostPrice")) {
        text = GeneralNumberText(v);
        m->CostPrice = v;
        // For incoming and neutral directions the cost is also the base price; order type 42 is
        // the exception, as it is for costFollows.
        if ((mState.outType == 1 || mState.outType == 0) && mState.orderType != 42)
            m->SetOriginPrice(m->CostPrice);
    } else if (key == QLatin1String("UPrice1") || key == QLatin1String("UPrice2")) {
        text = GeneralNumberText(v);
        if (key == QLatin1String("UPrice1"))
            m->SetUPrice1(v);
        else
            m->SetUPrice2(v);
        // Read after the setter, so the cost follows the CJPrice that results from the unit price
        // just typed.
        if (costFollows)
            m->CostPrice = m->CJPrice();
    } else if (key == QLatin1String("CJPrice")) {
        roomPriceLogged(*m, old, text);
        text = GeneralNumberText(v);
        m->SetCJPrice(v);
        if (costFollows)
            m->CostPrice = m->CJPrice();
    } else if (key == QLatin1String("Price")) {
        roomPriceLogged(*m, old, text);
        text = GeneralNumberText(v);
        m->UpdatePrice(v);
    } else if (key == QLatin1String("Agio")) {
        text = GeneralNumberText(v);
        m->SetAgio(v);
    } else if (key == QLatin1String("Cess")) {
        text = GeneralNumberText(v);
        m->Cess = v;
    } else if (key == QLatin1String("JF")) {
        text = GeneralNumberText(v);
        m->JF = v;
    } else if (key == QLatin1String("Unit")) {
        // A rate above 0 means the two units can be converted, and ChangeUnit does it with that
        // factor. Otherwise the user is asked, and on yes just the unit text changes while amounts
        // and prices stay.
        const double factor = GetUnitRate(m->Unit, text);
        if (factor > 0) {
            text = text.trimmed();
            m->ChangeUnit(text, factor);
        } else {
            const QString q = QStringLiteral("不支持单位") + m->Unit + QStringLiteral(" 到 ") + text
                + QStringLiteral("换算，确信要更改吗？") + QStringLiteral("\r\r")
                + QStringLiteral(" 您可以到系统设置中设置单位换算规则！");
            if (!msgbox::AskYesNo(q, mHost.window())) {
                cancel = true;
                return;
            }
            m->Unit = text;
        }
    } else if (key == QLatin1String("MoneyType")) {
        text = text.trimmed();
        m->MoneyType = text;
    } else if (key == QLatin1String("Color")) {
        m->Color = text;
        // The cell shows the colour's text; the id comes from the data of the list entry chosen.
        // Both are stored so that they stay a pair.
        m->ColorID = static_cast<int>(LeadingNumber(grdPage->ComboData()));
    } else if (key == QLatin1String("SizeEx")) {
        m->SizeEx = text;
    } else if (key == QLatin1String("PinPai")) {
        m->PinPai = text;
    } else if (key == QLatin1String("PiHao")) {
        m->PiHao = text;
    } else if (key == QLatin1String("FCode")) {
        m->FCode = text;
    } else if (key == QLatin1String("PosCode")) {
        m->PosCode = text;
    } else if (key == QLatin1String("RelBillCode")) {
        m->RelBillCode = text;
        // A reference typed by hand has no bill type yet, so it gets the default for this order
        // type. A type that is already set is kept.
        if (m->RelOrderType == 0)
            m->RelOrderType = GetDefaultRelOrderType(mState.orderType);
    } else if (key == QLatin1String("CusVal1") || key == QLatin1String("CusVal2") || key == QLatin1String("CusVal3")) {
        text = GeneralNumberText(v);
        (key.endsWith(QLatin1Char('1')) ? m->CusVal1 : key.endsWith(QLatin1Char('2')) ? m->CusVal2 : m->CusVal3) = v;
    } else if (key.startsWith(QLatin1String("CusText")) && key.size() == 8) {
        text = text.trimmed();
        // The eighth character picks the field, so "CusText3" goes to CusText3. A digit outside 1
        // to 5 has no field; its text then lives in the cell alone.
        const QChar n = key.at(7);
        QString* field = n == QLatin1Char('1') ? &m->CusText1
            : n == QLatin1Char('2')            ? &m->CusText2
            : n == QLatin1Char('3')            ? &m->CusText3
            : n == QLatin1Char('4')            ? &m->CusText4
            : n == QLatin1Char('5')            ? &m->CusText5
                                               : nullptr;
        if (field)
            *field = text;
        // The two texts are read as the first and last number of a range: 101 to 110 gives 110 -
        // 101 + 1 = 10 pieces. It is worked out when the last number is entered, so the first has
        // to be typed before it.
        if (n == QLatin1Char('2') && gAutoCalcCMtlAmount == 1)
            m->SetAmount(LeadingNumber(m->CusText2) - LeadingNumber(m->CusText1) + 1);
    } else if (key == QLatin1String("Remark")) {
        text = text.trimmed();
        m->Remark = text;
    } else if (key == QLatin1String("Memos")) {
        text = text.trimmed();
        m->Memos = text;
    } else if (key == QLatin1String("JS")) {
        m->JS = v;
        m->BillCode = billCode;
    } else if (key == QLatin1String("RateType")) {
        m->RateType = static_cast<int>(LeadingNumber(grdPage->ComboData()));
    } else {
        // Columns without a branch of their own keep their text in the cell; the record just
        // learns which bill it belongs to.
        m->BillCode = billCode;
    }

    grdPage->SetEditText(text);
    // The totals are read from the cells: the edited cell counts with its new text.
    grdPage->SetTextMatrix(row, col, text);
    // The edited line has to be saved again. Attaching the record matters after a change of goods,
    // when the row still points to the old one.
    m->IsSaved = false;
    grdPage->SetRowObject(row, m);
    if (mState.operType == 3)
        m->EditFlag = 1;
    // The row's dependent cells are refreshed first, because the totals are added up from the
    // cells and would otherwise count the old figures.
    goods::UpdateTailGridByRow(*grdPage, row);
    CalcOrderMtlPrice();
    mState.changed = true;
}

// Leaves a trace of a changed room price, with the old and the typed value, in the operation log.
// Goods lines and bills outside hotel mode are not logged.
void OrderLines::roomPriceLogged(const clsMtl& line, const QString& was, const QString& typed)
{
    if (!mState.hotelMode || line.IsRoom == 0)
        return;
    startup::AddLogInfoEx(mState.roomCode, mState.roomCaption,
                          QStringLiteral("修改房价:原房价(") + was + QStringLiteral(") 新房价(") + typed + QStringLiteral(")"), 0);
}

// Takes one edited money cell over into the row's clsFee record. The two amount columns are
// checked; the text columns are taken as typed, and a column without a branch changes the cell
// alone.
void OrderLines::validateMoney(int row, int col, bool& cancel)
{
    auto f = rowFee(row);
    if (!f)
        return;
    const QString key = grdPage->ColKey(col);
    QString text = grdPage->EditText();
    if (key == QLatin1String("BCSFMoney") || key == QLatin1String("BCJHMoney")) {
        double v = 0;
        if (!typedCell(key, text, v)) {
            cancel = true;
            return;
        }
        // A line that refers to a bill cannot settle more than is still open on it: with 100 open,
        // 100 passes and 100.5 is refused. The margin absorbs rounding, and a line without a
        // reference has no limit.
        if (!f->RelBillCode.isEmpty() && v > f->WSFMoney + 1e-9) {
            msgbox::Warn(QStringLiteral("本次收付金额不能大于未收付的金额"), mHost.window());
            cancel = true;
            return;
        }
        text = GeneralNumberText(v);
        (key == QLatin1String("BCSFMoney") ? f->BCSFMoney : f->BCJHMoney) = v;
    } else if (key == QLatin1String("Remark")) {
        f->Remark = text;
    } else if (key == QLatin1String("Memos")) {
        f->Memos = text;
    } else if (key == QLatin1String("FeeType")) {
        f->FeeType = text;
    } else if (key == QLatin1String("FeeName")) {
        f->FeeName = text;
    }
    // Editor and cell are both written before the sums, which read the cells.
    grdPage->SetEditText(text);
    grdPage->SetTextMatrix(row, col, text);
    grdPage->SetRowObject(row, f);
    CalcOrderFeePrice();
    UpdateSumGrid(*grdPage, *grdSum);
    mState.changed = true;
}

// The room's data belongs to the host, so the edit is handed over with the text and the list data,
// and the host writes back what it accepted. There is no cancel here: a row without a room is
// logged and the bill is not marked as changed.
void OrderLines::validateRoom(int row, int col)
{
    const QString key = grdPage->ColKey(col);
    if (!mHost.RoomCellEdited(row, key, grdPage->EditText(), grdPage->ComboData())) {
        WriteErrLog(this, QStringLiteral("grdPage_ValidateEdit"), {}, QStringLiteral("该行没有房间信息"));
        return;
    }
    // The cell shows what the room took; a list cell keeps the entry chosen.
    if (grdPage->ColComboList(col).isEmpty())
        grdPage->SetEditText(grdPage->TextMatrix(row, col));
    mState.changed = true;
}

// Voucher rows have no record; the cells are the data. A row is either debit or credit, so an
// amount typed on one side empties the other. Emptying a cell leaves the other side alone, or
// clearing one amount would lose both.
void OrderLines::validateVoucher(int row, int col, bool&)
{
    // Lowered, so the comparisons below work however the layout spells the column names.
    const QString key = grdPage->ColKey(col).toLower();
    const QString text = grdPage->EditText();
    const auto clear = [this, row](const char* k) {
        const int c = grdPage->ColIndex(QString::fromLatin1(k));
        if (c > 0)
            grdPage->SetTextMatrix(row, c, QString());
    };
    if (key == QLatin1String("debitmoney") && !text.isEmpty())
        clear("CreditMoney");
    else if (key == QLatin1String("creditmoney") && !text.isEmpty())
        clear("DebitMoney");
    else if (key == QLatin1String("certmemo"))
        grdPage->SetTextMatrix(row, col, text);
    grdPage->SetTextMatrix(row, col, text);
    UpdateSumGrid(*grdPage, *grdSum);
    mState.changed = true;
}

// Changing a label's quantity by hand runs through to the bill: the detail row, then the goods
// line it belongs to, then the totals. Other columns of the detail grid are not handled here.
void OrderLines::onDetailValidate(int row, int col, bool&)
{
    if (grdDetail->ColKey(col) != QLatin1String("Amount"))
        return;
    grdDetail->SetEditText(cellNumberText(grdDetail->EditText()));
    // The cell is written now because UpdateMtlAmountByDetail adds up cells, and the editor's text
    // would not yet be counted.
    grdDetail->SetTextMatrix(row, col, grdDetail->EditText());
    const int c = grdDetail->ColIndex(QStringLiteral("CLCode"));
    if (c > 0)
        UpdateMtlAmountByDetail(grdDetail->TextMatrix(row, c));
    UpdateSumGrid(*grdDetail, *grdDetailSum);
    CalcOrderMtlPrice();
    mState.changed = true;
}

// Makes the amount of a goods line equal to the sum of its detail rows: labels of 12 and 1 give
// 13. The amount is set, not added to, so calling it twice gives the same result. The totals are
// left to the caller.
void OrderLines::UpdateMtlAmountByDetail(const QString& code)
{
    const int cc = grdDetail->ColIndex(QStringLiteral("CLCode"));
    const int ac = grdDetail->ColIndex(QStringLiteral("Amount"));
    if (cc < 1 || ac < 1)
        return;
    double sum = 0;
    for (int r = grdDetail->FixedRows(); r < grdDetail->Rows(); ++r)
        if (grdDetail->TextMatrix(r, cc) == code)
            sum += LeadingNumber(grdDetail->TextMatrix(r, ac));
    const int row = findRow(QStringLiteral("CLCode"), code);
    // Detail rows may name goods that have no line on the bill; there is then nothing to bring in
    // line.
    if (row < 0)
        return;
    auto m = rowMtl(row);
    m->SetAmount(sum);
    m->IsSaved = false;
    goods::UpdateMtlToGrid(*grdPage, m, row, true);
}

// --- Mouse and keys ------------------------------------------------------------------------------

void OrderLines::onBeforeMouseDown(int button, int, int x, int, bool&)
{
    // Draws the small button into the price and code cells and reacts to it. A click on the cell
    // makes the button appear, and a click within the button's area opens the price dialog or the
    // goods list. Other mouse buttons are left to the grid.
    if (button != 1)
        return;
    const int row = grdPage->MouseRow();
    const int col = grdPage->MouseCol();
    if (row < grdPage->FixedRows() || row >= grdPage->Rows() || col < 1)
        return;
    const QString key = grdPage->ColKey(col);
    // InCellButton decides by the click's x position, so the rest of the cell behaves as a normal
    // cell.
    const bool inButton = InCellButton(*grdPage, row, col, x);
    if (!isGoods())
        return;
    if (key == QLatin1String("Price") || key == QLatin1String("CJPrice")) {
        auto m = rowMtl(row);
        if (!m || m->IsSaved)
            return;
        grdPage->SetCellPicture(row, col, CellButtonPicture(), grid::Align::RightCenter);
        if (!inButton)
            return;
        priceButton(row);
        grdPage->SetCellPicture(row, col, QPixmap());
    } else if (key == QLatin1String("CLCode")) {
        // A line needs a bill to belong to, so the host is asked for one before goods can be
        // chosen.
        if (!mState.order)
            mHost.ProcOrder(2, 0);
        auto m = rowMtl(row);
        if (!m)
            return;
        // The goods of a saved line cannot be exchanged through the button, so a picture left from
        // before is removed.
        if (m->IsSaved) {
            grdPage->SetCellPicture(row, col, QPixmap());
            return;
        }
        grdPage->SetCellPicture(row, col, CellButtonPicture(), grid::Align::RightCenter);
        if (!inButton)
            return;
        codeButton(row);
        grdPage->SetCellPicture(row, col, QPixmap());
    } else if (key != QLatin1String("Color") && key != QLatin1String("Amount")) {
        // A click elsewhere in the row clears the picture of that cell. Color and Amount are left
        // out, so a picture they carry stays.
        grdPage->SetCellPicture(row, col, QPixmap());
    }
}

// Lets the price dialog work on the line and puts the record it hands back behind the row. Saved
// lines are refused here as well as in the mouse handler, so the method can be called from
// elsewhere.
void OrderLines::priceButton(int row)
{
    auto m = rowMtl(row);
    if (!m || m->IsSaved)
        return;
    dlgPrice d(mHost.window());
    d.Init(*m);
    execDialog(d);
    // The result counts only if the dialog was confirmed and has a record; otherwise the row keeps
    // the one it had.
    if (d.mRet == 1 && d.mcMtl) {
        d.mcMtl->IsSaved = false;
        grdPage->SetRowObject(row, d.mcMtl);
        goods::UpdateTailGridByRow(*grdPage, row);
        mState.changed = true;
    }
    CalcOrderMtlPrice();
}

// Chooses the goods of a row through the popup list, replacing the row's record. A cancelled popup
// leaves the row untouched.
void OrderLines::codeButton(int row)
{
    // For order types from 60 to 2100, both included, the button has no effect.
    if (mState.orderType >= 60 && mState.orderType <= 2100)
        return;
    grdPage->SetRow(row);
    QString result;
    if (!ShowPopEditor(*grdPage, QStringLiteral("CLCode"), QStringLiteral("请选择商品"), result, 2))
        return;
    // The popup answers in three ways: an empty text empties the line, "Find" opens the full goods
    // selection, and anything else is the code of the goods chosen.
    std::shared_ptr<clsMtl> m;
    if (result.isEmpty()) {
        m = std::make_shared<clsMtl>();
        goods::UpdateMtlToGrid(*grdPage, m, row, true);
    } else if (result == QLatin1String("Find")) {
        ProcSelMtl();
        // The selection writes its result to the grid itself, so the record is read back from the
        // row for the steps below.
        m = rowMtl(row);
    } else {
        m = goods::GetMtlFromDBByCode(result, mState.businessType, QStringLiteral("Code"));
        takeHeadDiscount(*m);
        m->SetAmount(1);
        goods::UpdateMtlToGrid(*grdPage, m, row, true);
    }
    grdPage->SetIsSelected(row, true);
    if (mState.orderType == 56 && m) {
        // The warehouse may have been chosen in the head without having reached the order object;
        // it is taken over before the stock figures are filled in.
        if (mState.order && mState.order->InCK.isEmpty())
            mState.order->InCK = headText(QStringLiteral("InCK"));
        fillStockTake(*m, row);
        goods::UpdateTailGridByRow(*grdPage, row);
    }
    linesChanged();
}

void OrderLines::onKeyDown(int& keyCode, int shift)
{
    GridEditKeyPress(grdPage, keyCode, shift);
    // 45 is the Insert key and 40 the down arrow. The arrow adds a line only with the cursor in
    // the last row, with the setting on and with no editor open, so moving through the grid or a
    // list does not add lines.
    if (keyCode == 45) {
        ProcAddDelLine(2);
    } else if (keyCode == 40 && gKeyDownAppend == 1 && grdPage->Row() == grdPage->Rows() - 1
               && !grdPage->IsEditing()) {
        ProcAddDelLine(2);
    }
}

void OrderLines::onKeyUp(int& keyCode, int)
{
    // A stock-take's quantity typed is the count; the difference follows from it.
    if (keyCode == 13 && isGoods())
        GridKeyEnter(*grdPage, gKeyEnter,
                     mState.orderType == 56 ? QStringLiteral("PDAmount") : QStringLiteral("Amount"));
}

// Opens the category window for the three voucher columns that have a button. Subject code and
// subject name share one choice and are filled together, so the two cannot disagree.
void OrderLines::onCellButton(int row, int col)
{
    if (mState.tableName.isEmpty() || row < grdPage->FixedRows())
        return;
    const QString key = grdPage->ColKey(col).toLower();
    const bool subject = key == QLatin1String("subcode") || key == QLatin1String("subname");
    if (!subject && key != QLatin1String("certmemo"))
        return;
    QString code;
    QString name;
    if (!pickCategory(subject ? QStringLiteral("161K") : QStringLiteral("163K"),
                      subject ? QStringLiteral("CW_SubjectNew") : QStringLiteral("Pub_TypeDetail"), subject, code, name))
        return;
    // A layout may leave out one of the two subject columns; the other one is still filled.
    const auto put = [this, row](const char* k, const QString& v) {
        const int c = grdPage->ColIndex(QString::fromLatin1(k));
        if (c > 0)
            grdPage->SetTextMatrix(row, c, v);
    };
    if (subject) {
        put("SubCode", code);
        put("SubName", name);
    } else {
        put("CertMemo", name);
    }
    mState.changed = true;
}

// Runs the category window and hands back the chosen code and name. It returns true only if both
// were set; on cancel, a failed start or an empty list they keep what the caller put in.
bool OrderLines::pickCategory(const QString& typeKey, const QString& table, bool tree, QString& code, QString& name)
{
    QPointer<dlgTypeSet> d = new dlgTypeSet(shell::MainWindow());
    // Read after the modal show: the window may not go with its closing.
    d->setAttribute(Qt::WA_DeleteOnClose, false);
    // The window was not shown yet, so it can be deleted directly; after a modal run it is
    // released with deleteLater, when pending events are done.
    if (!d->Init(typeKey, &conn(), table, false)) {
        delete d.data();
        return false;
    }
    // Subjects nest: they are chosen in the category tree, whose node texts
    // read code "|" name.
    if (tree)
        d->SetGridShowTree(1);
    d->SetParentInfo(mHost.window(), nullptr);
    execDialog(*d);
    bool picked = false;
    // The pointer is tested again because the window may have been destroyed while it was running;
    // the QPointer is null in that case.
    if (d && d->ModalResult == 1 && tree) {
        if (const QTreeWidgetItem* node = d->treeRight->SelectedNode()) {
            const QString text = node->text(0);
            // Split at the first bar: "1001|Cash" gives code "1001" and name "Cash", and further
            // bars stay in the name. A node without a bar is logged and counts as nothing picked.
            const int bar = text.indexOf(QLatin1Char('|'));
            if (bar < 0) {
                WriteErrLog(QStringLiteral("dlgOrder"), QStringLiteral("grdPage_CellButtonClick"), text,
                            QStringLiteral("the subject has no code"));
            } else {
                code = text.left(bar);
                name = text.mid(bar + 1);
                picked = true;
            }
        }
    } else if (d && d->ModalResult == 1 && d->grdPage) {
        const int r = d->grdPage->Row();
        // An empty list has no data row under its cursor, so confirming it picks nothing.
        if (r >= d->grdPage->FixedRows() && r < d->grdPage->Rows()) {
            code = d->grdPage->TextMatrix(r, d->grdPage->ColIndex(QStringLiteral("Code")));
            name = d->grdPage->TextMatrix(r, d->grdPage->ColIndex(QStringLiteral("Name")));
            picked = true;
        }
    }
    if (d)
        d->deleteLater();
    return picked;
}

// --- Row change -----------------------------------------------------------------------------------

void OrderLines::consumptionButtons(int row)
{
    // Applies just to the step that adds consumption, and to a row that exists; with other bills
    // the buttons keep their state.
    if (mState.msgId != shell::StepId(shell::FrontDeskStep::AddConsumption) || row < grdPage->FixedRows() ||
        row >= grdPage->Rows())
        return;
    const auto m = goods::RowMtl(*grdPage, row);
    if (!m || !mChangesOffered)
        return;
    // A stored line is returned, a new one deleted.
    for (QAction* a : tbrRelOper->actions()) {
        if (a->objectName() == QLatin1String("AddLike"))
            a->setEnabled(m->IsSaved && m->Amount() > 0);
        else if (a->objectName() == QLatin1String("Delete"))
            a->setEnabled(!m->IsSaved);
    }
}

// --- Tips ----------------------------------------------------------------------------------------

void OrderLines::onSelChange(int row, int col)
{
    // The grid can report a change without a current column, and there is no cell to show a tip
    // for then.
    if (col < 0)
        return;
    setTip(row, col);
}

// Stock is shown for the goods name, the full text for the remark, and in other columns the tip is
// hidden. The database is asked just for the name column, so moving through the rest of the row
// costs nothing.
void OrderLines::setTip(int row, int col)
{
    const QString key = grdPage->ColKey(col);
    // Measured in the coordinates of the tip's parent. An empty rectangle means the cell is not on
    // screen, and the branches below then show nothing new.
    const QRect r = grids::CellRectIn(*lblTip->parentWidget(), *grdPage, row, col);
    if (key == QLatin1String("CLName")) {
        // The front desk shows no stock over its consumption lines.
        if (mState.hotelMode || row < grdPage->FixedRows() || row >= grdPage->Rows() || r.isEmpty())
            return;
        const auto m = goods::RowMtl(*grdPage, row);
        if (!m || m->Name.isEmpty())
            return;
        // The stock of every warehouse, read once per line.
        grids::ShowCellTip(*lblTip, *grdPage, row, col, goods::GetMtlStockTip(conn(), *m, false).trimmed());
    } else if (key == QLatin1String("Remark")) {
        if (row < grdPage->FixedRows() || row >= grdPage->Rows() || r.isEmpty())
            return;
        const QString text = grdPage->TextMatrix(row, col);
        lblTip->setText(text);
        if (text.isEmpty())
            return;
        // The tip is as wide as the cell and 40 pixels taller than its text needs, which leaves
        // room for a long remark.
        lblTip->resize(r.width(), lblTip->sizeHint().height() + 40);
        grids::PlaceCellTip(*lblTip, r, r.left());
        lblTip->show();
    } else {
        lblTip->hide();
    }
}

}  // namespace bills
