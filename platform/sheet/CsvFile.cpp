#include "platform/sheet/CsvFile.h"

#include "platform/text/Utf8Text.h"

#include <QFile>
#include <QIODevice>
#include <QSaveFile>
#include <QStringDecoder>

namespace sheet {

namespace {

struct Utf8Scan {
    qsizetype sequences = 0;  // valid sequences of two to four bytes
    qsizetype chinese = 0;    // of them, Chinese characters and punctuation
    qsizetype bad = 0;        // bytes that start no valid sequence
    qsizetype firstBad = -1;
};

Utf8Scan scanUtf8(QByteArrayView data)
{
    Utf8Scan s;
    const auto* b = reinterpret_cast<const uchar*>(data.data());
    const qsizetype n = data.size();
    for (qsizetype i = 0; i < n;) {
        const uchar c = b[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        if (const int length = utf8text::CharacterBytes(b + i, n - i); length > 0) {
            ++s.sequences;
            if (length == 3) {
                const uint code = (uint(c & 0x0F) << 12) | (uint(b[i + 1] & 0x3F) << 6) | uint(b[i + 2] & 0x3F);
                if ((code >= 0x3000 && code <= 0x9FFF) || (code >= 0xFF00 && code <= 0xFFEF))
                    ++s.chinese;
            }
            i += length;
        } else {
            if (s.firstBad < 0)
                s.firstBad = i;
            ++s.bad;
            ++i;
        }
    }
    return s;
}

// The text in GB18030 when every byte belongs to a valid character.
bool decodeGb18030(const QByteArray& data, QString& text)
{
    QStringDecoder gb("GB18030", QStringConverter::Flag::Stateless);
    if (!gb.isValid())
        return false;
    text = gb.decode(data);
    if (gb.hasError())
        return false;
    // Some converters put U+FFFD for a bad sequence without flagging it; the
    // character itself is written 84 31 A4 37.
    return text.count(QChar::ReplacementCharacter) == data.count(QByteArray("\x84\x31\xA4\x37", 4));
}

// Chinese text in GBK keeps mostly to the common characters (GB2312: both
// bytes from A1 on, the first up to F7); the rarer ones of the extension come
// now and then, in a name. Text in another encoding read as GBK (Latin-1
// letters among ASCII ones, "M\xFCller"; Shift-JIS) reads as rare characters
// nearly throughout. The first line with a rare character when they are most
// of the file's, 0 otherwise.
qsizetype unlikelyGbkLine(const QByteArray& data)
{
    const auto* b = reinterpret_cast<const uchar*>(data.data());
    const qsizetype n = data.size();
    qsizetype line = 1, firstRare = 0, total = 0, rare = 0;
    for (qsizetype i = 0; i < n;) {
        const uchar c = b[i];
        if (c < 0x81 || c == 0xFF) {
            line += c == '\n';
            ++i;
            continue;
        }
        const uchar next = i + 1 < n ? b[i + 1] : 0;
        const bool fourBytes = next >= 0x30 && next <= 0x39;
        const bool common = !fourBytes && c >= 0xA1 && c <= 0xF7 && next >= 0xA1;
        ++total;
        if (!common) {
            ++rare;
            if (!firstRare)
                firstRare = line;
        }
        i += fourBytes ? 4 : 2;
    }
    return rare * 2 > total ? firstRare : 0;
}

// Characters that make a spreadsheet program run a cell as a formula.
bool formulaStart(QChar c)
{
    static const QString starts = QStringLiteral("=+-@\t\r");
    return starts.contains(c);
}

// The number of apostrophes the text begins with, when a formula character
// follows them; -1 otherwise.
qsizetype apostrophesBeforeFormula(const QString& text)
{
    qsizetype k = 0;
    while (k < text.size() && text.at(k) == QLatin1Char('\''))
        ++k;
    return k < text.size() && formulaStart(text.at(k)) ? k : -1;
}

// How plainly a line that is valid UTF-8 reads as text. A short GBK line
// reads as valid UTF-8 one time in thirty (郑伟 as "֣ΰ", 石强 as "ʯǿ"): as
// marks, lone letters, letters of one script only, or scripts mixed in a
// word. Text written in UTF-8 reads as Chinese characters, or as words with
// accented letters among ASCII ones ("José"): strong; words of letters of
// another script ("Иван") are weaker, since an accident reads so too now and
// then.
enum class Reading { None, Weak, Strong };

bool wordChar(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

Reading readingOf(const QString& line, qsizetype chinese)
{
    if (chinese >= 2)
        return Reading::Strong;
    Reading best = Reading::None;
    for (qsizetype i = 0; i < line.size();) {
        if (!wordChar(line.at(i))) {
            ++i;
            continue;
        }
        bool ascii = false, plain = true;
        int letters = 0;  // beyond ASCII
        QChar::Script script = QChar::Script_Unknown;
        for (; i < line.size() && wordChar(line.at(i)); ++i) {
            const QChar c = line.at(i);
            if (c.unicode() < 0x80) {
                ascii = ascii || c.isLetter();
            } else if (c.isMark()) {
                plain = plain && (ascii || letters > 0);  // a mark follows its letter
            } else if (c.isLetter()) {
                if (letters++ == 0)
                    script = c.script();
                plain = plain && c.script() == script;
            }
        }
        if (letters == 0)
            continue;
        if (!plain)
            return Reading::None;
        if (script == QChar::Script_Latin && ascii)
            return Reading::Strong;
        if (script != QChar::Script_Latin && !ascii && letters >= 2)
            best = Reading::Weak;
    }
    return best;
}

// For text that is no valid UTF-8 as a whole: the first line that reads as
// UTF-8 (see Reading) and the first that is no UTF-8, when the file holds
// both in earnest: a first line that plainly is UTF-8 (a header written apart
// from its rows), plain lines for one in a hundred of the others, or more
// lines of any reading than the others.
bool mixedLines(const QByteArray& data, qsizetype& utf8Line, qsizetype& otherLine)
{
    utf8Line = otherLine = 0;
    qsizetype strongLines = 0, utf8Lines = 0, otherLines = 0;
    bool strongHeader = false;
    qsizetype start = 0;
    for (qsizetype line = 1; start < data.size(); ++line) {
        qsizetype end = data.indexOf('\n', start);
        if (end < 0)
            end = data.size();
        const QByteArrayView bytes = QByteArrayView(data).sliced(start, end - start);
        const Utf8Scan s = scanUtf8(bytes);
        if (s.bad > 0) {
            ++otherLines;
            if (!otherLine)
                otherLine = line;
        } else if (s.sequences > 0) {
            const Reading r = readingOf(QString::fromUtf8(bytes), s.chinese);
            if (r == Reading::Strong) {
                ++strongLines;
                strongHeader = strongHeader || line == 1;
            }
            if (r != Reading::None) {
                ++utf8Lines;
                if (!utf8Line)
                    utf8Line = line;
            }
        }
        start = end + 1;
    }
    return utf8Line && otherLine
           && (strongHeader || strongLines * 100 >= otherLines || utf8Lines > otherLines);
}

}  // namespace

bool DecodeText(const QByteArray& bytes, QString& text, QString& error)
{
    text.clear();
    const bool marked = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray data = marked ? bytes.mid(3) : bytes;
    const Utf8Scan utf8 = scanUtf8(data);
    if (utf8.bad == 0) {
        text = QString::fromUtf8(data);
        return true;
    }
    // Marked as UTF-8, or far more valid UTF-8 characters than bad bytes (in
    // GBK text valid UTF-8 sequences are rare accidents): UTF-8 that was
    // damaged. Read as GBK it would turn every character into another.
    if (marked || utf8.sequences > utf8.bad) {
        const qsizetype line = data.left(utf8.firstBad).count('\n') + 1;
        error = QStringLiteral("文件第") + QString::number(line)
                + QStringLiteral("行有不是有效UTF-8编码的字符，文件可能已损坏，无法读取！");
        return false;
    }
    qsizetype utf8Line = 0, otherLine = 0;
    if (mixedLines(data, utf8Line, otherLine)) {
        error = QStringLiteral("文件的字符编码前后不一致（第%1行是UTF-8编码，第%2行不是），无法读取！请将文件另存为同一种编码后再导入。")
                    .arg(utf8Line)
                    .arg(otherLine);
        return false;
    }
    if (decodeGb18030(data, text)) {
        const qsizetype line = unlikelyGbkLine(data);
        if (!line)
            return true;
        text.clear();
        error = QStringLiteral("文件第%1行的文字不像是GBK编码的中文（可能是西文或日文等其他编码），无法读取！"
                               "请将文件另存为UTF-8编码后再导入。")
                    .arg(line);
        return false;
    }
    text.clear();
    error = QStringLiteral("文件的字符编码既不是有效的UTF-8，也不是有效的GBK，无法读取！");
    return false;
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
        row << CsvValue(field);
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
    QString text;
    if (!DecodeText(bytes, text, error))
        return false;
    return ParseCsv(text, rows, error);
}

QString CsvField(const QString& text)
{
    QString field = text;
    // Text that a spreadsheet program would take for a formula gets a leading
    // apostrophe, so it opens as the text it is; numbers stay numbers. Text
    // whose own apostrophes come before such a character gets one more, so
    // that reading takes off exactly the one written here.
    const qsizetype apostrophes = apostrophesBeforeFormula(field);
    if (apostrophes > 0 || (apostrophes == 0 && !ShownNumber(field)))
        field.prepend(QLatin1Char('\''));
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) && !field.contains(QLatin1Char('\n'))
        && !field.contains(QLatin1Char('\r')))
        return field;
    field.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + field + QLatin1Char('"');
}

QString CsvValue(const QString& field)
{
    return apostrophesBeforeFormula(field) > 0 ? field.mid(1) : field;
}

QByteArray CsvBytes(const Rows& rows, bool byteOrderMark)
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
    return byteOrderMark ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : text.toUtf8();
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
