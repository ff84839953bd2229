// Drops on the node list: the view's own rows (moved, or copied in the Data tab), node-finder
// lists and typed names; the auto-scroll of a row drag and the rubber band.

#include "ruru_view.h"

#include "afcq_action.h"
#include "afcq_data_transfer.h"
#include "ruru_assert.h"
#include "ruru_tx_manager.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QRegularExpression>
#include <QScrollBar>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";
const char* const NODE_CLIPBOARD_FORMAT = "RURU_NODE_CLIPBOARD_FORMAT";

// Null mime data counts as no match, here and in is_node_finder_drag, so callers may ask before
// testing the pointer.
bool is_own_drag(const QMimeData* data)
{
    return data != nullptr && data->hasFormat(QLatin1String(NODE_CLIPBOARD_FORMAT));
}

bool is_node_finder_drag(const QMimeData* data)
{
    return data != nullptr && data->hasFormat(QLatin1String(AFCQ_INSTANCE_NAME_LIST_MIME_TYPE));
}

}  // namespace

// The geometry is set before the band is shown, so a hidden band does not flash up at its old
// place.
void RURU_VIEW::draw_drag_rect()
{
    m_rubber_band.setGeometry(m_drag_rect);
    m_rubber_band.show();
}

// ---- Drag enter and leave ----

void RURU_VIEW::dragEnterEvent(QDragEnterEvent* event)
{
    m_drag_entered = true;
    const Qt::DropAction action = event->proposedAction();
    RURU_CHECK(action != Qt::IgnoreAction, SOURCE);

    const QMimeData* data = event->mimeData();
    // Null data matches none of the three formats and is refused here, so the tests below work on
    // real data.
    if (!is_own_drag(data) && !is_node_finder_drag(data) && (data == nullptr || !data->hasText())) {
        event->ignore();
        return;
    }
    // Own rows are decided first: wizard mode does not stop them, and they return before the tab
    // switch below, so a drag inside the Data tab stays there.
    if (is_own_drag(data)) {
        // Rows move only where the setup may be edited.
        if (is_setup_enabled())
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    if (m_tx_manager->is_wizard_mode() || !is_setup_enabled()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Only an accepted drag from outside gets here, and it switches the tab on entering, before
    // the drop.
    if (!m_tx_manager->is_setup_mode()) {
        m_tx_manager->set_int_state(-1, "active tab", 1);
        m_tx_manager->update_all_views(nullptr, 0x20000041);
    }
}

void RURU_VIEW::dragLeaveEvent(QDragLeaveEvent*)
{
    reset_drop_item();
    update();
}

// ---- Auto-scroll ----

void RURU_VIEW::on_drag_scroll()
{
    static constexpr int s_scroll_inset = 23;
    QScrollBar* bar = m_vertical_scroll_bar;
    if (bar->isHidden())
        return;

    // The band is the area where the pointer causes no scrolling: below the three header rows, and
    // shorter by the inset at each end that can still scroll. With a view of y 0 to 299, headers
    // of 60 in total and the bar midway, it runs from 83 to 276.
    QRect band = rect();
    band.setTop(band.top() + get_row_height(0) + get_row_height(1) + get_row_height(2));
    if (bar->value() > bar->minimum())
        band.setTop(band.top() + s_scroll_inset);
    if (bar->value() < bar->maximum())
        band.setBottom(band.bottom() - s_scroll_inset);

    const QPoint point = mapFromGlobal(afcq_cursor_pos());
    if (band.contains(point))
        return;
    // Each call scrolls by one step at most. In the example y 60 to 82 scrolls up and 277 to 299
    // down; a pointer over the headers or outside the view scrolls nothing.
    if (point.y() >= band.top() - s_scroll_inset && point.y() < band.top() && bar->value() > bar->minimum())
        bar->setValue(bar->value() - 1);
    else if (point.y() > band.bottom() && point.y() <= band.bottom() + s_scroll_inset
             && bar->value() < bar->maximum())
        bar->setValue(bar->value() + 1);

    // The rows moved under the pointer: the drop goes where the pointer is now, not to the
    // end of the list.
    reset_drop_item();
    find_drop_item(mapFromGlobal(afcq_cursor_pos()));
    save_scroll_pos();
    update();
}

// ---- Drop ----

void RURU_VIEW::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const bool node_finder = is_node_finder_drag(data);
    // A node-finder list that also carries text is inserted as a list, not split into names.
    const bool text = !node_finder && data != nullptr && data->hasText();
    // The lock or the acquisition may have changed since the drag entered.
    const bool allowed = (!m_tx_manager->is_wizard_mode() || !(node_finder || text)) && is_setup_enabled();
    // Wizard mode refuses lists and text only; own rows need just the enabled setup. Qt sends no
    // leave event after a drop, so a refusal has to clear the drop position itself.
    if (!allowed) {
        event->ignore();
        reset_drop_item();
        update();
        return;
    }

    // Rows may have gone since the pointer last moved: with 5 rows left, an index of 5 or more
    // names no row.
    if (m_drop_item >= m_tx_manager->get_node_count(-1))
        reset_drop_item();
    const Qt::DropAction action = event->proposedAction();
    RURU_CHECK(action == Qt::MoveAction || action == Qt::CopyAction, SOURCE);

    // No branch returns between begin_action and end_action, so the action is closed even when
    // nothing is inserted.
    m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
    if (node_finder) {
        AFCQ_DATA_TRANSFER_MANAGER* data_transfer_manager = AFCQ_DATA_TRANSFER_MANAGER::get_instance();
        if (RURU_CHECK(data_transfer_manager != NULL, SOURCE))
            m_tx_manager->insert_nodes(data_transfer_manager->get_instance_name_list_transfer_data(data));
    } else if (text) {
        const SDR_DATA_WIRE_TAP_MODE tap_mode =
            m_tx_manager->is_incremental_compile() ? SDR_TAP_POST_FITTING : SDR_TAP_PRE_SYNTHESIS;
        // Blanks around and between the names are no names.
        static const QRegularExpression s_blanks(QStringLiteral("\\s+"));
        // The text " clk  rst\n" gives the two names clk and rst; text of blanks alone gives an
        // empty list.
        m_tx_manager->insert_checked_nodes(data->text().split(s_blanks, Qt::SkipEmptyParts), tap_mode);
    } else if (action == Qt::MoveAction || action == Qt::CopyAction) {
        drop_selected_rows(action == Qt::CopyAction);
    }
    m_tx_manager->end_action(RURU_CHECK, -1);
    // The drop position and the selection are the input of drop_selected_rows and count rows as
    // they were before the drop, so both are cleared only after it.
    reset_drop_item();
    select_all_items(false);
    m_tx_manager->update_all_views(nullptr, 0x20000007);
    event->acceptProposedAction();
}

// Works in two passes. The first completes the selection to whole groups and dissolves them when
// the target lies in a group; the second moves or copies the selected rows run by run, so that
// they keep their order.
void RURU_VIEW::drop_selected_rows(bool copy)
{
    bool before = false;
    const int drop_item = get_drop_item(&before);
    // The target is the index of the row the dropped rows go in front of: dropping on row 4 gives
    // 4 for its upper side and 5 otherwise.
    int target = drop_item + (before ? 0 : 1);
    unselect_plugin_group_member_items();

    bool join = false;
    // Without a drop row the rows go to the end; the sum above would give -1 + 1 = 0, the top of
    // the list.
    if (drop_item == -1 && !before) {
        target = m_tx_manager->get_node_count(-1);
    } else {
        join = get_drop_group(drop_item, before) != -1;
    }

    // First pass: whole groups are selected whole; dropped into a group they arrive as loose
    // members, as groups do not nest.
    int first_member = -1;
    for (int i = 0; i < m_tx_manager->get_node_count(-1); ++i) {
        if (!is_item_selected(i) || i == target) {
            // A remembered first member belongs to its own group only.
            if (m_tx_manager->is_group_node(i))
                first_member = -1;
            continue;
        }
        int group = -1;
        if (m_tx_manager->is_group_node(i)) {
            group = i;
        } else if (m_tx_manager->is_group_member(i)) {
            if (m_tx_manager->is_first_group_member(i))
                first_member = i;
            const bool only_member = i > 0 && m_tx_manager->is_group_node(i - 1)
                                     && m_tx_manager->is_last_group_member(i);
            // A group's row stands directly above its first member, so a first member at row 4
            // belongs to the group at row 3.
            if (only_member)
                group = i - 1;
            else if (m_tx_manager->is_last_group_member(i) && first_member != -1)
                group = first_member - 1;
        }
        if (group < 0)
            continue;
        first_member = -1;
        const int last = select_all_group_member_items(group, true);
        // Ungrouping takes the group's own row out, so the rows below it move up by one. For group
        // 3 with members 4 to 6 and target 9, the members become 3 to 5, the target 8, and the
        // loop goes on at row 6.
        if (join) {
            m_tx_manager->ungroup_node(group);
            delete_select_item(group);
            if (group < target)
                --target;
            i = last - 1;
        } else {
            i = last;
        }
    }

    if (!copy) {
        int insert = target;
        // The selection keeps the old row numbers while the rows move, and offset leads from an
        // old number to the present one. With rows 0 and 2 selected and target 5, moving row 0
        // makes offset -1, so old row 2 is then taken from index 1.
        int offset = 0;
        for (int i = 0; i < m_tx_manager->get_node_count(-1); ++i) {
            if (!is_item_selected(i))
                continue;
            if (i == target) {
                // The run starting at the target stays where it is.
                while (i < m_tx_manager->get_node_count(-1) && is_item_selected(i)) {
                    // The insert position passes the rows that stay, so rows from further down
                    // land behind them. With target 4 and rows 4 and 5 selected, insert becomes 6.
                    ++i;
                    ++insert;
                }
                // Undoes one step, because the loop's own increment follows.
                --i;
                continue;
            }
            const bool standalone = m_tx_manager->is_standalone_node(i + offset);
            int last = i;
            while (last + 1 < m_tx_manager->get_node_count(-1) && is_item_selected(last + 1)
                   && last + 1 != target && m_tx_manager->is_standalone_node(last + 1 + offset) == standalone)
                ++last;
            // Rows taken from above the target land just above it, so rows beyond the target keep
            // their old numbers.
            if (i > target)
                offset = 0;
            // A run that already ends right in front of the insert position needs no move.
            if (offset + last + 1 != insert) {
                insert = m_tx_manager->move_before_node(i + offset, last + offset, insert, join);
                if (i < target)
                    offset -= last - i + 1;
            }
            i = last;
        }
    } else {
        int insert = target;
        // Copies leave their sources in place and push down only what lies below them. pending
        // counts the copies made from above the target, shift the distance by which sources below
        // it have moved.
        int pending = 0;
        int shift = 0;
        for (int i = 0; i < m_tx_manager->get_node_count(-1); ++i) {
            if (!is_item_selected(i) || i == target)
                continue;
            int last = i;
            while (last + 1 < m_tx_manager->get_node_count(-1) && is_item_selected(last + 1)
                   && last + 1 != target)
                ++last;
            if (i < target) {
                insert = m_tx_manager->copy_before_node(i, last, insert, join);
                pending += last - i + 1;
            } else {
                // With rows 1 and 6 selected and target 4, the copy of row 1 pushes row 6 to 7, so
                // shift is 1 and row 7 is copied; shift is then 2 for the next run.
                shift += pending;
                pending = 0;
                insert = m_tx_manager->copy_before_node(i + shift, last + shift, insert, join);
                shift += last - i + 1;
            }
            // The row after a run is never one to copy.
            i = last + 1;
        }
    }
}
