#include "security/SqlText.h"

#include <QStringList>

#include <algorithm>

namespace sqltext {

bool identStart(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u >= 0x80;
}

bool identChar(QChar c)
{
    const char16_t u = c.unicode();
    return identStart(c) || (u >= '0' && u <= '9') || u == '$';
}

bool blank(QChar c)
{
    const char16_t u = c.unicode();
    return u == ' ' || (u >= '\t' && u <= '\r');
}

// The end of the text quoted by s[i] (a doubled quote stays inside); -1 when
// the quote is not closed.
int quotedEnd(const QString& s, int i, QChar close)
{
    for (int j = i + 1; j < s.size(); ++j) {
        if (s.at(j) != close)
            continue;
        if (close != QLatin1Char(']') && j + 1 < s.size() && s.at(j + 1) == close) {
            ++j;
            continue;
        }
        return j + 1;
    }
    return -1;
}

// The end of a comment starting at i, or i when none starts there. The
// statement has been read by unreadable(): every comment ends, none nests.
int commentEnd(const QString& s, int i, bool server)
{
    if (s.mid(i, 2) == QLatin1String("--")) {
        int e = i + 2;
        while (e < s.size() && s.at(e) != QLatin1Char('\n') && !(server && s.at(e) == QLatin1Char('\r')))
            ++e;
        return e;
    }
    if (s.mid(i, 2) == QLatin1String("/*")) {
        const auto e = s.indexOf(QLatin1String("*/"), i + 2);
        return e < 0 ? static_cast<int>(s.size()) : static_cast<int>(e) + 2;
    }
    return i;
}

int skipBlank(const QString& s, int i, bool server)
{
    for (;;) {
        while (i < s.size() && blank(s.at(i)))
            ++i;
        const int c = commentEnd(s, i, server);
        if (c == i)
            return i;
        i = c;
    }
}

// What makes a statement unreadable for the scope, for the user; nullopt when
// it is read surely: texts only as '…' and names only as plain words, "…"
// (or […] on the file database), no comment inside a comment, one statement.
std::optional<QString> unreadable(const QString& s, bool server)
{
    const int n = static_cast<int>(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || (!server && c == QLatin1Char('['))) {
            const int e = quotedEnd(s, i, c == QLatin1Char('[') ? QLatin1Char(']') : c);
            if (e < 0)
                return QStringLiteral("引号没有结束");
            i = e;
        } else if (s.mid(i, 2) == QLatin1String("--")) {
            i = commentEnd(s, i, server);
        } else if (s.mid(i, 2) == QLatin1String("/*")) {
            const auto e = s.indexOf(QLatin1String("*/"), i + 2);
            if (e < 0)
                return QStringLiteral("注释没有结束");
            if (s.mid(i + 2, e - i - 2).contains(QLatin1String("/*")))
                return QStringLiteral("注释中套有注释");
            i = static_cast<int>(e) + 2;
        } else if (identStart(c)) {
            int e = i;
            while (e < n && identChar(s.at(e)))
                ++e;
            // E'…' reads escapes, U&'…' and U&"…" code points: their ends are not where the quotes say.
            const QString word = s.mid(i, e - i).toLower();
            if (e < n && s.at(e) == QLatin1Char('\'') && word == QLatin1String("e"))
                return QStringLiteral("E'…'文字");
            if (word == QLatin1String("u") && e + 1 < n && s.at(e) == QLatin1Char('&')
                && (s.at(e + 1) == QLatin1Char('\'') || s.at(e + 1) == QLatin1Char('"')))
                return QStringLiteral("U&\"…\"写法");
            i = e;
        } else if (c == QLatin1Char('$')) {
            return QStringLiteral("$符号");
        } else if (c == QLatin1Char('`')) {
            return QStringLiteral("`…`名称");
        } else if (c == QLatin1Char(';')) {
            if (skipBlank(s, i + 1, server) < n)
                return QStringLiteral("多条语句");
            ++i;
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

// One part of a name as written ("JXC_IOCK", "\"jxc_iock\"", "[JXC_IOCK]" on the
// file database) and its unquoted lower-case form; the end of the part, or i
// when none starts there.
int readPart(const QString& s, int i, bool server, QString& text, QString& name, bool textName)
{
    if (i >= s.size())
        return i;
    const QChar c = s.at(i);
    int end = i;
    if (c == QLatin1Char('"') || (!server && (c == QLatin1Char('[') || (textName && c == QLatin1Char('\''))))) {
        end = quotedEnd(s, i, c == QLatin1Char('[') ? QLatin1Char(']') : c);
        if (end < 0)
            return i;
        text = s.mid(i, end - i);
        name = text.mid(1, text.size() - 2).toLower();
        return end;
    }
    if (!identStart(c))
        return i;
    while (end < s.size() && identChar(s.at(end)))
        ++end;
    text = s.mid(i, end - i);
    name = text.toLower();
    return end;
}

bool startsAny(const QString& name, const QStringList& starts)
{
    return std::any_of(starts.begin(), starts.end(), [&](const QString& start) { return name.startsWith(start); });
}

bool runsSql(const QString& name)
{
    static const QStringList starts{QStringLiteral("query_to_xml"),    QStringLiteral("cursor_to_xml"),
                                    QStringLiteral("table_to_xml"),    QStringLiteral("schema_to_xml"),
                                    QStringLiteral("database_to_xml"), QStringLiteral("dblink"),
                                    QStringLiteral("crosstab"),        QStringLiteral("ts_stat"),
                                    QStringLiteral("ts_rewrite"),      QStringLiteral("xpath_table"),
                                    QStringLiteral("connectby"),       QStringLiteral("load_extension")};
    return startsAny(name, starts);
}

}  // namespace sqltext
