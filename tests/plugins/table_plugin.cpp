// A mnemonic-table plug-in for the tests of adding nodes with a plug-in. Named "Tables", it
// serves the design units "widget" and "gadget" and returns whatever tables a test handed it
// with table_plugin_set_tables() (the test keeps them alive). Table "missing" does not open;
// the option value "bad" is refused. Display symbols are "S" and the value.
// table_plugin_log() lists the calls: "nodes <names>", "open <table> <name>=<value>...",
// "options <table> <values>".

#include "ruru_plugin_api.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const UNITS[] = {"widget", "gadget"};

struct TABLE {
    std::string name;
};

// Owns each opened table. The handle the host gets is the raw pointer of an element, and it stays
// valid when the vector grows, because each TABLE has its own heap allocation and only the
// unique_ptr moves.
std::vector<std::unique_ptr<TABLE>> s_tables;
const PLUGIN_MNEMONIC_TABLE* s_setup = nullptr;
int s_setup_count = 0;
const PLUGIN_MNEMONIC_TABLE* s_data = nullptr;
int s_data_count = 0;
// Any value but 0 makes plugin_get_mnemonic_tables() fail and leave its four outputs unwritten.
int s_tables_rc = 0;
// Text of the latest failure. A later success does not clear it, so it means something only right
// after a call that returned non-zero.
std::string s_error;
std::string s_log;

int fail(const char* text)
{
    s_error = text;
    return 1;
}

}  // namespace

extern "C" {

PLUGIN_EXPORT void table_plugin_set_tables(const PLUGIN_MNEMONIC_TABLE* setup, int setup_count,
                                           const PLUGIN_MNEMONIC_TABLE* data, int data_count, int rc)
{
    s_setup = setup;
    s_setup_count = setup_count;
    s_data = data;
    s_data_count = data_count;
    s_tables_rc = rc;
}

PLUGIN_EXPORT const char* table_plugin_log(void)
{
    // The pointer leads into s_log, so a later logged call may invalidate it. Copy the text before
    // calling the plug-in again.
    return s_log.c_str();
}

int plugin_get_version(int* version)
{
    *version = PLUGIN_INTERFACE_VERSION;
    return 0;
}

int plugin_open(char* name, int name_size, const char* const** unit_names, int* unit_count)
{
    std::strncpy(name, "Tables", std::size_t(name_size));
    *unit_names = UNITS;
    *unit_count = 2;
    return 0;
}

int plugin_close(void)
{
    // Frees each TABLE, so no handle given out before may be used after this. The log and the
    // error text stay.
    s_tables.clear();
    return 0;
}

int plugin_get_mnemonic_tables(const PLUGIN_MNEMONIC_TABLE** setup_tables, int* setup_count,
                               const PLUGIN_MNEMONIC_TABLE** data_tables, int* data_count,
                               const char* const* node_names, int node_count)
{
    std::string line = "nodes";
    for (int i = 0; i < node_count; ++i)
        line += std::string(" ") + node_names[i];
    // Logged before the result is chosen, so a call that fails shows in the log too.
    s_log += line + "\n";
    if (s_tables_rc != 0)
        return fail("Tables finds no bus among these nodes.");
    *setup_tables = s_setup;
    *setup_count = s_setup_count;
    *data_tables = s_data;
    *data_count = s_data_count;
    return 0;
}

int plugin_open_mnemonic_table(PLUGIN_TABLE_HANDLE* handle, const char* table_name,
                               const PLUGIN_INTERNAL_OPTION* internal_options, int internal_option_count)
{
    std::string line = std::string("open ") + table_name;
    for (int i = 0; i < internal_option_count; ++i)
        line += std::string(" ") + internal_options[i].name + "=" + internal_options[i].value;
    // As with the node list, the line is written first: opening "missing" is logged as well.
    s_log += line + "\n";
    if (std::strcmp(table_name, "missing") == 0)
        return fail("Tables has no table missing.");
    s_tables.push_back(std::make_unique<TABLE>());
    s_tables.back()->name = table_name;
    *handle = s_tables.back().get();
    return 0;
}

int plugin_close_mnemonic_table(PLUGIN_TABLE_HANDLE)
{
    // Nothing is freed here; the table stays in s_tables until plugin_close(), and its handle
    // keeps working until then.
    return 0;
}

int plugin_set_user_options(PLUGIN_TABLE_HANDLE handle, const char* const* values, int count, char* const* errors,
                            int error_size)
{
    std::string line = "options " + static_cast<TABLE*>(handle)->name;
    bool refused = false;
    for (int i = 0; i < count; ++i) {
        // One space comes before the first value and "|" before the others: table "t" with "a" and
        // "b" gives "options t a|b", and with no values just "options t".
        line += (i == 0 ? " " : "|") + std::string(values[i]);
        if (std::strcmp(values[i], "bad") == 0) {
            std::strncpy(errors[i], "bad is not allowed", std::size_t(error_size));
            // The loop goes on after a refusal, so the log line is complete and each "bad" gets
            // its own message.
            refused = true;
        }
    }
    s_log += line + "\n";
    return refused ? fail("Tables refused the options.") : 0;
}

int plugin_refresh_display_mnemonics(PLUGIN_TABLE_HANDLE)
{
    return 0;
}

int plugin_get_display_mnemonic(PLUGIN_TABLE_HANDLE, char* symbol, int symbol_size, const char* value)
{
    // The value "3" becomes "S3"; plugin_get_trigger_data() takes the "S" off again.
    std::strncpy(symbol, (std::string("S") + value).c_str(), std::size_t(symbol_size));
    return 0;
}

int plugin_get_trigger_data(PLUGIN_TABLE_HANDLE, char* data, int data_size, const char* symbol)
{
    // An empty symbol fails here too, as its first character is the terminator.
    if (symbol[0] != 'S')
        return fail("Tables has no such symbol.");
    std::strncpy(data, symbol + 1, std::size_t(data_size));
    return 0;
}

const char* plugin_get_error_msg(void)
{
    // Null as long as no call has failed with a text.
    return s_error.empty() ? nullptr : s_error.c_str();
}

}  // extern "C"
