// The setter slots: each change is one guarded undo step with its hints and the modified
// mark, an equal value or RURU_BLOCK changes nothing, and the special rules of the clock,
// sample depth, storage qualifier, flow control, levels and trigger in.

#include "settings_fixture.h"

#include "afcq_data_transfer.h"
#include "ruru_msgs.h"
#include "logic_objects.h"
#include "ruru_trigger_object.h"

#include <functional>

namespace {

// Feeds the manager's slots with the texts the form offers and looks at the host's signal set and
// trigger to see what was stored. Besides the stored value, the tests compare the exact list of
// hints and the number of undo steps, so an extra, missing or reordered hint fails as well. A
// table of setters covers the common contract, and separate tests cover finder choices, refused
// input, tab activation, name lookups, captured data and the resource estimate. Setup values
// written directly to the host objects prepare a case without adding undo steps.
constexpr unsigned RECHECK = 0x4000010;
constexpr unsigned MODIFIED = 0x80000020;
// Expected ahead of RECHECK for changes that make panes rebuild, such as the level count or a
// depth going to 0. The tests compare lists, so the position counts.
constexpr unsigned REBUILD = 0x20000041;

// Adds the text form of the whole setup that the common setter test compares before and after a
// call.
class SettingSettersTest : public SettingsFixture {
protected:
    // Every setting the setters reach, as one text, so that a side effect shows too.
    std::string snapshot() const
    {
        SDR_TX_SIGNAL_SET* s = signal_set();
        SDR_TX_TRIGGER* t = trigger();
        // The host hands out a null pointer for a name that isn't set, and a std::string must not
        // be built from null, so a dash stands in for it.
        auto text = [](const char* value) { return std::string(value != nullptr ? value : "-"); };
        std::string out;
        // The flag is part of the text, because the same name with another post-fitting flag is a
        // different setting.
        out += "clock=" + text(s->get_clock_name()) + (s->is_clock_source_post_fitting() ? "/pf" : "");
        out += " depth=" + std::to_string(s->get_sample_depth());
        out += " ram=" + std::to_string(s->get_ram_type());
        out += " seg=" + std::to_string(t->is_segment_enabled()) + "/" + std::to_string(t->get_segment_size());
        out += " sq=" + std::to_string(t->get_storage_qualifier_type());
        out += " port=" + text(t->get_storage_qualifier_port()) + (t->is_storage_qualifier_port_post_fitting() ? "/pf" : "");
        out += " sqoff=" + std::to_string(t->is_storage_qualifier_disabled());
        out += " gap=" + std::to_string(t->is_gap_record_enabled());
        out += " levels=" + std::to_string(t->get_trigger_level());
        out += " flow=" + std::to_string(t->is_state_machine_flow_control());
        out += " pos=" + std::to_string(t->get_trigger_position());
        out += " in=" + std::to_string(s->is_trigger_in_enabled()) + "/" + std::to_string(t->get_trigger_in_condition())
               + "/" + text(s->get_trigger_in_source()) + (s->is_trigger_in_node() ? "/node" : "")
               + (s->is_trigger_in_post_fitting() ? "/pf" : "");
        out += " out=" + std::to_string(s->is_trigger_out_enabled()) + "/" + std::to_string(t->get_trigger_out_condition())
               + "/" + text(s->get_trigger_out_target()) + (s->is_trigger_out_node() ? "/node" : "");
        return out;
    }
};

// One setter with the check of its effect. The check gets the host objects, not the manager, so it
// sees what was stored; the hints are listed in the order they are sent.
struct SETTER_ROW {
    const char* name;
    std::function<void(RURU_TX_MANAGER*)> call;
    std::function<bool(SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER*)> applied;
    std::vector<unsigned> hints;
};

// Each row's value has to differ from that of a new setup, or the call would count as a repeat and
// make no undo step. The rows don't build on each other, since the test undoes one before it goes
// on to the next.
std::vector<SETTER_ROW> setter_rows()
{
    using M = RURU_TX_MANAGER;
    using S = SDR_TX_SIGNAL_SET;
    using T = SDR_TX_TRIGGER;
    const std::vector<unsigned> plain = {RECHECK, MODIFIED};
    const std::vector<unsigned> rebuild = {REBUILD, RECHECK, MODIFIED};
    // Null counts as unequal to any text. The rows capture this helper by value because they are
    // called after this function has returned.
    auto is = [](const char* a, const char* b) { return a != nullptr && std::string(a) == b; };
    // Texts are converted on the way: "1 K" must arrive as 1024, and "4  32 sample segments" as
    // the segment size 32, since the trigger keeps the size and not the count.
    return {
        {"set_clock", [](M* m) { m->set_clock(QStringLiteral("clk")); },
         [=](S* s, T*) { return is(s->get_clock_name(), "clk"); }, plain},
        {"set_clock post-fitting", [](M* m) { m->set_clock(QStringLiteral("clk_pf"), RURU_POST_FITTING); },
         [=](S* s, T*) { return is(s->get_clock_name(), "clk_pf") && s->is_clock_source_post_fitting(); }, plain},
        {"set_sample_depth 1 K", [](M* m) { m->set_sample_depth(QStringLiteral("1 K")); },
         [](S* s, T*) { return s->get_sample_depth() == 1024; }, plain},
        {"set_sample_depth 0", [](M* m) { m->set_sample_depth(QStringLiteral("0")); },
         [](S* s, T*) { return s->get_sample_depth() == 0; }, rebuild},
        {"set_ram_type", [](M* m) { m->set_ram_type(QStringLiteral("Lake/Bay")); },
         [](S* s, T*) { return s->get_ram_type() == SDR_RAM_LAKE; }, plain},
        {"set_segmented_acquisition_mode", [](M* m) { m->set_segmented_acquisition_mode(true); },
         [](S*, T* t) { return t->is_segment_enabled(); }, rebuild},
        {"set_number_of_segments", [](M* m) { m->set_number_of_segments(QStringLiteral("4  32 sample segments")); },
         [](S*, T* t) { return t->get_segment_size() == 32; }, plain},
        {"set_storage_qualifier_type", [](M* m) { m->set_storage_qualifier_type(QStringLiteral("Transitional")); },
         [](S*, T* t) { return t->get_storage_qualifier_type() == SDR_SQTYPE_TRANSITIONAL; }, rebuild},
        {"set_storage_qualifier_input_port", [](M* m) { m->set_storage_qualifier_input_port(QStringLiteral("sq_in")); },
         [=](S*, T* t) { return is(t->get_storage_qualifier_port(), "sq_in"); }, plain},
        {"set_storage_qualifier_input_port post-fitting",
         [](M* m) { m->set_storage_qualifier_input_port(QStringLiteral("sq_pf"), RURU_POST_FITTING); },
         [=](S*, T* t) { return is(t->get_storage_qualifier_port(), "sq_pf") && t->is_storage_qualifier_port_post_fitting(); },
         plain},
        {"disable_storage_qualifier", [](M* m) { m->disable_storage_qualifier(true); },
         [](S*, T* t) { return t->is_storage_qualifier_disabled(); }, {RECHECK, MODIFIED, 0x20000001}},
        {"enable_data_discontinuities", [](M* m) { m->enable_data_discontinuities(true); },
         [](S*, T* t) { return t->is_gap_record_enabled(); }, plain},
        {"set_trigger_level", [](M* m) { m->set_trigger_level(QStringLiteral("3")); },
         [](S*, T* t) { return t->get_trigger_level() == 3; }, rebuild},
        {"set_trigger_flow_control", [](M* m) { m->set_trigger_flow_control(QStringLiteral("State-based")); },
         [](S*, T* t) { return t->is_state_machine_flow_control(); }, rebuild},
        {"set_trigger_position", [](M* m) { m->set_trigger_position(QStringLiteral("Post trigger position")); },
         [](S*, T* t) { return t->get_trigger_position() == SDR_POSITION_POST; }, plain},
        {"enable_trigger_in", [](M* m) { m->enable_trigger_in(true); },
         [](S* s, T*) { return s->is_trigger_in_enabled(); }, plain},
        {"enable_trigger_out", [](M* m) { m->enable_trigger_out(true); },
         [](S* s, T*) { return s->is_trigger_out_enabled(); }, plain},
        {"set_trigger_in", [](M* m) { m->set_trigger_in(QStringLiteral("Rising Edge")); },
         [](S*, T* t) { return t->get_trigger_in_condition() == SDR_COND_RISING_EDGE; }, plain},
        {"set_trigger_out", [](M* m) { m->set_trigger_out(QStringLiteral("Active Low")); },
         [](S*, T* t) { return t->get_trigger_out_condition() == SDR_COND_ACTIVE_LOW; }, plain},
        {"set_trigger_in_pin", [](M* m) { m->set_trigger_in_pin(QStringLiteral("pin_a")); },
         [=](S* s, T*) { return is(s->get_trigger_in_source(), "pin_a") && !s->is_trigger_in_node(); }, plain},
        {"set_trigger_in_node", [](M* m) { m->set_trigger_in_node(QStringLiteral("node_a"), RURU_POST_FITTING); },
         [=](S* s, T*) { return is(s->get_trigger_in_source(), "node_a") && s->is_trigger_in_node(); }, plain},
        {"set_trigger_out_node", [](M* m) { m->set_trigger_out_node(QStringLiteral("node_b")); },
         [=](S* s, T*) { return is(s->get_trigger_out_target(), "node_b") && s->is_trigger_out_node(); }, plain},
        {"set_trigger_out_pin", [](M* m) { m->set_trigger_out_pin(QStringLiteral("pin_c")); },
         [=](S* s, T*) { return is(s->get_trigger_out_target(), "pin_c") && !s->is_trigger_out_node(); }, plain},
    };
}

TEST_F(SettingSettersTest, EachChangeIsOneGuardedUndoStepAndBlockedOrRepeatedCallsDoNothing)
{
    for (const SETTER_ROW& row : setter_rows()) {
        SCOPED_TRACE(row.name);
        const std::string before = snapshot();
        const int steps = undo_steps();
        // Holds for every row because the undo at the end of the previous one also took the
        // modified mark back.
        ASSERT_FALSE(m_frame->isWindowModified());

        {
            // The inner scope ends the block before the same call is made for real.
            RURU_BLOCK block;
            row.call(manager());
        }
        EXPECT_EQ(snapshot(), before) << "changed under RURU_BLOCK";
        EXPECT_TRUE(take_hints().empty());
        EXPECT_EQ(undo_steps(), steps);

        row.call(manager());
        EXPECT_TRUE(row.applied(signal_set(), trigger())) << snapshot();
        EXPECT_EQ(take_hints(), row.hints);
        // One step even for setters that touch more than one value, so that a single undo is
        // enough below.
        EXPECT_EQ(undo_steps(), steps + 1);
        EXPECT_TRUE(m_frame->isWindowModified());

        // The same value again: nothing.
        const std::string after = snapshot();
        // Repeating the call must be recognised as no change: no hints and no further step.
        row.call(manager());
        EXPECT_EQ(snapshot(), after);
        EXPECT_TRUE(take_hints().empty());
        EXPECT_EQ(undo_steps(), steps + 1);

        // One undo takes the whole change back, and with it the modified mark.
        manager()->on_edit_undo();
        // The complete text is compared, so a side effect that the undo left behind would show
        // here too.
        EXPECT_EQ(snapshot(), before);
        EXPECT_FALSE(m_frame->isWindowModified());
        // Throws away the hints of the undo, which would otherwise be taken for hints of the
        // blocked call in the next row.
        take_hints();
    }
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

// Runs the browse slots against a prepared finder answer, first a cancelled one and then a choice.
// The three rows write to different settings, so each finds its own one still unset.
TEST_F(SettingSettersTest, BrowsingStoresTheFinderChoiceAndAsksTheFormToRefresh)
{
    ASSERT_NO_FATAL_FAILURE(load_clock_and_input_design());
    using M = RURU_TX_MANAGER;
    // The picked name carries its hierarchy, "top|clk", while the expected text is the plain
    // "clk". The third row alone expects the post-fitting flag to be set.
    struct Row {
        const char* what;
        std::function<void(M*)> browse;
        AFCQ_INSTANCE_NAME picked;
        std::function<std::string(SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER*)> read;
        const char* expected;
    };
    auto text = [](const char* value, bool post_fitting) {
        return std::string(value != nullptr ? value : "-") + (post_fitting ? "/pf" : "");
    };
    const Row rows[] = {
        {"clock", [](M* m) { m->browse_clock(); }, AFCQ_INSTANCE_NAME(QStringLiteral("top|clk"), 0, 0x4),
         [=](SDR_TX_SIGNAL_SET* s, SDR_TX_TRIGGER*) { return text(s->get_clock_name(), s->is_clock_source_post_fitting()); },
         "clk"},
        {"port", [](M* m) { m->browse_storage_qualifier_input_port(); },
         AFCQ_INSTANCE_NAME(QStringLiteral("top|go"), 0, 0x4),
         [=](SDR_TX_SIGNAL_SET*, SDR_TX_TRIGGER* t) {
             return text(t->get_storage_qualifier_port(), t->is_storage_qualifier_port_post_fitting());
         },
         "go"},
        {"trigger in", [](M* m) { m->browse_trigger_in(); }, AFCQ_INSTANCE_NAME(QStringLiteral("top|go"), 0, 0x2004),
         [=](SDR_TX_SIGNAL_SET* s, SDR_TX_TRIGGER*) {
             return text(s->get_trigger_in_source(), s->is_trigger_in_post_fitting());
         },
         "go/pf"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // Cancel in the finder: nothing.
        host_test::push_finder_result({});
        r.browse(manager());
        EXPECT_EQ(r.read(signal_set(), trigger()), "-");
        EXPECT_TRUE(take_hints().empty());

        host_test::push_finder_result({r.picked});
        r.browse(manager());
        EXPECT_EQ(r.read(signal_set(), trigger()), r.expected);
        const std::vector<unsigned> hints = take_hints();
        ASSERT_FALSE(hints.empty());
        // The form's refresh comes last, after the hints of the stored value, so the form reads
        // the new value. The hints before it differ between the settings and are left to the next
        // test.
        EXPECT_EQ(hints.back(), 0x20000004u);
    }
    host_test::unload_design();
}

TEST_F(SettingSettersTest, BrowsingAClockRevalidatesTheNodesAndBrowsingAPortDoesNot)
{
    ASSERT_NO_FATAL_FAILURE(load_clock_and_input_design());
    // A node that the loaded design does not contain. Inserting it does not check it, so it still
    // counts as valid on the next line and turns invalid only when the nodes are validated.
    ASSERT_GE(trigger()->insert("ghost", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), 0);
    ASSERT_FALSE(trigger()->is_node_invalid(0));
    take_hints();

    host_test::push_finder_result({AFCQ_INSTANCE_NAME(QStringLiteral("top|go"), 0, 0x4)});
    manager()->browse_storage_qualifier_input_port();
    EXPECT_FALSE(trigger()->is_node_invalid(0));
    // The port is stored and the form refreshed; the hint of a node check is absent.
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{RECHECK, MODIFIED, 0x20000004}));

    // The clock: stored, then every node checked (the node check's own hint), then the form.
    host_test::push_finder_result({AFCQ_INSTANCE_NAME(QStringLiteral("top|clk"), 0, 0x4)});
    manager()->browse_clock();
    EXPECT_STREQ(signal_set()->get_clock_name(), "clk");
    // The ghost node is found out as a result of browsing the clock, while the clock just chosen
    // stays valid.
    EXPECT_TRUE(trigger()->is_node_invalid(0));
    EXPECT_FALSE(signal_set()->is_clock_invalid());
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{RECHECK, MODIFIED, 0x20000415, 0x20000004}));
    host_test::unload_design();
}

// Opening a second guarded edit inside a first one trips an internal check, yet the inner change
// still goes through. The expected check is announced beforehand.
TEST_F(SettingSettersTest, GuardedEditsDoNotNest)
{
    host_test::expect_internal_error("this->m_action_done");
    {
        // Holds the guard for this scope, so the edit that the setter opens for itself is the
        // nested one.
        RURU_ACTION outer(manager());
        manager()->set_ram_type(QStringLiteral("Brook/Creek"));
    }
    EXPECT_EQ(signal_set()->get_ram_type(), SDR_RAM_BROOK);
    // The guard is free again afterwards.
    manager()->set_ram_type(QStringLiteral("Auto"));
    EXPECT_EQ(signal_set()->get_ram_type(), SDR_RAM_AUTO);
}

// An explicit choice replaces the stored post-fitting flag and RURU_KEEP_FLAG leaves it. The rows
// pair each explicit choice with the opposite stored flag, since an equal one would prove nothing.
TEST_F(SettingSettersTest, ClockAndPortTakeTheFinderChoiceAndKeepTheStoredFlag)
{
    struct Row { RURU_IS_POST_FITTING_TYPE type; bool stored; bool expected; };
    const Row rows[] = {
        {RURU_POST_FITTING, false, true}, {RURU_PRE_SYNTHESIS, true, false},
        {RURU_KEEP_FLAG, true, true}, {RURU_KEEP_FLAG, false, false},
    };
    for (const Row& r : rows) {
        // Gives every row its own number, made of the type times ten plus the stored flag.
        SCOPED_TRACE(int(r.type) * 10 + r.stored);
        signal_set()->set_clock_name("old_clk", r.stored);
        trigger()->set_storage_qualifier_port("old_port", r.stored);
        manager()->set_clock(QStringLiteral("clk"), r.type);
        manager()->set_storage_qualifier_input_port(QStringLiteral("port"), r.type);
        EXPECT_STREQ(signal_set()->get_clock_name(), "clk");
        EXPECT_EQ(signal_set()->is_clock_source_post_fitting(), r.expected);
        EXPECT_STREQ(trigger()->get_storage_qualifier_port(), "port");
        EXPECT_EQ(trigger()->is_storage_qualifier_port_post_fitting(), r.expected);
    }

    // The same name with another choice is a change of its own.
    signal_set()->set_clock_name("clk", false);
    take_hints();
    manager()->set_clock(QStringLiteral("clk"), RURU_POST_FITTING);
    EXPECT_TRUE(signal_set()->is_clock_source_post_fitting());
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{RECHECK, MODIFIED}));

    // An empty clock is ignored; an empty port is stored like any other text.
    manager()->set_clock(QString(), RURU_PRE_SYNTHESIS);
    EXPECT_STREQ(signal_set()->get_clock_name(), "clk");
    manager()->set_storage_qualifier_input_port(QString());
    // The stored empty text reads back as a null pointer, so readers of the port have to be ready
    // for null.
    EXPECT_EQ(trigger()->get_storage_qualifier_port(), nullptr);
}

// In data mode the manager reports the clock as not post-fitting although the stored flag is set.
// The setter must therefore keep the flag of the signal set and not take over what the manager
// reports, or setting the clock would silently drop it.
TEST_F(SettingSettersTest, SettingTheClockFromTheDataTabKeepsItsPostFittingFlag)
{
    signal_set()->set_clock_name("clk", true);
    rebuild_tabs();
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    ASSERT_TRUE(manager()->is_data_mode(-1));
    // Shows the difference: the host flag was set to true above, and the manager still answers
    // false on this tab.
    ASSERT_FALSE(manager()->is_clock_post_fitting());

    manager()->set_clock(QStringLiteral("clk"));  // same clock, flag kept: nothing to do
    EXPECT_EQ(undo_steps(), 0);
    manager()->set_clock(QStringLiteral("clk2"));
    EXPECT_STREQ(signal_set()->get_clock_name(), "clk2");
    EXPECT_TRUE(signal_set()->is_clock_source_post_fitting());
}

// A clock can't stay a tapped node. Setting it shows a message, removes the node from the trigger
// and the signal set, and clears the clock's invalid mark, all in one undo step.
TEST_F(SettingSettersTest, AClockThatIsATappedNodeLeavesTheNodeListInTheSameStep)
{
    ASSERT_GE(trigger()->insert("clk", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), 0);
    ASSERT_GE(trigger()->insert("data", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), 0);
    // Set by hand so that the clearing of the mark can be seen afterwards.
    signal_set()->set_clock_invalid(true);
    const int messages = int(host_test::messages().size());
    take_hints();

    manager()->set_clock(QStringLiteral("clk"));
    ASSERT_EQ(int(host_test::messages().size()), messages + 1);
    const host_test::MESSAGE_RECORD& shown = host_test::messages().back();
    EXPECT_EQ(shown.id, "ORURU_CLK_CONFLICT");
    EXPECT_NE(shown.text.find("\"clk\""), std::string::npos);
    EXPECT_EQ(trigger()->find_node("clk"), -1);
    EXPECT_EQ(signal_set()->find_node("clk"), -1);
    // The node "data" stays; the conflict removes no more than the clock itself.
    EXPECT_EQ(trigger()->get_node_count(), 1);
    EXPECT_STREQ(signal_set()->get_clock_name(), "clk");
    EXPECT_FALSE(signal_set()->is_clock_invalid());
    // The hint for the changed node list comes before the two of the stored clock.
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x20000001, RECHECK, MODIFIED}));
    EXPECT_EQ(undo_steps(), 1);

    manager()->on_edit_undo();
    // The node returns to its old index 0 together with the unset clock. Two separate steps would
    // leave one half of the change in place.
    EXPECT_EQ(trigger()->find_node("clk"), 0);
    EXPECT_EQ(signal_set()->get_clock_name(), nullptr);
}

// With segments on, a size above half the new depth is cut to that half, so at least two segments
// fit. Going from 1024 to 512 turns 512 into 256, while 1 K leaves 512 alone because it is exactly
// half. Without segments the size isn't touched.
TEST_F(SettingSettersTest, ANewSampleDepthKeepsSegmentsInsideIt)
{
    struct Row { bool segmented; int size; int from; const char* to; int expected_size; };
    const Row rows[] = {
        {true, 512, 1024, "512", 256},
        {true, 512, 2048, "1 K", 512},
        {true, 512, 1024, "64", 32},
        {true, 128, 1024, "0", 0},     // no samples: half of nothing, no segments
        {false, 512, 1024, "512", 512},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.to);
        signal_set()->set_sample_depth(r.from);
        trigger()->set_trigger_type(r.segmented ? SDR_TRIGGER_SEGMENTED : SDR_TRIGGER_NORMAL);
        trigger()->set_segment_size(r.size);
        // Read after the direct host calls, so the difference covers the manager's call alone.
        const int steps = undo_steps();
        manager()->set_sample_depth(QString::fromLatin1(r.to));
        EXPECT_EQ(signal_set()->get_sample_depth(), manager()->convert_to_sample_depth_int(QString::fromLatin1(r.to)));
        EXPECT_EQ(trigger()->get_segment_size(), r.expected_size);
        // Depth and segment size change in the same step, so one undo can't leave a size that
        // doesn't fit the depth.
        EXPECT_EQ(undo_steps(), steps + 1);
    }

    // From 64 to 128 marks the setup but asks no pane to rebuild; to and from 0 does.
    signal_set()->set_sample_depth(64);
    take_hints();
    manager()->set_sample_depth(QStringLiteral("128"));
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{RECHECK, MODIFIED}));
    signal_set()->set_sample_depth(0);
    manager()->set_sample_depth(QStringLiteral("64"));
    // Starting from 0 brings the rebuild hint, although 64 samples asked for none as the starting
    // point above.
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{REBUILD, RECHECK, MODIFIED}));

    // Depths the host does not take, and empty texts, change nothing.
    for (const char* text : {"", "32", "256 K", "-64"}) {
        SCOPED_TRACE(text);
        manager()->set_sample_depth(QString::fromLatin1(text));
        EXPECT_EQ(signal_set()->get_sample_depth(), 64);
    }
    EXPECT_TRUE(take_hints().empty());
    // Refused depths are filtered out before the host is called; passing them on would leave a
    // contract warning.
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

TEST_F(SettingSettersTest, SegmentCountOfZeroSetsNoSegments)
{
    // Depth 0 offers only "0 segments": the size becomes 0, one undo step, marked modified.
    signal_set()->set_sample_depth(0);
    take_hints();
    // The text gives a count of zero and no sample size, which must not end in a division or a
    // leftover size.
    manager()->set_number_of_segments(QStringLiteral("0 segments"));
    EXPECT_EQ(trigger()->get_segment_size(), 0);
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{RECHECK, MODIFIED}));
    QString text;
    EXPECT_TRUE(manager()->get_number_of_segments(&text, -1));
    // The count is followed by two blanks and no size text, unlike the form with segments, "2  64
    // sample segments".
    EXPECT_EQ(text, QStringLiteral("0  "));

    // The same size again changes nothing; with samples, a count makes segments again.
    manager()->set_number_of_segments(QStringLiteral("0 segments"));
    EXPECT_EQ(undo_steps(), 1);
    // Samples come first: the 128 samples make room for two segments of 64. This direct call adds
    // no undo step, so the count below rises by one only for the segments.
    signal_set()->set_sample_depth(128);
    manager()->set_number_of_segments(QStringLiteral("2  64 sample segments"));
    EXPECT_EQ(trigger()->get_segment_size(), 64);
    EXPECT_EQ(undo_steps(), 2);
    // Undo brings back the setup without segments.
    manager()->on_edit_undo();
    EXPECT_EQ(trigger()->get_segment_size(), 0);
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

TEST_F(SettingSettersTest, StateBasedStorageQualifierNeedsTheStateBasedFlow)
{
    // The flow is still sequential in a new setup, so the choice is refused with a message.
    manager()->set_storage_qualifier_type(QStringLiteral("State-based"));
    ASSERT_FALSE(host_test::messages().empty());
    EXPECT_EQ(host_test::messages().back().id, "ORURU_STATE_BASED_STORAGE_QUALIFIER_NOT_AVAILABLE");
    // The form's refresh hint alone: nothing was stored, so neither the recheck nor the modified
    // hint may appear.
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{0x20000004}));
    EXPECT_EQ(trigger()->get_storage_qualifier_type(), SDR_SQTYPE_CONTINUOUS);
    EXPECT_EQ(undo_steps(), 0);

    // Levels 1 and 3 of three advanced: Data, Setup, two advanced tabs, then the flow tab.
    trigger()->set_trigger_level(3);
    trigger()->set_trigger_level_basic_condition(0, false);
    trigger()->set_trigger_level_basic_condition(2, false);
    // With the flow state-based the same text is accepted.
    trigger()->set_state_machine_flow_control(true);
    // The message of the refusal stays in the list, so a new one is recognised by the size and not
    // by an empty list.
    const size_t messages = host_test::messages().size();
    manager()->set_storage_qualifier_type(QStringLiteral("State-based"));
    EXPECT_EQ(host_test::messages().size(), messages);
    EXPECT_EQ(trigger()->get_storage_qualifier_type(), SDR_SQTYPE_STATE_BASED);
    // Tabs count from 0: Data is 0, Setup 1, the two advanced levels 2 and 3, and the flow tab 4.
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 4);
    EXPECT_EQ(take_hints(), (std::vector<unsigned>{REBUILD, RECHECK, MODIFIED}));
}

TEST_F(SettingSettersTest, AnUnknownStorageQualifierTextChangesNothing)
{
    // A type other than the default, so that a fallback to continuous would be noticed.
    trigger()->set_storage_qualifier_type(SDR_SQTYPE_CONDITIONAL);
    host_test::expect_internal_error("mode != SDR_SQTYPE_INVALID_TYPE");
    manager()->set_storage_qualifier_type(QStringLiteral("Sometimes"));
    EXPECT_EQ(trigger()->get_storage_qualifier_type(), SDR_SQTYPE_CONDITIONAL);
    EXPECT_TRUE(take_hints().empty());
    EXPECT_EQ(undo_steps(), 0);
}

// Changing the flow selects the flow tab, whose index depends on how many advanced tabs stand
// before it.
TEST_F(SettingSettersTest, SwitchingTheFlowControlMakesTheFlowTabActive)
{
    trigger()->set_trigger_level(3);
    trigger()->set_trigger_level_basic_condition(0, false);
    trigger()->set_trigger_level_basic_condition(2, false);
    trigger()->set_storage_qualifier_type(SDR_SQTYPE_START_STOP);
    trigger()->set_storage_qualifier_level_basic_condition(1, false);  // Start is advanced

    // The setup is sequential already, so this makes no step.
    manager()->set_trigger_flow_control(QStringLiteral("Sequential"));
    EXPECT_EQ(undo_steps(), 0);
    manager()->set_trigger_flow_control(QStringLiteral("State-based"));
    EXPECT_TRUE(trigger()->is_state_machine_flow_control());
    // Data 0, Setup 1, levels 1 and 3 at 2 and 3, the advanced Start condition at 4, and so the
    // flow tab at 5.
    EXPECT_EQ(manager()->get_int_state(-1, "active tab", -1), 5);

    // Any other text means sequential.
    manager()->set_trigger_flow_control(QStringLiteral("state-based"));
    EXPECT_FALSE(trigger()->is_state_machine_flow_control());
    // Switching to state-based and back are the two steps; the first call added none.
    EXPECT_EQ(undo_steps(), 2);
}

TEST_F(SettingSettersTest, LevelCountsOutsideOneToTenNeverReachTheHost)
{
    // Zero, text that is no number, one above the limit, a negative number and an empty text.
    for (const char* text : {"0", "abc", "11", "-1", ""}) {
        SCOPED_TRACE(text);
        manager()->set_trigger_level(QString::fromLatin1(text));
        EXPECT_EQ(trigger()->get_trigger_level(), 1);
    }
    manager()->set_trigger_level(QStringLiteral("10"));
    EXPECT_EQ(trigger()->get_trigger_level(), 10);
    // The five refused texts left no steps behind; the one step belongs to the accepted upper
    // limit 10.
    EXPECT_EQ(undo_steps(), 1);
    EXPECT_TRUE(host_test::contract_warnings().empty());
}

// Follows the same rule as the clock: an explicit choice wins over the stored flag, and
// RURU_KEEP_FLAG leaves it as it was.
TEST_F(SettingSettersTest, TriggerInNodeHonoursTheFinderChoice)
{
    struct Row { RURU_IS_POST_FITTING_TYPE type; bool stored; bool expected; };
    const Row rows[] = {
        {RURU_POST_FITTING, false, true}, {RURU_PRE_SYNTHESIS, true, false},
        {RURU_KEEP_FLAG, true, true}, {RURU_KEEP_FLAG, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.type) * 10 + r.stored);
        // The old source has another name, so the call is a change in every row, including those
        // that keep the flag.
        signal_set()->set_trigger_in_source("old", true, r.stored);
        manager()->set_trigger_in_node(QStringLiteral("node"), r.type);
        EXPECT_STREQ(signal_set()->get_trigger_in_source(), "node");
        EXPECT_TRUE(signal_set()->is_trigger_in_node());
        EXPECT_EQ(signal_set()->is_trigger_in_post_fitting(), r.expected);
    }
}

// The pin setters compare the name alone. An equal name ends the call before the node mark is
// changed, so the target stays a node; turning it into a pin takes a different name.
TEST_F(SettingSettersTest, APinEqualToTheStoredTargetDoesNothingEvenWhenItWasANode)
{
    signal_set()->set_trigger_out_target("out", true);
    signal_set()->set_trigger_in_source("in", true, false);
    manager()->set_trigger_out_pin(QStringLiteral("out"));
    manager()->set_trigger_in_pin(QStringLiteral("in"));
    EXPECT_TRUE(signal_set()->is_trigger_out_node());
    EXPECT_TRUE(signal_set()->is_trigger_in_node());
    EXPECT_EQ(undo_steps(), 0);
    EXPECT_TRUE(take_hints().empty());
}

// The lists of types and names treat an index past their end differently: the type setter refuses
// it with an internal error, the name setter lengthens its list.
TEST_F(SettingSettersTest, StateTypesAndNamesStayInsideTheirLists)
{
    // A sequential trigger has no flow object.
    host_test::expect_internal_error("ruru_state_machine_object != NULL");
    EXPECT_EQ(manager()->get_state_machine_object(-1), nullptr);
    // Without a flow object no name is a state name, not even a default one.
    EXPECT_FALSE(manager()->is_state_name(QStringLiteral("ST1"), -1));

    trigger()->set_state_machine_flow_control(true);
    RURU_STATE_MACHINE_OBJECT* object = manager()->get_state_machine_object(-1);
    ASSERT_NE(object, nullptr);

    host_test::expect_internal_error("state >= 0 && state < object->m_state_types.size()");
    // The list of types is still empty, so even state 0 is out of range, and the refused call must
    // not add an entry.
    manager()->set_state_type(0, RURU_STATE_NORMAL);
    EXPECT_TRUE(object->m_state_types.isEmpty());
    // Reading past the end gives the type 0 instead of failing.
    EXPECT_EQ(manager()->get_state_type(5, -1), RURU_STATE_TYPE(0));
    object->m_state_types = {RURU_STATE_NORMAL, RURU_STATE_NORMAL};
    manager()->set_state_type(1, RURU_STATE_TYPE(1));
    EXPECT_EQ(manager()->get_state_type(1, -1), RURU_STATE_TYPE(1));
    EXPECT_EQ(manager()->get_state_type(0, -1), RURU_STATE_NORMAL);

    object->m_state_names = {QStringLiteral("IDLE")};
    // Index 3 in a list of one entry: the gap at 1 and 2 is filled with empty names, and an empty
    // name later falls back to the default one.
    manager()->set_state_name(3, QStringLiteral("DONE"));
    EXPECT_EQ(object->m_state_names,
              (QStringList{QStringLiteral("IDLE"), QString(), QString(), QStringLiteral("DONE")}));
    host_test::expect_internal_error("state >= 0");
    manager()->set_state_name(-1, QStringLiteral("X"));
    // The negative index is refused without touching the four entries.
    EXPECT_EQ(object->m_state_names.size(), 4);

    // Names: stored ones, else "ST" and the number.
    object->m_state_count = 3;
    EXPECT_TRUE(manager()->is_state_name(QStringLiteral("IDLE"), -1));
    EXPECT_TRUE(manager()->is_state_name(QStringLiteral("ST2"), -1));
    EXPECT_FALSE(manager()->is_state_name(QStringLiteral("DONE"), -1));  // state 4 of 3
    EXPECT_FALSE(manager()->is_state_name(QStringLiteral("idle"), -1));
    EXPECT_TRUE(take_hints().empty());
}

// Default names come from the counts set here, so a name is known only while its number lies
// within the count. Two levels make "condition2" known and "condition3" unknown.
TEST_F(SettingSettersTest, FlagCounterAndConditionNames)
{
    trigger()->set_flow_control_flag_count(2);
    trigger()->set_flow_control_counter_count(1);
    trigger()->set_trigger_level(2);
    EXPECT_EQ(manager()->get_flag_count(-1), 2);
    const char* flag = manager()->get_flag_name(1, -1, nullptr);
    ASSERT_NE(flag, nullptr);
    EXPECT_TRUE(manager()->is_flag_name(QString::fromUtf8(flag), -1));
    const char* counter = manager()->get_counter_name(0, -1, nullptr, nullptr);
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(manager()->is_counter_name(QString::fromUtf8(counter), -1));
    // Flags and counters are looked up separately; the name of a flag is not accepted as that of a
    // counter.
    EXPECT_FALSE(manager()->is_counter_name(QString::fromUtf8(flag), -1));
    EXPECT_TRUE(manager()->is_condition_name(QStringLiteral("condition2"), -1));
    EXPECT_FALSE(manager()->is_condition_name(QStringLiteral("condition3"), -1));  // level 3 of 2

    // A renamed level answers to its new name.
    EXPECT_TRUE(manager()->set_trigger_level_name(QStringLiteral("armed"), 0, -1));
    EXPECT_STREQ(manager()->get_trigger_level_name(0, -1), "armed");
    EXPECT_TRUE(manager()->is_condition_name(QStringLiteral("armed"), -1));
}

// Builds the objects of an advanced condition by hand and moves the counter's connection, to show
// that an existing counter counts as used only through the result object.
TEST_F(SettingSettersTest, CounterOperatorCountsOnlyWhenItFeedsTheFirstResult)
{
    // The host hands the root out under its own type, and the list of objects is reachable only
    // through the manager's type.
    auto* root = dynamic_cast<RURU_TRIGGER_OBJECT*>(trigger()->get_trigger_adv_condition_root(0));
    ASSERT_NE(root, nullptr);
    auto* other = new_object(RURU_OBJECT::RURU_INCREMENTAL_CONDITION);
    auto* result = new_object(RURU_OBJECT::RURU_RESULT);
    auto* counter = new_object(RURU_OBJECT::RURU_COUNTER_OPERATOR);
    root->m_objects = {other, result, counter};
    // The counter feeds the other condition here, which doesn't lead to the result object.
    other->attach(counter, false);
    EXPECT_FALSE(manager()->is_counter_operator_used());  // level 1 is basic

    trigger()->set_trigger_level_basic_condition(0, false);
    EXPECT_FALSE(manager()->is_counter_operator_used());  // feeds another object
    // The first connection stays, so feeding the result as well is enough.
    result->attach(counter, false);
    EXPECT_TRUE(manager()->is_counter_operator_used());
}

// Each getter falls back to the configuration while there is no log and switches to the log's own
// values once there is one. The answer of the depth and position getters tells which case applied.
TEST_F(SettingSettersTest, CapturedDataGivesDepthSegmentsPositionAndConnections)
{
    ASSERT_GE(trigger()->insert("a", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), 0);
    ASSERT_GE(trigger()->insert("b", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), 0);
    ASSERT_GE(trigger()->insert("t", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), 0);
    trigger()->set_capture_type(2, SDR_CAPTURE_TRIGGER);
    trigger()->sync_upon_capture_type_change();
    trigger()->set_trigger_type(SDR_TRIGGER_SEGMENTED);
    trigger()->set_segment_size(64);

    // No log yet: the configuration.
    int depth = 0;
    // Answers false yet fills in the configured depth, 128 in a new setup, so a caller must not
    // take false for an unset value.
    EXPECT_FALSE(manager()->get_data_sample_depth(&depth, -1));
    EXPECT_EQ(depth, 128);
    EXPECT_EQ(manager()->get_data_segment_size(), 64);
    int sample = -1;
    EXPECT_FALSE(manager()->get_trigger_position(&sample));
    // The position has no configured counterpart, so the -1 is overwritten with 0.
    EXPECT_EQ(sample, 0);
    EXPECT_FALSE(manager()->get_connection_status(0));

    ASSERT_TRUE(session()->create_new_log(0));
    // The log was made directly in the session, so the manager has to refresh what it keeps of the
    // session before its getters are asked again.
    manager()->refresh_tx_cache();
    SDR_DATA_LOG* log = session()->get_log_at(0);
    ASSERT_NE(log, nullptr);
    // The log gets values that differ from the configured 128 and 64, so the checks below can tell
    // where an answer came from.
    log->set_sample_depth(256);
    log->set_segment_size(32);
    log->set_data_trigger_position(10);
    // One captured bit on "a" is what makes node 0 count as connected; "b" gets none.
    log->set_wire_bit("a", 0, true);

    EXPECT_TRUE(manager()->get_data_sample_depth(&depth, -1));
    EXPECT_EQ(depth, 256);
    EXPECT_EQ(manager()->get_data_segment_size(), 32);
    EXPECT_TRUE(manager()->get_trigger_position(&sample));
    EXPECT_EQ(sample, 10);
    struct Row { int node; bool connected; };
    const Row rows[] = {{0, true}, {1, false}, {2, false}};  // b not captured, t has no data wire
    for (const Row& r : rows)
        EXPECT_EQ(manager()->get_connection_status(r.node), r.connected) << r.node;

    // While the log fills, nothing is connected.
    log->set_acquiring_data(true);
    EXPECT_FALSE(manager()->get_connection_status(0));
}

TEST_F(SettingSettersTest, LatencyDelayAndTextFormsOfTheDataSession)
{
    QString text;
    // The call succeeds even when the delay isn't known, and gives the word for it instead.
    EXPECT_TRUE(manager()->get_trigger_out_latency_delay(&text, -1));
    EXPECT_EQ(text, QStringLiteral("Unknown"));

    // A setup whose trigger knows its delay.
    const QString file = path("latency.lmx");
    ASSERT_TRUE(manager()->save_document(file.toUtf8().constData()));
    std::string lmx = host_test::canonical_text(session());
    const std::string tag = "<trigger name=\"trig_1\"";
    const size_t at = lmx.find(tag);
    ASSERT_NE(at, std::string::npos);
    // Puts the attribute right behind the trigger's name in the saved text. Writing and reopening
    // that text is how the test gets the value in.
    lmx.insert(at + tag.size(), " out_latency=\"0\"");
    ASSERT_TRUE(host_test::write_lmx(file.toStdString(), lmx));
    ASSERT_TRUE(manager()->open_document(file.toUtf8().constData()));
    EXPECT_TRUE(manager()->get_trigger_out_latency_delay(&text, -1));
    // A delay of 0 is a known value and must not be reported like a missing one.
    EXPECT_EQ(text, QStringLiteral("0 cycles"));

    // Asked for after the reopening, so that the name belongs to the document now open.
    const char* instance = manager()->get_instance();
    // The leading mark shows that the text is appended to what the caller passed and doesn't
    // replace it.
    QString names = QStringLiteral(">");
    manager()->get_signals_names(&names, instance, "set_1");
    EXPECT_EQ(names, QStringLiteral(">") + QString::fromStdString(signal_set()->get_data_signal_set()->to_string()));
    QString expression = QStringLiteral(">");
    manager()->get_trigger_expression(&expression, instance, "set_1", "trig_1");
    EXPECT_EQ(expression, QStringLiteral(">") + QString::fromStdString(trigger()->get_data_trigger()->to_string()));
    QString unknown = QStringLiteral("kept");
    // A signal set that doesn't exist, and then an instance that doesn't exist, must leave the
    // caller's text as it was.
    manager()->get_signals_names(&unknown, instance, "set_9");
    manager()->get_trigger_expression(&unknown, "nobody", "set_1", "trig_1");
    EXPECT_EQ(unknown, QStringLiteral("kept"));
}

TEST_F(SettingSettersTest, ResourceEstimateFollowsWidthsDepthAndLevels)
{
    ASSERT_GE(trigger()->insert("a", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), 0);
    ASSERT_GE(trigger()->insert("b", SDR_STYPE_INPUT, SDR_TAP_PRE_SYNTHESIS, false), 0);
    // Node "b" now serves the trigger alone, so it adds to the trigger width but not to the data
    // width.
    trigger()->set_capture_type(1, SDR_CAPTURE_TRIGGER);
    trigger()->sync_upon_capture_type_change();
    trigger()->set_trigger_level(3);
    signal_set()->set_sample_depth(1024);
    signal_set()->set_ram_type(SDR_RAM_PEBBLE);
    // Data width 1, trigger width 2.
    EXPECT_EQ(manager()->get_corvane_ram_type(-1), SDR_RAM_PEBBLE);
    // The depth of 1024 times the data width of 1.
    EXPECT_EQ(manager()->get_esb_usage(-1), 1024);
    // A base of 20, plus 8 for each trigger bit and level, 8 * 2 * 3 = 48, plus 2 for the single
    // data bit: 70 in all.
    EXPECT_EQ(manager()->get_le_usage(-1, DEV_FAMILY_ALPHA), 20 + 8 * 2 * 3 + 2 * 1);
    EXPECT_EQ(manager()->get_storage_qualifier_nodes_used(-1), 0);
}

}  // namespace
