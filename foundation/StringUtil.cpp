/*
 * Turns text into code page 936 and back through iconv; pinyin initials, the name part of a code
 * and the password scramble are worked out on those codes. cp936Codes yields one code per UTF-16
 * unit, so a position in its result is the same position in the text, which GetPinyinInitials and
 * GetDbcsTail rely on. EncodePwd and DecodePwd share one alphabet and one pair arithmetic and must
 * change together. BuildPinyinCodes applies the initials to a table and its grid, row by row.
 */
#include "foundation/StringUtil.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/msgbox/MsgBox.h"

#include <QRandomGenerator>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <iconv.h>
#include <optional>
#include <vector>

namespace {

constexpr char kCodePage[] = "CP936";

// One conversion handle; iconv handles are not shared between calls.
class Converter {
public:
    Converter(const char* to, const char* from) : mHandle(iconv_open(to, from)) {}
    ~Converter()
    {
        if (ok())
            iconv_close(mHandle);
    }
    // A copy would close the same handle twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // iconv_open reports failure as -1, not as null.
    bool ok() const { return mHandle != reinterpret_cast<iconv_t>(-1); }

    // Converts as much of [in, in + inLeft) as fits; returns false on a bad sequence.
    bool convert(const char*& in, size_t& inLeft, char*& out, size_t& outLeft)
    {
        char* src = const_cast<char*>(in);
        const size_t rc = iconv(mHandle, &src, &inLeft, &out, &outLeft);
        in = src;
        if (rc == static_cast<size_t>(-1)) {
            // Puts the handle back into its initial state, so that a caller can go on behind the
            // bad byte, as FromCp936 does.
            iconv(mHandle, nullptr, nullptr, nullptr, nullptr);
            // A full output buffer counts as success with input left over, so callers must look at
            // inLeft as well.
            return errno == E2BIG;
        }
        return true;
    }

private:
    iconv_t mHandle;
};

// The code-page 936 code of each UTF-16 unit: 0..255 for a single byte,
// lead × 256 + trail for two bytes, 63 ("?") when the code page lacks it.
std::vector<quint16> cp936Codes(const QString& text)
{
    std::vector<quint16> codes;
    codes.reserve(text.size());
    Converter conv(kCodePage, "UTF-16LE");
    for (const QChar ch : text) {
        // Units are converted singly, so a character held as two surrogates gives two "?".
        const char16_t unit = ch.unicode();
        if (unit < 0x80) {
            codes.push_back(unit);
            continue;
        }
        quint16 code = '?';
        if (conv.ok()) {
            // UTF-16LE wants the low byte first.
            const char in[2] = {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
            const char* src = in;
            size_t inLeft = 2;
            char buf[8];
            char* dst = buf;
            size_t outLeft = sizeof buf;
            if (conv.convert(src, inLeft, dst, outLeft) && inLeft == 0) {
                const auto n = dst - buf;
                if (n == 1)
                    code = static_cast<uchar>(buf[0]);
                else if (n == 2)
                    code = static_cast<quint16>(static_cast<uchar>(buf[0]) << 8 | static_cast<uchar>(buf[1]));
            }
        }
        codes.push_back(code);
    }
    return codes;
}

// First character of each initial in the pinyin-ordered level of GB2312.
// I, U and V begin no syllable; Z runs to the end of the double-byte range.
struct PinyinBlock {
    quint16 first;
    char letter;
};
// The blocks must stay in rising order, because initialOf finds its block by binary search.
constexpr std::array<PinyinBlock, 23> kPinyinBlocks{{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};

QChar initialOf(quint16 code)
{
    if (code > 0xFF) {
        if (code < kPinyinBlocks.front().first)
            return QLatin1Char('*');
        // Finds the first block that starts after the code and steps back one: for 0xB0C5 that is
        // C at 0xB2C1, so the answer is B. The check above guarantees that there is a block to
        // step back to.
        const auto next = std::upper_bound(kPinyinBlocks.begin(), kPinyinBlocks.end(), code,
                                           [](quint16 c, const PinyinBlock& b) { return c < b.first; });
        return QLatin1Char(std::prev(next)->letter);
    }
    if ((code >= 65 && code <= 91) || (code >= 97 && code <= 123))
        return QLatin1Char(static_cast<char>(code));
    return QLatin1Char('*');
}

// The scramble alphabet: every capital, digit and small letter once.
constexpr char kAlphabet[] = "lrS7OBc5pKAFTDwvm9Z6GzUnPsWVI28hiayeukERoQgtqXf03YNbj4HMdCL1xJ";
constexpr int kAlphabetSize = 62;
// The extra one is the terminating null, which alphabetPos leaves out of its search.
static_assert(sizeof kAlphabet == kAlphabetSize + 1);

int alphabetPos(QChar c)
{
    // Must come before the cast to char, which would fold a wider character onto an ASCII one.
    if (c.unicode() > 0x7F)
        return -1;
    const char* hit = std::char_traits<char>::find(kAlphabet, kAlphabetSize, static_cast<char>(c.unicode()));
    return hit ? static_cast<int>(hit - kAlphabet) : -1;
}

// The decimal text increased by one ("0099" gives "100"), any length.
QString plusOne(const QString& digits)
{
    QString n = digits;
    int i = n.size() - 1;
    // Carries from the right: in "0099" both nines turn to 0 and the 0 before them to 1. In "999"
    // the carry runs off the front, i ends at -1 and a 1 is put before the zeros. Working on text
    // leaves no integer to overflow.
    for (; i >= 0; --i) {
        if (n.at(i) == QLatin1Char('9')) {
            n[i] = QLatin1Char('0');
        } else {
            n[i] = QChar(n.at(i).unicode() + 1);
            break;
        }
    }
    if (i < 0)
        n.prepend(QLatin1Char('1'));
    while (n.size() > 1 && n.at(0) == QLatin1Char('0'))
        n.remove(0, 1);
    return n;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The code page that holds every character, whose bytes for the characters
// of code page 936 are those of 936 (but for the euro sign).
constexpr char kWholeCodePage[] = "GB18030";

// `in` converted whole; nullopt when a character or byte does not convert.
std::optional<QByteArray> convertedWhole(const QByteArray& in, const char* to, const char* from)
{
    Converter conv(to, from);
    if (!conv.ok())
        return std::nullopt;
    const char* src = in.constData();
    size_t inLeft = static_cast<size_t>(in.size());
    // The conversions used here at most double the length, so the buffer does not fill up.
    QByteArray out(in.size() * 4 + 8, '\0');
    char* dst = out.data();
    size_t outLeft = static_cast<size_t>(out.size());
    if (!conv.convert(src, inLeft, dst, outLeft) || inLeft != 0)
        return std::nullopt;
    out.truncate(dst - out.data());
    return out;
}

QByteArray utf16Bytes(const QString& text)
{
    // The units go out in memory order, which is UTF-16LE only on a little-endian machine.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

QString fromUtf16Bytes(const QByteArray& bytes)
{
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData()), bytes.size() / 2);
}

}  // namespace

QByteArray ToCp936(const QString& text)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (const quint16 code : cp936Codes(text)) {
        if (code > 0xFF)
            bytes.append(static_cast<char>(code >> 8));
        bytes.append(static_cast<char>(code & 0xFF));
    }
    return bytes;
}

QString FromCp936(const QByteArray& bytes)
{
    QString text;
    Converter conv("UTF-16LE", kCodePage);
    // Without a converter each byte becomes the Latin-1 character of the same value.
    if (!conv.ok())
        return QString::fromLatin1(bytes);
    const char* in = bytes.constData();
    size_t inLeft = static_cast<size_t>(bytes.size());
    std::vector<char> buf(bytes.size() * 4 + 8);
    // Each pass keeps what converted and then steps over one bad byte, so the loop ends on damaged
    // input too. The bytes 41 B0, a lead byte without its trail, read as "A?".
    while (inLeft > 0) {
        char* out = buf.data();
        size_t outLeft = buf.size();
        const bool ok = conv.convert(in, inLeft, out, outLeft);
        text += QString::fromUtf16(reinterpret_cast<const char16_t*>(buf.data()), (out - buf.data()) / 2);
        if (!ok) {
            text += QLatin1Char('?');
            ++in;
            --inLeft;
        }
    }
    return text;
}

QString GetPinyinInitials(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const quint16 code : cp936Codes(text))
        out += initialOf(code);
    return out;
}

QString StripLineBreaks(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('\n'));
    out.remove(QLatin1Char('\r'));
    return out;
}

QString EncodePwd(const QString& text)
{
    if (text.isEmpty())
        return {};
    // A text that code page 936 cannot hold keeps every character in the
    // code page that holds them all.
    QByteArray bytes = ToCp936(text);
    // A "?" put in for a lost character makes the round trip differ. If the wider conversion fails
    // as well, as for a lone surrogate, the bytes with "?" are kept.
    if (FromCp936(bytes) != text)
        bytes = convertedWhole(utf16Bytes(text), kWholeCodePage, "UTF-16LE").value_or(bytes);
    QString out;
    out.reserve(bytes.size() * 2);
    for (const char ch : bytes) {
        const int b = static_cast<uchar>(ch);
        // 0 to 5, rounded half to even (the default rounding mode).
        const int r = static_cast<int>(std::nearbyint(QRandomGenerator::global()->generateDouble() * 5.0));
        // The first character holds x mod 62, the second the quotient times 8 plus r. Byte 65 with
        // r = 3 gives x = 66, hence positions 4 and 8 × 1 + 3 = 11. The second position is at most
        // 8 × 4 + 5 = 37, inside the alphabet.
        const int x = b ^ r;
        out += QLatin1Char(kAlphabet[x % kAlphabetSize]);
        out += QLatin1Char(kAlphabet[8 * (x / kAlphabetSize) + r]);
    }
    return out;
}

QString DecodePwd(const QString& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); i += 2) {
        const int a = alphabetPos(text.at(i));
        // A last character without a partner is read as if the partner stood at position 0.
        const int k = i + 1 < text.size() ? alphabetPos(text.at(i + 1)) : 0;
        if (a < 0 || k < 0)
            return {};
        // Undoes the pair: positions 4 and 11 give 62 × 1 + 4 = 66, and 66 xor 3 is 65. Pairs that
        // EncodePwd cannot write reach up to 62 × 7 + 61 = 495, hence the range check.
        const int value = kAlphabetSize * (k / 8) + a;
        if (value > 255)
            return {};
        bytes.append(static_cast<char>(value ^ (k % 8)));
    }
    // Bytes that are not code page 936 come from the code page that holds every character.
    if (const auto whole = convertedWhole(bytes, "UTF-16LE", kCodePage))
        return fromUtf16Bytes(*whole);
    // Comes second because EncodePwd, too, turns to this code page only when 936 fails.
    if (const auto whole = convertedWhole(bytes, "UTF-16LE", kWholeCodePage))
        return fromUtf16Bytes(*whole);
    return FromCp936(bytes);
}

QString IncCodeNo(const QString& code)
{
    const auto first = std::find_if(code.begin(), code.end(), isAsciiDigit);
    if (first == code.end())
        return QStringLiteral("1");
    const qsizetype start = first - code.begin();
    const QString tail = code.mid(start);
    qsizetype digits = 0;
    while (digits < tail.size() && isAsciiDigit(tail.at(digits)))
        ++digits;
    const QString next = plusOne(tail.left(digits));
    // "A0009" splits into "A" and "0009"; plusOne gives "10" and the padding restores "0010". A
    // longer result is not cut, so "999" becomes "1000".
    return code.left(start) + next.rightJustified(tail.size(), QLatin1Char('0'));
}

QString GetDbcsTail(const QString& text)
{
    const std::vector<quint16> codes = cp936Codes(text);
    const auto hit = std::find_if(codes.begin(), codes.end(), [](quint16 c) { return c > 0xFF; });
    // In "0102 行政部" the first five codes are single bytes, so the text is taken from index 5;
    // without a double-byte character the result is empty.
    return hit == codes.end() ? QString() : text.mid(hit - codes.begin());
}

void BuildPinyinCodes(PinyinGrid& grid, const QString& tableName, db::Connection& conn,
                      const PinyinProgress& progress)
{
    const int rows = grid.DataRowCount();
    if (rows <= 0)
        return;
    const QString sName = QStringLiteral("SName");
    // The table name goes into the statement as text, since a name cannot be bound as a parameter,
    // so it must be a plain identifier. The values are bound.
    if (!db::sql::IsIdentifier(tableName) || !grid.HasColumn(QStringLiteral("ID"))
        || !grid.HasColumn(QStringLiteral("Name"))) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("BuildPinyinCodes"), tableName,
                    QStringLiteral("no table name or no ID and Name columns"));
        return;
    }
    const bool hasSName = grid.HasColumn(sName);
    if (progress.on)
        progress.on(QStringLiteral("开始转换，请耐心等待！"));
    const QString sql = QStringLiteral("Update %1 Set SName=? Where ID=?").arg(tableName);
    int failed = 0;
    for (int row = 0; row < rows; ++row) {
        bool isNumber = false;
        const QString idText = grid.CellText(row, QStringLiteral("ID")).trimmed();
        const qlonglong id = idText.toLongLong(&isNumber);
        // A row whose ID is not a number is passed over and not counted as failed.
        if (isNumber) {
            const QString initials = GetPinyinInitials(grid.CellText(row, QStringLiteral("Name")));
            if (conn.Execute(sql, {initials, id})) {
                // The grid changes only after the table did, so a failed row keeps its old text on
                // screen.
                if (hasSName)
                    grid.SetCellText(row, sName, initials);
            } else {
                ++failed;
                WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("BuildPinyinCodes"),
                            tableName + QStringLiteral(" ID=") + idText, conn.LastErrorText());
            }
        }
        // Rounded percentage of rows done, skipped ones included: three rows report 33, 67 and
        // 100.
        if (progress.value)
            progress.value(static_cast<int>(std::lround((row + 1) * 100.0 / rows)));
    }
    if (failed == 0)
        msgbox::Info(QStringLiteral("拼音码生成成功！"));
    else
        msgbox::Warn(QStringLiteral("拼音码生成完毕，其中%1条记录未能更新，详见错误日志！").arg(failed));
    // The early returns all lie before progress.on, so a display that was switched on is also
    // switched off.
    if (progress.off)
        progress.off(QString());
}

QString ListedCodes(const QStringList& codes)
{
    constexpr int kShown = 20;
    QString text = codes.mid(0, kShown).join(QLatin1Char(','));
    // Gives the full count, not the number left out.
    if (codes.size() > kShown)
        text += QStringLiteral(" 等") + QString::number(codes.size()) + QStringLiteral("条");
    return text;
}
