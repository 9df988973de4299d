#pragma once
// Changes the stored password of one user: the user's own (mode 0, the old
// password is asked) or an administrator's change (mode 1).

#include <QDialog>
#include <QString>

namespace db {
class Connection;
}
class QLabel;
class QLineEdit;
class QPushButton;

class dlgPwd : public QDialog {
    Q_OBJECT
public:
    explicit dlgPwd(QWidget* parent = nullptr);

    void Init(db::Connection& db, const QString& strUsrName, int lPermType);

    int ModalResult = 0;
    db::Connection* mDbAdo = nullptr;
    QString mstrUserName;
    int mlngPermType = 0;
    // Set where an empty password is not acceptable (the administrator's first login).
    bool mblnNeedPwd = false;

    QLabel* lblNote;
    QLabel* lblNote2;
    QLineEdit* txtPwdOld;
    QLineEdit* txtPwdNew;
    QLineEdit* txtPwdCheck;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void cmdOkClicked();
};

// Adds a user under a group (or a group when the parent is 0).
class dlgAddUser : public QDialog {
    Q_OBJECT
public:
    explicit dlgAddUser(QWidget* parent = nullptr);
    ~dlgAddUser() override;

    void Init(int lParentID);

    int ModalResult = 2;
    QString mstrUserName;
    int mlngUserID = 0;
    int mlngGrade = 0;

    QLineEdit* txtUserName;
    QLineEdit* txtPwdNew;
    QLineEdit* txtPwdCheck;
    QPushButton* cmdOk;
    QPushButton* cmdCancel;

private:
    void cmdOkClicked();
    // Opened without Init, the dialog keeps the group of its previous opening.
    static inline int sLastParentID = 0;
    int mParentID = sLastParentID;
};
