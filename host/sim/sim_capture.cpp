// Trigger placement and captured data of the simulated analyser: the trigger stages are
// searched in the design's node values, and the samples around the trigger are taken from
// the same values. Everything below the job reads only the job (a copy taken on the GUI
// thread), so it runs beside the GUI thread.

#include "sim_internal.h"
#include "sim_storage.h"

#include "../sdr/sdr_flow.h"
#include "sci_advanced_trigger.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <deque>
#include <map>
#include <unordered_map>

using namespace sdr;

namespace host_sim {

namespace {

// How far a stage is searched before the acquisition gives up and waits for stop.
constexpr std::int64_t SEARCH_LIMIT = std::int64_t(1) << 20;

// How often the long loops look for a stop: every so many cycles or samples.
constexpr std::int64_t CANCEL_STRIDE = 4096;

bool cancelled(const std::atomic<bool>* cancel)
{
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

// The job's design values by name, each name resolved once.
class SOURCE {
public:
    explicit SOURCE(const host_design::NODE_VALUES& values) : m_values(values) {}

    int node(const std::string& name)
    {
        auto it = m_nodes.find(name);
        if (it == m_nodes.end())
            it = m_nodes.emplace(name, m_values.find(name)).first;
        return it->second;
    }
    // A node's bit at cycle t as the analyser sees it; before cycle 0, and for a node the
    // design does not know, 0.
    int bit(int node, std::int64_t t) const
    {
        if (t < 0 || node < 0)
            return 0;
        const int bit = m_values.bit(node, t);
        return bit < 0 ? 0 : bit;
    }
    int bit(const std::string& name, std::int64_t t) { return bit(node(name), t); }

private:
    const host_design::NODE_VALUES& m_values;
    std::unordered_map<std::string, int> m_nodes;
};

struct TERM {
    int node = -1;
    bool inverted = false;
    int condition = SDR_COND_DONT_CARE;
};

// The conditions a basic level puts on the trigger-enabled leaves.
std::vector<TERM> level_terms(const TRIGGER_STATE& state, int level, bool power_up, SOURCE& source)
{
    std::vector<TERM> terms;
    for (const NODE_ROW& row : state.rows) {
        if (is_group_kind(row.kind) || !is_trigger_capture(row.capture))
            continue;
        const int condition = power_up ? row.pcond[std::size_t(level)] : row.cond[std::size_t(level)];
        if (condition == SDR_COND_DONT_CARE || condition == SDR_COND_DISABLED)
            continue;
        terms.push_back({source.node(row.name), row.inverted, condition});
    }
    return terms;
}

bool terms_hold(const std::vector<TERM>& terms, const SOURCE& source, std::int64_t t)
{
    for (const TERM& term : terms) {
        const int inv = term.inverted ? 1 : 0;
        if (!meets_condition(term.condition, source.bit(term.node, t - 1) ^ inv, source.bit(term.node, t) ^ inv))
            return false;
    }
    return true;
}

// The advanced condition's source: the node values read through the rows' inversion.
SCI_ADVANCED_TRIGGER_EVALUATOR::SOURCE inverted_source(const TRIGGER_STATE& state, SOURCE& source)
{
    auto inverted = std::make_shared<std::unordered_map<std::string, int>>();
    for (const NODE_ROW& row : state.rows)
        if (!is_group_kind(row.kind) && row.inverted)
            (*inverted)[row.name] = 1;
    return [inverted, &source](const std::string& name, std::int64_t t) {
        const auto it = inverted->find(name);
        return source.bit(name, t) ^ (it != inverted->end() ? it->second : 0);
    };
}

std::string expression_of(const CAPTURE_JOB& job, int level)
{
    return level >= 0 && std::size_t(level) < job.expressions.size() ? job.expressions[std::size_t(level)]
                                                                      : std::string();
}

// First cycle in [from, limit) at which the advanced condition of the level (its diagram's
// text, else the stored expression) holds, read through the rows' inversion; -1 when none does
// or the text does not parse.
std::int64_t search_advanced(const CAPTURE_JOB& job, int level, SOURCE& source, std::int64_t from,
                             std::int64_t limit)
{
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    const std::string text = expression_of(job, level);
    if (text.empty() || !factory.parse(text.c_str()))
        return -1;
    SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(factory, inverted_source(job.trigger, source));
    return evaluator.find_first(from, limit);
}

// First cycle in [from, limit) at which every term holds; -1 when none does or on a stop.
std::int64_t search(const std::vector<TERM>& terms, const SOURCE& source, std::int64_t from, std::int64_t limit,
                    const std::atomic<bool>* cancel)
{
    for (std::int64_t t = from; t < limit; ++t) {
        if ((t - from) % CANCEL_STRIDE == 0 && cancelled(cancel))
            return -1;
        if (terms_hold(terms, source, t))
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

// Trigger in (when enabled) is met first (its pattern on a design node as the source, else at
// the first cycle), then each enabled level at a later cycle; a state-based flow whose stop a test set triggers at once in that state.
STAGES find_trigger(const CAPTURE_JOB& job, SOURCE& source, std::int64_t from, int flow_state,
                    const std::atomic<bool>* cancel)
{
    const SIGNAL_SET_STATE& set = job.set;
    const TRIGGER_STATE& state = job.trigger;
    const bool power_up = job.power_up;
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
        // A design node as the source meets the trigger-in pattern where the design says; a
        // pin the design does not drive meets it at the first cycle.
        std::int64_t in = from;
        if (set.trigger_in_node && set.trigger_in_source.has_value() && source.node(*set.trigger_in_source) >= 0) {
            const TERM term{source.node(*set.trigger_in_source), false, state.in_cond[copy]};
            in = search({term}, source, from, limit, cancel);
            if (in < 0)
                return result;
        }
        result.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_PROGRESS, 1});
        next = in + 1;
    }
    for (int level = 0; level < state.levels && level < SDR_MAX_TRIGGER_LEVELS; ++level) {
        const LEVEL_STATE& l = state.level[std::size_t(level)];
        if (!l.enabled[copy])
            continue;
        const std::int64_t t = l.basic[copy]
                                   ? search(level_terms(state, level, power_up, source), source, next, limit, cancel)
                                   : search_advanced(job, level, source, next, limit);
        if (t < 0)
            return result;
        result.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_LEVEL, level + 2});
        result.trigger = t;
        next = t + 1;
    }
    result.found = true;
    return result;
}

// The trigger conditions a state-based flow names, cycle by cycle: a basic level holds where
// every term of it holds, an advanced one where its parsed condition does (counters counting
// from the flow's first cycle).
class FLOW_CONDITIONS {
public:
    FLOW_CONDITIONS(const CAPTURE_JOB& job, SOURCE& source, std::int64_t from)
        : m_job(job), m_source(source), m_from(from)
    {
        const TRIGGER_STATE& state = job.trigger;
        const bool power_up = job.power_up;
        m_levels.resize(std::size_t(std::max(0, std::min(state.levels, SDR_MAX_TRIGGER_LEVELS))));
        for (std::size_t i = 0; i < m_levels.size(); ++i) {
            LEVEL& level = m_levels[i];
            level.basic = state.level[i].basic[power_up ? 1 : 0];
            if (level.basic)
                level.terms = level_terms(state, int(i), power_up, source);
        }
    }

    bool holds(int index, std::int64_t t)
    {
        if (index < 0 || std::size_t(index) >= m_levels.size() || t < m_from)
            return false;
        LEVEL& level = m_levels[std::size_t(index)];
        if (level.basic)
            return terms_hold(level.terms, m_source, t);
        if (!level.parsed) {
            level.parsed = true;
            const std::string text = expression_of(m_job, index);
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
            SCI_ADVANCED_TRIGGER_EVALUATOR evaluator(*level.factory, inverted_source(m_job.trigger, m_source));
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
    const CAPTURE_JOB& m_job;
    SOURCE& m_source;
    std::int64_t m_from;
    std::vector<LEVEL> m_levels;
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

FLOW_RUN run_flow(const CAPTURE_JOB& job, SOURCE& source, int depth, int segment, int segments,
                  const std::atomic<bool>* cancel)
{
    const TRIGGER_STATE& ts = job.trigger;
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
    sdr::FLOW_MACHINE machine;
    run.reports.push_back({CHI_CONTROL_ELA_INT::ELA_TRIGGER_PROGRESS, -1});
    if (!machine.load(job.flow_text, names, flag_initial, counter_initial))
        return run;

    // Storing follows the flow only when the storage qualifier is the flow's own.
    STORAGE_QUALIFIER storage(job);
    const bool qualified = storage.type() == SDR_SQTYPE_STATE_BASED;
    const bool segmented = segments > 1 || (ts.segmented && segment < depth);
    const int pre = pre_trigger_count(ts.position, segment);
    // The flow runs from the acquisition's first cycle, so that its start_store and stop_store
    // act there as the Start/Stop qualifier's conditions do; a trigger it reaches before the
    // pre-trigger samples could be stored is not taken (the sequential search starts there too).
    std::int64_t t = 0;
    FLOW_CONDITIONS conditions(job, source, t);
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
            if (t % CANCEL_STRIDE == 0 && cancelled(cancel))
                return run;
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
        if (!qualified && !segmented && storage.selects()) {
            run.cycles = storage.cycles(found, depth, pre, SEARCH_LIMIT, cancel);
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
                if (t % CANCEL_STRIDE == 0 && cancelled(cancel))
                    return run;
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

bool is_clock_missing(const CAPTURE_JOB& job)
{
    const int clock = job.set.clock.has_value() ? job.values.find(*job.set.clock) : -1;
    return job.values.width(clock) != 1;
}

CAPTURE_JOB make_capture_job(const SDR_INSTANCE_DATA& instance, bool power_up)
{
    CAPTURE_JOB job;
    job.power_up = power_up;
    job.values = host_design::NODE_VALUES::current();
    if (const FLOW_STOP* stop = find_flow_stop(&instance)) {
        job.has_flow_stop = true;
        job.flow_stop = *stop;
    }
    const SDR_SIGNAL_SET_DATA* set = instance.m_active_set;
    const SDR_TRIGGER_DATA* trigger = instance.m_active_trigger;
    if (set == nullptr || trigger == nullptr) {
        job.clock_missing = true;
        return job;
    }
    job.set = set->state();
    job.trigger = trigger->state();
    for (int level = 0; level < job.trigger.levels && level < SDR_MAX_TRIGGER_LEVELS; ++level)
        job.expressions.push_back(trigger->current_expression(level, power_up));
    for (int i = 0; i < SDR_NUM_SQ_CONDITIONS; ++i)
        job.sq_expressions[std::size_t(i)] = trigger->current_expression(SDR_MAX_TRIGGER_LEVELS + i, power_up);
    for (const auto& a : trigger->flow_attributes())
        if (a.first == "state_machine_flow_expression")
            job.flow_text = a.second;
    job.clock_missing = is_clock_missing(job);
    return job;
}

namespace {

struct LAYOUT {
    int depth = 0;
    bool segmented = false;
    int segment = 0;
    int segments = 1;
};

LAYOUT layout_of(const CAPTURE_JOB& job)
{
    LAYOUT l;
    const TRIGGER_STATE& ts = job.trigger;
    l.depth = job.set.depth;
    l.segmented = ts.segmented && ts.segment_size > 0 && ts.segment_size <= l.depth;
    l.segment = l.segmented ? ts.segment_size : l.depth;
    l.segments = l.segment > 0 ? l.depth / l.segment : 1;
    return l;
}

// ORs count packed bits (LSB first) into the log's bytes from sample `at` on.
void put_bits(std::uint8_t* bytes, std::size_t at, const std::uint64_t* words, std::size_t count)
{
    std::size_t k = 0;
    if (at % 8 == 0) {
        std::uint8_t* out = bytes + at / 8;
        for (; k + 8 <= count; k += 8)
            out[k / 8] |= std::uint8_t(words[k / 64] >> (k % 64));
    }
    for (; k < count; ++k)
        if ((words[k / 64] >> (k % 64)) & 1u)
            bytes[(at + k) / 8] |= std::uint8_t(1u << ((at + k) % 8));
}

}  // namespace

TRIGGER_SEARCH search_trigger(const CAPTURE_JOB& job, const std::atomic<bool>* cancel)
{
    TRIGGER_SEARCH result;
    if (job.clock_missing)
        return result;
    const TRIGGER_STATE& ts = job.trigger;
    const LAYOUT l = layout_of(job);
    SOURCE source(job.values);

    // Sample s holds cycle cycles[s]; -1 for a sample nothing was stored in.
    result.cycles.assign(std::size_t(l.depth), -1);
    std::int64_t from = pre_trigger_count(ts.position, l.segment);
    const int flow_state = job.has_flow_stop ? job.flow_stop.state : 0;
    if (job.has_flow_stop) {
        result.has_stop = true;
        result.stop = job.flow_stop;
    }
    // A state-based flow runs on the target, unless a test set where it stops.
    const bool runs_flow = ts.state_based && !job.has_flow_stop;
    if (runs_flow) {
        FLOW_RUN flow = run_flow(job, source, l.depth, l.segment, l.segments, cancel);
        result.progress = flow.reports;
        if (!flow.found || cancelled(cancel))
            return result;
        result.cycles = std::move(flow.cycles);
        result.marks = std::move(flow.marks);
        result.has_stop = true;
        result.stop = std::move(flow.stop);
    }
    STORAGE_QUALIFIER storage(job);
    for (int k = 0; k < l.segments && !runs_flow; ++k) {
        const int pre = pre_trigger_count(ts.position, l.segment);
        STAGES stages = find_trigger(job, source, from, flow_state, cancel);
        if (k == 0)
            result.progress = stages.reports;
        if (cancelled(cancel))
            return result;
        if (!stages.found) {
            if (k == 0)
                return result;
            break;  // later segments keep no samples
        }
        const int base = k * l.segment;
        if (!l.segmented && storage.selects()) {
            result.cycles = storage.cycles(stages.trigger, l.depth, pre, SEARCH_LIMIT, cancel);
        } else {
            for (int s = 0; s < l.segment; ++s)
                result.cycles[std::size_t(base + s)] = stages.trigger - pre + s;
        }
        if (l.segment > 0)
            result.marks.push_back(base + pre);
        from = stages.trigger - pre + l.segment + pre_trigger_count(ts.position, l.segment);
    }
    result.triggered = true;
    return result;
}

std::unique_ptr<SDR_LOG_DATA> build_capture(const CAPTURE_JOB& job, const TRIGGER_SEARCH& search,
                                            const std::atomic<bool>* cancel)
{
    if (!search.triggered)
        return nullptr;
    const TRIGGER_STATE& ts = job.trigger;
    const LAYOUT l = layout_of(job);
    const std::vector<std::int64_t>& cycles = search.cycles;
    const std::size_t depth = std::size_t(l.depth);
    const std::size_t bytes = (depth + 7) / 8;

    // Only single bits of the design are wired to the analyser; other rows stay unconnected
    // in the log.
    std::vector<std::string> names;
    std::vector<int> nodes;
    {
        std::unordered_map<std::string, int> seen;
        for (const NODE_ROW& row : job.set.rows) {
            if (is_group_kind(row.kind) || seen.count(row.name) != 0)
                continue;
            const int node = job.values.find(row.name);
            if (job.values.width(node) != 1)
                continue;
            seen.emplace(row.name, node);
            names.push_back(row.name);
            nodes.push_back(node);
        }
    }
    std::vector<std::vector<std::uint8_t>> packed(nodes.size(), std::vector<std::uint8_t>(bytes, 0));

    // The samples in chunks, each run of consecutive cycles in a chunk read for every wire at
    // once, 64 cycles a word; a stop is looked for between chunks.
    constexpr std::size_t CHUNK = 8192;
    host_design::NODE_WORDS reader(job.values, nodes);
    std::vector<std::uint64_t> words(nodes.size() * (CHUNK / 64));
    std::vector<std::uint64_t*> rows(nodes.size());
    for (std::size_t i = 0; i < nodes.size(); ++i)
        rows[i] = words.data() + i * (CHUNK / 64);
    std::size_t built = 0;
    for (std::size_t first = 0; first < depth; first += CHUNK) {
        if (cancelled(cancel))
            break;
        const std::size_t last = std::min(depth, first + CHUNK);
        for (std::size_t s = first; s < last;) {
            if (cycles[s] < 0) {
                ++s;
                continue;
            }
            std::size_t end = s + 1;
            while (end < last && cycles[end] == cycles[end - 1] + 1)
                ++end;
            reader.read(cycles[s], end - s, rows);
            for (std::size_t i = 0; i < nodes.size(); ++i)
                put_bits(packed[i].data(), s, rows[i], end - s);
            s = end;
        }
        built = last;
    }

    auto capture = std::make_unique<SDR_LOG_DATA>(nullptr, "capture", false);
    capture->set_sample_depth(int(depth));
    // An unsegmented capture is no segment of the whole depth: its segment size is 0.
    capture->set_segment_size(l.segmented ? l.segment : 0);
    capture->set_power_up_trigger(job.power_up);
    // Samples nothing was stored in, and those a stop left unmade, hold no data.
    std::vector<std::uint8_t> valid(bytes, 0);
    for (std::size_t s = 0; s < built; ++s)
        if (cycles[s] >= 0)
            valid[s / 8] = std::uint8_t(valid[s / 8] | (1u << (s % 8)));
    capture->set_valid_bits(std::move(valid));
    if (!search.marks.empty())
        capture->set_data_trigger_position(search.marks.front());
    for (int mark : search.marks)
        capture->add_trigger_mark(mark);
    // Where the storage qualifier left cycles out, a break mark and how many when gaps are
    // recorded; a segment's start says how many cycles passed since the segment before.
    for (std::size_t s = 1; s < depth; ++s) {
        if (cycles[s] < 0 || cycles[s - 1] < 0)
            continue;
        const std::int64_t left_out = cycles[s] - cycles[s - 1] - 1;
        const bool segment_start = l.segmented && l.segment > 0 && s % std::size_t(l.segment) == 0;
        const bool gap = ts.gap_record && !l.segmented && left_out > 0;
        if (gap)
            capture->add_break_mark(int(s));
        if (gap || segment_start)
            capture->add_cycles_left_out(int(s), int(std::min<std::int64_t>(left_out, INT_MAX)));
    }
    for (std::size_t i = 0; i < nodes.size(); ++i)
        capture->add_wire(std::move(names[i]), std::move(packed[i]));
    if (ts.state_based) {
        if (search.has_stop) {
            capture->set_state_value(search.stop.state);
            capture->set_flag_values(search.stop.flags);
            capture->set_counter_values(search.stop.counters);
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
    return capture;
}

CAPTURE_PLAN plan_capture(const CAPTURE_JOB& job)
{
    CAPTURE_PLAN plan;
    plan.clock_missing = job.clock_missing;
    if (job.clock_missing)
        return plan;
    const TRIGGER_SEARCH search = search_trigger(job, nullptr);
    plan.triggered = search.triggered;
    plan.progress = search.progress;
    plan.capture = build_capture(job, search, nullptr);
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
