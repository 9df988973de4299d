#pragma once
// The index of a tab by its caption.

#include <QString>
#include <QTabBar>

namespace testui {

// -1 when no tab has that caption.
inline int TabOf(const QTabBar& tabs, const QString& caption)
{
    for (int i = 0; i < tabs.count(); ++i)
        if (tabs.tabText(i) == caption)
            return i;
    return -1;
}

}  // namespace testui
