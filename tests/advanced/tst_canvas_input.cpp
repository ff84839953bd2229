// The canvas's gestures with synthetic mouse, key and wheel events: clicks, the rubber band,
// moves that detach inputs, wires dragged from output ports, panning, the lock and the keys'
// exact modifiers, the wheel's zoom and scrolling, and the coordinates at other zoom levels.

#include "canvas_fixture.h"

#include "ruru_property_dlg.h"

#include <QAction>
#include <QScrollBar>
#include <QTimer>

using namespace canvas_xml;

namespace {

// Feeds synthetic mouse, key and wheel events to the canvas and checks the effect on the diagram:
// selection, parents and input order, positions, zoom level and the number of undo snapshots. Most
// tests start from open_gate, which opens the same small tree and renews the object pointers kept
// in the fixture, so it can be called again for each case of a loop. Gestures that depend on what
// lies under the mouse hover first and check the cursor, which tells whether a press would move,
// wire, pan or toggle. Snapshots are compared before and after, since an edit has to leave exactly
// one and a click none.
class CanvasInputTest : public CanvasFixture {
protected:
    // Result at (500, 250) fed by an And gate of the nodes a and b, laid out.
    void open_gate()
    {
        open_diagram(result(gate("and", node("a") + node("b"))));
        // The Result is placed before settle() so that the gate and nodes are laid out from its
        // new position.
        place(result_object(), QPoint(500, 250));
        settle();
        // Looked up afresh on each call, because the pointers from an earlier diagram must not be
        // used after a new one is opened.
        m_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        m_a = named(QStringLiteral("a"));
        m_b = named(QStringLiteral("b"));
        ASSERT_NE(m_gate, nullptr);
        // Fixes the input order a, b that the reordering tests start from.
        ASSERT_EQ(m_gate->get_inputs(), (QList<RURU_OBJECT*>{m_a, m_b}));
    }
    // Not the true middle: x is 50 to the right of the left edge, y is half the object's own
    // height below its top.
    static QPoint centre(const RURU_OBJECT* object)
    {
        const QRect rect = object->get_rect();
        return QPoint(rect.left() + 50, rect.top() + object->get_height() / 2);
    }
    // A point inside the object's output port, on its body.
    static QPoint output(const RURU_OBJECT* object) { return object->get_head() - QPoint(3, 0); }
    // Tests compare this count before and after a gesture, so its absolute value does not matter.
    int snapshots() const { return int(root()->m_undo_list.size()); }
    QList<RURU_OBJECT*> selection() const { return canvas()->get_selection(); }

    RURU_OBJECT* m_gate = nullptr;
    RURU_OBJECT* m_a = nullptr;
    RURU_OBJECT* m_b = nullptr;
};

TEST_F(CanvasInputTest, ClicksSelectAloneOrClear)
{
    open_gate();
    // A spot without objects in this layout; the assertion guards that assumption, since a layout
    // change would turn the clicks on empty space into object clicks.
    const QPoint empty(40, 500);
    ASSERT_EQ(canvas()->hit_test(empty), nullptr);
    // Points and expected selections are lambdas, so they are worked out when their case runs and
    // follow the objects as they are then.
    const struct {
        const char* what;
        std::function<QPoint()> at;
        std::function<QList<RURU_OBJECT*>()> expected;
    } cases[] = {
        {"root", [&] { return centre(result_object()); }, [&] { return QList<RURU_OBJECT*>{result_object()}; }},
        {"input", [&] { return centre(m_a); }, [&] { return QList<RURU_OBJECT*>{m_a}; }},
        {"empty space", [&] { return empty; }, [] { return QList<RURU_OBJECT*>{}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Two objects are selected beforehand that no case expects, so each click has to change
        // the selection to pass.
        select_only({m_gate, m_b});
        const int before = snapshots();
        const QPoint at = c.at();
        // With no points to move to, the gesture is a press and a release on the same spot.
        gesture(at, {});
        EXPECT_EQ(selection(), c.expected());
        EXPECT_EQ(snapshots(), before) << "a click is no edit";
        EXPECT_EQ(m_drags, 0);
    }
    // A click on an object puts it on top: last in the list, hit first.
    gesture(centre(m_gate), {});
    EXPECT_EQ(objects().last(), m_gate);

    // Shift keeps the selection when the press lands on empty space (a rubber band follows).
    select_only({m_gate});
    hover(empty, Qt::ShiftModifier);
    press(empty, Qt::ShiftModifier);
    // Checked while the button is still down; the release then ends the rubber band.
    EXPECT_TRUE(selected(m_gate));
    release(empty, Qt::ShiftModifier);
}

TEST_F(CanvasInputTest, RubberBandPlainShiftAndCtrl)
{
    open_gate();
    // get_rect answers a shared rectangle: take a copy before the next call.
    const QRect a_rect = m_a->get_rect();
    // The margin of 3 puts both nodes wholly inside the band and its starting corner on empty
    // space. Starting on an object would move it instead of opening a band.
    const QRect around = a_rect.united(m_b->get_rect()).adjusted(-3, -3, 3, 3);
    ASSERT_EQ(canvas()->hit_test(around.topLeft()), nullptr);
    // The gate is selected and lies outside the band. Plain drops it and takes a and b, Shift
    // keeps it and adds them. Ctrl keeps it and flips what the band covers: a was on and goes off,
    // b was off and comes on.
    const struct {
        const char* what;
        Qt::KeyboardModifiers modifiers;
        bool a_before;
        bool gate_after, a_after, b_after;
    } cases[] = {
        {"plain", Qt::NoModifier, false, false, true, true},
        {"shift adds", Qt::ShiftModifier, false, true, true, true},
        {"ctrl toggles", Qt::ControlModifier, true, true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        select_only({m_gate});
        set_selected(m_a, c.a_before);
        hover(around.topLeft(), c.modifiers);
        press(around.topLeft(), c.modifiers);
        drag_to(around.bottomRight(), c.modifiers);
        release(around.bottomRight(), c.modifiers);
        EXPECT_EQ(selected(m_gate), c.gate_after);
        EXPECT_EQ(selected(m_a), c.a_after);
        EXPECT_EQ(selected(m_b), c.b_after);
        EXPECT_FALSE(selected(result_object()));
        EXPECT_EQ(m_a->get_parent(), m_gate) << "a band moves nothing";
    }
}

TEST_F(CanvasInputTest, MovingAnInputDetachesItBeyondItsParentsTail)
{
    // The two pairs sit on either side of each limit: the input stays attached while its head ends
    // between 60 left and 37 right of the parent's tail, both included.
    const struct {
        const char* what;
        int beyond;  // how far the head ends left (negative) or right of the tail
        bool detached;
    } cases[] = {
        {"61 left", -61, true},
        {"60 left", -60, false},
        {"38 right", 38, true},
        {"37 right", 37, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reopened for each case, because the case before may have detached the input.
        open_gate();
        const int tx = m_gate->get_tail(2).x();
        const int hx = m_a->get_head().x();
        const QPoint from = centre(m_a);
        hover(from);
        ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::SizeAllCursor));
        const int before = snapshots();
        // Turns the wanted end position into a mouse distance. With the tail at 300, the head at
        // 280 and beyond -61, the move is 300 - 61 - 280 = -41, which puts the head at 239, 61
        // left of the tail.
        gesture(from, {from + QPoint(tx + c.beyond - hx, 0)});
        EXPECT_EQ(m_a->get_parent() == nullptr, c.detached);
        // Holds for the moves that stay attached as well, as a change of position is also an edit.
        EXPECT_EQ(snapshots(), before + 1) << "one snapshot at the release";
        EXPECT_FALSE(m_a->m_dragging);
    }
}

TEST_F(CanvasInputTest, WiresAttachOnlyToFreePorts)
{
    // The Result has a single input port, so the cases differ in whether it is taken and in how
    // many wires arrive at once.
    const struct {
        const char* what;
        bool result_has_input;
        bool both_selected;
        int attached;  // inputs of the Result afterwards, beyond what it had
    } cases[] = {
        {"free port", false, false, 1},
        {"full port", true, false, 0},
        {"two outputs onto one free port", false, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_diagram(result(c.result_has_input ? node("c") : std::string()));
        RURU_OBJECT* result = result_object();
        place(result, QPoint(600, 300));
        RURU_OBJECT* x = make(RURU_OBJECT::RURU_NODE_OBJECT, QPoint(100, 100), "x");
        RURU_OBJECT* y = make(RURU_OBJECT::RURU_NODE_OBJECT, QPoint(100, 160), "y");
        settle();
        // With x and y both selected, dragging from x's output brings two wires to the same port.
        select_only(c.both_selected ? std::initializer_list<RURU_OBJECT*>{x, y} : std::initializer_list<RURU_OBJECT*>{});
        const int inputs = int(result->get_inputs().size());
        hover(output(x));
        // The cross cursor confirms that the point lies on the output port; elsewhere on the body
        // the drag would move the object.
        ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::CrossCursor));
        gesture(output(x), {QPoint(400, 200), centre(result)});
        // Counted relative to the start: the full port goes from 1 to 1, the two wires from 0 to
        // 1.
        EXPECT_EQ(result->get_inputs().size(), inputs + c.attached);
        EXPECT_LE(result->get_inputs().size(), 1) << "the Result takes one input";
        // When two wires compete, the test leaves open which one wins, so the parent is checked
        // only for the single wire.
        if (c.attached != 0 && !c.both_selected)
            EXPECT_EQ(x->get_parent(), result);
        if (c.attached == 0)
            EXPECT_EQ(x->get_parent(), nullptr);
    }
}

TEST_F(CanvasInputTest, PanningMovesEveryVisibleObjectWithOneSnapshot)
{
    for (const bool middle : {false, true}) {
        SCOPED_TRACE(middle ? "middle button" : "alt");
        open_gate();
        const QPoint empty(40, 500);
        QList<QPoint> before;
        // The positions are copied out of the returned pointers, which would otherwise show the
        // moved values later.
        for (RURU_OBJECT* object : objects())
            before << *object->get_top_left();
        const int snapshots_before = snapshots();
        const Qt::KeyboardModifiers modifiers = middle ? Qt::NoModifier : Qt::AltModifier;
        // Both points are measured from the starting spot, so the whole distance is (30, 20) and
        // not the sum of the two steps.
        gesture(empty, {empty + QPoint(10, 5), empty + QPoint(30, 20)}, modifiers,
                middle ? Qt::MiddleButton : Qt::LeftButton);
        for (int i = 0; i < objects().size(); ++i)
            EXPECT_EQ(*objects().at(i)->get_top_left(), before.at(i) + QPoint(30, 20)) << i;
        // Two mouse moves still make one snapshot, as the pan counts as a single edit.
        EXPECT_EQ(snapshots(), snapshots_before + 1);
        EXPECT_EQ(m_a->get_parent(), m_gate);
    }
}

TEST_F(CanvasInputTest, OtherLockModesAndPowerUpViewsMoveButNeverRewireNorEdit)
{
    for (const bool powerup : {false, true}) {
        SCOPED_TRACE(powerup ? "power-up view" : "lock mode");
        open_gate();
        if (powerup) {
            ASSERT_TRUE(manager()->enable_powerup_trigger(0, true));
            process();
            ASSERT_TRUE(show_level(0));
            ASSERT_TRUE(canvas()->is_powerup_trigger());
            // Showing the power-up level brings up another diagram, so the placing, the layout and
            // the pointer lookups of open_gate are repeated for it.
            place(result_object(), QPoint(500, 250));
            settle();
            m_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
            m_a = named(QStringLiteral("a"));
            m_b = named(QStringLiteral("b"));
        } else {
            manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, true);
            process();
        }
        focus();
        // The input is carried with its tree, far past its parent's tail, and stays attached.
        const QPoint from = centre(m_a);
        hover(from);
        EXPECT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::OpenHandCursor));
        // 200 to the left is well past the limit of 60 that detaches an input when editing is
        // allowed.
        gesture(from, {from - QPoint(200, 0)});
        EXPECT_EQ(m_a->get_parent(), m_gate);
        // A wire cannot be started either: an output port shows the open hand.
        hover(output(m_a));
        EXPECT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::OpenHandCursor));

        // Taken after the move above, which may add its own snapshot, so that only the keys are
        // measured.
        const int before = snapshots();
        const struct {
            int key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {{Qt::Key_D, Qt::NoModifier}, {Qt::Key_I, Qt::NoModifier}, {Qt::Key_R, Qt::NoModifier},
                    {Qt::Key_A, Qt::NoModifier}, {Qt::Key_Up, Qt::ShiftModifier}, {Qt::Key_Down, Qt::ShiftModifier}};
        for (const auto& k : keys) {
            SCOPED_TRACE(k.key);
            // The keys act on the selection, so the input is selected again before each one.
            canvas()->select(m_a);
            key(k.key, k.modifiers);
            EXPECT_EQ(m_gate->get_inputs(), (QList<RURU_OBJECT*>{m_a, m_b}));
            // The four are the Result, the gate and its two inputs; a key that inserted or deleted
            // something would change the count.
            EXPECT_EQ(objects().size(), 4);
            EXPECT_EQ(snapshots(), before);
        }
    }
}

TEST_F(CanvasInputTest, KeysNeedTheirExactModifiers)
{
    open_gate();
    canvas()->select(m_a);
    // Four near misses: Down with one modifier too many or none, and D with a modifier it does not
    // take. None may reorder or detach the input.
    key(Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    key(Qt::Key_Down, Qt::NoModifier);
    key(Qt::Key_D, Qt::ControlModifier);
    key(Qt::Key_D, Qt::ShiftModifier);
    EXPECT_EQ(m_gate->get_inputs(), (QList<RURU_OBJECT*>{m_a, m_b}));
    EXPECT_EQ(m_a->get_parent(), m_gate);

    // Shift+Down moves a behind b and Shift+Up brings it back, so the order is a, b again for what
    // follows.
    key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(m_gate->get_inputs(), (QList<RURU_OBJECT*>{m_b, m_a}));
    key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(m_gate->get_inputs(), (QList<RURU_OBJECT*>{m_a, m_b}));

    canvas()->select(m_gate);
    key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(expanded(m_gate));
    key(Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(expanded(m_gate));

    canvas()->select(m_a);
    // D alone detaches the input. It comes last because it breaks up the tree the earlier checks
    // rely on.
    key(Qt::Key_D);
    EXPECT_EQ(m_a->get_parent(), nullptr);
}

TEST_F(CanvasInputTest, WheelZoomsWithinRangeAndScrollsByThirty)
{
    open_gate();
    // Ctrl: toward the user zooms out, away zooms in, never past 1 or 40.
    wheel(-120, Qt::ControlModifier);
    // The level starts at 10 and a higher level means a smaller picture: one notch toward the user
    // gives 11, two notches away then give 9.
    EXPECT_EQ(canvas()->get_zoom_level(), 11);
    wheel(120, Qt::ControlModifier);
    wheel(120, Qt::ControlModifier);
    EXPECT_EQ(canvas()->get_zoom_level(), 9);
    // Twelve notches from 9 would pass the lower end, and 45 from 1 would pass the upper one, so
    // the level has to stop at 1 and at 40. At each end the matching zoom action is disabled.
    for (int i = 0; i < 12; ++i)
        wheel(120, Qt::ControlModifier);
    EXPECT_EQ(canvas()->get_zoom_level(), 1);
    EXPECT_FALSE(manager()->get_action(620)->isEnabled());
    for (int i = 0; i < 45; ++i)
        wheel(-120, Qt::ControlModifier);
    EXPECT_EQ(canvas()->get_zoom_level(), 40);
    EXPECT_FALSE(manager()->get_action(621)->isEnabled());
    canvas()->on_fit_in_window();
    EXPECT_EQ(canvas()->get_zoom_level(), 10);

    // Shift scrolls sideways, plain up and down, by 30 each; the objects follow.
    QScrollBar* h = canvas()->get_hscroll_bar();
    QScrollBar* v = canvas()->get_vscroll_bar();
    // Both bars are moved to the middle so that a step of 30 has room in either direction. The
    // values and the object's position are read only after this.
    h->setValue(h->maximum() / 2);
    v->setValue(v->maximum() / 2);
    const int h0 = h->value();
    const int v0 = v->value();
    const QPoint at = *result_object()->get_top_left();
    wheel(-120, Qt::ShiftModifier);
    EXPECT_EQ(h->value(), h0 + 30);
    EXPECT_EQ(v->value(), v0);
    EXPECT_EQ(*result_object()->get_top_left(), at - QPoint(30, 0));
    wheel(120);
    EXPECT_EQ(v->value(), v0 - 30);
    // Both scrolls add up: 30 to the left from the horizontal one before, 30 down from this one,
    // as the objects move against the scroll bar.
    EXPECT_EQ(*result_object()->get_top_left(), at + QPoint(-30, 30));
}

TEST_F(CanvasInputTest, CoordinatesAtZoomLevels)
{
    open_gate();
    // A model coordinate is the widget coordinate times level / 10 with the fraction dropped: at
    // level 3, 15 gives 4.5 and becomes 4, and 7 gives 2.1 and becomes 2.
    const struct {
        int level;
        QPoint model;
    } cases[] = {{3, QPoint(4, 2)}, {10, QPoint(15, 7)}, {20, QPoint(30, 14)}};
    for (const auto& c : cases) {
        canvas()->set_zoom_level(c.level);
        QPoint point(15, 7);
        canvas()->client_to_zoom(&point);
        EXPECT_EQ(point, c.model) << c.level;
    }
    canvas()->set_zoom_level(10);
    // Zooming out one step at a time from 10 reaches 20 through every level.
    for (int level = 11; level <= 20; ++level) {
        canvas()->on_zoom_out();
        EXPECT_EQ(canvas()->get_zoom_level(), level);
    }
    // A press at level 20 acts on the model point twice as far out.
    canvas()->select(nullptr);
    QRect rect = result_object()->get_rect();
    // Level 20 doubles widget coordinates, so the wanted model point is halved. The integer
    // division can lose one model unit, which still leaves the point on the object.
    const QPoint widget_point((rect.left() + 50) / 2, (rect.top() + 10) / 2);
    gesture(widget_point, {});
    EXPECT_EQ(selection(), (QList<RURU_OBJECT*>{result_object()}));
}

TEST_F(CanvasInputTest, DoubleClicksAndAltEnterOpenTheProperties)
{
    open_gate();
    int opened = 0;
    // Each opening is counted and cancelled.
    const auto cancel_next = [&opened] {
        // Has to be queued before the event is sent: the dialog runs its own event loop inside
        // that call, and the timer fires there to close it.
        QTimer::singleShot(0, [&opened] {
            // The cast gives null when no modal window is up or it is of another type, and then
            // nothing is counted.
            if (auto* dialog = qobject_cast<RURU_OBJECT_PROPERTIES_DLG*>(QApplication::activeModalWidget())) {
                ++opened;
                dialog->reject();
            }
        });
    };
    const int count = int(objects().size());
    const QPoint empty(40, 500);
    cancel_next();
    hover(empty);
    mouse(QEvent::MouseButtonDblClick, empty, Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(opened, 1) << "a double click on empty space inserts a new object";
    // The object is created before its dialog opens, so cancelling has to take it out again.
    EXPECT_EQ(objects().size(), count) << "cancelled, the new object is gone";

    cancel_next();
    hover(centre(result_object()));
    mouse(QEvent::MouseButtonDblClick, centre(result_object()), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(opened, 2) << "on an object: its properties";

    canvas()->select(m_gate);
    // Return and the keypad's Enter are separate key codes; each opens the dialog once, which
    // takes the count from 2 to 4.
    for (const int code : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        cancel_next();
        key(code, Qt::AltModifier);
    }
    EXPECT_EQ(opened, 4);
    key(Qt::Key_Return);
    process();
    EXPECT_EQ(opened, 4) << "Return alone opens nothing";
    EXPECT_EQ(objects().size(), count);
}

TEST_F(CanvasInputTest, ExpandBoxTogglesWithOneSnapshotAtTheRelease)
{
    open_gate();
    QRect box;
    m_gate->get_expand_box(&box);
    // A null box would mean that the gate has nothing to toggle, and its centre would be no usable
    // point.
    ASSERT_FALSE(box.isNull());
    const QPoint at = box.center();
    hover(at);
    ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::ArrowCursor));
    // The gate starts expanded, so the first press collapses it and the second, on the same spot,
    // opens it again.
    for (const bool expanded_after : {false, true}) {
        const int before = snapshots();
        press(at);
        // The toggle happens at the press already, before the button is released.
        EXPECT_EQ(expanded(m_gate), expanded_after);
        EXPECT_EQ(snapshots(), before) << "the snapshot waits for the release";
        release(at);
        EXPECT_EQ(snapshots(), before + 1);
    }
    EXPECT_EQ(m_drags, 0) << "the expand box starts no drag and drop";
}

TEST_F(CanvasInputTest, EnsureVisibleOpensTheTreeSelectsAndCentres)
{
    open_gate();
    set_expanded(m_gate, false);
    // Brings the canvas up to date with the collapse, so that the input is really hidden before
    // ensure_visible is asked to show it.
    canvas()->on_update(nullptr, 0x100);
    ASSERT_TRUE(m_a->is_hidden());
    // Widget pixels can be compared with model rectangles here because the zoom level is still 10,
    // where both scales agree.
    const QPoint middle(canvas()->width() / 2, canvas()->height() / 2);
    // Measured before the call as the sum of the horizontal and vertical distances, to be compared
    // with the one afterwards.
    const int distance = (m_a->get_rect().center() - middle).manhattanLength();
    canvas()->ensure_visible(m_a);
    EXPECT_TRUE(expanded(m_gate));
    EXPECT_FALSE(m_a->is_hidden());
    EXPECT_EQ(canvas()->get_selection(), QList<RURU_OBJECT*>{m_a});
    // Centred as far as the scroll bars reach: nearer the middle than before.
    EXPECT_LT((m_a->get_rect().center() - middle).manhattanLength(), distance);
}

}  // namespace
