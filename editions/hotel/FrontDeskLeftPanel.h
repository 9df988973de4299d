#pragma once
// The left side of the front-desk mode: the navigation tree of room or goods
// groups, or the grid of rooms, one shown per step, and the buttons ">>" and
// "<<" that move entries between it and the line grid.

#include "editions/hotel/HotelCheckout.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <vector>

class QPushButton;
class QTreeWidgetItem;
class dlgOrder;

namespace dict {
class GroupTree;
}
namespace grid {
class Grid;
}

namespace mdlHotel {

class FrontDeskWindow;

class FrontDeskLeftPanel : public QWidget {
    Q_OBJECT

public:
    FrontDeskLeftPanel(dlgOrder& window, FrontDeskWindow& desk);

    // Fills the side of the window's step (check-out: see LoadCheckout); a
    // step without a left side hides the panel.
    void Load();
    // Check-out: the main room with its joined rooms, one guest bill each, or
    // for a reopened bill the stay bills it settled.
    void LoadCheckout(bool reopened);
    // The rows of the left grid, top to bottom, as the check-out's rooms.
    std::vector<CheckoutRoom> CheckoutRooms() const;
    QSize sizeHint() const override;

    dict::GroupTree* treeNavigate = nullptr;
    grid::Grid* grdLeft = nullptr;
    QPushButton* cmdSelect[2] = {};

private:
    void showSide(bool tree);
    // The line grid holds rooms: no totals, no goods tools.
    void roomLinesOnly(bool editable);
    void loadRoomGrid(const QString& rootSql, const QVariantList& rootParams, const QString& childSql);
    void expandNode(QTreeWidgetItem* node);
    void loadRooms(QTreeWidgetItem* node);
    void treeDblClick();
    void select(int index);
    void leftCollapse(int row, int state);
    void leftRowChange(int oldRow, int newRow);
    void leftMenu(int button);
    // Shows only the consumption lines of one guest bill (empty: all).
    void showBill(const QString& billCode);
    grid::Grid* lines() const;
    // The room list or goods table of the kind, when it is a plain name.
    QString recordTable() const;

    dlgOrder& mWindow;
    FrontDeskWindow& mDesk;
};

}  // namespace mdlHotel
