/*
 * Builds one dialog whose controls are rearranged and filled according to a mode number, so that
 * many small questions share it. Init stores the mode and the message, restores the window place
 * and lets LoadEx set the controls up; a choice in the field box then refills the value box
 * through OnFieldClick. OK only hides the box and leaves the controls readable, while cancelling
 * also unloads it. mLoaded tells whether a window place is still to be saved, and mMode is part of
 * the name it is saved under.
 */
#include "lists/dlgInput.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/MachineInfo.h"
#include "foundation/NumberText.h"
#include "foundation/PasswordBox.h"
#include "foundation/SettingsStore.h"
#include "lists/CmbList.h"
#include "lists/ComboFill.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Units.h"
#include "security/DataPermission.h"
#include "security/SecretFieldStore.h"
#include "shell/WindowClasses.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLatin1Char>
#include <QLatin1String>
#include <QLineEdit>
#include <QListWidget>
#include <QListWidgetItem>
#include <QPushButton>
#include <QString>
#include <QStringList>

namespace {

const QString kCaption = QStringLiteral("输入框");
const QString kSecretPrompt =
    QStringLiteral("管理员将不受此保密字段限制，一般操作员只能查看自己录入资料的详细信息，而不能查看他人录入资料的保密字段信息");

// Positions and sizes in this code are written in twips and pass through here before they reach
// Qt.
int px(int twips)
{
    return grid::TwipsToPixels(twips);
}

int twips(int pixels)
{
    return grid::PixelsToTwips(pixels);
}

// The grid type a message gives: its leading number, 0 when that is no 32-bit whole number.
int gridTypeOf(const QVariant& message)
{
    return RoundToInt32(LeadingNumber(message.toString())).value_or(0);
}

// Giving the list to the constructor appends the row and makes the list its owner, so callers
// neither add nor delete it.
QListWidgetItem* addRow(QListWidget* list, const QString& text, int value, bool checked)
{
    auto* item = new QListWidgetItem(text, list);
    item->setData(Qt::UserRole, value);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

}  // namespace

dlgInput::dlgInput(QWidget* parent) : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(kCaption);
    lblInput = new QLabel(QStringLiteral("请选择相应字段"), this);
    lblInput->setObjectName(QStringLiteral("lblInput"));
    lblInput->setWordWrap(true);
    lblInput->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    cmbField = new QComboBox(this);
    cmbField->setObjectName(QStringLiteral("cmbField"));
    cmbEdit = new QComboBox(this);
    cmbEdit->setObjectName(QStringLiteral("cmbEdit"));
    // Both boxes accept typed text, and NoInsert keeps Enter from turning that text into a new
    // entry.
    for (QComboBox* box : {cmbField, cmbEdit}) {
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        // Filling the box selects nothing: only a choice does.
        box->setPlaceholderText(QStringLiteral(" "));
    }
    txtEdit = new QLineEdit(this);
    txtEdit->setObjectName(QStringLiteral("txtEdit"));
    lstBox = new QListWidget(this);
    lstBox->setObjectName(QStringLiteral("lstBox"));
    lstBox->hide();
    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    resize(px(5655), px(2415));
    Place(lblInput, 360, 120, 5175, 615);
    Place(cmbField, 360, 840, 3015);
    // The value box and the text entry share one place; a mode that calls for one of them hides
    // the other.
    Place(cmbEdit, 360, 1320, 5055);
    Place(txtEdit, 360, 1320, 5055, 270);
    Place(lstBox, 0, 0, 5535, 1740);
    Place(cmdOK, 2400, 1920, 1215, 375);
    Place(cmdCancel, 3840, 1920, 1215, 375);

    connect(cmdOK, &QPushButton::clicked, this, &dlgInput::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgInput::reject);
    connect(lstBox, &QListWidget::itemDoubleClicked, this, &dlgInput::accept);
    // Clearing the box reports index -1; the test keeps that from loading a value list for no
    // field.
    connect(cmbField, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            OnFieldClick();
    });
}

// After OK the box is still loaded, so a caller that deletes it without Unload gets its place
// saved here. After Unload mLoaded is false and nothing is saved twice.
dlgInput::~dlgInput()
{
    if (mLoaded)
        SaveFormPosEx(this, QString::number(mMode));
}

// A negative height, the default, means the control's own preferred height, which suits the combo
// boxes.
void dlgInput::Place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(px(left), px(top), px(width), height < 0 ? w->sizeHint().height() : px(height));
}

bool dlgInput::Init(int mode, const QVariant& message, const QString& tableName)
{
    // Starts as cancelled, so that only accept can turn the answer into 1.
    mRet = 2;
    // Must be set before LoadEx: filling a box there can fire OnFieldClick, which decides by mMode
    // whether to touch the value box.
    mMode = mode;
    mMessage = message.toString();
    // The saved place is read only for a box that is not loaded. A second Init without Unload
    // leaves the window where it stands.
    if (!mLoaded) {
        setWindowTitle(kCaption);
        LoadFormPosEx(this, QString::number(mode));
        mLoaded = true;
    }
    const bool ok = LoadEx(mode, message);
    // Stored after LoadEx, so the group list of OnFieldClick can use the new table only for
    // choices made once Init has returned.
    mTableName = tableName;
    return ok;
}

void dlgInput::SetMsg(const QString& text)
{
    lblInput->setText(text);
}

void dlgInput::SetGridType(int gridType)
{
    mGridType = gridType;
}

// For "GroupID|Group" this gives "GroupID"; a text without a bar comes back whole.
QString dlgInput::FieldKey() const
{
    return cmbField->currentText().section(QLatin1Char('|'), 0, 0);
}

// The grid type ends the name, so each grid type has a remembered choice of its own: for type 3
// the name ends in "cmbField3".
QString dlgInput::FieldSettingName() const
{
    return FormName(this) + cmbField->objectName() + QString::number(mGridType);
}

// The position is remembered, not the key, so the field box must be filled first, and in the same
// order as when the choice was saved. Without a saved value the first field is taken; a position
// outside the present list selects nothing.
void dlgInput::RegLoadCmbField()
{
    if (cmbField->count() == 0)
        return;
    const int index = GetSettingValue(FieldSettingName(), 0).toInt();
    if (index < 0 || index >= cmbField->count())
        return;
    // Qt sends no change signal when the index stays the same, so the value list is then loaded by
    // a direct call.
    if (cmbField->currentIndex() == index)
        OnFieldClick();
    else
        cmbField->setCurrentIndex(index);
}

// Saves the place while mMode still names the mode it belongs to. Clearing mLoaded makes the next
// Init read a place again and stops the destructor from saving once more.
void dlgInput::Unload()
{
    if (mLoaded)
        SaveFormPosEx(this, QString::number(mMode));
    mLoaded = false;
    hide();
}

void dlgInput::accept()
{
    mRet = 1;
    // The index is -1 when no entry was chosen, for instance when the text was only typed;
    // RegLoadCmbField passes over such a value.
    if (cmbField->count() > 0)
        SaveSettingValue(FieldSettingName(), cmbField->currentIndex());
    QDialog::accept();
}

// The close button of the title bar arrives here too, because QDialog's close handling calls
// reject. Unlike accept this unloads at once, as there is no answer to read.
void dlgInput::reject()
{
    mRet = 2;
    QDialog::reject();
    Unload();
}

void dlgInput::keyPressEvent(QKeyEvent* event)
{
    // Esc does not cancel this box.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Turns the box into a tall check list with the prompt above it and the buttons below. At a height
// of 9000 twips the list runs from 1000 to 7800 (9000 - 2200 high) and the buttons start at 8000.
// The width stays as the restored window place set it.
void dlgInput::ListLayout()
{
    cmbField->move(0, 0);
    cmbField->hide();
    resize(width(), px(9000));
    // Read back from the window, so that the list and buttons follow the height it really has.
    const int h = twips(height());
    Place(lstBox, 0, 1000, twips(lstBox->width()), h - 2200);
    cmdOK->move(cmdOK->x(), px(h - 1000));
    cmdCancel->move(cmdCancel->x(), px(h - 1000));
    cmbEdit->hide();
    txtEdit->hide();
    lstBox->show();
}

void dlgInput::LoadUsers()
{
    if (gDbAdo)
        LoadComboListBySqlEx(cmbField, *gDbAdo, QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
                             QStringLiteral("Name"), QString(), true);
}

// Fills the check list with the GridDisp rows of mGridType and ticks those named in mMessage, a
// bar-separated list of keys. False when there is no system connection or the query fails, which
// Init passes on to its caller.
bool dlgInput::LoadKeyedFields(bool ordered)
{
    if (!gDbSys)
        return false;
    const auto rs = gDbSys->OpenRecordset(QStringLiteral("Select * From GridDisp  Where GridType=?")
                                              + (ordered ? QStringLiteral(" Order By OrderNo") : QString()),
                                          {mGridType});
    if (!rs)
        return false;
    // The bars around both sides make only whole keys match: "A|BC" becomes "|A|BC|", which
    // contains "|A|" and "|BC|" but not "|B|".
    const QString saved = QLatin1Char('|') + mMessage + QLatin1Char('|');
    for (; !rs->Eof(); rs->MoveNext()) {
        const QString key = rs->Text(QStringLiteral("Key"));
        addRow(lstBox, key + QLatin1Char('|') + rs->Text(QStringLiteral("Name")), rs->Int(QStringLiteral("ID")),
               saved.contains(QLatin1Char('|') + key + QLatin1Char('|')));
    }
    return true;
}

// First undoes what an earlier mode may have changed (caption, list, prompt size), then sets up
// the given mode. An unknown mode changes nothing more and still counts as success.
bool dlgInput::LoadEx(int mode, const QVariant& message)
{
    setWindowTitle(kCaption);
    lstBox->hide();
    Place(lblInput, 360, 120, 5175, 615);
    const auto texts = [this](const QString& caption, const QString& prompt) {
        setWindowTitle(caption);
        lblInput->setText(prompt);
    };
    // Showing a control before its dialog is on screen only marks it; it appears together with the
    // dialog.
    const auto shown = [](std::initializer_list<QWidget*> show, std::initializer_list<QWidget*> hide) {
        for (QWidget* w : show)
            w->show();
        for (QWidget* w : hide)
            w->hide();
    };
    bool ok = true;
    switch (mode) {
    case 0:
        texts(kCaption, QStringLiteral("请输入相应的信息"));
        cmbField->hide();
        break;
    case 2:
        texts(QStringLiteral("请输入密码"), mMessage);
        shown({txtEdit}, {cmbField, cmbEdit});
        // The prompt may take the room of the field list, down to the entry.
        Place(lblInput, 360, 120, 5175, 1140);
        SetPasswordBox(txtEdit);
        break;
    case 3:
        // Needed before the caller calls RegLoadCmbField, since the grid type is part of the
        // setting's name.
        mGridType = gridTypeOf(message);
        texts(kCaption, QStringLiteral("请选择对应的字段信息进行批量修改"));
        shown({cmbField, cmbEdit}, {txtEdit});
        break;
    case 4:
        texts(QStringLiteral("请选择计费方法"), QStringLiteral("请选择计费方法"));
        shown({cmbEdit}, {cmbField, txtEdit});
        LoadCmbList(cmbEdit, QStringLiteral("ratetype"), true, 0);
        break;
    case 5:
        texts(QStringLiteral("请输入数量"), QStringLiteral("请选择消费数量"));
        shown({txtEdit}, {cmbField, cmbEdit});
        txtEdit->setText(mMessage);
        break;
    case 6:
        texts(QStringLiteral("设置当班时间段"),
              QStringLiteral("请输入班次时间段 类似 02:00:00 这样！当班时间会自动 从当天的 02:00:00 到 第二天的  01:59:59"));
        shown({txtEdit}, {cmbField, cmbEdit});
        txtEdit->setText(mMessage);
        break;
    case 7:
        // The message does double duty here: its leading number is the grid type, and its whole
        // text is both caption and prompt.
        mGridType = gridTypeOf(message);
        texts(mMessage, mMessage);
        shown({lstBox}, {cmbField, cmbEdit, txtEdit});
        break;
    case 8: {
        texts(QStringLiteral("设置保密字段"), kSecretPrompt);
        ListLayout();
        LoadUsers();
        const auto rs = gDbSys ? gDbSys->OpenRecordset(
                                     QStringLiteral("Select * From GridDisp Where GridType=3 Order By OrderNo"))
                               : nullptr;
        // The ticks come from the stored secret field keys, not from the message as in
        // LoadKeyedFields. The rows carry the value 0, so only the key before the bar identifies
        // them.
        const QStringList chosen = SecretFieldKeys();
        for (; rs && !rs->Eof(); rs->MoveNext()) {
            const QString key = rs->Text(QStringLiteral("Key"));
            addRow(lstBox, key + QLatin1Char('|') + rs->Text(QStringLiteral("Caption")), 0, chosen.contains(key));
        }
        break;
    }
    case 9:
        mGridType = gridTypeOf(message);
        texts(kCaption, QStringLiteral("请选择要导出的字段,在下面输入每行的列数"));
        shown({cmbField, txtEdit}, {cmbEdit});
        break;
    case 10:
    case 11:
        if (mode == 10)
            texts(QStringLiteral("删除单据"), QStringLiteral("请选择用户，并在下面输入密码！需要有管理员权限才能删除单据！"));
        else
            texts(QStringLiteral("赠单消费"), QStringLiteral("请选择用户，并在下面输入密码！需要有管理员权限才能赠单！"));
        shown({cmbField, txtEdit}, {cmbEdit, lstBox});
        LoadUsers();
        // Puts the message into the box as text without choosing an entry, so the current index
        // does not follow it.
        cmbField->setEditText(mMessage);
        if (mode == 11)
            txtEdit->clear();
        SetPasswordBox(txtEdit);
        break;
    case 12: {
        texts(kCaption, QStringLiteral("请选择字体"));
        // The message must hold an object pointer; with anything else the conversion gives null
        // and the set-up fails before the boxes are filled.
        const auto* grid = qobject_cast<const QWidget*>(message.value<QObject*>());
        if (!grid)
            return false;
        shown({cmbField, cmbEdit}, {txtEdit});
        cmbField->clear();
        cmbField->addItem(QStringLiteral("常规"));
        cmbField->addItem(QStringLiteral("粗体"));
        // Entry 0 is the regular style and entry 1 the bold one. The change signal reaches
        // OnFieldClick, which returns for this mode and so leaves the size box alone.
        cmbField->setCurrentIndex(grid->font().bold() ? 1 : 0);
        LoadFontSizeList(cmbEdit);
        cmbEdit->setEditText(GeneralNumberText(grid->font().pointSizeF()));
        break;
    }
    case 13:
        texts(kCaption, QStringLiteral("请输入数据"));
        shown({txtEdit}, {cmbField, cmbEdit});
        txtEdit->setText(mMessage);
        break;
    case 14: {
        texts(QStringLiteral("隐藏下拉订单列表"), QStringLiteral("选择不想显示的订单形式"));
        ListLayout();
        const auto rs = gDbSys ? gDbSys->OpenRecordset(QStringLiteral("Select * From OrderList  Order By SoftID,ID")) : nullptr;
        if (!rs)
            return false;
        // A tick means hidden: rows whose IsHide is not 0 start checked, and each row carries its
        // ID as value.
        for (; !rs->Eof(); rs->MoveNext())
            addRow(lstBox, rs->Text(QStringLiteral("Name")), rs->Int(QStringLiteral("ID")),
                   rs->Number(QStringLiteral("IsHide")) != 0);
        break;
    }
    case 15:
        texts(QStringLiteral("设置校验字段"), QStringLiteral("请设置需要校验的字段"));
        ListLayout();
        ok = LoadKeyedFields(false);
        break;
    case 16: {
        setWindowTitle(QStringLiteral("请输入评审意见"));
        shown({cmbEdit}, {cmbField, txtEdit});
        LoadCmbList(cmbEdit, QStringLiteral("AuthCont"), true, 0);
        // With no entry to offer, the set-up fails and the caller does not show the box.
        if (cmbEdit->count() == 0)
            return false;
        // The first entry is the fallback; an entry equal to the message replaces it, and a
        // message that matches none leaves it chosen.
        cmbEdit->setCurrentIndex(0);
        if (!mMessage.isEmpty())
            if (const int at = cmbEdit->findText(mMessage, Qt::MatchExactly); at >= 0)
                cmbEdit->setCurrentIndex(at);
        break;
    }
    case 17:
        texts(QStringLiteral("请选择供应商"), QStringLiteral("请选择供应商"));
        shown({cmbEdit}, {cmbField, txtEdit});
        if (gDbAdo)
            LoadComboListBySqlEx(cmbEdit, *gDbAdo, QStringLiteral("Select ID, Code,Name From Pub_Vender   Order By OrderNo"),
                                 QStringLiteral("Name"), QString(), true);
        break;
    case 18:
        texts(QStringLiteral("请选择领料人"), QStringLiteral("请选择领料人"));
        shown({cmbEdit}, {cmbField, txtEdit});
        LoadCmbList(cmbEdit, QStringLiteral("empman"), false, 0);
        break;
    case 19:
        texts(QStringLiteral("设置保密字段"), kSecretPrompt);
        ListLayout();
        ok = LoadKeyedFields(true);
        break;
    case 20:
        texts(QStringLiteral("设置严管字段"),
              QStringLiteral("管理员将不受此严管字段限制，一般操作员只能在新增的时候录入严管字段的信息，无法修改严管字段信息"));
        ListLayout();
        ok = LoadKeyedFields(true);
        break;
    default:
        break;
    }
    // Selects the whole entry, so that typing replaces a value put there from the message.
    txtEdit->setSelection(0, txtEdit->text().size());
    return ok;
}

// Loads the values that fit the chosen field into the value box. The modes listed first use the
// two boxes independently; in mode 12, for one, a refill would replace the font sizes.
void dlgInput::OnFieldClick()
{
    switch (mMode) {
    case 8:
    case 10:
    case 11:
    case 12:
    case 13:
    case 17:
        return;
    default:
        break;
    }
    const QString key = FieldKey();
    LoadCmbList(cmbEdit, key, true, 0);
    if (key != QLatin1String("GroupID"))
        return;
    // Groups come from the caller's table, so whatever LoadCmbList found under this key is
    // dropped. Without a connection or a proper table name the box stays empty.
    cmbEdit->clear();
    // A table name cannot be bound as a parameter and is joined into the statement, hence the
    // identifier test first.
    if (gDbAdo && db::sql::IsIdentifier(mTableName)) {
        // The groups of the user's group right.
        const QString right = GetDataPermFilter(mTableName, QStringLiteral("ID"));
        // An empty right adds no Where, and all rows of the table are listed.
        LoadComboListBySqlEx(cmbEdit, *gDbAdo,
                             QStringLiteral("Select * From ") + mTableName +
                                 (right.isEmpty() ? QString() : QStringLiteral(" Where ") + right),
                             QStringLiteral("Name"), QString(), true);
    }
}

// Gives nothing also when the set-up fails, as with an empty opinion list. The box can be typed
// into, so an empty string is a possible answer and differs from a cancelled one.
std::optional<QString> AskReviewOpinion()
{
    dlgInput box(shell::MainWindow());
    if (!box.Init(16))
        return std::nullopt;
    box.setWindowTitle(QStringLiteral("请输入评审意见"));
    box.exec();
    if (box.mRet != 1)
        return std::nullopt;
    const QString opinion = box.cmbEdit ? box.cmbEdit->currentText() : QString();
    // Comes after the text is read and saves the window place; the destructor then finds nothing
    // left to save.
    box.Unload();
    return opinion;
}
