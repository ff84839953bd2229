#pragma once
// The resources pane of an instance's state-based trigger flow: the flags and counters the flow
// may use, their values where the last acquisition stopped, and the options configurable at run
// time. It holds no copy: every refresh reads the manager again, and every edit is one manager call.

#include "ruru_pane_instance.h"

#include <QFrame>

class RURU_CONFIG_CHECK_BOX;
class RURU_FRAME_WND;
class RURU_INT_COMBO_BOX;
class RURU_TREE_WIDGET;
class RURU_TX_MANAGER;

class RURU_RESOURCES_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_RESOURCES_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame);
    ~RURU_RESOURCES_WIDGET() override;

    // Builds the widget with all controls; the caller owns it.
    QWidget* get_controls_widget();

    int get_instance() const { return m_instance; }
    RURU_INT_COMBO_BOX* get_flag_combo() const { return m_flag_combo; }
    RURU_INT_COMBO_BOX* get_counter_combo() const { return m_counter_combo; }
    RURU_TREE_WIDGET* get_flag_list() const { return m_flag_list; }
    RURU_TREE_WIDGET* get_counter_list() const { return m_counter_list; }
    // The runtime-configurable options in their order on screen.
    QList<RURU_CONFIG_CHECK_BOX*> get_config_check_boxes() const;

public slots:
    void on_update(QObject* sender, int hint);

protected:
    void showEvent(QShowEvent* event) override;

private:
    RURU_INT_COMBO_BOX* m_flag_combo = nullptr;
    RURU_INT_COMBO_BOX* m_counter_combo = nullptr;
    RURU_TREE_WIDGET* m_flag_list = nullptr;
    RURU_TREE_WIDGET* m_counter_list = nullptr;
    RURU_CONFIG_CHECK_BOX* m_configurable_goto_check_box = nullptr;
    RURU_CONFIG_CHECK_BOX* m_configurable_value_check_box = nullptr;
    RURU_CONFIG_CHECK_BOX* m_configurable_comparison_check_box = nullptr;
    RURU_CONFIG_CHECK_BOX* m_configurable_logical_check_box = nullptr;
    int m_instance;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_TX_MANAGER* m_tx_manager;
    RURU_PANE_INSTANCE m_pane_instance;
};
