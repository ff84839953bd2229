// The zoom of the Data tab: level and offset as exact fractions, fitting, centring, the zoom
// enablers and the numbering of samples within segments.

#include "view_fixture.h"

#include <QScrollBar>

namespace {

// Checks the zoom arithmetic of the Data tab by setting levels, offsets and ranges and reading
// back the samples in view. The expected values follow one relation: samples in view = 131072 /
// level - offset. Level 128 with offset 24 thus shows 1024 - 24 = 1000. Most tests call
// open_capture first, since the enablers, the fit and the sample numbering depend on the log.
// Where set_fudge_factor hands back a level for a range, the test passes it to set_zoom_level
// itself before relying on the view.
constexpr int VIRTUAL_WIDTH = 131072;

// Keeps level and offset as RURU_DOUBLE fractions throughout, so that a step in and a step out can
// be compared exactly and not within a tolerance.
class ViewZoomTest : public ViewFixture {
protected:
    // The Data tab of one instance showing a log of the depth, its segments and marks.
    void open_capture(int depth, int segment = 0, const std::string& marks = "", QSize size = QSize(1200, 400))
    {
        // The setting's depth is a power of two; the capture's may be any.
        SETUP_INSTANCE instance;
        // Depth 0 also leaves the log out altogether, which is how a test gets a Data tab without
        // samples.
        instance.signal_set_attrs = depth == 0 ? "depth=\"0\"" : "depth=\"4096\"";
        if (depth != 0) {
            // Must name the log written below, or the capture would not be the active one. The
            // marks go into that log as they are, so they have to be well-formed XML or empty.
            instance.instance_attrs = "active_log=\"capture_1\"";
            instance.trigger_body = "<log name=\"capture_1\" depth=\"" + std::to_string(depth)
                                    + "\" segment=\"" + std::to_string(segment) + "\" trigger=\"0\">" + marks
                                    + "</log>";
        }
        open(instance, size);
        show_tab(0);
    }
    // Samples the waveform column shows.
    int visible() { return view()->get_last_transition() - view()->get_first_transition(); }
    // One zoom step in or out as the zoom commands take it: level and offset by two.
    void zoom_in()
    {
        // Doubling the level and halving the offset halves the samples in view: 1 and 126976 show
        // 4096, 2 and 63488 show 65536 - 63488 = 2048.
        RURU_DOUBLE level = view()->get_zoom_level();
        level *= 2;
        view()->set_zoom_level(level);
        view()->zoom_in_fudge_factor();
    }
    void zoom_out()
    {
        // The exact reverse of zoom_in: the level is halved and the offset doubled, so the samples
        // in view double.
        RURU_DOUBLE level = view()->get_zoom_level();
        level /= 2;
        view()->set_zoom_level(level);
        view()->zoom_out_fudge_factor();
    }
    // Compares both parts, so the fraction has to be in lowest terms: 126976 / 2 is expected as
    // 63488 over 1.
    void expect_fraction(const RURU_DOUBLE& value, int numerator, int denominator)
    {
        EXPECT_EQ(value.get_numerator(), numerator);
        EXPECT_EQ(value.get_denominator(), denominator);
    }
};

TEST_F(ViewZoomTest, ANewViewSpreadsTheVirtualWidthOverTheColumn)
{
    // Level 1 and offset 0 give 131072 / 1 - 0, even with no setup open.
    EXPECT_EQ(visible(), VIRTUAL_WIDTH);
    EXPECT_EQ(view()->get_first_transition(), 0);
}

TEST_F(ViewZoomTest, FitInWindowShowsTheWholeCaptureAndZoomStepsComeBackExactly)
{
    open_capture(4096);
    // Level 1 would show 131072 samples, so the offset takes away all but the capture: 131072 -
    // 126976 = 4096.
    EXPECT_TRUE(view()->on_fit_in_window());
    expect_fraction(view()->get_zoom_level(), 1, 1);
    expect_fraction(view()->get_zoom_offset(), VIRTUAL_WIDTH - 4096, 1);
    EXPECT_EQ(visible(), 4096);
    // With the whole capture in view there is nothing further out to reach, so both zooming out
    // and fitting are off.
    EXPECT_FALSE(view()->on_update_zoom_out());
    EXPECT_FALSE(view()->on_update_fit_in_window());
    EXPECT_TRUE(view()->on_update_zoom_in());
    // Everything shows: no bar.
    EXPECT_TRUE(view()->get_horizontal_scroll_bar()->isHidden());

    zoom_in();
    expect_fraction(view()->get_zoom_level(), 2, 1);
    expect_fraction(view()->get_zoom_offset(), (VIRTUAL_WIDTH - 4096) / 2, 1);
    EXPECT_EQ(visible(), 2048);
    EXPECT_TRUE(view()->on_update_zoom_out());
    zoom_out();
    expect_fraction(view()->get_zoom_level(), 1, 1);
    expect_fraction(view()->get_zoom_offset(), VIRTUAL_WIDTH - 4096, 1);
}

TEST_F(ViewZoomTest, AnOddOffsetHalvesIntoAFractionAndDoublesBackWhole)
{
    open_capture(4095);
    view()->on_fit_in_window();
    expect_fraction(view()->get_zoom_offset(), VIRTUAL_WIDTH - 4095, 1);
    zoom_in();
    expect_fraction(view()->get_zoom_offset(), VIRTUAL_WIDTH - 4095, 2);
    // The integer getter drops the half: 126977 / 2 reads as 63488. Doubling that would give
    // 126976, one short, which is why the steps must work on the fraction.
    EXPECT_EQ(view()->get_fudge_factor(), (VIRTUAL_WIDTH - 4095) / 2);
    zoom_in();
    expect_fraction(view()->get_zoom_offset(), VIRTUAL_WIDTH - 4095, 4);
    zoom_out();
    zoom_out();
    expect_fraction(view()->get_zoom_level(), 1, 1);
    expect_fraction(view()->get_zoom_offset(), VIRTUAL_WIDTH - 4095, 1);
}

// The level is the largest power of two that still leaves the range in view, and the offset
// removes the surplus. For 1000 samples, 131072 / 1000 is about 131, so the level is 128, which
// shows 1024, and the offset is 24.
TEST_F(ViewZoomTest, FittingARangeTakesThePowerOfTwoBelowAndTheOffsetThatMakesItExact)
{
    struct CASE {
        int first;
        int last;
        int level;
        int offset;
    };
    // Only the length of the range counts: 0..1000 and 500..1500 give the same result. An empty
    // range gets the full width as offset, which leaves no sample in view, while a backwards or
    // too long one falls back to level 1 and offset 0.
    const CASE cases[] = {
        {100, 100, 1, VIRTUAL_WIDTH},          // nothing to show: V = 0
        {0, 1000, 128, 1024 - 1000},
        {500, 1500, 128, 24},
        {0, 1024, 128, 0},
        {0, 1, VIRTUAL_WIDTH, 0},
        {0, VIRTUAL_WIDTH, 1, 0},
        {0, VIRTUAL_WIDTH + 1, 1, 0},          // more than the virtual width: q is 0
        {5, 4, 1, 0},                          // backwards
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
        // Starts at a value no case expects, so a call that left the level unset would fail.
        int level = -1;
        view()->set_fudge_factor(c.first, c.last, &level);
        EXPECT_EQ(level, c.level);
        EXPECT_EQ(view()->get_fudge_factor(), c.offset);
        expect_fraction(view()->get_zoom_offset(), c.offset, 1);
    }
}

TEST_F(ViewZoomTest, ResettingFitsOnlyACaptureShorterThanTheColumn)
{
    open_capture(4096);
    struct CASE {
        int level;
        int offset;
        int level_after;
        int offset_after;
    };
    // The fit happens when more samples would be in view than the capture has: 131072 / 4 = 32768
    // is more than 4096, 131072 / 32 = 4096 is not.
    const CASE cases[] = {
        {4, 0, 1, VIRTUAL_WIDTH - 4096},    // 32768 samples of 4096: fit
        {32, 0, 32, 0},                      // exactly 4096
        {64, 0, 64, 0},                      // 2048: zoomed in, kept
        {0, 77, 1, VIRTUAL_WIDTH - 4096},   // level 0 reads as 1
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.level);
        view()->set_zoom_level(c.level);
        view()->set_fudge_factor(c.offset);
        view()->reset_fudge_factor(false);
        expect_fraction(view()->get_zoom_level(), c.level_after, 1);
        EXPECT_EQ(view()->get_fudge_factor(), c.offset_after);
    }
    view()->set_zoom_level(32);
    view()->set_fudge_factor(100);
    // With true the offset is cleared: 100 goes to 0 although the 4096 - 100 = 3996 samples in
    // view are fewer than the capture holds.
    view()->reset_fudge_factor(true);
    EXPECT_EQ(view()->get_fudge_factor(), 0);
}

TEST_F(ViewZoomTest, WithoutSamplesNothingZoomsAndSamplesHaveNoWidth)
{
    open_capture(0);
    EXPECT_FALSE(view()->on_update_zoom_in());
    EXPECT_FALSE(view()->on_update_zoom_out());
    EXPECT_FALSE(view()->on_update_fit_in_window());
    EXPECT_EQ(view()->get_transition_width(), 0.0);
    // A level of 0 is repaired by the first reader.
    view()->set_zoom_level(0);
    view()->set_fudge_factor(5);
    // Called for its effect and not its answer: reading the level of 0 sets it to 1 and clears the
    // offset of 5 as well.
    view()->on_update_zoom_in();
    expect_fraction(view()->get_zoom_level(), 1, 1);
    EXPECT_EQ(view()->get_fudge_factor(), 0);
}

TEST_F(ViewZoomTest, ZoomInStopsAtOneSample)
{
    open_capture(4096);
    int level = 0;
    // A range of one sample gives level 131072 and offset 0, so 131072 / 131072 = 1 sample is in
    // view, the closest zoom there is.
    view()->set_fudge_factor(0, 1, &level);
    view()->set_zoom_level(level);
    EXPECT_EQ(visible(), 1);
    EXPECT_FALSE(view()->on_update_zoom_in());
    EXPECT_TRUE(view()->on_update_zoom_out());
}

TEST_F(ViewZoomTest, ASampleIsTheColumnWidthShareOfTheVisibleSamples)
{
    // The waveform column is 1200 - 1 less columns 0 to 2 wide, of which all but 4 hold samples.
    open_capture(4096);
    // The 1200 is the default width of open_capture; the two must change together.
    const double samples = 1200 - 1 - (default_column_width(0) + default_column_width(1) + default_column_width(2)) - 4;
    view()->on_fit_in_window();
    EXPECT_DOUBLE_EQ(view()->get_transition_width(), samples / 4096);
    zoom_in();
    // Half the samples share the same pixels, so each is twice as wide as before.
    EXPECT_DOUBLE_EQ(view()->get_transition_width(), samples / 2048);
    // No waveform column in the Setup tab.
    show_tab(1);
    EXPECT_EQ(view()->get_transition_width(), 0.0);
}

TEST_F(ViewZoomTest, CentringAsksExactlyWhetherItWouldScroll)
{
    open_capture(4096);
    // 1024 samples in view: the bar runs 0..3072.
    int level = 0;
    view()->set_fudge_factor(0, 1024, &level);
    view()->set_zoom_level(level);
    // The level reaches the scroll bar through the relayout. With 1024 of 4096 samples in view,
    // the bar ends at 4096 - 1024 = 3072.
    relayout();
    QScrollBar* bar = view()->get_horizontal_scroll_bar();
    ASSERT_FALSE(bar->isHidden());
    ASSERT_EQ(bar->maximum(), 3072);
    ASSERT_EQ(bar->pageStep(), 1024);

    struct CASE {
        int scroll;
        int sample;
        int after;
    };
    // The target is the sample less half the view, 512, kept within 0..3072: 2000 goes to 1488,
    // 100 would be -412 and stops at 0, 4000 would be 3488 and stops at 3072. From 100, sample 613
    // moves the bar by just one, to 101.
    const CASE cases[] = {
        {0, 2000, 1488}, {0, 512, 0},   {0, 100, 0},      {1488, 2000, 1488},
        {0, 4000, 3072}, {3072, 4095, 3072}, {3072, 0, 0}, {100, 613, 101},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.scroll << " " << c.sample);
        bar->setValue(c.scroll);
        // With false the call must only answer, leaving the bar in place. The answer has to match
        // what the call with true then does, also at the ends, where the clamped target may be the
        // present position.
        const bool would = view()->center_in_window(c.sample, false);
        EXPECT_EQ(bar->value(), c.scroll);
        const bool did = view()->center_in_window(c.sample, true);
        EXPECT_EQ(would, did);
        EXPECT_EQ(did, c.after != c.scroll);
        EXPECT_EQ(bar->value(), c.after);
    }

    // Everything in view: nothing to centre.
    view()->on_fit_in_window();
    // The fit hides the bar by itself; no relayout is called for here.
    ASSERT_TRUE(bar->isHidden());
    EXPECT_FALSE(view()->center_in_window(3000, false));
    EXPECT_FALSE(view()->center_in_window(3000, true));
}

TEST_F(ViewZoomTest, SamplesCountFromTheTriggerOfTheirOwnSegment)
{
    // Segments of 1024: a trigger 100 samples into segment 2 and one at the start of
    // segment 0; segment 1 has none.
    open_capture(4096, 1024, "<marks trigger=\"0 2148\"/>");
    struct CASE {
        int sample;
        int offset;
        int segment;
    };
    // Sample 2148 is 2 * 1024 + 100, so segment 2 counts from there and its first sample, 2048, is
    // -100. Segment 1 has no trigger and counts from its own start: 1500 - 1024 = 476.
    const CASE cases[] = {
        {2148, 0, 2}, {2048, -100, 2}, {3071, 923, 2}, {1500, 476, 1}, {0, 0, 0}, {1023, 1023, 0},
        {4096, 0, 4},   // past the capture: no trigger is looked for
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.sample);
        int segment = -1;
        EXPECT_EQ(view()->get_offset_sample_number(c.sample, &segment), c.offset);
        EXPECT_EQ(segment, c.segment);
        // The segment pointer may be null, and the offset must not depend on it.
        EXPECT_EQ(view()->get_offset_sample_number(c.sample, nullptr), c.offset);
    }
}

TEST_F(ViewZoomTest, WithoutSegmentsASampleIsItsOwnNumber)
{
    open_capture(4096, 0, "<marks trigger=\"2148\"/>");
    int segment = -1;
    // With a segment length of 0 the trigger at 2148 shifts nothing: the number stays 3000, not
    // 852.
    EXPECT_EQ(view()->get_offset_sample_number(3000, &segment), 3000);
    EXPECT_EQ(segment, 0);
}

TEST_F(ViewZoomTest, StorageQualifierSegmentsCountTheBreaksUpToTheSample)
{
    EXPECT_EQ(view()->get_storage_qualifier_segment_number(50), 0);  // no log
    open_capture(4096, 0, "<marks break=\"10 20 30\"/>");
    // The number is the count of breaks at or before the sample, so a break belongs to the segment
    // it opens: 9 gives 0, 10 gives 1, and 25 has passed 10 and 20 and gives 2. A sample before
    // the start gives 0.
    const std::pair<int, int> cases[] = {{-1, 0}, {0, 0}, {9, 0}, {10, 1}, {25, 2}, {30, 3}, {4095, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(view()->get_storage_qualifier_segment_number(c.first), c.second) << c.first;
}

}  // namespace
