// The canvas's editing commands and the enablers of every action it drives.

#include "ruru_object_widget.h"

#include "ruru_property_dlg.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QAction>
#include <QScrollBar>

#include <algorithm>

namespace {

// Works on m_object_array, where an object counts as selected when its RURU_INT_SELECTED property
// is exactly 1. The enablers look up an action by number and set its state from the selection, the
// disabled state and the edit permission; the commands do not repeat the permission tests. A
// typical command walks the array, changes the selected objects, then lays out, repaints and
// records an undo state. Append, and insert with a selection, instead record a state first, open
// the property dialog through show_properties() and return to the recorded state when it gives
// false.
bool is_on(const RURU_OBJECT* object)
{
    return object->m_property[RURU_INT_SELECTED] == 1;
}

void set_int(RURU_OBJECT* object, RURU_INT_PROPERTY id, int value)
{
    object->m_property.set(id, value, RURU_AUTOMATIC_COPY);
}

// Objects of these two types survive on_remove() and delete_selected_objects(), which skip them
// even when they are selected.
bool is_fixed_type(const RURU_OBJECT* object)
{
    const int type = object->get_type();
    return type == RURU_OBJECT::RURU_INCREMENTAL_CONDITION || type == RURU_OBJECT::RURU_RESULT;
}

}  // namespace

// ---- Shared tests ----

bool RURU_OBJECT_WIDGET::is_editable()
{
    return m_tx_manager->is_edit_allowed(RURU_EDIT_SETUP);
}

// True when the canvas is disabled, or when something is selected and all of it is of a fixed
// type. An empty selection gives false, so callers test is_selected() as well. With a Result and
// one ordinary object selected the answer is false: removal stays enabled and later passes over
// the Result.
bool RURU_OBJECT_WIDGET::is_read_only_selection()
{
    if (is_disabled())
        return true;
    if (m_object_array == nullptr)
        return false;
    bool any = false;
    for (RURU_OBJECT* object : *m_object_array) {
        if (!is_on(object))
            continue;
        // One removable object settles the answer, so the rest need no look.
        if (!is_fixed_type(object))
            return false;
        any = true;
    }
    return any;
}

// ---- Enablers ----

void RURU_OBJECT_WIDGET::on_update_find()
{
    m_tx_manager->get_action(167)->setEnabled(!is_disabled());
}

void RURU_OBJECT_WIDGET::on_update_find_next()
{
    m_tx_manager->get_action(168)->setEnabled(!m_find_text.empty() && !is_disabled());
}

void RURU_OBJECT_WIDGET::on_update_expand()
{
    m_tx_manager->get_action(11)->setEnabled(is_parent_selected() && !is_disabled());
}

void RURU_OBJECT_WIDGET::on_update_collapse()
{
    m_tx_manager->get_action(9)->setEnabled(is_parent_selected() && !is_disabled());
}

void RURU_OBJECT_WIDGET::on_update_properties()
{
    m_tx_manager->get_action(15)->setEnabled(is_selected() && !is_disabled());
}

void RURU_OBJECT_WIDGET::on_update_append()
{
    m_tx_manager->get_action(7)->setEnabled(is_selected() && !is_disabled() && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_insert()
{
    m_tx_manager->get_action(12)->setEnabled(is_selected() && !is_disabled() && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_move_up()
{
    m_tx_manager->get_action(14)->setEnabled(is_child_selected() && !is_disabled() && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_move_down()
{
    m_tx_manager->get_action(13)->setEnabled(is_child_selected() && !is_disabled() && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_detach()
{
    m_tx_manager->get_action(10)->setEnabled(is_child_selected() && !is_disabled() && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_remove()
{
    m_tx_manager->get_action(16)->setEnabled(is_selected() && !is_disabled() && !is_read_only_selection()
                                             && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_edit_delete()
{
    // Needs no is_disabled() test of its own, because is_read_only_selection() is already true on
    // a disabled canvas. Cut and copy rely on the same.
    m_tx_manager->get_action(113)->setEnabled(is_selected() && !is_read_only_selection() && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_edit_cut()
{
    QAction* action = m_tx_manager->get_action(106);
    action->setVisible(true);
    action->setEnabled(is_selected() && !is_read_only_selection() && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_edit_copy()
{
    QAction* action = m_tx_manager->get_action(69);
    action->setVisible(true);
    // Copying leaves the diagram as it is, so unlike cut it does not ask for is_editable().
    action->setEnabled(is_selected() && !is_read_only_selection());
}

void RURU_OBJECT_WIDGET::on_update_edit_paste()
{
    QAction* action = m_tx_manager->get_action(351);
    action->setVisible(true);
    action->setEnabled(!m_clipboard_array.isEmpty() && !is_disabled() && is_editable());
}

void RURU_OBJECT_WIDGET::on_update_edit_select_all()
{
    m_tx_manager->get_action(442)->setEnabled(m_object_array != nullptr && !m_object_array->isEmpty()
                                              && !is_disabled());
}

void RURU_OBJECT_WIDGET::on_update_arrange_all_objects()
{
    m_tx_manager->get_action(8, QVariant())->setEnabled(true);
}

void RURU_OBJECT_WIDGET::on_update_edit_undo()
{
    // The order of the tests matters: is_step_allowed() gets m_undo_position - 1 only once the
    // position is known to be above 0.
    m_tx_manager->get_action(585)->setEnabled(m_undo_list != nullptr && m_undo_position > 0 && !is_disabled()
                                              && is_step_allowed(m_undo_position - 1));
}

void RURU_OBJECT_WIDGET::on_update_edit_redo()
{
    // The last entry has nothing after it to redo: with 3 states, position 2 disables the action,
    // while position 1 goes on to ask is_step_allowed(2).
    m_tx_manager->get_action(396)->setEnabled(m_undo_list != nullptr
                                              && m_undo_position != m_undo_list->size() - 1 && !is_disabled()
                                              && is_step_allowed(m_undo_position + 1));
}

void RURU_OBJECT_WIDGET::on_update_rename()
{
    m_tx_manager->get_action(17)->setEnabled(get_selection_count() == 1 && !is_disabled());
}

// ---- Commands ----

void RURU_OBJECT_WIDGET::on_insert()
{
    if (m_object_array == nullptr)
        return;
    if (!is_selected()) {
        // Where the user last pressed or double-clicked on the canvas.
        QPoint point = m_last_press_point;
        client_to_zoom(&point);
        auto* object = new RURU_OBJECT(this, point, nullptr);
        object->select(true, false, false);
        set_int(object, RURU_INT_EXPANDED, 1);
        // The object joins the array before the dialog opens, since the dialog is handed
        // m_object_array. No snapshot is taken on this path: a refusal only has to take out this
        // one object, and an acceptance records its state in show_properties().
        m_object_array->append(object);
        update();
        if (!show_properties(RURU_OBJECT::RURU_UNKNOWN_OBJECT, true)) {
            // The dialog may have run nested events; look the object up again.
            if (m_object_array != nullptr && m_object_array->removeOne(object))
                delete object;
            update();
        }
        return;
    }
    // Read before the loop below detaches the selected objects from their parent.
    RURU_OBJECT* parent = get_selected_items_parent();
    int x = 0;
    int sum_y = 0;
    int count = 0;
    for (RURU_OBJECT* object : *m_object_array) {
        if (!is_on(object))
            continue;
        const QPoint head = object->get_head();
        x = std::max(x, head.x());
        sum_y += head.y();
        ++count;
    }
    // Sits 30 to the right of the rightmost selected head and 50 less than their average y. Heads
    // at (100, 200) and (140, 300) give x = 170 and y = 500 / 2 - 50 = 200. The division needs at
    // least one selected object, which the is_selected() test above stands for.
    const QPoint position(x + 30, sum_y / count - 50);
    // Taken before the new object exists, so that cancelling the dialog brings back the diagram
    // without it.
    save_undo_state(true);
    auto* inserted = new RURU_OBJECT(this, position, nullptr);
    m_object_array->append(inserted);
    set_int(inserted, RURU_INT_EXPANDED, 1);
    RURU_OBJECT* result = nullptr;
    for (RURU_OBJECT* object : *m_object_array) {
        if (object == inserted || !is_on(object))
            continue;
        if (object->get_type() == RURU_OBJECT::RURU_RESULT) {
            result = object;
            continue;
        }
        object->detach(nullptr);
        inserted->attach(object, true);
    }
    if (result != nullptr) {
        // The Result feeds nothing: the new object goes before it, in place of the input it had.
        const QList<RURU_OBJECT*> inputs = result->get_inputs();
        // Walks a local list, not the Result's own, because attaching moves the inputs away while
        // the loop runs.
        for (RURU_OBJECT* input : inputs)
            inserted->attach(input, true);
        result->attach(inserted, true);
        set_int(result, RURU_INT_EXPANDED, 1);
    } else if (parent != nullptr) {
        // Reached only when no Result is selected; without a common parent the new object stays a
        // root.
        parent->attach(inserted, true);
    }
    select(inserted);
    arrange_objects();
    update();
    if (!show_properties(RURU_OBJECT::RURU_UNKNOWN_OBJECT, true))
        restore_command_snapshot();
}

void RURU_OBJECT_WIDGET::on_append()
{
    if (m_object_array == nullptr)
        return;
    // Only objects with a free input get one; when none has, nothing changes.
    const bool any_room = std::any_of(m_object_array->cbegin(), m_object_array->cend(),
                                      [](const RURU_OBJECT* object) { return is_on(object) && object->has_free_input(); });
    if (!any_room)
        return;
    save_undo_state(true);
    // Counts down from the original last index, so the objects appended in the loop, which are
    // selected too, are never visited and given inputs of their own.
    for (int i = int(m_object_array->size()) - 1; i >= 0; --i) {
        RURU_OBJECT* object = m_object_array->at(i);
        if (!is_on(object))
            continue;
        // A full object leaves the selection, which becomes the new inputs alone.
        if (!object->has_free_input()) {
            object->select(false, false, false);
            continue;
        }
        auto* added = new RURU_OBJECT(this, RURU_OBJECT::ORIGIN_POINT, nullptr);
        added->select(true, false, false);
        m_object_array->append(added);
        object->select(false, false, false);
        object->attach(added, false);
        set_int(object, RURU_INT_EXPANDED, 1);
    }
    arrange_objects();
    update();
    if (!show_properties(RURU_OBJECT::RURU_UNKNOWN_OBJECT, true))
        restore_command_snapshot();
}

// Takes out the selected objects but keeps their children, which promote_children() hands on
// before the delete. delete_selected_objects() has no such step.
void RURU_OBJECT_WIDGET::on_remove()
{
    if (m_object_array == nullptr || !is_selected())
        return;
    RURU_OBJECT* parent = get_selected_items_parent();
    // Going backwards keeps the indices still to come valid after removeAt().
    for (int i = int(m_object_array->size()) - 1; i >= 0; --i) {
        RURU_OBJECT* object = m_object_array->at(i);
        if (!is_on(object) || is_fixed_type(object))
            continue;
        m_object_array->removeAt(i);
        object->promote_children();
        // The parent may itself be selected and go in this loop; clearing the pointer keeps
        // select() below from getting a deleted object.
        if (object == parent)
            parent = nullptr;
        delete object;
    }
    select(parent);
    arrange_objects();
    update();
    save_undo_state(true);
}

// The detached objects stay in the array, and with no arrange_objects() call here the layout is
// not redone.
void RURU_OBJECT_WIDGET::on_detach()
{
    if (m_object_array == nullptr)
        return;
    for (int i = int(m_object_array->size()) - 1; i >= 0; --i) {
        RURU_OBJECT* object = m_object_array->at(i);
        if (is_on(object))
            object->detach(nullptr);
    }
    update();
    save_undo_state(true);
}

void RURU_OBJECT_WIDGET::on_expand()
{
    if (m_object_array == nullptr)
        return;
    // The exceptions are collected before any flag changes, so expanding one object cannot alter
    // the is_hidden() answer for another. Hidden objects keep their state.
    QList<RURU_OBJECT*> marked;
    for (RURU_OBJECT* object : *m_object_array)
        if (is_on(object) && object->is_hidden())
            marked.append(object);
    for (RURU_OBJECT* object : *m_object_array) {
        if (!is_on(object) || marked.contains(object))
            continue;
        set_int(object, RURU_INT_EXPANDED, 1);
    }
    arrange_objects();
    update();
    // Expanding and collapsing pass false here, whereas commands that change the objects or their
    // wiring pass true.
    save_undo_state(false);
}

void RURU_OBJECT_WIDGET::on_collapse()
{
    if (m_object_array == nullptr)
        return;
    // An object that still has selected expanded children is left expanded this time. Collecting
    // these first keeps the result independent of array order, as collapsing a child early could
    // change its parent's answer.
    QList<RURU_OBJECT*> marked;
    for (RURU_OBJECT* object : *m_object_array)
        if (is_on(object) && object->has_selected_expanded_children())
            marked.append(object);
    for (RURU_OBJECT* object : *m_object_array) {
        if (!is_on(object) || marked.contains(object))
            continue;
        set_int(object, RURU_INT_EXPANDED, 0);
    }
    arrange_objects();
    update();
    save_undo_state(false);
}

void RURU_OBJECT_WIDGET::on_move_up()
{
    if (m_object_array == nullptr)
        return;
    // Each object reorders the selected ones among its own children, so a selected root has no
    // parent here to move it. The layout then follows the new order.
    for (RURU_OBJECT* object : *m_object_array)
        object->make_selected_children_older();
    arrange_objects();
    update();
    save_undo_state(true);
}

void RURU_OBJECT_WIDGET::on_move_down()
{
    if (m_object_array == nullptr)
        return;
    for (RURU_OBJECT* object : *m_object_array)
        object->make_selected_children_younger();
    arrange_objects();
    update();
    save_undo_state(true);
}

void RURU_OBJECT_WIDGET::on_edit_delete()
{
    if (!hasFocus() || m_object_array == nullptr)
        return;
    delete_selected_objects(nullptr);
    save_undo_state(true);
}

// Works on the given list, or on the canvas's own array when list is null; only then does it
// repaint. The objects are destroyed, so the caller must hold no other pointers to them. Recording
// an undo state is also left to the caller.
void RURU_OBJECT_WIDGET::delete_selected_objects(QList<RURU_OBJECT*>* list)
{
    QList<RURU_OBJECT*>* objects = list != nullptr ? list : m_object_array;
    if (objects == nullptr)
        return;
    // A collapsed object takes its whole subtree with it: the descendants are selected first so
    // that the loop below deletes them too. Those of an expanded object go only if selected
    // themselves.
    for (RURU_OBJECT* object : *objects)
        if (is_on(object) && object->m_property[RURU_INT_EXPANDED] != 1)
            object->select_all_descendents();
    for (int i = int(objects->size()) - 1; i >= 0; --i) {
        RURU_OBJECT* object = objects->at(i);
        if (!is_on(object) || is_fixed_type(object))
            continue;
        objects->removeAt(i);
        delete object;
    }
    if (list == nullptr)
        update();
}

void RURU_OBJECT_WIDGET::on_edit_arrange_all_objects()
{
    if (m_object_array == nullptr)
        return;
    arrange_whole_diagram();
    save_undo_state(true);
}

void RURU_OBJECT_WIDGET::arrange_whole_diagram()
{
    if (m_object_array == nullptr)
        return;
    auto* holder = new RURU_OBJECT(this, RURU_OBJECT::ORIGIN_POINT, nullptr);
    set_int(holder, RURU_INT_EXPANDED, 1);
    holder->set_type(RURU_OBJECT::RURU_BUS_OBJECT);
    // The holder only lines the roots up in one column, the Result among them: it holds them
    // as its inputs while it lays them out, without wiring them in.
    for (RURU_OBJECT* object : *m_object_array) {
        if (!object->is_root())
            continue;
        holder->m_children.append(object);
        object->set_parent(holder);
    }
    holder->sort_children();
    // Added only after the loop over the array has ended, as appending during it would invalidate
    // the iteration.
    m_object_array->append(holder);
    arrange_objects();
    // Leaves the array before it is deleted, so no dangling pointer stays behind.
    m_object_array->removeOne(holder);
    delete holder;
    // Called directly with a null event, so the handler must not rely on one. It runs before the
    // scroll bars are read; a range of 0 to 400 then puts the value at 200.
    resizeEvent(nullptr);
    m_hscroll_bar->setValue((m_hscroll_bar->maximum() - m_hscroll_bar->minimum()) / 2);
    m_vscroll_bar->setValue((m_vscroll_bar->maximum() - m_vscroll_bar->minimum()) / 2);
}

void RURU_OBJECT_WIDGET::on_properties()
{
    show_properties(RURU_OBJECT::RURU_UNKNOWN_OBJECT, false);
}

// Returns true only when the dialog was accepted. A false result, also given when there is no
// array, tells on_insert() and on_append() to take their new objects back.
bool RURU_OBJECT_WIDGET::show_properties(RURU_OBJECT::RURU_OBJECT_TYPE type, bool is_new)
{
    if (m_object_array == nullptr)
        return false;
    const RURU_LOCK_MODE lock = m_tx_manager->get_lock_mode(false);
    SDR_DATA_MNEMONICS* mnemonics = m_tx_manager->get_tx_session()->get_data_session()->get_mnemonics();
    const bool powerup = is_powerup_trigger();
    RURU_OBJECT_PROPERTIES_DLG dialog(this, m_object_array, mnemonics, type, is_new, lock, powerup);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    generate_names_for_unnamed_objects();
    arrange_objects();
    update();
    // Recorded last, so the undo state includes the generated names and the new layout.
    save_undo_state(true);
    return true;
}
