/*
 * Steps a number between 0 and a maximum with two stacked arrow buttons. Both arrows go through
 * SetValue, which clamps and reports only real changes, and then emit their own click signal, so a
 * click at the limit still reaches the form.
 */
#include "forms/UpDown.h"

#include <QResizeEvent>
#include <QToolButton>
#include <algorithm>

namespace forms {

UpDown::UpDown(QWidget* parent) : QWidget(parent), mUp(new QToolButton(this)), mDown(new QToolButton(this))
{
    mUp->setArrowType(Qt::UpArrow);
    mDown->setArrowType(Qt::DownArrow);
    mUp->setAutoRepeat(true);
    mDown->setAutoRepeat(true);
    // The arrows take no focus, so the input field beside them keeps it.
    mUp->setFocusPolicy(Qt::NoFocus);
    mDown->setFocusPolicy(Qt::NoFocus);
    connect(mUp, &QToolButton::clicked, this, &UpDown::StepUp);
    connect(mDown, &QToolButton::clicked, this, &UpDown::StepDown);
}

void UpDown::SetValue(int value)
{
    value = std::clamp(value, mMin, mMax);
    if (value == mValue)
        return;
    mValue = value;
    emit valueChanged(mValue);
}

void UpDown::SetMax(int max)
{
    // A maximum below the minimum is raised to it: -5 becomes 0.
    mMax = std::max(max, mMin);
    if (mValue > mMax)
        SetValue(mMax);
}

void UpDown::StepUp()
{
    SetValue(mValue + 1);
    emit upClicked();
}

void UpDown::StepDown()
{
    SetValue(mValue - 1);
    emit downClicked();
}

void UpDown::resizeEvent(QResizeEvent* event)
{
    const int w = event->size().width();
    const int h = event->size().height();
    mUp->setGeometry(0, 0, w, h / 2);
    // The lower arrow takes the odd pixel: height 21 splits into 10 and 11.
    mDown->setGeometry(0, h / 2, w, h - h / 2);
    QWidget::resizeEvent(event);
}

}  // namespace forms
