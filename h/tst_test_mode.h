#pragma once
// Host test mode as the module sees it.

#include <string>

// The host's regression-test mode (brimlow --regtest); separate from the host's own test mode.
bool tst_is_regtest_mode();

// Regression-test mode only: arms one Tcl command for the next modal dialog (message boxes never
// take it). When that dialog shows, the command runs inside its exec(). The command ran without
// error and the dialog is still open: the dialog is accepted. The command failed, or the dialog
// stayed open after its OK (it refused what it was given): the dialog is rejected, a failure is
// recorded, and qui_take_modal_dlg_error_if_in_test gives the error to the command that opened
// the dialog. The command may arm again before it opens a nested dialog. No modal dialog within
// timeout_ms: the arming lapses and a failure is recorded. A later call replaces a command
// still waiting. In test mode any modal window still open after 10 s is rejected and recorded
// as a failure.
void qui_prepare_for_modal_dlg_if_in_test(const std::string& command, int timeout_ms);

// The error left by the last armed command that failed or whose dialog refused OK (taken
// once); "" when there is none. A command that opened a dialog calls it after the dialog closed.
std::string qui_take_modal_dlg_error_if_in_test();
