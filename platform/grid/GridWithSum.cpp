/*
 * Stacks two grids and keeps them in step sideways. The constructor links their horizontal scroll
 * bars and leads two triggers to fitSum: a new column layout of the upper grid, and a scroll bar
 * appearing or going. fitSum then sizes the strip and its corner from the bars as they stand.
 */
#include "platform/grid/GridWithSum.h"

#include "platform/grid/Grid.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QString>
#include <QVBoxLayout>

namespace grid {

GridWithSum::GridWithSum(QWidget* parent) : QWidget(parent)
{
    mPage = new Grid(this);
    mPage->setObjectName(QStringLiteral("grdPage"));
    mSum = new Grid(this);
    mSum->setObjectName(QStringLiteral("grdSum"));
    mCorner = new QWidget(this);

    mSum->SetFixedRows(0);
    mSum->SetRows(1);
    mSum->SetEditable(Edit::None);
    mSum->SetAllowSelection(false);
    mSum->FollowColumnsOf(mPage);
    mSum->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mSum->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mSum->setFocusPolicy(Qt::NoFocus);
    QFont bold = mSum->font();
    bold.setBold(true);
    mSum->setFont(bold);
    mSum->SetBackColor(QColor(0xF3, 0xF6, 0xFA));
    mSum->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    mPage->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);
    strip->addWidget(mSum);
    strip->addWidget(mCorner);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(mPage, 1);
    layout->addLayout(strip);

    // One sideways position for both.
    connect(mSum->horizontalScrollBar(), &QScrollBar::valueChanged, mPage->horizontalScrollBar(), &QScrollBar::setValue);
    // The two connections do not chase each other: a scroll bar signals only when its value really
    // changes.
    connect(mPage->horizontalScrollBar(), &QScrollBar::valueChanged, mSum->horizontalScrollBar(), &QScrollBar::setValue);
    connect(mPage, &Grid::ColumnsLaidOut, this, &GridWithSum::fitSum);
    mPage->verticalScrollBar()->installEventFilter(this);
    mSum->horizontalScrollBar()->installEventFilter(this);
    fitSum();
}

void GridWithSum::SetSumVisible(bool visible)
{
    mSum->setVisible(visible);
    mCorner->setVisible(visible);
    // Hiding the strip hides the shared bar with it, so the upper grid must then show its own.
    mPage->setHorizontalScrollBarPolicy(visible ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
}

bool GridWithSum::eventFilter(QObject* watched, QEvent* event)
{
    // These two bars take their room from the strip's width and height; the event itself still
    // goes on to the base class.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        fitSum();
    return QWidget::eventFilter(watched, event);
}

void GridWithSum::fitSum()
{
    const QScrollBar* pageBar = mPage->verticalScrollBar();
    // isVisibleTo also answers before the window is shown, when isVisible would be false for every
    // bar.
    mCorner->setFixedWidth(pageBar->isVisibleTo(mPage) ? pageBar->sizeHint().width() : 0);
    const QScrollBar* sumBar = mSum->horizontalScrollBar();
    const int bar = sumBar->isVisibleTo(mSum) ? sumBar->sizeHint().height() : 0;
    const int row = mSum->Rows() > 0 ? mSum->verticalHeader()->defaultSectionSize() : 0;
    // The frame counts at top and bottom: a row of 24, a bar of 16 and a frame of 1 give 42.
    mSum->setFixedHeight(row + bar + 2 * mSum->frameWidth());
    mCorner->setFixedHeight(mSum->height());
}

}  // namespace grid
