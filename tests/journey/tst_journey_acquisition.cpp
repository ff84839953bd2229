// Acquisitions configured in the window and run on the simulated target: the data captured
// are the design's signals and the trigger sits where the conditions put it, for trigger
// levels in sequence, each trigger position, segmented captures, the storage qualifier types,
// trigger in and the sample depths at the ends of the range. The signals are count[7:0], a
// counter from 0 that steps once a cycle, so the bits of a sample give its cycle.

#include "journey_fixture.h"

#include "../common/refused_programming_files.h"

#include "ruru_diagram_widget.h"
#include "ruru_plugin_hierarchy_dlg.h"
#include "ruru_plugin_option_dlg.h"
#include "ruru_resource_controls.h"
#include "ruru_resources_widget.h"
#include "timers_due.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <map>
#include <memory>
#include <set>

namespace {

constexpr int COUNT_BITS = 8;

// A setup with instances lumi_0, lumi_1, ... each sampling count[7:0] on clk; no conditions
// yet. count[transitional] is a transitional node of the storage qualifier; with
// `storage_enabled` every bit has Storage Enable on, for the qualifier's conditions.
std::string counter_setup(const char* depth, int transitional = -1, int instances = 1, bool storage_enabled = false)
{
    std::string rows;
    std::string trigger_rows;
    for (int b = COUNT_BITS - 1; b >= 0; --b) {
        const std::string name = "count[" + std::to_string(b) + "]";
        rows += "<row name=\"" + name + "\" type=\"16\"/>\n";
        trigger_rows += "<row name=\"" + name + "\" type=\"16\" cond=\"X\""
                        + (b == transitional ? " transitional=\"1\"" : "")
                        + (storage_enabled ? " sq_input=\"1\"" : "") + "/>\n";
    }
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<lumiscope_setup format=\"1\" writer=\"brimlow 1.0\">\n <session gui_logging=\"1\">\n";
    for (int i = 0; i < instances; ++i) {
        const std::string n = std::to_string(i);
        text += "  <instance name=\"lumi_" + n + "\" version=\"3\" node_info=\"" + n
                + ",110,0,3,0\" active_set=\"set_1\" active_trigger=\"trig_1\">\n"
                  "   <signal_set name=\"set_1\" clock=\"clk\" depth=\""
                + depth + "\" ram=\"0\" top=\"top\">\n" + rows
                + "<trigger name=\"trig_1\" levels=\"1\" position=\"0\" sq=\"0\" flow=\"0\">\n" + trigger_rows
                + "</trigger>\n   </signal_set>\n  </instance>\n";
    }
    return text + " </session>\n</lumiscope_setup>\n";
}

class JourneyAcquisitionTest : public JourneyTest {
protected:
    RURU_CONFIG_WIDGET* form(int instance = 0) const { return JourneyTest::form(instance); }
    void open_setup(const std::string& text)
    {
        const QString file = path("counter.lmx");
        ASSERT_TRUE(host_test::write_lmx(file.toStdString(), text));
        ASSERT_TRUE(m_frame->open_file(file));
        process();
        choose(layout()->get_view()->get_lock_mode_combo(), QStringLiteral("Allow all changes"));
        ASSERT_NE(form(), nullptr);
        for (const auto& m : host_test::messages())
            ADD_FAILURE() << m.id << ": " << m.text;
        ASSERT_TRUE(form()->get_controls()->isEnabled());
    }
    // A condition as the node list's condition menu sets it.
    // On the current instance.
    void condition(int bit, int level, SDR_DATA_TRIGGER_CONDITION c)
    {
        const std::string name = "count[" + std::to_string(bit) + "]";
        SDR_TX_SIGNAL_NODES* nodes = manager()->get_nodes(-1);
        int row = -1;  // the leaf, not a bus named after it
        for (int r = 0; r < nodes->get_node_count() && row < 0; ++r)
            if (nodes->get_node_name(r) == name && !manager()->is_group_node(r))
                row = r;
        ASSERT_GE(row, 0) << name;
        manager()->begin_action(-1);
        ASSERT_TRUE(manager()->set_trigger(row, level, c, -1));
        manager()->end_action(RURU_CHECK, -1);
        manager()->update_all_views(nullptr, 0x20000001);
        process();
    }
    // One run from the instance's Run button, to its end; compiled and programmed first
    // unless told otherwise.
    SDR_DATA_LOG* run_once(bool program_first = true)
    {
        if (program_first)
            make_ready();
        select({{0, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
        EXPECT_EQ(host_test::acq().running(), 1);
        m_texts = QStringList{cell(0, 1)};
        while (host_test::acq().step(1) > 0)
            if (cell(0, 1) != m_texts.back())
                m_texts << cell(0, 1);
        process();
        EXPECT_EQ(host_test::acq().running(), 0);
        return session()->get_log_at(0, false);
    }
    QStringList m_texts;  // the Status cell's texts in the last run, each change once
    // The cycle a sample holds, read back from count[7:0]; -1 when a bit is missing.
    static int cycle_of(SDR_DATA_LOG* log, int sample)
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
    static constexpr int MOD = 1 << COUNT_BITS;
};

}  // namespace

// Levels in sequence and each trigger position: the trigger sample holds the cycle the
// conditions meet in order, at the position's pre-trigger count, and every sample holds the
// design's value of its cycle.
TEST_F(JourneyAcquisitionTest, LevelsInSequenceAndEachPositionPlaceTheTriggerOnTheSignals)
{
    struct TERM {
        int bit;
        int level;
        SDR_DATA_TRIGGER_CONDITION condition;
    };
    struct Case {
        const char* name;
        const char* depth;  // as the form offers it
        int samples;
        const char* position;
        int pre;  // samples before the trigger
        const char* levels;
        std::vector<TERM> terms;
        bool trigger_in;
        int trigger_cycle;
        QStringList progress;  // the texts between pre-trigger and post-trigger data
    };
    // From the pre-trigger count on: count[3] rises at t % 16 == 8, count[0] falls at even t,
    // count[2] is high when t & 4.
    const Case cases[] = {
        {"one level, pre", "128", 128, "Pre trigger position", 16, "1", {{0, 0, SDR_COND_RISING_EDGE}}, false, 17,
         {"Waiting for trigger", "Trigger level 1 met"}},
        {"one level, center", "128", 128, "Center trigger position", 64, "1", {{0, 0, SDR_COND_RISING_EDGE}}, false,
         65, {"Waiting for trigger", "Trigger level 1 met"}},
        {"one level, post", "128", 128, "Post trigger position", 112, "1", {{0, 0, SDR_COND_RISING_EDGE}}, false, 113,
         {"Waiting for trigger", "Trigger level 1 met"}},
        {"three levels in sequence",
         "128",
         128,
         "Center trigger position",
         64,
         "3",
         {{3, 0, SDR_COND_RISING_EDGE}, {0, 1, SDR_COND_FALLING_EDGE}, {2, 2, SDR_COND_HIGH}},
         false,
         76,
         {"Waiting for trigger", "Trigger level 1 met", "Trigger level 2 met", "Trigger level 3 met"}},
        {"two levels, two conditions on the second",
         "256",
         256,
         "Pre trigger position",
         32,
         "2",
         {{5, 0, SDR_COND_RISING_EDGE}, {4, 1, SDR_COND_HIGH}, {0, 1, SDR_COND_LOW}},
         false,
         48,
         {"Waiting for trigger", "Trigger level 1 met", "Trigger level 2 met"}},
        {"trigger in first", "128", 128, "Pre trigger position", 16, "1", {{1, 0, SDR_COND_FALLING_EDGE}}, true, 20,
         {"Waiting for trigger", "Trigger in conditions met", "Trigger level 1 met"}},
        {"smallest depth", "64", 64, "Post trigger position", 56, "1", {{2, 0, SDR_COND_RISING_EDGE}}, false, 60,
         {"Waiting for trigger", "Trigger level 1 met"}},
        {"largest depth", "128 K", 128 * 1024, "Pre trigger position", 16 * 1024, "1",
         {{0, 0, SDR_COND_RISING_EDGE}}, false, 16 * 1024 + 1,
         {"Waiting for trigger", "Trigger level 1 met"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
        choose(form()->get_sample_depth_combo(), QString::fromLatin1(c.depth));
        choose(form()->get_trigger_position_combo(), QString::fromLatin1(c.position));
        choose(form()->get_trigger_level_combo(), QString::fromLatin1(c.levels));
        if (c.trigger_in)
            click(form()->get_trigger_in_group());
        for (const TERM& t : c.terms)
            ASSERT_NO_FATAL_FAILURE(condition(t.bit, t.level, t.condition));
        SDR_DATA_LOG* log = run_once();
        ASSERT_NE(log, nullptr);
        EXPECT_TRUE(host_test::messages().empty());
        const QStringList texts = QStringList{"Not running", "Acquiring pre-trigger data"} + c.progress
                                  + QStringList{"Acquiring post-trigger data", "Offloading acquired data", "Not running"};
        EXPECT_EQ(m_texts, texts);
        ASSERT_EQ(log->get_sample_depth(), c.samples);
        EXPECT_EQ(log->get_data_trigger_position(), c.pre);
        EXPECT_EQ(log->get_trigger_marks(), std::vector<int>{c.pre});
        EXPECT_EQ(cycle_of(log, c.pre), c.trigger_cycle % MOD);
        for (int s = 0; s < c.samples; ++s) {
            ASSERT_TRUE(log->is_sample_valid(s)) << s;
            ASSERT_EQ(cycle_of(log, s), (c.trigger_cycle - c.pre + s) % MOD) << "sample " << s;
        }
    }
}

// Segmented captures: each segment repeats the trigger search after the last one ended and
// carries its own trigger mark; its samples are the design's values around its trigger.
TEST_F(JourneyAcquisitionTest, EachSegmentIsTriggeredOnItsOwnAndHoldsItsCycles)
{
    struct Case {
        const char* name;
        const char* depth;
        int samples;
        const char* segments;  // as the form offers them
        int size;
        const char* position;
        int pre;  // in each segment
        int bit;  // count[bit] rises: the trigger
        std::vector<int> triggers;  // the trigger cycle of the first segments
        int period;                 // then one every period cycles
    };
    // count[5] rises at t % 64 == 32, count[0] at every odd t.
    const Case cases[] = {
        {"eight segments, gaps between them", "256", 256, "8  32 sample segments", 32, "Pre trigger position", 4, 5,
         {32}, 64},
        {"two segments, center", "128", 128, "2  64 sample segments", 64, "Center trigger position", 32, 0,
         {33, 97}, 64},
        {"segments of one sample", "128", 128, "128  1 sample segments", 1, "Post trigger position", 0, 0, {1}, 2},
        {"smallest depth", "64", 64, "2  32 sample segments", 32, "Post trigger position", 28, 5, {32}, 64},
        {"largest depth, the most segments", "128 K", 128 * 1024, "2 K  64 sample segments", 64,
         "Center trigger position", 32, 5, {32}, 64},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
        choose(form()->get_sample_depth_combo(), QString::fromLatin1(c.depth));
        choose(form()->get_trigger_position_combo(), QString::fromLatin1(c.position));
        click(form()->get_segmented_check());
        choose(form()->get_segment_combo(), QString::fromLatin1(c.segments));
        EXPECT_EQ(manager()->get_segment_size(), c.size);
        EXPECT_FALSE(form()->get_storage_type_combo()->isEnabled());
        ASSERT_NO_FATAL_FAILURE(condition(c.bit, 0, SDR_COND_RISING_EDGE));
        SDR_DATA_LOG* log = run_once();
        ASSERT_NE(log, nullptr);
        EXPECT_TRUE(host_test::messages().empty());
        EXPECT_EQ(form()->get_segment_combo()->currentText(), c.segments);
        ASSERT_EQ(log->get_sample_depth(), c.samples);
        EXPECT_EQ(log->get_segment_size(), c.size);
        EXPECT_EQ(log->get_data_trigger_position(), c.pre);
        const int segments = c.samples / c.size;
        std::vector<int> marks;
        for (int k = 0; k < segments; ++k)
            marks.push_back(k * c.size + c.pre);
        EXPECT_EQ(log->get_trigger_marks(), marks);
        int trigger = 0;
        for (int k = 0; k < segments; ++k) {
            trigger = k < int(c.triggers.size()) ? c.triggers[std::size_t(k)] : trigger + c.period;
            for (int s = 0; s < c.size; ++s) {
                const int sample = k * c.size + s;
                ASSERT_TRUE(log->is_sample_valid(sample)) << sample;
                ASSERT_EQ(cycle_of(log, sample), (trigger - c.pre + s) % MOD)
                    << "segment " << k << ", sample " << sample;
            }
        }
    }
}

// The storage qualifier types the form offers, each on nodes that change: every sample holds the
// cycle the type stores, counted from the design's counter. Transitional keeps the cycles where
// a transitional node changes, with break marks when discontinuities are recorded; Input port
// those where its port is high; Conditional those where its condition holds; Start/Stop from a
// start to the next stop, both kept; with "Disable storage qualifier" ticked, every cycle; and
// the trigger sample whatever the type says.
TEST_F(JourneyAcquisitionTest, StorageQualifierTypesStoreWhatTheyShould)
{
    using STORES = std::function<bool(int)>;
    // count[b] at cycle t, and whether it rose there.
    auto bit = [](int b, int t) { return t >= 0 && ((t >> b) & 1) == 1; };
    auto rises = [bit](int b, int t) { return bit(b, t) && !bit(b, t - 1); };
    struct Case {
        const char* name;
        const char* type;
        bool discontinuities;
        bool disabled;  // "Disable storage qualifier" ticked
        std::function<void()> set;
        STORES stores;  // asked for every cycle from 0 on, in order
    };
    auto port = [this](const char* node) {
        return [this, node] { type(form()->get_input_port_edit(), QString::fromLatin1(node)); };
    };
    // A Start/Stop window, closed at cycle 0.
    auto window = [](STORES start, STORES stop) {
        auto open = std::make_shared<bool>(false);
        return [=](int t) {
            const bool stored = (t > 0 && *open) || start(t);
            *open = stored && !stop(t);
            return stored;
        };
    };
    const Case cases[] = {
        {"Continuous", "Continuous", false, false, nullptr, [](int) { return true; }},
        {"Input port", "Input port", false, false, port("count[2]"), [bit](int t) { return bit(2, t); }},
        {"Input port, disabled", "Input port", false, true, port("count[2]"), [](int) { return true; }},
        {"Conditional", "Conditional", false, false,
         [this] {
             ASSERT_NO_FATAL_FAILURE(condition(1, -3, SDR_COND_HIGH));
             ASSERT_NO_FATAL_FAILURE(condition(4, -3, SDR_COND_LOW));
         },
         [bit](int t) { return bit(1, t) && !bit(4, t); }},
        {"Conditional, no condition", "Conditional", false, false, nullptr, [](int) { return true; }},
        {"Start/Stop", "Start/Stop", false, false,
         [this] {
             ASSERT_NO_FATAL_FAILURE(condition(3, -2, SDR_COND_RISING_EDGE));
             ASSERT_NO_FATAL_FAILURE(condition(1, -1, SDR_COND_RISING_EDGE));
         },
         window([rises](int t) { return rises(3, t); }, [rises](int t) { return rises(1, t); })},
        {"Start/Stop, disabled", "Start/Stop", false, true,
         [this] {
             ASSERT_NO_FATAL_FAILURE(condition(3, -2, SDR_COND_RISING_EDGE));
             ASSERT_NO_FATAL_FAILURE(condition(1, -1, SDR_COND_RISING_EDGE));
         },
         [](int) { return true; }},
        {"Transitional", "Transitional", false, false, nullptr, [bit](int t) { return bit(3, t) != bit(3, t - 1); }},
        {"Transitional, discontinuities recorded", "Transitional", true, false, nullptr,
         [bit](int t) { return bit(3, t) != bit(3, t - 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128", 3, 1, true)));
        choose(form()->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
        choose(form()->get_storage_type_combo(), QString::fromLatin1(c.type));
        QString stored;
        ASSERT_TRUE(manager()->get_storage_qualifier_type(&stored, 0));
        EXPECT_EQ(stored, c.type);
        if (c.set)
            ASSERT_NO_FATAL_FAILURE(c.set());
        if (c.discontinuities)
            click(form()->get_record_discontinuities_check());
        EXPECT_EQ(manager()->is_record_data_discontinuities_enabled(0), c.discontinuities);
        if (c.disabled)
            click(form()->get_disable_storage_qualifier_check());
        EXPECT_EQ(manager()->is_disable_storage_qualifier_enabled(0), c.disabled);
        ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17, the first rise from 16 on
        SDR_DATA_LOG* log = run_once();
        ASSERT_NE(log, nullptr);
        EXPECT_TRUE(host_test::messages().empty());
        ASSERT_EQ(log->get_sample_depth(), 128);
        EXPECT_EQ(log->get_data_trigger_position(), 16);

        // The cycle each sample should hold (-1: none): the trigger at sample 16, the last 16
        // stored cycles before it, the stored ones after it.
        constexpr int TRIGGER = 17;
        std::vector<int> before;
        for (int t = 0; t < TRIGGER; ++t)
            if (c.stores(t))
                before.push_back(t);
        c.stores(TRIGGER);
        std::vector<int> cycles(128, -1);
        for (int s = 15, i = int(before.size()) - 1; s >= 0 && i >= 0; --s, --i)
            cycles[std::size_t(s)] = before[std::size_t(i)];
        cycles[16] = TRIGGER;
        for (int t = TRIGGER + 1, s = 17; s < 128; ++t)
            if (c.stores(t))
                cycles[std::size_t(s++)] = t;
        std::vector<int> breaks;
        for (int s = 0; s < 128; ++s) {
            const int cycle = cycles[std::size_t(s)];
            ASSERT_EQ(log->is_sample_valid(s), cycle >= 0) << "sample " << s;
            if (cycle >= 0)
                ASSERT_EQ(cycle_of(log, s), cycle % MOD) << "sample " << s;
            if (c.discontinuities && s > 0 && cycles[std::size_t(s - 1)] >= 0 && cycle > cycles[std::size_t(s - 1)] + 1)
                breaks.push_back(s);
        }
        EXPECT_EQ(log->get_break_marks(), breaks);
    }
}

// Run repeatedly with logging on makes one new log per capture; with logging off the captures
// go to the temporary log and the list of logs stays; Save to Log keeps the last capture in a
// named log; Read Data brings the capture again, into a new log or the temporary one.
TEST_F(JourneyAcquisitionTest, RepeatedRunsSaveToLogAndReadDataWithLoggingOnAndOff)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    choose(form()->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17
    make_ready();
    SDR_DATA_TRIGGER* trigger = session()->get_trigger_at(0, false)->get_data_trigger();
    ASSERT_NE(trigger, nullptr);
    QAction* logging = manager()->get_action(108);
    ASSERT_TRUE(logging->isCheckable());
    auto holds_the_capture = [&](SDR_DATA_LOG* log) {
        if (log == nullptr || log->get_sample_depth() != 128 || log->is_acquiring_data()
            || log->get_data_trigger_position() != 16)
            return false;
        for (int s = 0; s < 128; ++s)
            if (!log->is_sample_valid(s) || cycle_of(log, s) != 1 + s)
                return false;
        return true;
    };
    // Run repeatedly until three captures have come, then stop; the logs the captures went to.
    auto run_repeatedly = [&]() {
        std::vector<SDR_DATA_LOG*> filled;
        select({{0, false}});
        QTest::mouseClick(button(19), Qt::LeftButton);
        EXPECT_EQ(host_test::acq().running(), 1);
        bool acquiring = true;
        for (int i = 0; i < 1000 && filled.size() < 3; ++i) {
            host_test::acq().step(1);
            process();
            SDR_DATA_LOG* now = session()->get_log_at(0, false);
            const bool was = acquiring;
            acquiring = now != nullptr && now->is_acquiring_data();
            if (was && !acquiring)
                filled.push_back(now);
        }
        EXPECT_EQ(filled.size(), 3u);
        EXPECT_EQ(status_line(), "Acquisition in progress");
        select({{0, false}});
        QTest::mouseClick(button(23), Qt::LeftButton);
        host_test::acq().run_until_idle();
        process();
        EXPECT_EQ(host_test::acq().running(), 0);
        EXPECT_EQ(cell(0, 1), "Not running");
        EXPECT_EQ(status_line(), "Ready to acquire");
        return filled;
    };

    // Logging on: each capture in a log of its own, all listed.
    ASSERT_TRUE(logging->isChecked());
    const int before = trigger->get_num_logs();
    std::vector<SDR_DATA_LOG*> filled = run_repeatedly();
    ASSERT_EQ(filled.size(), 3u);
    EXPECT_NE(filled[0], filled[1]);
    EXPECT_NE(filled[1], filled[2]);
    for (SDR_DATA_LOG* log : filled) {
        EXPECT_TRUE(holds_the_capture(log));
        EXPECT_FALSE(log->is_global_temp());
    }
    const int logged = trigger->get_num_logs();
    EXPECT_GE(logged, before + 3);
    for (int l = before; l < logged; ++l)
        EXPECT_FALSE(trigger->get_log_at(l)->is_acquiring_data()) << l;

    // Logging off: the captures overwrite the temporary log; no log is added.
    logging->trigger();
    process();
    ASSERT_FALSE(logging->isChecked());
    EXPECT_FALSE(session()->is_gui_logging_enabled());
    filled = run_repeatedly();
    ASSERT_EQ(filled.size(), 3u);
    for (SDR_DATA_LOG* log : filled) {
        EXPECT_TRUE(log->is_global_temp());
        EXPECT_EQ(log, filled[0]);
    }
    EXPECT_TRUE(holds_the_capture(filled.back()));
    EXPECT_EQ(trigger->get_num_logs(), logged);
    EXPECT_TRUE(manager()->is_data_available(true, 0, nullptr));

    // Save to Log: the temporary capture kept under a new name, and shown.
    show_instance(0);
    manager()->get_action(111)->trigger();
    process();
    ASSERT_EQ(trigger->get_num_logs(), logged + 1);
    SDR_DATA_LOG* saved = trigger->get_log_at(logged);
    EXPECT_FALSE(saved->is_global_temp());
    EXPECT_TRUE(holds_the_capture(saved));
    EXPECT_EQ(session()->get_log_at(0, false), saved);
    EXPECT_EQ(manager()->get_log(), std::string(saved->get_name()));

    // Read Data with logging off: into the temporary log; with logging on: a new log.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on ? "logging on" : "logging off");
        if (logging->isChecked() != on)
            logging->trigger();
        process();
        const int logs = trigger->get_num_logs();
        select({{0, false}});
        QTest::mouseClick(button(21), Qt::LeftButton);
        process();
        EXPECT_EQ(status_line(), "Ready to acquire");
        EXPECT_EQ(trigger->get_num_logs(), logs + (on ? 1 : 0));
        SDR_DATA_LOG* read = session()->get_log_at(0, false);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->is_global_temp(), !on);
        EXPECT_TRUE(holds_the_capture(read));
    }
    EXPECT_TRUE(host_test::messages().empty());
}

// A power-up trigger with conditions of its own: the first run after programming brings the
// power-up capture, made with the power-up conditions and flagged, then the normal capture
// with the instance's conditions; a later run brings the normal capture alone.
TEST_F(JourneyAcquisitionTest, PowerUpCaptureFollowsItsOwnConditions)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    choose(form()->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17
    select({{0, false}});
    trigger(236);  // Enable Power-Up Trigger
    process();
    ASSERT_TRUE(manager()->is_powerup_trigger_enabled(0));
    ASSERT_EQ(row_index(0, true).data().toString(), "Power-Up Trigger");
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));  // its view is current
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_DONT_CARE));
    ASSERT_NO_FATAL_FAILURE(condition(3, 0, SDR_COND_RISING_EDGE));  // cycle 24
    ASSERT_NO_FATAL_FAILURE(condition(1, 0, SDR_COND_LOW));
    SDR_DATA_TRIGGER* data_trigger = session()->get_trigger_at(0, false)->get_data_trigger();
    ASSERT_NE(data_trigger, nullptr);
    const int before = data_trigger->get_num_logs();

    make_ready();  // programs the device, which arms the power-up capture
    select({{0, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    m_texts = QStringList{cell(0, 1)};
    while (host_test::acq().step(1) > 0)
        if (cell(0, 1) != m_texts.back())
            m_texts << cell(0, 1);
    process();
    EXPECT_EQ(m_texts, (QStringList{"Not running", "Acquiring power-up pre-trigger data", "Trigger level 1 met",
                                    "Acquiring power-up post-trigger data", "Offloading acquired power-up data",
                                    "Acquiring pre-trigger data", "Waiting for trigger", "Trigger level 1 met",
                                    "Acquiring post-trigger data", "Offloading acquired data", "Not running"}));
    ASSERT_EQ(data_trigger->get_num_logs(), before + 2);
    struct Expected {
        bool power_up;
        int trigger_cycle;
    };
    const Expected expected[] = {{true, 24}, {false, 17}};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "power-up capture" : "normal capture");
        SDR_DATA_LOG* log = data_trigger->get_log_at(before + k);
        EXPECT_EQ(log->is_power_up_trigger(), expected[k].power_up);
        ASSERT_EQ(log->get_sample_depth(), 128);
        EXPECT_EQ(log->get_data_trigger_position(), 16);
        for (int s = 0; s < 128; ++s)
            ASSERT_EQ(cycle_of(log, s), expected[k].trigger_cycle - 16 + s) << s;
    }

    // Not programmed again: the normal capture alone.
    SDR_DATA_LOG* log = run_once(false);
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(m_texts, (QStringList{"Not running", "Acquiring pre-trigger data", "Waiting for trigger",
                                    "Trigger level 1 met", "Acquiring post-trigger data", "Offloading acquired data",
                                    "Not running"}));
    EXPECT_FALSE(log->is_power_up_trigger());
    EXPECT_EQ(cycle_of(log, 16), 17);
    EXPECT_EQ(data_trigger->get_num_logs(), before + 3);
    EXPECT_TRUE(host_test::messages().empty());
}

// What the node list draws after a capture: count[7:0] grouped into a bus, each member's wave
// and the validity of each sample, for full and transitional storage.
TEST_F(JourneyAcquisitionTest, TheNodeListShowsTheCapturedBusAndWhichSamplesHoldData)
{
    for (const char* type : {"Continuous", "Transitional"}) {
        SCOPED_TRACE(type);
        host_test::reset();
        ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128", 3)));
        choose(form()->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
        choose(form()->get_storage_type_combo(), QString::fromLatin1(type));
        view_edit([&] { ASSERT_TRUE(manager()->group_node(0, COUNT_BITS - 1)); });
        ASSERT_TRUE(manager()->is_group_node(0));
        ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17
        SDR_DATA_LOG* log = run_once();
        ASSERT_NE(log, nullptr);
        const bool transitional = std::string(type) == "Transitional";
        auto cycle = [&](int s) {
            if (!transitional)
                return 1 + s;
            return s < 14 ? -1 : s == 14 ? 8 : s == 15 ? 16 : s == 16 ? 17 : 8 * (s - 14);
        };
        bool mask[128] = {};
        ASSERT_TRUE(manager()->get_wave_mask(mask, -1, true, -1));
        for (int s = 0; s < 128; ++s)
            ASSERT_EQ(mask[s], cycle(s) >= 0) << s;
        for (int b = 0; b < COUNT_BITS; ++b) {
            const std::string name = "count[" + std::to_string(b) + "]";
            SCOPED_TRACE(name);
            const int row = COUNT_BITS - b;  // below the bus, most significant first
            ASSERT_EQ(manager()->get_nodes(-1)->get_node_name(row), name);
            bool wave[128] = {};
            ASSERT_TRUE(manager()->get_wave(row, wave, -1, true, -1));
            for (int s = 0; s < 128; ++s)
                if (cycle(s) >= 0)
                    ASSERT_EQ(wave[s], ((cycle(s) >> b) & 1) == 1) << "sample " << s;
            // The three samples around the trigger, as the view asks for them.
            bool around[3] = {};
            ASSERT_TRUE(manager()->get_wave(row, around, 16, true, -1));
            EXPECT_EQ(around[1], ((17 >> b) & 1) == 1);
            EXPECT_EQ(around[2], ((cycle(17) >> b) & 1) == 1);
        }
        EXPECT_TRUE(host_test::messages().empty());
    }
}

namespace {

// Answers the plug-in's dialogs as a user does: the instance path chosen, the options kept.
class PLUGIN_DIALOGS : public QObject {
public:
    explicit PLUGIN_DIALOGS(QString path) : m_path(std::move(path)) { qApp->installEventFilter(this); }
    ~PLUGIN_DIALOGS() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        if (auto* dialog = qobject_cast<RURU_PLUGIN_HIERARCHY_DLG*>(watched)) {
            QTimer::singleShot(0, dialog, [this, dialog] {
                QListWidget* list = dialog->get_list();
                for (int i = 0; i < list->count(); ++i)
                    if (list->item(i)->text() == m_path)
                        list->setCurrentRow(i);
                dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
            });
        } else if (auto* dialog = qobject_cast<RURU_PLUGIN_OPTION_DLG*>(watched)) {
            QTimer::singleShot(0, dialog,
                               [dialog] { dialog->get_button_box()->button(QDialogButtonBox::Ok)->click(); });
        }
        return false;
    }

private:
    QString m_path;
};

}  // namespace

// The shipped controller decoder on a capture made from the window: the state register bus
// of the data list keeps, with the log, one symbol for each state value the capture holds.
TEST_F(JourneyAcquisitionTest, PluginBusShowsTheStatesOfTheCapture)
{
    // The plug-ins are found when the window's editor starts.
    host_test::set_module_path(RURU_SHIPPED_MODULES);
    m_spy.reset();
    m_frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_frame = std::make_unique<RURU_FRAME_WND>(qui_get_lmx_frame_info(), QUI_FW_NORMAL);
    m_spy = std::make_unique<QSignalSpy>(manager(), &RURU_TX_MANAGER::updated);
    m_frame->resize(1200, 800);
    m_frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_frame.get(), SAFETY_TIMEOUT_MS));
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    choose(form()->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    {
        PLUGIN_DIALOGS dialogs(QStringLiteral("ctrl"));
        manager()->begin_action(-1);
        ASSERT_TRUE(manager()->open_plugin(QStringLiteral("Controller Decoder")));
        manager()->end_action(RURU_CHECK, -1);
        manager()->update_all_views(nullptr, 0x20000007);
        process();
    }
    SDR_TX_SIGNAL_SET* data = manager()->get_signal_nodes(-1);
    const int bus = data->find_node("ctrl|state_reg");
    ASSERT_GE(bus, 0);
    SDR_TX_PLUGIN_MNEMONICS_INFO* info = data->get_mnemonics_plugin_info(bus);
    ASSERT_NE(info, nullptr);
    const int id = info->get_static_plugin_mnemonics_table_id();
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17
    SDR_DATA_LOG* log = run_once();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(host_test::messages().empty());
    EXPECT_EQ(cycle_of(log, 16), 17);

    // ctrl|state stays IDLE 4, LOAD 1, RUN 8 and DONE 2 cycles in turn; the bus lists DONE,
    // RUN, LOAD, IDLE.
    std::map<std::string, std::string> seen;
    for (int s = 0; s < 128; ++s) {
        const int t = (1 + s) % 15;
        seen[t < 4 ? "0001" : t < 5 ? "0010" : t < 13 ? "0100" : "1000"] =
            t < 4 ? "IDLE" : t < 5 ? "LOAD" : t < 13 ? "RUN" : "DONE";
    }
    SDR_DATA_MNEMONICS_TABLE* table = log->get_static_plugin_mnemonics_table(id);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->get_width(), 4);
    std::map<std::string, std::string> kept;
    for (int e = 0; e < table->get_num_entries(); ++e)
        kept[table->get_value_at(e)] = table->get_symbol_at(e);
    EXPECT_EQ(kept, seen);
}

// Two instances run together, each configured in its own form: each capture follows its own
// instance's depth, position and conditions; run repeatedly on both and stopping one leaves
// the other capturing.
TEST_F(JourneyAcquisitionTest, TwoInstancesCaptureEachByItsOwnConfiguration)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128", -1, 2)));
    ASSERT_EQ(names(), (QStringList{"lumi_0", "lumi_1"}));
    show_instance(0);
    choose(form(0)->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17
    show_instance(1);
    ASSERT_EQ(manager()->get_current_instance(), 1);
    choose(form(1)->get_sample_depth_combo(), QStringLiteral("256"));
    choose(form(1)->get_trigger_position_combo(), QStringLiteral("Post trigger position"));
    ASSERT_NO_FATAL_FAILURE(condition(6, 0, SDR_COND_RISING_EDGE));  // from 224: cycle 320
    make_ready();
    select({{0, false}, {1, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    EXPECT_EQ(host_test::acq().running(), 2);
    host_test::acq().run_until_idle();
    process();
    struct Expected {
        int depth;
        int pre;
        int trigger_cycle;
    };
    const Expected expected[] = {{128, 16, 17}, {256, 224, 320}};
    auto check = [&](int i, SDR_DATA_LOG* log) {
        SCOPED_TRACE(i);
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->get_sample_depth(), expected[i].depth);
        EXPECT_EQ(log->get_data_trigger_position(), expected[i].pre);
        for (int s = 0; s < expected[i].depth; ++s)
            ASSERT_EQ(cycle_of(log, s), (expected[i].trigger_cycle - expected[i].pre + s) % MOD) << s;
    };
    {
        SCOPED_TRACE("run");
        check(0, session()->get_log_at(0, false));
        check(1, session()->get_log_at(1, false));
    }
    EXPECT_EQ(cell(0, 1), "Not running");
    EXPECT_EQ(cell(1, 1), "Not running");

    // Both run repeatedly; lumi_0 stopped; lumi_1 goes on making captures until stopped too.
    SDR_DATA_TRIGGER* second = session()->get_trigger_at(1, false)->get_data_trigger();
    select({{0, false}, {1, false}});
    QTest::mouseClick(button(19), Qt::LeftButton);
    EXPECT_EQ(host_test::acq().running(), 2);
    host_test::acq().step(3);
    select({{0, false}});
    QTest::mouseClick(button(23), Qt::LeftButton);
    for (int i = 0; i < 20; ++i)
        host_test::acq().step(1);
    process();
    EXPECT_EQ(host_test::acq().running(), 1);
    EXPECT_FALSE(manager()->is_instance_acquiring(0));
    EXPECT_TRUE(manager()->is_instance_acquiring(1));
    EXPECT_EQ(cell(0, 1), "Not running");
    const int logs = second->get_num_logs();
    for (int i = 0; i < 40; ++i)
        host_test::acq().step(1);
    process();
    EXPECT_GT(second->get_num_logs(), logs);
    select({{1, false}});
    QTest::mouseClick(button(23), Qt::LeftButton);
    host_test::acq().run_until_idle();
    process();
    EXPECT_EQ(host_test::acq().running(), 0);
    // The last capture; a pass stopped before its trigger leaves its log empty.
    SDR_DATA_LOG* last = nullptr;
    for (int l = 0; l < second->get_num_logs(); ++l)
        if (second->get_log_at(l)->get_sample_depth() > 0)
            last = second->get_log_at(l);
    check(1, last);
    EXPECT_EQ(status_line(), "Ready to acquire");
    EXPECT_TRUE(host_test::messages().empty());
}

// Fewer trigger levels chosen after conditions were set on the later ones: the capture
// triggers on the levels left alone; the levels chosen again trigger in sequence again.
TEST_F(JourneyAcquisitionTest, LevelsTakenAwayNoLongerHoldTheTrigger)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    choose(form()->get_trigger_position_combo(), QStringLiteral("Center trigger position"));
    choose(form()->get_trigger_level_combo(), QStringLiteral("3"));
    ASSERT_NO_FATAL_FAILURE(condition(3, 0, SDR_COND_RISING_EDGE));
    ASSERT_NO_FATAL_FAILURE(condition(0, 1, SDR_COND_FALLING_EDGE));
    ASSERT_NO_FATAL_FAILURE(condition(2, 2, SDR_COND_HIGH));
    struct Step {
        const char* levels;
        int trigger_cycle;
    };
    // From cycle 64: count[3] rises at 72; count[0] falls at 74; count[2] is high at 76.
    const Step steps[] = {{"3", 76}, {"1", 72}, {"2", 74}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.levels);
        choose(form()->get_trigger_level_combo(), QString::fromLatin1(step.levels));
        SDR_DATA_LOG* log = run_once();
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->get_sample_depth(), 128);
        EXPECT_EQ(log->get_data_trigger_position(), 64);
        EXPECT_EQ(cycle_of(log, 64), step.trigger_cycle);
    }
    EXPECT_TRUE(host_test::messages().empty());
}

// A depth of 0 chosen (segmented before): a run goes through its statuses without error and
// brings a log without samples; the node list draws nothing; Read Data leaves it alone.
TEST_F(JourneyAcquisitionTest, ARunWithNoSamplesEndsQuietly)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    click(form()->get_segmented_check());
    choose(form()->get_segment_combo(), QStringLiteral("4  32 sample segments"));
    choose(form()->get_sample_depth_combo(), QStringLiteral("0"));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));
    SDR_DATA_TRIGGER* data_trigger = session()->get_trigger_at(0, false)->get_data_trigger();
    const int before = data_trigger->get_num_logs();
    // A capture of no samples is no log: none is kept.
    SDR_DATA_LOG* log = run_once();
    EXPECT_EQ(log, nullptr);
    EXPECT_EQ(data_trigger->get_num_logs(), before);
    EXPECT_EQ(m_texts.back(), "Not running");
    EXPECT_EQ(status_line(), "Ready to acquire");
    bool wave[3] = {true, true, true};
    EXPECT_FALSE(manager()->get_wave(1, wave, 0, true, -1));
    const int logs = session()->get_trigger_at(0, false)->get_data_trigger()->get_num_logs();
    select({{0, false}});
    trigger(21);
    process();
    EXPECT_EQ(session()->get_trigger_at(0, false)->get_data_trigger()->get_num_logs(), logs);
    EXPECT_TRUE(host_test::messages().empty());
}

// The example's state-based lumi_0 (depth 128, center position) with a flow that waits in ST1
// until ctrl|timer[2] has risen five times, then goes to ST2 and triggers where ctrl|timer
// reads 42. The target runs the flow from cycle 64: the rises at 68, 76, 84, 92 and 100 count
// "wait" up to 5, at 101 the flow sets "armed" and goes to ST2, and ctrl|timer next reads 42
// at 298, the trigger cycle. The run reports each state it enters; the log keeps where the
// flow stopped, and the panes of the flow tab show it.
TEST_F(JourneyAcquisitionTest, StateBasedFlowRunsOnTheTargetAndTriggersWhereItSays)
{
    open_example();
    show_instance(0);
    // Condition 1: ctrl|timer[2] rises; condition 2: ctrl|timer reads 42; nothing else.
    for (const char* name : {"ctrl|busy", "ctrl|start", "ctrl|seq|done"})
        for (int level = 0; level < 2; ++level)
            view_edit([&] { ASSERT_TRUE(manager()->set_trigger(row_of(name), level, SDR_COND_DONT_CARE, -1)); });
    for (int b = 0; b < 8; ++b) {
        const std::string name = "ctrl|timer[" + std::to_string(b) + "]";
        view_edit([&] {
            ASSERT_TRUE(manager()->set_trigger(row_of(name.c_str()), 0,
                                               b == 2 ? SDR_COND_RISING_EDGE : SDR_COND_DONT_CARE, -1));
            ASSERT_TRUE(manager()->set_trigger(row_of(name.c_str()), 1,
                                               ((42 >> b) & 1) != 0 ? SDR_COND_HIGH : SDR_COND_LOW, -1));
        });
    }
    manager()->set_unified_state_text(QStringLiteral("state ST1:\n"
                                                     "  if (wait == 5) begin set armed; goto ST2; end\n"
                                                     "  else if (condition1) increment wait;\n"
                                                     "\n"
                                                     "state ST2:\n"
                                                     "  if (condition2) trigger;"));
    process();
    RURU_STATE_MACHINE_ERROR error;
    manager()->check_state_machine(&error, -1);
    ASSERT_FALSE(error.m_is_error) << error.m_message.toStdString();

    make_ready();
    select({{0, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    QStringList texts{cell(0, 1)};
    while (host_test::acq().step(1) > 0)
        if (cell(0, 1) != texts.back())
            texts << cell(0, 1);
    process();
    EXPECT_EQ(texts, (QStringList{"Not running", "Acquiring pre-trigger data", "Currently in state 1: ST1",
                                  "Currently in state 2: ST2", "Acquiring post-trigger data",
                                  "Offloading acquired data", "Not running"}));
    SDR_DATA_LOG* log = session()->get_log_at(0, false);
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->get_sample_depth(), 128);
    EXPECT_EQ(log->get_data_trigger_position(), 64);
    EXPECT_EQ(log->get_state_value(), 1);
    ASSERT_EQ(log->get_number_flags(), 1);
    EXPECT_EQ(log->get_flag_value(0), 1);
    ASSERT_EQ(log->get_number_counters(), 1);
    EXPECT_EQ(log->get_counter_value(0), 5u);
    // Sample s holds cycle 234 + s: ctrl|timer counts cycles, ctrl|busy is high in the 8 RUN
    // cycles (5 to 12) of the state machine's 15-cycle round, which tells cycle 298 from 42.
    for (int s = 0; s < 128; ++s) {
        const int cycle = 234 + s;
        for (int b = 0; b < 8; ++b)
            ASSERT_EQ(log->get_wire_bit(("ctrl|timer[" + std::to_string(b) + "]").c_str(), s), (cycle >> b) & 1)
                << "sample " << s << " bit " << b;
        ASSERT_EQ(log->get_wire_bit("ctrl|busy", s), cycle % 15 >= 5 && cycle % 15 <= 12 ? 1 : 0) << "sample " << s;
    }
    EXPECT_TRUE(host_test::messages().empty());

    // The flow tab shows where the flow stopped.
    process();
    auto* diagram = pane_of<RURU_DIAGRAM_WIDGET>(0);
    ASSERT_NE(diagram, nullptr);
    EXPECT_EQ(diagram->get_current_state_edit()->text(), "State 2: ST2");
    EXPECT_TRUE(diagram->get_state_list()->get_state(2)->m_current);
    auto* resources = pane_of<RURU_RESOURCES_WIDGET>(0);
    ASSERT_NE(resources, nullptr);
    ASSERT_EQ(resources->get_flag_list()->topLevelItemCount(), 1);
    EXPECT_EQ(resources->get_flag_list()->topLevelItem(0)->text(0), "armed");
    EXPECT_EQ(resources->get_flag_list()->topLevelItem(0)->text(2), "1");
    ASSERT_EQ(resources->get_counter_list()->topLevelItemCount(), 1);
    EXPECT_EQ(resources->get_counter_list()->topLevelItem(0)->text(0), "wait");
    EXPECT_EQ(resources->get_counter_list()->topLevelItem(0)->text(3), "5");
}

// The state-based storage qualifier chosen while the trigger flow is sequential is refused
// with its message; the form shows the stored type again and the capture stores every cycle.
TEST_F(JourneyAcquisitionTest, StateBasedStorageIsRefusedForASequentialFlow)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    choose(form()->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    choose(form()->get_storage_type_combo(), QStringLiteral("Start/Stop"));
    const std::size_t before = host_test::messages().size();
    choose(form()->get_storage_type_combo(), QStringLiteral("State-based"));
    ASSERT_EQ(host_test::messages().size(), before + 1);
    EXPECT_EQ(host_test::messages().back().text, "The state-based storage qualifier is only available when "
                                                 "using the state-based trigger flow control.");
    QString stored;
    ASSERT_TRUE(manager()->get_storage_qualifier_type(&stored, 0));
    EXPECT_EQ(stored, "Start/Stop");
    EXPECT_EQ(form()->get_storage_type_combo()->currentText(), "Start/Stop");
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17
    SDR_DATA_LOG* log = run_once();
    ASSERT_NE(log, nullptr);
    for (int s = 0; s < 128; ++s) {
        ASSERT_TRUE(log->is_sample_valid(s)) << s;
        ASSERT_EQ(cycle_of(log, s), 1 + s) << s;
    }
    EXPECT_EQ(host_test::messages().size(), before + 1);
}

// A clock the design does not have, typed into the form: the compile refuses the setup and Run
// refuses the instance, each saying so, instead of a run that waits for the clock until
// stopped; the clock typed right again brings the capture.
TEST_F(JourneyAcquisitionTest, ARunRefusesAClockTheDesignLacks)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    choose(form()->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17
    type(form()->get_clock_edit(), QStringLiteral("no_such_clock"));
    QString clock;
    ASSERT_TRUE(manager()->get_clock(&clock, 0));
    ASSERT_EQ(clock, "no_such_clock");
    const std::size_t before = host_test::messages().size();
    make_ready();
    select({{0, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    host_test::acq().run_until_idle();
    process();
    EXPECT_EQ(host_test::acq().running(), 0);
    EXPECT_EQ(cell(0, 1), "Not running");
    const std::string fault = "the design lacks its sample clock \"no_such_clock\"";
    const std::vector<host_test::MESSAGE_RECORD> said(host_test::messages().begin() + long(before),
                                                      host_test::messages().end());
    ASSERT_EQ(said.size(), 2u);
    EXPECT_EQ(said[0].id, "EHOST_COMPILE_SETUP");
    EXPECT_EQ(said[0].text, "Compilation failed: instance \"" + std::string(session()->get_instance_at(0, false)->get_name())
                                + "\": " + fault);
    EXPECT_EQ(said[1].id, "ORURU_RUN_SETUP_NOT_BUILDABLE");
    EXPECT_EQ(said[1].text, "Cannot run instance \"" + std::string(session()->get_instance_at(0, false)->get_name())
                                + "\": " + fault + ", so it cannot sample any data");

    type(form()->get_clock_edit(), QStringLiteral("clk"));
    SDR_DATA_LOG* log = run_once();
    ASSERT_NE(log, nullptr);
    ASSERT_EQ(log->get_sample_depth(), 128);
    EXPECT_EQ(cycle_of(log, 16), 17);
    EXPECT_EQ(host_test::messages().size(), before + 2);
}

// Logging off with a power-up trigger: the power-up capture and the normal one pass through
// the temporary log in turn, no log is added, and Save to Log keeps the normal capture.
TEST_F(JourneyAcquisitionTest, PowerUpCaptureWithLoggingOffGoesThroughTheTemporaryLog)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    choose(form()->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));  // cycle 17
    select({{0, false}});
    trigger(236);
    process();
    ASSERT_TRUE(manager()->is_powerup_trigger(-1));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_DONT_CARE));
    ASSERT_NO_FATAL_FAILURE(condition(3, 0, SDR_COND_RISING_EDGE));  // cycle 24
    manager()->get_action(108)->trigger();  // logging off
    process();
    ASSERT_FALSE(session()->is_gui_logging_enabled());
    SDR_DATA_TRIGGER* data_trigger = session()->get_trigger_at(0, false)->get_data_trigger();
    const int logs = data_trigger->get_num_logs();
    make_ready();
    select({{0, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    std::vector<int> triggers;  // the trigger cycle of each capture shown
    bool acquiring = true;
    while (host_test::acq().step(1) > 0) {
        process();
        SDR_DATA_LOG* now = session()->get_log_at(0, false);
        const bool was = acquiring;
        acquiring = now != nullptr && now->is_acquiring_data();
        if (was && !acquiring && now->get_sample_depth() == 128) {
            EXPECT_TRUE(now->is_global_temp());
            EXPECT_EQ(now->is_power_up_trigger(), triggers.empty());
            triggers.push_back(cycle_of(now, 16));
        }
    }
    process();
    EXPECT_EQ(triggers, (std::vector<int>{24, 17}));
    EXPECT_EQ(data_trigger->get_num_logs(), logs);
    show_instance(0);
    manager()->get_action(111)->trigger();  // Save to Log
    process();
    ASSERT_EQ(data_trigger->get_num_logs(), logs + 1);
    EXPECT_EQ(cycle_of(data_trigger->get_log_at(logs), 16), 17);
    EXPECT_FALSE(data_trigger->get_log_at(logs)->is_power_up_trigger());
    EXPECT_TRUE(host_test::messages().empty());
}

// The example as shipped, programmed from its own programming file as a user does (Scan
// Chain, Program Device): each instance triggers on the example design with its stored
// conditions. lumi_0's flow goes to ST2 where ctrl|timer reads 10 as ctrl|busy rises (cycle
// 2570) and triggers where ctrl|start is high as ctrl|seq|done falls (2577); lumi_1 triggers
// where dp|valid is first high from its pre-trigger count of 128 on (130).
TEST_F(JourneyAcquisitionTest, EveryInstanceOfTheShippedExampleTriggersWithItsStoredConditions)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_PROGRAMMING_FILE), path("demo.sif")));
    open_example();
    click(push_button("Scan Chain"));
    click(push_button("Program Device"));
    process();
    EXPECT_EQ(status_line(), "Ready to acquire");

    struct Case {
        int instance;
        int depth;
        int trigger_cycle;
        const char* bus;  // a bus of the data list whose low bits count cycles
        int bits;
    };
    const Case cases[] = {{0, 128, 2577, "ctrl|timer", 8}, {1, 256, 130, "dp|sum", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instance);
        select({{c.instance, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
        ASSERT_EQ(host_test::acq().running(), 1);
        host_test::acq().run_until_idle();
        process();
        ASSERT_EQ(host_test::acq().running(), 0) << "the instance never triggered";
        SDR_DATA_LOG* log = session()->get_log_at(c.instance, false);
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->get_sample_depth(), c.depth);
        const int pre = c.depth / 2;  // center position
        EXPECT_EQ(log->get_data_trigger_position(), pre);
        for (int s = 0; s < c.depth; ++s) {
            const int cycle = c.trigger_cycle - pre + s;
            for (int b = 0; b < c.bits; ++b)
                ASSERT_EQ(log->get_wire_bit((std::string(c.bus) + "[" + std::to_string(b) + "]").c_str(), s),
                          (cycle >> b) & 1)
                    << "sample " << s << " bit " << b;
        }
    }
    EXPECT_TRUE(host_test::messages().empty());
}

// Program Device with a programming file that cannot be used, typed into the pane's field: the
// user is told which file and why, the device keeps the design it held, and the pane and the
// instance manager show what they showed before the click; Run then captures without asking
// to recompile.
TEST_F(JourneyAcquisitionTest, ProgramDeviceWithAFileItCannotUseSaysWhyAndChangesNothing)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_PROGRAMMING_FILE), path("demo.sif")));
    open_example();
    click(push_button("Scan Chain"));
    click(push_button("Program Device"));
    process();
    ASSERT_EQ(status_line(), "Ready to acquire");
    RURU_JTAG_WIDGET* jtag = layout()->get_jtag_widget();
    const QString pane_status = jtag->get_status_label()->text();
    ASSERT_EQ(pane_status, "JTAG ready");
    const unsigned held = host_test::acq().programmed_crc(manager()->get_tx_instance());
    ASSERT_NE(held, 0u);
    {
        QFile text(path("text.sif"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        ASSERT_EQ(text.write("not a programming file\n"), 23);
    }

    std::vector<REFUSED_PROGRAMMING_FILE> files = make_refused_programming_files(QDir(m_dir.path()));
    files.push_back({"no programming file", path("text.sif"), "", "it is not a programming file"});
    ASSERT_FALSE(HasFailure());
    for (const REFUSED_PROGRAMMING_FILE& f : files) {
        SCOPED_TRACE(f.what);
        type(jtag->get_file_edit(), f.path);
        const std::size_t shown = host_test::messages().size();
        click(push_button("Program Device"));
        process();
        ASSERT_EQ(host_test::messages().size(), shown + 1);
        const host_test::MESSAGE_RECORD& m = host_test::messages().back();
        EXPECT_EQ(m.kind, "E");
        const std::string said = "Cannot program the device with programming file \"" + f.path.toStdString() + "\": ";
        EXPECT_EQ(m.text.substr(0, said.size() + f.program_reason.size()), said + f.program_reason) << m.text;
        EXPECT_EQ(host_test::acq().programmed_crc(manager()->get_tx_instance()), held);
        EXPECT_EQ(jtag->get_status_label()->text(), pane_status);
        EXPECT_EQ(status_line(), "Ready to acquire");
        EXPECT_TRUE(push_button("Program Device")->isEnabled());
    }

    select({{0, false}});
    const std::size_t shown = host_test::messages().size();
    QTest::mouseClick(button(22), Qt::LeftButton);
    ASSERT_EQ(host_test::acq().running(), 1);
    host_test::acq().run_until_idle();
    process();
    EXPECT_EQ(host_test::messages().size(), shown);
}

// An unsegmented capture on the target is no segment of the whole depth: the Data tab shows no
// segment row (whose presence also keeps Center on Trigger disabled).
TEST_F(JourneyAcquisitionTest, AnUnsegmentedCaptureShowsNoSegmentInTheDataTab)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    ASSERT_FALSE(manager()->is_segmented_acquisition_enabled(-1));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));
    SDR_DATA_LOG* log = run_once();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->get_segment_size(), 0);
    process();
    ASSERT_TRUE(manager()->is_data_mode(-1));
    EXPECT_EQ(manager()->get_data_segment_size(), 0);
    RURU_VIEW* view = layout()->get_view();
    // No segment row, which also keeps Center on Trigger from being chosen.
    EXPECT_EQ(view->get_row_height(1), 0) << "a segment row";
}

// Processing > Start Compilation compiles the setup on the simulated target: its programming
// file appears beside it and the instance manager asks for programming instead of a compile.
TEST_F(JourneyAcquisitionTest, StartCompilationCompilesTheSetup)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    set_chain();
    click(push_button("Scan Chain"));
    refresh();
    EXPECT_EQ(status_line(), "Compile the project to continue");
    QAction* compile = m_frame->get_named_action(QStringLiteral("AFCQ_COMPILE_ACTION"));
    ASSERT_NE(compile, nullptr);
    compile->trigger();
    process();
    EXPECT_TRUE(QFileInfo::exists(path("counter.sif")));
    refresh();
    EXPECT_EQ(status_line(), "Program the device to continue");
    EXPECT_TRUE(host_test::messages().empty());
    // The Messages window says what was compiled and written.
    QListWidget* told = m_frame->get_message_list();
    ASSERT_NE(told, nullptr);
    ASSERT_GT(told->count(), 0);
    const QString last = told->item(told->count() - 1)->text();
    EXPECT_TRUE(last.startsWith(QLatin1String("Info: Compiled"))) << last.toStdString();
    EXPECT_TRUE(last.contains(QDir::toNativeSeparators(path("counter.sif")))) << last.toStdString();
}

// Export..., the zoom commands and Center on Trigger follow what the window shows without
// their menu being opened, so a toolbar button, a key or a script finds them as the menu
// would: off in the Setup tab, on when a capture shows in the Data tab, off again in Setup.
TEST_F(JourneyAcquisitionTest, FileAndViewCommandsFollowTheWindowWithoutTheirMenu)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));
    ASSERT_TRUE(manager()->is_setup_mode());
    for (int id : {144, 619, 620, 621, 599})
        EXPECT_FALSE(manager()->get_action(id)->isEnabled()) << id;

    ASSERT_NE(run_once(), nullptr);
    process();
    ASSERT_TRUE(manager()->is_data_mode(-1));
    EXPECT_TRUE(manager()->get_action(144)->isEnabled());
    EXPECT_TRUE(manager()->get_action(620)->isEnabled());

    QTabWidget* tabs = layout()->get_data_setup_tab_widget(-1);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(1);
    process();
    ASSERT_TRUE(manager()->is_setup_mode());
    for (int id : {144, 619, 620, 621, 599})
        EXPECT_FALSE(manager()->get_action(id)->isEnabled()) << id;
}

// Run, Yes to the recompile question, Program Device, Run: the second Run captures, fifty
// times over, also when it comes right after the Program Device click, before the end of
// programming has been reported.
TEST_F(JourneyAcquisitionTest, RunAfterRecompileAndProgrammingCapturesEveryTime)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));
    click(push_button("Scan Chain"));
    // The programming file the compile writes beside the setup.
    manager()->set_jtag_chain(path("counter.sif"));
    process();
    QPushButton* program = push_button("Program Device");
    ASSERT_NE(program, nullptr);
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // A change the device does not hold.
        choose(form()->get_sample_depth_combo(), QString::fromLatin1(i % 2 == 0 ? "256" : "128"));
        const std::size_t shown = host_test::messages().size();
        // Yes to recompiling, Yes to saving first, No to making it the project's file.
        host_test::push_answers({6, 6, 7});
        select({{0, false}});
        QTest::mouseClick(button(22), Qt::LeftButton);
        ASSERT_EQ(host_test::pending_answers(), 0);
        ASSERT_EQ(host_test::acq().running(), 0);
        process();
        ASSERT_TRUE(program->isEnabled());
        program->click();
        QTest::mouseClick(button(22), Qt::LeftButton);
        ASSERT_EQ(host_test::acq().running(), 1);
        host_test::acq().run_until_idle();
        process();
        ASSERT_EQ(host_test::messages().size(), shown + 3) << "asked again";
        SDR_DATA_LOG* log = session()->get_log_at(0, false);
        ASSERT_NE(log, nullptr);
        ASSERT_EQ(log->get_sample_depth(), i % 2 == 0 ? 256 : 128);
    }
}

// While an instance acquires it keeps the configuration its device was programmed with: the
// Signal Configuration pane's settings whose change needs a compile are disabled, as the node
// list is, and only the trigger-condition settings stay usable. Keys on the sample depth and
// the storage qualifier type change nothing, the captures keep the programmed depth, Undo
// waits; once stopped the settings are usable again.
TEST_F(JourneyAcquisitionTest, SettingsThatNeedACompileWaitWhileTheInstanceAcquires)
{
    ASSERT_TRUE(QFile::copy(QStringLiteral(RURU_DEMO_PROGRAMMING_FILE), path("demo.sif")));
    open_example();
    show_instance(0);
    ASSERT_NE(form(0), nullptr);
    // An edit to undo that needs no compile.
    choose(form(0)->get_trigger_position_combo(), QStringLiteral("Pre trigger position"));
    click(push_button("Scan Chain"));
    click(push_button("Program Device"));
    QString type;
    ASSERT_TRUE(manager()->get_storage_qualifier_type(&type, 0));

    // The names of the pane's inputs a user can change now (the layout may build the pane
    // anew); an input without a name is named by its class.
    auto usable = [&] {
        RURU_CONFIG_WIDGET* pane = form(0);
        const std::map<QWidget*, std::string> names = {
            {pane->get_clock_edit(), "clock"},
            {pane->get_clock_button(), "clock button"},
            {pane->get_sample_depth_combo(), "sample depth"},
            {pane->get_ram_type_combo(), "RAM type"},
            {pane->get_segmented_check(), "segmented"},
            {pane->get_segment_combo(), "segments"},
            {pane->get_storage_type_combo(), "storage qualifier type"},
            {pane->get_input_port_edit(), "input port"},
            {pane->get_input_port_button(), "input port button"},
            {pane->get_record_discontinuities_check(), "record discontinuities"},
            {pane->get_disable_storage_qualifier_check(), "disable storage qualifier"},
            {pane->get_flow_control_combo(), "trigger flow control"},
            {pane->get_trigger_position_combo(), "trigger position"},
            {pane->get_trigger_level_combo(), "trigger conditions"},
            {pane->get_trigger_in_group(), "trigger in"},
            {pane->get_trigger_in_edit(), "trigger in source"},
            {pane->get_trigger_in_button(), "trigger in button"},
            {pane->get_trigger_in_combo(), "trigger in pattern"},
            {pane->get_trigger_out_group(), "trigger out"},
            {pane->get_trigger_out_combo(), "trigger out target"},
            {pane->get_trigger_out_combo()->lineEdit(), "trigger out target"},
            {pane->get_trigger_out_level_combo(), "trigger out level"},
        };
        std::set<std::string> inputs;
        for (QWidget* w : pane->get_controls()->findChildren<QWidget*>()) {
            auto* edit = qobject_cast<QLineEdit*>(w);
            auto* group = qobject_cast<QGroupBox*>(w);
            const bool input = qobject_cast<QComboBox*>(w) != nullptr || qobject_cast<QAbstractButton*>(w) != nullptr
                               || (edit != nullptr && !edit->isReadOnly()) || (group != nullptr && group->isCheckable());
            if (input && w->isEnabled()) {
                const auto name = names.find(w);
                inputs.insert(name != names.end() ? name->second : w->metaObject()->className());
            }
        }
        return inputs;
    };
    auto joined = [](const std::set<std::string>& names) {
        std::string text;
        for (const std::string& name : names)
            text += (text.empty() ? "" : ", ") + name;
        return text;
    };
    const std::set<std::string> trigger_settings = {"trigger position", "disable storage qualifier",
                                                    "trigger in pattern", "trigger out level"};
    const std::set<std::string> before = usable();
    for (const char* name : {"clock", "clock button", "sample depth", "RAM type", "segmented",
                             "storage qualifier type", "trigger flow control", "trigger conditions", "trigger in",
                             "trigger out"})
        EXPECT_EQ(before.count(name), 1u) << name << " is not usable before the run: " << joined(before);
    ASSERT_TRUE(manager()->get_action(585)->isEnabled());

    select({{0, false}});
    QTest::mouseClick(button(19), Qt::LeftButton);
    ASSERT_EQ(host_test::acq().running(), 1);
    for (int i = 0; i < 100 && !manager()->is_instance_acquiring(0); ++i) {
        host_test::acq().step(1);
        process();
    }
    ASSERT_TRUE(manager()->is_instance_acquiring(0));
    process();
    show_instance(0);
    layout()->get_data_setup_tab_widget(0)->setCurrentIndex(1);
    process();

    std::set<std::string> expected;
    for (const std::string& name : before)
        if (trigger_settings.count(name) == 1)
            expected.insert(name);
    EXPECT_EQ(joined(usable()), joined(expected));

    // The keys a user presses on the two combo boxes, and Undo.
    QTest::keyClick(form(0)->get_sample_depth_combo(), Qt::Key_Down);
    QTest::keyClick(form(0)->get_storage_type_combo(), Qt::Key_Down);
    process();
    EXPECT_FALSE(manager()->get_action(585)->isEnabled());
    manager()->on_edit_undo();
    process();
    QString text;
    ASSERT_TRUE(manager()->get_sample_depth(&text, 0));
    EXPECT_EQ(text, "128");
    ASSERT_TRUE(manager()->get_storage_qualifier_type(&text, 0));
    EXPECT_EQ(text, type);
    ASSERT_TRUE(manager()->get_trigger_position(&text, 0));
    EXPECT_EQ(text, "Pre trigger position");

    // Two more captures, of the programmed depth.
    int captures = 0;
    bool acquiring = true;
    for (int i = 0; i < 2000 && captures < 2; ++i) {
        host_test::acq().step(1);
        process();
        SDR_DATA_LOG* now = session()->get_log_at(0, false);
        const bool was = acquiring;
        acquiring = now != nullptr && now->is_acquiring_data();
        if (was && !acquiring) {
            ++captures;
            EXPECT_EQ(now->get_sample_depth(), 128);
        }
    }
    EXPECT_EQ(captures, 2);

    select({{0, false}});
    QTest::mouseClick(button(23), Qt::LeftButton);
    host_test::acq().run_until_idle();
    process();
    ASSERT_FALSE(manager()->is_instance_acquiring(0));
    layout()->get_data_setup_tab_widget(0)->setCurrentIndex(1);
    process();
    EXPECT_EQ(joined(usable()), joined(before));
    EXPECT_TRUE(manager()->get_action(585)->isEnabled());
}

// A log holds a capture, or is not written: a save at every step of a repeated run writes the
// finished captures and never the one in progress; a stop while a capture is offloaded, with
// no sample made yet, leaves no empty log in the window nor in the file.
TEST_F(JourneyAcquisitionTest, NoLogWithoutACaptureIsKeptOrWritten)
{
    ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
    ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));
    make_ready();
    SDR_DATA_TRIGGER* trigger = session()->get_trigger_at(0, false)->get_data_trigger();
    ASSERT_NE(trigger, nullptr);
    const QString file = path("saved.lmx");
    // The <log> elements of the saved file: each with its depth and whether it holds wires.
    auto saved_logs = [&]() {
        std::vector<std::pair<QString, bool>> logs;
        const QString text = QString::fromUtf8(read_file(file));
        for (qsizetype at = text.indexOf(QLatin1String("<log ")); at >= 0;
             at = text.indexOf(QLatin1String("<log "), at + 1)) {
            const qsizetype end = text.indexOf(QLatin1String("</log>"), at);
            const QString element = text.mid(at, end < 0 ? -1 : end - at);
            const qsizetype depth = element.indexOf(QLatin1String("depth=\""));
            logs.emplace_back(element.mid(depth + 7, element.indexOf(QLatin1Char('"'), depth + 7) - depth - 7),
                              element.contains(QLatin1String("<wire ")));
        }
        return logs;
    };
    auto save = [&]() {
        host_test::push_answers({MSG_BASE::MSG_NO});
        EXPECT_TRUE(m_frame->save_file(file));
        process();
    };
    // In the window: every log of the trigger holds samples.
    auto empty_logs = [&]() {
        int empty = 0;
        for (int l = 0; l < trigger->get_num_logs(); ++l)
            empty += trigger->get_log_at(l)->get_sample_depth() == 0 ? 1 : 0;
        return empty;
    };

    select({{0, false}});
    QTest::mouseClick(button(19), Qt::LeftButton);  // Run Repeatedly
    ASSERT_EQ(host_test::acq().running(), 1);
    int captures = 0;
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        host_test::acq().step(1);
        process();
        save();
        const auto logs = saved_logs();
        for (const auto& [depth, wires] : logs) {
            EXPECT_EQ(depth, QStringLiteral("128"));
            EXPECT_TRUE(wires);
        }
        captures = std::max(captures, int(logs.size()));
    }
    EXPECT_GE(captures, 2);
    select({{0, false}});
    QTest::mouseClick(button(23), Qt::LeftButton);  // Stop
    host_test::acq().run_until_idle();
    process();
    EXPECT_EQ(empty_logs(), 0);

    save();
    for (const auto& [depth, wires] : saved_logs()) {
        EXPECT_NE(depth, QStringLiteral("0"));
        EXPECT_TRUE(wires);
    }
}

// A Stop at any stage of a run, the offload included, never hangs the window and leaves no log
// without a sample of data: a capture the device had not made when the Stop came goes, the last
// capture stays shown, and the saved file holds only logs with data. The simulated target is
// held where each row stops it, so that every run stops at the same point.
TEST_F(JourneyAcquisitionTest, AStopAtAnyStageOfARunLeavesNoLogWithoutData)
{
    using STAGE = host_test::ACQ_SIMULATOR::ACQ_STAGE;
    struct CASE {
        const char* name;
        bool repeat;
        STAGE held;            // where the target waits (until the Stop)
        const char* stop_at;   // the Status cell's text when Stop is clicked
        int passes;            // captures delivered before the Stop (Run Repeatedly)
        bool capture_kept;     // the stopped pass leaves a capture with data
    };
    const QString pre = RURU_INSTANCE_WIDGET::RURU_ACQUIRING_PRE_TRIGGER_DATA_STR;
    const QString post = RURU_INSTANCE_WIDGET::RURU_ACQUIRING_POST_TRIGGER_DATA_STR;
    const QString offloading = RURU_INSTANCE_WIDGET::RURU_OFFLOADING_DATA_STR;
    const std::vector<CASE> cases = {
        {"Run, stopped before the trigger", false, STAGE::ACQ_STAGE_SEARCH, "pre", 0, false},
        {"Run, stopped after the trigger, the capture not made", false, STAGE::ACQ_STAGE_CAPTURE, "post", 0, false},
        {"Run, stopped while offloading", false, STAGE::ACQ_STAGE_NONE, "offloading", 0, true},
        {"Run Repeatedly, stopped as the next pass searches", true, STAGE::ACQ_STAGE_SEARCH, "pre", 1, false},
        {"Run Repeatedly, stopped before the next pass's capture", true, STAGE::ACQ_STAGE_CAPTURE, "post", 1, false},
        {"Run Repeatedly, stopped while offloading the next pass", true, STAGE::ACQ_STAGE_NONE, "offloading", 1, true},
    };
    // Steps the run, the window served between steps, until the Status cell shows the text; the
    // target works beside the GUI thread. Bounded, so that a run that never gets there fails
    // instead of hanging the test.
    auto step_until = [&](const QString& text) {
        QElapsedTimer clock;
        clock.start();
        while (cell(0, 1) != text && clock.elapsed() < SAFETY_TIMEOUT_MS) {
            host_test::acq().step(1);
            process();
        }
        return cell(0, 1) == text;
    };
    auto logs_without_data = [](SDR_DATA_TRIGGER* trigger) {
        int empty = 0;
        for (int l = 0; l < trigger->get_num_logs(); ++l) {
            SDR_DATA_LOG* log = trigger->get_log_at(l);
            bool data = false;
            for (int s = 0; s < log->get_sample_depth() && !data; ++s)
                data = log->is_bit_valid(s);
            empty += data ? 0 : 1;
        }
        return empty;
    };

    for (const CASE& c : cases) {
        SCOPED_TRACE(c.name);
        host_test::reset();
        host_test::acq().set_manual(true);
        ASSERT_NO_FATAL_FAILURE(open_setup(counter_setup("128")));
        ASSERT_NO_FATAL_FAILURE(condition(0, 0, SDR_COND_RISING_EDGE));
        SDR_DATA_LOG* first = run_once();
        ASSERT_NE(first, nullptr);
        ASSERT_EQ(first->get_sample_depth(), 128);
        SDR_DATA_TRIGGER* trigger = session()->get_trigger_at(0, false)->get_data_trigger();
        const QString stop_at = QLatin1String(c.stop_at) == QLatin1String("pre")    ? pre
                                : QLatin1String(c.stop_at) == QLatin1String("post") ? post
                                                                                    : offloading;
        host_test::acq().set_waiting(false);
        if (c.passes == 0)
            host_test::acq().hold(c.held);
        select({{0, false}});
        QTest::mouseClick(button(c.repeat ? 19 : 22), Qt::LeftButton);  // Run Repeatedly / Run
        ASSERT_EQ(host_test::acq().running(), 1);
        // The passes before the one stopped run to their end; the target holds from the next.
        for (int p = 0; p < c.passes; ++p) {
            ASSERT_TRUE(step_until(offloading)) << "pass " << p;
            if (p + 1 == c.passes)
                host_test::acq().hold(c.held);
            ASSERT_TRUE(step_until(pre)) << "pass " << p;
        }
        if (c.passes == 0 || stop_at != pre)
            ASSERT_TRUE(step_until(stop_at));
        // The captures made so far, and the last of them.
        int logs = 0;
        SDR_DATA_LOG* before_stop = nullptr;
        for (int l = 0; l < trigger->get_num_logs(); ++l) {
            SDR_DATA_LOG* log = trigger->get_log_at(l);
            if (log->get_sample_depth() > 0 && !log->is_acquiring_data()) {
                ++logs;
                before_stop = log;
            }
        }
        select({{0, false}});
        QTest::mouseClick(button(23), Qt::LeftButton);  // Stop
        ASSERT_TRUE(step_until(RURU_INSTANCE_WIDGET::RURU_NOT_RUNNING_STR));
        host_test::acq().hold(STAGE::ACQ_STAGE_NONE);
        EXPECT_EQ(host_test::acq().running(), 0);
        EXPECT_EQ(status_line(), "Ready to acquire");
        EXPECT_EQ(logs_without_data(trigger), 0);
        EXPECT_EQ(trigger->get_num_logs(), logs + (c.capture_kept ? 1 : 0));
        SDR_DATA_LOG* shown = session()->get_log_at(0, false);
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown, c.capture_kept ? trigger->get_log_at(trigger->get_num_logs() - 1) : before_stop);
        EXPECT_TRUE(shown->is_bit_valid(0));

        const QString file = path("stopped.lmx");
        host_test::push_answers({MSG_BASE::MSG_NO});
        EXPECT_TRUE(m_frame->save_file(file));
        process();
        const QString text = QString::fromUtf8(read_file(file));
        EXPECT_EQ(text.count(QLatin1String("<log ")), trigger->get_num_logs());
        EXPECT_FALSE(text.contains(QLatin1String("depth=\"0\"")));
        EXPECT_FALSE(text.contains(QLatin1String("<valid")));
    }
}
