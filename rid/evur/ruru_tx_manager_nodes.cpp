// Node lists: which list is shown, reading and editing rows, enables and basic conditions,
// and the counts of used and reserved nodes.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"
#include "ruru_msgs.h"
#include "ruru_node.h"

namespace {
// Turns an instance number into its trigger or signal set and reads or edits the rows there.
// Instance -1 is the current one and uses the cached pointers; other numbers are looked up in the
// session. Display reads and list edits use the list get_nodes picks for the open tab, while
// capture types, tap modes and conditions live in the trigger's list, so a row index is only
// meaningful together with its list. Where there is no list, queries give a neutral value and
// edits are refused. Edits finish with update_modified_flag, and those that affect other panes
// also refresh the views.
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// Both kinds are the heading row of a group; they differ in whether the group is shown open.
bool is_group_kind(SDR_DATA_NODE_DISPLAY_TYPE kind)
{
    return kind == SDR_NODE_GROUP_EXPANDED || kind == SDR_NODE_GROUP_COLLAPSED;
}

// The last member has its own kind, so a test for SDR_NODE_GROUP_MEMBER alone would miss the final
// row of a group.
bool is_member_kind(SDR_DATA_NODE_DISPLAY_TYPE kind)
{
    return kind == SDR_NODE_GROUP_MEMBER || kind == SDR_NODE_LAST_GROUP_MEMBER;
}

// Data and trigger capture are separate uses of a wire, and SDR_CAPTURE_DATA_AND_TRIGGER counts
// for both this test and the next.
bool is_data_capture(SDR_DATA_WIRE_CAPTURE_TYPE capture)
{
    return capture == SDR_CAPTURE_DATA || capture == SDR_CAPTURE_DATA_AND_TRIGGER;
}

bool is_trigger_capture(SDR_DATA_WIRE_CAPTURE_TYPE capture)
{
    return capture == SDR_CAPTURE_TRIGGER || capture == SDR_CAPTURE_DATA_AND_TRIGGER;
}

// An allocation count as the signal configuration form writes it: plain decimal digits, at
// most the node limit of an instance. Anything else is refused rather than guessed at.
bool parse_allocation(const QString& text, int* value)
{
    bool ok = false;
    // toInt accepts more than plain digits, so the number is written back and compared: "007"
    // reads as 7, becomes "7" and is refused, and so is "+5". The output is set only on success.
    const int n = text.toInt(&ok, 10);
    if (!ok || n < 0 || n > RURU_TX_MANAGER::MAX_NODES_PER_INSTANCE || QString::number(n) != text)
        return false;
    *value = n;
    return true;
}
}  // namespace

// An instance can be left with no trigger or no signal set in use: deleting the only one, or
// activating a signal set that has no trigger, does that, and the setup is saved so. Its lists
// then read as none; only a list asked of an instance that does not exist is a fault.
bool RURU_TX_MANAGER::has_instance(int instance) const
{
    // For -1 the cached instance is asked, not the session.
    if (instance == -1)
        return m_tx_instance != nullptr;
    return m_tx_session != nullptr && m_tx_session->get_instance_at(instance, false) != nullptr;
}

// Null is a normal answer for an existing instance without a trigger, so callers have to test for
// it.
SDR_TX_TRIGGER* RURU_TX_MANAGER::get_trigger_nodes(int instance)
{
    SDR_TX_TRIGGER* return_value = instance == -1 ? m_tx_trigger
                                   : m_tx_session != nullptr ? m_tx_session->get_trigger_at(instance, false)
                                                             : nullptr;
    if (return_value == nullptr && !has_instance(instance))
        RURU_REPORT("return_value", SOURCE);
    return return_value;
}

// The signal set holds the Data tab's rows and the reserved node counts. Null has the same meaning
// as in get_trigger_nodes.
SDR_TX_SIGNAL_SET* RURU_TX_MANAGER::get_signal_nodes(int instance)
{
    SDR_TX_SIGNAL_SET* return_value = instance == -1 ? m_tx_signals
                                      : m_tx_session != nullptr ? m_tx_session->get_signal_set_at(instance, false)
                                                                : nullptr;
    if (return_value == nullptr && !has_instance(instance))
        RURU_REPORT("return_value", SOURCE);
    return return_value;
}

// The Data tab and list view mode show the signal set; setup, state and advanced tabs and the
// wizard work on the trigger. Row 5 can therefore be a different node after a tab change, so
// indexes should not be kept across one.
SDR_TX_SIGNAL_NODES* RURU_TX_MANAGER::get_nodes(int instance)
{
    if (m_list_view_mode || is_data_mode(instance))
        return get_signal_nodes(instance);
    return get_trigger_nodes(instance);
}

// Counts the shown list, so the number can change with the tab. Use it to bound loops that go
// through get_nodes.
int RURU_TX_MANAGER::get_node_count(int instance)
{
    if (is_empty())
        return 0;
    SDR_TX_SIGNAL_NODES* nodes = get_nodes(instance);
    return nodes != nullptr ? nodes->get_node_count() : 0;
}

// Counts the trigger's rows whatever tab is open, for loops that read the trigger directly.
int RURU_TX_MANAGER::get_trigger_node_count(int instance)
{
    if (is_empty())
        return 0;
    SDR_TX_TRIGGER* nodes = get_trigger_nodes(instance);
    return nodes != nullptr ? nodes->get_node_count() : 0;
}

// The index is a row of the trigger's list. Without a trigger the answer is pre-synthesis, which
// loops looking for other tap modes pass over.
SDR_DATA_WIRE_TAP_MODE RURU_TX_MANAGER::get_node_tap_mode(int node, int instance)
{
    SDR_TX_TRIGGER* nodes = is_empty() ? nullptr : get_trigger_nodes(instance);
    return nodes != nullptr ? nodes->get_tap_mode(node) : SDR_TAP_PRE_SYNTHESIS;
}

// Each output is optional and null skips it. The result is true even when there is no list, and
// then no output is touched, so callers must give their variables a start value.
bool RURU_TX_MANAGER::get_node(int node, SDR_DATA_NODE_DISPLAY_TYPE* display_type, QString* name,
                               SDR_DATA_SIGNAL_TYPE* signal_type, QString* alias,
                               QString* debug_port_name, bool* data_enabled, bool* trigger_enabled,
                               int level, SDR_DATA_TRIGGER_CONDITION* condition)
{
    if (is_empty())
        return true;
    SDR_TX_SIGNAL_NODES* nodes = get_nodes(-1);
    if (nodes == nullptr)
        return true;
    if (display_type != nullptr)
        *display_type = nodes->get_node_display_type(node);
    if (name != nullptr)
        *name = QString::fromUtf8(nodes->get_node_name(node));
    if (signal_type != nullptr)
        *signal_type = nodes->get_signal_type(node);
    if (alias != nullptr)
        *alias = QString::fromUtf8(nodes->get_node_alias(node));
    if (debug_port_name != nullptr)
        *debug_port_name = nodes->is_debug_port(node) ? QString::fromUtf8(nodes->get_debug_port_name(node))
                                                      : QString();
    // Read once from the shown list; one wire can be enabled for data and trigger at the same
    // time.
    const SDR_DATA_WIRE_CAPTURE_TYPE capture = nodes->get_capture_type(node);
    if (data_enabled != nullptr)
        *data_enabled = is_data_capture(capture);
    if (trigger_enabled != nullptr)
        *trigger_enabled = is_trigger_capture(capture);
    // A level outside -3 up to the trigger's level count leaves *condition as the caller set it.
    if (condition != nullptr && m_tx_trigger != nullptr && level >= -3
        && level < m_tx_trigger->get_trigger_level()) {
        // A pre-synthesis row on an advanced level has no basic condition to show. Rows of other
        // tap modes keep theirs, which is what update_advanced_trigger_pattern collects.
        if (is_advanced_trigger(level, -1) && nodes->get_tap_mode(node) == SDR_TAP_PRE_SYNTHESIS) {
            *condition = SDR_COND_ADVANCED;
        } else if (level < 0) {
            // The condition lives in the trigger's list; the shown list may be the data list.
            const int row = nodes == m_tx_trigger ? node : m_tx_trigger->find_node(nodes->get_node_name(node));
            *condition = row >= 0 ? m_tx_trigger->get_storage_qualifier_condition(row, level + 3)
                                  : SDR_COND_DONT_CARE;
        } else {
            // As above, a row of the data list is matched to the trigger by node name. A node the
            // trigger does not hold gives -1 and reads as don't care.
            const int row = nodes == m_tx_trigger ? node : m_tx_trigger->find_node(nodes->get_node_name(node));
            *condition = row >= 0 ? m_tx_trigger->get_trigger_condition(row, level) : SDR_COND_DONT_CARE;
        }
    }
    return true;
}

// Having no trigger counts as success, since there is nothing to bring into line.
bool RURU_TX_MANAGER::sync_upon_capture_type_change()
{
    if (is_empty() || m_tx_trigger == nullptr)
        return true;
    return m_tx_trigger->sync_upon_capture_type_change();
}

// The width comes from the trigger's list, so the count is the same in every tab.
int RURU_TX_MANAGER::get_data_nodes_used(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    return trigger != nullptr ? trigger->get_data_wire_width() : 0;
}

int RURU_TX_MANAGER::get_trigger_nodes_used(int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    return trigger != nullptr ? trigger->get_trigger_wire_width() : 0;
}

// Reserved sizes belong to the signal set, unlike the used counts, which come from the trigger. An
// instance can therefore have one without the other.
int RURU_TX_MANAGER::get_data_nodes_allocated(int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    return set != nullptr ? set->get_reserved_data_node_size() : 0;
}

int RURU_TX_MANAGER::get_trigger_nodes_allocated(int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    return set != nullptr ? set->get_reserved_trigger_node_size() : 0;
}

// Setting the value already held succeeds without marking the setup modified or redrawing.
bool RURU_TX_MANAGER::set_data_nodes_allocated(int value, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    if (set == nullptr)
        return false;
    if (set->get_reserved_data_node_size() == value)
        return true;
    set->set_reserved_data_node_size(value);
    update_modified_flag();
    update_all_views(nullptr, 0x20000001);
    return true;
}

// Same rule as for the data nodes: false means there is no signal set, not that the value was
// unchanged.
bool RURU_TX_MANAGER::set_trigger_nodes_allocated(int value, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    if (set == nullptr)
        return false;
    if (set->get_reserved_trigger_node_size() == value)
        return true;
    set->set_reserved_trigger_node_size(value);
    update_modified_flag();
    update_all_views(nullptr, 0x20000001);
    return true;
}

// Warns but does not block: the result is true with or without a clock. The clock matters only
// once at least one data or trigger node is in use.
bool RURU_TX_MANAGER::check_nodes_allocated(int instance)
{
    if (get_data_nodes_used(instance) > 0 || get_trigger_nodes_used(instance) > 0) {
        QString clock;
        // A failed lookup and an empty clock name are treated alike.
        if (!get_clock(&clock, instance) || clock.isEmpty()) {
            ruru_show_msg(MSG_RURU::O::MISSING_LUMISCOPE_CLOCK_ASSIGNMENT_ITEM());
        }
    }
    return true;
}

// ---- rows of the shown list --------------------------------------------------------------

bool RURU_TX_MANAGER::is_standalone_node(int node)
{
    // This and the row tests that follow look at the shown list of the current instance and answer
    // false when there is none.
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    return nodes != nullptr && nodes->get_node_display_type(node) == SDR_NODE_STANDALONE;
}

bool RURU_TX_MANAGER::is_group_node(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    return nodes != nullptr && is_group_kind(nodes->get_node_display_type(node));
}

// True for the last member as well; is_last_group_member singles that one out.
bool RURU_TX_MANAGER::is_group_member(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    return nodes != nullptr && is_member_kind(nodes->get_node_display_type(node));
}

bool RURU_TX_MANAGER::is_last_group_member(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    return nodes != nullptr && nodes->get_node_display_type(node) == SDR_NODE_LAST_GROUP_MEMBER;
}

// The first member is the one directly below its group row: with a group at 3 it is row 4. A row
// marked as last member does not count here, even in that place.
bool RURU_TX_MANAGER::is_first_group_member(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    return nodes != nullptr && node >= 1 && nodes->get_node_display_type(node) == SDR_NODE_GROUP_MEMBER
           && is_group_kind(nodes->get_node_display_type(node - 1));
}

// Asks the list itself rather than deriving the answer from the row kind.
bool RURU_TX_MANAGER::is_node_expanded(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    return nodes != nullptr && nodes->is_group_member_expanded(node);
}

// Row kinds of the shown list: in the Data tab the data list may lack rows the trigger keeps
// (a node deleted there), and the view's rows are the data list's.
bool RURU_TX_MANAGER::is_parent_item(int node, int instance)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(instance);
    return nodes != nullptr && is_group_kind(nodes->get_node_display_type(node));
}

// Takes an instance, unlike is_group_member, and again uses the list shown for it.
bool RURU_TX_MANAGER::is_child_item(int node, int instance)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(instance);
    return nodes != nullptr && is_member_kind(nodes->get_node_display_type(node));
}

// Members follow their group row without a gap, so counting stops at the first row of another
// kind. With a group at 2, members at 3 to 5 and a single node at 6, the answer is 3.
int RURU_TX_MANAGER::get_child_item_count(int node, int instance)
{
    if (!is_parent_item(node, instance))
        return 0;
    const int count = get_node_count(instance);
    int children = 0;
    for (int i = node + 1; i < count && is_child_item(i, instance); ++i)
        ++children;
    return children;
}

// An explicit instance is read from its trigger; only -1 follows the shown list. The result is
// true in every case, and a missing list reads as false in *lsb_to_msb.
bool RURU_TX_MANAGER::get_node_lsb_to_msb(int node, bool* lsb_to_msb, int instance)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr
                                 : instance != -1 ? get_trigger_nodes(instance)
                                                  : get_nodes(-1);
    if (lsb_to_msb != nullptr)
        *lsb_to_msb = nodes != nullptr && nodes->get_node_lsb_to_msb(node);
    return true;
}

// Picks its list as get_node_lsb_to_msb does. Here the result does carry meaning: false when the
// type is SDR_GTYPE_INVALID, which is also what a missing list gives.
bool RURU_TX_MANAGER::get_node_group_display_type(int node, SDR_DATA_GROUP_DISPLAY_TYPE* type, int instance)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr
                                 : instance != -1 ? get_trigger_nodes(instance)
                                                  : get_nodes(-1);
    const SDR_DATA_GROUP_DISPLAY_TYPE value = nodes != nullptr ? nodes->get_node_group_display_type(node)
                                                               : SDR_GTYPE_INVALID;
    if (type != nullptr)
        *type = value;
    return value != SDR_GTYPE_INVALID;
}

// Reads the trigger's list, so in the Data tab the shown row index must first be matched to a
// trigger row.
SDR_DATA_WIRE_CAPTURE_TYPE RURU_TX_MANAGER::get_node_capture_type(int node)
{
    SDR_TX_TRIGGER* nodes = is_empty() ? nullptr : get_trigger_nodes(-1);
    return nodes != nullptr ? nodes->get_capture_type(node) : SDR_CAPTURE_NONE;
}

bool RURU_TX_MANAGER::is_node_invalid(int node)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    // In setup mode the trigger's list is taken directly, without asking get_nodes.
    SDR_TX_SIGNAL_NODES* shown = is_setup_mode() ? trigger : get_nodes(-1);
    if (shown == nullptr || shown == trigger)
        return trigger->is_node_invalid(node);
    // The mark lives on the trigger's list; a data row finds it by its name.
    const int row = trigger->find_node(shown->get_node_name(node));
    // A data row whose node is missing from the trigger has no mark to find and counts as valid.
    return row >= 0 && trigger->is_node_invalid(row);
}

// For a single row: hidden when it is neither fully nor partly enabled for storage. Row -1 asks
// whether all rows are hidden.
bool RURU_TX_MANAGER::is_node_hidden_in_storage_qualifier_mode(int node)
{
    if (node == -1) {
        const int count = get_node_count(-1);
        for (int i = 0; i < count; ++i) {
            // One visible row settles the question, so the loop ends there.
            if (!is_node_hidden_in_storage_qualifier_mode(i))
                return false;
        }
        // An empty list does not count as all hidden.
        return count > 0;
    }
    bool partial = false;
    const bool enabled = RURU_NODE(this, node, -1).is_storage_enabled(&partial);
    // A partly enabled row, such as a group with just some members enabled, stays visible.
    return !enabled && !partial;
}

// Follows the same pattern for trigger enables, including row -1 and the empty list.
bool RURU_TX_MANAGER::is_node_hidden_in_advanced_mode(int node)
{
    if (node == -1) {
        const int count = get_node_count(-1);
        for (int i = 0; i < count; ++i) {
            if (!is_node_hidden_in_advanced_mode(i))
                return false;
        }
        return count > 0;
    }
    bool partial = false;
    // The level passed, -4, lies below the lowest condition level, -3.
    const bool enabled = RURU_NODE(this, node, -1).is_trigger_enabled(&partial, -4);
    return !enabled && !partial;
}

// ---- edits of the shown list -------------------------------------------------------------

int RURU_TX_MANAGER::get_group_link_type() const
{
    // The group itself is linked in any case; the settings add what goes along with it. With order
    // and mnemonics on, the result is SDR_LINK_GROUP, SDR_LINK_ORDER and SDR_LINK_MNEMONICS
    // combined.
    int link = SDR_LINK_GROUP;
    if (m_cfg_link_properties)
        link |= SDR_LINK_PROPERTIES;
    if (m_cfg_link_order)
        link |= SDR_LINK_ORDER;
    if (m_cfg_link_mnemonics)
        link |= SDR_LINK_MNEMONICS;
    return link;
}

// Groups the rows first, as there must be a group at first before it can be linked to its
// counterpart. With linking on, the result is that of the link step.
bool RURU_TX_MANAGER::group_node(int first, int last)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    bool rc = nodes->group_node(first, last, 0);
    if (rc && m_cfg_link_groups)
        rc = nodes->link_group_node(first, get_group_link_type());
    update_modified_flag();
    return rc;
}

bool RURU_TX_MANAGER::ungroup_node(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    // With linked groups, the group goes from both tabs, also one read from a setup that did
    // not link it: linking it first makes the other tab's group of its wires the same one.
    if (m_cfg_link_groups && is_group_node(node) && !(nodes->get_group_link_flags(node) & SDR_LINK_GROUP))
        nodes->link_group_node(node, get_group_link_type());
    // Comes after the linking, because the group row and its link flags are gone once it is split.
    const bool rc = nodes->ungroup_node(node);
    update_modified_flag();
    return rc;
}

// The modified flag is worked out again whether or not the list accepted the toggle.
bool RURU_TX_MANAGER::toggle_node(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    const bool rc = nodes->toggle_node(node);
    update_modified_flag();
    return rc;
}

// Returns the list's own answer, and -1 without a list, which is also the failure value
// insert_plugin_data_node tests for.
int RURU_TX_MANAGER::copy_before_node(int first, int last, int before, bool join)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return -1;
    const int rc = nodes->copy_before_node(first, last, before, join);
    update_modified_flag();
    return rc;
}

// Keeps to the same result rule as copy_before_node.
int RURU_TX_MANAGER::move_before_node(int first, int last, int before, bool join)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return -1;
    const int rc = nodes->move_before_node(first, last, before, join);
    update_modified_flag();
    return rc;
}

bool RURU_TX_MANAGER::delete_node(const QString& name)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    const bool rc = nodes->delete_node(name.toLocal8Bit().constData());
    if (rc)
        update_modified_flag();
    return rc;
}

// Returns how many rows went, which is 0 without a list. The modified flag is touched only if
// something was removed.
int RURU_TX_MANAGER::delete_node(int first, int last)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return 0;
    const int removed = nodes->delete_node(first, last);
    if (removed > 0)
        update_modified_flag();
    return removed;
}

bool RURU_TX_MANAGER::is_node_deletable(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    // Under this lock mode pre-synthesis rows must stay, whatever the list itself would allow.
    // Other rows are left to the list's own rule.
    if (get_lock_mode(false) == RURU_LOCK_MODE_ALLOW_INCREMENTAL
        && nodes->get_tap_mode(node) == SDR_TAP_PRE_SYNTHESIS)
        return false;
    return nodes->is_node_deletable(node);
}

// A refused change leaves the modified flag alone.
bool RURU_TX_MANAGER::set_node_lsb_to_msb(int node, bool lsb_to_msb)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    const bool rc = nodes->set_node_lsb_to_msb(node, lsb_to_msb);
    if (rc)
        update_modified_flag();
    return rc;
}

bool RURU_TX_MANAGER::set_node_group_display_type(int node, SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    const bool rc = nodes->set_node_group_display_type(node, type);
    if (rc)
        update_modified_flag();
    return rc;
}

// An empty name is refused before the list is asked.
bool RURU_TX_MANAGER::rename_node(int node, const QString& name)
{
    if (name.isEmpty())
        return false;
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    const bool rc = nodes->rename_node(node, name.toLocal8Bit().constData());
    if (rc) {
        // A new name can change whether the node is valid, so this is checked before the views are
        // redrawn and show the mark.
        check_node_validity(-1);
        update_modified_flag();
        update_all_views(nullptr, 0x24000012);
    }
    return rc;
}

// Sets the group's own name; rename_node is the way for single nodes.
bool RURU_TX_MANAGER::rename_group(int node, const QString& name)
{
    if (name.isEmpty())
        return false;
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    // With linked groups a rename is one in both tabs, as Ungroup is, also of a group read from
    // a setup that did not link it.
    if (m_cfg_link_groups && is_group_node(node) && !(nodes->get_group_link_flags(node) & SDR_LINK_GROUP))
        nodes->link_group_node(node, get_group_link_type());
    // Must follow the linking above, or the new name would reach the group in just one tab.
    const bool rc = nodes->set_group_node_name(node, name.toLocal8Bit().constData());
    if (rc) {
        update_modified_flag();
        update_all_views(nullptr, 0x20000002);
    }
    return rc;
}

// Passes null on when there is no list, which the other overload refuses.
bool RURU_TX_MANAGER::set_node_alias(int node, const QString& alias)
{
    return set_node_alias(is_empty() ? nullptr : get_nodes(-1), node, alias);
}

// Takes the list as an argument, so it is not bound to the shown one. An alias already used by
// another row gets a number added instead of being turned down.
bool RURU_TX_MANAGER::set_node_alias(SDR_TX_SIGNAL_NODES* nodes, int node, const QString& alias)
{
    if (nodes == nullptr)
        return false;
    if (alias.isEmpty()) {
        // A null alias clears the row's alias. No numbering is needed here, as an empty alias
        // cannot clash.
        const bool rc = nodes->set_node_alias(node, nullptr);
        update_modified_flag();
        return rc;
    }
    const int count = nodes->get_node_count();
    // Checked before any attempt, so that a bad index is not mistaken for a clash and retried
    // count times.
    if (node < 0 || node >= count)
        return false;
    bool accepted = nodes->set_node_alias(node, alias.toLocal8Bit().constData());
    // A refusal is a clash with another row's alias. At most count - 1 other rows hold an
    // alias, so one of the first count numbered forms is free; a list that refuses them all
    // refuses for another reason, and the alias stays as it was.
    for (int n = 1; !accepted && n <= count; ++n) {
        // With "clk" and "clk (1)" already taken, the row ends up as "clk (2)".
        const QString numbered = QStringLiteral("%1 (%2)").arg(alias).arg(n);
        accepted = nodes->set_node_alias(node, numbered.toLocal8Bit().constData());
    }
    if (!accepted)
        return false;
    update_modified_flag();
    return true;
}

// Returns true in every case; a missing list or alias gives an empty string.
bool RURU_TX_MANAGER::get_node_alias(int node, QString* alias)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    const char* text = nodes != nullptr ? nodes->get_node_alias(node) : nullptr;
    if (alias != nullptr)
        *alias = text != nullptr ? QString::fromUtf8(text) : QString();
    return true;
}

// ---- enables, tap mode and basic conditions (trigger's list) -----------------------------

bool RURU_TX_MANAGER::toggle_data(int node)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    SDR_DATA_WIRE_CAPTURE_TYPE next;
    // Flips the data half and leaves the trigger half as it is: a trigger-only wire becomes data
    // and trigger, and a second toggle brings it back. The default covers a wire captured for
    // neither.
    switch (trigger->get_capture_type(node)) {
    case SDR_CAPTURE_DATA: next = SDR_CAPTURE_NONE; break;
    case SDR_CAPTURE_TRIGGER: next = SDR_CAPTURE_DATA_AND_TRIGGER; break;
    case SDR_CAPTURE_DATA_AND_TRIGGER: next = SDR_CAPTURE_TRIGGER; break;
    default: next = SDR_CAPTURE_DATA; break;
    }
    return set_node_capture_type(node, next);
}

bool RURU_TX_MANAGER::toggle_trigger(int node)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    SDR_DATA_WIRE_CAPTURE_TYPE next;
    // The mirror image of toggle_data: the trigger half flips and the data half stays. Data only
    // becomes both, and both becomes data only.
    switch (trigger->get_capture_type(node)) {
    case SDR_CAPTURE_DATA: next = SDR_CAPTURE_DATA_AND_TRIGGER; break;
    case SDR_CAPTURE_TRIGGER: next = SDR_CAPTURE_NONE; break;
    case SDR_CAPTURE_DATA_AND_TRIGGER: next = SDR_CAPTURE_DATA; break;
    default: next = SDR_CAPTURE_TRIGGER; break;
    }
    return set_node_capture_type(node, next);
}

// Both toggles end here, so the modified flag is handled in one place and only after the trigger
// accepted the type.
bool RURU_TX_MANAGER::set_node_capture_type(int node, SDR_DATA_WIRE_CAPTURE_TYPE type)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    const bool rc = trigger->set_capture_type(node, type);
    if (rc)
        update_modified_flag();
    return rc;
}

// Sets a given mode; the row is one of the trigger's list, as with the capture type.
bool RURU_TX_MANAGER::set_node_tap_mode(int node, SDR_DATA_WIRE_TAP_MODE mode)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    const bool rc = trigger->set_tap_mode(node, mode);
    if (rc)
        update_modified_flag();
    return rc;
}

bool RURU_TX_MANAGER::toggle_node_tap_mode(int node)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    bool rc;
    // Swaps pre-synthesis and post-fitting. A row in any other mode is left alone and the setup is
    // not marked.
    switch (trigger->get_tap_mode(node)) {
    case SDR_TAP_PRE_SYNTHESIS: rc = trigger->set_tap_mode(node, SDR_TAP_POST_FITTING); break;
    case SDR_TAP_POST_FITTING: rc = trigger->set_tap_mode(node, SDR_TAP_PRE_SYNTHESIS); break;
    default: return false;
    }
    update_modified_flag();
    return rc;
}

// Writes a basic condition in the trigger's list. On a group row it goes to every member; on a
// member it goes to that row alone, but the group's plug-in symbol is still dropped.
bool RURU_TX_MANAGER::set_trigger(int node, int level, SDR_DATA_TRIGGER_CONDITION condition, int instance)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(instance);
    if (trigger == nullptr)
        return false;
    if (level < -3) {
        RURU_REPORT("nLevelIndex >= -3 && nLevelIndex <= -1", SOURCE);
        return false;
    }
    // One writer for both kinds of level: -1 becomes qualifier slot 2, while 0 and up are used as
    // they are.
    auto set_one = [&](int row) {
        return level < 0 ? trigger->set_storage_qualifier_condition(row, level + 3, condition)
                         : trigger->set_trigger_condition(row, level, condition);
    };
    const int count = trigger->get_node_count();
    if (node < 0 || node >= count)
        return set_one(node);  // the host records the bad index
    bool rc = false;
    const SDR_DATA_NODE_DISPLAY_TYPE kind = trigger->get_node_display_type(node);
    if (is_group_kind(kind)) {
        // A basic condition on the bus replaces the plug-in symbol chosen for it.
        set_plugin_trigger_condition_symbol(QString(), node, level, instance);
        // set_one stands before the || on purpose: with rc first, the members after the first
        // success would be skipped. The result is true if at least one member was set.
        for (int i = node + 1; i < count && is_member_kind(trigger->get_node_display_type(i)); ++i)
            rc = set_one(i) || rc;
    } else {
        if (is_member_kind(kind)) {
            // Walks up to the nearest group row, since a symbol chosen for the whole bus no longer
            // fits once one of its bits is changed. For member 5 of a group at 3 it passes row 4
            // and clears the symbol at 3.
            for (int i = node - 1; i >= 0; --i) {
                if (is_group_kind(trigger->get_node_display_type(i))) {
                    set_plugin_trigger_condition_symbol(QString(), i, level, instance);
                    break;
                }
            }
        }
        rc = set_one(node);
    }
    if (rc)
        update_modified_flag();
    return rc;
}

// ---- counts of data and trigger nodes ----------------------------------------------------

int RURU_TX_MANAGER::get_veltor_data_nodes_allocated(int instance)
{
    // A second pair of counts in the signal set, kept apart from the reserved sizes.
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    return set != nullptr ? set->get_veltor_data_node_size() : 0;
}

int RURU_TX_MANAGER::get_veltor_trigger_nodes_allocated(int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    return set != nullptr ? set->get_veltor_trigger_node_size() : 0;
}

// As with the reserved sizes, an unchanged value returns true early and spares the flag update and
// redraw.
bool RURU_TX_MANAGER::set_veltor_data_nodes_allocated(int value, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    if (set == nullptr)
        return false;
    if (set->get_veltor_data_node_size() == value)
        return true;
    set->set_veltor_data_node_size(value);
    update_modified_flag();
    update_all_views(nullptr, 0x20000001);
    return true;
}

// Differs from the data version only in the count it writes; false again means no signal set.
bool RURU_TX_MANAGER::set_veltor_trigger_nodes_allocated(int value, int instance)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(instance);
    if (set == nullptr)
        return false;
    if (set->get_veltor_trigger_node_size() == value)
        return true;
    set->set_veltor_trigger_node_size(value);
    update_modified_flag();
    update_all_views(nullptr, 0x20000001);
    return true;
}

// The text forms serve the current instance. For the two used counts the result tells whether the
// count is non-zero, so false with text "0" is a normal answer.
bool RURU_TX_MANAGER::get_data_nodes_used(QString* text)
{
    const int count = get_data_nodes_used(-1);
    if (text != nullptr)
        *text = QString::number(count);
    return count != 0;
}

bool RURU_TX_MANAGER::get_trigger_nodes_used(QString* text)
{
    const int count = get_trigger_nodes_used(-1);
    if (text != nullptr)
        *text = QString::number(count);
    return count != 0;
}

// Unlike the used counts, the allocated ones return true whatever the value, so a 0 cannot be told
// from the result.
bool RURU_TX_MANAGER::get_data_nodes_allocated(QString* text)
{
    if (text != nullptr)
        *text = QString::number(get_data_nodes_allocated(-1));
    return true;
}

bool RURU_TX_MANAGER::get_trigger_nodes_allocated(QString* text)
{
    if (text != nullptr)
        *text = QString::number(get_trigger_nodes_allocated(-1));
    return true;
}

bool RURU_TX_MANAGER::get_veltor_data_nodes_allocated(QString* text)
{
    if (text != nullptr)
        *text = QString::number(get_veltor_data_nodes_allocated(-1));
    return true;
}

bool RURU_TX_MANAGER::get_veltor_trigger_nodes_allocated(QString* text)
{
    if (text != nullptr)
        *text = QString::number(get_veltor_trigger_nodes_allocated(-1));
    return true;
}

// Text that parse_allocation refuses gives false before the signal set is touched; good text goes
// through the numeric setter and its no-change rule.
bool RURU_TX_MANAGER::set_data_nodes_allocated(const QString& text)
{
    int value = 0;
    return parse_allocation(text, &value) && set_data_nodes_allocated(value, -1);
}

bool RURU_TX_MANAGER::set_trigger_nodes_allocated(const QString& text)
{
    int value = 0;
    return parse_allocation(text, &value) && set_trigger_nodes_allocated(value, -1);
}

// Bound by the same limit as the reserved counts, MAX_NODES_PER_INSTANCE.
bool RURU_TX_MANAGER::set_veltor_data_nodes_allocated(const QString& text)
{
    int value = 0;
    return parse_allocation(text, &value) && set_veltor_data_nodes_allocated(value, -1);
}

bool RURU_TX_MANAGER::set_veltor_trigger_nodes_allocated(const QString& text)
{
    int value = 0;
    return parse_allocation(text, &value) && set_veltor_trigger_nodes_allocated(value, -1);
}

// ---- other operations --------------------------------------------------------------------

bool RURU_TX_MANAGER::is_using_pre_synthesis_filter()
{
    // Starts from the user's setting and then corrects it for the compile mode and the lock.
    bool filter = m_using_pre_synthesis_filter;
    if (!filter) {
        // Post-fitting nodes need incremental compilation; without it only the
        // pre-synthesis names are of use.
        if (is_incremental_compile())
            return false;
        filter = true;
    }
    // This lock mode overrules everything before it, even a setting that is switched on. With the
    // setting off and no incremental compile, the filter is in use unless this lock applies.
    return get_lock_mode(false) == RURU_LOCK_MODE_ALLOW_INCREMENTAL ? false : filter;
}

// Works on the signal set directly, so the result does not depend on the open tab. The node must
// already be in the set; an unknown name gives false.
bool RURU_TX_MANAGER::insert_plugin_data_node(const QString& name)
{
    SDR_TX_SIGNAL_SET* set = is_empty() ? nullptr : get_signal_nodes(-1);
    if (set == nullptr)
        return false;
    const int node = set->find_node(name.toLocal8Bit().constData());
    if (node < 0)
        return false;
    // The single row is copied to before the row count, which is the end of the list. The original
    // row stays where it is, and the copy joins no group.
    return set->copy_before_node(node, node, set->get_node_count(), false) != -1;
}
