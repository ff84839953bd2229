#pragma once
// Host run-time library loader. A name is first looked up among the host's built-in libraries
// ("hlpq_dyn", "afcq_node_finder" and what tests register), then loaded as a shared library
// file. Handles are opaque; every failure leaves its reason in thr_drl_get_error().

// Null when the library cannot be loaded.
void* thr_drl_load(const char* name);
// Null when the library has no such symbol.
void* thr_drl_find_function(void* library, const char* symbol);
// False for a handle that is not loaded.
bool thr_drl_unload(void* library);
// The last failure's message, "" when the last call succeeded.
const char* thr_drl_get_error();
