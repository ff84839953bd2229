// A script's own `update` and `vwait` serve Tcl's events themselves, past the application's
// pass that holds them while a modal window is open (atcl_events.cpp): a command run inside a
// dialog (the one brimlow::test::arm armed) would fire a timer there that frees what the dialog
// holds. While Tcl's events wait, `update` serves only the window's own events, and `vwait`
// fails at once: what it waits for could only come from an event that waits for the window,
// and the window cannot close while the script waits inside it.

#include "atcl_glue.h"

#include <QCoreApplication>

#include <cstring>
#include <string>

#include <tcl.h>

namespace {

void forget_original(ClientData data)
{
    delete static_cast<Tcl_CmdInfo*>(data);
}

int call_original(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* original = static_cast<const Tcl_CmdInfo*>(data);
    return original->objProc(original->objClientData, interp, objc, objv);
}

// update ?idletasks?
int cmd_update(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const bool idletasks = objc == 2 && std::strcmp(Tcl_GetString(objv[1]), "idletasks") == 0;
    // Tcl's own answer to a wrong call.
    if (!atcl_events_held() || objc > 2 || (objc == 2 && !idletasks))
        return call_original(data, interp, objc, objv);
    // The window's pending updates (a repaint, a layout) as Tcl's idle tasks, its input too.
    QCoreApplication::sendPostedEvents();
    if (!idletasks)
        QCoreApplication::processEvents();
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// vwait name
int cmd_vwait(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (!atcl_events_held() || objc != 2)
        return call_original(data, interp, objc, objv);
    const std::string message = std::string("can't wait for variable \"") + Tcl_GetString(objv[1])
                                + "\": Tcl's events wait while a modal window is open, so no event can set it before "
                                  "the window has closed; wait before arming the command, or pause with a blocking "
                                  "\"after MS\"";
    Tcl_SetObjResult(interp, Tcl_NewStringObj(message.c_str(), -1));
    Tcl_SetErrorCode(interp, "TCL", "EVENT", "NO_SOURCES", nullptr);
    return TCL_ERROR;
}

// interp create ...: a child interpreter's `update` and `vwait` serve the same events (Tcl's
// loop is one for the thread): they wait as the application's do.
int cmd_interp(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const int code = call_original(data, interp, objc, objv);
    if (code != TCL_OK || objc < 2)
        return code;
    // As Tcl takes the subcommand: "create" or a prefix no other subcommand has.
    const char* sub = Tcl_GetString(objv[1]);
    const std::size_t length = std::strlen(sub);
    if (length >= 2 && std::strncmp(sub, "create", length) == 0)
        atcl_hold_script_waits(Tcl_GetChild(interp, Tcl_GetStringResult(interp)));
    return code;
}

void wrap(Tcl_Interp* interp, const char* name, Tcl_ObjCmdProc* proc)
{
    Tcl_CmdInfo info;
    if (Tcl_GetCommandInfo(interp, name, &info) == 0 || info.objProc == nullptr || info.objProc == proc)
        return;
    auto* original = new Tcl_CmdInfo(info);
    Tcl_CreateObjCommand(interp, name, proc, original, forget_original);
}

}  // namespace

void atcl_hold_script_waits(Tcl_Interp* interp)
{
    if (interp == nullptr)
        return;
    wrap(interp, "::update", cmd_update);
    wrap(interp, "::vwait", cmd_vwait);
    wrap(interp, "::interp", cmd_interp);
}
