#pragma once
// The pictures of the main window and the home page, drawn by the program:
// the function image list (one tile per home-page function, keyed by command
// id followed by "K"), the page-tab and report pictures, the toolbar
// pictures and the home page's banner.

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QStringList>

namespace shell {

// The keys of the function image list, in the list's order.
const QStringList& FunctionImageKeys();
// The tile of a key; a null icon for a key without one.
QIcon FunctionIcon(const QString& key);
// The tile at a position of the list, counted from 1; null outside the list.
QIcon FunctionIconAt(int position);
// A tile for a function without its own picture, showing the caption's first character.
QIcon PlainFunctionIcon(const QString& caption);

// The picture of a home-page tab (by page number).
QIcon PageIcon(int page);
// Image 1 (large) and 2 (small) of the report list.
QIcon ReportIcon();
// Toolbar and menu pictures by command id; null for ids without one.
QIcon CommandIcon(int id);
// The program's own icon.
QIcon ApplicationIcon();
// The home page's banner background.
QPixmap BannerPixmap(const QSize& size);

}  // namespace shell
