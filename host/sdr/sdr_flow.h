#pragma once
// The host's lexer and parser of state-based flows (the language is written down with
// SDR_TX_TRIGGER::evaluate_flow_control_description in h/sdr_session.h).

#include <string>
#include <utility>
#include <vector>

namespace sdr {

// The names a flow may use besides its own states.
struct FLOW_NAMES {
    std::vector<std::string> conditions;
    std::vector<std::string> flags;
    std::vector<std::pair<std::string, int>> counters;  // name and width in bits
};

// True when the text is a valid flow; else false with the message and the 1-based line.
bool check_flow(const std::string& text, const FLOW_NAMES& names, std::string* message, int* line);

}  // namespace sdr
