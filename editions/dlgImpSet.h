#pragma once
// The payroll import settings: a payroll set, one of its periods and the
// salary items to take over; OK hands back the chosen period.

#include <QCloseEvent>
#include <QDialog>
#include <QShowEvent>
#include <QString>

class QComboBox;
class QLabel;
class QMenu;
class QToolBar;
namespace grid {
class Grid;
}

class dlgImpSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgImpSet(QWidget* parent = nullptr);
    ~dlgImpSet() override;

    // The grid type of the item grid; call before the dialog shows.
    Q_INVOKABLE void Init(int lGridType);
    void RunCommand(const QString& key);
    // Pop-up commands: 2 tick all, 3 clear all, 4 column settings.
    void RunPopupCommand(int id);
    void ShowPopupMenu(int mode);

    QString mstrCurTypeID;
    int mRet = 0;
    int mlngGZZTID = 0;

    QLabel* Label1;
    QComboBox* cmbZT;
    QLabel* Label2;
    QComboBox* cmbGZZT;
    QLabel* Label3;
    grid::Grid* grdPage;
    QToolBar* tbrTop;
    QMenu* mPopup = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void chooseSet();
    int mlngGridType = 8003;
    bool mLoaded = false;
};
