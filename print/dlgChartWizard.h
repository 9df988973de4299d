#pragma once
// 图表向导: a chart over the selected cells of a template: its kind, title,
// and the columns of its labels and values (letters such as "C", or a
// caption above the data such as "商品名称").

#include "platform/report/Sheet.h"

#include <QDialog>

class QComboBox;
class QLineEdit;

class dlgChartWizard : public QDialog {
    Q_OBJECT
public:
    // `chart` gives the starting values; the column boxes offer the sheet's
    // column letters and the captions of its first rows.
    dlgChartWizard(const report::Chart& chart, const report::Sheet& sheet, QWidget* parent = nullptr);
    // The chart as the dialog shows it, over `chart`'s cells.
    report::Chart Chart() const;

    QComboBox* cmbType = nullptr;
    QLineEdit* txtTitle = nullptr;
    QComboBox* cmbLabel = nullptr;
    QComboBox* cmbValue = nullptr;

protected:
    // OK is refused without both columns.
    void done(int result) override;

private:
    report::Chart mChart;
};
