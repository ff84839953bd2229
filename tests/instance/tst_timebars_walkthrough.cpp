// Time bars as a user meets them after an acquisition on the example design: a click in the
// time-bar row places the master, a second click adds a bar labelled from it, a drag moves it,
// and the bars come back when the saved setup is opened again.

#include "instance_fixture.h"

#include "host_test.h"
#include "ruru_view.h"
#include "sdr_data.h"

#include <QMouseEvent>
#include <QTabWidget>
#include <QTest>

#include <vector>

namespace {

// Drives the data view with hand-made mouse events and reads the time bars back as sample numbers.
// Positions go in through bar_row, which asks the view for a sample's pixel, and come out through
// bars, so the test compares samples and not pixels. show_data_tab has to run first in each
// window, since it shows and sizes the view that both use.
class TimebarsWalkthroughTest : public InstanceFixture {
protected:
    RURU_VIEW* view() const { return m_frame->get_layout_widget()->get_view(); }
    void show_data_tab()
    {
        m_frame->get_layout_widget()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
        process();
        view()->resize(1200, 500);
        view()->on_update(nullptr, 0x20000001);
        take_hints();
    }
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        // Qt gives a move event no button of its own; a button held during the move appears only
        // in the buttons mask.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(at), view()->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(view(), &event);
    }
    void drag(QPoint from, QPoint to)
    {
        mouse(QEvent::MouseMove, from, Qt::NoButton);
        mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // Equal ends make a plain click: press and release with no move in between.
        if (to != from)
            mouse(QEvent::MouseMove, to, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::NoButton);
    }
    QPoint bar_row(int sample) { return QPoint(view()->find_point(sample), 10); }
    std::vector<int> bars()
    {
        const int* b = view()->get_timebars();
        return std::vector<int>(b, b + view()->get_timebar_count());
    }
};

}  // namespace

TEST_F(TimebarsWalkthroughTest, BarsPlacedAfterAnAcquisitionComeBackAfterSaveAndReopen)
{
    open_demo();
    make_ready();
    select({{1, false}});
    QTest::mouseClick(button(22), Qt::LeftButton);
    ASSERT_EQ(host_test::acq().running(), 1);
    // The result of this first step is ignored; the loop then steps until nothing is left to do.
    host_test::acq().step(1);
    while (host_test::acq().step(1) > 0) {
    }
    process();
    ASSERT_EQ(host_test::acq().running(), 0);
    m_frame->get_layout_widget()->get_instance_tab_widget()->setCurrentIndex(1);
    process();
    ASSERT_EQ(manager()->get_current_instance(), 1);
    SDR_DATA_LOG* log = nullptr;
    ASSERT_TRUE(manager()->is_data_available(false, -1, &log));
    show_data_tab();
    int depth = 0;
    manager()->get_data_sample_depth(&depth, -1);
    ASSERT_GT(depth, 0);
    int trigger = 0;
    manager()->get_trigger_position(&trigger);

    drag(bar_row(depth / 4), bar_row(depth / 4));
    ASSERT_EQ(bars(), std::vector<int>({depth / 4}));
    drag(bar_row(depth / 2), bar_row(depth / 2));
    ASSERT_EQ(bars(), std::vector<int>({depth / 4, depth / 2}));
    QString text;
    view()->get_timebar_string(0, &text, nullptr);
    // The first bar counts from the trigger, the second from the first bar. With depth 512 and
    // trigger 64 the bars at 128 and 256 read "64" and "+128".
    EXPECT_EQ(text, QString::number(depth / 4 - trigger));
    view()->get_timebar_string(1, &text, nullptr);
    EXPECT_EQ(text, QStringLiteral("+") + QString::number(depth / 4));

    // The press lands on the second bar, so it moves and no third one appears.
    drag(bar_row(depth / 2), bar_row(depth * 3 / 4));
    ASSERT_EQ(bars(), std::vector<int>({depth / 4, depth * 3 / 4}));

    const QString file = path("demo.lmx");
    host_test::push_answers({7});  // the project keeps its own analyser file
    ASSERT_TRUE(m_frame->save_file(file));
    // A new window has to take the bars from the file, not from memory.
    close_frame();
    open_frame();
    ASSERT_TRUE(m_frame->open_file(file));
    process();
    ASSERT_EQ(manager()->get_current_instance(), 1);
    show_data_tab();
    EXPECT_EQ(bars(), std::vector<int>({depth / 4, depth * 3 / 4}));
}
