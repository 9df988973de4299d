/*
 * Fills report templates with bill data and prints them. PrintTemplate drives the run: it reads
 * the template into the caller's sheet, fills it from the data sets, puts the parameters into the
 * filled copy and sends that to the printer. The other functions stand alone, and the file's own
 * code does not pad the detail lines, so a caller wanting full pages does that before printing.
 */
#include "print/mdlRpt.h"

#include "foundation/ErrorLog.h"
#include "foundation/FormPosition.h"
#include "foundation/Globals.h"
#include "lists/ComboFill.h"
#include "platform/db/Connection.h"
#include "platform/report/FillEngine.h"
#include "platform/report/Renderer.h"
#include "platform/report/Sheet.h"
#include "platform/report/TabFile.h"
#include "print/PicturePrint.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

namespace mdlRpt {

namespace {
const QString kModule = QStringLiteral("mdlRpt");
}

void CalcRptUserValue(report::Sheet& sheet, const QHash<QString, QString>& parms)
{
    // Cells count from 1, so both bounds are inclusive.
    for (int r = 1; r <= sheet.Rows(); ++r)
        for (int c = 1; c <= sheet.Cols(); ++c) {
            // Lookup is case-sensitive, so the keys in `parms` must be lower case to match.
            const QString s = sheet.UserString(r, c).trimmed().toLower();
            if (s.isEmpty())
                continue;
            if (!s.contains(QLatin1Char('|'))) {
                if (parms.contains(s))
                    sheet.SetText(r, c, parms.value(s));
                continue;
            }
            QString value;
            // Only the whole string was trimmed, so a space beside a "|" counts as part of the
            // key. An unknown key adds nothing.
            for (const QString& part : s.split(QLatin1Char('|')))
                value += parms.value(part);
            sheet.SetText(r, c, value);
        }
}

void LoadOrderDftRpt(int billType, const QString& defaultName, QComboBox* box)
{
    if (!box)
        return;
    if (gDbSys && gDbSys->IsOpen()) {
        // The window's name as the window gives it ("dlgOrder"), else its class.
        const QWidget* window = box->window();
        const QString form = window->objectName().isEmpty() ? FormName(window) : window->objectName();
        // The bill type is part of the key, so each type has its own entry: "dlgOrder", "cboRpt"
        // and 3 give "dlgOrdercboRpt3".
        const QString key = form + box->objectName() + QString::number(billType);
        LoadComboListBySqlEx(box, *gDbSys,
                             QStringLiteral("Select * From OrderDftRpt Where ObjID=? Order By OrderNo"),
                             QStringLiteral("FileName"), key, true, {billType});
    }
    // Also reached when the database is closed; items already in the box keep the default out.
    if (box->count() == 0) {
        box->addItem(defaultName);
        box->setCurrentIndex(0);
    }
}

int PadCount(int records, int perPage)
{
    // Testing `perPage` first keeps zero away from the modulo.
    if (perPage <= 0 || records <= perPage || records % perPage == 0)
        return 0;
    // For 23 records at 10 per page, 3 spill over, so 7 blanks make 30.
    return perPage - records % perPage;
}

void PadDetail(report::DataSet& detail, int perPage)
{
    detail.AppendBlank(PadCount(detail.RecordCount(), perPage));
}

QString DataCode(const report::Sheet& sheet) { return sheet.UserString(1, 1); }
bool IsMasterDetail(const report::Sheet& sheet) { return sheet.UserValue(1, 1) == 1; }
int MinRecordsPerPage(const report::Sheet& sheet) { return static_cast<int>(sheet.UserValue(1, 2)); }

bool PrintTemplate(report::Sheet& control, const report::DataSet& head, const report::DataSet& lines,
                   const QHash<QString, QString>& parms, const QString& templateFile, const QString& printer,
                   QWidget* owner)
{
    // What the control held before (an earlier bill, filled) is never printed again.
    control = report::Sheet();
    QString error;
    if (!report::ReadTabFile(templateFile, control, &error)) {
        WriteErrLog(kModule, QStringLiteral("PrintOrder"), templateFile, error);
        return false;
    }
    // The annotations are read from the template sheet here, before the filled one replaces it.
    report::Report rep = report::Fill(control, IsMasterDetail(control) ? &head : nullptr, lines);
    CalcRptUserValue(rep.sheet, parms);
    control = rep.sheet;
    return print::PrintReport(rep, printer, {}, QFileInfo(templateFile).completeBaseName(), owner);
}

QString WithoutPassword(const QString& source)
{
    static const QRegularExpression re(QStringLiteral("(?i)(password|pwd)\\s*=[^;]*;?"));
    QString s = source;
    // "Server=a;Pwd=x;Database=b" becomes "Server=a;Database=b".
    return s.remove(re);
}

}  // namespace mdlRpt
