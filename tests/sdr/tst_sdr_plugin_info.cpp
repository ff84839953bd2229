// The plug-in binding of a node group: made with display type 12, saved with the setup
// (all but the table handle), undone with the instance.

#include "sdr_test_support.h"

namespace {

// Every test starts from one session whose first trigger holds a three-bit group and a loose row.
// The tests switch the group to the plug-in display type, which gives it a binding, fill that
// through bind, and then check what survives a display change, a save and reload, or an undo.
class PluginInfoTest : public SdrFixture {
protected:
    void SetUp() override
    {
        SdrFixture::SetUp();
        ASSERT_TRUE(m_t.session.create_session(nullptr));
        T = m_t.session.get_trigger_at(0);
        for (const char* name : {"op[2]", "op[1]", "op[0]", "lone"})
            T->insert(name, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        // Grouping puts a new row in front of its members: row 0 is the group, rows 1 to 3 are
        // op[2] to op[0], and "lone" moves from 3 to 4.
        ASSERT_TRUE(T->group_node(0, 2, 0));
    }
    void bind(SDR_TX_PLUGIN_MNEMONICS_INFO* info)
    {
        info->set_plugin_name("dec");
        info->set_table_name("ops");
        info->set_width(3);
        info->set_static_plugin_mnemonics_table_id(4);
        info->set_trigger_condition_symbol(2, "ADD");
        info->add_user_option("file", "/x/ops.txt", SDR_PLUGIN_OPTION_FILE, "Opcode file");
        // Empty value and description, so the round trip through the file also covers an option
        // with nothing but a name.
        info->add_user_option("label", "", SDR_PLUGIN_OPTION_STRING, "");
        info->add_internal_option("format", "1");
        // Any non-null pointer will do: it lets a test tell a handle that was kept from one that
        // was dropped.
        info->m_table_handle = info;
    }

    TEST_SESSION m_t;
    SDR_TX_TRIGGER* T = nullptr;
};

TEST_F(PluginInfoTest, OnlyGroupsShownThroughAPluginHaveABinding)
{
    EXPECT_EQ(T->get_mnemonics_plugin_info(0), nullptr);
    // The display type is accepted on a row that is no group, yet gives it no binding.
    ASSERT_TRUE(T->set_node_group_display_type(4, SDR_GTYPE_PLUGIN));
    EXPECT_EQ(T->get_mnemonics_plugin_info(4), nullptr);  // a standalone row
    ASSERT_TRUE(T->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = T->get_mnemonics_plugin_info(0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->get_static_plugin_mnemonics_table_id(), -1);
    EXPECT_EQ(info->m_table_handle, nullptr);
    bind(info);
    // Another display type keeps the binding for the way back.
    ASSERT_TRUE(T->set_node_group_display_type(0, SDR_GTYPE_HEXADECIMAL));
    ASSERT_TRUE(T->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    EXPECT_EQ(std::string(T->get_mnemonics_plugin_info(0)->get_table_name()), "ops");
    EXPECT_EQ(T->get_mnemonics_plugin_info(99), nullptr);
    // Three lookups above return null, but the whole test may raise only one contract warning.
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

TEST_F(PluginInfoTest, BindingsComeBackFromTheFileWithoutTheirHandle)
{
    ASSERT_TRUE(T->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    bind(T->get_mnemonics_plugin_info(0));
    // A copy by value, with its handle still set.
    const SDR_TX_PLUGIN_MNEMONICS_INFO saved = *T->get_mnemonics_plugin_info(0);
    const std::string file = path("plugin.lmx");
    ASSERT_TRUE(m_t.session.save_session(file.c_str()));

    TEST_SESSION other;
    ASSERT_TRUE(other.session.open_session(file.c_str()));
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = other.session.get_trigger_at(0)->get_mnemonics_plugin_info(0);
    ASSERT_NE(info, nullptr);
    // The saved copy has a handle and the loaded binding has none, so equality must leave the
    // handle out.
    EXPECT_TRUE(*info == saved);
    EXPECT_EQ(info->m_table_handle, nullptr);
    EXPECT_EQ(std::string(info->get_trigger_condition_symbol(2)), "ADD");
    const char* name = nullptr;
    const char* value = nullptr;
    const char* description = nullptr;
    SDR_DATA_MNEMONICS_PLUGIN_OPTION_TYPE type = SDR_PLUGIN_OPTION_STRING;
    ASSERT_TRUE(info->get_user_option_at(0, &name, &value, &type, &description));
    EXPECT_EQ(std::string(name) + "=" + value + " " + description, "file=/x/ops.txt Opcode file");
    EXPECT_EQ(type, SDR_PLUGIN_OPTION_FILE);
    EXPECT_EQ(host_test::canonical_text(&other.session), host_test::canonical_text(&m_t.session));
}

TEST_F(PluginInfoTest, UndoRestoresTheOptionsAndAHandleChangeIsNoEdit)
{
    ASSERT_TRUE(T->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    bind(T->get_mnemonics_plugin_info(0));
    SDR_TX_INSTANCE* inst = m_t.session.get_instance_at(0);
    // Taken after bind, so that the depth measures only the two actions below.
    const int depth = host_test::undo_depth(inst);

    inst->begin_action();
    T->get_mnemonics_plugin_info(0)->m_table_handle = nullptr;
    inst->end_action();
    EXPECT_EQ(host_test::undo_depth(inst), depth);

    inst->begin_action();
    T->get_mnemonics_plugin_info(0)->reset_user_option();
    inst->end_action();
    ASSERT_EQ(host_test::undo_depth(inst), depth + 1);
    ASSERT_TRUE(inst->undo());
    // The two user options from bind are back; the binding is looked up afresh instead of through
    // a pointer from before the undo.
    EXPECT_EQ(T->get_mnemonics_plugin_info(0)->get_user_option_count(), 2);
}

TEST_F(PluginInfoTest, BadLevelsAndIndicesAreContractViolations)
{
    ASSERT_TRUE(T->set_node_group_display_type(0, SDR_GTYPE_PLUGIN));
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = T->get_mnemonics_plugin_info(0);
    EXPECT_FALSE(info->set_trigger_condition_symbol(SDR_MAX_TRIGGER_LEVELS, "x"));
    EXPECT_STREQ(info->get_trigger_condition_symbol(-1), "");
    // A new binding has no options, so even index 0 is out of range. Each of the four refused
    // calls adds one warning.
    EXPECT_FALSE(info->get_user_option_at(0, nullptr, nullptr, nullptr, nullptr));
    EXPECT_FALSE(info->get_internal_option_at(0, nullptr, nullptr));
    EXPECT_EQ(host_test::contract_warnings().size(), 4u);
}

TEST_F(PluginInfoTest, ABindingOnARowThatIsNoGroupIsADamagedFile)
{
    const std::string file = path("bad.lmx");
    ASSERT_TRUE(m_t.session.save_session(file.c_str()));
    std::string text = host_test::canonical_text(&m_t.session);
    const std::size_t row = text.find("name=\"lone\"");
    ASSERT_NE(row, std::string::npos);
    // Searching from the row's name finds the end of that same element, which has to be
    // self-closing for the edit to work.
    const std::size_t end = text.find("/>", row);
    ASSERT_NE(end, std::string::npos);
    // The two characters "/>" give way to ">", a plugin child and "</row>". The XML stays well
    // formed, so opening fails over the binding's place and not over syntax.
    text.replace(end, 2, "><plugin name=\"dec\" table=\"ops\" width=\"1\"/></row>");
    ASSERT_TRUE(host_test::write_lmx(file, text));
    TEST_SESSION other;
    EXPECT_FALSE(other.session.open_session(file.c_str()));
    expect_open_error(file);
}

}  // namespace
