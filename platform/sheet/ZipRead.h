#pragma once
// Reading parts of a zip package (an .xlsx workbook) with zlib. The program
// also links the spreadsheet writer, whose zip library exports the same
// symbols as a zip wrapper would; reading through zlib keeps the two apart.
//
// Every part is unpacked with a limit: a part that declares or unpacks more
// than `limit` bytes is refused.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

namespace sheet {

class ZipRead {
public:
    enum class Status { Ok, Missing, Bad, TooLarge };

    // Reads the package's directory; false when the file is no zip package.
    bool Open(const QString& path);
    QStringList Names() const { return mOrder; }
    bool Contains(const QString& name) const { return mEntries.contains(name.toLower()); }
    // The unpacked part (names compared without case).
    Status Read(const QString& name, QByteArray& out, qint64 limit) const;

private:
    struct Entry {
        quint16 method = 0;
        quint32 compressed = 0;
        quint32 size = 0;
        quint32 offset = 0;
        quint32 crc = 0;
    };
    QByteArray mData;
    QHash<QString, Entry> mEntries;
    QStringList mOrder;
};

}  // namespace sheet
