// A run from the window while the simulated target works beside the GUI thread, as in the
// application: the event loop goes on (timers fire, the status shows the progress), Stop
// ends a capture in the making, and closing the window leaves nothing behind. The target is
// held at a stage where a test must see it at work, as a slow device would keep it there.

#include "acq_fixture.h"
#include "ruru_instance_widget.h"
#include "ruru_layout_widget.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

#include <chrono>
#include <cstdint>
#include <thread>

namespace {

constexpr int DEPTH = 131072;
// count[0] rises first at cycle 65537 from the centre of the depth on: sample s is cycle s + 1.
constexpr std::int64_t FIRST_CYCLE = 1;

class AcquisitionBesideTest : public AcqFixture {
protected:
    void SetUp() override
    {
        AcqFixture::SetUp();
        // 80 wires of counters: count[15:0] and dp|bus_a[63:0].
        add_nodes({"count[0]"});
        for (int bit = 1; bit < 16; ++bit)
            ASSERT_GE(trigger()->insert(("count[" + std::to_string(bit) + "]").c_str(), SDR_STYPE_REGISTER,
                                        SDR_TAP_PRE_SYNTHESIS, false),
                      0);
        for (int bit = 0; bit < 64; ++bit)
            ASSERT_GE(trigger()->insert(("dp|bus_a[" + std::to_string(bit) + "]").c_str(), SDR_STYPE_REGISTER,
                                        SDR_TAP_PRE_SYNTHESIS, false),
                      0);
        set_condition("count[0]", SDR_COND_RISING_EDGE);
        signal_set()->set_sample_depth(DEPTH);
        manager()->set_jtag_hardware(QStringLiteral("SimCable [SIM-1]"), false);
        manager()->set_jtag_device(QStringLiteral("dev1: SIMDEV"), false);
        host_test::acq().program(session());
        manager()->update_all_views(nullptr, 0x10);
        process();
        pane()->get_table()->selectionModel()->select(pane()->get_model()->index(0, 0),
                                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // As in the application: the target's timer steps the runs, which do not wait for it.
        host_test::acq().set_manual(false);
        host_test::acq().set_waiting(false);
    }
    void TearDown() override
    {
        host_test::acq().hold(host_test::ACQ_SIMULATOR::ACQ_STAGE_NONE);
        if (m_frame)
            pump_until([] { return host_test::acq().running() == 0; });
        AcqFixture::TearDown();
    }

    RURU_INSTANCE_WIDGET* pane() const { return m_frame->get_layout_widget()->get_instance_widget(); }
    QString row_status() const { return pane()->get_model()->index(0, 1).data().toString(); }
    QString status_line() const { return pane()->get_status_line()->text(); }
    void click(int action) { manager()->get_action(AFCQ_ACTION_ENUM(action))->trigger(); }

    // Lets the event loop run until the condition holds (false when it never does).
    template <class DONE>
    static bool pump_until(DONE done)
    {
        for (int pass = 0; pass < 60000; ++pass) {
            if (done())
                return true;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // Lets the event loop run a while, nothing expected of it.
    static void pump(int passes = 50)
    {
        for (int pass = 0; pass < passes; ++pass) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // The counters' values at a sample as the log holds them.
    static std::uint64_t count_at(SDR_DATA_LOG* log, int sample)
    {
        std::uint64_t value = 0;
        for (int bit = 0; bit < 16; ++bit)
            value |= std::uint64_t(log->get_wire_bit(("count[" + std::to_string(bit) + "]").c_str(), sample)) << bit;
        return value;
    }
    static std::uint64_t bus_at(SDR_DATA_LOG* log, int sample)
    {
        std::uint64_t value = 0;
        for (int bit = 0; bit < 64; ++bit)
            value |= std::uint64_t(log->get_wire_bit(("dp|bus_a[" + std::to_string(bit) + "]").c_str(), sample))
                     << bit;
        return value;
    }
    // What the design's counters hold at a cycle.
    static std::uint64_t count_of(std::int64_t cycle) { return std::uint64_t(cycle) & 0xFFFF; }
    static std::uint64_t bus_of(std::int64_t cycle) { return 0x0123456789ABCDEFull + 0x1111ull * std::uint64_t(cycle); }
};

}  // namespace

// While the target searches or captures, the window's event loop goes on: a timer posted before
// Run fires, and the status shows the stage the run is at; released, the capture arrives whole.
TEST_F(AcquisitionBesideTest, RunLeavesTheEventLoopGoingAndShowsItsProgress)
{
    struct Case {
        const char* name;
        host_test::ACQ_SIMULATOR::ACQ_STAGE held;
        const char* status;
    };
    const Case cases[] = {
        {"searching", host_test::ACQ_SIMULATOR::ACQ_STAGE_SEARCH, "Acquiring pre-trigger data"},
        {"capturing", host_test::ACQ_SIMULATOR::ACQ_STAGE_CAPTURE, "Acquiring post-trigger data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::acq().hold(c.held);
        bool fired = false;
        QTimer::singleShot(0, [&fired] { fired = true; });
        click(22);
        ASSERT_TRUE(pump_until([&] { return fired && row_status() == c.status; })) << row_status().toStdString();
        // The target stays at its stage for as long as it is held; the window goes on meanwhile.
        pump();
        EXPECT_EQ(row_status(), c.status);
        EXPECT_EQ(status_line(), "Acquisition in progress");
        EXPECT_TRUE(manager()->is_instance_acquiring(0));
        EXPECT_EQ(host_test::acq().running(), 1);
        EXPECT_TRUE(session()->get_log_at(0, false)->is_acquiring_data());

        host_test::acq().hold(host_test::ACQ_SIMULATOR::ACQ_STAGE_NONE);
        ASSERT_TRUE(pump_until([] { return host_test::acq().running() == 0; }));
        EXPECT_EQ(row_status(), "Not running");
        SDR_DATA_LOG* log = session()->get_log_at(0, false);
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->get_sample_depth(), DEPTH);
        EXPECT_EQ(log->get_num_wires(), 80);
        EXPECT_EQ(log->get_data_trigger_position(), DEPTH / 2);
        for (int s : {0, 1, 63, 64, 8191, 8192, DEPTH / 2, DEPTH - 1}) {
            ASSERT_TRUE(log->is_sample_valid(s)) << s;
            EXPECT_EQ(count_at(log, s), count_of(FIRST_CYCLE + s)) << s;
            EXPECT_EQ(bus_at(log, s), bus_of(FIRST_CYCLE + s)) << s;
        }
        process();
    }
}

// Stop while the target makes the capture ends the run at once, the target or no. A capture of
// which the device made no sample yet is no capture: its log goes, and the capture before it is
// shown again, untouched.
TEST_F(AcquisitionBesideTest, StopDuringACaptureEndsItWithWhatWasMade)
{
    manager()->set_logging(true);
    click(22);
    ASSERT_TRUE(pump_until([] { return host_test::acq().running() == 0; }));
    SDR_DATA_LOG* before = session()->get_log_at(0, false);
    ASSERT_NE(before, nullptr);
    ASSERT_EQ(before->get_sample_depth(), DEPTH);
    SDR_DATA_TRIGGER* trigger = session()->get_trigger_at(0, false)->get_data_trigger();
    const int logs = trigger->get_num_logs();
    process();

    host_test::acq().hold(host_test::ACQ_SIMULATOR::ACQ_STAGE_CAPTURE);
    click(22);
    ASSERT_TRUE(pump_until([&] { return row_status() == "Acquiring post-trigger data"; }));
    pump();
    ASSERT_EQ(host_test::acq().running(), 1);
    ASSERT_NE(session()->get_log_at(0, false), before);
    EXPECT_EQ(trigger->get_num_logs(), logs + 1);
    click(23);
    // Still held: only the stop ends the target's work.
    ASSERT_TRUE(pump_until([] { return host_test::acq().running() == 0; }));
    EXPECT_EQ(row_status(), "Not running");
    EXPECT_FALSE(manager()->is_any_instance_acquiring());
    EXPECT_EQ(session()->get_log_at(0, false), before);
    EXPECT_EQ(trigger->get_num_logs(), logs);

    for (int s : {0, 4096, DEPTH / 2, DEPTH - 1}) {
        ASSERT_TRUE(before->is_sample_valid(s)) << s;
        EXPECT_EQ(count_at(before, s), count_of(FIRST_CYCLE + s)) << s;
        EXPECT_EQ(bus_at(before, s), bus_of(FIRST_CYCLE + s)) << s;
    }
    process();
}

// A stop that lands while the capture is being made keeps a prefix of it: whatever was made
// holds the design's values, and every sample after the first missing one is missing too.
TEST_F(AcquisitionBesideTest, StopMidCaptureKeepsAConsistentPrefix)
{
    click(22);
    ASSERT_TRUE(pump_until([&] { return row_status() == "Acquiring post-trigger data"; }));
    click(23);
    ASSERT_TRUE(pump_until([] { return host_test::acq().running() == 0; }));
    SDR_DATA_LOG* log = session()->get_log_at(0, false);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->get_sample_depth(), DEPTH);
    int made = 0;
    while (made < DEPTH && log->is_sample_valid(made))
        ++made;
    for (int s = made; s < DEPTH; s += 997)
        ASSERT_FALSE(log->is_sample_valid(s)) << s << " after " << made;
    for (int s = 0; s < made; s += 1021) {
        ASSERT_EQ(count_at(log, s), count_of(FIRST_CYCLE + s)) << s;
        ASSERT_EQ(bus_at(log, s), bus_of(FIRST_CYCLE + s)) << s;
    }
    process();
}

// The window goes while the target is still at work: the run ends, its thread is stopped and
// joined, and its receiver goes with the final status (the sanitizers watch the rest).
TEST_F(AcquisitionBesideTest, ClosingTheWindowDuringACaptureLeavesNothingBehind)
{
    host_test::acq().hold(host_test::ACQ_SIMULATOR::ACQ_STAGE_CAPTURE);
    click(22);
    ASSERT_TRUE(pump_until([&] { return row_status() == "Acquiring post-trigger data"; }));
    pump();
    ASSERT_EQ(host_test::acq().running(), 1);
    m_pane.reset();
    close_frame();
    // Still held: the run ends because its setup went.
    EXPECT_TRUE(pump_until([] { return host_test::acq().running() == 0; }));
}
