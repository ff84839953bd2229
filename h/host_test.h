#pragma once
// The host's test API: recorders, scripted answers and switches for tests.
// The module never includes this header.

#include <initializer_list>
#include <string>
#include <vector>

namespace host_test {

// Test mode: nothing modal opens, messages are recorded, questions take scripted answers.
void enable();
bool is_enabled();
// Clears recorders, queues and expectations.
void reset();
void set_regtest(bool on);

struct MESSAGE_RECORD {
    std::string kind;   // "O", "W", "I", "E", "YN", "YNC", "OC", "D" or "QMessageBox"
    std::string id;     // help key
    std::string text;
    bool shown = false;
    bool posted = false;
    int answer = 0;
    std::vector<std::string> items;  // texts of the sub-messages
};
void push_answers(std::initializer_list<int> answers);
int pending_answers();
const std::vector<MESSAGE_RECORD>& messages();

struct INTERNAL_ERROR_RECORD {
    std::string condition;
    std::string module;
    std::string source;
    int line = 0;
    bool expected = false;
};
// Declares one internal error that the test expects, matched by its condition text.
void expect_internal_error(const std::string& condition);
const std::vector<INTERNAL_ERROR_RECORD>& internal_errors();
// Unanswered questions, unexpected internal errors and expectations not met.
std::vector<std::string> failures();
const std::vector<std::string>& contract_warnings();
const std::vector<std::string>& debug_log();
// Notable host calls in order (module tags, packages, messages made and deleted, ...),
// recorded while test mode is on.
const std::vector<std::string>& trace();

void set_qt_mode(bool on);
void set_module_path(const std::string& dir);
void set_settings_dir(const std::string& dir);
void set_switch(const std::string& name, bool on);
long mem_live(const char* tag);

// Design database and project (the design description text, "brimlow-design 1" format).
bool load_design(const std::string& text);
void unload_design();
// Simulates another client holding the project's assignments: 0 none, 1 read, 2 write.
void acf_foreign_lock(int kind);

// Used by the host itself.
void contract_warning(const std::string& text);
void record_trace(const std::string& text);

}  // namespace host_test
