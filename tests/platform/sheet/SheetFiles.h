/*
 * Builds small zip packages in memory for tests and reads back the parts, shapes and cells of a
 * workbook. On the writing side a list of named parts goes through WriteZip, which appends each
 * header and its data to one buffer, notes where each began, and closes with a directory built
 * from those notes. On the reading side PartOf fetches one part through the program's own zip
 * reader, and the shape and cell readers walk its XML in a single forward pass, carrying a little
 * state from element to element. The functions share no state beyond the file at the given path.
 */
#pragma once
// Small workbook packages written part by part (stored, not compressed), so a
// test can give a reader exactly the file that shows a fault.

#include "platform/sheet/ZipRead.h"

#include <zlib.h>

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>

namespace sheetfiles {

using Parts = QList<QPair<QString, QByteArray>>;

// Zip fields are little-endian, so the low byte goes first whatever the machine's own order:
// 0x0014 becomes 14 00.
inline void put16(QByteArray& b, quint16 v)
{
    b.append(static_cast<char>(v & 0xFF));
    b.append(static_cast<char>(v >> 8));
}

// The low half goes first, so the signature 0x04034b50 comes out as the bytes 50 4b 03 04, which
// begin with "PK".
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
    // With zero the part is just the head followed by the tail.
    qint64 times = 0;
    QByteArray tail;
};

namespace detail {

// What the local header and the directory entry both say of one part. It must be complete before
// either is written, since readers may compare the two. Method 0 means stored, 8 deflated.
struct Written {
    QByteArray name;
    quint16 method = 0;
    quint32 crc = 0;
    quint32 compressed = 0;
    quint32 size = 0;
    // Where the part's local header starts, counted from the start of the file, not where its data
    // starts.
    quint32 offset = 0;
};

// The checksum and both sizes stand in front of the data here, so they have to be known before the
// data is appended.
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

// One entry for each part, then the end record by which a reader finds them. `at` is the file
// position where the directory will start, so it must equal the length of everything written
// before it.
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
    // The count goes in twice: the entries on this disk and the entries in all, which are equal in
    // a package of one piece.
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
    // Negative window bits leave out the zlib header and trailer, which a zip entry must not have.
    // Level 1 favours speed, which matters for parts of hundreds of megabytes.
    if (deflateInit2(&z, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    qint64 size = 0;
    quint32 crc = 0;
    char out[65536];
    // Checksum and size are taken over the bytes before compression, as the zip headers want them,
    // and run on from one call to the next.
    auto feed = [&](const QByteArray& in, int flush) {
        crc = static_cast<quint32>(crc32(crc, reinterpret_cast<const Bytef*>(in.constData()), static_cast<uInt>(in.size())));
        size += in.size();
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = static_cast<uInt>(in.size());
        // A full output buffer means deflate may have more to give, so it is called again; room
        // left over means the input is used up. An empty head or tail passes through without harm.
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            deflate(&z, flush);
            body.append(out, static_cast<qsizetype>(sizeof out - z.avail_out));
        } while (z.avail_out == 0);
    };
    // Only what is added from here on counts as the compressed size, so `body` may already hold
    // bytes.
    const qsizetype start = body.size();
    feed(big.head, Z_NO_FLUSH);
    for (qint64 i = 0; i < big.times; ++i)
        feed(big.chunk, Z_NO_FLUSH);
    // The finishing flush must come last and once, even for an empty tail, or the stream would
    // lack its end.
    feed(big.tail, Z_FINISH);
    deflateEnd(&z);
    w.method = 8;
    w.crc = crc;
    w.size = static_cast<quint32>(size);
    w.compressed = static_cast<quint32>(body.size() - start);
    // The total is checked in 64 bits because the header field holds only 32, and its highest
    // value is the zip64 marker.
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
        // A stored part has the same size twice, and its method stays 0.
        w.compressed = w.size = static_cast<quint32>(bytes.size());
        // Taken before the header is appended, so that it points at the header's first byte.
        w.offset = static_cast<quint32>(body.size());
        detail::localHeader(body, w);
        body += bytes;
        written << w;
    }
    if (!big.name.isEmpty()) {
        detail::Written w;
        w.name = big.name.toUtf8();
        w.offset = static_cast<quint32>(body.size());
        // The part is compressed into a buffer of its own, as its header, which comes first, needs
        // the resulting sizes.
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
    // A reader reaches the sheet by a chain that has to agree: the sheet's r:id "rId1" names a
    // relationship, whose target, relative to xl/, is worksheets/sheet1.xml.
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
    // `shared` is the inside of <sst>, the <si> elements; a cell of type "s" refers to them by
    // position, from 0.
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

// A shape of a drawing part as the file holds it.
struct DrawnShape {
    QString preset, name;
    bool textBox = false;
    int from[4] = {0, 0, 0, 0};  // col, colOff, row, rowOff
    int to[4] = {0, 0, 0, 0};
    qint64 x = 0, y = 0, cx = 0, cy = 0;  // EMU
    bool flipH = false, flipV = false;
    qint64 lineWidth = -1;  // EMU; -1 no outline
    bool filled = false;
    QString fillColor;
    // In thousandths of a percent: 100000 is opaque, 50000 half transparent.
    int fillAlpha = 100000;
    QStringList adjustments;  // "adj1 val 10800000"
    QString text, textColor;
    int textSize = 0;  // hundredths of a point
};

// The shapes of a drawing part, in the order drawn (back to front).
inline QList<DrawnShape> DrawnShapes(const QByteArray& xml)
{
    QList<DrawnShape> out;
    QXmlStreamReader r(xml);
    QString in;          // "from" or "to"
    QString paint;       // where a colour goes: "fill", "ln", "text"
    while (!r.atEnd()) {
        r.readNext();
        const QString name = r.name().toString();
        const auto attr = [&r](const char* a) { return r.attributes().value(QLatin1String(a)).toString(); };
        if (r.isEndElement()) {
            if (name == QLatin1String("from") || name == QLatin1String("to"))
                in.clear();
            // Leaving an outline, a text run's properties or the shape's properties ends the place
            // a colour belongs to. After </ln> nothing more counts as fill; a fill stands before
            // the outline in the shape's properties.
            if (name == QLatin1String("ln") || name == QLatin1String("rPr") || name == QLatin1String("spPr"))
                paint.clear();
            continue;
        }
        if (!r.isStartElement())
            continue;
        if (name == QLatin1String("twoCellAnchor")) {
            // Each anchor starts a new shape, and what follows fills the last one; elements before
            // the first anchor are skipped.
            out << DrawnShape{};
            continue;
        }
        if (out.isEmpty())
            continue;
        DrawnShape& s = out.last();
        if (name == QLatin1String("from") || name == QLatin1String("to")) {
            in = name;
        } else if (!in.isEmpty() && r.namespaceUri().contains(QLatin1String("spreadsheetDrawing"))) {
            // Column and row count from 0. The element's text is read up to its end tag, so `in`
            // holds until the anchor corner itself closes.
            int* p = in == QLatin1String("from") ? s.from : s.to;
            const int at = name == QLatin1String("col") ? 0 : name == QLatin1String("colOff") ? 1
                         : name == QLatin1String("row") ? 2 : 3;
            p[at] = r.readElementText().toInt();
        } else if (name == QLatin1String("cNvPr")) {
            s.name = attr("name");
        } else if (name == QLatin1String("cNvSpPr")) {
            s.textBox = attr("txBox") == QLatin1String("1");
        } else if (name == QLatin1String("spPr")) {
            paint = QStringLiteral("fill");
        } else if (name == QLatin1String("xfrm")) {
            s.flipH = attr("flipH") == QLatin1String("1");
            s.flipV = attr("flipV") == QLatin1String("1");
        } else if (name == QLatin1String("off")) {
            s.x = attr("x").toLongLong();
            s.y = attr("y").toLongLong();
        } else if (name == QLatin1String("ext")) {
            s.cx = attr("cx").toLongLong();
            s.cy = attr("cy").toLongLong();
        } else if (name == QLatin1String("prstGeom")) {
            s.preset = attr("prst");
        } else if (name == QLatin1String("gd")) {
            s.adjustments << attr("name") + QLatin1Char(' ') + attr("fmla");
        } else if (name == QLatin1String("ln")) {
            paint = QStringLiteral("ln");
            if (!attr("w").isEmpty())
                s.lineWidth = attr("w").toLongLong();
        } else if (name == QLatin1String("noFill") && paint == QLatin1String("ln")) {
            // The width came with the <ln> start tag, so an outline with w="9525" and no fill
            // inside goes from 9525 back to -1.
            s.lineWidth = -1;
        } else if (name == QLatin1String("solidFill") && paint == QLatin1String("fill")) {
            s.filled = true;
        } else if (name == QLatin1String("srgbClr")) {
            // A colour met inside an outline matches neither case and is dropped.
            if (paint == QLatin1String("fill"))
                s.fillColor = attr("val");
            else if (paint == QLatin1String("text"))
                s.textColor = attr("val");
        } else if (name == QLatin1String("alpha") && paint == QLatin1String("fill")) {
            s.fillAlpha = attr("val").toInt();
        } else if (name == QLatin1String("rPr")) {
            paint = QStringLiteral("text");
            s.textSize = attr("sz").toInt();
        } else if (name == QLatin1String("t")) {
            // Runs are joined by line breaks, so "A" and "B" give "A\nB", whether or not they
            // share a paragraph.
            s.text += (s.text.isEmpty() ? QString() : QStringLiteral("\n")) + r.readElementText();
        }
    }
    // Broken XML gives an empty list rather than the shapes read up to the error.
    return r.hasError() ? QList<DrawnShape>{} : out;
}

// The value, number format code and type ("s" for a text, empty for a
// number) of cells ("B3") of a written workbook's first sheet, read in one
// pass that ends once each is read; the code is empty for the general format.
struct CellNumber {
    // The value is the text of <v> as stored, so for type "s" it is an index into the shared
    // strings, not the text itself.
    QString value, format, type;
};
inline QHash<QString, CellNumber> CellsOf(const QString& path, const QStringList& refs)
{
    QHash<QString, CellNumber> out;
    QHash<QString, int> styles;
    QXmlStreamReader sheet(PartOf(path, QStringLiteral("xl/worksheets/sheet1.xml")));
    // Points into `out`, where an insertion may move entries; it is therefore set afresh at each
    // cell and not used after this pass.
    CellNumber* in = nullptr;
    QString inRef;
    qsizetype left = refs.size();
    while (!sheet.atEnd() && left > 0) {
        sheet.readNext();
        if (sheet.isStartElement() && sheet.name() == QLatin1String("c")) {
            // A wanted cell counts as read when the next cell starts, since its <v> comes after
            // its start tag. A reference that is absent or given twice just makes the pass run to
            // the sheet's end.
            if (in && --left == 0)
                break;
            inRef = sheet.attributes().value(QLatin1String("r")).toString();
            in = refs.contains(inRef) ? &out[inRef] : nullptr;
            if (in) {
                styles.insert(inRef, sheet.attributes().value(QLatin1String("s")).toInt());
                in->type = sheet.attributes().value(QLatin1String("t")).toString();
            }
        } else if (in && sheet.isStartElement() && sheet.name() == QLatin1String("v")) {
            in->value = sheet.readElementText();
        }
    }
    // Built-in formats, which a styles part need not list; its own codes are added to these or
    // replace them. Id 0, the general format, is left out and so gives an empty code.
    QHash<int, QString> codes{{1, QStringLiteral("0")},        {2, QStringLiteral("0.00")},
                              {3, QStringLiteral("#,##0")},    {4, QStringLiteral("#,##0.00")},
                              {9, QStringLiteral("0%")},       {10, QStringLiteral("0.00%")}};
    QList<int> xfs;
    // True between the start and end of <cellXfs>, which keeps out the <xf> elements of
    // <cellStyleXfs>; a cell's style number counts only the former.
    bool cellXfs = false;
    QXmlStreamReader stylesPart(PartOf(path, QStringLiteral("xl/styles.xml")));
    while (!stylesPart.atEnd()) {
        stylesPart.readNext();
        if (stylesPart.isStartElement() && stylesPart.name() == QLatin1String("numFmt"))
            codes.insert(stylesPart.attributes().value(QLatin1String("numFmtId")).toInt(),
                         stylesPart.attributes().value(QLatin1String("formatCode")).toString());
        else if (stylesPart.name() == QLatin1String("cellXfs"))
            cellXfs = stylesPart.isStartElement();
        else if (cellXfs && stylesPart.isStartElement() && stylesPart.name() == QLatin1String("xf"))
            xfs << stylesPart.attributes().value(QLatin1String("numFmtId")).toInt();
    }
    // Style number to format id to code: s="2" takes the third xf, and if its id is 10 the code is
    // "0.00%". A reference not found in the sheet still gets an entry, with an empty value and the
    // format of style 0.
    for (const QString& ref : refs)
        out[ref].format = codes.value(xfs.value(styles.value(ref)));
    return out;
}
// Reads the sheet and the styles anew on each call, so several cells of one file are better asked
// for together through CellsOf.
inline CellNumber CellOf(const QString& path, const QString& ref)
{
    return CellsOf(path, {ref}).value(ref);
}

}  // namespace sheetfiles
