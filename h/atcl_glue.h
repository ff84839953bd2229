#pragma once
// Host Tcl glue on the real Tcl 8.6 library.

#include <tcl.h>

#include <cstdint>
#include <map>
#include <string>

typedef int (*ATCL_CALLBACK)(ClientData data, Tcl_Interp* interp, int argc, const char* argv[]);

// A row of a package's callback table; the table ends with a row whose proc is null.
struct ATCL_CALLBACK_ROW {
    ATCL_CALLBACK proc;
    const char* name;
    long reserved;
};

// A module's translation of option words. The module numbers its options; 1, 2 and 3 are the
// help options "h", "help" and "long_help" of every command, and a word the command does not
// know (or cannot tell apart from another) translates to a number outside its option table.
typedef const char* (*ATCL_ENUM_TO_STRING)(int option);
typedef int (*ATCL_STRING_TO_ENUM)(const char* word);

enum ATCL_HELP_OPTION { ATCL_OPTION_H = 1, ATCL_OPTION_HELP = 2, ATCL_OPTION_LONG_HELP = 3 };

// Option kinds.
enum ATCL_ARG_KIND { ATCL_ARG_STRING = 1, ATCL_ARG_INT = 3, ATCL_ARG_UINT = 4 };
// An option with this flag may be left out; every other option is required.
constexpr std::uint32_t ATCL_ARG_OPTIONAL = 0x100;

// A row of a command's option table; the table ends with an all-zero row. The help options
// are never listed: every command takes them.
struct ATCL_ARG_DEFINITION {
    std::uint32_t option;
    std::uint32_t kind;
    std::uint32_t flags;
    std::uint32_t reserved[3];
};

struct ATCL_CMD_DEFINITION {
    const char* package;
    const char* name;
    ATCL_ENUM_TO_STRING enum_to_string;
    ATCL_STRING_TO_ENUM string_to_enum;
    long reserved1;
    long reserved2;
    const ATCL_ARG_DEFINITION* args;
    long reserved3;
    long reserved4;
};

// A command as the argument parser knows it.
class ATCL_CMD {
public:
    explicit ATCL_CMD(const ATCL_CMD_DEFINITION* definition);
    const ATCL_CMD_DEFINITION* get_definition() const { return m_definition; }

private:
    const ATCL_CMD_DEFINITION* m_definition;
};

// The options of one command line.
class ATCL_ARGS {
public:
    // Results and messages go to interp; null means the host's interpreter.
    explicit ATCL_ARGS(Tcl_Interp* interp = nullptr);

    // Reads "-word value" pairs, each word through the command's translator. A help option
    // ("-h", "-help", "-long_help", or a word the translator maps to one) takes no value: it
    // sets *help and leaves the usage as the result, TCL_OK; "-long_help" adds a line per
    // option. Every fault of the line (a word that is no option, an unknown or ambiguous
    // option, an empty option name, an option given twice, a missing value, a value that is
    // not an integer or not an unsigned integer or out of the 32-bit range, a required option
    // left out) is TCL_ERROR with a message naming the command and the option, and no option
    // is kept. A good line leaves an empty result.
    int process_tcl_command_arguments(ATCL_CMD* cmd, bool* help, int argc, const char** argv);

    // The text given for a text option; "" when it was not given.
    const char* get_one_arg_option(int option) const;
    // The value given for a numeric option; 0 and *given false when it was not given.
    int get_int_arg_option(int option, bool* given = nullptr) const;
    unsigned get_uint_arg_option(int option, bool* given = nullptr) const;

private:
    int fail(const std::string& message);

    Tcl_Interp* m_interp;
    std::map<int, std::string> m_values;
};

// A script someone wrote, or a program generated for the editor's commands, takes some
// megabytes at the most; a larger file is refused rather than read whole.
constexpr long long ATCL_MAX_SCRIPT_BYTES = 16LL * 1024 * 1024;

// The host's interpreter; null until the application (or a test) has created one.
Tcl_Interp* atcl_get_interpreter();
// Host only: installs the interpreter the glue works on.
void atcl_set_interpreter(Tcl_Interp* interp);
// Host only: runs a script file as Tcl_EvalFile does ([info script] names it, an error tells
// its file and line), read through the checked open (h/fio_file.h): a path that is no regular
// file is a Tcl error saying so instead of an open that waits on a FIFO, and so is a file
// over ATCL_MAX_SCRIPT_BYTES.
int atcl_eval_file(Tcl_Interp* interp, const char* path);
// Host only: creates the host's test commands ::brimlow::test::* (messages, internal_errors,
// failures, debug_log, answers, open, save, close, process_events, grab, quit). TCL_OK, or
// TCL_ERROR without an interpreter.
int atcl_register_host_test_commands(Tcl_Interp* interp);
// They also serve the background errors (atcl_serve_background_errors).
// Host only: the host's handler of background errors (errors in `after` callbacks, idle
// callbacks, channel handlers) in the interpreter and each child interpreter its scripts create:
// a callback an exit unwound reaches no handler; the script's own (its `interp bgerror`
// handler, else its `bgerror` procedure) decides. In the regression-test mode an error no
// handler of the script's takes is a failure of the run, told on stderr with its script and
// line, and so is a handler of the script's that fails, with the error it was given.
void atcl_serve_background_errors(Tcl_Interp* interp);
// Host only: true once brimlow::test::quit has asked the application to end; *code (may be
// null) gets the exit code it asked for.
bool atcl_quit_requested(int* code);
// Host only: makes `exit` in scripts the application's: it stops the acquisitions still
// running (their captures a change), then asks about unsaved changes as File > Exit does; Cancel
// makes it an error "the exit was cancelled..." for the script, else (also when a question found
// no answer queued) the application's event loop ends with the code and the script unwinds to
// its first caller. Each child interpreter a script creates (`interp create`, at any depth, a
// safe one's hidden `exit` too) has the same `exit`: a child's exit is the script's.
// Tcl_Exit reached otherwise (from C) asks the same, then ends the process at once.
int atcl_register_exit_command(Tcl_Interp* interp);
// Host only: true once a script's `exit` was answered and the application ends; *code (may be
// null) gets its exit code. The callers that run scripts report nothing for the unwound script.
bool atcl_exit_requested(int* code);
// Host only: why the windows an exit left open were not saved, when a question it asked found
// no answer it offers (the exit then ends the run); null otherwise. The end of the run tells it
// for them instead of asking again.
const char* atcl_exit_unanswered_save();
// Host only: ends the run with code as an exit does, asking nothing: a script running (or
// waiting in `vwait`), in the interpreter or a child one, unwinds, the application's event loop
// ends, and the windows answer at the end of the run. For a signal, served from the event loop
// or from Tcl's asynchronous handler while a script runs.
void atcl_exit_on_signal(int code);
// Host only: called by each caller that runs a script, once it has returned: at the top
// level the interpreter and its children, unwound by an exit, evaluate again.
void atcl_end_exit_unwind(Tcl_Interp* interp);

// Host only: serves Tcl's events (timers of `after`, channel handlers of `fileevent`, idle
// callbacks) from the application's event loop until atcl_stop_serving_events, so that they
// fire while the window runs as they would in Tcl's own loop. Needs the application object.
void atcl_serve_events();
// Stops serving them, drops what scripts left pending (`after`, `after idle`) and tells the
// background errors made so far, which Tcl would tell at its next idle moment.
void atcl_stop_serving_events();
// Host only: whether Tcl's events wait now: a modal window is open, or the loop it ran in has
// not yet returned.
bool atcl_events_held();
// Host only: a script's own `update` and `vwait` in interp serve no Tcl event while they wait
// (atcl_serve_events does it for the application's interpreter).
void atcl_hold_script_waits(Tcl_Interp* interp);
// Host only: drops the `after` timers and idle callbacks of the interpreter and of every child
// interpreter, also those due now: the run ends.
void atcl_drop_script_events();

// Objects that the host's commands made for scripts (location schemas, "loc_schema_<n>"), by
// name: true and *object set when interp's host knows the name, else false and *object 0.
bool atcl_get_ptr(Tcl_Interp* interp, const char* name, long* object);
// Host only: keeps an object under a name for atcl_get_ptr (the host owns what it registers).
void atcl_register_ptr(const std::string& name, void* object);

// False in Brimlow: modules declare static packages at load.
bool atcl_is_dynamically_loading();
// Declares the static package `name` with `init` as its initialisation procedure, for a
// module to call at load. Tcl keeps its static packages for the life of the process and a
// module may load again elsewhere, so Tcl is given a host procedure that calls the `init`
// declared last. False when the host has no room for another name.
bool atcl_declare_static_package(const char* name, Tcl_PackageInitProc* init);
// For the module to call at unload: until `name` is declared again, loading it is a Tcl error.
void atcl_withdraw_static_package(const char* name);

// Opens a package record; commands go into the namespace named by package. With teardown the
// record serves atcl_unregister_package.
void atcl_begin_package_setup(const char* package, const char* version, const char* library,
                              const char* prefix, bool teardown);
void atcl_register_callbacks(const ATCL_CALLBACK_ROW* rows);
// Closes the record. Set-up: creates the namespace and its commands, exports them and imports
// them into the global namespace; TCL_OK, or TCL_ERROR without an interpreter. The package
// itself is provided by its module. Teardown: TCL_OK.
int atcl_end_package_setup();
// Deletes, from interp, the commands of the package named by the open teardown record; true
// when the package was registered.
bool atcl_unregister_package(Tcl_Interp* interp);

// Tcl_PkgRequire; returns TCL_OK or TCL_ERROR.
int atcl_package_require(Tcl_Interp* interp, const char* package, const char* version,
                         bool exact, bool quiet);
