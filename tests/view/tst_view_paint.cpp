// The paint loop of the view: what an empty grid says, the title, painting part of the grid,
// selected rows, the relayout, the level check box and the check boxes of the node rows.
// Texts are caught by a paint device that records what is drawn; fills are read as pixels.

#include "view_fixture.h"

#include "afcq_action.h"
#include "host_test.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_session.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextItem>

#include <algorithm>
#include <cstring>

namespace {

// One text as the painter drew it.
struct DRAWN_TEXT {
    QString text;
    QPointF at;
    QColor color;
};

class RECORDING_ENGINE : public QPaintEngine {
public:
    RECORDING_ENGINE() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawRects(const QRect*, int) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLine*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPath(const QPainterPath&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override {}
    void drawEllipse(const QRectF&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        m_texts.push_back({item.text(), p, painter()->pen().color()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<DRAWN_TEXT> m_texts;
};

// A paint device of the given size that keeps the texts drawn on it.
class RECORDING_DEVICE : public QPaintDevice {
public:
    explicit RECORDING_DEVICE(QSize size) : m_size(size) {}
    ~RECORDING_DEVICE() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    const std::vector<DRAWN_TEXT>& texts() const { return m_engine.m_texts; }
    std::vector<QString> strings() const
    {
        std::vector<QString> out;
        for (const DRAWN_TEXT& t : texts())
            out.push_back(t.text);
        return out;
    }
    bool has(const QString& text) const
    {
        const auto all = strings();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    const DRAWN_TEXT* find(const QString& text) const
    {
        for (const DRAWN_TEXT& t : texts())
            if (t.text == text)
                return &t;
        return nullptr;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
            case PdmWidth: return m_size.width();
            case PdmHeight: return m_size.height();
            case PdmWidthMM: return m_size.width() * 254 / 960;
            case PdmHeightMM: return m_size.height() * 254 / 960;
            case PdmNumColors: return 0;
            case PdmDepth: return 32;
            case PdmDpiX:
            case PdmDpiY:
            case PdmPhysicalDpiX:
            case PdmPhysicalDpiY: return 96;
            case PdmDevicePixelRatio: return 1;
            case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
            default: return 0;
        }
    }

private:
    QSize m_size;
    mutable RECORDING_ENGINE m_engine;
};

class ViewPaintTest : public ViewFixture {
protected:
    // The whole view painted into a recording device.
    std::unique_ptr<RECORDING_DEVICE> record(QRect rect = QRect())
    {
        auto device = std::make_unique<RECORDING_DEVICE>(view()->size());
        QPainter painter(device.get());
        view()->paint(&painter, nullptr, view(), rect.isNull() ? view()->rect() : rect, true);
        return device;
    }
    QImage grab_view()
    {
        QImage image(view()->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view()->paint(&painter, nullptr, view(), view()->rect(), true);
        return image;
    }
    bool focus_view()
    {
        view()->window()->show();
        view()->window()->activateWindow();
        view()->setFocus();
        process();
        return view()->hasFocus();
    }
    static std::string rows(int count)
    {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += "<row name=\"n" + std::to_string(i) + "\" type=\"4\"/>";
        return text;
    }
};

// ---- Empty views ----

TEST_F(ViewPaintTest, WithoutASetupTheViewSaysNoNodes)
{
    view()->resize(600, 300);
    ASSERT_TRUE(manager()->is_empty());
    const auto device = record();
    EXPECT_TRUE(device->has(QStringLiteral("No nodes")));
    EXPECT_EQ(view()->get_painted_row_count(), 0);
    // The message is drawn in the theme's pen for texts of cells that cannot be edited.
    EXPECT_EQ(device->find(QStringLiteral("No nodes"))->color, AFCQ_PEN(27).color());
}

TEST_F(ViewPaintTest, AllRowsHiddenByTheHierarchyDisplay)
{
    open(SETUP_INSTANCE{});
    show_tab(1);
    for (const QString& level : {QStringLiteral("sub"), QString()}) {
        QStandardItem* item = hierarchy_item(level);
        ASSERT_NE(item, nullptr);
        item->setCheckState(Qt::Unchecked);
        process();
    }
    const auto heights = row_heights();
    ASSERT_TRUE(std::all_of(heights.begin() + 3, heights.end(), [](int h) { return h == 0; }));
    const auto device = record();
    EXPECT_TRUE(device->has(QStringLiteral("All nodes hidden")));
    EXPECT_EQ(view()->get_painted_row_count(), 0);
    // Below the header, 10 pixels in.
    const DRAWN_TEXT* text = device->find(QStringLiteral("All nodes hidden"));
    EXPECT_GE(text->at.x(), 10);
    EXPECT_GT(text->at.y(), heights[0] + heights[1] + heights[2]);
}

TEST_F(ViewPaintTest, ASetupWithoutNodesInTheMainWindowAsksForAFile)
{
    SETUP_INSTANCE instance;
    instance.rows = " ";
    open(instance);
    show_tab(1);
    ASSERT_EQ(manager()->get_node_count(-1), 0);
    EXPECT_TRUE(record()->has(QStringLiteral("Open a Lumiscope file to continue")));
}

TEST_F(ViewPaintTest, NodesHiddenInAnAdvancedTabAreNoneToShowThere)
{
    // Neither node can be used by the advanced condition: the tab has nothing to list.
    SETUP_INSTANCE instance;
    instance.rows = "<row name=\"a\" type=\"16\" capture=\"1\"/><row name=\"b\" type=\"16\" capture=\"1\"/>";
    instance.trigger_body = "<level index=\"0\" basic=\"0\"/>";
    open(instance);
    show_tab(2);
    ASSERT_TRUE(manager()->is_node_hidden_in_advanced_mode(-1));
    const auto device = record();
    EXPECT_FALSE(device->has(QStringLiteral("All nodes hidden")));
    EXPECT_TRUE(device->has(QStringLiteral("Open a Lumiscope file to continue")));
}

TEST_F(ViewPaintTest, AFrameBesideTheMainWindowAsksForNodesOrAProject)
{
    close_frame();
    open_frame_beside_main();
    SETUP_INSTANCE instance;
    instance.rows = " ";
    open(instance);
    show_tab(1);
    EXPECT_TRUE(record()->has(QStringLiteral("Open a project to add nodes")));

    ASSERT_TRUE(host_test::load_design_file(RURU_DEMO_DESIGN)) << host_test::design_error();
    EXPECT_TRUE(record()->has(QStringLiteral("Double-click to add nodes")));

    // Without a project manager the view still says something, and reports it.
    host_test::null_acf_manager(true);
    host_test::expect_internal_error("acf_mgr != NULL");
    EXPECT_TRUE(record()->has(QStringLiteral("Open a project to add nodes")));
    host_test::null_acf_manager(false);
    host_test::unload_design();
}

// A frame's view paints nothing until the instance's tab has its hierarchy pane; then the
// paint event paints the whole view.
TEST_F(ViewPaintTest, TheFramesViewPaintsOnceTheHierarchyPaneExists)
{
    // Without a setup there is no instance and so no pane; asking for one is not needed.
    view()->resize(600, 300);
    ASSERT_EQ(manager()->get_current_instance(), -1);
    const QRgb face = AFCQ_BRUSH(22).color().rgb();
    const QImage before = view()->grab().toImage();
    EXPECT_NE(before.pixel(300, 200), face);
    EXPECT_NE(before.pixel(300, 200), AFCQ_COLOR(285).rgb());

    open(SETUP_INSTANCE{}, QSize(600, 300));
    show_tab(1);
    ASSERT_NE(layout()->get_hierarchy_widget(), nullptr);
    const QImage after = view()->grab().toImage();
    EXPECT_EQ(after.pixel(300, 280), AFCQ_COLOR(285).rgb());
    EXPECT_EQ(after.pixel(300, 280), grab_view().pixel(300, 280));
}

// ---- Title ----

TEST_F(ViewPaintTest, TitleNamesTheLogInTheDataTabElseTheTrigger)
{
    struct CASE {
        const char* what;
        bool log;
        int tab;
        const char* title;
    };
    const CASE cases[] = {
        {"setup: the trigger", true, 1, "   trig_1"},
        {"data with a log: the log", true, 0, "   capture_1"},
        {"data without a log: the trigger", false, 0, "   trig_1"},
        {"advanced tab", true, 2, "   Node List:"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        SETUP_INSTANCE instance;
        instance.trigger_body = "<level index=\"0\" basic=\"0\"/>";
        if (c.log) {
            instance.instance_attrs = "active_log=\"capture_1\"";
            instance.trigger_body += "<log name=\"capture_1\" depth=\"128\" segment=\"0\" trigger=\"0\"></log>";
        }
        open(instance);
        show_tab(c.tab);
        RECORDING_DEVICE device(QSize(400, 30));
        QPainter painter(&device);
        view()->draw_title(QRect(2, 2, 100, 19), &painter);
        painter.end();
        EXPECT_EQ(device.strings(), std::vector<QString>{QString::fromLatin1(c.title)});
    }
}

// An instance activated down to its signal set has no trigger: the title names the signal set;
// an instance without a signal set names itself.
TEST_F(ViewPaintTest, TitleFallsBackToTheSignalSetAndTheInstance)
{
    struct CASE {
        const char* what;
        std::string instance;
        const char* title;
    };
    const CASE cases[] = {
        {"no trigger", "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\"><signal_set name=\"set_1\" "
                       "clock=\"clk\" ram=\"0\" depth=\"128\"><row name=\"a\" type=\"4\"/></signal_set></instance>",
         "   set_1"},
        {"no signal set", "<instance name=\"lumi_0\" version=\"3\"></instance>", "   lumi_0"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path("fallback.lmx");
        ASSERT_TRUE(host_test::write_lmx(file.toStdString(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                             "<lumiscope_setup format=\"1\"><session>"
                                                             + c.instance + "</session></lumiscope_setup>\n"));
        open(file);
        ASSERT_EQ(manager()->get_trigger(), nullptr);
        RECORDING_DEVICE device(QSize(400, 30));
        QPainter painter(&device);
        view()->draw_title(QRect(2, 2, 100, 19), &painter);
        painter.end();
        EXPECT_EQ(device.strings(), std::vector<QString>{QString::fromLatin1(c.title)});
    }
}

// A name of any length is drawn cut short, as every name of the view is: the title of a
// trigger named by 2 MB reads as the name shown cut short would.
TEST_F(ViewPaintTest, TheTitleShowsALongTriggerNameCutShort)
{
    const std::string name(2 << 20, 't');
    const QString file = path("long.lmx");
    ASSERT_TRUE(host_test::write_lmx(file.toStdString(),
                                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                     "<lumiscope_setup format=\"1\"><session><instance name=\"lumi_0\" version=\"3\" "
                                     "active_set=\"set_1\" active_trigger=\""
                                         + name + "\"><signal_set name=\"set_1\" clock=\"clk\" ram=\"0\" depth=\"128\">"
                                         "<row name=\"a\" type=\"4\"/><trigger name=\"" + name
                                         + "\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\"><row name=\"a\" "
                                           "type=\"4\"/></trigger></signal_set></instance></session></lumiscope_setup>\n"));
    open(file);
    show_tab(1);
    ASSERT_EQ(std::strlen(manager()->get_trigger()), name.size());
    RECORDING_DEVICE device(QSize(400, 30));
    QPainter painter(&device);
    view()->draw_title(QRect(2, 2, 100, 19), &painter);
    painter.end();
    const QString shown = ruru_shown_name(name.c_str());
    ASSERT_EQ(shown.size(), RURU_SHOWN_NAME_LENGTH);
    EXPECT_EQ(device.strings(), std::vector<QString>{QStringLiteral("   ") + shown});
}

TEST_F(ViewPaintTest, LockModeLabelOnlyInTheSetupTab)
{
    SETUP_INSTANCE instance;
    instance.trigger_body = "<level index=\"0\" basic=\"0\"/>";
    open(instance);
    for (int tab : {0, 1, 2}) {
        SCOPED_TRACE(tab);
        show_tab(tab);
        RECORDING_DEVICE device(QSize(400, 30));
        QPainter painter(&device);
        view()->draw_lock_mode_title(QRect(2, 2, 100, 19), &painter);
        painter.end();
        EXPECT_EQ(device.has(QStringLiteral("Lock mode:")), tab == 1);
    }
}

// ---- Part of the grid, painted rows ----

TEST_F(ViewPaintTest, APaintFromMidGridDrawsOnlyTheRowsThatReachIntoIt)
{
    SETUP_INSTANCE instance;
    instance.rows = rows(12);
    open(instance, QSize(1200, 600));
    show_tab(1);
    // Header rows 23 + 20 + 20 (sequential flow): node row k spans 63 + 20k to 63 + 20k + 21.
    ASSERT_EQ(view()->get_row_height(1), 20);
    const int header = 63;
    struct CASE {
        int top, bottom;
        int first, last;   // nodes drawn
        int painted;       // counted rows
    };
    const CASE cases[] = {
        {0, 599, 0, 11, 12},
        {header + 20 * 4 + 5, header + 20 * 6 + 5, 4, 6, 7},
        // Rows share their border lines: the line at the rectangle's top draws both rows.
        {header + 20 * 4, header + 20 * 4, 3, 4, 5},
        {header + 20 * 4 + 1, header + 20 * 4 + 1, 4, 4, 5},
        {0, 10, -1, -1, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << ".." << c.bottom);
        const auto device = record(QRect(QPoint(0, c.top), QPoint(1199, c.bottom)));
        for (int n = 0; n < 12; ++n)
            EXPECT_EQ(device->has(QStringLiteral("n%1").arg(n)), n >= c.first && n <= c.last && c.first >= 0) << n;
        EXPECT_EQ(view()->get_painted_row_count(), c.painted);
    }
}

TEST_F(ViewPaintTest, ScrolledRowsCountAsPaintedButAreNotDrawn)
{
    SETUP_INSTANCE instance;
    instance.rows = rows(30);
    open(instance, QSize(1200, 300));
    show_tab(1);
    QScrollBar* bar = view()->get_vertical_scroll_bar();
    ASSERT_FALSE(bar->isHidden());
    bar->setValue(5);
    const auto device = record();
    EXPECT_FALSE(device->has(QStringLiteral("n4")));
    EXPECT_TRUE(device->has(QStringLiteral("n5")));
    // 300 pixels: the header and 12 rows of 20 (the last cut), after the 5 scrolled off.
    EXPECT_EQ(view()->get_painted_row_count(), 5 + 12);
    EXPECT_FALSE(device->has(QStringLiteral("n17")));
}

// ---- Selected rows ----

TEST_F(ViewPaintTest, SelectedRowsFillTheirCellsWithTheFocusColourOrTheGreyBrush)
{
    open(SETUP_INSTANCE{});
    show_tab(1);
    // Enables editable: the selection is not hidden under the grey of a locked cell.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    QRect type_cell, name_cell, data_cell;
    ASSERT_TRUE(view()->get_item_rect(3, 0, &type_cell));
    ASSERT_TRUE(view()->get_item_rect(3, 2, &name_cell));
    ASSERT_TRUE(view()->get_item_rect(3, 5, &data_cell));
    // Inside the frame of the Data Enable and Name cells, away from check box and text; the
    // shade lines of the type cell's frame.
    const QPoint data_inside = data_cell.topLeft() + QPoint(2, 2);
    const QPoint name_inside = name_cell.bottomRight() - QPoint(3, 3);
    const QPoint frame_top = type_cell.topLeft() + QPoint(1, 1);
    const QPoint frame_bottom = type_cell.bottomRight() - QPoint(2, 2);

    struct CASE {
        bool focus;
        QColor fill;
    };
    for (const CASE& c : {CASE{true, AFCQ_COLOR(284)}, CASE{false, AFCQ_BRUSH(22).color()}}) {
        SCOPED_TRACE(c.focus);
        if (c.focus) {
            ASSERT_TRUE(focus_view());
        } else {
            view()->clearFocus();
            process();
            ASSERT_FALSE(view()->hasFocus());
        }
        view()->select_all_items(false);
        const QImage unselected = grab_view();
        view()->select_all_items(true);
        const QImage selected = grab_view();
        view()->select_all_items(false);

        EXPECT_EQ(unselected.pixel(data_inside), AFCQ_COLOR(285).rgb());
        EXPECT_EQ(selected.pixel(data_inside), c.fill.rgb());
        EXPECT_EQ(selected.pixel(name_inside), c.fill.rgb());
        // Type cells are not filled: their frame turns from raised to sunken.
        EXPECT_NE(selected.pixel(type_cell.center()), c.fill.rgb());
        EXPECT_NE(selected.pixel(frame_top), unselected.pixel(frame_top));
        EXPECT_EQ(selected.pixel(frame_top), unselected.pixel(frame_bottom));
        EXPECT_EQ(selected.pixel(frame_bottom), unselected.pixel(frame_top));
    }
}

// ---- Relayout ----

TEST_F(ViewPaintTest, TheHorizontalBarHidesWhenEverySampleShows)
{
    // The capture's depth 4096 at the levels that show all of it, half of it, or more.
    SETUP_INSTANCE instance;
    instance.signal_set_attrs = "depth=\"4096\"";
    instance.instance_attrs = "active_log=\"capture_1\"";
    instance.trigger_body = "<log name=\"capture_1\" depth=\"4096\" segment=\"0\" trigger=\"0\"></log>";
    open(instance);
    show_tab(0);
    QScrollBar* bar = view()->get_horizontal_scroll_bar();
    struct CASE {
        int level;
        int offset;
        bool shown;
        int maximum;
        int page;
    };
    const CASE cases[] = {
        {32, 0, false, 0, 0},           // 4096 samples: all of them
        {64, 0, true, 2048, 2048},      // half
        {1, 131072 - 4096, false, 0, 0},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.level);
        // Scrolled before: a relayout that hides the bar puts it back to 0.
        bar->setRange(0, 4096);
        bar->setValue(100);
        view()->set_zoom_level(c.level);
        view()->set_fudge_factor(c.offset);
        relayout();
        EXPECT_EQ(!bar->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(bar->maximum(), c.maximum);
            EXPECT_EQ(bar->pageStep(), c.page);
            EXPECT_EQ(bar->value(), 100);
        } else {
            EXPECT_EQ(bar->value(), 0);
        }
    }
}

TEST_F(ViewPaintTest, TheLockModeSelectorNeedsMoreThanTwentyPixels)
{
    open(SETUP_INSTANCE{});
    show_tab(1);
    const int label = QFontMetrics(view()->font()).horizontalAdvance(QStringLiteral("Lock mode:")) + 14;
    const int x = view()->get_column_width(0) + view()->get_column_width(1) + view()->get_column_width(2) + label;
    QComboBox* combo = view()->get_lock_mode_combo();
    struct CASE {
        int room;
        bool shown;
        int width;
    };
    // With room to spare it is 222 wide, or as wide as its longest mode needs.
    const int full = std::max(222, combo->sizeHint().width());
    for (const CASE& c : {CASE{20, false, 0}, CASE{21, true, 21}, CASE{400, true, full}}) {
        SCOPED_TRACE(c.room);
        view()->resize(x + c.room, 400);
        relayout();
        ASSERT_TRUE(view()->get_vertical_scroll_bar()->isHidden());
        EXPECT_EQ(!combo->isHidden(), c.shown);
        if (c.shown)
            EXPECT_EQ(combo->geometry(), QRect(x, 0, c.width, 22));
    }
}

// ---- Check boxes ----

// The level's check box is clicked where it is drawn: its box is centred in the rectangle the
// hit test answers for, for every label width.
TEST_F(ViewPaintTest, LevelCheckBoxIsHitWhereItIsDrawn)
{
    for (const char* flow : {"0", "1"}) {
    SCOPED_TRACE(flow);
    SETUP_INSTANCE instance;
    instance.trigger_attrs = std::string("levels=\"10\" sq=\"0\" flow=\"") + flow + "\"";
    open(instance, QSize(1600, 400));
    show_tab(1);
    ASSERT_EQ(manager()->is_sequential_mode(-1), flow[0] == '0');
    const QImage image = grab_view();
    const QColor face = AFCQ_BRUSH(22).color();
    for (int column = 12; column <= 21; ++column) {
        SCOPED_TRACE(column);
        QRect cell;
        ASSERT_TRUE(view()->get_item_rect(2, column, &cell));
        // The points the hit test takes.
        QRect hit;
        for (int y = cell.top() - 4; y <= cell.bottom() + 4; ++y)
            for (int x = cell.left() - 4; x <= cell.right() + 4; ++x)
                if (view()->hit_test(2, column, QPoint(x, y), cell))
                    hit |= QRect(x, y, 1, 1);
        ASSERT_FALSE(hit.isEmpty());
        // The pixels drawn right of the level's number, inside the shade lines of the frame.
        const int number = QFontMetrics(AFCQ_FONT(54)).boundingRect(QString::number(column - 11)).width();
        QRect drawn;
        for (int y = cell.top() + 2; y <= cell.bottom() - 3; ++y)
            for (int x = cell.left() + 4 + number + 1; x <= cell.right() - 3; ++x)
                if (image.pixel(x, y) != face.rgb())
                    drawn |= QRect(x, y, 1, 1);
        ASSERT_FALSE(drawn.isEmpty());
        EXPECT_TRUE(hit.contains(drawn)) << "hit " << hit.left() << "," << hit.top() << " " << hit.right() << ","
                                         << hit.bottom() << " drawn " << drawn.left() << "," << drawn.top() << " "
                                         << drawn.right() << "," << drawn.bottom();
        EXPECT_LE(std::abs(drawn.center().x() - hit.center().x()), 1);
        EXPECT_LE(std::abs(drawn.center().y() - hit.center().y()), 1);
    }
    }
}

// An enable cell shows the style's own check box, ticked by the node's state; a group whose
// members differ shows it disabled.
TEST_F(ViewPaintTest, EnableCellsDrawTheStylesCheckBox)
{
    // "a" data and trigger, "b" trigger only; the group "g" of a data node and a trigger node.
    SETUP_INSTANCE instance;
    instance.rows = "<row name=\"a\" type=\"4\"/><row name=\"b\" type=\"4\" capture=\"2\"/>"
                    "<row name=\"g\" kind=\"1\" gtype=\"5\"/>"
                    "<row name=\"g[1]\" kind=\"3\" type=\"4\"/>"
                    "<row name=\"g[0]\" kind=\"4\" type=\"4\" capture=\"2\"/>";
    open(instance);
    show_tab(1);
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, false);
    const QImage image = grab_view();
    auto cell_image = [&](int row, int column) {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(row, column, &cell));
        return image.copy(cell.adjusted(2, 2, -2, -2));
    };
    auto expected = [&](int row, int column, bool ticked, bool enabled) {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(row, column, &cell));
        const QRect content = cell.adjusted(2, 2, -2, -2);
        QImage out(content.size(), QImage::Format_RGB32);
        out.fill(AFCQ_COLOR(285));
        QPainter painter(&out);
        QStyleOptionButton option;
        option.initFrom(view());
        option.rect = QRect(0, 0, 13, 13);
        option.rect.moveCenter(QPoint((content.width() - 1) / 2, (content.height() - 1) / 2));
        if (enabled) {
            option.state = QStyle::State_Enabled;
        } else {
            option.palette.setCurrentColorGroup(QPalette::Disabled);
            option.state = QStyle::State_None;
        }
        option.state |= ticked ? QStyle::State_On : QStyle::State_Off;
        view()->style()->drawControl(QStyle::CE_CheckBox, &option, &painter, view());
        return out;
    };
    EXPECT_EQ(cell_image(3, 5), expected(3, 5, true, true));     // a: data
    EXPECT_EQ(cell_image(4, 5), expected(4, 5, false, true));    // b: no data
    EXPECT_EQ(cell_image(4, 6), expected(4, 6, true, true));     // b: trigger
    EXPECT_EQ(cell_image(5, 5), expected(5, 5, true, false));    // g: members differ
    EXPECT_EQ(cell_image(5, 6), expected(5, 6, true, true));     // g: both trigger
    EXPECT_NE(expected(3, 5, true, true), expected(3, 5, false, true));
    EXPECT_NE(expected(3, 5, true, true), expected(3, 5, true, false));
}


// Under a lock or during an acquisition the enable cells lie on the grey of cells that cannot
// be edited and their boxes look disabled; the Transitional box of a node that is not
// storage-enabled is always an empty, disabled box on grey.
TEST_F(ViewPaintTest, EnableAndTransitionalBoxesFollowTheLockAndTheAcquisition)
{
    SETUP_INSTANCE instance;
    instance.trigger_attrs = "levels=\"1\" sq=\"3\" flow=\"0\"";
    instance.rows = "<row name=\"a\" type=\"4\" sq_input=\"1\" transitional=\"1\"/><row name=\"b\" type=\"4\"/>";
    open(instance);
    show_tab(1);
    ASSERT_GT(view()->get_column_width(8), 0);
    auto cell_image = [&](const QImage& image, int row, int column) {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(row, column, &cell));
        return image.copy(cell.adjusted(2, 2, -2, -2));
    };
    auto expected = [&](int row, int column, bool grey, bool ticked, bool enabled) {
        QRect cell;
        EXPECT_TRUE(view()->get_item_rect(row, column, &cell));
        const QRect content = cell.adjusted(2, 2, -2, -2);
        QImage out(content.size(), QImage::Format_RGB32);
        out.fill(grey ? AFCQ_BRUSH(22).color() : AFCQ_COLOR(285));
        QPainter painter(&out);
        QStyleOptionButton option;
        option.initFrom(view());
        option.rect = QRect(0, 0, 13, 13);
        option.rect.moveCenter(QPoint((content.width() - 1) / 2, (content.height() - 1) / 2));
        if (enabled) {
            option.state = QStyle::State_Enabled;
        } else {
            option.palette.setCurrentColorGroup(QPalette::Disabled);
            option.state = QStyle::State_None;
        }
        option.state |= ticked ? QStyle::State_On : QStyle::State_Off;
        view()->style()->drawControl(QStyle::CE_CheckBox, &option, &painter, view());
        return out;
    };
    struct CASE {
        const char* what;
        RURU_LOCK_MODE lock;
        bool acquiring;
        bool setup;         // enables editable
        bool trigger;       // conditions editable
    };
    const CASE cases[] = {
        {"all changes", RURU_LOCK_MODE_ALLOW_ALL, false, true, true},
        {"trigger conditions only", RURU_LOCK_MODE_ALLOW_TRIGGER, false, false, true},
        {"acquiring", RURU_LOCK_MODE_ALLOW_ALL, true, false, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        manager()->set_lock_mode(c.lock, false);
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        const QImage image = grab_view();
        // "a": data, trigger and storage enabled, transitional.
        EXPECT_EQ(cell_image(image, 3, 5), expected(3, 5, !c.setup, true, c.setup));
        EXPECT_EQ(cell_image(image, 3, 6), expected(3, 6, !c.setup, true, c.setup));
        EXPECT_EQ(cell_image(image, 3, 7), expected(3, 7, !c.setup, true, c.setup));
        EXPECT_EQ(cell_image(image, 3, 8), expected(3, 8, !c.trigger, c.trigger, c.trigger));
        // "b" takes no part in the storage qualifier.
        EXPECT_EQ(cell_image(image, 4, 7), expected(4, 7, !c.setup, false, c.setup));
        EXPECT_EQ(cell_image(image, 4, 8), expected(4, 8, true, false, false));
    }
    manager()->set_instance_acq_state(-1, 0);
}

// ---- Data tab and marks ----

// A capture taken at a power-up trigger shows its data area on the power-up colour.
TEST_F(ViewPaintTest, APowerUpCaptureSitsOnThePowerUpColour)
{
    for (const char* power_up : {"0", "1"}) {
        SCOPED_TRACE(power_up);
        SETUP_INSTANCE instance;
        instance.instance_attrs = "active_log=\"capture_1\"";
        instance.trigger_body = std::string("<log name=\"capture_1\" depth=\"128\" segment=\"0\" trigger=\"0\" "
                                            "power_up=\"") + power_up + "\"></log>";
        open(instance);
        show_tab(0);
        QRect wave, name;
        ASSERT_TRUE(view()->get_item_rect(4, 23, &wave));
        ASSERT_TRUE(view()->get_item_rect(4, 2, &name));
        const QImage image = grab_view();
        const QRgb expected = power_up[0] == '1' ? RURU_POWERUP_BRUSH.color().rgb() : AFCQ_COLOR(285).rgb();
        EXPECT_EQ(image.pixel(wave.center()), expected);
        // The node columns keep the background, and so does the view below the last row.
        EXPECT_EQ(image.pixel(name.right() - 3, name.bottom() - 3), AFCQ_COLOR(285).rgb());
        EXPECT_EQ(image.pixel(wave.center().x(), view()->height() - 30), AFCQ_COLOR(285).rgb());
    }
}

// Column 22 shows "Value", and "Segment" above it when the header has its segment row.
TEST_F(ViewPaintTest, TheValueColumnIsTitledValueOrSegment)
{
    struct CASE {
        const char* segment;
        bool segment_row;
    };
    for (const CASE& c : {CASE{"0", false}, CASE{"64", true}}) {
        SCOPED_TRACE(c.segment);
        SETUP_INSTANCE instance;
        instance.instance_attrs = "active_log=\"capture_1\"";
        instance.trigger_body = std::string("<log name=\"capture_1\" depth=\"128\" segment=\"") + c.segment
                                + "\" trigger=\"3\"></log>";
        open(instance);
        show_tab(0);
        ASSERT_TRUE(view()->insert_timebar(10));
        relayout();
        ASSERT_GT(view()->get_column_width(22), 0);
        ASSERT_EQ(view()->get_row_height(1) > 0, c.segment_row);
        const auto device = record();
        QRect value;
        ASSERT_TRUE(view()->get_item_rect(2, 22, &value));
        const DRAWN_TEXT* title = device->find(QStringLiteral("Value"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(value.contains(title->at.toPoint()));
        EXPECT_EQ(device->has(QStringLiteral("Segment")), c.segment_row);
    }
}

// Dropping after the last row marks the Name column under it.
TEST_F(ViewPaintTest, DroppingAfterTheLastRowMarksTheNameColumnBelowIt)
{
    open(SETUP_INSTANCE{});
    show_tab(1);
    QRect last_name, last_data;
    ASSERT_TRUE(view()->get_item_rect(7, 2, &last_name));
    ASSERT_TRUE(view()->get_item_rect(7, 5, &last_data));
    const QRgb mark = AFCQ_COLOR(1).rgb();
    view()->set_drop_item(manager()->get_node_count(-1), false);
    const QImage marked = grab_view();
    view()->reset_drop_item();
    const QImage plain = grab_view();
    // From the bottom line of the last row two pixels up, 2 pixels in from the column's edges.
    const int y = last_name.bottom() - 1;
    for (int dy : {0, 1, 2}) {
        EXPECT_EQ(marked.pixel(last_name.center().x(), y - dy), mark) << dy;
        EXPECT_NE(plain.pixel(last_name.center().x(), y - dy), mark) << dy;
    }
    EXPECT_EQ(marked.pixel(last_name.left() + 2, y), mark);
    EXPECT_EQ(marked.pixel(last_data.left() + 3, y - 1), plain.pixel(last_data.left() + 3, y - 1));
}

// Outside sequential flow the header's first row holds "Trigger Conditions" over the levels'
// names, which sit on the grey of a setup that cannot be edited.
TEST_F(ViewPaintTest, LevelNamesUnderTheCommonTitleOutsideSequentialFlow)
{
    SETUP_INSTANCE instance;
    instance.trigger_attrs = "levels=\"2\" sq=\"0\" flow=\"1\"";
    open(instance);
    show_tab(1);
    ASSERT_FALSE(manager()->is_sequential_mode(-1));
    const QString name = QString::fromUtf8(manager()->get_trigger_level_name(0, -1));
    ASSERT_FALSE(name.isEmpty());
    QRect cell;
    ASSERT_TRUE(view()->get_item_rect(1, 12, &cell));
    for (RURU_LOCK_MODE lock : {RURU_LOCK_MODE_ALLOW_ALL, RURU_LOCK_MODE_ALLOW_TRIGGER}) {
        SCOPED_TRACE(lock);
        manager()->set_lock_mode(lock, false);
        const auto device = record();
        const DRAWN_TEXT* title = device->find(QStringLiteral("Trigger Conditions"));
        const DRAWN_TEXT* level = device->find(name);
        ASSERT_NE(title, nullptr);
        ASSERT_NE(level, nullptr);
        EXPECT_LT(title->at.y(), level->at.y());
        EXPECT_TRUE(cell.contains(level->at.toPoint()));
        EXPECT_EQ(level->color, RURU_CONDITION_NAME_PEN.color());
        // The lower half of the level's cell, right below the name.
        const QImage image = grab_view();
        const QRgb lower = image.pixel(cell.left() + 3, cell.bottom() - 3);
        EXPECT_EQ(lower == AFCQ_BRUSH(22).color().rgb(), lock != RURU_LOCK_MODE_ALLOW_ALL);
    }
}

// A selected condition icon is highlighted only while the view has the focus.
TEST_F(ViewPaintTest, SelectedConditionIconsAreHighlightedOnlyWithFocus)
{
    open(SETUP_INSTANCE{});
    show_tab(1);
    const QRect rect(0, 0, 20, 16);
    auto drawn = [&](bool selected) {
        QImage image(rect.size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        view()->draw_bitmap(460, rect, &painter, true, true, selected, false, false, true, false);
        return image;
    };
    ASSERT_TRUE(focus_view());
    const QImage normal = drawn(false);
    const QImage highlighted = drawn(true);
    EXPECT_NE(highlighted, normal);
    // The white around the icon turns into the selection colour.
    EXPECT_EQ(highlighted.pixel(0, 0), AFCQ_COLOR(284).rgb() | qRgb(0, 0, 0));
    view()->clearFocus();
    process();
    ASSERT_FALSE(view()->hasFocus());
    EXPECT_EQ(drawn(true), normal);
    // Without the focus-only flag the selection shows anyway.
    QImage always(rect.size(), QImage::Format_RGB32);
    always.fill(Qt::white);
    {
        QPainter painter(&always);
        view()->draw_bitmap(460, rect, &painter, true, true, true, false, false, false, false);
    }
    EXPECT_EQ(always, highlighted);
}

}  // namespace
