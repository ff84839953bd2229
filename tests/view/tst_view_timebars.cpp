// Time bars of the Data tab and the zoom at the pointer: the sample under a point, zoom steps
// that keep it in place, zooming to a rectangle, the bar list and its hit test, drags and
// drops, the menu commands, the stored list and the labels.

#include "view_fixture.h"

#include "host_test.h"
#include "typing.h"
#include "ruru_insert_time_bar_dlg.h"
#include "ruru_time_units_dlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include <vector>

namespace {

constexpr int VIRTUAL_WIDTH = 131072;
// A point in the time-bar cell of header row 0.
constexpr int BAR_ROW_Y = 10;

class ViewTimebarsTest : public ViewFixture {
protected:
    // The Data tab of one instance with a capture of the depth, its trigger at the sample; by
    // default 400 high with a waveform column 991 wide, whatever the columns before it take.
    void open_capture(int depth, int trigger = 0, QSize size = QSize())
    {
        if (!size.isValid())
            size = QSize(default_column_width(0) + default_column_width(1) + default_column_width(2) + 1 + 991, 400);
        SETUP_INSTANCE instance;
        instance.signal_set_attrs = "depth=\"4096\"";
        instance.instance_attrs = "active_log=\"capture_1\"";
        instance.trigger_body = "<log name=\"capture_1\" depth=\"" + std::to_string(depth)
                                + "\" segment=\"0\" trigger=\"" + std::to_string(trigger) + "\"></log>";
        open(instance, size);
        show_tab(0);
        view()->on_fit_in_window();
    }
    int visible() { return view()->get_last_transition() - view()->get_first_transition(); }
    QScrollBar* horizontal() { return view()->get_horizontal_scroll_bar(); }
    std::vector<int> bars()
    {
        const int* b = view()->get_timebars();
        return std::vector<int>(b, b + view()->get_timebar_count());
    }
    void set_bars(const std::vector<int>& positions)
    {
        view()->reset_timebars();
        for (int p : positions)
            ASSERT_TRUE(view()->insert_timebar(p)) << p;
    }
    // A point on a transition in the time-bar row, off by dx pixels.
    QPoint bar_point(int sample, int dx = 0) { return QPoint(view()->find_point(sample) + dx, BAR_ROW_Y); }
    QRect wave_cell()
    {
        QRect cell;
        view()->get_item_rect(0, 23, &cell);
        return cell;
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), view()->mapToGlobal(QPointF(at)), button, buttons,
                          afcq_keyboard_modifiers());
        QCoreApplication::sendEvent(view(), &event);
    }
    // A move to the point, a press, moves to each further point with the button held and the
    // release at the last.
    void gesture(std::initializer_list<QPoint> points, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        host_test::set_keyboard_modifiers(int(modifiers));
        const QPoint first = *points.begin();
        mouse(QEvent::MouseMove, first, Qt::NoButton, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, first, button, button);
        QPoint last = first;
        for (const QPoint& p : points) {
            if (&p == points.begin())
                continue;
            mouse(QEvent::MouseMove, p, Qt::NoButton, button);
            last = p;
        }
        mouse(QEvent::MouseButtonRelease, last, button, Qt::NoButton);
        host_test::clear_keyboard_modifiers();
    }
    std::vector<int> stored_bars()
    {
        int values[RURU_VIEW::MAX_TIMEBARS] = {};
        const int n = manager()->get_tx_instance()->get_position_data("timebars", values, RURU_VIEW::MAX_TIMEBARS);
        return n < 0 ? std::vector<int>() : std::vector<int>(values, values + n);
    }
    // Answers the Insert Time Bar dialog that opens next.
    static void answer_insert_dialog(int sample, bool master)
    {
        QTimer::singleShot(0, [=] {
            auto* dialog = qobject_cast<RURU_INSERT_TIME_BAR_DLG*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            dialog->get_sample_edit()->setText(QString::number(sample));
            if (dialog->get_master_box()->isEnabled())
                dialog->get_master_box()->setChecked(master);
            dialog->get_button_box()->button(QDialogButtonBox::Ok)->click();
        });
    }
};

// ---- Samples and pixels, zoom ----

TEST_F(ViewTimebarsTest, WithoutSamplesNoPointHasATransition)
{
    SETUP_INSTANCE instance;
    instance.signal_set_attrs = "depth=\"0\"";
    open(instance);
    show_tab(0);
    EXPECT_EQ(view()->find_transition(QPoint(wave_cell().center()), true), -1);
    EXPECT_FALSE(view()->insert_timebar(QPoint(wave_cell().center())));
    EXPECT_TRUE(bars().empty());
}

TEST_F(ViewTimebarsTest, PointsAndTransitionsMapBothWays)
{
    open_capture(64);
    const double width = view()->get_transition_width();
    ASSERT_GT(width, 10.0);
    for (int s : {0, 1, 17, 63, 64}) {
        const int x = view()->find_point(s);
        EXPECT_EQ(view()->find_transition(QPoint(x, BAR_ROW_Y), true), s) << s;
        // Just past the middle of a sample the nearer edge is the next transition.
        const int past_middle = int(x + width * 0.5) + 1;
        EXPECT_EQ(view()->find_transition(QPoint(past_middle, BAR_ROW_Y), true), s + 1) << s;
        EXPECT_EQ(view()->find_transition(QPoint(past_middle, BAR_ROW_Y), false), s) << s;
    }
}

TEST_F(ViewTimebarsTest, TheFullVirtualWidthZoomsDownToOneSampleAndBack)
{
    open_capture(VIRTUAL_WIDTH);
    ASSERT_EQ(visible(), VIRTUAL_WIDTH);
    for (int expected = VIRTUAL_WIDTH / 2; expected >= 1; expected /= 2) {
        ASSERT_TRUE(view()->zoom_in(nullptr, nullptr)) << expected;
        EXPECT_EQ(visible(), expected);
        EXPECT_EQ(view()->get_zoom_level().get_numerator(), VIRTUAL_WIDTH / expected);
        EXPECT_EQ(view()->get_zoom_level().get_denominator(), 1);
    }
    EXPECT_EQ(view()->get_zoom_offset().get_numerator(), 0);
    EXPECT_FALSE(view()->zoom_in(nullptr, nullptr));
    EXPECT_FALSE(view()->on_update_zoom_in());
    EXPECT_EQ(visible(), 1);

    for (int expected = 2; expected <= VIRTUAL_WIDTH; expected *= 2) {
        ASSERT_TRUE(view()->zoom_out(nullptr, nullptr)) << expected;
        EXPECT_EQ(visible(), expected);
    }
    EXPECT_FALSE(view()->zoom_out(nullptr, nullptr));
    EXPECT_EQ(view()->get_zoom_level().get_numerator(), 1);
    EXPECT_EQ(view()->get_zoom_level().get_denominator(), 1);
}

TEST_F(ViewTimebarsTest, AShortCaptureHalvesItsOffsetExactlyAndNeverZoomsOutPastItsSamples)
{
    open_capture(1000);
    EXPECT_EQ(view()->get_zoom_offset().get_numerator(), VIRTUAL_WIDTH - 1000);
    EXPECT_EQ(visible(), 1000);
    EXPECT_FALSE(view()->zoom_out(nullptr, nullptr));

    ASSERT_TRUE(view()->zoom_in(nullptr, nullptr));
    EXPECT_EQ(view()->get_zoom_level().get_numerator(), 2);
    EXPECT_EQ(view()->get_zoom_offset().get_numerator(), (VIRTUAL_WIDTH - 1000) / 2);
    EXPECT_EQ(view()->get_zoom_offset().get_denominator(), 1);
    EXPECT_EQ(visible(), 500);

    ASSERT_TRUE(view()->zoom_out(nullptr, nullptr));
    EXPECT_EQ(view()->get_zoom_level().get_numerator(), 1);
    EXPECT_EQ(view()->get_zoom_level().get_denominator(), 1);
    EXPECT_EQ(view()->get_zoom_offset().get_numerator(), VIRTUAL_WIDTH - 1000);
    EXPECT_EQ(view()->get_zoom_offset().get_denominator(), 1);
    EXPECT_EQ(visible(), 1000);
    EXPECT_FALSE(view()->zoom_out(nullptr, nullptr));
}

TEST_F(ViewTimebarsTest, TheSampleUnderThePointerStaysWhileZooming)
{
    open_capture(4096);
    const QRect cell = wave_cell();
    // Zooming in three times and out again at points across the column.
    for (int fraction : {1, 3, 5, 7}) {
        const QPoint point(cell.left() + cell.width() * fraction / 8, 60);
        const int sample = view()->find_transition(point, false);
        for (int step = 0; step < 3; ++step) {
            ASSERT_TRUE(view()->zoom_in(&point, nullptr));
            EXPECT_EQ(view()->find_transition(point, false), sample) << fraction << " in " << step;
        }
        for (int step = 0; step < 3; ++step) {
            ASSERT_TRUE(view()->zoom_out(&point, nullptr));
            EXPECT_EQ(view()->find_transition(point, false), sample) << fraction << " out " << step;
        }
        EXPECT_EQ(visible(), 4096);
    }
}

TEST_F(ViewTimebarsTest, NoZoomOutFromAHeaderRow)
{
    open_capture(4096);
    const QPoint point = wave_cell().center();
    ASSERT_TRUE(view()->zoom_in(&point, nullptr));
    const int level = view()->get_zoom_level().get_numerator();
    for (int y : {1, view()->get_row_height(0) + 2, view()->get_row_height(0) + view()->get_row_height(1) + 2}) {
        const QPoint header(point.x(), y);
        EXPECT_FALSE(view()->zoom_out(&header, nullptr)) << y;
        EXPECT_EQ(view()->get_zoom_level().get_numerator(), level);
    }
    const QPoint below(point.x(), view()->get_row_height(0) + view()->get_row_height(1) + view()->get_row_height(2) + 5);
    EXPECT_TRUE(view()->zoom_out(&below, nullptr));
}

TEST_F(ViewTimebarsTest, ZoomingToARectangleShowsExactlyTheSamplesUnderIt)
{
    open_capture(4096);
    const QRect cell = wave_cell();
    struct CASE {
        int left, right;  // fractions of the column in 1/100
    } cases[] = {{10, 60}, {2, 98}, {40, 41}, {75, 20}, {50, 50}};
    for (const CASE& c : cases) {
        view()->on_fit_in_window();
        const QRect rect(QPoint(cell.left() + 2 + (cell.width() - 6) * c.left / 100, 50),
                         QPoint(cell.left() + 2 + (cell.width() - 6) * c.right / 100, 80));
        const int a = view()->find_transition(rect.topLeft(), false);
        const int b = view()->find_transition(rect.topRight(), false);
        const int low = std::min(a, b);
        const int high = a >= b ? a + 1 : b;
        int first = -1;
        int level = 0;
        view()->set_fudge_factor(rect, &first, &level);
        EXPECT_EQ(first, low);
        view()->set_zoom_level(level);
        view()->reset_fudge_factor(false);
        relayout();
        horizontal()->setValue(first);
        EXPECT_EQ(view()->get_first_transition(), low) << c.left << "-" << c.right;
        EXPECT_EQ(view()->get_last_transition(), high) << c.left << "-" << c.right;
    }
}

TEST_F(ViewTimebarsTest, AZoomClickZoomsInAtThePress)
{
    open_capture(4096);
    const QPoint point(wave_cell().left() + 300, 60);
    const int sample = view()->find_transition(point, false);
    view()->start_drag_rect(point);
    EXPECT_TRUE(view()->zoom_drag_rect());
    EXPECT_EQ(visible(), 2048);
    EXPECT_EQ(view()->find_transition(point, false), sample);
    EXPECT_TRUE(view()->get_drag_rect().isNull());
}

// ---- The list ----

TEST_F(ViewTimebarsTest, RepeatedPositionsAndAHundredAndFirstBarAreRefused)
{
    open_capture(4096);
    EXPECT_TRUE(view()->insert_timebar(10));
    EXPECT_FALSE(view()->insert_timebar(10));
    EXPECT_EQ(bars(), std::vector<int>({10}));
    for (int i = 1; i < RURU_VIEW::MAX_TIMEBARS; ++i)
        ASSERT_TRUE(view()->insert_timebar(10 + i));
    EXPECT_FALSE(view()->insert_timebar(5000));
    EXPECT_EQ(view()->get_timebar_count(), RURU_VIEW::MAX_TIMEBARS);
    EXPECT_EQ(bars().back(), 109);
    // Removing the master makes the next bar the master.
    EXPECT_TRUE(view()->remove_timebar(0));
    EXPECT_EQ(bars().front(), 11);
    EXPECT_FALSE(view()->remove_timebar(RURU_VIEW::MAX_TIMEBARS - 1));
}

TEST_F(ViewTimebarsTest, AClickInTheTimeBarRowInsertsWithinTheSamples)
{
    open_capture(64);
    const QRect cell = wave_cell();
    // The cell reaches past the waveform area on both sides.
    EXPECT_TRUE(view()->insert_timebar(QPoint(cell.right() - 1, BAR_ROW_Y)));
    EXPECT_TRUE(view()->insert_timebar(QPoint(view()->find_point(20) + 1, BAR_ROW_Y)));
    EXPECT_EQ(bars(), std::vector<int>({64, 20}));
    view()->reset_timebars();
    ASSERT_TRUE(view()->zoom_in(nullptr, nullptr));
    horizontal()->setValue(10);
    // Scrolled: a point left of the area is the first visible sample, never below 0.
    EXPECT_TRUE(view()->insert_timebar(QPoint(cell.left(), BAR_ROW_Y)));
    EXPECT_EQ(bars(), std::vector<int>({10}));
}

TEST_F(ViewTimebarsTest, FindTimebarTakesTheExactBarFirstThenTheNearestInTheWindow)
{
    // Wide samples: the 10-pixel window lies within one sample step.
    open_capture(64);
    ASSERT_GT(view()->get_transition_width(), 10.0);
    set_bars({20, 21});
    EXPECT_EQ(view()->find_timebar(bar_point(21, -3)), 1);
    EXPECT_EQ(view()->find_timebar(bar_point(20, 4)), 0);
    // Narrower than a sample: a bar one step away is not hit, though it lies in low..high.
    const QPoint near_22 = bar_point(22, -9);
    ASSERT_EQ(view()->find_transition(near_22, true), 21);
    set_bars({22});
    EXPECT_EQ(view()->find_timebar(near_22), -1);

    // Narrow samples: about 20 samples either side of the pointer.
    open_capture(4096);
    const double width = view()->get_transition_width();
    ASSERT_LT(width, 0.5);
    const int s = 2000;
    // With bars the Value column shows and the waveform column moves: points are taken then.
    set_bars({s});
    const QPoint point = bar_point(s);
    ASSERT_EQ(view()->find_transition(point, true), s);
    const int reach = view()->find_transition(QPoint(point.x() + 5, BAR_ROW_Y), true) - s;
    ASSERT_GT(reach, 10);
    struct CASE {
        std::vector<int> positions;
        int expected;
    } cases[] = {
        {{s + 3, s, s + 1}, 1},               // exact wins over earlier bars in the window
        {{s, s + 2}, 0},                      // exact master
        {{s + 5}, 0},                         // within the window
        {{s - 5}, 0},                         // either side
        {{s + reach + 1}, -1},                // just outside
        {{s + 8, s - 2, s + 3, s + 1}, 3},    // later bars nearer on the chosen side replace it
        {{s - 8, s + 1, s - 3}, 2},           // a nearer bar on the other side does not
        {{}, -1},
    };
    for (const CASE& c : cases) {
        set_bars(c.positions);
        EXPECT_EQ(view()->find_timebar(point), c.expected) << ::testing::PrintToString(c.positions);
    }
    EXPECT_EQ(view()->find_timebar(-1, -1, 5), -1);
}

// ---- Dragging and dropping ----

TEST_F(ViewTimebarsTest, DroppingBarsOnBarsAndOutsideTheColumn)
{
    open_capture(4096);
    const QPoint outside(wave_cell().left() - 30, BAR_ROW_Y);
    struct CASE {
        const char* name;
        int grab;          // index of the bar grabbed
        int to;            // sample it is dropped on, -1 outside the column
        bool result;
        std::vector<int> expected;
    } cases[] = {
        {"non-master onto a bar", 2, 1000, false, {500, 1000}},
        {"master onto a bar", 0, 1000, false, {1000, 1000, 3000}},
        {"onto a free sample", 1, 2000, true, {500, 2000, 3000}},
        {"non-master outside", 1, -1, true, {500, 3000}},
        {"master outside", 0, -1, true, {1000, 3000}},
    };
    for (const CASE& c : cases) {
        set_bars({500, 1000, 3000});
        ASSERT_TRUE(view()->set_current_timebar(bar_point(view()->get_timebars()[c.grab])));
        ASSERT_EQ(view()->get_current_timebar(), c.grab) << c.name;
        const QPoint to = c.to == -1 ? outside : bar_point(c.to);
        EXPECT_TRUE(view()->drag_current_timebar(to, true));
        EXPECT_EQ(view()->drop_current_timebar(to), c.result) << c.name;
        EXPECT_EQ(bars(), c.expected) << c.name;
        EXPECT_FALSE(view()->dragging_current_timebar());
    }
    // The master shares its place with the bar it was dropped on, and is the one hit there.
    set_bars({500, 1000});
    view()->set_current_timebar(bar_point(500));
    view()->drop_current_timebar(bar_point(1000));
    ASSERT_EQ(bars(), std::vector<int>({1000, 1000}));
    EXPECT_EQ(view()->find_timebar(bar_point(1000)), 0);
    EXPECT_EQ(view()->find_timebar(1000), 0);
}

TEST_F(ViewTimebarsTest, ADraggedBarStaysWithinTheSamples)
{
    open_capture(64);
    set_bars({10, 30});
    const QRect cell = wave_cell();
    ASSERT_TRUE(view()->set_current_timebar(bar_point(30)));
    // Past the area's right edge but still in the cell: the last transition, not beyond.
    view()->drag_current_timebar(QPoint(cell.right() - 1, BAR_ROW_Y), true);
    EXPECT_EQ(bars(), std::vector<int>({10, 64}));
    // Right of the column, with nothing to scroll: pinned to the last transition.
    view()->drag_current_timebar(QPoint(cell.right() + 40, BAR_ROW_Y), true);
    EXPECT_EQ(bars(), std::vector<int>({10, 64}));
    EXPECT_EQ(view()->cursor().shape(), Qt::ForbiddenCursor);
    view()->drag_current_timebar(QPoint(cell.left() + 1, BAR_ROW_Y), true);
    EXPECT_EQ(bars(), std::vector<int>({10, 0}));
    EXPECT_EQ(view()->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_TRUE(view()->drop_current_timebar(QPoint(cell.left() + 1, BAR_ROW_Y)));
    EXPECT_EQ(bars(), std::vector<int>({10, 0}));
}

TEST_F(ViewTimebarsTest, DraggingPastTheEdgeScrollsByHalfTheLabelSpacing)
{
    open_capture(4096);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(view()->zoom_in(nullptr, nullptr));
    horizontal()->setValue(1000);
    set_bars({1100});
    ASSERT_TRUE(view()->set_current_timebar(bar_point(1100)));
    const int step = std::max(view()->get_marker_width() / 2, 1);
    view()->drag_current_timebar(QPoint(wave_cell().right() + 20, BAR_ROW_Y), true);
    EXPECT_EQ(horizontal()->value(), 1000 + step);
    EXPECT_EQ(bars().front(), view()->get_last_transition());
    view()->drag_current_timebar(QPoint(wave_cell().left() - 20, BAR_ROW_Y), true);
    EXPECT_EQ(horizontal()->value(), 1000);
    EXPECT_EQ(bars().front(), 1000);
    // Above or below the band with x inside, the bar follows x.
    view()->drop_current_timebar(bar_point(1200));
    EXPECT_EQ(bars(), std::vector<int>({1200}));
}

// ---- With the mouse ----

TEST_F(ViewTimebarsTest, ClickingTheTimeBarRowPlacesBarsThatDragAndDropWithTheMouse)
{
    // Samples wider than a pixel: every transition has a point of its own.
    open_capture(512, 100);
    ASSERT_GT(view()->get_transition_width(), 1.0);
    const auto hover = [&](QPoint at) {
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton);
        return view()->cursor().shape();
    };
    EXPECT_EQ(hover(bar_point(100)), Qt::PointingHandCursor);
    gesture({bar_point(100)});
    ASSERT_EQ(bars(), std::vector<int>({100}));
    EXPECT_EQ(stored_bars(), bars());
    gesture({bar_point(200)});
    ASSERT_EQ(bars(), std::vector<int>({100, 200}));
    EXPECT_EQ(hover(bar_point(200, 2)), Qt::SizeHorCursor);

    // Dragged and dropped on a free sample.
    gesture({bar_point(200, 1), bar_point(250), bar_point(260)});
    EXPECT_EQ(bars(), std::vector<int>({100, 260}));
    EXPECT_EQ(stored_bars(), bars());
    EXPECT_FALSE(view()->dragging_current_timebar());
    // Dropped on the master: it goes.
    gesture({bar_point(260), bar_point(100)});
    EXPECT_EQ(bars(), std::vector<int>({100}));
    EXPECT_EQ(stored_bars(), bars());
}

TEST_F(ViewTimebarsTest, BarsGrabbedWithShiftMoveTogether)
{
    open_capture(512);
    const QPoint outside(wave_cell().left() - 30, BAR_ROW_Y);
    set_bars({100, 200, 350});
    gesture({bar_point(200), bar_point(240)}, Qt::ShiftModifier);
    EXPECT_EQ(bars(), std::vector<int>({140, 240, 390}));
    // Moved so far that one leaves the samples: it is removed on the drop.
    gesture({bar_point(240), bar_point(400)}, Qt::ShiftModifier);
    EXPECT_EQ(bars(), std::vector<int>({300, 400}));
    EXPECT_EQ(stored_bars(), bars());
    // Without Shift only the grabbed bar moves; outside the column it is deleted.
    gesture({bar_point(400), outside});
    EXPECT_EQ(bars(), std::vector<int>({300}));
    set_bars({100, 200});
    gesture({bar_point(100), outside}, Qt::ShiftModifier);
    EXPECT_TRUE(bars().empty());
    EXPECT_TRUE(stored_bars().empty());
}

TEST_F(ViewTimebarsTest, AClickOnTheWaveformsZoomsInAndARightClickZoomsOut)
{
    open_capture(4096);
    const QPoint point(wave_cell().left() + 400, 80);
    const int sample = view()->find_transition(point, false);
    gesture({point});
    EXPECT_EQ(visible(), 2048);
    EXPECT_EQ(view()->find_transition(point, false), sample);
    gesture({point});
    EXPECT_EQ(visible(), 1024);
    gesture({point}, Qt::ShiftModifier);
    EXPECT_EQ(visible(), 2048);
    gesture({point}, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(visible(), 4096);
    EXPECT_EQ(view()->find_transition(point, false), sample);
}

TEST_F(ViewTimebarsTest, TheMenuOfTheTimeBarRowActsOnTheSampleUnderThePointer)
{
    open_capture(64);
    const auto menu_at = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->mapToGlobal(at));
        QCoreApplication::sendEvent(view(), &event);
        QMenu* menu = view()->get_column_menu(23);
        const bool shown = menu->isVisible();
        menu->hide();
        return shown;
    };
    EXPECT_TRUE(menu_at(bar_point(20)));
    EXPECT_EQ(view()->get_context_sample(), 20);
    view()->on_insert_master_time_bar();
    EXPECT_EQ(bars(), std::vector<int>({20}));
    // Past the waveform area the sample is the last transition, as for a click.
    EXPECT_TRUE(menu_at(QPoint(wave_cell().right() - 1, BAR_ROW_Y)));
    EXPECT_EQ(view()->get_context_sample(), 64);
}

// The ruler lines below the time-bar row show the same menu: its entries act on the sample under
// the pointer there too, never on one an earlier right-click chose, nor greyed for want of one.
TEST_F(ViewTimebarsTest, TheRulerLinesMenuActsOnTheSampleUnderThePointerAsTheTimeBarRowDoes)
{
    open_capture(64);
    const auto menu_at = [&](QPoint at) {
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view()->mapToGlobal(at));
        QCoreApplication::sendEvent(view(), &event);
        QMenu* menu = view()->get_column_menu(23);
        const bool shown = menu->isVisible();
        menu->hide();
        return shown;
    };
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        int y = view()->get_row_height(row) / 2;
        for (int above = 0; above < row; ++above)
            y += view()->get_row_height(above);
        const QPoint ruler(view()->find_point(40), y);
        // First a right-click of the time-bar row elsewhere, then the ruler line.
        EXPECT_TRUE(menu_at(bar_point(20)));
        EXPECT_TRUE(menu_at(ruler));
        EXPECT_EQ(view()->get_context_sample(), 40);
        EXPECT_TRUE(view()->on_update_insert_master_time_bar());
        view()->on_insert_master_time_bar();
        EXPECT_EQ(bars(), std::vector<int>({40}));
        view()->on_delete_all_time_bars();
        EXPECT_TRUE(bars().empty());
    }
}

// ---- Menu commands ----

TEST_F(ViewTimebarsTest, InsertingAMasterWithTheDialog)
{
    open_capture(4096, 100);
    struct CASE {
        const char* name;
        std::vector<int> before;
        int entered;  // relative to the trigger
        bool master;
        std::vector<int> expected;
    } cases[] = {
        {"first bar", {}, 50, false, {150}},
        {"plain bar", {150}, -20, false, {150, 80}},
        {"master already there", {150, 80}, 50, true, {150, 80}},
        {"on bar 3", {150, 80, 90, 200, 300}, 100, true, {200, 80, 90, 300, 150}},
        {"free position", {150, 80}, 0, true, {100, 80, 150}},
        {"taken, not master", {150, 80}, -20, false, {150, 80}},
    };
    for (const CASE& c : cases) {
        set_bars(c.before);
        answer_insert_dialog(c.entered, c.master);
        view()->on_insert_time_bar();
        EXPECT_EQ(bars(), c.expected) << c.name;
    }

    // A full list: a master on a free position would push the old master out.
    std::vector<int> full;
    for (int i = 0; i < RURU_VIEW::MAX_TIMEBARS; ++i)
        full.push_back(1000 + i);
    set_bars(full);
    answer_insert_dialog(3000 - 100, true);
    view()->on_insert_time_bar();
    EXPECT_EQ(bars(), full);
    // On a bar of the full list there is room.
    answer_insert_dialog(1005 - 100, true);
    view()->on_insert_time_bar();
    EXPECT_EQ(view()->get_timebar_count(), RURU_VIEW::MAX_TIMEBARS);
    EXPECT_EQ(bars().front(), 1005);
    EXPECT_EQ(bars().back(), 1000);
}

// A user types into a cleared field of either Insert Time Bar form and presses OK: the bar
// lands where the field reads the text it took. The field refuses the keys of a group
// separator, a blank, a hexadecimal prefix and digits of other scripts, so the number it shows
// is the number read; a field left empty is the trigger.
TEST_F(ViewTimebarsTest, TheTypedTextIsTheNumberThatPlacesTheBar)
{
    open_capture(4096, 100);
    struct CASE {
        const char* typed;
        const char* shown_by_sample;
        int bar_by_sample;
        const char* shown_by_time;
        int bar_by_time;  // 5 ns samples
    } cases[] = {
        {"1,000", "1000", 1100, "1000", 300},
        {"1.000", "1000", 1100, "1.000", 101},
        {" 20", "20", 120, "20", 104},
        {"+20", "+20", 120, "+20", 104},
        {"2e1", "21", 121, "2e1", 104},
        {"1e3", "13", 113, "1e3", 300},
        {"0x10", "010", 110, "010", 102},
        {"\u0661\u0662", "", 100, "", 100},
    };
    for (bool by_time : {false, true}) {
        view()->set_time_units(by_time, 5, QStringLiteral("ns"));
        for (const CASE& c : cases) {
            const QString typed = QString::fromUtf8(c.typed);
            SCOPED_TRACE(std::string(c.typed) + (by_time ? " by time" : " by sample"));
            set_bars({});
            QString shown;
            QTimer::singleShot(0, [&] {
                auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                ASSERT_NE(dialog, nullptr);
                auto* sample_form = qobject_cast<RURU_INSERT_TIME_BAR_DLG*>(dialog);
                auto* time_form = qobject_cast<RURU_TIME_UNITS_DLG*>(dialog);
                QLineEdit* field = sample_form != nullptr ? sample_form->get_sample_edit() : time_form->get_time_edit();
                QDialogButtonBox* buttons =
                    sample_form != nullptr ? sample_form->get_button_box() : time_form->get_button_box();
                retype_text(field, typed);
                shown = field->text();
                buttons->button(QDialogButtonBox::Ok)->click();
                if (dialog->isVisible())
                    dialog->reject();
            });
            view()->on_insert_time_bar();
            EXPECT_EQ(shown, QString::fromUtf8(by_time ? c.shown_by_time : c.shown_by_sample));
            EXPECT_EQ(bars(), std::vector<int>{by_time ? c.bar_by_time : c.bar_by_sample});
        }
    }
}

TEST_F(ViewTimebarsTest, MakingAndMovingTheMasterAtTheContextSample)
{
    open_capture(4096);
    struct CASE {
        const char* name;
        bool move;  // move the master here, else make master
        int sample;
        std::vector<int> expected;
    } cases[] = {
        {"make master on bar 2", false, 30, {30, 20, 10}},
        {"make master on a free sample", false, 40, {40, 20, 30, 10}},
        {"make master on the master", false, 10, {10, 20, 30}},
        {"move master onto bar 2", true, 30, {30, 20}},
        {"move master to a free sample", true, 40, {40, 20, 30}},
    };
    for (const CASE& c : cases) {
        set_bars({10, 20, 30});
        view()->set_context_sample(c.sample);
        if (c.move)
            view()->on_move_master_time_bar();
        else
            view()->on_insert_master_time_bar();
        EXPECT_EQ(bars(), c.expected) << c.name;
    }
}

TEST_F(ViewTimebarsTest, EnablersFollowTheContextSampleAndTheBars)
{
    open_capture(4096);
    set_bars({10, 20});
    struct CASE {
        int sample;
        bool remove, insert_master, set_master, move_master;
    } cases[] = {
        {-1, false, false, false, false},
        {10, true, false, false, false},
        {20, true, false, true, true},
        {15, false, true, false, true},
    };
    for (const CASE& c : cases) {
        view()->set_context_sample(c.sample);
        EXPECT_EQ(view()->on_update_delete_time_bar(), c.remove) << c.sample;
        EXPECT_EQ(view()->on_update_insert_master_time_bar(), c.insert_master) << c.sample;
        EXPECT_EQ(view()->on_update_set_as_master_time_bar(), c.set_master) << c.sample;
        EXPECT_EQ(view()->on_update_move_master_time_bar(), c.move_master) << c.sample;
    }
    EXPECT_TRUE(view()->on_update_insert_time_bar());
    EXPECT_TRUE(view()->on_update_delete_all_time_bars());

    view()->set_context_sample(20);
    view()->on_delete_time_bar();
    EXPECT_EQ(bars(), std::vector<int>({10}));
    view()->on_delete_all_time_bars();
    EXPECT_TRUE(bars().empty());
    EXPECT_FALSE(view()->on_update_delete_all_time_bars());
    EXPECT_TRUE(manager()->get_tx_instance()->get_position_data("timebars", nullptr, 0) == 0);
}

TEST_F(ViewTimebarsTest, TheHeaderButtonsFollowTheBarsAndTheMaster)
{
    open_capture(4096);
    view()->show();
    QToolButton* previous = view()->get_previous_transition_button();
    QToolButton* next = view()->get_next_transition_button();
    EXPECT_FALSE(previous->isVisible());
    ASSERT_TRUE(view()->insert_timebar(0));
    EXPECT_TRUE(previous->isVisible());
    EXPECT_TRUE(next->isVisible());
    EXPECT_FALSE(previous->isEnabled());
    EXPECT_TRUE(next->isEnabled());
    EXPECT_EQ(previous->x(), view()->get_column_width(0) + view()->get_column_width(1) + view()->get_column_width(2));
    EXPECT_EQ(next->x() + next->width(), previous->x() + view()->get_column_width(22));
    view()->get_timebars();
    set_bars({4096});
    view()->enable_timebar_buttons();
    EXPECT_TRUE(previous->isEnabled());
    EXPECT_FALSE(next->isEnabled());
    view()->remove_timebar(0);
    EXPECT_FALSE(previous->isVisible());
    view()->hide();
}

TEST_F(ViewTimebarsTest, TheHeaderButtonsFollowAResizeOfTheValueColumn)
{
    open_capture(4096);
    view()->show();
    ASSERT_TRUE(view()->insert_timebar(0));
    QToolButton* previous = view()->get_previous_transition_button();
    QToolButton* next = view()->get_next_transition_button();
    ASSERT_TRUE(next->isVisible());
    int left = view()->get_column_offset();
    for (int c = 0; c < 22; ++c)
        left += view()->get_column_width(c);
    const int narrow = previous->width() - 1;
    for (int width : {view()->get_column_width(22) + 60, view()->get_column_width(22) - 20, narrow}) {
        SCOPED_TRACE(width);
        // As a drag of the column's right border does it.
        ASSERT_EQ(view()->set_column_width(22, QPoint(left + width, 30)), width);
        if (width == narrow) {
            // Too narrow for a button: both go.
            EXPECT_FALSE(previous->isVisible());
            EXPECT_FALSE(next->isVisible());
            continue;
        }
        ASSERT_TRUE(next->isVisible());
        EXPECT_EQ(previous->x(), view()->get_column_width(0) + view()->get_column_width(1) + view()->get_column_width(2));
        EXPECT_EQ(next->x() + next->width(), previous->x() + width);
    }
    view()->hide();
}

// ---- Stored list and labels ----

TEST_F(ViewTimebarsTest, LoadingKeepsTheFirstHundredDistinctPositionsWithinTheSamples)
{
    struct CASE {
        std::vector<int> stored;
        std::vector<int> expected;
    } cases[] = {
        {{5, -3, 9000, 100}, {5, 100}},
        {{8192, 0}, {8192, 0}},
        {{7, 7, 3, 7, 3}, {7, 3}},
        {{}, {}},
    };
    open_capture(8192);
    for (const CASE& c : cases) {
        manager()->get_tx_instance()->set_position_data("timebars", c.stored.data(), int(c.stored.size()));
        view()->load_timebars();
        EXPECT_EQ(bars(), c.expected) << ::testing::PrintToString(c.stored);
    }
    std::vector<int> long_list;
    for (int i = 0; i < 150; ++i)
        long_list.push_back(i / 2 * 10);
    manager()->get_tx_instance()->set_position_data("timebars", long_list.data(), int(long_list.size()));
    view()->load_timebars();
    ASSERT_EQ(view()->get_timebar_count(), 50);
    EXPECT_EQ(bars().back(), 490);
}

TEST_F(ViewTimebarsTest, BarsComeBackAfterSaveAndReopen)
{
    open_capture(4096, 100);
    const QString file = path("bars.lmx");
    ASSERT_TRUE(view()->insert_timebar(bar_point(1000)));
    ASSERT_TRUE(view()->insert_timebar(bar_point(2000)));
    ASSERT_TRUE(view()->save_timebars());
    const std::vector<int> saved = bars();
    ASSERT_TRUE(m_frame->save_file(file));
    close_frame();
    open_frame();
    open(file);
    show_tab(0);
    EXPECT_EQ(bars(), saved);
}

TEST_F(ViewTimebarsTest, LabelsCountFromTheTriggerAndFromTheMaster)
{
    open_capture(4096, 100);
    ASSERT_EQ(view()->get_row_height(1), 0);
    set_bars({150, 140, 160, 100});
    const char* expected[] = {"50", "-10", "+10", "-50"};
    for (int i = 0; i < 4; ++i) {
        QString text;
        QString segment = QStringLiteral("untouched");
        view()->get_timebar_string(i, &text, &segment);
        EXPECT_EQ(text, QString::fromLatin1(expected[i])) << i;
        EXPECT_EQ(segment, QStringLiteral("untouched")) << i;
    }
    QString first;
    QString second;
    EXPECT_TRUE(view()->get_timebar_string(bar_point(160), &first, &second));
    EXPECT_EQ(first, QStringLiteral("+10"));
    EXPECT_FALSE(view()->get_timebar_string(bar_point(1000), &first, &second));

    view()->set_time_units(true, 100.0, QStringLiteral("ns"));
    view()->get_timebar_string(2, &first, nullptr);
    EXPECT_EQ(first, QStringLiteral("+1us"));
}

// ---- The time-bar cell ----

TEST_F(ViewTimebarsTest, TheCellPaintsTheBarsWithTheMasterOnTop)
{
    open_capture(4096, 100);
    const QRect content = wave_cell().adjusted(2, 2, -2, -2);
    QImage image(view()->size(), QImage::Format_RGB32);
    const auto paint = [&] {
        image.fill(Qt::white);
        QPainter painter(&image);
        return view()->draw_timebars(content, &painter);
    };
    EXPECT_TRUE(paint());
    set_bars({1000, 3000});
    EXPECT_TRUE(paint());
    const int y = content.bottom() - 2;
    const QColor bar = AFCQ_COLOR(286);
    for (int s : {1000, 3000})
        EXPECT_EQ(image.pixelColor(view()->find_point(s), y), bar) << s;
    // The master is two pixels wide.
    EXPECT_EQ(image.pixelColor(view()->find_point(1000) - 1, y), bar);
    EXPECT_NE(image.pixelColor(view()->find_point(3000) - 1, y), bar);

    // A master scrolled out of sight ends the painting.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(view()->zoom_in(nullptr, nullptr));
    horizontal()->setValue(2900);
    EXPECT_FALSE(paint());
    EXPECT_EQ(image.pixelColor(view()->find_point(3000), y), bar);
    EXPECT_FALSE(view()->draw_timebars(QRect(), nullptr));
}

TEST_F(ViewTimebarsTest, ThePaintOfTheViewDrawsTheTimeBarCell)
{
    open_capture(4096, 100);
    set_bars({2000});
    relayout();
    const QImage image = view()->grab().toImage();
    const QRect content = wave_cell().adjusted(2, 2, -2, -2);
    EXPECT_EQ(image.pixelColor(view()->find_point(2000), content.bottom() - 2), AFCQ_COLOR(286));
}

}  // namespace
