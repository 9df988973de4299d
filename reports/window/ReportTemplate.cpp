/*
 * Reduces the catalogue's file name to a base name, climbs parent ids to the top group, and tests
 * the path built from both. A search through the whole template folder is the fallback.
 */
#include "reports/window/ReportTemplate.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QSet>

namespace reports {

QString TemplateBaseName(const QString& rptFileName)
{
    const QFileInfo f(QString(rptFileName).replace(QLatin1Char('\\'), QLatin1Char('/')).trimmed());
    // Only a "tab" suffix is dropped, in any case: "a.b.tab" gives "a.b", while "a.2" stays whole.
    return f.suffix().compare(QLatin1String("tab"), Qt::CaseInsensitive) == 0 ? f.completeBaseName() : f.fileName();
}

QString ReportTemplateGroupPath(db::Connection& sys, const QString& table, const ReportDef& def, const QString& templateRoot)
{
    // The first-level group by ids, never by a caption shown in the tree.
    ReportDef top = def;
    // Ids already met end the climb when parents form a loop: 5 under 3 under 5 stops at 3.
    QSet<int> seen{top.id};
    while (top.parentId != 0 && !seen.contains(top.parentId)) {
        seen.insert(top.parentId);
        const auto parent = LoadReport(sys, table, top.parentId);
        // A parent that cannot be loaded leaves the last loaded report as the top.
        if (!parent)
            break;
        top = *parent;
    }
    const QString file = TemplateBaseName(def.rptFileName) + QStringLiteral(".tab");
    return QDir(templateRoot).filePath(top.id != def.id ? top.name + QLatin1Char('/') + file : file);
}

QString ReportTemplatePath(db::Connection& sys, const QString& table, const ReportDef& def, const QString& templateRoot)
{
    const QString base = TemplateBaseName(def.rptFileName);
    if (base.isEmpty() || templateRoot.isEmpty())
        return {};
    const QString inGroup = ReportTemplateGroupPath(sys, table, def, templateRoot);
    if (def.parentId != 0 && QFileInfo(inGroup).isFile())
        return inGroup;
    QDirIterator it(templateRoot, {base + QStringLiteral(".tab")}, QDir::Files, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

}  // namespace reports
