// The paint loop of the grid: background, rows and columns, each cell's frame and content,
// the drop mark after the last row and the texts of an empty view.

#include "ruru_view.h"

#include "acf_assignment.h"
#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_node.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_data.h"

#include <QFontMetrics>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <qdrawutil.h>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

}  // namespace

// Draws the grid in one top-down pass. For each cell draw_rect paints the frame first and
// draw_item the content on top, and the results of both are ignored. The painter state saved at
// the start is restored at the very end, so an early return added in between would leave the
// caller with changed pens and fonts.
void RURU_VIEW::paint(QPainter* painter, QPaintEvent*, QWidget*, QRect rect, bool)
{
    painter->save();
    const bool empty = m_tx_manager->is_empty();
    const QBrush background = empty ? AFCQ_BRUSH(22) : QBrush(AFCQ_COLOR(285));
    painter->fillRect(rect, background);

    const int scrolled = get_scroll_pos(Qt::Vertical);
    const bool setup_enabled = is_setup_enabled();
    const bool trigger_enabled = is_trigger_enabled();
    const bool powerup = m_tx_manager->is_powerup_trigger(-1);
    const bool incremental_compile = m_tx_manager->is_incremental_compile();
    const bool sequential = m_tx_manager->is_sequential_mode(-1);

    // Captured at a power-up trigger: the data area sits on the power-up colour.
    if (m_tx_manager->is_data_mode(-1)) {
        // The log pointer starts null and is tested afterwards, so a data view without a log keeps
        // the plain background. The fill has to come before the row loop because the cells are
        // drawn over it, and it leaves out columns 0 to 2, which identify the node.
        SDR_DATA_LOG* log = nullptr;
        m_tx_manager->is_data_available(false, -1, &log);
        if (log != nullptr && log->is_power_up_trigger()) {
            QRect area = rect;
            area.setLeft(area.left() + get_column_width(0) + get_column_width(1) + get_column_width(2));
            painter->fillRect(area, RURU_POWERUP_BRUSH);
        }
    }

    // Widths do not change while the grid is painted.
    int widths[COLUMN_COUNT];
    for (int k = 0; k < COLUMN_COUNT; ++k)
        widths[k] = get_column_width(k);
    const int column_offset = get_column_offset();
    const int node_count = m_tx_manager->get_node_count(-1);

    // The painter's pen and font as the paint found them: the alias cell draws with them.
    const QPen entry_pen = painter->pen();
    const QFont entry_font = painter->font();

    int y = 0;
    int counted = 0;
    // The row index runs over the header rows first and then the nodes, so node n is row n +
    // HEADER_ROW_COUNT. The same offset is taken off again wherever a node index is needed.
    for (int row = 0; row < node_count + HEADER_ROW_COUNT; ++row) {
        const int h = get_row_height(row);
        // Rows of zero height take no space and are not counted, so the scroll position is a
        // number of shown rows and not a node index.
        if (h == 0)
            continue;
        // The increment happens only for node rows, since the header test comes first and
        // short-circuits. With a scroll position of 3 the first three shown nodes raise the count
        // to 3 and are skipped, and the fourth is drawn. For that one scrolled == counted - 1
        // holds, which is how draw_item learns that it has the first visible row.
        if (row >= HEADER_ROW_COUNT && ++counted < scrolled + 1)
            continue;
        const int bottom = y + h + 1;
        if (bottom > rect.top()) {
            // Header row 0 never scrolls sideways.
            int x = row == 0 ? 0 : column_offset;
            const bool selected = row >= HEADER_ROW_COUNT && is_item_selected(row - HEADER_ROW_COUNT);
            for (int column = 0; column < COLUMN_COUNT; ++column) {
                const int w = widths[column];
                if (w <= 0)
                    continue;
                // This QRect constructor takes inclusive corners, so the cell is w + 2 pixels wide
                // while x advances by w only, the same overlap as between rows. The content
                // rectangle passed to draw_item is inset by 2 on each side to stay clear of the
                // shared frame lines.
                const QRect cell(QPoint(x, y), QPoint(x + w + 1, bottom));
                draw_rect(row, column, selected, sequential, cell, painter);
                if (column == 1 && row >= HEADER_ROW_COUNT) {
                    painter->setPen(entry_pen);
                    painter->setFont(entry_font);
                }
                draw_item(row, column, cell.adjusted(2, 2, -2, -2), painter, scrolled == counted - 1, setup_enabled,
                          trigger_enabled, selected, powerup, incremental_compile, sequential);
                x += w;
            }
        }
        y = bottom - 1;
        if (y > rect.bottom())
            break;
    }
    // This includes the shown rows that were scrolled past, not only those drawn: with a scroll
    // position of 3 and ten rows drawn it is 13.
    m_painted_row_count = counted;

    const QRect rest(0, y + 1, rect.width(), rect.height());
    // Filling the strip below the last row again also removes the power-up colour there, which was
    // laid over the full height of the area. The messages below are drawn into the same strip, so
    // this must come before them.
    if (height() > y + 1)
        painter->fillRect(rest, background);

    // Dropping after the last row.
    if (get_drop_item(nullptr) == node_count) {
        QRect column;
        get_column_rect(2, &column);
        // The mark is three pixels high and ends on the last row's bottom line, inset by 2 at both
        // sides of the name column.
        painter->fillRect(QRect(QPoint(column.left() + 2, y - 2), QPoint(column.right() - 2, y)), AFCQ_COLOR(1));
    }

    if (counted == 0) {
        QString message;
        int level = 0;
        if (empty) {
            message = QStringLiteral("No nodes");
        } else if (node_count != 0
                   && !(m_tx_manager->is_advanced_mode(&level)
                        && m_tx_manager->is_node_hidden_in_advanced_mode(-1))) {
            message = QStringLiteral("All nodes hidden");
        } else {
            // This branch is reached when the node count is zero although the manager does not
            // call itself empty, or when advanced mode is what hides the nodes. Nodes hidden in
            // some other way have already got their own message above.
            ACF_MANAGER* acf_mgr = ACF_MANAGER::get_acf_manager();
            // A missing manager is reported but does not stop the paint: it counts as no open
            // project, and a message is still chosen.
            if (acf_mgr == nullptr)
                RURU_REPORT("acf_mgr != NULL", SOURCE);
            const bool project_open = acf_mgr != nullptr && acf_mgr->is_project_open();
            if (m_tx_manager->is_wizard_mode()) {
                message = QStringLiteral("Zero trigger input port width");
            } else {
                if (m_frame_wnd == nullptr)
                    RURU_REPORT("this->m_frame_wnd != NULL", SOURCE);
                if (m_frame_wnd != nullptr && m_frame_wnd->is_main_window())
                    message = QStringLiteral("Open a Lumiscope file to continue");
                else if (project_open)
                    message = QStringLiteral("Double-click to add nodes");
                else
                    message = QStringLiteral("Open a project to add nodes");
            }
        }
        painter->setPen(AFCQ_PEN(27));
        painter->drawText(rest.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignTop, message);
    } else if (height() > y + 1 && m_tx_manager->is_data_mode(-1)) {
        // A capture shows what it holds: the signals it captured that the node list lost
        // since are named below the rows.
        const QString hidden = m_tx_manager->get_hidden_capture_text(-1);
        if (!hidden.isEmpty()) {
            painter->setPen(AFCQ_PEN(27));
            painter->drawText(rest.adjusted(10, 4, -10, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, hidden);
        }
    }
    painter->restore();
}

// Widens the rectangle of one column to the whole run first..last. With widths 20, 60 and 100 for
// columns 0 to 2, the cell of column 1 spans 20 to 81 and becomes 0 to 181, the same result
// columns 0 and 2 give. Any column of a run can therefore draw the shared header, and drawing it
// again from the next column lands on the same pixels. It serves frames and inset content
// rectangles alike, as only widths are added.
QRect RURU_VIEW::get_span_rect(int first, int last, int column, const QRect& cell)
{
    QRect span = cell;
    for (int c = first; c < column; ++c)
        span.setLeft(span.left() - get_column_width(c));
    for (int c = column + 1; c <= last; ++c)
        span.setRight(span.right() + get_column_width(c));
    return span;
}

namespace {

// Row 1 of a trigger-condition column outside sequential flow holds the common title above the
// level's name: the top of the lower part for a cell's content rectangle.
int lower_half_top(const QRect& content)
{
    return content.bottom() - (content.height() + 1) / 2 - 1;
}

}  // namespace

// Paints only the frame and, for node rows, the selection. The choices of span made here for rows
// 1 and 2 are mirrored in draw_item, so a header that gets a different extent must change in both
// places.
bool RURU_VIEW::draw_rect(int row, int column, bool selected, bool sequential, const QRect& cell, QPainter* painter)
{
    if (row == 0)
        return true;
    const bool data = m_tx_manager->is_data_mode(-1);
    if (row == 1) {
        // In data mode with row 2 shown, the three node columns share one frame in row 1. With row
        // 2 collapsed each of them gets its own frame, because row 1 then carries the separate
        // column titles.
        const bool row2 = get_row_height(2) > 0;
        if (data) {
            if (column <= 2)
                draw_sunken_rect(row2 ? get_span_rect(0, 2, column, cell) : cell, painter);
            else if (column >= 22 || !row2)
                draw_sunken_rect(cell, painter);
            return true;
        }
        if (column <= 2) {
            draw_sunken_rect(get_span_rect(0, 2, column, cell), painter);
        } else if (column == 3 || column == 4) {
            // Drawn from row 2, which covers both rows.
        } else if (column == 10 || column == 11) {
            draw_sunken_rect(get_span_rect(10, 11, column, cell), painter);
        } else if (column >= 12 && column <= 21) {
            // The manager fills in the number of levels, and the span ends at column 11 + levels:
            // three levels cover columns 12 to 14.
            int levels = 0;
            m_tx_manager->get_trigger_level(&levels, -1);
            const QRect span = get_span_rect(12, 11 + levels, column, cell);
            if (sequential) {
                draw_sunken_rect(span, painter);
            } else {
                const int split = lower_half_top(cell.adjusted(2, 2, -2, -2)) - 2;
                draw_sunken_rect(QRect(span.topLeft(), QPoint(span.right(), split + 1)), painter);
                draw_plain_rect(QRect(QPoint(cell.left(), split), cell.bottomRight()), painter);
            }
        } else {
            draw_sunken_rect(cell, painter);
        }
        return true;
    }
    if (row == 2) {
        // Columns 3 and 4 have one tall header over rows 1 and 2. It is drawn here and extended
        // upwards by the height of row 1, which draws nothing for these columns outside data mode.
        if (!data && (column == 3 || column == 4))
            draw_sunken_rect(cell.adjusted(0, -get_row_height(1), 0, 0), painter);
        else
            draw_sunken_rect(cell, painter);
        return true;
    }

    if (column <= 1) {
        // Type and alias cells show the selection by their frame alone.
        if (selected)
            draw_sunken_rect(cell, painter);
        else
            draw_raised_rect(cell, painter);
        return true;
    }
    if (column == 23) {
        // The frame's right and bottom lines are the next cells' left and top lines, as in
        // every other column.
        if (RURU_TX_MANAGER::m_cfg_show_horz_grid && get_sample_depth() != 0)
            qDrawPlainRect(painter, QRect(cell.topLeft(), QPoint(cell.right() - 1, cell.bottom() - 1)),
                           AFCQ_BRUSH(24).color(), 1, nullptr);
    } else {
        draw_plain_rect(cell, painter);
    }
    if (selected)
        painter->fillRect(QRect(QPoint(cell.left() + 1, cell.top() + 1), QPoint(cell.right() - 2, cell.bottom() - 2)),
                          hasFocus() ? QBrush(AFCQ_COLOR(284)) : AFCQ_BRUSH(22));
    return true;
}

// Sends each cell to the routine for its row, with the rectangle already inset from the frame. The
// rectangle is taken by value because the headers of columns 3 and 4 stretch it upwards.
bool RURU_VIEW::draw_item(int row, int column, QRect content, QPainter* painter, bool first_visible_row,
                          bool setup_enabled, bool trigger_enabled, bool selected, bool powerup,
                          bool incremental_compile, bool sequential)
{
    reset_fudge_factor(false);
    if (column > 23)
        return false;
    if (row == 0) {
        if (column == 0)
            draw_title(content, painter);
        else if (column == 5)
            draw_lock_mode_title(content, painter);
        else if (column == 23)
            draw_timebars(content, painter);
        return true;
    }
    // From here on only the header rows below row 0 are left: first their data mode layout, then
    // the layout used outside data mode.
    if (row >= HEADER_ROW_COUNT)
        return draw_node_item(row, column, content, painter, first_visible_row, setup_enabled, trigger_enabled,
                              selected, powerup, incremental_compile);

    if (m_tx_manager->is_data_mode(-1)) {
        if (row == 1 && column <= 2) {
            if (get_row_height(2) > 0)
                return draw_header(column, 1, get_span_rect(0, 2, column, content), painter, true, false, true);
            // Row 2 is passed although row 1 is being painted. With the second header row
            // collapsed, this makes draw_header give "Type", "Alias" and "Name" instead of the
            // common "Node".
            return draw_header(column, 2, content, painter, true, false, true);
        }
        return draw_header(column, row, content, painter, trigger_enabled, false, true);
    }
    if (row == 2) {
        if (column == 3 || column == 4)
            content.setTop(content.top() - get_row_height(1));
        return draw_header(column, 2, content, painter, trigger_enabled, powerup, true);
    }
    if (column <= 2)
        return draw_header(column, 1, get_span_rect(0, 2, column, content), painter, true, false, true);
    // The tall header of these two columns is painted when the loop reaches row 2.
    if (column == 3 || column == 4)
        return true;
    if (column == 10 || column == 11)
        return draw_header(column, 1, get_span_rect(10, 11, column, content), painter, true, false, true);
    if (column >= 12 && column <= 21) {
        int levels = 0;
        m_tx_manager->get_trigger_level(&levels, -1);
        // The common title centres over what shows of the levels' span: a grid wider than the
        // view would otherwise cut it at the view's edge.
        QRect span = get_span_rect(12, 11 + levels, column, content);
        // The text area is cut to what the user can see, while the frame from draw_rect keeps its
        // full width. In a view 400 pixels wide with a 15-pixel scroll bar, shown_right is 399 -
        // 15 = 384, so a span from -50 to 500 becomes 0 to 384.
        int shown_right = width() - 1;
        if (!m_vertical_scroll_bar->isHidden())
            shown_right -= m_vertical_scroll_bar->sizeHint().width();
        span.setLeft(std::max(span.left(), 0));
        // When the levels begin beyond the visible edge, the right side is held at the left one,
        // so the rectangle never gets a negative width.
        span.setRight(std::max(span.left(), std::min(span.right(), shown_right)));
        if (sequential)
            return draw_header(column, 1, span, painter, true, false, true);
        const int top = lower_half_top(content);
        // The common title ends at top - 3, two lines inside its frame, which ends at top - 1. The
        // second call passes title as false, and that alone makes draw_header show the level's
        // name in the lower part.
        draw_header(column, 1, QRect(span.topLeft(), QPoint(span.right(), top - 3)), painter, true, false, true);
        return draw_header(column, 1, QRect(QPoint(content.left(), top), content.bottomRight()), painter,
                           setup_enabled, false, false);
    }
    return draw_header(column, 1, content, painter, true, false, true);
}

// The row argument selects which text is shown and need not be the row being painted. The enabled
// and powerup arguments matter only to the trigger level columns, and title only to their row 1.
bool RURU_VIEW::draw_header(int column, int row, const QRect& rect, QPainter* painter, bool enabled, bool powerup,
                            bool title)
{
    if (column > 23)
        return false;
    const QColor black(Qt::black);
    QString text;
    switch (column) {
        case 0:
        case 1:
        case 2: {
            static const char* const ROW2[] = {"Type", "Alias", "Name"};
            text = QString::fromLatin1(row == 1 ? "Node" : ROW2[column]);
            break;
        }
        case 3:
            text = QStringLiteral("Incremental\nRoute");
            break;
        case 4:
            text = QStringLiteral("Debug Port\nOut");
            break;
        case 5:
            if (row == 1)
                text = QStringLiteral("Data Enable");
            else
                m_tx_manager->get_data_nodes_used(&text);
            break;
        case 6:
            if (row == 1)
                text = QStringLiteral("Trigger Enable");
            else
                m_tx_manager->get_trigger_nodes_used(&text);
            break;
        case 7:
            if (row == 1)
                text = QStringLiteral("Storage Enable");
            else
                m_tx_manager->get_storage_qualifier_nodes_used(&text);
            break;
        case 8:
            text = row == 1 ? QStringLiteral("Storage Qualifier") : QStringLiteral("Transitional");
            break;
        case 9:
            // Row 2 holds the Basic/Advanced selector of the conditional level.
            if (row == 1)
                text = QStringLiteral("Storage Qualifier");
            break;
        case 10:
        case 11:
            if (row == 1)
                text = QStringLiteral("Storage Qualifier");
            else
                return draw_storage_qualifier_header(column, rect, painter);
            break;
        case 22: {
            QRect area = rect;
            const int depth = get_sample_depth();
            // The count is checked before the first time bar is read. Without samples, or with the
            // bar outside 0..depth, no labels are drawn and the column title keeps the whole cell.
            if (depth != 0 && m_timebar_count > 0 && m_timebars[0] >= 0 && m_timebars[0] <= depth) {
                // The labels of the master time bar and of the next sample take the ends of the cell.
                draw_wave_header(rect, painter, 22, row);
                const QFontMetrics metrics(AFCQ_FONT(61));
                int trigger = 0;
                m_tx_manager->get_trigger_position(&trigger);
                // As in the sample header: segmented samples are numbered by position.
                const int master = m_tx_manager->get_data_segment_size() != 0 ? m_timebars[0] : m_timebars[0] - trigger;
                QString first, second;
                int segment = 0;
                get_time_units_string(&first, get_offset_sample_number(master, &segment), false, false);
                get_time_units_string(&second, get_offset_sample_number(master + 1, &segment), false,
                                      false);
                // The title gets only the room the two labels leave. In a narrow column the width
                // falls to 1 or less, and the title is dropped instead of running into the labels.
                area.setLeft(rect.left() + metrics.boundingRect(first).width() + 1);
                area.setRight(rect.right() - metrics.boundingRect(second).width());
            }
            if (area.width() > 1) {
                // "Segment" appears only while both header rows are shown. If one is collapsed,
                // the remaining row reads "Value".
                const bool segment = row == 1 && get_row_height(1) > 0 && get_row_height(2) > 0;
                draw_column_text(area, painter, segment ? QStringLiteral("Segment") : QStringLiteral("Value"),
                                 Qt::darkGray);
            }
            return true;
        }
        case 23: {
            const int depth = get_sample_depth();
            if (depth == 0)
                return true;
            draw_wave_header(rect, painter, 23, row);
            if (row != 2)
                return true;
            // The marks run through the waveforms below the header.
            QRect area;
            // Only the vertical extent of this rectangle is used. Left and right come from the
            // header cell, so the marks keep the horizontal extent the wave header was drawn with.
            get_column_rect(23, &area);
            area.setLeft(rect.left());
            area.setRight(rect.right());
            const int first = get_first_transition();
            const int last = get_last_transition();
            draw_trigger_position(area, painter, first, last, get_transition_width());
            draw_end_of_wave_bar(area, painter, first, last, depth);
            return true;
        }
        default: {
            // The other columns have their own cases and those above 23 returned earlier, so
            // columns 12 to 21 arrive here as levels 0 to 9.
            const int level = column - 12;
            if (row == 2) {
                QRect box = rect;
                return draw_pattern_header(level, &box, painter, false, enabled, powerup);
            }
            if (!title) {
                const char* name = m_tx_manager->get_trigger_level_name(level, -1);
                return draw_condition_header(ruru_shown_name(name), rect, painter, enabled);
            }
            text = QStringLiteral("Trigger Conditions");
            break;
        }
    }
    // Text stays empty for row 2 of column 9, or when the manager supplies none for a usage count,
    // and then nothing is drawn.
    if (!text.isEmpty())
        draw_column_text(rect, painter, text, black);
    return true;
}

bool RURU_VIEW::get_name_item_rect(int node, QRect* rect)
{
    return get_item_rect(node + HEADER_ROW_COUNT, 2, rect);
}

// Gives the part of a column below the three header rows, taking its left and right from the
// column's cell in row 0. The return value tells whether that cell is shown. The rectangle is
// written in either case, and a caller that only needs the answer may pass null.
bool RURU_VIEW::get_column_rect(int column, QRect* rect)
{
    QRect cell;
    const bool shown = get_item_rect(0, column, &cell);
    if (rect != nullptr) {
        const int top = get_row_height(0) + get_row_height(1) + get_row_height(2) + 3;
        *rect = QRect(QPoint(cell.left(), top), QPoint(cell.right(), contentsRect().bottom() - contentsRect().top()));
    }
    return shown;
}

bool RURU_VIEW::draw_node_item(int row, int column, const QRect& content, QPainter* painter, bool first_visible_row,
                               bool setup_enabled, bool trigger_enabled, bool selected, bool powerup,
                               bool incremental_compile)
{
    const int node = row - HEADER_ROW_COUNT;
    const RURU_NODE handle(m_tx_manager, node, -1);
    // Together with the 2-pixel inset of the content this is exactly the area draw_rect fills for
    // a selected row, so the grey of an unavailable cell covers the selection colour completely.
    const QRect grown = content.adjusted(-1, -1, 0, 0);
    bool partial = false;
    switch (column) {
        case 0: {
            const bool inverted = handle.is_signal_inverted(&partial);
            return draw_type(handle.get_type(), handle.is_parent(), inverted, partial, content, painter);
        }
        case 1:
            return draw_in(ruru_shown_name(handle.get_alias()), content, painter);
        case 2:
            return draw_name(QString::fromUtf8(handle.get_name()), node, int(handle.get_parent()), selected,
                             incremental_compile, content, painter);
        case 3:
        // Node rows have no content in these columns; only the frame from draw_rect shows.
        case 4:
            return false;
        case 5:
        case 6:
        case 7: {
            const bool state = column == 5   ? handle.is_data_enabled(&partial)
                               : column == 6 ? handle.is_trigger_enabled(&partial, -4)
                                             : handle.is_storage_enabled(&partial);
            // With the setup locked the cell is greyed, yet its box can still be live:
            // is_reroute_enabled decides for each node from the current state, and is told whether
            // this is the trigger column or one of the other two.
            bool enabled = true;
            if (!setup_enabled) {
                painter->fillRect(grown, AFCQ_BRUSH(22));
                enabled = is_reroute_enabled(node, column != 6, state);
            }
            return draw_checkbox(state, content, painter, true, enabled, partial, false);
        }
        case 8: {
            // A node that is not enabled for storage gets an unchecked, disabled box, and its
            // transition setting is not asked for at all.
            if (!handle.is_storage_enabled(nullptr)) {
                painter->fillRect(grown, AFCQ_BRUSH(22));
                return draw_checkbox(false, content, painter, true, false, false, powerup);
            }
            // While trigger editing is off the query is short-circuited, so the box is drawn
            // unchecked and partial keeps its initial false.
            const bool state = trigger_enabled && handle.is_transition_enabled(&partial);
            const bool enabled = trigger_enabled && !m_tx_manager->is_disable_storage_qualifier_enabled(-1);
            if (!enabled)
                painter->fillRect(grown, AFCQ_BRUSH(22));
            return draw_checkbox(state, content, painter, true, enabled, partial, powerup);
        }
        case 22:
        case 23:
            // The value at the master time bar and the waveform; without data the first row
            // of the waveform column says why.
            draw_wave_cell(node, column, content, painter, selected, first_visible_row);
            return true;
        default:
            break;
    }
    // Columns 9 to 21: the condition at level column - 12.
    const int level = column - 12;
    // Columns 9, 10 and 11 give levels -3, -2 and -1, and column 12 gives level 0. The handle and
    // manager calls below take these negative numbers as they are, so the offset must stay in step
    // with the column numbering.
    const bool editable = trigger_enabled && m_tx_manager->is_pattern_enabled(level)
                          && !m_tx_manager->is_advanced_trigger(level, -1);
    // A node that takes no part in this level's condition shows an empty grey cell, without any
    // pattern.
    if (!handle.is_trigger_enabled(nullptr, level)) {
        painter->fillRect(grown, AFCQ_BRUSH(22));
        return true;
    }
    // A parent row hands over its node index so that the bus can be drawn as a whole, while any
    // other row draws just its own pattern for the level.
    if (handle.is_parent())
        return draw_bus_trigger(node, level, content, painter, editable, selected, powerup);
    draw_trigger(handle.get_trigger_pattern(level), content, painter, editable, selected, powerup);
    return true;
}

QSize RURU_VIEW::sizeHint() const
{
    // Small enough for the 258-pixel node pane of the advanced pages; the view takes any
    // room it is given.
    return QSize(240, 320);
}
