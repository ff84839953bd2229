#pragma once
// The options of the Tcl package's commands: their numbers and names, the translators that
// turn option words into numbers (exact names package-wide, unique abbreviations per command),
// the command and option tables handed to the host's parser, the cache of the host's command
// objects, the argument parsers, and the package's registration with the host.

#include "atcl_glue.h"
#include "qtl_hash_sys.h"

enum RURU_AUTO_ARGUMENT_ENUM {
    RURU_AUTO_ARGUMENT_NONE = 0,  // no such option
    RURU_AUTO_ARGUMENT_H = 1,
    RURU_AUTO_ARGUMENT_HELP = 2,
    RURU_AUTO_ARGUMENT_LONG_HELP = 3,
    RURU_AUTO_ARGUMENT_ACTION = 4,
    RURU_AUTO_ARGUMENT_COMBOBOX_TYPE = 5,
    RURU_AUTO_ARGUMENT_DIRECTION = 6,
    RURU_AUTO_ARGUMENT_ENTRY_MNEMONIC = 7,
    RURU_AUTO_ARGUMENT_ENTRY_RADIX = 8,
    RURU_AUTO_ARGUMENT_ENTRY_ROW = 9,
    RURU_AUTO_ARGUMENT_ENTRY_VALUE = 10,
    RURU_AUTO_ARGUMENT_FILENAME = 11,
    RURU_AUTO_ARGUMENT_FIND_STRING = 12,
    RURU_AUTO_ARGUMENT_IMPORT_FILENAME = 13,
    RURU_AUTO_ARGUMENT_KEYBOARD_KEY = 14,
    RURU_AUTO_ARGUMENT_KEYBOARD_MODIFIER = 15,
    RURU_AUTO_ARGUMENT_LOG_NAME = 16,
    RURU_AUTO_ARGUMENT_NODENAME = 17,
    RURU_AUTO_ARGUMENT_SAMPLE_NUMBER = 18,
    RURU_AUTO_ARGUMENT_SCHEMA = 19,
    RURU_AUTO_ARGUMENT_SIGNAL_SET_NAME = 20,
    RURU_AUTO_ARGUMENT_TABLE_NAME = 21,
    RURU_AUTO_ARGUMENT_TABLE_WIDTH = 22,
    RURU_AUTO_ARGUMENT_TIME = 23,
    RURU_AUTO_ARGUMENT_TIME_UNIT_INDEX = 24,
    RURU_AUTO_ARGUMENT_TRIGGER_NAME = 25,
    RURU_AUTO_ARGUMENT_TYPE = 26,
    RURU_AUTO_ARGUMENT_X_COORD = 27,
    RURU_AUTO_ARGUMENT_Y_COORD = 28,
    RURU_AUTO_ARGUMENT_EMPTY = 29,  // an empty or missing word
};

// The option names of the commands' own options.
inline constexpr char RURU_AUTO_ARG_ACTION[] = "action";
inline constexpr char RURU_AUTO_ARG_COMBOBOX_TYPE[] = "combobox_type";
inline constexpr char RURU_AUTO_ARG_DIRECTION[] = "direction";
inline constexpr char RURU_AUTO_ARG_ENTRY_MNEMONIC[] = "entry_mnemonic";
inline constexpr char RURU_AUTO_ARG_ENTRY_RADIX[] = "entry_radix";
inline constexpr char RURU_AUTO_ARG_ENTRY_ROW[] = "entry_row";
inline constexpr char RURU_AUTO_ARG_ENTRY_VALUE[] = "entry_value";
inline constexpr char RURU_AUTO_ARG_FILENAME[] = "filename";
inline constexpr char RURU_AUTO_ARG_FIND_STRING[] = "find_string";
inline constexpr char RURU_AUTO_ARG_IMPORT_FILENAME[] = "import_filename";
inline constexpr char RURU_AUTO_ARG_KEYBOARD_KEY[] = "keyboard_key";
inline constexpr char RURU_AUTO_ARG_KEYBOARD_MODIFIER[] = "keyboard_modifier";
inline constexpr char RURU_AUTO_ARG_LOG_NAME[] = "log_name";
inline constexpr char RURU_AUTO_ARG_NODENAME[] = "nodename";
inline constexpr char RURU_AUTO_ARG_SAMPLE_NUMBER[] = "sample_number";
inline constexpr char RURU_AUTO_ARG_SCHEMA[] = "schema";
inline constexpr char RURU_AUTO_ARG_SIGNAL_SET_NAME[] = "signal_set_name";
inline constexpr char RURU_AUTO_ARG_TABLE_NAME[] = "table_name";
inline constexpr char RURU_AUTO_ARG_TABLE_WIDTH[] = "table_width";
inline constexpr char RURU_AUTO_ARG_TIME[] = "time";
inline constexpr char RURU_AUTO_ARG_TIME_UNIT_INDEX[] = "time_unit_index";
inline constexpr char RURU_AUTO_ARG_TRIGGER_NAME[] = "trigger_name";
inline constexpr char RURU_AUTO_ARG_TYPE[] = "type";
inline constexpr char RURU_AUTO_ARG_X_COORD[] = "x_coord";
inline constexpr char RURU_AUTO_ARG_Y_COORD[] = "y_coord";

// The 35 commands in command-index order: the order of the callback table, of the command
// cache and of the indices the argument parsers pass. X(upper-case name, lower-case name).
#define RURU_AUTO_COMMAND_LIST(X)                      \
    X(DO_LOCATE, do_locate)                            \
    X(SHOW_LIST_VIEW, show_list_view)                  \
    X(OPEN_FILE, open_file)                            \
    X(ON_PRINT_FILE, on_print_file)                    \
    X(ADD_NODE, add_node)                              \
    X(ON_MNEMONIC_DIALOG, on_mnemonic_dialog)          \
    X(DLG_TRIGGER_ADD_TABLE_DIALOG, dlg_trigger_add_table_dialog) \
    X(DLG_TRIGGER_ADD_TABLE_DIALOG_ACCEPT, dlg_trigger_add_table_dialog_accept) \
    X(DLG_TRIGGER_ADD_ENTRY_DIALOG, dlg_trigger_add_entry_dialog) \
    X(DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT, dlg_trigger_add_entry_dialog_accept) \
    X(DLG_TRIGGER_FILE_DIALOG, dlg_trigger_file_dialog) \
    X(DLG_TRIGGER_FILE_DIALOG_ACCEPT, dlg_trigger_file_dialog_accept) \
    X(DLG_TRIGGER_IMPORT_DIALOG_ACCEPT, dlg_trigger_import_dialog_accept) \
    X(DLG_TRIGGER_DELETE_TABLE, dlg_trigger_delete_table) \
    X(DLG_TRIGGER_DELETE_ENTRY, dlg_trigger_delete_entry) \
    X(SWITCH_TO_ADVANCED_VIEW, switch_to_advanced_view) \
    X(ON_PROPERTY_DIALOG, on_property_dialog)          \
    X(DLG_TRIGGER_PROPERTY_DIALOG, dlg_trigger_property_dialog) \
    X(DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT, dlg_trigger_property_dialog_accept) \
    X(TEST_ADVANCED_MENU_ACTIONS, test_advanced_menu_actions) \
    X(TEST_ADVANCED_FOCUS_IN, test_advanced_focus_in)  \
    X(DLG_TRIGGER_PROPERTY_DIALOG_INSERT, dlg_trigger_property_dialog_insert) \
    X(ON_TIME_UNITS_DIALOG, on_time_units_dialog)      \
    X(DLG_TRIGGER_TIME_UNITS_DIALOG, dlg_trigger_time_units_dialog) \
    X(ON_INSERT_TIME_BAR_DIALOG, on_insert_time_bar_dialog) \
    X(DLG_TRIGGER_INSERT_TIME_BAR_DIALOG, dlg_trigger_insert_time_bar_dialog) \
    X(ON_ADVANCED_KEY_PRESS, on_advanced_key_press)    \
    X(FIND, find)                                      \
    X(DLG_TRIGGER_FIND_DIALOG, dlg_trigger_find_dialog) \
    X(CHECK_LOCATE_ENABLE, check_locate_enable)        \
    X(SET_STORAGE_QUALIFIER, set_storage_qualifier)    \
    X(UNDO_VIEW, undo_view)                            \
    X(REDO_VIEW, redo_view)                            \
    X(SET_ACTIVE, set_active)                          \
    X(DELETE_ALL_NODE_IN_VIEW, delete_all_node_in_view)

enum RURU_AUTO_COMMAND_ENUM {
#define RURU_AUTO_COMMAND_ENUM_ROW(U, l) RURU_AUTO_CMD_##U,
    RURU_AUTO_COMMAND_LIST(RURU_AUTO_COMMAND_ENUM_ROW)
#undef RURU_AUTO_COMMAND_ENUM_ROW
    RURU_AUTO_COMMAND_COUNT
};

// Package names and version.
extern const char* const RURU_AUTO_LONG_PKG_RURU;   // "::brimlow::ruru"
extern const char* const RURU_AUTO_SHORT_PKG_RURU;  // "ruru"
extern const char* const RURU_AUTO_PKG_VERSION;     // "1.0"

// Exact option names, shared by all commands.
class RURU_AUTO_TRANSLATOR {
public:
    static RURU_AUTO_TRANSLATOR* get_instance();
    // RURU_AUTO_ARGUMENT_EMPTY for a null or empty text, the value of an exact name,
    // RURU_AUTO_ARGUMENT_NONE otherwise.
    RURU_AUTO_ARGUMENT_ENUM get_argument_enum_by_string(const char* text) const;
    // The name of a legal value (1 to 28); anything else is an internal error and gives "".
    const char* get_string_by_argument_enum(RURU_AUTO_ARGUMENT_ENUM value) const;
    bool exists_argument_enum_by_string(const char* text) const;

    // Index = value; 0 has the empty text.
    static const char* const m_argument_enum_string_table[RURU_AUTO_ARGUMENT_EMPTY];

    RURU_AUTO_TRANSLATOR(const RURU_AUTO_TRANSLATOR&) = delete;
    RURU_AUTO_TRANSLATOR& operator=(const RURU_AUTO_TRANSLATOR&) = delete;

private:
    RURU_AUTO_TRANSLATOR();
    QTL_HASH<const char*, int, QTL_CSTR_OPS> m_map;
};

// Unique abbreviations of one command's option names ("h", "help", "long_help" and its own).
class RURU_AUTO_COMMAND_TRANSLATOR {
public:
    // RURU_AUTO_ARGUMENT_EMPTY for a null or empty text, the value entered for the text,
    // RURU_AUTO_ARGUMENT_NONE otherwise.
    RURU_AUTO_ARGUMENT_ENUM get_argument_enum_by_substring(const char* text) const;
    // Whether the value is one of the command's options (help options included).
    bool accepts(int value) const { return value > 0 && value < 32 && ((m_accepted >> value) & 1u) != 0; }

    RURU_AUTO_COMMAND_TRANSLATOR(const RURU_AUTO_COMMAND_TRANSLATOR&) = delete;
    RURU_AUTO_COMMAND_TRANSLATOR& operator=(const RURU_AUTO_COMMAND_TRANSLATOR&) = delete;

protected:
    RURU_AUTO_COMMAND_TRANSLATOR() = default;
    // Builds the abbreviation table from the command's option table.
    void init_argument_enum_by_substring(const ATCL_ARG_DEFINITION* args);

private:
    QTL_HASH<const char*, int, QTL_CSTR_OPS> m_substring_map;
    unsigned m_accepted = 0;
};

#define RURU_AUTO_DECLARE_COMMAND(U, l)                                                        \
    class RURU_AUTO_##U##_TRANSLATOR : public RURU_AUTO_COMMAND_TRANSLATOR {                     \
    public:                                                                                      \
        static RURU_AUTO_##U##_TRANSLATOR* get_instance();                                       \
                                                                                                 \
    private:                                                                                     \
        RURU_AUTO_##U##_TRANSLATOR();                                                            \
    };                                                                                           \
    extern const ATCL_ARG_DEFINITION ruru_auto_##l##_args_def[];                                 \
    extern const ATCL_CMD_DEFINITION ruru_auto_##l##_cmd_def;                                    \
    extern "C" int ruru_auto_get_##l##_argument_enum_by_string(const char* text);                \
    int ruru_init_##l(ATCL_ARGS* args, bool* help, int argc, const char** argv);
RURU_AUTO_COMMAND_LIST(RURU_AUTO_DECLARE_COMMAND)
#undef RURU_AUTO_DECLARE_COMMAND

extern "C" {
const char* ruru_auto_get_string_by_argument_enum(int value);
int ruru_auto_get_argument_enum_by_string(const char* text);
int ruru_auto_exists_argument_enum_by_string(const char* text);
}

// The callback table: one row per command in command-index order, then a zero row.
extern const ATCL_CALLBACK_ROW ruru_ruru_tcl_callbacks[];

// The host's command objects, made on a command's first call and kept until process exit.
class RURU_AUTO_MANAGER {
public:
    static RURU_AUTO_MANAGER* get_instance();
    // The command object of the index, made from def on first use.
    ATCL_CMD* register_command(int index, const ATCL_CMD_DEFINITION* def);

    ~RURU_AUTO_MANAGER();
    RURU_AUTO_MANAGER(const RURU_AUTO_MANAGER&) = delete;
    RURU_AUTO_MANAGER& operator=(const RURU_AUTO_MANAGER&) = delete;

private:
    RURU_AUTO_MANAGER();
    ATCL_CMD* m_commands[RURU_AUTO_COMMAND_COUNT];
};

// Registers the commands in the host's interpreter and provides the package under its long
// and short names; the Tcl status of the first step that failed, else TCL_OK.
int ruru_ruru_register_tcl();
// Deletes the commands again.
int ruru_ruru_unregister_tcl();
