// Samples the storage qualifier did not keep hold no value: every output of the Data tab that
// writes samples (the listing, the printed page, the exported image with the Value column at a
// time bar, the transition steps and the bus value search) is the same whatever bits such a
// sample holds in the log.

#include "view_fixture.h"

#include "host_test.h"
#include "ruru_tx_manager.h"
#include "ruru_view_print_plan.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTest>
#include <QToolButton>

#include <string>
#include <vector>

namespace {

using host_test::CAPTURE_BUILDER;
using host_test::CAPTURE_PATTERN;

// Samples 20..27 are not kept; they hold `bit` in the bit "b" and `bus` in the group "v"
// (nodes: 0 "b", 1 the group "v", 2..5 its members). The trigger is at sample 32. Sample 28,
// the first kept after them, holds 1 and 5.
CAPTURE_BUILDER capture_holding(std::uint64_t bit, std::uint64_t bus)
{
    return CAPTURE_BUILDER(64)
        .bit("b", CAPTURE_PATTERN::sequence({1, 0, 1, 1, 0, bit, bit, 1, 1, 0, 0, 1, 0, 1, 1, 0}, 4))
        .bus("v", 4, CAPTURE_PATTERN::sequence({3, 5, 3, 7, 5, bus, bus, 5, 3, 7, 7, 5, 3, 3, 5, 7}, 4))
        .invalid(20, 8)
        .trigger(32);
}

// What the outputs write of one capture.
struct OUTPUTS {
    QByteArray listing;
    std::vector<int> next_transitions;
    std::vector<int> previous_transitions;
    std::vector<int> found;  // where Find Bus Value stops for each value, -1 for not found
    QImage printed;
    QByteArray image;
};

class ViewUnkeptSamplesTest : public ViewFixture {
protected:
    OUTPUTS outputs_of(const CAPTURE_BUILDER& capture)
    {
        OUTPUTS out;
        SETUP_INSTANCE instance;
        instance.rows = " ";
        open(instance);
        EXPECT_NE(capture.build(manager()->get_tx_session(), 0), nullptr);
        manager()->refresh_data_log_cache();
        show_tab(0);
        relayout();

        const QString list = path("list.txt");
        view()->show_list_view(list);
        out.listing = read(list);

        // The steps of the header's transition buttons, from each end.
        for (bool next : {true, false}) {
            view()->reset_timebars();
            view()->insert_timebar(next ? 0 : 64);
            QToolButton* button =
                next ? view()->get_next_transition_button() : view()->get_previous_transition_button();
            std::vector<int>& steps = next ? out.next_transitions : out.previous_transitions;
            for (int i = 0; i < 40 && button->isEnabled(); ++i) {
                QTest::mouseClick(button, Qt::LeftButton);
                steps.push_back(view()->get_timebars()[0]);
            }
        }

        for (const char* value : {"0101", "1010", "0111"}) {
            view()->reset_timebars();
            view()->insert_timebar(0);
            view()->set_find_bus(1, QString(), SDR_GTYPE_HEXADECIMAL, false);
            const bool found = view()->find_bus_value(QString::fromLatin1(value), true);
            out.found.push_back(found ? view()->get_timebars()[0] : -1);
        }
        host_test::reset();

        // The master time bar on a sample not kept: the Value column shows it in the image.
        view()->reset_timebars();
        view()->insert_timebar(22);
        const QString image = path("data.png");
        EXPECT_TRUE(view()->export_image(image));
        out.image = read(image);

        const RURU_PRINT_PLAN plan = view()->get_print_plan();
        out.printed = QImage(801, 801, QImage::Format_RGB32);
        out.printed.fill(Qt::white);
        QPainter painter(&out.printed);
        view()->print_page(plan, 0, &painter, out.printed.size());
        return out;
    }
    static QByteArray read(const QString& file)
    {
        QFile in(file);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<not written>");
    }
};

}  // namespace

TEST_F(ViewUnkeptSamplesTest, WhatASampleNotKeptHoldsChangesNoOutput)
{
    // The samples not kept hold what the next kept one holds, or other values.
    const OUTPUTS same = outputs_of(capture_holding(1, 5));
    close_frame();
    open_frame();
    const OUTPUTS other = outputs_of(capture_holding(0, 10));

    // A sample not kept is listed with its cells empty: sample 22 is -10 from the trigger.
    EXPECT_TRUE(same.listing.split('\n').contains("-10")) << same.listing.toStdString();
    EXPECT_EQ(same.listing, other.listing);
    // A valid stretch ends, and starts again, at the samples not kept.
    EXPECT_EQ(same.next_transitions, (std::vector<int>{4, 8, 12, 16, 20, 28, 32, 36, 44, 48, 52, 56, 60, 64}));
    EXPECT_EQ(same.next_transitions, other.next_transitions);
    EXPECT_EQ(same.previous_transitions,
              (std::vector<int>{60, 56, 52, 48, 44, 36, 32, 28, 20, 16, 12, 8, 4, 0}));
    EXPECT_EQ(same.previous_transitions, other.previous_transitions);
    EXPECT_EQ(same.found, (std::vector<int>{4, -1, 12}));
    EXPECT_EQ(same.found, other.found);
    EXPECT_TRUE(same.printed == other.printed) << "the printed page shows what the samples not kept hold";
    EXPECT_EQ(same.image, other.image);
}
