/*
 * Asks for the printer and the number of copies of a template. The first entry of the printer list
 * stands for the printer chosen in the preview, and the constructor and Printer translate it to
 * and from an empty name.
 */
#include "print/dlgPrintSet.h"

#include "print/clsPrint.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QStringList>

namespace {
const QString kChosen = QStringLiteral("（预览中选定的打印机）");
}

dlgPrintSet::dlgPrintSet(const QString& printer, int copies, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPrintSet"));
    setWindowTitle(QStringLiteral("打印设置"));
    auto* form = new QFormLayout(this);
    cmbPrinter = new QComboBox(this);
    cmbPrinter->addItem(kChosen);
    for (const QString& name : gPrint().GetCmbListString().split(QLatin1Char('|'), Qt::SkipEmptyParts))
        cmbPrinter->addItem(name);
    // A printer named by the template but not installed here stays its choice.
    if (!printer.isEmpty() && cmbPrinter->findText(printer) < 0)
        cmbPrinter->addItem(printer);
    // The name was added above if it was missing, so the search finds it.
    cmbPrinter->setCurrentIndex(printer.isEmpty() ? 0 : cmbPrinter->findText(printer));
    txtCopies = new QSpinBox(this);
    // The range comes before the value, so a stored count of 0 shows as 1 and 150 as 99.
    txtCopies->setRange(1, 99);
    txtCopies->setValue(copies);
    form->addRow(QStringLiteral("打印机："), cmbPrinter);
    form->addRow(QStringLiteral("份数："), txtCopies);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

QString dlgPrintSet::Printer() const
{
    // The index is tested and not the text, so the wording of the first entry may change freely.
    return cmbPrinter->currentIndex() <= 0 ? QString() : cmbPrinter->currentText();
}

int dlgPrintSet::Copies() const { return txtCopies->value(); }
