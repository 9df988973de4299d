#pragma once
// The operation log ("系统日志"): the rows of Sys_Log in a time range, newest
// first; an administrator may delete or export them.

#include <QCloseEvent>
#include <QShowEvent>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QWidget>

#include <functional>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QMenu;
class QToolBar;

// What the window uses of the configurable grids; the program fills these in.
// Without them the grid shows the log's own columns and export is not offered.
struct SysLogGridHooks {
    std::function<void(grid::Grid&, int gridType)> setup;
    std::function<bool(grid::Grid&, db::Connection&, const QString& sql, const QVariantList& params)> load;
    std::function<void(grid::Grid&, int gridType, QWidget* owner)> columnSettings;
    // Writes the grid to a spreadsheet file; empty while there is no spreadsheet export.
    std::function<void(QWidget* owner, grid::Grid&, const QString& caption)> exportGrid;
    // Asks about the selected rows and deletes them from the table by their ID.
    std::function<void(grid::Grid&, db::Connection&, const QString& table)> deleteRows;
};
SysLogGridHooks& sysLogGridHooks();

class dlgSysLog : public QWidget {
    Q_OBJECT
public:
    explicit dlgSysLog(QWidget* parent = nullptr);
    ~dlgSysLog() override;

    Q_INVOKABLE void Init(int lGridType);
    // The grid's pop-up menu (mode 0) at the mouse.
    Q_INVOKABLE void ShowPopupMenu(int mode);
    // Runs the query of the range and count and fills the grid.
    Q_INVOKABLE void LoadSysLog();
    // A toolbar command by key ("refresh", "delete", "export", "excel", "exit").
    void RunCommand(const QString& key);
    // A pop-up command by id (1 delete, 2 export, 3 columns).
    void RunPopupCommand(int id);

    QLabel* lblStartDate;
    QDateTimeEdit* dtpStart;
    QLabel* lblEndDate;
    QDateTimeEdit* dtpEnd;
    QLabel* lblRsCount;
    QComboBox* cmbRsCount;
    QToolBar* tbrTop;
    grid::Grid* grdPage;
    // The pop-up menu of the last ShowPopupMenu (for tests).
    QMenu* mPopup = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void setupGrid();
    void deleteRows();
    void exportRows();
    int mGridType = 110;
    QString mTableName = QStringLiteral("Sys_Log");
    bool mLoaded = false;
};
