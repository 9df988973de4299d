/*
 * Asks for a year and a month in a small dialog and keeps the answer as text in its own fields.
 * Each show of an unloaded box runs Load, which fills the controls with today's date and restores
 * the window place; every way of closing ends in Unload, so the next show starts afresh. Callers
 * run Init before showing and read Modal afterwards, then the two fields.
 */
#include "lists/dlgInputDate.h"

#include "foundation/FormPosition.h"
#include "foundation/NumberText.h"
#include "platform/grid/Units.h"
#include "platform/msgbox/MsgBox.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QString>
#include <QVBoxLayout>

namespace {

const QString kDateCaption = QStringLiteral("时间选择");

// The leading number of the trimmed text, written as a number.
QString numberText(const QString& text)
{
    return GeneralNumberText(LeadingNumber(text.trimmed()));
}

}  // namespace

dlgInputDate::dlgInputDate(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kDateCaption);
    auto* frame = new QFrame(this);
    frame->setFrameShape(QFrame::NoFrame);
    txtYear = new QLineEdit(frame);
    txtYear->setObjectName(QStringLiteral("txtYear"));
    UpDownYear = new QSpinBox(frame);
    UpDownYear->setObjectName(QStringLiteral("UpDownYear"));
    UpDownYear->setRange(1900, 3000);
    UpDownYear->setSingleStep(1);
    // Only its arrows show: the year box beside it holds the text.
    UpDownYear->setFixedWidth(UpDownYear->sizeHint().height());
    UpDownYear->setStyleSheet(QStringLiteral("QSpinBox { color: transparent; selection-color: transparent; }"));
    cmbPeriod = new QComboBox(frame);
    cmbPeriod->setObjectName(QStringLiteral("cmbPeriod"));
    cmbPeriod->setEditable(true);
    cmbPeriod->setInsertPolicy(QComboBox::NoInsert);
    auto* row = new QHBoxLayout(frame);
    row->addWidget(new QLabel(QStringLiteral("年份："), frame));
    row->addWidget(txtYear);
    row->addWidget(UpDownYear);
    row->addSpacing(12);
    row->addWidget(new QLabel(QStringLiteral("月份："), frame));
    row->addWidget(cmbPeriod);

    cmdOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    resize(grid::TwipsToPixels(6060), grid::TwipsToPixels(1650));

    // Stepping the arrows writes the new year into the text box, and accept reads that text, not
    // the spin box.
    connect(UpDownYear, &QSpinBox::valueChanged, this, [this](int year) { txtYear->setText(QString::number(year)); });
    connect(cmdOK, &QPushButton::clicked, this, &dlgInputDate::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgInputDate::reject);
}

dlgInputDate::~dlgInputDate()
{
    if (mLoaded)
        SaveFormPos(this);
}

// Clears the 1 of an earlier OK. The close button does not touch Modal, so without this call a
// closed box could still read as confirmed.
void dlgInputDate::Init()
{
    Modal = 2;
}

void dlgInputDate::SetCaption(const QString& caption)
{
    mCaption = caption;
}

// Runs at show time, so a caption must be set before the show. It also replaces the year and month
// of an earlier answer with today's.
void dlgInputDate::Load()
{
    cmbPeriod->clear();
    for (int m = 1; m <= 12; ++m)
        cmbPeriod->addItem(QString::number(m));
    const QDate today = QDate::currentDate();
    mlngYear = QString::number(today.year());
    mlngMonth = QString::number(today.month());
    UpDownYear->setValue(today.year());
    // Set directly as well, because the spin box sends no signal when it already holds this year.
    txtYear->setText(mlngYear);
    cmbPeriod->setEditText(mlngMonth);
    setWindowTitle(mCaption.isEmpty() ? kDateCaption : mCaption);
    LoadFormPos(this);
    mLoaded = true;
}

// Clearing mLoaded makes the next show load again and keeps the destructor from saving the place
// twice.
void dlgInputDate::Unload()
{
    if (mLoaded)
        SaveFormPos(this);
    mLoaded = false;
    hide();
}

void dlgInputDate::showEvent(QShowEvent* event)
{
    // Done before the base class handles the event, so that contents and place are ready first.
    if (!mLoaded)
        Load();
    QDialog::showEvent(event);
}

// An empty year or month keeps the box open with the focus on the missing entry, and Modal
// unchanged.
void dlgInputDate::accept()
{
    if (txtYear->text().isEmpty()) {
        msgbox::Warn(QStringLiteral("年份不能为空!"), this);
        txtYear->setFocus();
        return;
    }
    if (cmbPeriod->currentText().isEmpty()) {
        msgbox::Warn(QStringLiteral("月份不能为空!"), this);
        cmbPeriod->setFocus();
        return;
    }
    // Stored before QDialog::accept, whose signals may already lead a listener to read them.
    mlngYear = numberText(txtYear->text());
    mlngMonth = numberText(cmbPeriod->currentText());
    Modal = 1;
    QDialog::accept();
    Unload();
}

// Esc ends here too, through QDialog's own key handling.
void dlgInputDate::reject()
{
    Modal = 2;
    QDialog::reject();
    Unload();
}

void dlgInputDate::closeEvent(QCloseEvent* event)
{
    // The close button leaves Modal as Init set it.
    QDialog::reject();
    Unload();
    event->accept();
}
