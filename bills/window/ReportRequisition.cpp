/*
 * Opens a new goods requisition in the bill window and fills it with the goods rows of a report
 * grid. The window is driven by method name through the shell calls, so the names and argument
 * order used here must match the window's own methods.
 */
#include "bills/window/ReportRequisition.h"

#include "bills/clsOrder.h"
#include "bills/window/OrderArg.h"
#include "foundation/NumberText.h"
#include "goods/MtlArg.h"
#include "goods/MtlGrid.h"
#include "platform/grid/Grid.h"
#include "shell/WindowClasses.h"
#include "shell/WindowProtocol.h"

#include <QWidget>

namespace bills {

QList<std::shared_ptr<clsMtl>> ReportRowsToLines(const grid::Grid& g)
{
    QList<std::shared_ptr<clsMtl>> lines;
    const auto number = [&g](int row, const char* key) {
        const int c = g.ColIndex(QString::fromLatin1(key));
        // A column the report lacks counts as 0 instead of failing.
        return c >= 0 ? LeadingNumber(g.TextMatrix(row, c)) : 0.0;
    };
    for (int r = g.FixedRows(); r < g.Rows(); ++r) {
        auto m = std::make_shared<clsMtl>();
        goods::UpdateGridRowToMtl(g, r, *m);
        m->SetAmount(number(r, "SumAmount"));
        m->CostPrice = number(r, "AvgPrice");
        // A discount of 1 means no reduction, so the original price and the price can both equal
        // the average cost.
        m->SetAgio(1);
        m->SetOriginPrice(m->CostPrice);
        m->UpdatePrice(m->CostPrice);
        lines << m;
    }
    return lines;
}

QWidget* BuildOrderFromReport(const QString& text, const grid::Grid& grid)
{
    Q_UNUSED(text);
    // Not stored here: a stock bill needs its warehouse, which the user
    // chooses before saving it with the usual checks.
    auto head = std::make_shared<clsOrder>();
    head->SetOrderType(51);
    head->InOutType = -1;
    head->Remark = QStringLiteral("由货品领用产生");
    QWidget* w = shell::NewWindow(QStringLiteral("dlgOrder"), shell::MainWindow());
    if (!w)
        return nullptr;
    // The window has not been shown yet when Init refuses, so it is unloaded here and the caller
    // gets null.
    if (!shell::CallInit(w, "Init", {OrderArg(head), 2451, 0, 0, QString()})) {
        shell::UnloadWindow(w);
        return nullptr;
    }
    shell::CallIfPresent(w, "SetMsgID", {2451});
    w->show();
    // The lines go in after show(), because the window loads its bill on the first show event and
    // needs that bill before it can take goods.
    for (const auto& m : ReportRowsToLines(grid))
        shell::CallIfPresent(w, "InsertMtl", {goods::MtlArg(m), true});
    return w;
}

}  // namespace bills
