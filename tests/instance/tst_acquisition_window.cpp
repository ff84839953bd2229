// Acquisitions run from the window on the example design: the statuses pass through the
// instance list, the data arrive in the view's log, the overall line returns to ready; run
// repeatedly and stop; a failed read; the receivers of requests that never run.

#include "instance_fixture.h"

#include "ruru_jtag_widget.h"
#include "timers_due.h"

#include <QAbstractButton>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace {

class AcquisitionWindowTest : public InstanceFixture {
protected:
    void SetUp() override
    {
        InstanceFixture::SetUp();
        open_demo();
        make_ready();
    }

    // Steps the simulated acquisitions one report at a time, keeping the Status cell of a
    // row after each report that changed it, until they are idle.
    QStringList step_texts(int row)
    {
        QStringList texts{cell(row, 1)};
        while (host_test::acq().step(1) > 0) {
            if (cell(row, 1) != texts.back())
                texts << cell(row, 1);
        }
        return texts;
    }
};

}  // namespace

TEST_F(AcquisitionWindowTest, RunShowsEachStatusAndTheDataAndEndsReady)
{
    ASSERT_EQ(names(), (QStringList{"lumi_0", "lumi_1"}));
    EXPECT_EQ(status_line(), "Ready to acquire");
    select({{1, false}});
    ASSERT_TRUE(enabled(22));
    EXPECT_FALSE(enabled(23));
    ASSERT_NE(button(22), nullptr);
    QTest::mouseClick(button(22), Qt::LeftButton);
    ASSERT_EQ(host_test::acq().running(), 1);

    // The started report writes no cell text; the rest each show their own.
    host_test::acq().step(1);
    EXPECT_EQ(status_line(), "Acquisition in progress");
    EXPECT_TRUE(manager()->is_instance_acquiring(1));
    EXPECT_TRUE(enabled(23));
    EXPECT_FALSE(enabled(22));
    const QStringList texts = step_texts(1);
    EXPECT_EQ(texts, (QStringList{"Not running", "Acquiring pre-trigger data", "Waiting for trigger",
                                  "Trigger level 1 met", "Acquiring post-trigger data", "Offloading acquired data",
                                  "Not running"}));
    EXPECT_EQ(cell(0, 1), "Not running");

    // The capture is the instance's log, filled and finished.
    SDR_DATA_LOG* log = session()->get_log_at(1, false);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->get_sample_depth(), 256);
    EXPECT_TRUE(log->is_data_available(true));
    EXPECT_FALSE(log->is_acquiring_data());

    // The pane's own refresh, queued by the final hint, finds the setup ready again.
    EXPECT_EQ(status_line(), "Acquisition in progress");
    process();
    EXPECT_EQ(status_line(), "Ready to acquire");
    EXPECT_FALSE(manager()->is_any_instance_acquiring());
    EXPECT_TRUE(enabled(22));
    EXPECT_FALSE(enabled(23));
}

TEST_F(AcquisitionWindowTest, RunRepeatedlyMakesNewCapturesUntilStopped)
{
    select({{1, false}});
    const int logs_before = manager()->get_num_logs(1, 0, 0);
    QTest::mouseClick(button(19), Qt::LeftButton);
    ASSERT_EQ(host_test::acq().running(), 1);
    // Two passes delivered and a third begun.
    for (int i = 0; i < 100 && manager()->get_num_logs(1, 0, 0) < logs_before + 3; ++i)
        host_test::acq().step(1);
    ASSERT_EQ(manager()->get_num_logs(1, 0, 0), logs_before + 3);
    process();
    EXPECT_EQ(status_line(), "Acquisition in progress");
    EXPECT_TRUE(enabled(23));
    EXPECT_FALSE(enabled(22));
    EXPECT_FALSE(enabled(19));
    EXPECT_FALSE(enabled(21));

    // Run again on the acquiring instance starts nothing more.
    QTest::mouseClick(button(22), Qt::LeftButton);
    EXPECT_EQ(host_test::acq().running(), 1);

    QTest::mouseClick(button(23), Qt::LeftButton);
    host_test::acq().run_until_idle();
    EXPECT_EQ(cell(1, 1), "Not running");
    EXPECT_FALSE(manager()->is_instance_acquiring(1));
    EXPECT_EQ(pane()->get_receiver_count(), 0);
    process();
    EXPECT_EQ(status_line(), "Ready to acquire");
    EXPECT_TRUE(enabled(22));
    EXPECT_FALSE(enabled(23));
    // The captures made before the stop hold data.
    SDR_DATA_LOG* log = session()->get_log_at(1, false);
    ASSERT_NE(log, nullptr);
    EXPECT_FALSE(log->is_acquiring_data());
}

// With the Data tab shown, each capture of a repeated run is drawn as it arrives, into a log
// of its own, not only when the run is stopped.
TEST_F(AcquisitionWindowTest, RunRepeatedlyDrawsEachCaptureInTheDataTab)
{
    m_frame->resize(1200, 800);
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get(), SAFETY_TIMEOUT_MS));
    QTabWidget* tabs = m_frame->get_layout_widget()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    process();
    ASSERT_TRUE(manager()->is_data_mode(-1));
    ASSERT_TRUE(manager()->get_logging());

    const int instance = manager()->get_current_instance();
    select({{instance, false}});
    const int logs_before = manager()->get_num_logs(instance, 0, 0);
    QTest::mouseClick(button(19), Qt::LeftButton);
    process();
    take_hints();
    for (int pass = 1; pass <= 2; ++pass) {
        SCOPED_TRACE(pass);
        // The pass delivered and the next one begun in a log of its own.
        for (int i = 0; i < 100 && manager()->get_num_logs(instance, 0, 0) < logs_before + pass + 1; ++i)
            host_test::acq().step(1);
        ASSERT_EQ(manager()->get_num_logs(instance, 0, 0), logs_before + pass + 1);
        EXPECT_STREQ(manager()->get_log(), manager()->get_log_name_at(instance, 0, 0, logs_before + pass - 1));
        // The view is told to draw it anew (a refresh that does not skip the drawing).
        const std::vector<unsigned> hints = take_hints();
        EXPECT_TRUE(std::any_of(hints.begin(), hints.end(),
                                [](unsigned h) { return (h & 0x20000001) == 0x20000001 && (h & 0x800000) == 0; }));
        process();
    }
    QTest::mouseClick(button(23), Qt::LeftButton);
    host_test::acq().run_until_idle();
    process();
}

TEST_F(AcquisitionWindowTest, InstanceAndItsPowerUpRowStartOneAcquisition)
{
    ASSERT_TRUE(manager()->enable_powerup_trigger(1, true));
    program();  // arms the power-up capture
    refresh();
    ASSERT_EQ(model()->rowCount(), 2);
    ASSERT_EQ(row_index(1, true).data().toString(), "Power-Up Trigger");
    select({{1, false}, {1, true}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    EXPECT_EQ(host_test::acq().running(), 1);
    EXPECT_EQ(pane()->get_receiver_count(), 1);
    // The first run after programming plays the power-up capture first.
    host_test::acq().step(1);
    const QStringList texts = step_texts(1);
    EXPECT_EQ(texts, (QStringList{"Not running", "Acquiring power-up pre-trigger data", "Trigger level 1 met",
                                  "Acquiring power-up post-trigger data", "Offloading acquired power-up data",
                                  "Acquiring pre-trigger data", "Waiting for trigger", "Trigger level 1 met",
                                  "Acquiring post-trigger data", "Offloading acquired data", "Not running"}));
    EXPECT_EQ(pane()->get_receiver_count(), 0);
}

TEST_F(AcquisitionWindowTest, PowerUpRowAloneStopsAndReadsItsOwner)
{
    ASSERT_TRUE(manager()->enable_powerup_trigger(1, true));
    program();  // the device takes the power-up trigger
    refresh();
    select({{1, true}});
    QTest::mouseClick(button(19), Qt::LeftButton);
    ASSERT_EQ(host_test::acq().running(), 1);
    host_test::acq().step(3);
    EXPECT_TRUE(manager()->is_instance_acquiring(1));
    EXPECT_FALSE(manager()->is_instance_acquiring(2));
    EXPECT_TRUE(enabled(23));
    QTest::mouseClick(button(23), Qt::LeftButton);
    host_test::acq().run_until_idle();
    EXPECT_FALSE(manager()->is_any_instance_acquiring());
    EXPECT_EQ(cell(1, 1), "Not running");
}

TEST_F(AcquisitionWindowTest, FailedReadShowsTheCommunicationError)
{
    // The device fails the run: the row shows the error of its code.
    host_test::acq().set_jtag_error(true);
    host_test::push_answers({7});  // not on the chain: run anyway
    select({{0, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    host_test::acq().run_until_idle();
    EXPECT_EQ(cell(0, 1), "Unexpected JTAG communication error");
    host_test::acq().set_jtag_error(false);
    process();
    take_hints();

    // Nothing captured yet: the read fails.
    ASSERT_TRUE(enabled(21));
    QTest::mouseClick(button(21), Qt::LeftButton);
    EXPECT_EQ(status_line(), "JTAG communication error");
    EXPECT_EQ(cell(0, 1), "Not running");
    EXPECT_TRUE(take_hints().empty());
}

TEST_F(AcquisitionWindowTest, ReadAfterACaptureBringsTheDataAgain)
{
    select({{1, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    host_test::acq().run_until_idle();
    process();
    const int logs = manager()->get_num_logs(1, 0, 0);
    take_hints();
    QTest::mouseClick(button(21), Qt::LeftButton);
    EXPECT_EQ(manager()->get_num_logs(1, 0, 0), logs + 1);
    const std::vector<unsigned> hints = take_hints();
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), 0x20400049u);
    EXPECT_TRUE(session()->get_log_at(1, false)->is_data_available(true));
    EXPECT_EQ(status_line(), "Ready to acquire");
}

// Receivers of records that never reach the device are deleted by the pane; the others go
// at their final status.
TEST_F(AcquisitionWindowTest, RequestsThatNeverRunLeaveNoReceiverBehind)
{
    struct Case {
        const char* name;
        std::vector<int> answers;  // to the recompile question, then to saving first
        int running;  // acquisitions started
        bool compiles;
    };
    const Case cases[] = {
        {"cancelled", {2}, 0, false},
        {"recompile first, setup not saved", {6, 2}, 0, false},
        {"recompile first", {6, 6, 7}, 0, true},
        {"run anyway", {7}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device holds an older trigger of lumi_1.
        manager()->set_instance(1);
        manager()->enable_trigger_in(true);
        process();
        for (int answer : c.answers)
            host_test::push_answers({answer});
        select({{1, false}});
        const std::size_t traced = host_test::trace().size();
        QTest::mouseClick(button(22), Qt::LeftButton);
        EXPECT_EQ(host_test::pending_answers(), 0);
        const auto& trace = host_test::trace();
        EXPECT_EQ(std::find(trace.begin() + long(traced), trace.end(), "start_flow 12 ") != trace.end(), c.compiles);
        EXPECT_EQ(host_test::acq().running(), c.running);
        EXPECT_EQ(pane()->get_receiver_count(), c.running);
        host_test::acq().run_until_idle();
        EXPECT_EQ(pane()->get_receiver_count(), 0);
        process();
        QCoreApplication::processEvents();
        manager()->enable_trigger_in(false);
        process();
    }
}

// A run whose first report is its last (the device refuses it) leaves no capture behind: the
// instance keeps the logs it had and shows the one it showed, the cell says why.
TEST_F(AcquisitionWindowTest, ARunThatNeverStartsLeavesNoCapture)
{
    struct Case {
        const char* name;
        bool changed;        // the device holds an older trigger of lumi_1: No to recompiling
        bool scripted;       // the device answers the run with a JTAG error at once
        QString cell;
    };
    const Case cases[] = {
        {"run anyway on a changed design", true, false, QStringLiteral("Not compatible with the device")},
        {"refused by the device", false, true, QStringLiteral("Unexpected JTAG communication error")},
    };
    // A capture to show before.
    acquire_to_end(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SDR_DATA_LOG* shown = session()->get_log_at(1, false);
        ASSERT_NE(shown, nullptr);
        const int logs = manager()->get_num_logs(1, 0, 0);
        manager()->set_instance(1);
        manager()->enable_trigger_in(c.changed);
        process();
        if (c.changed)
            host_test::push_answers({7});
        if (c.scripted)
            host_test::acq().script(session()->get_instance_at(1, false), {{16, 6}});
        select({{1, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
        EXPECT_EQ(host_test::pending_answers(), 0);
        host_test::acq().run_until_idle();
        process();
        EXPECT_EQ(cell(1, 1), c.cell);
        EXPECT_EQ(manager()->get_num_logs(1, 0, 0), logs);
        EXPECT_EQ(session()->get_log_at(1, false), shown);
        EXPECT_GT(session()->get_log_at(1, false)->get_sample_depth(), 0);
        manager()->enable_trigger_in(false);
        process();
    }
}

// Yes to recompiling saves the setup first, so the compile's record lives only in the open
// session; the programming file it wrote does hold it. Closed unsaved after a capture and
// opened again on a fresh device, the setup counts as compiled: the status asks to scan the
// chain (the JTAG pane shows no device yet), then to program the device, then says ready, and
// Run captures without a question. Changed once more, the status
// asks to compile and Run asks to recompile: one rule decides both.
TEST_F(AcquisitionWindowTest, TheStatusAndRunAgreeAboutTheCompileAfterAnUnsavedClose)
{
    auto recompile_questions = [] {
        int n = 0;
        for (const host_test::MESSAGE_RECORD& m : host_test::messages())
            n += m.text.rfind("The design has changed", 0) == 0 ? 1 : 0;
        return n;
    };
    auto click = [](QAbstractButton* button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    };
    auto run_lumi_1 = [this] {
        manager()->set_instance(1);
        process();
        select({{1, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
    };
    const QString setup = m_frame->get_file_path();
    // The setup names the programming file its compile writes.
    host_test::push_answers({7});
    ASSERT_TRUE(m_frame->save_file(setup));

    manager()->set_instance(1);
    manager()->enable_trigger_in(true);
    host_test::push_answers({6, 6, 7});  // recompile, save first, do not enable for the project
    run_lumi_1();
    ASSERT_EQ(host_test::pending_answers(), 0);
    process();
    RURU_JTAG_WIDGET* jtag = m_frame->get_layout_widget()->get_jtag_widget();
    click(jtag->get_scan_button());
    process();
    click(jtag->get_program_button());
    process();
    const int asked = recompile_questions();
    run_lumi_1();
    ASSERT_EQ(host_test::acq().running(), 1);
    host_test::acq().run_until_idle();
    process();

    // Closed without saving the capture, opened again on a device that holds nothing.
    close_frame();
    host_test::acq().program(nullptr);
    open_frame();
    ASSERT_TRUE(m_frame->open_file(setup));
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    refresh();
    // Program Device is greyed until the chain is scanned: the status names that step first.
    jtag = m_frame->get_layout_widget()->get_jtag_widget();
    EXPECT_FALSE(jtag->get_program_button()->isEnabled());
    EXPECT_EQ(status_line(), "Scan the JTAG chain to continue");
    click(jtag->get_scan_button());
    process();
    EXPECT_EQ(status_line(), "Program the device to continue");
    click(jtag->get_program_button());
    process();
    refresh();
    EXPECT_EQ(status_line(), "Ready to acquire");
    run_lumi_1();
    EXPECT_EQ(recompile_questions(), asked);
    EXPECT_EQ(host_test::acq().running(), 1);
    host_test::acq().run_until_idle();
    process();

    change_since_compile();
    refresh();
    EXPECT_EQ(status_line(), "Compile the project to continue");
    host_test::push_answers({2});
    run_lumi_1();
    EXPECT_EQ(host_test::pending_answers(), 0);
    EXPECT_EQ(recompile_questions(), asked + 1);
    EXPECT_EQ(host_test::acq().running(), 0);
}

// The pane goes while the host still holds its receiver: the receiver is left to delete itself
// at the final status the host still sends (the leak and use checks show it).
TEST_F(AcquisitionWindowTest, ClosingTheWindowWhileAcquiringLeavesNoReceiverBehind)
{
    select({{1, false}});
    QTest::mouseClick(button(19), Qt::LeftButton);
    host_test::acq().step(3);
    ASSERT_TRUE(manager()->is_instance_acquiring(1));
    close_frame();
    host_test::acq().run_until_idle();
    EXPECT_EQ(host_test::acq().running(), 0);
}
