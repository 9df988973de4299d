#pragma once
// The about box: application title, version and support telephone numbers.

#include <QDialog>
#include <QPixmap>
#include <QShowEvent>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* picSoft = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblTelePhone = nullptr;
    QPushButton* cmdClose = nullptr;

    // The product picture of the left strip.
    static QPixmap ProductPicture(const QSize& size);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    bool mLoaded = false;
};
