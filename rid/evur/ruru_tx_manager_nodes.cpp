// Node lists: which list is shown, reading rows, and the counts of used and reserved nodes.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"
#include "ruru_msgs.h"

namespace {
const char* const SOURCE = "rid/evur/ruru_tx_manager";
}

SDR_TX_TRIGGER* RURU_TX_MANAGER::get_trigger_nodes(int instance)
{
    SDR_TX_TRIGGER* return_value = instance == -1 ? m_tx_trigger
                                   : m_tx_session != nullptr ? m_tx_session->get_trigger_at(instance, false)
                                                             : nullptr;
    if (return_value == nullptr)
        RURU_REPORT("return_value", SOURCE);
    return return_value;
}

SDR_TX_SIGNAL_SET* RURU_TX_MANAGER::get_signal_nodes(int instance)
{
    SDR_TX_SIGNAL_SET* return_value = instance == -1 ? m_tx_signals
                                      : m_tx_session != nullptr ? m_tx_session->get_signal_set_at(instance, false)
                                                                : nullptr;
    if (return_value == nullptr)
        RURU_REPORT("return_value", SOURCE);
    return return_value;
}

SDR_TX_SIGNAL_NODES* RURU_TX_MANAGER::get_nodes(int instance)
{
    if (m_list_view_mode || is_data_mode(instance))
        return get_signal_nodes(instance);
    return get_trigger_nodes(instance);
}

int RURU_TX_MANAGER::get_node_count(int instance)
{
    if (is_empty())
        return 0;
    SDR_TX_SIGNAL_NODES* nodes = get_nodes(instance);
    return nodes != nullptr ? nodes->get_node_count() : 0;
}

int RURU_TX_MANAGER::get_trigger_node_count(int instance)
{
    if (is_empty())
        return 0;
    SDR_TX_TRIGGER* nodes = get_trigger_nodes(instance);
    return nodes != nullptr ? nodes->get_node_count() : 0;
}

SDR_DATA_WIRE_TAP_MODE RURU_TX_MANAGER::get_node_tap_mode(int node, int instance)
{
    SDR_TX_TRIGGER* nodes = is_empty() ? nullptr : get_trigger_nodes(instance);
    return nodes != nullptr ? nodes->get_tap_mode(node) : SDR_TAP_PRE_SYNTHESIS;
}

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
    const SDR_DATA_WIRE_CAPTURE_TYPE capture = nodes->get_capture_type(node);
    if (data_enabled != nullptr)
        *data_enabled = capture == SDR_CAPTURE_DATA || capture == SDR_CAPTURE_DATA_AND_TRIGGER;
    if (trigger_enabled != nullptr)
        *trigger_enabled = capture == SDR_CAPTURE_TRIGGER || capture == SDR_CAPTURE_DATA_AND_TRIGGER;
    if (condition != nullptr && m_tx_trigger != nullptr && level >= -3
        && level < m_tx_trigger->get_trigger_level()) {
        if (is_advanced_trigger(level, -1) && nodes->get_tap_mode(node) == SDR_TAP_PRE_SYNTHESIS) {
            *condition = SDR_COND_ADVANCED;
        } else if (level < 0) {
            // The condition lives in the trigger's list; the shown list may be the data list.
            const int row = nodes == m_tx_trigger ? node : m_tx_trigger->find_node(nodes->get_node_name(node));
            *condition = row >= 0 ? m_tx_trigger->get_storage_qualifier_condition(row, level + 3)
                                  : SDR_COND_DONT_CARE;
        } else {
            const int row = nodes == m_tx_trigger ? node : m_tx_trigger->find_node(nodes->get_node_name(node));
            *condition = row >= 0 ? m_tx_trigger->get_trigger_condition(row, level) : SDR_COND_DONT_CARE;
        }
    }
    return true;
}

bool RURU_TX_MANAGER::sync_upon_capture_type_change()
{
    if (is_empty() || m_tx_trigger == nullptr)
        return true;
    return m_tx_trigger->sync_upon_capture_type_change();
}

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

bool RURU_TX_MANAGER::check_nodes_allocated(int instance)
{
    if (get_data_nodes_used(instance) > 0 || get_trigger_nodes_used(instance) > 0) {
        QString clock;
        if (!get_clock(&clock, instance) || clock.isEmpty()) {
            MSG_BASE* msg = MSG_RURU::O::MISSING_LUMISCOPE_CLOCK_ASSIGNMENT_ITEM();
            msg->show(0);
            delete msg;
        }
    }
    return true;
}

bool RURU_TX_MANAGER::check_node_validity(int)
{
    // Node validation against the design database comes with node insertion.
    return true;
}
