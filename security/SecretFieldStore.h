#pragma once
// The confidential-field choice of each user, kept in CRM_Perm under the
// user's id and read back when the user's rights load.

#include <QString>

namespace db {
class Connection;
}

// Replaces the user's stored choice ("|Code||Name|") in one transaction.
bool SaveSecretFields(db::Connection& c, int userId, const QString& list);
// The user's stored choice; empty when there is none or it cannot be read.
QString StoredSecretFields(db::Connection& c, int userId);
// Sets gSecretFieldList from the logged-in user's stored choice.
void LoadSecretFields();
