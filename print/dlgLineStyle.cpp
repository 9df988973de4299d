/*
 * Asks for a line style, a colour and which lines of the selection to draw. The two combo boxes
 * answer by index, so the order of the name lists from DesignerTexts is the meaning of Style and
 * Kind; the colour lives in mColor and the button merely shows it.
 */
#include "print/dlgLineStyle.h"

#include "print/DesignerTexts.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPixmap>
#include <QPushButton>

dlgLineStyle::dlgLineStyle(int style, const QColor& color, QWidget* parent)
    : QDialog(parent), mColor(color.isValid() ? color : QColor(Qt::black))
{
    setObjectName(QStringLiteral("dlgLineStyle"));
    setWindowTitle(QStringLiteral("线型设置"));
    auto* form = new QFormLayout(this);
    cmbStyle = new QComboBox(this);
    cmbStyle->addItems(print::LineStyleNames());
    // A style outside 0 to 6 is moved to the nearest end, so 9 shows as 6 and the box is not left
    // without a choice.
    cmbStyle->setCurrentIndex(std::clamp(style, 0, 6));
    cmbKind = new QComboBox(this);
    cmbKind->addItems(print::BorderKindNames());
    cmdColor = new QPushButton(this);
    connect(cmdColor, &QPushButton::clicked, this, [this] {
        // The dialog works on its own copy of the colour, so mColor changes on OK alone and Cancel
        // leaves both it and the button as they were.
        QColorDialog dialog(mColor, this);
        dialog.setWindowTitle(QStringLiteral("线条颜色"));
        if (dialog.exec() == QDialog::Accepted) {
            mColor = dialog.currentColor();
            showColor();
        }
    });
    showColor();
    form->addRow(QStringLiteral("线型："), cmbStyle);
    form->addRow(QStringLiteral("颜色："), cmdColor);
    form->addRow(QStringLiteral("画线："), cmbKind);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

int dlgLineStyle::Style() const { return cmbStyle->currentIndex(); }
int dlgLineStyle::Kind() const { return cmbKind->currentIndex(); }

// Must run after each change of mColor, as the button does not follow it by itself. The text is
// the colour's "#rrggbb" form, so black reads "#000000".
void dlgLineStyle::showColor()
{
    QPixmap swatch(32, 14);
    swatch.fill(mColor);
    cmdColor->setIcon(swatch);
    cmdColor->setText(mColor.name());
}
