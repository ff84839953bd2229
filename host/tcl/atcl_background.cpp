// Errors in a script's callbacks (an `after` timer, an idle callback, a channel handler): the
// host's handler takes every one, in the application's interpreter and in each child
// interpreter a script creates, and passes it on to the script's own handler when it has one
// (an `interp bgerror` handler, else a `bgerror` procedure), as Tcl would. A callback that an
// `exit` unwound made no error and reaches no handler.
//
// A handler of the script's that fails (one naming no command among them) is told on stderr
// with the error it was given (Tcl would tell only the handler's failure). In the regression-
// test mode that fails the run, and so does an error no handler of the script's takes, told on
// stderr with its script and line.
//
// A script's `interp bgerror` sets the handler the host's passes errors on to: the host's
// handler stays Tcl's, so that the host hears of a handler's failure.

#include "atcl_glue.h"
#include "tst_test_mode.h"

#include "../core/host_internal.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char* const HANDLER = "::brimlow::background_error";
const char* const STATE_KEY = "brimlow_background_errors";

// What the host keeps in each interpreter.
struct INTERP_STATE {
    // The script's own `interp bgerror` handler, or null.
    Tcl_Obj* handler = nullptr;
    // Tcl's own `interp`, which the host's passes each call on to.
    Tcl_CmdInfo tcl_interp{};
};

void free_state(ClientData data, Tcl_Interp*)
{
    auto* state = static_cast<INTERP_STATE*>(data);
    if (state->handler != nullptr)
        Tcl_DecrRefCount(state->handler);
    delete state;
}

INTERP_STATE* state_of(Tcl_Interp* interp)
{
    return static_cast<INTERP_STATE*>(Tcl_GetAssocData(interp, STATE_KEY, nullptr));
}

std::string option(Tcl_Obj* options, const char* key)
{
    Tcl_Obj* name = Tcl_NewStringObj(key, -1);
    Tcl_IncrRefCount(name);
    Tcl_Obj* value = nullptr;
    Tcl_DictObjGet(nullptr, options, name, &value);
    Tcl_DecrRefCount(name);
    return value != nullptr ? std::string(Tcl_GetString(value)) : std::string();
}

// ", interpreter PATH" for a child interpreter of the application's, "" for that one.
std::string interpreter_of(Tcl_Interp* interp)
{
    Tcl_Interp* root = atcl_get_interpreter();
    if (root == nullptr || interp == root)
        return std::string();
    Tcl_InterpState kept = Tcl_SaveInterpState(root, TCL_OK);
    std::string path = Tcl_GetInterpPath(root, interp) == TCL_OK ? Tcl_GetStringResult(root) : "?";
    Tcl_RestoreInterpState(root, kept);
    return ", interpreter " + path;
}

// Told on stderr now, with Tcl's trace; in the regression-test mode a failure of the run, which
// its end does not list again.
void tell(const std::string& failure, const std::string& trace)
{
    std::fprintf(stderr, "brimlow: %s\n%s\n", failure.c_str(), trace.c_str());
    std::fflush(stderr);
    if (tst_is_regtest_mode())
        host_internal::record_told_failure(failure);
}

void tell_background_error(Tcl_Obj* message, Tcl_Obj* options, const std::string& interpreter)
{
    const std::string info = option(options, "-errorinfo");
    const std::string line = option(options, "-errorline");
    // Tcl's trace ends with what ran the callback: ("after" script), and the like.
    const size_t last = info.find_last_of('\n');
    std::string where = last == std::string::npos ? std::string() : info.substr(last + 1);
    where.erase(0, where.find_first_not_of(" \t"));
    if (where.size() > 2 && where.front() == '(' && where.back() == ')')
        where = where.substr(1, where.size() - 2) + (line.empty() ? std::string() : ", line " + line);
    else
        where.clear();
    where += interpreter;
    if (!where.empty() && where[0] == ',')
        where.erase(0, 2);
    std::string failure = std::string("background error: ") + Tcl_GetString(message);
    if (!where.empty())
        failure += " (" + where + ")";
    tell(failure, info);
}

// The end of a handler of the script's. A failure is told with the error it was given, and in
// the regression-test mode fails the run.
int handled(Tcl_Interp* interp, int code, Tcl_Obj* message, Tcl_Obj* options, const std::string& handler)
{
    // A handler's `exit` unwound it: the run ends, as the handler decided. Not an error: Tcl
    // would tell the unwinding as the handler's failure, and anything after the handler's `OK`
    // still cancelled; a break ends Tcl's reports here and tells nothing (nothing more of the
    // script's runs after its exit, not the errors still waiting either).
    if (atcl_exit_requested(nullptr)) {
        Tcl_ResetResult(interp);
        return TCL_BREAK;
    }
    if (code == TCL_BREAK)
        return TCL_BREAK;  // the errors still waiting are dropped, as Tcl's handlers drop them
    if (code != TCL_ERROR)
        return TCL_OK;
    const std::string failed = Tcl_GetStringResult(interp);
    Tcl_Obj* failed_options = Tcl_GetReturnOptions(interp, code);
    Tcl_IncrRefCount(failed_options);
    const std::string interpreter = interpreter_of(interp);
    tell_background_error(message, options, interpreter);
    tell("background error handler failed: " + failed + " (" + handler + interpreter + ")",
         option(failed_options, "-errorinfo"));
    Tcl_DecrRefCount(failed_options);
    Tcl_ResetResult(interp);
    return TCL_OK;
}

// Tcl's own handler, for an interpreter without a `bgerror` procedure: it prints the trace on
// stderr.
int tcl_handler(Tcl_Interp* interp, Tcl_Obj* message, Tcl_Obj* options)
{
    Tcl_Obj* call[] = {Tcl_NewStringObj("::tcl::Bgerror", -1), message, options};
    Tcl_IncrRefCount(call[0]);
    const int code = Tcl_EvalObjv(interp, 3, call, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(call[0]);
    return code;
}

// ::brimlow::background_error message options: every interpreter's background-error handler.
int cmd_background_error(ClientData, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "message options");
        return TCL_ERROR;
    }
    Tcl_Obj* message = objv[1];
    Tcl_Obj* options = objv[2];
    // A callback's `exit` unwinds it with an error, which is the run's end, not a fault; so does
    // the end a signal starts, which cancels the callback where it is.
    const std::string error_code = option(options, "-errorcode");
    if (error_code == "BRIMLOW EXIT" || (atcl_exit_requested(nullptr) && error_code.rfind("TCL CANCEL", 0) == 0))
        return TCL_OK;
    INTERP_STATE* state = state_of(interp);
    if (state != nullptr && state->handler != nullptr) {
        // As Tcl calls it: its words, then the message and the options.
        Tcl_Obj* call = Tcl_DuplicateObj(state->handler);
        Tcl_IncrRefCount(call);
        Tcl_ListObjAppendElement(nullptr, call, message);
        Tcl_ListObjAppendElement(nullptr, call, options);
        const std::string handler = Tcl_GetString(state->handler);
        const int code = Tcl_EvalObjEx(interp, call, TCL_EVAL_GLOBAL);
        Tcl_DecrRefCount(call);
        return handled(interp, code, message, options, handler);
    }
    Tcl_CmdInfo own;
    if (Tcl_GetCommandInfo(interp, "::bgerror", &own) != 0) {
        // As Tcl calls it: errorInfo and errorCode as the callback left them.
        Tcl_Obj* info = Tcl_NewStringObj(option(options, "-errorinfo").c_str(), -1);
        Tcl_Obj* code_words = Tcl_NewStringObj(option(options, "-errorcode").c_str(), -1);
        Tcl_SetVar2Ex(interp, "errorInfo", nullptr, info, TCL_GLOBAL_ONLY);
        Tcl_SetVar2Ex(interp, "errorCode", nullptr, code_words, TCL_GLOBAL_ONLY);
        Tcl_Obj* call[] = {Tcl_NewStringObj("::bgerror", -1), message};
        Tcl_IncrRefCount(call[0]);
        const int code = Tcl_EvalObjv(interp, 2, call, TCL_EVAL_GLOBAL);
        Tcl_DecrRefCount(call[0]);
        return handled(interp, code, message, options, "bgerror");
    }
    if (!tst_is_regtest_mode())
        return tcl_handler(interp, message, options);
    tell_background_error(message, options, interpreter_of(interp));
    return TCL_OK;
}

bool is_prefix(Tcl_Obj* word, const char* of, size_t shortest)
{
    const char* text = Tcl_GetString(word);
    const size_t length = std::strlen(text);
    return length >= shortest && std::strncmp(text, of, length) == 0;
}

void install(Tcl_Interp* interp);

// ::interp: Tcl's, but `interp bgerror` sets or tells the script's own handler of an
// interpreter the host serves, and `interp create` has the host serve the new one too.
int cmd_interp(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[])
{
    const Tcl_CmdInfo& tcl = static_cast<INTERP_STATE*>(data)->tcl_interp;
    if ((objc == 3 || objc == 4) && is_prefix(objv[1], "bgerror", 1)) {
        Tcl_Interp* target = Tcl_GetChild(interp, Tcl_GetString(objv[2]));
        INTERP_STATE* state = target != nullptr ? state_of(target) : nullptr;
        int words = 0;
        if (state != nullptr && objc == 3) {
            Tcl_SetObjResult(interp, state->handler != nullptr ? state->handler : Tcl_NewStringObj(HANDLER, -1));
            return TCL_OK;
        }
        if (state != nullptr && Tcl_ListObjLength(nullptr, objv[3], &words) == TCL_OK && words > 0) {
            if (state->handler != nullptr)
                Tcl_DecrRefCount(state->handler);
            // Put back as it was: none of the script's.
            state->handler = std::strcmp(Tcl_GetString(objv[3]), HANDLER) == 0 ? nullptr : objv[3];
            if (state->handler != nullptr)
                Tcl_IncrRefCount(state->handler);
            Tcl_SetObjResult(interp, objv[3]);
            return TCL_OK;
        }
    }
    const int code = tcl.objProc(tcl.objClientData, interp, objc, objv);
    if (code == TCL_OK && objc >= 2 && is_prefix(objv[1], "create", 2))
        if (Tcl_Interp* child = Tcl_GetChild(interp, Tcl_GetStringResult(interp)))
            install(child);
    return code;
}

void install(Tcl_Interp* interp)
{
    if (state_of(interp) != nullptr)
        return;
    auto* state = new INTERP_STATE;
    Tcl_SetAssocData(interp, STATE_KEY, free_state, state);
    Tcl_InterpState kept = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Eval(interp, "namespace eval ::brimlow {}");
    Tcl_CreateObjCommand(interp, HANDLER, cmd_background_error, nullptr, nullptr);
    Tcl_Eval(interp, (std::string("::interp bgerror {} ") + HANDLER).c_str());
    if (Tcl_GetCommandInfo(interp, "::interp", &state->tcl_interp) != 0)
        Tcl_CreateObjCommand(interp, "::interp", cmd_interp, state, nullptr);
    Tcl_RestoreInterpState(interp, kept);
}

}  // namespace

void atcl_serve_background_errors(Tcl_Interp* interp)
{
    if (interp != nullptr)
        install(interp);
}
