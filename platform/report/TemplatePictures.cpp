#include "platform/report/TemplatePictures.h"

#include <QBuffer>
#include <QCache>
#include <QHashFunctions>
#include <QImageReader>

namespace report {

namespace {

// A decoded picture with its bytes: holding them keeps their address from
// being reused by other bytes while the entry lives.
struct Decoded {
    QByteArray data;
    QImage image;
};

// Pictures are told apart by the address and length of their (shared) bytes.
struct Key {
    const char* bytes;
    qsizetype size;
    bool operator==(const Key&) const = default;
};

size_t qHash(const Key& k, size_t seed = 0) { return qHashMulti(seed, k.bytes, k.size); }

// Kilobytes of decoded pictures kept: the pictures of the largest template twice over.
constexpr qsizetype kKeptKiB = 2 * kMaxTemplatePicturePixels * 4 / 1024;

QCache<Key, Decoded>& cache()
{
    static QCache<Key, Decoded> kept(kKeptKiB);
    return kept;
}

qint64& decodes()
{
    static qint64 count = 0;
    return count;
}

qint64 pixels(const QSize& size) { return size.isValid() ? qint64(size.width()) * size.height() : 0; }

QImage decode(const QByteArray& data)
{
    ++decodes();
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // A picture whose size cannot be told is not decoded at all.
    const QSize size = reader.size();
    if (!size.isValid() || pixels(size) > kMaxPicturePixels)
        return {};
    if (size.width() > kPictureSide || size.height() > kPictureSide)
        reader.setScaledSize(size.scaled(kPictureSide, kPictureSide, Qt::KeepAspectRatio));
    return reader.read();
}

}  // namespace

QSize PictureFileSize(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader(&buffer).size();
}

bool PicturesAllowed(const QList<QByteArray>& pictures, QString* error)
{
    auto refuse = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (pictures.size() > kMaxTemplatePictures)
        return refuse(QStringLiteral("图片过多（最多%1张）").arg(kMaxTemplatePictures));
    qint64 all = 0;
    for (const QByteArray& data : pictures) {
        const qint64 one = pixels(PictureFileSize(data));
        if (one > kMaxPicturePixels)
            return refuse(QStringLiteral("图片过大（一张最多%1万像素）").arg(kMaxPicturePixels / 10000));
        all += one;
    }
    if (all > kMaxTemplatePicturePixels)
        return refuse(QStringLiteral("图片过大（全部图片最多%1万像素）").arg(kMaxTemplatePicturePixels / 10000));
    return true;
}

QImage DecodedPicture(const QByteArray& data)
{
    if (data.isEmpty())
        return {};
    const Key key{data.constData(), data.size()};
    if (const Decoded* kept = cache().object(key))
        return kept->image;
    auto* entry = new Decoded{data, decode(data)};
    const QImage image = entry->image;
    cache().insert(key, entry, std::max<qsizetype>(1, image.sizeInBytes() / 1024));
    return image;
}

qint64 PictureDecodes()
{
    return decodes();
}

}  // namespace report
