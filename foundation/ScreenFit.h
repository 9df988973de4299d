#pragma once
// Windows open wholly inside the available area of their screen (the screen
// less the desktop's panels), whatever geometry they were given or restored.

#include <QMargins>
#include <QRect>

class QApplication;
class QObject;
class QWidget;

// The client rectangle r moved, and shrunk where it is larger than the area,
// so that r grown by the frame lies inside the area. The size never goes
// below minimum.
QRect FitRectInto(const QRect& r, const QMargins& frame, const QRect& area, const QSize& minimum = {});

// The rectangle moved, at its size, onto the screen that holds most of it.
QRect MovedOntoScreen(const QRect& r);

// Fits a top-level window into the available area of the screen that holds
// most of it (or the primary screen). Popups, tool tips and child widgets are
// left alone; so are maximised and full-screen windows.
void FitIntoScreen(QWidget* window);

// A window that remembers no place yet: share of the available area of its
// screen (or the primary screen), centred there.
void PlaceOnScreenCentre(QWidget* window, double share = 0.85);

// A window that remembers no place yet, before it is shown: centred over the
// window that owns it when that one is shown, else in the middle of the
// screen, at the size it will show with; never beyond the screen.
void PlaceOverOwner(QWidget* window);

// Fits every top-level window each time it is shown, once it has been placed
// and framed. Deleting the returned filter (owned
// by the application) stops it.
QObject* KeepWindowsInsideScreen(QApplication& app);
