#pragma once
// A run no one can answer: brimlow outside the regression-test mode on a platform that shows
// nothing (offscreen). A question, message or dialog that would wait for a user there ends the
// process at once instead of waiting unseen.

#include <string>

namespace host_test {
void set_unattended(bool on);
bool is_unattended();
}  // namespace host_test

namespace host_internal {
// In an unattended run: says on stderr what waits for a user (`what`, such as the question
// "..." (KEY)) and that --regtest answers it (`how`), and ends the process with code 2.
// Returns otherwise.
void end_if_unattended(const std::string& what, const std::string& how);
}  // namespace host_internal
