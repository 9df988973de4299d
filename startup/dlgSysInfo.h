#pragma once
// The company information window: the entries of Sys_Info in a grid, for
// administrators; cell edits, new and deleted entries are stored at once.

#include <QList>
#include <QString>
#include <QWidget>

class QCloseEvent;
class QMenu;
class QToolBar;
namespace grid {
class Grid;
}

class dlgSysInfo : public QWidget {
    Q_OBJECT
public:
    explicit dlgSysInfo(QWidget* parent = nullptr);

    Q_INVOKABLE void SetMsgID(int lMsgID) { mMsgID = lMsgID; }
    Q_INVOKABLE void Init(int lGridType) { mGridType = lGridType; }

    // Runs a tool-bar button by key (compared without case).
    void RunCommand(const QString& key);
    // The grid's right-button menu; the chosen id goes to RunMenuCommand.
    QMenu* BuildPopupMenu();
    void RunMenuCommand(int id);
    void LoadSysInfo();

    QToolBar* tbrTop = nullptr;
    grid::Grid* grdPage = nullptr;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    bool formLoad();
    // Add (2) or delete (4) entries after the rights test.
    void ProcDelCLInfo(int operation);
    void onBeforeEdit(int row, int col, bool& cancel);
    void onValidateEdit(int row, int col, bool& cancel);
    void exportGrid();

    int mMsgID = 0;
    int mGridType = 0;
    bool mLoaded = false;
};
