// Tcl's events served from the application's event loop: the application runs Qt's loop, not
// Tcl's, so without this an `after` timer or a `fileevent` handler of a script fires only while
// a script itself calls `update` or `vwait`.

#include "atcl_glue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

#include <tcl.h>

namespace {

// Often enough that an `after` fires within a few milliseconds of its time; each pass only
// asks Tcl's notifier whether anything is due.
constexpr int PASS_MS = 5;
// A pass ends after this many events, so that a handler that keeps queueing work (an `after 0`
// that re-arms itself) cannot keep the window from its own events.
constexpr int EVENTS_A_PASS = 64;

QPointer<QTimer> s_timer;
bool s_serving = false;

void serve_pass()
{
    // A handler that opens a dialog runs a loop of its own, in which this timer fires again:
    // Tcl's events wait for that handler, as they would in Tcl's own loop.
    if (s_serving)
        return;
    Tcl_Interp* interp = atcl_get_interpreter();
    s_serving = true;
    for (int n = 0; n < EVENTS_A_PASS; ++n) {
        if (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT) == 0)
            break;
        // A handler's `exit` unwound it: the interpreter evaluates again for the next one.
        atcl_end_exit_unwind(interp);
        if (atcl_exit_requested(nullptr))
            break;
    }
    s_serving = false;
}

}  // namespace

void atcl_serve_events()
{
    if (s_timer != nullptr || QCoreApplication::instance() == nullptr)
        return;
    s_timer = new QTimer(QCoreApplication::instance());
    s_timer->setInterval(PASS_MS);
    QObject::connect(s_timer.data(), &QTimer::timeout, serve_pass);
    s_timer->start();
}

void atcl_stop_serving_events()
{
    delete s_timer.data();
    // Tcl tells a background error (an error in a callback) at its next idle moment, which a
    // run that ends now would never reach: what the script left pending is dropped first, then
    // the errors already made are told. The script's result and error stay for the caller.
    Tcl_Interp* interp = atcl_get_interpreter();
    if (interp == nullptr)
        return;
    Tcl_InterpState kept = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Obj* drop = Tcl_NewStringObj("foreach id [after info] { after cancel $id }", -1);
    Tcl_IncrRefCount(drop);
    Tcl_EvalObjEx(interp, drop, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(drop);
    for (int n = 0; n < EVENTS_A_PASS && Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT) != 0; ++n)
        ;
    Tcl_RestoreInterpState(interp, kept);
}
