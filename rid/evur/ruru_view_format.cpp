// Bus display formats, bus bit order, name alignment, mnemonic tables as display formats and
// as trigger conditions, and the mnemonic-table plug-in commands.

#include "ruru_view.h"

#include "acf_assignment.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_mnemonic_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

#include <algorithm>

namespace {

// Location text passed to RURU_CHECK and RURU_REPORT. It names the view, not this one file.
const char* const SOURCE = "rid/evur/ruru_view";

// Serves twice in the menu update: as the start value before a bus has been read, and as the
// result when the selected buses differ.
constexpr int NO_COMMON_FORMAT = 13;  // SDR_GTYPE_INVALID
// Types 0 and 12 have no slot in FORMAT_ACTIONS. Their menu entries are built at run time and told
// apart by text, so the table name matters as well as the type.
constexpr int MNEMONIC_TABLE_FORMAT = 0;
constexpr int PLUGIN_FORMAT = 12;
// The frame's fixed part of the submenu: seven radixes, a separator, two charts, a separator
// and two signed charts.
constexpr int FIXED_FORMAT_ENTRIES = 13;

// The action of each display type 1..11 (index = type).
constexpr AFCQ_ACTION_ENUM FORMAT_ACTIONS[] = {0, 289, 297, 296, 298, 290, 293, 287, 288, 291, 294, 295};
// The chart entries, offered only in the Data tab.
constexpr AFCQ_ACTION_ENUM CHART_ACTIONS[] = {288, 291, 294, 295};

constexpr AFCQ_ACTION_ENUM ACTION_LSB_FIRST = 309;
constexpr AFCQ_ACTION_ENUM ACTION_MSB_FIRST = 311;
constexpr AFCQ_ACTION_ENUM ACTION_ALIGN_LEFT = 285;
constexpr AFCQ_ACTION_ENUM ACTION_ALIGN_RIGHT = 286;

// Pattern characters of a mnemonic entry and the condition each sets.
struct PATTERN_CONDITION {
    QChar character;
    int condition;
};
// Matching is exact and case-sensitive. Two characters may share a condition: '0' and 'L' both set
// 4, '1' and 'H' both set 3.
constexpr PATTERN_CONDITION PATTERN_CONDITIONS[] = {
    {u'0', 4}, {u'L', 4}, {u'1', 3}, {u'H', 3}, {u'R', 5}, {u'F', 6}, {u'E', 7}, {u'X', 8},
};
// The same number as the 'X' entry above, so an explicit X and an untouched reset mean the same.
constexpr int DONT_CARE = 8;

// Returns -1 for a character outside the table; on_mnemonic then writes nothing for that position.
int pattern_condition(QChar c)
{
    for (const PATTERN_CONDITION& entry : PATTERN_CONDITIONS)
        if (entry.character == c)
            return entry.condition;
    return -1;
}

}  // namespace

// ---- Display format ----

bool RURU_VIEW::is_bus_command_enabled()
{
    // Shared gate of the bus format and bit order commands and of their menu updates, so an entry
    // is enabled by the same rule that the command applies when it runs. An empty selection, or
    // one without a bus, gives false.
    if (m_tx_manager->is_advanced_mode(nullptr) || !is_setup_enabled())
        return false;
    const int count = fit_selection();
    for (int i = 0; i < count; ++i)
        if (is_selected_parent(i))
            return true;
    return false;
}

// Works in three steps: find the format the selected buses share, rebuild the entries behind the
// fixed part from the current tables, then tick and enable. The ticking comes before the enabling
// test so that a locked setup still shows its format.
void RURU_VIEW::on_update_bus_display_format_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    if (m_frame_wnd == nullptr)
        return;
    // Checking one action of an exclusive group unticks the others, and unchecking it again leaves
    // none ticked. Without this the tick of an earlier selection would survive when the buses now
    // differ.
    m_tx_manager->get_action(290)->setChecked(true);
    m_tx_manager->get_action(290)->setChecked(false);

    // The format the selected buses share, 13 when they differ.
    int common = NO_COMMON_FORMAT;
    QString common_table;
    bool any = false;
    const int count = fit_selection();
    for (int i = 0; i < count; ++i) {
        if (!is_selected_parent(i))
            continue;
        SDR_DATA_GROUP_DISPLAY_TYPE type_value = SDR_DATA_GROUP_DISPLAY_TYPE(NO_COMMON_FORMAT);
        const int type = m_tx_manager->get_node_group_display_type(i, &type_value) ? int(type_value)
                                                                                   : NO_COMMON_FORMAT;
        QString table;
        // For these two types an equal number is not enough. Two buses of type 0 with tables "A"
        // and "B" count as different: common goes back to 13 and common_table is emptied, so no
        // table entry is ticked.
        const bool named = type == MNEMONIC_TABLE_FORMAT || type == PLUGIN_FORMAT;
        if (named)
            m_tx_manager->get_node_mnemonics_table_name(i, &table);
        any = true;
        if (common == NO_COMMON_FORMAT) {
            common = type;
            if (named)
                common_table = table;
        } else if (type != common || (named && table != common_table)) {
            common = NO_COMMON_FORMAT;
            common_table.clear();
            break;
        }
    }

    QMenu* sub_menu = m_frame_wnd->get_bus_display_format_menu();
    if (!RURU_CHECK(sub_menu != NULL, SOURCE))
        return;
    const QList<QAction*> actions = sub_menu->actions();
    if (!RURU_CHECK(actions.count() > 0, SOURCE))
        return;
    QActionGroup* group = actions.at(0)->actionGroup();
    // Indexes 0 to 12 are the fixed entries and stay. With 16 actions, 15, 14 and 13 go, the
    // separator among them. The list is a copy, so removing from the menu does not disturb the
    // loop.
    for (qsizetype i = actions.count() - 1; i >= FIXED_FORMAT_ENTRIES; --i) {
        if (!RURU_CHECK(actions.at(i) != NULL, SOURCE))
            continue;
        QAction* action = actions.at(i);
        sub_menu->removeAction(action);
        if (group != nullptr)
            group->removeAction(action);
        // Only actions parented to the submenu are deleted here; one with another owner is just
        // taken out. deleteLater waits for the event loop, in case the action is still in use
        // during this call.
        if (action->parent() == sub_menu)
            action->deleteLater();
    }

    bool separated = false;
    // Adds one table entry, preceded by a separator the first time. With no tables at all the menu
    // therefore does not end in a stray separator.
    const auto add_entry = [&](const QString& text, int type, bool enabled) {
        if (!separated) {
            QAction* separator = ruru_get_separator_action();
            // The submenu must be the parent, or the clean-up loop above would not delete the
            // separator at the next rebuild.
            separator->setParent(sub_menu);
            sub_menu->addAction(separator);
            separated = true;
        }
        auto* action = new QAction(text, sub_menu);
        action->setCheckable(true);
        // on_bus_display_format reads the type back from this data and, for type 0, the table name
        // from the action's text. Text and data must stay in that form.
        action->setData(type);
        if (group != nullptr)
            group->addAction(action);
        action->setEnabled(enabled);
        // When no table is shared common_table is empty, and both callers pass only non-empty
        // texts, so nothing is ticked by accident.
        action->setChecked(text == common_table);
        sub_menu->addAction(action);
    };

    SDR_TX_SESSION* session = m_tx_manager->get_tx_session();
    SDR_DATA_SESSION* data_session = RURU_CHECK(session != NULL, SOURCE) ? session->get_data_session() : nullptr;
    SDR_DATA_MNEMONICS* mnemonics = nullptr;
    if (session != nullptr && RURU_CHECK(data_session != NULL, SOURCE))
        mnemonics = data_session->get_mnemonics();
    // Each missing link of the chain from session to mnemonics is reported once and only skips the
    // table entries; the rest of the menu is still updated.
    if (data_session != nullptr && RURU_CHECK(mnemonics != NULL, SOURCE)) {
        for (int t = 0; t < mnemonics->get_num_tables(); ++t) {
            SDR_DATA_MNEMONICS_TABLE* table = mnemonics->get_table_at(t);
            if (!RURU_CHECK(table != NULL, SOURCE))
                continue;
            const char* name = table->get_name();
            if (name != nullptr && *name != '\0')
                add_entry(QString::fromUtf8(name), MNEMONIC_TABLE_FORMAT, true);
        }
    }
    // Plug-in tables come from the selected buses themselves and not from the session's list. They
    // are added disabled: they show what a bus uses but cannot be chosen.
    for (int i = 0; i < count; ++i) {
        if (!is_selected_parent(i))
            continue;
        QString text;
        if (m_tx_manager->get_plugin_mnemonic_table_name_menu_string(&text, i, nullptr) && !text.isEmpty())
            add_entry(text, PLUGIN_FORMAT, false);
    }

    // Ticked by the selected buses' format even where it may not change now.
    if (common >= 1 && common <= 11)
        m_tx_manager->get_action(FORMAT_ACTIONS[common])->setChecked(true);
    if (group == nullptr)
        return;
    // The command's own question: selected buses that may change now.
    if (!any || !is_bus_command_enabled()) {
        // The actions are disabled one by one as well as through the group.
        group->setEnabled(false);
        for (QAction* action : group->actions())
            action->setEnabled(false);
        return;
    }
    group->setEnabled(true);
    const QList<QAction*> now = sub_menu->actions();
    // QActionGroup::setEnabled(true) leaves an action alone that was disabled explicitly, as the
    // branch above does. The fixed entries therefore have to be enabled again one by one.
    for (qsizetype i = 0; i < now.count() && i < FIXED_FORMAT_ENTRIES; ++i)
        now.at(i)->setEnabled(true);
    const bool data_tab = m_tx_manager->is_data_mode(-1);
    // Has to follow the loop above, which has just enabled the charts along with the other fixed
    // entries.
    for (AFCQ_ACTION_ENUM id : CHART_ACTIONS)
        m_tx_manager->get_action(id)->setEnabled(data_tab);
    for (QAction* action : group->actions())
        if (action->data().toInt() == PLUGIN_FORMAT && !action->isSeparator())
            action->setEnabled(false);
}

// Applies the chosen entry to every selected bus inside one begin_action/end_action pair; the
// views are updated after the pair is closed.
void RURU_VIEW::on_bus_display_format(QAction* action)
{
    if (action == nullptr || !is_bus_command_enabled())
        return;
    m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
    const int id_type = action->data().toInt();
    if (id_type == NO_COMMON_FORMAT)
        RURU_REPORT("id_type != SDR_GTYPE_INVALID", SOURCE);
    const int count = fit_selection();
    for (int i = 0; i < count; ++i) {
        if (!is_selected_parent(i))
            continue;
        m_tx_manager->set_node_group_display_type(i, SDR_DATA_GROUP_DISPLAY_TYPE(id_type));
        // For type 0 the entry's text is the table name. The fixed radixes and charts need no
        // name.
        if (id_type == MNEMONIC_TABLE_FORMAT)
            m_tx_manager->set_node_mnemonics_table_name(i, action->text());
    }
    m_tx_manager->end_action(RURU_NO_CHECK, -1);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

// ---- Bit order, alignment ----

void RURU_VIEW::on_bus_order(QAction* action)
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    if (action == nullptr || !is_bus_command_enabled())
        return;
    m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
    // The direction comes from which action was triggered: the LSB first action gives true, and
    // any other action passed in means MSB first.
    const bool lsb = action == m_tx_manager->get_action(ACTION_LSB_FIRST);
    const int count = fit_selection();
    for (int i = 0; i < count; ++i)
        if (is_selected_parent(i))
            m_tx_manager->set_node_lsb_to_msb(i, lsb);
    m_tx_manager->end_action(RURU_NO_CHECK, -1);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

// Called with the id of one of the two order entries. That id decides which order counts as
// wanted, so the same code serves both.
void RURU_VIEW::on_update_bus_order(AFCQ_ACTION_ENUM id)
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    QAction* action = m_tx_manager->get_action(id);
    if (m_tx_manager->is_advanced_mode(nullptr)) {
        action->setEnabled(false);
        action->setChecked(false);
        return;
    }
    // Checked by the selected buses' order even where it may not change now.
    const bool want = id == ACTION_LSB_FIRST;
    bool wanted = false;
    bool other = false;
    const int count = fit_selection();
    // Stops as soon as both orders have been seen, since further buses cannot change the result.
    for (int i = 0; i < count && !(wanted && other); ++i) {
        if (!is_selected_parent(i))
            continue;
        bool lsb_to_msb = false;
        m_tx_manager->get_node_lsb_to_msb(i, &lsb_to_msb);
        if (lsb_to_msb == want)
            wanted = true;
        else
            other = true;
    }
    // With one LSB first and one MSB first bus, wanted and other are both true: the entry is
    // enabled but not ticked, and so is its counterpart. With no bus selected both are false and
    // it is disabled.
    action->setEnabled((wanted || other) && is_bus_command_enabled());
    action->setChecked(wanted && !other);
}

void RURU_VIEW::on_view_align_left()
{
    m_tx_manager->set_align_left(true);
}

void RURU_VIEW::on_view_align_right()
{
    m_tx_manager->set_align_left(false);
}

void RURU_VIEW::on_update_alignment()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    QAction* left = m_tx_manager->get_action(ACTION_ALIGN_LEFT);
    QAction* right = m_tx_manager->get_action(ACTION_ALIGN_RIGHT);
    // With nothing loaded both entries are disabled and lose their tick, so neither suggests an
    // alignment in force.
    if (m_tx_manager->is_empty()) {
        for (QAction* action : {left, right}) {
            action->setEnabled(false);
            action->setChecked(false);
        }
        return;
    }
    left->setEnabled(true);
    right->setEnabled(true);
    if (m_tx_manager->get_align_left())
        left->setChecked(true);
    else
        right->setChecked(true);
}

// ---- Mnemonic tables ----

bool RURU_VIEW::is_mnemonic_table_setup_enabled()
{
    // The tables belong to an open setup.
    return !m_tx_manager->is_advanced_mode(nullptr) && !m_tx_manager->is_empty();
}

void RURU_VIEW::on_mnemonic_table_setup()
{
    // The frame is tested first so that a null one is reported even when the command is disabled.
    if (!RURU_CHECK(this->m_frame_wnd != NULL, SOURCE) || !is_mnemonic_table_setup_enabled())
        return;
    RURU_MNEMONIC_DLG dialog(this, m_frame_wnd);
    dialog.exec();
}

// Writes a mnemonic value as trigger conditions, one character per bus member, at the level held
// in m_context_level. The value is matched from its last character, so when lengths differ the
// leading characters or members are the ones left out.
void RURU_VIEW::on_mnemonic(QAction* action)
{
    if (action == nullptr || !is_trigger_condition_enabled())
        return;
    const QString value = action->data().toString();
    if (value.isEmpty()) {
        RURU_REPORT("value != \"\"", SOURCE);
        return;
    }
    const int level = m_context_level;
    const int count = fit_selection();
    bool written = false;
    // One undo step for the command, whatever the number of buses.
    m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
    for (int g = 0; g < count; ++g) {
        if (!is_selected_parent(g))
            continue;
        const int members = get_child_item_count(g);
        bool lsb_to_msb = false;
        m_tx_manager->get_node_lsb_to_msb(g, &lsb_to_msb);
        QString pattern = value;
        // The value is written most significant character first, so for an LSB first bus it is
        // turned round to run in row order.
        if (lsb_to_msb)
            ruru_reverse_string(&pattern);
        // Cuts the same characters for either order. "1010" on two members keeps "10" on an MSB
        // first bus; reversed to "0101", it keeps "01" on an LSB first bus, which is the same pair
        // in row order.
        if (pattern.size() > members)
            pattern = lsb_to_msb ? pattern.left(members) : pattern.right(members);
        // A short pattern goes to the low-order end. For "10" on an MSB first bus at node 5 with 4
        // members, first = 5 + 4 + 1 - 2 = 8, so node 8 gets '1' and node 9 gets '0'. On an LSB
        // first bus it starts at node 6.
        const int first = lsb_to_msb ? g + 1 : g + members + 1 - int(pattern.size());
        // The reset comes before the member loop, so that the conditions written from the
        // characters are the last ones set.
        m_tx_manager->set_trigger(g, level, SDR_DATA_TRIGGER_CONDITION(DONT_CARE), -1);
        written = true;
        // Stops at the end of the nodes, at the first node that is no group member, or at the end
        // of the pattern, so a neighbouring bus is never written. A bus without members leaves the
        // pattern empty and the loop does nothing.
        for (int k = 0; first + k < count && m_tx_manager->is_group_member(first + k) && k < pattern.size(); ++k) {
            const int condition = pattern_condition(pattern.at(k));
            if (condition != -1)
                m_tx_manager->set_trigger(first + k, level, SDR_DATA_TRIGGER_CONDITION(condition), -1);
        }
    }
    m_tx_manager->end_action(RURU_CHECK_IF_POWERUP, -1);
    // A bus reset to Don't Care changed as well, whether or not a character mapped.
    if (written)
        m_tx_manager->update_all_views(nullptr, 0x20000001);
}

// ---- Plug-ins ----

void RURU_VIEW::on_update_plugin_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    if (m_frame_wnd == nullptr)
        return;
    QMenu* sub_menu = m_frame_wnd->get_plugin_menu();
    if (!RURU_CHECK(sub_menu != NULL, SOURCE))
        return;
    // The submenu carries its action group as a dynamic property. Without one the entries are
    // still listed, only ungrouped.
    const QVariant property = sub_menu->property("action group");
    auto* group = property.canConvert<QActionGroup*>() ? property.value<QActionGroup*>() : nullptr;
    // The whole list is rebuilt at each update. actions() returns a copy, so entries can be
    // removed while looping.
    for (QAction* action : sub_menu->actions()) {
        sub_menu->removeAction(action);
        if (group != nullptr)
            group->removeAction(action);
        if (action->parent() == sub_menu)
            action->deleteLater();
    }
    QStringList names = m_tx_manager->get_plugin_names();
    names.sort();
    ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
    RURU_CHECK(acf_mgr != NULL, SOURCE);
    // Without an open project the names stay visible but disabled; a null manager counts as no
    // project.
    const bool project = acf_mgr != nullptr && acf_mgr->is_project_open();
    for (const QString& name : names) {
        auto* action = new QAction(name, sub_menu);
        action->setEnabled(project);
        if (group != nullptr)
            group->addAction(action);
        sub_menu->addAction(action);
    }
}

void RURU_VIEW::on_plugin(QAction* action)
{
    // The submenu's own rule: a project, an idle open setup that allows all changes.
    if (action == nullptr || !is_node_import_enabled(true))
        return;
    // The tab is switched and the views told before the edit begins, so the change of tab stays
    // outside the action below.
    m_tx_manager->set_int_state(-1, "active tab", 1);
    m_tx_manager->update_all_views(nullptr, 0x20000040);
    m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
    // The entry's text is the lookup key, so the menu must show the names exactly as
    // get_plugin_names gives them.
    m_tx_manager->open_plugin(action->text());
    // The plug-in names the nodes: checked against the design at once, as the finder's are.
    m_tx_manager->check_node_validity(-1);
    m_tx_manager->end_action(RURU_CHECK, -1);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

// True as soon as one selected bus has a non-empty plug-in table name. on_plugin_options asks this
// again before it acts.
bool RURU_VIEW::on_update_plugin_options()
{
    if (m_tx_manager->is_advanced_mode(nullptr) || get_selection_count() == 0)
        return false;
    const int count = fit_selection();
    for (int i = 0; i < count; ++i) {
        QString text;
        if (is_selected_parent(i) && m_tx_manager->get_plugin_mnemonic_table_name_menu_string(&text, i, nullptr)
            && !text.isEmpty())
            return true;
    }
    return false;
}

void RURU_VIEW::on_plugin_options()
{
    if (!on_update_plugin_options())
        return;
    // The list owns the records gathered here. They must live until get_plugin_user_options
    // returns and are freed right after it; a new early return between the two would leak them.
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> records;
    const int count = fit_selection();
    for (int i = 0; i < count; ++i)
        if (is_selected_parent(i))
            if (RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* record = m_tx_manager->get_plugin_struct(i))
                records.append(record);
    if (records.isEmpty())
        return;
    m_tx_manager->get_plugin_user_options(&records);
    qDeleteAll(records);
}
