// While it lives, no file of this process may grow past a size: a write
// beyond it fails as on a full disk, for root too (who writes into a
// read-only folder all the same). The signal such a write raises is ignored.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstddef>

#include <sys/resource.h>

class FileSizeLimit {
public:
    explicit FileSizeLimit(size_t bytes)
    {
        EXPECT_EQ(::getrlimit(RLIMIT_FSIZE, &m_old), 0);
        m_previous = ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{rlim_t(bytes), m_old.rlim_max};
        EXPECT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        ::signal(SIGXFSZ, m_previous);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit m_old{};
    void (*m_previous)(int) = nullptr;
};
