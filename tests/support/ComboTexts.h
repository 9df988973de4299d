#pragma once
// The texts of a combo box's entries, in order.

#include <QComboBox>
#include <QStringList>

namespace testui {

inline QStringList ComboTexts(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << box.itemText(i);
    return out;
}

}  // namespace testui
