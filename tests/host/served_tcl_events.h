#pragma once
// The fixture of the tests of Tcl's events served from the application's loop: an interpreter
// of the test's own with the events served, and a command that tells its scripts whether a
// modal window is open as they run.

#include "atcl_glue.h"
#include "host_fixture.h"

#include <QGuiApplication>

#include <tcl.h>

// modal_open: 1 while a modal window of the application is open.
inline int modal_open_cmd(ClientData, Tcl_Interp* interp, int, Tcl_Obj* const[])
{
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(QGuiApplication::modalWindow() != nullptr));
    return TCL_OK;
}

class ServedTclEvents : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_interp = Tcl_CreateInterp();
        atcl_set_interpreter(m_interp);
        Tcl_CreateObjCommand(m_interp, "modal_open", modal_open_cmd, nullptr, nullptr);
        atcl_serve_events();
    }
    void TearDown() override
    {
        atcl_stop_serving_events();
        atcl_set_interpreter(nullptr);
        Tcl_DeleteInterp(m_interp);
        HostFixture::TearDown();
    }

    Tcl_Interp* m_interp = nullptr;
};
