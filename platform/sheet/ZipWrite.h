#pragma once
// Writing a zip package (an .xlsx workbook) with zlib: parts deflated as they
// are added, or copied still packed from another package. No zip64: a
// package stays below 4 GiB, as the spreadsheet writer keeps it.

#include "platform/sheet/ZipRead.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

namespace sheet {

class ZipWrite {
public:
    // Creates (or empties) the file; false when it cannot be written.
    bool Open(const QString& path);
    bool Add(const QString& name, const QByteArray& bytes);
    bool AddPacked(const QString& name, const ZipRead::Packed& packed);
    // Writes the directory and closes the file; false when any step failed.
    bool Close();

private:
    struct Entry {
        QByteArray name;
        quint16 method = 0;
        quint32 crc = 0;
        quint32 compressed = 0;
        quint32 size = 0;
        quint32 offset = 0;
    };
    bool put(Entry entry, const QByteArray& packed);

    QFile mFile;
    QList<Entry> mEntries;
    bool mOk = false;
};

}  // namespace sheet
