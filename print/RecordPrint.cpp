#include "print/RecordPrint.h"

#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/msgbox/MsgBox.h"
#include "print/PrintData.h"
#include "print/frmPreview.h"

#include <QDir>
#include <QFileInfo>

namespace print {

void PrintRecord(const QString& table, int id, const QString& parentPath, const QString& rptFileName, int kind)
{
    if (!gDbAdo || !db::sql::IsIdentifier(table))
        return;
    const QString base = QFileInfo(QString(rptFileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    const QString path = QDir(QDir(gDftPathRpt).filePath(parentPath)).filePath(base + QStringLiteral(".tab"));
    if (kind != 3 && !QFileInfo::exists(path)) {
        msgbox::Warn(QStringLiteral("报表文件[") + path + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"));
        return;
    }
    PreviewRequest request;
    request.mode = kind == 3 ? 1 : 0;
    request.templateFile = path;
    request.directPrint = kind == 1;
    if (kind == 2) {
        request.exportFile = SelectExportFile(QString()).path;
        if (request.exportFile.isEmpty())
            return;
    }
    request.master = OpenDataSet(*gDbAdo, QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {id},
                                 QStringLiteral("ProcPrintPreview"));
    request.detail = request.master;
    request.parms = CompanyParms(*gDbAdo);
    ShowPreview(std::move(request));
}

}  // namespace print
