#pragma once
// A disk that fills up within a write, as the system shows it: under a file size limit the
// write that crosses it takes only part of its bytes and the next one fails (EFBIG), as a full
// disk takes part of a write and then says ENOSPC. SIGXFSZ is ignored meanwhile, so that the
// process lives on; both are restored at the end of the scope.

#include <csignal>
#include <sys/resource.h>

class FILE_SIZE_LIMIT {
public:
    explicit FILE_SIZE_LIMIT(rlim_t bytes)
    {
        m_read = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_set = m_read && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FILE_SIZE_LIMIT()
    {
        if (m_read)
            ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    FILE_SIZE_LIMIT(const FILE_SIZE_LIMIT&) = delete;
    FILE_SIZE_LIMIT& operator=(const FILE_SIZE_LIMIT&) = delete;
    bool is_set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = SIG_DFL;
    bool m_read = false;
    bool m_set = false;
};
