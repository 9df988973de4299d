/*
 * Builds a dialog with a painted picture strip on the left and version, support-phone and close
 * controls at fixed coordinates. The constructor creates the widgets and paints the strip at once,
 * so gAppTitle has to be set before the dialog is constructed. The remaining texts taken from
 * globals are filled in on the first show, which also restores the window position that done()
 * stores on closing.
 */
#include "startup/frmAbout.h"

#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "startup/DeploySettings.h"
#include "startup/Twips.h"
#include "startup/frmSplash.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QString>

namespace {
}  // namespace

QPixmap frmAbout::ProductPicture(const QSize& size)
{
    // The splash picture's colours and spectacles, as a tall strip with the title.
    QPixmap pm(size);
    QPainter p(&pm);
    // A new QPixmap has undefined pixels, so the background is painted before anything else.
    frmSplash::PaintBackground(p, size);
    const qreal w = size.width() * 0.6;
    // The spectacles take 60% of the width and are centred: for a width of 100 they start at 20
    // and are 60 wide and 25.2 high.
    frmSplash::PaintSpectacles(p, QRectF((size.width() - w) / 2, size.height() * 0.12, w, w * 0.42));
    QFont f;
    f.setPointSizeF(14);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 230));
    p.save();
    // Moving the origin first and then turning by -90 degrees makes the title run upwards,
    // starting 90% down the strip.
    p.translate(size.width() * 0.62, size.height() * 0.9);
    p.rotate(-90);
    p.drawText(QPointF(0, 0), gAppTitle);
    p.restore();
    return pm;
}

frmAbout::frmAbout(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(startup::TwipsToPx(7035), startup::TwipsToPx(4725));
    setMinimumSize(startup::TwipsToPx(7035), startup::TwipsToPx(4725));

    picSoft = new QLabel(this);
    // The strip starts 120 twips above the client area, so its top is clipped and its bottom ends
    // at 4695, just inside the 4725 height.
    picSoft->setGeometry(0, -startup::TwipsToPx(120), startup::TwipsToPx(1695), startup::TwipsToPx(4815));
    picSoft->setPixmap(ProductPicture(picSoft->size()));

    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setGeometry(startup::TwipsToPx(1800), startup::TwipsToPx(120), startup::TwipsToPx(3255), startup::TwipsToPx(375));
    QFont big = lblVersion->font();
    big.setPointSizeF(big.pointSizeF() * 1.3);
    big.setBold(true);
    lblVersion->setFont(big);

    auto* frameSplit = new QFrame(this);
    frameSplit->setFrameShape(QFrame::HLine);
    frameSplit->setFrameShadow(QFrame::Sunken);
    frameSplit->setGeometry(startup::TwipsToPx(1680), startup::TwipsToPx(2040), startup::TwipsToPx(5295), startup::TwipsToPx(135));

    lblTelePhone = new QLabel(this);
    lblTelePhone->setObjectName(QStringLiteral("lblTelePhone"));
    lblTelePhone->setGeometry(startup::TwipsToPx(1800), startup::TwipsToPx(2280), startup::TwipsToPx(5055), startup::TwipsToPx(405));
    lblTelePhone->setWordWrap(true);

    cmdClose = new QPushButton(QStringLiteral("关闭"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    cmdClose->setGeometry(startup::TwipsToPx(2520), startup::TwipsToPx(4200), startup::TwipsToPx(1095), startup::TwipsToPx(375));
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);

    // Centring is only the starting place, since LoadFormPos runs later, on the first show.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void frmAbout::showEvent(QShowEvent* event)
{
    if (!mLoaded) {
        mLoaded = true;
        setWindowTitle(QStringLiteral("关于 ") + gAppTitle);
        lblVersion->setText(QStringLiteral("版本：%1.%2.%3 ").arg(gVerMajor).arg(gVerMinor).arg(gVerRevision));
        lblTelePhone->setText(QStringLiteral("技术支持电话：") + gTelePhone + QStringLiteral(" 手机：") + gMobile);
        LoadFormPos(this);
    }
    QDialog::showEvent(event);
}

void frmAbout::done(int result)
{
    // The close button ends up here through accept(), so the position is stored while the window
    // is still up, before QDialog::done hides it.
    SaveFormPos(this);
    QDialog::done(result);
}
