#pragma once
// The records of a list read by its keys a run at a time, for a report
// filled page by page: the keys in the list's order come from one
// statement, the records of a run of keys from another.

#include "platform/report/RecordSource.h"

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

namespace db {
class Connection;
}

namespace print {

class KeyedRecords : public report::RecordSource {
public:
    // `keysSql` (bound `keysParams`) gives the keys in order and, when
    // `counted`, how many records each key has as its second column (else one
    // each). `rowsSql` holds "%1" where the marks of a run of keys go: its
    // records come in the keys' order when counted; otherwise its column
    // `keyField` puts them in it. Failures are logged under `procedure`.
    KeyedRecords(std::function<db::Connection*()> connection, QString keysSql, QVariantList keysParams,
                 QString rowsSql, QString keyField, bool counted, QString procedure);

    // Counted records: the rows statement bound with what `sql` gives for a
    // run of keys (its "%1" where their marks go; its first column, in any
    // order) rather than with the keys themselves, since a view of several
    // tables is read by its indexes only for values bound to its own column.
    void BindThrough(QString sql) { mBindSql = std::move(sql); }

    int Count() override;
    bool Read(int first, int count, report::DataSet& out) override;
    QString FailureWords() const override { return mFailure; }

private:
    bool readKeys();
    // Reads the records from record `first`, at least `count` of them, into the block.
    bool readBlock(int first, int count);
    int keyOf(int record) const;
    int startOf(int key) const;
    bool failed(const QString& sql, const db::Connection* conn);

    std::function<db::Connection*()> mConnection;
    QString mKeysSql;
    QVariantList mKeysParams;
    QString mRowsSql;
    QString mKeyField;
    bool mCounted = false;
    QString mProcedure;
    QString mBindSql;
    bool mKeysRead = false;
    std::vector<qint64> mKeys;
    std::vector<qint64> mEnds;  // counted: the record after each key's last
    report::DataSet mBlock;     // the records last read, from record mBlockFirst
    int mBlockFirst = 0;
    QString mFailure;  // why the last read failed, for the person
};

}  // namespace print
