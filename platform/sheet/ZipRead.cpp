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
    return static_cast<quint16>(static_cast<uchar>(d[at]) | static_cast<uchar>(d[at + 1]) << 8);
}

quint32 u32(const QByteArray& d, qsizetype at)
{
    return static_cast<quint32>(u16(d, at)) | static_cast<quint32>(u16(d, at + 2)) << 16;
}

constexpr qint64 kMaxPackage = 1024LL * 1024 * 1024;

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
        if (!mEntries.contains(name.toLower())) {
            mEntries.insert(name.toLower(), e);
            mOrder << name;
        }
        at += 46 + nameLength + extra + comment;
    }
    return true;
}

ZipRead::Status ZipRead::Read(const QString& name, QByteArray& out, qint64 limit) const
{
    out.clear();
    const auto it = mEntries.constFind(name.toLower());
    if (it == mEntries.constEnd())
        return Status::Missing;
    const Entry& e = *it;
    if (e.size == 0xFFFFFFFFu || e.compressed == 0xFFFFFFFFu || static_cast<qint64>(e.size) > limit)
        return Status::TooLarge;
    const qsizetype local = e.offset;
    if (local + 30 > mData.size() || u32(mData, local) != 0x04034b50)
        return Status::Bad;
    const qsizetype start = local + 30 + u16(mData, local + 26) + u16(mData, local + 28);
    if (start < 0 || start + static_cast<qint64>(e.compressed) > mData.size())
        return Status::Bad;
    if (e.method == 0) {
        if (e.compressed != e.size)
            return Status::Bad;
        out = mData.mid(start, e.size);
    } else if (e.method == 8) {
        z_stream z;
        std::memset(&z, 0, sizeof z);
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return Status::Bad;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(mData.constData() + start));
        z.avail_in = e.compressed;
        char buffer[65536];
        int rc = Z_OK;
        while (rc == Z_OK) {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            rc = inflate(&z, Z_NO_FLUSH);
            const qsizetype got = static_cast<qsizetype>(sizeof buffer - z.avail_out);
            if (out.size() + got > limit) {
                inflateEnd(&z);
                out.clear();
                return Status::TooLarge;
            }
            out.append(buffer, got);
            if (rc == Z_BUF_ERROR && z.avail_in == 0)
                break;
        }
        inflateEnd(&z);
        if (rc != Z_STREAM_END) {
            out.clear();
            return Status::Bad;
        }
    } else {
        return Status::Bad;
    }
    if (crc32(0L, reinterpret_cast<const Bytef*>(out.constData()), static_cast<uInt>(out.size())) != e.crc) {
        out.clear();
        return Status::Bad;
    }
    return Status::Ok;
}

}  // namespace sheet
