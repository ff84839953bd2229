// Moving the master time bar through the captured data: to the previous or next transition of
// the selected rows, to the samples where a bus holds a value, and onto the trigger; the
// switch between sample numbers and time units; the enablers of the Waveform menu.

#include "ruru_view.h"

#include "ruru_assert.h"
#include "ruru_msgs.h"
#include "ruru_number.h"
#include "ruru_time_units_dlg.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_wave.h"
#include "sdr_data.h"

#include <QAction>
#include <QLineEdit>

#include <algorithm>

namespace {

// Moves the master time bar, m_timebars[0], to samples found by scanning the captured data, and
// keeps the state of the bus search and of the ruler units. Transition steps compare each sample
// with the one before it, starting next to the bar. A bus search first needs on_find_bus_value to
// choose the bus, value and format; the next and previous commands then turn the value into one
// symbol per bit and scan from the bar. The remembered bus is checked again on each search, since
// the rows can change in between. The update methods decide which menu commands are enabled and
// checked.
const char* const SOURCE = "rid/evur/ruru_view";

// One symbol of a searched value against a bus bit ('0' or '1') at a sample, as a trigger
// condition reads it: X takes either value, L and H are the levels, and an edge needs the bit
// of the sample before (`before` is 0 when there is none).
bool symbol_matches(char symbol, char now, char before)
{
    switch (symbol) {
    case 'X': case 'x': return true;
    case '0': case 'L': case 'l': return now == '0';
    case '1': case 'H': case 'h': return now == '1';
    case 'R': case 'r': return before == '0' && now == '1';
    case 'F': case 'f': return before == '1' && now == '0';
    // The test for 0 is needed because a missing earlier sample would otherwise differ from both
    // '0' and '1' and count as an edge. The rising and falling cases need no such test, as they
    // ask for a definite earlier bit.
    case 'E': case 'e': return before != 0 && before != now;
    default: return false;
    }
}

// Must list the same edge letters as symbol_matches. An edge letter left out here would be matched
// without the sample before, and so would never match.
bool has_edge(const QByteArray& pattern)
{
    for (const char c : pattern)
        if (QByteArray("RFErfe").contains(c))
            return true;
    return false;
}

}  // namespace

// ---- transitions ---------------------------------------------------------------------------

int RURU_VIEW::find_transition_from(int master, int step)
{
    SDR_DATA_LOG* log = nullptr;
    m_tx_manager->is_data_available(false, -1, &log);
    const int depth = get_sample_depth();
    const int count = fit_selection();
    // Taken once, before the scan selects group members, so those added rows cannot turn a search
    // over all rows into one over a selection.
    const bool any_selected = get_selection_count() > 0;
    bool* wave = RURU_WAVE::s_max_sample_depth <= 2 ? RURU_WAVE::reserve(3) : RURU_WAVE::s_data;
    // Saves the selection, because the scan selects the members of groups as it goes.
    // copy_base_selection puts it back after the loop, so the loop must be left with break and not
    // with return.
    set_base_selection();

    int found = step < 0 ? 0 : depth;
    const int first = master + step;
    // Sample s is compared with s - 1, so the backward scan stops at 1 and never asks for a sample
    // before the first.
    for (int s = first; step < 0 ? s >= 1 : s <= depth - 1; s += step) {
        bool transition = false;
        if (log != nullptr && !log->is_bit_valid(s)) {
            // The end of a valid stretch.
            transition = log->is_bit_valid(s - 1);
        } else if (log != nullptr && !log->is_bit_valid(s - 1)) {
            // The start of one: a sample not kept holds no value to compare with.
            transition = true;
        } else {
            for (int node = 0; node < count && !transition; ++node) {
                if (any_selected && !is_item_selected(node))
                    continue;
                if (is_parent_item(node)) {
                    // Its members follow as selected rows.
                    select_all_group_member_items(node, true);
                    continue;
                }
                if (m_tx_manager->get_wave(node, wave, s, false, -1) && wave[0] != wave[1])
                    transition = true;
            }
        }
        if (transition) {
            found = s;
            break;
        }
    }
    copy_base_selection();
    return found;
}

// Moves the bar within 0 to the sample depth. While data is being acquired, or when there is none,
// it moves by a single sample, as there are no transitions to look for.
void RURU_VIEW::step_master_timebar(int step)
{
    const int depth = get_sample_depth();
    if (m_timebar_count > 0) {
        int& master = m_timebars[0];
        const bool can_move = step < 0 ? master > 0 : master < depth;
        if (can_move) {
            if (m_tx_manager->is_acquiring_data() || !m_tx_manager->is_data_available(false, -1, nullptr))
                master += step;
            else
                master = find_transition_from(step < 0 ? std::min(master, depth) : master, step);
        }
    }
    center_in_window(m_timebars[0], true);
    save_timebars();
    update();
    enable_timebar_buttons();
}

void RURU_VIEW::on_previous_transition()
{
    step_master_timebar(-1);
}

void RURU_VIEW::on_next_transition()
{
    step_master_timebar(1);
}

// ---- trigger -------------------------------------------------------------------------------

void RURU_VIEW::on_center_on_trigger()
{
    int trigger = 0;
    m_tx_manager->get_trigger_position(&trigger);
    center_in_window(trigger, true);
}

bool RURU_VIEW::on_update_center_on_trigger()
{
    if (get_sample_depth() == 0)
        return false;
    int trigger = 0;
    if (!m_tx_manager->get_trigger_position(&trigger))
        return false;
    // With the ruler row shown and two or more data segments, the command is disabled before the
    // window is consulted.
    if (get_row_height(1) > 0 && m_tx_manager->get_data_segment_size() >= 2)
        return false;
    // Passes false where the command itself passes true, and uses the returned value as the
    // enabled state.
    return center_in_window(trigger, false);
}

// ---- bus value search ----------------------------------------------------------------------

bool RURU_VIEW::is_bus_row(int node)
{
    return node >= 0 && node < m_tx_manager->get_node_count(-1) && is_parent_item(node)
           && get_child_item_count(node) > 0;
}

void RURU_VIEW::select_search_bus()
{
    select_all_items(false);
    ensure_visible(m_find_bus_node);
    select_item(m_find_bus_node, true);
}

// Chooses what to search for but does not search. It takes the first selected row that has
// members, makes it the only selected row and remembers it for the next and previous commands.
void RURU_VIEW::on_find_bus_value()
{
    if (m_timebar_count == 0) {
        insert_timebar(0);
        m_find_bus_flag = false;
    } else {
        m_find_bus_flag = true;
    }
    const int count = m_tx_manager->get_node_count(-1);
    int bus = -1;
    for (int node = 0; node < count && bus == -1; ++node)
        if (is_selected_parent(node) && get_child_item_count(node) > 0)
            bus = node;
    if (bus == -1) {
        ruru_show_msg(MSG_RURU::O::FIND_BUS_VALUE_NO_BUS_SELECTED());
        return;
    }
    m_find_bus_node = bus;
    select_search_bus();
    m_find_bus_width = get_child_item_count(bus);
    if (m_find_bus_format == SDR_GTYPE_INVALID) {
        // The bus's own format is read, but searches start in hexadecimal.
        SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_HEXADECIMAL;
        m_tx_manager->get_node_group_display_type(bus, &type, -1);
        m_find_bus_format = SDR_GTYPE_HEXADECIMAL;
    }
    RURU_TRIGGER_VALUE_DLG dialog(m_find_bus_value, m_find_bus_width, this,
                                  SDR_DATA_GROUP_DISPLAY_TYPE(m_find_bus_format), true);
    dialog.exec();
    // The value of the last search; a dialog closed without one keeps the earlier value.
    if (!dialog.get_result_text().isEmpty())
        m_find_bus_value = dialog.get_result_text();
    // The format is taken over even when the dialog gave no text, so a change of format lasts
    // although the earlier value is kept.
    m_find_bus_format = dialog.get_display_type();
}

void RURU_VIEW::find_next_bus_value(bool forward)
{
    // Groups may have been edited since the last search: the row must still be a bus, and
    // its width is read again.
    if (!is_bus_row(m_find_bus_node))
        return;
    m_find_bus_width = get_child_item_count(m_find_bus_node);
    const int depth = get_sample_depth();
    // m_find_bus_flag tells find_bus_value whether to step off the bar before testing. It is true
    // in the normal case, so a repeated search does not find the same sample again. It is false
    // for a newly inserted bar and for one at the end in the search direction; a backward search
    // from 0 then still tests sample 0.
    if (m_timebar_count == 0) {
        insert_timebar(forward ? 0 : depth);
        m_find_bus_flag = false;
    } else if (forward ? m_timebars[0] >= depth : m_timebars[0] <= 0) {
        m_timebars[0] = forward ? depth : 0;
        m_find_bus_flag = false;
    } else {
        m_find_bus_flag = true;
    }
    select_search_bus();
    const SDR_DATA_GROUP_DISPLAY_TYPE radix =
        m_find_bus_format == SDR_GTYPE_INVALID ? SDR_GTYPE_HEXADECIMAL : SDR_DATA_GROUP_DISPLAY_TYPE(m_find_bus_format);
    const QString value = m_find_bus_value;
    RURU_NUMBER number(value);
    const QString text = QString::fromLatin1(number.get_trigger_string(radix, m_find_bus_width, false));
    // find_bus_value expects exactly one symbol for each member of the bus, which is why the width
    // was read again above.
    find_bus_value(text, forward);
}

void RURU_VIEW::on_find_next_bus_value()
{
    find_next_bus_value(true);
}

void RURU_VIEW::on_find_previous_bus_value()
{
    find_next_bus_value(false);
}

// Scans from the master bar for the first sample where all bits match and moves the bar there. If
// nothing is found or data is missing, it shows a message, returns false and leaves the bar where
// it is.
bool RURU_VIEW::find_bus_value(const QString& value, bool forward)
{
    const int depth = get_sample_depth();
    bool* mask = RURU_WAVE_MASK::reserve(depth);
    if (!m_tx_manager->get_wave_mask(mask, -1, false, -1)) {
        ruru_show_msg(MSG_RURU::O::FIND_BUS_VALUE_NO_BUS_DATA());
        return false;
    }
    // The bus may have changed since the search began; a bus wider than a value holds is
    // refused as one without data.
    const int bus = m_find_bus_node;
    const int width = is_bus_row(bus) ? get_child_item_count(bus) : 0;
    // Tested before the rows are laid out, so the layout is never asked for an empty or oversized
    // bus.
    if (width <= 0 || width > MAX_BUS_WIDTH) {
        ruru_show_msg(MSG_RURU::O::FIND_BUS_VALUE_NO_BUS_DATA());
        return false;
    }
    m_find_bus_width = width;
    bool lsb_to_msb = false;
    m_tx_manager->get_node_lsb_to_msb(bus, &lsb_to_msb);
    const RURU_BUS rows = RURU_BUS::lay_out(width, depth);
    for (int i = 0; i < width; ++i) {
        // Members are read in reverse when the bus runs from LSB to MSB, so that row i lines up
        // with symbol i of the value. For a bus at row 10 with four members the order is 14, 13,
        // 12, 11, and otherwise 11, 12, 13, 14.
        const int member = lsb_to_msb ? bus + width - i : bus + 1 + i;
        if (!m_tx_manager->get_wave(member, reinterpret_cast<bool*>(rows.m_items[i]), -1, false, -1)) {
            ruru_show_msg(MSG_RURU::O::FIND_BUS_VALUE_NO_BUS_DATA());
            return false;
        }
    }

    const int step = forward ? 1 : -1;
    const int master = m_timebar_count > 0 ? m_timebars[0] : 0;
    const QByteArray wanted = value.toLatin1();
    const bool edges = has_edge(wanted);
    // A value of another width never matches.
    const int last = wanted.size() == width ? depth - 1 : -1;
    // With the bar at 5 and the flag set, a forward search begins at 6 and a backward one at 4. A
    // backward search can also begin at or past the depth; the check in the loop skips those
    // samples before the mask is read.
    for (int s = m_find_bus_flag ? master + step : master; forward ? s <= last : s >= 0 && last >= 0; s += step) {
        // Samples without valid data hold no value.
        if (s < 0 || s >= depth || !mask[s])
            continue;
        RURU_NUMBER number(rows, s);
        const QByteArray now(number.get_display_string(SDR_GTYPE_BINARY, width, false));
        QByteArray before;
        // The earlier sample is formatted only when the value holds an edge, to spare the work
        // otherwise. If it does not exist or is not valid, `before` stays empty and edge symbols
        // fail to match.
        if (edges && s > 0 && mask[s - 1]) {
            RURU_NUMBER previous(rows, s - 1);
            before = QByteArray(previous.get_display_string(SDR_GTYPE_BINARY, width, false));
        }
        // Also guards the indexing below: `wanted` and `now` both have exactly `width` characters
        // once this holds.
        bool match = now.size() == width;
        for (int i = 0; match && i < width; ++i)
            match = symbol_matches(wanted[i], now[i], before.isEmpty() ? 0 : before[i]);
        if (!match)
            continue;
        m_find_bus_flag = true;
        if (m_timebar_count == 0)
            insert_timebar(s);
        else
            m_timebars[0] = s;
        center_in_window(s, true);
        save_timebars();
        update();
        enable_timebar_buttons();
        return true;
    }
    ruru_show_msg(MSG_RURU::O::FIND_BUS_VALUE_NOT_FOUND());
    return false;
}

bool RURU_VIEW::on_update_find_bus_value()
{
    if (m_painted_row_count == 0 || get_sample_depth() == 0)
        return false;
    // One bus anywhere in the list is enough, selected or not; the command itself reports when
    // none is selected.
    const int count = m_tx_manager->get_node_count(-1);
    bool bus = false;
    for (int node = 0; node < count && !bus; ++node)
        bus = is_bus_row(node);
    return bus && m_tx_manager->is_data_mode(-1) && m_tx_manager->is_data_available(false, -1, nullptr);
}

bool RURU_VIEW::on_update_find_next_bus_value()
{
    // Needs the remembered row to be a bus still, so the command stays disabled when no bus was
    // chosen or the chosen row has lost its members.
    return m_painted_row_count != 0 && m_tx_manager->is_data_mode(-1) && get_sample_depth() != 0
           && m_tx_manager->is_data_available(false, -1, nullptr) && is_bus_row(m_find_bus_node);
}

bool RURU_VIEW::on_update_find_previous_bus_value()
{
    return on_update_find_next_bus_value();
}

// ---- sample numbers and time units ---------------------------------------------------------

void RURU_VIEW::on_sample_numbers()
{
    m_show_time_units = false;
    update();
}

void RURU_VIEW::on_time_units()
{
    RURU_TIME_UNITS_DLG dialog(this);
    dialog.set_time_units_number(m_clock_value);
    dialog.set_time_units_string(m_clock_unit);
    // Called after the number and unit are set, so that the dialog is initialised with the current
    // values. If it is cancelled, the clock value, the unit and the display mode all stay as they
    // were.
    dialog.on_init_dlg();
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.get_time_units_number(&m_clock_value);
    dialog.get_time_units_string(&m_clock_unit);
    m_show_time_units = true;
    update();
}

void RURU_VIEW::on_update_sample_numbers()
{
    if (!RURU_CHECK(this->m_frame_wnd != NULL, SOURCE))
        return;
    QAction* action = m_tx_manager->get_action(609);
    action->setCheckable(true);
    const bool data = get_sample_depth() != 0;
    action->setEnabled(data);
    // Sample Numbers and Time Units read the same flag in opposite senses, so with data exactly
    // one of them is checked, and without data neither is.
    action->setChecked(data && !m_show_time_units);
}

void RURU_VIEW::on_update_time_units()
{
    if (!RURU_CHECK(this->m_frame_wnd != NULL, SOURCE))
        return;
    QAction* action = m_tx_manager->get_action(610);
    action->setCheckable(true);
    // Enabled again once there is data, as Sample Numbers is.
    const bool data = get_sample_depth() != 0;
    action->setEnabled(data);
    action->setChecked(data && m_show_time_units);
}

void RURU_VIEW::on_update_waveform_menu()
{
    if (!RURU_CHECK(this->m_frame_wnd != NULL, SOURCE))
        return;
    // Pairs an action number with the method that decides whether it is enabled. A command that
    // needs no check mark can be added with one more row.
    const struct {
        AFCQ_ACTION_ENUM id;
        bool (RURU_VIEW::*enabler)();
    } enablers[] = {
        {603, &RURU_VIEW::on_update_insert_time_bar},
        {601, &RURU_VIEW::on_update_delete_time_bar},
        {602, &RURU_VIEW::on_update_delete_all_time_bars},
        {604, &RURU_VIEW::on_update_insert_master_time_bar},
        {608, &RURU_VIEW::on_update_set_as_master_time_bar},
        {605, &RURU_VIEW::on_update_move_master_time_bar},
        {619, &RURU_VIEW::on_update_fit_in_window},
        {620, &RURU_VIEW::on_update_zoom_in},
        {621, &RURU_VIEW::on_update_zoom_out},
        {599, &RURU_VIEW::on_update_center_on_trigger},
    };
    for (const auto& entry : enablers)
        m_tx_manager->get_action(entry.id, QVariant())->setEnabled((this->*entry.enabler)());
    // These two also set a check mark, which the table cannot express, so they update their
    // actions themselves.
    on_update_sample_numbers();
    on_update_time_units();
}
