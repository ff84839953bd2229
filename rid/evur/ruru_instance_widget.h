#pragma once
// The "Instance Manager:" pane at the top of the frame: the instances of the setup with their
// power-up triggers and status. Its least form lists the instances and adds one; the
// acquisition buttons, the status line, the resource columns and the other instance commands
// grow here. The status texts are read from the message catalogue at load.

#include <QFrame>
#include <QString>

class QStandardItemModel;
class QTreeView;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;

class RURU_INSTANCE_WIDGET : public QFrame {
    Q_OBJECT
public:
    RURU_INSTANCE_WIDGET(QWidget* parent, RURU_FRAME_WND* frame);
    ~RURU_INSTANCE_WIDGET() override;

    QTreeView* get_table() const { return m_table; }
    QStandardItemModel* get_model() const { return m_model; }
    void update_instance_list();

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
    void on_instance_add();
    void on_instance_delete();
    void on_instance_rename();
    void on_instance_enable_powerup();
    void on_instance_disable_powerup();
    void on_instance_duplicate_trigger();
    void on_tools_go();
    void on_tools_repeat();
    void on_tools_stop();
    void on_tools_data();
    void on_sel_change_instance_tab(int index);

private:
    QTreeView* m_table;
    QStandardItemModel* m_model;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_TX_MANAGER* m_tx_manager;
};
