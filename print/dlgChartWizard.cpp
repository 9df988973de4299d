/*
 * Edits the kind, title and two columns of a chart. The constructor fills the boxes from a copy of
 * the caller's chart, done refuses OK while a column is empty, and Chart gives the copy back with
 * the boxes' contents written over it.
 */
#include "print/dlgChartWizard.h"

#include "platform/msgbox/MsgBox.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The sheet's column letters, then the texts of its cells that could be
// captions (no formulas, no field references), in order.
QStringList columnChoices(const report::Sheet& sheet)
{
    QStringList out;
    for (int c = 1; c <= sheet.Cols(); ++c)
        out << report::ColumnLetters(c);
    static const QRegularExpression field(QStringLiteral("[\\[{]"));
    for (int r = 1; r <= sheet.Rows(); ++r)
        for (int c = 1; c <= sheet.Cols(); ++c) {
            // A text of more than 20 characters is taken for prose and not for a caption, and one
            // met before is not offered twice. So "商品名称" is offered once even when two cells hold
            // it, while "=Sum(C3:C0)" is left out.
            const QString t = sheet.Text(r, c).trimmed();
            if (!t.isEmpty() && !t.startsWith(QLatin1Char('=')) && !t.contains(field) && t.size() <= 20 && !out.contains(t))
                out << t;
        }
    return out;
}

}  // namespace

dlgChartWizard::dlgChartWizard(const report::Chart& chart, const report::Sheet& sheet, QWidget* parent)
    : QDialog(parent), mChart(chart)
{
    setObjectName(QStringLiteral("dlgChartWizard"));
    setWindowTitle(QStringLiteral("图表向导"));
    auto* form = new QFormLayout(this);
    cmbType = new QComboBox(this);
    cmbType->addItems({QStringLiteral("饼图"), QStringLiteral("柱形图"), QStringLiteral("折线图")});
    // The list's order is the type code (0, 1, 2); a stored code outside it, such as 5, becomes
    // the nearest one, 2.
    cmbType->setCurrentIndex(std::clamp(chart.type, 0, 2));
    txtTitle = new QLineEdit(chart.title, this);
    const QStringList choices = columnChoices(sheet);
    cmbLabel = new QComboBox(this);
    cmbValue = new QComboBox(this);
    for (QComboBox* box : {cmbLabel, cmbValue}) {
        box->setEditable(true);
        box->addItems(choices);
    }
    // The boxes are editable, so a stored column that is not among the choices still shows, and an
    // empty one clears the box instead of leaving the first letter chosen.
    cmbLabel->setCurrentText(chart.labelColumn);
    cmbValue->setCurrentText(chart.valueColumn);
    form->addRow(QStringLiteral("图表类型："), cmbType);
    form->addRow(QStringLiteral("标题："), txtTitle);
    form->addRow(QStringLiteral("分类（名称）列："), cmbLabel);
    form->addRow(QStringLiteral("数值列："), cmbValue);
    form->addRow(QString(), new QLabel(QStringLiteral("列可写列号（如 C），或数据上方的列标题（如 商品名称）。"), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

report::Chart dlgChartWizard::Chart() const
{
    // Starting from the copy keeps the fields the dialog does not show, such as the chart's cells.
    report::Chart c = mChart;
    c.type = cmbType->currentIndex();
    c.title = txtTitle->text().trimmed();
    c.labelColumn = cmbLabel->currentText().trimmed();
    c.valueColumn = cmbValue->currentText().trimmed();
    return c;
}

// Both accept and reject end here, so the test covers OK and lets Cancel pass. Blanks alone count
// as empty, as Chart trims them too.
void dlgChartWizard::done(int result)
{
    if (result == QDialog::Accepted && (cmbLabel->currentText().trimmed().isEmpty() || cmbValue->currentText().trimmed().isEmpty())) {
        msgbox::Show(QStringLiteral("请选择图表的分类列和数值列！"), msgbox::Buttons::Ok, msgbox::Icon::Exclamation, this);
        return;
    }
    QDialog::done(result);
}
