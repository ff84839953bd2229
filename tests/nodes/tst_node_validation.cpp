#include "nodes_fixture.h"

#include "idu_partition.h"
#include "msg_base.h"

#include <functional>

namespace {

// An incrementally compiled project with three design partitions below the top one; p_lk
// cannot be changed.
const char* const PARTITIONED =
    "instance ctrl\nreg ctrl|a\nreg ctrl|b\n"
    "instance dp\nreg dp|c\n"
    "instance lk\nreg lk|e\n"
    "reg t\n"
    "partition p_ctrl ctrl type=1 netlist=source\n"
    "partition p_dp dp type=1 netlist=source\n"
    "partition p_lk lk type=1 netlist=source locked=yes\n"
    "partition Top | netlist=postfit\n";

class ValidationTest : public NodesFixture {
protected:
    void load_partitioned() { ASSERT_NO_FATAL_FAILURE(load(PARTITIONED, " incremental=on compiled=yes")); }

    static int netlist_of(const char* path)
    {
        return IDU_PARTITION_MANAGER::get_instance(0, false, false)->get_partition_by_short_hpath(path)->get_netlist_type();
    }

    // Posts both partition reports and returns the ids of every message since the last reset.
    std::vector<std::string> post_and_list()
    {
        manager()->show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
        manager()->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
        std::vector<std::string> ids;
        for (const auto& m : host_test::messages())
            ids.push_back(m.id);
        return ids;
    }
};

TEST_F(ValidationTest, DeclinedPartitionIsNotAskedAgain)
{
    ASSERT_NO_FATAL_FAILURE(load_partitioned());
    host_test::push_answers({MSG_BASE::MSG_NO});
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("ctrl|a"), SDR_TAP_POST_FITTING));
    // Same partition: listed without a question (an unanswered one would fail the test).
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("ctrl|b"), SDR_TAP_POST_FITTING));
    EXPECT_EQ(post_and_list(), (std::vector<std::string>{"YNRURU_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS",
                                                         "WRURU_POST_FITTING_INVALID_PARTITION_LIST"}));
    const auto lists = messages_of("WRURU_POST_FITTING_INVALID_PARTITION_LIST");
    EXPECT_EQ(lists[0].items, (std::vector<std::string>{"Post-fitting node \"ctrl|a\"", "Post-fitting node \"ctrl|b\""}));
    EXPECT_EQ(netlist_of("ctrl"), IDU_PARTITION::NETLIST_SOURCE);

    // Another partition, or another window, is asked again.
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_NO, MSG_BASE::MSG_NO});
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("dp|c"), SDR_TAP_POST_FITTING));
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("ctrl|a"), SDR_TAP_POST_FITTING));
    EXPECT_TRUE(m_main->get_tx_manager()->check_node_partition(QStringLiteral("ctrl|a"), SDR_TAP_POST_FITTING));
    EXPECT_EQ(messages_of("YNRURU_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS").size(), 2u);
    post_and_list();
}

TEST_F(ValidationTest, AcceptedQuestionChangesTheNetlistType)
{
    ASSERT_NO_FATAL_FAILURE(load_partitioned());
    struct Case {
        const char* name;
        const char* node;
        SDR_DATA_WIRE_TAP_MODE tap;
        std::vector<int> answers;
        std::vector<std::string> messages;
        std::vector<std::pair<const char*, int>> netlists;  // partition path, type afterwards
    };
    const Case cases[] = {
        {"locked partition: the change fails", "lk|e", SDR_TAP_POST_FITTING, {6},
         {"YNRURU_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS", "ORURU_POST_FITTING_PARTITION_NOT_SUPPORTED",
          "WRURU_POST_FITTING_INVALID_PARTITION_LIST"},
         {{"lk", 2}}},
        // Only works when the failed change above ended its modification.
        {"post-fitting node, other partitions too", "ctrl|a", SDR_TAP_POST_FITTING, {6, 6},
         {"YNRURU_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS", "YNRURU_POST_FITTING_INVALID_OTHER_PARTITION_ASSIGNMENTS",
          "IRURU_POST_FITTING_VALID_PARTITION_LIST"},
         {{"ctrl", 8}, {"dp", 8}, {"lk", 2}}},
        {"pre-synthesis node in the top partition", "t", SDR_TAP_PRE_SYNTHESIS, {6},
         {"YNRURU_PRE_SYNTHESIS_INVALID_TOP_PARTITION_ASSIGNMENT", "IRURU_PRE_SYNTHESIS_VALID_PARTITION_LIST"},
         {{"|", 2}}},
        {"post-fitting node, Post-Fit now", "dp|c", SDR_TAP_POST_FITTING, {}, {}, {{"dp", 8}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        for (int a : c.answers)
            host_test::push_answers({a});
        const bool reported = manager()->check_node_partition(QString::fromUtf8(c.node), c.tap);
        EXPECT_EQ(reported, !c.messages.empty());
        EXPECT_EQ(post_and_list(), c.messages);
        for (const auto& [path, type] : c.netlists)
            EXPECT_EQ(netlist_of(path), type) << path;
    }
    // dp is Post-Fit now; a pre-synthesis node there is asked about and changed back.
    host_test::reset();
    host_test::push_answers({MSG_BASE::MSG_YES});
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("dp|c"), SDR_TAP_PRE_SYNTHESIS));
    EXPECT_EQ(netlist_of("dp"), IDU_PARTITION::NETLIST_SOURCE);
    post_and_list();
}

TEST_F(ValidationTest, NodesThatNeedNoReport)
{
    struct Case {
        const char* name;
        const char* netlist;  // of p_ctrl
        const char* incremental;
        const char* node;
        SDR_DATA_WIRE_TAP_MODE tap;
    };
    const Case cases[] = {
        {"post-fitting node, Post-Fit partition", "postfit", "on", "ctrl|a", SDR_TAP_POST_FITTING},
        {"pre-synthesis node, Source File partition", "source", "on", "ctrl|a", SDR_TAP_PRE_SYNTHESIS},
        {"empty netlist", "empty", "on", "ctrl|a", SDR_TAP_POST_FITTING},
        {"synthesized netlist", "synth", "on", "ctrl|a", SDR_TAP_PRE_SYNTHESIS},
        {"not incremental", "source", "off", "ctrl|a", SDR_TAP_POST_FITTING},
        {"unknown node", "source", "on", "ctrl|zz", SDR_TAP_POST_FITTING},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::unload_design();
        ASSERT_NO_FATAL_FAILURE(load(std::string("instance ctrl\nreg ctrl|a\npartition p_ctrl ctrl type=1 netlist=")
                                         + c.netlist + "\n",
                                     std::string(" compiled=yes incremental=") + c.incremental));
        EXPECT_FALSE(manager()->check_node_partition(QString::fromUtf8(c.node), c.tap));
        EXPECT_TRUE(post_and_list().empty());
    }
}

TEST_F(ValidationTest, InvalidHintOnlyWhenTheStateChanges)
{
    ASSERT_NO_FATAL_FAILURE(load("reg a\ninput clk clock\n"));
    add_nodes({"a"});
    struct Step {
        const char* name;
        std::function<void()> edit;
        bool invalid;
        std::vector<unsigned> hints;
    };
    const std::vector<unsigned> changed = {0x20000411u};
    const Step steps[] = {
        {"all valid", [] {}, false, {}},
        {"a node the design lacks", [this] { add_nodes({"gone"}); }, true, changed},
        {"still invalid", [] {}, true, {}},
        {"an unknown clock too", [this] { signals_list()->set_clock_name("nope", false); }, true, {}},
        {"all valid again",
         [this] {
             trigger()->delete_node(1, 1);
             signals_list()->set_clock_name("clk", false);
         },
         false, changed},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.edit();
        take_hints();
        EXPECT_EQ(manager()->check_node_validity(-1), s.invalid);
        EXPECT_EQ(take_hints(), s.hints);
    }
    // Marks: the clock and every row are checked.
    signals_list()->set_clock_name("nope", false);
    add_nodes({"gone"});
    EXPECT_TRUE(manager()->check_node_validity(-1));
    EXPECT_TRUE(signals_list()->is_clock_invalid());
    EXPECT_FALSE(trigger()->is_node_invalid(0));
    EXPECT_TRUE(trigger()->is_node_invalid(1));
    EXPECT_TRUE(manager()->is_node_invalid(1));

    // Without a project nothing is checked, and the overall state goes back to valid.
    host_test::unload_design();
    take_hints();
    EXPECT_FALSE(manager()->check_node_validity(-1));
    EXPECT_EQ(take_hints(), changed);
}

}  // namespace
