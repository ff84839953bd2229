// Node validation against the compiled design database, and the reports of nodes that cannot
// be tapped in the current compilation set-up (post-fitting nodes without incremental
// compilation, nodes in partitions of the wrong netlist type).

#include "ruru_tx_manager.h"

#include "acf_assignment.h"
#include "cfgq_registry.h"
#include "hdb_design.h"
#include "idu_partition.h"
#include "ruru_action_point.h"
#include "ruru_assert.h"
#include "ruru_msgs.h"

namespace {
const char* const SOURCE = "rid/evur/ruru_tx_manager";
const char* const NETLIST_DIALOG_SWITCH = "ruru_use_equivalent_netlist_dialog";

// Callers of is_valid_entry combine these two bits: the pre-synthesis pass asks for the first
// alone, the post-fitting pass for both.
constexpr unsigned EXISTS_FLAG = 0x80000000u;
constexpr unsigned POST_FITTING_FLAG = 0x2000;

// The post-fitting nodes reported as untappable. Its 101st node adds one "etc." item of
// another message than the node items, so the batch counts for itself.
struct UNTAPPABLE_BATCH {
    // Counts the names added since the list was last posted. show_untappable_msg raises it after
    // add(), so during the first add() it is 0 and during the one after the limit it equals
    // MAX_ITEMS.
    int m_count = 0;
    // The item callback captures this object, so a batch must stay where it was built: a copied
    // list would go on reading the count of the original.
    RURU_MSG_LIST m_list{
        [] { return MSG_RURU::W::INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST(); },
        [this](const char* name) -> MSG_BASE* {
            return m_count == RURU_MSG_LIST::MAX_ITEMS ? MSG_RURU::I::INVALID_LUMISCOPE_NODE_ASSIGNMENT_ITEM(name)
                                                       : MSG_RURU::I::PRE_SYNTHESIS_NODE_ASSIGNMENT_ITEM(name);
        }};
};

UNTAPPABLE_BATCH& untappable_batch()
{
    static UNTAPPABLE_BATCH s_batch;
    return s_batch;
}

// The two lists of one partition reporter: nodes whose partition was changed, and nodes
// whose partition still has the wrong netlist type.
struct PARTITION_BATCH {
    RURU_MSG_LIST m_valid;
    RURU_MSG_LIST m_invalid;
};

PARTITION_BATCH& partition_batch(bool post_fitting)
{
    // Both batches are built on the first call, whichever is asked for, and live until the process
    // ends. Names therefore gather over many calls until a null name posts them.
    static PARTITION_BATCH s_pre_synthesis{
        {[] { return MSG_RURU::I::PRE_SYNTHESIS_VALID_PARTITION_LIST(); },
         [](const char* name) -> MSG_BASE* { return MSG_RURU::I::PRE_SYNTHESIS_VALID_PARTITION_ITEM(name); }},
        {[] { return MSG_RURU::W::PRE_SYNTHESIS_INVALID_PARTITION_LIST(); },
         [](const char* name) -> MSG_BASE* { return MSG_RURU::I::PRE_SYNTHESIS_INVALID_PARTITION_ITEM(name); }}};
    static PARTITION_BATCH s_post_fitting{
        {[] { return MSG_RURU::I::POST_FITTING_VALID_PARTITION_LIST(); },
         [](const char* name) -> MSG_BASE* { return MSG_RURU::I::POST_FITTING_VALID_PARTITION_ITEM(name); }},
        {[] { return MSG_RURU::W::POST_FITTING_INVALID_PARTITION_LIST(); },
         [](const char* name) -> MSG_BASE* { return MSG_RURU::I::POST_FITTING_INVALID_PARTITION_ITEM(name); }}};
    return post_fitting ? s_post_fitting : s_pre_synthesis;
}

// The switch is read once per process, by each reporter for itself.
bool use_netlist_dialog(bool post_fitting)
{
    // A call that only posts the lists comes through here too, so it can be the one that fixes the
    // value for its reporter.
    if (post_fitting) {
        static const bool s_post_fitting = cfg_is_on(NETLIST_DIALOG_SWITCH, true);
        return s_post_fitting;
    }
    static const bool s_pre_synthesis = cfg_is_on(NETLIST_DIALOG_SWITCH, true);
    return s_pre_synthesis;
}

IDU_PARTITION_MANAGER* get_idu_manager()
{
    // A missing manager is reported here once for the callers, but they still get null and have to
    // test for it.
    IDU_PARTITION_MANAGER* idu_mgr = IDU_PARTITION_MANAGER::get_instance(0, false, false);
    if (idu_mgr == nullptr)
        RURU_REPORT("idu_mgr", SOURCE);
    return idu_mgr;
}

// Sets one netlist type inside a modification of its own. A failed change still ends the
// modification (cancelled), so that the next one can begin.
bool change_netlist_type(IDU_PARTITION_MANAGER* idu_mgr, IDU_PARTITION* partition, int netlist_type)
{
    if (idu_mgr == nullptr || !idu_mgr->begin_modify())
        return false;
    if (!idu_mgr->set_netlist_type(partition, netlist_type)) {
        idu_mgr->end_modify(true);
        return false;
    }
    // The result of closing the modification is the result of the whole change, so a type that was
    // set but could not be committed counts as failed.
    return idu_mgr->end_modify(false);
}

bool is_valid_entry(HDB_INSTANCE_NAME* root, const char* name, unsigned flags)
{
    const HDB_INSTANCE_NAME* entry = root->find_in_descendants(name, false);
    if (entry == nullptr)
        return false;
    // Every flag asked for must be set.
    for (unsigned bit : {EXISTS_FLAG, POST_FITTING_FLAG}) {
        // A bit that was not asked for is skipped. With flags 0x80000000 only the first bit is
        // tested, because 0x80000000 & 0x2000 is 0; with 0x80002000 the entry must have both.
        if ((flags & bit) != 0 && !entry->check_flag(bit))
            return false;
    }
    return true;
}
}  // namespace

// ---- reports -----------------------------------------------------------------------------

void RURU_TX_MANAGER::show_untappable_msg(const char* name)
{
    // Names come in one call each, and a call with a null name ends the batch and posts it.
    UNTAPPABLE_BATCH& batch = untappable_batch();
    if (name == nullptr) {
        batch.m_list.post_and_delete();
        // The count must go back to 0 together with the list, or the next batch would pick its
        // "etc." item at the wrong node.
        batch.m_count = 0;
        return;
    }
    // The list is empty only before the first name of a batch, so this message appears once per
    // batch and has to come before add().
    if (batch.m_list.is_empty())
        ruru_show_msg(MSG_RURU::O::INVALID_POST_FITTING_NODE_ASSIGNMENTS());
    batch.m_list.add(name);
    ++batch.m_count;
}

void RURU_TX_MANAGER::show_pre_synthesis_invalid_partition_msg(const char* name, IDU_PARTITION* partition)
{
    show_invalid_partition_msg(false, name, partition);
}

void RURU_TX_MANAGER::show_post_fitting_invalid_partition_msg(const char* name, IDU_PARTITION* partition)
{
    show_invalid_partition_msg(true, name, partition);
}

// Puts one node into the valid or the invalid list of its reporter. The node is valid only when
// the user agreed to change its partition in this very call and the change succeeded; otherwise it
// goes to the invalid list.
void RURU_TX_MANAGER::show_invalid_partition_msg(bool post_fitting, const char* name, IDU_PARTITION* partition)
{
    const bool dialog = use_netlist_dialog(post_fitting);
    PARTITION_BATCH& batch = partition_batch(post_fitting);
    if (name == nullptr) {
        // Both lists are posted whatever the partition argument is. The declined partitions are
        // kept, so a refusal outlasts the batch.
        batch.m_valid.post_and_delete();
        batch.m_invalid.post_and_delete();
        return;
    }
    std::set<int>& declined = post_fitting ? m_post_fitting_declined_partitions : m_pre_synthesis_declined_partitions;
    bool valid = false;
    // A partition the user has declined is not asked about again: its further nodes go straight to
    // the invalid list. The null test has to come before get_id().
    if (dialog && partition != nullptr && declined.count(partition->get_id()) == 0) {
        MSG_BASE* question;
        // Partition id 0 gets the question worded for the top partition.
        if (partition->get_id() == 0)
            question = post_fitting ? MSG_RURU::YN::POST_FITTING_INVALID_TOP_PARTITION_ASSIGNMENT()
                                    : MSG_RURU::YN::PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT();
        else
            question = post_fitting ? MSG_RURU::YN::POST_FITTING_INVALID_PARTITION_ASSIGNMENTS()
                                    : MSG_RURU::YN::PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS();
        if (ruru_ask_msg(question) == MSG_BASE::MSG_YES) {
            IDU_PARTITION_MANAGER* idu_mgr = get_idu_manager();
            const int netlist_type = post_fitting ? IDU_PARTITION::NETLIST_POST_FIT : IDU_PARTITION::NETLIST_SOURCE;
            // A null manager makes change_netlist_type return false, so the branch below that
            // walks the partitions runs only with a manager present.
            valid = change_netlist_type(idu_mgr, partition, netlist_type);
            if (!valid) {
                ruru_show_msg(post_fitting ? MSG_RURU::O::POST_FITTING_PARTITION_NOT_SUPPORTED()
                                           : MSG_RURU::O::PRE_SYNTHESIS_PARTITION_NOT_SUPPORTED());
            } else if (post_fitting) {
                // After a successful post-fitting change, look for other partitions of type 1 that
                // still have another netlist type, so that they can be offered in a single
                // question.
                bool others = false;
                for (int i = 0; i < idu_mgr->get_partition_count(); ++i) {
                    IDU_PARTITION* p = idu_mgr->get_partition_at(i);
                    others = others || (p != nullptr && p->get_partition_type() == 1
                                        && p->get_netlist_type() != IDU_PARTITION::NETLIST_POST_FIT);
                }
                // The order of these tests matters: the question is asked only when there is
                // something to change, and the modification begins only after a Yes, so a No
                // leaves none open.
                if (others
                    && ruru_ask_msg(MSG_RURU::YN::POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS())
                           == MSG_BASE::MSG_YES
                    && idu_mgr->begin_modify()) {
                    // These changes share one modification. They do not affect which list the
                    // current node joins, since that was settled by its own partition.
                    for (int i = 0; i < idu_mgr->get_partition_count(); ++i) {
                        IDU_PARTITION* p = idu_mgr->get_partition_at(i);
                        if (p != nullptr && p->get_partition_type() == 1
                            && p->get_netlist_type() != IDU_PARTITION::NETLIST_POST_FIT)
                            idu_mgr->set_netlist_type(p, IDU_PARTITION::NETLIST_POST_FIT);
                    }
                    idu_mgr->end_modify(false);
                }
            }
        } else {
            // An answer other than Yes counts as a refusal. A Yes whose change failed is not
            // recorded, so the next node of that partition brings the question up again.
            declined.insert(partition->get_id());
        }
    }
    if (valid) {
        batch.m_valid.add(name);
        return;
    }
    // Without the dialog no question has told the user about the problem, so one message opens the
    // batch before its first name is added.
    if (batch.m_invalid.is_empty() && !dialog)
        ruru_show_msg(post_fitting ? MSG_RURU::O::POST_FITTING_INVALID_PARTITION_ASSIGNMENTS()
                                   : MSG_RURU::O::PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS());
    batch.m_invalid.add(name);
}

// Returns true only when the node was handed to one of the partition reporters. False covers both
// a partition that suits the tap mode and the cases where nothing can be decided, such as a node
// the database lacks.
bool RURU_TX_MANAGER::check_node_partition(const QString& name, SDR_DATA_WIRE_TAP_MODE tap_mode)
{
    DBMUI_MANAGER* dbmui_mgr = DBMUI_MANAGER::get_dbmui_manager(0);
    if (dbmui_mgr == nullptr) {
        RURU_REPORT("dbmui_mgr", SOURCE);
        return false;
    }
    // Every tap mode other than pre-synthesis is treated as post-fitting here.
    const bool post_fitting = tap_mode != SDR_TAP_PRE_SYNTHESIS;
    RURU_ACTION_POINT action_point(dbmui_mgr, post_fitting ? HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING
                                                      : HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS);
    if (action_point.get() == nullptr)
        return false;
    HDB_INSTANCE_NAME* root = action_point.get()->get_m_rooted_at();
    if (root == nullptr) {
        RURU_REPORT("action_point_root", SOURCE);
        return false;
    }
    // The UTF-8 copy must outlive the lookup and the report, as both are given pointers into it.
    const QByteArray text = name.toUtf8();
    const HDB_INSTANCE_NAME* entry = root->find_in_descendants(text.constData(), false);
    if (entry == nullptr)
        return false;
    IDU_PARTITION_MANAGER* idu_mgr = get_idu_manager();
    if (idu_mgr == nullptr)
        return false;
    IDU_PROJECT_INFO* idu_info = idu_mgr->get_project_info();
    if (idu_info == nullptr) {
        RURU_REPORT("idu_info", SOURCE);
        return false;
    }
    // Partitions are looked at only in effective mode 2; in other modes the node is left
    // unreported.
    if (idu_info->get_effective_incremental_compilation_mode() != 2)
        return false;

    IDU_PARTITION* partition = nullptr;
    // Climbs from the node's parent until a level has a partition, so the nearest enclosing one
    // decides. For a node in B, with B in A and A in the root, the lookups are B, A and then "|".
    // A node without a parent finds no partition.
    for (const HDB_INSTANCE_NAME* at = entry->get_parent(); at != nullptr && partition == nullptr;
         at = at->get_parent()) {
        // The level without a parent is the root, which is looked up as "|" instead of by its own
        // path.
        partition = at->get_parent() == nullptr ? idu_mgr->get_partition_by_short_hpath("|")
                                                : idu_mgr->get_partition_by_short_hpath(at->get_short_hpath().c_str());
    }
    if (partition == nullptr)
        return false;
    const int netlist_type = partition->get_netlist_type();
    // These two netlist types are accepted for both tap modes.
    if (netlist_type == IDU_PARTITION::NETLIST_EMPTY || netlist_type == IDU_PARTITION::NETLIST_SYNTH)
        return false;
    // What is left depends on the tap mode: a post-fitting tap needs a post-fit netlist and a
    // pre-synthesis tap needs the source netlist. A post-fit partition is thus fine for the first
    // and reported for the second.
    if (post_fitting) {
        if (netlist_type == IDU_PARTITION::NETLIST_POST_FIT)
            return false;
        show_post_fitting_invalid_partition_msg(text.constData(), partition);
        return true;
    }
    if (netlist_type == IDU_PARTITION::NETLIST_SOURCE)
        return false;
    show_pre_synthesis_invalid_partition_msg(text.constData(), partition);
    return true;
}

// ---- validation --------------------------------------------------------------------------

bool RURU_TX_MANAGER::check_node_validity(int instance)
{
    // Checks the clock and the nodes of one instance, or of all when instance is -1, and returns
    // true when at least one is invalid. Pre-synthesis names are looked up in a first pass and
    // post-fitting names in a second, each against its own database.
    DBMUI_MANAGER* dbmui_mgr = DBMUI_MANAGER::get_dbmui_manager(0);
    if (dbmui_mgr == nullptr)
        RURU_REPORT("dbmui_mgr", SOURCE);
    bool invalid = false;
    ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
    if (acf_mgr == nullptr)
        RURU_REPORT("acf_mgr != NULL", SOURCE);
    const bool checked = dbmui_mgr != nullptr && acf_mgr != nullptr && can_check_nodes();
    if (checked) {
        // Decides which pass owns a name. Without incremental compilation the first pass takes
        // them all, even those marked post-fitting; with it, post-fitting names are left to the
        // second pass.
        const bool incremental = is_incremental_compile();
        const int count = m_tx_session->get_num_instances();
        // Instances that lack a signal set or a trigger are passed over, so the checks can use
        // both pointers without testing them.
        auto for_each_instance = [&](auto check) {
            for (int i = 0; i < count; ++i) {
                if (instance != -1 && i != instance)
                    continue;
                SDR_TX_SIGNAL_SET* set = m_tx_session->get_signal_set_at(i, false);
                SDR_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
                if (set != nullptr && trigger != nullptr)
                    check(set, trigger);
            }
        };
        // Group rows are headings over other rows and have no database entry of their own, so both
        // passes skip them.
        auto is_group_row = [](SDR_TX_TRIGGER* trigger, int row) {
            const SDR_DATA_NODE_DISPLAY_TYPE kind = trigger->get_node_display_type(row);
            return kind == SDR_NODE_GROUP_EXPANDED || kind == SDR_NODE_GROUP_COLLAPSED;
        };

        RURU_ACTION_POINT pre_synthesis(dbmui_mgr, HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS);
        if (pre_synthesis.get() != nullptr) {
            HDB_INSTANCE_NAME* root = pre_synthesis.get()->get_m_rooted_at();
            if (root == nullptr) {
                RURU_REPORT("action_point_root != NULL", SOURCE);
            } else {
                for_each_instance([&](SDR_TX_SIGNAL_SET* set, SDR_TX_TRIGGER* trigger) {
                    const char* clock = set->get_clock_name();
                    // A clock without a name is not looked up and does not count as invalid.
                    if (!(incremental && set->is_clock_source_post_fitting()) && clock != nullptr && *clock != '\0') {
                        const bool valid = is_valid_entry(root, clock, EXISTS_FLAG);
                        set->set_clock_invalid(!valid);
                        invalid = invalid || !valid;
                    }
                    for (int row = 0; row < trigger->get_node_count(); ++row) {
                        if (is_group_row(trigger, row)
                            || (incremental && trigger->get_tap_mode(row) == SDR_TAP_POST_FITTING))
                            continue;
                        const bool valid = is_valid_entry(root, trigger->get_node_name(row), EXISTS_FLAG);
                        trigger->set_node_invalid(row, !valid);
                        // The lookup is made before this line and not inside the condition, so
                        // every row gets its own flag even after an earlier one has failed.
                        invalid = invalid || !valid;
                    }
                });
            }
        }

        if (incremental) {
            RURU_ACTION_POINT post_fitting(dbmui_mgr, HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING);
            // A missing action point just skips the second pass; only an action point without a
            // root is reported.
            HDB_INSTANCE_NAME* root = post_fitting.get() != nullptr ? post_fitting.get()->get_m_rooted_at() : nullptr;
            if (post_fitting.get() != nullptr && root == nullptr)
                RURU_REPORT("action_point_root != NULL", SOURCE);
            if (root != nullptr) {
                for_each_instance([&](SDR_TX_SIGNAL_SET* set, SDR_TX_TRIGGER* trigger) {
                    const char* clock = set->get_clock_name();
                    if (set->is_clock_source_post_fitting() && clock != nullptr && *clock != '\0') {
                        // Here the entry must also carry the post-fitting flag: being in the
                        // database is not enough.
                        const bool valid = is_valid_entry(root, clock, EXISTS_FLAG | POST_FITTING_FLAG);
                        set->set_clock_invalid(!valid);
                        invalid = invalid || !valid;
                    }
                    for (int row = 0; row < trigger->get_node_count(); ++row) {
                        if (is_group_row(trigger, row) || trigger->get_tap_mode(row) != SDR_TAP_POST_FITTING)
                            continue;
                        const bool valid =
                            is_valid_entry(root, trigger->get_node_name(row), EXISTS_FLAG | POST_FITTING_FLAG);
                        trigger->set_node_invalid(row, !valid);
                        invalid = invalid || !valid;
                    }
                });
            }
        }
    }
    // The signal configuration form (0x4) flags a clock the design lacks.
    if (invalid != m_node_check_result) {
        // The new result is stored before the views are updated, so a view that reads it finds the
        // current value. When no check could run, the result is false and clears an earlier true.
        m_node_check_result = invalid;
        update_all_views(nullptr, 0x20000415);
    }
    return invalid;
}

bool RURU_TX_MANAGER::can_check_nodes()
{
    ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
    // The session is tested first because the callers use it without a further test once this
    // returns true.
    return m_tx_session != nullptr && !is_veltor_generated() && acf_mgr != nullptr && acf_mgr->is_project_open();
}

QStringList RURU_TX_MANAGER::get_nodes_missing_from_design(int instance)
{
    QStringList names;
    if (!can_check_nodes())
        return names;
    // The check covers all instances, not just the one asked for, because the stored result it
    // updates is a single value for the whole session.
    check_node_validity(-1);
    SDR_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(instance, false);
    if (trigger == nullptr)
        return names;
    for (int row = 0; row < trigger->get_node_count(); ++row) {
        const SDR_DATA_NODE_DISPLAY_TYPE kind = trigger->get_node_display_type(row);
        if (kind != SDR_NODE_GROUP_EXPANDED && kind != SDR_NODE_GROUP_COLLAPSED && trigger->is_node_invalid(row))
            names.append(QString::fromUtf8(trigger->get_node_name(row)));
    }
    return names;
}

// Seven names give "7 of its nodes: a, b, c, d, e and 2 more"; with five or fewer the last part is
// left out.
QString RURU_TX_MANAGER::get_missing_nodes_text(const QStringList& names)
{
    // The first few by name, and how many there are in all.
    constexpr int SHOWN = 5;
    // The count is filled in before the names are appended, so a "%1" inside a node name is never
    // taken for a placeholder.
    QString text = QStringLiteral("%1 of its nodes: ").arg(names.size());
    text += names.mid(0, SHOWN).join(QStringLiteral(", "));
    if (names.size() > SHOWN)
        text += QStringLiteral(" and %1 more").arg(names.size() - SHOWN);
    return text;
}
