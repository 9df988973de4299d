#include "platform/sheet/XlsxRead.h"

#include "platform/sheet/ZipRead.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTime>
#include <QXmlStreamReader>

#include <cmath>

namespace sheet {

namespace {

// One part of the package, refused when it would unpack beyond the limit.
bool readPart(const ZipRead& zip, const QString& name, QByteArray& out, QString& error, bool required = true)
{
    switch (zip.Read(name, out, kMaxPartBytes)) {
    case ZipRead::Status::Ok:
        return true;
    case ZipRead::Status::Missing:
        if (required)
            error = BadFileText();
        return !required;
    case ZipRead::Status::TooLarge:
        error = TooLargeText();
        return false;
    default:
        error = BadFileText();
        return false;
    }
}

struct Book {
    QStringList names;
    QStringList parts;  // the sheet part of each name
};

QString partPath(const QString& target)
{
    if (target.startsWith(QLatin1Char('/')))
        return target.mid(1);
    return QStringLiteral("xl/") + target;
}

bool readBook(const ZipRead& zip, Book& book, QString& error)
{
    QByteArray workbook, rels;
    if (!readPart(zip, QStringLiteral("xl/workbook.xml"), workbook, error)
        || !readPart(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), rels, error))
        return false;
    QHash<QString, QString> targets;
    QXmlStreamReader r(rels);
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement() && r.name() == QLatin1String("Relationship"))
            targets.insert(r.attributes().value(QLatin1String("Id")).toString(),
                           r.attributes().value(QLatin1String("Target")).toString());
    }
    if (r.hasError()) {
        error = BadFileText();
        return false;
    }
    QXmlStreamReader w(workbook);
    while (!w.atEnd()) {
        w.readNext();
        if (w.isStartElement() && w.name() == QLatin1String("sheet")) {
            QString id;
            for (const QXmlStreamAttribute& a : w.attributes())
                if (a.name() == QLatin1String("id"))
                    id = a.value().toString();
            if (!targets.contains(id))
                continue;
            book.names << w.attributes().value(QLatin1String("name")).toString();
            book.parts << partPath(targets.value(id));
        }
    }
    if (w.hasError()) {
        error = BadFileText();
        return false;
    }
    return true;
}

// Whether a number format shows a date or time.
bool isDateFormat(int id, const QString& code)
{
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47) || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return true;
    if (code.isEmpty())
        return false;
    bool quoted = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char('[') ) {
            const int end = code.indexOf(QLatin1Char(']'), i);
            if (end < 0)
                break;
            i = end;
        } else if (!quoted && QStringLiteral("ymdhsYMDHS").contains(c))
            return true;
    }
    return false;
}

// The style indexes whose number format is a date.
QSet<int> dateStyles(const ZipRead& zip)
{
    QByteArray styles;
    QString ignored;
    QSet<int> out;
    if (!readPart(zip, QStringLiteral("xl/styles.xml"), styles, ignored, false) || styles.isEmpty())
        return out;
    QHash<int, QString> codes;
    QXmlStreamReader r(styles);
    bool inXfs = false;
    int xf = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("numFmt"))
                codes.insert(r.attributes().value(QLatin1String("numFmtId")).toInt(),
                             r.attributes().value(QLatin1String("formatCode")).toString());
            else if (r.name() == QLatin1String("cellXfs"))
                inXfs = true;
            else if (inXfs && r.name() == QLatin1String("xf")) {
                const int id = r.attributes().value(QLatin1String("numFmtId")).toInt();
                if (isDateFormat(id, codes.value(id)))
                    out.insert(xf);
                ++xf;
            }
        } else if (r.isEndElement() && r.name() == QLatin1String("cellXfs")) {
            inXfs = false;
        }
    }
    return out;
}

QStringList sharedStrings(const QByteArray& xml, QString& error, bool& ok)
{
    QStringList out;
    ok = true;
    QXmlStreamReader r(xml);
    QString current;
    bool inSi = false;
    int skipDepth = 0;
    qint64 chars = 0;
    while (!r.atEnd()) {
        r.readNext();
        if (r.isStartElement()) {
            if (r.name() == QLatin1String("si")) {
                inSi = true;
                current.clear();
            } else if (r.name() == QLatin1String("rPh")) {
                ++skipDepth;
            } else if (inSi && !skipDepth && r.name() == QLatin1String("t")) {
                const QString t = r.readElementText();
                current += t;
                chars += t.size();
            }
        } else if (r.isEndElement()) {
            if (r.name() == QLatin1String("rPh"))
                --skipDepth;
            else if (r.name() == QLatin1String("si")) {
                inSi = false;
                if (current.size() > kMaxCellChars)
                    current.truncate(kMaxCellChars);
                out << current;
                if (out.size() > kMaxCells) {
                    error = TooLargeText();
                    ok = false;
                    return {};
                }
            }
        }
    }
    if (r.hasError()) {
        error = BadFileText();
        ok = false;
    }
    return out;
}

QString numberText(const QString& raw, bool isDate)
{
    bool ok = false;
    const double v = raw.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return raw;
    if (isDate && v >= 0 && v < 2958466) {
        // Serial days from 1899-12-30 (the 1900 leap-year slip included).
        const double days = std::floor(v);
        const QDate d = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
        const int seconds = static_cast<int>(std::lround((v - days) * 86400.0));
        if (seconds == 0)
            return d.toString(QStringLiteral("yyyy-MM-dd"));
        if (days == 0)
            return QTime(0, 0).addSecs(seconds).toString(QStringLiteral("HH:mm:ss"));
        return QDateTime(d, QTime(0, 0)).addSecs(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

// The column index (0-based) of a cell reference such as "AB12"; -1 when none.
int refColumn(QStringView ref)
{
    int n = 0;
    int letters = 0;
    for (QChar c : ref) {
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            n = n * 26 + (c.unicode() - u'A' + 1);
            if (++letters > 3)
                return -2;
        } else {
            break;
        }
    }
    return letters ? n - 1 : -1;
}

// The package opened and its sheets listed.
bool openBook(const QString& path, ZipRead& zip, Book& book, QString& error)
{
    if (!zip.Open(path)) {
        error = BadFileText();
        return false;
    }
    return readBook(zip, book, error);
}

}  // namespace

bool XlsxSheetNames(const QString& path, QStringList& names, QString& error)
{
    names.clear();
    ZipRead zip;
    Book book;
    if (!openBook(path, zip, book, error))
        return false;
    names = book.names;
    return true;
}

bool XlsxReadSheet(const QString& path, int index, Rows& rows, QString& error)
{
    rows.clear();
    ZipRead zip;
    Book book;
    if (!openBook(path, zip, book, error))
        return false;
    if (index < 0 || index >= book.parts.size()) {
        error = BadFileText();
        return false;
    }
    QByteArray shared, xml;
    if (!readPart(zip, QStringLiteral("xl/sharedStrings.xml"), shared, error, false))
        return false;
    bool ok = true;
    const QStringList strings = shared.isEmpty() ? QStringList() : sharedStrings(shared, error, ok);
    if (!ok)
        return false;
    shared.clear();
    const QSet<int> dates = dateStyles(zip);
    if (!readPart(zip, book.parts.at(index), xml, error))
        return false;

    QXmlStreamReader r(xml);
    qint64 cells = 0;
    int rowIndex = -1;
    auto flushTo = [&](int target) -> bool {
        if (target >= kMaxRows) {
            error = TooLargeText();
            return false;
        }
        while (rows.size() < target)
            rows << QStringList();
        return true;
    };
    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        if (r.name() == QLatin1String("row")) {
            bool numbered = false;
            const int n = r.attributes().value(QLatin1String("r")).toInt(&numbered);
            rowIndex = numbered && n > 0 ? n - 1 : rowIndex + 1;
            if (rowIndex < rows.size()) {
                error = BadFileText();
                return false;
            }
            if (!flushTo(rowIndex))
                return false;
            rows << QStringList();
        } else if (r.name() == QLatin1String("c")) {
            if (rows.isEmpty()) {
                error = BadFileText();
                return false;
            }
            QStringList& cellsOfRow = rows.last();
            const QXmlStreamAttributes a = r.attributes();
            const QString type = a.value(QLatin1String("t")).toString();
            int col = refColumn(a.value(QLatin1String("r")));
            if (col == -1)
                col = cellsOfRow.size();
            if (col < 0 || col >= kMaxCols || ++cells > kMaxCells) {
                error = col < -1 ? BadFileText() : TooLargeText();
                return false;
            }
            const int style = a.value(QLatin1String("s")).toInt();
            QString value;
            // The cell's children: <v>, <f> (ignored) and <is><t>.
            while (!r.atEnd()) {
                r.readNext();
                if (r.isEndElement() && r.name() == QLatin1String("c"))
                    break;
                if (!r.isStartElement())
                    continue;
                if (r.name() == QLatin1String("v")) {
                    value = r.readElementText();
                } else if (r.name() == QLatin1String("t")) {
                    value += r.readElementText();
                }
                if (value.size() > kMaxCellChars) {
                    error = TooLargeText();
                    return false;
                }
            }
            QString text;
            if (type == QLatin1String("s")) {
                bool okIndex = false;
                const int i = value.toInt(&okIndex);
                if (!okIndex || i < 0 || i >= strings.size()) {
                    error = BadFileText();
                    return false;
                }
                text = strings.at(i);
            } else if (type == QLatin1String("b")) {
                text = value.trimmed() == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
            } else if (type == QLatin1String("e") || type == QLatin1String("str")
                       || type == QLatin1String("inlineStr")) {
                text = value;
            } else {
                text = value.isEmpty() ? QString() : numberText(value, dates.contains(style));
            }
            while (cellsOfRow.size() < col)
                cellsOfRow << QString();
            if (col < cellsOfRow.size())
                cellsOfRow[col] = text;
            else
                cellsOfRow << text;
        }
    }
    if (r.hasError()) {
        rows.clear();
        error = BadFileText();
        return false;
    }
    // Trailing empty cells and rows carry nothing.
    for (QStringList& row : rows)
        while (!row.isEmpty() && row.last().isEmpty())
            row.removeLast();
    while (!rows.isEmpty() && rows.last().isEmpty())
        rows.removeLast();
    return true;
}

}  // namespace sheet
