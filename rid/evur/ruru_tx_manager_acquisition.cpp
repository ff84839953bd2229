// Acquisition: starting, stopping and offloading acquisitions through the host, attaching a
// data log to the view, the captured values the view paints, the status words per instance,
// and the panes' questions about programming, compilation and routing.

#include "ruru_tx_manager.h"

#include "afcq_dialog.h"
#include "idu_partition.h"
#include "qui_frame.h"
#include "ruru_assert.h"
#include "ruru_bus.h"
#include "ruru_control_cmd.h"
#include "ruru_frame_wnd.h"
#include "ruru_instance_widget.h"
#include "ruru_layout_widget.h"
#include "ruru_msgs.h"
#include "ruru_number.h"

#include <QMessageBox>

#include <algorithm>
#include <vector>

namespace {
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// The host's compile flow.
constexpr int COMPILE_FLOW = 12;

bool is_acquiring_word(int word)
{
    return word != 0 && word != 0x40000 && word != 0x80000;
}

// Whether any sample of the log holds captured data: a capture that a stop ended before the
// device made a sample holds none, whatever its depth.
bool holds_data(SDR_DATA_LOG* log)
{
    const int depth = log->get_sample_depth();
    const unsigned char* valid = depth > 0 ? log->get_packed_valid() : nullptr;
    for (int byte = 0; valid != nullptr && byte * 8 < depth; ++byte) {
        const int bits = std::min(8, depth - byte * 8);
        if ((valid[byte] & ((1u << bits) - 1u)) != 0)
            return true;
    }
    return false;
}

// The row buffers of plug-in decoding: one byte per sample per member row. Kept between
// calls and grown only when a wider group or a deeper capture needs it; a value read from
// them must not outlive the next layout.
struct BUS_BUFFERS {
    std::vector<unsigned char> data;
    std::vector<unsigned char*> rows;
    int last_nitems = 0;
    int last_sample_depth = 0;

    RURU_BUS lay_out(int nitems, int depth)
    {
        bool reallocated = false;
        const std::size_t size = std::size_t(nitems) * std::size_t(depth);
        if (size > data.size()) {
            data.assign(size, 0);
            reallocated = true;
        }
        if (rows.size() < std::size_t(nitems)) {
            rows.assign(std::size_t(nitems), nullptr);
            reallocated = true;
        }
        // The previous layout stays while its stride is deep enough for this capture.
        if (last_nitems < nitems || depth > last_sample_depth || reallocated) {
            for (int i = 0; i < nitems; ++i)
                rows[std::size_t(i)] = data.data() + std::size_t(i) * std::size_t(depth);
            last_sample_depth = depth;
            last_nitems = nitems;
        }
        RURU_BUS bus;
        bus.m_items = rows.data();
        bus.m_nitems = nitems;
        return bus;
    }
};

BUS_BUFFERS& bus_buffers()
{
    static BUS_BUFFERS s_buffers;
    return s_buffers;
}

// Fills out with one value a sample: every sample of the log for sample -1, otherwise the
// window of three around the sample (previous, this, next), clamped at both ends. A sample
// outside the log leaves the window false.
template <typename VALUE>
bool fill_samples(bool* out, int sample, int depth, VALUE value)
{
    if (sample == -1) {
        for (int s = 0; s < depth; ++s)
            out[s] = value(s);
        return true;
    }
    std::fill(out, out + 3, false);
    if (sample < 0 || sample >= depth)
        return false;
    const int samples[3] = {std::max(sample - 1, 0), sample, std::min(sample + 1, depth - 1)};
    for (int i = 0; i < 3; ++i)
        out[i] = value(samples[i]);
    return true;
}
}  // namespace

// ---- status words --------------------------------------------------------------------------

void RURU_TX_MANAGER::set_instance_acq_state(int instance, int state)
{
    if (instance == -1)
        instance = m_current_instance;
    // A slot for every instance of the session, and at least the first 128: a status may
    // still come for an instance the setup no longer holds.
    const int instance_count = m_tx_session != nullptr ? m_tx_session->get_num_instances() : 0;
    const int slot_count = std::max(instance_count, MIN_STATUS_SLOTS);
    if (!RURU_CHECK(instance >= 0 && instance < slot_count, SOURCE))
        return;
    if (m_acquisition_status.size() <= std::size_t(instance))
        m_acquisition_status.resize(std::size_t(slot_count), IDLE_STATUS);
    int& status = m_acquisition_status[std::size_t(instance)];
    const bool was_acquiring = is_acquiring_word(status);
    status = state & 0x1ffe000;
    // Undo and Redo wait while the instance acquires: a step could change what its device
    // was programmed with.
    if (was_acquiring != is_acquiring_word(status) && !is_wizard_mode()) {
        get_action(585)->setEnabled(on_update_edit_undo());
        get_action(396)->setEnabled(on_update_edit_redo());
    }
}

int RURU_TX_MANAGER::get_instance_acq_state(int instance) const
{
    if (instance == -1)
        instance = m_current_instance;
    if (instance < 0 || std::size_t(instance) >= m_acquisition_status.size())
        return IDLE_STATUS;
    return m_acquisition_status[std::size_t(instance)];
}

bool RURU_TX_MANAGER::is_instance_acquiring(int instance)
{
    if (is_empty())
        return false;
    return is_acquiring_word(get_instance_acq_state(instance));
}

bool RURU_TX_MANAGER::is_any_instance_acquiring()
{
    if (m_tx_session == nullptr)
        return false;
    const std::size_t count = std::size_t(std::max(m_tx_session->get_num_instances(), 0));
    for (std::size_t i = 0; i < count && i < m_acquisition_status.size(); ++i) {
        if (is_acquiring_word(m_acquisition_status[i]))
            return true;
    }
    return false;
}

std::vector<RURU_TX_MANAGER::ENTRY_KEY> RURU_TX_MANAGER::get_entry_keys() const
{
    std::vector<ENTRY_KEY> keys;
    if (m_tx_session == nullptr)
        return keys;
    const int count = m_tx_session->get_num_instances();
    keys.reserve(std::size_t(std::max(count, 0)));
    for (int i = 0; i < count; ++i)
        keys.emplace_back(m_tx_session->get_instance_at(i, false), m_tx_session->is_power_up_view(i));
    return keys;
}

void RURU_TX_MANAGER::follow_entries(const std::vector<ENTRY_KEY>& before)
{
    const std::vector<ENTRY_KEY> after = get_entry_keys();
    if (after == before)
        return;
    QVector<int> moved(int(before.size()), -1);
    bool shifted = false;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const auto found = std::find(after.begin(), after.end(), before[i]);
        if (found != after.end())
            moved[int(i)] = int(found - after.begin());
        shifted = shifted || moved[int(i)] != int(i);
    }
    // A status word belongs to what its entry shows, not to the position.
    std::vector<int> words = std::move(m_acquisition_status);
    words.resize(std::max(words.size(), before.size()), IDLE_STATUS);
    m_acquisition_status.assign(std::max(words.size(), after.size()), IDLE_STATUS);
    for (int i = 0; i < moved.size(); ++i)
        if (moved[i] >= 0)
            m_acquisition_status[std::size_t(moved[i])] = words[std::size_t(i)];
    // At once: a status may arrive before the edit's hints reach the pane.
    if (shifted && m_layout_widget != nullptr)
        if (RURU_INSTANCE_WIDGET* pane = m_layout_widget->get_instance_widget())
            pane->follow_entries(moved);
}

bool RURU_TX_MANAGER::is_acquiring_data()
{
    return m_tx_log != nullptr && m_tx_log->is_acquiring_data();
}

// ---- run, stop, read ---------------------------------------------------------------------

void RURU_TX_MANAGER::run(CHI_CONTROL::ACQ_PARAMETER_VECTOR* params)
{
    if (params == nullptr || m_tx_session == nullptr)
        return;
    // The target would trigger on whatever text it last had for a faulty condition: such a
    // request starts nothing, before any log is made.
    for (const CHI_CONTROL::ACQ_PARAMETER& record : *params) {
        const auto* receiver = static_cast<const RURU_CONTROL_CMD_ELA_INT*>(record.receiver);
        if (receiver == nullptr)
            continue;
        const int instance = receiver->get_instance();
        const int level = find_faulty_advanced_level(instance, true);
        if (level >= 0) {
            SDR_TX_INSTANCE* tx = m_tx_session->get_instance_at(instance, false);
            ruru_show_msg(MSG_RURU::O::ERROR_IN_ADVANCED_TRIGGER(level + 1, tx != nullptr ? tx->get_name() : ""));
            return;
        }
        // Nor does one the compile could not build (a node the design lacks, a flow that does
        // not parse, a storage qualifier condition in error): the run would wait until stopped
        // for a trigger that never comes, or capture with something else than what is shown.
        QList<RURU_BUILD_FAULT> faults = get_build_faults(instance, true);
        faults.removeIf([](const RURU_BUILD_FAULT& fault) { return fault.m_field == RURU_BUILD_FAULT::ADVANCED_TRIGGER; });
        if (!faults.isEmpty()) {
            SDR_TX_INSTANCE* tx = m_tx_session->get_instance_at(instance, false);
            ruru_show_msg(MSG_RURU::O::RUN_SETUP_NOT_BUILDABLE(
                tx != nullptr ? tx->get_name() : "", RURU_BUILD_FAULT::get_text(faults).toUtf8().constData()));
            return;
        }
    }
    bool compatible = true;
    // What this request made, so that a cancelled request takes back exactly that.
    std::vector<std::pair<int, SDR_DATA_LOG*>> made;
    std::vector<SDR_DATA_LOG*> previous;
    for (auto it = params->begin(); it != params->end();) {
        auto* receiver = static_cast<RURU_CONTROL_CMD_ELA_INT*>(it->receiver);
        if (receiver == nullptr) {
            RURU_REPORT("receiver != NULL", SOURCE);
            it = params->erase(it);
            continue;
        }
        const int instance = receiver->get_instance();
        if (!check_nodes_allocated(instance))
            return;

        // The plug-ins' symbols may have changed since the setup was last shown. (An instance
        // whose trigger was removed has no list to refresh and gets no log below.)
        if (SDR_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(instance, false)) {
            for (int n = 0; n < trigger->get_node_count(); ++n)
                if (trigger->get_node_group_display_type(n) == SDR_GTYPE_PLUGIN)
                    refresh_plugin_mnemonics(n, trigger);
        }
        if (SDR_TX_SIGNAL_SET* set = m_tx_session->get_signal_set_at(instance, false)) {
            for (int n = 0; n < set->get_node_count(); ++n)
                if (set->get_node_group_display_type(n) == SDR_GTYPE_PLUGIN)
                    refresh_plugin_mnemonics(n, set);
        }
        const int node_count = get_node_count(instance);
        for (int n = 0; n < node_count; ++n) {
            int levels = 0;
            get_trigger_level(&levels, instance);
            for (int l = 0; l < levels; ++l) {
                QString symbol;
                if (!get_plugin_trigger_condition_symbol(&symbol, n, l, instance) || symbol.isEmpty())
                    continue;
                begin_action(instance, RURU_EDIT_RUNTIME);
                RURU_NUMBER(symbol).set_string(this, n, l, instance);
                end_action(RURU_CHECK_IF_POWERUP, instance);
            }
        }

        SDR_DATA_LOG* before = m_tx_session->get_log_at(instance, false);
        SDR_DATA_LOG* log = m_tx_session->create_new_log(instance) ? m_tx_session->get_log_at(instance, false) : nullptr;
        it->log = log;
        if (log == nullptr) {
            it = params->erase(it);
            continue;
        }
        receiver->set_run_log(log, before);
        made.emplace_back(instance, log);
        previous.push_back(before);
        // The status line asks the same question before it says "Compile the project to
        // continue".
        if (compatible)
            compatible = !is_compile_needed(instance) && ice_lmx_check_compatibility(log, true);
        ++it;
    }
    if (!m_tx_session->is_gui_logging_enabled())
        refresh_data_log_cache();
    if (params->empty())
        return;
    if (compatible) {
        if (CHI_CONTROL::run(params))
            update_modified_flag();
        return;
    }

    // The device does not hold the design as it stands now.
    bool ask = false;
    if (is_wizard_mode())
        RURU_REPORT("!this->is_wizard_mode()", SOURCE);
    else
        ask = m_frame_wnd->can_start_flow() && !m_cfg_auto_recompile;
    int answer = QMessageBox::Yes;
    if (ask) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Brimlow"),
                        QStringLiteral("The design has changed. Do you wish to recompile before running the "
                                       "logic analyzer?"),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        answer = box.exec();
    }
    if (answer == QMessageBox::No) {
        CHI_CONTROL::run(params);
        update_modified_flag();
        return;
    }
    // Cancel, closed, or Yes: the request's empty logs go before anything is saved.
    discard_run_logs(made, previous);
    if (answer != QMessageBox::Yes)
        return;
    if (is_wizard_mode()) {
        RURU_REPORT("!this->is_wizard_mode()", SOURCE);
        return;
    }
    if (!m_frame_wnd->save_modified(true))
        return;
    m_frame_wnd->start_flow(COMPILE_FLOW, QString(), true, false, true);
}

int RURU_TX_MANAGER::find_faulty_advanced_level(int instance, bool run_views, int from)
{
    SDR_TX_TRIGGER* trigger = m_tx_session != nullptr ? m_tx_session->get_trigger_at(instance, false) : nullptr;
    if (trigger == nullptr)
        return -1;
    SDR_DATA_SESSION* data = m_tx_session->get_data_session();
    SDR_DATA_MNEMONICS* mnemonics = data != nullptr ? data->get_mnemonics() : nullptr;
    const bool powerup = run_views && m_tx_session->is_power_up_trigger(instance);
    int levels = 0;
    get_trigger_level(&levels, instance);
    for (int j = std::max(from, 0); j < levels; ++j) {
        if (!is_advanced_trigger(j, instance))
            continue;
        SDR_TX_TREE_OBJECT* root = trigger->get_trigger_adv_condition_root(j);
        if (root == nullptr) {
            RURU_REPORT("root != NULL", SOURCE);
            continue;
        }
        std::string text;
        if (!root->get_equation(&text, mnemonics, trigger, j + 1, false)
            || (powerup && !root->get_equation(&text, mnemonics, trigger, j + 1, true)))
            return j;
    }
    return -1;
}

void RURU_TX_MANAGER::discard_run_logs(const std::vector<std::pair<int, SDR_DATA_LOG*>>& made,
                                       const std::vector<SDR_DATA_LOG*>& previous)
{
    std::vector<SDR_DATA_LOG*> removed;
    for (std::size_t i = made.size(); i-- > 0;) {
        const int instance = made[i].first;
        SDR_DATA_LOG* log = made[i].second;
        // The temporary log is the one log an instance without data logging has: it stays.
        if (!log->is_global_temp() && log->remove())
            removed.push_back(log);
        SDR_DATA_LOG* before = previous[i];
        if (before != nullptr && before != log
            && std::find(removed.begin(), removed.end(), before) == removed.end())
            m_tx_session->set_active_log(instance, before);
    }
    refresh_data_log_cache();
}

bool RURU_TX_MANAGER::holds_log(int instance, const SDR_DATA_LOG* log)
{
    SDR_TX_INSTANCE* tx = m_tx_session != nullptr ? m_tx_session->get_instance_at(instance, false) : nullptr;
    SDR_DATA_INSTANCE* data = tx != nullptr ? tx->get_data_instance() : nullptr;
    if (data == nullptr || log == nullptr)
        return false;
    for (int s = 0; s < data->get_num_signal_sets(); ++s) {
        SDR_DATA_SIGNAL_SET* set = data->get_signal_set_at(s);
        for (int t = 0; set != nullptr && t < set->get_num_triggers(); ++t) {
            SDR_DATA_TRIGGER* trigger = set->get_trigger_at(t);
            for (int l = 0; trigger != nullptr && l < trigger->get_num_logs(); ++l)
                if (trigger->get_log_at(l) == log)
                    return true;
        }
    }
    return false;
}

void RURU_TX_MANAGER::take_back_run_log(int instance, SDR_DATA_LOG* log, SDR_DATA_LOG* previous)
{
    // The temporary log of an instance without data logging is no capture of its own; a log
    // that holds samples is not the run's empty one.
    if (!holds_log(instance, log) || log->is_global_temp() || log->get_sample_depth() != 0)
        return;
    // The log shown before comes back only in place of the run's own.
    if (m_tx_session->get_log_at(instance, false) != log || !holds_log(instance, previous))
        previous = nullptr;
    discard_run_logs({{instance, log}}, {previous});
    // A log taken back before it held a sample leaves the setup as it was: the window's mark,
    // set when the run began, follows.
    update_modified_flag();
}

void RURU_TX_MANAGER::drop_empty_run_log(int instance, SDR_DATA_LOG* previous)
{
    SDR_DATA_LOG* empty = m_tx_session != nullptr ? m_tx_session->get_log_at(instance, false) : nullptr;
    if (empty == nullptr || empty->is_global_temp() || holds_data(empty) || !holds_log(instance, empty))
        return;
    SDR_TX_INSTANCE* tx = m_tx_session->get_instance_at(instance, false);
    SDR_DATA_INSTANCE* data = tx != nullptr ? tx->get_data_instance() : nullptr;
    SDR_DATA_LOG* last = nullptr;
    for (int s = 0; data != nullptr && s < data->get_num_signal_sets(); ++s) {
        SDR_DATA_SIGNAL_SET* set = data->get_signal_set_at(s);
        for (int t = 0; set != nullptr && t < set->get_num_triggers(); ++t) {
            SDR_DATA_TRIGGER* trigger = set->get_trigger_at(t);
            bool holds_empty = false;
            SDR_DATA_LOG* captured = nullptr;
            for (int l = 0; trigger != nullptr && l < trigger->get_num_logs(); ++l) {
                SDR_DATA_LOG* log = trigger->get_log_at(l);
                holds_empty = holds_empty || log == empty;
                if (log != empty && holds_data(log))
                    captured = log;
            }
            if (holds_empty)
                last = captured;
        }
    }
    if (last == nullptr && (previous == empty || !holds_log(instance, previous)))
        previous = nullptr;
    discard_run_logs({{instance, empty}}, {last != nullptr ? last : previous});
    update_modified_flag();
}

void RURU_TX_MANAGER::stop(int instance)
{
    SDR_TX_INSTANCE* tx = m_tx_session != nullptr ? m_tx_session->get_instance_at(instance, false) : nullptr;
    if (tx != nullptr)
        CHI_CONTROL::stop(tx->get_data_instance());
}

bool RURU_TX_MANAGER::read_data(int instance)
{
    if (m_tx_session == nullptr || !check_nodes_allocated(instance))
        return false;
    SDR_DATA_LOG* before = m_tx_session->get_log_at(instance, false);
    if (!m_tx_session->create_new_log(instance))
        return false;
    SDR_DATA_LOG* log = m_tx_session->get_log_at(instance, false);
    if (log == nullptr)
        return false;
    AFCQ_WAIT_CURSOR wait(true);
    const bool ok = CHI_CONTROL::offload(log);
    if (ok) {
        set_view_log(instance, log);
        update_all_views(nullptr, 0x20400049);
        return true;
    }
    if (!log->is_global_temp() && log->remove() && before != nullptr)
        m_tx_session->set_active_log(instance, before);  // the capture shown before stays shown
    if (m_current_instance == instance || (m_current_instance == instance + 1 && is_powerup_trigger(m_current_instance)))
        refresh_data_log_cache();
    return false;
}

// ---- the view's log and captured values ------------------------------------------------------

bool RURU_TX_MANAGER::set_view_log(int instance, SDR_DATA_LOG* log)
{
    const int instance_index = instance;
    if (!RURU_CHECK(instance_index >= 0, SOURCE))
        return false;
    if (log == nullptr) {
        RURU_REPORT("log != NULL", SOURCE);
        return false;
    }
    if (m_tx_session == nullptr)
        return false;
    m_tx_session->set_active_log(instance, log);
    if (m_current_instance == instance || (m_current_instance == instance + 1 && is_powerup_trigger(m_current_instance)))
        refresh_tx_cache();
    update_modified_flag();

    // The depth of the log itself: what get_data_sample_depth answers once it holds data.
    const int depth = log->get_sample_depth();
    SDR_TX_SIGNAL_SET* nodes = get_signal_nodes(instance);
    if (nodes != nullptr) {
        for (int g = 0; g < nodes->get_node_count(); ++g)
            if (nodes->get_node_group_display_type(g) == SDR_GTYPE_PLUGIN)
                build_plugin_symbol_table(log, nodes, g, depth, instance);
    }
    return log->end_post_acq_processing();
}

void RURU_TX_MANAGER::build_plugin_symbol_table(SDR_DATA_LOG* log, SDR_TX_SIGNAL_NODES* nodes, int group,
                                                int depth, int instance)
{
    int members = 0;
    const int count = nodes->get_node_count();
    while (group + 1 + members < count) {
        const SDR_DATA_NODE_DISPLAY_TYPE kind = nodes->get_node_display_type(group + 1 + members);
        if (kind != SDR_NODE_GROUP_MEMBER && kind != SDR_NODE_LAST_GROUP_MEMBER)
            break;
        ++members;
    }
    // A bus value holds at most MAX_BUS_WIDTH bits: a wider group is decoded by its first
    // MAX_BUS_WIDTH members.
    members = std::min(members, MAX_BUS_WIDTH);

    RURU_BUS bus = bus_buffers().lay_out(members, depth);
    for (int i = 0; i < members; ++i)
        if (!get_wave(group + 1 + i, reinterpret_cast<bool*>(bus.m_items[i]), -1, true, instance))
            return;

    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(group);
    const int id = info != nullptr ? info->get_static_plugin_mnemonics_table_id() : -1;
    SDR_DATA_MNEMONICS_TABLE* table = log->create_static_plugin_mnemonics_table(members, id);
    if (table == nullptr)
        return;
    for (int s = 0; s < depth; ++s) {
        RURU_NUMBER number(bus, s);
        const QString value = QString::fromLatin1(number.get_display_string(SDR_GTYPE_BINARY, members, true));
        QString symbol;
        if (!get_node_mnemonics_symbol(group, value, &symbol, nodes))
            symbol.clear();
        // Each value is stored once, with the plug-in's symbol at the time of capture.
        const QByteArray value_text = value.toLocal8Bit();
        if (!symbol.isEmpty() && table->get_first_symbol(value_text.constData()) == nullptr)
            table->add_entry(symbol.toLocal8Bit().constData(), value_text.constData());
    }
}

bool RURU_TX_MANAGER::get_wave(int node, bool* out, int sample, bool flag, int instance)
{
    SDR_DATA_LOG* log = nullptr;
    if (out == nullptr || !is_data_available(flag, instance, &log) || log == nullptr)
        return false;
    SDR_TX_SIGNAL_SET* nodes = get_signal_nodes(instance);
    if (nodes == nullptr || node < 0 || node >= nodes->get_node_count())
        return false;
    const int wire = nodes->get_data_wire_index(node);
    if (wire == -1 || log->get_connection_status(wire) == 0)
        return false;
    const bool inverted = nodes->is_node_signal_inverted(node);
    // The log's own depth: the data a log holds is never read past its end.
    const int depth = log->get_sample_depth();
    return fill_samples(out, sample, depth, [&](int s) { return inverted != (log->get_bit(wire, s) == 1); });
}

bool RURU_TX_MANAGER::get_wave_mask(bool* out, int sample, bool flag, int instance)
{
    SDR_DATA_LOG* log = nullptr;
    if (out == nullptr || !is_data_available(flag, instance, &log) || log == nullptr)
        return false;
    return fill_samples(out, sample, log->get_sample_depth(), [&](int s) { return log->is_sample_valid(s); });
}

// ---- programming, compilation, routing -------------------------------------------------------

bool RURU_TX_MANAGER::is_program_needed(CHI_CONTROL_NODES_SCAN* scan)
{
    if (is_empty())
        return false;
    SDR_TX_SESSION* sdr_tx_session = m_tx_session;
    if (!RURU_CHECK(sdr_tx_session != NULL, SOURCE) || scan == nullptr)
        return false;
    const int count = sdr_tx_session->get_num_instances();
    for (int i = 0; i < count; ++i) {
        SDR_TX_INSTANCE* instance = sdr_tx_session->get_instance_at(i, false);
        SDR_TX_TRIGGER* trigger = instance != nullptr ? sdr_tx_session->get_trigger_at(i, false) : nullptr;
        SDR_DATA_TRIGGER* data_trigger = trigger != nullptr ? trigger->get_data_trigger() : nullptr;
        if (data_trigger == nullptr)
            continue;
        if (data_trigger->get_crc_value(false) != scan->get_node_crc_value(instance->get_node_info()))
            return true;
        // The device made its power-up capture with the power-up conditions it was programmed
        // with: one shown now that differs needs the device programmed again.
        if (data_trigger->get_power_up_crc_value() != scan->get_node_power_up_crc_value(instance->get_node_info()))
            return true;
    }
    return false;
}

bool RURU_TX_MANAGER::is_compile_or_reroute_needed(bool* compile, bool* reroute)
{
    bool need_compile = false;
    bool need_reroute = false;
    auto answer = [&] {
        if (compile != nullptr)
            *compile = need_compile;
        if (reroute != nullptr)
            *reroute = need_reroute;
        return need_compile || need_reroute;
    };
    if (is_empty())
        return answer();
    SDR_TX_SESSION* sdr_tx_session = m_tx_session;
    if (!RURU_CHECK(sdr_tx_session != NULL, SOURCE))
        return answer();
    const int count = sdr_tx_session->get_num_instances();
    for (int i = 0; i < count && !need_compile; ++i) {
        bool r = false;
        need_compile = is_compile_needed(i, &r);
        need_reroute = need_reroute || r;
    }
    return answer();
}

bool RURU_TX_MANAGER::is_compile_needed(int instance, bool* reroute)
{
    if (reroute != nullptr)
        *reroute = false;
    if (m_tx_session == nullptr)
        return false;
    SDR_TX_TRIGGER* trigger = m_tx_session->get_trigger_at(instance, false);
    SDR_DATA_TRIGGER* data_trigger = trigger != nullptr ? trigger->get_data_trigger() : nullptr;
    if (data_trigger != nullptr && !ice_lmx_check_compatibility(data_trigger, false))
        return true;
    bool compile = false;
    m_tx_session->check_instance_compilation_type_at(instance, &compile, reroute);
    return compile;
}

bool RURU_TX_MANAGER::is_incremental_route_available(int instance)
{
    if (is_empty())
        return false;
    if (m_tx_session == nullptr) {
        RURU_REPORT("this->m_tx_session != NULL", SOURCE);
        return false;
    }
    SDR_TX_INSTANCE* sdr_tx_instance =
        m_tx_session->get_instance_at(instance == -1 ? m_current_instance : instance, false);
    if (!RURU_CHECK(sdr_tx_instance != NULL, SOURCE))
        return false;
    SDR_DATA_INSTANCE* sdr_data_instance = sdr_tx_instance->get_data_instance();
    if (!RURU_CHECK(sdr_data_instance != NULL, SOURCE))
        return false;
    return sdr_data_instance->is_incremental_route_available();
}

bool RURU_TX_MANAGER::is_incremental_compile()
{
    if (is_empty())
        return false;
    IDU_PARTITION_MANAGER* manager = IDU_PARTITION_MANAGER::get_instance(0, false, false);
    if (manager == nullptr) {
        // A host that compiles a project without partitions compiles incrementally; without
        // a project nothing is compiled, and post-fitting taps would be wrong.
        QUI_PRJ_UI_MGR* project = QUI_PRJ_UI_MGR::get_prj_ui_mgr();
        return project == nullptr || project->project_is_open();
    }
    IDU_PROJECT_INFO* idu_info = manager->get_project_info();
    if (!RURU_CHECK(idu_info, SOURCE))
        return false;
    return idu_info->get_effective_incremental_compilation_mode() == 2;
}

bool RURU_TX_MANAGER::is_stopped_at_trigger()
{
    if (m_tx_log == nullptr)
        return false;
    const int depth = m_tx_log->get_sample_depth();
    const int position = m_tx_log->get_data_trigger_position();
    if (depth == 0 && position == 0)
        return true;
    return depth >= 1 && position > 0;
}

// ---- locate and program ----------------------------------------------------------------------

bool RURU_TX_MANAGER::can_locate()
{
    QUI_PRJ_UI_MGR* project_ui_mgr = QUI_PRJ_UI_MGR::get_prj_ui_mgr();
    if (!RURU_CHECK(project_ui_mgr != NULL, SOURCE))
        return false;
    return project_ui_mgr->project_is_open();
}

void RURU_TX_MANAGER::locate(int, unsigned int)
{
}

void RURU_TX_MANAGER::locate(const char*, unsigned int, bool)
{
}

void RURU_TX_MANAGER::program(const char*)
{
}

const char* RURU_TX_MANAGER::program()
{
    return m_tx_session != nullptr ? m_tx_session->get_sif_file_name() : nullptr;
}
