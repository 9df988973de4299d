#pragma once
// 页面设置: the paper (a named size or width and height), the orientation,
// the margins and the scale of a template's page.

#include "platform/report/Sheet.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
class QSpinBox;

class dlgPageSetup : public QDialog {
    Q_OBJECT
public:
    dlgPageSetup(const report::PageSetup& page, QWidget* parent = nullptr);
    // The settings as the dialog shows them.
    report::PageSetup Page() const;

    QComboBox* cmbPaper = nullptr;
    QDoubleSpinBox* txtWidth = nullptr;
    QDoubleSpinBox* txtHeight = nullptr;
    QRadioButton* optPortrait = nullptr;
    QRadioButton* optLandscape = nullptr;
    QDoubleSpinBox* txtMargin[4] = {};  // left, top, right, bottom
    QRadioButton* optFit = nullptr;
    QRadioButton* optScale = nullptr;
    QSpinBox* txtScale = nullptr;

protected:
    // OK is refused while the margins leave no room on the paper.
    void done(int result) override;

private:
    report::PageSetup mPage;
};
