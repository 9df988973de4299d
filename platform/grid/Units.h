#pragma once
// Lengths of grid settings and configuration rows are twips: 1440 to the inch,
// 15 to a pixel on a 96-dpi screen; the screen's logical dpi scales them.
// Colours of configuration rows are stored as 0x00BBGGRR; values with the
// high bit set name system colours.

#include <QColor>
#include <QtGlobal>

namespace grid {

int TwipsToPixels(int twips);
int PixelsToTwips(int pixels);

QColor ColorFromWin(qint64 value);
qint64 ColorToWin(const QColor& color);

}  // namespace grid
