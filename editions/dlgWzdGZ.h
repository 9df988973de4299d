#pragma once
// The payroll period window: the periods of one payroll set. Mode 0 opens,
// adds and deletes periods; mode 1 (month end) closes and reopens them.

#include <QCloseEvent>
#include <QShowEvent>
#include <QString>
#include <QWidget>

#include <functional>

class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
namespace grid {
class Grid;
}

class dlgWzdGZ : public QWidget {
    Q_OBJECT
public:
    explicit dlgWzdGZ(QWidget* parent = nullptr);
    ~dlgWzdGZ() override;

    // 0 open a period, 1 month end; call before the window shows.
    Q_INVOKABLE void Init(int lType);
    // A toolbar command by key ("ok", "add", "delete", "audit", "unaudit", "cancel").
    void RunCommand(const QString& key);
    // Fills a period with one payroll line per member of the set.
    bool InitGZZTInfo(int lGZZTID, int lZTID);
    void ShowPopupMenu(int mode);

    // Asks for a year and a month; false when the person cancelled. Tests replace it.
    std::function<bool(int& year, int& month)> askYearMonth;

    // Results of opening a period (mode 0).
    int ModalResult = 0;
    QString FileName;
    int mlngZTID = 0;
    int mlngGZZTID = 0;
    int mlngIsJZ = 0;

    QLabel* Label1;
    QComboBox* cmbZT;
    grid::Grid* grdPage;
    QToolBar* tbrTop;
    QMenu* mPopup = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void load();
    void chooseSet();
    void openPeriod();
    void addPeriod();
    void deletePeriods();
    // 结账 (1) and 反结账 (0): closing a period is not part of this system, so they change nothing.
    void ProcAudit(int closed);
    int currentPeriod() const;
    QString cell(int row, const QString& key) const;

    int mlngType = 0;
    int mlngGridType = 8001;
    QString mstrTable = QStringLiteral("GZ_GZZT");
    bool mLoaded = false;
};
