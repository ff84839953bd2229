// Mnemonic-table plug-in for the controller unit ("ctrl_unit") of the demo design: decodes
// its 3-bit command bus into opcode names (a Setup table, so the names can be triggered on)
// and its one-hot state registers into state names (a data table).
//
// Values and patterns are binary text, first bus member (the most significant bit) first.
// User options of the command table: "Opcode file", a text file of "<value> <name>" lines
// that renames opcodes ('#' starts a comment), and "Show value", 1 to show the opcode value
// after its name.

#include "ruru_plugin_api.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr const char* PLUGIN_NAME = "Controller Decoder";
constexpr const char* UNIT_NAMES[] = {"ctrl_unit"};
constexpr const char* COMMAND_TABLE = "ctrl_cmd";
constexpr const char* STATE_TABLE = "ctrl_state";
// Offered with each table description as the "format" option and compared again in
// plugin_open_mnemonic_table; a different value makes that call refuse the table.
constexpr const char* FORMAT = "1";

constexpr int OPCODE_BITS = 3;
// The index is the opcode value, so "011" (3) is ADD.
constexpr const char* DEFAULT_OPCODES[1 << OPCODE_BITS] = {"NOP", "LOAD", "STORE", "ADD",
                                                           "SUB", "JUMP", "WAIT", "HALT"};
// Most significant register first, as the bus lists them.
constexpr const char* STATES[] = {"DONE", "RUN", "LOAD", "IDLE"};
// The length of STATES and the width of a state word. STATES and STATE_NODES must keep the same
// order, since position i stands for bit STATE_BITS - 1 - i.
constexpr int STATE_BITS = 4;
constexpr const char* NO_STATE = "NONE";
constexpr const char* ILLEGAL_STATE = "ILLEGAL";

constexpr PLUGIN_MNEMONIC_NODE COMMAND_NODES[] = {{"cmd[2]", ""}, {"cmd[1]", ""}, {"cmd[0]", ""}};
constexpr PLUGIN_MNEMONIC_NODE STATE_NODES[] = {
    {"state.DONE", ""}, {"state.RUN", ""}, {"state.LOAD", ""}, {"state.IDLE", ""}};
// plugin_set_user_options reads values and writes errors by position in this list: 0 is the file,
// 1 the switch.
constexpr PLUGIN_USER_OPTION COMMAND_OPTIONS[] = {
    {"Opcode file", "Text file of '<value> <name>' lines that rename opcodes; empty for the built-in names.",
     "file"},
    {"Show value", "1 shows the opcode value after its name, 0 the name alone.", "number"},
};
constexpr PLUGIN_INTERNAL_OPTION INTERNAL_OPTIONS[] = {{"format", FORMAT}};

// The counts are written out by hand and must follow the arrays: has_nodes loops up to node_count.
constexpr PLUGIN_MNEMONIC_TABLE COMMAND_DESCRIPTION = {
    COMMAND_TABLE, "cmd", "opcode", COMMAND_NODES, 3, COMMAND_OPTIONS, 2, INTERNAL_OPTIONS, 1};
constexpr PLUGIN_MNEMONIC_TABLE STATE_DESCRIPTION = {
    STATE_TABLE, "state_reg", "state", STATE_NODES, 4, nullptr, 0, INTERNAL_OPTIONS, 1};

struct TABLE {
    bool command = true;
    std::vector<std::string> opcodes{std::begin(DEFAULT_OPCODES), std::end(DEFAULT_OPCODES)};
    std::string opcode_file;
    bool show_value = false;
};

// Owned through pointers because a table's address is its handle: the vector can grow or erase
// entries without moving the other tables.
std::vector<std::unique_ptr<TABLE>> s_tables;
// The last failure's text. Most entry points clear it first, and plugin_get_error_msg hands out a
// pointer into it.
std::string s_error;

// Returns 1, the failure result, so a caller can store the message and leave in one statement.
// Text beyond the buffer is cut.
int fail(const char* format, ...)
{
    char text[PLUGIN_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    s_error = text;
    return 1;
}

// A text too long for the buffer is cut to size - 1 characters plus the terminator and still
// counts as success; only a missing or empty buffer fails.
int put(char* buffer, int size, const std::string& text)
{
    if (buffer == nullptr || size <= 0)
        return fail("No room for the result.");
    std::snprintf(buffer, std::size_t(size), "%s", text.c_str());
    return 0;
}

// Compares addresses only and never follows the handle, so an unknown or null one simply gives
// null.
TABLE* find_table(PLUGIN_TABLE_HANDLE handle)
{
    for (const auto& t : s_tables)
        if (t.get() == handle)
            return t.get();
    return nullptr;
}

bool has_node(const char* const* names, int count, const char* name)
{
    for (int i = 0; i < count; ++i)
        if (names[i] != nullptr && std::strcmp(names[i], name) == 0)
            return true;
    return false;
}

bool has_nodes(const char* const* names, int count, const PLUGIN_MNEMONIC_TABLE& table)
{
    // Every node of the table must be there by its exact name; the order and further names do not
    // matter.
    for (int i = 0; i < table.node_count; ++i)
        if (!has_node(names, count, table.nodes[i].name))
            return false;
    return true;
}

// A binary text of exactly `bits` digits; -1 otherwise.
int binary_value(const char* text, int bits)
{
    if (text == nullptr || int(std::strlen(text)) != bits)
        return -1;
    // The first digit is the highest bit: "011" goes 0, 1, 3.
    int value = 0;
    for (int i = 0; i < bits; ++i) {
        if (text[i] != '0' && text[i] != '1')
            return -1;
        value = value * 2 + (text[i] - '0');
    }
    return value;
}

std::string binary_text(int value, int bits)
{
    // The reverse of binary_value: 4 in 3 bits gives "100".
    std::string text(std::size_t(bits), '0');
    for (int i = 0; i < bits; ++i)
        if (value & (1 << (bits - 1 - i)))
            text[std::size_t(i)] = '1';
    return text;
}

// Reads an opcode file over the built-in names; the reason in `error` when it cannot.
bool read_opcodes(const std::string& path, std::vector<std::string>* opcodes, std::string* error)
{
    // Starting from the built-in names lets a file rename just some opcodes, and drops names an
    // earlier file gave. A later failure can leave the list partly changed, so callers pass a
    // scratch list.
    opcodes->assign(std::begin(DEFAULT_OPCODES), std::end(DEFAULT_OPCODES));
    if (path.empty())
        return true;
    // A plug-in cannot reach the host's checked open, so it checks the same way: an open that
    // cannot block (a FIFO in the file's place would wait for a writer for ever), judged by what
    // it opened, then a read within a bound.
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    bool readable = fd >= 0 && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    // Only a regular file goes on, and its reads are made blocking again.
    if (readable) {
        const int flags = ::fcntl(fd, F_GETFL);
        readable = flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0;
    }
    constexpr std::size_t MAX_OPCODE_FILE = 1 << 20;
    char buffer[4096];
    // Ends in one of three ways: end of file keeps readable true, a read error clears it, and so
    // does growing past MAX_OPCODE_FILE, which bounds the memory used. A file of exactly that size
    // still passes.
    while (readable) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            readable = got == 0;
            break;
        }
        text.append(buffer, std::size_t(got));
        readable = text.size() <= MAX_OPCODE_FILE;
    }
    if (fd >= 0)
        ::close(fd);
    if (!readable) {
        *error = "Cannot read the opcode file \"" + path + "\".";
        return false;
    }
    std::istringstream in(text);
    std::string line;
    // Blank and comment lines are counted too, so the number in a message is the line's place in
    // the file.
    for (int number = 1; std::getline(in, line); ++number) {
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream words(line);
        std::string value;
        std::string name;
        std::string rest;
        if (!(words >> value))
            continue;
        // After the comment is cut, "5 JMP # old" passes and renames opcode 5; "8 X", "5" and "5 A
        // B" are refused.
        const bool ok = value.size() == 1 && value[0] >= '0' && value[0] <= '7' && (words >> name) && !(words >> rest);
        if (!ok) {
            *error = "Line " + std::to_string(number) + " of \"" + path + "\": expected '<0-7> <name>'.";
            return false;
        }
        (*opcodes)[std::size_t(value[0] - '0')] = name;
    }
    return true;
}

}  // namespace

extern "C" {

int plugin_get_version(int* version)
{
    if (version == nullptr)
        return 1;
    *version = PLUGIN_INTERFACE_VERSION;
    return 0;
}

int plugin_open(char* name, int name_size, const char* const** unit_names, int* unit_count)
{
    s_error.clear();
    if (unit_names == nullptr || unit_count == nullptr)
        return fail("plugin_open: missing arguments.");
    *unit_names = UNIT_NAMES;
    *unit_count = 1;
    return put(name, name_size, PLUGIN_NAME);
}

int plugin_close(void)
{
    // Destroys the tables, so handles given out before are no longer valid.
    s_tables.clear();
    return 0;
}

int plugin_get_mnemonic_tables(const PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                               const PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                               const char* const* node_names, int node_count)
{
    s_error.clear();
    if (setup_tables == nullptr || setup_count == nullptr || data_tables == nullptr || data_count == nullptr)
        return fail("plugin_get_mnemonic_tables: missing arguments.");
    if (node_count < 0 || (node_count > 0 && node_names == nullptr))
        return fail("plugin_get_mnemonic_tables: bad node list.");
    // One of the two sets of nodes is enough; the table whose nodes are absent is returned as null
    // with a count of 0.
    const bool command = has_nodes(node_names, node_count, COMMAND_DESCRIPTION);
    const bool state = has_nodes(node_names, node_count, STATE_DESCRIPTION);
    if (!command && !state)
        return fail("The chosen instance has neither the command bus nor the state registers of a controller.");
    *setup_tables = command ? &COMMAND_DESCRIPTION : nullptr;
    *setup_count = command ? 1 : 0;
    *data_tables = state ? &STATE_DESCRIPTION : nullptr;
    *data_count = state ? 1 : 0;
    return 0;
}

int plugin_open_mnemonic_table(PLUGIN_TABLE_HANDLE* handle, const char* table_name,
                               const PLUGIN_INTERNAL_OPTION* internal_options, int internal_option_count)
{
    s_error.clear();
    if (handle == nullptr || table_name == nullptr)
        return fail("plugin_open_mnemonic_table: missing arguments.");
    *handle = nullptr;
    const bool command = std::strcmp(table_name, COMMAND_TABLE) == 0;
    if (!command && std::strcmp(table_name, STATE_TABLE) != 0)
        return fail("Controller Decoder has no table \"%s\".", table_name);
    // Only a format that is present and differs is refused; a table opened without the option is
    // accepted.
    for (int i = 0; internal_options != nullptr && i < internal_option_count; ++i) {
        const PLUGIN_INTERNAL_OPTION& o = internal_options[i];
        const bool format = o.name != nullptr && std::strcmp(o.name, "format") == 0;
        if (format && (o.value == nullptr || std::strcmp(o.value, FORMAT) != 0))
            return fail("Table \"%s\" was made by a newer Controller Decoder (format %s).", table_name,
                        o.value != nullptr ? o.value : "");
    }
    auto table = std::make_unique<TABLE>();
    table->command = command;
    *handle = table.get();
    // The handle was taken before this move, which empties the local pointer but leaves the table
    // at its address.
    s_tables.push_back(std::move(table));
    return 0;
}

int plugin_close_mnemonic_table(PLUGIN_TABLE_HANDLE handle)
{
    for (auto it = s_tables.begin(); it != s_tables.end(); ++it) {
        if (it->get() == handle) {
            s_tables.erase(it);
            return 0;
        }
    }
    return fail("Unknown table.");
}

// Changes all options or none: both are checked first, each writing its own error text, and the
// table is assigned only when both passed. The state table takes no options, so a count of 0 ends
// early.
int plugin_set_user_options(PLUGIN_TABLE_HANDLE handle, const char* const* values, int count, char* const* errors,
                            int error_size)
{
    s_error.clear();
    TABLE* table = find_table(handle);
    if (table == nullptr)
        return fail("Unknown table.");
    const int expected = table->command ? 2 : 0;
    if (count != expected || (count > 0 && (values == nullptr || errors == nullptr)))
        return fail("Table \"%s\" takes %d options.", table->command ? COMMAND_TABLE : STATE_TABLE, expected);
    if (count == 0)
        return 0;

    bool ok = true;
    std::vector<std::string> opcodes;
    std::string error;
    const std::string file = values[0] != nullptr ? values[0] : "";
    if (!read_opcodes(file, &opcodes, &error)) {
        // If this buffer is missing, put records its own failure, which the final fail below
        // replaces.
        put(errors[0], error_size, error);
        ok = false;
    }
    const std::string show = values[1] != nullptr ? values[1] : "";
    if (show != "" && show != "0" && show != "1") {
        put(errors[1], error_size, "Show value must be 0 or 1.");
        ok = false;
    }
    if (!ok)
        return fail("The options of table \"%s\" were not changed.", COMMAND_TABLE);
    table->opcodes = opcodes;
    table->opcode_file = file;
    table->show_value = show == "1";
    return 0;
}

int plugin_refresh_display_mnemonics(PLUGIN_TABLE_HANDLE handle)
{
    s_error.clear();
    TABLE* table = find_table(handle);
    if (table == nullptr)
        return fail("Unknown table.");
    if (!table->command)
        return 0;
    std::vector<std::string> opcodes;
    std::string error;
    // The old names stay in use when the file can no longer be read. The message is passed as an
    // argument because the path in it may hold a percent sign.
    if (!read_opcodes(table->opcode_file, &opcodes, &error))
        return fail("%s", error.c_str());
    table->opcodes = opcodes;
    return 0;
}

int plugin_get_display_mnemonic(PLUGIN_TABLE_HANDLE handle, char* symbol, int symbol_size, const char* value)
{
    s_error.clear();
    TABLE* table = find_table(handle);
    if (table == nullptr)
        return fail("Unknown table.");
    if (table->command) {
        const int v = binary_value(value, OPCODE_BITS);
        if (v < 0)
            return fail("\"%s\" is no 3-bit opcode.", value != nullptr ? value : "");
        // With "101" the built-in name is JUMP, shown as "JUMP (5)" when the value is wanted.
        std::string text = table->opcodes[std::size_t(v)];
        if (table->show_value)
            text += " (" + std::to_string(v) + ")";
        return put(symbol, symbol_size, text);
    }
    const int v = binary_value(value, STATE_BITS);
    if (v < 0)
        return fail("\"%s\" is no 4-bit state word.", value != nullptr ? value : "");
    if (v == 0)
        return put(symbol, symbol_size, NO_STATE);
    // Looks for the single set bit: "0100" is 4, equal to 1 << 2 at i = 1, so RUN. A word with
    // several bits, such as "0110", falls through to ILLEGAL.
    for (int i = 0; i < STATE_BITS; ++i)
        if (v == 1 << (STATE_BITS - 1 - i))
            return put(symbol, symbol_size, STATES[i]);
    return put(symbol, symbol_size, ILLEGAL_STATE);
}

int plugin_get_trigger_data(PLUGIN_TABLE_HANDLE handle, char* data, int data_size, const char* symbol)
{
    s_error.clear();
    TABLE* table = find_table(handle);
    if (table == nullptr)
        return fail("Unknown table.");
    const std::string name = symbol != nullptr ? symbol : "";
    if (table->command) {
        // If a file gave two opcodes the same name, the lowest value wins.
        for (std::size_t v = 0; v < table->opcodes.size(); ++v)
            if (table->opcodes[v] == name)
                return put(data, data_size, binary_text(int(v), OPCODE_BITS));
        return fail("\"%s\" is no opcode of the controller.", name.c_str());
    }
    if (name == NO_STATE)
        return put(data, data_size, binary_text(0, STATE_BITS));
    // LOAD is found at i = 2 and gives 1 << 1, "0010". ILLEGAL stands for many patterns, so it has
    // no trigger data and ends in the failure below.
    for (int i = 0; i < STATE_BITS; ++i)
        if (name == STATES[i])
            return put(data, data_size, binary_text(1 << (STATE_BITS - 1 - i), STATE_BITS));
    return fail("\"%s\" is no state of the controller.", name.c_str());
}

const char* plugin_get_error_msg(void)
{
    // The pointer is into s_error and holds until the next call that changes that text.
    return s_error.empty() ? nullptr : s_error.c_str();
}

}  // extern "C"
