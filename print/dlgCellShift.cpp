/*
 * Asks which way the neighbouring cells move when cells are inserted or deleted, or whether a
 * whole row or column goes, with four radio buttons whose index is the Choice value.
 */
#include "print/dlgCellShift.h"

#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

dlgCellShift::dlgCellShift(bool insert, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCellShift"));
    setWindowTitle(insert ? QStringLiteral("插入单元格") : QStringLiteral("删除单元"));
    auto* layout = new QVBoxLayout(this);
    // The order must follow Choice, since Chosen casts the index: when deleting, index 1 reads
    // 下方单元格上移 and comes back as Along.
    const QString names[4] = {insert ? QStringLiteral("活动单元格右移") : QStringLiteral("右侧单元格左移"),
                              insert ? QStringLiteral("活动单元格下移") : QStringLiteral("下方单元格上移"),
                              QStringLiteral("整行"), QStringLiteral("整列")};
    for (int i = 0; i < 4; ++i) {
        opt[i] = new QRadioButton(names[i], this);
        layout->addWidget(opt[i]);
    }
    opt[Along]->setChecked(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

dlgCellShift::Choice dlgCellShift::Chosen() const
{
    for (int i = 0; i < 4; ++i)
        if (opt[i]->isChecked())
            return static_cast<Choice>(i);
    // Reached when no button is checked; the answer is then the one the constructor preselects.
    return Along;
}
