#pragma once
// A private binary container: a 1024-byte header (identification, file type,
// version, two scrambled passwords), a data area of untagged values grouped
// into named sections, an end marker and a table of the sections' start
// positions. Positions count from 1. Texts are stored in code page 936.
//
// Writing: OpenFileForWrite; AddSect(name, 0) then the section's values, for
// each section; CloseFile. Reading: OpenFileForRead; GotoSect or IndexBlock;
// the values in the order they were written; CloseFile.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>
#include <vector>

class clsBinaryFile {
public:
    // Error codes of the open calls besides the file system's.
    static constexpr qint32 kErrWrongType = 1101;   // "文件类型错误"
    static constexpr qint32 kErrFileNotFound = 53;
    static constexpr qint32 kErrBadFile = 62;       // a header or table past the end
    static constexpr qint32 kErrAccess = 75;

    clsBinaryFile() = default;
    ~clsBinaryFile();
    clsBinaryFile(const clsBinaryFile&) = delete;
    clsBinaryFile& operator=(const clsBinaryFile&) = delete;

    // Header fields, written by CloseFile and filled by OpenFileForRead.
    // Longer texts than the format holds are cut at a whole character:
    // FileType at 15 bytes, passwords at 255 bytes, section names at 11 bytes.
    QString FileType;
    qint32 VerMajor = 0;
    qint32 VerMinor = 0;
    QString PwdReadOnly;
    QString PwdAccessAll;

    int SectCount() const { return static_cast<int>(mSects.size()); }
    // Path of the file last opened (also after a failed open); empty after CloseFile.
    QString FileName() const { return mFileName; }
    bool IsOpening() const { return mFile.isOpen(); }
    // Whether the last file opened was opened for reading.
    bool IsLoading() const { return mLoading; }
    // The text of the last failure of an open call.
    QString LastErrorText() const { return mLastError; }

    // Name of section number iBlock (from 1); empty when there is none.
    QString SectName(int iBlock) const;
    // Moves to the start of section number iBlock.
    bool IndexBlock(int iBlock);
    // Moves to the first section of that exact name.
    bool GotoSect(const QString& sSectName);
    // Adds a section starting at sSectPosi (moving there), or at the current
    // position when it is 0.
    void AddSect(const QString& sSectName, qint32 sSectPosi);

    // 0 on success, else an error code (LastErrorText says why).
    qint32 OpenFileForRead(const QString& sFileName);
    // Creates the file anew; an existing one is kept with its last character
    // replaced by "$" (data.dat -> data.da$).
    qint32 OpenFileForWrite(const QString& sFileName);
    // Finishes a file opened for writing, then closes. Never fails.
    void CloseFile();

    // Readers give false, 0, "" or an empty array when the value is not there.
    bool ReadBool();
    void WriteBool(bool blnValue);
    // ok (when given) tells whether the value was there.
    qint32 ReadLong(bool* ok = nullptr);
    void WriteLong(qint32 lngValue);
    double ReadDouble();
    void WriteDouble(double dblValue);
    QString ReadString();
    void WriteString(const QString& strValue);
    QByteArray ReadBinary();
    void WriteBinary(const QByteArray& binValue);
    // Pictures are stored as a byte array holding a bitmap file; reading takes
    // any picture format. A null picture when there is none.
    QImage ReadPicture();
    void WritePicture(const QImage& picture);

    // The password scrambling, the same both ways, on code-page bytes.
    static QByteArray ScramblePwd(const QByteArray& bytes);

private:
    struct Sect {
        QString name;
        qint32 start = 0;
    };

    void closeUnfinished();
    qint32 failOpen(qint32 code, const QString& text);
    bool readAt(qint64 offset, char* data, qint64 size);
    bool readExact(char* data, qint64 size);
    bool readShortText(QByteArray& out);
    void writeShortText(const QByteArray& bytes);
    bool readSectTable();
    void writeSectTable();

    QFile mFile;
    QString mFileName;
    QString mLastError;
    std::vector<Sect> mSects;
    bool mLoading = false;
};
