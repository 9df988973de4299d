/*
 * Checks the text helpers: pinyin initials, line breaks, code numbers, code page 936, the password
 * scrambler and the writing of short names to a table. The scrambler works on code page bytes, two
 * stored characters to a byte, so the conversion tests explain its lengths. BuildPinyinCodes joins
 * the parts: it reads names from a grid, takes their initials, updates the records by id and then
 * fills the grid's short name column.
 */
#include "foundation/StringUtil.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/msgbox/MsgBox.h"
#include "tests/support/TestDb.h"

#include <gtest/gtest.h>
#include <memory>
#include <QByteArray>
#include <QChar>
#include <QLatin1Char>
#include <QSet>
#include <QString>
#include <QStringList>
#include <utility>

namespace {

// The scramble alphabet is part of the stored format: values already written
// read back only under this order.
const QString kAlphabet = QStringLiteral("lrS7OBc5pKAFTDwvm9Z6GzUnPsWVI28hiayeukERoQgtqXf03YNbj4HMdCL1xJ");

}  // namespace

TEST(PinyinInitials, OneCharacterPerCharacter)
{
    // Latin letters keep their case, and so do the characters [ and { that follow Z and z, while
    // digits, spaces and other signs become a star. The emoji gives two stars because it takes two
    // UTF-16 units in a QString.
    const struct {
        const char* text;
        const char* initials;
    } cases[] = {
        {"眼镜店", "YJD"},
        {"3号店 A", "*HD*A"},
        {"", ""},
        // The first character of every block, then the last one before each next block.
        {"啊芭擦搭蛾发噶哈击喀垃妈拿哦啪期然撒塌挖昔压匝", "ABCDEFGHJKLMNOPQRSTWXYZ"},
        {"澳怖错堕贰咐过祸骏阔络穆诺沤瀑群弱所唾误迅孕", "ABCDEFGHJKLMNOPQRSTWXY"},
        // Second-level characters and later codes all fall into Z; symbols,
        // full-width forms and extension rows before A give "*".
        {"亍齄", "ZZ"},
        {"丂Ａ１，", "****"},
        {"[{]}az@`", "[{**az**"},
        {"a\tb€é", "a*b**"},
        {"😀x", "**x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetPinyinInitials(QString::fromUtf8(c.text)), QString::fromUtf8(c.initials)) << c.text;
}

TEST(StringRoutines, StripLineBreaks)
{
    // Only carriage returns and line feeds go, wherever they stand; spaces and tabs stay, even at
    // the ends.
    EXPECT_EQ(StripLineBreaks(QStringLiteral("\r\nC:/pic\r/a\nb.jpg\n\r")), QStringLiteral("C:/pic/ab.jpg"));
    EXPECT_EQ(StripLineBreaks(QStringLiteral(" a\tb ")), QStringLiteral(" a\tb "));
}

TEST(StringRoutines, IncCodeNoKeepsTheTailWidth)
{
    // The tail runs from the first digit to the end; its leading number is raised by one and
    // padded with zeros to the tail's width. For A1B the tail is 1B, width 2, so 1 becomes 02 and
    // the result is A02; 01-B has width 4 and gives 0002. A carry may widen the tail, as from A999
    // to A1000. Without a digit the result is just 1, and the long run of nines shows that the
    // number may exceed 64 bits.
    const struct {
        const char* code;
        const char* next;
    } cases[] = {
        {"A0009", "A0010"}, {"A9", "A10"},     {"A0999", "A1000"}, {"A999", "A1000"},
        {"KH-015", "KH-016"}, {"01-B", "0002"}, {"ABC", "1"},       {"", "1"},
        {"X99", "X100"},    {"007", "008"},     {"A1B", "A02"},     {"镜架05", "镜架06"},
        {"N99999999999999999999", "N100000000000000000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IncCodeNo(QString::fromUtf8(c.code)), QString::fromUtf8(c.next)) << c.code;
}

TEST(StringRoutines, GetDbcsTailStartsAtTheFirstDoubleByteCharacter)
{
    // The tail begins at the first match and runs to the end, so a text without a double-byte
    // character gives an empty one.
    const struct {
        const char* text;
        const char* tail;
    } cases[] = {
        {"0102 行政部", "行政部"}, {"行政部", "行政部"}, {"0102", ""}, {"", ""},
        {"€1 😀 采购部", "采购部"},  // single-byte and unrepresentable characters are passed
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetDbcsTail(QString::fromUtf8(c.text)), QString::fromUtf8(c.tail)) << c.text;
}

TEST(CodePage, ConvertsBothWays)
{
    EXPECT_EQ(ToCp936(QStringLiteral("眼镜店A")), QByteArray::fromHex("d1dbbeb5b5ea41"));
    // The code page has no ö, which becomes a question mark, while the euro sign is the single
    // byte 80 hex.
    EXPECT_EQ(ToCp936(QStringLiteral("ö€")), QByteArray("?\x80"));
    EXPECT_EQ(FromCp936(QByteArray::fromHex("d1dbbeb5b5ea41")), QStringLiteral("眼镜店A"));
    // D1 opens a two-byte character, but the text ends there, so the unfinished half reads as a
    // question mark.
    EXPECT_EQ(FromCp936(QByteArray::fromHex("41d1")), QStringLiteral("A?"));
}

TEST(Scrambler, RoundTripsAndUsesOnlyTheAlphabet)
{
    // The length is twice the number of code page bytes: 密码 has 4 bytes and gives 8, and Pa55 wü!d
    // has 10 because ü takes two, which gives 20.
    const struct {
        const char* clear;
        int length;
    } cases[] = {{"abc", 6}, {"密码", 8}, {"Pa55 wü!d", 20}, {"€", 2}};
    for (const auto& c : cases) {
        const QString clear = QString::fromUtf8(c.clear);
        const QString scrambled = EncodePwd(clear);
        EXPECT_EQ(scrambled.size(), c.length) << c.clear;
        for (const QChar ch : scrambled)
            EXPECT_TRUE(kAlphabet.contains(ch)) << c.clear;
        EXPECT_EQ(DecodePwd(scrambled), clear) << c.clear;
    }
    EXPECT_EQ(EncodePwd({}), QString());
    EXPECT_EQ(DecodePwd({}), QString());
}

TEST(Scrambler, KeepsCharactersTheCodePageLacks)
{
    // A server password is stored scrambled and read back at the next start:
    // every character must come back as typed.
    for (const char* clear : {"pw🔑", "é€ß", "ąčęė", "€ß", "密码ß", "🔑"}) {
        // ToCp936 would turn ß or the emoji into a question mark, so these texts only come back if
        // the scrambler stores them in another way, still within the alphabet.
        const QString text = QString::fromUtf8(clear);
        const QString scrambled = EncodePwd(text);
        for (const QChar ch : scrambled)
            EXPECT_TRUE(kAlphabet.contains(ch)) << clear;
        EXPECT_EQ(DecodePwd(scrambled), text) << clear;
    }
}

TEST(Scrambler, DiffersFromCallToCallAndDrawsEveryRandomValue)
{
    QSet<QString> seen;
    QSet<int> randoms;
    for (int i = 0; i < 200; ++i) {
        const QString s = EncodePwd(QStringLiteral("q"));
        seen.insert(s);
        // The second character of a pair sits at position 8 * quotient + r, so the remainder by 8
        // is the random value r. One byte of clear text gives exactly one pair, so index 1 exists.
        const int k = kAlphabet.indexOf(s.at(1));
        randoms.insert(k % 8);
        ASSERT_EQ(DecodePwd(s), QStringLiteral("q"));
    }
    EXPECT_GT(seen.size(), 1);
    // With even draws, the chance that 200 rounds miss one of the six values is far below one in a
    // billion.
    EXPECT_EQ(randoms, (QSet<int>{0, 1, 2, 3, 4, 5}));
}

TEST(Scrambler, DecodesStoredValuesAndRejectsMalformedOnes)
{
    auto at = [](int pos) { return QString(kAlphabet.at(pos)); };
    // "A" (65) with r = 3: x = 66, pair (66 mod 62, 8 * 1 + 3).
    EXPECT_EQ(DecodePwd(at(4) + at(11)), QStringLiteral("A"));
    // A last single character reads as its own position: "0" is 48.
    EXPECT_EQ(DecodePwd(at(4) + at(11) + at(48)), QStringLiteral("A0"));
    // Six bytes give twelve characters. One foreign character, in the middle or at the end, voids
    // the whole result instead of returning the readable part.
    const QString good = EncodePwd(QStringLiteral("secret"));
    EXPECT_EQ(DecodePwd(good.left(4) + QLatin1Char(' ') + good.mid(5)), QString());
    EXPECT_EQ(DecodePwd(good + QStringLiteral("-")), QString());
    EXPECT_EQ(DecodePwd(good + QStringLiteral("密")), QString());
    // 62 × 4 + 61 is above 255.
    EXPECT_EQ(DecodePwd(good + at(61) + at(32)), QString());
}

namespace {

// An in-memory grid whose rows hold data only, without the header. A column is found by the
// position of its key, so each row must have as many cells as there are keys.
class FakeGrid : public PinyinGrid {
public:
    FakeGrid(QStringList keys, QList<QStringList> rows) : keys(std::move(keys)), rows(std::move(rows)) {}
    int DataRowCount() const override { return rows.size(); }
    bool HasColumn(const QString& key) const override { return keys.contains(key); }
    // An unknown key gives index -1, for which value() returns an empty string instead of failing.
    QString CellText(int row, const QString& key) const override { return rows[row].value(keys.indexOf(key)); }
    void SetCellText(int row, const QString& key, const QString& text) override
    {
        // Writing to a column the grid lacks fails the test here, before -1 could be used as an
        // index.
        ASSERT_TRUE(HasColumn(key));
        rows[row][keys.indexOf(key)] = text;
    }
    QStringList keys;
    QList<QStringList> rows;
};

}  // namespace

// Each test starts with three records whose short name is 'old', so an untouched record can be
// told from a rewritten one.
class PinyinCodesTest : public ::testing::TestWithParam<db::Kind> {
protected:
    void SetUp() override
    {
        SKIP_UNLESS_BACKEND(GetParam());
        fresh = std::make_unique<testdb::Fresh>(GetParam());
        ASSERT_TRUE(c().Execute(QStringLiteral("CREATE TABLE Pub_CJB (ID INTEGER PRIMARY KEY, Name VARCHAR(50), SName VARCHAR(50))")));
        for (int id = 1; id <= 3; ++id)
            ASSERT_TRUE(c().Execute(QStringLiteral("INSERT INTO Pub_CJB VALUES (?, ?, 'old')"), {id, QStringLiteral("x")}));
        msgbox::TakeShown();
    }
    db::Connection& c() { return fresh->conn(); }
    QStringList snames()
    {
        QStringList out;
        auto rs = c().OpenRecordset(QStringLiteral("SELECT SName FROM Pub_CJB ORDER BY ID"));
        // If the query fails, the loop does not run and the empty list makes the caller's
        // comparison fail.
        for (; rs && !rs->Eof(); rs->MoveNext())
            out << rs->Text(QStringLiteral("SName"));
        return out;
    }
    std::unique_ptr<testdb::Fresh> fresh;
};

TEST_P(PinyinCodesTest, WritesInitialsToTableAndGridAndReportsProgress)
{
    // The rows stand in the order 1, 3, 2, so the result is right only if records are matched by
    // id and not by position. The second name carries SQL that would empty the table if it were
    // pasted into the statement.
    FakeGrid grid({"ID", "Name", "SName"},
                  {{"1", "眼镜店", ""}, {"3", "x'); DELETE FROM Pub_CJB; --", ""}, {"2", "镜片", ""}});
    QStringList events;
    PinyinProgress progress{[&](const QString& t) { events << "on:" + t; },
                            [&](int v) { events << QString::number(v); },
                            [&](const QString&) { events << "off"; }};
    BuildPinyinCodes(grid, QStringLiteral("Pub_CJB"), c(), progress);
    EXPECT_EQ(snames(), (QStringList{"YJD", "JP", "x****DELETE*FROM*Pub*CJB****"}));
    EXPECT_EQ(grid.rows[0][2], QStringLiteral("YJD"));
    EXPECT_EQ(grid.rows[2][2], QStringLiteral("JP"));
    // The percentage is rounded after each of the three rows: 1/3 gives 33, 2/3 gives 67, then
    // 100. The caption comes before the first value and the closing call after the last.
    EXPECT_EQ(events, (QStringList{"on:开始转换，请耐心等待！", "33", "67", "100", "off"}));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QStringLiteral("拼音码生成成功！"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Information);
}

TEST_P(PinyinCodesTest, LeavesRecordsAloneWhereTheGridCannotSayWhichOrWhat)
{
    // The table is not reset between the cases, so the only one that changes a record stands last.
    const struct {
        QStringList keys;
        QList<QStringList> rows;
        QString table;
        QStringList expected;
        int messages;
    } cases[] = {
        // No Name column: the short names stay.
        {{"ID", "SName"}, {{"1", ""}, {"2", ""}}, "Pub_CJB", {"old", "old", "old"}, 0},
        // Only the header row: nothing at all.
        {{"ID", "Name"}, {}, "Pub_CJB", {"old", "old", "old"}, 0},
        // A table name that is no plain name never reaches the statement.
        {{"ID", "Name"}, {{"1", "a"}}, "Pub_CJB Set Name='z' --", {"old", "old", "old"}, 0},
        // A row without a numeric id updates nothing, not even the row before it.
        {{"ID", "Name"}, {{"2", "镜片"}, {"abc", "眼镜"}, {"", "眼镜"}}, "Pub_CJB", {"old", "JP", "old"}, 1},
    };
    for (const auto& k : cases) {
        FakeGrid grid(k.keys, k.rows);
        BuildPinyinCodes(grid, k.table, c());
        EXPECT_EQ(snames(), k.expected) << k.keys.join(',').toStdString();
        EXPECT_EQ(msgbox::TakeShown().size(), k.messages);
    }
}

TEST_P(PinyinCodesTest, AFailedUpdateIsNotReportedAsSuccess)
{
    // The cell starts as "keep" to show that the grid is not filled in when the record could not
    // be updated.
    FakeGrid grid({"ID", "Name", "SName"}, {{"1", "镜片", "keep"}});
    BuildPinyinCodes(grid, QStringLiteral("NoSuchTable"), c());
    EXPECT_EQ(grid.rows[0][2], QStringLiteral("keep"));
    const auto shown = msgbox::TakeShown();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown[0].text, QStringLiteral("拼音码生成成功！"));
    EXPECT_EQ(shown[0].icon, msgbox::Icon::Exclamation);
}

INSTANTIATE_TEST_SUITE_P(Backends, PinyinCodesTest, ::testing::ValuesIn(testdb::Backends()), testdb::BackendName);
