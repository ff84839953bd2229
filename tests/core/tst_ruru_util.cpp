/*
 * Checks the small helpers the panes share: rectangle arithmetic, text and line drawing, slot
 * connection, combo box selection, strings, constants set up at load, and the shortening of long
 * names. The drawing tests paint black on a small white image and then look for pixels that are no
 * longer white, so they judge what reached the image. The Receiver class is declared in this
 * source file with Q_OBJECT, which is why the generated .moc file is included further down.
 */
#include "host_fixture.h"
#include "ruru_instance_widget.h"
#include "ruru_object.h"
#include "ruru_property_dlg.h"
#include "ruru_state_machine_dlg.h"
#include "ruru_util.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMetaMethod>
#include <QPainter>

#include <string>

namespace {

class RuruUtilTest : public HostFixture {
protected:
    // A white image and a painter on it with a fixed font.
    struct Canvas {
        // Declared before the painter so that it is destroyed after it; a painter must not outlive
        // the image it paints on.
        QImage image{200, 60, QImage::Format_RGB32};
        QPainter painter;
        Canvas()
        {
            // A new QImage has undefined pixels, so it must be filled before a pixel that is not
            // white can count as ink.
            image.fill(Qt::white);
            painter.begin(&image);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 10));
            painter.setPen(Qt::black);
        }
        // Ends the painter before reading the pixels, so a canvas can be asked only once and takes
        // no more drawing afterwards. This is why the tests use a fresh canvas for each attempt.
        bool any_ink()
        {
            painter.end();
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        return true;
            return false;
        }
        // Does not end the painter, so the caller does that first. The point must lie within the
        // 200 by 60 image.
        bool ink_at(int x, int y) { return image.pixel(x, y) != qRgb(255, 255, 255); }
    };
};

TEST_F(RuruUtilTest, RectangleHelpersMoveInclusiveEdges)
{
    // The operations are lambdas without captures, which convert to plain function pointers.
    struct Case { const char* name; void (*op)(QRect*); QRect expected; };
    const Case cases[] = {
        {"inflate", [](QRect* r) { ruru_inflate_rect(r, 2, 3); }, QRect(QPoint(8, 17), QPoint(32, 43))},
        {"deflate", [](QRect* r) { ruru_deflate_rect(r, 2, 3); }, QRect(QPoint(12, 23), QPoint(28, 37))},
        {"left", [](QRect* r) { ruru_adjust_left(r, -4); }, QRect(QPoint(6, 20), QPoint(30, 40))},
        {"right", [](QRect* r) { ruru_adjust_right(r, 5); }, QRect(QPoint(10, 20), QPoint(35, 40))},
        {"top", [](QRect* r) { ruru_adjust_top(r, 1); }, QRect(QPoint(10, 21), QPoint(30, 40))},
        {"bottom", [](QRect* r) { ruru_adjust_bottom(r, -1); }, QRect(QPoint(10, 20), QPoint(30, 39))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both corners belong to the rectangle, so it is 21 wide and 21 high. Inflating by 2 and 3
        // moves left from 10 to 8, top from 20 to 17, right from 30 to 32 and bottom from 40 to
        // 43. The single-edge helpers add a signed amount: left with -4 goes to 6.
        QRect r(QPoint(10, 20), QPoint(30, 40));
        c.op(&r);
        EXPECT_EQ(r, c.expected);
    }
}

TEST_F(RuruUtilTest, TextRectStaysInsideTheRectangle)
{
    Canvas c;
    const QRect rect(QPoint(20, 5), QPoint(120, 25));
    const QString text = QStringLiteral("MMMM");
    // The expected width is measured with the canvas's own font, so the checks hold whatever that
    // width is, as long as the text is narrower than the rectangle's 101 pixels.
    const int width = c.painter.fontMetrics().boundingRect(text).width();
    ASSERT_LT(width, rect.width());

    // The last argument is the x the text is centred on. At the left edge half of it would stick
    // out, so the result is shifted to start at the edge with its full width; the right edge
    // mirrors this.
    const QRect at_left = ruru_get_text_rect(&c.painter, rect, text, rect.left());
    EXPECT_EQ(at_left.left(), rect.left());
    EXPECT_EQ(at_left.width(), width);

    const QRect at_right = ruru_get_text_rect(&c.painter, rect, text, rect.right());
    EXPECT_EQ(at_right.right(), rect.right());

    const QRect centred = ruru_get_text_rect(&c.painter, rect, text, 70);
    EXPECT_EQ(centred.left(), 70 - width / 2);
    EXPECT_EQ(centred.top(), rect.top());
    EXPECT_EQ(centred.bottom(), rect.bottom());

    // Sixty letters are wider than the rectangle, so shifting cannot help and the result is cut to
    // both edges.
    const QString wide(60, QChar('W'));
    const QRect cut = ruru_get_text_rect(&c.painter, rect, wide, 70);
    EXPECT_EQ(cut.left(), rect.left());
    EXPECT_EQ(cut.right(), rect.right());
}

TEST_F(RuruUtilTest, TextIsDrawnOnlyWhenItFits)
{
    const QString text = QStringLiteral("fits");
    int width = 0;
    {
        Canvas probe;
        width = probe.painter.fontMetrics().boundingRect(text).width();
    }
    Canvas exact;
    // A width equal to the text's still counts as fitting; one pixel less, below, and nothing is
    // drawn, not even a clipped part.
    ruru_draw_text_if_it_fits(&exact.painter, QRect(0, 0, width, 40), Qt::AlignLeft, text);
    EXPECT_TRUE(exact.any_ink());
    Canvas narrow;
    ruru_draw_text_if_it_fits(&narrow.painter, QRect(0, 0, width - 1, 40), Qt::AlignLeft, text);
    EXPECT_FALSE(narrow.any_ink());
}

TEST_F(RuruUtilTest, LineToDrawsAJoinedPolyline)
{
    Canvas c;
    // Serves as the pen position: p1 is the current point, which each ruru_line_to() moves to the
    // end of the segment it drew.
    QLine pos;
    ruru_move_to(&pos, 10, 10);
    ruru_line_to(&c.painter, &pos, 50, 10);
    ruru_line_to(&c.painter, &pos, QPoint(50, 40));
    EXPECT_EQ(pos.p1(), QPoint(50, 40));
    // Painting has to be finished before the pixels are read.
    c.painter.end();
    EXPECT_TRUE(c.ink_at(30, 10));  // first segment
    EXPECT_TRUE(c.ink_at(50, 10));  // joint
    EXPECT_TRUE(c.ink_at(50, 25));  // second segment, starting where the first ended
    // This point is the middle of a straight line from (10, 10) to (50, 40), so it would be inked
    // if the second segment wrongly started at the first point.
    EXPECT_FALSE(c.ink_at(30, 25));
}

// Q_OBJECT puts the slot into the meta-object, where a connection by SLOT() text looks it up.
class Receiver : public QObject {
    Q_OBJECT
public:
    int m_hits = 0;
public slots:
    void on_hit() { ++m_hits; }
};

TEST_F(RuruUtilTest, ConnectOnlyWhenTheReceiverHasTheSlot)
{
    QAction sender(nullptr);
    Receiver receiver;
    EXPECT_FALSE(ruru_connect(&sender, SIGNAL(triggered()), &receiver, SLOT(on_missing())));
    // disconnect() returns false when there was nothing to disconnect, which shows that the
    // refused call above left no connection behind.
    EXPECT_FALSE(QObject::disconnect(&sender, SIGNAL(triggered()), &receiver, nullptr));
    // The space inside the parentheses is deliberate: the slot must be found although its
    // signature is not written in normalised form.
    EXPECT_TRUE(ruru_connect(&sender, SIGNAL(triggered()), &receiver, SLOT(on_hit( ))));
    sender.trigger();
    EXPECT_EQ(receiver.m_hits, 1);
}

TEST_F(RuruUtilTest, SetCurrentIndexKeepsTheItemWithoutAMatch)
{
    QComboBox combo;
    combo.addItems({"Auto", "Pebble/Silt", "Brook/Creek"});
    combo.setCurrentIndex(1);
    // Without a match the selection stays at index 1 and is not cleared to -1.
    ruru_set_current_index(&combo, "Lake/Bay", Qt::MatchExactly);
    EXPECT_EQ(combo.currentIndex(), 1);
    // MatchFixedString ignores case unless MatchCaseSensitive is added, so this finds
    // "Brook/Creek" at index 2.
    ruru_set_current_index(&combo, "brook/creek", Qt::MatchFixedString);
    EXPECT_EQ(combo.currentIndex(), 2);
}

TEST_F(RuruUtilTest, StringHelpers)
{
    QString s = QStringLiteral("abc");
    ruru_reverse_string(&s);
    EXPECT_EQ(s, "cba");
    const QString a = "a", b = "b";
    EXPECT_LT(ruru_string_compare(&a, &b), 0);
    EXPECT_EQ(ruru_string_compare(&a, &a), 0);
    // The action comes without a parent, so the caller owns it and the unique_ptr deletes it.
    std::unique_ptr<QAction> sep(ruru_get_separator_action());
    EXPECT_TRUE(sep->isSeparator());
    EXPECT_EQ(sep->parent(), nullptr);
}

TEST_F(RuruUtilTest, LoadTimeObjectsHoldTheirValues)
{
    // The default of -1 keeps a missing key from passing as a real mode, which a default of 0
    // might do.
    EXPECT_EQ(RURU_LOCK_MODE_MAP.value("Allow all changes", RURU_LOCK_MODE(-1)), RURU_LOCK_MODE_ALLOW_ALL);
    EXPECT_EQ(RURU_LOCK_MODE_MAP.value("Allow incremental route changes only", RURU_LOCK_MODE(-1)), RURU_LOCK_MODE_ALLOW_INCREMENTAL);
    EXPECT_EQ(RURU_LOCK_MODE_MAP.value("Allow trigger condition changes only", RURU_LOCK_MODE(-1)), RURU_LOCK_MODE_ALLOW_TRIGGER);
    // With the three lookups above, this size leaves no room for a further entry.
    EXPECT_EQ(RURU_LOCK_MODE_MAP.size(), 3);
    EXPECT_EQ(RURU_POWERUP_BRUSH.color(), QColor(153, 204, 255));
    EXPECT_EQ(RURU_POWERUP_BRUSH.style(), Qt::SolidPattern);
    EXPECT_EQ(RURU_CONDITION_NAME_PEN.color(), QColor(128, 0, 128));
    EXPECT_EQ(RURU_DOTTED_PEN.dashPattern(), (QList<qreal>{1.0, 1.0}));
    EXPECT_EQ(RURU_DOTTED_PEN.capStyle(), Qt::SquareCap);
    EXPECT_EQ(RURU_DOTTED_PEN.joinStyle(), Qt::BevelJoin);
    EXPECT_EQ(RURU_GREY_BASE_PALETTE.brush(QPalette::Active, QPalette::Base).style(), Qt::NoBrush);
    EXPECT_EQ(RURU_GREY_BASE_PALETTE.brush(QPalette::Disabled, QPalette::Base).style(), Qt::NoBrush);
    EXPECT_EQ(RURU_OBJECT::ORIGIN_POINT, QPoint(0, 0));
    EXPECT_EQ(RURU_INSTANCE_WIDGET::RURU_NO_INSTANCES_STR, "Create an instance");
    EXPECT_EQ(RURU_INSTANCE_WIDGET::RURU_JTAG_ERR_SIF_INCOMPATIBLE_STR, "Not compatible with the device");
    EXPECT_EQ(RURU_STATE_MACHINE_UNTAPPABLE_STRING, "Untappable due to register push-back");
    EXPECT_EQ(RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_BIT_VALUE_STR, "Specifies the bit value.");
    EXPECT_EQ(RURU_PARAMETER_SETTING_VIEW::RURU_PARAMETER_COUNTER_HOLD_STR,
              "Specifies whether or not the output stays high after reaching the maximum counter value.");
}

}  // namespace

#include "tst_ruru_util.moc"

TEST(RuruShownName, LongNamesAreCutShortAndShortOnesStand)
{
    const QString ellipsis(QChar(0x2026));
    const QString limit(RURU_SHOWN_NAME_LENGTH, QLatin1Char('a'));
    // Each of these characters takes two bytes in UTF-8, so the case shows that the limit counts
    // characters and not bytes.
    const QString accented(200, QChar(0xe9));
    // U+1F600 as a surrogate pair, placed so that the cut falls between its halves.
    const QString pair = QString(RURU_SHOWN_NAME_LENGTH - 2, QLatin1Char('b')) + QString::fromUtf8("\xF0\x9F\x98\x80") + "tail";
    struct Case {
        const char* what;
        QString name;
        QString shown;
    };
    // A cut name keeps one character less than the limit and adds the ellipsis, so it comes out
    // exactly at the limit. With the pair, that cut would keep the first half of the surrogate
    // alone, so the whole pair is dropped and the result is one shorter.
    const Case cases[] = {
        {"empty", QString(), QString()},
        {"short", QStringLiteral("lumi_0"), QStringLiteral("lumi_0")},
        {"at the limit", limit, limit},
        {"one over", limit + "z", limit.left(RURU_SHOWN_NAME_LENGTH - 1) + ellipsis},
        {"two-byte characters", accented, accented.left(RURU_SHOWN_NAME_LENGTH - 1) + ellipsis},
        {"a pair at the cut", pair, pair.left(RURU_SHOWN_NAME_LENGTH - 2) + ellipsis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ruru_shown_name(c.name), c.shown);
        // The overload for a UTF-8 string must agree with the one for a QString.
        EXPECT_EQ(ruru_shown_name(c.name.toUtf8().constData()), c.shown);
    }
    // The cast picks the overload for C strings; a null pointer gives an empty name.
    EXPECT_EQ(ruru_shown_name(static_cast<const char*>(nullptr)), QString());

    // A name of 10 MB shows its beginning.
    const std::string huge(10 << 20, 'x');
    const QString shown = ruru_shown_name(huge.c_str());
    // The ellipsis is included in the limit.
    EXPECT_EQ(shown.size(), RURU_SHOWN_NAME_LENGTH);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("xxxx")));
    EXPECT_TRUE(shown.endsWith(ellipsis));
    EXPECT_EQ(ruru_shown_name(QString::fromStdString(huge)), shown);
}
