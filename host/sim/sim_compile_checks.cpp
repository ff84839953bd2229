// The checks of the simulated compile, one table: each check reads one instance's active
// signal set and trigger and says what the compile cannot build of it. A compile that went
// ahead would give the device a trigger that is never met (it waits until stopped), a clock
// it cannot sample with, or a condition other than the one the setup shows.

#include "sim_compile_checks.h"

#include "../design/design_values.h"
#include "../sdr/sdr_model.h"
#include "sci_advanced_trigger.h"

#include <QRegularExpression>

using namespace sdr;

namespace host_sim {

namespace {

// One instance as the checks read it: its active signal set and trigger.
struct INSTANCE_VIEW {
    const SDR_INSTANCE_DATA& instance;
    const SDR_SESSION_DATA& session;
    const SIGNAL_SET_STATE& set;
    SDR_TRIGGER_DATA& trigger;
    const TRIGGER_STATE& state;
};

QString quoted(const std::string& name)
{
    return QLatin1Char('"') + QString::fromStdString(name) + QLatin1Char('"');
}

// What is wrong with a single node the setup names for a role ("sample clock"): nothing when
// the design has it as one bit.
QString single_node_fault(const std::optional<std::string>& name, const char* role)
{
    if (!name.has_value() || name->empty())
        return QStringLiteral("it has no %1").arg(QLatin1String(role));
    const int width = host_design::node_width(*name);
    if (width < 0)
        return QStringLiteral("the design lacks its %1 %2").arg(QLatin1String(role), quoted(*name));
    if (width != 1)
        return QStringLiteral("its %1 %2 is a bus, not a single node").arg(QLatin1String(role), quoted(*name));
    return QString();
}

void tapped_nodes(const INSTANCE_VIEW& v, QStringList* faults)
{
    // Group rows are no nodes.
    QStringList missing;
    for (const NODE_ROW& row : v.state.rows)
        if (!is_group_kind(row.kind) && host_design::node_width(row.name) < 0)
            missing.append(QString::fromStdString(row.name));
    if (missing.isEmpty())
        return;
    constexpr int SHOWN = 5;
    QString text = QStringLiteral("the design lacks %1 of the nodes it taps: ").arg(missing.size());
    text += missing.mid(0, SHOWN).join(QStringLiteral(", "));
    if (missing.size() > SHOWN)
        text += QStringLiteral(" and %1 more").arg(missing.size() - SHOWN);
    faults->append(text);
}

void sample_clock(const INSTANCE_VIEW& v, QStringList* faults)
{
    const QString fault = single_node_fault(v.set.clock, "sample clock");
    if (!fault.isEmpty())
        faults->append(fault);
}

// The storage qualifier applies to an instance that stores samples and is not segmented.
bool storage_qualifier_applies(const INSTANCE_VIEW& v)
{
    return v.set.depth > 0 && !v.state.segmented;
}

void storage_qualifier_port(const INSTANCE_VIEW& v, QStringList* faults)
{
    if (!storage_qualifier_applies(v) || v.state.sq_type != SDR_SQTYPE_INPUT_PORT)
        return;
    const QString fault = single_node_fault(v.state.sq_port, "storage qualifier input port");
    if (!fault.isEmpty())
        faults->append(fault);
}

// A source or target typed as a pin is made by the compile; one picked as a node must exist.
void trigger_in_source(const INSTANCE_VIEW& v, QStringList* faults)
{
    const SIGNAL_SET_STATE& s = v.set;
    if (!s.trigger_in || !s.trigger_in_node || !s.trigger_in_source.has_value())
        return;
    const QString fault = single_node_fault(s.trigger_in_source, "trigger in source");
    if (!fault.isEmpty())
        faults->append(fault);
}

void trigger_out_node(const INSTANCE_VIEW& v, QStringList* faults)
{
    const SIGNAL_SET_STATE& s = v.set;
    if (!s.trigger_out || !s.trigger_out_node || !s.trigger_out_target.has_value())
        return;
    // Another instance's trigger in is a target of the setup's own.
    static const std::string TRIGGER_IN = "|trigger_in";
    const std::string& target = *s.trigger_out_target;
    if (target.size() > TRIGGER_IN.size() && target.compare(target.size() - TRIGGER_IN.size(), TRIGGER_IN.size(), TRIGGER_IN) == 0) {
        const std::string owner = target.substr(0, target.size() - TRIGGER_IN.size());
        for (const auto& other : v.session.instances())
            if (other.get() != &v.instance && owner == other->get_name())
                return;
    }
    if (host_design::node_width(target) < 0)
        faults->append(QStringLiteral("the design lacks its trigger out node %1").arg(quoted(target)));
}

// The state (from 1, with its name) and the line within it of a line of the flow's text, as
// the flow pane counts them: the header "state NAME:" is line 0 of its state.
QString flow_place(const std::string& flow, int line)
{
    static const QRegularExpression s_header(QStringLiteral(R"((?:^|[\s;:()!])state\s+([^\s:;()!&|]+)\s*:)"));
    const QString text = QString::fromStdString(flow);
    int state = 0;
    QString name;
    int header_line = 1;
    for (auto it = s_header.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const int at = int(match.capturedStart(1));
        const int header = int(QStringView(text).left(at).count(QLatin1Char('\n'))) + 1;
        if (header > line)
            break;
        ++state;
        name = match.captured(1);
        header_line = header;
    }
    if (state == 0)
        return QStringLiteral("line %1").arg(line);
    return QStringLiteral("state %1 (%2), line %3").arg(state).arg(name).arg(line - header_line);
}

void flow(const INSTANCE_VIEW& v, QStringList* faults)
{
    if (!v.state.state_based)
        return;
    SDR_TX_TRIGGER* tx = v.trigger.get_tx_trigger();
    std::string message;
    int line = 0;
    if (tx == nullptr || tx->evaluate_flow_control_description(&message, &line))
        return;
    std::string text;
    for (const auto& a : v.trigger.flow_attributes())
        if (a.first == "state_machine_flow_expression")
            text = a.second;
    faults->append(QStringLiteral("its state-based trigger flow does not parse, in %1: %2")
                       .arg(flow_place(text, line), QString::fromStdString(message)));
}

enum CONDITION { COMPLETE, EMPTY, FAULTY };

// Whether the target can build a condition: its diagram gives a complete text (a node it names
// is one the condition may read), or, with no diagram made, its stored text parses. EMPTY for
// one with nothing drawn or stored; a text kept as read because it did not parse is FAULTY.
CONDITION condition_state(const INSTANCE_VIEW& v, int index, bool power_up)
{
    if (v.trigger.is_expression_kept(index))
        return FAULTY;
    if (SDR_TX_TREE_OBJECT* root = v.trigger.condition_root(index)) {
        const int level = index >= SDR_MAX_TRIGGER_LEVELS ? index - SDR_MAX_TRIGGER_LEVELS - SDR_NUM_SQ_CONDITIONS
                                                          : index;
        SDR_SESSION_DATA* session = v.trigger.session();
        std::string text;
        if (root->get_equation(&text, session != nullptr ? session->get_mnemonics() : nullptr,
                               v.trigger.get_tx_trigger(), level + 1, power_up))
            return COMPLETE;
        return text.empty() ? EMPTY : FAULTY;
    }
    const std::string& text = v.trigger.expression(index);
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    return text.empty() ? EMPTY : factory.parse(text.c_str()) ? COMPLETE : FAULTY;
}

void trigger_conditions(const INSTANCE_VIEW& v, QStringList* faults)
{
    for (int level = 0; level < v.state.levels && level < SDR_MAX_TRIGGER_LEVELS; ++level) {
        const LEVEL_STATE& l = v.state.level[std::size_t(level)];
        if (!l.basic[0] && condition_state(v, level, false) != COMPLETE)
            faults->append(QStringLiteral("Advanced Trigger %1 is incomplete or has an error").arg(level + 1));
        else if (v.instance.m_power_up && !l.basic[1] && condition_state(v, level, true) != COMPLETE)
            faults->append(
                QStringLiteral("Advanced Trigger %1 of its power-up trigger is incomplete or has an error").arg(level + 1));
    }
}

void storage_qualifier_conditions(const INSTANCE_VIEW& v, QStringList* faults)
{
    if (!storage_qualifier_applies(v))
        return;
    // A Conditional qualifier reads condition 0; Start/Stop conditions 1 and 2.
    struct USE {
        int type;
        int index;
        const char* name;
    };
    static const USE USES[] = {{SDR_SQTYPE_CONDITIONAL, 0, "the Storage Qualifier condition"},
                               {SDR_SQTYPE_START_STOP, 1, "the storage qualifier's Start condition"},
                               {SDR_SQTYPE_START_STOP, 2, "the storage qualifier's Stop condition"}};
    for (const USE& use : USES) {
        if (v.state.sq_type != use.type || v.state.sq_basic[std::size_t(use.index)][0])
            continue;
        // A level with nothing in it is incomplete; a storage qualifier condition with nothing
        // drawn is none, and stores every sample.
        if (condition_state(v, SDR_MAX_TRIGGER_LEVELS + use.index, false) == FAULTY)
            faults->append(QStringLiteral("%1 is incomplete or has an error").arg(QLatin1String(use.name)));
    }
}

using CHECK = void (*)(const INSTANCE_VIEW&, QStringList*);
// Nodes first, as the design decides them, then what the setup itself holds.
constexpr CHECK CHECKS[] = {tapped_nodes,     sample_clock, storage_qualifier_port, trigger_in_source,
                            trigger_out_node, flow,         trigger_conditions,     storage_qualifier_conditions};

}  // namespace

QStringList compile_faults(const SDR_SESSION_DATA& session)
{
    QStringList faults;
    for (const auto& instance : session.instances()) {
        if (instance->m_active_set == nullptr || instance->m_active_trigger == nullptr)
            continue;
        const INSTANCE_VIEW view{*instance, session, instance->m_active_set->state(), *instance->m_active_trigger,
                                 instance->m_active_trigger->state()};
        QStringList found;
        for (CHECK check : CHECKS)
            check(view, &found);
        const QString name = QStringLiteral("instance \"%1\": ").arg(QString::fromUtf8(instance->get_name()));
        for (const QString& fault : found)
            faults.append(name + fault);
    }
    return faults;
}

}  // namespace host_sim
