#include "ruru_frame_wnd.h"

#include "atcl_glue.h"
#include "ruru_assert.h"

RURU_FRAME_WND::RURU_FRAME_WND(QUI_FRAME_INFO* info, QUI_FW_STATE_ENUM state, QWidget* parent,
                               Qt::WindowFlags flags)
    : QUI_FRAME_WND(info, state, parent, flags)
{
}

RURU_FRAME_WND::~RURU_FRAME_WND() = default;

QUI_FRAME_WND* dbg_ruru_create_frame_wnd(QUI_FW_STATE_ENUM state, QUI_FRAME_INFO* info)
{
    // The commands must exist before the first window.
    if (atcl_package_require(atcl_get_interpreter(), "ruru", nullptr, true, true) != TCL_OK)
        RURU_REPORT("::atcl_package_require(::atcl_get_interpreter(), \"ruru\") == TCL_OK",
                    "rid/evur/ruru_frame_wnd");
    return new RURU_FRAME_WND(info, state, nullptr, Qt::WindowFlags());
}
