/*
 * Converts stored lengths and colours to Qt's and back. The length functions ask for the primary
 * screen's dpi at each call, 96 without one, and system colours come from the current application
 * palette.
 */
#include "platform/grid/Units.h"

#include <QGuiApplication>
#include <QPalette>
#include <QScreen>

namespace grid {

namespace {

double LogicalDpi()
{
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        if (QScreen* screen = app->primaryScreen())
            return screen->logicalDotsPerInchX();
    return 96.0;
}

}  // namespace

int TwipsToPixels(int twips)
{
    return qRound(twips * LogicalDpi() / 1440.0);
}

int PixelsToTwips(int pixels)
{
    // Rounding both ways loses fractions: at 96 dpi, 20 twips become 1 pixel, which comes back as
    // 15.
    return qRound(pixels * 1440.0 / LogicalDpi());
}

QColor ColorFromWin(qint64 value)
{
    // A system colour may arrive negative, as a signed 32-bit number, or positive with the high
    // bit set; the low byte picks it either way.
    if (value < 0 || (value & 0x80000000LL)) {
        const QPalette palette = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5: return palette.color(QPalette::Base);           // window background
        case 8: return palette.color(QPalette::Text);           // window text
        case 13: return palette.color(QPalette::Highlight);
        case 14: return palette.color(QPalette::HighlightedText);
        case 15: return palette.color(QPalette::Button);        // button face
        case 18: return palette.color(QPalette::ButtonText);
        default: return palette.color(QPalette::Window);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 ColorToWin(const QColor& color)
{
    // An invalid colour becomes 0, the same as black.
    if (!color.isValid())
        return 0;
    return qint64(color.red()) | (qint64(color.green()) << 8) | (qint64(color.blue()) << 16);
}

}  // namespace grid
