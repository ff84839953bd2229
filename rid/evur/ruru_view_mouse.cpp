// The view's mouse: the cell under the pointer, the hover cursor a press then acts by, the
// press in each column and header row, click selection with Shift and Ctrl, row drags from
// the view and the drop place while they move, double clicks and the column menus.

#include "ruru_view.h"

#include "afcq_action.h"
#include "qui_frame.h"
#include "ruru_assert.h"
#include "ruru_frame_wnd.h"
#include "ruru_node.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_view_edit.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDrag>
#include <QDragMoveEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>

namespace {

// Turns pointer events into cells and then into actions on the view. find_item maps a point to a
// row, counted from the first header row, and a node index is that row minus HEADER_ROW_COUNT. A
// mouse move stores what is on offer in m_hover and the next press acts by it, so the press relies
// on an earlier move. The press goes first to press_cell, which may use it up, and otherwise to
// press_select, which selects rows or runs a row drag. While rows are dragged, dragMoveEvent marks
// the drop place; a release ends a time-bar move or a zoom.
const char* const SOURCE = "rid/evur/ruru_view";

const char* const ROW_DRAG_FORMAT = "RURU_NODE_CLIPBOARD_FORMAT";
constexpr int DRAG_SCROLL_INTERVAL_MS = 100;
constexpr int PLUGIN_DISPLAY_TYPE = 12;
constexpr AFCQ_ACTION_ENUM ACTION_ADD_NODES = 283;
constexpr AFCQ_CURSOR_ENUM CURSOR_ZOOM_IN = 1;
constexpr AFCQ_CURSOR_ENUM CURSOR_ZOOM_OUT = 2;
constexpr int HINT_ENABLES = 0x20000005;
constexpr int HINT_CONDITIONS = 0x20000001;

// Holds one runner shared by all views. The static sits inside the function, so it is built at the
// first call and does not depend on the order in which globals are initialised.
RURU_VIEW::DRAG_RUNNER& drag_runner()
{
    static RURU_VIEW::DRAG_RUNNER s_runner;
    return s_runner;
}

// Subtracting 12 from one of these columns gives the trigger level used throughout this code:
// column 9 is level -3, column 12 is level 0 and column 21 is level 9.
bool is_condition_column(int column)
{
    return column >= 9 && column <= 21;
}

}  // namespace

// Replaces QDrag::exec in drag_rows for every view. An empty runner brings exec back, because
// drag_rows tests the runner before it calls it.
void RURU_VIEW::set_drag_runner(DRAG_RUNNER runner)
{
    drag_runner() = std::move(runner);
}

// ---- Cells under a point ----

// Neighbouring rows and columns share their border lines; a point on one belongs to the
// upper row and the left column.
bool RURU_VIEW::find_item(const QPoint& point, int* row, int* column, QRect* rect)
{
    const int count = m_tx_manager->get_node_count(-1);
    const int scrolled = get_scroll_pos(Qt::Vertical);
    int y = 0;
    int node_rows = 0;
    for (int r = 0; r < count + HEADER_ROW_COUNT; ++r) {
        const int h = get_row_height(r);
        if (h <= 0)
            continue;
        // The scroll position counts shown node rows, so hidden rows are skipped before this test
        // and header rows never scroll. With a position of 2, the first two shown node rows are
        // passed over without adding to y, and the third is laid directly under the headers.
        if (r >= HEADER_ROW_COUNT && ++node_rows <= scrolled)
            continue;
        // The extra pixel takes in the shared border. With rows 20 high from y = 0, the first row
        // answers for y up to 21, although the second one starts at 20.
        if (y + h + 1 >= point.y()) {
            int x = get_column_offset();
            for (int c = 0; c < COLUMN_COUNT; ++c) {
                const int w = get_column_width(c);
                if (w <= 0)
                    continue;
                if (x + w + 1 >= point.x()) {
                    if (row != nullptr)
                        *row = r;
                    if (column != nullptr)
                        *column = c;
                    // The rectangle includes both border lines, so neighbouring cells overlap by a
                    // pixel or two. The edge distances in mouseMoveEvent and find_drop_item are
                    // measured from these coordinates.
                    if (rect != nullptr)
                        rect->setCoords(x, y, x + w + 1, y + h + 1);
                    return true;
                }
                x += w;
            }
        }
        y += h;
    }
    // On a miss the row is one past the last node row, which makes the node index equal to the
    // node count. The column and rectangle are left untouched, so a caller that reads them after a
    // miss must set them beforehand. A point to the right of the last column is also a miss.
    if (row != nullptr)
        *row = count + HEADER_ROW_COUNT;
    return false;
}

// Converts the row to a node index. Header rows come out negative in both modes. A point on no
// cell gives -1 when strict and the node count otherwise, so callers that are not strict must
// check the upper bound too.
int RURU_VIEW::find_item(const QPoint& point, bool strict)
{
    int row = 0;
    if (!find_item(point, &row, nullptr, nullptr) && strict)
        return -1;
    return row - HEADER_ROW_COUNT;
}

// Applies a click to the selection and returns the unclamped index, which can be negative or equal
// to the node count. Without Shift it adds the row and does not clear the others; press_select
// clears them first unless Ctrl is held.
int RURU_VIEW::select_item(const QPoint& point)
{
    const int index = find_item(point, false);
    const int count = fit_selection();
    const int focus = m_focus_item;
    // Shift leaves m_focus_item alone, so several Shift clicks in a row pivot on the same row:
    // with the focus on 5, a click on 2 selects 2 to 5, and a following click on 7 selects 5 to 7.
    if (afcq_keyboard_modifiers() & Qt::ShiftModifier) {
        std::fill(m_selection.begin(), m_selection.end(), false);
        // The range runs between the focus row and the row clicked, within the list.
        int first = index > focus ? focus : index;
        int last = index > focus ? index : focus;
        first = std::max(first, 0);
        last = std::min(last, count - 1);
        for (int i = first; i <= last; ++i)
            m_selection[std::size_t(i)] = true;
    } else if (index >= 0 && index < count) {
        select_item(index, true);
        m_focus_item = index;
    } else {
        // A click outside the list selects nothing but moves the focus to the nearer end, ready
        // for a later Shift click. With an empty list the focus can become -1, which the clamping
        // of the range above tolerates.
        m_focus_item = index < 0 ? 0 : count - 1;
    }
    update();
    return index;
}

// Splits a row into three zones and returns the node index to drop at, with `before` telling which
// side. For a row with its top at 0 and its bottom at 21, y below 7 drops before it, 7 to 15 drops
// on it with `before` false, and 16 or more looks for the next row. The node count is returned for
// a place after the whole list.
int RURU_VIEW::find_drop_item(const QPoint& point, bool* before)
{
    const int count = m_tx_manager->get_node_count(-1);
    int row = 0;
    QRect rect;
    int result = count;
    bool is_before = false;
    if (find_item(point, &row, nullptr, &rect)) {
        if (point.y() > rect.bottom() - 6) {
            // The lower edge of a row drops before the next shown row, past the members of
            // a collapsed group.
            int next = 0;
            // Probing 8 pixels down always leaves the current row, since this zone begins at most
            // 5 pixels above its bottom. Below the last row the probe finds nothing, and the
            // result stays at the end of the list.
            if (find_item(point + QPoint(0, 8), &next, nullptr, nullptr)) {
                result = next - HEADER_ROW_COUNT;
                is_before = true;
            }
        } else {
            result = row - HEADER_ROW_COUNT;
            is_before = point.y() < rect.top() + 7;
        }
    }
    // The last header row has index -1 and stands for the end of the list. Header rows above it
    // keep a lower negative index, which the overload that marks the drop place refuses.
    if (result == -1) {
        result = count;
        is_before = false;
    }
    if (before != nullptr)
        *before = is_before;
    return result;
}

// ---- Editing rules of the enable boxes ----

bool RURU_VIEW::is_reroute_enabled(int node, bool data_column, bool currently_on)
{
    if (!m_tx_manager->is_edit_allowed(RURU_EDIT_ROUTE))
        return false;
    // Beyond that, "Allow incremental route changes only" lets only incremental-route taps
    // change, and only into the nodes allocated.
    if (m_tx_manager->get_lock_mode(true) == RURU_LOCK_MODE_ALLOW_ALL)
        return true;
    if (node == -1)
        return false;
    if (int(m_tx_manager->get_node_tap_mode(node, -1)) == 0)
        return false;
    const bool data_free = m_tx_manager->get_data_nodes_allocated(-1) > m_tx_manager->get_data_nodes_used(-1);
    const bool trigger_free
        = m_tx_manager->get_trigger_nodes_allocated(-1) > m_tx_manager->get_trigger_nodes_used(-1);
    const RURU_NODE row(m_tx_manager, node, -1);
    bool allowed = false;
    // Switching data on needs a free data node: with 32 allocated and 32 used it is refused.
    // Switching it off is allowed when the row's trigger is already on or a trigger node is free.
    // The other branch mirrors this with the two roles exchanged.
    if (data_column)
        allowed = currently_on ? (row.is_trigger_enabled(nullptr, -4) || trigger_free) : data_free;
    else
        allowed = currently_on ? (row.is_data_enabled() || data_free) : trigger_free;
    return allowed;
}

// ---- Hover ----

void RURU_VIEW::set_hover(HOVER hover)
{
    m_hover = hover;
    switch (hover) {
        case HOVER_TEXT:
            setCursor(Qt::IBeamCursor);
            break;
        case HOVER_SIZE_TIMEBAR:
            setCursor(Qt::SizeHorCursor);
            break;
        case HOVER_SPLIT:
            setCursor(Qt::SplitHCursor);
            break;
        case HOVER_INSERT_TIMEBAR:
            setCursor(Qt::PointingHandCursor);
            break;
        case HOVER_ZOOM_IN:
            setCursor(afcq_get_cursor(CURSOR_ZOOM_IN));
            break;
        case HOVER_ZOOM_OUT:
            setCursor(afcq_get_cursor(CURSOR_ZOOM_OUT));
            break;
        default:
            setCursor(Qt::ArrowCursor);
            break;
    }
}

void RURU_VIEW::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    // Both drags return before the hover is worked out again. Otherwise m_hover would change as
    // soon as the pointer left the border or time bar, and the drag would break off.
    if (event->buttons() & Qt::LeftButton) {
        // A column border grabbed at the press follows the pointer.
        if (m_hover == HOVER_SPLIT && m_resize_column != -1) {
            set_column_width(m_resize_column, point);
            update();
            return;
        }
        if (dragging_current_timebar()) {
            drag_current_timebar(point, true);
            update();
            return;
        }
    }

    int row = 0;
    int column = 0;
    QRect rect;
    if (!find_item(point, &row, &column, &rect)) {
        m_resize_column = -1;
        set_hover(HOVER_ARROW);
        return;
    }
    int depth = 0;
    m_tx_manager->get_data_sample_depth(&depth, -1);

    if (row == 0 && column == 23 && depth != 0) {
        set_hover(find_timebar(point) != -1 ? HOVER_SIZE_TIMEBAR : HOVER_INSERT_TIMEBAR);
        return;
    }
    if (row == 1 || row == 2) {
        // Both sides of a border resize the column on its left. If one column is laid from 50 to
        // 100 and the next starts at 100, x from 99 to 101 still belongs to the first and is
        // caught by the right-edge test, while 102 belongs to the second and is caught here.
        if (point.x() < rect.left() + 3 && column > 0) {
            // The border belongs to the nearest shown column on the left.
            int left = column - 1;
            // Hidden columns have no border to grab, so they are stepped over. The walk stops at
            // column 0 even if that one is hidden.
            while (left > 0 && get_column_width(left) == 0)
                --left;
            m_resize_column = left;
            set_hover(HOVER_SPLIT);
            return;
        }
        if (point.x() > rect.right() - 3 && column <= 22) {
            m_resize_column = column;
            set_hover(HOVER_SPLIT);
            return;
        }
    }

    // Reached only when the pointer is on no column border. Clearing the column keeps a later drag
    // from resizing the one grabbed before.
    m_resize_column = -1;
    const int node = row - HEADER_ROW_COUNT;
    HOVER hover = HOVER_ARROW;
    if (column == 23 && row >= 1 && depth != 0) {
        hover = (afcq_keyboard_modifiers() & Qt::ShiftModifier) ? HOVER_ZOOM_OUT : HOVER_ZOOM_IN;
    } else if (node >= 0 && (column == 1 || column == 4)) {
        hover = HOVER_TEXT;
    } else if (node >= 0 && is_condition_column(column) && is_parent_item(node)) {
        const int level = column - 12;
        // press_cell repeats these conditions before it opens an edit, so a rule added here must
        // be added there as well.
        if (RURU_NODE(m_tx_manager, node, -1).is_trigger_enabled(nullptr, level)
            && m_tx_manager->is_pattern_enabled(level)
            && (!m_tx_manager->is_advanced_trigger(level, -1)
                || m_tx_manager->is_advanced_trigger_pattern_enabled(level, -1))
            && is_trigger_enabled())
            hover = HOVER_TEXT;
    } else if (row == 1 && column >= 12 && column <= 21 && !m_tx_manager->is_sequential_mode(-1)
               && is_setup_enabled()) {
        hover = HOVER_TEXT;
    }
    set_hover(hover);
}

// ---- Press ----

void RURU_VIEW::mousePressEvent(QMouseEvent* event)
{
    // A press with the right button down is left to contextMenuEvent, which needs the selection as
    // it stood to decide whether to keep it.
    if (event->buttons() & Qt::RightButton)
        return;
    const QPoint point = event->position().toPoint();
    int row = 0;
    int column = 0;
    QRect rect;
    if (!find_item(point, &row, &column, &rect)) {
        select_all_items(false);
        update();
        return;
    }
    // A press on a column border skips the cell's own action, so starting a resize cannot open an
    // edit in the header. For the other presses, true from press_cell means the press is used up,
    // and the row selection is cleared.
    if (!((row == 1 || row == 2) && m_hover == HOVER_SPLIT) && press_cell(event, row, column, rect)) {
        select_all_items(false);
        update();
        return;
    }
    press_select(event, column, rect);
}

// Returns true when the press is used up, even if nothing changed, and false when it should go on
// to select or drag rows. Boxes that are missed or may not change return false, so a click there
// still selects the row.
bool RURU_VIEW::press_cell(QMouseEvent* event, int row, int column, const QRect& rect)
{
    const QPoint point = event->position().toPoint();
    const bool left = event->button() == Qt::LeftButton;
    const int node = row - HEADER_ROW_COUNT;

    if (is_condition_column(column)) {
        const int level = column - 12;
        if (row == 2) {
            // Patterns are toggled from this header row in sequential mode, whereas the edits
            // opened from row 1 need that mode to be off. The press counts as used whichever way
            // the test goes.
            if (m_tx_manager->is_sequential_mode(-1) && !m_tx_manager->is_segmented_acquisition_trigger(level)
                && hit_test(row, column, point, rect) && is_trigger_enabled()) {
                m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
                m_tx_manager->toggle_pattern(level);
                m_tx_manager->end_action(RURU_CHECK_COMPILATION_STATUS(2), -1);
                m_tx_manager->update_all_views(nullptr, HINT_CONDITIONS);
            }
            return true;
        }
        if (m_hover != HOVER_TEXT || !left)
            return false;
        if (row == 1 && column >= 12 && !m_tx_manager->is_sequential_mode(-1) && is_setup_enabled()) {
            open_edit(-1, column);
            return true;
        }
        // The conditions are tested again because m_hover dates from the last mouse move and the
        // setup may have changed since. If they no longer hold, the stale text cursor is put back
        // to an arrow and the press does nothing else.
        if (node >= 0 && is_parent_item(node) && RURU_NODE(m_tx_manager, node, -1).is_trigger_enabled(nullptr, level)
            && m_tx_manager->is_pattern_enabled(level)
            && (!m_tx_manager->is_advanced_trigger(level, -1)
                || m_tx_manager->is_advanced_trigger_pattern_enabled(level, -1))
            && is_trigger_enabled()) {
            open_edit(node, column);
            return true;
        }
        set_hover(HOVER_ARROW);
        return true;
    }

    if (column == 23) {
        if (!left)
            return true;
        if (row == 0 && m_hover == HOVER_INSERT_TIMEBAR) {
            insert_timebar(point);
            save_timebars();
            update();
        } else if (row == 0 && m_hover == HOVER_SIZE_TIMEBAR) {
            // Starts a time-bar drag that mouseMoveEvent continues and mouseReleaseEvent drops and
            // saves. A newly inserted bar is saved at once instead.
            set_current_timebar(point);
        } else if (row >= 1 && is_zoom_hover()) {
            select_all_items(false);
            start_drag_rect(point);
        }
        return true;
    }
    if (row < HEADER_ROW_COUNT)
        return true;

    const RURU_NODE handle(m_tx_manager, node, -1);
    // Wraps one change in begin_action and end_action and then refreshes the views. The change is
    // made on a second RURU_NODE because `handle` is const and cannot call the toggling methods.
    const auto toggle = [&](void (RURU_NODE::*change)(), RURU_EDIT_KIND kind) {
        m_tx_manager->begin_action(-1, kind);
        RURU_NODE target(m_tx_manager, node, -1);
        (target.*change)();
        m_tx_manager->end_action(RURU_CHECK_COMPILATION_STATUS(1), -1);
        m_tx_manager->update_all_views(nullptr, HINT_ENABLES);
        return true;
    };
    switch (column) {
        case 2:
            if (hit_test(row, column, point, rect) && toggle_item(node, true)) {
                update();
                return true;
            }
            return false;
        case 1:
            // on_node_set_alias takes no argument, so the row is handed over in m_edit_node, which
            // has to be set first.
            m_edit_node = node;
            on_node_set_alias();
            return true;
        case 5:
            if (is_reroute_enabled(node, true, handle.is_data_enabled()) && hit_test(row, column, point, rect))
                return toggle(&RURU_NODE::toggle_data, RURU_EDIT_ROUTE);
            return false;
        case 6:
            if (is_reroute_enabled(node, false, handle.is_trigger_enabled(nullptr, -4))
                && hit_test(row, column, point, rect))
                return toggle(&RURU_NODE::toggle_trigger, RURU_EDIT_ROUTE);
            return false;
        case 7:
            // Storage follows the trigger side of the rule, but with its own state as the current
            // one.
            if (is_reroute_enabled(node, false, handle.is_storage_enabled()) && hit_test(row, column, point, rect))
                return toggle(&RURU_NODE::toggle_storage, RURU_EDIT_ROUTE);
            return false;
        case 8:
            // The transition box needs storage to be on for the row. It is a run-time edit, so the
            // routing rule does not apply to it.
            if (is_trigger_enabled() && !m_tx_manager->is_disable_storage_qualifier_enabled(-1)
                && handle.is_storage_enabled() && hit_test(row, column, point, rect))
                return toggle(&RURU_NODE::toggle_transition, RURU_EDIT_RUNTIME);
            return false;
        default:
            return false;
    }
}

// Selects on the press, except on a row already selected, where a drag is tried first. Collapsing
// a multiple selection before the drag would leave one row to move instead of all of them.
void RURU_VIEW::press_select(QMouseEvent* event, int column, const QRect& rect)
{
    const QPoint point = event->position().toPoint();
    const Qt::KeyboardModifiers modifiers = afcq_keyboard_modifiers();
    const auto record = [&](int item) {
        m_press_item = item;
        m_press_point = point;
        m_move_point = point;
    };
    if (modifiers & Qt::ShiftModifier) {
        record(select_item(point));
        return;
    }
    const int pressed = find_item(point, false);
    if (!is_item_selected(pressed)) {
        if (!(modifiers & Qt::ControlModifier))
            select_all_items(false);
        record(select_item(point));
        return;
    }

    // The drag runs to its end inside this call. True means it was dropped or had gone over the
    // view, and then the press must not change the selection.
    if (drag_rows())
        return;

    // The press was a click on a selected row.
    if (modifiers & Qt::ControlModifier) {
        record(select_item(point));
        return;
    }
    if (!rect.contains(point))
        return;
    // Counted before the selection is cleared. With three rows selected, a click on a name reduces
    // them to one and does not rename; the next click finds one selected row and does.
    const int selected_before = get_selection_count();
    select_all_items(false);
    const int item = select_item(point);
    record(item);
    // A second click on the name of the only selected row renames it.
    if (is_item_selected(item) && column == 2 && selected_before == 1 && !m_tx_manager->is_wizard_mode()
        && !m_tx_manager->is_advanced_mode(nullptr) && !m_tx_manager->is_veltor_generated()) {
        m_edit_node = item;
        on_node_rename();
    }
}

bool RURU_VIEW::drag_rows()
{
    auto* data = new QMimeData;
    // The payload is empty and the format name alone marks the drag. setMimeData passes the
    // ownership of the data to the QDrag.
    data->setData(QString::fromLatin1(ROW_DRAG_FORMAT), QByteArray());
    m_drag_entered = false;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);

    auto* timer = new QTimer(this);
    // The scrolling while rows are dragged belongs to the drop side of the view.
    ruru_connect(timer, SIGNAL(timeout()), this, SLOT(on_drag_scroll()));
    timer->start(DRAG_SCROLL_INTERVAL_MS);

    const Qt::DropActions actions
        = m_tx_manager->is_data_mode(-1) ? (Qt::CopyAction | Qt::MoveAction) : Qt::DropActions(Qt::MoveAction);
    // Set for the whole run of the nested drag loop, in which dragMoveEvent is called. It lets the
    // moves through when the event does not name this view as its source.
    m_dragging_rows = true;
    const Qt::DropAction result = drag_runner() ? drag_runner()(this, drag, actions) : drag->exec(actions);
    m_dragging_rows = false;
    delete timer;
    drag->deleteLater();

    if (result != Qt::IgnoreAction)
        return true;
    reset_drop_item();
    // A drag that went over the view and was not dropped leaves the selection as it was.
    return m_drag_entered;
}

void RURU_VIEW::open_edit(int node, int column)
{
    m_edit = new RURU_EDIT(this, m_tx_manager, node, column);
}

// ---- Drags over the view ----

void RURU_VIEW::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->proposedAction() == Qt::IgnoreAction)
        RURU_REPORT("action != Qt::IgnoreAction", SOURCE);
    if (event->source() != this && !m_dragging_rows)
        return;

    const auto refuse = [&] {
        event->ignore();
        reset_drop_item();
        update();
    };
    // Rows move only where the setup may be edited.
    if (!is_setup_enabled() || !find_drop_item(event->position().toPoint())) {
        refuse();
        return;
    }
    event->accept();
    update();
}

// Marks the drop place first and takes the mark away again if the place is refused. Dropping at a
// selected row is refused on either side of it, while the place after the whole list is allowed.
bool RURU_VIEW::find_drop_item(const QPoint& point)
{
    bool before = false;
    const int item = find_drop_item(point, &before);
    set_drop_item(item, before);
    bool refused = item < 0 || is_item_selected(item);
    // Rows cannot join a group shown with plug-in symbols: its width is the plug-in's.
    const int group = refused ? -1 : get_drop_group(item, before);
    if (group != -1) {
        // Starts at 0, which differs from the plug-in type, so a call that sets nothing does not
        // refuse the drop.
        SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_DATA_GROUP_DISPLAY_TYPE(0);
        m_tx_manager->get_node_group_display_type(group, &type);
        refused = int(type) == PLUGIN_DISPLAY_TYPE;
    }
    if (refused)
        reset_drop_item();
    return !refused;
}

// Returns the group a drop would join, or -1. With a group at row 4 and members 5 and 6, dropping
// after 4 targets member 5 and dropping after 6 uses the last-member test; both walk up to 4.
// Dropping before 4 or before a plain row 7 joins nothing.
int RURU_VIEW::get_drop_group(int item, bool before)
{
    const int count = m_tx_manager->get_node_count(-1);
    if (item < 0 || item >= count)
        return -1;
    // Rows dropped before a member, or after the last member of a group, become members.
    const int target = before ? item : item + 1;
    int member = -1;
    if (target < count && m_tx_manager->is_group_member(target))
        member = target;
    else if (!before && m_tx_manager->is_last_group_member(item))
        member = item;
    for (int r = member - 1; member != -1 && r >= 0; --r)
        if (m_tx_manager->is_group_node(r))
            return r;
    return -1;
}

// ---- Release, double click, menus ----

void RURU_VIEW::mouseReleaseEvent(QMouseEvent* event)
{
    // buttons() lists the buttons still held after this release, so the test does not stop the
    // release of the right button itself, which zooms out below.
    if (event->buttons() & Qt::RightButton)
        return;
    const QPoint point = event->position().toPoint();
    if (dragging_current_timebar()) {
        drop_current_timebar(point);
        save_timebars();
        save_scroll_pos();
    } else if (is_zoom_hover()) {
        if (event->button() == Qt::RightButton)
            zoom_out(&point, nullptr);
        else
            zoom_drag_rect();
    }
    set_base_selection();
}

void RURU_VIEW::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers the second press of a double click here and not to mousePressEvent. As the base
    // handler is not called, a quick second click on a cell neither toggles a box nor starts a
    // rename.
    if (m_frame_wnd == nullptr || m_frame_wnd->is_main_window() || event->button() != Qt::LeftButton)
        return;
    if (find_item(event->position().toPoint(), nullptr, nullptr, nullptr))
        return;
    m_tx_manager->get_action(ACTION_ADD_NODES, QVariant())->trigger();
}

void RURU_VIEW::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_frame_wnd == nullptr)
        return;
    int row = 0;
    int column = -1;
    const bool found = find_item(event->pos(), &row, &column, nullptr);
    int key = column;
    // Falls back to the menu of column 2 for a miss or for a column without a menu of its own.
    if (!found || column == -1 || !m_column_menus.contains(column))
        key = 2;

    if (found && row < HEADER_ROW_COUNT) {
        if (column != 23) {
            key = 2;
        } else {
            // The time-bar commands act here, on the time-bar row and the ruler lines below it
            // alike (never on a sample an earlier right-click chose); like a click, they keep
            // within the samples.
            const int sample = find_transition(event->pos(), true);
            m_context_sample = sample == -1 ? -1 : clamp_to_samples(sample);
        }
    } else {
        if (found && column == 23)
            return;
        if (found && is_condition_column(column))
            m_context_level = column - 12;
        const int node = row - HEADER_ROW_COUNT;
        // A right-click inside the selection keeps it, so the menu can act on all selected rows.
        // On any other row the selection is replaced before the menu opens.
        if (!is_item_selected(node)) {
            select_all_items(false);
            select_item(node, true);
            update();
        }
    }
    // popup returns at once, before a command is chosen, so the sample and level the menu was
    // opened for are kept in members and not in locals.
    if (QMenu* menu = m_column_menus.value(key, nullptr))
        menu->popup(afcq_cursor_pos());
}
