/*
 * Reads and changes one row of a shown node list, or a whole group when the row heads one. The
 * on/off queries and the changes first ask the manager whether this is a group row; if so, they
 * walk the rows below it and call the same kind of method on each member, otherwise they work on
 * the row itself. Group toggles decide the new value from the matching query, so query and change
 * must agree on what counts as on. The values live in the node list and the manager, not in the
 * handle.
 */
#include "ruru_node.h"

#include "ruru_assert.h"
#include "ruru_tx_manager.h"
#include "sdr_session.h"

namespace {

const char* const SOURCE = "rid/evur/ruru_node";

bool is_data_capture(SDR_DATA_WIRE_CAPTURE_TYPE capture)
{
    return capture == SDR_CAPTURE_DATA || capture == SDR_CAPTURE_DATA_AND_TRIGGER;
}

bool is_trigger_capture(SDR_DATA_WIRE_CAPTURE_TYPE capture)
{
    return capture == SDR_CAPTURE_TRIGGER || capture == SDR_CAPTURE_DATA_AND_TRIGGER;
}

bool counts_every_member(const RURU_NODE&)
{
    return true;
}

}  // namespace

// The list is fetched once and stays null for a null or empty manager, which makes has_row false.
// The row index is not checked here but at each use, against the list's count at that time.
RURU_NODE::RURU_NODE(RURU_TX_MANAGER* manager, int node, int instance)
    : m_tx_manager(manager),
      m_nodes(manager != nullptr && !manager->is_empty() ? manager->get_nodes(instance) : nullptr),
      m_node(node)
{
}

RURU_NODE::~RURU_NODE() = default;

bool RURU_NODE::has_row() const
{
    return m_nodes != nullptr && m_node >= 0 && m_node < m_nodes->get_node_count();
}

SDR_TX_TRIGGER* RURU_NODE::trigger_nodes() const
{
    return has_row() ? dynamic_cast<SDR_TX_TRIGGER*>(m_nodes) : nullptr;
}

// ---- the row's own values -------------------------------------------------------------------

const char* RURU_NODE::get_name() const
{
    return has_row() ? m_nodes->get_node_name(m_node) : "";
}

const char* RURU_NODE::get_alias() const
{
    return has_row() ? m_nodes->get_node_alias(m_node) : "";
}

SDR_DATA_SIGNAL_TYPE RURU_NODE::get_type() const
{
    return has_row() ? m_nodes->get_signal_type(m_node) : SDR_DATA_SIGNAL_TYPE(0);
}

SDR_DATA_WIRE_CAPTURE_TYPE RURU_NODE::get_capture_type() const
{
    return has_row() ? m_nodes->get_capture_type(m_node) : SDR_CAPTURE_NONE;
}

SDR_DATA_NODE_DISPLAY_TYPE RURU_NODE::get_parent() const
{
    return has_row() ? m_nodes->get_node_display_type(m_node) : SDR_NODE_STANDALONE;
}

const char* RURU_NODE::get_debug_port_out() const
{
    if (!has_row() || !m_nodes->is_debug_port(m_node))
        return nullptr;
    return m_nodes->get_debug_port_name(m_node);
}

SDR_DATA_TRIGGER_CONDITION RURU_NODE::get_trigger_pattern(int level) const
{
    // Level -4, which the trigger queries accept, has no condition of its own and is reported
    // here.
    if (level < -3) {
        RURU_REPORT("nTriggerLevel >= -3 && nTriggerLevel <= -1", SOURCE);
        return SDR_COND_DISABLED;
    }
    SDR_TX_TRIGGER* trigger = trigger_nodes();
    if (trigger == nullptr)
        return SDR_COND_DISABLED;
    if (level >= 0)
        return trigger->get_trigger_condition(m_node, level);
    // The list counts storage-qualifier conditions from 0, so level -3 becomes 0, -2 becomes 1 and
    // -1 becomes 2.
    return trigger->get_storage_qualifier_condition(m_node, level + 3);
}

bool RURU_NODE::is_parent() const
{
    return m_tx_manager != nullptr && m_tx_manager->is_group_node(m_node);
}

bool RURU_NODE::is_child() const
{
    return m_tx_manager != nullptr && m_tx_manager->is_group_member(m_node);
}

SDR_DATA_WIRE_TAP_MODE RURU_NODE::get_tap_mode() const
{
    if (is_parent()) {
        // Starts from the answer for a group without members; the first member that is not
        // post-fitting changes it and, by returning false, ends the walk.
        SDR_DATA_WIRE_TAP_MODE mode = SDR_TAP_POST_FITTING;
        for_each_member([&mode](RURU_NODE& member) {
            if (member.get_tap_mode() == SDR_TAP_POST_FITTING)
                return true;
            mode = SDR_TAP_PRE_SYNTHESIS;
            return false;
        });
        return mode;
    }
    return has_row() ? m_nodes->get_tap_mode(m_node) : SDR_TAP_PRE_SYNTHESIS;
}

// ---- group walk -----------------------------------------------------------------------------

// The members follow their group row directly; the first row that is no member ends them.
template <class VISIT>
void RURU_NODE::for_each_member(VISIT visit) const
{
    // The manager is used without a check because callers get here only after is_parent, which is
    // false without a manager. The -1 selects the current instance, whose list also defines the
    // group structure.
    const int count = m_tx_manager->get_node_count(-1);
    for (int row = m_node + 1; row < count; ++row) {
        RURU_NODE member(m_tx_manager, row, -1);
        // The membership test comes first so that visit is not called for a row outside the group.
        // With a group at row 4 and members at 5 and 6, row 7 ends the walk.
        if (!member.is_child() || !visit(member))
            return;
    }
}

template <class QUERY, class COUNTS>
bool RURU_NODE::group_answer(bool* partial, QUERY query, COUNTS counts) const
{
    if (partial != nullptr)
        *partial = false;
    bool seen_on = false;
    bool seen_off = false;
    for_each_member([&](RURU_NODE& member) {
        if (!counts(member))
            return true;
        if (query(member))
            seen_on = true;
        else
            seen_off = true;
        // Without partial, one member that is on settles the answer and the walk stops there. With
        // it, the walk goes on until both states have been seen: for members on, off, on it stops
        // at the second, sets partial and returns true.
        if (partial == nullptr)
            return !seen_on;
        if (seen_on && seen_off) {
            *partial = true;
            return false;
        }
        return true;
    });
    return seen_on;
}

template <class QUERY>
bool RURU_NODE::group_answer(bool* partial, QUERY query) const
{
    return group_answer(partial, query, counts_every_member);
}

// ---- queries --------------------------------------------------------------------------------

bool RURU_NODE::is_data_enabled(bool* partial) const
{
    if (is_parent())
        return group_answer(partial, [](RURU_NODE& member) { return member.is_data_enabled(nullptr); });
    if (partial != nullptr)
        *partial = false;
    return is_data_capture(get_capture_type());
}

bool RURU_NODE::is_single_trigger_enabled(int level) const
{
    // Level -4 lies outside the storage range, so it takes the trigger branch, and it returns
    // below before the advanced condition is looked at.
    const bool enabled = level >= -3 && level <= -1 ? is_storage_enabled(nullptr)
                                                    : is_trigger_capture(get_capture_type());
    // Past this point the node is known to have a row, and with it a manager, which the calls
    // below use unchecked.
    if (!enabled)
        return false;
    if (level == -4)
        return true;
    // An advanced condition taps post-fitting nodes, and only without incremental compilation.
    if (m_tx_manager->is_advanced_trigger(level, -1))
        return get_tap_mode() != SDR_TAP_PRE_SYNTHESIS && !m_tx_manager->is_incremental_compile();
    return true;
}

bool RURU_NODE::is_trigger_enabled(bool* partial, int level) const
{
    if (is_parent()) {
        return group_answer(partial,
                            [level](RURU_NODE& member) { return member.is_trigger_enabled(nullptr, level); });
    }
    if (partial != nullptr)
        *partial = false;
    return is_single_trigger_enabled(level);
}

bool RURU_NODE::is_storage_enabled(bool* partial) const
{
    if (is_parent())
        return group_answer(partial, [](RURU_NODE& member) { return member.is_storage_enabled(nullptr); });
    if (partial != nullptr)
        *partial = false;
    return has_row() && m_nodes->is_storage_qualifier_type(m_node);
}

bool RURU_NODE::is_transition_enabled(bool* partial) const
{
    if (is_parent()) {
        // Members with storage disabled are left out, so they cannot make the group partial: with
        // one storage-enabled member whose transition is on and one storage-disabled member, the
        // answer is on and not partial. If no member has storage enabled, the group reads as off.
        return group_answer(
            partial, [](RURU_NODE& member) { return member.is_transition_enabled(nullptr); },
            [](RURU_NODE& member) { return member.is_storage_enabled(nullptr); });
    }
    if (partial != nullptr)
        *partial = false;
    SDR_TX_TRIGGER* trigger = trigger_nodes();
    return trigger != nullptr && trigger->is_storage_qualifier_transitional_enable(m_node);
}

bool RURU_NODE::is_signal_inverted(bool* partial) const
{
    if (is_parent())
        return group_answer(partial, [](RURU_NODE& member) { return member.is_signal_inverted(nullptr); });
    if (partial != nullptr)
        *partial = false;
    return has_row() && m_nodes->is_node_signal_inverted(m_node);
}

bool RURU_NODE::is_debug_port_out_enabled(bool* partial) const
{
    if (is_parent()) {
        return group_answer(partial,
                            [](RURU_NODE& member) { return member.is_debug_port_out_enabled(nullptr); });
    }
    if (partial != nullptr)
        *partial = false;
    // Relies on get_debug_port_out returning null both for an index that is no row and for a node
    // that is no debug port.
    return get_debug_port_out() != nullptr;
}

// ---- changes --------------------------------------------------------------------------------
// A group that is fully on is switched off; one that is off or partly on, fully on.

void RURU_NODE::toggle_data()
{
    if (is_parent()) {
        bool partial = false;
        const bool on = is_data_enabled(&partial);
        // With two of three members on, both on and partial are true, so data is enabled and only
        // the third member changes. A second toggle finds partial false and switches all three
        // off.
        enable_data(on ? partial : true);
        return;
    }
    if (!has_row())
        return;
    // Only the data half of the capture type changes and the trigger half is carried over, so data
    // and trigger becomes trigger alone. A type with neither falls to the default and becomes
    // data.
    SDR_DATA_WIRE_CAPTURE_TYPE next = SDR_CAPTURE_DATA;
    switch (get_capture_type()) {
    case SDR_CAPTURE_DATA: next = SDR_CAPTURE_NONE; break;
    case SDR_CAPTURE_TRIGGER: next = SDR_CAPTURE_DATA_AND_TRIGGER; break;
    case SDR_CAPTURE_DATA_AND_TRIGGER: next = SDR_CAPTURE_TRIGGER; break;
    default: break;
    }
    m_tx_manager->set_node_capture_type(m_node, next);
}

void RURU_NODE::enable_data(bool enable)
{
    if (is_parent()) {
        for_each_member([enable](RURU_NODE& member) {
            // Toggling only the members that differ makes this a set and not a flip. The two
            // methods call each other, yet the calls end, because the toggle of a single row
            // writes its value directly.
            if (member.is_data_enabled(nullptr) != enable)
                member.toggle_data();
            return true;
        });
        return;
    }
    if (is_data_enabled(nullptr) != enable)
        toggle_data();
}

void RURU_NODE::toggle_trigger()
{
    if (is_parent()) {
        bool partial = false;
        const bool on = is_trigger_enabled(&partial, -4);
        enable_trigger(on ? partial : true);
        return;
    }
    if (!has_row())
        return;
    SDR_DATA_WIRE_CAPTURE_TYPE next = SDR_CAPTURE_TRIGGER;
    switch (get_capture_type()) {
    case SDR_CAPTURE_TRIGGER: next = SDR_CAPTURE_NONE; break;
    case SDR_CAPTURE_DATA_AND_TRIGGER: next = SDR_CAPTURE_DATA; break;
    case SDR_CAPTURE_DATA: next = SDR_CAPTURE_DATA_AND_TRIGGER; break;
    default: break;
    }
    m_tx_manager->set_node_capture_type(m_node, next);
}

void RURU_NODE::enable_trigger(bool enable)
{
    if (is_parent()) {
        for_each_member([enable](RURU_NODE& member) {
            // The -4 keeps level conditions out of the decision. With a real level, an advanced
            // condition could report a trigger-enabled pre-synthesis node as off; a request to
            // enable it would then call the toggle and switch it off.
            if (member.is_trigger_enabled(nullptr, -4) != enable)
                member.toggle_trigger();
            return true;
        });
        return;
    }
    if (is_trigger_enabled(nullptr, -4) != enable)
        toggle_trigger();
}

void RURU_NODE::toggle_storage()
{
    if (is_parent()) {
        bool partial = false;
        const bool on = is_storage_enabled(&partial);
        enable_storage(on ? partial : true);
        return;
    }
    if (!has_row())
        return;
    // The modified flag is updated only when the list's setter returns true. A group change comes
    // through here once for each member that differs.
    if (m_nodes->set_node_storage_qualifier_type(m_node, !is_storage_enabled(nullptr)))
        m_tx_manager->update_modified_flag();
}

void RURU_NODE::enable_storage(bool enable)
{
    if (is_parent()) {
        for_each_member([enable](RURU_NODE& member) {
            if (member.is_storage_enabled(nullptr) != enable)
                member.toggle_storage();
            return true;
        });
        return;
    }
    if (is_storage_enabled(nullptr) != enable)
        toggle_storage();
}

void RURU_NODE::toggle_transition()
{
    if (is_parent()) {
        bool partial = false;
        const bool on = is_transition_enabled(&partial);
        enable_transition(on ? partial : true);
        return;
    }
    // This is also null when the index is no row, so a separate has_row check is not needed before
    // the write.
    SDR_TX_TRIGGER* trigger = trigger_nodes();
    if (trigger == nullptr)
        return;
    if (trigger->set_storage_qualifier_transitional_enable(m_node, !is_transition_enabled(nullptr)))
        m_tx_manager->update_modified_flag();
}

void RURU_NODE::enable_transition(bool enable)
{
    if (is_parent()) {
        for_each_member([enable](RURU_NODE& member) {
            if (member.is_transition_enabled(nullptr) != enable)
                member.toggle_transition();
            return true;
        });
        return;
    }
    if (is_transition_enabled(nullptr) != enable)
        toggle_transition();
}

void RURU_NODE::toggle_signal_inverted()
{
    if (is_parent()) {
        bool partial = false;
        const bool on = is_signal_inverted(&partial);
        enable_signal_inverted(on ? partial : true);
        return;
    }
    if (!has_row())
        return;
    // The flag is updated on each call that gets here, without waiting for a result;
    // enable_signal_inverted avoids needless updates by toggling only when the value differs.
    m_nodes->set_node_signal_inverted(m_node, !is_signal_inverted(nullptr));
    m_tx_manager->update_modified_flag();
}

void RURU_NODE::enable_signal_inverted(bool enable)
{
    if (is_parent()) {
        for_each_member([enable](RURU_NODE& member) {
            if (member.is_signal_inverted(nullptr) != enable)
                member.toggle_signal_inverted();
            return true;
        });
        return;
    }
    if (is_signal_inverted(nullptr) != enable)
        toggle_signal_inverted();
}
