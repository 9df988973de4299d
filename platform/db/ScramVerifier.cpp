/*
 * Derives what SCRAM-SHA-256 stores for a password. The salt and the password's UTF-8 bytes go
 * once through the slow iterated hash, and both keys come from that one result under different
 * labels.
 */
#include "platform/db/ScramVerifier.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace db {

namespace {

QByteArray hmac(const QByteArray& key, const QByteArray& message)
{
    return QMessageAuthenticationCode::hash(message, key, QCryptographicHash::Sha256);
}

// PBKDF2-HMAC-SHA-256 of one block: the 32 bytes SCRAM takes.
QByteArray saltedPassword(const QByteArray& password, const QByteArray& salt, int iterations)
{
    // The four bytes are the block number 1; the explicit length matters, as the literal starts
    // with a NUL and would otherwise count as empty.
    QByteArray u = hmac(password, salt + QByteArray("\x00\x00\x00\x01", 4));
    QByteArray result = u;
    // Starts at 1 because the HMAC above is the first round: 4096 iterations make 4095 more.
    for (int i = 1; i < iterations; ++i) {
        u = hmac(password, u);
        for (int k = 0; k < result.size(); ++k)
            result[k] = static_cast<char>(result.at(k) ^ u.at(k));
    }
    return result;
}

}  // namespace

QString ScramSha256Verifier(const QString& password, int iterations)
{
    QByteArray salt(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(salt.begin(), salt.end());
    const QByteArray salted = saltedPassword(password.toUtf8(), salt, iterations);
    const QByteArray storedKey = QCryptographicHash::hash(hmac(salted, "Client Key"), QCryptographicHash::Sha256);
    const QByteArray serverKey = hmac(salted, "Server Key");
    return QStringLiteral("SCRAM-SHA-256$%1:%2$%3:%4")
        .arg(iterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(storedKey.toBase64()),
             QString::fromLatin1(serverKey.toBase64()));
}

}  // namespace db
