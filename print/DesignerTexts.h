#pragma once
// The names the designer's boxes and menus show.

#include <QStringList>

namespace print {

// Line styles 0 to 6: 细线 ... 点点划线.
QStringList LineStyleNames();
// Border kinds 0 to 10: 画所有线 ... 竖框线.
QStringList BorderKindNames();

}  // namespace print
