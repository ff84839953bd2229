#include "ruru_object.h"

void RURU_OBJECT::connect_to(RURU_OBJECT* target)
{
    if (m_output != nullptr)
        m_output->m_inputs.removeAll(this);
    m_output = target;
    if (target != nullptr)
        target->m_inputs.append(this);
}
