#include "fio_temp_file.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// As many tries for a free name as a crowded folder could need.
constexpr int NAME_TRIES = 100;

QByteArray random_ending()
{
    static const char s_letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray ending(".");
    for (int i = 0; i < 6; ++i)
        ending += s_letters[QRandomGenerator::global()->bounded(int(sizeof s_letters) - 1)];
    return ending;
}

// The longest name the folder takes (NAME_MAX when the file system does not say).
long name_max_of(const QByteArray& folder)
{
    errno = 0;
    const long max = ::pathconf(folder.isEmpty() ? "." : folder.constData(), _PC_NAME_MAX);
    return max > 0 ? max : long(NAME_MAX);
}

// The name of the temporary file beside a target named `name`: `ending` appended, the name cut
// to leave at most `name_max` bytes, never within a UTF-8 character (continuation bytes are
// 10xxxxxx).
QByteArray name_for(const QByteArray& name, const QByteArray& ending, long name_max)
{
    qsizetype keep = qMin(name.size(), qsizetype(qMax(0L, name_max - long(ending.size()))));
    while (keep > 0 && keep < name.size() && (uchar(name.at(keep)) & 0xC0) == 0x80)
        --keep;
    return name.left(keep) + ending;
}

// The temporary files of the safe writes under way, for an end that cuts them short
// (fio_end_safe_writes). A file is listed from the open that makes it to the rename or unlink
// that ends it, each done under the lock with its listing, so that the list never misses a
// file of ours nor names one that is no longer ours.
struct LIVE_FILES {
    std::mutex mutex;
    std::vector<QByteArray> paths;

    void forget(const QByteArray& path)
    {
        for (auto it = paths.begin(); it != paths.end(); ++it)
            if (*it == path) {
                paths.erase(it);
                return;
            }
    }
};

LIVE_FILES& live_files()
{
    static LIVE_FILES* s_live = new LIVE_FILES;
    return *s_live;
}

}  // namespace

void fio_end_safe_writes()
{
    LIVE_FILES& live = live_files();
    // Never unlocked: no safe write makes or puts in place a file after this.
    live.mutex.lock();
    for (const QByteArray& path : live.paths)
        ::unlink(path.constData());
    live.paths.clear();
}

FIO_TEMP_FILE::~FIO_TEMP_FILE()
{
    remove();
}

int FIO_TEMP_FILE::create(const QString& target)
{
    remove();
    m_made = false;
    m_target = QFile::encodeName(target);
    const qsizetype slash = m_target.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : m_target.left(qMax(slash, qsizetype(1)));
    const QByteArray name = slash < 0 ? m_target : m_target.mid(slash + 1);
    const QByteArray prefix = slash < 0 ? QByteArray() : m_target.left(slash + 1);

    struct stat st {};
    const bool exists = ::stat(m_target.constData(), &st) == 0;
    // A file the user made read-only is not replaced behind that.
    if (exists && ::access(m_target.constData(), W_OK) != 0)
        return errno;
    const long name_max = name_max_of(folder);
    for (int attempt = 0; attempt < NAME_TRIES; ++attempt) {
        m_path = prefix + name_for(name, random_ending(), name_max);
        int error = 0;
        {
            LIVE_FILES& live = live_files();
            const std::lock_guard<std::mutex> lock(live.mutex);
            // Until it has the target's permissions, nobody else may read it.
            m_fd = ::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, exists ? 0600 : 0666);
            if (m_fd >= 0)
                live.paths.push_back(m_path);
            else
                error = errno;
        }
        if (m_fd >= 0)
            break;
        if (error != EEXIST)
            return error;
    }
    if (m_fd < 0)
        return EEXIST;
    struct stat made {};
    m_made = ::fstat(m_fd, &made) == 0;
    m_dev = made.st_dev;
    m_ino = made.st_ino;
    if (exists && ::fchmod(m_fd, st.st_mode & 07777) != 0) {
        const int error = errno;
        remove();
        return error;
    }
    return 0;
}

int FIO_TEMP_FILE::write(const char* data, qint64 size)
{
    if (m_fd < 0)
        return EBADF;
    while (size > 0) {
        const ssize_t written = ::write(m_fd, data, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        // A write that takes nothing and says nothing: the disk has no room.
        if (written == 0)
            return ENOSPC;
        data += written;
        size -= written;
    }
    return 0;
}

int FIO_TEMP_FILE::finish()
{
    if (m_fd < 0)
        return EBADF;
    if (::fsync(m_fd) != 0 && errno != EINVAL && errno != EROFS)
        return errno;
    const int fd = m_fd;
    m_fd = -1;
    // Some file systems tell of a lost write only here; the descriptor is gone either way.
    if (::close(fd) != 0 && errno != EINTR)
        return errno;
    return 0;
}

int FIO_TEMP_FILE::replace()
{
    if (m_fd >= 0 || m_path.isEmpty())
        return EBADF;
    LIVE_FILES& live = live_files();
    const std::lock_guard<std::mutex> lock(live.mutex);
    if (::rename(m_path.constData(), m_target.constData()) != 0)
        return errno;
    live.forget(m_path);
    m_path.clear();
    return 0;
}

void FIO_TEMP_FILE::remove()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_path.isEmpty()) {
        LIVE_FILES& live = live_files();
        const std::lock_guard<std::mutex> lock(live.mutex);
        ::unlink(m_path.constData());
        live.forget(m_path);
        m_path.clear();
    }
}
