#include "ruru_frame_wnd.h"

#include "atcl_glue.h"
#include "ruru_assert.h"
#include "ruru_layout_widget.h"
#include "ruru_tx_manager.h"

RURU_FRAME_WND::RURU_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent,
                               Qt::WindowFlags flags)
    : QUI_FRAME_WND(info, state, parent, flags)
{
    // The manager comes first: every pane is built against it.
    m_tx_manager = new RURU_TX_MANAGER(this);
    m_layout_widget = new RURU_LAYOUT_WIDGET(this);
    setCentralWidget(m_layout_widget);
}

RURU_FRAME_WND::~RURU_FRAME_WND()
{
    // The panes go before the manager they hold.
    delete m_layout_widget;
    m_layout_widget = nullptr;
    m_tx_manager->close_document();
    delete m_tx_manager;
}

QUI_FRAME_WND* dbg_ruru_create_frame_wnd(QUI_FW_STATE_ENUM state, QUI_FRAME_INFO* info)
{
    // The commands must exist before the first window.
    if (atcl_package_require(atcl_get_interpreter(), "ruru", nullptr, true, true) != TCL_OK)
        RURU_REPORT("::atcl_package_require(::atcl_get_interpreter(), \"ruru\") == TCL_OK",
                    "rid/evur/ruru_frame_wnd");
    return new RURU_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}
