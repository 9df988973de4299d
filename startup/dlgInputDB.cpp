/*
 * Asks for a code and a name in a small fixed-size dialog and leaves the answer in public fields.
 * A caller runs Init, shows the dialog and then reads Modal, mstrCode and mstrName. okClicked
 * writes these fields after its checks have passed, so a cancelled dialog still holds the presets.
 */
#include "startup/dlgInputDB.h"

#include "foundation/FormPosition.h"
#include "platform/msgbox/MsgBox.h"
#include "startup/AccountSets.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

dlgInputDB::dlgInputDB(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInputDB"));
    setWindowTitle(QStringLiteral("新建帐套"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    txtCode = new QLineEdit(this);
    txtCode->setObjectName(QStringLiteral("txtCode"));
    txtName = new QLineEdit(this);
    txtName->setObjectName(QStringLiteral("txtName"));
    cmdOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("代号"), txtCode);
    form->addRow(QStringLiteral("名称"), txtName);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addStretch();
    layout->addLayout(buttons);
    // Sizes in twips at 15 to the pixel, which gives 298 by 136 pixels.
    resize(4470 / 15, 2040 / 15);

    connect(cmdOK, &QPushButton::clicked, this, &dlgInputDB::okClicked);
    // Closing by the title bar does not pass through this handler; Modal then keeps the 2 that
    // Init set.
    connect(cmdCancel, &QPushButton::clicked, this, [this] {
        Modal = 2;
        reject();
    });
}

void dlgInputDB::Init(const QString& caption, const QString& code, const QString& name)
{
    setWindowTitle(caption);
    mstrCode = code;
    mstrName = name;
    Modal = 2;
    txtCode->setText(code);
    txtName->setText(name);
}

void dlgInputDB::showEvent(QShowEvent* event)
{
    // The stored position is applied on the first show only, so hiding and showing again leaves
    // the dialog where the user moved it.
    if (!mLoaded) {
        mLoaded = true;
        LoadFormPos(this);
    }
    QDialog::showEvent(event);
}

void dlgInputDB::okClicked()
{
    if (txtName->text().isEmpty()) {
        msgbox::Warn(QStringLiteral("名称不能为空!"), this);
        txtName->setFocus();
        return;
    }
    // A code that could not name a file or database is refused here, so
    // that nothing typed is lost.
    const QString code = txtCode->text().trimmed();
    // An empty code passes, since the code is optional here. The trimmed text is what gets tested
    // and later stored, so " A1 " counts as "A1".
    if (CheckAccountSetCode && !code.isEmpty() && !startup::IsAccountSetCode(code)) {
        msgbox::Warn(startup::BadCodeMessage(), this);
        txtCode->setFocus();
        txtCode->selectAll();
        return;
    }
    mstrCode = code;
    mstrName = txtName->text().trimmed();
    Modal = 1;
    accept();
}

// Both accept and reject end here, so the position is saved whichever way the dialog closes.
void dlgInputDB::done(int result)
{
    SaveFormPos(this);
    QDialog::done(result);
}
