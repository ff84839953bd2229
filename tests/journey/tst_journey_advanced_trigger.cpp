// An advanced condition, (a AND b) OR a rising edge on c, run in the editor window on the
// simulated target: each run triggers at the first sample where the condition holds. The
// design's a, b and c are bits 5, 4 and 6 of count[7:0], a counter from 0 that steps once a
// cycle, so the samples' counts tell where the trigger went.

#include "journey_fixture.h"

#include <QFile>

namespace {

constexpr int COUNT_BITS = 8;

const char* const DESIGN = R"(brimlow-design 1
project adv revision=adv family=Alpha incremental=off compiled=yes
top top src=rtl/top.v:1
input  clk           clock                   src=rtl/top.v:2
reg    count[7:0]    counter from=0 step=1   src=rtl/top.v:3
wire   a             copy count[5]           src=rtl/top.v:4
wire   b             copy count[4]           src=rtl/top.v:5
wire   c             copy count[6]           src=rtl/top.v:6
assign 283 Alpha
)";

std::string attr(const char* key, const std::string& value)
{
    return std::string("<attr k=\"") + key + "\" v=\"" + value + "\"/>";
}
std::string object(const std::string& body) { return "<object>" + body + "</object>"; }
std::string node(const char* name) { return object(attr("name", name) + attr("type", "Node")); }
std::string gate(const char* name, const char* logical, const std::string& inputs)
{
    return object(attr("type", "Logical Operator") + attr("name", name) + attr("logical", logical)
                  + attr("expanded", "1") + inputs);
}

// Condition 1 holds the diagram of (a AND b) OR rising(c), its operators named as the canvas
// names them when they are dropped on it.
std::string setup()
{
    std::string rows;
    std::string trigger_rows;
    for (int b = COUNT_BITS - 1; b >= 0; --b) {
        const std::string name = "count[" + std::to_string(b) + "]";
        rows += "<row name=\"" + name + "\" type=\"16\"/>\n";
        trigger_rows += "<row name=\"" + name + "\" type=\"16\" cond=\"X\"/>\n";
    }
    for (const char* name : {"a", "b", "c"}) {
        rows += std::string("<row name=\"") + name + "\" type=\"16\"/>\n";
        trigger_rows += std::string("<row name=\"") + name + "\" type=\"16\" cond=\"X\"/>\n";
    }
    const std::string detector = object(attr("type", "Edge &amp; Level Detector") + attr("name", "detector_0")
                                        + attr("pattern", "R") + attr("expanded", "1") + node("c"));
    const std::string diagram =
        object(attr("type", "Advanced Trigger Level Result") + attr("expanded", "1")
               + gate("logical_0", "Logical Or", gate("logical_1", "Logical And", node("a") + node("b")) + detector));
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<lumiscope_setup format=\"1\" writer=\"brimlow 1.0\">\n <session gui_logging=\"1\">\n"
           "  <instance name=\"lumi_0\" version=\"3\" node_info=\"0,110,0,3,0\" active_set=\"set_1\" "
           "active_trigger=\"trig_1\">\n"
           "   <signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\" top=\"top\">\n"
           + rows + "<trigger name=\"trig_1\" levels=\"1\" position=\"0\" sq=\"0\" flow=\"0\">\n" + trigger_rows
           + "<level index=\"0\" basic=\"0\">" + diagram + "</level>\n</trigger>\n   </signal_set>\n  </instance>\n"
             " </session>\n</lumiscope_setup>\n";
}

class JourneyAdvancedTriggerTest : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        host_test::unload_design();
        const QString design = path("adv.bdsn");
        QFile file(design);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(DESIGN);
        file.close();
        ASSERT_TRUE(host_test::load_design_file(design.toStdString())) << host_test::design_error();
    }
    int cycle_of(SDR_DATA_LOG* log, int sample) const
    {
        int value = 0;
        for (int b = 0; b < COUNT_BITS; ++b) {
            const int bit = log->get_wire_bit(("count[" + std::to_string(b) + "]").c_str(), sample);
            if (bit < 0)
                return -1;
            value |= bit << b;
        }
        return value;
    }
};

TEST_F(JourneyAdvancedTriggerTest, RunTriggersAtTheFirstSampleWhereTheConditionHolds)
{
    struct Case {
        const char* position;
        int pre;            // samples before the trigger: the search starts at that cycle
        int trigger_cycle;  // the first cycle from there on where the condition holds
    };
    const Case cases[] = {
        // a AND b (count[5:4] = 3) from cycle 48, before c rises at 64
        {"Pre trigger position", 16, 48},
        // c rises at 64, where count[5:4] is 0
        {"Center trigger position", 64, 64},
        // count[5:4] = 3 at 112 itself
        {"Post trigger position", 112, 112},
    };
    const QString file = path("advanced.lmx");
    ASSERT_TRUE(host_test::write_lmx(file.toStdString(), setup()));
    ASSERT_TRUE(m_frame->open_file(file));
    process();
    choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow all changes"));
    ASSERT_NE(form(0), nullptr);
    ASSERT_TRUE(form(0)->get_controls()->isEnabled());
    // The condition as the editor stores it for the target.
    std::string equation;
    ASSERT_NE(manager()->get_trigger_nodes(-1)->get_trigger_adv_condition_root(0), nullptr);
    ASSERT_TRUE(manager()->get_trigger_nodes(-1)->get_trigger_adv_condition_root(0)->get_equation(
        &equation, session()->get_data_session()->get_mnemonics(), manager()->get_trigger_nodes(-1), 1, false));
    ASSERT_EQ(equation, "'logical_0':(or('logical_1':(and('a','b')),'detector_0':(mbpm('R',{'c'}))))");

    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        choose(form(0)->get_trigger_position_combo(), QString::fromLatin1(c.position));
        make_ready();
        select({{0, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
        ASSERT_EQ(host_test::acq().running(), 1);
        host_test::acq().run_until_idle();
        process();
        ASSERT_EQ(host_test::acq().running(), 0);
        SDR_DATA_LOG* log = session()->get_log_at(0, false);
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->get_sample_depth(), 128);
        EXPECT_EQ(log->get_data_trigger_position(), c.pre);
        EXPECT_EQ(cycle_of(log, c.pre), c.trigger_cycle);
        for (int s = 0; s < 128; ++s)
            ASSERT_EQ(cycle_of(log, s), c.trigger_cycle - c.pre + s) << "sample " << s;
        for (const auto& m : host_test::messages())
            ADD_FAILURE() << m.id << ": " << m.text;
    }
    EXPECT_TRUE(host_test::internal_errors().empty());
}

}  // namespace
