#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file of this process can grow beyond a few bytes: a full disk, as far as
// a write can tell (also for root, whom permissions don't stop). Keep it short: test output
// and every other file of the process are limited too.
class ScopedFullDisk
{
public:
    ScopedFullDisk()
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        previousHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = 16;
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~ScopedFullDisk()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, previousHandler);
    }

    ScopedFullDisk (const ScopedFullDisk&) = delete;
    ScopedFullDisk& operator= (const ScopedFullDisk&) = delete;

private:
    rlimit saved {};
    void (*previousHandler) (int) = nullptr;
};
