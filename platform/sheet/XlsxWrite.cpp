#include "platform/sheet/XlsxWrite.h"

#include "platform/sheet/XlsxText.h"

#include <xlsxwriter.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

namespace sheet {

namespace {

// A sheet name as the spreadsheet programs accept it.
QString sheetName(const QString& name, int index)
{
    QString s = name;
    for (QChar c : QStringLiteral("[]:*?/\\"))
        s.remove(c);
    s = s.left(31);
    return s.isEmpty() ? QStringLiteral("Sheet") + QString::number(index + 1) : s;
}

// The number formats of a workbook, made once each.
class NumberFormats {
public:
    explicit NumberFormats(lxw_workbook* book) : mBook(book) {}
    lxw_format* Of(const QString& code)
    {
        if (code.isEmpty())
            return nullptr;
        if (lxw_format* f = mMade.value(code))
            return f;
        lxw_format* f = workbook_add_format(mBook);
        format_set_num_format(f, code.toUtf8().constData());
        mMade.insert(code, f);
        return f;
    }

private:
    lxw_workbook* mBook;
    QHash<QString, lxw_format*> mMade;
};

}  // namespace

bool WriteXlsx(const QString& path, const QList<SheetOut>& sheets, QString& error)
{
    // Written beside the target first, so a failed export leaves no half file.
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_FALSE;
    const QByteArray tempName = QFile::encodeName(temp);
    lxw_workbook* book = workbook_new_opt(tempName.constData(), &options);
    if (!book) {
        error = QStringLiteral("文件") + path + QStringLiteral("无法写入！");
        return false;
    }
    lxw_format* header = workbook_add_format(book);
    format_set_bold(header);
    format_set_bg_color(header, 0xE0E0E0);
    format_set_border(header, LXW_BORDER_THIN);
    NumberFormats numberFormats(book);
    lxw_error written = LXW_NO_ERROR;
    for (int s = 0; s < sheets.size(); ++s) {
        const SheetOut& out = sheets.at(s);
        lxw_worksheet* ws = workbook_add_worksheet(book, sheetName(out.name, s).toUtf8().constData());
        if (!ws)
            ws = workbook_add_worksheet(book, nullptr);
        if (out.margins[0] || out.margins[1] || out.margins[2] || out.margins[3] || out.margins[4] || out.margins[5]) {
            worksheet_set_margins(ws, out.margins[4], out.margins[5], out.margins[2], out.margins[3]);
            lxw_header_footer_options hf = {};
            hf.margin = out.margins[0];
            worksheet_set_header_opt(ws, "", &hf);
            hf.margin = out.margins[1];
            worksheet_set_footer_opt(ws, "", &hf);
        }
        int cols = 0;
        for (const QStringList& row : out.rows)
            cols = std::max(cols, static_cast<int>(row.size()));
        cols = std::min(cols, kMaxCols);
        // Widths: given, or from the longest text (wide characters count twice).
        for (int c = 0; c < cols; ++c) {
            double width = c < out.widths.size() ? out.widths.at(c) : 0;
            if (width <= 0) {
                int longest = 0;
                const int sample = std::min(static_cast<int>(out.rows.size()), 2000);
                for (int r = 0; r < sample; ++r) {
                    const QString t = out.rows.at(r).value(c);
                    int len = 0;
                    for (QChar ch : t)
                        len += ch.unicode() > 0x2E80 ? 2 : 1;
                    longest = std::max(longest, len);
                }
                width = std::clamp(longest + 2, 6, 60);
            }
            worksheet_set_column(ws, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), width, nullptr);
        }
        if (out.headerRows > 0 && cols > 0)
            worksheet_freeze_panes(ws, static_cast<lxw_row_t>(out.headerRows), 0);
        for (int r = 0; r < out.rows.size() && r < kMaxRows; ++r) {
            const QStringList& row = out.rows.at(r);
            const bool isHeader = r < out.headerRows;
            if (out.rowHeight > 0)
                worksheet_set_row(ws, static_cast<lxw_row_t>(r), out.rowHeight, nullptr);
            for (int c = 0; c < row.size() && c < cols && written == LXW_NO_ERROR; ++c) {
                const QString& text = row.at(c);
                const auto rr = static_cast<lxw_row_t>(r);
                const auto cc = static_cast<lxw_col_t>(c);
                double number = 0;
                if (!isHeader && c < out.numeric.size() && out.numeric.at(c) && ShownNumber(text.trimmed(), &number)) {
                    written = worksheet_write_number(ws, rr, cc, number, numberFormats.Of(out.formats.value(c)));
                } else if (!text.isEmpty() || isHeader) {
                    const QByteArray utf8 = EscapeXlsxText(text).toUtf8();
                    written = worksheet_write_string(ws, rr, cc, utf8.constData(), isHeader ? header : nullptr);
                }
            }
        }
    }
    const lxw_error closed = workbook_close(book);
    const lxw_error rc = written != LXW_NO_ERROR ? written : closed;
    if (rc != LXW_NO_ERROR) {
        QFile::remove(temp);
        error = QStringLiteral("文件") + path + QStringLiteral("无法写入！") + QString::fromUtf8(lxw_strerror(rc));
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        QFile::remove(temp);
        error = QStringLiteral("文件") + path + QStringLiteral("无法写入！");
        return false;
    }
    return true;
}

}  // namespace sheet
