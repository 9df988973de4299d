#pragma once
// Reading the text of an SQL statement as the database reads it: its quoted
// texts and names, its comments and its names' parts.

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace sqltext {

// Both databases read every character beyond ASCII as part of a name, and
// only ASCII blanks as blanks.
bool identStart(QChar c);
bool identChar(QChar c);
bool blank(QChar c);
// The end of the text quoted by s[i] (a doubled quote stays inside); -1 when
// the quote is not closed.
int quotedEnd(const QString& s, int i, QChar close);
// The end of a comment starting at i, or i when none starts there (the
// server ends a line comment at a carriage return too).
int commentEnd(const QString& s, int i, bool server);
// The first position from i that is neither blank nor inside a comment.
int skipBlank(const QString& s, int i, bool server);
// What makes a statement unreadable, for the user; nullopt when it is read
// surely: texts only as '…' and names only as plain words, "…" (or […] on
// the file database), no comment inside a comment, one statement.
std::optional<QString> unreadable(const QString& s, bool server);
// One part of a name as written ("JXC_IOCK", "\"jxc_iock\"", "[JXC_IOCK]" on
// the file database, and there '…' too when `textName`: the file database
// reads a text beside a dot as a name) and its unquoted lower-case form; the
// end of the part, or i when none starts there.
int readPart(const QString& s, int i, bool server, QString& text, QString& name, bool textName = false);
// Whether the name starts with one of `starts`.
bool startsAny(const QString& name, const QStringList& starts);
// Functions that run SQL text or read a table named in a text (lower-case names).
bool runsSql(const QString& name);

}  // namespace sqltext
