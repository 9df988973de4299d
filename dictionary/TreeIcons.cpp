/*
 * Builds three standard icons from the application's style on the first call, which needs a
 * QApplication, and hands out that list afterwards.
 */
#include "dictionary/TreeIcons.h"

#include <QApplication>
#include <QStyle>

namespace dict {

const QList<QIcon>& TreeIcons()
{
    static const QList<QIcon> icons = [] {
        QStyle* style = QApplication::style();
        return QList<QIcon>{style->standardIcon(QStyle::SP_DirClosedIcon), style->standardIcon(QStyle::SP_DirOpenIcon),
                            style->standardIcon(QStyle::SP_FileIcon)};
    }();
    return icons;
}

}  // namespace dict
