// With the host switch "ruru_use_equivalent_netlist_dialog" off nobody is asked to change a
// partition: the first node of a batch shows a notice once and every node is listed. The
// module reads the switch once per process, so this runs in a process of its own.

#include "nodes_fixture.h"

namespace {

class NetlistSwitchOffTest : public NodesFixture {};

TEST_F(NetlistSwitchOffTest, NodesAreListedWithOneNoticePerBatch)
{
    host_test::set_switch("ruru_use_equivalent_netlist_dialog", false);
    ASSERT_NO_FATAL_FAILURE(load("instance ctrl\nreg ctrl|a\nreg ctrl|b\nreg t\n"
                                 "partition p_ctrl ctrl type=1 netlist=source\npartition Top | netlist=postfit\n",
                                 " incremental=on compiled=yes"));
    struct Case {
        SDR_DATA_WIRE_TAP_MODE tap;
        std::vector<const char*> nodes;
        const char* notice;
        const char* list;
        const char* item_prefix;
    };
    const Case cases[] = {
        {SDR_TAP_POST_FITTING, {"ctrl|a", "ctrl|b"}, "ORURU_POST_FITTING_INVALID_PARTITION_ASSIGNMENTS",
         "WRURU_POST_FITTING_INVALID_PARTITION_LIST", "Post-fitting node"},
        {SDR_TAP_PRE_SYNTHESIS, {"t", "t"}, "ORURU_PRE_SYNTHESIS_INVALID_PARTITION_ASSIGNMENTS",
         "WRURU_PRE_SYNTHESIS_INVALID_PARTITION_LIST", "Pre-synthesis node"},
    };
    for (int batch = 0; batch < 2; ++batch) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.list + std::string(batch ? " second batch" : ""));
            host_test::reset();
            for (const char* node : c.nodes)
                EXPECT_TRUE(manager()->check_node_partition(QString::fromUtf8(node), c.tap));
            manager()->show_pre_synthesis_invalid_partition_msg(nullptr, nullptr);
            manager()->show_post_fitting_invalid_partition_msg(nullptr, nullptr);
            std::vector<std::string> ids;
            for (const auto& m : host_test::messages())
                ids.push_back(m.id);
            EXPECT_EQ(ids, (std::vector<std::string>{c.notice, c.list}));
            const auto lists = messages_of(c.list);
            ASSERT_EQ(lists.size(), 1u);
            ASSERT_EQ(lists[0].items.size(), c.nodes.size());
            EXPECT_EQ(lists[0].items[0], std::string(c.item_prefix) + " \"" + c.nodes[0] + "\"");
        }
    }
}

}  // namespace
