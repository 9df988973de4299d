/*
 * Checks how clsIniFile reads and writes a profile file, and how IniBatch holds writes back,
 * against a real file in a temporary folder. A test puts raw bytes on disk, goes through an object
 * bound to that path, then compares the returned value and ErrorMsg, or the whole file byte for
 * byte. The table-driven tests put the file back to a known state before each row, so rows do not
 * depend on each other. Errors are reported through ErrorMsg, which stays on the object between
 * calls, so the order of calls within a test matters.
 */
#include "foundation/IniFile.h"

#include <climits>
#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>
#include <QVariant>
#include <string>

namespace {

// ReadInt sets this for a key that is absent or blank. Text that is no number, such as "v", gives
// 0 without it.
const QString kCannotRead = QStringLiteral("不能读取");

class IniFileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("qrsys.ini")); }
    // Replaces the whole file, since WriteOnly truncates. Without the Text flag, CRLF and bytes
    // that are not UTF-8 reach the disk unchanged. The file closes on return, so the next reader
    // sees all of it.
    void put(const QByteArray& bytes)
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened gives an empty array, the same as an empty file, so a test for
    // absence has to ask QFile::exists instead.
    QByteArray contents() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    clsIniFile named()
    {
        clsIniFile ini;
        ini.SpecifyIni(path(), true);
        return ini;
    }
    QTemporaryDir dir;
};

// An empty raw stands for an absent key as well as an empty value, as ReadString does not tell
// them apart.
struct ReadCase {
    const char* file;
    const char* section;
    const char* key;
    const char* raw;      // ReadString
    const char* trimmed;  // ReadStringEx with the default "D"
    int number;           // ReadInt
    bool missing;         // ReadInt reports "不能读取"
};

TEST_F(IniFileTest, ReadsValuesAsTheProfileRulesGiveThem)
{
    // Names match without regard to case or surrounding blanks, and the first match wins: with
    // k=1, k=2 and a later [a] holding k=3, the result is 1. A key above the first section belongs
    // to none. ReadInt takes the leading number, so " -12abc" gives -12, and it accepts hex, so
    // 0x1F gives 31.
    const ReadCase cases[] = {
        {"[A]\nk=v\n", "A", "k", "v", "v", 0, false},
        {"[Sec]\nKey=1\n", "sEC", "kEY", "1", "1", 1, false},
        {"[A]\nk=  v  \n", "A", "k", "  v  ", "v", 0, false},
        {"[A]\n  k  =v\n", "A", "k", "v", "v", 0, false},
        {"[ A ]\nk=v\n", "A", "k", "v", "v", 0, false},
        {"[A]\nk=a=b\n", "A", "k", "a=b", "a=b", 0, false},
        {"[A]\nk=\n", "A", "k", "", "D", 0, true},
        {"[A]\nk=   \n", "A", "k", "   ", "D", 0, true},
        {"[A]\nj=1\n", "A", "k", "", "D", 0, true},
        {"[B]\nk=1\n", "A", "k", "", "D", 0, true},
        {"[B]\nk=b\n[A]\nk=a\n", "A", "k", "a", "a", 0, false},
        {"[A]\nk=1\nk=2\n[a]\nk=3\n", "A", "k", "1", "1", 1, false},
        {"[A]\n;k=c\n", "A", "k", "", "D", 0, true},
        {"k=top\n[A]\nx=1\n", "A", "k", "", "D", 0, true},
        {"\xEF\xBB\xBF[A]\r\nk=v\r\n", "A", "k", "v", "v", 0, false},
        {"[A]\nk= -12abc\n", "A", "k", " -12abc", "-12abc", -12, false},
        {"[A]\nk=0x1F\n", "A", "k", "0x1F", "0x1F", 31, false},
        {"[A]\nk=0\n", "A", "k", "0", "0", 0, false},
        {"[A]\nk=-2147483648\n", "A", "k", "-2147483648", "-2147483648", INT_MIN, false},
        {"[DBSet]\nDBProj=镜架 店\n", "dbset", "dbproj", "镜架 店", "镜架 店", 0, false},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.file);
        put(c.file);
        clsIniFile ini = named();
        EXPECT_EQ(ini.ReadString(c.section, c.key), QString::fromUtf8(c.raw));
        EXPECT_EQ(ini.ReadStringEx(c.section, c.key, QStringLiteral("D")).toString(), QString::fromUtf8(c.trimmed));
        // A marker left in place before the call shows that a successful ReadInt does not touch
        // ErrorMsg, not even to clear it.
        ini.ErrorMsg = QStringLiteral("earlier");
        EXPECT_EQ(ini.ReadInt(c.section, c.key), c.number);
        EXPECT_EQ(ini.ErrorMsg, c.missing ? kCannotRead : QStringLiteral("earlier"));
    }
}

// The default comes back as the variant passed in, not as text: the int 7 is still an int.
TEST_F(IniFileTest, DefaultOfReadStringExKeepsItsType)
{
    put("[A]\nk=\n");
    clsIniFile ini = named();
    const QVariant v = ini.ReadStringEx(QStringLiteral("A"), QStringLiteral("k"), 7);
    EXPECT_EQ(v.typeId(), QMetaType::Int);
    EXPECT_EQ(v.toInt(), 7);
}

TEST_F(IniFileTest, WithoutAFileNothingIsReadOrWritten)
{
    clsIniFile ini;
    EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("k")), QString());
    // With no file named the result is empty, not the default "D"; the default stands in only for
    // a blank or absent value.
    EXPECT_EQ(ini.ReadStringEx(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("D")).toString(), QString());
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("没有指定 INI 文件"));
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("没有指定 INI 文件"));
    EXPECT_EQ(ini.ReadInt(QStringLiteral("A"), QStringLiteral("k")), 0);
    // ReadInt replaces the message about the unnamed file with its own.
    EXPECT_EQ(ini.ErrorMsg, kCannotRead);

    // A blank path counts as specified, so the write gets as far as failing and the message
    // differs from the one above.
    ini.SpecifyIni(QStringLiteral("   "), true);
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("写入失败"));

    // Blanks around the path are dropped. The successful write then clears the message left by the
    // failed one.
    ini.SpecifyIni(QStringLiteral("  ") + path() + QStringLiteral(" "), false);
    EXPECT_EQ(ini.FilePath(), path());
    EXPECT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, QString());
}

// A null before means that no file exists at the start. The refusal table leaves after null,
// because there the file must stay as it was.
struct WriteCase {
    const char* before;
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

TEST_F(IniFileTest, WritesInPlaceAndKeepsTheRestOfTheFile)
{
    // Only what follows the equals sign is replaced: "Key = old" becomes "Key =new", keeping the
    // key's spelling and the blank before the sign. A new key goes after the last filled line of
    // its section, ahead of the blank line before [B]; a new section goes at the end. Line
    // endings, the byte order mark and bytes that are not UTF-8 survive.
    const WriteCase cases[] = {
        {nullptr, "A", "k", "v", "[A]\nk=v\n"},
        {"[A]\nKey = old\nz=1\n", "a", "KEY", "new", "[A]\nKey =new\nz=1\n"},
        {"[A]\nx=1\n\n[B]\ny=2\n", "A", "k", "v", "[A]\nx=1\nk=v\n\n[B]\ny=2\n"},
        {"; settings\n[A]\nx=1\n", "B", "k", "v", "; settings\n[A]\nx=1\n[B]\nk=v\n"},
        {"[A]\r\nx=1\r\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
        {"\xEF\xBB\xBF[A]\nx=1\n", "A", "x", "2", "\xEF\xBB\xBF[A]\nx=2\n"},
        {"[A]\nk=1\n[A]\nk=2\n", "A", "k", "9", "[A]\nk=9\n[A]\nk=2\n"},
        {"[A]\nk=1\n", "A", "k", "", "[A]\nk=\n"},
        {"[A]\nname=\xBE\xB5\xBC\xDC\nx=1\n", "A", "x", "2", "[A]\nname=\xBE\xB5\xBC\xDC\nx=2\n"},
        {"[SOFTWARE\\QRSoft\\shop\\Setting]\n", "software\\qrsoft\\shop\\setting", "DftPathWork", " /home/镜 ",
         "[SOFTWARE\\QRSoft\\shop\\Setting]\nDftPathWork= /home/镜 \n"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.after);
        // Clears the previous row's file, which the row with a null before would otherwise find.
        QFile::remove(path());
        if (c.before)
            put(c.before);
        clsIniFile ini = named();
        EXPECT_TRUE(ini.WriteString(c.section, c.key, QString::fromUtf8(c.value)));
        EXPECT_EQ(contents(), QByteArray(c.after));
        // Another object on the same file sees the value at once.
        EXPECT_EQ(named().ReadString(c.section, c.key), QString::fromUtf8(c.value));
    }
}

// Each of these would read back as something else. The first value would add a [DBSet] section of
// its own, and key "k=2" with value "v" would give the line "k=2=v", which reads as key k with
// value "2=v".
TEST_F(IniFileTest, RefusesWritesThatWouldChangeTheFileLayout)
{
    const char* const before = "[A]\nk=1\n";
    const WriteCase cases[] = {
        {before, "A", "k", "1\n[DBSet]\nDBPwd=x", nullptr},
        {before, "A", "k", "1\rx", nullptr},
        {before, "A", "k=2", "v", nullptr},
        {before, "A", "[B]", "v", nullptr},
        {before, "A", ";k", "v", nullptr},
        {before, "A", "  ", "v", nullptr},
        {before, "A]\n[B", "k", "v", nullptr},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "/" + c.value);
        put(before);
        clsIniFile ini = named();
        EXPECT_FALSE(ini.WriteString(c.section, c.key, c.value));
        EXPECT_EQ(ini.ErrorMsg, QStringLiteral("写入失败"));
        EXPECT_EQ(contents(), QByteArray(before));
    }
}

TEST_F(IniFileTest, WriteIntoAMissingFolderFails)
{
    clsIniFile ini;
    ini.SpecifyIni(dir.filePath(QStringLiteral("no/such/qrcfg.ini")), true);
    EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(ini.ErrorMsg, QStringLiteral("写入失败"));
    // The failed write leaves no file behind.
    EXPECT_FALSE(QFile::exists(ini.FilePath()));
}

// Writes in a batch are read back at once and reach the file together when
// the outermost batch ends, over what another program wrote meanwhile.
TEST_F(IniFileTest, ABatchWritesTheFileOnceWhenItEnds)
{
    put("[A]\nx=1\n");
    {
        IniBatch batch;
        clsIniFile ini = named();
        EXPECT_TRUE(ini.WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("2")));
        {
            IniBatch inner;
            // This object is gone at the end of the statement, yet its write is read back below,
            // so pending writes are not kept in the object that made them.
            EXPECT_TRUE(named().WriteString(QStringLiteral("B"), QStringLiteral("y"), QStringLiteral("3")));
        }
        EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x")), QStringLiteral("2"));
        EXPECT_EQ(named().ReadInt(QStringLiteral("B"), QStringLiteral("y")), 3);
        // The inner batch has ended, but the outer one is still open, so the file is untouched.
        EXPECT_EQ(contents(), QByteArray("[A]\nx=1\n"));
        // Another program's write, straight to the file.
        put("[A]\nx=1\nz=7\n");
        // A write refused for its layout is refused in a batch too.
        EXPECT_FALSE(ini.WriteString(QStringLiteral("A"), QStringLiteral("k=2"), QStringLiteral("v")));
    }
    // The pending keys are applied to the file as it is now, not to the text read earlier: z=7
    // stays, x becomes 2 and [B] is added at the end.
    EXPECT_EQ(contents(), QByteArray("[A]\nx=2\nz=7\n[B]\ny=3\n"));
    // Outside a batch each write reaches the file at once.
    EXPECT_TRUE(named().WriteString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("4")));
    EXPECT_EQ(contents(), QByteArray("[A]\nx=4\nz=7\n[B]\ny=3\n"));
}

}  // namespace
