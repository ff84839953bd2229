#pragma once
// Host Tcl glue on the real Tcl 8.6 library.

#include <tcl.h>

typedef int (*ATCL_CALLBACK)(ClientData data, Tcl_Interp* interp, int argc, const char* argv[]);

// A row of a package's command table; the table ends with a row whose proc is null.
struct ATCL_CMD_DEFINITION_ROW {
    ATCL_CALLBACK proc;
    const char* name;
    long reserved;
};

// The host's interpreter; null until the application (or a test) has created one.
Tcl_Interp* atcl_get_interpreter();
// Host only: installs the interpreter the glue works on.
void atcl_set_interpreter(Tcl_Interp* interp);
// Host only: creates the host's test commands ::brimlow::test::* (messages, internal_errors,
// failures, debug_log, answers, open, save, close, process_events, grab, quit). TCL_OK, or
// TCL_ERROR without an interpreter.
int atcl_register_host_test_commands(Tcl_Interp* interp);
// Host only: true once brimlow::test::quit has asked the application to end; *code (may be
// null) gets the exit code it asked for.
bool atcl_quit_requested(int* code);

// False in Brimlow: modules declare static packages at load.
bool atcl_is_dynamically_loading();

// Opens a package record; commands go into the namespace named by package.
void atcl_begin_package_setup(const char* package, const char* version, const char* library,
                              const char* prefix, bool teardown);
void atcl_register_callbacks(const ATCL_CMD_DEFINITION_ROW* rows);
// Creates the namespace and its commands, exports and imports them globally and provides
// the package. Returns TCL_OK, or TCL_ERROR without an interpreter.
int atcl_end_package_setup();
// Deletes the package's commands; true when the package was registered.
bool atcl_unregister_package(const char* package);

// Tcl_PkgRequire; returns TCL_OK or TCL_ERROR.
int atcl_package_require(Tcl_Interp* interp, const char* package, const char* version,
                         bool exact, bool quiet);
