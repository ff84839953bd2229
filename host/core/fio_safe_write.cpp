#include "fio_safe_write.h"

#include "fio_file.h"
#include "fio_temp_file.h"
#include "host_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace {

// The test seam: the next safe write (of one path, or of any) fails at its nth write, or at
// its flush for n = 0.
struct PLANNED_FAILURE {
    bool armed = false;
    int n = 0;
    int error = 0;
    QString path;
};

// The test seam's other half: something done to the target during the nth write.
struct PLANNED_ACTION {
    bool armed = false;
    int n = 0;
    std::function<void()> action;
    QString path;
};

struct SAFE_WRITE_STATE {
    PLANNED_FAILURE planned;
    PLANNED_ACTION during;
    std::vector<host_test::SAFE_WRITE_RECORD> records;
};

SAFE_WRITE_STATE& safe_state()
{
    static SAFE_WRITE_STATE* s_state = new SAFE_WRITE_STATE;
    return *s_state;
}

void reset_test_state()
{
    safe_state() = SAFE_WRITE_STATE();
}

[[maybe_unused]] const bool s_hooked = (host_internal::add_reset_hook(&reset_test_state), true);

QString clean(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString error_text(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The file a save to `path` replaces: a link is followed to its end, and stays a link.
QString final_target(const QString& path)
{
    QFileInfo info(path);
    for (int depth = 0; depth < 128 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.filePath();
}

// Why the target may not be replaced, or empty: only a regular file (or nothing) is.
QString refusal(const QString& target)
{
    const QFileInfo info(target);
    if (info.isDir())
        return QStringLiteral("it is a directory");
    if ((info.exists() || info.isSymLink()) && (!info.isFile() || info.isSymLink()))
        return QStringLiteral("it is not a regular file");
    return QString();
}

// The setups the editor windows of this process hold open, by their holder (host_internal::hold_setup).
struct HELD_SETUPS {
    std::mutex mutex;
    std::map<const void*, QString> paths;
};

HELD_SETUPS& held_setups()
{
    static HELD_SETUPS* s_held = new HELD_SETUPS;
    return *s_held;
}

// The name a file has with its folder's links resolved (the file itself may be missing).
QString resolved(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? clean(path) : QDir(folder).filePath(info.fileName());
}

// Whether two names reach one file: the same file on disk (a link of either kind, another
// spelling), or the same name where no file is yet.
bool same_file(const QString& a, const QString& b)
{
    struct stat sa {};
    struct stat sb {};
    const bool a_there = ::stat(QFile::encodeName(a).constData(), &sa) == 0;
    const bool b_there = ::stat(QFile::encodeName(b).constData(), &sb) == 0;
    if (a_there && b_there)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    return !a_there && !b_there && resolved(final_target(a)) == resolved(final_target(b));
}

// Why a write to target would replace a setup that a window other than holder holds open, or
// empty. The setup's own window saves it (its holder); nothing else writes over it.
QString held_refusal(const QString& target, const void* holder)
{
    HELD_SETUPS& held = held_setups();
    const std::lock_guard<std::mutex> lock(held.mutex);
    QString setup;
    for (const auto& [owner, path] : held.paths) {
        if (!same_file(target, path))
            continue;
        if (owner == holder && holder != nullptr)
            return QString();
        setup = path;
    }
    if (setup.isEmpty())
        return QString();
    return QStringLiteral("it is the setup \"%1\" that an editor window holds open").arg(QDir::toNativeSeparators(setup));
}

// The lock of a commit: flock on the target, or on its folder while there is no target, so
// that it is the same lock for every brimlow that commits to that name. flock belongs to the
// open file (not to the process, as a POSIX record lock does): two writes of one process
// exclude each other too, and the kernel lets it go when the process ends, however it ends.
class TARGET_LOCK {
public:
    // Waits until the lock is free. A file system that cannot lock leaves the commit unlocked,
    // as does a folder this process may not read.
    explicit TARGET_LOCK(const QString& target)
    {
        const QByteArray file = QFile::encodeName(target);
        const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
        // A rename by another commit, made while this one waited, puts another file at the name
        // (or the first file there): the lock taken is then on something no longer the target's,
        // and is taken again on what is.
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            struct stat named {};
            const bool there = ::lstat(file.constData(), &named) == 0;
            // Only a regular file is opened: a FIFO or a device in its place is refused anyway.
            const int fd = there && S_ISREG(named.st_mode)
                               ? ::open(file.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW)
                               : ::open(folder.constData(), O_RDONLY | O_CLOEXEC | O_DIRECTORY);
            if (fd < 0) {
                // What was there changed meanwhile: look again.
                if (errno == ENOENT || errno == ELOOP)
                    continue;
                return;
            }
            int locked = 0;
            while ((locked = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
            }
            struct stat held {};
            struct stat now {};
            const bool now_there = ::lstat(file.constData(), &now) == 0;
            if (locked != 0 || ::fstat(fd, &held) != 0) {
                ::close(fd);
                return;
            }
            const bool on_file = S_ISREG(held.st_mode);
            if (on_file ? now_there && now.st_dev == held.st_dev && now.st_ino == held.st_ino
                        : !now_there || !S_ISREG(now.st_mode))
                m_fd = fd;
            else
                ::close(fd);
        }
    }
    ~TARGET_LOCK() { release(); }
    TARGET_LOCK(const TARGET_LOCK&) = delete;
    TARGET_LOCK& operator=(const TARGET_LOCK&) = delete;

    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};

}  // namespace

void host_internal::hold_setup(const void* holder, const QString& path)
{
    HELD_SETUPS& held = held_setups();
    const std::lock_guard<std::mutex> lock(held.mutex);
    if (path.isEmpty())
        held.paths.erase(holder);
    else
        held.paths[holder] = clean(path);
}

struct FIO_SAFE_WRITE::IMPL {
    // Writes are gathered into pieces of this size before they go to the file: a writer that
    // hands over a few bytes at a time (an XML writer does) would otherwise pay the file's own
    // write for each. The file buffers too, so a full disk showed late before as well.
    static constexpr qsizetype PIECE = qsizetype(1) << 16;

    explicit IMPL(const QString& path) : path(path) {}

    // Hands the gathered bytes to the file; false, with the reason, when the file refused them.
    bool pass_on(const char* data, qsizetype size, QString* reason)
    {
        const int error = file.write(data, size);
        if (error == 0) {
            if (written)
                written(data, size);
            return true;
        }
        *reason = error_text(error);
        return false;
    }

    QString path;
    const void* holder = nullptr;  // the window whose setup this save writes, if any
    QString target;  // the file the commit replaces, fixed at the open
    FIO_TEMP_FILE file;
    QByteArray pending;
    std::function<void(const char*, qsizetype)> written;
    int writes = 0;
    qint64 largest = 0;
    bool failed = false;
    bool finished = false;
    PLANNED_FAILURE planned;
    PLANNED_ACTION during;
    // The commit's check before the rename (set_commit_guard).
    std::function<bool()> unchanged;
    std::function<bool()> confirm;
    QString refusal;
    // The file as the commit put it in place.
    bool placed = false;
    struct stat placed_stat {};

    // Runs the planned action once, when the write (or, for 0, the commit) it waits for comes.
    void act(int n)
    {
        if (during.armed && during.n == n) {
            during.armed = false;
            during.action();
        }
    }

    void record(bool committed)
    {
        if (finished)
            return;
        finished = true;
        if (host_internal::state().enabled)
            safe_state().records.push_back({clean(path).toStdString(), writes, committed, largest});
    }
};

FIO_SAFE_WRITE::FIO_SAFE_WRITE(const QString& path) : m_impl(std::make_unique<IMPL>(path)) {}

FIO_SAFE_WRITE::FIO_SAFE_WRITE(const QString& path, const void* holder) : FIO_SAFE_WRITE(path)
{
    m_impl->holder = holder;
}

FIO_SAFE_WRITE::~FIO_SAFE_WRITE()
{
    cancel();
}

void FIO_SAFE_WRITE::set_written_bytes_observer(std::function<void(const char*, qsizetype)> observer)
{
    m_impl->written = std::move(observer);
}

void FIO_SAFE_WRITE::set_commit_guard(std::function<bool()> unchanged, std::function<bool()> confirm,
                                      const QString& refusal)
{
    m_impl->unchanged = std::move(unchanged);
    m_impl->confirm = std::move(confirm);
    m_impl->refusal = refusal;
}

bool FIO_SAFE_WRITE::placed_stat(struct stat* st) const
{
    if (!m_impl->placed)
        return false;
    *st = m_impl->placed_stat;
    return true;
}

bool FIO_SAFE_WRITE::open(OpenMode mode)
{
    if (isOpen() || m_impl->finished) {
        setErrorString(QStringLiteral("the file was written already"));
        return false;
    }
    PLANNED_FAILURE& planned = safe_state().planned;
    if (planned.armed && (planned.path.isEmpty() || planned.path == clean(m_impl->path))) {
        m_impl->planned = planned;
        planned = PLANNED_FAILURE();
    }
    PLANNED_ACTION& during = safe_state().during;
    if (during.armed && (during.path.isEmpty() || during.path == clean(m_impl->path))) {
        m_impl->during = std::move(during);
        during = PLANNED_ACTION();
    }
    // Only a regular file is replaced: a FIFO would block the write and a device (or a
    // directory) must not turn into a file.
    const QFileInfo target(m_impl->path);
    if (target.isDir()) {
        setErrorString(QStringLiteral("it is a directory"));
        return false;
    }
    if (target.exists() && !target.isFile()) {
        setErrorString(QStringLiteral("it is not a regular file"));
        return false;
    }
    m_impl->target = final_target(m_impl->path);
    const QString held = held_refusal(m_impl->target, m_impl->holder);
    if (!held.isEmpty()) {
        setErrorString(held);
        return false;
    }
    if (const int error = m_impl->file.create(m_impl->target)) {
        setErrorString(error_text(error));
        return false;
    }
    return QIODevice::open(mode | QIODevice::WriteOnly | QIODevice::Unbuffered);
}

bool FIO_SAFE_WRITE::open()
{
    return open(QIODevice::WriteOnly);
}

void FIO_SAFE_WRITE::fail(const QString& reason)
{
    if (!m_impl->failed)
        setErrorString(reason);
    m_impl->failed = true;
}

qint64 FIO_SAFE_WRITE::readData(char*, qint64)
{
    return -1;
}

qint64 FIO_SAFE_WRITE::writeData(const char* data, qint64 size)
{
    if (m_impl->failed)
        return -1;
    ++m_impl->writes;
    m_impl->largest = qMax(m_impl->largest, size);
    m_impl->act(m_impl->writes);
    if (m_impl->planned.armed && m_impl->planned.n == m_impl->writes) {
        fail(error_text(m_impl->planned.error));
        return -1;
    }
    QByteArray& pending = m_impl->pending;
    if (pending.size() + size < IMPL::PIECE) {
        if (pending.capacity() < IMPL::PIECE)
            pending.reserve(IMPL::PIECE);
        pending.append(data, qsizetype(size));
        return size;
    }
    QString reason;
    if ((!pending.isEmpty() && !m_impl->pass_on(pending.constData(), pending.size(), &reason))
        || !m_impl->pass_on(data, qsizetype(size), &reason)) {
        pending.clear();
        fail(reason);
        return -1;
    }
    pending.clear();
    return size;
}

bool FIO_SAFE_WRITE::commit()
{
    if (!isOpen() || m_impl->finished)
        return false;
    QIODevice::close();
    m_impl->act(0);
    FIO_TEMP_FILE& file = m_impl->file;
    // Buffered bytes meet the disk here: a full disk shows now, not in the writes.
    if (!m_impl->failed && m_impl->planned.armed && m_impl->planned.n == 0)
        fail(error_text(m_impl->planned.error));
    QString reason;
    if (!m_impl->failed && !m_impl->pending.isEmpty()
        && !m_impl->pass_on(m_impl->pending.constData(), m_impl->pending.size(), &reason))
        fail(reason);
    m_impl->pending.clear();
    // Some file systems report a lost write only when the data is synced or the file closed.
    if (!m_impl->failed) {
        if (const int error = file.finish())
            fail(error_text(error));
    }
    // What the target is checked for and the rename that replaces it hold one lock: no commit
    // of another brimlow comes between them. Another writer's change is never asked about under
    // the lock, which would hold up every other brimlow's save of the file until an answer.
    while (!m_impl->failed) {
        TARGET_LOCK lock(m_impl->target);
        // A long write leaves time for the target to become something else (a FIFO, a link to
        // a device or elsewhere); that is refused as at the open, and left as it is.
        QString refused = refusal(m_impl->target);
        if (refused.isEmpty())
            refused = held_refusal(m_impl->target, m_impl->holder);
        if (!refused.isEmpty()) {
            fail(refused);
            break;
        }
        if (!m_impl->unchanged || m_impl->unchanged()) {
            if (const int error = file.replace()) {
                fail(error_text(error));
                break;
            }
            struct stat st {};
            m_impl->placed = ::stat(QFile::encodeName(m_impl->target).constData(), &st) == 0 && file.is_this_file(st);
            m_impl->placed_stat = st;
            break;
        }
        lock.release();
        if (!m_impl->confirm || !m_impl->confirm())
            fail(m_impl->refusal);
    }
    if (m_impl->failed) {
        file.remove();
        m_impl->record(false);
        return false;
    }
    m_impl->record(true);
    return true;
}

void FIO_SAFE_WRITE::cancel()
{
    if (m_impl->finished)
        return;
    if (isOpen())
        QIODevice::close();
    if (m_impl->file.is_open()) {
        m_impl->file.remove();
        m_impl->record(false);
    }
    m_impl->finished = true;
}

FIO_SAFE_WRITE_BUFFER::FIO_SAFE_WRITE_BUFFER(const QString& path) : m_file(path)
{
    m_ok = m_file.open();
    m_buffer.reserve(CHUNK + CHUNK / 4);
}

void FIO_SAFE_WRITE_BUFFER::flush()
{
    if (m_ok && !m_buffer.isEmpty())
        m_ok = m_file.write(m_buffer) == m_buffer.size();
    m_buffer.resize(0);
}

bool FIO_SAFE_WRITE_BUFFER::commit()
{
    flush();
    if (!m_ok) {
        m_file.cancel();
        return false;
    }
    return m_file.commit();
}

bool fio_safe_write_file(const QString& path, const QByteArray& bytes, QString* error)
{
    // In pieces, so that a large file reaches the disk while it is written.
    constexpr qsizetype CHUNK = qsizetype(1) << 16;
    FIO_SAFE_WRITE file(path);
    file.m_impl->largest = bytes.size();
    bool ok = file.open();
    for (qsizetype at = 0; ok && at < bytes.size(); at += CHUNK) {
        const qsizetype size = qMin(CHUNK, bytes.size() - at);
        ok = file.write(bytes.constData() + at, size) == size;
    }
    ok = ok && file.commit();
    if (!ok && error != nullptr)
        *error = file.errorString();
    return ok;
}

namespace {

bool same_settings(QSettings& a, QSettings& b)
{
    const QStringList keys = a.allKeys();
    if (keys != b.allKeys())
        return false;
    for (const QString& key : keys) {
        const QVariant x = a.value(key);
        const QVariant y = b.value(key);
        // What the file gives back is text where the writer held a number or a flag.
        if (x != y && x.toString() != y.toString())
            return false;
    }
    return true;
}

}  // namespace

namespace {

bool write_draft(const QString& draft, const QByteArray& bytes)
{
    QFile copy(draft);
    return copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() && copy.flush();
}

// What a file's stat tells of its contents: a file that stats the same was not changed, once
// its stamp is settled (below).
struct FILE_STAMP {
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    timespec ctime {};
};

bool operator==(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

bool operator==(const FILE_STAMP& a, const FILE_STAMP& b)
{
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime == b.mtime && a.ctime == b.ctime;
}

// The stamp of the regular file at path, and whether it is settled: a file changed within
// its timestamps' granularity (2 s at the coarsest) of its last change can keep every field
// of its stamp, so only a file last modified longer ago than that tells each change by it.
bool stamp_of(const QString& path, FILE_STAMP* stamp, bool* settled)
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *stamp = {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
    *settled = st.st_mtim.tv_sec + 2 < now.tv_sec;
    return true;
}

// The values of the settings file read last from each path, with the bytes they came from.
struct SETTINGS_READ {
    FILE_STAMP stamp;  // taken before the read: a change after it stamps the file otherwise
    bool settled = false;
    QByteArray bytes;
    QVariantMap values;
};

}  // namespace

FIO_READ_REFUSAL host_internal::read_settings_file(const QString& path, long long max_bytes, QVariantMap* values,
                                                   std::string* reason)
{
    values->clear();
    if (reason != nullptr)
        reason->clear();
    static std::mutex s_mutex;
    static std::map<QString, SETTINGS_READ>* s_reads = new std::map<QString, SETTINGS_READ>;
    const std::lock_guard<std::mutex> lock(s_mutex);
    const QString key = clean(path);
    FILE_STAMP stamp;
    bool settled = false;
    const bool stamped = stamp_of(path, &stamp, &settled);
    const auto known = s_reads->find(key);
    // Preferences are looked up all the time: the file is read once per change, not per look-up.
    if (stamped && known != s_reads->end() && known->second.settled && known->second.stamp == stamp) {
        *values = known->second.values;
        return FIO_READ_REFUSAL::NONE;
    }
    QByteArray bytes;
    std::string error;
    const FIO_READ_REFUSAL refused = fio_read_regular_file(path, &bytes, max_bytes, &error);
    if (reason != nullptr) {
        switch (refused) {
        case FIO_READ_REFUSAL::NONE: break;
        case FIO_READ_REFUSAL::MISSING: *reason = "it does not exist"; break;
        case FIO_READ_REFUSAL::DIRECTORY: *reason = "it is a directory"; break;
        case FIO_READ_REFUSAL::NOT_REGULAR: *reason = "it is not a regular file"; break;
        case FIO_READ_REFUSAL::TOO_LARGE: *reason = fio_larger_than(max_bytes); break;
        case FIO_READ_REFUSAL::UNREADABLE: *reason = "the file cannot be read: " + error; break;
        }
    }
    if (refused != FIO_READ_REFUSAL::NONE) {
        s_reads->erase(key);
        return refused;
    }
    // QSettings reads only a path, and would open the user's blocking: it reads a copy of the
    // bytes read here, in a folder of our own. The same bytes give the same values.
    SETTINGS_READ& read = (*s_reads)[key];
    if (known == s_reads->end() || read.bytes != bytes) {
        read.values.clear();
        read.bytes.clear();
        read.settled = false;
        QTemporaryDir scratch;
        const QString draft = QDir(scratch.path()).filePath(QStringLiteral("read.ini"));
        if (!scratch.isValid() || !write_draft(draft, bytes)) {
            s_reads->erase(key);
            if (reason != nullptr)
                *reason = "the file cannot be read: " + scratch.errorString().toStdString();
            return FIO_READ_REFUSAL::UNREADABLE;
        }
        const QSettings settings(draft, QSettings::IniFormat);
        for (const QString& name : settings.allKeys())
            read.values.insert(name, settings.value(name));
        read.bytes = bytes;
    }
    read.stamp = stamp;
    read.settled = stamped && settled;
    *values = read.values;
    return FIO_READ_REFUSAL::NONE;
}

bool host_internal::write_settings_file(const QString& path, bool fresh, long long max_bytes,
                                        const std::function<void(QSettings&)>& edit, QString* reason)
{
    const auto fail = [reason](const QString& why) {
        if (reason != nullptr)
            *reason = why;
        return false;
    };
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return fail(scratch.errorString());
    // QSettings writes the draft in its own format; the draft's bytes then take the safe path.
    const QString draft = QDir(scratch.path()).filePath(QStringLiteral("draft.ini"));
    if (!fresh) {
        // Only a regular file is taken over (a FIFO put in its place must not block the read);
        // anything else is replaced below, or refused there. A file over the bound is kept as it
        // is: its settings cannot be carried over.
        QByteArray old;
        std::string error;
        const FIO_READ_REFUSAL refused = fio_read_regular_file(path, &old, max_bytes, &error);
        if (refused == FIO_READ_REFUSAL::UNREADABLE)
            return fail(QStringLiteral("the file cannot be read: %1").arg(QString::fromStdString(error)));
        if (refused == FIO_READ_REFUSAL::TOO_LARGE)
            return fail(QString::fromStdString(fio_larger_than(max_bytes)));
        if (refused == FIO_READ_REFUSAL::NONE && !write_draft(draft, old))
            return fail(QStringLiteral("no room for a draft of the file"));
    }
    QByteArray bytes;
    {
        QSettings settings(draft, QSettings::IniFormat);
        edit(settings);
        while (!settings.group().isEmpty())
            settings.endGroup();
        settings.sync();
        // No draft: nothing was set.
        const FIO_READ_REFUSAL read = fio_read_regular_file(draft, &bytes, -1, nullptr);
        if (settings.status() != QSettings::NoError || (read != FIO_READ_REFUSAL::NONE && read != FIO_READ_REFUSAL::MISSING))
            return fail(QStringLiteral("no room for a draft of the file"));
        // QSettings' own write can lose a failed flush: the draft must read back as meant.
        const QString check = QDir(scratch.path()).filePath(QStringLiteral("check.ini"));
        if (!write_draft(check, bytes))
            return fail(QStringLiteral("no room for a draft of the file"));
        QSettings again(check, QSettings::IniFormat);
        if (again.status() != QSettings::NoError || !same_settings(settings, again))
            return fail(QStringLiteral("the draft of the file does not read back as written"));
    }
    // As QSettings would, the first write makes the folder.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot make the folder %1").arg(folder));
    QString why;
    return fio_safe_write_file(path, bytes, &why) || fail(why);
}

namespace host_test {

void fail_safe_write(int n, int error, const std::string& path)
{
    PLANNED_FAILURE& planned = safe_state().planned;
    planned.armed = true;
    planned.n = n;
    planned.error = error;
    planned.path = path.empty() ? QString() : clean(QString::fromStdString(path));
}

void during_safe_write(int n, std::function<void()> action, const std::string& path)
{
    PLANNED_ACTION& during = safe_state().during;
    during.armed = true;
    during.n = n;
    during.action = std::move(action);
    during.path = path.empty() ? QString() : clean(QString::fromStdString(path));
}

const std::vector<SAFE_WRITE_RECORD>& safe_writes()
{
    return safe_state().records;
}

}  // namespace host_test
