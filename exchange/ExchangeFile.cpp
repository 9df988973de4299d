/*
 * Reads two kinds of exchange file, SQLite databases and Access .mdb files, choosing the path by
 * the detected format of the file. Table names and single tables are read straight from either
 * kind. When a whole connection is wanted, an SQLite file is opened in place, while the tables of
 * an .mdb file are copied into a temporary SQLite database whose life is tied to the returned
 * pointer. Failures come back as false or null with a text for the person in `error`; the copy
 * also logs the details.
 */
#include "exchange/ExchangeFile.h"

#include "foundation/ErrorLog.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/Recordset.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/MdbRead.h"
#include "platform/sheet/SheetRead.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace exchange {

namespace {

std::unique_ptr<db::Connection> openDbFile(const QString& path)
{
    auto conn = std::make_unique<db::Connection>();
    conn->DBKind = 0;
    conn->Server = path;
    if (!conn->Open())
        return nullptr;
    // A file that merely looks like a database is refused here.
    if (!conn->OpenRecordset(QStringLiteral("Select name From sqlite_master")))
        return nullptr;
    return conn;
}

// The file, and the table when the entry is about one.
void logTable(const QString& path, const QString& table, const QString& why)
{
    WriteErrLog(QStringLiteral("ExchangeFile"), QStringLiteral(".OpenExchangeFile"),
                table.isEmpty() ? path : path + QLatin1Char(' ') + table, why);
}

// Copies the .mdb file's tables into `conn` in one transaction. A table that
// cannot be read or whose names cannot be used is passed over with a log line;
// a write that fails ends the copy (nothing of it kept), and so does a reading
// out of time or stopped.
bool copyTables(const QString& path, const QStringList& tables, db::Connection& conn, sheet::MdbReading& within,
                QString& error)
{
    // The log gets the database's own message, the person only the general text. Returning false
    // lets callers end the copy in one statement; the table name is empty when the transaction
    // itself failed.
    const auto writeFailed = [&](const QString& table) {
        logTable(path, table, conn.LastErrorText());
        error = CopyFailedText();
        return false;
    };
    db::Transaction tx(conn);
    if (!tx.IsActive())
        return writeFailed(QString());
    for (const QString& table : tables) {
        // Table and field names are joined into the SQL text because they cannot be bound as
        // parameters, so each must pass this check first.
        if (!db::sql::IsIdentifier(table)) {
            logTable(path, table, QStringLiteral("表名无法使用，已跳过"));
            continue;
        }
        sheet::Rows rows;
        if (!sheet::MdbReadTable(path, table, rows, error, &within)) {
            // All tables share `within`, so running out of time or being stopped ends the whole
            // copy. Any other failure costs this table alone, and its text stays in `error` even
            // if the copy then succeeds: callers must go by the result.
            if (within.Cancelled() || within.TimedOut())
                return false;
            logTable(path, table, error);
            continue;
        }
        QStringList unusable;
        // Row 0 holds the field names. One unusable name passes over the whole table, not just
        // that column.
        for (const QString& f : rows.first())
            if (!db::sql::IsIdentifier(f))
                unusable << f;
        if (!unusable.isEmpty()) {
            logTable(path, table, QStringLiteral("字段名无法使用，已跳过：") + unusable.join(QStringLiteral(", ")));
            continue;
        }
        const QStringList& columns = rows.first();
        // The columns are declared without types, so SQLite applies no conversion and a text such
        // as "007" keeps its zeros.
        if (!conn.Execute(QStringLiteral("Create Table ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                          + QStringLiteral(")"))) {
            logTable(path, table, QStringLiteral("无法建表，已跳过：") + conn.LastErrorText());
            continue;
        }
        // Three columns give "Values (?, ?, ?)". No columns are listed, so values must follow the
        // order of the Create Table above.
        const QString insert = QStringLiteral("Insert Into ") + table + QStringLiteral(" Values (")
                               + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                               + QStringLiteral(")");
        for (int r = 1; r < rows.size(); ++r) {
            QVariantList values;
            // value(c) gives an empty text where a row is shorter than the header, so the values
            // always match the placeholders in number.
            for (int c = 0; c < columns.size(); ++c)
                values << rows.at(r).value(c);
            if (!conn.Execute(insert, values))
                return writeFailed(table);
        }
    }
    if (!tx.Commit())
        return writeFailed(QString());
    return true;
}

}  // namespace

QString CopyFailedText()
{
    return QStringLiteral("读取文件失败，没有导入任何数据，详见错误日志。");
}

bool ExchangeTableNames(const QString& path, QStringList& names, QString& error, sheet::MdbReading* reading)
{
    names.clear();
    switch (sheet::DetectFormat(path)) {
    case sheet::Format::Mdb:
        return sheet::MdbTableNames(path, names, error, reading);
    case sheet::Format::Sqlite: {
        const auto conn = openDbFile(path);
        // Views are left out by the type, and SQLite's internal tables by the name; Like ignores
        // ASCII case.
        const auto rs = conn ? conn->OpenRecordset(QStringLiteral(
                                   "Select name From sqlite_master Where type = 'table' And name Not Like 'sqlite%' Order By name"))
                             : nullptr;
        if (!rs) {
            error = sheet::BadFileText();
            return false;
        }
        for (; !rs->Eof(); rs->MoveNext())
            names << rs->Text(0);
        return true;
    }
    case sheet::Format::Missing:
        error = sheet::NoFileText();
        return false;
    default:
        error = sheet::BadFileText();
        return false;
    }
}

bool ExchangeReadTable(const QString& path, const QString& table, sheet::Rows& rows, QString& error,
                       sheet::MdbReading* reading)
{
    rows.clear();
    if (sheet::DetectFormat(path) == sheet::Format::Mdb)
        return sheet::MdbReadTable(path, table, rows, error, reading);
    // Every format but .mdb comes here. An unusable table name leaves the file unopened and ends
    // in the same error as an unreadable file.
    const auto conn = db::sql::IsIdentifier(table) ? openDbFile(path) : nullptr;
    const auto rs = conn ? conn->OpenRecordset(QStringLiteral("Select * From ") + table) : nullptr;
    if (!rs) {
        error = sheet::BadFileText();
        return false;
    }
    // Widened before multiplying: 2,000,000 rows of 2,000 fields make 4,000,000,000 cells, more
    // than a 32-bit int holds. Checked before any row is collected.
    if (static_cast<qint64>(rs->RecordCount()) * rs->FieldCount() > sheet::kMaxCells) {
        error = sheet::TooLargeText();
        return false;
    }
    rows << rs->FieldNames();
    for (rs->MoveFirst(); !rs->Eof(); rs->MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row << rs->Text(i).trimmed();
        rows << row;
    }
    return true;
}

std::shared_ptr<db::Connection> OpenExchangeFile(const QString& path, QString& error, sheet::MdbReading* reading)
{
    const sheet::Format format = sheet::DetectFormat(path);
    if (format == sheet::Format::Sqlite) {
        // This pointer keeps the ordinary deleter, so closing the connection leaves the person's
        // file in place.
        std::shared_ptr<db::Connection> conn = openDbFile(path);
        if (!conn)
            error = sheet::BadFileText();
        return conn;
    }
    if (format != sheet::Format::Mdb) {
        error = sheet::BadFileText();
        return nullptr;
    }
    sheet::MdbReading own;
    sheet::MdbReading& within = reading ? *reading : own;
    QStringList tables;
    if (!sheet::MdbTableNames(path, tables, error, &within))
        return nullptr;
    const QString temp = QDir::temp().filePath(QStringLiteral("exchange-") + QUuid::createUuid().toString(QUuid::Id128)
                                               + QStringLiteral(".db"));
    {
        // SQLite accepts a zero-length file as an empty database, so the query in openDbFile
        // succeeds on it. The enclosing block closes the file before the connection opens it.
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly)) {
            error = sheet::BadFileText();
            return nullptr;
        }
    }
    std::unique_ptr<db::Connection> raw = openDbFile(temp);
    if (!raw) {
        // No deleter guards the temporary file yet, so it is removed by hand here.
        QFile::remove(temp);
        error = sheet::BadFileText();
        return nullptr;
    }
    // The temporary copy goes with the connection, and so does the journal a
    // copy that failed half-way may leave.
    std::shared_ptr<db::Connection> conn(raw.release(), [temp](db::Connection* c) {
        // The connection goes first, because Windows will not remove a file that is still open.
        delete c;
        QFile::remove(temp);
        QFile::remove(temp + QStringLiteral("-journal"));
    });
    // On failure the last reference ends with this return, and the deleter above removes the
    // temporary file.
    if (!copyTables(path, tables, *conn, within, error))
        return nullptr;
    return conn;
}

}  // namespace exchange
