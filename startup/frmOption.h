/*
 * Declares a QDialog that keeps its controls as public pointers, so code outside the class can
 * read or set them directly. The pointers start null and the two lists start empty. The class
 * steps into showing, closing and finishing by overriding the virtual functions for them.
 */
#pragma once
// The interface scheme window: the skin, its colour scheme and font size,
// the skin options and the look of the main window's tool bars.

#include "startup/Skins.h"

#include <QDialog>
#include <QList>

// Only pointers to these types are used here, so a file that touches the controls must include
// their Qt headers itself.
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;

class frmOption : public QDialog {
    Q_OBJECT
public:
    explicit frmOption(QWidget* parent = nullptr);

    void SaveSysSetting();
    void ApplySkinEx();
    void ApplyTheme(int iIndex);
    void SetColorSystemTheme(int clr);
    void AddIniFile(const SkinIniEntry& IniFile);

    QRadioButton* optLocalSkins = nullptr;
    QRadioButton* optSystemSkins = nullptr;
    QRadioButton* optSkinType = nullptr;
    QListWidget* lstSkins = nullptr;
    QComboBox* cboColorScheme = nullptr;
    QComboBox* cboFontSize = nullptr;
    QCheckBox* chkApplyFrameSkin = nullptr;
    QCheckBox* chkApplyMetrics = nullptr;
    QCheckBox* chkApplyColors = nullptr;
    QList<QRadioButton*> optCommandBarTheme;
    QRadioButton* optBlue = nullptr;
    QRadioButton* optOlive = nullptr;
    QRadioButton* optMetallic = nullptr;
    QCheckBox* chkSaveToolBar = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    QList<SkinDescription> Descriptions;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    // QDialog's accept() and reject() both end in done(), so this one override meets either
    // result.
    void done(int result) override;

private:
    void formLoad();
    void listSkins(int skinType);
    void chooseSkin(int row);
    void setOption(int bit, bool on);

    QWidget* mMain = nullptr;
    bool mLoaded = false;
};
