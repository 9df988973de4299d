// The line totals: column sums of the line grid into the totals row and the
// bill head.

#include "bills/lines/OrderLines.h"

#include "bills/clsOrder.h"
#include "forms/ControlItem.h"
#include "forms/ControlItems.h"
#include "foundation/NumberText.h"
#include "grids/GridRowOps.h"
#include "grids/GridSums.h"
#include "platform/grid/Grid.h"

#include <QStringList>

namespace bills {

namespace {

// Prices and ratios are not summed; a profit rate is worked out from the sums.
bool lineSummedKey(const QString& key)
{
    static const QStringList skipped{QStringLiteral("price"),     QStringLiteral("agio"),
                                     QStringLiteral("cjprice"),   QStringLiteral("originprice"),
                                     QStringLiteral("sumlrrate"), QStringLiteral("persumlr"),
                                     QStringLiteral("peramount"), QStringLiteral("persumprice")};
    return !skipped.contains(key.toLower());
}

bool lineNumberColumn(const grid::Grid& g, int c)
{
    const int t = g.ColDataType(c);
    return t == 3 || t == 5;
}

}  // namespace

bool OrderLines::sumsCurrent() const
{
    return mSumRows == grdPage->Rows() && mSumCols.size() == mSums.size();
}

void OrderLines::recountSums()
{
    mSumCols.clear();
    for (int c = grdPage->FixedCols(); c < grdPage->Cols(); ++c)
        if (lineNumberColumn(*grdPage, c) && lineSummedKey(grdPage->ColKey(c)))
            mSumCols.push_back(c);
    mSums.assign(mSumCols.size(), 0.0);
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        rowIntoSums(r, 1);
    mSumRows = grdPage->Rows();
}

void OrderLines::rowIntoSums(int row, double sign)
{
    if (grdPage->IsSubtotal(row) || IsSumRow(*grdPage, row))
        return;
    for (size_t i = 0; i < mSumCols.size(); ++i)
        mSums[i] += sign * LeadingNumber(grdPage->TextMatrix(row, mSumCols[i]));
}

void OrderLines::writeSums()
{
    if (grdSum->Rows() < 1)
        grdSum->SetRows(1);
    const bool rows = grdPage->Rows() > grdPage->FixedRows();
    for (int c = grdPage->FixedCols(); c < grdPage->Cols() && c < grdSum->Cols(); ++c)
        if (lineNumberColumn(*grdPage, c))
            grdSum->SetTextMatrix(0, c, QStringLiteral("0"));
    if (rows) {
        const int caption = SumCaptionCol(*grdPage);
        if (caption > 0)
            grdSum->SetTextMatrix(0, caption, kTotalCaption);
        for (size_t i = 0; i < mSumCols.size(); ++i)
            if (mSumCols[i] < grdSum->Cols())
                grdSum->SetTextMatrix(0, mSumCols[i], GeneralNumberText(mSums[i]));
        const int rate = grdPage->ColIndex(QStringLiteral("SumLRRate"));
        const int lr = grdPage->ColIndex(QStringLiteral("SumLR"));
        const int cost = grdPage->ColIndex(QStringLiteral("SumCost"));
        if (rate > 0 && cost > 0 && rate < grdSum->Cols()) {
            const double base = LeadingNumber(grdSum->TextMatrix(0, cost));
            const double part = lr > 0 ? LeadingNumber(grdSum->TextMatrix(0, lr)) : 0;
            grdSum->SetTextMatrix(0, rate, GeneralNumberText(base == 0 ? 0 : 100 * part / base));
        }
    }

    const auto sumOf = [this](const char* key) {
        const int c = grdPage->ColIndex(QString::fromLatin1(key));
        for (size_t i = 0; i < mSumCols.size(); ++i)
            if (mSumCols[i] == c)
                return mSums[i];
        return GetGridColSum(*grdPage, QString::fromLatin1(key));
    };
    const double sumP = sumOf("SumP");
    const double sumHK = sumOf("SumHK");
    if (mState.order)
        mState.order->TotalPrice = sumP;
    setHeadText(QStringLiteral("TotalPrice"), GeneralNumberText(sumP));
    setHeadText(QStringLiteral("TotalSumHK"), GeneralNumberText(sumHK));
    if (mState.ctrlItems && mState.ctrlItems->GetItem(QStringLiteral("Price"))) {
        double amount = LeadingNumber(headText(QStringLiteral("Amount")));
        if (amount == 0)
            amount = 1;
        setHeadText(QStringLiteral("Price"), GeneralNumberText(sumP / amount));
    }
    if (mState.orderType == 47) {
        const double jf = sumOf("SumJF");
        if (mState.order)
            mState.order->TotalJF = jf;
        setHeadText(QStringLiteral("TotalJF"), GeneralNumberText(jf));
    }
    mHost.HeadTotalsChanged();
}

void OrderLines::CalcOrderMtlPrice()
{
    recountSums();
    writeSums();
}

}  // namespace bills
