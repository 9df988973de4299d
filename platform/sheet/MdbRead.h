#pragma once
// Reading tables of Access .mdb/.accdb files: the names of the ordinary
// tables, and one table as a header row of field names followed by its
// records as text. A damaged file can make the Access library loop or take
// memory without end, so the program shop-mdbread (beside the program) reads
// it in a process of its own, within memory and time limits; a reader that
// fails, or is ended at a limit, is a refusal with a message.

#include "platform/sheet/SheetTable.h"

#include <QString>
#include <QStringList>

namespace sheet {

// Whether the file starts like an Access database.
bool LooksLikeMdb(const QString& path);
bool MdbTableNames(const QString& path, QStringList& names, QString& error);
bool MdbReadTable(const QString& path, const QString& table, Rows& rows, QString& error);

// The reader program and what it may take.
struct MdbReader {
    QString program;  // empty: shop-mdbread beside the program
    qint64 memoryBytes = 512LL * 1024 * 1024;
    int cpuSeconds = 120;   // processor time
    int waitSeconds = 300;  // waiting for it in all
};
MdbReader CurrentMdbReader();
// Tests put a stand-in in place of the reader; they restore the one they found.
void SetMdbReader(const MdbReader& reader);

}  // namespace sheet
