// The controller decoder shipped with the editor, on the demo design.

#include "plugin_fixture.h"

#include "fifo_watchdog.h"
#include "hdb_design.h"

#include <QFile>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Runs the real plug-in in place of the small test ones. Tests bind groups to its tables with
// bind() and then look values up through the manager, as the editor would.
class ShippedPluginTest : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // Has to come before open_frame, because the manager looks for plug-ins in this folder
        // when it is made.
        host_test::set_module_path(RURU_SHIPPED_MODULES);
        m_manager = open_frame();
        // Null when the plug-in was not found, so a test has to check it before use.
        m_entry = ruru_find_plugin(QStringLiteral("Controller Decoder"));
    }
    void TearDown() override
    {
        // Runs after each test, also those that loaded no design, and before the base class takes
        // down the rest.
        host_test::unload_design();
        PluginFixture::TearDown();
    }
    // The names under an instance of the demo design, as the node discovery lists them.
    static std::vector<std::string> nodes_under(const char* path)
    {
        // Holds copies of the names, which stay valid after the instance is given back below.
        std::vector<std::string> names;
        DBMUI_MANAGER* dbmui = DBMUI_MANAGER::get_dbmui_manager(0);
        HDB_ACTION_PT_INSTANCE* hdb = dbmui->get_hdb_cmp_action_pt_instance("tst_shipped_plugin", 3, false, nullptr);
        if (hdb == nullptr)
            return names;
        const HDB_INSTANCE_NAME* instance = hdb->get_m_rooted_at()->find_in_descendants(path, false);
        for (auto it = instance->begin_child(); it != instance->end_child(); ++it) {
            const HDB_INSTANCE_NAME* child = *it;
            if (child->get_kind() != 5 && !child->get_flags().test_flag(0x200)
                && child->get_flags().test_flag(0x80000000u))
                names.push_back(child->get_unit_name());
        }
        // Pairs with the get above under the same caller name; the early return needs no such
        // call, as nothing was obtained there.
        dbmui->unget_hdb_cmp_action_pt_instance(&hdb, "tst_shipped_plugin");
        return names;
    }
    // Binds a group of the trigger's list to one of the decoder's tables.
    int bind(const char* table, std::vector<const char*> nodes, std::vector<const char*> values)
    {
        SDR_TX_TRIGGER* trigger = m_manager->get_trigger_nodes(-1);
        // New nodes go to the end of the list, so the old count is the row of the first one. With
        // 4 rows present and 3 nodes added, rows 4 to 6 are grouped, and the group is then
        // addressed as row 4.
        const int first = trigger->get_node_count();
        for (const char* node : nodes)
            EXPECT_GE(trigger->insert(node, SDR_STYPE_UNKNOWN, SDR_TAP_PRE_SYNTHESIS, false), 0);
        EXPECT_TRUE(trigger->group_node(first, first + int(nodes.size()) - 1, 0));
        // The steps build on each other: the nodes become one group, the group gets the plug-in
        // display type, and then its plug-in record can be filled in.
        EXPECT_TRUE(trigger->set_node_group_display_type(first, SDR_GTYPE_PLUGIN));
        SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger->get_mnemonics_plugin_info(first);
        info->set_plugin_name("Controller Decoder");
        info->set_table_name(table);
        info->set_width(int(nodes.size()));
        // Two names are known here, so values may hold at most two entries: the file first, then
        // the number. An empty list adds no user options.
        const char* names[] = {"Opcode file", "Show value"};
        for (std::size_t i = 0; i < values.size(); ++i)
            info->add_user_option(names[i], values[i], i == 0 ? SDR_PLUGIN_OPTION_FILE : SDR_PLUGIN_OPTION_NUMBER, "");
        info->add_internal_option("format", "1");
        return first;
    }
    QString symbol(int row, const char* value)
    {
        QString text;
        // The marker turns a failed lookup into text that can be compared, and keeps it apart from
        // an empty symbol.
        return m_manager->get_plugin_mnemonic(&text, value, row, nullptr) ? text : QStringLiteral("<none>");
    }
    QString pattern(int row, const char* name)
    {
        QString text;
        return m_manager->get_plugin_trigger(&text, name, row, -1) ? text : QStringLiteral("<none>");
    }

    RURU_TX_MANAGER* m_manager = nullptr;
    RURU_PLUGIN_ENTRY* m_entry = nullptr;
};

// Hands the plug-in the node names of an instance and checks which tables it offers for them. This
// test calls the plug-in's function directly, without a bound group.
TEST_F(ShippedPluginTest, OffersTheControllersCommandBusAndStateRegisters)
{
    ASSERT_NE(m_entry, nullptr);
    EXPECT_EQ(m_entry->m_unit_names, QStringList{QStringLiteral("ctrl_unit")});
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();

    const std::vector<std::string> names = nodes_under("ctrl");
    // Holds pointers into the strings of names, so names must stay alive and unchanged while the
    // list is in use.
    std::vector<const char*> list;
    for (const std::string& n : names)
        list.push_back(n.c_str());
    const PLUGIN_MNEMONIC_TABLE* setup = nullptr;
    const PLUGIN_MNEMONIC_TABLE* data = nullptr;
    // Starting at -1 exposes a plug-in that reports success without writing its counts.
    int setup_count = -1;
    int data_count = -1;
    ASSERT_EQ(m_entry->plugin_get_mnemonic_tables(&setup, &setup_count, &data, &data_count, list.data(),
                                                  int(list.size())),
              0);
    ASSERT_EQ(setup_count, 1);
    ASSERT_EQ(data_count, 1);
    ASSERT_TRUE(ruru_plugin_table_is_valid(setup[0]));
    ASSERT_TRUE(ruru_plugin_table_is_valid(data[0]));
    EXPECT_STREQ(setup[0].bus_name, "cmd");
    ASSERT_EQ(setup[0].node_count, 3);
    // The highest bit comes first, and patterns follow the same order: "011" means cmd[2]=0,
    // cmd[1]=1 and cmd[0]=1, which is opcode 3.
    EXPECT_STREQ(setup[0].nodes[0].name, "cmd[2]");
    EXPECT_EQ(setup[0].user_option_count, 2);
    EXPECT_STREQ(data[0].nodes[3].name, "state.IDLE");
    // Every node it asks for is one the design has there.
    for (const PLUGIN_MNEMONIC_TABLE* t : {setup, data})
        for (int i = 0; i < t->node_count; ++i)
            EXPECT_NE(std::find(names.begin(), names.end(), t->nodes[i].name), names.end()) << t->nodes[i].name;

    // The data path serves neither table.
    const std::vector<std::string> elsewhere = nodes_under("dp");
    std::vector<const char*> other;
    for (const std::string& n : elsewhere)
        other.push_back(n.c_str());
    // Any result other than 0 means that the instance is not served; the tables and counts are not
    // read after that.
    EXPECT_NE(m_entry->plugin_get_mnemonic_tables(&setup, &setup_count, &data, &data_count, other.data(),
                                                  int(other.size())),
              0);
}

TEST_F(ShippedPluginTest, DecodesOpcodesAndStates)
{
    // Nodes are bound in the order in which the plug-in lists them, because each character of a
    // value belongs to the node at the same position.
    const int cmd = bind("ctrl_cmd", {"ctrl|cmd[2]", "ctrl|cmd[1]", "ctrl|cmd[0]"}, {"", "0"});
    const int state =
        bind("ctrl_state", {"ctrl|state.DONE", "ctrl|state.RUN", "ctrl|state.LOAD", "ctrl|state.IDLE"}, {});
    ASSERT_TRUE(m_manager->open_plugin_mnemonic_tables());

    EXPECT_EQ(symbol(cmd, "000"), QStringLiteral("NOP"));
    EXPECT_EQ(symbol(cmd, "011"), QStringLiteral("ADD"));
    // Has the right length for the bus, but "x" is no bit value, so there is no opcode to name.
    EXPECT_EQ(symbol(cmd, "0x1"), QStringLiteral("<none>"));
    EXPECT_EQ(pattern(cmd, "HALT"), QStringLiteral("111"));
    // The characters stand for DONE, RUN, LOAD and IDLE, one register per state. "0100" sets RUN
    // alone; "0000" sets none and gives NONE; "0110" sets RUN and LOAD together, which is ILLEGAL.
    EXPECT_EQ(symbol(state, "0100"), QStringLiteral("RUN"));
    EXPECT_EQ(symbol(state, "0000"), QStringLiteral("NONE"));
    EXPECT_EQ(symbol(state, "0110"), QStringLiteral("ILLEGAL"));
    EXPECT_EQ(pattern(state, "IDLE"), QStringLiteral("0001"));
    host_test::push_answers({1});
    EXPECT_EQ(pattern(state, "PAUSE"), QStringLiteral("<none>"));
    EXPECT_EQ(box_texts(), std::vector<std::string>{"\"PAUSE\" is no state of the controller."});
}

TEST_F(ShippedPluginTest, AnOpcodeFileRenamesOpcodesAndABadOneIsReportedOnItsOption)
{
    const QString file = m_dir.filePath(QStringLiteral("opcodes.txt"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Each line gives an opcode number and its new name: 3 is "011" and 7 is "111". A "#" starts a
    // comment, on a line of its own or after an entry.
    out.write("# our extension\n3 MUL\n7 STOP  # not HALT\n");
    // Closing writes out the buffered text, so the plug-in finds the full file when the table is
    // opened.
    out.close();
    const QByteArray path = file.toLocal8Bit();
    const int cmd = bind("ctrl_cmd", {"ctrl|cmd[2]", "ctrl|cmd[1]", "ctrl|cmd[0]"}, {path.constData(), "1"});
    ASSERT_TRUE(m_manager->open_plugin_mnemonic_tables());
    // The second option is "1" here, so the displayed symbol carries its value in brackets. The
    // pattern lookup below takes the bare name.
    EXPECT_EQ(symbol(cmd, "011"), QStringLiteral("MUL (3)"));
    EXPECT_EQ(pattern(cmd, "STOP"), QStringLiteral("111"));

    // The file is gone when the setup opens next: the option says why, the names stay.
    ASSERT_TRUE(QFile::remove(file));
    // Two boxes are expected: the general one for the table, then the one for the option at fault.
    host_test::push_answers({1, 1});
    EXPECT_FALSE(m_manager->open_plugin_mnemonic_tables());
    EXPECT_EQ(box_texts(), (std::vector<std::string>{"The options of table \"ctrl_cmd\" were not changed.",
                                                     "Cannot read the opcode file \"" + path.toStdString() + "\"."}));
    // Neither "MUL" nor "(3)" appears: the reopened table has its built-in names, and the refusal
    // also kept the valid second option from taking effect.
    EXPECT_EQ(symbol(cmd, "011"), QStringLiteral("ADD"));

    // A FIFO in the file's place is refused at once, as a file that is gone; it never waits
    // for a writer.
    ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
    const std::size_t shown = box_texts().size();
    // Started before the tables are opened, because a blocking open of a FIFO for reading would
    // hang the test until a writer came.
    FIFO_WATCHDOG watchdog(file);
    host_test::push_answers({1, 1});
    EXPECT_FALSE(m_manager->open_plugin_mnemonic_tables());
    EXPECT_FALSE(watchdog.stop()) << "the opcode file was opened blocking";
    const std::vector<std::string> texts = box_texts();
    // Box texts add up over the test, so those of the first failure are skipped: with 2 shown
    // before, the comparison starts at index 2. The min keeps the start inside the list if fewer
    // came back.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + std::ptrdiff_t(std::min(shown, texts.size())), texts.end()),
              (std::vector<std::string>{"The options of table \"ctrl_cmd\" were not changed.",
                                        "Cannot read the opcode file \"" + path.toStdString() + "\"."}));
    EXPECT_EQ(symbol(cmd, "011"), QStringLiteral("ADD"));
}

}  // namespace
