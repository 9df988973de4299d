// Import and export of 100 000 customers: the workbook and CSV writers against
// writing the same rows with the bare library, the workbook reader, and the
// record import (a savepoint per row, batched commits, a new id per row)
// against bare prepared inserts of the same rows in one transaction.

#include "data/TemplateDb.h"
#include "exchange/ExportEngine.h"
#include "exchange/ImportEngine.h"
#include "platform/db/Transaction.h"
#include "platform/msgbox/MsgBox.h"
#include "platform/sheet/SheetRead.h"
#include "tests/support/TestDb.h"

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <iostream>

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

void BM_ExportWorkbook(benchmark::State& state)
{
    exchange::GridRows rows = exchange::TableRows(customerRows().first(), customerRows().mid(1));
    rows.numeric = {false, false, false, false, true};
    const QString path = folder().filePath(QStringLiteral("export.xlsx"));
    for (auto _ : state) {
        QString error;
        if (!exchange::WriteRowsFile(rows, path, exchange::kExportSheet, error))
            state.SkipWithError(error.toStdString().c_str());
    }
    rowsPerSecond(state);
}

void BM_BareLibraryWorkbook(benchmark::State& state)
{
    const sheet::Rows& rows = customerRows();
    const QByteArray path = QFile::encodeName(folder().filePath(QStringLiteral("bare.xlsx")));
    for (auto _ : state) {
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
        workbook_close(book);
    }
    rowsPerSecond(state);
}

void BM_ExportCsv(benchmark::State& state)
{
    const exchange::GridRows rows = exchange::TableRows(customerRows().first(), customerRows().mid(1));
    const QString path = folder().filePath(QStringLiteral("export.csv"));
    for (auto _ : state) {
        QString error;
        exchange::WriteRowsFile(rows, path, exchange::kExportCsv, error);
    }
    rowsPerSecond(state);
}

void BM_ReadWorkbook(benchmark::State& state)
{
    const QString path = folder().filePath(QStringLiteral("read.xlsx"));
    QString error;
    exchange::WriteRowsFile(exchange::TableRows(customerRows().first(), customerRows().mid(1)), path,
                            exchange::kExportSheet, error);
    for (auto _ : state) {
        sheet::Rows rows;
        if (!sheet::ReadSheet(path, 0, rows, error) || rows.size() != kRows + 1)
            state.SkipWithError("read failed");
    }
    rowsPerSecond(state);
}

std::unique_ptr<testdb::Fresh> freshAccountSet()
{
    auto set = std::make_unique<testdb::Fresh>(db::Kind::File);
    QString error;
    if (!data::CreateTemplateDatabase(set->conn(), data::TemplateKind::Account, &error))
        std::cerr << error.toStdString() << '\n';
    return set;
}

exchange::ImportRows importRows()
{
    exchange::ImportRows in;
    in.keys = {QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Phone"), QStringLiteral("CorpAddress"),
               QStringLiteral("TotalJE")};
    in.rows = customerRows().mid(1);
    return in;
}

void BM_ImportRecords(benchmark::State& state)
{
    msgbox::SetScripted(true);
    const exchange::ImportRows in = importRows();
    exchange::ImportOptions o;
    o.table = QStringLiteral("Pub_Customer");
    o.groupId = 2;
    for (auto _ : state) {
        state.PauseTiming();
        auto set = freshAccountSet();
        state.ResumeTiming();
        const auto out = exchange::ImportRecords(set->conn(), in, o, [](const QString&, bool) { return true; });
        if (out.saved != kRows)
            state.SkipWithError("rows missing");
        state.PauseTiming();
        set.reset();
        msgbox::TakeShown();
        state.ResumeTiming();
    }
    rowsPerSecond(state);
}

void BM_BareInserts(benchmark::State& state)
{
    const exchange::ImportRows in = importRows();
    for (auto _ : state) {
        state.PauseTiming();
        auto set = freshAccountSet();
        state.ResumeTiming();
        db::Connection& c = set->conn();
        db::Transaction tx(c);
        int id = 1;
        for (const QStringList& r : in.rows)
            c.Execute(QStringLiteral("Insert Into Pub_Customer (ID, ObjID, GroupID, Code, Name, Phone, CorpAddress, TotalJE) "
                                     "Values (?, 2, 2, ?, ?, ?, ?, ?)"),
                      {id++, r.at(0), r.at(1), r.at(2), r.at(3), r.at(4).toDouble()});
        tx.Commit();
        state.PauseTiming();
        set.reset();
        state.ResumeTiming();
    }
    rowsPerSecond(state);
}

}  // namespace

BENCHMARK(BM_ExportWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareLibraryWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ExportCsv)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ReadWorkbook)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ImportRecords)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_BareInserts)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
