// Node lists: the data list D following the trigger list T, groups and their links, aliases,
// moves and copies, wire indices and widths, the row limit.

#include "sdr_test_support.h"

#include <functional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

class NodesTest : public SdrFixture {
protected:
    void SetUp() override
    {
        SdrFixture::SetUp();
        ASSERT_TRUE(m_t.session.create_session(nullptr));
        T = m_t.session.get_trigger_at(0);
        D = m_t.session.get_signal_set_at(0);
    }
    void insert(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            ASSERT_GE(T->insert(n, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0) << n;
    }
    // "name:kind" per row.
    static std::string rows(SDR_TX_SIGNAL_NODES* list)
    {
        std::string out;
        for (int i = 0; i < list->get_node_count(); ++i)
            out += std::string(i ? " " : "") + list->get_node_name(i) + ":"
                   + std::to_string(int(list->get_node_display_type(i)));
        return out;
    }

    TEST_SESSION m_t;
    SDR_TX_TRIGGER* T = nullptr;
    SDR_TX_SIGNAL_SET* D = nullptr;
};

TEST_F(NodesTest, DataListFollowsCaptureTypes)
{
    struct CASE {
        SDR_DATA_WIRE_CAPTURE_TYPE from;
        SDR_DATA_WIRE_CAPTURE_TYPE to;
        bool in_data;
    };
    const CASE cases[] = {
        {SDR_CAPTURE_DATA_AND_TRIGGER, SDR_CAPTURE_TRIGGER, false},
        {SDR_CAPTURE_DATA_AND_TRIGGER, SDR_CAPTURE_NONE, false},
        {SDR_CAPTURE_DATA_AND_TRIGGER, SDR_CAPTURE_DATA, true},
        {SDR_CAPTURE_TRIGGER, SDR_CAPTURE_DATA, true},
        {SDR_CAPTURE_NONE, SDR_CAPTURE_DATA_AND_TRIGGER, true},
        {SDR_CAPTURE_NONE, SDR_CAPTURE_TRIGGER, false},
    };
    insert({"a", "b"});
    for (const CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        ASSERT_TRUE(T->set_capture_type(0, c.from));
        ASSERT_TRUE(T->set_capture_type(0, c.to));
        EXPECT_EQ(D->find_node("a") >= 0, c.in_data);
        EXPECT_EQ(T->get_data_wire_width(), c.in_data ? 2 : 1);
        EXPECT_EQ(T->get_data_wire_index(0) >= 0, c.in_data);
    }
    EXPECT_EQ(T->get_trigger_wire_width(), 2);
    EXPECT_FALSE(T->sync_upon_capture_type_change());
}

TEST_F(NodesTest, GroupLeavesTheDataListWithItsLastMemberAndComesBackWithTheFirst)
{
    insert({"x", "bus[1]", "bus[0]"});
    ASSERT_TRUE(T->group_node(1, 2, 0));
    ASSERT_TRUE(T->link_group_node(1, SDR_LINK_GROUP | SDR_LINK_PROPERTIES));
    EXPECT_EQ(rows(T), "x:0 bus:1 bus[1]:3 bus[0]:4");
    EXPECT_EQ(rows(D), "x:0 bus:1 bus[1]:3 bus[0]:4");

    T->set_capture_type(2, SDR_CAPTURE_TRIGGER);
    EXPECT_EQ(rows(D), "x:0 bus:1 bus[0]:4");
    T->set_capture_type(3, SDR_CAPTURE_NONE);
    EXPECT_EQ(rows(D), "x:0");

    // Back in the trigger list's order, with the group.
    T->set_capture_type(3, SDR_CAPTURE_DATA);
    T->set_capture_type(2, SDR_CAPTURE_DATA);
    EXPECT_EQ(rows(D), "x:0 bus:1 bus[1]:3 bus[0]:4");
    EXPECT_EQ(T->get_data_wire_index(1), -1);
    EXPECT_EQ(T->get_data_wire_index(3), 2);
}

// A group takes a bus's name only when every member is a bit of that bus: a reader of its name
// takes each member for one.
TEST_F(NodesTest, ANewGroupIsNamedAfterItsMembersBusOrItsFirstMemberByANameNoRowHas)
{
    struct CASE {
        const char* what;
        std::vector<const char*> nodes;
        int first, last;
        const char* name;
    };
    const CASE cases[] = {
        {"the bits of a bus", {"s[3]", "s[2]"}, 0, 1, "s"},
        {"a bit and another node", {"s[3]", "v"}, 0, 1, "s[3] (2)"},
        {"bits of two buses", {"s[1]", "s[0]", "t[0]"}, 0, 2, "s[1] (2)"},
        {"a bit of a bus whose name ends in one", {"s[1]", "s[1][0]"}, 0, 1, "s[1] (2)"},
        {"a node without a bit index", {"v", "s[3]"}, 0, 1, "v (2)"},
        {"the bus's name is a node's", {"s", "s[0]"}, 1, 1, "s (2)"},
        {"and the next one a group's", {"s", "s (2)", "s[0]"}, 2, 2, "s (3)"},
        {"an index that is no number", {"s[a]", "t"}, 0, 1, "s[a] (2)"},
        {"a hierarchy", {"top|dp|sum[12]"}, 0, 0, "top|dp|sum"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        SDR_TX_TRIGGER* list = t.session.get_trigger_at(0);
        for (const char* n : c.nodes)
            ASSERT_GE(list->insert(n, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), 0);
        ASSERT_TRUE(list->group_node(c.first, c.last, 0));
        EXPECT_STREQ(list->get_node_name(c.first), c.name);
        EXPECT_EQ(list->get_node_display_type(c.first), SDR_NODE_GROUP_EXPANDED);
    }
    // A group of the data list only still takes a name the trigger's list has for none.
    insert({"g[0]", "g[1]"});
    ASSERT_TRUE(T->group_node(0, 1, 0));
    ASSERT_TRUE(D->group_node(1, 1, 0));
    EXPECT_EQ(rows(D), "g[0]:0 g (2):1 g[1]:4");
}

// The device's checks (the trigger's, incrementally routed or not, and the power-up one) are of
// nodes: groups, their names and kinds, and the order the lists show the nodes in are the
// editor's display. Each edit in turn, in either list; then a node's own change does count.
TEST_F(NodesTest, GroupsAreNoPartOfTheDevicesChecks)
{
    insert({"x", "bus[1]", "bus[0]", "y"});
    ASSERT_TRUE(m_t.session.set_power_up_trigger_mode(0, true));
    SDR_DATA_TRIGGER* data = T->get_data_trigger();
    const auto checks = [&] {
        return std::vector<unsigned>{data->get_crc_value(false), data->get_crc_value(true), data->get_power_up_crc_value()};
    };
    const std::vector<unsigned> before = checks();
    ASSERT_NE(before[2], 0u);
    struct EDIT {
        const char* what;
        std::function<bool()> edit;
    };
    const EDIT edits[] = {
        {"Group bus[1], bus[0]", [&] { return T->group_node(1, 2, 0); }},
        {"the group renamed", [&] { return T->set_group_node_name(1, "sum"); }},
        {"the group named as a node", [&] { return T->set_group_node_name(1, "y"); }},
        {"collapsed", [&] { return T->toggle_node(1); }},
        {"Ungroup", [&] { return T->ungroup_node(1); }},
        {"y moved to the top", [&] { return T->move_before_node(3, 3, 0, false) >= 0; }},
        {"Group all four", [&] { return T->group_node(0, 3, 0); }},
        {"Group in the data list", [&] { return D->group_node(1, 2, 0); }},
        {"Ungroup there", [&] { return D->ungroup_node(1); }},
        {"Ungroup all four", [&] { return T->ungroup_node(0); }},
    };
    for (const EDIT& e : edits) {
        SCOPED_TRACE(e.what);
        ASSERT_TRUE(e.edit());
        EXPECT_EQ(checks(), before) << rows(T);
    }
    ASSERT_TRUE(T->rename_node(T->find_node("y"), "z"));
    EXPECT_NE(checks()[0], before[0]) << "a node renamed";
}

// The trigger's check is of the set of the nodes' compile-bound settings (name, tap, capture,
// Storage Enable): two setups have the same check exactly when their sets are the same,
// however many rows show a node, in whatever order, grouped or not, whatever their runtime
// settings.
TEST_F(NodesTest, TheDevicesCheckIsOfEachNodeOnceByItsCompileBoundSettings)
{
    struct ROW {
        const char* name;
        SDR_DATA_WIRE_TAP_MODE tap = SDR_TAP_PRE_SYNTHESIS;
        SDR_DATA_WIRE_CAPTURE_TYPE capture = SDR_CAPTURE_DATA_AND_TRIGGER;
        bool sq_input = false;
    };
    struct CASE {
        const char* what;
        std::vector<ROW> rows;
        bool grouped = false;  // every row in one group
        bool runtime = false;  // each row with a condition, inverted and transitional
    };
    const ROW post_b{"b", SDR_TAP_POST_FITTING};
    const CASE cases[] = {
        {"a, b", {{"a"}, {"b"}}},
        {"b, a", {{"b"}, {"a"}}},
        {"a shown twice", {{"a"}, {"b"}, {"a"}}},
        {"b shown three times, grouped", {{"b"}, {"a"}, {"b"}, {"b"}}, true},
        {"a, b with runtime settings", {{"a"}, {"b"}}, false, true},
        {"a, b, c", {{"a"}, {"b"}, {"c"}}},
        {"a, c", {{"a"}, {"c"}}},
        {"b tapped post-fitting", {{"a"}, post_b}},
        {"b tapped post-fitting, shown twice", {post_b, {"a"}, post_b}},
        {"b for triggering only", {{"a"}, {"b", SDR_TAP_PRE_SYNTHESIS, SDR_CAPTURE_TRIGGER}}},
        {"b for data only", {{"a"}, {"b", SDR_TAP_PRE_SYNTHESIS, SDR_CAPTURE_DATA}}},
        {"b with Storage Enable", {{"a"}, {"b", SDR_TAP_PRE_SYNTHESIS, SDR_CAPTURE_DATA_AND_TRIGGER, true}}},
    };
    using NODE = std::tuple<std::string, int, int, bool>;
    std::vector<std::set<NODE>> models;
    std::vector<unsigned> checks;
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        SDR_TX_TRIGGER* list = t.session.get_trigger_at(0);
        std::set<NODE> model;
        for (const ROW& r : c.rows) {
            const int row = list->insert(r.name, SDR_STYPE_REGISTER, r.tap, true);
            ASSERT_GE(row, 0);
            ASSERT_TRUE(list->set_capture_type(row, r.capture));
            ASSERT_TRUE(list->set_node_storage_qualifier_type(row, r.sq_input));
            if (c.runtime) {
                ASSERT_TRUE(list->set_trigger_condition(row, 0, SDR_COND_HIGH));
                ASSERT_TRUE(list->set_node_signal_inverted(row, true));
                ASSERT_TRUE(list->set_storage_qualifier_transitional_enable(row, true));
            }
            model.insert({r.name, int(r.tap), int(r.capture), r.sq_input});
        }
        ASSERT_EQ(list->get_node_count(), int(c.rows.size()));
        if (c.grouped)
            ASSERT_TRUE(list->group_node(0, int(c.rows.size()) - 1, 0));
        models.push_back(model);
        checks.push_back(list->get_data_trigger()->get_crc_value(false));
    }
    for (std::size_t i = 0; i < checks.size(); ++i)
        for (std::size_t j = i + 1; j < checks.size(); ++j)
            EXPECT_EQ(checks[i] == checks[j], models[i] == models[j]) << cases[i].what << " / " << cases[j].what;
}

// A linked group is the same group in the other list, whatever groups held its wires there.
TEST_F(NodesTest, ALinkedGroupTakesItsWiresOutOfTheOtherListsGroups)
{
    struct CASE {
        const char* what;
        bool in_data;              // grouped in the data list, else in the trigger's
        std::vector<int> ungroup;  // in the list grouped, before grouping
        int first, last;
        const char* trigger_rows;
        const char* data_rows;
    };
    // Ungrouped in one list only, the bus keeps its name in the other: the new group takes
    // another.
    const CASE cases[] = {
        {"every wire of the other list's bus, and a loose one", false, {0}, 0, 4,
         "s[3] (2):1 s[3]:3 s[2]:3 s[1]:3 s[0]:3 v:4", "s[3] (2):1 s[3]:3 s[2]:3 s[1]:3 s[0]:3 v:4"},
        {"two wires of the bus: it keeps the others", false, {0}, 2, 4,
         "s[3]:0 s[2]:0 s[1] (2):1 s[1]:3 s[0]:3 v:4", "s:1 s[3]:3 s[2]:4 s[1] (2):1 s[1]:3 s[0]:3 v:4"},
        {"the bus's first wire alone: after the bus", false, {0}, 0, 0,
         "s (2):1 s[3]:4 s[2]:0 s[1]:0 s[0]:0 v:0", "s:1 s[2]:3 s[1]:3 s[0]:4 s (2):1 s[3]:4 v:0"},
        {"from the data list", true, {0}, 1, 4,
         "s:1 s[3]:4 s[2] (2):1 s[2]:3 s[1]:3 s[0]:3 v:4", "s[3]:0 s[2] (2):1 s[2]:3 s[1]:3 s[0]:3 v:4"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        TEST_SESSION session;
        ASSERT_TRUE(session.session.create_session(nullptr));
        T = session.session.get_trigger_at(0);
        D = session.session.get_signal_set_at(0);
        insert({"s[3]", "s[2]", "s[1]", "s[0]", "v"});
        // The bus as a setup stores it: grouped in both lists, not linked.
        ASSERT_TRUE(T->group_node(0, 3, 0));
        ASSERT_TRUE(T->set_group_node_name(0, "s"));
        ASSERT_TRUE(D->group_node(0, 3, 0));
        ASSERT_TRUE(D->set_group_node_name(0, "s"));
        SDR_TX_SIGNAL_NODES* list = c.in_data ? static_cast<SDR_TX_SIGNAL_NODES*>(D) : T;
        for (int g : c.ungroup)
            ASSERT_TRUE(list->ungroup_node(g));
        ASSERT_TRUE(list->group_node(c.first, c.last, 0));
        ASSERT_TRUE(list->link_group_node(c.first, SDR_LINK_GROUP));
        EXPECT_EQ(rows(T), c.trigger_rows);
        EXPECT_EQ(rows(D), c.data_rows);
    }
}

TEST_F(NodesTest, LinkedGroupsMirrorRenameDisplayTypeAndUngrouping)
{
    insert({"d[1]", "d[0]"});
    ASSERT_TRUE(T->group_node(0, 1, 0));
    ASSERT_TRUE(T->link_group_node(0, SDR_LINK_GROUP | SDR_LINK_PROPERTIES | SDR_LINK_ORDER));
    ASSERT_EQ(D->get_node_display_type(0), SDR_NODE_GROUP_EXPANDED);

    ASSERT_TRUE(T->set_group_node_name(0, "d"));
    EXPECT_STREQ(D->get_node_name(0), "d");
    ASSERT_TRUE(T->set_node_group_display_type(0, SDR_GTYPE_UNSIGNED));
    EXPECT_EQ(D->get_node_group_display_type(0), SDR_GTYPE_UNSIGNED);
    // Member order travels with the order link.
    EXPECT_EQ(T->move_before_node(2, 2, 1, true), 2);
    EXPECT_EQ(rows(D), "d:1 d[0]:3 d[1]:4");

    ASSERT_TRUE(T->ungroup_node(0));
    EXPECT_EQ(rows(T), "d[0]:0 d[1]:0");
    EXPECT_EQ(rows(D), "d[0]:0 d[1]:0");

    // Without a link each list keeps its own grouping.
    ASSERT_TRUE(T->group_node(0, 1, 0));
    EXPECT_EQ(rows(D), "d[0]:0 d[1]:0");
    EXPECT_FALSE(T->group_node(1, 2, 0));  // members cannot be grouped again
}

TEST_F(NodesTest, AliasesAreUniqueInAList)
{
    insert({"a", "b"});
    EXPECT_TRUE(T->set_node_alias(0, "fast"));
    EXPECT_FALSE(T->set_node_alias(1, "fast"));
    EXPECT_STREQ(T->get_node_alias(1), "");
    EXPECT_TRUE(T->set_node_alias(0, "fast"));  // its own alias again
    EXPECT_STREQ(D->get_node_alias(0), "fast");  // the wire shows it in both lists
    EXPECT_TRUE(T->set_node_alias(0, nullptr));
    EXPECT_STREQ(T->get_node_alias(0), "");
    EXPECT_TRUE(T->set_node_alias(1, "fast"));
    // A copy never takes an alias along.
    EXPECT_EQ(T->copy_before_node(1, 1, 2, false), 3);
    EXPECT_STREQ(T->get_node_alias(2), "");
}

TEST_F(NodesTest, MovesAndCopiesReturnTheIndexAfterThePlacedBlock)
{
    insert({"a", "b", "c", "g1", "g0"});
    ASSERT_TRUE(T->group_node(3, 4, 0));  // a b c G g1 g0, G named "g1 (2)": a node has the name g1
    struct CASE {
        const char* what;
        bool copy;
        int first, last, before;
        bool join;
        int result;
        const char* rows;
    };
    const CASE cases[] = {
        {"move up", false, 2, 2, 0, false, 1, "c:0 a:0 b:0 g1 (2):1 g1:3 g0:4"},
        {"move a group down", false, 3, 3, 0, false, 3, "g1 (2):1 g1:3 g0:4 a:0 b:0 c:0"},
        {"join a group", false, 0, 0, 5, true, 5, "b:0 c:0 g1 (2):1 g1:3 a:3 g0:4"},
        {"into a group without joining lands before it", false, 0, 0, 4, false, 3, "b:0 c:0 a:0 g1 (2):1 g1:3 g0:4"},
        {"copy to the end", true, 0, 1, 6, false, 8, "a:0 b:0 c:0 g1 (2):1 g1:3 g0:4 a:0 b:0"},
        {"copy a member out of its group", true, 4, 4, 0, false, 1, "g1:0 a:0 b:0 c:0 g1 (2):1 g1:3 g0:4"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        TEST_SESSION t;
        ASSERT_TRUE(t.session.create_session(nullptr));
        SDR_TX_TRIGGER* list = t.session.get_trigger_at(0);
        for (const char* n : {"a", "b", "c", "g1", "g0"})
            list->insert(n, SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
        ASSERT_TRUE(list->group_node(3, 4, 0));
        const int r = c.copy ? list->copy_before_node(c.first, c.last, c.before, c.join)
                             : list->move_before_node(c.first, c.last, c.before, c.join);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(rows(list), c.rows);
    }
}

TEST_F(NodesTest, DeletingFromEitherListKeepsCaptureTypesInStep)
{
    insert({"a", "b", "c"});
    // From the data list: the wire stops being data but stays a trigger input.
    EXPECT_EQ(D->delete_node(1, 1), 1);
    EXPECT_EQ(T->get_capture_type(1), SDR_CAPTURE_TRIGGER);
    EXPECT_EQ(rows(D), "a:0 c:0");
    // From the trigger list: gone from both.
    EXPECT_TRUE(T->delete_node("a"));
    EXPECT_EQ(rows(T), "b:0 c:0");
    EXPECT_EQ(rows(D), "c:0");
    // A group row takes its members.
    ASSERT_TRUE(T->group_node(0, 1, 0));
    EXPECT_EQ(T->delete_node(0, 0), 3);
    EXPECT_EQ(T->get_node_count(), 0);
    EXPECT_EQ(D->get_node_count(), 0);
}

TEST_F(NodesTest, RenameRefusesATakenNameAndCarriesTheWireAcross)
{
    insert({"a", "b"});
    EXPECT_FALSE(T->rename_node(0, "b"));
    EXPECT_FALSE(T->rename_node(0, ""));
    EXPECT_TRUE(T->rename_node(0, "z"));
    EXPECT_EQ(D->find_node("z"), 0);
    EXPECT_EQ(D->find_node("a"), -1);
}

TEST_F(NodesTest, InsertRefusesDuplicatesUnlessAllowedAndStopsAtTheRowLimit)
{
    EXPECT_EQ(T->insert("n", SDR_STYPE_INPUT, SDR_TAP_POST_FITTING, false), 0);
    EXPECT_EQ(T->get_tap_mode(0), SDR_TAP_POST_FITTING);
    EXPECT_EQ(D->get_tap_mode(0), SDR_TAP_POST_FITTING);
    EXPECT_EQ(T->insert("n", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), -1);
    EXPECT_EQ(T->insert("n", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, true), 1);
    for (int i = 2; i < 4096; ++i)
        ASSERT_EQ(T->insert(("w" + std::to_string(i)).c_str(), SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), i);
    EXPECT_EQ(T->insert("one_more", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false), -1);
    EXPECT_FALSE(T->group_node(2, 3, 0));  // a group row would be row 4097
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

TEST_F(NodesTest, ConditionsLiveInTheCopyTheViewPicks)
{
    insert({"a"});
    T->set_node_storage_qualifier_type(0, true);
    EXPECT_EQ(T->get_storage_qualifier_wire_width(), 1);
    EXPECT_EQ(T->get_trigger_condition(0, 9), SDR_COND_DONT_CARE);
    ASSERT_TRUE(T->set_trigger_condition(0, 9, SDR_COND_FALLING_EDGE));
    ASSERT_TRUE(T->set_storage_qualifier_condition(0, 2, SDR_COND_LOW));
    T->set_power_up_trigger_view(true);
    EXPECT_EQ(T->get_trigger_condition(0, 9), SDR_COND_DONT_CARE);
    EXPECT_EQ(T->get_storage_qualifier_condition(0, 2), SDR_COND_DONT_CARE);
    T->set_power_up_trigger_view(false);
    EXPECT_EQ(T->get_storage_qualifier_condition(0, 2), SDR_COND_LOW);
    EXPECT_FALSE(T->set_trigger_condition(0, 10, SDR_COND_HIGH));
    EXPECT_EQ(host_test::contract_warnings().size(), 1u);
}

}  // namespace
