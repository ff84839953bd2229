// A mnemonic-table plug-in for the tests, built in variants by compile definitions:
//   TP_NAME "..."        the name it reports (default "alpha")
//   TP_VERSION n         the interface version it reports (default 3)
//   TP_VERSION_RC n      the result of plugin_get_version (default 0)
//   TP_OPEN_RC n         the result of plugin_open (default 0)
//   TP_OPEN_ERROR "..."  its error text when plugin_open fails (default none)
//   TP_NO_CLOSE          leaves out plugin_close
//   TP_UNIT_COUNT n      the number of served units it reports (default 2)
//   TP_FILL_NAME         fills the whole name buffer without ending the text
// Tables: "missing" does not open (with a text), "silent" does not open (without one).
// Option values: "bad" is refused with a message for the option, "warn" is accepted with
// one, "fill" is accepted with a message that fills the buffer. Display symbols are
// "sym_<value>" ("none" has none, "fill" fills the buffer); trigger data is the text after
// "sym_". test_plugin_log() lists the calls.

#include "ruru_plugin_api.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#ifndef TP_NAME
#define TP_NAME "alpha"
#endif
#ifndef TP_VERSION
#define TP_VERSION 3
#endif
#ifndef TP_VERSION_RC
#define TP_VERSION_RC 0
#endif
#ifndef TP_OPEN_RC
#define TP_OPEN_RC 0
#endif
#ifndef TP_UNIT_COUNT
#define TP_UNIT_COUNT 2
#endif

namespace {

const char* const UNITS[] = {"unit_a", "unit_b"};

struct TABLE {
    std::string name;
};

std::vector<std::unique_ptr<TABLE>> s_tables;
std::string s_error;
std::string s_log;

void log(const std::string& line)
{
    s_log += line + "\n";
}

int fail(const char* text)
{
    s_error = text != nullptr ? text : "";
    return 1;
}

void fill(char* buffer, int size, char c)
{
    std::memset(buffer, c, std::size_t(size));
}

}  // namespace

extern "C" {

PLUGIN_EXPORT const char* test_plugin_log(void)
{
    return s_log.c_str();
}

int plugin_get_version(int* version)
{
    *version = TP_VERSION;
    return TP_VERSION_RC;
}

int plugin_open(char* name, int name_size, const char* const** unit_names, int* unit_count)
{
    log("plugin_open");
#ifdef TP_OPEN_ERROR
    s_error = TP_OPEN_ERROR;
#endif
    if (TP_OPEN_RC != 0)
        return TP_OPEN_RC;
#ifdef TP_FILL_NAME
    fill(name, name_size, 'n');
#else
    std::strncpy(name, TP_NAME, std::size_t(name_size));
#endif
    *unit_names = UNITS;
    *unit_count = TP_UNIT_COUNT;
    return 0;
}

#ifndef TP_NO_CLOSE
int plugin_close(void)
{
    s_tables.clear();
    return 0;
}
#endif

int plugin_get_mnemonic_tables(const PLUGIN_MNEMONIC_TABLE**, int* setup_count, const PLUGIN_MNEMONIC_TABLE**,
                               int* data_count, const char* const*, int)
{
    *setup_count = 0;
    *data_count = 0;
    return 0;
}

int plugin_open_mnemonic_table(PLUGIN_TABLE_HANDLE* handle, const char* table_name,
                               const PLUGIN_INTERNAL_OPTION* internal_options, int internal_option_count)
{
    std::string line = std::string("open ") + table_name;
    for (int i = 0; i < internal_option_count; ++i)
        line += std::string(" ") + internal_options[i].name + "=" + internal_options[i].value;
    log(line);
    s_error.clear();
    if (std::strcmp(table_name, "missing") == 0)
        return fail("table missing is gone");
    if (std::strcmp(table_name, "silent") == 0)
        return 1;
    s_tables.push_back(std::make_unique<TABLE>());
    s_tables.back()->name = table_name;
    *handle = s_tables.back().get();
    return 0;
}

int plugin_close_mnemonic_table(PLUGIN_TABLE_HANDLE)
{
    return 0;
}

int plugin_set_user_options(PLUGIN_TABLE_HANDLE handle, const char* const* values, int count, char* const* errors,
                            int error_size)
{
    std::string line = "options " + static_cast<TABLE*>(handle)->name;
    bool refused = false;
    for (int i = 0; i < count; ++i) {
        const std::string value = values[i];
        line += (i == 0 ? " " : "|") + value;
        if (errors[i][0] != '\0')
            line += "(dirty buffer)";
        if (value == "bad") {
            std::strcpy(errors[i], (std::to_string(i) + ": bad is not allowed").c_str());
            refused = true;
        } else if (value == "warn") {
            std::strcpy(errors[i], (std::to_string(i) + ": warn noted").c_str());
        } else if (value == "fill") {
            fill(errors[i], error_size, 'e');
        }
    }
    log(line);
    return refused ? fail("options refused") : 0;
}

int plugin_refresh_display_mnemonics(PLUGIN_TABLE_HANDLE handle)
{
    log("refresh " + static_cast<TABLE*>(handle)->name);
    return 0;
}

int plugin_get_display_mnemonic(PLUGIN_TABLE_HANDLE handle, char* symbol, int symbol_size, const char* value)
{
    log("display " + static_cast<TABLE*>(handle)->name + " " + value);
    if (std::strcmp(value, "none") == 0)
        return fail("no symbol");
    if (std::strcmp(value, "fill") == 0) {
        fill(symbol, symbol_size, 'y');
        return 0;
    }
    std::strncpy(symbol, (std::string("sym_") + value).c_str(), std::size_t(symbol_size));
    return 0;
}

int plugin_get_trigger_data(PLUGIN_TABLE_HANDLE handle, char* data, int data_size, const char* symbol)
{
    log("trigger " + static_cast<TABLE*>(handle)->name + " " + symbol);
    if (std::strncmp(symbol, "sym_", 4) != 0)
        return fail((std::string("no pattern for ") + symbol).c_str());
    std::strncpy(data, symbol + 4, std::size_t(data_size));
    return 0;
}

const char* plugin_get_error_msg(void)
{
    return s_error.empty() ? nullptr : s_error.c_str();
}

}  // extern "C"
