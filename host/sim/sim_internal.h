#pragma once
// The simulated JTAG chain, device and acquisitions behind h/chi_control.h. Host-internal:
// only host/sim includes it.

#include "chi_control.h"

#include "../design/design_values.h"
#include "../sdr/sdr_model.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace host_sim {

struct CAPTURE_JOB;
struct INSTANCE_IMAGE;  // sim_image.h

// The chain (one cable with one device), what the device was programmed with and what it
// captured last.
struct DEVICE_STATE {
    std::string hardware = "SimCable [SIM-1]";  // "" for no cable
    std::string device = "dev1: SIMDEV";        // "" for no device on the cable
    bool jtag_error = false;
    std::map<unsigned, unsigned> programmed;  // node word -> CRC
    // Node word -> the image the device holds; none yet for a programming file no compile of
    // this process made, until a setup of that CRC runs on it.
    std::map<unsigned, std::shared_ptr<const INSTANCE_IMAGE>> images;
    // Node word -> the power-up capture still due, as the programming made it.
    std::map<unsigned, std::shared_ptr<const CAPTURE_JOB>> power_up;
    // Node word -> the power-up CRC of the conditions the programming armed that capture with
    // (kept after the capture was made: it is what the device holds until programmed again).
    std::map<unsigned, unsigned> power_up_crcs;
    std::map<unsigned, std::shared_ptr<const sdr::SDR_LOG_DATA>> captures;  // by node word
    // Node word -> the level the trigger-out pin took at the last pass's trigger (a condition;
    // none while trigger out is off): no capture holds the pin.
    std::map<unsigned, int> trigger_out;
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

// Where a capture of a state-based flow stops: the state (from 0), flag and counter values.
struct FLOW_STOP {
    int state = 0;
    std::vector<int> flags;
    std::vector<unsigned> counters;
};
void set_flow_stop(const sdr::SDR_INSTANCE_DATA* instance, FLOW_STOP stop);
void clear_flow_stops();

// What the target reads of an instance for one pass: taken on the GUI thread as the pass
// starts, so that the search and the capture can run beside it on this copy alone.
struct CAPTURE_JOB {
    bool clock_missing = false;  // no signal set, no trigger, or no single-bit clock
    bool power_up = false;       // the power-up copy of the conditions
    sdr::SIGNAL_SET_STATE set;
    sdr::TRIGGER_STATE trigger;
    std::vector<std::string> expressions;  // each level's advanced condition as it stands
    std::array<std::string, SDR_NUM_SQ_CONDITIONS> sq_expressions;  // the storage qualifier's
    std::string flow_text;                 // the state-based flow
    bool has_flow_stop = false;            // a test set where the flow stops
    FLOW_STOP flow_stop;
    host_design::NODE_VALUES values;
};
// The job of the instance's setup exactly as it stands (the device's own job is made from its
// image: sim_image.h).
CAPTURE_JOB make_capture_job(const sdr::SDR_INSTANCE_DATA& instance, bool power_up);
// Whether the job's sample clock is missing from the design (or no single bit).
bool is_clock_missing(const CAPTURE_JOB& job);

// Where the trigger stages were met and which cycle each sample holds.
struct TRIGGER_SEARCH {
    bool triggered = false;        // every stage was met within the search
    std::vector<REPORT> progress;  // trigger progress, in order (status 1 and 2)
    std::vector<std::int64_t> cycles;  // per sample; -1 for one nothing was stored in
    std::vector<int> marks;
    bool has_stop = false;  // where a state-based flow stands at the end
    FLOW_STOP stop;
};
// The search of a job; stopped early (not triggered) when cancel is raised.
TRIGGER_SEARCH search_trigger(const CAPTURE_JOB& job, const std::atomic<bool>* cancel);
// The capture of a search that triggered: samples, marks and values. When cancel is raised
// midway, the samples made so far, the rest invalid.
std::unique_ptr<sdr::SDR_LOG_DATA> build_capture(const CAPTURE_JOB& job, const TRIGGER_SEARCH& search,
                                                 const std::atomic<bool>* cancel);

// What one pass of an acquisition finds and captures, made at once on the calling thread.
struct CAPTURE_PLAN {
    bool clock_missing = false;
    bool triggered = false;         // every stage was met within the search
    std::vector<REPORT> progress;   // trigger progress, in order (status 1 and 2)
    std::unique_ptr<sdr::SDR_LOG_DATA> capture;  // samples, marks, values; null unless triggered
};
// Trigger placement and capture of a job.
CAPTURE_PLAN plan_capture(const CAPTURE_JOB& job);
// Pre-trigger samples of a trigger position at a depth.
int pre_trigger_count(int position, int depth);

// Acquisitions.
void reset_acquisitions();
// The next run of the instance plays these reports.
void set_script(const sdr::SDR_INSTANCE_DATA* instance, std::vector<REPORT> reports);
bool deliver(sdr::SDR_INSTANCE_DATA* instance, int status, int code, SDR_DATA_LOG* log);
void set_manual(bool manual);
bool is_manual();
// Whether a step waits for the target's work beside the GUI thread (test mode's default).
void set_waiting(bool waiting);
// The target's work of every run holds before a stage (0 none, 1 the search, 2 the capture).
void hold(int stage);
// One report from every running acquisition that has one; the number made.
int step_round();
int running_count();
int captures_delivered();

}  // namespace host_sim
