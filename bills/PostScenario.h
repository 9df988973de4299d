#pragma once
// Runs a scenario of bill operations on an account set through the same
// operations the bill window runs (BillOps), with the window's default
// values, and reports the account set's state. The shop-post tool and the
// engine's tests use it.

#include <functional>
#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace post {

struct Result {
    int exitCode = 0;  // 0 ran, 2 the scenario is invalid
    QString error;     // why it is invalid
    QJsonObject state;
};

// `account` is an account set fresh from the template; `sys` the system
// database with the bill kinds. `afterOp` (optional) is called with each
// operation's index once it has run.
Result Run(db::Connection& account, db::Connection& sys, const QJsonObject& scenario,
           const std::function<void(int index)>& afterOp = {});

// Every vendor's and customer's stored totals against a full recount from
// the bills, without writing: one text per party whose totals differ.
QStringList TotalsAgainstRecount(db::Connection& account);

// The state of an account set: options, stock, cost, bills, parties.
QJsonObject State(db::Connection& account);

}  // namespace post
