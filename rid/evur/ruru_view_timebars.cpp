// Time bars of the Data tab and the zoom at the pointer: where samples lie in the waveform
// column, the bar list with its master (entry 0), grabbing, dragging and dropping bars, the
// menu commands on bars, their labels and the time-bar cell of header row 0.

#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_insert_time_bar_dlg.h"
#include "ruru_time_units_dlg.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";
// Key under which save_timebars stores the bar positions and load_timebars reads them back; both
// must use the same text, or stored bars are not found.
const char* const TIMEBARS = "timebars";

// Pixels either side of the pointer within which a bar counts as hit.
constexpr int TIMEBAR_HIT_PIXELS = 5;
// A zoom press moved less than this both ways is a click.
constexpr int ZOOM_RECT_MIN = 4;

}  // namespace

// ---- Samples and pixels ----

bool RURU_VIEW::get_wave_area(QRect* area)
{
    // The samples fill column 23 except for 2 pixels on the left and 4 on the right. Without a
    // cell the area is a null QRect, whose left() is 0, so callers that ignore the result count
    // pixels from 0.
    QRect cell;
    if (!get_item_rect(0, 23, &cell)) {
        *area = QRect();
        return false;
    }
    cell.setLeft(cell.left() + 2);
    cell.setRight(cell.right() - 4);
    *area = cell;
    return true;
}

// Maps a sample to its x by its distance from the first visible sample, cutting fractions. With
// the area starting at 100, 2.5 pixels per sample and 40 as first visible sample, sample 43 lies
// at 100 + 7.5, so at x 107.
int RURU_VIEW::find_point(int sample)
{
    QRect area;
    get_wave_area(&area);
    return int(area.left() + get_transition_width() * (sample - get_first_transition()));
}

// Inverse of find_point, returning -1 while samples have no width. The result is not limited to
// the recorded samples, so callers that store it pass it through clamp_to_samples.
int RURU_VIEW::find_transition(const QPoint& point, bool nearest)
{
    const double width = get_transition_width();
    if (width == 0.0)
        return -1;
    QRect area;
    get_wave_area(&area);
    // The added 1 makes up for the fraction find_point cuts off. With area start 100, width 2.5
    // and first sample 40, x 107 gives 8 / 2.5 = 3.2, so sample 43 again; 7 / 2.5 = 2.8 would give
    // 42.
    const int sample = int((point.x() + 1 - area.left()) / width) + get_first_transition();
    // Past the middle of a sample the next one is nearer. With width 10 and sample 0 at x 100, x
    // 105 still gives 0 and x 106 gives 1.
    if (nearest && point.x() > find_point(sample) + width * 0.5)
        return sample + 1;
    return sample;
}

// The upper end is the depth itself, not depth - 1, so a bar may stand just behind the last
// sample. The inner max keeps the bounds in order, which std::clamp requires, should the depth be
// negative.
int RURU_VIEW::clamp_to_samples(int sample)
{
    return std::clamp(sample, 0, std::max(get_sample_depth(), 0));
}

bool RURU_VIEW::is_shift_held() const
{
    return afcq_keyboard_modifiers() & Qt::ShiftModifier;
}

// ---- The bar list ----

void RURU_VIEW::reset_timebars()
{
    // Also ends a drag, since the dragged index would point into an empty list. The buttons are
    // not touched here; callers that need them hidden call show_timebar_buttons afterwards.
    m_timebar_count = 0;
    m_dragged_timebar = -1;
    std::fill(std::begin(m_timebars), std::end(m_timebars), 0);
}

// Appends, so the first bar put into an empty list becomes the master. Refuses a position that
// already has a bar, which keeps positions distinct, and refuses when the list is full. Button
// visibility is worked out again only when the count goes from 0 to 1.
bool RURU_VIEW::insert_timebar(int sample)
{
    if (find_timebar(sample) != -1 || m_timebar_count >= MAX_TIMEBARS)
        return false;
    m_timebars[m_timebar_count++] = sample;
    if (m_timebar_count == 1)
        show_timebar_buttons();
    return true;
}

// Closes the gap by shifting the later bars down, so their indexes drop by one and loops that
// remove must run backwards. Removing entry 0 makes the next bar master: {50, 10, 90} becomes {10,
// 90} with master 10.
bool RURU_VIEW::remove_timebar(int index)
{
    if (index < 0 || index >= m_timebar_count)
        return false;
    std::copy(m_timebars + index + 1, m_timebars + m_timebar_count, m_timebars + index);
    --m_timebar_count;
    if (m_timebar_count == 0)
        show_timebar_buttons();
    return true;
}

int RURU_VIEW::find_timebar(int sample) const
{
    for (int i = 0; i < m_timebar_count; ++i) {
        if (m_timebars[i] == sample)
            return i;
    }
    return -1;
}

// Picks the bar hit by a pointer at sample, given the samples at both ends of the hit window. A
// bar exactly on the sample wins over the others in the window.
int RURU_VIEW::find_timebar(int sample, int low, int high) const
{
    if (sample == -1)
        return -1;
    // The window is narrower than one sample: only a bar on the sample itself is hit.
    if (sample == low || sample == high)
        return find_timebar(sample);
    if (m_timebar_count == 0)
        return -1;
    const int exact = find_timebar(sample);
    if (exact != -1)
        return exact;
    int found = -1;
    for (int i = 0; i < m_timebar_count; ++i) {
        const int position = m_timebars[i];
        if (position < low || position > high)
            continue;
        if (found == -1) {
            found = i;
            continue;
        }
        // A later bar nearer to the pointer on the same side wins.
        const int chosen = m_timebars[found];
        // The test is strict betweenness, so a bar on the other side of the pointer does not
        // replace the chosen one. With sample 50, window 45 to 55 and bars {46, 48, 51}, 46 is
        // chosen first, 48 replaces it, and 51 is not between 48 and 50, so 48 is hit.
        if (position > std::min(sample, chosen) && position < std::max(sample, chosen))
            found = i;
    }
    return found;
}

// The window is fixed in pixels and converted to samples, so it covers more samples the further
// the view is zoomed out: at half a pixel per sample, 5 pixels reach about 10 samples each way.
int RURU_VIEW::find_timebar(const QPoint& point)
{
    const int sample = find_transition(point, true);
    const int low = find_transition(QPoint(point.x() - TIMEBAR_HIT_PIXELS, point.y()), true);
    const int high = find_transition(QPoint(point.x() + TIMEBAR_HIT_PIXELS, point.y()), true);
    return find_timebar(sample, low, high);
}

bool RURU_VIEW::insert_timebar(const QPoint& point)
{
    const int sample = find_transition(point, true);
    if (sample == -1)
        return false;
    // The time-bar cell reaches past the waveform area: a click there takes the nearer end.
    return insert_timebar(clamp_to_samples(sample));
}

// Settles a bar whose new position is already stored in the list, restoring distinct positions
// after a drop. Returns true if the bar stands alone; false means it was removed, or that it is
// the master and now shares its place with another bar.
bool RURU_VIEW::move_timebar(int index)
{
    if (index < 0 || index >= m_timebar_count)
        return false;
    const int position = m_timebars[index];
    if (position == -1) {
        remove_timebar(index);
        return false;
    }
    for (int i = 0; i < m_timebar_count; ++i) {
        if (i == index || m_timebars[i] != position)
            continue;
        // The master stays beside the bar it was dropped on.
        if (index != 0)
            remove_timebar(index);
        return false;
    }
    return true;
}

bool RURU_VIEW::save_timebars()
{
    SDR_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    if (instance == nullptr) {
        RURU_REPORT("sdr_tx_instance != NULL", SOURCE);
        return true;
    }
    // The order of the list is part of what is stored: entry 0 is the master, and load_timebars
    // relies on reading it back first.
    instance->set_position_data(TIMEBARS, m_timebars, m_timebar_count);
    return true;
}

bool RURU_VIEW::load_timebars()
{
    SDR_TX_INSTANCE* instance = m_tx_manager->get_tx_instance();
    if (instance == nullptr)
        return true;
    // An edited file may hold a longer list or one position twice: the first 100 count,
    // and of equal positions the first (so a master keeps its place).
    int stored[MAX_TIMEBARS] = {};
    // The clamp keeps the count usable as an index limit for stored, whatever the call returns: a
    // negative count reads as an empty list.
    const int count = std::clamp(instance->get_position_data(TIMEBARS, stored, MAX_TIMEBARS), 0, MAX_TIMEBARS);
    reset_timebars();
    for (int i = 0; i < count; ++i) {
        // Appends directly instead of through insert_timebar, which would also place and show the
        // buttons.
        if (find_timebar(stored[i]) == -1)
            m_timebars[m_timebar_count++] = stored[i];
    }
    // Bars outside the recorded samples are dropped, so the sample depth must be known before
    // loading: with depth 0 only a bar at 0 survives. With depth 1000, a stored {1200, 30, 30,
    // 500} loses its duplicate, then 1200, and leaves {30, 500} with 30 as master.
    const int depth = get_sample_depth();
    for (int i = m_timebar_count - 1; i >= 0; --i) {
        if (m_timebars[i] < 0 || m_timebars[i] > depth)
            remove_timebar(i);
    }
    return true;
}

void RURU_VIEW::invalidate_timebars(QRect*)
{
    update();
}

// Decides from scratch whether both buttons are visible, so it can be called after any change.
// They need a frame window, the Data tab, at least one bar, the configuration switch and a value
// column at least as wide as one button.
void RURU_VIEW::show_timebar_buttons()
{
    QToolButton* buttons[] = {&m_previous_transition_button, &m_next_transition_button};
    const auto hide = [&] {
        for (QToolButton* button : buttons)
            button->hide();
    };
    if (m_frame_wnd == nullptr || !m_tx_manager->is_data_mode(-1)) {
        hide();
        return;
    }
    const int w = m_previous_transition_button.width();
    const int value_width = get_column_width(22);
    if (w > value_width || m_timebar_count < 1 || !RURU_TX_MANAGER::m_cfg_show_duplicate_buttons) {
        hide();
        return;
    }
    // The buttons sit at both ends of column 22, which starts after columns 0 to 2, and their
    // width also serves as height for centring. With columns of 20, 100 and 60, a value column of
    // 80, a button of 16 and a row of 24, they go to x 180 and 244 at y 4.
    const int x = get_column_width(0) + get_column_width(1) + get_column_width(2);
    const int y = (get_row_height(0) - w) / 2;
    m_previous_transition_button.move(x, y);
    m_next_transition_button.move(x + value_width - w, y);
    for (QToolButton* button : buttons)
        button->show();
    enable_timebar_buttons();
}

// Follows the master alone: at the sample depth there is no next position, at 0 no previous one.
// Must be called after entry 0 moves, as drag_current_timebar does.
void RURU_VIEW::enable_timebar_buttons()
{
    const bool bars = m_timebar_count > 0;
    const int master = bars ? m_timebars[0] : 0;
    m_next_transition_button.setEnabled(bars && master < get_sample_depth());
    m_previous_transition_button.setEnabled(bars && master > 0);
}

// ---- Labels ----

void RURU_VIEW::get_timebar_reference(int position, int* value, int* segment)
{
    // Without segments a position counts from the trigger: position 100 with the trigger at 128
    // gives -28. Both outputs are set before the early return, so a hidden row 1 yields this value
    // and segment 0.
    int trigger = 0;
    m_tx_manager->get_trigger_position(&trigger);
    *value = position - trigger;
    *segment = 0;
    if (get_row_height(1) <= 0)
        return;
    // In segmented data the value is the offset that get_offset_sample_number returns, and the
    // same call fills in the segment. Otherwise the segment comes from the storage qualifier, and
    // only if there is a data log to read.
    if (m_tx_manager->get_data_segment_size() > 0) {
        *value = get_offset_sample_number(position, segment);
        return;
    }
    SDR_DATA_LOG* log = nullptr;
    m_tx_manager->is_data_available(false, -1, &log);
    if (log != nullptr)
        *segment = get_storage_qualifier_segment_number(position);
}

// The master is labelled with its own value, the other bars with their distance from it: a master
// at 20 and a bar at 65 give 20 and 45. An index outside the list leaves both strings as they
// were.
void RURU_VIEW::get_timebar_string(int index, QString* text, QString* segment_text)
{
    if (index < 0 || index >= m_timebar_count)
        return;
    int value = 0;
    int segment = 0;
    get_timebar_reference(m_timebars[index], &value, &segment);
    if (index == 0) {
        get_timebar_string(value, segment, false, text, segment_text);
        return;
    }
    int master_value = 0;
    int master_segment = 0;
    get_timebar_reference(m_timebars[0], &master_value, &master_segment);
    get_timebar_string(value - master_value, segment - master_segment, true, text, segment_text);
}

void RURU_VIEW::get_timebar_string(int value, int segment, bool relative, QString* text, QString* segment_text)
{
    get_time_units_string(text, value, relative, false);
    // The segment text is written only while row 1 is visible, so callers must pass a string that
    // is already empty or holds what they want kept.
    if (segment_text != nullptr && get_row_height(1) > 0)
        get_time_units_string(segment_text, segment, relative, true);
}

bool RURU_VIEW::get_timebar_string(const QPoint& point, QString* first, QString* second)
{
    const int index = find_timebar(point);
    if (index == -1)
        return false;
    get_timebar_string(index, first, second);
    return true;
}

// ---- Grabbing, dragging and dropping ----

bool RURU_VIEW::set_current_timebar(const QPoint& point)
{
    // Shift is read here and kept in m_move_all_timebars for the whole drag, so pressing or
    // releasing it later does not change whether the bars move together.
    const int index = find_timebar(point);
    if (index != -1)
        m_dragged_timebar = index;
    m_move_all_timebars = is_shift_held();
    return true;
}

bool RURU_VIEW::get_timebar_band(int* left, int* right)
{
    QRect cell;
    if (!get_item_rect(0, 23, &cell))
        return false;
    *left = cell.left();
    *right = cell.right();
    return true;
}

// Sideways the band is the whole cell of column 23, but downwards it reaches over the full view,
// so a bar can be dragged or dropped anywhere above or below its cell.
bool RURU_VIEW::is_in_timebar_band(const QPoint& point)
{
    int left = 0;
    int right = 0;
    return get_timebar_band(&left, &right) && point.x() >= left && point.x() <= right && point.y() >= 0
           && point.y() <= height() - 1;
}

// Moves the grabbed bar in the list itself, so the painting and labels follow while dragging. Two
// bars may share a position until move_timebar settles it at the drop.
bool RURU_VIEW::drag_current_timebar(const QPoint& point, bool scroll)
{
    if (m_dragged_timebar < 0 || m_dragged_timebar >= m_timebar_count)
        return true;
    int sample = find_transition(point, true);
    int left = 0;
    // A right end left of the left end makes x_inside false for any x if the cell is not
    // available.
    int right = -1;
    get_timebar_band(&left, &right);
    const bool x_inside = point.x() >= left && point.x() <= right;
    if (is_in_timebar_band(point)) {
        setCursor(Qt::SizeHorCursor);
    } else {
        setCursor(Qt::ForbiddenCursor);
        if (scroll && !x_inside) {
            // Each call with the pointer beside the band scrolls by half a marker width, at least
            // 1: a marker width of 20 moves by 10. The bar goes to the visible edge, read after
            // the scroll bar has moved.
            const int step = std::max(get_marker_width() / 2, 1);
            const bool before = point.x() < left;
            if (!m_horizontal_scroll_bar->isHidden())
                m_horizontal_scroll_bar->setValue(m_horizontal_scroll_bar->value() + (before ? -step : step));
            sample = before ? get_first_transition() : get_last_transition();
        }
    }
    // A bar never leaves the samples: a master outside them would hide every bar.
    sample = clamp_to_samples(sample);
    const int old = m_timebars[m_dragged_timebar];
    m_timebars[m_dragged_timebar] = sample;
    // The other bars move by the same distance and are not limited, so the spacing survives the
    // drag. With depth 1000, a bar at 990 goes to 1020 when the grabbed one moves from 100 to 130,
    // and returns if it is dragged back; only the drop removes it.
    if (m_move_all_timebars) {
        for (int i = 0; i < m_timebar_count; ++i) {
            if (i != m_dragged_timebar)
                m_timebars[i] += sample - old;
        }
    }
    if (m_dragged_timebar == 0 || m_move_all_timebars)
        enable_timebar_buttons();
    update();
    return true;
}

// Inside the band the bar is placed, outside it is deleted. The drag is over on every path, since
// m_dragged_timebar ends as -1.
bool RURU_VIEW::drop_current_timebar(const QPoint& point)
{
    if (m_dragged_timebar < 0 || m_dragged_timebar >= m_timebar_count) {
        m_dragged_timebar = -1;
        return true;
    }
    bool result = true;
    if (is_in_timebar_band(point)) {
        // Takes the release point as the final position without scrolling; move_timebar must come
        // after it, because it compares the position stored in the list.
        drag_current_timebar(point, false);
        result = move_timebar(m_dragged_timebar);
        if (m_move_all_timebars) {
            const int depth = get_sample_depth();
            // Bars pushed off either end go now. Running backwards keeps the indexes still to be
            // visited valid, and if the master goes, the next remaining bar takes over.
            for (int i = m_timebar_count - 1; i >= 0; --i) {
                if (m_timebars[i] < 0 || m_timebars[i] > depth)
                    remove_timebar(i);
            }
            result = false;
        }
        if (!result)
            update();
    } else {
        if (m_move_all_timebars) {
            reset_timebars();
            // Hides the buttons, which reset_timebars leaves alone; it must come second because it
            // goes by the bar count.
            show_timebar_buttons();
            result = true;
        } else {
            result = remove_timebar(m_dragged_timebar);
        }
        update();
    }
    m_dragged_timebar = -1;
    return result;
}

// ---- Menu commands ----

void RURU_VIEW::on_insert_time_bar()
{
    if (!on_update_insert_time_bar())
        return;
    int trigger = 0;
    m_tx_manager->get_trigger_position(&trigger);
    const int depth = get_sample_depth();
    const bool first = m_timebar_count == 0;
    int position = 0;
    bool make_master = false;
    if (!m_show_time_units) {
        // The dialogs work in samples relative to the trigger, hence the shifted limits and the
        // trigger added back. With trigger 128 and depth 1024 the range is -128 to 896, and an
        // entry of 72 means position 200.
        RURU_INSERT_TIME_BAR_DLG dialog(this, -trigger, depth - trigger, first);
        if (dialog.exec() != QDialog::Accepted)
            return;
        position = dialog.get_sample_number() + trigger;
        make_master = dialog.get_master_box()->isChecked();
    } else {
        RURU_TIME_UNITS_DLG dialog(this, -trigger, depth - trigger, m_clock_value, first);
        dialog.set_time_units_string(m_clock_unit);
        dialog.on_init_dlg();
        if (dialog.exec() != QDialog::Accepted)
            return;
        position = dialog.get_transition_number() + trigger;
        make_master = dialog.get_master_box()->isChecked();
    }

    if (!make_master || m_timebar_count == 0) {
        insert_timebar(position);
    } else if (m_timebars[0] != position) {
        const int other = find_timebar(position);
        // A full list has no room for the old master: the list stays as it is.
        if (other != -1 || m_timebar_count < MAX_TIMEBARS) {
            // The bar at the new position goes first, which avoids a duplicate and frees an entry
            // for the old master. With {50, 10, 90} and position 90 the list becomes {50, 10},
            // then {90, 10}, then {90, 10, 50}.
            if (other > 0)
                remove_timebar(other);
            const int old_master = m_timebars[0];
            // Entry 0 must be overwritten before the old master is inserted, or insert_timebar
            // would find that position taken and refuse it.
            m_timebars[0] = position;
            insert_timebar(old_master);
        }
    }
    // Runs even if no bar was added, so entering a position that already has one still brings it
    // into view.
    center_in_window(position, true);
    save_timebars();
    update();
}

void RURU_VIEW::on_insert_master_time_bar()
{
    if (m_context_sample == -1)
        return;
    // The result is not needed: if the sample already has a bar, the insertion is refused and the
    // bar is found next. If the list is full and has no bar there, the search gives -1 and the
    // order stays. The old master remains as an ordinary bar: {50, 10} with sample 10 becomes {10,
    // 50}.
    insert_timebar(m_context_sample);
    const int index = find_timebar(m_context_sample);
    if (index > 0)
        std::swap(m_timebars[0], m_timebars[index]);
    save_timebars();
    update();
}

void RURU_VIEW::on_move_master_time_bar()
{
    if (!on_update_move_master_time_bar())
        return;
    // With entry 0 at -1 the search can only hit another bar, so the removal leaves entry 0 in
    // place. Unlike on_insert_master_time_bar, the old position is given up: {50, 10, 90} moved to
    // 90 becomes {90, 10}.
    m_timebars[0] = -1;
    const int other = find_timebar(m_context_sample);
    if (other != -1)
        remove_timebar(other);
    m_timebars[0] = m_context_sample;
    save_timebars();
    update();
}

void RURU_VIEW::on_delete_time_bar()
{
    const int index = m_context_sample == -1 ? -1 : find_timebar(m_context_sample);
    if (index == -1)
        return;
    remove_timebar(index);
    save_timebars();
    update();
}

void RURU_VIEW::on_delete_all_time_bars()
{
    reset_timebars();
    save_timebars();
    update();
    show_timebar_buttons();
}

bool RURU_VIEW::on_update_insert_time_bar()
{
    return get_sample_depth() != 0;
}

bool RURU_VIEW::on_update_delete_time_bar()
{
    return m_context_sample != -1 && find_timebar(m_context_sample) != -1;
}

bool RURU_VIEW::on_update_delete_all_time_bars()
{
    return get_sample_depth() != 0 && m_timebar_count > 0;
}

bool RURU_VIEW::on_update_insert_master_time_bar()
{
    return m_context_sample != -1 && find_timebar(m_context_sample) == -1;
}

bool RURU_VIEW::on_update_set_as_master_time_bar()
{
    // Above 0 leaves out both a sample without a bar (-1) and the bar that is already master (0).
    return m_context_sample != -1 && find_timebar(m_context_sample) > 0;
}

bool RURU_VIEW::on_update_move_master_time_bar()
{
    return m_timebar_count > 0 && m_context_sample != -1 && m_context_sample != m_timebars[0];
}

// ---- Zoom at the pointer ----

bool RURU_VIEW::zoom_in(const QPoint* point, const QRect*)
{
    // Remembers the sample under the pointer so that it can be put back there after the zoom; -1
    // means there is nothing to hold in place.
    const int before = point != nullptr ? find_transition(*point, false) : -1;
    if (get_visible_samples() == 1.0)
        return false;
    m_zoom_level *= 2;
    zoom_in_fudge_factor();
    if (double(m_zoom_level) == VIRTUAL_WIDTH)
        reset_fudge_factor(true);
    // Called directly to lay the view out for the new level before the pointer is converted again,
    // so resizeEvent must accept a null event.
    resizeEvent(nullptr);
    if (point != nullptr) {
        const int after = find_transition(*point, false);
        // Scrolls by the samples the pointer has slipped. With first sample 100 and the pointer 80
        // pixels in, widening from 4 to 8 pixels per sample turns 120 into 110; scrolling on by 10
        // to 110 brings 120 back.
        if (before != -1 && after != -1)
            m_horizontal_scroll_bar->setValue(before - after + get_scroll_pos(Qt::Horizontal));
    }
    // Comes last because on the Data tab it stores the zoom level and fudge factor together with
    // the scroll position, and all of them must be final.
    save_scroll_pos();
    update();
    return true;
}

bool RURU_VIEW::zoom_out(const QPoint* point, const QRect*)
{
    int before = -1;
    if (point != nullptr) {
        int row = 0;
        // A click in the header rows does not zoom out, and nothing has been changed by then.
        if (find_item(*point, &row, nullptr, nullptr) && row < HEADER_ROW_COUNT)
            return false;
        before = find_transition(*point, false);
    }
    if (get_visible_samples() == get_sample_depth())
        return false;
    m_zoom_level /= 2;
    zoom_out_fudge_factor();
    reset_fudge_factor(false);
    resizeEvent(nullptr);
    if (point != nullptr && !m_horizontal_scroll_bar->isHidden()) {
        const int after = find_transition(*point, false);
        if (before != -1 && after != -1)
            m_horizontal_scroll_bar->setValue(get_scroll_pos(Qt::Horizontal) - (after - before));
    }
    save_scroll_pos();
    update();
    return true;
}

void RURU_VIEW::on_zoom_in()
{
    zoom_in(nullptr, nullptr);
}

void RURU_VIEW::on_zoom_out()
{
    zoom_out(nullptr, nullptr);
}

void RURU_VIEW::set_fudge_factor(const QRect& rect, int* first, int* level)
{
    const int a = find_transition(QPoint(rect.left(), rect.top()), false);
    const int b = find_transition(QPoint(rect.right(), rect.top()), false);
    int low = a;
    int high = b;
    // Makes sure the range is in order and at least one sample wide: both ends on sample 7 give 7
    // to 8, and ends 9 and 7 give 7 to 10.
    if (a >= b) {
        low = b;
        high = a + 1;
    }
    if (first != nullptr)
        *first = low;
    set_fudge_factor(low, high, level);
}

bool RURU_VIEW::zoom_drag_rect()
{
    // Both the point and the rectangle are copied before the reset. The point is taken before
    // normalized(), which can turn another corner into the top left one.
    QPoint point = m_drag_rect.topLeft();
    const QRect rect = m_drag_rect.normalized();
    reset_drag_rect();
    draw_drag_rect();
    const bool shift = is_shift_held();
    const bool dragged
        = rect.right() + 1 - rect.left() > ZOOM_RECT_MIN && rect.bottom() + 1 - rect.top() > ZOOM_RECT_MIN;
    if (dragged && !shift) {
        if (get_sample_depth() == 0)
            return false;
        int first = 0;
        int level = 1;
        set_fudge_factor(rect, &first, &level);
        m_zoom_level = level;
        reset_fudge_factor(false);
        resizeEvent(nullptr);
        // The scroll position follows the relayout, because a scroll bar limits a value to its
        // current range, which still belongs to the old zoom level before it.
        m_horizontal_scroll_bar->setValue(first);
        save_scroll_pos();
        update();
        return true;
    }
    // With shift held even a large rectangle ends here and zooms out at the point.
    return shift ? zoom_out(&point, nullptr) : zoom_in(&point, nullptr);
}

// ---- The time-bar cell ----

bool RURU_VIEW::draw_timebars(const QRect& rect, QPainter* painter)
{
    if (!rect.isValid())
        return false;
    QRect r = rect;
    r.setLeft(r.left() - 2);
    r.setTop(r.top() - 2);
    r.setBottom(r.bottom() - 1);
    if (!r.isValid())
        return false;

    // Each return from here on must restore the painter first.
    painter->save();
    painter->fillRect(r, AFCQ_BRUSH(22));
    painter->setPen(AFCQ_BRUSH(26).color());
    painter->drawLine(r.left(), r.top(), r.left(), r.bottom());
    r.setLeft(r.left() + 1);

    const int marker = get_marker_width();
    // Also protects the remainder by marker in the grid loop below from a division by zero.
    if (marker == 0) {
        painter->restore();
        return false;
    }

    const int view_bottom = height() - 1;
    const int first = get_first_transition();
    const int last = get_last_transition();
    if (RURU_TX_MANAGER::m_cfg_show_vert_grid) {
        painter->setPen(AFCQ_COLOR(290));
        const int top = r.top() + get_row_height(0) + get_row_height(1) + get_row_height(2);
        for (int s = first; s <= last; ++s) {
            if (s % marker != 0)
                continue;
            const int x = find_point(s);
            painter->drawLine(x, top, x, view_bottom);
        }
    }

    if (m_timebar_count == 0) {
        painter->setPen(AFCQ_PEN(27));
        painter->drawText(r, Qt::AlignCenter, QStringLiteral("click to insert time bar"));
        painter->restore();
        return true;
    }

    int trigger = 0;
    m_tx_manager->get_trigger_position(&trigger);
    const int segment_size = m_tx_manager->get_data_segment_size();
    const bool row1 = get_row_height(1) > 0;
    const bool row2 = get_row_height(2) > 0;
    const bool segmented = row1 && segment_size != 0;
    int master_value = 0;
    int master_segment = 0;
    get_timebar_reference(m_timebars[0], &master_value, &master_segment);

    // Opaque mode fills the background behind each label, so a label drawn later covers what it
    // overlaps instead of mixing with it.
    painter->setBackgroundMode(Qt::OpaqueMode);
    painter->setBackground(AFCQ_BRUSH(22));
    const int font_height = QFontMetrics(font()).height();
    const int label_line = r.top() + font_height;

    bool reached_master = false;
    for (int n = 1; n <= m_timebar_count; ++n) {
        // Visits the master last so that it is painted over the others: three bars are drawn in
        // the order 1, 2, 0.
        const int index = n == m_timebar_count ? 0 : n;
        const bool master = index == 0;
        const int position = m_timebars[index];
        int x = find_point(position);
        const bool at_last = position == last;
        const bool on_mark = segmented ? (segment_size > 0 && position % segment_size == 0) : position == trigger;
        // A bar on the trigger, or on a segment start in segmented data (position 512 with size
        // 256), moves one pixel aside so that it does not cover that mark's own x; at the last
        // visible sample it moves left.
        if (on_mark)
            x += at_last ? -1 : 1;
        // A bar whose line falls outside the cell gets neither label nor line. For the master this
        // leaves reached_master false, which is how the caller learns that it is out of view.
        if (!r.contains(QPoint(x, label_line))) {
            if (master)
                break;
            continue;
        }
        QString text;
        QString segment_text;
        if (master) {
            get_timebar_string(master_value, master_segment, false, &text, &segment_text);
        } else {
            int value = 0;
            int segment = 0;
            get_timebar_reference(position, &value, &segment);
            get_timebar_string(value - master_value, segment - master_segment, true, &text, &segment_text);
        }

        painter->setPen(AFCQ_COLOR(286));
        painter->drawLine(x, label_line, x, r.bottom());
        if (master) {
            // The master's line is two pixels wide, the second one on the left, or on the right at
            // the last visible sample.
            const int second = at_last ? x + 1 : x - 1;
            painter->drawLine(second, label_line, second, r.bottom());
        }

        const auto draw_label = [&](int top, const QString& label, int font_id, int colour) {
            QFont label_font = AFCQ_FONT(font_id);
            label_font.setBold(master);
            painter->setFont(label_font);
            painter->setPen(AFCQ_COLOR(colour));
            QRect area = r;
            area.setTop(top);
            painter->drawText(ruru_get_text_rect(painter, area, label, x), Qt::AlignLeft | Qt::AlignTop, label);
        };
        // With rows 1 and 2 visible the segment text stands above the value, one font height
        // apart. With one of them visible its text takes the top line.
        if (row1 && row2) {
            draw_label(r.top(), segment_text, master ? 62 : 63, 298);
            draw_label(r.top() + font_height, text, master ? 60 : 61, 297);
        } else if (row2) {
            draw_label(r.top(), text, master ? 60 : 61, 297);
        } else {
            draw_label(r.top(), segment_text, master ? 62 : 63, 298);
        }

        if (RURU_TX_MANAGER::m_cfg_show_time_bars) {
            painter->setPen(AFCQ_COLOR(286));
            // Continues the bar below its cell down to the bottom of the view.
            const int top = r.bottom() + get_row_height(2);
            painter->drawLine(x, top, x, view_bottom);
            if (master)
                painter->drawLine(x + 1, top, x + 1, view_bottom);
        }
        if (master)
            reached_master = true;
    }
    painter->restore();
    return reached_master;
}
