/*
 * Runs an editor manager's node checks against small scripted designs and compares the return
 * values, messages, netlist types and invalid marks with what each setup should give. The first
 * tests, and the last, ask whether a node suits the netlist type of its partition; the others ask
 * whether nodes and clock exist in the design. Questions are answered from a queue, so the answers
 * must be pushed before the call that asks. Partition findings are gathered during the checks and
 * turn into messages only when both reports are posted. Most tests walk a table of cases, and in
 * some of them the state left by one case is the start of the next.
 */
#include "nodes_fixture.h"

#include "idu_partition.h"
#include "msg_base.h"

#include <QTemporaryDir>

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
    // The second argument holds the project options. The callers wrap this call in the same
    // assertion macro, since a fatal failure leaves only the function it occurs in and the test
    // body would otherwise run on without a design.
    void load_partitioned() { ASSERT_NO_FATAL_FAILURE(load(PARTITIONED, " incremental=on compiled=yes")); }

    // Reads the type straight from the partition manager, so a test sees the real assignment and
    // not what a message claims. The result of the lookup is used unchecked: the path must name a
    // partition of the loaded design, with "|" for the top one.
    static int netlist_of(const char* path)
    {
        return IDU_PARTITION_MANAGER::get_instance(0, false, false)->get_partition_by_short_hpath(path)->get_netlist_type();
    }

    // Posts both partition reports and returns the ids of every message since the last reset.
    std::vector<std::string> post_and_list()
    {
        // The pre-synthesis report goes first, which fixes the order of the ids when both have
        // something to say. Questions asked during the checks are already in the message list, so
        // they come before the lists posted here.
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
    // No design state is left from another test, so ctrl starts with a source netlist and a
    // post-fitting node in it has to raise the question.
    ASSERT_NO_FATAL_FAILURE(load_partitioned());
    host_test::push_answers({MSG_BASE::MSG_NO});
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("ctrl|a"), SDR_TAP_POST_FITTING));
    // Same partition: listed without a question (an unanswered one would fail the test).
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("ctrl|b"), SDR_TAP_POST_FITTING));
    // Two nodes were checked but there is one question and one list. The return value was true
    // both times, because a declined node still counts as reported.
    EXPECT_EQ(post_and_list(), (std::vector<std::string>{"YNRURU_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS",
                                                         "WRURU_POST_FITTING_INVALID_PARTITION_LIST"}));
    const auto lists = messages_of("WRURU_POST_FITTING_INVALID_PARTITION_LIST");
    EXPECT_EQ(lists[0].items, (std::vector<std::string>{"Post-fitting node \"ctrl|a\"", "Post-fitting node \"ctrl|b\""}));
    EXPECT_EQ(netlist_of("ctrl"), IDU_PARTITION::NETLIST_SOURCE);

    // Another partition, or another window, is asked again.
    host_test::reset();
    // Two answers serve three calls. The middle call, ctrl|a in the first window, meets the
    // partition already declined there and must pass without a question, even though its report
    // has been posted in the meantime.
    host_test::push_answers({MSG_BASE::MSG_NO, MSG_BASE::MSG_NO});
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("dp|c"), SDR_TAP_POST_FITTING));
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("ctrl|a"), SDR_TAP_POST_FITTING));
    EXPECT_TRUE(m_main->get_tx_manager()->check_node_partition(QStringLiteral("ctrl|a"), SDR_TAP_POST_FITTING));
    EXPECT_EQ(messages_of("YNRURU_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS").size(), 2u);
    // Posts what the three checks gathered so that nothing is pending when the test ends. The ids
    // are of no interest here.
    post_and_list();
}

TEST_F(ValidationTest, AcceptedQuestionChangesTheNetlistType)
{
    // Loaded once for all cases, so netlist types carry over from case to case and the order of
    // the table matters.
    ASSERT_NO_FATAL_FAILURE(load_partitioned());
    struct Case {
        const char* name;
        const char* node;
        SDR_DATA_WIRE_TAP_MODE tap;
        std::vector<int> answers;
        std::vector<std::string> messages;
        std::vector<std::pair<const char*, int>> netlists;  // partition path, type afterwards
    };
    // 2 is the type lk keeps from its source netlist and 8 is what a partition reads once changed
    // to Post-Fit. The second case takes two answers: one for ctrl and one for the other
    // partitions, which moves dp to 8 as well while locked lk stays at 2. The last case depends on
    // that: dp|c then fits its partition, so it asks nothing and reports nothing.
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
        // Drops the messages of the previous case, since the comparison below covers the whole
        // list since the last reset.
        host_test::reset();
        for (int a : c.answers)
            host_test::push_answers({a});
        const bool reported = manager()->check_node_partition(QString::fromUtf8(c.node), c.tap);
        // The check returns true whenever the node led to a message, including the cases where the
        // question was accepted and the partition was changed successfully.
        EXPECT_EQ(reported, !c.messages.empty());
        EXPECT_EQ(post_and_list(), c.messages);
        for (const auto& [path, type] : c.netlists)
            EXPECT_EQ(netlist_of(path), type) << path;
    }
    // dp is Post-Fit now; a pre-synthesis node there is asked about and changed back.
    host_test::reset();
    // Has to follow the loop, as dp gets its Post-Fit type there. With the source type it was
    // loaded with, a pre-synthesis node would raise no question.
    host_test::push_answers({MSG_BASE::MSG_YES});
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("dp|c"), SDR_TAP_PRE_SYNTHESIS));
    EXPECT_EQ(netlist_of("dp"), IDU_PARTITION::NETLIST_SOURCE);
    post_and_list();
}

TEST_F(ValidationTest, NodesThatNeedNoReport)
{
    // Each case has one reason for staying silent: a netlist type that suits the node, an empty or
    // synthesized netlist, a project that is not incremental, or a name the design does not have.
    // No answers are queued, so a question would fail the test too.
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
        // Netlist type and incremental mode belong to the design text and its options, so each
        // case needs a fresh load.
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
    // The edits build on each other. "hints" lists what the check itself may send: one hint when
    // the overall state flips, none while it stays the same, even if a further fault such as the
    // unknown clock is added.
    struct Step {
        const char* name;
        std::function<void()> edit;
        bool invalid;
        std::vector<unsigned> hints;
    };
    const std::vector<unsigned> changed = {0x20000415u};
    const Step steps[] = {
        {"all valid", [] {}, false, {}},
        {"a node the design lacks", [this] { add_nodes({"gone"}); }, true, changed},
        {"still invalid", [] {}, true, {}},
        {"an unknown clock too", [this] { signals_list()->set_clock_name("nope", false); }, true, {}},
        {"all valid again",
         [this] {
             // Row 0 is "a" and row 1 is "gone", so this removes just the unknown node. The clock
             // must be put right as well, or the state would stay invalid.
             trigger()->delete_node(1, 1);
             signals_list()->set_clock_name("clk", false);
         },
         false, changed},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.edit();
        // Throws away the hints the edit may have sent, so that the next call returns those of the
        // check alone.
        take_hints();
        EXPECT_EQ(manager()->check_node_validity(-1), s.invalid);
        EXPECT_EQ(take_hints(), s.hints);
    }
    // Marks: the clock and every row are checked.
    signals_list()->set_clock_name("nope", false);
    // Clock and node are wrong at the same time. A check that stopped at the first fault would
    // return the same result but leave one of the two unmarked.
    add_nodes({"gone"});
    EXPECT_TRUE(manager()->check_node_validity(-1));
    EXPECT_TRUE(signals_list()->is_clock_invalid());
    EXPECT_FALSE(trigger()->is_node_invalid(0));
    EXPECT_TRUE(trigger()->is_node_invalid(1));
    EXPECT_TRUE(manager()->is_node_invalid(1));

    // Without a project nothing is checked, and the overall state goes back to valid.
    host_test::unload_design();
    // Unloading may send hints of its own; they are dropped so that the one compared below comes
    // from the check.
    take_hints();
    EXPECT_FALSE(manager()->check_node_validity(-1));
    EXPECT_EQ(take_hints(), changed);
}

TEST_F(ValidationTest, PostFittingNodesAreCheckedAgainstTheFittedDesignOnlyWhenIncremental)
{
    // "gone" is in the design but the fitter dropped it.
    const char* const body = "reg a\nreg gone\ninput clk clock\npostfit drop gone\n";
    // Both the node and the clock carry their own tap mode, and either can name "gone". The
    // expected marks are separate, so a case also shows that a fault of one does not spill over to
    // the other.
    struct Case {
        const char* name;
        const char* incremental;
        SDR_DATA_WIRE_TAP_MODE gone_tap;
        const char* clock;
        bool clock_post_fitting;
        bool gone_invalid, clock_invalid;
    };
    const Case cases[] = {
        {"incremental, post-fitting node the fitter dropped", "on", SDR_TAP_POST_FITTING, "clk", true, true, false},
        {"incremental, pre-synthesis node of that name", "on", SDR_TAP_PRE_SYNTHESIS, "clk", true, false, false},
        {"incremental, post-fitting clock the fitter dropped", "on", SDR_TAP_PRE_SYNTHESIS, "gone", true, false,
         true},
        {"incremental, pre-synthesis clock of that name", "on", SDR_TAP_PRE_SYNTHESIS, "gone", false, false, false},
        {"not incremental: every node against the design", "off", SDR_TAP_POST_FITTING, "gone", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::unload_design();
        ASSERT_NO_FATAL_FAILURE(load(body, std::string(" compiled=yes incremental=") + c.incremental));
        // Starts from an empty setup, which puts "a" in row 0 and "gone" in row 1 in every case.
        // Without it rows and marks of the previous case would remain.
        manager()->new_document(nullptr);
        add_nodes({"a"});
        add_nodes({"gone"}, c.gone_tap);
        ASSERT_TRUE(signals_list()->set_clock_name(c.clock, c.clock_post_fitting));
        // The overall result is the "or" of both marks. Row 0 is present in the design and after
        // fitting, so it must stay unmarked throughout.
        EXPECT_EQ(manager()->check_node_validity(-1), c.gone_invalid || c.clock_invalid);
        EXPECT_FALSE(trigger()->is_node_invalid(0));
        EXPECT_EQ(trigger()->is_node_invalid(1), c.gone_invalid);
        EXPECT_EQ(signals_list()->is_clock_invalid(), c.clock_invalid);
    }
}

TEST_F(ValidationTest, SetupOfTheVeltorWizardIsNeverMarked)
{
    ASSERT_NO_FATAL_FAILURE(load("reg a\n"));
    add_nodes({"gone"});
    // Brings the overall state to invalid before the file is opened. From a valid state there
    // would be no change, and the single hint counted at the end could not appear.
    ASSERT_TRUE(manager()->check_node_validity(-1));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string path = dir.filePath(QStringLiteral("veltor.lmx")).toStdString();
    // The design holds nothing but "a", while this setup uses clock "nope" and node "gone". In an
    // ordinary setup both would be marked, so the checks below depend on how the setup was
    // generated.
    ASSERT_TRUE(host_test::write_lmx(
        path, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<lumiscope_setup format=\"1\" writer=\"brimlow 1.0\">\n"
              " <session>\n"
              "  <instance name=\"lumi_0\" version=\"3\" node_info=\"0,110,0,3,2\" active_set=\"set_1\""
              " active_trigger=\"trig_1\">\n"
              "   <signal_set name=\"set_1\" clock=\"nope\" depth=\"128\">\n"
              "    <row name=\"gone\" type=\"16\"/>\n"
              "    <trigger name=\"trig_1\" levels=\"1\">\n"
              "     <row name=\"gone\" type=\"16\" capture=\"3\"/>\n"
              "    </trigger>\n"
              "   </signal_set>\n"
              "  </instance>\n"
              " </session>\n"
              "</lumiscope_setup>\n"));
    take_hints();
    ASSERT_TRUE(manager()->open_document(path.c_str()));
    ASSERT_TRUE(manager()->is_veltor_generated());
    // Confirms that the unknown node was really read into row 0; otherwise the missing mark below
    // would prove nothing.
    ASSERT_EQ(trigger()->find_node("gone"), 0);
    EXPECT_FALSE(manager()->check_node_validity(-1));
    EXPECT_FALSE(trigger()->is_node_invalid(0));
    EXPECT_FALSE(signals_list()->is_clock_invalid());
    // The overall state went back to valid once, on opening or on the check.
    const std::vector<unsigned> hints = take_hints();
    EXPECT_EQ(std::count(hints.begin(), hints.end(), 0x20000415u), 1);
}

TEST_F(ValidationTest, NodeBelowANestedInstanceTakesTheNearestPartition)
{
    // The two partitions have opposite types so that each call tells them apart. Judged by ctrl
    // (source), the post-fitting node s would raise a question and the pre-synthesis node t would
    // not; judged by ctrl|seq (Post-Fit) it is the other way round.
    ASSERT_NO_FATAL_FAILURE(load("instance ctrl\ninstance ctrl|seq\nreg ctrl|seq|s\nreg ctrl|seq|t\n"
                                 "partition p_seq ctrl|seq type=1 netlist=postfit\n"
                                 "partition p_ctrl ctrl type=1 netlist=source\n",
                                 " incremental=on compiled=yes"));
    // ctrl|seq has a partition of its own (Post-Fit), so a post-fitting node there is fine...
    EXPECT_FALSE(manager()->check_node_partition(QStringLiteral("ctrl|seq|s"), SDR_TAP_POST_FITTING));
    // ...and a pre-synthesis one is asked about that partition, not ctrl's.
    host_test::push_answers({MSG_BASE::MSG_YES});
    EXPECT_TRUE(manager()->check_node_partition(QStringLiteral("ctrl|seq|t"), SDR_TAP_PRE_SYNTHESIS));
    EXPECT_EQ(netlist_of("ctrl|seq"), IDU_PARTITION::NETLIST_SOURCE);
    EXPECT_EQ(netlist_of("ctrl"), IDU_PARTITION::NETLIST_SOURCE);
    EXPECT_EQ(post_and_list(), (std::vector<std::string>{"YNRURU_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS",
                                                         "IRURU_PRE_SYNTHESIS_VALID_PARTITION_LIST"}));
}

}  // namespace
