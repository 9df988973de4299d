/*
 * Prints, designs or exports one record through a report template. PrintRecord settles first
 * whether anything may open (template, settlement state, export file) and only then has
 * BuildRecordPrintData query the database. The master, detail and parameters built there are moved
 * into one PreviewRequest, which ShowPreview takes over.
 */
#include "print/RecordPrint.h"

#include "foundation/FileUtil.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "print/PrintData.h"
#include "print/frmPreview.h"

#include <QFileInfo>

namespace print {

namespace {

const QString kProcedure = QStringLiteral("ProcPrintPreview");

// The masked fields of the user's screen are masked on paper too.
void mask(report::DataSet& data, const QStringList& fields)
{
    for (const QString& field : fields) {
        const int i = data.FieldIndex(field);
        if (i < 0)
            continue;
        // Nulls stay null, and the asterisks keep the length of the text: "1234" prints as "****".
        // The size check covers a row shorter than the field list.
        for (auto& row : data.rows)
            if (i < row.size() && !row[i].isNull())
                row[i] = QString(row[i].toString().size(), QLatin1Char('*'));
    }
}

// The record joined with what its template prints beside it; nothing for
// the other record kinds.
std::optional<report::DataSet> joinedRecord(db::Connection& conn, const RecordPrintSource& s)
{
    // The table name goes into the statement as plain text, so the caller has to check it with
    // IsIdentifier first; the id is bound.
    QString sql;
    if (s.table == QLatin1String("Equip_WX") && s.gridTypeC >= 6001 && s.gridTypeC <= 6999)
        sql = QStringLiteral("Select M.Code, M.BarCode, M.Name, M.XHType, M.Factory, M.GBCode, M.BuildDate, "
                             "M.UseDepartment, M.UseState, M.Address, M.BGMan, P.* From EquipMent M Inner Join ")
            + s.table + QStringLiteral(" P On M.ID=P.ObjID Where P.ID=?");
    else if (s.gridType == 4051 || s.gridType == 4054)
        sql = QStringLiteral("Select M.BarCode, P.* From HTB M Inner Join ") + s.table
            + QStringLiteral(" P On M.Code=P.HTCode Where P.ID=?");
    // No result means either a record kind without a join or a query that failed and was logged;
    // in both cases the caller keeps the plain record.
    if (sql.isEmpty())
        return std::nullopt;
    return OpenDataSet(conn, sql, {s.id}, kProcedure);
}

}  // namespace

RecordPrintData BuildRecordPrintData(db::Connection& conn, const RecordPrintSource& s)
{
    RecordPrintData data;
    data.parms = CompanyParms(conn);
    std::optional<report::DataSet> record;
    if (s.record) {
        record = report::DataSet::FromRecordset(*s.record);
        mask(*record, s.masked);
    }
    const bool hasOwner = s.owner && s.owner->RecordCount() > 0;
    // Without a child grid the owner is the main data and the record its detail; when there is no
    // owner, the record serves as both.
    if (s.gridTypeC < 1) {
        data.master = hasOwner ? report::DataSet::FromRecordset(*s.owner) : record;
        data.detail = record;
        return data;
    }
    // With child lines the record is the main data, and its owner's fields
    // are parameters; the shop's own information keeps its keys.
    data.master = record;
    if (hasOwner) {
        // This moves the cursor of the caller's own recordset. A key already present wins: an
        // owner field "Name" is dropped when Sys_Info gave "l_name".
        s.owner->MoveFirst();
        for (int i = 0; i < s.owner->FieldCount(); ++i) {
            const QString key = QStringLiteral("l_") + s.owner->FieldName(i).toLower();
            if (!data.parms.contains(key))
                data.parms.insert(key, s.owner->Text(i));
        }
    }
    if (db::sql::IsIdentifier(s.table))
        if (auto joined = joinedRecord(conn, s)) {
            // The joined row comes fresh from the database, so the masking done on the record has
            // to be repeated on it.
            mask(*joined, s.masked);
            data.master = std::move(joined);
        }
    // Both names become part of the statement's text, so it runs only when both pass as
    // identifiers.
    if (db::sql::IsIdentifier(s.childSource) && db::sql::IsIdentifier(s.relField))
        data.detail = OpenDataSet(conn,
                                  QStringLiteral("Select * From ") + s.childSource + QStringLiteral(" Where ")
                                      + s.relField + QStringLiteral("=? Order By ID"),
                                  {s.id}, kProcedure);
    // Reached when the child query was not run or failed. A query that ran but found no lines
    // still leaves a data set, and the detail stays empty.
    if (!data.detail)
        data.detail = data.master;
    return data;
}

void PrintRecord(db::Connection& conn, const RecordPrintSource& source, const QString& parentPath,
                 const QString& rptFileName, int lType, int lDirectToPrint, QWidget* owner)
{
    const QString path = TemplatePath(gDftPathRpt, parentPath, rptFileName);
    if (!TemplateFound(path, owner))
        return;
    // A project's settlement prints once the project is finished; its template opens for design regardless.
    if (lType == 0 && QFileInfo(path).completeBaseName() == QStringLiteral("工程项目财务结算单")) {
        // Without a record the state stays empty, which counts as unfinished and stops the print.
        QString state;
        if (source.record && source.record->RecordCount() > 0) {
            source.record->MoveFirst();
            state = source.record->Text(QStringLiteral("WGState"));
        }
        if (state != QStringLiteral("完工")) {
            msgbox::Warn(QStringLiteral("项目信息还有未完善的部分，具体请查看该项目属性页对应项目结算信息,"
                                        "建议先做完该项目的项目审核工作再打印!"),
                         owner);
            return;
        }
    }
    PreviewRequest request;
    // Preview and export share mode 0; the export file set below is what tells them apart.
    request.mode = lType == 1 ? 1 : 0;
    request.templateFile = path;
    request.owner = owner;
    if (lType == 0)
        request.directPrint = lDirectToPrint == 1;
    if (lType == 2) {
        // Asked before the data is read, so that a cancelled choice ends here without running the
        // queries.
        request.exportFile = SelectExportFile(QString()).path;
        if (request.exportFile.isEmpty())
            return;
    }
    RecordPrintData data = BuildRecordPrintData(conn, source);
    request.master = std::move(data.master);
    request.detail = std::move(data.detail);
    request.parms = std::move(data.parms);
    ShowPreview(std::move(request));
}

}  // namespace print
