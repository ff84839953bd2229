#pragma once
// The frame's central widget: the instance manager and JTAG chain panes on top, below them one
// tab per instance, each with its Data, Setup, advanced-trigger and "State-Based Trigger Flow"
// tabs and side panes. It owns the frame's one view and one canvas and moves them into
// whichever tab is shown, and keeps the window layout with the setup.

#include <QHash>
#include <QMap>
#include <QSplitter>

class QAction;
class QTabWidget;
class RURU_FRAME_WND;
class RURU_HIERARCHY_WIDGET;
class RURU_INSTANCE_WIDGET;
class RURU_JTAG_WIDGET;
class RURU_OBJECT_WIDGET;
class RURU_SPLITTER;
class RURU_TX_MANAGER;
class RURU_VIEW;

class RURU_LAYOUT_WIDGET : public QSplitter {
    Q_OBJECT
public:
    static constexpr const char* STATE_TAB_TEXT = "State-Based Trigger Flow";

    explicit RURU_LAYOUT_WIDGET(RURU_FRAME_WND* frame);
    ~RURU_LAYOUT_WIDGET() override;

    RURU_VIEW* get_view() const { return m_view; }
    RURU_OBJECT_WIDGET* get_object_widget() const { return m_object_widget; }
    RURU_INSTANCE_WIDGET* get_instance_widget() const { return m_instance_widget; }
    RURU_JTAG_WIDGET* get_jtag_widget() const { return m_jtag_widget; }
    QTabWidget* get_instance_tab_widget() const { return m_instance_tab_widget; }
    bool is_tab_chosen() const { return m_tab_chosen; }

    // The data/setup tab widget of an instance entry (-1: the one of the current instance tab),
    // or null while there is none.
    QTabWidget* get_data_setup_tab_widget(int instance) const;
    // The hierarchy pane of the current instance's tab, or null while it is not built.
    RURU_HIERARCHY_WIDGET* get_hierarchy_widget() const;
    void update_advanced_trigger_pages(QTabWidget* tabs);

    // The window layout as named values of the setup.
    bool save_window_position();
    bool load_window_position();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Makes the panes of an instance page that has none yet (they are made when the page is
    // first shown); nothing for a page that has them.
    void build_page(QWidget* page);

public slots:
    void on_update(QObject* sender, int hint);
    void on_jtag_widget_resized();
    void update_instance_tabs();

private slots:
    void on_sel_change_data_setup_tab();
    void on_sel_change_instance_tab(int index);
    void on_resize_timer();
    void on_advanced_trigger_vertical_splitter_moved(int pos, int index);
    void on_advanced_trigger_horizontal_splitter_moved(int pos, int index);
    void on_instance_splitter_moved(int pos, int index);
    void on_hierarchy_log_splitter_moved(int pos, int index);

private:
    QWidget* add_instance_jtag_pane(QWidget* parent);
    void add_instance_widget(QWidget* parent);
    void add_jtag_widget(QWidget* parent);
    QWidget* add_instance_tabs_pane(QWidget* parent);
    void add_instance_tabs(QWidget* parent);
    void add_instance_pages(QTabWidget* tabs);
    QWidget* add_data_setup_pane(QWidget* parent, int instance);
    QTabWidget* add_data_setup_tabs(QWidget* parent, int instance);
    void add_data_page(QTabWidget* tabs, int instance);
    void add_setup_page(QTabWidget* tabs, int instance);
    QWidget* add_setup_widget(QWidget* parent, int instance);
    QWidget* add_config_widget(QWidget* parent, int instance);
    QWidget* add_hierarchy_log_pane(QWidget* parent, int instance);
    QWidget* add_hierarchy_widget(QWidget* parent, int instance);
    QWidget* add_log_widget(QWidget* parent, int instance);
    void add_advanced_trigger_pages(QTabWidget* tabs, int instance);
    QWidget* add_node_object_pane(QWidget* parent, int instance);
    QWidget* add_node_list_widget(QWidget* parent, int instance);
    QWidget* add_object_library_widget(QWidget* parent, int instance);
    QWidget* add_advanced_trigger_widget(QWidget* parent, int instance);
    QWidget* add_state_widget(QWidget* parent, int instance);
    QWidget* add_diagram_widget(QWidget* parent, int instance);
    QWidget* add_resources_widget(QWidget* parent, int instance);

    void disconnect_data_setup_tabs();
    void remember_scroll_positions();
    QAction* get_pane_action(int id) const;
    // Whether there is a setup to keep layout values in.
    bool has_session() const;

    RURU_INSTANCE_WIDGET* m_instance_widget = nullptr;
    RURU_JTAG_WIDGET* m_jtag_widget = nullptr;
    RURU_VIEW* m_view = nullptr;
    RURU_OBJECT_WIDGET* m_object_widget = nullptr;
    QTabWidget* m_instance_tab_widget = nullptr;
    RURU_FRAME_WND* m_frame_wnd = nullptr;
    RURU_TX_MANAGER* m_tx_manager = nullptr;
    bool m_tab_chosen = false;
    QMap<int, QTabWidget*> m_data_setup_tab_widget_map;
    QMap<int, RURU_HIERARCHY_WIDGET*> m_hierarchy_widget_map;
    QMap<int, RURU_SPLITTER*> m_splitter_map;  // group id -> group master, owned
    QHash<int, QWidget*> m_unbuilt_pages;       // instance -> its page, while it has no panes
    QObject* m_page_show_filter = nullptr;
    // The setup the pages were built for, and the scroll positions of the panes of pages gone
    // by a rebuild (instance name and pane class -> position), kept until their page is built.
    const void* m_pages_session = nullptr;
    QHash<QString, int> m_scroll_positions;
    // Hints the manager has sent and the queued ones that have reached on_update, and the
    // count sent when the instance pages were last built: a rebuild asked for by a hint sent
    // before then is done already.
    quint64 m_hints_sent = 0;
    quint64 m_hints_received = 0;
    quint64 m_pages_built_after = 0;
};
