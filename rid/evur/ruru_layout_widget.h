#pragma once
// The frame's central widget: one tab per instance, each with its Data, Setup,
// advanced-trigger and "State-Based Trigger Flow" tabs.

#include <QMap>
#include <QSplitter>

class QTabWidget;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;

class RURU_LAYOUT_WIDGET : public QSplitter {
    Q_OBJECT
public:
    static constexpr const char* STATE_TAB_TEXT = "State-Based Trigger Flow";

    explicit RURU_LAYOUT_WIDGET(RURU_FRAME_WND* frame);
    ~RURU_LAYOUT_WIDGET() override;

    // The data/setup tab widget of an instance entry (-1: the current one), or null.
    QTabWidget* get_data_setup_tab_widget(int instance) const;
    QTabWidget* get_instance_tab_widget() const { return m_instance_tab_widget; }
    void update_instance_tabs();
    void save_window_position();

public slots:
    void on_update(QObject* sender, int hint);
    void on_sel_change_data_setup_tab();
    void on_sel_change_instance_tab(int index);

private:
    QTabWidget* add_data_setup_tabs(QWidget* parent, int instance);
    void add_advanced_trigger_pages(QTabWidget* tabs, int instance);
    void select_active_tab();

    QTabWidget* m_instance_tab_widget = nullptr;
    RURU_FRAME_WND* m_frame_wnd = nullptr;
    RURU_TX_MANAGER* m_tx_manager = nullptr;
    bool m_tab_chosen = false;
    QMap<int, QTabWidget*> m_data_setup_tab_widget_map;
};
