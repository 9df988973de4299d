#pragma once
// User passwords are kept as salted argon2id hashes. An empty stored text
// means "no password". Older account sets hold the reversible scrambled form,
// which is accepted once and then replaced by a hash.

#include <QString>
#include <functional>

namespace password {

// The hash to store; empty for an empty password, and also when hashing
// failed, which callers must tell apart from "no password".
QString Hash(const QString& plain);
// Tests hash with the smallest cost; stored hashes carry their own cost.
void UseMinimalCost(bool on);
// Tests: every hash of a non-empty password fails.
void FailHashingForTests(bool on);
bool IsHash(const QString& stored);

struct Check {
    bool ok = false;
    bool needsRehash = false;  // the stored value was in the old scrambled form
};
// Compares a typed password with the stored value (exact, case-sensitive).
// `legacyDecode` unscrambles the old form; a stored value that unscrambles to
// nothing matches no password.
Check Verify(const QString& stored, const QString& typed,
             const std::function<QString(const QString&)>& legacyDecode = {});

// A random token for "remember password", and the digest kept of it.
QString NewToken();
QString TokenDigest(const QString& token);

}  // namespace password
