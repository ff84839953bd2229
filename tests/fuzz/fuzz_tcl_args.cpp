// Random command lines through the Tcl package's option translators and argument parsers.
// Input: words separated by NUL bytes. The first word picks the command (its name, or else its
// first byte modulo the number of commands); the rest is the command line after the name.
// Checked on every input: each word translates, for every command, to a number in range that
// stands for an option of that command whose name begins with the word; a line the parser
// takes reads back option by option, and the arming text built from its text options splits
// back into exactly the values given.

#include "atcl_glue.h"
#include "host_test.h"
#include "ruru_tcl.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

typedef int (*LOOKUP)(const char* word);

struct COMMAND {
    const char* name;
    LOOKUP lookup;
    int (*parser)(ATCL_ARGS* args, bool* help, int argc, const char** argv);
    const ATCL_CMD_DEFINITION* def;
};

const COMMAND COMMANDS[] = {
#define RURU_FUZZ_COMMAND(U, l)                                                                   \
    {"ruru_" #l, ruru_auto_get_##l##_argument_enum_by_string, ruru_init_##l, &ruru_auto_##l##_cmd_def},
    RURU_AUTO_COMMAND_LIST(RURU_FUZZ_COMMAND)
#undef RURU_FUZZ_COMMAND
};

void check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

Tcl_Interp* s_interp = nullptr;

bool has_option(const ATCL_CMD_DEFINITION* def, int option)
{
    if (option >= RURU_AUTO_ARGUMENT_H && option <= RURU_AUTO_ARGUMENT_LONG_HELP)
        return true;
    for (const ATCL_ARG_DEFINITION* row = def->args; row->option != 0; ++row)
        if (int(row->option) == option)
            return true;
    return false;
}

void check_translations(const std::string& word)
{
    for (const COMMAND& c : COMMANDS) {
        const int value = c.lookup(word.c_str());
        check(value >= RURU_AUTO_ARGUMENT_NONE && value <= RURU_AUTO_ARGUMENT_EMPTY);
        check((value == RURU_AUTO_ARGUMENT_EMPTY) == word.empty());
        if (value == RURU_AUTO_ARGUMENT_NONE || value == RURU_AUTO_ARGUMENT_EMPTY)
            continue;
        check(has_option(c.def, value));
        const std::string name = ruru_auto_get_string_by_argument_enum(value);
        check(name.compare(0, word.size(), word) == 0 && word.size() <= name.size());
    }
}

void check_parse(const COMMAND& c, const std::vector<std::string>& words)
{
    std::vector<const char*> argv{c.name};
    for (const std::string& w : words)
        argv.push_back(w.c_str());
    Tcl_Interp* interp = s_interp;
    ATCL_ARGS args(interp);
    bool help = false;
    const int status = c.parser(&args, &help, int(argv.size()), argv.data());
    check(status == TCL_OK || status == TCL_ERROR);
    check(!help || status == TCL_OK);
    if (status != TCL_OK) {
        check(std::strncmp(Tcl_GetStringResult(interp), c.name, std::strlen(c.name)) == 0);
        return;
    }
    if (help)
        return;

    RURU_TCL_OPTIONS values;
    values.read(args, c.def->args);
    std::vector<RURU_AUTO_ARGUMENT_ENUM> texts;
    for (const ATCL_ARG_DEFINITION* row = c.def->args; row->option != 0; ++row) {
        bool given = false;
        if (row->kind == ATCL_ARG_INT)
            args.get_int_arg_option(int(row->option), &given);
        else if (row->kind == ATCL_ARG_UINT)
            args.get_uint_arg_option(int(row->option), &given);
        else
            texts.push_back(RURU_AUTO_ARGUMENT_ENUM(row->option));
        check(given || row->kind == ATCL_ARG_STRING || (row->flags & ATCL_ARG_OPTIONAL) != 0);
    }
    for (RURU_AUTO_ARGUMENT_ENUM option : texts) {
        const std::string armed = ruru_tcl_arming_text(c.name, {option}, values);
        int count = 0;
        const char** split = nullptr;
        check(Tcl_SplitList(nullptr, armed.c_str(), &count, &split) == TCL_OK);
        check(count == 3);
        check(std::strcmp(split[0], c.name) == 0);
        check(split[1] == std::string("-") + ruru_auto_get_string_by_argument_enum(option));
        check(split[2] == values.get_text(option).toStdString());
        Tcl_Free(reinterpret_cast<char*>(split));
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    Tcl_FindExecutable(*argc > 0 ? (*argv)[0] : nullptr);
    s_interp = Tcl_CreateInterp();
    atcl_set_interpreter(s_interp);
    // Internal errors are recorded, so that one found fails the input.
    host_test::enable();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> words;
    std::string word;
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    words.push_back(word);

    const COMMAND* command = nullptr;
    for (const COMMAND& c : COMMANDS)
        if (words.front() == c.name)
            command = &c;
    if (command == nullptr)
        command = &COMMANDS[words.front().empty() ? 0 : std::uint8_t(words.front()[0]) % RURU_AUTO_COMMAND_COUNT];
    words.erase(words.begin());

    for (const std::string& w : words)
        check_translations(w.size() > 1 && w[0] == '-' ? w.substr(1) : w);
    check_parse(*command, words);
    check(host_test::internal_errors().empty());
    return 0;
}
