// The key tree's file: what the program writes is read back at once and
// reaches the file, what another program writes is read once it is there,
// reading an unchanged file leaves it alone, and the file stays its owner's.
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/inotify.h>
#include <unistd.h>

#include <functional>

namespace {

constexpr auto kPrivate = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kModeBits = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                           | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                           | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
const QString kKey = QStringLiteral("SOFTWARE\\QRSoft\\shop\\Postion\\frmMain");

class Registry : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = registry::File();
        path = dir.filePath(QStringLiteral("registry.ini"));
        registry::SetFile(path);
    }
    void TearDown() override { registry::SetFile(saved); }

    QString fileText() const
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    QFileDevice::Permissions mode() const { return QFile::permissions(path) & kModeBits; }
    // Another program's rewrite of the file, made as a settings file is: a new file moved in.
    void rewriteAside(const QByteArray& text) const
    {
        QSaveFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        ASSERT_TRUE(f.commit());
        QFile::setPermissions(path, kPrivate);
    }

    QTemporaryDir dir;
    QString path;
    QString saved;
};

TEST_F(Registry, WritesAreReadBackAndReachTheFileAtOnce)
{
    EXPECT_FALSE(registry::KeyExists(kKey));
    registry::SetValue(kKey, QStringLiteral("Left"), QStringLiteral("120"));
    EXPECT_EQ(registry::GetValue(kKey, QStringLiteral("Left")), QStringLiteral("120"));
    EXPECT_TRUE(registry::HasValue(kKey, QStringLiteral("Left")));
    EXPECT_FALSE(registry::HasValue(kKey, QStringLiteral("left")));
    EXPECT_FALSE(registry::HasValue(kKey + QStringLiteral("\\Sub"), QStringLiteral("Left")));
    EXPECT_TRUE(fileText().contains(QStringLiteral("120")));
    registry::SetValue(kKey, QStringLiteral("Left"), QStringLiteral("130"));
    EXPECT_EQ(registry::GetValue(kKey, QStringLiteral("Left")), QStringLiteral("130"));
    EXPECT_TRUE(fileText().contains(QStringLiteral("130")));
    registry::DeleteValue(kKey, QStringLiteral("Left"));
    EXPECT_EQ(registry::GetValue(kKey, QStringLiteral("Left"), QStringLiteral("none")), QStringLiteral("none"));
    EXPECT_FALSE(registry::HasValue(kKey, QStringLiteral("Left")));
    EXPECT_FALSE(fileText().contains(QStringLiteral("130")));
    registry::CreateKey(kKey + QStringLiteral("\\Empty"));
    EXPECT_EQ(registry::SubKeys(kKey), QStringList{QStringLiteral("Empty")});
    registry::DeleteKey(kKey);
    EXPECT_FALSE(registry::KeyExists(kKey));
    EXPECT_FALSE(fileText().contains(QStringLiteral("Empty")));
}

// Another program's write, or a file put in place of the one read, is what
// the next read sees; so is a file named anew.
TEST_F(Registry, ReadsSeeTheFileAsAnotherProgramLeftIt)
{
    registry::SetValue(kKey, QStringLiteral("Left"), QStringLiteral("120"));
    ASSERT_EQ(registry::GetValue(kKey, QStringLiteral("Left")), QStringLiteral("120"));
    QByteArray text = fileText().toUtf8();
    text.replace("120", "9870");
    rewriteAside(text);
    EXPECT_EQ(registry::GetValue(kKey, QStringLiteral("Left")), QStringLiteral("9870"));
    EXPECT_EQ(registry::ValueNames(kKey), QStringList{QStringLiteral("Left")});
    // A value the program writes next keeps the other program's.
    registry::SetValue(kKey, QStringLiteral("Top"), QStringLiteral("5"));
    EXPECT_TRUE(fileText().contains(QStringLiteral("9870")));

    QFile::remove(path);
    EXPECT_FALSE(registry::KeyExists(kKey));

    const QString other = dir.filePath(QStringLiteral("other.ini"));
    registry::SetFile(other);
    registry::SetValue(kKey, QStringLiteral("Left"), QStringLiteral("1"));
    registry::SetFile(path);
    EXPECT_EQ(registry::GetValue(kKey, QStringLiteral("Left"), QStringLiteral("none")), QStringLiteral("none"));
    registry::SetFile(other);
    EXPECT_EQ(registry::GetValue(kKey, QStringLiteral("Left")), QStringLiteral("1"));
}

// A window reads a dozen settings as it opens: reading a file that has not
// changed neither opens it again nor touches its mode.
TEST_F(Registry, ReadingAnUnchangedFileLeavesItAlone)
{
    registry::SetValue(kKey, QStringLiteral("Left"), QStringLiteral("120"));
    ASSERT_EQ(registry::GetValue(kKey, QStringLiteral("Left")), QStringLiteral("120"));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(path).constData(), IN_OPEN | IN_ATTRIB | IN_MODIFY), 0);
    const std::function<void()> reads[] = {
        [] { EXPECT_EQ(registry::GetValue(kKey, QStringLiteral("Left")), QStringLiteral("120")); },
        [] { EXPECT_EQ(registry::ValueNames(kKey), QStringList{QStringLiteral("Left")}); },
        [] { EXPECT_TRUE(registry::HasValue(kKey, QStringLiteral("Left"))); },
        [] { EXPECT_TRUE(registry::KeyExists(kKey)); },
        [] { EXPECT_TRUE(registry::SubKeys(kKey).isEmpty()); },
    };
    for (const auto& read : reads)
        read();
    char events[4096];
    const ssize_t got = read(watch, events, sizeof events);
    close(watch);
    EXPECT_LT(got, 0) << "the file was opened or touched";
}

// The file is its owner's alone: made so by the first write, and put right
// by the next read or write when its mode was changed.
TEST_F(Registry, TheFileStaysItsOwnersAlone)
{
    ASSERT_FALSE(QFile::exists(path));
    registry::SetValue(kKey, QStringLiteral("Left"), QStringLiteral("120"));
    EXPECT_EQ(mode(), kPrivate);
    registry::SetValue(kKey, QStringLiteral("Top"), QStringLiteral("1"));
    EXPECT_EQ(mode(), kPrivate);

    const auto shared = kPrivate | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    const std::function<void()> accesses[] = {
        [] { registry::GetValue(kKey, QStringLiteral("Left")); },
        [] { registry::SetValue(kKey, QStringLiteral("Left"), QStringLiteral("7")); },
    };
    for (const auto& access : accesses) {
        ASSERT_TRUE(QFile::setPermissions(path, shared));
        access();
        EXPECT_EQ(mode(), kPrivate);
    }
    {
        registry::Batch batch;
        registry::SetValue(kKey, QStringLiteral("Left"), QStringLiteral("8"));
    }
    EXPECT_EQ(mode(), kPrivate);
    EXPECT_TRUE(fileText().contains(QStringLiteral("Left=8")));
}

}  // namespace
