// The grid of the view: which logical columns and rows take space in the current mode, the
// cell rectangles and their clickable parts, the scroll bars and the relayout.

#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_grid_layout.h"
#include "ruru_hierarchy_widget.h"
#include "ruru_layout_widget.h"
#include "ruru_tx_manager.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

// Heights and widths are in pixels. In the functions below, a row height or column width of 0
// means "not shown", and the grid walks skip it.
constexpr int HEADER_ROW_HEIGHT = 23;
constexpr int HEADER_ROW_WITH_TIMEBARS_HEIGHT = 38;
constexpr int HEADER_LINE_HEIGHT = 20;
constexpr int MINIMUM_COLUMN_WIDTH = 10;
constexpr int LOCK_MODE_COMBO_WIDTH = 222;
constexpr int LOCK_MODE_COMBO_HEIGHT = 22;
constexpr int ADVANCED_TRIGGER_COMBO_HEIGHT = 19;

// Node 0 is the first row below the headers; a header row gives a negative number.
int row_to_node(int row)
{
    return row - RURU_VIEW::HEADER_ROW_COUNT;
}

// Types 3 and 4 are the rows that disappear when their group is collapsed.
bool is_member_row(SDR_DATA_NODE_DISPLAY_TYPE type)
{
    return int(type) == 3 || int(type) == 4;
}

bool is_group_row(SDR_DATA_NODE_DISPLAY_TYPE type)
{
    return int(type) == 1 || int(type) == 2;
}

// Types 8 to 11 get three times the normal row height in the Data tab.
bool is_chart(SDR_DATA_GROUP_DISPLAY_TYPE type)
{
    return int(type) >= 8 && int(type) <= 11;
}

}  // namespace

// ---- Columns ----

int RURU_VIEW::get_stored_column_width(int column) const
{
    // The width as stored, whether or not the column is shown now; get_column_width applies the
    // mode.
    return column >= 0 && column < STORED_COLUMN_COUNT ? m_column_widths[column] : 0;
}

// Gives the width a column takes in the current mode. Columns 0 to 2 are shown in every mode; the
// others depend on the Data or Setup tab, and in any other mode they take no space.
int RURU_VIEW::get_column_width(int column)
{
    if (column < 0 || column >= COLUMN_COUNT)
        return 0;
    if (column <= 2)
        return m_column_widths[column];

    if (m_tx_manager->is_data_mode(-1)) {
        if (column == 22)
            return m_timebar_count != 0 ? m_column_widths[22] : 0;
        if (column != 23)
            return 0;
        // A non-zero offset means the fixed columns already overflow the view and are being
        // scrolled, so nothing is left for the waveform.
        if (get_column_offset() != 0)
            return 0;
        // The waveform gets what the other columns leave. In a view 1000 wide with 300 for columns
        // 0 to 2, no time bars and no vertical bar, that is 999 - 300 = 699. The recursive calls
        // never ask for column 23, so they end.
        int width = this->width() - 1;
        for (int c : {0, 1, 2, 4, 5, 22})
            width -= get_column_width(c);
        // isHidden() reads the bar's own hide flag and does not depend on the window being on
        // screen.
        if (!m_vertical_scroll_bar->isHidden())
            width -= m_vertical_scroll_bar->sizeHint().width();
        // Columns wider than the view leave the waveform no room, not less than none.
        return std::max(width, 0);
    }

    if (!m_tx_manager->is_setup_mode())
        return 0;
    bool shown = false;
    QString type;
    switch (column) {
        case 3:
            shown = m_tx_manager->is_incremental_route_available(-1);
            break;
        case 5:
        case 6:
            shown = true;
            break;
        case 7:
            m_tx_manager->get_storage_qualifier_type(&type, -1);
            // Column 7 serves all three qualifier types, while 8, 9 and 10 with 11 each belong to
            // one. The comparison is by exact text, so an unknown or empty type hides all five.
            shown = type == QLatin1String("Transitional") || type == QLatin1String("Conditional")
                    || type == QLatin1String("Start/Stop");
            break;
        case 8:
            m_tx_manager->get_storage_qualifier_type(&type, -1);
            shown = type == QLatin1String("Transitional");
            break;
        case 9:
            m_tx_manager->get_storage_qualifier_type(&type, -1);
            shown = type == QLatin1String("Conditional");
            break;
        case 10:
        case 11:
            m_tx_manager->get_storage_qualifier_type(&type, -1);
            shown = type == QLatin1String("Start/Stop");
            break;
        default:
            if (column >= 12 && column <= 21) {
                int levels = 0;
                m_tx_manager->get_trigger_level(&levels, -1);
                // Columns 12 to 21 stand for trigger levels 1 to 10. With 3 levels, column 14
                // gives 3 <= 3 and is shown, column 15 gives 4 <= 3 and is not.
                shown = column - 11 <= levels;
            }
            break;
    }
    return shown ? m_column_widths[column] : 0;
}

// ---- Rows ----

int RURU_VIEW::get_row_height(int row)
{
    // A negative row also goes there and gets the plain line height without any node being looked
    // up.
    if (row >= HEADER_ROW_COUNT || row < 0)
        return get_node_row_height(row);

    const bool setup = m_tx_manager->is_setup_mode();
    const bool data = !setup && m_tx_manager->is_data_mode(-1);
    switch (row) {
        case 0:
            // The taller header needs both rows below it. Row 2 may ask for row 1, but neither
            // asks for row 0, so the recursion ends.
            if (data && m_timebar_count > 0 && get_row_height(1) > 0 && get_row_height(2) > 0)
                return HEADER_ROW_WITH_TIMEBARS_HEIGHT;
            return HEADER_ROW_HEIGHT;
        case 1:
            if (setup)
                return m_tx_manager->is_sequential_mode(-1) ? HEADER_LINE_HEIGHT : 2 * HEADER_LINE_HEIGHT;
            if (data) {
                // With segmented data, row 1 depends on the trigger position alone. Without
                // segments it appears only when storage is not continuous and the gaps are
                // recorded.
                if (m_tx_manager->get_data_segment_size() > 0)
                    return m_tx_manager->get_trigger_position(nullptr) ? HEADER_LINE_HEIGHT : 0;
                QString type;
                if (m_tx_manager->get_storage_qualifier_type(&type, -1) && type != QLatin1String("Continuous")
                    && m_tx_manager->is_record_data_discontinuities_enabled(-1))
                    return HEADER_LINE_HEIGHT;
            }
            return 0;
        default:
            // With a single segment, row 1 takes the place of row 2, so only one of them uses
            // space.
            if (data && m_tx_manager->get_data_segment_size() == 1 && get_row_height(1) > 0)
                return 0;
            return HEADER_LINE_HEIGHT;
    }
}

// Starts from the plain line height, then lets each rule hide the row or enlarge it. Scrolling,
// cell lookup and image size all rely on this result, so a new reason to hide a node belongs here.
int RURU_VIEW::get_node_row_height(int row)
{
    int h = RURU_TX_MANAGER::m_cfg_inter_line_spacing + 20;
    if (row < 0)
        return h;
    const int node = row_to_node(row);
    SDR_DATA_NODE_DISPLAY_TYPE display_type = SDR_DATA_NODE_DISPLAY_TYPE(0);
    QString name;
    m_tx_manager->get_node(node, &display_type, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                           nullptr);

    if (!m_tx_manager->is_wizard_mode()) {
        RURU_LAYOUT_WIDGET* layout = m_frame_wnd != nullptr ? m_frame_wnd->get_layout_widget() : nullptr;
        RURU_HIERARCHY_WIDGET* hierarchy = layout != nullptr ? layout->get_hierarchy_widget() : nullptr;
        // Outside wizard mode the hierarchy widget decides by name which nodes are hidden. While
        // that widget does not exist, every node row has height 0.
        if (hierarchy == nullptr || hierarchy->is_hidden(name, nullptr))
            return 0;
    }

    if (is_member_row(display_type)) {
        if (!m_tx_manager->is_node_expanded(node))
            return 0;
    } else if (is_group_row(display_type) && m_tx_manager->is_data_mode(-1)) {
        SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_DATA_GROUP_DISPLAY_TYPE(0);
        // A failed lookup is reported and the row keeps its normal height.
        if (!m_tx_manager->get_node_group_display_type(node, &type))
            RURU_REPORT("this->m_tx_manager->get_node_group_display_type(ROW_TO_NODE(nRow), &type)", SOURCE);
        else if (is_chart(type))
            h *= 3;
    }

    int level = 0;
    if (h > 0 && m_tx_manager->is_advanced_mode(&level)) {
        // A level of 0 or more means the trigger side of advanced mode, a negative one the storage
        // qualifier side. Each has its own set of hidden nodes.
        const bool hidden = level >= 0 ? m_tx_manager->is_node_hidden_in_advanced_mode(node)
                                       : m_tx_manager->is_node_hidden_in_storage_qualifier_mode(node);
        if (hidden)
            return 0;
    }
    return h;
}

// ---- Cells ----

bool RURU_VIEW::get_item_rect(int row, int column, QRect* rect)
{
    // The vertical position counts shown node rows, not pixels. Header rows are never scrolled
    // away.
    const int scrolled = get_scroll_pos(Qt::Vertical);
    const int row_count = m_tx_manager->get_node_count(-1) + HEADER_ROW_COUNT;
    int y = 0;
    int node_rows = 0;
    for (int r = 0; r < row_count; ++r) {
        const int h = get_row_height(r);
        if (h == 0) {
            // The wanted row was passed without a match, so it is hidden or scrolled out; there is
            // no need to walk on.
            if (r == row + 1)
                return false;
            continue;
        }
        // With a scroll position of 2, the first two shown node rows are skipped without adding to
        // y, and the third lies right below the headers. Hidden rows have been skipped before and
        // do not count.
        if (r >= HEADER_ROW_COUNT && ++node_rows <= scrolled)
            continue;
        if (r > row)
            return false;
        if (r == row) {
            int x = get_column_offset();
            for (int c = 0; c < COLUMN_COUNT; ++c) {
                const int w = get_column_width(c);
                if (w == 0) {
                    if (c == column)
                        return false;
                    continue;
                }
                if (c == column) {
                    // A null rect makes this a plain visibility test. setCoords takes inclusive
                    // corners, so at x = 100 and w = 50 the cell runs from 100 to 151 and shares
                    // two pixels with its neighbour, which starts at 150.
                    if (rect != nullptr)
                        rect->setCoords(x, y, x + w + 1, y + h + 1);
                    return true;
                }
                x += w;
            }
            return false;
        }
        y += h;
    }
    return false;
}

// Takes a snapshot of the values that get_item_rect asks for one by one. It has to be fetched
// again after a scroll, a resize or a change of mode.
RURU_GRID_LAYOUT RURU_VIEW::get_grid_layout()
{
    std::vector<int> widths(COLUMN_COUNT);
    for (int c = 0; c < COLUMN_COUNT; ++c)
        widths[std::size_t(c)] = get_column_width(c);
    const int row_count = m_tx_manager->get_node_count(-1) + HEADER_ROW_COUNT;
    // A negative count is raised to 0 first, as its conversion to size_t would ask for a huge
    // vector.
    std::vector<int> heights(std::size_t(std::max(row_count, 0)));
    for (int r = 0; r < row_count; ++r)
        heights[std::size_t(r)] = get_row_height(r);
    return RURU_GRID_LAYOUT(std::move(widths), std::move(heights), get_column_offset(),
                            get_scroll_pos(Qt::Vertical));
}

// Tells whether a point lies on the clickable part of a cell, not just inside the cell. The caller
// supplies the cell rectangle; cells without such a part give false.
bool RURU_VIEW::hit_test(int row, int column, const QPoint& point, const QRect& cell)
{
    const int middle_x = (cell.left() + cell.right()) / 2;
    const int middle_y = (cell.top() + cell.bottom()) / 2;
    if (row >= HEADER_ROW_COUNT) {
        switch (column) {
            case 2:
                // An 11 by 11 pixel box near the left edge, centred in height; both corners are
                // inclusive.
                return QRect(QPoint(cell.left() + 5, middle_y - 5), QPoint(cell.left() + 15, middle_y + 5))
                    .contains(point);
            case 3:
            case 5:
            case 6:
            case 7:
            case 8:
                // A 12 by 12 pixel box around the centre. In a cell from x = 100 to 151 the middle
                // is 125 and the box runs from 119 to 130.
                return QRect(QPoint(middle_x - 6, middle_y - 6), QPoint(middle_x + 5, middle_y + 5)).contains(point);
            default:
                return false;
        }
    }
    if (row == 2 && column >= 12 && column <= 21) {
        // The box as drawn: the header gets the cell less its 2-pixel border.
        QRect box = cell.adjusted(2, 2, -2, -2);
        // Called without a painter for the sake of the box, which goes in by address. The click
        // area thus follows the header's own layout code.
        draw_pattern_header(column - 12, &box, nullptr, true, false, false);
        return box.contains(point);
    }
    return false;
}

// ---- Scrolling ----

void RURU_VIEW::get_scroll_range(Qt::Orientation orientation, int* minimum, int* maximum) const
{
    const QScrollBar* bar = orientation == Qt::Vertical ? m_vertical_scroll_bar : m_horizontal_scroll_bar;
    if (minimum != nullptr)
        *minimum = bar->minimum();
    if (maximum != nullptr)
        *maximum = bar->maximum();
}

int RURU_VIEW::get_scroll_pos(Qt::Orientation orientation) const
{
    const QScrollBar* bar = nullptr;
    if (orientation == Qt::Vertical)
        bar = m_vertical_scroll_bar;
    else if (orientation == Qt::Horizontal)
        bar = m_horizontal_scroll_bar;
    // A hidden bar counts as position 0, whatever value it still holds.
    return bar != nullptr && !bar->isHidden() ? bar->value() : 0;
}

int RURU_VIEW::get_column_offset() const
{
    // The horizontal bar has two uses: pixels of column offset while m_scroll_columns is set,
    // samples of the waveform otherwise. Only the first moves the columns, so a value of 40 gives
    // -40 then and 0 in the other case.
    return m_scroll_columns && !m_horizontal_scroll_bar->isHidden() ? -m_horizontal_scroll_bar->value() : 0;
}

int RURU_VIEW::set_column_width(int column, QPoint point)
{
    if (column < 0 || column >= STORED_COLUMN_COUNT)
        return 0;
    int x0 = get_column_offset();
    // Adds the widths as shown, so that hidden columns do not shift the left edge.
    for (int c = 0; c < column; ++c)
        x0 += get_column_width(c);
    // The new width runs from the column's left edge to the point. With the edge at 120, a point
    // at 180 gives 60, while one at 125 gives 5, which is raised to 10.
    int width = point.x() - x0;
    if (width < MINIMUM_COLUMN_WIDTH)
        width = MINIMUM_COLUMN_WIDTH;
    m_column_widths[column] = width;
    save_column_widths();
    resizeEvent(nullptr);
    return width;
}

int RURU_VIEW::calculate_needed_horizontal_pixels()
{
    int total = 1;
    for (int c = 0; c < STORED_COLUMN_COUNT; ++c)
        total += get_column_width(c);
    const int depth = get_sample_depth();
    // The waveform is counted at full length, not as scrolled or visible. With 300 pixels of
    // columns, 1000 samples and a transition width of 2, the total is 1 + 300 + 2000 = 2301.
    if (depth != 0)
        total += int(depth * get_transition_width());
    return total;
}

int RURU_VIEW::calculate_needed_vertical_pixels()
{
    int total = 19;
    const int row_count = m_tx_manager->get_node_count(-1) + HEADER_ROW_COUNT;
    // All rows count, including those scrolled out of view; hidden ones add 0.
    for (int r = 0; r < row_count; ++r)
        total += std::max(get_row_height(r), 0);
    return total;
}

// ---- Relayout ----

void RURU_VIEW::set_column_scroll_range(int total, int width)
{
    // Both callers make sure that total exceeds width, so the range is not empty. A total of 900
    // in a width of 700 scrolls from 0 to 200 pixels.
    m_horizontal_scroll_bar->setRange(0, total - width);
    m_horizontal_scroll_bar->setPageStep(width);
    m_horizontal_scroll_bar->show();
}

// The one relayout routine, also called directly with a null event after a change of width, zoom
// or mode. The order matters: columns and the horizontal bar first, then the rows, whose room
// depends on that bar, then the widgets placed over the columns.
void RURU_VIEW::resizeEvent(QResizeEvent* event)
{
    if (event != nullptr)
        QWidget::resizeEvent(event);

    int w = width() - 1;
    int h = height() - 1;
    int total = 1;
    for (int c = 0; c < STORED_COLUMN_COUNT; ++c)
        total += get_column_width(c);

    m_scroll_columns = total > w + 1;
    if (m_scroll_columns) {
        set_column_scroll_range(total, w + 1);
    } else {
        const int depth = m_tx_manager->is_data_mode(-1) ? get_sample_depth() : 0;
        bool shown = false;
        if (depth != 0) {
            // Must run before get_visible_samples, so that the count is taken from the adjusted
            // zoom level.
            normalise_zoom_level();
            const int visible = int(get_visible_samples());
            if (visible != depth) {
                // Here the range is in samples: with 1000 samples of which 250 are visible, the
                // bar runs from 0 to 750.
                m_horizontal_scroll_bar->setRange(0, depth - visible);
                m_horizontal_scroll_bar->setPageStep(visible);
                m_horizontal_scroll_bar->show();
                shown = true;
            }
        }
        if (!shown) {
            m_horizontal_scroll_bar->setValue(0);
            m_horizontal_scroll_bar->hide();
        }
    }

    if (!m_horizontal_scroll_bar->isHidden())
        h -= m_horizontal_scroll_bar->sizeHint().height();
    const int available = h - get_row_height(0) - get_row_height(1) - get_row_height(2);

    // Kept because the bar is set to 0 for the measuring. It is put back only if the rows still
    // need scrolling; otherwise the position stays at 0.
    const int saved = m_vertical_scroll_bar->value();
    m_vertical_scroll_bar->setValue(0);
    const int row_count = m_tx_manager->get_node_count(-1) + HEADER_ROW_COUNT;
    int fitting = 0;
    int visible = 0;
    int sum = 0;
    bool full = false;
    // Counts from the last row upwards, because the bar's maximum must bring the last rows fully
    // into view and rows differ in height.
    for (int r = row_count - 1; r >= HEADER_ROW_COUNT; --r) {
        const int row_height = get_row_height(r);
        if (row_height <= 0)
            continue;
        ++visible;
        if (full)
            continue;
        sum += row_height;
        // A row that exactly fills the room does not count as fitting. With 60 pixels and rows of
        // 20, two fit; with 10 shown rows the range is then 0 to 8.
        if (sum >= available)
            full = true;
        else
            ++fitting;
    }
    // Even in a view too low for one row, one counts as fitting, so the last row can still be
    // reached. With no shown rows, 1 < 0 is false and the bar is hidden.
    fitting = std::max(fitting, 1);
    if (fitting < visible) {
        m_vertical_scroll_bar->setRange(0, visible - fitting);
        m_vertical_scroll_bar->setPageStep(fitting);
        m_vertical_scroll_bar->setValue(saved);
        m_vertical_scroll_bar->show();
        w -= m_vertical_scroll_bar->sizeHint().width();
        // The vertical bar has just taken some width, so columns that fitted before may now
        // overflow; the test is repeated with the smaller room.
        m_scroll_columns = total > w + 1;
        if (m_scroll_columns)
            set_column_scroll_range(total, w + 1);
    } else {
        m_vertical_scroll_bar->hide();
    }

    if (m_frame_wnd != nullptr && m_tx_manager->is_setup_mode()) {
        static const int s_lock_mode_static_text_width =
            QFontMetrics(font()).horizontalAdvance(QStringLiteral("Lock mode:")) + 14;
        const int x = get_column_width(0) + get_column_width(1) + get_column_width(2) + s_lock_mode_static_text_width;
        const int room = w + 1 - x;
        if (room > 20) {
            // Wide enough for its longest mode in the window's font, where the room allows.
            const int width = std::max(LOCK_MODE_COMBO_WIDTH, m_lock_mode_combo.sizeHint().width());
            // The combo never goes past the right edge. With x = 420 in a room ending at 800 it
            // gets at most 380 pixels; with 20 or fewer left it is hidden.
            m_lock_mode_combo.setGeometry(x, 0, std::min(room, width), LOCK_MODE_COMBO_HEIGHT);
            m_lock_mode_combo.show();
        } else {
            m_lock_mode_combo.hide();
        }
    }

    // Called last because it reads the column positions, which are only now settled.
    update_advanced_trigger_combo_positions();
    // The transition buttons sit at the ends of the Value column, which may have moved.
    show_timebar_buttons();
}

// Places the combos over their columns in header row 2. Combo 0 belongs to the Conditional column,
// 1 and 2 to Start and Stop, and 3 to 12 to trigger levels 1 to 10.
void RURU_VIEW::update_advanced_trigger_combo_positions()
{
    if (m_frame_wnd == nullptr || !m_tx_manager->is_setup_mode())
        return;
    QString type;
    m_tx_manager->get_storage_qualifier_type(&type, -1);
    // The last column shown before the combo columns. It must follow the rules in
    // get_column_width: 8 exists only for Transitional, 7 also for the other two types.
    int last = 6;
    if (type == QLatin1String("Transitional"))
        last = 8;
    else if (type == QLatin1String("Conditional") || type == QLatin1String("Start/Stop"))
        last = 7;
    QRect column;
    get_column_rect(last, &column);
    int x = column.right();
    // With rows 0 and 1 at 23 and 20 pixels, top is 44 and bottom 62, which is 19 pixels since
    // both ends are inclusive.
    const int top = get_row_height(0) + get_row_height(1) + 1;
    const int bottom = top + ADVANCED_TRIGGER_COMBO_HEIGHT - 1;
    const QFontMetrics metrics(font());
    const auto place = [&](int index, int left, int right) {
        m_advanced_trigger_combo[index].setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
    };

    if (type == QLatin1String("Conditional")) {
        const int width = get_column_width(9);
        place(0, x, x + width - 2);
        x += width;
    } else if (type == QLatin1String("Start/Stop")) {
        const int start = get_column_width(10);
        const int stop = get_column_width(11);
        // The left edge leaves room for the label drawn in the same cell, the right edge stays
        // clear of the cell border.
        place(1, x + metrics.horizontalAdvance(QStringLiteral("Start")) + 9, x + start - 2);
        place(2, x + start + metrics.horizontalAdvance(QStringLiteral("Stop")) + 9, x + start + stop - 2);
        x += start + stop;
    }
    int levels = 0;
    m_tx_manager->get_trigger_level(&levels, -1);
    for (int k = 1; k <= levels && k <= 10; ++k) {
        // Level 1 is column 12, combo 3 and pattern header 0. x moves on by the full column width
        // each time, so levels must be placed in order.
        const int width = get_column_width(k + 11);
        place(k + 2, x + get_pattern_header_width(k - 1), x + width - 2);
        x += width;
    }
}
