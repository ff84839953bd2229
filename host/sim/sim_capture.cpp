// Trigger placement and captured data of the simulated analyser: the trigger stages are
// searched in the design's node values, and the samples around the trigger are taken from
// the same values.

#include "sim_internal.h"

#include "../design/design_values.h"
#include "../sdr/sdr_flow.h"
#include "sci_advanced_trigger.h"

#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>

using namespace sdr;

namespace host_sim {

namespace {

// How far a stage is searched before the acquisition gives up and waits for stop.
constexpr std::int64_t SEARCH_LIMIT = std::int64_t(1) << 20;

// A node's bit at cycle t as the analyser sees it; before cycle 0, and for a name the design
// does not know, 0.
int bit_at(const std::string& name, std::int64_t t)
{
    if (t < 0)
        return 0;
    const int bit = host_design::node_bit(name, t);
    return bit < 0 ? 0 : bit;
}

bool meets(int condition, int previous, int now)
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

struct TERM {
    std::string name;
    bool inverted = false;
    int condition = SDR_COND_DONT_CARE;
};

// The conditions a basic level puts on the trigger-enabled leaves.
std::vector<TERM> level_terms(const TRIGGER_STATE& state, int level, bool power_up)
{
    std::vector<TERM> terms;
    for (const NODE_ROW& row : state.rows) {
        if (is_group_kind(row.kind) || !is_trigger_capture(row.capture))
            continue;
        const int condition = power_up ? row.pcond[std::size_t(level)] : row.cond[std::size_t(level)];
        if (condition == SDR_COND_DONT_CARE || condition == SDR_COND_DISABLED)
            continue;
        terms.push_back({row.name, row.inverted, condition});
    }
    return terms;
}

// First cycle in [from, limit) at which the advanced condition of the level (its diagram's
// text, else the stored expression) holds, read through the rows' inversion; -1 when none does
// or the text does not parse.
std::int64_t search_advanced(const SDR_TRIGGER_DATA& trigger, int level, bool power_up, std::int64_t from,
                             std::int64_t limit)
{
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    const std::string text = trigger.current_expression(level, power_up);
    if (text.empty() || !factory.parse(text.c_str()))
        return -1;
    std::unordered_map<std::string, int> inverted;
    for (const NODE_ROW& row : trigger.state().rows)
        if (!is_group_kind(row.kind) && row.inverted)
            inverted[row.name] = 1;
    SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(factory, [&inverted](const std::string& name, std::int64_t t) {
        const auto it = inverted.find(name);
        return bit_at(name, t) ^ (it != inverted.end() ? it->second : 0);
    });
    return evaluator.find_first(from, limit);
}

// First cycle in [from, limit) at which every term holds; -1 when none does.
std::int64_t search(const std::vector<TERM>& terms, std::int64_t from, std::int64_t limit)
{
    for (std::int64_t t = from; t < limit; ++t) {
        bool all = true;
        for (const TERM& term : terms) {
            const int inv = term.inverted ? 1 : 0;
            if (!meets(term.condition, bit_at(term.name, t - 1) ^ inv, bit_at(term.name, t) ^ inv)) {
                all = false;
                break;
            }
        }
        if (all)
            return t;
    }
    return -1;
}

std::map<const SDR_INSTANCE_DATA*, FLOW_STOP>& flow_stops()
{
    static std::map<const SDR_INSTANCE_DATA*, FLOW_STOP> stops;
    return stops;
}

const FLOW_STOP* find_flow_stop(const SDR_INSTANCE_DATA* instance)
{
    const auto it = flow_stops().find(instance);
    return it != flow_stops().end() ? &it->second : nullptr;
}

struct STAGES {
    bool found = false;
    std::int64_t trigger = 0;  // cycle of the last stage
    std::vector<REPORT> reports;
};

// Trigger in (when enabled) is met at the first cycle, then each enabled level at a later
// cycle; a state-based flow whose stop a test set triggers at once in that state.
STAGES find_trigger(const SIGNAL_SET_STATE& set, const SDR_TRIGGER_DATA& trigger, bool power_up, std::int64_t from,
                    int flow_state)
{
    const TRIGGER_STATE& state = trigger.state();
    STAGES result;
    const std::size_t copy = power_up ? 1 : 0;
    const std::int64_t limit = from + SEARCH_LIMIT;
    if (state.state_based) {
        result.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_PROGRESS, -(flow_state + 1)});
        result.found = true;
        result.trigger = from;
        return result;
    }
    result.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_PROGRESS, 0});
    std::int64_t next = from;
    result.trigger = from;
    if (set.trigger_in) {
        result.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_PROGRESS, 1});
        next = from + 1;
    }
    for (int level = 0; level < state.levels && level < SDR_MAX_TRIGGER_LEVELS; ++level) {
        const LEVEL_STATE& l = state.level[std::size_t(level)];
        if (!l.enabled[copy])
            continue;
        const std::int64_t t = l.basic[copy] ? search(level_terms(state, level, power_up), next, limit)
                                             : search_advanced(trigger, level, power_up, next, limit);
        if (t < 0)
            return result;
        result.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_LEVEL, level + 2});
        result.trigger = t;
        next = t + 1;
    }
    result.found = true;
    return result;
}

bool changes(const std::vector<std::string>& names, std::int64_t t)
{
    for (const std::string& name : names)
        if (bit_at(name, t) != bit_at(name, t - 1))
            return true;
    return false;
}

// Cycles of the samples under transitional storage: the trigger cycle and, around it, the
// cycles where a transitional node changes. -1 marks a sample nothing was stored in.
std::vector<std::int64_t> transitional_cycles(const TRIGGER_STATE& state, std::int64_t trigger, int depth, int pre)
{
    std::vector<std::string> names;
    for (const NODE_ROW& row : state.rows)
        if (!is_group_kind(row.kind) && row.transitional)
            names.push_back(row.name);
    std::vector<std::int64_t> cycles(std::size_t(depth), -1);
    int s = pre - 1;
    for (std::int64_t t = trigger - 1; s >= 0 && t >= 0 && trigger - t <= SEARCH_LIMIT; --t)
        if (changes(names, t))
            cycles[std::size_t(s--)] = t;
    cycles[std::size_t(pre)] = trigger;
    s = pre + 1;
    for (std::int64_t t = trigger + 1; s < depth && t - trigger <= SEARCH_LIMIT; ++t)
        if (changes(names, t))
            cycles[std::size_t(s++)] = t;
    return cycles;
}

// The node's bits at the samples' cycles, eight samples a byte as the log keeps them. The
// design gives the values of each run of consecutive cycles at once.
std::vector<unsigned char> pack(const std::vector<std::int64_t>& cycles, const std::string& name)
{
    std::vector<unsigned char> packed((cycles.size() + 7) / 8, 0);
    std::vector<unsigned char> bits;
    for (std::size_t s = 0; s < cycles.size();) {
        if (cycles[s] < 0) {
            ++s;
            continue;
        }
        std::size_t end = s + 1;
        while (end < cycles.size() && cycles[end] == cycles[end - 1] + 1)
            ++end;
        // A name the design does not know reads 0.
        if (!host_design::node_bits(name, cycles[s], end - s, &bits))
            return packed;
        for (std::size_t i = 0; i < bits.size(); ++i)
            packed[(s + i) / 8] = static_cast<unsigned char>(packed[(s + i) / 8] | (bits[i] << ((s + i) % 8)));
        s = end;
    }
    return packed;
}

// The trigger conditions a state-based flow names, cycle by cycle: a basic level holds where
// every term of it holds, an advanced one where its parsed condition does (counters counting
// from the flow's first cycle).
class FLOW_CONDITIONS {
public:
    FLOW_CONDITIONS(const SDR_TRIGGER_DATA& trigger, bool power_up, std::int64_t from)
        : m_trigger(trigger), m_power_up(power_up), m_from(from)
    {
        const TRIGGER_STATE& state = trigger.state();
        m_levels.resize(std::size_t(std::max(0, std::min(state.levels, SDR_MAX_TRIGGER_LEVELS))));
        for (std::size_t i = 0; i < m_levels.size(); ++i) {
            LEVEL& level = m_levels[i];
            level.basic = state.level[i].basic[power_up ? 1 : 0];
            if (level.basic)
                level.terms = level_terms(state, int(i), power_up);
        }
        for (const NODE_ROW& row : state.rows)
            if (!is_group_kind(row.kind) && row.inverted)
                m_inverted[row.name] = 1;
    }

    bool holds(int index, std::int64_t t)
    {
        if (index < 0 || std::size_t(index) >= m_levels.size() || t < m_from)
            return false;
        LEVEL& level = m_levels[std::size_t(index)];
        if (level.basic) {
            for (const TERM& term : level.terms) {
                const int inv = term.inverted ? 1 : 0;
                if (!meets(term.condition, bit_at(term.name, t - 1) ^ inv, bit_at(term.name, t) ^ inv))
                    return false;
            }
            return true;
        }
        if (!level.parsed) {
            level.parsed = true;
            const std::string text = m_trigger.current_expression(index, m_power_up);
            level.factory = std::make_unique<SCI_ADVANCED_TRIGGER_FACTORY>();
            if (text.empty() || !level.factory->parse(text.c_str()))
                level.factory.reset();
        }
        if (!level.factory)
            return false;
        // Values are taken for a window from the first cycle on, twice as long each time a
        // cycle past it is asked for.
        const std::int64_t offset = t - m_from;
        if (offset >= std::int64_t(level.values.size())) {
            std::int64_t length = std::max<std::int64_t>(1024, std::int64_t(level.values.size()));
            while (length <= offset)
                length *= 2;
            SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(*level.factory, [this](const std::string& name, std::int64_t c) {
                const auto it = m_inverted.find(name);
                return bit_at(name, c) ^ (it != m_inverted.end() ? it->second : 0);
            });
            level.values = evaluator.evaluate(m_from, m_from + length);
            if (offset >= std::int64_t(level.values.size()))
                return false;
        }
        return level.values[std::size_t(offset)];
    }

private:
    struct LEVEL {
        bool basic = true;
        std::vector<TERM> terms;
        bool parsed = false;
        std::unique_ptr<SCI_ADVANCED_TRIGGER_FACTORY> factory;
        std::vector<bool> values;
    };
    const SDR_TRIGGER_DATA& m_trigger;
    bool m_power_up;
    std::int64_t m_from;
    std::vector<LEVEL> m_levels;
    std::unordered_map<std::string, int> m_inverted;
};

// A state-based flow run by the target: where each segment triggers, which cycles its
// samples hold, and where the flow stood when the capture ended.
struct FLOW_RUN {
    bool found = false;
    std::vector<REPORT> reports;
    std::vector<std::int64_t> cycles;  // per sample; -1 for one nothing was stored in
    std::vector<int> marks;
    FLOW_STOP stop;
};

FLOW_RUN run_flow(const SDR_TRIGGER_DATA& trigger, bool power_up, int depth, int segment, int segments)
{
    const TRIGGER_STATE& ts = trigger.state();
    FLOW_RUN run;
    run.cycles.assign(std::size_t(depth), -1);

    sdr::FLOW_NAMES names;
    for (int i = 0; i < ts.levels && i < SDR_MAX_TRIGGER_LEVELS; ++i)
        names.conditions.push_back(ts.level[std::size_t(i)].name);
    std::vector<int> flag_initial;
    for (const FLOW_ITEM& f : ts.flags) {
        names.flags.push_back(f.name);
        flag_initial.push_back(int(f.initial));
    }
    std::vector<std::uint64_t> counter_initial;
    for (const FLOW_ITEM& c : ts.counters) {
        names.counters.emplace_back(c.name, c.width);
        counter_initial.push_back(c.initial);
    }
    std::string text;
    for (const auto& a : trigger.flow_attributes())
        if (a.first == "state_machine_flow_expression")
            text = a.second;
    sdr::FLOW_MACHINE machine;
    run.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_PROGRESS, -1});
    if (!machine.load(text, names, flag_initial, counter_initial))
        return run;

    // Storing follows the flow only when the storage qualifier is the flow's own.
    const bool qualified = ts.sq_type == SDR_SQTYPE_STATE_BASED;
    const bool segmented = segments > 1 || (ts.segmented && segment < depth);
    const int pre = pre_trigger_count(ts.position, segment);
    std::int64_t t = pre;
    FLOW_CONDITIONS conditions(trigger, power_up, t);
    std::vector<bool> entered;
    auto step = [&](bool report) {
        const std::int64_t now = t++;
        const auto result = machine.step([&](int level) { return conditions.holds(level, now); });
        if (report) {
            const std::size_t state = std::size_t(machine.state());
            if (entered.size() <= state)
                entered.resize(state + 1, false);
            if (state != 0 && !entered[state]) {
                entered[state] = true;
                run.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_PROGRESS, -(int(state) + 1)});
            }
        }
        return std::make_pair(now, result);
    };

    std::int64_t earliest = pre;  // a trigger before it would overlap the samples before
    for (int k = 0; k < segments; ++k) {
        const int base = k * segment;
        std::deque<std::int64_t> before;  // stored cycles of this search, the last `pre` of them
        const std::int64_t limit = t + SEARCH_LIMIT;
        std::int64_t found = -1;
        while (t < limit) {
            const auto [now, result] = step(k == 0);
            if (now >= earliest && (result.trigger || (segmented && result.segment_trigger))) {
                found = now;
                break;
            }
            if (result.stored) {
                before.push_back(now);
                if (int(before.size()) > pre)
                    before.pop_front();
            }
        }
        if (found < 0)
            break;
        if (k == 0)
            run.found = true;
        if (!qualified && !segmented && ts.sq_type == SDR_SQTYPE_TRANSITIONAL && depth > 0) {
            run.cycles = transitional_cycles(ts, found, depth, pre);
            while (t <= found - pre + segment - 1)
                step(false);
        } else if (!qualified) {
            for (int s = 0; s < segment; ++s)
                run.cycles[std::size_t(base + s)] = found - pre + s;
            while (t <= found - pre + segment - 1)
                step(false);
        } else {
            int s = pre - 1;
            for (auto it = before.rbegin(); it != before.rend() && s >= 0; ++it)
                run.cycles[std::size_t(base + s--)] = *it;
            run.cycles[std::size_t(base + pre)] = found;
            s = pre + 1;
            for (const std::int64_t end = t + SEARCH_LIMIT; s < segment && t < end;) {
                const auto [now, result] = step(false);
                if (result.stored)
                    run.cycles[std::size_t(base + s++)] = now;
            }
        }
        run.marks.push_back(base + pre);
        earliest = t + pre;
    }
    run.stop.state = machine.state();
    run.stop.flags = machine.flags();
    for (std::uint64_t value : machine.counters())
        run.stop.counters.push_back(unsigned(value));
    return run;
}

}  // namespace

int pre_trigger_count(int position, int depth)
{
    switch (position) {
    case SDR_POSITION_PRE: return depth / 8;
    case SDR_POSITION_POST: return depth * 7 / 8;
    case SDR_POSITION_CONTINUOUS: return depth > 0 ? depth - 1 : 0;
    default: return depth / 2;
    }
}

CAPTURE_PLAN plan_capture(const SDR_INSTANCE_DATA& instance, bool power_up)
{
    CAPTURE_PLAN plan;
    const SDR_SIGNAL_SET_DATA* set = instance.m_active_set;
    const SDR_TRIGGER_DATA* trigger = instance.m_active_trigger;
    if (set == nullptr || trigger == nullptr) {
        plan.clock_missing = true;
        return plan;
    }
    const SIGNAL_SET_STATE& ss = set->state();
    const TRIGGER_STATE& ts = trigger->state();
    if (!ss.clock.has_value() || host_design::node_width(*ss.clock) != 1) {
        plan.clock_missing = true;
        return plan;
    }

    const int depth = ss.depth;
    const bool segmented = ts.segmented && ts.segment_size > 0 && ts.segment_size <= depth;
    const int segment = segmented ? ts.segment_size : depth;
    const int segments = segment > 0 ? depth / segment : 1;

    // Sample s holds cycle cycles[s]; -1 for a sample nothing was stored in.
    std::vector<std::int64_t> cycles(std::size_t(depth), -1);
    std::vector<int> marks;
    std::int64_t from = pre_trigger_count(ts.position, segment);
    const FLOW_STOP* stop = find_flow_stop(&instance);
    const int flow_state = stop != nullptr ? stop->state : 0;
    // A state-based flow runs on the target, unless a test set where it stops.
    FLOW_RUN flow;
    const bool runs_flow = ts.state_based && stop == nullptr;
    if (runs_flow) {
        flow = run_flow(*trigger, power_up, depth, segment, segments);
        plan.progress = flow.reports;
        if (!flow.found)
            return plan;
        cycles = flow.cycles;
        marks = flow.marks;
        stop = &flow.stop;
    }
    for (int k = 0; k < segments && !runs_flow; ++k) {
        const int pre = pre_trigger_count(ts.position, segment);
        STAGES stages = find_trigger(ss, *trigger, power_up, from, flow_state);
        if (k == 0)
            plan.progress = stages.reports;
        if (!stages.found) {
            if (k == 0)
                return plan;
            break;  // later segments keep no samples
        }
        const int base = k * segment;
        if (!segmented && ts.sq_type == SDR_SQTYPE_TRANSITIONAL && depth > 0) {
            cycles = transitional_cycles(ts, stages.trigger, depth, pre);
        } else {
            for (int s = 0; s < segment; ++s)
                cycles[std::size_t(base + s)] = stages.trigger - pre + s;
        }
        if (segment > 0)
            marks.push_back(base + pre);
        from = stages.trigger - pre + segment + pre_trigger_count(ts.position, segment);
    }
    plan.triggered = true;

    auto capture = std::make_unique<SDR_LOG_DATA>(nullptr, "capture", false);
    capture->set_sample_depth(depth);
    // An unsegmented capture is no segment of the whole depth: its segment size is 0.
    capture->set_segment_size(segmented ? segment : 0);
    capture->set_power_up_trigger(power_up);
    for (int s = 0; s < depth; ++s)
        if (cycles[std::size_t(s)] < 0)
            capture->set_sample_valid(s, false);
    if (!marks.empty())
        capture->set_data_trigger_position(marks.front());
    for (int mark : marks)
        capture->add_trigger_mark(mark);
    if (ts.sq_type == SDR_SQTYPE_TRANSITIONAL && ts.gap_record)
        for (int s = 1; s < depth; ++s)
            if (cycles[std::size_t(s)] >= 0 && cycles[std::size_t(s - 1)] >= 0
                && cycles[std::size_t(s)] - cycles[std::size_t(s - 1)] > 1)
                capture->add_break_mark(s);
    for (const NODE_ROW& row : ss.rows) {
        // Only single bits of the design are wired to the analyser; other rows stay
        // unconnected in the log.
        if (is_group_kind(row.kind) || host_design::node_width(row.name) != 1)
            continue;
        capture->set_wire_bits(row.name.c_str(), pack(cycles, row.name));
    }
    if (ts.state_based) {
        if (stop != nullptr) {
            capture->set_state_value(stop->state);
            capture->set_flag_values(stop->flags);
            capture->set_counter_values(stop->counters);
        } else {
            capture->set_state_value(0);
            std::vector<int> flags;
            for (const FLOW_ITEM& f : ts.flags)
                flags.push_back(int(f.initial));
            std::vector<unsigned> counters;
            for (const FLOW_ITEM& c : ts.counters)
                counters.push_back(c.initial);
            capture->set_flag_values(flags);
            capture->set_counter_values(counters);
        }
    }
    plan.capture = std::move(capture);
    return plan;
}

void set_flow_stop(const SDR_INSTANCE_DATA* instance, FLOW_STOP stop)
{
    flow_stops()[instance] = std::move(stop);
}

void clear_flow_stops()
{
    flow_stops().clear();
}

}  // namespace host_sim
