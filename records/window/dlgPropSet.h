#pragma once
// The property-tab settings dialog ("属性页显示设置"): which extra property
// tabs of a record kind the records window shows, their captions and order.
// Changes reach every user's records window, so only an administrator saves.

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QToolBar;
namespace grid {
class Grid;
}

class dlgPropSet : public QDialog {
    Q_OBJECT
    Q_PROPERTY(int ModalResult MEMBER ModalResult)

public:
    explicit dlgPropSet(QWidget* parent = nullptr);

    int ModalResult = 2;
    bool IsChangeGrid = false;

    Q_INVOKABLE void Init(QObject* frmP, int lGridType, int lSoftID = 0);
    // Runs a toolbar key ("OK", "Apply", "Cancel", "Set", "Top", "Up", "Down", "Bottom").
    void ToolbarClick(const QString& key);
    // Writes the edited visibility and captions; false when nothing could be.
    bool SaveTabProp();

    grid::Grid* grdPage = nullptr;
    QToolBar* tbrTop = nullptr;
    QLabel* lblGrid = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void load();
    QPointer<QObject> mfrmParent;
    int mlngGridType = 0;
    int mlngSoftID = 0;
    QString mstrTable = QStringLiteral("TabPropInfo");
    bool mLoaded = false;
};
