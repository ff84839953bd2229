// The grid: which columns and rows take space in each tab, cell rectangles, the clickable
// parts of cells, scrolling and column resizing.

#include "view_fixture.h"

#include "ruru_grid_layout.h"
#include "sdr_session.h"

#include <QFontMetrics>
#include <QStandardItem>

#include <set>

namespace {


// A log of the given depth made current, with its segment size and trigger position.
std::string log_xml(int depth, int segment, int trigger, const std::string& marks = "")
{
    // The name is fixed at capture_1, the one the tests put in active_log to make this log
    // current. A segment of 0 gives a capture that is not cut up, a trigger of -1 one without a
    // trigger position, and marks becomes the body of the element.
    return "<log name=\"capture_1\" depth=\"" + std::to_string(depth) + "\" segment=\"" + std::to_string(segment)
           + "\" trigger=\"" + std::to_string(trigger) + "\">" + marks + "</log>";
}

// Fixture for tests that compare exact pixels. It holds the inter-line spacing at zero so that an
// ordinary row is 20 high; with a spacing of 4 the same row would be 24 and the expected positions
// below it would move.
class ViewGeometryTest : public ViewFixture {
protected:
    void SetUp() override
    {
        ViewFixture::SetUp();
        // The spacing is a static, shared by the tests of this process. The old value is kept here
        // and TearDown puts it back, also after a test that set a spacing of its own.
        m_spacing = RURU_TX_MANAGER::m_cfg_inter_line_spacing;
        RURU_TX_MANAGER::m_cfg_inter_line_spacing = 0;
    }
    void TearDown() override
    {
        RURU_TX_MANAGER::m_cfg_inter_line_spacing = m_spacing;
        ViewFixture::TearDown();
    }
    // Widths of the shown columns as the defaults give them; column 23 as given.
    static std::vector<int> widths_of(const std::set<int>& shown, int waveform = 0)
    {
        // Hidden columns stay in the vector with width 0, so one comparison checks both which
        // columns show and how wide they are. For {0, 1, 2} the entries 3 to 23 are 0.
        std::vector<int> widths(24, 0);
        for (int c : shown)
            widths[std::size_t(c)] = c == 23 ? waveform : default_column_width(c);
        return widths;
    }
    int m_spacing = 0;
};

// ---- Columns ----

struct COLUMN_CASE {
    const char* what;
    int tab;                     // 0 Data, 1 Setup, 2 the first advanced-trigger tab
    // In the Setup cases levels="n" shows n condition columns from column 12 on, and sq picks the
    // storage columns among 7 to 11.
    std::string trigger_attrs;
    bool incremental;
    int timebars;
    std::set<int> shown;
};

class ColumnVisibilityTest : public ViewGeometryTest, public ::testing::WithParamInterface<COLUMN_CASE> {};

TEST_P(ColumnVisibilityTest, ShowsTheColumnsOfTheTabAndSettings)
{
    const COLUMN_CASE& c = GetParam();
    SETUP_INSTANCE instance;
    instance.trigger_attrs = c.trigger_attrs;
    // Level 0 is advanced so that the instance has an advanced-trigger tab.
    instance.trigger_body = "<level index=\"0\" basic=\"0\"/>";
    // The route adds column 3 in the Setup tab. The Data and advanced cases ask for it as well and
    // expect the column to stay away.
    if (c.incremental)
        instance.instance_attrs = "incremental_available=\"1\"";
    open(instance);
    show_tab(c.tab);
    // The bars go to 0, 10, 20 and so on, so no two share a position. Each insertion has to
    // succeed, or a missing column 22 would look like a layout error.
    for (int i = 0; i < c.timebars; ++i)
        ASSERT_TRUE(view()->insert_timebar(10 * i));

    // The waveform takes the rest of the view: 1200 less one, the shown columns left of it.
    int rest = 1200 - 1;
    // For {0, 1, 2, 22, 23} the waveform gets 1199 less the default widths of 0, 1, 2 and 22. For
    // a set without 23 the rest is computed too, but widths_of leaves it unused.
    for (int col : c.shown)
        rest -= col != 23 ? default_column_width(col) : 0;
    EXPECT_EQ(column_widths(), widths_of(c.shown, rest));
    EXPECT_EQ(view()->get_column_count(), 24);
}

// Ten levels fill columns 12 to 21, the last one before the time-bar column 22. The storage
// columns by sq are 7 and 8 for 3, 7 and 9 for 1, and 7, 10 and 11 for 2; with 0 and 5 there are
// none.
const COLUMN_CASE COLUMN_CASES[] = {
    {"SetupContinuous", 1, "levels=\"1\" sq=\"0\"", false, 0, {0, 1, 2, 5, 6, 12}},
    {"SetupTransitional", 1, "levels=\"3\" sq=\"3\"", false, 0, {0, 1, 2, 5, 6, 7, 8, 12, 13, 14}},
    {"SetupConditionalTenLevels", 1, "levels=\"10\" sq=\"1\"", false, 0,
     {0, 1, 2, 5, 6, 7, 9, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}},
    {"SetupStartStopWithRoute", 1, "levels=\"2\" sq=\"2\"", true, 0, {0, 1, 2, 3, 5, 6, 7, 10, 11, 12, 13}},
    {"SetupInputPort", 1, "levels=\"1\" sq=\"5\"", false, 0, {0, 1, 2, 5, 6, 12}},
    // Segments leave the storage qualifier without effect.
    {"SetupSegmentedConditional", 1, "levels=\"2\" sq=\"1\" segmented=\"1\" segment_size=\"64\"", false, 0,
     {0, 1, 2, 5, 6, 12, 13}},
    {"SetupTimeBarsStayInData", 1, "levels=\"1\" sq=\"0\"", false, 2, {0, 1, 2, 5, 6, 12}},
    {"DataWithoutTimeBars", 0, "levels=\"3\" sq=\"3\"", true, 0, {0, 1, 2, 23}},
    {"DataWithTimeBars", 0, "levels=\"3\" sq=\"3\"", true, 1, {0, 1, 2, 22, 23}},
    {"AdvancedTab", 2, "levels=\"3\" sq=\"1\"", true, 1, {0, 1, 2}},
};
// The what text becomes part of the test name, so it must be unique in its table and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(View, ColumnVisibilityTest, ::testing::ValuesIn(COLUMN_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ViewGeometryTest, ColumnsWiderThanTheViewLeaveTheWaveformNoRoomAtAnyScroll)
{
    SETUP_INSTANCE instance;
    open(instance, QSize(150, 300));
    show_tab(0);
    // Columns 0 to 2 (over 200 pixels) do not fit 150: they scroll, and the waveform has no room,
    // also before the bar moves (not less than none).
    ASSERT_FALSE(view()->get_horizontal_scroll_bar()->isHidden());
    // The offset is the shift of the whole row of columns. It is the negated value of the scroll
    // bar, 0 here and -10 once the bar stands at 10.
    EXPECT_EQ(view()->get_column_offset(), 0);
    EXPECT_EQ(view()->get_column_width(23), 0);
    EXPECT_EQ(view()->get_transition_width(), 0.0);
    view()->get_horizontal_scroll_bar()->setValue(10);
    EXPECT_EQ(view()->get_column_offset(), -10);
    EXPECT_EQ(view()->get_column_width(23), 0);
    QRect rect;
    // Row 3 is the first node row, after the three header rows. Its cell in column 2 would start
    // at the widths of columns 0 and 1 and has to move left by the same 10 pixels.
    ASSERT_TRUE(view()->get_item_rect(3, 2, &rect));
    EXPECT_EQ(rect.left(), default_column_width(0) + default_column_width(1) - 10);
}

// ---- Rows ----

struct HEADER_CASE {
    const char* what;
    int tab;
    std::string trigger_attrs;
    std::string log;        // trigger body: the current log, if any
    int timebars;
    // Expected heights of the three header rows, where 0 means that the row is not there.
    int rows[3];
};

class HeaderRowTest : public ViewGeometryTest, public ::testing::WithParamInterface<HEADER_CASE> {};

TEST_P(HeaderRowTest, HeaderRowsFollowSegmentsDiscontinuitiesAndTimeBars)
{
    const HEADER_CASE& c = GetParam();
    SETUP_INSTANCE instance;
    instance.trigger_attrs = c.trigger_attrs;
    // Level 0 is advanced so that the instance has an advanced-trigger tab.
    instance.trigger_body = "<level index=\"0\" basic=\"0\"/>" + c.log;
    // The depth of the signal set equals that of the logs in the table, 4096 samples.
    instance.signal_set_attrs = "depth=\"4096\"";
    // active_log may name capture_1 only in the cases whose trigger body holds that log; the
    // others run without a current log.
    if (!c.log.empty())
        instance.instance_attrs = "active_log=\"capture_1\"";
    open(instance);
    show_tab(c.tab);
    for (int i = 0; i < c.timebars; ++i)
        ASSERT_TRUE(view()->insert_timebar(i));
    EXPECT_EQ(view()->get_row_height(0), c.rows[0]);
    EXPECT_EQ(view()->get_row_height(1), c.rows[1]);
    EXPECT_EQ(view()->get_row_height(2), c.rows[2]);
}

// In the Data tab row 1 needs segments with a trigger position, or recorded gaps together with a
// storage qualifier. Trigger 2148 lies in the third of four segments, as 2 * 1024 + 100. Row 0
// grows from 23 to 38 when a time bar is set while rows 1 and 2 both show; segments of one sample
// drop row 2, and there it stays at 23.
const HEADER_CASE HEADER_CASES[] = {
    {"SetupSequential", 1, "levels=\"2\" flow=\"0\"", "", 1, {23, 20, 20}},
    {"SetupStateBased", 1, "levels=\"2\" flow=\"1\"", "", 1, {23, 40, 20}},
    {"DataPlain", 0, "levels=\"1\"", "", 1, {23, 0, 20}},
    {"DataSegmentsWithTrigger", 0, "levels=\"1\"", log_xml(4096, 1024, 2148), 0, {23, 20, 20}},
    {"DataSegmentsWithTriggerAndTimeBar", 0, "levels=\"1\"", log_xml(4096, 1024, 2148), 1, {38, 20, 20}},
    {"DataSegmentsWithoutTrigger", 0, "levels=\"1\"", log_xml(4096, 1024, -1), 1, {23, 0, 20}},
    {"DataSegmentsOfOneSample", 0, "levels=\"1\"", log_xml(4096, 1, 5), 1, {23, 20, 0}},
    {"DataDiscontinuitiesRecorded", 0, "levels=\"1\" sq=\"3\" gap_record=\"1\"", log_xml(4096, 0, 5), 1,
     {38, 20, 20}},
    {"DataDiscontinuitiesNotRecorded", 0, "levels=\"1\" sq=\"3\"", log_xml(4096, 0, 5), 1, {23, 0, 20}},
    {"DataContinuousWithGapRecord", 0, "levels=\"1\" sq=\"0\" gap_record=\"1\"", log_xml(4096, 0, 5), 1,
     {23, 0, 20}},
    {"AdvancedTab", 2, "levels=\"1\"", "", 1, {23, 0, 20}},
};
INSTANTIATE_TEST_SUITE_P(View, HeaderRowTest, ::testing::ValuesIn(HEADER_CASES),
                         [](const auto& info) { return std::string(info.param.what); });

TEST_F(ViewGeometryTest, ChartGroupsAreThreeRowsHighInTheDataTabOnly)
{
    // Of the three groups, gtype 8 and 11 are the charts and gtype 5 is the control that must keep
    // its ordinary height. Group rows are nodes 1, 3 and 5, so grid rows 4, 6 and 8.
    SETUP_INSTANCE instance;
    instance.rows = "<row name=\"a\" type=\"16\"/>"
                    "<row name=\"bars\" kind=\"1\" gtype=\"8\"/><row name=\"bars[0]\" kind=\"4\" type=\"16\"/>"
                    "<row name=\"line\" kind=\"1\" gtype=\"11\"/><row name=\"line[0]\" kind=\"4\" type=\"16\"/>"
                    "<row name=\"hex\" kind=\"1\" gtype=\"5\"/><row name=\"hex[0]\" kind=\"4\" type=\"16\"/>";
    open(instance);
    EXPECT_EQ(row_heights(), (std::vector<int>{23, 20, 20, 20, 20, 20, 20, 20, 20, 20}));
    show_tab(0);
    EXPECT_EQ(row_heights(), (std::vector<int>{23, 0, 20, 20, 60, 20, 60, 20, 20, 20}));

    // The new spacing counts at once, without a reopen. It is added per line before the tripling,
    // so a chart is 3 * (20 + 4) = 72 high and not 64; row -1 gets the height of an ordinary row.
    RURU_TX_MANAGER::m_cfg_inter_line_spacing = 4;
    EXPECT_EQ(view()->get_row_height(3), 24);
    EXPECT_EQ(view()->get_row_height(4), 72);
    EXPECT_EQ(view()->get_row_height(-1), 24);
}

TEST_F(ViewGeometryTest, MembersOfACollapsedGroupTakeNoSpace)
{
    SETUP_INSTANCE instance;
    // Kind 2 makes the group start collapsed, where kind 1 would start it open. Kind 3 is a member
    // and kind 4 the last member, which closes the group. The hidden members keep their entries,
    // rows 5 and 6 with height 0, so a row index stays the node index plus 3.
    instance.rows = "<row name=\"a\" type=\"16\"/>"
                    "<row name=\"bus\" kind=\"2\" gtype=\"5\"/>"
                    "<row name=\"bus[1]\" kind=\"3\" type=\"16\"/><row name=\"bus[0]\" kind=\"4\" type=\"16\"/>"
                    "<row name=\"b\" type=\"16\"/>";
    open(instance);
    EXPECT_EQ(row_heights(), (std::vector<int>{23, 20, 20, 20, 20, 0, 0, 20}));
}

TEST_F(ViewGeometryTest, AnAdvancedTabHidesTheNodesItsConditionCannotUse)
{
    // "a" is data only; the others are data and trigger nodes.
    SETUP_INSTANCE instance;
    instance.rows = "<row name=\"a\" type=\"16\" capture=\"1\"/><row name=\"b\" type=\"16\"/>";
    // Level 0 has to be advanced, as otherwise there is no tab 2 to show.
    instance.trigger_body = "<level index=\"0\" basic=\"0\"/>";
    open(instance);
    show_tab(2);
    EXPECT_EQ(row_heights(), (std::vector<int>{23, 0, 20, 0, 20}));
}

TEST_F(ViewGeometryTest, RowsTheHierarchyDisplayUnchecksAreHiddenApartInSetupAndData)
{
    SETUP_INSTANCE instance;
    open(instance);
    // Rows: a, bus, bus[1], bus[0], sub|c.
    QStandardItem* sub = hierarchy_item(QStringLiteral("sub"));
    ASSERT_NE(sub, nullptr);
    // Unchecking sub takes away row 7, which is sub|c, and leaves the rows of the top level alone.
    sub->setCheckState(Qt::Unchecked);
    process();
    EXPECT_EQ(row_heights(), (std::vector<int>{23, 20, 20, 20, 20, 20, 20, 0}));

    // The Data tab keeps a filter of its own: everything shows until it is unchecked there.
    show_tab(0);
    EXPECT_EQ(row_heights(), (std::vector<int>{23, 0, 20, 20, 20, 20, 20, 20}));
    QStandardItem* top = hierarchy_item(QString());
    ASSERT_NE(top, nullptr);
    // The reverse case: unchecking the top hides a, bus and its two bits, rows 3 to 6, while sub|c
    // in row 7 stays. An item thus rules its own nodes and not those of the levels below it.
    top->setCheckState(Qt::Unchecked);
    process();
    EXPECT_EQ(row_heights(), (std::vector<int>{23, 0, 20, 0, 0, 0, 0, 20}));

    // Back in Setup the first filter must still hold, untouched by what was unchecked in Data.
    show_tab(1);
    EXPECT_EQ(row_heights(), (std::vector<int>{23, 20, 20, 20, 20, 20, 20, 0}));
}

// ---- Cells ----

class ItemRectTest : public ViewGeometryTest {
protected:
    // 30 nodes n0..n29, of which n3 is a collapsed group of n4 and n5; the view scrolls.
    void SetUp() override
    {
        ViewGeometryTest::SetUp();
        SETUP_INSTANCE instance;
        instance.trigger_attrs = "levels=\"1\" sq=\"0\" flow=\"0\"";
        for (int i = 0; i < 30; ++i) {
            const std::string name = "n" + std::to_string(i);
            if (i == 3)
                instance.rows += "<row name=\"" + name + "\" kind=\"2\" gtype=\"5\"/>";
            else if (i == 4)
                instance.rows += "<row name=\"" + name + "\" kind=\"3\" type=\"16\"/>";
            else if (i == 5)
                instance.rows += "<row name=\"" + name + "\" kind=\"4\" type=\"16\"/>";
            else
                instance.rows += "<row name=\"" + name + "\" type=\"16\"/>";
        }
        // Two of the 30 nodes are hidden, so the rows need 63 + 28 * 20 = 623 pixels. At a height
        // of 300 the vertical bar is certain to show.
        open(instance, QSize(600, 300));
    }
};

TEST_F(ItemRectTest, WithTheBarAtFiveTheSixthShownNodeStandsRightBelowTheHeader)
{
    QScrollBar* bar = view()->get_vertical_scroll_bar();
    ASSERT_FALSE(bar->isHidden());
    // The bar counts shown rows and not nodes: a value of 5 passes over n0 to n3 and n6, since n4
    // and n5 take no place.
    bar->setValue(5);
    ASSERT_EQ(view()->get_scroll_pos(Qt::Vertical), 5);

    // Shown node rows: n0 n1 n2 n3 n6 n7 ...; five off the top leave n7 (row 10) first.
    struct CASE {
        int row;
        int column;
        bool shown;
        QRect rect;
    };
    const int header = 23 + 20 + 20;
    const int name = default_column_width(0) + default_column_width(1);  // where column 2 starts
    const int data = name + default_column_width(2);                     // and column 5
    const int data_width = default_column_width(5);
    // A cell reaches one pixel past its width and height, so neighbours share two lines: row 0 is
    // 23 high and ends at y 24. Row 32 is n29, the 28th shown node; with five scrolled off it
    // stands 22 rows below the header. It still has a rectangle although the view ends at 300.
    const CASE cases[] = {
        {0, 0, true, QRect(QPoint(0, 0), QPoint(35, 24))},
        {2, 2, true, QRect(QPoint(name, 43), QPoint(name + 141, 64))},
        {9, 2, false, {}},                       // n6, scrolled off
        {7, 2, false, {}},                       // n4, inside the collapsed group
        {10, 2, true, QRect(QPoint(name, header), QPoint(name + 141, header + 21))},
        {11, 5, true, QRect(QPoint(data, header + 20), QPoint(data + data_width + 1, header + 41))},
        {10, 3, false, {}},                      // no incremental route: no column
        {10, 23, false, {}},                     // no waveform in the Setup tab
        {32, 0, true, QRect(QPoint(0, header + 22 * 20), QPoint(35, header + 23 * 20 + 1))},  // below the view
        {33, 0, false, {}},                      // past the last row
    };
    // Taken after the bar moved, so that the layout describes the same scroll position as the view
    // it is compared with.
    const RURU_GRID_LAYOUT grid = view()->get_grid_layout();
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " column " << c.column);
        QRect rect;
        ASSERT_EQ(view()->get_item_rect(c.row, c.column, &rect), c.shown);
        if (c.shown)
            EXPECT_EQ(rect, c.rect);
        QRect from_grid;
        EXPECT_EQ(grid.get_item_rect(c.row, c.column, &from_grid), c.shown);
        if (c.shown)
            EXPECT_EQ(from_grid, c.rect);
    }
}

TEST_F(ItemRectTest, TheGridLayoutFindsEveryCellAsTheViewDoes)
{
    view()->get_vertical_scroll_bar()->setValue(3);
    const RURU_GRID_LAYOUT grid = view()->get_grid_layout();
    // There are 33 rows, 0 to 32, so the loop runs one past either end and checks that both sides
    // refuse those as well.
    for (int row = -1; row < 34; ++row) {
        for (int column = 0; column < 24; ++column) {
            QRect a, b;
            const bool shown = view()->get_item_rect(row, column, &a);
            ASSERT_EQ(grid.get_item_rect(row, column, &b), shown) << row << " " << column;
            if (shown)
                ASSERT_EQ(a, b) << row << " " << column;
        }
    }
}

TEST_F(ViewGeometryTest, ClickablePartsIncludeTheirEdges)
{
    SETUP_INSTANCE instance;
    instance.trigger_attrs = "levels=\"2\" sq=\"3\" flow=\"0\"";
    open(instance);
    struct CASE {
        int row;
        int column;
        QPoint point;
        bool hit;
    };
    // Name cell (0,0)-(100,21): middle y 10, box x 5..15, y 5..15.
    // Check-box cell (0,0)-(71,21): middle (35, 10), box x 29..40, y 4..15.
    const QRect name_cell(QPoint(0, 0), QPoint(100, 21));
    // hit_test judges the rectangle it is handed, so these cells need not be where the layout puts
    // them. Column 3 can be tried this way although this setup has no incremental route to show
    // it.
    const QRect box_cell(QPoint(0, 0), QPoint(71, 21));
    const CASE name_cases[] = {
        {3, 2, {5, 5}, true},   {3, 2, {15, 15}, true}, {3, 2, {4, 10}, false},
        {3, 2, {16, 10}, false}, {3, 2, {10, 4}, false}, {3, 2, {10, 16}, false},
        {2, 2, {10, 10}, false},  // no expand box in the header
    };
    for (const CASE& c : name_cases)
        EXPECT_EQ(view()->hit_test(c.row, c.column, c.point, name_cell), c.hit) << c.point.x() << "," << c.point.y();
    for (int column : {3, 5, 6, 7, 8}) {
        const CASE box_cases[] = {
            {3, column, {29, 4}, true},   {3, column, {40, 15}, true}, {3, column, {28, 10}, false},
            {3, column, {41, 10}, false}, {3, column, {35, 3}, false}, {3, column, {35, 16}, false},
        };
        for (const CASE& c : box_cases)
            EXPECT_EQ(view()->hit_test(c.row, c.column, c.point, box_cell), c.hit)
                << column << ": " << c.point.x() << "," << c.point.y();
    }
    // (35, 10) is the middle of the box in the columns above. The same point must miss here, so
    // the column decides and not only the place.
    for (int column : {0, 1, 4, 9, 12, 22, 23})
        EXPECT_FALSE(view()->hit_test(3, column, {35, 10}, box_cell)) << column;

    // The level's box follows its number in the header as drawn (the cell less its 2-pixel
    // border): from 1 pixel right of it, 18 wide, 2 above to 1 below.
    const QRect header(QPoint(200, 43), QPoint(311, 64));
    // The drawn cell is (202, 45)-(309, 62). The box therefore starts at x = 205 + w, with w the
    // width of the digit in this font, and covers y 43 to 63. The checks below take its corners
    // and then one pixel outside on each side.
    const QRect drawn = header.adjusted(2, 2, -2, -2);
    const int w = QFontMetrics(AFCQ_FONT(54)).boundingRect(QStringLiteral("1")).width();
    const int left = drawn.left() + 2 + w + 1;
    EXPECT_TRUE(view()->hit_test(2, 12, {left, drawn.top() - 2}, header));
    EXPECT_TRUE(view()->hit_test(2, 12, {left + 17, drawn.bottom() + 1}, header));
    EXPECT_FALSE(view()->hit_test(2, 12, {left, drawn.top() - 3}, header));
    EXPECT_FALSE(view()->hit_test(2, 12, {left + 17, drawn.bottom() + 2}, header));
    EXPECT_FALSE(view()->hit_test(2, 12, {left - 1, 50}, header));
    EXPECT_FALSE(view()->hit_test(2, 12, {left + 18, 50}, header));
    EXPECT_FALSE(view()->hit_test(1, 12, {left + 5, 50}, header));
}

TEST_F(ViewGeometryTest, TheSegmentTriggerLevelHasNoBoxToClick)
{
    SETUP_INSTANCE instance;
    instance.trigger_attrs = "levels=\"2\" sq=\"0\" flow=\"0\" segmented=\"1\" segment_size=\"64\"";
    open(instance);
    const QRect header(QPoint(200, 43), QPoint(311, 64));
    // Steps of 3 cannot jump over a box 18 pixels wide, and 200 + 37 * 3 = 311 also tries the
    // right edge.
    for (int x = 200; x <= 311; x += 3)
        EXPECT_FALSE(view()->hit_test(2, 13, {x, 50}, header)) << x;
    // The first level keeps its box.
    const int w = QFontMetrics(AFCQ_FONT(54)).boundingRect(QStringLiteral("1")).width();
    EXPECT_TRUE(view()->hit_test(2, 12, {header.left() + 2 + w + 5, 50}, header));
}

// ---- Resizing and extent ----

TEST_F(ViewGeometryTest, AColumnDraggedNarrowerThanTenPixelsEndsAtTen)
{
    SETUP_INSTANCE instance;
    open(instance);
    // Column 2 starts after columns 0 and 1.
    const int name = default_column_width(0) + default_column_width(1);
    struct CASE {
        int x;
        int width;
    };
    // The width is the distance from the column's left edge to the point, held at 10 or more. At
    // name + 9 it would be 9, and x = 20 lies left of the column and would make it negative; both
    // give 10.
    const CASE cases[] = {{name + 200, 200}, {name + 10, 10}, {name + 9, 10}, {name, 10}, {20, 10}};
    for (const CASE& c : cases) {
        EXPECT_EQ(view()->set_column_width(2, QPoint(c.x, 30)), c.width) << c.x;
        EXPECT_EQ(view()->get_column_width(2), c.width);
    }
    // The widths are kept with the setup, all 23 of them.
    int stored[23] = {};
    // Column 23 is not among the stored ones because its width is what the others leave over.
    // Index 2 holds 10 from the last drag, and column 12 was not touched and keeps its default.
    ASSERT_EQ(manager()->get_tx_session()->get_global_data("column width", stored, 23), 23);
    EXPECT_EQ(stored[2], 10);
    EXPECT_EQ(stored[12], default_column_width(12));
    // A scrolled grid measures from the column's shifted edge.
    view()->resize(150, 300);
    relayout();
    view()->get_horizontal_scroll_bar()->setValue(30);
    // Column 5 follows column 2 directly, as 3 and 4 are hidden. Its edge is at name + 10, since
    // column 2 is now 10 wide, and the scroll moves it 30 to the left.
    EXPECT_EQ(view()->set_column_width(5, QPoint(200, 30)), 200 - (name + 10 - 30));
}

TEST_F(ViewGeometryTest, TheNeededExtentCoversEveryColumnAndSample)
{
    SETUP_INSTANCE instance;
    instance.signal_set_attrs = "depth=\"1024\"";
    instance.instance_attrs = "active_log=\"capture_1\"";
    instance.trigger_body = log_xml(1024, 0, 10);
    // The waveform column 1028 wide: 1024 pixels for 1024 samples once fitted.
    const int names = default_column_width(0) + default_column_width(1) + default_column_width(2);
    open(instance, QSize(names + 1 + 1028, 400));
    // Setup shows columns 0, 1, 2, 5, 6 and 12 here. The leading 1 is the same pixel that the
    // waveform width leaves out of the view.
    EXPECT_EQ(view()->calculate_needed_horizontal_pixels(),
              1 + names + default_column_width(5) + default_column_width(6) + default_column_width(12));
    EXPECT_EQ(view()->calculate_needed_vertical_pixels(), 23 + 20 + 20 + 5 * 20 + 19);
    show_tab(0);
    view()->on_fit_in_window();
    ASSERT_DOUBLE_EQ(view()->get_transition_width(), 1.0);
    // In the Data tab the samples take the place of the condition columns: 1024 samples at 1.0
    // pixel each. The height loses the 20 of header row 1, which is gone without segments.
    EXPECT_EQ(view()->calculate_needed_horizontal_pixels(), 1 + names + 1024);
    EXPECT_EQ(view()->calculate_needed_vertical_pixels(), 23 + 0 + 20 + 5 * 20 + 19);
}

}  // namespace
