// The manager core: construction, preferences, the current-instance cache, change
// notification, undo steps, actions, the edit lock and named GUI-state values.

#include "ruru_tx_manager.h"

#include "cfgq_registry.h"
#include "mem_alloc_sys.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_msgs.h"
#include "ruru_plugin.h"
#include "ruru_util.h"
#include "sdr_data.h"

#include <QAction>

namespace {
// Keeps one manager's view of the current session entry and routes edits, undo steps, the edit
// lock and stored GUI values through that session. Changing the current index has to be followed
// by refresh_tx_cache, which reloads the cached instance, signal set, trigger and log. Edits are
// bracketed by begin_action and end_action, or by the scope of a RURU_ACTION; the kinds marked on
// a step later decide whether Undo or Redo may take it under the lock or during an acquisition.
// Listeners learn of changes through the updated signal and its hint. The m_cfg_ preferences are
// static, so managers share them.
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// Ids of the frame's view actions that start checked and live on the frame window.
bool is_checked_view_action(AFCQ_ACTION_ENUM id)
{
    // get_action starts the actions outside this list disabled, so adding an id here changes its
    // start state and also puts the action on the frame.
    return id == 589 || id == 591 || id == 592 || id == 593 || id == 596;
}
}  // namespace

// These defaults hold where the registry has no entry. Constructing another manager reads the
// registry into them again, for the managers already there too.
bool RURU_TX_MANAGER::m_cfg_show_duplicate_buttons = true;
bool RURU_TX_MANAGER::m_cfg_link_groups = true;
bool RURU_TX_MANAGER::m_cfg_link_properties = true;
bool RURU_TX_MANAGER::m_cfg_link_order = true;
bool RURU_TX_MANAGER::m_cfg_link_mnemonics = true;
bool RURU_TX_MANAGER::m_cfg_auto_recompile = false;
bool RURU_TX_MANAGER::m_cfg_show_horz_grid = true;
int RURU_TX_MANAGER::m_cfg_inter_line_spacing = 0;
bool RURU_TX_MANAGER::m_cfg_msb_first = true;
bool RURU_TX_MANAGER::m_cfg_show_leading_zeroes = true;
bool RURU_TX_MANAGER::m_cfg_show_vert_grid = false;
bool RURU_TX_MANAGER::m_cfg_show_time_bars = true;

// Counts the living managers: the step from 0 to 1 loads the plug-ins and the step from 1 to 0
// unloads them.
unsigned s_ruru_plugin_reference_count = 0;
// True while no RURU_ACTION is open. The flag is static, so it covers the managers of the process
// together.
bool RURU_ACTION::m_action_done = true;
// True while a RURU_BLOCK is in scope; the outermost one clears it.
bool RURU_BLOCK::m_blocked = false;

// The frame is used here, in set_modified_flag and in get_action, each time after a test that this
// is not wizard mode; new uses of the frame need the same test.
RURU_TX_MANAGER::RURU_TX_MANAGER(RURU_FRAME_WND* frame) : QObject(nullptr), m_frame_wnd(frame)
{
    cfg_initialize_user_registry_settings();
    // A main window starts with trigger changes only; elsewhere the lock keeps its initial member
    // value.
    if (!is_wizard_mode() && m_frame_wnd->is_main_window())
        m_lock_mode = RURU_LOCK_MODE_ALLOW_TRIGGER;

    // The first manager of the process loads the mnemonic-table plug-ins.
    if (++s_ruru_plugin_reference_count == 1)
        ruru_load_plugins();

    if (!is_wizard_mode()) {
        // get_action makes the action if none was inserted yet. The connection belongs to that
        // object, so a later insert_action under 108 or 111 would put an action without it in the
        // map.
        connect(get_action(108), &QAction::toggled, this, &RURU_TX_MANAGER::set_logging);
        connect(get_action(111), &QAction::triggered, this, &RURU_TX_MANAGER::save_to_log);
    }
}

RURU_TX_MANAGER::~RURU_TX_MANAGER()
{
    if (m_owns_session && m_tx_session != nullptr) {
        // The root has to be fetched while the session still exists, since it is deleted after the
        // session. A session that is not owned is left alone.
        SDR_TX_TREE_OBJECT* root = m_tx_session->get_root();
        mem_delete_wrapper(m_tx_session);
        mem_delete_wrapper(root);
        m_tx_session = nullptr;
    }
    // The last manager unloads the plug-ins (its session, whose groups hold their tables,
    // is gone by now).
    if (--s_ruru_plugin_reference_count == 0)
        ruru_unload_plugins();
    // Actions handed in with insert_action belong to the frame; the ones made here on
    // demand have no other owner.
    qDeleteAll(m_created_actions);
}

const char* RURU_TX_MANAGER::get_help_prefix() const
{
    return "SED";
}

// A name the key does not hold leaves its target unchanged, so the static defaults and the
// members' initial values stand.
void RURU_TX_MANAGER::cfg_initialize_user_registry_settings()
{
    const CFGQ_REGISTRY_KEY key(32);
    QVariant value;
    auto read_bool = [&](const char* name, bool& target) {
        if (key.get_value(name, value))
            target = value.toBool();
    };
    auto read_int = [&](const char* name, int& target) {
        if (key.get_value(name, value))
            target = value.toInt();
    };
    read_bool(CFGQ_RURU_SHOW_DUPLICATE_BUTTONS_STR, m_cfg_show_duplicate_buttons);
    read_bool(CFGQ_RURU_LINK_GROUPS_STR, m_cfg_link_groups);
    read_bool(CFGQ_RURU_LINK_PROPERTIES_STR, m_cfg_link_properties);
    read_bool(CFGQ_RURU_LINK_ORDER_STR, m_cfg_link_order);
    read_bool(CFGQ_RURU_LINK_MNEMONICS_STR, m_cfg_link_mnemonics);
    // The three narrower links depend on linked groups, so this has to follow their reads. With
    // groups stored as false and order as true, order still ends up false.
    if (!m_cfg_link_groups) {
        m_cfg_link_properties = false;
        m_cfg_link_order = false;
        m_cfg_link_mnemonics = false;
    }
    read_bool(CFGQ_RURU_AUTO_RECOMPILE_STR, m_cfg_auto_recompile);
    read_bool(CFGQ_RURU_SHOW_HORZ_GRID_STR, m_cfg_show_horz_grid);
    read_int(CFGQ_RURU_INTER_LINE_SPACING_STR, m_cfg_inter_line_spacing);
    read_bool(CFGQ_RURU_ALIGN_LEFT_STR, m_align_left);
    read_bool(CFGQ_RURU_MSB_FIRST_STR, m_cfg_msb_first);
    read_bool(CFGQ_RURU_SHOW_LEADING_ZEROES_STR, m_cfg_show_leading_zeroes);
    read_bool(CFGQ_RURU_SHOW_VERT_GRID_STR, m_cfg_show_vert_grid);
    read_bool(CFGQ_RURU_SHOW_TIME_BARS_STR, m_cfg_show_time_bars);
    read_int(CFGQ_RURU_FIT_DATA_STR, m_print_fit_data);
    read_int(CFGQ_RURU_ROWPP_STR, m_print_rows_per_page);
    read_int(CFGQ_RURU_COLUMNPP_STR, m_print_columns_per_page);
    read_int(CFGQ_RURU_PAGES_WIDE_STR, m_print_pages_wide);
    read_int(CFGQ_RURU_PAGES_TALL_STR, m_print_pages_tall);
    read_int(CFGQ_RURU_NAME_WIDTH_STR, m_print_name_width);
    read_bool(CFGQ_RURU_SHOW_TYPE_STR, m_print_show_type);
    read_bool(CFGQ_RURU_SHOW_ALIAS_STR, m_print_show_alias);
    read_bool(CFGQ_RURU_DISPLAY_MODE_STR, m_state_display_mode);
}

// A missing widget is reported, but the null pointer is still what is returned.
RURU_LAYOUT_WIDGET* RURU_TX_MANAGER::get_layout_widget() const
{
    if (m_layout_widget == nullptr)
        RURU_REPORT("this->m_layout_widget != NULL", SOURCE);
    return m_layout_widget;
}

// Both have to be missing: an instance with a signal set but no trigger is not empty.
bool RURU_TX_MANAGER::is_empty() const
{
    return m_tx_signals == nullptr && m_tx_trigger == nullptr;
}

const char* RURU_TX_MANAGER::get_instance() const
{
    return m_tx_instance != nullptr ? m_tx_instance->get_name() : nullptr;
}

const char* RURU_TX_MANAGER::get_log() const
{
    return m_tx_log != nullptr ? m_tx_log->get_name() : nullptr;
}

const char* RURU_TX_MANAGER::get_signal_set()
{
    if (is_empty())
        return nullptr;
    // An instance activated down to its signal set only has no trigger: a null name, not
    // a broken invariant.
    return m_tx_signals != nullptr ? static_cast<SDR_TX_SIGNAL_NODES*>(m_tx_signals)->get_name() : nullptr;
}

const char* RURU_TX_MANAGER::get_trigger()
{
    if (is_empty())
        return nullptr;
    return m_tx_trigger != nullptr ? static_cast<SDR_TX_SIGNAL_NODES*>(m_tx_trigger)->get_name() : nullptr;
}

// Looks the log up in the session rather than in the cache, so entries other than the current one
// can be asked for. An instance of -1 means the current entry; a result of -1 means there is no
// session or no log.
int RURU_TX_MANAGER::get_state_current_value(int instance)
{
    SDR_DATA_LOG* log = m_tx_session != nullptr
                            ? m_tx_session->get_log_at(instance == -1 ? m_current_instance : instance, false)
                            : nullptr;
    return log != nullptr ? log->get_state_value() : -1;
}

void RURU_TX_MANAGER::set_path_name(const char*, bool)
{
}

void RURU_TX_MANAGER::set_title(const char*)
{
}

void RURU_TX_MANAGER::on_mnemonic()
{
}

void RURU_TX_MANAGER::on_update_mnemonic(bool* flag)
{
    if (flag != nullptr)
        *flag = true;
}

namespace {

// Undo (585) and Redo (396) as the current instance allows, so that their shortcuts work
// before the Edit menu is next opened.
void enable_undo_redo_actions(RURU_TX_MANAGER* manager)
{
    if (manager->is_wizard_mode())
        return;
    // The two on_update calls join what the instance can step to with what the lock and
    // acquisition allow, so code that changes either has to call this function afterwards.
    manager->get_action(585)->setEnabled(manager->on_update_edit_undo());
    manager->get_action(396)->setEnabled(manager->on_update_edit_redo());
}

}  // namespace

void RURU_TX_MANAGER::set_instance(int index)
{
    m_current_instance = index;
    // Has to come after the new index is stored, which it reads, and before the actions are
    // enabled, which ask the cached instance.
    refresh_tx_cache();
    enable_undo_redo_actions(this);
}

// The first entry with this name becomes current. Without a match the current entry and the cache
// stay as they are.
void RURU_TX_MANAGER::set_instance(const QString& name)
{
    if (name.isEmpty())
        RURU_REPORT("name != \"\"", SOURCE);
    if (m_tx_session == nullptr)
        return;
    const int count = m_tx_session->get_num_instances();
    for (int i = 0; i < count; ++i) {
        SDR_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        if (instance != nullptr && name == QString::fromUtf8(instance->get_name())) {
            set_instance(i);
            return;
        }
    }
}

// Reloads the cached pointers from the session by the current index. It has to run after anything
// that moves the index or replaces session objects, or the other methods would read stale
// pointers. An index of -1 or a missing session clears them all.
void RURU_TX_MANAGER::refresh_tx_cache()
{
    if (m_current_instance == -1 || m_tx_session == nullptr) {
        m_tx_instance = nullptr;
        m_tx_signals = nullptr;
        m_tx_trigger = nullptr;
        m_tx_log = nullptr;
        return;
    }
    // The previous trigger may still hold capture changes that its data list has not seen.
    sync_upon_capture_type_change();
    const int i = m_current_instance;
    m_tx_instance = m_tx_session->get_instance_at(i, false);
    m_tx_signals = m_tx_session->get_signal_set_at(i, false);
    m_tx_trigger = m_tx_session->get_trigger_at(i, false);
    // The session knows by index whether an entry is a power-up view. The trigger is told here
    // because set_active later asks the trigger, not the session.
    if (m_tx_trigger != nullptr)
        m_tx_trigger->set_power_up_trigger_view(m_tx_session->is_power_up_view(i));
    m_tx_log = m_tx_session->get_log_at(i, false);
}

// Without an active signal set or trigger nothing matches, not even two empty names.
bool RURU_TX_MANAGER::is_active_trigger(const QString& signal_set, const QString& trigger)
{
    const char* active_set = get_signal_set();
    const char* active_trigger = get_trigger();
    return active_set != nullptr && active_trigger != nullptr && signal_set == QString::fromLocal8Bit(active_set)
           && trigger == QString::fromLocal8Bit(active_trigger);
}

// Activates a signal set, trigger and log for the current entry, then rebuilds what depends on
// them: the cache, the modified flag, the node check and the plug-in tables. A refusal returns
// false before the index or session is touched.
bool RURU_TX_MANAGER::set_active(const QString& signal_set, const QString& trigger, const QString& log)
{
    if (m_tx_session == nullptr)
        return false;
    // Choosing another log of the trigger already active passes without this check; changing the
    // signal set or trigger has to wait while the instance is acquiring.
    if (!is_active_trigger(signal_set, trigger) && !is_edit_allowed(RURU_EDIT_RUNTIME))
        return false;
    // Modified instances need a confirmation, as the activation cannot be undone. Any answer but
    // Yes leaves everything as it was.
    if (m_tx_instance != nullptr && m_tx_instance->is_modified()) {
        const int answer = ruru_ask_msg(MSG_RURU::YN::NO_UNDO_SUPPORT());
        if (answer != MSG_BASE::MSG_YES)
            return false;
    }
    // A power-up view is the entry right behind its instance, so the activation is aimed one
    // lower: from view 3 it goes to entry 2.
    const bool was_view = m_tx_trigger != nullptr && m_tx_trigger->is_power_up_trigger_view();
    if (was_view)
        --m_current_instance;
    const QByteArray ss = signal_set.toLocal8Bit();
    const QByteArray tr = trigger.toLocal8Bit();
    const QByteArray lg = log.toLocal8Bit();
    // An empty name is passed as a null pointer, not as an empty text. The byte arrays are named
    // variables because their data has to outlive the call.
    const bool rc = m_tx_session->set_active(m_current_instance, ss.isEmpty() ? nullptr : ss.constData(),
                                             tr.isEmpty() ? nullptr : tr.constData(),
                                             lg.isEmpty() ? nullptr : lg.constData());
    if (!rc)
        RURU_REPORT("rc", SOURCE);
    if (was_view && m_tx_trigger != nullptr && m_tx_trigger->is_power_up_trigger_mode())
        ++m_current_instance;
    refresh_tx_cache();
    update_modified_flag();
    check_node_validity(-1);
    open_plugin_mnemonic_tables();
    return rc;
}

// Passes sender and hint on unchanged; the hint's bits are for the listeners to interpret.
void RURU_TX_MANAGER::update_all_views(QObject* sender, int hint)
{
    emit updated(sender, hint);
}

void RURU_TX_MANAGER::set_modified_flag(bool modified)
{
    if (is_wizard_mode())
        return;
    m_frame_wnd->setWindowModified(modified);
}

void RURU_TX_MANAGER::update_modified_flag()
{
    // Without a session the window counts as modified.
    set_modified_flag(m_tx_session != nullptr ? m_tx_session->is_modified() : true);
    // 0x80000020 does not fit a positive int, so it is written unsigned and cast; listeners
    // receive a negative number with the same bits.
    update_all_views(nullptr, int(0x80000020u));
}

// Marks the trigger's flow and the window only; unlike update_modified_flag it does not ask the
// session or notify the views.
void RURU_TX_MANAGER::set_state_machine_modified()
{
    if (m_tx_trigger == nullptr) {
        RURU_REPORT("this->m_tx_trigger != NULL", SOURCE);
        return;
    }
    m_tx_trigger->set_flow_control_modified();
    set_modified_flag(true);
}

// An index of -1 gives the cached current instance, other values are looked up in the session. The
// result may be null, which callers have to test.
SDR_TX_INSTANCE* RURU_TX_MANAGER::find_tx_instance(int instance) const
{
    if (instance == -1)
        return m_tx_instance;
    return m_tx_session != nullptr ? m_tx_session->get_instance_at(instance, false) : nullptr;
}

namespace {

// A missing trigger or missing data gives 0, so a step that starts and ends without one compares
// as unchanged.
unsigned structure_of(SDR_TX_TRIGGER* trigger, bool fixed)
{
    SDR_DATA_TRIGGER* data = trigger != nullptr ? trigger->get_data_trigger() : nullptr;
    return data != nullptr ? data->get_crc_value(fixed) : 0;
}

}  // namespace

// Opens a step that end_action has to close for the same instance. Calls may nest, and each level
// adds its kind to the marks.
void RURU_TX_MANAGER::begin_action(int instance, RURU_EDIT_KIND kind)
{
    SDR_TX_INSTANCE* tx = find_tx_instance(instance);
    if (tx == nullptr)
        return;
    tx->begin_action();
    tx->mark_action(1u << kind);
    // Keyed by the instance object, not its index, so a shift of the entries during the step does
    // not lose the record.
    OPEN_STEP& open = m_open_steps[tx];
    // Only the outermost level takes the snapshot. With two nested calls the depth goes 0 to 1
    // with a snapshot and 1 to 2 without; the ends go 2 to 1, then 1 to 0, where the comparison is
    // made.
    if (open.depth++ == 0) {
        open.trigger = find_tx_trigger(instance);
        open.structure = structure_of(open.trigger, false);
        open.fixed_structure = structure_of(open.trigger, true);
    }
}

void RURU_TX_MANAGER::end_action(RURU_CHECK_COMPILATION_STATUS status, int instance)
{
    if (SDR_TX_INSTANCE* tx = find_tx_instance(instance)) {
        auto open = m_open_steps.find(tx);
        if (open != m_open_steps.end() && --open->depth <= 0) {
            // What the step did to the structure the device is compiled with decides over
            // what its command said; a step that replaced the trigger changed it all.
            SDR_TX_TRIGGER* trigger = find_tx_trigger(instance);
            // A change in the fixed checksum is tested first and marks a setup edit; only if that
            // one is equal does a change in the other checksum mark the milder route edit.
            if (trigger != open->trigger || structure_of(trigger, true) != open->fixed_structure)
                tx->mark_action(1u << RURU_EDIT_SETUP);
            else if (structure_of(trigger, false) != open->structure)
                tx->mark_action(1u << RURU_EDIT_ROUTE);
            // Erasing invalidates the iterator, so the comparisons with the snapshot have to be
            // done before this.
            m_open_steps.erase(open);
        }
        // Comes after the marks, so that they are added while the step is still open.
        tx->end_action();
        // RURU_CHECK notifies in any case, RURU_CHECK_IF_POWERUP only for a power-up trigger;
        // other values send nothing from here.
        if (status == RURU_CHECK || (status == RURU_CHECK_IF_POWERUP && is_powerup_trigger(instance)))
            update_all_views(nullptr, 0x4000010);
    }
    enable_undo_redo_actions(this);
}

namespace {

// The kinds each step is checked for, the acquisition's first.
constexpr RURU_EDIT_KIND STEP_KINDS[] = {RURU_EDIT_RUNTIME, RURU_EDIT_INSTANCES, RURU_EDIT_SETUP, RURU_EDIT_ROUTE,
                                         RURU_EDIT_INSTANCE_NAME};

}  // namespace

unsigned RURU_TX_MANAGER::get_step_kinds(bool undo) const
{
    if (m_tx_instance == nullptr)
        return 0;
    // The marks are a bit set, 1u << kind for each kind, so one step can carry several, such as a
    // setup command that also changed routes.
    unsigned kinds = undo ? m_tx_instance->get_undo_marks() : m_tx_instance->get_redo_marks();
    // A step nobody said anything of may have changed anything.
    if (kinds == 0)
        kinds = 1u << RURU_EDIT_SETUP;
    // Even a step of trigger conditions would change what the running acquisition captures.
    return kinds | 1u << RURU_EDIT_RUNTIME;
}

// The silent check for the enablers: it stops at the first refused kind and puts that reason in
// why. undo_redo makes the same test with messages.
bool RURU_TX_MANAGER::is_step_allowed(bool undo, QString* why)
{
    if (m_tx_instance == nullptr)
        return false;
    const unsigned kinds = get_step_kinds(undo);
    for (RURU_EDIT_KIND kind : STEP_KINDS)
        if ((kinds & (1u << kind)) != 0 && !is_edit_allowed(kind, why))
            return false;
    return true;
}

void RURU_TX_MANAGER::undo_redo(bool undo)
{
    if (m_tx_instance == nullptr || !(undo ? m_tx_instance->is_undo_available() : m_tx_instance->is_redo_available()))
        return;
    // A key may reach the command after the lock or an acquisition began.
    const unsigned kinds = get_step_kinds(undo);
    // check_edit_allowed shows the reason itself, so the loop ends at the first refusal and the
    // user sees one message. The actions are then brought in line with the refusal.
    for (RURU_EDIT_KIND kind : STEP_KINDS) {
        if ((kinds & (1u << kind)) != 0 && !check_edit_allowed(kind)) {
            enable_undo_redo_actions(this);
            return;
        }
    }
    // Remembered as a pointer because the step may shift the indexes.
    SDR_TX_INSTANCE* stepped = m_tx_instance;
    // The step may switch the instance's power-up trigger, which moves the entries behind it.
    const std::vector<ENTRY_KEY> before = get_entry_keys();
    if (undo)
        m_tx_instance->undo();
    else
        m_tx_instance->redo();
    follow_entries(before);
    // The count is read after the step. If entry 3 was current and 3 entries remain, the index
    // becomes 2; with none left it becomes -1, which refresh_tx_cache takes as no instance.
    const int count = m_tx_session->get_num_instances();
    if (m_current_instance >= count)
        m_current_instance = count - 1;
    // A step that adds or removes a power-up view moves the entries behind it: the current
    // entry stays with the instance stepped, so that the next Undo or Redo acts on it again.
    if (m_current_instance >= 0 && m_tx_session->get_instance_at(m_current_instance, false) != stepped) {
        // Looks for the stepped instance at its new place: if it was entry 2 and an entry before
        // it went away, it is found at 1. If it is not found, the index stays as limited above.
        for (int i = 0; i < count; ++i) {
            if (m_tx_session->get_instance_at(i, false) == stepped) {
                m_current_instance = i;
                break;
            }
        }
    }
    // The step may have removed or replaced the cached objects: nothing may read the old
    // pointers, so the cache follows the session before anyone is told.
    refresh_tx_cache();
    if (m_tx_trigger != nullptr)
        m_tx_trigger->recount_data_trigger_width();
    // After Ctrl+Z the step is at once there to redo.
    enable_undo_redo_actions(this);
    update_modified_flag();
    update_all_views(nullptr, 0x20000047);
    update_all_views(nullptr, 0x60000010);
    update_all_views(nullptr, 0x4000010);
}

void RURU_TX_MANAGER::on_edit_undo()
{
    undo_redo(true);
}

void RURU_TX_MANAGER::on_edit_redo()
{
    undo_redo(false);
}

bool RURU_TX_MANAGER::on_update_edit_undo()
{
    return m_tx_instance != nullptr && m_tx_instance->is_undo_available() && is_step_allowed(true);
}

bool RURU_TX_MANAGER::on_update_edit_redo()
{
    return m_tx_instance != nullptr && m_tx_instance->is_redo_available() && is_step_allowed(false);
}

int RURU_TX_MANAGER::get_max_undo_steps() const
{
    return m_tx_instance != nullptr ? m_tx_instance->get_max_undo_steps() : 0;
}

// The limit belongs to the instance. Without a current one the number is dropped, not kept for
// later.
void RURU_TX_MANAGER::set_max_undo_steps(int steps)
{
    if (m_tx_instance != nullptr)
        m_tx_instance->set_max_undo_steps(steps);
}

// Replaces any action already under this id. The manager does not take ownership, and a replaced
// action that get_action had made is still freed by the destructor.
void RURU_TX_MANAGER::insert_action(AFCQ_ACTION_ENUM id, QAction* action)
{
    m_action_map.insert(id, action);
}

// Returns the action under the id or makes it on first request. The data is set only on creation;
// for an existing action it is ignored.
QAction* RURU_TX_MANAGER::get_action(AFCQ_ACTION_ENUM id, const QVariant& data)
{
    if (QAction* action = m_action_map.value(id, nullptr))
        return action;
    QAction* action = afcq_create_action(id, nullptr);
    if (is_checked_view_action(id)) {
        action->setChecked(true);
        // Adding the action to the frame lets its shortcut work without a menu or toolbar that
        // holds it.
        if (!is_wizard_mode())
            m_frame_wnd->addAction(action);
    } else {
        action->setEnabled(false);
    }
    action->setData(data);
    m_action_map.insert(id, action);
    // Records the ownership that the destructor relies on; inserted actions must not enter this
    // list.
    m_created_actions.append(action);
    return action;
}

void RURU_TX_MANAGER::enable_action(AFCQ_ACTION_ENUM id, bool enable)
{
    get_action(id)->setEnabled(enable);
}

// With check_powerup a current power-up trigger narrows the answer to trigger changes, whatever
// lock is set. edit_refusal compares both answers to tell this case from a real lock.
RURU_LOCK_MODE RURU_TX_MANAGER::get_lock_mode(bool check_powerup)
{
    if (is_wizard_mode())
        return RURU_LOCK_MODE_ALLOW_ALL;
    if (check_powerup && is_powerup_trigger(-1))
        return RURU_LOCK_MODE_ALLOW_TRIGGER;
    return m_lock_mode;
}

namespace {

enum RURU_EDIT_REFUSAL { RURU_EDIT_ALLOWED, RURU_EDIT_ACQUIRING, RURU_EDIT_POWERUP, RURU_EDIT_LOCKED };

// Why an edit cannot be made; the enablers ask this while they paint, so it builds no message.
RURU_EDIT_REFUSAL edit_refusal(RURU_TX_MANAGER* manager, RURU_EDIT_KIND kind, int instance)
{
    const int current = instance == -1 ? manager->get_current_instance() : instance;
    // These two kinds touch the instances as a set, so an acquisition in any instance blocks them;
    // the other kinds look at their own entry.
    const bool whole_setup = kind == RURU_EDIT_INSTANCES || kind == RURU_EDIT_INSTANCE_NAME;
    // A power-up trigger runs with the instance it belongs to.
    const bool acquiring = whole_setup ? manager->is_any_instance_acquiring()
                                       : manager->is_instance_acquiring(current)
                                             || (current > 0 && manager->is_powerup_trigger(current)
                                                 && manager->is_instance_acquiring(current - 1));
    // A running acquisition refuses each kind, so it is tested before the lock.
    if (acquiring)
        return RURU_EDIT_ACQUIRING;
    // These kinds are not limited by the lock, only by an acquisition.
    if (kind == RURU_EDIT_RUNTIME || kind == RURU_EDIT_INSTANCE_NAME)
        return RURU_EDIT_ALLOWED;
    const RURU_LOCK_MODE lock = manager->get_lock_mode(false);
    // True when the power-up rule narrows the lock. If the lock already allows trigger changes
    // only, both answers are equal and the refusal is put down to the lock.
    const bool powerup = !whole_setup && manager->get_lock_mode(true) != lock;
    if (lock == RURU_LOCK_MODE_ALLOW_ALL)
        return powerup ? RURU_EDIT_POWERUP : RURU_EDIT_ALLOWED;
    // Under the incremental lock a route edit passes but a setup edit is refused; under the
    // trigger lock both are refused.
    const bool route = kind == RURU_EDIT_ROUTE && lock == RURU_LOCK_MODE_ALLOW_INCREMENTAL && !powerup;
    return route ? RURU_EDIT_ALLOWED : RURU_EDIT_LOCKED;
}

// Makes a new message that the caller has to deal with: is_edit_allowed deletes it,
// check_edit_allowed hands it to ruru_show_msg. RURU_EDIT_ALLOWED gives null, so both callers
// return before asking.
MSG_BASE* edit_refusal_msg(RURU_EDIT_REFUSAL refusal, RURU_LOCK_MODE lock)
{
    switch (refusal) {
    case RURU_EDIT_ACQUIRING:
        return MSG_RURU::O::CANT_CLOSE_LMX_FILE();
    case RURU_EDIT_POWERUP:
        return MSG_RURU::O::CANT_CHANGE_POWERUP_TRIGGER();
    case RURU_EDIT_LOCKED: {
        // The unlocked mode does not get here, as edit_refusal answers it without
        // RURU_EDIT_LOCKED.
        const QString text = lock == RURU_LOCK_MODE_ALLOW_INCREMENTAL ? RURU_LOCK_MODE_ALLOW_INCREMENTAL_STRING
                                                                      : RURU_LOCK_MODE_ALLOW_TRIGGER_STRING;
        return MSG_RURU::O::CANT_CHANGE_LOCKED_SETUP(text.toLocal8Bit().constData());
    }
    default:
        return nullptr;
    }
}

}  // namespace

// For enablers and tooltips: shows nothing, and builds the text only when why is given. An allowed
// edit leaves why untouched.
bool RURU_TX_MANAGER::is_edit_allowed(RURU_EDIT_KIND kind, QString* why, int instance)
{
    const RURU_EDIT_REFUSAL refusal = edit_refusal(this, kind, instance);
    if (refusal == RURU_EDIT_ALLOWED)
        return true;
    if (why != nullptr) {
        MSG_BASE* msg = edit_refusal_msg(refusal, get_lock_mode(false));
        *why = QString::fromLocal8Bit(msg->get_text().c_str());
        // The text has been copied into why by now, so the message can go.
        delete msg;
    }
    return false;
}

// For commands, on the current instance: a refusal is shown to the user, and the caller has only
// to stop.
bool RURU_TX_MANAGER::check_edit_allowed(RURU_EDIT_KIND kind)
{
    const RURU_EDIT_REFUSAL refusal = edit_refusal(this, kind, -1);
    if (refusal == RURU_EDIT_ALLOWED)
        return true;
    ruru_show_msg(edit_refusal_msg(refusal, get_lock_mode(false)));
    return false;
}

// Two modes are taken at once. Any other is treated as incremental, which requires both node
// allocations to be non-zero; if they are not, the user has to agree to fix them at the counts in
// use.
void RURU_TX_MANAGER::set_lock_mode(RURU_LOCK_MODE mode, bool notify)
{
    if (mode == RURU_LOCK_MODE_ALLOW_TRIGGER || mode == RURU_LOCK_MODE_ALLOW_ALL) {
        m_lock_mode = mode;
    } else if (get_data_nodes_allocated(-1) != 0 && get_trigger_nodes_allocated(-1) != 0) {
        m_lock_mode = RURU_LOCK_MODE_ALLOW_INCREMENTAL;
    } else {
        // Incremental route changes need manual node allocation.
        const int d = get_data_nodes_used(-1);
        const int t = get_trigger_nodes_used(-1);
        if (d == 0 && t == 0) {
            ruru_show_msg(MSG_RURU::O::SET_ALLOCATE_NODES_POSITIVE());
        } else {
            const int answer = ruru_ask_msg(MSG_RURU::OC::FORCING_ALLOCATE_NODES_TO_MANUAL());
            // Any other answer keeps the old lock and the allocation.
            if (answer == MSG_BASE::MSG_OK) {
                // Both allocations go into one step marked as a setup edit. With 40 data nodes in
                // use, 40 become allocated.
                begin_action(-1, RURU_EDIT_SETUP);
                set_data_nodes_allocated(d, -1);
                set_trigger_nodes_allocated(t, -1);
                end_action(RURU_CHECK, -1);
                m_lock_mode = RURU_LOCK_MODE_ALLOW_INCREMENTAL;
            }
        }
    }
    // The lock decides which steps Undo and Redo may take, keys included.
    enable_undo_redo_actions(this);
    // Also runs when the request was refused or cancelled, so a listener should read the mode in
    // force with get_lock_mode instead of assuming the one asked for.
    if (notify)
        update_all_views(nullptr, is_instance_acquiring(-1) ? 0x28000015 : 0x24000015);
}

void RURU_TX_MANAGER::set_lock_mode(QString lock_mode)
{
    // Tested first because value() would return a default-constructed mode for an unknown text.
    if (!RURU_LOCK_MODE_MAP.contains(lock_mode)) {
        RURU_REPORT("RURU_LOCK_MODE_MAP.contains(lock_mode)", SOURCE);
        // An unknown text must not lift or tighten the lock; only the listeners are told.
        update_all_views(nullptr, is_instance_acquiring(-1) ? 0x28000015 : 0x24000015);
        return;
    }
    set_lock_mode(RURU_LOCK_MODE_MAP.value(lock_mode), true);
}

int RURU_TX_MANAGER::get_int_state(const char* name, int default_value) const
{
    if (m_tx_session == nullptr) {
        RURU_REPORT("this->m_tx_session != NULL", SOURCE);
        return default_value;
    }
    const int value = m_tx_session->get_global_data(name);
    // -1 marks an absent value, so a stored -1 also reads as the default.
    return value == -1 ? default_value : value;
}

bool RURU_TX_MANAGER::set_int_state(const char* name, int value)
{
    if (m_tx_session == nullptr) {
        RURU_REPORT("this->m_tx_session != NULL", SOURCE);
        return false;
    }
    return m_tx_session->set_global_data(name, value);
}

bool RURU_TX_MANAGER::get_visible_state(const char* name, bool default_value) const
{
    // Asks with -1 to tell an absent value from a stored 0. Of the stored values only 1 means
    // visible; 0 or 2 reads as hidden.
    const int value = get_int_state(name, -1);
    return value == -1 ? default_value : value == 1;
}

bool RURU_TX_MANAGER::set_visible_state(const char* name, bool value)
{
    return set_int_state(name, value ? 1 : 0);
}

QSize RURU_TX_MANAGER::get_size_state(const char* name, const QSize& default_value) const
{
    if (m_tx_session == nullptr) {
        RURU_REPORT("this->m_tx_session != NULL", SOURCE);
        return default_value;
    }
    int values[2] = {0, 0};
    // Both numbers have to be there; a name stored with one value gives the default size.
    if (m_tx_session->get_global_data(name, values, 2) != 2)
        return default_value;
    return QSize(values[0], values[1]);
}

bool RURU_TX_MANAGER::set_size_state(const char* name, const QSize& value)
{
    if (m_tx_session == nullptr) {
        RURU_REPORT("this->m_tx_session != NULL", SOURCE);
        return false;
    }
    // Width first, then height, the order get_size_state reads them in.
    const int values[2] = {value.width(), value.height()};
    return m_tx_session->set_global_data(name, values, 2);
}

// Kept with an instance rather than the session. The instance -1 means the current one, while a
// value of -1 means absent.
int RURU_TX_MANAGER::get_int_state(int instance, const char* name, int default_value) const
{
    SDR_TX_INSTANCE* tx = find_tx_instance(instance);
    if (tx == nullptr) {
        RURU_REPORT("sdr_tx_instance != NULL", SOURCE);
        return default_value;
    }
    const int value = tx->get_position_data(name);
    return value == -1 ? default_value : value;
}

bool RURU_TX_MANAGER::set_int_state(int instance, const char* name, int value)
{
    SDR_TX_INSTANCE* tx = find_tx_instance(instance);
    if (tx == nullptr) {
        RURU_REPORT("sdr_tx_instance != NULL", SOURCE);
        return false;
    }
    return tx->set_position_data(name, value);
}

bool RURU_TX_MANAGER::save_active_tabs()
{
    // With nothing active there is nothing to store, and that counts as success.
    if (is_empty())
        return true;
    return set_int_state("active instance", m_current_instance);
}

// Sets only the index, not the cache, so set_instance or refresh_tx_cache has to follow before the
// cached objects are used.
bool RURU_TX_MANAGER::load_active_instance_tab()
{
    const int count = m_tx_session != nullptr ? m_tx_session->get_num_instances() : 0;
    int active = m_tx_session != nullptr ? get_int_state("active instance", -1) : -1;
    if (active < 0)
        active = 0;  // absent, or a stored value that cannot be an index
    // A stored 5 with 3 instances becomes 2. Without a session or instances the result is -1, no
    // current instance.
    if (active >= count)
        active = count - 1;
    m_current_instance = active;
    return true;
}

// Opens a step for the length of a scope. Both ends pass -1, so the current instance must stay the
// same while the object lives, or end_action would look for the step on another instance. A second
// object inside the first is reported.
RURU_ACTION::RURU_ACTION(RURU_TX_MANAGER* manager, RURU_EDIT_KIND kind) : m_manager(manager)
{
    if (!m_action_done)
        RURU_REPORT("this->m_action_done", SOURCE);
    m_action_done = false;
    m_manager->begin_action(-1, kind);
}

RURU_ACTION::~RURU_ACTION()
{
    // Uses the status as it stands when the scope ends. The done flag is set afterwards, so
    // listeners called from end_action still run inside the action.
    m_manager->end_action(m_status, -1);
    m_action_done = true;
}

// Remembers whether this object set the flag; the initializer reads it before the body changes it.
// An inner block finds it set and leaves it set on its way out, so blocking lasts until the outer
// one ends.
RURU_BLOCK::RURU_BLOCK() : m_set_here(!m_blocked)
{
    m_blocked = true;
}

RURU_BLOCK::~RURU_BLOCK()
{
    if (m_set_here)
        m_blocked = false;
}
