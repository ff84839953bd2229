// Test state of the window framework and the ui block of the test API.

#include "ui_internal.h"

#include "../core/host_internal.h"

#include <cstdlib>

namespace host_ui {

namespace {

bool s_project_open = false;
FLOW_RUNNER s_flow_runner = nullptr;

// Empties the recorded calls and queued results and restores the default timeout. The project
// flag, the flow runner and the wait cursor depth keep their values across a reset.
void reset_ui()
{
    UI_TEST_STATE& s = ui_state();
    s.file_dialog_results.clear();
    s.file_dialogs.clear();
    s.frame_mgr_open_calls.clear();
    s.null_prj_ui_mgr = false;
    s.modal_timeout_ms = default_modal_timeout_ms();
    clear_modal_arming();
}

// Runs the registration as a side effect of static initialisation; the comma operator drops the
// call's result and gives the constant true.
[[maybe_unused]] const bool s_reset_registered = (host_internal::add_reset_hook(&reset_ui), true);

}  // namespace

// Built on first use, so code running during static initialisation can call it, and never deleted,
// so static destructors can still use it.
UI_TEST_STATE& ui_state()
{
    static UI_TEST_STATE* s_state = [] {
        auto* s = new UI_TEST_STATE;
        s->modal_timeout_ms = default_modal_timeout_ms();
        return s;
    }();
    return *s_state;
}

// Takes the variable only if the whole text is a positive number: "2500" gives 2500, while
// "2500ms", "0", "-5" and an empty text give 10000.
int default_modal_timeout_ms()
{
    const char* env = std::getenv("BRIMLOW_MODAL_TIMEOUT_MS");
    if (env != nullptr) {
        char* end = nullptr;
        const long ms = std::strtol(env, &end, 10);
        if (end != env && *end == '\0' && ms > 0)
            return int(ms);
    }
    return 10000;
}

void set_project_open(bool open)
{
    s_project_open = open;
}

bool is_project_open()
{
    return s_project_open;
}

void set_flow_runner(FLOW_RUNNER runner)
{
    s_flow_runner = runner;
}

FLOW_RUNNER get_flow_runner()
{
    return s_flow_runner;
}

}  // namespace host_ui

namespace host_test {

void push_file_dialog_result(const std::vector<std::string>& paths)
{
    host_ui::ui_state().file_dialog_results.push_back(paths);
}

int pending_file_dialog_results()
{
    return int(host_ui::ui_state().file_dialog_results.size());
}

const std::vector<FILE_DIALOG_RECORD>& file_dialogs()
{
    return host_ui::ui_state().file_dialogs;
}

// Zero or a negative value restores the default, which is read from the environment again.
void modal_timeout_ms(int ms)
{
    host_ui::ui_state().modal_timeout_ms = ms > 0 ? ms : host_ui::default_modal_timeout_ms();
}

int wait_cursor_depth()
{
    return host_ui::ui_state().wait_cursor_depth;
}

const std::vector<std::string>& frame_mgr_open_calls()
{
    return host_ui::ui_state().frame_mgr_open_calls;
}

void null_prj_ui_mgr(bool on)
{
    host_ui::ui_state().null_prj_ui_mgr = on;
}

}  // namespace host_test
