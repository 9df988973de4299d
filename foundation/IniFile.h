#pragma once
// One INI file, read and written value by value. Section and key names are
// found without regard to case; the first match wins. Nothing is cached: every
// call reads or rewrites the file, so two objects on one file agree at once,
// except that the writes of a thread inside an IniBatch are kept back.
// The object never shows anything; failures come back as results and ErrorMsg.

#include <QString>
#include <QVariant>

class clsIniFile {
public:
    // The last recorded failure: "没有指定 INI 文件", "写入失败" or "不能读取";
    // emptied when a call finds a file named.
    QString ErrorMsg;

    // Names the file (trimmed). With force, writes go ahead even without a name.
    void SpecifyIni(const QString& filePathName, bool force);
    QString FilePath() const { return mPath; }

    // Sets the key's value, adding the file, section or key as needed. False (with
    // "写入失败") when the file cannot be written, or when a name or the value holds
    // a line break, a section name a "]", or a key name a "=" or a leading "[" or ";":
    // those would change the file's layout.
    bool WriteString(const QString& section, const QString& key, const QString& value);
    // The value exactly as stored after the "="; empty for a missing key or no file named.
    QString ReadString(const QString& section, const QString& key);
    // The value trimmed; `def` (as given) when the key is missing or blank; empty
    // when no file is named.
    QVariant ReadStringEx(const QString& section, const QString& key, const QVariant& def);
    // The value as a whole number (leading sign and digits, "0x" for hex; other
    // text gives 0). A missing key gives 0 and sets "不能读取"; a stored 0 leaves
    // ErrorMsg alone.
    int ReadInt(const QString& section, const QString& key);

private:
    bool IsIniMissing();

    QString mPath;
    bool mForce = false;
};

// The deployment settings file "qrsys.ini"; named at start-up.
inline clsIniFile gIniSys;

// While it lives, this thread's writes to INI files are kept back (its reads
// see them) and each file is rewritten once when the outermost batch ends,
// over the file as it then is; a file that cannot be written then is logged.
// A write inside a batch gives true when it would be taken.
class IniBatch {
public:
    IniBatch();
    ~IniBatch();
    IniBatch(const IniBatch&) = delete;
    IniBatch& operator=(const IniBatch&) = delete;

private:
    bool mOwner = false;
};
