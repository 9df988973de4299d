#pragma once
// What the callers of the preview gather alike: the company information as
// "l_" parameters and a query's rows as a data set.

#include "platform/report/DataSet.h"

#include <optional>
#include <QHash>
#include <QString>
#include <QVariantList>

namespace db {
class Connection;
}

namespace print {

// "l_" + the lower-case Code of each Sys_Info row -> its Cont.
QHash<QString, QString> CompanyParms(db::Connection& conn);
// The rows of the query; nothing (logged under the caller's procedure) when it fails.
std::optional<report::DataSet> OpenDataSet(db::Connection& conn, const QString& sql, const QVariantList& params,
                                           const QString& procedure);

}  // namespace print
