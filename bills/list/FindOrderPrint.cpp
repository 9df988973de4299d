// Printing of the bill list: the chosen bills together from a grouped
// template, and the list itself.

#include "bills/BillPrintData.h"
#include "bills/clsOrder.h"
#include "bills/list/dlgFindOrder.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/DataSet.h"
#include "platform/report/Sheet.h"
#include "platform/report/TabFile.h"
#include "print/frmPreview.h"
#include "print/mdlRpt.h"
#include "print/PrintData.h"
#include "shell/WindowClasses.h"
#include "startup/Services.h"

#include <QDate>
#include <QDateEdit>
#include <QDateTime>
#include <QFileInfo>
#include <QStringList>

namespace bills {

QString dlgFindOrder::templateFile() const
{
    return print::TemplatePath(gDftPathRpt, mstrParentPath, mstrRptFile);
}

void dlgFindOrder::PrintOrderList(bool selectAll, int mode)
{
    const QString file = templateFile();
    if (!QFileInfo::exists(file))
        msgbox::Warn(QStringLiteral("报表文件[") + file + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！"), this);
    grid::Grid& g = *Page();
    print::PreviewRequest request;
    request.templateFile = file;
    request.modal = false;
    request.owner = shell::MainWindow();
    if (mode == 1) {
        request.mode = 1;
        print::ShowPreview(std::move(request));
        return;
    }
    startup::SetProgressOn(QStringLiteral("开始套打"));
    if (selectAll)
        g.FetchAll();
    if (selectAll)
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            g.SetIsSelected(r, true);
    report::Sheet tpl;
    if (report::ReadTabFile(file, tpl) && mdlRpt::IsMasterDetail(tpl)) {
        msgbox::Warn(QStringLiteral("系统检测到该报表为主从报表，套打只能打印分组报表形式报表！"), this);
        startup::SetProgressOff();
        return;
    }
    QStringList codes;
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        if (g.IsSelected(r)) {
            const QString code = g.ColIndex(QStringLiteral("Code")) >= 0 ? g.TextMatrix(r, g.ColIndex(QStringLiteral("Code")))
                                                                        : QString();
            if (!code.isEmpty())
                codes.append(code);
        }
    if (codes.isEmpty() || !gDbAdo) {
        msgbox::Warn(QStringLiteral("请选中要打印的单据！"), this);
        startup::SetProgressOff();
        return;
    }
    clsOrder empty;
    empty.SetOrderType(mlngOrderType);
    request.parms = BuildRptParm(*gDbAdo, empty, QString());
    // The codes are bound, never written into the statement.
    QString marks = QStringLiteral("?");
    QVariantList params{codes.first()};
    for (int i = 1; i < codes.size(); ++i) {
        marks += QStringLiteral(",?");
        params.append(codes[i]);
    }
    request.detail = print::OpenDataSet(
        *gDbAdo, QStringLiteral("Select * From v_cjio Where BillCode In (") + marks + QStringLiteral(") Order By BillCode,OrderNo"),
        params, QStringLiteral("PrintOrderList"));
    if (!request.detail) {
        startup::SetProgressOff();
        return;
    }
    print::ShowPreview(std::move(request));
    startup::SetProgressOff();
}

void dlgFindOrder::ProcPrintPreview(int viewType)
{
    const QString file = templateFile();
    QString start = dtpStart->date().toString(QStringLiteral("yyyy-MM-dd"));
    if (start.size() < 12)
        start += QStringLiteral(" 00:00:00");
    const QString end = dtpEnd->date().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 23:59:59");
    print::PreviewRequest request;
    request.mode = viewType;
    request.templateFile = file;
    request.modal = false;
    request.owner = shell::MainWindow();
    report::DataSet head;
    head.fields = {QStringLiteral("BeginDate"), QStringLiteral("EndDate"), QStringLiteral("BillMan")};
    head.rows.append({start, end, gUserName});
    request.master = head;
    request.parms.insert(QStringLiteral("begindate"), start);
    request.parms.insert(QStringLiteral("enddate"), end);
    request.parms.insert(QStringLiteral("billman"), gUserName);
    if (gDbAdo) {
        const auto company = print::CompanyParms(*gDbAdo);
        for (auto it = company.begin(); it != company.end(); ++it)
            request.parms.insert(it.key(), it.value());
        if (!mstrSql.isEmpty())
            request.detail = print::OpenDataSet(*gDbAdo, mstrSql, mSqlParams, QStringLiteral("ProcPrintPreview"));
    }
    Page()->FetchAll();
    request.grid = Page();
    if (!QFileInfo::exists(file)) {
        msgbox::Warn(QStringLiteral("报表文件[") + file + QStringLiteral("]不存在，请选择相应的报表文件！"), this);
        return;
    }
    print::ShowPreview(std::move(request));
}

}  // namespace bills
