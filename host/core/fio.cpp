/*
 * Provides file searches by handle, path comparison, and opening and reading that accept regular
 * files only. A search collects its matches at the start and hands them out one by one until it is
 * closed. A guarded open checks the path, opens it without blocking and checks the descriptor
 * again, since the path may change in between; fio_read_regular_file builds on that and enforces
 * the size limit on the bytes that arrive. The open hook for tests lies between the two checks and
 * is cleared by the reset hook.
 */
#include "fio_file.h"

#include "host_internal.h"
#include "host_test.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

struct FIND_STATE {
    // Handle to the matching paths and the index of the next one to give out.
    std::map<long, std::pair<std::vector<std::string>, std::size_t>> searches;
    // Counts up from 1, so a handle cannot be mistaken for the -1 of a failed search.
    long next_handle = 1;
};

FIND_STATE& finds()
{
    static FIND_STATE* s_state = new FIND_STATE;
    return *s_state;
}

}  // namespace

long FIO_FILE_SYSTEM::findfirst(const char* pattern, FIO_FIND_DATA* data)
{
    const QFileInfo info(QString::fromUtf8(pattern ? pattern : ""));
    QDir dir = info.dir();
    const QStringList names =
        dir.entryList(QStringList{info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    if (names.isEmpty())
        return -1;
    std::vector<std::string> paths;
    for (const QString& n : names)
        paths.push_back(QDir::cleanPath(dir.absoluteFilePath(n)).toStdString());
    auto& s = finds();
    const long handle = s.next_handle++;
    if (data != nullptr)
        data->name = paths.front();
    // Starts at 1 because path 0 has just been given out.
    s.searches[handle] = {paths, 1};
    return handle;
}

// Returns -1 both at the end and for an unknown handle. Reaching the end keeps the list;
// findclose() frees it.
int FIO_FILE_SYSTEM::findnext(long handle, FIO_FIND_DATA* data)
{
    auto& s = finds();
    auto it = s.searches.find(handle);
    if (it == s.searches.end() || it->second.second >= it->second.first.size())
        return -1;
    if (data != nullptr)
        data->name = it->second.first[it->second.second];
    ++it->second.second;
    return 0;
}

void FIO_FILE_SYSTEM::findclose(long handle)
{
    finds().searches.erase(handle);
}

bool FIO_FILE_SYSTEM::remove(const char* path)
{
    return path != nullptr && QFile::remove(QString::fromUtf8(path));
}

bool FIO_FILE_SYSTEM::exists(const char* path)
{
    return path != nullptr && QFileInfo::exists(QString::fromUtf8(path));
}

// Works on the text: ".." is removed without following links.
std::string FIO_PATH::fullpath() const
{
    return QDir::cleanPath(QFileInfo(QString::fromStdString(m_path)).absoluteFilePath()).toStdString();
}

std::string FIO_PATH::get_relative_to(const std::string& dir) const
{
    return QDir(QString::fromStdString(dir)).relativeFilePath(QString::fromStdString(fullpath())).toStdString();
}

bool FIO_PATH::operator==(const FIO_PATH& other) const
{
    // Resolves links, so two names of one file compare equal. The result is empty for a file that
    // does not exist, and then the cleaned absolute paths decide.
    const QString a = QFileInfo(QString::fromStdString(m_path)).canonicalFilePath();
    const QString b = QFileInfo(QString::fromStdString(other.m_path)).canonicalFilePath();
    if (!a.isEmpty() && !b.isEmpty())
        return a == b;
    return fullpath() == other.fullpath();
}

namespace {

// The test seam: something done to the file between the check of its path and its open.
struct READ_OPEN_ACTION {
    bool armed = false;
    std::function<void()> action;
    // Empty means whichever file is opened next.
    QString path;
};

READ_OPEN_ACTION& before_open()
{
    static READ_OPEN_ACTION* s_action = new READ_OPEN_ACTION;
    return *s_action;
}

void reset_read_seam()
{
    before_open() = READ_OPEN_ACTION();
}

[[maybe_unused]] const bool s_read_seam_hooked = (host_internal::add_reset_hook(&reset_read_seam), true);

QString clean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

void act_before_open(const QString& path)
{
    READ_OPEN_ACTION& planned = before_open();
    if (!planned.armed || (!planned.path.isEmpty() && planned.path != clean(path)))
        return;
    // Taken out and disarmed before it runs, so an action that opens a file itself does not start
    // again, and it may arm the next one.
    const std::function<void()> action = std::move(planned.action);
    planned = READ_OPEN_ACTION();
    action();
}

// Passes the refusal through so that callers can return in one line. Number 0 means there is no
// system error to describe, and *error is left alone.
FIO_READ_REFUSAL refuse(FIO_READ_REFUSAL refusal, int error_number, std::string* error)
{
    if (error != nullptr && error_number != 0)
        *error = QString::fromLocal8Bit(std::strerror(error_number)).toStdString();
    return refusal;
}

// The kind is settled before the size. A file exactly at the limit passes: with 1024, a size of
// 1024 is accepted and 1025 is not. A negative limit turns the size check off.
FIO_READ_REFUSAL kind_of(const struct stat& st, long long max_bytes)
{
    if (S_ISDIR(st.st_mode))
        return FIO_READ_REFUSAL::DIRECTORY;
    if (!S_ISREG(st.st_mode))
        return FIO_READ_REFUSAL::NOT_REGULAR;
    if (max_bytes >= 0 && st.st_size > max_bytes)
        return FIO_READ_REFUSAL::TOO_LARGE;
    return FIO_READ_REFUSAL::NONE;
}

}  // namespace

FIO_READ_REFUSAL fio_open_regular_file(const QString& path, QFile* file, long long max_bytes, std::string* error)
{
    if (error != nullptr)
        error->clear();
    const QByteArray name = QFile::encodeName(path);
    // Filled twice, first from the path and then from the open descriptor.
    struct stat st {};
    // The path first: what is no regular file then is not even opened (opening a device can
    // do something of its own).
    if (path.isEmpty() || ::stat(name.constData(), &st) != 0)
        return refuse(FIO_READ_REFUSAL::MISSING, path.isEmpty() ? ENOENT : errno, error);
    FIO_READ_REFUSAL refused = kind_of(st, max_bytes);
    if (refused != FIO_READ_REFUSAL::NONE)
        return refused;
    act_before_open(path);
    // The path may name something else by now. Without blocking, a FIFO opens at once (to be
    // refused below) instead of waiting for a writer; a terminal never becomes ours.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, because later calls may overwrite errno.
        const int e = errno;
        // The file vanished after the first check; it is reported just as if it had been missing
        // then.
        if (e == ENOENT || e == ENOTDIR)
            return refuse(FIO_READ_REFUSAL::MISSING, e, error);
        if (e == ENXIO)  // a socket, or a device without its driver
            return FIO_READ_REFUSAL::NOT_REGULAR;
        return refuse(FIO_READ_REFUSAL::UNREADABLE, e, error);
    }
    // What was opened decides.
    int e = 0;
    if (::fstat(fd, &st) != 0) {
        e = errno;
        refused = FIO_READ_REFUSAL::UNREADABLE;
    } else {
        // Here e stays 0, so a refusal by kind or size carries no system error text.
        refused = kind_of(st, max_bytes);
    }
    // A regular file never waits; its reads block as any file's do.
    const int flags = refused == FIO_READ_REFUSAL::NONE ? ::fcntl(fd, F_GETFL) : 0;
    if (refused == FIO_READ_REFUSAL::NONE && (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)) {
        e = errno;
        refused = FIO_READ_REFUSAL::UNREADABLE;
    }
    if (refused != FIO_READ_REFUSAL::NONE) {
        ::close(fd);
        return refuse(refused, e, error);
    }
    // Until this succeeds the descriptor belongs to this function, which closes it on each
    // refusal; afterwards closing the QFile closes it.
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (error != nullptr)
            *error = file->errorString().toStdString();
        ::close(fd);
        return FIO_READ_REFUSAL::UNREADABLE;
    }
    return FIO_READ_REFUSAL::NONE;
}

FIO_READ_REFUSAL fio_read_regular_file(const QString& path, QByteArray* bytes, long long max_bytes, std::string* error)
{
    bytes->clear();
    QFile file;
    const FIO_READ_REFUSAL refused = fio_open_regular_file(path, &file, max_bytes, error);
    if (refused != FIO_READ_REFUSAL::NONE)
        return refused;
    // Not by the size the open saw: a file may read longer (under /proc) or grow meanwhile.
    constexpr qint64 CHUNK = qint64(1) << 16;
    for (;;) {
        qint64 want = CHUNK;
        // Asks for one byte past the limit to tell a full file from one too long: with a limit of
        // 100 and 100 bytes read, want is 1, and getting that byte makes 101, which is refused.
        if (max_bytes >= 0)
            want = qMin(want, max_bytes + 1 - bytes->size());
        const qsizetype at = bytes->size();
        bytes->resize(at + want);
        const qint64 got = file.read(bytes->data() + at, want);
        // Cuts the buffer back to what arrived; a failed read gives -1 and adds nothing.
        bytes->resize(at + qMax<qint64>(got, 0));
        if (got < 0) {
            if (error != nullptr)
                *error = file.errorString().toStdString();
            bytes->clear();
            return FIO_READ_REFUSAL::UNREADABLE;
        }
        if (max_bytes >= 0 && bytes->size() > max_bytes) {
            bytes->clear();
            return FIO_READ_REFUSAL::TOO_LARGE;
        }
        // Only a read of 0 bytes is the end; a short read goes round again. As want is at least 1,
        // the 0 cannot come from asking for nothing.
        if (got == 0)
            return FIO_READ_REFUSAL::NONE;
    }
}

// Uses the largest unit that divides evenly: 1048576 gives "1 MB", 2048 gives "2 KB" and 1536
// stays "1536 bytes".
std::string fio_larger_than(long long max_bytes)
{
    constexpr long long KB = 1024;
    constexpr long long MB = KB * KB;
    if (max_bytes >= MB && max_bytes % MB == 0)
        return "it is larger than " + std::to_string(max_bytes / MB) + " MB";
    if (max_bytes >= KB && max_bytes % KB == 0)
        return "it is larger than " + std::to_string(max_bytes / KB) + " KB";
    return "it is larger than " + std::to_string(max_bytes) + " bytes";
}

namespace host_test {

void before_read_open(std::function<void()> action, const std::string& path)
{
    READ_OPEN_ACTION& planned = before_open();
    planned.armed = true;
    planned.action = std::move(action);
    // Cleaned in the same way as the path it is compared with in act_before_open(), so a relative
    // spelling matches too.
    planned.path = path.empty() ? QString() : clean(QString::fromStdString(path));
}

}  // namespace host_test
