// The pane's handling of acquisition status: the text each status word and code shows in the
// instance's row, the hints it sends, the stored status, the final statuses that delete the
// receiver, and the help of a status text.

#include "instance_fixture.h"
#include "ruru_msgs.h"
#include "thr_drl.h"

#include <QTabWidget>
#include <QTest>

namespace {

// Feeds the instance pane hand-made acquisition reports and checks what follows: the row's text,
// the overall line, the hints, the stored state and the help opened. A report goes through send(),
// which runs the pane's handler before it returns, so results can be compared on the next line.
// Hints and help pile up between reads, so a test drains them with take_hints() or take_help()
// just before the step it measures. Cells and the overall line are first set to "-", which tells a
// text that was written from one that was left alone.
class StatusEventTest : public InstanceFixture {
protected:
    // The refresh comes last so that the table has its rows for the opened design and chain before
    // a test marks or reads a cell.
    void SetUp() override
    {
        InstanceFixture::SetUp();
        open_demo();
        set_chain();
        refresh();
    }

    // A status report as the host's control would deliver it: a receiver of the pane holding
    // the code (and log), and the event sent to the pane. A final status hands the receiver
    // to the pane, which deletes it.
    void send(int word, int instance, int code = 0, SDR_DATA_LOG* log = nullptr)
    {
        // The choice between data ready and trigger progress follows from the log argument alone,
        // not from the word, so a data-ready word needs a log passed with it.
        auto* receiver = new RURU_CONTROL_CMD_ELA_INT(nullptr, instance);  // keeps, sends nothing
        receiver->update_acquisition_status(
            log != nullptr ? CHI_CONTROL_ELA_INT::ELA_DATA_READY : CHI_CONTROL_ELA_INT::ELA_TRIGGER_PROGRESS, code,
            log);
        RURU_UPDATE_STATE_EVENT event(word, receiver);
        // sendEvent delivers synchronously and does not take ownership, so the event can live on
        // the stack and the receiver must stay valid until this returns.
        EXPECT_TRUE(QCoreApplication::sendEvent(pane(), &event));
        // The mask keeps bits 13 to 24, dropping the power-up bit 0x2000000 and the low bits. A
        // power-up end 0x2040000 thus becomes 0x40000 and counts as final; deleting the receiver
        // here as well would free it twice.
        const int masked = word & 0x1FFE000;
        if (masked != 0x40000 && masked != 0x80000)
            delete receiver;
    }
    // No status word or code in these tests produces "-", so finding it afterwards proves that the
    // cell was not written.
    void mark_cell(int row) { model()->item(row, 1)->setText(QStringLiteral("-")); }
    // Uses EXPECT because ASSERT needs a function returning void; a caller that depends on the log
    // has to check the pointer itself.
    SDR_DATA_LOG* new_log(int instance)
    {
        EXPECT_TRUE(session()->create_new_log(instance));
        return session()->get_log_at(instance, false);
    }
    // Takes ownership of the message and frees it on return. The "help " prefix makes the key
    // comparable with the trace entries that take_help() collects.
    static std::string help_key(MSG_BASE* msg)
    {
        std::unique_ptr<MSG_BASE> owned(msg);
        return "help " + owned->get_help_key();
    }
    // The help keys shown since the last call.
    std::vector<std::string> take_help()
    {
        std::vector<std::string> shown;
        // Reads on from the position of the last call and then moves past the whole trace, other
        // entries included, so a call whose result is ignored serves to discard older help.
        const auto& trace = host_test::trace();
        for (std::size_t i = m_trace_seen; i < trace.size(); ++i)
            if (trace[i].rfind("help ", 0) == 0)
                shown.push_back(trace[i]);
        m_trace_seen = trace.size();
        return shown;
    }
    std::size_t m_trace_seen = 0;
};

}  // namespace

// Progress texts by word, trigger in and code, on the current instance (state-based flow with
// the states ST1 and ST2).
TEST_F(StatusEventTest, ProgressTextsAndHints)
{
    struct Case {
        int word;
        bool trigger_in;
        int code;
        const char* text;  // null: the cell keeps its text
        std::vector<unsigned> hints;
    };
    // The code refines the trigger words. From 2 up it means level code - 1, so 3 reads "Trigger
    // level 2 met"; 1 matters only with trigger in enabled; a negative code is a state number, so
    // -2 reads "state 2: ST2". A number past the defined states still gets a name, as -5 gives
    // ST5. Among these rows only the state texts and the post-trigger words send hint 0x1.
    const Case cases[] = {
        {0x2000, false, 0, "Waiting for trigger", {}},
        {0x2000, false, 1, "Waiting for trigger", {}},
        {0x8000, false, 2, "Trigger level 1 met", {}},
        {0x8000, false, 3, "Trigger level 2 met", {}},
        {0x2000, true, 0, "Waiting for trigger", {}},
        {0x2000, true, 1, "Trigger in conditions met", {}},
        {0x8000, true, 2, "Trigger level 1 met", {}},
        {0x8000, true, 3, "Trigger level 2 met", {}},
        {0x2002000, false, 1, "Waiting for power-up trigger", {}},
        {0x2008000, true, 0, "Waiting for power-up trigger", {}},
        {0x2008000, true, 1, "Trigger in conditions met", {}},
        {0x2008000, false, 3, "Trigger level 2 met", {}},
        {0x2000, false, -1, "Currently in state 1: ST1", {0x1}},
        {0x8000, true, -2, "Currently in state 2: ST2", {0x1}},
        {0x2000, false, -5, "Currently in state 5: ST5", {0x1}},
        {0x4000, false, 0, "Acquiring pre-trigger data", {}},
        {0x2004000, false, 0, "Acquiring power-up pre-trigger data", {}},
        {0x10000, false, 0, "Acquiring post-trigger data", {0x1}},
        {0x2010000, false, 0, "Acquiring power-up post-trigger data", {0x1}},
        {0x20000, false, 0, "Offloading acquired data", {}},
        {0x2020000, false, 0, "Offloading acquired power-up data", {}},
        {0x200000, false, 0, "Waiting for clock", {}},
        {0x2200000, false, 0, "Power-up trigger waiting for clock", {}},
        {0x1000000, false, 0, "JTAG is busy.  Wait until JTAG chain is available.", {}},
        {0x3000000, false, 0, "JTAG is busy.  Wait until JTAG chain is available.", {}},
        {0x1fff, false, 0, nullptr, {}},  // no status bits
    };
    ASSERT_EQ(manager()->get_current_instance(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("word %1 code %2 trigger in %3").arg(c.word, 0, 16).arg(c.code).arg(c.trigger_in).toStdString());
        // Trigger in is switched only when the case differs from the current setting, and the
        // refresh brings the pane up to date before the cell is marked.
        if (manager()->is_trigger_in_enabled(0) != c.trigger_in) {
            manager()->enable_trigger_in(c.trigger_in);
            ASSERT_EQ(manager()->is_trigger_in_enabled(0), c.trigger_in);
            refresh();
        }
        mark_cell(0);
        pane()->get_status_line()->setText(QStringLiteral("-"));
        send(c.word, 0, c.code);
        EXPECT_EQ(cell(0, 1), c.text != nullptr ? QString::fromUtf8(c.text) : QStringLiteral("-"));
        EXPECT_EQ(cell(1, 1), "Not running");
        EXPECT_EQ(take_hints(), c.hints);
        // The overall line is rewritten from "-" for each word here, even 0x1fff, which leaves the
        // row's cell alone.
        EXPECT_EQ(status_line(), "Acquisition in progress");
        // The state is stored without the power-up bit: 0x2010000 is kept as 0x10000, and 0x1fff,
        // having no status bits, as 0.
        EXPECT_EQ(manager()->get_instance_acq_state(0), c.word & 0x1ffe000);
    }
    // The loop ends with state 0 stored, so the instance is put back to the ended state.
    manager()->set_instance_acq_state(0, 0x40000);
}

TEST_F(StatusEventTest, ErrorCodesAndTheEndOfAnAcquisition)
{
    struct Case {
        int word;
        int code;
        const char* text;
    };
    // Codes 1 to 8 name an error only with the word 0x80000. Other codes fall back to "Not
    // running", and 0x40000 ignores its code, as the row with code 3 shows.
    const Case cases[] = {
        {0x80000, 1, "Version not supported"},
        {0x80000, 2, "Invalid JTAG hardware"},
        {0x80000, 3, "Invalid data received"},
        {0x80000, 4, "JTAG communication in use"},
        {0x80000, 5, "Instance not found"},
        {0x80000, 6, "Unexpected JTAG communication error"},
        {0x80000, 7, "Not compatible with the device"},
        {0x80000, 8, "Instance version mismatch"},
        {0x80000, 0, "Not running"},
        {0x80000, 9, "Not running"},
        {0x80000, -1, "Not running"},
        {0x40000, 3, "Not running"},
        {0x2040000, 0, "Not running"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("word %1 code %2").arg(c.word, 0, 16).arg(c.code).toStdString());
        // A progress report first makes the instance acquiring again, so that each final status
        // really ends something; its hints are then dropped.
        send(0x4000, 0);
        take_hints();
        pane()->get_status_line()->setText(QStringLiteral("-"));
        send(c.word, 0, c.code);
        EXPECT_EQ(cell(0, 1), c.text);
        // Both hints carry 0x10: the pane's own refresh recomputes the overall line later.
        EXPECT_EQ(take_hints(), (std::vector<unsigned>{unsigned(c.word) | 0x2400015Du, 0x4000020u}));
        EXPECT_EQ(status_line(), "-");
        EXPECT_FALSE(manager()->is_instance_acquiring(0));
    }
}

// Start, data and end send their hints by whether the instance is the one shown.
TEST_F(StatusEventTest, HintsFollowTheInstanceShown)
{
    // lumi_0 (state-based) gets a power-up trigger: entries lumi_0, its power-up view, lumi_1.
    ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
    refresh();
    ASSERT_EQ(manager()->get_num_instances(), 3);
    ASSERT_TRUE(manager()->is_setup_mode());
    // Both current and instance are entry indexes: 0 is lumi_0, 1 its power-up view and 2 lumi_1.
    // Reports for a power-up capture name the owner, 0, and carry the power-up bit in the word.
    struct Case {
        const char* name;
        int current;
        int instance;
        int word;
        std::vector<unsigned> hints;
    };
    // A power-up view counts as showing its owner. An end sends the word combined with 0x2400015D
    // when the instance is shown and with 0x24000050 when it is not: 0x40000 gives 0x2404015D or
    // 0x24040050.
    const Case cases[] = {
        {"start of the current", 0, 0, 0x800000, {0x800002C, 0x20800101, 0x4800010}},
        {"start of another", 0, 2, 0x800000, {0x8000020, 0x4800010}},
        {"power-up start, its view current", 1, 0, 0x2800000, {0x800002C, 0x20800101, 0x6800010}},
        {"end of another", 0, 2, 0x40000, {0x24040050, 0x4000020}},
        {"end, its power-up view current", 1, 0, 0x40000, {0x2404015D, 0x4000020}},
        {"power-up end, its view current", 1, 0, 0x2040000, {0x2604015D, 0x4000020}},
        {"end of another while a power-up view is current", 1, 2, 0x80000, {0x24080050, 0x4000020}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager()->set_instance(c.current);
        process();
        // Start cases leave an instance acquiring, and an end sends 0x4000020 only when no other
        // one still is, so all three entries are reset before each case.
        for (int i = 0; i < 3; ++i)
            manager()->set_instance_acq_state(i, 0x40000);
        take_hints();
        send(c.word, c.instance);
        EXPECT_EQ(take_hints(), c.hints);
    }
    manager()->set_instance(0);
    // An end while another instance still acquires does not re-check for the JTAG pane.
    send(0x800000, 0);
    // With entries 0 and 2 both running, the end of 2 lacks 0x4000020; it follows only with the
    // end of 0, the last one.
    send(0x800000, 2);
    take_hints();
    send(0x40000, 2);
    EXPECT_EQ(take_hints(), std::vector<unsigned>{0x24040050});
    send(0x40000, 0);
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x2404015D, 0x4000020}));
}

TEST_F(StatusEventTest, DataReadyAttachesTheLogAndHintsTheViewsShowingIt)
{
    struct Case {
        const char* name;
        int current;
        int instance;
        int word;
        bool logging;
        int tab;  // of the current instance: 0 Data, 1 Setup
        std::vector<unsigned> hints;
    };
    // lumi_0 has a state-based flow, lumi_1 a sequential one.
    const Case cases[] = {
        {"current, Setup tab", 0, 0, 0x400000, true, 1, {0x400040, 0x20800001, 0x1}},
        {"current, Data tab", 0, 0, 0x400000, true, 0, {0x400040, 0x20000001, 0x1}},
        {"current, power-up capture", 0, 0, 0x2400000, true, 1, {0x2400040, 0x20800001, 0x1}},
        {"current, temporary log", 0, 0, 0x400000, false, 1, {0x400040, 0x20000001, 0x1}},
        {"current, sequential flow", 1, 1, 0x400000, true, 1, {0x400040, 0x20800001}},
        {"not shown", 0, 1, 0x400000, true, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        process();  // the panes' reactions to the last case
        manager()->set_instance(c.current);
        manager()->set_logging(c.logging);
        process();
        QTabWidget* tabs = m_frame->get_layout_widget()->get_data_setup_tab_widget(-1);
        ASSERT_NE(tabs, nullptr);
        tabs->setCurrentIndex(c.tab);
        process();
        SDR_DATA_LOG* log = new_log(c.instance);
        ASSERT_NE(log, nullptr);
        // Set by hand so that the check after the report can show the flag being cleared.
        log->set_acquiring_data(true);
        manager()->set_modified_flag(true);
        // Drops whatever the changes of instance, logging, tab and log have sent, leaving only the
        // hints of the report itself.
        take_hints();
        mark_cell(c.instance);
        send(c.word, c.instance, 0, log);
        // Attaching the log also sends the manager's modified-flag hint, which no pane acts on.
        std::vector<unsigned> hints = take_hints();
        hints.erase(std::remove(hints.begin(), hints.end(), 0x80000020u), hints.end());
        EXPECT_EQ(hints, c.hints);
        EXPECT_EQ(session()->get_log_at(c.instance, false), log);
        EXPECT_FALSE(log->is_acquiring_data());  // finished by the view's attach
        // Data ready has no text of its own, so the marked cell stays as it was.
        EXPECT_EQ(cell(c.instance, 1), "-");
    }
    manager()->set_instance_acq_state(0, 0x40000);
    manager()->set_instance_acq_state(1, 0x40000);
}

TEST_F(StatusEventTest, StatusOfAnInstanceWithoutARowIsReported)
{
    // The error is raised inside send(), so it has to be announced beforehand, once per report.
    // The state is still stored for index 5, although the table has only rows 0 and 1.
    host_test::expect_internal_error("instance_item != NULL");
    send(0x4000, 5);
    EXPECT_EQ(cell(0, 1), "Not running");
    EXPECT_EQ(cell(1, 1), "Not running");
    EXPECT_TRUE(manager()->is_instance_acquiring(5));
    host_test::expect_internal_error("instance_item != NULL");
    send(0x40000, 5);
    EXPECT_FALSE(manager()->is_instance_acquiring(5));
}

// ---- status help -------------------------------------------------------------------------------

TEST_F(StatusEventTest, HelpOfARowOpensTheMessageOfItsText)
{
    ASSERT_TRUE(manager()->enable_powerup_trigger(1, true));
    refresh();
    struct Case {
        int instance;  // lumi_0 has a state-based flow
        int word;
        int code;
        bool powerup_row;
        std::string key;
    };
    // Texts with a varying part share one message: both a met level and a current state lead to
    // TRIGGER_LEVEL. The power-up row is selected in its own right but is helped by the status of
    // its owner.
    const Case cases[] = {
        {1, 0x2000, 0, false, help_key(MSG_RURU::I::WAITING_FOR_TRIGGER())},
        {1, 0x8000, 3, false, help_key(MSG_RURU::I::TRIGGER_LEVEL())},    // "Trigger level 2 met"
        {0, 0x2000, -1, false, help_key(MSG_RURU::I::TRIGGER_LEVEL())},   // "Currently in state 1: ST1"
        {1, 0x4000, 0, true, help_key(MSG_RURU::I::ACQUIRING_PRE_TRIGGER_DATA())},  // its owner's text
        {1, 0x80000, 6, false, help_key(MSG_RURU::E::JTAG_ERR_JTAG_ERROR())},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        send(c.word, c.instance, c.code);
        select({{c.instance, c.powerup_row}});
        ASSERT_TRUE(enabled(238));
        // Discards help recorded earlier, so that exactly one key is expected from the action.
        take_help();
        trigger(238);
        EXPECT_EQ(take_help(), std::vector<std::string>{c.key});
    }
    manager()->set_instance_acq_state(0, 0x40000);
    manager()->set_instance_acq_state(1, 0x40000);
}

TEST_F(StatusEventTest, HelpOfTheOverallLine)
{
    change_since_compile();
    refresh();
    ASSERT_EQ(status_line(), "Compile the project to continue");
    QToolButton* help = nullptr;
    // The button is recognised by its traits: no default action, not auto-raised, and the same
    // visibility as the status line. If several match, the last one found is used.
    for (QToolButton* b : pane()->findChildren<QToolButton*>())
        if (b->defaultAction() == nullptr && b->isVisible() == pane()->get_status_line()->isVisible()
            && !b->autoRaise())
            help = b;
    ASSERT_NE(help, nullptr);
    take_help();
    QTest::mousePress(help, Qt::LeftButton);
    QTest::mouseRelease(help, Qt::LeftButton);
    EXPECT_EQ(take_help(), std::vector<std::string>{help_key(MSG_RURU::I::COMPILE_DESIGN())});
}

TEST_F(StatusEventTest, HelpWithoutAMessageIsAnInternalError)
{
    // More than one row.
    select({{0, false}, {1, false}});
    host_test::expect_internal_error("selected_rows.count() == 1");
    pane()->on_instance_status_help();

    // An empty or unknown text.
    select({{0, false}});
    model()->item(0, 1)->setText(QString());
    host_test::expect_internal_error("!status_text.isEmpty()");
    pane()->on_instance_status_help();
    model()->item(0, 1)->setText(QStringLiteral("no such status"));
    host_test::expect_internal_error("RURU_TEXT_TO_MSG_MAP.contains(text)");
    // An unknown text raises two errors in one call, the failed lookup and then the null message
    // it leaves, so both are announced.
    host_test::expect_internal_error("msg != NULL");
    pane()->on_instance_status_help();
    pane()->get_status_line()->setText(QString());
    host_test::expect_internal_error("!status_text.isEmpty()");
    pane()->on_ela_status_help();

    // No help library.
    host_test::drl_hide("hlpq_dyn", true);
    EXPECT_EQ(thr_drl_load("hlpq_dyn"), nullptr);
    // Loading the hidden library directly yields the loader's own reason, which the pane is then
    // expected to report word for word.
    const std::string reason = thr_drl_get_error();
    ASSERT_FALSE(reason.empty());
    // A known text is put back so that the lookup succeeds and the call gets as far as the help
    // library.
    model()->item(0, 1)->setText(QStringLiteral("Not running"));
    host_test::expect_internal_error(reason);
    pane()->on_instance_status_help();
    // Makes the library loadable again, since the hiding was done through the host and not through
    // this fixture.
    host_test::drl_hide("hlpq_dyn", false);
}
