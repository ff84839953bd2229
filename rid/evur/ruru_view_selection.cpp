// The view's own row selection (one flag per row of the shown node list, and the copy that
// Shift and Ctrl clicks combine with), group queries over it, the keyboard and the wheel,
// Find over the node list, and the frame actions the view takes over while it has the focus.

#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_find_dlg.h"
#include "ruru_frame_wnd.h"
#include "ruru_msgs.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "ruru_view_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

constexpr int PLUGIN_DISPLAY_TYPE = 12;

// Edit commands the frame routes itself (to the canvas when it has the focus, else to the
// view): they stay enabled when the view lets go of them.
constexpr AFCQ_ACTION_ENUM FRAME_ROUTED_ACTIONS[] = {113, 442, 167, 168};

bool is_frame_routed(AFCQ_ACTION_ENUM id)
{
    return std::find(std::begin(FRAME_ROUTED_ACTIONS), std::end(FRAME_ROUTED_ACTIONS), id)
           != std::end(FRAME_ROUTED_ACTIONS);
}

// Whether a recorded slot takes the action of a QActionGroup.
bool is_group_slot(const char* slot)
{
    return QMetaObject::normalizedSignature(slot + 1).contains("(QAction*)");
}

bool has_slot(const QObject* receiver, const char* slot)
{
    const QByteArray normalized = QMetaObject::normalizedSignature(slot + 1);
    return receiver->metaObject()->indexOfSlot(normalized.constData()) >= 0;
}

}  // namespace

// ---- Flags ----

int RURU_VIEW::fit_selection()
{
    const int count = std::max(m_tx_manager->get_node_count(-1), 0);
    if (int(m_selection.size()) != count) {
        m_selection.resize(std::size_t(count), false);
        m_base_selection.resize(std::size_t(count), false);
    }
    return count;
}

bool RURU_VIEW::is_item_selected(int node) const
{
    return node >= 0 && node < int(m_selection.size()) && node < m_tx_manager->get_node_count(-1)
           && m_selection[std::size_t(node)];
}

void RURU_VIEW::select_all_items(bool value)
{
    fit_selection();
    std::fill(m_selection.begin(), m_selection.end(), value);
    std::fill(m_base_selection.begin(), m_base_selection.end(), value);
}

void RURU_VIEW::select_item(int node, bool value)
{
    const int count = fit_selection();
    if (node < 0 || node >= count)
        return;
    const std::size_t i = std::size_t(node);
    const Qt::KeyboardModifiers modifiers = afcq_keyboard_modifiers();
    if (modifiers & Qt::ShiftModifier)
        m_selection[i] = m_base_selection[i] || value;
    else if (modifiers & Qt::ControlModifier)
        m_selection[i] = m_base_selection[i] != value;
    else
        m_selection[i] = value;
}

// No fitting first: the list may already be one row shorter, and fitting would drop the
// last row's flag before it moved up.
void RURU_VIEW::delete_select_item(int node)
{
    const int size = int(m_selection.size());
    if (node < 0 || node >= size)
        return;
    for (int i = node; i + 1 < size; ++i)
        m_selection[std::size_t(i)] = m_selection[std::size_t(i) + 1];
}

int RURU_VIEW::get_selection_count() const
{
    const int count = std::min(int(m_selection.size()), m_tx_manager->get_node_count(-1));
    return int(std::count(m_selection.begin(), m_selection.begin() + std::max(count, 0), true));
}

void RURU_VIEW::set_base_selection()
{
    fit_selection();
    m_base_selection = m_selection;
}

void RURU_VIEW::copy_base_selection()
{
    fit_selection();
    m_selection = m_base_selection;
}

int RURU_VIEW::get_selected_item() const
{
    const int count = std::min(int(m_selection.size()), m_tx_manager->get_node_count(-1));
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (!m_selection[std::size_t(i)])
            continue;
        if (found != -1)
            return -1;
        found = i;
    }
    return found;
}

// ---- Groups ----

bool RURU_VIEW::is_parent_item(int node)
{
    return m_tx_manager->is_group_node(node);
}

bool RURU_VIEW::is_child_item(int node)
{
    return m_tx_manager->is_group_member(node);
}

int RURU_VIEW::get_child_item_count(int node)
{
    if (!is_parent_item(node))
        return 0;
    const int count = m_tx_manager->get_node_count(-1);
    int children = 0;
    for (int i = node + 1; i < count && is_child_item(i); ++i)
        ++children;
    return children;
}

bool RURU_VIEW::is_selected_parent(int node)
{
    return is_item_selected(node) && is_parent_item(node);
}

bool RURU_VIEW::is_selected_child(int node)
{
    return is_item_selected(node) && !is_parent_item(node);
}

int RURU_VIEW::get_selected_child()
{
    const int count = m_tx_manager->get_node_count(-1);
    int found = -1;
    for (int i = 0; i < count; ++i) {
        if (!is_selected_child(i))
            continue;
        if (found != -1)
            return -1;
        found = i;
    }
    return found;
}

int RURU_VIEW::select_all_group_member_items(int node, bool value)
{
    const int count = fit_selection();
    if (node < 0 || node >= count || !m_tx_manager->is_group_node(node))
        return 0;
    m_selection[std::size_t(node)] = value;
    int last = node;
    for (int i = node + 1; i < count && m_tx_manager->is_group_member(i); ++i) {
        m_selection[std::size_t(i)] = value;
        last = i;
    }
    return last;
}

void RURU_VIEW::unselect_plugin_group_member_items()
{
    const int count = fit_selection();
    bool in_plugin_group = false;
    bool unselected = false;
    for (int i = 0; i < count; ++i) {
        if (m_tx_manager->is_group_node(i)) {
            SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_DATA_GROUP_DISPLAY_TYPE(0);
            m_tx_manager->get_node_group_display_type(i, &type);
            in_plugin_group = int(type) == PLUGIN_DISPLAY_TYPE;
        } else if (!m_tx_manager->is_group_member(i)) {
            in_plugin_group = false;
        } else if (in_plugin_group && m_selection[std::size_t(i)]) {
            m_selection[std::size_t(i)] = false;
            unselected = true;
        }
    }
    if (unselected)
        ruru_show_msg(MSG_RURU::O::PLUGIN_MEM_NODES_EXCLUSION());
}

bool RURU_VIEW::toggle_item(int node, bool apply)
{
    if (node < 0)
        return false;
    if (!apply)
        return !m_tx_manager->is_node_expanded(node);
    m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
    const bool changed = m_tx_manager->toggle_node(node);
    m_tx_manager->end_action(RURU_CHECK_COMPILATION_STATUS(0), -1);
    if (changed) {
        resizeEvent(nullptr);
        save_scroll_pos();
    }
    return changed;
}

void RURU_VIEW::ensure_visible(int node)
{
    select_all_items(false);
    select_item(node, true);
    if (is_child_item(node) && !m_tx_manager->is_node_expanded(node)) {
        for (int i = node - 1; i >= 0; --i) {
            if (is_parent_item(i)) {
                toggle_item(i, true);
                break;
            }
        }
    }
    // The new selection shows also when nothing scrolls.
    update();
    if (m_vertical_scroll_bar->isHidden())
        return;
    int target = 0;
    for (int i = 0; i < node; ++i)
        if (get_row_height(i + HEADER_ROW_COUNT) >= 1)
            ++target;
    m_vertical_scroll_bar->setValue(std::min(target, m_vertical_scroll_bar->maximum()));
    save_scroll_pos();
}

// ---- Select All ----

void RURU_VIEW::on_edit_select_all()
{
    if (!hasFocus())
        return;
    select_all_items(true);
    update();
}

bool RURU_VIEW::on_update_edit_select_all()
{
    const int count = m_tx_manager->get_node_count(-1);
    for (int i = 0; i < count; ++i)
        if (!is_item_selected(i))
            return true;
    return false;
}

// ---- Keyboard and wheel ----

void RURU_VIEW::keyPressEvent(QKeyEvent* event)
{
    QScrollBar* bar = nullptr;
    if (hasFocus()) {
        const bool control = event->modifiers() & Qt::ControlModifier;
        switch (event->key()) {
            case Qt::Key_Up:
            case Qt::Key_Down:
                bar = m_vertical_scroll_bar;
                break;
            case Qt::Key_Left:
            case Qt::Key_Right:
                bar = m_horizontal_scroll_bar;
                break;
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                bar = control ? m_horizontal_scroll_bar : m_vertical_scroll_bar;
                break;
            default:
                break;
        }
    }
    if (bar == nullptr) {
        QWidget::keyPressEvent(event);
        return;
    }
    QKeyEvent copy(event->type(), event->key(), event->modifiers(), event->text(), event->isAutoRepeat(),
                   ushort(event->count()));
    QCoreApplication::sendEvent(bar, &copy);
}

// Wheel events that code sends on (the scroll bars' own among them) are not the user's.
void RURU_VIEW::wheelEvent(QWheelEvent* event)
{
    if (!event->spontaneous())
        return;
    bool handled = false;
    if (event->modifiers() & Qt::ControlModifier) {
        QWheelEvent horizontal(event->position(), event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                               Qt::NoButton, Qt::NoModifier, event->phase(), event->inverted());
        QCoreApplication::sendEvent(m_horizontal_scroll_bar, &horizontal);
        handled = horizontal.isAccepted();
    } else {
        event->setAccepted(false);
        QCoreApplication::sendEvent(m_vertical_scroll_bar, event);
        handled = event->isAccepted();
    }
    if (!handled) {
        QWidget::wheelEvent(event);
        return;
    }
    // Scrolling ends an edit in place: the cell moves away from under the editor.
    // The focus leaving an open editor commits it.
    if (m_edit != nullptr)
        m_edit->clearFocus();
}

// A wheel turned over one of the view's lists that has no focus (the lists take it only with the
// focus) scrolls the rows, as the user's own wheel: passed on to the view it would be Qt's.
bool RURU_VIEW::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && watched->isWidgetType()) {
        auto* list = static_cast<QWidget*>(watched);
        if (list->parentWidget() == this && !list->hasFocus()) {
            wheelEvent(static_cast<QWheelEvent*>(event));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// ---- Find ----

bool RURU_VIEW::on_update_edit_find()
{
    return m_painted_row_count != 0;
}

bool RURU_VIEW::on_update_edit_find_next()
{
    return m_painted_row_count != 0;
}

void RURU_VIEW::on_edit_find()
{
    if (m_frame_wnd == nullptr)
        RURU_REPORT("this->m_frame_wnd != NULL", SOURCE);
    RURU_FIND_DLG dialog(this, m_frame_wnd, true);
    dialog.set_find_state(&m_find_state, false);
    dialog.load_find_dlg_state();
    dialog.exec();
    // The row the dialog selected is the node list's: its keys (Del, F2) act on it at once,
    // wherever the focus was before the dialog. The window the dialog leaves becomes active
    // with the focus there.
    if (dialog.get_last_result() != 0) {
        window()->activateWindow();
        setFocus(Qt::OtherFocusReason);
    }
}

// The last search again, from its match on, without the dialog.
void RURU_VIEW::on_edit_find_next()
{
    if (m_frame_wnd == nullptr)
        RURU_REPORT("this->m_frame_wnd != NULL", SOURCE);
    RURU_FIND_DLG dialog(this, m_frame_wnd, true);
    dialog.set_find_state(&m_find_state, true);
    dialog.load_find_dlg_state();
    dialog.on_view_find_next();
}

// ---- Actions routed by the focus ----

void RURU_VIEW::connect_action(AFCQ_ACTION_ENUM id, const char* slot)
{
    if (m_frame_wnd == nullptr)
        RURU_REPORT("this->m_frame_wnd != NULL", SOURCE);
    QAction* action = m_tx_manager->get_action(id, QVariant());
    if (is_group_slot(slot)) {
        QActionGroup* group = action->actionGroup();
        if (group == nullptr) {
            RURU_REPORT("group != NULL", SOURCE);
            return;
        }
        if (!ruru_connect(group, SIGNAL(triggered(QAction*)), this, slot)
            && !ruru_connect(group, SIGNAL(triggered(QAction*)), m_tx_manager, slot))
            return;
        for (QAction* member : group->actions())
            member->setEnabled(true);
        return;
    }
    if (ruru_connect(action, SIGNAL(triggered(bool)), this, slot)
        || ruru_connect(action, SIGNAL(triggered(bool)), m_tx_manager, slot))
        action->setEnabled(true);
}

void RURU_VIEW::disconnect_action(AFCQ_ACTION_ENUM id, const char* slot)
{
    if (m_frame_wnd == nullptr)
        RURU_REPORT("this->m_frame_wnd != NULL", SOURCE);
    QAction* action = m_tx_manager->get_action(id, QVariant());
    // Only receivers that have the slot are asked, so that Qt finds nothing to warn about.
    const auto undo = [&](QObject* sender, const char* signal) {
        if (has_slot(this, slot) && QObject::disconnect(sender, signal, this, slot))
            return;
        if (has_slot(m_tx_manager, slot))
            QObject::disconnect(sender, signal, m_tx_manager, slot);
    };
    if (QActionGroup* group = action->actionGroup(); group != nullptr && is_group_slot(slot)) {
        for (QAction* member : group->actions())
            member->setEnabled(false);
        undo(group, SIGNAL(triggered(QAction*)));
        return;
    }
    if (!is_frame_routed(id))
        action->setEnabled(false);
    undo(action, SIGNAL(triggered(bool)));
}

void RURU_VIEW::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (m_actions_connected)
        return;
    m_actions_connected = true;
    for (const RURU_CONNECTION& c : m_connections)
        connect_action(c.m_action, c.m_slot);
    update();
}

// A popup of the view keeps the focus widget; the menu bar takes the focus only to show
// menus whose commands must still reach the view.
void RURU_VIEW::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    if (QApplication::focusWidget() == this || event->reason() == Qt::MenuBarFocusReason)
        return;
    if (!m_actions_connected)
        return;
    m_actions_connected = false;
    for (const RURU_CONNECTION& c : m_connections)
        disconnect_action(c.m_action, c.m_slot);
    update();
}
