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
#include <QTemporaryFile>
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

}  // namespace

bool ExchangeTableNames(const QString& path, QStringList& names, QString& error, sheet::MdbReading* reading)
{
    names.clear();
    switch (sheet::DetectFormat(path)) {
    case sheet::Format::Mdb:
        return sheet::MdbTableNames(path, names, error, reading);
    case sheet::Format::Sqlite: {
        const auto conn = openDbFile(path);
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
    const auto conn = db::sql::IsIdentifier(table) ? openDbFile(path) : nullptr;
    const auto rs = conn ? conn->OpenRecordset(QStringLiteral("Select * From ") + table) : nullptr;
    if (!rs) {
        error = sheet::BadFileText();
        return false;
    }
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
        QFile f(temp);
        if (!f.open(QIODevice::WriteOnly)) {
            error = sheet::BadFileText();
            return nullptr;
        }
    }
    std::unique_ptr<db::Connection> raw = openDbFile(temp);
    if (!raw) {
        QFile::remove(temp);
        error = sheet::BadFileText();
        return nullptr;
    }
    // The temporary copy goes with the connection.
    std::shared_ptr<db::Connection> conn(raw.release(), [temp](db::Connection* c) {
        delete c;
        QFile::remove(temp);
    });
    db::Transaction tx(*conn);
    for (const QString& table : tables) {
        sheet::Rows rows;
        if (!db::sql::IsIdentifier(table))
            continue;
        // A damaged table is passed over; a reading out of time or stopped ends the copy.
        if (!sheet::MdbReadTable(path, table, rows, error, &within)) {
            if (within.Cancelled() || within.TimedOut())
                return nullptr;
            WriteErrLog(QStringLiteral("ExchangeFile"), QStringLiteral(".OpenExchangeFile"), path + QLatin1Char(' ') + table,
                        error);
            continue;
        }
        QStringList columns;
        for (const QString& f : rows.first())
            if (db::sql::IsIdentifier(f))
                columns << f;
        if (columns.size() != rows.first().size())
            continue;
        if (!conn->Execute(QStringLiteral("Create Table ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                           + QStringLiteral(")")))
            continue;
        const QString insert = QStringLiteral("Insert Into ") + table + QStringLiteral(" Values (")
                               + QStringList(columns.size(), QStringLiteral("?")).join(QStringLiteral(", "))
                               + QStringLiteral(")");
        for (int r = 1; r < rows.size(); ++r) {
            QVariantList values;
            for (int c = 0; c < columns.size(); ++c)
                values << rows.at(r).value(c);
            conn->Execute(insert, values);
        }
    }
    tx.Commit();
    return conn;
}

}  // namespace exchange
