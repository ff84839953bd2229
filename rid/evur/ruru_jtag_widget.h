#pragma once
// The JTAG chain pane: the host's JTAG chain widget with the editor's status texts and the
// attached-file manager. Its least form keeps the settings in the host widget and shows an
// empty attached-file table; forwarding the settings to the setup and the attached-file
// commands grow here.

#include "dbgq_jtag_widget.h"

class QPushButton;
class QTreeView;
class RURU_FRAME_WND;
class RURU_TX_MANAGER;

class RURU_JTAG_WIDGET : public DBGQ_JTAG_WIDGET {
    Q_OBJECT
public:
    RURU_JTAG_WIDGET(QWidget* parent, RURU_FRAME_WND* frame);
    ~RURU_JTAG_WIDGET() override;

    MSG_BASE* get_ready_message() override;
    MSG_BASE* get_running_message() override;
    MSG_BASE* get_looking_for_device_message() override;
    MSG_BASE* get_programming_device_message() override;
    MSG_BASE* get_no_device_selected_message() override;
    MSG_BASE* get_no_device_detected_message() override;
    MSG_BASE* get_selected_device_not_found_message() override;
    MSG_BASE* get_communication_error_message() override;

    bool is_sif_manager_visible() const;
    QPushButton* get_sif_manager_button() const { return m_toggle_button; }

public slots:
    void on_sif_manager_toggle();
    void on_set_visible(bool visible);

private:
    QPushButton* m_toggle_button;
    QTreeView* m_sif_table;
    RURU_FRAME_WND* m_frame_wnd;
    RURU_TX_MANAGER* m_tx_manager;
};
