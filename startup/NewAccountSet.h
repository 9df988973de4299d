#pragma once
// The start data of a new account set: the company-information entries and
// the edition's goods groups and goods from its goods template file.

#include <QString>

// For a file set: its path and two empty texts; for a server set: the
// server, the user and the new database's name.
void DBInitMtl(const QString& server, const QString& user, const QString& database);
// The goods part of DBInitMtl.
void DBImportMtlTemplate(const QString& server, const QString& user, const QString& database);
