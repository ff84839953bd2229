/*
 * Makes the flow a leaf of the host's object tree: it has no children and yields no equation, and
 * the one thing it carries, the flow text, goes out through get_attributes and comes back through
 * set_attribute under the same key.
 */
#include "ruru_state_machine_object.h"

#include <cstring>

SDR_TX_TREE_OBJECT* RURU_STATE_MACHINE_OBJECT::get_child_object(int)
{
    return nullptr;
}

int RURU_STATE_MACHINE_OBJECT::get_child_count() const
{
    return 0;
}

SDR_TX_TREE_OBJECT* RURU_STATE_MACHINE_OBJECT::create_child_object(CHILD_OBJECT_TYPE)
{
    return nullptr;
}

bool RURU_STATE_MACHINE_OBJECT::delete_child_object(SDR_TX_TREE_OBJECT*)
{
    return false;
}

bool RURU_STATE_MACHINE_OBJECT::get_equation(std::string*, SDR_DATA_MNEMONICS*, SDR_TX_TRIGGER*,
                                             int, bool)
{
    return false;
}

bool RURU_STATE_MACHINE_OBJECT::duplicate_trigger(bool)
{
    return true;
}

void RURU_STATE_MACHINE_OBJECT::generate_tree(void*)
{
}

void RURU_STATE_MACHINE_OBJECT::set_attribute(const char* key, const char* value)
{
    // A null value is stored as an empty text, and another key leaves the text alone.
    if (key != nullptr && std::strcmp(key, FLOW_EXPRESSION_KEY) == 0)
        m_text = QString::fromUtf8(value ? value : "");
}

void RURU_STATE_MACHINE_OBJECT::get_attributes()
{
    if (!m_text.isEmpty())
        add_attribute(FLOW_EXPRESSION_KEY, m_text.toUtf8().constData());
}
