// Mnemonic-table plug-ins as the manager uses them: the registry's names, reopening the
// tables of a setup, display symbols, trigger data, trigger-condition symbols and user
// options of plug-in buses.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"
#include "ruru_plugin.h"

#include <vector>

namespace {
// Connects the manager to mnemonic plug-ins, whose functions are called through a
// RURU_PLUGIN_ENTRY. A query takes the table record of a node, finds the plug-in by the name in
// that record and passes it the record's m_table_handle. open_plugin_mnemonic_tables fills these
// handles, so it has to run before symbols, trigger data or a refresh can be had. Width, table
// name and condition symbols come from the record itself and need no open table. User options are
// edited on a detached copy: get_plugin_struct builds it, set_plugin_user_options has the plug-in
// check it and writes it back.
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// A null text becomes an empty string. The bytes are read in the local 8-bit encoding, the
// counterpart of the toLocal8Bit calls that write names back.
QString local_text(const char* text)
{
    return QString::fromLocal8Bit(text != nullptr ? text : "");
}

// The plug-in named by a group's table record; null without a record or when no plug-in of
// that name is loaded.
RURU_PLUGIN_ENTRY* find_plugin_entry(const SDR_TX_PLUGIN_MNEMONICS_INFO* info)
{
    // A null record gives a null entry, so a caller that has found the entry non-null may use the
    // record without testing it again.
    return info != nullptr ? ruru_find_plugin(local_text(info->get_plugin_name())) : nullptr;
}

// Owns the 1024-byte error buffers of one plugin_set_user_options call.
struct ERROR_BUFFERS {
    // Both vectors get their final size here. The pointers refer to the buffers in texts, so texts
    // must not be resized while the pointers are in use, and a copied object would still point
    // into the original.
    explicit ERROR_BUFFERS(int count) : texts(std::size_t(count)), pointers(std::size_t(count))
    {
        for (std::size_t i = 0; i < texts.size(); ++i)
            pointers[i] = texts[i].data();
    }
    // One buffer per option, at the same index as the option.
    std::vector<RURU_PLUGIN_BUFFER> texts;
    // The same buffers in the char** form that the plug-in call expects.
    std::vector<char*> pointers;
};
}  // namespace

// The record owns its user options and its bus. m_info is left alone, because get_plugin_struct
// points it at a record that belongs to the node list.
RURU_TX_MANAGER::RURU_PLUGIN_STRUCT::~RURU_PLUGIN_STRUCT()
{
    qDeleteAll(m_user_options);
    delete m_bus;
}

// Texts are stored as name, value, name, value, in step with the option structs: the third option
// has its name at index 4 and its value at index 5.
void RURU_TX_MANAGER::RURU_PLUGIN_STRUCT::add_internal_option(const QByteArray& name, const QByteArray& value)
{
    // QByteArray shares its data on copy, so these pointers live as long as the record.
    m_internal_texts.append(name);
    m_internal_texts.append(value);
    // The references are taken after both appends, since an append may move the list's elements
    // and leave an earlier reference dangling.
    const QByteArray& kept_value = m_internal_texts.last();
    const QByteArray& kept_name = m_internal_texts.at(m_internal_texts.size() - 2);
    m_internal_options.append(PLUGIN_INTERNAL_OPTION{kept_name.constData(), kept_value.constData()});
}

// Upper bound, exclusive, of the index that get_plugin_name takes.
int RURU_TX_MANAGER::get_plugin_count() const
{
    return int(s_ruru_plugin_map.size());
}

QStringList RURU_TX_MANAGER::get_plugin_names() const
{
    // The map keeps its keys in QString order.
    return s_ruru_plugin_map.keys();
}

// The index is a position in the sorted key list, so it holds only while the registry stays the
// same: a new plug-in with a smaller name moves the later ones up by one. *name is written only on
// success.
bool RURU_TX_MANAGER::get_plugin_name(int index, QString* name) const
{
    if (index < 0 || index >= get_plugin_count())
        return false;
    *name = get_plugin_names().at(index);
    return true;
}

bool RURU_TX_MANAGER::show_plugin_error_msg(const QString& plugin_name)
{
    return ruru_show_plugin_error_msg(ruru_find_plugin(plugin_name));
}

// On failure *type keeps its value. Callers preset it to SDR_GTYPE_INVALID, so after a failed
// query their comparison with SDR_GTYPE_PLUGIN ends the method as well.
bool RURU_TX_MANAGER::query_plugin_group_display_type(SDR_TX_SIGNAL_NODES* nodes, int node,
                                                      SDR_DATA_GROUP_DISPLAY_TYPE* type)
{
    if (nodes == nullptr || node < 0 || node >= nodes->get_node_count())
        return false;
    *type = nodes->get_node_group_display_type(node);
    return true;
}

// Hands all values to the plug-in in one call. Names are not sent, so the position in the list is
// what ties a value, and its error text, to an option.
bool RURU_TX_MANAGER::pass_plugin_user_options(RURU_PLUGIN_ENTRY* entry, PLUGIN_TABLE_HANDLE handle,
                                               const QVector<RURU_PLUGIN_USER_OPTION*>& options)
{
    const int count = int(options.size());
    // These pointers lead into the options' m_value arrays, which must stay unchanged until the
    // plug-in call has returned.
    std::vector<const char*> values(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        values[std::size_t(i)] = options[i]->m_value.constData();
    ERROR_BUFFERS errors(count);
    const int rc = entry->plugin_set_user_options(handle, values.data(), count, errors.pointers.data(),
                                                   PLUGIN_BUFFER_SIZE);
    // The error buffers end with this method, so their texts are copied into the options. This
    // happens before the return code is looked at, so m_error is filled for accepted and refused
    // values alike.
    for (int i = 0; i < count; ++i)
        options[i]->m_error = errors.texts[std::size_t(i)].text();
    if (rc == 0)
        return true;
    ruru_show_plugin_error_msg(entry);
    return false;
}

// Opens one table and then sends it the stored user options. False means that the plug-in refused
// those options; a table that fails to open shows the plug-in's message, is left with a null
// handle and still returns true.
bool RURU_TX_MANAGER::open_plugin_table(RURU_PLUGIN_ENTRY* entry, SDR_TX_PLUGIN_MNEMONICS_INFO* info)
{
    // Holds the option texts for the open call. It is a local object, so the pointers given to the
    // plug-in end with this method.
    RURU_PLUGIN_STRUCT internal;
    for (int i = 0; i < info->get_internal_option_count(); ++i) {
        const char* name = "";
        const char* value = "";
        info->get_internal_option_at(i, &name, &value);
        internal.add_internal_option(QByteArray(name), QByteArray(value));
    }
    PLUGIN_TABLE_HANDLE handle = nullptr;
    if (entry->plugin_open_mnemonic_table(&handle, info->get_table_name(), internal.m_internal_options.constData(),
                                          int(internal.m_internal_options.size()))
        != 0) {
        // The plug-in may have written to the handle before it failed; null is the mark for "not
        // open" that the other methods test.
        handle = nullptr;
        ruru_show_plugin_error_msg(entry);
    }
    info->m_table_handle = handle;
    if (handle == nullptr)
        return true;

    const int count = info->get_user_option_count();
    if (count == 0)
        return true;
    // Owns the option objects made below and deletes them when the method returns.
    RURU_PLUGIN_STRUCT record;
    for (int i = 0; i < count; ++i) {
        auto* option = new RURU_PLUGIN_USER_OPTION;
        const char* value = "";
        if (info->get_user_option_at(i, nullptr, &value, nullptr, nullptr))
            option->m_value = QByteArray(value);
        // The option is appended even when its value could not be read. Leaving it out would shift
        // the later values to wrong positions in the plug-in call.
        record.m_user_options.append(option);
    }
    const bool accepted = pass_plugin_user_options(entry, handle, record.m_user_options);
    // Texts are shown whether or not the options were accepted, so a plug-in can also comment on
    // values that it takes.
    for (const RURU_PLUGIN_USER_OPTION* option : record.m_user_options) {
        if (!option->m_error.isEmpty())
            ruru_show_plugin_text(QString::fromLocal8Bit(option->m_error));
    }
    return accepted;
}

// Goes through the trigger list and the signal set list of the instances, because each list has
// its own table records and handles. A refusal is remembered in the result but does not stop the
// loop, so the remaining tables are still opened.
bool RURU_TX_MANAGER::open_plugin_mnemonic_tables()
{
    bool result = true;
    if (m_tx_session == nullptr)
        return result;
    const int count = m_tx_session->get_num_instances();
    for (int i = 0; i < count; ++i) {
        // A power-up view shows its owner's lists, which the owner's entry reopens.
        if (m_tx_session->is_power_up_view(i))
            continue;
        // An instance may have no active trigger or signal set (a log tree entry activated
        // only down to its set): nothing to reopen there, and nothing wrong either.
        SDR_TX_SIGNAL_NODES* lists[] = {m_tx_session->get_trigger_at(i, false),
                                        m_tx_session->get_signal_set_at(i, false)};
        for (SDR_TX_SIGNAL_NODES* nodes : lists) {
            for (int node = 0; nodes != nullptr && node < nodes->get_node_count(); ++node) {
                if (nodes->get_node_group_display_type(node) != SDR_GTYPE_PLUGIN)
                    continue;
                SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node);
                RURU_PLUGIN_ENTRY* entry = find_plugin_entry(info);
                // A group whose plug-in is not loaded is passed over and does not turn the result
                // false.
                if (entry != nullptr && !open_plugin_table(entry, info))
                    result = false;
            }
        }
    }
    return result;
}

// True only when the plug-in reports success. Of the failures, a missing list is reported as an
// internal error and a plug-in error is shown to the user; a missing plug-in or a closed table
// just gives false.
bool RURU_TX_MANAGER::refresh_plugin_mnemonics(int node, SDR_TX_SIGNAL_NODES* nodes)
{
    if (nodes == nullptr) {
        RURU_REPORT("sdr_tx_signal_nodes != NULL", SOURCE);
        return false;
    }
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node);
    RURU_PLUGIN_ENTRY* entry = find_plugin_entry(info);
    // A group whose table did not open has nothing to refresh.
    if (entry == nullptr || info->m_table_handle == nullptr)
        return false;
    if (entry->plugin_refresh_display_mnemonics(info->m_table_handle) == 0)
        return true;
    ruru_show_plugin_error_msg(entry);
    return false;
}

// Turns a value into its display symbol. A null list means the shown list, whose group type is
// checked first; a list given by the caller goes straight to the table record. A plug-in failure
// gives false without a message, and *symbol is written only on success.
bool RURU_TX_MANAGER::get_plugin_mnemonic(QString* symbol, const char* value, int node, SDR_TX_SIGNAL_NODES* nodes)
{
    if (nodes == nullptr) {
        nodes = is_empty() ? nullptr : get_nodes(-1);
        SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
        // The report does not leave the method. The preset SDR_GTYPE_INVALID makes the next test
        // return.
        if (!query_plugin_group_display_type(nodes, node, &display_type))
            RURU_REPORT("this->get_node_group_display_type(node_index, &display_type)", SOURCE);
        if (display_type != SDR_GTYPE_PLUGIN)
            return false;
    }
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes != nullptr ? nodes->get_mnemonics_plugin_info(node) : nullptr;
    RURU_PLUGIN_ENTRY* entry = find_plugin_entry(info);
    if (entry == nullptr || info->m_table_handle == nullptr || value == nullptr)
        return false;
    RURU_PLUGIN_BUFFER buffer;
    if (entry->plugin_get_display_mnemonic(info->m_table_handle, buffer.data(), buffer.size(), value) != 0)
        return false;
    *symbol = QString::fromLocal8Bit(buffer.text());
    return true;
}

// The reverse of get_plugin_mnemonic, for triggers: a symbol goes in, trigger data comes out. Here
// a plug-in failure is shown to the user.
bool RURU_TX_MANAGER::get_plugin_trigger(QString* data, const char* symbol, int node, int instance)
{
    // The binding lives in the trigger's list, so the type is read there too (the shown list
    // may be the data list, whose rows differ).
    SDR_TX_TRIGGER* nodes = is_empty() ? nullptr : get_trigger_nodes(instance);
    SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
    if (!query_plugin_group_display_type(nodes, node, &display_type))
        RURU_REPORT("this->get_node_group_display_type(node_index, &display_type, nInstanceIndex)", SOURCE);
    if (display_type != SDR_GTYPE_PLUGIN)
        return false;
    // The list cannot be null here: display_type is SDR_GTYPE_PLUGIN only after a query that
    // succeeded on a real list.
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node);
    RURU_PLUGIN_ENTRY* entry = find_plugin_entry(info);
    if (entry == nullptr || info->m_table_handle == nullptr || symbol == nullptr)
        return false;
    RURU_PLUGIN_BUFFER buffer;
    if (entry->plugin_get_trigger_data(info->m_table_handle, buffer.data(), buffer.size(), symbol) != 0) {
        ruru_show_plugin_error_msg(entry);
        return false;
    }
    *data = QString::fromLocal8Bit(buffer.text());
    return true;
}

// Levels from 0 read the symbol kept in the table record, so the table need not be open. For
// negative levels the result is true and *symbol keeps what the caller put there.
bool RURU_TX_MANAGER::get_plugin_trigger_condition_symbol(QString* symbol, int node, int trigger_level, int instance)
{
    SDR_TX_TRIGGER* nodes = is_empty() ? nullptr : get_trigger_nodes(instance);
    if (nodes == nullptr || node < 0 || node >= nodes->get_node_count()
        || nodes->get_node_group_display_type(node) != SDR_GTYPE_PLUGIN)
        return false;
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node);
    if (info == nullptr)
        return false;
    if (trigger_level >= 0) {
        *symbol = local_text(info->get_trigger_condition_symbol(trigger_level));
        return true;
    }
    // Storage-qualifier levels carry no symbol.
    if (trigger_level < -3)
        RURU_REPORT("nTriggerLevel >= -3 && nTriggerLevel <= -1", SOURCE);
    return true;
}

bool RURU_TX_MANAGER::set_plugin_trigger_condition_symbol(const QString& symbol, int node, int trigger_level,
                                                          int instance)
{
    // The binding lives in the trigger's list, so the type is read there too (the shown list
    // may be the data list, whose rows differ).
    SDR_TX_TRIGGER* nodes = is_empty() ? nullptr : get_trigger_nodes(instance);
    SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
    if (!query_plugin_group_display_type(nodes, node, &display_type))
        RURU_REPORT("this->get_node_group_display_type(node_index, &display_type, nInstanceIndex)", SOURCE);
    if (display_type != SDR_GTYPE_PLUGIN)
        return false;
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node);
    if (info == nullptr)
        return false;
    // The symbol goes into the table record without asking the plug-in. No undo step is opened
    // here and the modified flag is not touched.
    if (trigger_level >= 0)
        return info->set_trigger_condition_symbol(trigger_level, symbol.toLocal8Bit().constData());
    if (trigger_level < -3)
        RURU_REPORT("nTriggerLevel >= -3 && nTriggerLevel <= -1", SOURCE);
    return true;
}

// The width comes from the table record, so it is known even when the plug-in is not loaded.
// *width is written only on success.
bool RURU_TX_MANAGER::get_plugin_mnemonic_width(int* width, int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
    if (!query_plugin_group_display_type(nodes, node, &display_type))
        RURU_REPORT("this->get_node_group_display_type(node_index, &display_type)", SOURCE);
    if (display_type != SDR_GTYPE_PLUGIN)
        return false;
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node);
    if (info == nullptr)
        return false;
    *width = info->get_width();
    return true;
}

// A table "ops" of width 12 gives "ops : width = 12". As in get_plugin_mnemonic, a null list means
// the shown one, and only then is the group type checked.
bool RURU_TX_MANAGER::get_plugin_mnemonic_table_name_menu_string(QString* text, int node, SDR_TX_SIGNAL_NODES* nodes)
{
    if (nodes == nullptr) {
        nodes = is_empty() ? nullptr : get_nodes(-1);
        SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
        if (!query_plugin_group_display_type(nodes, node, &display_type))
            RURU_REPORT("this->get_node_group_display_type(node_index, &display_type)", SOURCE);
        if (display_type != SDR_GTYPE_PLUGIN)
            return false;
    }
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes != nullptr ? nodes->get_mnemonics_plugin_info(node) : nullptr;
    if (info == nullptr)
        return false;
    *text = QStringLiteral("%1 : width = %2").arg(local_text(info->get_table_name())).arg(info->get_width());
    return true;
}

// Indices below the session's number of stored tables are ordinary tables, and the rest count as
// plug-in tables: with 3 stored, 2 gives false and 3 gives true. Without a session nothing is
// stored, so index 0 already gives true.
bool RURU_TX_MANAGER::is_plugin_mnemonic_table(int table_index)
{
    SDR_DATA_SESSION* data = m_tx_session != nullptr ? m_tx_session->get_data_session() : nullptr;
    SDR_DATA_MNEMONICS* mnemonics = data != nullptr ? data->get_mnemonics() : nullptr;
    const int stored = mnemonics != nullptr ? mnemonics->get_num_tables() : 0;
    return table_index >= stored;
}

// Works in two passes, first checking, then storing. The values are stored even when a plug-in
// refuses them; false tells the caller to look at the m_error texts of the options.
bool RURU_TX_MANAGER::set_plugin_user_options(const QList<RURU_PLUGIN_STRUCT*>& tables)
{
    bool result = true;
    for (RURU_PLUGIN_STRUCT* record : tables) {
        RURU_PLUGIN_ENTRY* entry = ruru_find_plugin(record->m_plugin_name);
        // Cleared before the test below, so that a record which is skipped does not keep messages
        // from an earlier call.
        for (RURU_PLUGIN_USER_OPTION* option : record->m_user_options)
            option->m_error.clear();
        // A table that is not open cannot judge the values; they are stored all the same.
        if (entry == nullptr || record->m_user_options.isEmpty() || record->m_info == nullptr
            || record->m_info->m_table_handle == nullptr)
            continue;
        if (!pass_plugin_user_options(entry, record->m_info->m_table_handle, record->m_user_options))
            result = false;
    }
    for (RURU_PLUGIN_STRUCT* record : tables) {
        if (record->m_info == nullptr)
            continue;
        // The stored list is emptied and rebuilt from the copy, so an option missing from the copy
        // disappears from the table record too.
        record->m_info->reset_user_option();
        for (const RURU_PLUGIN_USER_OPTION* option : record->m_user_options)
            record->m_info->add_user_option(option->m_name.toLocal8Bit().constData(), option->m_value.constData(),
                                            ruru_plugin_option_type(option->m_type),
                                            option->m_description.toLocal8Bit().constData());
    }
    return result;
}

// Builds an editable copy of a plug-in group's data, or returns null when the node is not such a
// group. The caller owns the copy and has to delete it.
RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* RURU_TX_MANAGER::get_plugin_struct(int node)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    SDR_DATA_GROUP_DISPLAY_TYPE display_type = SDR_GTYPE_INVALID;
    if (!query_plugin_group_display_type(nodes, node, &display_type))
        RURU_REPORT("this->get_node_group_display_type(node_index, &display_type)", SOURCE);
    if (display_type != SDR_GTYPE_PLUGIN)
        return nullptr;
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node);
    if (info == nullptr)
        return nullptr;
    auto* record = new RURU_PLUGIN_STRUCT;
    record->m_plugin_name = local_text(info->get_plugin_name());
    record->m_table_name = local_text(info->get_table_name());
    for (int i = 0; i < info->get_user_option_count(); ++i) {
        const char* name = "";
        const char* value = "";
        const char* description = "";
        SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type = SDR_PLUGIN_OPTION_STRING;
        info->get_user_option_at(i, &name, &value, &type, &description);
        auto* option = new RURU_PLUGIN_USER_OPTION;
        option->m_name = local_text(name);
        // The value stays as raw bytes, so it goes back to the plug-in unchanged, while name and
        // description are decoded for display.
        option->m_value = QByteArray(value);
        option->m_type = ruru_plugin_option_type_text(type);
        option->m_description = local_text(description);
        record->m_user_options.append(option);
    }
    for (int i = 0; i < info->get_internal_option_count(); ++i) {
        const char* name = "";
        const char* value = "";
        info->get_internal_option_at(i, &name, &value);
        record->add_internal_option(QByteArray(name), QByteArray(value));
    }
    // Links the copy to the record it came from, which set_plugin_user_options needs for the
    // handle and for writing back. The copy must not be used for that after the node list has
    // dropped the record.
    record->m_info = info;
    return record;
}
