#pragma once
// Small helpers the bill window's files share.

#include "foundation/NumberText.h"

#include <QColor>
#include <QLabel>
#include <QLatin1String>
#include <QPalette>
#include <QString>

namespace bills::order_window {

inline const QString kSource = QStringLiteral("dlgOrder");

inline QString num(double v)
{
    return GeneralNumberText(v);
}

// Fields whose date may stay empty: a blank picker stores no date.
inline bool optionalDate(const QString& key)
{
    return key != QLatin1String("billdate") && key != QLatin1String("authdate");
}

inline void setLabelColor(QLabel* label, const QColor& color)
{
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    label->setPalette(p);
}

inline QString optionKey(const char* name, int id)
{
    return kSource + QLatin1String(name) + QString::number(id);
}

}  // namespace bills::order_window
