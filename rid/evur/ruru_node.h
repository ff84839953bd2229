#pragma once
// A handle on one row of an instance's shown node list (the manager's get_nodes(instance)):
// it keeps the manager, that list and the row index, owns nothing and cannot fail. A group
// row answers for its members (on when any member is, partial when they differ) and applies a
// change to each member. Group structure always comes from the current instance's shown list.
// Nothing here opens an undo step or sends a hint: callers bracket changes and broadcast.

#include "sdr_enums.h"

class RURU_TX_MANAGER;
class SDR_TX_SIGNAL_NODES;
class SDR_TX_TRIGGER;

class RURU_NODE {
public:
    // instance -1 is the current instance; it only chooses the list.
    RURU_NODE(RURU_TX_MANAGER* manager, int node, int instance);
    virtual ~RURU_NODE();

    int get_index() const { return m_node; }

    // The row's own values (a group row answers for its own row).
    // The name as the list stores it ('|'-separated hierarchical path, 8-bit text).
    const char* get_name() const;
    const char* get_alias() const;
    SDR_DATA_SIGNAL_TYPE get_type() const;
    SDR_DATA_WIRE_CAPTURE_TYPE get_capture_type() const;
    // The row relation: 0 standalone, 1 or 2 group row, 3 or 4 member.
    SDR_DATA_NODE_DISPLAY_TYPE get_parent() const;
    // The debug port's name, null when the node is no debug port.
    const char* get_debug_port_out() const;
    // Levels 0 to 9: the trigger condition; -3 to -1: the storage-qualifier condition.
    SDR_DATA_TRIGGER_CONDITION get_trigger_pattern(int level) const;
    bool is_parent() const;
    bool is_child() const;
    // A group row: 2 when every member is 2 (also without members), else 0.
    SDR_DATA_WIRE_TAP_MODE get_tap_mode() const;

    // Queries: partial (when given) tells whether a group row's members differ.
    bool is_data_enabled(bool* partial = nullptr) const;
    // Levels -3..-1 ask for the storage-qualifier enable, others for the trigger enable; -4
    // asks for the plain trigger enable, whatever the levels use. At a level with an advanced
    // condition only post-fitting nodes count, and only without incremental compilation.
    bool is_trigger_enabled(bool* partial, int level) const;
    bool is_storage_enabled(bool* partial = nullptr) const;
    // A group row counts only its members whose storage is enabled.
    bool is_transition_enabled(bool* partial = nullptr) const;
    bool is_signal_inverted(bool* partial = nullptr) const;
    bool is_debug_port_out_enabled(bool* partial = nullptr) const;

    // Changes. A toggle flips a single node; on a group row it switches a group that is fully
    // on off and any other group fully on. enable_ sets the value, writing only the nodes
    // that differ.
    void toggle_data();
    void enable_data(bool enable);
    void toggle_trigger();
    void enable_trigger(bool enable);
    void toggle_storage();
    void enable_storage(bool enable);
    void toggle_transition();
    // A group row sets every member, also those whose storage is disabled.
    void enable_transition(bool enable);
    void toggle_signal_inverted();
    void enable_signal_inverted(bool enable);

private:
    // Whether the index is a row of the handle's list; reads of other rows give defaults.
    bool has_row() const;
    // The trigger list the trigger-only values live in; null while the handle's list is the
    // signal set's (the Data tab), which has none of them.
    SDR_TX_TRIGGER* trigger_nodes() const;

    // The members of this group row, in order (none for a row without members).
    template <class VISIT>
    void for_each_member(VISIT visit) const;
    // The group answer of a query over the members; `counts` skips members that do not take
    // part.
    template <class QUERY, class COUNTS>
    bool group_answer(bool* partial, QUERY query, COUNTS counts) const;
    template <class QUERY>
    bool group_answer(bool* partial, QUERY query) const;
    bool is_single_trigger_enabled(int level) const;

    RURU_TX_MANAGER* m_tx_manager;
    SDR_TX_SIGNAL_NODES* m_nodes;
    int m_node;
};
