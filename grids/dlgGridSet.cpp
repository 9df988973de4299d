/*
 * Edits the column definition of one grid type as a list with one line per GridDisp row. Showing
 * the window runs InitSetting, which fills the combo box and calls LoadList for the lines. The
 * move, add and delete buttons hand their work to row helpers for GridDisp at once, whereas edited
 * cells wait in the list until Save collects them, and Save does that only when IsChangeGrid is
 * set. Apply saves first and then refreshes the definition and the caller's grids. mGridType ties
 * it together: it selects the rows and also names the window's stored settings.
 */
#include "grids/dlgGridSet.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/ToolbarIcons.h"
#include "grids/GridDelete.h"
#include "grids/GridDispStore.h"
#include "grids/GridLoad.h"
#include "grids/GridRowOps.h"
#include "grids/GridRowOrder.h"
#include "grids/GridSetup.h"
#include "grids/clsGridDisp.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"
#include "security/Permission.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QVBoxLayout>

#include <memory>

namespace {

// Each entry pairs a number with the text shown for it. The cells themselves hold the bare number:
// LoadList writes it and Save reads it back, so the numbers must stay those that clsGridCol uses.
const QString kDataTypeList = QStringLiteral("#0;自动型|#8;字符串|#5;数字型|#11;布尔型|#7;日期型");
const QString kAlignmentList = QStringLiteral("#1;左对齐|#4;居中|#7;右对齐");
const QString kEditTypeList = QStringLiteral("tpEdit|tpButtonEdit|tpDropDown|tpRead|tpDate|tpCheck");
// The same limits as in clsGridDisp::GetRowHeightMin; change both together, or the grid and the
// definition will disagree on small heights.
constexpr int kMinRowHeight = 270;
constexpr int kDefaultRowHeight = 300;

// The place in kColumns is the grid column. Most code finds a column by key through Col, but the
// order number is written to column 0 by its index, so that entry must stay first.
struct ListColumn {
    const char* key;
    const char* caption;
    int width;
    int dataType;
};
// The column list: column 0 holds each line's order number.
const ListColumn kColumns[] = {
    {"", "", 600, grid::DataType::Long},
    {"ID", "", 555, grid::DataType::String},
    {"IsShow", "显示", 555, grid::DataType::Boolean},
    {"Key", "编码", 1245, grid::DataType::String},
    {"Name", "名称", 1260, grid::DataType::String},
    {"Caption", "显示标题", 1680, grid::DataType::String},
    {"SqlNo", "排序次序", 900, grid::DataType::String},
    {"Width", "宽度", 855, grid::DataType::String},
    {"DataType", "数据类型", 945, grid::DataType::Auto},
    {"Format", "格式", 825, grid::DataType::String},
    {"EditType", "编辑方式", 1380, grid::DataType::String},
    {"Alignment", "对齐方式", 855, grid::DataType::Auto},
    {"SQLFlag", "查询标志", 825, grid::DataType::Boolean},
};

// The key becomes the object name of the action, and OnButton picks the command by that name.
struct ToolButton {
    const char* caption;
    const char* key;
};
const ToolButton kButtons[] = {{"顶部", "Top"},  {"向上", "Up"},     {"向下", "Down"},
                               {"底部", "Bottom"}, {"增加", "Add"},    {"删除", "Delete"},
                               {"确定", "OK"},   {"应用", "Apply"}, {"取消", "Cancel"}};

// Bill tables whose structure the window never changes.
bool IsBillTable(const QString& table)
{
    static const QStringList bills{QStringLiteral("jxc_iock"),    QStringLiteral("jxc_order"),
                                   QStringLiteral("jxc_ordercjb"), QStringLiteral("jxc_iockcjb"),
                                   QStringLiteral("jxc_sfb"),     QStringLiteral("jxc_sfdetail"),
                                   QStringLiteral("hotel_bkkd"),  QStringLiteral("hotel_order")};
    // The name is lowered before the lookup, so entries of the list must be in lower case to
    // match.
    return bills.contains(table.toLower());
}

int WholeNumber(const QString& text)
{
    return int(LeadingNumber(text));
}

QString BoolText(bool value)
{
    return value ? kTrueText : kFalseText;
}

}  // namespace

dlgGridSet::dlgGridSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgGridSet"));
    setWindowTitle(QStringLiteral("表格设置"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    resize(grid::TwipsToPixels(12120), grid::TwipsToPixels(5475));

    lblGrid = new QLabel(QStringLiteral("当前表格："), this);
    cmbGrid = new QComboBox(this);
    cmbGrid->setObjectName(QStringLiteral("cmbGrid"));
    cmbGrid->setEditable(false);
    cmbGrid->setMinimumWidth(grid::TwipsToPixels(3300));
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    tbrTop->setIconSize(QSize(16, 16));
    for (const ToolButton& b : kButtons) {
        // Sets the buttons that save or close apart from those that work on lines.
        if (QLatin1String(b.key) == QLatin1String("OK"))
            tbrTop->addSeparator();
        QAction* action = tbrTop->addAction(QString::fromUtf8(b.caption));
        action->setObjectName(QString::fromLatin1(b.key));
        connect(action, &QAction::triggered, this, [this, action] { OnButton(action->objectName()); });
    }
    // Called after the loop, when the actions and their names exist.
    LoadToolbarLayout(tbrTop);

    grdCols = new grid::Grid(this);
    grdCols->setObjectName(QStringLiteral("grdCols"));
    grdCols->SetRows(1);
    grdCols->SetCols(int(std::size(kColumns)));
    grdCols->SetFixedRows(1);
    grdCols->SetFixedCols(1);
    for (int c = 0; c < grdCols->Cols(); ++c) {
        const ListColumn& column = kColumns[c];
        // Keys have to be set before the first Col call below, which searches by them.
        grdCols->SetColKey(c, QString::fromLatin1(column.key));
        grdCols->SetTextMatrix(0, c, QString::fromUtf8(column.caption));
        grdCols->SetColWidth(c, column.width);
        grdCols->SetColDataType(c, column.dataType);
        grdCols->SetFixedAlignment(c, grid::Align::CenterCenter);
    }
    // Hidden columns still carry data: Save reads ID to know which row a line belongs to, and
    // EditType to write it back.
    grdCols->SetColHidden(Col("ID"), true);
    grdCols->SetColHidden(Col("Name"), true);
    grdCols->SetColHidden(Col("EditType"), true);
    grdCols->SetColAlignment(Col("IsShow"), grid::Align::CenterCenter);
    grdCols->SetColAlignment(Col("SQLFlag"), grid::Align::CenterCenter);
    grdCols->SetEditable(grid::Edit::KeyboardMouse);
    connect(grdCols, &grid::Grid::BeforeEdit, this, &dlgGridSet::OnBeforeEdit);
    connect(grdCols, &grid::Grid::ValidateEdit, this, &dlgGridSet::OnValidateEdit);

    chkShow = new QCheckBox(QStringLiteral("隐藏不显示的列"), this);
    chkShow->setObjectName(QStringLiteral("chkShow"));
    // Reacts to clicked, which Qt emits for the user's click but not for setChecked, so restoring
    // the stored state in InitSetting does not run OnShowClick.
    connect(chkShow, &QCheckBox::clicked, this, &dlgGridSet::OnShowClick);
    chkWordWrap = new QCheckBox(QStringLiteral("表格宽度不够时文字自动换行"), this);
    chkWordWrap->setObjectName(QStringLiteral("chkWordWrap"));
    chkSqlNo = new QCheckBox(QStringLiteral("显示排序设置（次序>0才参与排序）"), this);
    chkSqlNo->setObjectName(QStringLiteral("chkSqlNo"));
    chkSqlNo->setVisible(false);
    txtRowHeigh = new QLineEdit(QStringLiteral("300"), this);
    txtRowHeigh->setObjectName(QStringLiteral("txtRowHeigh"));
    txtFixRows = new QLineEdit(QStringLiteral("1"), this);
    txtFixRows->setObjectName(QStringLiteral("txtFixRows"));
    for (QLineEdit* box : {txtRowHeigh, txtFixRows}) {
        box->setMaximumWidth(grid::TwipsToPixels(900));
        box->setAlignment(Qt::AlignRight);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(lblGrid);
    top->addWidget(cmbGrid);
    top->addWidget(tbrTop, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(chkShow);
    bottom->addSpacing(12);
    bottom->addWidget(chkWordWrap);
    bottom->addWidget(chkSqlNo);
    bottom->addStretch(1);
    bottom->addWidget(new QLabel(QStringLiteral("行高"), this));
    bottom->addWidget(txtRowHeigh);
    bottom->addSpacing(12);
    bottom->addWidget(new QLabel(QStringLiteral("列表头行数"), this));
    bottom->addWidget(txtFixRows);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(top);
    layout->addWidget(grdCols, 1);
    layout->addLayout(bottom);

    // Serves the user's choice of another grid. An index of -1, as after clearing the box, loads
    // nothing.
    connect(cmbGrid, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            LoadList();
    });
}

int dlgGridSet::Col(const char* key) const
{
    return grdCols->ColIndex(QString::fromLatin1(key));
}

void dlgGridSet::Init(grid::Grid* grid, int lGridType, int lShowSqlNo, grid::Grid* gridSum)
{
    // Only stores the values, so it must run before the window is shown, when InitSetting reads
    // them. Either grid may be null; the window keeps plain pointers, and a grid given here must
    // outlive their use.
    mGrid = grid;
    mGridType = lGridType;
    mShowSqlNo = lShowSqlNo;
    mGridSum = gridSum;
}

void dlgGridSet::SetMsgID(int lMsgID)
{
    mMsgID = lMsgID;
}

int dlgGridSet::EffectiveCommandId() const
{
    // A command id set through SetMsgID wins over the one found from the grid; with neither an id
    // nor a grid the result is 0.
    if (mMsgID != 0)
        return mMsgID;
    return mGrid ? GridCommandId(*mGrid) : 0;
}

void dlgGridSet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored. Loading again then would throw away cell edits not yet saved.
    if (!event->spontaneous())
        InitSetting();
}

void dlgGridSet::InitSetting()
{
    // The box can be used only when the caller named no grid type; otherwise the window stays with
    // the type it was given.
    cmbGrid->setEnabled(mGridType <= 0);
    chkShow->setChecked(GetSettingValue(QStringLiteral("chkShow") + QString::number(mGridType), 0).toInt() != 0);
    LoadFormPosEx(this, QString::number(mGridType));

    setWindowTitle(QStringLiteral("表格设置"));
    // Adding the first item to an empty combo box makes it current and would call LoadList, which
    // overwrites mGridType while this method still needs it. Blocking the signals keeps loading to
    // the single call at the end.
    const QSignalBlocker block(cmbGrid);
    cmbGrid->clear();
    // Emptied before the database is touched, so an early return leaves no lines of an earlier
    // showing.
    grdCols->SetRows(grdCols->FixedRows());
    if (!gDbSys)
        return;
    const auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From GridList where GridType = ?"), {mGridType});
    if (!rs) {
        WriteErrLog(this, QStringLiteral("InitSetting"), {}, gDbSys->LastErrorText());
        return;
    }
    for (; !rs->Eof(); rs->MoveNext()) {
        const int type = rs->Int(QStringLiteral("GridType"));
        setWindowTitle(QStringLiteral("列设置[") + rs->Text(QStringLiteral("ChineseName")) +
                       QStringLiteral("][GridType=") + QString::number(mGridType) + QLatin1Char(']'));
        cmbGrid->addItem(rs->Text(QStringLiteral("ChineseName")) + rs->Text(QStringLiteral("tblName")) +
                             QStringLiteral(" GridType=") + QString::number(type),
                         type);
    }
    // Gives -1 when GridList has no row of the type; the box then shows no choice and the list
    // stays empty.
    const int index = cmbGrid->findData(mGridType);
    cmbGrid->setCurrentIndex(index);
    if (index >= 0)
        LoadList();
}

void dlgGridSet::LoadList()
{
    // From here on the chosen type is the window's type, also for the rows Save writes and the
    // settings done stores.
    mGridType = cmbGrid->currentData().toInt();
    clsGridDisp* disp = FindGridDisp(mGridType);
    if (!disp || !gDbSys) {
        WriteErrLog(this, QStringLiteral("cmbGrid_Click"), {},
                    QStringLiteral("GridType=%1 is not in the definition cache").arg(mGridType));
        return;
    }
    // This getter also corrects the cached value: a stored height of 100 is shown as 300 and is
    // 300 in the definition afterwards.
    txtRowHeigh->setText(QString::number(disp->GetRowHeightMin()));
    chkWordWrap->setChecked(disp->GetWordWrap() != 0);
    txtFixRows->setText(QString::number(disp->GetFixRows()));

    db::Connection& sys = *gDbSys;
    if (const auto list = sys.OpenRecordset(QStringLiteral("Select * From GridList Where GridType = ?"), {mGridType});
        list && !list->Eof())
        mTableName = list->Text(QStringLiteral("tblName"));
    else
        mTableName.clear();
    // A list handed over through SetFieldList takes precedence and is not replaced by the table's
    // own fields.
    if (!mTableName.isEmpty() && !mCallerFields) {
        std::unique_ptr<db::Recordset> fields;
        // The table name becomes part of the statement text and cannot be bound as a parameter,
        // hence the identifier check.
        if (gDbAdo && db::sql::IsIdentifier(mTableName))
            fields = gDbAdo->OpenRecordset(QStringLiteral("Select * From %1 Where 1=-1").arg(mTableName));
        mFields = fields ? std::optional<QStringList>(fields->FieldNames()) : std::nullopt;
    }

    const auto rs =
        sys.OpenRecordset(QStringLiteral("Select * From GridDisp Where GridType = ? Order By OrderNo"), {mGridType});
    if (!rs) {
        WriteErrLog(this, QStringLiteral("cmbGrid_Click"), {}, sys.LastErrorText());
        return;
    }
    grid::Grid& g = *grdCols;
    g.SetRedraw(false);
    g.SetWordWrap(true);
    g.SetRows(g.FixedRows());
    g.SetColComboList(Col("DataType"), kDataTypeList);
    g.SetColComboList(Col("Alignment"), kAlignmentList);
    g.SetColComboList(Col("EditType"), kEditTypeList);
    // In sort mode SqlNo takes the place of width, data type, alignment and format; otherwise
    // SqlNo is the hidden one.
    const bool sortMode = mShowSqlNo != 0;
    for (const char* key : {"Width", "DataType", "Alignment", "Format"})
        g.SetColHidden(Col(key), sortMode);
    g.SetColHidden(Col("SqlNo"), !sortMode);
    g.SetColHidden(Col("Name"), true);
    g.SetOutlineCol(1);
    g.SetOutlineBar(5);
    for (; !rs->Eof(); rs->MoveNext()) {
        g.SetRows(g.Rows() + 1);
        const int r = g.Rows() - 1;
        g.SetTextMatrix(r, 0, rs->Text(QStringLiteral("OrderNo")));
        for (const char* key : {"ID", "SqlNo", "DataType", "Alignment"})
            g.SetTextMatrix(r, Col(key), QString::number(rs->Int(QString::fromLatin1(key))));
        for (const char* key : {"Key", "Caption", "Width", "Format", "EditType", "Name"})
            g.SetTextMatrix(r, Col(key), rs->Text(QString::fromLatin1(key)));
        // The list shows the opposite of what is stored: IsHidden 0 becomes a ticked IsShow, 1 an
        // empty one.
        g.SetTextMatrix(r, Col("IsShow"), BoolText(rs->Int(QStringLiteral("IsHidden")) == 0));
        g.SetTextMatrix(r, Col("SQLFlag"), BoolText(rs->Int(QStringLiteral("SQLFlag")) != 0));
        // Makes the line an outline node on the top level. AddLine asks for the next sibling of
        // the current node, so the lines have to be nodes of one level.
        g.SetIsSubtotal(r, true);
        g.SetRowOutlineLevel(r, 0);
    }
    g.SetRedraw(true);
}

void dlgGridSet::OnBeforeEdit(int row, int col, bool& cancel)
{
    const QString key = grdCols->ColKey(col);
    // A column neither named here nor given a pick list below cannot be edited; that covers ID,
    // Name and the order number, whose key is empty.
    static const QStringList freely{QStringLiteral("Key"),    QStringLiteral("IsShow"), QStringLiteral("Caption"),
                                    QStringLiteral("Format"), QStringLiteral("Width"),  QStringLiteral("SqlNo"),
                                    QStringLiteral("SQLFlag")};
    if (key == QLatin1String("DataType"))
        grdCols->SetColComboList(col, kDataTypeList);
    else if (key == QLatin1String("Alignment"))
        grdCols->SetColComboList(col, kAlignmentList);
    else if (key == QLatin1String("EditType"))
        grdCols->SetColComboList(col, kEditTypeList);
    else if (!freely.contains(key))
        cancel = true;
}

void dlgGridSet::OnValidateEdit(int row, int col, bool& cancel)
{
    // Other columns pass without this check; only the query flag needs an administrator at this
    // point.
    if (col == Col("SQLFlag") && !IsAdministrator()) {
        msgbox::Warn(QStringLiteral("只有管理员权限才能设置查询标志！"), this);
        cancel = true;
    }
    // Tells Save that the lines have to be written; without it Save stores only the row height,
    // header rows and word wrap.
    IsChangeGrid = true;
}

void dlgGridSet::OnShowClick()
{
    grid::Grid& g = *grdCols;
    const int col = Col("IsShow");
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        // An empty cell becomes an explicit "not shown", so the test below treats the line as
        // hidden.
        if (g.TextMatrix(r, col).isEmpty())
            g.SetTextMatrix(r, col, kFalseText);
        // Text that cannot be read as yes or no counts as shown and is left alone. Lines not shown
        // follow the check box, so clearing it brings them back.
        if (!ReadBoolText(g.TextMatrix(r, col)).value_or(true))
            g.SetRowHidden(r, chkShow->isChecked());
    }
}

void dlgGridSet::OnButton(const QString& key)
{
    // Lowered on both sides of the comparison, so the names here must be in lower case although
    // kButtons writes them with capitals.
    const QString k = key.toLower();
    if (k == QLatin1String("top"))
        MoveLine(int(grid::NodeMove::First));
    else if (k == QLatin1String("up"))
        MoveLine(int(grid::NodeMove::Up));
    else if (k == QLatin1String("down"))
        MoveLine(int(grid::NodeMove::Down));
    else if (k == QLatin1String("bottom"))
        MoveLine(int(grid::NodeMove::Last));
    else if (k == QLatin1String("add"))
        AddLine();
    else if (k == QLatin1String("delete"))
        DeleteLines();
    else if (k == QLatin1String("ok")) {
        // The window stays open when saving fails, so the edits can be corrected and saved again.
        if (Apply())
            done(Accepted);
    } else if (k == QLatin1String("apply")) {
        Apply();
    } else if (k == QLatin1String("cancel")) {
        // Replaces the 1 that an earlier Apply may have left in ModalResult; what that Apply saved
        // stays saved.
        ModalResult = 2;
        done(Rejected);
    }
}

bool dlgGridSet::MayChange()
{
    if (IsAdministrator())
        return true;
    msgbox::Warn(NoRightMessage(gUserName), this);
    return false;
}

void dlgGridSet::MoveLine(int moveType)
{
    // A current row above the first line is the header or no row at all, so there is nothing to
    // move.
    if (!gDbSys || grdCols->Row() < grdCols->FixedRows())
        return;
    if (!ProcGridMove(*grdCols, moveType, true, gDbSys.get(), QStringLiteral("GridDisp")))
        msgbox::Warn(gDbSys->FailureMessageWithReason(QStringLiteral("保存失败")), this);
}

void dlgGridSet::AddLine()
{
    grid::Grid& g = *grdCols;
    // True when the list has no lines or the current row lies above them; the new line then goes
    // to the top instead of below the current one.
    const bool first = g.Rows() == g.FixedRows() || g.Row() < g.FixedRows();
    const qint64 id = AddGridDispRow(mGridType, first ? g.FixedRows() : g.Row() + 1);
    if (id == 0)
        return;
    int row;
    if (first) {
        row = g.FixedRows();
        g.AddItem(QString(), row);
        // AddItem is followed by the same node settings as in LoadList, since there is no current
        // line here from which a sibling could be made.
        g.SetIsSubtotal(row, true);
        g.SetRowOutlineLevel(row, 0);
    } else {
        row = g.GetNode(g.Row()).AddNode(grid::NodeRelation::NextSibling).Row();
    }
    // Both flags get a readable value before the stored row is loaded, because Save takes an empty
    // or unreadable flag as yes.
    g.SetTextMatrix(row, Col("IsShow"), kFalseText);
    g.SetTextMatrix(row, Col("SQLFlag"), kFalseText);
    if (const auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From GridDisp Where ID = ?"), {id}))
        LoadGridRowByRs(&g, *rs, row);
    g.SetRowData(row, id);
    g.SetTextMatrix(row, 0, QString::number(row));
    g.SetRow(row);
}

void dlgGridSet::DeleteLines()
{
    grid::Grid& g = *grdCols;
    if (!gDbSys)
        return;
    // Tested before the delete helper is called, so a current line with a system column ends the
    // whole command with the message.
    if (g.Row() >= g.FixedRows() && IsSystemColumn(g.TextMatrix(g.Row(), Col("Key")))) {
        msgbox::Warn(QStringLiteral(" ID GroupID OrderN Code Name等字段为系统字段，不允许删除，如果不想显示这些字段可"
                                    "以隐藏，因为删除可能会导致意外的错误！"),
                     this);
        return;
    }
    GridDelFromDB(g, *gDbSys, QStringLiteral("GridDisp"), true, false);
}

bool dlgGridSet::Save()
{
    // An open cell editor is closed before the cells are read below.
    if (grdCols->IsEditing())
        grdCols->FinishEditing(false);
    // At least one header row is kept: 0 or a negative number is replaced in the box itself, so
    // the user sees the value that is saved.
    if (LeadingNumber(txtFixRows->text()) < 1)
        txtFixRows->setText(QStringLiteral("1"));
    const int height = WholeNumber(txtRowHeigh->text());
    const int fixRows = WholeNumber(txtFixRows->text());
    // Runs even when no line was edited, because these settings do not set IsChangeGrid.
    if (!SaveGridListSettings(mGridType, height, fixRows, chkWordWrap->isChecked())) {
        msgbox::Warn(gDbSys ? gDbSys->FailureMessageWithReason(QStringLiteral("保存失败")) : QStringLiteral("保存失败！"),
                     this);
        return false;
    }
    if (mGrid) {
        // The grid gets the corrected height, 300 for an entry of 200 but 270 for 270, whereas the
        // call above is given the number as typed.
        mGrid->SetRowHeightMin(height < kMinRowHeight ? kDefaultRowHeight : height);
        mGrid->SetWordWrap(chkWordWrap->isChecked());
        // Fixed rows cannot outnumber the rows. Asked for 2 header rows, a grid of 1 row grows to
        // 2 and takes them; if one more row is not enough, the second test leaves its header rows
        // as they are.
        if (fixRows > mGrid->Rows())
            mGrid->SetRows(mGrid->Rows() + 1);
        if (fixRows <= mGrid->Rows())
            mGrid->SetFixedRows(fixRows);
    }
    if (!IsChangeGrid)
        return true;

    const grid::Grid& g = *grdCols;
    QList<GridDispLine> lines;
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        GridDispLine line;
        // An ID that cannot be read as a number becomes 0.
        line.id = ReadWholeNumber(g.TextMatrix(r, Col("ID"))).value_or(0);
        line.key = g.TextMatrix(r, Col("Key"));
        line.caption = g.TextMatrix(r, Col("Caption"));
        line.format = g.TextMatrix(r, Col("Format"));
        line.editType = g.TextMatrix(r, Col("EditType"));
        line.shown = ReadBoolText(g.TextMatrix(r, Col("IsShow"))).value_or(true);
        line.queryFlag = ReadBoolText(g.TextMatrix(r, Col("SQLFlag"))).value_or(true);
        // The order comes from the line's present place, not from the number shown in column 0.
        // With one header row the lines are numbered 1, 2, 3.
        line.orderNo = r;
        line.width = WholeNumber(g.TextMatrix(r, Col("Width")));
        line.alignment = WholeNumber(g.TextMatrix(r, Col("Alignment")));
        line.dataType = WholeNumber(g.TextMatrix(r, Col("DataType")));
        line.sqlNo = WholeNumber(g.TextMatrix(r, Col("SqlNo")));
        lines << line;
    }
    // The last argument is true when there is a field list to go by: with a caller's list, if it
    // has a value; otherwise, if the grid names a table.
    const GridDispSaveResult result = SaveGridDispLines(lines, mFields, mCallerFields ? mFields.has_value() : !mTableName.isEmpty());
    // Reported before the result is tested, so repeated keys are named whether or not saving
    // succeeded.
    for (const QString& key : result.duplicates)
        msgbox::Warn(QStringLiteral("编码【") + key + QStringLiteral("】已经存在！重复编码将不能保持，请更改重复的编码使其唯一"),
                     this);
    if (!result.ok) {
        msgbox::Warn(QStringLiteral("保存失败：") + result.error, this);
        return false;
    }
    // Only a notice: keys without a field in the database do not make Save fail.
    if (!result.missing.isEmpty())
        msgbox::Info(QLatin1Char('[') + result.missing.join(QLatin1Char(',')) +
                         QStringLiteral("]等字段在数据库中不存在,可能无法起作用，该提示对系统正常使用毫无影响！"),
                     this);
    return true;
}

bool dlgGridSet::Apply()
{
    // Nothing is refreshed and ModalResult stays as it was when saving fails.
    if (!Save())
        return false;
    const int commandId = EffectiveCommandId();
    // With a grid, the refresh is handed the grid as well; without one, only the definition is
    // loaded again.
    if (mGrid)
        RefreshGridDisp(*mGrid, mGridType, commandId);
    else
        ReloadGridDisp(mGridType);
    // Comes after the definition has been refreshed, so the sum grid is set up from the same
    // columns as the main one.
    if (mGridSum)
        InitGrid(*mGridSum, mGridType, false, commandId);
    // Also set when the window stays open after Apply. Closing it by the title bar later leaves
    // the 1 in place, while Cancel turns it into 2.
    ModalResult = 1;
    return true;
}

void dlgGridSet::done(int r)
{
    // QDialog sends accept and reject through done, so position and check box are stored however
    // the dialog is finished. They go under the present mGridType, which the combo box may have
    // changed since opening.
    SaveFormPosEx(this, QString::number(mGridType));
    SaveSettingValue(QStringLiteral("chkShow") + QString::number(mGridType), chkShow->isChecked() ? 1 : 0);
    QDialog::done(r);
}

void dlgGridSet::SetFieldList(std::optional<QStringList> fields)
{
    mFields = std::move(fields);
    // Set even when the list has no value: LoadList then leaves mFields alone. Call this before
    // the window is shown, so that the first load already respects it.
    mCallerFields = true;
}

bool dlgGridSet::IsExistField(const QString& sField) const
{
    // The leading :: picks the free function; without it the name would resolve to this member.
    return ::IsExistField(sField, mFields);
}

bool dlgGridSet::RsFieldAdd(const QString& sField, int aType, const QString& strTable)
{
    // No column is added when the grid names no table, when it names one of the bill tables, or
    // for the name groupname in whatever case.
    if (mTableName.isEmpty() || IsBillTable(mTableName) ||
        sField.compare(QLatin1String("groupname"), Qt::CaseInsensitive) == 0)
        return false;
    // Table and field names are put into the statement as text, so both must be plain identifiers.
    // MayChange stands last because it shows a message, which should appear only when the other
    // conditions hold.
    if (!gDbAdo || !db::sql::IsIdentifier(sField) || !db::sql::IsIdentifier(strTable) || !MayChange())
        return false;
    QString type;
    // Each type text starts with a blank, as the statement puts none between %2 and %3: code 3 for
    // field F of table T gives "alter table T add F int Default(0)". A code without a case ends
    // here and changes nothing.
    switch (aType) {
    case 3: type = QStringLiteral(" int Default(0)"); break;
    case 7:
    case 133:
    case 134: type = QStringLiteral(" varchar(19)"); break;  // dates are stored as text
    case 14: type = QStringLiteral(" float Default(0)"); break;
    case 200: type = QStringLiteral(" varchar(100)"); break;
    default: return false;
    }
    gDbAdo->Execute(QStringLiteral("alter table %1 add %2%3").arg(strTable, sField, type));
    return false;
}

bool dlgGridSet::RsFeildDelete(const QString& sField, const QString& strTable)
{
    // As in RsFieldAdd, the names must be identifiers to enter the statement, and the permission
    // check comes last so that its message does not appear for a request already refused.
    if (mTableName.isEmpty() || !gDbAdo || !db::sql::IsIdentifier(sField) || !db::sql::IsIdentifier(strTable) ||
        !MayChange())
        return false;
    gDbAdo->Execute(QStringLiteral("alter table %1 drop column %2").arg(strTable, sField));
    return false;
}
