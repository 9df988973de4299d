#pragma once
// Fills a template from a master record and detail records and cuts the
// result into pages.
//
// The detail band is the run of template rows from the first to the last row
// holding a "[Field]" reference; it is repeated once per detail record. Rows
// above it are the head, printed on every page (only the first `headerRows`
// rows on later pages when that is set); rows below it are the foot, whose
// last `footerRows` rows and the `preFooterRows` before them print on every
// page and whose other rows print once after the last record. Formulas
// ("=...") are worked out per page: Sum(range), Page(), MaxPage(), Now(),
// FieldPageCount("@Field", 0) (the field's sum over the page's records),
// "&" joins texts, + - * / work on numbers.

#include "platform/report/ChartPainter.h"
#include "platform/report/DataSet.h"
#include "platform/report/Sheet.h"

#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPair>
#include <QString>
#include <QVector>

#include <functional>
#include <optional>
#include <utility>

namespace report {

struct Report {
    Sheet sheet;                 // the filled rows, head, records, foot
    QVector<int> templateRow;    // per filled row (index row - 1)
    QVector<int> record;         // per filled row: detail record, or -1
    int templateRows = 0;        // rows of the template it was filled from
    int bandFirst = 0;           // template rows of the detail band; 0 when none
    int bandLast = -1;
    DataSet detail;
    QVector<QVector<int>> pages;  // filled rows of each page, in order
    // Filled cells that hold one reference to a number: the number itself
    // (the cell's text shows it formatted) and the format it is shown in,
    // by row and column.
    struct Number {
        double value = 0;
        QString format;
    };
    QHash<QPair<int, int>, Number> numbers;

    int PageCount() const { return static_cast<int>(pages.size()); }
    // The page's records, first and last (-1 when it has none).
    std::pair<int, int> PageRecords(int page) const;

    // What formulas read of the whole report, worked out at their first use
    // (formulas are worked out at every paint): the first filled row of each
    // template row, and per template row and column the running sum of the
    // numbers of the filled rows down to it.
    struct Totals {
        bool made = false;
        QVector<QString> firstText;  // index (template row - 1) * cols + column - 1; formulas empty
        QVector<char> seen;          // per template row: a filled row was met
        QVector<double> runningSum;  // index (template row) * cols + column - 1, row 0 all zero
    };
    mutable Totals totals;

    // A report holding one page of a longer one (PagedReport): the pages
    // before it, the whole report's page count, the number of its detail's
    // first record in the whole, and the whole report's totals (null when
    // they could not be made: the formulas that need them fail).
    int firstPage = 0;
    int wholePages = 0;  // 0: the report is whole
    int firstRecord = 0;
    std::function<const Totals*()> wholeTotals;
};

// Fills; `master` may be null (a plain template: "{Field}" then reads the
// first detail record). Page breaks follow the template's page layout.
Report Fill(const Sheet& tpl, const DataSet* master, const DataSet& detail);
// A sheet without data (a grid import, a template that fills nothing) as a report.
Report FromSheet(const Sheet& sheet);

// The paper of the page settings (A4 when the name is unknown).
QPageSize PaperSize(const PageSetup& page);
// The paper, orientation and margins of the sheet.
QPageLayout PageLayoutOf(const Sheet& sheet);
// The height that one page offers the rows, in sheet pixels (the sheet is
// scaled to the printable width when it is wider).
double PageRowsHeight(const Sheet& sheet);
// Scale from sheet pixels to the page: the sheet's own scale, else what fits
// the printable width (at most 1).
double PageScale(const Sheet& sheet);
// Cuts the filled rows into pages.
void Paginate(Report& rep, double pageHeight);

// Fills without cutting into pages: the head and foot from `head` (its first
// record), the detail band once per record of `detail`, whose first record is
// record `firstRecord` of a longer list ("[_Row]" counts from it).
Report FillRows(const Sheet& tpl, const DataSet& head, const DataSet& detail, int firstRecord = 0);
// The filled rows of a report with a detail band by the part they print in:
// the head (on the first page), the rows repeated atop later pages, the
// detail rows, the summary (once, after the last record) and the rows on
// every page's foot.
struct PageParts {
    QVector<int> head, repeat, detail, summary, everyPage;
};
PageParts PartsOf(const Report& rep);
// Where pages begin in a band of `records` records, each `recordHeight`
// high: the first record of each page (a last page may hold none: the
// summary that did not fit).
QVector<int> PlanBand(const Report& rep, const PageParts& parts, int records,
                      const std::function<double(int record)>& recordHeight, double pageHeight);
// Adds a filled row to totals being made; MakeTotals ends them.
void AddToTotals(Report::Totals& totals, const Report& rep, int row);
void MakeTotals(Report::Totals& totals, int templateRows, int cols);
// Totals with nothing added yet, for a template of the size.
Report::Totals EmptyTotals(int templateRows, int cols);

// A cell's shown text on a page: its formula worked out, or its text (at
// most kMaxCellText characters).
QString CellText(const Report& rep, int page, int row, int col);
// Works out a formula (with or without the leading "=").
QString EvaluateFormula(const Report& rep, int page, const QString& formula);

// The text a value shows in a cell with that format: numbers "0", "0.00",
// "0.0#" (decimals of "#" only when needed), "#,##0.00" (thousands
// separated), "0.00%"; dates and times "yyyy-MM-dd", "yyyy年M月d日",
// "HH:mm" and the like; "date" the date part of the text.
QString FormatValue(const QVariant& value, const QString& format);
// The number FormatValue shows a value with that format as; nothing for a
// value it shows as text or as a date.
std::optional<double> NumberOf(const QVariant& value, const QString& format);

// Filled rows that formulas have read in this process (their work, for tests).
qint64 FormulaRowsRead();

// The points of a chart on a page: its label and value columns' texts, of
// every row but the sheet's sum rows.
ChartData ChartDataOf(const Report& rep, const Chart& chart, int page);

}  // namespace report
