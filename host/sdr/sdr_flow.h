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

// The largest value a counter of the width holds. A counter's initial value never exceeds it:
// a larger one is taken as this value, by the trigger's setter, the setup reader and the
// target alike.
inline unsigned flow_counter_max(int width)
{
    return width <= 0 ? 0u : width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
}

// True when the text is a valid flow; else false with the message and the 1-based line.
bool check_flow(const std::string& text, const FLOW_NAMES& names, std::string* message, int* line);
// The texts of the checker's tokens, in text order.
std::vector<std::string> flow_tokens(const std::string& text);
// What of a flow a compile builds into the device: its tokens, those of the kinds the options
// make configurable at runtime (SCI_FLOW_CONTROL_RUNTIME_CONFIG_OPTION bits: 1 goto
// destinations, 2 comparison values, 4 logical operators, 8 comparison operators) each
// replaced by a mark of its kind. Two flows of one structure differ only in runtime values.
std::string flow_structure(const std::string& text, int runtime_options);

}  // namespace sdr

#include <cstdint>
#include <functional>
#include <memory>

namespace sdr {

// A valid flow as the simulated target runs it, one clock cycle per step. Conditions, counter
// comparisons and flags are read as they stand at the start of the cycle; the actions the
// statement reaches take effect together at its end. `&&` binds closer than `||`. Counters wrap
// at their width; `clear` sets 0. Storing starts off when the flow has a `start_store`, else on.
class FLOW_MACHINE {
public:
    FLOW_MACHINE();
    ~FLOW_MACHINE();
    FLOW_MACHINE(const FLOW_MACHINE&) = delete;
    FLOW_MACHINE& operator=(const FLOW_MACHINE&) = delete;

    // Takes a flow (false, with the checker's message, when it is not valid) and starts it in
    // its first state with the initial flag and counter values.
    bool load(const std::string& text, const FLOW_NAMES& names, const std::vector<int>& flag_initial,
              const std::vector<std::uint64_t>& counter_initial, std::string* message = nullptr);

    struct STEP {
        bool trigger = false;
        bool segment_trigger = false;
        bool stored = false;  // whether this cycle was stored (storing as it stood at its start)
    };
    // One cycle; `condition(i)` says whether trigger condition i (from 0) holds in it.
    STEP step(const std::function<bool(int)>& condition);

    int state() const { return m_state; }
    const std::vector<int>& flags() const { return m_flags; }
    const std::vector<std::uint64_t>& counters() const { return m_counters; }
    bool storing() const { return m_storing; }

private:
    struct PROGRAM;
    std::unique_ptr<PROGRAM> m_program;
    int m_state = 0;
    std::vector<int> m_flags;
    std::vector<std::uint64_t> m_counters;
    bool m_storing = true;
};

}  // namespace sdr
