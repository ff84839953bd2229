// Setup documents: new, open (with the version checks), adopt, save and close.

#include "ruru_tx_manager.h"

#include "acf_assignment.h"
#include "afcq_dialog.h"
#include "dev_family.h"
#include "fio_file.h"
#include "mem_alloc_sys.h"
#include "ruru_assert.h"
#include "ruru_layout_widget.h"
#include "ruru_msgs.h"
#include "ruru_session_object.h"

#include <QDir>
#include <QFileInfo>

#include <vector>

namespace {
// The code manages the life of a setup document: it starts a new session, opens one from a path,
// adopts one that another owner holds, saves it and closes it. Each way in first runs
// close_session, then sets m_tx_session with m_owns_session, and refreshes the caches that the
// rest of the manager reads. Saving runs in stages: refusals, warnings that do not stop it, the
// question about enabling the file in the project, then the write. The helpers in the namespace
// read and change the project's assignments under its locks, and can put them back when the write
// fails.
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// Takes a read lock on the project's assignments unless they are locked already; the
// destructor releases only a lock it took.
class ACF_READ_GUARD {
public:
    explicit ACF_READ_GUARD(ACF_MANAGER* acf) : m_acf(acf)
    {
        // With a lock already held, m_taken stays false, so the destructor leaves that lock to its
        // holder.
        if (m_acf->is_read_locked() || m_acf->is_write_locked())
            m_locked = true;
        else
            m_locked = m_taken = m_acf->read_lock(true, true, true);
    }
    ~ACF_READ_GUARD()
    {
        if (m_taken)
            m_acf->read_unlock();
    }
    // False means that the read lock could not be had; callers must then not touch the
    // assignments.
    bool is_locked() const { return m_locked; }

private:
    ACF_MANAGER* m_acf;
    bool m_locked = false;
    bool m_taken = false;
};

// Reads the family name from assignment 283 and asks the device database whether that family has
// the analyser trait. A failed lock, an absent assignment or a null value all count as
// unsupported.
bool is_device_supported(ACF_MANAGER* acf)
{
    ACF_READ_GUARD guard(acf);
    if (!guard.is_locked())
        return false;
    ACF_ASSIGNMENT* family = acf->get_global_assignment(283);
    if (family == nullptr || family->get_value() == nullptr)
        return false;
    const char* name = family->get_value();
    // The name is checked first, so that only a known family name is converted to its enum value.
    return DEV_FAMILY_MANAGER::exists_family_enum_by_string(name)
           && DEV_FAMILY_MANAGER::test_trait_of(dstr_get_dev_family_enum_by_string(name),
                                                DEV_FAMILY_TRAIT_ANALYSER);
}

// Both sides are resolved against the project directory before they are compared: the
// assignment holds the relative path the save writes, the caller an absolute one.
bool is_same_setup_path(const std::string& project, const char* assigned, const char* path)
{
    if (assigned == nullptr || path == nullptr)
        return false;
    const QDir dir(QString::fromStdString(project));
    // absoluteFilePath leaves an absolute path as it is and cleanPath folds the dots. With the
    // project in /p, "out/a" and "/p/x/../out/a" both become /p/out/a and so match.
    const QString a = QDir::cleanPath(dir.absoluteFilePath(QString::fromUtf8(assigned)));
    const QString b = QDir::cleanPath(dir.absoluteFilePath(QString::fromUtf8(path)));
    return FIO_PATH(a.toStdString()) == FIO_PATH(b.toStdString());
}

// True only when assignment 1181 is "On", in upper or lower case, and assignment 1179 names this
// same file. Save then skips its question; a failed read lock gives false, so the question is
// asked.
bool is_already_enabled(ACF_MANAGER* acf, const char* path)
{
    ACF_READ_GUARD guard(acf);
    if (!guard.is_locked())
        return false;
    ACF_ASSIGNMENT* enabled = acf->get_global_assignment(1181);
    ACF_ASSIGNMENT* file = acf->get_global_assignment(1179);
    if (enabled == nullptr || file == nullptr || enabled->get_value() == nullptr)
        return false;
    if (QString::fromUtf8(enabled->get_value()).compare(QStringLiteral("On"), Qt::CaseInsensitive) != 0)
        return false;
    return is_same_setup_path(acf->get_project_path(), file->get_value(), path);
}

// Replaces the value of one global assignment. The caller must hold the project's write lock, as
// save_document does.
void write_assignment(ACF_MANAGER* acf, int type, const std::string& value)
{
    ACF_MGR_INPUT_PARAMETERS params;
    params.variable_type = type;
    params.value = value;
    // Arguments the existing assignment carries go into the new one.
    if (ACF_ASSIGNMENT* old = acf->get_global_assignment(type)) {
        if (old->does_any_arguments_exist()) {
            for (int i = 0; i < 10; ++i) {
                if (old->does_argument_exist(i)) {
                    params.has_argument[i] = true;
                    const char* arg = old->get_argument_value(i);
                    // A null argument becomes an empty string but stays marked as present.
                    params.argument[i] = arg != nullptr ? arg : "";
                }
            }
        }
    }
    ACF_ASSIGNMENT* assn = acf->set_global_assignment(params);
    if (assn == nullptr)
        RURU_REPORT("assn != NULL", SOURCE);
}

// An assignment as it stood before a save enabled the file in the project.
struct KEPT_ASSIGNMENT {
    // Stays false for an assignment the project did not have, which tells restore_assignments to
    // remove it rather than set it.
    bool present = false;
    ACF_MGR_INPUT_PARAMETERS params;
};

// Records value and arguments in parameters of its own instead of holding the assignment pointer,
// since the assignment is about to be replaced. It has to run before write_assignment for the same
// type.
KEPT_ASSIGNMENT keep_assignment(ACF_MANAGER* acf, int type)
{
    KEPT_ASSIGNMENT kept;
    kept.params.variable_type = type;
    ACF_ASSIGNMENT* old = acf->get_global_assignment(type);
    if (old == nullptr)
        return kept;
    kept.present = true;
    kept.params.value = old->get_value() != nullptr ? old->get_value() : "";
    for (int i = 0; i < 10; ++i) {
        if (old->does_argument_exist(i)) {
            kept.params.has_argument[i] = true;
            const char* arg = old->get_argument_value(i);
            kept.params.argument[i] = arg != nullptr ? arg : "";
        }
    }
    return kept;
}

// The assignments go back as they were (an absent one is taken away again), saved and
// announced as the enabling was.
void restore_assignments(ACF_MANAGER* acf, const std::vector<KEPT_ASSIGNMENT>& kept)
{
    // The empty test comes first because the manager may be null when nothing was kept, as for a
    // setup for which is_veltor_generated is true.
    if (kept.empty() || !acf->is_project_open() || !acf->write_lock(true, false, true))
        return;
    for (const KEPT_ASSIGNMENT& k : kept) {
        if (!k.present)
            acf->remove_global_assignment(k.params.variable_type);
        else if (acf->set_global_assignment(k.params) == nullptr)
            RURU_REPORT("assn != NULL", SOURCE);
    }
    AFCQ_WAIT_CURSOR wait(true);
    acf->write_unlock(true);
}

}  // namespace

// Leaves the manager without a session and may be called when there is none. An adopted session is
// only let go of, because its owner still uses it.
void RURU_TX_MANAGER::close_session()
{
    if (m_tx_session == nullptr)
        return;
    if (m_owns_session) {
        // The root is fetched while the session still exists, and is deleted after the session
        // that was built on it.
        SDR_TX_TREE_OBJECT* root = m_tx_session->get_root();
        m_tx_session->close_session();
        mem_delete_wrapper(m_tx_session);
        mem_delete_wrapper(root);
    }
    m_tx_session = nullptr;
    // Back to the default for the next session; the adopting open_document sets it to false again.
    m_owns_session = true;
    m_current_instance = -1;
    // Refreshed after the pointer is cleared, so that the cache is not rebuilt from a deleted
    // session.
    refresh_tx_cache();
}

void RURU_TX_MANAGER::close_document()
{
    close_session();
}

// Replaces the current session with a fresh one, which is expected to hold exactly one instance;
// that one becomes current at index 0.
bool RURU_TX_MANAGER::new_document(const char* path)
{
    close_session();
    auto* root = mem_new_wrapper<RURU_SESSION_OBJECT>("RURU", SOURCE);
    m_tx_session = mem_new_wrapper<SDR_TX_SESSION>("RURU", SOURCE, root);
    m_owns_session = true;
    if (!m_tx_session->create_session(path))
        RURU_REPORT("this->m_tx_session->create_session(lpszPathName)", SOURCE);
    if (m_tx_session->get_num_instances() != 1)
        RURU_REPORT("this->m_tx_session->get_num_instances() == 1", SOURCE);
    m_tx_session->set_gui_logging(false);
    m_current_instance = 0;
    refresh_tx_cache();
    update_all_views(nullptr, 0x20000050);
    update_all_views(nullptr, 0x20000001);
    return true;
}

// Opens a setup from a file into a session the manager owns. False means that no session is left
// open, the earlier one included, since it is closed before the file is read.
bool RURU_TX_MANAGER::open_document(const char* path)
{
    close_session();
    MEM_MANAGER::check_memory_guards();
    auto* root = mem_new_wrapper<RURU_SESSION_OBJECT>("RURU", SOURCE);
    m_tx_session = mem_new_wrapper<SDR_TX_SESSION>("RURU", SOURCE, root);
    m_owns_session = true;
    if (!m_tx_session->open_session(path)) {
        // Nothing of a file that did not open may stay behind for a later save to write.
        close_session();
        return false;
    }

    const int count = m_tx_session->get_num_instances();
    bool all_current = true;
    for (int i = 0; i < count; ++i) {
        SDR_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        if (instance == nullptr)
            continue;
        if (instance->is_newer_version()) {
            ruru_show_msg(MSG_RURU::O::NEWER_VERSION());
            // Refused: the session is closed so that no later save writes it back as ours.
            close_session();
            return false;
        }
        // One older instance is enough to ask about the update, so the search ends here.
        if (!instance->is_current_version()) {
            all_current = false;
            break;
        }
    }

    // Any answer but yes leaves the instances at their version, and the setup still opens.
    if (!all_current && ruru_ask_msg(MSG_RURU::YN::UPDATE_VERSION()) == MSG_BASE::MSG_YES) {
        // Set when a trigger uses the incremental route. The scan must finish before the update
        // below, as its result decides on the summary message and the refresh of the session.
        bool incremental = false;
        for (int i = 0; i < count; ++i) {
            SDR_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
            SDR_DATA_INSTANCE* data = instance != nullptr ? instance->get_data_instance() : nullptr;
            if (data == nullptr || !data->is_incremental_route_available())
                continue;
            if (!m_tx_session->is_gui_logging_enabled()) {
                data->get_global_signal_set();
                SDR_DATA_TRIGGER* global = data->get_global_trigger();
                if (global != nullptr && global->is_using_incremental_route())
                    incremental = true;
            }
            for (int s = 0; s < data->get_num_signal_sets(); ++s) {
                SDR_DATA_SIGNAL_SET* set = data->get_signal_set_at(s);
                for (int t = 0; set != nullptr && t < set->get_num_triggers(); ++t) {
                    SDR_DATA_TRIGGER* trigger = set->get_trigger_at(t);
                    if (trigger == nullptr || !trigger->is_using_incremental_route())
                        continue;
                    // One message for each such trigger, naming its instance, signal set and
                    // trigger. It is deleted here once posted.
                    MSG_BASE* msg = MSG_RURU::W::OLD_INCREMENTAL_ROUTE_USED_SYS(
                        data->get_name(), set->get_name(), trigger->get_name());
                    msg->post(0);
                    delete msg;
                    incremental = true;
                }
            }
        }
        // Shown once, however many triggers were listed.
        if (incremental)
            ruru_show_msg(MSG_RURU::O::OLD_INCREMENTAL_ROUTE_USED());
        for (int i = 0; i < count; ++i) {
            if (SDR_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false))
                instance->update_to_current_version();
        }
        if (incremental)
            m_tx_session->refresh_after_version_upgrade();
        update_modified_flag();
    }

    // The tab and the cache are brought up to date before the views are told to redraw from them.
    load_active_instance_tab();
    refresh_tx_cache();
    update_all_views(nullptr, 0x20000070);
    update_all_views(nullptr, 0x20000001);
    update_all_views(nullptr, 0x100);
    update_all_views(nullptr, 0x10000020);
    check_node_validity(-1);
    open_plugin_mnemonic_tables();
    return true;
}

// Adopts a session that stays the property of the caller, so close_session will not delete it. A
// null session is accepted and leaves the manager with no instances to check.
bool RURU_TX_MANAGER::open_document(SDR_TX_SESSION* session)
{
    close_session();
    m_tx_session = session;
    m_owns_session = false;
    const int count = session != nullptr ? session->get_num_instances() : 0;
    for (int i = 0; i < count; ++i) {
        SDR_TX_INSTANCE* instance = session->get_instance_at(i, false);
        if (instance == nullptr || instance->is_current_version())
            continue;
        // The question comes up at most once: a yes updates all the instances, and the break below
        // ends the search whatever the answer.
        if (ruru_ask_msg(MSG_RURU::YN::UPDATE_VERSION()) == MSG_BASE::MSG_YES) {
            for (int j = 0; j < count; ++j) {
                if (SDR_TX_INSTANCE* other = session->get_instance_at(j, false))
                    other->update_to_current_version();
            }
            update_modified_flag();
        }
        break;
    }
    load_active_instance_tab();
    refresh_tx_cache();
    return true;
}

// Writes the setup to the path and returns whether the write succeeded. Unallocated nodes, a path
// open in another session and a Cancel each end it before the write; the warnings about triggers,
// nodes and inputs do not.
bool RURU_TX_MANAGER::save_document(const char* path)
{
    if (m_tx_session == nullptr)
        return false;
    if (!is_empty() && !check_nodes_allocated(-1))
        return false;

    SDR_DATA_SESSION* opened = SDR_DATA_MANAGER::get_data_repository_manager()->get_session_opened(path);
    // Saving over the file of the setup's own session is the normal case; only a different session
    // on that path is refused.
    if (opened != nullptr && opened != m_tx_session->get_data_session()) {
        ruru_show_msg(MSG_RURU::O::SAVE_TO_OPEN_FILE());
        return false;
    }

    const int count = m_tx_session->get_num_instances();
    bool unused_shown = false;
    for (int i = 0; i < count; ++i) {
        int levels = 0;
        get_trigger_level(&levels, i);
        // With no levels at all the loop does not run and this stays true. One basic level among
        // several makes it false and ends the loop.
        bool all_advanced = true;
        for (int j = 0; j < levels && all_advanced; ++j)
            all_advanced = is_advanced_trigger(j, i);
        if (all_advanced && is_advanced_nodes_used(i) && !is_advanced_trigger_pattern_enabled(-1, i)) {
            SDR_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
            ruru_show_msg(MSG_RURU::O::UNUSED_POST_FITTING_TRIGGERS(instance ? instance->get_name() : ""));
            unused_shown = true;
        }
    }

    if (!unused_shown) {
        for (int i = 0; i < count; ++i) {
            // Levels count from 0 and are shown from 1. With faults at levels 0 and 2, the
            // messages name 1 and 3; the search from 3 then gives a negative number and the loop
            // ends.
            for (int j = find_faulty_advanced_level(i, false); j >= 0;
                 j = find_faulty_advanced_level(i, false, j + 1)) {
                SDR_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
                ruru_show_msg(MSG_RURU::O::ERROR_IN_ADVANCED_TRIGGER(j + 1, instance ? instance->get_name() : ""));
            }
        }
    }
    // What else the compile would refuse, as the incomplete levels above are warned of. A
    // power-up entry shows its owner's setup, which the owner reports.
    for (int i = 0; i < count; ++i) {
        if (m_tx_session->is_power_up_view(i))
            continue;
        // Without run_views, an instance that lacks its signal set or trigger gives an empty list,
        // so a null set below leads to no message here.
        QList<RURU_BUILD_FAULT> faults = get_build_faults(i, false);
        // A set that names no clock has the save's own notice ("No node assigned as clock
        // signal"); the incomplete levels were warned of above.
        SDR_TX_SIGNAL_SET* set = m_tx_session->get_signal_set_at(i, false);
        const bool no_clock = set == nullptr || set->get_clock_name() == nullptr || *set->get_clock_name() == '\0';
        faults.removeIf([no_clock](const RURU_BUILD_FAULT& fault) {
            return fault.m_field == RURU_BUILD_FAULT::ADVANCED_TRIGGER
                   || (no_clock && fault.m_field == RURU_BUILD_FAULT::CLOCK);
        });
        SDR_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        if (!faults.isEmpty())
            ruru_show_msg(MSG_RURU::O::SETUP_NOT_BUILDABLE(instance != nullptr ? instance->get_name() : "",
                                                           RURU_BUILD_FAULT::get_text(faults).toUtf8().constData()));
    }

    if (is_empty()) {
        ruru_show_msg(MSG_RURU::O::ZERO_INSTANCES());
    } else if (m_tx_trigger == nullptr || m_tx_signals == nullptr) {
        ruru_show_msg(MSG_RURU::O::ZERO_INPUT("Data and Trigger"));
    } else {
        // Reserved nodes count as input too: a data width of 0 with 8 reserved data nodes brings
        // no warning.
        const bool no_data = m_tx_trigger->get_data_wire_width() == 0
                             && m_tx_signals->get_reserved_data_node_size() == 0;
        const bool no_trigger = m_tx_trigger->get_trigger_wire_width() == 0
                                && m_tx_signals->get_reserved_trigger_node_size() == 0;
        if (no_data && no_trigger)
            ruru_show_msg(MSG_RURU::O::ZERO_INPUT("Data and Trigger"));
        else if (no_data)
            ruru_show_msg(MSG_RURU::O::ZERO_INPUT("Data"));
        else if (no_trigger)
            ruru_show_msg(MSG_RURU::O::ZERO_INPUT("Trigger"));
    }

    // Stays empty unless the user agrees to enable the file and the write lock is obtained, so a
    // failed save restores only what this call changed.
    std::vector<KEPT_ASSIGNMENT> before_enabling;
    const bool veltor_generated = is_veltor_generated();
    ACF_MANAGER* acf = veltor_generated ? nullptr : ACF_MANAGER::get_acf_manager();
    if (!veltor_generated && acf == nullptr)
        RURU_REPORT("acf_mgr != NULL", SOURCE);
    if (acf != nullptr && acf->is_project_open()) {
        if (!is_device_supported(acf)) {
            ruru_show_msg(MSG_RURU::O::LUMISCOPE_NOT_SUPPORTED());
        } else if (!is_already_enabled(acf, path)) {
            const std::string relative = FIO_PATH(path ? path : "").get_relative_to(acf->get_project_path());
            const int answer =
                ruru_ask_msg(MSG_RURU::YNC::ENABLE_CURRENT_LUMISCOPE_FILE_ON_SAVE(relative.c_str()));
            // Cancel gives up the whole save while the project's assignments and the file are
            // still untouched; No goes on and saves without enabling.
            if (answer == MSG_BASE::MSG_CANCEL)
                return false;
            // The project is tested again because it may have been closed while the question was
            // up.
            if (answer == MSG_BASE::MSG_YES && acf->is_project_open()
                && acf->write_lock(true, false, true)) {
                // All three are recorded before the first is written, so that they can go back
                // together.
                for (int type : {1181, 1179, 56})
                    before_enabling.push_back(keep_assignment(acf, type));
                write_assignment(acf, 1181, "On");
                write_assignment(acf, 1179, relative);
                write_assignment(acf, 56, relative);
                AFCQ_WAIT_CURSOR wait(true);
                acf->write_unlock(true);
            }
        }
    }

    // Tabs and window position are stored first because the write below has to include them.
    save_active_tabs();
    if (m_layout_widget != nullptr)
        m_layout_widget->save_window_position();
    // The file holds what the window shows: an undo or an opened file may have brought back a
    // bus naming a table the setup lacks, which shows hexadecimal.
    release_missing_mnemonic_tables();

    std::string reason;
    const bool saved = m_tx_session->save_session(path, &reason);
    if (saved) {
        mark_advanced_conditions_saved();
        // The flag is cleared only after a successful write; a failed one leaves the setup marked
        // as it was.
        set_modified_flag(false);
    } else {
        // The question comes before the write; when the write then fails, the project must not
        // be left naming a file that does not hold this setup.
        restore_assignments(acf, before_enabling);
        // With a null or empty path the message falls back to the session's own path.
        const char* file = path != nullptr && *path != '\0' ? path : m_tx_session->get_path();
        ruru_show_msg(MSG_RURU::O::CANNOT_SAVE(file != nullptr ? file : "", reason.c_str()));
    }

    refresh_data_log_cache();
    if (!is_empty())
        update_all_views(nullptr, is_instance_acquiring(-1) ? 0x20000009 : 0x2000000d);
    return saved;
}

// Tells whether the document may be closed: not while an instance is acquiring, and the user is
// told so. Despite its name it saves nothing and does not look at the modified flag.
bool RURU_TX_MANAGER::save_modified()
{
    if (is_any_instance_acquiring()) {
        ruru_show_msg(MSG_RURU::O::CANT_CLOSE_LMX_FILE());
        return false;
    }
    return true;
}

void RURU_TX_MANAGER::get_top_entity_name(QString* out)
{
    if (out == nullptr)
        return;
    // Cleared before the tests, so that the caller gets an empty string, not an old name, when
    // there is no instance or no name.
    out->clear();
    if (is_empty())
        return;
    SDR_TX_SIGNAL_SET* set = get_signal_nodes(-1);
    const char* name = set != nullptr ? set->get_top_entity_name() : nullptr;
    if (name != nullptr)
        *out = QString::fromUtf8(name);
}

// False when there is no current instance or it has no data. A true result keeps save_document
// away from the project's assignments and run_checks from comparing nodes with the design.
bool RURU_TX_MANAGER::is_veltor_generated()
{
    if (m_tx_instance == nullptr)
        return false;
    SDR_DATA_INSTANCE* data = m_tx_instance->get_data_instance();
    return data != nullptr && data->get_node_info().source == 2;
}
