// Tooltips of the view: column titles in the header rows, node-row cells in words, and in the
// Data tab the sample under the pointer, time-bar labels and the values of nodes and buses.

#include "view_fixture.h"

#include "host_test.h"
#include "ruru_tx_manager.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QHelpEvent>
#include <QToolTip>

// These tests ask the view for the tooltip text at a pixel and compare it with the exact words
// expected. Each one fills a SETUP_INSTANCE, opens it, picks a tab and, where waveforms matter,
// adds a built capture before asking. The fixture helpers turn a row and column, or a row and
// sample, into a point, and tip() turns the point into text. Rows 0 to 2 are headers and node n
// sits on row n + 3; column 22 holds values and column 23 the waveform. PrintTo lets googletest
// print a QString readably when a comparison fails, and stays in the global namespace with QString
// so that argument-dependent lookup finds it.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

// Points are worked out from the current layout, so the tab and the capture must be in place
// before a helper is called; a point kept across a relayout may land in another cell.
class ViewTooltipTest : public ViewFixture {
protected:
    // Uses EXPECT_TRUE because googletest's ASSERT macros cannot be used in a function that
    // returns a value. If the cell is not found, the failure names the row and column and the test
    // carries on.
    QPoint centre(int row, int column)
    {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(row, column, &cell)) << row << " " << column;
        return cell.center();
    }
    // The found flag is dropped here, so an empty result does not tell a cell without text from a
    // point off the grid. A test that needs the difference calls get_tooltip_text itself.
    QString tip(const QPoint& point)
    {
        bool found = false;
        return view()->get_tooltip_text(point, &found);
    }
    QString tip(int row, int column) { return tip(centre(row, column)); }
    // The point over sample s (its middle) in a row of the waveform column.
    QPoint over_sample(int row, double s)
    {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(row, 23, &cell));
        // The x position is that of sample 0 plus s sample widths, cut to a whole pixel. Callers
        // pass halves such as 6.5 to land in the middle of sample 6, where rounding cannot tip the
        // point into a neighbour.
        return QPoint(view()->find_point(0) + int(s * view()->get_transition_width()), cell.center().y());
    }
    // The right end of a row's waveform cell, past the last sample.
    QPoint past_last(int row)
    {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(row, 23, &cell));
        const QPoint point(cell.right() - 1, cell.center().y());
        // The bound 64 ties this helper to captures of 64 samples, numbered 0 to 63. It proves
        // that the cell really extends beyond the data, so that the tests using it do exercise the
        // area after the last sample.
        EXPECT_GE(view()->find_transition(point, false), 64);
        return point;
    }
    // The order matters: the capture is built into the session first, then the manager's cache is
    // refreshed to see it, and only then is the Data tab shown and laid out. Time bars are cleared
    // last, so the first bar a test inserts is the master. A failed ASSERT_NE leaves this helper
    // only, not the calling test.
    void add_capture(const CAPTURE_BUILDER& capture)
    {
        ASSERT_NE(capture.build(manager()->get_tx_session(), 0), nullptr);
        manager()->refresh_data_log_cache();
        show_tab(0);
        relayout();
        view()->reset_timebars();
    }
};

// The shared setup puts a on row 3, the group o on row 4, its bits o[1] and o[0] on rows 5 and 6,
// z on row 7 and m on row 8. Each character of cond is one trigger level, so "R1X" fills columns
// 12, 13 and 14. A capture value of 3 shows data and trigger both enabled, 4 shows neither.
// Changing the order or these values shifts the expectations in several tests.
std::string rows()
{
    return "<row name=\"a\" type=\"16\" alias=\"first\" capture=\"3\" cond=\"R1X\"/>"
           "<row name=\"o\" kind=\"1\" gtype=\"5\" type=\"8\"/>"
           "<row name=\"o[1]\" kind=\"3\" type=\"8\" capture=\"3\" cond=\"10X\"/>"
           "<row name=\"o[0]\" kind=\"4\" type=\"8\" capture=\"3\" cond=\"11X\"/>"
           "<row name=\"z\" type=\"64\" capture=\"4\"/>"
           "<row name=\"m\" type=\"32\" capture=\"1\" debug_port=\"dp_m\"/>";
}

// One expected tooltip: the cell to point at and its full text.
struct TIP_CASE {
    int row;
    int column;
    const char* text;
};

TEST_F(ViewTooltipTest, HeaderRowsNameTheirColumns)
{
    SETUP_INSTANCE instance;
    instance.rows = rows();
    instance.trigger_attrs = "levels=\"3\" sq=\"3\" flow=\"0\"";
    open(instance);
    show_tab(1);
    // Trigger condition n is in column 11 + n, so the three levels fill columns 12 to 14. Cases on
    // row 1 and row 2 show that both header rows give the column's title.
    const TIP_CASE cases[] = {
        {2, 0, "Node Type"},
        {1, 0, "Node Type"},
        {2, 1, "Node Alias"},
        {2, 2, "Node Name"},
        {2, 7, "Storage Qualifier Enable"},
        {2, 12, "Trigger Condition 1"},
        {1, 13, "Trigger Condition 2"},
        {2, 14, "Trigger Condition 3"},
    };
    for (const TIP_CASE& c : cases) {
        SCOPED_TRACE(c.text);
        // A hidden cell has no area to point at, so it is reported as a failure of its own and
        // skipped, and the remaining cases still run.
        if (view()->get_column_width(c.column) == 0 || view()->get_row_height(c.row) == 0) {
            ADD_FAILURE() << "hidden " << c.row << " " << c.column;
            continue;
        }
        EXPECT_EQ(tip(c.row, c.column), QString::fromLatin1(c.text));
    }
    // The enable columns count the nodes using them, as the manager does.
    QString data;
    QString trigger;
    ASSERT_TRUE(manager()->get_data_nodes_used(&data));
    ASSERT_TRUE(manager()->get_trigger_nodes_used(&trigger));
    EXPECT_EQ(tip(2, 5), QStringLiteral("Data Capture Enable: ") + data + QStringLiteral(" nodes used"));
    EXPECT_EQ(tip(1, 6), QStringLiteral("Trigger Enable: ") + trigger + QStringLiteral(" nodes used"));
    // Columns 3 and 4, 8 to 11 are titled when they are shown.
    const TIP_CASE hidden[] = {
        {2, 3, "Incremental Route"},           {2, 4, "Debug Port Out"},
        {2, 8, "Transitional Storage Qualifier"}, {2, 9, "Conditional Storage Qualifier"},
        {2, 10, "Start Storage Qualifier"},    {2, 11, "Stop Storage Qualifier"},
    };
    for (const TIP_CASE& c : hidden)
        if (view()->get_column_width(c.column) > 0)
            EXPECT_EQ(tip(c.row, c.column), QString::fromLatin1(c.text));
    // Row 0 shows nothing outside the waveform column.
    EXPECT_EQ(tip(centre(0, 12)), QString());
    EXPECT_EQ(tip(centre(0, 2)), QString());
    // Off the grid: nothing, and not found.
    bool found = true;
    EXPECT_EQ(view()->get_tooltip_text(QPoint(view()->width() - 2, view()->height() - 2), &found), QString());
    EXPECT_FALSE(found);
}

TEST_F(ViewTooltipTest, TheLevelCheckBoxOutsideSequentialModeExplainsItself)
{
    SETUP_INSTANCE instance;
    instance.rows = rows();
    // Setting flow to "1" is what takes this setup out of sequential mode, which the assertion
    // further down confirms before the text is compared.
    instance.trigger_attrs = "levels=\"3\" sq=\"3\" flow=\"1\"";
    open(instance);
    show_tab(1);
    QRect cell;
    ASSERT_TRUE(view()->get_item_rect(2, 13, &cell));
    QRect rect = cell;
    // The rectangle goes in as the whole cell and comes back as the check box inside it. Level
    // index 1 belongs to column 13, since level 0 is in column 12. The hit test below confirms
    // that the centre of the box counts as a hit.
    view()->draw_pattern_header(1, &rect, nullptr, true, false, false);
    ASSERT_FALSE(rect.isEmpty());
    const QPoint box = rect.center();
    ASSERT_TRUE(view()->hit_test(2, 13, box, cell));
    ASSERT_FALSE(manager()->is_sequential_mode(-1));
    EXPECT_EQ(tip(box), QStringLiteral("All triggers are enabled because the state-based flow control feature is being used"));
    // Beside the box the title stays.
    EXPECT_EQ(tip(QPoint(cell.right() - 1, box.y())), QStringLiteral("Trigger Condition 2"));
}

TEST_F(ViewTooltipTest, NodeRowsDescribeTheirCells)
{
    SETUP_INSTANCE instance;
    instance.rows = rows();
    instance.trigger_attrs = "levels=\"3\" sq=\"3\" flow=\"0\"";
    open(instance);
    show_tab(1);
    // The group row combines its bits with o[1] as the high bit. At level 1 both bits are 1,
    // giving 3h; at level 2 o[1] is 0 and o[0] is 1, giving 1h. Node z, whose trigger is off,
    // shows "Trigger Not Enabled" in place of a condition.
    const TIP_CASE cases[] = {
        {3, 0, "Bidir Pin"},
        {4, 0, "Output Pin Bus"},
        {5, 0, "Output Pin"},
        {7, 0, "Registered"},
        {8, 0, "Memory"},
        {3, 1, "first"},
        {7, 1, "click to set alias"},
        {3, 2, "a"},
        {5, 2, "o[1]"},
        {3, 5, "Data Capture Enabled"},
        {7, 5, "Data Capture Disabled"},
        {3, 6, "Trigger Enabled"},
        {7, 6, "Trigger Disabled"},
        {8, 6, "Trigger Disabled"},
        {3, 12, "Rising Edge"},
        {3, 13, "High"},
        {3, 14, "Don't Care"},
        {5, 13, "Low"},
        {7, 12, "Trigger Not Enabled"},
        {4, 12, "3h"},
        {4, 13, "1h"},
    };
    for (const TIP_CASE& c : cases) {
        SCOPED_TRACE(c.text);
        if (view()->get_column_width(c.column) == 0) {
            ADD_FAILURE() << "hidden column " << c.column;
            continue;
        }
        EXPECT_EQ(tip(c.row, c.column), QString::fromUtf8(c.text));
    }
    // The layout may hide these columns, so they are compared only when they have a width; unlike
    // the table above, a hidden one is not a failure.
    const TIP_CASE hidden[] = {
        {3, 3, "Incremental route disabled for Quellon"},
        {3, 4, "Debug Port Off"},
        {8, 4, "dp_m"},
        {3, 7, "Storage Qualifier Disabled"},
        {3, 8, "Storage Qualifier Not Enabled"},
        {3, 9, "Storage Qualifier Not Enabled"},
    };
    for (const TIP_CASE& c : hidden)
        if (view()->get_column_width(c.column) > 0)
            EXPECT_EQ(tip(c.row, c.column), QString::fromUtf8(c.text)) << c.row << " " << c.column;
}

TEST_F(ViewTooltipTest, TheDataTabWithoutCapturedDataHasNoSamples)
{
    SETUP_INSTANCE instance;
    instance.rows = rows();
    // A depth of zero leaves even the header rows without samples to count, in contrast to the
    // next test, which keeps the default depth.
    instance.signal_set_attrs = "depth=\"0\"";
    open(instance);
    show_tab(0);
    view()->reset_timebars();
    ASSERT_TRUE(view()->insert_timebar(0));
    // A row of zero height is skipped, because the segment row, for one, can be hidden.
    for (int row : {0, 1, 2, 3, 4})
        if (view()->get_row_height(row) > 0)
            EXPECT_EQ(tip(row, 23), QStringLiteral("No Samples")) << row;
    if (view()->get_column_width(22) > 0)
        EXPECT_EQ(tip(3, 22), QStringLiteral("No Samples"));
}

TEST_F(ViewTooltipTest, WithADepthButNoDataNodeRowsHaveNoSamples)
{
    SETUP_INSTANCE instance;
    instance.rows = rows();
    open(instance);
    show_tab(0);
    view()->reset_timebars();
    ASSERT_TRUE(view()->insert_timebar(0));
    relayout();
    EXPECT_EQ(tip(3, 23), QStringLiteral("No Samples"));
    EXPECT_EQ(tip(4, 23), QStringLiteral("No Samples"));
    EXPECT_EQ(tip(2, 23), QStringLiteral("Sample 64"));  // the header counts the setup's samples
    ASSERT_GT(view()->get_column_width(22), 0);
    EXPECT_EQ(tip(3, 22), QStringLiteral("No Samples"));
    EXPECT_EQ(tip(2, 22), QStringLiteral("Master Time Bar Current Value"));
}

TEST_F(ViewTooltipTest, ValuesUnderThePointerAndAtTheMaster)
{
    SETUP_INSTANCE instance;
    instance.rows = "<row name=\"extra\" type=\"16\"/>";  // not in the capture: cannot be read
    open(instance);
    // Nodes: 0 extra, 1 fast, 2 the bus v (3, 4), 5 never valid past 40.
    add_capture(CAPTURE_BUILDER(64)
                    .bit("fast", CAPTURE_PATTERN::clock(4))
                    .bus("v", 2, CAPTURE_PATTERN::counter(0, 1, 6))
                    .trigger(10)
                    .invalid(40, 24));
    // The count covers extra, fast, the bus v and its two bits. The table below relies on this
    // order, as it addresses nodes by index.
    ASSERT_EQ(manager()->get_node_count(-1), 5);
    struct VALUE_CASE {
        int node;
        double sample;
        const char* text;
    };
    // The clock changes every 4 samples, so fast is 0 at sample 0, 1 at 4 to 7 and 0 again at 8.
    // The bus counts up every 6 samples and wraps at two bits: sample 20 gives 20 / 6 = 3, sample
    // 24 gives 4, which wraps to 0. At sample 6 the bus is 1, read as 0 on node 3 and 1 on node 4,
    // so node 3 is the high bit. Samples from 40 on are invalid, which takes precedence over
    // "Unknown" for the unreadable node.
    const VALUE_CASE cases[] = {
        {1, 0.5, "0"},  {1, 4.5, "1"},  {1, 7.5, "1"},   {1, 8.5, "0"},        {3, 6.5, "0"},
        {4, 6.5, "1"},  {2, 0.5, "0h"}, {2, 6.5, "1h"},  {2, 20.5, "3h"},      {2, 24.5, "0h"},
        {1, 45.5, "No Data"},           {2, 45.5, "No Data"},                  {0, 3.5, "Unknown"},
        {0, 45.5, "No Data"},           {1, 39.5, "1"},  {2, 39.5, "2h"},
    };
    for (const VALUE_CASE& c : cases) {
        SCOPED_TRACE(std::to_string(c.node) + " at " + std::to_string(c.sample) + ": " + c.text);
        EXPECT_EQ(tip(over_sample(c.node + 3, c.sample)), QString::fromLatin1(c.text));
    }
    // Past the last sample: the last sample's value (here invalid).
    EXPECT_EQ(tip(past_last(4)), QStringLiteral("No Data"));

    // The value column reads the master's sample.
    ASSERT_TRUE(view()->insert_timebar(20));
    EXPECT_EQ(tip(1 + 3, 22), QStringLiteral("1"));
    EXPECT_EQ(tip(2 + 3, 22), QStringLiteral("3h"));
    // The unreadable node gives an empty text in the value column, where the waveform column says
    // "Unknown".
    EXPECT_EQ(tip(0 + 3, 22), QString());
    view()->reset_timebars();
    ASSERT_TRUE(view()->insert_timebar(50));
    EXPECT_EQ(tip(1 + 3, 22), QStringLiteral("No Data"));
    view()->reset_timebars();
    // Position 64 is one past the last sample, the furthest a bar is placed here.
    ASSERT_TRUE(view()->insert_timebar(64));
    EXPECT_EQ(tip(2 + 3, 22), QStringLiteral("No Data"));
}

TEST_F(ViewTooltipTest, PastTheLastSampleTheLastValueShows)
{
    SETUP_INSTANCE instance;
    instance.rows = " ";
    open(instance);
    // Both patterns hold their first value for 63 samples and change only at sample 63: a goes
    // from 0 to 1, v from 2 to 2 + 3 = 5. The last sample therefore differs from the one before
    // it, and an off-by-one in the clamping would show.
    add_capture(CAPTURE_BUILDER(64).bit("a", CAPTURE_PATTERN::sequence({0, 1}, 63)).bus("v", 3,
                                                                                     CAPTURE_PATTERN::counter(2, 3, 63)));
    EXPECT_EQ(tip(over_sample(3, 62.5)), QStringLiteral("0"));
    EXPECT_EQ(tip(over_sample(3, 63.5)), QStringLiteral("1"));
    EXPECT_EQ(tip(past_last(3)), QStringLiteral("1"));
    EXPECT_EQ(tip(over_sample(4, 62.5)), QStringLiteral("2h"));
    EXPECT_EQ(tip(past_last(4)), QStringLiteral("5h"));
}

TEST_F(ViewTooltipTest, SampleHeaderAndTimeBarRow)
{
    SETUP_INSTANCE instance;
    instance.rows = " ";
    open(instance);
    add_capture(CAPTURE_BUILDER(256).bit("a", CAPTURE_PATTERN::clock(3)).trigger(100));
    ASSERT_GT(view()->get_row_height(2), 0);
    // Takes x from a sample and y from the wanted row. Samples line up across rows, so the
    // waveform row 3 can supply x for a header row.
    const auto at_row = [&](int row, double s) {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(row, 23, &cell));
        return QPoint(over_sample(3, s).x(), cell.center().y());
    };
    // Header numbers count from the trigger at sample 100, so sample 105 reads 5 and sample 90
    // reads -10.
    EXPECT_EQ(tip(at_row(2, 105.5)), QStringLiteral("Sample 5"));
    EXPECT_EQ(tip(at_row(2, 90.5)), QStringLiteral("Sample -10"));
    view()->set_time_units(true, 100.0, QStringLiteral("ns"));
    // Sample 125 is 25 samples after the trigger; at 100 ns each that is 2500 ns, shown in the
    // larger unit as 2.5us.
    EXPECT_EQ(tip(at_row(2, 125.5)), QStringLiteral("Sample 2.5us"));
    view()->set_time_units(false, 100.0, QStringLiteral("ns"));

    // The time-bar row: the pointing hand offers a bar, over a bar its labels show.
    view()->setCursor(Qt::PointingHandCursor);
    EXPECT_EQ(tip(at_row(0, 50.5)), QStringLiteral("click to insert time bar"));
    // The first bar inserted after the reset is the master. The second stands 10 samples later and
    // is labelled with a signed offset, +10.
    ASSERT_TRUE(view()->insert_timebar(100));
    ASSERT_TRUE(view()->insert_timebar(110));
    view()->setCursor(Qt::SizeHorCursor);
    const QPoint bar(view()->find_point(110), at_row(0, 0).y());
    // An unsegmented capture shows no segment row, and its bars name no segment.
    EXPECT_EQ(view()->get_row_height(1), 0);
    EXPECT_EQ(tip(bar), QStringLiteral("Sample +10"));
    const QPoint master(view()->find_point(100), at_row(0, 0).y());
    EXPECT_EQ(tip(master), QStringLiteral("Sample 0"));
    // The Setup tab has no waveform column.
    show_tab(1);
    EXPECT_EQ(view()->get_column_width(23), 0);
}

TEST_F(ViewTooltipTest, TheSegmentRowNamesSegmentsOfTheSampleUnderThePointer)
{
    SETUP_INSTANCE instance;
    instance.rows = " ";
    open(instance);
    add_capture(CAPTURE_BUILDER(512).bit("a", CAPTURE_PATTERN::clock(3)).segments(64, 10));
    ASSERT_GT(view()->get_row_height(1), 0);
    QRect cell;
    ASSERT_TRUE(view()->get_item_rect(1, 23, &cell));
    int trigger = 0;
    manager()->get_trigger_position(&trigger);
    const QPoint point(over_sample(3, 200.5).x(), cell.center().y());
    // The number expected is the sample's offset from the trigger position reported by the
    // manager, not the index of the 64-sample segment, which would be 200 / 64 = 3.
    EXPECT_EQ(tip(point), QStringLiteral("Segment ") + QString::number(200 - trigger));
}

TEST_F(ViewTooltipTest, AHelpEventShowsTheTextAndOffTheGridHidesIt)
{
    SETUP_INSTANCE instance;
    instance.rows = rows();
    open(instance);
    show_tab(1);
    const QPoint point = centre(2, 2);
    // Qt's help event carries the point twice, in widget and in screen coordinates, and both must
    // describe the same spot.
    QHelpEvent event(QEvent::ToolTip, point, view()->mapToGlobal(point));
    EXPECT_TRUE(QCoreApplication::sendEvent(view(), &event));
    EXPECT_TRUE(event.isAccepted());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Node Name"));
    QHelpEvent off(QEvent::ToolTip, QPoint(view()->width() - 2, view()->height() - 2),
                   view()->mapToGlobal(QPoint(view()->width() - 2, view()->height() - 2)));
    // Off the grid the event still counts as handled, so sendEvent returns true, but it comes back
    // ignored. The accepted flag is what tells the two cases apart.
    EXPECT_TRUE(QCoreApplication::sendEvent(view(), &off));
    EXPECT_FALSE(off.isAccepted());
}

}  // namespace
