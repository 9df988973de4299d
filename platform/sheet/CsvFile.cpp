#include "platform/sheet/CsvFile.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

namespace sheet {

QString DecodeText(const QByteArray& bytes)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError())
        return text;
    QStringDecoder gbk("GB18030");
    if (!gbk.isValid())
        gbk = QStringDecoder("GBK");
    if (gbk.isValid())
        return gbk.decode(data);
    return QString::fromLatin1(data);
}

bool ParseCsv(const QString& text, Rows& rows, QString& error)
{
    rows.clear();
    QStringList row;
    QString field;
    bool quoted = false;
    bool fieldStarted = false;
    qint64 cells = 0;
    auto endField = [&]() -> bool {
        if (field.size() > kMaxCellChars || row.size() >= kMaxCols || ++cells > kMaxCells) {
            error = TooLargeText();
            return false;
        }
        row << field;
        field.clear();
        fieldStarted = false;
        return true;
    };
    auto endRow = [&]() -> bool {
        if (!endField())
            return false;
        if (rows.size() >= kMaxRows) {
            error = TooLargeText();
            return false;
        }
        rows << row;
        row.clear();
        return true;
    };
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += QLatin1Char('"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            if (field.size() > kMaxCellChars) {
                error = TooLargeText();
                return false;
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted && field.isEmpty()) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            if (!endField())
                return false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            if (!endRow())
                return false;
        } else {
            field += c;
            fieldStarted = true;
            if (field.size() > kMaxCellChars) {
                error = TooLargeText();
                return false;
            }
        }
    }
    if (quoted) {
        // An unclosed quote runs to the end of the file: a truncated file.
        error = BadFileText();
        return false;
    }
    if (!field.isEmpty() || !row.isEmpty() || fieldStarted)
        return endRow();
    return true;
}

bool ReadCsvFile(const QString& path, Rows& rows, QString& error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        error = NoFileText();
        return false;
    }
    if (f.size() > kMaxTextBytes) {
        error = TooLargeText();
        return false;
    }
    const QByteArray bytes = f.readAll();
    if (bytes.contains('\0')) {
        error = BadFileText();
        return false;
    }
    return ParseCsv(DecodeText(bytes), rows, error);
}

QString CsvField(const QString& text)
{
    if (!text.contains(QLatin1Char(',')) && !text.contains(QLatin1Char('"')) && !text.contains(QLatin1Char('\n'))
        && !text.contains(QLatin1Char('\r')))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray CsvBytes(const Rows& rows)
{
    QString text;
    for (const QStringList& row : rows) {
        for (int c = 0; c < row.size(); ++c) {
            if (c)
                text += QLatin1Char(',');
            text += CsvField(row.at(c));
        }
        text += QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

bool WriteCsvFile(const QString& path, const Rows& rows, QString& error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(CsvBytes(rows)) < 0 || !f.commit()) {
        error = QStringLiteral("文件") + path + QStringLiteral("无法写入！");
        return false;
    }
    return true;
}

}  // namespace sheet
