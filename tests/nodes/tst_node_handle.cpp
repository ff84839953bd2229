// The node handle: a row's own values, the group answers and changes, and the trigger enable
// by level.

#include "nodes_fixture.h"

#include "ruru_node.h"

#include <functional>
#include <string>

namespace {

// Rows: d{d[1] d[0]} x e1 (2){} e1 e2, where x is a post-fitting node and the group row e1 (2) was left
// without members (as a foreign writer may leave a list; the host never makes one).
class NodeHandleTableTest : public NodesFixture {
protected:
    // Row numbers in the trigger list after SetUp. A group row comes before its members, so d is
    // 0, its members are 1 and 2, x is 3, and the emptied group is 4 with its former members at 5
    // and 6.
    static constexpr int GROUP = 0;
    static constexpr int FIRST = 1;
    static constexpr int SECOND = 2;
    static constexpr int SINGLE = 3;
    static constexpr int EMPTY = 4;

    // Grouping inserts a row and shifts what follows. The five nodes start at rows 0 to 4;
    // grouping 0 and 1 moves e1 and e2 from 3 and 4 to 4 and 5, which is why the second call names
    // 4 and 5.
    void SetUp() override
    {
        NodesFixture::SetUp();
        add_nodes({"d[1]", "d[0]"});
        add_nodes({"x"}, SDR_TAP_POST_FITTING);
        add_nodes({"e1", "e2"});
        ASSERT_TRUE(manager()->group_node(0, 1));
        ASSERT_TRUE(manager()->group_node(4, 5));
        ASSERT_EQ(node_rows(trigger()), "d{d[1] d[0]} x e1 (2){e1 e2}");
        // Both former members must be rewritten as standalone rows. The group row itself is not
        // touched, so it still claims to be an expanded group.
        ASSERT_TRUE(host_test::set_node_display_type_unchecked(trigger(), 5, SDR_NODE_STANDALONE));
        ASSERT_TRUE(host_test::set_node_display_type_unchecked(trigger(), 6, SDR_NODE_STANDALONE));
        // With no last member left, nothing closes the brace opened at the group row, so the
        // expected text ends without one.
        ASSERT_EQ(node_rows(trigger()), "d{d[1] d[0]} x e1 (2){e1 e2");
        // The tests ask about trigger levels 0 to 3, so four levels are needed.
        ASSERT_TRUE(trigger()->set_trigger_level(4));
    }

    // A handle refers to its row by number and reads values when asked. The tests rely on this
    // when they change the list and then ask a handle made earlier.
    RURU_NODE node(int row) { return RURU_NODE(manager(), row, -1); }
};

// One query with the ways to switch one node's answer on and off.
struct QUERY {
    const char* name;
    // Writes straight to the trigger list, not through the handle, so the handle's answer is
    // compared with a value it did not store itself.
    std::function<void(SDR_TX_TRIGGER*, int, bool)> set;
    // The second argument receives the partial answer and may be null when the caller does not
    // want it.
    std::function<bool(RURU_NODE&, bool*)> ask;
    // Null where the handle offers no toggle, as for the debug port; the tests then check the
    // answers alone.
    std::function<void(RURU_NODE&)> toggle;
};

// The queries run one after another on the same rows, so each setter has to establish everything
// its own answer depends on.
const QUERY QUERIES[] = {
    {"data",
     [](SDR_TX_TRIGGER* t, int row, bool on) {
         // Switching data off leaves the trigger flag on. An answer that confused the two flags
         // would fail here, which a plain SDR_CAPTURE_NONE would not show.
         ASSERT_TRUE(t->set_capture_type(row, on ? SDR_CAPTURE_DATA_AND_TRIGGER : SDR_CAPTURE_TRIGGER));
     },
     [](RURU_NODE& n, bool* partial) { return n.is_data_enabled(partial); },
     [](RURU_NODE& n) { n.toggle_data(); }},
    {"trigger",
     [](SDR_TX_TRIGGER* t, int row, bool on) {
         // The mirror of the data entry: data stays on while trigger goes on and off. The question
         // is asked with level -4, which takes the plain flag without looking at any level.
         ASSERT_TRUE(t->set_capture_type(row, on ? SDR_CAPTURE_DATA_AND_TRIGGER : SDR_CAPTURE_DATA));
     },
     [](RURU_NODE& n, bool* partial) { return n.is_trigger_enabled(partial, -4); },
     [](RURU_NODE& n) { n.toggle_trigger(); }},
    {"storage",
     [](SDR_TX_TRIGGER* t, int row, bool on) { t->set_node_storage_qualifier_type(row, on); },
     [](RURU_NODE& n, bool* partial) { return n.is_storage_enabled(partial); },
     [](RURU_NODE& n) { n.toggle_storage(); }},
    {"transition",
     [](SDR_TX_TRIGGER* t, int row, bool on) {
         // Storage goes on first because a group counts only members with storage in its
         // transition answer. Without it the mixed cases would lose a member and stop being
         // partial.
         t->set_node_storage_qualifier_type(row, true);
         t->set_storage_qualifier_transitional_enable(row, on);
     },
     [](RURU_NODE& n, bool* partial) { return n.is_transition_enabled(partial); },
     [](RURU_NODE& n) { n.toggle_transition(); }},
    {"inverted",
     [](SDR_TX_TRIGGER* t, int row, bool on) { t->set_node_signal_inverted(row, on); },
     [](RURU_NODE& n, bool* partial) { return n.is_signal_inverted(partial); },
     [](RURU_NODE& n) { n.toggle_signal_inverted(); }},
    {"debug port",
     [](SDR_TX_TRIGGER* t, int row, bool on) {
         ASSERT_TRUE(host_test::set_node_debug_port(t, row, on ? "dbg_out" : ""));
     },
     [](RURU_NODE& n, bool* partial) { return n.is_debug_port_out_enabled(partial); }, nullptr},
};

// One combination of two member values with what the group must answer and what its toggle must
// leave behind.
struct GROUP_CASE {
    const char* name;
    bool first, second;         // the members
    // The group is on when at least one member is on, and partial when the members differ. Partial
    // therefore implies on.
    bool on, partial;           // the group's answer
    // Only a group that is fully on is switched off by a toggle. A mixed group goes fully on, so
    // true and false become true and true, and a second toggle would then clear both.
    bool first_after, second_after;  // after a toggle of the group row
};
constexpr GROUP_CASE GROUP_CASES[] = {
    {"all", true, true, true, false, false, false},
    {"mixed", true, false, true, true, true, true},
    {"mixed the other way", false, true, true, true, true, true},
    {"none", false, false, false, false, true, true},
};

// Runs each query through the four member combinations. Both members are set at the start of each
// round, so the result of the previous toggle does not matter.
TEST_F(NodeHandleTableTest, GroupAnswersAndTogglesForEachQuery)
{
    for (const QUERY& q : QUERIES) {
        for (const GROUP_CASE& c : GROUP_CASES) {
            SCOPED_TRACE(std::string(q.name) + ", " + c.name);
            q.set(trigger(), FIRST, c.first);
            q.set(trigger(), SECOND, c.second);
            RURU_NODE group = node(GROUP);
            // Starts as the opposite of the expected value, so a query that forgets to write its
            // output is caught.
            bool partial = !c.partial;
            EXPECT_EQ(q.ask(group, &partial), c.on);
            EXPECT_EQ(partial, c.partial);
            EXPECT_EQ(q.ask(group, nullptr), c.on);
            // Members answer for themselves, never partial.
            RURU_NODE first = node(FIRST);
            // Set to true beforehand because a single row has to write false, not just leave the
            // variable alone.
            partial = true;
            EXPECT_EQ(q.ask(first, &partial), c.first);
            EXPECT_FALSE(partial);
            if (q.toggle == nullptr)
                continue;
            q.toggle(group);
            // The handle was made before the toggle and still has to give the new value.
            EXPECT_EQ(q.ask(first, nullptr), c.first_after);
            RURU_NODE second = node(SECOND);
            EXPECT_EQ(q.ask(second, nullptr), c.second_after);
        }
    }
}

// An expanded group row with no member rows behind it has to be harmless to ask and to toggle, for
// each query.
TEST_F(NodeHandleTableTest, AGroupWithoutMembersIsOffAndTogglesChangeNothing)
{
    for (const QUERY& q : QUERIES) {
        SCOPED_TRACE(q.name);
        // The rows after it are no members of it.
        q.set(trigger(), EMPTY + 1, true);
        q.set(trigger(), EMPTY + 2, true);
        // Taken after the two rows were switched on, so the text covers the whole session as it
        // stands before the toggle and a stray write to either row would show up.
        const std::string before = host_test::canonical_text(manager()->get_tx_session());
        RURU_NODE empty = node(EMPTY);
        // Being a parent depends on the row's own display type, not on whether any member follows.
        ASSERT_TRUE(empty.is_parent());
        bool partial = true;
        EXPECT_FALSE(q.ask(empty, &partial));
        EXPECT_FALSE(partial);
        EXPECT_FALSE(q.ask(empty, nullptr));
        if (q.toggle != nullptr) {
            q.toggle(empty);
            EXPECT_EQ(host_test::canonical_text(manager()->get_tx_session()), before);
        }
    }
    // With no member to contradict it, "every member is post-fitting" holds. The rows after the
    // group are pre-synthesis, so the answer does not come from them.
    EXPECT_EQ(node(EMPTY).get_tap_mode(), SDR_TAP_POST_FITTING);
}

// Walks the group from no post-fitting member to one and then two. One pre-synthesis member is
// enough to keep the whole group pre-synthesis.
TEST_F(NodeHandleTableTest, GroupTapModeIsPostFittingOnlyWhenEveryMemberIs)
{
    EXPECT_EQ(node(GROUP).get_tap_mode(), SDR_TAP_PRE_SYNTHESIS);
    ASSERT_TRUE(trigger()->set_tap_mode(FIRST, SDR_TAP_POST_FITTING));
    EXPECT_EQ(node(GROUP).get_tap_mode(), SDR_TAP_PRE_SYNTHESIS);
    ASSERT_TRUE(trigger()->set_tap_mode(SECOND, SDR_TAP_POST_FITTING));
    EXPECT_EQ(node(GROUP).get_tap_mode(), SDR_TAP_POST_FITTING);
    EXPECT_EQ(node(SINGLE).get_tap_mode(), SDR_TAP_POST_FITTING);
    EXPECT_EQ(node(FIRST).get_tap_mode(), SDR_TAP_POST_FITTING);
}

// The first member has storage and transition, the second has neither. Counting both would give a
// partial answer; leaving out the second gives fully on.
TEST_F(NodeHandleTableTest, TransitionOfAGroupCountsOnlyMembersWithStorage)
{
    trigger()->set_node_storage_qualifier_type(FIRST, true);
    trigger()->set_storage_qualifier_transitional_enable(FIRST, true);
    trigger()->set_node_storage_qualifier_type(SECOND, false);
    trigger()->set_storage_qualifier_transitional_enable(SECOND, false);
    bool partial = true;
    EXPECT_TRUE(node(GROUP).is_transition_enabled(&partial));
    EXPECT_FALSE(partial);

    // Setting the group's value reaches every member, with storage or not.
    trigger()->set_storage_qualifier_transitional_enable(SECOND, true);
    node(GROUP).enable_transition(false);
    EXPECT_FALSE(trigger()->is_storage_qualifier_transitional_enable(FIRST));
    EXPECT_FALSE(trigger()->is_storage_qualifier_transitional_enable(SECOND));
    // A group whose only storage member is off is off, whatever the others hold.
    trigger()->set_storage_qualifier_transitional_enable(SECOND, true);
    // Here the first member has storage but no transition, and the second has transition but no
    // storage. Only the first counts, so the group is off and not partial.
    EXPECT_FALSE(node(GROUP).is_transition_enabled(&partial));
    EXPECT_FALSE(partial);
    // The group answered off, so the toggle means on, and it is written to both members even
    // though only one of them counted.
    node(GROUP).toggle_transition();
    EXPECT_TRUE(trigger()->is_storage_qualifier_transitional_enable(FIRST));
    EXPECT_TRUE(trigger()->is_storage_qualifier_transitional_enable(SECOND));
}

// One starting capture type and the type expected after toggling data or trigger from that same
// start.
struct CAPTURE_CASE {
    SDR_DATA_WIRE_CAPTURE_TYPE before;
    SDR_DATA_WIRE_CAPTURE_TYPE after_data;
    SDR_DATA_WIRE_CAPTURE_TYPE after_trigger;
};
// The type acts as two independent flags. From SDR_CAPTURE_DATA, toggling data leaves nothing,
// while toggling trigger adds to it and gives both.
constexpr CAPTURE_CASE CAPTURES[] = {
    {SDR_CAPTURE_DATA, SDR_CAPTURE_NONE, SDR_CAPTURE_DATA_AND_TRIGGER},
    {SDR_CAPTURE_TRIGGER, SDR_CAPTURE_DATA_AND_TRIGGER, SDR_CAPTURE_NONE},
    {SDR_CAPTURE_DATA_AND_TRIGGER, SDR_CAPTURE_TRIGGER, SDR_CAPTURE_DATA},
    {SDR_CAPTURE_NONE, SDR_CAPTURE_DATA, SDR_CAPTURE_TRIGGER},
};

TEST_F(NodeHandleTableTest, CaptureTypeTogglesKeepTheOtherFlag)
{
    for (const CAPTURE_CASE& c : CAPTURES) {
        SCOPED_TRACE(int(c.before));
        ASSERT_TRUE(trigger()->set_capture_type(SINGLE, c.before));
        // Drops the hints collected so far, so that the comparison below sees just those of the
        // two toggles.
        take_hints();
        node(SINGLE).toggle_data();
        EXPECT_EQ(trigger()->get_capture_type(SINGLE), c.after_data);
        // Goes back to the starting type directly on the list. That sends no hint, which is why
        // two are expected below and not three.
        ASSERT_TRUE(trigger()->set_capture_type(SINGLE, c.before));
        node(SINGLE).toggle_trigger();
        EXPECT_EQ(trigger()->get_capture_type(SINGLE), c.after_trigger);
        // Each change refreshes the modified flag and nothing else: no undo step, no broadcast.
        EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x80000020u}));

        // Setting a value a node already has writes nothing.
        ASSERT_TRUE(trigger()->set_capture_type(SINGLE, c.before));
        take_hints();
        node(SINGLE).enable_data(node(SINGLE).is_data_enabled());
        node(SINGLE).enable_trigger(node(SINGLE).is_trigger_enabled(nullptr, -4));
        EXPECT_EQ(trigger()->get_capture_type(SINGLE), c.before);
        EXPECT_TRUE(take_hints().empty());
    }
}

struct ENABLE_CASE {
    const char* name;
    SDR_DATA_WIRE_CAPTURE_TYPE capture;
    bool storage;
    SDR_DATA_WIRE_TAP_MODE tap;
    // 0 and above is a trigger level, -3 to -1 are the three storage qualifier levels, and -4 asks
    // for the plain enable without a level.
    int level;
    bool advanced;        // the level uses an advanced condition
    bool incremental;     // the project compiles incrementally
    bool enabled;
};
// At a storage level the storage flag decides and the capture type is ignored; at a trigger level
// it is the other way round. An advanced condition additionally demands a post-fitting node in a
// project that does not compile incrementally. Level -4 skips that extra demand.
constexpr ENABLE_CASE ENABLES[] = {
    {"storage input at a basic storage level", SDR_CAPTURE_NONE, true, SDR_TAP_PRE_SYNTHESIS, -2, false, false, true},
    {"the same at trigger level 3", SDR_CAPTURE_NONE, true, SDR_TAP_PRE_SYNTHESIS, 3, false, false, false},
    {"no storage input at a storage level", SDR_CAPTURE_DATA_AND_TRIGGER, false, SDR_TAP_PRE_SYNTHESIS, -2, false, false, false},
    {"trigger-enabled at level 3", SDR_CAPTURE_TRIGGER, false, SDR_TAP_PRE_SYNTHESIS, 3, false, false, true},
    {"data only at level 3", SDR_CAPTURE_DATA, true, SDR_TAP_PRE_SYNTHESIS, 3, false, false, false},
    {"pre-synthesis at an advanced level", SDR_CAPTURE_TRIGGER, false, SDR_TAP_PRE_SYNTHESIS, 1, true, false, false},
    {"post-fitting at an advanced level", SDR_CAPTURE_TRIGGER, false, SDR_TAP_POST_FITTING, 1, true, false, true},
    {"post-fitting at an advanced level, incremental", SDR_CAPTURE_TRIGGER, false, SDR_TAP_POST_FITTING, 1, true, true, false},
    {"the plain enable, whatever the level uses", SDR_CAPTURE_TRIGGER, false, SDR_TAP_PRE_SYNTHESIS, -4, true, true, true},
    {"pre-synthesis at an advanced storage level", SDR_CAPTURE_NONE, true, SDR_TAP_PRE_SYNTHESIS, -2, true, false, false},
    {"post-fitting at an advanced storage level", SDR_CAPTURE_NONE, true, SDR_TAP_POST_FITTING, -2, true, false, true},
};

// Applies each case to a single row and then to both members of a group, which must agree.
TEST_F(NodeHandleTableTest, TriggerEnableByLevel)
{
    for (const ENABLE_CASE& c : ENABLES) {
        SCOPED_TRACE(c.name);
        // Incremental compilation is a property of the loaded project, so each case loads its
        // design anew. The node rows made in SetUp stay in use.
        host_test::unload_design();
        ASSERT_NO_FATAL_FAILURE(load("reg x\n", c.incremental ? " incremental=on" : " incremental=off"));
        ASSERT_EQ(manager()->is_incremental_compile(), c.incremental);
        ASSERT_TRUE(trigger()->set_capture_type(SINGLE, c.capture));
        trigger()->set_node_storage_qualifier_type(SINGLE, c.storage);
        trigger()->set_tap_mode(SINGLE, c.tap);
        if (c.level >= 0) {
            trigger()->set_trigger_level_basic_condition(c.level, !c.advanced);
        } else if (c.level >= -3) {
            // Levels -3 to -1 belong to the start/stop qualifier. The second half of the condition
            // accepts a type that an earlier case has already set.
            ASSERT_TRUE(trigger()->set_storage_qualifier_type(SDR_SQTYPE_START_STOP)
                        || trigger()->get_storage_qualifier_type() == SDR_SQTYPE_START_STOP);
            // Storage levels are stored from 0, so -3, -2 and -1 become 0, 1 and 2. The cases with
            // -2 therefore change level 1.
            trigger()->set_storage_qualifier_level_basic_condition(c.level + 3, !c.advanced);
        }
        // Level -4 names no level, so there is no condition to ask about.
        if (c.level != -4)
            ASSERT_EQ(manager()->is_advanced_trigger(c.level, -1), c.advanced);
        EXPECT_EQ(node(SINGLE).is_trigger_enabled(nullptr, c.level), c.enabled);
        // The group of two such members answers the same.
        for (int row : {FIRST, SECOND}) {
            ASSERT_TRUE(trigger()->set_capture_type(row, c.capture));
            trigger()->set_node_storage_qualifier_type(row, c.storage);
            trigger()->set_tap_mode(row, c.tap);
        }
        // Both members hold the same values, so the group may not report partial, whether it is on
        // or off.
        bool partial = true;
        EXPECT_EQ(node(GROUP).is_trigger_enabled(&partial, c.level), c.enabled);
        EXPECT_FALSE(partial);
    }
}

TEST_F(NodeHandleTableTest, RowValues)
{
    ASSERT_TRUE(trigger()->set_node_alias(SINGLE, "ex"));
    ASSERT_TRUE(trigger()->set_trigger_condition(SINGLE, 2, SDR_COND_RISING_EDGE));
    // Stored at qualifier level 1, which the handle reads back as level -2 because -2 + 3 = 1.
    ASSERT_TRUE(trigger()->set_storage_qualifier_condition(SINGLE, 1, SDR_COND_LOW));
    RURU_NODE x = node(SINGLE);
    EXPECT_STREQ(x.get_name(), "x");
    EXPECT_STREQ(x.get_alias(), "ex");
    EXPECT_EQ(x.get_type(), SDR_STYPE_REGISTER);
    EXPECT_EQ(x.get_capture_type(), SDR_CAPTURE_DATA_AND_TRIGGER);
    EXPECT_EQ(x.get_trigger_pattern(2), SDR_COND_RISING_EDGE);
    EXPECT_EQ(x.get_trigger_pattern(0), SDR_COND_DONT_CARE);
    EXPECT_EQ(x.get_trigger_pattern(-2), SDR_COND_LOW);
    EXPECT_EQ(x.get_debug_port_out(), nullptr);
    ASSERT_TRUE(host_test::set_node_debug_port(trigger(), SINGLE, "dbg_x"));
    EXPECT_STREQ(x.get_debug_port_out(), "dbg_x");

    // The expected report has to be announced before the call that causes it. Level -4 is accepted
    // by is_trigger_enabled but lies outside the storage levels a pattern can be read from.
    host_test::expect_internal_error("nTriggerLevel >= -3 && nTriggerLevel <= -1");
    x.get_trigger_pattern(-4);

    struct RELATION {
        int row;
        // What get_parent returns is the row's display type, not the number of a parent row.
        SDR_DATA_NODE_DISPLAY_TYPE parent;
        bool is_parent, is_child;
    };
    const RELATION relations[] = {
        {GROUP, SDR_NODE_GROUP_EXPANDED, true, false},
        {FIRST, SDR_NODE_GROUP_MEMBER, false, true},
        {SECOND, SDR_NODE_LAST_GROUP_MEMBER, false, true},
        {SINGLE, SDR_NODE_STANDALONE, false, false},
    };
    for (const RELATION& r : relations) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(node(r.row).get_parent(), r.parent);
        EXPECT_EQ(node(r.row).is_parent(), r.is_parent);
        EXPECT_EQ(node(r.row).is_child(), r.is_child);
    }
    // Collapsing changes the display type but the row has to remain a parent.
    ASSERT_TRUE(manager()->toggle_node(GROUP));
    EXPECT_EQ(node(GROUP).get_parent(), SDR_NODE_GROUP_COLLAPSED);
    EXPECT_TRUE(node(GROUP).is_parent());
}

// Three different setters on one row, each expected to send exactly one hint with the same value.
TEST_F(NodeHandleTableTest, InvertingAlwaysRefreshesTheModifiedFlag)
{
    take_hints();
    node(SINGLE).toggle_signal_inverted();
    EXPECT_TRUE(trigger()->is_node_signal_inverted(SINGLE));
    node(SINGLE).toggle_storage();
    EXPECT_TRUE(trigger()->is_storage_qualifier_type(SINGLE));
    node(SINGLE).toggle_transition();
    EXPECT_TRUE(trigger()->is_storage_qualifier_transitional_enable(SINGLE));
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x80000020u, 0x80000020u, 0x80000020u}));
}

TEST_F(NodeHandleTableTest, InTheDataTabTheRowsAreTheDataListsAndTriggerValuesAreAbsent)
{
    // Leaves d[1] without the data flag, so it drops out of the data list and x moves from row 3
    // to row 2.
    ASSERT_TRUE(trigger()->set_capture_type(FIRST, SDR_CAPTURE_TRIGGER));
    ASSERT_TRUE(trigger()->set_trigger_condition(SINGLE, 0, SDR_COND_HIGH));
    // From here on, handles made by node() take their row number from the data list.
    manager()->set_list_view_mode(true);
    // The data list holds only what is captured as data.
    ASSERT_EQ(node_rows(signals_list()).substr(0, 9), "d{d[0]} x");
    RURU_NODE x = node(2);
    EXPECT_STREQ(x.get_name(), "x");
    // The trigger list holds SDR_COND_HIGH for this node at level 0, yet the handle must report
    // the pattern as disabled in this view.
    EXPECT_EQ(x.get_trigger_pattern(0), SDR_COND_DISABLED);
    EXPECT_FALSE(x.is_transition_enabled());
    // The toggle has to be without effect; the check that follows reads the trigger list, where x
    // is still row 3.
    x.toggle_transition();
    EXPECT_FALSE(trigger()->is_storage_qualifier_transitional_enable(SINGLE));
    manager()->set_list_view_mode(false);
}

}  // namespace
