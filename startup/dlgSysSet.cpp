/*
 * Runs the options dialog, whose pages are chosen in a tree and stacked in TabMain. The
 * constructor builds the widgets, and the first show runs formLoad, which fills them from globals,
 * stored parameters and the settings file. Apply checks the typed numbers, writes the connection
 * values, settings and parameters, and then has the globals loaded again. The colour hooks and
 * loadCmbList are optional callbacks, tested before use; those that fill widgets must be set
 * before the first show.
 */
#include "startup/dlgSysSet.h"

#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/IniFile.h"
#include "foundation/MachineInfo.h"
#include "foundation/PasswordBox.h"
#include "foundation/StringUtil.h"
#include "platform/db/Connection.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"
#include "foundation/TypedInput.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountConnection.h"
#include "startup/AdminCheck.h"
#include "startup/DeploySettings.h"
#include "startup/MachineSettings.h"
#include "startup/ParmSet.h"
#include "startup/Paths.h"
#include "startup/Services.h"
#include "startup/TextNumber.h"

#include <QApplication>
#include <QCheckBox>
#include <QColor>
#include <QColorDialog>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QStyle>
#include <QStringList>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// Tree nodes carry two values: under this role -1 for a group and 0 for a page, and under the next
// role the node's key.
constexpr int kTagRole = Qt::UserRole;
// The number of slots in the stack. A slot's index is the number in its key less one, so "08K"
// leads to slot 7, the last.
constexpr int kPageCount = 8;

const QString kSysKey = QStringLiteral("SysKey");

// Adds gSoftID to a setting name, so that each edition keeps its own value. With gSoftID 3,
// "ShowRemind" becomes "ShowRemind3".
QString sysSetEdition(const QString& name)
{
    return name + QString::number(gSoftID);
}

QString sysSetBit(const QCheckBox* box)
{
    return box->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
}

// The numeric value of the text as a whole number; 0 when it does not start with one.
int sysSetNumber(const QString& text)
{
    return startup::RoundHalfEven(LeadingNumber(text));
}

// Any number that does not round to 0 ticks the box, so "1" and "2" both do; text that does not
// start with a number clears it.
void sysSetCheck(QCheckBox* box, const QString& value)
{
    box->setChecked(sysSetNumber(value) != 0);
}

// The default of "0" suits check boxes and numbers. Callers that fill a text box pass an empty
// default, as a missing value would otherwise appear there as 0.
QString parm(const QString& code, const QString& def = QStringLiteral("0"))
{
    return GetParmValue(code, def);
}

// A right-aligned box that takes digits only.
QLineEdit* digitBox(QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setAlignment(Qt::AlignRight);
    // The pattern also accepts an empty box and sets no upper limit; numbersTyped does the
    // checking before anything is saved.
    box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), box));
    return box;
}

}  // namespace

dlgSysSet::dlgSysSet(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSysSet"));
    setWindowTitle(QStringLiteral("系统选项"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    // Closing the dialog, through done as well, deletes it. It must therefore be created with new,
    // and ModalResult cannot be read from it once it is gone.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(592, 436);

    treeNavigate = new QTreeWidget(this);
    treeNavigate->setHeaderHidden(true);
    treeNavigate->setFixedWidth(145);

    auto* strip = new QFrame(this);
    strip->setAutoFillBackground(true);
    lblCaption = new QLabel(strip);
    lblCaption->setAlignment(Qt::AlignCenter);
    QFont font(QStringLiteral("宋体"));
    font.setPointSizeF(10.5);
    lblCaption->setFont(font);
    auto* stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(0, 2, 0, 2);
    stripLayout->addWidget(lblCaption);

    TabMain = new QStackedWidget(this);
    // Pages are added in index order, because PageOfKey turns a key into this index. A number
    // without a builder gets a blank widget to hold its place: without one in slot 5, the version
    // page would slide from 6 to 5 and "07K" would open the printer page.
    for (int page = 0; page < kPageCount; ++page) {
        QWidget* w = nullptr;
        if (page == 0)
            w = buildBillPage();
        else if (page == 1)
            w = buildFilePage();
        else if (page == 2)
            w = buildColourPage();
        else if (page == 3)
            w = buildOperationPage();
        else if (page == 4)
            w = buildConsumePage();
        else if (page == 6)
            w = buildVersionPage();
        else if (page == 7)
            w = buildPrinterPage();
        else
            w = new QWidget(TabMain);
        TabMain->addWidget(w);
    }
    // Until a node is chosen the operation page shows.
    TabMain->setCurrentIndex(3);

    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    // In a dialog, Enter typed in a field presses an auto-default button. Turning this off for the
    // three buttons keeps Enter from saving or closing by accident.
    cmdOK->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdApply->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* right = new QVBoxLayout;
    right->addWidget(strip);
    right->addWidget(TabMain, 1);
    right->addLayout(buttons);
    auto* main = new QHBoxLayout(this);
    main->setContentsMargins(0, 0, 8, 8);
    main->addWidget(treeNavigate);
    main->addLayout(right, 1);

    connect(treeNavigate, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* node) { nodeClicked(node); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    // The dialog stays open when Apply refuses a number, so that the user can correct it.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (Apply())
            done(QDialog::Accepted);
    });
    // Cancelling does not take back what an earlier Apply saved, nor a folder that chooseFolder
    // has already stored. It does set the result to 2, even after an Apply had made it 1.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        ModalResult = 2;
        done(QDialog::Rejected);
    });
}

QWidget* dlgSysSet::buildBillPage()
{
    auto* page = new QWidget(TabMain);
    auto* layout = new QVBoxLayout(page);

    auto* bills = new QGroupBox(QStringLiteral("制作单据选项"), page);
    auto* billGrid = new QGridLayout(bills);
    chkNeedAudit = new QCheckBox(QStringLiteral("单据过帐前需要审核"), bills);
    chkAllowSameMakeOrder = new QCheckBox(QStringLiteral("单据制单和审核可以是同一个人"), bills);
    chkOnlySeeMe = new QCheckBox(QStringLiteral("无审核权限仅能看自己开单"), bills);
    chkYYCheck = new QCheckBox(QStringLiteral("引用订单时只能引用审核"), bills);
    chkDelState = new QCheckBox(QStringLiteral("单据不允许删除，自动作废"), bills);
    chkPrintOne = new QCheckBox(QStringLiteral("非管理员权限不允许多次打印"), bills);
    QCheckBox* billBoxes[] = {chkNeedAudit, chkAllowSameMakeOrder, chkOnlySeeMe, chkYYCheck, chkDelState, chkPrintOne};
    // Fills two columns row by row from the array order; box 3, for example, goes to row 1, column
    // 1.
    for (int i = 0; i < 6; ++i)
        billGrid->addWidget(billBoxes[i], i / 2, i % 2);
    layout->addWidget(bills);

    auto* stock = new QGroupBox(QStringLiteral("仓库选项设置"), page);
    auto* stockGrid = new QGridLayout(stock);
    chkAllowZeroKC = new QCheckBox(QStringLiteral("允许负库存出库"), stock);
    chkAllowFKCJZ = new QCheckBox(QStringLiteral("期末允许负库存结账"), stock);
    // Half of a pair: buildConsumePage creates the other half and links the two.
    chkAutoCKTip[0] = new QCheckBox(QStringLiteral("当前库存不足时自动提醒"), stock);
    chkTHAutoCalcDD = new QCheckBox(QStringLiteral("退货时自动计算订单执行量"), stock);
    chkAutoBuildLLD = new QCheckBox(QStringLiteral("采购入库时自动生成领料单"), stock);
    chkPrintExec = new QCheckBox(QStringLiteral("单据打印后自动变为执行状态"), stock);
    QCheckBox* stockBoxes[] = {chkAllowZeroKC, chkAllowFKCJZ, chkAutoCKTip[0], chkTHAutoCalcDD, chkAutoBuildLLD, chkPrintExec};
    for (int i = 0; i < 6; ++i)
        stockGrid->addWidget(stockBoxes[i], i / 2, i % 2);
    layout->addWidget(stock);

    auto* row = new QHBoxLayout;
    auto* decimals = new QGroupBox(QStringLiteral("工程量/金额 小数点位数"), page);
    auto* decGrid = new QGridLayout(decimals);
    txtAmountDecimalLen = digitBox(decimals);
    txtMoneyDecimalLen = digitBox(decimals);
    decGrid->addWidget(new QLabel(QStringLiteral("工程量小数点位数："), decimals), 0, 0);
    decGrid->addWidget(txtAmountDecimalLen, 0, 1);
    decGrid->addWidget(new QLabel(QStringLiteral("金额小数点位数："), decimals), 1, 0);
    decGrid->addWidget(txtMoneyDecimalLen, 1, 1);
    row->addWidget(decimals);
    auto* cost = new QGroupBox(QStringLiteral("商品成本计算方式"), page);
    auto* costLayout = new QVBoxLayout(cost);
    const char* costCaptions[] = {"固定单价", "采用加权平均", "平均价"};
    // The button's index is the value stored as GoodsPriceCalcType. Changing the order of the
    // captions would change the meaning of values already stored.
    for (int i = 0; i < 3; ++i) {
        optPriceCalc[i] = new QRadioButton(QString::fromUtf8(costCaptions[i]), cost);
        costLayout->addWidget(optPriceCalc[i]);
    }
    row->addWidget(cost);
    layout->addLayout(row);

    auto* bottom = new QGridLayout;
    txtCess = new QLineEdit(page);
    txtCess->setAlignment(Qt::AlignRight);
    cmbBarCodeMode = new QComboBox(page);
    // Editable, so that a pattern outside the offered list can be typed; the text itself is
    // stored, not an index.
    cmbBarCodeMode->setEditable(true);
    bottom->addWidget(new QLabel(QStringLiteral("缺省税率(%)"), page), 0, 0);
    bottom->addWidget(txtCess, 0, 1);
    bottom->addWidget(new QLabel(QStringLiteral("电子秤条码格式"), page), 1, 0);
    bottom->addWidget(cmbBarCodeMode, 1, 1);
    auto* note = new QLabel(QStringLiteral("W商品代码 E表示金额码 N表示重量码 C表示校验码"), page);
    note->setStyleSheet(QStringLiteral("color: blue"));
    bottom->addWidget(note, 2, 0, 1, 2);
    layout->addLayout(bottom);
    layout->addStretch();
    return page;
}

// Builds the second of the two stock-warning boxes and links the pair here, because page 0 with
// the first box is built before page 4. The link listens to clicked, which setChecked does not
// emit, so the boxes cannot set each other off in a loop.
QWidget* dlgSysSet::buildConsumePage()
{
    auto* page = new QWidget(TabMain);
    auto* layout = new QVBoxLayout(page);
    auto* frame = new QGroupBox(QStringLiteral("消费设置"), page);
    auto* grid = new QGridLayout(frame);
    cmbCK = new QComboBox(frame);
    cmbCK->setEditable(true);
    cmbDept = new QComboBox(frame);
    cmbDept->setEditable(true);
    cmbDftPriceType = new QComboBox(frame);
    chkAutoCKTip[1] = new QCheckBox(QStringLiteral("在消费时 当前库存不足时自动提醒"), frame);
    grid->addWidget(new QLabel(QStringLiteral("默认仓库"), frame), 0, 0);
    grid->addWidget(cmbCK, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("当前部门"), frame), 1, 0);
    grid->addWidget(cmbDept, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("默认售价"), frame), 2, 0);
    grid->addWidget(cmbDftPriceType, 2, 1);
    grid->addWidget(chkAutoCKTip[1], 3, 0, 1, 2);
    layout->addWidget(frame);
    layout->addStretch();

    // The two stock-warning boxes are one value.
    for (int i = 0; i < 2; ++i)
        connect(chkAutoCKTip[i], &QCheckBox::clicked, this, [this, i](bool on) { chkAutoCKTip[1 - i]->setChecked(on); });
    return page;
}

QWidget* dlgSysSet::buildColourPage()
{
    auto* page = new QWidget(TabMain);
    auto* layout = new QVBoxLayout(page);
    grdColor = new grid::Grid(page);
    grdColor->SetCols(6);
    grdColor->SetFixedCols(1);
    grdColor->SetFixedRows(1);
    grdColor->SetRows(1);
    const struct {
        const char* key;
        const char* caption;
        int twips;
    } columns[] = {{"", "", 240},
                   {"Name1", "类别", 1400},
                   {"Name2", "名称", 1600},
                   {"ForeColor", "前景颜色", 1200},
                   {"BackColor", "背景颜色", 1200},
                   {"ID", "", 600}};
    for (int c = 0; c < 6; ++c) {
        grdColor->SetColKey(c, QString::fromLatin1(columns[c].key));
        grdColor->SetTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        grdColor->SetColWidth(c, columns[c].twips);
    }
    // The ID column stays in the grid for the colour hooks to read, out of the user's sight.
    grdColor->SetColHidden(5, true);
    for (int c : {3, 4})
        grdColor->SetColComboList(c, QStringLiteral("..."));
    // Only the two colour cells open, and only for their buttons.
    grdColor->SetEditable(grid::Edit::KeyboardMouse);
    connect(grdColor, &grid::Grid::BeforeEdit, this, [](int, int col, bool& cancel) { cancel = col != 3 && col != 4; });
    // The change flag is set before the hook runs and whatever the user then picks; a successful
    // Apply clears it.
    connect(grdColor, &grid::Grid::CellButtonClick, this, [this](int row, int col) {
        IsChangeColor = true;
        if (colourHooks.pick)
            colourHooks.pick(*grdColor, row, col);
    });
    cmbFontSize = new QComboBox(page);
    cmbFontSize->setEditable(true);
    cmbFontSize->setToolTip(QStringLiteral("字号"));
    cmdSetBackColor = new QPushButton(QStringLiteral("设置背景色"), page);
    cmdResetColor = new QPushButton(QStringLiteral("恢复默认颜色(&R)"), page);
    connect(cmdSetBackColor, &QPushButton::clicked, this, &dlgSysSet::pickBackColor);
    connect(cmdResetColor, &QPushButton::clicked, this, [this] {
        if (colourHooks.reset)
            colourHooks.reset(*grdColor);
    });
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("字体"), page));
    bottom->addWidget(cmbFontSize);
    bottom->addStretch();
    bottom->addWidget(cmdSetBackColor);
    bottom->addWidget(cmdResetColor);
    layout->addWidget(grdColor, 1);
    layout->addLayout(bottom);
    return page;
}

QWidget* dlgSysSet::buildFilePage()
{
    auto* page = new QWidget(TabMain);
    auto* layout = new QVBoxLayout(page);
    auto* frame = new QGroupBox(QStringLiteral("默认文件位置"), page);
    auto* frameLayout = new QVBoxLayout(frame);
    grdFilePath = new grid::Grid(frame);
    grdFilePath->SetCols(3);
    grdFilePath->SetFixedCols(1);
    grdFilePath->SetFixedRows(1);
    grdFilePath->SetRows(1);
    const struct {
        const char* key;
        const char* caption;
        int twips;
    } columns[] = {{"", "", 240}, {"Name", "类别", 1200}, {"FilePath", "保存路径", 4200}};
    for (int c = 0; c < 3; ++c) {
        grdFilePath->SetColKey(c, QString::fromLatin1(columns[c].key));
        grdFilePath->SetTextMatrix(0, c, QString::fromUtf8(columns[c].caption));
        grdFilePath->SetColWidth(c, columns[c].twips);
    }
    // A folder is chosen through the cell's button only; typed text is not stored.
    grdFilePath->SetColComboList(2, QStringLiteral("..."));
    grdFilePath->SetEditable(grid::Edit::KeyboardMouse);
    connect(grdFilePath, &grid::Grid::BeforeEdit, this, [](int, int col, bool& cancel) { cancel = col != 2; });
    connect(grdFilePath, &grid::Grid::CellButtonClick, this, [this](int row, int) { chooseFolder(row); });
    frameLayout->addWidget(grdFilePath);
    layout->addWidget(frame, 1);

    chkUseServerShare = new QCheckBox(QStringLiteral("使用文件服务器共享"), page);
    txtServerSharePath = new QLineEdit(page);
    auto* share = new QHBoxLayout;
    share->addWidget(chkUseServerShare);
    share->addWidget(txtServerSharePath, 1);
    layout->addLayout(share);
    chkFileSaveDB = new QCheckBox(QStringLiteral("网络版文件内容存入到数据库中"), page);
    layout->addWidget(chkFileSaveDB);

    auto* ftp = new QGroupBox(QStringLiteral("文件服务设置(设置FTP需要有相应的FTP服务)"), page);
    // Kept as a member so that the whole group can be shown or hidden at once.
    FrameFTP = ftp;
    auto* grid = new QGridLayout(ftp);
    optImgSaveMode[0] = new QRadioButton(QStringLiteral("文件模式"), ftp);
    optImgSaveMode[1] = new QRadioButton(QStringLiteral("FTP模式保存"), ftp);
    txtServerFTP = new QLineEdit(ftp);
    txtServerHttp = new QLineEdit(ftp);
    txtFtpUser = new QLineEdit(ftp);
    txtFtpPwd = new QLineEdit(ftp);
    SetPasswordBox(txtFtpPwd);
    // The position in this list is what ImgPath stores, so new entries belong at the end.
    cmbImgPath = new QComboBox(ftp);
    cmbImgPath->addItems({QStringLiteral("材料类别"), QStringLiteral("姓名/材料类别"), QStringLiteral("姓名_出生日期")});
    grid->addWidget(new QLabel(QStringLiteral("图片保存模式"), ftp), 0, 0);
    grid->addWidget(optImgSaveMode[0], 0, 1);
    grid->addWidget(optImgSaveMode[1], 0, 2);
    const std::pair<const char*, QWidget*> rows[] = {{"FTP服务器", txtServerFTP},
                                                     {"HTTP服务器", txtServerHttp},
                                                     {"FTP用户名", txtFtpUser},
                                                     {"FTP密码", txtFtpPwd},
                                                     {"上传路径", cmbImgPath}};
    // Row 0 holds the two mode buttons, so the text fields start at 1.
    int r = 1;
    for (const auto& [label, box] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), ftp), r, 0);
        // The label above has used r already, so advancing it here keeps label and box on one row.
        // The box spans two columns to match the two mode buttons.
        grid->addWidget(box, r++, 1, 1, 2);
    }
    layout->addWidget(ftp);
    // Hidden, yet its widgets are still filled by fillFilePage and written by SaveParmSetting.
    // Values stored for them therefore survive an apply, provided both methods go on covering the
    // same fields.
    ftp->hide();
    return page;
}

void dlgSysSet::fillFilePage()
{
    // Drops the earlier rows, so that filling again does not double the list.
    grdFilePath->SetRows(1);
    const struct {
        const char* caption;
        const char* setting;
        const QString& folder;
    } rows[] = {{"帐套目录", "DftPathWork", gDftPathWork},   {"照片文件", "DftPathPhoto", gDftPathPhoto},
                {"商品文件", "DftPathMtl", gDftPathMtl},     {"报表文件", "DftPathRpt", gDftPathRpt},
                {"备份文件", "DftPathBackup", gDftPathBackup}, {"日志文件", "DftPathLog", gDftPathLog},
                {"输出文件", "DftPathOutput", gDftPathOutput}};
    for (const auto& row : rows) {
        const int r = grdFilePath->Rows();
        grdFilePath->SetRows(r + 1);
        grdFilePath->SetTextMatrix(r, 1, QString::fromUtf8(row.caption));
        grdFilePath->SetTextMatrix(r, 2, row.folder);
        // The setting's name rides along as row data; chooseFolder saves the new folder under it.
        grdFilePath->SetRowData(r, QString::fromLatin1(row.setting));
    }
    sysSetCheck(chkUseServerShare, parm(QStringLiteral("UseServerShare")));
    txtServerSharePath->setText(parm(QStringLiteral("ServerSharePath"), QString()));
    sysSetCheck(chkFileSaveDB, parm(QStringLiteral("FileSaveToDB")));
    const int mode = sysSetNumber(parm(QStringLiteral("ImgSaveMode")));
    // A mode other than 0 or 1 leaves both buttons clear, which SaveParmSetting takes as a sign to
    // keep the stored value.
    optImgSaveMode[0]->setChecked(mode == 0);
    optImgSaveMode[1]->setChecked(mode == 1);
    txtServerFTP->setText(parm(QStringLiteral("ServerFTP"), QString()));
    txtServerHttp->setText(parm(QStringLiteral("ServerHTTP"), QString()));
    txtFtpUser->setText(parm(QStringLiteral("FtpUser"), QString()));
    // Kept scrambled; one stored in the clear before is taken as it stands (and scrambled on apply).
    txtFtpPwd->setText(ClearSecretParm(parm(QStringLiteral("FtpPwd"), QString())));
    const int path = sysSetNumber(parm(QStringLiteral("ImgPath")));
    // An index outside the list selects nothing. With three entries a stored 5 becomes -1 here,
    // and SaveParmSetting then writes the 5 back instead of the -1.
    cmbImgPath->setCurrentIndex(path >= 0 && path < cmbImgPath->count() ? path : -1);
}

// Lets the user pick a folder for one row and stores it at once, without waiting for Apply. The
// header row and rows out of range are ignored.
void dlgSysSet::chooseFolder(int row)
{
    if (row < grdFilePath->FixedRows() || row >= grdFilePath->Rows())
        return;
    const QString current = grdFilePath->TextMatrix(row, 2);
    const QString chosen = BrowseFolderEx(this, current);
    // An empty result means that no folder was chosen; that and an unchanged folder cause no
    // write.
    if (chosen.isEmpty() || chosen == current)
        return;
    grdFilePath->SetTextMatrix(row, 2, chosen);
    SaveSettingValue(grdFilePath->RowData(row).toString(), chosen);
}

void dlgSysSet::pickBackColor()
{
    // The chooser starts from the grid's present background. An invalid colour means it was
    // cancelled, and then neither the flag nor the grid changes.
    const QColor chosen = QColorDialog::getColor(grdColor->BackColorBkg(), this, QStringLiteral("背景颜色"));
    if (!chosen.isValid())
        return;
    IsChangeColor = true;
    if (colourHooks.setBackColor)
        colourHooks.setBackColor(chosen);
    grdColor->SetBackColorBkg(chosen);
}

QWidget* dlgSysSet::buildOperationPage()
{
    auto* page = new QWidget(TabMain);
    auto* layout = new QVBoxLayout(page);

    auto* enter = new QGroupBox(QStringLiteral("按 Enter 键光标移动方向"), page);
    auto* enterGrid = new QGridLayout(enter);
    const char* enterCaptions[] = {"【编码】-【数量】", "【编码】-【数量】-【单价】", "移动到下一列", "不移动"};
    // The index of the button is the number stored as KeyEnter and compared with gKeyEnter, so the
    // captions must keep their order.
    for (int i = 0; i < 4; ++i) {
        optEnter[i] = new QRadioButton(QString::fromUtf8(enterCaptions[i]), enter);
        enterGrid->addWidget(optEnter[i], i / 2, i % 2);
    }
    layout->addWidget(enter);

    auto* append = new QGroupBox(page);
    auto* appendLayout = new QVBoxLayout(append);
    chkAllowAppend = new QCheckBox(QStringLiteral("按向下按钮自动增加一空白行"), append);
    appendLayout->addWidget(chkAllowAppend);
    layout->addWidget(append);

    auto* remind = new QGroupBox(QStringLiteral("提醒设置"), page);
    auto* remindLayout = new QVBoxLayout(remind);
    chkShowRemind = new QCheckBox(QStringLiteral("软件启动后自动显示提醒内容"), remind);
    remindLayout->addWidget(chkShowRemind);
    auto* minutesRow = new QHBoxLayout;
    chkRemindMinutes = new QCheckBox(QStringLiteral("自动显示提醒内容每间隔"), remind);
    txtRemindMinutes = new QLineEdit(remind);
    txtRemindMinutes->setAlignment(Qt::AlignRight);
    txtRemindMinutes->setMaximumWidth(60);
    minutesRow->addWidget(chkRemindMinutes);
    minutesRow->addWidget(txtRemindMinutes);
    minutesRow->addWidget(new QLabel(QStringLiteral("分钟再提示"), remind));
    minutesRow->addStretch();
    remindLayout->addLayout(minutesRow);
    layout->addWidget(remind);

    chkShowSysIcon = new QCheckBox(QStringLiteral("程序关闭时自动添加到托盘"), page);
    // Not shown, but still loaded from gShowSysIcon and saved again, so the setting keeps its
    // value through an apply.
    chkShowSysIcon->setVisible(false);
    layout->addWidget(chkShowSysIcon);
    chkAutoLog = new QCheckBox(QStringLiteral("记录用户所有增加修改删除记录日志"), page);
    layout->addWidget(chkAutoLog);

    auto* days = new QGridLayout;
    txtZDDays = new QLineEdit(page);
    txtWHDays = new QLineEdit(page);
    chkUseZRDaysLY = new QCheckBox(QStringLiteral("利用天数是否为自然天数"), page);
    chkUseZRDaysWH = new QCheckBox(QStringLiteral("完好天数是否为自然天数"), page);
    days->addWidget(new QLabel(QStringLiteral("每月制度总天数"), page), 0, 0);
    days->addWidget(txtZDDays, 0, 1);
    days->addWidget(chkUseZRDaysLY, 0, 2);
    days->addWidget(new QLabel(QStringLiteral("每月完好总天数"), page), 1, 0);
    days->addWidget(txtWHDays, 1, 1);
    days->addWidget(chkUseZRDaysWH, 1, 2);
    layout->addLayout(days);
    layout->addStretch();
    return page;
}

QWidget* dlgSysSet::buildVersionPage()
{
    auto* page = new QWidget(TabMain);
    auto* layout = new QVBoxLayout(page);
    auto* kind = new QGroupBox(QStringLiteral("版本"), page);
    kind->setObjectName(QStringLiteral("frmVerType"));
    auto* kindLayout = new QHBoxLayout(kind);
    optVersion[0] = new QRadioButton(QStringLiteral("单机版(SQLite)"), kind);
    optVersion[1] = new QRadioButton(QStringLiteral("网络版(PostgreSQL)"), kind);
    kindLayout->addWidget(optVersion[0]);
    kindLayout->addWidget(optVersion[1]);
    layout->addWidget(kind);

    auto* connectBox = new QGroupBox(QStringLiteral("连接设置"), page);
    // Held as a member because its visibility follows the version choice, here on a click and in
    // fillVersionPage on loading.
    frameConnect = connectBox;
    auto* grid = new QGridLayout(connectBox);
    txtServer = new QLineEdit(connectBox);
    txtUserName = new QLineEdit(connectBox);
    txtPwd = new QLineEdit(connectBox);
    SetPasswordBox(txtPwd);
    txtDBName = new QLineEdit(connectBox);
    cmdTest = new QPushButton(QStringLiteral("测试连接"), connectBox);
    cmdTest->setAutoDefault(false);
    grid->addWidget(new QLabel(QStringLiteral("数据库服务器:"), connectBox), 0, 0);
    grid->addWidget(txtServer, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名："), connectBox), 1, 0);
    grid->addWidget(txtUserName, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码："), connectBox), 2, 0);
    grid->addWidget(txtPwd, 2, 1);
    grid->addWidget(new QLabel(QStringLiteral("项目库:"), connectBox), 3, 0);
    grid->addWidget(txtDBName, 3, 1);
    grid->addWidget(cmdTest, 3, 2);
    layout->addWidget(connectBox);

    auto* version = new QGridLayout;
    txtSoftVerDB = new QLineEdit(page);
    txtSoftVerPath = new QLineEdit(page);
    version->addWidget(new QLabel(QStringLiteral("数据库中软件版本号"), page), 0, 0);
    version->addWidget(txtSoftVerDB, 0, 1);
    version->addWidget(new QLabel(QStringLiteral("升级软件存放目录"), page), 1, 0);
    version->addWidget(txtSoftVerPath, 1, 1);
    layout->addLayout(version);
    auto* note = new QLabel(QStringLiteral("说明：项目库是负责管理帐套的一个总库，是帐套库的列表"), page);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addStretch();

    // One handler serves both buttons and asks the network button for its state, so it does not
    // matter which was clicked. Setting a button from code does not emit clicked, which is why
    // fillVersionPage sets the visibility itself.
    for (QRadioButton* b : optVersion)
        connect(b, &QRadioButton::clicked, this, [this] { frameConnect->setVisible(optVersion[1]->isChecked()); });
    connect(cmdTest, &QPushButton::clicked, this, [this] { TestConnection(); });
    return page;
}

// The connection values come from "qrsys.ini" itself, so that an apply
// writes back what the file holds and not what this run connected with.
void dlgSysSet::fillVersionPage()
{
    const QString section = QStringLiteral("DBSet");
    auto read = [&section](const char* key, const QString& def) {
        return gIniSys.ReadStringEx(section, QString::fromLatin1(key), def).toString();
    };
    // Only the number 1 means the network version; any other value shows as the single-user one.
    const bool network = sysSetNumber(read("DBType", QStringLiteral("0"))) == 1;
    optVersion[network ? 1 : 0]->setChecked(true);
    frameConnect->setVisible(network);
    txtServer->setText(read("DBSource", QStringLiteral("127.0.0.1")));
    txtUserName->setText(read("DBUser", QStringLiteral("postgres")));
    // The file holds the password encoded, and it is decoded for the box. What is typed here goes
    // to StoreServerSettings as it stands.
    txtPwd->setText(DecodePwd(read("DBPwd", QString())));
    // The default name is built from the program's name: a program called "shop" would get
    // "shop_mgr".
    txtDBName->setText(read("DBProj", startup::ExeName() + QStringLiteral("_mgr")));
    txtSoftVerDB->setText(QString::number(sysSetNumber(parm(QStringLiteral("SoftVerDB")))));
    txtSoftVerPath->setText(parm(QStringLiteral("SoftVerPath"), QString()));
}

// Passes on the four connection fields whichever version is chosen. As they were loaded from the
// same file, untouched fields go back with the values they had.
void dlgSysSet::SaveDBSetting()
{
    StoreServerSettings(txtServer->text(), txtUserName->text(), txtPwd->text(), txtDBName->text(), this);
}

// Tries the values now in the boxes without saving them. User name and database name are trimmed
// for the test, while server and password are passed as typed.
void dlgSysSet::TestConnection()
{
    startup::TestServerConnection(txtServer->text(), txtUserName->text().trimmed(), txtPwd->text(),
                                  txtDBName->text().trimmed(), QStringLiteral("连接服务器和数据库成功!如果要应用新的连接设置，则必须重新启动程序！"), this);
}

// Chooses the page to open with. A given key is stored as well as kept, because InitSetting reads
// the key back from the settings and would otherwise go to the page used last.
void dlgSysSet::Init(const QString& strKey)
{
    if (!strKey.isEmpty()) {
        mstrCurSysKey = strKey;
        SaveSettingValue(kSysKey, strKey);
    } else {
        mstrCurSysKey = GetSettingValue(kSysKey, QString()).toString();
    }
}

void dlgSysSet::SetParm(bool, const QString& strKey)
{
    mstrCurSysKey = strKey;
}

// Turns the digits before the first "K" into a page index: "07K" gives 6. A key with no "K", with
// nothing before it or with something other than a number there gives -1, and so does "0K". The
// group key "1K" would give 0, which is why nodeClicked turns groups away before asking.
int dlgSysSet::PageOfKey(const QString& key)
{
    const qsizetype k = key.indexOf(QLatin1Char('K'));
    if (k <= 0)
        return -1;
    bool ok = false;
    const int n = key.left(k).toInt(&ok);
    return ok ? n - 1 : -1;
}

int dlgSysSet::CurrentPage() const
{
    return TabMain->currentIndex();
}

void dlgSysSet::nodeClicked(QTreeWidgetItem* node)
{
    // Groups are marked with -1 and have no page of their own, so a click on one leaves the
    // present page in place.
    if (!node || node->data(0, kTagRole).toInt() == -1)
        return;
    const int page = PageOfKey(node->data(0, Qt::UserRole + 1).toString());
    if (page < 0 || page >= TabMain->count())
        return;
    TabMain->setCurrentIndex(page);
    lblCaption->setText(node->text(0));
    // SaveSysSetting stores this key, and the next dialog opens on the same page.
    mstrCurSysKey = node->data(0, Qt::UserRole + 1).toString();
}

QIcon dlgSysSet::nodePicture(int index) const
{
    return style()->standardIcon(index == 0 ? QStyle::SP_DirClosedIcon : QStyle::SP_DirOpenIcon);
}

// Takes the values from the globals in use, not from the settings store.
void dlgSysSet::showReminders()
{
    chkShowRemind->setChecked(gShowRemind != 0);
    chkRemindMinutes->setChecked(gShowRemindMinutesFlag != 0);
    txtRemindMinutes->setText(QString::number(gRemindMinutes));
}

// Builds the tree, opens the remembered page and then fills the fields of the pages. An exception
// on the way is logged and does not reach the caller.
void dlgSysSet::InitSetting()
{
    try {
        showReminders();
        // Without a stored key the first page under the general group is opened.
        mstrCurSysKey = GetSettingValue(kSysKey, QStringLiteral("01K")).toString();

        // Lets the method run again without doubling the nodes.
        treeNavigate->clear();
        // Groups show the first picture; pages the first, and the second while chosen.
        const QIcon groupIcon = nodePicture(0);
        QIcon pageIcon;
        // Each size is added for both states, so the tree can choose by size and by selection
        // without scaling a single picture.
        for (const int size : {16, 24, 32}) {
            pageIcon.addPixmap(groupIcon.pixmap(size), QIcon::Normal);
            pageIcon.addPixmap(nodePicture(1).pixmap(size), QIcon::Selected);
        }
        auto group = [this, &groupIcon](const QString& key, const QString& text) {
            auto* n = new QTreeWidgetItem(treeNavigate, {text});
            n->setData(0, kTagRole, -1);
            n->setData(0, Qt::UserRole + 1, key);
            n->setIcon(0, groupIcon);
            return n;
        };
        auto leaf = [&pageIcon](QTreeWidgetItem* parent, const QString& key, const QString& text) {
            auto* n = new QTreeWidgetItem(parent, {text});
            n->setData(0, kTagRole, 0);
            n->setData(0, Qt::UserRole + 1, key);
            n->setIcon(0, pageIcon);
        };
        QTreeWidgetItem* general = group(QStringLiteral("0K"), QStringLiteral("常规选项"));
        leaf(general, QStringLiteral("01K"), QStringLiteral("进销存设置"));
        leaf(general, QStringLiteral("02K"), QStringLiteral("文件设置"));
        leaf(general, QStringLiteral("03K"), QStringLiteral("颜色设置"));
        leaf(general, QStringLiteral("04K"), QStringLiteral("操作设置"));
        QTreeWidgetItem* advanced = group(QStringLiteral("1K"), QStringLiteral("高级选项"));
        leaf(advanced, QStringLiteral("07K"), QStringLiteral("版本设置"));
        // Decides on the tree node alone; slot 7 of the stack is there in either case, so the
        // other indices do not depend on it.
        if (HasPrinterPage())
            leaf(advanced, QStringLiteral("08K"), QStringLiteral("打印设置"));
        general->setExpanded(true);
        advanced->setExpanded(true);

        // Looks for the node with the remembered key. Selecting it from code does not emit
        // itemClicked, so nodeClicked is called directly to switch the page and the caption. When
        // no node matches, the page set in the constructor stays.
        for (QTreeWidgetItemIterator it(treeNavigate); *it; ++it)
            if ((*it)->data(0, Qt::UserRole + 1).toString() == mstrCurSysKey) {
                treeNavigate->setCurrentItem(*it);
                nodeClicked(*it);
                break;
            }

        // Bill and stock options.
        sysSetCheck(chkNeedAudit, parm(QStringLiteral("NeedAudit")));
        sysSetCheck(chkAllowSameMakeOrder, parm(QStringLiteral("AllowSameMakeOrder")));
        sysSetCheck(chkOnlySeeMe, parm(QStringLiteral("OnlySeeMe")));
        sysSetCheck(chkYYCheck, parm(QStringLiteral("YYCheck")));
        sysSetCheck(chkDelState, parm(QStringLiteral("DelState")));
        sysSetCheck(chkPrintOne, parm(QStringLiteral("PrintOne")));
        sysSetCheck(chkAllowZeroKC, parm(QStringLiteral("AllowZeroKC")));
        sysSetCheck(chkAllowFKCJZ, parm(QStringLiteral("AllowFKCJZ")));
        sysSetCheck(chkTHAutoCalcDD, parm(QStringLiteral("THAutoCalcDD")));
        sysSetCheck(chkAutoBuildLLD, parm(QStringLiteral("AutoBuildLLD")));
        sysSetCheck(chkPrintExec, parm(QStringLiteral("PrintExec")));
        // Both boxes are set here because the link between them reacts to clicks, not to
        // setChecked.
        chkAutoCKTip[0]->setChecked(gAutoCKTip != 0);
        chkAutoCKTip[1]->setChecked(gAutoCKTip != 0);
        txtAmountDecimalLen->setText(QString::number(sysSetNumber(parm(QStringLiteral("AmountLen")))));
        txtMoneyDecimalLen->setText(QString::number(sysSetNumber(parm(QStringLiteral("MoneyLen")))));
        // A cost method beyond the buttons leaves none chosen.
        const int cost = sysSetNumber(parm(QStringLiteral("GoodsPriceCalcType")));
        for (int i = 0; i < 3; ++i)
            optPriceCalc[i]->setChecked(i == cost);
        // Not rounded, unlike the decimal lengths above, so a rate of 6.5 is shown as 6.5.
        txtCess->setText(QString::number(LeadingNumber(parm(QStringLiteral("Cess")))));

        // Consumption settings.
        if (loadCmbList) {
            loadCmbList(cmbCK, QStringLiteral("CKSet"));
            loadCmbList(cmbDept, QStringLiteral("DepartMent"));
            loadCmbList(cmbDftPriceType, QStringLiteral("DftPriceType"));
        }
        cmbCK->setEditText(gDftCK);
        cmbDept->setEditText(gCurDept);
        // A price type beyond the list selects nothing. With an empty list even type 0 ends up as
        // -1, because 0 is not below a count of 0.
        cmbDftPriceType->setCurrentIndex(gDftPriceType < cmbDftPriceType->count() ? gDftPriceType : -1);

        // Operation settings.
        for (int i = 0; i < 4; ++i)
            optEnter[i]->setChecked(i == gKeyEnter);
        chkAllowAppend->setChecked(gKeyDownAppend != 0);
        chkShowSysIcon->setChecked(gShowSysIcon != 0);
        chkAutoLog->setChecked(gAutoLog != 0);
        // Here and for the next value 22 days stand in when the parameter has never been stored.
        txtZDDays->setText(QString::number(sysSetNumber(parm(QStringLiteral("ZDDays"), QStringLiteral("22")))));
        txtWHDays->setText(QString::number(sysSetNumber(parm(QStringLiteral("WHDays"), QStringLiteral("22")))));
        sysSetCheck(chkUseZRDaysLY, parm(QStringLiteral("UseZRDaysLY")));
        sysSetCheck(chkUseZRDaysWH, parm(QStringLiteral("UseZRDaysWH")));

        fillFilePage();
        fillVersionPage();
        fillPrinterPage();
    } catch (const std::exception& e) {
        WriteErrLog(this, QStringLiteral("InitSetting"), QStringLiteral("ndParent"), QString::fromUtf8(e.what()));
    }
}

// Writes the parameters from their widgets whether or not they were changed. It relies on
// InitSetting having filled those widgets first, since an unfilled one would be stored as empty or
// 0.
void dlgSysSet::SaveParmSetting()
{
    SetParmValue(QStringLiteral("NeedAudit"), sysSetBit(chkNeedAudit));
    SetParmValue(QStringLiteral("AllowSameMakeOrder"), sysSetBit(chkAllowSameMakeOrder));
    SetParmValue(QStringLiteral("AllowFKCJZ"), sysSetBit(chkAllowFKCJZ));
    SetParmValue(QStringLiteral("AllowZeroKC"), sysSetBit(chkAllowZeroKC));
    SetParmValue(QStringLiteral("THAutoCalcDD"), sysSetBit(chkTHAutoCalcDD));
    SetParmValue(QStringLiteral("AutoBuildLLD"), sysSetBit(chkAutoBuildLLD));
    SetParmValue(QStringLiteral("Cess"), txtCess->text());
    SetParmValue(QStringLiteral("OnlySeeMe"), sysSetBit(chkOnlySeeMe));
    SetParmValue(QStringLiteral("YYCheck"), sysSetBit(chkYYCheck));
    SetParmValue(QStringLiteral("DelState"), sysSetBit(chkDelState));
    SetParmValue(QStringLiteral("PrintOne"), sysSetBit(chkPrintOne));
    SetParmValue(QStringLiteral("PrintExec"), sysSetBit(chkPrintExec));
    SetParmValue(QStringLiteral("StrBarCodeMode"), cmbBarCodeMode->currentText());
    // Stores the number and not the raw text, so an empty box is saved as 0.
    SetParmValue(QStringLiteral("SoftVerDB"), QString::number(sysSetNumber(txtSoftVerDB->text())));
    SetParmValue(QStringLiteral("SoftVerPath"), txtSoftVerPath->text());
    SetParmValue(QStringLiteral("ZDDays"), QString::number(sysSetNumber(txtZDDays->text())));
    SetParmValue(QStringLiteral("WHDays"), QString::number(sysSetNumber(txtWHDays->text())));
    SetParmValue(QStringLiteral("UseZRDaysLY"), sysSetBit(chkUseZRDaysLY));
    SetParmValue(QStringLiteral("UseZRDaysWH"), sysSetBit(chkUseZRDaysWH));
    // When no button is chosen nothing is written, and a cost method that has no button keeps its
    // stored value.
    for (int i = 0; i < 3; ++i)
        if (optPriceCalc[i]->isChecked())
            SetParmValue(QStringLiteral("GoodsPriceCalcType"), QString::number(i));
    // Values the hidden frame cannot show go back as they were.
    SetParmValue(QStringLiteral("ImgSaveMode"), optImgSaveMode[1]->isChecked()   ? QStringLiteral("1")
                                                : optImgSaveMode[0]->isChecked() ? QStringLiteral("0")
                                                                                 : parm(QStringLiteral("ImgSaveMode")));
    SetParmValue(QStringLiteral("ServerFTP"), txtServerFTP->text());
    SetParmValue(QStringLiteral("ServerHTTP"), txtServerHttp->text());
    SetParmValue(QStringLiteral("FtpUser"), txtFtpUser->text());
    // The counterpart of ClearSecretParm in fillFilePage; the two have to be changed together or a
    // stored password could no longer be shown.
    SetParmValue(QStringLiteral("FtpPwd"), StoredSecretParm(txtFtpPwd->text()));
    // No selection means that the stored path number was outside the list, so that number is
    // written again.
    SetParmValue(QStringLiteral("ImgPath"), cmbImgPath->currentIndex() < 0 ? parm(QStringLiteral("ImgPath"))
                                                                          : QString::number(cmbImgPath->currentIndex()));
    SetParmValue(QStringLiteral("ServerSharePath"), txtServerSharePath->text());
    SetParmValue(QStringLiteral("UseServerShare"), sysSetBit(chkUseServerShare));
    SetParmValue(QStringLiteral("FileSaveToDB"), sysSetBit(chkFileSaveDB));
}

// Saves the settings and the parameters, then brings the running program up to date. The inner
// braces end the batch before the reload, so that LoadSysSetting comes after the writing is over.
// InitParmSet likewise has to follow SaveParmSetting to see the new parameters.
void dlgSysSet::SaveSysSetting()
{
    try {
        {
            // Each settings file is written once.
            SettingsBatch batch;
            SaveSettingValue(sysSetEdition(QStringLiteral("ShowRemind")), sysSetBit(chkShowRemind));
            SaveSettingValue(sysSetEdition(QStringLiteral("ShowRemindMinutesFlag")), sysSetBit(chkRemindMinutes));
            SaveSettingValue(sysSetEdition(QStringLiteral("RemindMinutes")), txtRemindMinutes->text());
            SaveSettingValue(QStringLiteral("ShowSysIcon"), sysSetBit(chkShowSysIcon));
            gIniSys.WriteString(QStringLiteral("DBSet"), QStringLiteral("DBType"),
                                optVersion[1]->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
            // With no button chosen the stored KeyEnter is left alone.
            for (int i = 0; i < 4; ++i)
                if (optEnter[i]->isChecked())
                    SaveSettingValue(QStringLiteral("KeyEnter"), QString::number(i));
            SaveSettingValue(QStringLiteral("KeyDownAppend"), sysSetBit(chkAllowAppend));
            SaveSettingValue(kSysKey, mstrCurSysKey);
            // The colours are handed to the hook inside the batch, along with the other settings.
            if (colourHooks.save)
                colourHooks.save(*grdColor);
            SetParmValue(QStringLiteral("MoneyLen"), QString::number(sysSetNumber(txtMoneyDecimalLen->text())));
            SetParmValue(QStringLiteral("AmountLen"), QString::number(sysSetNumber(txtAmountDecimalLen->text())));
            SaveSettingValue(QStringLiteral("DftCK"), cmbCK->currentText().trimmed());
            SaveSettingValue(QStringLiteral("CurDept"), cmbDept->currentText().trimmed());
            // Reading one of the two linked boxes is enough, as a click on either sets the other.
            SaveSettingValue(QStringLiteral("AutoCKTip"), sysSetBit(chkAutoCKTip[0]));
            SaveSettingValue(QStringLiteral("DftPriceType"), QString::number(cmbDftPriceType->currentIndex()));
            SaveSettingValue(QStringLiteral("AutoLog"), sysSetBit(chkAutoLog));
            savePrinterPage();
        }
        SaveParmSetting();
        LoadSysSetting();
        InitParmSet();
        QApplication::processEvents();
    } catch (const std::exception& e) {
        WriteErrLog(this, QStringLiteral("SaveSysSetting"), QStringLiteral("ndParent"), QString::fromUtf8(e.what()));
    }
}

// Checks the number boxes in table order and stops at the first one refused, so the user sees one
// complaint at a time. The caption names the field in that message. The table is built on each
// call, after the pages have created their boxes.
bool dlgSysSet::numbersTyped()
{
    const numread::TypedRule whole{false, 100000, true};
    const struct {
        QLineEdit* box;
        const char* caption;
        numread::TypedRule rule;
    } fields[] = {
        {txtCess, "默认税率", numread::TypedRule{false, 100}},
        {txtAmountDecimalLen, "数量小数位数", numread::TypedRule{false, 10, true}},
        {txtMoneyDecimalLen, "金额小数位数", numread::TypedRule{false, 10, true}},
        {txtZDDays, "天数", whole},
        {txtWHDays, "天数", whole},
        {txtRemindMinutes, "提醒分钟数", whole},
        {txtSoftVerDB, "版本", whole},
    };
    for (const auto& f : fields) {
        if (!f.box)
            continue;
        // A refused text stays for correcting; nothing is saved.
        if (!TakeTypedNumber(*f.box, f.rule, f.box->text(), QString::fromUtf8(f.caption))) {
            f.box->setFocus();
            f.box->selectAll();
            return false;
        }
    }
    return true;
}

// The number check comes before any write, so a refused entry leaves the stored values as they
// were. The connection values go first, then the settings and parameters, then the font size,
// which is saved outside the batch. A true result lets the OK button close the dialog.
bool dlgSysSet::Apply()
{
    if (!numbersTyped())
        return false;
    SaveDBSetting();
    SaveSysSetting();
    SaveSettingValue(QStringLiteral("grdFontSize"), cmbFontSize->currentText());
    // What was changed is now saved, so the four change flags start afresh for the next round.
    IsChangeColor = IsChangeGrid = IsChangeShow = IsChangeCmbList = false;
    ModalResult = 1;
    return true;
}

// Fills the dialog on its first show, and its result decides whether the dialog appears. The
// administrator test comes last, so a refused user causes the loading but does not see the window.
bool dlgSysSet::formLoad()
{
    treeNavigate->setColumnCount(1);
    const QStringList patterns = {QStringLiteral("FFWWWWWNNNNNC"),      QStringLiteral("FFWWWWWEEEEEC"),
                                  QStringLiteral("FWWWWWWNNNNNC"),      QStringLiteral("FFWWWWWNNNNNC"),
                                  QStringLiteral("FFWWWWWNNNNNEEEEEC"), QStringLiteral("FFWWWWWEEEEENNNNNC")};
    // The patterns go in before the stored text is set, because the first item added to an empty
    // box becomes its current text.
    cmbBarCodeMode->addItems(patterns);
    cmbBarCodeMode->setEditText(parm(QStringLiteral("StrBarCodeMode"), QString()));
    if (colourHooks.fill)
        colourHooks.fill(*grdColor);
    InitSetting();
    LoadFormPos(this);
    LoadFontSizeList(cmbFontSize);
    // Set after the size list is loaded, for the same reason as the pattern above; 14 is used when
    // no size has been stored.
    cmbFontSize->setEditText(GetSettingValue(QStringLiteral("grdFontSize"), 14).toString());

    return CheckAdministrator(this);
}

// A first load that returns false leaves the dialog hidden. Hiding and later shows go on to the
// base class.
void dlgSysSet::setVisible(bool visible)
{
    if (visible && !LoadOnFirstShow(this, mLoaded, [this] { return formLoad(); }))
        return;
    QDialog::setVisible(visible);
}

// The OK and Cancel buttons both end here, so the position is saved before the base class closes
// the dialog and, with delete on close set, disposes of it.
void dlgSysSet::done(int result)
{
    SaveFormPos(this);
    QDialog::done(result);
}

// Covers the title-bar button; the position is saved before the base class turns the close into a
// reject.
void dlgSysSet::closeEvent(QCloseEvent* event)
{
    SaveFormPos(this);
    QDialog::closeEvent(event);
}
