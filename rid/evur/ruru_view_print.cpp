// Printing the Data tab: the job cut into pages (see ruru_view_print_plan), each page laid out
// in 800 x 800 units: a header row with the sample ruler, then the band's rows with row
// number, type, alias, name and trace. Any painter will do, so a page can be painted into an
// image as well as onto the printer.

#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_view_print_plan.h"
#include "ruru_wave.h"
#include "sdr_data.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <qdrawutil.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

// These numbers are keys handed to AFCQ_COLOR, AFCQ_BRUSH and AFCQ_PEN, not colour values, so each
// one has to go through the macro for its own kind.
constexpr int PAGE_COLOR = 285;
constexpr int HEADER_BRUSH = 22;
constexpr int HIGH_PEN = 108;
constexpr int LOW_PEN = 109;
constexpr int BUS_COLOR = 301;
// Caps the member scan in print_item. For a group with more consecutive children than this, the
// value is built from the first 128 and the rest are left out.
constexpr int MAX_PRINTED_MEMBERS = 128;

// Lines of a trace through ruru_line_to, leaving out what adds nothing to the picture: a line
// of no length, and an upright line in the pen of the one before it that lies within it. When
// a page column holds more samples than units across, runs of such lines share one x.
class TRACE_LINES {
public:
    explicit TRACE_LINES(QPainter* painter) : m_painter(painter) {}
    void move_to(int x, int y) { ruru_move_to(&m_line, x, y); }
    // The pen position is the first point of m_line, so skipping a line must still leave that
    // point where the line would have ended.
    void line_to(int x, int y)
    {
        const QPoint from = m_line.p1();
        if (from.x() == x && from.y() == y)
            return;
        if (from.x() == x) {
            const int low = std::min(from.y(), y);
            const int high = std::max(from.y(), y);
            const QRgb color = m_painter->pen().color().rgba();
            // The pen colour counts because an upright in another colour would show on top of the
            // old one. Example: after 10..30 is drawn at x 50, going back from 30 to 10 at x 50 in
            // the same pen paints nothing and only moves the position.
            if (x == m_upright_x && low >= m_upright_low && high <= m_upright_high && color == m_upright_color) {
                move_to(x, y);
                return;
            }
            // Remembers just the last upright drawn, not a union with earlier ones. An upright
            // that reaches further is drawn whole and becomes the new range.
            m_upright_x = x;
            m_upright_low = low;
            m_upright_high = high;
            m_upright_color = color;
        }
        ruru_line_to(m_painter, &m_line, x, y);
    }
    int x() const { return m_line.p1().x(); }

private:
    QPainter* m_painter;
    QLine m_line;
    // No real x equals INT_MIN, so the first upright of a trace is drawn whatever the other
    // remembered values are.
    int m_upright_x = INT_MIN;
    int m_upright_low = 0;
    int m_upright_high = 0;
    QRgb m_upright_color = 0;
};

QPen mark_pen(Qt::PenStyle style)
{
    return QPen(QBrush(Qt::black), 1.0, style, Qt::SquareCap, Qt::BevelJoin);
}

void draw_upright(QPainter* painter, int x, int y1, int y2)
{
    QLine line;
    ruru_move_to(&line, x, y1);
    ruru_line_to(painter, &line, x, y2);
}

// Start of data (first page column only) and trigger marks of a trace.
void draw_start_marks(QPainter* painter, RURU_TX_MANAGER* manager, int left, int high, int low, int first, int end,
                      double step)
{
    const QPen saved = painter->pen();
    if (first == 0) {
        painter->setPen(mark_pen(Qt::SolidLine));
        draw_upright(painter, left, high - 2, low + 3);
        draw_upright(painter, left - 1, high - 2, low + 3);
    }
    int trigger = 0;
    // Both ends are inclusive, so a trigger on a page boundary shows on both pages. With 100
    // samples per page, trigger 100 falls on the right edge of the first page column and the left
    // edge of the second.
    if (manager->get_trigger_position(&trigger) && first <= trigger && trigger <= end) {
        painter->setPen(mark_pen(Qt::DotLine));
        draw_upright(painter, int(left + (trigger - first) * step), high - 1, low + 3);
    }
    painter->setPen(saved);
}

// Only the page column that reaches the configured depth gets the mark. The callers pass the x
// where their last sample ended, and the second line goes one unit to the right of it.
void draw_end_mark(QPainter* painter, int x, int high, int low, int end, int depth)
{
    if (end != depth)
        return;
    const QPen saved = painter->pen();
    painter->setPen(mark_pen(Qt::SolidLine));
    draw_upright(painter, x, high - 2, low + 3);
    draw_upright(painter, x + 1, high - 2, low + 3);
    painter->setPen(saved);
}

// The x where sample s - first + 1 starts: never the left edge itself.
int next_x(int left, int k, double step)
{
    // Truncation can fold early samples onto the left edge when they are narrower than a unit.
    // With left 200 and step 0.25, sample 3 gives int(200.75) = 200 and is moved to 201; sample 4
    // gives 201 by itself.
    const int x = int(left + k * step);
    return x == left ? left + 1 : x;
}

// Whether the group has one value at both samples (a negative sample reads sample 0).
bool same_value(const RURU_BUS& bus, int members, int a, int b)
{
    // print_bus compares each sample with the one before it, so at sample 0 it asks for -1. The
    // clamp makes sample 0 equal to itself, and no value change is found at the start of the data.
    a = std::max(a, 0);
    b = std::max(b, 0);
    for (int m = 0; m < members; ++m)
        if ((bus.m_items[m][a] != 0) != (bus.m_items[m][b] != 0))
            return false;
    return true;
}

// The samples from..to - 1 of a node, as get_wave maps them (inversion applied), into the
// buffer at their own places; samples past the log's end read low.
bool read_samples(RURU_TX_MANAGER* manager, int node, bool* out, int from, int to, bool whole)
{
    // This depth sets where the low padding starts after a whole read. The other branch replaces
    // it with the depth of the log it actually reads from.
    int log_depth = 0;
    manager->get_data_sample_depth(&log_depth, -1);
    if (whole) {
        // Reads the whole capture, as a plain get_wave does.
        if (!manager->get_wave(node, out, -1, false, -1))
            return false;
    } else {
        SDR_DATA_LOG* log = nullptr;
        if (!manager->is_data_available(false, -1, &log) || log == nullptr)
            return false;
        SDR_TX_SIGNAL_SET* nodes = manager->get_signal_nodes(-1);
        if (nodes == nullptr || node < 0 || node >= nodes->get_node_count())
            return false;
        const int wire = nodes->get_data_wire_index(node);
        // A false result here makes print_item hatch the cell instead of drawing a trace, so a
        // node without a wire or a connection is not mistaken for one that stays low.
        if (wire == -1 || log->get_connection_status(wire) == 0)
            return false;
        const bool inverted = nodes->is_node_signal_inverted(node);
        log_depth = log->get_sample_depth();
        const unsigned char* packed = log->get_packed_bits(wire);
        const int stop = std::min(to, log_depth);
        for (int s = std::max(from, 0); s < stop; ++s) {
            // Packed samples are stored lowest bit first: sample 10 is bit 2 of byte 1. Without
            // packed data the log is asked for one sample at a time, and any answer other than 1
            // counts as low.
            const bool bit = packed != nullptr ? ((packed[s >> 3] >> (s & 7)) & 1) != 0 : log->get_bit(wire, s) == 1;
            out[s] = bit != inverted;
        }
    }
    // The padding comes after the inversion and is not inverted itself, so samples past the log's
    // end are low for inverted nodes too.
    for (int s = std::max(from, log_depth); s < to; ++s)
        out[s] = false;
    return true;
}

// Which of the samples from..to - 1 the storage qualifier kept, into the buffer at their own
// places; samples past the log's end are kept (they read low, as the traces do).
bool read_kept(RURU_TX_MANAGER* manager, bool* out, int from, int to)
{
    SDR_DATA_LOG* log = nullptr;
    // On false the buffer is left unwritten; print_item then passes a null mask on, which the
    // trace code takes as every sample kept.
    if (!manager->is_data_available(false, -1, &log) || log == nullptr)
        return false;
    const int log_depth = log->get_sample_depth();
    for (int s = std::max(from, 0); s < to; ++s)
        out[s] = s >= log_depth || log->is_bit_valid(s);
    return true;
}

}  // namespace

// ---- the job -----------------------------------------------------------------------------------

RURU_PRINT_PLAN RURU_VIEW::get_print_plan()
{
    RURU_PRINT_SETTINGS settings;
    settings.rows_per_page = m_tx_manager->get_print_rows_per_page();
    settings.samples_per_page = m_tx_manager->get_print_columns_per_page();
    settings.pages_wide = m_tx_manager->get_print_pages_wide();
    settings.pages_tall = m_tx_manager->get_print_pages_tall();
    settings.fit = m_tx_manager->get_print_fit_data();
    settings.name_width = m_tx_manager->get_print_name_width();
    settings.show_type = m_tx_manager->get_print_show_type();
    settings.show_alias = m_tx_manager->get_print_show_alias();
    int depth = 0;
    m_tx_manager->get_sample_depth(&depth, -1);
    const int count = m_tx_manager->get_node_count(-1);
    // A negative node count is taken as zero, since converting it to size_t would ask for a huge
    // vector.
    std::vector<RURU_PRINT_NODE> nodes(std::size_t(std::max(count, 0)));
    for (int n = 0; n < count; ++n) {
        SDR_DATA_NODE_DISPLAY_TYPE display_type = SDR_DATA_NODE_DISPLAY_TYPE(0);
        QString name;
        QString alias;
        m_tx_manager->get_node(n, &display_type, &name, nullptr, &alias, nullptr, nullptr, nullptr, 0, nullptr);
        RURU_PRINT_NODE& node = nodes[std::size_t(n)];
        // A row of height 0 in the view is a hidden one. print_item uses the same test when it
        // numbers rows without a plan, so the two have to stay in step.
        node.visible = get_row_height(n + HEADER_ROW_COUNT) != 0;
        // Display types 1 and 2 are the groups. print_item repeats this test to choose between a
        // single trace and a bus, so a change here belongs there too.
        node.group = int(display_type) == 1 || int(display_type) == 2;
        node.member = is_child_item(n);
        node.name_length = name.length();
        node.alias_length = alias.length();
    }
    return RURU_PRINT_PLAN(settings, depth, nodes);
}

// Takes one plan for the whole job and prints the requested pages from it with a single painter,
// so a settings change cannot shift the page cut halfway through. Without a printer, or if
// painting cannot begin, nothing is printed.
void RURU_VIEW::on_print(QPrinter* printer)
{
    if (m_frame_wnd == nullptr)
        RURU_REPORT("frame != NULL", SOURCE);
    if (printer == nullptr)
        return;
    // Settings, depth, rows and column widths are read once for the whole job.
    const RURU_PRINT_PLAN plan = get_print_plan();
    QPainter painter;
    if (!painter.begin(printer))
        return;
    const std::int64_t pages = plan.get_page_count();
    const QSize page_size = printer->pageRect(QPrinter::DevicePixel).toRect().size();
    const int from = printer->fromPage();
    const int to = printer->toPage();
    std::int64_t first = 0;
    std::int64_t end = pages;
    // A from page of 0 means that no range was set. The printer counts pages from 1 and the loop
    // from 0 with an exclusive end: pages 3 to 5 become first 2 and end 5, which prints indexes 2,
    // 3 and 4.
    if (from != 0) {
        first = std::max<std::int64_t>(from - 1, 0);
        end = std::min<std::int64_t>(to, pages);
    }
    for (std::int64_t page = first; page < end; ++page) {
        if (!RURU_PRINT_PLAN::is_in_range(page, from, to))
            continue;
        // A new sheet only between printed pages: no empty one after the last.
        if (page != first)
            printer->newPage();
        print_page(plan, page, &painter, page_size);
    }
    painter.end();
}

// Paints one page of the plan into an area of page_size. The plan is published in m_print_plan
// while the page is painted, because print_item takes row numbers from it; the previous pointer is
// put back at the end, so the member does not keep pointing at the caller's plan.
void RURU_VIEW::print_page(const RURU_PRINT_PLAN& plan, std::int64_t page, QPainter* painter, const QSize& page_size)
{
    const RURU_PRINT_PLAN* outer = m_print_plan;
    m_print_plan = &plan;
    painter->save();
    // Window and viewport together map the square of page units onto the real page. The two axes
    // scale separately, so on a page that is not square the units are stretched.
    painter->setWindow(0, 0, RURU_PRINT_PLAN::PAGE_UNITS, RURU_PRINT_PLAN::PAGE_UNITS);
    painter->setViewport(0, 0, page_size.width() - 1, page_size.height() - 1);
    const int h = plan.get_row_height();
    painter->fillRect(QRect(0, 0, RURU_PRINT_PLAN::PAGE_UNITS, RURU_PRINT_PLAN::PAGE_UNITS), AFCQ_COLOR(PAGE_COLOR));

    const RURU_PRINT_PLAN::PAGE p = plan.get_page(page);
    const std::vector<RURU_PRINT_CELL> cells = plan.get_cells(p.first_sample == 0, p.name_width, p.alias_width);
    auto print_row = [&](int row, int y) {
        for (const RURU_PRINT_CELL& c : cells) {
            // The rectangle reaches one unit into the next row so that the borders coincide. With
            // y 0 and h 20 the bottom is 21, print_rect draws the lower edge at 20, and the next
            // row starts its upper edge there.
            const QRect cell(QPoint(c.left, y), QPoint(c.right, y + h + 1));
            print_rect(row, c.kind, cell, painter);
            // The contents are inset by 2 units to keep text and traces off the border.
            print_item(row, c.column, cell.adjusted(2, 2, -2, -2), painter, p.first_sample, p.end_sample);
        }
    };
    int y = 0;
    print_row(0, y);
    y += h;
    for (int node : plan.get_band_rows(p.band)) {
        print_row(node + HEADER_ROW_COUNT, y);
        y += h;
    }
    painter->restore();
    m_print_plan = outer;
}

// ---- cells ---------------------------------------------------------------------------------------

bool RURU_VIEW::print_item(int row, int column, QRect cell, QPainter* painter, int first_sample, int end_sample)
{
    // Whole-capture reads fill a row up to the log's depth; the pages run to the configured
    // depth: the buffers hold the larger of the two.
    int depth = 0;
    // Both depths are needed for the buffer size, and the final 1 keeps it from being zero when
    // there is no data at all.
    m_tx_manager->get_sample_depth(&depth, -1);
    int log_depth = 0;
    m_tx_manager->get_data_sample_depth(&log_depth, -1);
    const int size = std::max(std::max(depth, log_depth), 1);
    bool* bits = RURU_WAVE::reserve(size);

    if (row == 0) {
        print_header(column, cell, painter, first_sample, end_sample);
        return true;
    }
    if (row < HEADER_ROW_COUNT)
        return true;
    const int node = row - HEADER_ROW_COUNT;
    SDR_DATA_NODE_DISPLAY_TYPE display_type = SDR_DATA_NODE_DISPLAY_TYPE(0);
    SDR_DATA_SIGNAL_TYPE signal_type = SDR_DATA_SIGNAL_TYPE(0);
    QString name;
    QString alias;
    m_tx_manager->get_node(node, &display_type, &name, &signal_type, &alias, nullptr, nullptr, nullptr, 0, nullptr);
    const bool group = int(display_type) == 1 || int(display_type) == 2;
    // Column codes are 0 type, 1 alias, 2 name, 24 row number and 23 trace. Only the trace goes on
    // below the switch, and an unknown column returns false with nothing drawn.
    switch (column) {
        case 0:
            print_type(signal_type, group, cell, painter);
            return true;
        case 1:
            draw_in(alias, cell, painter);
            return true;
        case 2:
            draw_name(name, node, int(display_type), false, true, cell, painter);
            return true;
        case 24: {
            int number = 0;
            // During a print job the number comes from the plan. Without one, the visible rows up
            // to this node are counted: with nodes 0 to 3 and node 1 hidden, node 3 gets number 3.
            if (m_print_plan != nullptr) {
                number = m_print_plan->get_row_number(node);
            } else {
                for (int n = 0; n <= node; ++n)
                    if (get_row_height(n + HEADER_ROW_COUNT) != 0)
                        ++number;
            }
            painter->drawText(cell, Qt::AlignCenter, QString::number(number));
            return true;
        }
        case 23:
            break;
        default:
            return false;
    }

    // Only the samples of the page column are read, with the one before and after it (the
    // per-sample reference reads the whole capture).
    const int from = std::max(first_sample - 1, 0);
    const int to = std::min(end_sample + 1, size);
    const bool whole = m_wave_reference;
    bool* kept = RURU_WAVE_MASK::reserve(size);
    if (!read_kept(m_tx_manager, kept, from, to))
        kept = nullptr;
    if (!group) {
        if (read_samples(m_tx_manager, node, bits, from, to, whole))
            print_wave(bits, cell, painter, first_sample, end_sample, kept);
        else
            print_unknown_wave(bits, cell, painter);
        return true;
    }
    const int count = m_tx_manager->get_node_count(-1);
    int members = 0;
    // The members of a group are the child items that directly follow it. With group 5 and
    // children 6, 7 and 8 the count is 3; the scan stops at the first node that is not a child.
    while (members < MAX_PRINTED_MEMBERS && node + 1 + members < count && is_child_item(node + 1 + members))
        ++members;
    // A group without members cannot show a value and gets the hatching. So does a group where a
    // single member cannot be read, because a value with a member missing would be wrong.
    bool read = members > 0;
    if (read) {
        const RURU_BUS bus = RURU_BUS::lay_out(members, size);
        for (int i = 0; read && i < members; ++i)
            read = read_samples(m_tx_manager, node + 1 + i, reinterpret_cast<bool*>(bus.m_items[i]), from, to, whole);
        if (read)
            print_bus(node, bus, members, cell, painter, first_sample, end_sample, kept);
    }
    if (!read)
        print_unknown_wave(bits, cell, painter);
    return true;
}

// Prints the column titles, or the ruler over the traces. An unknown column returns false.
bool RURU_VIEW::print_header(int column, QRect cell, QPainter* painter, int first_sample, int end_sample)
{
    switch (column) {
        case 0: painter->drawText(cell, Qt::AlignCenter, QStringLiteral("Type")); return true;
        case 1: painter->drawText(cell, Qt::AlignCenter, QStringLiteral("Alias")); return true;
        case 2: painter->drawText(cell, Qt::AlignCenter, QStringLiteral("Name")); return true;
        case 24: painter->drawText(cell, Qt::AlignCenter, QStringLiteral("Row")); return true;
        case 23: break;
        default: return false;
    }
    const int segment_size = m_tx_manager->get_data_segment_size();
    // With segmented acquisition the cell is split at its middle: the upper half rules in
    // segments, the lower half in plain samples. Otherwise one ruler fills the cell, in segment
    // form whenever a segment size is set.
    if (segment_size > 0 && m_tx_manager->is_segmented_acquisition_enabled(-1)) {
        const int middle = (cell.top() + cell.bottom()) / 2;
        const QRect upper(cell.topLeft(), QPoint(cell.right(), middle));
        const QRect lower(QPoint(cell.left(), middle), cell.bottomRight());
        print_rect(0, 0, upper, painter);
        print_wave_header(upper, painter, first_sample, end_sample, true);
        print_rect(0, 0, lower, painter);
        print_wave_header(lower, painter, first_sample, end_sample, false);
    } else {
        print_wave_header(cell, painter, first_sample, end_sample, segment_size != 0);
    }
    return true;
}

// Walks the samples of the page column and draws ticks along the bottom edge, with time labels at
// every spacing-th sample number. In segment form only samples a whole number of segments from the
// trigger get a tick.
void RURU_VIEW::print_wave_header(QRect cell, QPainter* painter, int first_sample, int end_sample, bool segment_form)
{
    int depth = 0;
    m_tx_manager->get_sample_depth(&depth, -1);
    const int left = cell.left();
    const int right = cell.right();
    const int top = cell.top();
    const int bottom = cell.bottom();
    if (depth < 1 || right - left < 2 || end_sample <= first_sample)
        return;
    const QRect inner(QPoint(left, top), QPoint(right - 1, bottom - 1));
    const double step = double(right - left) / (end_sample - first_sample);
    int spacing = get_print_marker_width(painter, cell, first_sample, end_sample);
    // The spacing is a divisor in the loop, so it must not be zero.
    if (spacing == 0)
        spacing = 1;
    const int half = spacing / 2;
    int trigger = 0;
    m_tx_manager->get_trigger_position(&trigger);
    // A segment size below 1 would divide by zero: every sample is then on the grid.
    const int segment = std::max(m_tx_manager->get_segment_size(), 1);
    const QFontMetrics metrics = painter->fontMetrics();

    // Ticks that share an x are drawn once, at the longest.
    int tick_x = INT_MIN;
    int tick_length = 0;
    double offset = 0.0;
    // The end sample is included, which puts a tick on the right edge as well.
    for (int s = first_sample; s <= end_sample; ++s, offset += step) {
        const int x = left + int(offset);
        bool tick = true;
        // With trigger 10 and segment size 100 the samples 10, 110 and 210 are on the grid. The
        // page's first sample is let through for the sake of its label but gets no tick.
        if (segment_form && (s - trigger) % segment != 0) {
            if (s != first_sample)
                continue;
            tick = false;
        }
        int length = 0;
        // Label places follow the absolute sample number, while the text counts from the trigger:
        // with spacing 50 and trigger 30, sample 50 is labelled as 20 samples after the trigger.
        if (s % spacing == 0) {
            QString text;
            get_time_units_string(&text, s - trigger, false, segment_form);
            const QRect bounds = metrics.boundingRect(text);
            const int w = bounds.width();
            // A label that does not fit even from the left edge ends the ruler here, before the
            // tick of this sample.
            if (left + w > right - 1)
                return;
            // Centres the box on the tick: a width of 20 gives int(-10.5) = -10, so the box runs
            // from x - 10 to x + 10. It is then pushed in from the right and after that from the
            // left, so the left limit wins if both apply.
            const int a = x + int((-w - 1) * 0.5);
            QRect box(QPoint(a, top), QPoint(a + w, top + bounds.height()));
            if (box.right() > right + 1)
                box.moveRight(right + 1);
            if (box.left() < left + 1)
                box.moveLeft(left + 1);
            box = box.intersected(inner).translated(0, -1);
            painter->drawText(box, Qt::AlignCenter, text);
            length = 5;
        } else {
            // Ticks are 5 units long under a label, 3 at half spacing and 2 elsewhere. With
            // spacing 10, samples 20, 25 and 21 get 5, 3 and 2. Spacing 1 gives half 0, which must
            // not be used as a divisor.
            length = half != 0 && s % half == 0 ? 3 : 2;
        }
        // x does not decrease along the loop, so comparing with the last tick alone is enough to
        // catch those sharing an x.
        if (!tick || (x == tick_x && length <= tick_length))
            continue;
        tick_x = x;
        tick_length = length;
        draw_upright(painter, x, bottom - 1, bottom - 1 - length);
    }
}

// Finds how many samples apart the labels must be. The text of the end sample plus one extra
// letter stands for a wide label, and half its width again is added as a gap: a text 25 units wide
// needs int(1.5 * 26) = 39 units. An empty range gives 0, which the caller turns into 1.
int RURU_VIEW::get_print_marker_width(QPainter* painter, QRect cell, int first_sample, int end_sample)
{
    if (end_sample <= first_sample)
        return 0;
    const double units = double(cell.right() - 4 - cell.left()) / (end_sample - first_sample);
    QString text;
    get_time_units_string(&text, end_sample, false, false);
    text += QLatin1Char('M');
    const int need = int(1.5 * (painter->fontMetrics().boundingRect(text).width() + 1));
    return RURU_PRINT_PLAN::label_spacing(units, need);
}

void RURU_VIEW::print_rect(int row, int kind, QRect cell, QPainter* painter)
{
    const QPen saved = painter->pen();
    painter->setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // The size is one short on purpose: drawRect puts the far edges at left + width and top +
    // height, which here are right - 1 and bottom - 1.
    const QRect outline(cell.left(), cell.top(), cell.right() - 1 - cell.left(), cell.bottom() - 1 - cell.top());
    // The header row and the cells of kind 0 and 1 get a shaded face, sunken in the header and
    // raised elsewhere.
    if (row == 0 || kind <= 1) {
        const QBrush face = AFCQ_BRUSH(HEADER_BRUSH);
        qDrawShadeRect(painter, QRect(QPoint(cell.left() + 1, cell.top() + 1), QPoint(cell.right() - 2, cell.bottom() - 2)),
                       QPalette(), row == 0, 1, 0, &face);
    }
    // The outline is filled with the painter's current brush, so that brush has to be empty here
    // or it would cover the face.
    painter->drawRect(outline);
    painter->setPen(saved);
}

bool RURU_VIEW::print_type(SDR_DATA_SIGNAL_TYPE type, bool group, QRect cell, QPainter* painter)
{
    const char* code = nullptr;
    switch (int(type)) {
        case 4: code = "I"; break;
        case 8: code = "O"; break;
        case 16: code = "B"; break;
        case 32: code = "M"; break;
        case 64: code = "R"; break;
        case 128: code = "C"; break;
        case 1024: code = "S"; break;
        default: return false;
    }
    QString text = QString::fromLatin1(code);
    if (group)
        text += text;
    painter->drawText(cell, Qt::AlignCenter, text);
    return true;
}

// ---- traces ------------------------------------------------------------------------------------

void RURU_VIEW::print_wave(const bool* bits, QRect cell, QPainter* painter, int first_sample, int end_sample,
                           const bool* kept)
{
    int depth = 0;
    m_tx_manager->get_sample_depth(&depth, -1);
    const int left = cell.left();
    if (bits == nullptr || depth < 1 || cell.right() - left <= 1 || end_sample <= first_sample)
        return;
    const int high = cell.top() + 1;
    const int low = cell.bottom() - 2;
    const int first = first_sample;
    const int end = end_sample;
    // The cell's width is shared evenly by the samples of this page column, so a column with fewer
    // samples shows them wider.
    const double step = double(cell.right() - left) / (end - first);
    const auto is_kept = [kept](int s) { return kept == nullptr || kept[s]; };
    // Starts from the sample before the page, so a change exactly on the page boundary still gets
    // its upright. At sample 0 the level is compared with itself and no change appears.
    bool previous = bits[first > 0 ? first - 1 : 0];
    bool previous_kept = first == 0 || is_kept(first - 1);
    draw_start_marks(painter, m_tx_manager, left, high, low, first, end, step);

    const QPen saved = painter->pen();
    const QPen high_pen = AFCQ_PEN(HIGH_PEN);
    const QPen low_pen = AFCQ_PEN(LOW_PEN);
    auto y_of = [&](bool level) { return level ? high : low; };
    TRACE_LINES lines(painter);
    // The first page column starts one unit further right, beside the start mark drawn at the left
    // edge.
    int x = first == 0 ? left + 1 : left;
    lines.move_to(x, y_of(previous));
    for (int s = first; s < end; ++s) {
        const int nx = next_x(left, s - first + 1, step);
        const bool last = s == end - 1;
        if (!is_kept(s)) {
            // Nothing for a sample not kept; the trace takes up again at the next one kept.
            previous_kept = false;
            // x has to advance through the gap as well, so the trace resumes at the right place.
            x = nx;
            continue;
        }
        const bool bit = bits[s];
        if (!previous_kept) {
            lines.move_to(x, y_of(bit));
        } else if (bit != previous) {
            // Changes are drawn in the low pen in both directions; the high pen is used only for
            // level stretches that are high.
            painter->setPen(low_pen);
            lines.line_to(x, y_of(bit));
        }
        // Equal samples are merged into one line, drawn when the run ends. With left 100, step 10
        // and samples 0 0 1 1 from sample 0, the lines are low from 101 to 120, up at 120, and
        // high to 140. Testing for the last sample first keeps this from looking past the page.
        if (last || !is_kept(s + 1) || bits[s + 1] != bit) {
            painter->setPen(bit ? high_pen : low_pen);
            lines.line_to(nx, y_of(bit));
        }
        // At the configured depth there is no next sample, so that test has to come before any
        // look at kept[end] or bits[end]. Elsewhere the line runs on one unit if the next page
        // starts at the same level, or turns towards the new level at the edge.
        if (last && (end == depth || is_kept(end))) {
            if (end == depth || bits[end] == bit) {
                lines.line_to(nx + 1, y_of(bit));
            } else {
                painter->setPen(low_pen);
                lines.line_to(nx, bits[end] ? cell.top() : cell.bottom() - 1);
            }
        }
        x = nx;
        previous = bit;
        previous_kept = true;
    }
    painter->setPen(saved);
    draw_end_mark(painter, x, high, low, end, depth);
}

// Draws a group as two rails, high and low, that cross where the value changes, with the value's
// text between them. The rails of a run are drawn only when it ends; until then the position stays
// at the run's start and text_start marks where its text may begin.
void RURU_VIEW::print_bus(int node, const RURU_BUS& bus, int member_count, QRect cell, QPainter* painter,
                          int first_sample, int end_sample, const bool* kept)
{
    int depth = 0;
    m_tx_manager->get_sample_depth(&depth, -1);
    const int left = cell.left();
    const int members = std::min(member_count, bus.m_nitems);
    if (depth < 1 || cell.right() - left <= 1 || end_sample <= first_sample || members < 1 || bus.m_items == nullptr)
        return;
    const int first = first_sample;
    const int end = end_sample;
    const int high = cell.top() + 1;
    const int low = cell.bottom() - 2;
    const double step = double(cell.right() - left) / (end - first);
    draw_start_marks(painter, m_tx_manager, left, high, low, first, end, step);
    // A crossing is at most 6 units wide and no wider than a sample, so neighbouring crossings do
    // not overlap. Step 2.5 gives slant 2 and half 1; below one unit the slant is 0 and the
    // crossing becomes an upright.
    const int slant = step < 6.0 ? int(step) : 6;
    const int half = slant / 2;
    const int middle = high + (low - high) / 2;

    const QPen saved = painter->pen();
    painter->setPen(QPen(AFCQ_COLOR(BUS_COLOR)));
    const QFontMetrics metrics = painter->fontMetrics();
    // The value at the sample in the box from..to, when the box holds its text.
    auto draw_value = [&](int sample, int from, int to) {
        if (to <= from + 1)
            return;
        RURU_NUMBER number(bus, sample);
        const char* text = nullptr;
        number.get_string(m_tx_manager, node, &text, true, true, nullptr, -1);
        const QString value = QString::fromUtf8(text != nullptr ? text : "");
        if (to - from < metrics.boundingRect(value).width() + 1)
            return;
        painter->drawText(QRect(QPoint(from, high + 1), QPoint(to, low)), Qt::AlignCenter, value);
    };

    const auto is_kept = [kept](int s) { return kept == nullptr || kept[s]; };
    TRACE_LINES lines(painter);
    lines.move_to(first == 0 ? left + 1 : left, high);
    int text_start = lines.x();
    int x = left;
    bool previous_kept = first == 0 || is_kept(first - 1);
    for (int s = first; s < end; ++s) {
        if (!is_kept(s)) {
            // Nothing for a sample not kept; a new run starts at the next one kept.
            previous_kept = false;
            x = next_x(left, s - first + 1, step);
            continue;
        }
        // After a gap a run starts without a crossing, since the sample before it is not shown.
        // This test must come before the comparison with that sample.
        if (!previous_kept) {
            lines.move_to(x, high);
            text_start = lines.x();
            previous_kept = true;
        } else if (!same_value(bus, members, s, s - 1)) {
            // The value changed exactly at the page boundary, so only the opening half of the
            // crossing is drawn. The closing half is at the right edge of the preceding page
            // column.
            if (s == first) {
                lines.move_to(x + half, low);
                lines.line_to(x, middle);
                lines.line_to(x + half, high);
                text_start = x + half + 1;
            } else {
                // The earlier pass stopped the rails half a slant short, which centres the
                // crossing on the change. With left 100, step 10 and a change at sample 2, the
                // rails stop at 117, the crossing runs from 117 to 123 around 120, and the new
                // text may start at 124.
                const int q = lines.x();
                lines.move_to(q, high);
                lines.line_to(q + slant, low);
                lines.move_to(q, low);
                lines.line_to(q + slant, high);
                // Only now is the width of the finished run known, so its text is drawn here,
                // taken from the run's last sample.
                draw_value(s - 1, text_start, q);
                text_start = q + slant + 1;
            }
        }
        const int nx = next_x(left, s - first + 1, step);
        // Both rails start from this x, so it is saved before drawing the first one moves the
        // position.
        const int pen_x = lines.x();
        if (s < end - 1 && !is_kept(s + 1)) {
            // The run ends where the samples kept do.
            lines.move_to(pen_x, low);
            lines.line_to(nx, low);
            lines.move_to(pen_x, high);
            lines.line_to(nx, high);
            draw_value(s, text_start, nx);
        } else if (s < end - 1 && !same_value(bus, members, s + 1, s)) {
            lines.move_to(pen_x, low);
            lines.line_to(nx - half, low);
            lines.move_to(pen_x, high);
            lines.line_to(nx - half, high);
        }
        if (s == end - 1) {
            int box_end = 0;
            // Three endings: plain rails if the next sample was not kept, rails one unit longer if
            // the data ends or the value goes on, and a point at the right edge if the value
            // changes there. The depth is tested first so that no sample beyond the data is looked
            // up.
            if (end != depth && !is_kept(end)) {
                lines.move_to(pen_x, low);
                lines.line_to(nx, low);
                lines.move_to(pen_x, high);
                lines.line_to(nx, high);
                box_end = nx;
            } else if (end == depth || same_value(bus, members, end, s)) {
                lines.move_to(pen_x, low);
                lines.line_to(nx + 1, low);
                lines.move_to(pen_x, high);
                lines.line_to(nx + 1, high);
                box_end = end == depth ? nx : nx + 1;
            } else {
                // One path draws the upper rail, the point and the lower rail back to the run's
                // start.
                lines.move_to(pen_x, high);
                lines.line_to(nx - half, high);
                lines.line_to(nx, middle);
                lines.line_to(nx - half, low);
                lines.line_to(pen_x, low);
                box_end = nx - half;
            }
            draw_value(s, text_start, box_end);
        }
        x = nx;
    }
    painter->setPen(saved);
    draw_end_mark(painter, x, high, low, end, depth);
}

// Hatches the cell of a trace that could not be read. With an empty log the cell stays blank. The
// sample pointer is not used.
void RURU_VIEW::print_unknown_wave(const bool*, QRect cell, QPainter* painter)
{
    int log_depth = 0;
    m_tx_manager->get_data_sample_depth(&log_depth, -1);
    if (log_depth < 1 || cell.right() - cell.left() <= 1)
        return;
    // The hatching brush must not outlast this cell, since print_rect draws its outlines with
    // whatever brush is set.
    painter->save();
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(Qt::black, Qt::DiagCrossPattern));
    painter->drawRect(QRect(QPoint(cell.left() + 1, cell.top() + 1), QPoint(cell.right() - 1, cell.bottom() - 4)));
    painter->restore();
}
