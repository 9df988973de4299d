#pragma once
// Small workbook packages written part by part (stored, not compressed), so a
// test can give a reader exactly the file that shows a fault.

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

inline bool WriteZip(const QString& path, const Parts& parts)
{
    QByteArray body, directory;
    for (const auto& [name, bytes] : parts) {
        const QByteArray n = name.toUtf8();
        const quint32 crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size()));
        const quint32 offset = static_cast<quint32>(body.size());
        put32(body, 0x04034b50);
        put16(body, 20);
        put16(body, 0);
        put16(body, 0);  // stored
        put32(body, 0);  // time, date
        put32(body, crc);
        put32(body, static_cast<quint32>(bytes.size()));
        put32(body, static_cast<quint32>(bytes.size()));
        put16(body, static_cast<quint16>(n.size()));
        put16(body, 0);
        body += n + bytes;
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, crc);
        put32(directory, static_cast<quint32>(bytes.size()));
        put32(directory, static_cast<quint32>(bytes.size()));
        put16(directory, static_cast<quint16>(n.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += n;
    }
    QByteArray end;
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, static_cast<quint16>(parts.size()));
    put16(end, static_cast<quint16>(parts.size()));
    put32(end, static_cast<quint32>(directory.size()));
    put32(end, static_cast<quint32>(body.size()));
    put16(end, 0);
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(body + directory + end) > 0;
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

}  // namespace sheetfiles
