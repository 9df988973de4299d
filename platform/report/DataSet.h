#pragma once
// The rows a template is filled from: field names and values, copied from a
// record set. A data set holds no connection, so nothing added to it (blank
// rows that pad a page) can reach a database.

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace db {
class Recordset;
}

namespace report {

struct DataSet {
    QStringList fields;
    QVector<QVector<QVariant>> rows;

    int RecordCount() const { return static_cast<int>(rows.size()); }
    int FieldIndex(const QString& name) const;  // without case; -1 when missing
    QVariant Value(int row, const QString& field) const;
    // Appends `count` empty records.
    void AppendBlank(int count);

    static DataSet FromRecordset(db::Recordset& rs);
};

}  // namespace report

Q_DECLARE_METATYPE(report::DataSet)
