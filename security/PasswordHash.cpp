/*
 * Turns passwords into argon2id texts with libsodium, checks typed passwords against stored
 * values, and makes login tokens and their digests. Work that needs the library asks ready() first
 * and gives an empty or negative result when it cannot start. Verify chooses its path by the
 * stored value: empty, a hash, or the old form.
 */
#include "security/PasswordHash.h"

#include <sodium.h>

namespace password {

namespace {

bool ready()
{
    // sodium_init returns 1 when the library was already set up, so only a negative value is a
    // failure.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

bool gMinimalCost = false;
bool gFailHashing = false;

}  // namespace

void UseMinimalCost(bool on)
{
    gMinimalCost = on;
}

void FailHashingForTests(bool on)
{
    gFailHashing = on;
}

QString Hash(const QString& plain)
{
    if (plain.isEmpty() || !ready() || gFailHashing)
        return {};
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                          gMinimalCost ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          gMinimalCost ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    // The text holds its own salt and cost, so Verify needs nothing else and hashes of either cost
    // can stand side by side.
    return QString::fromLatin1(out);
}

bool IsHash(const QString& stored)
{
    return stored.startsWith(QLatin1String("$argon2"));
}

Check Verify(const QString& stored, const QString& typed, const std::function<QString(const QString&)>& legacyDecode)
{
    if (stored.isEmpty())
        return {typed.isEmpty(), false};
    if (IsHash(stored)) {
        if (!ready())
            return {};
        const QByteArray hash = stored.toLatin1();
        const QByteArray utf8 = typed.toUtf8();
        return {crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                         static_cast<unsigned long long>(utf8.size())) == 0,
                false};
    }
    if (!legacyDecode)
        return {};
    // A value that is no scrambled text decodes to nothing; it must not open the account.
    const QString plain = legacyDecode(stored);
    const bool ok = !plain.isEmpty() && plain == typed;
    // A match in the old form always asks for a rehash, hence the same value twice.
    return {ok, ok};
}

QString NewToken()
{
    if (!ready())
        return {};
    // 32 random bytes give a token of 64 hex digits.
    unsigned char buf[32];
    randombytes_buf(buf, sizeof buf);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(buf), sizeof buf).toHex());
}

QString TokenDigest(const QString& token)
{
    if (token.isEmpty() || !ready())
        return {};
    const QByteArray in = token.toLatin1();
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(in.constData()),
                       static_cast<unsigned long long>(in.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(out), sizeof out).toHex());
}

}  // namespace password
