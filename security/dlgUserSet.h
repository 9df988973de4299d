#pragma once
// A plain list of the users of the older user-table layout (UserName,
// Grade), with buttons to add and delete users and to change a password.

#include <QDialog>

namespace db {
class Connection;
}
namespace grid {
class Grid;
}
class QCloseEvent;
class QPushButton;

class dlgUserSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgUserSet(QWidget* parent = nullptr);

    // The connection the list works on; the list is read at once.
    void Init(db::Connection& db);

    db::Connection* gDbAdo = nullptr;
    grid::Grid* grdUser = nullptr;
    QPushButton* cmdAddUser = nullptr;
    QPushButton* cmdDelUser = nullptr;
    QPushButton* cmdEditPwd = nullptr;
    QPushButton* cmdCancel = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

private:
    void loadUsers();
    void addUser();
    void deleteUser();
    void editPassword();
    // The selected data row, or -1.
    int selectedRow() const;
};
