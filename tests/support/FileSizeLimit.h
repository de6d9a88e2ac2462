// Plays a disk that fills up during a save, without root or a small file system: while the object lives, no file
// of this process may grow past the limit. The write that would cross it writes what fits and the next one fails
// with EFBIG, as a full disk fails with ENOSPC; the signal that would end the process is ignored, as a program that
// handles its write errors must. The previous limit and signal handling come back when the object ends.
#pragma once

#include <csignal>

#include <sys/resource.h>

namespace nvtest {

class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigaction(SIGXFSZ, &ignore, &m_previousAction);
        rlimit limit = m_previous;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        sigaction(SIGXFSZ, &m_previousAction, nullptr);
    }
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    rlimit m_previous{};
    struct sigaction m_previousAction {};
};

} // namespace nvtest
