#pragma once
// The editor's document frame window: the host frame fitted with the editor's menus, actions,
// toolbars and options pages, with the pane layout as central widget. It owns the frame's
// editor manager and forwards the host's document commands to it.

#include "afcq_action.h"
#include "qui_frame.h"

class QMenu;
class RURU_LAYOUT_WIDGET;
class RURU_TX_MANAGER;

class RURU_FRAME_WND : public QUI_FRAME_WND {
    Q_OBJECT
public:
    RURU_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~RURU_FRAME_WND() override;

    RURU_TX_MANAGER* get_tx_manager() const { return m_tx_manager; }
    RURU_LAYOUT_WIDGET* get_layout_widget() const { return m_layout_widget; }

    // Built on the first call, the same menu afterwards.
    QMenu* get_bus_display_format_menu();
    QMenu* get_plugin_menu();
    // A pane toggle (589, 591, 592, 593, 596) from the manager; on its first fetch it is
    // appended to the View menu, so the toggles stand there in the order the panes are built.
    QAction* get_pane_action(AFCQ_ACTION_ENUM id);

    // Inserts one node by name as one undo step (scripts).
    void add_node(const QString& name);

    // Rows of the colour and font options pages, shared by every frame of the process.
    static const QList<PRDQ_COLOR>& get_color_list();
    static const QList<PRDQ_FONT>& get_font_list();

    void detach_window() override;
    void attach_window() override;
    bool new_file() override;
    using QUI_FRAME_WND::open_file;
    bool open_file(const QString& path) override;
    bool save_file(const QString& path) override;
    bool save_modified(bool ask) override;
    bool ntfq_msg_post_notify_flow_finish(unsigned long param, bool flag) override;
    bool ntfq_msg_prdq_updated(unsigned long param, bool flag) override;
    QStringList get_predefined_toolbar_buttons(const QString& category) override;
    QMap<QString, QStringList> get_toolbar_categories() const override;
    bool save_as(const FIO_PATH& path) override;

protected slots:
    void on_update_file_menu();
    void on_update_edit_menu();
    void on_update_view_menu();
    void export_action() override;
    bool enable_export_action() override;
    void on_open_action() override;
    void on_print_file() override;
    void on_undo_action() override;
    void on_redo_action() override;
    void on_cut_action() override;
    void on_copy_action() override;
    void on_paste_action() override;
    void on_delete_action() override;
    void on_select_all_action() override;
    void on_find_action() override;
    void on_find_next_action() override;

private:
    void fill_file_menu(bool standalone);
    void fill_edit_menu(bool standalone);
    void add_options_pages();
    void cut_for_standalone();
    bool is_canvas_focused() const;
    void update_undo_redo();
    void update_cut_copy_paste();
    void set_standard_shortcuts(bool set);

    RURU_TX_MANAGER* m_tx_manager = nullptr;
    RURU_LAYOUT_WIDGET* m_layout_widget = nullptr;
    QMenu* m_bus_display_format_menu = nullptr;
    QMenu* m_plugin_menu = nullptr;
};

extern "C" {
// Requires the Tcl package "ruru" and returns a new editor frame window.
QUI_FRAME_WND* dbg_ruru_create_frame_wnd(QUI_FW_STATE_ENUM state, QUI_FRAME_INFO* info);
}
