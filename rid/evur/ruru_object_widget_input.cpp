// The canvas's mouse gestures, hover cursor, keys and wheel, and the hit test they share.
// Positions are converted to model units first; scrolling moves the objects themselves.

#include "ruru_object_widget.h"

#include "ruru_tx_manager.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

namespace {

bool is_on(const RURU_OBJECT* object)
{
    return object->m_property[RURU_INT_SELECTED] == 1;
}

// The display type indexes the table unchecked, so it must be a valid one.
int display_input_count(const RURU_OBJECT* object)
{
    return RURU_OBJECT::DISPLAY_INPUT_COUNT[object->get_display_type()];
}

// Makes a rectangle from two corners in whichever direction the mouse went; a drag up or to the
// left would otherwise give a negative size.
QRect normalised_band(QPoint from, QPoint to)
{
    QRect band;
    band.setCoords(from.x(), from.y(), to.x(), to.y());
    return band.normalized();
}

}  // namespace

// Finds the object at a point in model units, in the given list or, when that is null, in the
// canvas's own. Returns null for no hit or no list.
RURU_OBJECT* RURU_OBJECT_WIDGET::hit_test(QPoint point, QList<RURU_OBJECT*>* list)
{
    QList<RURU_OBJECT*>* objects = list != nullptr ? list : m_object_array;
    if (objects == nullptr)
        return nullptr;
    // Each object gets this canvas as its view before the first one is tested, not just those up
    // to the hit.
    for (int i = int(objects->size()) - 1; i >= 0; --i)
        objects->at(i)->set_parent_view(this);
    // From the end of the list, so where two objects overlap the later one wins.
    for (int i = int(objects->size()) - 1; i >= 0; --i)
        if (objects->at(i)->hit_test(point))
            return objects->at(i);
    return nullptr;
}

// Expands the object into view if needed, selects it alone and scrolls it to the middle. The
// rectangle is read only after the expansion.
void RURU_OBJECT_WIDGET::ensure_visible(RURU_OBJECT* object)
{
    if (object == nullptr)
        return;
    if (object->is_hidden())
        object->ensure_visible();
    select(object);
    const QRect rect = object->get_rect();
    const int object_height = object->get_height();
    QRect area;
    area.setCoords(0, 0, width() - 1, height() - 1);
    client_to_zoom(&area);
    const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2);
    // Across, the middle is taken for a fixed width of 100; down, the real height counts. With
    // left 200, top 300 and height 40 the point is (250, 320); if the visible area is centred on
    // (200, 300), the bars move by 50 and 20.
    const int dx = (rect.left() + rect.left() + 100) / 2 - centre.x();
    const int dy = (2 * rect.top() + object_height) / 2 - centre.y();
    // The bars count in model units, so the distance is added without conversion. Qt limits the
    // position to the bar's range, and an object near the edge of the diagram may end up off
    // centre.
    if (dx != 0)
        m_hscroll_bar->setSliderPosition(m_hscroll_bar->sliderPosition() + dx);
    if (dy != 0)
        m_vscroll_bar->setSliderPosition(m_vscroll_bar->sliderPosition() + dy);
    update();
}

// Picks the hover cursor, and with it the next gesture: the press, move and double-click handlers
// read m_object_widget_cursor as the mode. Nothing changes while a button is down, so a drag keeps
// the mode it began with.
void RURU_OBJECT_WIDGET::on_update_cursor(QMouseEvent* event)
{
    if (event->buttons() != Qt::NoButton)
        return;
    QPoint point = event->position().toPoint();
    client_to_zoom(&point);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool alt = modifiers & Qt::AltModifier;
    Qt::CursorShape shape = Qt::ArrowCursor;
    RURU_OBJECT* object = is_disabled() ? nullptr : hit_test(point);
    if (object == nullptr) {
        shape = alt ? Qt::OpenHandCursor : Qt::ArrowCursor;
    } else {
        QRect box;
        object->get_expand_box(&box);
        QRect port;
        object->get_output_port(&port);
        // The order is the priority. The expand box comes first, then the output port for wiring
        // (cross), then Shift or Ctrl for drag and drop (arrow). After that, Alt or a root moves
        // whole trees (open hand), and any other object moves by itself (size all). A canvas that
        // is not editable offers only the expand box and moving.
        if (box.contains(point) || m_drag_active)
            shape = Qt::ArrowCursor;
        else if (!is_editable())
            shape = Qt::OpenHandCursor;
        else if (RURU_OBJECT::DISPLAY_OUTPUT_TYPE[object->get_display_type()] != RURU_OBJECT::RURU_PORT_NONE
                 && port.contains(point))
            shape = Qt::CrossCursor;
        else if (modifiers & (Qt::ShiftModifier | Qt::ControlModifier))
            shape = Qt::ArrowCursor;
        else if (alt || object->is_root())
            shape = Qt::OpenHandCursor;
        else
            shape = Qt::SizeAllCursor;
    }
    setCursor(shape);
    m_object_widget_cursor = shape;
}

void RURU_OBJECT_WIDGET::mousePressEvent(QMouseEvent* event)
{
    if (m_object_array == nullptr) {
        QWidget::mousePressEvent(event);
        return;
    }
    QPoint point = event->position().toPoint();
    client_to_zoom(&point);
    const Qt::KeyboardModifiers modifiers = event->modifiers();

    if (event->button() == Qt::RightButton) {
        setFocus(Qt::MouseFocusReason);
        m_last_press_point = event->position().toPoint();
        RURU_OBJECT* object = hit_test(point);
        // A right click on a selected object keeps a multiple selection, so that it is still there
        // for a context menu; elsewhere the selection follows the click.
        if (object == nullptr || !is_on(object))
            select(object);
        update();
        QWidget::mousePressEvent(event);
        return;
    }

    // Kept in client pixels, unlike m_press_point, which is in model units.
    m_last_press_point = event->position().toPoint();
    // Set by whatever step changes the diagram during the gesture; the release then saves a single
    // undo step.
    m_undo_pending = false;
    // The middle button or Alt turns the press into a move of whole trees, whatever the hover
    // chose.
    if ((event->buttons() & Qt::MiddleButton) || (modifiers & Qt::AltModifier)) {
        setCursor(Qt::OpenHandCursor);
        m_object_widget_cursor = Qt::OpenHandCursor;
    }
    if (is_disabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    RURU_OBJECT* object = hit_test(point);
    // The arrow over an object means either a click in its expand box or the start of a drag and
    // drop; both end within this branch.
    if (object != nullptr && m_object_widget_cursor == Qt::ArrowCursor) {
        QRect box;
        object->get_expand_box(&box);
        if (box.contains(point)) {
            object->m_property.set(RURU_INT_EXPANDED, object->m_property[RURU_INT_EXPANDED] == 1 ? 0 : 1,
                                   RURU_AUTOMATIC_COPY);
            m_undo_pending = true;
            resizeEvent(nullptr);
            QWidget::mousePressEvent(event);
            return;
        }
        // A drag and drop of the selection, from the press itself.
        if (!is_on(object)) {
            // Ctrl or Shift adds the object to the selection; a plain press selects it alone.
            if (modifiers & (Qt::ControlModifier | Qt::ShiftModifier)) {
                object->select(true, false, false);
                update();
            } else {
                select(object);
            }
        }
        // Anchored at the press, where the mouse cursor stands.
        start_drag_of_selection(point);
        // Running the drag enters a nested event loop, so other handlers can be called before it
        // returns. The flag is up for that time and is cleared once the drag is over.
        m_drag_active = true;
        auto* drag = new QDrag(this);
        auto* data = new QMimeData;
        data->setData(QString(), QByteArray());
        drag->setMimeData(data);
        // A runner, when set, takes the place of exec(). It must be finished with the drag when it
        // returns, because the drag is deleted right after.
        if (m_drag_runner)
            m_drag_runner(drag);
        else
            drag->exec(Qt::CopyAction | Qt::MoveAction);
        delete drag;
        m_drag_active = false;
        // The copy of the diagram without the dragged objects belongs to this drag alone.
        free_array(&m_drag_array);
        QWidget::mousePressEvent(event);
        return;
    }

    // Done for all objects before the selection is touched below.
    for (RURU_OBJECT* each : *m_object_array)
        each->set_base_selection();
    m_press_point = point;
    m_move_point = point;
    if (object == nullptr) {
        if (!(modifiers & Qt::ShiftModifier))
            select(nullptr);
        // Leaving with m_drag_active still false is what makes the following moves draw a
        // selection band. With the open hand the code goes on, and empty canvas becomes a handle
        // for moving everything.
        if (m_object_widget_cursor != Qt::OpenHandCursor) {
            update();
            QWidget::mousePressEvent(event);
            return;
        }
    } else if (!is_on(object)) {
        select(object);
    }
    m_drag_active = true;
    // Marks what will move. Open hand: the whole tree of each selected object, or every visible
    // object's tree if the press hit none. Size all: the selected objects alone, anchored at the
    // press. Cross: the selected objects are marked but get no anchor, as wiring leaves them in
    // place.
    for (RURU_OBJECT* each : *m_object_array) {
        if (each->is_hidden())
            continue;
        if (m_object_widget_cursor == Qt::OpenHandCursor) {
            if (object != nullptr && !is_on(each))
                continue;
            each->get_root()->start_drag(point);
            each->drag(true);
        } else if (!is_on(each)) {
            continue;
        } else if (m_object_widget_cursor == Qt::SizeAllCursor) {
            each->start_drag(point);
        } else {
            each->drag(true);
        }
    }
    update();
    QWidget::mousePressEvent(event);
}

void RURU_OBJECT_WIDGET::mouseMoveEvent(QMouseEvent* event)
{
    if (m_object_array == nullptr)
        return;
    on_update_cursor(event);
    QPoint point = event->position().toPoint();
    client_to_zoom(&point);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Needs the focus as well as a button, so a move that belongs to another widget's press does
    // not start anything here.
    const bool gesture = !is_disabled() && hasFocus() && (event->buttons() & (Qt::LeftButton | Qt::MiddleButton));
    if (gesture) {
        QRect whole;
        whole.setCoords(0, 0, width() - 1, height() - 1);
        client_to_zoom(&whole);
        // Scrolls while the mouse is held outside the canvas, by at most one step for each move
        // event. The vertical direction is tried first, so beyond a corner the sideways scroll
        // waits until the bar can go no further.
        if (point.y() > whole.bottom() && m_vscroll_bar->value() < m_vscroll_bar->maximum())
            m_vscroll_bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (point.y() < whole.top() && m_vscroll_bar->value() > 0)
            m_vscroll_bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        else if (point.x() > whole.right() && m_hscroll_bar->value() < m_hscroll_bar->maximum())
            m_hscroll_bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        else if (point.x() < whole.left() && m_hscroll_bar->value() > 0)
            m_hscroll_bar->triggerAction(QAbstractSlider::SliderSingleStepSub);

        const int cursor = m_object_widget_cursor;
        // Three gestures share this place: no active drag draws the selection band, the two moving
        // cursors move objects, and the cross wires them.
        if (!m_drag_active) {
            m_move_point = point;
            update();
            const QRect band = normalised_band(m_press_point, m_move_point);
            for (RURU_OBJECT* object : *m_object_array)
                object->select(band, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
        } else if (cursor == Qt::SizeAllCursor || cursor == Qt::OpenHandCursor) {
            m_move_point = point;
            if (!normalised_band(m_press_point, point).isEmpty())
                move_dragged_objects(point);
            update();
            resizeEvent(nullptr);
        } else {
            wire_dragged_objects(point);
            update();
            resizeEvent(nullptr);
        }
    }
    // Tooltip of every move.
    QString tip;
    if (is_disabled()) {
        tip = QStringLiteral("this Advanced Trigger is disabled");
    } else if (RURU_OBJECT* object = hit_test(point)) {
        tip = object->get_tooltip(this);
    } else {
        tip = QStringLiteral("double-click to insert a new object");
    }
    setToolTip(tip);
    QWidget::mouseMoveEvent(event);
}

// One step of a move: shifts the dragged objects, connects free objects that come close to a
// partner, and breaks links that have been stretched too far. When the canvas is not editable only
// the shift is done.
void RURU_OBJECT_WIDGET::move_dragged_objects(QPoint point)
{
    const bool rewire = is_editable();
    // The list does not change during the walk: attach and detach only rewire.
    const QList<RURU_OBJECT*> objects = *m_object_array;
    // A free object is offered to the objects on the other side of the drag only, in list
    // order: walking the whole list for each, a drag of everything compares each with each.
    QList<RURU_OBJECT*> sides[2];
    for (RURU_OBJECT* object : objects)
        sides[object->m_dragging ? 1 : 0].append(object);
    for (RURU_OBJECT* object : objects) {
        if (object->m_dragging) {
            object->on_mouse_move(point);
            m_undo_pending = true;
        }
        if (!rewire)
            continue;
        RURU_OBJECT* parent = object->get_parent();
        if (parent == nullptr) {
            for (RURU_OBJECT* target : sides[object->m_dragging ? 0 : 1]) {
                // The overloaded operator decides whether the pair should be joined; it is not a
                // test for identity.
                if (!(*object == *target))
                    continue;
                target->attach(object, true);
                // The partner that stays put is selected to show the new link, and is deselected
                // again when the link breaks.
                if (!target->m_dragging)
                    target->select(true, false, false);
                else
                    object->select(true, false, false);
            }
            continue;
        }
        // When both ends move, or neither does, their distance does not change and the link is
        // left alone.
        if (parent->m_dragging == object->m_dragging)
            continue;
        const int hx = object->get_head().x();
        const int tx = parent->get_tail(2).x();
        // Too far apart sideways. With the parent's tail at x = 200 the link holds while the
        // input's head is between 140 and 237; at 139 or 238 it breaks.
        if (tx - hx > 60 || hx - tx > 37) {
            if (!parent->m_dragging)
                parent->select(false, false, false);
            else
                object->select(false, false, false);
            object->detach(nullptr);
            continue;
        }
        // Chooses the port to measure from. For a two-input display that is 3 when the first port
        // is empty, 1 for a single input and 2 for both; other displays use 2. At most two inputs
        // then count towards the height.
        int port = 2;
        int counted = int(parent->get_inputs().size());
        if (display_input_count(parent) == 2) {
            if (parent->m_property[RURU_INT_FIRST_PORT_EMPTY] == 1)
                port = 3;
            else if (parent->get_inputs().size() == 1)
                port = 1;
            else
                port = 2;
            counted = std::min(counted, 2);
        }
        // The height the inputs take up, which sets how far the object may stray up or down. An
        // expanded parent counts all its inputs with gaps of 10; a dragged input adds twice its
        // height, and 20 more after an earlier dragged one.
        int span = 0;
        bool earlier_dragged = false;
        const bool expanded = parent->m_property[RURU_INT_EXPANDED] == 1;
        for (int i = 0; i < counted; ++i) {
            RURU_OBJECT* input = parent->get_inputs().at(i);
            if (expanded)
                span += input->get_height() + (i + 1 < counted ? 10 : 0);
            if (input->m_dragging) {
                if (earlier_dragged)
                    span += 20;
                span += 2 * input->get_height();
                earlier_dragged = true;
            }
        }
        const int half = int(span * 0.5);
        const int ty = parent->get_tail(port).y();
        const int top = object->m_property[RURU_INT_TOP];
        // Example: two inputs of height 30 under an expanded parent, the second one dragged, give
        // 30 + 10 + 30 + 60 = 130, so half is 65. With the tail at y = 100 the link breaks when
        // the object's top passes 185 or its bottom rises above 15.
        if (top > ty + half + 20 || top + object->get_height() < ty - half - 20) {
            parent->select(false, false, false);
            object->detach(nullptr);
        }
    }
}

// One step of wiring: over an object with a free input, the dragged objects are connected to it;
// over empty canvas, they are taken off their parents. The objects themselves stay where they are.
void RURU_OBJECT_WIDGET::wire_dragged_objects(QPoint point)
{
    RURU_OBJECT* target = hit_test(point);
    const auto accepts = [](RURU_OBJECT* candidate) {
        return candidate != nullptr && !candidate->m_dragging && candidate->has_free_input();
    };
    const QList<RURU_OBJECT*> objects = *m_object_array;
    for (RURU_OBJECT* object : objects) {
        if (!object->m_dragging)
            continue;
        if (target == nullptr) {
            if (RURU_OBJECT* parent = object->get_parent()) {
                parent->select(false, false, false);
                object->detach(nullptr);
            }
            continue;
        }
        // Asked again for every object: an earlier one may have taken the last free port. A
        // Result dragged along with the selection feeds nothing.
        if (!accepts(target) || target == object || object->is_descendent(target)
            || object->get_type() == RURU_OBJECT::RURU_RESULT)
            continue;
        const int top = object->m_property[RURU_INT_TOP];
        // For the time of attach() the object is placed with its middle at the mouse, so its
        // position there is that of the pointer and not its real one. At y = 120 and height 40 the
        // temporary top is 100; the real top is put back straight after.
        object->m_property.set(RURU_INT_TOP, point.y() - object->get_height() / 2, RURU_AUTOMATIC_COPY);
        target->attach(object, true);
        object->m_property.set(RURU_INT_TOP, top, RURU_AUTOMATIC_COPY);
        target->select(true, false, false);
        m_undo_pending = true;
    }
}

// Ends the gesture. A release at the press point is a click and just selects; after a drag the
// connections are put in order first, then the objects are arranged, and the undo step is saved
// last.
void RURU_OBJECT_WIDGET::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_object_array == nullptr) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    QPoint point = event->position().toPoint();
    client_to_zoom(&point);
    if (point == m_press_point) {
        select(hit_test(point));
    } else if (m_drag_active) {
        for (RURU_OBJECT* object : *m_object_array) {
            RURU_OBJECT* parent = object->get_parent();
            if (parent == nullptr)
                continue;
            // An expanded parent that stayed in place re-sorts its inputs, as a dragged one may
            // have passed its neighbours. A collapsed parent is opened if just one end of the link
            // was dragged and the input is selected, so that the input does not vanish from view.
            if (parent->m_property[RURU_INT_EXPANDED] == 1) {
                if (object->m_dragging && !parent->m_dragging)
                    parent->sort_children();
            } else if (object->m_dragging != parent->m_dragging && is_on(object)) {
                parent->m_property.set(RURU_INT_EXPANDED, 1, RURU_AUTOMATIC_COPY);
            }
        }
        RURU_OBJECT* last_parent = nullptr;
        RURU_OBJECT* holder = nullptr;
        RURU_CONNECTION_RUN run;
        // A copy, so that changes to the canvas's list during the fix do not upset the walk.
        const QList<RURU_OBJECT*> objects = *m_object_array;
        for (RURU_OBJECT* object : objects) {
            RURU_OBJECT* parent = object->get_parent();
            if (parent == nullptr || parent->m_dragging == object->m_dragging)
                continue;
            // Consecutive inputs of the same parent share a holder: the first call passes null,
            // and the next one gets what the first returned. An input of another parent in between
            // starts again from null. The run object is common to all calls of this release.
            holder = fix_illegal_connection(parent, object, parent == last_parent ? holder : nullptr, &run);
            last_parent = parent;
        }
    }
    // Has to be worked out before m_press_point is reset below.
    const bool moved = point != m_press_point;
    m_move_point = QPoint(-1, -1);
    m_press_point = QPoint(0, 0);
    QList<RURU_OBJECT*> dragged;
    if (m_drag_active) {
        for (RURU_OBJECT* object : *m_object_array) {
            if (object->m_dragging) {
                // Remembered before end_drag(), since the list is still needed after the
                // arranging, when the drag is over.
                dragged.append(object);
                object->end_drag();
            } else {
                // Takes back the selection given to partners during the drag, so only the dragged
                // objects can stay selected.
                object->select(false, false, false);
            }
        }
        m_drag_active = false;
    }
    arrange_objects();
    if (moved && !dragged.isEmpty())
        clear_place_of_move(dragged);
    // However many moves raised the flag, one undo step is saved, and only after the arranging, so
    // that it holds the final layout.
    if (m_undo_pending) {
        m_undo_pending = false;
        save_undo_state(true);
    }
    QWidget::mouseReleaseEvent(event);
}

void RURU_OBJECT_WIDGET::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (m_object_array == nullptr || is_disabled())
        return;
    m_last_press_point = event->position().toPoint();
    QPoint point = m_last_press_point;
    client_to_zoom(&point);
    if (hit_test(point) != nullptr) {
        // With the arrow or the cross the mouse is over the expand box or the output port, or
        // Shift or Ctrl is held; a double click there does not open the properties.
        if (m_object_widget_cursor == Qt::SizeAllCursor || m_object_widget_cursor == Qt::OpenHandCursor)
            on_properties();
    } else {
        on_insert();
    }
}

void RURU_OBJECT_WIDGET::keyPressEvent(QKeyEvent* event)
{
    if (m_object_array != nullptr && !is_disabled()) {
        // Masks out the keypad flag, which Qt sets for the Enter key of the number pad; the exact
        // comparisons below would otherwise fail for it. They also mean that Ctrl+D, for one, is
        // not taken for D.
        const Qt::KeyboardModifiers modifiers =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool none = modifiers == Qt::NoModifier;
        const bool shift = modifiers == Qt::ShiftModifier;
        const bool alt = modifiers == Qt::AltModifier;
        const bool editable = is_editable();
        switch (event->key()) {
        case Qt::Key_D:
            if (none && is_child_selected() && editable)
                on_detach();
            break;
        case Qt::Key_I:
            if (none && is_selected() && editable)
                on_insert();
            break;
        case Qt::Key_R:
            // Removing also asks that the selection is not read-only, which inserting and
            // appending do not.
            if (none && is_selected() && !is_read_only_selection() && editable)
                on_remove();
            break;
        case Qt::Key_A:
            if (none && is_selected() && editable)
                on_append();
            break;
        case Qt::Key_F2:
            if (none && get_selection_count() == 1)
                on_rename();
            break;
        case Qt::Key_Up:
            if (shift && is_child_selected() && editable)
                on_move_up();
            break;
        case Qt::Key_Down:
            if (shift && is_child_selected() && editable)
                on_move_down();
            break;
        case Qt::Key_Left:
            // Expanding and collapsing change only the view of the tree and so, like the
            // properties below, do not require an editable canvas.
            if (shift && is_parent_selected())
                on_expand();
            break;
        case Qt::Key_Right:
            if (shift && is_parent_selected())
                on_collapse();
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (alt && is_selected())
                on_properties();
            break;
        default:
            break;
        }
    }
    QWidget::keyPressEvent(event);
}

void RURU_OBJECT_WIDGET::wheelEvent(QWheelEvent* event)
{
    // Falls back to the horizontal angle for a wheel or tilt that reports no vertical one.
    const int delta = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->angleDelta().x();
    const bool toward_user = delta < 0;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::ControlModifier) {
        // The level grows as the picture shrinks: zooming out raises it up to MAX_ZOOM_LEVEL, and
        // zooming in lowers it down to 1.
        if (toward_user && m_zoom_level < MAX_ZOOM_LEVEL)
            on_zoom_out();
        else if (!toward_user && m_zoom_level > 1)
            on_zoom_in();
    } else if (modifiers & Qt::ShiftModifier) {
        // A fixed step of 30 for each event, whatever the size of the delta: from 100, a turn
        // towards the user gives 130. The scroll bar keeps the value within its range.
        m_hscroll_bar->setValue(m_hscroll_bar->value() + (toward_user ? 30 : -30));
    } else {
        m_vscroll_bar->setValue(m_vscroll_bar->value() + (toward_user ? 30 : -30));
    }
    QWidget::wheelEvent(event);
}
