#pragma once
// Mnemonic-table plug-ins: the process-wide registry of the loaded plug-ins by name, their
// discovery and unloading, and the helpers around the contract in ruru_plugin_api.h.

#include "ruru_plugin_api.h"
#include "sdr_enums.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class QLibrary;

// Plug-in libraries: the files matching this in the module's own directory.
constexpr const char RURU_PLUGIN_FILENAME[] = "libdbg_sed_*.so";

// One loaded plug-in. plugin_get_version and plugin_open serve only while loading.
class RURU_PLUGIN_ENTRY {
public:
    RURU_PLUGIN_ENTRY() = default;
    ~RURU_PLUGIN_ENTRY();
    RURU_PLUGIN_ENTRY(const RURU_PLUGIN_ENTRY&) = delete;
    RURU_PLUGIN_ENTRY& operator=(const RURU_PLUGIN_ENTRY&) = delete;

    // Calls plugin_close and unloads the library; the entry points are then cleared, so
    // that nothing can call into the unloaded code.
    void unload();

    QLibrary* m_library = nullptr;  // owned; null once unloaded
    QStringList m_unit_names;       // the design units the plug-in serves
    PLUGIN_CLOSE_FN plugin_close = nullptr;
    PLUGIN_GET_MNEMONIC_TABLES_FN plugin_get_mnemonic_tables = nullptr;
    PLUGIN_OPEN_MNEMONIC_TABLE_FN plugin_open_mnemonic_table = nullptr;
    PLUGIN_CLOSE_MNEMONIC_TABLE_FN plugin_close_mnemonic_table = nullptr;
    PLUGIN_SET_USER_OPTIONS_FN plugin_set_user_options = nullptr;
    PLUGIN_REFRESH_DISPLAY_MNEMONICS_FN plugin_refresh_display_mnemonics = nullptr;
    PLUGIN_GET_DISPLAY_MNEMONIC_FN plugin_get_display_mnemonic = nullptr;
    PLUGIN_GET_TRIGGER_DATA_FN plugin_get_trigger_data = nullptr;
    PLUGIN_GET_ERROR_MSG_FN plugin_get_error_msg = nullptr;
};

// Plug-in name -> its entry (owned). Holds only loaded plug-ins: unloading removes them.
extern QMap<QString, RURU_PLUGIN_ENTRY*> s_ruru_plugin_map;

// Finds, checks and loads the plug-ins of the module's directory into the registry; run by
// the first editor manager of the process.
void ruru_load_plugins();
// Unloads every plug-in and empties the registry; run by the last editor manager.
void ruru_unload_plugins();
// The loaded plug-in of that name, or null.
RURU_PLUGIN_ENTRY* ruru_find_plugin(const QString& name);

// Shows the plug-in's last error text; false when it has none.
bool ruru_show_plugin_error_msg(const RURU_PLUGIN_ENTRY* entry);
// The box plug-in texts are shown in: modal, critical, titled "Brimlow", no parent.
void ruru_show_plugin_text(const QString& text);

// Option types between the plug-in's type texts and the host's enum.
SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE ruru_plugin_option_type(const QString& text);
QString ruru_plugin_option_type_text(SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type);

// True when a table description that a plug-in returned can be read: names and arrays
// present, no negative count.
bool ruru_plugin_table_is_valid(const PLUGIN_MNEMONIC_TABLE& table);

// A text buffer for a plug-in to write into. The plug-in is not trusted to end its text:
// text() reads at most the buffer's size minus one byte.
class RURU_PLUGIN_BUFFER {
public:
    char* data() { return m_data; }
    int size() const { return PLUGIN_BUFFER_SIZE; }
    QByteArray text()
    {
        m_data[PLUGIN_BUFFER_SIZE - 1] = '\0';
        return QByteArray(m_data);
    }

private:
    char m_data[PLUGIN_BUFFER_SIZE] = {};
};
