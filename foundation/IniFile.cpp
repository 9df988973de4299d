#include "foundation/IniFile.h"

#include "foundation/ErrorLog.h"

#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QSaveFile>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

const QString kNoFile = QStringLiteral("没有指定 INI 文件");
const QString kWriteFailed = QStringLiteral("写入失败");
const QString kCannotRead = QStringLiteral("不能读取");

// The file as lines. Lines not written to keep their bytes, whatever their encoding.
struct IniText {
    QList<QByteArray> lines;
    QByteArray eol = "\n";
    bool bom = false;

    QString line(qsizetype i) const { return QString::fromUtf8(lines.at(i)); }
    void setLine(qsizetype i, const QString& text) { lines[i] = text.toUtf8(); }
};

// A missing file reads as no lines; one that is there but cannot be read as nothing.
std::optional<IniText> load(const QString& path)
{
    IniText t;
    QFile f(path);
    if (path.isEmpty() || !f.exists())
        return t;
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        t.bom = true;
        bytes.remove(0, 3);
    }
    if (bytes.contains("\r\n"))
        t.eol = "\r\n";
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (!bytes.isEmpty())
        t.lines = bytes.split('\n');
    for (QByteArray& line : t.lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return t;
}

bool save(const QString& path, const IniText& t)
{
    if (path.isEmpty())
        return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes = t.bom ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    for (const QByteArray& line : t.lines)
        bytes += line + t.eol;
    return f.write(bytes) == bytes.size() && f.commit();
}

// The name of a section header line, or nothing for other lines.
std::optional<QString> sectionOf(const QString& line)
{
    const QString s = line.trimmed();
    if (!s.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = s.indexOf(QLatin1Char(']'));
    return s.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// Index of the "=" of a key line, or -1 for a blank, comment or other line.
qsizetype equalsOf(const QString& line)
{
    const QString s = line.trimmed();
    if (s.isEmpty() || s.startsWith(QLatin1Char(';')) || s.startsWith(QLatin1Char('[')))
        return -1;
    return line.indexOf(QLatin1Char('='));
}

bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Where a key stands: its line, or where a new key of the section would go.
struct Place {
    qsizetype section = -1;  // header line of the section, -1 when missing
    qsizetype key = -1;      // line of the key, -1 when missing
    qsizetype insertAt = -1; // after the section's last non-blank line
};

Place find(const IniText& t, const QString& section, const QString& key)
{
    Place p;
    for (qsizetype i = 0; i < t.lines.size(); ++i) {
        const QString line = t.line(i);
        const auto name = sectionOf(line);
        if (name) {
            if (p.section >= 0)
                break;  // end of the first matching section
            if (sameName(*name, section)) {
                p.section = i;
                p.insertAt = i + 1;
            }
            continue;
        }
        if (p.section < 0)
            continue;
        if (!line.trimmed().isEmpty())
            p.insertAt = i + 1;
        const qsizetype eq = equalsOf(line);
        if (p.key < 0 && eq >= 0 && sameName(line.left(eq), key))
            p.key = i;
    }
    return p;
}

// Sets the key's value in the text, adding the section or key as needed.
void put(IniText& t, const QString& section, const QString& key, const QString& value)
{
    const QString entry = key.trimmed() + QLatin1Char('=') + value;
    const Place p = find(t, section, key);
    if (p.key >= 0) {
        const QString line = t.line(p.key);
        t.setLine(p.key, line.left(equalsOf(line) + 1) + value);
    } else if (p.section >= 0) {
        t.lines.insert(p.insertAt, entry.toUtf8());
    } else {
        t.lines << (QLatin1Char('[') + section + QLatin1Char(']')).toUtf8() << entry.toUtf8();
    }
}

// The writes a batch of this thread keeps back, file by file, in order.
struct Write {
    QString section;
    QString key;
    QString value;
};
struct BatchWrites {
    std::map<QString, std::vector<Write>> files;
};
thread_local BatchWrites* tBatch = nullptr;

// The file as this thread sees it: with the writes its batch keeps back.
std::optional<IniText> current(const QString& path)
{
    auto t = load(path);
    if (t && tBatch)
        if (const auto it = tBatch->files.find(path); it != tBatch->files.end())
            for (const Write& w : it->second)
                put(*t, w.section, w.key, w.value);
    return t;
}

std::optional<QString> lookup(const QString& path, const QString& section, const QString& key)
{
    const auto t = current(path);
    if (!t)
        return std::nullopt;
    const Place p = find(*t, section, key);
    if (p.key < 0)
        return std::nullopt;
    const QString line = t->line(p.key);
    return line.mid(equalsOf(line) + 1);
}

bool hasLineBreak(const QString& s)
{
    return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
}

bool writable(const QString& section, const QString& key, const QString& value)
{
    const QString k = key.trimmed();
    return !hasLineBreak(section) && !hasLineBreak(key) && !hasLineBreak(value)
        && !section.contains(QLatin1Char(']')) && !k.isEmpty() && !k.contains(QLatin1Char('='))
        && !k.startsWith(QLatin1Char('[')) && !k.startsWith(QLatin1Char(';'));
}

int digitValue(QChar c)
{
    const char ch = c.toLower().toLatin1();
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    return 99;
}

// The profile rules for whole numbers: blanks, a sign, then decimal digits or
// "0x" and hex digits, up to the first other character.
int profileInt(const std::optional<QString>& raw, int def)
{
    if (!raw)
        return def;
    const QString s = raw->trimmed();
    if (s.isEmpty())
        return def;
    qsizetype i = 0;
    bool negative = false;
    if (s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+')) {
        negative = s.at(0) == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (s.mid(i, 2).compare(QLatin1String("0x"), Qt::CaseInsensitive) == 0) {
        base = 16;
        i += 2;
    }
    quint32 value = 0;
    for (; i < s.size(); ++i) {
        const int digit = digitValue(s.at(i));
        if (digit >= base)
            break;
        value = value * base + static_cast<quint32>(digit);
    }
    // Negated in unsigned arithmetic: "-2147483648" must not overflow.
    return static_cast<int>(negative ? 0u - value : value);
}

}  // namespace

void clsIniFile::SpecifyIni(const QString& filePathName, bool force)
{
    mPath = filePathName.trimmed();
    mForce = force;
}

bool clsIniFile::IsIniMissing()
{
    if (mPath.isEmpty()) {
        ErrorMsg = kNoFile;
        return true;
    }
    ErrorMsg.clear();
    return false;
}

bool clsIniFile::WriteString(const QString& section, const QString& key, const QString& value)
{
    if (IsIniMissing() && !mForce)
        return false;
    auto t = current(mPath);
    bool ok = t && writable(section, key, value) && !mPath.isEmpty();
    if (ok && tBatch) {
        tBatch->files[mPath].push_back({section, key, value});
    } else if (ok) {
        put(*t, section, key, value);
        ok = save(mPath, *t);
    }
    if (!ok)
        ErrorMsg = kWriteFailed;
    return ok;
}

IniBatch::IniBatch()
{
    if (!tBatch) {
        tBatch = new BatchWrites;
        mOwner = true;
    }
}

IniBatch::~IniBatch()
{
    if (!mOwner)
        return;
    // Each file is read again, so that what another program wrote meanwhile stays.
    const std::unique_ptr<BatchWrites> batch(std::exchange(tBatch, nullptr));
    for (const auto& [path, writes] : batch->files) {
        auto t = load(path);
        if (t)
            for (const Write& w : writes)
                put(*t, w.section, w.key, w.value);
        if (!t || !save(path, *t))
            WriteErrLog(QStringLiteral("clsIniFile"), QStringLiteral("WriteString"), path, kWriteFailed);
    }
}

QString clsIniFile::ReadString(const QString& section, const QString& key)
{
    if (IsIniMissing())
        return {};
    return lookup(mPath, section, key).value_or(QString());
}

QVariant clsIniFile::ReadStringEx(const QString& section, const QString& key, const QVariant& def)
{
    if (IsIniMissing())
        return QString();
    const QString value = lookup(mPath, section, key).value_or(QString()).trimmed();
    return value.isEmpty() ? def : QVariant(value);
}

int clsIniFile::ReadInt(const QString& section, const QString& key)
{
    const auto raw = lookup(mPath, section, key);
    const int value = profileInt(raw, 0);
    if (value != 0)
        return value;
    if (profileInt(raw, 1) == 1)
        ErrorMsg = kCannotRead;
    return 0;
}
