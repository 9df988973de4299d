/*
 * Lets the user choose a window skin, its colour scheme and font size, and a command bar theme,
 * then applies and stores the choice. Picking a skin kind fills the list from SkinsOfType, picking
 * a row fills the two combo boxes from that skin's ini entries, and saving looks up the entry that
 * matches both boxes. Theme and skin-option clicks act on the running program at once, while the
 * skin itself is loaded only on OK or Apply. Saved settings are read from globals on the first
 * show.
 */
#include "startup/frmOption.h"

#include "foundation/FormPosition.h"
#include "foundation/SettingsStore.h"
#include "startup/MachineSettings.h"
#include "startup/Services.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QVBoxLayout>

#include <utility>

frmOption::frmOption(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmOption"));
    setWindowTitle(QStringLiteral("界面方案"));
    setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    setWindowFlag(Qt::WindowMaximizeButtonHint, false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    optLocalSkins = new QRadioButton(QStringLiteral("本地皮肤"), this);
    optSystemSkins = new QRadioButton(QStringLiteral("系统皮肤"), this);
    optSkinType = new QRadioButton(QStringLiteral("无皮肤"), this);
    optSkinType->setChecked(true);
    lstSkins = new QListWidget(this);
    cboColorScheme = new QComboBox(this);
    cboFontSize = new QComboBox(this);

    auto* skinOptions = new QGroupBox(QStringLiteral("皮肤选项"), this);
    chkApplyFrameSkin = new QCheckBox(QStringLiteral("Apply Frame Skin"), skinOptions);
    chkApplyMetrics = new QCheckBox(QStringLiteral("Apply Metrics"), skinOptions);
    chkApplyColors = new QCheckBox(QStringLiteral("Apply Colors"), skinOptions);
    auto* optionsLayout = new QVBoxLayout(skinOptions);
    for (QCheckBox* c : {chkApplyFrameSkin, chkApplyMetrics, chkApplyColors}) {
        // Checked before the toggled signals are connected, so building the dialog does not change
        // the framework's options.
        c->setChecked(true);
        optionsLayout->addWidget(c);
    }

    auto* themes = new QGroupBox(QStringLiteral("CommandBars 外观"), this);
    auto* themesLayout = new QVBoxLayout(themes);
    auto* themeGroup = new QButtonGroup(this);
    const QStringList captions = {QStringLiteral("Office 2000"), QStringLiteral("Office XP"),
                                  QStringLiteral("Office 2003"), QStringLiteral("Native WinXP"),
                                  QStringLiteral("Whidbey")};
    for (int i = 0; i < captions.size(); ++i) {
        auto* o = new QRadioButton(captions[i], themes);
        // The button id equals its index in optCommandBarTheme; the same number is used for
        // gVisualTheme and stored as VisualTheme.
        themeGroup->addButton(o, i);
        themesLayout->addWidget(o);
        optCommandBarTheme << o;
    }
    // The colour themes of the gradient look; never shown.
    optBlue = new QRadioButton(QStringLiteral("Blue"), themes);
    optOlive = new QRadioButton(QStringLiteral("Olive"), themes);
    optMetallic = new QRadioButton(QStringLiteral("Metallic"), themes);
    // These stay outside themeGroup, so checking one does not uncheck the selected command bar
    // theme.
    for (QRadioButton* o : {optBlue, optOlive, optMetallic})
        o->hide();
    chkSaveToolBar = new QCheckBox(QStringLiteral("允许工具栏自定义保存"), this);
    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdApply = new QPushButton(QStringLiteral("应用(&A)"), this);

    auto* kinds = new QHBoxLayout;
    kinds->addWidget(optLocalSkins);
    kinds->addWidget(optSystemSkins);
    kinds->addWidget(optSkinType);
    kinds->addStretch();
    auto* schemes = new QGridLayout;
    schemes->addWidget(new QLabel(QStringLiteral("颜色设置:"), this), 0, 0);
    schemes->addWidget(cboColorScheme, 0, 1);
    schemes->addWidget(new QLabel(QStringLiteral("字体:"), this), 1, 0);
    schemes->addWidget(cboFontSize, 1, 1);
    auto* left = new QVBoxLayout;
    left->addLayout(kinds);
    left->addWidget(lstSkins, 1);
    left->addLayout(schemes);
    auto* right = new QVBoxLayout;
    right->addWidget(skinOptions);
    right->addWidget(themes);
    right->addWidget(chkSaveToolBar);
    right->addStretch();
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(560, 380);

    // clicked fires for user action but not for setChecked, which is why formLoad calls listSkins
    // itself.
    connect(optLocalSkins, &QRadioButton::clicked, this, [this] { listSkins(0); });
    connect(optSystemSkins, &QRadioButton::clicked, this, [this] { listSkins(1); });
    connect(lstSkins, &QListWidget::currentRowChanged, this, &frmOption::chooseSkin);
    connect(chkApplyColors, &QCheckBox::toggled, this, [this](bool on) { setOption(SkinFramework::kColors, on); });
    connect(chkApplyFrameSkin, &QCheckBox::toggled, this, [this](bool on) { setOption(SkinFramework::kFrame, on); });
    // The font size belongs to the metrics, so its box can be used only while they are applied.
    connect(chkApplyMetrics, &QCheckBox::toggled, this, [this](bool on) {
        setOption(SkinFramework::kMetrics, on);
        cboFontSize->setEnabled(on);
    });
    connect(themeGroup, &QButtonGroup::idClicked, this, [this](int index) {
        gVisualTheme = index;
        ApplyTheme(index);
    });
    const std::pair<QRadioButton*, int> colours[] = {{optBlue, 1}, {optOlive, 2}, {optMetallic, 3}};
    // The init-capture copies clr because C++17 does not let a lambda capture a structured binding
    // directly. Each colour also switches to theme 2; setChecked does not emit idClicked, so the
    // theme is set explicitly.
    for (const auto& [option, clr] : colours)
        connect(option, &QRadioButton::clicked, this, [this, clr = clr] {
            SetColorSystemTheme(clr);
            gVisualTheme = 2;
            optCommandBarTheme[2]->setChecked(true);
            ::SetVisualTheme(mMain ? mMain : startup::MainWindow(), 2);
        });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        SaveSysSetting();
        accept();
    });
    connect(cmdApply, &QPushButton::clicked, this, &frmOption::SaveSysSetting);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Loading happens before the base call, so the controls and position are ready when the window
// appears. Later shows keep the current choices.
void frmOption::setVisible(bool visible)
{
    if (visible && !mLoaded) {
        mLoaded = true;
        formLoad();
    }
    QDialog::setVisible(visible);
}

void frmOption::formLoad()
{
    mMain = startup::MainWindow();
    // The range check guards the index against a stored theme that has no button. Checking the
    // button from code emits no idClicked, hence the direct ApplyTheme.
    if (gVisualTheme >= 0 && gVisualTheme < optCommandBarTheme.size()) {
        optCommandBarTheme[gVisualTheme]->setChecked(true);
        ApplyTheme(gVisualTheme);
    }
    LoadFormPos(this);
    // Any type other than 0 or 1 means no skin and leaves the list empty, so the row check below
    // then selects nothing.
    if (gSkinType == 0 || gSkinType == 1) {
        (gSkinType == 0 ? optLocalSkins : optSystemSkins)->setChecked(true);
        listSkins(gSkinType);
    } else {
        optSkinType->setChecked(true);
    }
    // Has to follow listSkins, since the row counts within the list just filled. Selecting it runs
    // chooseSkin, which fills the combo boxes.
    if (gSkinFile >= 0 && gSkinFile < lstSkins->count())
        lstSkins->setCurrentRow(gSkinFile);
    chkSaveToolBar->setChecked(gSkinSaveToolBar != 0);
}

// Refills the list so that row n is always Descriptions[n], which chooseSkin and ApplySkinEx
// depend on.
void frmOption::listSkins(int skinType)
{
    // Clearing would otherwise emit currentRowChanged and run chooseSkin against the old
    // Descriptions. With signals blocked, the combo boxes must be cleared here by hand.
    lstSkins->blockSignals(true);
    lstSkins->clear();
    lstSkins->blockSignals(false);
    cboColorScheme->clear();
    cboFontSize->clear();
    Descriptions = SkinsOfType(skinType);
    for (const SkinDescription& d : Descriptions)
        lstSkins->addItem(d.Name);
}

// Row -1 means no current item; the boxes then stay empty, which ApplySkinEx takes as an
// incomplete choice.
void frmOption::chooseSkin(int row)
{
    cboColorScheme->clear();
    cboFontSize->clear();
    if (row < 0 || row >= Descriptions.size())
        return;
    for (const SkinIniEntry& e : Descriptions.at(row).Inis)
        AddIniFile(e);
    if (cboColorScheme->count() > 0)
        cboColorScheme->setCurrentIndex(0);
    if (cboFontSize->count() > 0)
        cboFontSize->setCurrentIndex(0);
}

// Adds each scheme and size only once, with case mattering. Entries (Blue, Small), (Blue, Large)
// and (Silver, Small) give the schemes Blue, Silver and the sizes Small, Large, so the boxes also
// offer Silver with Large, for which no entry exists.
void frmOption::AddIniFile(const SkinIniEntry& IniFile)
{
    if (cboColorScheme->findText(IniFile.ColorScheme, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        cboColorScheme->addItem(IniFile.ColorScheme);
    if (cboFontSize->findText(IniFile.FontSize, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0)
        cboFontSize->addItem(IniFile.FontSize);
}

// Changes one bit and keeps the others: with options 5, switching bit 2 on gives 7, and switching
// it off again gives 5.
void frmOption::setOption(int bit, bool on)
{
    const int options = SkinFramework::Options();
    SkinFramework::ApplyOptions(on ? options | bit : options & ~bit);
}

// The leading :: picks the free function rather than this member of the same name. Before the
// first show mMain is not yet set, so the main window is looked up.
void frmOption::SetColorSystemTheme(int clr)
{
    ::SetColorSystemTheme(mMain ? mMain : startup::MainWindow(), clr);
}

void frmOption::ApplyTheme(int iIndex)
{
    ::ApplyTheme(mMain ? mMain : startup::MainWindow(), iIndex);
}

// Has three outcomes: "no skin" loads an empty skin and stops, an incomplete choice leaves the
// current skin alone, and a full choice loads the matching ini file.
void frmOption::ApplySkinEx()
{
    if (optSkinType->isChecked()) {
        SkinFramework::LoadSkin({}, {});
        return;
    }
    const int row = lstSkins->currentRow();
    if (row < 0 || row >= Descriptions.size() || cboColorScheme->currentIndex() < 0
        || cboFontSize->currentIndex() < 0)
        return;
    const SkinDescription& d = Descriptions.at(row);
    bool matched = false;
    // The loop does not stop at a match, so if two entries share scheme and size, the later one is
    // loaded last.
    for (const SkinIniEntry& e : d.Inis)
        if (e.FontSize == cboFontSize->currentText() && e.ColorScheme == cboColorScheme->currentText()) {
            SkinFramework::LoadSkin(d.Folder, e.IniFile);
            matched = true;
        }
    // Reached when the two boxes form a pair that the skin has no ini file for; it falls back to
    // the empty skin.
    if (!matched)
        SkinFramework::LoadSkin({}, {});
    ApplyTheme(gVisualTheme);
}

// Applies first, then stores, then reloads the settings. Both OK and Apply come through here; only
// OK closes the dialog afterwards.
void frmOption::SaveSysSetting()
{
    ApplySkinEx();
    // Uses the same codes that formLoad tests: 0 local, 1 system, 2 no skin.
    const int type = optLocalSkins->isChecked() ? 0 : optSystemSkins->isChecked() ? 1 : 2;
    {
        // The inner block ends the batch's lifetime before LoadSysSetting runs.
        SettingsBatch batch;
        SaveSettingValue(QStringLiteral("SkinType"), type);
        // This is -1 when no row is selected, a value that formLoad's range check passes over.
        SaveSettingValue(QStringLiteral("SkinFile"), lstSkins->currentRow());
        SaveSettingValue(QStringLiteral("SkinColor"), cboColorScheme->currentText());
        SaveSettingValue(QStringLiteral("SkinFontSize"), cboFontSize->currentText());
        SaveSettingValue(QStringLiteral("SkinOption0"), chkApplyFrameSkin->isChecked() ? 1 : 0);
        SaveSettingValue(QStringLiteral("SkinOption1"), chkApplyMetrics->isChecked() ? 1 : 0);
        SaveSettingValue(QStringLiteral("SkinOption2"), chkApplyColors->isChecked() ? 1 : 0);
        SaveSettingValue(QStringLiteral("SkinSaveToolBar"), chkSaveToolBar->isChecked() ? 1 : 0);
        // If no theme button is checked, VisualTheme is not written and its stored value stays.
        for (int i = 0; i < optCommandBarTheme.size(); ++i)
            if (optCommandBarTheme[i]->isChecked())
                SaveSettingValue(QStringLiteral("VisualTheme"), i);
    }
    LoadSysSetting();
}

void frmOption::done(int result)
{
    SaveFormPos(this);
    QDialog::done(result);
}

void frmOption::closeEvent(QCloseEvent* event)
{
    // For a visible dialog the base handler goes on to reject() and thus to done(), which stores
    // the position once more.
    SaveFormPos(this);
    QDialog::closeEvent(event);
}
