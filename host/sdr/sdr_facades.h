/*
 * Implements the editing interfaces of a signal set and of its triggers on top of shared state
 * objects. One template carries the node-list work, and a single pointer, null for the data list,
 * decides whether it acts on D or T. The two final classes add their own settings and reach them
 * through st(), which asks the data object for its state on each call, so facades over the same
 * object see the same values. The power-up view flag is the exception, as it lives in the trigger
 * facade itself. The facades hold plain pointers, so the data objects must outlive them.
 */
#pragma once
// Editor facades of a signal set (its data list D) and of a trigger (its list T): one node-list
// implementation shared by both, then the settings of each.

#include "sdr_model.h"

namespace sdr {

// The node-list operations of SDR_TX_SIGNAL_NODES over one list, with the rules that tie the
// two lists together: D follows T's capture types, and linked groups mirror each other.
template <class BASE>
class SDR_NODES_FACADE : public BASE {
public:
    // Both pointers are kept as given and there is no destructor here to free them. The trigger
    // argument doubles as the choice of list: null selects D, anything else selects T of that
    // trigger.
    SDR_NODES_FACADE(SDR_SIGNAL_SET_DATA* set, SDR_TRIGGER_DATA* trigger) : m_set(set), m_trigger(trigger) {}

    // The cast to int keeps the count comparable with the signed node indexes used throughout,
    // where a negative index can be tested for. Valid indexes run from 0 to the count minus 1.
    int get_node_count() const override { return int(rows().size()); }
    // The bodies declared without a definition here belong to a template, so the unit that defines
    // them has to instantiate them for both SDR_TX_SIGNAL_SET and SDR_TX_TRIGGER, or linking
    // fails.
    int find_node(const char* name) const override;
    const char* get_node_name(int node) const override;
    SDR_DATA_NODE_DISPLAY_TYPE get_node_display_type(int node) const override;
    SDR_DATA_SIGNAL_TYPE get_signal_type(int node) const override;
    SDR_DATA_WIRE_TAP_MODE get_tap_mode(int node) const override;
    bool set_tap_mode(int node, SDR_DATA_WIRE_TAP_MODE mode) override;
    SDR_DATA_WIRE_CAPTURE_TYPE get_capture_type(int node) const override;
    // On a trigger list this is more than a row setting: the capture type also governs whether the
    // name belongs in D, so a change here has to be carried over to the data list.
    bool set_capture_type(int node, SDR_DATA_WIRE_CAPTURE_TYPE type) override;
    const char* get_node_alias(int node) const override;
    bool set_node_alias(int node, const char* alias) override;
    bool is_node_invalid(int node) const override;
    bool set_node_invalid(int node, bool invalid) override;
    SDR_DATA_GROUP_DISPLAY_TYPE get_node_group_display_type(int node) const override;
    bool set_node_group_display_type(int node, SDR_DATA_GROUP_DISPLAY_TYPE type) override;
    bool get_node_lsb_to_msb(int node) const override;
    bool set_node_lsb_to_msb(int node, bool lsb_to_msb) override;
    const char* get_node_mnemonics_table_name(int node) const override;
    bool set_node_mnemonics_table_name(int node, const char* table) override;
    int get_group_link_flags(int node) const override;
    bool is_debug_port(int node) const override;
    const char* get_debug_port_name(int node) const override;
    bool is_node_signal_inverted(int node) const override;
    bool set_node_signal_inverted(int node, bool inverted) override;
    bool is_storage_qualifier_type(int node) const override;
    bool set_node_storage_qualifier_type(int node, bool sq_input) override;
    bool is_group_member_expanded(int node) const override;
    int get_data_wire_index(int node) const override;

    // Because the caller may allow duplicates, a name need not identify one row. Code that must
    // hit a certain row should work with its index rather than look the name up again.
    int insert(const char* name, SDR_DATA_SIGNAL_TYPE type, SDR_DATA_WIRE_TAP_MODE tap,
               bool allow_duplicate) override;
    bool group_node(int first, int last, int flags) override;
    bool link_group_node(int group, int link_flags) override;
    bool ungroup_node(int group) override;
    bool toggle_node(int group) override;
    bool is_node_deletable(int node) const override;
    int copy_before_node(int first, int last, int before, bool flag) override;
    int move_before_node(int first, int last, int before, bool flag) override;
    // Takes a name, while the overload below takes an index range and reports an int instead of a
    // bool. A deletion shifts the rows behind it, so indexes held from before it may then point at
    // other rows.
    bool delete_node(const char* name) override;
    int delete_node(int first, int last) override;
    bool rename_node(int node, const char* name) override;
    bool set_group_node_name(int group, const char* name) override;
    SDR_TX_PLUGIN_MNEMONICS_INFO* get_mnemonics_plugin_info(int node) override;

    // The test API's raw access to a row, past the list's rules; null for a bad index.
    NODE_ROW* row_for_test(int node) { return node >= 0 && node < get_node_count() ? &rows()[std::size_t(node)] : nullptr; }

protected:
    // The list kind is fixed at construction, since nothing in this class reassigns the pointer.
    // Code that touches m_trigger must ask this first, as the pointer is null for D.
    bool is_trigger_list() const { return m_trigger != nullptr; }
    NODE_ROWS& rows();
    // The const overload lets const getters such as get_node_count() read the same list that the
    // editing methods change.
    const NODE_ROWS& rows() const;
    // The lists on the other side: D for T; every trigger's T for D.
    std::vector<NODE_ROWS*> other_lists();
    // After any change of a list: D's wire positions are rebuilt on demand.
    void lists_changed();
    bool check(int node, const char* what) const;
    const NODE_ROW* row(int node, const char* what) const;
    // Returns a pointer into the row storage, so it must not be kept across an insert, move or
    // delete, which can relocate or shift the rows.
    NODE_ROW* row(int node, const char* what);
    // Data list membership follows the trigger list's capture types.
    void add_to_data(const NODE_ROWS& trigger_rows, int node);
    // D serves all triggers of the set, so one trigger giving up a name does not show that the
    // name is free: another may still capture it. The name comes by reference and so must not
    // refer to a string inside a row that the removal destroys.
    void remove_from_data_if_unused(const std::string& name);
    // Works by name, not by index, because the same signal can stand at different positions in D
    // and in each T.
    bool name_data_captured(const std::string& name) const;
    int range_end(int first, int last) const;

    // Set for both kinds of facade, so a trigger facade can reach the data list of its set as
    // well.
    SDR_SIGNAL_SET_DATA* m_set;
    SDR_TRIGGER_DATA* m_trigger;  // null for the data list
};

// ---------------------------------------------------------------------------------------------
class SDR_TX_SIGNAL_SET_IMPL final : public SDR_NODES_FACADE<SDR_TX_SIGNAL_SET> {
public:
    // The null trigger makes is_trigger_list() false, which turns the shared node operations onto
    // D.
    explicit SDR_TX_SIGNAL_SET_IMPL(SDR_SIGNAL_SET_DATA* set) : SDR_NODES_FACADE(set, nullptr) {}

    const char* get_name() const override { return m_set->get_name(); }
    // Hands out the underlying object itself, so changes made through it do not pass through the
    // setters of this facade.
    SDR_DATA_SIGNAL_SET* get_data_signal_set() override { return m_set; }

    const char* get_clock_name() const override;
    bool set_clock_name(const char* name, bool post_fitting) override;
    bool is_clock_source_post_fitting() const override { return st().clock_post_fitting; }
    bool is_clock_invalid() const override { return st().clock_invalid; }
    void set_clock_invalid(bool invalid) override;
    // The RAM estimate multiplies this by the data wire width, so doubling the depth doubles the
    // estimated bits.
    int get_sample_depth() const override { return st().depth; }
    bool set_sample_depth(int depth) override;
    // The cast does not check its operand, so the stored value has to be one of the enumerators
    // already.
    SDR_CORVANE_RAM_TYPE get_ram_type() const override { return SDR_CORVANE_RAM_TYPE(st().ram); }
    bool set_ram_type(SDR_CORVANE_RAM_TYPE type) override;
    int get_reserved_data_node_size() const override { return st().reserved_data; }
    bool set_reserved_data_node_size(int size) override;
    int get_reserved_trigger_node_size() const override { return st().reserved_trigger; }
    bool set_reserved_trigger_node_size(int size) override;
    // The state calls this field wizard_data, and the trigger counterpart wizard_trigger; search
    // for those names when following the value into the state.
    int get_veltor_data_node_size() const override { return st().wizard_data; }
    bool set_veltor_data_node_size(int size) override;
    int get_veltor_trigger_node_size() const override { return st().wizard_trigger; }
    bool set_veltor_trigger_node_size(int size) override;
    bool is_trigger_in_enabled() const override { return st().trigger_in; }
    bool set_trigger_in_enabled(bool enabled) override;
    const char* get_trigger_in_source() const override;
    // Source, node flag and post-fitting flag arrive together but are read back by three separate
    // getters, so they must be kept consistent as one setting. The trigger-out target has no
    // post-fitting flag.
    bool set_trigger_in_source(const char* source, bool is_node, bool post_fitting) override;
    bool is_trigger_in_node() const override { return st().trigger_in_node; }
    bool is_trigger_in_post_fitting() const override { return st().trigger_in_post_fitting; }
    bool is_trigger_out_enabled() const override { return st().trigger_out; }
    bool set_trigger_out_enabled(bool enabled) override;
    const char* get_trigger_out_target() const override;
    bool set_trigger_out_target(const char* target, bool is_node) override;
    bool is_trigger_out_node() const override { return st().trigger_out_node; }
    // The pointer refers to the string held in the state and stays valid only while that string is
    // unchanged. Copy it before calling set_top_entity_name().
    const char* get_top_entity_name() const override { return st().top.c_str(); }
    void set_top_entity_name(const char* name) override;

private:
    SIGNAL_SET_STATE& st() { return m_set->state(); }
    const SIGNAL_SET_STATE& st() const { return m_set->state(); }
};

// ---------------------------------------------------------------------------------------------
class SDR_TX_TRIGGER_IMPL final : public SDR_NODES_FACADE<SDR_TX_TRIGGER> {
public:
    // The set is taken from the trigger, so the two pointers always match. The trigger is
    // dereferenced here and must not be null.
    explicit SDR_TX_TRIGGER_IMPL(SDR_TRIGGER_DATA* trigger) : SDR_NODES_FACADE(trigger->set(), trigger) {}

    const char* get_name() const override { return m_trigger->get_name(); }
    SDR_DATA_TRIGGER* get_data_trigger() override { return m_trigger; }

    // The cell estimate multiplies trigger wires by this number: with 4 wires, one more level adds
    // 8 * 4 = 32 cells.
    int get_trigger_level() const override { return st().levels; }
    bool set_trigger_level(int levels) override;
    const char* get_trigger_level_name(int level) const override;
    bool set_trigger_level_name(int level, const char* name) override;
    bool is_trigger_level_basic_condition(int level) const override;
    bool set_trigger_level_basic_condition(int level, bool basic) override;
    // Storage qualifier conditions have an index of their own, apart from the trigger levels, and
    // the two ranges have separate checks, check_sq() and check_level().
    bool is_storage_qualifier_level_basic_condition(int index) const override;
    bool set_storage_qualifier_level_basic_condition(int index, bool basic) override;
    bool is_trigger_level_enabled(int level) const override;
    bool set_trigger_level_enabled(int level, bool enabled) override;

    SDR_DATA_TRIGGER_CONDITION get_trigger_condition(int node, int level) const override;
    bool set_trigger_condition(int node, int level, SDR_DATA_TRIGGER_CONDITION c) override;
    SDR_DATA_TRIGGER_CONDITION get_storage_qualifier_condition(int node, int index) const override;
    bool set_storage_qualifier_condition(int node, int index, SDR_DATA_TRIGGER_CONDITION c) override;

    bool is_segment_enabled() const override { return st().segmented; }
    bool set_trigger_type(SDR_DATA_TRIGGER_TYPE type) override;
    // Returns the stored size even while segmenting is off, so callers should ask
    // is_segment_enabled() before using it.
    int get_segment_size() const override { return st().segment_size; }
    bool set_segment_size(int samples) override;
    SDR_DATA_STORAGE_QUALIFIER_TYPE get_storage_qualifier_type() const override;
    bool set_storage_qualifier_type(SDR_DATA_STORAGE_QUALIFIER_TYPE type) override;
    const char* get_storage_qualifier_port() const override;
    bool set_storage_qualifier_port(const char* name, bool post_fitting) override;
    bool is_storage_qualifier_port_post_fitting() const override { return st().sq_port_post_fitting; }
    bool is_storage_qualifier_port_invalid() const override { return st().sq_port_invalid; }
    // Writes the flag straight to the state, with no result and no further step, unlike the
    // setters that return a bool.
    void set_storage_qualifier_port_invalid(bool invalid) override { st().sq_port_invalid = invalid; }
    // A flag separate from the qualifier type, with inverted sense: true means the qualifier is
    // off.
    bool is_storage_qualifier_disabled() const override { return st().sq_disabled; }
    bool set_storage_qualifier_disabled(bool disabled) override;
    bool is_gap_record_enabled() const override { return st().gap_record; }
    bool set_gap_record_enabled(bool enabled) override;
    bool is_storage_qualifier_transitional_enable(int node) const override;
    bool set_storage_qualifier_transitional_enable(int node, bool enable) override;
    SDR_DATA_TRIGGER_POSITION get_trigger_position() const override;
    bool set_trigger_position(SDR_DATA_TRIGGER_POSITION position) override;
    SDR_DATA_TRIGGER_CONDITION get_trigger_in_condition() const override;
    bool set_trigger_in_condition(SDR_DATA_TRIGGER_CONDITION c) override;
    SDR_DATA_TRIGGER_CONDITION get_trigger_out_condition() const override;
    bool set_trigger_out_condition(SDR_DATA_TRIGGER_CONDITION c) override;

    bool is_state_machine_flow_control() const override { return st().state_based; }
    bool set_state_machine_flow_control(bool state_based) override;
    SDR_TX_TREE_OBJECT* get_state_machine_flow_control() override;
    void set_flow_control_modified() override;
    // The count is the size of the vector, so it cannot drift from the stored flags. Three flags
    // have indexes 0, 1 and 2.
    int get_flow_control_flag_count() const override { return int(st().flags.size()); }
    bool set_flow_control_flag_count(int count) override;
    const char* get_flow_control_flag_at(int index, int* initial_value) const override;
    int get_flow_control_counter_count() const override { return int(st().counters.size()); }
    bool set_flow_control_counter_count(int count) override;
    const char* get_flow_control_counter_at(int index, int* width, unsigned* initial) const override;
    bool set_flow_control_flag_at(int index, const char* name, const int* initial) override;
    bool set_flow_control_counter_at(int index, const char* name, const int* width,
                                     const unsigned* initial) override;
    bool is_flow_control_feature_configurable(int option) const override;
    bool set_flow_control_feature_configurable(int option, bool configurable) override;
    bool evaluate_flow_control_description(std::string* message, int* line) override;  // sdr_flow.cpp

    // Changes which view this facade presents and leaves the trigger state alone. Another facade
    // over the same trigger keeps its own view.
    void set_power_up_trigger_view(bool power_up) override { m_power_up_view = power_up; }
    bool is_power_up_trigger_view() const override { return m_power_up_view; }
    // Distinct from the view flag above: the view is what the caller selected on this object, so
    // neither answer should be used for the other.
    bool is_power_up_trigger_mode() const override;

    SDR_TX_TREE_OBJECT* get_trigger_adv_condition_root(int level) override;
    SDR_TX_TREE_OBJECT* get_storage_qualifier_adv_condition_root(int index) override;
    void set_trigger_level_adv_condition_modified(int level, bool modified, bool flag) override;
    void set_storage_qualifier_level_adv_condition_modified(int index, bool modified, bool flag) override;
    bool is_trigger_level_adv_condition_modified(int level) const override;
    bool is_storage_qualifier_level_adv_condition_modified(int index) const override;
    bool is_trigger_level_adv_condition_kept(int level) const override;
    bool is_storage_qualifier_level_adv_condition_kept(int index) const override;
    void set_trigger_level_adv_condition_kept(int level, bool kept) override;
    void set_storage_qualifier_level_adv_condition_kept(int index, bool kept) override;
    bool is_valid_advanced_trigger_condition_input_node(const char* name) const override;
    bool is_valid_storage_qualifier_condition_input_node(const char* name) const override;

    // Feeds both estimates: each data wire costs 2 cells and one RAM bit per sample of depth.
    int get_data_wire_width() const override;
    int get_trigger_wire_width() const override;
    int get_storage_qualifier_wire_width() const override;
    // Deliberately empty: the call satisfies the interface but changes no width or other state.
    void recount_data_trigger_width() override {}
    bool sync_upon_capture_type_change() override;

private:
    // The reference leads into the trigger's own state, so an assignment through it takes effect
    // at once for every facade of that trigger.
    TRIGGER_STATE& st() { return m_trigger->state(); }
    const TRIGGER_STATE& st() const { return m_trigger->state(); }
    // Turns the view into a number, 0 for the normal view and 1 for the power-up view. It follows
    // the flag at each call, so a result saved before set_power_up_trigger_view() can be stale.
    int copy() const { return m_power_up_view ? 1 : 0; }
    bool check_level(int level) const;
    bool check_sq(int index) const;

    // A new facade starts in the normal view, so copy() gives 0 until the view is switched.
    bool m_power_up_view = false;
};

}  // namespace sdr
