#pragma once
// Host test mode as the module sees it.

#include <string>

// The host's regression-test mode (brimlow --regtest); separate from the host's own test mode.
bool tst_is_regtest_mode();

// Regression-test mode only: arms one Tcl command for the next modal dialog. When that dialog
// shows, the command runs inside its exec(); the result "1" accepts the dialog if it is still
// open, anything else (or a Tcl error, which is recorded) rejects it. The command may arm again
// before it opens a nested dialog. No modal dialog within timeout_ms: the arming lapses and a
// failure is recorded. A later call replaces a command still waiting.
void qui_prepare_for_modal_dlg_if_in_test(const std::string& command, int timeout_ms);
