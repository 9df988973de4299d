#pragma once
// Number and date columns as wide as the figures they show: a loaded or
// summed figure or a loaded date is never cut. Only shown number and date
// columns (data type 3, 5 or 7) widen; none narrows, so a width the user set
// stays while it fits.

#include <QString>

#include <cmath>

namespace grid {
class Grid;
}

// Whether a column is a shown number or date column, which widens to its figures.
bool IsShownFigureCol(const grid::Grid& grid, int col);

// The texts of a column that may show widest: a figure shows wider the more
// digits and the longer its text, so the largest, the most negative and the
// longest text are kept (the first of equals).
class FigureSpan {
public:
    // A cell's text; `value` is its number (grid::LeadingNumber).
    void Take(const QString& text, double value);
    void Take(const QString& text);
    // A figure by its number and its text's length; `text()` makes the text,
    // only when it is kept.
    template <class MakeText>
    void Take(double value, qsizetype length, MakeText text)
    {
        if (length == 0)
            return;
        if (std::fabs(value) > mSize) {
            mSize = std::fabs(value);
            mLargest = text();
        }
        if (value < mLow) {
            mLow = value;
            mLowest = text();
        }
        if (length > mLongest.size())
            mLongest = text();
    }
    // Widens the grid's column to the kept texts as `source` (the grid itself
    // or its sum strip) shows them in its font.
    void Fit(grid::Grid& grid, int col, const grid::Grid& source) const;

private:
    QString mLargest, mLowest, mLongest;
    double mSize = -1, mLow = 0;
};

// Widens the shown number and date columns to the widest figure of the rows
// from `fromRow` to `toRow` (-1: the last).
void FitFigures(grid::Grid& grid, int fromRow, int toRow = -1);
// Widens the grid's shown number and date columns to the figures of its sum strip,
// which follows the grid's columns in a font of its own.
void FitSumFigures(grid::Grid& grid, const grid::Grid& sumStrip);
