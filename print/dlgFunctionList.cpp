/*
 * Offers the functions a template formula may use and builds the formula text for one cell.
 * Choosing a row in the list shows its help and puts a sample made for the cell's place into the
 * formula box, replacing what was there. The user may edit that text, and Formula returns it with
 * its leading "=" in place.
 */
#include "print/dlgFunctionList.h"

#include "platform/report/Sheet.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace {

// One list entry: the name as it stands in a formula, and the help text in UTF-8.
struct Function {
    const char* name;
    const char* help;
};

// The list widget is filled in this order and its row number indexes this array, so the two must
// stay in step.
const Function kFunctions[] = {
    {"Sum", "Sum(C3:C0)：一列从某行到最后一行（0）的合计；Sum(数1，数2，…)：各数之和。"},
    {"PageSum", "PageSum(C3:C0)：同 Sum，但只合计本页的行。"},
    {"FieldPageCount", "FieldPageCount(\"@SumP\"，0)：本页各明细记录中该字段之和（分页小计）。"},
    {"Page", "Page()：当前页码。"},
    {"MaxPage", "MaxPage()：总页数。"},
    {"Now", "Now()：打印的日期和时间。"},
    {"Round", "Round(数，位数)：按位数四舍五入。"},
};

// Builds a starting formula from the cell above the target. For row 5, column 3, "Sum" gives
// "=Sum(C4:C0)" and "Round" gives "=Round(C4,2)"; in row 1 there is no row above, so row 1 itself
// is named. Functions without a case of their own get empty brackets, as in "=Page()".
QString sample(const QString& name, int row, int col)
{
    const QString letters = report::ColumnLetters(col);
    const QString above = QString::number(std::max(1, row - 1));
    if (name == QLatin1String("Sum") || name == QLatin1String("PageSum"))
        return QLatin1Char('=') + name + QLatin1Char('(') + letters + above + QLatin1Char(':') + letters + QStringLiteral("0)");
    if (name == QLatin1String("FieldPageCount"))
        return QStringLiteral("=FieldPageCount(\"@SumP\"，0)");
    if (name == QLatin1String("Round"))
        return QStringLiteral("=Round(") + letters + above + QStringLiteral(",2)");
    return QStringLiteral("=%1()").arg(name);
}

}  // namespace

dlgFunctionList::dlgFunctionList(int row, int col, const QString& current, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgFunctionList"));
    setWindowTitle(QStringLiteral("函数列表"));
    auto* layout = new QVBoxLayout(this);
    lstFunction = new QListWidget(this);
    for (const Function& f : kFunctions)
        lstFunction->addItem(QLatin1String(f.name));
    lblHelp = new QLabel(this);
    lblHelp->setWordWrap(true);
    // Plain text in the cell is no formula, so the box then starts empty.
    txtFormula = new QLineEdit(current.startsWith(QLatin1Char('=')) ? current : QString(), this);
    connect(lstFunction, &QListWidget::currentRowChanged, this, [this, row, col](int i) {
        // The row is -1 when the list has no current item, which would index before the array.
        if (i < 0)
            return;
        lblHelp->setText(QString::fromUtf8(kFunctions[i].help));
        txtFormula->setText(sample(QLatin1String(kFunctions[i].name), row, col));
    });
    layout->addWidget(lstFunction);
    layout->addWidget(lblHelp);
    layout->addWidget(new QLabel(QStringLiteral("公式（文字用 & 连接，如 =\"第\"&Page()&\"页\"）："), this));
    layout->addWidget(txtFormula);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The formula box has the focus first, so that the list replaces the
    // cell's formula only when a function is chosen.
    txtFormula->setFocus();
}

QString dlgFunctionList::Formula() const
{
    // A formula typed without its sign gets one: "Page()" becomes "=Page()". An empty box stays
    // empty and does not turn into a lone "=".
    const QString f = txtFormula->text().trimmed();
    return f.isEmpty() || f.startsWith(QLatin1Char('=')) ? f : QLatin1Char('=') + f;
}
