#pragma once
// The start data of a new account set: the company-information entries and
// the edition's goods groups and goods from its goods template file.

#include <QString>

// For a file set: its path and two empty texts; for a server set: the
// server, the user and the new database's name. Empty when done; otherwise
// what failed in the person's words (the database's text logged), each step
// left whole or undone.
QString DBInitMtl(const QString& server, const QString& user, const QString& database);
// The goods part of DBInitMtl; a goods template file that is missing or
// will not open leaves the goods as they are (logged), which is no failure.
QString DBImportMtlTemplate(const QString& server, const QString& user, const QString& database);
