#pragma once
// What the database server stores for a password (SCRAM-SHA-256), made on
// the client: a statement that sets a login's password carries this in
// place of the password, so that no server log or statement view ever holds
// the password itself.

#include <QString>

namespace db {

// "SCRAM-SHA-256$<iterations>:<salt>$<StoredKey>:<ServerKey>" of `password`
// with a fresh random salt. The password is taken as its UTF-8 bytes (the
// server's normalisation leaves ASCII passwords as they are).
QString ScramSha256Verifier(const QString& password, int iterations = 4096);

}  // namespace db
