#include "qui_frame.h"

QUI_FRAME_WND::QUI_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent,
                             Qt::WindowFlags flags)
    : QMainWindow(parent, flags), m_frame_info(info), m_state(state)
{
    QUI_FRAME_MGR::get_frame_wnd_mgr()->m_frames.append(this);
}

QUI_FRAME_WND::~QUI_FRAME_WND()
{
    QUI_FRAME_MGR::get_frame_wnd_mgr()->m_frames.removeAll(this);
}

bool QUI_FRAME_WND::is_main_window() const
{
    return qui_get_main_frame_wnd() == this;
}

QUI_FRAME_MGR* QUI_FRAME_MGR::get_frame_wnd_mgr()
{
    static QUI_FRAME_MGR* s_mgr = new QUI_FRAME_MGR;
    return s_mgr;
}

QUI_FRAME_WND* qui_get_main_frame_wnd()
{
    const auto& frames = QUI_FRAME_MGR::get_frame_wnd_mgr()->get_opened_frame_wnd_list();
    return frames.isEmpty() ? nullptr : frames.first();
}

QUI_FRAME_INFO* qui_get_lmx_frame_info()
{
    static QUI_FRAME_INFO s_info(QStringLiteral("New Lumiscope File"),
                                 QStringLiteral("Lumiscope File (*.lmx)"));
    return &s_info;
}
