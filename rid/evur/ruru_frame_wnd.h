#pragma once
// The editor's document frame window.

#include "qui_frame.h"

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

private:
    RURU_TX_MANAGER* m_tx_manager = nullptr;
    RURU_LAYOUT_WIDGET* m_layout_widget = nullptr;
};

extern "C" {
// Requires the Tcl package "ruru" and returns a new editor frame window.
QUI_FRAME_WND* dbg_ruru_create_frame_wnd(QUI_FW_STATE_ENUM state, QUI_FRAME_INFO* info);
}
