#pragma once
// The print template of a catalogue report: Report/<first-level group>/<name>.tab,
// the group found by the report's id through its parents; a template that is
// not there is looked for by its file name anywhere under the template folder.

#include "reports/window/ReportCatalogue.h"

#include <QString>

namespace db {
class Connection;
}

namespace reports {

// The file's base name as the catalogue gives it ("采购月报.tab", "采购月报" or a path).
QString TemplateBaseName(const QString& rptFileName);
// Where the template belongs: the folder of the report's first-level group.
QString ReportTemplateGroupPath(db::Connection& sys, const QString& table, const ReportDef& def, const QString& templateRoot);
// The template's path; empty when the report names no template or none is found.
QString ReportTemplatePath(db::Connection& sys, const QString& table, const ReportDef& def, const QString& templateRoot);

}  // namespace reports
