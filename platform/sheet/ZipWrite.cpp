/*
 * Builds a zip package front to back: each part goes to the file at once as a local header and its
 * packed bytes, while an entry kept in memory remembers its offset, sizes and check sum. Add packs
 * the bytes first, AddPacked takes them already packed, and both end in put. Close turns the kept
 * entries into the directory, so a package is readable only after Open, the parts and then Close.
 * A failure stays in mOk until the next Open, and Close reports it.
 */
#include "platform/sheet/ZipWrite.h"

#include <zlib.h>

#include <QIODevice>

#include <limits>

namespace sheet {

namespace {

void put16(QByteArray& b, quint16 v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

// Low half first, as zip stores numbers: 0x04034b50 goes out as the bytes 50 4B 03 04.
void put32(QByteArray& b, quint32 v)
{
    put16(b, static_cast<quint16>(v & 0xFFFF));
    put16(b, static_cast<quint16>(v >> 16));
}

// 1 January 1980, the earliest time a zip record holds.
constexpr quint16 kDosTime = 0;
// Years since 1980 from bit 9, the month from bit 5, the day below: 33 in all.
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr quint16 kVersion = 20;
constexpr quint16 kUtf8Names = 0x0800;

// The fields a local header and a directory record share, flags to name length.
void putEntryFields(QByteArray& b, quint16 method, quint32 crc, quint32 compressed, quint32 size, qsizetype nameLength)
{
    put16(b, kUtf8Names);
    put16(b, method);
    put16(b, kDosTime);
    put16(b, kDosDate);
    put32(b, crc);
    put32(b, compressed);
    put32(b, size);
    put16(b, static_cast<quint16>(nameLength));
}

bool deflateAll(const QByteArray& in, QByteArray& out)
{
    z_stream z{};
    // Negative window bits give a raw deflate stream without zlib's header and trailer, which is
    // what method 8 in a zip means.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // Room for the worst case, so that the single Z_FINISH call can end the stream; the surplus is
    // cut off afterwards.
    out.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(in.size()))));
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&z, Z_FINISH);
    out.resize(static_cast<qsizetype>(z.total_out));
    deflateEnd(&z);
    return rc == Z_STREAM_END;
}

}  // namespace

bool ZipWrite::Open(const QString& path)
{
    mEntries.clear();
    mFile.setFileName(path);
    mOk = mFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    return mOk;
}

bool ZipWrite::put(Entry e, const QByteArray& packed)
{
    const qint64 at = mFile.pos();
    // Offsets and sizes have 32 bits in the records and the name length 16, counted in UTF-8
    // bytes, so larger ones are refused before anything is written.
    if (!mOk || at + packed.size() >= std::numeric_limits<quint32>::max() || e.name.size() > 0xFFFF)
        return mOk = false;
    e.offset = static_cast<quint32>(at);
    e.compressed = static_cast<quint32>(packed.size());
    QByteArray head;
    put32(head, 0x04034b50);
    put16(head, kVersion);
    putEntryFields(head, e.method, e.crc, e.compressed, e.size, e.name.size());
    put16(head, 0);  // extra
    head += e.name;
    mOk = mFile.write(head) == head.size() && mFile.write(packed) == packed.size();
    mEntries << e;
    return mOk;
}

bool ZipWrite::Add(const QString& name, const QByteArray& bytes)
{
    Entry e;
    e.name = name.toUtf8();
    e.method = 8;
    e.size = static_cast<quint32>(bytes.size());
    e.crc = static_cast<quint32>(crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    QByteArray packed;
    if (bytes.size() >= std::numeric_limits<uInt>::max() || !deflateAll(bytes, packed))
        return mOk = false;
    return put(e, packed);
}

// The check sum and size are copied as given and not compared with the bytes, so they must belong
// together.
bool ZipWrite::AddPacked(const QString& name, const ZipRead::Packed& packed)
{
    Entry e;
    e.name = name.toUtf8();
    e.method = packed.method;
    e.crc = packed.crc;
    e.size = packed.size;
    return put(e, packed.bytes);
}

bool ZipWrite::Close()
{
    const qint64 at = mFile.pos();
    QByteArray d;
    for (const Entry& e : mEntries) {
        put32(d, 0x02014b50);
        put16(d, kVersion);
        put16(d, kVersion);
        putEntryFields(d, e.method, e.crc, e.compressed, e.size, e.name.size());
        put16(d, 0);  // extra
        put16(d, 0);  // comment
        put16(d, 0);  // disk
        put16(d, 0);  // internal attributes
        put32(d, 0);  // external attributes
        put32(d, e.offset);
        d += e.name;
    }
    const qint64 directory = d.size();
    // The closing record counts entries in 16 bits and holds the directory's size and start in 32.
    const bool fits = mEntries.size() <= 0xFFFF && at + directory < std::numeric_limits<quint32>::max();
    put32(d, 0x06054b50);
    put16(d, 0);
    put16(d, 0);
    put16(d, static_cast<quint16>(mEntries.size()));
    put16(d, static_cast<quint16>(mEntries.size()));
    put32(d, static_cast<quint32>(directory));
    put32(d, static_cast<quint32>(at));
    put16(d, 0);
    mOk = mOk && fits && mFile.write(d) == d.size();
    mFile.close();
    // Closing writes out what QFile still buffers, so a full disk may show only now.
    mOk = mOk && mFile.error() == QFileDevice::NoError;
    return mOk;
}

}  // namespace sheet
