// Adding nodes with a plug-in: the tables' buses in the Setup and data lists, the choice of
// the design instance, and the shipped decoder's buses through an acquisition.

#include "plugin_fixture.h"

#include "../acquisition/acq_fixture.h"
#include "hdb_design.h"
#include "node_rows.h"
#include "ruru_layout_widget.h"
#include "ruru_plugin_hierarchy_dlg.h"
#include "ruru_plugin_option_dlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <set>

namespace {

// One table as a plug-in describes it.
struct TABLE_DESC {
    const char* table;
    const char* bus;
    const char* alias;
    std::vector<std::pair<const char*, const char*>> nodes;  // name, alias
    // Both option lists default to empty, so a table without options can stop after its nodes.
    std::vector<PLUGIN_USER_OPTION> options = {};
    std::vector<PLUGIN_INTERNAL_OPTION> internal = {};
};

// Table descriptions laid out as a plug-in returns them, alive as long as this object.
class TABLES {
public:
    // The descriptions are taken by value and kept, because the finished tables point into them
    // and into m_nodes. For the same reason a copy of this object would still point into the
    // vectors of the one it was copied from; pass it by reference.
    TABLES(std::vector<TABLE_DESC> setup, std::vector<TABLE_DESC> data)
        : m_descs{std::move(setup), std::move(data)}
    {
        // Kind 0 is the Setup tables and kind 1 the data tables. The node arrays are filled
        // completely in this pass, before the second pass takes their addresses, so no later
        // growth can move them.
        for (int kind = 0; kind < 2; ++kind) {
            for (const TABLE_DESC& s : m_descs[kind]) {
                m_nodes.emplace_back();
                for (const auto& n : s.nodes)
                    m_nodes.back().push_back({n.first, n.second});
            }
        }
        // The index runs on over both kinds, in the order in which the first pass filled m_nodes.
        // With one Setup table and two data tables, the data tables take m_nodes[1] and
        // m_nodes[2]; both passes must therefore walk the tables alike.
        std::size_t n = 0;
        for (int kind = 0; kind < 2; ++kind) {
            for (const TABLE_DESC& s : m_descs[kind]) {
                const std::vector<PLUGIN_MNEMONIC_NODE>& nodes = m_nodes[n++];
                m_tables[kind].push_back({s.table, s.bus, s.alias, nodes.data(), int(nodes.size()),
                                          s.options.data(), int(s.options.size()), s.internal.data(),
                                          int(s.internal.size())});
            }
        }
    }
    const std::vector<PLUGIN_MNEMONIC_TABLE>& setup() const { return m_tables[0]; }
    const std::vector<PLUGIN_MNEMONIC_TABLE>& data() const { return m_tables[1]; }

private:
    // The option arrays in m_tables are the vectors in here, so this must not change after
    // construction.
    std::vector<TABLE_DESC> m_descs[2];
    std::vector<std::vector<PLUGIN_MNEMONIC_NODE>> m_nodes;
    std::vector<PLUGIN_MNEMONIC_TABLE> m_tables[2];
};

// Answers the command's dialogs as they open and notes what they showed: the hierarchy
// dialog takes the path given (Cancel for none), the option dialog OK after `edit`, or Cancel.
class DIALOG_DRIVER : public QObject {
public:
    // A filter on the application sees the events of its objects in the main thread, so the driver
    // catches dialogs that the command creates itself and never hands to the test. It works for as
    // long as the driver lives, which is why tests create it before they start the command.
    DIALOG_DRIVER() { qApp->installEventFilter(this); }
    ~DIALOG_DRIVER() override { qApp->removeEventFilter(this); }

    // Reacts to the Show event but answers from a zero timer, so that the dialog has finished
    // showing and an event loop is running when the button is clicked. The dialog is the timer's
    // context: if it is destroyed first, the answer is dropped with it.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* dialog = qobject_cast<RURU_PLUGIN_HIERARCHY_DLG*>(watched))
            QTimer::singleShot(0, dialog, [this, dialog] { answer(dialog); });
        else if (auto* dialog = qobject_cast<RURU_PLUGIN_OPTION_DLG*>(watched))
            QTimer::singleShot(0, dialog, [this, dialog] { answer(dialog); });
        // The event is passed on in either case; the driver watches and does not swallow it.
        return false;
    }

    QString m_path;
    bool m_accept_options = true;
    std::function<void(RURU_PLUGIN_OPTION_DLG*)> m_edit;
    QStringList m_paths_shown;
    QStringList m_options_shown;
    // Counted apart from m_options_shown, since a dialog for tables without options opens and yet
    // adds nothing to that list.
    int m_option_dialogs = 0;

private:
    // Walks the whole list even after a match, so that m_paths_shown holds every path offered. A
    // path that is not in the list leaves the current row as the dialog set it, and OK is still
    // pressed.
    void answer(RURU_PLUGIN_HIERARCHY_DLG* dialog)
    {
        QListWidget* list = dialog->get_list();
        for (int i = 0; i < list->count(); ++i) {
            m_paths_shown.append(list->item(i)->text());
            if (list->item(i)->text() == m_path)
                list->setCurrentRow(i);
        }
        if (m_path.isEmpty())
            dialog->reject();
        else
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
    }
    // The rows are noted before m_edit runs, so they are what the dialog showed at first. The edit
    // is made even when the dialog is then cancelled.
    void answer(RURU_PLUGIN_OPTION_DLG* dialog)
    {
        ++m_option_dialogs;
        for (int i = 0; i < dialog->get_tree()->topLevelItemCount(); ++i)
            m_options_shown.append(dialog->get_tree()->topLevelItem(i)->text(0));
        if (m_edit)
            m_edit(dialog);
        if (m_accept_options)
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        else
            dialog->reject();
    }
};

// The rows of a list with their capture types and aliases: "a:2 b:3=alias".
std::string captures(const SDR_TX_SIGNAL_NODES* nodes)
{
    std::string text;
    for (int i = 0; i < nodes->get_node_count(); ++i) {
        // Group rows have no entry of their own here; their nodes follow as plain rows. The
        // grouping is checked with node_rows instead.
        const SDR_DATA_NODE_DISPLAY_TYPE kind = nodes->get_node_display_type(i);
        if (kind == SDR_NODE_GROUP_EXPANDED || kind == SDR_NODE_GROUP_COLLAPSED)
            continue;
        // In the expected texts 1 is a node for data only, 2 one for the trigger only and 3 one
        // for both, so "user:3 p|c:1=C" is a user's node in both roles and a data-only node with
        // the alias C.
        text += (text.empty() ? "" : " ") + std::string(nodes->get_node_name(i)) + ":"
                + std::to_string(int(nodes->get_capture_type(i)));
        if (*nodes->get_node_alias(i) != '\0')
            text += std::string("=") + nodes->get_node_alias(i);
    }
    return text;
}

// The messages recorded since the first `from`: ids, and the texts of message boxes.
std::vector<std::string> message_ids(std::size_t from = 0)
{
    std::vector<std::string> ids;
    const auto& messages = host_test::messages();
    // A test that loops over cases passes the count it took beforehand, and so sees the messages
    // of its own case and not those of earlier ones.
    for (std::size_t i = from; i < messages.size(); ++i)
        ids.push_back(messages[i].kind == "QMessageBox" ? "box: " + messages[i].text : messages[i].id);
    return ids;
}

const char* const ADD_NODES_FAILED = "ORURU_PLUGIN_ADD_NODES_FAILED";

// Runs the command against a plug-in whose tables the test supplies. Some tests build records and
// call add_plugin_tables directly, which leaves out the choice of the instance and the option
// dialog; others hand the tables to the plug-in with serve and go through the whole command with
// run, where a DIALOG_DRIVER has to answer the dialogs.
class PluginNodesTest : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        use_modules("tables");
        open_frame();  // the host's main window: the editor under test is the next one
        m_manager = open_frame();
        ASSERT_FALSE(m_frames.back()->is_main_window());
    }
    void TearDown() override
    {
        // The records' m_info pointers lead to the bindings of the lists, so the records go before
        // the fixture's own clean-up.
        m_records.clear();
        // Checked while the design is still loaded: a test or command that got a design instance
        // must have given it back by now.
        EXPECT_EQ(host_test::hdb_outstanding(""), 0);
        PluginFixture::TearDown();
        host_test::unload_design();
    }

    // Both lists are looked up at each call instead of being kept, so the tests that call
    // new_document between cases work on the lists of the current document.
    SDR_TX_TRIGGER* trigger() const { return m_manager->get_trigger_nodes(-1); }
    SDR_TX_SIGNAL_SET* data() const { return m_manager->get_signal_nodes(-1); }

    // The project options are appended directly to the project line, so a non-empty string has to
    // begin with a space, as in " incremental=on". The body follows the top line. A failed
    // assertion in here leaves this function alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    void load(const std::string& body, const std::string& project_options = "")
    {
        ASSERT_TRUE(host_test::load_design("brimlow-design 1\nproject p revision=p family=Alpha" + project_options
                                           + "\ntop top\n" + body))
            << host_test::design_error();
    }

    // Records of the tables, as the command builds them.
    QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> records(const TABLES& tables)
    {
        QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> list;
        auto add = [&](const std::vector<PLUGIN_MNEMONIC_TABLE>& from, bool setup) {
            for (const PLUGIN_MNEMONIC_TABLE& t : from) {
                // m_records owns the record and the returned list holds plain pointers. They stay
                // valid until TearDown, also when a later case builds more records.
                m_records.emplace_back(new RURU_TX_MANAGER::RURU_PLUGIN_STRUCT);
                RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* record = m_records.back().get();
                record->m_plugin_name = QStringLiteral("Tables");
                m_manager->copy_from_plugin_struct(record, &t);
                // The plug-in's table does not say which kind it is, so the flag is set here,
                // after the copy, from the list the table came from.
                record->m_bus->m_setup = setup;
                list.append(record);
            }
        };
        // Setup tables come first and data tables after them: with one of each, list[0] is the
        // Setup record and list[1] the data record.
        add(tables.setup(), true);
        add(tables.data(), false);
        return list;
    }
    // Hands the plug-in the tables it returns next; a negative count stands in for the
    // Setup tables' when given.
    void serve(const TABLES& tables, int rc = 0, int setup_count = 0)
    {
        // RTLD_NOLOAD yields a handle only if the library is already in the process. The tables
        // thus reach the very copy the manager loaded, and a plug-in that was not loaded fails the
        // assertion instead of being loaded here.
        void* handle = dlopen(library("tables", "tables").c_str(), RTLD_LAZY | RTLD_NOLOAD);
        ASSERT_NE(handle, nullptr);
        // The cast has to match the function's parameters exactly, as nothing checks them: the
        // Setup array and its count, the data array and its count, then the result code.
        auto set = reinterpret_cast<void (*)(const PLUGIN_MNEMONIC_TABLE*, int, const PLUGIN_MNEMONIC_TABLE*, int, int)>(
            dlsym(handle, "table_plugin_set_tables"));
        ASSERT_NE(set, nullptr);
        set(tables.setup().data(), setup_count < 0 ? setup_count : int(tables.setup().size()), tables.data().data(),
            int(tables.data().size()), rc);
        // Gives back the reference taken above; the manager's own reference keeps the plug-in
        // loaded. The arrays still belong to `tables`, which the tests keep alive until the
        // command has run.
        dlclose(handle);
    }
    // Returns the calls the plug-in has noted, one per line. If the library is not in the process
    // the result is a marker text, so that a comparison fails readably.
    std::string log()
    {
        void* handle = dlopen(library("tables", "tables").c_str(), RTLD_LAZY | RTLD_NOLOAD);
        if (handle == nullptr)
            return "<not loaded>";
        auto text = reinterpret_cast<const char* (*)()>(dlsym(handle, "table_plugin_log"));
        // The text lies in the plug-in's memory, so it is copied before the handle is closed.
        std::string result = text();
        dlclose(handle);
        return result;
    }
    // The command as the view runs it: one undo step.
    bool run(const QString& plugin = QStringLiteral("Tables"))
    {
        // The result is held back until end_action has run, so the step is closed for a command
        // that failed too.
        m_manager->begin_action(-1);
        const bool ok = m_manager->open_plugin(plugin);
        m_manager->end_action(RURU_CHECK, -1);
        return ok;
    }
    // Works on the newest frame, which is that of m_manager only as long as the test has opened no
    // further one. The tabs are brought up to date before one is picked.
    void show_tab(int tab)
    {
        RURU_LAYOUT_WIDGET* layout = m_frames.back()->get_layout_widget();
        layout->update_instance_tabs();
        QTabWidget* tabs = layout->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(tab);
    }
    // Inserts the nodes in the order given, behind what the list already holds. They come in with
    // capture type 3 and so appear in the data list as well; a test that wants a trigger-only node
    // changes the type afterwards. A negative result from insert means that the node was not
    // added.
    void add_user_nodes(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_GE(trigger()->insert(name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0) << name;
    }

    RURU_TX_MANAGER* m_manager = nullptr;
    std::vector<std::unique_ptr<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT>> m_records;
};

// ---- the tables' buses -----------------------------------------------------------------------

TEST_F(PluginNodesTest, SetupTableBecomesABusBoundToItsTable)
{
    add_user_nodes({"user"});
    // The table has one of everything: nodes with and without an alias, three user options of
    // different types and one internal option. The node order, from n[2] down to n[0], must
    // survive in the bus.
    const TABLES tables({{"tbl",
                          "bus",
                          "B",
                          {{"n[2]", "two"}, {"n[1]", ""}, {"n[0]", "zero"}},
                          {{"o0", "first", "number"}, {"o1", "second", "file"}, {"o2", "third", "text"}},
                          {{"fmt", "1"}}}},
                        {});
    const QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> list = records(tables);
    m_manager->begin_action(-1);
    EXPECT_TRUE(m_manager->add_plugin_tables(list, QStringLiteral("u0|")));
    m_manager->end_action(RURU_CHECK, -1);

    EXPECT_EQ(node_rows(trigger()), "user u0|bus{u0|n[2] u0|n[1] u0|n[0]}");
    // The bus decodes, it captures nothing: its nodes are trigger-only, the data list keeps
    // only the user's node.
    EXPECT_EQ(captures(trigger()), "user:3 u0|n[2]:2=two u0|n[1]:2 u0|n[0]:2=zero");
    EXPECT_EQ(node_rows(data()), "user");
    // A bus takes a row of its own: row 0 is the user's node, row 1 the bus and rows 2 to 4 its
    // nodes.
    EXPECT_EQ(trigger()->get_node_group_display_type(1), SDR_GTYPE_PLUGIN);
    EXPECT_STREQ(trigger()->get_node_alias(1), "B");
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger()->get_mnemonics_plugin_info(1);
    ASSERT_NE(info, nullptr);
    // The command writes the binding it made back into the record, which is how later steps find
    // it.
    EXPECT_EQ(list[0]->m_info, info);
    EXPECT_STREQ(info->get_plugin_name(), "Tables");
    EXPECT_STREQ(info->get_table_name(), "tbl");
    EXPECT_EQ(info->get_width(), 3);
    // A handle shows that the plug-in opened the table; a table that fails to open is bound with a
    // null one.
    EXPECT_NE(info->m_table_handle, nullptr);
    EXPECT_GE(info->get_static_plugin_mnemonics_table_id(), 0);
    ASSERT_EQ(info->get_user_option_count(), 3);
    // The types come from the words in the table: "number", "file" and "text", the last of which
    // gives the string type.
    const SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE types[] = {SDR_PLUGIN_OPTION_NUMBER, SDR_PLUGIN_OPTION_FILE,
                                                           SDR_PLUGIN_OPTION_STRING};
    for (int i = 0; i < 3; ++i) {
        const char* name = nullptr;
        const char* value = nullptr;
        const char* description = nullptr;
        SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type = SDR_PLUGIN_OPTION_STRING;
        ASSERT_TRUE(info->get_user_option_at(i, &name, &value, &type, &description));
        // The right side is a std::string, so the texts are compared and not the pointers.
        EXPECT_EQ(name, "o" + std::to_string(i));
        EXPECT_STREQ(value, "");
        EXPECT_EQ(type, types[i]);
    }
    ASSERT_EQ(info->get_internal_option_count(), 1);
    const char* name = nullptr;
    const char* value = nullptr;
    info->get_internal_option_at(0, &name, &value);
    EXPECT_STREQ(name, "fmt");
    EXPECT_STREQ(value, "1");
    // The internal option is passed along when the table is opened. The user options, still empty,
    // do not appear in the call.
    EXPECT_EQ(log(), "open tbl fmt=1\n");
    EXPECT_TRUE(host_test::messages().empty());

    // One undo step takes it all back.
    m_manager->on_edit_undo();
    EXPECT_EQ(node_rows(trigger()), "user");
    EXPECT_EQ(node_rows(data()), "user");
}

TEST_F(PluginNodesTest, NodeOfASetupAndADataTableIsInsertedOnce)
{
    add_user_nodes({"user"});
    // Node b is in both tables, a only in the Setup table and c only in the data table, so the
    // three ways a node can come in are covered at once.
    const TABLES tables({{"s", "sbus", "S", {{"a", "A"}, {"b", "B"}}}}, {{"d", "dbus", "D", {{"b", "B"}, {"c", "C"}}}});
    const QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> list = records(tables);
    EXPECT_TRUE(m_manager->add_plugin_tables(list, QStringLiteral("p|")));

    // b keeps the capture its insertion gave it; c, only in the data table, is data only.
    EXPECT_EQ(node_rows(trigger()), "user p|sbus{p|a p|b} p|c");
    EXPECT_EQ(captures(trigger()), "user:3 p|a:2=A p|b:3=B p|c:1=C");
    // The data list holds b and c once, as the data table's bus.
    EXPECT_EQ(node_rows(data()), "user p|dbus{p|b p|c}");
    EXPECT_EQ(captures(data()), "user:3 p|b:3=B p|c:1=C");
    EXPECT_EQ(data()->get_node_group_display_type(1), SDR_GTYPE_PLUGIN);
    EXPECT_STREQ(data()->get_node_alias(1), "D");
    SDR_TX_PLUGIN_MNEMONICS_INFO* setup_info = trigger()->get_mnemonics_plugin_info(1);
    SDR_TX_PLUGIN_MNEMONICS_INFO* data_info = data()->get_mnemonics_plugin_info(1);
    ASSERT_NE(data_info, nullptr);
    // Each record is tied to the bus of its own list, although both buses contain b.
    EXPECT_EQ(list[0]->m_info, setup_info);
    EXPECT_EQ(list[1]->m_info, data_info);
    EXPECT_STREQ(data_info->get_table_name(), "d");
    EXPECT_EQ(data_info->get_width(), 2);
    EXPECT_NE(data_info->m_table_handle, nullptr);
    // The two tables must not share an id, or one bus would be decoded with the other's table.
    EXPECT_NE(data_info->get_static_plugin_mnemonics_table_id(), setup_info->get_static_plugin_mnemonics_table_id());
    EXPECT_EQ(log(), "open s\nopen d\n");
}

TEST_F(PluginNodesTest, BusesComeBackBoundToFreshTablesWhenTheSetupOpens)
{
    // The same tables as in the test before, but without a user's node, so the buses are at row 0
    // of their lists.
    const TABLES tables({{"s", "sbus", "S", {{"a", "A"}, {"b", "B"}}}}, {{"d", "dbus", "D", {{"b", "B"}, {"c", "C"}}}});
    m_manager->begin_action(-1);
    ASSERT_TRUE(m_manager->add_plugin_tables(records(tables), QStringLiteral("p|")));
    m_manager->end_action(RURU_CHECK, -1);
    const QString file = m_dir.filePath(QStringLiteral("buses.lmx"));
    ASSERT_TRUE(m_manager->save_document(file.toUtf8().constData()));

    // The file is opened in another editor, so nothing of the first one's bindings can be reused.
    RURU_TX_MANAGER* other = open_frame();
    ASSERT_TRUE(other->open_document(file.toUtf8().constData()));
    // The first pair was logged when the buses were added, the second when the file was opened:
    // the tables are opened anew from what the file says about them.
    EXPECT_EQ(log(), "open s\nopen d\nopen s\nopen d\n");
    SDR_TX_TRIGGER* setup = other->get_trigger_nodes(-1);
    SDR_TX_SIGNAL_SET* data = other->get_signal_nodes(-1);
    EXPECT_EQ(captures(setup), "p|a:2=A p|b:3=B p|c:1=C");
    EXPECT_EQ(node_rows(data), "p|dbus{p|b p|c}");
    QString symbol;
    // A call in each direction shows that the new bindings work: the data bus turns the value 01
    // into the symbol S01, and the Setup bus turns the symbol S10 into the pattern 10.
    EXPECT_TRUE(other->get_plugin_mnemonic(&symbol, "01", 0, data));
    EXPECT_EQ(symbol, QStringLiteral("S01"));
    EXPECT_TRUE(other->get_plugin_trigger(&symbol, "S10", 0, -1));
    EXPECT_EQ(symbol, QStringLiteral("10"));
}

TEST_F(PluginNodesTest, TablesOfEveryShape)
{
    struct Case {
        const char* name;
        std::vector<TABLE_DESC> setup;
        std::vector<TABLE_DESC> data;
        const char* prefix;
        const char* setup_rows;
        const char* setup_captures;
        const char* data_rows;
    };
    // In the last case a is in s1 and d1 and gets type 3, b is in s2 alone and gets 2, and c and e
    // are in data tables alone and get 1. The last two stand ungrouped behind the buses in the
    // Setup list, yet inside d1 and d2 in the data list.
    const Case cases[] = {
        {"an empty prefix leaves the names as they are", {{"s", "s", "", {{"a", ""}}}}, {}, "", "user s{a}",
         "user:3 a:2", "user"},
        // Without a Setup bus no data bus is made: the data-only nodes stay in the Setup list,
        // and the rows their insertion added to the data list go again (which, in this host's
        // node model, ends their data capture).
        {"only data tables", {}, {{"d", "d", "", {{"x", ""}, {"y", ""}}}}, "q|", "user q|x q|y",
         "user:3 q|x:4 q|y:4", "user"},
        {"no tables", {}, {}, "q|", "user", "user:3", "user"},
        {"a table without nodes", {{"s", "s", "", {}}}, {}, "q|", "user", "user:3", "user"},
        {"two buses of each kind",
         {{"s1", "s1", "", {{"a", ""}}}, {"s2", "s2", "", {{"b", ""}}}},
         {{"d1", "d1", "", {{"a", ""}, {"c", ""}}}, {"d2", "d2", "", {{"e", ""}}}},
         "q|",
         "user q|s1{q|a} q|s2{q|b} q|c q|e",
         "user:3 q|a:3 q|b:2 q|c:1 q|e:1",
         "user q|d1{q|a q|c} q|d2{q|e}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new document drops the nodes of the previous case; the user's node is then added
        // again, to show that it stays in front and unchanged.
        ASSERT_TRUE(m_manager->new_document(nullptr));
        add_user_nodes({"user"});
        const TABLES tables(c.setup, c.data);
        const QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> list = records(tables);
        EXPECT_TRUE(m_manager->add_plugin_tables(list, QString::fromLatin1(c.prefix)));
        EXPECT_EQ(node_rows(trigger()), c.setup_rows);
        EXPECT_EQ(captures(trigger()), c.setup_captures);
        EXPECT_EQ(node_rows(data()), c.data_rows);
        // Each record ends up on its group's binding as the lists hold it now.
        for (RURU_TX_MANAGER::RURU_PLUGIN_STRUCT* record : list) {
            // No group was made for this record, as for a table without nodes or for data tables
            // without a Setup bus, so there is nothing to compare.
            if (record->m_info == nullptr)
                continue;
            SDR_TX_SIGNAL_NODES* nodes = record->m_bus->m_setup ? static_cast<SDR_TX_SIGNAL_NODES*>(trigger()) : data();
            // The group carries the prefix like its nodes do, so bus s1 with the prefix "q|" is
            // looked up as "q|s1".
            const int group = nodes->find_node((c.prefix + record->m_bus->m_bus_name.toStdString()).c_str());
            ASSERT_GE(group, 0);
            EXPECT_EQ(record->m_info, nodes->get_mnemonics_plugin_info(group));
            EXPECT_EQ(record->m_info->get_table_name(), record->m_table_name.toStdString());
        }
        EXPECT_TRUE(host_test::messages().empty());
    }
}

TEST_F(PluginNodesTest, TableThatDoesNotOpenIsBoundWithoutOneAndStopsTheCommand)
{
    // The first table is one the plug-in does not know. The Setup and data tables behind it are
    // there to show that they are not reached.
    const TABLES tables({{"missing", "m", "M", {{"a", ""}, {"b", ""}}, {{"o", "", "string"}}, {{"k", "v"}}},
                         {"later", "l", "", {{"c", ""}}}},
                        {{"d", "d", "", {{"a", ""}}}});
    const QList<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT*> list = records(tables);
    // The answer to the plug-in's message box is queued before the call, since the box comes up
    // inside it.
    host_test::push_answers({1});
    EXPECT_FALSE(m_manager->add_plugin_tables(list, QStringLiteral("p|")));
    // The order matters: first the plug-in's own explanation, then the command's message that
    // adding has failed.
    EXPECT_EQ(message_ids(), (std::vector<std::string>{"box: Tables has no table missing.", ADD_NODES_FAILED}));

    // The group is made and bound all the same; nothing comes after it.
    EXPECT_EQ(node_rows(trigger()), "p|m{p|a p|b}");
    EXPECT_EQ(trigger()->get_node_group_display_type(0), SDR_GTYPE_PLUGIN);
    EXPECT_STREQ(trigger()->get_node_alias(0), "M");
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger()->get_mnemonics_plugin_info(0);
    ASSERT_NE(info, nullptr);
    // Apart from the handle the binding is complete: table name, width and both kinds of option
    // are kept.
    EXPECT_EQ(info->m_table_handle, nullptr);
    EXPECT_STREQ(info->get_table_name(), "missing");
    EXPECT_EQ(info->get_width(), 2);
    EXPECT_EQ(info->get_user_option_count(), 1);
    EXPECT_EQ(info->get_internal_option_count(), 1);
    // a is in the data table, so its insertion gave it a row of the data list; the clean-up
    // still runs after the failure and removes that row (and so, in this host, a's data capture).
    EXPECT_EQ(node_rows(data()), "");
    EXPECT_EQ(captures(trigger()), "p|a:2 p|b:2");
    // A single line in the log: neither "later" nor "d" was opened.
    EXPECT_EQ(log(), "open missing k=v\n");
}

TEST_F(PluginNodesTest, NodeAlreadyInTheSetupListStopsTheCommand)
{
    // The name already has the prefix, so it collides with node b of the table. Node a comes
    // before b and is inserted before the command stops.
    add_user_nodes({"p|b"});
    // The user's node now has type 2 and no alias. Had the command taken it over for the table, it
    // would show the alias B below.
    ASSERT_TRUE(trigger()->set_capture_type(0, SDR_CAPTURE_TRIGGER));
    const TABLES tables({{"s", "s", "", {{"a", "A"}, {"b", "B"}}}}, {});
    m_manager->begin_action(-1);
    EXPECT_FALSE(m_manager->add_plugin_tables(records(tables), QStringLiteral("p|")));
    m_manager->end_action(RURU_CHECK, -1);
    EXPECT_EQ(message_ids(), std::vector<std::string>{ADD_NODES_FAILED});
    // The user's node keeps its own settings; what came before the failure stays until undone.
    EXPECT_EQ(captures(trigger()), "p|b:2 p|a:2=A");
    // The failed command was run between begin_action and end_action, so one undo removes p|a and
    // leaves the user's node.
    m_manager->on_edit_undo();
    EXPECT_EQ(captures(trigger()), "p|b:2");
}

TEST_F(PluginNodesTest, AliasTakenAlreadyIsNumberedOnlyForDataOnlyNodes)
{
    add_user_nodes({"u1", "u2"});
    ASSERT_TRUE(trigger()->set_node_alias(0, "A"));
    ASSERT_TRUE(trigger()->set_node_alias(1, "C"));
    // A and C are taken by the user's nodes. Setup node a therefore loses its alias while b keeps
    // B. Of the data-only nodes, c becomes "C (1)", and as that is then taken too, e becomes "C
    // (2)".
    const TABLES tables({{"s", "s", "", {{"a", "A"}, {"b", "B"}}}}, {{"d", "d", "", {{"c", "C"}, {"e", "C"}}}});
    EXPECT_TRUE(m_manager->add_plugin_tables(records(tables), QStringLiteral("p|")));
    // A Setup node whose alias is taken goes without one; a data-only node is named as the
    // manager names any node: the first free "alias (n)".
    EXPECT_EQ(captures(trigger()), "u1:3=A u2:3=C p|a:2 p|b:2=B p|c:1=C (1) p|e:1=C (2)");
}

// The user's nodes around the command, whichever list is shown.
TEST_F(PluginNodesTest, UsersNodesStayAsTheyWereInEveryMode)
{
    struct Case {
        const char* name;
        int tab;
        bool list_view;
    };
    const Case cases[] = {
        {"Setup tab", 1, false},
        {"Data tab", 0, false},
        {"list view", 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(m_manager->new_document(nullptr));
        // Trigger-only nodes ahead of the data nodes: the two lists' rows differ.
        add_user_nodes({"t1", "t2", "t3", "d"});
        // Now d is row 3 of the Setup list but row 0 of the data list. Code that used a row number
        // of one list in the other would hit t1 instead of d, and the expected texts below would
        // not match.
        for (int row = 0; row < 3; ++row)
            ASSERT_TRUE(trigger()->set_capture_type(row, SDR_CAPTURE_TRIGGER));
        ASSERT_TRUE(trigger()->set_node_alias(3, "mine"));
        // The tab is chosen before the list view is switched on, so the cases differ in which list
        // is shown when the command runs.
        ASSERT_NO_FATAL_FAILURE(show_tab(c.tab));
        m_manager->set_list_view_mode(c.list_view);
        const TABLES tables({{"s", "s", "", {{"a", ""}}}}, {{"dt", "dt", "", {{"c", "C"}}}});
        EXPECT_TRUE(m_manager->add_plugin_tables(records(tables), QStringLiteral("p|")));

        EXPECT_EQ(node_rows(trigger()), "t1 t2 t3 d p|s{p|a} p|c");
        EXPECT_EQ(captures(trigger()), "t1:2 t2:2 t3:2 d:3=mine p|a:2 p|c:1=C");
        EXPECT_EQ(node_rows(data()), "d p|dt{p|c}");
        EXPECT_EQ(captures(data()), "d:3=mine p|c:1=C");
        // The mode is switched off again so that the next case starts from the normal view.
        m_manager->set_list_view_mode(false);
    }
}

TEST_F(PluginNodesTest, TapModeFollowsTheCompilationAndTheSwitch)
{
    struct Case {
        const char* name;
        const char* project_options;
        const char* top_netlist;  // matches the tap mode, so inserting asks nothing
        bool pre_synthesis_switch;
        SDR_DATA_WIRE_TAP_MODE expected;
    };
    // The second and third case have the same project options and differ in the switch: off gives
    // post-fitting taps, on gives pre-synthesis ones. A project that is not incremental gets
    // pre-synthesis taps without the switch.
    const Case cases[] = {
        {"not incremental", "", "source", false, SDR_TAP_PRE_SYNTHESIS},
        {"incremental", " incremental=on compiled=yes", "postfit", false, SDR_TAP_POST_FITTING},
        {"incremental, switch on", " incremental=on compiled=yes", "source", true, SDR_TAP_PRE_SYNTHESIS},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(load(std::string("partition Top | netlist=") + c.top_netlist
                                         + "\ninstance u unit=widget\nreg u|a const 0\n",
                                     c.project_options));
        // Set in each case, also to false, so that no case depends on the value left by the one
        // before.
        host_test::set_switch("lmx_plugin_add_presynthesis_nodes", c.pre_synthesis_switch);
        ASSERT_TRUE(m_manager->new_document(nullptr));
        const TABLES tables({{"s", "s", "", {{"a", ""}}}}, {});
        EXPECT_TRUE(m_manager->add_plugin_tables(records(tables), QStringLiteral("u|")));
        ASSERT_EQ(node_rows(trigger()), "u|s{u|a}");
        // Row 0 is the bus, row 1 its node.
        EXPECT_EQ(trigger()->get_tap_mode(1), c.expected);
    }
}

// ---- the whole command -----------------------------------------------------------------------

// Two instances that serve the plug-in's units, below others.
const char* const WIDGET_DESIGN = "instance a unit=other\n"
                                  "reg a|x const 0\n"
                                  "instance a|w unit=widget\n"
                                  "reg a|w|n[1:0] const 0\n"
                                  "reg a|w|m const 0\n"
                                  "hidden a|w|h\n"
                                  "instance a|w|sub unit=other\n"
                                  "instance c unit=other\n"
                                  "instance c|g unit=gadget\n";

TEST_F(PluginNodesTest, CommandAddsTheChosenInstancesBusesAndOpensTheirOptions)
{
    ASSERT_NO_FATAL_FAILURE(load(WIDGET_DESIGN));
    const TABLES tables({{"s", "sbus", "S", {{"n[1]", ""}, {"n[0]", ""}}, {{"depth", "", "number"}}}},
                        {{"d", "dbus", "", {{"m", ""}}}});
    // The plug-in must have its tables before the command starts, as it is asked for them in the
    // middle of it.
    serve(tables);
    DIALOG_DRIVER driver;
    driver.m_path = QStringLiteral("a|w");
    driver.m_edit = [](RURU_PLUGIN_OPTION_DLG* dialog) {
        // The first row, "depth", is selected when the dialog opens.
        dialog->get_value_edit()->setText(QStringLiteral("8"));
    };
    EXPECT_TRUE(run());

    // Both units the plug-in serves are offered, widget at a|w and gadget at c|g. The instances of
    // the unit "other" above them are not.
    EXPECT_EQ(driver.m_paths_shown, (QStringList{QStringLiteral("a|w"), QStringLiteral("c|g")}));
    // The plug-in is asked about the instance's tappable children.
    EXPECT_EQ(log(), "nodes n n[1] n[0] m other\nopen s\nopen d\noptions s 8\n");
    // Node m is only in the data table, so it stands behind the bus in the Setup list and inside
    // its bus in the data list.
    EXPECT_EQ(node_rows(trigger()), "a|w|sbus{a|w|n[1] a|w|n[0]} a|w|m");
    EXPECT_EQ(node_rows(data()), "a|w|dbus{a|w|m}");
    // The options of the new tables are shown; OK stores the values with the group.
    EXPECT_EQ(driver.m_options_shown, QStringList{QStringLiteral("depth")});
    const char* value = nullptr;
    ASSERT_TRUE(trigger()->get_mnemonics_plugin_info(0)->get_user_option_at(0, nullptr, &value, nullptr, nullptr));
    EXPECT_STREQ(value, "8");
    EXPECT_TRUE(host_test::messages().empty());
}

TEST_F(PluginNodesTest, CommandStopsBeforeAnythingIsAdded)
{
    struct Case {
        const char* name;
        const char* design;  // null: none loaded
        const char* plugin;
        const char* path;  // the user's choice, "" for Cancel
        int tables_rc;
        int setup_count;  // negative: the count the plug-in reports instead of its tables'
        std::vector<std::string> messages;
        bool asked;  // the hierarchy dialog opened
    };
    // The cases follow the command from its start: finding the plug-in, reading the design,
    // looking for instances, asking the user, asking the plug-in. The last three get as far as the
    // hierarchy dialog.
    const Case cases[] = {
        {"plug-in not registered", WIDGET_DESIGN, "Nobody", "a|w", 0, 0, {}, false},
        {"no design", nullptr, "Tables", "a|w", 0, 0, {"ORURU_PLUGIN_MISSING_NODE_NAMES"}, false},
        {"no instance of the units", "instance a unit=other\nreg a|x const 0\n", "Tables", "a|w", 0, 0,
         {"ORURU_PLUGIN_MISSING_HIERARCHY"}, false},
        {"choice cancelled", WIDGET_DESIGN, "Tables", "", 0, 0, {}, true},
        {"plug-in finds no bus", WIDGET_DESIGN, "Tables", "a|w", 1, 0,
         {"box: Tables finds no bus among these nodes."}, true},
        // A count that cannot be one is not read as a length of the array beside it.
        {"plug-in reports a negative count", WIDGET_DESIGN, "Tables", "a|w", 0, -1, {ADD_NODES_FAILED}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages pile up over the cases, so the ones already there are left out of the
        // comparison.
        const std::size_t before = host_test::messages().size();
        // Unloaded in each case, so that a null design really means none and not that of the
        // previous case.
        host_test::unload_design();
        if (c.design != nullptr)
            ASSERT_NO_FATAL_FAILURE(load(c.design));
        const TABLES tables({{"s", "s", "", {{"m", ""}}}}, {});
        serve(tables, c.tables_rc, c.setup_count);
        // A nonzero code makes the plug-in show a message box, which needs an answer ready; the
        // other cases show none.
        if (c.tables_rc != 0)
            host_test::push_answers({1});
        DIALOG_DRIVER driver;
        driver.m_path = QString::fromLatin1(c.path);
        EXPECT_FALSE(run(QString::fromLatin1(c.plugin)));
        EXPECT_EQ(message_ids(before), c.messages);
        // Whether the dialog opened is read from the paths it offered, which the driver notes
        // before it accepts or cancels.
        EXPECT_EQ(!driver.m_paths_shown.isEmpty(), c.asked);
        EXPECT_EQ(driver.m_option_dialogs, 0);
        // No case may add a node, which is also why the loop needs no new document between them.
        EXPECT_EQ(node_rows(trigger()), "");
        EXPECT_EQ(host_test::hdb_outstanding(""), 0);
    }
}

TEST_F(PluginNodesTest, CommandWithoutTablesChangesNothingAndStillOffersTheOptions)
{
    ASSERT_NO_FATAL_FAILURE(load(WIDGET_DESIGN));
    add_user_nodes({"user"});
    // Empty lists with the result code 0 are a success, unlike the nonzero code that reports no
    // bus.
    const TABLES tables({}, {});
    serve(tables);
    DIALOG_DRIVER driver;
    driver.m_path = QStringLiteral("c|g");
    EXPECT_TRUE(run());
    // The instance c|g has no nodes below it, so the plug-in is asked with an empty list. No
    // "open" line follows, as there is no table.
    EXPECT_EQ(log(), "nodes\n");
    // The count shows that the dialog did open; the empty list of rows alone would not tell that
    // apart from no dialog.
    EXPECT_EQ(driver.m_option_dialogs, 1);
    EXPECT_TRUE(driver.m_options_shown.isEmpty());
    EXPECT_EQ(node_rows(trigger()), "user");
    EXPECT_EQ(node_rows(data()), "user");
    EXPECT_TRUE(host_test::messages().empty());
}

TEST_F(PluginNodesTest, FirstInstanceOfAUnitHidesItsSiblingsAndWhatIsBelowIt)
{
    struct Case {
        const char* name;
        QStringList units;
        QStringList paths;
    };
    // A level is checked as a whole before the search goes deeper. With widget, nothing matches at
    // the top; below a, w1 matches and hides w2 and w1|inner; below c the search passes d and
    // finds w. With gadget added, g matches at the top, so neither a nor c is entered, although
    // both come before g in the design.
    const Case cases[] = {
        {"one unit", {QStringLiteral("widget")}, {QStringLiteral("a|w1"), QStringLiteral("c|d|w")}},
        {"a unit at the top", {QStringLiteral("widget"), QStringLiteral("gadget")}, {QStringLiteral("g")}},
        {"no such unit", {QStringLiteral("none")}, {}},
    };
    ASSERT_NO_FATAL_FAILURE(load("instance a unit=other\n"
                                 "instance a|w1 unit=widget\n"
                                 "instance a|w1|inner unit=widget\n"
                                 "instance a|w2 unit=widget\n"
                                 "instance c unit=other\n"
                                 "instance c|d unit=other\n"
                                 "instance c|d|w unit=widget\n"
                                 "instance g unit=gadget\n"));
    DBMUI_MANAGER* dbmui = DBMUI_MANAGER::get_dbmui_manager(0);
    // The instance is borrowed under a name and must be given back under the same one at the end;
    // TearDown checks that none is still out.
    HDB_ACTION_PT_INSTANCE* hdb = dbmui->get_hdb_cmp_action_pt_instance("tst_plugin_nodes", 3, false, nullptr);
    ASSERT_NE(hdb, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList paths;
        // The search is called directly, from the root of the design, so its result is seen
        // without a dialog. The list is new for each case, and must stay empty when no unit
        // matches.
        m_manager->get_plugin_hierarchy_list(&paths, hdb->get_m_rooted_at(), c.units);
        EXPECT_EQ(paths, c.paths);
    }
    dbmui->unget_hdb_cmp_action_pt_instance(&hdb, "tst_plugin_nodes");
}

// ---- the shipped decoder on the demo design ----------------------------------------------------

class ShippedPluginNodesTest : public PluginFixture {
protected:
    // The demo design and the shipped modules are in place before the first frame opens. As in the
    // other fixture, the first frame is the main window and the second the editor under test. The
    // acquisition is set to manual, so the test itself drives it with run_until_idle.
    void SetUp() override
    {
        PluginFixture::SetUp();
        ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
        host_test::set_module_path(RURU_SHIPPED_MODULES);
        host_test::acq().set_manual(true);
        open_frame();  // the host's main window
        m_manager = open_frame();
    }
    void TearDown() override
    {
        // No acquisition may still be running when the fixture starts to take the frames down.
        EXPECT_EQ(host_test::acq().running(), 0);
        PluginFixture::TearDown();
        host_test::unload_design();
    }
    RURU_TX_MANAGER* m_manager = nullptr;
};

TEST_F(ShippedPluginNodesTest, StateBusShowsItsStatesAfterAnAcquisition)
{
    DIALOG_DRIVER driver;
    driver.m_path = QStringLiteral("ctrl");
    // The whole command, with both dialogs answered by the driver. As m_edit is not set, the
    // options are accepted as they were shown.
    m_manager->begin_action(-1);
    ASSERT_TRUE(m_manager->open_plugin(QStringLiteral("Controller Decoder")));
    m_manager->end_action(RURU_CHECK, -1);
    EXPECT_EQ(driver.m_paths_shown, QStringList{QStringLiteral("ctrl")});
    EXPECT_EQ(driver.m_options_shown, (QStringList{QStringLiteral("Opcode file"), QStringLiteral("Show value")}));

    SDR_TX_TRIGGER* trigger = m_manager->get_trigger_nodes(-1);
    SDR_TX_SIGNAL_SET* data = m_manager->get_signal_nodes(-1);
    // The Setup bus is made of the three command bits. The four state nodes belong to the data bus
    // alone, so here they follow as single rows.
    EXPECT_EQ(node_rows(trigger), "ctrl|cmd{ctrl|cmd[2] ctrl|cmd[1] ctrl|cmd[0]} ctrl|state.DONE ctrl|state.RUN "
                             "ctrl|state.LOAD ctrl|state.IDLE");
    ASSERT_EQ(node_rows(data), "ctrl|state_reg{ctrl|state.DONE ctrl|state.RUN ctrl|state.LOAD ctrl|state.IDLE}");
    QString pattern;
    // The plug-in turns the name into a pattern of one character for each of the bus's three bits.
    EXPECT_TRUE(m_manager->get_plugin_trigger(&pattern, "HALT", 0, -1));
    EXPECT_EQ(pattern, QStringLiteral("111"));

    // The data needs its clock before the acquisition is programmed from the session.
    data->set_clock_name("clk", false);
    host_test::acq().program(m_manager->get_tx_session());
    STATUS_PANE pane(m_manager);
    CHI_CONTROL::ACQ_PARAMETER_VECTOR params;
    CHI_CONTROL::ACQ_PARAMETER p;
    p.receiver = pane.make_receiver(0);
    params.push_back(p);
    m_manager->run(&params);
    host_test::acq().run_until_idle();
    // Checked before back() is used, which must not be called on an empty container.
    ASSERT_FALSE(pane.m_events.empty());
    ASSERT_EQ(pane.m_events.back().word, 0x40000);

    // The data list shows the bus's states, as the capture decoded them.
    m_manager->set_list_view_mode(true);
    const int depth = 128;
    bool waves[4][depth] = {};
    // Row 0 is the bus itself, so its four nodes are rows 1 to 4. Each gets a buffer with room for
    // the 128 samples.
    for (int bit = 0; bit < 4; ++bit)
        ASSERT_TRUE(m_manager->get_wave(1 + bit, waves[bit], -1, true, -1)) << bit;
    // In the order of the bus's rows: the first character of a value belongs to DONE, the last to
    // IDLE.
    const char* const names[] = {"DONE", "RUN", "LOAD", "IDLE"};
    std::set<std::string> seen;
    for (int s = 0; s < depth; ++s) {
        QString value;
        std::string expected = "NONE";
        // Builds the value and, apart from the plug-in, the symbol it should give. One set bit
        // names the state: 0100 is RUN. A further set bit turns the name into ILLEGAL, as in 1100,
        // and it stays so for any more. With no bit set it remains NONE.
        for (int bit = 0; bit < 4; ++bit) {
            value += waves[bit][s] ? QLatin1Char('1') : QLatin1Char('0');
            if (waves[bit][s])
                expected = expected == "NONE" ? names[bit] : "ILLEGAL";
        }
        QString symbol;
        EXPECT_TRUE(m_manager->get_node_mnemonics_symbol(0, value, &symbol));
        EXPECT_EQ(symbol.toStdString(), expected) << "sample " << s << " value " << value.toStdString();
        seen.insert(symbol.toStdString());
    }
    // The exact set says two things: the capture went through all four states, and no sample
    // decoded as NONE or ILLEGAL. Without it the loop would pass on a capture that never left one
    // state.
    EXPECT_EQ(seen, (std::set<std::string>{"IDLE", "LOAD", "RUN", "DONE"}));
    m_manager->set_list_view_mode(false);
}

}  // namespace

