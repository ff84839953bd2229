/*
 * Checks the mnemonic tables, which give names to the bit patterns of a bus. The session holds the
 * tables, while the bus stores a display type and a table name; a table recreated under the same
 * name therefore changes what the bus shows without a new binding. Plug-in buses differ: their
 * name and width come from plug-in info, and their symbols from a table kept in the log. The tests
 * create tables through the manager, then read the binding and the symbols back through the
 * manager, the trigger's list and the session.
 */
#include "nodes_fixture.h"

namespace {

// A bus b of b[1], b[0] (row 0), a standalone x, and the session's mnemonic tables.
class MnemonicTest : public NodesFixture {
protected:
    // Grouping rows 0 and 1 turns them into one bus at row 0, two bits wide; the tests address it
    // as row 0.
    void SetUp() override
    {
        NodesFixture::SetUp();
        add_nodes({"b[1]", "b[0]", "x"});
        ASSERT_TRUE(manager()->group_node(0, 1));
        ASSERT_TRUE(manager()->rename_group(0, QStringLiteral("b")));
        take_hints();
    }
    SDR_DATA_MNEMONICS* tables() const { return manager()->get_tx_session()->get_data_session()->get_mnemonics(); }
    // Lists the entries in table order as "symbol=pattern", so that one comparison covers content,
    // order and number.
    static std::string entries(const SDR_DATA_MNEMONICS_TABLE* table)
    {
        std::string text;
        for (int i = 0; i < table->get_num_entries(); ++i)
            text += std::string(i ? " " : "") + table->get_symbol_at(i) + "=" + table->get_value_at(i);
        return text;
    }
};

TEST_F(MnemonicTest, RecreatingATableReplacesItsEntries)
{
    // Symbols and patterns are paired by position. The call creates the table and also binds the
    // bus, setting its display type and table name.
    manager()->create_mnemonic_table(0, QStringLiteral("st"), {"IDLE", "RUN"}, {"01", "10"});
    ASSERT_NE(tables()->find_table("st"), nullptr);
    EXPECT_EQ(entries(tables()->find_table("st")), "IDLE=01 RUN=10");
    SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_GTYPE_INVALID;
    EXPECT_TRUE(manager()->get_node_group_display_type(0, &type));
    EXPECT_EQ(type, SDR_GTYPE_MNEMONICS);
    QString name;
    EXPECT_TRUE(manager()->get_node_mnemonics_table_name(0, &name));
    EXPECT_EQ(name, QStringLiteral("st"));
    take_hints();

    // The bus is bound to the name already: no second binding, so no notification at all.
    manager()->create_mnemonic_table(0, QStringLiteral("st"), {"DONE", "LOAD", "WAIT"}, {"11", "00", "0X"});
    // The old table was replaced and not joined by a second one of the same name.
    EXPECT_EQ(tables()->get_num_tables(), 1);
    EXPECT_EQ(entries(tables()->find_table("st")), "DONE=11 LOAD=00 WAIT=0X");
    EXPECT_TRUE(take_hints().empty());

    // with_list passes the trigger's list explicitly and otherwise null; the lookup must work both
    // ways.
    struct Case { const char* value; bool with_list; const char* symbol; };
    // X in a pattern fits either bit, so 01 finds WAIT=0X. 00 fits LOAD=00 as well as WAIT=0X and
    // gives LOAD. 10 fits no entry: the call still succeeds, with an empty symbol.
    const Case cases[] = {
        {"11", false, "DONE"}, {"01", true, "WAIT"}, {"10", false, ""}, {"00", true, "LOAD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The marker shows whether the call wrote the symbol, which matters for the value that
        // fits nothing.
        QString symbol = QStringLiteral("?");
        EXPECT_TRUE(manager()->get_node_mnemonics_symbol(0, QString::fromLatin1(c.value), &symbol,
                                                         c.with_list ? trigger() : nullptr));
        EXPECT_EQ(symbol.toStdString(), c.symbol);
    }
    int width = 0;
    EXPECT_TRUE(manager()->get_node_mnemonics_width(0, &width));
    EXPECT_EQ(width, 2);
    EXPECT_TRUE(manager()->set_node_mnemonics_symbol(0, QStringLiteral("10"), QStringLiteral("RUN")));
    // One bit does not fit a table that is two wide, so the entry is refused.
    EXPECT_FALSE(manager()->set_node_mnemonics_symbol(0, QStringLiteral("1"), QStringLiteral("BAD")));
}

TEST_F(MnemonicTest, EmptyListsStillBindTheBus)
{
    // A table of width 0 with no entries, and the bus bound to it; nothing is reported.
    manager()->create_mnemonic_table(0, QStringLiteral("none"), {}, {});
    const SDR_DATA_MNEMONICS_TABLE* table = tables()->find_table("none");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_width(), 0);
    EXPECT_EQ(table->get_num_entries(), 0);
    EXPECT_EQ(trigger()->get_node_group_display_type(0), SDR_GTYPE_MNEMONICS);
    EXPECT_STREQ(trigger()->get_node_mnemonics_table_name(0), "none");
    // The binding follows to the linked group of the data list.
    EXPECT_STREQ(signals_list()->get_node_mnemonics_table_name(0), "none");
    // Starts at -1, so that the 0 read back is known to have been written by the call.
    int width = -1;
    EXPECT_TRUE(manager()->get_node_mnemonics_width(0, &width));
    EXPECT_EQ(width, 0);
    EXPECT_TRUE(host_test::internal_errors().empty());

    // Recreated with entries, the same name takes its width from the patterns.
    manager()->create_mnemonic_table(0, QStringLiteral("none"), {"ON"}, {"11"});
    EXPECT_EQ(entries(tables()->find_table("none")), "ON=11");
    EXPECT_EQ(tables()->get_num_tables(), 1);
}

TEST_F(MnemonicTest, ListsOfDifferentLengthsReadOnlyTheCommonPairs)
{
    // Three symbols meet two patterns: the mismatch is reported, the first two pairs are kept, and
    // C is dropped.
    host_test::expect_internal_error("node_count == pattern_list.size()");
    manager()->create_mnemonic_table(0, QStringLiteral("st"), {"A", "B", "C"}, {"01", "10"});
    EXPECT_EQ(entries(tables()->find_table("st")), "A=01 B=10");
    // The width is 2 here, as in "01"; the three bits of "100" are reported and that pair is left
    // out.
    host_test::expect_internal_error("pattern_list[i].size() == width");
    manager()->create_mnemonic_table(0, QStringLiteral("st"), {"A", "B"}, {"01", "100"});
    EXPECT_EQ(entries(tables()->find_table("st")), "A=01");
}

TEST_F(MnemonicTest, TableNamesByDisplayType)
{
    // Made directly on the session, so the bus is not bound to either table. They take the indices
    // 0 and 1 used at the end.
    ASSERT_NE(tables()->create_table("a", 2), nullptr);
    ASSERT_NE(tables()->create_table("b", 3), nullptr);
    // One display type with a stored name. result tells whether the bus has a table to show, and
    // shown is the text returned.
    struct Case {
        const char* name;
        SDR_DATA_GROUP_DISPLAY_TYPE type;
        const char* stored;  // table name stored on the group
        bool result;
        const char* shown;
    };
    const Case cases[] = {
        {"stored table", SDR_GTYPE_MNEMONICS, "a", true, "a"},
        {"stored table without a name", SDR_GTYPE_MNEMONICS, "", false, ""},
        {"hexadecimal", SDR_GTYPE_HEXADECIMAL, "a", false, ""},
        {"plug-in table", SDR_GTYPE_PLUGIN, "a", true, "opcodes : width = 3"},
    };
    // The plug-in row has to stay last, because the checks after the loop need the bus in that
    // state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(trigger()->set_node_group_display_type(0, c.type));
        ASSERT_TRUE(trigger()->set_node_mnemonics_table_name(0, c.stored));
        // The info can be null, hence the test. Where it exists, its name and width make up the
        // text "opcodes : width = 3", and the stored name "a" is not used.
        if (SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger()->get_mnemonics_plugin_info(0)) {
            info->set_table_name("opcodes");
            info->set_width(3);
        }
        QString name = QStringLiteral("?");
        // A false result still overwrites the marker, with an empty name.
        EXPECT_EQ(manager()->get_node_mnemonics_table_name(0, &name), c.result);
        EXPECT_EQ(name.toStdString(), c.shown);
    }
    // A plug-in bus has no stored table of its menu text: no entry can be added to it.
    EXPECT_FALSE(manager()->set_node_mnemonics_symbol(0, QStringLiteral("101"), QStringLiteral("ADD")));
    // The 3 comes from the plug-in info, not from the two bits of the bus or from table "a".
    int width = 0;
    EXPECT_TRUE(manager()->get_node_mnemonics_width(0, &width));
    EXPECT_EQ(width, 3);
    // Without captured symbols (static table id -1) the symbol is left alone.
    QString symbol = QStringLiteral("kept");
    EXPECT_TRUE(manager()->get_node_mnemonics_symbol(0, QStringLiteral("101"), &symbol));
    EXPECT_EQ(symbol, QStringLiteral("kept"));

    // Table indices past the stored ones stand for plug-in tables and leave the name alone.
    QString name = QStringLiteral("?");
    EXPECT_TRUE(manager()->get_mnemonics_table_name(1, &name));
    EXPECT_EQ(name, QStringLiteral("b"));
    name = QStringLiteral("?");
    // Two tables are stored, so 2 is the first index past them; the call succeeds all the same.
    EXPECT_TRUE(manager()->get_mnemonics_table_name(2, &name));
    EXPECT_EQ(name, QStringLiteral("?"));
}

TEST_F(MnemonicTest, PluginBusReadsTheSymbolsItsCaptureRecorded)
{
    ASSERT_TRUE(trigger()->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = trigger()->get_mnemonics_plugin_info(0);
    ASSERT_NE(info, nullptr);
    // The id links the bus to a table in the log; the same 4 is used below to create that table.
    info->set_static_plugin_mnemonics_table_id(4);
    ASSERT_TRUE(manager()->get_tx_session()->create_new_log(0));
    // The log was added on the session, behind the manager's back, so the cache must be refreshed
    // before the lookup.
    manager()->refresh_tx_cache();
    SDR_DATA_LOG* log = manager()->get_tx_session()->get_log_at(0, false);
    ASSERT_NE(log, nullptr);
    SDR_DATA_MNEMONICS_TABLE* seen = log->create_static_plugin_mnemonics_table(2, 4);
    ASSERT_NE(seen, nullptr);
    ASSERT_TRUE(seen->add_entry("GO", "11"));
    QString symbol;
    // No list and no log are passed: the manager finds the captured table through the id and its
    // own current log.
    EXPECT_TRUE(manager()->get_node_mnemonics_symbol(0, QStringLiteral("11"), &symbol));
    EXPECT_EQ(symbol, QStringLiteral("GO"));
}

}  // namespace
