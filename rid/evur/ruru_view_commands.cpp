// Selection queries the edits share, and the commands that switch enables, inversion and
// basic trigger conditions of the selected rows.

#include "ruru_view.h"

#include "ruru_assert.h"
#include "ruru_msgs.h"
#include "ruru_node.h"
#include "ruru_number.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QAction>
#include <QActionGroup>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QSet>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

// Both numbers are keys for the transaction manager's get_action. The action found under 320 also
// leads, through its action group, to the other conditions.
constexpr AFCQ_ACTION_ENUM ACTION_TRIGGER_CONDITION = 320;
constexpr AFCQ_ACTION_ENUM ACTION_INSERT_TRIGGER_VALUE = 324;
// The fixed entries of the trigger-condition menu: six conditions, a separator, insert value.
constexpr int CONDITION_MENU_FIXED_ENTRIES = 8;

// The enable and disable actions of each flag, as the edit menu sets them.
struct FLAG_ACTIONS {
    AFCQ_ACTION_ENUM enable;
    AFCQ_ACTION_ENUM disable;
};
// The order inside the braces is enable, then disable, so 319 enables and 318 disables. Swapping a
// pair would grey the wrong menu entry in the on_update menu methods below.
constexpr FLAG_ACTIONS TRANSITION_ACTIONS = {319, 318};
constexpr FLAG_ACTIONS STORAGE_ACTIONS = {317, 316};
constexpr FLAG_ACTIONS TRIGGER_ACTIONS = {328, 327};

}  // namespace

// ---- Enables ----

void RURU_VIEW::set_selected_flag(NODE_FLAG flag, bool on)
{
    // A shortcut reaches the command whatever the menu showed.
    if (!is_flag_command_enabled(flag, on))
        return;
    // The action opens only after the guard has passed, so a refused command leaves no open action
    // behind. Each begin_action here needs the matching end_action after the loop.
    m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
    for (int i = 0; i < m_tx_manager->get_node_count(-1); ++i) {
        const bool whole_group = is_selected_parent(i);
        if (!whole_group && !is_selected_child(i))
            continue;
        // A group row sets every member; members of a selected group are covered by it.
        RURU_NODE node(m_tx_manager, i, -1);
        switch (flag) {
            case FLAG_DATA: node.enable_data(on); break;
            case FLAG_TRIGGER: node.enable_trigger(on); break;
            case FLAG_STORAGE: node.enable_storage(on); break;
            case FLAG_TRANSITION: node.enable_transition(on); break;
        }
        // Jumps past the members the group row has already covered. With a selected group at row 4
        // holding 8 members, i becomes 12 and the loop's increment moves on to row 13.
        if (whole_group)
            i += m_tx_manager->get_child_item_count(i, -1);
    }
    m_tx_manager->end_action(RURU_CHECK, -1);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

// Answers whether the command would change at least one selected row, so one such row is enough
// and an empty selection gives false. The menu updates and set_selected_flag both rely on it,
// which keeps the entries and the shortcuts in agreement.
bool RURU_VIEW::is_flag_command_enabled(NODE_FLAG flag, bool on)
{
    if (!is_setup_enabled())
        return false;
    // Storage and transition can only be edited while their columns, 7 and 8, have a width of at
    // least 1. Data and trigger have no such condition.
    if ((flag == FLAG_STORAGE && get_column_width(7) < 1) || (flag == FLAG_TRANSITION && get_column_width(8) < 1))
        return false;
    const int count = m_tx_manager->get_node_count(-1);
    for (int i = 0; i < count; ++i) {
        if (!is_item_selected(i))
            continue;
        const RURU_NODE node(m_tx_manager, i, -1);
        bool partial = false;
        bool value = false;
        switch (flag) {
            case FLAG_DATA: value = node.is_data_enabled(&partial); break;
            case FLAG_TRIGGER: value = node.is_trigger_enabled(&partial, -4); break;
            case FLAG_STORAGE: value = node.is_storage_enabled(&partial); break;
            case FLAG_TRANSITION: value = node.is_transition_enabled(&partial); break;
        }
        // Enabling is offered when a row is off or only partly on, disabling whenever the row
        // reports on. A group reporting on but partial therefore allows both commands, while a
        // fully enabled one allows only disabling.
        if (on ? (!value || partial) : value)
            return true;
    }
    return false;
}

// These slots carry no check of their own, because set_selected_flag tests the same predicate that
// the on_update methods return.
void RURU_VIEW::on_data_enable() { set_selected_flag(FLAG_DATA, true); }
void RURU_VIEW::on_data_disable() { set_selected_flag(FLAG_DATA, false); }
void RURU_VIEW::on_trigger_enable() { set_selected_flag(FLAG_TRIGGER, true); }
void RURU_VIEW::on_trigger_disable() { set_selected_flag(FLAG_TRIGGER, false); }
void RURU_VIEW::on_storage_enable() { set_selected_flag(FLAG_STORAGE, true); }
void RURU_VIEW::on_storage_disable() { set_selected_flag(FLAG_STORAGE, false); }
void RURU_VIEW::on_transition_enable() { set_selected_flag(FLAG_TRANSITION, true); }
void RURU_VIEW::on_transition_disable() { set_selected_flag(FLAG_TRANSITION, false); }
bool RURU_VIEW::on_update_data_enable() { return is_flag_command_enabled(FLAG_DATA, true); }
bool RURU_VIEW::on_update_data_disable() { return is_flag_command_enabled(FLAG_DATA, false); }
bool RURU_VIEW::on_update_trigger_enable() { return is_flag_command_enabled(FLAG_TRIGGER, true); }
bool RURU_VIEW::on_update_trigger_disable() { return is_flag_command_enabled(FLAG_TRIGGER, false); }
bool RURU_VIEW::on_update_storage_enable() { return is_flag_command_enabled(FLAG_STORAGE, true); }
bool RURU_VIEW::on_update_storage_disable() { return is_flag_command_enabled(FLAG_STORAGE, false); }
bool RURU_VIEW::on_update_transition_enable() { return is_flag_command_enabled(FLAG_TRANSITION, true); }
bool RURU_VIEW::on_update_transition_disable() { return is_flag_command_enabled(FLAG_TRANSITION, false); }

// Sets both entries from the current selection each time it runs. The two are computed separately,
// since a mixed selection can leave both enabled at once.
void RURU_VIEW::on_update_transition_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    m_tx_manager->get_action(TRANSITION_ACTIONS.enable)->setEnabled(on_update_transition_enable());
    m_tx_manager->get_action(TRANSITION_ACTIONS.disable)->setEnabled(on_update_transition_disable());
}

void RURU_VIEW::on_update_storage_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    m_tx_manager->get_action(STORAGE_ACTIONS.enable)->setEnabled(on_update_storage_enable());
    m_tx_manager->get_action(STORAGE_ACTIONS.disable)->setEnabled(on_update_storage_disable());
}

void RURU_VIEW::on_update_trigger_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    m_tx_manager->get_action(TRIGGER_ACTIONS.enable)->setEnabled(on_update_trigger_enable());
    m_tx_manager->get_action(TRIGGER_ACTIONS.disable)->setEnabled(on_update_trigger_disable());
}

// ---- Inversion ----

// Any selection in the Data tab may be inverted: with nothing inverted yet the command's
// first case, invert all, would otherwise never be reachable.
bool RURU_VIEW::on_update_invert_signal()
{
    if (!m_tx_manager->is_data_mode(-1))
        return false;
    const int count = m_tx_manager->get_node_count(-1);
    return get_selection_count() > 0;
}

// True only if there is a selection and every selected row is fully inverted. A partly inverted
// group counts as not inverted, so the next command completes it instead of clearing it.
bool RURU_VIEW::are_selected_signals_inverted()
{
    const int count = m_tx_manager->get_node_count(-1);
    bool any = false;
    for (int i = 0; i < count; ++i) {
        if (!is_item_selected(i))
            continue;
        // Without this flag an empty selection would fall through the loop and be reported as
        // inverted.
        any = true;
        bool partial = false;
        if (!RURU_NODE(m_tx_manager, i, -1).is_signal_inverted(&partial) || partial)
            return false;
    }
    return any;
}

void RURU_VIEW::on_invert_signal()
{
    if (!on_update_invert_signal())
        return;
    const int count = m_tx_manager->get_node_count(-1);
    // Must be read before the loop, which changes the very state it tests. With one row inverted
    // and one not, it is false and both rows end up inverted; running the command again then
    // clears both.
    const bool all_inverted = are_selected_signals_inverted();
    m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
    for (int i = 0; i < count; ++i) {
        if (is_item_selected(i))
            RURU_NODE(m_tx_manager, i, -1).enable_signal_inverted(!all_inverted);
    }
    m_tx_manager->end_action(RURU_NO_CHECK, -1);
    update();
}

// ---- Trigger conditions ----

bool RURU_VIEW::is_trigger_condition_enabled()
{
    const int level = m_context_level;
    const int count = m_tx_manager->get_node_count(-1);
    bool trigger_enabled = false;
    // Stops at the first selected row whose trigger is enabled at this level; the other selected
    // rows need not qualify. The level must also have its pattern enabled and not use an advanced
    // trigger.
    for (int i = 0; i < count && !trigger_enabled; ++i)
        trigger_enabled = is_item_selected(i) && RURU_NODE(m_tx_manager, i, -1).is_trigger_enabled(nullptr, level);
    return trigger_enabled && m_tx_manager->is_pattern_enabled(level)
           && !m_tx_manager->is_advanced_trigger(level, -1) && is_trigger_enabled();
}

void RURU_VIEW::on_trigger_condition(QAction* action)
{
    if (action == nullptr || !is_trigger_condition_enabled())
        return;
    // The condition travels as an integer in the action's data, the same value the menu update
    // compares when it sets the tick.
    const auto condition = SDR_DATA_TRIGGER_CONDITION(action->data().toInt());
    m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
    const int count = m_tx_manager->get_node_count(-1);
    for (int i = 0; i < count; ++i) {
        if (is_item_selected(i))
            m_tx_manager->set_trigger(i, m_context_level, condition, -1);
    }
    m_tx_manager->end_action(RURU_CHECK_IF_POWERUP, -1);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}

// Returns the condition shared by all selected rows at this level, or -1 when nothing is selected
// or two rows differ. During the scan, -1 also means that no row has been read yet.
int RURU_VIEW::get_selected_trigger_condition(int level)
{
    int common = -1;
    const int count = m_tx_manager->get_node_count(-1);
    for (int i = 0; i < count; ++i) {
        if (!is_item_selected(i))
            continue;
        // A group row has the condition its members share, as the command sets them all.
        const int members = is_parent_item(i) ? m_tx_manager->get_child_item_count(i, -1) : 0;
        // A group at row 3 with 4 members is read through rows 4 to 7, not through its own row. A
        // plain row, or a group without members, has members 0 and is read once as itself.
        const int first = members > 0 ? i + 1 : i;
        for (int row = first; row <= i + members && row < count; ++row) {
            const int condition = int(RURU_NODE(m_tx_manager, row, -1).get_trigger_pattern(level));
            if (common != -1 && condition != common)
                return -1;
            common = condition;
        }
    }
    return common;
}

void RURU_VIEW::on_update_trigger_condition_menu()
{
    RURU_CHECK(this->m_frame_wnd != NULL, SOURCE);
    // sender() is the menu only when one of its signals started this slot. On a direct call the
    // cast gives null and the menu of column 9 is used.
    auto* menu = qobject_cast<QMenu*>(sender());
    if (menu == nullptr)
        menu = get_column_menu(9);
    if (menu == nullptr)
        return;
    // QMenu::actions returns its own list, so removing entries from the menu below does not shift
    // the indexes being walked.
    const QList<QAction*> actions = menu->actions();
    RURU_CHECK(actions.count() > 0, SOURCE);
    // The mnemonic entries of the last opening go, and with them their group and separator.
    QSet<QObject*> removed;
    for (qsizetype i = actions.count() - 1; i >= CONDITION_MENU_FIXED_ENTRIES; --i) {
        QAction* action = actions.at(i);
        if (!RURU_CHECK(actions.at(i) != NULL, SOURCE))
            continue;
        menu->removeAction(action);
        // Entries are recognised by ownership: a mnemonic group has this view as parent, the
        // separator has the menu. Deleting a group also deletes the actions it owns, so the set
        // holds that group once, however many entries point to it.
        QActionGroup* group = action->actionGroup();
        if (group != nullptr && group->parent() == this)
            removed.insert(group);
        else if (action->parent() == menu)
            removed.insert(action);
    }
    // deleteLater waits for the event loop, so nothing is destroyed while the menu's signal is
    // still being handled. The entries have already left the menu by then.
    for (QObject* object : removed)
        object->deleteLater();

    QAction* condition_action = m_tx_manager->get_action(ACTION_TRIGGER_CONDITION);
    QActionGroup* conditions = condition_action->actionGroup();
    // The tick shows the selected rows' condition, also where it may not change now.
    const int selected_condition = get_selected_trigger_condition(m_context_level);
    // A mixed or empty selection gives -1, which is meant to match no entry and so clears the
    // ticks.
    for (QAction* action : conditions != nullptr ? conditions->actions() : QList<QAction*>{condition_action})
        action->setChecked(action->data().toInt() == selected_condition);
    QAction* insert_value = m_tx_manager->get_action(ACTION_INSERT_TRIGGER_VALUE);
    // An action disabled by itself stays disabled in an enabled group: both are set.
    const auto set_conditions_enabled = [&](bool enabled) {
        if (conditions == nullptr) {
            condition_action->setEnabled(enabled);
            return;
        }
        conditions->setEnabled(enabled);
        for (QAction* action : conditions->actions())
            action->setEnabled(enabled);
    };
    // Leaving here also keeps the mnemonic entries out, as the old ones are gone and new ones are
    // added only further down.
    if (!is_trigger_condition_enabled()) {
        set_conditions_enabled(false);
        insert_value->setEnabled(false);
        return;
    }
    set_conditions_enabled(true);
    insert_value->setEnabled(on_update_insert_trigger_value());

    // Mnemonic entries only when every selected row is a group with one table.
    const int level = m_context_level;
    const int count = m_tx_manager->get_node_count(-1);
    QString table_name;
    for (int i = 0; i < count; ++i) {
        if (!is_item_selected(i))
            continue;
        QString pattern;
        QString name;
        bool numeric = false;
        if (!m_tx_manager->is_parent_item(i, -1) || !get_trigger_string(i, level, &pattern, &numeric)
            || pattern.isEmpty() || !m_tx_manager->get_node_mnemonics_table_name(i, &name) || name.isEmpty()
            || (!table_name.isEmpty() && name != table_name)) {
            // The empty name signals failure, and the break keeps it so. For groups using tables
            // A, B and A, the second clears the name; without the break the third would set it to
            // A again and the list would be offered wrongly.
            table_name.clear();
            break;
        }
        table_name = name;
    }
    if (table_name.isEmpty())
        return;

    SDR_TX_SESSION* session = m_tx_manager->get_tx_session();
    SDR_DATA_SESSION* data_session = session != nullptr ? session->get_data_session() : nullptr;
    SDR_DATA_MNEMONICS* mnemonics = data_session != nullptr ? data_session->get_mnemonics() : nullptr;
    // Needs a name of its own, because constData points into this array and must stay valid during
    // the lookup.
    const QByteArray name = table_name.toUtf8();
    SDR_DATA_MNEMONICS_TABLE* table = mnemonics != nullptr ? mnemonics->find_table(name.constData()) : nullptr;
    // Tested before the separator is added, so a missing or empty table leaves no separator at the
    // end of the menu.
    if (table == nullptr || table->get_num_entries() < 1)
        return;
    QAction* separator = ruru_get_separator_action();
    // This parent is what the cleanup at the next opening looks for; without it the separator
    // would be removed from the menu but not deleted.
    separator->setParent(menu);
    menu->addAction(separator);
    // The view as parent marks the group for that same cleanup, and the group in turn owns the
    // actions created below.
    auto* group = new QActionGroup(this);
    for (int j = 0; j < table->get_num_entries(); ++j) {
        const char* value = table->get_value_at(j);
        const char* symbol = table->get_first_symbol(value);
        const QString value_text = QString::fromUtf8(value != nullptr ? value : "");
        auto* action = new QAction(value_text + QStringLiteral(" : ") + QString::fromUtf8(symbol != nullptr ? symbol : ""),
                                   group);
        // The label joins value and symbol, as in "0101 : IDLE", but the data holds only "0101",
        // so the value need not be parsed back out of the text.
        action->setData(value_text);
    }
    ruru_connect(group, SIGNAL(triggered(QAction*)), this, SLOT(on_mnemonic(QAction*)));
    menu->addActions(group->actions());
}

// Returns the member count shared by all selected groups, or 0 if there is none or the counts
// differ. The scan runs upwards from the last row, so reference becomes the lowest selected group:
// with 8-member groups at rows 2 and 12 it is 12 and the width is 8.
int RURU_VIEW::get_insert_value_width(int* reference)
{
    int width = 0;
    *reference = -1;
    const int count = m_tx_manager->get_node_count(-1);
    for (int i = count - 1; i >= 0; --i) {
        if (!is_selected_parent(i))
            continue;
        const int members = m_tx_manager->get_child_item_count(i, -1);
        if (*reference == -1) {
            *reference = i;
            width = members;
        } else if (members != width) {
            // The reference is already set at this point, so callers must judge by the width and
            // not by the reference.
            return 0;
        }
    }
    return std::max(width, 0);
}

// Covers only the selection's shape. Whether the level may take a condition is tested separately,
// by the menu update and by the command itself.
bool RURU_VIEW::on_update_insert_trigger_value()
{
    int reference = -1;
    return get_insert_value_width(&reference) > 0;
}

void RURU_VIEW::on_insert_trigger_value()
{
    // The shortcut needs what the menu entry needs: the level may take a value now.
    int reference = -1;
    const int width = get_insert_value_width(&reference);
    if (width <= 0 || !is_trigger_condition_enabled())
        return;
    const int level = m_context_level;

    QString pattern;
    bool numeric = false;
    get_trigger_string(reference, level, &pattern, &numeric);
    SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_HEXADECIMAL;
    // Display type and table are read from the reference before the loop below overwrites them.
    // Every selected group then receives the reference's settings in place of its own.
    m_tx_manager->get_node_group_display_type(reference, &display_type, -1);
    bool lsb_to_msb = false;
    if (!m_tx_manager->get_node_lsb_to_msb(reference, &lsb_to_msb))
        RURU_REPORT("this->m_tx_manager->get_node_lsb_to_msb(first_selected_item, &lsb_to_msb)", SOURCE);
    if (lsb_to_msb)
        ruru_reverse_string(&pattern);
    QString table_name;
    m_tx_manager->get_node_mnemonics_table_name(reference, &table_name);

    QString value;
    QString symbol;
    {
        // The texts are copied out before the dialog is destroyed at the end of this block.
        // Cancelling returns before begin_action, so it leaves no open action or change.
        RURU_TRIGGER_VALUE_DLG dialog(pattern, width, this, display_type);
        if (dialog.exec() != QDialog::Accepted)
            return;
        value = dialog.get_value_edit()->text();
        symbol = dialog.get_mnemonic_edit()->text();
    }

    m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
    // The new symbol belongs to the same undo step as the value.
    if (!symbol.isEmpty())
        m_tx_manager->set_node_mnemonics_symbol(reference, value, symbol);
    const int count = m_tx_manager->get_node_count(-1);
    for (int i = count - 1; i >= 0; --i) {
        if (!is_selected_parent(i))
            continue;
        // The steps for each group depend on their order: switch to binary, write the value, then
        // put back the reference's display type and table. The equal widths checked earlier let
        // one value serve every selected group.
        m_tx_manager->set_node_group_display_type(i, SDR_GTYPE_BINARY);
        RURU_NUMBER(value).set_string(m_tx_manager, i, level, -1);
        // The reference's radix comes back with its table: a table alone would leave a
        // mnemonic group showing binary.
        m_tx_manager->set_node_group_display_type(i, display_type);
        if (!table_name.isEmpty())
            m_tx_manager->set_node_mnemonics_table_name(i, table_name);
    }
    // The views are refreshed only after the action has closed, once all groups have been written.
    m_tx_manager->end_action(RURU_CHECK_IF_POWERUP, -1);
    m_tx_manager->update_all_views(nullptr, 0x20000001);
}
