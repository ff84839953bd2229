// The canvas's selection queries, list helpers, the taking back of a cancelled command and what
// a condition that keeps its stored expression is told. The selection is the objects' "selected"
// property; the canvas keeps no list of its own.

#include "ruru_object_widget.h"

#include "ruru_trigger_object.h"
#include "ruru_tx_manager.h"

namespace {

bool is_on(const RURU_OBJECT* object)
{
    return object->m_property[RURU_INT_SELECTED] == 1;
}

// The settings that only record where or how an object is drawn: where it stands, whether it
// is selected, whether its inputs are shown, and which port a lone input of a two-input object
// is drawn on (set from where that input stood when it was wired in, and kept after it goes).
bool is_placement(int id)
{
    return id == RURU_INT_SELECTED || id == RURU_INT_EXPANDED || id == RURU_INT_FIRST_PORT_EMPTY
           || id == RURU_INT_TOP || id == RURU_INT_LEFT;
}

// What an object and its inputs draw: the settings a file stores of each, in input order,
// without those that only place it.
QString drawing_of(const RURU_OBJECT* object)
{
    QString text = QStringLiteral("(");
    QString value;
    // Each field is prefixed with its length, so that no text can pass for another field.
    const auto add = [&](auto id) {
        for (RURU_IS_POWERUP_TRIGGER copy : {RURU_POWERUP_COPY, RURU_NORMAL_COPY}) {
            if (!object->m_property.get(id, &value, copy))
                value.clear();
            text += QString::number(value.size()) + QLatin1Char(':') + value;
        }
    };
    for (const RURU_PROPERTY_ROW& row : RURU_PROPERTY::STRING_TABLE)
        add(RURU_STRING_PROPERTY(row.id));
    for (const RURU_PROPERTY_ROW& row : RURU_PROPERTY::INT_TABLE) {
        if (!is_placement(row.id))
            add(RURU_INT_PROPERTY(row.id));
    }
    for (const RURU_OBJECT* input : object->get_inputs())
        text += drawing_of(input);
    return text + QLatin1Char(')');
}

// What a diagram draws: its trees in any order.
QStringList drawing_of(const QList<RURU_OBJECT*>& objects)
{
    QStringList trees;
    for (const RURU_OBJECT* object : objects)
        if (object->is_root())
            trees.append(drawing_of(object));
    trees.sort();
    return trees;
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

// Laying the diagram out or showing it draws nothing: a condition keeps the expression it could
// not be rebuilt from exactly while its diagram draws what it drew when first shown, so that
// Undo back to that keeps the expression again and Redo of the edit releases it again.
bool RURU_OBJECT_WIDGET::is_step_allowed(int position)
{
    if (m_undo_list == nullptr || m_object_array == nullptr || position < 0 || position >= m_undo_list->size())
        return false;
    return is_editable() || drawing_of(*m_object_array) == drawing_of(*m_undo_list->at(position));
}

void RURU_OBJECT_WIDGET::update_kept_expression()
{
    RURU_TRIGGER_OBJECT* condition = m_tx_manager->get_shown_condition();
    if (condition == nullptr || !condition->m_kept_at_first || m_object_array == nullptr || m_undo_list == nullptr
        || m_undo_list->isEmpty())
        return;
    m_tx_manager->set_advanced_condition_kept(drawing_of(*m_object_array) == drawing_of(*m_undo_list->first()));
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
    update_kept_expression();
    m_tx_manager->update_advanced_modified_flag(true, !is_saved_position());
    on_update_edit_undo();
    on_update_edit_redo();
}
