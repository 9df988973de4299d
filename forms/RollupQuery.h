#pragma once
// The queries and statements of one roll-up of child records into their
// parent, on one connection. Every value is bound; table and column names
// are the roll-up's own. The first failure is written to the error log and
// remembered, and the later steps still run, so the caller can roll the
// whole roll-up back.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>

namespace db {
class Connection;
class Recordset;
}

namespace forms {

class RollupQuery {
public:
    // `context` goes into the error log with each failure (the child table).
    RollupQuery(db::Connection& conn, QString context);

    db::Connection& conn() const { return mConn; }
    bool ok() const { return mOk; }

    // Sum(expr) over the rows that meet `where`; 0 for no rows, an empty sum or a failure.
    double Sum(const QString& table, const QString& expr, const QString& where, const QVariantList& params = {});
    // The same over the rows whose ObjID is `objId`, `cond` (" And ...") appended.
    double SumByObjID(const QString& table, int objId, const QString& expr, const QString& cond = {},
                      const QVariantList& params = {});
    enum class Order { Latest, Earliest };
    // The first row of the child rows of `objId` by `orderColumn`, a text
    // (date) column or, with `numeric`, a number column: the highest value
    // (Latest) or the lowest (Earliest); a missing value counts as the
    // smallest. nullptr when there is none or the query fails.
    std::unique_ptr<db::Recordset> FirstChild(const QString& table, int objId, const QString& orderColumn,
                                              Order order = Order::Latest, bool numeric = false);
    // The rows of a query positioned on the first; nullptr on failure.
    std::unique_ptr<db::Recordset> Open(const QString& sql, const QVariantList& params = {});
    // Takes the keys' locks until the transaction ends (keylocks::Take);
    // false (logged) on failure.
    bool Lock(const QStringList& keys);
    // Runs one statement; false (logged) on failure.
    bool Exec(const QString& sql, const QVariantList& params = {});

private:
    void fail(const QString& sql);

    db::Connection& mConn;
    QString mContext;
    bool mOk = true;
};

}  // namespace forms

namespace forms {

class ControlItems;

// The text of the window's field of that name; empty without a set or field.
QString ControlText(const ControlItems* items, const QString& fieldName);

}  // namespace forms
