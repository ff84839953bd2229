// Discovery, loading and unloading of mnemonic-table plug-ins, and the plug-in error box.
// The registry itself is a load-time global, defined with the others in ruru_module.cpp.

#include "ruru_plugin.h"

#include "fio_file.h"
#include "gen_util.h"
#include "ruru_msgs.h"

#include <QLibrary>
#include <QMessageBox>

#include <cstring>
#include <memory>

namespace {

// What a plug-in's text may be at most: the size of the buffers handed to it.
QString plugin_text(const char* text)
{
    // The length is capped, so text without a terminator is read for at most PLUGIN_BUFFER_SIZE -
    // 1 bytes. The pointer itself must not be null; callers test that first.
    return QString::fromLocal8Bit(text, qsizetype(strnlen(text, PLUGIN_BUFFER_SIZE - 1)));
}

// FN is deduced from the target, so the cast takes the type of the variable or field being filled.
// A missing symbol stores null and returns false, which ends the caller's && chain.
template <class FN>
bool resolve(QLibrary& library, const char* symbol, FN* target)
{
    *target = reinterpret_cast<FN>(library.resolve(symbol));
    return *target != nullptr;
}

// Takes the library over and logs its name before letting it go. The explicit unload is needed
// because destroying a QLibrary does not unload it. Nothing resolved from the library may be
// called afterwards.
void discard(std::unique_ptr<QLibrary> library, const char* why)
{
    ruru_msg_debug("mnemonic-table plug-in %s not loaded: %s",
                   library->fileName().toLocal8Bit().constData(), why);
    library->unload();
}

// Takes one file through loading, version check, symbol lookup and plugin_open, and registers it
// only when each has succeeded. A failure on the way leaves s_ruru_plugin_map as it was.
void load_plugin(const QString& path)
{
    auto library = std::make_unique<QLibrary>(path);
    if (!library->load()) {
        ruru_msg_debug("mnemonic-table plug-in %s does not load: %s", path.toLocal8Bit().constData(),
                       library->errorString().toLocal8Bit().constData());
        return;
    }
    PLUGIN_GET_VERSION_FN get_version = nullptr;
    int version = 0;
    // The version is settled before the other entry points are looked up or called. The tests run
    // left to right, so get_version is called only once resolved, and version is compared only
    // after the call returned 0.
    if (!resolve(*library, "plugin_get_version", &get_version) || get_version(&version) != 0
        || version != PLUGIN_INTERFACE_VERSION) {
        discard(std::move(library), "not interface version 3");
        return;
    }
    auto entry = std::make_unique<RURU_PLUGIN_ENTRY>();
    // Kept local because plugin_open is called just once, here; the other functions go into the
    // entry for later use.
    PLUGIN_OPEN_FN open = nullptr;
    const bool complete = resolve(*library, "plugin_open", &open)
                          && resolve(*library, "plugin_close", &entry->plugin_close)
                          && resolve(*library, "plugin_get_mnemonic_tables", &entry->plugin_get_mnemonic_tables)
                          && resolve(*library, "plugin_open_mnemonic_table", &entry->plugin_open_mnemonic_table)
                          && resolve(*library, "plugin_close_mnemonic_table", &entry->plugin_close_mnemonic_table)
                          && resolve(*library, "plugin_set_user_options", &entry->plugin_set_user_options)
                          && resolve(*library, "plugin_refresh_display_mnemonics",
                                     &entry->plugin_refresh_display_mnemonics)
                          && resolve(*library, "plugin_get_display_mnemonic", &entry->plugin_get_display_mnemonic)
                          && resolve(*library, "plugin_get_trigger_data", &entry->plugin_get_trigger_data)
                          && resolve(*library, "plugin_get_error_msg", &entry->plugin_get_error_msg);
    if (!complete) {
        discard(std::move(library), "an entry point is missing");
        return;
    }

    RURU_PLUGIN_BUFFER name;
    const char* const* units = nullptr;
    int unit_count = 0;
    if (open(name.data(), name.size(), &units, &unit_count) != 0) {
        // Must precede discard: the message comes from plugin_get_error_msg, which is code inside
        // the library about to be unloaded.
        ruru_show_plugin_error_msg(entry.get());
        discard(std::move(library), "plugin_open failed");
        return;
    }
    // A count of 0 with a null list passes and means no design units. On a bad list plugin_close
    // is called by hand, since the plug-in is already open but the entry does not own the library
    // yet.
    if (unit_count < 0 || (unit_count > 0 && units == nullptr)) {
        entry->plugin_close();
        discard(std::move(library), "plugin_open returned a bad list of design units");
        return;
    }
    for (int i = 0; i < unit_count; ++i) {
        // Null names are skipped, so three units with a null in the middle give two names. The
        // texts are copied and do not depend on the plug-in's memory.
        if (units[i] != nullptr)
            entry->m_unit_names.append(plugin_text(units[i]));
    }
    // From here the entry owns the library, and deleting the entry closes the plug-in and unloads
    // it. Setting this earlier would make a failed plugin_open be followed by plugin_close.
    entry->m_library = library.release();

    const QString key = QString::fromLocal8Bit(name.text());
    // A later plug-in of the same name wins; the earlier one must not stay loaded behind it.
    if (RURU_PLUGIN_ENTRY* earlier = s_ruru_plugin_map.value(key, nullptr)) {
        ruru_msg_debug("mnemonic-table plug-in \"%s\" of %s replaces the one of %s",
                       key.toLocal8Bit().constData(), path.toLocal8Bit().constData(),
                       earlier->m_library != nullptr ? earlier->m_library->fileName().toLocal8Bit().constData()
                                                     : "");
        // The map still holds this pointer until the insert below overwrites it, so nothing may
        // look the key up in between.
        delete earlier;
    }
    s_ruru_plugin_map.insert(key, entry.release());
}

}  // namespace

RURU_PLUGIN_ENTRY::~RURU_PLUGIN_ENTRY()
{
    unload();
}

// Can be called repeatedly: the first call clears m_library and later ones, the destructor's
// included, return at once. An unloaded entry may stay in the map, where ruru_find_plugin treats
// it as absent.
void RURU_PLUGIN_ENTRY::unload()
{
    if (m_library == nullptr)
        return;
    // The plug-in has to close while its code is still loaded, hence before the library's unload.
    if (plugin_close != nullptr)
        plugin_close();
    m_library->unload();
    delete m_library;
    m_library = nullptr;
    // Cleared so that a test for null, as in ruru_show_plugin_error_msg, stops a call into code
    // that is gone.
    plugin_close = nullptr;
    plugin_get_mnemonic_tables = nullptr;
    plugin_open_mnemonic_table = nullptr;
    plugin_close_mnemonic_table = nullptr;
    plugin_set_user_options = nullptr;
    plugin_refresh_display_mnemonics = nullptr;
    plugin_get_display_mnemonic = nullptr;
    plugin_get_trigger_data = nullptr;
    plugin_get_error_msg = nullptr;
}

void ruru_load_plugins()
{
    // The host's module path ends in a separator.
    const std::string pattern = gen_get_module_path() + RURU_PLUGIN_FILENAME;
    FIO_FIND_DATA found;
    const long search = FIO_FILE_SYSTEM::findfirst(pattern.c_str(), &found);
    if (search == -1)
        return;
    // findfirst has already filled in the first match, so it is loaded before findnext is asked
    // for another.
    do {
        load_plugin(QString::fromStdString(found.name));
    } while (FIO_FILE_SYSTEM::findnext(search, &found) == 0);
    FIO_FILE_SYSTEM::findclose(search);
}

void ruru_unload_plugins()
{
    // Entries go with their libraries, so that none is left pointing into unloaded code.
    const QMap<QString, RURU_PLUGIN_ENTRY*> entries = s_ruru_plugin_map;
    // The map is emptied before the entries are deleted, so a lookup made while a plug-in closes
    // finds nothing instead of a dying entry.
    s_ruru_plugin_map.clear();
    for (RURU_PLUGIN_ENTRY* entry : entries)
        delete entry;
}

RURU_PLUGIN_ENTRY* ruru_find_plugin(const QString& name)
{
    RURU_PLUGIN_ENTRY* entry = s_ruru_plugin_map.value(name, nullptr);
    return entry != nullptr && entry->m_library != nullptr ? entry : nullptr;
}

// Returns true only when a box was shown. A null entry, an unresolved function and null or empty
// text give false, so a caller can tell that the user has seen nothing.
bool ruru_show_plugin_error_msg(const RURU_PLUGIN_ENTRY* entry)
{
    if (entry == nullptr || entry->plugin_get_error_msg == nullptr)
        return false;
    const char* text = entry->plugin_get_error_msg();
    if (text == nullptr || *text == '\0')
        return false;
    ruru_show_plugin_text(plugin_text(text));
    return true;
}

void ruru_show_plugin_text(const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Brimlow"), text, QMessageBox::Ok, nullptr);
    box.setDefaultButton(QMessageBox::Ok);
    // Blocks until the user dismisses the box, while events go on being handled; loading of
    // further plug-ins waits for it.
    box.exec();
}

// The match is exact and case-sensitive, and other text counts as a string option: "file" gives
// the file type, "File" the string type. Unknown text therefore comes back from
// ruru_plugin_option_type_text as "string".
SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE ruru_plugin_option_type(const QString& text)
{
    if (text == QLatin1String("number"))
        return SDR_PLUGIN_OPTION_NUMBER;
    if (text == QLatin1String("file"))
        return SDR_PLUGIN_OPTION_FILE;
    return SDR_PLUGIN_OPTION_STRING;
}

QString ruru_plugin_option_type_text(SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type)
{
    switch (type) {
    case SDR_PLUGIN_OPTION_NUMBER: return QStringLiteral("number");
    case SDR_PLUGIN_OPTION_FILE: return QStringLiteral("file");
    default: return QStringLiteral("string");
    }
}

// Checks the counts, then the arrays, then the names, since each loop relies on the tests before
// it. An empty array may be null, but two nodes of which the second has no name fail the whole
// table. Other fields of nodes and options are not examined.
bool ruru_plugin_table_is_valid(const PLUGIN_MNEMONIC_TABLE& table)
{
    if (table.table_name == nullptr || table.bus_name == nullptr)
        return false;
    if (table.node_count < 0 || table.user_option_count < 0 || table.internal_option_count < 0)
        return false;
    if ((table.node_count > 0 && table.nodes == nullptr)
        || (table.user_option_count > 0 && table.user_options == nullptr)
        || (table.internal_option_count > 0 && table.internal_options == nullptr))
        return false;
    for (int i = 0; i < table.node_count; ++i) {
        if (table.nodes[i].name == nullptr)
            return false;
    }
    for (int i = 0; i < table.user_option_count; ++i) {
        if (table.user_options[i].name == nullptr)
            return false;
    }
    for (int i = 0; i < table.internal_option_count; ++i) {
        if (table.internal_options[i].name == nullptr)
            return false;
    }
    return true;
}
