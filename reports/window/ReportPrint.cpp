/*
 * Prepares what a report printout is fed with, and prints the chart view. The header row, the
 * named parameters, the period text and the conditions text are built by separate functions that
 * do not call one another. CompanyValues returns the kind of map that PrintParms takes as its
 * company argument. The functions that read the database return nothing when their data set cannot
 * be opened, so the caller can tell that from an empty result.
 */
#include "reports/window/ReportPrint.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/report/PdfTextLayer.h"
#include "print/PicturePrint.h"
#include "print/PrintData.h"
#include "reports/window/ReportQuery.h"

#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QGuiApplication>
#include <QDate>
#include <QDateTime>
#include <QLegend>
#include <QLegendMarker>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStringList>

namespace reports {

namespace {

const QString kSource = QStringLiteral("frmReport");
const QString kProcedure = QStringLiteral("ProcPrintPreview");

// The whole text must match one of the formats; parts a format lacks take their lowest value, so
// "2024-05" becomes "2024-05-01 00:00:00". Other text, empty included, gives today's date without
// a time.
QString dateOrToday(const QString& text)
{
    const QString t = text.trimmed();
    for (const QString& f : {QStringLiteral("yyyy-MM-dd HH:mm:ss"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-MM")}) {
        const QDateTime d = QDateTime::fromString(t, f);
        if (d.isValid())
            return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

std::optional<report::DataSet> PrintHeader(db::Connection& conn, const QString& begin, const QString& end,
                                           const QString& user)
{
    // The condition 1=0 fetches the fields without rows; the single blank row added below is then
    // filled in.
    std::optional<report::DataSet> head =
        print::OpenDataSet(conn, QStringLiteral("Select * From Anly_SqlContent Where 1=0"), {}, kProcedure);
    if (!head)
        return std::nullopt;
    head->rows.clear();
    head->AppendBlank(1);
    auto set = [&](const QString& field, const QString& value) {
        // A field the table does not have is skipped, since FieldIndex is then negative.
        const int i = head->FieldIndex(field);
        if (i >= 0)
            head->rows[0][i] = value;
    };
    set(QStringLiteral("BeginDate"), dateOrToday(begin));
    set(QStringLiteral("EndDate"), dateOrToday(end));
    set(QStringLiteral("BillMan"), user);
    return head;
}

QHash<QString, QString> PrintParms(const QVariantMap& analysis, const QString& begin, const QString& end,
                                   const QString& user, const QList<QPair<QString, QString>>& fields,
                                   const QHash<QString, QString>& company)
{
    // The order of the steps sets the precedence: the dates and the user replace analysis values
    // of the same key, the query fields only fill keys still absent, and the company values,
    // coming last, replace whatever shares their key.
    QHash<QString, QString> parms;
    for (auto it = analysis.cbegin(); it != analysis.cend(); ++it)
        parms.insert(it.key(), it.value().toString());
    parms.insert(QStringLiteral("begindate"), begin);
    parms.insert(QStringLiteral("enddate"), end);
    parms.insert(QStringLiteral("billman"), user);
    for (const auto& [field, text] : fields) {
        const QString key = field.toLower();
        // "所有" means "all", so such a field restricts nothing and is left out, like an empty one.
        if (!key.isEmpty() && !text.isEmpty() && text != QStringLiteral("所有") && !parms.contains(key))
            parms.insert(key, text);
    }
    for (auto it = company.cbegin(); it != company.cend(); ++it)
        parms.insert(it.key(), it.value());
    return parms;
}

QString PrintPeriod(int frame, const FrameValues& values, const QString& begin, const QString& end)
{
    const QString year = QString::number(values.year) + QStringLiteral("年");
    const int p = values.period;
    switch (frame) {
    case 0:
    case 2:
    case 3: return begin + QStringLiteral("  ") + end;
    case 4: return QStringLiteral("截至 ") + end;
    // The period number carries its kind by range: with the year 2024, 5 gives "2024年5月", 102
    // gives "2024年第2季度", 201 the whole year, 202 and 203 its first and second half. Other numbers
    // give an empty text.
    case 1:
        if (p >= 1 && p <= 12)
            return year + QString::number(p) + QStringLiteral("月");
        if (p >= 101 && p <= 104)
            return year + QStringLiteral("第%1季度").arg(p - 100);
        if (p == 201)
            return year;
        if (p == 202 || p == 203)
            return year + (p == 202 ? QStringLiteral("上半年") : QStringLiteral("下半年"));
        return {};
    case 5: return year;
    // Here quarters are plain 1 to 4, not 101 to 104; another number leaves just the year.
    case 6: return p >= 1 && p <= 4 ? year + QStringLiteral("第%1季度").arg(p) : year;
    default: return {};
    }
}

QString PrintConditions(const QList<QPair<QString, QString>>& captionsAndTexts)
{
    QStringList parts;
    for (const auto& [caption, text] : captionsAndTexts) {
        if (text.isEmpty() || text == QStringLiteral("所有"))
            continue;
        QString name = caption.trimmed();
        // Captions may already end in a full-width or ASCII colon; one is cut off so that the
        // colon added below is not doubled.
        if (name.endsWith(QStringLiteral("：")) || name.endsWith(QLatin1Char(':')))
            name.chop(1);
        parts << name + QStringLiteral("：") + text;
    }
    return parts.join(QStringLiteral("  "));
}

std::optional<QHash<QString, QString>> CompanyValues(db::Connection& conn)
{
    const auto rows = print::OpenDataSet(conn, QStringLiteral("Select * From Sys_Info"), {}, kProcedure);
    if (!rows)
        return std::nullopt;
    QHash<QString, QString> out;
    // A row with the code "Tel" is stored under "l_tel"; when codes differ only in case, the later
    // row wins.
    for (int r = 0; r < rows->RecordCount(); ++r)
        out.insert(QStringLiteral("l_") + rows->Value(r, QStringLiteral("Code")).toString().toLower(),
                   rows->Value(r, QStringLiteral("Cont")).toString());
    return out;
}

bool PrintChart(QChartView& view, QWidget* owner)
{
    const QSizeF size = view.size();
    // The chart's picture stays on the clipboard.
    QGuiApplication::clipboard()->setPixmap(view.grab());
    return print::PrintPicture(
        size, owner, [&](QPainter& painter, const QRectF& target, report::TextLog& log) {
            view.render(&painter, target, view.viewport()->rect());
            // What the chart wrote, for the text layer of a PDF.
            if (QChart* chart = view.chart()) {
                log.Add(chart->titleFont(), chart->title());
                // Only pie series add text: first the slice labels, then the legend entries, which
                // are read from the markers because their text can differ from that of the slices.
                for (QAbstractSeries* series : chart->series())
                    if (auto* pie = qobject_cast<QPieSeries*>(series)) {
                        for (QPieSlice* slice : pie->slices())
                            log.Add(slice->labelFont(), slice->label());
                        for (QLegendMarker* marker : chart->legend()->markers(pie))
                            log.Add(chart->legend()->font(), marker->label());
                    }
            }
        });
}

}  // namespace reports
