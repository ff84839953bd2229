/*
 * Opens a trigger setup in a real editor window, shows its first advanced condition on the canvas
 * and drives that canvas with Qt events sent straight to it. The canvas_xml functions write nested
 * object XML, which open_diagram wraps in a level element and open_levels saves, opens and shows.
 * From then on objects() is the canvas's own list, so the lookups and builders work on the live
 * diagram. The opening has to come before the other helpers, because it also sizes the window,
 * takes over the drags and gives the focus. Objects moved or added by hand need settle before
 * points are sent at them.
 */
#pragma once
// An editor window showing the first advanced-trigger condition on its canvas, with the
// canvas focused, and helpers that build diagrams and send the canvas synthetic input.

#include "../frame/frame_fixture.h"

#include "ruru_object_widget.h"
#include "ruru_trigger_object.h"
#include "ruru_tx_manager.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSplitter>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace canvas_xml {

// The value goes into the XML as it is, so a text holding a quote, an ampersand or an angle
// bracket has to arrive already escaped.
inline std::string attr(const char* key, const std::string& value)
{
    return std::string("<attr k=\"") + key + "\" v=\"" + value + "\"/>";
}
inline std::string object(const std::string& body) { return "<object>" + body + "</object>"; }
inline std::string node(const char* name) { return object(attr("name", name) + attr("type", "Node")); }
// Written expanded, because the inputs below a collapsed object are hidden. The inputs are the
// texts of whole objects, one after the other, such as node("a") + node("b").
inline std::string result(const std::string& inputs)
{
    return object(attr("type", "Advanced Trigger Level Result") + attr("expanded", "1") + inputs);
}
// Pass "0" as expanded for a collapsed gate, whose inputs are then in the diagram but hidden.
inline std::string gate(const char* logical, const std::string& inputs, const char* expanded = "1")
{
    return object(attr("type", "Logical Operator") + attr("logical", logical) + attr("expanded", expanded) + inputs);
}

}  // namespace canvas_xml

class CanvasFixture : public FrameFixture {
protected:
    // Counts each drag the canvas starts, also when m_on_drag is empty.
    int m_drags = 0;
    // Decides how a started drag ends. While it is empty, a drag ends at once with
    // Qt::IgnoreAction, as if it had been dropped nowhere.
    std::function<Qt::DropAction(QDrag*)> m_on_drag;
    // What the drops of `drop` carried: kept until the test ends, as a drag's data outlives its drop.
    std::vector<std::unique_ptr<QMimeData>> m_data;

    RURU_OBJECT_WIDGET* canvas() const { return layout()->get_object_widget(); }
    // The cast is checked, so the answer is null when the level's root is no RURU_TRIGGER_OBJECT.
    RURU_TRIGGER_OBJECT* root(int level = 0) const
    {
        return dynamic_cast<RURU_TRIGGER_OBJECT*>(manager()->get_trigger_nodes(-1)->get_trigger_adv_condition_root(level));
    }
    // A reference to the canvas's list, not a copy: appending to it changes the diagram, and a
    // loop over it must not add or remove objects.
    QList<RURU_OBJECT*>& objects() const { return *canvas()->get_object_array(); }

    // Opens one instance whose first condition holds the diagram (XML of its objects), shows
    // that condition and gives the canvas the focus.
    void open_diagram(const std::string& diagram, const std::string& trigger_attrs = "levels=\"1\" sq=\"0\" flow=\"0\"",
                      const std::string& more_levels = "")
    {
        // The more_levels text follows the first level's element, so it has to consist of whole
        // level elements. The default trigger_attrs state one level.
        open_levels("<level index=\"0\" basic=\"0\">" + diagram + "</level>" + more_levels, trigger_attrs);
    }
    // The same with the trigger's level elements as given.
    void open_levels(const std::string& levels, const std::string& trigger_attrs = "levels=\"1\" sq=\"0\" flow=\"0\"")
    {
        open(write_setup("canvas.lmx", instance("lumi_0", trigger_attrs, levels)));
        m_frame->resize(1400, 1100);
        m_frame->show();
        process();
        manager()->set_lock_mode(RURU_LOCK_MODE_ALLOW_ALL, true);
        process();
        // ASSERT_TRUE returns from this function only, not from the test. If the level has no tab,
        // the drag runner and the focus are left unset and the test body still goes on.
        ASSERT_TRUE(show_level(0));
        // The canvas's own drags run through the test: no nested drag loop.
        canvas()->set_drag_runner([this](QDrag* drag) {
            ++m_drags;
            return m_on_drag ? m_on_drag(drag) : Qt::IgnoreAction;
        });
        focus();
    }
    // Finds the page by its "trigger level" property and not by its position among the tabs. False
    // means that there are no tabs or that no page carries this level.
    bool show_level(int level)
    {
        QTabWidget* pages = tabs();
        for (int i = 0; pages != nullptr && i < pages->count(); ++i) {
            const QVariant property = pages->widget(i)->property("trigger level");
            // The validity test matters for level 0: a page without the property gives an invalid
            // QVariant, whose toInt() is 0 and would match.
            if (property.isValid() && property.toInt() == level) {
                pages->setCurrentIndex(i);
                process();
                make_room();
                return true;
            }
        }
        return false;
    }
    // Climbs from the canvas to the frame and, in each vertical splitter on the way, gives the
    // pane that holds the canvas 500 and its neighbours 20. With three panes and the canvas in the
    // middle the sizes are 20, 500, 20; QSplitter scales them to the room it has.
    void make_room()
    {
        for (QWidget* w = canvas(); w != nullptr && w != m_frame.get(); w = w->parentWidget()) {
            // Looks at the parent of w and not at w itself, so that w is the splitter's direct
            // child, which indexOf needs.
            auto* splitter = qobject_cast<QSplitter*>(w->parentWidget());
            if (splitter == nullptr || splitter->orientation() != Qt::Vertical)
                continue;
            QList<int> sizes = splitter->sizes();
            const int index = splitter->indexOf(w);
            for (int i = 0; i < sizes.size(); ++i)
                sizes[i] = i == index ? 500 : 20;
            splitter->setSizes(sizes);
        }
        process();
        // Comes after process, so the canvas updates with the size the splitters have just given
        // it.
        canvas()->on_update(nullptr, 0x100);
    }
    void focus()
    {
        // The window is activated first, because a widget gets the keyboard focus only in the
        // active window; process then lets the pending focus events through.
        canvas()->window()->activateWindow();
        canvas()->setFocus();
        process();
    }

    // Gives the first match in list order, or null when the diagram has no object of this type.
    RURU_OBJECT* find(RURU_OBJECT::RURU_OBJECT_TYPE type) const
    {
        for (RURU_OBJECT* object : objects())
            if (object->get_type() == type)
                return object;
        return nullptr;
    }
    RURU_OBJECT* named(const QString& name) const
    {
        for (RURU_OBJECT* object : objects())
            if (object->get_name() == name)
                return object;
        return nullptr;
    }
    RURU_OBJECT* result_object() const { return find(RURU_OBJECT::RURU_RESULT); }
    // A new root on the canvas, at a model point.
    RURU_OBJECT* make(RURU_OBJECT::RURU_OBJECT_TYPE type, QPoint at, const char* name = "")
    {
        auto* object = new RURU_OBJECT(canvas(), at, nullptr);
        object->set_type(type);
        // Without a name the object stays unnamed, so that generate_names_for_unnamed_objects can
        // name it later.
        if (*name != 0)
            object->set_name(name);
        // The lookups go through this list, so find and named would miss an object that is not
        // appended.
        objects().append(object);
        return object;
    }
    static void place(RURU_OBJECT* object, QPoint at) { object->move(at.x(), at.y()); }

    // The kinds of object an input may be wired into, and whether each takes one more.
    enum TARGET_KIND { NODE_TARGET, FULL_RESULT, EMPTY_RESULT, BUS_VALUE_TARGET, OPERATOR_WITH_ROOM, FULL_OPERATOR,
                       DETECTOR_TARGET };
    // The flag describes the target as build_target leaves it, before a test wires anything more
    // into it: a Bitwise And with one input has room, with two it has none.
    struct TARGET_CASE {
        TARGET_KIND kind;
        const char* what;
        bool takes_one_more;
    };
    static constexpr TARGET_CASE TARGET_CASES[] = {
        {NODE_TARGET, "Node", false},
        {FULL_RESULT, "Result with its input", false},
        {EMPTY_RESULT, "Result without input", true},
        {BUS_VALUE_TARGET, "Bus Value", false},
        {OPERATOR_WITH_ROOM, "Bitwise And with one input", true},
        {FULL_OPERATOR, "Bitwise And with two inputs", false},
        {DETECTOR_TARGET, "Edge & Level Detector", true},
    };
    // The diagram a target kind starts from: the full Result holds the node a.
    static std::string target_diagram(TARGET_KIND kind)
    {
        // The other kinds also start from an empty Result, since build_target needs one to stand
        // beside the target.
        return canvas_xml::result(kind == FULL_RESULT ? canvas_xml::node("a") : std::string());
    }
    // Builds the target as a root at the model point in the opened diagram (the Result stands
    // apart when it is not the target) and lays the diagram out.
    RURU_OBJECT* build_target(TARGET_KIND kind, QPoint at)
    {
        // The two Result kinds take the object the opened diagram already holds, so a diagram from
        // target_diagram(kind) has to be open; the others add a new root.
        RURU_OBJECT* target = nullptr;
        const auto bitwise_and = [&](int inputs) {
            RURU_OBJECT* gate = make(RURU_OBJECT::RURU_BITWISE_OPERATOR, at);
            gate->set_library_type(RURU_OBJECT::RURU_LIBRARY_BITWISE_AND);
            set_expanded(gate, true);
            // The inputs stand 200 to the left of the gate and 40 apart, at heights 0 and 40 below
            // its top. Attaching with placement sorts inputs by height, so this spacing keeps them
            // in the order made.
            for (int i = 0; i < inputs; ++i)
                gate->attach(make(RURU_OBJECT::RURU_BUS_VALUE_OBJECT, at + QPoint(-200, 40 * i)), true);
            return gate;
        };
        switch (kind) {
        case NODE_TARGET: target = make(RURU_OBJECT::RURU_NODE_OBJECT, at, "x"); break;
        case FULL_RESULT:
        case EMPTY_RESULT: target = result_object(); break;
        case BUS_VALUE_TARGET: target = make(RURU_OBJECT::RURU_BUS_VALUE_OBJECT, at); break;
        case OPERATOR_WITH_ROOM: target = bitwise_and(1); break;
        case FULL_OPERATOR: target = bitwise_and(2); break;
        case DETECTOR_TARGET: target = make(RURU_OBJECT::RURU_EDGE_LEVEL_DETECTOR, at); break;
        }
        place(result_object(), target == result_object() ? at : QPoint(900, 800));
        settle();
        // Names what make left unnamed, such as the gate and its bus values.
        canvas()->generate_names_for_unnamed_objects();
        return target;
    }
    // Whether any object has more inputs than its display type takes.
    bool any_overfilled() const
    {
        // The limit belongs to the display type, which can differ between objects of one type.
        // Having exactly as many inputs as the limit is not overfilled.
        for (RURU_OBJECT* object : objects())
            if (object->get_inputs().size() > RURU_OBJECT::DISPLAY_INPUT_COUNT[object->get_display_type()])
                return true;
        return false;
    }
    // Lays the diagram out and ties the scroll bars to where it now stands.
    void settle()
    {
        canvas()->arrange_objects();
        canvas()->on_update(nullptr, 0x100);
    }
    static bool selected(const RURU_OBJECT* object) { return object->m_property[RURU_INT_SELECTED] == 1; }
    // RURU_AUTOMATIC_COPY leaves the choice between the normal and the power-up copy to the
    // property bag. The value is written directly, without going through RURU_OBJECT::select.
    static void set_selected(RURU_OBJECT* object, bool on) { object->m_property.set(RURU_INT_SELECTED, on ? 1 : 0, RURU_AUTOMATIC_COPY); }
    static bool expanded(const RURU_OBJECT* object) { return object->m_property[RURU_INT_EXPANDED] == 1; }
    static void set_expanded(RURU_OBJECT* object, bool on) { object->m_property.set(RURU_INT_EXPANDED, on ? 1 : 0, RURU_AUTOMATIC_COPY); }
    // Clears every object first, so an empty list deselects the whole diagram.
    void select_only(std::initializer_list<RURU_OBJECT*> chosen)
    {
        for (RURU_OBJECT* object : objects())
            set_selected(object, false);
        for (RURU_OBJECT* object : chosen)
            set_selected(object, true);
    }
    QString equation() const
    {
        // Needs a Result in the diagram. The error and its place are received but not passed on,
        // so the text comes back for a faulty condition too.
        QString text;
        RURU_OBJECT::RURU_ERROR_TYPE error = RURU_OBJECT::RURU_NO_ERROR;
        RURU_OBJECT* at = nullptr;
        result_object()->get_equation(&text, manager()->get_tx_session()->get_data_session()->get_mnemonics(),
                                      manager()->get_trigger_nodes(-1), &error, &at, 1, false);
        return text;
    }

    // Synthetic input at model points (level 10: model and widget agree).
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // sendEvent delivers at once, so the canvas has handled the event when this returns; what
        // it posts for later still needs process.
        QMouseEvent event(type, QPointF(at), QPointF(canvas()->mapToGlobal(at)), button, buttons, modifiers);
        QApplication::sendEvent(canvas(), &event);
    }
    void hover(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, modifiers);
    }
    void press(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseButtonPress, at, button, button, modifiers);
    }
    // Qt reports a move with no button of its own and the held ones in buttons(). That held button
    // is what sets this apart from hover.
    void drag_to(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        mouse(QEvent::MouseMove, at, Qt::NoButton, button, modifiers);
    }
    void release(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButton button = Qt::LeftButton)
    {
        // The button let go is named as the event's button but is no longer among those held.
        mouse(QEvent::MouseButtonRelease, at, button, Qt::NoButton, modifiers);
    }
    // Hover (which chooses the cursor), press, move through the points, release at the last.
    void gesture(QPoint from, std::initializer_list<QPoint> path, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        hover(from, modifiers);
        press(from, modifiers, button);
        // With an empty path the release falls on the starting point, which makes the gesture a
        // click.
        QPoint last = from;
        for (QPoint point : path) {
            drag_to(point, modifiers, button);
            last = point;
        }
        release(last, modifiers, button);
    }
    void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Sends the press only, without text, so code that reads text() from the event sees
        // nothing.
        QKeyEvent event(QEvent::KeyPress, code, modifiers);
        QApplication::sendEvent(canvas(), &event);
    }
    void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The pointer is fixed at (200, 200). The delta is the vertical angle in eighths of a
        // degree, 120 for a usual wheel notch, and the pixel delta stays empty.
        QWheelEvent event(QPointF(200, 200), QPointF(canvas()->mapToGlobal(QPoint(200, 200))), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(canvas(), &event);
    }

    // A drag from another widget onto the canvas, dropped at a model point.
    void drop(QObject* source, const char* format, QPoint at)
    {
        m_data.push_back(std::make_unique<QMimeData>());
        QMimeData* data = m_data.back().get();
        // The format is offered with an empty payload, so the canvas can tell the drop only by its
        // format and its source.
        data->setData(QString::fromLatin1(format), QByteArray());
        // No real drag stands behind these events, so the source is supplied through the reader.
        // It stays set after the drop.
        canvas()->set_drop_source_reader([source](const QDropEvent*) { return source; });
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        // Enter, move and drop follow each other as in a real drag, all with the same data and
        // point.
        QDragEnterEvent enter(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &enter);
        QDragMoveEvent move(at, actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &move);
        // When the canvas sets the move's action to ignore, the helper ends here and the drop is
        // not sent.
        ASSERT_NE(move.dropAction(), Qt::IgnoreAction);
        QDropEvent dropped(QPointF(at), actions, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(canvas(), &dropped);
        process();
    }
};
