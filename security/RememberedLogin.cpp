/*
 * Stores one login per account set as two registry values, under a key worked out afresh from the
 * globals of the open set on each call. Those globals must therefore already describe the intended
 * set. The token goes through EncodePwd when written and DecodePwd when read.
 */
#include "security/RememberedLogin.h"

#include "foundation/Globals.h"
#include "foundation/SettingsStore.h"
#include "foundation/StringUtil.h"
#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QCryptographicHash>

namespace login {

namespace {

// The key of the open account set's remembered login.
QString setKey()
{
    const QString set = QString::number(gDBType) + QLatin1Char('|') + gDBSource + QLatin1Char('|') + gDBName;
    // Hashing gives a fixed 16 hex digits, so a path in gDBSource adds no backslashes to the key.
    // Changing the joined text or its order would orphan logins already stored.
    const QByteArray digest = QCryptographicHash::hash(set.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return RegBaseKey() + QStringLiteral("\\Login\\") + QString::fromLatin1(digest);
}

}  // namespace

std::optional<RememberedLogin> Remembered()
{
    const QString key = setKey();
    RememberedLogin r{registry::GetValue(key, QStringLiteral("Name")),
                      DecodePwd(registry::GetValue(key, QStringLiteral("Token")))};
    // Half a login counts as none.
    if (r.name.isEmpty() || r.token.isEmpty())
        return std::nullopt;
    return r;
}

void Remember(const QString& name, const QString& token)
{
    const QString key = setKey();
    registry::SetValue(key, QStringLiteral("Name"), name);
    registry::SetValue(key, QStringLiteral("Token"), EncodePwd(token));
}

void ForgetRemembered(const QString& name)
{
    const auto r = Remembered();
    // With a name and nothing remembered, there is nothing to match and the key is left alone.
    if (!name.isEmpty() && (!r || r->name.compare(name, Qt::CaseInsensitive) != 0))
        return;
    registry::DeleteKey(setKey());
}

}  // namespace login
