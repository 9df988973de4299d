#pragma once
// Well-formed UTF-8, as the database server takes it: no overlong form, no
// surrogate, nothing beyond U+10FFFF.

#include <QByteArrayView>
#include <QtGlobal>

namespace utf8text {

// The bytes of the character that starts at `b` (`left` bytes there), 1 for
// ASCII; 0 when no well-formed character starts there.
inline int CharacterBytes(const uchar* b, qsizetype left)
{
    const uchar c = b[0];
    if (c < 0x80)
        return 1;
    int length = 0;
    uchar low = 0x80, high = 0xBF;  // range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        low = c == 0xE0 ? 0xA0 : 0x80;
        high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        low = c == 0xF0 ? 0x90 : 0x80;
        high = c == 0xF4 ? 0x8F : 0xBF;
    }
    if (length == 0 || left < length || b[1] < low || b[1] > high)
        return 0;
    for (int k = 2; k < length; ++k)
        if (b[k] < 0x80 || b[k] > 0xBF)
            return 0;
    return length;
}

// Whether `bytes` are well-formed UTF-8; `characters` receives how many
// characters they hold.
inline bool Valid(QByteArrayView bytes, qsizetype& characters)
{
    const auto* b = reinterpret_cast<const uchar*>(bytes.data());
    characters = 0;
    for (qsizetype i = 0, n = bytes.size(); i < n; ++characters) {
        const int length = CharacterBytes(b + i, n - i);
        if (length == 0)
            return false;
        i += length;
    }
    return true;
}

}  // namespace utf8text
