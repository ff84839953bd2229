/*
 * Checks how the glue turns Tcl command words into typed option values, and how it sets up, finds
 * and removes packages. DEF joins a table of options to two functions that translate between names
 * and numbers. A parse against it leaves a status, a help flag and the interpreter's result, and
 * the values are then read back by option number. The fixture gives each test its own interpreter
 * and makes it the glue's current one. Package work runs in brackets: begin, then register or
 * unregister, then end.
 */
#include "atcl_glue.h"
#include "host_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A command "cmd" with a required text -name, an optional integer -count and an optional
// unsigned -mask; its translator takes exact names and the abbreviations "n", "c" and "m"
// ("na" is an option only by being a prefix: it translates to nothing).
const char* const NAMES[] = {"", "h", "help", "long_help", "name", "count", "mask"};

const char* enum_to_string(int option)
{
    return option > 0 && option < 7 ? NAMES[option] : "";
}

// Full names are tried first, then the one-letter forms, so "name" and "n" both give 4. An unknown
// word gives 0 and an empty one 29, and neither number belongs to an option in ARGS.
int string_to_enum(const char* word)
{
    for (int i = 1; i < 7; ++i)
        if (std::strcmp(word, NAMES[i]) == 0)
            return i;
    if (std::strcmp(word, "n") == 0)
        return 4;
    if (std::strcmp(word, "c") == 0)
        return 5;
    if (std::strcmp(word, "m") == 0)
        return 6;
    return *word == '\0' ? 29 : 0;
}

// The first field is the number that the translators and the getters use. -name carries no
// optional flag and so is required. The rows stand in the order of the usage text, and a row of
// zeros closes the table.
const ATCL_ARG_DEFINITION ARGS[] = {
    {4, ATCL_ARG_STRING, 0, {0, 0, 0}},
    {5, ATCL_ARG_INT, ATCL_ARG_OPTIONAL, {0, 0, 0}},
    {6, ATCL_ARG_UINT, ATCL_ARG_OPTIONAL, {0, 0, 0}},
    {0, 0, 0, {0, 0, 0}},
};

const ATCL_CMD_DEFINITION DEF = {"pkg", "cmd", enum_to_string, string_to_enum, 0, 0, ARGS, 0, 0};

int echo_cmd(ClientData, Tcl_Interp* interp, int argc, const char* argv[])
{
    // TCL_VOLATILE makes Tcl copy the string, since argv need not outlive the call.
    Tcl_SetResult(interp, const_cast<char*>(argc > 1 ? argv[1] : "none"), TCL_VOLATILE);
    return TCL_OK;
}

class AtclTest : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        m_interp = Tcl_CreateInterp();
        atcl_set_interpreter(m_interp);
    }
    void TearDown() override
    {
        // The glue lets go of the interpreter before it is deleted, so it is not left with a
        // dangling pointer.
        atcl_set_interpreter(nullptr);
        Tcl_DeleteInterp(m_interp);
        HostFixture::TearDown();
    }
    std::string eval(const char* script)
    {
        m_code = Tcl_Eval(m_interp, script);
        return Tcl_GetStringResult(m_interp);
    }
    Tcl_Interp* m_interp = nullptr;
    int m_code = TCL_OK;
};

TEST_F(AtclTest, PackageSetupCreatesNamespacedCommandsImportedGloballyAndTeardownDeletesThem)
{
    const ATCL_CALLBACK_ROW rows[] = {{echo_cmd, "ruru_echo", 0}, {nullptr, nullptr, 0}};
    atcl_begin_package_setup("::test::pkg", "1.0", "lib", "ruru_", false);
    atcl_register_callbacks(rows);
    ASSERT_EQ(atcl_end_package_setup(), TCL_OK);
    EXPECT_EQ(eval("::test::pkg::ruru_echo hi"), "hi");
    EXPECT_EQ(eval("ruru_echo there"), "there");
    // Providing the package is its module's part.
    eval("package present ::test::pkg");
    EXPECT_EQ(m_code, TCL_ERROR);

    // With true as the last argument the same bracket takes the package down. Both names of the
    // command go, and a second unregister answers false because nothing is left to remove.
    atcl_begin_package_setup("::test::pkg", "1.0", "lib", "ruru_", true);
    EXPECT_TRUE(atcl_unregister_package(m_interp));
    EXPECT_EQ(atcl_end_package_setup(), TCL_OK);
    eval("ruru_echo gone");
    EXPECT_EQ(m_code, TCL_ERROR);
    eval("::test::pkg::ruru_echo gone");
    EXPECT_EQ(m_code, TCL_ERROR);
    atcl_begin_package_setup("::test::pkg", "1.0", "lib", "ruru_", true);
    EXPECT_FALSE(atcl_unregister_package(m_interp));
    atcl_end_package_setup();
}

struct ParseCase {
    std::vector<const char*> words;  // after the command name
    int status;
    const char* result;
};

// The numbers sit on the edges of their types: 2147483647 and -2147483648 fit an int and
// 2147483648 does not; 4294967295 fits an unsigned and 4294967296 does not. Help alone passes
// without the required -name, but an unknown option before -h is still an error.
const ParseCase PARSE_CASES[] = {
    {{"-name", "a"}, TCL_OK, ""},
    {{"-n", "a", "-c", "-7", "-m", "0x10"}, TCL_OK, ""},
    {{}, TCL_ERROR, "cmd: missing required option -name"},
    {{"-name"}, TCL_ERROR, "cmd: option -name needs a value"},
    {{"name", "a"}, TCL_ERROR, "cmd: \"name\" is not an option; options begin with \"-\""},
    {{"-", "a"}, TCL_ERROR, "cmd: \"-\" has no option name"},
    {{"-Name", "a"}, TCL_ERROR, "cmd: unknown option \"-Name\"; valid options are -name, -count, -mask, -h, -help or -long_help"},
    {{"-na", "a"}, TCL_ERROR, "cmd: unknown option \"-na\"; valid options are -name, -count, -mask, -h, -help or -long_help"},
    {{"-name", "a", "-n", "b"}, TCL_ERROR, "cmd: option -name given twice"},
    {{"-name", "a", "-count", "2147483647"}, TCL_OK, ""},
    {{"-name", "a", "-count", "-2147483648"}, TCL_OK, ""},
    {{"-name", "a", "-count", "2147483648"}, TCL_ERROR, "cmd: expected an integer for -count but got \"2147483648\""},
    {{"-name", "a", "-count", "1.5"}, TCL_ERROR, "cmd: expected an integer for -count but got \"1.5\""},
    {{"-name", "a", "-count", " 1"}, TCL_ERROR, "cmd: expected an integer for -count but got \" 1\""},
    {{"-name", "a", "-count", ""}, TCL_ERROR, "cmd: expected an integer for -count but got \"\""},
    {{"-name", "a", "-count", "99999999999999999999999"}, TCL_ERROR, "cmd: expected an integer for -count but got \"99999999999999999999999\""},
    {{"-name", "a", "-mask", "4294967295"}, TCL_OK, ""},
    {{"-name", "a", "-mask", "4294967296"}, TCL_ERROR, "cmd: expected an unsigned integer for -mask but got \"4294967296\""},
    {{"-name", "a", "-mask", "-1"}, TCL_ERROR, "cmd: expected an unsigned integer for -mask but got \"-1\""},
    {{"-h"}, TCL_OK, "Usage: cmd -name <text> [-count <integer>] [-mask <unsigned>] [-h] [-help] [-long_help]"},
    {{"-bogus", "1", "-h"}, TCL_ERROR, "cmd: unknown option \"-bogus\"; valid options are -name, -count, -mask, -h, -help or -long_help"},
    {{"-name", "a", "-help"}, TCL_OK, "Usage: cmd -name <text> [-count <integer>] [-mask <unsigned>] [-h] [-help] [-long_help]"},
    {{"-long_help"}, TCL_OK,
     "Usage: cmd -name <text> [-count <integer>] [-mask <unsigned>] [-h] [-help] [-long_help]\n"
     "  -name <text>      required\n"
     "  -count <integer>  optional\n"
     "  -mask <unsigned>  optional\n"
     "  -h                gives this usage\n"
     "  -help             gives this usage\n"
     "  -long_help        gives this usage with a line per option"},
};

TEST_F(AtclTest, CommandLinesGiveTheirStatusAndResult)
{
    ATCL_CMD cmd(&DEF);
    for (const ParseCase& c : PARSE_CASES) {
        std::vector<const char*> argv{"cmd"};
        argv.insert(argv.end(), c.words.begin(), c.words.end());
        std::string line;
        for (const char* w : argv)
            line += std::string(w) + " ";
        SCOPED_TRACE(line);
        // The cases that expect "" show that a successful parse clears a result left from before.
        Tcl_SetResult(m_interp, const_cast<char*>("stale"), TCL_STATIC);
        ATCL_ARGS args(m_interp);
        bool help = false;
        EXPECT_EQ(args.process_tcl_command_arguments(&cmd, &help, int(argv.size()), argv.data()), c.status);
        EXPECT_EQ(std::string(Tcl_GetStringResult(m_interp)), c.result);
        // Usage is the one text that comes with TCL_OK, so help is expected just where the status
        // is TCL_OK and the result is not empty.
        EXPECT_EQ(help, c.status == TCL_OK && *c.result != '\0');
        // A failed parse keeps no name: after "-name a -n b" the "a" already read is gone too.
        if (c.status != TCL_OK)
            EXPECT_STREQ(args.get_one_arg_option(4), "");
    }
}

TEST_F(AtclTest, ValuesReadBackByKindAndOptionsNotGivenReadEmpty)
{
    ATCL_CMD cmd(&DEF);
    ATCL_ARGS args;  // the host's interpreter
    bool help = false;
    const char* argv[] = {"cmd", "-n", "a b \"c\"", "-m", "0xFFFFFFFF"};
    ASSERT_EQ(args.process_tcl_command_arguments(&cmd, &help, 5, argv), TCL_OK);
    EXPECT_STREQ(args.get_one_arg_option(4), "a b \"c\"");
    // Starts as true, so the false expected below must have been written by the call.
    bool given = true;
    EXPECT_EQ(args.get_int_arg_option(5, &given), 0);
    EXPECT_FALSE(given);
    EXPECT_EQ(args.get_uint_arg_option(6, &given), 4294967295u);
    EXPECT_TRUE(given);

    // The same args object parses again, and the -mask of the first line must not survive: it
    // reads 0 and not given. An empty -name satisfies the required option although it reads like
    // one left out; -0x10 is -16.
    const char* negative[] = {"cmd", "-name", "", "-count", "-0x10"};
    ASSERT_EQ(args.process_tcl_command_arguments(&cmd, &help, 5, negative), TCL_OK);
    EXPECT_EQ(args.get_int_arg_option(5, &given), -16);
    EXPECT_TRUE(given);
    EXPECT_STREQ(args.get_one_arg_option(4), "");
    EXPECT_EQ(args.get_uint_arg_option(6, &given), 0u);
    EXPECT_FALSE(given);

    EXPECT_EQ(args.process_tcl_command_arguments(nullptr, &help, 1, argv), TCL_ERROR);
    EXPECT_FALSE(help);
}

TEST_F(AtclTest, PackageRequireReportsMissingPackagesAndNeedsAnInterpreter)
{
    EXPECT_EQ(atcl_package_require(m_interp, "no_such_package_here", nullptr, true, true), TCL_ERROR);
    eval("package provide present_pkg 2.0");
    EXPECT_EQ(atcl_package_require(m_interp, "present_pkg", nullptr, false, true), TCL_OK);
    // Without an interpreter the call fails even for a package that was just found.
    EXPECT_EQ(atcl_package_require(nullptr, "present_pkg", nullptr, false, true), TCL_ERROR);
    EXPECT_FALSE(atcl_is_dynamically_loading());
}

TEST_F(AtclTest, SetupWithoutInterpreterFails)
{
    // The lack of an interpreter shows in the status of the end call, as nothing is read from
    // begin.
    atcl_set_interpreter(nullptr);
    atcl_begin_package_setup("::test::none", "1.0", "lib", "ruru_", false);
    EXPECT_EQ(atcl_end_package_setup(), TCL_ERROR);
    atcl_set_interpreter(m_interp);
}

}  // namespace
