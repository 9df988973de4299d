/*
 * Gathers a kind, a folder and a file name for an export and leaves the results in public members
 * for the caller. Init has to run before the dialog is shown, because it fills the list of kinds
 * and suggests a name. Choosing a kind goes through kindChosen, which resets the name box and
 * stores the choice as a setting. OK checks the boxes through chosenFolder, writes the cleaned
 * values back into them, and closes with mRet at 1 once overwriting is settled. A refused value
 * leaves the dialog open with the focus on the field to correct.
 */
#include "exchange/dlgExport.h"

#include "exchange/ExportEngine.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "platform/msgbox/MsgBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// One row of the kind list: text is its caption, note the description shown beside it, and data
// the number kept in the item's UserRole and reported as mlngExportType.
struct Kind {
    const char* text;
    int data;
    const char* note;
};
// data must equal the entry's position, since kindChosen looks the note up as kKinds[data]. A new
// kind goes at the end with the next number.
const Kind kKinds[] = {{"Excel文件", 0, "导出为 Excel 文件格式"},
                       {"导出到 数据交换文件", 1, "导出为本系统的数据交换文件(*.db)"},
                       {"导出到 CSV 文件", 2, ""}};
// Used by ok() for an empty name box and by chosenFolder for a name that ends in a slash.
const QString kNoName = QStringLiteral("文件名不能为空！请重新输入！");

}  // namespace

dlgExport::dlgExport(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("dlgExport"));
    setWindowTitle(QStringLiteral("导出向导"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    lblType = new QLabel(QStringLiteral("导出类型："), this);
    lstType = new QListWidget(this);
    lblNote = new QLineEdit(this);
    lblNote->setReadOnly(true);
    chkExcelType = new QCheckBox(QStringLiteral("导出到Excel时自动调整格式"), this);
    chkExcelType->setChecked(true);
    txtFileName = new QLineEdit(this);
    cmbFilePath = new QComboBox(this);
    cmbFilePath->setObjectName(QStringLiteral("cmbFilePath"));
    // A folder may be typed as well as chosen; OK adds it to the history.
    cmbFilePath->setEditable(true);
    // Without this, pressing Enter in the box would insert the text as typed; folders enter the
    // list through selectFolder instead.
    cmbFilePath->setInsertPolicy(QComboBox::NoInsert);
    cmbBrowFilePath = new QToolButton(this);
    cmbBrowFilePath->setText(QStringLiteral("..."));
    cmdOk = new QPushButton(QStringLiteral("确定"), this);
    cmdCancel = new QPushButton(QStringLiteral("取消"), this);
    cmdOk->setDefault(true);

    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("描述："), this));
    right->addWidget(lblNote);
    right->addWidget(chkExcelType);
    right->addStretch(1);
    auto* kinds = new QHBoxLayout;
    kinds->addWidget(lstType, 1);
    kinds->addLayout(right, 1);
    auto* names = new QGridLayout;
    names->addWidget(new QLabel(QStringLiteral("文件名称："), this), 0, 0);
    names->addWidget(txtFileName, 0, 1, 1, 2);
    names->addWidget(new QLabel(QStringLiteral("文件路径："), this), 1, 0);
    names->addWidget(cmbFilePath, 1, 1);
    names->addWidget(cmbBrowFilePath, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblType);
    layout->addLayout(kinds, 1);
    layout->addLayout(names);
    layout->addLayout(buttons);
    resize(530, 390);

    connect(lstType, &QListWidget::currentRowChanged, this, &dlgExport::kindChosen);
    connect(cmdOk, &QPushButton::clicked, this, &dlgExport::ok);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgExport::cancel);
    connect(cmbBrowFilePath, &QToolButton::clicked, this, &dlgExport::browseFolder);
}

void dlgExport::Init(int lType, QWidget*, const QString& strCaption)
{
    LoadComboHistory(this, cmbFilePath);
    // With no usable history the default output folder becomes the first entry, so the box does
    // not start out blank.
    if (cmbFilePath->currentText().isEmpty() || cmbFilePath->count() == 0)
        selectFolder(gDftPathOutput);
    // ok() stored this as a position in the history, which may be shorter now; an index out of
    // range leaves the selection as it is.
    const int stored = GetSettingValue(QStringLiteral("ImpExpcmbFilePath"), 0).toInt();
    if (stored >= 0 && stored < cmbFilePath->count())
        cmbFilePath->setCurrentIndex(stored);
    // Must be set before a row is selected below, because kindChosen picks the settings key by it.
    mlImpExpType = lType;
    lblType->setText(QStringLiteral("导出类型："));
    // A row change while the list is rebuilt would reach kindChosen and could save over the stored
    // kind before it is read below.
    lstType->blockSignals(true);
    lstType->clear();
    for (const Kind& k : kKinds) {
        auto* item = new QListWidgetItem(QString::fromUtf8(k.text), lstType);
        item->setData(Qt::UserRole, k.data);
    }
    lstType->blockSignals(false);
    const int n = GetSettingValue(QStringLiteral("ExportType"), 0).toInt();
    // Runs kindChosen through the signal, which overwrites the name box; that is why the suggested
    // name is put in afterwards.
    lstType->setCurrentRow(n >= 0 && n < lstType->count() ? n : 0);
    QString name = (strCaption.isEmpty() ? QStringLiteral("导出文件") : strCaption)
                   + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    // Windows does not allow this character in a file name, and a caption may contain it.
    name.remove(QLatin1Char('|'));
    txtFileName->setText(name);
}

void dlgExport::kindChosen(int row)
{
    if (row < 0 || row >= lstType->count())
        return;
    const int data = lstType->item(row)->data(Qt::UserRole).toInt();
    lblNote->setText(QString::fromUtf8(kKinds[data].note));
    mlngExportType = data;
    // The name goes back to the one last confirmed: empty before the first OK.
    txtFileName->setText(mstrFileName);
    chkExcelType->setVisible(data == 0);
    // Saves the row, not the data value, to match setCurrentRow in Init.
    SaveSettingValue(mlImpExpType != 0 ? QStringLiteral("ExportType") : QStringLiteral("ImportType"), row);
}

QString dlgExport::TargetFile() const
{
    // Reads the boxes, not mstrPath and mstrFileName, so ok() has to write the cleaned folder and
    // name back before it calls this.
    return exchange::ExportFileName(cmbFilePath->currentText(), txtFileName->text().trimmed(), mlngExportType);
}

void dlgExport::selectFolder(const QString& folder)
{
    cmbFilePath->setCurrentIndex(AddToComboBoxList(cmbFilePath, folder, Qt::CaseSensitive));
}

QString dlgExport::chosenFolder(QString& name)
{
    // Warns, puts the focus on the field to correct and returns an empty string, which ok() takes
    // as a refusal.
    const auto refuse = [this](const QString& text, QWidget* field) {
        msgbox::Warn(text, this);
        field->setFocus();
        return QString();
    };
    QString folder = cmbFilePath->currentText().trimmed();
    name = txtFileName->text().trimmed();
    // A folder typed before the name counts from the chosen one (or stands by itself).
    if (name.contains(QLatin1Char('/'))) {
        const QFileInfo typed(name);
        // filePath joins a relative path and returns an absolute one unchanged. With D:/out
        // chosen, "july/list" gives D:/out/july and list, while "E:/x/list" gives E:/x and list.
        folder = QDir(folder).filePath(typed.path());
        name = typed.fileName().trimmed();
        if (name.isEmpty())
            return refuse(kNoName, txtFileName);
    }
    // Tested after the join, so a full path typed in the name box passes even when the folder box
    // is empty.
    if (folder.isEmpty() || QDir::isRelativePath(folder))
        return refuse(QStringLiteral("文件路径") + folder + QStringLiteral("不是完整的路径！请重新输入！"), cmbFilePath);
    // Resolves ".." and doubled slashes, so that one folder does not enter the history under
    // several spellings.
    folder = QDir::cleanPath(folder);
    const QFileInfo at(folder);
    if (at.exists() && !at.isDir())
        return refuse(QStringLiteral("文件路径") + folder + QStringLiteral("不是文件夹！请重新输入！"), cmbFilePath);
    if (!at.exists() && !CreateFilePathEx(folder + QLatin1Char('/')))
        return refuse(QStringLiteral("文件路径") + folder + QStringLiteral("无法创建！"), cmbFilePath);
    // A new QFileInfo is needed: the one above may hold cached answers from before the folder was
    // made.
    if (!QFileInfo(folder).isWritable())
        return refuse(QStringLiteral("文件路径") + folder + QStringLiteral("不能写入！请重新选择！"), cmbFilePath);
    return folder;
}

void dlgExport::ok()
{
    if (txtFileName->text().trimmed().isEmpty()) {
        msgbox::Warn(kNoName, this);
        txtFileName->setFocus();
        return;
    }
    if (lstType->currentRow() < 0) {
        msgbox::Warn(QStringLiteral("请选择导出文件类型！"), this);
        return;
    }
    QString name;
    const QString folder = chosenFolder(name);
    if (folder.isEmpty())
        return;
    // These two lines feed TargetFile below, which reads the boxes.
    selectFolder(folder);
    txtFileName->setText(name);
    SaveComboHistory(this, cmbFilePath);
    SaveSettingValue(QStringLiteral("ImpExpcmbFilePath"), cmbFilePath->currentIndex());
    mstrPath = folder;
    mstrFileName = txtFileName->text().trimmed();
    mlngExportType = lstType->currentItem()->data(Qt::UserRole).toInt();
    // Declining keeps the dialog open, but the folder, the history entry and mstrFileName are
    // already stored, so a change of kind now brings this name back.
    if (!ConfirmOverwrite(TargetFile(), this)) {
        txtFileName->setFocus();
        return;
    }
    mRet = 1;
    accept();
}

// Marks a press of the cancel button with 2; the value that stands for a confirmed export is 1,
// set in ok().
void dlgExport::cancel()
{
    mRet = 2;
    reject();
}

void dlgExport::browseFolder()
{
    const QString folder = BrowseFolderEx(this, cmbFilePath->currentText());
    if (folder.isEmpty())
        return;
    selectFolder(folder);
}
