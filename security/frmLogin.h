#pragma once
// The login window: asks for the user name and password of the open account
// set. Modal is 1 after a successful login, 2 otherwise.

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);
    ~frmLogin() override;

    int Modal = 2;
    QString mlngLoginID;
    QString mstrUserName;
    QString mstrUserPwd;

    QLabel* imgBanner;
    QLabel* lblNote;
    QLabel* lblBranch;
    QComboBox* cmbBranch;
    QLabel* Label1;
    QComboBox* cmbUserID;
    QLabel* Label2;
    QLineEdit* txtPwd;
    QCheckBox* chkIsSave;
    QCheckBox* chkLoadDB;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdHelp;

protected:
    void done(int r) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void loadUsers(bool usersOnly);
    void loadHistory();
    void fillRememberedPassword();
    void chkLoadDBClicked();
    void cmdOKClicked();
    void finishLogin(int userId, const QString& name, const QString& typedName);
    QString setting(const QString& name) const;

    bool mLoaded = false;
    // The password box holds a stand-in for a remembered login, not a password.
    bool mUsingToken = false;
    QString mToken;
};
