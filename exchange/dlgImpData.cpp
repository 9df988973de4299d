/*
 * Imports rows from a workbook, an Access database or a CSV file into a database table or into the
 * caller's grid, by way of an editable preview. Init or InitEx sets the target and the fields on
 * offer; LoadImpFile then reads the file and fillGrid shows it and matches headings to fields. In
 * the preview, row 0 holds the caption that decides a column's field, row 1 is where the user
 * picks it, and data starts at row 2. ProcImpData collects the chosen rows and passes them to
 * importGrid when mlImpType is 1, otherwise to importTable. While a read or an import runs,
 * mReading or mbInseting keeps the window from closing.
 */
#include "exchange/dlgImpData.h"

#include "exchange/ExchangeFile.h"
#include "exchange/ImportEngine.h"
#include "exchange/ReadProgress.h"
#include "foundation/BillTotalColumns.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "grids/GridCopyRows.h"
#include "grids/GridLoad.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/sheet/MdbRead.h"
#include "platform/sheet/SheetRead.h"
#include "security/DataPermission.h"
#include "shell/WindowProtocol.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Also the prefix of the stored option keys, as in dlgImpDatachkCheck, so changing it would lose
// the saved options.
const QString kName = QStringLiteral("dlgImpData");
const QString kNoData = QStringLiteral("无数据内容可导入！      ");

// The object name given here becomes part of the settings key in formLoad and saveSettings;
// renaming a box drops its stored state.
QCheckBox* optionBox(const QString& text, QWidget* parent, const char* name)
{
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

// The group names and ids of a group table, within the user's data rights.
std::optional<QString> groupQuery(const QString& table)
{
    // A table name cannot be a bound parameter and is joined into the SQL text, so anything that
    // is not a plain identifier is turned away; callers get nullopt and load no groups.
    if (!db::sql::IsIdentifier(table))
        return std::nullopt;
    const QString filter = GetDataPermFilter(table, QStringLiteral("ID"), 0);
    if (filter.isEmpty())
        return QStringLiteral("Select * From ") + table + QStringLiteral("  Order By OrderNo");
    return QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + filter
           + QStringLiteral("  Order By  OrderNo");
}

}  // namespace

dlgImpData::dlgImpData(QWidget* owner) : QWidget(owner, Qt::Window)
{
    setObjectName(kName);
    setWindowTitle(QStringLiteral("导入记录"));
    // Closing destroys the window with its rows, whereas ProcCancel just hides it and keeps them
    // for the next Init.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(880, 600);

    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    actImport = tbrTop->addAction(QStringLiteral("导入"));
    actImport->setObjectName(QStringLiteral("Import"));
    actCancel = tbrTop->addAction(QStringLiteral("取消"));
    actCancel->setObjectName(QStringLiteral("Cancel"));
    actExit = tbrTop->addAction(QStringLiteral("退出"));
    actExit->setObjectName(QStringLiteral("Exit"));
    // Stays off until fillGrid has put rows in the preview.
    actImport->setEnabled(false);
    connect(actImport, &QAction::triggered, this, &dlgImpData::ProcImpData);
    connect(actCancel, &QAction::triggered, this, &dlgImpData::ProcCancel);
    connect(actExit, &QAction::triggered, this, &dlgImpData::ProcExit);

    auto* frameType = new QGroupBox(QStringLiteral("导入类型："), this);
    auto* typeLayout = new QVBoxLayout(frameType);
    // Workbooks are read as .xlsx and .xls.
    const char* types[] = {"&1.电子表格(*.xlsx;*.xls)", "&2.Access数据库(*.mdb)", "&3.CSV 文件(.csv)"};
    // The position is the number kind() returns and the settings store: 0 workbook, 1 Access, 2
    // CSV. Reordering the texts would change what a stored choice means.
    for (int i = 0; i < 3; ++i) {
        optDbType[i] = new QRadioButton(QString::fromUtf8(types[i]), frameType);
        optDbType[i]->setObjectName(QStringLiteral("optDbType%1").arg(i));
        typeLayout->addWidget(optDbType[i]);
    }
    auto* frameRange = new QGroupBox(QStringLiteral("范围："), this);
    auto* rangeLayout = new QVBoxLayout(frameRange);
    optRang[0] = new QRadioButton(QStringLiteral("全部行"), frameRange);
    optRang[1] = new QRadioButton(QStringLiteral("选定行"), frameRange);
    for (QRadioButton* b : optRang)
        rangeLayout->addWidget(b);
    optDbType[0]->setChecked(true);
    optRang[0]->setChecked(true);

    // The path may be typed (or pasted) too: the file loads when it is left.
    txtFile = new QLineEdit(this);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    connect(txtFile, &QLineEdit::editingFinished, this, [this] {
        // editingFinished also comes when the focus leaves an untouched box. The flag is set by
        // the user's typing and reset by setText, so a file picked in browse() is not read a
        // second time here.
        if (!txtFile->isModified())
            return;
        // Reset before the warning, since the message box takes the focus and could set off this
        // signal again.
        txtFile->setModified(false);
        const QString typed = txtFile->text().trimmed();
        if (!typed.isEmpty() && !QFileInfo(typed).isFile()) {
            msgbox::Warn(QStringLiteral("文件【") + typed + QStringLiteral("】不存在，请重新选择！"), this);
            return;
        }
        LoadImpFile(false);
    });
    cmdBrow = new QToolButton(this);
    cmdBrow->setText(QStringLiteral("..."));
    cmbSheet = new QComboBox(this);
    cmdBrowEx = new QPushButton(QStringLiteral("重新载入"), this);
    lblGroup = new QLabel(QStringLiteral("请选择导入组"), this);
    cmbGroup = new QComboBox(this);
    chkAutoGroup = optionBox(QStringLiteral("自动匹配分组"), this, "chkAutoGroup");
    chkCheck = optionBox(QStringLiteral("编码相同时弹出提示"), this, "chkCheck");
    chkCheckName = optionBox(QStringLiteral("名称相同时弹出提示"), this, "chkCheckName");
    chkCodeAuto = optionBox(QStringLiteral("根据编码自动填充信息"), this, "chkCodeAuto");
    chkDftDate = optionBox(QStringLiteral("日期为空时默认为当前日期"), this, "chkDftDate");
    chkImpCol = optionBox(QStringLiteral("编码相同时合并导入内容"), this, "chkImpCol");
    connect(cmdBrow, &QToolButton::clicked, this, &dlgImpData::browse);
    connect(cmdBrowEx, &QPushButton::clicked, this, [this] { LoadImpFile(true); });
    // Filling or clearing the list changes its index too; the flag keeps those changes from
    // starting a read.
    connect(cmbSheet, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!mSheetFilling && index >= 0)
            loadSheet(index);
    });
    connect(chkAutoGroup, &QCheckBox::toggled, cmbGroup, &QWidget::setDisabled);
    // Handles the user's choice; fillGroups blocks this signal and sets mlngGroupID itself.
    connect(cmbGroup, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            mlngGroupID = cmbGroup->itemData(index).toInt();
    });

    grdTbl = new grid::Grid(this);
    grdTbl->setObjectName(QStringLiteral("grdTbl"));
    grdTbl->SetEditable(grid::Edit::KeyboardMouse);
    grdTbl->SetAllowSelection(true);
    grdTbl->SetAllowBigSelection(true);
    grdTbl->SetRows(2);
    grdTbl->SetCols(1);
    grdTbl->SetFixedRows(1);
    grdTbl->SetFixedCols(1);
    connect(grdTbl, &grid::Grid::BeforeEdit, this, [this](int row, int col, bool& cancel) {
        // Column 0 holds the row numbers and is not to be edited.
        if (col < 1) {
            cancel = true;
            return;
        }
        // The field list belongs to the matching row; cells in data rows get an empty list and are
        // edited as plain text.
        grdTbl->SetColComboList(col, row == 1 ? mstrComboList : QString());
    });
    connect(grdTbl, &grid::Grid::ValidateEdit, this, [this](int row, int col, bool&) {
        if (row != 1)
            return;
        const QString text = grdTbl->EditText();
        // Row 0 has to follow the choice, because ProcImpData rebuilds the column keys from row 0
        // before importing.
        grdTbl->SetTextMatrix(0, col, text);
        grdTbl->SetColKey(col, GetCalcParmKeyByName(mDicField, text));
    });

    auto* files = new QGridLayout;
    files->addWidget(new QLabel(QStringLiteral("从文件导入："), this), 0, 0);
    files->addWidget(txtFile, 0, 1);
    files->addWidget(cmdBrow, 0, 2);
    files->addWidget(new QLabel(QStringLiteral("工作表："), this), 1, 0);
    files->addWidget(cmbSheet, 1, 1);
    files->addWidget(cmdBrowEx, 1, 2);
    files->addWidget(lblGroup, 2, 0);
    files->addWidget(cmbGroup, 2, 1);
    files->addWidget(chkAutoGroup, 2, 2);
    auto* options = new QGridLayout;
    options->addWidget(chkCheck, 0, 0);
    options->addWidget(chkCheckName, 0, 1);
    options->addWidget(chkCodeAuto, 0, 2);
    options->addWidget(chkDftDate, 1, 0);
    options->addWidget(chkImpCol, 1, 1);
    auto* top = new QHBoxLayout;
    top->addWidget(frameType);
    top->addWidget(frameRange);
    auto* right = new QVBoxLayout;
    right->addLayout(files);
    right->addLayout(options);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 0, 6, 6);
    layout->addWidget(tbrTop);
    layout->addLayout(top);
    layout->addWidget(grdTbl, 1);
}

// Sets the window up for a target table or grid and can be called again on a window that was
// hidden. lImpType 0 imports records into a group, 1 fills the caller's grid and 2 adds child rows
// under lngParentID.
void dlgImpData::Init(QObject* frmP, int lngParentID, int lngGridType, const QString& strTableGroup,
                      const QString& strTable, QObject* Grid, const QString& strCaption, int lImpType)
{
    mlngGridType = lngGridType;
    mlngParentID = lngParentID;
    mlngGroupID = lngParentID;
    mfrmP = frmP;
    mstrTableGroup = strTableGroup;
    mstrTable = strTable;
    mlImpType = lImpType;
    // Gives null when the object is not a grid::Grid; the steps that write to the caller's grid
    // test for that.
    mGrid = qobject_cast<grid::Grid*>(Grid);
    mDicField.Clear();
    // The leading entry lets the user pick no field for a column. Entries are separated by '|',
    // which withholdFields relies on.
    mstrComboList = QStringLiteral("无|") + GetGridDispList(lngGridType, mDicField, QStringLiteral("Caption"));
    // Needs mstrTable, mDicField and the caption list, so it comes after all three are set.
    withholdFields();
    ModalResult = 2;
    if (strCaption != mstrCaption)
        setCaptionText(strCaption);
    // A window already loaded keeps its options and rows, but its group list
    // is the new target's, with the new parent chosen.
    if (!mLoaded)
        formLoad();
    else
        showTarget();
}

// Sets up an import into the caller's grid, without a table or a group. A non-empty strField makes
// importGrid hand the preview to the caller's own routine instead of copying the rows across.
void dlgImpData::InitEx(QObject* frmP, QObject* Grid, int lngGridType, const QString& strField)
{
    mlngGridType = lngGridType;
    mfrmP = frmP;
    mGrid = qobject_cast<grid::Grid*>(Grid);
    mDicField.Clear();
    mstrComboList = GetGridDispList(lngGridType, mDicField, QStringLiteral("Caption"));
    mlImpType = 1;
    mstrField = strField;
    ModalResult = 2;
    if (!mLoaded) {
        formLoad();
        return;
    }
    // A window that imported records before names no table now.
    setCaptionText(QString());
    showTarget();
}

void dlgImpData::withholdFields()
{
    // The totals bills roll up are left to their recounts: never offered. A
    // column named like one still matches it, so that the import says why it
    // leaves the column out.
    const QStringList withheld = BillTotalColumns(mstrTable);
    if (withheld.isEmpty())
        return;
    QStringList captions = mstrComboList.split(QLatin1Char('|'));
    // Only the offered captions shrink; mDicField keeps its entries. With Total withheld,
    // "Code|Total|Name" becomes "Code|Name", yet a file column headed Total still finds its key.
    for (const auto& [key, item] : mDicField)
        if (withheld.contains(key, Qt::CaseInsensitive))
            captions.removeAll(item.Name);
    mstrComboList = captions.join(QLatin1Char('|'));
}

void dlgImpData::setCaptionText(const QString& caption)
{
    mstrCaption = caption;
    setWindowTitle(caption.isEmpty() ? QStringLiteral("导入记录")
                                     : QStringLiteral("导入记录[") + caption + QStringLiteral("]"));
}

// Restores the saved choices once per window, on the first Init, InitEx or show, whichever comes
// first.
void dlgImpData::formLoad()
{
    mLoaded = true;
    // Clamped because it indexes optDbType: a stored 7 becomes 2 and a stored -1 becomes 0.
    const int type = std::clamp(GetSettingValue(QStringLiteral("ImportDataDbType"), 0).toInt(), 0, 2);
    optDbType[type]->setChecked(true);
    optRang[GetSettingValue(QStringLiteral("ImportDataRang"), 0).toInt() == 1 ? 1 : 0]->setChecked(true);
    // chkImpCol is in neither this list nor the one in saveSettings, so merging starts switched
    // off in a new window.
    for (QCheckBox* box : {chkCheck, chkCheckName, chkCodeAuto, chkDftDate, chkAutoGroup})
        box->setChecked(GetSettingValue(kName + box->objectName(), 0).toInt() == 1);
    showTarget();
    ModalResult = 2;
    // The grid type is the key, so each layout keeps its own window position; closeEvent has to
    // save under the same one.
    LoadFormPosEx(this, QString::number(mlngGridType));
}

void dlgImpData::showTarget()
{
    fillGroups();
    // Only records go into a group: child rows and grid lines have none to choose.
    cmbGroup->setVisible(mlImpType == 0);
    // Set here as well as by the toggled signal, which stays silent when the stored state equals
    // the one the box already has.
    cmbGroup->setEnabled(!chkAutoGroup->isChecked());
}

// Refills the group list for the current target and selects the parent group. The list stays empty
// without a connection, without a valid group table, or for a target other than records.
void dlgImpData::fillGroups()
{
    // Clearing the list and adding its first item both move the index, and the connected slot
    // would then replace mlngGroupID with a group nobody chose.
    cmbGroup->blockSignals(true);
    cmbGroup->clear();
    const std::optional<QString> sql = groupQuery(mstrTableGroup);
    if (sql && gDbAdo && !mstrTableGroup.isEmpty() && mlImpType == 0) {
        const auto rs = gDbAdo->OpenRecordset(*sql);
        for (; rs && !rs->Eof(); rs->MoveNext())
            cmbGroup->addItem(rs->Text(QStringLiteral("Name")), rs->Int(QStringLiteral("ID")));
    }
    // -1 when the parent is not among the groups the user may see; the box then shows no choice
    // and mlngGroupID stays as Init set it.
    const int at = cmbGroup->findData(mlngParentID);
    cmbGroup->setCurrentIndex(at);
    cmbGroup->blockSignals(false);
    if (at >= 0)
        mlngGroupID = mlngParentID;
}

int dlgImpData::kind() const
{
    for (int i = 0; i < 3; ++i)
        if (optDbType[i]->isChecked())
            return i;
    return 0;
}

void dlgImpData::browse()
{
    QString folder = QFileInfo(txtFile->text()).absolutePath();
    // An empty box names no folder to start from, so the default output folder is used.
    if (txtFile->text().isEmpty())
        folder = gDftPathOutput;
    static const char* keys[] = {"xls", "mdb", "csv"};
    // setText leaves the box unmodified, so the load has to be started explicitly on the next
    // line.
    txtFile->setText(SelectOpenFile(folder + QLatin1Char('/'), QString::fromLatin1(keys[kind()]), false, folder));
    LoadImpFile(false);
}

// Lists the sheets or tables of the file and shows the first. The import button goes off first and
// comes back on in fillGrid, so a failed read cannot be imported.
void dlgImpData::LoadImpFile(bool reload)
{
    actImport->setEnabled(false);
    const QString path = txtFile->text().trimmed();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    mSheetFilling = true;
    cmbSheet->clear();
    mSheetFilling = false;
    QStringList names;
    QString error;
    bool ok = false;
    if (kind() == 1) {
        // The names and the first table are one reading of the file.
        QList<QStringList> rows;
        // Kept apart from error: failing to list the tables brings the advice on the database
        // format, while failing to read the first table goes through showTable.
        QString tableError;
        bool tableRead = false;
        const bool finished = readAccess([&](sheet::MdbReading& reading) {
            ok = exchange::ExchangeTableNames(path, names, error, &reading);
            if (ok && !names.isEmpty())
                tableRead = exchange::ExchangeReadTable(path, names.first(), rows, tableError, &reading);
        });
        if (!ok) {
            // A read the user cancelled ends without a message.
            if (finished)
                msgbox::Show(error + QStringLiteral("请使用MS ACCESS 97数据库格式"), msgbox::Buttons::Ok,
                             msgbox::Icon::None, this);
            return;
        }
        // The first table is already in rows; showSheetNames holds back the index signal, so it is
        // not read again.
        showSheetNames(names);
        if (!names.isEmpty())
            showTable(tableRead, rows, tableError, finished);
        return;
    }
    if (reload) {
        loadSheet(0);
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ok = sheet::ListSheets(path, names, error);
    // Restored before a message can appear, so the message box does not show the wait cursor.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        msgbox::Show(error, msgbox::Buttons::Ok, msgbox::Icon::Information, this);
        return;
    }
    showSheetNames(names);
    if (!names.isEmpty())
        loadSheet(0);
}

// Runs one Access read with a progress display and returns false if it was cancelled. The progress
// object is declared first, so it outlives the reading that holds its callback.
bool dlgImpData::readAccess(const std::function<void(sheet::MdbReading&)>& read)
{
    exchange::ReadProgress progress(this);
    sheet::MdbReading reading(progress.Callback());
    // Makes closeEvent refuse while the read runs: closing would delete this window, and the
    // reader still reports to a progress display that belongs to it.
    mReading = true;
    read(reading);
    mReading = false;
    return !reading.Cancelled();
}

// Fills the list without loading anything; the caller loads or shows the first entry itself.
void dlgImpData::showSheetNames(const QStringList& names)
{
    mSheetFilling = true;
    cmbSheet->addItems(names);
    cmbSheet->setCurrentIndex(names.isEmpty() ? -1 : 0);
    mSheetFilling = false;
}

void dlgImpData::loadSheet(int index)
{
    actImport->setEnabled(false);
    const QString path = txtFile->text().trimmed();
    QList<QStringList> rows;
    QString error;
    bool ok = false;
    bool finished = true;
    if (kind() == 1) {
        finished = readAccess([&](sheet::MdbReading& reading) {
            // An Access table is found by its name, a sheet by its position, so the list must keep
            // the order in which ListSheets gave the names.
            ok = exchange::ExchangeReadTable(path, cmbSheet->itemText(index), rows, error, &reading);
        });
    } else {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ok = sheet::ReadSheet(path, index, rows, error);
        QApplication::restoreOverrideCursor();
    }
    showTable(ok, rows, error, finished);
}

void dlgImpData::showTable(bool read, const QList<QStringList>& rows, const QString& error, bool finished)
{
    if (read) {
        fillGrid(rows);
        return;
    }
    // Old rows must not stay under the name of a file that could not be read. A cancelled read
    // clears them too, but without a message.
    clearGrid();
    if (finished)
        msgbox::Info(error, this);
}

// Two rows and one column mean "nothing loaded"; ProcImpData recognises that state by the single
// column.
void dlgImpData::clearGrid()
{
    grdTbl->SetRows(2);
    grdTbl->SetCols(1);
}

void dlgImpData::fillGrid(const QList<QStringList>& rows)
{
    // The widest row sets the number of columns, so a data row longer than the heading loses no
    // cells.
    int cols = 0;
    for (const QStringList& r : rows)
        cols = std::max(cols, static_cast<int>(r.size()));
    grdTbl->SetRedraw(false);
    // Shrinking first drops the previous file's cells, which shorter rows would otherwise leave
    // showing through.
    grdTbl->SetRows(2);
    grdTbl->SetCols(1);
    if (rows.isEmpty() || cols == 0) {
        grdTbl->SetRedraw(true);
        return;
    }
    grdTbl->SetCols(cols + 1);
    // The heading takes rows 0 and 1. A file with a heading and 3 data rows of 5 columns gives 5
    // grid rows and 6 columns, with data in rows 2 to 4.
    grdTbl->SetRows(static_cast<int>(rows.size()) + 1);
    const QStringList& header = rows.first();
    for (int c = 0; c < cols; ++c) {
        // value() yields an empty text past the end of a short heading, where an index would fail.
        grdTbl->SetTextMatrix(0, c + 1, header.value(c));
        grdTbl->SetTextMatrix(1, c + 1, header.value(c));
        // Clears the match left by the previous file, since autoMatchColKey sets keys just for the
        // headings it recognises.
        grdTbl->SetColKey(c + 1, QString());
        // Held as text so that a code such as 00123 keeps its leading zeros.
        grdTbl->SetColDataType(c + 1, grid::DataType::String);
    }
    grdTbl->SetCellBackColor(1, 1, 1, cols, QApplication::palette().color(QPalette::ToolTipBase));
    // A table's values come trimmed; a sheet's and a CSV file's cells as they
    // stand, so that codes and names keep their blanks and what the program
    // wrote comes back exactly.
    const bool trimmed = kind() == 1;
    for (int r = 1; r < rows.size(); ++r) {
        grdTbl->SetTextMatrix(r + 1, 0, QString::number(r));
        const QStringList& row = rows.at(r);
        for (int c = 0; c < row.size(); ++c)
            grdTbl->SetTextMatrix(r + 1, c + 1, trimmed ? row.at(c).trimmed() : row.at(c));
    }
    for (int c = 1; c <= cols; ++c)
        grdTbl->SetColWidth(c, 1500);
    grdTbl->SetRedraw(true);
    // Needs the headings in row 1, so it follows the filling. The button is enabled last, when
    // rows and keys are in place.
    autoMatchColKey();
    actImport->setEnabled(true);
}

void dlgImpData::autoMatchColKey()
{
    for (int c = grdTbl->FixedCols(); c < grdTbl->Cols(); ++c) {
        const QString key = GetCalcParmKeyByName(mDicField, grdTbl->TextMatrix(1, c).toUpper());
        if (!key.isEmpty())
            grdTbl->SetColKey(c, key);
    }
}

// Gives every data column the key its row 0 caption stands for, and an empty key where there is
// none, so that a field deselected in row 1 is not imported.
void dlgImpData::setColKeyFromHeader()
{
    for (int c = 1; c < grdTbl->Cols(); ++c)
        grdTbl->SetColKey(c, GetCalcParmKeyByName(mDicField, grdTbl->TextMatrix(0, c)));
}

// Returns grid row numbers, 2 or higher. stop is set after a warning, and when it is false the
// list has at least one row, which importGrid counts on.
QList<int> dlgImpData::chosenRows(bool& stop)
{
    stop = false;
    QList<int> rows;
    if (optRang[0]->isChecked()) {
        if (grdTbl->Rows() == 2) {
            msgbox::Warn(kNoData, this);
            stop = true;
            return {};
        }
        for (int r = 2; r < grdTbl->Rows(); ++r)
            rows << r;
        return rows;
    }
    for (int i = 0; i < grdTbl->SelectedRows(); ++i) {
        const int r = grdTbl->SelectedRow(i);
        // A selection can take in the matching row, which is not data.
        if (r >= 2)
            rows << r;
    }
    if (rows.isEmpty()) {
        msgbox::Warn(QStringLiteral("请选定数据内容，再导入！      "), this);
        stop = true;
    }
    return rows;
}

void dlgImpData::ProcImpData()
{
    // Messages and processEvents run the event loop during an import, so the button could be
    // pressed again before the first run ends.
    if (mbInseting)
        return;
    if (grdTbl->Cols() == 1) {
        msgbox::Warn(kNoData, this);
        return;
    }
    bool stop = false;
    const QList<int> rows = chosenRows(stop);
    if (stop)
        return;
    // One recognised caption is enough to go on; columns without a match keep an empty key.
    bool matched = false;
    for (int c = 0; c < grdTbl->Cols() && !matched; ++c)
        matched = !GetCalcParmKeyByName(mDicField, grdTbl->TextMatrix(0, c)).isEmpty();
    if (!matched) {
        msgbox::Warn(QStringLiteral("请至少选定一列匹配，在第一行中下拉选择，再导入！      "), this);
        return;
    }
    setColKeyFromHeader();
    mbInseting = true;
    if (mlImpType == 1)
        importGrid(rows);
    else
        importTable(rows);
    mbInseting = false;
}

// Passes the chosen rows on through the preview's own selection: both receivers get the whole
// grid, so the selection must match the chosen rows exactly.
void dlgImpData::importGrid(const QList<int>& rows)
{
    // The rows reach the caller's grid, and so its saved bill, as the record import takes them.
    for (int r : rows)
        for (int c = 1; c < grdTbl->Cols(); ++c) {
            QString text = grdTbl->TextMatrix(r, c);
            if (!grdTbl->ColKey(c).isEmpty()
                && exchange::TakeOutNul(text, QStringLiteral("dlgImpData"), QStringLiteral(".ProcImpData"),
                                        QStringLiteral("第%1行 ").arg(r - 1) + grdTbl->ColKey(c)))
                grdTbl->SetTextMatrix(r, c, text);
        }
    grdTbl->Select(rows.first(), 1, rows.first(), grdTbl->Cols() - 1);
    // Select marks a single range, while the chosen rows may lie apart; setting the flag row by
    // row marks exactly those and clears the rest.
    for (int r = grdTbl->FixedRows(); r < grdTbl->Rows(); ++r)
        grdTbl->SetIsSelected(r, rows.contains(r));
    // With a field set, the caller's form does the work through a method looked up by name; that
    // name must stay the same on both sides.
    if (!mstrField.isEmpty()) {
        shell::CallIfPresent(mfrmP, "GridImpMtlByBarCode", {shell::ObjectArg(grdTbl)});
        QApplication::processEvents();
    } else if (mGrid) {
        GridCopySrcToDst(*grdTbl, *mGrid, chkCodeAuto->isChecked() ? 1 : 0);
    }
}

void dlgImpData::importTable(const QList<int>& rows)
{
    if (!gDbAdo)
        return;
    exchange::ImportRows in;
    for (int c = 0; c < grdTbl->Cols(); ++c) {
        // Column 0 gets an empty key and caption so that a column number means the same in keys,
        // captions and the cells of a row.
        in.keys << (c == 0 ? QString() : grdTbl->ColKey(c));
        // The caption chosen for the column in the first row.
        in.captions << (c == 0 ? QString() : grdTbl->TextMatrix(0, c));
    }
    for (int r : rows) {
        QStringList cells;
        for (int c = 0; c < grdTbl->Cols(); ++c)
            cells << grdTbl->TextMatrix(r, c);
        in.rows << cells;
    }
    exchange::ImportOptions o;
    o.table = mstrTable;
    o.groupTable = mstrTableGroup;
    o.groupId = mlngGroupID;
    o.parentId = mlngParentID;
    o.checkCode = chkCheck->isChecked();
    o.checkName = chkCheckName->isChecked();
    o.merge = chkImpCol->isChecked();
    o.autoGroup = chkAutoGroup->isChecked();
    o.defaultDate = chkDftDate->isChecked();
    o.layout = mlngGridType;
    // Maps group names to ids for automatic grouping. Of groups sharing a name, the first by
    // OrderNo is kept, and a row without an ID is passed over.
    if (o.autoGroup && mlImpType != 2) {
        if (const std::optional<QString> sql = groupQuery(mstrTableGroup)) {
            const auto rs = gDbAdo->OpenRecordset(*sql);
            for (; rs && !rs->Eof(); rs->MoveNext())
                if (!o.groups.contains(rs->Text(QStringLiteral("Name"))) && !rs->Text(QStringLiteral("ID")).isEmpty())
                    o.groups.insert(rs->Text(QStringLiteral("Name")), rs->Int(QStringLiteral("ID")));
        }
    }
    // Lets the import engine put a question without knowing this window. Yes and OK count as
    // consent; another answer returns false.
    auto ask = [this](const QString& text, bool okCancel) {
        const msgbox::Answer a = msgbox::Show(text, okCancel ? msgbox::Buttons::OkCancel : msgbox::Buttons::YesNo,
                                              okCancel ? msgbox::Icon::None : msgbox::Icon::Question, this);
        return a == msgbox::Answer::Yes || a == msgbox::Answer::Ok;
    };
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const exchange::ImportOutcome out = mlImpType == 2 ? exchange::ImportChildRows(*gDbAdo, in, o, ask)
                                                       : exchange::ImportRecords(*gDbAdo, in, o, ask);
    QApplication::restoreOverrideCursor();
    // Shows the new records in the caller's grid by the span of their ids: 12, 15 and 13 are
    // fetched as 12 to 15. The table name is checked because it is joined into the SQL.
    if (mlImpType != 2 && !out.newIds.isEmpty() && mGrid && db::sql::IsIdentifier(mstrTable)) {
        const auto minmax = std::minmax_element(out.newIds.begin(), out.newIds.end());
        if (const auto rs = gDbAdo->OpenRecordset(QStringLiteral("Select * From ") + mstrTable
                                                      + QStringLiteral(" Where ID >= ? And ID <= ? Order By ID"),
                                                  {*minmax.first, *minmax.second}))
            LoadGridByRs(*mGrid, *rs, false, 0, false);
    }
    // The window shows the owners' totals and rows as stored now.
    if (mlImpType == 2 && out.saved > 0) {
        QVariantList ids;
        for (int id : out.parentIds)
            ids << id;
        shell::CallIfPresent(mfrmP, "RefreshRecords", {QVariant(ids)});
    }
}

// Hides the window and keeps its file, rows and options, so a later Init finds mLoaded set and
// renews just the target. Options are not saved here, as closeEvent does that.
void dlgImpData::ProcCancel()
{
    hide();
    ModalResult = 2;
}

// Goes through closeEvent, which saves the options and may refuse while work is running.
void dlgImpData::ProcExit()
{
    ModalResult = 2;
    close();
}

void dlgImpData::saveSettings()
{
    // Lives until the function returns, so it spans all the saves below.
    SettingsBatch batch;
    SaveSettingValue(QStringLiteral("ImportDataDbType"), kind());
    SaveSettingValue(QStringLiteral("ImportDataRang"), optRang[0]->isChecked() ? 0 : 1);
    for (QCheckBox* box : {chkCheck, chkCheckName, chkCodeAuto, chkDftDate, chkAutoGroup})
        SaveSettingValue(kName + box->objectName(), box->isChecked() ? 1 : 0);
    SaveSettingValue(QStringLiteral("ImportDataFile"), txtFile->text());
}

void dlgImpData::showEvent(QShowEvent* event)
{
    // Covers a window shown without Init or InitEx before it.
    if (!mLoaded)
        formLoad();
    QWidget::showEvent(event);
}

void dlgImpData::closeEvent(QCloseEvent* event)
{
    // Accepting the close would delete the window while importTable, importGrid or readAccess is
    // still using its members.
    if (mbInseting || mReading) {
        event->ignore();
        return;
    }
    saveSettings();
    SaveFormPosEx(this, QString::number(mlngGridType));
    QWidget::closeEvent(event);
}
