// Instances, signal sets, triggers and data logs: walking, renaming, expanding and pruning
// the tree, the cached data log and the data-logging switch.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"
#include "ruru_msgs.h"

namespace {
// Passed to RURU_REPORT as the place a failed check comes from; it names the class's common path
// rather than this one file.
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// Null and "" both count as blank, which is how callers say that a level of the tree is not named.
// Spaces are not trimmed, so " " is a name.
bool is_blank(const char* text)
{
    return text == nullptr || *text == '\0';
}
}  // namespace

// For an index without an instance the result is "" and *expanded keeps the caller's value, so a
// caller that reads it should set it beforehand. An instance that has no data instance yet still
// gives its name and counts as collapsed.
const char* RURU_TX_MANAGER::get_instance_name_at(int i, bool* expanded)
{
    SDR_TX_INSTANCE* instance = m_tx_session != nullptr ? m_tx_session->get_instance_at(i, false) : nullptr;
    if (instance == nullptr)
        return "";
    if (expanded != nullptr) {
        SDR_DATA_INSTANCE* data = instance->get_data_instance();
        *expanded = data != nullptr && data->is_expanded();
    }
    return instance->get_name();
}

namespace {
// First step of the walk from session to instance, signal set and trigger. A null at one level is
// handed on by the two helpers below, so their callers test just the last pointer. The index is
// not checked here; get_instance_at() is left to answer for one out of range.
SDR_DATA_INSTANCE* data_instance_at(SDR_TX_SESSION* session, int i)
{
    SDR_TX_INSTANCE* instance = session != nullptr ? session->get_instance_at(i, false) : nullptr;
    return instance != nullptr ? instance->get_data_instance() : nullptr;
}

SDR_DATA_SIGNAL_SET* data_signal_set_at(SDR_TX_SESSION* session, int i, int s)
{
    SDR_DATA_INSTANCE* instance = data_instance_at(session, i);
    return instance != nullptr ? instance->get_signal_set_at(s) : nullptr;
}

// Indices count within their parent: t is a position inside signal set s of instance i, so the
// same t under another s means a different trigger.
SDR_DATA_TRIGGER* data_trigger_at(SDR_TX_SESSION* session, int i, int s, int t)
{
    SDR_DATA_SIGNAL_SET* set = data_signal_set_at(session, i, s);
    return set != nullptr ? set->get_trigger_at(t) : nullptr;
}
}  // namespace

// A missing instance counts as having 0 signal sets, so a loop over the result simply does not
// run.
int RURU_TX_MANAGER::get_num_signal_sets(int i)
{
    SDR_DATA_INSTANCE* instance = data_instance_at(m_tx_session, i);
    return instance != nullptr ? instance->get_num_signal_sets() : 0;
}

// As with instances, *expanded is written only when the signal set exists.
const char* RURU_TX_MANAGER::get_signal_set_name_at(int i, int s, bool* expanded)
{
    SDR_DATA_SIGNAL_SET* set = data_signal_set_at(m_tx_session, i, s);
    if (set == nullptr)
        return "";
    if (expanded != nullptr)
        *expanded = set->is_expanded();
    return set->get_name();
}

int RURU_TX_MANAGER::get_num_triggers(int i, int s)
{
    SDR_DATA_SIGNAL_SET* set = data_signal_set_at(m_tx_session, i, s);
    return set != nullptr ? set->get_num_triggers() : 0;
}

const char* RURU_TX_MANAGER::get_trigger_name_at(int i, int s, int t, bool* expanded)
{
    SDR_DATA_TRIGGER* trigger = data_trigger_at(m_tx_session, i, s, t);
    if (trigger == nullptr)
        return "";
    if (expanded != nullptr)
        *expanded = trigger->is_expanded();
    return trigger->get_name();
}

int RURU_TX_MANAGER::get_num_logs(int i, int s, int t)
{
    SDR_DATA_TRIGGER* trigger = data_trigger_at(m_tx_session, i, s, t);
    return trigger != nullptr ? trigger->get_num_logs() : 0;
}

// Logs are the leaves of the tree, so unlike the three name getters above there is no expanded
// state to hand out.
const char* RURU_TX_MANAGER::get_log_name_at(int i, int s, int t, int l)
{
    SDR_DATA_TRIGGER* trigger = data_trigger_at(m_tx_session, i, s, t);
    SDR_DATA_LOG* log = trigger != nullptr ? trigger->get_log_at(l) : nullptr;
    return log != nullptr ? log->get_name() : "";
}

// The flag is read from log l and not from its trigger, so two logs of one trigger can answer
// differently.
bool RURU_TX_MANAGER::is_powerup_trigger(int i, int s, int t, int l)
{
    SDR_DATA_TRIGGER* trigger = data_trigger_at(m_tx_session, i, s, t);
    SDR_DATA_LOG* log = trigger != nullptr ? trigger->get_log_at(l) : nullptr;
    return log != nullptr && log->is_power_up_trigger();
}

bool RURU_TX_MANAGER::get_logging()
{
    return m_tx_session != nullptr && m_tx_session->is_gui_logging_enabled();
}

// An index of -1 means the cached log of the current instance, which is only as fresh as the last
// refresh_data_log_cache(); any other index is looked up in the session on each call.
bool RURU_TX_MANAGER::is_data_available(bool flag, int i, SDR_DATA_LOG** log)
{
    SDR_DATA_LOG* data_log = m_tx_log;
    if (i != -1)
        data_log = m_tx_session != nullptr ? m_tx_session->get_log_at(i, false) : nullptr;
    // Written before the data is tested, so the caller gets the log even when the result is false,
    // and null when there is none.
    if (log != nullptr)
        *log = data_log;
    return data_log != nullptr && data_log->is_data_available(flag);
}

// Lists the captured wires that the signal set no longer shows, each with a reason. With wires a,
// b and c, a signal set showing only a and a trigger list still holding b, the result is b as
// turned off and c as removed, in the log's wire order.
std::vector<std::pair<QString, QString>> RURU_TX_MANAGER::get_hidden_captures(int i)
{
    std::vector<std::pair<QString, QString>> hidden;
    SDR_DATA_LOG* log = nullptr;
    if (is_empty() || !is_data_available(false, i, &log) || log == nullptr)
        return hidden;
    SDR_TX_SIGNAL_SET* shown = get_signal_nodes(i);
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(i);
    // Without a signal set there is nothing to compare with, so the result is empty instead of
    // naming every wire as hidden. A missing trigger does not stop the walk: each hidden wire then
    // counts as removed.
    if (shown == nullptr)
        return hidden;
    // A node the trigger's list still holds had its Data Enable turned off; any other left
    // the node list. A group of the wire's name shows no node of it.
    const auto holds_node = [](SDR_TX_SIGNAL_NODES* nodes, const char* name) {
        for (int n = 0; n < nodes->get_node_count(); ++n) {
            // Names are compared exactly, case included, and only on entries that are not groups.
            const SDR_DATA_NODE_DISPLAY_TYPE type = nodes->get_node_display_type(n);
            if (type != SDR_NODE_GROUP_EXPANDED && type != SDR_NODE_GROUP_COLLAPSED
                && qstrcmp(nodes->get_node_name(n), name) == 0)
                return true;
        }
        return false;
    };
    for (int w = 0; w < log->get_num_wires(); ++w) {
        const char* name = log->get_wire_name_at(w);
        if (name == nullptr || holds_node(shown, name))
            continue;
        hidden.emplace_back(QString::fromUtf8(name), trigger != nullptr && holds_node(trigger, name)
                                                         ? QStringLiteral("Data Enable turned off since the capture")
                                                         : QStringLiteral("removed from the node list since the capture"));
    }
    return hidden;
}

// Builds one line from get_hidden_captures(), for example "Captured but not shown: a, b (Data
// Enable turned off since the capture); c (removed from the node list since the capture)". With
// nothing hidden the string is null, so callers can test it with isEmpty().
QString RURU_TX_MANAGER::get_hidden_capture_text(int i)
{
    // Named by reason, the reasons in one order.
    QStringList parts;
    const std::vector<std::pair<QString, QString>> hidden = get_hidden_captures(i);
    // Reasons are matched by their text, so both literals must stay identical to those in
    // get_hidden_captures(); a wire whose reason is worded differently would drop out of the line
    // unnoticed.
    for (const QString reason : {QStringLiteral("Data Enable turned off since the capture"),
                                 QStringLiteral("removed from the node list since the capture")}) {
        QStringList names;
        for (const auto& [name, why] : hidden)
            if (why == reason)
                names << name;
        if (!names.isEmpty())
            parts << names.join(QStringLiteral(", ")) + QStringLiteral(" (") + reason + QLatin1Char(')');
    }
    if (parts.isEmpty())
        return QString();
    return QStringLiteral("Captured but not shown: ") + parts.join(QStringLiteral("; "));
}

// Common end of the four renames. The caller passes the result of set_name(), so an accepted name
// is already in place when this runs; what remains is to mark the session as modified. The session
// must exist by then, as it is used without a test.
bool RURU_TX_MANAGER::rename_checked(bool accepted)
{
    // A refusal by set_name() is shown to the user as a duplicate name, and the session is not
    // marked.
    if (!accepted) {
        ruru_show_msg(MSG_RURU::O::DUPLICATE_NAME());
        return false;
    }
    m_tx_session->set_undoable_modified_flag();
    update_modified_flag();
    return true;
}

// Looks up the instance by its old name in the whole session, so it need not be the current one;
// the three renames below search under the current instance only. An old name that is not found
// ends the call without a message.
void RURU_TX_MANAGER::rename_instance_set(const char* new_name, const char* old_name)
{
    if (m_tx_session == nullptr || is_blank(new_name) || old_name == nullptr)
        return;
    // The instance pane and the data log both rename; a name typed in while an edit began
    // before the acquisition started is refused here.
    if (qstrcmp(new_name, old_name) != 0 && !check_edit_allowed(RURU_EDIT_INSTANCE_NAME))
        return;
    SDR_DATA_SESSION* session = m_tx_session->get_data_session();
    SDR_DATA_INSTANCE* instance = session != nullptr ? session->find_instance(old_name) : nullptr;
    if (instance == nullptr)
        return;
    // The views are told only after an accepted rename; a refused one has changed nothing they
    // would have to redraw.
    if (rename_checked(instance->set_name(new_name))) {
        update_all_views(nullptr, 0x20000049);
        update_all_views(nullptr, 0x60000010);
        update_all_views(nullptr, 0x10000020);
    }
}

// Works on the cached current instance, so the caller must have made the right instance current
// before passing names.
void RURU_TX_MANAGER::rename_signal_set(const char* new_name, const char* old_name)
{
    SDR_DATA_INSTANCE* instance = m_tx_instance != nullptr ? m_tx_instance->get_data_instance() : nullptr;
    if (instance == nullptr || is_blank(new_name) || old_name == nullptr)
        return;
    SDR_DATA_SIGNAL_SET* set = instance->find_signal_set(old_name);
    if (set != nullptr && rename_checked(set->set_name(new_name)))
        update_all_views(nullptr, 0x20000008);
}

// A trigger is found through its signal set, so the set's name is needed to tell apart triggers of
// the same name in different sets.
void RURU_TX_MANAGER::rename_trigger_set(const char* new_name, const char* old_name,
                                         const char* signal_set)
{
    SDR_DATA_INSTANCE* instance = m_tx_instance != nullptr ? m_tx_instance->get_data_instance() : nullptr;
    if (instance == nullptr || is_blank(new_name) || old_name == nullptr || signal_set == nullptr)
        return;
    SDR_DATA_SIGNAL_SET* set = instance->find_signal_set(signal_set);
    SDR_DATA_TRIGGER* trigger = set != nullptr ? set->find_trigger(old_name) : nullptr;
    if (trigger != nullptr && rename_checked(trigger->set_name(new_name)))
        update_all_views(nullptr, 0x20000008);
}

// Goes down through signal set and trigger to reach the log; a name that matches nothing on the
// way gives null, and the rename is dropped silently.
void RURU_TX_MANAGER::rename_log_set(const char* new_name, const char* old_name, const char* trigger,
                                     const char* signal_set)
{
    SDR_DATA_INSTANCE* instance = m_tx_instance != nullptr ? m_tx_instance->get_data_instance() : nullptr;
    if (instance == nullptr || is_blank(new_name) || old_name == nullptr || trigger == nullptr
        || signal_set == nullptr)
        return;
    SDR_DATA_SIGNAL_SET* set = instance->find_signal_set(signal_set);
    SDR_DATA_TRIGGER* data_trigger = set != nullptr ? set->find_trigger(trigger) : nullptr;
    SDR_DATA_LOG* log = data_trigger != nullptr ? data_trigger->find_log(old_name) : nullptr;
    if (log != nullptr && rename_checked(log->set_name(new_name)))
        update_all_views(nullptr, 0x20000008);
}

// The first blank name decides how much goes, always under the current instance: no signal set
// removes the instance, no trigger the signal set, no log the trigger. For example ("set_0",
// "trigger_0", "") removes trigger_0 under set_0.
void RURU_TX_MANAGER::remove_log_tree_item(const char* signal_set, const char* trigger, const char* log)
{
    if (m_tx_session == nullptr)
        return;
    if (is_blank(signal_set)) {
        // Removing a whole instance while it acquires would pull its log from under the
        // acquisition.
        if (is_instance_acquiring(m_current_instance)) {
            ruru_show_msg(MSG_RURU::O::CANT_DELETE_INSTANCE());
            return;
        }
        remove_instance(m_current_instance);
        return;
    }
    // Turns "" into null, so that the check below and remove() see a single form of "not named".
    if (is_blank(trigger))
        trigger = nullptr;
    if (is_blank(log))
        log = nullptr;
    if (trigger == nullptr && log != nullptr)
        RURU_REPORT("log_name == NULL", SOURCE);
    // The entry removed may be the cached trigger or signal set: the trigger hands over its
    // capture changes while it still exists, and the cache lets go of both before the removal.
    sync_upon_capture_type_change();
    m_tx_signals = nullptr;
    m_tx_trigger = nullptr;
    m_tx_log = nullptr;
    if (!m_tx_session->remove(m_current_instance, signal_set, trigger, log))
        RURU_REPORT("rc", SOURCE);
    // Needed after a failed removal too, because the cached pointers were cleared above in either
    // case.
    refresh_tx_cache();
    update_modified_flag();
}

// The deepest name given decides which entry changes: an empty signal set means the instance, an
// empty trigger the signal set. Names that are not found are ignored, and the modified flag is not
// updated here.
void RURU_TX_MANAGER::set_expanded(bool expanded, const QString& instance, const QString& signal_set,
                                   const QString& trigger)
{
    if (m_tx_session == nullptr || m_tx_session->get_data_session() == nullptr)
        return;
    SDR_DATA_INSTANCE* data = m_tx_session->get_data_session()->find_instance(instance.toUtf8().constData());
    if (data == nullptr)
        return;
    if (signal_set.isEmpty()) {
        data->set_expanded(expanded);
        return;
    }
    SDR_DATA_SIGNAL_SET* set = data->find_signal_set(signal_set.toUtf8().constData());
    if (set == nullptr)
        return;
    if (trigger.isEmpty()) {
        set->set_expanded(expanded);
        return;
    }
    if (SDR_DATA_TRIGGER* data_trigger = set->find_trigger(trigger.toUtf8().constData()))
        data_trigger->set_expanded(expanded);
}

// Points m_tx_log at the log of the current instance, or at null when no session is open or no
// instance is current (-1). It has to run after whatever may replace that log, as save_to_log()
// does, or the cache would keep the former pointer.
void RURU_TX_MANAGER::refresh_data_log_cache()
{
    m_tx_log = m_tx_session != nullptr && m_current_instance != -1
                   ? m_tx_session->get_log_at(m_current_instance, false)
                   : nullptr;
}

void RURU_TX_MANAGER::export_log(QObject*)
{
}

void RURU_TX_MANAGER::save_to_log()
{
    if (m_tx_trigger == nullptr || m_tx_signals == nullptr)
        return;
    // Only a message: saving goes on after it and after the trigger one below. Both sizes must be
    // 0 for it to appear, so a width of 0 with 8 reserved data nodes stays silent.
    if (m_tx_trigger->get_data_wire_width() == 0 && m_tx_signals->get_reserved_data_node_size() == 0)
        ruru_show_msg(MSG_RURU::O::ZERO_INPUT("Data"));
    if (m_tx_trigger->get_trigger_wire_width() == 0 && m_tx_signals->get_reserved_trigger_node_size() == 0)
        ruru_show_msg(MSG_RURU::O::ZERO_INPUT("Trigger"));
    // This check, unlike the two messages above, stops the saving.
    if (!check_nodes_allocated(m_current_instance))
        return;
    const bool saved = m_tx_session->save_to_log(m_current_instance);
    // Runs whether or not the saving succeeded, and before the views are told, so that they find
    // the session's present log in the cache.
    refresh_data_log_cache();
    if (saved) {
        update_all_views(nullptr, 0x2000000c);
        update_modified_flag();
    }
}

// Sets the switch that get_logging() reads back from the session; the session keeps the state, and
// no copy is held here.
void RURU_TX_MANAGER::set_logging(bool on)
{
    if (m_tx_session == nullptr)
        return;
    m_tx_session->set_gui_logging(on);
    update_modified_flag();
}
