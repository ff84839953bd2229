#pragma once
// The storage qualifier as the simulated device applies it: which cycles of an acquisition
// go into the sample memory. Host-internal: only host/sim includes it.

#include "sim_internal.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace host_sim {

// Whether a node's values before and at a cycle meet a basic condition (High, Low, an edge;
// every other condition is met).
bool meets_condition(int condition, int previous, int now);

// The storage decision of one capture job, cycle by cycle from the start of the acquisition
// (cycle 0), where a Start/Stop window and an advanced condition's counters start too. It
// reads only the job, so it runs beside the GUI thread.
class STORAGE_QUALIFIER {
public:
    explicit STORAGE_QUALIFIER(const CAPTURE_JOB& job);
    ~STORAGE_QUALIFIER();
    STORAGE_QUALIFIER(const STORAGE_QUALIFIER&) = delete;
    STORAGE_QUALIFIER& operator=(const STORAGE_QUALIFIER&) = delete;

    // The type in effect: Continuous where nothing qualifies the storage (type Continuous,
    // "Disable storage qualifier" ticked, segmented acquisition, depth 0).
    int type() const { return m_type; }
    // Whether the qualifier picks the cycles itself (Transitional, Conditional, Start/Stop,
    // Input port); a state-based one is the flow's to apply.
    bool selects() const;

    // The cycles of the samples around a trigger at cycle `trigger`: the trigger cycle at
    // sample `pre` (kept whatever the qualifier says), the last `pre` stored cycles before it,
    // and after it the stored cycles up to `limit` cycles on; -1 for a sample nothing was
    // stored in. Called once; on a stop, the cycles found so far.
    std::vector<std::int64_t> cycles(std::int64_t trigger, int depth, int pre, std::int64_t limit,
                                     const std::atomic<bool>* cancel);

private:
    class CONDITION;
    // Whether cycle t is stored; asked for t = 0, 1, 2, ... in turn.
    bool stores(std::int64_t t);
    bool changes(std::int64_t t) const;
    int bit(int node, std::int64_t t) const;

    const CAPTURE_JOB& m_job;
    int m_type;
    std::vector<int> m_transitional;  // the nodes whose changes are stored
    int m_port = -1;                   // the input port's node
    std::unique_ptr<CONDITION> m_condition;  // Conditional's, or Start/Stop's start
    std::unique_ptr<CONDITION> m_stop;
    bool m_storing = false;  // inside a Start/Stop window
};

}  // namespace host_sim
