/*
 * Builds transmit managers against folders of small test plug-ins and checks which libraries are
 * registered, loaded, called and complained about. The first tests cover discovery: the first
 * RURU_TX_MANAGER fills the shared s_ruru_plugin_map, and the end of the last one has to empty it
 * and unload the libraries. The later tests bind signal groups to tables of the plug-in "alpha"
 * and compare the manager's results with the lines in that plug-in's log. The folder has to be
 * chosen before a manager is made, and answers to message boxes are queued before the call that
 * shows them.
 */
#include "plugin_fixture.h"

#include <QLibrary>
#include <QStringList>

namespace {

class PluginRegistryTest : public PluginFixture {};

// Names and libraries are listed apart because they can differ: in "good" the library "bravo" goes
// with the name "Bravo", and in "long_name" the library "alpha" goes with a name made of n's.
struct DiscoveryCase {
    const char* folder;
    QStringList names;                 // what the registry holds
    std::vector<const char*> kept;     // libraries loaded while a manager lives
    std::vector<const char*> dropped;  // libraries never left loaded
    std::vector<std::string> boxes;    // the message boxes shown while loading
};

TEST_F(PluginRegistryTest, DiscoveryRegistersOnlyPluginsThatKeepTheContract)
{
    // The longest name that fits a plug-in buffer together with its terminating zero. The
    // "long_name" row expects it back whole, neither cut nor refused.
    const QString long_name(PLUGIN_BUFFER_SIZE - 1, QLatin1Char('n'));
    const DiscoveryCase cases[] = {
        {"good", {"Bravo", "alpha"}, {"alpha", "bravo"}, {}, {}},
        {"version2", {}, {}, {"alpha"}, {}},
        {"version4", {}, {}, {"alpha"}, {}},
        {"version_call_fails", {}, {}, {"alpha"}, {}},
        {"no_close", {}, {}, {"alpha"}, {}},
        {"open_fails", {}, {}, {"alpha"}, {"alpha has no licence for this design"}},
        {"open_fails_silently", {}, {}, {"alpha"}, {}},
        {"negative_units", {}, {}, {"alpha"}, {}},
        {"long_name", {long_name}, {"alpha"}, {}, {}},
        {"mixed", {"alpha"}, {"alpha"}, {"beta"}, {}},
        {"no_such_folder", {}, {}, {}, {}},
    };
    for (const DiscoveryCase& c : cases) {
        SCOPED_TRACE(c.folder);
        host_test::reset();
        use_modules(c.folder);
        // Plug-ins are loaded inside the manager's constructor, so one answer for each expected
        // box has to be waiting before the constructor runs.
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            host_test::push_answers({1});
        {
            // The inner block limits the manager's life: checks inside it see the libraries in
            // use, and checks after it see what the destructor left behind.
            RURU_TX_MANAGER manager(nullptr);
            EXPECT_EQ(manager.get_plugin_names(), c.names);
            EXPECT_EQ(manager.get_plugin_count(), int(c.names.size()));
            EXPECT_EQ(box_texts(), c.boxes);
            for (const char* name : c.kept)
                EXPECT_TRUE(is_loaded(library(c.folder, name))) << name;
            // Dropped libraries are tested while the manager is still alive, so a refused plug-in
            // has to be unloaded right away and not just at shutdown.
            for (const char* name : c.dropped)
                EXPECT_FALSE(is_loaded(library(c.folder, name))) << name;
        }
        for (const char* name : c.kept)
            EXPECT_FALSE(is_loaded(library(c.folder, name))) << name << " stays loaded";
        EXPECT_TRUE(s_ruru_plugin_map.isEmpty());
        // Collected inside the loop so that SCOPED_TRACE names the folder with each failure.
        for (const auto& f : host_test::failures())
            ADD_FAILURE() << f;
    }
}

// The discovery table compares box texts alone; this test also pins the title and the icon.
TEST_F(PluginRegistryTest, RefusedOpenShowsThePluginTextInACriticalBrimlowBox)
{
    use_modules("open_fails");
    host_test::push_answers({1});
    RURU_TX_MANAGER manager(nullptr);
    // An assertion that stops the test, because the lines below read element 0 and would run past
    // an empty list.
    ASSERT_EQ(m_boxes.m_boxes.size(), 1u);
    EXPECT_EQ(m_boxes.m_boxes[0].title, QStringLiteral("Brimlow"));
    EXPECT_EQ(m_boxes.m_boxes[0].icon, QMessageBox::Critical);
    EXPECT_EQ(m_boxes.m_boxes[0].text, QStringLiteral("alpha has no licence for this design"));
    EXPECT_EQ(manager.get_plugin_count(), 0);
}

// Both libraries report the name "twin", and the registry keeps one entry per name. The entry that
// stays belongs to twin_b, so twin_a has to be unloaded while the manager is still running.
TEST_F(PluginRegistryTest, SecondPluginOfTheSameNameReplacesAndUnloadsTheFirst)
{
    use_modules("twins");
    {
        RURU_TX_MANAGER manager(nullptr);
        EXPECT_EQ(manager.get_plugin_names(), QStringList{QStringLiteral("twin")});
        RURU_PLUGIN_ENTRY* entry = ruru_find_plugin(QStringLiteral("twin"));
        ASSERT_NE(entry, nullptr);
        EXPECT_TRUE(entry->m_library->fileName().endsWith(QStringLiteral("libdbg_sed_twin_b.so")));
        EXPECT_FALSE(is_loaded(library("twins", "twin_a")));
        EXPECT_TRUE(is_loaded(library("twins", "twin_b")));
    }
    EXPECT_FALSE(is_loaded(library("twins", "twin_b")));
}

// Managers share one registry, counted by s_ruru_plugin_reference_count. A second manager raises
// the count to 2 and reuses what is loaded; the libraries go when the count falls back to zero.
TEST_F(PluginRegistryTest, PluginsLoadOnceForAllManagersAndAgainAfterTheLastIsGone)
{
    use_modules("good");
    const std::string alpha = library("good", "alpha");
    auto first = std::make_unique<RURU_TX_MANAGER>(nullptr);
    RURU_PLUGIN_ENTRY* entry = ruru_find_plugin(QStringLiteral("alpha"));
    ASSERT_NE(entry, nullptr);
    auto second = std::make_unique<RURU_TX_MANAGER>(nullptr);
    EXPECT_EQ(s_ruru_plugin_reference_count, 2u);
    // The same address, together with the single plugin_open line below, shows that the second
    // manager neither rebuilt the entry nor opened the plug-in again.
    EXPECT_EQ(ruru_find_plugin(QStringLiteral("alpha")), entry);
    EXPECT_EQ(plugin_log(alpha), "plugin_open\n");

    // The manager that loaded the plug-ins goes first on purpose: the libraries belong to the
    // shared count and not to their loader, so the second manager must still be able to use them.
    first.reset();
    EXPECT_TRUE(is_loaded(alpha));
    EXPECT_EQ(second->get_plugin_names(), (QStringList{QStringLiteral("Bravo"), QStringLiteral("alpha")}));

    second.reset();
    EXPECT_FALSE(is_loaded(alpha));
    EXPECT_TRUE(s_ruru_plugin_map.isEmpty());

    // A new first manager finds them again, from a fresh load.
    RURU_TX_MANAGER third(nullptr);
    EXPECT_EQ(third.get_plugin_count(), 2);
    // One line and not two, although the plug-in has been opened twice in this test: the log read
    // here covers just the fresh load.
    EXPECT_EQ(plugin_log(alpha), "plugin_open\n");
}

TEST_F(PluginRegistryTest, NamesAreSortedAndIndexed)
{
    use_modules("good");
    RURU_TX_MANAGER manager(nullptr);
    QString name = QStringLiteral("unchanged");
    EXPECT_TRUE(manager.get_plugin_name(0, &name));
    // The sort is by character code and so case-sensitive: "B" (66) comes before "a" (97). A sort
    // that ignored case would put "alpha" at index 0.
    EXPECT_EQ(name, QStringLiteral("Bravo"));
    EXPECT_TRUE(manager.get_plugin_name(1, &name));
    EXPECT_EQ(name, QStringLiteral("alpha"));
    // A marker text: a failed lookup must return false and also leave the caller's string alone.
    // Index 5 lies past the two names, and -1 lies below the first.
    name = QStringLiteral("unchanged");
    EXPECT_FALSE(manager.get_plugin_name(5, &name));
    EXPECT_FALSE(manager.get_plugin_name(-1, &name));
    EXPECT_EQ(name, QStringLiteral("unchanged"));
    // No plug-in "gamma" is installed in this folder, so there is no text to show and the call
    // reports false.
    EXPECT_FALSE(manager.show_plugin_error_msg(QStringLiteral("gamma")));
    // A plug-in without an error text shows nothing.
    EXPECT_FALSE(manager.show_plugin_error_msg(QStringLiteral("alpha")));
    EXPECT_TRUE(box_texts().empty());
}

// The initialisers of a table are three strings, followed by a pointer and a count each for the
// nodes, the user options and the internal options.
struct TableCase {
    bool valid;
    PLUGIN_MNEMONIC_TABLE table;
};

TEST_F(PluginRegistryTest, TableDescriptionsWithBadCountsOrPointersAreRefused)
{
    // The second node has no second string and still appears in a valid row, so that string may be
    // null. The first string may not, which the unnamed node shows.
    static const PLUGIN_MNEMONIC_NODE nodes[] = {{"a", ""}, {"b", nullptr}};
    static const PLUGIN_MNEMONIC_NODE unnamed[] = {{nullptr, "x"}};
    static const PLUGIN_USER_OPTION options[] = {{"o", "d", "number"}};
    static const PLUGIN_INTERNAL_OPTION internal[] = {{"k", "v"}};
    // The two valid rows mark what is allowed: a null third string, and null arrays as long as
    // their counts are 0. The refused rows then break one rule each: a negative count for each of
    // the three arrays, a null node array with a count of 2, a node without a name, and a null
    // first string.
    const TableCase cases[] = {
        {true, {"t", "bus", "alias", nodes, 2, options, 1, internal, 1}},
        {true, {"t", "bus", nullptr, nullptr, 0, nullptr, 0, nullptr, 0}},
        {false, {"t", "bus", "alias", nodes, -1, options, 1, internal, 1}},
        {false, {"t", "bus", "alias", nodes, 2, options, -3, internal, 1}},
        {false, {"t", "bus", "alias", nodes, 2, options, 1, internal, -1}},
        {false, {"t", "bus", "alias", nullptr, 2, options, 1, internal, 1}},
        {false, {"t", "bus", "alias", unnamed, 1, nullptr, 0, nullptr, 0}},
        {false, {nullptr, "bus", "alias", nodes, 2, nullptr, 0, nullptr, 0}},
    };
    // Counts by index so that the trace gives the number of the failing row.
    for (std::size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ruru_plugin_table_is_valid(cases[i].table), cases[i].valid);
    }
}

// ----------------------------------------------------------------------------------------
class PluginTablesTest : public PluginFixture {
protected:
    void SetUp() override
    {
        PluginFixture::SetUp();
        // The folder has to be set before open_frame, since plug-ins are looked for when the first
        // manager comes up.
        use_modules("good");
        m_manager = open_frame();
        m_alpha = library("good", "alpha");
    }
    // Asks the manager anew on each call, so tests that switch to a new document or activate
    // another set do not hold on to an earlier list.
    SDR_TX_TRIGGER* trigger() { return m_manager->get_trigger_nodes(-1); }
    SDR_TX_PLUGIN_MNEMONICS_INFO* info(int row) { return trigger()->get_mnemonics_plugin_info(row); }
    // The plug-in's calls since the last look.
    std::string calls()
    {
        const std::string all = plugin_log(m_alpha);
        // With 10 characters seen and 25 in the log, this returns the last 15. The min covers a
        // log that has become shorter, because substr throws when its start lies past the end.
        const std::string fresh = all.substr(std::min(m_seen, all.size()));
        m_seen = all.size();
        return fresh;
    }

    RURU_TX_MANAGER* m_manager = nullptr;
    std::string m_alpha;
    // Length of the log already handed out. It starts at 0, so the first look also returns the
    // lines written while loading; tests call calls() once and ignore the result before the step
    // they check.
    std::size_t m_seen = 0;
};

// The result and the opened flag are separate on purpose. A table that cannot be opened still
// gives true, and false appears just where an open table refuses its options.
struct ReopenCase {
    PLUGIN_GROUP group;
    bool result;
    bool opened;
    std::string calls;
    std::vector<std::string> boxes;
};

TEST_F(PluginTablesTest, ReopeningPassesStoredOptionsAndShowsEachComplaint)
{
    // A complaint that fills the plug-in's buffer up to its terminating zero; it has to reach the
    // box uncut.
    const std::string filled(PLUGIN_BUFFER_SIZE - 1, 'e');
    // The log lists internal options after the table name and joins user options with a bar. A
    // group without user options gets no options call, nor does one whose table did not open. In
    // the "bad" row the general refusal is shown first, then one box for each refused option by
    // index: 0 and 2, while the "x" at 1 passes. A warning shows a box but keeps the result true.
    const ReopenCase cases[] = {
        {{"alpha", "tbl", {"ok", "7"}, {{"key", "v1"}}}, true, true, "open tbl key=v1\noptions tbl ok|7\n", {}},
        {{"alpha", "tbl", {}, {}}, true, true, "open tbl\n", {}},
        {{"alpha", "tbl", {"warn", "7"}, {}}, true, true, "open tbl\noptions tbl warn|7\n", {"0: warn noted"}},
        {{"alpha", "tbl", {"bad", "x", "bad"}, {}},
         false,
         true,
         "open tbl\noptions tbl bad|x|bad\n",
         {"options refused", "0: bad is not allowed", "2: bad is not allowed"}},
        {{"alpha", "tbl", {"fill"}, {}}, true, true, "open tbl\noptions tbl fill\n", {filled}},
        {{"alpha", "missing", {"ok"}, {}}, true, false, "open missing\n", {"table missing is gone"}},
        {{"alpha", "silent", {"ok"}, {}}, true, false, "open silent\n", {}},
        {{"gamma", "tbl", {"ok"}, {}}, true, false, "", {}},
    };
    for (const ReopenCase& c : cases) {
        SCOPED_TRACE(std::string(c.group.plugin) + " " + c.group.table);
        // A new document for each case keeps the groups of earlier cases from being reopened along
        // with this one.
        ASSERT_TRUE(m_manager->new_document(nullptr));
        host_test::reset();
        calls();
        for (std::size_t i = 0; i < c.boxes.size(); ++i)
            host_test::push_answers({1});
        const int row = add_plugin_group(trigger(), c.group);
        // A copy and not a pointer, taken before the tables are opened, so that the comparison
        // below has the earlier state to go by.
        const SDR_TX_PLUGIN_MNEMONICS_INFO stored = *info(row);

        EXPECT_EQ(m_manager->open_plugin_mnemonic_tables(), c.result);
        EXPECT_EQ(calls(), c.calls);
        EXPECT_EQ(box_texts(), c.boxes);
        EXPECT_EQ(info(row)->m_table_handle != nullptr, c.opened);
        // Reopening changes nothing that the setup keeps.
        EXPECT_TRUE(*info(row) == stored);
        for (const auto& f : host_test::failures())
            ADD_FAILURE() << f;
    }
}

TEST_F(PluginTablesTest, ReopeningVisitsTheTriggerListThenTheDataList)
{
    // The data group is added first on purpose. The log still has to begin with "in_setup", which
    // shows that the order comes from the lists and not from the order of insertion.
    add_plugin_group(m_manager->get_signal_nodes(-1), {"alpha", "in_data", {}, {}});
    add_plugin_group(trigger(), {"alpha", "in_setup", {}, {}});
    calls();
    EXPECT_TRUE(m_manager->open_plugin_mnemonic_tables());
    EXPECT_EQ(calls(), "open in_setup\nopen in_data\n");
    // Activating a set and trigger gives their groups fresh tables too.
    EXPECT_TRUE(m_manager->set_active(QStringLiteral("set_1"), QStringLiteral("trig_1"), QString()));
    EXPECT_EQ(calls(), "open in_setup\nopen in_data\n");
}

// Saves a bound group and opens the file in a second frame. The plug-in must get the same internal
// and user options there without a separate call to open the tables.
TEST_F(PluginTablesTest, OpeningASavedSetupOpensItsTablesWithTheStoredOptions)
{
    const int row = add_plugin_group(trigger(), {"alpha", "tbl", {"ok", "/tmp/opcodes.txt"}, {{"key", "v1"}}});
    ASSERT_TRUE(info(row)->set_trigger_condition_symbol(0, "sym_1"));
    const QString file = m_dir.filePath(QStringLiteral("plugin.lmx"));
    ASSERT_TRUE(m_manager->save_document(file.toUtf8().constData()));

    RURU_TX_MANAGER* other = open_frame();
    // Both managers use the same loaded library, so the second one's calls land in the log read
    // here. Earlier lines are dropped first, so that what follows comes from opening the document.
    calls();
    ASSERT_TRUE(other->open_document(file.toUtf8().constData()));
    EXPECT_EQ(calls(), "open tbl key=v1\noptions tbl ok|/tmp/opcodes.txt\n");
    SDR_TX_PLUGIN_MNEMONICS_INFO* reopened = other->get_trigger_nodes(-1)->get_mnemonics_plugin_info(row);
    ASSERT_NE(reopened, nullptr);
    EXPECT_NE(reopened->m_table_handle, nullptr);
    EXPECT_NE(reopened->m_table_handle, info(row)->m_table_handle);
    QString symbol;
    // The condition symbol set before saving has to come back for the same row and level, which
    // shows that it travels in the file.
    EXPECT_TRUE(other->get_plugin_trigger_condition_symbol(&symbol, row, 0, -1));
    EXPECT_EQ(symbol, QStringLiteral("sym_1"));
}

// Lookups run in two directions: from a bus value to its symbol, logged as "display", and from a
// symbol to its bit pattern, logged as "trigger".
TEST_F(PluginTablesTest, ValuesAndPatternsComeFromTheGroupsTable)
{
    const int row = add_plugin_group(trigger(), {"alpha", "tbl", {}, {}});
    ASSERT_TRUE(m_manager->open_plugin_mnemonic_tables());
    calls();

    QString text;
    EXPECT_TRUE(m_manager->get_plugin_mnemonic(&text, "101", row, nullptr));
    EXPECT_EQ(text, QStringLiteral("sym_101"));
    EXPECT_TRUE(m_manager->get_plugin_mnemonic(&text, "011", row, trigger()));
    EXPECT_EQ(text, QStringLiteral("sym_011"));
    // A symbol that fills the whole buffer is cut to what the buffer holds.
    EXPECT_TRUE(m_manager->get_plugin_mnemonic(&text, "fill", row, nullptr));
    EXPECT_EQ(text, QString(PLUGIN_BUFFER_SIZE - 1, QLatin1Char('y')));
    // A failed display lookup stays silent.
    text = QStringLiteral("unchanged");
    EXPECT_FALSE(m_manager->get_plugin_mnemonic(&text, "none", row, nullptr));
    EXPECT_EQ(text, QStringLiteral("unchanged"));

    EXPECT_TRUE(m_manager->get_plugin_trigger(&text, "sym_110", row, -1));
    EXPECT_EQ(text, QStringLiteral("110"));
    // Unlike a failed display lookup, a failed pattern lookup shows the plug-in's text in a box,
    // so an answer is needed here.
    host_test::push_answers({1});
    EXPECT_FALSE(m_manager->get_plugin_trigger(&text, "HALT", row, -1));
    EXPECT_EQ(box_texts(), std::vector<std::string>{"no pattern for HALT"});

    EXPECT_TRUE(m_manager->refresh_plugin_mnemonics(row, trigger()));
    // Each lookup reaches the plug-in once, the failed ones included, and in the order made above.
    EXPECT_EQ(calls(), "display tbl 101\ndisplay tbl 011\ndisplay tbl fill\ndisplay tbl none\n"
                       "trigger tbl sym_110\ntrigger tbl HALT\nrefresh tbl\n");

    // Member rows are no plug-in buses.
    EXPECT_FALSE(m_manager->get_plugin_mnemonic(&text, "101", row + 1, nullptr));
    EXPECT_FALSE(m_manager->refresh_plugin_mnemonics(row + 1, trigger()));
    // The expected internal error has to be announced before the call that raises it.
    host_test::expect_internal_error("sdr_tx_signal_nodes != NULL");
    EXPECT_FALSE(m_manager->refresh_plugin_mnemonics(row, nullptr));
}

// Two ways to end up without a table: "gamma" is not installed, and "silent" is a table that
// "alpha" declines to open without giving a text. Both groups have to behave alike.
TEST_F(PluginTablesTest, GroupsWithoutAnOpenTableOrAnInstalledPluginGiveNothing)
{
    const int missing = add_plugin_group(trigger(), {"gamma", "tbl", {"ok"}, {}});
    const int closed = add_plugin_group(trigger(), {"alpha", "silent", {"ok"}, {}});
    ASSERT_TRUE(m_manager->open_plugin_mnemonic_tables());
    // Drops the attempt to open "silent", so that the empty log checked at the end speaks for the
    // loop alone.
    calls();
    QString text;
    for (int row : {missing, closed}) {
        SCOPED_TRACE(row);
        EXPECT_FALSE(m_manager->get_plugin_mnemonic(&text, "101", row, nullptr));
        EXPECT_FALSE(m_manager->get_plugin_trigger(&text, "sym_1", row, -1));
        EXPECT_FALSE(m_manager->refresh_plugin_mnemonics(row, trigger()));
        // Edited options are stored with the group; with no table to judge them nobody is
        // asked (a plug-in would get no table to set them on).
        std::unique_ptr<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT> record(m_manager->get_plugin_struct(row));
        ASSERT_NE(record, nullptr);
        ASSERT_EQ(record->m_user_options.size(), 1);
        // With an open table "alpha" refuses this value. Here the call gives true and no error
        // text, yet the stored option read back below has changed.
        record->m_user_options[0]->m_value = "bad";
        EXPECT_TRUE(m_manager->set_plugin_user_options({record.get()}));
        EXPECT_TRUE(record->m_user_options[0]->m_error.isEmpty());
        const char* value = nullptr;
        ASSERT_TRUE(info(row)->get_user_option_at(0, nullptr, &value, nullptr, nullptr));
        EXPECT_STREQ(value, "bad");
    }
    // Nothing reached the plug-in, and a group of a missing plug-in keeps what it stored.
    EXPECT_EQ(calls(), "");
    EXPECT_TRUE(box_texts().empty());
    int width = 0;
    // Width and table name come from what the group has stored, as no plug-in is there to supply
    // them.
    EXPECT_TRUE(m_manager->get_plugin_mnemonic_width(&width, missing));
    EXPECT_EQ(width, 3);
    EXPECT_TRUE(m_manager->get_plugin_mnemonic_table_name_menu_string(&text, missing, nullptr));
    EXPECT_EQ(text, QStringLiteral("tbl : width = 3"));
}

TEST_F(PluginTablesTest, TriggerConditionSymbolsAreKeptPerLevel)
{
    const int row = add_plugin_group(trigger(), {"alpha", "tbl", {}, {}});
    QString symbol;
    EXPECT_TRUE(m_manager->set_plugin_trigger_condition_symbol(QStringLiteral("sym_7"), row, 1, -1));
    EXPECT_TRUE(m_manager->get_plugin_trigger_condition_symbol(&symbol, row, 1, -1));
    EXPECT_EQ(symbol, QStringLiteral("sym_7"));
    // Level 0 was never set: the call still succeeds and gives an empty string, so the symbol at
    // level 1 has not leaked into it.
    EXPECT_TRUE(m_manager->get_plugin_trigger_condition_symbol(&symbol, row, 0, -1));
    EXPECT_EQ(symbol, QString());

    // Storage-qualifier levels hold no symbol.
    symbol = QStringLiteral("unchanged");
    // Levels -3 to -1 are accepted in both directions but store nothing. A true result therefore
    // does not mean that the output string was written, which the marker text shows.
    EXPECT_TRUE(m_manager->set_plugin_trigger_condition_symbol(QStringLiteral("x"), row, -2, -1));
    EXPECT_TRUE(m_manager->get_plugin_trigger_condition_symbol(&symbol, row, -2, -1));
    EXPECT_EQ(symbol, QStringLiteral("unchanged"));
    host_test::expect_internal_error("nTriggerLevel >= -3 && nTriggerLevel <= -1");
    // Level -4 is just outside the accepted range: it raises the internal error but still returns
    // true, unlike the rows that are no plug-in bus.
    EXPECT_TRUE(m_manager->set_plugin_trigger_condition_symbol(QStringLiteral("x"), row, -4, -1));

    // Not a plug-in bus.
    EXPECT_FALSE(m_manager->set_plugin_trigger_condition_symbol(QStringLiteral("x"), row + 1, 0, -1));
    EXPECT_FALSE(m_manager->get_plugin_trigger_condition_symbol(&symbol, row + 1, 0, -1));
    host_test::expect_internal_error("this->get_node_group_display_type(node_index, &display_type, nInstanceIndex)");
    // Row 99 does not exist, which counts as an internal error; a member row, as above, is refused
    // without one.
    EXPECT_FALSE(m_manager->set_plugin_trigger_condition_symbol(QStringLiteral("x"), 99, 0, -1));
}

TEST_F(PluginTablesTest, IndicesPastTheStoredMnemonicTablesArePluginTables)
{
    SDR_DATA_MNEMONICS* mnemonics = m_manager->get_tx_session()->get_data_session()->get_mnemonics();
    ASSERT_NE(mnemonics->create_table("t1", 3), nullptr);
    ASSERT_NE(mnemonics->create_table("t2", 3), nullptr);
    EXPECT_FALSE(m_manager->is_plugin_mnemonic_table(0));
    EXPECT_FALSE(m_manager->is_plugin_mnemonic_table(1));
    // Two stored tables take the indices 0 and 1, so 2 is the first index that counts as a plug-in
    // table.
    EXPECT_TRUE(m_manager->is_plugin_mnemonic_table(2));
}

// Follows an edit of the options: fetch a record, change its values, hand it back, then read the
// verdict from each option's m_error and the stored value from the group.
TEST_F(PluginTablesTest, UserOptionsGoToThePluginAndStayWithTheGroup)
{
    const int row = add_plugin_group(trigger(), {"alpha", "tbl", {"ok", "/a"}, {{"key", "v1"}}});
    ASSERT_TRUE(m_manager->open_plugin_mnemonic_tables());
    calls();
    // The caller owns the returned record, hence the unique_ptr. For a row that is no plug-in bus
    // the result is null.
    std::unique_ptr<RURU_TX_MANAGER::RURU_PLUGIN_STRUCT> record(m_manager->get_plugin_struct(row));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->m_plugin_name, QStringLiteral("alpha"));
    EXPECT_EQ(record->m_table_name, QStringLiteral("tbl"));
    ASSERT_EQ(record->m_user_options.size(), 2);
    EXPECT_EQ(record->m_user_options[1]->m_type, QStringLiteral("file"));
    EXPECT_EQ(record->m_user_options[1]->m_description, QStringLiteral("option 1"));
    ASSERT_EQ(record->m_internal_options.size(), 1);
    EXPECT_STREQ(record->m_internal_options[0].value, "v1");
    EXPECT_EQ(record->m_bus, nullptr);
    EXPECT_EQ(m_manager->get_plugin_struct(row + 1), nullptr);

    record->m_user_options[0]->m_value = "bad";
    record->m_user_options[1]->m_value = "warn";
    // One answer is queued although two options draw a complaint; the text for each option comes
    // back in the record.
    host_test::push_answers({1});
    EXPECT_FALSE(m_manager->set_plugin_user_options({record.get()}));
    EXPECT_EQ(calls(), "options tbl bad|warn\n");
    EXPECT_EQ(record->m_user_options[0]->m_error, QByteArray("0: bad is not allowed"));
    EXPECT_EQ(record->m_user_options[1]->m_error, QByteArray("1: warn noted"));
    // The edited values are stored with the setup whatever the plug-in said.
    const char* value = nullptr;
    ASSERT_TRUE(info(row)->get_user_option_at(0, nullptr, &value, nullptr, nullptr));
    EXPECT_STREQ(value, "bad");

    // The same record is used again, so this round also checks that error texts of the previous
    // round are cleared.
    record->m_user_options[0]->m_value = "ok";
    record->m_user_options[1]->m_value = "/b";
    EXPECT_TRUE(m_manager->set_plugin_user_options({record.get()}));
    EXPECT_TRUE(record->m_user_options[0]->m_error.isEmpty());
    EXPECT_TRUE(record->m_user_options[1]->m_error.isEmpty());
    SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type = SDR_PLUGIN_OPTION_STRING;
    ASSERT_TRUE(info(row)->get_user_option_at(1, nullptr, &value, &type, nullptr));
    EXPECT_STREQ(value, "/b");
    // The new value leaves the option's type as it was: "file" as text in the record,
    // SDR_PLUGIN_OPTION_FILE in the group.
    EXPECT_EQ(type, SDR_PLUGIN_OPTION_FILE);
}

}  // namespace
