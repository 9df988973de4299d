#pragma once
// The application's main window: menu bar and toolbars whose controls carry
// command ids, the home page as its one child window, the status bar with its
// seven panels and the progress bar, and two one-minute timers (the update
// timer and the login watch). Other windows are owned by it. It finishes the
// opening of an account set (OpenFile) and offers every module the progress
// bar and the search for a loaded window by name.

#include <QCloseEvent>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>
#include <QString>

class frmDocument;
class QAction;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QStackedWidget;
class QTimer;
class QToolBar;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // Progress of long operations, shown over status panel 2; values 0 to 100.
    Q_INVOKABLE void SetProgressOn(const QString& strProg);
    Q_INVOKABLE void SetProgressOff();
    Q_INVOKABLE void SetProgressValue(int lngProg);
    Q_INVOKABLE void SetProgressStep(int lngStep);
    Q_INVOKABLE int GetProgressValue() const;

    // The home page while it is open, else nullptr.
    frmDocument* GetActiveDoc() const;
    // Adds the language-settings item to "系统维护" when the deployment asks for it.
    void InitMenuTheme();
    QWidget* GetActiveFormByName(const QString& sName) const;
    void UnloadDlg(const QString& sDlgName);
    // Finishes the opening of an account set; returns 0.
    int OpenFile();
    // Reads what a login works with from the open account set: its lists,
    // its options and the logged-in user's rights. An account set that needs
    // a newer program ends the program (the person has been told).
    void ReadAccountSet();
    bool FileOpened() const { return mbFileOpened; }

    // The command handler of the bars: tests operation 2, runs the window's own
    // commands and hands the others to the home page.
    void ExecuteCommand(int id);
    // Every control of that id (menu items and toolbar buttons).
    QList<QAction*> CommandActions(int id) const;
    // The drop-down menu of a menu-bar id.
    QMenu* Menu(int id) const;
    // Applies the visibility rules to every control.
    void UpdateCommands();

    // What the window-level commands act on.
    void CloseHomePage();
    void ToggleStatusBar();
    enum class Arrange { Cascade, TileHorizontal, TileVertical };
    void ArrangeChildren(Arrange how);
    // The focused control of the active child window, or nullptr.
    QWidget* ActiveChildControl() const;
    void ShowCurrentUser();

    // Status-bar panels, numbered 1 to 7.
    QLabel* Panel(int number) const;
    QString PanelText(int number) const;

    // Timer ticks (public so that a test can run them).
    void UpdateTick();
    void LoginCheckTick();
    // The account set was restored under this run: the person is told once,
    // every window without unsaved work closes and those with it stay open
    // as they are, asking nothing (nothing reaches the restored set); the
    // login opens on the restored set once the last of them is closed.
    // While a dialog is open, its own loop runs: the windows are closed only
    // once no dialog is left (the dialog keeps its input; saving it says
    // that the set was restored), looked at again every half second.
    void AccountSetRestored();
    int UpdateTickCount() const { return mUpdateTicks; }
    // Another user logged in: nothing opened for the previous one acts for
    // the new one. Every window but this one closes (their work was settled
    // before the login, see SettleWindows); a window that stays is told
    // through its UserSwitched method, to act, check and log as the new user
    // from then on. The new user's rights must be loaded first.
    void CloseWindowsOfPreviousUser();
    // Before a switch of user: every window but this one closes, each asking
    // about its unsaved work, which is saved as the user who typed it. False
    // when one stays (the person cancelled, or its save failed).
    bool SettleWindows();

    // A docking pane of that id; id 2 hosts the navigation pane.
    QDockWidget* AttachPane(int id);

    QMdiArea* ClientArea() const { return mClient; }
    QToolBar* StandardBar = nullptr;
    QToolBar* NavBar = nullptr;
    QProgressBar* pgbProgress = nullptr;
    QTimer* timUpdate = nullptr;
    QTimer* timLoginCheck = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void buildCommandBars();
    QAction* addCommand(QWidget* bar, int id, const QString& caption);
    void fillWindowList(QMenu* menu);
    void refreshLockKeys();
    // Closes every window but this one (and `keep`), with `keepUnsaved` not
    // those that hold unsaved work; the windows that stay.
    QList<QWidget*> closeOtherWindows(const QWidget* keep = nullptr, bool keepUnsaved = false);

    QMdiArea* mClient = nullptr;
    QPointer<frmDocument> mDoc;
    QLabel* mPanels[7] = {};
    QStackedWidget* mPanel2 = nullptr;
    QList<QAction*> mCommands;
    QList<QAction*> mWindowList;
    QMenu* mWindowMenu = nullptr;
    bool mbFileOpened = false;
    int mUpdateTicks = 0;
    bool mNumLock = false;
    bool mScrollLock = false;
    bool mReturningToLogin = false;
    // A restore noticed while a dialog was open, told once, waits here.
    bool mRestoredWaiting = false;
    QTimer* mRestoredLater = nullptr;
    // The restore has been told; until the login it is not told again.
    bool mRestoreTold = false;
    // Windows kept open with unsaved work after the restore: the login waits for them.
    QList<QPointer<QWidget>> mKeptAfterRestore;
};
