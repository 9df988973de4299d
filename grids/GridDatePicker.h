#pragma once
// The floating date picker of a grid's date cells: it lies over the cell it
// edits, hands each picked date to its owner at once, puts the cell's text
// from before back on Esc (and hands it to the owner when a date was picked),
// and closes on Enter or when it loses the focus.

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class QDateTimeEdit;
class QEvent;

namespace grid {
class Grid;
}

namespace grids {

class GridDatePicker : public QObject {
public:
    // `pick` receives the cell and the date as "yyyy-MM-dd"; false closes the
    // picker (the owner has said why).
    using PickFn = std::function<bool(int row, int col, const QString& text)>;
    GridDatePicker(grid::Grid* grid, PickFn pick);

    // Opens on the cell: its date, or `fallback` when the text is no date;
    // `dropDown` opens the calendar too.
    void Show(int row, int col, const QDate& fallback, bool dropDown = false);
    void Hide();
    bool IsVisible() const;
    QDateTimeEdit* Editor() const { return mEdit; }
    int Row() const { return mRow; }
    int Col() const { return mCol; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    grid::Grid* mGrid;
    PickFn mPick;
    QDateTimeEdit* mEdit = nullptr;
    int mRow = -1;
    int mCol = -1;
    QString mBefore;
    bool mPicked = false;
};

}  // namespace grids
