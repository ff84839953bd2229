// The keypoint reader: the register transformations of the compiler's keypoint files, with
// renames of a later stage composed in, and both databases released when it goes.

#include "dbm_fixture.h"

#include "ruru_hdb_manager.h"
#include "ruru_kpt_manager.h"

#include <memory>

namespace {

// Writes keypoint files into the project's database directory, makes a reader and checks what it
// took from them. The design loaded in SetUp only supplies the project and the revision name rev1
// that the files carry; the machines come from the files and need not exist in the design. The map
// file holds the transformations, and the compile file adds renames to them. Files are loaded when
// the reader is constructed, so a test writes them first and makes a new reader after each change.
class KptManagerTest : public DbmFixture {
protected:
    void SetUp() override
    {
        DbmFixture::SetUp();
        load("instance ctrl\nfsm ctrl|state A:1 B:1\n");
    }
};

// The numbers after a state name are one entry for each register, in the order of the reg numbers.
// Two states carry a "state." prefix and DONE has none, so both ways of writing a name are
// covered.
const char* const MAP_TWO_LEVELS =
    "fsm ctrl/sub/state\n"
    "  reg 1 ctrl/sub/state.IDLE\n"
    "  reg 2 ctrl/sub/state.RUN\n"
    "  reg 3 ctrl/sub/state.DONE\n"
    "  state state.IDLE 1 0 0\n"
    "  state state.RUN 0 1 0\n"
    "  state DONE 0 0 1\n"
    "end\n";

TEST_F(KptManagerTest, NamesUseBarsAndStateNamesFollowTheFirstDot)
{
    write_db_file("rev1.map.kpt", MAP_TWO_LEVELS);
    RURU_KPT_MANAGER reader;
    EXPECT_TRUE(reader.is_database_loaded());
    QStringList machines;
    reader.get_state_machine_list(&machines);
    // The slashes of the file become bars, the separator that the hierarchy reader uses too.
    EXPECT_EQ(machines, list({"ctrl|sub|state"}));
    QStringList nodes;
    reader.get_node_list(QStringLiteral("ctrl|sub|state"), &nodes);
    EXPECT_EQ(nodes, list({"ctrl|sub|state.IDLE", "ctrl|sub|state.RUN", "ctrl|sub|state.DONE"}));
    QStringList states;
    QStringList patterns;
    reader.get_mnemonic_list(QStringLiteral("ctrl|sub|state"), &states, &patterns);
    // What precedes the first dot is dropped, so state.IDLE becomes IDLE, while DONE has no dot
    // and stays whole.
    EXPECT_EQ(states, list({"IDLE", "RUN", "DONE"}));
    // The entries are reversed: IDLE is written 1 0 0 and becomes 001, with register 1 at the
    // right.
    EXPECT_EQ(patterns, list({"001", "010", "100"}));
    // The name as the file writes it is not the machine's name.
    reader.get_node_list(QStringLiteral("ctrl/sub/state"), &nodes);
    // The list still held three names from the earlier call, so being empty also shows that a
    // failed lookup clears it.
    EXPECT_TRUE(nodes.isEmpty());
}

// A map file describing machine m, with the states and patterns expected from it.
struct EntryCase {
    const char* name;
    const char* map;
    QStringList states;
    QStringList patterns;
};

TEST_F(KptManagerTest, PatternsRunFromTheLastBitToTheFirstAndOpenEntriesAreX)
{
    // Traced for the open entries: A is written 1 - 0, which reads 0 X 1 from the last to the
    // first, and B is written x 1 ?, which gives X1X. In the binary code B is 1 0 and becomes 01.
    // With reg 2 written before reg 1, the entries 1 0 still give 01.
    const EntryCase cases[] = {
        {"binary code", "fsm m\n reg 1 m~0\n reg 2 m~1\n state s.A 0 0\n state s.B 1 0\n state s.C 0 1\n end\n",
         list({"A", "B", "C"}), list({"00", "01", "10"})},
        {"one register", "fsm m\n reg 1 m.ON\n state s.ON 1\n end\n", list({"ON"}), list({"1"})},
        // An entry neither 0 nor 1 keeps its place, so the bits do not shift.
        {"open entries", "fsm m\n reg 1 r1\n reg 2 r2\n reg 3 r3\n state s.A 1 - 0\n state s.B x 1 ?\n end\n",
         list({"A", "B"}), list({"0X1", "X1X"})},
        {"bits given out of order", "fsm m\n reg 2 r2\n reg 1 r1\n state s.A 1 0\n end\n", list({"A"}), list({"01"})},
        {"no states", "fsm m\n reg 1 r1\n end\n", QStringList(), QStringList()},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.name);
        write_db_file("rev1.map.kpt", c.map);
        // Made inside the loop, after the file is written, because a reader does not pick up a
        // later change of the file.
        RURU_KPT_MANAGER reader;
        QStringList states{QStringLiteral("stale")};
        QStringList patterns{QStringLiteral("stale")};
        reader.get_mnemonic_list(QStringLiteral("m"), &states, &patterns);
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(patterns, c.patterns);
        QStringList nodes;
        reader.get_node_list(QStringLiteral("m"), &nodes);
        // With no states there are no patterns, and the loop has nothing to check although the
        // machine has a register.
        for (const QString& p : patterns)
            EXPECT_EQ(p.size(), nodes.size());
    }
}

TEST_F(KptManagerTest, TwoTransformationsOfOneMachineGiveTheFirstsNodesAndBothStateSets)
{
    // The blocks for m are separated by another machine, so the second one has to be found beyond
    // a block that does not match.
    write_db_file("rev1.map.kpt",
                  "fsm m\n reg 1 m.A\n reg 2 m.B\n state s.A 1 0\n state s.B 0 1\n end\n"
                  "fsm other\n reg 1 o.X\n state s.X 1\n end\n"
                  "fsm m\n reg 1 m.A~dup\n reg 2 m.B~dup\n state s.A2 1 0\n state s.B2 0 1\n end\n");
    RURU_KPT_MANAGER reader;
    QStringList machines;
    reader.get_state_machine_list(&machines);
    // One entry for each transformation, duplicates kept, so a caller may meet the same machine
    // twice.
    EXPECT_EQ(machines, list({"m", "other", "m"}));
    QStringList nodes;
    reader.get_node_list(QStringLiteral("m"), &nodes);
    // Only the first block's registers are returned; the ~dup names of the second never appear.
    EXPECT_EQ(nodes, list({"m.A", "m.B"}));
    QStringList states;
    QStringList patterns;
    reader.get_mnemonic_list(QStringLiteral("m"), &states, &patterns);
    EXPECT_EQ(states, list({"A", "B", "A2", "B2"}));
    // The states of both blocks are joined, so a pattern is no longer unique: 01 stands for A and
    // for A2.
    EXPECT_EQ(patterns, list({"01", "10", "01", "10"}));
}

TEST_F(KptManagerTest, RenamesOfTheCompileFileAreComposedAndWithoutItNothingIs)
{
    write_db_file("rev1.map.kpt", MAP_TWO_LEVELS);
    QStringList nodes;
    {
        RURU_KPT_MANAGER reader;
        reader.get_node_list(QStringLiteral("ctrl|sub|state"), &nodes);
        EXPECT_EQ(nodes, list({"ctrl|sub|state.IDLE", "ctrl|sub|state.RUN", "ctrl|sub|state.DONE"}));
        // The map file alone makes one database; a missing compile file is no error.
        EXPECT_EQ(host_test::kpt_loaded().size(), 1u);
    }
    // Only RUN is renamed, and it must keep its place in the node list, since that place is its
    // bit in the patterns. The words after # are a remark in the file and not part of the new
    // name.
    write_db_file("rev1.cmp.kpt", "rename ctrl/sub/state.RUN ctrl/sub/state.RUN~q  # a register duplicated\n");
    {
        RURU_KPT_MANAGER reader;
        EXPECT_EQ(host_test::kpt_loaded().size(), 2u);
        reader.get_node_list(QStringLiteral("ctrl|sub|state"), &nodes);
        EXPECT_EQ(nodes, list({"ctrl|sub|state.IDLE", "ctrl|sub|state.RUN~q", "ctrl|sub|state.DONE"}));
    }
}

TEST_F(KptManagerTest, BothDatabasesAreLoadedUnderNamesOfTheirOwnAndReleased)
{
    write_db_file("rev1.map.kpt", MAP_TWO_LEVELS);
    // An empty compile file is still loaded and counts as the second database.
    write_db_file("rev1.cmp.kpt", "");
    {
        RURU_KPT_MANAGER reader;
        std::vector<std::string> loaded = host_test::kpt_loaded();
        ASSERT_EQ(loaded.size(), 2u);
        EXPECT_TRUE(std::find(loaded.begin(), loaded.end(), "my_lumiscope_db") != loaded.end());
        EXPECT_TRUE(std::find(loaded.begin(), loaded.end(), "") == loaded.end());
    }
    EXPECT_TRUE(host_test::kpt_loaded().empty());
    // Released databases can be loaded again by the next reader.
    RURU_KPT_MANAGER again;
    EXPECT_TRUE(again.is_database_loaded());
    EXPECT_TRUE(host_test::internal_errors().empty());
}

// One way for the map file to be absent or malformed.
struct MissingCase {
    const char* name;
    const char* map;  // null: no file
};

TEST_F(KptManagerTest, MissingOrUnreadableMapFileGivesEmptyLists)
{
    // One broken statement rejects the whole file. The last row has a complete register and state
    // and lacks only the end line, yet no machine is listed. In the row before it, register 2 is
    // given without register 1.
    const MissingCase cases[] = {
        {"no file", nullptr},
        {"unknown statement", "machine m\n"},
        {"state before its bits", "fsm m\n state s.A 1\n end\n"},
        {"too few entries", "fsm m\n reg 1 a\n reg 2 b\n state s.A 1\n end\n"},
        {"a bit missing", "fsm m\n reg 2 b\n state s.A 1 0\n end\n"},
        {"no end", "fsm m\n reg 1 a\n state s.A 1\n"},
    };
    for (const MissingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous file first, so a row without a map really runs with none.
        QFile::remove(QString::fromStdString(gen_get_db_dir_path_string() + "rev1.map.kpt"));
        if (c.map != nullptr)
            write_db_file("rev1.map.kpt", c.map);
        // A valid compile file is there in each round, which shows that renames without a usable
        // map do not count as a loaded database.
        write_db_file("rev1.cmp.kpt", "rename m.A m.B\n");
        RURU_KPT_MANAGER reader;
        EXPECT_FALSE(reader.is_database_loaded());
        QStringList machines{QStringLiteral("stale")};
        reader.get_state_machine_list(&machines);
        EXPECT_TRUE(machines.isEmpty());
        QStringList nodes{QStringLiteral("stale")};
        reader.get_node_list(QStringLiteral("m"), &nodes);
        EXPECT_TRUE(nodes.isEmpty());
        QStringList states{QStringLiteral("stale")};
        QStringList patterns{QStringLiteral("stale")};
        reader.get_mnemonic_list(QStringLiteral("m"), &states, &patterns);
        EXPECT_TRUE(states.isEmpty());
        EXPECT_TRUE(patterns.isEmpty());
        reader.dump();
    }
    // A bad file is not reported at all; callers learn of it only through is_database_loaded and
    // the empty lists.
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_TRUE(host_test::internal_errors().empty());
}

TEST_F(KptManagerTest, NoProjectMeansNothingIsLoaded)
{
    // Undoes the load of SetUp. Without a project there is no revision name to build the file
    // names from, hence the expected report.
    host_test::unload_design();
    host_test::expect_internal_error("project_revision_name != NULL");
    RURU_KPT_MANAGER reader;
    EXPECT_FALSE(reader.is_database_loaded());
    EXPECT_TRUE(host_test::kpt_loaded().empty());
}

TEST_F(KptManagerTest, DumpListsEveryTransformationInOneMessageBox)
{
    // One state has the prefix and the other has not, and one entry is open, so the dump shows
    // each of these forms.
    write_db_file("rev1.map.kpt", "fsm a/m\n reg 1 a/m~0\n reg 2 a/m~1\n state s.A 0 1\n state B 1 -\n end\n");
    RURU_KPT_MANAGER reader;
    reader.dump();
    ASSERT_EQ(host_test::messages().size(), 1u);
    // The dump writes the entries from the first bit to the last, directly after the name: A with
    // 0 1 appears as A01 and B with 1 - as B1X. get_mnemonic_list runs the other way and would
    // give 10 and X1, so the dumped digits cannot be compared with its patterns directly.
    EXPECT_EQ(host_test::messages()[0].text,
              "fsm name: a|m\n"
              "state transformed size: 2\n"
              "number of states: 2\n"
              "register: a|m~0\n"
              "register: a|m~1\n"
              "state_name: A01\n"
              "state_name: B1X");
}

}  // namespace
