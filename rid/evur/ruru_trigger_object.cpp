#include "ruru_trigger_object.h"

#include "ruru_object.h"

RURU_TRIGGER_OBJECT::~RURU_TRIGGER_OBJECT()
{
    qDeleteAll(m_objects);
}

SDR_TX_TREE_OBJECT* RURU_TRIGGER_OBJECT::get_child_object(int)
{
    return nullptr;
}

int RURU_TRIGGER_OBJECT::get_child_count() const
{
    return 0;
}

SDR_TX_TREE_OBJECT* RURU_TRIGGER_OBJECT::create_child_object(CHILD_OBJECT_TYPE)
{
    return nullptr;
}

bool RURU_TRIGGER_OBJECT::delete_child_object(SDR_TX_TREE_OBJECT*)
{
    return false;
}

bool RURU_TRIGGER_OBJECT::get_equation(std::string* out, SDR_DATA_MNEMONICS*, SDR_TX_TRIGGER*, int,
                                       bool)
{
    if (out != nullptr)
        out->clear();
    // A condition is complete only when something drives its Result object.
    for (RURU_OBJECT* object : m_objects) {
        if (object->get_type() == RURU_OBJECT::RURU_RESULT && !object->get_inputs().isEmpty())
            return true;
    }
    return false;
}

bool RURU_TRIGGER_OBJECT::duplicate_trigger(bool)
{
    return true;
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
