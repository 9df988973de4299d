#pragma once
// The shared pictures of group trees: 1 a closed folder, 2 an open folder
// (shown on the selected node), 3 a leaf record.

#include <QIcon>
#include <QList>

namespace dict {

const QList<QIcon>& TreeIcons();

}  // namespace dict
