// The fuzz corpus of hostile spreadsheet files: each is refused with a message,
// within bounded memory and time, and hands over no rows.
#include "platform/sheet/SheetRead.h"
#include "SheetFiles.h"
#include "tests/support/PeakMemory.h"

#include <gtest/gtest.h>
#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace sheettest {

// A hostile file: how the test makes it, and the refusal it gets.
struct Hostile {
    const char* name;
    const char* file;
    std::function<bool(const QString&)> make;
    QString error;
};

namespace {

using sheetfiles::BigPart;
using sheetfiles::Parts;

Parts without(Parts parts, const QString& name)
{
    parts.removeIf([&](const auto& p) { return p.first == name; });
    return parts;
}

const QString kSheetPart = QStringLiteral("xl/worksheets/sheet1.xml");

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A cell at the last column (XFD) of every row: the empty cells before it are
// cells too.
bool farColumns(const QString& path)
{
    QByteArray rows;
    for (int r = 1; r <= 2000; ++r)
        rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"XFD" + QByteArray::number(r) + "\"><v>1</v></c></row>";
    return sheetfiles::WriteZip(path, sheetfiles::Workbook(rows));
}

// 480 shared strings of a megabyte each, from a file of a few hundred kilobytes.
bool hugeStrings(const QString& path)
{
    const Parts parts = sheetfiles::Workbook("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
    return sheetfiles::WriteZip(path, parts,
                                BigPart{QStringLiteral("xl/sharedStrings.xml"), "<?xml version=\"1.0\"?><sst>",
                                        "<si><t>" + QByteArray(1 << 20, 'a') + "</t></si>", 480, "</sst>"});
}

// A sheet part of `megabytes` of white space between its elements.
std::function<bool(const QString&)> whiteSpace(int megabytes)
{
    return [megabytes](const QString& path) {
        return sheetfiles::WriteZip(path, without(sheetfiles::Workbook({}), kSheetPart),
                                    BigPart{kSheetPart, "<?xml version=\"1.0\"?><worksheet><sheetData>",
                                            QByteArray(1 << 20, ' '), megabytes, "</sheetData></worksheet>"});
    };
}

// Millions of tiny cells, far past the cells a sheet may hand over.
bool manyCells(const QString& path)
{
    QByteArray row = "<row>";
    for (int c = 0; c < 1000; ++c)
        row += "<c><v>1</v></c>";
    row += "</row>";
    return sheetfiles::WriteZip(path, without(sheetfiles::Workbook({}), kSheetPart),
                                BigPart{kSheetPart, "<?xml version=\"1.0\"?><worksheet><sheetData>", row, 3000,
                                        "</sheetData></worksheet>"});
}

// A CSV file of a text field that never ends (its closing quote is missing).
bool openQuote(const QString& path)
{
    return writeBytes(path, "a,\"" + QByteArray(1 << 20, 'x'));
}

const Hostile kCorpus[] = {
    {"FarColumns", "far.xlsx", farColumns, sheet::TooLargeText()},
    {"HugeSharedStrings", "strings.xlsx", hugeStrings, sheet::TooLargeText()},
    {"WhiteSpaceBeyondThePartLimit", "space500.xlsx", whiteSpace(500), sheet::TooLargeText()},
    {"WhiteSpaceWithinThePartLimit", "space200.xlsx", whiteSpace(200), sheet::TooLargeText()},
    {"ManyCells", "cells.xlsx", manyCells, sheet::TooLargeText()},
    {"OpenQuote", "quote.csv", openQuote, sheet::TooLargeText()},
};

}  // namespace

class HostileFile : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFile, IsRefusedWithinBoundedMemoryAndTime)
{
    const Hostile& h = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath(QString::fromLatin1(h.file));
    ASSERT_TRUE(h.make(path));
    sheet::Rows rows;
    QString error;
    bool ok = true;
    const testenv::Cost cost = testenv::Measure([&] { ok = sheet::ReadSheet(path, 0, rows, error); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(error, h.error);
    EXPECT_TRUE(rows.isEmpty());
    // Bounds far above what a refusal takes, far below what the file asks for.
    EXPECT_LT(cost.peakGrowth, 256 * testenv::kMiB);
    EXPECT_LT(cost.ms, 60'000);
}

INSTANTIATE_TEST_SUITE_P(Corpus, HostileFile, ::testing::ValuesIn(kCorpus),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace sheettest
