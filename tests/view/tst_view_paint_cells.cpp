// Node-row cells: bus pattern texts, the edit predicates and what the cell painters put into
// an image.

#include "view_fixture.h"

#include "afcq_action.h"
#include "cfgq_registry.h"
#include "host_test.h"
#include "ruru_tx_manager.h"
#include "sdr_session.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

namespace {

// Calls the view's cell painters and edit predicates directly and checks their return values and
// the pixels they leave, without going through a full paint of the view. Most pixel tests open a
// small group of nodes, let one painter draw into a white image, and compare the result with
// single pixels or with a second image drawn by plain QPainter calls using the expected font, pen
// and text. The predicates are checked against tables of cases. Focus, lock mode, acquisition
// state and the drop item are state of the shared view or manager, so they must be set before the
// call that depends on them.
constexpr SDR_DATA_TRIGGER_CONDITION H = SDR_COND_HIGH;
constexpr SDR_DATA_TRIGGER_CONDITION L = SDR_COND_LOW;
constexpr SDR_DATA_TRIGGER_CONDITION R = SDR_COND_RISING_EDGE;
constexpr SDR_DATA_TRIGGER_CONDITION X = SDR_COND_DONT_CARE;

// The group "g" of the members in row order, then the node "z".
std::string group_rows(int gtype, int members)
{
    // The node order fixes the indices used throughout: the head is node 0, the members are 1 to n
    // and "z" is n + 1. With two members "z" is therefore node 3, the row the tests pass when they
    // need one outside the group.
    std::string rows = "<row name=\"g\" kind=\"1\" gtype=\"" + std::to_string(gtype) + "\"/>";
    // The last member gets kind 4 and those before it kind 3, so a group of one member has a kind
    // 4 row only.
    for (int m = 0; m < members; ++m)
        rows += "<row name=\"g[" + std::to_string(m) + "]\" kind=\"" + (m + 1 == members ? "4" : "3")
                + "\" type=\"4\"/>";
    return rows + "<row name=\"z\" type=\"4\"/>";
}

class ViewPaintCellsTest : public ViewFixture {
protected:
    // Replaces whatever setup was open by a new one, so a test can call it again for its next
    // case. A failed assertion in here leaves only this helper, not the test that called it.
    void open_group(int gtype, const std::vector<SDR_DATA_TRIGGER_CONDITION>& members, bool lsb_first)
    {
        SETUP_INSTANCE instance;
        instance.rows = group_rows(gtype, int(members.size()));
        open(instance);
        show_tab(1);
        SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
        ASSERT_NE(trigger, nullptr);
        // Node 0 is the group head, so member m is trigger node 1 + m; the conditions go to the
        // members and the head's pattern is derived from them.
        for (int m = 0; m < int(members.size()); ++m)
            trigger->set_trigger_condition(1 + m, 0, members[m]);
        // The bit order is held by the trigger nodes and the setup nodes separately, and both
        // heads get the same value so that the two lists agree.
        trigger->set_node_lsb_to_msb(0, lsb_first);
        manager()->get_nodes(-1)->set_node_lsb_to_msb(0, lsb_first);
    }
    // A new QImage has undefined contents, so the fill is what makes comparisons repeatable. White
    // is also the mark for "nothing painted here" in the tests below.
    QImage blank(QSize size = QSize(200, 20)) const
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::white);
        return image;
    }
    // Focus arrives through window events, so they are processed before the result is read. The
    // return value tells whether focus was really gained, and callers must check it before they
    // expect focus colours.
    bool focus_view()
    {
        view()->window()->show();
        view()->window()->activateWindow();
        view()->setFocus();
        process();
        return view()->hasFocus();
    }
};

// One group and the pattern expected from it. The text follows the row order whatever lsb_first
// says; lsb_first only changes which members form a digit and so can change numeric.
struct PATTERN_CASE {
    const char* what;
    int gtype;
    std::vector<SDR_DATA_TRIGGER_CONDITION> members;  // row order
    bool lsb_first;
    const char* text;
    bool numeric;
};

TEST_F(ViewPaintCellsTest, BusPatternListsMembersInRowOrderAndTellsWhetherItIsANumber)
{
    // Digits are counted from the least significant member, and a digit may be don't-care only as
    // a whole. In hex, 1XXXX splits into 1 and XXXX and is a number. With lsb_first the first row
    // is the lowest bit, so the low digit holds the 1 and three X, which mixes and is no number.
    // Octal splits 1XXX into 1 and XXX, while hex takes it as one mixed digit. For gtype 1 and 9 a
    // single don't-care is enough to make it no number.
    const PATTERN_CASE cases[] = {
        {"an edge is no number", 5, {H, L, R}, false, "10R", false},
        {"one don't-care hex digit", 5, {X, X, X, X}, false, "XXXX", true},
        {"low four bits a whole hex digit", 5, {H, X, X, X, X}, false, "1XXXX", true},
        {"upper hex digit mixes", 5, {H, X, H, L, H, L, H, L}, false, "1X101010", false},
        {"lsb first: the low digit mixes", 5, {H, X, X, X, X}, true, "1XXXX", false},
        {"lsb first without don't-care", 5, {H, L, L, H}, true, "1001", true},
        {"octal digits are three bits", 6, {H, X, X, X}, false, "1XXX", true},
        {"the same bits in hex mix", 5, {H, X, X, X}, false, "1XXX", false},
        {"mnemonic groups count hex digits", 0, {X, X, X, X}, false, "XXXX", true},
        {"plug-in groups count hex digits", 12, {H, H, H, H, X, X, X, X}, false, "1111XXXX", true},
        {"base 2 with don't-care", 1, {X, X, X, X}, false, "XXXX", false},
        {"unsigned with don't-care", 9, {H, X}, false, "1X", false},
        {"unsigned without don't-care", 9, {H, L}, false, "10", true},
    };
    for (const PATTERN_CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_group(c.gtype, c.members, c.lsb_first);
        QString text;
        // Starts as the opposite of the expected value, so a call that leaves the flag unwritten
        // fails the comparison.
        bool numeric = !c.numeric;
        EXPECT_TRUE(view()->get_trigger_string(0, 0, &text, &numeric));
        EXPECT_EQ(text, QString::fromLatin1(c.text));
        EXPECT_EQ(numeric, c.numeric);
    }
}

TEST_F(ViewPaintCellsTest, PatternOfANonGroupRowIsAnInternalError)
{
    open_group(5, {H, L}, false);
    QString text;
    bool numeric = false;
    // Announces the failing check by its condition text before the call that triggers it.
    host_test::expect_internal_error("this->is_parent_item(nItem)");
    view()->get_trigger_string(3, 0, &text, &numeric);
    // Even on the error path the flag is written: it went in as false and comes back true, with
    // the text left empty.
    EXPECT_TRUE(numeric);
    EXPECT_TRUE(text.isEmpty());
}

TEST_F(ViewPaintCellsTest, EditPredicatesFollowLockModeAcquisitionAndPowerUp)
{
    // A row of the truth table: the first three fields are the state to set, the last two the
    // expected answers for trigger and setup editing.
    struct CASE {
        bool powerup;
        RURU_LOCK_MODE lock;
        bool acquiring;
        bool trigger;
        bool setup;
    };
    // Acquisition blocks both kinds of edit. Setup edits need the unrestricted lock mode and a
    // view other than power-up. Trigger edits pass under either lock mode in the normal view, but
    // in the power-up view only under the unrestricted one.
    const CASE cases[] = {
        {false, RURU_LOCK_MODE_ALLOW_ALL, false, true, true},
        {false, RURU_LOCK_MODE_ALLOW_ALL, true, false, false},
        {false, RURU_LOCK_MODE_ALLOW_TRIGGER, false, true, false},
        {false, RURU_LOCK_MODE_ALLOW_TRIGGER, true, false, false},
        {true, RURU_LOCK_MODE_ALLOW_ALL, false, true, false},
        {true, RURU_LOCK_MODE_ALLOW_ALL, true, false, false},
        {true, RURU_LOCK_MODE_ALLOW_TRIGGER, false, false, false},
        {true, RURU_LOCK_MODE_ALLOW_TRIGGER, true, false, false},
    };
    open_group(5, {H, L}, false);
    manager()->begin_action(0);
    // The power-up cases need this mode switched on for instance 0 first; the assertion on
    // is_powerup_trigger in the loop confirms that the entry selected is the expected one.
    ASSERT_TRUE(manager()->get_tx_session()->set_power_up_trigger_mode(0, true));
    manager()->end_action(RURU_NO_CHECK, 0);
    take_hints();
    for (const CASE& c : cases) {
        SCOPED_TRACE(testing::Message() << c.powerup << " lock " << c.lock << " acquiring " << c.acquiring);
        // Entry 1 is the power-up view of instance 0.
        manager()->set_instance(c.powerup ? 1 : 0);
        ASSERT_EQ(manager()->is_powerup_trigger(-1), c.powerup);
        manager()->set_lock_mode(c.lock, false);
        // The index -1 follows set_instance, so the instance has to be chosen before this state is
        // set.
        manager()->set_instance_acq_state(-1, c.acquiring ? 0x2000 : 0);
        EXPECT_EQ(view()->is_trigger_enabled(), c.trigger);
        EXPECT_EQ(view()->is_setup_enabled(), c.setup);
        // Cleared while the same instance is still selected, because the next case may switch to
        // the other one and -1 would then no longer reach this state.
        manager()->set_instance_acq_state(-1, 0);
    }
    manager()->set_instance_acq_state(-1, 0);
}

TEST_F(ViewPaintCellsTest, SelectedNameSitsOnTheFocusColourOnlyWithFocus)
{
    open_group(5, {H, L}, false);
    const QRect rect(0, 0, 200, 20);
    const QString name = QStringLiteral("HHHHHH");
    // Draws node 3, which is outside the group, so no group decoration mixes with the name.
    auto drawn = [&](bool selected) {
        QImage image = blank();
        QPainter painter(&image);
        view()->draw_name(name, 3, 0, selected, false, rect, &painter);
        return image;
    };
    // The name as the cell should show it: font 55 in the pen on the background.
    auto expected = [&](const QPen& pen, const QBrush& background) {
        QImage image = blank();
        QPainter painter(&image);
        painter.setFont(AFCQ_FONT(55));
        painter.setPen(pen);
        painter.setBackground(background);
        // Opaque mode fills the background behind the text only. The rest of the expected image
        // stays white, so equality also demands that draw_name paints nothing beyond the text's
        // own box.
        painter.setBackgroundMode(Qt::OpaqueMode);
        painter.drawText(rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name);
        return image;
    };

    ASSERT_TRUE(focus_view());
    EXPECT_EQ(drawn(true), expected(AFCQ_PEN(21), QBrush(AFCQ_COLOR(284))));
    EXPECT_EQ(drawn(false), expected(QPen(AFCQ_COLOR(292)), QBrush(AFCQ_COLOR(285))));

    // The same two calls are repeated without focus: the selected name changes its pen and
    // background, the unselected one must look exactly as before.
    view()->clearFocus();
    process();
    ASSERT_FALSE(view()->hasFocus());
    EXPECT_EQ(drawn(true), expected(AFCQ_PEN(18), AFCQ_BRUSH(22)));
    EXPECT_EQ(drawn(false), expected(QPen(AFCQ_COLOR(292)), QBrush(AFCQ_COLOR(285))));
}

TEST_F(ViewPaintCellsTest, LongNameKeepsItsEndUnlessAlignedLeft)
{
    const QRect rect(0, 0, 60, 20);
    const QString name = QStringLiteral("top|middle|bottom|leaf_signal_name");
    // Left part of the text: dark pixels near the left edge either way; compare the pictures
    // with a picture of the elided texts drawn as the painter would.
    auto picture = [&](bool align_left) {
        // The preference is read when the editor starts.
        EXPECT_TRUE(cfgq_set_value(CFGQ_RURU_ALIGN_LEFT_STR, align_left));
        // The order matters: the preference is stored first, then the frame is closed and reopened
        // to read it, and the group is opened again in the new frame.
        close_frame();
        open_frame();
        open_group(5, {H, L}, false);
        EXPECT_EQ(manager()->get_align_left(), align_left);
        QImage image = blank(QSize(60, 20));
        QPainter painter(&image);
        view()->draw_name(name, 3, 0, false, false, rect, &painter);
        return image;
    };
    // Elides to 58 pixels, the 60 of the cell less the inset of 2, which is the room the painter
    // has for the text.
    auto expected = [&](Qt::TextElideMode mode) {
        QImage image = blank(QSize(60, 20));
        image.fill(AFCQ_COLOR(285));
        QPainter painter(&image);
        painter.setFont(AFCQ_FONT(55));
        painter.setPen(AFCQ_COLOR(292));
        const QRect text_rect = rect.adjusted(2, 0, 0, 0);
        painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(name, mode, text_rect.width()));
        return image;
    };
    // The two pictures are taken from left to right, each restarting the editor, so the frame that
    // remains open afterwards has the preference off.
    const QImage right_cut = picture(true), left_cut = picture(false);
    EXPECT_NE(right_cut, left_cut);
    // Text pixels (the name's pen) agree with the elided text of the preference.
    auto text_pixels = [](const QImage& image) {
        // Reduces a picture to text or no text. White and colour 285 both count as background,
        // since the expected image is filled with 285 throughout while the painter may leave white
        // around the text.
        QImage mask(image.size(), QImage::Format_Mono);
        mask.fill(0);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 2; x < image.width(); ++x)
                if (image.pixelColor(x, y) != Qt::white && image.pixelColor(x, y) != AFCQ_COLOR(285))
                    mask.setPixel(x, y, 1);
        return mask;
    };
    EXPECT_EQ(text_pixels(left_cut), text_pixels(expected(Qt::ElideLeft)));
    EXPECT_EQ(text_pixels(right_cut), text_pixels(expected(Qt::ElideRight)));
    EXPECT_TRUE(cfgq_set_value(CFGQ_RURU_ALIGN_LEFT_STR, false));
}

TEST_F(ViewPaintCellsTest, BitConditionIconsAndTheirBackground)
{
    open_group(5, {H, L}, false);
    const QRect rect(1, 1, 20, 16);
    // Runs past both ends of the conditions that have an icon, 3 to 8. The return value and the
    // change in the image must agree, so a condition without an icon returns false and leaves an
    // enabled, unselected cell untouched.
    for (int condition = 0; condition <= 10; ++condition) {
        QImage image = blank(QSize(22, 18));
        QPainter painter(&image);
        const bool drawn = view()->draw_trigger(SDR_DATA_TRIGGER_CONDITION(condition), rect, &painter, true, false,
                                                false);
        // Ends painting before the image is compared; the blocks further down do the same through
        // the painter's scope.
        painter.end();
        EXPECT_EQ(drawn, condition >= 3 && condition <= 8) << condition;
        EXPECT_EQ(image != blank(QSize(22, 18)), drawn) << condition;
    }
    // Disabled cells are filled even without an icon; enabled power-up cells too.
    QImage disabled = blank(QSize(22, 18));
    {
        QPainter painter(&disabled);
        // False reports only that no icon was drawn; the cell's background may have been filled
        // all the same, which the image comparison shows.
        EXPECT_FALSE(view()->draw_trigger(SDR_DATA_TRIGGER_CONDITION(0), rect, &painter, false, false, false));
    }
    EXPECT_NE(disabled, blank(QSize(22, 18)));
    QImage powerup = blank(QSize(22, 18));
    {
        QPainter painter(&powerup);
        EXPECT_FALSE(view()->draw_trigger(SDR_DATA_TRIGGER_CONDITION(0), rect, &painter, true, false, true));
    }
    EXPECT_NE(powerup, blank(QSize(22, 18)));
    QImage selected_powerup = blank(QSize(22, 18));
    {
        QPainter painter(&selected_powerup);
        // Selection suppresses the power-up fill: with the same condition and the cell still
        // enabled, the image stays white.
        view()->draw_trigger(SDR_DATA_TRIGGER_CONDITION(0), rect, &painter, true, true, true);
    }
    EXPECT_EQ(selected_powerup, blank(QSize(22, 18)));
}

TEST_F(ViewPaintCellsTest, EndOfSamplesBarsOnlyWhereTheEndsAreShown)
{
    open_group(5, {H, L}, false);
    const QColor bar = AFCQ_COLOR(288);
    const QRect area(10, 5, 100, 40);
    struct CASE {
        int first, last;
        bool left, right;
    };
    // Of 128 samples, the left bar needs first to be 0 and the right bar needs last to be 128. The
    // range 5 to 64 shows neither end, yet the call still returns true.
    for (const CASE& c : {CASE{0, 128, true, true}, CASE{0, 64, true, false}, CASE{5, 128, false, true},
                          CASE{5, 64, false, false}}) {
        QImage image = blank(QSize(130, 60));
        QPainter painter(&image);
        EXPECT_TRUE(view()->draw_end_of_wave_bar(area, &painter, c.first, c.last, 128));
        painter.end();
        // The bars are two pixels wide but sit differently: for this area the left one covers
        // columns 9 and 10, straddling the edge, and the right one covers 108 and 109, both
        // inside. Row 20 lies well within the area's height.
        EXPECT_EQ(image.pixelColor(area.left(), 20) == bar, c.left) << c.first;
        EXPECT_EQ(image.pixelColor(area.left() - 1, 20) == bar, c.left) << c.first;
        EXPECT_EQ(image.pixelColor(area.right(), 20) == bar, c.right) << c.last;
        EXPECT_EQ(image.pixelColor(area.right() - 1, 20) == bar, c.right) << c.last;
        EXPECT_NE(image.pixelColor(area.left() + 5, 20), bar);
    }
    QImage image = blank(QSize(130, 60));
    QPainter painter(&image);
    // An area without width is refused with false, even though both ends of the samples are in
    // range.
    EXPECT_FALSE(view()->draw_end_of_wave_bar(QRect(10, 5, 0, 40), &painter, 0, 128, 128));
}

TEST_F(ViewPaintCellsTest, BusValueInItsRadixOrBase2)
{
    struct CASE {
        const char* what;
        int gtype;
        std::vector<SDR_DATA_TRIGGER_CONDITION> members;
        const char* shown;
    };
    // The suffix names the base actually written. Whole digits are converted, so 1 and XXXX become
    // 1Xh, and 101 and 010 become 52o. A pattern that is no number falls back to its member text
    // with a b, whatever the group's own radix.
    const CASE cases[] = {
        {"an edge writes base 2", 5, {H, L, R}, "10Rb"},
        {"hex with a whole don't-care digit", 5, {H, X, X, X, X}, "1Xh"},
        {"mixed upper digit writes base 2", 5, {H, X, H, L, H, L, H, L}, "1X101010b"},
        {"octal", 6, {H, L, H, L, H, L}, "52o"},
    };
    const QRect rect(0, 0, 120, 20);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_group(c.gtype, c.members, false);
        QImage image = blank(QSize(120, 20));
        {
            QPainter painter(&image);
            EXPECT_TRUE(view()->draw_bus_trigger(0, 0, rect, &painter, true, false, false));
        }
        QImage expected = blank(QSize(120, 20));
        {
            QPainter painter(&expected);
            // The painter's default font is kept here, so the images match only if
            // draw_bus_trigger leaves the font alone and paints no background for an enabled,
            // unselected cell outside power-up.
            painter.setPen(AFCQ_PEN(5));
            painter.drawText(rect, Qt::AlignCenter, QString::fromLatin1(c.shown));
        }
        EXPECT_EQ(image, expected);
    }
}

TEST_F(ViewPaintCellsTest, DropMarksOfGroupRows)
{
    open_group(5, {H, L}, false);
    const QRect rect(0, 0, 200, 20);
    const QColor line = AFCQ_COLOR(1);
    // The drop item is row 0, the same row that is drawn. It is view state, so it is reset after
    // the picture to keep it out of the next one.
    auto drawn = [&](int display_type, bool before) {
        view()->set_drop_item(0, before);
        QImage image = blank();
        QPainter painter(&image);
        view()->draw_name(QStringLiteral("g"), 0, display_type, false, false, rect, &painter);
        painter.end();
        view()->reset_drop_item();
        return image;
    };
    // Expanded head without "before": a two-pixel line under the row from 35 px in.
    const QImage expanded = drawn(1, false);
    // The image is 20 pixels high, so rows 18 and 19 are the two lowest of the cell.
    EXPECT_EQ(expanded.pixelColor(100, 19), line);
    EXPECT_EQ(expanded.pixelColor(100, 18), line);
    EXPECT_EQ(expanded.pixelColor(35, 19), line);
    EXPECT_NE(expanded.pixelColor(34, 19), line);
    // "before": lines at the top from the left edge.
    const QImage before = drawn(1, true);
    EXPECT_EQ(before.pixelColor(0, 0), line);
    EXPECT_EQ(before.pixelColor(100, 0), line);
    // A collapsed head without "before": no line (the band needs the focus).
    const QImage collapsed = drawn(2, false);
    EXPECT_NE(collapsed.pixelColor(100, 19), line);
    EXPECT_NE(collapsed.pixelColor(100, 18), line);
}

TEST_F(ViewPaintCellsTest, EmptyWaveformMessage)
{
    open_group(5, {H, L}, false);
    const QRect rect(0, 0, 300, 20);
    auto drawn = [&] {
        QImage image = blank(QSize(300, 20));
        QPainter painter(&image);
        EXPECT_TRUE(view()->draw_zero_sample_wave(rect, &painter));
        // The painter's pen is not restored by the call: it is still pen 27 afterwards.
        EXPECT_EQ(painter.pen().color(), AFCQ_PEN(27).color());
        return image;
    };
    auto expected = [&](const char* message) {
        QImage image = blank(QSize(300, 20));
        QPainter painter(&image);
        painter.setPen(AFCQ_PEN(27));
        painter.drawText(rect.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(message));
        return image;
    };
    EXPECT_EQ(drawn(), expected("No samples"));
    // The same view without samples changes its message with the acquisition state alone; the
    // state is set back to 0 at the end.
    manager()->set_instance_acq_state(-1, 0x2000);
    EXPECT_EQ(drawn(), expected("Acquisition in progress"));
    manager()->set_instance_acq_state(-1, 0);
}

}  // namespace
