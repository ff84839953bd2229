#include "qui_frame.h"

QUI_FRAME_WND::QUI_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent,
                             Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_frame_info(info), m_state(state)
{
}

QUI_FRAME_WND::~QUI_FRAME_WND() = default;

QUI_FRAME_INFO* qui_get_lmx_frame_info()
{
    static QUI_FRAME_INFO s_info(QStringLiteral("New Lumiscope File"),
                                 QStringLiteral("Lumiscope File (*.lmx)"));
    return &s_info;
}
