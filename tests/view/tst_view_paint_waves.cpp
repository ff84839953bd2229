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

}  // namespace
