#pragma once
/*
 * The contract of a mnemonic-table plug-in: a shared library named "libdbg_sed_<name>.so" in
 * the editor module's directory that turns raw bus values into symbols and symbols back into
 * trigger patterns. Plain C, so that a plug-in needs nothing but this header.
 *
 * Every entry point below is exported under exactly its name; a library that lacks one is
 * not loaded. All return 0 for success, except plugin_get_error_msg. Text results go into
 * caller buffers of PLUGIN_BUFFER_SIZE bytes whose size is passed along. Strings are
 * NUL-terminated 8-bit text in the local encoding. What a plug-in returns (arrays, strings)
 * stays the plug-in's: the editor copies what it needs at once and never frees it; the
 * strings of a table description must stay valid until plugin_get_mnemonic_tables is
 * called again.
 */

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

#define PLUGIN_INTERFACE_VERSION 3
#define PLUGIN_BUFFER_SIZE 1024

/* The plug-in's handle of one open table; 0 is no table. */
typedef void* PLUGIN_TABLE_HANDLE;

/* One bit of a bus, in bus order: the first record is the bus's first member. */
typedef struct PLUGIN_MNEMONIC_NODE {
    const char* name;  /* relative to the chosen design instance */
    const char* alias;
} PLUGIN_MNEMONIC_NODE;

/* A setting the user may edit. Type "number", "file", or anything else for a string. */
typedef struct PLUGIN_USER_OPTION {
    const char* name;
    const char* description;
    const char* type;
} PLUGIN_USER_OPTION;

/* A setting the plug-in keeps for itself and gets back when the table is reopened. */
typedef struct PLUGIN_INTERNAL_OPTION {
    const char* name;
    const char* value;
} PLUGIN_INTERNAL_OPTION;

/* One mnemonic table and the bus it decodes. */
typedef struct PLUGIN_MNEMONIC_TABLE {
    const char* table_name;
    const char* bus_name;  /* relative to the chosen design instance */
    const char* bus_alias;
    const PLUGIN_MNEMONIC_NODE* nodes;
    int node_count;  /* also the table's width */
    const PLUGIN_USER_OPTION* user_options;
    int user_option_count;
    const PLUGIN_INTERNAL_OPTION* internal_options;
    int internal_option_count;
} PLUGIN_MNEMONIC_TABLE;

/* 0 and *version == PLUGIN_INTERFACE_VERSION accept the library. */
typedef int (*PLUGIN_GET_VERSION_FN)(int* version);
/* Writes the plug-in's name and lists the design units (entity names) it serves. */
typedef int (*PLUGIN_OPEN_FN)(char* name, int name_size, const char* const** unit_names, int* unit_count);
/* Called before unloading; the editor may unload without calling it. */
typedef int (*PLUGIN_CLOSE_FN)(void);
/* The tables to add for the nodes found under the chosen instance: Setup tables, then data
 * tables. */
typedef int (*PLUGIN_GET_MNEMONIC_TABLES_FN)(const PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                             const PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                                             const char* const* node_names, int node_count);
typedef int (*PLUGIN_OPEN_MNEMONIC_TABLE_FN)(PLUGIN_TABLE_HANDLE* handle, const char* table_name,
                                             const PLUGIN_INTERNAL_OPTION* internal_options,
                                             int internal_option_count);
/* Not called by the editor at present. */
typedef int (*PLUGIN_CLOSE_MNEMONIC_TABLE_FN)(PLUGIN_TABLE_HANDLE handle);
/* Values in the order of the table's user options; one empty error buffer per option, in
 * which the plug-in may leave a message for that option, success or not. */
typedef int (*PLUGIN_SET_USER_OPTIONS_FN)(PLUGIN_TABLE_HANDLE handle, const char* const* values, int count,
                                          char* const* errors, int error_size);
typedef int (*PLUGIN_REFRESH_DISPLAY_MNEMONICS_FN)(PLUGIN_TABLE_HANDLE handle);
/* The symbol to show for a value (binary text, first member first). */
typedef int (*PLUGIN_GET_DISPLAY_MNEMONIC_FN)(PLUGIN_TABLE_HANDLE handle, char* symbol, int symbol_size,
                                              const char* value);
/* The trigger pattern (0, 1 and X, first member first) of a symbol. */
typedef int (*PLUGIN_GET_TRIGGER_DATA_FN)(PLUGIN_TABLE_HANDLE handle, char* data, int data_size,
                                          const char* symbol);
/* The text of the last error, or null for none. */
typedef const char* (*PLUGIN_GET_ERROR_MSG_FN)(void);

/* The entry points as a plug-in defines them (declared here so that its definitions are
 * checked against the types above). */
#define PLUGIN_EXPORT __attribute__((visibility("default")))
PLUGIN_EXPORT int plugin_get_version(int* version);
PLUGIN_EXPORT int plugin_open(char* name, int name_size, const char* const** unit_names, int* unit_count);
PLUGIN_EXPORT int plugin_close(void);
PLUGIN_EXPORT int plugin_get_mnemonic_tables(const PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                                             const PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                                             const char* const* node_names, int node_count);
PLUGIN_EXPORT int plugin_open_mnemonic_table(PLUGIN_TABLE_HANDLE* handle, const char* table_name,
                                             const PLUGIN_INTERNAL_OPTION* internal_options,
                                             int internal_option_count);
PLUGIN_EXPORT int plugin_close_mnemonic_table(PLUGIN_TABLE_HANDLE handle);
PLUGIN_EXPORT int plugin_set_user_options(PLUGIN_TABLE_HANDLE handle, const char* const* values, int count,
                                          char* const* errors, int error_size);
PLUGIN_EXPORT int plugin_refresh_display_mnemonics(PLUGIN_TABLE_HANDLE handle);
PLUGIN_EXPORT int plugin_get_display_mnemonic(PLUGIN_TABLE_HANDLE handle, char* symbol, int symbol_size,
                                              const char* value);
PLUGIN_EXPORT int plugin_get_trigger_data(PLUGIN_TABLE_HANDLE handle, char* data, int data_size,
                                          const char* symbol);
PLUGIN_EXPORT const char* plugin_get_error_msg(void);

#ifdef __cplusplus
}

// The records cross a library boundary: their layout is part of the contract.
static_assert(sizeof(void*) == 8 && sizeof(int) == 4, "plug-ins are 64-bit libraries");
static_assert(sizeof(PLUGIN_MNEMONIC_NODE) == 16, "node record layout");
static_assert(sizeof(PLUGIN_USER_OPTION) == 24, "user option layout");
static_assert(sizeof(PLUGIN_INTERNAL_OPTION) == 16, "internal option layout");
static_assert(sizeof(PLUGIN_MNEMONIC_TABLE) == 72, "table layout");
static_assert(offsetof(PLUGIN_MNEMONIC_TABLE, node_count) == 32, "table layout");
static_assert(offsetof(PLUGIN_MNEMONIC_TABLE, user_options) == 40, "table layout");
static_assert(offsetof(PLUGIN_MNEMONIC_TABLE, user_option_count) == 48, "table layout");
static_assert(offsetof(PLUGIN_MNEMONIC_TABLE, internal_options) == 56, "table layout");
static_assert(offsetof(PLUGIN_MNEMONIC_TABLE, internal_option_count) == 64, "table layout");
#endif
