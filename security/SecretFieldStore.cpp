/*
 * Keeps the confidential-field list as one CRM_Perm row under a fixed owner id, and copies it into
 * gSecretFieldList. SecretFieldKeys reads that global, not the table, so a saved change shows
 * there only after LoadSecretFields has run.
 */
#include "security/SecretFieldStore.h"

#include "foundation/ErrorLog.h"
#include "foundation/Globals.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "security/DataPermission.h"

bool SaveSecretFields(db::Connection& c, const QString& list)
{
    db::Transaction tx(c);
    // The commit is part of the chain, so its failure is logged and returned like that of a
    // statement.
    const bool ok = c.Execute(QStringLiteral("DELETE FROM CRM_Perm WHERE UserID = ?"), {kSecretFieldOwner})
                 && c.Execute(QStringLiteral("INSERT INTO CRM_Perm (UserID, FieldList) VALUES (?, ?)"), {kSecretFieldOwner, list})
                 && tx.Commit();
    if (!ok)
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("SetSecretFields"), list, c.LastErrorText());
    return ok;
}

QString StoredSecretFields(db::Connection& c)
{
    // A missing table means no choice and is not logged, unlike a failed read.
    if (!c.TableExists(QStringLiteral("CRM_Perm")))
        return {};
    auto rs = c.OpenRecordset(QStringLiteral("SELECT FieldList FROM CRM_Perm WHERE UserID = ?"), {kSecretFieldOwner});
    if (!rs) {
        WriteErrLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadSecretFields"), {}, c.LastErrorText());
        return {};
    }
    return rs->Eof() ? QString() : rs->Text(QStringLiteral("FieldList"));
}

void LoadSecretFields()
{
    // Without a connection the list is cleared, so no earlier choice lingers.
    gSecretFieldList = gDbAdo ? StoredSecretFields(*gDbAdo) : QString();
}

QStringList SecretFieldKeys()
{
    // "|Code||Name|" yields Code and Name; the empty pieces between bars are dropped.
    return gSecretFieldList.split(QLatin1Char('|'), Qt::SkipEmptyParts);
}
