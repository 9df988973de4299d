#pragma once
// Picture files for tests: the head of a BMP file declaring a picture of
// width x height, without its pixels (a few bytes that claim as large a
// picture as a test needs), and a small PNG picture of one colour.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>

namespace testenv {

inline QByteArray BmpHead(int width, int height)
{
    QByteArray b(54, '\0');
    auto put32 = [&](int at, quint32 v) { qToLittleEndian(v, b.data() + at); };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<quint32>(width));
    put32(22, static_cast<quint32>(height));
    b[26] = 1;
    b[28] = 24;
    return b;
}

inline QByteArray PngOf(const QColor& color, int side = 8)
{
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

}  // namespace testenv
