#pragma once
// 单元设置: how the selected cells show their values (general, number,
// percent, date, time or text) and align them (horizontally, vertically,
// wrapped, shrunk to fit).

#include "platform/report/Sheet.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QSpinBox;
class QTabWidget;

class dlgCellSet : public QDialog {
    Q_OBJECT
public:
    enum Category { General = 0, Number, Percent, Date, Time, Text };
    // `cell` gives the starting values; `start` the category shown first
    // (-1: the cell's own).
    dlgCellSet(const report::Cell& cell, int start = -1, QWidget* parent = nullptr);
    // The format the dialog shows ("" general, "0.00", "yyyy-MM-dd", "@" text ...).
    QString Format() const;
    // Sets the cell's format and alignment as the dialog shows them.
    void ApplyTo(report::Cell& cell) const;

    QTabWidget* tabs = nullptr;
    QListWidget* lstCategory = nullptr;
    QSpinBox* txtDecimals = nullptr;
    QCheckBox* chkThousands = nullptr;
    QCheckBox* chkTrimZeros = nullptr;
    QComboBox* cmbDate = nullptr;
    QComboBox* cmbTime = nullptr;
    QLabel* lblSample = nullptr;
    QComboBox* cmbHorz = nullptr;
    QComboBox* cmbVert = nullptr;
    QCheckBox* chkWrap = nullptr;
    QCheckBox* chkShrink = nullptr;

private:
    void showSample();
};
