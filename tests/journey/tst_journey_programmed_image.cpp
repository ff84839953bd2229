// The device captures with what it was programmed with: a copy of the example compiled with
// Processing > Start Compilation and programmed with Program Device, then changed in what needs
// a compile while it acquires, or in its power-up conditions once programmed. No capture shows
// a node, a flow or a condition the device was not given; a setup the device no longer holds
// is refused, never captured.

#include "journey_fixture.h"

#include "sci_advanced_trigger.h"

#include <QAction>

#include <functional>
#include <string>
#include <vector>

namespace {

class JourneyProgrammedImageTest : public JourneyTest {
protected:
    // Compiled, then programmed from the file the compile wrote, as the user does it.
    void compile_and_program()
    {
        set_chain();
        QAction* compile = m_frame->get_named_action(QStringLiteral("AFCQ_COMPILE_ACTION"));
        ASSERT_NE(compile, nullptr);
        compile->trigger();
        process();
        click(push_button("Scan Chain"));
        click(push_button("Program Device"));
        process();
        refresh();
        ASSERT_EQ(status_line(), "Ready to acquire");
    }
    // A fresh copy of the example under a name of its own, the one open left unsaved.
    void open_copy(const char* name)
    {
        if (session() != nullptr && session()->is_modified())
            host_test::push_answers({MSG_BASE::MSG_NO});
        open_example(QByteArray(), QByteArray(), name);
    }
    SDR_DATA_TRIGGER* data_trigger(int instance) const
    {
        return session()->get_trigger_at(instance, false)->get_data_trigger();
    }
    // A condition as the node list's condition menu sets it, on the instance's trigger view
    // shown.
    void condition(int instance, const char* node, int level, SDR_DATA_TRIGGER_CONDITION c)
    {
        SDR_TX_SIGNAL_NODES* nodes = manager()->get_nodes(instance);
        int row = -1;
        std::string names;
        for (int r = 0; r < nodes->get_node_count() && row < 0; ++r) {
            names += " " + std::string(nodes->get_node_name(r));
            if (nodes->get_node_name(r) == std::string(node))
                row = r;
        }
        ASSERT_GE(row, 0) << node << " among" << names;
        manager()->begin_action(instance);
        ASSERT_TRUE(manager()->set_trigger(row, level, c, instance));
        manager()->end_action(RURU_CHECK, instance);
        manager()->update_all_views(nullptr, 0x20000001);
        process();
    }
    // Run Repeatedly on the instance until its first capture is in, then the change; then the
    // run goes on for a while and is stopped if it still runs. Whether it ended by itself.
    bool run_repeatedly_with(int instance, const std::function<void()>& change)
    {
        SDR_DATA_TRIGGER* trigger = data_trigger(instance);
        const int before = trigger->get_num_logs();
        select({{instance, false}});
        QTest::mouseClick(button(19), Qt::LeftButton);
        EXPECT_EQ(host_test::acq().running(), 1);
        for (int i = 0; i < 2000 && trigger->get_num_logs() < before + 2; ++i) {
            host_test::acq().step(1);
            process();
        }
        EXPECT_GE(trigger->get_num_logs(), before + 2) << "no capture came in";
        change();
        process();
        for (int i = 0; i < 2000 && host_test::acq().running() > 0; ++i) {
            host_test::acq().step(1);
            process();
        }
        const bool ended = host_test::acq().running() == 0;
        if (!ended) {
            select({{instance, false}});
            QTest::mouseClick(button(23), Qt::LeftButton);
            host_test::acq().run_until_idle();
            process();
        }
        return ended;
    }
    // The captures the last run made, from the trigger's logs that hold data.
    std::vector<SDR_DATA_LOG*> captures(int instance, int from) const
    {
        std::vector<SDR_DATA_LOG*> logs;
        SDR_DATA_TRIGGER* trigger = data_trigger(instance);
        for (int i = from; i < trigger->get_num_logs(); ++i)
            if (trigger->get_log_at(i)->get_sample_depth() > 0)
                logs.push_back(trigger->get_log_at(i));
        return logs;
    }
    // The index of the first capture that differs from the first one; the count when none does.
    static std::size_t first_other(const std::vector<SDR_DATA_LOG*>& logs)
    {
        for (std::size_t k = 1; k < logs.size(); ++k)
            if (samples(logs[k]) != samples(logs[0]))
                return k;
        return logs.size();
    }
    // A capture's wires and their samples.
    static std::string samples(SDR_DATA_LOG* log)
    {
        std::string text;
        for (int w = 0; w < log->get_num_wires(); ++w) {
            text += log->get_wire_name_at(w);
            text += ':';
            for (int s = 0; s < log->get_sample_depth(); ++s)
                text += char('0' + log->get_wire_bit(log->get_wire_name_at(w), s));
            text += '\n';
        }
        return text + "trigger " + std::to_string(log->get_data_trigger_position());
    }
};

}  // namespace

// A flow typed into lumi_0's State-Based Trigger Flow tab while it runs repeatedly, a valid one
// and one with a syntax error: the device keeps running the flow it was given as long as it
// runs, and ends the run at the next repetition rather than capture with a flow it does not
// hold. Every capture is the programmed flow's.
TEST_F(JourneyProgrammedImageTest, AFlowTypedDuringRunRepeatedlyNeverRunsOnTheDevice)
{
    struct CASE {
        const char* name;
        const char* flow;
    };
    const CASE cases[] = {
        {"another flow", "state ST1:\n  if (condition2)\n    trigger;\n\nstate ST2:\n  trigger;\n"},
        {"a syntax error", "state ST1:\n  if (condition2\n    trigger;\n\nstate ST2:\n  trigger;\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(open_copy((std::string(c.name) + ".lmx").c_str()));
        show_instance(0);
        ASSERT_NO_FATAL_FAILURE(compile_and_program());
        const int from = data_trigger(0)->get_num_logs();
        QString flow;
        bool changed = false;
        const bool ended = run_repeatedly_with(0, [&] {
            // As the flow editor hands on what is typed, had the text taken it.
            manager()->get_unified_state_text(&flow, 0);
            manager()->set_unified_state_text(QString::fromLatin1(c.flow));
            QString now;
            manager()->get_unified_state_text(&now, 0);
            changed = now != flow;
        });
        const std::vector<SDR_DATA_LOG*> logs = captures(0, from);
        ASSERT_FALSE(logs.empty());
        EXPECT_EQ(first_other(logs), logs.size()) << "a capture of " << logs.size() << " differs from the first";
        if (changed)
            EXPECT_TRUE(ended) << "the run went on with a flow the device does not hold";
        EXPECT_TRUE(host_test::failures().empty());
    }
}

// ruru_add_node while lumi_1 runs repeatedly: no capture holds the node the device does not
// tap.
TEST_F(JourneyProgrammedImageTest, ANodeAddedDuringRunRepeatedlyIsNeverCaptured)
{
    open_example();
    show_instance(1);
    ASSERT_NO_FATAL_FAILURE(compile_and_program());
    const int from = data_trigger(1)->get_num_logs();
    bool added = false;
    const bool ended = run_repeatedly_with(1, [&] {
        const int rows = manager()->get_nodes(1)->get_node_count();
        m_frame->add_node(QStringLiteral("irq"));  // what ruru_add_node does
        added = manager()->get_nodes(1)->get_node_count() > rows;
    });
    const std::vector<SDR_DATA_LOG*> logs = captures(1, from);
    ASSERT_FALSE(logs.empty());
    int with_irq = 0;
    for (SDR_DATA_LOG* log : logs)
        for (int w = 0; w < log->get_num_wires(); ++w)
            with_irq += std::string(log->get_wire_name_at(w)) == "irq" ? 1 : 0;
    EXPECT_EQ(with_irq, 0) << "of " << logs.size() << " captures";
    EXPECT_EQ(first_other(logs), logs.size()) << "a capture of " << logs.size() << " differs from the first";
    if (added)
        EXPECT_TRUE(ended) << "the run went on with a node the device does not tap";
    EXPECT_TRUE(host_test::failures().empty());
}

// lumi_1 with a power-up trigger on dp|valid High, compiled and programmed; then its power-up
// condition set to Low. The status line asks for a programming and Run asks first; No runs
// what the device holds: the power-up capture is the one the programming made, it triggers on
// High. The normal capture follows the normal condition as it stands.
TEST_F(JourneyProgrammedImageTest, ThePowerUpCaptureUsesTheConditionsProgrammed)
{
    open_example();
    show_instance(1);
    select({{1, false}});
    trigger(236);  // Enable Power-Up Trigger
    process();
    ASSERT_TRUE(manager()->is_powerup_trigger_enabled(1));
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));
    ASSERT_NO_FATAL_FAILURE(condition(1, "dp|valid", 0, SDR_COND_HIGH));
    ASSERT_NO_FATAL_FAILURE(compile_and_program());
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));
    ASSERT_NO_FATAL_FAILURE(condition(1, "dp|valid", 0, SDR_COND_LOW));
    refresh();
    EXPECT_EQ(status_line(), "Program the device to continue");

    const int from = data_trigger(1)->get_num_logs();
    host_test::push_answers({MSG_BASE::MSG_NO});
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(1));
    const std::vector<SDR_DATA_LOG*> logs = captures(1, from);
    ASSERT_EQ(logs.size(), 2u);
    ASSERT_TRUE(logs[0]->is_power_up_trigger());
    EXPECT_EQ(logs[0]->get_wire_bit("dp|valid", logs[0]->get_data_trigger_position()), 1);
    ASSERT_FALSE(logs[1]->is_power_up_trigger());
    EXPECT_EQ(logs[1]->get_wire_bit("dp|valid", logs[1]->get_data_trigger_position()), 1);
    EXPECT_EQ(host_test::pending_answers(), 0) << "Run asked nothing";
    EXPECT_TRUE(host_test::failures().empty());
}

// A drawing changed after the programming, as the window meets it: lumi_1 triggers
// on its advanced condition 'dp|valid', compiled and programmed; then the condition is drawn
// anew through the host's tree interface, as '!'dp|valid'' (what the canvas hands on), and not
// saved. The status leaves "Ready to acquire" and Run, not recompiled, captures nothing; once
// compiled and programmed again, the capture triggers where the drawing holds.
TEST_F(JourneyProgrammedImageTest, ACaptureFollowsTheProgrammedConditionWhateverTheSetupNowDraws)
{
    open_example("<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n",
                 "<row name=\"dp|valid\" type=\"16\" cond=\"1\"/>\n"
                 "<level index=\"0\" basic=\"0\" expression=\"'dp|valid'\"/>\n");
    show_instance(1);
    ASSERT_NO_FATAL_FAILURE(compile_and_program());
    const int from = data_trigger(1)->get_num_logs();
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(1));
    std::vector<SDR_DATA_LOG*> logs = captures(1, from);
    ASSERT_EQ(logs.size(), 1u);
    ASSERT_EQ(logs[0]->get_wire_bit("dp|valid", logs[0]->get_data_trigger_position()), 1);

    SDR_TX_TREE_OBJECT* root = session()->get_trigger_at(1, false)->get_trigger_adv_condition_root(0);
    ASSERT_NE(root, nullptr);
    // As a setup's expression is drawn: a new condition generated from the parsed text.
    SCI_ADVANCED_TRIGGER_FACTORY factory;
    ASSERT_TRUE(factory.parse("!'dp|valid'"));
    SDR_TX_TREE_OBJECT* drawn = root->create_child_object(SDR_TX_TREE_OBJECT::CHILD_TRIGGER_CONDITION);
    ASSERT_NE(drawn, nullptr);
    drawn->generate_tree(&factory);
    std::string equation;
    ASSERT_TRUE(root->get_equation(&equation, nullptr, session()->get_trigger_at(1, false), 1, false));
    ASSERT_NE(equation.find('!'), std::string::npos) << equation;
    manager()->update_all_views(nullptr, 0x4000010);
    process();
    refresh();
    // The drawing needs a compile: the status says so, and Run, answered No to recompiling,
    // captures nothing (the device's own pass below this refusal is the host's test).
    ASSERT_EQ(status_line(), "Compile the project to continue");
    const int after = data_trigger(1)->get_num_logs();
    host_test::push_answers({MSG_BASE::MSG_NO});
    select({{1, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    process();
    EXPECT_EQ(host_test::pending_answers(), 0) << "Run asked nothing";
    while (host_test::acq().step(1) > 0) {
    }
    process();
    EXPECT_EQ(host_test::acq().running(), 0);
    EXPECT_TRUE(captures(1, after).empty()) << "a capture of a condition the device does not hold";

    // Compiled and programmed again, the capture triggers where the drawing holds.
    ASSERT_NO_FATAL_FAILURE(compile_and_program());
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(1));
    logs = captures(1, after);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0]->get_wire_bit("dp|valid", logs[0]->get_data_trigger_position()), 0)
        << "the capture triggered on the condition compiled before";
    EXPECT_TRUE(host_test::failures().empty());
}
