/*
 * Checks how the manager renames, removes and expands the entries of its tree (instances, signal
 * sets, triggers and logs) and how it saves a capture as a log. Each test starts from a new
 * document, whose entry lumi_0 holds set_1 and trig_1. An action is judged by the names and counts
 * read back, by the messages that host_test gathers, and by the update hints that take_hints hands
 * over. Steps that only prepare a test are followed by a take_hints or a reset where their traces
 * would otherwise mix with those of the action.
 */
#include "manager_fixture.h"

namespace {

class ManagerLogsTest : public ManagerFixture {
protected:
    void SetUp() override
    {
        ManagerFixture::SetUp();
        ASSERT_TRUE(manager()->new_document(nullptr));
        // Creating the document sends hints of its own; they are dropped here so that a test
        // compares only what it caused.
        take_hints();
    }
};

TEST_F(ManagerLogsTest, RenamesSendTheirHintsAndRefuseDuplicates)
{
    manager()->add_instance();
    // add_instance makes the new entry current. The set and trigger renames below name no instance
    // and are read back at entry 0, so that entry must be current again.
    manager()->set_instance(0);
    take_hints();

    // The new name comes first and the old one second, in all the rename calls.
    manager()->rename_instance_set("first", "lumi_0");
    EXPECT_STREQ(manager()->get_instance_name_at(0, nullptr), "first");
    // The comparison covers order and number: an instance rename sends four hints, a set or
    // trigger rename two, and 0x80000020, the modified flag, leads in both.
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x20000049u, 0x60000010u, 0x10000020u}));

    // lumi_1 is the name of the second instance, so the rename is refused: the old name stays, one
    // message appears and no hint goes out.
    manager()->rename_instance_set("lumi_1", "first");
    EXPECT_STREQ(manager()->get_instance_name_at(0, nullptr), "first");
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].text, "Ignored duplicate name");
    EXPECT_TRUE(take_hints().empty());

    manager()->rename_signal_set("signals", "set_1");
    EXPECT_STREQ(manager()->get_signal_set_name_at(0, 0, nullptr), "signals");
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x20000008u}));
    // The set is looked up by the name it was given just above; set_1 no longer exists.
    manager()->rename_trigger_set("t", "trig_1", "signals");
    EXPECT_STREQ(manager()->get_trigger_name_at(0, 0, 0, nullptr), "t");
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x20000008u}));

    // Missing entries and empty names are ignored silently.
    host_test::reset();
    // Here the set exists and the new name is empty. The three calls after it have a usable new
    // name, but a set or log that cannot be found.
    manager()->rename_signal_set("", "signals");
    manager()->rename_signal_set("x", "nobody");
    manager()->rename_trigger_set("x", "t", "nobody");
    manager()->rename_log_set("x", "nolog", "t", "signals");
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(ManagerLogsTest, RenamingALogToASiblingsNameIsRefused)
{
    SDR_TX_SESSION* session = manager()->get_tx_session();
    session->set_gui_logging(true);
    // Two logs under the same trigger provide the sibling whose name the rename asks for.
    ASSERT_TRUE(session->create_new_log(0));
    ASSERT_TRUE(session->create_new_log(0));
    ASSERT_GE(manager()->get_num_logs(0, 0, 0), 2);
    // Both names are copied, because the checks need the old text after the renames, whatever
    // becomes of the manager's own pointers.
    const std::string first = manager()->get_log_name_at(0, 0, 0, 0);
    const std::string second = manager()->get_log_name_at(0, 0, 0, 1);
    host_test::reset();
    manager()->rename_log_set(second.c_str(), first.c_str(), "trig_1", "set_1");
    EXPECT_EQ(manager()->get_log_name_at(0, 0, 0, 0), first);
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].id, "ORURU_DUPLICATE_NAME");
    // The same log takes a free name at once, so the refusal concerned the wanted name and not the
    // log.
    manager()->rename_log_set("renamed", first.c_str(), "trig_1", "set_1");
    EXPECT_STREQ(manager()->get_log_name_at(0, 0, 0, 0), "renamed");
}

TEST_F(ManagerLogsTest, RemovingWithoutASignalSetRemovesTheInstanceUnlessItAcquires)
{
    manager()->add_instance();
    manager()->set_instance(1);
    // Any difference from IDLE_STATUS is not the point here: this one state is enough to have the
    // removal refused, with both instances kept.
    manager()->set_instance_acq_state(1, 0x4000);
    manager()->remove_log_tree_item("", nullptr, nullptr);
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 2);
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].id, "ORURU_CANT_DELETE_INSTANCE");

    manager()->set_instance_acq_state(1, RURU_TX_MANAGER::IDLE_STATUS);
    // With an empty set name the removal applies to the whole current instance. Two entries become
    // one, and entry 0 becomes current because entry 1 is gone.
    manager()->remove_log_tree_item("", nullptr, nullptr);
    EXPECT_EQ(manager()->get_tx_session()->get_num_instances(), 1);
    EXPECT_EQ(manager()->get_current_instance(), 0);
}

TEST_F(ManagerLogsTest, LogNameWithoutTriggerIsABrokenInvariant)
{
    // A log name without a trigger name fails two checks within one call, so both errors are
    // announced before it.
    host_test::expect_internal_error("log_name == NULL");
    host_test::expect_internal_error("rc");
    manager()->remove_log_tree_item("set_1", "", "capture_9");
}

TEST_F(ManagerLogsTest, DataAvailabilityWithoutALog)
{
    // The pointer starts as a non-null marker that is not dereferenced here; finding null
    // afterwards proves that the call wrote it.
    SDR_DATA_LOG* log = reinterpret_cast<SDR_DATA_LOG*>(0x1);
    EXPECT_FALSE(manager()->is_data_available(false, -1, &log));
    EXPECT_EQ(log, nullptr);
}

TEST_F(ManagerLogsTest, SaveToLogWarnsOfMissingDataAndTriggerThenGoesOn)
{
    manager()->save_to_log();
    // The texts are compared as one list, which fixes their order and shows that the missing data
    // does not stop the check of the trigger.
    std::vector<std::string> texts;
    for (const auto& m : host_test::messages())
        texts.push_back(m.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Input \"Data\" is empty", "Input \"Trigger\" is empty"}));
}

TEST_F(ManagerLogsTest, SaveToLogKeepsTheCaptureAndTellsTheLogPane)
{
    // A node and a clock supply both inputs, so the two warnings of the previous test must not
    // appear here.
    manager()->get_trigger_nodes(-1)->insert("a", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
    manager()->get_signal_nodes(-1)->set_clock_name("clk", false);
    SDR_TX_SESSION* session = manager()->get_tx_session();
    // Logging is off, so the log gained below comes from save_to_log itself and not from the
    // logging switch.
    ASSERT_FALSE(session->is_gui_logging_enabled());
    // Nothing captured yet: no log, no hint.
    manager()->save_to_log();
    EXPECT_TRUE(take_hints().empty());
    ASSERT_TRUE(session->create_new_log(0));
    session->get_log_at(0)->set_sample_depth(16);
    session->get_log_at(0)->set_wire_bit("a", 3, true);
    // The log was made directly on the session, so the manager's cache has to be refreshed before
    // it is used.
    manager()->refresh_tx_cache();
    const int before = manager()->get_num_logs(0, 0, 0);
    take_hints();
    manager()->save_to_log();
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x2000000cu, 0x80000020u}));
    // With n logs before, the new one makes n + 1 and sits at index n, which is why the next check
    // reads index before.
    EXPECT_EQ(manager()->get_num_logs(0, 0, 0), before + 1);
    // The cache follows the new log.
    EXPECT_STREQ(manager()->get_log(), manager()->get_log_name_at(0, 0, 0, before));
}

TEST_F(ManagerLogsTest, RemovingALogRefreshesTheCacheAndTheModifiedFlag)
{
    SDR_TX_SESSION* session = manager()->get_tx_session();
    session->set_gui_logging(true);
    ASSERT_TRUE(session->create_new_log(0));
    manager()->refresh_tx_cache();
    // The name is copied because the log it belongs to is removed by the very call that receives
    // it.
    const std::string name = manager()->get_log();
    take_hints();
    manager()->remove_log_tree_item("set_1", "trig_1", name.c_str());
    EXPECT_EQ(manager()->get_num_logs(0, 0, 0), 0);
    // The cached name is null without a refresh by the test: the removal has to update the cache
    // itself.
    EXPECT_EQ(manager()->get_log(), nullptr);
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
}

TEST_F(ManagerLogsTest, ExpansionFlagsByName)
{
    // The three flags (instance, signal set, trigger) after each call, as "IST" of 0 and 1.
    auto flags = [this] {
        // The flags start as false, so one that a getter leaves unwritten reads as 0.
        bool instance = false, set = false, trigger = false;
        manager()->get_instance_name_at(0, &instance);
        manager()->get_signal_set_name_at(0, 0, &set);
        manager()->get_trigger_name_at(0, 0, 0, &trigger);
        return std::string(instance ? "1" : "0") + (set ? "1" : "0") + (trigger ? "1" : "0");
    };
    struct Step { bool expanded; const char* instance; const char* set; const char* trigger; const char* flags; };
    // The steps build on each other, so their order matters: 000 becomes 100, 101, 111 and 011,
    // stays 011 through the names not found, and ends as 010.
    const Step steps[] = {
        {true, "lumi_0", "", "", "100"},              // no signal set named: the instance
        {true, "lumi_0", "set_1", "trig_1", "101"},   // all three named: the trigger
        {true, "lumi_0", "set_1", "", "111"},         // no trigger named: the signal set
        {false, "lumi_0", "", "", "011"},
        // Names that are not found change nothing, at any level.
        {false, "nobody", "", "", "011"},
        {false, "lumi_0", "no set", "", "011"},
        {false, "lumi_0", "set_1", "no trigger", "011"},
        {false, "nobody", "set_1", "trig_1", "011"},
        {false, "lumi_0", "set_1", "trig_1", "010"},
    };
    ASSERT_EQ(flags(), "000");
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.instance) + "/" + s.set + "/" + s.trigger);
        manager()->set_expanded(s.expanded, QString::fromUtf8(s.instance), QString::fromUtf8(s.set),
                                QString::fromUtf8(s.trigger));
        EXPECT_EQ(flags(), s.flags);
    }
    // Expanding and collapsing send no hint, not even the modified flag.
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(ManagerLogsTest, LoggingSwitchMarksModified)
{
    manager()->set_logging(true);
    EXPECT_TRUE(manager()->get_logging());
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x80000020u});
}

}  // namespace
