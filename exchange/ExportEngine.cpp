#include "exchange/ExportEngine.h"

#include "exchange/ImportEngine.h"
#include "foundation/ErrorLog.h"
#include "foundation/FileUtil.h"
#include "foundation/NewId.h"
#include "foundation/StringUtil.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/grid/CellFormat.h"
#include "platform/grid/Grid.h"
#include "platform/grid/GridTypes.h"
#include "platform/sheet/CsvFile.h"
#include "platform/sheet/XlsxWrite.h"
#include "startup/Services.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

namespace exchange {

namespace {

void logCopy(const QString& what, const QString& error)
{
    WriteErrLog(QStringLiteral("mdlIO"), QStringLiteral("CopyTable"), what, error);
}

int intAt(const db::Recordset& rs, int index)
{
    return static_cast<int>(std::lround(rs.Value(index).toDouble()));
}

// The ObjID filter of a child table: its rows under the copied parents.
CopyFilter childFilter(const QString& parent, const CopyFilter& parentFilter)
{
    CopyFilter f;
    f.blankFields = parentFilter.blankFields;
    if (!parentFilter.where.isEmpty()) {
        f.where = QStringLiteral("ObjID In (Select ID From ") + parent + QStringLiteral(" Where ")
                  + parentFilter.where + QStringLiteral(")");
        f.params = parentFilter.params;
    }
    return f;
}

// Where one table's copy stands: the source ids of the rows passed over
// (whose child rows go with them) and the count for the person.
struct RowSkips {
    QSet<int> ids;
    CopySkips* report = nullptr;
};

// Copies the rows of one table; `idShift` moves ID, `objShift` moves ObjID.
// A row the target refuses is passed over and noted in `skipped`, and so is
// a row under a parent passed over (`parentsSkipped`); `main` names the rows
// of the table the person chose by code in the report.
bool copyRows(db::Connection& source, db::Connection& target, const QString& table, const CopyFilter& filter,
              int idShift, int objShift, const QSet<int>& parentsSkipped, RowSkips& skipped, bool main)
{
    const QStringList targetFields = target.TableColumns(table);
    if (targetFields.isEmpty()) {
        logCopy(table, QStringLiteral("no such table in the target"));
        return false;
    }
    const QHash<QString, int> kinds = FieldKinds(target, table);
    const auto rs = source.OpenRecordset(QStringLiteral("Select * From ") + table
                                             + (filter.where.isEmpty() ? QString()
                                                                       : QStringLiteral(" Where ") + filter.where),
                                         filter.params);
    if (!rs) {
        logCopy(table, source.LastErrorText());
        return false;
    }
    QStringList fields;
    QList<int> from;
    for (const QString& f : targetFields) {
        const int at = rs->FieldIndex(f);
        if (at >= 0) {
            fields << f;
            from << at;
        }
    }
    const int idAt = rs->FieldIndex(QStringLiteral("ID"));
    const int objAt = rs->FieldIndex(QStringLiteral("ObjID"));
    const int codeAt = rs->FieldIndex(QStringLiteral("Code"));
    QStringList marks(fields.size(), QStringLiteral("?"));
    const QString sql = QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + fields.join(QStringLiteral(", "))
                        + QStringLiteral(") Values (") + marks.join(QStringLiteral(", ")) + QStringLiteral(")");
    startup::SetProgressOn(QStringLiteral("开始复制数据"));
    const int total = rs->RecordCount();
    int done = 0;
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext(), ++done) {
        startup::SetProgressValue(total ? (done + 1) * 100 / total : 100);
        if (done % 256 == 255)
            QCoreApplication::processEvents();
        const QString rowName = table + QStringLiteral(" ID=") + rs->Text(QStringLiteral("ID"));
        if (objAt >= 0 && !parentsSkipped.isEmpty() && parentsSkipped.contains(intAt(*rs, objAt))) {
            if (skipped.report)
                ++skipped.report->childRows;
            continue;
        }
        QVariantList values;
        for (int i = 0; i < fields.size(); ++i) {
            const QString lower = fields.at(i).toLower();
            QVariant v = rs->Value(from.at(i));
            const int kind = kinds.value(lower);
            if (filter.blankFields.contains(fields.at(i), Qt::CaseInsensitive))
                v = QVariant(v.metaType());
            else if (lower == QLatin1String("id") && idShift)
                v = intAt(*rs, from.at(i)) + idShift;
            else if (lower == QLatin1String("objid") && objShift)
                v = intAt(*rs, from.at(i)) + objShift;
            else if ((lower == QLatin1String("groupid") || (lower == QLatin1String("objid") && !objShift))
                     && filter.mapGroups)
                v = filter.groupMap.value(intAt(*rs, from.at(i)), 0);
            if (kind != 0 && v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())
                v = QVariant();
            if (v.typeId() == QMetaType::QString) {
                QString text = v.toString();
                if (TakeOutNul(text, QStringLiteral("mdlIO"), QStringLiteral("CopyTable"),
                               rowName + QLatin1Char(' ') + fields.at(i)))
                    v = text;
            }
            values << v;
        }
        if (target.ExecuteIsolated(sql, values)) {
            if (main && skipped.report)
                ++skipped.report->copied;
            continue;
        }
        logCopy(rowName, target.LastErrorText());
        if (target.LastFailureEndedMore()) {
            startup::SetProgressOff();
            return false;
        }
        // The target refused this row alone: it is passed over, the others go on.
        if (idAt >= 0)
            skipped.ids.insert(intAt(*rs, idAt));
        if (!skipped.report)
            continue;
        if (!main) {
            ++skipped.report->childRows;
            continue;
        }
        const QString code = codeAt >= 0 && !rs->Text(codeAt).isEmpty()
                                 ? rs->Text(codeAt)
                                 : QStringLiteral("ID=") + rs->Text(QStringLiteral("ID"));
        (target.LastErrorWasUniqueViolation() ? skipped.report->existing : skipped.report->refused) << code;
    }
    startup::SetProgressOff();
    return true;
}

int maxOf(db::Connection& conn, const QString& table)
{
    return conn.Scalar(QStringLiteral("Select Max(ID) From ") + table).toInt();
}

int minOf(db::Connection& conn, const QString& table, const CopyFilter& filter)
{
    return conn.Scalar(QStringLiteral("Select Min(ID) From ") + table
                           + (filter.where.isEmpty() ? QString() : QStringLiteral(" Where ") + filter.where),
                       filter.params)
        .toInt();
}

}  // namespace

namespace {

// The rows a grid export reads at a time.
constexpr int kExportPage = 1000;

// The columns of a grid an export writes: what the screen shows.
QList<int> shownCols(const grid::Grid& g)
{
    QList<int> cols;
    for (int c = 0; c < g.Cols(); ++c)
        if (!g.ColHidden(c) && (c >= g.FixedCols() || g.ColWidth(c) > 0))
            cols << c;
    return cols;
}

// The grid's shape and its header rows, without data rows.
GridRows gridHead(const grid::Grid& g, const QList<int>& cols)
{
    GridRows out;
    out.headerRows = g.FixedRows();
    for (int c : cols) {
        // The first fixed column numbers the rows.
        out.numeric << (grid::IsNumericType(g.ColDataType(c)) || (c == 0 && g.FixedCols() > 0));
        out.formats << (out.numeric.last() ? grid::NumberPattern(g.ColFormat(c)) : QString());
        out.widths << std::clamp(g.ColWidth(c) / 105.0, 4.0, 80.0);
    }
    const int dataRow = std::min(g.FixedRows(), g.Rows() - 1);
    out.rowHeight = dataRow >= 0 ? g.RowHeight(dataRow) / 20.0 : 0;
    for (int r = 0; r < g.FixedRows(); ++r) {
        QStringList row;
        for (int c : cols)
            row << g.TextMatrix(r, c);
        out.rows << row;
    }
    return out;
}

// The data rows as the screen shows them, the columns looked at once: the
// blanked ones left empty, and a cell holding the text of the cell above
// in its column shown as that one was, without formatting it again (a list
// in its order holds runs of equal dates, parties and states).
class ShownRows {
public:
    ShownRows(const grid::Grid& g, const QList<int>& cols, const QStringList& blankKeys)
        : mGrid(g), mWidth(static_cast<int>(cols.size()))
    {
        for (int i = 0; i < mWidth; ++i)
            if (!blankKeys.contains(g.ColKey(cols.at(i)), Qt::CaseInsensitive))
                mCols.push_back({cols.at(i), i});
    }
    // Row r, read.
    QStringList Of(int r)
    {
        QStringList row(mWidth);
        for (Col& col : mCols) {
            const QString text = mGrid.TextMatrix(r, col.col);
            if (!col.known || text != col.text) {
                col.shown = mGrid.DisplayTextOf(col.col, text);
                col.text = text;
                col.known = true;
            }
            row[col.at] = col.shown;
        }
        return row;
    }

private:
    struct Col {
        int col;
        int at;  // its place in the row written
        QString text = {};
        QString shown = {};
        bool known = false;
    };
    const grid::Grid& mGrid;
    int mWidth;
    std::vector<Col> mCols;
};

// Numbers of the numeric columns written plainly, from the row `from` on,
// so that a spreadsheet (and the import) reads them as numbers.
void plainNumbers(sheet::Rows& rows, qsizetype from, const QList<bool>& numeric)
{
    for (qsizetype r = from; r < rows.size(); ++r)
        for (qsizetype c = 0; c < rows.at(r).size() && c < numeric.size(); ++c)
            if (numeric.at(c))
                rows[r][c] = sheet::PlainNumberText(rows.at(r).at(c));
}

}  // namespace

GridRows TakeGridRows(const grid::Grid& g, const QStringList& blankKeys)
{
    const QList<int> cols = shownCols(g);
    GridRows out = gridHead(g, cols);
    out.rows.reserve(g.Rows());
    ShownRows shown(g, cols, blankKeys);
    for (int r = g.FixedRows(); r < g.Rows(); ++r)
        out.rows << shown.Of(r);
    return out;
}

namespace {

// The workbook a grid export writes: its shape and header rows.
sheet::SheetOut sheetOf(const GridRows& rows)
{
    sheet::SheetOut out;
    out.rows = rows.rows;
    out.headerRows = rows.headerRows;
    out.numeric = rows.numeric;
    out.formats = rows.formats;
    out.widths = rows.widths;
    out.rowHeight = rows.rowHeight;
    return out;
}

// A file an export writes a page at a time: CSV, or a workbook of one sheet,
// beginning with the head's rows. Not finished, nothing is left.
class PageFile {
public:
    PageFile(const QString& path, int kind, const GridRows& head) : mPath(path), mNumeric(head.numeric)
    {
        if (kind == kExportCsv) {
            mCsv = std::make_unique<QSaveFile>(path);
            mOk = mCsv->open(QIODevice::WriteOnly) && mCsv->write(sheet::CsvBytes(head.rows)) >= 0;
        } else {
            mBook = std::make_unique<sheet::XlsxRowsWriter>(path, sheetOf(head));
        }
    }
    // False with `error` when the page could not be written.
    bool Add(sheet::Rows page, QString& error)
    {
        if (mBook) {
            mOk = mBook->Add(page);
        } else {
            plainNumbers(page, 0, mNumeric);
            mOk = mOk && mCsv->write(sheet::CsvBytes(page, false)) >= 0;
        }
        return mOk || cannotWrite(error);
    }
    bool Finish(QString& error)
    {
        if (mBook)
            return mBook->Finish(error);
        return (mOk && mCsv->commit()) || cannotWrite(error);
    }

private:
    bool cannotWrite(QString& error) const
    {
        error = sheet::CannotWriteText(mPath);
        return false;
    }

    QString mPath;
    QList<bool> mNumeric;
    std::unique_ptr<QSaveFile> mCsv;
    std::unique_ptr<sheet::XlsxRowsWriter> mBook;
    bool mOk = false;
};

// Hands the grid's data rows to `take` a page at a time (first..last), the
// rows read only for the page given back after it, and the page's end to
// `step`. False when `take` failed (error set) or `step` stopped it (error
// emptied).
bool readPages(grid::Grid& g, QString& error, const std::function<bool(int first, int last)>& take,
               const std::function<bool(int done, int total)>& step)
{
    const int total = g.Rows() - g.FixedRows();
    for (int first = g.FixedRows(); first < g.Rows(); first += kExportPage) {
        const int last = std::min(g.Rows(), first + kExportPage) - 1;
        if (!g.WithRowsRead(first, last, [&] { return take(first, last); }))
            return false;
        if (step && !step(last - g.FixedRows() + 1, total)) {
            error.clear();
            return false;
        }
    }
    return true;
}

// The texts of a page of rows (first..last) as `row` gives each.
sheet::Rows pageOf(int first, int last, const std::function<QStringList(int r)>& row)
{
    sheet::Rows page;
    page.reserve(last - first + 1);
    for (int r = first; r <= last; ++r)
        page << row(r);
    return page;
}

}  // namespace

bool WriteGridFile(grid::Grid& g, const QStringList& blankKeys, const QString& path, int kind, bool widths,
                   QString& error, const std::function<bool(int done, int total)>& step)
{
    const QList<int> cols = shownCols(g);
    GridRows head = gridHead(g, cols);
    if (!widths)
        head.DropLayout();
    PageFile file(path, kind == kExportCsv ? kExportCsv : kExportSheet, head);
    ShownRows shown(g, cols, blankKeys);
    const auto take = [&](int first, int last) {
        return file.Add(pageOf(first, last, [&](int r) { return shown.Of(r); }), error);
    };
    return readPages(g, error, take, step) && file.Finish(error);
}

bool WriteColumnFile(grid::Grid& g, int col, int perLine, const QString& path, QString& error,
                     const std::function<bool(int done, int total)>& step)
{
    // A value every other column, as a person lays them out by hand.
    PageFile file(path, kExportSheet, {});
    QStringList line;
    const auto take = [&](int first, int last) {
        sheet::Rows lines;
        for (int r = first; r <= last; ++r) {
            if (!line.isEmpty())
                line << QString();
            if (line.size() < sheet::kMaxCols)
                line << (col >= 0 ? g.DisplayText(r, col).left(sheet::kMaxCellChars) : QString());
            if ((r - g.FixedRows() + 1) % perLine == 0)
                lines << std::exchange(line, {});
        }
        return file.Add(lines, error);
    };
    return readPages(g, error, take, step) && (line.isEmpty() || file.Add({line}, error)) && file.Finish(error);
}

GridRows TableRows(const QStringList& header, const sheet::Rows& rows)
{
    GridRows out;
    out.headerRows = 1;
    out.rows.reserve(rows.size() + 1);
    out.rows << header;
    out.rows << rows;
    return out;
}

QString KindExtension(int kind)
{
    switch (kind) {
    case kExportDatabase:
        return QStringLiteral(".db");
    case kExportCsv:
        return QStringLiteral(".csv");
    default:
        return QStringLiteral(".xlsx");
    }
}

QString ExportFileName(const QString& folder, const QString& typedName, int kind)
{
    QString base = QFileInfo(typedName).fileName();
    const int dot = base.lastIndexOf(QLatin1Char('.'));
    if (dot > 0)
        base.truncate(dot);
    return JoinPath(folder, base + KindExtension(kind));
}

QString ExportBaseName(const QString& caption)
{
    QString name = caption;
    const qsizetype remark = name.indexOf(QRegularExpression(QStringLiteral("[(（]")));
    if (remark > 0)
        name.truncate(remark);
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]")), QStringLiteral("_"));
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("导出") : name;
}

bool WriteRowsFile(const GridRows& rows, const QString& path, int kind, QString& error)
{
    if (kind == kExportCsv) {
        sheet::Rows csv = rows.rows;
        plainNumbers(csv, rows.headerRows, rows.numeric);
        return sheet::WriteCsvFile(path, csv, error);
    }
    return sheet::WriteXlsx(path, {sheetOf(rows)}, error);
}

QHash<int, int> GroupMap(db::Connection& source, db::Connection& target, const QString& groupTable)
{
    QHash<int, int> map;
    if (!db::sql::IsIdentifier(groupTable))
        return map;
    QHash<QString, int> byName;
    const auto mine = target.OpenRecordset(QStringLiteral("Select ID, Name From ") + groupTable + QStringLiteral(" Order By ID"));
    for (; mine && !mine->Eof(); mine->MoveNext())
        if (!byName.contains(mine->Text(1)))
            byName.insert(mine->Text(1), mine->Int(QStringLiteral("ID")));
    const auto theirs = source.OpenRecordset(QStringLiteral("Select ID, Name From ") + groupTable);
    for (; theirs && !theirs->Eof(); theirs->MoveNext())
        map.insert(theirs->Int(QStringLiteral("ID")), byName.value(theirs->Text(1), 0));
    return map;
}

bool CopyTable(int mode, db::Connection& source, db::Connection& target, const QString& table,
               const QString& childList, const CopyFilter& filter, CopySkips* skips)
{
    if (!db::sql::IsIdentifier(table)) {
        logCopy(table, QStringLiteral("no table name"));
        return false;
    }
    // Each child table once, and never the table itself again.
    QStringList children;
    for (const QString& entry : childList.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QString c = entry.trimmed();
        if (db::sql::IsIdentifier(c) && c.compare(table, Qt::CaseInsensitive) != 0
            && !children.contains(c, Qt::CaseInsensitive))
            children << c;
    }
    db::Transaction tx(target);
    if (!tx.IsActive()) {
        logCopy(table, target.LastErrorText());
        return false;
    }
    int shift = 0;
    if (mode == -1) {
        for (const QString& t : QStringList{table} + children)
            if (!target.Execute(QStringLiteral("Delete From ") + t)) {
                logCopy(t, target.LastErrorText());
                return false;
            }
    } else if (mode == 1) {
        shift = maxOf(target, table) - minOf(source, table, filter) + 1;
    }
    // A copy that reports nothing still passes rows over; the count goes nowhere.
    CopySkips counted;
    RowSkips parents{{}, skips ? skips : &counted};
    if (!copyRows(source, target, table, filter, shift, 0, {}, parents, true))
        return false;
    for (const QString& child : children) {
        const CopyFilter f = childFilter(table, filter);
        const int childShift = mode == 1 ? maxOf(target, child) - minOf(source, child, f) + 1 : 0;
        RowSkips own{{}, parents.report};
        if (!copyRows(source, target, child, f, childShift, shift, parents.ids, own, false))
            return false;
    }
    if (!tx.Commit()) {
        logCopy(table, target.LastErrorText());
        return false;
    }
    return true;
}

QString SkipsText(const CopySkips& skips, const QString& verb)
{
    if (!skips.any())
        return {};
    QString text = QStringLiteral("成功") + verb + QString::number(skips.copied) + QStringLiteral("条记录!");
    if (!skips.existing.isEmpty())
        text += QStringLiteral("\r\n以下编码 ") + ListedCodes(skips.existing) + QStringLiteral(" 已经存在，未能") + verb;
    if (!skips.refused.isEmpty())
        text += QStringLiteral("\r\n以下记录 ") + ListedCodes(skips.refused) + QStringLiteral(" 无法写入，未能") + verb;
    if (skips.childRows > 0)
        text += QStringLiteral("\r\n另有") + QString::number(skips.childRows) + QStringLiteral("条明细记录未能") + verb;
    return text + QStringLiteral("，详见错误日志。");
}

}  // namespace exchange
