#pragma once
// The database-server connection settings of network mode: server, login,
// password and the name of the project database, tested and stored in
// section DBSet of "qrsys.ini".

#include <QDialog>
#include <QShowEvent>
#include <QString>

class QLineEdit;
class QPushButton;
namespace db { class Connection; }

class frmLoginDB : public QDialog {
    Q_OBJECT
public:
    explicit frmLoginDB(QWidget* parent = nullptr);

    int Modal = 0;  // 1 OK, 2 cancelled
    // False: OK stores nothing; the caller stores the values once they connect.
    bool StoreOnOK = true;

    // Presets from a connection (its server, user, password and database).
    void Init(const db::Connection& conn);
    void InitEx(const QString& server, const QString& user, const QString& pwd, const QString& dbName);

    // Writes the four values to the settings file and reloads them.
    void SaveDBSet();
    void TestConnection();

    QLineEdit* txtServer = nullptr;
    QLineEdit* txtUserName = nullptr;
    QLineEdit* txtPwd = nullptr;
    QLineEdit* txtDBName = nullptr;
    QPushButton* cmdTest = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString mServer, mUser, mPwd, mDBName;
    bool mLoaded = false;
};
