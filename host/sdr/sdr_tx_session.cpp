// The editor session: one data session seen as entries (instances and power-up views), with
// file create, open, adopt, save and close.

#include "sdr_facades.h"

#include "fio_file.h"
#include "fio_safe_write.h"
#include "msg_base.h"

#include "../core/host_internal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <xxhash.h>

using namespace sdr;

// What a stat tells of a file's contents: another writer either replaces the file (a new
// inode) or rewrites it (a new size or modification time).
struct FILE_STAMP {
    bool known = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    // Set by the system at every change, and by nobody else: a rewrite that puts the
    // modification time back (touch -r) still moves it.
    timespec ctime {};

    static FILE_STAMP of(const struct stat& st)
    {
        FILE_STAMP stamp;
        stamp.known = S_ISREG(st.st_mode);
        stamp.dev = st.st_dev;
        stamp.ino = st.st_ino;
        stamp.size = st.st_size;
        stamp.mtime = st.st_mtim;
        stamp.ctime = st.st_ctim;
        return stamp;
    }
    // Unknown for a file that is not there (or no regular file).
    static FILE_STAMP of(const std::string& path)
    {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? of(st) : FILE_STAMP();
    }
    // The same file, of the same size and modification time: what only the change time may tell
    // apart.
    bool same_but_ctime(const FILE_STAMP& o) const
    {
        return known == o.known && dev == o.dev && ino == o.ino && size == o.size && mtime.tv_sec == o.mtime.tv_sec
               && mtime.tv_nsec == o.mtime.tv_nsec;
    }
    bool operator==(const FILE_STAMP& o) const
    {
        return same_but_ctime(o) && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

namespace {

// A digest of the bytes of a file, to tell a rewrite from a change of the file's own data (a
// chmod, a new hard link) where only the change time moved. Taken as the bytes go by, as the
// setup is read or written: a second pass over a large setup cost as much as reading it. XXH3
// (128 bits) is made to tell changed data apart at the speed memory delivers it; nothing here
// needs to withstand a forger, and a cryptographic digest would cost more than the read.
class FILE_DIGEST {
public:
    FILE_DIGEST() : m_state(XXH3_createState()) { XXH3_128bits_reset(m_state); }
    ~FILE_DIGEST() { XXH3_freeState(m_state); }
    FILE_DIGEST(const FILE_DIGEST&) = delete;
    FILE_DIGEST& operator=(const FILE_DIGEST&) = delete;

    void add(const char* data, qint64 size) { XXH3_128bits_update(m_state, data, std::size_t(size)); }
    QByteArray result() const
    {
        XXH128_canonical_t canonical;
        XXH128_canonicalFromHash(&canonical, XXH3_128bits_digest(m_state));
        return QByteArray(reinterpret_cast<const char*>(canonical.digest), int(sizeof canonical.digest));
    }

private:
    XXH3_state_t* m_state;
};

// Reads the rest of a device into a digest. Empty when it cannot be read.
QByteArray digest_rest(QIODevice& file, FILE_DIGEST& digest)
{
    char piece[1 << 16];
    for (;;) {
        const qint64 n = file.read(piece, sizeof piece);
        if (n < 0)
            return QByteArray();
        if (n == 0)
            return digest.result();
        digest.add(piece, n);
    }
}

QByteArray digest_of(const std::string& path)
{
    QFile file;
    if (fio_open_regular_file(QString::fromStdString(path), &file, -1, nullptr) != FIO_READ_REFUSAL::NONE)
        return QByteArray();
    FILE_DIGEST digest;
    return digest_rest(file, digest);
}

// The file as the reader reads it, its bytes added to a digest on the way.
class DIGEST_READ : public QIODevice {
public:
    explicit DIGEST_READ(QIODevice& file) : m_file(file) { open(QIODevice::ReadOnly | QIODevice::Unbuffered); }
    bool isSequential() const override { return true; }
    qint64 bytesAvailable() const override { return QIODevice::bytesAvailable() + m_file.bytesAvailable(); }
    // The digest of the whole file: what the reader left unread (after the setup's end) is
    // read now. Empty when a read failed.
    QByteArray digest() { return m_failed ? QByteArray() : digest_rest(m_file, m_digest); }

protected:
    qint64 readData(char* data, qint64 size) override
    {
        const qint64 n = m_file.read(data, size);
        if (n > 0)
            m_digest.add(data, n);
        else if (n < 0)
            m_failed = true;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QIODevice& m_file;
    FILE_DIGEST m_digest;
    bool m_failed = false;
};

}  // namespace

struct SDR_SESSION_IMPL {
    struct ENTRY {
        SDR_INSTANCE_DATA* instance = nullptr;
        bool view = false;
    };

    SDR_TX_TREE_OBJECT* root = nullptr;
    SDR_SESSION_DATA* data = nullptr;
    bool owned = false;
    std::string path;
    // The file at path as this session last read or wrote it; unknown for a session that
    // never did. With the digest of its bytes then.
    FILE_STAMP stamp;
    QByteArray digest;
    mutable std::vector<ENTRY> m_entries;
    mutable unsigned long long m_entries_generation = 0;  // 0: never built

    // The entries, rebuilt only when the data session's instances or power-up views changed.
    const std::vector<ENTRY>& entries() const
    {
        if (data == nullptr) {
            m_entries.clear();
            m_entries_generation = 0;
            return m_entries;
        }
        if (m_entries_generation != data->entries_generation()) {
            m_entries.clear();
            for (const auto& inst : data->instances()) {
                m_entries.push_back({inst.get(), false});
                if (inst->m_power_up)
                    m_entries.push_back({inst.get(), true});
            }
            m_entries_generation = data->entries_generation();
        }
        return m_entries;
    }

    bool entry(int index, ENTRY* out, const char* what) const
    {
        const std::vector<ENTRY>& list = entries();
        if (index < 0 || index >= int(list.size())) {
            contract(std::string(what) + ": bad entry index " + std::to_string(index));
            return false;
        }
        *out = list[std::size_t(index)];
        return true;
    }

    SDR_INSTANCE_DATA* instance(int index, const char* what) const
    {
        ENTRY e;
        return entry(index, &e, what) ? e.instance : nullptr;
    }
};

namespace {

void show_open_error(const char* path, const std::string& reason)
{
    auto* msg = new MSG_E(nullptr);
    msg->fill_args("Cannot open Lumiscope File \"%1!s!\": %2!s!/EHOST_LMX_OPEN", path ? path : "", reason);
    msg->show(0);
    delete msg;
}

// What the reader changed so that the editor can show the setup; the file keeps its bytes.
void show_open_changes(const char* path, const std::vector<std::string>& changes)
{
    std::string list;
    for (const std::string& change : changes)
        list += (list.empty() ? "" : "; ") + change;
    auto* msg = new MSG_W(nullptr);
    msg->fill_args("Lumiscope File \"%1!s!\" opened with changes: %2!s!. The file stays as it is until the setup "
                   "is saved./WHOST_LMX_CHANGED",
                   path, list);
    msg->show(0);
    delete msg;
}

// The active trigger's last power-up log, else the temporary log when it holds one.
SDR_LOG_DATA* last_power_up_log(SDR_INSTANCE_DATA* inst)
{
    if (inst->m_active_trigger) {
        const auto& logs = inst->m_active_trigger->logs();
        for (auto it = logs.rbegin(); it != logs.rend(); ++it)
            if ((*it)->is_power_up_trigger())
                return it->get();
    }
    if (inst->has_temp_log()) {
        SDR_LOG_DATA* temp = inst->temp_log();
        if (temp->is_power_up_trigger())
            return temp;
    }
    return nullptr;
}

// Copies the normal trigger settings over the power-up copy, or back.
void copy_trigger_view(TRIGGER_STATE& s, bool to_power_up)
{
    const std::size_t from = to_power_up ? 0 : 1;
    const std::size_t to = 1 - from;
    for (NODE_ROW& r : s.rows) {
        if (to_power_up)
            r.pcond = r.cond;
        else
            r.cond = r.pcond;
    }
    for (LEVEL_STATE& l : s.level) {
        l.basic[to] = l.basic[from];
        l.enabled[to] = l.enabled[from];
    }
    for (auto& b : s.sq_basic)
        b[to] = b[from];
    s.in_cond[to] = s.in_cond[from];
    s.out_cond[to] = s.out_cond[from];
}

// The file as a save last saw it: as this session read or wrote it, or as it was when the user
// agreed to overwrite it. Unknown where there was no file.
struct SEEN_FILE {
    FILE_STAMP stamp;
    QByteArray digest;  // of its bytes, when known
};

// Whether the file at target is still as seen, with the stamp it has now: the same stamp, or only
// the change time moved and the same bytes (a chmod, a link; a rewrite that put the modification
// time back has other bytes). A file that is gone has nothing to lose.
bool unchanged_since(const SEEN_FILE& seen, const std::string& target, FILE_STAMP* now)
{
    *now = FILE_STAMP::of(target);
    if (!now->known || *now == seen.stamp)
        return true;
    return now->same_but_ctime(seen.stamp) && !seen.digest.isEmpty() && digest_of(target) == seen.digest;
}

// Another program (or another brimlow) may have rewritten the file since this save saw it:
// replacing it then would lose that program's work unseen, so the user decides.
bool ask_overwrite(const std::string& target)
{
    MSG_YN msg(nullptr);
    msg.fill_args("%1!s! has been changed on disk since it was opened. Overwrite it?/QHOST_CHANGED_ON_DISK", target);
    return msg.show(0) == MSG_BASE::MSG_YES;
}

// Whether a save to target must keep another writer's change: only the session's own file, once
// the session has read or written it, has a state to compare with.
bool guards_changes(const SDR_SESSION_IMPL& session, const std::string& target)
{
    const auto clean = [](const std::string& file) {
        return QDir::cleanPath(QFileInfo(QString::fromStdString(file)).absoluteFilePath());
    };
    return session.stamp.known && !session.path.empty() && clean(target) == clean(session.path);
}

}  // namespace

SDR_TX_SESSION::SDR_TX_SESSION(SDR_TX_TREE_OBJECT* root) : m_impl(new SDR_SESSION_IMPL)
{
    m_impl->root = root;
}

SDR_TX_SESSION::~SDR_TX_SESSION()
{
    close_session();
    delete m_impl;
}

SDR_TX_TREE_OBJECT* SDR_TX_SESSION::get_root() const
{
    return m_impl->root;
}

bool SDR_TX_SESSION::create_session(const char* path)
{
    close_session();
    SDR_REPOSITORY& repo = SDR_REPOSITORY::instance();
    const bool has_path = path != nullptr && *path != '\0';
    const std::string key = has_path ? SDR_REPOSITORY::path_key(path) : repo.untitled_key();
    auto* data = new SDR_SESSION_DATA(key);
    if (!repo.add(data, key)) {
        delete data;
        return false;
    }
    data->attach_root(m_impl->root);
    data->create_default_instance(nullptr);
    data->mark_saved();
    ++data->m_editors;
    m_impl->data = data;
    m_impl->owned = true;
    m_impl->path = has_path ? path : "";
    host_internal::hold_setup(m_impl, QString::fromStdString(m_impl->path));
    return true;
}

bool SDR_TX_SESSION::open_session(const char* path)
{
    if (path == nullptr || *path == '\0') {
        show_open_error("", "no file name");
        return false;
    }
    QFile file;
    std::string error;
    // Only a regular file is read: a FIFO or a device could block the read or never end it.
    switch (fio_open_regular_file(QString::fromUtf8(path), &file, -1, &error)) {
    case FIO_READ_REFUSAL::NONE:
        break;
    case FIO_READ_REFUSAL::MISSING:
        show_open_error(path, "the file does not exist");
        return false;
    case FIO_READ_REFUSAL::DIRECTORY:
        show_open_error(path, "it is a directory");
        return false;
    case FIO_READ_REFUSAL::NOT_REGULAR:
    case FIO_READ_REFUSAL::TOO_LARGE:
        show_open_error(path, "it is not a regular file");
        return false;
    case FIO_READ_REFUSAL::UNREADABLE:
        show_open_error(path, "the file cannot be read: " + error);
        return false;
    }
    // Taken before the read: a change made while it reads shows at the next save.
    struct stat st {};
    const FILE_STAMP stamp = ::fstat(file.handle(), &st) == 0 ? FILE_STAMP::of(st) : FILE_STAMP();
    SDR_REPOSITORY& repo = SDR_REPOSITORY::instance();
    std::string key = SDR_REPOSITORY::path_key(path);
    auto data = std::make_unique<SDR_SESSION_DATA>(key);
    std::string reason;
    std::vector<std::string> changes;
    DIGEST_READ reading(file);
    if (!read_lmx(reading, *data, &reason, &changes)) {
        show_open_error(path, reason);
        return false;
    }
    const QByteArray digest = reading.digest();
    close_session();
    // A file already open elsewhere stays registered there; this copy saves elsewhere.
    if (repo.get_session_opened(path) != nullptr)
        key = repo.untitled_key();
    SDR_SESSION_DATA* d = data.release();
    repo.add(d, key);
    d->attach_root(m_impl->root);
    ++d->m_editors;
    m_impl->data = d;
    m_impl->owned = true;
    m_impl->path = path;
    m_impl->stamp = stamp;
    m_impl->digest = digest;
    host_internal::hold_setup(m_impl, QString::fromUtf8(path));
    if (!changes.empty())
        show_open_changes(path, changes);
    return true;
}

bool SDR_TX_SESSION::open_session(SDR_DATA_SESSION* session)
{
    if (session == nullptr) {
        contract("open_session: null data session");
        return false;
    }
    close_session();
    auto* data = static_cast<SDR_SESSION_DATA*>(session);
    if (data->root() == nullptr)
        data->attach_root(m_impl->root);
    m_impl->data = data;
    m_impl->owned = false;
    m_impl->path.clear();
    return true;
}

bool SDR_TX_SESSION::save_session(const char* path, std::string* reason)
{
    // Why a save failed: for the message of the window that saved, and for the end of a run.
    std::string& failure = host_internal::last_save_failure();
    failure.clear();
    const auto fail = [&failure, reason](const QString& why) {
        failure = why.toStdString();
        if (reason != nullptr)
            *reason = failure;
        return false;
    };
    SDR_SESSION_DATA* data = m_impl->data;
    const std::string target = path != nullptr && *path != '\0' ? std::string(path) : m_impl->path;
    if (data == nullptr || target.empty())
        return fail(QStringLiteral("no file name"));
    const QString file_name = QString::fromStdString(target);
    if (!QFileInfo(file_name).absoluteDir().exists())
        return fail(QStringLiteral("its folder does not exist"));
    SDR_REPOSITORY& repo = SDR_REPOSITORY::instance();
    SDR_DATA_SESSION* other = repo.get_session_opened(target.c_str());
    if (other != nullptr && other != data)
        return fail(QStringLiteral("another open setup holds the file"));
    // Asked before the write, so that a No costs no write; asked again at the commit for what
    // another writer did meanwhile.
    const QString changed = QStringLiteral("it has been changed on disk since it was opened");
    const bool guarded = guards_changes(*m_impl, target);
    SEEN_FILE seen{m_impl->stamp, m_impl->digest};
    FILE_STAMP now;
    if (guarded && !unchanged_since(seen, target, &now)) {
        if (!ask_overwrite(target))
            return fail(changed);
        seen = SEEN_FILE{now, QByteArray()};
    }
    commit_session(nullptr);
    FIO_SAFE_WRITE file(file_name, m_impl);
    if (!file.open())
        return fail(file.errorString());
    if (guarded)
        file.set_commit_guard([&seen, &now, &target] { return unchanged_since(seen, target, &now); },
                              [&seen, &now, &target] {
                                  if (!ask_overwrite(target))
                                      return false;
                                  seen = SEEN_FILE{now, QByteArray()};
                                  return true;
                              },
                              changed);
    // The digest is taken of the pieces the safe write hands to the disk, not of each of the
    // writer's small writes: one more device between them cost a fifth of the save.
    FILE_DIGEST written_digest;
    file.set_written_bytes_observer(
        [&written_digest](const char* bytes, qsizetype size) { written_digest.add(bytes, size); });
    const bool written = write_lmx(file, *data);
    if (!written || take_failed_commit()) {
        // The test seam stands for a disk that fills up.
        const QString why = written ? QString::fromLocal8Bit(std::strerror(ENOSPC)) : file.errorString();
        file.cancel();
        return fail(why);
    }
    if (!file.commit())
        return fail(file.errorString());
    if (m_impl->owned)
        repo.rekey(data, SDR_REPOSITORY::path_key(target));
    data->mark_saved();
    m_impl->path = target;
    // As the commit put it in place, under its lock: a stat taken later could be of another
    // writer's file, which would then count as this session's. Where another writer replaced
    // it at once, the next save asks.
    struct stat placed {};
    if (file.placed_stat(&placed)) {
        m_impl->stamp = FILE_STAMP::of(placed);
    } else {
        m_impl->stamp = FILE_STAMP();
        m_impl->stamp.known = true;
    }
    m_impl->digest = written_digest.result();
    host_internal::hold_setup(m_impl, file_name);
    return true;
}

void SDR_TX_SESSION::close_session()
{
    SDR_SESSION_DATA* data = m_impl->data;
    if (data == nullptr)
        return;
    // The editor's root goes with the editor; whoever keeps the data keeps the content.
    const bool survives = !m_impl->owned || data->m_references > 1;
    if (data->root() == m_impl->root)
        data->detach_root(survives);
    if (m_impl->owned) {
        --data->m_editors;
        SDR_REPOSITORY::instance().release(data);
    }
    m_impl->data = nullptr;
    m_impl->owned = false;
    m_impl->path.clear();
    m_impl->stamp = FILE_STAMP();
    m_impl->digest.clear();
    host_internal::hold_setup(m_impl, QString());
}

bool SDR_TX_SESSION::commit_session(const char*)
{
    SDR_SESSION_DATA* data = m_impl->data;
    if (data == nullptr)
        return false;
    for (const auto& inst : data->instances())
        for (const auto& set : inst->sets())
            for (const auto& t : set->triggers())
                t->commit_equations(data->get_mnemonics());
    return true;
}

SDR_DATA_SESSION* SDR_TX_SESSION::get_data_session() const
{
    return m_impl->data;
}

const char* SDR_TX_SESSION::get_path() const
{
    return m_impl->path.c_str();
}

int SDR_TX_SESSION::get_num_instances() const
{
    return int(m_impl->entries().size());
}

SDR_TX_INSTANCE* SDR_TX_SESSION::get_instance_at(int index, bool)
{
    return m_impl->instance(index, "get_instance_at");
}

SDR_TX_SIGNAL_SET* SDR_TX_SESSION::get_signal_set_at(int index, bool create)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "get_signal_set_at");
    if (inst == nullptr)
        return nullptr;
    if (inst->m_active_set == nullptr && create) {
        SDR_SIGNAL_SET_DATA* set = inst->add_set(inst->sets().empty() ? "set_1" : "set_" + std::to_string(inst->sets().size() + 1));
        if (set == nullptr)
            return nullptr;
        inst->m_active_set = set;
        inst->clear_undo();
    }
    return inst->m_active_set ? inst->m_active_set->get_tx_signal_set() : nullptr;
}

SDR_TX_TRIGGER* SDR_TX_SESSION::get_trigger_at(int index, bool create)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "get_trigger_at");
    if (inst == nullptr)
        return nullptr;
    if (inst->m_active_trigger == nullptr && create && get_signal_set_at(index, true) != nullptr) {
        SDR_SIGNAL_SET_DATA* set = inst->m_active_set;
        std::string name;
        for (int n = 1; name.empty(); ++n)
            if (!set->find_trigger_data("trig_" + std::to_string(n)))
                name = "trig_" + std::to_string(n);
        inst->m_active_trigger = set->add_trigger(name);
        inst->clear_undo();
    }
    return inst->m_active_trigger ? inst->m_active_trigger->get_tx_trigger() : nullptr;
}

SDR_DATA_LOG* SDR_TX_SESSION::get_log_at(int index, bool)
{
    SDR_SESSION_IMPL::ENTRY e;
    if (!m_impl->entry(index, &e, "get_log_at"))
        return nullptr;
    return e.view ? last_power_up_log(e.instance) : e.instance->m_active_log;
}

bool SDR_TX_SESSION::is_power_up_view(int index) const
{
    SDR_SESSION_IMPL::ENTRY e;
    return m_impl->entry(index, &e, "is_power_up_view") && e.view;
}

bool SDR_TX_SESSION::is_power_up_trigger(int index) const
{
    SDR_SESSION_IMPL::ENTRY e;
    return m_impl->entry(index, &e, "is_power_up_trigger") && e.instance->m_power_up;
}

bool SDR_TX_SESSION::set_power_up_trigger_mode(int index, bool on)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "set_power_up_trigger_mode");
    if (inst == nullptr)
        return false;
    if (inst->m_power_up == on)
        return true;
    if (on)
        for (const auto& set : inst->sets())
            for (const auto& t : set->triggers())
                copy_trigger_view(t->state(), true);
    inst->set_power_up(on);
    return true;
}

bool SDR_TX_SESSION::duplicate_trigger_to_other(int index)
{
    SDR_SESSION_IMPL::ENTRY e;
    if (!m_impl->entry(index, &e, "duplicate_trigger_to_other"))
        return false;
    SDR_TRIGGER_DATA* t = e.instance->m_active_trigger;
    if (!e.instance->m_power_up || t == nullptr)
        return false;
    const bool to_power_up = !e.view;
    copy_trigger_view(t->state(), to_power_up);
    for (int i = 0; i < NUM_CONDITIONS; ++i)
        if (SDR_TX_TREE_OBJECT* root = t->condition_root(i))
            root->duplicate_trigger(to_power_up);
    return true;
}

int SDR_TX_SESSION::create_lumiscope_instance(const char* name)
{
    if (m_impl->data == nullptr)
        return -1;
    SDR_INSTANCE_DATA* inst = m_impl->data->create_default_instance(name);
    if (inst == nullptr)
        return -1;
    const auto& list = m_impl->entries();
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].instance == inst)
            return int(i);
    return -1;
}

bool SDR_TX_SESSION::remove_lumiscope_instance(int index)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "remove_lumiscope_instance");
    return inst != nullptr && m_impl->data->remove_instance(inst);
}

bool SDR_TX_SESSION::set_active(int index, const char* signal_set, const char* trigger, const char* log)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "set_active");
    if (inst == nullptr)
        return false;
    SDR_SIGNAL_SET_DATA* set = nullptr;
    SDR_TRIGGER_DATA* trig = nullptr;
    SDR_LOG_DATA* lg = nullptr;
    if (signal_set != nullptr) {
        set = inst->find_set_data(signal_set);
        if (set == nullptr)
            return false;
        if (trigger != nullptr) {
            trig = set->find_trigger_data(trigger);
            if (trig == nullptr)
                return false;
            if (log != nullptr) {
                lg = trig->find_log_data(log);
                if (lg == nullptr)
                    return false;
            }
        }
    }
    if (inst->m_active_set != set || inst->m_active_trigger != trig || inst->m_active_log != lg)
        m_impl->data->set_sticky_modified();
    inst->m_active_set = set;
    inst->m_active_trigger = trig;
    inst->m_active_log = lg;
    inst->clear_undo();
    return true;
}

bool SDR_TX_SESSION::remove(int index, const char* signal_set, const char* trigger, const char* log)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "remove");
    if (inst == nullptr)
        return false;
    if (signal_set == nullptr) {
        contract("remove: no signal set named");
        return false;
    }
    SDR_SIGNAL_SET_DATA* set = inst->find_set_data(signal_set);
    if (set == nullptr)
        return false;
    bool removed = false;
    if (trigger == nullptr) {
        if (log != nullptr) {
            contract("remove: a log named without its trigger");
            return false;
        }
        removed = inst->remove_set(set);
    } else {
        SDR_TRIGGER_DATA* trig = set->find_trigger_data(trigger);
        if (trig == nullptr)
            return false;
        if (log == nullptr) {
            removed = set->remove_trigger(trig);
        } else {
            SDR_LOG_DATA* lg = trig->find_log_data(log);
            removed = lg != nullptr && trig->remove_log(lg);
        }
    }
    if (!removed)
        return false;
    // What was active and went away falls back to the first that is left.
    if (inst->m_active_set == nullptr && !inst->sets().empty())
        inst->m_active_set = inst->sets().front().get();
    if (inst->m_active_trigger == nullptr && inst->m_active_set && !inst->m_active_set->triggers().empty())
        inst->m_active_trigger = inst->m_active_set->triggers().front().get();
    m_impl->data->set_sticky_modified();
    inst->clear_undo();
    return true;
}

bool SDR_TX_SESSION::create_new_log(int index)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "create_new_log");
    if (inst == nullptr)
        return false;
    if (!m_impl->data->m_gui_logging) {
        SDR_LOG_DATA* temp = inst->temp_log();
        temp->clear();
        inst->m_active_log = temp;
        return true;
    }
    SDR_TRIGGER_DATA* t = inst->m_active_trigger;
    if (t == nullptr)
        return false;
    SDR_LOG_DATA::MADE_FOR_RUN made;
    made.session_modified = m_impl->data->is_sticky_modified();
    made.changes_before = m_impl->data->sticky_changes();
    made.active_before = inst->m_active_log;
    inst->m_active_log = t->add_log(t->free_log_name());
    m_impl->data->set_sticky_modified();
    made.changes_after = m_impl->data->sticky_changes();
    if (inst->m_active_log != nullptr)
        inst->m_active_log->set_made_for_run(made);
    return true;
}

bool SDR_TX_SESSION::save_to_log(int index)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "save_to_log");
    if (inst == nullptr || inst->m_active_trigger == nullptr || !inst->has_temp_log())
        return false;
    SDR_LOG_DATA* temp = inst->temp_log();
    if (temp->get_sample_depth() == 0)
        return false;
    SDR_TRIGGER_DATA* t = inst->m_active_trigger;
    SDR_LOG_DATA* log = t->add_log(t->free_log_name());
    log->copy_contents(*temp);
    inst->m_active_log = log;
    inst->clear_undo();
    m_impl->data->set_sticky_modified();
    return true;
}

bool SDR_TX_SESSION::set_active_log(int index, SDR_DATA_LOG* log)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "set_active_log");
    if (inst == nullptr)
        return false;
    auto* data = static_cast<SDR_LOG_DATA*>(log);
    if (data == nullptr || data->trigger() == nullptr || data->trigger()->instance() != inst) {
        contract("set_active_log: not a log of the instance");
        return false;
    }
    if (inst->m_active_log != data && !data->is_global_temp())
        m_impl->data->set_sticky_modified();
    inst->m_active_log = data;
    return true;
}

bool SDR_TX_SESSION::remove_current_log(int index)
{
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "remove_current_log");
    if (inst == nullptr || inst->m_active_log == nullptr)
        return false;
    return inst->m_active_log->remove();
}

namespace {
COMPILED_CRC_READER s_compiled_crc_reader = nullptr;
}  // namespace

void sdr::set_compiled_crc_reader(COMPILED_CRC_READER reader)
{
    s_compiled_crc_reader = reader;
}

COMPILED_STATE sdr::compiled_state(const SDR_TRIGGER_DATA& trigger)
{
    const unsigned as_is = trigger.get_crc_value(false);
    const unsigned before_reroute = trigger.get_crc_value(true);
    COMPILED_STATE state;
    auto take = [&](unsigned crc) {
        state.current = state.current || crc == as_is;
        state.routable = state.routable || crc == before_reroute;
    };
    if (trigger.m_compiled_crc)
        take(*trigger.m_compiled_crc);
    // The files are read only when the setup's own record does not settle it.
    if (!state.current && s_compiled_crc_reader != nullptr && trigger.instance() != nullptr)
        for (unsigned crc : s_compiled_crc_reader(*trigger.instance()))
            take(crc);
    return state;
}

bool SDR_TX_SESSION::check_instance_compilation_type_at(int index, bool* compile, bool* reroute)
{
    if (compile != nullptr)
        *compile = false;
    if (reroute != nullptr)
        *reroute = false;
    SDR_INSTANCE_DATA* inst = m_impl->instance(index, "check_instance_compilation_type_at");
    if (inst == nullptr || inst->m_active_trigger == nullptr)
        return false;
    const COMPILED_STATE compiled = compiled_state(*inst->m_active_trigger);
    const bool need_reroute = !compiled.current && compiled.routable;
    const bool need_compile = !compiled.current && !compiled.routable;
    if (compile != nullptr)
        *compile = need_compile;
    if (reroute != nullptr)
        *reroute = need_reroute;
    return true;
}

bool SDR_TX_SESSION::is_modified() const
{
    return m_impl->data != nullptr && m_impl->data->is_modified();
}

void SDR_TX_SESSION::set_undoable_modified_flag()
{
    if (m_impl->data)
        m_impl->data->set_sticky_modified();
}

bool SDR_TX_SESSION::is_gui_logging_enabled() const
{
    return m_impl->data != nullptr && m_impl->data->m_gui_logging;
}

void SDR_TX_SESSION::set_gui_logging(bool on)
{
    if (m_impl->data == nullptr || m_impl->data->m_gui_logging == on)
        return;
    m_impl->data->m_gui_logging = on;
    m_impl->data->set_sticky_modified();
}

void SDR_TX_SESSION::refresh_after_version_upgrade()
{
    if (m_impl->data == nullptr)
        return;
    for (const auto& inst : m_impl->data->instances()) {
        for (const auto& set : inst->sets())
            for (const auto& t : set->triggers())
                t->m_incremental_route = false;
        if (inst->has_temp_log())
            inst->global_trigger()->m_incremental_route = false;
    }
    m_impl->data->set_sticky_modified();
}

int SDR_TX_SESSION::get_global_data(const char* name) const
{
    return m_impl->data ? named_value(m_impl->data->m_values, name) : -1;
}

int SDR_TX_SESSION::get_global_data(const char* name, int* values, int capacity) const
{
    return m_impl->data ? named_values(m_impl->data->m_values, name, values, capacity) : -1;
}

bool SDR_TX_SESSION::set_global_data(const char* name, int value)
{
    return m_impl->data != nullptr && set_named_values(m_impl->data->m_values, name, &value, 1);
}

bool SDR_TX_SESSION::set_global_data(const char* name, const int* values, int count)
{
    return m_impl->data != nullptr && set_named_values(m_impl->data->m_values, name, values, count);
}

std::string& host_internal::last_save_failure()
{
    static std::string* s_failure = new std::string;
    return *s_failure;
}
