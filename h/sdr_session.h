#pragma once
// Host session data model, editor side: the session of one setup file with its entries
// (instances and power-up views), node lists, settings, tree objects, undo and named values.
//
// Entries: each instance is one entry; an instance with a power-up trigger adds its view
// entry right after it. get_num_instances() counts entries. A view's get_*_at give the
// owner's objects. Index arguments are entry indices; a bad index records a contract
// warning and gives false, -1, null or "".

#include "sdr_data.h"
#include "sdr_enums.h"

#include <string>
#include <utility>
#include <vector>

class SDR_TX_TRIGGER;
class SDR_TX_SIGNAL_SET;

// A node of the editor's own object trees (the session root, advanced-trigger conditions
// and their logic objects, state-machine flows). The host stores their attributes.
class SDR_TX_TREE_OBJECT {
public:
    enum CHILD_OBJECT_TYPE { CHILD_TRIGGER_CONDITION = 0, CHILD_STATE_MACHINE = 1 };

    virtual ~SDR_TX_TREE_OBJECT() = default;
    virtual SDR_TX_TREE_OBJECT* get_child_object(int index) = 0;
    virtual int get_child_count() const = 0;
    virtual SDR_TX_TREE_OBJECT* create_child_object(CHILD_OBJECT_TYPE type) = 0;
    virtual bool delete_child_object(SDR_TX_TREE_OBJECT* child) = 0;
    virtual bool get_equation(std::string* out, SDR_DATA_MNEMONICS* mnemonics,
                              SDR_TX_TRIGGER* trigger, int level, bool flag) = 0;
    virtual bool duplicate_trigger(bool to_power_up) = 0;
    virtual void generate_tree(void* factory) = 0;
    virtual void set_attribute(const char* key, const char* value) = 0;
    // Reports the object's attributes through add_attribute.
    virtual void get_attributes() = 0;

    // Appends a pair to the sink the host installs around each get_attributes() call.
    void add_attribute(const char* key, const char* value);
};

// What a group bound to a mnemonic-table plug-in (group display type 12) keeps of its table,
// saved with the setup: plug-in and table names, width, one trigger-condition symbol per
// level 0..9, the static table id of captured symbols (-1 none), and the table's user and
// internal options. Strings stay valid until the object changes.
class SDR_TX_PLUGIN_MNEMONICS_INFO {
public:
    // The plug-in's handle of the open table, 0 for none. Not saved: the editor writes it
    // each time it opens the table.
    void* m_table_handle = nullptr;

    const char* get_plugin_name() const { return m_plugin_name.c_str(); }
    void set_plugin_name(const char* name);
    const char* get_table_name() const { return m_table_name.c_str(); }
    void set_table_name(const char* name);
    int get_width() const { return m_width; }
    void set_width(int width);
    int get_static_plugin_mnemonics_table_id() const { return m_static_table_id; }
    void set_static_plugin_mnemonics_table_id(int id) { m_static_table_id = id; }
    // Levels 0..9; another level records a contract warning and gives "" or false.
    const char* get_trigger_condition_symbol(int level) const;
    bool set_trigger_condition_symbol(int level, const char* symbol);

    int get_user_option_count() const { return int(m_user_options.size()); }
    // Null out-arguments are skipped; false for a bad index (with a contract warning).
    bool get_user_option_at(int index, const char** name, const char** value,
                            SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE* type,
                            const char** description) const;
    void reset_user_option() { m_user_options.clear(); }
    void add_user_option(const char* name, const char* value,
                         SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type, const char* description);
    int get_internal_option_count() const { return int(m_internal_options.size()); }
    bool get_internal_option_at(int index, const char** name, const char** value) const;
    void reset_internal_option() { m_internal_options.clear(); }
    void add_internal_option(const char* name, const char* value);

    // Equal saved content (the table handle is not compared).
    bool operator==(const SDR_TX_PLUGIN_MNEMONICS_INFO& other) const;
    bool operator!=(const SDR_TX_PLUGIN_MNEMONICS_INFO& other) const { return !(*this == other); }

    struct USER_OPTION {
        std::string name;
        std::string value;
        int type = SDR_PLUGIN_OPTION_STRING;
        std::string description;
        bool operator==(const USER_OPTION& o) const
        {
            return name == o.name && value == o.value && type == o.type && description == o.description;
        }
    };

private:
    std::string m_plugin_name;
    std::string m_table_name;
    int m_width = 0;
    int m_static_table_id = -1;
    std::vector<std::string> m_symbols = std::vector<std::string>(SDR_MAX_TRIGGER_LEVELS);
    std::vector<USER_OPTION> m_user_options;
    std::vector<std::pair<std::string, std::string>> m_internal_options;
};

// One node list: the trigger's (every node, with capture type, tap mode and conditions) or
// the signal set's (the data nodes). Rows: 0 standalone, 1/2 group (expanded/collapsed),
// 3 member, 4 last member; a group row is followed by its members.
class SDR_TX_SIGNAL_NODES {
public:
    virtual ~SDR_TX_SIGNAL_NODES() = default;
    virtual const char* get_name() const = 0;

    virtual int get_node_count() const = 0;
    virtual int find_node(const char* name) const = 0;  // first row of the name, or -1
    virtual const char* get_node_name(int node) const = 0;
    virtual SDR_DATA_NODE_DISPLAY_TYPE get_node_display_type(int node) const = 0;
    virtual SDR_DATA_SIGNAL_TYPE get_signal_type(int node) const = 0;
    virtual SDR_DATA_WIRE_TAP_MODE get_tap_mode(int node) const = 0;
    virtual bool set_tap_mode(int node, SDR_DATA_WIRE_TAP_MODE mode) = 0;
    virtual SDR_DATA_WIRE_CAPTURE_TYPE get_capture_type(int node) const = 0;
    virtual bool set_capture_type(int node, SDR_DATA_WIRE_CAPTURE_TYPE type) = 0;
    virtual const char* get_node_alias(int node) const = 0;  // "" for none
    // Null or "" clears; false when another row has the alias.
    virtual bool set_node_alias(int node, const char* alias) = 0;
    virtual bool is_node_invalid(int node) const = 0;
    virtual bool set_node_invalid(int node, bool invalid) = 0;
    virtual SDR_DATA_GROUP_DISPLAY_TYPE get_node_group_display_type(int node) const = 0;
    virtual bool set_node_group_display_type(int node, SDR_DATA_GROUP_DISPLAY_TYPE type) = 0;
    virtual bool get_node_lsb_to_msb(int node) const = 0;
    virtual bool set_node_lsb_to_msb(int node, bool lsb_to_msb) = 0;
    virtual const char* get_node_mnemonics_table_name(int node) const = 0;
    virtual bool set_node_mnemonics_table_name(int node, const char* table) = 0;
    virtual int get_group_link_flags(int node) const = 0;
    virtual bool is_debug_port(int node) const = 0;
    virtual const char* get_debug_port_name(int node) const = 0;
    virtual bool is_node_signal_inverted(int node) const = 0;
    virtual bool set_node_signal_inverted(int node, bool inverted) = 0;
    virtual bool is_storage_qualifier_type(int node) const = 0;
    virtual bool set_node_storage_qualifier_type(int node, bool sq_input) = 0;
    virtual bool is_group_member_expanded(int node) const = 0;
    // Position among the signal set's leaves (-1 for group rows or rows not in it).
    virtual int get_data_wire_index(int node) const = 0;

    // Appends (to the trigger list with capture 3, and to the data list); index or -1.
    virtual int insert(const char* name, SDR_DATA_SIGNAL_TYPE type, SDR_DATA_WIRE_TAP_MODE tap,
                       bool allow_duplicate) = 0;
    virtual bool group_node(int first, int last, int flags) = 0;
    virtual bool link_group_node(int group, int link_flags) = 0;
    virtual bool ungroup_node(int group) = 0;
    virtual bool toggle_node(int group) = 0;
    virtual bool is_node_deletable(int node) const = 0;
    // Copy or move rows first..last (a group row takes its members) in front of row before;
    // flag (join) makes them members of the group there. Returns the index just after the
    // placed block, where the caller puts its next block; -1 when refused.
    virtual int copy_before_node(int first, int last, int before, bool flag) = 0;
    virtual int move_before_node(int first, int last, int before, bool flag) = 0;
    virtual bool delete_node(const char* name) = 0;
    virtual int delete_node(int first, int last) = 0;  // rows removed
    virtual bool rename_node(int node, const char* name) = 0;
    virtual bool set_group_node_name(int group, const char* name) = 0;
    // The plug-in binding of a group row, made when the group's display type is set to 12;
    // null for other rows, or a group never set to 12. Owned by the row.
    virtual SDR_TX_PLUGIN_MNEMONICS_INFO* get_mnemonics_plugin_info(int node) { (void)node; return nullptr; }
};

class SDR_TX_SIGNAL_SET : public SDR_TX_SIGNAL_NODES {
public:
    virtual SDR_DATA_SIGNAL_SET* get_data_signal_set() = 0;

    virtual const char* get_clock_name() const = 0;  // null when none
    virtual bool set_clock_name(const char* name, bool post_fitting) = 0;
    virtual bool is_clock_source_post_fitting() const = 0;
    virtual bool is_clock_invalid() const = 0;
    virtual void set_clock_invalid(bool invalid) = 0;
    virtual int get_sample_depth() const = 0;
    virtual bool set_sample_depth(int depth) = 0;  // "changed"
    virtual SDR_CORVANE_RAM_TYPE get_ram_type() const = 0;
    virtual bool set_ram_type(SDR_CORVANE_RAM_TYPE type) = 0;
    virtual int get_reserved_data_node_size() const = 0;
    virtual bool set_reserved_data_node_size(int size) = 0;
    virtual int get_reserved_trigger_node_size() const = 0;
    virtual bool set_reserved_trigger_node_size(int size) = 0;
    virtual int get_veltor_data_node_size() const = 0;
    virtual bool set_veltor_data_node_size(int size) = 0;
    virtual int get_veltor_trigger_node_size() const = 0;
    virtual bool set_veltor_trigger_node_size(int size) = 0;
    virtual bool is_trigger_in_enabled() const = 0;
    virtual bool set_trigger_in_enabled(bool enabled) = 0;
    virtual const char* get_trigger_in_source() const = 0;
    virtual bool set_trigger_in_source(const char* source, bool is_node, bool post_fitting) = 0;
    virtual bool is_trigger_in_node() const = 0;
    virtual bool is_trigger_in_post_fitting() const = 0;
    virtual bool is_trigger_out_enabled() const = 0;
    virtual bool set_trigger_out_enabled(bool enabled) = 0;
    virtual const char* get_trigger_out_target() const = 0;
    virtual bool set_trigger_out_target(const char* target, bool is_node) = 0;
    virtual bool is_trigger_out_node() const = 0;
    virtual const char* get_top_entity_name() const = 0;
    virtual void set_top_entity_name(const char* name) = 0;
};

class SDR_TX_TRIGGER : public SDR_TX_SIGNAL_NODES {
public:
    virtual SDR_DATA_TRIGGER* get_data_trigger() = 0;

    // Levels 1..10, named "condition1".."conditionN".
    virtual int get_trigger_level() const = 0;
    virtual bool set_trigger_level(int levels) = 0;
    virtual const char* get_trigger_level_name(int level) const = 0;
    virtual bool set_trigger_level_name(int level, const char* name) = 0;
    virtual bool is_trigger_level_basic_condition(int level) const = 0;
    virtual bool set_trigger_level_basic_condition(int level, bool basic) = 0;
    virtual bool is_storage_qualifier_level_basic_condition(int index) const = 0;
    virtual bool set_storage_qualifier_level_basic_condition(int index, bool basic) = 0;
    virtual bool is_trigger_level_enabled(int level) const = 0;
    virtual bool set_trigger_level_enabled(int level, bool enabled) = 0;

    // Basic conditions of a node (row) per level 0..9 and storage-qualifier index 0..2, in
    // the copy the power-up view flag picks.
    virtual SDR_DATA_TRIGGER_CONDITION get_trigger_condition(int node, int level) const = 0;
    virtual bool set_trigger_condition(int node, int level, SDR_DATA_TRIGGER_CONDITION c) = 0;
    virtual SDR_DATA_TRIGGER_CONDITION get_storage_qualifier_condition(int node, int index) const = 0;
    virtual bool set_storage_qualifier_condition(int node, int index, SDR_DATA_TRIGGER_CONDITION c) = 0;

    virtual bool is_segment_enabled() const = 0;
    virtual bool set_trigger_type(SDR_DATA_TRIGGER_TYPE type) = 0;
    virtual int get_segment_size() const = 0;
    virtual bool set_segment_size(int samples) = 0;
    virtual SDR_DATA_STORAGE_QUALIFIER_TYPE get_storage_qualifier_type() const = 0;
    virtual bool set_storage_qualifier_type(SDR_DATA_STORAGE_QUALIFIER_TYPE type) = 0;
    virtual const char* get_storage_qualifier_port() const = 0;
    virtual bool set_storage_qualifier_port(const char* name, bool post_fitting) = 0;
    virtual bool is_storage_qualifier_port_post_fitting() const = 0;
    virtual bool is_storage_qualifier_port_invalid() const = 0;
    virtual void set_storage_qualifier_port_invalid(bool invalid) = 0;
    virtual bool is_storage_qualifier_disabled() const = 0;
    virtual bool set_storage_qualifier_disabled(bool disabled) = 0;
    virtual bool is_gap_record_enabled() const = 0;
    virtual bool set_gap_record_enabled(bool enabled) = 0;
    virtual bool is_storage_qualifier_transitional_enable(int node) const = 0;
    virtual bool set_storage_qualifier_transitional_enable(int node, bool enable) = 0;
    virtual SDR_DATA_TRIGGER_POSITION get_trigger_position() const = 0;
    virtual bool set_trigger_position(SDR_DATA_TRIGGER_POSITION position) = 0;
    virtual SDR_DATA_TRIGGER_CONDITION get_trigger_in_condition() const = 0;
    virtual bool set_trigger_in_condition(SDR_DATA_TRIGGER_CONDITION c) = 0;
    virtual SDR_DATA_TRIGGER_CONDITION get_trigger_out_condition() const = 0;
    virtual bool set_trigger_out_condition(SDR_DATA_TRIGGER_CONDITION c) = 0;

    // State-based flow control.
    virtual bool is_state_machine_flow_control() const = 0;
    virtual bool set_state_machine_flow_control(bool state_based) = 0;
    // The trigger's state-machine object; null unless the flow is state-based.
    virtual SDR_TX_TREE_OBJECT* get_state_machine_flow_control() = 0;
    virtual void set_flow_control_modified() = 0;
    virtual int get_flow_control_flag_count() const = 0;
    virtual bool set_flow_control_flag_count(int count) = 0;
    virtual const char* get_flow_control_flag_at(int index, int* initial_value) const = 0;
    virtual int get_flow_control_counter_count() const = 0;
    virtual bool set_flow_control_counter_count(int count) = 0;
    virtual const char* get_flow_control_counter_at(int index, int* width, unsigned* initial) const = 0;
    // Null arguments leave that part as it is. Names are identifiers; initial flag values are
    // 0 or 1, counter widths 1..32.
    virtual bool set_flow_control_flag_at(int index, const char* name, const int* initial) = 0;
    virtual bool set_flow_control_counter_at(int index, const char* name, const int* width,
                                             const unsigned* initial) = 0;
    // Runtime-configurable features: one bit per option (1, 2, 4, 8).
    virtual bool is_flow_control_feature_configurable(int option) const = 0;
    virtual bool set_flow_control_feature_configurable(int option, bool configurable) = 0;
    // Checks the flow the state-machine object stores ("state_machine_flow_expression")
    // against this trigger's conditions, flags and counters. True when it is valid; else
    // false, the 1-based line of the offending token and a message naming its 1-based
    // column, what was expected there and what was found ("Syntax error at column 9:
    // expected ';', found 'goto'"). The language:
    //
    //   program := state { state }
    //   state   := "state" NAME ":" stmt
    //   stmt    := block | ifchain | action ";"
    //   block   := "begin" { action ";" } [ ifchain { action ";" } ] "end"
    //   ifchain := "if" "(" cond ")" stmt { "else" "if" "(" cond ")" stmt } [ "else" stmt ]
    //   action  := "goto" STATE | "trigger" | "segment_trigger" | "start_store" | "stop_store"
    //            | ( "increment" | "decrement" | "clear" ) COUNTER | ( "set" | "reset" ) FLAG
    //   cond    := term { ( "&&" | "||" ) term }
    //   term    := "!" term | "(" cond ")" | CONDITION | FLAG | COUNTER relop NUMBER
    //   relop   := "<" | "<=" | "==" | "!=" | ">=" | ">"
    //
    // Tokens are split at white space; "(", ")", ";", ":", "!", "&&", "||" and the relops
    // stand alone wherever they are typed. Keywords are lower case. NAME is any other word;
    // STATE one of the program's state names (a state may be named before its header);
    // CONDITION, FLAG and COUNTER the trigger's level names ("condition1", ...), flag names
    // and counter names; NUMBER decimal digits. Checks beyond the grammar: state names are
    // unique; a NUMBER fits its counter's width (0 .. 2^width - 1); along any path through
    // a state (the actions of a block with those of one branch of its "if") there is at
    // most one "goto", one of "start_store" and "stop_store", one "trigger" and one
    // "segment_trigger"; conditions and statements nest at most 64 deep.
    virtual bool evaluate_flow_control_description(std::string* message, int* line) = 0;

    // Power-up: which copy of conditions, basic and enabled flags and in/out conditions is
    // read and written.
    virtual void set_power_up_trigger_view(bool power_up) = 0;
    virtual bool is_power_up_trigger_view() const = 0;
    // The trigger's instance has a power-up trigger.
    virtual bool is_power_up_trigger_mode() const = 0;

    // Roots of the advanced conditions (levels 0..9, storage-qualifier indices 0..2).
    virtual SDR_TX_TREE_OBJECT* get_trigger_adv_condition_root(int level) = 0;
    virtual SDR_TX_TREE_OBJECT* get_storage_qualifier_adv_condition_root(int index) = 0;
    virtual void set_trigger_level_adv_condition_modified(int level, bool modified, bool flag) = 0;
    virtual void set_storage_qualifier_level_adv_condition_modified(int index, bool modified, bool flag) = 0;
    // The condition's modified mark: `flag` of the last call above; the instance counts as
    // modified while any mark is set, and saving clears them.
    virtual bool is_trigger_level_adv_condition_modified(int level) const = 0;
    virtual bool is_storage_qualifier_level_adv_condition_modified(int index) const = 0;
    // A condition whose stored expression could not be rebuilt opens empty and keeps that
    // text: saved as read, however often its tab is shown, while the editor reports that it
    // holds nothing the user drew. True while it keeps it.
    virtual bool is_trigger_level_adv_condition_kept(int level) const = 0;
    virtual bool is_storage_qualifier_level_adv_condition_kept(int index) const = 0;
    // false: the condition's diagram replaces the kept text when the file is saved. true: the
    // text as read is kept again; a condition that did not open with such a text stays as it is.
    virtual void set_trigger_level_adv_condition_kept(int level, bool kept) = 0;
    virtual void set_storage_qualifier_level_adv_condition_kept(int index, bool kept) = 0;
    // A node an advanced condition may read: a single node of the trigger's list (not a group
    // row, nor one marked invalid) tapped for triggering. The name is UTF-8.
    virtual bool is_valid_advanced_trigger_condition_input_node(const char* name) const = 0;
    // The same for a storage qualifier's condition, which sees the storage-qualifier inputs
    // instead of the nodes tapped for triggering.
    virtual bool is_valid_storage_qualifier_condition_input_node(const char* name) const = 0;

    virtual int get_data_wire_width() const = 0;
    virtual int get_trigger_wire_width() const = 0;
    virtual int get_storage_qualifier_wire_width() const = 0;
    virtual void recount_data_trigger_width() = 0;
    // Brings the signal set's list in step with the capture types; true when it changed.
    virtual bool sync_upon_capture_type_change() = 0;
};

class SDR_TX_INSTANCE {
public:
    virtual ~SDR_TX_INSTANCE() = default;
    virtual const char* get_name() const = 0;
    virtual SDR_DATA_INSTANCE* get_data_instance() = 0;
    virtual SDR_DATA_INSTANCE_INFO get_node_info() const = 0;

    // Undo steps: begin_action nests, the outermost takes a snapshot and the outermost
    // end_action keeps it when the instance changed. A step that changed the setup's mnemonic
    // tables keeps them too; its undo and redo move them only while they are as it left them
    // (or found them), so a later table edit outside any step is never lost.
    virtual void begin_action() = 0;
    virtual void end_action() = 0;
    virtual bool undo() = 0;
    virtual bool redo() = 0;
    virtual bool is_undo_available() const = 0;
    virtual bool is_redo_available() const = 0;
    // What a step changed, in bits the editor chooses: it marks the open step (the marks of
    // nested steps add up), and reads the marks of the step Undo or Redo would take (0 when
    // there is none, or when nothing marked it), so that it can refuse a step it no longer
    // allows.
    virtual void mark_action(unsigned marks) = 0;
    virtual unsigned get_undo_marks() const = 0;
    virtual unsigned get_redo_marks() const = 0;
    virtual int get_max_undo_steps() const = 0;
    virtual void set_max_undo_steps(int steps) = 0;
    virtual bool is_modified() const = 0;

    // Per-instance named values: the count (int form: the value), or -1 when absent.
    virtual int get_position_data(const char* name) const = 0;
    virtual int get_position_data(const char* name, int* values, int capacity) const = 0;
    virtual bool set_position_data(const char* name, int value) = 0;
    virtual bool set_position_data(const char* name, const int* values, int count) = 0;

    virtual bool is_current_version() const = 0;
    virtual bool is_newer_version() const = 0;
    virtual bool is_version_not_defined() const = 0;
    virtual void update_to_current_version() = 0;
};

struct SDR_SESSION_IMPL;

class SDR_TX_SESSION {
public:
    // The root is the editor's tree object; the host creates trigger roots and state-machine
    // objects through it. The session does not own the root.
    explicit SDR_TX_SESSION(SDR_TX_TREE_OBJECT* root);
    ~SDR_TX_SESSION();
    SDR_TX_SESSION(const SDR_TX_SESSION&) = delete;
    SDR_TX_SESSION& operator=(const SDR_TX_SESSION&) = delete;

    SDR_TX_TREE_OBJECT* get_root() const;

    // A new setup with one instance; path may be null.
    bool create_session(const char* path);
    // Reads a setup file; a failure shows the host's open error and returns false.
    bool open_session(const char* path);
    // Adopts a data session made elsewhere, without owning it.
    bool open_session(SDR_DATA_SESSION* session);
    // Writes atomically: a failure leaves the old file intact and says why in reason.
    bool save_session(const char* path, std::string* reason = nullptr);
    void close_session();
    // Stores each advanced level's equation as the trigger's expression.
    bool commit_session(const char* name);
    SDR_DATA_SESSION* get_data_session() const;
    const char* get_path() const;

    int get_num_instances() const;
    SDR_TX_INSTANCE* get_instance_at(int index, bool create = false);
    SDR_TX_SIGNAL_SET* get_signal_set_at(int index, bool create = false);
    SDR_TX_TRIGGER* get_trigger_at(int index, bool create = false);
    SDR_DATA_LOG* get_log_at(int index, bool create = false);
    bool is_power_up_view(int index) const;
    bool is_power_up_trigger(int index) const;
    bool set_power_up_trigger_mode(int index, bool on);
    bool duplicate_trigger_to_other(int index);
    // New entry index, or -1.
    int create_lumiscope_instance(const char* name);
    bool remove_lumiscope_instance(int index);

    // Names; null means none at that level. Clears the instance's undo stacks.
    bool set_active(int index, const char* signal_set, const char* trigger, const char* log);
    // Removes the named log, or the trigger when no log is named, or the signal set.
    bool remove(int index, const char* signal_set, const char* trigger, const char* log);
    bool create_new_log(int index);
    bool save_to_log(int index);
    // Makes a log of the entry's instance (one of its logs, or its temporary log) the active
    // one; false for a log of another instance.
    bool set_active_log(int index, SDR_DATA_LOG* log);
    // Removes the entry's active log, unless it is the temporary log; false when none went.
    bool remove_current_log(int index);
    // What the entry's trigger needs before the device can run it: no compiled CRC, or one
    // that differs, a compile; one that matches once post-fitting rows are left out, an
    // incremental reroute. False for a bad index or an entry without a trigger.
    bool check_instance_compilation_type_at(int index, bool* compile, bool* reroute);

    bool is_modified() const;
    void set_undoable_modified_flag();
    bool is_gui_logging_enabled() const;
    void set_gui_logging(bool on);
    void refresh_after_version_upgrade();

    // Session-wide named values: the count (int form: the value), or -1 when absent.
    // Writing one never marks the setup modified.
    int get_global_data(const char* name) const;
    int get_global_data(const char* name, int* values, int capacity) const;
    bool set_global_data(const char* name, int value);
    bool set_global_data(const char* name, const int* values, int count);

    // JTAG settings and attached programming files (SRAM Image Files), kept by the data
    // session and saved with the setup. Getters give null when a value is not set (or no
    // session is open). Setters answer "changed"; a change marks the setup modified and is no
    // undo step (these belong to the setup, not to an instance).
    const char* get_jtag_chain_name() const;
    bool set_jtag_chain_name(const char* name);
    const char* get_jtag_device_name() const;
    bool set_jtag_device_name(const char* name);
    // The same for names a scan of the chain found: stored and saved like the user's, but no
    // change of theirs, so they leave the setup's modified mark as it was.
    bool set_found_jtag_chain_name(const char* name);
    bool set_found_jtag_device_name(const char* name);
    const char* get_sif_file_name() const;
    bool set_sif_file_name(const char* name);  // null: none
    // Stores a copy of the file's bytes as a new entry at the end, under `name` (null or
    // empty: the path's file name) with an empty identification; false for a missing or
    // unreadable file, and for one refused as every programming file is that is no regular file
    // or larger than PGMIO_MAX_FILE_BYTES (pgmio_sif.h), whose reason then goes to refusal
    // (left empty otherwise).
    bool embed_sif_file(const char* path, const char* name, std::string* refusal = nullptr);
    int get_embedded_sif_file_count() const;
    // Entry names need not be unique. An empty name is refused.
    const char* get_embedded_sif_filename_at(int index) const;
    bool rename_embedded_sif_filename_at(int index, const char* name);
    // The analyser identification of the entry ("NODEWORD,CRC" keys, see pgmio_sif.h).
    const char* get_embedded_sif_inst_id_crc_at(int index) const;
    bool set_embedded_sif_inst_id_crc_at(int index, const char* info);
    bool remove_embedded_sif_at(int index);
    // Writes the entry's bytes to a file (replacing it); false when it cannot be written.
    bool extract_sif_file(int index, const char* path, std::string* reason = nullptr);

    // Resource estimate of an entry's instance: its RAM type code, the RAM bits its data
    // capture takes (data width x depth) and its logic cells (20 + 8 x trigger width x levels
    // + 2 x data width; the same for every family here). 0, or -1 for the RAM type, for a bad
    // index.
    int get_instance_ram_type_at(int index);
    int get_instance_ram_bits_usage_at(int index);
    int get_instance_estimated_lcell_count_at(int index, int family);

private:
    SDR_SESSION_IMPL* m_impl;
};
