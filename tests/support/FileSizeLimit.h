#pragma once
// Files this process writes may not grow beyond a size for the life of the
// object, as on a full disk: a write past it fails (the signal it would raise
// is ignored). The limit and the signal's handling found before come back after.

#include <csignal>
#include <sys/resource.h>

namespace testenv {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &mFound);
        mSignal = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, mFound.rlim_max};
        mSet = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &mFound);
        std::signal(SIGXFSZ, mSignal);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool IsSet() const { return mSet; }

private:
    rlimit mFound{};
    void (*mSignal)(int) = nullptr;
    bool mSet = false;
};

}  // namespace testenv
