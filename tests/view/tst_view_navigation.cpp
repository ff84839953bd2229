// Moving the master time bar through captured data: transitions of the selected rows, bus
// value searches forwards and backwards, the trigger, and the time texts of sample numbers
// and time units with the commands that switch them.

#include "view_fixture.h"

#include "host_test.h"
#include "ruru_time_units_dlg.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTimer>

#include <cstdlib>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

// Adds helpers to ViewFixture that put the view into a known state: data loaded, one bar or none,
// and a given selection. The tests read results back as the master's sample, the selection flags
// and the shown messages.
class ViewNavigationTest : public ViewFixture {
protected:
    // Opens the view, fills its session from the builder, then refreshes and lays out so that the
    // rows exist before a test addresses them by node number. The bars are cleared last, so a test
    // starts without a master. A failed ASSERT returns from this helper alone and the calling test
    // body goes on.
    void open_capture(const CAPTURE_BUILDER& capture, QSize size = QSize(1200, 400))
    {
        SETUP_INSTANCE instance;
        instance.rows = " ";
        open(instance, size);
        ASSERT_NE(capture.build(manager()->get_tx_session(), 0), nullptr);
        manager()->refresh_data_log_cache();
        show_tab(0);
        relayout();
        view()->reset_timebars();
    }
    // Clears first, so the listed nodes become the whole selection and an empty list selects
    // nothing.
    void select(std::initializer_list<int> nodes)
    {
        view()->select_all_items(false);
        for (int node : nodes)
            view()->select_item(node, true);
    }
    // One flag per node, indexed by node number. The count for -1 includes group members, so
    // transition_capture() yields 6 flags and bus_capture() 7, with the group row and its members
    // apart.
    std::vector<bool> selection()
    {
        std::vector<bool> flags;
        for (int node = 0; node < manager()->get_node_count(-1); ++node)
            flags.push_back(view()->is_item_selected(node));
        return flags;
    }
    // Clears the bars first, so the inserted one is alone and sits at index 0, where master()
    // reads it.
    void set_master(int sample)
    {
        view()->reset_timebars();
        ASSERT_TRUE(view()->insert_timebar(sample));
    }
    // Gives -1 when there is no bar, so a missing master cannot be taken for one at sample 0.
    int master() const { return view()->get_timebar_count() > 0 ? view()->get_timebars()[0] : -1; }
    // Texts of the messages shown since the last call.
    std::vector<std::string> take_messages()
    {
        // The texts are copied before reset() empties the record. Tests also call this and drop
        // the result, so that earlier messages don't reach the next check.
        std::vector<std::string> texts;
        for (const host_test::MESSAGE_RECORD& m : host_test::messages())
            texts.push_back(m.text);
        host_test::reset();
        return texts;
    }
};

// ---- time texts ------------------------------------------------------------------------------

struct TIME_TEXT_CASE {
    // Together with the unit this is either a period or a frequency: 100 ns and 10 MHz both make a
    // sample 100ns long, so 25 samples read "2.5us" for either.
    double number;
    const char* unit;
    bool time_units;
    int value;
    // Asks for a signed distance. Zero then gets a plus as well: "+0ns" with time units, "+0"
    // without.
    bool relative;
    // Marks the value as a count rather than a stretch of time, so it stays a bare number even
    // while time units are on: 7 gives "7", not "700ns".
    bool is_count;
    const char* text;
};
// The unit grows until the number is short, with seconds as the largest: 10000 samples of 100ns
// read "1ms", but 5000 samples of 1s stay "5000s". At most two decimals show: 12345 samples of
// 100ns are 1.2345ms and read "+1.23ms", while 1234 samples keep "123.4us". An absolute zero has
// no unit.
constexpr TIME_TEXT_CASE TIME_TEXT_CASES[] = {
    {100.0, "ns", true, 25, false, false, "2.5us"},  {100.0, "ns", true, 3, false, false, "300ns"},
    {100.0, "ns", true, -3, true, false, "-300ns"},  {100.0, "ns", true, 0, true, false, "+0ns"},
    {100.0, "ns", true, 10000, false, false, "1ms"}, {100.0, "ns", true, 1, false, false, "100ns"},
    {100.0, "ns", true, 0, false, false, "0"},       {100.0, "ns", true, 3, true, false, "+300ns"},
    {10.0, "MHz", true, 25, false, false, "2.5us"},  {10.0, "MHz", true, 1, false, false, "100ns"},
    {1.0, "ns", true, 1, false, false, "1ns"},       {0.001, "ns", true, 1, false, false, "1ps"},
    {100.0, "ns", true, 7, false, true, "7"},        {100.0, "ns", true, 7, true, true, "+7"},
    {100.0, "ns", true, 0, true, true, "+0"},        {100.0, "ns", false, 0, true, false, "+0"},
    {100.0, "ns", false, 25, false, false, "25"},    {100.0, "ns", false, -25, true, false, "-25"},
    {1.0, "s", true, 5000, false, false, "5000s"},   {100.0, "ns", true, 1234, false, false, "123.4us"},
    {100.0, "ns", true, 12345, true, false, "+1.23ms"},
};

TEST_F(ViewNavigationTest, TimeTextsOfSampleDistancesAndCounts)
{
    for (const TIME_TEXT_CASE& c : TIME_TEXT_CASES) {
        SCOPED_TRACE(std::string(c.text) + " from " + std::to_string(c.value) + " at " + std::to_string(c.number)
                     + c.unit);
        // Set again for every row of the table, because the view keeps the clock and the mode of
        // the row before.
        view()->set_time_units(c.time_units, c.number, QString::fromLatin1(c.unit));
        QString text;
        EXPECT_TRUE(view()->get_time_units_string(&text, c.value, c.relative, c.is_count));
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

// ---- transitions -----------------------------------------------------------------------------

// Nodes: 0 "fast" toggles every 4 samples, 1 "slow" every 10, 2 the group "v" (2 members,
// 3 and 4) stepping every 6, 5 "flat" never.
CAPTURE_BUILDER transition_capture()
{
    // Within the 64 samples "fast" changes at 4, 8, ... 60, "slow" at 10, 20, ... 60 and "v" at 6,
    // 12, ... 60. Node 3 is the high bit of "v" and first changes at 12; node 4 is the low bit and
    // changes at each step.
    return CAPTURE_BUILDER(64)
        .bit("fast", CAPTURE_PATTERN::clock(4))
        .bit("slow", CAPTURE_PATTERN::clock(10))
        .bus("v", 2, CAPTURE_PATTERN::counter(0, 1, 6))
        .bit("flat", CAPTURE_PATTERN::constant(0));
}

struct TRANSITION_CASE {
    // Rows whose transitions count; when empty, the transitions of all rows do.
    std::vector<int> selected;
    int from;
    bool next;
    // Where the master must end up. With no transition left in the direction of travel that is the
    // depth, 64, going forwards and 0 going backwards.
    int to;
};

// The starting sample itself does not count: from 30, where "slow" has an edge, a step back on row
// 1 goes to 20. With several rows the nearest edge wins: from 9 with rows 0 and 1 selected, 10
// from "slow" comes before 12 from "fast".
TEST_F(ViewNavigationTest, TransitionsOfAllRowsOrOnlyTheSelectedOnesLeaveTheSelectionAlone)
{
    open_capture(transition_capture());
    ASSERT_EQ(manager()->get_node_count(-1), 6);
    const TRANSITION_CASE cases[] = {
        {{}, 0, true, 4},     {{}, 4, true, 6},      {{}, 30, false, 28},  {{1}, 0, true, 10},
        {{1}, 30, false, 20}, {{2}, 0, true, 6},     {{2}, 13, false, 12}, {{3}, 0, true, 12},
        {{4}, 7, true, 12},   {{0, 1}, 9, true, 10}, {{5}, 0, true, 64},   {{5}, 40, false, 0},
        {{1}, 60, true, 64},  {{0}, 64, false, 60},
    };
    for (const TRANSITION_CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + (c.next ? " next" : " previous"));
        set_master(c.from);
        select({});
        for (int node : c.selected)
            view()->select_item(node, true);
        // Taken before the step, because an empty selection makes the command look at all rows and
        // this must not leave them selected.
        const std::vector<bool> before = selection();
        if (c.next)
            view()->on_next_transition();
        else
            view()->on_previous_transition();
        EXPECT_EQ(master(), c.to);
        EXPECT_EQ(selection(), before);
        // The step moves the existing bar and does not add a second one.
        EXPECT_EQ(view()->get_timebar_count(), 1);
    }
}

TEST_F(ViewNavigationTest, TransitionsStopAtTheEndsAndWhereValidDataEnds)
{
    // The level is constant and samples 20 to 24 are invalid, so the stops inside the capture come
    // from validity alone.
    open_capture(CAPTURE_BUILDER(64).bit("flat", CAPTURE_PATTERN::constant(1)).invalid(20, 5));
    set_master(0);
    view()->on_next_transition();
    EXPECT_EQ(master(), 20);  // the first invalid sample after a valid one
    // Valid data starts again, whatever level the invalid samples hold.
    view()->on_next_transition();
    EXPECT_EQ(master(), 25);
    view()->on_next_transition();
    // No change follows 25, so the master goes to the depth, one past the last sample.
    EXPECT_EQ(master(), 64);
    view()->on_next_transition();  // at the depth nothing moves
    EXPECT_EQ(master(), 64);
    view()->on_previous_transition();
    EXPECT_EQ(master(), 25);
    view()->on_previous_transition();
    EXPECT_EQ(master(), 20);
    set_master(0);
    view()->on_previous_transition();
    EXPECT_EQ(master(), 0);
    // Without a bar nothing is inserted.
    view()->reset_timebars();
    view()->on_next_transition();
    EXPECT_EQ(view()->get_timebar_count(), 0);
}

// The last edges lie at 60, so one step from there reaches the depth. No further step forwards is
// possible then, while the way back stays open.
TEST_F(ViewNavigationTest, TheHeaderButtonsFollowTheMasterAfterAStep)
{
    open_capture(transition_capture());
    set_master(60);
    view()->on_next_transition();
    EXPECT_EQ(master(), 64);
    EXPECT_FALSE(view()->get_next_transition_button()->isEnabled());
    EXPECT_TRUE(view()->get_previous_transition_button()->isEnabled());
}

// ---- bus value search ------------------------------------------------------------------------

// Node 0 "x", node 1 the group "v" of four members (2..5) holding 3, 5, 9, 5, 3, 7, 5, 0 in
// turn, 8 samples each (depth 64), node 6 "y".
CAPTURE_BUILDER bus_capture()
{
    // Run k of the sequence covers samples 8k to 8k+7. So 5 is held at 8-15, 24-31 and 48-55, 9 at
    // 16-23, 7 at 40-47 and 0 at 56-63; the expected positions in the searches below are ends of
    // these runs.
    return CAPTURE_BUILDER(64)
        .bit("x", CAPTURE_PATTERN::clock(3))
        .bus("v", 4, CAPTURE_PATTERN::sequence({3, 5, 9, 5, 3, 7, 5, 0}, 8))
        .bit("y", CAPTURE_PATTERN::constant(0));
}

TEST_F(ViewNavigationTest, FindNextAndPreviousStepThroughTheSamplesHoldingTheValue)
{
    open_capture(bus_capture());
    view()->set_find_bus(1, QStringLiteral("5"), SDR_GTYPE_HEXADECIMAL, false);
    // Without a bar the master is inserted at 0 and the search starts on it.
    view()->on_find_next_bus_value();
    EXPECT_EQ(master(), 8);
    // Again: from one past the match.
    view()->on_find_next_bus_value();
    EXPECT_EQ(master(), 9);
    // 15 is the last sample of the first run of 5. The search goes on from 16, passes the run of 9
    // and stops at 24, the start of the next run.
    set_master(15);
    view()->on_find_next_bus_value();
    EXPECT_EQ(master(), 24);
    // Going back from 24 passes the run of 9 again and meets the near end of the earlier run, 15,
    // not its start at 8.
    view()->on_find_previous_bus_value();
    EXPECT_EQ(master(), 15);
    set_master(32);
    view()->on_find_previous_bus_value();
    EXPECT_EQ(master(), 31);
    EXPECT_TRUE(take_messages().empty());
    // The bus row is selected alone.
    std::vector<bool> only_bus(7, false);
    // Index 1 is the group row; its four members at 2 to 5 must stay unselected.
    only_bus[1] = true;
    EXPECT_EQ(selection(), only_bus);
}

TEST_F(ViewNavigationTest, AValueThatDoesNotFollowLeavesTheMasterAndSaysSo)
{
    open_capture(bus_capture());
    view()->set_find_bus(1, QStringLiteral("9"), SDR_GTYPE_HEXADECIMAL, false);
    // The 9s end at 23, so nothing follows from 30. The search does not wrap round to the start,
    // but going backwards from the same place finds 23.
    set_master(30);
    take_messages();
    view()->on_find_next_bus_value();
    EXPECT_EQ(master(), 30);
    EXPECT_EQ(take_messages(), std::vector<std::string>{"Bus value not found."});
    view()->on_find_previous_bus_value();
    EXPECT_EQ(master(), 23);
    // A value the bus never holds, in both directions.
    view()->set_find_bus(1, QStringLiteral("F"), SDR_GTYPE_HEXADECIMAL, true);
    // find_bus_value() takes the pattern as binary digits, one per member of the bus, whereas
    // set_find_bus() is given the text in the stated radix: "F" there is "1111" here.
    EXPECT_FALSE(view()->find_bus_value(QStringLiteral("1111"), true));
    EXPECT_FALSE(view()->find_bus_value(QStringLiteral("1111"), false));
    EXPECT_EQ(master(), 23);
    EXPECT_EQ(take_messages().size(), 2u);
}

TEST_F(ViewNavigationTest, FindPreviousWithoutABarStartsAtTheLastSample)
{
    open_capture(bus_capture());
    // No bar exists yet after open_capture(). The value 0 fills the final run, 56 to 63, so a
    // match on 63 shows that the last sample itself is examined.
    view()->set_find_bus(1, QStringLiteral("0"), SDR_GTYPE_HEXADECIMAL, true);
    view()->on_find_previous_bus_value();
    EXPECT_EQ(master(), 63);
    view()->reset_timebars();
    view()->set_find_bus(1, QStringLiteral("7"), SDR_GTYPE_HEXADECIMAL, true);
    view()->on_find_previous_bus_value();
    EXPECT_EQ(master(), 47);
    // From the depth (one past the last sample) the search starts on the last sample too.
    set_master(64);
    view()->set_find_bus(1, QStringLiteral("0"), SDR_GTYPE_HEXADECIMAL, true);
    view()->on_find_previous_bus_value();
    EXPECT_EQ(master(), 63);
}

TEST_F(ViewNavigationTest, InvalidSamplesAreNeverAMatch)
{
    // The only 9s lie in an invalid stretch.
    open_capture(CAPTURE_BUILDER(64)
                     .bus("v", 4, CAPTURE_PATTERN::sequence({3, 5, 9, 5, 3, 7, 5, 0}, 8))
                     .invalid(16, 8));
    // The bus is the sole row added here, so its group is node 0, not node 1 as in bus_capture().
    view()->set_find_bus(0, QString(), SDR_GTYPE_HEXADECIMAL, false);
    set_master(0);
    take_messages();
    EXPECT_FALSE(view()->find_bus_value(QStringLiteral("1001"), true));
    EXPECT_EQ(master(), 0);
    EXPECT_EQ(take_messages(), std::vector<std::string>{"Bus value not found."});
    // From inside an invalid stretch the first valid match follows it.
    view()->set_find_bus(0, QString(), SDR_GTYPE_HEXADECIMAL, false);
    EXPECT_TRUE(view()->find_bus_value(QStringLiteral("0101"), true));
    EXPECT_EQ(master(), 8);
    // Sample 20 lies in the invalid stretch 16 to 23, and the run of 5 at 24 is the first valid
    // match after it.
    set_master(20);
    view()->set_find_bus(0, QString(), SDR_GTYPE_HEXADECIMAL, false);
    EXPECT_TRUE(view()->find_bus_value(QStringLiteral("0101"), true));
    EXPECT_EQ(master(), 24);
}

TEST_F(ViewNavigationTest, FindNextStopsWhenTheSearchedRowIsNoLongerABus)
{
    open_capture(bus_capture());
    set_master(5);
    take_messages();
    // A single bit, a member of the group, another single bit and a number beyond the 7 nodes:
    // none of them is a bus row.
    for (int node : {0, 3, 6, 40}) {
        view()->set_find_bus(node, QStringLiteral("5"), SDR_GTYPE_HEXADECIMAL, true);
        view()->on_find_next_bus_value();
        view()->on_find_previous_bus_value();
        EXPECT_EQ(master(), 5) << node;
        EXPECT_FALSE(view()->on_update_find_next_bus_value()) << node;
    }
    // The repeat commands do nothing silently here, while find_bus_value() below reports the same
    // condition with a message.
    EXPECT_TRUE(take_messages().empty());
    // The value dialog's own search says there is no bus data.
    view()->set_find_bus(3, QString(), SDR_GTYPE_HEXADECIMAL, true);
    EXPECT_FALSE(view()->find_bus_value(QStringLiteral("0101"), true));
    EXPECT_EQ(take_messages(), std::vector<std::string>{"Bus data not found."});
}

TEST_F(ViewNavigationTest, FindBusValueWithoutASelectedBusAsksForOne)
{
    open_capture(bus_capture());
    // Row 0 is a single bit, so there is a selection but no bus in it.
    select({0});
    take_messages();
    view()->on_find_bus_value();
    EXPECT_EQ(take_messages(),
              std::vector<std::string>{"Please select a bus before using the Find Bus Value command."});
    // The master was inserted at 0 first.
    EXPECT_EQ(master(), 0);
}

TEST_F(ViewNavigationTest, SearchEnablersNeedAPaintedBusWithData)
{
    open_capture(bus_capture());
    QImage image(view()->size(), QImage::Format_RGB32);
    // Draws the view into an image, since the enablers depend on rows that have been painted.
    view()->render(&image);
    EXPECT_TRUE(view()->on_update_find_bus_value());
    EXPECT_FALSE(view()->on_update_find_next_bus_value());  // no search yet
    view()->set_find_bus(1, QStringLiteral("5"), SDR_GTYPE_HEXADECIMAL, false);
    EXPECT_TRUE(view()->on_update_find_next_bus_value());
    EXPECT_TRUE(view()->on_update_find_previous_bus_value());
}

// ---- trigger, sample numbers, time units -----------------------------------------------------

TEST_F(ViewNavigationTest, CentringOnTheTriggerOnlyWhenItWouldScroll)
{
    open_capture(CAPTURE_BUILDER(4096).bit("a", CAPTURE_PATTERN::clock(3)).trigger(3000));
    EXPECT_FALSE(view()->on_update_center_on_trigger());  // all samples shown
    // 256 of the 4096 samples in view.
    for (int i = 0; i < 4; ++i) {
        // Each doubling halves the samples in view: 4096 / 2 / 2 / 2 / 2 = 256.
        view()->set_zoom_level(double(view()->get_zoom_level()) * 2);
        view()->zoom_in_fudge_factor();
    }
    relayout();
    // Scrolls to the left end, which puts the trigger at 3000 well outside the 256 samples in view
    // and gives the command something to scroll.
    view()->get_horizontal_scroll_bar()->setValue(0);
    ASSERT_TRUE(view()->on_update_center_on_trigger());
    view()->on_center_on_trigger();
    const int first = view()->get_first_transition();
    const int last = view()->get_last_transition();
    EXPECT_LE(first, 3000);
    EXPECT_GE(last, 3000);
    // One sample of slack covers the integer halving and a window without an exact middle sample.
    EXPECT_LE(std::abs((first + last) / 2 - 3000), 1);
    // With the trigger already centred the command would not scroll, so it is disabled again.
    EXPECT_FALSE(view()->on_update_center_on_trigger());
}

TEST_F(ViewNavigationTest, SampleNumbersAndTimeUnitsAreCheckedAndEnabledWithData)
{
    SETUP_INSTANCE instance;
    instance.rows = " ";
    // A depth of 0 opens the instance without samples, the state in which both commands must be
    // disabled and unchecked.
    instance.signal_set_attrs = "depth=\"0\"";
    open(instance);
    QAction* samples = manager()->get_action(609);
    QAction* times = manager()->get_action(610);
    // The action states are refreshed by this call, so it is repeated after every change before
    // they are looked at.
    view()->on_update_waveform_menu();
    EXPECT_FALSE(samples->isEnabled());
    EXPECT_FALSE(times->isEnabled());
    EXPECT_FALSE(samples->isChecked());
    EXPECT_FALSE(times->isChecked());

    ASSERT_NE(CAPTURE_BUILDER(64).bit("a", CAPTURE_PATTERN::clock(3)).build(manager()->get_tx_session(), 0),
              nullptr);
    manager()->refresh_data_log_cache();
    show_tab(0);
    view()->on_update_waveform_menu();
    EXPECT_TRUE(samples->isCheckable());
    EXPECT_TRUE(times->isCheckable());
    // Time Units comes back with the data, as Sample Numbers does.
    EXPECT_TRUE(samples->isEnabled());
    EXPECT_TRUE(times->isEnabled());
    EXPECT_TRUE(samples->isChecked());
    EXPECT_FALSE(times->isChecked());

    view()->set_time_units(true, 100.0, QStringLiteral("ns"));
    view()->on_update_waveform_menu();
    EXPECT_FALSE(samples->isChecked());
    EXPECT_TRUE(times->isChecked());
    // The two commands exclude each other: choosing sample numbers turns the time units off.
    view()->on_sample_numbers();
    EXPECT_FALSE(view()->is_showing_time_units());
}

TEST_F(ViewNavigationTest, TheTimeUnitsDialogSetsTheClockAndTurnsTimesOn)
{
    open_capture(CAPTURE_BUILDER(64).bit("a", CAPTURE_PATTERN::clock(3)));
    // on_time_units() does not return until its modal dialog closes. The timer must therefore be
    // queued first; it fires in the dialog's own event loop, fills in the fields and accepts.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<RURU_TIME_UNITS_DLG*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->set_time_units_number(10.0);
        dialog->set_time_units_string(QStringLiteral("MHz"));
        dialog->accept();
    });
    view()->on_time_units();
    EXPECT_TRUE(view()->is_showing_time_units());
    QString text;
    view()->get_time_units_string(&text, 25, false, false);
    // 10 MHz makes a sample 100ns long, so 25 samples are 2.5us. This shows that both the number
    // and the unit were taken from the dialog.
    EXPECT_EQ(text, QStringLiteral("2.5us"));
}

}  // namespace

namespace {

TEST_F(ViewNavigationTest, FindNextReadsTheBusAgainAfterItsGroupChanged)
{
    // Four single bits holding 3, 5, 9, 5, 3, 7, 5, 0 (bit 3 first), grouped by hand.
    CAPTURE_BUILDER capture(64);
    // Adding bit 3 first makes it node 0 and so the high bit of the later group. For b = 3 the row
    // is 0, 0, 1, 0, 0, 0, 0, 0, since of the values only 9 has that bit set.
    for (int b = 3; b >= 0; --b) {
        std::vector<std::uint64_t> bits;
        for (std::uint64_t v : {3, 5, 9, 5, 3, 7, 5, 0})
            bits.push_back((v >> b) & 1);
        capture.bit("b" + std::to_string(b), CAPTURE_PATTERN::sequence(bits, 8));
    }
    open_capture(capture);
    // The arguments are the first and the last node, both included, so 0 and 3 give four members.
    ASSERT_TRUE(manager()->group_node(0, 3));
    relayout();
    ASSERT_TRUE(view()->is_parent_item(0));
    ASSERT_EQ(view()->get_child_item_count(0), 4);
    view()->set_find_bus(0, QStringLiteral("9"), SDR_GTYPE_HEXADECIMAL, false);
    set_master(0);
    view()->on_find_next_bus_value();
    EXPECT_EQ(master(), 16);
    EXPECT_EQ(view()->get_find_bus_width(), 4);

    // The group now holds the two high bits only: 1 (from 5) first follows at 24.
    ASSERT_TRUE(manager()->ungroup_node(0));
    relayout();
    // With bits 3 and 2 alone the values 3, 5, 9, 5 become 0, 1, 2, 1. The master still stands at
    // 16, where the group holds 2, so the next 1 starts at 24. A width or data kept from the
    // four-bit group would not give this result.
    ASSERT_TRUE(manager()->group_node(0, 1));
    relayout();
    ASSERT_EQ(view()->get_child_item_count(0), 2);
    view()->set_find_bus(0, QStringLiteral("1"), SDR_GTYPE_HEXADECIMAL, true);
    view()->on_find_next_bus_value();
    EXPECT_EQ(view()->get_find_bus_width(), 2);
    EXPECT_EQ(master(), 24);
    EXPECT_TRUE(take_messages().empty());
}

TEST_F(ViewNavigationTest, ABusWiderThanAValueHoldsIsRefused)
{
    CAPTURE_BUILDER capture(64);
    // One row more than MAX_BUS_WIDTH, and grouping nodes 0 to MAX_BUS_WIDTH inclusive takes them
    // all.
    for (int b = 0; b < MAX_BUS_WIDTH + 1; ++b)
        capture.bit("w" + std::to_string(b), CAPTURE_PATTERN::constant(0));
    open_capture(capture);
    if (!manager()->group_node(0, MAX_BUS_WIDTH))
        GTEST_SKIP() << "the node list takes no group this wide";
    relayout();
    ASSERT_EQ(view()->get_child_item_count(0), MAX_BUS_WIDTH + 1);
    view()->set_find_bus(0, QString(), SDR_GTYPE_HEXADECIMAL, false);
    set_master(0);
    take_messages();
    // The pattern has one digit per member and all rows are constantly 0, so it would match if the
    // width were accepted. The refusal thus comes from the width, and the message is about the bus
    // data, not about a value that was not found.
    EXPECT_FALSE(view()->find_bus_value(QString(MAX_BUS_WIDTH + 1, QLatin1Char('0')), true));
    EXPECT_EQ(take_messages(), std::vector<std::string>{"Bus data not found."});
    EXPECT_EQ(master(), 0);
}

}  // namespace
