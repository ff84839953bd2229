/*
 * Turns the option words of the package's Tcl commands into option numbers and hands the commands
 * to the host's Tcl layer. A ruru_init_ function fetches the command's cached host object and lets
 * the host parse the arguments; the command definition behind that object carries the functions
 * that translate words to numbers and back. A word is tried as an exact name in a package-wide
 * map, then as an abbreviation in a map built once per command from its option table. The option
 * tables, the enum, the name table and the included abbreviation list must therefore change
 * together. Registration brackets the callback table between the host's begin and end calls before
 * it provides the Tcl package names.
 */
#include "ruru_tcl_args_auto.h"

#include "mem_alloc_sys.h"
#include "ruru_assert.h"
#include "ruru_tcl.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const SOURCE = "rid/evur/ruru_tcl_args_auto";

#include "ruru_tcl_args_auto.inc"

// The constant that holds the abbreviation, or null.
const char* find_subarg(const char* text)
{
    // The order is plain strcmp order, and RURU_AUTO_SUBARGS must be sorted by it, or the binary
    // search misses entries that are there.
    const auto less = [](const char* a, const char* b) { return std::strcmp(a, b) < 0; };
    const auto it = std::lower_bound(std::begin(RURU_AUTO_SUBARGS), std::end(RURU_AUTO_SUBARGS), text, less);
    // lower_bound gives the first entry not less than the text, so equality still has to be
    // tested. The table's own pointer is returned, not the argument, because callers keep it
    // longer than their text.
    return it != std::end(RURU_AUTO_SUBARGS) && std::strcmp(*it, text) == 0 ? *it : nullptr;
}

constexpr std::uint32_t TEXT = ATCL_ARG_STRING;
constexpr std::uint32_t INT = ATCL_ARG_INT;
constexpr std::uint32_t UINT = ATCL_ARG_UINT;
constexpr std::uint32_t OPT = ATCL_ARG_OPTIONAL;

// A command's lookup: its own exact names first, then its abbreviations.
int lookup(const RURU_AUTO_COMMAND_TRANSLATOR* translator, const char* text)
{
    // The exact map covers all commands, so its answer counts only if this command accepts the
    // option. For ruru_find, "action" gives 4, which is refused, and the abbreviation lookup then
    // gives RURU_AUTO_ARGUMENT_NONE. A null or empty word gives 29, a bit no option table sets,
    // and the second lookup answers 29 again.
    const int exact = RURU_AUTO_TRANSLATOR::get_instance()->get_argument_enum_by_string(text);
    if (translator->accepts(exact))
        return exact;
    return translator->get_argument_enum_by_substring(text);
}

int parse(int index, const ATCL_CMD_DEFINITION* def, ATCL_ARGS* args, bool* help, int argc,
          const char** argv)
{
    // Null args ends the call with TCL_ERROR before a command object is made.
    if (!RURU_CHECK(args != 0, SOURCE))
        return TCL_ERROR;
    return args->process_tcl_command_arguments(RURU_AUTO_MANAGER::get_instance()->register_command(index, def),
                                               help, argc, argv);
}

}  // namespace

const char* const RURU_AUTO_LONG_PKG_RURU = "::brimlow::ruru";
const char* const RURU_AUTO_SHORT_PKG_RURU = "ruru";
const char* const RURU_AUTO_PKG_VERSION = "1.0";

// ---- Option tables, rows {option, kind, flags}; OPT marks an option a command can do without.

#define ROW(option, kind, flags) {RURU_AUTO_ARGUMENT_##option, kind, flags, {0, 0, 0}}
// Option 0 ends a table: init_argument_enum_by_substring reads rows until it meets it, so each
// table needs this row last. No real option has the number 0.
#define END {0, 0, 0, {0, 0, 0}}

const ATCL_ARG_DEFINITION ruru_auto_do_locate_args_def[] = {ROW(SCHEMA, TEXT, 0), END};
const ATCL_ARG_DEFINITION ruru_auto_show_list_view_args_def[] = {ROW(FILENAME, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_open_file_args_def[] = {ROW(FILENAME, TEXT, 0), END};
// A table with no rows of its own still accepts "h", "help" and "long_help", which the command
// translator adds itself.
const ATCL_ARG_DEFINITION ruru_auto_on_print_file_args_def[] = {END};
const ATCL_ARG_DEFINITION ruru_auto_add_node_args_def[] = {
    ROW(FILENAME, TEXT, 0), ROW(NODENAME, TEXT, 0), END};
// Names with a common start need longer abbreviations: "entry_r" fits both entry_radix and
// entry_row and is refused, while "entry_ra" gives 8 and "entry_ro" gives 9.
const ATCL_ARG_DEFINITION ruru_auto_on_mnemonic_dialog_args_def[] = {
    ROW(ACTION, TEXT, 0),           ROW(ENTRY_MNEMONIC, TEXT, OPT), ROW(ENTRY_RADIX, TEXT, OPT),
    ROW(ENTRY_ROW, TEXT, OPT),      ROW(ENTRY_VALUE, TEXT, OPT),    ROW(IMPORT_FILENAME, TEXT, OPT),
    ROW(TABLE_NAME, TEXT, OPT),     ROW(TABLE_WIDTH, TEXT, OPT),    END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_add_table_dialog_args_def[] = {
    ROW(TABLE_NAME, TEXT, OPT), ROW(TABLE_WIDTH, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_add_table_dialog_accept_args_def[] = {
    ROW(TABLE_NAME, TEXT, OPT), ROW(TABLE_WIDTH, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_add_entry_dialog_args_def[] = {
    ROW(ENTRY_MNEMONIC, TEXT, OPT), ROW(ENTRY_RADIX, TEXT, OPT), ROW(ENTRY_VALUE, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_add_entry_dialog_accept_args_def[] = {
    ROW(ENTRY_MNEMONIC, TEXT, OPT), ROW(ENTRY_RADIX, TEXT, OPT), ROW(ENTRY_VALUE, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_file_dialog_args_def[] = {ROW(IMPORT_FILENAME, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_file_dialog_accept_args_def[] = {
    ROW(IMPORT_FILENAME, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_import_dialog_accept_args_def[] = {END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_delete_table_args_def[] = {END};
// Abbreviations depend on the command: "e" is enough for entry_row here, but is ambiguous in
// ruru_on_mnemonic_dialog, which has four entry_ options.
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_delete_entry_args_def[] = {ROW(ENTRY_ROW, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_switch_to_advanced_view_args_def[] = {ROW(COMBOBOX_TYPE, INT, 0), END};
const ATCL_ARG_DEFINITION ruru_auto_on_property_dialog_args_def[] = {
    ROW(X_COORD, INT, 0), ROW(Y_COORD, INT, 0), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_property_dialog_args_def[] = {END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_property_dialog_accept_args_def[] = {END};
const ATCL_ARG_DEFINITION ruru_auto_test_advanced_menu_actions_args_def[] = {
    ROW(ACTION, TEXT, 0), ROW(X_COORD, INT, 0), ROW(Y_COORD, INT, 0), END};
const ATCL_ARG_DEFINITION ruru_auto_test_advanced_focus_in_args_def[] = {END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_property_dialog_insert_args_def[] = {END};
// "time" is both a full name and the start of time_unit_index. The exact lookup settles it as 23;
// "tim" is refused, and "time_" gives 24.
const ATCL_ARG_DEFINITION ruru_auto_on_time_units_dialog_args_def[] = {
    ROW(TIME, TEXT, 0), ROW(TIME_UNIT_INDEX, TEXT, 0), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_time_units_dialog_args_def[] = {
    ROW(TIME, TEXT, 0), ROW(TIME_UNIT_INDEX, TEXT, 0), END};
const ATCL_ARG_DEFINITION ruru_auto_on_insert_time_bar_dialog_args_def[] = {
    ROW(SAMPLE_NUMBER, TEXT, OPT), ROW(TIME, TEXT, OPT), ROW(TIME_UNIT_INDEX, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_insert_time_bar_dialog_args_def[] = {
    ROW(SAMPLE_NUMBER, TEXT, OPT), ROW(TIME, TEXT, OPT), ROW(TIME_UNIT_INDEX, TEXT, OPT), END};
// The two names part only after "keyboard_", so the shortest abbreviations are "keyboard_k" and
// "keyboard_m".
const ATCL_ARG_DEFINITION ruru_auto_on_advanced_key_press_args_def[] = {
    ROW(KEYBOARD_KEY, TEXT, 0), ROW(KEYBOARD_MODIFIER, UINT, 0), END};
const ATCL_ARG_DEFINITION ruru_auto_find_args_def[] = {ROW(DIRECTION, UINT, 0), ROW(FIND_STRING, TEXT, 0), END};
const ATCL_ARG_DEFINITION ruru_auto_dlg_trigger_find_dialog_args_def[] = {END};
const ATCL_ARG_DEFINITION ruru_auto_check_locate_enable_args_def[] = {END};
const ATCL_ARG_DEFINITION ruru_auto_set_storage_qualifier_args_def[] = {ROW(TYPE, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_undo_view_args_def[] = {END};
const ATCL_ARG_DEFINITION ruru_auto_redo_view_args_def[] = {END};
// The help options count too: "lo" begins both log_name and long_help and is refused, "log" gives
// 16 and "lon" gives 3.
const ATCL_ARG_DEFINITION ruru_auto_set_active_args_def[] = {
    ROW(LOG_NAME, TEXT, OPT), ROW(SIGNAL_SET_NAME, TEXT, OPT), ROW(TRIGGER_NAME, TEXT, OPT), END};
const ATCL_ARG_DEFINITION ruru_auto_delete_all_node_in_view_args_def[] = {END};

#undef ROW
#undef END

// ---- Exact names

const char* const RURU_AUTO_TRANSLATOR::m_argument_enum_string_table[RURU_AUTO_ARGUMENT_EMPTY] = {
    "",
    "h",
    "help",
    "long_help",
    RURU_AUTO_ARG_ACTION,
    RURU_AUTO_ARG_COMBOBOX_TYPE,
    RURU_AUTO_ARG_DIRECTION,
    RURU_AUTO_ARG_ENTRY_MNEMONIC,
    RURU_AUTO_ARG_ENTRY_RADIX,
    RURU_AUTO_ARG_ENTRY_ROW,
    RURU_AUTO_ARG_ENTRY_VALUE,
    RURU_AUTO_ARG_FILENAME,
    RURU_AUTO_ARG_FIND_STRING,
    RURU_AUTO_ARG_IMPORT_FILENAME,
    RURU_AUTO_ARG_KEYBOARD_KEY,
    RURU_AUTO_ARG_KEYBOARD_MODIFIER,
    RURU_AUTO_ARG_LOG_NAME,
    RURU_AUTO_ARG_NODENAME,
    RURU_AUTO_ARG_SAMPLE_NUMBER,
    RURU_AUTO_ARG_SCHEMA,
    RURU_AUTO_ARG_SIGNAL_SET_NAME,
    RURU_AUTO_ARG_TABLE_NAME,
    RURU_AUTO_ARG_TABLE_WIDTH,
    RURU_AUTO_ARG_TIME,
    RURU_AUTO_ARG_TIME_UNIT_INDEX,
    RURU_AUTO_ARG_TRIGGER_NAME,
    RURU_AUTO_ARG_TYPE,
    RURU_AUTO_ARG_X_COORD,
    RURU_AUTO_ARG_Y_COORD,
};

RURU_AUTO_TRANSLATOR::RURU_AUTO_TRANSLATOR()
{
    m_map.resize(0);
    // Starts at 1 so that the empty text of slot 0 never becomes a key. The keys point to strings
    // of static lifetime and stay valid as long as the map.
    for (int value = RURU_AUTO_ARGUMENT_H; value < RURU_AUTO_ARGUMENT_EMPTY; ++value)
        m_map[m_argument_enum_string_table[value]] = value;
}

RURU_AUTO_TRANSLATOR* RURU_AUTO_TRANSLATOR::get_instance()
{
    // Built on the first call; C++ guarantees a single initialization even if several threads
    // arrive together.
    static RURU_AUTO_TRANSLATOR s_translator;
    return &s_translator;
}

RURU_AUTO_ARGUMENT_ENUM RURU_AUTO_TRANSLATOR::get_argument_enum_by_string(const char* text) const
{
    // Null is caught before the map would have to read it, and the caller can tell a missing word
    // (29) from an unknown one (0).
    if (text == nullptr || *text == '\0')
        return RURU_AUTO_ARGUMENT_EMPTY;
    const auto it = m_map.find(text);
    return it != m_map.end() ? RURU_AUTO_ARGUMENT_ENUM(it->second) : RURU_AUTO_ARGUMENT_NONE;
}

const char* RURU_AUTO_TRANSLATOR::get_string_by_argument_enum(RURU_AUTO_ARGUMENT_ENUM value) const
{
    // The table has 29 slots, 0 to 28, so RURU_AUTO_ARGUMENT_EMPTY (29) would already read past
    // its end.
    if (int(value) > RURU_AUTO_ARGUMENT_Y_COORD) {
        RURU_REPORT("The calling function has passed an illegal RURU_AUTO_ARGUMENT_ENUM", SOURCE);
        return "";
    }
    // Slot 0 exists but names no option, so RURU_AUTO_ARGUMENT_NONE is reported as a caller's
    // error too.
    if (int(value) < RURU_AUTO_ARGUMENT_H) {
        RURU_REPORT("The calling function has passed an illegal RURU_AUTO_ARGUMENT_ENUM", SOURCE);
        return "";
    }
    return m_argument_enum_string_table[value];
}

bool RURU_AUTO_TRANSLATOR::exists_argument_enum_by_string(const char* text) const
{
    // Only full names count, not abbreviations; an empty text gives false because it was never
    // entered.
    return text != nullptr && m_map.exists(text);
}

const char* ruru_auto_get_string_by_argument_enum(int value)
{
    // Takes a plain int because the command definitions hold this function as a pointer for the
    // host; the range check is left to the translator.
    return RURU_AUTO_TRANSLATOR::get_instance()->get_string_by_argument_enum(RURU_AUTO_ARGUMENT_ENUM(value));
}

int ruru_auto_get_argument_enum_by_string(const char* text)
{
    return RURU_AUTO_TRANSLATOR::get_instance()->get_argument_enum_by_string(text);
}

int ruru_auto_exists_argument_enum_by_string(const char* text)
{
    return RURU_AUTO_TRANSLATOR::get_instance()->exists_argument_enum_by_string(text) ? 1 : 0;
}

// ---- Abbreviations per command

void RURU_AUTO_COMMAND_TRANSLATOR::init_argument_enum_by_substring(const ATCL_ARG_DEFINITION* args)
{
    // The help options come first in every command's set, so they are accepted everywhere and also
    // compete for abbreviations.
    std::vector<int> names{RURU_AUTO_ARGUMENT_H, RURU_AUTO_ARGUMENT_HELP, RURU_AUTO_ARGUMENT_LONG_HELP};
    for (const ATCL_ARG_DEFINITION* row = args; row->option != 0; ++row)
        names.push_back(int(row->option));
    // One bit per option number, read back by accepts(). For ruru_open_file, bits 1, 2, 3 and 11
    // give 0x80E. An option number must stay below 32 to fit.
    for (int value : names)
        m_accepted |= 1u << value;

    const char* const* table = RURU_AUTO_TRANSLATOR::m_argument_enum_string_table;
    // A prefix is kept when it is no name itself and begins no other name.
    std::vector<std::pair<std::string, int>> entries;
    for (int value : names) {
        const std::string name = table[value];
        // Stops one short of the full name, which the exact lookup handles; "h" therefore yields
        // nothing.
        for (size_t length = 1; length < name.size(); ++length) {
            const std::string prefix = name.substr(0, length);
            bool unique = true;
            // A shorter name cannot match a longer prefix, since compare then sees only the
            // shorter text. Of "help", "h" is dropped because of the option "h", while "he" and
            // "hel" are kept.
            for (int other : names)
                if (other != value && std::string(table[other]).compare(0, length, prefix) == 0)
                    unique = false;
            if (unique)
                entries.push_back({prefix, value});
        }
    }
    // ruru_add_node has 2 abbreviations from "help", 8 from "long_help" and 7 each from "filename"
    // and "nodename": 24 entries, so 48 here.
    m_substring_map.resize(2 * entries.size());
    for (const auto& entry : entries) {
        // The map keys are bare pointers, and the strings in entries die with this function, so
        // the key must be the lasting constant of the same text. An abbreviation absent from the
        // list is reported and skipped; the others still work. A new option needs its prefixes
        // added there.
        const char* key = find_subarg(entry.first.c_str());
        if (!RURU_CHECK(key != nullptr, SOURCE))
            continue;
        m_substring_map[key] = entry.second;
    }
}

RURU_AUTO_ARGUMENT_ENUM RURU_AUTO_COMMAND_TRANSLATOR::get_argument_enum_by_substring(const char* text) const
{
    if (text == nullptr || *text == '\0')
        return RURU_AUTO_ARGUMENT_EMPTY;
    // Ambiguous, unknown and full names are all absent from this map and give
    // RURU_AUTO_ARGUMENT_NONE, which is why lookup() tries exact names first.
    const auto it = m_substring_map.find(text);
    return it != m_substring_map.end() ? RURU_AUTO_ARGUMENT_ENUM(it->second) : RURU_AUTO_ARGUMENT_NONE;
}

// ---- Per command: translator, lookup, definition and parser

#define RURU_AUTO_DEFINE_COMMAND(U, l)                                                          \
    RURU_AUTO_##U##_TRANSLATOR::RURU_AUTO_##U##_TRANSLATOR()                                     \
    {                                                                                            \
        init_argument_enum_by_substring(ruru_auto_##l##_args_def);                               \
    }                                                                                            \
    RURU_AUTO_##U##_TRANSLATOR* RURU_AUTO_##U##_TRANSLATOR::get_instance()                       \
    {                                                                                            \
        static RURU_AUTO_##U##_TRANSLATOR s_translator;                                          \
        return &s_translator;                                                                    \
    }                                                                                            \
    int ruru_auto_get_##l##_argument_enum_by_string(const char* text)                            \
    {                                                                                            \
        return lookup(RURU_AUTO_##U##_TRANSLATOR::get_instance(), text);                         \
    }                                                                                            \
    const ATCL_CMD_DEFINITION ruru_auto_##l##_cmd_def = {                                        \
        "ruru", "ruru_" #l, ruru_auto_get_string_by_argument_enum,                               \
        ruru_auto_get_##l##_argument_enum_by_string, 0, 0, ruru_auto_##l##_args_def, 0, 0};      \
    int ruru_init_##l(ATCL_ARGS* args, bool* help, int argc, const char** argv)                  \
    {                                                                                            \
        return parse(RURU_AUTO_CMD_##U, &ruru_auto_##l##_cmd_def, args, help, argc, argv);       \
    }
// Each list entry needs a matching option table above. X(FIND, find), for instance, yields the
// command name "ruru_find", a translator filled from ruru_auto_find_args_def on its first lookup,
// and ruru_init_find, which passes index 27.
RURU_AUTO_COMMAND_LIST(RURU_AUTO_DEFINE_COMMAND)
#undef RURU_AUTO_DEFINE_COMMAND

// ---- Callback table

const ATCL_CALLBACK_ROW ruru_ruru_tcl_callbacks[] = {
#define RURU_AUTO_CALLBACK_ROW(U, l) {ruru_##l, "ruru_" #l, 0},
    RURU_AUTO_COMMAND_LIST(RURU_AUTO_CALLBACK_ROW)
#undef RURU_AUTO_CALLBACK_ROW
    {nullptr, nullptr, 0},
};

// ---- Command cache

RURU_AUTO_MANAGER::RURU_AUTO_MANAGER()
{
    // Null marks a command not yet made, the state register_command tests for.
    std::fill(std::begin(m_commands), std::end(m_commands), nullptr);
}

RURU_AUTO_MANAGER::~RURU_AUTO_MANAGER()
{
    // The loop takes each slot by reference so that the null is written into the array and not
    // into a copy.
    for (ATCL_CMD*& command : m_commands) {
        mem_delete_wrapper(command);
        command = nullptr;
    }
}

RURU_AUTO_MANAGER* RURU_AUTO_MANAGER::get_instance()
{
    static RURU_AUTO_MANAGER s_manager;
    return &s_manager;
}

ATCL_CMD* RURU_AUTO_MANAGER::register_command(int index, const ATCL_CMD_DEFINITION* def)
{
    // Legal indices are 0 to 34; the count itself, 35, is refused with null.
    if (!RURU_CHECK(index >= 0 && index < RURU_AUTO_COMMAND_COUNT, SOURCE))
        return nullptr;
    // Only the first call for an index uses def; later calls get the same object. The manager owns
    // it and frees it in its destructor, so callers must not delete it.
    if (m_commands[index] == nullptr)
        m_commands[index] = mem_new_wrapper<ATCL_CMD>("RURU", SOURCE, def);
    return m_commands[index];
}

// ---- Registration

int ruru_ruru_register_tcl()
{
    atcl_begin_package_setup(RURU_AUTO_LONG_PKG_RURU, RURU_AUTO_PKG_VERSION, nullptr, nullptr, false);
    atcl_register_callbacks(ruru_ruru_tcl_callbacks);
    // The status is kept while the interpreter is checked, so a missing interpreter is reported
    // and returns TCL_ERROR whatever the setup returned.
    const int status = atcl_end_package_setup();
    Tcl_Interp* interp = atcl_get_interpreter();
    if (interp == nullptr) {
        RURU_REPORT("A Tcl interpreter must exist before registering ::brimlow::ruru!", SOURCE);
        return TCL_ERROR;
    }
    // After a failed setup neither package name is provided, so scripts cannot find a package
    // whose commands did not register.
    if (status != TCL_OK)
        return status;
    // The frame factory requires the short name; scripts may name either.
    const int provided = Tcl_PkgProvide(interp, RURU_AUTO_LONG_PKG_RURU, RURU_AUTO_PKG_VERSION);
    // Tcl_PkgProvide fails if the interpreter already has the package in another version; the
    // short name is then not provided either.
    if (provided != TCL_OK)
        return provided;
    return Tcl_PkgProvide(interp, RURU_AUTO_SHORT_PKG_RURU, RURU_AUTO_PKG_VERSION);
}

int ruru_ruru_unregister_tcl()
{
    Tcl_Interp* interp = atcl_get_interpreter();
    if (interp == nullptr)
        RURU_REPORT("A Tcl interpreter must exist before registering ::brimlow::ruru!", SOURCE);
    // Uses the same long name and version as registration, but passes true as the last argument
    // where registration passes false. The removal has to stand between this call and the end
    // call, whose status is the result.
    atcl_begin_package_setup(RURU_AUTO_LONG_PKG_RURU, RURU_AUTO_PKG_VERSION, "dbg_ruru", "ruru_ruru", true);
    atcl_unregister_package(interp);
    return atcl_end_package_setup();
}
