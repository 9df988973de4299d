/*
 * Builds the order window's widgets and wires their signals; no bill is loaded here. The
 * constructor calls buildUi, which stacks a toolbar, a splitter holding the head over the lines,
 * and a status row in one vertical layout. Clicks on the toolbar carry a string key: a button
 * sends its key to buttonClick as written, a menu entry sends its own to menuClick in lower case.
 * Widgets used later are kept in members or in mButtons, and they also get object names by which
 * they can be found. The order of building matters in places, since rows and splitter panes take
 * their positions from it.
 */
#include "bills/window/dlgOrder.h"

#include "bills/lines/OrderLines.h"
#include "forms/ControlItems.h"
#include "foundation/TypedDate.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolbarIcons.h"
#include "platform/db/Recordset.h"
#include "bills/window/dlgOrderShared.h"
#include "bills/window/FrontDeskMode.h"
#include "bills/BillOps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDateTimeEdit>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSize>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using bills::order_window::kSource;
using bills::order_window::optionKey;

// Qt::Window makes this a top-level window even when it has a parent; the parent still owns it and
// deletes it.
dlgOrder::dlgOrder(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kSource);
    setWindowTitle(QStringLiteral("订单表"));
    buildUi();
}

dlgOrder::~dlgOrder()
{
    // Runs while the child widgets still exist: QWidget's own destructor deletes them only after
    // this body has ended. mCtrlItems may be null.
    if (mCtrlItems)
        mCtrlItems->Clear();
}

// The key serves as object name, icon key, index in mButtons and argument of buttonClick, so
// changing its spelling affects all four. The button is only created here; the caller puts it into
// a layout, which then moves it from the window to the layout's widget.
QToolButton* dlgOrder::addButton(const QString& key, const QString& caption, const QString& tip)
{
    auto* b = new QToolButton(this);
    b->setObjectName(key);
    b->setText(caption);
    b->setToolTip(tip.isEmpty() ? caption : tip);
    // The shared toolbar picture of its key, the caption under it.
    b->setIcon(ToolbarIcon(key));
    // The style decides the icon size, so the buttons follow the platform's toolbar look instead
    // of a fixed number of pixels.
    const int side = style()->pixelMetric(QStyle::PM_ToolBarIconSize, nullptr, this);
    b->setIconSize(QSize(side, side));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setAutoRaise(true);
    // The lambda holds its own copy of the key, as the reference parameter is gone by the time of
    // a click.
    connect(b, &QToolButton::clicked, this, [this, key] { buttonClick(key); });
    mButtons.insert(key, b);
    return b;
}

// The first entry creates the button's menu and later ones are appended to it, so entries appear
// in the order of the calls.
void dlgOrder::addMenuEntry(QToolButton* button, const QString& key, const QString& text)
{
    QMenu* menu = button->menu();
    if (!menu) {
        menu = new QMenu(button);
        button->setMenu(menu);
        // This mode gives the menu its own arrow beside the button. A click on the face still
        // reaches buttonClick, which InstantPopup would prevent.
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
    QAction* a = menu->addAction(text);
    a->setObjectName(key);
    // Keys arrive in lower case: "UnExecF" reaches menuClick as "unexecf". The action's object
    // name keeps the original case, so a lookup by name must use that.
    connect(a, &QAction::triggered, this, [this, key] { menuClick(key.toLower()); });
}

// Expects a window that has no layout yet, because Qt refuses a second one on the same widget.
void dlgOrder::buildUi()
{
    mLayout = new QVBoxLayout(this);
    mLayout->setContentsMargins(4, 4, 4, 4);
    mLayout->setSpacing(4);

    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("tbrTop0"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // Adds a divider at the current end of the row, so where it is called decides where the line
    // stands.
    auto sep = [&](const QString& key) {
        auto* line = new QFrame(bar);
        line->setObjectName(key);
        line->setFrameShape(QFrame::VLine);
        row->addWidget(line);
        return line;
    };
    row->addWidget(addButton(QStringLiteral("Add"), QStringLiteral("增加"), QStringLiteral("增加")));
    row->addWidget(addButton(QStringLiteral("Edit"), QStringLiteral("修改"), QStringLiteral("修改")));
    row->addWidget(addButton(QStringLiteral("Delete"), QStringLiteral("删除"), QStringLiteral("删除当前记录")));
    row->addWidget(addButton(QStringLiteral("First"), QStringLiteral("首项"), QStringLiteral("跳转到首项")));
    row->addWidget(addButton(QStringLiteral("Pre"), QStringLiteral("前项"), QStringLiteral("跳转到前项")));
    row->addWidget(addButton(QStringLiteral("Next"), QStringLiteral("后项"), QStringLiteral("跳转到下项")));
    row->addWidget(addButton(QStringLiteral("Last"), QStringLiteral("末项"), QStringLiteral("跳转到最后项")));
    sep(QStringLiteral("sep1"));
    row->addWidget(addButton(QStringLiteral("Excel"), QStringLiteral("导出"), QStringLiteral("导出到Excel")));
    QToolButton* audit = addButton(QStringLiteral("Audit"), QStringLiteral("审核"), QStringLiteral("审核单据"));
    addMenuEntry(audit, QStringLiteral("auth"), QStringLiteral("评审"));
    row->addWidget(audit);
    QToolButton* oper = addButton(QStringLiteral("Oper"), QStringLiteral("操作"), QStringLiteral("反审核单据"));
    addMenuEntry(oper, QStringLiteral("Exec"), QStringLiteral("执行"));
    addMenuEntry(oper, QStringLiteral("UnExec"), QStringLiteral("反执行"));
    addMenuEntry(oper, QStringLiteral("ExecF"), QStringLiteral("引用完成"));
    addMenuEntry(oper, QStringLiteral("UnExecF"), QStringLiteral("反引用"));
    row->addWidget(oper);
    sep(QStringLiteral("sep2"));
    row->addWidget(addButton(QStringLiteral("Set"), QStringLiteral("设置"), QStringLiteral("设置一些参数")));
    QToolButton* design = addButton(QStringLiteral("Design"), QStringLiteral("设计"), QStringLiteral("设计单据样式"));
    addMenuEntry(design, QStringLiteral("styleexp"), QStringLiteral("导出设计样式"));
    addMenuEntry(design, QStringLiteral("styleimp"), QStringLiteral("导入设计样式"));
    row->addWidget(design);
    row->addWidget(addButton(QStringLiteral("Save"), QStringLiteral("保存"), QStringLiteral("保存当前单据")));
    // With an empty tip, addButton shows the caption as the tooltip.
    row->addWidget(addButton(QStringLiteral("OK"), QStringLiteral("确定"), QString()));
    row->addWidget(addButton(QStringLiteral("Exit"), QStringLiteral("退出"), QString()));
    // The stretch takes the spare width, so what is added after it sits at the right end of the
    // bar.
    row->addStretch(1);
    mToolbar1 = new QWidget(bar);
    mToolbar1->setObjectName(QStringLiteral("tbrTop1"));
    auto* row1 = new QHBoxLayout(mToolbar1);
    row1->setContentsMargins(0, 0, 0, 0);
    row1->addWidget(addButton(QStringLiteral("SaveAdd"), QStringLiteral("保存并增加"),
                              QStringLiteral("保存当前单据并增加一个新的单据")));
    QToolButton* jz = addButton(QStringLiteral("JZ"), QStringLiteral("结账"), QString());
    // An explicit hide outlasts showing the window and moving the button into row1; it appears
    // only once code shows it.
    jz->setVisible(false);
    row1->addWidget(jz);
    row->addWidget(mToolbar1);
    QToolButton* print = addButton(QStringLiteral("PrintPreview"), QStringLiteral("打印"), QStringLiteral("打印预览单据"));
    addMenuEntry(print, QStringLiteral("PrintDirect"), QStringLiteral("直接打印"));
    addMenuEntry(print, QStringLiteral("PrintSet"), QStringLiteral("报表设置"));
    row->addWidget(print);
    chkPriintDirect = new QCheckBox(QStringLiteral("直接到打印机"), bar);
    chkPriintDirect->setObjectName(QStringLiteral("chkPriintDirect"));
    row->addWidget(chkPriintDirect);
    cmbFile = new QComboBox(bar);
    cmbFile->setObjectName(QStringLiteral("cmbFile"));
    cmbFile->setMinimumWidth(140);
    // The activated signal comes only from a person's choice, so filling the list or selecting an
    // entry in code saves nothing.
    connect(cmbFile, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The order type is read at the moment of choice, giving each type its own setting: type 3
        // is stored under "dlgOrdercmbFile3". What is stored is the position, so it points to the
        // same entry only while the list keeps its order.
        SaveSettingValue(optionKey("cmbFile", mKind.orderType), index);
        mKind.rptFileName = cmbFile->currentText();
    });
    row->addWidget(cmbFile);
    mLayout->addWidget(bar);

    // The head and the lines share the window's height; the divider between
    // them can be moved, and the head scrolls when it is made lower than its fields.
    mSplit = new QSplitter(Qt::Vertical, this);
    mSplit->setObjectName(QStringLiteral("elcRight"));
    // Neither pane can be dragged down to nothing and so lost from view.
    mSplit->setChildrenCollapsible(false);
    mHeadPane = new QScrollArea(mSplit);
    mHeadPane->setObjectName(QStringLiteral("HeadPane"));
    mHeadPane->setFrameShape(QFrame::NoFrame);
    // Lets headBox follow the pane's size; scrolling starts when the pane gets smaller than the
    // fields' minimum size.
    mHeadPane->setWidgetResizable(true);
    // The fields inside are the tab stops, not the pane around them.
    mHeadPane->setFocusPolicy(Qt::NoFocus);
    auto* headBox = new QWidget(mHeadPane);
    mHeadLayout = new QVBoxLayout(headBox);
    mHeadLayout->setContentsMargins(0, 0, 0, 0);
    mHeadLayout->setSpacing(4);

    auto* head = new QFrame(headBox);
    head->setObjectName(QStringLiteral("frameOrder"));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    lblOrderName = new QLabel(head);
    lblOrderName->setObjectName(QStringLiteral("lblOrderName"));
    QFont f = lblOrderName->font();
    f.setBold(true);
    // Relative to the inherited font: 9 points become 13.5.
    f.setPointSizeF(f.pointSizeF() * 1.5);
    lblOrderName->setFont(f);
    headRow->addWidget(lblOrderName);
    headRow->addStretch(1);
    lblFlag = new QLabel(QStringLiteral("审核标志"), head);
    lblFlag->setObjectName(QStringLiteral("lblFlag"));
    headRow->addWidget(lblFlag);
    lblFlagF = new QLabel(QStringLiteral("引用标志"), head);
    lblFlagF->setObjectName(QStringLiteral("lblFlagF"));
    headRow->addWidget(lblFlagF);
    lblSFK = new QLabel(head);
    lblSFK->setObjectName(QStringLiteral("lblSFK"));
    lblSFK->setVisible(false);
    headRow->addWidget(lblSFK);
    auto* lblDate = new QLabel(QStringLiteral("日期"), head);
    lblDate->setObjectName(QStringLiteral("lblDate"));
    headRow->addWidget(lblDate);
    dtpDate = new QDateTimeEdit(QDateTime::currentDateTime(), head);
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    dtpDate->setCalendarPopup(true);
    GuardTypedDate(dtpDate);
    // Connected after the starting date is set, so building the window does not call
    // onDateChanged. Later changes made by code do call it, as dateChanged is not limited to
    // typing.
    connect(dtpDate, &QDateTimeEdit::dateChanged, this, [this] { onDateChanged(); });
    headRow->addWidget(dtpDate);
    auto* lblCode = new QLabel(QStringLiteral("单据编号"), head);
    lblCode->setObjectName(QStringLiteral("lblCode"));
    headRow->addWidget(lblCode);
    txtCode = new QLineEdit(head);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    // Blocks typing only; code can still set the number.
    txtCode->setReadOnly(true);
    txtCode->setMinimumWidth(170);
    headRow->addWidget(txtCode);
    chkMergeCode = new QCheckBox(QStringLiteral("编码相同打印合并"), head);
    chkMergeCode->setObjectName(QStringLiteral("chkMergeCode"));
    headRow->addWidget(chkMergeCode);
    chkPrintGroup = new QCheckBox(QStringLiteral("按照商品类别打印"), head);
    chkPrintGroup->setObjectName(QStringLiteral("chkPrintGroup"));
    chkPrintGroup->setVisible(false);
    headRow->addWidget(chkPrintGroup);
    mHeadLayout->addWidget(head);

    frameLine = new QFrame(headBox);
    frameLine->setObjectName(QStringLiteral("frameLine"));
    frameLine->setFrameShape(QFrame::StyledPanel);
    mHeadLayout->addWidget(frameLine);
    // Keeps the fields at the top when the pane is higher than they need.
    mHeadLayout->addStretch(1);
    // headBox must have its layout before this call, or Qt would not show it. The scroll area owns
    // it from here on.
    mHeadPane->setWidget(headBox);
    // The remark boxes start as hidden children of the window, in no layout. Without the hide they
    // would be drawn over its top left corner.
    for (int i = 0; i < 3; ++i) {
        txtRemark[i] = new QPlainTextEdit(this);
        txtRemark[i]->setObjectName(forms::RemarkBoxName(i));
        txtRemark[i]->setVisible(false);
    }

    mLines = new bills::OrderLines(mState, *this, this);
    // The order of these two calls makes the head index 0 and the lines index 1, which the stretch
    // factors below refer to.
    mSplit->addWidget(mHeadPane);
    mSplit->addWidget(mLines->widget());
    // With factor 0 against 1, extra height goes to the lines when the window grows, and the head
    // keeps its own.
    mSplit->setStretchFactor(0, 0);
    mSplit->setStretchFactor(1, 1);
    mLayout->addWidget(mSplit, 1);

    auto* status = new QFrame(this);
    status->setObjectName(QStringLiteral("frameStatus"));
    auto* srow = new QHBoxLayout(status);
    srow->setContentsMargins(0, 0, 0, 0);
    // Each box with its caption label, named "lbl" after the box ("txtBillMan": "lblBillMan").
    auto box = [&](QLineEdit*& edit, const char* name, const QString& caption) {
        auto* label = new QLabel(caption, status);
        // Dropping three characters assumes that the name starts with a three-letter prefix.
        label->setObjectName(QStringLiteral("lbl") + QLatin1String(name).mid(3));
        srow->addWidget(label);
        // edit refers to the caller's member, so this assignment is what sets txtBillMan and the
        // other boxes.
        edit = new QLineEdit(status);
        edit->setObjectName(QLatin1String(name));
        edit->setReadOnly(true);
        srow->addWidget(edit);
        return label;
    };
    box(txtBillMan, "txtBillMan", QStringLiteral("操作员"));
    box(txtBillDate, "txtBillDate", QStringLiteral("制单日期"));
    // Only the two audit captions are kept in members; the captions before them can be reached by
    // object name.
    lblAuthMan = box(txtAuthMan, "txtAuthMan", QStringLiteral("审核人"));
    lblAuthDate = box(txtAuthDate, "txtAuthDate", QStringLiteral("审核日期"));
    mLayout->addWidget(status);
    resize(980, 640);
}
