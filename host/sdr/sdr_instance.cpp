// Instances: signal sets, the hidden temporary log, named values, versions, and undo steps.

#include "sdr_facades.h"

#include <algorithm>

namespace sdr {

// Holds one instance's signal sets and named values and turns edits into undo steps. An edit runs
// between begin_action and end_action: the outermost begin takes a snapshot, and the outermost end
// pushes it onto the undo stack if the instance or the setup's mnemonic tables changed. undo and
// redo share take_step, which exchanges the current state for a stored one together with its state
// id. These ids come from one process-wide counter that starts at 1, and is_modified compares the
// current id with the one mark_saved recorded. Changes outside the steps are covered by a sticky
// flag and the condition marks.
unsigned long long next_state_id()
{
    static unsigned long long s_id = 0;
    return ++s_id;
}

namespace {

// The result is the stored count, not the number copied: with 5 values and a capacity of 2, two
// ints are written and 5 is returned. A null `out` therefore just asks for the size.
int read_values(const NAMED_VALUES& values, const char* name, int* out, int capacity)
{
    if (name == nullptr)
        return -1;
    auto it = values.find(name);
    if (it == values.end())
        return -1;
    if (out != nullptr)
        for (int i = 0; i < capacity && i < int(it->second.size()); ++i)
            out[i] = it->second[std::size_t(i)];
    return int(it->second.size());
}

bool write_values(NAMED_VALUES& values, const char* name, const int* in, int count)
{
    // A null list with a count of 0 is accepted and stores an empty list. The name then exists, so
    // named_values gives 0 for it while named_value still gives -1.
    if (name == nullptr || *name == '\0' || count < 0 || (in == nullptr && count > 0)) {
        contract("set named value: bad name or values");
        return false;
    }
    values[name] = std::vector<int>(in, in + count);
    return true;
}

}  // namespace

int named_value(const NAMED_VALUES& values, const char* name)
{
    if (name == nullptr)
        return -1;
    auto it = values.find(name);
    // A stored first value of -1 reads the same as an absent name; named_values tells the two
    // apart.
    return it == values.end() || it->second.empty() ? -1 : it->second.front();
}

int named_values(const NAMED_VALUES& values, const char* name, int* out, int capacity)
{
    return read_values(values, name, out, capacity);
}

bool set_named_values(NAMED_VALUES& values, const char* name, const int* in, int count)
{
    return write_values(values, name, in, count);
}

SDR_INSTANCE_DATA::SDR_INSTANCE_DATA(SDR_SESSION_DATA* session, std::string name)
    : m_session(session), m_name(std::move(name))
{
}

SDR_INSTANCE_DATA::~SDR_INSTANCE_DATA() = default;

bool SDR_INSTANCE_DATA::set_name(const char* name)
{
    if (name == nullptr || *name == '\0')
        return false;
    // The session's name index is updated first because it can refuse a name that another instance
    // has; m_name must not change in that case.
    if (!m_session->rename_instance(this, m_name, name))
        return false;
    if (m_name != name) {
        m_name = name;
        m_session->set_sticky_modified();
    }
    return true;
}

void SDR_INSTANCE_DATA::set_power_up(bool on)
{
    // entries_changed makes the editor session rebuild its entry table, so setting the same value
    // again must not reach it.
    if (m_power_up == on)
        return;
    m_power_up = on;
    m_session->entries_changed();
}

int SDR_INSTANCE_DATA::get_current_version() const
{
    // An undefined version is reported as the current one; is_version_not_defined tells the
    // difference.
    return m_version.value_or(SDR_CURRENT_INSTANCE_VERSION);
}

SDR_DATA_SIGNAL_SET* SDR_INSTANCE_DATA::get_signal_set_at(int index)
{
    return child_at(m_sets, index, "get_signal_set_at");
}

SDR_DATA_SIGNAL_SET* SDR_INSTANCE_DATA::find_signal_set(const char* name)
{
    return name ? find_set_data(name) : nullptr;
}

SDR_SIGNAL_SET_DATA* SDR_INSTANCE_DATA::find_set_data(const std::string& name) const
{
    return find_named(m_sets, name);
}

// Names are unique among the listed sets, and an empty or taken name gives null. The returned
// pointer stays valid as the list grows, since the list owns the sets through unique_ptr.
SDR_SIGNAL_SET_DATA* SDR_INSTANCE_DATA::add_set(std::string name)
{
    if (name.empty() || find_set_data(name))
        return nullptr;
    m_sets.push_back(std::make_unique<SDR_SIGNAL_SET_DATA>(this, std::move(name)));
    return m_sets.back().get();
}

bool SDR_INSTANCE_DATA::remove_set(SDR_SIGNAL_SET_DATA* set)
{
    auto it = std::find_if(m_sets.begin(), m_sets.end(), [&](const auto& p) { return p.get() == set; });
    if (it == m_sets.end())
        return false;
    // The condition roots are deleted through the session root, which needs the triggers still
    // alive, so this comes before the erase.
    for (const auto& t : set->triggers())
        t->delete_roots();
    // The three active pointers do not own what they point to and would dangle once the set is
    // erased.
    if (m_active_set == set) {
        m_active_set = nullptr;
        m_active_trigger = nullptr;
        m_active_log = nullptr;
    }
    m_sets.erase(it);
    return true;
}

// The hidden set is kept outside m_sets, so it is absent from the set count, lookups by name and
// snapshots.
SDR_TRIGGER_DATA* SDR_INSTANCE_DATA::global_trigger()
{
    if (!m_global_set) {
        m_global_set = std::make_unique<SDR_SIGNAL_SET_DATA>(this, "global");
        m_global_set->add_trigger("global");
    }
    return m_global_set->triggers().front().get();
}

SDR_LOG_DATA* SDR_INSTANCE_DATA::temp_log()
{
    SDR_TRIGGER_DATA* t = global_trigger();
    if (t->logs().empty())
        t->add_log("temporary", true);
    return t->logs().front().get();
}

bool SDR_INSTANCE_DATA::holds_log(const SDR_LOG_DATA* log) const
{
    if (log == nullptr)
        return false;
    const auto in = [log](const SDR_SIGNAL_SET_DATA& set) {
        for (const auto& t : set.triggers())
            for (const auto& l : t->logs())
                if (l.get() == log)
                    return true;
        return false;
    };
    for (const auto& set : m_sets)
        if (in(*set))
            return true;
    return m_global_set != nullptr && in(*m_global_set);
}

SDR_DATA_SIGNAL_SET* SDR_INSTANCE_DATA::get_global_signal_set()
{
    global_trigger();
    return m_global_set.get();
}

SDR_DATA_TRIGGER* SDR_INSTANCE_DATA::get_global_trigger()
{
    return global_trigger();
}

// ---------------------------------------------------------------------------------------------
// Undo

INSTANCE_SNAPSHOT SDR_INSTANCE_DATA::take_snapshot() const
{
    INSTANCE_SNAPSHOT s;
    // -1 stands for an undefined version; restore_snapshot turns a negative value back into an
    // empty optional.
    s.version = m_version.value_or(-1);
    s.info = m_info;
    s.power_up = m_power_up;
    s.sets.reserve(m_sets.size());
    for (const auto& set : m_sets) {
        s.sets.push_back(set->state());
        for (const auto& t : set->triggers()) {
            // Triggers of all sets go into one flat list, set by set. With sets of 2 and 1
            // triggers, entries 0 and 1 belong to the first set and entry 2 to the second;
            // restore_snapshot walks them in the same order.
            s.triggers.push_back(t->state());
            // Replaces the copied pairs with those of the live state-machine object when there is
            // one, as the stored pairs may lag behind it.
            s.triggers.back().flow_attrs = t->flow_attributes();
        }
    }
    return s;
}

void SDR_INSTANCE_DATA::restore_snapshot(const INSTANCE_SNAPSHOT& s)
{
    std::size_t triggers = 0;
    for (const auto& set : m_sets)
        triggers += set->triggers().size();
    // Checked before anything is written, so a mismatch leaves the instance untouched.
    if (s.sets.size() != m_sets.size() || s.triggers.size() != triggers) {
        // Structure changes clear the stacks, so this cannot match only after a host fault.
        contract("undo: the instance's signal sets and triggers changed under an undo step");
        return;
    }
    if (s.version < 0)
        m_version.reset();
    else
        m_version = s.version;
    m_info = s.info;
    set_power_up(s.power_up);
    std::size_t k = 0;
    for (std::size_t i = 0; i < m_sets.size(); ++i) {
        SDR_SIGNAL_SET_DATA* set = m_sets[i].get();
        set->state() = s.sets[i];
        // The wire lookup cache is derived from the rows just replaced and has to be rebuilt.
        set->rows_changed();
        for (const auto& t : set->triggers()) {
            const TRIGGER_STATE& ts = s.triggers[k++];
            ATTRS flow = ts.flow_attrs;
            t->state() = ts;
            t->restore_flow_attributes(flow);
        }
    }
}

void SDR_INSTANCE_DATA::begin_action()
{
    // Steps nest: only the outermost begin takes the snapshot, so inner pairs merge into one undo
    // step.
    if (m_action_depth++ == 0) {
        m_pending = take_snapshot();
        m_pending_marks = 0;
        if (m_session) {
            SDR_MNEMONICS_DATA::WATCH watch = m_session->mnemonics().open_watch();
            m_pending_tables_id = watch.at;
            m_pending_tables = std::move(watch.before);
        }
    }
}

void SDR_INSTANCE_DATA::end_action()
{
    if (m_action_depth == 0) {
        contract("end_action without begin_action on instance " + m_name);
        return;
    }
    if (--m_action_depth > 0)
        return;
    INSTANCE_SNAPSHOT before = std::move(*m_pending);
    m_pending.reset();
    std::shared_ptr<const MNEMONICS_STEP> tables;
    if (m_session) {
        SDR_MNEMONICS_DATA& mnemonics = m_session->mnemonics();
        // Each watch opened by begin_action is closed here, even when the instance itself turns
        // out unchanged.
        std::shared_ptr<const MNEMONICS_STATE> tables_before =
            mnemonics.close_watch({m_pending_tables_id, std::move(m_pending_tables)});
        m_pending_tables.reset();
        if (tables_before)
            tables = std::make_shared<const MNEMONICS_STEP>(MNEMONICS_STEP{*tables_before, mnemonics.state()});
    }
    // A change to the tables alone makes a step, although the instance snapshots are equal.
    if (!tables && before == take_snapshot())
        return;  // a step that changed nothing enables no Undo
    // The entry carries the id of the state before the edit, and the instance then gets a new one.
    // If it was saved at id 7 and the edit gives 8, undo brings back 7 and the instance counts as
    // unmodified again.
    m_undo.push_back({std::move(before), m_state_id, std::move(tables), m_pending_marks});
    m_state_id = next_state_id();
    // The redo entries lead on from a state this edit has left behind.
    m_redo.clear();
    // The oldest steps go first. With a limit of 0 no undo remains, but the new id still marks the
    // instance as modified.
    if (int(m_undo.size()) > m_max_undo)
        m_undo.erase(m_undo.begin(), m_undo.begin() + (int(m_undo.size()) - m_max_undo));
}

void SDR_INSTANCE_DATA::mark_action(unsigned marks)
{
    if (m_action_depth == 0) {
        contract("mark_action outside a step of instance " + m_name);
        return;
    }
    // Marks from nested actions accumulate, and are dropped with the step if it changed nothing.
    m_pending_marks |= marks;
}

bool SDR_INSTANCE_DATA::undo()
{
    return take_step(m_undo, m_redo, "undo");
}

bool SDR_INSTANCE_DATA::redo()
{
    return take_step(m_redo, m_undo, "redo");
}

bool SDR_INSTANCE_DATA::take_step(std::vector<STEP>& from, std::vector<STEP>& to, const char* what)
{
    if (m_action_depth > 0) {
        contract(std::string(what) + " inside an open step of instance " + m_name);
        return false;
    }
    if (from.empty())
        return false;
    STEP step = std::move(from.back());
    from.pop_back();
    // The current state must be captured before the restore overwrites it. It goes to the other
    // stack with its own id, so the opposite call can return to it.
    to.push_back({take_snapshot(), m_state_id, step.tables, step.marks});
    restore_snapshot(step.snapshot);
    m_state_id = step.id;
    if (step.tables && m_session) {
        // The tables are the setup's: an edit made to them since the step (outside any step)
        // is kept, and the step then leaves them as they are.
        const bool undoing = &from == &m_undo;
        const MNEMONICS_STATE& left = undoing ? step.tables->after : step.tables->before;
        const MNEMONICS_STATE& wanted = undoing ? step.tables->before : step.tables->after;
        SDR_MNEMONICS_DATA& mnemonics = m_session->mnemonics();
        // The id comparison is the quick test; comparing content also accepts tables that were
        // edited and then brought back to the same entries.
        if (mnemonics.state_id() == left.id || mnemonics.has_content(left))
            mnemonics.restore(wanted);
    }
    return true;
}

void SDR_INSTANCE_DATA::set_max_undo_steps(int steps)
{
    if (steps < 0) {
        contract("set_max_undo_steps: negative count");
        return;
    }
    m_max_undo = steps;
    if (int(m_undo.size()) > steps)
        m_undo.erase(m_undo.begin(), m_undo.begin() + (int(m_undo.size()) - steps));
}

void SDR_INSTANCE_DATA::clear_undo()
{
    m_undo.clear();
    m_redo.clear();
}

bool SDR_INSTANCE_DATA::is_modified() const
{
    if (m_sticky_modified || m_state_id != m_saved_id)
        return true;
    // Canvas edits live outside the undo steps; their conditions carry their own marks.
    for (const auto& set : m_sets)
        for (const auto& t : set->triggers())
            if (t->is_any_condition_marked())
                return true;
    // The editor asks in the middle of its steps: a change that the open step will push
    // counts already.
    return m_action_depth > 0 && m_pending.has_value() && !(*m_pending == take_snapshot());
}

void SDR_INSTANCE_DATA::mark_saved()
{
    m_saved_id = m_state_id;
    m_sticky_modified = false;
    // Marks left set would keep is_modified true after a save, whatever the ids say.
    for (const auto& set : m_sets)
        for (const auto& t : set->triggers())
            t->m_adv_marked.fill(false);
}

// ---------------------------------------------------------------------------------------------
// Named values and versions

int SDR_INSTANCE_DATA::get_position_data(const char* name) const
{
    return named_value(m_values, name);
}

int SDR_INSTANCE_DATA::get_position_data(const char* name, int* values, int capacity) const
{
    return named_values(m_values, name, values, capacity);
}

bool SDR_INSTANCE_DATA::set_position_data(const char* name, int value)
{
    return set_named_values(m_values, name, &value, 1);
}

bool SDR_INSTANCE_DATA::set_position_data(const char* name, const int* values, int count)
{
    return set_named_values(m_values, name, values, count);
}

bool SDR_INSTANCE_DATA::is_current_version() const
{
    // An undefined version counts as current here and as not newer in is_newer_version.
    return !m_version || *m_version == SDR_CURRENT_INSTANCE_VERSION;
}

bool SDR_INSTANCE_DATA::is_newer_version() const
{
    return m_version && *m_version > SDR_CURRENT_INSTANCE_VERSION;
}

void SDR_INSTANCE_DATA::update_to_current_version()
{
    m_version = SDR_CURRENT_INSTANCE_VERSION;
    // The version is set without opening an undo step, so the state id does not move and the
    // sticky flags have to record the change.
    m_sticky_modified = true;
    m_session->set_sticky_modified();
}

}  // namespace sdr
