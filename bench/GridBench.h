#pragma once
// What the grid-loading benchmarks do alike: a grid shaped with one header
// row, a row-number column and the given column keys; a widget shown and
// painted through the event loop; a query loaded whole into a QSqlQueryModel in a QTableView.

#include "platform/grid/Grid.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <QWidget>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QTimer>
#include <QVariant>

#include <cstdio>

namespace benchgrid {

inline void Shape(grid::Grid& g, const QStringList& keys)
{
    g.SetRows(0);
    g.SetCols(int(keys.size()) + 1);
    g.SetRows(1);
    g.SetFixedRows(1);
    g.SetFixedCols(1);
    for (int c = 1; c <= keys.size(); ++c) {
        g.SetColKey(c, keys[c - 1]);
        g.SetTextMatrix(0, c, keys[c - 1]);
        g.SetColWidth(c, 1200);
    }
}

// Shows the widget at 1000 x 700.
inline void Show(QAbstractScrollArea& view)
{
    view.resize(1000, 700);
    view.show();
}

// Notes the next paint of a widget, once that paint is done.
class NextPaint : public QObject {
public:
    explicit NextPaint(QWidget& w) : mWidget(w) { w.installEventFilter(this); }
    ~NextPaint() override { mWidget.removeEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !mSeen) {
            mSeen = true;
            // After the paint under way.
            QMetaObject::invokeMethod(this, [this] {
                mDone = true;
                mLoop.quit();
            }, Qt::QueuedConnection);
        }
        return false;
    }
    // Runs the events until the paint is done (at most a minute); whether it was.
    bool Wait()
    {
        if (!mDone) {
            QTimer::singleShot(60000, &mLoop, &QEventLoop::quit);
            mLoop.exec();
        }
        return mDone;
    }

private:
    QWidget& mWidget;
    QEventLoop mLoop;
    bool mSeen = false;
    bool mDone = false;
};

// Runs the events until what is visible of the view has been painted through
// the event loop, as a person sees it after a load.
inline void Paint(QAbstractScrollArea& view)
{
    NextPaint paint(*view.viewport());
    view.viewport()->update();
    if (!paint.Wait())
        std::fprintf(stderr, "the view was not painted within a minute\n");
}

// The rows of the query (values bound to its "?" placeholders) as a plain
// model shows them, every row read (`whole`) or as Qt reads them (the rows
// shown first, the others as they are scrolled to); the rows it holds.
inline int LoadIntoQueryModel(const QString& sql, const QSqlDatabase& db, const QVariantList& params = {},
                              bool whole = true)
{
    QSqlQuery query(db);
    query.prepare(sql);
    for (const QVariant& v : params)
        query.addBindValue(v);
    query.exec();
    QSqlQueryModel model;
    model.setQuery(std::move(query));
    while (whole && model.canFetchMore())
        model.fetchMore();
    QTableView view;
    view.setModel(&model);
    Show(view);
    Paint(view);
    return model.rowCount();
}

}  // namespace benchgrid
