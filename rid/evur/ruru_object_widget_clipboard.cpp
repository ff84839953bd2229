// The canvas's own clipboard, drag and drop of node rows, library entries and its own
// objects, the repair of connections between single bits and buses, and object names.

#include "ruru_object_widget.h"

#include "ruru_operator_widget.h"
#include "ruru_placement.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"

#include <QAbstractItemModel>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHash>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>
#include <QSet>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace {

const char* const NODE_CLIPBOARD_FORMAT = "RURU_NODE_CLIPBOARD_FORMAT";
// How near the edge of the drawing area a drag scrolls the view.
const int s_scroll_inset = 10;

void set_int(RURU_OBJECT* object, RURU_INT_PROPERTY id, int value)
{
    object->m_property.set(id, value, RURU_AUTOMATIC_COPY);
}

bool is_on(const RURU_OBJECT* object)
{
    return object->m_property[RURU_INT_SELECTED] == 1;
}

bool is_fixed_type(const RURU_OBJECT* object)
{
    const int type = object->get_type();
    return type == RURU_OBJECT::RURU_INCREMENTAL_CONDITION || type == RURU_OBJECT::RURU_RESULT;
}

// Room kept between a placed object and its neighbours: at least the spacing the arrangement
// leaves between the inputs it stacks (a top 10 below the bottom above), so open stubs never
// touch and never look wired.
const int s_placement_gap = 10;

// A footprint with the room it keeps around it.
QRect with_room(const QRect& rect)
{
    const int room = s_placement_gap - 1;
    return rect.adjusted(-room, -room, room, room);
}

// What an object takes of the canvas: its body with the ports beside it.
QRect footprint(const RURU_OBJECT* object)
{
    QRect rect = object->get_rect();
    const RURU_OBJECT::RURU_DISPLAY_TYPE display = object->get_display_type();
    if (RURU_OBJECT::DISPLAY_OUTPUT_TYPE[display] != RURU_OBJECT::RURU_PORT_NONE) {
        QRect port;
        object->get_output_port(&port);
        rect = rect.united(port);
    }
    if (RURU_OBJECT::DISPLAY_INPUT_COUNT[display] > 0) {
        QRect port;
        object->get_input_port(&port, 2);
        rect = rect.united(port);
    }
    return rect;
}

// The shown objects of the tree rooted at `top`.
void add_shown(QList<RURU_OBJECT*>* list, RURU_OBJECT* top)
{
    if (top->is_hidden())
        return;
    list->append(top);
    for (RURU_OBJECT* input : top->get_inputs())
        add_shown(list, input);
}

// The shortest move that takes the trees rooted at `tops` off every other shown object of
// `all`, the trees moving as one; (0, 0) when they are clear already (ruru_nearest_free_offset).
QPoint nearest_free_offset(const QList<RURU_OBJECT*>& tops, const QList<RURU_OBJECT*>& all)
{
    QList<RURU_OBJECT*> placed;
    for (RURU_OBJECT* top : tops)
        add_shown(&placed, top);
    const QSet<RURU_OBJECT*> moving(placed.begin(), placed.end());
    std::vector<QRect> rects;
    rects.reserve(std::size_t(placed.size()));
    for (RURU_OBJECT* object : placed)
        rects.push_back(footprint(object));
    std::vector<QRect> others;
    others.reserve(std::size_t(all.size()));
    for (RURU_OBJECT* object : all)
        if (!object->is_hidden() && !moving.contains(object))
            others.push_back(footprint(object));
    return ruru_nearest_free_offset(rects, others, s_placement_gap);
}

void move_trees(const QList<RURU_OBJECT*>& tops, QPoint offset)
{
    if (offset.isNull())
        return;
    for (RURU_OBJECT* top : tops)
        top->move(offset);
}

// The bounds of a tree's footprints with the room each keeps.
QRect bounds_with_room(const QList<RURU_OBJECT*>& tree)
{
    QRect bounds;
    for (RURU_OBJECT* object : tree)
        bounds = bounds.united(with_room(footprint(object)));
    return bounds;
}

// `bounds` is the bounds_with_room of `tree`: trees whose bounds stay apart cover nothing of
// each other, and most trees on a crowded canvas are looked at only this far.
bool covers(const QList<RURU_OBJECT*>& tree, const QRect& bounds, const QList<RURU_OBJECT*>& other_tree)
{
    QRect other_bounds;
    for (RURU_OBJECT* other : other_tree)
        other_bounds = other_bounds.united(footprint(other));
    if (!bounds.intersects(other_bounds))
        return false;
    for (RURU_OBJECT* object : tree) {
        const QRect rect = with_room(footprint(object));
        for (RURU_OBJECT* other : other_tree)
            if (rect.intersects(footprint(other)))
                return true;
    }
    return false;
}

}  // namespace

// ---- Clipboard ----

void RURU_OBJECT_WIDGET::copy(QPoint* anchor)
{
    if (m_object_array == nullptr)
        return;
    free_array(&m_clipboard_array);
    clone_array(&m_clipboard_array, *m_object_array, nullptr);
    delete_unselected_objects(&m_clipboard_array);
    QPoint point;
    if (anchor != nullptr) {
        point = *anchor;
    } else {
        point = mapFromGlobal(QCursor::pos());
        client_to_zoom(&point);
    }
    for (RURU_OBJECT* object : m_clipboard_array)
        object->start_drag(point);
}

void RURU_OBJECT_WIDGET::start_drag_of_selection(const QPoint& anchor)
{
    if (m_object_array == nullptr)
        return;
    // A move falls back to the diagram without the dragged objects: an operator left its
    // shown inputs behind as new roots unless they went with it.
    free_array(&m_drag_array);
    clone_array(&m_drag_array, *m_object_array, nullptr);
    for (RURU_OBJECT* object : m_drag_array)
        if (is_on(object) && !is_fixed_type(object))
            object->select_all_descendents();
    delete_selected_objects(&m_drag_array);

    // The clone lists every object after the objects below it: walking back, an object whose
    // parent is still there hangs under a kept object (a dropped object frees its inputs).
    free_array(&m_clipboard_array);
    clone_array(&m_clipboard_array, *m_object_array, nullptr);
    for (int i = int(m_clipboard_array.size()) - 1; i >= 0; --i) {
        RURU_OBJECT* object = m_clipboard_array.at(i);
        if (!is_fixed_type(object) && (is_on(object) || object->is_hidden() || object->get_parent() != nullptr))
            continue;
        m_clipboard_array.removeAt(i);
        delete object;
    }
    for (RURU_OBJECT* object : m_clipboard_array)
        object->start_drag(anchor);
}

void RURU_OBJECT_WIDGET::cut(QPoint* anchor)
{
    if (m_object_array == nullptr)
        return;
    copy(anchor);
    delete_selected_objects(nullptr);
    save_undo_state(true);
}

void RURU_OBJECT_WIDGET::paste(QPoint* anchor)
{
    if (m_object_array == nullptr || anchor == nullptr)
        return;
    select(nullptr);
    RURU_OBJECT* target = hit_test(*anchor);
    for (RURU_OBJECT* object : m_clipboard_array)
        if (object->is_root())
            object->on_mouse_move(*anchor);
    delete_duplicate_names(&m_clipboard_array);
    const int first_new = int(m_object_array->size());
    clone_array(m_object_array, m_clipboard_array, target);
    generate_names_for_unnamed_objects();
    arrange_objects();
    clear_place_of_drop(first_new, target);
    update();
    save_undo_state(true);
    resizeEvent(nullptr);
}

void RURU_OBJECT_WIDGET::clear_place_of_drop(int first_new, RURU_OBJECT* target)
{
    QList<RURU_OBJECT*> free_tops;
    bool attached = false;
    for (int i = first_new; i < m_object_array->size(); ++i) {
        RURU_OBJECT* object = m_object_array->at(i);
        if (object->is_root())
            free_tops.append(object);
        else if (target != nullptr && object->get_root() == target->get_root())
            attached = true;
    }
    if (attached) {
        // Inputs stand where their parent's arrangement puts them, and every later edit lays
        // them out there again: the trees they now cover make room instead, except the
        // Result's, which the tree that took the drop leaves room for.
        RURU_OBJECT* receiving = target->get_root();
        QList<RURU_OBJECT*> receiving_tree;
        add_shown(&receiving_tree, receiving);
        const QSet<RURU_OBJECT*> dropped(free_tops.begin(), free_tops.end());
        QList<RURU_OBJECT*> roots;
        for (RURU_OBJECT* object : *m_object_array)
            if (object->is_root() && object != receiving && !dropped.contains(object))
                roots.append(object);
        QRect receiving_bounds = bounds_with_room(receiving_tree);
        for (RURU_OBJECT* root : roots) {
            QList<RURU_OBJECT*> tree;
            add_shown(&tree, root);
            if (!covers(receiving_tree, receiving_bounds, tree))
                continue;
            if (root->get_type() == RURU_OBJECT::RURU_RESULT) {
                move_trees({receiving}, nearest_free_offset({receiving}, *m_object_array));
                receiving_tree.clear();
                add_shown(&receiving_tree, receiving);
                receiving_bounds = bounds_with_room(receiving_tree);
            } else {
                move_trees({root}, nearest_free_offset({root}, *m_object_array));
            }
        }
    }
    // What stays free (dropped on empty space, or on an object without room for it) goes to the
    // nearest free place, all of it together, as it was laid out.
    if (!free_tops.isEmpty())
        move_trees(free_tops, nearest_free_offset(free_tops, *m_object_array));
}

void RURU_OBJECT_WIDGET::clear_place_of_move(const QList<RURU_OBJECT*>& moved)
{
    // A free tree moved by the mouse lands as a dropped one does: over other objects it goes to
    // the nearest free place, all of it together. The Result's tree stays where it is put.
    QList<RURU_OBJECT*> free_tops;
    QSet<RURU_OBJECT*> seen;
    for (RURU_OBJECT* object : moved) {
        RURU_OBJECT* top = object->get_root();
        if (!is_fixed_type(top) && !seen.contains(top)) {
            seen.insert(top);
            free_tops.append(top);
        }
    }
    if (!free_tops.isEmpty())
        move_trees(free_tops, nearest_free_offset(free_tops, *m_object_array));
}

void RURU_OBJECT_WIDGET::on_edit_copy()
{
    if (!hasFocus())
        return;
    QPoint anchor = m_last_press_point;
    client_to_zoom(&anchor);
    copy(&anchor);
}

void RURU_OBJECT_WIDGET::on_edit_cut()
{
    if (!hasFocus())
        return;
    // Anchored where the user last pressed on the canvas, as Copy is: chosen from the menu
    // bar, the mouse is on the menu, and a cut anchored there pastes a menu's distance away.
    QPoint anchor = m_last_press_point;
    client_to_zoom(&anchor);
    cut(&anchor);
}

void RURU_OBJECT_WIDGET::on_edit_paste()
{
    if (!hasFocus())
        return;
    QPoint anchor = m_last_press_point;
    client_to_zoom(&anchor);
    paste(&anchor);
}

// ---- Connections and names ----

RURU_OBJECT* RURU_OBJECT_WIDGET::fix_illegal_connection(RURU_OBJECT* parent, RURU_OBJECT* child, RURU_OBJECT* holder,
                                                        RURU_CONNECTION_RUN* run)
{
    if (m_object_array == nullptr || parent == nullptr || child == nullptr)
        return holder;
    const int parent_display = parent->get_display_type();
    const int child_output = RURU_OBJECT::DISPLAY_OUTPUT_TYPE[child->get_display_type()];
    const int parent_input = RURU_OBJECT::DISPLAY_INPUT_TYPE[parent_display];
    if (child_output == RURU_OBJECT::RURU_PORT_BIT && parent_input == RURU_OBJECT::RURU_PORT_BUS
        && RURU_OBJECT::DISPLAY_INPUT_COUNT[parent_display] != RURU_OBJECT::RURU_ANY_COUNT) {
        if (holder == nullptr) {
            holder = new RURU_OBJECT(this, RURU_OBJECT::ORIGIN_POINT, nullptr);
            m_object_array->append(holder);
            set_int(holder, RURU_INT_EXPANDED, 1);
            holder->set_type(RURU_OBJECT::RURU_BUS_OBJECT);
            parent->attach(holder, true);
            run->m_tied = false;
        }
        parent->detach(child);
        holder->attach(child, true, &run->m_tied);
        generate_names_for_unnamed_objects(run);
        return holder;
    }
    if (child_output == RURU_OBJECT::RURU_PORT_BUS && parent_input == RURU_OBJECT::RURU_PORT_BIT) {
        auto* reduction = new RURU_OBJECT(this, RURU_OBJECT::ORIGIN_POINT, nullptr);
        m_object_array->append(reduction);
        set_int(reduction, RURU_INT_EXPANDED, 1);
        reduction->set_library_type(RURU_OBJECT::RURU_LIBRARY_REDUCTION_OR);
        parent->detach(child);
        parent->attach(reduction, true);
        reduction->attach(child, true);
        generate_names_for_unnamed_objects(run);
    }
    return holder;
}

void RURU_OBJECT_WIDGET::delete_duplicate_names(QList<RURU_OBJECT*>* list)
{
    if (m_object_array == nullptr)
        return;
    // Looked up in the names of the canvas taken once, not object by object: a paste of as many
    // objects as the canvas holds compares each with each otherwise.
    QSet<QString> taken;
    taken.reserve(m_object_array->size());
    for (RURU_OBJECT* live : *m_object_array)
        if (live->get_type() != RURU_OBJECT::RURU_NODE_OBJECT)
            taken.insert(live->get_name());
    for (RURU_OBJECT* object : *list)
        if (taken.contains(object->get_name()))
            object->set_name("");
}

void RURU_OBJECT_WIDGET::generate_names_for_unnamed_objects()
{
    RURU_CONNECTION_RUN run;
    generate_names_for_unnamed_objects(&run);
}

void RURU_OBJECT_WIDGET::generate_names_for_unnamed_objects(RURU_CONNECTION_RUN* run)
{
    if (m_object_array == nullptr)
        return;
    // Each unnamed object takes the lowest free number of its prefix. The names only grow while
    // they are given, so the lowest free number of a prefix only grows too: each prefix's search
    // goes on from where its last one stopped, through the names of the canvas taken once. Along
    // a run, the objects are only appended and keep their names: only the new ones are looked at.
    QSet<QString>& taken = run->m_taken;
    QHash<QString, int>& next = run->m_next;
    const qsizetype seen = run->m_seen;
    for (qsizetype i = seen; i < m_object_array->size(); ++i)
        taken.insert(m_object_array->at(i)->get_name());
    run->m_seen = m_object_array->size();
    for (qsizetype i = m_object_array->size() - 1; i >= seen; --i) {
        RURU_OBJECT* object = m_object_array->at(i);
        const int type = object->get_type();
        // A node's name is the node it reads: a made-up one would hide the missing name.
        if (type == RURU_OBJECT::RURU_RESULT || type == RURU_OBJECT::RURU_NODE_OBJECT || !object->get_name().isEmpty())
            continue;
        const QString prefix = type >= 0 && type < RURU_OBJECT::RURU_OBJECT_TYPE_COUNT
                                   ? QString::fromLatin1(RURU_OBJECT::OBJECT_NAME[type])
                                   : QString();
        int& n = next[prefix];
        QString candidate = prefix + QStringLiteral("_%1").arg(n);
        while (taken.contains(candidate))
            candidate = prefix + QStringLiteral("_%1").arg(++n);
        object->set_name(candidate.toLocal8Bit().constData());
        taken.insert(object->get_name());
    }
}

// ---- Material of drops ----

void RURU_OBJECT_WIDGET::clone_node_tree(QList<RURU_OBJECT*>* list, RURU_VIEW* view)
{
    if (view == nullptr)
        return;
    QPoint point(0, 0);
    const int count = m_tx_manager->get_node_count(-1);
    for (int row = 0; row < count; ++row) {
        if (!view->is_item_selected(row))
            continue;
        SDR_DATA_NODE_DISPLAY_TYPE display = SDR_DATA_NODE_DISPLAY_TYPE(0);
        QString name;
        m_tx_manager->get_node(row, &display, &name, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
        if (!m_tx_manager->is_parent_item(row, -1)) {
            auto* node = new RURU_OBJECT(this, point, nullptr);
            node->set_name(name.toLocal8Bit().constData());
            node->set_type(RURU_OBJECT::RURU_NODE_OBJECT);
            node->select(true, false, false);
            node->start_drag(RURU_OBJECT::ORIGIN_POINT);
            list->append(node);
            point.ry() += 30;
            continue;
        }
        auto* bus = new RURU_OBJECT(this, point, nullptr);
        RURU_PROPERTY bag;
        bool lsb_to_msb = false;
        m_tx_manager->get_node_lsb_to_msb(row, &lsb_to_msb);
        bag.set(RURU_STRING_BUS_NAME, name, RURU_AUTOMATIC_COPY);
        bag.set(RURU_INT_TYPE, int(RURU_OBJECT::RURU_BUS_OBJECT), RURU_AUTOMATIC_COPY);
        bag.set(RURU_INT_SELECTED, 1, RURU_AUTOMATIC_COPY);
        bag.set(RURU_INT_BIT_ORDER, lsb_to_msb ? 1 : 0, RURU_AUTOMATIC_COPY);
        bus->m_property = RURU_PROPERTY();
        bus->m_property = bag;
        bus->start_drag(RURU_OBJECT::ORIGIN_POINT);
        list->append(bus);
        int last = row + 1;
        while (last < count && m_tx_manager->is_child_item(last, -1))
            ++last;
        bool any_member = false;
        for (int member = row + 1; member < last; ++member)
            any_member = any_member || view->is_item_selected(member);
        const bool members_alone = int(display) == 1 && any_member;
        for (int member = row + 1; member < last; ++member) {
            if (members_alone ? !view->is_item_selected(member) : m_tx_manager->is_node_hidden_in_advanced_mode(member))
                continue;
            QString member_name;
            m_tx_manager->get_node(member, nullptr, &member_name, nullptr, nullptr, nullptr, nullptr, nullptr, 0,
                                   nullptr);
            auto* node = new RURU_OBJECT(this, RURU_OBJECT::ORIGIN_POINT, nullptr);
            node->set_name(member_name.toLocal8Bit().constData());
            node->set_type(RURU_OBJECT::RURU_NODE_OBJECT);
            if (members_alone) {
                node->select(true, false, false);
                node->start_drag(RURU_OBJECT::ORIGIN_POINT);
            }
            list->append(node);
            bus->attach(node, false);
        }
        set_int(bus, RURU_INT_EXPANDED, members_alone ? 1 : 0);
        row = last - 1;
        point.ry() += 30;
    }
}

void RURU_OBJECT_WIDGET::clone_operator_tree(QList<RURU_OBJECT*>* list, const QTreeView* tree)
{
    if (tree == nullptr || tree->model() == nullptr)
        return;
    const QAbstractItemModel* model = tree->model();
    const QItemSelectionModel* selection = tree->selectionModel();
    const auto selected = [selection](const QModelIndex& index) {
        return selection != nullptr && selection->isSelected(index);
    };
    QPoint point(0, 0);
    const auto make = [&](const QModelIndex& index) {
        auto* object = new RURU_OBJECT(this, point, nullptr);
        object->set_type(index.data(Qt::DisplayRole).toString());
        object->select(true, false, false);
        set_int(object, RURU_INT_EXPANDED, 1);
        object->start_drag(RURU_OBJECT::ORIGIN_POINT);
        list->append(object);
        point.ry() += object->get_height() + 10;
    };
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex top = model->index(row, 0);
        const int children = model->rowCount(top);
        if (selected(top) && children == 0) {
            make(top);
            continue;
        }
        bool any_child = false;
        for (int child = 0; child < children; ++child)
            any_child = any_child || selected(model->index(child, 0, top));
        for (int child = 0; child < children; ++child) {
            const QModelIndex index = model->index(child, 0, top);
            if (selected(index) || (selected(top) && !any_child))
                make(index);
        }
    }
}

// ---- Drag and drop ----

QObject* RURU_OBJECT_WIDGET::get_drop_source(const QDropEvent* event) const
{
    if (m_drop_source_reader)
        return m_drop_source_reader(event);
    return event->source();
}

void RURU_OBJECT_WIDGET::dragEnterEvent(QDragEnterEvent* event)
{
    offer_drop_action(event);
    // Accepted whatever it offers, so that the moves that follow decide.
    event->accept();
}

void RURU_OBJECT_WIDGET::offer_drop_action(QDropEvent* event)
{
    if (m_object_array == nullptr) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
        return;
    }
    QPoint point = event->position().toPoint();
    client_to_zoom(&point);
    RURU_OBJECT* target = hit_test(point);
    const bool full = target != nullptr && !target->has_free_input();
    QObject* source = get_drop_source(event);
    const bool own = source == this && m_drag_active;
    if (event->proposedAction() == Qt::IgnoreAction || is_disabled() || full || !is_editable()) {
        select(nullptr);
        event->setDropAction(Qt::IgnoreAction);
    } else if (m_clipboard_array.isEmpty() || !own) {
        // Only node rows and library entries come from elsewhere: any other drag (a node
        // finder's names, text) would drop the clipboard's objects in place of what it shows.
        const bool accepted = event->mimeData()->hasFormat(QLatin1String(NODE_CLIPBOARD_FORMAT))
                              || (source != nullptr && qobject_cast<RURU_OPERATOR_WIDGET*>(source->parent()) != nullptr);
        if (accepted) {
            select(target);
            event->setDropAction(target != nullptr ? Qt::LinkAction : Qt::CopyAction);
            update();
        } else {
            event->setDropAction(Qt::IgnoreAction);
        }
    } else {
        if (event->modifiers() & Qt::ControlModifier) {
            select(target);
            event->setDropAction(Qt::CopyAction);
        } else if (target != nullptr && hit_test(point, &m_drag_array) != nullptr) {
            select(target);
            event->setDropAction(Qt::LinkAction);
        } else if (target != nullptr) {
            select(nullptr);
            event->setDropAction(Qt::IgnoreAction);
        } else {
            select(nullptr);
            event->setDropAction(Qt::MoveAction);
        }
        update();
    }
    // A drop refused here must not arrive: the drag shows none.
    event->setAccepted(event->dropAction() != Qt::IgnoreAction);
}

void RURU_OBJECT_WIDGET::dragMoveEvent(QDragMoveEvent* event)
{
    offer_drop_action(event);
    QRect area;
    area.setCoords(0, 0, width() - 1, height() - 1);
    area.setTop(area.top() + 22);
    if (m_vscroll_bar->isVisible())
        area.setRight(area.right() - m_vscroll_bar->width());
    if (m_hscroll_bar->isVisible())
        area.setBottom(area.bottom() - m_hscroll_bar->height());
    QRect inner = area;
    if (m_vscroll_bar->value() > 0)
        inner.setTop(inner.top() + s_scroll_inset);
    if (m_vscroll_bar->value() < m_vscroll_bar->maximum())
        inner.setBottom(inner.bottom() - s_scroll_inset);
    if (m_hscroll_bar->value() > 0)
        inner.setLeft(inner.left() + s_scroll_inset);
    if (m_hscroll_bar->value() < m_hscroll_bar->maximum())
        inner.setRight(inner.right() - s_scroll_inset);
    const QPoint position = event->position().toPoint();
    if (area.contains(position)) {
        if (!inner.contains(position)) {
            if (position.y() < inner.top())
                m_vscroll_bar->setValue(m_vscroll_bar->value() - 1);
            else if (position.y() > inner.bottom())
                m_vscroll_bar->setValue(m_vscroll_bar->value() + 1);
            if (position.x() < inner.left())
                m_hscroll_bar->setValue(m_hscroll_bar->value() - 1);
            else if (position.x() > inner.right())
                m_hscroll_bar->setValue(m_hscroll_bar->value() + 1);
        }
    } else if (event->dropAction() != Qt::IgnoreAction) {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void RURU_OBJECT_WIDGET::dropEvent(QDropEvent* event)
{
    if (m_object_array == nullptr)
        return;
    // Whose drag this is is decided from its source, before anything is cleared: only the
    // canvas's own drag may fall back on the copy of the diagram made without its objects.
    QObject* source = get_drop_source(event);
    const bool own = source == this && m_drag_active;
    // A drop that arrives where the drag was refused (a full object, a locked or disabled
    // canvas) changes nothing.
    offer_drop_action(event);
    if (event->dropAction() == Qt::IgnoreAction)
        return;
    setFocus(Qt::OtherFocusReason);
    if (event->mimeData()->hasFormat(QLatin1String(NODE_CLIPBOARD_FORMAT))) {
        free_array(&m_clipboard_array);
        RURU_VIEW* view = nullptr;
        for (QObject* each = source; each != nullptr && view == nullptr; each = each->parent())
            view = qobject_cast<RURU_VIEW*>(each);
        clone_node_tree(&m_clipboard_array, view);
    } else if (source != nullptr && qobject_cast<RURU_OPERATOR_WIDGET*>(source->parent()) != nullptr) {
        free_array(&m_clipboard_array);
        clone_operator_tree(&m_clipboard_array, qobject_cast<QTreeView*>(source));
    } else if (own) {
        if (event->proposedAction() != Qt::CopyAction && (event->modifiers() & Qt::ShiftModifier)) {
            free_array(m_object_array);
            clone_array(m_object_array, m_drag_array, nullptr);
            free_array(&m_drag_array);
        }
    }
    QPoint anchor = event->position().toPoint();
    client_to_zoom(&anchor);
    paste(&anchor);
    event->acceptProposedAction();
}
