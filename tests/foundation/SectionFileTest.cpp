/*
 * Checks a binary file format of named sections, both by reading back what was written and by
 * comparing raw bytes. The fixture writes a sample file into its temporary directory, which one
 * test reads through the class and another byte by byte. A writer opens the file, sets the header
 * fields, adds a section, writes its values and closes. A reader goes to a section and must read
 * the values in the order and types in which they were written.
 */
#include "foundation/SectionFile.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QColor>
#include <QFile>
#include <QImage>
#include <QIODevice>
#include <QLatin1Char>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <QtEndian>

namespace {

// A file that cannot be opened gives an empty array, so it shows up in the comparison that
// follows.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The assertion ends only this helper; the calling test goes on.
void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Little-endian whatever the machine. The offset counts from 0, unlike the positions stored in the
// file, which count from 1. Four bytes must be present there.
qint32 int32At(const QByteArray& bytes, qsizetype offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

class SectionFileTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Two sections named Head and one Lines between them.
    void writeSample(const QString& file)
    {
        clsBinaryFile bf;
        ASSERT_EQ(bf.OpenFileForWrite(file), 0);
        EXPECT_FALSE(bf.IsLoading());
        bf.FileType = QStringLiteral("镜架配置");
        bf.VerMajor = 2;
        bf.VerMinor = -7;
        bf.PwdAccessAll = QStringLiteral("abc123");
        bf.PwdReadOnly = QString();
        bf.AddSect(QStringLiteral("Head"), 0);
        bf.WriteBool(true);
        bf.WriteBool(false);
        bf.WriteLong(-5);
        bf.WriteDouble(3.25);
        bf.WriteString(QStringLiteral("中文abc"));
        bf.WriteString(QString());
        // The length is given because the data begin with a zero byte, at which a plain C string
        // would end.
        bf.WriteBinary(QByteArray("\0\1\2xyz", 6));
        bf.AddSect(QStringLiteral("Lines"), 0);
        bf.WriteLong(42);
        // A second section of the same name, so that lookup by name and lookup by number can be
        // told apart.
        bf.AddSect(QStringLiteral("Head"), 0);
        bf.WriteLong(7);
        EXPECT_EQ(bf.SectCount(), 3);
        bf.CloseFile();
        EXPECT_FALSE(bf.IsOpening());
        EXPECT_EQ(bf.FileName(), QString());
    }

    QTemporaryDir dir;
};

TEST_F(SectionFileTest, ReadsBackWhatWasWritten)
{
    const QString file = path("cfg.dat");
    writeSample(file);

    clsBinaryFile bf;
    ASSERT_EQ(bf.OpenFileForRead(file), 0);
    EXPECT_TRUE(bf.IsOpening());
    EXPECT_TRUE(bf.IsLoading());
    EXPECT_EQ(bf.FileName(), file);
    EXPECT_EQ(bf.FileType, QStringLiteral("镜架配置"));
    EXPECT_EQ(bf.VerMajor, 2);
    EXPECT_EQ(bf.VerMinor, -7);
    EXPECT_EQ(bf.PwdAccessAll, QStringLiteral("abc123"));
    EXPECT_EQ(bf.PwdReadOnly, QString());
    ASSERT_EQ(bf.SectCount(), 3);
    EXPECT_EQ(bf.SectName(1), QStringLiteral("Head"));
    EXPECT_EQ(bf.SectName(2), QStringLiteral("Lines"));
    // Sections are numbered from 1, so 0 and 4 both lie outside the three present and give an
    // empty name. Names match by case: "head" does not find "Head".
    EXPECT_EQ(bf.SectName(0), QString());
    EXPECT_EQ(bf.SectName(4), QString());
    EXPECT_FALSE(bf.IndexBlock(0));
    EXPECT_FALSE(bf.GotoSect(QStringLiteral("head")));

    ASSERT_TRUE(bf.GotoSect(QStringLiteral("Lines")));
    EXPECT_EQ(bf.ReadLong(), 42);
    // Of the two sections with this name the first is found. The other is reached by its number 3
    // below. Going back from Lines to Head shows that sections can be visited in any order.
    ASSERT_TRUE(bf.GotoSect(QStringLiteral("Head")));
    EXPECT_TRUE(bf.ReadBool());
    EXPECT_FALSE(bf.ReadBool());
    EXPECT_EQ(bf.ReadLong(), -5);
    EXPECT_EQ(bf.ReadDouble(), 3.25);
    EXPECT_EQ(bf.ReadString(), QStringLiteral("中文abc"));
    EXPECT_EQ(bf.ReadString(), QString());
    EXPECT_EQ(bf.ReadBinary(), QByteArray("\0\1\2xyz", 6));
    ASSERT_TRUE(bf.IndexBlock(3));
    EXPECT_EQ(bf.ReadLong(), 7);

    // The end marker and the table follow; past the end of the file the
    // readers give their empty values.
    bool ok = true;
    int longs = 0;
    // A zero can be a real value, so the loop ends only when 0 comes with ok false. The limit of
    // 100 stops it if that never happens. The end marker has 16 bytes and the three table entries
    // 16 each, 64 bytes or 16 longs in all.
    while (bf.ReadLong(&ok) != 0 || ok)
        ASSERT_LT(++longs, 100);
    EXPECT_EQ(longs, (16 + 3 * 16) / 4);
    EXPECT_EQ(bf.ReadString(), QString());
    EXPECT_EQ(bf.ReadDouble(), 0.0);
    EXPECT_FALSE(bf.ReadBool());
    bf.CloseFile();
    EXPECT_TRUE(bf.IsLoading()) << "the flag keeps its value after closing";
    EXPECT_EQ(bf.SectCount(), 0);
}

TEST_F(SectionFileTest, FileLayoutIsAsDocumented)
{
    const QString file = path("cfg.dat");
    writeSample(file);
    const QByteArray b = readAll(file);
    // The header takes 1024 bytes; the checks below index into it and need at least that much.
    ASSERT_GT(b.size(), 1024);
    EXPECT_EQ(b.left(16), QByteArray("TlSoft DATA\0\0\0\0\0", 16));
    const QByteArray type = QByteArray::fromHex("beb5bcdcc5e4d6c3");  // 镜架配置 in code page 936
    // Text is stored as a length byte followed by its code page 936 bytes: here 8, for four
    // characters of two bytes.
    EXPECT_EQ(b.mid(16, 1 + type.size()), char(type.size()) + type);
    EXPECT_EQ(int32At(b, 32), 2);
    EXPECT_EQ(int32At(b, 36), -7);
    EXPECT_EQ(int32At(b, 64), 3);
    // Passwords: access-all scrambled, then the empty read-only one as a single zero byte.
    EXPECT_EQ(b.at(192), 6);
    EXPECT_NE(b.mid(193, 6), QByteArray("abc123"));
    // Scrambling the stored bytes once more gives the password back, so the same function works in
    // both directions.
    EXPECT_EQ(clsBinaryFile::ScramblePwd(b.mid(193, 6)), QByteArray("abc123"));
    EXPECT_EQ(b.at(199), 0);
    EXPECT_EQ(b.mid(200, 1024 - 200), QByteArray(1024 - 200, '\0'));
    // The first value sits at position 1025: the bool true.
    EXPECT_EQ(b.mid(1024, 2), QByteArray("\xFF\xFF"));
    // End marker, then the table, which ends the file.
    const qint32 table = int32At(b, 68);
    // table is a position counted from 1, so the table begins at byte table - 1, right after the
    // 16 bytes of the marker.
    EXPECT_EQ(b.mid(table - 1 - 16, 16), QByteArray(16, '\xFF'));
    EXPECT_EQ(b.size(), table - 1 + 3 * 16);
    // An entry has 16 bytes: a length byte and the name, filled up with zeros to 12, then the
    // section's position as a 32-bit number. The first section is at 1025, which is byte 1024.
    EXPECT_EQ(b.mid(table - 1, 12), QByteArray("\x04Head\0\0\0\0\0\0\0", 12));
    EXPECT_EQ(int32At(b, table - 1 + 12), 1025);
}

TEST_F(SectionFileTest, FileWithoutSections)
{
    const QString file = path("empty.dat");
    clsBinaryFile bf;
    ASSERT_EQ(bf.OpenFileForWrite(file), 0);
    bf.CloseFile();
    const QByteArray b = readAll(file);
    // 1024 bytes of header and 16 of end marker, with no table entries after them.
    EXPECT_EQ(b.size(), 1040);
    EXPECT_EQ(b.right(16), QByteArray(16, '\xFF'));
    ASSERT_EQ(bf.OpenFileForRead(file), 0);
    EXPECT_EQ(bf.SectCount(), 0);
    EXPECT_FALSE(bf.GotoSect(QStringLiteral("Head")));
}

TEST_F(SectionFileTest, WritingKeepsThePreviousFileAsBackup)
{
    const QString file = path("x.bin");
    // The backup of x.bin is x.bi$. One already exists, and it must give way to the content that
    // is about to be overwritten.
    writeAll(path("x.bi$"), "older backup");
    writeAll(file, "previous content");
    clsBinaryFile bf;
    ASSERT_EQ(bf.OpenFileForWrite(file), 0);
    bf.AddSect(QStringLiteral("S"), 0);
    bf.WriteLong(1);
    bf.CloseFile();
    EXPECT_EQ(readAll(path("x.bi$")), QByteArray("previous content"));
    ASSERT_EQ(bf.OpenFileForRead(file), 0);
    EXPECT_EQ(bf.SectCount(), 1);
}

TEST_F(SectionFileTest, RefusesFilesThatAreNotOfTheFormat)
{
    writeAll(path("empty"), QByteArray());
    writeAll(path("other"), QByteArray(2000, 'x'));
    // As long as a file without sections and with the right signature, so it passes as the right
    // type. The refusal must come from the section count at byte 64, and it has its own error
    // code.
    QByteArray badTable(1040, '\0');
    badTable.replace(0, 11, "TlSoft DATA");
    qToLittleEndian<qint32>(0x7FFFFFF0, badTable.data() + 64);  // far more sections than the file holds
    qToLittleEndian<qint32>(1025, badTable.data() + 68);
    writeAll(path("badtable"), badTable);
    struct Case {
        const char* name;
        qint32 code;
    };
    const Case cases[] = {
        {"empty", clsBinaryFile::kErrWrongType},
        {"other", clsBinaryFile::kErrWrongType},
        {"missing", clsBinaryFile::kErrFileNotFound},
        {"badtable", clsBinaryFile::kErrBadFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clsBinaryFile bf;
        EXPECT_EQ(bf.OpenFileForRead(path(c.name)), c.code);
        EXPECT_FALSE(bf.IsOpening());
        EXPECT_FALSE(bf.IsLoading());
        // A failed open keeps the name, whereas closing a file empties it.
        EXPECT_EQ(bf.FileName(), path(c.name));
        EXPECT_EQ(bf.SectCount(), 0);
        if (c.code == clsBinaryFile::kErrWrongType) {
            EXPECT_EQ(bf.LastErrorText(), QStringLiteral("文件类型错误"));
        }
    }
}

TEST_F(SectionFileTest, SectionPositions)
{
    const QString file = path("pos.dat");
    clsBinaryFile bf;
    ASSERT_EQ(bf.OpenFileForWrite(file), 0);
    // Position 0 appends. The section starts at 1025 and its two longs of 4 bytes lie at 1025 and
    // 1029, so the section added at 1029 covers the second.
    bf.AddSect(QStringLiteral("First"), 0);
    bf.WriteLong(1);
    bf.WriteLong(2);
    bf.AddSect(QStringLiteral("Again"), 1029);  // overwrites the second value
    bf.WriteLong(3);
    bf.CloseFile();
    ASSERT_EQ(bf.OpenFileForRead(file), 0);
    ASSERT_TRUE(bf.IndexBlock(1));
    EXPECT_EQ(bf.ReadLong(), 1);
    // Reading does not stop at a section's limit: the value after the 1 is the 3 written under the
    // other name.
    EXPECT_EQ(bf.ReadLong(), 3);
    const QByteArray b = readAll(file);
    const qint32 table = int32At(b, 68);
    EXPECT_EQ(int32At(b, table - 1 + 12), 1025);
    EXPECT_EQ(int32At(b, table - 1 + 16 + 12), 1029);
}

TEST_F(SectionFileTest, OverlongTextsAreCutAtWholeCharacters)
{
    const QString file = path("long.dat");
    clsBinaryFile bf;
    ASSERT_EQ(bf.OpenFileForWrite(file), 0);
    // The field has 16 bytes, one of them for the length. 15 bytes hold seven characters of two
    // bytes, and the eighth is dropped whole rather than cut in half.
    bf.FileType = QStringLiteral("镜架镜架镜架镜架");  // 16 bytes
    // A single length byte counts to 255 at most, so 300 characters are cut to 255.
    bf.PwdAccessAll = QString(300, QLatin1Char('p'));
    bf.PwdReadOnly = QStringLiteral("密码ab");
    // The name field has 12 bytes with the length byte, leaving 11: 14 letters are cut to 11, and
    // six characters of two bytes to five.
    bf.AddSect(QStringLiteral("ABCDEFGHIJKLMN"), 0);
    bf.AddSect(QStringLiteral("镜架镜架镜架"), 0);  // 12 bytes
    bf.CloseFile();
    ASSERT_EQ(bf.OpenFileForRead(file), 0);
    EXPECT_EQ(bf.FileType, QStringLiteral("镜架镜架镜架镜"));
    EXPECT_EQ(bf.PwdAccessAll, QString(255, QLatin1Char('p')));
    EXPECT_EQ(bf.PwdReadOnly, QStringLiteral("密码ab"));
    EXPECT_EQ(bf.SectName(1), QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(bf.SectName(2), QStringLiteral("镜架镜架镜"));
}

TEST_F(SectionFileTest, PicturesRoundTrip)
{
    const QString file = path("pic.dat");
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(QColor(10, 120, 200));
    clsBinaryFile bf;
    ASSERT_EQ(bf.OpenFileForWrite(file), 0);
    bf.AddSect(QStringLiteral("Pic"), 0);
    bf.WritePicture(picture);
    // An empty picture must take up its own place in the file. The 9 behind it is read correctly
    // only if both picture reads end exactly where their writes did.
    bf.WritePicture(QImage());
    bf.WriteLong(9);
    bf.CloseFile();
    ASSERT_EQ(bf.OpenFileForRead(file), 0);
    ASSERT_TRUE(bf.GotoSect(QStringLiteral("Pic")));
    const QImage back = bf.ReadPicture();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(4, 3));
    EXPECT_EQ(back.pixelColor(2, 1), QColor(10, 120, 200));
    EXPECT_TRUE(bf.ReadPicture().isNull());
    EXPECT_EQ(bf.ReadLong(), 9);
}

}  // namespace
