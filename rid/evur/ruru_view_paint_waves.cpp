// Captured data in the Data tab: single-bit waveforms, bus values with their texts, the four
// chart forms of a group, the sample header above the waveforms and the trigger and segment
// marks, and the cells of columns 22 and 23 that read a node's samples for them.

#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_wave.h"
#include "sdr_data.h"

#include <QFontMetrics>
#include <QtEndian>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

constexpr int HIGH_PEN = 108;
constexpr int LOW_PEN = 109;
constexpr int FOCUS_PEN = 6;
constexpr int BUS_TEXT_PEN = 5;
constexpr int MNEMONIC_END_PEN = 18;
constexpr int MNEMONIC_FOCUS_PEN = 21;
constexpr int OUTLINE_COLOR = 301;
constexpr int MNEMONIC_COLOR = 296;
constexpr int ZERO_LINE_COLOR = 1;
constexpr int TICK_COLOR = 286;
constexpr int TRIGGER_COLOR = 287;
constexpr int SAMPLE_LABEL_COLOR = 297;
constexpr int SEGMENT_LABEL_COLOR = 298;
constexpr int SEGMENT_BRUSH = 26;
constexpr int SAMPLE_LABEL_FONT = 61;
constexpr int SEGMENT_LABEL_FONT = 63;
constexpr int BUS_VALUE_FONT = 64;
// Widest group a chart reads.
constexpr int MAX_CHART_BITS = 25;

// The samples a cell shows: first <= s < last, w pixels each from the cell's left edge.
struct RANGE {
    int first = 0;
    int last = 0;
    double w = 0.0;
    int depth = 0;  // samples in the buffers: the capture's depth, or 3 in column 22
    bool ends_at_depth = true;
};

int slot_x(int left, int k, double w)
{
    return int(left + k * w);
}

// The end of a slot: the next slot's start, never the left edge itself.
int slot_end(int left, int k, double w)
{
    const int end = int(left + (k + 1) * w);
    return end == left ? left + 1 : end;
}

QPen focus_pen(const QPen& like)
{
    return QPen(AFCQ_PEN(FOCUS_PEN).color(), like.widthF(), Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// A solid one-pixel pen in the colour outlines and charts take.
QColor outline_color(bool focused)
{
    return focused ? AFCQ_PEN(FOCUS_PEN).color() : AFCQ_COLOR(OUTLINE_COLOR);
}

// The text of a bus run in its pen: mnemonic symbols apart from numbers, and the focus pens of
// a selected row; the outline pen is set again after it.
void draw_bus_text(QPainter* painter, RURU_TX_MANAGER* manager, RURU_NUMBER* number, int node, bool focused,
                   const QRect& area, bool ends_open, const QPen& outline)
{
    const char* text = nullptr;
    const bool mnemonic = number->get_string(manager, node, &text, true, true, nullptr, -1);
    QPen pen;
    if (focused)
        pen = AFCQ_PEN(mnemonic ? MNEMONIC_FOCUS_PEN : FOCUS_PEN);
    else if (mnemonic)
        pen = ends_open ? AFCQ_PEN(MNEMONIC_END_PEN) : QPen(AFCQ_COLOR(MNEMONIC_COLOR));
    else
        pen = AFCQ_PEN(BUS_TEXT_PEN);
    painter->setPen(pen);
    ruru_draw_text_if_it_fits(painter, area, Qt::AlignCenter, QString::fromUtf8(text != nullptr ? text : ""));
    painter->setPen(outline);
}

}  // namespace

// ---- sample range ----------------------------------------------------------------------------

namespace {

// Column 23 takes the zoom's samples, column 22 the middle one of three over the whole width.
RANGE wave_range(RURU_VIEW* view, RURU_TX_MANAGER* manager, int column, int width)
{
    RANGE range;
    if (column == 22) {
        range.first = 1;
        range.last = 2;
        range.w = width;
        range.depth = 3;
        range.ends_at_depth = false;
        return range;
    }
    int depth = 0;
    manager->get_data_sample_depth(&depth, -1);
    range.depth = depth;
    range.first = std::max(view->get_first_transition(), 0);
    range.last = std::min(view->get_last_transition(), depth);
    range.w = view->get_transition_width();
    range.ends_at_depth = range.last >= depth;
    return range;
}

}  // namespace

// ---- one bit ---------------------------------------------------------------------------------

int RURU_VIEW::draw_wave(bool* data, bool* mask, bool selected, const QRect& rect, QPainter* painter, int column)
{
    if (rect.width() < 2 || data == nullptr || mask == nullptr)
        return 1;
    const RANGE range = wave_range(this, m_tx_manager, column, rect.width());
    if (range.last <= range.first || range.w <= 0.0)
        return 1;
    painter->save();
    QPen high_pen = AFCQ_PEN(HIGH_PEN);
    QPen low_pen = AFCQ_PEN(LOW_PEN);
    if (selected && hasFocus()) {
        high_pen = focus_pen(high_pen);
        low_pen = focus_pen(low_pen);
    }
    const int left = rect.left();
    const int high = rect.top() + 1;
    const int low = rect.bottom() - 2;
    auto y_of = [&](bool level) { return level ? high : low; };
    auto pen_of = [&](bool level) -> const QPen& { return level ? high_pen : low_pen; };
    const int first = range.first;
    const int last = range.last;
    const double w = range.w;

    const int before = first > 0 ? first - 1 : 0;
    bool level = data[before];
    bool previous_valid = first == 0 || mask[before];
    QLine line;
    ruru_move_to(&line, left + (first == 0 ? 1 : 0), y_of(level));
    painter->setPen(pen_of(level));
    for (int s = first; s < last; ++s) {
        const int k = s - first;
        const int x = slot_x(left, k, w);
        const int end = slot_end(left, k, w);
        if (!mask[s]) {
            // Nothing for an invalid sample; the line takes up again at the next valid one.
            if (s + 1 < last && mask[s + 1]) {
                level = data[s + 1];
                ruru_move_to(&line, slot_x(left, k + 1, w), y_of(level));
                painter->setPen(pen_of(level));
            }
            previous_valid = false;
            continue;
        }
        const bool value = data[s];
        if (!previous_valid) {
            ruru_move_to(&line, line.p1().x(), y_of(value));
            painter->setPen(pen_of(value));
        } else if (value != level) {
            // Edges are drawn in the low pen: before the switch when falling, after when rising.
            if (!value)
                painter->setPen(low_pen);
            ruru_move_to(&line, x, y_of(level));
            ruru_line_to(painter, &line, x, y_of(value));
            if (value)
                painter->setPen(high_pen);
        }
        level = value;
        previous_valid = true;
        if (column == 22)
            ruru_draw_text_if_it_fits(painter, QRect(QPoint(x, high), QPoint(int(x + w - 1), low)), Qt::AlignCenter,
                                      value ? QStringLiteral("1") : QStringLiteral("0"));
        const int next = s + 1;
        const bool last_sample = next == last;
        const bool next_valid = next < range.depth && mask[next];
        const bool next_level = next < range.depth ? data[next] : value;
        if (last_sample || !next_valid || next_level != value)
            ruru_line_to(painter, &line, end, y_of(value));
        if (!last_sample)
            continue;
        if (!range.ends_at_depth && next_valid && next_level != value) {
            painter->setPen(low_pen);
            ruru_line_to(painter, &line, end, next_level ? rect.top() : rect.bottom() - 1);
        } else {
            ruru_line_to(painter, &line, end + 1, y_of(value));
        }
    }
    painter->restore();
    return 1;
}

// ---- bus values ------------------------------------------------------------------------------

int RURU_VIEW::draw_bus(int node, const RURU_BUS& bus, bool* mask, bool selected, const QRect& rect,
                        QPainter* painter, int column)
{
    const QRect r = rect.adjusted(0, 1, -1, -2);
    if (r.width() < 2 || mask == nullptr || bus.m_items == nullptr || bus.m_nitems <= 0)
        return 1;
    const RANGE range = wave_range(this, m_tx_manager, column, r.width());
    if (range.last <= range.first || range.w <= 0.0)
        return 1;
    painter->save();
    const bool focused = selected && hasFocus();
    const QPen outline(outline_color(focused), 1);
    painter->setPen(outline);
    painter->setFont(AFCQ_FONT(BUS_VALUE_FONT));
    const int first = range.first;
    const int last = range.last;
    const double w = range.w;
    const int left = r.left();
    const int top = r.top();
    const int bottom = r.bottom();
    const int g = w < 6.0 ? int(w) : 6;
    const int h = g / 2;
    const int mid = top + (bottom + 1 - top) / 2;
    const int before = first > 0 ? first - 1 : 0;

    QLine line;
    auto draw = [&](int x1, int y1, int x2, int y2) {
        ruru_move_to(&line, x1, y1);
        ruru_line_to(painter, &line, x2, y2);
    };
    // The run's value between the shapes around it, when there is room for it.
    auto draw_text = [&](int s, int from, int to, bool ends_open) {
        if (to - from <= 1)
            return;
        RURU_NUMBER number(bus, s);
        draw_bus_text(painter, m_tx_manager, &number, node, focused,
                      QRect(QPoint(from, top + 1), QPoint(to - 1, bottom)), ends_open, outline);
    };

    bool in_run = false;
    int run_x = left;
    for (int s = first; s < last; ++s) {
        const int k = s - first;
        const int x = s == 0 ? left + 1 : slot_x(left, k, w);
        const int end = slot_end(left, k, w);
        if (!mask[s]) {
            in_run = false;
            continue;
        }
        if (!in_run) {
            in_run = true;
            run_x = x;
            if (s == first && first > 0 && mask[before] && RURU_NUMBER(bus, s) != RURU_NUMBER(bus, before)) {
                draw(x + h, bottom, x, mid);
                draw(x, mid, x + h, top);
                run_x = x + h;
            }
        }
        const int next = s + 1;
        const bool last_sample = next == last;
        const bool next_valid = next < range.depth && mask[next];
        const bool differs = next_valid && RURU_NUMBER(bus, next) != RURU_NUMBER(bus, s);
        if (!last_sample && next_valid && !differs)
            continue;
        if (!last_sample && differs) {
            // A crossing of width g centred on the change; the next run starts behind it.
            const int cross = end - h;
            draw(run_x, top, cross, top);
            draw(run_x, bottom, cross, bottom);
            draw(cross, top, cross + g, bottom);
            draw(cross, bottom, cross + g, top);
            draw_text(s, run_x, cross, false);
            run_x = cross + g;
            continue;
        }
        draw(run_x, top, end + 1, top);
        draw(run_x, bottom, end + 1, bottom);
        int text_end = end;
        if (last_sample && !range.ends_at_depth && differs) {
            const int mid_end = top + (bottom - top) / 2;
            draw(end - h, top, end, mid_end);
            draw(end, mid_end, end - h, bottom);
            text_end = end - h;
        }
        draw_text(s, run_x, text_end, true);
        in_run = false;
    }
    painter->restore();
    return 1;
}

// ---- charts ----------------------------------------------------------------------------------

namespace {

enum class CHART { BAR, LINE, SIGNED_BAR, SIGNED_LINE };

}  // namespace

// One routine for the four forms; the public ones pick the form.
static int draw_chart(RURU_VIEW* view, RURU_TX_MANAGER* manager, CHART form, const RURU_BUS& bus, bool* mask,
                      int bits, bool focused, const QRect& rect, QPainter* painter)
{
    const bool is_signed = form == CHART::SIGNED_BAR || form == CHART::SIGNED_LINE;
    const QRect r = rect.adjusted(0, 2, -1, is_signed ? -3 : -2);
    if (r.width() < 2 || mask == nullptr || bus.m_items == nullptr || bits <= 0)
        return 1;
    bits = std::min({bits, bus.m_nitems, MAX_CHART_BITS});
    const RANGE range = wave_range(view, manager, 23, r.width());
    painter->save();
    const QColor color = outline_color(focused);
    const int left = r.left();
    const int top = r.top();
    const int bottom = r.bottom();
    const int mid = top + (bottom + 1 - top) / 2;
    const std::int64_t height = bottom + 1 - top;
    const std::int64_t half = mid + 1 - top;
    // 64 bits: a 25-member value times a cell height overflows 32.
    const std::int64_t max = is_signed ? (std::int64_t(1) << (bits - 1)) - 1 : (std::int64_t(1) << bits) - 1;
    RURU_BUS narrow = bus;
    narrow.m_nitems = bits;
    auto y_of = [&](int s) -> int {
        const RURU_NUMBER number(narrow, s);
        if (!is_signed)
            return bottom - int(height * std::int64_t(number.get_value()) / max);
        const std::int64_t v = number.get_signed_value();
        return v >= 0 ? mid - int(half * v / max) : mid + int(half * -v / max);
    };
    const int first = range.first;
    const int last = range.last;
    const double w = range.w;
    // A signed chart of one member has no scale (2^0 - 1): only its zero line is drawn.
    if (max > 0 && last > first && w > 0.0) {
        const int g = w < 6.0 ? int(w) : 6;
        const int tw = int(w);
        if (form == CHART::BAR || form == CHART::SIGNED_BAR) {
            for (int s = first; s < last; ++s) {
                if (!mask[s])
                    continue;
                const int x = slot_x(left, s - first, w);
                const int y = y_of(s);
                const int base = is_signed ? mid : bottom;
                painter->fillRect(QRect(QPoint(x + g / 2, std::min(y, base)),
                                        QPoint(x + g / 2 + tw - g, std::max(y, base))),
                                  color);
            }
        } else {
            painter->setPen(QPen(color, 1));
            const int middle = int(w / 2);
            bool have_previous = false;
            QPoint previous;
            const int before = first - 1;
            if (before >= 0 && mask[before] && mask[first]) {
                previous = QPoint(left, (y_of(before) + y_of(first)) / 2);
                have_previous = true;
            }
            for (int s = first; s < last; ++s) {
                if (!mask[s]) {
                    have_previous = false;
                    continue;
                }
                const QPoint point(slot_x(left, s - first, w) + middle, y_of(s));
                if (have_previous)
                    painter->drawLine(previous, point);
                painter->drawLine(point.x(), point.y() - 1, point.x(), point.y() + 1);
                previous = point;
                have_previous = true;
            }
            const int next = last;
            if (!range.ends_at_depth && next < range.depth && have_previous && mask[next]) {
                const QPoint end(slot_end(left, last - first - 1, w), (previous.y() + y_of(next)) / 2);
                painter->drawLine(previous, end);
            }
        }
    }
    if (is_signed) {
        painter->setPen(QPen(AFCQ_COLOR(ZERO_LINE_COLOR), 1));
        painter->drawLine(left, mid, r.right(), mid);
    }
    painter->restore();
    return 1;
}

int RURU_VIEW::draw_bar_chart(int, const RURU_BUS& bus, bool* mask, int bits, bool selected, const QRect& rect,
                              QPainter* painter)
{
    return draw_chart(this, m_tx_manager, CHART::BAR, bus, mask, bits, selected && hasFocus(), rect, painter);
}

int RURU_VIEW::draw_line_chart(int, const RURU_BUS& bus, bool* mask, int bits, bool selected, const QRect& rect,
                               QPainter* painter)
{
    return draw_chart(this, m_tx_manager, CHART::LINE, bus, mask, bits, selected && hasFocus(), rect, painter);
}

int RURU_VIEW::draw_signed_bar_chart(int, const RURU_BUS& bus, bool* mask, int bits, bool selected,
                                     const QRect& rect, QPainter* painter)
{
    return draw_chart(this, m_tx_manager, CHART::SIGNED_BAR, bus, mask, bits, selected && hasFocus(), rect,
                      painter);
}

int RURU_VIEW::draw_signed_line_chart(int, const RURU_BUS& bus, bool* mask, int bits, bool selected,
                                      const QRect& rect, QPainter* painter)
{
    return draw_chart(this, m_tx_manager, CHART::SIGNED_LINE, bus, mask, bits, selected && hasFocus(), rect,
                      painter);
}

// ---- sample header ---------------------------------------------------------------------------

bool RURU_VIEW::get_time_units_string(QString* text, int value, bool relative, bool is_count)
{
    if (text == nullptr)
        return true;
    const bool time = m_show_time_units && !is_count;
    if (value == 0) {
        *text = relative ? QStringLiteral("+0") : QStringLiteral("0");
        if (relative && time)
            *text += m_clock_unit;
        return true;
    }
    if (!time) {
        *text = (relative && value >= 0 ? QStringLiteral("+") : QString()) + QString::number(value);
        return true;
    }
    QString unit = m_clock_unit;
    double t = 0.0;
    if (unit == QLatin1String("MHz")) {
        t = value / m_clock_value;
        unit = QStringLiteral("us");
    } else {
        t = value * m_clock_value;
    }
    const bool negative = t < 0.0;
    t = std::fabs(t);
    while (t < 1.0 && unit != QLatin1String("ps")) {
        unit = unit == QLatin1String("s")    ? QStringLiteral("ms")
               : unit == QLatin1String("ms") ? QStringLiteral("us")
               : unit == QLatin1String("us") ? QStringLiteral("ns")
                                             : QStringLiteral("ps");
        t *= 1000.0;
    }
    while (t >= 1000.0 && unit != QLatin1String("s")) {
        unit = unit == QLatin1String("ps")   ? QStringLiteral("ns")
               : unit == QLatin1String("ns") ? QStringLiteral("us")
               : unit == QLatin1String("us") ? QStringLiteral("ms")
                                             : QStringLiteral("s");
        t /= 1000.0;
    }
    if (negative)
        t = -t;
    QString number;
    if (t == std::trunc(t))
        number.setNum(t, 'f', 0);
    else if (t * 10.0 == std::trunc(t * 10.0))
        number.setNum(t, 'f', 1);
    else
        number.setNum(t, 'f', 2);
    *text = (relative && value >= 0 ? QStringLiteral("+") : QString()) + number + unit;
    return true;
}

int RURU_VIEW::get_marker_width()
{
    const double t = get_transition_width();
    if (t == 0.0)
        return 0;
    QString text;
    get_time_units_string(&text, get_last_transition(), false, false);
    const QRect bounds = QFontMetrics(font()).boundingRect(text + QLatin1Char('M'));
    const int px = int((bounds.right() + 1 - bounds.left()) * 1.5);
    int n = int(px / t);
    if (px > n * t)
        ++n;
    if (n > 1) {
        int p = 1;
        while (p < n)
            p *= 2;
        n = p;
    }
    return n;
}

namespace {

// Places a label centred on x inside the cell; false when it is wider than the cell.
bool label_rect(const QFontMetrics& metrics, const QString& text, int x, const QRect& cell, int right_bound,
                QRect* box)
{
    const QRect bounds = metrics.boundingRect(text);
    const int width = bounds.right() + 1 - bounds.left();
    if (width > cell.width())
        return false;
    int a = x - (width + 1) / 2;
    if (a + width - 1 > right_bound)
        a = right_bound - width + 1;
    if (a < cell.left() + 1)
        a = cell.left() + 1;
    *box = QRect(a, cell.top(), width, cell.height()).intersected(cell).translated(0, -1);
    return true;
}

}  // namespace

namespace {
int column_first_of(int left, int first, double w, int column);
}  // namespace

int RURU_VIEW::draw_wave_header(const QRect& rect, QPainter* painter, int column, int row)
{
    const QRect r = rect.adjusted(0, 0, -1, -1);
    if (r.width() < 2)
        return 0;
    int depth = 0;
    m_tx_manager->get_data_sample_depth(&depth, -1);
    int first = 0;
    int last = 0;
    double w = 0.0;
    if (column == 22) {
        first = m_timebar_count > 0 ? m_timebars[0] : 0;
        last = first + 1;
        w = r.width();
    } else {
        first = get_first_transition();
        last = get_last_transition();
        w = get_transition_width();
    }
    if (w <= 0.0)
        return 0;
    int trigger = 0;
    m_tx_manager->get_trigger_position(&trigger);
    const int segment = m_tx_manager->get_data_segment_size();
    const int marker = std::max(get_marker_width(), 1);
    painter->save();
    const QColor tick_color = AFCQ_COLOR(TICK_COLOR);
    auto tick = [&](int x, int height) {
        painter->setPen(tick_color);
        painter->drawLine(x, r.bottom() - (height - 1), x, r.bottom());
    };
    const bool segment_row = row == 1;
    const QFont font = AFCQ_FONT(segment_row ? SEGMENT_LABEL_FONT : SAMPLE_LABEL_FONT);
    const QColor label_color = AFCQ_COLOR(segment_row ? SEGMENT_LABEL_COLOR : SAMPLE_LABEL_COLOR);
    painter->setFont(font);
    const QFontMetrics metrics(font);
    // False ends the header: the label does not fit.
    int first_label_right = r.left() - 1;
    bool first_label = true;
    auto label = [&](int x, const QString& text, int right_bound) {
        QRect box;
        if (!label_rect(metrics, text, x, r, right_bound, &box))
            return false;
        if (column == 22) {
            if (!first_label && box.left() < first_label_right)
                return false;
            if (first_label)
                first_label_right = box.right();
        }
        first_label = false;
        painter->setPen(label_color);
        painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text);
        return true;
    };

    if (row == 2 || segment != 0) {
        // Ticks of samples that fall on one pixel column are drawn once, as the tallest of
        // them: the same pixels, without a line per sample at a full zoom out.
        int tick_x = 0;
        int tick_height = 0;
        auto flush = [&] {
            if (tick_height > 0)
                tick(tick_x, tick_height);
            tick_height = 0;
        };
        auto add_tick = [&](int x, int height) {
            if (x != tick_x)
                flush();
            tick_x = x;
            tick_height = std::max(tick_height, height);
        };
        // The spacing is a power of two: multiples are told by their low bits. Samples that
        // draw nothing of their own are stepped over: in row 1 all but the segment starts,
        // and below a pixel per sample the rest of a pixel column up to its next label.
        const int label_mask = marker - 1;
        const int half_mask = marker / 2 - 1;
        const int k_first = first - trigger;
        const int k_last = last - trigger;
        auto x_of = [&](int k) { return slot_x(r.left(), k - k_first, w); };
        auto next_multiple = [](int k, int m) {  // the first multiple of m above k
            const int rest = ((k % m) + m) % m;
            return k + (m - rest);
        };
        int k = k_first;
        while (k <= k_last) {
            const bool segment_start = segment != 0 && k % segment == 0;
            if (segment_row && !segment_start && k != k_first) {
                if (segment == 0)
                    break;
                k = next_multiple(k, segment);
                continue;
            }
            const int x = x_of(k);
            const bool due = !segment_row || segment_start;
            const bool labelled = (k & label_mask) == 0 || column == 22;
            if (!labelled) {
                if (!due) {
                    k = segment != 0 ? next_multiple(k, segment) : k_last + 1;
                    continue;
                }
                if (!segment_row && column == 23 && w < 1.0) {
                    const int column_end = column_first_of(r.left(), k_first, w, x + 1);
                    const int stop = std::max(std::min({(k | label_mask) + 1, column_end, k_last + 1}), k + 1);
                    const bool half = marker >= 2 && ((k + half_mask) & ~half_mask) < stop;
                    add_tick(x, half ? 3 : 2);
                    k = stop;
                    continue;
                }
                add_tick(x, marker >= 2 && (k & half_mask) == 0 ? 3 : 2);
                ++k;
                continue;
            }
            int segment_number = 0;
            // k counts from the trigger; segmented samples are numbered from their segment's own
            // trigger, which the offset routine finds by position.
            const int number =
                segment_row ? (segment != 0 ? k / segment : 0) : get_offset_sample_number(segment != 0 ? k + trigger : k, &segment_number);
            QString text;
            get_time_units_string(&text, number, false, segment_row);
            // Ticks already due at this column were drawn before the label.
            flush();
            if (!label(x, text, r.right()))
                break;
            tick_x = x;
            tick_height = due ? 5 : 0;
            ++k;
        }
        flush();
    } else {
        // Segments the log marks: numbered from sample 0 on, labelled from the first visible
        // sample; only the breaks are visited, not every sample.
        SDR_DATA_LOG* log = nullptr;
        m_tx_manager->is_data_available(false, -1, &log);
        std::vector<int> breaks;
        if (log != nullptr)
            breaks = log->get_break_marks();
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        // Samples that count a segment: the breaks and the end of the capture.
        if (depth > 0 && (breaks.empty() || breaks.back() != depth))
            breaks.push_back(depth);
        auto at = std::lower_bound(breaks.begin(), breaks.end(), first);
        int n = int(at - breaks.begin());
        int last_label = first;
        auto visit = [&](int s, bool counted) {
            if (counted)
                ++n;
            const int x = r.left() + int((s - first) * w);
            if (s == first || column == 22 || (counted && s - last_label >= marker)) {
                if (!label(x, QString::number(n), r.right() + 2))
                    return false;
                last_label = s;
            }
            if (counted || s == 0)
                tick(x, 5);
            return true;
        };
        bool going = true;
        if (at != breaks.end() && *at == first)
            going = visit(*at++, true);
        else
            going = visit(first, false);
        for (; going && at != breaks.end() && *at <= last; ++at)
            going = visit(*at, true);
    }
    painter->restore();
    return 0;
}

// ---- trigger and segment marks ---------------------------------------------------------------

int RURU_VIEW::draw_trigger_position(const QRect& area, QPainter* painter, int first, int last, double width)
{
    painter->save();
    QPen pen(AFCQ_COLOR(TRIGGER_COLOR), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
    auto mark = [&](int s, const QColor& color) {
        pen.setColor(color);
        painter->setPen(pen);
        const int x = int(area.left() + (s - first) * width);
        painter->drawLine(x, area.top() - 1, x, area.bottom() + 3);
    };
    const int segment = m_tx_manager->get_data_segment_size();
    SDR_DATA_LOG* log = nullptr;
    m_tx_manager->is_data_available(false, -1, &log);
    const bool row1 = get_row_height(1) > 0;
    const bool segmented = row1 && segment != 0;
    const bool log_segmented = row1 && segment == 0 && log != nullptr;
    int depth = 0;
    m_tx_manager->get_data_sample_depth(&depth, -1);
    // The samples shown are first..last - 1: last is where the view ends.
    const int visible_end = std::min(last, depth) - 1;
    if (!segmented && !log_segmented) {
        int trigger = 0;
        if (m_tx_manager->get_trigger_position(&trigger) && first <= trigger && trigger <= visible_end)
            mark(trigger, AFCQ_COLOR(TRIGGER_COLOR));
    } else {
        const QColor boundary = AFCQ_BRUSH(SEGMENT_BRUSH).color();
        if (segmented && segment * width > 2.0) {
            for (int s = (first + segment - 1) / segment * segment; s <= visible_end; s += segment)
                mark(s, boundary);
        } else if (log_segmented) {
            for (int s : log->get_break_marks())
                if (s >= first && s <= visible_end)
                    mark(s, boundary);
        }
        if (log != nullptr) {
            for (int s : log->get_trigger_marks())
                if (s >= first && s <= visible_end && !(segmented && s % segment == 0))
                    mark(s, AFCQ_COLOR(TRIGGER_COLOR));
        }
    }
    painter->restore();
    return 1;
}

// ---- the fast route of column 23 ---------------------------------------------------------------
//
// The cells of column 23 read a node's samples straight from the log's packed bits, for the
// visible samples only, and walk them by runs: a run of equal valid samples draws nothing until
// it ends, so it is skipped a word of 64 samples at a time. When a pixel column holds several
// samples and a change, what it shows no longer depends on the order of its samples: a bit's
// column is its edge in the low pen from the high to the low level, topped in the high pen when
// the column's last sample is high; a bus's column is its crossing from the top to the bottom
// line. Stretches of such columns are filled at once. Every other sample goes through the same
// steps as the per-sample route, so both leave the same pixels.

namespace {

// Bit s % 8 of bytes[s / 8] is sample s.
inline bool packed_bit(const unsigned char* bytes, int s)
{
    return ((bytes[s >> 3] >> (s & 7)) & 1) != 0;
}

// 64 samples from s on (bit i = sample s + i); bytes past nbytes read as 0.
std::uint64_t packed_word(const unsigned char* bytes, int nbytes, int s)
{
    const int b = s >> 3;
    const int shift = s & 7;
    if (shift == 0 && b + 8 <= nbytes) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes + b, 8);
        return qFromLittleEndian(word);
    }
    unsigned char buffer[9] = {};
    if (b + 9 <= nbytes)
        std::memcpy(buffer, bytes + b, 9);
    else if (b < nbytes)
        std::memcpy(buffer, bytes + b, std::size_t(nbytes - b));
    std::uint64_t word = 0;
    for (int i = 7; i >= 0; --i)
        word = (word << 8) | buffer[i];
    word >>= shift;
    if (shift != 0)
        word |= std::uint64_t(buffer[8]) << (64 - shift);
    return word;
}

// The samples of a cell from base on, 64 to a word: validity, change from the sample before
// (any member of a group; never at base itself) and, for a bit, its level.
struct TRACE_WORDS {
    int base = 0;
    int count = 0;
    std::vector<std::uint64_t> valid;
    std::vector<std::uint64_t> change;
    std::vector<std::uint64_t> level;

    // Samples are numbered as in the capture.
    bool is_valid(int s) const { return bit(valid, s - base); }
    bool is_change(int s) const { return bit(change, s - base); }
    bool is_high(int s) const { return bit(level, s - base); }

    static bool bit(const std::vector<std::uint64_t>& words, int s) { return (words[std::size_t(s >> 6)] >> (s & 63)) & 1; }

    // The first sample in from..to (absolute) whose event word bit is set, or to + 1. event(j)
    // gives word j of the events.
    template <typename EVENT>
    int find(int from, int to, EVENT event) const
    {
        if (from > to)
            return to + 1;
        int i = from - base;
        const int end = to - base;
        while (i <= end) {
            const int j = i >> 6;
            std::uint64_t word = event(std::size_t(j)) >> (i & 63);
            if (word != 0) {
                const int found = i + __builtin_ctzll(word);
                return found <= end ? found + base : to + 1;
            }
            i = (j + 1) << 6;
        }
        return to + 1;
    }
    // The first sample after s up to limit that is invalid or changes, or limit + 1.
    int next_event(int s, int limit) const
    {
        return find(s + 1, limit, [&](std::size_t j) { return change[j] | ~valid[j]; });
    }
    int next_valid(int s, int limit) const
    {
        return find(s + 1, limit, [&](std::size_t j) { return valid[j]; });
    }
    bool all_valid(int from, int to) const
    {
        return find(from, to, [&](std::size_t j) { return ~valid[j]; }) > to;
    }
    bool any_change(int from, int to) const
    {
        return find(from, to, [&](std::size_t j) { return change[j]; }) <= to;
    }
};

// Words of the samples base .. base + count - 1 of the members (each with its inversion).
void fill_words(TRACE_WORDS* words, const std::vector<const unsigned char*>& members,
                const std::vector<bool>& inverted, const unsigned char* valid, int depth, int base, int count,
                bool keep_level)
{
    const int nwords = (count + 63) / 64;
    const int nbytes = (depth + 7) / 8;
    words->base = base;
    words->count = count;
    words->valid.assign(std::size_t(nwords), 0);
    words->change.assign(std::size_t(nwords), 0);
    words->level.assign(keep_level ? std::size_t(nwords) : 0, 0);
    const std::uint64_t tail = count % 64 == 0 ? ~std::uint64_t(0) : (std::uint64_t(1) << (count % 64)) - 1;
    for (int j = 0; j < nwords; ++j) {
        const std::uint64_t mask = j + 1 == nwords ? tail : ~std::uint64_t(0);
        words->valid[std::size_t(j)] = packed_word(valid, nbytes, base + 64 * j) & mask;
    }
    for (std::size_t m = 0; m < members.size(); ++m) {
        const std::uint64_t flip = inverted[m] ? ~std::uint64_t(0) : 0;
        std::uint64_t previous = 0;
        for (int j = 0; j < nwords; ++j) {
            const std::uint64_t mask = j + 1 == nwords ? tail : ~std::uint64_t(0);
            const std::uint64_t word = (packed_word(members[m], nbytes, base + 64 * j) ^ flip) & mask;
            std::uint64_t shifted = (word << 1) | (previous >> 63);
            if (j == 0)
                shifted = (shifted & ~std::uint64_t(1)) | (word & 1);
            words->change[std::size_t(j)] |= (word ^ shifted) & mask;
            if (keep_level)
                words->level[std::size_t(j)] = word;
            previous = word;
        }
    }
}

// The first sample of the range whose slot starts at or right of the pixel column.
int column_first_of(int left, int first, double w, int column)
{
    int k = int(std::ceil((column - left) / w));
    k = std::max(k, 0);
    while (k > 0 && int(left + (k - 1) * w) >= column)
        --k;
    while (int(left + k * w) < column)
        ++k;
    return first + k;
}

// The same from a table of the columns of the range, made once for all rows of a paint (they
// share the range and the left edge).
int column_first(int left, int first, double w, int column)
{
    struct TABLE {
        int left = 0;
        int first = 0;
        double w = 0.0;
        std::vector<int> starts;
    };
    static TABLE s_table;
    if (s_table.left != left || s_table.first != first || s_table.w != w || s_table.starts.empty()) {
        s_table.left = left;
        s_table.first = first;
        s_table.w = w;
        s_table.starts.clear();
    }
    const int index = column - left;
    if (index < 0)
        return column_first_of(left, first, w, column);
    while (int(s_table.starts.size()) <= index && s_table.starts.size() < 65536)
        s_table.starts.push_back(column_first_of(left, first, w, left + int(s_table.starts.size())));
    return index < int(s_table.starts.size()) ? s_table.starts[std::size_t(index)]
                                              : column_first_of(left, first, w, column);
}

// Appends the column to the last rectangle of the row when it follows it, else a new one.
void add_column(std::vector<QRect>* row, int column, int y)
{
    if (!row->empty() && row->back().right() + 1 == column)
        row->back().setRight(column);
    else
        row->push_back(QRect(column, y, 1, 1));
}

// A stretch of pixel columns from x on, each with all its samples (and the one before) valid,
// a change among them, and the range's last sample beyond: their last column and last sample.
// For a bit, highs collects the columns whose last sample is high, and lows, when given (flat
// pens, whose lines stop short of their end), the columns whose low level is covered: all but
// those with one rising edge alone.
bool find_stretch(const TRACE_WORDS& words, int left, int first, int last, double w, int x, int* x_end,
                  int* s_end, std::vector<QRect>* highs, int high_y, std::vector<QRect>* lows, int low_y)
{
    int column = x;
    int a = column_first(left, first, w, column);
    int b = a - 1;
    while (true) {
        const int next = column_first(left, first, w, column + 1);
        if (next >= last || next <= a || !words.all_valid(a - 1, next - 1))
            break;
        const int change = words.find(a, next - 1, [&](std::size_t j) { return words.change[j]; });
        if (change >= next)
            break;
        b = next - 1;
        if (highs != nullptr && words.is_high(b))
            add_column(highs, column, high_y);
        if (lows != nullptr) {
            const bool single = words.find(change + 1, b, [&](std::size_t j) { return words.change[j]; }) > b;
            if (!single || !words.is_high(b))
                add_column(lows, column, low_y);
        }
        ++column;
        a = next;
    }
    if (column == x)
        return false;
    *x_end = column - 1;
    *s_end = b;
    return true;
}

// Whether fills give the same pixels as the lines the per-sample route draws: one-pixel solid
// pens, no antialiasing, and no scaling.
bool can_fill(QPainter* painter, std::initializer_list<const QPen*> pens)
{
    if (painter->testRenderHint(QPainter::Antialiasing))
        return false;
    const QTransform transform = painter->combinedTransform();
    if (transform.type() > QTransform::TxTranslate || transform.dx() != std::trunc(transform.dx())
        || transform.dy() != std::trunc(transform.dy()))
        return false;
    for (const QPen* pen : pens)
        if (pen->widthF() > 1.0 || pen->style() != Qt::SolidLine || pen->brush().style() != Qt::SolidPattern)
            return false;
    return true;
}

}  // namespace

namespace {

// One bit over the range, as draw_wave draws it, from the packed words.
void trace_bit(QPainter* painter, const TRACE_WORDS& words, const QRect& rect, const RANGE& range,
               const QPen& high_pen, const QPen& low_pen)
{
    const int left = rect.left();
    const int high = rect.top() + 1;
    const int low = rect.bottom() - 2;
    auto y_of = [&](bool level) { return level ? high : low; };
    auto pen_of = [&](bool level) -> const QPen& { return level ? high_pen : low_pen; };
    const int first = range.first;
    const int last = range.last;
    const double w = range.w;
    const bool flat = low_pen.capStyle() == Qt::FlatCap;
    const bool fills = w < 1.0 && can_fill(painter, {&high_pen, &low_pen}) && high_pen.capStyle() == low_pen.capStyle()
                       && (flat || low_pen.capStyle() == Qt::SquareCap);
    std::vector<QRect> highs;
    std::vector<QRect> lows;

    const int before = first > 0 ? first - 1 : 0;
    bool level = words.is_high(before);
    bool previous_valid = first == 0 || words.is_valid(before);
    QLine line;
    ruru_move_to(&line, left + (first == 0 ? 1 : 0), y_of(level));
    painter->setPen(pen_of(level));
    int s = first;
    while (s < last) {
        int k = s - first;
        if (!words.is_valid(s)) {
            // To the last invalid sample of the stretch.
            s = std::min(words.next_valid(s, last - 1), last) - 1;
            k = s - first;
            if (s + 1 < last) {
                level = words.is_high(s + 1);
                ruru_move_to(&line, slot_x(left, k + 1, w), y_of(level));
                painter->setPen(pen_of(level));
            }
            previous_valid = false;
            ++s;
            continue;
        }
        bool value = words.is_high(s);
        int x = slot_x(left, k, w);
        if (!previous_valid) {
            ruru_move_to(&line, line.p1().x(), y_of(value));
            painter->setPen(pen_of(value));
        } else if (value != level) {
            if (!value)
                painter->setPen(low_pen);
            ruru_move_to(&line, x, y_of(level));
            ruru_line_to(painter, &line, x, y_of(value));
            if (value)
                painter->setPen(high_pen);
            int x_end = 0;
            int s_end = 0;
            highs.clear();
            lows.clear();
            if (fills && x > left
                && find_stretch(words, left, first, last, w, x, &x_end, &s_end, &highs, high, flat ? &lows : nullptr,
                                low)) {
                // Edges cover the column from the high level to the low one; flat pens stop
                // one pixel short of the low level.
                painter->fillRect(QRect(QPoint(x, high), QPoint(x_end, flat ? low - 1 : low)), low_pen.color());
                for (const QRect& r : lows)
                    painter->fillRect(r, low_pen.color());
                for (const QRect& r : highs)
                    painter->fillRect(r, high_pen.color());
                s = s_end;
                k = s - first;
                value = words.is_high(s);
                ruru_move_to(&line, x_end, y_of(value));
                painter->setPen(pen_of(value));
            }
        }
        level = value;
        previous_valid = true;
        const int next = s + 1;
        const bool last_sample = next == last;
        const bool next_valid = next < range.depth && words.is_valid(next);
        const bool next_level = next < range.depth ? words.is_high(next) : value;
        if (!last_sample && next_valid && next_level == value) {
            // Nothing until the run ends: on to its last sample.
            s = std::min(words.next_event(s, last - 1), last) - 1;
            if (s == next - 1)
                s = next;
            continue;
        }
        const int end = slot_end(left, k, w);
        ruru_line_to(painter, &line, end, y_of(value));
        if (last_sample) {
            if (!range.ends_at_depth && next_valid && next_level != value) {
                painter->setPen(low_pen);
                ruru_line_to(painter, &line, end, next_level ? rect.top() : rect.bottom() - 1);
            } else {
                ruru_line_to(painter, &line, end + 1, y_of(value));
            }
        }
        ++s;
    }
}

}  // namespace

namespace {

// One group over the range, as draw_bus draws it, from the packed words; text(s, from, to,
// open) draws the value of the run that ends at s.
template <typename TEXT>
void trace_bus(QPainter* painter, const TRACE_WORDS& words, const QRect& r, const RANGE& range, const QPen& outline,
               TEXT draw_text)
{
    const int first = range.first;
    const int last = range.last;
    const double w = range.w;
    const int left = r.left();
    const int top = r.top();
    const int bottom = r.bottom();
    const int g = w < 6.0 ? int(w) : 6;
    const int h = g / 2;
    const int mid = top + (bottom + 1 - top) / 2;
    const int before = first > 0 ? first - 1 : 0;
    const bool fills = w < 1.0 && can_fill(painter, {&outline});
    QLine line;
    auto draw = [&](int x1, int y1, int x2, int y2) {
        ruru_move_to(&line, x1, y1);
        ruru_line_to(painter, &line, x2, y2);
    };
    bool in_run = false;
    int run_x = left;
    int s = first;
    while (s < last) {
        const int k = s - first;
        if (!words.is_valid(s)) {
            in_run = false;
            s = words.next_valid(s, last - 1);
            continue;
        }
        const int x = s == 0 ? left + 1 : slot_x(left, k, w);
        if (!in_run) {
            in_run = true;
            run_x = x;
            if (s == first && first > 0 && words.is_valid(before) && words.is_change(s)) {
                draw(x + h, bottom, x, mid);
                draw(x, mid, x + h, top);
                run_x = x + h;
            }
        }
        const int next = s + 1;
        const bool last_sample = next == last;
        const bool next_valid = next < range.depth && words.is_valid(next);
        const bool differs = next_valid && words.is_change(next);
        if (!last_sample && next_valid && !differs) {
            const int end_of_run = std::min(words.next_event(s, last - 1), last) - 1;
            s = end_of_run > s ? end_of_run : next;
            continue;
        }
        const int end = slot_end(left, k, w);
        if (!last_sample && differs) {
            const int cross = end - h;
            draw(run_x, top, cross, top);
            draw(run_x, bottom, cross, bottom);
            draw(cross, top, cross + g, bottom);
            draw(cross, bottom, cross + g, top);
            draw_text(s, run_x, cross, false);
            run_x = cross + g;
            int x_end = 0;
            int s_end = 0;
            if (fills && cross > left && find_stretch(words, left, first, last, w, cross, &x_end, &s_end, nullptr, 0, nullptr, 0)) {
                painter->fillRect(QRect(QPoint(cross, top), QPoint(x_end, bottom)), outline.color());
                run_x = x_end;
                s = s_end;
                continue;
            }
            ++s;
            continue;
        }
        draw(run_x, top, end + 1, top);
        draw(run_x, bottom, end + 1, bottom);
        int text_end = end;
        if (last_sample && !range.ends_at_depth && differs) {
            const int mid_end = top + (bottom - top) / 2;
            draw(end - h, top, end, mid_end);
            draw(end, mid_end, end - h, bottom);
            text_end = end - h;
        }
        draw_text(s, run_x, text_end, true);
        in_run = false;
        ++s;
    }
}

}  // namespace

// ---- cells of columns 22 and 23 --------------------------------------------------------------

bool RURU_VIEW::draw_wave_cell(int node, int column, const QRect& content, QPainter* painter, bool selected,
                               bool first_visible_row)
{
    int depth = 0;
    m_tx_manager->get_data_sample_depth(&depth, -1);
    SDR_DATA_LOG* log = nullptr;
    const bool available = depth != 0 && m_tx_manager->is_data_available(false, -1, &log) && log != nullptr;
    const int count = m_tx_manager->get_node_count(-1);
    // Column 22 reads three samples, and charts keep the per-sample route.
    if (m_wave_reference || column != 23 || !available || node < 0 || node >= count)
        return draw_wave_cell_reference(node, column, content, painter, selected, first_visible_row);
    const bool group = m_tx_manager->is_parent_item(node, -1);
    int members = 0;
    if (group)
        while (node + 1 + members < count && m_tx_manager->is_child_item(node + 1 + members, -1))
            ++members;
    SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_HEXADECIMAL;
    if (group) {
        if (members == 0)
            return false;
        if (!m_tx_manager->get_node_group_display_type(node, &type, -1))
            RURU_REPORT("m_tx_manager->get_node_group_display_type(node, &type, -1)", SOURCE);
        bool lsb_to_msb = false;
        if (!m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb, -1))
            RURU_REPORT("m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb, -1)", SOURCE);
        if (int(type) >= 8 && int(type) <= 11)
            return draw_wave_cell_reference(node, column, content, painter, selected, first_visible_row);
    }
    // The packed samples of the node or of each member, as get_wave maps them.
    SDR_TX_SIGNAL_SET* nodes = m_tx_manager->get_signal_nodes(-1);
    const unsigned char* valid = log->get_packed_valid();
    if (nodes == nullptr || valid == nullptr || log->get_sample_depth() != depth)
        return false;
    const int width = group ? members : 1;
    std::vector<const unsigned char*> bits(std::size_t(width), nullptr);
    std::vector<bool> inverted(std::size_t(width), false);
    for (int i = 0; i < width; ++i) {
        const int member = group ? node + 1 + i : node;
        if (member >= nodes->get_node_count())
            return false;
        const int wire = nodes->get_data_wire_index(member);
        if (wire == -1 || log->get_connection_status(wire) == 0)
            return false;
        bits[std::size_t(i)] = log->get_packed_bits(wire);
        if (bits[std::size_t(i)] == nullptr)
            return false;
        inverted[std::size_t(i)] = nodes->is_node_signal_inverted(member);
    }
    const QRect rect = group ? content.adjusted(0, 1, -1, -2) : content;
    if (rect.width() < 2)
        return true;
    const RANGE range = wave_range(this, m_tx_manager, 23, rect.width());
    if (range.last <= range.first || range.w <= 0.0)
        return true;
    // The samples from the one before the range to the one after it.
    static TRACE_WORDS s_words;
    const int base = std::max(range.first - 1, 0);
    const int end = std::min(range.last + 1, depth);
    fill_words(&s_words, bits, inverted, valid, depth, base, end - base, !group);

    painter->save();
    const bool focused = selected && hasFocus();
    if (!group) {
        QPen high_pen = AFCQ_PEN(HIGH_PEN);
        QPen low_pen = AFCQ_PEN(LOW_PEN);
        if (focused) {
            high_pen = focus_pen(high_pen);
            low_pen = focus_pen(low_pen);
        }
        trace_bit(painter, s_words, rect, range, high_pen, low_pen);
    } else {
        const QPen outline(outline_color(focused), 1);
        painter->setPen(outline);
        painter->setFont(AFCQ_FONT(BUS_VALUE_FONT));
        std::vector<std::uint64_t> value(std::size_t(RURU_NUMBER::get_packed_words(width)), 0);
        auto text = [&](int s, int from, int to, bool ends_open) {
            if (to - from <= 1)
                return;
            std::fill(value.begin(), value.end(), 0);
            for (int i = 0; i < width; ++i)
                if (packed_bit(bits[std::size_t(i)], s) != inverted[std::size_t(i)])
                    value[std::size_t(i >> 6)] |= std::uint64_t(1) << (i & 63);
            RURU_NUMBER number(value.data(), width);
            draw_bus_text(painter, m_tx_manager, &number, node, focused,
                          QRect(QPoint(from, rect.top() + 1), QPoint(to - 1, rect.bottom())),
                          ends_open, outline);
        };
        trace_bus(painter, s_words, rect, range, outline, text);
    }
    painter->restore();
    return true;
}

bool RURU_VIEW::draw_wave_cell_reference(int node, int column, const QRect& content, QPainter* painter,
                                         bool selected, bool first_visible_row)
{
    int depth = 0;
    m_tx_manager->get_data_sample_depth(&depth, -1);
    const bool available = depth != 0 && m_tx_manager->is_data_available(false, -1, nullptr);
    const int count = m_tx_manager->get_node_count(-1);
    if (node < 0 || node >= count)
        return false;
    const bool group = m_tx_manager->is_parent_item(node, -1);
    int members = 0;
    if (group)
        while (node + 1 + members < count && m_tx_manager->is_child_item(node + 1 + members, -1))
            ++members;
    if (column == 22) {
        if (!available || m_timebar_count <= 0)
            return false;
        const int master = m_timebars[0];
        if (master < 0 || master >= depth)
            return false;
        bool* mask = RURU_WAVE_MASK::reserve(3);
        if (!m_tx_manager->get_wave_mask(mask, master, false, -1))
            return false;
        if (!group) {
            bool* data = RURU_WAVE::reserve(3);
            RURU_CHECK(this->m_timebar_count > 0, SOURCE);
            if (!m_tx_manager->get_wave(node, data, master, false, -1))
                return false;
            draw_wave(data, mask, selected, content, painter, 22);
            return true;
        }
        if (members == 0)
            return false;
        const RURU_BUS bus = RURU_BUS::lay_out(members, 3);
        for (int i = 0; i < members; ++i)
            if (!m_tx_manager->get_wave(node + 1 + i, reinterpret_cast<bool*>(bus.m_items[i]), master, false, -1))
                return false;
        draw_bus(node, bus, mask, selected, content, painter, 22);
        return true;
    }
    if (column != 23)
        return false;
    if (!available) {
        if (first_visible_row)
            draw_zero_sample_wave(content, painter);
        return true;
    }
    bool* mask = RURU_WAVE_MASK::reserve(depth);
    if (!group) {
        bool* data = RURU_WAVE::reserve(depth);
        if (!m_tx_manager->get_wave(node, data, -1, false, -1) || !m_tx_manager->get_wave_mask(mask, -1, false, -1))
            return false;
        draw_wave(data, mask, selected, content, painter, 23);
        return true;
    }
    if (members == 0)
        return false;
    if (!m_tx_manager->get_wave_mask(mask, -1, false, -1))
        return false;
    SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_HEXADECIMAL;
    if (!m_tx_manager->get_node_group_display_type(node, &type, -1))
        RURU_REPORT("m_tx_manager->get_node_group_display_type(node, &type, -1)", SOURCE);
    bool lsb_to_msb = false;
    if (!m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb, -1))
        RURU_REPORT("m_tx_manager->get_node_lsb_to_msb(node, &lsb_to_msb, -1)", SOURCE);
    const bool chart = int(type) >= 8 && int(type) <= 11;
    const int read = chart ? std::min(members, MAX_CHART_BITS) : members;
    const RURU_BUS bus = RURU_BUS::lay_out(read, depth);
    for (int i = 0; i < read; ++i) {
        // A chart ordered from the least significant bit reads its members from the last.
        const int member = chart && lsb_to_msb ? node + members - i : node + 1 + i;
        if (!m_tx_manager->get_wave(member, reinterpret_cast<bool*>(bus.m_items[i]), -1, false, -1))
            return false;
    }
    switch (int(type)) {
        case 8: draw_bar_chart(node, bus, mask, read, selected, content, painter); break;
        case 9: draw_line_chart(node, bus, mask, read, selected, content, painter); break;
        case 10: draw_signed_bar_chart(node, bus, mask, read, selected, content, painter); break;
        case 11: draw_signed_line_chart(node, bus, mask, read, selected, content, painter); break;
        default: draw_bus(node, bus, mask, selected, content, painter, 23); break;
    }
    return true;
}
