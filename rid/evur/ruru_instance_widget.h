#pragma once
// The "Instance Manager:" pane at the top of the frame: the instances of the setup with their
// power-up triggers, their acquisition status and estimated resource usage, the instance and
// acquisition commands, and one overall status line. It receives the acquisition status of
// the runs it starts (RURU_UPDATE_STATE_EVENT). The status texts are read from the message
// catalogue at load.

#include "ruru_resource_estimate.h"

#include <QFrame>
#include <QString>
#include <QVector>

#include <optional>
#include <set>

class QLineEdit;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QToolButton;
class QTreeView;
class RURU_CONTROL_CMD_ELA_INT;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;

class RURU_INSTANCE_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_INSTANCE_WIDGET(QWidget* parent, RURU_FRAME_WND* frame);
    ~RURU_INSTANCE_WIDGET() override;

    QTreeView* get_table() const { return m_table; }
    QStandardItemModel* get_model() const { return m_model; }
    QLineEdit* get_status_line() const { return m_status_line; }
    // Status receivers of this pane still waiting for their final status.
    int get_receiver_count() const { return int(m_receivers.size()); }
    void update_instance_list();
    // Columns 2 to 6 and the header labels (see ruru_resource_estimate.h).
    void update_resource_usage();
    // An edit moved the setup's entries (moved[i]: the new index of the entry that was at i,
    // -1 when it is gone): the status receivers and the rows take the new indexes.
    void follow_entries(const QVector<int>& moved);

    bool event(QEvent* event) override;

    static QString RURU_NO_INSTANCES_STR;
    static QString RURU_NO_NODES_STR;
    static QString RURU_READY_TO_ACQUIRE_STR;
    static QString RURU_NOT_RUNNING_STR;
    static QString RURU_ACQUISITION_IN_PROGRESS_STR;
    static QString RURU_WAITING_FOR_CLOCK_STR;
    static QString RURU_COMPILE_DESIGN_STR;
    static QString RURU_REROUTE_DESIGN_STR;
    static QString RURU_PROGRAM_DEVICE_STR;
    static QString RURU_ACQUIRING_PRE_TRIGGER_DATA_STR;
    static QString RURU_ACQUIRING_POST_TRIGGER_DATA_STR;
    static QString RURU_OFFLOADING_DATA_STR;
    static QString RURU_WAITING_FOR_TRIGGER_STR;
    static QString RURU_TRIGGER_IN_MET_STR;
    static QString RURU_TRIGGER_LEVEL_STR;
    static QString RURU_INVALID_JTAG_CONFIGURATION_STR;
    static QString RURU_JTAG_COMMUNICATION_ERROR_STR;
    static QString RURU_JTAG_COMMUNICATION_BUSY_STR;
    static QString RURU_WAITING_FOR_JTAG_STR;
    static QString RURU_POWERUP_WAITING_FOR_CLOCK_STR;
    static QString RURU_POWERUP_WAITING_FOR_TRIGGER_STR;
    static QString RURU_POWERUP_ACQUIRING_PRE_TRIGGER_DATA_STR;
    static QString RURU_POWERUP_ACQUIRING_POST_TRIGGER_DATA_STR;
    static QString RURU_POWERUP_OFFLOADING_DATA_STR;
    static QString RURU_JTAG_ERR_VERSION_DIFF_STR;
    static QString RURU_JTAG_ERR_VERSION_MISMATCH_STR;
    static QString RURU_JTAG_ERR_NO_HARDWARE_STR;
    static QString RURU_JTAG_ERR_HANDWARE_CHANGED_STR;
    static QString RURU_JTAG_ERR_HANDWARE_BUSY_STR;
    static QString RURU_JTAG_ERR_NO_DBG_NODE_STR;
    static QString RURU_JTAG_ERR_JTAG_ERROR_STR;
    static QString RURU_JTAG_ERR_SIF_INCOMPATIBLE_STR;

public slots:
    void on_update(QObject* sender, int hint);
    void on_selection_changed();
    void on_item_changed(QStandardItem* item);
    void on_double_clicked(const QModelIndex& index);
    void on_instance_add();
    void on_instance_delete();
    void on_instance_rename();
    void on_instance_enable_powerup();
    void on_instance_disable_powerup();
    void on_instance_duplicate_trigger();
    void on_instance_status_help();
    void on_ela_status_help();
    void on_tools_go();
    void on_tools_repeat();
    void on_tools_stop();
    void on_tools_data();
    void on_sel_change_instance_tab(int index);

private:
    void update_overall_status();
    bool is_device_selected() const;
    static QString scan_chain_text();
    // Starts the selected idle instances, once or repeatedly.
    void run_selected(bool repeat);
    // The instances that selected rows stand for, each once, in selection order.
    QVector<int> get_selected_instances() const;
    // Whether a top-level row, or its power-up child, is selected.
    bool is_row_or_child_selected(int row) const;
    int get_row_instance(int row) const;
    QStandardItem* find_status_item(int instance) const;
    void show_help(const QString& text, bool composed);
    void connect_item_changed(bool on);

    QToolButton* m_run_button = nullptr;
    QToolButton* m_autorun_button = nullptr;
    QToolButton* m_stop_button = nullptr;
    QToolButton* m_read_data_button = nullptr;
    QLineEdit* m_status_line = nullptr;
    QToolButton* m_status_help_button = nullptr;
    QTreeView* m_table = nullptr;
    QStandardItemModel* m_model = nullptr;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_TX_MANAGER* m_tx_manager;
    // Status receivers this pane made that have not had their final status: a receiver the
    // host never took is deleted after the run request, one the host still holds when the
    // pane goes is left to delete itself.
    std::set<RURU_CONTROL_CMD_ELA_INT*> m_receivers;
    // What the usage columns and header show were made of, while the rows are those it was
    // written into: a refresh that reads the same (switching instances does) writes nothing.
    std::optional<RURU_RESOURCE_ESTIMATE::INPUT> m_shown_estimate;
};
