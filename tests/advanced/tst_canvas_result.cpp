// The Result on the canvas, through the user's keys, clicks and drops: an object wired onto it
// and taken away again leaves a condition that kept its stored expression keeping it, and no
// command that gives the selection a parent makes the Result an input.

#include "canvas_fixture.h"

#include "ruru_operator_widget.h"
#include "ruru_property_dlg.h"
#include "ruru_view.h"

#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QContextMenuEvent>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

using namespace canvas_xml;

namespace {

// Sends keys, clicks, drops and drags to the canvas and judges the outcome twice, by the live
// objects and by the XML that a save writes. The fixture class holds the helpers: save() reads one
// condition element back into a SAVED, while dock and the drop helpers bring objects in.
// answer_properties has to be called before the key that opens the dialog. Both tests go through a
// table and open the setup anew for each case, so no case builds on the diagram of another.
// RESULT_TYPE is the type text used in the diagrams and looked for in the saves.
const char RESULT_TYPE[] = "Advanced Trigger Level Result";

// An ASSERT in these void helpers ends the helper, not the test, so the tests check what they need
// again afterwards, such as the free detector after drop_detector.
class CanvasResultTest : public CanvasFixture {
protected:
    // What the save wrote of one condition element (level or sq_level, index 0).
    struct SAVED {
        bool found = false;
        QString expression;             // the expression attribute, empty without one
        std::vector<int> result_depths; // how deep each Result stands: 1 a root of the condition
        int objects = 0;
    };
    // Walks the XML with a depth counter that goes up on each object's start and down on its end.
    // A Result directly under the level is noted with depth 1; as an input of an And it would be
    // noted with 2.
    SAVED save(const char* element)
    {
        SAVED saved;
        // A file of its own, overwritten by each save, so the setup that was opened stays as it
        // was.
        const QString file = path("saved.lmx");
        EXPECT_TRUE(m_frame->save_file(file));
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&in);
        bool inside = false;
        int depth = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            // Only index 0 is read. The source level with index 1 holds a detector, which would
            // otherwise count among the saved objects.
            if (xml.isStartElement() && xml.name() == QLatin1String(element)
                && xml.attributes().value("index") == QLatin1String("0")) {
                inside = true;
                saved.found = true;
                saved.expression = xml.attributes().value("expression").toString();
            } else if (xml.isEndElement() && xml.name() == QLatin1String(element)) {
                // An end element has no attributes, so the end of any element with this name
                // closes the reading. That is harmless for the others, since inside is already
                // false there.
                inside = false;
            } else if (inside && xml.name() == QLatin1String("object")) {
                if (xml.isStartElement()) {
                    ++depth;
                    ++saved.objects;
                } else if (xml.isEndElement()) {
                    --depth;
                }
            } else if (inside && xml.isStartElement() && xml.name() == QLatin1String("attr")
                       && xml.attributes().value("k") == QLatin1String("type")
                       && xml.attributes().value("v") == QLatin1String(RESULT_TYPE)) {
                // The attr stands within its object's element, after that object's start has
                // raised the counter, so depth is that of the object it describes.
                saved.result_depths.push_back(depth);
            }
        }
        // atEnd() is also true after a parse error. Without this check a broken file would pass
        // for one with few objects.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        return saved;
    }

    void click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Hovering first lets the canvas see the pointer at this point before the button goes
        // down, as it would with a real mouse.
        hover(at, modifiers);
        press(at, modifiers);
        release(at, modifiers);
        process();
    }
    void keys(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(canvas(), Qt::Key(code), modifiers);
        process();
    }
    // The object library's Edge & Level Detector dropped at a point.
    void drop_detector(QPoint at)
    {
        // Looked up on each call, so no pointer to the library is kept from one opened setup to
        // the next.
        auto* palette = m_frame->findChild<RURU_OPERATOR_WIDGET*>();
        ASSERT_NE(palette, nullptr);
        QTreeView* tree = palette->get_tree();
        const QModelIndex detector = palette->get_model()->index(0, 0);
        // The row is taken by position; the text check fails here if another entry ever comes
        // first.
        ASSERT_EQ(detector.data().toString(), QStringLiteral("Edge & Level Detector"));
        tree->selectionModel()->clearSelection();
        tree->selectionModel()->select(detector, QItemSelectionModel::Select);
        drop(tree, "application/x-qstandarditemmodeldatalist", at);
    }
    // The node list's row "a" dropped at a point.
    void drop_node_row(QPoint at)
    {
        RURU_VIEW* view = layout()->get_view();
        view->select_all_items(false);
        view->select_item(0, true);
        drop(view, "RURU_NODE_CLIPBOARD_FORMAT", at);
    }
    // The root object grabbed by its body and moved so that its output port lies on the
    // target's middle input port, a little below its middle.
    void dock(RURU_OBJECT* object, RURU_OBJECT* target)
    {
        QRect output;
        object->get_output_port(&output);
        QRect input;
        target->get_input_port(&input, 2);
        const QPoint grab = object->get_rect().center();
        // The object moves as far as the mouse does, so the grab point is shifted by the way from
        // output to input. With a grab at 150,100, the output at 200,100 and the input at 800,300,
        // the shift is 600,202 and the drag ends at 750,302.
        const QPoint to = grab + input.center() - output.center() + QPoint(0, 2);
        hover(grab);
        // The open hand shows that the centre takes hold of the body; on a port the cursor is a
        // cross, and the drag would pull a wire.
        ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::OpenHandCursor));
        gesture(grab, {(grab + to) / 2, to});
        process();
    }
    // The next Object Properties dialog takes the type and is accepted; without a type it is
    // accepted as it opened.
    static void answer_properties(RURU_OBJECT::RURU_OBJECT_TYPE type)
    {
        // The dialog is modal and blocks the key press that opens it, so the answer is queued
        // beforehand and runs in the dialog's own event loop. Nothing may process events between
        // this call and that key: the timer would fire with no dialog open and the assertion would
        // fail.
        QTimer::singleShot(0, [type] {
            auto* dialog = qobject_cast<RURU_OBJECT_PROPERTIES_DLG*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            if (type != RURU_OBJECT::RURU_UNKNOWN_OBJECT)
                dialog->get_type_combo()->setCurrentIndex(dialog->get_type_combo()->findData(int(type)));
            dialog->accept();
        });
    }
    // Returns null if there is none. A second match is reported as a failure but does not stop the
    // search, and the last one found is returned.
    RURU_OBJECT* only(RURU_OBJECT::RURU_OBJECT_TYPE type) const
    {
        RURU_OBJECT* found = nullptr;
        for (RURU_OBJECT* object : objects()) {
            if (object->get_type() != type)
                continue;
            EXPECT_EQ(found, nullptr) << "more than one of type " << type;
            found = object;
        }
        return found;
    }

};

// A condition whose stored expression cannot be rebuilt shows the Result alone. An object
// wired onto the Result in any way, then deleted or undone, leaves the Result as it opened,
// wherever the object stood when it was wired in: the save writes the stored expression.
TEST_F(CanvasResultTest, AnObjectWiredOntoTheResultAndTakenAwayAgainKeepsTheStoredExpression)
{
    // 'a' within 201 pairs of parentheses. The test relies on this being too much to rebuild, and
    // kept() and is_leaf() confirm that after each opening.
    const std::string expression = std::string(201, '(') + "'a'" + std::string(201, ')');
    // Level 2 holds a detector to copy.
    const std::string source_level =
        "<level index=\"1\" basic=\"0\">" + object(attr("type", "Edge &amp; Level Detector") + attr("name", "copied"))
        + "</level>";
    struct CONDITION {
        const char* what;
        // The number show_level takes. From 0 up it is a trigger level; -3 is the first storage
        // qualifier, whose own index is -3 + 3 = 0.
        int level;
        const char* element;
        std::string levels;
    };
    const CONDITION conditions[] = {
        {"trigger level", 0, "level",
         "<level index=\"0\" basic=\"0\" expression=\"" + expression + "\"/>" + source_level},
        {"storage qualifier", -3, "sq_level",
         "<level index=\"0\" basic=\"0\"/>" + source_level + "<sq_level index=\"0\" basic=\"0\" expression=\""
             + expression + "\"/>"},
    };
    enum WAY { PASTE_ABOVE, PASTE_BELOW, PALETTE, NODE_ROW, DOCK };
    // Indexed by WAY, so both lists must keep the same order.
    const char* const way_names[] = {"paste above the Result's middle", "paste below the Result's middle",
                                     "palette drop", "node-row drop", "dock by mouse"};
    // Two conditions, five ways and two ways back make 20 cases, each with a freshly opened setup.
    for (const CONDITION& condition : conditions)
    for (const WAY way : {PASTE_ABOVE, PASTE_BELOW, PALETTE, NODE_ROW, DOCK})
    for (const bool by_delete : {true, false}) {
        SCOPED_TRACE(by_delete ? "then Delete" : "then Undo");
        SCOPED_TRACE(way_names[way]);
        SCOPED_TRACE(condition.what);
        open_levels(condition.levels, "levels=\"2\" sq=\"1\" flow=\"0\"");
        SDR_TX_TRIGGER* trigger = manager()->get_trigger_nodes(-1);
        // Asks the trigger anew on each call, since the answer changes during a case: true when
        // opened, false once something is wired in, true again at the end.
        const auto kept = [&] {
            return condition.level >= 0 ? trigger->is_trigger_level_adv_condition_kept(condition.level)
                                        : trigger->is_storage_qualifier_level_adv_condition_kept(condition.level + 3);
        };
        // The object to copy comes from another level because the condition under test has to open
        // with the Result alone.
        if (way == PASTE_ABOVE || way == PASTE_BELOW) {
            // Ctrl+C on the detector of level 2.
            ASSERT_TRUE(show_level(1));
            focus();
            RURU_OBJECT* copied = named(QStringLiteral("copied"));
            ASSERT_NE(copied, nullptr);
            click(copied->get_rect().center());
            keys(Qt::Key_C, Qt::ControlModifier);
            ASSERT_EQ(canvas()->get_clipboard().size(), 1);
        }
        ASSERT_TRUE(show_level(condition.level));
        focus();
        ASSERT_TRUE(kept());
        RURU_OBJECT* result = result_object();
        ASSERT_NE(result, nullptr);
        ASSERT_TRUE(result->is_leaf());
        const QRect rect = result->get_rect();
        // A quarter of the height from the centre: with a height of 40 and the centre at y 100,
        // the points lie at 90 and 110. hit_test then confirms that both are still on the Result.
        const QPoint above = rect.center() - QPoint(0, rect.height() / 4);
        const QPoint below = rect.center() + QPoint(0, rect.height() / 4);
        ASSERT_EQ(canvas()->hit_test(above), result);
        ASSERT_EQ(canvas()->hit_test(below), result);
        const auto snapshot_count = [this] { return int(manager()->get_shown_condition()->m_undo_list.size()); };
        // Taken before anything is wired in, so that the Undo branch knows how many states the way
        // added. Docking first drops the detector and then moves it, and can add more than one.
        const int snapshots = snapshot_count();
        switch (way) {
        case PASTE_ABOVE:
        case PASTE_BELOW:
            // Ctrl+V carries no position, so this click is what sets the two paste cases apart.
            click(way == PASTE_ABOVE ? above : below);
            keys(Qt::Key_V, Qt::ControlModifier);
            break;
        case PALETTE:
            drop_detector(below);
            break;
        case NODE_ROW:
            drop_node_row(below);
            break;
        case DOCK: {
            const QPoint spot = rect.center() + QPoint(-400, 250);
            // The spot has to be empty, or the detector could land in an object instead of
            // standing free as a root to be docked.
            ASSERT_EQ(canvas()->hit_test(spot), nullptr);
            drop_detector(spot);
            RURU_OBJECT* free = only(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR);
            ASSERT_NE(free, nullptr);
            ASSERT_TRUE(free->is_root());
            dock(free, result_object());
            break;
        }
        }
        // Fetched again after the edit instead of trusting the pointer from before it.
        result = result_object();
        ASSERT_EQ(result->get_inputs().size(), 1) << "wired onto the Result";
        EXPECT_FALSE(kept());
        if (by_delete) {
            // Depending on the way this is the detector or the node a. It is the Result's only
            // input, so deleting it has to leave the Result alone.
            click(result->get_inputs().first()->get_rect().center());
            keys(Qt::Key_Delete);
        } else {
            // The difference is worked out once, before the first Ctrl+Z. If the list grew from 1
            // to 3, the key is pressed twice.
            for (int steps = snapshot_count() - snapshots; steps > 0; --steps)
                keys(Qt::Key_Z, Qt::ControlModifier);
        }
        ASSERT_EQ(objects().size(), 1) << "the Result alone";
        EXPECT_TRUE(kept());
        const SAVED saved = save(condition.element);
        ASSERT_TRUE(saved.found);
        // The expression has to come back character for character and without objects beside it:
        // the save wrote the stored text, not one built from the diagram.
        EXPECT_EQ(saved.expression.toStdString(), expression);
        EXPECT_EQ(saved.objects, 0);
    }
}

// Every command that gives the selection a parent, with the Result selected, then Undo and
// Redo of it: the Result stays the root of the saved condition. Insert on the Result puts the
// new object before it, in place of the input it had.
TEST_F(CanvasResultTest, NoCommandMakesTheResultAnInput)
{
    const auto at = [](int left, int top) {
        return attr("left", std::to_string(left)) + attr("top", std::to_string(top)) + attr("expanded", "1");
    };
    // Three roots: the Result, which reads node a, the free detector, and an And without inputs
    // that serves as the target for wires, drops and pastes.
    const std::string diagram =
        object(attr("type", RESULT_TYPE) + at(800, 300) + node("a"))
        + object(attr("type", "Edge &amp; Level Detector") + attr("name", "free") + at(300, 600))
        + object(attr("type", "Logical Operator") + attr("logical", "and") + at(300, 100));
    enum COMMAND {
        INSERT_KEY,
        INSERT_MENU,
        INSERT_AFTER_SELECT_ALL,
        APPEND,
        WIRE_DRAG,
        MOVE_DROP,
        COPY_DROP,
        COPY_PASTE,
        CUT_PASTE,
        PROPERTIES,
        MOVE_BY_MOUSE,
    };
    const struct {
        COMMAND command;
        const char* what;
        bool with_free;  // the free detector is selected with the Result
    } commands[] = {
        {INSERT_KEY, "I on the Result", false},
        {INSERT_MENU, "Insert from the canvas's menu on the Result and the free detector", true},
        {INSERT_AFTER_SELECT_ALL, "Select All, then I", false},
        {APPEND, "A on the Result and the free detector", true},
        {WIRE_DRAG, "the free detector's output dragged onto the And, the Result selected too", true},
        {MOVE_DROP, "the selection moved onto the And (Shift drag)", true},
        {COPY_DROP, "the selection copied onto the And (Ctrl drag)", true},
        {COPY_PASTE, "Ctrl+C of the selection, Ctrl+V on the And", true},
        {CUT_PASTE, "Ctrl+X of the selection, Ctrl+V on the And", true},
        {PROPERTIES, "Object Properties of the selection, OK", true},
        {MOVE_BY_MOUSE, "the Result moved by mouse onto the And's input", false},
    };
    for (const auto& each : commands) {
        SCOPED_TRACE(each.what);
        open_diagram(diagram);
        RURU_OBJECT* result = result_object();
        RURU_OBJECT* free = named(QStringLiteral("free"));
        RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        ASSERT_NE(free, nullptr);
        ASSERT_NE(and_gate, nullptr);
        // Counted before the first click, for the check after the switch that something was added.
        const int snapshots = int(root()->m_undo_list.size());
        // The Result clicked, with the free detector Ctrl+clicked (a press that starts a drag
        // and drop that goes nowhere).
        const QPoint on_result = result->get_rect().center();
        const QPoint on_free = free->get_rect().center();
        const QPoint on_and = and_gate->get_rect().center();
        click(on_result);
        if (each.with_free)
            click(on_free, Qt::ControlModifier);
        // The cases mean nothing without the Result in the selection, so this is settled before
        // the command runs.
        ASSERT_TRUE(selected(result_object()));
        ASSERT_EQ(selected(free), each.with_free);
        // The canvas hands its QDrag to m_on_drag, which plays the user's part: it sends enter,
        // move and drop over the And and returns the action the canvas chose as the outcome of the
        // drag.
        const auto drag_selection = [&](Qt::KeyboardModifiers modifiers) {
            // The canvas is its own source here, unlike in the drops from the library and the node
            // list.
            canvas()->set_drop_source_reader([this](const QDropEvent*) { return canvas(); });
            m_on_drag = [&, modifiers](QDrag* drag) {
                const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
                QDragEnterEvent enter(on_and, actions, drag->mimeData(), Qt::LeftButton, modifiers);
                QApplication::sendEvent(canvas(), &enter);
                QDragMoveEvent move(on_and, actions, drag->mimeData(), Qt::LeftButton, modifiers);
                QApplication::sendEvent(canvas(), &move);
                // With Ctrl the canvas answers CopyAction. The Shift drag that moves the selection
                // is answered with LinkAction, not MoveAction.
                EXPECT_EQ(move.dropAction(), modifiers & Qt::ControlModifier ? Qt::CopyAction : Qt::LinkAction);
                QDropEvent dropped(QPointF(on_and), actions, drag->mimeData(), Qt::LeftButton, modifiers);
                QApplication::sendEvent(canvas(), &dropped);
                return move.dropAction();
            };
            // The drag starts on the free detector while the Result is selected too, so the
            // selection that is carried includes the Result.
            hover(on_free, modifiers);
            press(on_free, modifiers);
            release(on_free, modifiers);
            // The hook refers to locals of this round and must not stay behind for a later press.
            m_on_drag = nullptr;
            process();
        };
        switch (each.command) {
        case INSERT_KEY:
        case INSERT_AFTER_SELECT_ALL:
            if (each.command == INSERT_AFTER_SELECT_ALL) {
                // A point 150 right of and below the Result's corner, clear of the three roots, so
                // that the selection checked next comes from Ctrl+A and not from the earlier
                // click.
                click(result->get_rect().bottomRight() + QPoint(150, 150));
                keys(Qt::Key_A, Qt::ControlModifier);
                ASSERT_TRUE(selected(result_object()));
            }
            answer_properties(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR);
            keys(Qt::Key_I);
            break;
        case INSERT_MENU: {
            // Right-click on the Result, Insert from the canvas's menu.
            bool offered = false;
            // Queued before the menu opens, because the open menu runs its own event loop. The
            // dialog's answer is queued only from inside it, right before the key that picks
            // Insert; queued together with this timer it could run while no dialog is open yet.
            QTimer::singleShot(0, [&] {
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                QAction* insert = manager()->get_action(12);
                offered = menu->actions().contains(insert) && insert->isEnabled();
                answer_properties(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
                QTest::keyClick(menu, Qt::Key_I);
            });
            press(on_result, Qt::NoModifier, Qt::RightButton);
            release(on_result, Qt::NoModifier, Qt::RightButton);
            // The context menu event is sent separately after the right button's press and
            // release, with the point both in the canvas and on the screen.
            QContextMenuEvent event(QContextMenuEvent::Mouse, on_result, canvas()->mapToGlobal(on_result));
            QApplication::sendEvent(canvas(), &event);
            process();
            EXPECT_TRUE(offered);
            break;
        }
        case APPEND:
            answer_properties(RURU_OBJECT::RURU_BIT_VALUE_OBJECT);
            keys(Qt::Key_A);
            break;
        case WIRE_DRAG: {
            QRect port;
            free->get_output_port(&port);
            const QPoint from = port.center();
            hover(from);
            ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::CrossCursor));
            gesture(from, {(from + on_and) / 2, on_and});
            process();
            break;
        }
        case MOVE_DROP:
            drag_selection(Qt::ShiftModifier);
            break;
        case COPY_DROP:
            drag_selection(Qt::ControlModifier);
            break;
        case COPY_PASTE:
        case CUT_PASTE:
            keys(each.command == COPY_PASTE ? Qt::Key_C : Qt::Key_X, Qt::ControlModifier);
            // Both objects are selected, yet only the free detector may reach the clipboard.
            ASSERT_EQ(canvas()->get_clipboard().size(), 1) << "the Result is not copied";
            // Selects the And as the target before the paste, in place of the copied selection.
            click(on_and);
            keys(Qt::Key_V, Qt::ControlModifier);
            break;
        case PROPERTIES:
            // No type is passed, so the dialog is accepted as it opened. Even so the check after
            // the switch expects a new undo state.
            answer_properties(RURU_OBJECT::RURU_UNKNOWN_OBJECT);
            keys(Qt::Key_Return, Qt::AltModifier);
            break;
        case MOVE_BY_MOUSE: {
            QRect input;
            and_gate->get_input_port(&input, 2);
            // Brings the middle of the Result's right edge onto the input port. With the centre at
            // 850,320, the right edge at 899 and the port at 300,120, the target is 251,120: a
            // shift of -599,-200, which takes 899,320 to 300,120.
            const QPoint to = on_result + input.center() - QPoint(result->get_rect().right(), on_result.y());
            gesture(on_result, {(on_result + to) / 2, to});
            process();
            break;
        }
        }
        // A command that did nothing would leave the Result a root as well, so the cases count
        // only if a state was added.
        ASSERT_GT(int(root()->m_undo_list.size()), snapshots) << "the command changed the diagram";
        // The keys go to the canvas again once a dialog has closed.
        focus();
        const auto check = [&](const char* when) {
            SCOPED_TRACE(when);
            EXPECT_TRUE(result_object()->is_root());
            const SAVED saved = save("level");
            ASSERT_TRUE(saved.found);
            // Exactly one Result at depth 1. {2} would mean that it became an input, {1, 1} that
            // it was copied, and an empty list that it was lost.
            EXPECT_EQ(saved.result_depths, std::vector<int>{1}) << "the Result is a root of the saved level";
        };
        check("after the command");
        if (each.command == INSERT_KEY) {
            // The new detector stands between the Result and the node it read.
            const QList<RURU_OBJECT*> inputs = result_object()->get_inputs();
            EXPECT_EQ(inputs.size(), 1);
            // value(0) gives null for an empty list, so a missing input shows up as failed checks
            // and not as a crash.
            RURU_OBJECT* inserted = inputs.value(0);
            EXPECT_TRUE(inserted != nullptr && inserted->get_type() == RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR
                        && inserted->get_name() != QStringLiteral("free"));
            if (inserted != nullptr) {
                EXPECT_EQ(inserted->get_inputs().size(), 1);
                EXPECT_EQ(inserted->get_inputs().value(0), named(QStringLiteral("a")));
            }
        }
        keys(Qt::Key_Z, Qt::ControlModifier);
        // Positions count from 0 and Undo does not shorten the list. With 3 states the newest is
        // 2, Undo goes to 3 - 2 = 1 and Redo back to 2. A command that saved two states would
        // still pass here, but the Result must be a root in each state visited.
        EXPECT_EQ(canvas()->get_undo_position(), int(root()->m_undo_list.size()) - 2);
        check("after Undo");
        keys(Qt::Key_Y, Qt::ControlModifier);
        EXPECT_EQ(canvas()->get_undo_position(), int(root()->m_undo_list.size()) - 1);
        check("after Redo");
    }
}

}  // namespace
