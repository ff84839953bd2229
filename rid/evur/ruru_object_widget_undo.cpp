// The canvas's selection queries, list helpers and the taking back of a cancelled command.
// The selection is the objects' "selected" property; the canvas keeps no list of its own.

#include "ruru_object_widget.h"

#include "ruru_trigger_object.h"
#include "ruru_tx_manager.h"

namespace {

bool is_on(const RURU_OBJECT* object)
{
    return object->m_property[RURU_INT_SELECTED] == 1;
}

}  // namespace

bool RURU_OBJECT_WIDGET::is_selected() const
{
    if (m_object_array == nullptr)
        return false;
    for (RURU_OBJECT* object : *m_object_array)
        if (is_on(object))
            return true;
    return false;
}

bool RURU_OBJECT_WIDGET::is_child_selected() const
{
    if (m_object_array == nullptr)
        return false;
    for (RURU_OBJECT* object : *m_object_array)
        if (is_on(object) && object->get_parent() != nullptr)
            return true;
    return false;
}

bool RURU_OBJECT_WIDGET::is_parent_selected() const
{
    if (m_object_array == nullptr)
        return false;
    for (RURU_OBJECT* object : *m_object_array)
        if (is_on(object) && !object->is_leaf())
            return true;
    return false;
}

int RURU_OBJECT_WIDGET::get_selection_count() const
{
    int count = 0;
    if (m_object_array != nullptr)
        for (RURU_OBJECT* object : *m_object_array)
            count += is_on(object) ? 1 : 0;
    return count;
}

RURU_OBJECT* RURU_OBJECT_WIDGET::get_selected_item() const
{
    if (m_object_array != nullptr)
        for (RURU_OBJECT* object : *m_object_array)
            if (is_on(object))
                return object;
    return nullptr;
}

RURU_OBJECT* RURU_OBJECT_WIDGET::get_selected_items_parent() const
{
    RURU_OBJECT* candidate = nullptr;
    if (m_object_array == nullptr)
        return nullptr;
    for (RURU_OBJECT* object : *m_object_array) {
        RURU_OBJECT* parent = object->get_parent();
        if (!is_on(object) || parent == nullptr || is_on(parent))
            continue;
        if (candidate == nullptr)
            candidate = parent;
        else if (candidate != parent)
            return nullptr;
    }
    return candidate;
}

void RURU_OBJECT_WIDGET::delete_unselected_objects(QList<RURU_OBJECT*>* list)
{
    for (int i = int(list->size()) - 1; i >= 0; --i) {
        RURU_OBJECT* object = list->at(i);
        const int type = object->get_type();
        const bool keep = (is_on(object) || object->is_hidden()) && type != RURU_OBJECT::RURU_INCREMENTAL_CONDITION
                          && type != RURU_OBJECT::RURU_RESULT;
        if (keep)
            continue;
        list->removeAt(i);
        delete object;
    }
}

bool RURU_OBJECT_WIDGET::is_unique_name(const QString& name) const
{
    if (m_object_array == nullptr)
        return true;
    for (int i = int(m_object_array->size()) - 1; i >= 0; --i)
        if (m_object_array->at(i)->get_name() == name)
            return false;
    return true;
}

void RURU_OBJECT_WIDGET::on_edit_kill_focus()
{
    // Renames end with the in-place editor; what remains is the snapshot.
    save_undo_state(false);
    update();
}

void RURU_OBJECT_WIDGET::refresh_selection_enablers()
{
    on_update_edit_cut();
    on_update_edit_copy();
    on_update_edit_paste();
    on_update_edit_delete();
    on_update_edit_undo();
    on_update_edit_redo();
    on_update_edit_select_all();
}

// The command took its snapshot before it changed anything, so the snapshot at the position
// is the diagram before the command. It is put back and dropped, so that the history is as
// it was before the command. Unlike Undo this does not ask for the keyboard focus: a command
// from the menu bar leaves the focus where it was.
void RURU_OBJECT_WIDGET::restore_command_snapshot()
{
    if (m_object_array == nullptr || m_undo_list == nullptr || m_undo_position < 0
        || m_undo_position >= m_undo_list->size())
        return;
    free_array(m_object_array);
    clone_array(m_object_array, *m_undo_list->at(m_undo_position), nullptr);
    if (m_undo_position > 0) {
        QList<RURU_OBJECT*>* dropped = m_undo_list->takeAt(m_undo_position);
        free_array(dropped);
        delete dropped;
        // A save while the command ran saved the diagram it started from, the snapshot before.
        RURU_TRIGGER_OBJECT* condition = m_tx_manager->get_shown_condition();
        if (condition != nullptr && condition->m_saved_position >= m_undo_position)
            --condition->m_saved_position;
        --m_undo_position;
        m_tx_manager->set_undo_position(m_undo_position);
    }
    arrange_objects();
    m_tx_manager->update_advanced_modified_flag(true, !is_saved_position());
    on_update_edit_undo();
    on_update_edit_redo();
}
