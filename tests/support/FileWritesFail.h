#pragma once

// Files that cannot grow, as on a full disk: for tests of what a failed write
// leaves behind.

#include <csignal>
#include <sys/resource.h>

namespace testsupport {

// While it lives, no file of this process can grow: every write of a file
// fails as on a full disk or a read-only file. Root, who writes a
// read-only file all the same, is stopped too.
class FileWritesFail
{
public:
    FileWritesFail()
    {
        getrlimit(RLIMIT_FSIZE, &m_limit);
        m_signal = std::signal(SIGXFSZ, SIG_IGN); // the write fails instead of ending the process
        const rlimit none{0, m_limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FileWritesFail()
    {
        setrlimit(RLIMIT_FSIZE, &m_limit);
        std::signal(SIGXFSZ, m_signal);
    }
    FileWritesFail(const FileWritesFail &) = delete;
    FileWritesFail &operator=(const FileWritesFail &) = delete;

private:
    rlimit m_limit{};
    void (*m_signal)(int) = nullptr;
};

} // namespace testsupport
