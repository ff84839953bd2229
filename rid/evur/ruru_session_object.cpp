/*
 * Keeps two separate lists of children, filled through create_child_object and freed together on
 * destruction. Count, lookup by index and deletion work on the trigger conditions alone, while the
 * flows are reached through their own list getter. Requests for an equation or a duplicate are
 * reported and refused, and the tree and attribute hooks do nothing.
 */
#include "ruru_session_object.h"

#include "ruru_assert.h"
#include "ruru_object.h"
#include "ruru_trigger_object.h"

namespace {
const char* const SOURCE = "rid/evur/ruru_object";
}

RURU_SESSION_OBJECT::~RURU_SESSION_OBJECT()
{
    qDeleteAll(m_state_machine_children);
    m_state_machine_children.clear();
    qDeleteAll(m_trigger_children);
    m_trigger_children.clear();
}

SDR_TX_TREE_OBJECT* RURU_SESSION_OBJECT::get_child_object(int index)
{
    if (!RURU_CHECK(index >= 0 && index < m_trigger_children.size(), SOURCE))
        return nullptr;
    return m_trigger_children[index];
}

int RURU_SESSION_OBJECT::get_child_count() const
{
    return int(m_trigger_children.size());
}

SDR_TX_TREE_OBJECT* RURU_SESSION_OBJECT::create_child_object(CHILD_OBJECT_TYPE type)
{
    // A type other than CHILD_STATE_MACHINE gives a trigger condition. The returned child stays
    // owned by this object.
    if (type == CHILD_STATE_MACHINE) {
        auto* child = new RURU_STATE_MACHINE_OBJECT;
        m_state_machine_children.append(child);
        return child;
    }
    auto* child = new RURU_TRIGGER_OBJECT;
    m_trigger_children.append(child);
    return child;
}

bool RURU_SESSION_OBJECT::delete_child_object(SDR_TX_TREE_OBJECT* child)
{
    for (int i = 0; i < m_trigger_children.size(); ++i) {
        if (m_trigger_children[i] == child) {
            // takeAt unlinks the pointer before it is freed, so the list keeps no dangling entry.
            // A child not found in this list is not freed.
            delete m_trigger_children.takeAt(i);
            return true;
        }
    }
    return false;
}

bool RURU_SESSION_OBJECT::get_equation(std::string*, SDR_DATA_MNEMONICS*, SDR_TX_TRIGGER*, int, bool)
{
    RURU_REPORT("get_equation() should only be called on a RURU_TRIGGER_OBJECT", SOURCE);
    return false;
}

bool RURU_SESSION_OBJECT::duplicate_trigger(bool)
{
    RURU_REPORT("duplicate_trigger() should only be called on a RURU_TRIGGER_OBJECT", SOURCE);
    return false;
}

void RURU_SESSION_OBJECT::generate_tree(void*)
{
}

void RURU_SESSION_OBJECT::set_attribute(const char*, const char*)
{
}

void RURU_SESSION_OBJECT::get_attributes()
{
}
