/*
 * Collects the options for re-coding and keeps them in the settings from one use to the next. The
 * constructor builds and connects the controls, then loads the stored options into them. Confirm
 * copies the choices into the public members, stores them and ends with mRet 1, while Cancel
 * stores only the position. No code is changed here: the caller acts on the members and controls
 * once the dialog has closed.
 */
#include "records/dlgReCode.h"

#include "foundation/FormPosition.h"
#include "foundation/NumberText.h"
#include "foundation/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace records {

namespace {

// Puts the dialog name before the word, so "optType" is stored as "dlgReCodeoptType". Loading and
// saving both build their keys here and must use the same words.
QString ReCodeKey(const char* word) { return QStringLiteral("dlgReCode") + QString::fromLatin1(word); }

int ReCodeSetting(const char* word, int def) { return GetSettingValue(ReCodeKey(word), def).toInt(); }

}  // namespace

dlgReCode::dlgReCode(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgReCode"));
    setWindowTitle(QStringLiteral("重新编码"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    auto* main = new QVBoxLayout(this);
    // The layout holds the dialog at its size hint, so the user cannot resize it.
    main->setSizeConstraint(QLayout::SetFixedSize);
    auto* note1 = new QLabel(QStringLiteral("重新编码后，编码将变得比较规范方便查找，强烈建议用户从其他数据源（Excel，Access等）导入数据后做一次重新编码工作"), this);
    note1->setWordWrap(true);
    auto* note2 = new QLabel(QStringLiteral("注意：对于商品资料编码，Code必须唯一，可以采用规则2或者3快速生成编码规则"), this);
    note2->setWordWrap(true);
    main->addWidget(note1);
    main->addWidget(note2);
    auto* startRow = new QHBoxLayout;
    chkStartNo = new QCheckBox(QStringLiteral("应用起始编号"), this);
    txtStartNo = new QLineEdit(this);
    startRow->addWidget(chkStartNo);
    startRow->addWidget(txtStartNo);
    main->addLayout(startRow);
    chkReCodeNull = new QCheckBox(QStringLiteral("只对空编码重新编码"), this);
    main->addWidget(chkReCodeNull);

    // Radio buttons with the same parent exclude one another. The three group boxes therefore keep
    // range, field and rule as independent choices.
    auto* range = new QGroupBox(QStringLiteral("编码范围"), this);
    auto* rangeLayout = new QHBoxLayout(range);
    optRange[0] = new QRadioButton(QStringLiteral("全部"), range);
    optRange[1] = new QRadioButton(QStringLiteral("选定行"), range);
    rangeLayout->addWidget(optRange[0]);
    rangeLayout->addWidget(optRange[1]);
    main->addWidget(range);
    auto* field = new QGroupBox(QStringLiteral("重编编码 字段"), this);
    auto* fieldLayout = new QHBoxLayout(field);
    optType[0] = new QRadioButton(QStringLiteral("编码Code"), field);
    optType[1] = new QRadioButton(QStringLiteral("条码BarCode"), field);
    fieldLayout->addWidget(optType[0]);
    fieldLayout->addWidget(optType[1]);
    main->addWidget(field);

    auto* rule = new QGroupBox(QStringLiteral("编码规则"), this);
    auto* ruleLayout = new QGridLayout(rule);
    // The array index is the rule number kept in mlngReCodeType, so the buttons must stay in this
    // order. The "&" makes the digit a keyboard shortcut.
    optReCodeType[0] = new QRadioButton(QStringLiteral("&1.按前最加前缀"), rule);
    optReCodeType[1] = new QRadioButton(QStringLiteral("&2.改变Code字段，Code=CodeEx"), rule);
    optReCodeType[2] = new QRadioButton(QStringLiteral("&3.改变CodeEx字段，CodeEx=Code"), rule);
    txtPreCode = new QLineEdit(rule);
    txtCodeLen = new QLineEdit(rule);
    chkAddTpye[0] = new QCheckBox(QStringLiteral("+"), rule);
    chkAddTpye[1] = new QCheckBox(QStringLiteral("+"), rule);
    ruleLayout->addWidget(optReCodeType[0], 0, 0);
    ruleLayout->addWidget(txtPreCode, 0, 1);
    ruleLayout->addWidget(new QLabel(QStringLiteral("编码长度为"), rule), 0, 2);
    ruleLayout->addWidget(txtCodeLen, 0, 3);
    ruleLayout->addWidget(optReCodeType[1], 1, 0);
    ruleLayout->addWidget(chkAddTpye[0], 1, 1);
    ruleLayout->addWidget(new QLabel(QStringLiteral("ID,针对商品资料编码"), rule), 1, 2, 1, 2);
    ruleLayout->addWidget(optReCodeType[2], 2, 0);
    ruleLayout->addWidget(chkAddTpye[1], 2, 1);
    ruleLayout->addWidget(new QLabel(QStringLiteral("ID,针对商品资料编码"), rule), 2, 2, 1, 2);
    main->addWidget(rule);
    chkReCodeGroup = new QCheckBox(QStringLiteral("重新编码自动加上所在分组编码作为前缀"), this);
    chkRecodeAutoExport = new QCheckBox(QStringLiteral("重新编码完毕后，自动导出编码对照表到Excel"), this);
    main->addWidget(chkReCodeGroup);
    main->addWidget(chkRecodeAutoExport);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    main->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { Cancel(); });
    // A change of range toggles both buttons, one off and one on; only the one going on may set
    // mlngRange.
    for (int i = 0; i < 2; ++i)
        connect(optRange[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on)
                mlngRange = i;
        });
    connect(chkReCodeNull, &QCheckBox::toggled, this, [this](bool on) { mlngReCodeNull = on ? 1 : 0; });
    // Comes last because it needs the controls, and because the connected handlers then follow the
    // values it sets.
    LoadOptions();
}

void dlgReCode::LoadOptions()
{
    mRet = 2;
    mlngType = ReCodeSetting("optType", 0);
    mlngReCodeNull = ReCodeSetting("chkReCodeNull", 0);
    mlngRange = ReCodeSetting("optRange", 0);
    // A stored value other than 1 selects the first button: 5 checks optType[0], and mlngType
    // keeps the 5 until Confirm reads the button.
    optType[mlngType == 1 ? 1 : 0]->setChecked(true);
    optRange[mlngRange == 1 ? 1 : 0]->setChecked(true);
    // The value is used as an array index on the next line, so it is forced into 0 to 2: a stored
    // 7 becomes 2, and -1 becomes 0.
    mlngReCodeType = std::clamp(ReCodeSetting("optReCodeType", 0), 0, 2);
    optReCodeType[mlngReCodeType]->setChecked(true);
    chkAddTpye[0]->setChecked(ReCodeSetting("AddType0", 0) == 1);
    // Unlike the first "+ID" switch, this one is on when nothing has been stored yet.
    chkAddTpye[1]->setChecked(ReCodeSetting("AddType1", 1) == 1);
    chkReCodeNull->setChecked(mlngReCodeNull == 1);
    txtPreCode->setText(GetSettingValue(ReCodeKey("PreCode"), QStringLiteral("A")).toString());
    txtCodeLen->setText(GetSettingValue(ReCodeKey("CodeLen"), 6).toString());
    chkReCodeGroup->setChecked(ReCodeSetting("ReCodeGroup", 0) == 1);
    chkRecodeAutoExport->setChecked(ReCodeSetting("RecodeAutoExport", 0) == 1);
    chkStartNo->setChecked(ReCodeSetting("chkStartNo", 0) == 1);
    // mlngStartNo only supplies the default here. The stored number goes to the text box, and the
    // member receives it in Confirm.
    txtStartNo->setText(GeneralNumberText(LeadingNumber(GetSettingValue(ReCodeKey("mlngStartNo"), mlngStartNo).toString())));
    LoadFormPos(this);
}

// Takes some values from members and others straight from the controls, so Confirm must update the
// members before calling it.
void dlgReCode::SaveOptions()
{
    // Lives until the function returns, so that it spans all the writes below.
    SettingsBatch batch;
    SaveSettingValue(ReCodeKey("optType"), mlngType);
    SaveSettingValue(ReCodeKey("chkReCodeNull"), mlngReCodeNull);
    SaveSettingValue(ReCodeKey("optRange"), mlngRange);
    SaveSettingValue(ReCodeKey("optReCodeType"), mlngReCodeType);
    SaveSettingValue(ReCodeKey("AddType0"), chkAddTpye[0]->isChecked() ? 1 : 0);
    SaveSettingValue(ReCodeKey("AddType1"), chkAddTpye[1]->isChecked() ? 1 : 0);
    SaveSettingValue(ReCodeKey("PreCode"), txtPreCode->text());
    SaveSettingValue(ReCodeKey("CodeLen"), txtCodeLen->text());
    SaveSettingValue(ReCodeKey("ReCodeGroup"), chkReCodeGroup->isChecked() ? 1 : 0);
    SaveSettingValue(ReCodeKey("RecodeAutoExport"), chkRecodeAutoExport->isChecked() ? 1 : 0);
    SaveSettingValue(ReCodeKey("chkStartNo"), mlchkStartNo);
    SaveSettingValue(ReCodeKey("mlngStartNo"), GeneralNumberText(mlngStartNo));
}

// Range and "only empty codes" are not read here, since their toggled handlers keep those members
// current. The other members are taken from the controls first, then SaveOptions stores them.
void dlgReCode::Confirm()
{
    mRet = 1;
    for (int i = 0; i < 3; ++i)
        if (optReCodeType[i]->isChecked())
            mlngReCodeType = i;
    mlngType = optType[1]->isChecked() ? 1 : 0;
    mlngStartNo = LeadingNumber(txtStartNo->text());
    mlchkStartNo = chkStartNo->isChecked() ? 1 : 0;
    SaveOptions();
    SaveFormPos(this);
    done(QDialog::Accepted);
}

// The settings keep their old options, but mlngRange and mlngReCodeNull may already hold new
// choices, so a caller has to check mRet before using the members.
void dlgReCode::Cancel()
{
    mRet = 2;
    SaveFormPos(this);
    done(QDialog::Rejected);
}

}  // namespace records
