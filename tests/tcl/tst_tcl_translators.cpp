// Option words to option numbers: exact names for the whole package, and per command the
// unique abbreviations of its own option names and of the help options.

#include "host_fixture.h"
#include "ruru_tcl_args_auto.h"

#include <set>
#include <string>

namespace {

// Ties a command's name to its two ways of translating a word: the table of abbreviations, reached
// through the translator, and the complete lookup, which takes exact names as well as
// abbreviations.
struct CommandTranslator {
    const char* command;
    // A function instead of a pointer to the instance, so that no translator is asked for while
    // the static table below is being initialised.
    const RURU_AUTO_COMMAND_TRANSLATOR* (*translator)();
    int (*lookup)(const char* word);
    // Counts the shortened forms that stand for one option of the command, the help options
    // included. Full names are not counted.
    size_t abbreviations;
};

// Takes the command in both spellings because the preprocessor cannot change case: U completes the
// class name, l the command string and the lookup function. The lambda captures nothing, so it
// converts to the plain function pointer of the struct.
#define TRANSLATOR(U, l, n)                                                                         \
    {                                                                                               \
        "ruru_" #l,                                                                                 \
            []() -> const RURU_AUTO_COMMAND_TRANSLATOR* { return RURU_AUTO_##U##_TRANSLATOR::get_instance(); }, \
            ruru_auto_get_##l##_argument_enum_by_string, n                                          \
    }

// The order is that of the package's callback table, which the last test compares row by row. The
// least count is 10, from the help options alone: "he" and "hel" for help, and the eight proper
// prefixes of long_help. Options add to that, as in do_locate, where schema brings five more and
// makes 15.
const CommandTranslator COMMANDS[] = {
    TRANSLATOR(DO_LOCATE, do_locate, 15),
    TRANSLATOR(SHOW_LIST_VIEW, show_list_view, 17),
    TRANSLATOR(OPEN_FILE, open_file, 17),
    TRANSLATOR(ON_PRINT_FILE, on_print_file, 10),
    TRANSLATOR(ADD_NODE, add_node, 24),
    TRANSLATOR(ON_MNEMONIC_DIALOG, on_mnemonic_dialog, 51),
    TRANSLATOR(DLG_TRIGGER_ADD_TABLE_DIALOG, dlg_trigger_add_table_dialog, 17),
    TRANSLATOR(DLG_TRIGGER_ADD_TABLE_DIALOG_ACCEPT, dlg_trigger_add_table_dialog_accept, 17),
    TRANSLATOR(DLG_TRIGGER_ADD_ENTRY_DIALOG, dlg_trigger_add_entry_dialog, 25),
    TRANSLATOR(DLG_TRIGGER_ADD_ENTRY_DIALOG_ACCEPT, dlg_trigger_add_entry_dialog_accept, 25),
    TRANSLATOR(DLG_TRIGGER_FILE_DIALOG, dlg_trigger_file_dialog, 24),
    TRANSLATOR(DLG_TRIGGER_FILE_DIALOG_ACCEPT, dlg_trigger_file_dialog_accept, 24),
    TRANSLATOR(DLG_TRIGGER_IMPORT_DIALOG_ACCEPT, dlg_trigger_import_dialog_accept, 10),
    TRANSLATOR(DLG_TRIGGER_DELETE_TABLE, dlg_trigger_delete_table, 10),
    TRANSLATOR(DLG_TRIGGER_DELETE_ENTRY, dlg_trigger_delete_entry, 18),
    TRANSLATOR(SWITCH_TO_ADVANCED_VIEW, switch_to_advanced_view, 22),
    TRANSLATOR(ON_PROPERTY_DIALOG, on_property_dialog, 22),
    TRANSLATOR(DLG_TRIGGER_PROPERTY_DIALOG, dlg_trigger_property_dialog, 10),
    TRANSLATOR(DLG_TRIGGER_PROPERTY_DIALOG_ACCEPT, dlg_trigger_property_dialog_accept, 10),
    TRANSLATOR(TEST_ADVANCED_MENU_ACTIONS, test_advanced_menu_actions, 27),
    TRANSLATOR(TEST_ADVANCED_FOCUS_IN, test_advanced_focus_in, 10),
    TRANSLATOR(DLG_TRIGGER_PROPERTY_DIALOG_INSERT, dlg_trigger_property_dialog_insert, 10),
    TRANSLATOR(ON_TIME_UNITS_DIALOG, on_time_units_dialog, 20),
    TRANSLATOR(DLG_TRIGGER_TIME_UNITS_DIALOG, dlg_trigger_time_units_dialog, 20),
    TRANSLATOR(ON_INSERT_TIME_BAR_DIALOG, on_insert_time_bar_dialog, 32),
    TRANSLATOR(DLG_TRIGGER_INSERT_TIME_BAR_DIALOG, dlg_trigger_insert_time_bar_dialog, 32),
    TRANSLATOR(ON_ADVANCED_KEY_PRESS, on_advanced_key_press, 19),
    TRANSLATOR(FIND, find, 28),
    TRANSLATOR(DLG_TRIGGER_FIND_DIALOG, dlg_trigger_find_dialog, 10),
    TRANSLATOR(CHECK_LOCATE_ENABLE, check_locate_enable, 10),
    TRANSLATOR(SET_STORAGE_QUALIFIER, set_storage_qualifier, 13),
    TRANSLATOR(UNDO_VIEW, undo_view, 10),
    TRANSLATOR(REDO_VIEW, redo_view, 10),
    TRANSLATOR(SET_ACTIVE, set_active, 38),
    TRANSLATOR(DELETE_ALL_NODE_IN_VIEW, delete_all_node_in_view, 10),
};

// The place in this array fixes the expected number: the entry at index i has option number i + 1,
// so "h" is 1 and "y_coord" is 28. Inserting or sorting names shifts the numbers the tests below
// expect.
const char* const NAMES[] = {
    "h", "help", "long_help", "action", "combobox_type", "direction", "entry_mnemonic",
    "entry_radix", "entry_row", "entry_value", "filename", "find_string", "import_filename",
    "keyboard_key", "keyboard_modifier", "log_name", "nodename", "sample_number", "schema",
    "signal_set_name", "table_name", "table_width", "time", "time_unit_index", "trigger_name",
    "type", "x_coord", "y_coord",
};

// Finds a row by its full command name. A name that is not in the table throws, so a misspelt test
// case fails with that name instead of testing another command.
const CommandTranslator& command(const char* name)
{
    for (const CommandTranslator& c : COMMANDS)
        if (std::string(c.command) == name)
            return c;
    throw std::logic_error(name);
}

using TranslatorTest = HostFixture;

TEST_F(TranslatorTest, ExactNamesHaveTheirNumbersBothWays)
{
    RURU_AUTO_TRANSLATOR* t = RURU_AUTO_TRANSLATOR::get_instance();
    EXPECT_EQ(RURU_AUTO_TRANSLATOR::get_instance(), t);
    for (int value = 1; value <= 28; ++value) {
        const char* name = NAMES[value - 1];
        SCOPED_TRACE(name);
        // The translator object and the free functions must agree, in both directions, for the
        // same number.
        EXPECT_EQ(t->get_argument_enum_by_string(name), value);
        EXPECT_EQ(ruru_auto_get_argument_enum_by_string(name), value);
        EXPECT_STREQ(t->get_string_by_argument_enum(RURU_AUTO_ARGUMENT_ENUM(value)), name);
        EXPECT_STREQ(ruru_auto_get_string_by_argument_enum(value), name);
        EXPECT_EQ(ruru_auto_exists_argument_enum_by_string(name), 1);
    }
    EXPECT_EQ(t->get_argument_enum_by_string(""), RURU_AUTO_ARGUMENT_EMPTY);
    EXPECT_EQ(t->get_argument_enum_by_string(nullptr), RURU_AUTO_ARGUMENT_EMPTY);
    // Near misses. The package-wide translator takes whole names in their exact case: "hel" would
    // do as an abbreviation for a command but not here, and a leading dash is not stripped.
    for (const char* word : {"hel", "Help", "-h", "help ", "type_", "entry"}) {
        SCOPED_TRACE(word);
        EXPECT_EQ(t->get_argument_enum_by_string(word), RURU_AUTO_ARGUMENT_NONE);
        EXPECT_EQ(ruru_auto_exists_argument_enum_by_string(word), 0);
    }
    // Null and empty words have a number of their own, apart from the one for unknown words, yet
    // they do not count as existing options.
    EXPECT_FALSE(t->exists_argument_enum_by_string(nullptr));
    EXPECT_FALSE(t->exists_argument_enum_by_string(""));
}

TEST_F(TranslatorTest, IllegalNumbersAreInternalErrors)
{
    // 0 and 29 lie just outside the legal range of 1 to 28; the other two lie further off.
    for (int value : {0, 29, -1, 1000}) {
        SCOPED_TRACE(value);
        // Announced inside the loop because every illegal number raises its own internal error.
        host_test::expect_internal_error("The calling function has passed an illegal RURU_AUTO_ARGUMENT_ENUM");
        EXPECT_STREQ(ruru_auto_get_string_by_argument_enum(value), "");
    }
}

// Every entry of a command's table is a proper prefix of one of the 28 names, so looking up
// all of them counts the table.
TEST_F(TranslatorTest, EachCommandHasItsNumberOfAbbreviations)
{
    // A set, because names share beginnings: "entry_r" comes from both entry_radix and entry_row
    // and must be looked up once, or the count would be too high.
    std::set<std::string> prefixes;
    // The loop stops one short of the full length, so a name does not enter as its own prefix. "h"
    // still gets in through "help", but being an exact name it is no table entry and adds nothing
    // to the count.
    for (const char* name : NAMES)
        for (size_t n = 1; n < std::string(name).size(); ++n)
            prefixes.insert(std::string(name, n));
    ASSERT_EQ(std::size(COMMANDS), size_t(RURU_AUTO_COMMAND_COUNT));
    for (const CommandTranslator& c : COMMANDS) {
        SCOPED_TRACE(c.command);
        const RURU_AUTO_COMMAND_TRANSLATOR* t = c.translator();
        EXPECT_EQ(c.translator(), t);  // one instance
        size_t entries = 0;
        for (const std::string& p : prefixes) {
            const int value = t->get_argument_enum_by_substring(p.c_str());
            EXPECT_NE(value, RURU_AUTO_ARGUMENT_EMPTY) << p;
            // This test also guards the index below: an unknown word has no place in NAMES.
            if (value != RURU_AUTO_ARGUMENT_NONE) {
                ++entries;
                // An abbreviation stands for the one name it begins.
                EXPECT_EQ(std::string(NAMES[value - 1]).compare(0, p.size(), p), 0) << p;
            }
        }
        // For ruru_set_active the sum is 38: 2 for help, 6 for long_help from "lon" on, 5 for
        // log_name from "log" on, 14 for signal_set_name and 11 for trigger_name. "l" and "lo" fit
        // two names and are left out.
        EXPECT_EQ(entries, c.abbreviations);
        EXPECT_EQ(t->get_argument_enum_by_substring(""), RURU_AUTO_ARGUMENT_EMPTY);
        EXPECT_EQ(t->get_argument_enum_by_substring(nullptr), RURU_AUTO_ARGUMENT_EMPTY);
    }
}

TEST_F(TranslatorTest, HelpWordsTranslateAlikeForEveryCommand)
{
    for (const CommandTranslator& c : COMMANDS) {
        SCOPED_TRACE(c.command);
        // log_name begins like long_help, so for this command "l" and "lo" are ambiguous and give
        // 0; "lon" is the shortest form that means long_help.
        const bool has_log_name = std::string(c.command) == "ruru_set_active";
        // "h" also begins "help", but as an exact name it keeps its own number.
        EXPECT_EQ(c.lookup("h"), 1);
        EXPECT_EQ(c.lookup("he"), 2);
        EXPECT_EQ(c.lookup("hel"), 2);
        EXPECT_EQ(c.lookup("help"), 2);
        EXPECT_EQ(c.lookup("long"), 3);
        EXPECT_EQ(c.lookup("long_help"), 3);
        EXPECT_EQ(c.lookup("lo"), has_log_name ? 0 : 3);
        EXPECT_EQ(c.lookup("l"), has_log_name ? 0 : 3);
        // 29 is one past the last option and marks an absent word, unlike the 0 for a word that
        // matches nothing.
        EXPECT_EQ(c.lookup(""), 29);
        EXPECT_EQ(c.lookup(nullptr), 29);
        EXPECT_EQ(c.lookup("H"), 0);
        EXPECT_EQ(c.lookup("long_help_"), 0);
    }
}

// One word given to one command. The value is the option number, or 0 where the word is unknown to
// that command or ambiguous in it.
struct WordCase {
    const char* command;
    const char* word;
    int value;
};

// An exact name wins over a longer one that it begins: in ruru_on_time_units_dialog "tim" gives 0
// because it fits time and time_unit_index, "time" is 23, and "time_" can go on to time_unit_index
// alone, so 24. Ambiguity is judged within the command: "f" is 11 in ruru_add_node but 12 in
// ruru_find.
const WordCase WORDS[] = {
    {"ruru_find", "d", 6},
    {"ruru_find", "f", 12},
    {"ruru_find", "direction", 6},
    {"ruru_find", "find_s", 12},
    {"ruru_find", "time", 0},  // another command's option
    {"ruru_find", "x", 0},
    {"ruru_add_node", "n", 17},
    {"ruru_add_node", "f", 11},
    {"ruru_add_node", "filename", 11},
    {"ruru_on_mnemonic_dialog", "entry_r", 0},
    {"ruru_on_mnemonic_dialog", "entry_ra", 8},
    {"ruru_on_mnemonic_dialog", "entry_ro", 9},
    {"ruru_on_mnemonic_dialog", "entry_row", 9},
    {"ruru_on_mnemonic_dialog", "entry", 0},
    {"ruru_on_mnemonic_dialog", "e", 0},
    {"ruru_on_mnemonic_dialog", "a", 4},
    {"ruru_on_mnemonic_dialog", "i", 13},
    {"ruru_on_mnemonic_dialog", "t", 0},
    {"ruru_on_mnemonic_dialog", "table_", 0},
    {"ruru_on_mnemonic_dialog", "table_w", 22},
    {"ruru_open_file", "schema", 0},
    {"ruru_open_file", "Filename", 0},
    {"ruru_open_file", "file", 11},
    {"ruru_do_locate", "schema", 19},
    {"ruru_do_locate", "s", 19},
    {"ruru_set_active", "lon", 3},
    {"ruru_set_active", "log", 16},
    {"ruru_set_active", "s", 20},
    {"ruru_set_active", "t", 25},
    {"ruru_on_time_units_dialog", "t", 0},
    {"ruru_on_time_units_dialog", "ti", 0},
    {"ruru_on_time_units_dialog", "tim", 0},
    {"ruru_on_time_units_dialog", "time", 23},
    {"ruru_on_time_units_dialog", "time_", 24},
    {"ruru_on_insert_time_bar_dialog", "s", 18},
    {"ruru_set_storage_qualifier", "t", 26},
    {"ruru_set_storage_qualifier", "type", 26},
    {"ruru_switch_to_advanced_view", "type", 0},
    {"ruru_switch_to_advanced_view", "c", 5},
    {"ruru_test_advanced_menu_actions", "x", 27},
    {"ruru_test_advanced_menu_actions", "y_coord", 28},
    {"ruru_on_advanced_key_press", "k", 0},
    {"ruru_on_advanced_key_press", "keyboard_k", 14},
    {"ruru_on_advanced_key_press", "keyboard_m", 15},
    {"ruru_undo_view", "action", 0},
};

TEST_F(TranslatorTest, CommandWordsTranslateToTheirOwnOptionsOnly)
{
    for (const WordCase& c : WORDS) {
        SCOPED_TRACE(std::string(c.command) + " " + c.word);
        EXPECT_EQ(command(c.command).lookup(c.word), c.value);
    }
}

TEST_F(TranslatorTest, DefinitionsNameTheirCommandsInIndexOrder)
{
    int index = 0;
    // The callback table has no stored length; a row without a proc ends it.
    for (const ATCL_CALLBACK_ROW* row = ruru_ruru_tcl_callbacks; row->proc != nullptr; ++row, ++index) {
        SCOPED_TRACE(row->name);
        // Stops the test before COMMANDS is read past its end, should the callback table be the
        // longer one. The count after the loop catches a shorter one.
        ASSERT_LT(index, int(std::size(COMMANDS)));
        EXPECT_STREQ(row->name, COMMANDS[index].command);
        EXPECT_EQ(row->reserved, 0);
    }
    EXPECT_EQ(index, RURU_AUTO_COMMAND_COUNT);
    EXPECT_STREQ(ruru_auto_find_cmd_def.package, "ruru");
    EXPECT_STREQ(ruru_auto_find_cmd_def.name, "ruru_find");
    EXPECT_EQ(ruru_auto_find_cmd_def.enum_to_string, ruru_auto_get_string_by_argument_enum);
    // Words are translated by the command's own lookup, while numbers go back to names through the
    // function shared by the whole package.
    EXPECT_EQ(ruru_auto_find_cmd_def.string_to_enum, ruru_auto_get_find_argument_enum_by_string);
    EXPECT_EQ(ruru_auto_find_cmd_def.args, ruru_auto_find_args_def);
}

}  // namespace
