/*
 * Routes a path to the workbook or CSV reader that its leading bytes call for. ListSheets and
 * ReadSheet each call DetectFormat afresh, so they share no state and neither has to run first.
 * Access and SQLite files are told apart from text here, but both calls refuse them with the
 * bad-file message.
 */
#include "platform/sheet/SheetRead.h"

#include "platform/sheet/CsvFile.h"
#include "platform/sheet/MdbRead.h"
#include "platform/sheet/XlsRead.h"
#include "platform/sheet/XlsxRead.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

namespace sheet {

Format DetectFormat(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return Format::Missing;
    const QByteArray head = f.read(32);
    if (head.startsWith("PK\x03\x04"))
        return Format::Xlsx;
    if (head.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return Format::Xls;
    // The length is given so that the closing NUL counts: 15 characters of text and the NUL make
    // 16 bytes.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)))
        return Format::Sqlite;
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return Format::Mdb;
    // Whatever matched no signature, an empty file included, is left to the CSV reader.
    return Format::Csv;
}

bool ListSheets(const QString& path, QStringList& names, QString& error)
{
    switch (DetectFormat(path)) {
    case Format::Missing:
        error = NoFileText();
        return false;
    case Format::Xlsx:
        return XlsxSheetNames(path, names, error);
    case Format::Xls:
        return XlsSheetNames(path, names, error);
    case Format::Csv:
        names = QStringList{QFileInfo(path).completeBaseName()};
        return true;
    default:
        error = BadFileText();
        return false;
    }
}

bool ReadSheet(const QString& path, int index, Rows& rows, QString& error, SheetPage* page)
{
    // Cleared before the kind is known, so a refusal or a kind without page data leaves no values
    // from an earlier call.
    if (page)
        *page = SheetPage{};
    switch (DetectFormat(path)) {
    case Format::Missing:
        error = NoFileText();
        return false;
    case Format::Xlsx:
        return XlsxReadSheet(path, index, rows, error, page);
    case Format::Xls:
        return XlsReadSheet(path, index, rows, error);
    case Format::Csv:
        if (index != 0) {
            error = BadFileText();
            return false;
        }
        return ReadCsvFile(path, rows, error);
    default:
        error = BadFileText();
        return false;
    }
}

}  // namespace sheet
