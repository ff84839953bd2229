#pragma once
// The editor manager: one per frame window (or per embedded editor). The only road from
// panes, views, dialogs and Tcl commands to the host session model.

#include "afcq_action.h"
#include "ruru_enum.h"
#include "sdr_session.h"

#include <QMap>
#include <QObject>
#include <QSize>
#include <QString>
#include <QVariant>

#include <set>

class QAction;
class QTabWidget;
class RURU_FRAME_WND;
class RURU_LAYOUT_WIDGET;
class RURU_OBJECT;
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
    bool set_active(const QString& signal_set, const QString& trigger, const QString& log);

    // --- change notification -------------------------------------------------------------
    void update_all_views(QObject* sender, int hint);
    void set_modified_flag(bool modified);
    void update_modified_flag();
    void set_state_machine_modified();

    // --- undo steps ---------------------------------------------------------------------
    void begin_action(int instance);
    void end_action(RURU_CHECK_COMPILATION_STATUS status, int instance);
    int get_max_undo_steps() const;
    void set_max_undo_steps(int steps);

    // --- actions ------------------------------------------------------------------------
    void insert_action(AFCQ_ACTION_ENUM id, QAction* action);
    QAction* get_action(AFCQ_ACTION_ENUM id, const QVariant& data = QVariant());
    void enable_action(AFCQ_ACTION_ENUM id, bool enable);

    // --- edit lock ----------------------------------------------------------------------
    RURU_LOCK_MODE get_lock_mode(bool check_powerup);
    void set_lock_mode(RURU_LOCK_MODE mode, bool notify);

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
    int get_undo_position();
    QList<QByteArray>* get_undo_list();
    QList<RURU_OBJECT*>* get_object_array();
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
    void open_plugin_mnemonic_tables();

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
    bool get_state_display_mode() const { return m_state_display_mode; }
    int get_print_rows_per_page() const { return m_print_rows_per_page; }
    int get_print_columns_per_page() const { return m_print_columns_per_page; }
    int get_print_pages_wide() const { return m_print_pages_wide; }
    int get_print_pages_tall() const { return m_print_pages_tall; }
    int get_print_fit_data() const { return m_print_fit_data; }
    int get_print_name_width() const { return m_print_name_width; }
    bool get_print_show_alias() const { return m_print_show_alias; }
    bool get_print_show_type() const { return m_print_show_type; }

    static constexpr int MAX_INSTANCES = 128;
    static constexpr int IDLE_STATUS = 0x40000;

signals:
    void updated(QObject* sender, int hint);

public slots:
    void set_lock_mode(QString lock_mode);
    void set_state_display_mode(bool unified) { m_state_display_mode = unified; }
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
    void undo_redo(bool undo);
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
    int* m_acquisition_status = nullptr;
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
    explicit RURU_ACTION(RURU_TX_MANAGER* manager);
    ~RURU_ACTION();
    RURU_ACTION(const RURU_ACTION&) = delete;
    RURU_ACTION& operator=(const RURU_ACTION&) = delete;
    static bool m_action_done;

private:
    RURU_TX_MANAGER* m_manager;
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
