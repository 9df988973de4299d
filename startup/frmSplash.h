#pragma once
// The splash window shown while start-up reads its settings and databases.

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPixmap>
#include <QWidget>

class QLabel;
class QPainter;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QLabel* lblSoftCorp = nullptr;
    QLabel* lblTilte = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblStatus = nullptr;

    // The splash picture, drawn for the window's size.
    static QPixmap SplashPicture(const QSize& size);
    // The picture's background and its pair of spectacles, shared with the about box.
    static void PaintBackground(QPainter& p, const QSize& size);
    static void PaintSpectacles(QPainter& p, const QRectF& box);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QPixmap mPicture;
};
