#pragma once
// Lets go of a reader that waits on a FIFO for a writer, so that a test of it fails instead of
// hanging the suite: past the time given, the FIFO is opened for writing and closed again (the
// waiting open returns, its read finds the end) and the watchdog remembers that it had to.

#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

class FIFO_WATCHDOG {
public:
    explicit FIFO_WATCHDOG(const QString& fifo, std::chrono::milliseconds after = std::chrono::seconds(5))
        : m_fifo(QFile::encodeName(fifo)), m_thread([this, after] { watch(after); })
    {
    }
    ~FIFO_WATCHDOG() { stop(); }
    FIFO_WATCHDOG(const FIFO_WATCHDOG&) = delete;
    FIFO_WATCHDOG& operator=(const FIFO_WATCHDOG&) = delete;

    // Ends the watch; true when a reader had to be let go.
    bool stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    void watch(std::chrono::milliseconds after)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, after, [this] { return m_stopped; }))
            return;
        // Without blocking: the open for writing succeeds only while a reader waits.
        while (!m_stopped) {
            const int fd = ::open(m_fifo.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                struct stat st {};
                m_released = m_released || (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode));
                ::close(fd);
            }
            m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_stopped; });
        }
    }

    QByteArray m_fifo;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopped = false;
    bool m_released = false;
    std::thread m_thread;
};
