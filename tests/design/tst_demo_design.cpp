// The example design that brimlow --design and later tests load.

#include "design_fixture.h"

#include "acf_assignment.h"
#include "design_values.h"
#include "hdb_design.h"
#include "idu_partition.h"

#include <QFile>

#include <string>

namespace {

class DemoDesignTest : public DesignFixture {
protected:
    // A gtest ASSERT needs a void function, so a file that cannot be opened is only recorded here;
    // the text then comes back empty and the load below refuses it.
    static std::string demo_text()
    {
        QFile f(QStringLiteral(RURU_DEMO_DESIGN));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << RURU_DEMO_DESIGN;
        return f.readAll().toStdString();
    }
};

TEST_F(DemoDesignTest, LoadsWithBothDatabasesAndAPartition)
{
    ASSERT_TRUE(host_test::load_design(demo_text())) << host_test::design_error();
    DBMUI_MANAGER* dbmui = DBMUI_MANAGER::get_dbmui_manager(0);
    // Type 3 is the pre-synthesis database and type 0 the post-fitting one, which is there only
    // once the design counts as compiled.
    HDB_ACTION_PT_INSTANCE* pre = dbmui->get_hdb_cmp_action_pt_instance("tst_design", 3, false, nullptr);
    HDB_ACTION_PT_INSTANCE* post = dbmui->get_hdb_cmp_action_pt_instance("tst_design", 0, false, nullptr);
    ASSERT_NE(pre, nullptr);
    ASSERT_NE(post, nullptr);

    int nodes = 0;
    int machines = 0;
    int two_dimensional = 0;
    HDB_INSTANCE_NAME* root = pre->get_m_rooted_at();
    for (auto it = root->begin_descendant(); it != root->end_descendant(); ++it) {
        // Kind 0 is a single node and kind 1 a bus. A bus counts along with its bits, so a
        // count[7:0] would add nine.
        if ((*it)->get_kind() == 0 || (*it)->get_kind() == 1)
            ++nodes;
        // The machine's own entry carries 0x400; its states do not.
        if ((*it)->check_flag(0x400))
            ++machines;
        if ((*it)->size_dimension() == 2)
            ++two_dimensional;
    }
    EXPECT_GE(nodes, 200);
    EXPECT_EQ(machines, 3);
    EXPECT_EQ(two_dimensional, 1);
    EXPECT_NE(root->find_in_descendants("ctrl|seq|step[3]", false), nullptr);

    // The state machine's registers are found as the state machine import looks for them.
    HDB_INSTANCE_NAME* state = root->find_in_descendants("ctrl|state", false);
    ASSERT_NE(state, nullptr);
    HDB_INSTANCE_NAME_LIST registers;
    // The pattern is compared with whole short paths, hence the ctrl| in it although the search
    // does not start at the top.
    state->get_parent()->find_descendants_matching_wildcard("ctrl|state.*", &registers);
    EXPECT_EQ(registers.size(), 4u);

    // The post-fitting side differs on purpose: bit 15 is gone from it, and the state is found
    // under a path ending in ~q.
    EXPECT_EQ(post->get_m_rooted_at()->find_in_descendants("count[15]", false), nullptr);
    EXPECT_NE(post->get_m_rooted_at()->find_in_descendants("ctrl|state.IDLE~q", false), nullptr);
    // Both must go back under the name that borrowed them, or the fixture's count at tear-down is
    // not zero.
    dbmui->unget_hdb_cmp_action_pt_instance(&pre, "tst_design");
    dbmui->unget_hdb_cmp_action_pt_instance(&post, "tst_design");

    IDU_PARTITION_MANAGER* idu = IDU_PARTITION_MANAGER::get_instance(0, false, false);
    ASSERT_NE(idu, nullptr);
    EXPECT_GE(idu->get_partition_count(), 2);
    EXPECT_NE(idu->get_partition_by_short_hpath("ctrl"), nullptr);
    EXPECT_STREQ(ACF_MANAGER::get_acf_manager()->get_global_assignment(283)->get_value(), "Alpha");

    // A few values a capture of the demo would show.
    EXPECT_EQ(host_design::node_bit("clk", 1), 1);
    EXPECT_EQ(host_design::node_bit("ctrl|state.IDLE", 0), 1);
    EXPECT_EQ(host_design::node_bit("ctrl|state.RUN", 5), 1);
    EXPECT_EQ(host_design::node_bit("irq", 14), 1);
}

TEST_F(DemoDesignTest, LoadsFromItsFile)
{
    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    EXPECT_TRUE(ACF_MANAGER::get_acf_manager()->is_project_open());
    EXPECT_STREQ(DBMUI_MANAGER::get_dbmui_manager(0)->get_project_revision_name(), "demo");
}

}  // namespace
