// Printing of the bill list: the chosen bills together from a grouped
// template, and the list itself.

#include "bills/BillPrintData.h"
#include "bills/clsOrder.h"
#include "bills/list/BillListQuery.h"
#include "bills/list/dlgFindOrder.h"
#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "grids/GridLoad.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/grid/Grid.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/report/DataSet.h"
#include "platform/report/Sheet.h"
#include "platform/report/TabFile.h"
#include "print/KeyedRecords.h"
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

namespace {

// Every row of the list in the grid: a list read by its keys counts them,
// leaving them unread; another is read to its end.
void everyRow(grid::Grid& g, bool keyed)
{
    if (keyed) {
        while (g.FetchMoreRows(0)) {
        }
    } else {
        g.FetchAll();
    }
}

}  // namespace

std::shared_ptr<report::RecordSource> dlgFindOrder::listRecords(bool lines) const
{
    if (!mListParts || !gDbAdo)
        return nullptr;
    const BillListParts& p = *mListParts;
    const auto connection = [] { return gDbAdo.get(); };
    if (!lines) {
        QString rows = QStringLiteral("Select *");
        for (const auto& [expression, name] : p.computed)
            rows += QStringLiteral(", ") + expression + QStringLiteral(" As ") + name;
        rows += QStringLiteral(" From ") + p.table + QStringLiteral(" Where ID In (%1)");
        return std::make_shared<print::KeyedRecords>(connection, PagedListKeysSql(*gDbAdo, KeyedBillList(p)), p.params,
                                                     rows, QStringLiteral("ID"), false,
                                                     QStringLiteral("ProcPrintPreview"));
    }
    // The bills in code order with how many lines each has; a run of them
    // by their keys, the codes taken from the table, never written in.
    const QString keys = QStringLiteral("Select K.ID, Count(*) From (Select ID, Code From ") + p.table
                         + QStringLiteral(" Where ") + p.where
                         + QStringLiteral(") K Inner Join v_cjio V On V.BillCode = K.Code Group By K.ID, K.Code "
                                          "Order By K.Code");
    // The lines of a run are read by the run's codes, each bill's lines by
    // its own code rather than every line of the view looked through.
    const QString rows = QStringLiteral("Select * From v_cjio Where BillCode In (%1) Order By BillCode,OrderNo");
    auto records = std::make_shared<print::KeyedRecords>(connection, keys, p.params, rows, QStringLiteral("ID"), true,
                                                         QStringLiteral("PrintOrderList"));
    records->BindThrough(QStringLiteral("Select Code From ") + p.table + QStringLiteral(" Where ID In (%1)"));
    return records;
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
    if (selectAll) {
        everyRow(g, mListParts != nullptr);
        for (int r = g.FixedRows(); r < g.Rows(); ++r)
            g.SetIsSelected(r, true);
    }
    report::Sheet tpl;
    if (report::ReadTabFile(file, tpl) && mdlRpt::IsMasterDetail(tpl)) {
        msgbox::Warn(QStringLiteral("系统检测到该报表为主从报表，套打只能打印分组报表形式报表！"), this);
        startup::SetProgressOff();
        return;
    }
    // Every bill of a list read by its keys: their lines are read by the
    // list's keys a page at a time.
    const int listed = g.Rows() - g.FixedRows();
    const bool everyBill = mListParts && listed > 0 && g.SelectedRows() == listed;
    QStringList codes;
    for (int r = g.FixedRows(); r < g.Rows() && !everyBill; ++r)
        if (g.IsSelected(r)) {
            const QString code = g.ColIndex(QStringLiteral("Code")) >= 0 ? g.TextMatrix(r, g.ColIndex(QStringLiteral("Code")))
                                                                        : QString();
            if (!code.isEmpty())
                codes.append(code);
        }
    if ((codes.isEmpty() && !everyBill) || !gDbAdo) {
        msgbox::Warn(QStringLiteral("请选中要打印的单据！"), this);
        startup::SetProgressOff();
        return;
    }
    clsOrder empty;
    empty.SetOrderType(mlngOrderType);
    request.parms = BuildRptParm(*gDbAdo, empty, QString());
    if (everyBill) {
        request.records = listRecords(true);
    } else {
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
        // A list read by its keys prints a page of them at a time.
        request.records = listRecords(false);
        if (!request.records && !mstrSql.isEmpty())
            request.detail = print::OpenDataSet(*gDbAdo, mstrSql, mSqlParams, QStringLiteral("ProcPrintPreview"));
    }
    // A template of the grid reads the grid's rows: every row counted, those
    // of a list read by its keys read as the sheet is made.
    everyRow(*Page(), mListParts != nullptr);
    request.grid = Page();
    if (!QFileInfo::exists(file)) {
        msgbox::Warn(QStringLiteral("报表文件[") + file + QStringLiteral("]不存在，请选择相应的报表文件！"), this);
        return;
    }
    print::ShowPreview(std::move(request));
}

}  // namespace bills
