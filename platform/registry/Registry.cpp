#include "platform/registry/Registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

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
// (a rewrite keeps the mode of the file it replaces). What a look at the file
// saw: a file put in its place or written again is another.
struct Seen {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const Seen& o) const
    {
        return exists == o.exists && device == o.device && inode == o.inode && size == o.size
               && modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec;
    }
};

// Makes the file when it is missing and its mode its owner's alone when it
// is not; what it then is.
Seen keepPrivate(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0) {
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            if (fd >= 0)
                ::close(fd);
            return {};
        }
        ::close(fd);
    }
    if ((st.st_mode & 07777) != (S_IRUSR | S_IWUSR) && ::chmod(name.constData(), S_IRUSR | S_IWUSR) == 0)
        st.st_mode = (st.st_mode & ~07777) | S_IRUSR | S_IWUSR;
    return {true, st.st_dev, st.st_ino, st.st_size, st.st_mtim};
}

// A batch's store: the file read when the batch begins, written when it ends.
struct Store {
    Store() { keepPrivate(File()); }
    ~Store()
    {
        settings.sync();
        keepPrivate(File());
    }
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;
    QSettings settings{File(), QSettings::IniFormat};
};

// The store a batch of this thread keeps open.
thread_local Store* tBatch = nullptr;

// Outside a batch, the process's store of the file, kept from one access to
// the next: it reads the file again only when the file changed since it last
// looked, and a write reaches the file at once.
struct Shared {
    QMutex lock;
    QString path;
    std::unique_ptr<QSettings> settings;
    Seen seen;
};

Shared& shared()
{
    static Shared s;
    return s;
}

// The batch's store, or the shared one brought up to date with the file;
// with a key, in the key's group.
class Access {
public:
    explicit Access(const QString* key = nullptr)
        : mShared(tBatch ? nullptr : &shared()), mGrouped(key != nullptr), settings(open())
    {
        if (mGrouped)
            settings.beginGroup(group(*key));
    }
    ~Access()
    {
        if (mGrouped)
            settings.endGroup();
        if (mShared)
            mShared->lock.unlock();
    }
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;

    // Puts what was changed into the file now, unless a batch keeps it back.
    void written()
    {
        if (!mShared)
            return;
        settings.sync();
        // The sync asked for by the change itself is done.
        QCoreApplication::removePostedEvents(&settings, QEvent::UpdateRequest);
        mShared->seen = keepPrivate(mShared->path);
    }

private:
    QSettings& open()
    {
        if (!mShared)
            return tBatch->settings;
        mShared->lock.lock();
        Shared& s = *mShared;
        if (!s.settings || s.path != File()) {
            s.path = File();
            s.settings = std::make_unique<QSettings>(s.path, QSettings::IniFormat);
            s.seen = {};
        }
        const Seen now = keepPrivate(s.path);
        if (!(now == s.seen)) {
            s.settings->sync();
            s.seen = now;
        }
        return *s.settings;
    }

    Shared* mShared;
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
    if (s.settings.childKeys().isEmpty() && s.settings.childGroups().isEmpty()) {
        s.settings.setValue(kKeyMarker, QString());
        s.written();
    }
}

void DeleteKey(const QString& key)
{
    Access s;
    s.settings.remove(group(key));
    s.written();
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

bool HasValue(const QString& key, const QString& name)
{
    Access s(&key);
    return s.settings.contains(kValuePrefix + name);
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
    s.written();
}

void DeleteValue(const QString& key, const QString& name)
{
    Access s(&key);
    s.settings.remove(kValuePrefix + name);
    s.written();
}

}  // namespace registry
