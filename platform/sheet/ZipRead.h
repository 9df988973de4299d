#pragma once
// Reading parts of a zip package (an .xlsx workbook) with zlib. The program
// also links the spreadsheet writer, whose zip library exports the same
// symbols as a zip wrapper would; reading through zlib keeps the two apart.
//
// A part is unpacked as it is read (ZipPart), so that a reader holds only what
// it parses, and with limits: a part that declares or unpacks more than its
// byte limit is refused, and so is a run of more than its run limit of
// character data or of one tag (a run the XML reader would keep whole).

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QString>
#include <QStringList>

#include <zlib.h>

namespace sheet {

class ZipRead {
public:
    enum class Status { Ok, Missing, Bad, TooLarge };

    // Reads the package's directory; false when the file is no zip package.
    bool Open(const QString& path);
    QStringList Names() const { return mOrder; }
    bool Contains(const QString& name) const { return mEntries.contains(name.toLower()); }

    // A part as the package holds it, still packed: how, its check sum and
    // sizes, and its bytes (valid while the package is open).
    struct Packed {
        quint16 method = 0;
        quint32 crc = 0;
        quint32 size = 0;
        QByteArray bytes;
    };
    // False when the part is missing or its record is damaged.
    bool PackedPart(const QString& name, Packed& out) const;

private:
    friend class ZipPart;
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

// One part of an open package as a read-only sequential device. A read that
// meets a fault or a limit fails, and Status() says which.
class ZipPart : public QIODevice {
public:
    ZipPart() = default;
    ~ZipPart() override;
    ZipPart(const ZipPart&) = delete;
    ZipPart& operator=(const ZipPart&) = delete;

    // Opens the part (names compared without case); the package must outlive it.
    ZipRead::Status Open(const ZipRead& zip, const QString& name, qint64 limit, qint64 runLimit);
    ZipRead::Status Status() const { return mStatus; }
    // Unpacks the whole part into `out` (the part's own limits hold).
    ZipRead::Status ReadAll(QByteArray& out);

    bool isSequential() const override { return true; }
    bool atEnd() const override;

protected:
    qint64 readData(char* data, qint64 maxlen) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    void finish();
    qint64 fail(ZipRead::Status status);

    ZipRead::Entry mEntry;
    const char* mSource = nullptr;
    qint64 mLimit = 0;
    qint64 mRunLimit = 0;
    qint64 mRead = 0;
    qint64 mRun = 0;
    quint32 mCrc = 0;
    bool mInflating = false;
    bool mDone = false;
    z_stream mZ{};
    ZipRead::Status mStatus = ZipRead::Status::Missing;
};

}  // namespace sheet
