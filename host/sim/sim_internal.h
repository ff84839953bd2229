#pragma once
// The simulated JTAG chain, device and acquisitions behind h/chi_control.h. Host-internal:
// only host/sim includes it.

#include "chi_control.h"

#include "../sdr/sdr_model.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace host_sim {

// The chain (one cable with one device), what the device was programmed with and what it
// captured last.
struct DEVICE_STATE {
    std::string hardware = "SimCable [SIM-1]";  // "" for no cable
    std::string device = "dev1: SIMDEV";        // "" for no device on the cable
    bool jtag_error = false;
    std::map<unsigned, unsigned> programmed;  // node word -> CRC
    std::set<unsigned> power_up_armed;        // node words whose power-up capture is due
    std::map<unsigned, std::unique_ptr<sdr::SDR_LOG_DATA>> captures;  // by node word
};
DEVICE_STATE& device();
void reset_device();

// The key of an instance on the device, as a programming file names it.
unsigned node_word(const SDR_DATA_INSTANCE_INFO& info, int version);
unsigned node_word(const sdr::SDR_INSTANCE_DATA& instance);

// The cable and the device are on the chain and it answers.
bool chain_has(const std::string& hardware, const std::string& device);
// The session's cable and device (the chain's own where the session names none) answer.
bool chain_available(const sdr::SDR_SESSION_DATA* session);

// One status report of an acquisition.
struct REPORT {
    int status = 0;
    int code = 0;
};

// What one pass of an acquisition finds and captures.
struct CAPTURE_PLAN {
    bool clock_missing = false;
    bool triggered = false;         // every stage was met within the search
    std::vector<REPORT> progress;   // trigger progress, in order (status 1 and 2)
    std::unique_ptr<sdr::SDR_LOG_DATA> capture;  // samples, marks, values; null unless triggered
};
// Trigger placement and capture of the instance's active signal set and trigger, with the
// normal or the power-up copy of the conditions.
CAPTURE_PLAN plan_capture(const sdr::SDR_INSTANCE_DATA& instance, bool power_up);
// Where a capture of a state-based flow stops: the state (from 0), flag and counter values.
struct FLOW_STOP {
    int state = 0;
    std::vector<int> flags;
    std::vector<unsigned> counters;
};
void set_flow_stop(const sdr::SDR_INSTANCE_DATA* instance, FLOW_STOP stop);
void clear_flow_stops();
// Pre-trigger samples of a trigger position at a depth.
int pre_trigger_count(int position, int depth);

// Acquisitions.
void reset_acquisitions();
// The next run of the instance plays these reports.
void set_script(const sdr::SDR_INSTANCE_DATA* instance, std::vector<REPORT> reports);
bool deliver(sdr::SDR_INSTANCE_DATA* instance, int status, int code, SDR_DATA_LOG* log);
void set_manual(bool manual);
bool is_manual();
// One report from every running acquisition that has one; the number made.
int step_round();
int running_count();

}  // namespace host_sim
