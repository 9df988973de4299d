/*
 * Lets the user pick earlier bills, or single lines of them, and passes the choice to the window
 * that opened the dialog. One of Init, InitEx or InitRel must run before the dialog is shown,
 * because showEvent builds the query fields and runs the first query from what they stored.
 * LoadRelOrder fills the upper grid and notes the detail table and detail grid type; LoadProp uses
 * these to fill the lower grid for the current bill, again whenever the row changes. The insert
 * procedures read the grids and reach the opener through handOver.
 */
#include "bills/list/dlgRelOrder.h"

#include "bills/window/OrderArg.h"
#include "bills/list/RelOrderQuery.h"
#include "forms/ControlItems.h"
#include "forms/FormUtil.h"
#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "grids/clsGridDisp.h"
#include "grids/dlgGridSet.h"
#include "grids/GridLoad.h"
#include "grids/GridSetup.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "security/DataPermission.h"
#include "security/Permission.h"
#include "shell/Dispatcher.h"
#include "shell/frmPlaceholder.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"
#include "startup/DbVersion.h"
#include "startup/Edition.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "foundation/TypedDate.h"
#include "forms/Pickers.h"
#include "goods/MtlArg.h"

#include <QAction>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>
#include <QStringList>
#include <QVariant>

namespace bills {

namespace {

// A missing column or negative row gives empty text, so callers can ask for a column that the
// loaded layout may not have.
QString relCell(const grid::Grid& g, int row, const QString& key)
{
    const int c = g.ColIndex(key);
    return c < 0 || row < 0 ? QString() : g.TextMatrix(row, c);
}

}  // namespace

dlgRelOrder::dlgRelOrder(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgRelOrder"));
    setWindowTitle(QStringLiteral("相关订单"));
    buildUi();
}

dlgRelOrder::~dlgRelOrder() = default;

void dlgRelOrder::buildUi()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    dtpStart = new QDateEdit(this);
    dtpStart->setObjectName(QStringLiteral("dtpStart0"));
    dtpEnd = new QDateEdit(this);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd0"));
    for (QDateEdit* d : {dtpStart, dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        GuardTypedDate(d);
    }
    cmbUserID = new QComboBox(this);
    cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    cmbUserID->setEditable(true);
    top->addWidget(new QLabel(QStringLiteral("起始日期"), this));
    top->addWidget(dtpStart);
    top->addWidget(new QLabel(QStringLiteral("终止日期"), this));
    top->addWidget(dtpEnd);
    top->addWidget(new QLabel(QStringLiteral("制单员"), this));
    top->addWidget(cmbUserID);
    chkSqlLike = new QCheckBox(QStringLiteral("模糊查询"), this);
    chkSqlLike->setObjectName(QStringLiteral("chkSqlLike"));
    top->addWidget(chkSqlLike);
    top->addStretch();
    root->addLayout(top);

    auto* fields = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        lblField[i] = new QLabel(QStringLiteral("查询条件"), this);
        cmbField[i] = new QComboBox(this);
        cmbField[i]->setObjectName(QStringLiteral("cmbField%1").arg(i));
        cmbField[i]->setEditable(true);
        cmbField[i]->setMinimumWidth(160);
        cmdField[i] = new QPushButton(QStringLiteral("..."), this);
        cmdField[i]->setObjectName(QStringLiteral("cmdField%1").arg(i));
        cmdField[i]->setProperty(forms::kFieldButton, true);
        cmdField[i]->setFixedWidth(forms::ButtonWidthToShow(cmdField[i], cmdField[i]->text()));
        connect(cmdField[i], &QPushButton::clicked, this, [this, i] { PickField(i); });
        // Two fields share a row, each taking three columns: slot 3 lands in row 1, columns 3 to
        // 5.
        const int r = i / 2;
        const int c = (i % 2) * 3;
        fields->addWidget(lblField[i], r, c);
        fields->addWidget(cmbField[i], r, c + 1);
        fields->addWidget(cmdField[i], r, c + 2);
        lblField[i]->hide();
        cmbField[i]->hide();
        cmdField[i]->hide();
    }
    root->addLayout(fields);

    elcMain = new QSplitter(Qt::Vertical, this);
    grdPage = new grid::Grid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdProp = new grid::Grid(this);
    grdProp->setObjectName(QStringLiteral("grdProp"));
    elcMain->addWidget(grdPage);
    elcMain->addWidget(grdProp);
    root->addWidget(elcMain, 1);

    auto* tbrPropEx = new QToolBar(this);
    tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    QAction* ok = tbrPropEx->addAction(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("Insert"));
    QAction* close = tbrPropEx->addAction(QStringLiteral("取消"));
    close->setObjectName(QStringLiteral("Close"));
    QAction* find = tbrPropEx->addAction(QStringLiteral("查看"));
    find->setObjectName(QStringLiteral("Find"));
    connect(ok, &QAction::triggered, this, &dlgRelOrder::ProcInsert);
    connect(close, &QAction::triggered, this, &QDialog::reject);
    connect(find, &QAction::triggered, this, [this] { LoadRelOrder(true); });
    root->addWidget(tbrPropEx);

    connect(grdPage, &grid::Grid::AfterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        // Moving sideways within a bill's row must not run the detail query again.
        if (oldRow != newRow)
            LoadProp();
    });
    connect(grdPage, &grid::Grid::DblClick, this, [this] {
        if (grdPage->Row() >= grdPage->FixedRows())
            ProcInsert();
    });
    connect(grdProp, &grid::Grid::DblClick, this, [this] {
        if (grdProp->Row() >= grdProp->FixedRows())
            ProcInsertMtl();
    });
    connect(grdPage, &grid::Grid::MouseDown, this, [this](int b, int, int, int) {
        if (b == 2)
            showPopup(0);
    });
    connect(grdProp, &grid::Grid::MouseDown, this, [this](int b, int, int, int) {
        if (b == 2)
            showPopup(1);
    });
    resize(900, 600);
}

// Leaves mlngRelOrderType and mstrTableRel untouched; a caller that needs a certain related type
// sets it with SetRelOrderType before showing the dialog.
void dlgRelOrder::Init(const QString& sVender, const QString& sCustromer, int lngOrderType,
                       const QVariant& lngRelGridType, QObject* frmP)
{
    mfrmParent = frmP;
    mstrVender = sVender;
    mstrCustomer = sCustromer;
    mlngOrderType = lngOrderType;
    mlngRelGridType = lngRelGridType.toInt();
    mstrDateCode = QStringLiteral("BillDate");
}

void dlgRelOrder::InitEx(int lngOrderType, int lngRelOrderType, const QVariant& lngRelGridType, QObject* frmP)
{
    mfrmParent = frmP;
    mlngRelOrderType = lngRelOrderType;
    mlngOrderType = lngOrderType;
    mlngRelGridType = lngRelGridType.toInt();
    mstrDateCode = QStringLiteral("BillDate");
}

// For callers that name the related table themselves. With -1 as the order type, RunCommand's
// insert command hands over the whole grid instead of going bill by bill.
void dlgRelOrder::InitRel(const QString& strTableRel, const QString& strDateCode, const QVariant& lngRelGridType,
                          QObject* frmP)
{
    mfrmParent = frmP;
    mlngOrderType = -1;
    mlngRelOrderType = -1;
    mlngRelGridType = lngRelGridType.toInt();
    mstrTableRel = strTableRel;
    mstrDateCode = strDateCode;
}

void dlgRelOrder::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; resetting then would throw away the user's conditions and results.
    if (event->spontaneous())
        return;
    loadQueryFields(mlngRelGridType);
    LoadFormPos(this);
    dtpStart->setDate(QDate::currentDate().addDays(-30));
    dtpEnd->setDate(QDate::currentDate());
    chkSqlLike->setChecked(false);
    cmbUserID->clear();
    // The maker box must be empty by now, since LoadRelOrder passes its text on even without the
    // panel. The dates and query fields set above do not narrow this first list.
    LoadRelOrder(false);
    if (gDbAdo)
        LoadComboListBySqlEx(cmbUserID, *gDbAdo,
                             QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
                             QStringLiteral("Name"), QString(), false);
    // Adding items to an empty combo box makes the first one current, so the selection is cleared
    // again; otherwise the next query would carry a maker nobody chose.
    cmbUserID->setCurrentIndex(-1);
    cmbUserID->setEditText(QString());
}

// Accepting, rejecting and closing the window all end here, so the position and column widths are
// stored whichever way the user leaves.
void dlgRelOrder::done(int r)
{
    SaveFormPos(this);
    if (mlngRelGridType != 0 && grdPage->Cols() > 1)
        SaveGridColWidth(grdPage, mlngRelGridType);
    QDialog::done(r);
}

// Gives each layout column with SQLFlag 1 a field, in layout order, up to the sixth; further ones
// get none. Type 0 returns before the fields are touched.
void dlgRelOrder::loadQueryFields(int gridType)
{
    if (gridType == 0)
        return;
    for (int i = 0; i < 6; ++i) {
        lblField[i]->hide();
        cmbField[i]->hide();
        cmdField[i]->hide();
    }
    QString groupTable = gTableGroup;
    clsGridDisp& disp = GridDispOf(gridType);
    int slot = 0;
    for (const clsGridCol& col : disp) {
        if (col.SQLFlag != 1)
            continue;
        if (slot > 5)
            break;
        lblField[slot]->setText(col.Caption);
        lblField[slot]->show();
        QComboBox* box = cmbField[slot];
        box->show();
        box->clear();
        box->addItem(QStringLiteral("所有"));
        // Decided once, at the first query column, when gTableGroup is empty; later columns find
        // the name filled. The tests run in turn and the last match wins: a caption with both 客户
        // and 商品 gives Pub_CJGroup.
        if (groupTable.isEmpty()) {
            groupTable = QStringLiteral("Pub_CJGroup");
            if (col.Caption.contains(QStringLiteral("客户")))
                groupTable = QStringLiteral("Pub_CusGroup");
            if (col.Caption.contains(QStringLiteral("供应商")))
                groupTable = QStringLiteral("Pub_VenGroup");
            if (col.Caption.contains(QStringLiteral("商品")))
                groupTable = QStringLiteral("Pub_CJGroup");
        }
        if (col.Key.compare(QStringLiteral("groupid"), Qt::CaseInsensitive) == 0) {
            // A table name cannot be a bound parameter and is joined into the SQL text, so it must
            // pass as an identifier first.
            if (gDbAdo && db::sql::IsIdentifier(groupTable))
                LoadComboListBySqlEx(box, *gDbAdo, QStringLiteral("Select * From ") + groupTable + QStringLiteral(" Order By OrderNo"),
                                     QStringLiteral("Name"), QString(), false);
        } else {
            LoadCmbList(box, col.Key, false, gridType);
            if (col.Key.compare(QStringLiteral("billman"), Qt::CaseInsensitive) == 0)
                box->setEditText(QStringLiteral("所有"));
        }
        // Ties the slot to its column: PickField, SetMtl and LoadRelOrder read this key to know
        // what the slot stands for.
        box->setProperty("fieldKey", col.Key);
        box->setCurrentIndex(0);
        // The match is case-sensitive, as in PickField, which needs a branch for each key listed
        // here or the button does nothing.
        static const QStringList withButton{QStringLiteral("CLCode"), QStringLiteral("CLName"),
                                            QStringLiteral("Vender"), QStringLiteral("Customer")};
        cmdField[slot]->setVisible(withButton.contains(col.Key));
        ++slot;
    }
}

// mPickSlot tells SetControlText and SetMtl which field to fill. It is set only while the picker
// call runs, so a picker has to deliver its choice before that call returns; a later one is
// dropped.
void dlgRelOrder::PickField(int slot)
{
    if (slot < 0 || slot >= 6)
        return;
    const QString key = cmbField[slot]->property("fieldKey").toString();
    mPickSlot = slot;
    if (key == QLatin1String("Vender"))
        forms::ShowVenderPicker(this, 0);
    else if (key == QLatin1String("Customer"))
        forms::ShowCustomerPicker(this, 0);
    else if (key == QLatin1String("CLCode") || key == QLatin1String("CLName"))
        forms::ShowGoodsPicker(this, 1);
    mPickSlot = -1;
}

void dlgRelOrder::SetControlText(const QString&, const QString& sText, int)
{
    if (mPickSlot >= 0)
        cmbField[mPickSlot]->setEditText(sText);
}

void dlgRelOrder::SetMtl(const QVariant& cMtl)
{
    const auto m = goods::MtlFromArg(cMtl);
    if (!m || mPickSlot < 0)
        return;
    const bool name = cmbField[mPickSlot]->property("fieldKey").toString() == QLatin1String("CLName");
    cmbField[mPickSlot]->setEditText(name ? m->Name : m->Code);
}

// Builds the query, then loads both grids. mlngRelOrderType and mstrTableRel are input here and
// may be overwritten from the result, so a second run starts from the values the first one left.
void dlgRelOrder::LoadRelOrder(bool withPanel)
{
    if (!gDbAdo)
        return;
    RelOrderCaller caller{mlngOrderType, mlngRelOrderType, mstrVender, mstrCustomer, mstrTableRel};
    RelOrderOptions options{gYYCheck, gDBVer, cmbUserID->currentText(), UserStores()};
    RelCondition extra;
    if (withPanel) {
        RelPanel panel;
        panel.dateCode = mstrDateCode;
        panel.start = dtpStart->date().toString(QStringLiteral("yyyy-MM-dd"));
        panel.end = dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd"));
        panel.like = chkSqlLike->isChecked();
        panel.autoCalcCMtlAmount = gAutoCalcCMtlAmount;
        panel.ownDept = gCurDept;
        panel.administrator = IsAdministrator();
        for (int i = 0; i < 6; ++i) {
            RelQueryField f;
            f.key = cmbField[i]->property("fieldKey").toString();
            f.text = cmbField[i]->currentText();
            // isVisibleTo tells hidden slots apart even while the dialog itself is not on screen.
            // They are still passed on, marked as not visible.
            f.visible = cmbField[i]->isVisibleTo(this);
            // Typed text that equals a list entry gets that entry's data; free text finds none and
            // leaves itemData as it was.
            const int idx = cmbField[i]->findText(f.text);
            if (idx >= 0)
                f.itemData = cmbField[i]->itemData(idx);
            // The column types come from the grid as the previous load left it, because InitGrid
            // runs further down. A key without a column there keeps the default flags.
            const int c = grdPage->ColIndex(f.key);
            if (c >= 0) {
                const int t = grdPage->ColDataType(c);
                f.numeric = t == 3 || t == 5;
                f.boolean = t == 11;
            }
            panel.fields.push_back(f);
        }
        extra = RelPanelCondition(panel);
        if (extra.departmentHeld)
            msgbox::Warn(DepartmentOnlyMessage(gUserName), this);
    }
    const RelQuery q = BuildRelQuery(caller, options, extra);
    // Leaves before anything is reset, so an unknown type keeps the earlier list and state.
    if (!q.known) {
        msgbox::Show(QStringLiteral("该类型订单无相关订单信息"), msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
        return;
    }
    InitGrid(*grdPage, mlngRelGridType, true);
    grdPage->SetAllowSelection(true);
    mstrTableDetail = q.detailTable;
    mlngGridTypeDetail = q.detailGridType;
    mstrTableRel = q.table;
    // Order matters: with a detail grid, keptType below replaces the 31 set here, so 31 lasts only
    // for queries without one.
    if (q.relTypeBecomes31)
        mlngRelOrderType = 31;
    if (mlngGridTypeDetail > 0) {
        mlngRelOrderType = q.keptType;
        InitGrid(*grdProp, mlngGridTypeDetail, true);
        grdProp->show();
    } else {
        grdProp->hide();
    }
    LoadGridBySQL(*grdPage, *gDbAdo, q.sql, true, 0, true, q.params);
    if (grdPage->Rows() > grdPage->FixedRows())
        grdPage->SetRow(grdPage->FixedRows());
    // Called outright, since the row handler does nothing when the new current row has the same
    // number as the old one, though it may now hold another bill.
    LoadProp();
}

// Shows the lines of the current bill. A header row gives an empty code, and when RelLinesQuery
// returns no SQL the lower grid keeps what it had.
void dlgRelOrder::LoadProp()
{
    if (mstrTableDetail.isEmpty() || !gDbAdo)
        return;
    const int row = grdPage->Row();
    if (row < 0)
        return;
    const QString code = row >= grdPage->FixedRows() ? relCell(*grdPage, row, QStringLiteral("Code")) : QString();
    const RelCondition q = RelLinesQuery(mstrTableDetail, mlngGridTypeDetail, code);
    if (q.sql.isEmpty())
        return;
    LoadGridBySQL(*grdProp, *gDbAdo, q.sql, true, 0, true, q.params);
    // Lines whose CusText5 equals the current user's name are coloured from column 1 on; column 0
    // keeps its look.
    if (mlngGridTypeDetail == 120 && grdProp->ColIndex(QStringLiteral("CusText5")) >= 0)
        for (int r = grdProp->FixedRows(); r < grdProp->Rows(); ++r)
            if (relCell(*grdProp, r, QStringLiteral("CusText5")) == gUserName)
                grdProp->SetCellBackColor(r, 1, r, grdProp->Cols() - 1, QColor(128, 255, 0));
}

// The row's own type comes first: OrderType 4702 gives 4702, while 0 or a negative number falls
// back to mlngRelOrderType, which holds for the list as a whole.
int dlgRelOrder::candidateType(int row) const
{
    const int t = static_cast<int>(LeadingNumber(relCell(*grdPage, row, QStringLiteral("OrderType"))));
    return t > 0 ? t : mlngRelOrderType;
}

// The call goes by name, so the compiler cannot check that the arguments fit the opener's method.
// The false result lets loops stop at the first failure instead of logging one for each row.
bool dlgRelOrder::handOver(const char* proc, const char* method, const QVariantList& args)
{
    if (shell::CallIfPresent(mfrmParent, method, args))
        return true;
    WriteErrLog(this, QLatin1String(proc), QString(),
                QStringLiteral("调用窗口没有方法 ") + QLatin1String(method));
    return false;
}

void dlgRelOrder::ProcInsert()
{
    handOver("ProcInsert", "InsertRelOrderInfo", {shell::ObjectArg(grdPage)});
}

// Makes one call for each selected bill and skips header rows. A failure ends the loop, but
// nothing here takes back the bills already passed on.
void dlgRelOrder::ProcInsertRelOrder()
{
    for (int i = 0; i < grdPage->SelectedRows(); ++i) {
        const int r = grdPage->SelectedRow(i);
        if (r < grdPage->FixedRows())
            continue;
        if (!handOver("ProcInsertRelOrder", "InsertMtlByRelOrder",
                      {relCell(*grdPage, r, QStringLiteral("Code")), candidateType(r)}))
            return;
    }
}

// Passes on the lines selected in the lower grid. The detail grid type decides the form of the
// call; types other than 120 and 37 hand over nothing.
void dlgRelOrder::ProcInsertMtl()
{
    const int current = grdPage->Row();
    if (current < grdPage->FixedRows())
        return;
    const QString code = relCell(*grdPage, current, QStringLiteral("Code"));
    for (int i = 0; i < grdProp->SelectedRows(); ++i) {
        const int r = grdProp->SelectedRow(i);
        if (r < grdProp->FixedRows())
            continue;
        // InsertMtlByRelOrder gets four arguments here but two from ProcInsertRelOrder, so the
        // opener has to take both forms.
        if (mlngGridTypeDetail == 120) {
            // The line keeps the type of the bill it came from.
            if (!handOver("ProcInsertMtl", "InsertMtlByRelOrder",
                          {code, candidateType(current), relCell(*grdProp, r, QStringLiteral("CLCode")),
                           static_cast<int>(LeadingNumber(relCell(*grdProp, r, QStringLiteral("ID"))))}))
                return;
        } else if (mlngGridTypeDetail == 37) {
            if (!handOver("ProcInsertMtl", "InsertFeeBySQD",
                          {relCell(*grdProp, r, QStringLiteral("RelBillCode")),
                           static_cast<int>(LeadingNumber(relCell(*grdProp, r, QStringLiteral("RelOrderType"))))}))
                return;
        }
    }
}

// The ids are those showPopup stores in its actions: 1 and 2 belong to the upper grid, 3 and 4 to
// the lower.
void dlgRelOrder::RunCommand(int id)
{
    switch (id) {
    case 1:
        // Order types 4702 to 4704 and -1 get the grid whole; another one, say 4705, goes bill by
        // bill.
        if (mlngOrderType == -1 || (mlngOrderType >= 4702 && mlngOrderType <= 4704))
            ProcInsert();
        else
            ProcInsertRelOrder();
        break;
    case 2:
        showGridSet(grdPage, mlngRelGridType);
        break;
    case 3:
        ProcInsertMtl();
        break;
    case 4:
        showGridSet(grdProp, mlngGridTypeDetail);
        break;
    default:
        break;
    }
}

void dlgRelOrder::showGridSet(grid::Grid* g, int gridType)
{
    auto* d = new dlgGridSet(shell::MainWindow());
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->Init(g, gridType, 0, nullptr);
    d->setWindowModality(Qt::ApplicationModal);
    d->show();
}

void dlgRelOrder::showPopup(int menu)
{
    QMenu m(this);
    QAction* a = m.addAction(menu == 0 ? QStringLiteral("插入订单") : QStringLiteral("插入引用"));
    a->setData(menu == 0 ? 1 : 3);
    m.addSeparator();
    QAction* b = m.addAction(QStringLiteral("显示隐藏列"));
    b->setData(menu == 0 ? 2 : 4);
    if (QAction* chosen = m.exec(QCursor::pos()))
        RunCommand(chosen->data().toInt());
}

}  // namespace bills
