// Editor modes, power-up triggers, instances and access to the advanced conditions.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"
#include "ruru_layout_widget.h"
#include "ruru_msgs.h"
#include "ruru_object.h"
#include "ruru_trigger_object.h"

#include <QTabWidget>

namespace {
// Works out from the open tab which editor mode applies, and from that which trigger level the
// advanced-condition methods act on. Levels from 0 up are trigger levels; -3 to -1 are storage
// qualifier conditions, and adding 3 turns them into the slots 0 to 2 the trigger object expects.
// Undo state, object list and kept flag are all reached through the level of the shown tab. The
// methods that add, remove or split instances shift entry indexes, so they take the entry keys
// first and call follow_entries afterwards, before the selection is settled.
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// A condition without a letter, such as SDR_COND_ADVANCED, gives '\0'. The pattern builder tests
// for that and appends nothing.
char condition_char(SDR_DATA_TRIGGER_CONDITION c)
{
    switch (c) {
    case SDR_COND_HIGH: return '1';
    case SDR_COND_LOW: return '0';
    case SDR_COND_RISING_EDGE: return 'R';
    case SDR_COND_FALLING_EDGE: return 'F';
    case SDR_COND_EITHER_EDGE: return 'E';
    case SDR_COND_DONT_CARE: return 'X';
    default: return '\0';
    }
}
}  // namespace

// Gives null when there is no layout widget. Callers differ on what that means: is_data_mode
// answers false, is_setup_mode answers true.
QTabWidget* RURU_TX_MANAGER::get_tab_widget(int instance) const
{
    return m_layout_widget != nullptr ? m_layout_widget->get_data_setup_tab_widget(instance) : nullptr;
}

// Tab 0 is the Data tab. The answer also steers get_nodes, so it decides whether a row index
// refers to the signal set or to the trigger.
bool RURU_TX_MANAGER::is_data_mode(int instance)
{
    if (is_wizard_mode())
        return false;
    QTabWidget* tabs = get_tab_widget(instance);
    return tabs != nullptr && tabs->currentIndex() == 0;
}

// Outside the wizard, a manager without tabs counts as being in setup mode, so code without an
// editor window works on the trigger's list.
bool RURU_TX_MANAGER::is_setup_mode()
{
    if (is_wizard_mode())
        return false;
    QTabWidget* tabs = get_tab_widget(-1);
    return tabs == nullptr || tabs->currentIndex() == 1;
}

// Tabs from index 2 on are either the state tab or advanced tabs, and their text tells them apart.
// An empty tab widget has index -1 and is turned away by the same test.
bool RURU_TX_MANAGER::is_state_mode()
{
    QTabWidget* tabs = get_tab_widget(-1);
    if (tabs == nullptr || tabs->currentIndex() < 2)
        return false;
    return tabs->tabText(tabs->currentIndex()) == QLatin1String(RURU_LAYOUT_WIDGET::STATE_TAB_TEXT);
}

// Writes *level only when it returns true, so callers must not use the level after a false answer.
// The wizard counts as advanced and supplies its own level in place of a tab.
bool RURU_TX_MANAGER::is_advanced_mode(int* level)
{
    if (is_wizard_mode()) {
        if (level != nullptr)
            *level = m_wizard_trigger_level;
        return true;
    }
    QTabWidget* tabs = get_tab_widget(-1);
    if (tabs == nullptr || tabs->currentIndex() < 2)
        return false;
    if (tabs->tabText(tabs->currentIndex()) == QLatin1String(RURU_LAYOUT_WIDGET::STATE_TAB_TEXT))
        return false;
    // The level comes from a property on the tab page, not from the tab's position, so tab order
    // does not matter. A page without the property would read as level 0.
    if (level != nullptr)
        *level = tabs->currentWidget()->property("trigger level").toInt();
    return true;
}

// For trigger levels this is the inverse of the stored basic flag. For a storage qualifier the
// flag is not enough: the instance's qualifier type must also be the one that uses that slot.
bool RURU_TX_MANAGER::is_advanced_trigger(int pattern, int instance)
{
    if (is_empty())
        return false;
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(instance);
    if (trigger == nullptr)
        return false;
    if (pattern >= 0)
        return !trigger->is_trigger_level_basic_condition(pattern);
    if (pattern < -3)
        RURU_REPORT("nPatternNumber >= -3 && nPatternNumber <= -1", SOURCE);
    // The instance's own storage qualifier: an instance page is made while another instance
    // may be the current one.
    QString type;
    get_storage_qualifier_type(&type, instance);
    // Slot -3 belongs to "Conditional", -2 and -1 to "Start/Stop". With type "Start/Stop", pattern
    // -2 matches and flag 1 is read, while pattern -3 answers false whatever its flag holds.
    const bool matches = pattern == -3 ? type == QLatin1String("Conditional")
                                       : type == QLatin1String("Start/Stop");
    return matches && !trigger->is_storage_qualifier_level_basic_condition(pattern + 3);
}

// Acts on the current trigger. The trigger stores "basic", so the value is inverted on the way in;
// is_advanced_trigger inverts it again for trigger levels.
void RURU_TX_MANAGER::set_advanced_trigger(int pattern, bool advanced)
{
    if (m_tx_trigger == nullptr)
        return;
    if (pattern >= 0) {
        m_tx_trigger->set_trigger_level_basic_condition(pattern, !advanced);
    } else {
        if (pattern < -3)
            RURU_REPORT("nPatternNumber >= -3 && nPatternNumber <= -1", SOURCE);
        m_tx_trigger->set_storage_qualifier_level_basic_condition(pattern + 3, !advanced);
    }
    update_modified_flag();
}

// Pattern 2 asks for the root of trigger level 2, pattern -1 for qualifier slot 2. A root that is
// not a RURU_TRIGGER_OBJECT comes back as null, just like a missing one.
RURU_TRIGGER_OBJECT* RURU_TX_MANAGER::get_advanced_root(SDR_TX_TRIGGER* trigger, int pattern)
{
    if (trigger == nullptr)
        return nullptr;
    SDR_TX_TREE_OBJECT* root = pattern >= 0 ? trigger->get_trigger_adv_condition_root(pattern)
                                            : trigger->get_storage_qualifier_adv_condition_root(pattern + 3);
    return dynamic_cast<RURU_TRIGGER_OBJECT*>(root);
}

// Returns the first match in the root's object list, or null. The root is dereferenced at once, so
// callers must check it beforehand.
RURU_OBJECT* RURU_TX_MANAGER::find_incremental_condition(RURU_TRIGGER_OBJECT* root)
{
    for (RURU_OBJECT* object : root->m_objects) {
        if (object->get_type() == RURU_OBJECT::RURU_INCREMENTAL_CONDITION)
            return object;
    }
    return nullptr;
}

// Here -1 does not mean the last qualifier slot but "any trigger level": true as soon as one
// advanced level has its incremental condition in use.
bool RURU_TX_MANAGER::is_advanced_trigger_pattern_enabled(int pattern, int instance)
{
    if (pattern != -1) {
        RURU_TRIGGER_OBJECT* root = get_advanced_root(get_trigger_nodes(instance), pattern);
        if (root == nullptr) {
            RURU_REPORT("ruru_trigger_object != NULL", SOURCE);
            return false;
        }
        // The condition counts as in use when it exists and is_root() is false for it.
        RURU_OBJECT* condition = find_incremental_condition(root);
        return condition != nullptr && !condition->is_root();
    }
    // Starts at 0 so that the loop does not run if no level count is delivered. The recursive call
    // passes j, which is 0 or more, so it goes just one step deep.
    int levels = 0;
    get_trigger_level(&levels, instance);
    for (int j = 0; j < levels; ++j) {
        if (is_advanced_trigger(j, instance) && is_advanced_trigger_pattern_enabled(j, instance))
            return true;
    }
    return false;
}

// Rebuilds the three strings an incremental condition holds: power-up pattern, normal pattern and
// node list. It visits the trigger levels of the current instance and leaves out the storage
// qualifiers.
bool RURU_TX_MANAGER::update_advanced_trigger_pattern()
{
    if (m_tx_trigger == nullptr)
        return true;
    // The loop below switches the trigger between its normal and power-up view, so the view in
    // force is remembered here and put back at the end.
    const bool view = m_tx_trigger->is_power_up_trigger_view();
    int levels = 0;
    get_trigger_level(&levels, -1);
    for (int j = 0; j < levels; ++j) {
        if (!is_advanced_trigger(j, -1) || !is_advanced_trigger_pattern_enabled(j, -1))
            continue;
        RURU_TRIGGER_OBJECT* root = get_advanced_root(m_tx_trigger, j);
        if (root == nullptr) {
            RURU_REPORT("ruru_trigger_object != NULL", SOURCE);
            continue;
        }
        RURU_OBJECT* condition = find_incremental_condition(root);
        if (condition == nullptr || condition->is_root())
            continue;
        QString powerup_pattern, pattern, node_list;
        const int count = get_node_count(-1);
        for (int i = 0; i < count; ++i) {
            // Pre-synthesis rows take no part in the incremental pattern.
            if (get_node_tap_mode(i, -1) == SDR_TAP_PRE_SYNTHESIS)
                continue;
            SDR_DATA_NODE_DISPLAY_TYPE type = SDR_NODE_STANDALONE;
            QString name;
            bool trigger_enabled = false;
            SDR_DATA_TRIGGER_CONDITION normal = SDR_COND_DONT_CARE, powerup = SDR_COND_DONT_CARE;
            // get_node reads the conditions of whichever view is set, so the same row is read
            // twice: once in the normal view and once in the power-up view.
            m_tx_trigger->set_power_up_trigger_view(false);
            get_node(i, &type, &name, nullptr, nullptr, nullptr, nullptr, &trigger_enabled, j, &normal);
            m_tx_trigger->set_power_up_trigger_view(true);
            get_node(i, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, j, &powerup);
            // A group row has no entry of its own, as its members come up as separate rows. Rows
            // not enabled for triggering are left out too.
            if (type == SDR_NODE_GROUP_EXPANDED || type == SDR_NODE_GROUP_COLLAPSED || !trigger_enabled)
                continue;
            if (const char c = condition_char(powerup))
                powerup_pattern += QChar(c);
            if (const char c = condition_char(normal))
                pattern += QChar(c);
            if (!node_list.isEmpty())
                node_list += QLatin1Char(',');
            // With row a high at power-up and rising normally, and row b low at power-up and don't
            // care normally, the results are "10", "RX" and 'a','b'.
            node_list += QLatin1Char('\'') + name + QLatin1Char('\'');
        }
        condition->m_incremental_powerup_pattern = powerup_pattern;
        condition->m_incremental_pattern = pattern;
        condition->m_incremental_nodes = node_list;
    }
    // Every path through the loop leads here, including the skipped levels, so the caller gets
    // back the view it had.
    m_tx_trigger->set_power_up_trigger_view(view);
    return true;
}

bool RURU_TX_MANAGER::is_advanced_nodes_used(int instance)
{
    if (is_incremental_compile())
        return false;
    const int allocated = get_trigger_nodes_allocated(instance);
    const int used = get_trigger_nodes_used(instance);
    // When a reserved count is set and differs from the used one, the comparison alone decides: 32
    // reserved with 20 used gives true, 32 reserved with 40 used gives false.
    if (allocated != 0 && allocated != used)
        return allocated > used;
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(instance);
    const int count = get_trigger_node_count(instance);
    // With nothing reserved, or exactly as much as is used, one row that is neither a group nor
    // pre-synthesis is enough for true.
    for (int node = 0; trigger != nullptr && node < count; ++node) {
        const SDR_DATA_NODE_DISPLAY_TYPE type = trigger->get_node_display_type(node);
        if (type != SDR_NODE_GROUP_EXPANDED && type != SDR_NODE_GROUP_COLLAPSED
            && get_node_tap_mode(node, instance) != SDR_TAP_PRE_SYNTHESIS)
            return true;
    }
    return false;
}

void RURU_TX_MANAGER::update_advanced_modified_flag(bool modified, bool flag)
{
    // Without a trigger there is no level to hold the mark, so flag goes straight to the manager.
    if (m_tx_trigger == nullptr) {
        set_modified_flag(flag);
        return;
    }
    int level = 0;
    if (!is_advanced_mode(&level))
        return;
    if (level >= 0)
        m_tx_trigger->set_trigger_level_adv_condition_modified(level, modified, flag);
    else
        m_tx_trigger->set_storage_qualifier_level_adv_condition_modified(level + 3, modified, flag);
    // Follows the per-level change so that the overall state is worked out from the new marks.
    update_modified_flag();
    update_all_views(nullptr, 0x4000410);
}

// Answers for the level of the open advanced tab, and false outside advanced mode or without a
// trigger.
bool RURU_TX_MANAGER::is_advanced_condition_kept()
{
    int level = 0;
    if (m_tx_trigger == nullptr || !is_advanced_mode(&level))
        return false;
    return level >= 0 ? m_tx_trigger->is_trigger_level_adv_condition_kept(level)
                      : m_tx_trigger->is_storage_qualifier_level_adv_condition_kept(level + 3);
}

// Must read the old flag before writing the new one: the message is due just when a kept condition
// stops being kept, and after the write that change could no longer be seen.
void RURU_TX_MANAGER::set_advanced_condition_kept(bool kept)
{
    int level = 0;
    if (m_tx_trigger == nullptr || !is_advanced_mode(&level))
        return;
    // The edit that makes a condition hold something the user drew replaces the expression it
    // could not be rebuilt from; the user learns it then, not at the save.
    if (!kept && is_advanced_condition_kept()) {
        QString condition;
        // The user sees trigger levels counted from 1, so level 0 is shown as "Advanced Trigger
        // 1".
        switch (level) {
            case -3: condition = QStringLiteral("Storage Qualifier"); break;
            case -2: condition = QStringLiteral("Start"); break;
            case -1: condition = QStringLiteral("Stop"); break;
            default: condition = QStringLiteral("Advanced Trigger %1").arg(level + 1); break;
        }
        SDR_TX_INSTANCE* instance = m_tx_session != nullptr ? m_tx_session->get_instance_at(m_current_instance, false)
                                                            : nullptr;
        // The temporary byte array behind constData() lives until this whole statement ends, so
        // the pointer is valid while the message is shown.
        ruru_show_msg(MSG_RURU::W::ADVANCED_EXPRESSION_REPLACED(condition.toUtf8().constData(),
                                                                instance != nullptr ? instance->get_name() : ""));
    }
    if (level >= 0)
        m_tx_trigger->set_trigger_level_adv_condition_kept(level, kept);
    else
        m_tx_trigger->set_storage_qualifier_level_adv_condition_kept(level + 3, kept);
}

// Common entry for the undo and object accessors below. Null can mean "not in advanced mode" or
// "no condition there"; *advanced tells the two apart.
RURU_TRIGGER_OBJECT* RURU_TX_MANAGER::get_shown_advanced_root(bool* advanced)
{
    int trigger_level = 0;
    *advanced = is_advanced_mode(&trigger_level);
    if (!*advanced)
        return nullptr;
    if (trigger_level < 0 && !RURU_CHECK(trigger_level >= -3 && trigger_level <= -1, SOURCE))
        return nullptr;
    // The instance's trigger deleted in the Data Log pane: its tabs show until they are built
    // again, with no condition left to show.
    if (m_tx_trigger == nullptr)
        return nullptr;
    RURU_TRIGGER_OBJECT* root = get_advanced_root(m_tx_trigger, trigger_level);
    if (root == nullptr)
        RURU_REPORT("root != NULL", SOURCE);
    return root;
}

int RURU_TX_MANAGER::get_undo_position()
{
    bool advanced = false;
    RURU_TRIGGER_OBJECT* root = get_shown_advanced_root(&advanced);
    return root != nullptr ? root->m_undo_position : 0;
}

// Does nothing when no advanced condition is shown.
void RURU_TX_MANAGER::set_undo_position(int position)
{
    bool advanced = false;
    if (RURU_TRIGGER_OBJECT* root = get_shown_advanced_root(&advanced))
        root->m_undo_position = position;
}

// Hands out a pointer into the root object itself, not a copy. It is usable only as long as that
// root exists.
QList<QList<RURU_OBJECT*>*>* RURU_TX_MANAGER::get_undo_list()
{
    bool advanced = false;
    RURU_TRIGGER_OBJECT* root = get_shown_advanced_root(&advanced);
    return root != nullptr ? &root->m_undo_list : nullptr;
}

RURU_TRIGGER_OBJECT* RURU_TX_MANAGER::get_shown_condition()
{
    bool advanced = false;
    return get_shown_advanced_root(&advanced);
}

// Goes through every instance, not just the current one, and covers the three qualifier slots and
// trigger levels 0 to 9 whether or not they are advanced now.
void RURU_TX_MANAGER::mark_advanced_conditions_saved()
{
    const int count = m_tx_session != nullptr ? m_tx_session->get_num_instances() : 0;
    for (int i = 0; i < count; ++i) {
        SDR_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(i, false);
        for (int level = -3; level < 10 && trigger != nullptr; ++level) {
            RURU_TRIGGER_OBJECT* root = get_advanced_root(trigger, level);
            // A condition never shown has no snapshot yet: its first one is what was saved.
            if (root != nullptr)
                root->m_saved_position = root->m_undo_position < 0 ? 0 : root->m_undo_position;
        }
    }
}

QList<RURU_OBJECT*>* RURU_TX_MANAGER::get_object_array()
{
    bool advanced = false;
    RURU_TRIGGER_OBJECT* root = get_shown_advanced_root(&advanced);
    return root != nullptr ? &root->m_objects : nullptr;
}

// Negative patterns are answered for the storage qualifier as a whole, not slot by slot.
bool RURU_TX_MANAGER::is_pattern_enabled(int pattern)
{
    if (is_empty())
        return false;
    if (pattern <= -1)
        return !is_disable_storage_qualifier_enabled(-1);
    // The stored level flag counts only in sequential mode and for a level that is not a segmented
    // acquisition trigger; other levels read as enabled.
    if (is_sequential_mode(-1) && !is_segmented_acquisition_trigger(pattern))
        return m_tx_trigger != nullptr && m_tx_trigger->is_trigger_level_enabled(pattern);
    return true;
}

void RURU_TX_MANAGER::toggle_pattern(int pattern)
{
    if (m_tx_trigger == nullptr)
        return;
    m_tx_trigger->set_trigger_level_enabled(pattern, !is_pattern_enabled(pattern));
    update_modified_flag();
}

// Answers 0 when no instance is current, even if the session holds some. Code that needs the real
// total asks the session directly.
int RURU_TX_MANAGER::get_num_instances()
{
    if (m_tx_instance == nullptr || m_tx_session == nullptr)
        return 0;
    return m_tx_session->get_num_instances();
}

bool RURU_TX_MANAGER::add_instance()
{
    if (m_tx_session == nullptr)
        return false;
    // The keys must be taken before the session changes, as follow_entries compares against the
    // old order.
    const std::vector<ENTRY_KEY> before = get_entry_keys();
    const int index = m_tx_session->create_lumiscope_instance(nullptr);
    follow_entries(before);
    if (index >= 0)
        set_instance(m_tx_session->get_num_instances() - 1);
    update_modified_flag();
    return index >= 0;
}

// Tells whether the entry is itself a power-up view; -1 stands for the current entry.
// is_powerup_trigger_enabled instead passes its index on unchanged.
bool RURU_TX_MANAGER::is_powerup_trigger(int index)
{
    if (is_empty())
        return false;
    return m_tx_session->is_power_up_view(index == -1 ? m_current_instance : index);
}

bool RURU_TX_MANAGER::is_powerup_trigger_enabled(int index)
{
    return m_tx_session != nullptr && m_tx_session->is_power_up_trigger(index);
}

// A power-up view sits directly behind its instance, so either of the two indexes can be given for
// switching it off.
bool RURU_TX_MANAGER::enable_powerup_trigger(int index, bool enable)
{
    if (m_tx_session == nullptr)
        return false;
    if (is_powerup_trigger(index)) {
        if (enable) {
            RURU_REPORT("!is_enabled", SOURCE);
            return index - 1 >= 0;
        }
        // With an instance at 2 and its view at 3, a call for 3 continues with 2.
        --index;
    } else if (is_powerup_trigger_enabled(index)) {
        if (enable) {
            RURU_REPORT("!is_enabled", SOURCE);
            return index >= 0;
        }
    } else if (enable && index == m_current_instance) {
        // The new power-up view opens on its Setup tab.
        set_int_state(-1, "active tab", 1);
    }
    // Nothing to change, so no edit action is opened and the selection stays put.
    if (is_powerup_trigger_enabled(index) == enable)
        return index >= 0;
    const std::vector<ENTRY_KEY> before = get_entry_keys();
    begin_action(index, RURU_EDIT_INSTANCES);
    m_tx_session->set_power_up_trigger_mode(index, enable);
    end_action(RURU_NO_CHECK, index);
    follow_entries(before);
    update_modified_flag();
    // Selects the new view at index + 1 after enabling, or the instance itself after disabling.
    set_instance(enable ? index + 1 : index);
    return index >= 0;
}

bool RURU_TX_MANAGER::duplicate_powerup_trigger(int index)
{
    if (m_tx_session == nullptr)
        return false;
    // begin_action and end_action bracket the copy with the same index.
    begin_action(index, RURU_EDIT_INSTANCES);
    m_tx_session->duplicate_trigger_to_other(index);
    end_action(RURU_NO_CHECK, index);
    update_modified_flag();
    return index >= 0;
}

// Works in three steps: drop the power-up view, move the selection off the doomed entry, then
// remove it. With entries A, B, B's view and C, removing B first leaves A, B and C.
bool RURU_TX_MANAGER::remove_instance(int index)
{
    if (m_tx_session == nullptr)
        return false;
    int n = m_tx_session->get_num_instances();
    if (is_powerup_trigger_enabled(index)) {
        if (is_powerup_trigger(index))
            --index;
        // Removing the view must not move the user's current entry: only entries behind
        // it shift.
        const int current = m_current_instance;
        enable_powerup_trigger(index, false);
        // enable_powerup_trigger selects the instance it worked on, so the user's entry is put
        // back before it is corrected for the lost one. If the view was current, the correction
        // lands on its instance, which the next block then leaves.
        m_current_instance = current;
        --n;
        if (index < m_current_instance)
            --m_current_instance;
        refresh_tx_cache();
    }
    if (n <= 0 || (is_powerup_trigger_enabled(index) && n <= 1)) {
        set_instance(-1);
    } else if (index == m_current_instance) {
        // The last entry has no successor, so the selection steps back, by two if the entry before
        // it is a power-up view. Removing 2 with a view at 1 thus selects instance 0.
        if (index == n - 1)
            set_instance(is_powerup_trigger(n - 2) ? m_current_instance - 2 : m_current_instance - 1);
        else
            set_instance(m_current_instance + 1);
    }
    // Taken afresh, since enable_powerup_trigger may have removed an entry and already followed
    // that change.
    const std::vector<ENTRY_KEY> before = get_entry_keys();
    const bool removed = m_tx_session->remove_lumiscope_instance(index);
    follow_entries(before);
    if (index < m_current_instance) {
        --m_current_instance;
        // m_current_instance was written directly, without set_instance, so the cached pointers
        // have to be brought into line.
        refresh_tx_cache();
    }
    update_modified_flag();
    return removed;
}
