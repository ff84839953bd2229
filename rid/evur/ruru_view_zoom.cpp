// The zoom of the Data tab: how many samples the waveform column shows (the level and the
// offset, both exact fractions) and from which sample on (the horizontal scroll position),
// and the numbering of samples within segments.

#include "ruru_view.h"

#include "ruru_tx_manager.h"
#include "sdr_data.h"

#include <QScrollBar>

#include <algorithm>

int RURU_VIEW::get_sample_depth()
{
    int depth = 0;
    m_tx_manager->get_data_sample_depth(&depth, -1);
    return depth;
}

// The zoom level is a divisor in the visible-sample formulas, so 0 becomes 1. The offset goes with
// it, as it belongs to the level it was computed for.
void RURU_VIEW::normalise_zoom_level()
{
    if (double(m_zoom_level) == 0.0) {
        m_zoom_level = 1;
        m_fudge_factor = 0;
    }
}

double RURU_VIEW::get_visible_samples()
{
    normalise_zoom_level();
    return VIRTUAL_WIDTH / double(m_zoom_level) - get_fudge_factor();
}

void RURU_VIEW::set_fudge_factor(int fudge_factor)
{
    m_fudge_factor = fudge_factor;
}

// Drops the fraction that zooming in may leave: 7 halved is stored as 3.5 and read as 3, and
// zooming out brings back 7.
int RURU_VIEW::get_fudge_factor() const
{
    return int(double(m_fudge_factor));
}

// Finds the level and offset that show exactly the given span. Were VIRTUAL_WIDTH 1024, a span of
// 200 would give q = 5, level 4 and offset 1024 / 4 - 200 = 56. The level is just reported;
// m_zoom_level is left to the caller.
void RURU_VIEW::set_fudge_factor(int first, int last, int* level)
{
    const int span = last - first;
    const int q = span == 0 ? 1 : VIRTUAL_WIDTH / span;
    // Reached when the span is wider than VIRTUAL_WIDTH or negative.
    if (q <= 0) {
        m_fudge_factor = 0;
        if (level != nullptr)
            *level = 1;
        return;
    }
    int p = 1;
    // Stops at the largest power of two not above q: 5 gives 4, 3 gives 2.
    while (p <= q / 2)
        p *= 2;
    m_fudge_factor = VIRTUAL_WIDTH / p - span;
    if (level != nullptr)
        *level = p;
}

void RURU_VIEW::zoom_in_fudge_factor()
{
    // Halving the offset while the level doubles halves the visible samples exactly; the level
    // itself is not changed here.
    m_fudge_factor /= 2;
}

void RURU_VIEW::zoom_out_fudge_factor()
{
    m_fudge_factor *= 2;
}

void RURU_VIEW::reset_fudge_factor(bool reset_offset)
{
    if (reset_offset)
        m_fudge_factor = 0;
    normalise_zoom_level();
    const int depth = get_sample_depth();
    if (depth == 0 || depth > VIRTUAL_WIDTH)
        return;
    // The view would run past the capture, so it is fitted: level 1 with this offset shows exactly
    // depth samples.
    if (get_visible_samples() > depth) {
        m_zoom_level = 1;
        m_fudge_factor = VIRTUAL_WIDTH - depth;
    }
}

int RURU_VIEW::get_first_transition() const
{
    return get_scroll_pos(Qt::Horizontal);
}

// One past the last visible sample: from 10 with 200 visible, the result is 210.
int RURU_VIEW::get_last_transition()
{
    normalise_zoom_level();
    return get_first_transition() + int(VIRTUAL_WIDTH / double(m_zoom_level)) - get_fudge_factor();
}

double RURU_VIEW::get_transition_width()
{
    if (get_sample_depth() == 0)
        return 0.0;
    QRect cell;
    // Outside the Data tab there is no waveform column to spread the samples over.
    if (!get_item_rect(0, 23, &cell))
        return 0.0;
    cell.setLeft(cell.left() + 2);
    cell.setRight(cell.right() - 4);
    // QRect's right edge is inclusive, hence the + 1: a cell from 100 to 299 is trimmed to 102 to
    // 295, 194 pixels wide.
    const double width = cell.right() - cell.left() + 1;
    const double visible = get_visible_samples();
    return visible == 0.0 ? 0.0 : width / visible;
}

bool RURU_VIEW::on_fit_in_window()
{
    m_zoom_level = 1;
    reset_fudge_factor(true);
    resizeEvent(nullptr);
    save_scroll_pos();
    update();
    return true;
}

// Returns whether centring moves the view; with apply false it just answers, without scrolling.
bool RURU_VIEW::center_in_window(int sample, bool apply)
{
    if (m_horizontal_scroll_bar->isHidden())
        return false;
    int target = sample - (get_last_transition() - get_first_transition()) / 2;
    int minimum = 0;
    int maximum = 0;
    get_scroll_range(Qt::Horizontal, &minimum, &maximum);
    target = target < minimum ? minimum : std::min(target, maximum);
    if (target == get_scroll_pos(Qt::Horizontal))
        return false;
    if (!apply)
        return true;
    m_horizontal_scroll_bar->setValue(target);
    save_scroll_pos();
    update();
    return true;
}

bool RURU_VIEW::on_update_zoom_in()
{
    normalise_zoom_level();
    if (get_sample_depth() == 0)
        return false;
    // Zooming in ends at one visible sample, zooming out at the full depth.
    return get_visible_samples() != 1.0;
}

bool RURU_VIEW::on_update_zoom_out()
{
    normalise_zoom_level();
    const int depth = get_sample_depth();
    if (depth == 0)
        return false;
    return get_visible_samples() != depth;
}

bool RURU_VIEW::on_update_fit_in_window()
{
    return on_update_zoom_out();
}

// With segments of 100, sample 250 is offset 50 of segment 2. If that segment's first trigger is
// at 230, the result is 50 - 30 = 20; samples before the trigger come out negative.
int RURU_VIEW::get_offset_sample_number(int sample, int* segment)
{
    const int size = m_tx_manager->get_data_segment_size();
    int index = 0;
    int offset = sample;
    if (size != 0) {
        index = sample / size;
        offset = sample % size;
    }
    if (segment != nullptr)
        *segment = index;

    SDR_DATA_LOG* log = nullptr;
    m_tx_manager->is_data_available(false, -1, &log);
    const int depth = get_sample_depth();
    const int start = index * size;
    const int end = start + size;
    // A segment size of 0 makes start equal end, so unsegmented data returns here with the sample
    // unchanged.
    if (log == nullptr || sample >= depth || start >= end)
        return offset;
    // The first trigger of the segment counts as its sample 0.
    int first = -1;
    // The smallest mark in the segment is kept, so the marks need not be sorted.
    for (int mark : log->get_trigger_marks()) {
        if (mark >= start && mark < end && mark < depth && (first < 0 || mark < first))
            first = mark;
    }
    return first < 0 ? offset : offset - (first - start);
}

// Counts the breaks at or before the sample: marks 0, 100 and 200 put sample 150 in segment 2.
// Without a log the answer is 0.
int RURU_VIEW::get_storage_qualifier_segment_number(int sample)
{
    SDR_DATA_LOG* log = nullptr;
    m_tx_manager->is_data_available(false, -1, &log);
    if (log == nullptr || sample < 0)
        return 0;
    const std::vector<int>& breaks = log->get_break_marks();
    int count = 0;
    for (int mark : breaks) {
        if (mark >= 0 && mark <= sample)
            ++count;
    }
    return count;
}
