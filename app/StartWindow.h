#pragma once
// The main window until the full one is built: it finishes opening an
// account set, shows the mode in its status bar and offers the account-set
// commands (choose, back up, restore, compact) and the about box.

#include <QMainWindow>

class QLabel;
class QProgressBar;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);

    bool OpenFile();
    void SetProgressOn(const QString& text);
    void SetProgressValue(int value);
    void SetProgressOff();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void command(int id);

    QLabel* mStatus = nullptr;
    QLabel* mMode = nullptr;
    QLabel* mUser = nullptr;
    QProgressBar* mProgress = nullptr;
    bool mClosing = false;
};
