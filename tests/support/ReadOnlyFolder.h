#pragma once
// A folder that takes no new file for the life of the object, as one on a
// medium that takes no writes: its write permissions taken away, and for a
// process of root, which would write there anyway, the calling thread's right
// to pass over permissions (CAP_DAC_OVERRIDE) as well. The folder's mode and
// the thread's rights come back after.

#include <QFile>
#include <QString>

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testenv {

class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder) : mFolder(folder), mMode(QFile::permissions(folder))
    {
        QFile::setPermissions(mFolder, mMode & ~(QFileDevice::WriteOwner | QFileDevice::WriteUser
                                                 | QFileDevice::WriteGroup | QFileDevice::WriteOther));
        mCapsRead = syscall(SYS_capget, &mHeader, mCaps) == 0;
        if (mCapsRead) {
            __user_cap_data_struct fewer[2] = {mCaps[0], mCaps[1]};
            fewer[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
            syscall(SYS_capset, &mHeader, fewer);
        }
    }
    ~ReadOnlyFolder()
    {
        if (mCapsRead)
            syscall(SYS_capset, &mHeader, mCaps);
        QFile::setPermissions(mFolder, mMode);
    }
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

private:
    QString mFolder;
    QFileDevice::Permissions mMode;
    __user_cap_header_struct mHeader{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct mCaps[2]{};
    bool mCapsRead = false;
};

}  // namespace testenv
