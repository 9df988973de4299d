/*
 * Runs the sheet library's readers and writers against files on disk and small in-memory texts,
 * and checks the rows or the refusal message that comes back. Most tests share one path: a file is
 * put into the fixture's temporary directory, either by a library writer or byte by byte, its
 * first sheet is read through the fixture's helper, and the result is compared with the expected
 * rows. The writers are checked mainly by round trip, so a change to what is written and a change
 * to what is read have to be made together. Refused input must give false and, in many cases, an
 * exact message text. The damage run alone checks no results, just that each call returns.
 */
#include "platform/sheet/CsvFile.h"
#include "platform/sheet/MdbRead.h"
#include "platform/sheet/SheetRead.h"
#include "platform/sheet/XlsxWrite.h"
#include "SheetFiles.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace sheettest {

using sheet::Rows;

// Googletest builds a new fixture for each test, so every test has its own directory and can reuse
// short file names without meeting another test's files. The directory and its contents go when
// the fixture is destroyed.
class SheetRead : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.filePath(name); }
    // Opening with WriteOnly alone truncates an existing file, which lets a test write several
    // cases to one path. The byte count is compared so that a short write fails the setup instead
    // of passing as damaged input.
    static bool writeBytes(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    // A file that can't be opened gives the same empty array as an empty file. Where that
    // difference matters the caller has to check for emptiness itself, as the damage run does for
    // its stored workbook.
    static QByteArray readBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Reads sheet 0 only. Both outputs, when given, are overwritten on each call, so a test can
    // reuse its error and ok variables without an earlier result showing through. The rows are
    // returned after a failure too, which lets a test check that a refused file gave none.
    Rows read(const QString& path, QString* error = nullptr, bool* ok = nullptr)
    {
        Rows rows;
        QString e;
        const bool done = sheet::ReadSheet(path, 0, rows, e);
        if (error)
            *error = e;
        if (ok)
            *ok = done;
        return rows;
    }
    QTemporaryDir dir;
};

// Letters count in base 26 without a zero digit: ZZ is 26*26 + 26 = 702, so the next column is AAA
// at 703. XFD is 24*676 + 6*26 + 4 = 16384, the last column a workbook can have. One past it, XFE,
// gives 0, as does a name with a digit in it, so 0 means no such column.
TEST(SheetColumns, LettersGoOnPastZ)
{
    const struct {
        int number;
        const char* letters;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}};
    for (const auto& c : cases) {
        EXPECT_EQ(sheet::ColumnLetters(c.number), QString::fromLatin1(c.letters)) << c.number;
        EXPECT_EQ(sheet::ColumnNumber(QString::fromLatin1(c.letters)), c.number) << c.letters;
    }
    EXPECT_TRUE(sheet::ColumnLetters(0).isEmpty());
    EXPECT_EQ(sheet::ColumnNumber(QStringLiteral("A1")), 0);
    EXPECT_EQ(sheet::ColumnNumber(QStringLiteral("XFE")), 0);
}

TEST(SheetCsv, FieldsAsTheStandardHasThem)
{
    // A line end closes a row but starts no new one, so text with and without a last line end
    // gives the same two rows. An empty line in the middle is still a row with one empty cell, the
    // same result as a line holding just a pair of quotes. Two commas alone make three fields.
    const struct {
        const char* name;
        const char* text;
        Rows rows;
    } cases[] = {
        {"plain", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
        {"no last line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
        {"quoted comma", "\"x,y\",z\n", {{"x,y", "z"}}},
        {"doubled quote", "\"say \"\"hi\"\"\"\n", {{"say \"hi\""}}},
        {"line break inside quotes", "\"two\r\nlines\",end\r\n", {{"two\r\nlines", "end"}}},
        {"empty fields", ",,\n", {{"", "", ""}}},
        {"empty quoted", "\"\"\n", {{""}}},
        {"blank line kept as one empty cell", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
    };
    for (const auto& c : cases) {
        Rows rows;
        QString error;
        ASSERT_TRUE(sheet::ParseCsv(QString::fromUtf8(c.text), rows, error)) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
    }
    Rows rows;
    QString error;
    // The open quote takes in the line end and everything after it, so the text ends inside a
    // field. That must be an error with a message, not a row made of the remainder.
    EXPECT_FALSE(sheet::ParseCsv(QStringLiteral("a,\"never closed\n1,2\n"), rows, error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SheetRead, CsvRoundTripsAndReadsGbk)
{
    const Rows rows{{QStringLiteral("编码"), QStringLiteral("名称"), QStringLiteral("备注")},
                    {QStringLiteral("KH001"), QStringLiteral("张三"), QStringLiteral("说\"好\",再见\n第二行")}};
    QString error;
    ASSERT_TRUE(sheet::WriteCsvFile(file(QStringLiteral("u.csv")), rows, error));
    // The writer starts the file with the UTF-8 byte-order mark. The read that follows must take
    // it off again, or the first header cell would carry an extra character and differ from the
    // expected one.
    EXPECT_TRUE(readBytes(file(QStringLiteral("u.csv"))).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(read(file(QStringLiteral("u.csv"))), rows);
    // 编码,名称 / KH001,张三 in GBK.
    ASSERT_TRUE(writeBytes(file(QStringLiteral("g.csv")),
                           QByteArray("\xB1\xE0\xC2\xEB,\xC3\xFB\xB3\xC6\r\nKH001,\xD5\xC5\xC8\xFD\r\n")));
    EXPECT_EQ(read(file(QStringLiteral("g.csv"))),
              (Rows{{QStringLiteral("编码"), QStringLiteral("名称")}, {QStringLiteral("KH001"), QStringLiteral("张三")}}));
}

TEST_F(SheetRead, CsvEncodingIsDecidedNotGuessed)
{
    // 编码,名称 / KH001,张三 in GBK, and the same text in UTF-8.
    const QByteArray gbk("\xB1\xE0\xC2\xEB,\xC3\xFB\xB3\xC6\r\nKH001,\xD5\xC5\xC8\xFD\r\n");
    const QByteArray utf8 = QStringLiteral("编码,名称\r\nKH001,张三\r\n").toUtf8();
    const Rows text{{QStringLiteral("编码"), QStringLiteral("名称")}, {QStringLiteral("KH001"), QStringLiteral("张三")}};
    QByteArray stray = utf8 + QStringLiteral("KH002,李四\r\n").toUtf8();
    stray.insert(stray.lastIndexOf(','), '\xFF');  // one bad byte in line 3
    // 150 rows of KH001,张三 in GBK.
    const QByteArray gbkRows = QByteArray("KH001,\xD5\xC5\xC8\xFD\r\n").repeated(150);
    // Expected rows for the last case, in file order: header, KH001, the KH9 line and then the 150
    // repeated rows, 153 in all. The KH9 cell is the GBK reading of its bytes, although they are
    // valid UTF-8 as well, because the rest of the file settles the encoding.
    Rows gbkText = text;
    gbkText << QStringList{QStringLiteral("KH9"), QStringLiteral("鏂囦腑")};
    for (int i = 0; i < 150; ++i)
        gbkText << text.at(1);
    // Latin names in UTF-8, one line in Latin-1 (François Müller), which would read as GBK.
    const QByteArray latin = QStringLiteral("Code,Name\r\nC001,José\r\n").toUtf8() + QByteArray("C002,Fran\xE7ois M\xFCller\r\n");
    // 编码,名称 and names in GBK that read as UTF-8 too: 郑伟 as a mark and a
    // Greek letter, 石强 as two Latin letters, 魏伟 as two Greek letters.
    const QByteArray gbkNames("\xB1\xE0\xC2\xEB,\xC3\xFB\xB3\xC6\r\nKH1,\xD6\xA3\xCE\xB0\r\nKH2,\xCA\xAF\xC7\xBF\r\n"
                              "KH3,\xCE\xBA\xCE\xB0\r\nKH4,\xD5\xC5\xC8\xFD\r\n");
    const Rows names{{QStringLiteral("编码"), QStringLiteral("名称")},
                     {QStringLiteral("KH1"), QStringLiteral("郑伟")},
                     {QStringLiteral("KH2"), QStringLiteral("石强")},
                     {QStringLiteral("KH3"), QStringLiteral("魏伟")},
                     {QStringLiteral("KH4"), QStringLiteral("张三")}};
    // ASCII lines and one in Latin-1 (Müller), and Japanese in Shift-JIS
    // (コード,名前 / A1,山田): both read as GBK, as rare characters.
    const QByteArray latin1Line("Code,Name\r\nC001,Smith\r\nC002,M\xFCller\r\n");
    const QByteArray shiftJis("\x83\x52\x81\x5B\x83\x68,\x96\xBC\x91\x4F\r\nA1,\x8E\x52\x93\x63\r\n");
    // A GBK name with a rarer character (朱镕基): GBK still.
    const QByteArray rareName("KH1,\xD6\xEC\xE9\x46\xBB\xF9\r\n");
    // These two lambdas repeat the reader's messages word for word, since the table compares the
    // whole text. A change of wording in the library has to be made here too. Line numbers count
    // from 1.
    auto notGbk = [](int line) {
        return QStringLiteral("文件第%1行的文字不像是GBK编码的中文（可能是西文或日文等其他编码），无法读取！"
                              "请将文件另存为UTF-8编码后再导入。")
            .arg(line);
    };
    // The first number is the line found to be UTF-8 and the second one that is not, whichever
    // comes first in the file. GBK text with a UTF-8 row added gives (3, 1). Pure ASCII lines fit
    // both encodings and are not named: the Latin case has an ASCII header and gives (2, 3).
    auto mixed = [](int utf8Line, int otherLine) {
        return QStringLiteral("文件的字符编码前后不一致（第%1行是UTF-8编码，第%2行不是），无法读取！请将文件另存为同一种编码后再导入。")
            .arg(utf8Line)
            .arg(otherLine);
    };
    // A case is either read or refused: an empty error means the read must succeed, and a refused
    // case must leave the rows empty. In the marked case the literal is split after the mark
    // because a hex escape takes in every hex digit that follows, and the "a" would become part of
    // it. The "neither" case ends its line after 0x81, which opens a two-byte GBK character that a
    // carriage return can't complete.
    const struct {
        const char* name;
        QByteArray bytes;
        Rows rows;   // when read
        QString error;  // when refused
    } cases[] = {
        {"utf-8", utf8, text, {}},
        {"utf-8 with byte-order mark", "\xEF\xBB\xBF" + utf8, text, {}},
        {"gbk", gbk, text, {}},
        {"utf-8 with a stray byte", stray, {}, QStringLiteral("文件第3行有不是有效UTF-8编码的字符，文件可能已损坏，无法读取！")},
        {"marked utf-8 with a gbk line", "\xEF\xBB\xBF" "a,b\r\n" + gbk, {},
         QStringLiteral("文件第2行有不是有效UTF-8编码的字符，文件可能已损坏，无法读取！")},
        {"neither", QByteArray("a,\x81\r\n", 5), {}, QStringLiteral("文件的字符编码既不是有效的UTF-8，也不是有效的GBK，无法读取！")},
        {"utf-8 header over gbk rows", QStringLiteral("编码,名称\r\n").toUtf8() + gbk.mid(gbk.indexOf('\n') + 1) + gbkRows, {},
         mixed(1, 2)},
        {"gbk with a utf-8 row added", gbk + QStringLiteral("KH002,李四\r\n").toUtf8(), {}, mixed(3, 1)},
        // Whatever the script: accented Latin letters are UTF-8 as Chinese ones are.
        {"utf-8 latin names with a latin-1 line", latin, {}, mixed(2, 3)},
        {"gbk names that read as other letters", gbkNames, names, {}},
        {"ascii lines with a latin-1 line", latin1Line, {}, notGbk(3)},
        {"shift-jis", shiftJis, {}, notGbk(1)},
        {"gbk with a rare character in a name", rareName, {{QStringLiteral("KH1"), QStringLiteral("朱镕基")}}, {}},
        // A GBK line that happens to be valid UTF-8 too (鏂囦腑 in GBK is
        // 文中 in UTF-8) among many: GBK.
        {"gbk with a line that also reads as utf-8", gbk + QByteArray("KH9,\xE6\x96\x87\xE4\xB8\xAD\r\n") + gbkRows,
         gbkText, {}},
    };
    for (const auto& c : cases) {
        const QString path = file(QStringLiteral("e.csv"));
        ASSERT_TRUE(writeBytes(path, c.bytes));
        QString error;
        bool ok = false;
        const Rows rows = read(path, &error, &ok);
        // Success, rows and message are checked separately, so a reader that reports failure but
        // hands back partly decoded rows fails here as well.
        EXPECT_EQ(ok, c.error.isEmpty()) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
        EXPECT_EQ(error, c.error) << c.name;
    }
}

TEST(SheetCsv, TextThatWouldRunAsAFormulaIsWrittenAsText)
{
    // A leading =, +, -, @, tab or carriage return gets an apostrophe in front unless the whole
    // cell is a number, with grouping, percent and exponent forms counted as numbers. The
    // apostrophe goes in before the quoting, so it stands inside the quotes. Quoting alone is
    // separate: -2,175.00 is quoted for its comma but gets no apostrophe. The text '-5 does get a
    // second one, because the reader would otherwise take its own apostrophe off and give -5.
    const struct {
        const char* cell;
        const char* written;
    } cases[] = {
        {"=1+2", "'=1+2"},
        {"=HYPERLINK(\"http://x\",\"y\")", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\""},
        {"+86 138", "'+86 138"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\tcmd", "'\tcmd"},
        {"\rcmd", "\"'\rcmd\""},
        {"-", "'-"},
        // Numbers stay numbers.
        {"-5", "-5"},
        {"+3.5", "+3.5"},
        {"-2,175.00", "\"-2,175.00\""},
        {"-12.5%", "-12.5%"},
        {"-1E5", "-1E5"},
        // Formula characters further in are no formula.
        {"a=b", "a=b"},
        {"", ""},
        // Apostrophes of the text itself before a formula character get one more.
        {"'=1+2", "''=1+2"},
        {"''+86", "'''+86"},
        {"'-5", "''-5"},
        // Other apostrophes stay as they are.
        {"'abc", "'abc"},
        {"'", "'"},
        {"a'=b", "a'=b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet::CsvField(QString::fromUtf8(c.cell)), QString::fromUtf8(c.written)) << c.cell;
}

// What the program writes it reads back exactly, the apostrophe before a
// formula character taken off; a file from elsewhere keeps its other apostrophes.
TEST_F(SheetRead, CsvCellsComeBackAsTheyWereWritten)
{
    // The cells mix those that gain an apostrophe, those that start with one of their own and
    // those that must stay untouched, including blanks at both ends, which must not be trimmed.
    // The bare carriage return and the line break must stay inside their cells; taken as line ends
    // they would change the row count.
    const QStringList cells{QStringLiteral("=1+2"),       QStringLiteral("+86 138 0000 0000"),
                            QStringLiteral("-2+3"),       QStringLiteral("-5"),
                            QStringLiteral("@SUM(A1)"),   QStringLiteral("\tcmd"),
                            QStringLiteral("\rcmd"),      QStringLiteral("'"),
                            QStringLiteral("'abc"),       QStringLiteral("'=1"),
                            QStringLiteral("''+x"),       QStringLiteral("'-5"),
                            QStringLiteral("'\t"),        QStringLiteral("-"),
                            QStringLiteral("a'=b"),       QString(),
                            QStringLiteral("=HYPERLINK(\"http://x\",\"y\")"),
                            QStringLiteral("  blanks  "), QStringLiteral("说,\"好\"\r\n再见")};
    Rows rows;
    // The fixed first cell gives every row two fields, so the row with the empty text is written
    // as a line with a comma and not as a blank line.
    for (const QString& c : cells)
        rows << QStringList{QStringLiteral("x"), c};
    const QString path = file(QStringLiteral("r.csv"));
    QString error;
    ASSERT_TRUE(sheet::WriteCsvFile(path, rows, error));
    const Rows back = read(path);
    ASSERT_EQ(back.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i)
        EXPECT_EQ(back.at(i), rows.at(i)) << rows.at(i).at(1).toStdString();

    // Written by hand to show the reader's rule alone: one apostrophe is taken off only when what
    // follows the leading apostrophes is a formula character. So ''-2 becomes '-2, while 'abc and
    // '5 keep theirs, since neither a letter nor a digit starts a formula.
    ASSERT_TRUE(writeBytes(path, QByteArray("'abc,'=1,''-2,'5\r\n")));
    EXPECT_EQ(read(path), (Rows{{QStringLiteral("'abc"), QStringLiteral("=1"), QStringLiteral("'-2"), QStringLiteral("'5")}}));
}

TEST_F(SheetRead, WorkbookNumbersAreNumbersInTheirColumnsFormat)
{
    sheet::SheetOut out;
    out.headerRows = 1;
    out.rows = {{QStringLiteral("金额"), QStringLiteral("比例"), QStringLiteral("数量"), QStringLiteral("备注")},
                {QStringLiteral("2,175.00"), QStringLiteral("12.50%"), QStringLiteral("3"), QStringLiteral("2,175.00")},
                {QStringLiteral("-1,234,567.89"), QStringLiteral("-0.5%"), QStringLiteral("0012"), QStringLiteral("12")},
                {QStringLiteral("12,34"), QStringLiteral("abc"), QString(), QString()}};
    out.numeric = {true, true, true, false};
    out.formats = {QStringLiteral("#,##0.00"), QStringLiteral("0.00%"), QString(), QString()};
    QString error;
    const QString path = file(QStringLiteral("n.xlsx"));
    ASSERT_TRUE(sheet::WriteXlsx(path, {out}, error)) << error.toStdString();
    // Numbers come back as numbers (the reader gives them without format);
    // text, and what a number column holds that is no number, as it was.
    EXPECT_EQ(read(path), (Rows{out.rows.at(0),
                                {QStringLiteral("2175"), QStringLiteral("0.125"), QStringLiteral("3"), QStringLiteral("2,175.00")},
                                {QStringLiteral("-1234567.89"), QStringLiteral("-0.005"), QStringLiteral("12"), QStringLiteral("12")},
                                {QStringLiteral("12,34"), QStringLiteral("abc")}}));
    // The values read back carry no format, so the column formats can only be checked in the
    // package's style part itself.
    const QByteArray xml = sheetfiles::PartOf(path, QStringLiteral("xl/styles.xml"));
    EXPECT_TRUE(xml.contains("formatCode=\"#,##0.00\"")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("formatCode=\"0.00%\"")) << xml.toStdString();
}

TEST_F(SheetRead, WorkbookTextsComeBackExactly)
{
    // XML 1.0 can't hold characters such as 0x01, NUL or U+FFFF, and an XML parser turns a raw
    // carriage return into a line feed. Workbooks write such characters as _xHHHH_, with the code
    // in four hex digits. Text that already looks like that escape must therefore come back as
    // text and not as a control character, and near misses such as _x00ZZ_ or _x1_ must be left
    // alone.
    const QStringList texts{QStringLiteral("a\x01" "b"),
                            QString(QStringLiteral("前\0后")).replace(QLatin1Char('@'), QChar(0)),
                            QStringLiteral("_x0001_"),
                            QStringLiteral("_x005F_x0001_"),
                            QStringLiteral("two\r\nlines\rand\nmore"),
                            QStringLiteral("\ttab \x1F unit"),
                            QStringLiteral("_x00ZZ_ _x1_ _x"),
                            QString(QChar(0xFFFF))};
    sheet::SheetOut out;
    out.rows = {texts};
    // This replaces the second cell after the list was copied into the rows, so the comparison
    // below goes by the rows that were written and not by the list.
    out.rows[0][1] = QStringLiteral("前") + QChar(0) + QStringLiteral("后");
    out.numeric = QList<bool>(texts.size(), false);
    QString error;
    const QString path = file(QStringLiteral("t.xlsx"));
    ASSERT_TRUE(sheet::WriteXlsx(path, {out}, error)) << error.toStdString();
    const Rows back = read(path);
    // Both sizes are asserted before the loop, since a reader that drops a cell would otherwise
    // make the indexing run past the end.
    ASSERT_EQ(back.size(), 1);
    ASSERT_EQ(back.at(0).size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        EXPECT_EQ(back.at(0).at(i), out.rows.at(0).at(i)) << i;
}

TEST_F(SheetRead, WorkbookRoundTripKeepsTextNumbersAndColumnsPastZ)
{
    sheet::SheetOut out;
    out.name = QStringLiteral("客户");
    out.headerRows = 1;
    QStringList header, row;
    for (int c = 1; c <= 30; ++c) {
        header << QStringLiteral("列") + sheet::ColumnLetters(c);
        row << sheet::ColumnLetters(c) + QStringLiteral("2");
    }
    // The second column is numeric and the third is text. 12.5 must survive as a number without
    // gaining or losing digits, and 0012 must keep its zeros because its column is not numeric.
    // The 30 columns run to AD, so cell references with two letters are written and read as well.
    row[1] = QStringLiteral("12.5");
    row[2] = QStringLiteral("0012");
    out.rows = {header, row};
    out.numeric = QList<bool>(30, false);
    out.numeric[1] = true;
    QString error;
    const QString path = file(QStringLiteral("w.xlsx"));
    ASSERT_TRUE(sheet::WriteXlsx(path, {out}, error)) << error.toStdString();
    QStringList names;
    ASSERT_TRUE(sheet::ListSheets(path, names, error));
    EXPECT_EQ(names, QStringList{QStringLiteral("客户")});
    const Rows back = read(path);
    ASSERT_EQ(back.size(), 2);
    EXPECT_EQ(back.at(0), header);
    EXPECT_EQ(back.at(1), row);
    EXPECT_EQ(back.at(1).value(29), QStringLiteral("AD2"));
}

TEST_F(SheetRead, FormulaCellsGiveTheirValueAndDatesReadAsDates)
{
    const QString path = file(QStringLiteral("f.xlsx"));
    // The cells are placed by their references, not by their order: B1 is absent and leaves an
    // empty cell before C1. A formula gives its stored value, so C1 reads 2, and E1, which has
    // none, reads as empty. F1 uses the second cell style, whose number format 14 is a built-in
    // date format, so 45000 becomes 2023-03-15. Row 2 is absent and must come back as a row
    // without cells, so that row 3 keeps its place.
    auto parts = sheetfiles::Workbook(
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\"><f>1+1</f><v>2</v></c>"
        "<c r=\"D1\" t=\"str\"><f>A1&amp;\"x\"</f><v>名x</v></c><c r=\"E1\"><f>NOW()</f></c>"
        "<c r=\"F1\" s=\"1\"><v>45000</v></c></row>"
        "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><t>内联</t></is></c></row>",
        "<si><t>名</t></si>");
    parts << qMakePair(QStringLiteral("xl/styles.xml"),
                       QByteArray("<styleSheet><cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>"));
    ASSERT_TRUE(sheetfiles::WriteZip(path, parts));
    EXPECT_EQ(read(path), (Rows{{QStringLiteral("名"), QString(), QStringLiteral("2"), QStringLiteral("名x"), QString(),
                                 QStringLiteral("2023-03-15")},
                                {},
                                {QString(), QStringLiteral("内联")}}));
}

// Files that must be refused with a message, never crash or hang.
TEST_F(SheetRead, HostileFilesAreRefused)
{
    QString error;
    bool ok = true;
    const QString bomb = file(QStringLiteral("bomb.xlsx"));
    // A part that unpacks far beyond the limit: its sizes are taken from the
    // package and from the bytes actually unpacked.
    QByteArray zeros(1024 * 1024, 'a');
    ASSERT_TRUE(sheetfiles::WriteZip(bomb, sheetfiles::Workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>",
                                                                "<si><t>" + zeros + "</t></si>")));
    zeros.clear();
    // The central directory now claims a size beyond the limit for every part.
    QByteArray bytes = readBytes(bomb);
    // In a central directory entry the unpacked size is the four bytes at offset 24, low byte
    // first, so this claims 0x7FFFFFF0 bytes, just under 2 GiB. The replacement has the same
    // length, which keeps the package's other offsets valid: the refusal then comes from the size
    // and not from a broken archive.
    for (qsizetype at = bytes.indexOf("PK\x01\x02"); at >= 0; at = bytes.indexOf("PK\x01\x02", at + 4))
        bytes.replace(at + 24, 4, QByteArray("\xF0\xFF\xFF\x7F", 4));
    ASSERT_TRUE(writeBytes(bomb, bytes));
    read(bomb, &error, &ok);
    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());

    const QString badIndex = file(QStringLiteral("index.xlsx"));
    // The cell asks for shared string 7 while the table holds one. The file must be refused, not
    // read with an empty cell in that place.
    ASSERT_TRUE(sheetfiles::WriteZip(badIndex, sheetfiles::Workbook("<row><c t=\"s\"><v>7</v></c></row>", "<si><t>a</t></si>")));
    read(badIndex, &error, &ok);
    EXPECT_FALSE(ok);

    const QString wide = file(QStringLiteral("wide.xlsx"));
    // ZZZZ lies far past XFD, the last column, so the reference is no valid cell.
    ASSERT_TRUE(sheetfiles::WriteZip(wide, sheetfiles::Workbook("<row r=\"1\"><c r=\"ZZZZ1\"><v>1</v></c></row>")));
    read(wide, &error, &ok);
    EXPECT_FALSE(ok);

    const QString far = file(QStringLiteral("far.xlsx"));
    // One small cell at row 2000000 would need that many rows in memory if the gaps before it were
    // filled in. A worksheet ends at row 1048576, so the row number alone is enough to refuse the
    // file as too large.
    ASSERT_TRUE(sheetfiles::WriteZip(far, sheetfiles::Workbook("<row r=\"2000000\"><c><v>1</v></c></row>")));
    read(far, &error, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, sheet::TooLargeText());

    const QString huge = file(QStringLiteral("huge.csv"));
    // The file is small as a whole; it is the single field of 40000 characters that makes it too
    // large.
    ASSERT_TRUE(writeBytes(huge, "a," + QByteArray(40000, 'x') + "\n"));
    read(huge, &error, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, sheet::TooLargeText());

    const QString wrong = file(QStringLiteral("image.xls"));
    // The first eight bytes are the signature of an OLE compound file, the container of legacy
    // workbooks, so the file passes for one at first sight. The filler after it makes no usable
    // header, and the result must be the bad-file message.
    ASSERT_TRUE(writeBytes(wrong, QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\x01')));
    read(wrong, &error, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, sheet::BadFileText());
}

// A bounded fuzz run: random damage to valid files of every kind read.
TEST_F(SheetRead, DamagedFilesNeverCrash)
{
    sheet::SheetOut out;
    out.headerRows = 1;
    for (int r = 0; r < 40; ++r)
        out.rows << QStringList{QStringLiteral("KH%1").arg(r), QStringLiteral("客户%1").arg(r), QString::number(r * 1.5)};
    QString error;
    const QString xlsx = file(QStringLiteral("seed.xlsx"));
    ASSERT_TRUE(sheet::WriteXlsx(xlsx, {out}, error));
    const QString csv = file(QStringLiteral("seed.csv"));
    ASSERT_TRUE(sheet::WriteCsvFile(csv, out.rows, error));
    const QByteArray ole = readBytes(QStringLiteral(QT_TESTCASE_SOURCEDIR "/data/customers.xls"));
    ASSERT_FALSE(ole.isEmpty());
    // Not a real database: a zeroed block of 4096 bytes with the Jet signature text at offset 4,
    // enough to lead the reader towards the database code. The replaced stretch is as long as the
    // text, so the size stays 4096.
    QByteArray jet(4096, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    const struct {
        const char* name;
        QByteArray seed;
    } seeds[] = {{"f.xlsx", readBytes(xlsx)}, {"f.csv", readBytes(csv)}, {"f.xls", ole}, {"f.mdb", jet}};
    // The fixed seed makes every run damage the files in the same way, so a crash can be repeated.
    // Adding a seed file or drawing one more number changes all the damage that comes after it.
    QRandomGenerator random(20261213);
    int runs = 0;
    for (const auto& s : seeds) {
        for (int i = 0; i < 150; ++i) {
            QByteArray bytes = s.seed;
            switch (i % 3) {
            case 0:  // truncated
                // The new length is below the old one, so at least one byte is lost, and the file
                // can end up empty.
                bytes.truncate(random.bounded(static_cast<int>(bytes.size())));
                break;
            case 1:  // bytes changed
                // The limit is drawn again on each pass. At least one byte is picked, since the
                // first limit is 1 or more, and at most 16 are.
                for (int k = 0; k < 1 + random.bounded(16); ++k)
                    bytes[random.bounded(static_cast<int>(bytes.size()))] = static_cast<char>(random.bounded(256));
                break;
            default:  // a block repeated
                if (bytes.size() > 64) {
                    // The start leaves room for a full block of 32 bytes, and 1 to 8 copies go in
                    // before it. Everything behind moves by 32 to 256 bytes, so stored offsets and
                    // lengths no longer fit the contents.
                    const int at = random.bounded(static_cast<int>(bytes.size()) - 32);
                    bytes.insert(at, bytes.mid(at, 32).repeated(1 + random.bounded(8)));
                }
            }
            const QString path = file(QString::fromLatin1(s.name));
            ASSERT_TRUE(writeBytes(path, bytes));
            QStringList names;
            Rows rows;
            QString e;
            // The branch follows what the damaged bytes look like, not the file name, because the
            // damage can hit the signature. Databases are read by table name and the other formats
            // by sheet index. The results are ignored: either outcome is fine as long as the call
            // returns.
            if (sheet::DetectFormat(path) == sheet::Format::Mdb) {
                if (sheet::MdbTableNames(path, names, e))
                    for (const QString& t : names)
                        sheet::MdbReadTable(path, t, rows, e);
            } else if (sheet::ListSheets(path, names, e)) {
                for (int k = 0; k < names.size(); ++k)
                    sheet::ReadSheet(path, k, rows, e);
            }
            ++runs;
        }
    }
    // Four seeds with 150 rounds each, 50 for every kind of damage. The count shows that no round
    // was skipped.
    EXPECT_EQ(runs, 600);
}

}  // namespace sheettest

namespace sheettest {

// A legacy workbook written by data/make_xls.py: strings from the shared table, numbers.
TEST_F(SheetRead, LegacyWorkbookReads)
{
    // Read straight from the source tree through a path set at build time, so the test needs that
    // directory when it runs. The file is only read; the damage run uses the same one as its seed.
    const QString path = QStringLiteral(QT_TESTCASE_SOURCEDIR "/data/customers.xls");
    QStringList names;
    QString error;
    ASSERT_TRUE(sheet::ListSheets(path, names, error)) << error.toStdString();
    EXPECT_EQ(names, QStringList{QStringLiteral("客户")});
    const Rows rows = read(path, &error);
    // One header row and 200 customers, so index 200 is the last row. Checking both ends catches a
    // shift by one row and strings taken from the wrong place in the table. The phone number is
    // above the 32-bit range and must come back as plain digits, with no exponent or decimals.
    ASSERT_EQ(rows.size(), 201) << error.toStdString();
    EXPECT_EQ(rows.at(0), (QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("电话")}));
    EXPECT_EQ(rows.at(200), (QStringList{QStringLiteral("KH0200"), QStringLiteral("客户200"), QStringLiteral("13800000200")}));
}

}  // namespace sheettest
