/*
 * Tests how nodes get into the trigger list and its mirror, the data list, by name, from finder
 * results, as state-machine groups and through the insert command. Most tests load a small design,
 * insert something and compare the rows of a list as text, in which a group is written as its name
 * with the members in braces. Others check what goes along with an insertion: messages, hints,
 * undo steps and the link flags of new groups. Scripted finder results and message answers must be
 * queued before the call that uses them, and host_test::reset separates the messages of one case
 * from the next.
 */
#include "nodes_fixture.h"

#include "afcq_data_transfer.h"
#include "msg_base.h"
#include "thr_drl.h"

namespace {

// Adds a shortcut for finder results to the common fixture. Rows, messages and hints are read
// through the fixture's helpers.
class InsertionTest : public NodesFixture {
protected:
    // A finder result under the design's top ("top|...").
    static AFCQ_INSTANCE_NAME found(const char* name, int kind, unsigned flags = 0, int f1 = 0, int f2 = 0, int s1 = 0,
                                    int s2 = 0)
    {
        // Kind 0 is a single node, 1 a bus over f1 to f2, and 2 a two-dimensional bus with s1 to
        // s2 as its second range. Unused ranges stay 0.
        return AFCQ_INSTANCE_NAME(QStringLiteral("top|") + QString::fromUtf8(name), kind, flags, f1, f2, s1, s2);
    }
};

// Insertion by name has to sort the members by index itself, whatever order the database lists
// them in.
TEST_F(InsertionTest, BusMembersGoInDescendingIndexOrder)
{
    // Declared ascending, so the database lists d[0] first; text order would put d[3] first.
    ASSERT_NO_FATAL_FAILURE(load("reg d[0:12]\nmem m[1:0][0:2]\nreg x\n"));
    // Selects the pre-synthesis names for the lookup by name.
    manager()->set_using_pre_synthesis_filter(true);
    ASSERT_TRUE(manager()->insert_node(QStringLiteral("d"), SDR_TAP_PRE_SYNTHESIS));
    EXPECT_EQ(node_rows(trigger()),
              "d{d[12] d[11] d[10] d[9] d[8] d[7] d[6] d[5] d[4] d[3] d[2] d[1] d[0]}");
    EXPECT_EQ(trigger()->get_signal_type(1), SDR_STYPE_REGISTER);
    // Linked groups mirror into the data list.
    EXPECT_EQ(node_rows(signals_list()), node_rows(trigger()));

    // A bus of buses: each inner bus is a group, the outer one is not grouped.
    ASSERT_TRUE(manager()->delete_node(0, 0));
    // The second dimension is declared ascending, 0 to 2, and still comes out as 2, 1, 0 within
    // each inner group.
    ASSERT_TRUE(manager()->insert_node(QStringLiteral("m"), SDR_TAP_PRE_SYNTHESIS));
    EXPECT_EQ(node_rows(trigger()), "m[1]{m[1][2] m[1][1] m[1][0]} m[0]{m[0][2] m[0][1] m[0][0]}");
}

// Checks the comparison behind the member order on its own, with pairs given in both directions.
TEST_F(InsertionTest, MemberOrderTable)
{
    ASSERT_NO_FATAL_FAILURE(load("reg d[12:0]\nwire e[1:0]\nmem m[1:0][7:0]\nreg a\nreg b\nreg q[1:0]\n"));
    DBMUI_MANAGER* dbmui = DBMUI_MANAGER::get_dbmui_manager(0);
    // The instance is obtained under the name "test" and has to be given back under the same name
    // at the end. The names looked up below come from it.
    HDB_ACTION_PT_INSTANCE* ap = dbmui->get_hdb_cmp_action_pt_instance("test", 3, false, nullptr);
    ASSERT_NE(ap, nullptr);
    // True when a must come before b. Equal names give false, as a strict ordering for sorting
    // requires.
    struct Case { const char* a; const char* b; bool a_first; };
    // Indexes compare as numbers in descending order, so d[12] precedes d[3]. In two dimensions
    // the first index decides: m[1][0] precedes m[0][7]. Different names also run backwards, b
    // before a, and this outranks the index: e[0] precedes d[1].
    const Case cases[] = {
        {"d[12]", "d[3]", true},       {"d[3]", "d[12]", false},     {"d[7]", "d[0]", true},
        {"e[1]", "d[1]", true},        {"d[1]", "e[0]", false},      {"m[1][7]", "m[1][0]", true},
        {"m[0][7]", "m[1][0]", false}, {"m[1][0]", "m[1][7]", false}, {"a", "b", false},
        {"b", "a", true},              {"q[0]", "a", true},          {"d[3]", "d[3]", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        const HDB_INSTANCE_NAME* a = ap->get_instance_name(c.a);
        const HDB_INSTANCE_NAME* b = ap->get_instance_name(c.b);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(RURU_TX_MANAGER::compare_func(a, b), c.a_first);
    }
    dbmui->unget_hdb_cmp_action_pt_instance(&ap, "test");
}

// Covers the translation of a flag word into a signal type, including words in which several bits
// are set.
TEST_F(InsertionTest, SignalTypeFromFlagWord)
{
    struct Case { unsigned flags; SDR_DATA_SIGNAL_TYPE type; };
    // Bits can change each other's meaning: 0x400 alone gives a state machine, but together with
    // 0x20 it gives a bidirectional signal. A word with none of the type bits stays unknown.
    const Case cases[] = {
        {0, SDR_STYPE_UNKNOWN},           {0x80002000u, SDR_STYPE_UNKNOWN}, {0x4 | 0x10, SDR_STYPE_INPUT},
        {0x20 | 0x40, SDR_STYPE_COMBINATIONAL}, {0x20 | 0x400, SDR_STYPE_BIDIR}, {0x400, SDR_STYPE_MACHINE},
        {0x80 | 0x10, SDR_STYPE_REGISTER},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RURU_TX_MANAGER::get_type(c.flags), c.type) << std::hex << c.flags;
    // A null instance name is allowed and gives the unknown type. The cast selects the overload
    // that takes an instance name.
    EXPECT_EQ(RURU_TX_MANAGER::get_type(static_cast<const HDB_INSTANCE_NAME*>(nullptr)), SDR_STYPE_UNKNOWN);
}

// A finder result carries ranges instead of a list of members, so insertion has to spell the
// members out.
TEST_F(InsertionTest, FinderResultsExpandIntoGroups)
{
    ASSERT_NO_FATAL_FAILURE(load("reg x\n", " compiled=yes"));
    struct Case {
        const char* name;
        AFCQ_INSTANCE_NAME node;
        const char* rows;
    };
    // Members follow the direction of the range as the finder gives it: 3 to 0 counts down, 0 to 2
    // counts up. This differs from insertion by name, which always sorts downwards. A
    // two-dimensional bus becomes one flat group with the first index changing slowest, not one
    // group for each inner bus.
    const Case cases[] = {
        {"single node", found("ctrl|busy", 0, 0x10), "ctrl|busy"},
        {"bus 3..0", found("x", 1, 0, 3, 0), "x{x[3] x[2] x[1] x[0]}"},
        {"bus 0..2", found("x", 1, 0, 0, 2), "x{x[0] x[1] x[2]}"},
        {"2-D bus, second dimension 1..0", found("m", 2, 0, 1, 0, 1, 0), "m{m[1][1] m[1][0] m[0][1] m[0][0]}"},
        {"2-D bus, second dimension 0..1", found("m", 2, 0, 0, 0, 0, 1), "m{m[0][0] m[0][1]}"},
        {"no top in front", AFCQ_INSTANCE_NAME(QStringLiteral("other|y"), 0, 0), "other|y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty list, so each expected text holds just this case's rows.
        manager()->new_document(nullptr);
        EXPECT_TRUE(manager()->insert_node(c.node));
        EXPECT_EQ(node_rows(trigger()), c.rows);
    }
    // Names with nothing below the top insert nothing.
    for (const char* name : {"top|", "top", "TOP"}) {
        // The top's own name, in either case and with or without the separator, leaves an empty
        // short name.
        SCOPED_TRACE(name);
        manager()->new_document(nullptr);
        EXPECT_FALSE(manager()->insert_node(AFCQ_INSTANCE_NAME(QString::fromUtf8(name), 0, 0)));
        EXPECT_EQ(node_rows(trigger()), "");
    }
    // A kind above 2 is reported as an internal error, yet the call still returns true.
    host_test::expect_internal_error("Unexpected node type");
    EXPECT_TRUE(manager()->insert_node(found("z", 3, 0, 1, 0)));
}

// Pins down how the name shown in the lists is derived from a full path.
TEST_F(InsertionTest, ShortNameDropsTheTopsPathAndOneSeparator)
{
    struct Case { const char* full; const char* shown; };
    // The top is matched without regard to case and only at the start, so "ctop|y" stays whole.
    // For "topx|y" the three letters of the top match, the x is dropped as if it were the
    // separator, and "|y" remains.
    const Case cases[] = {
        {"top|ctrl|busy", "ctrl|busy"}, {"TOP|x[3]", "x[3]"}, {"Top|a", "a"},
        {"other|y", "other|y"},         {"ctop|y", "ctop|y"},
        // The path is compared as text: the character after it goes whatever it is.
        {"topx|y", "|y"},
        {"top", ""},                    {"top|", ""},
    };
    // Without a design there is no top: names stay as they are.
    for (const Case& c : cases) {
        // A placeholder that must be overwritten, so an output left untouched cannot pass for an
        // empty result.
        QString shown = QStringLiteral("?");
        manager()->get_short_name(&shown, QString::fromUtf8(c.full));
        EXPECT_EQ(shown.toStdString(), c.full);
    }
    ASSERT_NO_FATAL_FAILURE(load("reg x\n", " compiled=yes"));
    // The result has to be the same whichever of the two name filters is in use.
    for (bool pre_synthesis : {true, false}) {
        manager()->set_using_pre_synthesis_filter(pre_synthesis);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.full) + (pre_synthesis ? " pre-synthesis" : " post-fitting"));
            QString shown = QStringLiteral("?");
            manager()->get_short_name(&shown, QString::fromUtf8(c.full));
            EXPECT_EQ(shown.toStdString(), c.shown);
        }
    }
}

// Groups made by inserting a bus get the link flags of the preferences: 1 for the group, 8
// properties, 2 member order, 4 mnemonic table; none at all when groups are not linked.
TEST_F(InsertionTest, InsertedBusesAreLinkedByThePreferences)
{
    // A copy of the four linking preferences, which are static members of the manager class and so
    // shared by each test in the process.
    struct Prefs {
        bool groups, properties, order, mnemonics;
        static Prefs now()
        {
            // The order must follow the declaration of the fields, as these are four plain bools
            // the compiler cannot tell apart.
            return {RURU_TX_MANAGER::m_cfg_link_groups, RURU_TX_MANAGER::m_cfg_link_properties,
                    RURU_TX_MANAGER::m_cfg_link_order, RURU_TX_MANAGER::m_cfg_link_mnemonics};
        }
        void apply() const
        {
            RURU_TX_MANAGER::m_cfg_link_groups = groups;
            RURU_TX_MANAGER::m_cfg_link_properties = properties;
            RURU_TX_MANAGER::m_cfg_link_order = order;
            RURU_TX_MANAGER::m_cfg_link_mnemonics = mnemonics;
        }
    };
    // The preferences are the manager class's own: back as they were, however the test ends.
    struct Restore {
        // Filled in when the object is created, before the loop applies its first case. The
        // destructor also runs when a failed ASSERT leaves the test early.
        Prefs saved = Prefs::now();
        ~Restore() { saved.apply(); }
    } restore;
    struct Case { const char* name; Prefs prefs; int flags; const char* data_rows; };
    // The flags add up: with everything on, 1 + 8 + 2 + 4 = 15. The last case shows that the other
    // three preferences count for nothing without the first.
    const Case cases[] = {
        {"everything", {true, true, true, true}, 1 + 8 + 2 + 4, "d{d[1] d[0]} x{x[1] x[0]}"},
        {"properties", {true, true, false, false}, 1 + 8, "d{d[1] d[0]} x{x[1] x[0]}"},
        {"order", {true, false, true, false}, 1 + 2, "d{d[1] d[0]} x{x[1] x[0]}"},
        {"mnemonics", {true, false, false, true}, 1 + 4, "d{d[1] d[0]} x{x[1] x[0]}"},
        {"groups only", {true, false, false, false}, 1, "d{d[1] d[0]} x{x[1] x[0]}"},
        // Unlinked: the data list gets the members but no group.
        {"groups not linked", {false, true, true, true}, 0, "d[1] d[0] x[1] x[0]"},
    };
    ASSERT_NO_FATAL_FAILURE(load("reg d[1:0]\nreg x[1:0]\n", " compiled=yes"));
    manager()->set_using_pre_synthesis_filter(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.prefs.apply();
        ASSERT_TRUE(manager()->new_document(nullptr));
        // Both ways of inserting a bus must take the preferences into account, so each case uses
        // one of each.
        EXPECT_TRUE(manager()->insert_node(QStringLiteral("d"), SDR_TAP_PRE_SYNTHESIS));  // by name
        EXPECT_TRUE(manager()->insert_node(found("x", 1, 0, 1, 0)));                  // from the finder
        ASSERT_EQ(node_rows(trigger()), "d{d[1] d[0]} x{x[1] x[0]}");
        EXPECT_EQ(trigger()->get_group_link_flags(0), c.flags);
        // Row 3 is the second group: d takes row 0 and its members rows 1 and 2.
        EXPECT_EQ(trigger()->get_group_link_flags(3), c.flags);
        EXPECT_EQ(node_rows(signals_list()), c.data_rows);
        // State-machine groups with duplicates allowed are linked whatever the preference says.
        const int group = manager()->insert_nodes(QStringLiteral("st"), {"s.A", "s.B"}, SDR_TAP_PRE_SYNTHESIS, true);
        // The group bit is set here without asking the preference, while the other three bits
        // still follow theirs. In the case "groups not linked" this gives 15, although the two
        // buses above got 0.
        EXPECT_EQ(trigger()->get_group_link_flags(group),
                  1 + (c.prefs.properties ? 8 : 0) + (c.prefs.order ? 2 : 0) + (c.prefs.mnemonics ? 4 : 0));
    }
}

// Under incremental compilation an inserted node is checked against its partition instead of
// being listed as possibly untappable.
TEST_F(InsertionTest, IncrementalCompilationChecksThePartitionOfEachNode)
{
    // The partition around ctrl takes its netlist from source while Top uses a post-fitting one.
    // Both nodes below lie in ctrl, so it is the tap mode that decides whether they fit.
    ASSERT_NO_FATAL_FAILURE(load("instance ctrl\nreg ctrl|a\nreg ctrl|b\n"
                                 "partition p_ctrl ctrl type=1 netlist=source\n"
                                 "partition Top | netlist=postfit\n",
                                 " incremental=on compiled=yes"));
    struct Case {
        const char* name;
        AFCQ_INSTANCE_NAME node;
        // Replies for the questions a case will raise, queued before the insertion. An empty list
        // means that no question is expected.
        std::vector<int> answers;
        std::vector<std::string> messages;
    };
    // Tapping before synthesis suits a source netlist and passes silently. The post-fitting node
    // makes the manager ask about changing the partition; answering no leaves the partition alone,
    // and the node is then listed.
    const Case cases[] = {
        {"pre-synthesis node in a Source File partition", found("ctrl|a", 0, 0x80), {}, {}},
        {"post-fitting node in a Source File partition", found("ctrl|b", 0, 0x2080), {MSG_BASE::MSG_NO},
         {"YNRURU_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS", "WRURU_POST_FITTING_INVALID_PARTITION_LIST"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the messages of the case before. Those of the last case remain, and the checks
        // after the loop read them.
        host_test::reset();
        ASSERT_TRUE(manager()->new_document(nullptr));
        for (int a : c.answers)
            host_test::push_answers({a});
        EXPECT_TRUE(manager()->insert_nodes({c.node}));
        // The node goes in whatever the partition check found or the user answered.
        EXPECT_EQ(trigger()->get_node_count(), 1);
        std::vector<std::string> ids;
        for (const auto& m : host_test::messages())
            ids.push_back(m.id);
        EXPECT_EQ(ids, c.messages);
    }
    const auto lists = messages_of("WRURU_POST_FITTING_INVALID_PARTITION_LIST");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].posted);
    EXPECT_EQ(lists[0].items, std::vector<std::string>{"Post-fitting node \"ctrl|b\""});
}

// Nothing is loaded here, so names can be neither looked up nor shortened: "top|a[1]" stays as
// typed.
TEST_F(InsertionTest, ByNameWithoutProjectReportsOnlyWhatWentIn)
{
    struct Case { const char* name; bool inserted; const char* rows; };
    const Case cases[] = {
        {"top|a[1]", true, "top|a[1]"},
        {"b", true, "top|a[1] b"},
        {"b", false, "top|a[1] b"},  // the list refuses a second b
    };
    // The rows accumulate over the cases, which is what makes the second b a duplicate.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(manager()->insert_node(QString::fromUtf8(c.name), SDR_TAP_PRE_SYNTHESIS), c.inserted);
        EXPECT_EQ(node_rows(trigger()), c.rows);
        // With no database to ask, the type of the last row is unknown. After the refused
        // duplicate this is still the first b.
        EXPECT_EQ(trigger()->get_signal_type(trigger()->get_node_count() - 1), SDR_STYPE_UNKNOWN);
    }
}

// The lookup ignores case, so TOP|D finds bus d.
TEST_F(InsertionTest, ByNameTakesTheUsersCaseOfTheTail)
{
    ASSERT_NO_FATAL_FAILURE(load("reg d[1:0]\nreg q\n"));
    manager()->set_using_pre_synthesis_filter(true);
    EXPECT_TRUE(manager()->insert_node(QStringLiteral("TOP|D"), SDR_TAP_PRE_SYNTHESIS));
    EXPECT_TRUE(manager()->insert_node(QStringLiteral("top|q"), SDR_TAP_PRE_SYNTHESIS));
    EXPECT_TRUE(manager()->insert_node(QStringLiteral("unknown"), SDR_TAP_PRE_SYNTHESIS));
    // The group row shows D as it was typed, while its members carry the names from the database.
    // A name the design does not know still goes in as a plain node.
    EXPECT_EQ(node_rows(trigger()), "D{d[1] d[0]} q unknown");
    // Inserting by name also records the design's top entity in the data list.
    EXPECT_STREQ(signals_list()->get_top_entity_name(), "top");
}

TEST_F(InsertionTest, NodeLimitDropsWhatComesAfterIt)
{
    ASSERT_NO_FATAL_FAILURE(load("reg x\n"));
    // Fills the trigger list directly, which is quicker than going through the manager and raises
    // no messages of its own for the checks below.
    for (int i = 0; i < 2046; ++i)
        ASSERT_GE(trigger()->insert(("n" + std::to_string(i)).c_str(), SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS,
                                    false), 0);
    // At 2046 rows the bus still goes in whole, past the limit; the node after it is dropped.
    const QList<AFCQ_INSTANCE_NAME> picked = {found("bus", 1, 0, 3, 0), found("late", 0), found("later", 0)};
    EXPECT_TRUE(manager()->insert_nodes(picked));
    // The bus adds one group row and four members, so the list ends at 2051 rows, above the stated
    // maximum of 2048. The limit is tested before a picked item goes in, not for each of its rows.
    EXPECT_EQ(trigger()->get_node_count(), 2046 + 5);
    EXPECT_EQ(trigger()->find_node("late"), -1);
    const auto limit = messages_of("ORURU_LIMIT_PASSED");
    // Two nodes were dropped, but the user is told just once for the whole selection.
    ASSERT_EQ(limit.size(), 1u);
    EXPECT_EQ(limit[0].text, "Specify a maximum of 2048 nodes in a Lumiscope instance");
}

// A signal should not be clock and tapped node at once. The same insertion is tried through both
// managers, because they treat the conflict differently.
TEST_F(InsertionTest, NodeThatIsTheClockReplacesIt)
{
    for (bool main_window : {false, true}) {
        SCOPED_TRACE(main_window ? "main window" : "editor window");
        RURU_TX_MANAGER* m = main_window ? m_main->get_tx_manager() : manager();
        ASSERT_TRUE(m->new_document(nullptr));
        SDR_TX_SIGNAL_SET* set = m->get_signal_nodes(-1);
        // The clock has to be set before the insertion, since it is the insertion that finds the
        // conflict.
        ASSERT_TRUE(set->set_clock_name("clk", true));
        host_test::reset();
        EXPECT_TRUE(m->insert_node(QStringLiteral("clk"), SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false));
        // The node goes in either way; what differs is the fate of the clock.
        EXPECT_EQ(m->get_trigger_nodes(-1)->find_node("clk"), 0);
        const auto notices = messages_of("ORURU_CLK_CONFLICT");
        // The main window's manager leaves the clock as it is and says nothing. The editor's
        // manager clears it and shows a notice.
        if (main_window) {
            EXPECT_TRUE(notices.empty());
            EXPECT_STREQ(set->get_clock_name(), "clk");
        } else {
            ASSERT_EQ(notices.size(), 1u);
            EXPECT_EQ(notices[0].text,
                      "Cannot define signal \"clk\" as both clock signal and Lumiscope signal -- removing duplicate");
            EXPECT_EQ(set->get_clock_name(), nullptr);
        }
    }
}

// A large selection must not produce a message for each node, nor a list of unlimited length.
TEST_F(InsertionTest, ManyUntappableNodesMakeOneListOfAHundredAndEtc)
{
    ASSERT_NO_FATAL_FAILURE(load("reg x\n", " compiled=yes"));
    QList<AFCQ_INSTANCE_NAME> picked;
    // Named p0 to p149, so that the position of an item in the message list can be told from its
    // name.
    for (int i = 0; i < 150; ++i)
        picked.append(found(("p" + std::to_string(i)).c_str(), 0, 0x2000));
    EXPECT_TRUE(manager()->insert_nodes(picked));
    EXPECT_EQ(trigger()->get_node_count(), 150);
    EXPECT_EQ(messages_of("ORURU_INVALID_POST_FITTING_NODE_ASSIGNMENTS").size(), 1u);
    auto lists = messages_of("WRURU_INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].posted);
    // One hundred names and a closing "etc." entry: p0 to p99 at 0 to 99, and the placeholder at
    // 100. The remaining 50 nodes are inserted but not named.
    ASSERT_EQ(lists[0].items.size(), 101u);
    EXPECT_EQ(lists[0].items[0], "Post-fitting node \"p0\"");
    EXPECT_EQ(lists[0].items[99], "Post-fitting node \"p99\"");
    EXPECT_EQ(lists[0].items[100], "Node \"etc.\"");

    // The next selection starts a list of its own.
    host_test::reset();
    EXPECT_TRUE(manager()->insert_nodes({found("q0", 0, 0x2000), found("q1", 0, 0x2000)}));
    lists = messages_of("WRURU_INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].items, (std::vector<std::string>{"Post-fitting node \"q0\"", "Post-fitting node \"q1\""}));
    // The notice is shown once for each selection, so it comes again after the first one has had
    // its own.
    EXPECT_EQ(messages_of("ORURU_INVALID_POST_FITTING_NODE_ASSIGNMENTS").size(), 1u);
}

// Drives the command as a menu would, with the finder's result scripted, once with a selection and
// once cancelled.
TEST_F(InsertionTest, InsertCommandIsOneUndoStepOnTheSetupTab)
{
    ASSERT_NO_FATAL_FAILURE(load("reg x\n", " compiled=yes"));
    SDR_TX_INSTANCE* instance = manager()->get_tx_instance();
    struct Case { const char* name; QList<AFCQ_INSTANCE_NAME> picked; const char* title; int steps; };
    // The order matters: the second run expects the pre-synthesis title after the first has
    // inserted a pre-synthesis bus. An empty selection stands for cancelling the finder.
    const Case cases[] = {
        {"pre-synthesis bus", {found("x", 1, 0x10, 1, 0)}, "Lumiscope: post-fitting", 1},
        {"cancel", {}, "Lumiscope: pre-synthesis", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        // Starts on another tab, so that the command has to switch to tab 1 itself.
        manager()->set_int_state(-1, "active tab", 0);
        // Taken just before the command, because the undo steps of the first case are still on the
        // stack in the second.
        const int depth = host_test::undo_depth(instance);
        host_test::push_finder_result(c.picked);
        take_hints();
        manager()->on_node_insert();
        ASSERT_EQ(host_test::finder_titles().size(), 1u);
        EXPECT_EQ(host_test::finder_titles()[0], c.title);
        EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 1);
        // The whole bus, a group and two members, counts as one step. Cancelling adds none,
        // although the tab still changes and the hints are still sent.
        EXPECT_EQ(host_test::undo_depth(instance), depth + c.steps);
        const std::vector<unsigned> hints = take_hints();
        // At least two are needed for the first and the last to be separate hints. What may be
        // sent between them is left open.
        ASSERT_GE(hints.size(), 2u);
        EXPECT_EQ(hints.front(), 0x20000040u);
        EXPECT_EQ(hints.back(), 0x20000007u);
    }
    EXPECT_EQ(node_rows(trigger()), "x{x[1] x[0]}");
    // One undo takes out the group together with its members.
    manager()->on_edit_undo();
    EXPECT_EQ(node_rows(trigger()), "");
}

// The finder lives in a library loaded on demand, and the command has to cope when that fails.
TEST_F(InsertionTest, FinderMissingIsAnInternalErrorAndInsertsNothing)
{
    host_test::drl_hide(AFCQ_NODE_FINDER_LIBRARY, true);
    // A first failed load makes the loader produce its error text, which the next step needs for
    // the expected report.
    ASSERT_EQ(thr_drl_load(AFCQ_NODE_FINDER_LIBRARY), nullptr);
    // The report carries the loader's own message.
    host_test::expect_internal_error(thr_drl_get_error());
    // Neither a row nor an undo step may be left behind by a command that could not open the
    // finder.
    const int depth = host_test::undo_depth(manager()->get_tx_instance());
    manager()->on_node_insert();
    EXPECT_EQ(node_rows(trigger()), "");
    EXPECT_EQ(host_test::undo_depth(manager()->get_tx_instance()), depth);
}

// A setting such as the clock takes one single-bit node. The finder is used to pick it, and the
// name goes back to the caller without entering the list.
TEST_F(InsertionTest, SingleBitNodeForASetting)
{
    ASSERT_NO_FATAL_FAILURE(load("reg x\n", " compiled=yes"));
    struct Case {
        const char* name;
        AFCQ_INSTANCE_NAME picked;
        RURU_TX_MANAGER::NODE_TYPE kind;
        bool result;
        // The name handed back. It may be filled in even when the result is false, so a caller has
        // to go by the result.
        const char* node;
        RURU_IS_POST_FITTING_TYPE source;
        const char* message;  // id of the one message shown or posted, or ""
    };
    // A bus is refused outright: no name comes back and the source stays at RURU_KEEP_FLAG. The
    // trigger out lacking its flag bit is refused as well, but the name "o" and its source are
    // still filled in.
    const Case cases[] = {
        {"bus", found("x", 1, 0, 1, 0), RURU_TX_MANAGER::NODE_TYPE_CLOCK, false, "", RURU_KEEP_FLAG,
         "ORURU_NO_BUS_NODE_ALLOWED"},
        {"pre-synthesis clock", found("clk", 0, 0x4), RURU_TX_MANAGER::NODE_TYPE_CLOCK, true, "clk",
         RURU_PRE_SYNTHESIS, ""},
        {"post-fitting clock", found("clk", 0, 0x2004), RURU_TX_MANAGER::NODE_TYPE_CLOCK, true, "clk",
         RURU_POST_FITTING, "WRURU_INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST"},
        {"trigger out without the flag", found("o", 0, 0x10), RURU_TX_MANAGER::NODE_TYPE_TRIGGER_OUT, false, "o",
         RURU_PRE_SYNTHESIS, "ORURU_INVALID_LUMISCOPE_TRIGGER_OUT_ASSIGNMENT_ITEM"},
        {"trigger out", found("o", 0, 0x8), RURU_TX_MANAGER::NODE_TYPE_TRIGGER_OUT, true, "o", RURU_PRE_SYNTHESIS, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        host_test::push_finder_result({c.picked});
        QString node;
        // Starts at the value that means no change, which a refused bus has to leave in place.
        RURU_IS_POST_FITTING_TYPE source = RURU_KEEP_FLAG;
        EXPECT_EQ(manager()->get_unb_node(&node, c.kind, &source), c.result);
        EXPECT_EQ(node.toStdString(), c.node);
        EXPECT_EQ(source, c.source);
        std::vector<std::string> ids;
        // The general notice that comes with a post-fitting pick is left out, so that each case
        // can name the one message that is specific to it.
        for (const auto& m : host_test::messages())
            if (m.id != "ORURU_INVALID_POST_FITTING_NODE_ASSIGNMENTS")
                ids.push_back(m.id);
        EXPECT_EQ(ids, *c.message ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    }
    EXPECT_EQ(node_rows(trigger()), "");  // nothing is inserted
}

// The states of a machine are given by name and put under one new group, without any lookup in a
// design.
TEST_F(InsertionTest, StateMachineRegistersBecomeOneGroup)
{
    add_nodes({"pre"});
    const int group = manager()->insert_nodes(QStringLiteral("ctrl|state"), {"ctrl|state.IDLE", "ctrl|state.RUN"},
                                              SDR_TAP_PRE_SYNTHESIS, false);
    // The return value is the row of the new group: "pre" holds row 0, so the group lands on row 1
    // and its states on 2 and 3.
    EXPECT_EQ(group, 1);
    EXPECT_EQ(node_rows(trigger()), "pre ctrl|state{ctrl|state.IDLE ctrl|state.RUN}");
    EXPECT_EQ(trigger()->get_signal_type(2), SDR_STYPE_MACHINE);
    bool lsb_to_msb = false;
    // State groups are marked as running from the lowest bit to the highest.
    manager()->get_node_lsb_to_msb(group, &lsb_to_msb);
    EXPECT_TRUE(lsb_to_msb);
}

// With duplicates allowed, the number of rows that go in can differ from the number of names given
// and also between the two lists.
TEST_F(InsertionTest, StateMachineGroupWithDuplicatesGroupsOnlyTheRowsInserted)
{
    add_nodes({"pre", "s.A"});
    // The empty name is refused; s.A is a duplicate the data list does not take again.
    host_test::expect_internal_error("this->insert_node(node, SDR_STYPE_MACHINE, tap_mode, allow_duplicate_node_name)");
    // Of three names two are inserted in the trigger list, and the group must span exactly those
    // rows. In the data list s.A remains the single row it was, so the group there holds s.B
    // alone.
    const int group = manager()->insert_nodes(QStringLiteral("st"), {"s.A", "", "s.B"}, SDR_TAP_PRE_SYNTHESIS, true);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(node_rows(trigger()), "pre s.A st{s.A s.B}");
    EXPECT_EQ(node_rows(signals_list()), "pre s.A st{s.B}");
    // The two lists have different types; the casts bring them to their common base so that one
    // loop can check both.
    for (SDR_TX_SIGNAL_NODES* list : {static_cast<SDR_TX_SIGNAL_NODES*>(trigger()),
                                      static_cast<SDR_TX_SIGNAL_NODES*>(signals_list())}) {
        const int row = list->find_node("st");
        ASSERT_GE(row, 0);
        EXPECT_TRUE(list->get_node_lsb_to_msb(row));
        // Masked to the group bit, because the other link flags depend on the preferences.
        EXPECT_EQ(list->get_group_link_flags(row) & SDR_LINK_GROUP, SDR_LINK_GROUP);
    }
}

// Inserts two buses of the larger demo design, one with the top in front of its name and one
// without.
TEST_F(InsertionTest, DemoDesignBusesByName)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    // Post-fitting database (the filter is off): count[15] was dropped by the fitter.
    EXPECT_TRUE(manager()->insert_node(QStringLiteral("top|ctrl|cmd"), SDR_TAP_POST_FITTING));
    EXPECT_TRUE(manager()->insert_node(QStringLiteral("count"), SDR_TAP_POST_FITTING));
    // A group row and three members for cmd make 4, a group row and fifteen members for count make
    // 16.
    EXPECT_EQ(trigger()->get_node_count(), 4 + 16);
    // Searching backwards from position 0 can match only at the very start, so this compares the
    // beginning of the text and leaves the rest of count open.
    EXPECT_EQ(node_rows(trigger()).rfind("ctrl|cmd{ctrl|cmd[2] ctrl|cmd[1] ctrl|cmd[0]} count{count[14] count[13]", 0), 0u);
    EXPECT_EQ(trigger()->find_node("count[15]"), -1);
    // Insertion by name leaves its reports to the caller's next posting.
    EXPECT_TRUE(messages_of("WRURU_INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST").empty());
    // Posts what the two insertions have collected. Both buses end up in one list.
    manager()->show_untappable_msg(nullptr);
    const auto lists = messages_of("WRURU_INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST");
    ASSERT_EQ(lists.size(), 1u);
    // Only the members are listed, three and fifteen; the group rows are not nodes that could be
    // tapped.
    EXPECT_EQ(lists[0].items.size(), 3u + 15u);
}

// The same kind of expansion as in the small table above, but through the insert command and with
// nodes the fitted design knows.
TEST_F(InsertionTest, DemoDesignTwoDimensionalBusFromTheFinder)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    // dp|ram[3:0][7:0] as the finder gives it: both dimensions end at 0.
    host_test::push_finder_result({AFCQ_INSTANCE_NAME(QStringLiteral("top|dp|ram"), 2, 0x80002080u, 3, 0, 7, 0)});
    manager()->on_node_insert();
    // One group row and 4 times 8 members.
    ASSERT_EQ(trigger()->get_node_count(), 1 + 32);
    EXPECT_EQ(trigger()->get_node_display_type(0), SDR_NODE_GROUP_EXPANDED);
    EXPECT_STREQ(trigger()->get_node_name(0), "dp|ram");
    // Element [i][j] is at row 1 + (3 - i) * 8 + (7 - j). So [3][7] is row 1, [3][0] is row 8 and
    // [0][0] is row 32.
    EXPECT_STREQ(trigger()->get_node_name(1), "dp|ram[3][7]");
    EXPECT_STREQ(trigger()->get_node_name(8), "dp|ram[3][0]");
    EXPECT_STREQ(trigger()->get_node_name(32), "dp|ram[0][0]");
    // The flag word of the bus applies to its members, so the last row is checked for tap mode and
    // type.
    EXPECT_EQ(trigger()->get_tap_mode(32), SDR_TAP_POST_FITTING);
    EXPECT_EQ(trigger()->get_signal_type(32), SDR_STYPE_MEMORY);
    // Every member is known to the fitted design; without incremental compilation each is
    // listed as possibly untappable, in one list posted when the selection is in.
    EXPECT_FALSE(manager()->check_node_validity(-1));
    const auto lists = messages_of("WRURU_INVALID_LUMISCOPE_NODE_ASSIGNMENT_LIST");
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_TRUE(lists[0].posted);
    EXPECT_EQ(lists[0].items.size(), 32u);
}

}  // namespace
