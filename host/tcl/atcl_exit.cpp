// The application's `exit` for scripts: it ends the application as File > Exit does, asking
// about unsaved changes first, and it ends it only once the script has returned.
//
// Tcl's own `exit` would end the process from inside the command that runs the script, while
// the windows and dialogs on its stack are still in use. This one closes the windows as the
// user closes them (each asks about its changes), asks the application's event loop to end
// with the code, and unwinds the script to its first caller (no `catch` stops it); the
// windows and the interpreter go when the run ends, after that caller has returned.

#include "atcl_glue.h"

#include "../core/host_internal.h"
#include "../ui/ui_internal.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>

// Tcl's own reset of an evaluation it cancelled; it keeps an interpreter cancelled even at its
// top level until told otherwise.
extern "C" int TclResetCancellation(Tcl_Interp* interp, int force);

namespace {

bool s_exit_asked = false;
int s_exit_code = 0;
// Why the window whose question the exit found unanswered was not saved; "" when none was.
std::string s_unanswered_save;

const char* const EXITING = "the application is exiting";

// Every child interpreter the scripts made, at any depth: each unwinds with the application's
// interpreter and evaluates again with it.
std::set<Tcl_Interp*>& children()
{
    static auto* s_children = new std::set<Tcl_Interp*>;
    return *s_children;
}

// The script running unwinds to its first caller (no `catch` stops it), in the application's
// interpreter and in every child one, also a child's callback that runs while the application's
// interpreter is idle. `caller`, the interpreter whose command ends the run, tells it.
void unwind(Tcl_Interp* caller)
{
    // The cancellation takes its message object for its own, and reaches the children.
    if (Tcl_Interp* root = atcl_get_interpreter())
        Tcl_CancelEval(root, Tcl_NewStringObj(EXITING, -1), nullptr, TCL_CANCEL_UNWIND);
    if (caller == nullptr)
        return;
    Tcl_SetObjResult(caller, Tcl_NewStringObj(EXITING, -1));
    // What a callback's unwinding is told as (a background error's handler): no fault.
    Tcl_SetErrorCode(caller, "BRIMLOW", "EXIT", nullptr);
}

// exit ?returnCode?
int cmd_exit(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc > 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "?returnCode?");
        return TCL_ERROR;
    }
    int code = 0;
    if (objc == 2 && Tcl_GetIntFromObj(interp, objv[1], &code) != TCL_OK)
        return TCL_ERROR;
    if (!s_exit_asked) {
        // A running acquisition would keep its window open: it stops, and its captures are a
        // change the window asks about.
        host_ui::stop_acquisitions();
        const int unanswered = host_internal::unanswered_questions();
        // A question that found no answer queued got Cancel from no one: the run ends (with 2)
        // rather than wait for an answer that cannot come.
        host_internal::last_save_failure().clear();
        if (!host_ui::close_all_windows()) {
            if (host_internal::unanswered_questions() == unanswered) {
                Tcl_SetObjResult(interp, Tcl_NewStringObj("the exit was cancelled: a window was kept open", -1));
                return TCL_ERROR;
            }
            // The end of the run tells it, without asking again.
            s_unanswered_save = host_internal::last_save_failure();
            if (s_unanswered_save.empty())
                s_unanswered_save = "no answer was queued for saving it";
        }
        s_exit_asked = true;
        s_exit_code = code;
        // As in tclsh, nothing of the script's runs after its exit: not the callbacks due now.
        atcl_drop_script_events();
        QCoreApplication::exit(code);
    }
    unwind(interp);
    return TCL_ERROR;
}

// Tcl_Exit reached past the command above (a C caller's): Tcl does not let this return, and
// the command that called it still runs, so nothing is freed here. The windows answer as at the
// end of a run, then the process ends with the code as a run's end gives it
// (host_ui::run_end_code); a Cancel cannot keep the run here.
void on_tcl_exit(ClientData code)
{
    int status = int(reinterpret_cast<intptr_t>(code));
    status = host_ui::run_end_code(status, host_ui::answer_for_shown_windows());
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(status);
}

void serve_child(Tcl_Interp* child);

const char* const ORIGINAL_INTERP = "brimlow_exit_interp";

// Kept with the interpreter, not with the command: a later wrapper of `interp` replaces the
// command and keeps calling this one.
void forget_original(ClientData data, Tcl_Interp*)
{
    delete static_cast<Tcl_CmdInfo*>(data);
}

// interp create ...: Tcl's, and the new interpreter's `exit` is the application's too.
int cmd_interp(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const auto* original = static_cast<const Tcl_CmdInfo*>(data);
    const int code = original->objProc(original->objClientData, interp, objc, objv);
    if (code != TCL_OK || objc < 2)
        return code;
    // As Tcl takes the subcommand: "create" or a prefix no other subcommand has.
    const char* sub = Tcl_GetString(objv[1]);
    const std::size_t length = std::strlen(sub);
    if (length >= 2 && std::strncmp(sub, "create", length) == 0)
        if (Tcl_Interp* child = Tcl_GetChild(interp, Tcl_GetStringResult(interp)))
            serve_child(child);
    return code;
}

void forget_child(ClientData child, Tcl_Interp*)
{
    children().erase(static_cast<Tcl_Interp*>(child));
}

void serve_commands(Tcl_Interp* interp)
{
    Tcl_CmdInfo info;
    if (Tcl_GetAssocData(interp, ORIGINAL_INTERP, nullptr) == nullptr && Tcl_GetCommandInfo(interp, "::interp", &info) != 0
        && info.objProc != nullptr) {
        auto* original = new Tcl_CmdInfo(info);
        Tcl_SetAssocData(interp, ORIGINAL_INTERP, forget_original, original);
        Tcl_CreateObjCommand(interp, "::interp", cmd_interp, original, nullptr);
    }
    if (!Tcl_IsSafe(interp)) {
        Tcl_CreateObjCommand(interp, "::exit", cmd_exit, nullptr, nullptr);
        return;
    }
    // A safe interpreter's `exit` is hidden: its parent's `interp invokehidden` still ends the
    // run with it.
    if (Tcl_ExposeCommand(interp, "exit", "exit") == TCL_OK) {
        Tcl_CreateObjCommand(interp, "::exit", cmd_exit, nullptr, nullptr);
        Tcl_HideCommand(interp, "exit", "exit");
    }
    Tcl_ResetResult(interp);
}

void serve_child(Tcl_Interp* child)
{
    if (!children().insert(child).second)
        return;
    Tcl_CallWhenDeleted(child, forget_child, child);
    serve_commands(child);
}

}  // namespace

int atcl_register_exit_command(Tcl_Interp* interp)
{
    if (interp == nullptr)
        return TCL_ERROR;
    serve_commands(interp);
    Tcl_SetExitProc(on_tcl_exit);
    return TCL_OK;
}

bool atcl_exit_requested(int* code)
{
    if (!s_exit_asked)
        return false;
    if (code != nullptr)
        *code = s_exit_code;
    return true;
}

const char* atcl_exit_unanswered_save()
{
    return s_unanswered_save.empty() ? nullptr : s_unanswered_save.c_str();
}

void atcl_exit_on_signal(int code)
{
    if (s_exit_asked)
        return;
    s_exit_asked = true;
    s_exit_code = code;
    QCoreApplication::exit(code);
    // A script running (computing, in a blocking `after`, in `vwait`, in a child interpreter or
    // a child's callback) stops where it is; the windows answer at the end of the run.
    Tcl_Interp* interp = atcl_get_interpreter();
    unwind(interp != nullptr && Tcl_InterpActive(interp) ? interp : nullptr);
}

void atcl_end_exit_unwind(Tcl_Interp* interp)
{
    // Only at the top: a script that ran this one unwinds too.
    if (interp == nullptr || !s_exit_asked || Tcl_InterpActive(interp))
        return;
    // A cancellation not yet taken would cancel the next evaluation.
    if (Tcl_AsyncReady())
        Tcl_AsyncInvoke(nullptr, TCL_OK);
    TclResetCancellation(interp, 0);
    // Each child's own evaluation has ended with it.
    for (Tcl_Interp* child : children())
        TclResetCancellation(child, 0);
}
