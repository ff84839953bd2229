#pragma once
// Broken invariants go to the host as internal errors with the failed condition as text;
// the caller then goes on with a null or default value.

#include "msg_base.h"

inline void ruru_internal_error(const char* condition, const char* source, int line)
{
    MSG_INTERNAL_ERROR(condition, "RURU", source, line);
}

// Reports the condition when it does not hold; evaluates to whether it holds.
#define RURU_CHECK(cond, source) \
    ((cond) ? true : (ruru_internal_error(#cond, source, __LINE__), false))

#define RURU_REPORT(condition_text, source) ruru_internal_error(condition_text, source, __LINE__)
