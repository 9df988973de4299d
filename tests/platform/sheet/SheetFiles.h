#pragma once
// Small workbook packages written part by part (stored, not compressed), so a
// test can give a reader exactly the file that shows a fault.

#include "platform/sheet/ZipRead.h"

#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>

namespace sheetfiles {

using Parts = QList<QPair<QString, QByteArray>>;

inline void put16(QByteArray& b, quint16 v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

inline void put32(QByteArray& b, quint32 v)
{
    put16(b, static_cast<quint16>(v & 0xFFFF));
    put16(b, static_cast<quint16>(v >> 16));
}

// A part of a head, a chunk repeated and a tail, deflated as it is written, so
// that a test makes parts of hundreds of megabytes without holding them.
struct BigPart {
    QString name;
    QByteArray head;
    QByteArray chunk;
    qint64 times = 0;
    QByteArray tail;
};

namespace detail {

struct Written {
    QByteArray name;
    quint16 method = 0;
    quint32 crc = 0;
    quint32 compressed = 0;
    quint32 size = 0;
    quint32 offset = 0;
};

inline void localHeader(QByteArray& b, const Written& w)
{
    put32(b, 0x04034b50);
    put16(b, 20);
    put16(b, 0);
    put16(b, w.method);
    put32(b, 0);  // time, date
    put32(b, w.crc);
    put32(b, w.compressed);
    put32(b, w.size);
    put16(b, static_cast<quint16>(w.name.size()));
    put16(b, 0);
    b += w.name;
}

inline QByteArray directory(const QList<Written>& written, quint32 at)
{
    QByteArray d;
    for (const Written& w : written) {
        put32(d, 0x02014b50);
        put16(d, 20);
        put16(d, 20);
        put16(d, 0);
        put16(d, w.method);
        put32(d, 0);
        put32(d, w.crc);
        put32(d, w.compressed);
        put32(d, w.size);
        put16(d, static_cast<quint16>(w.name.size()));
        put16(d, 0);
        put16(d, 0);
        put16(d, 0);
        put16(d, 0);
        put32(d, 0);
        put32(d, w.offset);
        d += w.name;
    }
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<quint16>(written.size()));
    put16(end, static_cast<quint16>(written.size()));
    put32(end, static_cast<quint32>(d.size()));
    put32(end, at);
    put16(end, 0);
    return d + end;
}

// Deflates the big part into `body` (raw deflate, as a package holds it).
inline bool deflateBig(const BigPart& big, QByteArray& body, Written& w)
{
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    qint64 size = 0;
    quint32 crc = 0;
    char out[65536];
    auto feed = [&](const QByteArray& in, int flush) {
        crc = static_cast<quint32>(crc32(crc, reinterpret_cast<const Bytef*>(in.constData()), static_cast<uInt>(in.size())));
        size += in.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = static_cast<uInt>(in.size());
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            body.append(out, static_cast<qsizetype>(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    };
    const qsizetype start = body.size();
    feed(big.head, Z_NO_FLUSH);
    for (qint64 i = 0; i < big.times; ++i)
        feed(big.chunk, Z_NO_FLUSH);
    feed(big.tail, Z_FINISH);
    deflateEnd(&z);
    w.method = 8;
    w.crc = crc;
    w.size = static_cast<quint32>(size);
    w.compressed = static_cast<quint32>(body.size() - start);
    return size < 0xFFFFFFFFLL;
}

}  // namespace detail

// A package of the parts (stored) and, when it has a name, the big part.
inline bool WriteZip(const QString& path, const Parts& parts, const BigPart& big = {})
{
    QByteArray body;
    QList<detail::Written> written;
    for (const auto& [name, bytes] : parts) {
        detail::Written w;
        w.name = name.toUtf8();
        w.crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size()));
        w.compressed = w.size = static_cast<quint32>(bytes.size());
        w.offset = static_cast<quint32>(body.size());
        detail::localHeader(body, w);
        body += bytes;
        written << w;
    }
    if (!big.name.isEmpty()) {
        detail::Written w;
        w.name = big.name.toUtf8();
        w.offset = static_cast<quint32>(body.size());
        QByteArray data;
        if (!detail::deflateBig(big, data, w))
            return false;
        detail::localHeader(body, w);
        body += data;
        written << w;
    }
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(body + detail::directory(written, static_cast<quint32>(body.size()))) > 0;
}

// A one-sheet workbook whose sheet holds `sheetData` (the rows inside <sheetData>).
inline Parts Workbook(const QByteArray& sheetData, const QByteArray& shared = {})
{
    Parts parts{
        {QStringLiteral("[Content_Types].xml"), "<?xml version=\"1.0\"?><Types/>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
         "<sheet name=\"客户\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {QStringLiteral("xl/_rels/workbook.xml.rels"),
         "<?xml version=\"1.0\"?><Relationships><Relationship Id=\"rId1\" Type=\"worksheet\" "
         "Target=\"worksheets/sheet1.xml\"/></Relationships>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"),
         "<?xml version=\"1.0\"?><worksheet><sheetData>" + sheetData + "</sheetData></worksheet>"},
    };
    if (!shared.isEmpty())
        parts << qMakePair(QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\"?><sst>" + shared + "</sst>");
    return parts;
}

// One part of a written workbook, as text; empty when it cannot be read.
inline QByteArray PartOf(const QString& path, const QString& name)
{
    sheet::ZipRead zip;
    sheet::ZipPart part;
    QByteArray bytes;
    if (!zip.Open(path) || part.Open(zip, name, 64 << 20, 0) != sheet::ZipRead::Status::Ok)
        return {};
    part.ReadAll(bytes);
    return bytes;
}

}  // namespace sheetfiles
