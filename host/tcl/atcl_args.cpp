// The host's parser of command lines: "-word value" pairs translated by the command's own
// translator, the help options, and one clear message for each fault of a line.

#include "atcl_glue.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// One row of a command's argument table with its name already looked up, so parsing, usage and
// error messages all spell it alike.
struct OPTION {
    int option;
    std::uint32_t kind;
    bool optional;
    std::string name;
};

// Indexed by the option's distance from ATCL_OPTION_H, so the order must follow those constants.
const char* const HELP_NAMES[] = {"h", "help", "long_help"};

// Asks the command's own table first, then the built-in help names; as a last resort option 12
// becomes "option12", so the name is never empty.
std::string option_name(const ATCL_CMD_DEFINITION* def, int option)
{
    const char* text = def->enum_to_string != nullptr ? def->enum_to_string(option) : nullptr;
    if (text != nullptr && *text != '\0')
        return text;
    if (option >= ATCL_OPTION_H && option <= ATCL_OPTION_LONG_HELP)
        return HELP_NAMES[option - ATCL_OPTION_H];
    return "option" + std::to_string(option);
}

std::vector<OPTION> options_of(const ATCL_CMD_DEFINITION* def)
{
    std::vector<OPTION> options;
    // A row with option 0 ends the table, so 0 cannot serve as a real option.
    for (const ATCL_ARG_DEFINITION* row = def->args; row != nullptr && row->option != 0; ++row)
        options.push_back({int(row->option), row->kind, (row->flags & ATCL_ARG_OPTIONAL) != 0,
                           option_name(def, int(row->option))});
    return options;
}

const char* kind_text(std::uint32_t kind)
{
    switch (kind) {
    case ATCL_ARG_INT:
        return "<integer>";
    case ATCL_ARG_UINT:
        return "<unsigned>";
    default:
        return "<text>";
    }
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// "-a", "-a or -b", "-a, -b or -c".
std::string one_of(const std::vector<std::string>& names)
{
    std::string text;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            text += i + 1 == names.size() ? " or " : ", ";
        text += "-" + names[i];
    }
    return text;
}

// Builds the one-line form and collects the per-option lines in the same pass, so both list the
// same words. The help options are added from their constants, after the rows of the command's
// table.
std::string usage(const ATCL_CMD_DEFINITION* def, const std::vector<OPTION>& options, bool long_help)
{
    std::string text = std::string("Usage: ") + (def->name != nullptr ? def->name : "");
    std::vector<std::pair<std::string, std::string>> lines;
    for (const OPTION& o : options) {
        const std::string word = "-" + o.name + " " + kind_text(o.kind);
        text += " " + (o.optional ? "[" + word + "]" : word);
        lines.push_back({word, o.optional ? "optional" : "required"});
    }
    for (int h = ATCL_OPTION_H; h <= ATCL_OPTION_LONG_HELP; ++h) {
        const std::string word = "-" + option_name(def, h);
        text += " [" + word + "]";
        lines.push_back({word, h == ATCL_OPTION_LONG_HELP ? "gives this usage with a line per option"
                                                          : "gives this usage"});
    }
    if (!long_help)
        return text;
    size_t width = 0;
    for (const auto& line : lines)
        width = std::max(width, line.first.size());
    // Pads the first column to the longest word plus two spaces: if that is "-count <integer>" (16
    // characters), "-h" is followed by 16 spaces.
    for (const auto& line : lines)
        text += "\n  " + line.first + std::string(width - line.first.size() + 2, ' ') + line.second;
    return text;
}

// Decimal, or hexadecimal after "0x", with an optional sign; nothing else.
bool parse_integer(const std::string& text, std::int64_t* value)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    int base = 10;
    if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Rejects an empty text, a lone sign and a bare "0x".
    if (i >= text.size())
        return false;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        // The cap keeps v at 2^33 or less before each step, so the largest product is about 2^37.
        // The loop still runs on after capping, so a bad character later in the text is noticed.
        v = v * base + digit;
        // Past every 32-bit value: the range check rejects it, and v cannot overflow.
        if (v > (std::int64_t(1) << 33))
            v = std::int64_t(1) << 33;
    }
    *value = negative ? -v : v;
    return true;
}

}  // namespace

ATCL_CMD::ATCL_CMD(const ATCL_CMD_DEFINITION* definition) : m_definition(definition) {}

// Falls back to the host's interpreter; if that is null too, parsing still works but messages go
// nowhere.
ATCL_ARGS::ATCL_ARGS(Tcl_Interp* interp)
    : m_interp(interp != nullptr ? interp : atcl_get_interpreter())
{
}

// Drops the values read so far, so a rejected line leaves none to be read, and returns TCL_ERROR
// for the caller to pass on.
int ATCL_ARGS::fail(const std::string& message)
{
    m_values.clear();
    if (m_interp != nullptr)
        Tcl_SetObjResult(m_interp, Tcl_NewStringObj(message.c_str(), int(message.size())));
    return TCL_ERROR;
}

// Reads the line in pairs after the command name and stops at the first fault. TCL_OK also covers
// a help request, so the caller must test help before using the values; it is only ever set to
// true here, and the caller has to clear it first.
int ATCL_ARGS::process_tcl_command_arguments(ATCL_CMD* cmd, bool* help, int argc, const char** argv)
{
    m_values.clear();
    const ATCL_CMD_DEFINITION* def = cmd != nullptr ? cmd->get_definition() : nullptr;
    if (def == nullptr || def->string_to_enum == nullptr)
        return fail("command without a definition");
    const std::string command = def->name != nullptr ? def->name : "";
    const std::vector<OPTION> options = options_of(def);

    // Each step takes a word and its value together, so a value may itself begin with "-", as in
    // "-count -5".
    for (int i = 1; i < argc && argv != nullptr; i += 2) {
        const std::string word = argv[i] != nullptr ? argv[i] : "";
        if (word.empty() || word[0] != '-')
            return fail(command + ": " + quoted(word) + " is not an option; options begin with \"-\"");
        const std::string name = word.substr(1);
        if (name.empty())
            return fail(command + ": \"-\" has no option name");
        // The translator gets the name without its dash and decides which spellings count,
        // shortened ones included.
        const int option = def->string_to_enum(name.c_str());
        if (option >= ATCL_OPTION_H && option <= ATCL_OPTION_LONG_HELP) {
            if (help != nullptr)
                *help = true;
            const std::string text = usage(def, options, option == ATCL_OPTION_LONG_HELP);
            if (m_interp != nullptr)
                Tcl_SetObjResult(m_interp, Tcl_NewStringObj(text.c_str(), int(text.size())));
            // Help ends the parse at once: later words are not checked and required options are
            // not asked for.
            return TCL_OK;
        }
        const OPTION* found = nullptr;
        for (const OPTION& o : options)
            if (o.option == option)
                found = &o;
        // Also reached when the translator knows the word but this command's table has no row for
        // it.
        if (found == nullptr) {
            std::vector<std::string> all;
            for (const OPTION& o : options)
                all.push_back(o.name);
            for (int h = ATCL_OPTION_H; h <= ATCL_OPTION_LONG_HELP; ++h)
                all.push_back(option_name(def, h));
            std::vector<std::string> candidates;
            // Finds the names that begin with what was typed: with an option "height", "-he"
            // matches "height" and "help" and is reported as ambiguous. A single match is still
            // reported as unknown, since the translator did not accept it.
            for (const std::string& n : all)
                if (n.compare(0, name.size(), name) == 0)
                    candidates.push_back(n);
            if (candidates.size() > 1)
                return fail(command + ": ambiguous option " + quoted(word) + ": " + one_of(candidates));
            return fail(command + ": unknown option " + quoted(word) + "; valid options are " + one_of(all));
        }
        const std::string dashed = "-" + found->name;
        // Compared by option number, so two spellings of the same option also count as given
        // twice.
        if (m_values.count(found->option) != 0)
            return fail(command + ": option " + dashed + " given twice");
        if (i + 1 >= argc || argv[i + 1] == nullptr)
            return fail(command + ": option " + dashed + " needs a value");
        const std::string value = argv[i + 1];
        if (found->kind == ATCL_ARG_INT || found->kind == ATCL_ARG_UINT) {
            std::int64_t v = 0;
            const bool is_int = found->kind == ATCL_ARG_INT;
            // "0xFFFFFFFF" is 4294967295, which passes as unsigned but not as an integer; "-1"
            // passes only as an integer.
            const bool good = parse_integer(value, &v)
                              && (is_int ? v >= INT32_MIN && v <= INT32_MAX : v >= 0 && v <= UINT32_MAX);
            if (!good)
                return fail(command + ": expected " + (is_int ? "an integer" : "an unsigned integer")
                            + " for " + dashed + " but got " + quoted(value));
            // Stored in decimal whatever was typed, so "0x10" reads back as "16".
            m_values[found->option] = std::to_string(v);
        } else {
            m_values[found->option] = value;
        }
    }

    // Gathers every missing option, so that one message names them all in table order.
    std::vector<std::string> missing;
    for (const OPTION& o : options)
        if (!o.optional && m_values.count(o.option) == 0)
            missing.push_back("-" + o.name);
    if (!missing.empty()) {
        std::string list;
        for (const std::string& m : missing)
            list += (list.empty() ? "" : ", ") + m;
        return fail(command + ": missing required option" + (missing.size() > 1 ? "s " : " ") + list);
    }
    if (m_interp != nullptr)
        Tcl_ResetResult(m_interp);
    return TCL_OK;
}

// The pointer refers to the stored text and holds only until the values are cleared by the next
// parse. An option not given and one given as empty text both yield "".
const char* ATCL_ARGS::get_one_arg_option(int option) const
{
    auto it = m_values.find(option);
    return it != m_values.end() ? it->second.c_str() : "";
}

// Returns 0 for an absent option, so pass given to tell that from a real 0. Meant for ATCL_ARG_INT
// options, whose range was checked during parsing, so the narrowing keeps the value.
int ATCL_ARGS::get_int_arg_option(int option, bool* given) const
{
    auto it = m_values.find(option);
    if (given != nullptr)
        *given = it != m_values.end();
    std::int64_t v = 0;
    return it != m_values.end() && parse_integer(it->second, &v) ? int(v) : 0;
}

// The unsigned counterpart, for ATCL_ARG_UINT options: the stored text goes through 64 bits, so
// values above INT32_MAX survive.
unsigned ATCL_ARGS::get_uint_arg_option(int option, bool* given) const
{
    auto it = m_values.find(option);
    if (given != nullptr)
        *given = it != m_values.end();
    std::int64_t v = 0;
    return it != m_values.end() && parse_integer(it->second, &v) ? unsigned(v) : 0u;
}
