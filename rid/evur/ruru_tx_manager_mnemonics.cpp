// Mnemonic tables: named bit patterns of a bus, stored in the session and bound to a group of
// the node list. Plug-in tables answer through the plug-in operations.

#include "ruru_tx_manager.h"

#include "ruru_assert.h"

namespace {
// Same text as in the other sources of this class; the unnamed namespace keeps each copy local to
// its file.
const char* const SOURCE = "rid/evur/ruru_tx_manager";

// The session's stored mnemonic tables; null without a session.
SDR_DATA_MNEMONICS* stored_mnemonics(const SDR_TX_SESSION* session)
{
    SDR_DATA_SESSION* data = session != nullptr ? session->get_data_session() : nullptr;
    return data != nullptr ? data->get_mnemonics() : nullptr;
}

// The stored table of that name; null without tables, for an empty name or a name no table has.
SDR_DATA_MNEMONICS_TABLE* find_stored_table(SDR_DATA_MNEMONICS* mnemonics, const QString& name)
{
    // An empty name is answered here without asking the tables, so callers can pass the name of a
    // group that is bound to none.
    return mnemonics != nullptr && !name.isEmpty() ? mnemonics->find_table(name.toLocal8Bit().constData()) : nullptr;
}
}  // namespace

// Works in two steps: it stores the table in the session, then binds the group at node_index to
// it. The lists run in parallel, so mnemonic_list[i] is the symbol for pattern_list[i]. Most
// failed checks are reported and the work goes on; only a missing session or missing mnemonics
// ends it early.
void RURU_TX_MANAGER::create_mnemonic_table(int node_index, const QString& mnemonic_table_name,
                                            const QStringList& mnemonic_list, const QStringList& pattern_list)
{
    // An index of -1 is reported but still creates the table; just the binding at the end is left
    // out.
    if (node_index == -1)
        RURU_REPORT("node_index != -1", SOURCE);
    const int node_count = int(mnemonic_list.size());
    if (node_count != pattern_list.size())
        RURU_REPORT("node_count == pattern_list.size()", SOURCE);
    SDR_DATA_SESSION* sdr_data_session = m_tx_session != nullptr ? m_tx_session->get_data_session() : nullptr;
    if (sdr_data_session == nullptr) {
        RURU_REPORT("sdr_data_session != NULL", SOURCE);
        return;
    }
    SDR_DATA_MNEMONICS* sdr_data_mnemonics = sdr_data_session->get_mnemonics();
    if (sdr_data_mnemonics == nullptr) {
        RURU_REPORT("sdr_data_mnemonics != NULL", SOURCE);
        return;
    }

    // The first pattern sets the width for the whole table. With "00", "01" and "111" the width is
    // 2, so two entries are added and "111" is reported. An empty list gives a width of 0 and a
    // table without entries.
    const int width = pattern_list.isEmpty() ? 0 : int(pattern_list.first().size());
    // Kept in a variable because constData() points into it, and the calls below use it several
    // times.
    const QByteArray name = mnemonic_table_name.toLocal8Bit();
    // Recreating a table replaces it whole: no entry of the old one survives.
    if (sdr_data_mnemonics->find_table(name.constData()) != nullptr
        && !sdr_data_mnemonics->remove_table(name.constData()))
        RURU_REPORT("sdr_data_mnemonics->delete_table(sdr_data_mnemonics_table)", SOURCE);
    SDR_DATA_MNEMONICS_TABLE* sdr_data_mnemonics_table = sdr_data_mnemonics->create_table(name.constData(), width);
    if (sdr_data_mnemonics_table == nullptr)
        RURU_REPORT("sdr_data_mnemonics_table != NULL", SOURCE);
    // Only pairs both lists hold are read; a pattern of another width is reported and left out.
    const int pairs = sdr_data_mnemonics_table != nullptr ? std::min(node_count, int(pattern_list.size())) : 0;
    for (int i = 0; i < pairs; ++i) {
        if (pattern_list[i].size() != width) {
            RURU_REPORT("pattern_list[i].size() == width", SOURCE);
            continue;
        }
        // A refused entry is reported and the remaining pairs are still added.
        if (!sdr_data_mnemonics_table->add_entry(mnemonic_list[i].toLocal8Bit().constData(),
                                                 pattern_list[i].toLocal8Bit().constData()))
            RURU_REPORT("sdr_data_mnemonics_table->add_entry(qPrintable(mnemonic_list[i]), qPrintable(pattern_list[i]))",
                        SOURCE);
    }
    if (node_index == -1)
        return;

    // Starts as invalid, so a query that leaves it untouched leads into the branch that switches
    // the group to mnemonics.
    SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_INVALID;
    if (!get_node_group_display_type(node_index, &type))
        RURU_REPORT("this->get_node_group_display_type(node_index, &type)", SOURCE);
    // Both parts are needed: get_node_mnemonics_table_name() reads the bound name only for a group
    // whose display type is mnemonics, so a name without the type would not show up there.
    if (type != SDR_GTYPE_MNEMONICS) {
        if (!set_node_group_display_type(node_index, SDR_GTYPE_MNEMONICS))
            RURU_REPORT("this->set_node_group_display_type(node_index, SDR_GTYPE_MNEMONICS)", SOURCE);
        if (!set_node_mnemonics_table_name(node_index, mnemonic_table_name))
            RURU_REPORT("this->set_node_mnemonics_table_name(node_index, mnemonic_table_name)", SOURCE);
        return;
    }
    QString old_mnemonic_table_name;
    if (!get_node_mnemonics_table_name(node_index, &old_mnemonic_table_name))
        RURU_REPORT("this->get_node_mnemonics_table_name(node_index, &old_mnemonic_table_name)", SOURCE);
    // A group already bound to this name is left alone, which spares the modified flag update that
    // set_node_mnemonics_table_name() makes.
    if (old_mnemonic_table_name != mnemonic_table_name
        && !set_node_mnemonics_table_name(node_index, mnemonic_table_name))
        RURU_REPORT("this->set_node_mnemonics_table_name(node_index, mnemonic_table_name)", SOURCE);
}

// True does not mean that *name was written. With 3 stored tables, indices 0 to 2 fill it, while 3
// returns true and leaves it as the caller set it. False means no stored mnemonics or no table at
// a lower index.
bool RURU_TX_MANAGER::get_mnemonics_table_name(int table_index, QString* name)
{
    SDR_DATA_MNEMONICS* mnemonics = stored_mnemonics(m_tx_session);
    if (mnemonics == nullptr)
        return false;
    // Indices past the stored tables stand for plug-in tables, which are named elsewhere.
    if (table_index >= mnemonics->get_num_tables())
        return true;
    SDR_DATA_MNEMONICS_TABLE* table = mnemonics->get_table_at(table_index);
    if (table == nullptr)
        return false;
    if (name != nullptr)
        *name = QString::fromUtf8(table->get_name());
    return true;
}

// The display type decides where the name comes from: the node list itself for a mnemonics group,
// the plug-in operations for a plug-in group. Other types have none and give false, even if the
// list still stores a name for them.
bool RURU_TX_MANAGER::get_node_mnemonics_table_name(int node, QString* name, SDR_TX_SIGNAL_NODES* nodes)
{
    // The caller's list wins; otherwise the current one is used, and it is asked for only when the
    // manager is not empty.
    SDR_TX_SIGNAL_NODES* list = nodes != nullptr ? nodes : is_empty() ? nullptr : get_nodes(-1);
    QString text;
    bool rc = false;
    if (list != nullptr) {
        switch (list->get_node_group_display_type(node)) {
        case SDR_GTYPE_MNEMONICS:
            text = QString::fromUtf8(list->get_node_mnemonics_table_name(node));
            rc = !text.isEmpty();
            break;
        case SDR_GTYPE_PLUGIN:
            // Hands on the caller's own argument, so a null here leaves the choice of list to the
            // plug-in operation.
            rc = get_plugin_mnemonic_table_name_menu_string(&text, node, nodes);
            break;
        default:
            break;
        }
    }
    // Written on failure as well, so an old name in the caller's string does not survive; a group
    // without a table gives "".
    if (name != nullptr)
        *name = text;
    return rc;
}

// Changes the current node list only, and marks the session when the list accepts the name.
// Whether a table of that name is stored is not checked here; release_missing_mnemonic_tables()
// later clears names that have none.
bool RURU_TX_MANAGER::set_node_mnemonics_table_name(int node, const QString& name)
{
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return false;
    const bool rc = nodes->set_node_mnemonics_table_name(node, name.toLocal8Bit().constData());
    if (rc)
        update_modified_flag();
    return rc;
}

// Tries the stored table first and then the plug-in. A group that is neither kind has an empty
// name, which is reported, finds no stored table and so ends at the plug-in's answer.
bool RURU_TX_MANAGER::get_node_mnemonics_width(int node_index, int* width)
{
    QString table_name;
    if (!get_node_mnemonics_table_name(node_index, &table_name))
        RURU_REPORT("this->get_node_mnemonics_table_name(node_index, &table_name)", SOURCE);
    SDR_DATA_MNEMONICS_TABLE* table = find_stored_table(stored_mnemonics(m_tx_session), table_name);
    if (table != nullptr) {
        if (width != nullptr)
            *width = table->get_width();
        return true;
    }
    // A local value takes the answer, so *width stays untouched when the plug-in has none.
    int plugin_width = 0;
    if (!get_plugin_mnemonic_width(&plugin_width, node_index))
        return false;
    if (width != nullptr)
        *width = plugin_width;
    return true;
}

// Writes into the stored table and not into the node, so other groups bound to the same table name
// see the new symbol too. Returns false when no stored table has the name, as there is then
// nothing to write to.
bool RURU_TX_MANAGER::set_node_mnemonics_symbol(int node_index, const QString& pattern, const QString& symbol)
{
    QString table_name;
    if (!get_node_mnemonics_table_name(node_index, &table_name))
        RURU_REPORT("this->get_node_mnemonics_table_name(node_index, &table_name)", SOURCE);
    SDR_DATA_MNEMONICS_TABLE* table = find_stored_table(stored_mnemonics(m_tx_session), table_name);
    if (table == nullptr)
        return false;
    // The table takes the symbol first and the pattern second, the reverse of this method's own
    // parameters.
    return table->add_entry(symbol.toLocal8Bit().constData(), pattern.toLocal8Bit().constData());
}

// Decodes a bit pattern into its symbol along one of two paths. With a node list passed in, a
// stored table answers, else the live plug-in, and its failure gives false. Without one, the
// current node list is used and a plug-in group reads what was recorded in the data log; that path
// returns true even when no symbol was found.
bool RURU_TX_MANAGER::get_node_mnemonics_symbol(int node_index, const QString& value, QString* symbol,
                                                SDR_TX_SIGNAL_NODES* sdr_tx_signal_nodes)
{
    SDR_DATA_MNEMONICS* mnemonics = stored_mnemonics(m_tx_session);
    const QByteArray bits = value.toLocal8Bit();
    // A table that has no symbol for the bits clears *symbol, so the caller can tell "no match" by
    // an empty string.
    auto symbol_of = [&](const SDR_DATA_MNEMONICS_TABLE* table) {
        const char* text = table->get_first_symbol(bits.constData());
        if (symbol != nullptr)
            *symbol = text != nullptr ? QString::fromUtf8(text) : QString();
    };

    if (sdr_tx_signal_nodes != nullptr) {
        QString table_name;
        if (!get_node_mnemonics_table_name(node_index, &table_name, sdr_tx_signal_nodes))
            RURU_REPORT("this->get_node_mnemonics_table_name(node_index, &table_name, sdr_tx_signal_nodes)", SOURCE);
        SDR_DATA_MNEMONICS_TABLE* table = find_stored_table(mnemonics, table_name);
        if (table == nullptr) {
            // The live plug-in decodes the value.
            QString plugin_symbol;
            if (!get_plugin_mnemonic(&plugin_symbol, bits.constData(), node_index, sdr_tx_signal_nodes))
                return false;
            if (symbol != nullptr)
                *symbol = plugin_symbol;
            return true;
        }
        symbol_of(table);
        return true;
    }

    // From here on the caller passed no list. With nothing to decode from, the result is true and
    // *symbol keeps its value.
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr : get_nodes(-1);
    if (nodes == nullptr)
        return true;
    const SDR_DATA_MNEMONICS_TABLE* table = nullptr;
    if (const SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node_index)) {
        // A plug-in bus reads the symbols its capture recorded in the current data log.
        const int id = info->get_static_plugin_mnemonics_table_id();
        // An id of -1 means that no recorded table belongs to this group, so there is nothing to
        // look up.
        if (id == -1)
            return true;
        table = m_tx_log != nullptr ? m_tx_log->get_static_plugin_mnemonics_table(id) : nullptr;
    } else {
        QString table_name;
        if (!get_node_mnemonics_table_name(node_index, &table_name))
            RURU_REPORT("this->get_node_mnemonics_table_name(node_index, &table_name)", SOURCE);
        table = find_stored_table(mnemonics, table_name);
    }
    // Without a table *symbol is left as it was, while a table without a match empties it; a
    // caller that must tell these apart should set the string first.
    if (table != nullptr)
        symbol_of(table);
    return true;
}

// Unbinds groups whose table the session does not hold. It writes to the node lists directly and
// does not update the modified flag; the result tells the caller whether a name was cleared.
bool RURU_TX_MANAGER::release_missing_mnemonic_tables()
{
    if (m_tx_session == nullptr)
        return false;
    SDR_DATA_MNEMONICS* mnemonics = stored_mnemonics(m_tx_session);
    bool changed = false;
    const auto release = [&](SDR_TX_SIGNAL_NODES* nodes) {
        for (int n = 0; nodes != nullptr && n < nodes->get_node_count(); ++n) {
            const char* name = nodes->get_node_mnemonics_table_name(n);
            // Skips nodes without a name and those whose table exists. When the session has no
            // mnemonics at all, each remaining name counts as missing.
            if (name == nullptr || *name == '\0' || (mnemonics != nullptr && mnemonics->find_table(name) != nullptr))
                continue;
            // Only a group now shown as mnemonics falls back to hexadecimal, since it would have
            // no table to read from; one with another display type keeps it and just loses the
            // name.
            if (nodes->get_node_group_display_type(n) == SDR_GTYPE_MNEMONICS)
                nodes->set_node_group_display_type(n, SDR_GTYPE_HEXADECIMAL);
            nodes->set_node_mnemonics_table_name(n, "");
            changed = true;
        }
    };
    // Every signal set and trigger of every instance, the inactive ones too: all are saved.
    for (int i = 0; i < m_tx_session->get_num_instances(); ++i) {
        SDR_TX_INSTANCE* instance = m_tx_session->get_instance_at(i, false);
        SDR_DATA_INSTANCE* data = instance != nullptr ? instance->get_data_instance() : nullptr;
        // The null test sits in the loop condition, so an instance without data is passed over and
        // the walk goes on with the next.
        for (int s = 0; data != nullptr && s < data->get_num_signal_sets(); ++s) {
            SDR_DATA_SIGNAL_SET* set = data->get_signal_set_at(s);
            if (set == nullptr)
                continue;
            // The signal set and its triggers keep separate node lists, each with its own table
            // names, so both have to be gone through.
            release(set->get_tx_signal_set());
            for (int t = 0; t < set->get_num_triggers(); ++t)
                if (SDR_DATA_TRIGGER* trigger = set->get_trigger_at(t))
                    release(trigger->get_tx_trigger());
        }
    }
    return changed;
}
