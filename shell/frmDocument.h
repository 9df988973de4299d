#pragma once
// The home page: the main window's one child window. Under a banner it shows
// a column of page tabs and, for the chosen page, the page's functions, the
// base-data functions related to them and the page's reports. A function
// hands its command id to the dispatcher; a report opens the report window.
// In drag mode the user arranges the function icons, and leaving a page
// stores its layout.

#include <QCloseEvent>
#include <QEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QShowEvent>
#include <QString>
#include <QVariant>

class IconListView;
class QLabel;
class QListWidget;
class QListWidgetItem;

class frmDocument : public QMdiSubWindow {
    Q_OBJECT
    Q_PROPERTY(int mcurPage MEMBER mcurPage)
public:
    explicit frmDocument(QWidget* parent = nullptr);

    // Page and mode; call before the window loads. A flag of 1 shows the one
    // page given, with its built-in items and no tabs.
    Q_INVOKABLE void Init(int page, int navFlag);
    // Loads the page (once): tabs, the stored tab and its lists, the place.
    // Runs when the window is first shown, unless it ran before.
    void Load();
    // Hands a command to the dispatcher.
    Q_INVOKABLE void WinCmdMsg(int id, const QVariant& wParam = {}, const QVariant& lParam = {});
    // Kind 0: the drag-mode menu of the function list, at the given screen point.
    void ShowPopupMenu(int kind, const QPoint& globalPos);
    QMenu* PopupMenu() const { return mPopup; }

    bool CanDrag() const { return mbCanDrag; }
    void SetCanDrag(bool on);
    // The page number a tab carries (-1 for no tab).
    int TabPage(int position) const;

    int mcurPage = 0;

    QWidget* Image1 = nullptr;
    QLabel* lblSoftTitle = nullptr;
    QLabel* lblLogo = nullptr;
    QListWidget* TabMain = nullptr;
    IconListView* lstNav = nullptr;
    IconListView* lstRelFunc = nullptr;
    QLabel* lblRpt = nullptr;
    QListWidget* lstRpt = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addTabs();
    void tabChanged(int position);
    void functionClicked(const QString& key);
    void reportClicked(QListWidgetItem* item);

    int mlngHideNav = 0;
    bool mbCanDrag = false;
    bool mLoaded = false;
    int mTab = -1;  // the tab shown before the current change
    QPointer<QMenu> mPopup;  // released by itself once closed
};
