// The Data tab's dialogs after an acquisition on the example design, driven through the view's
// menu commands with each dialog filled as a user fills it: time units of 10 ns, then 100 MHz;
// time bars inserted by sample number and by time, each on the sample meant; Find Bus Value
// stepping forwards and backwards through the values of the counter bus dp|sum.

#include "journey_fixture.h"

#include "ruru_insert_time_bar_dlg.h"
#include "ruru_node.h"
#include "ruru_time_units_dlg.h"
#include "ruru_trigger_value_dlg.h"
#include "ruru_wave.h"

#include <QDialogButtonBox>
#include <QTimer>

#include <functional>

namespace {

class JourneyDataDialogsTest : public JourneyTest {
protected:
    RURU_VIEW* view() const { return layout()->get_view(); }
    int master() const { return view()->get_timebars()[0]; }
    int bar_count() const { return view()->get_timebar_count(); }
    bool has_bar(int sample) const
    {
        for (int i = 0; i < bar_count(); ++i)
            if (view()->get_timebars()[i] == sample)
                return true;
        return false;
    }
    QString label(int index)
    {
        QString text;
        view()->get_timebar_string(index, &text, nullptr);
        return text;
    }
    QString time_text(int samples)
    {
        QString text;
        view()->get_time_units_string(&text, samples, false, false);
        return text;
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
    int bit(int node, int sample)
    {
        bool* wave = RURU_WAVE::reserve(3);
        EXPECT_TRUE(manager()->get_wave(node, wave, sample, false, -1));
        return wave[1] ? 1 : 0;
    }
    // The counter's value at a sample, its first member the most significant bit.
    int value_at(int sample)
    {
        int value = 0;
        for (int m = m_counter + 1; m <= m_counter + view()->get_child_item_count(m_counter); ++m)
            value = value * 2 + bit(m, sample);
        return value;
    }
    // The next sample after `from` (before it, backwards) that holds the value; -1 when none.
    int next_with(int value, int from, bool forward)
    {
        for (int s = from + (forward ? 1 : -1); s >= 0 && s < m_depth; s += forward ? 1 : -1)
            if (value_at(s) == value)
                return s;
        return -1;
    }
    // The view takes its menu commands while it has the focus, as after a click into it.
    void focus_view()
    {
        m_frame->activateWindow();
        view()->setFocus(Qt::MouseFocusReason);
        process();
        ASSERT_TRUE(view()->hasFocus());
    }
    // A menu command of the view, as the Waveform menu runs it once its enablers are read; the
    // dialog it opens is filled by `fill` as soon as it shows.
    template <class DIALOG>
    void command(int action, std::function<void(DIALOG*)> fill)
    {
        ASSERT_NO_FATAL_FAILURE(focus_view());
        view()->on_update_waveform_menu();
        ASSERT_TRUE(enabled(action)) << action;
        bool seen = false;
        QTimer::singleShot(0, [&seen, fill] {
            auto* dialog = qobject_cast<DIALOG*>(QApplication::activeModalWidget());
            if (dialog == nullptr)
                return;
            seen = true;
            fill(dialog);
        });
        trigger(action);
        process();
        EXPECT_TRUE(seen) << action;
    }
    static void ok(QDialogButtonBox* box) { click(box->button(QDialogButtonBox::Ok)); }

    int m_counter = -1;
    int m_depth = 0;
    int m_trigger = 0;
};

}  // namespace

TEST_F(JourneyDataDialogsTest, TimeUnitsTimeBarsAndBusValueSearchAfterAnAcquisition)
{
    open_example();
    make_ready();
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(1));
    show_instance(1);
    ASSERT_TRUE(manager()->is_data_available(false, -1, nullptr));
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    process();
    view()->on_update(nullptr, 0x20000001);
    process();
    manager()->get_data_sample_depth(&m_depth, -1);
    manager()->get_trigger_position(&m_trigger);
    ASSERT_GT(m_depth, 64);
    ASSERT_GE(m_trigger, 0);
    ASSERT_LT(m_trigger + 32, m_depth);
    view()->reset_timebars();
    size_t shown = host_test::messages().size();

    // A bar by sample number: the number counts from the trigger; the first bar is the master.
    command<RURU_INSERT_TIME_BAR_DLG>(603, [](RURU_INSERT_TIME_BAR_DLG* d) {
        type(d->get_sample_edit(), QStringLiteral("7"));
    });
    ASSERT_EQ(bar_count(), 1);
    EXPECT_EQ(master(), m_trigger + 7);
    EXPECT_EQ(label(0), QStringLiteral("7"));
    // A fraction is no sample number: refused, the dialog stays open until cancelled.
    command<RURU_INSERT_TIME_BAR_DLG>(603, [](RURU_INSERT_TIME_BAR_DLG* d) {
        d->get_sample_edit()->setText(QStringLiteral("12.5"));
        ok(d->get_button_box());
        EXPECT_TRUE(d->isVisible());
        click(d->get_button_box()->button(QDialogButtonBox::Cancel));
    });
    EXPECT_EQ(bar_count(), 1);
    ASSERT_EQ(host_test::messages().size(), shown + 1);
    EXPECT_EQ(host_test::messages().back().kind, "O");
    shown = host_test::messages().size();

    // Time units of 10 ns: sample distances and the bars' labels read as times.
    command<RURU_TIME_UNITS_DLG>(610, [](RURU_TIME_UNITS_DLG* d) {
        choose(d->get_unit_combo(), QStringLiteral("ns"));
        type(d->get_time_edit(), QStringLiteral("10"));
    });
    ASSERT_TRUE(view()->is_showing_time_units());
    EXPECT_EQ(time_text(25), QStringLiteral("250ns"));
    EXPECT_EQ(time_text(-300), QStringLiteral("-3us"));
    EXPECT_EQ(label(0), QStringLiteral("70ns"));

    // A bar by time: 120 ns after the trigger is its 12th sample; a time between two samples
    // rounds up (11 ns is sample 2, -11 ns sample -1).
    const struct {
        const char* time;
        int offset;
    } by_ns[] = {{"120", 12}, {"11", 2}, {"-11", -1}};
    for (const auto& c : by_ns) {
        command<RURU_TIME_UNITS_DLG>(603, [&c](RURU_TIME_UNITS_DLG* d) {
            EXPECT_EQ(d->get_unit_combo()->currentText(), QStringLiteral("ns"));
            EXPECT_TRUE(d->get_sample_edit()->isVisible());
            type(d->get_time_edit(), QString::fromLatin1(c.time));
        });
        EXPECT_TRUE(has_bar(m_trigger + c.offset)) << c.time;
    }
    ASSERT_EQ(bar_count(), 4);
    EXPECT_EQ(master(), m_trigger + 7);
    for (int i = 1; i < bar_count(); ++i)
        if (view()->get_timebars()[i] == m_trigger + 12)
            EXPECT_EQ(label(i), QStringLiteral("+50ns"));

    // 100 MHz: the same sample period, so the same texts; times are typed in microseconds.
    command<RURU_TIME_UNITS_DLG>(610, [](RURU_TIME_UNITS_DLG* d) {
        EXPECT_EQ(d->get_unit_combo()->currentText(), QStringLiteral("ns"));
        choose(d->get_unit_combo(), QStringLiteral("MHz"));
        type(d->get_time_edit(), QStringLiteral("100"));
    });
    ASSERT_TRUE(view()->is_showing_time_units());
    EXPECT_EQ(time_text(25), QStringLiteral("250ns"));
    EXPECT_EQ(time_text(-300), QStringLiteral("-3us"));
    EXPECT_EQ(label(0), QStringLiteral("70ns"));
    command<RURU_TIME_UNITS_DLG>(603, [](RURU_TIME_UNITS_DLG* d) {
        EXPECT_EQ(d->get_unit_combo()->currentText(), QStringLiteral("MHz"));
        type(d->get_time_edit(), QStringLiteral("0.05"));
    });
    EXPECT_TRUE(has_bar(m_trigger + 5));
    // A master by time moves the old master to an ordinary bar.
    command<RURU_TIME_UNITS_DLG>(603, [](RURU_TIME_UNITS_DLG* d) {
        d->get_master_box()->setChecked(true);
        type(d->get_time_edit(), QStringLiteral("0.2"));
    });
    EXPECT_EQ(master(), m_trigger + 20);
    EXPECT_TRUE(has_bar(m_trigger + 7));
    ASSERT_EQ(bar_count(), 6);
    EXPECT_EQ(host_test::messages().size(), shown);

    // Find Bus Value over the counter: each value is found at the first sample after the
    // master that holds it; a counter's next values follow one after the other.
    m_counter = node_named("dp|sum");
    ASSERT_GE(m_counter, 0);
    ASSERT_GT(view()->get_child_item_count(m_counter), 1);
    view()->select_all_items(false);
    view()->select_item(m_counter, true);
    const int start = master();
    const int first = value_at(start + 1);
    const int width = view()->get_child_item_count(m_counter);
    const int values[] = {first, (first + 1) % (1 << width), (first + 2) % (1 << width)};
    int expected[3] = {-1, -1, -1};
    for (int i = 0, from = start; i < 3; ++i)
        from = expected[i] = next_with(values[i], from, true);
    ASSERT_EQ(expected[0], start + 1);
    ASSERT_GT(expected[2], expected[1]);
    ASSERT_GT(expected[1], expected[0]);
    int found[3] = {-1, -1, -1};
    int back = -1;
    command<RURU_TRIGGER_VALUE_DLG>(304, [&](RURU_TRIGGER_VALUE_DLG* d) {
        for (int i = 0; i < 3; ++i) {
            d->get_value_edit()->setText(QString::number(values[i], 16).toUpper());
            click(d->get_ok_button());  // Find Next
            found[i] = master();
        }
        // Backwards to the first value again.
        d->get_value_edit()->setText(QString::number(values[0], 16).toUpper());
        click(d->get_find_previous_button());
        back = master();
        d->reject();
    });
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(found[i], expected[i]) << i;
        EXPECT_EQ(value_at(found[i]), values[i]) << i;
    }
    EXPECT_EQ(back, next_with(values[0], expected[2], false));
    EXPECT_EQ(value_at(back), values[0]);

    // Find Previous and Find Next repeat the last search from the master; where nothing is
    // left the master stays.
    const struct {
        int action;
        bool forward;
    } steps[] = {{306, false}, {306, false}, {305, true}, {305, true}};
    for (const auto& step : steps) {
        ASSERT_NO_FATAL_FAILURE(focus_view());
        view()->on_update_waveform_menu();
        const int from = master();
        const int next = next_with(values[0], from, step.forward);
        trigger(step.action);
        process();
        EXPECT_EQ(master(), next == -1 ? from : next) << step.action << " from " << from;
    }
    EXPECT_TRUE(view()->is_item_selected(m_counter));
    EXPECT_EQ(bar_count(), 6);
    EXPECT_TRUE(host_test::failures().empty());
}

// Find Bus Value with X digits: an X takes either bit, in each radix that offers it (as in a
// trigger condition, where L and H are levels and an edge compares with the sample before).
// Each search finds the samples the counter's values match, forwards and backwards.
TEST_F(JourneyDataDialogsTest, FindBusValueTakesAnXAsEitherBitInEachRadix)
{
    open_example();
    make_ready();
    ASSERT_NO_FATAL_FAILURE(acquire_to_end(1));
    show_instance(1);
    layout()->get_data_setup_tab_widget(-1)->setCurrentIndex(0);
    process();
    view()->on_update(nullptr, 0x20000001);
    process();
    manager()->get_data_sample_depth(&m_depth, -1);
    m_counter = node_named("dp|sum");
    ASSERT_GE(m_counter, 0);
    const int width = view()->get_child_item_count(m_counter);
    ASSERT_EQ(width, 4);

    // The bits a sample's value has, most significant first.
    auto bits_at = [&](int sample) {
        QByteArray bits;
        for (int b = width - 1; b >= 0; --b)
            bits += (value_at(sample) >> b) & 1 ? '1' : '0';
        return bits;
    };
    auto matches = [&](const QByteArray& pattern, int s) {
        const QByteArray now = bits_at(s);
        const QByteArray before = s > 0 ? bits_at(s - 1) : QByteArray();
        for (int i = 0; i < width; ++i) {
            const char p = pattern[i];
            const bool ok = p == 'X' ? true
                            : p == 'R' ? !before.isEmpty() && before[i] == '0' && now[i] == '1'
                                       : now[i] == p;
            if (!ok)
                return false;
        }
        return true;
    };
    // The next sample from `from` on (inclusive) that matches, -1 for none.
    auto next_match = [&](const QByteArray& pattern, int from, bool forward) {
        for (int s = from; s >= 0 && s < m_depth; s += forward ? 1 : -1)
            if (matches(pattern, s))
                return s;
        return -1;
    };

    struct FIND_CASE {
        const char* radix;
        const char* typed;
        const char* pattern;  // the bits it stands for on the 4-bit bus
    };
    const FIND_CASE cases[] = {
        {"Binary", "11X1", "11X1"},       {"Binary", "x0x0", "X0X0"},  {"Binary", "XXXX", "XXXX"},
        {"Binary", "HLXX", "10XX"},       {"Binary", "XXXR", "XXXR"},  {"Hexadecimal", "X", "XXXX"},
        {"Hexadecimal", "x", "XXXX"},     {"Octal", "X", "0XXX"},      {"Octal", "1x", "1XXX"},
        {"Binary", "1101", "1101"},
    };
    view()->select_all_items(false);
    view()->select_item(m_counter, true);
    for (const FIND_CASE& c : cases) {
        SCOPED_TRACE(std::string(c.radix) + " " + c.typed);
        const QByteArray pattern(c.pattern);
        // Values the capture holds, and not at every sample unless every value matches.
        const int first = next_match(pattern, 0, true);
        ASSERT_GE(first, 0);
        view()->reset_timebars();
        std::vector<int> found;
        int back = -1;
        const size_t shown = host_test::messages().size();
        command<RURU_TRIGGER_VALUE_DLG>(304, [&](RURU_TRIGGER_VALUE_DLG* d) {
            choose(d->get_radix_combo(), QString::fromLatin1(c.radix));
            // Typed and Enter: Find Next, from the first sample.
            type(d->get_value_edit(), QString::fromLatin1(c.typed));
            found.push_back(master());
            for (int i = 0; i < 2; ++i) {
                click(d->get_ok_button());
                found.push_back(master());
            }
            click(d->get_find_previous_button());
            back = master();
            d->reject();
        });
        int expected = first;
        for (std::size_t i = 0; i < found.size(); ++i) {
            EXPECT_EQ(found[i], expected) << i;
            expected = next_match(pattern, expected + 1, true);
        }
        EXPECT_EQ(back, next_match(pattern, found.back() - 1, false));
        EXPECT_EQ(host_test::messages().size(), shown);
    }
    EXPECT_TRUE(host_test::failures().empty());
}
