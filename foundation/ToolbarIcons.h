#pragma once
// The shared toolbar pictures, keyed by button key. A toolbar button's key is
// its action's objectName().

#include <QIcon>
#include <QStringList>

class QToolBar;

// The keys that have a picture.
QStringList ToolbarIconKeys();
// The picture of a key; a null icon for a key without one.
QIcon ToolbarIcon(const QString& key);

// Gives every button of the toolbar that has a key and is no separator the
// picture of its key (none when the key has no picture): an action's key, or,
// for a tool button placed as a widget, the button's. Reads no setting.
void LoadToolbarLayout(QToolBar* toolbar);
