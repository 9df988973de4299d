// Import and export of 100 000 customers, each beside the bare libraries
// doing the same work, in turns, with the ratio printed:
//  - writing the workbook, against libxlsxwriter alone; the CSV file,
//    against the same file written by hand;
//  - reading the workbook, against unpacking its parts (zlib) and walking
//    their XML with QXmlStreamReader into rows, nothing else;
//  - the record import (the checks of every row, ids once per batch, several
//    rows to a statement, a commit per batch), against the bare Qt driver:
//    the same rows and columns in prepared inserts of a thousand rows each,
//    in one transaction;
//  - reading the workbook and importing its rows, against the bare read and
//    the bare inserts together.
// The import pairs run on the file database, and on the server when
// SHOP_TEST_PG names one (argument 1).

#include "bench/PairedRuns.h"
#include "data/TemplateDb.h"
#include "exchange/ExportEngine.h"
#include "exchange/ImportEngine.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/sheet/SheetRead.h"
#include "platform/sheet/ZipRead.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <string>
#include <iostream>
#include <memory>

namespace {

constexpr int kRows = 100000;

const sheet::Rows& customerRows()
{
    static sheet::Rows rows = [] {
        sheet::Rows r;
        r.reserve(kRows + 1);
        r << QStringList{QStringLiteral("编号"), QStringLiteral("名称"), QStringLiteral("电话"),
                         QStringLiteral("地址"), QStringLiteral("消费总额")};
        for (int i = 1; i <= kRows; ++i)
            r << QStringList{QStringLiteral("KH%1").arg(i, 6, 10, QLatin1Char('0')), QStringLiteral("客户%1").arg(i),
                             QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0')),
                             QStringLiteral("上海市某路%1号").arg(i), QString::number(i * 1.25)};
        return r;
    }();
    return rows;
}

QTemporaryDir& folder()
{
    static QTemporaryDir dir;
    return dir;
}

void rowsPerSecond(benchmark::State& state)
{
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(kRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The workbook that the read benchmarks read, written once by the program.
QString workbook()
{
    static const QString path = [] {
        const QString p = folder().filePath(QStringLiteral("read.xlsx"));
        exchange::GridRows rows = exchange::TableRows(customerRows().first(), customerRows().mid(1));
        rows.numeric = {false, false, false, false, true};
        QString error;
        if (!exchange::WriteRowsFile(rows, p, exchange::kExportSheet, error))
            std::cerr << error.toStdString() << '\n';
        return p;
    }();
    return path;
}

// The bare library writing the same rows: texts, and numbers in the last column.
bool bareWorkbook(const QString& file)
{
    const sheet::Rows& rows = customerRows();
    const QByteArray path = QFile::encodeName(file);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(path.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            if (r > 0 && c == 4)
                worksheet_write_number(sheet, r, c, rows.at(r).at(c).toDouble(), nullptr);
            else
                worksheet_write_string(sheet, r, c, rows.at(r).at(c).toUtf8().constData(), nullptr);
        }
    return workbook_close(book) == LXW_NO_ERROR;
}

// The same rows written by hand as a CSV file a spreadsheet program opens:
// a byte-order mark, fields quoted where they hold a comma, quote or line
// break, CRLF line ends.
bool bareCsv(const QString& file)
{
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray text("\xEF\xBB\xBF");
    for (const QStringList& row : customerRows()) {
        QStringList fields;
        for (const QString& f : row)
            fields << (f.contains(QLatin1Char(',')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\n'))
                           ? QLatin1Char('"') + QString(f).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"')
                           : f);
        text += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    return out.write(text) == text.size();
}

// The program's export of the rows as the kind's file, beside `bare`, in turns.
void exportBeside(benchmark::State& state, const char* what, int kind, bool numbers,
                  const std::function<bool(const QString&)>& bare, const QString& suffix)
{
    exchange::GridRows rows = exchange::TableRows(customerRows().first(), customerRows().mid(1));
    if (numbers)
        rows.numeric = {false, false, false, false, true};
    const QString path = folder().filePath(QStringLiteral("export.") + suffix);
    const QString barePath = folder().filePath(QStringLiteral("bare.") + suffix);
    benchpair::Compare(state, what,
                       {{},
                        benchpair::Timed([&] {
                            if (!bare(barePath))
                                state.SkipWithError("the bare write failed");
                        }),
                        benchpair::Timed([&] {
                            QString error;
                            if (!exchange::WriteRowsFile(rows, path, kind, error))
                                state.SkipWithError(error.toStdString().c_str());
                        })});
    rowsPerSecond(state);
}

void BM_ExportWorkbookBesideLibrary(benchmark::State& state)
{
    exportBeside(state, "workbook export / libxlsxwriter", exchange::kExportSheet, true, bareWorkbook,
                 QStringLiteral("xlsx"));
}

void BM_ExportCsvBesideHand(benchmark::State& state)
{
    exportBeside(state, "CSV export / written by hand", exchange::kExportCsv, false, bareCsv, QStringLiteral("csv"));
}

// ----------------------------------------------------------------- reading

// The program's read of the first sheet.
bool programRead(sheet::Rows& rows)
{
    QString error;
    return sheet::ReadSheet(workbook(), 0, rows, error) && rows.size() == kRows + 1;
}

// The bare read: the shared strings and the first sheet unpacked as they are
// read, their XML walked into rows; no limits, dates or checks.
bool bareRead(sheet::Rows& rows)
{
    rows.clear();
    constexpr qint64 kNoLimit = 1LL << 40;
    sheet::ZipRead zip;
    if (!zip.Open(workbook()))
        return false;
    QStringList strings;
    if (sheet::ZipPart shared; shared.Open(zip, QStringLiteral("xl/sharedStrings.xml"), kNoLimit, kNoLimit)
                               == sheet::ZipRead::Status::Ok)
        for (QXmlStreamReader r(&shared); !r.atEnd();)
            if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("si"))
                strings << r.readElementText(QXmlStreamReader::IncludeChildElements);
    sheet::ZipPart sheet;
    if (sheet.Open(zip, QStringLiteral("xl/worksheets/sheet1.xml"), kNoLimit, kNoLimit) != sheet::ZipRead::Status::Ok)
        return false;
    QXmlStreamReader r(&sheet);
    while (!r.atEnd()) {
        if (r.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (r.name() == QLatin1String("row")) {
            rows << QStringList();
        } else if (r.name() == QLatin1String("c")) {
            const bool isShared = r.attributes().value(QLatin1String("t")) == QLatin1String("s");
            QString value;
            // <v>, or an inline string's <is><t>.
            while (!(r.readNext() == QXmlStreamReader::EndElement && r.name() == QLatin1String("c")) && !r.atEnd())
                if (r.isStartElement() && (r.name() == QLatin1String("v") || r.name() == QLatin1String("t")))
                    value = r.readElementText();
            rows.last() << (isShared ? strings.value(value.toInt()) : value);
        }
    }
    return !r.hasError() && rows.size() == kRows + 1;
}

void BM_ReadWorkbookBesideBare(benchmark::State& state)
{
    workbook();
    benchpair::Compare(state, "workbook read / unpacked and walked bare",
                       {{},
                        benchpair::Timed([&] {
                            sheet::Rows rows;
                            if (!bareRead(rows))
                                state.SkipWithError("bare read failed");
                        }),
                        benchpair::Timed([&] {
                            sheet::Rows rows;
                            if (!programRead(rows))
                                state.SkipWithError("read failed");
                        })});
    rowsPerSecond(state);
}

// ----------------------------------------------------------------- importing

db::Kind kindOf(const benchmark::State& state)
{
    return state.range(0) == 1 ? db::Kind::Server : db::Kind::File;
}

std::unique_ptr<testdb::Fresh> freshAccountSet(db::Kind kind)
{
    auto set = std::make_unique<testdb::Fresh>(kind);
    QString error;
    if (!data::CreateTemplateDatabase(set->conn(), data::TemplateKind::Account, &error))
        std::cerr << error.toStdString() << '\n';
    return set;
}

const QStringList kImportKeys{QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Phone"),
                              QStringLiteral("CorpAddress"), QStringLiteral("TotalJE")};

// The program's import of the rows (the header row left out).
bool programImport(db::Connection& conn, const sheet::Rows& rows)
{
    exchange::ImportRows in;
    in.keys = kImportKeys;
    in.rows = rows.mid(1);
    exchange::ImportOptions o;
    o.table = QStringLiteral("Pub_Customer");
    o.groupId = 2;
    o.layout = 3001;
    const auto out = exchange::ImportRecords(conn, in, o, [](const QString&, bool) { return true; });
    msgbox::TakeShown();
    return out.saved == kRows;
}

// Rows a bare statement inserts: 8 000 bound values, within both back ends' limits.
constexpr int kBareRowsPerStatement = 1000;

// The same rows through the bare Qt driver: the columns the import writes, a
// thousand rows to a prepared multi-row insert, one transaction.
bool bareInserts(const db::Connection& target, const sheet::Rows& rows)
{
    const QString name = QStringLiteral("bare_inserts");
    bool ok = false;
    {
        QSqlDatabase bare;
        if (target.isServer()) {
            bare = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            QString host;
            int port = 5432;
            db::SplitServer(target.Server, host, port);
            bare.setHostName(host);
            bare.setPort(port);
            bare.setDatabaseName(target.Database);
            bare.setUserName(target.User);
            bare.setPassword(target.Password);
        } else {
            bare = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            bare.setDatabaseName(target.Server);
        }
        if (bare.open() && bare.transaction()) {
            const auto statement = [](qsizetype count) {
                QString sql = QStringLiteral("Insert Into Pub_Customer (ID, ObjID, GroupID, Code, Name, Phone, CorpAddress, TotalJE) Values ");
                for (qsizetype i = 0; i < count; ++i)
                    sql += i == 0 ? QStringLiteral("(?, 2, 2, ?, ?, ?, ?, ?)") : QStringLiteral(", (?, 2, 2, ?, ?, ?, ?, ?)");
                return sql;
            };
            QSqlQuery full(bare);
            ok = full.prepare(statement(kBareRowsPerStatement));
            int id = 1;
            for (qsizetype at = 1; ok && at < rows.size(); at += kBareRowsPerStatement) {
                const qsizetype count = std::min<qsizetype>(kBareRowsPerStatement, rows.size() - at);
                QSqlQuery rest(bare);
                QSqlQuery& q = count == kBareRowsPerStatement ? full : rest;
                if (&q == &rest && !rest.prepare(statement(count))) {
                    ok = false;
                    break;
                }
                int p = 0;
                for (qsizetype i = at; i < at + count; ++i) {
                    const QStringList& r = rows.at(i);
                    q.bindValue(p++, id++);
                    for (int c = 0; c < 4; ++c)
                        q.bindValue(p++, r.at(c));
                    q.bindValue(p++, r.at(4).toDouble());
                }
                ok = q.exec();
            }
            ok = bare.commit() && ok;
        }
        bare.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

// `program` and `bare` on fresh account sets, in turns, timing only the work.
void onFreshSets(benchmark::State& state, const char* what, const std::function<bool(db::Connection&)>& bare,
                 const std::function<bool(db::Connection&)>& program)
{
    const db::Kind kind = kindOf(state);
    if (kind == db::Kind::Server && !testdb::ServerAvailable()) {
        state.SkipWithError("no server (SHOP_TEST_PG unset)");
        return;
    }
    std::unique_ptr<testdb::Fresh> set;
    const auto on = [&](const std::function<bool(db::Connection&)>& work) {
        return benchpair::SecondsOf([&] {
            if (!work(set->conn()))
                state.SkipWithError("rows missing");
        });
    };
    benchpair::Compare(state, std::string(what) + (kind == db::Kind::Server ? " (server)" : " (file)"),
                       {[&] { set = freshAccountSet(kind); }, [&] { return on(bare); }, [&] { return on(program); }});
    set.reset();
    rowsPerSecond(state);
}

void BM_ImportRecordsBesideInserts(benchmark::State& state)
{
    onFreshSets(state, "record import / bare inserts", [](db::Connection& c) { return bareInserts(c, customerRows()); },
                [](db::Connection& c) { return programImport(c, customerRows()); });
}

void BM_ReadAndImportBesideBare(benchmark::State& state)
{
    onFreshSets(
        state, "workbook read and import / bare read and inserts",
        [](db::Connection& c) {
            sheet::Rows rows;
            return bareRead(rows) && bareInserts(c, rows);
        },
        [](db::Connection& c) {
            sheet::Rows rows;
            return programRead(rows) && programImport(c, rows);
        });
}

}  // namespace

BENCHMARK(BM_ExportWorkbookBesideLibrary)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ExportCsvBesideHand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ReadWorkbookBesideBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_ImportRecordsBesideInserts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Arg(0)->Arg(1);
BENCHMARK(BM_ReadAndImportBesideBare)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Arg(0)->Arg(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    msgbox::SetScripted(true);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
