#pragma once
// A server backup's rows, read from the text pg_restore writes of its data
// (never sent to the server): each table's rows are taken from its COPY
// block and sent through the program's own COPY with the columns the
// program names. A template table takes its rows by the template's columns;
// a table of the backup's own (a user's work copy) is made by the program
// with its plain columns, of the built-in types its definition names (any
// other column is text). No text of the backup reaches the server as a
// statement.

#include "startup/BackupCheck.h"
#include "startup/LineReader.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

namespace db {
class Connection;
class CopyIn;
}

namespace startup {

// A COPY line as pg_dump writes it, "COPY public.<table> (<column>, ...)
// FROM stdin;", its names read as identifiers; false for anything else.
bool ReadCopyHeader(const QString& line, QString& table, QStringList& columns);
// The type that `text` begins with, as the program writes it, when it is a
// built-in type name (with its size and array marks); else empty.
QString BuiltInType(const QString& text);
// Of the CREATE TABLE texts of tables (pg_restore of their entries), each
// table's plain columns with their built-in types, by table and column name.
using ColumnTypes = QHash<QString, QHash<QString, QString>>;
ColumnTypes ReadTableDefinitions(const QString& text);
// The columns of the tables of the database on `conn`, by table.
bool TableColumnsOf(db::Connection& conn, QHash<QString, QStringList>& columns, QString& error);

// Whether the server turned a statement away for what the backup holds (a
// value its column cannot hold, a table of its own it cannot make), by the
// failure's code (SQLSTATE): not for its connection, a cancel or its own trouble.
bool FaultOfTheBackup(const QString& sqlState);

class ArchiveRows {
public:
    // `entries`: the table of contents' lines of the rows to read, in their
    // order; `templateColumns`: the columns of the template's tables;
    // `views`: the template's views; `own`: the types of the backup's own tables.
    ArchiveRows(db::CopyIn& to, const QStringList& entries, const QHash<QString, QStringList>& templateColumns,
                const QSet<QString>& views, const ColumnTypes& own);
    // The next piece of pg_restore's output; false stops the reading. The
    // rows go on to the server as they come: no more than a piece is held,
    // whatever the length of a row.
    bool Take(const QByteArray& piece);
    // After the last piece: whether every entry's rows were read whole.
    bool Finish();
    // Why the rows were turned away (with `Detail`), or else `Error` why they failed.
    BackupFault Fault() const { return mFault; }
    QString Detail() const { return mDetail; }
    QString Error() const { return mError; }

    // The longest row (its line) a table's rows may hold; tests put in a
    // shorter one and restore the one they found.
    static qsizetype RowLimit();
    static void SetRowLimit(qsizetype bytes);

private:
    bool line(const QByteArray& text);
    bool header(const QByteArray& text);
    // Rows' bytes from `data` up to the end of the block; `used` tells how many were read.
    bool rows(const char* data, qsizetype size, qsizetype& used);
    bool send();
    bool endBlock();
    bool refuse(BackupFault fault, const QString& detail);
    // The last statement of the rows failed: turned away (for `reason`)
    // when the server refused what the backup holds, else a failure.
    bool failed(const QString& reason);
    // The same for a table's rows, the reason told by the server's code.
    bool rowsFailed();

    db::CopyIn& mTo;
    const QStringList mEntries;
    const QHash<QString, QStringList> mTemplateColumns;
    const QSet<QString> mViews;
    const ColumnTypes mOwn;
    LineReader mLines;
    QByteArray mRows;
    // The encoding of the rows, as the server names it.
    QString mEncoding = QStringLiteral("UTF8");
    QString mTable;
    bool mInBlock = false;
    // Within a block: the first bytes of a line that may be the block's end
    // mark, or else how long the row read so far is (-1 at a line's start).
    QByteArray mMark;
    qsizetype mRowBytes = -1;
    int mBlocks = 0;
    QSet<QString> mMade;
    BackupFault mFault = BackupFault::None;
    QString mDetail, mError;
};

}  // namespace startup
