/*
 * Lets the user reprice one goods line on a private copy, so that cancelling leaves the caller's
 * line as it was. Init must run before the dialog is shown, because without a copy the boxes stay
 * empty and edits are ignored. Leaving an editable box passes its number to the copy through
 * BoxLeft, and ShowPrice then rewrites every box from the copy. The caller learns the outcome from
 * mRet.
 */
#include "bills/lines/dlgPrice.h"

#include "bills/lines/LineCopy.h"
#include "bills/lines/LineRules.h"
#include "foundation/FormPosition.h"
#include "foundation/NumberText.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/text/TypedNumber.h"
#include "startup/ParmSet.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

QString priceText(double v)
{
    return GeneralNumberText(v);
}

// Rounds to four places before formatting, so 3.14159 is formatted as 3.1416.
QString priceText4(double v)
{
    return GeneralNumberText(RoundHalfEven(v, 4));
}

}  // namespace

dlgPrice::dlgPrice(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPrice"));
    setWindowTitle(QStringLiteral("材料单价"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* grid = new QGridLayout;
    // Each logical column takes two grid columns, label then box: col 1 uses grid columns 2 and 3.
    const auto box = [this, grid](const char* label, const char* name, int row, int col, bool editable) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(!editable);
        grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, col * 2);
        grid->addWidget(edit, row, col * 2 + 1);
        // Read-only boxes are left unconnected, so BoxLeft needs branches for the four editable
        // ones alone. The signal comes on Enter as well as on loss of focus.
        if (editable)
            connect(edit, &QLineEdit::editingFinished, this, [this, edit] { BoxLeft(edit); });
        return edit;
    };
    txtName = box("商品名称：", "txtName", 0, 0, false);
    txtUnit = box("单位：", "txtUnit", 1, 0, false);
    txtAmount = box("数量：", "txtAmount", 2, 0, false);
    txtOriginPrice = box("原始单价：", "txtOriginPrice", 3, 0, true);
    txtAgio = box("折扣比例：", "txtAgio", 4, 0, true);
    txtCJPrice = box("成交单价：", "txtCJPrice", 5, 0, true);
    txtCess = box("税率：", "txtCess", 0, 1, false);
    txtPrice = box("含税单价：", "txtPrice", 1, 1, true);
    txtHK = box("货款：", "txtHK", 2, 1, false);
    txtSumCess = box("税款：", "txtSumCess", 3, 1, false);
    txtSumP = box("价税合计：", "txtSumP", 4, 1, false);

    auto* buttons = new QDialogButtonBox(this);
    auto* ok = buttons->addButton(QStringLiteral("确定(&Y)"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = buttons->addButton(QStringLiteral("取消(&C)"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // mRet is set before accept() so that it already holds 1 when the dialog finishes.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        mRet = 1;
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void dlgPrice::Init(const clsMtl& cMtl)
{
    mcMtl = bills::lines::CopyLine(cMtl);
}

void dlgPrice::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous show, such as a restore after minimizing, must not reset the result or move
    // the focus in mid-edit.
    if (event->spontaneous())
        return;
    // Cancelling sets nothing, so a dialog shown again after an OK would otherwise still report 1.
    mRet = 2;
    ShowPrice();
    LoadFormPos(this);
    txtOriginPrice->setFocus();
    txtOriginPrice->selectAll();
}

// Accept and reject both end here, so the position is saved either way, while the window is still
// visible.
void dlgPrice::done(int result)
{
    SaveFormPos(this);
    QDialog::done(result);
}

// setText does not emit editingFinished, so refilling the boxes cannot call BoxLeft again.
void dlgPrice::ShowPrice()
{
    if (!mcMtl)
        return;
    const clsMtl& m = *mcMtl;
    txtName->setText(m.Name);
    txtUnit->setText(m.Unit);
    txtCess->setText(GeneralNumberText(RoundHalfEven(m.Cess, gMoneyLen)));
    txtAmount->setText(priceText(m.Amount()));
    txtPrice->setText(priceText(m.Price()));
    txtOriginPrice->setText(priceText4(m.OriginPrice()));
    txtCJPrice->setText(priceText4(m.CJPrice()));
    txtSumCess->setText(priceText4(m.SumCess()));
    txtSumP->setText(priceText4(m.SumP()));
    // Multiplies the copy's own deal price, not its rounded text: 1.23456 times 100 shows 123.456,
    // where 1.2346 would give 123.46.
    txtHK->setText(priceText4(m.CJPrice() * m.Amount()));
    txtAgio->setText(priceText(m.Agio()));
}

void dlgPrice::BoxLeft(QLineEdit* box)
{
    if (!mcMtl)
        return;
    // Only the discount is checked against a rule; a refused one returns before any setter,
    // leaving the copy unchanged.
    if (box == txtAgio) {
        const numread::Typed typed = numread::ReadTyped(box->text(), bills::lines::DiscountRule());
        if (!typed.ok) {
            // The copy's discount is shown again before the message takes the focus.
            ShowPrice();
            msgbox::Warn(typed.message, this);
            return;
        }
    }
    const double v = LeadingNumber(box->text());
    if (box == txtOriginPrice)
        mcMtl->SetOriginPrice(v);
    else if (box == txtAgio)
        mcMtl->SetAgio(v);
    else if (box == txtCJPrice)
        mcMtl->SetCJPrice(v);
    else if (box == txtPrice)
        mcMtl->UpdatePrice(v);
    // One new number can change the others, and the edited box too must show what the copy holds,
    // not what was typed.
    ShowPrice();
}
