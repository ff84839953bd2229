// Node insertion: by name (looked up in the design database, buses expanded into ordered
// groups), from the host's node finder, and state-machine registers as one group.

#include "ruru_tx_manager.h"

#include "acf_assignment.h"
#include "afcq_data_transfer.h"
#include "hdb_design.h"
#include "ruru_action_point.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_layout_widget.h"
#include "ruru_msgs.h"
#include "thr_drl.h"

#include <algorithm>

namespace {
// Adds design nodes to the trigger and data node lists, as single rows or as buses grouped under
// one name. Names typed by the user are looked up in the design database and finder results are
// shortened and expanded from their bounds, and both end in the same low-level insert_node(),
// which does the row insertion and the per-node checks. Grouping relies on row counts taken before
// and after an insertion, so nothing else may add rows in between. The pre-synthesis filter flag
// picks the database that lookups use and must be set before names are shortened. Batch callers
// finish with post_node_reports() and check_node_validity().
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// Flags of a node-finder result and of design entries.
constexpr unsigned POST_FITTING_FLAG = 0x2000;
constexpr unsigned TRIGGER_OUT_FLAG = 0x8;

// A missing manager counts as no open project, so callers need no null check of their own.
bool is_project_open()
{
    ACF_MANAGER* acf = ACF_MANAGER::get_acf_manager();
    return acf != nullptr && acf->is_project_open();
}

// Groups the rows a bus insertion added under the bus's name; a link type of 0 leaves the
// group unlinked.
bool group_bus_rows(SDR_TX_TRIGGER* trigger, int first, int last, const QString& name, int link_type)
{
    // Both ends are inclusive row numbers. Once the group exists it is named and linked through
    // row `first`. Only a failed grouping makes the result false; the outcome of naming and
    // linking is not looked at.
    if (!trigger->group_node(first, last, 0))
        return false;
    trigger->set_group_node_name(first, name.toLocal8Bit().constData());
    if (link_type != 0)
        trigger->link_group_node(first, link_type);
    return true;
}

// The decimal number after the '[' at `open` up to its ']'; a text that is no number is 0.
int index_after(const std::string& path, std::size_t open)
{
    // For "d[12]" with `open` at 1, `close` is 4 and the two characters "12" are taken. Without a
    // closing bracket the rest of the text is used instead.
    const std::size_t close = path.find(']', open + 1);
    const std::string digits = path.substr(open + 1, close == std::string::npos ? std::string::npos
                                                                                 : close - open - 1);
    bool ok = false;
    // An index that is not a number, such as "[a]", therefore sorts as if it were 0.
    const int value = QString::fromStdString(digits).toInt(&ok, 10);
    return ok ? value : 0;
}
}  // namespace

// ---- helpers -----------------------------------------------------------------------------

int RURU_TX_MANAGER::get_filter_file_type() const
{
    // Each action point opened here takes its database from this, so a change of
    // m_using_pre_synthesis_filter redirects the later lookups.
    return m_using_pre_synthesis_filter ? HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS
                                        : HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING;
}

bool RURU_TX_MANAGER::is_node_report_frame() const
{
    // The stand-alone main window and the embedded editor take nodes without these checks.
    return !is_wizard_mode() && !m_frame_wnd->is_main_window();
}

// Each link from action point to assignment may be null, and the stored name is then left as it
// was, so callers can pass on whatever they got.
void RURU_TX_MANAGER::store_top_entity_name(HDB_ACTION_PT_INSTANCE* action_point)
{
    const HDB_ASGN_CONTAINER* assignments = action_point != nullptr ? action_point->get_asgn_container() : nullptr;
    const char* top = assignments != nullptr ? assignments->find_assignment(289) : nullptr;
    if (top != nullptr && m_tx_signals != nullptr)
        m_tx_signals->set_top_entity_name(top);
}

SDR_DATA_SIGNAL_TYPE RURU_TX_MANAGER::get_type(unsigned flags)
{
    // The first set bit in this order names the type.
    static constexpr unsigned ORDER[] = {0x4, 0x8, 0x10, 0x40, 0x80, 0x20, 0x400};
    // Order matters when several bits are set: 0x28 holds 0x8 and 0x20 and gives 0x8, because 0x8
    // comes earlier in the table. Bits outside the table, such as the post-fitting flag 0x2000,
    // are ignored, so 0x2020 gives 0x20.
    for (unsigned bit : ORDER) {
        if (flags & bit)
            return SDR_DATA_SIGNAL_TYPE(bit);
    }
    return SDR_STYPE_UNKNOWN;
}

// A null entry is read as flags 0, which yields SDR_STYPE_UNKNOWN.
SDR_DATA_SIGNAL_TYPE RURU_TX_MANAGER::get_type(const HDB_INSTANCE_NAME* entry)
{
    return get_type(entry != nullptr ? entry->get_flag_word() : 0u);
}

bool RURU_TX_MANAGER::compare_func(const HDB_INSTANCE_NAME* a, const HDB_INSTANCE_NAME* b)
{
    // Bus members go in descending order: d[12] before d[3], d[1][7] before d[1][0].
    const std::string A = a->get_short_hpath();
    const std::string B = b->get_short_hpath();
    const std::size_t a_open = A.find('[');
    const std::size_t b_open = B.find('[');
    // With no index on one side there is nothing numeric to compare, so whole paths are ordered as
    // text, also descending.
    if (a_open == std::string::npos || b_open == std::string::npos)
        return B < A;
    const std::string a_base = A.substr(0, a_open);
    const std::string b_base = B.substr(0, b_open);
    if (a_base != b_base)
        return a_base > b_base;
    // Indexes are compared as numbers because descending text order would put d[3] ahead of d[12].
    const int a_index = index_after(A, a_open);
    const int b_index = index_after(B, b_open);
    if (a_index != b_index)
        return a_index > b_index;
    const std::size_t a_second = A.find('[', a_open + 1);
    const std::size_t b_second = B.find('[', b_open + 1);
    // Reached only when base and first index agree. If one side has no second index the bracket
    // parts are compared as text: "[1][0]" is greater than "[1]", so d[1][0] goes before d[1].
    if (a_second == std::string::npos || b_second == std::string::npos)
        return B.substr(b_open) < A.substr(a_open);
    // Equal entries give false both ways, as a sort comparison must; the stable sort then keeps
    // their database order.
    return index_after(A, a_second) > index_after(B, b_second);
}

void RURU_TX_MANAGER::get_short_name(QString* short_name, const QString& full_name)
{
    if (short_name == nullptr)
        return;
    *short_name = full_name;
    // The full name is already stored in the result, so each early return below leaves the caller
    // with a usable, unshortened name.
    RURU_ACTION_POINT action_point(ruru_get_dbmui_manager(), get_filter_file_type());
    if (action_point.get() == nullptr)
        return;
    HDB_INSTANCE_NAME* root = action_point.get()->get_m_rooted_at();
    if (root == nullptr) {
        RURU_REPORT("action_point_root != NULL", SOURCE);
        return;
    }
    // The top's path goes with the one separator after it ("TOP|x" gives "x"); the top itself
    // leaves nothing. Finder names all lie below the top.
    const QString top = QString::fromStdString(root->get_hpath_to_root());
    // The prefix is matched without regard to case, but the remainder keeps the case of the full
    // name.
    if (!top.isEmpty() && full_name.startsWith(top, Qt::CaseInsensitive))
        *short_name = full_name.mid(top.size() + 1);
}

// ---- insertion ---------------------------------------------------------------------------

bool RURU_TX_MANAGER::insert_node(const QString& name, SDR_DATA_SIGNAL_TYPE type,
                                  SDR_DATA_WIRE_TAP_MODE tap_mode, bool allow_duplicate_node_name)
{
    DBMUI_MANAGER* dbmui_mgr = ruru_get_dbmui_manager();
    // The top entity name is refreshed only while a project is open; otherwise the insertion still
    // goes on, with the name taken as given.
    if (is_project_open()) {
        RURU_ACTION_POINT action_point(dbmui_mgr, get_filter_file_type());
        store_top_entity_name(action_point.get());
    }
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;

    const bool checked = is_node_report_frame();
    // The clock is compared with the exact, case-sensitive name. When it is cleared, its
    // post-fitting setting is passed back unchanged, so only the name is lost.
    if (checked && m_tx_signals != nullptr) {
        const char* clock = m_tx_signals->get_clock_name();
        if (clock != nullptr && *clock != '\0' && name == QString::fromUtf8(clock)) {
            // A node cannot be the sample clock and a tapped signal at once: the node wins.
            m_tx_signals->set_clock_name("", m_tx_signals->is_clock_source_post_fitting());
            ruru_show_msg(MSG_RURU::O::CLK_CONFLICT(name.toUtf8().constData()));
        }
    }

    // A negative result means no row was added. Returning here skips the partition checks and the
    // modified flag, which apply to nodes that really went in.
    if (trigger->insert(name.toLocal8Bit().constData(), type, tap_mode, allow_duplicate_node_name) < 0)
        return false;

    if (checked) {
        // With incremental compilation the node's partition decides, so both tap modes are
        // checked. Without it only taps other than pre-synthesis are reported. These calls pass
        // one name each; post_node_reports() follows with null names when a batch ends.
        if (is_incremental_compile())
            check_node_partition(name, tap_mode);
        else if (tap_mode != SDR_TAP_PRE_SYNTHESIS)
            show_untappable_msg(name.toUtf8().constData());
    }
    update_modified_flag();
    return true;
}

// Resolves a typed name into a signal type and, for a bus, its members. Where no lookup is
// possible (no project, no action point, no such entry) the name is inserted as typed with an
// unknown type, so the user's entry is not dropped.
bool RURU_TX_MANAGER::insert_node(const QString& name, SDR_DATA_WIRE_TAP_MODE tap_mode)
{
    DBMUI_MANAGER* dbmui_mgr = ruru_get_dbmui_manager();
    if (!is_project_open())
        return insert_node(name, SDR_STYPE_UNKNOWN, tap_mode, false);
    RURU_ACTION_POINT action_point(dbmui_mgr, get_filter_file_type());
    if (action_point.get() == nullptr)
        return insert_node(name, SDR_STYPE_UNKNOWN, tap_mode, false);

    const HDB_INSTANCE_NAME* entry = action_point.get()->get_instance_name(name.toLocal8Bit().constData());
    if (entry == nullptr)
        return insert_node(name, SDR_STYPE_UNKNOWN, tap_mode, false);

    // The database's path, unless the user wrote its tail in another case: then theirs.
    QString path = QString::fromStdString(entry->get_short_hpath());
    // Example: for the typed name "TOP|Abc" and the database path "abc", the last three characters
    // match except for case, so the row is called "Abc". A typed name no longer than the path does
    // not qualify and the database spelling is used.
    if (name.size() > path.size() && !name.contains(path, Qt::CaseSensitive)
        && name.right(path.size()).compare(path, Qt::CaseInsensitive) == 0)
        path = name.right(path.size());

    store_top_entity_name(action_point.get());

    HDB_INSTANCE_NAME_LIST members;
    entry->get_members(&members);
    // An entry without members is a single node and needs no group.
    if (members.empty())
        return insert_node(path, get_type(entry), tap_mode, false);

    // The rows are created in this order, so sorting has to come before the insertion loop; the
    // group then lists its members from the highest index down.
    if (members.size() >= 2)
        std::stable_sort(members.begin(), members.end(), &RURU_TX_MANAGER::compare_func);
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    // Marks where this bus begins. With 5 rows before and 8 members inserted, the count becomes 13
    // and rows 5 to 12 form the group.
    const int first = trigger->get_node_count();
    bool nested = false;
    bool inserted = false;
    for (const HDB_INSTANCE_NAME* member : members) {
        if (member == nullptr) {
            RURU_REPORT("instance_name != NULL", SOURCE);
            continue;
        }
        const QString member_path = QString::fromStdString(member->get_short_hpath());
        if (member->size_dimension() != 0) {
            // A bus of buses: each inner bus makes its own group, the outer one none.
            nested = true;
            // The call stands left of `||` on purpose: written the other way round, the first
            // success would short-circuit and the remaining members would not be inserted.
            inserted = insert_node(member_path, tap_mode) || inserted;
        } else {
            inserted = insert_node(member_path, get_type(member), tap_mode, false) || inserted;
        }
    }
    const int end = trigger->get_node_count();
    // Inner buses have already grouped their own rows through the recursive call, so grouping the
    // whole range again is avoided. If no row was added there is nothing to group either.
    if (nested || end == first)
        return inserted;
    return group_bus_rows(trigger, first, end - 1, path, m_cfg_link_groups ? get_group_link_type() : 0);
}

// Finder results carry their own bounds and flags, so the bus is expanded from those and not from
// database members. The bit order follows the bounds as given, with no sorting.
bool RURU_TX_MANAGER::insert_node(const AFCQ_INSTANCE_NAME& node)
{
    QString name;
    get_short_name(&name, node.get_full_name());
    if (name.isEmpty())
        return false;
    const SDR_DATA_WIRE_TAP_MODE tap_mode =
        (node.get_flags() & POST_FITTING_FLAG) != 0 ? SDR_TAP_POST_FITTING : SDR_TAP_PRE_SYNTHESIS;
    int first_from = 0, first_to = 0, second_from = 0, second_to = 0;
    node.get_first_dimension(&first_from, &first_to);
    node.get_second_dimension(&second_from, &second_to);
    // This kind is reported but not refused; it goes on through the bus path below.
    if (node.get_kind() == 3)
        RURU_REPORT("Unexpected node type", SOURCE);
    const SDR_DATA_SIGNAL_TYPE type = get_type(node.get_flags());
    if (node.get_kind() == 0)
        return insert_node(name, type, tap_mode, false);

    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    if (trigger == nullptr)
        return false;
    const int first = trigger->get_node_count();
    // A second dimension exists for a 2-D result, or whenever its bounds are not 0..0; a
    // bound of 0 alone (x[3:0][7:0]) does not make it absent.
    const bool two_dimensional = node.get_kind() == 2 || second_from != 0 || second_to != 0;
    bool inserted = false;
    // The step points from the first bound to the last, whichever is larger. The loops have no
    // condition and leave after handling the last bound, so both ends are included: 7 to 0 gives 8
    // rows, and equal bounds give exactly one.
    const int step_x = first_to > first_from ? 1 : -1;
    for (int x = first_from;; x += step_x) {
        if (!two_dimensional) {
            inserted = insert_node(QStringLiteral("%1[%2]").arg(name).arg(x), type, tap_mode, false) || inserted;
        } else {
            const int step_y = second_from < second_to ? 1 : -1;
            for (int y = second_from;; y += step_y) {
                // The first dimension varies slowest: x[3:0][7:0] starts with x[3][7], x[3][6] and
                // ends with x[0][0], 32 names in all.
                inserted = insert_node(QStringLiteral("%1[%2][%3]").arg(name).arg(x).arg(y), type, tap_mode, false)
                           || inserted;
                if (y == second_to)
                    break;
            }
        }
        if (x == first_to)
            break;
    }
    const int end = trigger->get_node_count();
    // The group covers only rows that were really added; grouping an empty range would pass a last
    // row below the first.
    if (end == first)
        return inserted;
    return group_bus_rows(trigger, first, end - 1, name, m_cfg_link_groups ? get_group_link_type() : 0);
}

// Closes a batch: the same reporting functions that received single names during insertion are
// called once more with null. Call it after the last node, not between nodes.
void RURU_TX_MANAGER::post_node_reports()
{
    show_untappable_msg(nullptr);
    show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
    show_post_fitting_invalid_partition_msg(nullptr, nullptr);
}

void RURU_TX_MANAGER::insert_checked_nodes(const QStringList& names, SDR_DATA_WIRE_TAP_MODE tap_mode)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    // Remembered before insertion so that the check below covers only the new rows and leaves
    // older ones unmentioned.
    const int first = trigger != nullptr ? trigger->get_node_count() : 0;
    for (const QString& name : names)
        insert_node(name, tap_mode);
    post_node_reports();
    // Runs before the loop below asks is_node_invalid() about each new row.
    check_node_validity(-1);
    if (trigger == nullptr || !can_check_nodes())
        return;
    // The list takes two makers, one for the heading message and one that turns a node name into
    // an item below it.
    RURU_MSG_LIST missing([] { return MSG_RURU::W::NODES_NOT_IN_DESIGN_LIST(); },
                          [](const char* node) -> MSG_BASE* { return MSG_RURU::I::NODE_NOT_IN_DESIGN_ITEM(node); });
    // Group rows are passed over because they carry a group name and not a design node; their
    // members are rows of their own and are tested individually.
    for (int row = first; row < trigger->get_node_count(); ++row) {
        const SDR_DATA_NODE_DISPLAY_TYPE kind = trigger->get_node_display_type(row);
        if (kind != SDR_NODE_GROUP_EXPANDED && kind != SDR_NODE_GROUP_COLLAPSED && trigger->is_node_invalid(row))
            missing.add(trigger->get_node_name(row));
    }
    missing.post_and_delete();
}

bool RURU_TX_MANAGER::insert_nodes(const QList<AFCQ_INSTANCE_NAME>& nodes)
{
    if (nodes.isEmpty())
        return true;
    // The first node decides the filter for the whole list. It has to be set before the loop,
    // because get_short_name() uses it to pick the database whose top path is stripped. An empty
    // list leaves the filter as it was.
    m_using_pre_synthesis_filter = (nodes.first().get_flags() & POST_FITTING_FLAG) == 0;
    for (const AFCQ_INSTANCE_NAME& node : nodes) {
        // Checked before each item: a bus picked below the limit goes in whole.
        if (get_trigger_node_count(-1) >= MAX_NODES_PER_INSTANCE) {
            // Stopping at the limit needs the same closing steps as a full run, since nodes
            // inserted so far may have reports waiting. The result stays true; the user learns of
            // the cut from the message.
            post_node_reports();
            ruru_show_msg(MSG_RURU::O::LIMIT_PASSED());
            check_node_validity(-1);
            return true;
        }
        // The result is ignored so that one node that cannot be inserted does not keep the others
        // out.
        insert_node(node);
    }
    post_node_reports();
    check_node_validity(-1);
    return true;
}

// Returns the row of the new group, or -1 if none was made. Failed steps are mostly reported and
// passed over, so a group may hold fewer nodes than were asked for.
int RURU_TX_MANAGER::insert_nodes(const QString& group_name, const QStringList& nodes,
                                  SDR_DATA_WIRE_TAP_MODE tap_mode, bool allow_duplicate_node_name)
{
    const int first_node_index = get_node_count(-1);
    // The two lists can differ in length, so each one's starting row is kept separately for the
    // duplicate case further down.
    const int signal_first = m_tx_signals != nullptr ? m_tx_signals->get_node_count() : 0;
    const int trigger_first = m_tx_trigger != nullptr ? m_tx_trigger->get_node_count() : 0;
    for (const QString& node : nodes) {
        if (!insert_node(node, SDR_STYPE_MACHINE, tap_mode, allow_duplicate_node_name))
            RURU_REPORT("this->insert_node(node, SDR_STYPE_MACHINE, tap_mode, allow_duplicate_node_name)", SOURCE);
    }
    const int last_node_index = get_node_count(-1) - 1;
    if (last_node_index < first_node_index) {
        RURU_REPORT("last_node_index >= first_node_index", SOURCE);
        return -1;  // nothing went in, so there is nothing to group
    }

    // Without duplicates one common row range is enough, and the manager's own methods group,
    // rename and order it.
    if (!allow_duplicate_node_name) {
        if (!group_node(first_node_index, last_node_index))
            RURU_REPORT("this->group_node(first_node_index, last_node_index)", SOURCE);
        if (!rename_group(first_node_index, group_name))
            RURU_REPORT("this->rename_group(first_node_index, group_name)", SOURCE);
        bool is_lsb_to_msb = false;
        if (!get_node_lsb_to_msb(first_node_index, &is_lsb_to_msb))
            RURU_REPORT("this->get_node_lsb_to_msb(first_node_index, &is_lsb_to_msb)", SOURCE);
        // Bit order is changed only when needed; a group that already runs from LSB to MSB is left
        // alone.
        if (!is_lsb_to_msb && !set_node_lsb_to_msb(first_node_index, true))
            RURU_REPORT("this->set_node_lsb_to_msb(first_node_index, true)", SOURCE);
        return first_node_index;
    }

    // Duplicates may not reach the data list, so each list groups exactly the rows it gained.
    // Both groups are made before either is linked: linking one first would group the
    // same-named (older) rows of the other list.
    if (m_tx_trigger == nullptr)
        RURU_REPORT("this->m_tx_trigger != NULL", SOURCE);
    if (m_tx_signals == nullptr)
        RURU_REPORT("this->m_tx_signals != NULL", SOURCE);
    if (m_tx_trigger == nullptr || m_tx_signals == nullptr)
        return -1;
    const QByteArray name = group_name.toLocal8Bit();
    const int link_type = get_group_link_type();
    struct LIST { SDR_TX_SIGNAL_NODES* nodes; int first; bool grouped; };
    // The order of the entries matters: the final return reads lists[1] as the trigger list.
    LIST lists[] = {{m_tx_signals, signal_first, false}, {m_tx_trigger, trigger_first, false}};
    for (LIST& list : lists) {
        const int first = list.first;
        const int last = list.nodes->get_node_count() - 1;
        // A list that gained no rows is skipped and keeps `grouped` false, which also keeps it out
        // of the linking loop.
        if (last < first)
            continue;
        const bool is_signals = list.nodes == m_tx_signals;
        if (!list.nodes->group_node(first, last, 0)) {
            RURU_REPORT(is_signals ? "this->m_tx_signals->group_node( first_node_index, last_node_index )"
                                   : "this->m_tx_trigger->group_node( first_node_index, last_node_index )",
                        SOURCE);
            continue;
        }
        list.grouped = true;
        if (!list.nodes->set_group_node_name(first, name.constData()))
            RURU_REPORT(is_signals ? "this->m_tx_signals->set_group_node_name(first_node_index, group_name)"
                                   : "this->m_tx_trigger->set_group_node_name(first_node_index, group_name)",
                        SOURCE);
        if (!list.nodes->get_node_lsb_to_msb(first) && !list.nodes->set_node_lsb_to_msb(first, true))
            RURU_REPORT(is_signals ? "this->m_tx_signals->set_node_lsb_to_msb(first_node_index, true)"
                                   : "this->m_tx_trigger->set_node_lsb_to_msb(first_node_index, true)",
                        SOURCE);
    }
    for (const LIST& list : lists) {
        if (list.grouped && !list.nodes->link_group_node(list.first, link_type))
            RURU_REPORT(list.nodes == m_tx_signals
                            ? "this->m_tx_signals->set_group_node_link_type(first_node_index, link_type)"
                            : "this->m_tx_trigger->set_group_node_link_type(first_node_index, link_type)",
                        SOURCE);
    }
    // Grouping and linking were done on the lists directly, after the last insert_node() call had
    // updated the flag, so it is updated again.
    update_modified_flag();
    // Only the trigger list counts for the result; a group made in the data list alone still gives
    // -1.
    return lists[1].grouped ? trigger_first : -1;
}

// ---- the node finder ---------------------------------------------------------------------

QList<AFCQ_INSTANCE_NAME> RURU_TX_MANAGER::run_node_finder()
{
    QList<AFCQ_INSTANCE_NAME> nodes;
    void* library = thr_drl_load(AFCQ_NODE_FINDER_LIBRARY);
    if (library == nullptr) {
        RURU_REPORT(thr_drl_get_error(), SOURCE);
        return nodes;
    }
    auto exec = reinterpret_cast<AFCQ_NODE_FINDER_EXEC_FN>(thr_drl_find_function(library, AFCQ_NODE_FINDER_ENTRY));
    if (exec == nullptr) {
        RURU_REPORT(thr_drl_get_error(), SOURCE);
    } else {
        // The title only tells the user which filter is active; the nodes that come back carry
        // their own post-fitting flag.
        const QString title = m_using_pre_synthesis_filter ? QStringLiteral("Lumiscope: pre-synthesis")
                                                           : QStringLiteral("Lumiscope: post-fitting");
        exec(get_layout_widget(), &nodes, title);
    }
    // Reached whether or not the entry point was found, so each successful load is matched by one
    // unload. The error text is fetched before this point.
    thr_drl_unload(library);
    return nodes;
}

void RURU_TX_MANAGER::on_node_insert()
{
    // A key may reach the command after the lock or an acquisition began.
    if (!check_edit_allowed(RURU_EDIT_SETUP))
        return;
    set_int_state(-1, "active tab", 1);
    update_all_views(nullptr, 0x20000040);
    const QList<AFCQ_INSTANCE_NAME> nodes = run_node_finder();
    // The action is opened only after the finder has returned, so it spans just the insertion.
    // With an empty selection the begin and end calls still run as a pair around an insert_nodes()
    // that does nothing.
    begin_action(-1, RURU_EDIT_SETUP);
    insert_nodes(nodes);
    end_action(RURU_CHECK, -1);
    update_all_views(nullptr, 0x20000007);
}

// Picks one single node through the finder without inserting it. Only the first result is used.
// Either output pointer may be null.
bool RURU_TX_MANAGER::get_unb_node(QString* name, NODE_TYPE kind, RURU_IS_POST_FITTING_TYPE* source)
{
    const QList<AFCQ_INSTANCE_NAME> nodes = run_node_finder();
    if (nodes.isEmpty())
        return false;
    const AFCQ_INSTANCE_NAME& node = nodes.first();
    // A bus is refused before the outputs or the filter are touched, so the caller's values stay
    // as they were.
    if (node.get_kind() != 0) {
        ruru_show_msg(MSG_RURU::O::NO_BUS_NODE_ALLOWED());
        return false;
    }
    const bool post_fitting = (node.get_flags() & POST_FITTING_FLAG) != 0;
    const SDR_DATA_WIRE_TAP_MODE tap_mode = post_fitting ? SDR_TAP_POST_FITTING : SDR_TAP_PRE_SYNTHESIS;
    // Must come before get_short_name(), which opens the database this flag selects.
    m_using_pre_synthesis_filter = !post_fitting;
    QString short_name;
    get_short_name(&short_name, node.get_full_name());
    if (name != nullptr)
        *name = short_name;
    if (source != nullptr)
        *source = post_fitting ? RURU_POST_FITTING : RURU_PRE_SYNTHESIS;

    bool result;
    // The outputs are already written here, so a caller must go by the return value and not by a
    // filled-in name: a node lacking the trigger-out flag gives false with the name set.
    if (kind == NODE_TYPE_TRIGGER_OUT && (node.get_flags() & TRIGGER_OUT_FLAG) == 0) {
        ruru_show_msg(MSG_RURU::O::INVALID_LUMISCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM(short_name.toUtf8().constData()));
        result = false;
    } else {
        if (is_incremental_compile())
            check_node_partition(short_name, tap_mode);
        else if (tap_mode != SDR_TAP_PRE_SYNTHESIS)
            show_untappable_msg(short_name.toUtf8().constData());
        result = true;
    }
    // Runs for accepted and refused nodes alike, so reports noted by the checks above are closed
    // before returning.
    post_node_reports();
    return result;
}
