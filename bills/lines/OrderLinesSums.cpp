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


namespace bills {

// A cheap test that compares counts, not contents. Code that changes a cell in place must either
// adjust the sums with rowIntoSums or set mSumRows to -1.
bool OrderLines::sumsCurrent() const
{
    return mSumRows == grdPage->Rows() && mSumCols.size() == mSums.size();
}

// mSums runs parallel to mSumCols, so both are rebuilt together before the rows are added.
void OrderLines::recountSums()
{
    mSumCols = SumStripCols(*grdPage);
    mSums.assign(mSumCols.size(), 0.0);
    for (int r = grdPage->FixedRows(); r < grdPage->Rows(); ++r)
        rowIntoSums(r, 1);
    mSumRows = grdPage->Rows();
}

// A sign of 1 adds the row, -1 takes it out. Subtotal and sum rows are skipped, or their lines
// would count twice.
void OrderLines::rowIntoSums(int row, double sign)
{
    if (grdPage->IsSubtotal(row) || IsSumRow(*grdPage, row))
        return;
    for (size_t i = 0; i < mSumCols.size(); ++i)
        mSums[i] += sign * LeadingNumber(grdPage->TextMatrix(row, mSumCols[i]));
}

void OrderLines::writeSums()
{
    WriteSumStrip(*grdPage, *grdSum, mSumCols, mSums);

    // Takes the kept sum where the column has one and otherwise adds up the grid.
    const auto sumOf = [this](const char* key) {
        const int c = grdPage->ColIndex(QString::fromLatin1(key));
        for (size_t i = 0; i < mSumCols.size(); ++i)
            if (mSumCols[i] == c)
                return mSums[i];
        return GetGridColSum(*grdPage, QString::fromLatin1(key));
    };
    const double sumP = sumOf("SumP");
    const double sumHK = sumOf("SumHK");
    mTotalBeforeDiscount = sumHK;
    if (mState.order)
        mState.order->TotalPrice = sumP;
    setHeadText(QStringLiteral("TotalPrice"), GeneralNumberText(sumP));
    setHeadText(QStringLiteral("TotalSumHK"), GeneralNumberText(sumHK));
    if (mState.ctrlItems && mState.ctrlItems->GetItem(QStringLiteral("Price"))) {
        double amount = LeadingNumber(headText(QStringLiteral("Amount")));
        // A missing head amount counts as 1: a total of 300 gives price 100 for amount 3 and 300
        // for amount 0.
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

// Recounts unconditionally, since edited cells do not change the row count.
void OrderLines::CalcOrderMtlPrice()
{
    recountSums();
    writeSums();
}

}  // namespace bills
