#pragma once
// The pictures of templates: what a template may hold, and each picture
// decoded once. A decoded picture is kept (at most kPictureSide pixels on its
// longer side) for as long as its bytes are in use, so that paints of the
// designer and printed pages draw it without decoding it again.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>

namespace report {

inline constexpr int kMaxTemplatePictures = 32;
inline constexpr int kMaxTemplateCharts = 32;
// Pixels of one picture and of all pictures of a template, as their files declare them.
inline constexpr qint64 kMaxPicturePixels = 36'000'000;
inline constexpr qint64 kMaxTemplatePicturePixels = 72'000'000;
inline constexpr int kPictureSide = 2048;

// The size the picture file declares, read from its head without decoding;
// invalid when the bytes are no picture.
QSize PictureFileSize(const QByteArray& data);
// Whether a template may hold pictures of these bytes; `error` says why not.
bool PicturesAllowed(const QList<QByteArray>& pictures, QString* error = nullptr);
// The decoded picture; null when the bytes are no picture whose size can be
// told, or too large.
QImage DecodedPicture(const QByteArray& data);
// How many pictures have been decoded in this process.
qint64 PictureDecodes();

}  // namespace report
