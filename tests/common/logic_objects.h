#pragma once
// Logic objects made the way a test needs them: unplaced, in no condition, of one type.

#include "ruru_object.h"

inline RURU_OBJECT* new_object(RURU_OBJECT::RURU_OBJECT_TYPE type)
{
    auto* object = new RURU_OBJECT(nullptr, RURU_OBJECT::ORIGIN_POINT, nullptr);
    object->set_type(type);
    return object;
}
