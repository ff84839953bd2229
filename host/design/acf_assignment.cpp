/*
 * Keeps the assignments of one open project in memory and serves them through the ACF_MANAGER
 * interface. acf_load fills the store from the parsed design and, on request, from the settings
 * file in the project folder; acf_unload empties it. Callers change entries between write_lock and
 * write_unlock, and the unlock compares the store with a copy taken at the lock to decide whether
 * to save and broadcast. The state lives in a single MANAGER object, which the test hooks also
 * reach to fake a foreign lock or an absent manager.
 */
#include "acf_assignment.h"

#include "design_state.h"
#include "host_test.h"
#include "msg_base.h"
#include "ntfq_notify.h"

#include "../core/host_internal.h"

#include <QSettings>

#include <map>
#include <memory>

namespace {

// Appended to the project path with no separator in between, so that path has to end in one.
const char* const ASSIGNMENTS_FILE = "assignments.ini";
const char* const CHANGED_MESSAGE = "NTFQ_MSG_ACF_ASSIGNMENTS_CHANGED";

struct VALUE {
    std::string value;
    bool has_argument[10] = {};
    std::string argument[10];

    // Argument text counts only while its flag is set. acf_load copies the text of unset arguments
    // too, and such leftovers must not make two values differ.
    bool operator==(const VALUE& o) const
    {
        if (value != o.value)
            return false;
        for (int i = 0; i < 10; ++i) {
            if (has_argument[i] != o.has_argument[i] || (has_argument[i] && argument[i] != o.argument[i]))
                return false;
        }
        return true;
    }
};

class ASSIGNMENT final : public ACF_ASSIGNMENT {
public:
    VALUE m_value;

    // The pointer leads into m_value, so it holds only until the next write to this assignment.
    const char* get_value() const override { return m_value.value.c_str(); }
    bool does_any_arguments_exist() const override
    {
        for (bool b : m_value.has_argument) {
            if (b)
                return true;
        }
        return false;
    }
    bool does_argument_exist(int index) const override
    {
        return index >= 0 && index < 10 && m_value.has_argument[index];
    }
    const char* get_argument_value(int index) const override
    {
        if (index < 0 || index >= 10) {
            host_test::contract_warning("ACF_ASSIGNMENT::get_argument_value: bad index " + std::to_string(index));
            return nullptr;
        }
        return m_value.has_argument[index] ? m_value.argument[index].c_str() : nullptr;
    }
};

typedef std::map<int, VALUE> SNAPSHOT;

void broadcast_change()
{
    host_test::record_trace(std::string("broadcast ") + CHANGED_MESSAGE);
    ntfq_broadcast(ntfq_get_message(CHANGED_MESSAGE), 0, false);
}

class MANAGER final : public ACF_MANAGER {
public:
    bool m_open = false;
    std::string m_project_path;
    // Assignments keep their address while the project is open, so a pointer a caller holds
    // sees later writes.
    std::map<int, std::unique_ptr<ASSIGNMENT>> m_assignments;
    // A type sits in m_assignments or here, not in both: remove_global_assignment() moves the
    // object in, and set() takes it out again.
    std::map<int, std::unique_ptr<ASSIGNMENT>> m_removed;  // kept for the pointers callers hold
    int m_read_locks = 0;
    bool m_write_locked = false;
    // Set by tests through acf_foreign_lock: 1 shows as a read lock and 2 as a write lock, and any
    // nonzero value refuses both kinds of lock here.
    int m_foreign_lock = 0;
    bool m_missing = false;  // get_acf_manager() answers null (tests)
    SNAPSHOT m_before_write;

    // Copies the values rather than the pointers, because set() overwrites objects in place and a
    // map of pointers would compare equal after a change.
    SNAPSHOT snapshot() const
    {
        SNAPSHOT s;
        for (const auto& kv : m_assignments)
            s[kv.first] = kv.second->m_value;
        return s;
    }

    void set(int type, const VALUE& value)
    {
        // operator[] adds an empty slot for a new type, which the branch below must fill. A type
        // removed earlier gets its old object back, so pointers from before the removal see the
        // new value.
        std::unique_ptr<ASSIGNMENT>& a = m_assignments[type];
        if (!a) {
            auto removed = m_removed.find(type);
            if (removed != m_removed.end()) {
                a = std::move(removed->second);
                m_removed.erase(removed);
            } else {
                a = std::make_unique<ASSIGNMENT>();
            }
        }
        a->m_value = value;
    }

    // Destroys the objects, so pointers handed out for the former project end here.
    void clear()
    {
        m_assignments.clear();
        m_removed.clear();
    }

    // Each type becomes a key with its value, and each set argument a key of its own: type 283
    // with argument 0 gives "283" and "283_arg0". Unset arguments write no key, which is how
    // read_saved() tells unset from empty.
    bool save(QString* reason) const
    {
        const QString path = QString::fromStdString(m_project_path) + QLatin1String(ASSIGNMENTS_FILE);
        return host_internal::write_settings_file(path, true, ACF_MAX_FILE_BYTES, [this](QSettings& ini) {
            ini.beginGroup(QStringLiteral("assignments"));
            for (const auto& kv : m_assignments) {
                const QString key = QString::number(kv.first);
                const VALUE& v = kv.second->m_value;
                ini.setValue(key, QString::fromStdString(v.value));
                for (int i = 0; i < 10; ++i) {
                    if (v.has_argument[i])
                        ini.setValue(key + QStringLiteral("_arg%1").arg(i), QString::fromStdString(v.argument[i]));
                }
            }
            ini.endGroup();
        }, reason);
    }

    // Lays saved entries over those already loaded. A type in the file replaces the whole earlier
    // value, arguments included; types it lacks stay as they were.
    void read_saved()
    {
        const QString path = QString::fromStdString(m_project_path) + QLatin1String(ASSIGNMENTS_FILE);
        QVariantMap ini;
        std::string reason;
        // Through the checked open: a FIFO in the file's place must not hold up the design's load.
        const FIO_READ_REFUSAL refused = host_internal::read_settings_file(path, ACF_MAX_FILE_BYTES, &ini, &reason);
        if (refused == FIO_READ_REFUSAL::MISSING)
            return;
        if (refused != FIO_READ_REFUSAL::NONE) {
            // The design's own assignments hold.
            MSG_E msg(nullptr);
            msg.fill_args("Cannot read the project assignments from \"%1!s!\": %2!s!/EHOST_ACF_READ",
                          path.toStdString(), reason);
            msg.show(0);
            return;
        }
        const QString group = QStringLiteral("assignments/");
        for (auto it = ini.cbegin(); it != ini.cend(); ++it) {
            if (!it.key().startsWith(group))
                continue;
            const QString key = it.key().mid(group.size());
            bool ok = false;
            // Argument keys such as "283_arg0" are no plain number and drop out here; their text
            // is looked up below from the key of their type.
            const int type = key.toInt(&ok);
            if (!ok)
                continue;
            VALUE v;
            v.value = it.value().toString().toStdString();
            for (int i = 0; i < 10; ++i) {
                const auto arg = ini.constFind(group + key + QStringLiteral("_arg%1").arg(i));
                v.has_argument[i] = arg != ini.cend();
                if (v.has_argument[i])
                    v.argument[i] = arg->toString().toStdString();
            }
            set(type, v);
        }
    }

    // ACF_MANAGER

    bool is_project_open() const override { return m_open; }
    const char* get_project_path() const override { return m_project_path.c_str(); }

    bool read_lock(bool, bool, bool) override
    {
        if (!m_open || m_foreign_lock != 0)
            return false;
        ++m_read_locks;
        return true;
    }

    void read_unlock() override
    {
        if (m_read_locks == 0) {
            host_test::contract_warning("ACF_MANAGER::read_unlock without a read lock");
            return;
        }
        --m_read_locks;
    }

    bool write_lock(bool, bool, bool) override
    {
        if (!m_open || m_foreign_lock != 0 || m_write_locked)
            return false;
        m_write_locked = true;
        // Taken at the lock so that write_unlock() can tell a real change from a write that put
        // the same value back.
        m_before_write = snapshot();
        return true;
    }

    void write_unlock(bool save_file) override
    {
        if (!m_write_locked) {
            host_test::contract_warning("ACF_MANAGER::write_unlock without a write lock");
            return;
        }
        // Released before the broadcast, so a listener that runs during it can take the write lock
        // itself.
        m_write_locked = false;
        const bool changed = !(snapshot() == m_before_write);
        m_before_write.clear();
        if (!changed)
            return;
        QString reason;
        // A failed save is only reported. The broadcast still goes out, since the values in memory
        // did change.
        if (save_file && !save(&reason)) {
            // The assignments hold in the project; its file keeps what it held.
            MSG_E msg(nullptr);
            msg.fill_args("Cannot save the project assignments to \"%1!s!\": %2!s!/EHOST_ACF_SAVE",
                          m_project_path + ASSIGNMENTS_FILE, reason.toStdString());
            msg.show(0);
        }
        broadcast_change();
    }

    bool is_read_locked() const override { return m_read_locks > 0 || m_foreign_lock == 1; }
    bool is_write_locked() const override { return m_write_locked || m_foreign_lock == 2; }

    ACF_ASSIGNMENT* get_global_assignment(int variable_type) override
    {
        auto it = m_assignments.find(variable_type);
        return it == m_assignments.end() ? nullptr : it->second.get();
    }

    // Needs the write lock, else gives null. Replaces the whole value, so arguments not set in
    // params are dropped.
    ACF_ASSIGNMENT* set_global_assignment(const ACF_MGR_INPUT_PARAMETERS& params) override
    {
        if (!m_write_locked)
            return nullptr;
        VALUE v;
        v.value = params.value;
        for (int i = 0; i < 10; ++i) {
            v.has_argument[i] = params.has_argument[i];
            if (v.has_argument[i])
                v.argument[i] = params.argument[i];
        }
        set(params.variable_type, v);
        return m_assignments[params.variable_type].get();
    }

    bool remove_global_assignment(int variable_type) override
    {
        auto it = m_assignments.find(variable_type);
        if (!m_write_locked || it == m_assignments.end())
            return false;
        m_removed[variable_type] = std::move(it->second);
        m_assignments.erase(it);
        return true;
    }
};

// Created at first use and not deleted, so it can be reached during static initialisation and
// during exit.
MANAGER& manager()
{
    static MANAGER* s_manager = new MANAGER;
    return *s_manager;
}

void reset_test_state()
{
    manager().m_foreign_lock = 0;
    manager().m_missing = false;
}

// The comma expression registers the hook while statics are initialised; the bool exists only to
// make that happen.
[[maybe_unused]] const bool s_hooked = (host_internal::add_reset_hook(&reset_test_state), true);

}  // namespace

ACF_MANAGER* ACF_MANAGER::get_acf_manager()
{
    return manager().m_missing ? nullptr : &manager();
}

namespace host_design {

// Later sources win, since set() replaces by type: first the top and family, then the design's
// assign lines in order, then the saved file. An assign line for 289 thus overrides model.top. No
// change is broadcast.
void acf_load(const DESIGN_MODEL& model, const std::string& project_dir, bool read_saved)
{
    MANAGER& m = manager();
    m.clear();
    m.m_open = true;
    m.m_project_path = project_dir;
    m.m_read_locks = 0;
    m.m_write_locked = false;
    VALUE top;
    top.value = model.top;
    m.set(289, top);
    if (!model.family.empty()) {
        VALUE family;
        family.value = model.family;
        m.set(283, family);
    }
    for (const ASSIGN_DECL& a : model.assigns) {
        VALUE v;
        v.value = a.value;
        for (int i = 0; i < 10; ++i) {
            v.has_argument[i] = a.has_argument[i];
            v.argument[i] = a.argument[i];
        }
        m.set(a.type, v);
    }
    if (read_saved)
        m.read_saved();
}

void acf_announce_change()
{
    broadcast_change();
}

void acf_unload()
{
    MANAGER& m = manager();
    m.clear();
    m.m_open = false;
    m.m_project_path.clear();
    m.m_read_locks = 0;
    m.m_write_locked = false;
}

}  // namespace host_design

namespace host_test {

void acf_foreign_lock(int kind)
{
    manager().m_foreign_lock = kind;
}

void null_acf_manager(bool on)
{
    manager().m_missing = on;
}

}  // namespace host_test
