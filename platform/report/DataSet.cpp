/*
 * Copies a record set into memory and looks values up by row and field name, a missing field or
 * row reading as a null value.
 */
#include "platform/report/DataSet.h"

#include "platform/db/Recordset.h"

namespace report {

int DataSet::FieldIndex(const QString& name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DataSet::Value(int row, const QString& field) const
{
    const int i = FieldIndex(field);
    // A row's own length is checked too, as it may be shorter than the field list.
    if (i < 0 || row < 0 || row >= rows.size() || i >= rows[row].size())
        return {};
    return rows[row][i];
}

void DataSet::AppendBlank(int count)
{
    for (int i = 0; i < count; ++i)
        rows.append(QVector<QVariant>(fields.size()));
}

DataSet DataSet::FromRecordset(db::Recordset& rs)
{
    DataSet d;
    d.fields = rs.FieldNames();
    // The loop moves the record set, so its position is kept and put back afterwards.
    const int pos = rs.AbsolutePosition();
    d.rows.reserve(rs.RecordCount());
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        QVector<QVariant> row(d.fields.size());
        for (int i = 0; i < d.fields.size(); ++i)
            row[i] = rs.Value(i);
        d.rows.append(std::move(row));
    }
    rs.SetAbsolutePosition(pos);
    return d;
}

}  // namespace report
