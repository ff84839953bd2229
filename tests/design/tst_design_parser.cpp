/*
 * Feeds design texts to the loader and checks which ones load, which message a refused one leaves,
 * and what is left standing afterwards. Most cases sit in tables: body lines go through design(),
 * which puts three header lines before them, while texts that test the header itself are passed
 * whole. A good case is then looked up in the pre-synthesis database; a bad one is compared with
 * the complete error string, line number included. The last tests cover a failed load on top of a
 * loaded design and paths that cannot be read as a file.
 */
#include "design_fixture.h"

#include "acf_assignment.h"
#include "gen_util.h"
#include "hdb_design.h"
#include "idu_partition.h"

namespace {

class DesignParserTest : public DesignFixture {};

// Bodies that load; each names one node or instance that must then exist.
struct GOOD_CASE {
    const char* body;
    // A short path, which may lead to a bit or a state instead of the declared name: fsm st A:1
    // B:2 is checked through st.B.
    const char* name;
};
// Order is part of what is tested: w copies n before n is declared, and postfit drop clk stands
// before clk, so such names cannot be checked line by line. The dropped clk must still be found,
// because a drop leaves the pre-synthesis database alone.
constexpr GOOD_CASE GOOD[] = {
    {"input clk clock\n", "clk"},
    {"input clk clock period=4   # a comment\n", "clk"},
    {"reg count[7:0] counter from=3 step=2 src=rtl/x.v:2\n", "count[0]"},
    {"wire d[3:0] pattern 0x1 0b10 3\n", "d[3]"},
    {"reg n random seed=7\n", "n"},
    {"wire w copy n delay=3\nreg n const 1\n", "w"},
    {"instance a unit=u\nreg a|x const 0\n", "a|x"},
    {"instance a\ninstance a|b\nwire a|b|c\n", "a|b|c"},
    {"fsm st A:1 B:2\n", "st.B"},
    {"fsm st A:1 B:2 C:1 encoding=binary\n", "st.C"},
    {"hidden h\n", "h"},
    {"mem m[1:0][3:0] const 0xFF\n", "m[1][3]"},
    {"output o\n", "o"},
    {"bidir io[0:1] pattern 1 2\n", "io[1]"},
    {"assign 1179 \"my file.lmx\" arg0=x\ninput i\n", "i"},
    {"instance a\npartition pa a type=1 netlist=postfit locked=yes\n", "a"},
    {"partition main | netlist=postfit\ninput i\n", "i"},
    {"postfit drop clk\ninput clk clock\n", "clk"},
    {"input a\npostfit rename a a_q\n", "a"},
    {"\n   \n# only comments\ninput i\r\n", "i"},
};

TEST_F(DesignParserTest, GoodLinesLoad)
{
    for (const GOOD_CASE& c : GOOD) {
        SCOPED_TRACE(c.body);
        // Each load replaces the design of the case before; nothing is unloaded in between.
        ASSERT_TRUE(host_test::load_design(design(c.body))) << host_test::design_error();
        EXPECT_EQ(host_test::design_error(), "");
        DBMUI_MANAGER* dbmui = DBMUI_MANAGER::get_dbmui_manager(0);
        HDB_ACTION_PT_INSTANCE* ap = dbmui->get_hdb_cmp_action_pt_instance("tst_design", 3, false, nullptr);
        ASSERT_NE(ap, nullptr);
        EXPECT_NE(ap->get_m_rooted_at()->find_in_descendants(c.name, false), nullptr);
        // Given back inside the loop, since the next case borrows again and the fixture expects a
        // count of zero at the end.
        dbmui->unget_hdb_cmp_action_pt_instance(&ap, "tst_design");
    }
}

// The header takes lines 1 to 3, so a body's first line is line 4.
struct BAD_CASE {
    const char* body;
    // The full message, compared for equality, so a change of wording in the parser must be made
    // here too.
    const char* error;
};
constexpr BAD_CASE BAD[] = {
    {"inputs x\n", "line 4: unknown keyword 'inputs'"},
    {"input\n", "line 4: missing name"},
    {"input bad-name\n", "line 4: bad name 'bad-name'"},
    {"input a|b\n", "line 4: unknown instance 'a'"},
    {"input x\ninput x|y\n", "line 5: 'x' is not an instance"},
    {"input x\nreg x const 1\n", "line 5: duplicate name 'x'"},
    {"reg c[7:0]\nreg c[3] const 1\n", "line 5: bad range in 'c[3]', expected [msb:lsb]"},
    {"reg c[7:x]\n", "line 4: bad range in 'c[7:x]', expected [msb:lsb]"},
    {"reg c[1:0][1:0][1:0]\n", "line 4: bad range in 'c[1:0][1:0][1:0]', expected [msb:lsb]"},
    {"reg c[9999:0]\n", "line 4: range too wide in 'c[9999:0]'"},
    {"reg st.A\nfsm st A:1\n", "line 5: duplicate name 'st.A'"},
    {"input clk clock period=3\n", "line 4: clock period must be even and at least 2"},
    {"input clk clock fast\n", "line 4: unexpected 'fast'"},
    {"input k const\n", "line 4: 'const' needs one value"},
    {"input k const 2\n", "line 4: value 2 does not fit 1 bit"},
    {"reg d[3:0] pattern 1 16\n", "line 4: value 16 does not fit 4 bits"},
    {"reg d[3:0] pattern\n", "line 4: 'pattern' needs at least one value"},
    {"reg d[3:0] pattern 0xZZ\n", "line 4: bad number '0xZZ'"},
    {"reg d[3:0] counter from=0x1F\n", "line 4: value 31 does not fit 4 bits"},
    {"reg r random seed=0\n", "line 4: seed must not be 0"},
    {"reg r random seed=0x100000000\n", "line 4: seed must fit 32 bits"},
    {"wire w copy\n", "line 4: 'copy' needs one source name"},
    {"input i\nwire w copy nowhere\n", "line 5: copy source 'nowhere' is not declared"},
    {"wire a copy b\nwire b copy a delay=1\n", "line 4: copy loop through 'a'"},
    {"reg x flux\n", "line 4: unknown driver 'flux'"},
    {"reg x const 1 colour=red\n", "line 4: unknown option 'colour=red'"},
    {"fsm st\n", "line 4: a state machine needs at least one state"},
    {"fsm st A:0\n", "line 4: bad state 'A:0', expected NAME:cycles"},
    {"fsm st A:1 A:2\n", "line 4: duplicate state 'A'"},
    {"fsm st A:1 encoding=gray\n", "line 4: bad value 'encoding=gray', expected binary or onehot"},
    {"fsm st A:1\nreg st.A const 0\n", "line 5: duplicate name 'st.A'"},
    {"hidden h[1:0]\n", "line 4: hidden entries take no range"},
    {"instance i[1:0]\n", "line 4: instances take no range"},
    {"partition p nowhere\n", "line 4: partition path 'nowhere' is not an instance"},
    {"input a\npartition p a\n", "line 5: partition path 'a' is not an instance"},
    {"instance a\npartition p a netlist=fancy\n", "line 5: unknown netlist type 'fancy'"},
    {"instance a\npartition p a\npartition q a\n", "line 6: duplicate partition 'a'"},
    {"instance a\npartition p a locked=maybe\n", "line 5: bad value 'locked=maybe', expected yes or no"},
    {"assign 283\n", "line 4: expected 'assign TYPE VALUE'"},
    {"assign x Alpha\n", "line 4: bad number 'x'"},
    {"postfit drop nothing\n", "line 4: unknown name 'nothing'"},
    {"postfit shrink x\n",
     "line 4: expected 'postfit drop NAME', 'postfit rename OLD NEW' or 'postfit untappable NAME'"},
    {"instance a\ninput a|x\npostfit rename a|x b|y\n", "line 6: a rename keeps the parent of 'a|x'"},
    {"input a\ninput b\npostfit rename a b\n", "line 6: duplicate name 'b'"},
    {"input a\npostfit rename a x\npostfit rename a y\n", "line 6: 'a' is renamed twice"},
    {"input \"unterminated\n", "line 4: unterminated quote"},
    {"project other\n", "line 4: second 'project' line"},
    {"top other\n", "line 4: second 'top' line"},
};

TEST_F(DesignParserTest, BadLinesAreRefusedWithLineAndReason)
{
    for (const BAD_CASE& c : BAD) {
        SCOPED_TRACE(c.body);
        EXPECT_FALSE(host_test::load_design(design(c.body)));
        EXPECT_EQ(host_test::design_error(), c.error);
    }
}

struct TEXT_CASE {
    const char* text;
    const char* error;
};
constexpr TEXT_CASE BAD_TEXTS[] = {
    {"", "line 1: expected 'brimlow-design 1'"},
    {"brimlow-design 2\n", "line 1: expected 'brimlow-design 1'"},
    {"# leading comment\nbrimlow-design 1\ntop t\n", "line 4: missing 'project' line"},
    {"brimlow-design 1\nproject p\n", "line 3: missing 'top' line"},
    {"brimlow-design 1\nproject p incremental=maybe\n", "line 2: bad value 'incremental=maybe', expected on or off"},
    {"brimlow-design 1\nproject p bogus=1\ntop t\n", "line 2: unknown option 'bogus=1'"},
    {"brimlow-design 1\nproject\ntop t\n", "line 2: expected 'project NAME'"},
};

TEST_F(DesignParserTest, WholeTextsNeedHeaderProjectAndTop)
{
    for (const TEXT_CASE& c : BAD_TEXTS) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(host_test::load_design(c.text));
        EXPECT_EQ(host_test::design_error(), c.error);
    }
}

TEST_F(DesignParserTest, FailedLoadLeavesNoDesign)
{
    // A complete design first, with a partition, so that the failing load has something to take
    // away.
    load("input clk clock\ninstance a\npartition pa a\n");
    ASSERT_TRUE(ACF_MANAGER::get_acf_manager()->is_project_open());

    // The first body line is valid and the fault comes in the second; the part already read must
    // not stay either.
    EXPECT_FALSE(host_test::load_design(design("input clk clock\nreg x flux\n")));

    EXPECT_FALSE(ACF_MANAGER::get_acf_manager()->is_project_open());
    EXPECT_EQ(ACF_MANAGER::get_acf_manager()->get_global_assignment(289), nullptr);
    EXPECT_EQ(IDU_PARTITION_MANAGER::get_instance(0, false, false), nullptr);
    EXPECT_EQ(DBMUI_MANAGER::get_dbmui_manager(0)->get_hdb_cmp_action_pt_instance("tst_design", 3, false, nullptr),
              nullptr);
    // Without a design the directory is an empty string, but the revision name is a null pointer.
    EXPECT_EQ(gen_get_db_dir_path_string(), "");
    EXPECT_EQ(DBMUI_MANAGER::get_dbmui_manager(0)->get_project_revision_name(), nullptr);
}

TEST_F(DesignParserTest, MissingFileIsAnError)
{
    EXPECT_FALSE(host_test::load_design_file("/nonexistent/dir/none.bdsn"));
    EXPECT_NE(host_test::design_error().find("/nonexistent/dir/none.bdsn"), std::string::npos);
    // A directory and a device both exist, so the file type has to be checked; /dev/zero has no
    // end, and reading it through would never finish.
    EXPECT_FALSE(host_test::load_design_file("/tmp"));
    EXPECT_EQ(host_test::design_error(), "cannot read /tmp: it is a directory");
    EXPECT_FALSE(host_test::load_design_file("/dev/zero"));
    EXPECT_EQ(host_test::design_error(), "cannot read /dev/zero: it is not a regular file");
}

}  // namespace
