// The host's simulated device: status order of a run, errors, stop and repeat, trigger
// placement and captured data, offload, chain scan, compile and programming, and the session
// calls the acquisition needs.

#include "acq_fixture.h"

#include "dbgq_jtag_widget.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

// A host-side receiver that records every report and must never hear of its run again
// after the final one.
class RECORDER final : public CHI_CONTROL_ELA_INT {
public:
    // One report as received. Equality looks at status and code but not at the log, so two reports
    // for different logs compare equal; tests that care about the log check that field separately.
    struct CALL {
        int status;
        int code;
        SDR_DATA_LOG* log;
        bool operator==(const CALL& o) const { return status == o.status && code == o.code; }
    };
    void update_acquisition_status(ELA_STATUS status, int code, SDR_DATA_LOG* log) override
    {
        // The flag is tested before this call can set it, so the final report itself passes and
        // the one after it fails the test.
        EXPECT_FALSE(m_ended) << "a report after the final one: " << status;
        m_calls.push_back({status, code, log});
        // The flag latches: once one of the three closing states has been seen, no later report
        // can clear it. A recorder therefore serves one run, and a second run needs a fresh one.
        m_ended = m_ended || status == ELA_ENDED || status == ELA_POWERUP_ENDED || status == ELA_ERROR;
    }
    // Drops the log pointers so that a whole run can be compared with a literal list of status and
    // code pairs.
    std::vector<std::pair<int, int>> reports() const
    {
        std::vector<std::pair<int, int>> list;
        for (const CALL& c : m_calls)
            list.emplace_back(c.status, c.code);
        return list;
    }
    std::vector<CALL> m_calls;
    bool m_ended = false;
};

using REPORTS = std::vector<std::pair<int, int>>;

// The cycle a sample holds, read back from count[0..11] (captured as wires of that name).
int cycle_of(SDR_DATA_LOG* log, int sample)
{
    // Bit n of the result is the wire count[n], so a sample with only count[0] and count[6] set
    // reads 1 + 64 = 65. Twelve bits hold 0 to 4095, which is why callers compare cycles modulo
    // 4096. All twelve wires must be in the setup, so tests using this helper call count_nodes()
    // with its default.
    int value = 0;
    for (int bit = 0; bit < 12; ++bit)
        value |= log->get_wire_bit(("count[" + std::to_string(bit) + "]").c_str(), sample) << bit;
    return value;
}

}  // namespace

// Shared helpers for the tests below. The usual order is to add nodes, set conditions, program the
// device and only then start, because the device refuses a setup that differs from the one it was
// programmed with.
class ChiControlTest : public AcqFixture {
protected:
    // Starts the instance into a new log with a host-side receiver.
    SDR_DATA_LOG* start(RECORDER* recorder, int instance = 0, bool repeat = false)
    {
        // Checks here are EXPECT and not ASSERT because the function returns a value, and ASSERT
        // needs a void function. The new log becomes the instance's current one, which is how the
        // next line finds it.
        EXPECT_TRUE(session()->create_new_log(instance));
        SDR_DATA_LOG* log = session()->get_log_at(instance, false);
        CHI_CONTROL::ACQ_PARAMETER_VECTOR params(1);
        params[0].log = log;
        // Only the pointer is handed over and reports arrive after this function has returned, so
        // the caller's recorder must stay alive until the run has ended.
        params[0].receiver = recorder;
        params[0].repeat = repeat;
        EXPECT_TRUE(CHI_CONTROL::run(&params));
        return log;
    }
    // Adds count[0] up to count[bits - 1] as pre-synthesis registers clocked by clk. A negative
    // result from insert means failure. A failing ASSERT leaves only this helper, and the calling
    // test carries on.
    void count_nodes(int bits = 12)
    {
        signal_set()->set_clock_name("clk", false);
        for (int bit = 0; bit < bits; ++bit)
            ASSERT_GE(trigger()->insert(("count[" + std::to_string(bit) + "]").c_str(), SDR_STYPE_REGISTER,
                                        SDR_TAP_PRE_SYNTHESIS, false),
                      0);
    }
};

// Each case changes one part of the setup and compares the full report list. Level n reports
// status 2 with code n + 2, so two levels give {2, 2} and then {2, 3}. An enabled trigger input
// adds {1, 1} before them, while the state-based flow waits with code -1 and reports no levels.
TEST_F(ChiControlTest, RunReportsItsStagesInOrder)
{
    struct Case {
        const char* name;
        const char* clock;
        bool trigger_in;
        int levels;
        bool state_based;
        REPORTS expected;
    };
    const Case cases[] = {
        {"one level", "clk", false, 1, false, {{0, 0}, {4, 0}, {1, 0}, {2, 2}, {6, 0}, {8, 0}, {10, 0}, {12, 0}}},
        {"trigger in and two levels", "clk", true, 2, false,
         {{0, 0}, {4, 0}, {1, 0}, {1, 1}, {2, 2}, {2, 3}, {6, 0}, {8, 0}, {10, 0}, {12, 0}}},
        {"state-based flow", "clk", false, 1, true, {{0, 0}, {4, 0}, {1, -1}, {6, 0}, {8, 0}, {10, 0}, {12, 0}}},
    };
    count_nodes(1);
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        signal_set()->set_clock_name(c.clock, false);
        signal_set()->set_trigger_in_enabled(c.trigger_in);
        trigger()->set_trigger_level(c.levels);
        trigger()->set_state_machine_flow_control(c.state_based);
        // Programming follows the setup changes so that the device holds this case's version when
        // the run starts.
        host_test::acq().program(session());
        RECORDER recorder;
        SDR_DATA_LOG* log = start(&recorder);
        // The log counts as acquiring as soon as run returns, before the device has taken a single
        // step.
        EXPECT_TRUE(log->is_acquiring_data());
        host_test::acq().run_until_idle();
        EXPECT_EQ(recorder.reports(), c.expected);
        // The last report but one is {10, 0} in all three lists, and it must carry the very log
        // that was passed to run.
        EXPECT_EQ(recorder.m_calls[recorder.m_calls.size() - 2].log, log);
        EXPECT_FALSE(log->is_acquiring_data());
        EXPECT_EQ(host_test::acq().running(), 0);
    }
}

// A refused run gives a single report, status 16 with the reason as its code. Even the {0, 0} that
// opens a normal run is absent.
TEST_F(ChiControlTest, DeviceThatCannotRunTheInstanceEndsWithAnError)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing; they get
        // the session and trigger as arguments.
        void (*prepare)(SDR_TX_SESSION* session, SDR_TX_TRIGGER* trigger);
        int code;
    };
    // The first three cases leave the device unprogrammed too, yet report 2 or 6 and not 5, so
    // problems with the chain take precedence over missing programming.
    const Case cases[] = {
        {"no cable", [](SDR_TX_SESSION*, SDR_TX_TRIGGER*) { host_test::acq().set_chain("", ""); }, 2},
        {"no device", [](SDR_TX_SESSION*, SDR_TX_TRIGGER*) { host_test::acq().set_chain("SimCable [SIM-1]", ""); }, 2},
        {"communication error", [](SDR_TX_SESSION*, SDR_TX_TRIGGER*) { host_test::acq().set_jtag_error(true); }, 6},
        {"not programmed", [](SDR_TX_SESSION*, SDR_TX_TRIGGER*) {}, 5},
        {"programmed with another version",
         [](SDR_TX_SESSION* session, SDR_TX_TRIGGER* trigger) {
             // The order matters: the device is programmed first and the node added afterwards, so
             // the setup has moved on from what the device holds. The other way round the two
             // would match.
             host_test::acq().program(session);
             trigger->insert("count[5]", SDR_STYPE_REGISTER, SDR_TAP_PRE_SYNTHESIS, false);
         },
         7},
    };
    count_nodes(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the chain and error settings left by the previous case. Manual mode is set again
        // after the reset so that the run moves only when the test steps it.
        host_test::reset();
        host_test::acq().set_manual(true);
        c.prepare(session(), trigger());
        RECORDER recorder;
        SDR_DATA_LOG* log = start(&recorder);
        host_test::acq().run_until_idle();
        EXPECT_EQ(recorder.reports(), (REPORTS{{16, c.code}}));
        EXPECT_FALSE(log->is_acquiring_data());
    }
}

// Covers runs that cannot finish by themselves. Without a clock the run stalls at {14, 0}, before
// the pre-trigger stage; with a condition that is never met it gets as far as waiting, {1, 0}.
TEST_F(ChiControlTest, WaitingRunEndsAtStopWithoutData)
{
    struct Case {
        const char* name;
        const char* clock;
        const char* node;
        SDR_DATA_TRIGGER_CONDITION condition;
        REPORTS before_stop;
    };
    const Case cases[] = {
        {"clock missing", "no_such_clock", "count[0]", SDR_COND_RISING_EDGE, {{0, 0}, {14, 0}}},
        // rst_n is constantly 1: the search gives up and the run waits for stop.
        {"trigger never met", "clk", "rst_n", SDR_COND_LOW, {{0, 0}, {4, 0}, {1, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        add_nodes({c.node});
        signal_set()->set_clock_name(c.clock, false);
        set_condition(c.node, c.condition);
        host_test::acq().program(session());
        RECORDER recorder;
        start(&recorder);
        host_test::acq().run_until_idle();
        EXPECT_EQ(recorder.reports(), c.before_stop);
        // Idle does not mean finished: run_until_idle returns while the run is still registered
        // and waiting for stop.
        EXPECT_EQ(host_test::acq().running(), 1);
        EXPECT_TRUE(CHI_CONTROL::stop(instance()->get_data_instance()));
        host_test::acq().run_until_idle();
        // Stopping adds exactly one report, {12, 0}. No data-ready report comes before it because
        // nothing was triggered.
        REPORTS expected = c.before_stop;
        expected.emplace_back(12, 0);
        EXPECT_EQ(recorder.reports(), expected);
        // Takes the case's node out again so that its condition does not carry over into the next
        // case, which waits on a different node.
        trigger()->delete_node(0, trigger()->get_node_count() - 1);
    }
}

// Once the trigger has been met, stop no longer discards the run. Compared with an undisturbed run
// only {6, 0} is missing; the offload reports and the data still come.
TEST_F(ChiControlTest, StopAfterTheTriggerOffloadsWhatWasCaptured)
{
    count_nodes(1);
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    host_test::acq().program(session());
    RECORDER recorder;
    SDR_DATA_LOG* log = start(&recorder);
    host_test::acq().step(4);  // started, pre-trigger, waiting, level met
    ASSERT_EQ(recorder.reports(), (REPORTS{{0, 0}, {4, 0}, {1, 0}, {2, 2}}));
    CHI_CONTROL::stop(instance()->get_data_instance());
    host_test::acq().run_until_idle();
    EXPECT_EQ(recorder.reports(), (REPORTS{{0, 0}, {4, 0}, {1, 0}, {2, 2}, {8, 0}, {10, 0}, {12, 0}}));
    // The log has its full depth even though the run was cut short after four steps.
    EXPECT_EQ(log->get_sample_depth(), 128);
    // The run is over, so there is nothing left to stop and the call returns false.
    EXPECT_FALSE(CHI_CONTROL::stop(instance()->get_data_instance()));
}

TEST_F(ChiControlTest, RepeatFillsANewLogEachPassUntilStop)
{
    // Logging is switched on before the run because the logs of both passes are read at the end.
    manager()->set_logging(true);
    count_nodes(1);
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    host_test::acq().program(session());
    RECORDER recorder;
    SDR_DATA_LOG* first = start(&recorder, 0, true);
    // Seven steps give the statuses 0, 4, 1, 2, 6, 8 and 10. The next pass begins again at 4, so
    // it needs only six.
    host_test::acq().step(7);  // up to the first data ready
    ASSERT_EQ(recorder.m_calls.back().status, 10);
    ASSERT_EQ(recorder.m_calls.back().log, first);
    host_test::acq().step(6);  // the second pass, with no second start
    ASSERT_EQ(recorder.m_calls.back().status, 10);
    SDR_DATA_LOG* second = recorder.m_calls.back().log;
    EXPECT_NE(second, first);
    // The repeat also makes its new log the current one of the instance, so the session follows
    // the latest pass.
    EXPECT_EQ(session()->get_log_at(0, false), second);
    EXPECT_EQ(log_count(0), 2);
    CHI_CONTROL::stop(instance()->get_data_instance());
    host_test::acq().run_until_idle();
    EXPECT_EQ(recorder.m_calls.back().status, 12);
    const auto starts = std::count_if(recorder.m_calls.begin(), recorder.m_calls.end(),
                                      [](const RECORDER::CALL& c) { return c.status == 0; });
    EXPECT_EQ(starts, 1);
    // Sample 64 is the trigger sample of a centred 128-sample capture, and count[0] has just risen
    // there, so it must read 1 in both passes.
    EXPECT_EQ(first->get_wire_bit("count[0]", 64), 1);
    EXPECT_EQ(second->get_wire_bit("count[0]", 64), 1);
}

// The position fixes the trigger sample: half the depth for centre, an eighth for pre (8 of 64),
// seven eighths for post (224 of 256) and the last sample for continuous (127 of 128). The search
// starts only when that many earlier samples exist, so the trigger cycle is the first match from
// that cycle on. Rising count[0] from cycle 64 gives 65; high count[2] from 224 gives 228.
TEST_F(ChiControlTest, TriggerPlacementAndCapturedCycles)
{
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, SDR_DATA_TRIGGER_CONDITION>> level0;
        std::vector<std::pair<const char*, SDR_DATA_TRIGGER_CONDITION>> level1;  // empty: one level
        bool invert_count0;
        SDR_DATA_TRIGGER_POSITION position;
        int depth;
        int trigger_sample;
        int trigger_cycle;
    };
    // Levels are searched one after the other: count[3] rises at cycle 72, and the next rise of
    // count[0] is at 73. The pattern needs the low three bits to be 110, so from 64 it matches at
    // 70. Inverting count[0] makes "high" match cycle 64, where the wire is 0; the stored samples
    // keep the uninverted value.
    const Case cases[] = {
        {"rising, center", {{"count[0]", SDR_COND_RISING_EDGE}}, {}, false, SDR_POSITION_CENTER, 128, 64, 65},
        {"falling, pre", {{"count[0]", SDR_COND_FALLING_EDGE}}, {}, false, SDR_POSITION_PRE, 64, 8, 8},
        {"high, post", {{"count[2]", SDR_COND_HIGH}}, {}, false, SDR_POSITION_POST, 256, 224, 228},
        {"either, continuous", {{"count[1]", SDR_COND_EITHER_EDGE}}, {}, false, SDR_POSITION_CONTINUOUS, 128, 127, 128},
        {"pattern", {{"count[0]", SDR_COND_LOW}, {"count[1]", SDR_COND_HIGH}, {"count[2]", SDR_COND_HIGH}},
         {}, false, SDR_POSITION_CENTER, 128, 64, 70},
        {"two levels", {{"count[3]", SDR_COND_RISING_EDGE}}, {{"count[0]", SDR_COND_RISING_EDGE}}, false,
         SDR_POSITION_CENTER, 128, 64, 73},
        {"inverted node", {{"count[0]", SDR_COND_HIGH}}, {}, true, SDR_POSITION_CENTER, 128, 64, 64},
    };
    count_nodes();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The nodes stay in place for all cases, so conditions from the previous case are wiped on
        // both levels first. A leftover term would add to the new condition and move the trigger.
        for (int row = 0; row < trigger()->get_node_count(); ++row)
            for (int level = 0; level < 2; ++level)
                trigger()->set_trigger_condition(row, level, SDR_COND_DONT_CARE);
        for (const auto& term : c.level0)
            set_condition(term.first, term.second, 0);
        for (const auto& term : c.level1)
            set_condition(term.first, term.second, 1);
        trigger()->set_trigger_level(c.level1.empty() ? 1 : 2);
        trigger()->set_node_signal_inverted(trigger()->find_node("count[0]"), c.invert_count0);
        trigger()->set_trigger_position(c.position);
        signal_set()->set_sample_depth(c.depth);
        host_test::acq().program(session());
        RECORDER recorder;
        SDR_DATA_LOG* log = start(&recorder);
        host_test::acq().run_until_idle();
        // Asserted and not just expected, because the loop below reads samples up to this depth.
        ASSERT_EQ(log->get_sample_depth(), c.depth);
        EXPECT_EQ(log->get_data_trigger_position(), c.trigger_sample);
        EXPECT_EQ(log->get_trigger_marks(), std::vector<int>{c.trigger_sample});
        // Samples are consecutive cycles around the trigger cycle, all valid.
        EXPECT_EQ(cycle_of(log, c.trigger_sample), c.trigger_cycle % 4096);
        // For the post case, sample 0 holds cycle 228 - 224 = 4 and sample 255 holds cycle 259,
        // with no cycle skipped or stored twice.
        for (int s = 0; s < c.depth; ++s) {
            ASSERT_EQ(cycle_of(log, s), (c.trigger_cycle - c.trigger_sample + s) % 4096) << s;
            ASSERT_TRUE(log->is_sample_valid(s)) << s;
        }
    }
}

// A depth of 128 split into segments of 32 gives four, each with its own centred trigger at 16 +
// 32k. The first covers cycles 1 to 32 around cycle 17; the second starts at cycle 33, collects
// its 16 earlier samples and triggers at 49.
TEST_F(ChiControlTest, SegmentsRepeatTheSearchWithAMarkEach)
{
    count_nodes();
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    trigger()->set_trigger_type(SDR_TRIGGER_SEGMENTED);
    trigger()->set_segment_size(32);
    host_test::acq().program(session());
    RECORDER recorder;
    SDR_DATA_LOG* log = start(&recorder);
    host_test::acq().run_until_idle();
    EXPECT_EQ(log->get_trigger_marks(), (std::vector<int>{16, 48, 80, 112}));
    // Each segment starts its search after the previous one ends: triggers at 17, 49, 81, 113.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(cycle_of(log, k * 32 + 16), 17 + 32 * k) << k;
}

// Only cycles where count[3] changes are stored, plus the trigger cycle itself. That is why cycle
// 33 sits in sample 32 although count[3] is steady there, next to cycle 32, which is a real
// change.
TEST_F(ChiControlTest, TransitionalStorageKeepsOnlyChangesWithGapMarks)
{
    count_nodes();
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    signal_set()->set_sample_depth(64);
    trigger()->set_storage_qualifier_type(SDR_SQTYPE_TRANSITIONAL);
    trigger()->set_gap_record_enabled(true);
    trigger()->set_storage_qualifier_transitional_enable(trigger()->find_node("count[3]"), true);
    host_test::acq().program(session());
    RECORDER recorder;
    SDR_DATA_LOG* log = start(&recorder);
    host_test::acq().run_until_idle();
    // Trigger at cycle 33 (first rising count[0] from cycle 32); count[3] changes every 8 cycles.
    EXPECT_EQ(log->get_data_trigger_position(), 32);
    // Going back from the trigger, samples 31, 30, 29 and 28 hold cycles 32, 24, 16 and 8.
    EXPECT_EQ(cycle_of(log, 32), 33);
    EXPECT_EQ(cycle_of(log, 31), 32);
    EXPECT_EQ(cycle_of(log, 30), 24);
    EXPECT_EQ(cycle_of(log, 33), 40);
    EXPECT_EQ(cycle_of(log, 34), 48);
    // Before cycle 8 nothing changed: the first samples stay empty.
    EXPECT_FALSE(log->is_sample_valid(0));
    EXPECT_TRUE(log->is_sample_valid(28));
    // A mark sits on the first sample after a gap: sample 31 jumps from cycle 24 to 32, and sample
    // 33 from cycle 33 to 40.
    const std::vector<int>& breaks = log->get_break_marks();
    EXPECT_NE(std::find(breaks.begin(), breaks.end(), 31), breaks.end());
    EXPECT_NE(std::find(breaks.begin(), breaks.end(), 33), breaks.end());
}

// Offload copies the device's last capture into another log without a new run, and returns false
// when there is no capture, when communication fails or when the log is null.
TEST_F(ChiControlTest, OffloadRefillsFromTheLastCapture)
{
    count_nodes(4);
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    host_test::acq().program(session());
    ASSERT_TRUE(session()->create_new_log(0));
    EXPECT_FALSE(CHI_CONTROL::offload(session()->get_log_at(0, false)));  // nothing captured yet

    RECORDER recorder;
    SDR_DATA_LOG* captured = start(&recorder);
    host_test::acq().run_until_idle();
    // Logging goes on before the next log is created because the captured log is still read beside
    // it below.
    manager()->set_logging(true);
    ASSERT_TRUE(session()->create_new_log(0));
    SDR_DATA_LOG* offloaded = session()->get_log_at(0, false);
    ASSERT_NE(offloaded, captured);
    ASSERT_TRUE(CHI_CONTROL::offload(offloaded));
    EXPECT_EQ(offloaded->get_sample_depth(), captured->get_sample_depth());
    EXPECT_EQ(offloaded->get_data_trigger_position(), captured->get_data_trigger_position());
    for (int s = 0; s < 128; ++s)
        ASSERT_EQ(offloaded->get_wire_bit("count[2]", s), captured->get_wire_bit("count[2]", s));

    // The capture still exists at this point, so the refusal comes from the communication error
    // alone.
    host_test::acq().set_jtag_error(true);
    EXPECT_FALSE(CHI_CONTROL::offload(offloaded));
    EXPECT_FALSE(CHI_CONTROL::offload(nullptr));
}

// A scan looks for one named cable and device. Both names must match the chain, and the programmed
// CRC can be read only when they do.
TEST_F(ChiControlTest, ScanReportsChainAndProgrammedCrc)
{
    count_nodes(1);
    struct Case {
        const char* name;
        const char* hardware;
        const char* device;
        bool jtag_error;
        bool available;
    };
    const Case cases[] = {
        {"the chain's cable and device", "SimCable [SIM-1]", "dev1: SIMDEV", false, true},
        {"another cable", "Other [X]", "dev1: SIMDEV", false, false},
        {"another device", "SimCable [SIM-1]", "dev2", false, false},
        {"communication error", "SimCable [SIM-1]", "dev1: SIMDEV", true, false},
    };
    host_test::acq().program(session());
    const unsigned crc = trigger()->get_data_trigger()->get_crc_value(false);
    // Zero is what the scan gives for an unavailable device, so a real CRC of zero would make the
    // comparison below meaningless.
    ASSERT_NE(crc, 0u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::acq().set_jtag_error(c.jtag_error);
        CHI_CONTROL_NODES_SCAN scan(c.hardware, c.device);
        EXPECT_FALSE(scan.is_device_available());  // nothing known before a scan
        scan.rescan();
        EXPECT_EQ(scan.is_device_available(), c.available);
        EXPECT_EQ(scan.is_jtag_comm_error(), c.jtag_error);
        EXPECT_EQ(scan.get_node_crc_value(instance()->get_node_info()), c.available ? crc : 0u);
    }
    // The chain as the JTAG widget sees it.
    host_test::acq().set_jtag_error(false);
    // The chain is changed before the widget is initialized, so the combo boxes must show the new
    // entries and none of the old ones.
    host_test::acq().set_chain("Cable B [X-2]", "dev7: OTHER");
    DBGQ_JTAG_WIDGET widget;
    widget.initialize();
    ASSERT_EQ(widget.get_hardware_combo()->count(), 1);
    EXPECT_EQ(widget.get_hardware_combo()->itemText(0), QStringLiteral("Cable B [X-2]"));
    ASSERT_EQ(widget.get_device_combo()->count(), 1);
    EXPECT_EQ(widget.get_device_combo()->itemText(0), QStringLiteral("dev7: OTHER"));
}

TEST_F(ChiControlTest, CompilationTypeFollowsTheCompiledCrc)
{
    count_nodes(1);
    SDR_DATA_TRIGGER* data = trigger()->get_data_trigger();
    // Both flags start at the opposite of the expected answer, so a call that leaves them
    // untouched cannot pass.
    bool compile = false;
    bool reroute = true;
    ASSERT_TRUE(session()->check_instance_compilation_type_at(0, &compile, &reroute));
    EXPECT_TRUE(compile);  // never compiled
    EXPECT_FALSE(reroute);
    EXPECT_FALSE(ice_lmx_check_compatibility(data, false));

    // Compile through the frame's flow.
    ASSERT_TRUE(save_setup("setup.lmx"));
    ASSERT_TRUE(m_frame->can_start_flow());
    ASSERT_TRUE(m_frame->start_flow(12, QString(), true, false, true));
    EXPECT_FALSE(m_frame->can_start_flow());  // the flow runs until the next pass of the loop
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_frame->can_start_flow());
    ASSERT_TRUE(session()->check_instance_compilation_type_at(0, &compile, &reroute));
    EXPECT_FALSE(compile);
    EXPECT_FALSE(reroute);
    EXPECT_TRUE(ice_lmx_check_compatibility(data, false));

    // A post-fitting node is what an incremental reroute adds.
    ASSERT_GE(trigger()->insert("count[1]", SDR_STYPE_REGISTER, SDR_TAP_POST_FITTING, false), 0);
    ASSERT_TRUE(session()->check_instance_compilation_type_at(0, &compile, &reroute));
    EXPECT_FALSE(compile);
    EXPECT_TRUE(reroute);
    EXPECT_TRUE(ice_lmx_check_compatibility(data, false));

    // A change of depth needs a full compile. The post-fitting node is still there, but a full
    // compile takes priority, so the reroute flag goes back to false.
    signal_set()->set_sample_depth(256);
    ASSERT_TRUE(session()->check_instance_compilation_type_at(0, &compile, &reroute));
    EXPECT_TRUE(compile);
    EXPECT_FALSE(reroute);
    EXPECT_FALSE(ice_lmx_check_compatibility(data, false));
}

TEST_F(ChiControlTest, CompileWritesTheProgrammingFileThatProgramsTheDevice)
{
    count_nodes(1);
    ASSERT_TRUE(save_setup("demo_setup.lmx"));
    ASSERT_TRUE(m_frame->start_flow(12, QString(), true, false, true));
    QCoreApplication::processEvents();
    QFile sif(path("demo_setup.sif"));
    ASSERT_TRUE(sif.open(QIODevice::ReadOnly | QIODevice::Text));
    // Empty parts are skipped so that a newline at the end of the file does not count as another
    // line.
    const QStringList lines = QString::fromUtf8(sif.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const unsigned crc = trigger()->get_data_trigger()->get_crc_value(false);
    // Both numbers are written as eight hexadecimal digits padded with zeros, so a CRC of 0x1a2b
    // becomes 00001A2B. Only the key is put in upper case; the words around it stay as they are.
    const QString key = QStringLiteral("%1,%2").arg(0x18006E00u, 8, 16, QLatin1Char('0')).arg(crc, 8, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("brimlow-sif 1"), QStringLiteral("instance ") + key + QStringLiteral(" lumi_0")}));

    // Programming through the JTAG widget loads the file's pairs into the device.
    struct Case {
        const char* name;
        const char* device;
        QString file;
        unsigned crc;
    };
    // The failing cases come first on purpose. Nothing clears the device between cases, so their
    // expected CRC of 0 holds only while the good file has not yet been loaded.
    const Case cases[] = {
        {"device not on the chain", "dev9", path("demo_setup.sif"), 0u},
        {"missing file", "dev1: SIMDEV", path("missing.sif"), 0u},
        {"the compiled file", "dev1: SIMDEV", path("demo_setup.sif"), crc},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DBGQ_JTAG_WIDGET widget;
        widget.set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"));
        widget.set_jtag_device(QString::fromLatin1(c.device));
        widget.set_sif_file(c.file);
        widget.on_program();
        QCoreApplication::processEvents();
        EXPECT_EQ(host_test::acq().programmed_crc(instance()), c.crc);
    }
}

// A compile whose programming file cannot be written says so, with the file and the reason,
// and records nothing: the setup still needs compiling and what was in the way stays.
TEST_F(ChiControlTest, ACompileThatCannotWriteItsProgrammingFileFailsAndSaysWhy)
{
    struct Case {
        const char* setup;
        const char* sif;
        // An ASSERT inside one of these lambdas leaves only the lambda, not the test.
        std::function<void(const QString&)> obstruct;
        std::string reason;
    };
    // The obstacles differ in kind. Opening a FIFO for writing would normally block until a reader
    // appears, and writing through a link to /dev/null would seem to succeed while storing
    // nothing, so both have to be recognised by file type. The last case has a free path but makes
    // the write itself fail with ENOSPC.
    const Case cases[] = {
        {"folder.lmx", "folder.sif", [](const QString& sif) { ASSERT_TRUE(QDir().mkpath(sif)); }, "it is a directory"},
        {"fifo.lmx", "fifo.sif",
         [](const QString& sif) { ASSERT_EQ(::mkfifo(QFile::encodeName(sif).constData(), 0600), 0); },
         "it is not a regular file"},
        {"null.lmx", "null.sif",
         [](const QString& sif) { ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), sif)); },
         "it is not a regular file"},
        {"full.lmx", "full.sif",
         [](const QString& sif) { host_test::fail_safe_write(0, ENOSPC, sif.toStdString()); },
         std::strerror(ENOSPC)},
    };
    count_nodes(1);
    SDR_DATA_TRIGGER* data = trigger()->get_data_trigger();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        ASSERT_TRUE(save_setup(c.setup));
        const QString sif = path(c.sif);
        c.obstruct(sif);
        // Messages pile up over the cases, so the count is taken before the flow starts and only
        // later entries are examined.
        const std::size_t shown = host_test::messages().size();
        ASSERT_TRUE(m_frame->start_flow(12, QString(), true, false, true));
        QCoreApplication::processEvents();
        EXPECT_TRUE(m_frame->can_start_flow());  // the flow ended all the same

        std::vector<std::string> errors;
        for (std::size_t i = shown; i < host_test::messages().size(); ++i)
            if (host_test::messages()[i].kind == "E")
                errors.push_back(host_test::messages()[i].text);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(QDir::toNativeSeparators(sif).toStdString()), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];

        bool compile = false;
        bool reroute = true;
        ASSERT_TRUE(session()->check_instance_compilation_type_at(0, &compile, &reroute));
        EXPECT_TRUE(compile);
        EXPECT_FALSE(ice_lmx_check_compatibility(data, false));
        // No file took the place of what was in the way, and the setup does not program from it.
        EXPECT_FALSE(QFileInfo(sif).isFile());
        // The name may be null when no programming file has been recorded, so it is tested before
        // it is converted.
        const char* named = session()->get_sif_file_name();
        EXPECT_FALSE(named != nullptr && QString::fromUtf8(named).endsWith(QLatin1String(c.sif)));
    }
}

TEST_F(ChiControlTest, FirstRunAfterProgrammingReportsThePowerUpCapture)
{
    manager()->set_logging(true);
    count_nodes(1);
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    // Set before programming, since the device captures at power-up only if the programmed setup
    // asks for it.
    ASSERT_TRUE(session()->set_power_up_trigger_mode(0, true));
    host_test::acq().program(session());
    RECORDER recorder;
    SDR_DATA_LOG* log = start(&recorder);
    host_test::acq().run_until_idle();
    // The power-up part comes first, and its statuses 5, 3, 7, 9 and 11 are each one above those
    // of the normal stages 4, 2, 6, 8 and 10. The normal capture then follows within the same run,
    // without a second {0, 0}. The data reports are thus at index 5 and index 11.
    const REPORTS expected{{0, 0}, {5, 0}, {3, 2}, {7, 0}, {9, 0}, {11, 0},
                           {4, 0}, {1, 0}, {2, 2}, {6, 0}, {8, 0}, {10, 0}, {12, 0}};
    EXPECT_EQ(recorder.reports(), expected);
    // The power-up capture fills the run's log; the normal capture a new one.
    EXPECT_EQ(recorder.m_calls[5].log, log);
    EXPECT_TRUE(log->is_power_up_trigger());
    ASSERT_NE(recorder.m_calls[11].log, nullptr);
    EXPECT_NE(recorder.m_calls[11].log, log);
    EXPECT_FALSE(recorder.m_calls[11].log->is_power_up_trigger());

    // A new recorder is needed because the first has already seen its final report. Eight reports
    // are a plain one-level run, against thirteen with the power-up part.
    RECORDER again;
    start(&again);
    host_test::acq().run_until_idle();
    EXPECT_EQ(again.reports().size(), 8u);  // armed once per programming
}

TEST_F(ChiControlTest, ScriptAndDeliverReplaceTheSimulation)
{
    count_nodes(1);
    RECORDER recorder;
    // A script replaces the device's own checks and stages for this instance. The trailing {4, 0}
    // is there to show that entries after the final {12, 0} are dropped.
    host_test::acq().script(instance(), {{0, 0}, {15, 0}, {10, 0}, {12, 0}, {4, 0}});
    SDR_DATA_LOG* log = start(&recorder);  // the device is not even programmed
    host_test::acq().step(2);
    EXPECT_EQ(recorder.reports(), (REPORTS{{0, 0}, {15, 0}}));
    // A delivered report goes out at once, between the scripted ones, and does not use up a script
    // entry.
    EXPECT_TRUE(host_test::acq().deliver(instance(), 2, 7, nullptr));
    host_test::acq().run_until_idle();
    // Nothing after the first final report.
    EXPECT_EQ(recorder.reports(), (REPORTS{{0, 0}, {15, 0}, {2, 7}, {10, 0}, {12, 0}}));
    // The scripted data report carries the log given to run, and that log is filled to its depth
    // even without a real capture.
    EXPECT_EQ(recorder.m_calls[3].log, log);
    EXPECT_EQ(log->get_sample_depth(), 128);
    EXPECT_FALSE(host_test::acq().deliver(instance(), 12, 0, nullptr));
}

TEST_F(ChiControlTest, RunRefusesAnEmptyRequest)
{
    CHI_CONTROL::ACQ_PARAMETER_VECTOR empty;
    EXPECT_FALSE(CHI_CONTROL::run(&empty));
    EXPECT_FALSE(CHI_CONTROL::run(nullptr));
}

TEST_F(ChiControlTest, TimerStepsARunWithoutHelp)
{
    count_nodes(1);
    set_condition("count[0]", SDR_COND_RISING_EDGE);
    host_test::acq().program(session());
    // With manual mode off, the event loop drives the run, so the test makes no step call.
    host_test::acq().set_manual(false);
    RECORDER recorder;
    start(&recorder);
    EXPECT_TRUE(recorder.m_calls.empty());  // nothing inside run itself
    // The limit of 100 turns keeps a run that never ends from hanging the test.
    for (int i = 0; i < 100 && !recorder.m_ended; ++i)
        QCoreApplication::processEvents();
    EXPECT_TRUE(recorder.m_ended);
    EXPECT_EQ(recorder.m_calls.size(), 8u);
}

TEST_F(ChiControlTest, SessionKeepsActiveLogsAndPluginTables)
{
    manager()->set_logging(true);
    ASSERT_TRUE(manager()->add_instance());
    ASSERT_TRUE(session()->create_new_log(0));
    SDR_DATA_LOG* first = session()->get_log_at(0, false);
    ASSERT_TRUE(session()->create_new_log(0));
    SDR_DATA_LOG* second = session()->get_log_at(0, false);
    ASSERT_TRUE(session()->create_new_log(1));
    SDR_DATA_LOG* other = session()->get_log_at(1, false);

    EXPECT_TRUE(session()->set_active_log(0, first));
    EXPECT_EQ(session()->get_log_at(0, false), first);
    EXPECT_FALSE(session()->set_active_log(0, other));  // a log of another instance
    EXPECT_EQ(session()->get_log_at(0, false), first);

    // Removing the current log does not promote another one: the instance has no current log until
    // one is chosen, although the second log is still in its list. A repeated removal therefore
    // fails and leaves that log alone.
    EXPECT_TRUE(session()->remove_current_log(0));
    EXPECT_EQ(session()->get_log_at(0, false), nullptr);
    EXPECT_FALSE(session()->remove_current_log(0));
    EXPECT_EQ(log_count(0), 1);
    EXPECT_TRUE(session()->set_active_log(0, second));

    second->set_sample_depth(4);
    // The first argument matches the two characters of the pattern "01", and the second is the id
    // used for lookup. An unknown id gives null, and so does creating a table with 2000 as the
    // first argument.
    SDR_DATA_MNEMONICS_TABLE* table = second->create_static_plugin_mnemonics_table(2, 7);
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->add_entry("GO", "01"));
    EXPECT_EQ(second->get_static_plugin_mnemonics_table(7), table);
    EXPECT_EQ(second->get_static_plugin_mnemonics_table(8), nullptr);
    // Made again under the same id, the table starts empty.
    table = second->create_static_plugin_mnemonics_table(2, 7);
    EXPECT_EQ(table->get_num_entries(), 0);
    EXPECT_EQ(second->create_static_plugin_mnemonics_table(2000, 9), nullptr);
}
