// The canvas's clipboard and drops: copy, cut and paste with their anchors and names, node
// rows and library entries dropped onto the canvas or onto an object, the canvas's own drag
// as a move or a copy, and drops from elsewhere, which never replace the diagram.

#include "canvas_fixture.h"

#include "ruru_operator_widget.h"
#include "ruru_view.h"

#include <QAction>
#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTest>
#include <QTreeView>
#include <QXmlStreamReader>

#include <memory>
#include <vector>

using namespace canvas_xml;

namespace {

// Exercises the canvas by putting mouse, key and drag events into it and then reading the object
// list, clipboard, selection and undo list back. Tests that need a node list start with
// open_rows(), which also installs the drag runner; drop() and drop_anyway() then play an outside
// drag as an enter, a move and a drop event. What is dragged is decided by the selection in the
// source widget, since the mime data carries just a format name. Objects are raw pointers owned by
// the diagram, so tests look them up again with find(), named() or of_type() after an edit that
// replaces them.
class CanvasClipboardTest : public CanvasFixture {
protected:
    // One instance whose node list holds a, b, c and the group "bus" of bus[1] and bus[0].
    void open_rows(const std::string& diagram)
    {
        // View rows are addressed by position in this string: a is 0, b is 1, c is 2, the group
        // bus is 3, bus[1] is 4 and bus[0] is 5. Tests pass these numbers to select_item(), so
        // inserting or reordering a row shifts what they select.
        const std::string rows = "<row name=\"a\" type=\"16\"/><row name=\"b\" type=\"16\"/><row name=\"c\" type=\"16\"/>"
                                 "<row name=\"bus\" kind=\"1\" gtype=\"5\"/>"
                                 "<row name=\"bus[1]\" kind=\"3\" type=\"16\"/><row name=\"bus[0]\" kind=\"4\" type=\"16\"/>";
        // The same rows go into the signal set and again into its trigger, while the diagram under
        // test becomes the content of level 0, which is the level shown below.
        const std::string instance =
            "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
            "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">"
            + rows + "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"0\" flow=\"0\">" + rows
            + "<level index=\"0\" basic=\"0\">" + diagram + "</level></trigger></signal_set></instance>";
        open(write_setup("rows.lmx", instance));
        m_frame->resize(1400, 1100);
        m_frame->show();
        process();
        // Editing has to be unlocked before the first drop: under RURU_LOCK_MODE_ALLOW_TRIGGER the
        // canvas refuses node rows, as the last test checks.
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);
        process();
        ASSERT_TRUE(show_level(0));
        // Stands in for the blocking drag loop, so a press that starts a drag returns at once.
        // m_on_drag is looked up when the drag starts, not when the runner is installed, so a test
        // may set it after open_rows(). With no handler the drag ends as if nothing took it.
        canvas()->set_drag_runner([this](QDrag* drag) {
            ++m_drags;
            return m_on_drag ? m_on_drag(drag) : Qt::IgnoreAction;
        });
        focus();
    }
    RURU_VIEW* view() const { return layout()->get_view(); }
    // Drags mime data from the source onto the canvas at a model point (level 10): enter,
    // move, then drop. Answers the drop action the canvas offered at the last move.
    Qt::DropAction drop(QObject* source, QMimeData* data, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                        Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                        bool complete = true)
    {
        // An event built by hand has no drag behind it, so its own source() could not name the
        // widget the drag came from. The reader supplies it instead, and it stays installed until
        // the next call replaces it.
        canvas()->set_drop_source_reader([source](const QDropEvent*) { return source; });
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(canvas(), &enter);
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(canvas(), &move);
        // The offer is read from the move event, because the canvas decides there by position,
        // modifiers and source. IgnoreAction means the canvas refuses this point.
        const Qt::DropAction offered = move.dropAction();
        // As in a real drag, a refused move is followed by no drop. Passing complete as false
        // probes the offer alone and leaves the diagram as it was, which lets one test ask about
        // several points in turn.
        if (complete && offered != Qt::IgnoreAction) {
            QDropEvent dropped(QPointF(at), actions, data, Qt::LeftButton, modifiers);
            QApplication::sendEvent(canvas(), &dropped);
        }
        return offered;
    }
    // A drag that ends with a drop whatever the canvas offered, as a drop may arrive anyway.
    struct OFFER {
        bool accepted;
        Qt::DropAction action;
        bool dropped;
    };
    // Plays the same three events as drop(), but sends the last one even after a refusal. The drop
    // handler therefore has to refuse by itself and cannot lean on the move having been refused.
    // It reports the move's acceptance and action separately from the drop's acceptance.
    OFFER drop_anyway(QObject* source, QMimeData* data, QPoint at)
    {
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        canvas()->set_drop_source_reader([source](const QDropEvent*) { return source; });
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &enter);
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &move);
        QDropEvent dropped(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &dropped);
        return {move.isAccepted(), move.dropAction(), dropped.isAccepted()};
    }
    // Saves the setup and counts the Node objects that hold an object of their own there.
    int saved_nodes_with_inputs()
    {
        const QString file = path("saved.lmx");
        EXPECT_TRUE(manager()->save_document(file.toUtf8().constData()));
        QFile saved(file);
        EXPECT_TRUE(saved.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&saved);
        // One entry per object element that is still open, so the back of the vector is the
        // innermost one. The node flag comes from its type attribute and the holds flag from a
        // nested object element.
        struct OPEN {
            bool node = false;
            bool holds = false;
        };
        std::vector<OPEN> open;
        int found = 0;
        while (!xml.atEnd()) {
            xml.readNext();
            const bool object = xml.name() == QLatin1String("object");
            if (xml.isStartElement() && object) {
                // This runs before the new element is pushed, so back() is still the parent. For
                // an object inside a Node, the Node is marked as holding something and the inner
                // object starts with both flags clear.
                if (!open.empty())
                    open.back().holds = true;
                open.push_back({});
            } else if (xml.isStartElement() && xml.name() == QLatin1String("attr") && !open.empty()
                       && xml.attributes().value("k") == QLatin1String("type")
                       && xml.attributes().value("v") == QLatin1String("Node")) {
                // The innermost open object is the one the attribute belongs to, even when a
                // nested object closed just before it, since closing pops that entry.
                open.back().node = true;
            } else if (xml.isEndElement() && object) {
                // Counting waits for the end tag because the type attribute and the nested object
                // may come in either order. A Node around one plain object adds 1; a Node with
                // nothing inside adds 0.
                found += open.back().node && open.back().holds ? 1 : 0;
                open.pop_back();
            }
        }
        // A parse error also makes atEnd() true, so a broken file would end the loop early with a
        // count that is too low. This check tells that apart from a real zero.
        EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
        return found;
    }
    // Mime data of a drag, kept until the test ends.
    QMimeData* mime(const char* format)
    {
        // The events hold a plain pointer and do not take the data over, so the fixture owns it.
        // Growing the vector moves the unique_ptrs but not the QMimeData they point to, so
        // pointers returned earlier stay valid.
        m_data.push_back(std::make_unique<QMimeData>());
        // The format is registered with an empty payload. That is enough for the canvas to
        // recognise the kind of drag; which rows or entries it brings comes from the source's
        // selection.
        m_data.back()->setData(QString::fromLatin1(format), QByteArray());
        return m_data.back().get();
    }
    QMimeData* node_rows() { return mime("RURU_NODE_CLIPBOARD_FORMAT"); }
    std::vector<std::unique_ptr<QMimeData>> m_data;
    // Keeps the order of objects(). Pasted and dropped objects are appended there, which is why
    // tests take last() as the newest of a type.
    QList<RURU_OBJECT*> of_type(RURU_OBJECT::RURU_OBJECT_TYPE type) const
    {
        QList<RURU_OBJECT*> found;
        for (RURU_OBJECT* object : objects())
            if (object->get_type() == type)
                found << object;
        return found;
    }
    // Tests compare this with a value taken earlier, never with a fixed number, since opening and
    // preparing a diagram may store states of its own.
    int snapshots() const { return int(root()->m_undo_list.size()); }
};

// The Result is the fixed end of the diagram and is left out of a copy, so a selection of just
// that object leaves the clipboard empty. Paste, action 351, must then be greyed out but still
// visible. Copying a node afterwards shows that the same update turns it on again.
TEST_F(CanvasClipboardTest, CopyingOnlyTheResultLeavesPasteDisabled)
{
    open_diagram(result(node("a")));
    canvas()->select(result_object());
    QPoint anchor(10, 10);
    canvas()->copy(&anchor);
    EXPECT_TRUE(canvas()->get_clipboard().isEmpty());
    // The update handler is called by hand, because nothing here opens a menu that would refresh
    // the enabled state.
    canvas()->on_update_edit_paste();
    EXPECT_FALSE(manager()->get_action(351)->isEnabled());
    EXPECT_TRUE(manager()->get_action(351)->isVisible());

    canvas()->select(named(QStringLiteral("a")));
    canvas()->copy(&anchor);
    canvas()->on_update_edit_paste();
    EXPECT_TRUE(manager()->get_action(351)->isEnabled());
}

TEST_F(CanvasClipboardTest, CollapsedOperatorPastesWithItsInputsAndFreshNames)
{
    open_diagram(result(gate("and", node("a") + node("b"))));
    RURU_OBJECT* original = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    original->set_name("logical_0");
    set_expanded(original, false);
    canvas()->select(original);
    QPoint copied_at(0, 0);
    // A copy remembers where its objects lie relative to the anchor. With the anchor at (0, 0) the
    // offset is simply the gate's top left, and each paste must put the copy at the new anchor
    // plus this offset.
    const QPoint offset = *original->get_top_left() - copied_at;
    canvas()->copy(&copied_at);
    // Just the gate is selected, yet three objects are copied: a collapsed operator hides its
    // inputs, so they have to travel with it. An expanded gate is treated differently, as the cut
    // test shows.
    ASSERT_EQ(canvas()->get_clipboard().size(), 3) << "the gate and its hidden inputs";

    const int before = snapshots();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        // The anchors are (400, 600) and (800, 600). Both must be empty canvas, because pasting
        // onto an object tries to wire the copy into it, and the copy would then not be a root.
        QPoint anchor(400 * round, 600);
        ASSERT_EQ(canvas()->hit_test(anchor), nullptr);
        canvas()->paste(&anchor);
        const QList<RURU_OBJECT*> gates = of_type(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        ASSERT_EQ(gates.size(), 1 + round);
        RURU_OBJECT* pasted = gates.last();
        // logical_0 is held by the original, so round 1 gives logical_1. Round 2 pastes the same
        // clipboard and finds both taken, which gives logical_2.
        EXPECT_EQ(pasted->get_name(), QStringLiteral("logical_%1").arg(round));
        EXPECT_EQ(pasted->get_inputs().size(), 2);
        EXPECT_TRUE(pasted->is_root());
        EXPECT_EQ(*pasted->get_top_left(), anchor + offset);
        EXPECT_EQ(canvas()->get_selection(), (QList<RURU_OBJECT*>{pasted})) << "the pasted copy is the selection";
        EXPECT_EQ(snapshots(), before + round);
    }
    EXPECT_EQ(original->get_name(), QStringLiteral("logical_0"));
    // Two original nodes plus two for each of the two pastes make six. Nodes keep the name of the
    // signal they stand for, so several may share one.
    EXPECT_EQ(of_type(RURU_OBJECT::RURU_NODE_OBJECT).size(), 6) << "node names are never made unique";
}

// A pasted copy whose name another object already holds is renamed with the lowest number of
// its kind that no object holds, a node's name included, the last pasted first.
TEST_F(CanvasClipboardTest, PastedCopiesTakeTheLowestFreeNumberOfTheirKind)
{
    open_diagram(result(""));
    // Moves the Result away from the paste anchor at (400, 100), so that the copies are not wired
    // into it.
    place(result_object(), QPoint(900, 700));
    const QList<RURU_OBJECT*> copied{make(RURU_OBJECT::RURU_BUS_VALUE_OBJECT, QPoint(100, 100), "bus_value_0"),
                                     make(RURU_OBJECT::RURU_BUS_VALUE_OBJECT, QPoint(100, 150), "bus_value_2"),
                                     make(RURU_OBJECT::RURU_LOGICAL_OPERATOR, QPoint(100, 200), "logical_1"),
                                     make(RURU_OBJECT::RURU_COMPARISON_OPERATOR, QPoint(100, 280), "kept")};
    // A node holding a name of the bus value pattern. It is not copied, but it blocks number 3,
    // which is why round 1 goes from bus_value_1 straight to bus_value_4.
    make(RURU_OBJECT::RURU_NODE_OBJECT, QPoint(100, 400), "bus_value_3");
    settle();
    canvas()->save_undo_state(true);
    for (RURU_OBJECT* object : objects())
        set_selected(object, copied.contains(object));
    QPoint copied_at(100, 100);
    canvas()->copy(&copied_at);
    // In round 1 the last copy is named first: kept becomes comparison_0, logical_1 becomes
    // logical_0, bus_value_2 takes the free 1, and bus_value_0 finds 0 to 3 taken and gets 4. In
    // round 2 the names of round 1 are taken as well, so the same order gives comparison_1,
    // logical_2, bus_value_5 and bus_value_6.
    const QStringList rounds[] = {
        {"bus_value_4", "bus_value_1", "logical_0", "comparison_0"},
        {"bus_value_6", "bus_value_5", "logical_2", "comparison_1"},
    };
    for (const QStringList& names : rounds) {
        SCOPED_TRACE(names.join(' ').toStdString());
        // New objects are appended, so those from this index on are the ones this paste made, in
        // clipboard order and not in the order they were named.
        const int first = int(objects().size());
        QPoint anchor(400, 100);
        canvas()->paste(&anchor);
        QStringList pasted;
        for (int i = first; i < objects().size(); ++i)
            pasted << objects().at(i)->get_name();
        EXPECT_EQ(pasted, names);
    }
    for (RURU_OBJECT* object : copied)
        EXPECT_TRUE(copied.contains(named(object->get_name()))) << "the copied keep their names";
}

TEST_F(CanvasClipboardTest, CutDeletesAndPastesBack)
{
    open_diagram(result(gate("and", node("a") + node("b"))));
    place(result_object(), QPoint(500, 250));
    settle();
    RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    canvas()->select(and_gate);
    QPoint anchor(0, 0);
    canvas()->cut(&anchor);
    // Cutting an expanded gate removes the gate alone. Its inputs lose their parent and become
    // roots, in contrast to the collapsed gate, which takes its inputs into the clipboard.
    EXPECT_TRUE(named(QStringLiteral("a"))->is_root()) << "the inputs of an expanded gate stay";
    EXPECT_TRUE(of_type(RURU_OBJECT::RURU_LOGICAL_OPERATOR).isEmpty());
    // Pasted onto the Result, the copy becomes its input again.
    QRect rect = result_object()->get_rect();
    // The Result lost its one input with the cut, so it has room again and the paste wires the
    // gate in. On a full Result the copy would stay free.
    QPoint on_result = rect.center();
    canvas()->paste(&on_result);
    ASSERT_EQ(result_object()->get_inputs().size(), 1);
    EXPECT_EQ(result_object()->get_inputs().first()->get_type(), RURU_OBJECT::RURU_LOGICAL_OPERATOR);
}

// Edit > Cut and Edit > Paste from the menu bar: the mouse is on the menu when Cut runs, so
// the cut is anchored where the user last clicked on the canvas, as Copy is, and the paste
// lands at the next click, not a menu's distance away from it.
TEST_F(CanvasClipboardTest, MenuBarCutAndPasteLandTheObjectAtTheClick)
{
    // The menu bar's Edit menu, opened: its entries are enabled as it shows.
    const auto choose = [this](int action) {
        // The signal is emitted by hand on the menus that hold the action, so their handlers
        // refresh its enabled state. Without it a stale disabled action would ignore trigger() and
        // the test would paste nothing.
        for (QMenu* menu : m_frame->findChildren<QMenu*>())
            if (menu->actions().contains(manager()->get_action(action)))
                QMetaObject::invokeMethod(menu, "aboutToShow");
        manager()->get_action(action)->trigger();
    };
    // Action 106 is Cut and 69 is Copy. Both run through the same steps, as they must share the
    // rule for the anchor.
    for (const int action : {106, 69}) {
        SCOPED_TRACE(action == 106 ? "Cut" : "Copy");
        open_diagram(result(gate("and", node("a") + node("b"))));
        place(result_object(), QPoint(500, 250));
        settle();
        RURU_OBJECT* gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        const QPoint on_gate = gate->get_rect().center();
        gesture(on_gate, {});
        // Puts the real cursor far from the gate. If the command took its anchor from the cursor,
        // the paste would be off by the distance from the menu bar to the gate.
        QCursor::setPos(m_frame->mapToGlobal(QPoint(60, 10)));  // on the menu bar
        choose(action);
        const QPoint empty(300, 600);
        gesture(empty, {});
        choose(351);
        process();
        const QList<RURU_OBJECT*> gates = of_type(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        ASSERT_FALSE(gates.isEmpty());
        // The anchor was the gate's centre and the paste goes to the next click, so that centre
        // should land on (300, 600). After Copy there are two gates and after Cut one; last() is
        // the pasted one in both.
        EXPECT_TRUE(gates.last()->get_rect().contains(empty))
            << "pasted at " << gates.last()->get_rect().x() << "," << gates.last()->get_rect().y();
    }
}

TEST_F(CanvasClipboardTest, NodeRowsDropAsNodesOrAsOneBusUnderAComparison)
{
    open_rows(result(std::string()));
    RURU_OBJECT* comparison = make(RURU_OBJECT::RURU_COMPARISON_OPERATOR, QPoint(400, 200));
    comparison->set_library_type(RURU_OBJECT::RURU_LIBRARY_EQUALITY);
    // Clears whatever the view had selected, so that rows 0 to 2, the nodes a, b and c, are all
    // that is dragged.
    view()->select_all_items(false);
    for (int row : {0, 1, 2})
        view()->select_item(row, true);

    // On empty space: three selected nodes stacked 30 apart at the drop point.
    const QPoint empty(100, 500);
    ASSERT_EQ(canvas()->hit_test(empty), nullptr);
    // The offered action tells the two outcomes apart: CopyAction where new free objects will be
    // placed, LinkAction where the drop will be wired into the object below.
    EXPECT_EQ(drop(view(), node_rows(), empty), Qt::CopyAction);
    QList<RURU_OBJECT*> nodes = of_type(RURU_OBJECT::RURU_NODE_OBJECT);
    ASSERT_EQ(nodes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        // With the drop at (100, 500) the three nodes stand at y 500, 530 and 560, in row order.
        EXPECT_EQ(*nodes.at(i)->get_top_left(), empty + QPoint(0, 30 * i));
        EXPECT_TRUE(selected(nodes.at(i)));
    }

    // On the comparison: gathered into one new Bus, the comparison's input.
    const QRect rect = comparison->get_rect();
    const QPoint on_comparison = rect.center();
    // The comparison's input takes one object of bus width, so three single bits cannot be wired
    // separately. They are collected as inputs of one Bus in row order, and that Bus uses up just
    // one input of the comparison.
    EXPECT_EQ(drop(view(), node_rows(), on_comparison), Qt::LinkAction);
    ASSERT_EQ(comparison->get_inputs().size(), 1);
    RURU_OBJECT* bus = comparison->get_inputs().first();
    EXPECT_EQ(bus->get_type(), RURU_OBJECT::RURU_BUS_OBJECT);
    QStringList names;
    for (RURU_OBJECT* input : bus->get_inputs())
        names << input->get_name();
    EXPECT_EQ(names, (QStringList{"a", "b", "c"}));
    EXPECT_EQ(bus->get_name(), QStringLiteral("bus_0"));
    EXPECT_EQ(of_type(RURU_OBJECT::RURU_BUS_OBJECT).size(), 1);
    // Paste repeats the drop.
    EXPECT_EQ(canvas()->get_clipboard().size(), 3);
}

// Single bits pasted onto an operator's bus input join one new Bus, in the order of their heights
// from the top (equal heights as the sort leaves them: a few in the order they came, many shuffled),
// the copies whose names are taken renamed as they join.
TEST_F(CanvasClipboardTest, BitsPastedOntoABusInputJoinOneBusInOrderAndNamed)
{
    struct BIT {
        RURU_OBJECT::RURU_OBJECT_TYPE type;
        const char* name;
        QPoint at;
    };
    // Builds unnamed bits side by side, 130 apart, all at y 300. With equal heights the expected
    // order depends on nothing but how the sort treats ties.
    const auto row = [](RURU_OBJECT::RURU_OBJECT_TYPE type, int count) {
        std::vector<BIT> bits;
        for (int i = 0; i < count; ++i)
            bits.push_back({type, "", QPoint(100 + 130 * i, 300)});
        return bits;
    };
    // Names follow the copied order while positions follow height, so the two can differ. In "bit
    // values" the originals hold 0 to 3, so the copies get 4, 5, 6 and 7 as listed; sorted by y
    // 50, 150, 250 and 350 they read 6, 5, 4, 7. This naming runs first to last, unlike a paste
    // onto empty canvas. The expected 20-bit list fixes the exact order the sort leaves for ties,
    // so a change of sort can change it.
    const struct {
        const char* what;
        std::vector<BIT> bits;
        QStringList inputs;
        QString bus;
    } cases[] = {
        {"node bits",
         {{RURU_OBJECT::RURU_NODE_OBJECT, "c", QPoint(100, 300)},
          {RURU_OBJECT::RURU_NODE_OBJECT, "a", QPoint(100, 100)},
          {RURU_OBJECT::RURU_NODE_OBJECT, "b", QPoint(100, 200)}},
         {"a", "b", "c"},
         "bus_1"},
        {"bit values",
         {{RURU_OBJECT::RURU_BIT_VALUE_OBJECT, "bit_value_0", QPoint(100, 250)},
          {RURU_OBJECT::RURU_BIT_VALUE_OBJECT, "bit_value_3", QPoint(100, 150)},
          {RURU_OBJECT::RURU_BIT_VALUE_OBJECT, "bit_value_1", QPoint(100, 50)},
          {RURU_OBJECT::RURU_BIT_VALUE_OBJECT, "", QPoint(100, 350)}},
         {"bit_value_6", "bit_value_5", "bit_value_4", "bit_value_7"},
         "bus_1"},
        {"logical operators",
         {{RURU_OBJECT::RURU_LOGICAL_OPERATOR, "logical_1", QPoint(100, 300)},
          {RURU_OBJECT::RURU_LOGICAL_OPERATOR, "", QPoint(100, 100)},
          {RURU_OBJECT::RURU_LOGICAL_OPERATOR, "kept", QPoint(100, 200)}},
         {"logical_3", "logical_4", "logical_2"},
         "bus_1"},
        {"a mix",
         {{RURU_OBJECT::RURU_LOGICAL_OPERATOR, "logical_0", QPoint(100, 100)},
          {RURU_OBJECT::RURU_NODE_OBJECT, "a", QPoint(100, 300)},
          {RURU_OBJECT::RURU_BIT_VALUE_OBJECT, "bit_value_0", QPoint(100, 200)},
          {RURU_OBJECT::RURU_BIT_VALUE_OBJECT, "", QPoint(100, 400)}},
         {"logical_1", "bit_value_2", "a", "bit_value_3"},
         "bus_1"},
        {"16 at one height", row(RURU_OBJECT::RURU_BIT_VALUE_OBJECT, 16),
         {"bit_value_16", "bit_value_17", "bit_value_18", "bit_value_19", "bit_value_20", "bit_value_21",
          "bit_value_22", "bit_value_23", "bit_value_24", "bit_value_25", "bit_value_26", "bit_value_27",
          "bit_value_28", "bit_value_29", "bit_value_30", "bit_value_31"},
         "bus_1"},
        {"20 at one height", row(RURU_OBJECT::RURU_BIT_VALUE_OBJECT, 20),
         {"bit_value_20", "bit_value_39", "bit_value_37", "bit_value_21", "bit_value_22", "bit_value_23",
          "bit_value_24", "bit_value_25", "bit_value_26", "bit_value_27", "bit_value_28", "bit_value_29",
          "bit_value_30", "bit_value_31", "bit_value_32", "bit_value_33", "bit_value_34", "bit_value_35",
          "bit_value_36", "bit_value_38"},
         "bus_1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_diagram(result(""));
        place(result_object(), QPoint(900, 900));
        // Takes the name bus_0 in advance, so the Bus created by the paste has to be bus_1 in each
        // case.
        make(RURU_OBJECT::RURU_BUS_OBJECT, QPoint(600, 900), "bus_0");
        RURU_OBJECT* comparison = make(RURU_OBJECT::RURU_COMPARISON_OPERATOR, QPoint(700, 100));
        comparison->set_library_type(RURU_OBJECT::RURU_LIBRARY_EQUALITY);
        QList<RURU_OBJECT*> copied;
        for (const BIT& bit : c.bits)
            copied << make(bit.type, bit.at, bit.name);
        settle();
        // The bits made without a name get one before they are copied. In "logical operators" the
        // unnamed one takes logical_0 beside logical_1, so the copies start at logical_2.
        canvas()->generate_names_for_unnamed_objects();
        canvas()->save_undo_state(true);
        for (RURU_OBJECT* object : objects())
            set_selected(object, copied.contains(object));
        QPoint copied_at(100, 100);
        canvas()->copy(&copied_at);
        ASSERT_EQ(canvas()->get_clipboard().size(), c.bits.size());
        QPoint on_comparison = comparison->get_rect().center();
        // The paste must really hit the comparison. A miss would leave the bits free on the
        // canvas, and the checks below would fail for the wrong reason.
        ASSERT_EQ(canvas()->hit_test(on_comparison), comparison);
        canvas()->paste(&on_comparison);
        // One input, however many bits were pasted: the new Bus is wired in and the bits hang
        // below it.
        ASSERT_EQ(comparison->get_inputs().size(), 1);
        RURU_OBJECT* bus = comparison->get_inputs().first();
        EXPECT_EQ(bus->get_type(), RURU_OBJECT::RURU_BUS_OBJECT);
        QStringList inputs;
        for (RURU_OBJECT* input : bus->get_inputs())
            inputs << input->get_name();
        EXPECT_EQ(inputs.join(' ').toStdString(), c.inputs.join(' ').toStdString());
        EXPECT_EQ(bus->get_name().toStdString(), c.bus.toStdString());
    }
}

TEST_F(CanvasClipboardTest, GroupRowDropsAsABus)
{
    // Row 3 is the group, 4 and 5 its members. The group alone brings both members in a collapsed
    // Bus with the members unselected. If member rows are selected too, just those come along, and
    // the Bus is expanded with them selected: rows 3 and 5 give a Bus holding bus[0] alone.
    const struct {
        const char* what;
        std::vector<int> rows;
        int expanded;
        QStringList members;
        bool members_selected;
    } cases[] = {
        {"two members", {3, 4, 5}, 1, {"bus[1]", "bus[0]"}, true},
        {"group alone", {3}, 0, {"bus[1]", "bus[0]"}, false},
        {"one member", {3, 5}, 1, {"bus[0]"}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_rows(result(std::string()));
        view()->select_all_items(false);
        for (int row : c.rows)
            view()->select_item(row, true);
        drop(view(), node_rows(), QPoint(100, 500));
        const QList<RURU_OBJECT*> buses = of_type(RURU_OBJECT::RURU_BUS_OBJECT);
        ASSERT_EQ(buses.size(), 1);
        RURU_OBJECT* bus = buses.first();
        EXPECT_EQ(bus->get_bus_name(), QStringLiteral("bus"));
        EXPECT_EQ(bus->m_property[RURU_INT_EXPANDED], c.expanded);
        QStringList names;
        for (RURU_OBJECT* input : bus->get_inputs()) {
            names << input->get_name();
            EXPECT_EQ(selected(input), c.members_selected);
        }
        EXPECT_EQ(names, c.members);
        EXPECT_TRUE(selected(bus));
    }
}

TEST_F(CanvasClipboardTest, PaletteGroupDropsEveryEntryStacked)
{
    open_diagram(result(std::string()));
    RURU_OPERATOR_WIDGET palette(nullptr);
    QTreeView* tree = palette.get_tree();
    QStandardItemModel* model = palette.get_model();
    QModelIndex group;
    // Finds the group by its caption, so the test does not depend on where it stands in the
    // palette.
    for (int row = 0; row < model->rowCount(); ++row)
        if (model->index(row, 0).data().toString() == QLatin1String("Input Objects"))
            group = model->index(row, 0);
    ASSERT_TRUE(group.isValid());
    // The parent row alone is selected and none of its children, yet the drop must bring each
    // child entry.
    tree->selectionModel()->select(group, QItemSelectionModel::Select);
    QMimeData* data = mime("application/x-qstandarditemmodeldatalist");
    const QPoint at(100, 300);
    EXPECT_EQ(drop(tree, data, at), Qt::CopyAction);
    // Bit Value, Bus Value and Bus, each its height plus 10 below the one before.
    const RURU_OBJECT::RURU_OBJECT_TYPE types[] = {RURU_OBJECT::RURU_BIT_VALUE_OBJECT, RURU_OBJECT::RURU_BUS_VALUE_OBJECT,
                                                   RURU_OBJECT::RURU_BUS_OBJECT};
    // Follows the stacking by adding up real heights. The first entry stands at y 300; if it is h
    // tall, the second is expected at 300 + h + 10. The heights are read from the dropped objects,
    // so a changed size does not break the test.
    int y = at.y();
    for (RURU_OBJECT::RURU_OBJECT_TYPE type : types) {
        const QList<RURU_OBJECT*> found = of_type(type);
        ASSERT_EQ(found.size(), 1) << type;
        EXPECT_EQ(*found.first()->get_top_left(), QPoint(at.x(), y)) << type;
        EXPECT_TRUE(selected(found.first()));
        EXPECT_FALSE(found.first()->get_name().isEmpty());
        y += found.first()->get_height() + 10;
    }

    // One child of a group alone: just that entry.
    tree->selectionModel()->clearSelection();
    tree->selectionModel()->select(model->index(0, 0, group), QItemSelectionModel::Select);
    drop(tree, mime("application/x-qstandarditemmodeldatalist"), QPoint(400, 600));
    // The first drop left one of each type, so a second Bit Value and still a single Bus show that
    // the child came without its siblings.
    EXPECT_EQ(of_type(RURU_OBJECT::RURU_BIT_VALUE_OBJECT).size(), 2);
    EXPECT_EQ(of_type(RURU_OBJECT::RURU_BUS_OBJECT).size(), 1);
}

// Runs each kind of target against three ways of bringing in an object. Where the target can take
// one more, all three wire it in. Where it cannot, a drop is refused and adds nothing, while a
// paste still makes a copy but leaves it free. In both cases the target's existing inputs must
// stay as they are.
TEST_F(CanvasClipboardTest, DropsAndPastesWireOnlyIntoAFreeInput)
{
    enum SOURCE { PALETTE, NODE_ROW, PASTE };
    const char* const source_names[] = {"palette detector", "node row", "Ctrl+C, Ctrl+V"};
    RURU_OPERATOR_WIDGET palette(nullptr);
    QTreeView* tree = palette.get_tree();
    const QModelIndex detector = palette.get_model()->index(0, 0);
    ASSERT_EQ(detector.data().toString(), QStringLiteral("Edge & Level Detector"));
    for (const TARGET_CASE& t : TARGET_CASES)
    for (const SOURCE source : {PALETTE, NODE_ROW, PASTE}) {
        SCOPED_TRACE(source_names[source]);
        SCOPED_TRACE(t.what);
        open_rows(target_diagram(t.kind));
        RURU_OBJECT* target = build_target(t.kind, QPoint(400, 200));
        // The source for the paste case, placed well below the target. It is made in all cases, so
        // it is already part of the count taken before the action.
        RURU_OBJECT* copied = make(RURU_OBJECT::RURU_NODE_OBJECT, QPoint(100, 650), "c");
        settle();
        const QRect rect = target->get_rect();
        const QPoint at = rect.center();
        ASSERT_EQ(canvas()->hit_test(at), target);
        const QList<RURU_OBJECT*> inputs = target->get_inputs();
        // Taken after the setup and before the action. The inputs are kept as a list of pointers,
        // so the comparison at the end also notices one input swapped for another.
        const qsizetype count = objects().size();
        if (source == PASTE) {
            // Click the node, copy, click the target, paste: the paste lands where the click was.
            const QRect copied_rect = copied->get_rect();
            gesture(copied_rect.center(), {});
            process();
            QTest::keyClick(canvas(), Qt::Key_C, Qt::ControlModifier);
            process();
            ASSERT_EQ(canvas()->get_clipboard().size(), 1);
            gesture(at, {});
            process();
            QTest::keyClick(canvas(), Qt::Key_V, Qt::ControlModifier);
            process();
            // When the copy is wired in, more than one object may appear, since a single bit can
            // get a new Bus around it. The exact count of one is therefore checked just for the
            // refused case.
            ASSERT_GT(objects().size(), count) << "pasted";
            if (!t.takes_one_more) {
                EXPECT_EQ(objects().size(), count + 1);
                EXPECT_TRUE(objects().last()->is_root()) << "a free copy";
            }
        } else {
            QObject* from = nullptr;
            QMimeData* data = nullptr;
            if (source == PALETTE) {
                // The palette lives across all cases, so its selection is reset each time.
                tree->selectionModel()->clearSelection();
                tree->selectionModel()->select(detector, QItemSelectionModel::Select);
                from = tree;
                data = mime("application/x-qstandarditemmodeldatalist");
            } else {
                view()->select_all_items(false);
                view()->select_item(2, true);
                from = view();
                data = node_rows();
            }
            // Uses the variant that always sends the drop, since the refused cases must prove that
            // the drop handler adds nothing either.
            const OFFER offer = drop_anyway(from, data, at);
            EXPECT_EQ(offer.accepted, t.takes_one_more) << "the drag shows a drop only where it may go";
            EXPECT_EQ(offer.action, t.takes_one_more ? Qt::LinkAction : Qt::IgnoreAction);
            EXPECT_EQ(offer.dropped, t.takes_one_more);
            if (!t.takes_one_more)
                EXPECT_EQ(objects().size(), count) << "a drop that arrives anyway adds nothing";
        }
        if (t.takes_one_more)
            EXPECT_EQ(target->get_inputs().size(), inputs.size() + 1) << "still wired in";
        else
            EXPECT_EQ(target->get_inputs(), inputs) << "no input changes";
        EXPECT_FALSE(any_overfilled());
        // A Node has no inputs, so a saved Node that contains another object means something was
        // wired below it. Reading the file back checks this in what is stored, not just in the
        // live objects.
        EXPECT_EQ(saved_nodes_with_inputs(), 0);
    }
}

// A node cut from one condition and pasted into another whose list does not hold it is flagged
// there, as the user pastes it: a storage qualifier's condition sees the storage-qualifier
// inputs, a trigger level's the nodes tapped for triggering. The flagged condition saves no
// expression that reads the node.
TEST_F(CanvasClipboardTest, PastedNodeTheConditionCannotSeeIsFlagged)
{
    // t is tapped for triggering only, s is a storage-qualifier input only, ts is both.
    const std::string rows = "<row name=\"t\" type=\"16\"/><row name=\"s\" type=\"16\" capture=\"1\" sq_input=\"1\"/>"
                             "<row name=\"ts\" type=\"16\" sq_input=\"1\"/>";
    constexpr int LEVEL = 0;
    // The number show_level() takes for the storage qualifier's condition, as 0 is the number for
    // the first trigger level.
    constexpr int QUALIFIER = -3;
    const struct {
        const char* node;
        int from;
        int to;
        bool flagged;
    } cases[] = {
        {"t", LEVEL, QUALIFIER, true},
        {"ts", LEVEL, QUALIFIER, false},
        {"s", QUALIFIER, LEVEL, true},
        {"ts", QUALIFIER, LEVEL, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.node) + (c.from == LEVEL ? ", level to qualifier" : ", qualifier to level"));
        const std::string source = result(node(c.node));
        const std::string empty = result(std::string());
        // Both conditions exist from the start, but just the one the node is cut from holds it.
        // The other has a bare Result, so its single input is free for the paste.
        const std::string conditions =
            "<level index=\"0\" basic=\"0\">" + (c.from == LEVEL ? source : empty) + "</level>"
            + "<sq_level index=\"0\" basic=\"0\">" + (c.from == LEVEL ? empty : source) + "</sq_level>";
        open(write_setup("sq.lmx", "<instance name=\"lumi_0\" version=\"3\" active_set=\"set_1\" active_trigger=\"trig_1\">"
                                   "<signal_set name=\"set_1\" clock=\"clk\" depth=\"128\" ram=\"0\">" + rows
                                   + "<trigger name=\"trig_1\" position=\"1\" levels=\"1\" sq=\"1\" flow=\"0\">" + rows
                                   + conditions + "</trigger></signal_set></instance>"));
        m_frame->resize(1400, 1100);
        m_frame->show();
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);
        process();

        // Click the node, cut; show the other condition, click its Result, paste.
        ASSERT_TRUE(show_level(c.from));
        focus();
        RURU_OBJECT* cut = named(QString::fromLatin1(c.node));
        ASSERT_NE(cut, nullptr);
        gesture(cut->get_rect().center(), {});
        process();
        QTest::keyClick(canvas(), Qt::Key_X, Qt::ControlModifier);
        process();
        // The node must be gone from its first condition. Otherwise the saved file could hold its
        // expression from there, and the search at the end would say nothing about the paste.
        ASSERT_EQ(named(QString::fromLatin1(c.node)), nullptr) << "cut";
        ASSERT_TRUE(show_level(c.to));
        focus();
        gesture(result_object()->get_rect().center(), {});
        process();
        QTest::keyClick(canvas(), Qt::Key_V, Qt::ControlModifier);
        process();
        // Flagging does not block the paste: the node is wired in even where the condition cannot
        // see it, and the error and the saved text carry the difference.
        ASSERT_EQ(result_object()->get_inputs().size(), 1) << "pasted into the Result";
        EXPECT_EQ(result_object()->get_inputs().first()->get_name(), QString::fromLatin1(c.node));

        // Renders the canvas at once, so that the error is read after a completed paint and not
        // while one is still pending.
        canvas()->grab();
        EXPECT_EQ(canvas()->get_error_type(),
                  c.flagged ? RURU_OBJECT::RURU_INVALID_NODE_NAME : RURU_OBJECT::RURU_NO_ERROR);
        EXPECT_EQ(RURU_OBJECT_WIDGET::get_error_message(canvas()->get_error_type()).toStdString(),
                  c.flagged ? "The node name specified is invalid." : "");
        const QString file = path("pasted.lmx");
        ASSERT_TRUE(manager()->save_document(file.toUtf8().constData()));
        QFile saved(file);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(saved.readAll());
        // Searches the whole file for the node as an expression. For t moved to the qualifier,
        // expression="'t'" must be absent; for ts, which both conditions see, expression="'ts'"
        // must be there.
        EXPECT_EQ(text.contains(QStringLiteral("expression=\"'%1'\"").arg(QLatin1String(c.node))), !c.flagged);
    }
}

TEST_F(CanvasClipboardTest, OwnDragMovesWithShiftAndCopiesWithout)
{
    // Collapsed or expanded, the gate carries its inputs along.
    for (const bool shown : {false, true})
    for (const bool shift : {true, false}) {
        SCOPED_TRACE(shift ? "move" : "copy");
        SCOPED_TRACE(shown ? "expanded" : "collapsed");
        open_rows(result(gate("and", node("a") + node("b"))));
        place(result_object(), QPoint(500, 250));
        settle();
        RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        // Taken off the Result, the gate is a root with its two inputs below it, so the counts and
        // positions that follow concern this one group.
        and_gate->detach(nullptr);
        set_expanded(and_gate, shown);
        settle();
        canvas()->save_undo_state(true);
        const int count = int(objects().size());
        const int before = snapshots();
        const QPoint gate_at = *and_gate->get_top_left();
        // A point inside the gate, away from its corner. Its distance from the gate's top left is
        // what the drop has to preserve.
        const QPoint grab = and_gate->get_rect().topLeft() + QPoint(50, 60);
        const QPoint target(150, 550);
        ASSERT_EQ(canvas()->hit_test(target), nullptr);
        const QPoint input_at = and_gate->get_inputs().first()->get_rect().center();
        if (shown)
            ASSERT_EQ(canvas()->hit_test(input_at), and_gate->get_inputs().first());
        Qt::DropAction offered = Qt::IgnoreAction;
        // Runs inside press(), at the point where a real drag loop would run, so the canvas's own
        // drag is still active while these events arrive. It captures locals of this round by
        // reference and must not outlive it.
        m_on_drag = [&](QDrag* drag) {
            EXPECT_EQ(drag->source(), canvas());
            // Over the dragged object itself nothing is offered, nor over its shown inputs.
            EXPECT_EQ(drop(canvas(), drag->mimeData(), grab, Qt::NoModifier, Qt::CopyAction | Qt::MoveAction, false),
                      Qt::IgnoreAction);
            if (shown)
                EXPECT_EQ(drop(canvas(), drag->mimeData(), input_at, Qt::NoModifier, Qt::CopyAction | Qt::MoveAction,
                               false),
                          Qt::IgnoreAction);
            // Shift on the drag events is what decides between move and copy. The press that
            // starts the drag uses Ctrl in both cases and has no say in it.
            offered = drop(canvas(), drag->mimeData(), target, shift ? Qt::ShiftModifier : Qt::NoModifier,
                           Qt::CopyAction | Qt::MoveAction);
            return offered;
        };
        // Shift or Ctrl over an object gives the arrow: the press starts a drag and drop.
        hover(grab, Qt::ControlModifier);
        ASSERT_EQ(RURU_OBJECT_WIDGET::m_object_widget_cursor, int(Qt::ArrowCursor));
        press(grab, Qt::ControlModifier);
        release(grab, Qt::ControlModifier);
        EXPECT_EQ(m_drags, 1);
        // The canvas offers MoveAction for a copy too, so the action cannot tell the two apart;
        // the object counts below do.
        EXPECT_EQ(offered, Qt::MoveAction);
        EXPECT_TRUE(canvas()->get_drag_array().isEmpty()) << "the drag's copy of the diagram ends with it";
        EXPECT_FALSE(canvas()->is_drag_active());
        const QList<RURU_OBJECT*> gates = of_type(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
        EXPECT_EQ(gates.size(), shift ? 1 : 2);
        // A copy adds the gate and its two inputs, three objects. A move leaves the total
        // unchanged, even if the objects are new ones, which is why the gate is looked up again by
        // type.
        EXPECT_EQ(int(objects().size()), shift ? count : count + 3);
        EXPECT_EQ(snapshots(), before + 1) << "one undo step";
        RURU_OBJECT* dropped = gates.last();
        EXPECT_EQ(dropped->get_inputs().size(), 2);
        // No input stays behind as a root of its own.
        for (RURU_OBJECT* node_object : of_type(RURU_OBJECT::RURU_NODE_OBJECT))
            EXPECT_NE(node_object->get_parent(), nullptr) << node_object->get_name().toStdString();
        // The vector from the gate's top left to the grab point is taken off the target. If that
        // vector is (50, 60), the drop at (150, 550) puts the gate at (100, 490).
        EXPECT_EQ(*dropped->get_top_left(), target - (grab - gate_at)) << "it keeps its offset from the mouse";
        if (shift) {
            // Undo puts the gate back where it stood, alone.
            focus();
            canvas()->on_edit_undo();
            const QList<RURU_OBJECT*> back = of_type(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
            ASSERT_EQ(back.size(), 1);
            EXPECT_EQ(*back.first()->get_top_left(), gate_at);
            EXPECT_EQ(back.first()->get_inputs().size(), 2);
            EXPECT_EQ(int(objects().size()), count);
        }
        // The handler refers to variables that end with this round, so it is dropped before the
        // next one opens a diagram. The counter restarts because each round expects exactly one
        // drag.
        m_on_drag = nullptr;
        m_drags = 0;
    }
}

TEST_F(CanvasClipboardTest, ForeignDropsNeverReplaceTheDiagram)
{
    open_diagram(result(gate("and", node("a") + node("b"))));
    place(result_object(), QPoint(500, 250));
    settle();
    RURU_OBJECT* and_gate = find(RURU_OBJECT::RURU_LOGICAL_OPERATOR);
    // An own drag that ends without a drop, then a copy fills the clipboard.
    m_on_drag = [](QDrag*) { return Qt::IgnoreAction; };
    const QPoint grab = and_gate->get_rect().topLeft() + QPoint(50, 60);
    hover(grab, Qt::ShiftModifier);
    press(grab, Qt::ShiftModifier);
    release(grab, Qt::ShiftModifier);
    ASSERT_EQ(m_drags, 1);
    EXPECT_TRUE(canvas()->get_drag_array().isEmpty());
    canvas()->select(named(QStringLiteral("a")));
    QPoint anchor(0, 0);
    canvas()->copy(&anchor);
    ASSERT_FALSE(canvas()->get_clipboard().isEmpty());

    // Drags of anything but node rows and library entries are refused, with the clipboard
    // full or empty: their drop would bring the clipboard's objects, not what was dragged.
    const QList<RURU_OBJECT*> before = objects();
    QWidget stranger;
    const char* const formats[] = {"application/x-brimlow_instance_name_list_data", "text/plain"};
    for (bool full_clipboard : {true, false}) {
        if (!full_clipboard) {
            // Copying the Result alone empties the clipboard, as the first test shows, which gives
            // the second half of the cases.
            canvas()->select(result_object());
            canvas()->copy(&anchor);
            ASSERT_TRUE(canvas()->get_clipboard().isEmpty());
        }
        // The canvas itself is one of the sources. With no drag of its own running, being the
        // source must not be enough for a drop to be taken as a move of its objects.
        for (QObject* source : {static_cast<QObject*>(&stranger), static_cast<QObject*>(canvas())}) {
            for (const char* format : formats) {
                SCOPED_TRACE(std::string(format) + (full_clipboard ? ", clipboard full" : ", clipboard empty")
                             + (source == canvas() ? ", from the canvas outside its own drag" : ", from another widget"));
                // Shift asks for a move, the case in which the canvas's own drag would take
                // objects away. The second attempt has no modifier and sends the drop regardless
                // of the answer.
                EXPECT_EQ(drop(source, mime(format), QPoint(100, 600), Qt::ShiftModifier), Qt::IgnoreAction);
                const OFFER offer = drop_anyway(source, mime(format), QPoint(100, 600));
                EXPECT_FALSE(offer.accepted);
                EXPECT_FALSE(offer.dropped);
                EXPECT_EQ(objects().size(), before.size()) << "nothing is added";
                for (RURU_OBJECT* object : before)
                    EXPECT_TRUE(objects().contains(object)) << "nothing is replaced";
            }
        }
    }
    // A library entry still drops while the clipboard holds objects, as itself.
    canvas()->select(named(QStringLiteral("a")));
    canvas()->copy(&anchor);
    ASSERT_FALSE(canvas()->get_clipboard().isEmpty());
    RURU_OPERATOR_WIDGET palette(nullptr);
    QStandardItemModel* model = palette.get_model();
    QModelIndex bit_value;
    // Looks one level below the groups and stops at the first group that holds the entry, so the
    // test does not rely on the palette's order.
    for (int row = 0; row < model->rowCount() && !bit_value.isValid(); ++row)
        for (int child = 0; child < model->rowCount(model->index(row, 0)); ++child)
            if (model->index(child, 0, model->index(row, 0)).data().toString() == QLatin1String("Bit Value"))
                bit_value = model->index(child, 0, model->index(row, 0));
    ASSERT_TRUE(bit_value.isValid());
    palette.get_tree()->selectionModel()->select(bit_value, QItemSelectionModel::Select);
    EXPECT_EQ(drop(palette.get_tree(), mime("application/x-qstandarditemmodeldatalist"), QPoint(100, 600)),
              Qt::CopyAction);
    EXPECT_EQ(of_type(RURU_OBJECT::RURU_BIT_VALUE_OBJECT).size(), 1);
    // Exactly one object more: the Bit Value. The node a waiting in the clipboard must not come
    // along with it.
    EXPECT_EQ(objects().size(), before.size() + 1);
}

TEST_F(CanvasClipboardTest, DropsAreRefusedOnFullObjectsAndUnderTheLock)
{
    open_rows(result(node("a")));
    view()->select_all_items(false);
    // Row 1 is the node b. The Result already holds a, so the refusal comes from the full input
    // and not from the kind of object dragged.
    view()->select_item(1, true);
    const QRect rect = result_object()->get_rect();
    const QPoint on_result = rect.center();
    EXPECT_EQ(drop(view(), node_rows(), on_result, Qt::NoModifier, Qt::CopyAction | Qt::MoveAction | Qt::LinkAction,
                   false),
              Qt::IgnoreAction)
        << "the Result has its one input";
    // The same rows over a point away from the Result, where an unlocked canvas would offer a
    // copy. Under this mode the lock alone has to turn the drag down, already at the move.
    manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_TRIGGER, true);
    EXPECT_EQ(drop(view(), node_rows(), QPoint(100, 600), Qt::NoModifier,
                   Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, false),
              Qt::IgnoreAction);
}

}  // namespace
