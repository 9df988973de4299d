#include "platform/db/WriterTurn.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace db {

WriterTurn::WriterTurn(const QString& databaseFile)
{
    const QByteArray path = QFile::encodeName(FileOf(databaseFile));
    const QByteArray database = QFile::encodeName(databaseFile);
    // A file that is gone (its set deleted) gets no turn beside it.
    struct stat st {};
    if (::stat(database.constData(), &st) != 0)
        return;
    // Those who may write the database may take the turn.
    mFd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, st.st_mode & 0666);
    if (mFd >= 0 && ::stat(database.constData(), &st) != 0) {
        // Removed meanwhile: its turn goes too, whoever made it.
        ::close(mFd);
        mFd = -1;
        ::unlink(path.constData());
        return;
    }
    if (mFd < 0)
        mFd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
}

WriterTurn::~WriterTurn()
{
    if (mFd >= 0)
        ::close(mFd);
}

QString WriterTurn::FileOf(const QString& databaseFile)
{
    return databaseFile + QStringLiteral("-turn");
}

bool WriterTurn::Take(int ms)
{
    if (mFd < 0 || mHeld)
        return true;
    const QDeadlineTimer deadline(ms);
    while (::flock(mFd, LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true;  // a file system without such locks
        if (deadline.hasExpired())
            return false;
        QThread::usleep(500);
    }
    mHeld = true;
    return true;
}

void WriterTurn::Give()
{
    if (mFd >= 0 && mHeld)
        ::flock(mFd, LOCK_UN);
    mHeld = false;
}

bool WriterTurn::OthersWait()
{
    if (mFd < 0 || mHeld)
        return false;
    if (::flock(mFd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK;
    ::flock(mFd, LOCK_UN);
    return false;
}

}  // namespace db
