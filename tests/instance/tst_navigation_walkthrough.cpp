// Moving through a capture as a user does after an acquisition on the example design: the
// next and previous transition of a counter bit, a bus value found forwards and backwards
// through the find dialog, time units of 100 ns in the labels, and tooltips with values.

#include "instance_fixture.h"

#include "host_test.h"
#include "ruru_node.h"
#include "ruru_time_units_dlg.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_view.h"
#include "ruru_wave.h"
#include "sdr_data.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdlib>

namespace {

class NavigationWalkthroughTest : public InstanceFixture {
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
    int master() const { return view()->get_timebars()[0]; }
    int bit(int node, int sample)
    {
        bool* wave = RURU_WAVE::reserve(3);
        EXPECT_TRUE(manager()->get_wave(node, wave, sample, false, -1));
        return wave[1] ? 1 : 0;
    }
    int node_named(const char* name)
    {
        for (int i = 0; i < manager()->get_node_count(-1); ++i) {
            RURU_NODE node(manager(), i, -1);
            if (QString::fromUtf8(node.get_name()) == QLatin1String(name))
                return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(NavigationWalkthroughTest, TransitionsBusValuesAndTimeUnitsAfterAnAcquisition)
{
    open_demo();
    make_ready();
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(1));
    m_frame->get_layout_widget()->get_instance_tab_widget()->setCurrentIndex(1);
    process();
    ASSERT_TRUE(manager()->is_data_available(false, -1, nullptr));
    show_data_tab();
    int depth = 0;
    manager()->get_data_sample_depth(&depth, -1);
    ASSERT_GT(depth, 16);

    // A counter bit (sum[1]): each step lands where it changes, and nothing changes between.
    const int counter = node_named("dp|sum");
    const int bit1 = node_named("dp|sum[1]");
    ASSERT_GE(counter, 0);
    ASSERT_GT(bit1, counter);
    view()->reset_timebars();
    ASSERT_TRUE(view()->insert_timebar(0));
    view()->select_all_items(false);
    view()->select_item(bit1, true);
    view()->on_next_transition();
    const int first = master();
    ASSERT_GT(first, 0);
    ASSERT_LT(first, depth);
    EXPECT_NE(bit(bit1, first - 1), bit(bit1, first));
    for (int s = 1; s < first; ++s)
        EXPECT_EQ(bit(bit1, s - 1), bit(bit1, s)) << s;
    view()->on_next_transition();
    const int second = master();
    ASSERT_GT(second, first);
    EXPECT_NE(bit(bit1, second - 1), bit(bit1, second));
    view()->on_previous_transition();
    EXPECT_EQ(master(), first);
    EXPECT_TRUE(view()->is_item_selected(bit1));
    EXPECT_FALSE(view()->is_item_selected(counter));

    // The counter's value at a later sample, found forwards from the master, then backwards.
    const int target = second + 5;
    const auto bus_value = [&](int s) {
        int v = 0;
        for (int m = counter + 1; m <= counter + view()->get_child_item_count(counter); ++m)
            v = v * 2 + bit(m, s);
        return v;
    };
    const int value = bus_value(target);
    // The first search starts at the master itself.
    int from_master = -1;
    for (int s = first; s <= target && from_master == -1; ++s)
        if (bus_value(s) == value)
            from_master = s;
    view()->select_all_items(false);
    view()->select_item(counter, true);
    QTimer::singleShot(0, [value] {
        auto* dialog = qobject_cast<RURU_TRIGGER_VALUE_DLG*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->get_value_edit()->setText(QString::number(value, 16).toUpper());
        dialog->get_ok_button()->click();  // Find Next
        dialog->reject();
    });
    view()->on_find_bus_value();
    const int found = master();
    EXPECT_GE(found, first);
    EXPECT_LE(found, target);
    EXPECT_EQ(found, from_master);
    // Backwards to the nearest match before it (none: the master stays), then forwards to the
    // nearest match after that.
    int before = found;
    for (int s = found - 1; s >= 0 && before == found; --s)
        if (bus_value(s) == value)
            before = s;
    view()->on_find_previous_bus_value();
    EXPECT_EQ(master(), before);
    int after = before;
    for (int s = before + 1; s < depth && after == before; ++s)
        if (bus_value(s) == value)
            after = s;
    view()->on_find_next_bus_value();
    EXPECT_EQ(master(), after);
    if (before < found)
        EXPECT_EQ(after, found);
    EXPECT_TRUE(host_test::failures().empty());

    // Time units of 100 ns: sample distances read as times.
    QTimer::singleShot(0, [] {
        auto* dialog = qobject_cast<RURU_TIME_UNITS_DLG*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        dialog->set_time_units_number(100.0);
        dialog->set_time_units_string(QStringLiteral("ns"));
        dialog->accept();
    });
    view()->on_time_units();
    ASSERT_TRUE(view()->is_showing_time_units());
    QString text;
    view()->get_time_units_string(&text, 25, false, false);
    EXPECT_EQ(text, QStringLiteral("2.5us"));
    ASSERT_TRUE(view()->insert_timebar(master() + 25));
    view()->get_timebar_string(1, &text, nullptr);
    EXPECT_EQ(text, QStringLiteral("+2.5us"));

    // The tooltip of the counter's value column names the value at the master.
    QRect cell;
    ASSERT_TRUE(view()->get_item_rect(counter + 3, 22, &cell));
    bool hit = false;
    EXPECT_FALSE(view()->get_tooltip_text(cell.center(), &hit).isEmpty());
    EXPECT_TRUE(hit);

    // A picture of the window for a look by eye, when asked for.
    if (const char* png = std::getenv("RURU_WALKTHROUGH_PNG")) {
        view()->update();
        process();
        view()->grab().save(QString::fromLocal8Bit(png));
    }
}
