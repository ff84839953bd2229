#pragma once
// Window-framework state and hooks shared by the host's own sources; not part of the host
// interface (the module never sees this header).

#include "afcq_action.h"
#include "host_test.h"

#include <QList>

#include <deque>
#include <string>
#include <vector>

class QAction;
class QDialog;
class QString;
class QUI_FRAME_WND;
class QWidget;

// Fills an action from the host's action table (text, icon, shortcut, checkability) and
// enables it; false for an unknown id, which gets the text "Action <id>".
bool afcq_init_action(QAction* action, AFCQ_ACTION_ENUM id);

namespace host_ui {

struct UI_TEST_STATE {
    std::deque<std::vector<std::string>> file_dialog_results;
    std::vector<host_test::FILE_DIALOG_RECORD> file_dialogs;
    int modal_timeout_ms = 5000;
    int wait_cursor_depth = 0;
    std::vector<std::string> frame_mgr_open_calls;
    bool null_prj_ui_mgr = false;
};

UI_TEST_STATE& ui_state();
// BRIMLOW_MODAL_TIMEOUT_MS, else 5000.
int default_modal_timeout_ms();

// The live actions made from the host's action table with this id, oldest first.
QList<QAction*> actions_with_id(int id);

// OK as a user presses it: the dialog's OK button (an accepting button of its button box, else
// a default button "OK"), so that the dialog's own checks run; accept() when it has none (the
// find dialog, whose default button finds the next match). An OK the dialog shows disabled is
// not pressed, and nothing else happens.
enum class OK_PRESS { CLICKED, ACCEPTED, DISABLED };
OK_PRESS press_ok(QDialog* dialog);

// True while a command armed by qui_prepare_for_modal_dlg_if_in_test waits for its dialog.
bool is_modal_armed();
// Drops the armed command without running it.
void clear_modal_arming();

// The host's main window: the first frame opened that is still open, or null.
QUI_FRAME_WND* main_frame();
// Keeps the order in which frames were opened or activated; a frame leaves it when destroyed.
void note_frame_activated(QUI_FRAME_WND* frame);
// Watches the application's events, once per process, for what can change the state the
// frames' enablers read, and schedules the enablers of the frame it happens in.
void watch_enabler_state();
void forget_frame(QUI_FRAME_WND* frame);

// Whether a project is open; the design loader keeps it current.
void set_project_open(bool open);
bool is_project_open();

// The host's flows (compile and the like); the simulated compile registers itself here.
// A runner returns whether the flow started; it reports its end to the frames itself.
typedef bool (*FLOW_RUNNER)(QUI_FRAME_WND* frame, int flow, const QString& argument);
void set_flow_runner(FLOW_RUNNER runner);
FLOW_RUNNER get_flow_runner();

// Menu commands of the frames (qui_frame_commands.cpp).
// Project > Add Current File to Project: the project names the frame's file as its setup.
void add_file_to_project(QUI_FRAME_WND* frame);
// Tools > Tcl Scripts...: runs a script the user picks in the application's interpreter.
void run_tcl_script(QUI_FRAME_WND* frame);
// File > Exit (and a script's exit): every window closes as the user closes it, each answering
// for its unsaved changes; false when one was kept open (Cancel). The windows stay (hidden)
// until the run ends.
bool close_all_windows();
// Stops the acquisitions still running and lets them report, their captures with them (a
// change of their windows); false when one has not ended in time.
bool stop_acquisitions();
// The end of a run that no user ends by closing the windows (a script's end, quit, a child
// interpreter's exit, a signal): the acquisitions still running are stopped and report their
// captures, then every window still shown answers for its unsaved changes as at File > Exit.
// Each change that was not saved (a failed save, Cancel, no answer queued) is told on stderr
// with the file and why; false when any was not. With no_one_answers nothing is asked: each
// window with changes is told as not saved, for that reason.
bool answer_for_shown_windows(const char* no_one_answers = nullptr);
// The signal that ended the run outside the regression-test mode ("SIGTERM"), told as its end
// begins; empty before. From then on no one answers: a question that waited got no answer, and
// the windows ask nothing more.
void set_ending_signal(const std::string& name);
const std::string& ending_signal();
// The code a run ends with: 2 once a question found no answer queued (whatever code was asked
// for), else the code asked for, 1 instead of 0 when a change was left unsaved.
int run_end_code(int asked, bool all_saved);
// Help > About: the application, its version and the Qt and Tcl it runs on.
void show_about(QWidget* parent);

}  // namespace host_ui
