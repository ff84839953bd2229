// What keeps an instance's setup from being built, as one table of checks: nodes the design
// lacks (rows, the sample clock, the storage qualifier's input port, the trigger in source,
// the trigger out node), a state-based flow that does not parse, and advanced or storage
// qualifier conditions in error. Program Device, Run, Save and the signal configuration form
// read the same list, so that what the compile refuses is never run or shown as fine.

#include "ruru_setting_faults.h"
#include "ruru_tx_manager.h"

#include "acf_assignment.h"

#include "hdb_design.h"
#include "ruru_action_point.h"
#include "ruru_object.h"
#include "sdr_session.h"

#include <iterator>

namespace {

// One instance as the checks read it, with the design's databases borrowed for the checks.
struct CHECK_CONTEXT {
    RURU_TX_MANAGER* m_manager;
    int m_instance;
    bool m_run_views;  // the power-up view an instance runs is checked too
    SDR_TX_SIGNAL_SET* m_set;
    SDR_TX_TRIGGER* m_trigger;
    HDB_INSTANCE_NAME* m_pre_synthesis;  // null: the design cannot be checked
    HDB_INSTANCE_NAME* m_post_fitting;   // null unless incremental compilation has a database
};

enum DESIGN_NODE { UNCHECKED, MISSING, BUS, INSTANCE, HIDDEN, SINGLE };

// The host's entry kinds (hdb_design.h).
constexpr int BIT_KIND = 0;
constexpr int INSTANCE_KIND = 2;
constexpr int HIDDEN_KIND = 5;

// What the design holds under a name, in the database the name was taken from.
DESIGN_NODE find_in_design(const CHECK_CONTEXT& c, const char* name, bool post_fitting)
{
    if (c.m_pre_synthesis == nullptr)
        return UNCHECKED;
    HDB_INSTANCE_NAME* root = post_fitting && c.m_post_fitting != nullptr ? c.m_post_fitting : c.m_pre_synthesis;
    const HDB_INSTANCE_NAME* entry = root->find_in_descendants(name, false);
    if (entry == nullptr || !entry->check_flag(HDB_INSTANCE_NAME_FLAG::EXISTS))
        return MISSING;
    switch (entry->get_kind()) {
    case BIT_KIND: return entry->size_dimension() == 0 ? SINGLE : BUS;
    case INSTANCE_KIND: return INSTANCE;
    case HIDDEN_KIND: return HIDDEN;
    default: return BUS;
    }
}

QString quoted(const char* name)
{
    return QLatin1Char('"') + QString::fromUtf8(name) + QLatin1Char('"');
}

// A single node the setup names for a role ("sample clock").
void check_single_node(const CHECK_CONTEXT& c, const char* name, bool post_fitting, RURU_BUILD_FAULT::FIELD field,
                       const char* role, const char* effect, QList<RURU_BUILD_FAULT>* faults)
{
    const QString what = QLatin1String(role);
    if (name == nullptr || *name == '\0') {
        faults->append({field, QStringLiteral("it has no %1").arg(what), QLatin1String(effect)});
        return;
    }
    switch (find_in_design(c, name, post_fitting)) {
    case MISSING:
        faults->append({field, QStringLiteral("the design lacks its %1 %2").arg(what, quoted(name)),
                        QLatin1String(effect)});
        break;
    case BUS:
        faults->append({field, QStringLiteral("its %1 %2 is a bus, not a single node").arg(what, quoted(name)),
                        QLatin1String(effect)});
        break;
    case INSTANCE:
        faults->append({field, QStringLiteral("its %1 %2 is an instance of the design, not a single node").arg(what, quoted(name)),
                        QLatin1String(effect)});
        break;
    case HIDDEN:
        faults->append({field, QStringLiteral("its %1 %2 is hidden in the design, no node that can be tapped").arg(what, quoted(name)),
                        QLatin1String(effect)});
        break;
    default:
        break;
    }
}

void tapped_nodes(const CHECK_CONTEXT& c, QList<RURU_BUILD_FAULT>* faults)
{
    const QStringList missing = c.m_manager->get_nodes_missing_from_design(c.m_instance);
    if (missing.isEmpty())
        return;
    // A node that takes part in the trigger leaves it unmet; a data-only node leaves a gap in
    // what is captured.
    bool triggers = false;
    for (const QString& name : missing) {
        const int row = c.m_trigger->find_node(name.toUtf8().constData());
        triggers = triggers || (row >= 0 && c.m_trigger->get_capture_type(row) != SDR_CAPTURE_DATA);
    }
    const QString what = QStringLiteral("the design lacks ") + RURU_TX_MANAGER::get_missing_nodes_text(missing);
    faults->append({RURU_BUILD_FAULT::NODES, what,
                    triggers ? QStringLiteral("its trigger could never be met")
                             : missing.size() == 1 ? QStringLiteral("it cannot capture its data")
                                                   : QStringLiteral("it cannot capture their data")});
}

void sample_clock(const CHECK_CONTEXT& c, QList<RURU_BUILD_FAULT>* faults)
{
    check_single_node(c, c.m_set->get_clock_name(), c.m_set->is_clock_source_post_fitting(), RURU_BUILD_FAULT::CLOCK,
                      "sample clock", "it cannot sample any data", faults);
}

// The type of storage qualifier in force; -1 where none applies (no samples, or segments).
int storage_qualifier_type(const CHECK_CONTEXT& c)
{
    if (c.m_set->get_sample_depth() == 0 || c.m_trigger->is_segment_enabled())
        return -1;
    return c.m_trigger->get_storage_qualifier_type();
}

void storage_qualifier_port(const CHECK_CONTEXT& c, QList<RURU_BUILD_FAULT>* faults)
{
    if (storage_qualifier_type(c) != SDR_SQTYPE_INPUT_PORT)
        return;
    check_single_node(c, c.m_trigger->get_storage_qualifier_port(), c.m_trigger->is_storage_qualifier_port_post_fitting(),
                      RURU_BUILD_FAULT::STORAGE_QUALIFIER_PORT, "storage qualifier input port",
                      "it cannot store samples as the setup shows", faults);
}

// A source or target typed as a pin is made by the compile; one picked as a node must exist.
void trigger_in_source(const CHECK_CONTEXT& c, QList<RURU_BUILD_FAULT>* faults)
{
    const char* source = c.m_set->get_trigger_in_source();
    if (!c.m_set->is_trigger_in_enabled() || !c.m_set->is_trigger_in_node() || source == nullptr || *source == '\0')
        return;
    check_single_node(c, source, c.m_set->is_trigger_in_post_fitting(), RURU_BUILD_FAULT::TRIGGER_IN,
                      "trigger in source", "its trigger could never be met", faults);
}

void trigger_out_node(const CHECK_CONTEXT& c, QList<RURU_BUILD_FAULT>* faults)
{
    const char* target = c.m_set->get_trigger_out_target();
    if (!c.m_set->is_trigger_out_enabled() || !c.m_set->is_trigger_out_node() || target == nullptr || *target == '\0')
        return;
    // Another instance's trigger in is a target of the setup's own.
    const QString text = QString::fromUtf8(target);
    static const QString TRIGGER_IN = QStringLiteral("|trigger_in");
    SDR_TX_SESSION* session = c.m_manager->get_tx_session();
    if (text.endsWith(TRIGGER_IN) && session != nullptr) {
        const QString owner = text.left(text.size() - TRIGGER_IN.size());
        for (int i = 0; i < session->get_num_instances(); ++i) {
            SDR_TX_INSTANCE* other = session->get_instance_at(i, false);
            if (i != c.m_instance && other != nullptr && owner == QString::fromUtf8(other->get_name()))
                return;
        }
    }
    if (find_in_design(c, target, false) == MISSING)
        faults->append({RURU_BUILD_FAULT::TRIGGER_OUT, QStringLiteral("the design lacks its trigger out node %1").arg(quoted(target)),
                        QStringLiteral("it cannot drive its trigger out")});
}

void flow(const CHECK_CONTEXT& c, QList<RURU_BUILD_FAULT>* faults)
{
    if (!c.m_trigger->is_state_machine_flow_control())
        return;
    std::string message;
    int line = 0;
    if (c.m_trigger->evaluate_flow_control_description(&message, &line))
        return;
    // Where the flow pane shows it: the state and the line within it (0 its header).
    int state = 0;
    int state_line = line;
    QString place = QStringLiteral("line %1").arg(line);
    if (auto* object = dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(c.m_trigger->get_state_machine_flow_control())) {
        object->get_state_at_line(line, &state, &state_line);
        QString name;
        c.m_manager->get_state_name(state, &name, c.m_instance);
        place = QStringLiteral("state %1 (%2), line %3").arg(state + 1).arg(name).arg(state_line);
    }
    faults->append({RURU_BUILD_FAULT::FLOW,
                    QStringLiteral("its state-based trigger flow does not parse, in %1: %2")
                        .arg(place, QString::fromUtf8(message.c_str())),
                    QStringLiteral("its trigger could never be met")});
}

void advanced_triggers(const CHECK_CONTEXT& c, QList<RURU_BUILD_FAULT>* faults)
{
    for (int level = c.m_manager->find_faulty_advanced_level(c.m_instance, c.m_run_views); level >= 0;
         level = c.m_manager->find_faulty_advanced_level(c.m_instance, c.m_run_views, level + 1))
        faults->append({RURU_BUILD_FAULT::ADVANCED_TRIGGER,
                        QStringLiteral("Advanced Trigger %1 is incomplete or has an error").arg(level + 1),
                        QStringLiteral("it cannot trigger on the condition shown")});
}

void storage_qualifier_conditions(const CHECK_CONTEXT& c, QList<RURU_BUILD_FAULT>* faults)
{
    // A Conditional qualifier reads condition 0, Start/Stop conditions 1 and 2; the canvas
    // takes them as levels -2..0.
    struct USE {
        int type;
        int index;
        const char* name;
    };
    static const USE USES[] = {{SDR_SQTYPE_CONDITIONAL, 0, "the Storage Qualifier condition"},
                               {SDR_SQTYPE_START_STOP, 1, "the storage qualifier's Start condition"},
                               {SDR_SQTYPE_START_STOP, 2, "the storage qualifier's Stop condition"}};
    const int type = storage_qualifier_type(c);
    SDR_TX_SESSION* session = c.m_manager->get_tx_session();
    SDR_DATA_SESSION* data = session != nullptr ? session->get_data_session() : nullptr;
    for (const USE& use : USES) {
        if (type != use.type || c.m_trigger->is_storage_qualifier_level_basic_condition(use.index))
            continue;
        // A condition with nothing drawn is none: the qualifier then stores every sample. One
        // kept as read because its text did not parse is in error.
        SDR_TX_TREE_OBJECT* root = c.m_trigger->get_storage_qualifier_adv_condition_root(use.index);
        std::string text;
        if (!c.m_trigger->is_storage_qualifier_level_adv_condition_kept(use.index)
            && (root == nullptr
                || root->get_equation(&text, data != nullptr ? data->get_mnemonics() : nullptr, c.m_trigger,
                                      use.index - 2, false)
                || text.empty()))
            continue;
        faults->append({RURU_BUILD_FAULT::STORAGE_QUALIFIER_CONDITION,
                        QStringLiteral("%1 is incomplete or has an error").arg(QLatin1String(use.name)),
                        QStringLiteral("it cannot store samples as the setup shows")});
    }
}

using CHECK = void (*)(const CHECK_CONTEXT&, QList<RURU_BUILD_FAULT>*);
// In the order of RURU_BUILD_FAULT::FIELD.
constexpr CHECK CHECKS[] = {tapped_nodes,     sample_clock, storage_qualifier_port, trigger_in_source,
                            trigger_out_node, flow,         advanced_triggers,      storage_qualifier_conditions};
// The nodes the signal configuration form names: each a field of its own.
constexpr CHECK SETTING_CHECKS[] = {sample_clock, storage_qualifier_port, trigger_in_source, trigger_out_node};

// The checks from first to last on one instance (-1 the current one).
QList<RURU_BUILD_FAULT> run_checks(RURU_TX_MANAGER* m, int instance, bool run_views, const CHECK* first,
                                   const CHECK* last)
{
    QList<RURU_BUILD_FAULT> faults;
    SDR_TX_SESSION* session = m->get_tx_session();
    if (session == nullptr)
        return faults;
    if (instance == -1)
        instance = m->get_current_instance();
    SDR_TX_SIGNAL_SET* set = session->get_signal_set_at(instance, false);
    SDR_TX_TRIGGER* trigger = session->get_trigger_at(instance, false);
    if (set == nullptr || trigger == nullptr) {
        // What the instance runs with is gone (deleted in the Data Log pane): the device has
        // nothing of it to acquire with. A save keeps such a setup with its own notice.
        if (run_views && instance >= 0 && instance < session->get_num_instances())
            faults.append({RURU_BUILD_FAULT::TRIGGER,
                           set == nullptr ? QStringLiteral("it has no signal set and no trigger")
                                          : QStringLiteral("it has no trigger"),
                           QStringLiteral("it cannot acquire data")});
        return faults;
    }
    // Nodes are checked against the design only where there is one to check them against
    // (a project is open, the setup is no wizard's).
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    const bool design = !m->is_veltor_generated() && acf != nullptr && acf->is_project_open();
    DBMUI_MANAGER* dbmui = design ? ruru_get_dbmui_manager() : nullptr;
    RURU_ACTION_POINT pre_synthesis(dbmui, HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS);
    RURU_ACTION_POINT post_fitting(design && m->is_incremental_compile() ? dbmui : nullptr,
                                   HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING);
    const CHECK_CONTEXT context{m,
                                instance,
                                run_views,
                                set,
                                trigger,
                                pre_synthesis.get() != nullptr ? pre_synthesis.get()->get_m_rooted_at() : nullptr,
                                post_fitting.get() != nullptr ? post_fitting.get()->get_m_rooted_at() : nullptr};
    for (const CHECK* check = first; check != last; ++check)
        (*check)(context, &faults);
    return faults;
}

}  // namespace

QList<RURU_BUILD_FAULT> RURU_TX_MANAGER::get_build_faults(int instance, bool run_views)
{
    return run_checks(this, instance, run_views, std::begin(CHECKS), std::end(CHECKS));
}

QList<RURU_BUILD_FAULT> ruru_get_setting_faults(RURU_TX_MANAGER* manager, int instance)
{
    return run_checks(manager, instance, false, std::begin(SETTING_CHECKS), std::end(SETTING_CHECKS));
}
