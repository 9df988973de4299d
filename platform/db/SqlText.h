#pragma once
// Reading the text of an SQL statement as the database reads it, by each
// back end's own rules. The file database: comments "--" to the end of the
// line and "/* */" (an open one runs to the text's end), texts '…' and
// X'…', names "…", […] and `…`, and marks ?, ?1, :a, @a, #a and $a. The
// server: comments "--" to a line feed or a carriage return and nested
// "/* */", texts '…' by the standard rule (which every session keeps),
// E'…' with backslash escapes (going on in a '…' after a line break),
// B'…', X'…', N'…', U&'…' and $tag$…$tag$, names "…" and U&"…", marks $1.
// On both "?" is the program's mark of a bound value. Every check and every
// change of a statement's text that a right relies on reads it here.

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace db::sqltext {

// Both databases read every character beyond ASCII as part of a name, and
// only ASCII blanks as blanks.
bool identStart(QChar c);
bool identChar(QChar c);
bool blank(QChar c);

enum class Kind {
    Blank,
    Comment,
    Text,      // a string of any form
    Name,      // a quoted name
    Word,      // a key word or a plain name
    Number,
    Mark,      // "?", the program's mark of a bound value
    Variable,  // any other mark of a value
    Symbol,    // one character of punctuation or of an operator
    Unclosed,  // a text or a quoted name without its end
};

struct Token {
    Kind kind = Kind::Symbol;
    int end = 0;   // past the token
    int open = 0;  // a comment's ends missing at the text's end
};

// The token that starts at i (< s.size()).
Token next(const QString& s, int i, bool server);
// The first position from i that is neither blank nor inside a comment.
int skipBlank(const QString& s, int i, bool server);
// The text with the block comments it leaves open closed.
QString ended(const QString& s, bool server);
// Whether the text ends in a comment to the end of its line.
bool endsInLineComment(const QString& s, bool server);
// What makes a statement unreadable, for the user; nullopt when it is read
// surely: every text, name and comment closed, no mark of a value but "?",
// no name written by code points, no NUL character nor broken one, one
// statement.
std::optional<QString> unreadable(const QString& s, bool server);
// One part of a name as written ("JXC_IOCK", "\"jxc_iock\"", "[JXC_IOCK]"
// on the file database, and there '…' too when `textName`: the file
// database reads a text beside a dot as a name) and the name it stands for,
// in lower case; the end of the part, or i when none starts there.
int readPart(const QString& s, int i, bool server, QString& text, QString& name, bool textName = false);
// Whether the name starts with one of `starts`.
bool startsAny(const QString& name, const QStringList& starts);
// Functions that run SQL text or read a table named in a text (lower-case names).
bool runsSql(const QString& name);

}  // namespace db::sqltext
