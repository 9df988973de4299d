/*
 * Fills a template sheet with data, splits the result into pages and works out the formulas in its
 * cells. FillRows repeats the band, the template rows from the first to the last with a detail
 * reference, once per record; Fill then has Paginate spread the rows over pages. The lists
 * templateRow and record run beside the filled rows and tell where each came from and which record
 * it shows, -1 for none; paging and totals rest on them. Formulas stay as text in the sheet and
 * CellText works them out for a given page. Sheet rows and columns count from 1, pages and records
 * from 0.
 */
#include "platform/report/FillEngine.h"

#include "platform/sheet/SheetTable.h"
#include "platform/text/NumberRound.h"

#include <QDateTime>
#include <QHash>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace report {

namespace {

const QRegularExpression& detailRef()
{
    // Matches "[name]" or "[name:format]", with the name and the format as captures 1 and 2:
    // "[price:0.00]" gives "price" and "0.00". A name starts with a Latin letter or an underscore,
    // so "[1]" stays plain text.
    static const QRegularExpression re(QStringLiteral("\\[([A-Za-z_][A-Za-z0-9_]*)(?::([^\\]]*))?\\]"));
    return re;
}

const QRegularExpression& masterRef()
{
    // The same form in braces, for the fields of the head's data.
    static const QRegularExpression re(QStringLiteral("\\{([A-Za-z_][A-Za-z0-9_]*)(?::([^}]*))?\\}"));
    return re;
}

bool isFormula(const QString& text) { return text.startsWith(QLatin1Char('=')); }

// "_Row": the record's number, counted from `base` + 1; none on a blank record.
QString rowNumber(const DataSet& data, int row, int base)
{
    // A row past the end of the data does not count as blank and still gets its number. With a
    // base of 20, row 0 shows "21".
    return row < data.RecordCount()
                   && std::all_of(data.rows[row].begin(), data.rows[row].end(), [](const QVariant& v) { return v.isNull(); })
               ? QString()
               : QString::number(base + row + 1);
}

// The value of one reference: a field of the row, or "_Row".
QString referenced(const QRegularExpressionMatch& m, const DataSet& data, int row, const QString& cellFormat, int base)
{
    const QString format = m.captured(2).isEmpty() ? cellFormat : m.captured(2);
    if (m.captured(1) == QLatin1String("_Row"))
        return rowNumber(data, row, base);
    return FormatValue(data.Value(row, m.captured(1)), format);
}

// The number a cell shows when its text is one reference, and nothing else,
// to a numeric value; its format is the reference's own or the cell's.
std::optional<Report::Number> referencedNumber(const QString& text, const QRegularExpression& re, const DataSet* data,
                                               int row, const QString& cellFormat)
{
    if (!data)
        return std::nullopt;
    const QRegularExpressionMatch m = re.match(text);
    // The reference must cover the whole text: "{total}" can give a number, "{total} in all"
    // cannot. Row numbers are left out as well.
    if (!m.hasMatch() || m.capturedStart() != 0 || m.capturedLength() != text.size()
        || m.captured(1) == QLatin1String("_Row"))
        return std::nullopt;
    const QString format = m.captured(2).isEmpty() ? cellFormat : m.captured(2);
    const std::optional<double> value = NumberOf(data->Value(row, m.captured(1)), format);
    return value ? std::optional<Report::Number>(Report::Number{*value, format}) : std::nullopt;
}

// Replaces every reference of the pattern by the value of its field.
QString substitute(const QString& text, const QRegularExpression& re, const DataSet* data, int row,
                   const QString& format, int base = 0)
{
    if (!data || !text.contains(re))
        return text;
    QString out;
    // Values go into a new text that is not searched again here, so a value that looks like a
    // reference is not replaced in turn.
    qsizetype last = 0;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        out += referenced(m, *data, row, format, base);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// A reference to a detail field in a template cell's text, looked for once
// for every record filled from the cell.
struct DetailRef {
    // The reference takes the characters from start up to, not including, end.
    qsizetype start = 0, end = 0;
    bool row = false;  // "_Row"
    // -1 for "_Row" and for a field the data does not have; the latter then reads as a null value
    // and shows as empty text.
    int field = -1;    // in the detail's fields
    QString format;    // the reference's own
};

// The references come in the order of the text, which detailText needs to copy the pieces between
// them. Field names are looked up here, once per cell, so that filling a record needs an index
// alone.
QVector<DetailRef> detailRefsOf(const QString& text, const DataSet& detail)
{
    QVector<DetailRef> refs;
    for (auto it = detailRef().globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const bool row = m.captured(1) == QLatin1String("_Row");
        refs.append({m.capturedStart(), m.capturedEnd(), row, row ? -1 : detail.FieldIndex(m.captured(1)), m.captured(2)});
    }
    return refs;
}

QVariant fieldValue(const DataSet& data, int row, int field)
{
    if (field < 0 || row < 0 || row >= data.rows.size() || field >= data.rows[row].size())
        return {};
    return data.rows[row][field];
}

// As referencedNumber and substitute do with the detail pattern.
std::optional<Report::Number> detailNumber(const QString& text, const QVector<DetailRef>& refs, const DataSet& data,
                                           int row, const QString& cellFormat)
{
    // The first reference must span the whole text, which leaves no room for a second one.
    if (refs.isEmpty() || refs[0].start != 0 || refs[0].end != text.size() || refs[0].row)
        return std::nullopt;
    const QString format = refs[0].format.isEmpty() ? cellFormat : refs[0].format;
    const std::optional<double> value = NumberOf(fieldValue(data, row, refs[0].field), format);
    return value ? std::optional<Report::Number>(Report::Number{*value, format}) : std::nullopt;
}

QString detailText(const QString& text, const QVector<DetailRef>& refs, const DataSet& data, int row,
                   const QString& cellFormat, int base)
{
    if (refs.isEmpty())
        return text;
    QString out;
    qsizetype last = 0;
    for (const DetailRef& ref : refs) {
        out += text.mid(last, ref.start - last);
        out += ref.row ? rowNumber(data, row, base)
                       : FormatValue(fieldValue(data, row, ref.field), ref.format.isEmpty() ? cellFormat : ref.format);
        last = ref.end;
    }
    return out + text.mid(last);
}

// Pictures and charts go with the filled rows of their template rows; a
// chart of the detail band (which shows all records) goes with the first
// record only.
void placeObjects(const Sheet& tpl, Report& rep)
{
    // Rows are matched through templateRow, so it must be complete before this runs. A picture in
    // the band comes out once for each record.
    Sheet& out = rep.sheet;
    for (int row = 1; row <= out.Rows(); ++row) {
        const int t = rep.templateRow[row - 1];
        for (Picture p : tpl.pictures)
            if (p.row == t) {
                p.row = row;
                out.pictures.append(p);
            }
        // Head and foot rows have -1 and the first record 0, so these pass; rows of later records
        // get no chart.
        if (rep.record[row - 1] > 0)
            continue;
        for (Chart c : tpl.charts)
            if (c.anchor.r1 == t) {
                // The last row is set first because it needs the old first row. An anchor on rows
                // 3 to 6 placed at row 5 ends at 5 + 6 - 3 = 8, cut off at the sheet's last row.
                c.anchor.r2 = std::min(out.Rows(), row + c.anchor.r2 - c.anchor.r1);
                c.anchor.r1 = row;
                out.charts.append(c);
            }
    }
}

// Copies the cells with their references still unfilled, and the height. Merged ranges are not
// included; FillRows adds them by blocks of rows.
void copyRow(const Sheet& tpl, int from, Sheet& out, int to)
{
    for (int c = 1; c <= tpl.Cols(); ++c)
        out.At(to, c) = tpl.At(from, c);
    out.SetRowHeight(to, tpl.RowHeight(from));
}

}  // namespace

namespace {

// A format of dates and times: "yyyy-MM-dd", "yyyy年M月d日", "HH:mm" and the like.
bool isDateFormat(const QString& format)
{
    // Formats with a digit place are for numbers; this test comes first so that other letters in
    // them do not make them dates.
    if (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#')))
        return false;
    for (const char* part : {"yy", "M", "d", "H", "h", "m", "s"})
        if (format.contains(QLatin1String(part)))
            return true;
    return false;
}

QString formatDate(const QVariant& value, const QString& format)
{
    QDateTime when;
    if (value.typeId() == QMetaType::QDateTime)
        when = value.toDateTime();
    else if (value.typeId() == QMetaType::QDate)
        when = value.toDate().startOfDay();
    else {
        // Text is read as date and time first, then as a date alone, which counts as midnight.
        // Cutting it to 19 characters drops fractions of a second; text that is neither comes back
        // trimmed but otherwise unchanged.
        const QString text = value.toString().trimmed();
        when = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (!when.isValid())
            when = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd")).startOfDay();
        if (!when.isValid())
            return text;
    }
    return when.toString(format);
}

// "0", "0.00", "0.##", "0.00##", "#,##0.00", "0.0%": the decimals given by
// "0" always show, those given by "#" only when needed.
QString formatNumber(double d, const QString& format)
{
    QString body = format;
    const bool percent = body.endsWith(QLatin1Char('%'));
    if (percent) {
        // The sign is taken off before the decimals are counted, and put back at the end: 0.125
        // with "0.0%" becomes 12.5 and shows as "12.5%".
        body.chop(1);
        d *= 100;
    }
    const int dot = body.indexOf(QLatin1Char('.'));
    const QString decimals = dot < 0 ? QString() : body.mid(dot + 1);
    const int always = static_cast<int>(decimals.count(QLatin1Char('0')));
    QString s = numround::FixedText(d, static_cast<int>(decimals.size()));
    // At most as many zeros go as the format has "#" decimals. With "0.00##", 1.5 is first
    // "1.5000" and then "1.50"; with "0.##", 3 is cut to "3." and the point goes next.
    for (int extra = static_cast<int>(decimals.size()) - always; extra > 0 && s.endsWith(QLatin1Char('0')); --extra)
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A negative number rounded to nothing loses its sign: "-0.00" becomes "0.00".
    if (s.startsWith(QLatin1Char('-'))
        && std::all_of(s.begin() + 1, s.end(), [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('.'); }))
        s.remove(0, 1);
    if (body.left(dot < 0 ? body.size() : dot).contains(QLatin1Char(','))) {
        const int point = s.indexOf(QLatin1Char('.'));
        const int digitsEnd = point < 0 ? static_cast<int>(s.size()) : point;
        const int digitsStart = s.startsWith(QLatin1Char('-')) ? 1 : 0;
        // Works from the right, so the places still to come do not shift: "1234567.50" becomes
        // "1234,567.50" and then "1,234,567.50". Stopping above digitsStart avoids a comma at the
        // front or right after a minus.
        for (int i = digitsEnd - 3; i > digitsStart; i -= 3)
            s.insert(i, QLatin1Char(','));
    }
    return percent ? s + QLatin1Char('%') : s;
}

}  // namespace

// Gives a number when the value is to be shown as one. Null values, dates and the text format "@"
// give none.
std::optional<double> NumberOf(const QVariant& value, const QString& format)
{
    if (value.isNull() || !value.isValid() || format == QLatin1String("date") || format == QLatin1String("@")
        || isDateFormat(format))
        return std::nullopt;
    bool numeric = false;
    double d = 0;
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int
        || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong) {
        d = value.toDouble(&numeric);
    } else if (!format.isEmpty()) {
        // Text counts as a number only when a format asks for it, so a code such as "0012" in a
        // cell without a format keeps its zeros.
        d = value.toString().toDouble(&numeric);
    }
    return numeric ? std::optional<double>(d) : std::nullopt;
}

QString FormatValue(const QVariant& value, const QString& format)
{
    if (value.isNull() || !value.isValid())
        return {};
    // Must come before the date patterns: the word "date" holds a "d" and would be taken for one.
    if (format == QLatin1String("date"))
        return value.toString().left(10);
    if (format == QLatin1String("@"))
        return value.toString();
    if (isDateFormat(format))
        return formatDate(value, format);
    const std::optional<double> number = NumberOf(value, format);
    if (!number)
        return value.toString();
    const double d = *number;
    if (format.startsWith(QLatin1Char('0')) || format.startsWith(QLatin1Char('#')))
        return formatNumber(d, format);
    // Without a number format up to four decimals show, as far as they are needed: 12.34 stays
    // "12.34" and 5 is cut from "5.0000" to "5". The loop cannot reach the zeros of 100, since it
    // stops at the point.
    QString s = numround::FixedText(d, 4);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

// The first and last record with a row on the page, or -1 twice when the page has none or does not
// exist. The last one met counts as the highest, which holds because FillRows places the records
// in order.
std::pair<int, int> Report::PageRecords(int page) const
{
    int first = -1, lastRec = -1;
    if (page < 0 || page >= pages.size())
        return {first, lastRec};
    for (int row : pages[page]) {
        const int rec = record.value(row - 1, -1);
        if (rec < 0)
            continue;
        if (first < 0)
            first = rec;
        lastRec = rec;
    }
    return {first, lastRec};
}

Report Fill(const Sheet& tpl, const DataSet* master, const DataSet& detail)
{
    // Without a master the head references read the first record of the detail.
    Report rep = FillRows(tpl, master ? *master : detail, detail);
    Paginate(rep, PageRowsHeight(rep.sheet));
    return rep;
}

// Builds the filled sheet without paging it. In the rows, firstRecord shifts only the numbers that
// "_Row" shows; the indexes in record still start at 0.
Report FillRows(const Sheet& tpl, const DataSet& headData, const DataSet& detail, int firstRecord)
{
    Report rep;
    rep.detail = detail;
    rep.firstRecord = firstRecord;
    rep.templateRows = tpl.Rows();
    // Which references each template cell holds, looked for once, not in
    // every row filled from it.
    enum : quint8 { kDetail = 1, kMaster = 2 };
    QVector<quint8> refs(qsizetype(tpl.Rows()) * tpl.Cols());
    const auto refsOf = [&](int r, int c) -> quint8& { return refs[qsizetype(r - 1) * tpl.Cols() + c - 1]; };
    for (int r = 1; r <= tpl.Rows(); ++r)
        for (int c = 1; c <= tpl.Cols(); ++c) {
            const QString& t = tpl.At(r, c).text;
            // Brackets inside a formula neither mark the band nor get replaced.
            if (isFormula(t))
                continue;
            if (t.contains(detailRef())) {
                refsOf(r, c) |= kDetail;
                // The first row found stays and the last one moves on, so a row without references
                // between two band rows belongs to the band too.
                if (!rep.bandFirst)
                    rep.bandFirst = r;
                rep.bandLast = r;
            }
            if (t.contains(masterRef()))
                refsOf(r, c) |= kMaster;
        }
    const DataSet* head = &headData;
    const int bandRows = rep.bandFirst ? rep.bandLast - rep.bandFirst + 1 : 0;
    const int records = rep.bandFirst ? detail.RecordCount() : 0;
    // A template of 6 rows with a band of 2 and 10 records gives 6 - 2 + 20 = 24 rows. Without
    // records the band vanishes and 4 rows remain.
    const int rows = tpl.Rows() - bandRows + bandRows * records;

    Sheet& out = rep.sheet;
    out = Sheet(rows, tpl.Cols());
    for (int c = 1; c <= tpl.Cols(); ++c)
        out.SetColWidth(c, tpl.ColWidth(c));
    out.headerRows = tpl.headerRows;
    out.detailRowsPerPage = tpl.detailRowsPerPage;
    out.footerRows = tpl.footerRows;
    out.preFooterRows = tpl.preFooterRows;
    out.templateOption = tpl.templateOption;
    out.fontName = tpl.fontName;
    out.fontSize = tpl.fontSize;
    out.page = tpl.page;
    rep.templateRow.reserve(rows);
    rep.record.reserve(rows);

    // The detail references of the band's cells.
    QVector<QVector<DetailRef>> bandRefs(qsizetype(bandRows) * tpl.Cols());
    // Without a band bandFirst is 0, and the test for 1 keeps the loop from running.
    for (int r = rep.bandFirst; r >= 1 && r <= rep.bandLast; ++r)
        for (int c = 1; c <= tpl.Cols(); ++c)
            if (refsOf(r, c) & kDetail)
                bandRefs[qsizetype(r - rep.bandFirst) * tpl.Cols() + c - 1] = detailRefsOf(tpl.At(r, c).text, detail);

    // Template row -> filled row of a single (head or foot) row.
    auto place = [&](int from, int rec) {
        // The target is the row after those placed so far, so rows must be placed from top to
        // bottom. A record of -1 stands for a head or foot row.
        const int to = static_cast<int>(rep.templateRow.size()) + 1;
        copyRow(tpl, from, out, to);
        for (int c = 1; c <= tpl.Cols(); ++c) {
            const quint8 held = refsOf(from, c);
            const bool details = rec >= 0 && (held & kDetail);
            // A detail's value may itself read as a head reference: it is taken as before.
            if (!details && !(held & kMaster))
                continue;
            Cell& cell = out.At(to, c);
            const QVector<DetailRef>* refs =
                details ? &bandRefs[qsizetype(from - rep.bandFirst) * tpl.Cols() + c - 1] : nullptr;
            // The number must be taken while the cell still holds the template's text, since it is
            // recognised by the reference that fills the whole of it.
            std::optional<Report::Number> number =
                refs ? detailNumber(cell.text, *refs, detail, rec, cell.format) : std::nullopt;
            if (!number && (held & kMaster))
                number = referencedNumber(cell.text, masterRef(), head, 0, cell.format);
            if (number)
                rep.numbers.insert({to, c}, *number);
            if (refs)
                cell.text = detailText(cell.text, *refs, detail, rec, cell.format, firstRecord);
            // A head reference holds a brace.
            if (cell.text.contains(QLatin1Char('{')))
                cell.text = substitute(cell.text, masterRef(), head, 0, cell.format);
        }
        // Both lists grow by one for each row placed; their length is also what gives the next
        // row's number.
        rep.templateRow.append(from);
        rep.record.append(rec);
        return to;
    };
    // Copies the merged ranges lying wholly within the given template rows; one reaching across
    // the edge of the block is left out. With a band on rows 3 to 4, the third record starts at
    // row 7, so the shift is 4 and a range on rows 3 to 4 goes to 7 to 8.
    auto mergesOfRows = [&](int firstTpl, int lastTpl, int shift) {
        for (const Range& m : tpl.Merges())
            if (m.r1 >= firstTpl && m.r2 <= lastTpl)
                out.Merge({m.r1 + shift, m.c1, m.r2 + shift, m.c2});
    };

    // Without a band the whole template counts as head and is copied once.
    const int headLast = rep.bandFirst ? rep.bandFirst - 1 : tpl.Rows();
    for (int r = 1; r <= headLast; ++r)
        place(r, -1);
    mergesOfRows(1, headLast, 0);
    if (rep.bandFirst) {
        for (int rec = 0; rec < records; ++rec) {
            const int firstRow = static_cast<int>(rep.templateRow.size()) + 1;
            for (int r = rep.bandFirst; r <= rep.bandLast; ++r)
                place(r, rec);
            mergesOfRows(rep.bandFirst, rep.bandLast, firstRow - rep.bandFirst);
        }
        const int footFirst = static_cast<int>(rep.templateRow.size()) + 1;
        for (int r = rep.bandLast + 1; r <= tpl.Rows(); ++r)
            place(r, -1);
        // With a band on rows 3 to 4 and 10 records the foot starts at row 23, so the shift is 23
        // - 4 - 1 = 18 and template row 5 lands on row 23.
        mergesOfRows(rep.bandLast + 1, tpl.Rows(), footFirst - rep.bandLast - 1);
    }
    placeObjects(tpl, rep);
    return rep;
}

Report FromSheet(const Sheet& sheet)
{
    // Field references stay as they are: nothing is bound.
    Report rep;
    // With no band and -1 for each record, Paginate cuts the sheet by height as one run of rows.
    rep.sheet = sheet;
    rep.templateRows = sheet.Rows();
    for (int r = 1; r <= sheet.Rows(); ++r) {
        rep.templateRow.append(r);
        rep.record.append(-1);
    }
    Paginate(rep, PageRowsHeight(sheet));
    return rep;
}

// Names not listed here give A4, and so does "Custom" without both a width and a height.
QPageSize PaperSize(const PageSetup& page)
{
    const QString& p = page.paper;
    if (p == QLatin1String("Custom") && page.paperWidth > 0 && page.paperHeight > 0)
        return QPageSize(QSizeF(page.paperWidth, page.paperHeight), QPageSize::Millimeter, QStringLiteral("自定义"),
                         QPageSize::ExactMatch);
    return QPageSize(p == QLatin1String("A3")       ? QPageSize::A3
                     : p == QLatin1String("A5")     ? QPageSize::A5
                     : p == QLatin1String("B5")     ? QPageSize::B5
                     : p == QLatin1String("Letter") ? QPageSize::Letter
                     : p == QLatin1String("Legal")  ? QPageSize::Legal
                                                    : QPageSize::A4);
}

// Paper, direction and margins in one place, so that the scale and the page height are worked out
// from the same printable area.
QPageLayout PageLayoutOf(const Sheet& sheet)
{
    const QPageSize size = PaperSize(sheet.page);
    return QPageLayout(size, sheet.page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(sheet.page.marginLeft, sheet.page.marginTop, sheet.page.marginRight,
                                 sheet.page.marginBottom),
                       QPageLayout::Millimeter);
}

namespace {

// Sheet pixels are 96 to the inch, and an inch is 25.4 mm: the 210 mm of an A4 page are about 794
// pixels.
constexpr double kPixelsPerMm = 96.0 / 25.4;

}  // namespace

// A scale set in the sheet is a percentage and wins. Otherwise the columns are fitted to the
// printable width, shrinking but never enlarging: columns of 1000 pixels on a printable 750 give
// 0.75.
double PageScale(const Sheet& sheet)
{
    if (sheet.page.scale > 0)
        return sheet.page.scale / 100.0;
    double width = 0;
    for (int c = 1; c <= sheet.Cols(); ++c)
        width += sheet.ColWidth(c);
    const double printable = PageLayoutOf(sheet).paintRect(QPageLayout::Millimeter).width() * kPixelsPerMm;
    return width > printable && width > 0 ? printable / width : 1.0;
}

// The room for rows in unscaled sheet pixels, to be compared with row heights directly. Dividing
// by the scale gives a page at 0.5 room for twice the height.
double PageRowsHeight(const Sheet& sheet)
{
    return PageLayoutOf(sheet).paintRect(QPageLayout::Millimeter).height() * kPixelsPerMm / PageScale(sheet);
}

namespace {

double heightOf(const Sheet& s, const QVector<int>& rows)
{
    double h = 0;
    for (int r : rows)
        h += s.RowHeight(r);
    return h;
}

}  // namespace

// Sorts the filled rows into head, detail, the rows repeated on later pages, the rows at the foot
// of each page and the summary printed once at the end.
PageParts PartsOf(const Report& rep)
{
    PageParts p;
    const Sheet& s = rep.sheet;
    QVector<int> foot;
    for (int r = 1; r <= s.Rows(); ++r) {
        if (rep.record[r - 1] >= 0)
            p.detail.append(r);
        else if (p.detail.isEmpty() && (!rep.bandFirst || rep.templateRow[r - 1] < rep.bandFirst))
            p.head.append(r);
        else
            foot.append(r);
    }
    // Without a band every row is head but the footer rows, which print on
    // every page: cut it by height, repeating the fixed header rows.
    if (!rep.bandFirst) {
        const int n = std::min<int>(std::max(0, s.footerRows) + std::max(0, s.preFooterRows), p.head.size());
        foot = p.head.mid(p.head.size() - n);
        p.head.resize(p.head.size() - n);
    }
    const int fixed = std::min<int>(s.headerRows, p.head.size());
    // With a band and no fixed header rows the whole head is repeated on later pages. Without a
    // band just the fixed rows are, so none when their count is 0.
    p.repeat = rep.bandFirst && fixed == 0 ? p.head : p.head.mid(0, fixed);
    // The foot reads from top to bottom as summary, pre-footer and footer, and is cut from its
    // end. Of 5 foot rows with 1 footer and 2 pre-footer rows, the last 3 print on each page and
    // the first 2 are the summary.
    const int footerN = std::min<int>(s.footerRows, foot.size());
    const int preN = std::min<int>(s.preFooterRows, foot.size() - footerN);
    p.everyPage = foot.mid(foot.size() - footerN - preN);
    p.summary = foot.mid(0, foot.size() - footerN - preN);
    return p;
}

// Gives the record each page starts with. With a page of 100, a head of 20, repeated rows of 10,
// page foot of 10 and records of 25, two records reach 70; a third would need 95 + 10, so the
// result goes on with 2.
QVector<int> PlanBand(const Report& rep, const PageParts& parts, int records,
                      const std::function<double(int record)>& recordHeight, double pageHeight)
{
    const Sheet& s = rep.sheet;
    const double everyH = heightOf(s, parts.everyPage);
    const double repeatH = heightOf(s, parts.repeat);
    QVector<int> starts{0};
    double used = heightOf(s, parts.head);
    const int perPage = s.detailRowsPerPage;
    int onPage = 0;
    for (int rec = 0; rec < records; ++rec) {
        const double h = recordHeight(rec);
        // A set number of records per page wins and heights are then not looked at. Otherwise a
        // page takes at least one record, so a record taller than the page still gets placed.
        const bool full = perPage > 0 ? onPage >= perPage : (onPage > 0 && used + h + everyH > pageHeight);
        if (full) {
            starts.append(rec);
            used = repeatH;
            onPage = 0;
        }
        used += h;
        ++onPage;
    }
    // When the summary does not fit under the last records, a page starting past the last record
    // is added: it holds the repeated rows, the summary and the page foot.
    if (!parts.summary.isEmpty() && onPage > 0 && used + heightOf(s, parts.summary) + everyH > pageHeight
        && perPage == 0)
        starts.append(records);
    return starts;
}

// Makes the page lists anew from the rows and their heights, so it may be called again with
// another height. Each page lists the row numbers to print; repeated rows appear in several pages.
void Paginate(Report& rep, double pageHeight)
{
    rep.pages.clear();
    const Sheet& s = rep.sheet;
    const PageParts parts = PartsOf(rep);
    const double everyH = heightOf(s, parts.everyPage);

    if (!rep.bandFirst) {
        // A chart's rows stay together on one page when they fit on one.
        QHash<int, double> chartHeight;
        for (const Chart& c : s.charts) {
            double h = 0;
            for (int r = c.anchor.r1; r <= c.anchor.r2; ++r)
                h += s.RowHeight(r);
            // When several charts start at the same row, the tallest one counts.
            chartHeight[c.anchor.r1] = std::max(chartHeight.value(c.anchor.r1), h);
        }
        QVector<int> page;
        double used = 0;
        for (int r : parts.head) {
            const double block = std::max<double>(s.RowHeight(r), chartHeight.value(r));
            // A chart too tall for a page of its own is not held together; its rows then break one
            // by one.
            const bool fitsAPage = heightOf(s, parts.repeat) + block + everyH <= pageHeight;
            const double need = fitsAPage ? block : s.RowHeight(r);
            // A page is closed only when it holds more than the repeated rows. Without this a row
            // taller than the page would leave behind pages with nothing new on them.
            if (page.size() > parts.repeat.size() && used + need + everyH > pageHeight) {
                rep.pages.append(page + parts.everyPage);
                page = parts.repeat;
                used = heightOf(s, page);
            }
            page.append(r);
            used += s.RowHeight(r);
        }
        // The last page is added whatever it holds, so even an empty sheet has one page.
        rep.pages.append(page + parts.everyPage);
        return;
    }

    // The rows of each record, in order.
    QVector<QVector<int>> records;
    for (int i = 0; i < parts.detail.size(); ++i) {
        const int rec = rep.record[parts.detail[i] - 1];
        // A new group begins where the record changes from one detail row to the next, so a
        // record's rows must stand together.
        if (i == 0 || rep.record[parts.detail[i - 1] - 1] != rec)
            records.append(QVector<int>());
        records.last().append(parts.detail[i]);
    }
    const QVector<int> starts = PlanBand(
        rep, parts, static_cast<int>(records.size()), [&](int rec) { return heightOf(s, records[rec]); }, pageHeight);
    for (int p = 0; p < starts.size(); ++p) {
        QVector<int> page = p == 0 ? parts.head : parts.repeat;
        // A page's records end where the next page starts. For a last page with the summary alone,
        // start and end are equal and the loop adds no records.
        const int end = p + 1 < starts.size() ? starts[p + 1] : static_cast<int>(records.size());
        for (int rec = starts[p]; rec < end; ++rec)
            page += records[rec];
        if (p + 1 == starts.size())
            page += parts.summary;
        rep.pages.append(page + parts.everyPage);
    }
}

// ------------------------------------------------------------------ formulas

namespace {

// How deeply a formula may nest brackets, signs and calls.
constexpr int kMaxFormulaDepth = 64;

// Counts the rows read for sums over the whole run of the program, both by page sums and while
// totals are gathered; it is not set back.
qint64& rowsRead()
{
    static qint64 count = 0;
    return count;
}

// The number a cell's text adds to a sum: the number it shows ("1,778.13",
// "12.5%" too), 0 for other texts and formulas.
double numberIn(const QString& text)
{
    double value = 0;
    return !isFormula(text) && sheet::ShownNumber(text.trimmed(), &value) ? value : 0;
}

// The report's totals, made at the first call from its own rows, or the
// whole report's for a page of a longer one (null when they cannot be made).
const Report::Totals* totalsOf(const Report& rep)
{
    if (rep.wholeTotals)
        return rep.wholeTotals();
    Report::Totals& t = rep.totals;
    if (t.made)
        return &t;
    // Kept in the report although the report is const here, so later formulas need not read the
    // rows again. The sheet must therefore be complete before the first formula that needs totals.
    t = EmptyTotals(rep.templateRows, rep.sheet.Cols());
    for (int row = 1; row <= rep.sheet.Rows(); ++row)
        AddToTotals(t, rep, row);
    MakeTotals(t, rep.templateRows, rep.sheet.Cols());
    return &t;
}

// Reads a formula from left to right, one method for each level of binding: concat for "&", then
// additive, multiplicative, unary and primary. Each reads its operands through the next level and
// leaves mPos behind what it took; brackets start again at concat. An error sets mError while
// reading goes on to unwind, and Run turns it into "#ERR". The formula 1+2&"x" gives "3x".
class Evaluator {
public:
    Evaluator(const Report& rep, int page, const QString& text) : mRep(rep), mPage(page), mText(text) {}

    QVariant Run()
    {
        QVariant v = concat();
        skip();
        // Text left over means the formula did not end where its grammar does, as in "1 2".
        if (mPos < mText.size())
            mError = true;
        return mError ? QVariant(QStringLiteral("#ERR")) : v;
    }

private:
    // Text that does not read as a number counts as 0 instead of making the formula an error.
    static double num(const QVariant& v) { return v.typeId() == QMetaType::Double ? v.toDouble() : v.toString().toDouble(); }
    static QString str(const QVariant& v)
    {
        // Numbers join a text without needless zeros: 2.50 & "x" gives "2.5x".
        return v.typeId() == QMetaType::Double ? FormatValue(v, QString()) : v.toString();
    }

    void skip()
    {
        while (mPos < mText.size() && mText[mPos].isSpace())
            ++mPos;
    }
    // Skips blanks, then takes the character if it is next; otherwise nothing but the blanks is
    // used up, so callers can try one sign after another.
    bool eat(QChar ch)
    {
        skip();
        if (mPos < mText.size() && mText[mPos] == ch) {
            ++mPos;
            return true;
        }
        return false;
    }
    // The full-width comma of Chinese input separates arguments too.
    bool eatComma() { return eat(QLatin1Char(',')) || eat(QChar(0xFF0C)); }

    // Counts one level of nesting while it lives; past the limit the formula is an error.
    class Nest {
    public:
        // Made in concat and unary, which brackets, arguments and repeated signs have to pass. A
        // pair of brackets costs two levels, so 31 nested pairs around a number still pass the
        // limit of 64.
        explicit Nest(Evaluator& e) : mE(e), mDeep(++e.mDepth > kMaxFormulaDepth)
        {
            if (mDeep)
                mE.mError = true;
        }
        // Counts down even when the limit was passed, as the constructor has counted up by then.
        ~Nest() { --mE.mDepth; }
        bool TooDeep() const { return mDeep; }

    private:
        Evaluator& mE;
        bool mDeep;
    };

    QVariant concat()
    {
        const Nest nest(*this);
        if (nest.TooDeep())
            return {};
        QVariant v = additive();
        // The result is text from the first "&" on, and each further part is added on the right.
        while (eat(QLatin1Char('&')))
            v = str(v) + str(additive());
        return v;
    }
    QVariant additive()
    {
        QVariant v = multiplicative();
        for (;;) {
            if (eat(QLatin1Char('+')))
                v = num(v) + num(multiplicative());
            else if (eat(QLatin1Char('-')))
                v = num(v) - num(multiplicative());
            else
                return v;
        }
    }
    QVariant multiplicative()
    {
        QVariant v = unary();
        for (;;) {
            if (eat(QLatin1Char('*'))) {
                v = num(v) * num(unary());
            } else if (eat(QLatin1Char('/'))) {
                const double d = num(unary());
                // Division by zero gives 0, not an error, so a ratio over an empty column shows as
                // 0.
                v = d == 0 ? 0.0 : num(v) / d;
            } else {
                return v;
            }
        }
    }
    QVariant unary()
    {
        const Nest nest(*this);
        if (nest.TooDeep())
            return {};
        // Calls itself, so "--3" is 3. The sign binds closer than "*": "-2*3" is (-2)*3.
        if (eat(QLatin1Char('-')))
            return -num(unary());
        return primary();
    }
    QVariant primary()
    {
        skip();
        // An operand is missing, as at the end of "1+".
        if (mPos >= mText.size()) {
            mError = true;
            return {};
        }
        const QChar ch = mText[mPos];
        if (ch == QLatin1Char('"') || ch == QChar(0x201C)) {
            ++mPos;
            const int start = mPos;
            // Straight and curly quotes may close each other's texts, and there is no way to write
            // a quote inside one. A text that is not closed is an error.
            while (mPos < mText.size() && mText[mPos] != QLatin1Char('"') && mText[mPos] != QChar(0x201D))
                ++mPos;
            const QString s = mText.mid(start, mPos - start);
            if (mPos < mText.size())
                ++mPos;
            else
                mError = true;
            return s;
        }
        if (ch.isDigit() || ch == QLatin1Char('.')) {
            const int start = mPos;
            while (mPos < mText.size() && (mText[mPos].isDigit() || mText[mPos] == QLatin1Char('.')))
                ++mPos;
            return mText.mid(start, mPos - start).toDouble();
        }
        if (eat(QLatin1Char('('))) {
            QVariant v = concat();
            if (!eat(QLatin1Char(')')))
                mError = true;
            return v;
        }
        if (ch.isLetter()) {
            const int start = mPos;
            while (mPos < mText.size() && (mText[mPos].isLetterOrNumber() || mText[mPos] == QLatin1Char('_')))
                ++mPos;
            const QString name = mText.mid(start, mPos - start);
            // A name followed by a bracket is a call, in capitals or not; without one it must be a
            // cell reference.
            if (eat(QLatin1Char('(')))
                return call(name.toLower());
            return cellValue(name);
        }
        mError = true;
        return {};
    }

    // A cell reference such as "D5": letters and a row number of the
    // template, within the template; row 0 (the last row) only when `toEnd`.
    bool parseRef(const QString& ref, int& row, int& col, bool toEnd = false) const
    {
        // The limit of seven digits keeps the row number within an int.
        static const QRegularExpression re(QStringLiteral("^([A-Za-z]{1,3})(\\d{1,7})$"));
        const auto m = re.match(ref);
        if (!m.hasMatch())
            return false;
        col = ColumnNumber(m.captured(1).toUpper());
        row = m.captured(2).toInt();
        if (row == 0 && toEnd)
            row = mRep.templateRows;
        return col >= 1 && col <= mRep.sheet.Cols() && row >= 1 && row <= mRep.templateRows;
    }

    // The sum of the columns c1..c2 over the filled rows of the template rows
    // r1..r2: of the page's rows, or of all rows from the running sums.
    double sumRange(int r1, int c1, int r2, int c2, bool pageOnly)
    {
        if (r1 > r2)
            return 0;
        // A page sum for a page that does not exist falls through to the sum over the whole
        // report.
        if (pageOnly && mPage >= 0 && mPage < mRep.pages.size()) {
            double sum = 0;
            for (int row : mRep.pages[mPage]) {
                ++rowsRead();
                const int t = mRep.templateRow[row - 1];
                // The template row decides, not the row's place on the page: a range on a band row
                // takes in that row of each record on this page.
                if (t >= r1 && t <= r2)
                    for (int c = c1; c <= c2; ++c)
                        sum += numberIn(mRep.sheet.At(row, c).text);
            }
            return sum;
        }
        const Report::Totals* totals = totalsOf(mRep);
        if (!totals) {
            mError = true;
            return 0;
        }
        const int cols = mRep.sheet.Cols();
        double sum = 0;
        // The running sum at a row covers the template rows up to it, so rows 5 to 7 are the value
        // at 7 less the value at 4. For a range from row 1 the row of zeros at the top is taken
        // off.
        for (int c = c1; c <= c2; ++c)
            sum += totals->runningSum[r2 * cols + c - 1] - totals->runningSum[(r1 - 1) * cols + c - 1];
        return sum;
    }

    QVariant cellValue(const QString& ref)
    {
        int r = 0, c = 0;
        if (!parseRef(ref, r, c)) {
            mError = true;
            return {};
        }
        const Report::Totals* totals = totalsOf(mRep);
        if (!totals) {
            mError = true;
            return {};
        }
        // The text of the first filled row made from that template row: for a band cell, the first
        // record's. It is empty for a formula cell and for a band without records.
        return totals->firstText.value((r - 1) * qsizetype(mRep.sheet.Cols()) + c - 1);
    }

    QVariantList args()
    {
        QVariantList list;
        if (eat(QLatin1Char(')')))
            return list;
        for (;;) {
            skip();
            // A range argument "D5:D0".
            static const QRegularExpression range(QStringLiteral("^([A-Za-z]+\\d+):([A-Za-z]+\\d+)"));
            // Tried before an ordinary expression, which would read "D5" as a cell and then stop
            // at the colon. A range is passed on as a list of its two ends, and call tells it by
            // that type.
            const auto m = range.match(QStringView(mText).mid(mPos));
            if (m.hasMatch()) {
                list.append(QStringList{m.captured(1), m.captured(2)});
                mPos += m.capturedLength();
            } else {
                list.append(concat());
            }
            if (eat(QLatin1Char(')')))
                return list;
            if (!eatComma()) {
                mError = true;
                return list;
            }
        }
    }

    QVariant call(const QString& name)
    {
        // The arguments are read before the name is looked at, so the position is past the closing
        // bracket in each case below.
        const QVariantList a = args();
        // Shown page numbers count from 1: with firstPage 4, the first page held here is number 5.
        if (name == QLatin1String("page"))
            return double(mRep.firstPage + mPage + 1);
        // For a part of a longer report wholePages gives the count, otherwise the report's own
        // pages; it is at least 1.
        if (name == QLatin1String("maxpage"))
            return double(std::max(1, mRep.wholePages > 0 ? mRep.wholePages : mRep.PageCount()));
        if (name == QLatin1String("now"))
            return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if ((name == QLatin1String("sum") || name == QLatin1String("pagesum")) && a.size() == 1
            && a[0].typeId() == QMetaType::QStringList) {
            const QStringList ends = a[0].toStringList();
            int r1 = 0, c1 = 0, r2 = 0, c2 = 0;
            if (!parseRef(ends[0], r1, c1) || !parseRef(ends[1], r2, c2, true)) {
                mError = true;
                return {};
            }
            // When the end column lies left of the start, the start column alone is summed.
            return sumRange(r1, c1, r2, std::max(c1, c2), name == QLatin1String("pagesum"));
        }
        if (name == QLatin1String("sum")) {
            double s = 0;
            for (const QVariant& v : a)
                s += num(v);
            return s;
        }
        if (name == QLatin1String("fieldpagecount") && !a.isEmpty()) {
            QString field = str(a[0]);
            if (field.startsWith(QLatin1Char('@')))
                field.remove(0, 1);
            const auto [first, lastRec] = mRep.PageRecords(mPage);
            double s = 0;
            // Adds up the field's values over the records of this page, reading the data set and
            // not the cells. A page without records has -1 as its first, so the loop does not run
            // and the sum is 0.
            for (int rec = first; rec >= 0 && rec <= lastRec; ++rec)
                s += mRep.detail.Value(rec, field).toDouble();
            return s;
        }
        if (name == QLatin1String("round") && a.size() == 2) {
            // round(2.75, 1) works with a factor of 10: 27.5 becomes 28 and then 2.8. Halves go
            // away from zero.
            const double f = std::pow(10.0, num(a[1]));
            return std::round(num(a[0]) * f) / f;
        }
        mError = true;
        return {};
    }

    const Report& mRep;
    int mPage;
    QString mText;
    int mPos = 0;
    int mDepth = 0;
    bool mError = false;
};

}  // namespace

qint64 FormulaRowsRead()
{
    return rowsRead();
}

// Tables laid out row by row, a cell at row * columns + column - 1. The running sums have one row
// more than the template: row 0 stays zero, so a range can start at row 1.
Report::Totals EmptyTotals(int templateRows, int cols)
{
    Report::Totals t;
    t.firstText.fill(QString(), templateRows * qsizetype(cols));
    t.seen.fill(0, templateRows);
    t.runningSum.fill(0, (templateRows + 1) * qsizetype(cols));
    return t;
}

// Adds a filled row to the sums of its template row. It must run before MakeTotals, because until
// then each row of the table holds its own sum alone.
void AddToTotals(Report::Totals& t, const Report& rep, int row)
{
    ++rowsRead();
    const int tr = rep.templateRow.value(row - 1);
    // Rows without a template row are passed over; a row missing from the list reads as 0.
    if (tr < 1 || tr > rep.templateRows)
        return;
    const Sheet& s = rep.sheet;
    const int cols = s.Cols();
    const bool first = !t.seen[tr - 1];
    t.seen[tr - 1] = 1;
    for (int c = 1; c <= cols; ++c) {
        const QString& text = s.At(row, c).text;
        if (first && !isFormula(text))
            t.firstText[(tr - 1) * qsizetype(cols) + c - 1] = text;
        t.runningSum[tr * qsizetype(cols) + c - 1] += numberIn(text);
    }
}

// Turns the sums of single rows into running sums: 0, 3, 4, 5 become 0, 3, 7, 12. It may run once
// only, as a second pass would add them up again.
void MakeTotals(Report::Totals& t, int templateRows, int cols)
{
    for (int tr = 1; tr <= templateRows; ++tr)
        for (int c = 0; c < cols; ++c)
            t.runningSum[tr * qsizetype(cols) + c] += t.runningSum[(tr - 1) * qsizetype(cols) + c];
    t.made = true;
}

// Takes the formula with or without its leading "=". The page counts from 0 and matters for page
// numbers and page sums.
QString EvaluateFormula(const Report& rep, int page, const QString& formula)
{
    const QString body = formula.startsWith(QLatin1Char('=')) ? formula.mid(1) : formula;
    const QVariant v = Evaluator(rep, page, body).Run();
    return v.typeId() == QMetaType::Double ? FormatValue(v, QString()) : v.toString();
}

QString CellText(const Report& rep, int page, int row, int col)
{
    const Cell& cell = rep.sheet.At(row, col);
    // Plain text is cut to the longest length a cell may show; its format was already used when
    // the field was filled in.
    if (!isFormula(cell.text))
        return cell.text.size() > kMaxCellText ? cell.text.left(kMaxCellText) : cell.text;
    const QString v = EvaluateFormula(rep, page, cell.text);
    bool ok = false;
    const double d = v.toDouble(&ok);
    // The cell's format applies when the result reads as a number, so "#ERR" and other texts come
    // through unchanged.
    return ok && !cell.format.isEmpty() ? FormatValue(d, cell.format) : v;
}

namespace {

// A chart's column: its letters, or the column of the first cell (from the
// top) whose text is the caption, with the row below that cell.
std::pair<int, int> chartColumn(const Sheet& s, const QString& name)
{
    const QString wanted = name.trimmed();
    // Column letters win, so a caption that itself reads as column letters is not searched for.
    // For letters the data starts at row 1.
    if (const int n = ColumnNumber(wanted))
        return {n, 1};
    if (wanted.isEmpty())
        return {0, 0};
    for (int r = 1; r <= s.Rows(); ++r)
        for (int c = 1; c <= s.Cols(); ++c)
            if (s.Text(r, c).trimmed() == wanted)
                return {c, r + 1};
    return {0, 0};
}

}  // namespace

// Collects a chart's labels and values from the filled sheet, with formulas worked out for the
// given page. Nothing is reported for a column that cannot be found: the data then holds the type
// and title without values.
ChartData ChartDataOf(const Report& rep, const Chart& chart, int page)
{
    ChartData data;
    data.type = chart.type;
    data.title = chart.title;
    const auto [labelCol, labelFrom] = chartColumn(rep.sheet, chart.labelColumn);
    const auto [valueCol, valueFrom] = chartColumn(rep.sheet, chart.valueColumn);
    if (labelCol == 0 || valueCol == 0)
        return data;
    // Starts below the lower of the two captions, so neither heading is read as data.
    for (int r = std::max(labelFrom, valueFrom); r <= rep.sheet.Rows(); ++r) {
        // Rows covered by the chart itself are passed over, and so are sum rows, whose totals
        // would dwarf the single values.
        if ((r >= chart.anchor.r1 && r <= chart.anchor.r2) || rep.sheet.sumRows.contains(r))
            continue;
        const QString label = CellText(rep, page, r, labelCol).trimmed();
        bool numeric = false;
        const QString shown = CellText(rep, page, r, valueCol).trimmed();
        // Thousands commas are dropped for the number alone: "1,778.13" is plotted as 1778.13
        // while valueTexts keeps the text as shown.
        const double value = QString(shown).remove(QLatin1Char(',')).toDouble(&numeric);
        // A row needs both a label and a number. Skipping it here, before the appends, keeps the
        // three lists equally long and their indexes matching.
        if (label.isEmpty() || !numeric)
            continue;
        data.labels.append(label);
        data.values.append(value);
        data.valueTexts.append(shown);
    }
    return data;
}

}  // namespace report
