// The hierarchy reader: state machines as flagged instances, their one-hot registers found by
// name among the parent's descendants, and the hierarchy's action point held for its life.

#include "dbm_fixture.h"

#include "ruru_hdb_manager.h"

#include <memory>

namespace {

// Loads small designs as text, opens a hierarchy reader on them and checks the machines,
// registers, states and patterns it lists. The argument picks the hierarchy: 0 before synthesis, 1
// after fitting, where postfit lines of the design have removed registers. A reader borrows one
// action point under CLIENT when the database exists and gives it back when destroyed. Without a
// database it answers with empty lists and no report, while an unknown machine in a loaded one is
// an internal error.
const char* const CLIENT = "ruru_tx_manager";

// Loads nothing in SetUp: each test brings its own design, because the design text is what varies.
class HdbManagerTest : public DbmFixture {};

// One fsm line and the lists expected from it. The three lists run in parallel: register i, state
// i, and the pattern whose only 1 is at place i from the right.
struct PatternCase {
    const char* fsm_line;
    const char* machine;
    QStringList nodes;
    QStringList states;
    QStringList patterns;
};

TEST_F(HdbManagerTest, OneHotPatternsSetStateIOfTheRegisterBitIFromTheRight)
{
    // The numbers after the colons leave the patterns alone: A:1 B:2 C:3 gives 001, 010, 100, one
    // bit for each state whatever its number.
    const PatternCase cases[] = {
        {"fsm ctrl|m A:1 B:2 C:3\n", "ctrl|m", list({"ctrl|m.A", "ctrl|m.B", "ctrl|m.C"}), list({"A", "B", "C"}),
         list({"001", "010", "100"})},
        {"fsm ctrl|solo ONLY:4\n", "ctrl|solo", list({"ctrl|solo.ONLY"}), list({"ONLY"}), list({"1"})},
        // The state name is what follows the first '.' of the register's unit "state.X.Y".
        {"fsm ctrl|dots X.Y:1 Z:1\n", "ctrl|dots", list({"ctrl|dots.X.Y", "ctrl|dots.Z"}), list({"X.Y", "Z"}),
         list({"01", "10"})},
        // Binary encoding happens at fitting: before synthesis the machine is one-hot.
        {"fsm ctrl|enc P:1 Q:1 R:1 encoding=binary\n", "ctrl|enc", list({"ctrl|enc.P", "ctrl|enc.Q", "ctrl|enc.R"}),
         list({"P", "Q", "R"}), list({"001", "010", "100"})},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.fsm_line);
        // Replaces the design of the previous round, whose reader has already been destroyed at
        // the end of the loop body.
        load(std::string("instance ctrl\n") + c.fsm_line);
        RURU_HDB_MANAGER reader(0);
        QStringList machines;
        reader.get_state_machine_list(&machines);
        EXPECT_EQ(machines, QStringList{QString::fromUtf8(c.machine)});
        // The stale entry shows that the call replaces the list's contents and does not append to
        // them.
        QStringList nodes{QStringLiteral("stale")};
        reader.get_node_list(QString::fromUtf8(c.machine), &nodes);
        EXPECT_EQ(nodes, c.nodes);
        QStringList states{QStringLiteral("stale")};
        QStringList patterns{QStringLiteral("stale")};
        reader.get_mnemonic_list(QString::fromUtf8(c.machine), &states, &patterns);
        EXPECT_EQ(states, c.states);
        EXPECT_EQ(patterns, c.patterns);
        // A pattern has one character for each register; a different width would assign bits to
        // the wrong nodes.
        for (const QString& p : patterns)
            EXPECT_EQ(p.size(), nodes.size());
    }
}

TEST_F(HdbManagerTest, MachinesAreListedInHierarchyOrderAndOnlyWithRegisters)
{
    // top_m sits directly under the top and a and b one level down, so the expected order covers
    // both depths. The postfit lines take both registers of b|gone away, but only in the hierarchy
    // after fitting.
    load("fsm top_m A:1 B:1\n"
         "instance a\n"
         "fsm a|state S0:1 S1:1\n"
         "instance b\n"
         "fsm b|state T0:1 T1:1\n"
         "fsm b|copy~1 U0:1 U1:1\n"        // the compiler's copy: never listed
         "fsm b|gone G0:1 G1:1\n"
         "postfit drop b|gone.G0\n"
         "postfit drop b|gone.G1\n");
    {
        RURU_HDB_MANAGER pre(0);
        QStringList machines;
        pre.get_state_machine_list(&machines);
        EXPECT_EQ(machines, list({"top_m", "a|state", "b|state", "b|gone"}));
        // The same leaf in two hierarchies stays two machines with their own registers.
        QStringList nodes;
        pre.get_node_list(QStringLiteral("b|state"), &nodes);
        EXPECT_EQ(nodes, list({"b|state.T0", "b|state.T1"}));
    }
    {
        // After fitting b|gone is still flagged but has no register left.
        RURU_HDB_MANAGER post(1);
        QStringList machines;
        post.get_state_machine_list(&machines);
        EXPECT_EQ(machines, list({"top_m", "a|state", "b|state"}));
    }
}

TEST_F(HdbManagerTest, VerifyNodeListNeedsEveryNameInThePostFittingHierarchy)
{
    // C exists before synthesis and is dropped by fitting, so the same pair of names can be asked
    // of both hierarchies with opposite results.
    load("instance ctrl\n"
         "fsm ctrl|m A:1 B:1 C:1\n"
         "postfit drop ctrl|m.C\n");
    RURU_HDB_MANAGER post(1);
    // An empty list has no name that could be missing, so it passes.
    EXPECT_TRUE(post.verify_node_list(QStringList()));
    EXPECT_TRUE(post.verify_node_list(list({"ctrl|m.A", "ctrl|m.B"})));
    // One missing name fails the whole list, even though ctrl|m.A is present.
    EXPECT_FALSE(post.verify_node_list(list({"ctrl|m.A", "ctrl|m.C"})));
    EXPECT_FALSE(post.verify_node_list(list({"ctrl|nothing"})));
    RURU_HDB_MANAGER pre(0);
    EXPECT_TRUE(pre.verify_node_list(list({"ctrl|m.A", "ctrl|m.C"})));
}

TEST_F(HdbManagerTest, ActionPointIsHeldForTheReadersLifeUnderItsClientName)
{
    load("fsm m A:1 B:1\n");
    // Held by pointer so that each reader can be destroyed at a chosen moment. The count goes 2,
    // 1, 0, so each reader has a borrowing of its own even with different hierarchies.
    auto first = std::make_unique<RURU_HDB_MANAGER>(0);
    auto second = std::make_unique<RURU_HDB_MANAGER>(1);
    EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 2);
    EXPECT_TRUE(first->is_database_loaded());
    EXPECT_TRUE(second->is_database_loaded());
    first.reset();
    EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 1);
    second.reset();
    EXPECT_EQ(host_test::hdb_outstanding(CLIENT), 0);
}

TEST_F(HdbManagerTest, MissingDatabaseGivesEmptyListsWithoutErrors)
{
    // Not compiled: no post-fitting hierarchy. No design at all: neither.
    load("fsm m A:1 B:1\n", " compiled=no");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Round 0 asks for the hierarchy after fitting of a design that was not compiled. Round 1
        // asks for the one before synthesis once the design has been unloaded.
        RURU_HDB_MANAGER reader(round == 0 ? 1 : 0);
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
        // The empty list passes even without a database, and a named register fails.
        EXPECT_TRUE(reader.verify_node_list(QStringList()));
        EXPECT_FALSE(reader.verify_node_list(list({"m.A"})));
        reader.dump();
        // Prepares round 1. The current reader is still alive and is destroyed just after this,
        // with the design already gone.
        host_test::unload_design();
    }
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_TRUE(host_test::internal_errors().empty());
}

TEST_F(HdbManagerTest, UnknownMachineIsAnInternalErrorAndYieldsNothing)
{
    load("fsm m A:1 B:1\n");
    RURU_HDB_MANAGER reader(0);
    // Each expected report is registered before the call that raises it.
    host_test::expect_internal_error("hdb_instance_name != NULL");
    QStringList nodes{QStringLiteral("stale")};
    reader.get_node_list(QStringLiteral("nothing"), &nodes);
    EXPECT_TRUE(nodes.isEmpty());
    // The pattern query raises two reports for an unknown machine: the failed lookup, and then the
    // lack of any register to build patterns from.
    host_test::expect_internal_error("hdb_instance_name != NULL");
    host_test::expect_internal_error("node_count > 0");
    QStringList states{QStringLiteral("stale")};
    QStringList patterns{QStringLiteral("stale")};
    reader.get_mnemonic_list(QStringLiteral("nothing"), &states, &patterns);
    EXPECT_TRUE(states.isEmpty());
    EXPECT_TRUE(patterns.isEmpty());
}

TEST_F(HdbManagerTest, DumpShowsEveryFlaggedInstanceInOneMessageBox)
{
    load("instance ctrl\n"
         "fsm ctrl|m A:1 B:1\n"
         "fsm ctrl|n~2 C:1\n");
    RURU_HDB_MANAGER reader(0);
    reader.dump();
    // Fatal on purpose, because the next lines index the first message.
    ASSERT_EQ(host_test::messages().size(), 1u);
    EXPECT_EQ(host_test::messages()[0].kind, "QMessageBox");
    // The dump also shows ctrl|n~2, a name of the kind that get_state_machine_list leaves out, so
    // the two can differ for the same design.
    EXPECT_EQ(host_test::messages()[0].text, "state machine: ctrl|m\nstate machine: ctrl|n~2");
}

}  // namespace
