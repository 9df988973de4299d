/*
 * Fills a small goods form from one Pub_CJB row and writes it back. Init must run before the box
 * is shown: it stores the connection, keeps a row id for an edit or 0 for a new row, and fills the
 * boxes. The accept button runs Save, which checks the boxes, reads or adds the row through a
 * clsMtl and writes it with the same Serial method that read it. A refused Save leaves the box
 * open with the typed values, and mRet turns 1 after a successful one.
 */
#include "goods/dlgGoodsEdit.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "foundation/NumberText.h"
#include "foundation/StringUtil.h"
#include "foundation/TypedInput.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/CostRight.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLatin1Char>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QVBoxLayout>

#include <iterator>
#include <memory>
#include <optional>

namespace {

// Starts at 0 so that an untouched price box of a new goods still reads as a number in Save.
QLineEdit* numberBox(QWidget* parent)
{
    auto* b = new QLineEdit(parent);
    b->setAlignment(Qt::AlignRight);
    b->setText(QStringLiteral("0"));
    return b;
}

// Prices share one limit; the tax is a percentage and takes 100 instead.
const numread::TypedRule kPriceRule{false, numread::kPriceLimit};
const numread::TypedRule kCessRule{false, 100};

}  // namespace

dlgGoodsEdit::dlgGoodsEdit(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgGoodsEdit"));
    setWindowTitle(QStringLiteral("商品资料"));
    auto* form = new QFormLayout;
    txtCode = new QLineEdit(this);
    txtName = new QLineEdit(this);
    txtSName = new QLineEdit(this);
    txtBarCode = new QLineEdit(this);
    txtXHType = new QLineEdit(this);
    txtUnit = new QLineEdit(this);
    txtFZUnit = new QLineEdit(this);
    txtFZUnit->setPlaceholderText(QStringLiteral("例：盒/箱=12=144"));
    txtCostPrice = numberBox(this);
    txtSalePrice = numberBox(this);
    txtPrice1 = numberBox(this);
    txtPrice2 = numberBox(this);
    txtCess = numberBox(this);
    cmbGroup = new QComboBox(this);
    form->addRow(QStringLiteral("编码"), txtCode);
    form->addRow(QStringLiteral("名称"), txtName);
    form->addRow(QStringLiteral("助记码"), txtSName);
    form->addRow(QStringLiteral("条码"), txtBarCode);
    form->addRow(QStringLiteral("型号规格"), txtXHType);
    form->addRow(QStringLiteral("单位"), txtUnit);
    form->addRow(QStringLiteral("辅助单位"), txtFZUnit);
    form->addRow(QStringLiteral("成本价"), txtCostPrice);
    form->addRow(QStringLiteral("销售价"), txtSalePrice);
    form->addRow(QStringLiteral("价格1"), txtPrice1);
    form->addRow(QStringLiteral("价格2"), txtPrice2);
    form->addRow(QStringLiteral("税率(%)"), txtCess);
    form->addRow(QStringLiteral("分组"), cmbGroup);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    // mRet is set before accept() ends exec(), because the caller reads it right after. Cancel
    // leaves the 2 that Init set.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save()) {
            mRet = 1;
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Fills the short name while it is empty, so one typed by hand is not overwritten.
    connect(txtName, &QLineEdit::editingFinished, this, [this] {
        if (txtSName->text().isEmpty())
            txtSName->setText(GetPinyinInitials(txtName->text()));
    });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void dlgGoodsEdit::Init(db::Connection& conn, int operation, int id, int group)
{
    mConn = &conn;
    mOperation = operation;
    // A copy reads goods `id` further down but keeps mId 0: Init with operation 8 and id 57 shows
    // goods 57, and Save then adds a new row.
    mId = operation == 3 ? id : 0;
    mRet = 2;
    cmbGroup->clear();
    cmbGroup->addItem(QStringLiteral("(未分组)"), 0);
    if (auto rs = conn.OpenRecordset(QStringLiteral("Select ID, Code, Name From Pub_CJGroup Order By OrderNo, ID")))
        for (; !rs->Eof(); rs->MoveNext())
            cmbGroup->addItem(rs->Text(QStringLiteral("Code")) + QLatin1Char(' ') + rs->Text(QStringLiteral("Name")),
                              rs->Int(QStringLiteral("ID")));
    // findData gives -1 for a group that is not listed; qMax turns that into entry 0, the
    // ungrouped one.
    cmbGroup->setCurrentIndex(qMax(0, cmbGroup->findData(group)));
    const bool cost = MaySeeCost();
    txtCostPrice->setEnabled(cost);
    if (operation == 2 || id < 1)
        return;
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From Pub_CJB Where ID = ?"), {id});
    if (!rs || rs->RecordCount() < 1)
        return;
    clsMtl m;
    m.Serial(true, *rs);
    // A copy starts without code and barcode, since Save refuses a code that another goods has.
    txtCode->setText(operation == 8 ? QString() : m.Code);
    txtName->setText(m.Name);
    txtSName->setText(m.sName);
    txtBarCode->setText(operation == 8 ? QString() : m.BarCode);
    txtXHType->setText(m.XHType);
    txtUnit->setText(m.Unit);
    txtFZUnit->setText(m.FZUnit());
    // Without the cost right the box shows 0, not the stored price. The box is disabled as well,
    // and Save leaves the cost alone.
    txtCostPrice->setText(GeneralNumberText(cost ? m.CostPrice : 0));
    txtSalePrice->setText(GeneralNumberText(m.SalePrice));
    txtPrice1->setText(GeneralNumberText(m.Price1));
    txtPrice2->setText(GeneralNumberText(m.Price2));
    txtCess->setText(GeneralNumberText(m.Cess));
    cmbGroup->setCurrentIndex(qMax(0, cmbGroup->findData(m.GroupID)));
}

bool dlgGoodsEdit::Save()
{
    if (!mConn)
        return false;
    const QString code = txtCode->text().trimmed();
    if (code.isEmpty() || txtName->text().trimmed().isEmpty()) {
        msgbox::Warn(QStringLiteral("编码和名称不能为空！"), this);
        return false;
    }
    // Each price as typed, refused as any typed number is when it does not read as one.
    const struct {
        QLineEdit* box;
        const char* caption;
        const numread::TypedRule& rule;
    } numbers[] = {{txtCostPrice, "成本价", kPriceRule}, {txtSalePrice, "销售价", kPriceRule},
                   {txtPrice1, "价格1", kPriceRule},     {txtPrice2, "价格2", kPriceRule},
                   {txtCess, "税率(%)", kCessRule}};
    // Filled in the order of the table above, so typed[0] is the cost price and typed[4] the tax.
    // A disabled box leaves its 0.
    double typed[std::size(numbers)] = {};
    for (size_t i = 0; i < std::size(numbers); ++i) {
        if (!numbers[i].box->isEnabled())
            continue;
        const std::optional<double> v =
            TypedNumberOrTell(numbers[i].box->text(), numbers[i].rule, this, QString::fromUtf8(numbers[i].caption));
        if (!v) {
            numbers[i].box->setFocus();
            numbers[i].box->selectAll();
            return false;
        }
        typed[i] = *v;
    }
    // The goods' own row is left out by its id, so saving goods 57 with its code unchanged counts
    // 0. A new goods compares with id 0.
    const QVariant taken = mConn->Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code = ? And ID <> ?"),
                                         {code, mId});
    // A query without a result is refused like a taken code, so no code is saved unchecked.
    if (!taken.isValid() || taken.toInt() > 0) {
        msgbox::Warn(QStringLiteral("编码") + code + QStringLiteral("已经存在，请重新输入!"), this);
        return false;
    }
    std::unique_ptr<db::Recordset> rs;
    clsMtl m;
    // The stored row is read first, so that fields without a box here keep their values when
    // Serial writes the goods back.
    if (mId > 0) {
        rs = mConn->OpenRecordset(QStringLiteral("Select * From Pub_CJB Where ID = ?"), {mId});
        if (!rs || rs->RecordCount() < 1) {
            msgbox::Warn(QStringLiteral("该商品已经不存在！"), this);
            return false;
        }
        m.Serial(true, *rs);
    } else {
        // Matches no row: it opens the table's columns for AddNew.
        rs = mConn->OpenRecordset(QStringLiteral("Select * From Pub_CJB Where 1=0"));
        const std::optional<int> id = GetNewID(*mConn, QStringLiteral("Pub_CJB"), QStringLiteral("ID"));
        if (!rs || !id)
            return false;
        rs->AddNew();
        m.ID = *id;
        m.AgioFlag = 1;
    }
    m.Code = code;
    m.Name = txtName->text().trimmed();
    m.sName = txtSName->text().trimmed().isEmpty() ? GetPinyinInitials(m.Name) : txtSName->text().trimmed();
    m.BarCode = txtBarCode->text().trimmed();
    m.XHType = txtXHType->text().trimmed();
    m.Unit = txtUnit->text().trimmed();
    m.mstrFZUnit = txtFZUnit->text().trimmed();
    // Asked again because typed[0] is 0 for a user without the right, and storing it would wipe
    // the cost price.
    if (MaySeeCost())
        m.CostPrice = typed[0];
    m.SalePrice = typed[1];
    m.Price1 = typed[2];
    m.Price2 = typed[3];
    m.Cess = typed[4];
    m.GroupID = cmbGroup->currentData().toInt();
    m.Serial(false, *rs);
    if (!rs->Update()) {
        WriteErrLog(this, QStringLiteral("Save"), code, mConn->LastErrorText());
        msgbox::Warn(mConn->FailureMessageWithReason(QStringLiteral("保存失败")), this);
        return false;
    }
    // From here SavedID gives the new goods, and another Save would edit this row instead of
    // adding a second one.
    mId = m.ID;
    return true;
}
