/*
 * Edits the page settings of a template: paper, orientation, margins and scale. The constructor
 * spreads a PageSetup over the boxes and Page gathers them into a new one, starting from the
 * stored copy mPage so that fields without a box survive. Two settings use 0 as a mark: a paper
 * width and height of 0 mean a named size, and a scale of 0 means fitting to the paper's width.
 * When OK is pressed, done tests the gathered page before the dialog may close.
 */
#include "print/dlgPageSetup.h"

#include "platform/msgbox/MsgBox.h"
#include "platform/report/FillEngine.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Each name is both the shown text and the stored paper value; "Custom" is added after these
// because its shown text differs.
const char* const kPapers[] = {"A3", "A4", "A5", "B5", "Letter", "Legal"};

// Makes a box for a length in millimetres with one decimal. A maximum above 1000 marks a paper
// size, which starts at 20; margins pass 100 and may be 0. The range is set before the value,
// because the spin box's default upper limit of 99.99 would cut a width of 241.
QDoubleSpinBox* millimetres(QWidget* parent, double max, double value)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(max > 1000 ? 20 : 0, max);
    box->setDecimals(1);
    box->setSuffix(QStringLiteral(" 毫米"));
    box->setValue(value);
    return box;
}

}  // namespace

dlgPageSetup::dlgPageSetup(const report::PageSetup& page, QWidget* parent) : QDialog(parent), mPage(page)
{
    setObjectName(QStringLiteral("dlgPageSetup"));
    setWindowTitle(QStringLiteral("页面设置"));
    auto* layout = new QVBoxLayout(this);

    auto* paperBox = new QGroupBox(QStringLiteral("纸张"), this);
    auto* paperForm = new QFormLayout(paperBox);
    cmbPaper = new QComboBox(paperBox);
    for (const char* name : kPapers)
        cmbPaper->addItem(QLatin1String(name), QLatin1String(name));
    cmbPaper->addItem(QStringLiteral("自定义"), QStringLiteral("Custom"));
    // A paper name that is not in the list gives -1 and falls to the first entry, A3.
    cmbPaper->setCurrentIndex(std::max(0, cmbPaper->findData(page.paper)));
    // A named size is stored with width 0, so 241 by 140 stands ready in case the user turns to
    // the custom size.
    txtWidth = millimetres(paperBox, 2000, page.paperWidth > 0 ? page.paperWidth : 241);
    txtHeight = millimetres(paperBox, 2000, page.paperHeight > 0 ? page.paperHeight : 140);
    paperForm->addRow(QStringLiteral("纸张大小："), cmbPaper);
    paperForm->addRow(QStringLiteral("宽度："), txtWidth);
    paperForm->addRow(QStringLiteral("高度："), txtHeight);
    auto customOnly = [this] {
        const bool custom = cmbPaper->currentData().toString() == QLatin1String("Custom");
        txtWidth->setEnabled(custom);
        txtHeight->setEnabled(custom);
    };
    connect(cmbPaper, &QComboBox::currentIndexChanged, this, customOnly);
    // The index was set before the connection was made, so the first state of the two boxes needs
    // this direct call.
    customOnly();
    layout->addWidget(paperBox);

    auto* turnBox = new QGroupBox(QStringLiteral("方向"), this);
    // Radio buttons under one parent exclude each other. With a group box of its own, this pair
    // does not disturb the scale pair below.
    auto* turn = new QHBoxLayout(turnBox);
    optPortrait = new QRadioButton(QStringLiteral("纵向"), turnBox);
    optLandscape = new QRadioButton(QStringLiteral("横向"), turnBox);
    (page.landscape ? optLandscape : optPortrait)->setChecked(true);
    turn->addWidget(optPortrait);
    turn->addWidget(optLandscape);
    layout->addWidget(turnBox);

    auto* marginBox = new QGroupBox(QStringLiteral("页边距"), this);
    auto* margins = new QFormLayout(marginBox);
    const double values[4] = {page.marginLeft, page.marginTop, page.marginRight, page.marginBottom};
    const QString names[4] = {QStringLiteral("左："), QStringLiteral("上："), QStringLiteral("右："), QStringLiteral("下：")};
    for (int i = 0; i < 4; ++i) {
        txtMargin[i] = millimetres(marginBox, 100, values[i]);
        margins->addRow(names[i], txtMargin[i]);
    }
    layout->addWidget(marginBox);

    auto* scaleBox = new QGroupBox(QStringLiteral("缩放"), this);
    auto* scale = new QHBoxLayout(scaleBox);
    optFit = new QRadioButton(QStringLiteral("按纸张宽度"), scaleBox);
    optScale = new QRadioButton(QStringLiteral("缩放比例："), scaleBox);
    txtScale = new QSpinBox(scaleBox);
    txtScale->setRange(10, 400);
    txtScale->setSuffix(QStringLiteral(" %"));
    txtScale->setValue(page.scale > 0 ? page.scale : 100);
    (page.scale > 0 ? optScale : optFit)->setChecked(true);
    // The toggled signal is connected after the button was checked, so the starting state is set
    // by hand. At scale 0 the box shows 100 but stays disabled.
    txtScale->setEnabled(page.scale > 0);
    connect(optScale, &QRadioButton::toggled, txtScale, &QWidget::setEnabled);
    scale->addWidget(optFit);
    scale->addWidget(optScale);
    scale->addWidget(txtScale);
    layout->addWidget(scaleBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void dlgPageSetup::done(int result)
{
    // The trial page is put into an otherwise empty sheet, because PageLayoutOf takes a sheet. At
    // least 20 mm must remain each way: an upright custom paper 100 wide with side margins of 45
    // leaves 10 and is refused. Cancel skips the test.
    if (result == QDialog::Accepted) {
        // The margins leave room to print.
        const QRectF room = report::PageLayoutOf([this] {
                                report::Sheet s;
                                s.page = Page();
                                return s;
                            }())
                                .paintRect(QPageLayout::Millimeter);
        if (room.width() < 20 || room.height() < 20) {
            msgbox::Show(QStringLiteral("页边距太大，纸张上没有打印的地方了！"), msgbox::Buttons::Ok, msgbox::Icon::Exclamation,
                         this);
            return;
        }
    }
    QDialog::done(result);
}

report::PageSetup dlgPageSetup::Page() const
{
    report::PageSetup p = mPage;
    p.paper = cmbPaper->currentData().toString();
    // Sizes typed for a custom paper are dropped when a named one is chosen, so that they cannot
    // contradict the name.
    const bool custom = p.paper == QLatin1String("Custom");
    p.paperWidth = custom ? txtWidth->value() : 0;
    p.paperHeight = custom ? txtHeight->value() : 0;
    p.landscape = optLandscape->isChecked();
    p.marginLeft = txtMargin[0]->value();
    p.marginTop = txtMargin[1]->value();
    p.marginRight = txtMargin[2]->value();
    p.marginBottom = txtMargin[3]->value();
    p.scale = optScale->isChecked() ? txtScale->value() : 0;
    return p;
}
