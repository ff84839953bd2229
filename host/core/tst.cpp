/*
 * Holds the state of a scripted run and the calls that fill, read and clear it. A script queues
 * answers and expected internal errors; questions and errors raised later use these up and leave
 * records and failures behind. reset() empties the lists and lets other families clear theirs
 * through hooks. The unattended flag stands apart from that state: with it set, a wait for a user
 * ends the process.
 */
#include "tst_test_mode.h"
#include "tst_unattended.h"

#include "host_internal.h"
#include "mem_alloc_sys.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace host_internal {

TEST_STATE& state()
{
    // Built on first use: the module's load-time globals call the host before main().
    static TEST_STATE* s_state = new TEST_STATE;
    return *s_state;
}

int take_answer(const std::string& question, const std::vector<OFFERED_ANSWER>& offered)
{
    auto& s = state();
    if (s.answers.empty()) {
        // Lets last_refused_answer() tell an empty queue from a refused answer; the -1 returned is
        // the same for both.
        s.refused_answer.reset();
        record_failure("unanswered question " + question);
        return -1;
    }
    const int answer = s.answers.front();
    // Taken off before it is checked, so a refused answer cannot block the next question. With 2
    // and 6 queued, a question offering 6 and 7 uses up the 2 and fails; the next one gets the 6.
    s.answers.pop_front();
    for (const OFFERED_ANSWER& o : offered)
        if (o.answer == answer)
            return answer;
    s.refused_answer = answer;
    record_failure("unanswered question " + question + " (the queued answer " + std::to_string(answer)
                   + " is none of its buttons: " + offered_answers(offered) + ")");
    return -1;
}

std::optional<int> last_refused_answer()
{
    return state().refused_answer;
}

std::string offered_answers(const std::vector<OFFERED_ANSWER>& offered)
{
    std::string text;
    for (const OFFERED_ANSWER& o : offered)
        text += (text.empty() ? "" : ", ") + std::to_string(o.answer) + " " + o.button;
    return text;
}

// failures and failures_told grow and are cleared together, since failures_to_tell() pairs them by
// index.
void record_failure(const std::string& text)
{
    state().failures.push_back(text);
    state().failures_told.push_back(false);
}

void record_told_failure(const std::string& text)
{
    state().failures.push_back(text);
    state().failures_told.push_back(true);
}

// Counts by the start of the text, so rewording those failures would change the result. Failures
// already told count too.
int unanswered_questions()
{
    // Each recorder of an unanswered question words its failure "unanswered ...".
    return int(std::count_if(state().failures.begin(), state().failures.end(),
                             [](const std::string& f) { return f.rfind("unanswered ", 0) == 0; }));
}

std::vector<std::string> failures_to_tell()
{
    std::vector<std::string> untold;
    auto& s = state();
    for (size_t i = 0; i < s.failures.size(); ++i) {
        if (!s.failures_told[i])
            untold.push_back(s.failures[i]);
        s.failures_told[i] = true;
    }
    // Expected errors carry no told mark, so one still unmet is listed again on each call.
    for (const auto& e : s.expected_errors)
        untold.push_back("expected internal error not raised: " + e);
    return untold;
}

namespace {

// Built on first use, because globals in other sources add their hooks during initialization, in
// no fixed order between files.
std::vector<void (*)()>& reset_hooks()
{
    static std::vector<void (*)()>* s_hooks = new std::vector<void (*)()>;
    return *s_hooks;
}

}  // namespace

void add_reset_hook(void (*hook)())
{
    reset_hooks().push_back(hook);
}

namespace {
bool s_unattended = false;
}

// Returns at once unless the run is unattended; otherwise it does not return, and the process ends
// with status 2.
void end_if_unattended(const std::string& what, const std::string& how)
{
    if (!s_unattended)
        return;
    std::fprintf(stderr,
                 "brimlow: %s waits for a user, and no one can answer in this run (no display): the run ends here; "
                 "--regtest answers it (%s)\n",
                 what.c_str(), how.c_str());
    // _Exit does not flush the stdio buffers, so output still waiting there would be lost.
    std::fflush(stdout);
    std::fflush(stderr);
    // Nothing after this point may wait or ask again: the windows, the module and the
    // interpreter are left as they are.
    std::_Exit(2);
}

}  // namespace host_internal

using host_internal::state;

bool tst_is_regtest_mode()
{
    return state().regtest;
}

namespace host_test {

void enable()
{
    state().enabled = true;
}

void disable()
{
    state().enabled = false;
}

bool is_enabled()
{
    return state().enabled;
}

// Clears what a script queued and what the run recorded. The modes and paths, such as enabled,
// regtest, qt_mode and module_path, stay as they were set.
void reset()
{
    auto& s = state();
    s.answers.clear();
    s.messages.clear();
    s.internal_errors.clear();
    s.expected_errors.clear();
    s.failures.clear();
    s.failures_told.clear();
    s.refused_answer.reset();
    s.contract_warnings.clear();
    s.debug_log.clear();
    s.trace.clear();
    for (auto hook : host_internal::reset_hooks())
        hook();
}

void set_regtest(bool on)
{
    state().regtest = on;
}

void set_unattended(bool on)
{
    host_internal::s_unattended = on;
}

bool is_unattended()
{
    return host_internal::s_unattended;
}

void push_answers(std::initializer_list<int> answers)
{
    // Added behind the answers still waiting, which are used first.
    for (int a : answers)
        state().answers.push_back(a);
}

int pending_answers()
{
    return int(state().answers.size());
}

const std::vector<MESSAGE_RECORD>& messages()
{
    // This is the live list, not a copy: it grows with later messages, and reset() empties it.
    return state().messages;
}

void expect_internal_error(const std::string& condition)
{
    state().expected_errors.push_back(condition);
}

const std::vector<INTERNAL_ERROR_RECORD>& internal_errors()
{
    return state().internal_errors;
}

std::vector<std::string> failures()
{
    // A copy, so the unmet expectations added below do not become recorded failures. Unlike
    // failures_to_tell(), this marks nothing as told.
    std::vector<std::string> all = state().failures;
    for (const auto& e : state().expected_errors)
        all.push_back("expected internal error not raised: " + e);
    return all;
}


// Expected errors not yet met are kept, so failures() can still report them afterwards.
void clear_failures()
{
    state().failures.clear();
    state().failures_told.clear();
}

void clear_internal_errors()
{
    state().internal_errors.clear();
}

const std::vector<std::string>& contract_warnings()
{
    return state().contract_warnings;
}

const std::vector<std::string>& debug_log()
{
    return state().debug_log;
}

const std::vector<std::string>& trace()
{
    return state().trace;
}

void set_qt_mode(bool on)
{
    state().qt_mode = on;
}

void set_module_path(const std::string& dir)
{
    state().module_path = dir;
}

long mem_live(const char* tag)
{
    return MEM_MANAGER::live(tag);
}

void contract_warning(const std::string& text)
{
    state().contract_warnings.push_back(text);
}

void record_trace(const std::string& text)
{
    // Traces are kept only in test mode, while contract warnings are recorded in either mode.
    if (state().enabled)
        state().trace.push_back(text);
}

}  // namespace host_test
