// Which cycles the simulated device stores under the storage qualifier. Transitional stores a
// cycle where a transitional node changes; Input port where the port node is high;
// Conditional where the qualifier's condition holds; Start/Stop from a cycle where the start
// condition holds to the next cycle where the stop condition holds, both stored. The trigger
// cycle is stored whatever the qualifier says.

#include "sim_storage.h"

#include "sci_advanced_trigger.h"

#include <algorithm>
#include <deque>
#include <unordered_map>

using namespace sdr;

namespace host_sim {

namespace {

constexpr std::int64_t CANCEL_STRIDE = 4096;

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The type the job's capture is stored under.
int type_in_effect(const CAPTURE_JOB& job)
{
    const TRIGGER_STATE& ts = job.trigger;
    if (ts.sq_disabled || ts.segmented || job.set.depth <= 0)
        return SDR_SQTYPE_CONTINUOUS;
    return ts.sq_type;
}

// The qualifier's condition of each type: Conditional's (index 0), Start/Stop's start and stop
// (1 and 2).
constexpr int CONDITIONAL_INDEX = 0;
constexpr int START_INDEX = 1;
constexpr int STOP_INDEX = 2;

}  // namespace

bool meets_condition(int condition, int previous, int now)
{
    switch (condition) {
    case SDR_COND_HIGH:
    case SDR_COND_ACTIVE_HIGH: return now == 1;
    case SDR_COND_LOW:
    case SDR_COND_ACTIVE_LOW: return now == 0;
    case SDR_COND_RISING_EDGE: return previous == 0 && now == 1;
    case SDR_COND_FALLING_EDGE: return previous == 1 && now == 0;
    case SDR_COND_EITHER_EDGE: return previous != now;
    default: return true;  // don't care, disabled, advanced
    }
}

// One condition of the storage qualifier: a basic one holds where every storage-enabled node
// meets its condition (read through the row's inversion), an advanced one where its text holds
// (counters counting from cycle 0). As a basic one without conditions, an advanced one with
// nothing in it puts no bound and holds everywhere; one whose text does not parse holds nowhere.
class STORAGE_QUALIFIER::CONDITION {
public:
    CONDITION(const CAPTURE_JOB& job, int index) : m_values(job.values)
    {
        const TRIGGER_STATE& ts = job.trigger;
        const std::size_t copy = job.power_up ? 1 : 0;
        m_basic = ts.sq_basic[std::size_t(index)][copy];
        auto inverted = std::make_shared<std::unordered_map<std::string, int>>();
        for (const NODE_ROW& row : ts.rows) {
            if (is_group_kind(row.kind))
                continue;
            if (row.inverted)
                (*inverted)[row.name] = 1;
            if (!m_basic || !row.sq_input)
                continue;
            const auto& conditions = job.power_up ? row.pcond : row.cond;
            const int condition = conditions[std::size_t(SDR_MAX_TRIGGER_LEVELS + index)];
            if (condition != SDR_COND_DONT_CARE && condition != SDR_COND_DISABLED)
                m_terms.push_back({m_values.find(row.name), row.inverted ? 1 : 0, condition});
        }
        if (m_basic)
            return;
        const std::string& text = job.sq_expressions[std::size_t(index)];
        if (text.empty()) {
            m_basic = true;
            return;
        }
        m_factory = std::make_unique<SCI_ADVANCED_TRIGGER_FACTORY>();
        if (!m_factory->parse(text.c_str()))
            m_factory.reset();
        const host_design::NODE_VALUES* values = &m_values;
        m_source = [values, inverted](const std::string& name, std::int64_t t) {
            const auto it = inverted->find(name);
            return bit_of(*values, values->find(name), t) ^ (it != inverted->end() ? it->second : 0);
        };
    }

    bool holds(std::int64_t t)
    {
        if (m_basic) {
            for (const TERM& term : m_terms)
                if (!meets_condition(term.condition, bit_of(m_values, term.node, t - 1) ^ term.inverted,
                                     bit_of(m_values, term.node, t) ^ term.inverted))
                    return false;
            return true;
        }
        if (!m_factory || t < 0)
            return false;
        // Values are taken for a window from cycle 0 on, twice as long each time a cycle past
        // it is asked for.
        if (t >= std::int64_t(m_held.size())) {
            std::int64_t length = std::max<std::int64_t>(1024, std::int64_t(m_held.size()));
            while (length <= t)
                length *= 2;
            SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(*m_factory, m_source);
            m_held = evaluator.evaluate(0, length);
            if (t >= std::int64_t(m_held.size()))
                return false;
        }
        return m_held[std::size_t(t)];
    }

    // A node's bit at cycle t as the analyser sees it; before cycle 0, and for a node the
    // design does not know, 0.
    static int bit_of(const host_design::NODE_VALUES& values, int node, std::int64_t t)
    {
        if (t < 0 || node < 0)
            return 0;
        const int bit = values.bit(node, t);
        return bit < 0 ? 0 : bit;
    }

private:
    struct TERM {
        int node;
        int inverted;
        int condition;
    };
    const host_design::NODE_VALUES& m_values;
    bool m_basic = true;
    std::vector<TERM> m_terms;
    std::unique_ptr<SCI_ADVANCED_TRIGGER_FACTORY> m_factory;
    SCI_ADVANCED_TRIGGER_EVALUATOR::SOURCE m_source;
    std::vector<bool> m_held;
};

STORAGE_QUALIFIER::STORAGE_QUALIFIER(const CAPTURE_JOB& job) : m_job(job), m_type(type_in_effect(job))
{
    const TRIGGER_STATE& ts = job.trigger;
    switch (m_type) {
    case SDR_SQTYPE_TRANSITIONAL:
        for (const NODE_ROW& row : ts.rows)
            if (!is_group_kind(row.kind) && row.transitional)
                m_transitional.push_back(job.values.find(row.name));
        break;
    case SDR_SQTYPE_INPUT_PORT:
        m_port = ts.sq_port.has_value() ? job.values.find(*ts.sq_port) : -1;
        break;
    case SDR_SQTYPE_CONDITIONAL:
        m_condition = std::make_unique<CONDITION>(job, CONDITIONAL_INDEX);
        break;
    case SDR_SQTYPE_START_STOP:
        m_condition = std::make_unique<CONDITION>(job, START_INDEX);
        m_stop = std::make_unique<CONDITION>(job, STOP_INDEX);
        break;
    default: break;
    }
}

STORAGE_QUALIFIER::~STORAGE_QUALIFIER() = default;

bool STORAGE_QUALIFIER::selects() const
{
    return m_type == SDR_SQTYPE_TRANSITIONAL || m_type == SDR_SQTYPE_INPUT_PORT || m_type == SDR_SQTYPE_CONDITIONAL
           || m_type == SDR_SQTYPE_START_STOP;
}

int STORAGE_QUALIFIER::bit(int node, std::int64_t t) const
{
    return CONDITION::bit_of(m_job.values, node, t);
}

bool STORAGE_QUALIFIER::changes(std::int64_t t) const
{
    for (int node : m_transitional)
        if (bit(node, t) != bit(node, t - 1))
            return true;
    return false;
}

bool STORAGE_QUALIFIER::stores(std::int64_t t)
{
    switch (m_type) {
    case SDR_SQTYPE_TRANSITIONAL: return changes(t);
    case SDR_SQTYPE_INPUT_PORT: return bit(m_port, t) == 1;
    case SDR_SQTYPE_CONDITIONAL: return m_condition->holds(t);
    case SDR_SQTYPE_START_STOP: {
        const bool stored = m_storing || m_condition->holds(t);
        m_storing = stored && !m_stop->holds(t);
        return stored;
    }
    default: return true;
    }
}

std::vector<std::int64_t> STORAGE_QUALIFIER::cycles(std::int64_t trigger, int depth, int pre, std::int64_t limit,
                                                    const std::atomic<bool>* cancel)
{
    std::vector<std::int64_t> cycles(std::size_t(std::max(depth, 0)), -1);
    if (depth <= 0 || trigger < 0)
        return cycles;
    pre = std::clamp(pre, 0, depth - 1);
    std::deque<std::int64_t> before;  // the last `pre` stored cycles before the trigger
    for (std::int64_t t = 0; t < trigger; ++t) {
        if (t % CANCEL_STRIDE == 0 && cancelled(cancel))
            return cycles;
        if (stores(t)) {
            before.push_back(t);
            if (int(before.size()) > pre)
                before.pop_front();
        }
    }
    int s = pre - 1;
    for (auto it = before.rbegin(); it != before.rend() && s >= 0; ++it)
        cycles[std::size_t(s--)] = *it;
    stores(trigger);  // a Start/Stop window opens or closes at the trigger too
    cycles[std::size_t(pre)] = trigger;
    s = pre + 1;
    for (std::int64_t t = trigger + 1; s < depth && t - trigger <= limit; ++t) {
        if ((t - trigger) % CANCEL_STRIDE == 0 && cancelled(cancel))
            return cycles;
        if (stores(t))
            cycles[std::size_t(s++)] = t;
    }
    return cycles;
}

}  // namespace host_sim
