#pragma once
// The editor manager: one per frame window (or per embedded editor). The only road from
// panes, views, dialogs and Tcl commands to the host session model.

#include "afcq_action.h"
#include "chi_control.h"
#include "ruru_build_fault.h"
#include "ruru_enum.h"
#include "dev_family.h"
#include "ruru_plugin_api.h"
#include "ruru_object.h"
#include "sci_advanced_trigger.h"
#include "sdr_session.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <set>
#include <utility>
#include <vector>

class AFCQ_INSTANCE_NAME;
class HDB_ACTION_PT_INSTANCE;
class HDB_INSTANCE_NAME;
class IDU_PARTITION;
class QAction;
class QTabWidget;
class RURU_FRAME_WND;
class RURU_LAYOUT_WIDGET;
class RURU_OBJECT;
class RURU_PLUGIN_ENTRY;
class RURU_TRIGGER_OBJECT;

class RURU_TX_MANAGER : public QObject {
    Q_OBJECT
public:
    explicit RURU_TX_MANAGER(RURU_FRAME_WND* frame);
    ~RURU_TX_MANAGER() override;
    RURU_TX_MANAGER(const RURU_TX_MANAGER&) = delete;
    RURU_TX_MANAGER& operator=(const RURU_TX_MANAGER&) = delete;

    virtual const char* get_help_prefix() const;

    // --- identity and cache -------------------------------------------------------------
    RURU_FRAME_WND* get_frame_wnd() const { return m_frame_wnd; }
    bool is_wizard_mode() const { return m_frame_wnd == nullptr; }
    void set_layout_widget(RURU_LAYOUT_WIDGET* layout) { m_layout_widget = layout; }
    RURU_LAYOUT_WIDGET* get_layout_widget() const;
    SDR_TX_SESSION* get_tx_session() const { return m_tx_session; }
    SDR_TX_INSTANCE* get_tx_instance() const { return m_tx_instance; }
    bool is_empty() const;
    const char* get_instance() const;
    const char* get_log() const;
    const char* get_signal_set();
    const char* get_trigger();
    int get_state_current_value(int instance);
    int get_current_instance() const { return m_current_instance; }
    void set_list_view_mode(bool on) { m_list_view_mode = on; }
    bool is_list_view_mode() const { return m_list_view_mode; }
    void set_using_pre_synthesis_filter(bool on) { m_using_pre_synthesis_filter = on; }
    void set_path_name(const char* path, bool flag);
    void set_title(const char* title);

    void set_instance(int index);
    void set_instance(const QString& name);
    void refresh_tx_cache();
    // A switch to another signal set or trigger is an active edit (is_edit_allowed); another
    // log of the active trigger may be shown at any time.
    bool set_active(const QString& signal_set, const QString& trigger, const QString& log);
    bool is_active_trigger(const QString& signal_set, const QString& trigger);

    // --- change notification -------------------------------------------------------------
    void update_all_views(QObject* sender, int hint);
    void set_modified_flag(bool modified);
    void update_modified_flag();
    void set_state_machine_modified();

    // --- undo steps ---------------------------------------------------------------------
    // Each step says the kind of edit it makes (the kind its command's enabler asks); a step
    // that changes what the compile uses counts as a setup edit whatever it said, one that
    // changes only incremental-route taps as a route edit. Undo and Redo of a step are allowed
    // when an edit of its kinds is (is_step_allowed). A step that does not say is a setup edit.
    void begin_action(int instance, RURU_EDIT_KIND kind = RURU_EDIT_SETUP);
    void end_action(RURU_CHECK_COMPILATION_STATUS status, int instance);
    // Whether the step Undo (or Redo) would take may be taken now; `why` as is_edit_allowed.
    bool is_step_allowed(bool undo, QString* why = nullptr);
    int get_max_undo_steps() const;
    void set_max_undo_steps(int steps);

    // --- actions ------------------------------------------------------------------------
    void insert_action(AFCQ_ACTION_ENUM id, QAction* action);
    QAction* get_action(AFCQ_ACTION_ENUM id, const QVariant& data = QVariant());
    void enable_action(AFCQ_ACTION_ENUM id, bool enable);
    // The ids of every action the manager holds, in id order.
    QList<AFCQ_ACTION_ENUM> get_action_ids() const { return m_action_map.keys(); }

    // --- edit lock ----------------------------------------------------------------------
    RURU_LOCK_MODE get_lock_mode(bool check_powerup);
    void set_lock_mode(RURU_LOCK_MODE mode, bool notify);
    // Whether an edit of that kind may be made on the current instance now: never while it
    // (or the instance whose power-up trigger it is) acquires, as the device keeps what it was
    // programmed with; a setup edit only under "Allow all changes" outside a power-up trigger,
    // a route edit not under "Allow trigger condition changes only". When not, `why` gets the
    // message that names the acquisition or the lock. Every enabler of such an edit and every
    // command that makes one asks this, whichever menu, key, drop or Tcl command reaches it.
    // A pane of another instance names it: its acquisition counts.
    bool is_edit_allowed(RURU_EDIT_KIND kind, QString* why = nullptr, int instance = -1);
    // The same for a command a user gave: a refusal is shown.
    bool check_edit_allowed(RURU_EDIT_KIND kind);

    // --- named GUI-state values ---------------------------------------------------------
    int get_int_state(const char* name, int default_value) const;
    bool set_int_state(const char* name, int value);
    bool get_visible_state(const char* name, bool default_value) const;
    bool set_visible_state(const char* name, bool value);
    QSize get_size_state(const char* name, const QSize& default_value) const;
    bool set_size_state(const char* name, const QSize& value);
    int get_int_state(int instance, const char* name, int default_value) const;
    bool set_int_state(int instance, const char* name, int value);
    bool save_active_tabs();
    bool load_active_instance_tab();

    // --- setup documents ----------------------------------------------------------------
    bool new_document(const char* path);
    bool open_document(const char* path);
    bool open_document(SDR_TX_SESSION* session);
    bool save_document(const char* path);
    bool save_modified();
    void close_document();
    void get_top_entity_name(QString* out);
    bool is_veltor_generated();

    // --- editor modes, power-up triggers, advanced conditions ---------------------------
    bool is_data_mode(int instance);
    bool is_setup_mode();
    bool is_state_mode();
    bool is_advanced_mode(int* level);
    bool is_advanced_trigger(int pattern, int instance);
    void set_advanced_trigger(int pattern, bool advanced);
    bool is_advanced_trigger_pattern_enabled(int pattern, int instance);
    bool update_advanced_trigger_pattern();
    bool is_advanced_nodes_used(int instance);
    void update_advanced_modified_flag(bool modified, bool flag);
    // Whether the shown condition keeps the stored expression it could not be rebuilt from;
    // the canvas tells it whether it still does, and a release says that the diagram replaces
    // the expression.
    bool is_advanced_condition_kept();
    void set_advanced_condition_kept(bool kept);
    int get_undo_position();
    // Stores the canvas's place in the shown condition's snapshots.
    void set_undo_position(int position);
    QList<QList<RURU_OBJECT*>*>* get_undo_list();
    QList<RURU_OBJECT*>* get_object_array();
    // The condition the current advanced page shows; null outside advanced mode.
    RURU_TRIGGER_OBJECT* get_shown_condition();
    bool is_pattern_enabled(int pattern);
    void toggle_pattern(int pattern);
    int get_num_instances();
    bool add_instance();
    bool remove_instance(int index);
    bool is_powerup_trigger(int index);
    bool is_powerup_trigger_enabled(int index);
    bool enable_powerup_trigger(int index, bool enable);
    bool duplicate_powerup_trigger(int index);
    int get_wizard_trigger_level() const { return m_wizard_trigger_level; }
    void set_wizard_trigger_level(int level) { m_wizard_trigger_level = level; }

    // --- instances, signal sets, triggers and data logs ---------------------------------
    const char* get_instance_name_at(int i, bool* expanded);
    int get_num_signal_sets(int i);
    const char* get_signal_set_name_at(int i, int s, bool* expanded);
    int get_num_triggers(int i, int s);
    const char* get_trigger_name_at(int i, int s, int t, bool* expanded);
    int get_num_logs(int i, int s, int t);
    const char* get_log_name_at(int i, int s, int t, int l);
    bool is_powerup_trigger(int i, int s, int t, int l);
    bool get_logging();
    bool is_data_available(bool flag, int i, SDR_DATA_LOG** log);
    // What the current log of instance i (-1 the current one) captured that its node list no
    // longer shows, and why; "" when it shows every captured signal.
    QString get_hidden_capture_text(int i);
    // The same signals one by one: the wire's name and why it is not shown ("Data Enable turned
    // off since the capture", "removed from the node list since the capture").
    std::vector<std::pair<QString, QString>> get_hidden_captures(int i);
    void rename_instance_set(const char* new_name, const char* old_name);
    void rename_signal_set(const char* new_name, const char* old_name);
    void rename_trigger_set(const char* new_name, const char* old_name, const char* signal_set);
    void rename_log_set(const char* new_name, const char* old_name, const char* trigger,
                        const char* signal_set);
    void remove_log_tree_item(const char* signal_set, const char* trigger, const char* log);
    void set_expanded(bool expanded, const QString& instance, const QString& signal_set,
                      const QString& trigger);
    void refresh_data_log_cache();
    void export_log(QObject* target);

    // --- node lists (reading) -----------------------------------------------------------
    SDR_TX_SIGNAL_NODES* get_nodes(int instance);
    SDR_TX_TRIGGER* get_trigger_nodes(int instance);
    SDR_TX_SIGNAL_SET* get_signal_nodes(int instance);
    int get_node_count(int instance);
    int get_trigger_node_count(int instance);
    SDR_DATA_WIRE_TAP_MODE get_node_tap_mode(int node, int instance);
    bool get_node(int node, SDR_DATA_NODE_DISPLAY_TYPE* display_type, QString* name,
                  SDR_DATA_SIGNAL_TYPE* signal_type, QString* alias, QString* debug_port_name,
                  bool* data_enabled, bool* trigger_enabled, int level,
                  SDR_DATA_TRIGGER_CONDITION* condition);
    bool sync_upon_capture_type_change();
    int get_data_nodes_used(int instance);
    int get_trigger_nodes_used(int instance);
    int get_data_nodes_allocated(int instance);
    int get_trigger_nodes_allocated(int instance);
    bool set_data_nodes_allocated(int value, int instance);
    bool set_trigger_nodes_allocated(int value, int instance);
    bool check_nodes_allocated(int instance);
    bool check_node_validity(int instance);
    // The instance's nodes that the open design lacks, checked against it again; none where
    // nothing can be checked (no project, a wizard's setup).
    QStringList get_nodes_missing_from_design(int instance);
    // The first few of them and how many: "7 of its nodes: a, b, c, d, e and 2 more".
    static QString get_missing_nodes_text(const QStringList& names);
    // The first advanced trigger level, at `from` or after (levels count from 0), of the
    // instance whose condition is incomplete or has an error; -1 when there is none. The
    // normal view is checked, and with `run_views` also the power-up view the instance runs.
    int find_faulty_advanced_level(int instance, bool run_views, int from = 0);
    // What keeps the instance's setup from being built (ruru_build_fault.h), in the order of
    // the checks; with `run_views` the power-up view the instance runs is checked too.
    QList<RURU_BUILD_FAULT> get_build_faults(int instance, bool run_views);
    // Nodes added by name (Tcl, text dropped on the view): inserted, then checked against the
    // design at once as a finder selection is; rows they added that the design lacks are
    // listed in one warning.
    void insert_checked_nodes(const QStringList& names, SDR_DATA_WIRE_TAP_MODE tap_mode);

    // --- settings used across themes ----------------------------------------------------
    bool get_clock(QString* text, int instance);
    bool get_storage_qualifier_type(QString* text, int instance);
    bool get_trigger_level(int* count, int instance);
    bool get_trigger_level(QString* text, int instance);
    bool is_disable_storage_qualifier_enabled(int instance);
    bool is_sequential_mode(int instance);
    bool is_segmented_acquisition_trigger(int pattern);

    // --- acquisition status -------------------------------------------------------------
    void set_instance_acq_state(int instance, int state);
    int get_instance_acq_state(int instance) const;
    bool is_instance_acquiring(int instance);
    bool is_any_instance_acquiring();
    bool is_incremental_compile();

    // --- mnemonic-table plug-ins --------------------------------------------------------
    // One user option of a plug-in table. Before each call of plugin_set_user_options the
    // error text is made an empty 1024-byte buffer; afterwards it holds the plug-in's message
    // for this option (empty for none).
    struct RURU_PLUGIN_USER_OPTION {
        QString m_name;
        QString m_description;
        QString m_type;  // "number", "file" or "string"
        QByteArray m_value;
        QByteArray m_error;
    };
    // The bus a new plug-in table decodes, as the plug-in described it.
    struct RURU_PLUGIN_BUS {
        bool m_setup = true;  // a table of the Setup list; false: of the data list
        QString m_bus_name;
        QString m_bus_alias;
        QStringList m_node_names;
        QStringList m_node_aliases;
    };
    // One plug-in table on its way into or out of a setup.
    struct RURU_PLUGIN_STRUCT {
        RURU_PLUGIN_STRUCT() = default;
        ~RURU_PLUGIN_STRUCT();
        RURU_PLUGIN_STRUCT(const RURU_PLUGIN_STRUCT&) = delete;
        RURU_PLUGIN_STRUCT& operator=(const RURU_PLUGIN_STRUCT&) = delete;
        // Appends an internal option whose strings the record keeps itself.
        void add_internal_option(const QByteArray& name, const QByteArray& value);

        QString m_plugin_name;
        QString m_table_name;
        QVector<RURU_PLUGIN_USER_OPTION*> m_user_options;  // owned
        QVector<PLUGIN_INTERNAL_OPTION> m_internal_options;
        RURU_PLUGIN_BUS* m_bus = nullptr;                    // owned; null when made from a stored group
        SDR_TX_PLUGIN_MNEMONICS_INFO* m_info = nullptr;      // the group's binding, not owned
        QList<QByteArray> m_internal_texts;                  // strings of the internal options added here
    };

    int get_plugin_count() const;
    QStringList get_plugin_names() const;
    bool get_plugin_name(int index, QString* name) const;
    bool show_plugin_error_msg(const QString& plugin_name);
    // Gives every plug-in group of the setup a freshly opened table; false when a plug-in
    // refused the stored user options.
    bool open_plugin_mnemonic_tables();
    bool refresh_plugin_mnemonics(int node, SDR_TX_SIGNAL_NODES* nodes);
    bool get_plugin_mnemonic(QString* symbol, const char* value, int node, SDR_TX_SIGNAL_NODES* nodes);
    bool get_plugin_trigger(QString* data, const char* symbol, int node, int instance);
    bool get_plugin_trigger_condition_symbol(QString* symbol, int node, int trigger_level, int instance);
    bool set_plugin_trigger_condition_symbol(const QString& symbol, int node, int trigger_level, int instance);
    bool get_plugin_mnemonic_width(int* width, int node);
    bool get_plugin_mnemonic_table_name_menu_string(QString* text, int node, SDR_TX_SIGNAL_NODES* nodes);
    bool is_plugin_mnemonic_table(int table_index);
    // Hands each record's option values to its plug-in and stores them in the group; false
    // when a plug-in refused them. Per-option messages stay in the records.
    bool set_plugin_user_options(const QList<RURU_PLUGIN_STRUCT*>& tables);
    // A new record (the caller owns it) of the plug-in bus at a row of the shown list, or null.
    RURU_PLUGIN_STRUCT* get_plugin_struct(int node);

private:
    // Whether the instance (-1: the current one) exists, whatever it has in use.
    bool has_instance(int instance) const;
    // The group display type of a row; false for a bad row (the manager's own query also
    // fails for rows of no display type, which plug-in lookups meet on every standalone node).
    bool query_plugin_group_display_type(SDR_TX_SIGNAL_NODES* nodes, int node, SDR_DATA_GROUP_DISPLAY_TYPE* type);
    bool open_plugin_table(RURU_PLUGIN_ENTRY* entry, SDR_TX_PLUGIN_MNEMONICS_INFO* info);
    bool pass_plugin_user_options(RURU_PLUGIN_ENTRY* entry, PLUGIN_TABLE_HANDLE handle,
                                  const QVector<RURU_PLUGIN_USER_OPTION*>& options);

public:

    // --- node lists, node insertion, validation and mnemonic tables ---
    // What get_unb_node lets the user pick a single-bit node for.
    enum NODE_TYPE { NODE_TYPE_CLOCK = 0, NODE_TYPE_TRIGGER_IN = 1, NODE_TYPE_TRIGGER_OUT = 2 };
    static constexpr int MAX_NODES_PER_INSTANCE = 2048;

    // Rows of the shown list (get_nodes(-1)) unless an instance is given.
    bool is_standalone_node(int node);
    bool is_group_node(int node);
    bool is_group_member(int node);
    bool is_last_group_member(int node);
    bool is_first_group_member(int node);
    bool is_node_expanded(int node);
    bool is_parent_item(int node, int instance);
    bool is_child_item(int node, int instance);
    int get_child_item_count(int node, int instance);
    bool get_node_lsb_to_msb(int node, bool* lsb_to_msb, int instance = -1);
    bool get_node_group_display_type(int node, SDR_DATA_GROUP_DISPLAY_TYPE* type, int instance = -1);
    SDR_DATA_WIRE_CAPTURE_TYPE get_node_capture_type(int node);
    bool is_node_invalid(int node);
    bool is_node_hidden_in_storage_qualifier_mode(int node);
    bool is_node_hidden_in_advanced_mode(int node);

    // Edits of the shown list; the caller brackets them with begin_action / end_action.
    bool group_node(int first, int last);
    bool ungroup_node(int node);
    bool toggle_node(int node);
    int copy_before_node(int first, int last, int before, bool join);
    int move_before_node(int first, int last, int before, bool join);
    bool delete_node(const QString& name);
    int delete_node(int first, int last);
    bool is_node_deletable(int node);
    bool set_node_lsb_to_msb(int node, bool lsb_to_msb);
    bool set_node_group_display_type(int node, SDR_DATA_GROUP_DISPLAY_TYPE type);
    bool rename_node(int node, const QString& name);
    bool rename_group(int node, const QString& name);
    bool set_node_alias(int node, const QString& alias);
    bool get_node_alias(int node, QString* alias);

    // Enables, tap mode and basic conditions, on the trigger's list.
    bool toggle_data(int node);
    bool toggle_trigger(int node);
    bool set_node_capture_type(int node, SDR_DATA_WIRE_CAPTURE_TYPE type);
    bool set_node_tap_mode(int node, SDR_DATA_WIRE_TAP_MODE mode);
    bool toggle_node_tap_mode(int node);
    bool set_trigger(int node, int level, SDR_DATA_TRIGGER_CONDITION condition, int instance);

    // Used and reserved node counts; the text forms work on the current instance.
    int get_veltor_data_nodes_allocated(int instance);
    int get_veltor_trigger_nodes_allocated(int instance);
    bool set_veltor_data_nodes_allocated(int value, int instance);
    bool set_veltor_trigger_nodes_allocated(int value, int instance);
    bool get_data_nodes_used(QString* text);
    bool get_trigger_nodes_used(QString* text);
    bool get_data_nodes_allocated(QString* text);
    bool get_trigger_nodes_allocated(QString* text);
    bool get_veltor_data_nodes_allocated(QString* text);
    bool get_veltor_trigger_nodes_allocated(QString* text);
    bool set_data_nodes_allocated(const QString& text);
    bool set_trigger_nodes_allocated(const QString& text);
    bool set_veltor_data_nodes_allocated(const QString& text);
    bool set_veltor_trigger_nodes_allocated(const QString& text);
    bool is_using_pre_synthesis_filter();
    bool insert_plugin_data_node(const QString& name);

    // Insertion into the current trigger's list (no undo step of its own).
    bool insert_node(const QString& name, SDR_DATA_SIGNAL_TYPE type, SDR_DATA_WIRE_TAP_MODE tap_mode,
                     bool allow_duplicate_node_name);
    bool insert_node(const QString& name, SDR_DATA_WIRE_TAP_MODE tap_mode);
    bool insert_node(const AFCQ_INSTANCE_NAME& node);
    bool insert_nodes(const QList<AFCQ_INSTANCE_NAME>& nodes);
    int insert_nodes(const QString& group_name, const QStringList& nodes, SDR_DATA_WIRE_TAP_MODE tap_mode,
                     bool allow_duplicate_node_name);
    bool get_unb_node(QString* name, NODE_TYPE kind, RURU_IS_POST_FITTING_TYPE* source);
    void get_short_name(QString* short_name, const QString& full_name);
    static SDR_DATA_SIGNAL_TYPE get_type(unsigned flags);
    static SDR_DATA_SIGNAL_TYPE get_type(const HDB_INSTANCE_NAME* entry);
    static bool compare_func(const HDB_INSTANCE_NAME* a, const HDB_INSTANCE_NAME* b);

    // Tappability reports; a null name posts the batch.
    bool check_node_partition(const QString& name, SDR_DATA_WIRE_TAP_MODE tap_mode);
    void show_pre_synthesis_invalid_partition_msg(const char* name, IDU_PARTITION* partition);
    void show_post_fitting_invalid_partition_msg(const char* name, IDU_PARTITION* partition);
    void show_untappable_msg(const char* name);

    // Mnemonic tables of buses.
    void create_mnemonic_table(int node, const QString& table_name, const QStringList& mnemonic_list,
                               const QStringList& pattern_list);
    bool get_mnemonics_table_name(int table_index, QString* name);
    bool get_node_mnemonics_table_name(int node, QString* name, SDR_TX_SIGNAL_NODES* nodes = nullptr);
    bool set_node_mnemonics_table_name(int node, const QString& name);
    bool get_node_mnemonics_width(int node, int* width);
    bool set_node_mnemonics_symbol(int node, const QString& pattern, const QString& symbol);
    bool get_node_mnemonics_symbol(int node, const QString& value, QString* symbol,
                                   SDR_TX_SIGNAL_NODES* nodes = nullptr);
    // Every bus of the setup that names a table the setup no longer has lets go of the name,
    // and one shown through it shows hexadecimal, as its cells already do; true when any changed.
    // Outside any undo step: the tables themselves change outside them.
    bool release_missing_mnemonic_tables();

private:
    int get_filter_file_type() const;
    bool is_node_report_frame() const;
    int get_group_link_type() const;
    void store_top_entity_name(HDB_ACTION_PT_INSTANCE* action_point);
    QList<AFCQ_INSTANCE_NAME> run_node_finder();
    void post_node_reports();
    bool can_check_nodes();
    void show_invalid_partition_msg(bool post_fitting, const char* name, IDU_PARTITION* partition);

public:
    // --- signal configuration, trigger and JTAG settings ---
    // Setters take the texts the signal configuration form shows; getters that fill a text
    // answer true when the value came from an open setup. Instance -1 is the current one.
    void set_clock(const QString& clock, RURU_IS_POST_FITTING_TYPE type);
    bool is_clock_post_fitting();
    bool is_clock_invalid();
    bool get_sample_depth(int* depth, int instance);
    bool get_sample_depth(QString* text, int instance);
    bool get_data_sample_depth(int* depth, int instance);
    bool is_zero_sample_depth();
    int convert_to_sample_depth_int(const QString& text);
    QString convert_to_sample_depth_str(int depth);
    bool get_ram_type(QString* text, int instance);
    int get_corvane_ram_type(int instance);
    int get_esb_usage(int instance);
    int get_le_usage(int instance, DEV_FAMILY_ENUM family);
    bool get_number_of_segments(QString* text, int instance);
    int get_segment_size();
    int get_data_segment_size();
    bool is_segmented_acquisition_enabled(int instance);
    bool is_segmented_trigger_position_enabled();
    void set_storage_qualifier_input_port(const QString& text, RURU_IS_POST_FITTING_TYPE type);
    bool get_storage_qualifier_input_port(QString* text, bool* post_fitting, int instance);
    int get_storage_qualifier_nodes_used(int instance);
    bool get_storage_qualifier_nodes_used(QString* text);
    bool is_record_data_discontinuities_enabled(int instance);
    int get_int_length(int value);

    int convert_to_trigger_level_int(const QString& text);
    QString convert_to_trigger_level_str(int level);
    const char* get_trigger_level_name(int level, int instance);
    bool set_trigger_level_name(const QString& name, int level, int instance);
    bool get_trigger_flow_control(QString* text, int instance);
    bool get_trigger_position(QString* text, int instance);
    bool get_trigger_position(int* sample);
    int convert_to_trigger_position_type(const QString& text);
    const char* convert_to_trigger_position_str(SDR_DATA_TRIGGER_POSITION position);
    int convert_to_trigger_condition_type(const QString& text);
    const char* convert_to_trigger_condition_str(SDR_DATA_TRIGGER_CONDITION condition);
    bool is_trigger_in_enabled(int instance);
    bool is_trigger_out_enabled(int instance);
    bool get_trigger_in(QString* text, int instance);
    bool get_trigger_out(QString* text, int instance);
    void set_trigger_in_node(const QString& text, RURU_IS_POST_FITTING_TYPE type);
    bool get_trigger_in_source(QString* text, int instance);
    bool get_trigger_out_source(QString* text, int instance);
    bool get_trigger_out_latency_delay(QString* text, int instance);
    bool is_state_name(const QString& word, int instance);
    bool is_counter_name(const QString& word, int instance);
    bool is_flag_name(const QString& word, int instance);
    bool is_condition_name(const QString& word, int instance);
    int get_flag_count(int instance);
    RURU_STATE_MACHINE_OBJECT* get_state_machine_object(int instance);
    RURU_STATE_TYPE get_state_type(int state, int instance);
    void set_state_type(int state, RURU_STATE_TYPE type);
    void set_state_name(int state, const QString& name);
    bool is_counter_operator_used();
    void get_signals_names(QString* text, const char* instance, const char* signal_set);
    void get_trigger_expression(QString* text, const char* instance, const char* signal_set,
                                const char* trigger);
    // What the settings need of the state-based flow editor's operations.
    int get_state_count(int instance);
    void get_state_name(int state, QString* name, int instance);
    const char* get_flag_name(int index, int instance, int* initial_value);
    int get_counter_count(int instance);
    const char* get_counter_name(int index, int instance, int* width, unsigned* initial_value);

    bool set_jtag_hardware(const QString& name, bool notify);
    bool set_jtag_device(const QString& name, bool notify);
    bool set_jtag_chain(const QString& sif_file);
    bool get_jtag_hardware(QString* name);
    bool get_jtag_device(QString* name);
    bool get_sif_file_name(QString* name);
    void retrieve_sif_file_info_str(const QString& file, QString* info);
    bool embed_sif_file(const QString& path, QString* name);
    const char* get_sif_compatibility_state(int instance, const char* info);
    bool get_connection_status(int node);

private:
    // The storage qualifier and the flow control both make the flow tab the active one.
    void activate_state_flow_tab();
    // The instance's trigger without a report when there is none.
    SDR_TX_TRIGGER* find_tx_trigger(int instance) const;

    int m_sample_depth_cache = 128;
    QString m_sample_depth_str = QStringLiteral("128");
    int m_trigger_level_cache = 1;
    QString m_trigger_level_str = QStringLiteral("1");

public:
    // --- state-based trigger flow ---
    // Names, bodies and the whole text of the flow; flags, counters and conditions it may
    // use; the runtime-configurable options; the values where the last acquisition stopped.
    QStringList get_state_names(int instance);
    void get_state_text(int index, QString* text, int instance);
    void get_unified_state_text(QString* text, int instance);
    QStringList get_flag_names(int instance);
    QStringList get_counter_names(int instance);
    QStringList get_condition_names(int instance);
    bool is_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION type, int instance);
    bool get_flag_current_value(int index, int instance, int* value);
    bool get_counter_current_value(int index, int instance, int* value);
    // Asks the host to check the stored flow and maps the line it reports onto a state.
    void check_state_machine(RURU_STATE_MACHINE_ERROR* error, int instance);

public slots:
    // Each change is one undo step of the current instance followed by its update hint; an
    // equal value changes nothing.
    void set_state_text(int index, const QString& text);
    void set_unified_state_text(const QString& text);
    void set_state_count(int count);
    void set_state_display_mode(bool is_unified);
    void set_flag_count(int count);
    void set_counter_count(int count);
    void set_flag_initial_value(int index, int initial_value);
    void set_counter_width(int index, int width);
    void set_counter_initial_value(int index, unsigned int initial_value);
    void set_configurable(SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION type, bool is_configurable);

private:
    // The instance's flow object without a report when there is none.
    RURU_STATE_MACHINE_OBJECT* find_state_machine_object(int instance) const;
    // The cached trigger for a host-setting slot; reported and null when there is none.
    SDR_TX_TRIGGER* get_flow_trigger_or_report();

public:
    // --- acquisition ---
    // Prepares and starts the acquisitions of a run request (one record per instance, each
    // with its status receiver); see ruru_tx_manager_acquisition.cpp for the order.
    void run(CHI_CONTROL::ACQ_PARAMETER_VECTOR* params);
    void stop(int instance);
    // Offloads the instance's last capture into a new log and shows it.
    bool read_data(int instance);
    // Makes the log the instance's active one, builds its plug-in symbol tables and finishes
    // it; the host's end_post_acq_processing result.
    bool set_view_log(int instance, SDR_DATA_LOG* log);
    // Captured values of a row of the data list, inversion applied, and sample validity:
    // sample -1 fills the whole depth, any other sample of the log the three samples
    // (previous, this, next) clamped at the ends. False for no data, a row without a
    // connected data wire, or a sample outside the log.
    bool get_wave(int node, bool* out, int sample, bool flag, int instance);
    bool get_wave_mask(bool* out, int sample, bool flag, int instance);
    bool is_acquiring_data();
    bool is_program_needed(CHI_CONTROL_NODES_SCAN* scan);
    bool is_compile_or_reroute_needed(bool* compile, bool* reroute);
    // Whether the instance's trigger must be compiled before it can run (reroute: an
    // incremental reroute would do instead). The instance manager's status and Run both ask it.
    bool is_compile_needed(int instance, bool* reroute = nullptr);
    // A run that ended without starting (its first report was its last) leaves no capture:
    // the log its request made goes, and the instance shows again the log it showed before.
    void take_back_run_log(int instance, SDR_DATA_LOG* log, SDR_DATA_LOG* previous);
    // A run that ended with its instance's log holding no sample of data (a stop before the
    // device made its capture, a repeated run's next log) keeps no such log: it goes, and the
    // last capture of its trigger (else the log shown before the run) is shown in its place.
    void drop_empty_run_log(int instance, SDR_DATA_LOG* previous);
    bool is_incremental_route_available(int instance);
    bool is_stopped_at_trigger();
    bool can_locate();
    void locate(int node, unsigned int flags);
    void locate(const char* name, unsigned int flags, bool flag);
    void program(const char* file);
    const char* program();

private:
    // The log's table of the plug-in symbols its capture shows for one plug-in group.
    void build_plugin_symbol_table(SDR_DATA_LOG* log, SDR_TX_SIGNAL_NODES* nodes, int group, int depth,
                                   int instance);
    // Removes the logs a run request made and gives their instances back the logs they
    // showed before; the current instance's cache follows.
    void discard_run_logs(const std::vector<std::pair<int, SDR_DATA_LOG*>>& made,
                          const std::vector<SDR_DATA_LOG*>& previous);
    // Whether the log is one of the instance's (the user may remove logs while a run waits).
    bool holds_log(int instance, const SDR_DATA_LOG* log);
    // The session's entries by what they show: the instance, and whether it is its power-up
    // view. Kept before an edit that may add, remove or move entries and handed to
    // follow_entries after it.
    using ENTRY_KEY = std::pair<const void*, bool>;
    std::vector<ENTRY_KEY> get_entry_keys() const;
    // The one place where entries that moved take their acquisition status words with them
    // (a new entry starts idle, a gone one drops its word); the instance manager pane then
    // moves its status receivers and rows along.
    void follow_entries(const std::vector<ENTRY_KEY>& before);

public:
    // --- frame window ---
    // The frame re-reads the preferences when the host reports that they changed.
    friend class RURU_FRAME_WND;

public:
    // --- adding nodes with a plug-in ---
    // The "Add Nodes with Plug-In" command on the current instance: the caller owns the undo
    // step around it. True once the nodes are in (whatever the user then does with the
    // options); false when the command stopped, with the reason shown.
    bool open_plugin(const QString& plugin_name);
    // The user's choice among the design instances of the given units; false for none.
    bool get_plugin_hierarchy(QString* hierarchy, const QStringList& unit_names);
    // Appends the path of the first child of `instance` whose unit is one of `unit_names`;
    // with no such child, the paths found below each child in turn.
    void get_plugin_hierarchy_list(QStringList* paths, const HDB_INSTANCE_NAME* instance,
                                   const QStringList& unit_names);
    // The unit names of the tappable children of the instance at a hierarchy path.
    bool get_plugin_discovered_node_list(QStringList* nodes, const QString& hierarchy);
    // Fills a record from a plug-in's table description; it keeps copies of every string.
    void copy_from_plugin_struct(RURU_PLUGIN_STRUCT* record, const PLUGIN_MNEMONIC_TABLE* table);
    // Inserts the tables' nodes under the name prefix, each table's bus as a group bound to
    // the table: Setup tables in the Setup list, data tables in the data list. The records
    // then point at their groups' bindings.
    bool add_plugin_tables(const QList<RURU_PLUGIN_STRUCT*>& tables, const QString& prefix);
    // Binds the group at a row of the record's list to the record's table; false when the
    // plug-in could not open it (the group is bound all the same, with no open table).
    bool open_plugin_mnemonic_table(int node, RURU_PLUGIN_STRUCT* record);
    // Lets the user edit the tables' options; true whatever the user chose.
    bool get_plugin_user_options(QList<RURU_PLUGIN_STRUCT*>* tables);
    // Whether a name (as the plug-in gave it) is a node of a data table, of a Setup table.
    static bool is_data_plugin_node(const QString& name, const QList<RURU_PLUGIN_STRUCT*>& tables);
    static bool is_setup_plugin_node(const QString& name, const QList<RURU_PLUGIN_STRUCT*>& tables);

private:
    // Inserts one node of a plug-in table into the Setup list; its row, or -1 unless the
    // list gained exactly that node.
    int insert_plugin_setup_node(const QString& name, SDR_DATA_WIRE_TAP_MODE tap_mode);
    // set_node_alias on a row of the given list.
    bool set_node_alias(SDR_TX_SIGNAL_NODES* nodes, int node, const QString& alias);
    // An id for the captured symbols of a new plug-in group, unused in the setup.
    int get_unused_plugin_symbol_table_id();

public:
    // --- preferences (shared by all managers) -------------------------------------------
    static bool m_cfg_show_duplicate_buttons;
    static bool m_cfg_link_groups;
    static bool m_cfg_link_properties;
    static bool m_cfg_link_order;
    static bool m_cfg_link_mnemonics;
    static bool m_cfg_auto_recompile;
    static bool m_cfg_show_horz_grid;
    static int m_cfg_inter_line_spacing;
    static bool m_cfg_msb_first;
    static bool m_cfg_show_leading_zeroes;
    static bool m_cfg_show_vert_grid;
    static bool m_cfg_show_time_bars;

    bool get_align_left() const { return m_align_left; }
    void set_align_left(bool left) { m_align_left = left; }
    bool get_state_display_mode() const { return m_state_display_mode; }
    int get_print_rows_per_page() const { return m_print_rows_per_page; }
    int get_print_columns_per_page() const { return m_print_columns_per_page; }
    int get_print_pages_wide() const { return m_print_pages_wide; }
    int get_print_pages_tall() const { return m_print_pages_tall; }
    int get_print_fit_data() const { return m_print_fit_data; }
    int get_print_name_width() const { return m_print_name_width; }
    bool get_print_show_alias() const { return m_print_show_alias; }
    bool get_print_show_type() const { return m_print_show_type; }
    // Written by the print options dialog.
    void set_print_rows_per_page(int value) { m_print_rows_per_page = value; }
    void set_print_columns_per_page(int value) { m_print_columns_per_page = value; }
    void set_print_pages_wide(int value) { m_print_pages_wide = value; }
    void set_print_pages_tall(int value) { m_print_pages_tall = value; }
    void set_print_fit_data(int value) { m_print_fit_data = value; }
    void set_print_name_width(int value) { m_print_name_width = value; }
    void set_print_show_alias(bool value) { m_print_show_alias = value; }
    void set_print_show_type(bool value) { m_print_show_type = value; }

    static constexpr int MIN_STATUS_SLOTS = 128;
    static constexpr int IDLE_STATUS = 0x40000;

public slots:
    void on_node_insert();

public slots:
    // --- signal configuration, trigger and JTAG settings ---
    void set_clock(const QString& clock);
    void browse_clock();
    void set_sample_depth(const QString& depth);
    void set_ram_type(const QString& text);
    void set_segmented_acquisition_mode(bool use_segments);
    void set_number_of_segments(const QString& text);
    void set_storage_qualifier_type(const QString& text);
    void set_storage_qualifier_input_port(const QString& text);
    void browse_storage_qualifier_input_port();
    void disable_storage_qualifier(bool is_disabled);
    void enable_data_discontinuities(bool is_enabled);
    void set_trigger_level(const QString& text);
    void set_trigger_flow_control(const QString& text);
    void set_trigger_position(const QString& text);
    void enable_trigger_in(bool is_enabled);
    void enable_trigger_out(bool is_enabled);
    void set_trigger_in(const QString& text);
    void set_trigger_out(const QString& text);
    void set_trigger_in_pin(const QString& text);
    void set_trigger_out_node(const QString& text);
    void set_trigger_out_pin(const QString& text);
    void browse_trigger_in();

signals:
    void updated(QObject* sender, int hint);

public slots:
    void set_lock_mode(QString lock_mode);
    void on_update_mnemonic(bool* flag);
    void on_mnemonic();
    void on_edit_undo();
    bool on_update_edit_undo();
    void on_edit_redo();
    bool on_update_edit_redo();
    void save_to_log();
    void set_logging(bool on);

private:
    void cfg_initialize_user_registry_settings();
    void close_session();
    SDR_TX_INSTANCE* find_tx_instance(int instance) const;
    RURU_TRIGGER_OBJECT* get_advanced_root(SDR_TX_TRIGGER* trigger, int pattern);
    RURU_OBJECT* find_incremental_condition(RURU_TRIGGER_OBJECT* root);
    // Root of the condition the current advanced page shows; null outside advanced mode.
    RURU_TRIGGER_OBJECT* get_shown_advanced_root(bool* advanced);
    // After a save: each condition's current snapshot is the one the file holds.
    void mark_advanced_conditions_saved();
    void undo_redo(bool undo);
    // The kinds of the step Undo (or Redo) would take.
    unsigned get_step_kinds(bool undo) const;
    // The open steps: their depth, and what the compile uses of the instance's trigger when
    // the outermost began (the whole structure, and that without incremental-route taps).
    struct OPEN_STEP {
        int depth = 0;
        SDR_TX_TRIGGER* trigger = nullptr;
        unsigned structure = 0;
        unsigned fixed_structure = 0;
    };
    QMap<SDR_TX_INSTANCE*, OPEN_STEP> m_open_steps;
    bool rename_checked(bool accepted);
    QTabWidget* get_tab_widget(int instance) const;

    bool m_align_left = false;
    bool m_state_display_mode = false;
    int m_current_instance = -1;
    SDR_TX_SESSION* m_tx_session = nullptr;
    SDR_TX_INSTANCE* m_tx_instance = nullptr;
    SDR_TX_SIGNAL_SET* m_tx_signals = nullptr;
    SDR_TX_TRIGGER* m_tx_trigger = nullptr;
    SDR_DATA_LOG* m_tx_log = nullptr;
    int m_print_rows_per_page = 35;
    int m_print_columns_per_page = 30;
    int m_print_pages_wide = 1;
    int m_print_pages_tall = 1;
    int m_print_fit_data = 0;
    int m_print_name_width = 20;
    bool m_print_show_alias = true;
    bool m_print_show_type = true;
    // One status word per instance of the session, grown as instances report.
    std::vector<int> m_acquisition_status;
    bool m_using_pre_synthesis_filter = false;
    int m_wizard_trigger_level = 0;
    bool m_owns_session = true;
    bool m_node_check_result = false;
    bool m_list_view_mode = false;
    std::set<int> m_pre_synthesis_declined_partitions;
    std::set<int> m_post_fitting_declined_partitions;
    RURU_FRAME_WND* m_frame_wnd = nullptr;
    RURU_LAYOUT_WIDGET* m_layout_widget = nullptr;
    RURU_LOCK_MODE m_lock_mode = RURU_LOCK_MODE_ALLOW_ALL;
    QMap<AFCQ_ACTION_ENUM, QAction*> m_action_map;
    QList<QAction*> m_created_actions;  // made by get_action, deleted with the manager
};

// One guarded edit: an undo step of the current instance closed with a compile-status
// re-check. Guarded edits do not nest.
class RURU_ACTION {
public:
    explicit RURU_ACTION(RURU_TX_MANAGER* manager, RURU_EDIT_KIND kind = RURU_EDIT_SETUP);
    ~RURU_ACTION();
    RURU_ACTION(const RURU_ACTION&) = delete;
    RURU_ACTION& operator=(const RURU_ACTION&) = delete;
    // The host refused the edit: the step closes without the re-check (and the host keeps no
    // step that changed nothing).
    void set_unchanged() { m_status = RURU_NO_CHECK; }
    static bool m_action_done;

private:
    RURU_TX_MANAGER* m_manager;
    RURU_CHECK_COMPILATION_STATUS m_status = RURU_CHECK;
};

// Held while a pane writes values into its own widgets: the setter slots then ignore the
// signals this causes. Guards nest; the outermost clears the flag.
class RURU_BLOCK {
public:
    RURU_BLOCK();
    ~RURU_BLOCK();
    RURU_BLOCK(const RURU_BLOCK&) = delete;
    RURU_BLOCK& operator=(const RURU_BLOCK&) = delete;
    static bool m_blocked;

private:
    bool m_set_here;
};

extern unsigned s_ruru_plugin_reference_count;
