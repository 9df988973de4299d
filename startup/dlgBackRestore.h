#pragma once
// Backing up or restoring the open account set's database.

#include <QDialog>
#include <QShowEvent>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;
namespace db { class Connection; }

class dlgBackRestore : public QDialog {
    Q_OBJECT
public:
    explicit dlgBackRestore(QWidget* parent = nullptr);

    // The account-set connection (shared, not owned) and 0 backup or 1 restore.
    void Init(db::Connection* dbAdo, int operType);
    void LoadDBList();

    void Backup();
    void Restore();

    QLabel* lblMsg = nullptr;
    QRadioButton* optDbType[2] = {nullptr, nullptr};
    QComboBox* cmbDB = nullptr;
    QLineEdit* txtFileName = nullptr;
    QToolButton* cmbBrow = nullptr;
    QLabel* lblFilePath = nullptr;
    QComboBox* cmbFilePath = nullptr;
    QToolButton* cmbBrowFilePath = nullptr;
    QPushButton* cmdBrowFolder = nullptr;
    QPushButton* cmdBackup = nullptr;
    QPushButton* cmdRestore = nullptr;
    QPushButton* cmdClose = nullptr;
    // Shown while a backup or restore runs.
    QLabel* lblBusy = nullptr;
    QProgressBar* prgBusy = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void formLoad();
    void databaseChosen();
    void chooseBackupFile();
    void chooseFolder();

    db::Connection* connection() const;
    // The busy strip with `text` and the buttons held while the returned guard lives.
    [[nodiscard]] std::shared_ptr<void> busyWhile(const QString& text);
    bool mHasConn = false;
    QString mServer;
    QString mDatabase;
    int mOperType = 0;
    bool mLoaded = false;
};

// Opens the window for the open account set: 0 backup, any other value
// restore (after asking); modal as given, owned by the main window.
void ShowBackRestore(int operation, bool modal);
