#pragma once
// Host test mode as the module sees it.

#include <string>

// The host's regression-test mode (brimlow --regtest); separate from the host's own test mode.
bool tst_is_regtest_mode();

// Regression-test mode only: arms one Tcl command for the next modal dialog (message boxes never
// take it) and returns the arming's number (0 outside that mode); armings are numbered upwards.
// When that dialog shows, the command runs inside its exec(). The command ran without error and
// the dialog is still open: the dialog is accepted by its OK. The command failed, the dialog's
// OK is disabled, or the dialog stayed open after its OK (it refused what it was given): the
// dialog is rejected, a failure is recorded, and qui_take_modal_dlg_error_if_in_test gives the
// error to the command that opened the dialog. The command may arm again before it opens a
// nested dialog. A later call replaces a command still waiting and records that as a failure.
// No modal dialog within timeout_ms: the arming lapses and a failure is recorded. In test mode
// any modal window still open after 10 s is rejected and recorded as a failure.
unsigned long long qui_prepare_for_modal_dlg_if_in_test(const std::string& command, int timeout_ms);

// The command still waiting from this arming or a later one (no dialog took it), dropped so
// that no later dialog runs it; "" when none waits. The command that armed calls it once its
// dialog should have opened.
std::string qui_drop_modal_dlg_arming_if_in_test(unsigned long long arming);

// The error left by the last armed command that failed or whose dialog refused OK (taken
// once); "" when there is none. A command that opened a dialog calls it after the dialog closed.
std::string qui_take_modal_dlg_error_if_in_test();
// The same, only when the failed command came from this arming or a later one (a dialog the
// caller's own step opened): an error of an earlier dialog stays where it is.
std::string qui_take_modal_dlg_error_if_in_test(unsigned long long arming);
