/*
 * Reads the parts of a zip package. ZipRead::Open loads the whole file and indexes its central
 * directory by lower-case name; PackedPart then hands out an entry's bytes still packed, and
 * ZipPart streams one entry unpacked as a QIODevice, checking it against its recorded size and
 * checksum and the caller's limits. Both point into the data ZipRead holds, so it must outlive
 * them and not be reopened meanwhile. A ZipPart serves one entry, as its counters are not reset by
 * Open.
 */
#include "platform/sheet/ZipRead.h"

#include <zlib.h>

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstring>

namespace sheet {

namespace {

quint16 u16(const QByteArray& d, qsizetype at)
{
    // Low byte first: 34 12 reads as 0x1234. The uchar casts keep bytes from 0x80 up from turning
    // negative. Callers check the bounds.
    return static_cast<quint16>(static_cast<uchar>(d[at]) | static_cast<uchar>(d[at + 1]) << 8);
}

quint32 u32(const QByteArray& d, qsizetype at)
{
    return static_cast<quint32>(u16(d, at)) | static_cast<quint32>(u16(d, at + 2)) << 16;
}

// The whole package is held in memory, so this also bounds what Open allocates.
constexpr qint64 kMaxPackage = 1024LL * 1024 * 1024;

// Where the packed bytes of an entry start; -1 when its record is damaged.
qsizetype packedStart(const QByteArray& data, quint32 offset, quint32 compressed)
{
    const qsizetype local = offset;
    if (local + 30 > data.size() || u32(data, local) != 0x04034b50)
        return -1;
    // The lengths of name and extra field are read from the local record, as they may differ from
    // those in the directory.
    const qsizetype start = local + 30 + u16(data, local + 26) + u16(data, local + 28);
    return start + static_cast<qint64>(compressed) > data.size() ? -1 : start;
}

}  // namespace

bool ZipRead::Open(const QString& path)
{
    mEntries.clear();
    mOrder.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 22 || f.size() > kMaxPackage)
        return false;
    mData = f.readAll();
    // The end record lies within the last 64 KiB (its comment) plus 22 bytes.
    const qsizetype from = std::max<qsizetype>(0, mData.size() - 65557);
    qsizetype end = -1;
    for (qsizetype at = mData.size() - 22; at >= from; --at)
        if (u32(mData, at) == 0x06054b50) {
            end = at;
            break;
        }
    if (end < 0)
        return false;
    const quint16 count = u16(mData, end + 10);
    qsizetype at = u32(mData, end + 16);
    for (int i = 0; i < count; ++i) {
        // Checked for each entry, since the position follows from lengths the file itself gives.
        if (at < 0 || at + 46 > mData.size() || u32(mData, at) != 0x02014b50)
            return false;
        Entry e;
        e.method = u16(mData, at + 10);
        e.compressed = u32(mData, at + 20);
        e.size = u32(mData, at + 24);
        e.crc = u32(mData, at + 16);
        const quint16 nameLength = u16(mData, at + 28);
        const quint16 extra = u16(mData, at + 30);
        const quint16 comment = u16(mData, at + 32);
        e.offset = u32(mData, at + 42);
        if (at + 46 + nameLength > mData.size())
            return false;
        const QString name = QString::fromUtf8(mData.constData() + at + 46, nameLength);
        // Names differing only in case count as one, and the first entry wins. mOrder keeps the
        // spelling of the file.
        if (!mEntries.contains(name.toLower())) {
            mEntries.insert(name.toLower(), e);
            mOrder << name;
        }
        at += 46 + nameLength + extra + comment;
    }
    return true;
}

bool ZipRead::PackedPart(const QString& name, Packed& out) const
{
    const auto it = mEntries.constFind(name.toLower());
    if (it == mEntries.constEnd())
        return false;
    const qsizetype start = packedStart(mData, it->offset, it->compressed);
    if (start < 0)
        return false;
    out.method = it->method;
    out.crc = it->crc;
    out.size = it->size;
    // No copy is made: the bytes are valid only while this ZipRead keeps its data.
    out.bytes = QByteArray::fromRawData(mData.constData() + start, it->compressed);
    return true;
}

ZipPart::~ZipPart()
{
    // Set only after inflateInit2 succeeded, so inflateEnd is never called on an unprepared
    // stream.
    if (mInflating)
        inflateEnd(&mZ);
}

ZipRead::Status ZipPart::Open(const ZipRead& zip, const QString& name, qint64 limit, qint64 runLimit)
{
    const auto it = zip.mEntries.constFind(name.toLower());
    if (it == zip.mEntries.constEnd())
        return mStatus = ZipRead::Status::Missing;
    const ZipRead::Entry& e = *it;
    // 0xFFFFFFFF in a size field means the real size is in a ZIP64 record, which is not read here.
    // The declared size is held to the limit before anything is unpacked.
    if (e.size == 0xFFFFFFFFu || e.compressed == 0xFFFFFFFFu || static_cast<qint64>(e.size) > limit)
        return mStatus = ZipRead::Status::TooLarge;
    const QByteArray& data = zip.mData;
    const qsizetype start = packedStart(data, e.offset, e.compressed);
    // Only stored (0) and deflated (8) entries are read, and a stored one must be as long packed
    // as unpacked.
    if (start < 0 || (e.method != 0 && e.method != 8) || (e.method == 0 && e.compressed != e.size))
        return mStatus = ZipRead::Status::Bad;
    mEntry = e;
    mSource = data.constData() + start;
    mLimit = limit;
    mRunLimit = runLimit;
    if (e.method == 8) {
        std::memset(&mZ, 0, sizeof mZ);
        // Negative window bits tell zlib to expect raw deflate data without its own header, as zip
        // entries hold it.
        if (inflateInit2(&mZ, -MAX_WBITS) != Z_OK)
            return mStatus = ZipRead::Status::Bad;
        mInflating = true;
        mZ.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mSource));
        mZ.avail_in = e.compressed;
    }
    mStatus = ZipRead::Status::Ok;
    QIODevice::open(QIODevice::ReadOnly);
    return mStatus;
}

bool ZipPart::atEnd() const
{
    // QIODevice reads ahead into its own buffer, so the last bytes may still wait there when the
    // source is done.
    return (mDone || mStatus != ZipRead::Status::Ok) && QIODevice::bytesAvailable() == 0;
}

qint64 ZipPart::fail(ZipRead::Status status)
{
    mStatus = status;
    setErrorString(status == ZipRead::Status::TooLarge ? QStringLiteral("part too large") : QStringLiteral("bad part"));
    return -1;
}

void ZipPart::finish()
{
    mDone = true;
    // A part longer than declared is caught in readData; this catches a shorter one and a wrong
    // checksum.
    if (mRead != static_cast<qint64>(mEntry.size) || mCrc != mEntry.crc)
        fail(ZipRead::Status::Bad);
}

qint64 ZipPart::readData(char* data, qint64 maxlen)
{
    if (mStatus != ZipRead::Status::Ok)
        return -1;
    if (mDone || maxlen <= 0)
        return mDone ? -1 : 0;
    qint64 got = 0;
    if (!mInflating) {
        // Never more than what is left, so the copy stays within the entry.
        got = std::min<qint64>(maxlen, static_cast<qint64>(mEntry.size) - mRead);
        std::memcpy(data, mSource + mRead, static_cast<size_t>(got));
    } else {
        mZ.next_out = reinterpret_cast<Bytef*>(data);
        // At most 1 MiB a call, so the limits below are tested before much more is unpacked.
        mZ.avail_out = static_cast<uInt>(std::min<qint64>(maxlen, 1 << 20));
        const uInt room = mZ.avail_out;
        const int rc = inflate(&mZ, Z_NO_FLUSH);
        got = room - mZ.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END)
            return fail(ZipRead::Status::Bad);
        if (rc == Z_OK && got == 0)
            return fail(ZipRead::Status::Bad);  // no progress: the stream is cut short
        if (rc == Z_STREAM_END)
            mDone = true;
    }
    mRead += got;
    // The declared size alone is not relied on: the bytes that really come out are counted against
    // it and the limit.
    if (mRead > mLimit || mRead > static_cast<qint64>(mEntry.size))
        return fail(mRead > mLimit ? ZipRead::Status::TooLarge : ZipRead::Status::Bad);
    mCrc = static_cast<quint32>(crc32(mCrc, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(got)));
    // The run since the last tag bracket.
    qint64 i = got;
    while (i > 0 && data[i - 1] != '<' && data[i - 1] != '>')
        --i;
    // Carried from call to call: "ab>cde" leaves a run of 3, and "fg" after it makes 5. A run
    // limit of 0 turns the check off.
    mRun = i > 0 ? got - i : mRun + got;
    if (mRunLimit > 0 && mRun > mRunLimit)
        return fail(ZipRead::Status::TooLarge);
    // A stored part ends when its size is reached, a deflated one when zlib reports the end of the
    // stream.
    if (!mInflating ? mRead == static_cast<qint64>(mEntry.size) : mDone)
        finish();
    // finish may just have found the part bad, and its last bytes are then withheld.
    if (mStatus != ZipRead::Status::Ok)
        return -1;
    return got;
}

ZipRead::Status ZipPart::ReadAll(QByteArray& out)
{
    out.clear();
    char buffer[65536];
    for (;;) {
        const qint64 got = read(buffer, sizeof buffer);
        // Both the end and a failure stop the loop; mStatus tells them apart.
        if (got <= 0)
            break;
        out.append(buffer, got);
    }
    // A part that failed midway leaves no partial bytes with the caller.
    if (mStatus != ZipRead::Status::Ok)
        out.clear();
    return mStatus;
}

}  // namespace sheet
