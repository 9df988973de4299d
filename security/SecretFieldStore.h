#pragma once
// The confidential-field choice of the account set: an administrator's one
// choice, kept in CRM_Perm under the fixed owner id and read back for every
// user when the rights load.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

// The CRM_Perm user id the account set's choice is kept under, whoever chose.
inline constexpr int kSecretFieldOwner = 2;

// Replaces the stored choice ("|Code||Name|") in one transaction.
bool SaveSecretFields(db::Connection& c, const QString& list);
// The stored choice; empty when there is none or it cannot be read.
QString StoredSecretFields(db::Connection& c);
// Sets gSecretFieldList from the stored choice.
void LoadSecretFields();
// The keys of gSecretFieldList, each whole ("Name" is not in "|SName|").
QStringList SecretFieldKeys();
