// Node-list commands that change which rows exist and what they are called (group, ungroup,
// delete, aliases), the locate commands that hand selected nodes to other tools, and the
// state-machine node commands.

#include "ruru_view.h"

#include "acf_assignment.h"
#include "afcq_dialog.h"
#include "hdb_design.h"
#include "msg_location.h"
#include "qui_frame.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_node.h"
#include "ruru_state_machine_dlg.h"
#include "ruru_tx_manager.h"

#include <QAction>
#include <QApplication>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

// Borrows the compiler action point of the project database for one locate operation, under
// the operation's own tag, and gives it back when the operation ends.
class LOCATE_ACTION_POINT {
public:
    explicit LOCATE_ACTION_POINT(const char* caller) : m_caller(caller)
    {
        m_manager = DBMUI_MANAGER::get_dbmui_manager(0xABCD);
        if (m_manager == nullptr)
            return;
        m_manager->set_hdb_cmp_manager(hdb_get_cmp_manager());
        m_manager->set_ui_name_mgr(hdb_get_ui_name_mgr());
        m_instance = m_manager->get_hdb_cmp_action_pt_instance(caller, 0, false, nullptr);
    }
    ~LOCATE_ACTION_POINT()
    {
        if (m_instance != nullptr)
            m_manager->unget_hdb_cmp_action_pt_instance(&m_instance, m_caller);
    }
    LOCATE_ACTION_POINT(const LOCATE_ACTION_POINT&) = delete;
    LOCATE_ACTION_POINT& operator=(const LOCATE_ACTION_POINT&) = delete;

    HDB_ACTION_PT_INSTANCE* get() const { return m_instance; }
    // The design hierarchy name of a node row, null when the design does not know it.
    HDB_INSTANCE_NAME* find(RURU_TX_MANAGER* manager, int node) const
    {
        if (m_instance == nullptr)
            return nullptr;
        const char* name = RURU_NODE(manager, node, -1).get_name();
        return name != nullptr && *name != '\0' ? m_instance->get_instance_name(name) : nullptr;
    }

private:
    const char* m_caller;
    DBMUI_MANAGER* m_manager = nullptr;
    HDB_ACTION_PT_INSTANCE* m_instance = nullptr;
};

}  // namespace

// ---- Group and ungroup ----

bool RURU_VIEW::on_update_node_group()
{
    // Groups change the node list: not under a lock, nor while acquiring.
    if (m_tx_manager->is_advanced_mode(nullptr) || !is_setup_enabled())
        return false;
    const int count = fit_selection();
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (!is_item_selected(i))
            continue;
        if (!m_tx_manager->is_standalone_node(i))
            return false;
        any = true;
    }
    return any;
}

void RURU_VIEW::on_node_group()
{
    // A shortcut reaches the command whatever the menu showed.
    if (!on_update_node_group())
        return;
    const int count = fit_selection();
    m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
    int first = -1;
    int insert_at = -1;
    int grouped = 0;
    for (int i = 0; i < count; ++i) {
        if (!is_item_selected(i))
            continue;
        if (first == -1) {
            first = i;
            insert_at = i + 1;
        } else if (insert_at != i) {
            // Rows insert_at..i-1 move down by one; the rows after i keep their places, so
            // the flags still ahead of the walk stay right.
            const int rc_index = m_tx_manager->move_before_node(i, i, insert_at, false);
            if (rc_index < 0)
                RURU_REPORT("rc_index >= 0", SOURCE);
            ++insert_at;
        } else {
            insert_at = i + 1;
        }
        ++grouped;
    }
    m_tx_manager->group_node(first, first + grouped - 1);
    m_tx_manager->end_action(RURU_NO_CHECK, -1);
    select_all_items(false);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

bool RURU_VIEW::on_update_node_ungroup()
{
    if (m_tx_manager->is_advanced_mode(nullptr) || !is_setup_enabled())
        return false;
    const int count = fit_selection();
    for (int i = 0; i < count; ++i)
        if (is_selected_parent(i))
            return true;
    return false;
}

void RURU_VIEW::on_node_ungroup()
{
    if (!on_update_node_ungroup())
        return;
    m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
    bool changed = false;
    // From the end, so that the rows not visited yet keep their indices.
    for (int i = fit_selection() - 1; i >= 0; --i)
        if (is_selected_parent(i) && m_tx_manager->ungroup_node(i))
            changed = true;
    m_tx_manager->end_action(RURU_NO_CHECK, -1);
    if (!changed)
        return;
    select_all_items(false);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

// ---- Delete ----

bool RURU_VIEW::on_update_edit_delete()
{
    // A node deleted is a node the device no longer taps, from the Setup and Data tabs alike;
    // the rows that "Allow incremental route changes only" lets go are the host's to tell.
    if (m_tx_manager->is_advanced_mode(nullptr) || !m_tx_manager->is_edit_allowed(RURU_EDIT_ROUTE))
        return false;
    const int count = fit_selection();
    for (int i = 0; i < count; ++i)
        if (is_item_selected(i) && m_tx_manager->is_node_deletable(i))
            return true;
    return false;
}

void RURU_VIEW::on_edit_delete()
{
    if (!hasFocus())
        return;
    if (!on_update_edit_delete())
        return;
    // A route edit; the step counts as a setup edit when it deletes nodes the compile placed.
    m_tx_manager->begin_action(-1, RURU_EDIT_ROUTE);
    unselect_plugin_group_member_items();

    // Whole groups: the group row, or its first and last member, or its only member.
    int count = fit_selection();
    int first_member = -1;
    for (int i = 0; i < count; ++i) {
        if (!is_item_selected(i) || !m_tx_manager->is_node_deletable(i)) {
            // A remembered first member belongs to its own group only: the next group
            // starts afresh, selected or not.
            if (m_tx_manager->is_group_node(i))
                first_member = -1;
            continue;
        }
        if (m_tx_manager->is_group_node(i)) {
            i = select_all_group_member_items(i, true);
            first_member = -1;
        } else if (!m_tx_manager->is_group_member(i)) {
            first_member = -1;
        } else {
            if (m_tx_manager->is_first_group_member(i))
                first_member = i;
            if (m_tx_manager->is_last_group_member(i)) {
                if (first_member != -1) {
                    i = select_all_group_member_items(first_member - 1, true);
                    first_member = -1;
                } else if (i > 0 && m_tx_manager->is_group_node(i - 1)) {
                    i = select_all_group_member_items(i - 1, true);
                    first_member = -1;
                }
            }
        }
    }

    // Selection and deletability as they stand before the first deletion.
    std::vector<bool> selected(std::size_t(count), false);
    std::vector<bool> deletable(std::size_t(count), false);
    for (int i = 0; i < count; ++i) {
        selected[std::size_t(i)] = is_item_selected(i);
        deletable[std::size_t(i)] = selected[std::size_t(i)] && m_tx_manager->is_node_deletable(i);
    }
    int deleted = 0;
    for (int i = 0; i < count;) {
        if (!deletable[std::size_t(i)]) {
            ++i;
            continue;
        }
        // A range ends at the first row that is not selected or may not be deleted: under
        // "Allow incremental route changes only" a protected row may follow a deletable one.
        int j = i + 1;
        while (j < count && deletable[std::size_t(j)])
            ++j;
        deleted += m_tx_manager->delete_node(i - deleted, j - 1 - deleted);
        i = j;
    }

    m_tx_manager->end_action(RURU_CHECK, -1);
    select_all_items(false);
    m_tx_manager->update_all_views(nullptr, 0x20000007);
}

// ---- Aliases, rename ----

bool RURU_VIEW::on_update_node_remove_alias()
{
    const int count = fit_selection();
    for (int i = 0; i < count; ++i) {
        if (!is_item_selected(i))
            continue;
        QString alias;
        if (m_tx_manager->get_node_alias(i, &alias) && !alias.isEmpty())
            return true;
    }
    return false;
}

void RURU_VIEW::on_node_remove_alias()
{
    // An alias only labels its row: no lock mode guards it, as none guards the alias editor.
    if (!on_update_node_remove_alias())
        return;
    m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
    const int count = fit_selection();
    for (int i = 0; i < count; ++i)
        if (is_item_selected(i))
            m_tx_manager->set_node_alias(i, QString());
    m_tx_manager->end_action(RURU_NO_CHECK, -1);
    update();
}

bool RURU_VIEW::on_update_node_set_alias()
{
    const int count = fit_selection();
    int seen = 0;
    for (int i = 0; i < count && seen < 2; ++i) {
        if (!is_item_selected(i))
            continue;
        ++seen;
        m_edit_node = i;
    }
    return seen == 1;
}

bool RURU_VIEW::on_update_node_rename()
{
    m_edit_node = get_selected_item();
    // A node's name is the design signal it taps: a new name taps another signal, which
    // only a setup open to all changes may do, and not while it acquires.
    if (m_edit_node == -1 || m_frame_wnd == nullptr || m_tx_manager->is_advanced_mode(nullptr)
        || m_tx_manager->is_veltor_generated() || !is_setup_enabled())
        return false;
    return true;
}

void RURU_VIEW::on_update_alias_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    m_tx_manager->get_action(315)->setEnabled(on_update_node_set_alias());
    m_tx_manager->get_action(302)->setEnabled(on_update_node_remove_alias());
}

// ---- Locate ----

void RURU_VIEW::on_locate_design_file()
{
    if (!hasFocus())
        return;
    LOCATE_ACTION_POINT point("RURU_VIEW::do_locate_in_design_file");
    if (point.get() == nullptr)
        return;
    const int count = fit_selection();
    for (int i = 0; i < count; ++i) {
        if (!is_selected_child(i))
            continue;
        HDB_INSTANCE_NAME* name = point.find(m_tx_manager, i);
        if (name == nullptr)
            continue;
        const std::string node_name = RURU_NODE(m_tx_manager, i, -1).get_name();
        const auto open_location = [&node_name](const std::string& location) {
            MSG_GEN_LOCATION_SCHEMA schema;
            schema.set_file_location(location);
            schema.set_node_name(node_name);
            qui_locate_to_design_file(&schema, false);
        };
        if (!name->get_src_location().empty()) {
            open_location(name->get_src_location());
            continue;
        }
        const HDB_INAME_SCHEMA* iname_schema = name->get_schema();
        if (!RURU_CHECK(iname_schema != NULL, SOURCE))
            continue;
        const std::string entity = iname_schema->get_entity_id().get_string();
        const HDB_ENTITY* found = point.get()->find_entity(entity.c_str(), false);
        if (found != nullptr && found->has_src_file() && !found->get_src_location().empty())
            open_location(found->get_src_location());
    }
}

void RURU_VIEW::on_locate(CLSID locate_target)
{
    if (!hasFocus())
        return;
    LOCATE_ACTION_POINT point("RURU_VIEW::do_locate_triggered");
    if (point.get() == nullptr)
        return;
    HDB_NAME_MGR* names = hdb_get_ui_name_mgr();
    MSG_GEN_LOCATION_SCHEMA schema;
    const int count = fit_selection();
    for (int i = 0; i < count; ++i) {
        if (!is_selected_child(i))
            continue;
        if (HDB_INSTANCE_NAME* name = point.find(m_tx_manager, i))
            schema.add_object(new MSG_GEN_LOC_NODE(names->get_iname_id(name)));
    }
    qui_locate(locate_target, &schema, false);
}

void RURU_VIEW::on_update_locate()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    if (m_frame_wnd == nullptr || !hasFocus())
        return;
    AFCQ_LOCATE_MENU* menu = m_frame_wnd->get_locate_menu();
    LOCATE_ACTION_POINT point("RURU_VIEW::on_update_locate");
    const int count = fit_selection();
    int row = -1;
    for (int i = 0; i < count && row == -1; ++i)
        if (is_selected_child(i))
            row = i;
    const bool found = m_tx_manager->can_locate() && get_selection_count() == 1 && row != -1
                       && point.find(m_tx_manager, row) != nullptr;
    qui_enable_locate_menu_actions(menu, found ? 2u : 0xFFFFFFFFu);
    menu->get_design_file_action()->setEnabled(found);
}

// ---- State machines ----

bool RURU_VIEW::is_node_import_enabled(bool need_all_changes)
{
    ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
    const bool project = acf_mgr != nullptr && acf_mgr->is_project_open();
    // New nodes need a compile; new mnemonics of nodes there only not to change under a capture.
    return !m_tx_manager->is_empty() && project
           && m_tx_manager->is_edit_allowed(need_all_changes ? RURU_EDIT_SETUP : RURU_EDIT_RUNTIME);
}

void RURU_VIEW::on_node_add_state_machine()
{
    if (!RURU_CHECK(this->m_frame_wnd != NULL, SOURCE) || !is_node_import_enabled(true))
        return;
    RURU_STATE_MACHINE_DLG dialog(m_frame_wnd, false, this);
    dialog.exec();
}

void RURU_VIEW::on_node_recreate_state_machine_mnemonics()
{
    if (!RURU_CHECK(this->m_frame_wnd != NULL, SOURCE) || !is_node_import_enabled(false))
        return;
    RURU_STATE_MACHINE_DLG dialog(m_frame_wnd, true, this);
    dialog.exec();
}
