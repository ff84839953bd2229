// Captured data in the Data tab: waveforms of single bits, bus values with their outlines and
// texts, charts and their scales, the sample header's labels and ticks, and the trigger and
// segment marks, checked on the pixels they leave in an image.

#include "view_fixture.h"

#include "afcq_action.h"
#include "host_test.h"
#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "ruru_wave.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QImage>
#include <QPainter>

#include <map>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

QRgb rgb(const QColor& color)
{
    return color.rgb() | 0xff000000u;
}

class ViewWavesTest : public ViewFixture {
protected:
    // A setup without nodes given the capture's nodes and log, shown in the Data tab with all
    // samples in view.
    void open_capture(const CAPTURE_BUILDER& capture, QSize size = QSize(1200, 400))
    {
        SETUP_INSTANCE instance;
        instance.rows = " ";
        open(instance, size);
        ASSERT_NE(capture.build(manager()->get_tx_session(), 0), nullptr);
        manager()->refresh_data_log_cache();
        show_tab(0);
        relayout();
    }
    SDR_DATA_LOG* log() const
    {
        SDR_DATA_LOG* data = nullptr;
        manager()->is_data_available(false, -1, &data);
        return data;
    }
    // The content rectangle of a node row's cell.
    QRect content(int node, int column) const
    {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(node + 3, column, &cell));
        return cell.adjusted(2, 2, -2, -2);
    }
    QImage blank() const
    {
        QImage image(view()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    // The node's column 23 drawn alone through the per-sample route.
    QImage wave(int node, bool selected = false)
    {
        QImage image = blank();
        QPainter painter(&image);
        view()->draw_wave_cell_reference(node, 23, content(node, 23), &painter, selected, false);
        return image;
    }
    // Samples of a node as the manager reads them.
    std::vector<bool> samples(int node)
    {
        int depth = 0;
        manager()->get_data_sample_depth(&depth, -1);
        bool* data = RURU_WAVE::reserve(depth);
        EXPECT_TRUE(manager()->get_wave(node, data, -1, false, -1));
        return std::vector<bool>(data, data + depth);
    }
    int x_of(const QRect& rect, int k) const { return int(rect.left() + k * view()->get_transition_width()); }
};

// ---- time texts and label spacing ---------------------------------------------------------

struct TIME_CASE {
    int value;
    bool relative;
    bool is_count;
    bool time_units;
    const char* text;
};
constexpr TIME_CASE TIME_CASES[] = {
    {0, false, false, false, "0"},      {0, true, false, false, "+0"},     {0, true, false, true, "+0ns"},
    {12, true, false, false, "+12"},    {-12, true, false, false, "-12"},  {12, false, false, false, "12"},
    {3, false, false, true, "300ns"},   {15, true, false, true, "+1.5us"}, {-15, true, false, true, "-1.5us"},
    {7, false, true, true, "7"},        {12345, false, false, true, "1.23ms"},
};

TEST_F(ViewWavesTest, TimeTextsAreSampleNumbersOrTimesInTheClocksUnit)
{
    for (const TIME_CASE& c : TIME_CASES) {
        SCOPED_TRACE(c.text);
        view()->set_time_units(c.time_units, 100.0, QStringLiteral("ns"));
        QString text;
        EXPECT_TRUE(view()->get_time_units_string(&text, c.value, c.relative, c.is_count));
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST_F(ViewWavesTest, LabelSpacingIsAPowerOfTwoOfSamplesAndZeroWithoutSamples)
{
    EXPECT_EQ(view()->get_marker_width(), 0);
    open_capture(CAPTURE_BUILDER(4096).bit("a", CAPTURE_PATTERN::clock(3)));
    const int m = view()->get_marker_width();
    EXPECT_GT(m, 1);
    EXPECT_EQ(m & (m - 1), 0);
    // Wide enough for one and a half label texts.
    EXPECT_GE(m * view()->get_transition_width(), 1.5 * view()->fontMetrics().boundingRect("4096M").width() - 1);
}

// ---- single bits ---------------------------------------------------------------------------

TEST_F(ViewWavesTest, EdgesStandAtTheTruncatedSlotStartsAndLevelsInTheirPens)
{
    open_capture(CAPTURE_BUILDER(64).bit("a", CAPTURE_PATTERN::sequence({0, 1, 1, 0, 1, 0, 0, 0, 1}, 1)),
                 QSize(1001, 300));
    const QRect rect = content(0, 23);
    const QImage image = wave(0);
    const std::vector<bool> bits = samples(0);
    const int high = rect.top() + 1;
    const int low = rect.bottom() - 2;
    const int middle = (high + low) / 2;
    const QRgb high_pen = rgb(AFCQ_PEN(108).color());
    const QRgb low_pen = rgb(AFCQ_PEN(109).color());
    for (int k = 1; k < 64; ++k) {
        SCOPED_TRACE(k);
        const int x = x_of(rect, k);
        if (bits[k] != bits[k - 1])
            EXPECT_EQ(image.pixel(x, middle), low_pen);
        const int inside = (x + x_of(rect, k + 1)) / 2;
        if (inside > x && inside < x_of(rect, k + 1)) {
            EXPECT_EQ(image.pixel(inside, bits[k] ? high : low), bits[k] ? high_pen : low_pen);
            EXPECT_EQ(image.pixel(inside, middle), 0xffffffffu);
        }
    }
}


// ---- the fast route against the per-sample route ---------------------------------------------

// Renders the value and waveform cells of every node row both ways; the images must be equal.
class ViewWavesSameTest : public ViewWavesTest {
protected:
    void expect_same_cells(const char* what, int selected_node = -1, bool focus = false)
    {
        SCOPED_TRACE(what);
        if (focus) {
            view()->window()->show();
            view()->window()->activateWindow();
            view()->setFocus();
            process();
        }
        const int count = manager()->get_node_count(-1);
        QImage fast = blank();
        QImage reference = blank();
        QPainter fast_painter(&fast);
        QPainter reference_painter(&reference);
        int rows = 0;
        for (int node = 0; node < count; ++node) {
            for (int column = 22; column <= 23; ++column) {
                QRect cell;
                if (!view()->get_item_rect(node + 3, column, &cell))
                    continue;
                const QRect content = cell.adjusted(2, 2, -2, -2);
                const bool selected = node == selected_node;
                view()->draw_wave_cell(node, column, content, &fast_painter, selected, node == 0);
                view()->draw_wave_cell_reference(node, column, content, &reference_painter, selected, node == 0);
                rows += column == 23;
            }
        }
        fast_painter.end();
        reference_painter.end();
        EXPECT_GT(rows, 0);
        if (fast != reference) {
            fast.save(QStringLiteral("/tmp/ruru_waves_fast.png"));
            reference.save(QStringLiteral("/tmp/ruru_waves_reference.png"));
            std::string where;
            int differences = 0;
            for (int y = 0; y < fast.height(); ++y)
                for (int x = 0; x < fast.width(); ++x)
                    if (fast.pixel(x, y) != reference.pixel(x, y) && ++differences <= 12)
                        where += " (" + std::to_string(x) + "," + std::to_string(y) + " "
                                 + QString::number(fast.pixel(x, y) & 0xffffff, 16).toStdString() + "/"
                                 + QString::number(reference.pixel(x, y) & 0xffffff, 16).toStdString() + ")";
            ADD_FAILURE() << differences << " pixels differ:" << where;
        }
    }
    // Every sample in view, then a zoom of about four pixels per sample in the middle.
    void expect_same_at_both_zooms(const char* what, int selected_node, bool focus)
    {
        view()->set_zoom_level(1.0);
        view()->reset_fudge_factor(true);
        relayout();
        ASSERT_LT(view()->get_transition_width(), 1.0);
        {
            SCOPED_TRACE("full zoom out");
            expect_same_cells(what, selected_node, focus);
        }
        int depth = 0;
        manager()->get_data_sample_depth(&depth, -1);
        view()->set_zoom_level(double(std::max(1, VIRTUAL / 256)));
        view()->reset_fudge_factor(true);
        relayout();
        view()->get_horizontal_scroll_bar()->setValue(depth / 2 - 37);
        ASSERT_GT(view()->get_transition_width(), 2.0);
        expect_same_cells(what, selected_node, focus);
    }
    static constexpr int VIRTUAL = 131072;
};

TEST_F(ViewWavesSameTest, ADozenRowsWithInvalidStretchesSegmentsAndBusesPaintAlike)
{
    open_capture(CAPTURE_BUILDER(4096)
                     .bit("clk", CAPTURE_PATTERN::clock(1))
                     .bit("slow", CAPTURE_PATTERN::clock(9, 3))
                     .bit("rnd", CAPTURE_PATTERN::random(7))
                     .bit("hold", CAPTURE_PATTERN::random(3, 13))
                     .bus("count", 8, CAPTURE_PATTERN::counter(0, 1, 40))
                     .bus("fast", 4, CAPTURE_PATTERN::random(11))
                     .bus("bin", 3, CAPTURE_PATTERN::sequence({1, 5, 2}, 300), SDR_GTYPE_BINARY)
                     .invalid(700, 90)
                     .invalid(2047, 1)
                     .invalid(3000, 333)
                     .segments(1024, 100),
                 QSize(1233, 700));
    manager()->refresh_data_log_cache();
    view()->insert_timebar(2048);
    expect_same_at_both_zooms("unselected", -1, false);
    expect_same_at_both_zooms("a bit selected with focus", 2, true);
    expect_same_at_both_zooms("a bus selected with focus", 4, true);
}

TEST_F(ViewWavesSameTest, RandomCapturesAndWidthsPaintAlike)
{
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const int depth = 2000 + 977 * round;
        CAPTURE_BUILDER capture(depth);
        for (int b = 0; b < 5; ++b)
            capture.bit("b" + std::to_string(b), CAPTURE_PATTERN::random(std::uint64_t(round * 10 + b), 1 + (b * round) % 5));
        capture.bus("v", 5, CAPTURE_PATTERN::random(std::uint64_t(round), 1 + round % 3));
        capture.invalid(depth / 3, 1 + round * 7).invalid(depth / 2 + round, 2);
        open_capture(capture, QSize(901 + 131 * round, 400));
        // Inverted nodes: a bit and a bus member.
        manager()->get_signal_nodes(-1)->set_node_signal_inverted(round % 5, true);
        manager()->get_signal_nodes(-1)->set_node_signal_inverted(7, true);
        expect_same_at_both_zooms("random", round % 3 == 0 ? 1 : -1, round % 2 == 0);
    }
}


TEST_F(ViewWavesTest, InvalidSamplesStayBlankAndTheFirstSampleStartsOnePixelIn)
{
    open_capture(CAPTURE_BUILDER(64).bit("a", CAPTURE_PATTERN::clock(4)).invalid(20, 10), QSize(1001, 300));
    const QRect rect = content(0, 23);
    const QImage image = wave(0);
    // Sample 0 is the first in view: the line starts one pixel right of the cell's edge.
    const int low = rect.bottom() - 2;
    EXPECT_EQ(image.pixel(rect.left(), low), 0xffffffffu);
    EXPECT_NE(image.pixel(rect.left() + 1, low), 0xffffffffu);
    // Nothing at all inside the slots of samples 20 to 29.
    for (int x = x_of(rect, 20) + 1; x < x_of(rect, 30); ++x)
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            ASSERT_EQ(image.pixel(x, y), 0xffffffffu) << x << "," << y;
    // Valid samples on both sides are drawn.
    EXPECT_NE(image.pixel(x_of(rect, 18) + 2, samples(0)[18] ? rect.top() + 1 : low), 0xffffffffu);
    EXPECT_NE(image.pixel(x_of(rect, 31) + 2, samples(0)[31] ? rect.top() + 1 : low), 0xffffffffu);
}

TEST_F(ViewWavesTest, SelectedWavesTakeTheFocusColourOnlyWithTheFocus)
{
    open_capture(CAPTURE_BUILDER(64).bit("a", CAPTURE_PATTERN::clock(8)), QSize(1001, 300));
    const QRect rect = content(0, 23);
    const int x = (x_of(rect, 2) + x_of(rect, 3)) / 2;
    const int y = samples(0)[2] ? rect.top() + 1 : rect.bottom() - 2;
    const QRgb plain = wave(0, true).pixel(x, y);
    EXPECT_EQ(plain, rgb(AFCQ_PEN(samples(0)[2] ? 108 : 109).color()));
    view()->window()->show();
    view()->window()->activateWindow();
    view()->setFocus();
    process();
    ASSERT_TRUE(view()->hasFocus());
    EXPECT_EQ(wave(0, true).pixel(x, y), rgb(AFCQ_PEN(6).color()));
    EXPECT_EQ(wave(0, false).pixel(x, y), plain);
}

// A bus whose value changes every 16 samples, then every sample from 48 on.
TEST_F(ViewWavesTest, BusRunsShowCrossingsAndOnlyTextsThatFit)
{
    std::vector<std::uint64_t> values;
    for (int v = 0; v < 3; ++v)
        values.insert(values.end(), 16, std::uint64_t(0xA0 + v));
    for (int v = 0; v < 16; ++v)
        values.push_back(std::uint64_t(v * 17));
    open_capture(CAPTURE_BUILDER(64).bus("b", 8, CAPTURE_PATTERN::sequence(values, 1)), QSize(1001, 300));
    QRect rect = content(0, 23).adjusted(0, 1, -1, -2);
    const QImage image = wave(0);
    const QRgb outline = rgb(AFCQ_COLOR(301));
    const QRgb text = rgb(AFCQ_PEN(5).color());
    auto count = [&](int from, int to, QRgb color) {
        int n = 0;
        for (int x = from; x <= to; ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                n += image.pixel(x, y) == color;
        return n;
    };
    const double w = view()->get_transition_width();
    ASSERT_GT(w, 6.0);
    // The runs of 16 samples carry their text between the crossings; the one-sample runs
    // are too narrow for theirs.
    for (int run = 0; run < 3; ++run)
        EXPECT_GT(count(x_of(rect, run * 16) + 4, x_of(rect, run * 16 + 16) - 4, text), 0) << run;
    EXPECT_EQ(count(x_of(rect, 48), x_of(rect, 63), text), 0);
    // A crossing of width 6 centred on the change at sample 16: its two lines meet in the
    // middle of the cell.
    const int cross = x_of(rect, 16) - 3;
    const int middle = rect.top() + (rect.bottom() - rect.top()) / 2;
    EXPECT_EQ(image.pixel(cross, rect.top()), outline);
    EXPECT_EQ(image.pixel(cross + 3, middle), outline);
    EXPECT_EQ(image.pixel(cross + 6, rect.bottom()), outline);
    // The top and bottom lines of a run.
    EXPECT_EQ(image.pixel(x_of(rect, 8), rect.top()), outline);
    EXPECT_EQ(image.pixel(x_of(rect, 8), rect.bottom()), outline);
}

TEST_F(ViewWavesTest, ARunLeavingTheViewGetsAClosingBevelOnlyBeforeADifferentValue)
{
    // Values change at 40 and 48; the view shows 32 samples from 8 on (sample 40 beyond the
    // edge differs), then from 4 on (sample 36 beyond it does not).
    std::vector<std::uint64_t> values(40, 1);
    values.insert(values.end(), 8, 2);
    values.insert(values.end(), 16, 3);
    open_capture(CAPTURE_BUILDER(64).bus("b", 4, CAPTURE_PATTERN::sequence(values, 1)), QSize(1001, 300));
    int level = 0;
    view()->set_fudge_factor(0, 32, &level);
    view()->set_zoom_level(level);
    relayout();
    ASSERT_EQ(view()->get_last_transition() - view()->get_first_transition(), 32);
    const QRgb outline = rgb(AFCQ_COLOR(301));
    for (int first : {8, 4}) {
        SCOPED_TRACE(first);
        view()->get_horizontal_scroll_bar()->setValue(first);
        const QRect rect = content(0, 23).adjusted(0, 1, -1, -2);
        const QImage image = wave(0);
        const int end = int(rect.left() + 32 * view()->get_transition_width());
        const int middle = rect.top() + (rect.bottom() - rect.top()) / 2;
        // The bevel's tip at the slot's end, in the middle.
        EXPECT_EQ(image.pixel(end, middle) == outline, first == 8);
    }
}

TEST_F(ViewWavesTest, ChartsScaleToTheirMembersInSixtyFourBits)
{
    // Rows of 96 pixels: the product of a 25-member value and the height overflows 32 bits.
    struct SPACING {
        int saved = RURU_TX_MANAGER::m_cfg_inter_line_spacing;
        SPACING() { RURU_TX_MANAGER::m_cfg_inter_line_spacing = 12; }
        ~SPACING() { RURU_TX_MANAGER::m_cfg_inter_line_spacing = saved; }
    } spacing;
    open_capture(CAPTURE_BUILDER(8)
                     .bus("u", 25, CAPTURE_PATTERN::sequence({33554431, 1 << 24, 0, 33554431, 1, 7, 9, 11}, 1),
                          SDR_GTYPE_BAR_CHART)
                     .bus("s", 8, CAPTURE_PATTERN::sequence({127, 0x80, 0, 0x81, 64, 1, 2, 3}, 1),
                          SDR_GTYPE_SIGNED_BAR_CHART)
                     .bus("one", 1, CAPTURE_PATTERN::sequence({1, 0}, 1), SDR_GTYPE_SIGNED_BAR_CHART),
                 QSize(1001, 1700));
    const QRgb color = rgb(AFCQ_COLOR(301));
    const double w = view()->get_transition_width();
    ASSERT_GT(w, 6.0);
    // The topmost pixel of the bar of sample k.
    auto bar_top = [&](const QImage& image, const QRect& r, int k) {
        const int x = int(r.left() + k * w) + 3;
        for (int y = r.top() - 2; y <= r.bottom(); ++y)
            if (image.pixel(x, y) == color)
                return y;
        return -1;
    };
    {
        SCOPED_TRACE("unsigned, 25 members");
        const QRect r = content(0, 23).adjusted(0, 2, -1, -2);
        ASSERT_GT(r.height(), 64);
        const QImage image = wave(0);
        const long long height = r.bottom() + 1 - r.top();
        EXPECT_EQ(bar_top(image, r, 0), r.bottom() - int(height * 33554431LL / 33554431LL));
        EXPECT_EQ(bar_top(image, r, 1), r.bottom() - int(height * (1LL << 24) / 33554431LL));
        EXPECT_EQ(bar_top(image, r, 2), r.bottom());
        // Narrower than 6 pixels the gap takes the whole slot... here bars are w - 6 + 1 wide.
        EXPECT_EQ(image.pixel(int(r.left() + w) - 1, r.bottom()), 0xffffffffu);
    }
    {
        SCOPED_TRACE("signed, 8 members");
        const int node = 26;
        const QRect r = content(node, 23).adjusted(0, 2, -1, -3);
        const QImage image = wave(node);
        const int mid = r.top() + (r.bottom() + 1 - r.top()) / 2;
        const int half = mid + 1 - r.top();
        EXPECT_EQ(bar_top(image, r, 0), mid - half * 127 / 127);
        EXPECT_EQ(bar_top(image, r, 4), mid - half * 64 / 127);
        // -128 falls from the zero line, which is drawn over the bars.
        EXPECT_EQ(bar_top(image, r, 1), mid + 1);
        EXPECT_EQ(image.pixel(int(r.left() + w) + 3, mid + half * 128 / 127), color);
        // The zero line across the cell in colour 1.
        EXPECT_EQ(image.pixel(r.right(), mid), rgb(AFCQ_COLOR(1)));
    }
    {
        SCOPED_TRACE("signed, one member: only the zero line");
        const int node = 35;
        const QRect r = content(node, 23).adjusted(0, 2, -1, -3);
        const QImage image = wave(node);
        const int mid = r.top() + (r.bottom() + 1 - r.top()) / 2;
        int coloured = 0;
        for (int y = r.top() - 2; y <= r.bottom() + 2; ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                coloured += image.pixel(x, y) == color;
        EXPECT_EQ(coloured, 0);
        EXPECT_EQ(image.pixel(r.left() + 5, mid), rgb(AFCQ_COLOR(1)));
    }
}

TEST_F(ViewWavesTest, HeaderTicksAreFiveThreeAndTwoPixelsAtLabelsHalfwayAndBetween)
{
    open_capture(CAPTURE_BUILDER(256).bit("a", CAPTURE_PATTERN::clock(3)).trigger(100), QSize(1601, 300));
    view()->set_zoom_level(2.0);
    view()->reset_fudge_factor(true);
    relayout();
    QRect cell;
    ASSERT_TRUE(view()->get_item_rect(2, 23, &cell));
    QImage image = blank();
    QPainter painter(&image);
    view()->draw_wave_header(cell, &painter, 23, 2);
    painter.end();
    const QRect r = cell.adjusted(0, 0, -1, -1);
    const int m = view()->get_marker_width();
    ASSERT_GE(m, 4);
    const double w = view()->get_transition_width();
    const int first = view()->get_first_transition();
    const QRgb tick = rgb(AFCQ_COLOR(286));
    auto height_at = [&](int k) {
        const int x = int(r.left() + (k - (first - 100)) * w);
        int h = 0;
        while (h < 8 && image.pixel(x, r.bottom() - h) == tick)
            ++h;
        return h;
    };
    for (int k = first - 100 + 1; k < first - 100 + 2 * m; ++k) {
        SCOPED_TRACE(k);
        const int expected = k % m == 0 ? 5 : k % (m / 2) == 0 ? 3 : 2;
        EXPECT_EQ(height_at(k), expected);
    }
}

// One segment whose trigger sits where an unsegmented capture's does: the sample header reads
// the same numbers, counted from that trigger (not from it twice).
TEST_F(ViewWavesTest, SegmentedSampleNumbersCountFromTheSegmentsTrigger)
{
    auto header = [&](const CAPTURE_BUILDER& capture) {
        open_capture(capture, QSize(1001, 300));
        int trigger = -1;
        EXPECT_TRUE(manager()->get_trigger_position(&trigger));
        EXPECT_EQ(trigger, 128);
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(2, 23, &cell));
        QImage image = blank();
        QPainter painter(&image);
        view()->draw_wave_header(cell, &painter, 23, 2);
        painter.end();
        return image.copy(cell);
    };
    const QImage plain = header(CAPTURE_BUILDER(256).bit("a", CAPTURE_PATTERN::clock(3)).trigger(128));
    const QImage segmented = header(CAPTURE_BUILDER(256).bit("a", CAPTURE_PATTERN::clock(3)).segments(256, 128));
    ASSERT_NE(manager()->get_data_segment_size(), 0);
    // The label at the very end (sample 256) opens the next segment there, so it reads 0.
    const QRect labels(0, 0, plain.width() * 9 / 10, plain.height());
    EXPECT_TRUE(plain.copy(labels) == segmented.copy(labels));
    EXPECT_FALSE(plain == segmented);
}

TEST_F(ViewWavesTest, TriggerAndSegmentMarks)
{
    open_capture(CAPTURE_BUILDER(512).bit("a", CAPTURE_PATTERN::clock(3)).trigger(300), QSize(1001, 300));
    const QRect area(300, 100, 600, 150);
    const QRgb trigger = rgb(AFCQ_COLOR(287));
    auto column_has = [](const QImage& image, int x, QRgb color) {
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == color)
                return true;
        return false;
    };
    {
        QImage image = blank();
        QPainter painter(&image);
        view()->draw_trigger_position(area, &painter, 256, 512, 2.0);
        painter.end();
        EXPECT_TRUE(column_has(image, 300 + (300 - 256) * 2, trigger));
        EXPECT_FALSE(column_has(image, 300 + (300 - 256) * 2 + 1, trigger));
        // Out of the visible samples: no mark.
        QImage none = blank();
        QPainter other(&none);
        view()->draw_trigger_position(area, &other, 0, 256, 2.0);
        other.end();
        EXPECT_EQ(none, blank());
    }
}


TEST_F(ViewWavesTest, SegmentBoundariesOnlyWhereWiderThanTwoPixelsAndSegmentTriggersAlways)
{
    open_capture(CAPTURE_BUILDER(512).bit("a", CAPTURE_PATTERN::clock(3)).segments(64, 10), QSize(1001, 300));
    ASSERT_EQ(manager()->get_data_segment_size(), 64);
    ASSERT_GT(view()->get_row_height(1), 0);
    const QRect area(100, 100, 800, 150);
    const QRgb trigger = rgb(AFCQ_COLOR(287));
    const QRgb boundary = rgb(AFCQ_BRUSH(26).color());
    auto marks = [&](double w) {
        QImage image = blank();
        QPainter painter(&image);
        view()->draw_trigger_position(area, &painter, 0, 512, w);
        painter.end();
        return image;
    };
    auto column_has = [](const QImage& image, int x, QRgb color) {
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == color)
                return true;
        return false;
    };
    const QImage wide = marks(1.5);
    for (int segment = 0; segment < 8; ++segment) {
        SCOPED_TRACE(segment);
        EXPECT_TRUE(column_has(wide, int(100 + segment * 64 * 1.5), boundary));
        EXPECT_TRUE(column_has(wide, int(100 + (segment * 64 + 10) * 1.5), trigger));
    }
    // Segments of 64 x 0.03 pixels: no boundaries, the triggers still.
    const QImage narrow = marks(0.03);
    for (int x = 100; x < 120; ++x)
        EXPECT_FALSE(column_has(narrow, x, boundary)) << x;
    EXPECT_TRUE(column_has(narrow, int(100 + 74 * 0.03), trigger));
}


// The samples shown are first..last - 1: no mark stands where the view ends.
TEST_F(ViewWavesTest, NoMarkStandsOnTheSampleAfterTheLastShown)
{
    const QRect area(100, 100, 800, 150);
    auto column_has = [](const QImage& image, int x, QRgb color) {
        for (int y = 0; y < image.height(); ++y)
            if (image.pixel(x, y) == color)
                return true;
        return false;
    };
    auto marks = [&](int first, int last, double w) {
        QImage image = blank();
        QPainter painter(&image);
        view()->draw_trigger_position(area, &painter, first, last, w);
        painter.end();
        return image;
    };
    const QRgb trigger = rgb(AFCQ_COLOR(287));
    const QRgb boundary = rgb(AFCQ_BRUSH(26).color());

    // The trigger at 300: shown from 44 to 299 it is not, from 45 to 300 it is the last sample.
    open_capture(CAPTURE_BUILDER(512).bit("a", CAPTURE_PATTERN::clock(3)).trigger(300), QSize(1001, 300));
    EXPECT_EQ(marks(44, 300, 3.0), blank());
    EXPECT_TRUE(column_has(marks(45, 301, 3.0), 100 + 255 * 3, trigger));

    // Segments of 64 with their triggers 10 samples in: the boundary at 128 and the trigger
    // at 74 each lie just past a view ending there.
    open_capture(CAPTURE_BUILDER(512).bit("a", CAPTURE_PATTERN::clock(3)).segments(64, 10), QSize(1001, 300));
    ASSERT_GT(view()->get_row_height(1), 0);
    const QImage to_128 = marks(0, 128, 6.0);
    EXPECT_TRUE(column_has(to_128, 100 + 64 * 6, boundary));
    EXPECT_FALSE(column_has(to_128, 100 + 128 * 6, boundary));
    const QImage to_129 = marks(0, 129, 6.0);
    EXPECT_TRUE(column_has(to_129, 100 + 128 * 6, boundary));
    EXPECT_FALSE(column_has(marks(0, 74, 6.0), 100 + 74 * 6, trigger));
    EXPECT_TRUE(column_has(marks(0, 75, 6.0), 100 + 74 * 6, trigger));
}

// The waveform cells' frames share their lines with the cells beside them: one-pixel lines
// between rows, as in every other column.
TEST_F(ViewWavesTest, WaveformRowsShareTheirGridLines)
{
    const bool grid = RURU_TX_MANAGER::m_cfg_show_horz_grid;
    RURU_TX_MANAGER::m_cfg_show_horz_grid = true;
    open_capture(CAPTURE_BUILDER(128).bit("a", CAPTURE_PATTERN::constant(0)).bit("b", CAPTURE_PATTERN::constant(0))
                     .bit("c", CAPTURE_PATTERN::constant(0)));
    QImage image = blank();
    {
        QPainter painter(&image);
        view()->paint(&painter, nullptr, view(), view()->rect(), true);
    }
    RURU_TX_MANAGER::m_cfg_show_horz_grid = grid;
    const QRgb line = rgb(AFCQ_BRUSH(24).color());
    QRect first;
    QRect last;
    ASSERT_TRUE(view()->get_item_rect(3, 23, &first));
    ASSERT_TRUE(view()->get_item_rect(5, 23, &last));
    // Down the middle of the column: a line at each row's top and one under the last row.
    const int x = first.center().x();
    std::vector<int> lines;
    for (int y = first.top(); y <= last.bottom(); ++y)
        if (image.pixel(x, y) == line)
            lines.push_back(y);
    std::vector<int> expected;
    for (int row = 3; row <= 5; ++row) {
        QRect cell;
        ASSERT_TRUE(view()->get_item_rect(row, 23, &cell));
        expected.push_back(cell.top());
    }
    expected.push_back(last.bottom() - 1);
    EXPECT_EQ(lines, expected);
    // Across a row: the right line is the cell's last but one column, as the next cell's left.
    const int y = first.center().y();
    EXPECT_EQ(image.pixel(first.right() - 1, y), line);
    if (first.right() < image.width())
        EXPECT_NE(image.pixel(first.right(), y), line);
}

// The whole view painted with the waveform cells of either route: the same picture, at both
// zooms, with a selected row, a time bar and the header.
TEST_F(ViewWavesSameTest, TheViewsPaintIsTheSameThroughEitherRoute)
{
    open_capture(CAPTURE_BUILDER(8192)
                     .bit("clk", CAPTURE_PATTERN::clock(2))
                     .bit("rnd", CAPTURE_PATTERN::random(5, 3))
                     .bus("count", 8, CAPTURE_PATTERN::counter(0, 1, 90))
                     .bus("state", 4, CAPTURE_PATTERN::sequence({1, 2, 4, 8}, 7), SDR_GTYPE_BINARY)
                     .invalid(4000, 500)
                     .trigger(2000),
                 QSize(1377, 500));
    view()->insert_timebar(3000);
    view()->select_item(1, true);
    auto paint = [&](bool reference) {
        view()->set_wave_reference(reference);
        QImage image = blank();
        QPainter painter(&image);
        view()->paint(&painter, nullptr, view(), view()->rect(), false);
        painter.end();
        view()->set_wave_reference(false);
        return image;
    };
    for (int level : {1, 64}) {
        SCOPED_TRACE(level);
        view()->set_zoom_level(double(level));
        view()->reset_fudge_factor(true);
        relayout();
        view()->get_horizontal_scroll_bar()->setValue(level == 1 ? 0 : 3333);
        const QImage fast = paint(false);
        const QImage reference = paint(true);
        EXPECT_TRUE(fast == reference);
        // Not an empty picture: the waveforms are there.
        EXPECT_NE(fast, blank());
    }
}


TEST_F(ViewWavesTest, AWideChartReadsTwentyFiveMembersFromTheEndWhenOrderedFromTheLeastSignificant)
{
    // 30 members, the pattern's five least significant bits set: the first 25 members in
    // reading order are all 0.
    open_capture(CAPTURE_BUILDER(16).bus("g", 30, CAPTURE_PATTERN::constant(0x1F), SDR_GTYPE_BAR_CHART),
                 QSize(1001, 1400));
    const QRgb color = rgb(AFCQ_COLOR(301));
    const QRect r = content(0, 23).adjusted(0, 2, -1, -2);
    const int x = int(r.left() + 3 * view()->get_transition_width()) + 3;
    auto top_of_bar = [&] {
        const QImage image = wave(0);
        for (int y = r.top() - 2; y <= r.bottom(); ++y)
            if (image.pixel(x, y) == color)
                return y;
        return -1;
    };
    EXPECT_EQ(top_of_bar(), r.bottom());
    // From the least significant bit: the last 25 members, the last one first (the most
    // significant of the value read): 1111100...0 of 25 bits.
    manager()->get_nodes(-1)->set_node_lsb_to_msb(0, true);
    manager()->get_trigger_nodes(-1)->set_node_lsb_to_msb(0, true);
    const long long height = r.bottom() + 1 - r.top();
    EXPECT_EQ(top_of_bar(), r.bottom() - int(height * (0x1FLL << 20) / 33554431LL));
}

TEST_F(ViewWavesTest, BarsOfSamplesNarrowerThanSixPixelsAreOnePixelWide)
{
    open_capture(CAPTURE_BUILDER(256).bus("g", 4, CAPTURE_PATTERN::constant(15), SDR_GTYPE_BAR_CHART),
                 QSize(1001, 400));
    const double w = view()->get_transition_width();
    ASSERT_GT(w, 2.0);
    ASSERT_LT(w, 6.0);
    const QRect r = content(0, 23).adjusted(0, 2, -1, -2);
    const QImage image = wave(0);
    const QRgb color = rgb(AFCQ_COLOR(301));
    for (int k : {10, 11, 100}) {
        SCOPED_TRACE(k);
        const int bar = int(r.left() + k * w) + int(w) / 2;
        EXPECT_EQ(image.pixel(bar, r.bottom() - 2), color);
        EXPECT_NE(image.pixel(bar + 1, r.bottom() - 2), color);
        EXPECT_NE(image.pixel(bar - 1, r.bottom() - 2), color);
    }
}


// Below a pixel per sample a pixel column shows the tallest tick of its samples: 5 where one
// is labelled, 3 where one lies halfway between labels, else 2.
TEST_F(ViewWavesTest, HeaderTicksOfManySamplesPerPixelShowTheTallest)
{
    open_capture(CAPTURE_BUILDER(16384).bit("a", CAPTURE_PATTERN::clock(3)).trigger(5000), QSize(1201, 300));
    QRect cell;
    ASSERT_TRUE(view()->get_item_rect(2, 23, &cell));
    const double w = view()->get_transition_width();
    ASSERT_LT(w, 0.2);
    QImage image = blank();
    QPainter painter(&image);
    view()->draw_wave_header(cell, &painter, 23, 2);
    painter.end();
    const QRect r = cell.adjusted(0, 0, -1, -1);
    const int m = view()->get_marker_width();
    const int first = view()->get_first_transition() - 5000;
    const int last = view()->get_last_transition() - 5000;
    std::map<int, int> expected;
    for (int k = first; k <= last; ++k) {
        const int height = k % m == 0 ? 5 : k % (m / 2) == 0 ? 3 : 2;
        int& h = expected[int(r.left() + (k - first) * w)];
        h = std::max(h, height);
    }
    const QRgb tick = rgb(AFCQ_COLOR(286));
    int checked = 0;
    for (const auto& [x, height] : expected) {
        if (x > r.right() - 40)
            break;  // the last label is pushed inside the cell over the ticks
        int h = 0;
        while (h < 4 && image.pixel(x, r.bottom() - h) == tick)
            ++h;
        EXPECT_EQ(h, std::min(height, 4)) << x;
        ++checked;
    }
    EXPECT_GT(checked, 500);
}

}  // namespace
