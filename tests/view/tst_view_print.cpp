// Printing the Data tab: the page plan (pages band by band, row height, page range, row
// numbers, column widths, cells, label spacing) and the pages a capture prints, to a PDF
// through the frame's printer and through a device that records what a page draws.

#include "view_fixture.h"

#include "host_test.h"
#include "ruru_bus.h"
#include "ruru_tx_manager.h"
#include "ruru_view_print_plan.h"
#include "ruru_wave.h"
#include "sdr_session.h"

#include <QFile>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QTextItem>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <sys/stat.h>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

// Builds visible nodes that are neither group nor member. At 9 units a character, the default name
// length of 4 gives the 36 units that are also the narrowest name column, so these nodes leave the
// name width at its minimum.
std::vector<RURU_PRINT_NODE> plain_nodes(int count, int name_length = 4)
{
    std::vector<RURU_PRINT_NODE> nodes(static_cast<std::size_t>(count));
    for (RURU_PRINT_NODE& node : nodes)
        node.name_length = name_length;
    return nodes;
}

// Sets just the two counts per page. The other settings keep the defaults of RURU_PRINT_SETTINGS,
// so a test that needs fit mode or another name width must set it on the result.
RURU_PRINT_SETTINGS settings_of(int rows, int samples)
{
    RURU_PRINT_SETTINGS settings;
    settings.rows_per_page = rows;
    settings.samples_per_page = samples;
    return settings;
}

// ---- the page plan --------------------------------------------------------------------------------

TEST(PrintPlanTest, HundredNodesOnThirtyFiveRowsOfThirtySamplesMakeFifteenPagesBandByBand)
{
    // 128 samples at 30 a page need 5 page columns, the last with 8 samples, and 100 nodes at 35 a
    // page need 3 bands, the last with 30 nodes, hence 15 pages.
    const RURU_PRINT_PLAN plan(settings_of(35, 30), 128, plain_nodes(100));
    EXPECT_EQ(plan.get_page_columns(), 5);
    EXPECT_EQ(plan.get_bands(), 3);
    EXPECT_EQ(plan.get_page_count(), 15);
    // With the header row, 36 rows of 22 units take 792 of the 801 units of a page.
    EXPECT_EQ(plan.get_row_height(), 22);
    const int firsts[] = {0, 30, 60, 90, 120};
    const int ends[] = {30, 60, 90, 120, 128};
    for (int p = 0; p < 15; ++p) {
        // Pages run through the sample columns of one band before the next band starts. Page 7 is
        // in band 7 / 5 = 1 and column 7 % 5 = 2, so it covers samples 60 to 89 of nodes 35 to 69.
        // The end values are exclusive.
        const RURU_PRINT_PLAN::PAGE page = plan.get_page(p);
        EXPECT_EQ(page.band, p / 5) << p;
        EXPECT_EQ(page.first_sample, firsts[p % 5]) << p;
        EXPECT_EQ(page.end_sample, ends[p % 5]) << p;
        EXPECT_EQ(page.first_node, 35 * (p / 5)) << p;
        EXPECT_EQ(page.end_node, std::min(35 * (p / 5 + 1), 100)) << p;
    }
    // Pages 1 to 5 show nodes 1 to 35; the last band the other 30.
    const std::vector<int> first_band = plan.get_band_rows(0);
    ASSERT_EQ(first_band.size(), 35u);
    EXPECT_EQ(first_band.front(), 0);
    EXPECT_EQ(first_band.back(), 34);
    EXPECT_EQ(plan.get_band_rows(2).size(), 30u);
    // Nodes are counted from 0 and printed row numbers from 1, and the numbering goes on from band
    // to band: node 35 opens the second band as row 36.
    EXPECT_EQ(plan.get_row_number(35), 36);
    // Only a band's first page has the type, alias and name columns.
    auto columns = [&](bool first) {
        std::vector<int> result;
        for (const RURU_PRINT_CELL& cell : plan.get_cells(first, 36, 45))
            result.push_back(cell.column);
        return result;
    };
    // The order is the order on the page, from left to right: 24 is the row number, 0, 1 and 2 are
    // type, alias and name, and 23 is the waveform. Row number and waveform stay on the later
    // pages of a band.
    EXPECT_EQ(columns(true), (std::vector<int>{24, 0, 1, 2, 23}));
    EXPECT_EQ(columns(false), (std::vector<int>{24, 23}));
}

TEST(PrintPlanTest, FitModeSpreadsTheRowsAndSamplesOverThePagesWideAndTall)
{
    RURU_PRINT_SETTINGS settings = settings_of(35, 30);
    settings.fit = 1;
    settings.pages_wide = 2;
    settings.pages_tall = 1;
    const RURU_PRINT_PLAN wide(settings, 128, plain_nodes(70));
    // In fit mode the counts per page come from the page numbers, as the total divided by the
    // pages, plus one: 70 / 1 + 1 = 71 rows and 128 / 2 + 1 = 65 samples. The 35 and 30 of the
    // settings have no effect here.
    EXPECT_EQ(wide.get_rows_per_page(), 71);
    EXPECT_EQ(wide.get_samples_per_page(), 65);
    EXPECT_EQ(wide.get_page_count(), 2);
    // The height shrinks to hold the larger row count: 72 rows of 11 units, header included, take
    // 792 units.
    EXPECT_EQ(wide.get_row_height(), 11);
    EXPECT_EQ(wide.get_band_rows(0).size(), 70u);
    // An exact division still gets one more row.
    settings.pages_tall = 2;
    // 70 / 2 + 1 = 36, although 35 rows on each of the two bands would already hold all 70.
    EXPECT_EQ(RURU_PRINT_PLAN(settings, 128, plain_nodes(70)).get_rows_per_page(), 36);
}

TEST(PrintPlanTest, RowHeightFollowsTheNodeCountUpToThirty)
{
    // Three rows and a header could be far taller on a page of 801 units, but the height stops at
    // 30.
    EXPECT_EQ(RURU_PRINT_PLAN(settings_of(35, 30), 128, plain_nodes(3)).get_row_height(), 30);
    // Hidden nodes count as well.
    std::vector<RURU_PRINT_NODE> nodes = plain_nodes(100);
    for (int n = 1; n < 100; ++n)
        nodes[std::size_t(n)].visible = false;
    // One visible node out of 100 still gets the height of 22 that a full page of 35 rows has, not
    // the 30 of a short list.
    EXPECT_EQ(RURU_PRINT_PLAN(settings_of(35, 30), 128, nodes).get_row_height(), 22);
}

TEST(PrintPlanTest, PageRangeCountsPagesFromOne)
{
    // The page is an index counted from 0, while the bounds count from 1 and are both inclusive.
    // With 2 to 5, the indexes 1 to 4 print. Bounds of 0 and 0 stand for the whole job.
    struct CASE {
        int page;
        int from;
        int to;
        bool printed;
    };
    const CASE cases[] = {{0, 0, 0, true}, {14, 0, 0, true}, {0, 2, 2, false}, {1, 2, 2, true},
                          {2, 2, 2, false}, {3, 2, 5, true},  {4, 2, 5, true},  {5, 2, 5, false}};
    for (const CASE& c : cases)
        EXPECT_EQ(RURU_PRINT_PLAN::is_in_range(c.page, c.from, c.to), c.printed) << c.page << " " << c.from;
}

TEST(PrintPlanTest, HiddenRowsAreSkippedAndTheRowNumbersRunOnWithoutGaps)
{
    std::vector<RURU_PRINT_NODE> nodes = plain_nodes(7);
    for (int n : {1, 3, 4})
        nodes[std::size_t(n)].visible = false;
    // Nodes 0, 2, 5 and 6 stay visible, and two rows a page put them into two bands. The 30
    // samples fit one page column, so the page index equals the band index in this test.
    const RURU_PRINT_PLAN plan(settings_of(2, 30), 30, nodes);
    EXPECT_EQ(plan.get_visible_count(), 4);
    EXPECT_EQ(plan.get_bands(), 2);
    EXPECT_EQ(plan.get_band_rows(0), (std::vector<int>{0, 2}));
    EXPECT_EQ(plan.get_band_rows(1), (std::vector<int>{5, 6}));
    // The second band begins after the node that closed the first.
    EXPECT_EQ(plan.get_page(1).first_node, 3);
    // A hidden node has row number 0, which no printed row can have, as the numbers start at 1.
    const int numbers[] = {1, 0, 2, 0, 0, 3, 4};
    for (int n = 0; n < 7; ++n)
        EXPECT_EQ(plan.get_row_number(n), numbers[n]) << n;
}

TEST(PrintPlanTest, CountsBelowOnePrintAsOne)
{
    struct CASE {
        int rows, samples, wide, tall, fit;
        int rows_per_page, samples_per_page;
    };
    // The first two cases have fit mode off and raise the counts per page to 1. The last two have
    // it on and raise the page numbers to 1, so that the 10 nodes and 8 samples give 10 / 1 + 1 =
    // 11 rows and 8 / 1 + 1 = 9 samples. Without the lower limit, a zero would end up as a
    // divisor.
    const CASE cases[] = {{0, 0, 1, 1, 0, 1, 1}, {-4, -1, 1, 1, 0, 1, 1}, {35, 30, 0, 0, 1, 11, 9},
                          {35, 30, -2, -7, 1, 11, 9}};
    for (const CASE& c : cases) {
        RURU_PRINT_SETTINGS settings = settings_of(c.rows, c.samples);
        settings.pages_wide = c.wide;
        settings.pages_tall = c.tall;
        settings.fit = c.fit;
        const RURU_PRINT_PLAN plan(settings, 8, plain_nodes(10));
        EXPECT_EQ(plan.get_rows_per_page(), c.rows_per_page) << c.rows << " " << c.wide;
        EXPECT_EQ(plan.get_samples_per_page(), c.samples_per_page) << c.rows << " " << c.wide;
        EXPECT_GT(plan.get_page_count(), 0);
    }
}

TEST(PrintPlanTest, NoVisibleRowOrNoSampleGivesNoPage)
{
    // An empty job has to come out as a page count of 0 whichever side is empty: all nodes hidden,
    // no samples, or no nodes at all.
    std::vector<RURU_PRINT_NODE> hidden = plain_nodes(5);
    for (RURU_PRINT_NODE& node : hidden)
        node.visible = false;
    EXPECT_EQ(RURU_PRINT_PLAN(settings_of(35, 30), 128, hidden).get_page_count(), 0);
    EXPECT_EQ(RURU_PRINT_PLAN(settings_of(35, 30), 0, plain_nodes(5)).get_page_count(), 0);
    EXPECT_EQ(RURU_PRINT_PLAN(settings_of(35, 30), 128, {}).get_page_count(), 0);
}

// The name column takes 9 units a character, with at least 4 characters, and is then cut to 8
// units a percent. So 9 characters at 10 percent want 81 units and get 80, 8 characters get their
// 72, and 2 characters at 20 percent get 4 * 9 = 36. At 0 percent the limit wins over the minimum
// and the column has no width.
TEST(PrintPlanTest, NameAndAliasWidths)
{
    struct CASE {
        int longest;
        int percent;
        int width;
    };
    // A name width of 10 percent limits the column to 80 units however long the names are.
    const CASE names[] = {{100, 10, 80}, {9, 10, 80}, {8, 10, 72}, {2, 20, 36}, {10, 20, 90}, {30, 20, 160}, {5, 0, 0}};
    for (const CASE& c : names)
        EXPECT_EQ(RURU_PRINT_PLAN::name_width(c.longest, c.percent), c.width) << c.longest << " " << c.percent;
    // The alias column also takes 9 units a character, but its minimum is 5 characters, or 45
    // units, and it has no percentage limit: 40 characters get the full 360.
    EXPECT_EQ(RURU_PRINT_PLAN::alias_width(0), 45);
    EXPECT_EQ(RURU_PRINT_PLAN::alias_width(5), 45);
    EXPECT_EQ(RURU_PRINT_PLAN::alias_width(40), 360);
}

// Widths can grow from band to band but do not shrink, because a band is measured over the nodes
// from the first one to its own end. A group's name counts 2 characters more and a member's 5
// more, and hidden nodes are measured too.
TEST(PrintPlanTest, ColumnsAreMeasuredOverTheNodesUpToTheBandsEnd)
{
    std::vector<RURU_PRINT_NODE> nodes = plain_nodes(6, 3);
    nodes[1].group = true;  // 10 + 2
    nodes[1].name_length = 10;
    nodes[2].member = true;  // 12 + 5, hidden
    nodes[2].name_length = 12;
    nodes[2].visible = false;
    nodes[4].alias_length = 9;
    RURU_PRINT_SETTINGS settings = settings_of(1, 30);
    // 100 percent allows 800 units, so the limit does not cut any name here.
    settings.name_width = 100;
    const RURU_PRINT_PLAN plan(settings, 30, nodes);
    // Band 0 is node 0, band 1 the group, band 2 the hidden member and node 3, band 3 node 4.
    const int name_widths[] = {36, 108, 153, 153, 153};
    const int alias_widths[] = {45, 45, 45, 81, 81};
    for (int band = 0; band < 5; ++band) {
        EXPECT_EQ(plan.get_page(band).name_width, name_widths[band]) << band;
        EXPECT_EQ(plan.get_page(band).alias_width, alias_widths[band]) << band;
    }
}

TEST(PrintPlanTest, TypeAndAliasColumnsOffWidenTheWaveform)
{
    struct CASE {
        bool type;
        bool alias;
        int wave_left;
    };
    // Name 36 units, alias 45.
    const CASE cases[] = {{true, true, 181}, {false, true, 131}, {true, false, 136}, {false, false, 86}};
    for (const CASE& c : cases) {
        RURU_PRINT_SETTINGS settings;
        settings.show_type = c.type;
        settings.show_alias = c.alias;
        const RURU_PRINT_PLAN plan(settings, 128, plain_nodes(3));
        const std::vector<RURU_PRINT_CELL> cells = plan.get_cells(true, 36, 45);
        // The waveform is the last cell, and other tests also rely on this when they take back()
        // for it. Its right edge stays at 801, so the room of a column that is switched off goes
        // to the waveform.
        const RURU_PRINT_CELL& wave = cells.back();
        EXPECT_EQ(wave.column, 23);
        EXPECT_EQ(wave.kind, 5);
        EXPECT_EQ(wave.left, c.wave_left) << c.type << c.alias;
        EXPECT_EQ(wave.right, 801) << c.type << c.alias;
        // Each cell starts on the right edge of the one before.
        for (std::size_t i = 1; i < cells.size(); ++i)
            EXPECT_EQ(cells[i].left, cells[i - 1].right - 1) << i;
    }
    const std::vector<RURU_PRINT_CELL> later = RURU_PRINT_PLAN(RURU_PRINT_SETTINGS(), 128, plain_nodes(3)).get_cells(false, 36, 45);
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[1].left, 50);
    EXPECT_EQ(later[1].right, 801);
}

// The spacing is the smallest power of two, at least 1, whose samples are as wide as the label
// needs. At 10 units a sample, a label of 25 needs 2.5 samples and gets 4, while one of 80 needs
// exactly 8 and keeps 8. At 0.01 units, a label of 20 needs 2000 samples and gets 2048. A width
// per sample of zero or less gives 0, so a caller has to check the result before stepping by it.
TEST(PrintPlanTest, LabelSpacingIsRoundedUpToAPowerOfTwo)
{
    struct CASE {
        double units;
        int need;
        int spacing;
    };
    const CASE cases[] = {{10, 25, 4},  {10, 45, 8},  {10, 80, 8},     {10, 10, 1},  {10, 11, 2},
                          {10, 5, 1},   {2.5, 10, 4}, {0.5, 3, 8},     {0.01, 20, 2048},
                          {0.0, 10, 0}, {-1.0, 10, 0}};
    for (const CASE& c : cases)
        EXPECT_EQ(RURU_PRINT_PLAN::label_spacing(c.units, c.need), c.spacing) << c.units << " " << c.need;
}

// ---- a device that records what a page draws -------------------------------------------------------

struct RECORDED_LINE {
    QLine line;
    QColor color;
    Qt::PenStyle style;
};

// The position is the start of the text's baseline in device units, not the top left corner of its
// box.
struct RECORDED_TEXT {
    QString text;
    QPointF at;
};

// Records lines, rectangles and texts as lists that a test can search, in the order they were
// drawn. Nothing clears the lists, so a recorder that serves two pages would hold both.
class RECORDING_ENGINE : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating any of them. Shapes therefore arrive
    // untransformed, and the draw methods here have to apply the transform themselves.
    RECORDING_ENGINE() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    // QPainter passes on state changes lazily, and a value of the state is meaningful just when
    // its dirty flag is set. The engine therefore keeps its own copies for the draw calls that
    // follow.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            m_pen = state.pen();
        if (state.state() & QPaintEngine::DirtyBrush)
            m_brush = state.brush();
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
    }
    void drawLines(const QLine* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_lines.push_back({m_transform.map(lines[i]), m_pen.color(), m_pen.style()});
    }
    // Rounds to whole units after mapping, so that tests can compare the ends of lines with
    // integer positions.
    void drawLines(const QLineF* lines, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_lines.push_back({m_transform.map(lines[i]).toLine(), m_pen.color(), m_pen.style()});
    }
    void drawRects(const QRect* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_rects.push_back({m_transform.mapRect(rects[i]), m_brush.style()});
    }
    void drawRects(const QRectF* rects, int count) override
    {
        for (int i = 0; i < count; ++i)
            m_rects.push_back({m_transform.mapRect(rects[i]).toRect(), m_brush.style()});
    }
    // Polygons and pixmaps are dropped: a test cannot find anything drawn through these two calls
    // in the lists.
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        m_texts.push_back({item.text(), m_transform.map(p)});
    }

    std::vector<RECORDED_LINE> m_lines;
    std::vector<std::pair<QRect, Qt::BrushStyle>> m_rects;
    std::vector<RECORDED_TEXT> m_texts;

private:
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
};

// A page of 801 x 801 device units: page units and device units are the same.
class RECORDER : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return &m_engine; }
    RECORDING_ENGINE& engine() { return m_engine; }

protected:
    // The sizes have to agree with each other, as Qt derives font sizes from the resolution: 801
    // units at 96 dots per inch are 211.9 mm, given as 212.
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
            case PdmWidth:
            case PdmHeight: return 801;
            case PdmWidthMM:
            case PdmHeightMM: return 212;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDepth: return 32;
            case PdmNumColors: return INT_MAX;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    // Mutable because paintEngine() is const in QPaintDevice but has to hand out an engine that
    // QPainter can change.
    mutable RECORDING_ENGINE m_engine;
};

class ViewPrintTest : public ViewFixture {
protected:
    // A setup with the rows given (before the capture's own), then the capture as its log,
    // shown in the Data tab.
    void open_capture(const CAPTURE_BUILDER& capture, const std::string& rows = " ")
    {
        SETUP_INSTANCE instance;
        instance.rows = rows;
        open(instance);
        // The capture goes into the session that open() has set up, so the order matters, and the
        // cache refresh and the relayout have to follow it. A failed ASSERT leaves just this
        // helper; the calling test goes on.
        ASSERT_NE(capture.build(manager()->get_tx_session(), 0), nullptr);
        manager()->refresh_data_log_cache();
        show_tab(0);
        relayout();
    }
    // The defaults leave fit mode off with one page each way. The values are stored in the
    // manager, and a plan taken before this call does not follow them.
    void set_layout(int rows, int samples, int fit = 0, int wide = 1, int tall = 1)
    {
        manager()->set_print_rows_per_page(rows);
        manager()->set_print_columns_per_page(samples);
        manager()->set_print_fit_data(fit);
        manager()->set_print_pages_wide(wide);
        manager()->set_print_pages_tall(tall);
    }
    // What page p of the job draws.
    void record(int page, RECORDER* recorder)
    {
        const RURU_PRINT_PLAN plan = view()->get_print_plan();
        QPainter painter(recorder);
        view()->print_page(plan, page, &painter, QSize(801, 801));
    }
    // Paints the same page as record() does, but into pixels, for tests that compare two whole
    // pages. The white fill is needed because a new QImage has undefined content.
    QImage picture(int page)
    {
        const RURU_PRINT_PLAN plan = view()->get_print_plan();
        QImage image(801, 801, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view()->print_page(plan, page, &painter, image.size());
        return image;
    }
    // Prints through the frame's printer, as File > Print does, into a PDF file; its text.
    QByteArray print_pdf(int from = 0, int to = 0)
    {
        QPrinter* printer = m_frame->get_printer();
        const QString file = path("print.pdf");
        // Removes the result of an earlier call, so that a job that writes nothing cannot be
        // mistaken for a good one. The test then gets an empty array and counts 0 pages.
        QFile::remove(file);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        // The printer belongs to the frame and keeps its range between jobs, so the range is set
        // on every call, also when it is the whole job.
        printer->setFromTo(from, to);
        EXPECT_TRUE(static_cast<QUI_FRAME_WND*>(m_frame.get())->print_file());
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }
    static int pdf_pages(const QByteArray& pdf)
    {
        int pages = 0;
        // The search text has 11 characters, so the character at offset 11 tells a page from the
        // page tree, whose type is /Pages and which must not count.
        for (int at = pdf.indexOf("/Type /Page"); at >= 0; at = pdf.indexOf("/Type /Page", at + 1))
            if (pdf.mid(at + 11, 1) != "s")
                ++pages;
        return pages;
    }
    // Gives the texts whose baseline starts within the two x positions, from top to bottom. The
    // stable sort keeps the drawing order among texts on the same baseline. The cast is needed
    // because engine() is not const, but nothing is changed through it.
    static std::vector<QString> texts_between(const RECORDER& recorder, int left, int right)
    {
        std::vector<std::pair<double, QString>> found;
        for (const RECORDED_TEXT& t : const_cast<RECORDER&>(recorder).engine().m_texts)
            if (t.at.x() >= left && t.at.x() <= right)
                found.push_back({t.at.y(), t.text});
        std::stable_sort(found.begin(), found.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QString> texts;
        for (const auto& f : found)
            texts.push_back(f.second);
        return texts;
    }
    static bool has_text(RECORDER& recorder, const QString& text)
    {
        for (const RECORDED_TEXT& t : recorder.engine().m_texts)
            if (t.text == text)
                return true;
        return false;
    }
};

TEST_F(ViewPrintTest, PrintsTheDataTabToPdfBandByBandAndOnlyThePagesOfTheRange)
{
    CAPTURE_BUILDER capture(128);
    for (int i = 0; i < 40; ++i)
        capture.bit("b" + std::to_string(i), CAPTURE_PATTERN::clock(2 + i % 5));
    open_capture(capture);
    set_layout(35, 30);
    // 40 rows in bands of 35, 128 samples in columns of 30: 2 x 5 pages.
    EXPECT_EQ(pdf_pages(print_pdf()), 10);
    // Page 2 alone, with no empty page after it.
    EXPECT_EQ(pdf_pages(print_pdf(2, 2)), 1);
    // The range runs past the end of the job, so it is cut to pages 4 to 10, which are 7.
    EXPECT_EQ(pdf_pages(print_pdf(4, 12)), 7);
}

TEST_F(ViewPrintTest, NameColumnsOnlyOnEachBandsFirstPageAndTheRulerOnEveryPage)
{
    CAPTURE_BUILDER capture(128);
    for (int i = 0; i < 3; ++i)
        capture.bit("sig" + std::to_string(i), CAPTURE_PATTERN::clock(4));
    open_capture(capture);
    // 128 samples at 60 a page make 3 page columns, so pages 0 and 1 belong to the same band and
    // differ in the sample column alone.
    set_layout(35, 60);
    RECORDER first;
    record(0, &first);
    for (const char* text : {"Row", "Type", "Alias", "Name", "sig0", "sig2", "0"})
        EXPECT_TRUE(has_text(first, QString::fromLatin1(text))) << text;
    // The row number cell ends at 51, so this range holds the heading and the numbers and nothing
    // of the columns to the right.
    EXPECT_EQ(texts_between(first, 0, 51), (std::vector<QString>{"Row", "1", "2", "3"}));

    RECORDER second;
    record(1, &second);
    EXPECT_TRUE(has_text(second, QStringLiteral("Row")));
    for (const char* text : {"Type", "Alias", "Name", "sig0"})
        EXPECT_FALSE(has_text(second, QString::fromLatin1(text))) << text;
    // The ruler of samples 60 to 119 starts at its own first sample.
    EXPECT_TRUE(has_text(second, QStringLiteral("60")));
    EXPECT_FALSE(has_text(second, QStringLiteral("0")));
}

TEST_F(ViewPrintTest, RowNumbersRunOnWithoutGapsOverHiddenRows)
{
    CAPTURE_BUILDER capture(64);
    capture.bit("a", CAPTURE_PATTERN::clock(3));
    capture.bus("bus", 4, CAPTURE_PATTERN::counter(0));
    capture.bit("b", CAPTURE_PATTERN::clock(5));
    capture.bit("c", CAPTURE_PATTERN::clock(7));
    open_capture(capture);
    // Collapsing the group hides its four members.
    ASSERT_TRUE(view()->toggle_item(1, true));
    relayout();
    // Checks that the collapse has reached the layout first. Otherwise wrong row numbers below
    // could come from a group that is still open.
    ASSERT_EQ(view()->get_row_height(3 + 2), 0);
    set_layout(2, 64);
    EXPECT_EQ(view()->get_print_plan().get_page_count(), 2);
    RECORDER band0;
    record(0, &band0);
    EXPECT_EQ(texts_between(band0, 0, 51), (std::vector<QString>{"Row", "1", "2"}));
    RECORDER band1;
    record(1, &band1);
    EXPECT_EQ(texts_between(band1, 0, 51), (std::vector<QString>{"Row", "3", "4"}));
    EXPECT_TRUE(has_text(band1, QStringLiteral("c")));
}

TEST_F(ViewPrintTest, FitModeSpreadsTracesAndRulerLabelsAcrossThePage)
{
    CAPTURE_BUILDER capture(4096);
    capture.bit("clk", CAPTURE_PATTERN::clock(256));
    open_capture(capture);
    // One page for everything: 4096 / 1 + 1 = 4097 samples a page, so the whole capture falls on
    // page 0 and the 30 is not used.
    set_layout(35, 30, 1, 1, 1);
    const RURU_PRINT_PLAN plan = view()->get_print_plan();
    ASSERT_EQ(plan.get_page_count(), 1);
    const RURU_PRINT_CELL wave = plan.get_cells(true, plan.get_page(0).name_width, plan.get_page(0).alias_width).back();
    RECORDER recorder;
    record(0, &recorder);
    // The clock's edges in the trace's row (below the header), in the low-level pen.
    const int row_top = plan.get_row_height();
    // A set, because several pieces of line at the same x have to count as one edge. The
    // conditions leave out the header row, the borders of the cell, and lines that are black or
    // not solid.
    std::set<int> edges;
    for (const RECORDED_LINE& l : recorder.engine().m_lines)
        if (l.line.x1() == l.line.x2() && std::min(l.line.y1(), l.line.y2()) > row_top + 2
            && l.line.x1() > wave.left + 2 && l.line.x1() < wave.right - 2 && l.style == Qt::SolidLine
            && l.color != QColor(Qt::black))
            edges.insert(l.line.x1());
    // 15 edges between samples 256 and 3840, evenly spread over the trace.
    ASSERT_EQ(edges.size(), 15u);
    // The trace is inset by 2 units on each side of its cell. The clock changes every 256 samples,
    // so the first edge lies 1/16 of this width in and the last, at 3840, 15/16. The tolerance of
    // 2 units covers rounding.
    const double width = wave.right - 2 - (wave.left + 2);
    EXPECT_NEAR(*edges.begin(), wave.left + 2 + width * 256 / 4096, 2);
    EXPECT_NEAR(*edges.rbegin(), wave.left + 2 + width * 3840 / 4096, 2);

    // Ruler labels of the header row stand apart and reach across the trace.
    std::vector<double> labels;
    for (const RECORDED_TEXT& t : recorder.engine().m_texts)
        if (t.at.y() < row_top && t.at.x() > wave.left && !t.text.isEmpty() && t.text[0].isDigit())
            labels.push_back(t.at.x());
    ASSERT_GE(labels.size(), 3u);
    std::sort(labels.begin(), labels.end());
    for (std::size_t i = 1; i < labels.size(); ++i)
        EXPECT_GT(labels[i] - labels[i - 1], 15.0) << i;
    EXPECT_GT(labels.back(), wave.left + width / 2);
}

TEST_F(ViewPrintTest, ReadingOnlyThePageColumnPrintsWhatTheWholeCaptureDoes)
{
    CAPTURE_BUILDER capture(256);
    capture.bit("clk", CAPTURE_PATTERN::clock(3));
    capture.bit("rnd", CAPTURE_PATTERN::random(7));
    capture.bus("cnt", 8, CAPTURE_PATTERN::counter(0, 1, 9));
    capture.bus("seq", 4, CAPTURE_PATTERN::sequence({1, 2, 4, 8}, 25), SDR_GTYPE_BINARY);
    capture.invalid(40, 10).trigger(100);
    open_capture(capture);
    // Without fit mode, 256 samples at 50 a page make 6 pages. With it, 256 / 2 + 1 = 129 a page
    // make 2. Both cases have pages that start in the middle of the capture, where a partial read
    // could go wrong.
    for (int fit : {0, 1}) {
        set_layout(35, 50, fit, 2, 1);
        const std::int64_t pages = view()->get_print_plan().get_page_count();
        ASSERT_GT(pages, 1);
        for (int page = 0; page < pages; ++page) {
            // The reference mode reads the whole capture for a page and is the yardstick. The mode
            // is switched back before the second picture, and the two must match pixel by pixel.
            view()->set_wave_reference(true);
            const QImage whole = picture(page);
            view()->set_wave_reference(false);
            EXPECT_EQ(picture(page), whole) << fit << " " << page;
        }
    }
}

TEST_F(ViewPrintTest, BusTraceOpensWithAWedgeOnlyWhereTheValueChangesAtThePageBorder)
{
    // Page column 2 starts at sample 30. With a hold of 30 the counter changes exactly there. With
    // a hold of 7 it changes at 28 and 35, so the value runs on across the border.
    for (int hold : {30, 7}) {
        CAPTURE_BUILDER capture(128);
        capture.bus("cnt", 4, CAPTURE_PATTERN::counter(0, 1, hold));
        open_capture(capture);
        set_layout(35, 30);
        const RURU_PRINT_PLAN plan = view()->get_print_plan();
        const int h = plan.get_row_height();
        // The group's row is the first below the header; its trace on page column 2 starts at 52.
        const int left = 52;
        // The trace keeps 3 units of distance from the top and bottom of its row. With a row
        // height of 30 it runs from 33 to 57, and its middle is at 45.
        const int high = h + 3;
        const int low = 2 * h - 3;
        const int middle = high + (low - high) / 2;
        RECORDER recorder;
        record(1, &recorder);
        bool wedge = false;
        // A wedge is a slanted line with one end on the left edge at half height. Comparing the x
        // values rules out a vertical line through that point.
        for (const RECORDED_LINE& l : recorder.engine().m_lines)
            if ((l.line.p2() == QPoint(left, middle) || l.line.p1() == QPoint(left, middle)) && l.line.x1() != l.line.x2())
                wedge = true;
        EXPECT_EQ(wedge, hold == 30) << hold;
        // The next hold value needs a frame without the capture of this one.
        close_frame();
        open_frame();
    }
}

TEST_F(ViewPrintTest, AGroupOfTwoHundredMembersIsPrintedFromItsFirst128)
{
    // 200 bits made one group: the first 128 members are low, the rest high.
    CAPTURE_BUILDER capture(64);
    for (int i = 0; i < 200; ++i)
        capture.bit("g" + std::to_string(i), CAPTURE_PATTERN::constant(i < 128 ? 0 : 1));
    open_capture(capture);
    SDR_TX_SESSION* session = manager()->get_tx_session();
    // The trigger list and the signal set are separate lists over the same signals, and both get
    // the same group, name and display type, so that they agree on what node 0 is.
    for (SDR_TX_SIGNAL_NODES* list : {static_cast<SDR_TX_SIGNAL_NODES*>(session->get_trigger_at(0)),
                                      static_cast<SDR_TX_SIGNAL_NODES*>(session->get_signal_set_at(0))}) {
        ASSERT_TRUE(list->group_node(0, 199, 0));
        list->set_group_node_name(0, "g");
        list->set_node_group_display_type(0, SDR_GTYPE_HEXADECIMAL);
    }
    manager()->refresh_data_log_cache();
    relayout();
    ASSERT_TRUE(manager()->is_parent_item(0, -1));
    RECORDER recorder;
    record(0, &recorder);
    const int h = view()->get_print_plan().get_row_height();
    std::vector<QString> values;
    // Keeps to the first row below the header, which is the group's, and to x beyond 200, which
    // leaves out the row number, type, alias and name columns.
    for (const RECORDED_TEXT& t : recorder.engine().m_texts)
        if (t.at.y() > h && t.at.y() < 2 * h && t.at.x() > 200)
            values.push_back(t.text);
    // 128 members: 32 hexadecimal digits, all 0 (the high members are not read).
    EXPECT_EQ(values, (std::vector<QString>{QString(32, QLatin1Char('0')) + QLatin1Char('h')}));
}

TEST_F(ViewPrintTest, ANodeWithoutDataGetsTheCrossHatch)
{
    CAPTURE_BUILDER capture(64);
    capture.bit("real", CAPTURE_PATTERN::clock(3));
    // The setup's rows come before the capture's, so ghost, which has no data in the log, is node
    // 0 and real is node 1.
    open_capture(capture, "<row name=\"ghost\" type=\"16\"/>");
    ASSERT_EQ(manager()->get_node_count(-1), 2);
    RECORDER recorder;
    record(0, &recorder);
    const int h = view()->get_print_plan().get_row_height();
    int hatches = 0;
    for (const auto& [rect, style] : recorder.engine().m_rects)
        if (style == Qt::DiagCrossPattern) {
            ++hatches;
            // The hatch starts 3 units inside the first row below the header, which is ghost's.
            // The count of one then shows that the row with data has none.
            EXPECT_EQ(rect.top(), h + 3);
        }
    EXPECT_EQ(hatches, 1);
}

TEST_F(ViewPrintTest, BuffersHoldTheLargerOfTheConfiguredAndTheLogsDepth)
{
    CAPTURE_BUILDER capture(70000);
    capture.bit("a", CAPTURE_PATTERN::clock(3));
    capture.bus("bus", 2, CAPTURE_PATTERN::counter(0));
    open_capture(capture);
    // The setup now asks for fewer samples than the log holds: whole reads still fit.
    ASSERT_TRUE(manager()->get_signal_nodes(-1)->set_sample_depth(128));
    int depth = 0;
    manager()->get_sample_depth(&depth, -1);
    ASSERT_EQ(depth, 128);
    // The plan follows the configured depth of 128, so 64 samples a page make 2 page columns, and
    // page 1 shows samples 64 to 127. In reference mode the page still reads all 70000 samples,
    // more than the configured depth.
    set_layout(35, 64);
    view()->set_wave_reference(true);
    const QImage whole = picture(1);
    view()->set_wave_reference(false);
    EXPECT_EQ(picture(1), whole);
    // These are static members shared by all views of the process, so the test asks for at least
    // the log's depth and not for an exact value.
    EXPECT_GE(RURU_WAVE::s_max_sample_depth, 70000);
    EXPECT_GE(RURU_BUS::s_last_sample_depth, 70000);
    // And more: the pages run to the configured depth, past the log's end.
    ASSERT_TRUE(manager()->get_signal_nodes(-1)->set_sample_depth(131072));
    set_layout(35, 70000);
    // 131072 samples at 70000 a page make 2 pages, and page 1 begins at sample 70000, just where
    // the log has ended. Both ways of reading must agree on a page without data.
    EXPECT_EQ(view()->get_print_plan().get_page_count(), 2);
    view()->set_wave_reference(true);
    const QImage past = picture(1);
    view()->set_wave_reference(false);
    EXPECT_EQ(picture(1), past);
}

TEST_F(ViewPrintTest, NothingToPrintBeginsAndEndsTheJob)
{
    SETUP_INSTANCE instance;
    instance.rows = " ";
    open(instance);
    show_tab(0);
    EXPECT_EQ(view()->get_print_plan().get_page_count(), 0);
    const QByteArray pdf = print_pdf();
    // print_pdf() also expects the job to succeed, so an empty job is no error. One page is
    // allowed, as beginning a document may open one even when nothing is drawn.
    EXPECT_LE(pdf_pages(pdf), 1);
}

// Printing to a file replaces it only with a whole document: a failed write (a full disk), a
// target that is no regular file or a missing folder keeps what was there and says why, and
// the next print works.
TEST_F(ViewPrintTest, APrintThatCannotBeWrittenKeepsTheFileAndSaysWhy)
{
    CAPTURE_BUILDER capture(64);
    capture.bit("a", CAPTURE_PATTERN::clock(3));
    open_capture(capture);
    auto* frame = static_cast<QUI_FRAME_WND*>(m_frame.get());
    const QString kept = path("kept.pdf");
    const QString fifo = path("pipe.pdf");
    const QString device = path("device.pdf");
    // Opening a pipe for writing blocks while nobody reads it, so print_file() has to recognise
    // the kind of target before such an open. If it did not, the test would hang instead of
    // failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    {
        QFile old(kept);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old pages");
    }
    struct Case {
        QString target;
        int error;  // injected into the safe write, 0 for none
        std::string reason;
    };
    const Case cases[] = {
        {kept, ENOSPC, std::strerror(ENOSPC)},
        {kept, EIO, std::strerror(EIO)},
        {device, 0, "it is not a regular file"},
        {fifo, 0, "it is not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.toStdString() + " " + c.reason);
        QPrinter* printer = frame->get_printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(c.target);
        printer->setFromTo(0, 0);
        // The fault is bound to this target and armed just before the print. The last two cases
        // need none, as they are refused for the kind of file they are.
        if (c.error != 0)
            host_test::fail_safe_write(1, c.error, c.target.toStdString());
        const std::size_t shown = host_test::messages().size();
        EXPECT_FALSE(frame->print_file());
        // Exactly one new message per failed print: a second report of the same failure would
        // break this as much as a missing one.
        ASSERT_EQ(host_test::messages().size(), shown + 1);
        EXPECT_EQ(host_test::messages().back().id, "EHOST_PRINT_FAILED");
        EXPECT_EQ(host_test::messages().back().text,
                  "Cannot print to \"" + c.target.toStdString() + "\": " + c.reason);
    }
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old pages"));
    // The link and the pipe must still be what they were. Putting a finished document in their
    // place would have turned them into regular files.
    EXPECT_EQ(QFileInfo(device).symLinkTarget(), QStringLiteral("/dev/null"));
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // The same printer prints the next job whole.
    QPrinter* printer = frame->get_printer();
    // Output format and page range still stand from the loop, so the file name is all that has to
    // change.
    printer->setOutputFileName(kept);
    EXPECT_TRUE(frame->print_file());
    // Opened again because the file at this path has been replaced, and the open handle has
    // already been read to its end.
    old.close();
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    const QByteArray pdf = old.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // A matching page count shows that the failed jobs left no pages behind in the printer.
    EXPECT_EQ(pdf_pages(pdf), int(view()->get_print_plan().get_page_count()));
}

// A printer that failed (here: it could not open its file) is not used again: the next print
// gets a new printer with the same settings, and it prints.
TEST_F(ViewPrintTest, APrinterLeftFailedIsReplacedWithItsSettings)
{
    CAPTURE_BUILDER capture(64);
    capture.bit("a", CAPTURE_PATTERN::clock(3));
    open_capture(capture);
    auto* frame = static_cast<QUI_FRAME_WND*>(m_frame.get());
    QPrinter* failed = frame->get_printer();
    failed->setOutputFormat(QPrinter::PdfFormat);
    failed->setOutputFileName(path("missing/out.pdf"));
    {
        QPainter painter;
        // The folder is missing, so begin() fails and leaves the printer in the error state that
        // the test needs.
        ASSERT_FALSE(painter.begin(failed));
    }
    ASSERT_EQ(failed->printerState(), QPrinter::Error);
    // The settings are changed after the failure, on the failed printer itself, so the new printer
    // has to copy what stands there at the time of the next request.
    failed->setOutputFileName(path("out.pdf"));
    failed->setFromTo(1, 1);
    failed->setPageOrientation(QPageLayout::Landscape);

    // This request makes the replacement, so the old pointer is not used from here on. The test
    // looks at the state and not at the addresses, as a new object may get the address of a freed
    // one.
    QPrinter* printer = frame->get_printer();
    EXPECT_NE(printer->printerState(), QPrinter::Error);
    EXPECT_EQ(printer->outputFileName(), path("out.pdf"));
    EXPECT_EQ(printer->outputFormat(), QPrinter::PdfFormat);
    EXPECT_EQ(printer->fromPage(), 1);
    EXPECT_EQ(printer->pageLayout().orientation(), QPageLayout::Landscape);
    EXPECT_TRUE(frame->print_file());
    QFile file(path("out.pdf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().trimmed().endsWith("%%EOF"));
}

TEST_F(ViewPrintTest, TheEmbeddedEditorsViewReportsItsMissingFrameAndPrintsAllTheSame)
{
    CAPTURE_BUILDER capture(64);
    capture.bit("a", CAPTURE_PATTERN::clock(3));
    open_capture(capture);
    const QString file = path("embedded.lmx");
    ASSERT_TRUE(m_frame->save_file(file));
    // The manager is built without a frame, as in an editor embedded in another program. It is
    // declared before the parent widget, so that on an early return the view is destroyed before
    // the manager it points to.
    RURU_TX_MANAGER wizard(nullptr);
    ASSERT_TRUE(wizard.open_document(file.toUtf8().constData()));
    auto parent = std::make_unique<QWidget>();
    // The parent widget owns the view and deletes it, so there must be no delete for this pointer.
    auto* bare = new RURU_VIEW(parent.get(), &wizard);
    bare->resize(1200, 400);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path("embedded.pdf"));
    // Has to be announced before on_print(), which reports the missing frame while it runs and
    // then goes on to print.
    host_test::expect_internal_error("frame != NULL");
    bare->on_print(&printer);
    EXPECT_TRUE(QFile::exists(path("embedded.pdf")));
    // Deletes the view first, because it works on the manager's document, which is closed next.
    parent.reset();
    wizard.close_document();
}

}  // namespace
