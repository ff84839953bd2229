// Adding nodes with a plug-in: the "Add Nodes with Plug-In" command (the user picks a design
// instance that a plug-in serves, the plug-in names the buses among its nodes, and each bus
// goes in as a group bound to the plug-in's table) and the editing of the tables' options.

#include "ruru_tx_manager.h"

#include "cfgq_registry.h"
#include "hdb_design.h"
#include "ruru_action_point.h"
#include "ruru_assert.h"
#include "ruru_msgs.h"
#include "ruru_plugin.h"
#include "ruru_plugin_hierarchy_dlg.h"
#include "ruru_plugin_option_dlg.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace {
const char* const SOURCE = "rid/evur/ruru_tx_manager";
const char* const PRE_SYNTHESIS_SWITCH = "lmx_plugin_add_presynthesis_nodes";

// What a child of the chosen instance must be to count as one of its nodes.
constexpr int HIDDEN_KIND = 5;
constexpr unsigned UNTAPPABLE_FLAG = 0x200;
constexpr unsigned EXISTS_FLAG = 0x80000000u;

QString local_text(const char* text)
{
    return QString::fromLocal8Bit(text != nullptr ? text : "");
}

// The compiled pre-synthesis hierarchy, borrowed for one operation.
class COMPILED_HIERARCHY {
public:
    const HDB_INSTANCE_NAME* root() const
    {
        return m_action_point.get() != nullptr ? m_action_point.get()->get_m_rooted_at() : nullptr;
    }

private:
    RURU_ACTION_POINT m_action_point{ruru_get_dbmui_manager(), HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS};
};

// The tables a plug-in returned, when every description can be read.
bool are_valid_tables(const PLUGIN_MNEMONIC_TABLE* tables, int count)
{
    if (count < 0 || (count > 0 && tables == nullptr))
        return false;
    for (int i = 0; i < count; ++i) {
        if (!ruru_plugin_table_is_valid(tables[i]))
            return false;
    }
    return true;
}

// Whether rows first.. of a list are standalone rows holding exactly these names in order.
bool holds_bus_nodes(const SDR_TX_SIGNAL_NODES* nodes, int first, const QStringList& names)
{
    if (first < 0 || first + names.size() > nodes->get_node_count())
        return false;
    for (int j = 0; j < names.size(); ++j) {
        const int row = first + j;
        if (nodes->get_node_display_type(row) != SDR_NODE_STANDALONE
            || local_text(nodes->get_node_name(row)) != names.at(j))
            return false;
    }
    return true;
}

// An alias from a plug-in; an empty one leaves the row as it is, a clash leaves it without.
void set_plugin_alias(SDR_TX_SIGNAL_NODES* nodes, int row, const QString& alias)
{
    if (!alias.isEmpty())
        nodes->set_node_alias(row, alias.toLocal8Bit().constData());
}

bool is_group_row(const SDR_TX_SIGNAL_NODES* nodes, int row)
{
    const SDR_DATA_NODE_DISPLAY_TYPE kind = nodes->get_node_display_type(row);
    return kind == SDR_NODE_GROUP_EXPANDED || kind == SDR_NODE_GROUP_COLLAPSED;
}

bool is_plugin_node(const QString& name, const QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*>& tables, bool setup)
{
    for (const RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* record : tables) {
        if (record->m_bus != nullptr && record->m_bus->m_setup == setup
            && record->m_bus->m_node_names.contains(name, Qt::CaseSensitive))
            return true;
    }
    return false;
}
}  // namespace

bool RURU_TX_MANAGER::is_data_plugin_node(const QString& name, const QList<RURU_PLUGIN_STRUCT*>& tables)
{
    return is_plugin_node(name, tables, false);
}

bool RURU_TX_MANAGER::is_setup_plugin_node(const QString& name, const QList<RURU_PLUGIN_STRUCT*>& tables)
{
    return is_plugin_node(name, tables, true);
}

bool RURU_TX_MANAGER::open_plugin(const QString& plugin_name)
{
    RURU_PLUGIN_ENTRY* entry = ruru_find_plugin(plugin_name);
    if (entry == nullptr)
        return false;
    QString hierarchy;
    if (!get_plugin_hierarchy(&hierarchy, entry->m_unit_names))
        return false;
    QStringList nodes;
    if (!get_plugin_discovered_node_list(&nodes, hierarchy))
        return false;

    std::vector<QByteArray> texts;
    texts.reserve(std::size_t(nodes.size()));
    std::vector<const char*> names;
    for (const QString& node : nodes) {
        texts.push_back(node.toLocal8Bit());
        names.push_back(texts.back().constData());
    }
    const PLUGIN_MNEMONIC_TABLE* setup_tables = nullptr;
    const PLUGIN_MNEMONIC_TABLE* data_tables = nullptr;
    int setup_count = 0;
    int data_count = 0;
    if (entry->plugin_get_mnemonic_tables(&setup_tables, &setup_count, &data_tables, &data_count, names.data(),
                                          int(names.size()))
        != 0) {
        ruru_show_plugin_error_msg(entry);
        return false;
    }
    // Descriptions that cannot be read add nothing.
    if (!are_valid_tables(setup_tables, setup_count) || !are_valid_tables(data_tables, data_count)) {
        ruru_show_msg(MSG_RURU::O::PLUGIN_ADD_NODES_FAILED());
        return false;
    }

    // The records copy what they need at once; they live for this command only.
    std::vector<std::unique_ptr<RURU_PLUGIN_STRUCT>> records;
    QList<RURU_PLUGIN_STRUCT*> list;
    auto add_records = [&](const PLUGIN_MNEMONIC_TABLE* tables, int count, bool setup) {
        for (int i = 0; i < count; ++i) {
            records.push_back(std::make_unique<RURU_PLUGIN_STRUCT>());
            RURU_PLUGIN_STRUCT* record = records.back().get();
            record->m_plugin_name = plugin_name;
            copy_from_plugin_struct(record, &tables[i]);
            record->m_bus->m_setup = setup;
            list.append(record);
        }
    };
    add_records(setup_tables, setup_count, true);
    add_records(data_tables, data_count, false);

    if (!hierarchy.isEmpty())
        hierarchy += QLatin1Char('|');
    if (!add_plugin_tables(list, hierarchy))
        return false;
    return get_plugin_user_options(&list);
}

bool RURU_TX_MANAGER::get_plugin_hierarchy(QString* hierarchy, const QStringList& unit_names)
{
    QStringList paths;
    {
        COMPILED_HIERARCHY compiled;
        const HDB_INSTANCE_NAME* root = compiled.root();
        if (root == nullptr) {
            ruru_show_msg(MSG_RURU::O::PLUGIN_MISSING_NODE_NAMES());
            return false;
        }
        get_plugin_hierarchy_list(&paths, root, unit_names);
    }
    if (paths.isEmpty()) {
        ruru_show_msg(MSG_RURU::O::PLUGIN_MISSING_HIERARCHY());
        return false;
    }
    paths.removeDuplicates();
    paths.sort();
    RURU_PLUGIN_HIERARCHY_DLG dialog(paths, hierarchy);
    return dialog.exec() == QDialog::Accepted;
}

void RURU_TX_MANAGER::get_plugin_hierarchy_list(QStringList* paths, const HDB_INSTANCE_NAME* instance,
                                                const QStringList& unit_names)
{
    if (paths == nullptr || instance == nullptr)
        return;
    // Only the first instance of a served unit at a level is offered, and nothing below it.
    for (auto it = instance->begin_child(); it != instance->end_child(); ++it) {
        if (unit_names.contains(QString::fromStdString((*it)->get_unit_name()))) {
            paths->append(QString::fromStdString((*it)->get_short_hpath()));
            return;
        }
    }
    for (auto it = instance->begin_child(); it != instance->end_child(); ++it)
        get_plugin_hierarchy_list(paths, *it, unit_names);
}

bool RURU_TX_MANAGER::get_plugin_discovered_node_list(QStringList* nodes, const QString& hierarchy)
{
    COMPILED_HIERARCHY compiled;
    const HDB_INSTANCE_NAME* root = compiled.root();
    const HDB_INSTANCE_NAME* instance =
        root != nullptr ? root->find_in_descendants(hierarchy.toLocal8Bit().constData(), false) : nullptr;
    if (instance == nullptr) {
        ruru_show_msg(MSG_RURU::O::PLUGIN_MISSING_NODE_NAMES());
        return false;
    }
    for (auto it = instance->begin_child(); nodes != nullptr && it != instance->end_child(); ++it) {
        const HDB_INSTANCE_NAME* child = *it;
        if (child->get_kind() != HIDDEN_KIND && !child->get_flags().test_flag(UNTAPPABLE_FLAG)
            && child->get_flags().test_flag(EXISTS_FLAG))
            nodes->append(QString::fromStdString(child->get_unit_name()));
    }
    return true;
}

void RURU_TX_MANAGER::copy_from_plugin_struct(RURU_PLUGIN_STRUCT* record, const PLUGIN_MNEMONIC_TABLE* table)
{
    if (record == nullptr || table == nullptr)
        return;
    record->m_table_name = local_text(table->table_name);
    delete record->m_bus;
    record->m_bus = new RURU_PLUGIN_BUS;
    record->m_bus->m_bus_name = local_text(table->bus_name);
    record->m_bus->m_bus_alias = local_text(table->bus_alias);
    for (int i = 0; i < table->node_count; ++i) {
        record->m_bus->m_node_names.append(local_text(table->nodes[i].name));
        record->m_bus->m_node_aliases.append(local_text(table->nodes[i].alias));
    }
    for (int i = 0; i < table->user_option_count; ++i) {
        const PLUGIN_USER_OPTION& from = table->user_options[i];
        auto* option = new RURU_PLUGIN_USER_OPTION;
        option->m_name = local_text(from.name);
        option->m_description = local_text(from.description);
        option->m_type = ruru_plugin_option_type_text(ruru_plugin_option_type(local_text(from.type)));
        record->m_user_options.append(option);
    }
    // The plug-in's strings need only last until its next call; the record keeps its own.
    for (int i = 0; i < table->internal_option_count; ++i) {
        const PLUGIN_INTERNAL_OPTION& from = table->internal_options[i];
        record->add_internal_option(QByteArray(from.name != nullptr ? from.name : ""),
                                    QByteArray(from.value != nullptr ? from.value : ""));
    }
}

int RURU_TX_MANAGER::insert_plugin_setup_node(const QString& name, SDR_DATA_WIRE_TAP_MODE tap_mode)
{
    SDR_TX_TRIGGER* trigger = get_trigger_nodes(-1);
    if (trigger == nullptr)
        return -1;
    const int row = trigger->get_node_count();
    // Insertion by name may report success for a name the list refused, or make a bus of a
    // name the design knows as one: only the one new row at the end is this node.
    if (!insert_node(name, tap_mode) || trigger->get_node_count() != row + 1
        || !holds_bus_nodes(trigger, row, QStringList{name}))
        return -1;
    return row;
}

bool RURU_TX_MANAGER::add_plugin_tables(const QList<RURU_PLUGIN_STRUCT*>& tables, const QString& prefix)
{
    SDR_TX_TRIGGER* trigger = is_empty() ? nullptr : get_trigger_nodes(-1);
    SDR_TX_SIGNAL_SET* data = is_empty() ? nullptr : get_signal_nodes(-1);
    if (trigger == nullptr || data == nullptr)
        return false;
    for (const RURU_PLUGIN_STRUCT* record : tables) {
        if (!RURU_CHECK(record != nullptr && record->m_bus != nullptr, SOURCE))
            return false;
    }
    const SDR_DATA_WIRE_TAP_MODE tap_mode = !cfg_is_on(PRE_SYNTHESIS_SWITCH, false) && is_incremental_compile()
                                                ? SDR_TAP_POST_FITTING
                                                : SDR_TAP_PRE_SYNTHESIS;
    // Rows of the data list are told apart by name: the user's are those whose names it held
    // before, the command's those of the nodes it inserts.
    QSet<QString> user_data_names;
    for (int i = 0; i < data->get_node_count(); ++i)
        user_data_names.insert(local_text(data->get_node_name(i)));
    QSet<QString> inserted;
    // The row of each record's group in its list, once made.
    QHash<RURU_PLUGIN_STRUCT*, int> group_rows;
    bool ok = true;
    // Rows first.. of a list, just inserted as the record's nodes, become its bus bound to its
    // table; false where they cannot be grouped or the table does not open.
    auto group_bus = [&](SDR_TX_SIGNAL_NODES* nodes, int first, const QStringList& names,
                         RURU_PLUGIN_STRUCT* record) {
        if (!holds_bus_nodes(nodes, first, names) || !nodes->group_node(first, first + names.size() - 1, 0))
            return false;
        const bool opened = open_plugin_mnemonic_table(first, record);
        nodes->set_group_node_name(first, (prefix + record->m_bus->m_bus_name).toLocal8Bit().constData());
        set_plugin_alias(nodes, first, record->m_bus->m_bus_alias);
        group_rows.insert(record, first);
        return opened;
    };

    // Setup pass: each Setup table's nodes, grouped as its bus in the Setup list.
    for (RURU_PLUGIN_STRUCT* record : tables) {
        if (!ok)
            break;
        const RURU_PLUGIN_BUS& bus = *record->m_bus;
        if (!bus.m_setup)
            continue;
        QStringList names;
        int first = -1;
        for (int j = 0; j < bus.m_node_names.size() && ok; ++j) {
            const QString name = prefix + bus.m_node_names.at(j);
            const int row = insert_plugin_setup_node(name, tap_mode);
            if (row < 0) {
                ok = false;
                break;
            }
            inserted.insert(name);
            names.append(name);
            if (first < 0)
                first = row;
            set_plugin_alias(trigger, row, bus.m_node_aliases.value(j));
            if (!is_data_plugin_node(bus.m_node_names.at(j), tables))
                trigger->set_capture_type(row, SDR_CAPTURE_TRIGGER);
        }
        if (!ok || names.isEmpty())
            continue;
        ok = group_bus(trigger, first, names, record);
    }

    // Only the Setup pass has made groups so far.
    const bool setup_bus_added = !group_rows.isEmpty();

    // Data-only pass: the nodes of data tables that no Setup table has go into the Setup
    // list as data-only nodes. The row is the Setup list's, whichever list is shown.
    bool data_only_failed = false;
    for (RURU_PLUGIN_STRUCT* record : tables) {
        if (!ok)
            break;
        const RURU_PLUGIN_BUS& bus = *record->m_bus;
        if (bus.m_setup)
            continue;
        for (int j = 0; j < bus.m_node_names.size() && ok; ++j) {
            if (is_setup_plugin_node(bus.m_node_names.at(j), tables))
                continue;
            const QString name = prefix + bus.m_node_names.at(j);
            const int row = insert_plugin_setup_node(name, tap_mode);
            if (row < 0) {
                ok = false;
                data_only_failed = true;
                break;
            }
            inserted.insert(name);
            // As the manager names a node: an alias taken already becomes "alias (n)".
            set_node_alias(trigger, row, bus.m_node_aliases.value(j));
            set_node_capture_type(row, SDR_CAPTURE_DATA);
        }
    }

    // Data pass: each data table's nodes copied to the end of the data list and grouped
    // there as its bus.
    const int data_pass_start = data->get_node_count();
    QList<RURU_PLUGIN_STRUCT*> data_buses;
    if (setup_bus_added && !data_only_failed) {
        for (RURU_PLUGIN_STRUCT* record : tables) {
            if (!ok)
                break;
            const RURU_PLUGIN_BUS& bus = *record->m_bus;
            if (bus.m_setup)
                continue;
            const int first = data->get_node_count();
            QStringList names;
            for (int j = 0; j < bus.m_node_names.size() && ok; ++j) {
                const QString name = prefix + bus.m_node_names.at(j);
                if (!insert_plugin_data_node(name)) {
                    ok = false;
                    break;
                }
                names.append(name);
            }
            if (!ok || names.isEmpty())
                continue;
            ok = group_bus(data, first, names, record);
            if (group_rows.contains(record))
                data_buses.append(record);
        }
    }

    // Clean-up of the data list: every row that the Setup and data-only passes' insertions
    // made there goes again, whether or not the data pass copied its node to a bus (without
    // a Setup bus there is none, and the data-only nodes stay data nodes of the Setup list
    // only). They are found by name, so the user's rows stay whatever the counts did.
    int removed = 0;
    for (int i = data_pass_start - 1; i >= 0; --i) {
        const QString name = local_text(data->get_node_name(i));
        if (!is_group_row(data, i) && inserted.contains(name) && !user_data_names.contains(name))
            removed += data->delete_node(i, i);
    }
    // Every data bus lies past the rows removed; copying rows renews the bindings of the data
    // list, so each record takes its group's binding as it is now.
    for (auto it = group_rows.constBegin(); it != group_rows.constEnd(); ++it) {
        RURU_PLUGIN_STRUCT* record = it.key();
        const bool setup = record->m_bus->m_setup;
        SDR_TX_SIGNAL_NODES* nodes = setup ? static_cast<SDR_TX_SIGNAL_NODES*>(trigger) : data;
        const int group = setup ? it.value() : it.value() - removed;
        record->m_info = nodes->get_mnemonics_plugin_info(group);
    }
    // The members' aliases, now that the rows they were copied from are gone.
    for (RURU_PLUGIN_STRUCT* record : data_buses) {
        const int group = group_rows.value(record) - removed;
        for (int j = 0; j < record->m_bus->m_node_aliases.size(); ++j)
            set_plugin_alias(data, group + 1 + j, record->m_bus->m_node_aliases.at(j));
    }
    update_modified_flag();

    if (!ok)
        ruru_show_msg(MSG_RURU::O::PLUGIN_ADD_NODES_FAILED());
    return ok;
}

int RURU_TX_MANAGER::get_unused_plugin_symbol_table_id()
{
    int highest = -1;
    const int count = m_tx_session != nullptr ? m_tx_session->get_num_instances() : 0;
    for (int i = 0; i < count; ++i) {
        SDR_TX_SIGNAL_NODES* lists[] = {m_tx_session->get_trigger_at(i, false), m_tx_session->get_signal_set_at(i, false)};
        for (SDR_TX_SIGNAL_NODES* nodes : lists) {
            for (int row = 0; nodes != nullptr && row < nodes->get_node_count(); ++row) {
                if (const SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(row))
                    highest = std::max(highest, info->get_static_plugin_mnemonics_table_id());
            }
        }
    }
    return highest + 1;
}

bool RURU_TX_MANAGER::open_plugin_mnemonic_table(int node, RURU_PLUGIN_STRUCT* record)
{
    if (record == nullptr)
        return false;
    RURU_PLUGIN_ENTRY* entry = ruru_find_plugin(record->m_plugin_name);
    if (entry == nullptr)
        return false;
    PLUGIN_TABLE_HANDLE handle = nullptr;
    const QByteArray table_name = record->m_table_name.toLocal8Bit();
    const bool opened = entry->plugin_open_mnemonic_table(&handle, table_name.constData(),
                                                          record->m_internal_options.constData(),
                                                          int(record->m_internal_options.size()))
                        == 0;
    if (!opened) {
        handle = nullptr;
        ruru_show_plugin_error_msg(entry);
    }

    // A record made from a stored group has no bus description and is bound already.
    const bool setup = record->m_bus == nullptr || record->m_bus->m_setup;
    SDR_TX_SIGNAL_NODES* nodes = is_empty() ? nullptr
                                 : setup    ? static_cast<SDR_TX_SIGNAL_NODES*>(get_trigger_nodes(-1))
                                            : get_signal_nodes(-1);
    if (nodes == nullptr || !nodes->set_node_group_display_type(node, SDR_GTYPE_PLUGIN))
        return false;
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = nodes->get_mnemonics_plugin_info(node);
    if (!RURU_CHECK(info != nullptr, SOURCE))
        return false;
    info->m_table_handle = handle;
    info->set_plugin_name(record->m_plugin_name.toLocal8Bit().constData());
    info->set_table_name(table_name.constData());
    if (record->m_bus != nullptr)
        info->set_width(int(record->m_bus->m_node_names.size()));
    // The symbols a capture shows of this group are kept with the log under this id.
    if (info->get_static_plugin_mnemonics_table_id() == -1)
        info->set_static_plugin_mnemonics_table_id(get_unused_plugin_symbol_table_id());
    info->reset_user_option();
    for (const RURU_PLUGIN_USER_OPTION* option : record->m_user_options)
        info->add_user_option(option->m_name.toLocal8Bit().constData(), option->m_value.constData(),
                              ruru_plugin_option_type(option->m_type),
                              option->m_description.toLocal8Bit().constData());
    info->reset_internal_option();
    for (const PLUGIN_INTERNAL_OPTION& option : record->m_internal_options)
        info->add_internal_option(option.name, option.value);
    record->m_info = info;
    return opened;
}

bool RURU_TX_MANAGER::get_plugin_user_options(QList<RURU_PLUGIN_STRUCT*>* tables)
{
    // OK hands the values to set_plugin_user_options; either way the nodes stay.
    RURU_PLUGIN_OPTION_DLG dialog(this, tables);
    dialog.exec();
    return true;
}
