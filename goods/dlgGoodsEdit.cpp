#include "goods/dlgGoodsEdit.h"

#include "foundation/ErrorLog.h"
#include "foundation/NewId.h"
#include "foundation/StringUtil.h"
#include "goods/clsMtl.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "security/CostRight.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLatin1Char>
#include <QLineEdit>
#include <QString>
#include <QVariant>
#include <QVBoxLayout>

#include <memory>
#include <optional>

namespace {

QDoubleSpinBox* moneyBox(QWidget* parent, double max = 1e9)
{
    auto* b = new QDoubleSpinBox(parent);
    b->setRange(0, max);
    b->setDecimals(4);
    b->setGroupSeparatorShown(false);
    return b;
}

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
    numCost = moneyBox(this);
    numSale = moneyBox(this);
    numPrice1 = moneyBox(this);
    numPrice2 = moneyBox(this);
    numCess = moneyBox(this, 100);
    cmbGroup = new QComboBox(this);
    form->addRow(QStringLiteral("编码"), txtCode);
    form->addRow(QStringLiteral("名称"), txtName);
    form->addRow(QStringLiteral("助记码"), txtSName);
    form->addRow(QStringLiteral("条码"), txtBarCode);
    form->addRow(QStringLiteral("型号规格"), txtXHType);
    form->addRow(QStringLiteral("单位"), txtUnit);
    form->addRow(QStringLiteral("辅助单位"), txtFZUnit);
    form->addRow(QStringLiteral("成本价"), numCost);
    form->addRow(QStringLiteral("销售价"), numSale);
    form->addRow(QStringLiteral("价格1"), numPrice1);
    form->addRow(QStringLiteral("价格2"), numPrice2);
    form->addRow(QStringLiteral("税率(%)"), numCess);
    form->addRow(QStringLiteral("分组"), cmbGroup);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (Save()) {
            mRet = 1;
            accept();
        }
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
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
    mId = operation == 3 ? id : 0;
    mRet = 2;
    cmbGroup->clear();
    cmbGroup->addItem(QStringLiteral("(未分组)"), 0);
    if (auto rs = conn.OpenRecordset(QStringLiteral("Select ID, Code, Name From Pub_CJGroup Order By OrderNo, ID")))
        for (; !rs->Eof(); rs->MoveNext())
            cmbGroup->addItem(rs->Text(QStringLiteral("Code")) + QLatin1Char(' ') + rs->Text(QStringLiteral("Name")),
                              rs->Int(QStringLiteral("ID")));
    cmbGroup->setCurrentIndex(qMax(0, cmbGroup->findData(group)));
    const bool cost = MaySeeCost();
    numCost->setEnabled(cost);
    if (operation == 2 || id < 1)
        return;
    auto rs = conn.OpenRecordset(QStringLiteral("Select * From Pub_CJB Where ID = ?"), {id});
    if (!rs || rs->RecordCount() < 1)
        return;
    clsMtl m;
    m.Serial(true, *rs);
    txtCode->setText(operation == 8 ? QString() : m.Code);
    txtName->setText(m.Name);
    txtSName->setText(m.sName);
    txtBarCode->setText(operation == 8 ? QString() : m.BarCode);
    txtXHType->setText(m.XHType);
    txtUnit->setText(m.Unit);
    txtFZUnit->setText(m.FZUnit());
    numCost->setValue(cost ? m.CostPrice : 0);
    numSale->setValue(m.SalePrice);
    numPrice1->setValue(m.Price1);
    numPrice2->setValue(m.Price2);
    numCess->setValue(m.Cess);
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
    const QVariant taken = mConn->Scalar(QStringLiteral("Select Count(*) From Pub_CJB Where Code = ? And ID <> ?"),
                                         {code, mId});
    if (!taken.isValid() || taken.toInt() > 0) {
        msgbox::Warn(QStringLiteral("编码") + code + QStringLiteral("已经存在，请重新输入!"), this);
        return false;
    }
    std::unique_ptr<db::Recordset> rs;
    clsMtl m;
    if (mId > 0) {
        rs = mConn->OpenRecordset(QStringLiteral("Select * From Pub_CJB Where ID = ?"), {mId});
        if (!rs || rs->RecordCount() < 1) {
            msgbox::Warn(QStringLiteral("该商品已经不存在！"), this);
            return false;
        }
        m.Serial(true, *rs);
    } else {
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
    if (MaySeeCost())
        m.CostPrice = numCost->value();
    m.SalePrice = numSale->value();
    m.Price1 = numPrice1->value();
    m.Price2 = numPrice2->value();
    m.Cess = numCess->value();
    m.GroupID = cmbGroup->currentData().toInt();
    m.Serial(false, *rs);
    if (!rs->Update()) {
        WriteErrLog(this, QStringLiteral("Save"), code, mConn->LastErrorText());
        msgbox::Warn(mConn->FailureMessageWithReason(QStringLiteral("保存失败")), this);
        return false;
    }
    mId = m.ID;
    return true;
}
