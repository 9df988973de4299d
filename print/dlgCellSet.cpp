/*
 * Edits a cell's number format and alignment in a dialog of two tabs. The constructor reads the
 * cell's format string back into a category and its options, and Format() builds a string from the
 * controls again. A change to a format control runs one refresh, which enables the fields of the
 * chosen category and redraws the sample. The cell given at the start is only read; the choices
 * reach a cell when ApplyTo is called.
 */
#include "print/dlgCellSet.h"

#include "platform/report/FillEngine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QStringList kDates = {QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy年M月d日"), QStringLiteral("yyyy/MM/dd"),
                            QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm:ss"),
                            QStringLiteral("yyyy年M月")};
const QStringList kTimes = {QStringLiteral("HH:mm"), QStringLiteral("HH:mm:ss"), QStringLiteral("H时m分")};

bool isTime(const QString& f) { return kTimes.contains(f); }

}  // namespace

dlgCellSet::dlgCellSet(const report::Cell& cell, int start, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCellSet"));
    setWindowTitle(QStringLiteral("单元设置"));
    auto* layout = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    layout->addWidget(tabs);

    auto* numbers = new QWidget(tabs);
    auto* row = new QHBoxLayout(numbers);
    lstCategory = new QListWidget(numbers);
    // The row number is used directly as the category, here and in Format(), so the order of these
    // entries has to match the enumerators.
    lstCategory->addItems({QStringLiteral("常规"), QStringLiteral("数值"), QStringLiteral("百分比"), QStringLiteral("日期"),
                           QStringLiteral("时间"), QStringLiteral("文本")});
    lstCategory->setMaximumWidth(110);
    row->addWidget(lstCategory);
    auto* form = new QFormLayout;
    txtDecimals = new QSpinBox(numbers);
    txtDecimals->setRange(0, 6);
    txtDecimals->setValue(2);
    chkThousands = new QCheckBox(QStringLiteral("使用千位分隔符(,)"), numbers);
    chkTrimZeros = new QCheckBox(QStringLiteral("小数末尾的0不显示"), numbers);
    cmbDate = new QComboBox(numbers);
    cmbDate->addItems(kDates);
    // Editable, so that a cell's format missing from the list can still be shown and another one
    // typed in.
    cmbDate->setEditable(true);
    cmbTime = new QComboBox(numbers);
    cmbTime->addItems(kTimes);
    cmbTime->setEditable(true);
    lblSample = new QLabel(numbers);
    form->addRow(QStringLiteral("小数位数："), txtDecimals);
    form->addRow(chkThousands);
    form->addRow(chkTrimZeros);
    form->addRow(QStringLiteral("日期格式："), cmbDate);
    form->addRow(QStringLiteral("时间格式："), cmbTime);
    form->addRow(QStringLiteral("示例："), lblSample);
    row->addLayout(form, 1);
    tabs->addTab(numbers, QStringLiteral("数字"));

    auto* align = new QWidget(tabs);
    auto* alignForm = new QFormLayout(align);
    cmbHorz = new QComboBox(align);
    cmbHorz->addItems({QStringLiteral("居左"), QStringLiteral("居中"), QStringLiteral("居右")});
    // Cells count alignments from 1 and the box from 0. Values out of range are clamped: 0 shows
    // the first entry and 5 the third, and ApplyTo then stores 1 or 3.
    cmbHorz->setCurrentIndex(std::clamp(cell.hAlign, 1, 3) - 1);
    cmbVert = new QComboBox(align);
    cmbVert->addItems({QStringLiteral("居上"), QStringLiteral("居中"), QStringLiteral("居下")});
    cmbVert->setCurrentIndex(std::clamp(cell.vAlign, 1, 3) - 1);
    chkWrap = new QCheckBox(QStringLiteral("自动换行"), align);
    chkWrap->setChecked(cell.wrap);
    chkShrink = new QCheckBox(QStringLiteral("缩小字体填充"), align);
    chkShrink->setChecked(cell.shrink);
    alignForm->addRow(QStringLiteral("水平对齐："), cmbHorz);
    alignForm->addRow(QStringLiteral("垂直对齐："), cmbVert);
    alignForm->addRow(chkWrap);
    alignForm->addRow(chkShrink);
    tabs->addTab(align, QStringLiteral("对齐"));

    // The cell's own format shown.
    const QString f = cell.format;
    // Stays in force for an empty format.
    int category = General;
    if (f == QLatin1String("@")) {
        category = Text;
    } else if (f == QLatin1String("date")) {
        // The word "date" carries no pattern, so the box keeps its first entry and Format()
        // returns "yyyy-MM-dd".
        category = Date;
    } else if (f.startsWith(QLatin1Char('0')) || f.startsWith(QLatin1Char('#'))) {
        // "#,##0.00" is a Number: the dot is at 5, "00" gives two decimals, and the comma before
        // the dot sets the thousands box. "0.##%" is a Percent: "##" is left once the sign is
        // removed, giving two decimals with trailing zeros hidden.
        category = f.endsWith(QLatin1Char('%')) ? Percent : Number;
        const int dot = f.indexOf(QLatin1Char('.'));
        QString decimals = dot < 0 ? QString() : f.mid(dot + 1);
        decimals.remove(QLatin1Char('%'));
        // Without a dot this sets 0, replacing the preset 2, so "0%" comes back as "0%".
        txtDecimals->setValue(static_cast<int>(decimals.size()));
        chkTrimZeros->setChecked(decimals.contains(QLatin1Char('#')));
        chkThousands->setChecked(f.left(dot < 0 ? f.size() : dot).contains(QLatin1Char(',')));
    } else if (!f.isEmpty()) {
        // Only the listed time patterns count as times; other text goes to the date box.
        category = isTime(f) ? Time : Date;
        (category == Time ? cmbTime : cmbDate)->setCurrentText(f);
    }
    auto refresh = [this] {
        const int c = lstCategory->currentRow();
        txtDecimals->setEnabled(c == Number || c == Percent);
        chkThousands->setEnabled(c == Number);
        chkTrimZeros->setEnabled(c == Number || c == Percent);
        cmbDate->setEnabled(c == Date);
        cmbTime->setEnabled(c == Time);
        showSample();
    };
    // Connected after the controls are filled, so that loading the cell does not run the refresh
    // for each value.
    connect(lstCategory, &QListWidget::currentRowChanged, this, refresh);
    connect(txtDecimals, &QSpinBox::valueChanged, this, refresh);
    connect(chkThousands, &QCheckBox::toggled, this, refresh);
    connect(chkTrimZeros, &QCheckBox::toggled, this, refresh);
    connect(cmbDate, &QComboBox::currentTextChanged, this, refresh);
    connect(cmbTime, &QComboBox::currentTextChanged, this, refresh);
    // A start within the categories overrides the one found from the cell; a value outside them,
    // such as -1, keeps the cell's own.
    lstCategory->setCurrentRow(start >= General && start <= Text ? start : category);
    // The signal comes only when the row changes, so this call makes sure the fields and the
    // sample are set in any case.
    refresh();

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

QString dlgCellSet::Format() const
{
    const int c = lstCategory->currentRow();
    const int d = txtDecimals->value();
    // Two decimals give ".00", or ".##" when trailing zeros are hidden; zero decimals give no dot
    // at all, so the format ends as "0" and not "0.".
    const QString decimals = d == 0 ? QString() : QStringLiteral(".") + QString(d, chkTrimZeros->isChecked() ? u'#' : u'0');
    switch (c) {
    case Number:
        return (chkThousands->isChecked() ? QStringLiteral("#,##0") : QStringLiteral("0")) + decimals;
    case Percent:
        return QStringLiteral("0") + decimals + QLatin1Char('%');
    case Date:
        // A box left blank gives an empty format, the same as General.
        return cmbDate->currentText().trimmed();
    case Time:
        return cmbTime->currentText().trimmed();
    case Text:
        return QStringLiteral("@");
    // General, and also a list without a current row.
    default:
        return {};
    }
}

void dlgCellSet::ApplyTo(report::Cell& cell) const
{
    cell.format = Format();
    // Turns the box's index back into the cell's count from 1.
    cell.hAlign = cmbHorz->currentIndex() + 1;
    cell.vAlign = cmbVert->currentIndex() + 1;
    cell.wrap = chkWrap->isChecked();
    cell.shrink = chkShrink->isChecked();
}

void dlgCellSet::showSample()
{
    const int c = lstCategory->currentRow();
    // The present time is passed as text, not as a QDateTime. Categories other than Date, Time and
    // Percent share -1234.5, which has a sign, a thousands digit and a decimal for the options to
    // act on.
    const QVariant value = c == Date || c == Time ? QVariant(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                           : c == Percent        ? QVariant(0.1234)
                                                 : QVariant(-1234.5);
    lblSample->setText(report::FormatValue(value, Format()));
}
