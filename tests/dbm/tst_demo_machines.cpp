// The example design's state machines as both readers see them, its keypoint files, and the
// simulated target driving the state registers so that captured patterns name real states.

#include "dbm_fixture.h"

#include "design_state.h"
#include "design_values.h"
#include "ruru_hdb_manager.h"
#include "ruru_kpt_manager.h"

#include <QFileInfo>

namespace {

// Checks the example design from three sides: its keypoint files against the texts generated from
// the loaded model, the lists of both readers against fixed expectations, and the simulated
// register values against the readers' patterns. The last check joins the others: a reader gives
// the nodes, states and patterns of a machine, the simulation gives each node's bit at a cycle,
// and state_at turns the bits back into a state name. This works only while node i stands for bit
// i from the right of each pattern and state i belongs to pattern i.
class DemoMachinesTest : public DbmFixture {
protected:
    void SetUp() override
    {
        DbmFixture::SetUp();
        load_demo();
    }

    // The state whose pattern the node values form at cycle t, "" when none or several match.
    static QString state_at(const QStringList& nodes, const QStringList& states, const QStringList& patterns,
                            std::int64_t t)
    {
        QString value;
        // Walks from the last node to the first so that node 0 becomes the rightmost character.
        // Bits 1, 0, 0 of nodes 0, 1, 2 give "001", the form in which the readers write patterns.
        for (int k = nodes.size() - 1; k >= 0; --k) {
            const int bit = host_design::node_bit(nodes[k].toStdString(), t);
            // A bit that is neither 0 nor 1 becomes '?', which equals no 0 or 1 of a pattern, so
            // the cycle yields no state instead of a wrong one.
            value += bit == 1 ? QLatin1Char('1') : bit == 0 ? QLatin1Char('0') : QLatin1Char('?');
        }
        QString found;
        for (int i = 0; i < patterns.size(); ++i) {
            // Plain text equality: an X in a pattern would not act as a wildcard here.
            if (patterns[i] == value) {
                // A second match makes the value ambiguous, so the search gives up instead of
                // preferring the first state.
                if (!found.isEmpty())
                    return QString();
                found = states[i];
            }
        }
        return found;
    }
};

TEST_F(DemoMachinesTest, KeypointFilesAreWhatACompileOfTheExampleWrites)
{
    std::string map_text;
    std::string cmp_text;
    host_design::keypoint_texts(*host_design::model(), &map_text, &cmp_text);
    const std::string dir = QFileInfo(QStringLiteral(RURU_DEMO_DESIGN)).absolutePath().toStdString() + "/db/";
    // Ties the directory the keypoint reader loads from to the one next to the example, so the
    // files compared below are the ones the other tests read.
    EXPECT_EQ(gen_get_db_dir_path_string(), dir);
    for (const auto& [suffix, text] : {std::make_pair(".map.kpt", map_text), std::make_pair(".cmp.kpt", cmp_text)}) {
        QFile file(QString::fromStdString(dir + "demo" + suffix));
        // Opened without text mode, so the comparison is byte for byte and a changed line ending
        // fails it too.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << suffix;
        EXPECT_EQ(file.readAll().toStdString(), text) << suffix;
    }
}

TEST_F(DemoMachinesTest, BothNetlistsListTheThreeMachines)
{
    QStringList pre_machines;
    QStringList post_machines;
    {
        RURU_HDB_MANAGER pre(0);
        pre.get_state_machine_list(&pre_machines);
    }
    {
        RURU_KPT_MANAGER post;
        post.get_state_machine_list(&post_machines);
    }
    // The order counts as well, and both readers must give the same one.
    const QStringList expected = list({"ctrl|state", "ctrl|seq|mode", "io|link"});
    EXPECT_EQ(pre_machines, expected);
    EXPECT_EQ(post_machines, expected);
}

// The expectations for one machine after fitting; entry i of post_nodes is bit i from the right in
// each of post_patterns.
struct MachineCase {
    const char* machine;
    QStringList post_nodes;
    QStringList post_patterns;
    bool post_registers_present;  // false: pushed back out of the post-fitting hierarchy
};

TEST_F(DemoMachinesTest, PostFittingRegistersAreRenamedEncodedOrPushedBack)
{
    // Each row is a different outcome of fitting. The first machine stays one-hot with one
    // register renamed to IDLE~q, the second packs five states into three bits, 000 to 100, and
    // the third keeps its names in the keypoints but not in the hierarchy.
    const MachineCase cases[] = {
        {"ctrl|state", list({"ctrl|state.IDLE~q", "ctrl|state.LOAD", "ctrl|state.RUN", "ctrl|state.DONE"}),
         list({"0001", "0010", "0100", "1000"}), true},
        {"ctrl|seq|mode", list({"ctrl|seq|mode~0", "ctrl|seq|mode~1", "ctrl|seq|mode~2"}),
         list({"000", "001", "010", "011", "100"}), true},
        {"io|link", list({"io|link.DOWN", "io|link.TRAIN", "io|link.UP"}), list({"001", "010", "100"}), false},
    };
    RURU_KPT_MANAGER keypoints;
    RURU_HDB_MANAGER post_hierarchy(1);
    for (const MachineCase& c : cases) {
        SCOPED_TRACE(c.machine);
        const QString machine = QString::fromUtf8(c.machine);
        QStringList nodes;
        keypoints.get_node_list(machine, &nodes);
        EXPECT_EQ(nodes, c.post_nodes);
        QStringList states;
        QStringList patterns;
        keypoints.get_mnemonic_list(machine, &states, &patterns);
        EXPECT_EQ(patterns, c.post_patterns);
        // A name from the keypoint files need not exist in the fitted hierarchy: io|link has three
        // nodes there, and verification fails for them.
        EXPECT_EQ(post_hierarchy.verify_node_list(nodes), c.post_registers_present);
        // Before synthesis every machine is one-hot with the same states.
        RURU_HDB_MANAGER pre(0);
        QStringList pre_states;
        QStringList pre_patterns;
        pre.get_mnemonic_list(machine, &pre_states, &pre_patterns);
        // Only the states are compared, since nodes and patterns may differ: ctrl|seq|mode has
        // patterns five bits wide before synthesis and three after.
        EXPECT_EQ(pre_states, states);
    }
}

TEST_F(DemoMachinesTest, SimulatedRegistersShowTheMachinesStatesInBothNetlists)
{
    struct Expected {
        const char* machine;
        std::vector<std::pair<const char*, int>> dwell;
    };
    // Each pair is a state and the number of cycles the simulation stays in it. ctrl|state takes 4
    // + 1 + 8 + 2 = 15 cycles, so it is in IDLE during cycles 0 to 3 and again from cycle 15.
    const Expected machines[] = {
        {"ctrl|state", {{"IDLE", 4}, {"LOAD", 1}, {"RUN", 8}, {"DONE", 2}}},
        {"ctrl|seq|mode", {{"FETCH", 3}, {"DECODE", 2}, {"EXEC", 5}, {"WRITE", 1}, {"HALT", 2}}},
        {"io|link", {{"DOWN", 6}, {"TRAIN", 3}, {"UP", 12}}},
    };
    RURU_KPT_MANAGER keypoints;
    RURU_HDB_MANAGER pre(0);
    for (const Expected& m : machines) {
        SCOPED_TRACE(m.machine);
        const QString machine = QString::fromUtf8(m.machine);
        for (int netlist = 0; netlist < 2; ++netlist) {
            // Both operands need a common type for the reference to bind; the cast names the base
            // class and the other operand converts to it.
            RURU_BASE_MANAGER& reader = netlist == 0 ? static_cast<RURU_BASE_MANAGER&>(pre) : keypoints;
            QStringList nodes;
            QStringList states;
            QStringList patterns;
            reader.get_node_list(machine, &nodes);
            reader.get_mnemonic_list(machine, &states, &patterns);
            // Restarts for each netlist, so both readers are held to the same cycles.
            std::int64_t t = 0;
            // The second round proves that the sequence repeats without a gap after its last
            // state.
            for (int round = 0; round < 2; ++round) {
                for (const auto& [state, cycles] : m.dwell) {
                    for (int i = 0; i < cycles; ++i, ++t)
                        ASSERT_EQ(state_at(nodes, states, patterns, t), QString::fromUtf8(state))
                            << "netlist " << netlist << " cycle " << t;
                }
            }
        }
    }
}

}  // namespace
