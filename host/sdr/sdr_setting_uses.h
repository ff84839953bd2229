#pragma once
// What the device makes of each setting an instance's setup stores: one list, which the
// trigger's check (get_crc_value, which decides whether the device holds the setup) and the
// device's runs (which take the runtime settings from the setup at each Run) both follow.
// Host-internal: only host/sdr and the host's other families include it.

#include "sdr_model.h"

#include <array>
#include <string>
#include <vector>

namespace sdr {

enum class SETTING_USE {
    COMPILE,   // built into the device: in the trigger's check, a change asks for a compile
    RUNTIME,   // given to the device at each Run: no compile, the next capture follows it
    POWER_UP,  // of the power-up copy: loaded by Program Device, in the power-up check
    NONE,      // the device does not use it: names, labels, the display, the editor's records
};

// The active signal set and trigger of an instance, as a check reads them.
struct SETTING_SOURCE {
    const SIGNAL_SET_STATE& set;
    const TRIGGER_STATE& trigger;
    const ATTRS& flow;  // the state machine's pairs
    bool fixed = false;  // without the rows an incremental route may change
    // The texts the conditions trigger on (levels, then the storage qualifier's): a drawn
    // condition's own, which a save stores only later; null for the stored ones.
    const std::array<std::string, NUM_CONDITIONS>* conditions = nullptr;
};

// A setting of a node row (the trigger's rows, which hold every node).
struct ROW_SETTING {
    const char* attribute;  // as the setup file names it
    SETTING_USE use;
    // Compile-bound: its part of the check's text.
    void (*check)(const NODE_ROW& row, std::string* text);
    // Runtime: the setup's value onto the row the device runs.
    void (*take)(const NODE_ROW& now, NODE_ROW* run);
    const char* why;  // for a runtime setting the lock refuses: why it does
};

// Any other setting of the instance: of its signal set, its trigger, a trigger level or a
// condition of the storage qualifier, the flow, or the instance itself.
struct INSTANCE_SETTING {
    const char* element;    // as the setup file names it
    const char* attribute;  // "" for the element's content
    SETTING_USE use;
    void (*check)(const SETTING_SOURCE& source, std::string* text);
    void (*take)(const TRIGGER_STATE& now, TRIGGER_STATE* run);
    const char* why;
};

const std::vector<ROW_SETTING>& row_settings();
const std::vector<INSTANCE_SETTING>& instance_settings();

// The use of the setting the file stores as that attribute of that element ("row" for the
// node rows); `known` false, and NONE, for one the list lacks.
SETTING_USE setting_use(const std::string& element, const std::string& attribute, bool* known = nullptr);

// The text the trigger's check is the CRC of: each compile-bound setting, of each node (not of
// groups, nor of the order the rows show the nodes in); with the source's `fixed`, without the
// rows an incremental route may change (post-fitting taps).
std::string check_text(const SETTING_SOURCE& source);

// The runtime settings of the setup as it stands onto the state a device runs: each node row
// of the device takes those of the setup's row of the same node, whatever groups show it; a
// node the setup no longer has keeps the device's own.
void take_runtime_settings(const TRIGGER_STATE& now, TRIGGER_STATE* run);

// An advanced condition without the values a run sets: its runtime variables.
std::string condition_structure(const std::string& text);

}  // namespace sdr
