// Geometry of logic objects on the canvas: text areas, expand boxes, contours of sub-trees,
// the tree and schematic layouts, hit tests, rubber-band selection, moves and reordering.

#include "ruru_object.h"

#include "ruru_assert.h"

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_object";

// Horizontal distance between an object's left edge and its inputs' left edges.
constexpr int INPUT_COLUMN_OFFSET = 130;
// Vertical gap between neighbouring objects of a layout.
constexpr int GAP = 10;

}  // namespace

// ---------------------------------------------------------------------------------------------
// RURU_OUTLINE

int RURU_OUTLINE::size() const
{
    // set_top and set_bottom grow their arrays separately, so the lengths match only once both
    // have been called for a depth. On a mismatch the shorter length is returned, which keeps both
    // lookups in range for each depth below it.
    if (!RURU_CHECK(this->m_top_array.size() == this->m_bottom_array.size(), SOURCE))
        return int(std::min(m_top_array.size(), m_bottom_array.size()));
    return int(m_top_array.size());
}

// Grows the array on demand and fills skipped depths with 0: set_top(2, 40) on an empty outline
// leaves 0, 0, 40. Those zeros count as real coordinates in merge, so fill the depths in ascending
// order without gaps.
void RURU_OUTLINE::set_top(int depth, int value)
{
    while (m_top_array.size() <= depth)
        m_top_array.append(0);
    m_top_array[depth] = value;
}

void RURU_OUTLINE::set_bottom(int depth, int value)
{
    while (m_bottom_array.size() <= depth)
        m_bottom_array.append(0);
    m_bottom_array[depth] = value;
}

// Keeps one span per depth: 10 to 30 merged with 50 to 70 becomes 10 to 70, and the free room
// between them is no longer known. Depths that only the other outline has are copied unchanged.
void RURU_OUTLINE::merge(const RURU_OUTLINE& other)
{
    const int own = size();
    const int count = other.size();
    for (int d = 0; d < count; ++d) {
        if (d < own) {
            set_top(d, std::min(top(d), other.top(d)));
            set_bottom(d, std::max(bottom(d), other.bottom(d)));
        } else {
            set_top(d, other.top(d));
            set_bottom(d, other.bottom(d));
        }
    }
}

// Lets arrange keep a contour in step with a sub-tree it has just moved, without walking the
// objects again. A positive distance is downwards.
void RURU_OUTLINE::shift(int distance)
{
    for (int& value : m_top_array)
        value += distance;
    for (int& value : m_bottom_array)
        value += distance;
}

// ---------------------------------------------------------------------------------------------
// Body geometry

void RURU_OBJECT::get_expand_box(QRect* rect) const
{
    // An object without inputs has nothing to expand. The null rectangle contains no point, so a
    // hit test against it fails.
    if (m_children.isEmpty()) {
        *rect = QRect();
        return;
    }
    const int left = m_property[RURU_INT_LEFT];
    const int top = m_property[RURU_INT_TOP];
    // Both corners belong to a QRect built from two points, so the box is 10 by 10 pixels. In a
    // body 33 high it covers rows 12 to 21; at any other height it covers rows 6 to 15.
    const int offset = get_height() == 33 ? 12 : 6;
    *rect = QRect(QPoint(left + 5, top + offset), QPoint(left + 14, top + offset + 9));
}

void RURU_OBJECT::get_text_rect(QRect* rect) const
{
    const int left = m_property[RURU_INT_LEFT];
    const int top = m_property[RURU_INT_TOP];
    const int height = get_height();
    QRect text(QPoint(left + 3, top + 3), QPoint(left + 97, top + height - 3));
    if (height != 20) {
        // Tall bodies: a strip along the top, clear of the expand box.
        if (!m_children.isEmpty())
            text.setLeft(text.left() + 12);
        // The bottom row is included, so the strip is 15 pixels high whatever the height of the
        // body.
        text.setBottom(text.top() + 14);
        *rect = text;
        return;
    }
    // Traced for a body 20 high with inputs: the text runs from left + 15, just right of the
    // expand box that ends at left + 14, to left + 91. Without inputs but with an input port it
    // starts at left + 9.
    text.setRight(text.right() - 6);
    if (!m_children.isEmpty())
        text.setLeft(text.left() + 12);
    else if (DISPLAY_INPUT_COUNT[get_display_type()] > 0)
        text.setLeft(text.left() + 6);
    const RURU_OBJECT_TYPE type = get_type();
    if (type == RURU_BIT_VALUE_OBJECT || type == RURU_BUS_VALUE_OBJECT)
        text.adjust(1, 1, -1, -1);
    *rect = text;
}

// Depth 0 is the body itself, and depth d of the merged inputs becomes depth d + 1 here. Pass in a
// fresh outline, because deeper entries left from an earlier use would not be cleared. A collapsed
// object reports its body alone, so its inputs claim no room.
void RURU_OBJECT::get_outline(RURU_OUTLINE* outline) const
{
    const int top = m_property[RURU_INT_TOP];
    outline->set_top(0, top);
    outline->set_bottom(0, top + get_height());
    if (m_children.isEmpty() || m_property[RURU_INT_EXPANDED] != 1)
        return;
    RURU_OUTLINE inputs;
    m_children.first()->get_outline(&inputs);
    for (qsizetype i = 1; i < m_children.size(); ++i) {
        RURU_OUTLINE next;
        m_children[i]->get_outline(&next);
        inputs.merge(next);
    }
    const int depth = inputs.size();
    for (int d = 0; d < depth; ++d) {
        outline->set_top(d + 1, inputs.top(d));
        outline->set_bottom(d + 1, inputs.bottom(d));
    }
}

// ---------------------------------------------------------------------------------------------
// Arrangement

void RURU_OBJECT::arrange()
{
    // Works from this object's present position, so place the object first. The inputs are stacked
    // in a column and arranged recursively, then whole sub-trees are pushed apart where their
    // contours come too close. Inputs of a collapsed object stay where they were.
    const int count = int(m_children.size());
    if (count == 0 || m_property[RURU_INT_EXPANDED] != 1)
        return;

    // The port the column is centred on, and how many inputs are centred on it.
    int port = 2;
    int centred = count;
    // With two input ports, a lone input lines up with its own port: 3 if the first port is empty,
    // otherwise 1. From two inputs on, the first two are centred on port 2 and further ones follow
    // below them.
    if (DISPLAY_INPUT_COUNT[get_display_type()] == 2) {
        if (m_property[RURU_INT_FIRST_PORT_EMPTY] == 1) {
            port = 3;
        } else if (count == 1) {
            port = 1;
            centred = 1;
        } else {
            centred = 2;
        }
    }
    // Two inputs 20 high give 20 + 10 + 20 = 50, so the first one starts 25 above the port.
    int stack = 0;
    for (int i = 0; i < centred; ++i)
        stack += m_children[i]->get_height() + (i > 0 ? GAP : 0);

    const int x = m_property[RURU_INT_LEFT] - INPUT_COLUMN_OFFSET;
    int y = get_tail(port).y() - int(stack * 0.5);
    for (RURU_OBJECT* child : m_children) {
        // This overload moves the child alone. It must run before the child's own arrange, which
        // places the next column relative to the child's new position.
        child->move(x, y);
        child->arrange();
        y += child->get_height() + GAP;
    }

    // Push each sub-tree below the contour of the ones above it, then re-centre the column.
    RURU_OUTLINE above;
    m_children.first()->get_outline(&above);
    int total = 0;
    for (qsizetype i = 1; i < m_children.size(); ++i) {
        RURU_OBJECT* child = m_children[i];
        RURU_OUTLINE outline;
        child->get_outline(&outline);
        // Only depths that both contours have can collide, so a shallow sub-tree may sit close to
        // a deep one.
        const int common = std::min(above.size(), outline.size());
        int push = 0;
        // With a bottom of 50 above and a top of 45 here, the push is 50 + 10 - 45 = 15. It starts
        // at 0, so a sub-tree is not pulled up when there is room to spare.
        for (int d = 0; d < common; ++d)
            push = std::max(push, above.bottom(d) + GAP - outline.top(d));
        if (push > 0) {
            // The later siblings move along and keep their spacing, and their outlines are read
            // after this move. This child's outline was read before it and has to be shifted by
            // hand before it is merged.
            move_younger_siblings_down(child, push);
            outline.shift(push);
            total += push;
        }
        above.merge(outline);
    }
    // The pushes only went down. Moving each sub-tree up by half their sum brings the column back
    // towards its port: pushes of 15 and 10 give 25, so 12 up.
    if (total > 0) {
        for (RURU_OBJECT* child : m_children)
            child->move_up(total / 2);
    }
}

// The recursive overload lays the tree out from the canvas origin. The final move carries the
// whole tree back, so that this object ends where it started; its position must therefore be read
// first.
void RURU_OBJECT::arrange_schematic()
{
    const QPoint before(m_property[RURU_INT_LEFT], m_property[RURU_INT_TOP]);
    int next_leaf_top = 0;
    arrange_schematic(&next_leaf_top);
    const QPoint after(m_property[RURU_INT_LEFT], m_property[RURU_INT_TOP]);
    move(before - after);
}

// Leaves are stacked at x = 0 in tree order and share the running top, then each parent is placed
// from its finished inputs. The expanded state is not consulted, so collapsed sub-trees take up
// room too. With a null pointer the leaves keep their places.
void RURU_OBJECT::arrange_schematic(int* next_leaf_top)
{
    if (m_children.isEmpty()) {
        if (next_leaf_top == nullptr)
            return;
        move(0, *next_leaf_top);
        *next_leaf_top += get_height() + GAP;
        return;
    }
    int x = 0;
    for (RURU_OBJECT* child : m_children) {
        child->arrange_schematic(next_leaf_top);
        x = std::max(x, child->get_head().x());
    }
    // Only the first and last inputs set the height: heads at y 10 and 40 give 10 + 15 - 50 = -25.
    // Negative tops are fine here, since the caller moves the whole tree afterwards.
    const int y1 = m_children.first()->get_head().y();
    const int y2 = m_children.last()->get_head().y();
    move(x + 30, y1 + (y2 - y1) / 2 - 50);
}

// ---------------------------------------------------------------------------------------------
// Hit tests and selection

bool RURU_OBJECT::hit_test(QPoint point) const
{
    if (is_hidden())
        return false;
    if (get_rect().contains(point))
        return true;
    QRect port;
    get_output_port(&port);
    if (port.contains(point))
        return true;
    // A collapsed object's input ports are not drawn.
    if (!m_children.isEmpty() && m_property[RURU_INT_EXPANDED] != 1)
        return false;
    const int inputs = DISPLAY_INPUT_COUNT[get_display_type()];
    // Two-input objects have ports 1 and 3, while any other positive count is served by the single
    // port 2.
    if (inputs == 2) {
        get_input_port(&port, 1);
        if (port.contains(point))
            return true;
        get_input_port(&port, 3);
        return port.contains(point);
    }
    if (inputs < 1)
        return false;
    get_input_port(&port, 2);
    return port.contains(point);
}

// Touching the band is enough, and ports do not count. Hidden objects return early, so even a band
// that replaces the selection leaves their state alone.
void RURU_OBJECT::select(QRect band, bool add, bool toggle)
{
    if (is_hidden())
        return;
    select(band.intersects(get_rect()), add, toggle);
}

void RURU_OBJECT::set_base_selection()
{
    m_base_selected = m_property[RURU_INT_SELECTED] == 1;
}

void RURU_OBJECT::select_all_descendents()
{
    for (RURU_OBJECT* child : m_children) {
        child->select(true, false, false);
        child->select_all_descendents();
    }
}

// Looks at direct inputs only. Such an input must also have inputs of its own, since the expanded
// flag means nothing on a leaf.
bool RURU_OBJECT::has_selected_expanded_children() const
{
    for (const RURU_OBJECT* child : m_children) {
        if (child->m_property[RURU_INT_SELECTED] == 1 && !child->m_children.isEmpty()
            && child->m_property[RURU_INT_EXPANDED] == 1)
            return true;
    }
    return false;
}

// Expands the ancestors but not the object itself, and changes no positions. Sub-trees that
// arrange skipped while collapsed need another arrange.
void RURU_OBJECT::ensure_visible()
{
    for (RURU_OBJECT* above = m_parent_object; above != nullptr; above = above->m_parent_object)
        above->m_property.set(RURU_INT_EXPANDED, 1, RURU_AUTOMATIC_COPY);
}

// ---------------------------------------------------------------------------------------------
// Moves

void RURU_OBJECT::move(int left, int top)
{
    // Sets this object's position only. The QPoint overload takes an offset instead and carries
    // the whole sub-tree along, so the two are not interchangeable.
    m_property.set(RURU_INT_LEFT, left, RURU_AUTOMATIC_COPY);
    m_property.set(RURU_INT_TOP, top, RURU_AUTOMATIC_COPY);
}

void RURU_OBJECT::move(QPoint offset)
{
    move(m_property[RURU_INT_LEFT] + offset.x(), m_property[RURU_INT_TOP] + offset.y());
    for (RURU_OBJECT* child : m_children)
        child->move(offset);
}

void RURU_OBJECT::move_down(int distance)
{
    move(QPoint(0, distance));
}

void RURU_OBJECT::move_up(int distance)
{
    move(QPoint(0, -distance));
}

// Walks from the last input back to the given child, which moves too. A child that is not among
// the inputs would make them all move.
void RURU_OBJECT::move_younger_siblings_down(RURU_OBJECT* child, int distance)
{
    for (qsizetype i = m_children.size() - 1; i >= 0; --i) {
        RURU_OBJECT* input = m_children[i];
        input->move_down(distance);
        if (input == child)
            break;
    }
}

void RURU_OBJECT::move_older_siblings_up(RURU_OBJECT* child, int distance)
{
    for (RURU_OBJECT* input : m_children) {
        input->move_up(distance);
        if (input == child)
            break;
    }
}

// Moves each selected input one place towards the end. Going backwards keeps a selected block
// together: A and B selected before C become A, C, B and then C, A, B. Positions do not change
// until the next arrange.
void RURU_OBJECT::make_selected_children_younger()
{
    const qsizetype count = m_children.size();
    for (qsizetype i = count - 2; i >= 0; --i) {
        if (m_children[i]->m_property[RURU_INT_SELECTED] == 1
            && m_children[i + 1]->m_property[RURU_INT_SELECTED] != 1)
            m_children.move(i, i + 1);
    }
}

// The mirror case has to go forwards: with B and C selected, A, B, C becomes B, A, C and then B,
// C, A.
void RURU_OBJECT::make_selected_children_older()
{
    const qsizetype count = m_children.size();
    for (qsizetype i = 1; i < count; ++i) {
        if (m_children[i]->m_property[RURU_INT_SELECTED] == 1
            && m_children[i - 1]->m_property[RURU_INT_SELECTED] != 1)
            m_children.move(i, i - 1);
    }
}

// Each object in the sub-tree stores its own distance to the pointer. Pressed at (110, 60), an
// object at (100, 50) keeps (10, 10), so a pointer at (130, 70) puts it at (120, 60).
void RURU_OBJECT::start_drag(const QPoint& point)
{
    m_drag_offset = point - QPoint(m_property[RURU_INT_LEFT], m_property[RURU_INT_TOP]);
    drag(true);
    for (RURU_OBJECT* child : m_children)
        child->start_drag(point);
}

void RURU_OBJECT::on_mouse_move(QPoint point)
{
    if (is_hidden())
        return;
    // Must be the overload that leaves the inputs alone, because each of them has its own drag
    // offset to work from.
    move(point.x() - m_drag_offset.x(), point.y() - m_drag_offset.y());
}
