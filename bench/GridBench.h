#pragma once
// What the grid-loading benchmarks do alike: a grid shaped with one header
// row, a row-number column and the given column keys; a widget shown and
// painted; a query loaded whole into a QSqlQueryModel in a QTableView.

#include "platform/grid/Grid.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>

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

// Lets pending layout run and paints what is visible.
inline void Paint(QAbstractScrollArea& view)
{
    QCoreApplication::processEvents();
    view.viewport()->repaint();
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
