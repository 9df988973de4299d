#pragma once
// What the callers of the preview gather alike: the company information as
// "l_" parameters, a query's rows as a data set, and the template file of a
// bill or record kind.

#include "platform/report/DataSet.h"

#include <optional>
#include <QHash>
#include <QString>
#include <QVariantList>

class QWidget;

namespace db {
class Connection;
}

namespace print {

// "l_" + the lower-case Code of each Sys_Info row -> its Cont.
QHash<QString, QString> CompanyParms(db::Connection& conn);
// The rows of the query; nothing (logged under the caller's procedure) when it fails.
std::optional<report::DataSet> OpenDataSet(db::Connection& conn, const QString& sql, const QVariantList& params,
                                           const QString& procedure);

// The template of a kind: the report folder, the kind's sub-folder and the
// base name of `file` (folder and extension dropped) with ".tab".
QString TemplatePath(const QString& folder, const QString& parentPath, const QString& file);
// True when the template exists; otherwise says which file is missing.
bool TemplateFound(const QString& path, QWidget* owner);

}  // namespace print
