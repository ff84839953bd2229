// Where dropped and pasted objects land on the canvas, and how the canvas tells the objects that
// the condition is made of from those drawn beside it: through the user's drops from the object
// library and the node list, pastes, moves and wires.

#include "canvas_fixture.h"

#include "ruru_operator_widget.h"
#include "ruru_view.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QImage>
#include <QMimeData>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTreeView>

#include <memory>
#include <vector>

using namespace canvas_xml;

namespace {

class CanvasDropPlaceTest : public CanvasFixture {
protected:
    // An entry of the object library ("" for the top-level entries) dropped at a point.
    void drop_entry(const char* group, const char* entry, QPoint at)
    {
        auto* palette = m_frame->findChild<RURU_OPERATOR_WIDGET*>();
        ASSERT_NE(palette, nullptr);
        QStandardItemModel* model = palette->get_model();
        QItemSelectionModel* selection = palette->get_tree()->selectionModel();
        selection->clearSelection();
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex top = model->index(row, 0);
            if (*group == 0 && top.data().toString() == QLatin1String(entry))
                selection->select(top, QItemSelectionModel::Select);
            if (top.data().toString() != QLatin1String(group))
                continue;
            for (int child = 0; child < model->rowCount(top); ++child)
                if (model->index(child, 0, top).data().toString() == QLatin1String(entry))
                    selection->select(model->index(child, 0, top), QItemSelectionModel::Select);
        }
        ASSERT_TRUE(selection->hasSelection()) << entry;
        drop(palette->get_tree(), "application/x-qstandarditemmodeldatalist", at);
    }
    // Rows of the node list (0 the node a, 1 the group bus) dropped at a point.
    void drop_rows(std::initializer_list<int> rows, QPoint at)
    {
        RURU_VIEW* view = layout()->get_view();
        view->select_all_items(false);
        for (int row : rows)
            view->select_item(row, true);
        drop(view, "RURU_NODE_CLIPBOARD_FORMAT", at);
    }
    // The output port of an object dragged onto the body of another.
    void wire(RURU_OBJECT* from, RURU_OBJECT* to)
    {
        const QPoint port = from->get_head() - QPoint(3, 0);
        const QRect rect = to->get_rect();
        hover(port);
        ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::CrossCursor));
        gesture(port, {(port + rect.center()) / 2, rect.center()});
        process();
    }
    RURU_OBJECT* last_of(RURU_OBJECT::RURU_OBJECT_TYPE type) const
    {
        RURU_OBJECT* found = nullptr;
        for (RURU_OBJECT* object : objects())
            if (object->get_type() == type)
                found = object;
        return found;
    }

    // What an object shows of itself: its body with the open stubs beside it.
    static QRect drawn(const RURU_OBJECT* object) { return object->get_rect().adjusted(-11, 0, 13, 0); }
    // Each pair of shown objects of which one is drawn over the other, by name.
    QStringList overlapping() const
    {
        QStringList pairs;
        const QList<RURU_OBJECT*>& list = objects();
        for (int i = 0; i < list.size(); ++i)
            for (int j = i + 1; j < list.size(); ++j)
                if (!list[i]->is_hidden() && !list[j]->is_hidden() && drawn(list[i]).intersects(drawn(list[j])))
                    pairs << list[i]->get_name() + QLatin1Char('/') + list[j]->get_name();
        return pairs;
    }
    // The darkest grey level the canvas shows on an object's body: black text and lines are
    // 0, the same faded stay light.
    int darkest(const RURU_OBJECT* object)
    {
        canvas()->repaint();
        const QImage image = canvas()->grab().toImage();
        QRect rect = object->get_rect();
        canvas()->zoom_to_client(&rect);
        rect = rect.intersected(image.rect());
        int dark = 255;
        for (int y = rect.top(); y <= rect.bottom(); ++y)
            for (int x = rect.left(); x <= rect.right(); ++x)
                dark = std::min(dark, qGray(image.pixel(x, y)));
        return dark;
    }
    std::string saved_condition() const
    {
        std::string text;
        EXPECT_TRUE(root()->get_equation(&text, manager()->get_tx_session()->get_data_session()->get_mnemonics(),
                                         manager()->get_trigger_nodes(-1), 1, false));
        return text;
    }
    // The relative places of an object's inputs, which a move of the whole tree keeps.
    static QList<QPoint> shape(RURU_OBJECT* object)
    {
        QList<QPoint> offsets;
        for (RURU_OBJECT* input : object->get_inputs())
            offsets << *input->get_top_left() - *object->get_top_left();
        return offsets;
    }

};

constexpr int DARK = 100;  // the darkest level of anything faded lies above this

// An Inequality of the bus and a Bus Value stands free where a Logical And dropped onto the
// Result is laid out: the comparison makes room, the And stands at its place beside the Result
// with no junction dot on its open input, and the comparison, which the condition leaves out,
// is drawn faded until it is wired in.
TEST_F(CanvasDropPlaceTest, AnOperatorDroppedOntoTheResultLandsOverNoFreeObject)
{
    open_diagram(result(""));
    place(result_object(), QPoint(700, 300));
    settle();
    canvas()->save_undo_state(true);
    // Where the Result's input will be laid out: 130 to its left, centred on its input port.
    const QPoint input_place(700 - 130, result_object()->get_tail(2).y() - 50);

    drop_entry("Comparison Operators", "Inequality", input_place + QPoint(-10, 10));
    RURU_OBJECT* comparison = last_of(RURU_OBJECT::RURU_COMPARISON_OPERATOR);
    ASSERT_NE(comparison, nullptr);
    EXPECT_EQ(*comparison->get_top_left(), input_place + QPoint(-10, 10)) << "dropped on empty space, where it was dropped";
    drop_rows({1}, comparison->get_rect().center());
    drop_entry("Input Objects", "Bus Value", comparison->get_rect().center());
    RURU_OBJECT* value = last_of(RURU_OBJECT::RURU_BUS_VALUE_OBJECT);
    ASSERT_NE(value, nullptr);
    value->set_attribute("bus_value", "2");
    ASSERT_EQ(comparison->get_inputs().size(), 2);
    const QList<QPoint> comparison_shape = shape(comparison);
    EXPECT_TRUE(overlapping().isEmpty()) << overlapping().join(' ').toStdString();
    EXPECT_GT(darkest(comparison), DARK) << "a free comparison is left out of the condition";

    drop_entry("Logical Operators", "Logical And", result_object()->get_rect().center());
    RURU_OBJECT* gate = last_of(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    ASSERT_NE(gate, nullptr);
    ASSERT_EQ(result_object()->get_inputs(), QList<RURU_OBJECT*>{gate});
    EXPECT_EQ(*gate->get_top_left(), input_place) << "the input stands where the Result's layout puts it";
    EXPECT_TRUE(overlapping().isEmpty()) << overlapping().join(' ').toStdString();
    EXPECT_NE(*comparison->get_top_left(), input_place + QPoint(-10, 10)) << "the free comparison made room";
    EXPECT_EQ(shape(comparison), comparison_shape) << "with its inputs";
    EXPECT_LE(darkest(gate), DARK);
    EXPECT_GT(darkest(comparison), DARK);

    drop_rows({0}, gate->get_rect().center());
    ASSERT_EQ(gate->get_inputs().size(), 1);
    EXPECT_TRUE(overlapping().isEmpty()) << overlapping().join(' ').toStdString();
    EXPECT_EQ(saved_condition(), "'logical_0':(and('a'))");
    EXPECT_LE(darkest(gate->get_inputs().first()), DARK);
    for (RURU_OBJECT* object : {comparison, comparison->get_inputs().at(0), comparison->get_inputs().at(1)})
        EXPECT_GT(darkest(object), DARK) << object->get_name().toStdString() << " is left out of the condition";

    // Wired in by a drag, the comparison is part of the condition and drawn as such.
    wire(comparison, gate);
    ASSERT_EQ(comparison->get_parent(), gate);
    EXPECT_EQ(saved_condition(), "'logical_0':(and('a','comparison_0':(compare('bus_value_0':(variable(2)),!=,"
                                 "'bus_0':({'bus[1]','bus[0]'}),vc,uc))))");
    for (RURU_OBJECT* object : {comparison, comparison->get_inputs().at(0), comparison->get_inputs().at(1)})
        EXPECT_LE(darkest(object), DARK) << object->get_name().toStdString();
    EXPECT_TRUE(overlapping().isEmpty()) << overlapping().join(' ').toStdString();
    EXPECT_TRUE(host_test::internal_errors().empty());
}

// Whatever lands on empty space over other objects moves to the nearest place where it covers
// none, with the room the layout keeps between objects: a drop from the object library or the
// node list, a paste, a move by a Shift drag. What stood there stays.
TEST_F(CanvasDropPlaceTest, ObjectsDroppedOverOthersMoveToTheNearestFreePlace)
{
    enum WAY { LIBRARY, NODE_ROW, PASTE, SHIFT_MOVE, DRAG_COPY, PLAIN_MOVE };
    struct CASE {
        const char* what;
        WAY way;
        QPoint at;      // where the dropped object's top-left would stand, from the node x's top-left
        QPoint landed;  // where it lands
        bool onto_x = false;  // pasted onto x, which stands at the layout's spacing below the Result
    };
    // The node x spans 0..100 by 0..20 and its output stub reaches 7 past its right edge; the
    // spacing the layout keeps between stacked inputs puts a dropped object's top at 30. A
    // detector (its input stub 11 left of its body) dropped over x's right end is nearer to
    // the free place to its right. A paste onto an object without room leaves the copy free,
    // so it is placed as on empty space.
    const CASE cases[] = {
        {"library entry just below the node's top", LIBRARY, QPoint(0, 22), QPoint(0, 30)},
        {"library entry over the node's right end", LIBRARY, QPoint(95, -10), QPoint(107 + 10 + 11, -10)},
        {"node row over the node's foot", NODE_ROW, QPoint(0, 25), QPoint(0, 30)},
        {"paste over the node's foot", PASTE, QPoint(0, 25), QPoint(0, 30)},
        {"Shift move over the node's foot", SHIFT_MOVE, QPoint(0, 25), QPoint(0, 30)},
        {"copy by a drag over the node's foot", DRAG_COPY, QPoint(0, 25), QPoint(0, 30)},
        {"plain move over the node's foot", PLAIN_MOVE, QPoint(0, 25), QPoint(0, 30)},
        {"library entry on empty space", LIBRARY, QPoint(-250, 150), QPoint(-250, 150)},
        {"paste onto the node, which has no room for it", PASTE, QPoint(50, 10), QPoint(50, 30), true},
    };
    const QPoint origin(300, 200);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        open_diagram(result(""));
        place(result_object(), c.onto_x ? origin - QPoint(0, 30) : QPoint(900, 700));
        make(RURU_OBJECT::RURU_NODE_OBJECT, origin, "x");
        RURU_OBJECT* y = make(RURU_OBJECT::RURU_NODE_OBJECT, QPoint(300, 600), "y");
        settle();
        canvas()->save_undo_state(true);
        const QPoint at = origin + c.at;
        ASSERT_EQ(canvas()->hit_test(at) != nullptr, c.onto_x);
        RURU_OBJECT* dropped = nullptr;
        switch (c.way) {
        case LIBRARY:
            drop_entry("", "Edge & Level Detector", at);
            dropped = last_of(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR);
            break;
        case NODE_ROW:
            drop_rows({0}, at);
            dropped = named("a");
            break;
        case PASTE: {
            select_only({y});
            QPoint anchor = *y->get_top_left();
            canvas()->copy(&anchor);
            QPoint point = at;
            canvas()->paste(&point);
            dropped = objects().last();
            break;
        }
        case SHIFT_MOVE:
        case DRAG_COPY: {
            // y grabbed by its body with Ctrl (which starts a drag and drop) and dropped, with
            // Shift for a move, grabbed at the same point of it.
            const QPoint grab = *y->get_top_left() + QPoint(50, 10);
            const Qt::KeyboardModifiers modifiers = c.way == SHIFT_MOVE ? Qt::ShiftModifier : Qt::NoModifier;
            m_on_drag = [&](QDrag* drag) {
                const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
                const QPoint to = at + QPoint(50, 10);
                canvas()->set_drop_source_reader([this](const QDropEvent*) { return canvas(); });
                QDragEnterEvent enter(to, actions, drag->mimeData(), Qt::LeftButton, modifiers);
                QApplication::sendEvent(canvas(), &enter);
                QDragMoveEvent move(to, actions, drag->mimeData(), Qt::LeftButton, modifiers);
                QApplication::sendEvent(canvas(), &move);
                EXPECT_EQ(move.dropAction(), Qt::MoveAction);
                QDropEvent dropped_event(QPointF(to), actions, drag->mimeData(), Qt::LeftButton, modifiers);
                QApplication::sendEvent(canvas(), &dropped_event);
                return move.dropAction();
            };
            hover(grab, Qt::ControlModifier);
            press(grab, Qt::ControlModifier);
            release(grab, Qt::ControlModifier);
            process();
            m_on_drag = nullptr;
            EXPECT_EQ(m_drags, 1);
            dropped = objects().last();
            EXPECT_EQ(dropped->get_name(), QStringLiteral("y"));
            EXPECT_EQ(named("y") == dropped, c.way == SHIFT_MOVE) << "a move leaves one y, a copy two";
            break;
        }
        case PLAIN_MOVE: {
            // y, free, grabbed by its body without a key (the open hand) and dragged there.
            const QPoint grab = *y->get_top_left() + QPoint(50, 10);
            focus();
            hover(grab);
            ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::OpenHandCursor));
            gesture(grab, {(grab + at + QPoint(50, 10)) / 2, at + QPoint(50, 10)});
            process();
            EXPECT_EQ(m_drags, 0);
            dropped = y;
            break;
        }
        }
        ASSERT_NE(dropped, nullptr);
        EXPECT_EQ(*dropped->get_top_left(), origin + c.landed);
        ASSERT_NE(named("x"), nullptr);
        EXPECT_EQ(*named("x")->get_top_left(), origin) << "what stood there stays";
        EXPECT_TRUE(named("x")->get_inputs().isEmpty());
        EXPECT_EQ(*result_object()->get_top_left(), c.onto_x ? origin - QPoint(0, 30) : QPoint(900, 700));
        EXPECT_TRUE(overlapping().isEmpty()) << overlapping().join(' ').toStdString();
        m_drags = 0;
        close_frame();
        open_frame();
    }
}

// A free object dragged onto the Result without a key is moved, not wired: it goes to the
// nearest place where it covers nothing, as a drop or a paste there does, and the Result keeps
// its place and stays without input. With Shift the same drag wires it into the Result.
TEST_F(CanvasDropPlaceTest, AFreeObjectMovedOntoTheResultMovesAsideUnlessShiftWiresIt)
{
    for (const bool shift : {false, true}) {
        SCOPED_TRACE(shift ? "Shift" : "no key");
        open_diagram(result(""));
        place(result_object(), QPoint(500, 300));
        RURU_OBJECT* y = make(RURU_OBJECT::RURU_NODE_OBJECT, QPoint(100, 100), "y");
        settle();
        canvas()->save_undo_state(true);
        const QPoint grab = *y->get_top_left() + QPoint(50, 10);
        const QPoint onto = result_object()->get_rect().center();
        if (shift) {
            m_on_drag = [&](QDrag* drag) {
                const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
                canvas()->set_drop_source_reader([this](const QDropEvent*) { return canvas(); });
                QDragEnterEvent enter(onto, actions, drag->mimeData(), Qt::LeftButton, Qt::ShiftModifier);
                QApplication::sendEvent(canvas(), &enter);
                QDragMoveEvent move(onto, actions, drag->mimeData(), Qt::LeftButton, Qt::ShiftModifier);
                QApplication::sendEvent(canvas(), &move);
                QDropEvent dropped_event(QPointF(onto), actions, drag->mimeData(), Qt::LeftButton, Qt::ShiftModifier);
                QApplication::sendEvent(canvas(), &dropped_event);
                return move.dropAction();
            };
            hover(grab, Qt::ShiftModifier);
            press(grab, Qt::ShiftModifier);
            release(grab, Qt::ShiftModifier);
            process();
            m_on_drag = nullptr;
            EXPECT_EQ(m_drags, 1);
            y = named("y");
            ASSERT_NE(y, nullptr);
            EXPECT_EQ(result_object()->get_inputs(), QList<RURU_OBJECT*>{y}) << "Shift wires";
        } else {
            focus();
            hover(grab);
            ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::OpenHandCursor));
            gesture(grab, {(grab + onto) / 2, onto});
            process();
            EXPECT_EQ(m_drags, 0);
            EXPECT_TRUE(result_object()->get_inputs().isEmpty()) << "a move wires nothing";
            EXPECT_EQ(y->get_parent(), nullptr);
            // Beside the Result, near where it was let go.
            const QPoint let_go = onto - QPoint(50, 10);
            EXPECT_LT((*y->get_top_left() - let_go).manhattanLength(), 150);
            EXPECT_NE(*y->get_top_left(), let_go) << "it does not stay over the Result";
        }
        EXPECT_EQ(*result_object()->get_top_left(), QPoint(500, 300)) << "the Result stays";
        EXPECT_TRUE(overlapping().isEmpty()) << overlapping().join(' ').toStdString();
        EXPECT_TRUE(host_test::internal_errors().empty());
        m_drags = 0;
        close_frame();
        open_frame();
    }
}

// A free tree (an operator with its inputs) grabbed by the operator's body without a key and
// dragged up by 70 lands with its body's top edge 5 into the foot of a node there: it moves
// on to the nearest free place, 15 back down (the room kept under the node, above the top of
// its stubs), once, all of it together: every object of it ends (0, -55) from where it stood.
TEST_F(CanvasDropPlaceTest, AFreeTreeMovedOverAnotherObjectMovesToTheFreePlaceOnce)
{
    const struct {
        const char* what;
        std::string inputs;
    } cases[] = {
        {"an operator with one input", node("a")},
        {"an operator with two inputs", node("a") + node("b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_diagram(result("") + gate("and", c.inputs));
        place(result_object(), QPoint(900, 700));
        RURU_OBJECT* gate_object = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        ASSERT_NE(gate_object, nullptr);
        place(gate_object, QPoint(500, 400));
        settle();
        QList<RURU_OBJECT*> tree{gate_object};
        tree += gate_object->get_inputs();
        ASSERT_EQ(tree.size(), c.inputs == node("a") ? 2 : 3);
        const QRect body = gate_object->get_rect();
        // Its foot 5 into the top edge of the body where the drag leaves it, clear of the
        // inputs' stubs and its own below them.
        make(RURU_OBJECT::RURU_NODE_OBJECT, QPoint(body.left() + 20, body.top() - 70 - 15), "x");
        settle();
        canvas()->save_undo_state(true);
        QList<QPoint> before;
        for (RURU_OBJECT* object : tree)
            before.append(*object->get_top_left());
        const QPoint grab = body.center();
        focus();
        hover(grab);
        ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::OpenHandCursor));
        gesture(grab, {grab + QPoint(0, -35), grab + QPoint(0, -70)});
        process();
        ASSERT_EQ(gate_object->get_inputs().size(), tree.size() - 1) << "the tree stays whole";
        for (int i = 0; i < tree.size(); ++i)
            EXPECT_EQ(*tree[i]->get_top_left() - before[i], QPoint(0, -55)) << tree[i]->get_name().toStdString();
        EXPECT_EQ(*named("x")->get_top_left(), QPoint(body.left() + 20, body.top() - 85)) << "what stood there stays";
        EXPECT_TRUE(overlapping().isEmpty()) << overlapping().join(' ').toStdString();
        close_frame();
        open_frame();
    }
}

}  // namespace
