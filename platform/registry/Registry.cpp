#include "platform/registry/Registry.h"

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QIODevice>
#include <QSettings>
#include <QStandardPaths>

#include <memory>

#include <utility>

namespace registry {

namespace {

QString& filePath()
{
    static QString path;
    return path;
}

// Key paths become INI groups; value names are kept apart from sub-key names by a prefix.
QString group(const QString& key)
{
    QString g = key;
    g.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (g.contains(QLatin1String("//")))
        g.replace(QLatin1String("//"), QLatin1String("/"));
    if (g.startsWith(QLatin1Char('/')))
        g.remove(0, 1);
    if (g.endsWith(QLatin1Char('/')))
        g.chop(1);
    return g;
}

const QString kValuePrefix = QStringLiteral("v.");
const QString kKeyMarker = QStringLiteral("k");

// The key tree is the person's own (remembered logins among its values):
// its file is readable and writable by its owner alone, from its creation on
// (a rewrite keeps the mode of the file it replaces).
class PrivateFile {
public:
    explicit PrivateFile(QString path) : mPath(std::move(path)) { keepPrivate(); }
    ~PrivateFile() { keepPrivate(); }
    PrivateFile(const PrivateFile&) = delete;
    PrivateFile& operator=(const PrivateFile&) = delete;

private:
    void keepPrivate() const
    {
        QFile f(mPath);
        if (!f.exists() && !f.open(QIODevice::WriteOnly))
            return;
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    QString mPath;
};

struct Store {
    PrivateFile file{File()};
    QSettings settings{File(), QSettings::IniFormat};
};

// The store a batch of this thread keeps open.
thread_local Store* tBatch = nullptr;

// The batch's store, or one of its own that reads the file now and writes it
// when it goes; with a key, in the key's group.
class Access {
public:
    explicit Access(const QString* key = nullptr)
        : mOwn(tBatch ? nullptr : std::make_unique<Store>()), mGrouped(key != nullptr),
          settings(tBatch ? tBatch->settings : mOwn->settings)
    {
        if (mGrouped)
            settings.beginGroup(group(*key));
    }
    ~Access()
    {
        if (mGrouped)
            settings.endGroup();
    }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

private:
    std::unique_ptr<Store> mOwn;
    bool mGrouped;

public:
    QSettings& settings;
};

}  // namespace

Batch::Batch()
{
    if (!tBatch) {
        tBatch = new Store;
        mOwner = true;
    }
}

Batch::~Batch()
{
    if (mOwner) {
        delete tBatch;
        tBatch = nullptr;
    }
}

void SetFile(const QString& path) { filePath() = path; }

QString File()
{
    if (filePath().isEmpty()) {
        const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                          + QStringLiteral("/shopsystem");
        QDir().mkpath(dir);
        filePath() = dir + QStringLiteral("/registry.ini");
    }
    return filePath();
}

bool KeyExists(const QString& key)
{
    Access s(&key);
    return !s.settings.childKeys().isEmpty() || !s.settings.childGroups().isEmpty();
}

void CreateKey(const QString& key)
{
    Access s(&key);
    // An empty key still needs an entry to exist.
    if (s.settings.childKeys().isEmpty() && s.settings.childGroups().isEmpty())
        s.settings.setValue(kKeyMarker, QString());
}

void DeleteKey(const QString& key)
{
    Access s;
    s.settings.remove(group(key));
}

QStringList SubKeys(const QString& key)
{
    Access s(&key);
    return s.settings.childGroups();
}

QStringList ValueNames(const QString& key)
{
    Access s(&key);
    QStringList names;
    for (const QString& k : s.settings.childKeys())
        if (k.startsWith(kValuePrefix))
            names << k.mid(kValuePrefix.size());
    return names;
}

QString GetValue(const QString& key, const QString& name, const QString& fallback)
{
    Access s(&key);
    return s.settings.value(kValuePrefix + name, fallback).toString();
}

void SetValue(const QString& key, const QString& name, const QString& value)
{
    Access s(&key);
    s.settings.remove(kKeyMarker);
    s.settings.setValue(kValuePrefix + name, value);
}

void DeleteValue(const QString& key, const QString& name)
{
    Access s(&key);
    s.settings.remove(kValuePrefix + name);
}

}  // namespace registry
