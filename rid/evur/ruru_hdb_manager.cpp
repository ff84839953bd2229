/*
 * Answers questions about state machines by walking and searching a hierarchy whose action point
 * is taken in the constructor and given back in the destructor. When that point cannot be had, the
 * root stays null and the list queries return empty. The machine list, node list and mnemonic list
 * all go through find_state_machine_nodes_in_hdb, so they agree on which bits belong to a machine.
 */
#include "ruru_hdb_manager.h"

#include "afcq_dialog.h"
#include "ruru_assert.h"

#include <string>

namespace {

const char* const SOURCE = "rid/evur/ruru_hdb_manager";
// The name the hierarchy keeps this reader's action point under.
const char* const CLIENT_NAME = "ruru_tx_manager";
const unsigned STATE_MACHINE_FLAG = 1024;

QString to_qstring(const std::string& text)
{
    return QString::fromLocal8Bit(text.c_str());
}

// The inverse of to_qstring: both use the local 8-bit encoding, so a name read from the hierarchy
// can be passed back in to search for it.
std::string to_host(const QString& text)
{
    return text.toLocal8Bit().toStdString();
}

// The text after the first '.', or the whole text when it has none.
QString state_name_of(const QString& unit)
{
    // Only the first dot splits the name: fsm.state.idle gives state.idle.
    const int dot = unit.indexOf(QLatin1Char('.'));
    return dot < 0 ? unit : unit.mid(dot + 1);
}

}  // namespace

RURU_HDB_MANAGER::RURU_HDB_MANAGER(int selection)
    : m_file_type(selection == 0 ? HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS
                                 : HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING)
{
    m_dbmui_manager = DBMUI_MANAGER::get_dbmui_manager(0);
    // Leaving here keeps the action point and root at their null initialisers, so the destructor
    // does not reach for the null manager.
    if (!RURU_CHECK(this->m_dbmui_manager != NULL, SOURCE))
        return;
    m_action_point_instance = m_dbmui_manager->get_hdb_cmp_action_pt_instance(CLIENT_NAME, m_file_type, false, nullptr);
    if (m_action_point_instance != nullptr) {
        m_action_point_root = m_action_point_instance->get_m_rooted_at();
        RURU_CHECK(this->m_action_point_root != NULL, SOURCE);
    }
}

RURU_HDB_MANAGER::~RURU_HDB_MANAGER()
{
    // A non-null instance implies a non-null manager, as it was fetched through it. It goes back
    // under the same client name it was taken with.
    if (m_action_point_instance != nullptr)
        m_dbmui_manager->unget_hdb_cmp_action_pt_instance(&m_action_point_instance, CLIENT_NAME);
    m_action_point_root = nullptr;
}

bool RURU_HDB_MANAGER::is_database_loaded()
{
    return m_action_point_root != nullptr;
}

void RURU_HDB_MANAGER::get_state_machine_list(QStringList* state_machines)
{
    if (state_machines == nullptr)
        return;
    state_machines->clear();
    if (m_action_point_root == nullptr)
        return;
    // Each descendant is offered as a parent in turn, so the overload needs to look at one level
    // only and still reaches machines deeper down.
    for (HDB_DESCENDANT_ITERATOR it = m_action_point_root->begin_descendant();
         it != m_action_point_root->end_descendant(); ++it)
        get_state_machine_list(state_machines, *it);
}

// Appends without clearing, so that results from several parents can gather in one list.
void RURU_HDB_MANAGER::get_state_machine_list(QStringList* state_machines, HDB_INSTANCE_NAME* parent)
{
    if (state_machines == nullptr || parent == nullptr)
        return;
    for (HDB_NAME_ITERATOR it = parent->begin_child(); it != parent->end_child(); ++it) {
        HDB_INSTANCE_NAME* child = *it;
        if (!child->check_flag(STATE_MACHINE_FLAG))
            continue;
        const std::string temp = child->get_short_hpath(HDB_HPATH_FORMAT_TYPE(0));
        RURU_CHECK(!temp.empty(), SOURCE);
        const QString name = to_qstring(temp);
        // Names with '~' are the compiler's own copies, not machines of the design.
        if (name.contains(QLatin1Char('~')))
            continue;
        // A flagged instance without matching register bits is left out. A listed machine
        // therefore has at least one node, which get_mnemonic_list requires.
        HDB_INSTANCE_NAME_LIST nodes;
        find_state_machine_nodes_in_hdb(name, &nodes);
        if (!nodes.empty())
            state_machines->append(name);
    }
}

void RURU_HDB_MANAGER::find_state_machine_nodes_in_hdb(const QString& state_machine, HDB_INSTANCE_NAME_LIST* nodes)
{
    if (nodes == nullptr || m_action_point_root == nullptr)
        return;
    // For a machine fsm the pattern is fsm.*, so the dot keeps out neighbours such as fsm2.
    const std::string pattern = to_host(state_machine) + ".*";
    HDB_INSTANCE_NAME* hdb_instance_name = m_action_point_root->find_in_descendants(to_host(state_machine), false);
    // On failure the list stays as it was passed in; the callers here hand over a fresh one and so
    // see no nodes.
    if (!RURU_CHECK(hdb_instance_name != NULL, SOURCE))
        return;
    // The search starts one level up because the bits may stand beside the machine instance, where
    // a search from the instance itself would miss them.
    HDB_INSTANCE_NAME* parent = hdb_instance_name->get_parent();
    if (!RURU_CHECK(parent != NULL, SOURCE))
        return;
    parent->find_descendants_matching_wildcard(pattern, nodes);
}

// Uses the same search as get_mnemonic_list, so node i here belongs to state name i and pattern i
// there.
void RURU_HDB_MANAGER::get_node_list(const QString& state_machine, QStringList* nodes)
{
    if (nodes == nullptr)
        return;
    nodes->clear();
    HDB_INSTANCE_NAME_LIST found;
    find_state_machine_nodes_in_hdb(state_machine, &found);
    for (HDB_INSTANCE_NAME* node : found) {
        const std::string short_hpath = node->get_short_hpath(HDB_HPATH_FORMAT_TYPE(0));
        RURU_CHECK(!short_hpath.empty(), SOURCE);
        nodes->append(to_qstring(short_hpath));
    }
}

void RURU_HDB_MANAGER::get_mnemonic_list(const QString& state_machine, QStringList* state_names,
                                         QStringList* patterns)
{
    if (state_names == nullptr || patterns == nullptr)
        return;
    state_names->clear();
    patterns->clear();
    // Without a hierarchy every answer is empty, as the lists and the node lists are.
    if (m_action_point_root == nullptr)
        return;
    HDB_INSTANCE_NAME_LIST found;
    find_state_machine_nodes_in_hdb(state_machine, &found);
    const int node_count = int(found.size());
    if (!RURU_CHECK(node_count > 0, SOURCE))
        return;
    // One-hot: state i sets bit i, counting from the right.
    for (int i = 0; i < node_count; ++i) {
        const std::string unit_name = found[std::size_t(i)]->get_unit_name_str();
        RURU_CHECK(!unit_name.empty(), SOURCE);
        // Name and pattern are appended together, which keeps the two lists equally long and
        // paired by index.
        state_names->append(state_name_of(to_qstring(unit_name)));
        // Each pattern is as wide as the node count: three nodes give 001, 010 and 100.
        patterns->append(QString(node_count - 1 - i, QLatin1Char('0')) + QLatin1Char('1')
                         + QString(i, QLatin1Char('0')));
    }
}

bool RURU_HDB_MANAGER::verify_node_list(const QStringList& names)
{
    for (const QString& name : names) {
        // The root is tested inside the loop, so an empty list passes even without a hierarchy,
        // while any name then fails.
        if (m_action_point_root == nullptr || m_action_point_root->find_in_descendants(to_host(name), false) == nullptr)
            return false;
    }
    return true;
}

// Shows flagged instances and their flagged children in a message box. Unlike
// get_state_machine_list it applies neither the '~' filter nor the register test, so it can show
// more names than that list.
void RURU_HDB_MANAGER::dump()
{
    if (m_action_point_root == nullptr)
        return;
    QString text;
    for (HDB_DESCENDANT_ITERATOR d = m_action_point_root->begin_descendant();
         d != m_action_point_root->end_descendant(); ++d) {
        for (HDB_NAME_ITERATOR c = (*d)->begin_child(); c != (*d)->end_child(); ++c) {
            if (!(*c)->check_flag(STATE_MACHINE_FLAG))
                continue;
            text += QStringLiteral("state machine: ") + to_qstring((*c)->get_short_hpath(HDB_HPATH_FORMAT_TYPE(0)))
                    + QLatin1Char('\n');
            for (HDB_NAME_ITERATOR g = (*c)->begin_child(); g != (*c)->end_child(); ++g) {
                if ((*g)->check_flag(STATE_MACHINE_FLAG))
                    text += to_qstring((*g)->get_short_hpath(HDB_HPATH_FORMAT_TYPE(0))) + QLatin1Char('\n');
            }
        }
    }
    afcq_message_box(1, text.trimmed());
}
