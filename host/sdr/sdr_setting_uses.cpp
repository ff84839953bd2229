// The list of an instance's settings by what the device makes of them, and the check and the
// runtime settings built from it.

#include "sdr_setting_uses.h"

#include "lmx_schema.h"
#include "sdr_flow.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace sdr {

namespace {

using U = SETTING_USE;

// Why the lock refuses a runtime setting (README, Lock modes): it leaves the device as
// compiled, but the lock keeps what the captures under it store, as it keeps the storage
// qualifier's type, port and the form of its conditions, so that they compare.
constexpr const char* KEEPS_STORAGE = "which cycles a Transitional qualifier stores, kept under the lock";
constexpr const char* KEEPS_RECORD = "what a capture records of the gaps its storage leaves, kept with that storage";

void add(std::string* text, const std::string& part)
{
    *text += '|';
    *text += part;
}

std::string flag(bool on)
{
    return on ? "1" : "0";
}

std::string optional_text(const std::optional<std::string>& value)
{
    return value.has_value() ? "=" + *value : std::string();
}

// The text condition `index` triggers on (levels 0..9, then the storage qualifier's).
const std::string& condition_text(const SETTING_SOURCE& s, std::size_t index)
{
    if (s.conditions != nullptr)
        return (*s.conditions)[index];
    return index < SDR_MAX_TRIGGER_LEVELS ? s.trigger.level[index].expression
                                          : s.trigger.sq_expression[index - SDR_MAX_TRIGGER_LEVELS];
}

// The Basic/Advanced choice and advanced text of a storage qualifier condition.
void sq_check(const SETTING_SOURCE& s, std::string* text)
{
    for (std::size_t i = 0; i < s.trigger.sq_basic.size(); ++i)
        if (!s.trigger.sq_basic[i][0])
            add(text, "s" + std::to_string(i) + condition_structure(condition_text(s, SDR_MAX_TRIGGER_LEVELS + i)));
}

void level_check(const SETTING_SOURCE& s, std::string* text)
{
    for (int i = 0; i < s.trigger.levels && i < SDR_MAX_TRIGGER_LEVELS; ++i) {
        const LEVEL_STATE& l = s.trigger.level[std::size_t(i)];
        add(text, l.basic[0] ? "b" : "a" + condition_structure(condition_text(s, std::size_t(i))));
    }
}

// The flow's program is compiled only when the flow is state-based: its structure, its flags
// and counters, and which of its values are configurable at runtime. A value of a kind made
// configurable reaches the device at each run.
void flow_check(const SETTING_SOURCE& s, std::string* text)
{
    const TRIGGER_STATE& t = s.trigger;
    add(text, t.state_based ? "s" : "q");
    if (!t.state_based)
        return;
    for (const auto& a : s.flow)
        add(text, a.first + "="
                      + (t.configurable != 0 && a.first == "state_machine_flow_expression"
                             ? flow_structure(a.second, t.configurable)
                             : a.second));
    add(text, "r" + std::to_string(t.configurable));
}

void flags_check(const SETTING_SOURCE& s, std::string* text)
{
    if (s.trigger.state_based)
        for (const FLOW_ITEM& f : s.trigger.flags)
            add(text, "f" + f.name + ":" + std::to_string(f.initial));
}

void counters_check(const SETTING_SOURCE& s, std::string* text)
{
    if (s.trigger.state_based)
        for (const FLOW_ITEM& c : s.trigger.counters)
            add(text, "c" + c.name + ":" + std::to_string(c.width) + ":" + std::to_string(c.initial));
}

// The data nodes of the signal set: a set of names, whatever groups show them and in what order.
void data_nodes_check(const SETTING_SOURCE& s, std::string* text)
{
    std::set<std::string> names;
    for (const NODE_ROW& r : s.set.rows)
        if (!is_group_kind(r.kind) && (!s.fixed || r.tap != SDR_TAP_POST_FITTING))
            names.insert(r.name);
    for (const std::string& name : names)
        add(text, "d" + name);
}

const std::vector<ROW_SETTING>& make_row_settings()
{
    static const std::vector<ROW_SETTING> s_rows = {
        {lmx::A_NAME, U::COMPILE, [](const NODE_ROW& r, std::string* t) { *t += r.name + '\x1f'; }, nullptr, nullptr},
        {lmx::A_TAP, U::COMPILE, [](const NODE_ROW& r, std::string* t) { *t += char('0' + r.tap); }, nullptr, nullptr},
        {lmx::A_CAPTURE, U::COMPILE, [](const NODE_ROW& r, std::string* t) { *t += char('0' + r.capture); }, nullptr,
         nullptr},
        // Storage Enable: the node is wired to the storage qualifier's comparators.
        {lmx::A_SQ_INPUT, U::COMPILE, [](const NODE_ROW& r, std::string* t) { *t += r.sq_input ? 's' : '-'; },
         nullptr, nullptr},
        {lmx::A_COND, U::RUNTIME, nullptr,
         [](const NODE_ROW& now, NODE_ROW* run) {
             std::copy(now.cond.begin(), now.cond.begin() + SDR_MAX_TRIGGER_LEVELS, run->cond.begin());
         },
         nullptr},
        {lmx::A_SQ_COND, U::RUNTIME, nullptr,
         [](const NODE_ROW& now, NODE_ROW* run) {
             std::copy(now.cond.begin() + SDR_MAX_TRIGGER_LEVELS, now.cond.end(),
                       run->cond.begin() + SDR_MAX_TRIGGER_LEVELS);
         },
         nullptr},
        {lmx::A_P_COND, U::POWER_UP, nullptr,
         [](const NODE_ROW& now, NODE_ROW* run) {
             std::copy(now.pcond.begin(), now.pcond.begin() + SDR_MAX_TRIGGER_LEVELS, run->pcond.begin());
         },
         nullptr},
        {lmx::A_P_SQ_COND, U::POWER_UP, nullptr,
         [](const NODE_ROW& now, NODE_ROW* run) {
             std::copy(now.pcond.begin() + SDR_MAX_TRIGGER_LEVELS, now.pcond.end(),
                       run->pcond.begin() + SDR_MAX_TRIGGER_LEVELS);
         },
         nullptr},
        {lmx::A_INVERTED, U::RUNTIME, nullptr, [](const NODE_ROW& now, NODE_ROW* run) { run->inverted = now.inverted; },
         nullptr},
        {lmx::A_TRANSITIONAL, U::RUNTIME, nullptr,
         [](const NODE_ROW& now, NODE_ROW* run) { run->transitional = now.transitional; }, KEEPS_STORAGE},
        // The row's place in a group, what the design says it is, and how the editor shows it.
        {lmx::A_KIND, U::NONE, nullptr, nullptr, nullptr},
        {lmx::A_TYPE, U::NONE, nullptr, nullptr, nullptr},
        {lmx::A_ALIAS, U::NONE, nullptr, nullptr, nullptr},
        {lmx::A_INVALID, U::NONE, nullptr, nullptr, nullptr},
        {lmx::A_GTYPE, U::NONE, nullptr, nullptr, nullptr},
        {lmx::A_LSB_TO_MSB, U::NONE, nullptr, nullptr, nullptr},
        {lmx::A_MNEMONIC_TABLE, U::NONE, nullptr, nullptr, nullptr},
        {lmx::A_LINK, U::NONE, nullptr, nullptr, nullptr},
        {lmx::A_DEBUG_PORT, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_PLUGIN, U::NONE, nullptr, nullptr, nullptr},
    };
    return s_rows;
}

#define CHECK(body) [](const SETTING_SOURCE& s, std::string* t) { body; }
#define TAKE(body) [](const TRIGGER_STATE& now, TRIGGER_STATE* run) { body; }

const std::vector<INSTANCE_SETTING>& make_instance_settings()
{
    static const std::vector<INSTANCE_SETTING> s_settings = {
        // The signal set.
        {lmx::E_SIGNAL_SET, lmx::A_CLOCK, U::COMPILE, CHECK(add(t, s.set.clock.value_or(""))), nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_CLOCK_POST_FITTING, U::COMPILE, CHECK(add(t, flag(s.set.clock_post_fitting))),
         nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_DEPTH, U::COMPILE, CHECK(add(t, std::to_string(s.set.depth))), nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_RAM, U::COMPILE, CHECK(add(t, std::to_string(s.set.ram))), nullptr, nullptr},
        // The nodes set aside in the analyser for later taps.
        {lmx::E_SIGNAL_SET, lmx::A_RESERVED_DATA, U::COMPILE, CHECK(add(t, std::to_string(s.set.reserved_data))),
         nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_RESERVED_TRIGGER, U::COMPILE,
         CHECK(add(t, std::to_string(s.set.reserved_trigger))), nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_WIZARD_DATA, U::COMPILE, CHECK(add(t, std::to_string(s.set.wizard_data))), nullptr,
         nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_WIZARD_TRIGGER, U::COMPILE, CHECK(add(t, std::to_string(s.set.wizard_trigger))),
         nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_TRIGGER_IN, U::COMPILE, CHECK(add(t, "i" + flag(s.set.trigger_in))), nullptr,
         nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_TRIGGER_IN_SOURCE, U::COMPILE, CHECK(add(t, optional_text(s.set.trigger_in_source))),
         nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_TRIGGER_IN_NODE, U::COMPILE, CHECK(add(t, flag(s.set.trigger_in_node))), nullptr,
         nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_TRIGGER_IN_POST_FITTING, U::COMPILE,
         CHECK(add(t, flag(s.set.trigger_in_post_fitting))), nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_TRIGGER_OUT, U::COMPILE, CHECK(add(t, "o" + flag(s.set.trigger_out))), nullptr,
         nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_TRIGGER_OUT_TARGET, U::COMPILE,
         CHECK(add(t, optional_text(s.set.trigger_out_target))), nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_TRIGGER_OUT_NODE, U::COMPILE, CHECK(add(t, flag(s.set.trigger_out_node))), nullptr,
         nullptr},
        // The data nodes: their names and taps are the trigger's rows'.
        {lmx::E_SIGNAL_SET, lmx::E_ROW, U::COMPILE, CHECK(data_nodes_check(s, t)), nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_NAME, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_CLOCK_INVALID, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_TOP, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_SIGNAL_SET, lmx::A_EXPANDED, U::NONE, nullptr, nullptr, nullptr},

        // The trigger.
        {lmx::E_TRIGGER, lmx::A_SEGMENTED, U::COMPILE,
         CHECK(add(t, std::to_string(s.trigger.segmented ? s.trigger.segment_size : 0))), nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_SEGMENT_SIZE, U::COMPILE, nullptr, nullptr, nullptr},  // with A_SEGMENTED
        {lmx::E_TRIGGER, lmx::A_SQ, U::COMPILE, CHECK(add(t, std::to_string(s.trigger.sq_type))), nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_SQ_PORT, U::COMPILE, CHECK(add(t, s.trigger.sq_port.value_or(""))), nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_SQ_PORT_POST_FITTING, U::COMPILE, CHECK(add(t, flag(s.trigger.sq_port_post_fitting))),
         nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_LEVELS, U::COMPILE, CHECK(add(t, std::to_string(s.trigger.levels))), nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_FLOW, U::COMPILE, CHECK(flow_check(s, t)), nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_CONFIGURABLE, U::COMPILE, nullptr, nullptr, nullptr},  // with A_FLOW
        {lmx::E_TRIGGER, lmx::A_POSITION, U::RUNTIME, nullptr, TAKE(run->position = now.position), nullptr},
        {lmx::E_TRIGGER, lmx::A_SQ_DISABLED, U::RUNTIME, nullptr, TAKE(run->sq_disabled = now.sq_disabled), nullptr},
        {lmx::E_TRIGGER, lmx::A_GAP_RECORD, U::RUNTIME, nullptr, TAKE(run->gap_record = now.gap_record), KEEPS_RECORD},
        {lmx::E_TRIGGER, lmx::A_IN_COND, U::RUNTIME, nullptr, TAKE(run->in_cond[0] = now.in_cond[0]), nullptr},
        {lmx::E_TRIGGER, lmx::A_OUT_COND, U::RUNTIME, nullptr, TAKE(run->out_cond[0] = now.out_cond[0]), nullptr},
        {lmx::E_TRIGGER, lmx::A_P_IN_COND, U::POWER_UP, nullptr, TAKE(run->in_cond[1] = now.in_cond[1]), nullptr},
        {lmx::E_TRIGGER, lmx::A_P_OUT_COND, U::POWER_UP, nullptr, TAKE(run->out_cond[1] = now.out_cond[1]), nullptr},
        {lmx::E_TRIGGER, lmx::A_NAME, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_SQ_PORT_INVALID, U::NONE, nullptr, nullptr, nullptr},
        // What the compile recorded, and the editor's own marks.
        {lmx::E_TRIGGER, lmx::A_CRC_COMPILED, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_INCREMENTAL, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_OUT_LATENCY, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_TRIGGER, lmx::A_EXPANDED, U::NONE, nullptr, nullptr, nullptr},

        // The trigger levels.
        {lmx::E_LEVEL, lmx::A_BASIC, U::COMPILE, CHECK(level_check(s, t)), nullptr, nullptr},
        {lmx::E_LEVEL, lmx::A_EXPRESSION, U::COMPILE, nullptr, nullptr, nullptr},  // with A_BASIC
        {lmx::E_LEVEL, lmx::E_OBJECT, U::COMPILE, nullptr, nullptr, nullptr},      // drawn into the expression
        {lmx::E_LEVEL, lmx::A_ENABLED, U::RUNTIME, nullptr,
         TAKE(for (std::size_t i = 0; i < run->level.size(); ++i) run->level[i].enabled[0] = now.level[i].enabled[0]),
         nullptr},
        {lmx::E_LEVEL, lmx::A_P_ENABLED, U::POWER_UP, nullptr,
         TAKE(for (std::size_t i = 0; i < run->level.size(); ++i) run->level[i].enabled[1] = now.level[i].enabled[1]),
         nullptr},
        {lmx::E_LEVEL, lmx::A_P_BASIC, U::POWER_UP, nullptr,
         TAKE(for (std::size_t i = 0; i < run->level.size(); ++i) run->level[i].basic[1] = now.level[i].basic[1]),
         nullptr},
        {lmx::E_LEVEL, lmx::A_NAME, U::NONE, nullptr, nullptr, nullptr},

        // The storage qualifier's conditions.
        {lmx::E_SQ_LEVEL, lmx::A_BASIC, U::COMPILE, CHECK(sq_check(s, t)), nullptr, nullptr},
        {lmx::E_SQ_LEVEL, lmx::A_EXPRESSION, U::COMPILE, nullptr, nullptr, nullptr},  // with A_BASIC
        {lmx::E_SQ_LEVEL, lmx::E_OBJECT, U::COMPILE, nullptr, nullptr, nullptr},
        {lmx::E_SQ_LEVEL, lmx::A_P_BASIC, U::POWER_UP, nullptr,
         TAKE(for (std::size_t i = 0; i < run->sq_basic.size(); ++i) run->sq_basic[i][1] = now.sq_basic[i][1]),
         nullptr},

        // The flow's resources.
        {lmx::E_FLOW, lmx::A_FLAGS, U::COMPILE, CHECK(flags_check(s, t)), nullptr, nullptr},
        {lmx::E_FLOW, lmx::A_COUNTERS, U::COMPILE, CHECK(counters_check(s, t)), nullptr, nullptr},
        {lmx::E_FLOW, lmx::E_ATTR, U::COMPILE, nullptr, nullptr, nullptr},  // with the trigger's A_FLOW

        // The instance: the node word the device knows it by is its identity; the power-up
        // trigger is armed by Program Device.
        {lmx::E_INSTANCE, lmx::A_NODE_INFO, U::COMPILE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_POWER_UP, U::POWER_UP, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_ACTIVE_SET, U::COMPILE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_ACTIVE_TRIGGER, U::COMPILE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_NAME, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_VERSION, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_ACTIVE_LOG, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_TEMP_LOG_ACTIVE, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_INCREMENTAL_AVAILABLE, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::A_EXPANDED, U::NONE, nullptr, nullptr, nullptr},
        {lmx::E_INSTANCE, lmx::E_VALUE, U::NONE, nullptr, nullptr, nullptr},
    };
    return s_settings;
}

#undef CHECK
#undef TAKE

}  // namespace

const std::vector<ROW_SETTING>& row_settings()
{
    return make_row_settings();
}

const std::vector<INSTANCE_SETTING>& instance_settings()
{
    return make_instance_settings();
}

SETTING_USE setting_use(const std::string& element, const std::string& attribute, bool* known)
{
    if (known != nullptr)
        *known = true;
    if (element == lmx::E_ROW) {
        for (const ROW_SETTING& s : row_settings())
            if (attribute == s.attribute)
                return s.use;
    } else {
        for (const INSTANCE_SETTING& s : instance_settings())
            if (element == s.element && attribute == s.attribute)
                return s.use;
    }
    if (known != nullptr)
        *known = false;
    return SETTING_USE::NONE;
}

std::string check_text(const SETTING_SOURCE& source)
{
    // The device is built with nodes: a group's row, its name and kind, and the order the
    // lists show the nodes in are the editor's display. Each node once, by its settings.
    std::set<std::string> nodes;
    for (const NODE_ROW& r : source.trigger.rows) {
        if (is_group_kind(r.kind) || (source.fixed && r.tap == SDR_TAP_POST_FITTING))
            continue;
        std::string node;
        for (const ROW_SETTING& s : row_settings())
            if (s.use == SETTING_USE::COMPILE && s.check != nullptr)
                s.check(r, &node);
        nodes.insert(std::move(node));
    }
    std::string text;
    for (const std::string& node : nodes)
        text += node + '\x1e';
    for (const INSTANCE_SETTING& s : instance_settings())
        if (s.use == SETTING_USE::COMPILE && s.check != nullptr)
            s.check(source, &text);
    return text;
}

void take_runtime_settings(const TRIGGER_STATE& now, TRIGGER_STATE* run)
{
    const auto taken = [](SETTING_USE use) { return use == SETTING_USE::RUNTIME || use == SETTING_USE::POWER_UP; };
    // By node, whatever groups and order the lists show: the n-th row of a node takes the
    // settings of the setup's n-th row of it (its last, when the setup shows it fewer times).
    std::unordered_map<std::string, std::vector<const NODE_ROW*>> rows_of;
    for (const NODE_ROW& r : now.rows)
        if (!is_group_kind(r.kind))
            rows_of[r.name].push_back(&r);
    std::unordered_map<std::string, std::size_t> seen;
    for (NODE_ROW& row : run->rows) {
        if (is_group_kind(row.kind))
            continue;
        const auto found = rows_of.find(row.name);
        if (found == rows_of.end())
            continue;
        const std::size_t n = seen[row.name]++;
        const NODE_ROW& setting = *found->second[std::min(n, found->second.size() - 1)];
        for (const ROW_SETTING& s : row_settings())
            if (taken(s.use) && s.take != nullptr)
                s.take(setting, &row);
    }
    for (const INSTANCE_SETTING& s : instance_settings())
        if (taken(s.use) && s.take != nullptr)
            s.take(now, run);
}

std::string condition_structure(const std::string& text)
{
    static const QRegularExpression VALUE(QStringLiteral("variable\\s*\\(\\s*-?[0-9]*\\s*\\)"));
    return QString::fromStdString(text).replace(VALUE, QStringLiteral("variable()")).toStdString();
}

}  // namespace sdr
