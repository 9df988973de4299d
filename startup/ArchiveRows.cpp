#include "startup/ArchiveRows.h"

#include "platform/busy/BusyWait.h"
#include "platform/db/Connection.h"
#include "platform/db/CopyIn.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace startup {

namespace {

// Rows are handed to the server in pieces of about this size.
constexpr qsizetype kSendBytes = 1 << 20;

// One name at `pos` of `s`, read as the server reads an identifier: quoted
// (a doubled quote for a quote) or plain, then in lower case. `pos` moves past it.
bool readIdentifier(const QString& s, qsizetype& pos, QString& name)
{
    name.clear();
    if (pos < s.size() && s[pos] == QLatin1Char('"')) {
        for (++pos; pos < s.size(); ++pos) {
            if (s[pos] == QLatin1Char('"')) {
                if (pos + 1 < s.size() && s[pos + 1] == QLatin1Char('"')) {
                    name += QLatin1Char('"');
                    ++pos;
                    continue;
                }
                ++pos;
                return !name.isEmpty();
            }
            if (s[pos].unicode() < 0x20)
                return false;
            name += s[pos];
        }
        return false;
    }
    const auto plain = [](QChar c, bool first) {
        const char16_t u = c.unicode();
        return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || (!first && ((u >= '0' && u <= '9') || u == '$'));
    };
    while (pos < s.size() && plain(s[pos], name.isEmpty()))
        name += s[pos++].toLower();
    return !name.isEmpty();
}

// Skips blanks at `pos`; whether there were any.
bool skipBlanks(const QString& s, qsizetype& pos)
{
    const qsizetype from = pos;
    while (pos < s.size() && s[pos] == QLatin1Char(' '))
        ++pos;
    return pos > from;
}

// `word` at `pos` (moved past it).
bool take(const QString& s, qsizetype& pos, QLatin1String word)
{
    if (!QStringView(s).mid(pos).startsWith(word))
        return false;
    pos += word.size();
    return true;
}

// "public.<table>" at `pos`.
bool readPublicTable(const QString& s, qsizetype& pos, QString& table)
{
    QString schema;
    return readIdentifier(s, pos, schema) && schema == QLatin1String("public") && take(s, pos, QLatin1String("."))
        && readIdentifier(s, pos, table);
}

// The built-in types a work copy's column may have, each with where its size
// goes: before the rest of its name ("timestamp(3) without time zone").
struct TypeName {
    QLatin1String head, tail;
};

const QList<TypeName>& typeNames()
{
    // Longer names first.
    static const QList<TypeName> names = {
        {QLatin1String("timestamp"), QLatin1String(" without time zone")},
        {QLatin1String("timestamp"), QLatin1String(" with time zone")},
        {QLatin1String("time"), QLatin1String(" without time zone")},
        {QLatin1String("time"), QLatin1String(" with time zone")},
        {QLatin1String("character varying"), {}},
        {QLatin1String("double precision"), {}},
        {QLatin1String("bit varying"), {}},
        {QLatin1String("character"), {}},
        {QLatin1String("smallint"), {}},
        {QLatin1String("integer"), {}},
        {QLatin1String("bigint"), {}},
        {QLatin1String("numeric"), {}},
        {QLatin1String("real"), {}},
        {QLatin1String("boolean"), {}},
        {QLatin1String("text"), {}},
        {QLatin1String("bytea"), {}},
        {QLatin1String("date"), {}},
        {QLatin1String("interval"), {}},
        {QLatin1String("uuid"), {}},
        {QLatin1String("jsonb"), {}},
        {QLatin1String("json"), {}},
        {QLatin1String("money"), {}},
        {QLatin1String("inet"), {}},
        {QLatin1String("cidr"), {}},
        {QLatin1String("macaddr"), {}},
        {QLatin1String("xml"), {}},
        {QLatin1String("bit"), {}},
    };
    return names;
}

}  // namespace

bool ReadCopyHeader(const QString& line, QString& table, QStringList& columns)
{
    table.clear();
    columns.clear();
    qsizetype pos = 0;
    if (!take(line, pos, QLatin1String("COPY ")) || !readPublicTable(line, pos, table))
        return false;
    skipBlanks(line, pos);
    if (take(line, pos, QLatin1String("("))) {
        for (;;) {
            QString column;
            skipBlanks(line, pos);
            if (!readIdentifier(line, pos, column) || columns.contains(column))
                return false;
            columns << column;
            skipBlanks(line, pos);
            if (take(line, pos, QLatin1String(")")))
                break;
            if (!take(line, pos, QLatin1String(",")))
                return false;
        }
        skipBlanks(line, pos);
    }
    return take(line, pos, QLatin1String("FROM stdin;")) && pos == line.size();
}

QString BuiltInType(const QString& text)
{
    static const QRegularExpression size(QStringLiteral("^\\(\\d{1,4}(,\\d{1,4})?\\)"));
    static const QRegularExpression arrays(QStringLiteral("^(\\[\\])*"));
    for (const TypeName& t : typeNames()) {
        if (!text.startsWith(t.head))
            continue;
        qsizetype pos = t.head.size();
        const QRegularExpressionMatch m = size.match(text.mid(pos));
        const QString typmod = m.hasMatch() ? m.captured(0) : QString();
        pos += typmod.size();
        if (!take(text, pos, t.tail))
            continue;
        const QString marks = arrays.match(text.mid(pos)).captured(0);
        pos += marks.size();
        // The name ends there: a blank, a comma or the line's end follows.
        if (pos < text.size() && text[pos] != QLatin1Char(' ') && text[pos] != QLatin1Char(','))
            continue;
        return QString(t.head) + typmod + QString(t.tail) + marks;
    }
    return {};
}

ColumnTypes ReadTableDefinitions(const QString& text)
{
    ColumnTypes tables;
    QString table;
    bool inside = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (!inside) {
            qsizetype pos = 0;
            if (take(line, pos, QLatin1String("CREATE ")) && (take(line, pos, QLatin1String("UNLOGGED ")), true)
                && take(line, pos, QLatin1String("TABLE ")) && readPublicTable(line, pos, table)
                && take(line, pos, QLatin1String(" (")) && pos == line.size()) {
                inside = true;
                tables[table];
            }
            continue;
        }
        if (line.startsWith(QLatin1Char(')'))) {
            inside = false;
            continue;
        }
        // "    <column> <type>[ ...]"; a constraint's line begins with a word
        // that a column's name would be quoted for.
        qsizetype pos = 0;
        QString column;
        if (!take(line, pos, QLatin1String("    ")) || line.startsWith(QLatin1String("    CONSTRAINT "))
            || !readIdentifier(line, pos, column) || !take(line, pos, QLatin1String(" ")))
            continue;
        if (line.contains(QLatin1String(" GENERATED ALWAYS AS (")))
            continue;  // computed, not plain
        const QString type = BuiltInType(line.mid(pos));
        tables[table].insert(column, type.isEmpty() ? QStringLiteral("text") : type);
    }
    return tables;
}

bool TableColumnsOf(db::Connection& conn, QHash<QString, QStringList>& columns, QString& error)
{
    auto rs = conn.OpenRecordset(QStringLiteral(
        "SELECT c.relname, a.attname FROM pg_class c JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum > 0 "
        "AND NOT a.attisdropped AND a.attgenerated = '' WHERE c.relnamespace = 'public'::regnamespace "
        "AND c.relkind IN ('r', 'p') ORDER BY c.relname, a.attnum"));
    if (!rs) {
        error = conn.LastErrorText();
        return false;
    }
    for (; !rs->Eof(); rs->MoveNext())
        columns[rs->Text(0)] << rs->Text(1);
    return true;
}

bool FaultOfTheBackup(const QString& sqlState)
{
    // Data exceptions, integrity constraints, definitions and the server's limits of them.
    static const QStringList classes = {QStringLiteral("22"), QStringLiteral("23"), QStringLiteral("42"), QStringLiteral("54")};
    return classes.contains(sqlState.left(2));
}

namespace {

// The longest line outside the rows (a COPY line names at most 1 600 columns).
constexpr qsizetype kLineBytes = 1 << 20;
qsizetype gRowLimit = qsizetype(256) << 20;

// An encoding's name as a message shows it.
QString shownEncoding(const QString& name)
{
    return name == QLatin1String("UTF8") ? QStringLiteral("UTF-8") : name;
}

// The line that ends a table's rows.
constexpr char kEndMark[] = "\\.\n";
constexpr qsizetype kEndMarkBytes = 3;

}  // namespace

qsizetype ArchiveRows::RowLimit()
{
    return gRowLimit;
}

void ArchiveRows::SetRowLimit(qsizetype bytes)
{
    gRowLimit = bytes;
}

ArchiveRows::ArchiveRows(db::CopyIn& to, const QStringList& entries, const QHash<QString, QStringList>& templateColumns,
                         const QSet<QString>& views, const ColumnTypes& own)
    : mTo(to), mEntries(entries), mTemplateColumns(templateColumns), mViews(views), mOwn(own), mLines(kLineBytes)
{
}

bool ArchiveRows::refuse(BackupFault fault, const QString& detail)
{
    mFault = fault;
    mDetail = detail;
    return false;
}

bool ArchiveRows::failed(const QString& reason)
{
    if (FaultOfTheBackup(mTo.LastErrorState()))
        return refuse(BackupFault::Damaged, LoggedReason(reason, mTo.LastErrorText()));
    mError = mTo.LastErrorText();
    return false;
}

bool ArchiveRows::Take(const QByteArray& piece)
{
    if (mFault != BackupFault::None || !mError.isEmpty())
        return false;
    for (qsizetype at = 0; at < piece.size();) {
        qsizetype used = 0;
        if (mInBlock) {
            if (!rows(piece.constData() + at, piece.size() - at, used))
                return false;
        } else {
            QByteArray text;
            switch (mLines.Read(piece.constData() + at, piece.size() - at, used, text)) {
            case LineReader::Got::TooLong:
                return refuse(BackupFault::Damaged, QStringLiteral("表的数据之外有一行超过 %1 MB").arg(kLineBytes >> 20));
            case LineReader::Got::Line:
                if (!line(text))
                    return false;
                break;
            case LineReader::Got::More:
                break;
            }
        }
        at += used;
    }
    return true;
}

bool ArchiveRows::rows(const char* data, qsizetype size, qsizetype& used)
{
    used = 0;
    // A line's first bytes: the block's end mark, or a row.
    if (mRowBytes < 0) {
        while (used < size && mMark.size() < kEndMarkBytes && data[used] == kEndMark[mMark.size()])
            mMark += data[used++];
        if (mMark.size() == kEndMarkBytes) {
            mMark.clear();
            return endBlock();
        }
        if (used == size)
            return true;  // the next piece tells
        mRows += mMark;
        mRowBytes = mMark.size();
        mMark.clear();
    }
    // A row: data only, sent on as it stands, up to its line's end.
    const auto* end = static_cast<const char*>(std::memchr(data + used, '\n', static_cast<size_t>(size - used)));
    const qsizetype part = (end ? end - data : size) - used;
    if (mRowBytes + part > gRowLimit)
        return refuse(BackupFault::Damaged, QStringLiteral("表 %1 中有一行数据超过 %2 MB").arg(mTable).arg(gRowLimit >> 20));
    mRows.append(data + used, part + (end ? 1 : 0));
    used += part + (end ? 1 : 0);
    mRowBytes = end ? -1 : mRowBytes + part;
    return mRows.size() < kSendBytes || send();
}

bool ArchiveRows::send()
{
    if (!mTo.Put(mRows.constData(), mRows.size()))
        return rowsFailed();
    mRows.clear();
    // The windows answer between the pieces; 取消 stops the reading.
    if (busy::WorkWait* work = busy::WorkWait::Current(); work && !work->Step())
        return false;
    return true;
}

bool ArchiveRows::line(const QByteArray& text)
{
    if (text.startsWith("COPY "))
        return header(text);
    const QString l = QString::fromUtf8(text);
    if (l.isEmpty() || l.startsWith(QLatin1String("--")))
        return true;
    // What pg_restore sets for its own statements; the encoding of the rows is
    // taken, the rest is not the program's concern.
    static const QRegularExpression encoding(QStringLiteral("^SET client_encoding = '([A-Za-z0-9_]{1,20})';$"));
    if (const QRegularExpressionMatch m = encoding.match(l); m.hasMatch()) {
        mEncoding = db::CopyIn::EncodingName(m.captured(1));
        if (mEncoding.isEmpty())
            return refuse(BackupFault::Damaged, QStringLiteral("备份文件的文字编码 %1 不能识别").arg(m.captured(1)));
        // A database that checks no encoding holds what the program wrote
        // there: its own text, UTF-8, which the server then checks.
        if (mEncoding == QLatin1String("SQL_ASCII"))
            mEncoding = QStringLiteral("UTF8");
        return true;
    }
    // pg_restore's own guard of its text for psql.
    static const QRegularExpression guard(QStringLiteral("^\\\\(un)?restrict [A-Za-z0-9]+$"));
    if (l.startsWith(QLatin1String("SET ")) || l.startsWith(QLatin1String("SELECT pg_catalog.set_config(")) || guard.match(l).hasMatch())
        return true;
    return refuse(BackupFault::Code, QStringLiteral("表的数据之外有别的语句"));
}

bool ArchiveRows::header(const QByteArray& text)
{
    // The names are read as UTF-8; those of another encoding only when they are plain ASCII.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString l = utf8(text);
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (utf8.hasError() || (!ascii && mEncoding != QLatin1String("UTF8")))
        return refuse(BackupFault::Damaged, QStringLiteral("数据的列表中有读不出的文字（编码 %1）").arg(shownEncoding(mEncoding)));
    QString table;
    QStringList columns;
    if (!ReadCopyHeader(l, table, columns))
        return refuse(BackupFault::Code, QStringLiteral("数据的列表不是普通的表和列名"));
    // The blocks come in the order of the entries asked for, each of its own table.
    const QString entry = mEntries.value(mBlocks);
    const qsizetype at = entry.indexOf(QLatin1String("TABLE DATA public "));
    if (at < 0 || !entry.mid(at + 18).startsWith(table + QLatin1Char(' ')) || mMade.contains(table))
        return refuse(BackupFault::Damaged, QStringLiteral("表 %1 的数据与备份的目录不符").arg(table));
    mMade.insert(table);
    mTable = table;
    const QString target = db::sql::QuotedIdentifier(table);
    QStringList quoted;
    for (const QString& c : columns)
        quoted << db::sql::QuotedIdentifier(c);
    if (const auto known = mTemplateColumns.constFind(table); known != mTemplateColumns.constEnd()) {
        for (const QString& c : columns)
            if (!known->contains(c))
                return refuse(BackupFault::Definitions, QStringLiteral("表 %1 没有列 %2").arg(table, c));
    } else {
        if (mViews.contains(table))
            return refuse(BackupFault::Definitions, QStringLiteral("%1 不是表").arg(table));
        // Made here, by its plain columns; a type the program does not know is text.
        const QHash<QString, QString> types = mOwn.value(table);
        QStringList defs;
        for (const QString& c : columns)
            defs << db::sql::QuotedIdentifier(c) + QLatin1Char(' ') + types.value(c, QStringLiteral("text"));
        if (!mTo.Execute(QStringLiteral("CREATE TABLE public.%1 (%2)").arg(target, defs.join(QStringLiteral(", ")))))
            return failed(QStringLiteral("表 %1 建立不起来").arg(table));
    }
    // The rows are read in the backup's encoding (a name the server gave).
    const QString into = columns.isEmpty() ? target : QStringLiteral("%1 (%2)").arg(target, quoted.join(QStringLiteral(", ")));
    if (!mTo.Start(QStringLiteral("COPY public.%1 FROM STDIN WITH (ENCODING '%2')").arg(into, mEncoding)))
        return rowsFailed();
    mInBlock = true;
    mRowBytes = -1;
    ++mBlocks;
    return true;
}

bool ArchiveRows::endBlock()
{
    mInBlock = false;
    if (!send())
        return false;
    return mTo.End() || rowsFailed();
}

bool ArchiveRows::rowsFailed()
{
    const QString state = mTo.LastErrorState();
    if (state == QLatin1String("22021") || state == QLatin1String("22P05"))
        return failed(QStringLiteral("表 %1 中有不是 %2 编码的文字").arg(mTable, shownEncoding(mEncoding)));
    if (state == QLatin1String("22001"))
        return failed(QStringLiteral("表 %1 中有文字超过了列的长度").arg(mTable));
    return failed(QStringLiteral("表 %1 中有列存放不了的值").arg(mTable));
}

bool ArchiveRows::Finish()
{
    if (mFault != BackupFault::None || !mError.isEmpty())
        return false;
    if (mInBlock || mLines.Within())
        return refuse(BackupFault::Damaged, QStringLiteral("表的数据没有读完"));
    if (mBlocks != mEntries.size())
        return refuse(BackupFault::Damaged, QStringLiteral("备份的目录中有%1个表的数据，读出了%2个").arg(mEntries.size()).arg(mBlocks));
    return true;
}

}  // namespace startup
