/*
 * Checks the two name databases of a loaded design: how entries follow from the declarations, how
 * they are found and walked, and how action points are lent and given back. Most tests load a
 * small text, borrow a database through BORROWED, work from its root entry, and give it back at
 * the end of their scope, before the fixture counts open borrows. File type 3 is the database as
 * declared; type 0 is a second one with the postfit lines applied, and exists only after a
 * compile. Entry pointers are used while their borrow lasts.
 */
#include "design_fixture.h"

#include "acf_assignment.h"
#include "design_state.h"
#include "gen_util.h"
#include "hdb_design.h"

#include <string>
#include <vector>

namespace {

const char* const CLIENT = "tst_design";

// Borrows an action point for the scope of a test.
class BORROWED {
public:
    explicit BORROWED(int file_type, const char* client = CLIENT) : m_client(client)
    {
        // Null when the design has no such database; root() and find() follow the pointer, so they
        // need a successful borrow.
        m_ap = DBMUI_MANAGER::get_dbmui_manager(0)->get_hdb_cmp_action_pt_instance(client, file_type, false, nullptr);
    }
    ~BORROWED()
    {
        // Runs before the fixture's TearDown, as the locals of a test body are gone by then. A
        // null result was not a borrow and is not given back.
        if (m_ap != nullptr)
            DBMUI_MANAGER::get_dbmui_manager(0)->unget_hdb_cmp_action_pt_instance(&m_ap, m_client);
    }
    HDB_ACTION_PT_INSTANCE* get() const { return m_ap; }
    HDB_INSTANCE_NAME* root() const { return m_ap->get_m_rooted_at(); }
    HDB_INSTANCE_NAME* find(const std::string& path) const { return root()->find_in_descendants(path, false); }

private:
    // Kept as a pointer, so the caller's string must outlive the object; a give-back under another
    // name is refused.
    const char* m_client;
    HDB_ACTION_PT_INSTANCE* m_ap;
};

std::vector<std::string> paths(const HDB_INSTANCE_NAME_LIST& list)
{
    std::vector<std::string> out;
    for (const HDB_INSTANCE_NAME* e : list)
        out.push_back(e->get_short_hpath());
    return out;
}

std::vector<std::string> members(const HDB_INSTANCE_NAME* e)
{
    HDB_INSTANCE_NAME_LIST list;
    e->get_members(&list);
    return paths(list);
}

class HdbTest : public DesignFixture {};

// The order of these lines is the order the iteration tests expect. ctrl makes ten entries with
// itself: the machine and its two states, seq, step and its two bits, busy and tmp.
const char* const HIERARCHY =
    "input clk clock\n"
    "instance ctrl unit=ctrl_unit src=rtl/ctrl.v:1\n"
    "fsm ctrl|state A:2 B:1\n"
    "instance ctrl|seq\n"
    "reg ctrl|seq|step[1:0] counter\n"
    "reg ctrl|busy\n"
    "hidden ctrl|tmp\n"
    "output irq\n";

TEST_F(HdbTest, BusMembersFollowTheRangeAsWritten)
{
    load("reg count[7:0] counter\nreg up[0:3]\nmem m[1:0][2:1]\n");
    BORROWED pre(3);
    ASSERT_NE(pre.get(), nullptr);

    const HDB_INSTANCE_NAME* count = pre.find("count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->get_kind(), 1);
    EXPECT_EQ(count->size_dimension(), 1);
    // Members run from the left bound to the right: 7 down to 0 here, 0 up to 3 for up.
    EXPECT_EQ(members(count), (std::vector<std::string>{"count[7]", "count[6]", "count[5]", "count[4]", "count[3]",
                                                        "count[2]", "count[1]", "count[0]"}));
    EXPECT_EQ(members(pre.find("up")), (std::vector<std::string>{"up[0]", "up[1]", "up[2]", "up[3]"}));
    EXPECT_EQ(pre.find("count[3]")->get_kind(), 0);
    EXPECT_EQ(pre.find("count[3]")->size_dimension(), 0);
    HDB_INSTANCE_NAME_LIST none;
    // A single node has no members: the call returns false and leaves the list empty.
    EXPECT_FALSE(pre.find("count[3]")->get_members(&none));
    EXPECT_TRUE(none.empty());

    // A 2-D bus nests: its members are the rows, each a bus of bits.
    const HDB_INSTANCE_NAME* m = pre.find("m");
    EXPECT_EQ(m->get_kind(), 1);
    EXPECT_EQ(m->size_dimension(), 2);
    EXPECT_EQ(members(m), (std::vector<std::string>{"m[1]", "m[0]"}));
    const HDB_INSTANCE_NAME* row = pre.find("m[1]");
    EXPECT_EQ(row->get_kind(), 1);
    EXPECT_EQ(row->size_dimension(), 1);
    EXPECT_EQ(members(row), (std::vector<std::string>{"m[1][2]", "m[1][1]"}));
    int from = -1, to = -1;
    // Dimension 0 is the leftmost range. A row has used it up, so dimension 0 of m[1] is [2:1] and
    // dimension 1 is out of range.
    EXPECT_TRUE(m->get_range(0, &from, &to));
    EXPECT_EQ(from, 1);
    EXPECT_EQ(to, 0);
    EXPECT_TRUE(m->get_range(1, &from, &to));
    EXPECT_EQ(from, 2);
    EXPECT_EQ(to, 1);
    EXPECT_TRUE(row->get_range(0, &from, &to));
    EXPECT_EQ(from, 2);
    EXPECT_FALSE(row->get_range(1, &from, &to));
}

struct FLAG_CASE {
    const char* path;
    // 0 is a single node, 1 a bus, 2 an instance and 5 a hidden entry.
    int kind;
    unsigned flags;
    const char* unit;
};
// 0x80000000 is on every entry here. The low bits follow the declaration: 0x4 input, 0x8 output,
// 0x10 reg and also the states, 0x400 the machine itself; the test adds 0x20 for bidir, 0x40 for
// wire and 0x80 for mem. Instances and hidden entries have no low bits.
constexpr FLAG_CASE FLAGS[] = {
    {"clk", 0, 0x80000004u, "clk"},
    {"ctrl", 2, 0x80000000u, "ctrl_unit"},
    {"ctrl|state", 0, 0x80000400u, "state"},
    {"ctrl|state.A", 0, 0x80000010u, "state.A"},
    {"ctrl|state.B", 0, 0x80000010u, "state.B"},
    {"ctrl|seq", 2, 0x80000000u, "seq"},
    {"ctrl|seq|step", 1, 0x80000010u, "step"},
    {"ctrl|seq|step[0]", 0, 0x80000010u, "step[0]"},
    {"ctrl|tmp", 5, 0x80000000u, "tmp"},
    {"irq", 0, 0x80000008u, "irq"},
};

TEST_F(HdbTest, EntriesCarryKindFlagsAndUnit)
{
    load(std::string(HIERARCHY) + "bidir b\nwire w\nmem mm\n");
    BORROWED pre(3);
    for (const FLAG_CASE& c : FLAGS) {
        SCOPED_TRACE(c.path);
        const HDB_INSTANCE_NAME* e = pre.find(c.path);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->get_kind(), c.kind);
        // The whole word is compared, so an extra flag fails as well as a missing one.
        EXPECT_EQ(e->get_flag_word(), c.flags);
        EXPECT_EQ(e->get_unit_name_str(), c.unit);
        EXPECT_TRUE(e->get_flags().test_flag(0x80000000u));
    }
    EXPECT_EQ(pre.find("b")->get_flag_word(), 0x80000020u);
    EXPECT_EQ(pre.find("w")->get_flag_word(), 0x80000040u);
    EXPECT_EQ(pre.find("mm")->get_flag_word(), 0x80000080u);
    EXPECT_EQ(pre.root()->get_kind(), 2);
    EXPECT_EQ(pre.root()->get_flag_word(), 0x80000000u);
}

TEST_F(HdbTest, PathsNamesAndLookUp)
{
    load(HIERARCHY);
    BORROWED pre(3);
    const HDB_INSTANCE_NAME* root = pre.root();
    // Short paths leave the top's name out, so the top itself is written as a lone bar.
    EXPECT_EQ(root->get_short_hpath(), "|");
    EXPECT_EQ(root->get_hpath_to_root(), "top");
    EXPECT_EQ(root->get_parent(), nullptr);
    EXPECT_EQ(root->get_src_location(), "rtl/top.v:1");

    const HDB_INSTANCE_NAME* step = pre.find("ctrl|seq|step[1]");
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(step->get_name(), "step[1]");
    EXPECT_EQ(step->get_hpath_to_root(), "top|ctrl|seq|step[1]");
    // The parent of a bit is the instance, not the bus ctrl|seq|step that lists it as a member.
    EXPECT_EQ(step->get_parent(), pre.find("ctrl|seq"));
    EXPECT_EQ(pre.find("ctrl")->get_src_location(), "rtl/ctrl.v:1");

    // Node lists and users give short paths, full paths, and letters in the wrong case.
    for (const char* name : {"ctrl|seq|step[1]", "top|ctrl|seq|step[1]", "CTRL|Seq|STEP[1]", "Top|ctrl|seq|step[1]"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(pre.get()->get_instance_name(name), step);
    }
    EXPECT_EQ(pre.get()->get_instance_name("ctrl|seq|step[2]"), nullptr);
    // The top's name alone leads to no entry, although it is accepted in front of a path.
    EXPECT_EQ(pre.get()->get_instance_name("top"), nullptr);
    EXPECT_EQ(pre.get()->get_instance_name(nullptr), nullptr);
}

TEST_F(HdbTest, FindInDescendantsIsExactUnlessAskedToIgnoreCase)
{
    load(HIERARCHY);
    BORROWED pre(3);
    HDB_INSTANCE_NAME* ctrl = pre.find("ctrl");
    EXPECT_EQ(pre.root()->find_in_descendants("CTRL|busy", false), nullptr);
    EXPECT_EQ(pre.root()->find_in_descendants("CTRL|busy", true), pre.find("ctrl|busy"));
    // Paths are relative to the entry asked, and an empty one means that entry itself, which the
    // wildcard cases with an empty start rely on.
    EXPECT_EQ(ctrl->find_in_descendants("seq|step", false), pre.find("ctrl|seq|step"));
    EXPECT_EQ(ctrl->find_in_descendants("", false), ctrl);
    // Empty parts are not skipped, and the search does not go deeper for a bare name: busy needs
    // its ctrl| in front.
    EXPECT_EQ(pre.root()->find_in_descendants("ctrl|", false), nullptr);
    EXPECT_EQ(pre.root()->find_in_descendants("|ctrl", false), nullptr);
    EXPECT_EQ(pre.root()->find_in_descendants("busy", false), nullptr);
}

TEST_F(HdbTest, IterationFollowsTheDescription)
{
    load(HIERARCHY);
    BORROWED pre(3);
    std::vector<std::string> children;
    for (auto it = pre.root()->begin_child(); it != pre.root()->end_child(); ++it)
        children.push_back((*it)->get_short_hpath());
    EXPECT_EQ(children, (std::vector<std::string>{"clk", "ctrl", "irq"}));

    const HDB_INSTANCE_NAME* croot = pre.root();
    std::vector<std::string> const_children;
    for (auto it = croot->begin_child(); it != croot->end_child(); ++it)
        const_children.push_back((*it)->get_name());
    EXPECT_EQ(const_children, (std::vector<std::string>{"clk", "ctrl", "irq"}));

    // The entry itself first, then depth first.
    std::vector<std::string> all;
    HDB_INSTANCE_NAME* ctrl = pre.find("ctrl");
    for (auto it = ctrl->begin_descendant(); it != ctrl->end_descendant(); ++it)
        all.push_back((*it)->get_short_hpath());
    // A bus comes before its bits and a machine before its states; the whole subtree of seq
    // precedes busy, which is declared after it.
    EXPECT_EQ(all, (std::vector<std::string>{"ctrl", "ctrl|state", "ctrl|state.A", "ctrl|state.B", "ctrl|seq",
                                             "ctrl|seq|step", "ctrl|seq|step[1]", "ctrl|seq|step[0]", "ctrl|busy",
                                             "ctrl|tmp"}));
    int count = 0;
    for (auto it = pre.root()->begin_descendant(); it != pre.root()->end_descendant(); ++it)
        ++count;
    // The top, clk, the ten entries of ctrl, and irq.
    EXPECT_EQ(count, 1 + 1 + 10 + 1);

    HDB_INSTANCE_NAME* leaf = pre.find("irq");
    auto it = leaf->begin_descendant();
    EXPECT_EQ(*it, leaf);
    // A leaf's walk is the leaf alone, so one step reaches the end.
    EXPECT_EQ(++it, leaf->end_descendant());
}

struct WILDCARD_CASE {
    const char* from;
    const char* pattern;
    std::vector<std::string> found;
};

TEST_F(HdbTest, WildcardSearchMatchesShortPaths)
{
    load(std::string(HIERARCHY) + "reg count[2:0]\nreg counter\n");
    BORROWED pre(3);
    // A star also matches across bars, so ctrl|s* reaches ctrl|seq|step[0], while brackets are
    // plain characters: count[*] finds the bits but not count. The pattern covers the whole short
    // path from the top, whatever entry the search starts at. That entry is left out of the
    // result, as with ctrl|* from ctrl|seq, which does not list ctrl|seq.
    const WILDCARD_CASE cases[] = {
        {"ctrl", "ctrl|state.*", {"ctrl|state.A", "ctrl|state.B"}},
        {"", "count*", {"count", "count[2]", "count[1]", "count[0]", "counter"}},
        {"", "count[*]", {"count[2]", "count[1]", "count[0]"}},
        {"", "*step[0]", {"ctrl|seq|step[0]"}},
        {"", "irq", {"irq"}},
        {"", "nothing*", {}},
        {"ctrl", "*", {"ctrl|state", "ctrl|state.A", "ctrl|state.B", "ctrl|seq", "ctrl|seq|step",
                       "ctrl|seq|step[1]", "ctrl|seq|step[0]", "ctrl|busy", "ctrl|tmp"}},
        {"ctrl|seq", "ctrl|*", {"ctrl|seq|step", "ctrl|seq|step[1]", "ctrl|seq|step[0]"}},
        {"ctrl", "clk", {}},
        // Down to an entry by its path, then every match below it in description order.
        {"", "ctrl|seq|*", {"ctrl|seq|step", "ctrl|seq|step[1]", "ctrl|seq|step[0]"}},
        {"", "ctrl|s*", {"ctrl|state", "ctrl|state.A", "ctrl|state.B", "ctrl|seq", "ctrl|seq|step",
                         "ctrl|seq|step[1]", "ctrl|seq|step[0]"}},
        {"ctrl", "ctrl|seq|step[*]", {"ctrl|seq|step[1]", "ctrl|seq|step[0]"}},
        {"", "ctrl|seq|step[1]", {"ctrl|seq|step[1]"}},
        {"", "ctrl|nothing|*", {}},
        {"ctrl|seq", "ctrl", {}},
        {"ctrl|seq", "ctrl*[0]", {"ctrl|seq|step[0]"}},
        {"ctrl", "count*", {}},
    };
    for (const WILDCARD_CASE& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " " + c.pattern);
        HDB_INSTANCE_NAME_LIST found;
        const HDB_INSTANCE_NAME* from = pre.root()->find_in_descendants(c.from, false);
        const int n = from->find_descendants_matching_wildcard(c.pattern, &found);
        EXPECT_EQ(paths(found), c.found);
        EXPECT_EQ(n, int(c.found.size()));
    }
}

// Covers a dropped bit, a dropped instance with a register below it, a renamed state, a renamed
// bus and a mark. With compiled=yes they take effect at load; without it the post-fitting database
// has to be created first.
const char* const POSTFIT =
    "input clk clock\n"
    "reg count[3:0] counter\n"
    "reg bus[1:0]\n"
    "instance gone\n"
    "reg gone|x\n"
    "fsm st A:1 B:1\n"
    "reg noise random seed=3\n"
    "postfit drop count[3]\n"
    "postfit drop gone\n"
    "postfit rename st.A st.A~q\n"
    "postfit rename bus bus_q\n"
    "postfit untappable noise\n";

TEST_F(HdbTest, PostFittingDatabaseDropsRenamesAndMarks)
{
    load(POSTFIT, " compiled=yes");
    BORROWED pre(3);
    BORROWED post(0);
    ASSERT_NE(post.get(), nullptr);
    EXPECT_EQ(pre.get()->get_file_type(), HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_PRE_SYNTHESIS);
    EXPECT_EQ(post.get()->get_file_type(), HDB_ACTION_PT_INSTANCE::PDB_FILE_TYPE_POST_FITTING);

    // Everything of the post-fitting database carries 0x2000, nothing of the other one.
    for (auto it = post.root()->begin_descendant(); it != post.root()->end_descendant(); ++it)
        EXPECT_TRUE((*it)->check_flag(0x2000)) << (*it)->get_short_hpath();
    for (auto it = pre.root()->begin_descendant(); it != pre.root()->end_descendant(); ++it)
        EXPECT_FALSE((*it)->check_flag(0x2000 | 0x200)) << (*it)->get_short_hpath();

    // Dropping one bit shortens the bus on the post-fitting side and leaves the declared one
    // whole.
    EXPECT_NE(pre.find("count[3]"), nullptr);
    EXPECT_EQ(post.find("count[3]"), nullptr);
    EXPECT_EQ(members(post.find("count")), (std::vector<std::string>{"count[2]", "count[1]", "count[0]"}));
    EXPECT_EQ(post.find("gone"), nullptr);
    EXPECT_EQ(post.find("gone|x"), nullptr);

    EXPECT_EQ(post.find("st.A"), nullptr);
    const HDB_INSTANCE_NAME* renamed = post.find("st.A~q");
    ASSERT_NE(renamed, nullptr);
    // The rename alters the path; the unit name does not take up the ~q.
    EXPECT_EQ(renamed->get_unit_name(), "state.A");
    EXPECT_EQ(post.find("bus"), nullptr);
    EXPECT_EQ(members(post.find("bus_q")), (std::vector<std::string>{"bus_q[1]", "bus_q[0]"}));

    // 0x80002210 is the 0x80000010 of a reg plus 0x2000 for this database and 0x200 for
    // untappable.
    EXPECT_EQ(post.find("noise")->get_flag_word(), 0x80002210u);
    EXPECT_EQ(pre.find("noise")->get_flag_word(), 0x80000010u);
    EXPECT_EQ(post.find("clk")->get_flag_word(), 0x80002004u);
}

TEST_F(HdbTest, PostFittingDatabaseExistsOnlyAfterACompile)
{
    load(POSTFIT);
    // The temporaries give back at the end of each statement, so the count below is zero; a
    // request that got null was not counted.
    EXPECT_EQ(BORROWED(0).get(), nullptr);
    EXPECT_NE(BORROWED(3).get(), nullptr);
    EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 0);

    // Builds the database from the design already loaded, with its postfit lines applied.
    ASSERT_TRUE(host_design::create_post_fitting_database());
    BORROWED post(0);
    ASSERT_NE(post.get(), nullptr);
    EXPECT_NE(post.find("st.A~q"), nullptr);
}

TEST_F(HdbTest, BorrowsAreCountedPerClient)
{
    load(HIERARCHY);
    DBMUI_MANAGER* dbmui = DBMUI_MANAGER::get_dbmui_manager(0xABCD);
    EXPECT_EQ(dbmui, DBMUI_MANAGER::get_dbmui_manager(0));
    // Two borrows by one client count as two, and each has to be given back. An empty name asks
    // for the total: 2 + 1 = 3.
    HDB_ACTION_PT_INSTANCE* a1 = dbmui->get_hdb_cmp_action_pt_instance("a", 3, false, nullptr);
    HDB_ACTION_PT_INSTANCE* a2 = dbmui->get_hdb_cmp_action_pt_instance("a", 3, false, nullptr);
    HDB_ACTION_PT_INSTANCE* b = dbmui->get_hdb_cmp_action_pt_instance("b", 3, false, nullptr);
    EXPECT_EQ(host_test::hdb_outstanding("a"), 2);
    EXPECT_EQ(host_test::hdb_outstanding("b"), 1);
    EXPECT_EQ(host_test::hdb_outstanding(""), 3);

    // Giving back under another client's name is refused and leaves the pointer.
    EXPECT_FALSE(dbmui->unget_hdb_cmp_action_pt_instance(&a1, "b2"));
    EXPECT_NE(a1, nullptr);
    // A refusal adds one warning. The second give-back of a1 below adds another, since its pointer
    // is null by then.
    ASSERT_EQ(host_test::contract_warnings().size(), 1u);

    EXPECT_TRUE(dbmui->unget_hdb_cmp_action_pt_instance(&a1, "a"));
    EXPECT_EQ(a1, nullptr);
    EXPECT_FALSE(dbmui->unget_hdb_cmp_action_pt_instance(&a1, "a"));
    EXPECT_EQ(host_test::contract_warnings().size(), 2u);

    // A borrowed database outlives an unload until it is given back.
    host_test::unload_design();
    // a2 and b are still out, so the entries can be read though the design is gone.
    EXPECT_EQ(b->get_m_rooted_at()->find_in_descendants("ctrl|busy", false)->get_name(), "busy");
    EXPECT_TRUE(dbmui->unget_hdb_cmp_action_pt_instance(&a2, "a"));
    EXPECT_TRUE(dbmui->unget_hdb_cmp_action_pt_instance(&b, "b"));
    EXPECT_EQ(host_test::hdb_outstanding(""), 0);
}

TEST_F(HdbTest, AssignmentsNamesAndProjectOfTheDatabase)
{
    load(HIERARCHY);
    BORROWED pre(3);
    ASSERT_NE(pre.get()->get_asgn_container(), nullptr);
    EXPECT_STREQ(pre.get()->get_asgn_container()->find_assignment(289), "top");
    // This container has no 283, though the demo design's test reads that assignment from
    // ACF_MANAGER.
    EXPECT_EQ(pre.get()->get_asgn_container()->find_assignment(283), nullptr);

    DBMUI_MANAGER* dbmui = DBMUI_MANAGER::get_dbmui_manager(0);
    EXPECT_STREQ(dbmui->get_project_revision_name(), "rev1");
    const std::string project = ACF_MANAGER::get_acf_manager()->get_project_path();
    EXPECT_EQ(gen_get_db_dir_path_string(), project + "db/");

    dbmui->set_hdb_cmp_manager(hdb_get_cmp_manager());
    dbmui->set_ui_name_mgr(hdb_get_ui_name_mgr());
    EXPECT_EQ(dbmui->get_ui_name_mgr(), hdb_get_ui_name_mgr());
    HDB_NAME_MGR* names = hdb_get_ui_name_mgr();
    const unsigned long busy = names->get_iname_id(pre.find("ctrl|busy"));
    // 0 is the answer for a null entry, so a real id must differ from it; asking twice gives the
    // same id, and two entries get different ones.
    EXPECT_NE(busy, 0u);
    EXPECT_EQ(names->get_iname_id(pre.find("ctrl|busy")), busy);
    EXPECT_NE(names->get_iname_id(pre.find("irq")), busy);
    EXPECT_EQ(names->get_iname_id(nullptr), 0u);
}

}  // namespace
