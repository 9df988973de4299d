/*
 * Asks for the diagonal line of the selected cells with four radio buttons, where a button's index
 * in opt is the very code that goes in and comes out.
 */
#include "print/dlgSlashLine.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

dlgSlashLine::dlgSlashLine(int slash, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSlashLine"));
    setWindowTitle(QStringLiteral("斜线设置"));
    auto* layout = new QVBoxLayout(this);
    const QString names[4] = {QStringLiteral("无斜线"), QStringLiteral("单斜线（\\）"), QStringLiteral("反斜线（/）"),
                              QStringLiteral("双斜线")};
    for (int i = 0; i < 4; ++i) {
        opt[i] = new QRadioButton(names[i], this);
        layout->addWidget(opt[i]);
    }
    // A code outside 0 to 3, such as 5, falls back to 0, so that one button is checked from the
    // start.
    opt[slash >= 0 && slash <= 3 ? slash : 0]->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

int dlgSlashLine::Slash() const
{
    for (int i = 0; i < 4; ++i)
        if (opt[i]->isChecked())
            return i;
    return 0;
}
