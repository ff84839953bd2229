/*
 * Holds the logic objects of one trigger condition, presents their roots as tree children and
 * produces the condition's text from its Result object. m_objects is the shared state: creation
 * appends to it, and the child lookups, the equation and the duplication walk it. Destruction
 * first detaches the canvases and then frees the live objects and the undo snapshots.
 */
#include "ruru_trigger_object.h"

#include "ruru_assert.h"
#include "ruru_object.h"
#include "ruru_object_widget.h"

namespace {
const char* const SOURCE = "rid/evur/ruru_object";
}

RURU_TRIGGER_OBJECT::~RURU_TRIGGER_OBJECT()
{
    // The canvases are told while the objects still exist. The loop runs over a copy of the list,
    // so m_canvases may change during the calls.
    for (RURU_OBJECT_WIDGET* canvas : QList<RURU_OBJECT_WIDGET*>(m_canvases))
        canvas->forget_condition(this);
    qDeleteAll(m_objects);
    m_objects.clear();
    for (QList<RURU_OBJECT*>* snapshot : m_undo_list) {
        qDeleteAll(*snapshot);
        delete snapshot;
    }
    m_undo_list.clear();
}

SDR_TX_TREE_OBJECT* RURU_TRIGGER_OBJECT::get_child_object(int index)
{
    int rank = 0;
    for (RURU_OBJECT* object : m_objects) {
        if (!object->is_root())
            continue;
        // The index counts roots only: for a root, an input and a second root, index 1 returns the
        // third object. An index outside the roots falls through to null.
        if (rank++ == index)
            return object;
    }
    return nullptr;
}

int RURU_TRIGGER_OBJECT::get_child_count() const
{
    int count = 0;
    for (RURU_OBJECT* object : m_objects) {
        if (object->is_root())
            ++count;
    }
    return count;
}

SDR_TX_TREE_OBJECT* RURU_TRIGGER_OBJECT::create_child_object(CHILD_OBJECT_TYPE)
{
    // The type argument is ignored. m_objects owns the new object, so the caller must not delete
    // it.
    auto* object = new RURU_OBJECT(nullptr, RURU_OBJECT::ORIGIN_POINT, this);
    m_objects.append(object);
    return object;
}

bool RURU_TRIGGER_OBJECT::delete_child_object(SDR_TX_TREE_OBJECT*)
{
    RURU_REPORT("delete_child_object() should only be called on a RURU_SESSION_OBJECT", SOURCE);
    return false;
}

bool RURU_TRIGGER_OBJECT::get_equation(std::string* out, SDR_DATA_MNEMONICS* mnemonics, SDR_TX_TRIGGER* trigger,
                                       int level, bool powerup)
{
    if (out != nullptr)
        out->clear();
    // While the text is made, every property read in automatic mode takes the copy of the
    // trigger view asked for. Each object gets its own view back before returning: code that
    // takes the view pointer as the canvas must never meet a marker.
    QList<RURU_OBJECT_WIDGET*> views;
    views.reserve(m_objects.size());
    RURU_OBJECT_WIDGET* marker = powerup ? RURU_OBJECT::powerup_marker() : RURU_OBJECT::normal_marker();
    for (RURU_OBJECT* object : m_objects) {
        // Views are saved by position, so m_objects must keep its size and order until the loop at
        // the end restores them.
        views.append(object->m_parent);
        object->set_parent_view(marker);
    }
    RURU_OBJECT* result = nullptr;
    // Searching from the back makes the most recently added Result win if there are several.
    for (auto it = m_objects.crbegin(); it != m_objects.crend() && result == nullptr; ++it) {
        if ((*it)->get_type() == RURU_OBJECT::RURU_RESULT)
            result = *it;
    }
    bool complete = false;
    if (result != nullptr && !result->is_leaf()) {
        RURU_OBJECT::RURU_ERROR_TYPE error = RURU_OBJECT::RURU_NO_ERROR;
        RURU_OBJECT* error_object = nullptr;
        QString text;
        result->get_equation(&text, mnemonics, trigger, &error, &error_object, level, powerup);
        // The text is handed out even when an error was found, so only the return value tells
        // whether it is usable.
        if (out != nullptr)
            *out = text.toUtf8().toStdString();
        complete = error == RURU_OBJECT::RURU_NO_ERROR;
    }
    // Both outcomes above must reach this loop: an early return before it would leave the markers
    // in place as views.
    for (int i = 0; i < m_objects.size(); ++i)
        m_objects[i]->set_parent_view(views[i]);
    return complete;
}

bool RURU_TRIGGER_OBJECT::duplicate_trigger(bool to_powerup)
{
    bool done = true;
    // The call stands left of && so that each object is still duplicated after an earlier one has
    // failed.
    for (auto it = m_objects.crbegin(); it != m_objects.crend(); ++it)
        done = (*it)->duplicate_trigger(to_powerup) && done;
    return done;
}

void RURU_TRIGGER_OBJECT::generate_tree(void*)
{
}

void RURU_TRIGGER_OBJECT::set_attribute(const char*, const char*)
{
}

void RURU_TRIGGER_OBJECT::get_attributes()
{
}
