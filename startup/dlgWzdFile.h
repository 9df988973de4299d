#pragma once
// The account-set chooser: lists the account sets of the management
// database and opens, creates, imports, deletes, renames and marks them.

#include <QDialog>
#include <QShowEvent>
#include <QString>

class QAction;
class QMenu;
class QToolBar;

namespace grid {
class Grid;
}

class dlgWzdFile : public QDialog {
    Q_OBJECT
public:
    explicit dlgWzdFile(QWidget* parent = nullptr);

    // 2 once an account set was opened and the user logged in; 0 otherwise.
    int ModalResult = 0;

    void LoadDbList();
    void ProcOpenFile();
    // 2 creates a new account set, 4 deletes the current one.
    void ProcAddDelFile(int nType);
    void ProcImportDB();
    void ProcChangeName();
    void ShowPopupMenu(int nType);

    // The toolbar command of a key ("OK", "Cancel", "Add", "Delete", "Import", "Set").
    void RunCommand(const QString& key);
    QAction* Command(const QString& key) const;

    // The list: the grid definition of "wzdFile" when the system database has
    // one, else the window's own columns.
    grid::Grid* grdPage = nullptr;
    QToolBar* tbrTop = nullptr;
    QMenu* PopupMenu() const { return mPopup; }

    // Column of a list key (IsDft, DBName, ChineseName, DBSource, CreateTime).
    int ColIndex(const QString& key) const;
    QString CellText(int row, const QString& key) const;
    // The current data row, -1 when there is none.
    int CurrentRow() const;
    int DataRows() const;
    bool IsDefault(int row) const;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void formLoad();
    void addListRow(const QString& code, const QString& name, const QString& source);
    bool askDeleteRow(int row);
    void createAccountSet();
    void deleteAccountSet();
    void defaultMarkChanged(int row, int col);
    void setCell(int row, const QString& key, const QString& text);

    QString mSetWord;
    int mGridType = 0;
    bool mLoaded = false;
    QMenu* mPopup = nullptr;
};
