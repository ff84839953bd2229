// The commands' shared frame: a faulty line does nothing and says what is wrong, a help
// option gives the usage, a good line needs an open editor, arms the command of the dialog it
// opens and answers "1" only inside a dialog; armed values reach the armed command unchanged.

#include "tcl_fixture.h"

#include "tst_test_mode.h"

#include "ruru_object_widget.h"
#include "ruru_test.h"
#include "timers_due.h"

#include <QCoreApplication>
#include <QDialog>
#include <QRegularExpression>
#include <QTimer>

#include <map>
#include <set>

namespace {

// Adds to the base fixture an open editor on a new setup and helpers that look at the module's
// command table and at what the host was given to arm. The tests drive the commands as script text
// through eval, which hands back the interpreter's result and leaves the completion code in
// m_code, so m_code must be read before the next eval.
class TclCommandsTest : public TclFixture {
protected:
    // The base set-up runs first, since the editor and the interpreter used here come from it. A
    // failed ASSERT ends this function, and GoogleTest then does not run the test's body, so the
    // bodies may count on an open editor with a new setup and on the loaded package.
    void SetUp() override
    {
        TclFixture::SetUp();
        // Tests that need another situation, such as no editor or a closed one, start by undoing
        // this with close_frame().
        open_frame();
        ASSERT_TRUE(m_frame->new_file());
        ASSERT_EQ(eval("package require ruru"), "1.0");
    }

    // The module's commands whose usage holds TEXT: the census a table of commands is checked
    // against, so that a new command of the kind fails until its line is added.
    std::set<std::string> commands_whose_usage_has(const std::string& text)
    {
        // A set, so that the result can be compared with a hand-written table whatever the order
        // of the rows in the module's table.
        std::set<std::string> found;
        // The table ends at the row whose proc is null. Asking with -h is enough to read a usage
        // and does none of the command's work, so the census can be taken with any editor state.
        // The search is for a plain substring: blanks and brackets in TEXT decide which options it
        // meets.
        for (const ATCL_CALLBACK_ROW* row = ruru_ruru_tcl_callbacks; row->proc != nullptr; ++row)
            if (eval(std::string(row->name) + " -h").find(text) != std::string::npos)
                found.insert(row->name);
        return found;
    }

    // The first arming since the host's recorders were reset: the text armed, or "-" for none.
    static std::string first_arming()
    {
        // The trace keeps the order of events, so the first entry that begins with "arm " is the
        // earliest arming; substr(4) drops that prefix. An arming with an empty text gives "",
        // which differs from "-", where no arming took place at all.
        for (const std::string& entry : host_test::trace())
            if (entry.rfind("arm ", 0) == 0)
                return entry.substr(4);
        return "-";
    }

    // The commands that run inside dialogs only record how they were called, so that the
    // dialogs the tested commands open take them and close accepted (their own commands stay
    // as ::brimlow::sedq::<name>).
    void record_armed_commands()
    {
        // These are the same fifteen names as the table of commands that act inside a modal window
        // in the modal-window test below. A dialog step missing here would keep its real behaviour
        // and go on filling in dialogs instead of only recording its call.
        for (const char* name :
             {"ruru_dlg_trigger_add_table_dialog", "ruru_dlg_trigger_add_table_dialog_accept",
              "ruru_dlg_trigger_add_entry_dialog", "ruru_dlg_trigger_add_entry_dialog_accept",
              "ruru_dlg_trigger_file_dialog", "ruru_dlg_trigger_file_dialog_accept",
              "ruru_dlg_trigger_import_dialog_accept", "ruru_dlg_trigger_delete_table",
              "ruru_dlg_trigger_delete_entry", "ruru_dlg_trigger_property_dialog",
              "ruru_dlg_trigger_property_dialog_accept", "ruru_dlg_trigger_property_dialog_insert",
              "ruru_dlg_trigger_time_units_dialog", "ruru_dlg_trigger_insert_time_bar_dialog",
              "ruru_dlg_trigger_find_dialog"}) {
            // Renaming to {} deletes the command, which frees its name for the proc. In the proc,
            // [info level 0] is the call as written and its first word the command's name, so
            // ::ran collects one list per call: the name, then the arguments. The returned 1 is
            // the answer of a step that did its work inside a dialog.
            eval(std::string("rename ") + name + " {}; proc " + name
                 + " args {lappend ::ran [list [lindex [info level 0] 0] {*}$args]; return 1}");
            // ASSERT needs a function returning void, and its failure leaves only this helper: the
            // calling test goes on with the commands replaced so far.
            ASSERT_EQ(m_code, TCL_OK) << name;
        }
    }
};

// One script line with what is expected of it. In most tables the result is the interpreter's
// answer; in ARMINGS it is the text the line arms, with "-" for no arming.
struct LineCase {
    // Evaluated as Tcl source, so words with blanks need braces, and a backslash, $ or [ in it has
    // its Tcl meaning.
    const char* line;
    // TCL_OK or TCL_ERROR, compared with m_code after the line has run.
    int code;
    // Compared as a whole string, so a changed wording, option order or punctuation in a message
    // fails the test.
    const char* result;
};

// Options may be shortened to a prefix that fits one option only: "-l" fits -log_name and
// -long_help and is refused, while "-x" can only be -x_coord and therefore counts as its second
// use. Letter case matters. The numbers sit one past the limits: 2147483648 is one more than the
// largest 32-bit int, 4294967296 one more than the largest 32-bit unsigned. All missing required
// options are named in one message.
const LineCase FAULTY_LINES[] = {
    {"ruru_find -bogus 1 -find_string a -direction 1", TCL_ERROR,
     "ruru_find: unknown option \"-bogus\"; valid options are -direction, -find_string, -h, -help or -long_help"},
    {"ruru_on_mnemonic_dialog -action x -entry_r 1", TCL_ERROR,
     "ruru_on_mnemonic_dialog: ambiguous option \"-entry_r\": -entry_radix or -entry_row"},
    {"ruru_find -direction 1 -find_string", TCL_ERROR, "ruru_find: option -find_string needs a value"},
    {"ruru_open_file", TCL_ERROR, "ruru_open_file: missing required option -filename"},
    {"ruru_on_property_dialog -x_coord abc -y_coord 1", TCL_ERROR,
     "ruru_on_property_dialog: expected an integer for -x_coord but got \"abc\""},
    {"ruru_find -direction -1 -find_string a", TCL_ERROR,
     "ruru_find: expected an unsigned integer for -direction but got \"-1\""},
    {"ruru_find up", TCL_ERROR, "ruru_find: \"up\" is not an option; options begin with \"-\""},
    {"ruru_open_file -Filename a.lmx", TCL_ERROR,
     "ruru_open_file: unknown option \"-Filename\"; valid options are -filename, -h, -help or -long_help"},
    {"ruru_open_file -schema a.lmx", TCL_ERROR,
     "ruru_open_file: unknown option \"-schema\"; valid options are -filename, -h, -help or -long_help"},
    {"ruru_set_active -l x", TCL_ERROR, "ruru_set_active: ambiguous option \"-l\": -log_name or -long_help"},
    {"ruru_on_time_units_dialog -ti 1 -time_unit_index 2", TCL_ERROR,
     "ruru_on_time_units_dialog: ambiguous option \"-ti\": -time or -time_unit_index"},
    {"ruru_on_property_dialog -x_coord 1 -y_coord 2 -x 3", TCL_ERROR,
     "ruru_on_property_dialog: option -x_coord given twice"},
    {"ruru_on_property_dialog -x_coord 1", TCL_ERROR, "ruru_on_property_dialog: missing required option -y_coord"},
    {"ruru_on_property_dialog", TCL_ERROR, "ruru_on_property_dialog: missing required options -x_coord, -y_coord"},
    {"ruru_switch_to_advanced_view -combobox_type 2147483648", TCL_ERROR,
     "ruru_switch_to_advanced_view: expected an integer for -combobox_type but got \"2147483648\""},
    {"ruru_on_advanced_key_press -keyboard_key A -keyboard_modifier 4294967296", TCL_ERROR,
     "ruru_on_advanced_key_press: expected an unsigned integer for -keyboard_modifier but got \"4294967296\""},
    {"ruru_dlg_trigger_delete_table -", TCL_ERROR, "ruru_dlg_trigger_delete_table: \"-\" has no option name"},
    {"ruru_dlg_trigger_delete_table extra", TCL_ERROR,
     "ruru_dlg_trigger_delete_table: \"extra\" is not an option; options begin with \"-\""},
    {"ruru_on_mnemonic_dialog -action {add table} -table_name", TCL_ERROR,
     "ruru_on_mnemonic_dialog: option -table_name needs a value"},
};

// Each faulty line must stop at the reading of its options, whatever the state of the editor. The
// message is checked whole, since it begins with the command's name and tells a script's writer
// which option or value to change.
TEST_F(TclCommandsTest, FaultyLinesDoNothingAndSayWhatIsWrong)
{
    host_test::set_regtest(true);
    // The lines share one interpreter and one editor. A line that armed something would be caught
    // at its own turn, because the armed command is looked at after every line.
    for (const LineCase& c : FAULTY_LINES) {
        // Names the script line in each failure message; without it a failure would only point at
        // the loop.
        SCOPED_TRACE(c.line);
        EXPECT_EQ(eval(c.line), c.result);
        EXPECT_EQ(m_code, c.code);
        // A command left armed would be run by the next dialog to open, far from the line that
        // caused it.
        EXPECT_EQ(host_test::armed_command(), "");
    }
}

// Help goes before the other checks: "ruru_open_file -he" lacks the required -filename and
// "ruru_find -direction 1 -h" lacks -find_string, yet both give the usage with TCL_OK. A complete
// line with a help option added must not do its work either.
TEST_F(TclCommandsTest, HelpGivesTheUsageAndDoesNothingElse)
{
    host_test::set_regtest(true);
    // The usage puts a command's own options first, required before optional and the optional ones
    // in square brackets, then the three help options. "-he" and "-long" show that help options
    // can be shortened too, while "-h" is a full name and so is not ambiguous with -help.
    const LineCase help[] = {
        {"ruru_undo_view -h", TCL_OK, "Usage: ruru_undo_view [-h] [-help] [-long_help]"},
        {"ruru_dlg_trigger_delete_table -help", TCL_OK, "Usage: ruru_dlg_trigger_delete_table [-h] [-help] [-long_help]"},
        {"ruru_dlg_trigger_delete_table -long_help", TCL_OK,
         "Usage: ruru_dlg_trigger_delete_table [-h] [-help] [-long_help]\n"
         "In Mnemonic Table Setup: deletes the table the dialog shows.\n"
         "  -h          gives this usage\n"
         "  -help       gives this usage\n"
         "  -long_help  gives this usage with a line per option"},
        {"ruru_open_file -he", TCL_OK, "Usage: ruru_open_file -filename <text> [-h] [-help] [-long_help]"},
        {"ruru_find -direction 1 -h", TCL_OK,
         "Usage: ruru_find -direction <unsigned> -find_string <text> [-h] [-help] [-long_help]"},
        {"ruru_on_mnemonic_dialog -action {add table} -long", TCL_OK,
         "Usage: ruru_on_mnemonic_dialog -action <text> [-entry_mnemonic <text>] [-entry_radix <text>] "
         "[-entry_row <text>] [-entry_value <text>] [-import_filename <text>] [-table_name <text>] "
         "[-table_width <text>] [-h] [-help] [-long_help]\n"
         "Opens Mnemonic Table Setup from the node list and does one action in it, each through the dialogs a user "
         "goes through.\n"
         "  -action <text>           required: the Mnemonic Table Setup action: \"add table\", \"import file\", "
         "\"delete table\", \"add entry\" or \"delete entry\"\n"
         "  -entry_mnemonic <text>   optional: \"add entry\": the new entry's mnemonic\n"
         "  -entry_radix <text>      optional: \"add entry\": the Radix list's entry, by its index or its text (any "
         "letter case): 0 Hexadecimal, 1 Unsigned Decimal, 2 Signed Decimal in Two's Complement, 3 Signed Decimal in "
         "Sign Magnitude, 4 Octal, 5 Binary, 6 8-bit ASCII\n"
         "  -entry_row <text>        optional: \"delete entry\": the entry to delete, by its row in the table (from "
         "0) or its mnemonic (any letter case)\n"
         "  -entry_value <text>      optional: \"add entry\": the new entry's value, in the radix of -entry_radix\n"
         "  -import_filename <text>  optional: \"import file\": the setup whose mnemonic tables are imported\n"
         "  -table_name <text>       optional: \"add table\": the new table's name; \"add entry\", \"delete entry\", "
         "\"delete table\": the table the entry goes into, the entry is deleted from or that is deleted, by its name "
         "in the Table list (\"sum : width = 4\") or as added (\"sum\"); without it the table the dialog shows first\n"
         "  -table_width <text>      optional: \"add table\": the new table's width in bits, 1 to 1024\n"
         "  -h                       gives this usage\n"
         "  -help                    gives this usage\n"
         "  -long_help               gives this usage with a line per option"},
        {"ruru_on_advanced_key_press -h", TCL_OK,
         "Usage: ruru_on_advanced_key_press -keyboard_key <text> -keyboard_modifier <unsigned> [-h] [-help] [-long_help]"},
        {"ruru_on_property_dialog -h", TCL_OK,
         "Usage: ruru_on_property_dialog -x_coord <integer> -y_coord <integer> [-h] [-help] [-long_help]"},
    };
    for (const LineCase& c : help) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(eval(c.line), c.result);
        EXPECT_EQ(m_code, c.code);
        EXPECT_EQ(host_test::armed_command(), "");
    }
}

// -long_help says what the command does, on the line after its usage, and what the values of
// each of its own options mean: every command has its own description and every option of every
// command its line (a new command or option without one fails here).
TEST_F(TclCommandsTest, LongHelpSaysWhatEachOptionsValuesMean)
{
    // Two commands have their long help compared letter by letter, which fixes the layout for the
    // looser checks that follow. The meanings start in one column, two blanks after the longest
    // option: "-direction <unsigned>" has 21 characters and "-find_string <text>" 19, so the
    // second is followed by four blanks.
    EXPECT_EQ(eval("ruru_find -long_help"),
              "Usage: ruru_find -direction <unsigned> -find_string <text> [-h] [-help] [-long_help]\n"
              "Opens Find on the objects of the advanced-trigger canvas shown; the next step clicks Find Next.\n"
              "  -direction <unsigned>  required: 1 Up, 2 Down, any other All\n"
              "  -find_string <text>    required: the text to find among the canvas's objects\n"
              "  -h                     gives this usage\n"
              "  -help                  gives this usage\n"
              "  -long_help             gives this usage with a line per option");
    EXPECT_EQ(eval("ruru_switch_to_advanced_view -long_help"),
              "Usage: ruru_switch_to_advanced_view -combobox_type <integer> [-h] [-help] [-long_help]\n"
              "Chooses Advanced in one of the Setup tab's Basic/Advanced lists, as a user does.\n"
              "  -combobox_type <integer>  required: which list: 0 storage qualifier, "
              "1 start, 2 stop, 3 to 12 trigger levels 1 to 10\n"
              "  -h                        gives this usage\n"
              "  -help                     gives this usage\n"
              "  -long_help                gives this usage with a line per option");
    // Holds the descriptions met so far, to find two commands described with the same sentence.
    std::set<QString> descriptions;
    for (const ATCL_CALLBACK_ROW* row = ruru_ruru_tcl_callbacks; row->proc != nullptr; ++row) {
        SCOPED_TRACE(row->name);
        const QStringList lines = QString::fromStdString(eval(std::string(row->name) + " -long_help")).split('\n');
        EXPECT_EQ(m_code, TCL_OK);
        // An ASSERT, because lines[1] is read next and would be out of range if the answer had a
        // single line.
        ASSERT_GE(lines.size(), 2);
        // A sentence of the command's own.
        const QString does = lines[1];
        // When a description is missing, the first option's line moves up into its place, and that
        // line begins with two blanks and a hyphen.
        EXPECT_FALSE(does.startsWith(QLatin1String("  -"))) << "no description: " << does.toStdString();
        // The full stop tells a written sentence from a bare word or a placeholder.
        EXPECT_TRUE(does.endsWith(QLatin1Char('.'))) << does.toStdString();
        // insert() reports false in second when the text is already in the set, as happens when a
        // new command takes over another one's description.
        EXPECT_TRUE(descriptions.insert(does).second) << "described as another command: " << does.toStdString();
        // Skips the usage and the description, leaving the option lines.
        for (const QString& line : lines.mid(2)) {
            // The three help options have neither "required" nor "optional" in their lines and are
            // passed over. The blank after each name matters: "  -h " does not fit the line of
            // -help, nor that of an own option that merely begins with h.
            const bool own = !line.startsWith("  -h ") && !line.startsWith("  -help ")
                             && !line.startsWith("  -long_help ");
            // The \S asks for at least one visible character after the word and its colon, so an
            // option with an empty meaning fails.
            if (own)
                EXPECT_TRUE(line.contains(QRegularExpression("(required|optional): \\S"))) << line.toStdString();
        }
    }
    // -h stays one line.
    EXPECT_EQ(eval("ruru_find -h"), "Usage: ruru_find -direction <unsigned> -find_string <text> [-h] [-help] [-long_help]");
}

// An option several commands share says what it is for the command asked: a file to list, to
// open or an editor's; a time of a sample period or of a time bar.
TEST_F(TclCommandsTest, LongHelpOptionTextsBelongToTheirCommand)
{
    // One option of one command with the meaning expected for it. The same option name stands in
    // several rows with different commands, which is the point of the table: -time is a sample
    // period in one and a time bar's time in another.
    struct ROW {
        const char* command;
        // The full name without its hyphen, which is added when the line is looked for.
        const char* option;
        // The whole text of the option's column, beginning with "required:" or "optional:".
        const char* meaning;
    };
    const ROW rows[] = {
        {"ruru_show_list_view", "filename",
         "optional: the listing file to write; without it <setup>_<instance>.txt in the working folder"},
        {"ruru_open_file", "filename", "required: the setup file to open"},
        {"ruru_add_node", "filename", "required: the setup file the editor window shows, by its full path"},
        {"ruru_on_time_units_dialog", "time", "required: the sample period, in the unit of -time_unit_index"},
        {"ruru_on_insert_time_bar_dialog", "time",
         "optional: the time bar's time from the trigger, in the unit of -time_unit_index (times shown)"},
        {"ruru_dlg_trigger_time_units_dialog", "time", "required: the text for the Time field: the sample period"},
        {"ruru_on_time_units_dialog", "time_unit_index",
         "required: the unit list's entry, by its index or its text (any letter case): 0 s, 1 ms, 2 us, 3 ns, 4 ps, "
         "5 MHz"},
        {"ruru_on_insert_time_bar_dialog", "time_unit_index",
         "optional: the unit list's entry, by its index or its text (any letter case): 0 s, 1 ms, 2 us, 3 ns, 4 ps, "
         "5 MHz (times shown)"},
        {"ruru_dlg_trigger_add_table_dialog", "table_name", "optional: the new table's name"},
        {"ruru_dlg_trigger_add_entry_dialog_accept", "entry_value",
         "optional: the text for the Value field, a number in the radix chosen"},
        {"ruru_dlg_trigger_delete_entry", "entry_row",
         "optional: the entry to delete, by its row in the table (from 0) or its mnemonic (any letter case)"},
        {"ruru_test_advanced_menu_actions", "action",
         "required: the canvas's context-menu action: \"arrange all objects\", \"detach\", \"insert\", \"remove\", "
         "\"append\", \"move up\", \"move down\", \"expand\", \"collapse\" or \"properties\""},
        {"ruru_set_active", "trigger_name", "optional: a trigger of that signal set"},
    };
    // Each row asks for the whole long help again, so the rows are independent of each other and
    // of their order.
    for (const ROW& row : rows) {
        SCOPED_TRACE(std::string(row.command) + " -" + row.option);
        const QStringList lines =
            QString::fromStdString(eval(std::string(row.command) + " -long_help")).split(QLatin1Char('\n'));
        // The " <" that opens the value's type ends the name. Without it, looking for "time" would
        // also find the line of "-time_unit_index".
        const QString head = QStringLiteral("  -%1 <").arg(QLatin1String(row.option));
        // Stays empty when the command has no such option, and the comparison below then fails.
        QString meaning;
        // The search for two blanks starts behind the head, past the line's own indentation. For "
        // -time <text>  required: ..." it finds the gap after "<text>"; trimmed() then removes the
        // gap however wide the padding is.
        for (const QString& line : lines)
            if (line.startsWith(head))
                meaning = line.mid(line.indexOf(QLatin1String("  "), head.size()) ).trimmed();
        EXPECT_EQ(meaning.toStdString(), row.meaning);
    }
}

// A mouse cannot act outside the canvas: every command that takes a point (its option table
// has x_coord) refuses one outside, naming the canvas's size, and arms and clicks nothing.
TEST_F(TclCommandsTest, EveryCommandAtAPointRefusesOneOutsideTheCanvas)
{
    // The test goes through points outside, compares the setup, and only then tries the corners,
    // because a line with a point on the canvas may go on to act.
    host_test::set_regtest(true);
    // Each command with a point, as a line with the point left to fill.
    const std::map<std::string, std::string> point_lines = {
        {"ruru_on_property_dialog", "ruru_on_property_dialog -x_coord %1 -y_coord %2"},
        {"ruru_test_advanced_menu_actions",
         "ruru_test_advanced_menu_actions -action {arrange all objects} -x_coord %1 -y_coord %2"},
    };
    // The blank before the hyphen picks options printed without brackets, that is required ones;
    // an optional one would be printed as "[-x_coord". The blank behind it ends the name.
    const std::set<std::string> at_point = commands_whose_usage_has(" -x_coord ");
    // The keys of the table by themselves, as a set like the census.
    std::set<std::string> listed;
    for (const auto& entry : point_lines)
        listed.insert(entry.first);
    // Equality works both ways: a new command with a point must be added to the table, and a line
    // must go when its command no longer takes one.
    EXPECT_EQ(at_point, listed) << "a command that takes a point needs its line here";

    RURU_OBJECT_WIDGET* canvas = RURU_TEST_FRAME_WND::get_test_object_widget(m_frame.get());
    // A fixed size makes the limits known. Pixels count from 0, so 300 x 200 has 299 and 199 as
    // its last column and row, which the message has to state.
    canvas->resize(300, 200);
    const std::string size = "which is 300 x 200 pixels: x from 0 to 299, y from 0 to 199";
    // Taken after the resize and before the first line, so that a difference at the end can only
    // come from the commands.
    const std::string before = host_test::canonical_text(manager()->get_tx_session());
    for (const auto& entry : point_lines) {
        // The first four points lie one pixel beyond each side in turn. The last two use the
        // extremes of int, where adding to or subtracting from a coordinate could overflow. The
        // smallest int is written as a subtraction because 2147483648 does not fit an int, so the
        // literal with a minus sign in front would have a wider type.
        for (const QPoint point : {QPoint(-1, 0), QPoint(0, -1), QPoint(300, 0), QPoint(0, 200),
                                   QPoint(2147483647, 2147483647), QPoint(-2147483647 - 1, 5)}) {
            // Each arg() fills the lowest place marker left, so x goes into %1 and y into %2; a
            // number holds no marker that the second call could take for its own.
            const std::string line =
                QString::fromStdString(entry.second).arg(point.x()).arg(point.y()).toStdString();
            SCOPED_TRACE(line);
            // Empties the recorders, so that first_arming() speaks of this line alone.
            host_test::reset();
            EXPECT_EQ(eval(line), entry.first + ": the point (" + std::to_string(point.x()) + ", "
                                      + std::to_string(point.y()) + ") is outside the canvas, " + size);
            EXPECT_EQ(m_code, TCL_ERROR);
            // Reads the trace rather than the command armed at present, so an arming that was
            // withdrawn or used up again would show as well.
            EXPECT_EQ(first_arming(), "-");
        }
    }
    // One comparison after all the lines is enough, as none of them may change the setup.
    EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), before);
    // The corners are on it.
    for (const auto& entry : point_lines) {
        // The two opposite corners hold the lowest and the highest allowed value of both
        // coordinates, so a limit off by one is seen here.
        for (const QPoint point : {QPoint(0, 0), QPoint(299, 199)}) {
            const std::string line =
                QString::fromStdString(entry.second).arg(point.x()).arg(point.y()).toStdString();
            SCOPED_TRACE(line);
            host_test::reset();
            // With a point on the canvas the command may open a dialog that nobody fills in; the
            // short limit lets the host close it rather than hold up the test.
            host_test::modal_timeout_ms(50);
            // Only the absence of the refusal is checked, since what follows depends on what the
            // canvas has at that point.
            EXPECT_EQ(eval(line).find("outside"), std::string::npos);
        }
    }
    // Drops what the last corner line left in the host's recorders before the test ends.
    host_test::reset();
}

// Both the bare name and the one qualified with the namespace must reach the same command, and the
// usage shows the bare name in either case. Walking the module's table brings new commands into
// the check without a change here.
TEST_F(TclCommandsTest, EveryCommandAnswersUnderItsOwnName)
{
    for (const ATCL_CALLBACK_ROW* row = ruru_ruru_tcl_callbacks; row->proc != nullptr; ++row) {
        SCOPED_TRACE(row->name);
        // rfind with position 0 tests the beginning of the text only. The blank after the name
        // asks for the complete name: ruru_dlg_trigger_add_table_dialog is also the beginning of
        // ruru_dlg_trigger_add_table_dialog_accept, and an answer under the longer name must not
        // pass for the shorter.
        EXPECT_EQ(eval(std::string(row->name) + " -help").rfind(std::string("Usage: ") + row->name + " ", 0), 0u);
        EXPECT_EQ(eval(std::string("::brimlow::ruru::") + row->name + " -h").rfind(std::string("Usage: ") + row->name + " ", 0), 0u);
    }
}

// Good lines with the editor open that need no dialog.
const LineCase GOOD_LINES[] = {
    {"ruru_do_locate -schema {-file {New Lumiscope File} -nodes n1}", TCL_OK, ""},
    {"ruru_add_node -filename {} -nodename n2", TCL_OK, ""},
    // A new setup's trigger has one level: list 3.
    {"ruru_switch_to_advanced_view -combobox_type 3", TCL_OK, ""},
    {"ruru_test_advanced_focus_in", TCL_OK, ""},
    {"ruru_check_locate_enable", TCL_OK, ""},
    {"ruru_set_storage_qualifier -type {Start/Stop}", TCL_OK, ""},
    {"ruru_undo_view", TCL_OK, ""},
    {"ruru_redo_view", TCL_OK, ""},
    {"ruru_set_active -signal_set_name set_1 -trigger_name trig_1", TCL_OK, ""},
    // Nothing the list holds can go: a command that did nothing says so.
    {"ruru_delete_all_node_in_view", TCL_ERROR, "ruru_delete_all_node_in_view: no node of the list can be deleted"},
};

// An answer of "1" is kept for steps done inside a dialog; here success is the empty answer with
// TCL_OK. The lines run in the table's order on one setup, so a line can meet what an earlier one
// changed, such as the undo and redo that come after the edits.
TEST_F(TclCommandsTest, GoodLinesAnswerOneOnlyInsideDialogs)
{
    // Setting the active objects asks whether to go on without undo. The lines edit the setup,
    // which the window (the main one) first locks.
    host_test::push_answers({6});
    // Must come before the loop, or the lines that edit would meet a locked setup.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    for (const LineCase& c : GOOD_LINES) {
        SCOPED_TRACE(c.line);
        // Gives the interpreter a result that is not empty, so that an expected empty answer
        // cannot be one left over from the line before.
        eval("set stale stale");
        EXPECT_EQ(eval(c.line), c.result);
        EXPECT_EQ(m_code, c.code);
    }
}

// Outside the dialog it fills, a command fails and says what it expected, so that no "1"
// stands for a step not done; the hooks that find no dialog at all report it as the host's
// internal error too.
struct OutsideCase {
    // The table has no completion code because each of its lines is expected to end in TCL_ERROR.
    const char* line;
    // The command's own message, which names the dialog it looked for.
    const char* result;
    // The text of the failed check that the host is expected to report besides the command's
    // message; with null no such report is announced.
    const char* internal_error;  // or null
};

// Steps that work in the mnemonic table dialog report one failed check, those that fill in the
// dialog opened from it the other. The last three lines are not dialog steps: their options read
// well, since -1 and 99 are proper integers and any text is an action, and it is the command
// itself that refuses the value and names what it accepts.
const OutsideCase OUTSIDE_DIALOGS[] = {
    {"ruru_dlg_trigger_add_table_dialog", "ruru_dlg_trigger_add_table_dialog: no mnemonic table dialog is open",
     "mnemonic_dlg != NULL"},
    {"ruru_dlg_trigger_add_table_dialog_accept -table_name t -table_width 4",
     "ruru_dlg_trigger_add_table_dialog_accept: no new table dialog is open", "active_modal_widget != NULL"},
    {"ruru_dlg_trigger_add_entry_dialog -entry_radix 0",
     "ruru_dlg_trigger_add_entry_dialog: no mnemonic table dialog is open",
     "mnemonic_dlg != NULL"},
    {"ruru_dlg_trigger_add_entry_dialog_accept", "ruru_dlg_trigger_add_entry_dialog_accept: no value dialog is open",
     "active_modal_widget != NULL"},
    {"ruru_dlg_trigger_file_dialog", "ruru_dlg_trigger_file_dialog: no mnemonic table dialog is open",
     "mnemonic_dlg != NULL"},
    {"ruru_dlg_trigger_file_dialog_accept -import_filename f.lmx",
     "ruru_dlg_trigger_file_dialog_accept: no file dialog is open", "active_modal_widget != NULL"},
    {"ruru_dlg_trigger_import_dialog_accept", "ruru_dlg_trigger_import_dialog_accept: no mnemonic import dialog is open",
     "active_modal_widget != NULL"},
    {"ruru_dlg_trigger_delete_table", "ruru_dlg_trigger_delete_table: no mnemonic table dialog is open",
     "mnemonic_dlg != NULL"},
    {"ruru_dlg_trigger_delete_entry -entry_row 0", "ruru_dlg_trigger_delete_entry: no mnemonic table dialog is open",
     "mnemonic_dlg != NULL"},
    {"ruru_dlg_trigger_property_dialog", "ruru_dlg_trigger_property_dialog: no object properties dialog is open",
     nullptr},
    {"ruru_dlg_trigger_property_dialog_accept",
     "ruru_dlg_trigger_property_dialog_accept: no object properties dialog is open", nullptr},
    {"ruru_dlg_trigger_property_dialog_insert",
     "ruru_dlg_trigger_property_dialog_insert: no object properties dialog is open", nullptr},
    {"ruru_dlg_trigger_time_units_dialog -time 10 -time_unit_index 1",
     "ruru_dlg_trigger_time_units_dialog: no time units dialog is open", nullptr},
    {"ruru_dlg_trigger_insert_time_bar_dialog -sample_number 3",
     "ruru_dlg_trigger_insert_time_bar_dialog: no insert time bar dialog is open", nullptr},
    {"ruru_dlg_trigger_find_dialog", "ruru_dlg_trigger_find_dialog: no find dialog is open", nullptr},
    {"ruru_switch_to_advanced_view -combobox_type 99",
     "ruru_switch_to_advanced_view: no Basic/Advanced list 99: expected 0 to 12", nullptr},
    {"ruru_switch_to_advanced_view -combobox_type -1",
     "ruru_switch_to_advanced_view: no Basic/Advanced list -1: expected 0 to 12", nullptr},
    {"ruru_test_advanced_menu_actions -action delete -x_coord 0 -y_coord 0",
     "ruru_test_advanced_menu_actions: no menu action \"delete\": expected \"arrange all objects\", \"detach\", "
     "\"insert\", \"remove\", \"append\", \"move up\", \"move down\", \"expand\", \"collapse\" or \"properties\"",
     nullptr},
};

TEST_F(TclCommandsTest, OutsideTheirDialogTheCommandsFailAndSayWhatTheyExpected)
{
    for (const OutsideCase& c : OUTSIDE_DIALOGS) {
        SCOPED_TRACE(c.line);
        // Announced before the line runs, because the host reports its error during the eval.
        if (c.internal_error != nullptr)
            host_test::expect_internal_error(c.internal_error);
        // As with the good lines, a result known to be different stands in the interpreter before
        // each line.
        eval("set stale stale");
        EXPECT_EQ(eval(c.line), c.result);
        EXPECT_EQ(m_code, TCL_ERROR);
    }
}

// Every command that works on the main editor window, with a good line.
const char* const FRAME_COMMAND_LINES[] = {
    "ruru_show_list_view -filename list.txt",
    "ruru_open_file -filename a.lmx",
    "ruru_on_print_file",
    "ruru_on_mnemonic_dialog -action {add table} -table_name T -table_width 8",
    "ruru_dlg_trigger_add_table_dialog -table_name T -table_width 8",
    "ruru_dlg_trigger_add_table_dialog_accept -table_name T -table_width 8",
    "ruru_dlg_trigger_add_entry_dialog -entry_value 1 -entry_radix 0 -entry_mnemonic M",
    "ruru_dlg_trigger_add_entry_dialog_accept -entry_value 1 -entry_radix 0 -entry_mnemonic M",
    "ruru_dlg_trigger_file_dialog -import_filename f.lmx",
    "ruru_dlg_trigger_file_dialog_accept -import_filename f.lmx",
    "ruru_dlg_trigger_import_dialog_accept",
    "ruru_dlg_trigger_delete_table",
    "ruru_dlg_trigger_delete_entry -entry_row 0",
    "ruru_switch_to_advanced_view -combobox_type 3",
    "ruru_on_property_dialog -x_coord 1 -y_coord 2",
    "ruru_dlg_trigger_property_dialog",
    "ruru_test_advanced_menu_actions -action properties -x_coord 0 -y_coord 0",
    "ruru_test_advanced_focus_in",
    "ruru_dlg_trigger_property_dialog_insert",
    "ruru_on_time_units_dialog -time 10 -time_unit_index 3",
    "ruru_dlg_trigger_time_units_dialog -time 10 -time_unit_index 3",
    "ruru_on_insert_time_bar_dialog -sample_number 1",
    "ruru_dlg_trigger_insert_time_bar_dialog -sample_number 1",
    "ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 3",
    "ruru_find -direction 1 -find_string a",
    "ruru_dlg_trigger_find_dialog",
    "ruru_check_locate_enable",
    "ruru_set_storage_qualifier -type Start/Stop",
    "ruru_undo_view",
    "ruru_redo_view",
    "ruru_set_active",
    "ruru_delete_all_node_in_view",
};

// With no editor open (none, only the host's own main window, or an editor the user closed,
// which the host keeps hidden) every command on the main editor window fails, arms nothing
// and leaves the closed editor as it was.
TEST_F(TclCommandsTest, WithoutAnEditorTheCommandsFailAndArmNothing)
{
    // Every table line is a good one, so the only thing that can stop it is the missing editor.
    host_test::set_regtest(true);
    // Ties the table to the number of commands: its 32 lines plus three make 35. The three left
    // out are ruru_do_locate and ruru_add_node, and ruru_dlg_trigger_property_dialog_accept, which
    // is checked on its own after the table. A new command breaks the sum until it is placed in
    // the table or counted with the three.
    EXPECT_EQ(std::size(FRAME_COMMAND_LINES) + 3, std::size_t(RURU_AUTO_COMMAND_COUNT));
    enum { NONE, HOST_WINDOW, CLOSED };
    // Each pass builds its situation from nothing, so the order of the three has no influence.
    for (const int situation : {NONE, HOST_WINDOW, CLOSED}) {
        SCOPED_TRACE(situation);
        // Removes the editor that SetUp opened, and on a later pass whatever the pass before left
        // behind.
        close_frame();
        // Declared inside the loop, so the host's window goes away at the end of its pass and does
        // not stand in for an editor in the next one.
        std::unique_ptr<QUI_FRAME_WND> host;
        if (situation == HOST_WINDOW)
            host = std::make_unique<QUI_FRAME_WND>(qui_get_host_frame_info(), QUI_FW_NORMAL);
        // Filled in for the closed editor only; the other two situations have no setup to compare.
        std::string before;
        if (situation == CLOSED) {
            open_frame();
            // The closed editor had a setup of its own, so a command that wrongly worked on it
            // would have something to change.
            ASSERT_TRUE(m_frame->new_file());
            m_frame->show();
            // The editor object outlives the closing, which is why manager() can still be asked
            // for its session afterwards.
            ASSERT_TRUE(m_frame->close());
            // Taken after the close, so that anything the closing itself does is not put down to
            // the commands.
            before = host_test::canonical_text(manager()->get_tx_session());
        }
        for (const char* line : FRAME_COMMAND_LINES) {
            SCOPED_TRACE(line);
            // The command's name is the line up to its first blank. For a line of one word find()
            // gives npos, and substr(0, npos) is the whole line.
            const std::string command = std::string(line).substr(0, std::string(line).find(' '));
            // The dialog steps give this answer too, and not the "no ... dialog is open" they give
            // when an editor is there: the editor is looked for first.
            EXPECT_EQ(eval(line), command + ": no analyser editor is open");
            EXPECT_EQ(m_code, TCL_ERROR);
            EXPECT_EQ(host_test::armed_command(), "");
        }
        // This one needs no editor, only its dialog.
        EXPECT_EQ(eval("ruru_dlg_trigger_property_dialog_accept"),
                  "ruru_dlg_trigger_property_dialog_accept: no object properties dialog is open");
        EXPECT_EQ(m_code, TCL_ERROR);
        // In the other situations there is no editor whose session or undo steps could be read.
        if (situation == CLOSED) {
            EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), before);
            // Besides the unchanged content, no command may have added an undo step to the closed
            // editor.
            EXPECT_EQ(host_test::undo_depth(manager()->get_tx_instance()), 0);
        }
    }
}

// With the editor activated last closed, the main editor is the other one still open.
TEST_F(TclCommandsTest, WhenTheLastEditorIsClosedTheOtherOneServes)
{
    // Gives two editors, m_main and m_frame. Both get a new setup, so either could take the edit,
    // and only m_frame is shown and closed.
    open_frame_beside_main();
    ASSERT_TRUE(m_main->new_file());
    ASSERT_TRUE(m_frame->new_file());
    m_frame->show();
    ASSERT_TRUE(m_frame->close());
    // Both states are noted after the close and before the command, so each comparison below shows
    // the effect of that one line.
    const std::string closed = host_test::canonical_text(m_frame->get_tx_manager()->get_tx_session());
    const std::string open = host_test::canonical_text(m_main->get_tx_manager()->get_tx_session());
    // Chosen because it changes the setup without a dialog, so the session's text tells which
    // editor was used.
    EXPECT_EQ(eval("ruru_set_storage_qualifier -type Start/Stop"), "");
    EXPECT_EQ(m_code, TCL_OK);
    EXPECT_EQ(host_test::canonical_text(m_frame->get_tx_manager()->get_tx_session()), closed);
    // The open editor must have changed: without this check a command that did nothing at all
    // would pass.
    EXPECT_NE(host_test::canonical_text(m_main->get_tx_manager()->get_tx_session()), open);
}

// What each dialog-opening command arms; "-" for a command that arms nothing, so the armed
// command before it stays.
const LineCase ARMINGS[] = {
    {"ruru_on_mnemonic_dialog -action {add table} -table_name T -table_width 8", TCL_OK,
     "ruru_dlg_trigger_add_table_dialog -table_name T -table_width 8"},
    {"ruru_on_mnemonic_dialog -action {import file} -import_filename {/a b/c.lmx}", TCL_OK,
     "ruru_dlg_trigger_file_dialog -import_filename {/a b/c.lmx}"},
    {"ruru_on_mnemonic_dialog -action {delete table} -table_name T", TCL_OK, "ruru_dlg_trigger_delete_table"},
    {"ruru_on_mnemonic_dialog -action {add entry} -entry_mnemonic M -entry_radix binary -entry_value 5", TCL_OK,
     "ruru_dlg_trigger_add_entry_dialog -entry_value 5 -entry_radix binary -entry_mnemonic M"},
    // A radix the Radix list lacks arms nothing.
    {"ruru_on_mnemonic_dialog -action {add entry} -entry_mnemonic M -entry_radix hex -entry_value 5", TCL_ERROR, "-"},
    {"ruru_on_mnemonic_dialog -action {delete entry} -entry_row 2", TCL_OK, "ruru_dlg_trigger_delete_entry -entry_row 2"},
    {"ruru_on_mnemonic_dialog -action {Add table}", TCL_ERROR, "-"},
    {"ruru_dlg_trigger_add_table_dialog -table_name T", TCL_OK,
     "ruru_dlg_trigger_add_table_dialog_accept -table_name T -table_width {}"},
    {"ruru_dlg_trigger_add_entry_dialog -entry_mnemonic M -entry_radix 6", TCL_OK,
     "ruru_dlg_trigger_add_entry_dialog_accept -entry_value {} -entry_radix 6 -entry_mnemonic M"},
    {"ruru_dlg_trigger_add_entry_dialog -entry_mnemonic M", TCL_ERROR, "-"},
    {"ruru_dlg_trigger_file_dialog -import_filename f.lmx", TCL_OK,
     "ruru_dlg_trigger_file_dialog_accept -import_filename f.lmx"},
    {"ruru_dlg_trigger_file_dialog_accept -import_filename f.lmx", TCL_OK, "ruru_dlg_trigger_import_dialog_accept"},
    {"ruru_on_property_dialog -x_coord 1 -y_coord 2", TCL_OK, "ruru_dlg_trigger_property_dialog"},
    {"ruru_test_advanced_menu_actions -action properties -x_coord 0 -y_coord 0", TCL_OK,
     "ruru_dlg_trigger_property_dialog_accept"},
    {"ruru_test_advanced_menu_actions -action insert -x_coord 0 -y_coord 0", TCL_OK,
     "ruru_dlg_trigger_property_dialog_insert"},
    {"ruru_test_advanced_menu_actions -action append -x_coord 0 -y_coord 0", TCL_OK,
     "ruru_dlg_trigger_property_dialog_insert"},
    {"ruru_test_advanced_menu_actions -action delete -x_coord 0 -y_coord 0", TCL_ERROR, "-"},
    {"ruru_on_time_units_dialog -time 10 -time_unit_index 2", TCL_OK,
     "ruru_dlg_trigger_time_units_dialog -time 10 -time_unit_index 2"},
    {"ruru_on_time_units_dialog -time 10 -time_unit_index Us", TCL_OK,
     "ruru_dlg_trigger_time_units_dialog -time 10 -time_unit_index Us"},
    {"ruru_on_time_units_dialog -time 10 -time_unit_index 6", TCL_ERROR, "-"},
    {"ruru_on_insert_time_bar_dialog -sample_number 7", TCL_OK,
     "ruru_dlg_trigger_insert_time_bar_dialog -time {} -time_unit_index {} -sample_number 7"},
    {"ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 1", TCL_OK,
     "ruru_dlg_trigger_property_dialog_accept"},
    {"ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 3", TCL_OK,
     "ruru_dlg_trigger_property_dialog_accept"},
    {"ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 2", TCL_OK, ""},
    {"ruru_on_advanced_key_press -keyboard_key I -keyboard_modifier 0", TCL_OK, "ruru_dlg_trigger_property_dialog_insert"},
    {"ruru_on_advanced_key_press -keyboard_key A -keyboard_modifier 4", TCL_OK, "ruru_dlg_trigger_property_dialog_insert"},
    {"ruru_on_advanced_key_press -keyboard_key B -keyboard_modifier 1", TCL_OK, ""},
    {"ruru_find -direction 2 -find_string a", TCL_OK, "ruru_dlg_trigger_find_dialog"},
    {"ruru_undo_view", TCL_ERROR, "-"},
    {"ruru_set_active", TCL_ERROR, "-"},
    {"ruru_delete_all_node_in_view", TCL_OK, "-"},
};

// Each step arms the next and hands its values on. For an import, ruru_on_mnemonic_dialog arms the
// file dialog step, that one arms its accept step with the same file name, and that one arms the
// accept step of the import dialog. The table has a line for every link, and each link is checked
// by itself.
TEST_F(TclCommandsTest, DialogCommandsArmTheNextCommandOfTheirChain)
{
    host_test::set_regtest(true);
    // First the commands of a chain's inner steps, called outside their dialogs (they arm,
    // then fail); then the commands that open a dialog, whose armed command only records.
    for (const bool inner : {true, false}) {
        // The order of the two passes matters: once the steps are replaced by recording procs they
        // arm nothing, so their own lines must have run before.
        if (!inner)
            record_armed_commands();
        for (const LineCase& c : ARMINGS) {
            // Lines beginning with "ruru_dlg_" belong to the first pass, all others to the second;
            // together the two passes run every line once.
            if (inner != (std::string(c.line).rfind("ruru_dlg_", 0) == 0))
                continue;
            SCOPED_TRACE(c.line);
            // Without this, first_arming() would find the arming of an earlier line.
            host_test::reset();
            // A dialog that nothing armed for stays open: the host closes it soon.
            host_test::modal_timeout_ms(50);
            eval(c.line);
            // The first arming in the trace is the line's own, even when the dialog has taken the
            // command since. Values pass on by name, with one not given written as {}:
            // "-table_name T" alone arms "-table_name T -table_width {}". A path with a blank is
            // put in braces to stay one word.
            EXPECT_EQ(first_arming(), c.result);
            // Puts an empty command in place of one a line armed and no dialog used, so that the
            // next line's dialog does not run it.
            qui_prepare_for_modal_dlg_if_in_test("", 0);
        }
    }
    host_test::reset();
}

// A command whose dialog does not open fails at once, naming the dialog, and leaves nothing
// armed for a later dialog; a menu action the canvas disables is not chosen. The editor here
// shows an empty setup: its canvas has no object to open.
TEST_F(TclCommandsTest, ACommandWhoseDialogDoesNotOpenFailsAndLeavesNothingArmed)
{
    host_test::set_regtest(true);
    // Every line here is well formed and would work on a canvas with objects. The keys and the
    // double click at a point try to open the dialog and find that it did not open; the menu
    // actions are turned down earlier, as disabled.
    const LineCase lines[] = {
        {"ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 1", TCL_ERROR,
         "ruru_on_advanced_key_press: the object properties dialog did not open"},
        {"ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 3", TCL_ERROR,
         "ruru_on_advanced_key_press: the object properties dialog did not open"},
        {"ruru_on_advanced_key_press -keyboard_key I -keyboard_modifier 2", TCL_ERROR,
         "ruru_on_advanced_key_press: the object properties dialog did not open"},
        {"ruru_on_property_dialog -x_coord 10 -y_coord 10", TCL_ERROR,
         "ruru_on_property_dialog: the object properties dialog did not open"},
        {"ruru_test_advanced_menu_actions -action properties -x_coord 10 -y_coord 10", TCL_ERROR,
         "ruru_test_advanced_menu_actions: \"properties\" is disabled here"},
        {"ruru_test_advanced_menu_actions -action insert -x_coord 10 -y_coord 10", TCL_ERROR,
         "ruru_test_advanced_menu_actions: \"insert\" is disabled here"},
        // Keys that open nothing arm nothing and answer as before.
        {"ruru_on_advanced_key_press -keyboard_key Enter -keyboard_modifier 2", TCL_OK, ""},
    };
    for (const LineCase& c : lines) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(eval(c.line), c.result);
        EXPECT_EQ(m_code, c.code);
        // The command was armed before the attempt to open the dialog, so a failure has to
        // withdraw it.
        EXPECT_EQ(host_test::armed_command(), "");
    }
    // Nothing lapses later, and a new arming replaces nothing.
    ASSERT_TRUE(run_timers_started_before(1000));
    // A new arming is the other occasion at which a forgotten one would come to light.
    qui_prepare_for_modal_dlg_if_in_test("", 0);
    // Read last, after both occasions.
    EXPECT_EQ(host_test::failures(), std::vector<std::string>{});
    host_test::reset();
}

// An armed error left by an earlier dialog belongs to whoever armed that dialog: a later
// command does its work and answers as it would.
TEST_F(TclCommandsTest, AnEarlierDialogsErrorIsNotTheNextCommands)
{
    // An error raised by an armed command is kept by the host until somebody takes it. A command
    // that looked there for errors of its own dialog must not pick up an older one.
    host_test::set_regtest(true);
    // The lines edit the setup, which the window (the main one) first locks.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    // Arms a script that does nothing but fail, which the dialog below runs.
    qui_prepare_for_modal_dlg_if_in_test("error {left behind}", 1000);
    {
        // The block ends the dialog's life before the commands run, so that they meet no modal
        // window, only the error it left.
        QDialog dialog;
        // exec() comes back because the armed script ended; its error closes the dialog as
        // rejected.
        EXPECT_EQ(dialog.exec(), QDialog::Rejected);
    }
    // None of the three lines opens a dialog, so an error in their answer could only be the old
    // one.
    for (const LineCase& c : {LineCase{"ruru_check_locate_enable", TCL_OK, ""}, LineCase{"ruru_test_advanced_focus_in", TCL_OK, ""},
                              LineCase{"ruru_delete_all_node_in_view", TCL_OK, ""}}) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(eval(c.line), c.result);
        EXPECT_EQ(m_code, c.code);
    }
    // The error is still there after the three lines: none of them took it, and whoever armed the
    // dialog can still fetch it.
    EXPECT_EQ(qui_take_modal_dlg_error_if_in_test(), "left behind");
    host_test::reset();
}

// An action outside the table is refused at once, naming the actions there are: nothing is
// armed and no dialog opens (it would wait for the host's watchdog, with nothing to close it).
TEST_F(TclCommandsTest, AnUnknownActionIsRefusedBeforeTheDialogOpens)
{
    host_test::set_regtest(true);
    host_test::modal_timeout_ms(50);
    // Actions must match to the letter: another letter case, a plural, an empty text and a doubled
    // blank are all refused.
    for (const char* action : {"Add table", "add tables", "", "add  table"}) {
        SCOPED_TRACE(action);
        host_test::reset();
        // Keeps the test short should a dialog open after all.
        host_test::modal_timeout_ms(50);
        // Handing the text over in a variable avoids Tcl quoting, so the empty action and the one
        // with two blanks reach the command exactly as written here.
        Tcl_SetVar(m_interp, "action", action, TCL_GLOBAL_ONLY);
        EXPECT_EQ(eval("ruru_on_mnemonic_dialog -action $action -table_name T -table_width 8"),
                  std::string("ruru_on_mnemonic_dialog: no mnemonic table action \"") + action
                      + "\": expected \"add table\", \"import file\", \"delete table\", \"add entry\" or "
                        "\"delete entry\"");
        EXPECT_EQ(m_code, TCL_ERROR);
        // The refusal must come before the arming and not be a withdrawal after it, which the
        // trace would still show.
        EXPECT_EQ(first_arming(), "-");
        // A dialog that had opened with nothing armed for it would have been left to the host's
        // watchdog.
        EXPECT_EQ(host_test::failures(), std::vector<std::string>{});
    }
    host_test::reset();
}

// The values travel inside the text of an armed script, which Tcl reads again when the dialog
// opens. Each must be quoted so that this second reading gives back the same single word and runs
// nothing it contains.
TEST_F(TclCommandsTest, ArmedValuesReachTheArmedCommandAsGivenAndRunNothing)
{
    host_test::set_regtest(true);
    // The armed command records what it receives; the mnemonic dialog closes accepted.
    eval("rename ruru_dlg_trigger_add_table_dialog {}\n"
         "proc ruru_dlg_trigger_add_table_dialog args {set ::received $args; return 1}");
    // The proc has to be in place before the loop: it alone receives the values, and its 1 closes
    // the dialog.
    ASSERT_EQ(m_code, TCL_OK);
    // The values hold what Tcl treats specially: blanks, quotes, brackets, dollar signs,
    // backslashes, unbalanced braces, semicolons and newlines, besides UTF-8 text and a value that
    // looks like an option. The UTF-8 literal is split before "de" because d and e are hexadecimal
    // digits, which the escape \xb8 would otherwise swallow.
    const char* const values[] = {
        "plain",
        "two words",
        "a\"quote\"",
        "[set ::ran 1]",
        "$::secret",
        "${x}",
        "back\\slash\\",
        "\\",
        "{unbalanced",
        "}",
        "semi;colon",
        "new\nline",
        "\xc3\xbcnic\xc3\xb8" "de \xe2\x9c\x93",
        " lead and trail ",
        "\"",
        "-table_width",
    };
    for (const char* value : values) {
        SCOPED_TRACE(value);
        // Clears both variables, so that a value that never arrives cannot pass with the one
        // received before it.
        eval("unset -nocomplain ::received ::ran");
        // Set through the C interface, so the value itself is not read as Tcl source; $value then
        // puts it into the line as one word.
        Tcl_SetVar(m_interp, "value", value, TCL_GLOBAL_ONLY);
        eval("ruru_on_mnemonic_dialog -action {add table} -table_name $value");
        ASSERT_EQ(m_code, TCL_OK) << Tcl_GetStringResult(m_interp);
        // The expected list is built by Tcl from the same variable, so both sides are quoted by
        // the same rules. The width was not given and arrives as an empty value.
        EXPECT_EQ(eval("expr {$::received eq [list -table_name $value -table_width {}]}"), "1");
        // "[set ::ran 1]" would create this variable if the value were evaluated on its way.
        EXPECT_EQ(eval("info exists ::ran"), "0");
    }
}

}  // namespace

// While a modal window is open, each command that acts on the editor beneath it is refused at
// once, naming the window, and changes nothing; the steps of the dialog chains act inside it. A
// new command is listed in one table or the other.
TEST_F(TclCommandsTest, CommandsOnTheEditorBeneathAModalWindowAreRefusedNamingIt)
{
    host_test::set_regtest(true);
    // Well-formed lines, one for each command, so that the open window is the reason left for
    // refusing them.
    const std::map<std::string, std::string> beneath = {
        {"ruru_do_locate", "ruru_do_locate -schema {-file a.lmx -nodes x}"},
        {"ruru_show_list_view", "ruru_show_list_view -filename list.txt"},
        {"ruru_open_file", "ruru_open_file -filename other.lmx"},
        {"ruru_on_print_file", "ruru_on_print_file"},
        {"ruru_add_node", "ruru_add_node -filename a.lmx -nodename x"},
        {"ruru_on_mnemonic_dialog", "ruru_on_mnemonic_dialog -action {delete table}"},
        {"ruru_switch_to_advanced_view", "ruru_switch_to_advanced_view -combobox_type 3"},
        {"ruru_on_property_dialog", "ruru_on_property_dialog -x_coord 1 -y_coord 1"},
        {"ruru_test_advanced_menu_actions", "ruru_test_advanced_menu_actions -action remove -x_coord 1 -y_coord 1"},
        {"ruru_test_advanced_focus_in", "ruru_test_advanced_focus_in"},
        {"ruru_on_time_units_dialog", "ruru_on_time_units_dialog -time 1 -time_unit_index ns"},
        {"ruru_on_insert_time_bar_dialog", "ruru_on_insert_time_bar_dialog -sample_number 1"},
        {"ruru_on_advanced_key_press", "ruru_on_advanced_key_press -keyboard_key R -keyboard_modifier 1"},
        {"ruru_find", "ruru_find -direction 1 -find_string x"},
        {"ruru_check_locate_enable", "ruru_check_locate_enable"},
        {"ruru_set_storage_qualifier", "ruru_set_storage_qualifier -type Continuous"},
        {"ruru_undo_view", "ruru_undo_view"},
        {"ruru_redo_view", "ruru_redo_view"},
        {"ruru_set_active", "ruru_set_active -signal_set_name set_1 -trigger_name trig_1"},
        {"ruru_delete_all_node_in_view", "ruru_delete_all_node_in_view"},
    };
    // These commands are only named, not run: they are the ones allowed to act while a dialog is
    // open.
    const std::set<std::string> inside = {
        "ruru_dlg_trigger_add_table_dialog",       "ruru_dlg_trigger_add_table_dialog_accept",
        "ruru_dlg_trigger_add_entry_dialog",       "ruru_dlg_trigger_add_entry_dialog_accept",
        "ruru_dlg_trigger_file_dialog",            "ruru_dlg_trigger_file_dialog_accept",
        "ruru_dlg_trigger_import_dialog_accept",   "ruru_dlg_trigger_delete_table",
        "ruru_dlg_trigger_delete_entry",           "ruru_dlg_trigger_property_dialog",
        "ruru_dlg_trigger_property_dialog_accept", "ruru_dlg_trigger_property_dialog_insert",
        "ruru_dlg_trigger_time_units_dialog",      "ruru_dlg_trigger_insert_time_bar_dialog",
        "ruru_dlg_trigger_find_dialog",
    };
    // A row found in neither table gives the sum 0 and is named in the failure, which makes
    // whoever adds a command decide on which side it belongs.
    for (const ATCL_CALLBACK_ROW* row = ruru_ruru_tcl_callbacks; row->proc != nullptr; ++row)
        EXPECT_NE(beneath.count(row->name) + inside.count(row->name), 0u)
            << row->name << " is listed neither as acting beneath a modal window nor inside it";

    const std::string before = host_test::canonical_text(manager()->get_tx_session());
    QDialog dialog;
    // The title matters, because the refusal quotes it.
    dialog.setWindowTitle(QStringLiteral("Object Properties"));
    // Code and answer of each line, gathered while the dialog is open and checked once it has
    // closed.
    std::map<std::string, std::pair<int, std::string>> got;
    // exec() does not return while the dialog is open, so the lines must run from its event loop.
    // A timer of 0 ms fires as soon as that loop turns, when the dialog is already shown as modal.
    // With the dialog as its context the call is dropped if the dialog goes first.
    QTimer::singleShot(0, &dialog, [&] {
        for (const auto& entry : beneath) {
            // Evaluated in a statement of its own, so that m_code in the next one is the code of
            // this line.
            const std::string result = eval(entry.second);
            got[entry.first] = {m_code, result};
        }
        // Ends exec(); without it the test would sit in the dialog.
        dialog.reject();
    });
    dialog.exec();
    for (const auto& entry : beneath) {
        SCOPED_TRACE(entry.second);
        // If the timer's function had not run, got[] would make an entry with code 0, which is
        // TCL_OK, and this check would fail.
        EXPECT_EQ(got[entry.first].first, TCL_ERROR);
        EXPECT_EQ(got[entry.first].second,
                  entry.first + ": refused while the modal window \"Object Properties\" is open: it acts on the window "
                                "beneath, whose contents the open window works on; run it once the window has closed");
    }
    // The recorders are not reset between the lines, so this one look covers all of them.
    EXPECT_EQ(first_arming(), "-");
    EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), before);
    // With the window closed the same line acts again.
    EXPECT_EQ(eval("ruru_open_file -filename {}").find("refused while"), std::string::npos);
}

// Tcl holds a NUL character as the bytes C0 80: a file name with one would reach the file system
// as it is (ruru_show_list_view wrote such a file). Every command that takes a file name refuses
// it before anything else; a new command with a file name option is listed here.
TEST_F(TclCommandsTest, AFileNameWithANulCharacterIsRefused)
{
    host_test::set_regtest(true);
    // The C++ text \\0 gives Tcl the escape \0, which it turns into a NUL character while reading
    // the word; the escape ends there because b is not an octal digit.
    const std::map<std::string, std::string> lines = {
        {"ruru_show_list_view", "ruru_show_list_view -filename a\\0b"},
        {"ruru_open_file", "ruru_open_file -filename a\\0b"},
        {"ruru_add_node", "ruru_add_node -filename a\\0b -nodename x"},
        {"ruru_on_mnemonic_dialog", "ruru_on_mnemonic_dialog -action {import file} -import_filename a\\0b"},
        {"ruru_dlg_trigger_file_dialog", "ruru_dlg_trigger_file_dialog -import_filename a\\0b"},
        {"ruru_dlg_trigger_file_dialog_accept", "ruru_dlg_trigger_file_dialog_accept -import_filename a\\0b"},
    };
    // With no hyphen in front and a blank behind, the text fits both "-filename <text>" and
    // "[-import_filename <text>]", required or optional.
    const std::set<std::string> naming_files = commands_whose_usage_has("filename ");
    std::set<std::string> listed;
    for (const auto& entry : lines)
        listed.insert(entry.first);
    // Works in both directions, as with the commands that take a point: neither a new command nor
    // an outdated line goes unnoticed.
    EXPECT_EQ(naming_files, listed) << "a command that takes a file name needs its line here";
    const std::string before = host_test::canonical_text(manager()->get_tx_session());
    for (const auto& entry : lines) {
        SCOPED_TRACE(entry.second);
        host_test::reset();
        // The message writes the character as \0, so it can be shown. The two file dialog steps
        // run here without their dialog and still answer with the file name's fault, which shows
        // that the name is checked before the dialog is looked for.
        EXPECT_EQ(eval(entry.second),
                  entry.first + ": the file name \"a\\0b\" holds a NUL character, which no file name can hold");
        EXPECT_EQ(m_code, TCL_ERROR);
        // A name refused later, by the step that fills in the file dialog, would already have left
        // an arming in the trace.
        EXPECT_EQ(first_arming(), "-");
    }
    // No line may have opened a file or added a node before it was refused.
    EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), before);
    // The location a node comes from names its file too.
    EXPECT_EQ(eval("ruru_do_locate -schema {-file a\\0b -nodes x}"),
              "ruru_do_locate: not a location: location: the file name \"a\\0b\" holds a NUL character, which no file "
              "name can hold");
}
