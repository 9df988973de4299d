#pragma once
// Whether a push button is whole: shown, wide enough for its caption inside
// its frame and padding, with no other control over any part of it, and
// reached by a click on its right half. The shipped skin's style sheet, for
// checking it with the padding a skin gives buttons.

#include <QFile>
#include <QIODevice>
#include <QPoint>
#include <QPushButton>
#include <QRect>
#include <QString>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

namespace testui {

// Empty when the button is whole, else what is wrong with it.
inline QString ButtonFault(QPushButton& b)
{
    QWidget* top = b.window();
    if (!b.isVisibleTo(top))
        return QStringLiteral("hidden");
    QStyleOptionButton option;
    option.initFrom(&b);
    option.text = b.text();
    const QRect contents = b.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &b);
    const int caption = b.fontMetrics().horizontalAdvance(b.text());
    if (contents.width() < caption)
        return QStringLiteral("%1 px for a caption of %2 px").arg(contents.width()).arg(caption);
    for (QWidget* other : b.parentWidget()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (other != &b && other->isVisibleTo(top) && other->geometry().intersects(b.geometry()))
            return QStringLiteral("covered by %1 at %2,%3 %4x%5; the button at %6,%7 %8x%9")
                .arg(other->objectName())
                .arg(other->x())
                .arg(other->y())
                .arg(other->width())
                .arg(other->height())
                .arg(b.x())
                .arg(b.y())
                .arg(b.width())
                .arg(b.height());
    const QPoint rightHalf = b.mapTo(top, QPoint(b.width() * 3 / 4, b.height() / 2));
    if (top->childAt(rightHalf) != &b)
        return QStringLiteral("a click on its right half does not reach it");
    return {};
}

inline QString ShippedSkinSheet(const QString& sourceDir)
{
    QFile f(sourceDir + QStringLiteral("/data/skin/qingci-blue.qss"));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

}  // namespace testui
