/*
 * Reads and writes a sectioned binary file through one QFile whose position is shared by every
 * value call. Values carry no type or name, so a reader must ask for them in exactly the order
 * they were written. While writing, sections are only collected in memory; CloseFile appends their
 * table and fills in the header, which until then is zero. Opening for reading checks the
 * identification, loads the header fields and then the table, and a failure at any step closes the
 * file again.
 */
#include "foundation/SectionFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QIODevice>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QtEndian>

namespace {

constexpr char kIdent[] = "TlSoft DATA";
constexpr qsizetype kIdentSize = 11;
constexpr qint64 kHeaderSize = 1024;
// The kOff values are file offsets counted from 0, unlike the stored positions, which count from
// 1.
constexpr qint64 kOffType = 16;
constexpr qint64 kOffVerMajor = 32;
constexpr qint64 kOffVerMinor = 36;
constexpr qint64 kOffSectCount = 64;
constexpr qint64 kOffTablePos = 68;
// Two length-prefixed texts of up to 255 bytes take at most 512 bytes from here, ending at 704,
// well inside the header.
constexpr qint64 kOffPasswords = 192;
// One length byte, 11 name bytes and a 4-byte start position make the 16 bytes of a table entry.
constexpr qint64 kEntrySize = 16;
constexpr qint64 kEntryPosOffset = 12;
constexpr char kScrambleKey[] = "qzlwnd4729";
constexpr int kScrambleKeySize = 10;

QByteArray toAnsi(const QString& text)
{
    // Where Qt has no GBK codec the system's local encoding is used, and fromAnsi falls back the
    // same way.
    QStringEncoder enc("GBK");
    return enc.isValid() ? QByteArray(enc(text)) : text.toLocal8Bit();
}

QString fromAnsi(const QByteArray& bytes)
{
    QStringDecoder dec("GBK");
    return dec.isValid() ? QString(dec(bytes)) : QString::fromLocal8Bit(bytes);
}

// Byte length of the character starting at i: two for a lead byte of code page 936.
qsizetype charLength(const QByteArray& bytes, qsizetype i)
{
    // A lead byte at the very end has no partner and counts as a single byte, so callers never
    // step past the array.
    const auto b = static_cast<unsigned char>(bytes.at(i));
    return b >= 0x81 && b <= 0xFE && i + 1 < bytes.size() ? 2 : 1;
}

// The longest prefix of whole characters that fits into max bytes.
QByteArray cutAnsi(const QByteArray& bytes, qsizetype max)
{
    qsizetype i = 0;
    while (i < bytes.size()) {
        const qsizetype n = charLength(bytes, i);
        // With max 15, eight two-byte characters are cut to seven, 14 bytes, rather than splitting
        // the last one.
        if (i + n > max)
            break;
        i += n;
    }
    return bytes.left(i);
}

QByteArray int32Bytes(qint32 v)
{
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

}  // namespace

clsBinaryFile::~clsBinaryFile()
{
    CloseFile();
}

QByteArray clsBinaryFile::ScramblePwd(const QByteArray& bytes)
{
    QByteArray out = bytes;
    int k = 0;
    qsizetype i = 0;
    while (i < out.size()) {
        // The key advances once per character, not per byte. Lead bytes stay as they are and ASCII
        // stays below 0x80, so a second pass over such text finds the same character boundaries
        // and restores it.
        const qsizetype n = charLength(out, i);
        // A double-byte character's code changes in its second byte only.
        out[i + n - 1] = static_cast<char>(out.at(i + n - 1) ^ kScrambleKey[k]);
        k = (k + 1) % kScrambleKeySize;
        i += n;
    }
    return out;
}

QString clsBinaryFile::SectName(int iBlock) const
{
    return iBlock >= 1 && iBlock <= SectCount() ? mSects[iBlock - 1].name : QString();
}

bool clsBinaryFile::IndexBlock(int iBlock)
{
    if (iBlock < 1 || iBlock > SectCount() || !mFile.isOpen())
        return false;
    // Stored positions count from 1 and seek counts from 0: a section right behind the header is
    // stored as 1025 and found at offset 1024.
    return mFile.seek(mSects[iBlock - 1].start - 1);
}

bool clsBinaryFile::GotoSect(const QString& sSectName)
{
    for (int i = 0; i < SectCount(); ++i)
        if (mSects[i].name == sSectName)
            return IndexBlock(i + 1);
    return false;
}

void clsBinaryFile::AddSect(const QString& sSectName, qint32 sSectPosi)
{
    Sect s;
    s.name = sSectName;
    // Position 0 is never a real start, as positions count from 1, so it can stand for "here". The
    // section has no stored length; the values that follow simply belong to it.
    if (sSectPosi != 0) {
        s.start = sSectPosi;
        if (mFile.isOpen())
            mFile.seek(sSectPosi - 1);
    } else {
        s.start = mFile.isOpen() ? static_cast<qint32>(mFile.pos() + 1) : 1;
    }
    mSects.push_back(s);
}

void clsBinaryFile::closeUnfinished()
{
    // Closes without writing table or header, so CloseFile must do that work before it calls this.
    if (mFile.isOpen())
        mFile.close();
    mSects.clear();
}

qint32 clsBinaryFile::failOpen(qint32 code, const QString& text)
{
    // The file name is kept for the caller, while the section list is dropped so that no half-read
    // table remains visible.
    mLastError = text;
    closeUnfinished();
    return code;
}

bool clsBinaryFile::readExact(char* data, qint64 size)
{
    // A short read counts as a failure, so callers never use a partly filled buffer.
    return size >= 0 && mFile.read(data, size) == size;
}

bool clsBinaryFile::readAt(qint64 offset, char* data, qint64 size)
{
    return mFile.seek(offset) && readExact(data, size);
}

bool clsBinaryFile::readShortText(QByteArray& out)
{
    char len = 0;
    if (!readExact(&len, 1))
        return false;
    // The length goes through unsigned char, as a plain char could turn 200 into a negative size.
    out.resize(static_cast<unsigned char>(len));
    return readExact(out.data(), out.size());
}

void clsBinaryFile::writeShortText(const QByteArray& bytes)
{
    const QByteArray b = cutAnsi(bytes, 255);
    mFile.write(QByteArray(1, static_cast<char>(b.size())) + b);
}

qint32 clsBinaryFile::OpenFileForRead(const QString& sFileName)
{
    closeUnfinished();
    mFileName = sFileName;
    mLastError.clear();
    mFile.setFileName(sFileName);
    if (!mFile.open(QIODevice::ReadOnly))
        return failOpen(QFileInfo::exists(sFileName) ? kErrAccess : kErrFileNotFound, mFile.errorString());
    char ident[16] = {};
    // A file shorter than 16 bytes is reported as the wrong type, not as damaged. Only the first
    // 11 bytes are compared.
    if (!readExact(ident, 16) || QByteArray(ident, kIdentSize) != QByteArray(kIdent, kIdentSize))
        return failOpen(kErrWrongType, QStringLiteral("文件类型错误"));
    const QString bad = QStringLiteral("文件已损坏");
    QByteArray text;
    if (!mFile.seek(kOffType) || !readShortText(text))
        return failOpen(kErrBadFile, bad);
    FileType = fromAnsi(text);
    char num[4];
    if (!readAt(kOffVerMajor, num, 4))
        return failOpen(kErrBadFile, bad);
    VerMajor = qFromLittleEndian<qint32>(num);
    if (!readAt(kOffVerMinor, num, 4))
        return failOpen(kErrBadFile, bad);
    VerMinor = qFromLittleEndian<qint32>(num);
    if (!mFile.seek(kOffPasswords) || !readShortText(text))
        return failOpen(kErrBadFile, bad);
    PwdAccessAll = fromAnsi(ScramblePwd(text));
    // No seek here: the second password starts right after the first, wherever its length puts
    // that.
    if (!readShortText(text))
        return failOpen(kErrBadFile, bad);
    PwdReadOnly = fromAnsi(ScramblePwd(text));
    if (!readSectTable())
        return failOpen(kErrBadFile, bad);
    mLoading = true;
    return 0;
}

bool clsBinaryFile::readSectTable()
{
    mSects.clear();
    char num[4];
    if (!readAt(kOffSectCount, num, 4))
        return false;
    const qint32 count = qFromLittleEndian<qint32>(num);
    if (!readAt(kOffTablePos, num, 4))
        return false;
    const qint64 table = qFromLittleEndian<qint32>(num) - 1;
    // Done in 64 bits, so a large count cannot overflow, and before reserve, so a damaged count
    // cannot ask for more entries than the file can hold.
    if (count < 0 || table < 0 || table + kEntrySize * count > mFile.size())
        return false;
    mSects.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        const qint64 entry = table + kEntrySize * i;
        QByteArray name;
        // The start position is read at a fixed offset within the entry, whatever length the name
        // gave.
        if (!mFile.seek(entry) || !readShortText(name) || !readAt(entry + kEntryPosOffset, num, 4))
            return false;
        mSects.push_back({fromAnsi(name), qFromLittleEndian<qint32>(num)});
    }
    return true;
}

qint32 clsBinaryFile::OpenFileForWrite(const QString& sFileName)
{
    closeUnfinished();
    mFileName = sFileName;
    mLastError.clear();
    if (QFileInfo::exists(sFileName) && !sFileName.isEmpty()) {
        const QString backup = sFileName.chopped(1) + QLatin1Char('$');
        // QFile::rename does not overwrite, so an older backup has to go first.
        if (QFileInfo::exists(backup) && !QFile::remove(backup))
            return failOpen(kErrAccess, QStringLiteral("不能删除旧的备份文件 ") + backup);
        if (!QFile::rename(sFileName, backup))
            return failOpen(kErrAccess, QStringLiteral("不能备份文件 ") + sFileName);
    }
    mFile.setFileName(sFileName);
    if (!mFile.open(QIODevice::ReadWrite | QIODevice::Truncate))
        return failOpen(kErrAccess, mFile.errorString());
    // From here on CloseFile treats the file as one being written and will finish it.
    mLoading = false;
    mSects.clear();
    // The header stays zero where nothing is written into it.
    if (mFile.write(QByteArray(kHeaderSize, '\0')) != kHeaderSize)
        return failOpen(kErrAccess, mFile.errorString());
    return 0;
}

void clsBinaryFile::writeSectTable()
{
    // Marker and table go to the current position, so that must be the end of the data when
    // CloseFile is called; after jumping back to an earlier section they would overwrite what
    // follows.
    mFile.write(QByteArray(kEntrySize, '\xFF'));
    const qint64 table = mFile.pos();
    for (size_t i = 0; i < mSects.size(); ++i) {
        const qint64 entry = table + kEntrySize * static_cast<qint64>(i);
        QByteArray field = cutAnsi(toAnsi(mSects[i].name), 11);
        field.prepend(static_cast<char>(field.size()));
        // A 4-byte name gives 5 bytes with its length, then 7 zeros up to offset 12, then the
        // start position.
        field.append(QByteArray(kEntryPosOffset - field.size(), '\0'));
        field.append(int32Bytes(mSects[i].start));
        mFile.seek(entry);
        mFile.write(field);
    }
    mFile.seek(kOffSectCount);
    mFile.write(int32Bytes(SectCount()));
    // The table position belongs directly behind the count, so no second seek is needed. It is
    // stored counting from 1.
    mFile.write(int32Bytes(static_cast<qint32>(table + 1)));
}

void clsBinaryFile::CloseFile()
{
    if (mFile.isOpen() && !mLoading) {
        // The table comes first because it relies on the position left by the last value; the
        // header writes below move it. The destructor also ends up here, so a writer that goes out
        // of scope is still finished.
        writeSectTable();
        mFile.seek(0);
        mFile.write(kIdent, kIdentSize);
        mFile.seek(kOffType);
        const QByteArray type = cutAnsi(toAnsi(FileType), 15);
        mFile.write(QByteArray(1, static_cast<char>(type.size())) + type);
        mFile.seek(kOffVerMajor);
        mFile.write(int32Bytes(VerMajor));
        mFile.write(int32Bytes(VerMinor));
        mFile.seek(kOffPasswords);
        // The order of the two passwords must match OpenFileForRead, which finds the second only
        // by the length of the first.
        writeShortText(ScramblePwd(cutAnsi(toAnsi(PwdAccessAll), 255)));
        writeShortText(ScramblePwd(cutAnsi(toAnsi(PwdReadOnly), 255)));
    }
    mFileName.clear();
    closeUnfinished();
}

bool clsBinaryFile::ReadBool()
{
    char b[2];
    // A Boolean takes two bytes, and a non-zero value in either one counts as true.
    return readExact(b, 2) && (b[0] != 0 || b[1] != 0);
}

void clsBinaryFile::WriteBool(bool blnValue)
{
    mFile.write(QByteArray(2, blnValue ? '\xFF' : '\0'));
}

qint32 clsBinaryFile::ReadLong(bool* ok)
{
    char b[4];
    const bool got = readExact(b, 4);
    // A stored 0 and a missing value both return 0; only ok tells them apart.
    if (ok)
        *ok = got;
    return got ? qFromLittleEndian<qint32>(b) : 0;
}

void clsBinaryFile::WriteLong(qint32 lngValue)
{
    mFile.write(int32Bytes(lngValue));
}

double clsBinaryFile::ReadDouble()
{
    char b[8];
    return readExact(b, 8) ? qFromLittleEndian<double>(b) : 0.0;
}

void clsBinaryFile::WriteDouble(double dblValue)
{
    char b[8];
    qToLittleEndian(dblValue, b);
    mFile.write(b, 8);
}

QByteArray clsBinaryFile::ReadBinary()
{
    bool ok = false;
    const qint32 n = ReadLong(&ok);
    // The length is checked against the bytes left before memory is allocated for it. A length of
    // 0 is a normal empty value.
    if (!ok || n <= 0 || n > mFile.size() - mFile.pos())
        return {};
    QByteArray bytes(n, Qt::Uninitialized);
    return readExact(bytes.data(), n) ? bytes : QByteArray();
}

void clsBinaryFile::WriteBinary(const QByteArray& binValue)
{
    mFile.write(int32Bytes(static_cast<qint32>(binValue.size())));
    mFile.write(binValue);
}

QString clsBinaryFile::ReadString()
{
    return fromAnsi(ReadBinary());
}

void clsBinaryFile::WriteString(const QString& strValue)
{
    // The length written counts encoded bytes, not characters: two Chinese characters give a
    // length of 4.
    WriteBinary(toAnsi(strValue));
}

QImage clsBinaryFile::ReadPicture()
{
    const QByteArray bytes = ReadBinary();
    QImage picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    return picture;
}

void clsBinaryFile::WritePicture(const QImage& picture)
{
    QByteArray bytes;
    if (!picture.isNull()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // A picture that cannot be saved becomes an empty array, so its length is still written
        // and the values after it stay in step.
        if (!picture.save(&buffer, "BMP"))
            bytes.clear();
    }
    WriteBinary(bytes);
}
