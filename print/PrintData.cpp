/*
 * Gathers the inputs of a report preview: company parameters, query rows copied into a data set,
 * and a template's path with the check that it exists. Nothing is kept between calls, and a
 * Sys_Info query that fails gives an empty hash.
 */
#include "print/PrintData.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"

#include <QDir>
#include <QFileInfo>

namespace print {

QHash<QString, QString> CompanyParms(db::Connection& conn)
{
    QHash<QString, QString> parms;
    // Codes that differ only in letter case share one key, and the later row wins.
    if (const auto rs = conn.OpenRecordset(QStringLiteral("Select * From Sys_Info")))
        for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext())
            parms.insert(QStringLiteral("l_") + rs->Text(QStringLiteral("Code")).toLower(), rs->Text(QStringLiteral("Cont")));
    return parms;
}

std::optional<report::DataSet> OpenDataSet(db::Connection& conn, const QString& sql, const QVariantList& params,
                                           const QString& procedure)
{
    if (const auto rs = conn.OpenRecordset(sql, params))
        return report::DataSet::FromRecordset(*rs);
    WriteErrLog(QStringLiteral("mdlRpt"), procedure, sql, conn.LastErrorText());
    return std::nullopt;
}

QString TemplatePath(const QString& folder, const QString& parentPath, const QString& file)
{
    // Backslashes are turned first so that Windows-style paths lose their folder too; only the
    // last extension is cut: "a\b.v2.rpt" gives "b.v2".
    const QString base = QFileInfo(QString(file).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    return QDir(QDir(folder).filePath(parentPath)).filePath(base + QStringLiteral(".tab"));
}

bool TemplateFound(const QString& path, QWidget* owner)
{
    if (QFileInfo::exists(path))
        return true;
    msgbox::Warn(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"), owner);
    return false;
}

}  // namespace print
