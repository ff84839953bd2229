#pragma once
// The editor's document frame window.

#include "qui_frame.h"

class RURU_FRAME_WND : public QUI_FRAME_WND {
    Q_OBJECT
public:
    RURU_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent = nullptr,
                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~RURU_FRAME_WND() override;
};

extern "C" {
// Requires the Tcl package "ruru" and returns a new editor frame window.
QUI_FRAME_WND* dbg_ruru_create_frame_wnd(QUI_FW_STATE_ENUM state, QUI_FRAME_INFO* info);
}
