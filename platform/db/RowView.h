#pragma once
// One row of a statement read row by row (Connection::ForEachRow): the values
// of the current row by column index, valid only during the call.

#include <QString>
#include <QVariant>
#include <QVariantList>

class QSqlQuery;

namespace db {

class RowStore;

// The text form of a stored value, as record sets give it: NULL gives "".
QString CellText(const QVariant& value);
// A number's text: QString::number(v, 'g', 15), mostly without its slow
// digit generation.
QString NumberText(double v);

class RowView {
public:
    explicit RowView(const QSqlQuery& query) : mQuery(&query) {}
    // Row `row` of rows already read.
    RowView(const RowStore& rows, int row) : mRows(&rows), mRow(row) {}

    QVariant Value(int index) const;
    QVariantList Values() const;  // every column's, in order
    QString Text(int index) const { return CellText(Value(index)); }
    bool IsNull(int index) const;

private:
    const QSqlQuery* mQuery = nullptr;
    const RowStore* mRows = nullptr;
    int mRow = 0;
};

}  // namespace db
