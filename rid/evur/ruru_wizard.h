#pragma once

#include <QString>
#include <QStringList>

class QWidget;
class QStackedLayout;
class QSplitter;
class SDR_DATA_SESSION;
class SDR_DATA_INSTANCE;
class SDR_DATA_SIGNAL_SET;
class SDR_DATA_TRIGGER;
class SDR_TX_SESSION;
class SCI_ADVANCED_TRIGGER_BASE;
class RURU_TX_MANAGER;
class RURU_VIEW;
class RURU_OPERATOR_WIDGET;
class RURU_OBJECT_WIDGET;

// The editor embedded in the host's IP-parameterisation flow: a private data session with one
// instance, one signal set and one trigger, an editor manager without a frame window, and a
// bare frame of node list, object library and canvas.
class __attribute__((visibility("default"))) RURU_WIZARD {
public:
    static constexpr int MAX_LEVELS = 10;
    static constexpr const char* SESSION_NAME = "dbg_reserved_hdl_session";

    RURU_WIZARD() = default;
    virtual ~RURU_WIZARD();
    RURU_WIZARD(const RURU_WIZARD&) = delete;
    RURU_WIZARD& operator=(const RURU_WIZARD&) = delete;

    SDR_DATA_TRIGGER* create_session();

    bool initialize_trigger_level(int n);
    bool initialize_segment_size(int size);
    bool initialize_sample_depth(int depth);
    bool initialize_data_nodes_allocated(int n);
    bool initialize_trigger_nodes_allocated(int n);
    bool initialize_trigger_in(bool on);
    bool initialize_trigger_out(bool on);
    bool initialize_record_data_discontinuities(bool on);
    bool initialize_storage_qualifier_type(const QString& type);
    // A text that does not parse is refused (false); error, when given, then holds the
    // parser's message.
    bool initialize_advanced_trigger_expression(int level, const QString& expr, QString* error = nullptr);
    bool initialize_ram_type(const QString& type);

    bool create_document();
    void create_frame(QWidget* parent);
    void resize_frame();
    // Writes each advanced level's logic as "<path>/<name>_level_<n>.v". A level that cannot be
    // written (a full disk, a folder in the file's place, a name too long, a condition the
    // logic cannot hold) is the user's to fix, not a broken invariant: false, and the first
    // reason in *error when given; the other levels are still written.
    bool create_triggers(const QString& name, const QString& path, QString* error = nullptr);
    bool save_document(const char* file);
    void destroy_triggers();
    void destroy_frame();
    void destroy_document();

    // Forwards to the manager.
    void begin_action();
    void end_action();
    bool get_trigger_level(int* count);
    bool get_trigger_level(QString* text);
    bool set_trigger_level(const QString& text);
    bool set_trigger_level(int level);
    int get_sample_depth();
    bool get_sample_depth(QString* text);
    bool set_sample_depth(const QString& text);
    int get_segment_size();
    bool get_number_of_segments(QString* text);
    bool set_number_of_segments(const QString& text);
    bool is_segmented_acquisition_enabled();
    bool toggle_segmented_acquisition();
    bool is_trigger_in_enabled();
    bool toggle_trigger_in();
    bool is_trigger_out_enabled();
    bool toggle_trigger_out();
    bool is_record_data_discontinuities_enabled();
    bool toggle_record_data_discontinuities();
    int get_data_nodes_allocated();
    bool get_data_nodes_allocated(QString* text);
    bool set_data_nodes_allocated(const QString& text);
    int get_trigger_nodes_allocated();
    bool get_trigger_nodes_allocated(QString* text);
    bool set_trigger_nodes_allocated(const QString& text);
    bool set_ram_type(const QString& text);
    bool set_storage_qualifier_type(const QString& text);
    bool is_advanced_trigger(int level);
    bool set_advanced_trigger(int level, bool on);
    bool insert_node(const QString& name);
    int insert_nodes(const QString& base, const QStringList& names, int tap, bool flag);
    bool toggle_node(int node);
    bool group_node(int first, int last);
    bool ungroup_node(int node);
    int delete_node(int first, int last);
    void create_mnemonic_table(int node, const QString& table, const QStringList& mnemonics,
                               const QStringList& patterns);

    // Own queries.
    bool get_ram_type(QString* text, bool flag);
    bool is_port_storage_qualifier_type();
    bool get_trigger_expression(int level, QString* text);
    int get_pipeline_latency(int level);
    bool is_advanced_trigger_complete(int level);
    int get_delay(int level) const;
    // The HDL module of a level: "<name>_level_<level + 1>".
    static QString hdl_module_name(const QString& name, int level);
    bool is_advanced_trigger_used() const { return m_advanced_trigger_used; }

    // For the embedding host and tests.
    RURU_TX_MANAGER* get_manager() const { return m_manager; }
    SDR_DATA_SESSION* get_data_session() const { return m_data_session; }
    SDR_DATA_SIGNAL_SET* get_data_signal_set() const { return m_data_signal_set; }
    SDR_DATA_TRIGGER* get_data_trigger() const { return m_data_trigger; }
    QSplitter* get_horizontal_splitter() const { return m_horizontal; }
    QSplitter* get_vertical_splitter() const { return m_vertical; }
    RURU_VIEW* get_view() const { return m_view; }
    RURU_OBJECT_WIDGET* get_canvas() const { return m_canvas; }

private:
    static bool is_level(int level) { return level >= 0 && level < MAX_LEVELS; }

    SDR_DATA_SESSION* m_data_session = nullptr;
    SDR_DATA_INSTANCE* m_data_instance = nullptr;
    SDR_DATA_SIGNAL_SET* m_data_signal_set = nullptr;
    SDR_DATA_TRIGGER* m_data_trigger = nullptr;
    SDR_TX_SESSION* m_tx_session = nullptr;
    RURU_TX_MANAGER* m_manager = nullptr;
    QStackedLayout* m_layout = nullptr;
    QSplitter* m_horizontal = nullptr;
    QSplitter* m_vertical = nullptr;
    RURU_VIEW* m_view = nullptr;
    RURU_OPERATOR_WIDGET* m_palette = nullptr;
    RURU_OBJECT_WIDGET* m_canvas = nullptr;
    int m_delays[MAX_LEVELS] = {};
    SCI_ADVANCED_TRIGGER_BASE* m_roots[MAX_LEVELS] = {};
    bool m_advanced_trigger_used = false;
    int m_levels = 0;  // levels the initialiser appended
};
