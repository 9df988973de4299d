/*
 * Cuts an SQL text into tokens and answers questions about a statement by walking them. next looks
 * at the first few characters at a position, picks the reader for that form and gets back the
 * token's kind and end; a loop over a text goes on from that end. Nothing is remembered between
 * calls, so a position has to be the start of a token: begun inside a quoted text, the reader
 * would take its characters for words and symbols.
 */
#include "platform/db/SqlText.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

namespace db::sqltext {

namespace {

// The server keeps the first 63 bytes of a name.
constexpr int kServerNameBytes = 63;

bool digit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool at(const QString& s, int i, const char* what)
{
    return QStringView(s).mid(i).startsWith(QLatin1String(what));
}

bool oneOf(QChar c, const char* chars)
{
    // strchr also finds the NUL that ends the list, so a NUL is refused first; the upper bound
    // keeps the cast from cutting a wide character, as U+0165 would become 0x65, an "e".
    return c.unicode() > 0 && c.unicode() < 0x80 && std::strchr(chars, static_cast<char>(c.unicode())) != nullptr;
}

// The end of a quoted text or name whose first character after the opening
// quote is at i: `close` ends it, doubled it stays inside; -1 when it is not
// closed.
int quotedEnd(const QString& s, int i, QChar close, bool doubled)
{
    for (int j = i; j < s.size(); ++j) {
        if (s.at(j) != close)
            continue;
        // 'a''b' read from 1: the quotes at 2 and 3 are skipped as a pair and the one at 5 ends
        // it, giving 6.
        if (doubled && j + 1 < s.size() && s.at(j + 1) == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
}

// The server: where a text goes on after its closing quote at i - 1 (blanks
// and line comments holding a line break, then a quote), past that quote;
// -1 when it does not.
int continuedAt(const QString& s, int i)
{
    const int n = static_cast<int>(s.size());
    const auto lineBreak = [](QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); };
    const auto lineComment = [&](int j) {
        while (j < n && !lineBreak(s.at(j)))
            ++j;
        return j;
    };
    // Used for E'…' alone, as the part after the break still obeys backslashes. E'a' 'b' on one
    // line gives -1: a quote comes before any line break.
    int j = i;
    // Blanks and comments on the line of the quote, then the line break.
    while (j < n && !lineBreak(s.at(j))) {
        if (oneOf(s.at(j), " \t\f"))
            ++j;
        else if (at(s, j, "--"))
            j = lineComment(j);
        else
            return -1;
    }
    if (j >= n)
        return -1;
    // Any blanks, and line comments each ended by a line break.
    for (;;) {
        while (j < n && oneOf(s.at(j), " \t\n\r\f"))
            ++j;
        if (!at(s, j, "--"))
            break;
        j = lineComment(j);
        if (j >= n)
            return -1;
    }
    return j < n && s.at(j) == QLatin1Char('\'') ? j + 1 : -1;
}

// The server's E'…' whose first character after the quote is at i: a
// backslash keeps the next character inside; -1 when it is not closed.
int escapedTextEnd(const QString& s, int i)
{
    const int n = static_cast<int>(s.size());
    for (int j = i; j < n;) {
        const QChar c = s.at(j);
        if (c == QLatin1Char('\\')) {
            // May step past the end when the backslash is the last character; the loop then stops
            // and the text counts as unclosed.
            j += 2;
        } else if (c != QLatin1Char('\'')) {
            ++j;
        } else if (j + 1 < n && s.at(j + 1) == QLatin1Char('\'')) {
            j += 2;
        } else {
            const int more = continuedAt(s, j + 1);
            if (more < 0)
                return j + 1;
            j = more;
        }
    }
    return -1;
}

Token quoted(const QString& s, int from, QChar close, bool doubled, Kind kind)
{
    const int e = quotedEnd(s, from, close, doubled);
    return e < 0 ? Token{Kind::Unclosed, static_cast<int>(s.size())} : Token{kind, e};
}

Token blockComment(const QString& s, int i, bool server)
{
    const int n = static_cast<int>(s.size());
    int depth = 1;
    int j = i + 2;
    while (j < n) {
        if (at(s, j, "*/")) {
            j += 2;
            if (--depth == 0)
                return {Kind::Comment, j};
        } else if (server && at(s, j, "/*")) {
            j += 2;
            ++depth;
        } else {
            ++j;
        }
    }
    return {Kind::Comment, n, depth};
}

// The server: $tag$…$tag$ at i, a mark $1, or a lone $.
Token dollar(const QString& s, int i)
{
    const int n = static_cast<int>(s.size());
    int j = i + 1;
    if (j < n && digit(s.at(j))) {
        while (j < n && identChar(s.at(j)))
            ++j;
        return {Kind::Variable, j};
    }
    // A tag may be empty, and may hold digits but not start with one. Without a second $ only the
    // first is taken: "$a b" gives a symbol, then the word a.
    if (j < n && identStart(s.at(j)))
        while (j < n && (identStart(s.at(j)) || digit(s.at(j))))
            ++j;
    if (j >= n || s.at(j) != QLatin1Char('$'))
        return {Kind::Symbol, i + 1};
    const QString delimiter = s.mid(i, j + 1 - i);
    const qsizetype close = s.indexOf(delimiter, j + 1);
    if (close < 0)
        return {Kind::Unclosed, n};
    return {Kind::Text, static_cast<int>(close + delimiter.size())};
}

// The file database: a mark :a, @a, #a or $a at i (names may hold "::" and
// end in a bracketed suffix); a lone sign is a symbol.
Token fileVariable(const QString& s, int i)
{
    const int n = static_cast<int>(s.size());
    int j = i + 1;
    int chars = 0;
    for (; j < n; ++j) {
        const QChar c = s.at(j);
        if (identChar(c)) {
            ++chars;
        } else if (c == QLatin1Char('(') && chars > 0) {
            while (j < n && !blank(s.at(j)) && s.at(j) != QLatin1Char(')'))
                ++j;
            return {Kind::Variable, std::min(j + 1, n)};
        } else if (c == QLatin1Char(':') && j + 1 < n && s.at(j + 1) == QLatin1Char(':')) {
            // Steps over both colons without counting them, so ":a::b" is one mark of five
            // characters, while a lone "::" has no name character and gives a symbol.
            ++j;
        } else {
            break;
        }
    }
    return chars > 0 ? Token{Kind::Variable, j} : Token{Kind::Symbol, i + 1};
}

Token number(const QString& s, int i)
{
    const int n = static_cast<int>(s.size());
    int j = i;
    while (j < n && digit(s.at(j)))
        ++j;
    if (j < n && s.at(j) == QLatin1Char('.') && !(j + 1 < n && s.at(j + 1) == QLatin1Char('.')))
        for (++j; j < n && digit(s.at(j));)
            ++j;
    if (j < n && (s.at(j) == QLatin1Char('e') || s.at(j) == QLatin1Char('E'))) {
        int k = j + 1;
        if (k < n && (s.at(k) == QLatin1Char('+') || s.at(k) == QLatin1Char('-')))
            ++k;
        // The exponent counts only with a digit behind it: "1e+5" is taken whole here, while "1e+"
        // leaves j at the e, which the last step takes as a letter, ending before the plus.
        if (k < n && digit(s.at(k))) {
            for (j = k; j < n && digit(s.at(j));)
                ++j;
        }
    }
    // Letters right after a number make both databases refuse it; read as one token.
    if (j < n && identStart(s.at(j)))
        while (j < n && identChar(s.at(j)))
            ++j;
    return {Kind::Number, j};
}

// The name a quoted part stands for: its quotes off, doubled ones single.
QString unquoted(const QString& text)
{
    // Needs both quotes in place, which holds because readPart passes only closed parts. A name in
    // […] has no doubling to undo.
    const QChar open = text.at(0);
    const QString inner = text.mid(1, text.size() - 2);
    if (open == QLatin1Char('['))
        return inner;
    return QString(inner).replace(QString(2, open), QString(open));
}

QString serverName(const QString& name)
{
    QByteArray bytes = name.toUtf8();
    if (bytes.size() <= kServerNameBytes)
        return name;
    int cut = kServerNameBytes;
    // Steps back off UTF-8 continuation bytes so that no character is split: with 62 ASCII letters
    // and then a two-byte character, byte 63 is a continuation, so the cut moves to 62.
    while (cut > 0 && (static_cast<unsigned char>(bytes.at(cut)) & 0xC0) == 0x80)
        --cut;
    bytes.truncate(cut);
    return QString::fromUtf8(bytes);
}

}  // namespace

bool identStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

bool identChar(QChar c)
{
    // The $ counts inside a name but not at its start, so in "a$b$" the sign opens no $tag$ text.
    return identStart(c) || digit(c) || c == QLatin1Char('$');
}

bool blank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

Token next(const QString& s, int i, bool server)
{
    // The end returned lies beyond i, so loops over tokens move forward. The order of the tests
    // matters: comments go before single signs, and letters that open a text go before plain
    // words.
    const int n = static_cast<int>(s.size());
    const QChar c = s.at(i);
    const QChar c1 = i + 1 < n ? s.at(i + 1) : QChar();
    if (blank(c)) {
        int j = i + 1;
        while (j < n && blank(s.at(j)))
            ++j;
        return {Kind::Blank, j};
    }
    if (c == QLatin1Char('-') && c1 == QLatin1Char('-')) {
        int j = i + 2;
        while (j < n && s.at(j) != QLatin1Char('\n') && !(server && s.at(j) == QLatin1Char('\r')))
            ++j;
        return {Kind::Comment, j};
    }
    if (c == QLatin1Char('/') && c1 == QLatin1Char('*'))
        return blockComment(s, i, server);
    if (c == QLatin1Char('\''))
        return quoted(s, i + 1, c, true, Kind::Text);
    if (c == QLatin1Char('"'))
        return quoted(s, i + 1, c, true, Kind::Name);
    if (!server && c == QLatin1Char('['))
        return quoted(s, i + 1, QLatin1Char(']'), false, Kind::Name);
    if (!server && c == QLatin1Char('`'))
        return quoted(s, i + 1, c, true, Kind::Name);
    if (identStart(c)) {
        // The prefix must touch its quote: "e 'a'" is a word and then a text. E'…' is split off
        // first because a backslash can hide a quote there.
        const bool quote = c1 == QLatin1Char('\'');
        if (server && quote && oneOf(c, "eE")) {
            const int e = escapedTextEnd(s, i + 2);
            return e < 0 ? Token{Kind::Unclosed, n} : Token{Kind::Text, e};
        }
        if (quote && oneOf(c, server ? "bBxXnN" : "xX"))
            return quoted(s, i + 2, c1, true, Kind::Text);
        if (server && oneOf(c, "uU") && c1 == QLatin1Char('&') && i + 2 < n
            && (s.at(i + 2) == QLatin1Char('\'') || s.at(i + 2) == QLatin1Char('"')))
            return quoted(s, i + 3, s.at(i + 2), true, s.at(i + 2) == QLatin1Char('"') ? Kind::Name : Kind::Text);
        int j = i + 1;
        while (j < n && identChar(s.at(j)))
            ++j;
        return {Kind::Word, j};
    }
    if (digit(c) || (c == QLatin1Char('.') && digit(c1)))
        return number(s, i);
    if (c == QLatin1Char('?')) {
        int j = i + 1;
        if (!server)
            while (j < n && digit(s.at(j)))
                ++j;
        return {j > i + 1 ? Kind::Variable : Kind::Mark, j};
    }
    if (c == QLatin1Char('$'))
        return server ? dollar(s, i) : fileVariable(s, i);
    if (!server && oneOf(c, ":@#"))
        return fileVariable(s, i);
    return {Kind::Symbol, i + 1};
}

int skipBlank(const QString& s, int i, bool server)
{
    // Returns the text's size when only blanks and comments are left; unreadable relies on that to
    // accept a closing semicolon.
    while (i < s.size()) {
        const Token t = next(s, i, server);
        if (t.kind != Kind::Blank && t.kind != Kind::Comment)
            break;
        i = t.end;
    }
    return i;
}

QString ended(const QString& s, bool server)
{
    Token last;
    for (int i = 0; i < s.size(); i = last.end)
        last = next(s, i, server);
    // Only the last token can be an open comment, as one runs to the text's end. An empty text
    // keeps the default token, a symbol, and comes back unchanged.
    return last.kind == Kind::Comment && last.open > 0 ? s + QStringLiteral("*/").repeated(last.open) : s;
}

bool endsInLineComment(const QString& s, bool server)
{
    Token last;
    int from = 0;
    for (int i = 0; i < s.size(); i = last.end) {
        from = i;
        last = next(s, i, server);
    }
    // Both comment forms share one kind, so the start of the last token tells them apart. "a -- b"
    // gives true; with a line feed after it the last token is blank and the answer is false.
    return last.kind == Kind::Comment && at(s, from, "--");
}

std::optional<QString> unreadable(const QString& s, bool server)
{
    // Both databases read a statement up to its first NUL only.
    if (s.contains(QChar(0)))
        return QStringLiteral("NUL字符");
    if (!s.isValidUtf16())
        return QStringLiteral("残缺的字符");
    const int n = static_cast<int>(s.size());
    for (int i = 0; i < n;) {
        const Token t = next(s, i, server);
        switch (t.kind) {
        case Kind::Unclosed:
            return QStringLiteral("引号没有结束");
        case Kind::Comment:
            if (t.open > 0)
                return QStringLiteral("注释没有结束");
            break;
        case Kind::Variable:
            return s.mid(i, std::min(t.end - i, 20)) + QStringLiteral("参数");
        case Kind::Name:
            // Its name is not the text it is written in.
            if (s.at(i) != QLatin1Char('"') && server)
                return QStringLiteral("U&\"…\"写法");
            break;
        case Kind::Symbol:
            // A semicolon may close the statement: "select 1; -- x" passes, "select 1;;" does not.
            // An open comment behind it passes here and is caught when the loop reaches it.
            if (s.at(i) == QLatin1Char(';') && skipBlank(s, t.end, server) < n)
                return QStringLiteral("多条语句");
            break;
        default:
            break;
        }
        i = t.end;
    }
    return std::nullopt;
}

int readPart(const QString& s, int i, bool server, QString& text, QString& name, bool textName)
{
    // When no part starts at i, text and name keep what the caller had in them, so the result has
    // to be compared with i before they are used.
    if (i >= s.size())
        return i;
    const Token t = next(s, i, server);
    const QChar c = s.at(i);
    // U&"…" is a quoted name as well, but starts with its letter, so it is not taken here and its
    // code points stay undecoded.
    const bool quotedName = t.kind == Kind::Name && (c == QLatin1Char('"') || c == QLatin1Char('[') || c == QLatin1Char('`'));
    const bool textPart = !server && textName && t.kind == Kind::Text && c == QLatin1Char('\'');
    if (t.kind != Kind::Word && !quotedName && !textPart)
        return i;
    text = s.mid(i, t.end - i);
    name = (t.kind == Kind::Word ? text : unquoted(text)).toLower();
    if (server)
        name = serverName(name);
    return t.end;
}

bool startsAny(const QString& name, const QStringList& starts)
{
    return std::any_of(starts.begin(), starts.end(), [&](const QString& start) { return name.startsWith(start); });
}

bool runsSql(const QString& name)
{
    // These are beginnings, not whole names: "dblink" covers dblink_exec too, and another function
    // that merely starts this way also counts. Letter case matters, so an upper-case name would
    // not match.
    static const QStringList starts{QStringLiteral("query_to_xml"),    QStringLiteral("cursor_to_xml"),
                                    QStringLiteral("table_to_xml"),    QStringLiteral("schema_to_xml"),
                                    QStringLiteral("database_to_xml"), QStringLiteral("dblink"),
                                    QStringLiteral("crosstab"),        QStringLiteral("ts_stat"),
                                    QStringLiteral("ts_rewrite"),      QStringLiteral("xpath_table"),
                                    QStringLiteral("connectby"),       QStringLiteral("load_extension")};
    return startsAny(name, starts);
}

}  // namespace db::sqltext
