// Tcl's events served from the application's event loop: the application runs Qt's loop, not
// Tcl's, so without this an `after` timer or a `fileevent` handler of a script fires only while
// a script itself calls `update` or `vwait`.
//
// While a modal window of the application is open (any dialog, a question box, a file dialog)
// Tcl's events wait and are served once it has closed. A dialog holds parts of the setup (the
// capture File > Export writes, the node a property dialog edits) until its OK; a handler that
// opened another setup, closed the window or deleted the instance inside the dialog's loop
// would free them under it. Holding the events here covers every dialog, present and future,
// without each one checking again at OK. The host's own test machinery inside a dialog (the
// armed command, the modal time-out) runs from Qt's timers and goes on. They also wait from a
// modal window's showing until the loop it ran in has returned: the caller of `exec()` still
// uses what the dialog held once it has closed (File > Export writes after OK), and the closed
// dialog's loop may run one more pass before `exec()` returns.

#include "atcl_glue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <climits>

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
// The loop level a modal window was shown from: events wait while a loop above it runs.
int s_hold_above = INT_MAX;

int loop_level()
{
    return QThread::currentThread()->loopLevel();
}

// Sees each modal window shown, before the loop of its `exec()` starts.
class MODAL_WATCH : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Show && object->isWidgetType()) {
            const QWidget* widget = static_cast<QWidget*>(object);
            if (widget->isWindow() && widget->isModal())
                s_hold_above = std::min(s_hold_above, loop_level());
        }
        return false;
    }
};

QPointer<MODAL_WATCH> s_watch;

bool modal_window_open()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr
           && QGuiApplication::modalWindow() != nullptr;
}

void serve_pass()
{
    // A handler that opens a dialog runs a loop of its own, in which this timer fires again:
    // Tcl's events wait for that handler, as they would in Tcl's own loop.
    // Nothing of a script runs once its exit ends the run.
    if (s_serving || atcl_events_held() || atcl_exit_requested(nullptr))
        return;
    s_hold_above = INT_MAX;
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

bool atcl_events_held()
{
    return modal_window_open() || loop_level() > s_hold_above;
}

void atcl_serve_events()
{
    if (s_timer != nullptr || QCoreApplication::instance() == nullptr)
        return;
    atcl_hold_script_waits(atcl_get_interpreter());
    s_watch = new MODAL_WATCH(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(s_watch.data());
    s_timer = new QTimer(QCoreApplication::instance());
    s_timer->setInterval(PASS_MS);
    QObject::connect(s_timer.data(), &QTimer::timeout, serve_pass);
    s_timer->start();
}

void atcl_stop_serving_events()
{
    delete s_timer.data();
    delete s_watch.data();
    s_hold_above = INT_MAX;
    // Tcl tells a background error (an error in a callback) at its next idle moment, which a
    // run that ends now would never reach: what the script left pending is dropped first, then
    // the errors already made are told. The script's result and error stay for the caller.
    Tcl_Interp* interp = atcl_get_interpreter();
    if (interp == nullptr)
        return;
    // An end that found no script running (a signal) cancelled the interpreters all the same.
    atcl_end_exit_unwind(interp);
    atcl_drop_script_events();
    Tcl_InterpState kept = Tcl_SaveInterpState(interp, TCL_OK);
    for (int n = 0; n < EVENTS_A_PASS && Tcl_DoOneEvent(TCL_IDLE_EVENTS | TCL_DONT_WAIT) != 0; ++n)
        ;
    Tcl_RestoreInterpState(interp, kept);
}

void atcl_drop_script_events()
{
    Tcl_Interp* interp = atcl_get_interpreter();
    if (interp == nullptr)
        return;
    // Through each interpreter's own `after`, as its script would cancel them; children first.
    Tcl_InterpState kept = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Obj* drop = Tcl_NewStringObj(
        "apply {{} {\n"
        "    set paths [list {}]\n"
        "    for {set i 0} {$i < [llength $paths]} {incr i} {\n"
        "        foreach child [interp children [lindex $paths $i]] {\n"
        "            lappend paths [list {*}[lindex $paths $i] $child]\n"
        "        }\n"
        "    }\n"
        "    foreach path [lreverse $paths] {\n"
        "        catch {interp eval $path {foreach id [after info] { after cancel $id }}}\n"
        "    }\n"
        "}}",
        -1);
    Tcl_IncrRefCount(drop);
    Tcl_EvalObjEx(interp, drop, TCL_EVAL_GLOBAL);
    Tcl_DecrRefCount(drop);
    Tcl_RestoreInterpState(interp, kept);
}
