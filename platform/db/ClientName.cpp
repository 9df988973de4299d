#include "platform/db/ClientName.h"

#include <QByteArray>
#include <QUrl>

namespace db {

namespace {

// The server keeps at most this many bytes of an application name.
constexpr qsizetype kMaxBytes = 63;
// Printable ASCII that passes unchanged; a ';' would end the name in the
// connect text.
const QByteArray kPlain = QByteArrayLiteral(" !\"#$&'()*+,-./:<=>?@[\\]^_`{|}~");

}  // namespace

QString EncodeClientName(const QString& name)
{
    QByteArray out;
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A surrogate pair is one character.
        const qsizetype n = name.at(i).isHighSurrogate() && i + 1 < name.size() ? 2 : 1;
        const QByteArray part = QUrl::toPercentEncoding(name.mid(i, n), kPlain);
        if (out.size() + part.size() > kMaxBytes)
            break;
        out += part;
        i += n - 1;
    }
    return QString::fromLatin1(out);
}

QString DecodeClientName(const QString& stored)
{
    return QUrl::fromPercentEncoding(stored.toLatin1());
}

}  // namespace db
