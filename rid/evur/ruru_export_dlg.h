#pragma once
// The modal data-log export dialog. Its least form names the log and offers OK and Cancel;
// the output formats, the options and the export through the host exporter grow here.

#include "afcq_dialog.h"

class RURU_FRAME_WND;
class SDR_DATA_LOG;

class RURU_EXPORT_DLG : public AFCQ_DIALOG {
    Q_OBJECT
public:
    RURU_EXPORT_DLG(SDR_DATA_LOG* log, RURU_FRAME_WND* frame, QWidget* parent);
    ~RURU_EXPORT_DLG() override;

private:
    SDR_DATA_LOG* m_log;
    RURU_FRAME_WND* m_frame_wnd;
};
