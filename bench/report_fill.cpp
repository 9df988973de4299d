// Filling a bill template with 1 000 lines and rendering it to PDF; the
// counter "pages" gives report pages per second.
#include "platform/report/FillEngine.h"
#include "platform/report/Renderer.h"
#include "platform/report/Sheet.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

report::Sheet billTemplate()
{
    report::Sheet s(6, 6);
    s.SetUserValue({1, 1, 1, 1}, 1);
    s.SetText(2, 1, QStringLiteral("销售出库单 {Code}"));
    s.Merge({2, 1, 2, 6});
    const char* heads[] = {"序号", "编号", "名称", "数量", "单价", "金额"};
    const char* band[] = {"[_Row]", "[CLCode]", "[CLName]", "[Amount]", "[CJPrice]", "[SumP]"};
    for (int c = 1; c <= 6; ++c) {
        s.SetText(3, c, QString::fromUtf8(heads[c - 1]));
        s.SetText(4, c, QString::fromUtf8(band[c - 1]));
    }
    s.At(4, 5).format = QStringLiteral("0.00");
    s.At(4, 6).format = QStringLiteral("0.00");
    s.SetText(5, 6, QStringLiteral("=Sum(F4:F0)"));
    s.SetText(6, 1, QStringLiteral("=\"第\"&Page()&\"页  共\"& MaxPage()&\"页\""));
    s.SetText(6, 6, QStringLiteral("=FieldPageCount(\"@SumP\",0)"));
    s.footerRows = 1;
    s.DrawBorder({3, 1, 5, 6}, 0, 0);
    return s;
}

report::DataSet lines(int n)
{
    report::DataSet d;
    d.fields = {QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Amount"), QStringLiteral("CJPrice"),
                QStringLiteral("SumP")};
    for (int i = 0; i < n; ++i)
        d.rows.append({QStringLiteral("JP%1").arg(i), QStringLiteral("1.60非球面树脂镜片"), double(i % 5 + 1), 88.0,
                       88.0 * (i % 5 + 1)});
    return d;
}

report::DataSet head()
{
    report::DataSet d;
    d.fields = {QStringLiteral("Code")};
    d.rows.append({QStringLiteral("XSCK-0001")});
    return d;
}

void FillAndRenderToPdf(benchmark::State& state)
{
    const report::Sheet tpl = billTemplate();
    const report::DataSet master = head();
    const report::DataSet detail = lines(static_cast<int>(state.range(0)));
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.pdf"));
    int64_t pages = 0;
    for (auto _ : state) {
        const report::Report rep = report::Fill(tpl, &master, detail);
        report::WritePdf(rep, path);
        pages += rep.PageCount();
    }
    state.counters["pages"] = benchmark::Counter(static_cast<double>(pages), benchmark::Counter::kIsRate);
}
BENCHMARK(FillAndRenderToPdf)->Arg(1000)->Unit(benchmark::kMillisecond);

void FillOnly(benchmark::State& state)
{
    const report::Sheet tpl = billTemplate();
    const report::DataSet master = head();
    const report::DataSet detail = lines(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(report::Fill(tpl, &master, detail));
}
BENCHMARK(FillOnly)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
