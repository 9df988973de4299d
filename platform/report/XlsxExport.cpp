#include "platform/report/XlsxExport.h"

#include "platform/report/FillEngine.h"
#include "platform/sheet/XlsxWrite.h"
#include "platform/text/NumberRound.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <optional>
#include <utility>

#include <xlsxwriter.h>

namespace report {

namespace {

uint8_t borderOf(int style)
{
    switch (style) {
    case 0:
        return LXW_BORDER_THIN;
    case 1:
        return LXW_BORDER_MEDIUM;
    case 2:
        return LXW_BORDER_THICK;
    case 3:
        return LXW_BORDER_DOTTED;
    case 4:
        return LXW_BORDER_DASHED;
    case 5:
        return LXW_BORDER_DASH_DOT;
    case 6:
        return LXW_BORDER_DASH_DOT_DOT;
    default:
        return LXW_BORDER_NONE;
    }
}

class Formats {
public:
    Formats(lxw_workbook* book, const Sheet& sheet) : mBook(book), mSheet(sheet) {}

    // numberFormat: the pattern a number cell shows its value in; empty for none.
    lxw_format* Of(const Cell& cell, const Cell& bottomRight, const QString& numberFormat = {})
    {
        const QString key = numberFormat + QStringLiteral("|%1|%2|%3%4%5%6|%7|%8|%9,%10,%11,%12")
                                .arg(cell.fontName, QString::number(cell.fontSize))
                                .arg(cell.bold)
                                .arg(cell.italic)
                                .arg(cell.underline)
                                .arg(cell.wrap)
                                .arg(cell.hAlign)
                                .arg(cell.vAlign)
                                .arg(cell.border[Left])
                                .arg(cell.border[Top])
                                .arg(bottomRight.border[Right])
                                .arg(bottomRight.border[Bottom]);
        if (lxw_format* f = mCache.value(key))
            return f;
        lxw_format* f = workbook_add_format(mBook);
        const QByteArray font = (cell.fontName.isEmpty() ? mSheet.fontName : cell.fontName).toUtf8();
        format_set_font_name(f, font.constData());
        format_set_font_size(f, cell.fontSize > 0 ? cell.fontSize : mSheet.fontSize);
        if (!numberFormat.isEmpty())
            format_set_num_format(f, numberFormat.toUtf8().constData());
        if (cell.bold)
            format_set_bold(f);
        if (cell.italic)
            format_set_italic(f);
        if (cell.underline)
            format_set_underline(f, LXW_UNDERLINE_SINGLE);
        if (cell.wrap)
            format_set_text_wrap(f);
        format_set_align(f, cell.hAlign == 2 ? LXW_ALIGN_CENTER : cell.hAlign == 3 ? LXW_ALIGN_RIGHT : LXW_ALIGN_LEFT);
        format_set_align(f, cell.vAlign == 1 ? LXW_ALIGN_VERTICAL_TOP
                            : cell.vAlign == 3 ? LXW_ALIGN_VERTICAL_BOTTOM
                                               : LXW_ALIGN_VERTICAL_CENTER);
        format_set_left(f, borderOf(cell.border[Left]));
        format_set_top(f, borderOf(cell.border[Top]));
        format_set_right(f, borderOf(bottomRight.border[Right]));
        format_set_bottom(f, borderOf(bottomRight.border[Bottom]));
        mCache.insert(key, f);
        return f;
    }

private:
    lxw_workbook* mBook;
    const Sheet& mSheet;
    QHash<QString, lxw_format*> mCache;
};

// A number pattern such as "#,##0.00" or "0.00%"; spreadsheet programs read it too.
bool isNumberPattern(const QString& format)
{
    static const QRegularExpression pattern(QStringLiteral("^[#0,]*[#0](\\.[#0]+)?%?$"));
    return pattern.match(format).hasMatch();
}

// The number a cell shows: its text when that is a plain number (not a code
// with a leading zero, nor longer than 12 characters), or, in a cell with a
// number format, its formatted text read back ("1,591.75", "77.34%").
std::optional<double> shownNumber(const Cell& cell, const QString& text)
{
    bool ok = false;
    const double d = text.toDouble(&ok);
    const bool leadingZero = text.startsWith(QLatin1Char('0')) && text.size() > 1 && text[1] != QLatin1Char('.');
    if (ok && !leadingZero && text.size() <= 12)
        return d;
    if (!isNumberPattern(cell.format))
        return std::nullopt;
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    const bool percent = t.endsWith(QLatin1Char('%'));
    if (percent)
        t.chop(1);
    const double v = t.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return percent ? v / 100 : v;
}

// A number as a cell of the pattern shows it: rounded to the pattern's
// decimals, so that a spreadsheet program shows and sums what the preview
// shows (it would round a half the other way).
double asShown(double value, const QString& pattern)
{
    const qsizetype dot = pattern.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < pattern.size(); ++i)
            if (pattern[i] == QLatin1Char('0') || pattern[i] == QLatin1Char('#'))
                ++decimals;
    if (pattern.endsWith(QLatin1Char('%')))
        decimals += 2;
    return numround::HalfEven(value, decimals);
}

// The number a cell holds and the format that shows it as the preview does:
// a filled number in full, with its format (the format of a cell without one
// shows at most four decimals); a formula's result in full, with the cell's
// format; else the number the text shows.
std::pair<std::optional<double>, QString> cellNumber(const Report& rep, int r, int c, const QString& text)
{
    const Cell& cell = rep.sheet.At(r, c);
    if (const auto filled = rep.numbers.constFind({r, c}); filled != rep.numbers.constEnd()) {
        const QString& format = filled->format;
        if (format.isEmpty() || isNumberPattern(format)) {
            const QString pattern = format.isEmpty() ? QStringLiteral("0.####") : format;
            const double value = asShown(filled->value, pattern);
            return {value, sheet::XlsxNumberFormat(pattern, value)};
        }
    } else if (cell.text.startsWith(QLatin1Char('=')) && isNumberPattern(cell.format)) {
        bool ok = false;
        const double value = EvaluateFormula(rep, 0, cell.text).toDouble(&ok);
        if (ok)
            return {asShown(value, cell.format), sheet::XlsxNumberFormat(cell.format, asShown(value, cell.format))};
    }
    const std::optional<double> number = shownNumber(cell, text);
    return {number, number && isNumberPattern(cell.format) ? sheet::XlsxNumberFormat(cell.format, *number) : QString()};
}

}  // namespace

bool ExportXlsx(const Report& rep, const QString& path, QString* error)
{
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* book = workbook_new(file.constData());
    if (!book) {
        if (error)
            *error = QStringLiteral("无法创建文件");
        return false;
    }
    lxw_worksheet* ws = workbook_add_worksheet(book, nullptr);
    const Sheet& s = rep.sheet;
    Formats formats(book, s);
    for (int c = 1; c <= s.Cols(); ++c)
        worksheet_set_column(ws, c - 1, c - 1, s.ColWidth(c) / 7.0, nullptr);
    for (int r = 1; r <= s.Rows(); ++r) {
        worksheet_set_row(ws, r - 1, s.RowHeight(r) * 0.75, nullptr);
        for (int c = 1; c <= s.Cols(); ++c) {
            const Range m = s.MergeAt(r, c);
            const Cell& cell = s.At(r, c);
            // Page numbers of an unpaged workbook are those of the first page.
            const QString text = CellText(rep, 0, r, c);
            const auto [number, numberFormat] = cellNumber(rep, r, c, text);
            lxw_format* f = formats.Of(cell, s.At(m.r2, m.c2), number ? numberFormat : QString());
            if (number)
                worksheet_write_number(ws, r - 1, c - 1, *number, f);
            else if (!text.isEmpty())
                worksheet_write_string(ws, r - 1, c - 1, text.toUtf8().constData(), f);
            else
                worksheet_write_blank(ws, r - 1, c - 1, f);
        }
    }
    for (const Range& m : s.Merges()) {
        const QString text = CellText(rep, 0, m.r1, m.c1);
        const QByteArray t = text.toUtf8();
        worksheet_merge_range(ws, m.r1 - 1, m.c1 - 1, m.r2 - 1, m.c2 - 1, t.constData(),
                              formats.Of(s.At(m.r1, m.c1), s.At(m.r2, m.c2)));
    }
    const lxw_error result = workbook_close(book);
    if (result != LXW_NO_ERROR) {
        if (error)
            *error = QString::fromUtf8(lxw_strerror(result));
        return false;
    }
    return true;
}

}  // namespace report
