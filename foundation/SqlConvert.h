#pragma once
// Rewrites a statement written with the file database's habits for the
// database server: "#" date delimiters become "'", and now(), date(), time()
// and getdate() (small letters, as whole names) become the server's current
// time as stored text. Quoted literals and quoted names are left untouched.

#include <QString>

void ConvertSqlToServer(QString& sql);
