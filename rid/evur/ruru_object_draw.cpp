// Drawing of the logic objects onto the canvas painter, in model units: bodies, highlights,
// expand boxes, texts and width marks (draw), then the wires (draw_lines), so that the canvas
// can lay all wires over all bodies.

#include "ruru_object.h"

#include "afcq_action.h"
#include "ruru_object_widget.h"
#include "ruru_util.h"

#include <QFontMetrics>
#include <QIcon>
#include <QLine>
#include <QPainter>
#include <QPalette>

namespace {

const QColor BLACK(0, 0, 0);
const QColor NAVY(0, 0, 128);
const QColor BLUE(0, 0, 255);
const QColor GREEN(0, 128, 0);
const QColor RED(255, 0, 0);

// Looked up at each call instead of being kept as a constant like the colours above, so the
// default name text follows the palette in force when it is drawn.
QColor dark_colour()
{
    return QPalette().color(QPalette::Current, QPalette::Dark);
}

// The square cap carries each segment half a pen width past its ends, so the separately drawn
// pieces of an angled wire meet at the corners without a notch.
QPen wire_pen(const QColor& colour, int width)
{
    return QPen(QBrush(colour, Qt::SolidPattern), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Takes all four edges as part of the rectangle, where the QRect constructor takes a width and
// height: 0, 0, 9, 9 gives 10 by 10 units.
QRect inclusive_rect(int left, int top, int right, int bottom)
{
    QRect rect;
    rect.setCoords(left, top, right, bottom);
    return rect;
}

void paint_icon(QPainter* painter, int id, const QRect& rect)
{
    afcq_get_icon(id).paint(painter, rect, Qt::Alignment(0x84), QIcon::Normal, QIcon::Off);
}

// A slash across a bus wire, from a to b, in black 2 units wide; the pen comes back.
void draw_slash(QPainter* painter, const QPoint& a, const QPoint& b)
{
    const QPen pen = painter->pen();
    painter->setPen(wire_pen(BLACK, 2));
    painter->drawLine(a, b);
    painter->setPen(pen);
}

// Every width below 1 becomes a question mark, which covers the codes -1 (unknown) and -2 (inputs
// differ) that get_input_width can return.
QString width_text(int width)
{
    return width < 1 ? QStringLiteral("?") : QStringLiteral("%1").arg(width);
}

}  // namespace

// Paints from back to front, since each step may cover the one before: selection highlight, body,
// expand box, texts, then width marks. A hidden object draws nothing at all. With show_bitmaps off
// the body is a plain shape chosen by height and input count, and the width marks are left out.
void RURU_OBJECT::draw(QPainter* painter, bool multiple_input, bool show_bitmaps, bool has_focus, bool incremental)
{
    if (is_hidden())
        return;
    const RURU_OBJECT_TYPE type = get_type();
    const RURU_DISPLAY_TYPE display = get_display_type();
    const int height = get_height();
    const int left = m_property[RURU_INT_LEFT];
    const int top = m_property[RURU_INT_TOP];
    const bool has_inputs = !is_leaf();
    const bool expanded = m_property[RURU_INT_EXPANDED] == 1;

    // The highlight comes first so that the body lands on top and only the rim shows. Its icon is
    // made for one height, hence the separate ids for heights 20, 33 and the rest, each with and
    // without focus.
    if (m_property[RURU_INT_SELECTED] == 1) {
        int id = has_focus ? 251 : 240;
        if (height == 20)
            id = has_focus ? 250 : 239;
        else if (height == 33)
            id = has_focus ? 249 : 238;
        // The rectangle reaches 3 units beyond the object's height above and below: at height 20
        // it runs from top - 3 to top + 22, which is 26 units, by 106 across.
        paint_icon(painter, id, inclusive_rect(left - 3, top - 3, left + 102, top + height + 2));
    }

    const bool has_delay = !get_data_delay(false).isEmpty();
    bool centred = false;
    // The table entry is only the starting choice. Buses and results settle their body by inputs
    // and delay whatever show_bitmaps says; the other types use the table when bitmaps are on,
    // with the exceptions below.
    int body = DISPLAY_BITMAP[display];
    if (type == RURU_BUS_OBJECT) {
        if (!has_delay)
            body = has_inputs ? DISPLAY_BITMAP[RURU_NODE_OBJECT] : DISPLAY_BITMAP[RURU_BUS_OBJECT];
        else
            body = has_inputs ? 223 : 222;
    } else if (type == RURU_RESULT) {
        body = has_inputs ? 271 : DISPLAY_BITMAP[display];
    } else if (show_bitmaps) {
        if (type == RURU_NODE_OBJECT && has_delay)
            body = 223;
        else if (type == RURU_BIT_VALUE_OBJECT && !get_alias().isEmpty())
            body = display == RURU_DISPLAY_VARIABLE_HIGH || display == RURU_DISPLAY_VARIABLE_LOW ? 274 : 213;
    } else if (type == RURU_NODE_OBJECT && has_delay) {
        body = 223;
    } else if (height == 20) {
        body = 236;
        // A body of height 20 has room for one text, so the centred symbol gives way when an alias
        // is to be shown.
        centred = get_alias().isEmpty();
    } else {
        const int count = DISPLAY_INPUT_COUNT[display];
        // With no inputs the body is 286; with exactly two, drawn as separate ports because
        // multiple_input is on, it is 273; otherwise it is 237. The same two-input operator
        // therefore changes its body when multiple_input is switched.
        body = count == 0 ? 286 : count == 2 && multiple_input ? 273 : 237;
        centred = true;
    }
    const QRect body_rect = get_rect();
    paint_icon(painter, body, body_rect);

    if (has_inputs) {
        QRect box;
        get_expand_box(&box);
        // Validity is asked for only when the object is collapsed: an expanded one gets 220 even
        // if its inputs are wrong, a collapsed one gets 212 or, when invalid, 227.
        paint_icon(painter, expanded ? 220 : is_valid_parent() ? 212 : 227, box);
    }

    draw_symbol(painter, type, display, centred, incremental);

    if (!show_bitmaps)
        return;
    const QPoint head = get_head();
    // A bus output takes precedence, so an object with buses on both sides is marked at its output
    // only. The text starts at x + 7, halfway along the slash from x + 4 to x + 10.
    if (DISPLAY_OUTPUT_TYPE[display] == RURU_PORT_BUS) {
        draw_slash(painter, head + QPoint(4, -6), head + QPoint(10, 6));
        painter->drawText(QPoint(head.x() + 7, head.y() + 18), width_text(get_output_width(true)));
    } else if (DISPLAY_INPUT_TYPE[display] == RURU_PORT_BUS && DISPLAY_INPUT_COUNT[display] == RURU_ANY_COUNT
               && expanded && m_children.size() > 1) {
        // The input mark belongs to the shared wire left of port 2, so it is drawn only when
        // several visible children join there.
        const QPoint tail = get_tail(2);
        draw_slash(painter, tail + QPoint(-8, -6), tail + QPoint(-2, 6));
        painter->drawText(QPoint(tail.x() - 6, head.y() + 18), width_text(get_input_width()));
    }
}

// Works in two stages. The first writes one text into the text rectangle: the alias if there is
// one, otherwise a name, value or symbol by type. The second adds either the symbol centred on the
// whole body or the parameter text, never both.
void RURU_OBJECT::draw_symbol(QPainter* painter, RURU_OBJECT_TYPE type, RURU_DISPLAY_TYPE display, bool centred,
                              bool incremental)
{
    QRect rect;
    get_text_rect(&rect);
    const bool selected = m_property[RURU_INT_SELECTED] == 1;
    // The incremental colour wins over the selection colour. It reaches only short node and bus
    // names; aliases stay green.
    const QColor name_colour = incremental ? BLUE : selected ? NAVY : BLACK;
    bool parameters = false;  // on to step 4 (the parameter text) rather than step 3

    const QString alias = get_alias();
    if (!alias.isEmpty()) {
        draw_name_text(painter, rect, alias, GREEN);
    } else {
        switch (type) {
        case RURU_BUS_OBJECT:
            if (!get_bus_name().isEmpty())
                draw_name_text(painter, rect, get_short_bus_name(true), name_colour);
            else if (!get_name().isEmpty())
                draw_name_text(painter, rect, get_name(), selected ? NAVY : BLACK);
            else
                draw_symbol_text(painter, display, rect);
            // Buses, nodes and bus values have already shown a name or symbol, so this keeps the
            // centred symbol from being drawn over it.
            parameters = true;
            break;
        case RURU_NODE_OBJECT:
            if (!get_name().isEmpty())
                draw_name_text(painter, rect, get_short_name(true), name_colour);
            else
                draw_symbol_text(painter, display, rect);
            parameters = true;
            break;
        case RURU_BUS_VALUE_OBJECT: {
            // A negative width asks for the value as typed with its radix marked and skips every
            // check, so a hexadecimal 1F appears as 1Fh even if it would not fit the bus.
            const QString value = get_bus_value(-1, nullptr, nullptr, nullptr);
            if (!value.isEmpty())
                draw_name_text(painter, rect, value, BLACK);
            else
                draw_symbol_text(painter, display, rect);
            parameters = true;
            break;
        }
        // No name is drawn for these; in the centred style their symbol still follows below.
        case RURU_BIT_VALUE_OBJECT:
        case RURU_INCREMENTAL_CONDITION:
            break;
        case RURU_RESULT:
            // A result has no parameters and its symbol takes the whole body, so nothing further
            // may be drawn.
            draw_symbol_text(painter, display, get_rect());
            return;
        default:
            if (!get_name().isEmpty())
                draw_name_text(painter, rect, get_name(), dark_colour());
            break;
        }
    }
    // When the symbol fills the body there is no strip for parameters, hence the return: a
    // detector drawn in the tall plain style shows its symbol and not its pattern.
    if (!parameters && centred) {
        draw_symbol_text(painter, display, get_rect());
        return;
    }
    switch (type) {
    case RURU_EDGE_LEVEL_DETECTOR:
        draw_pattern_text(painter);
        break;
    case RURU_SHIFT_OPERATOR:
        draw_distance_text(painter);
        break;
    case RURU_COUNTER_OPERATOR:
        draw_counter_text(painter);
        break;
    case RURU_NODE_OBJECT:
    case RURU_BUS_OBJECT:
        draw_data_delay_text(painter);
        break;
    default:
        break;
    }
}

void RURU_OBJECT::draw_symbol_text(QPainter* painter, RURU_DISPLAY_TYPE display, QRect rect)
{
    painter->setBackgroundMode(Qt::TransparentMode);
    const QPen pen = painter->pen();
    painter->setPen(BLACK);
    // The flags are Qt's centring in both directions plus single-line text.
    painter->drawText(rect, 0x184, QString::fromLatin1(DISPLAY_SYMBOL[display]));
    painter->setPen(pen);
}

void RURU_OBJECT::draw_name_text(QPainter* painter, QRect rect, const QString& text, QColor colour)
{
    painter->save();
    painter->setPen(colour);
    // Elision on the left keeps the end of a long name. The rectangle is normalized first so that
    // swapped edges cannot give a negative width.
    const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideLeft, rect.normalized().width());
    painter->drawText(rect, 0x84, shown);
    painter->restore();
}

namespace {

// One line of parameter text in a strip of a tall body.
void draw_parameter_text(QPainter* painter, const QRect& rect, const QString& text)
{
    painter->setBackgroundMode(Qt::TransparentMode);
    const QPen pen = painter->pen();
    painter->setPen(BLACK);
    // The flags are Qt's top alignment, horizontal centring and single-line text. Unlike a name, a
    // parameter loses its end when too long and keeps its start.
    painter->drawText(rect, 0x124, painter->fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
    painter->setPen(pen);
}

}  // namespace

void RURU_OBJECT::draw_pattern_text(QPainter* painter)
{
    const int left = m_property[RURU_INT_LEFT];
    const int top = m_property[RURU_INT_TOP];
    // The strip begins below the top 18 units and ends 70 above the lower edge: at height 100 it
    // covers top + 18 to top + 30.
    draw_parameter_text(painter, inclusive_rect(left + 4, top + 18, left + 96, top + get_height() - 70), get_pattern());
}

void RURU_OBJECT::draw_distance_text(QPainter* painter)
{
    const int left = m_property[RURU_INT_LEFT];
    const int top = m_property[RURU_INT_TOP];
    const QString distance = get_shift_distance();
    // Only the right half of the strip is used, 47 units against the 93 of a pattern.
    draw_parameter_text(painter, inclusive_rect(left + 50, top + 18, left + 96, top + get_height() - 70), distance);
}

void RURU_OBJECT::draw_counter_text(QPainter*) {}

void RURU_OBJECT::draw_data_delay_text(QPainter*) {}

// Each object draws the wire from its own head to its parent's port, plus stubs for its open
// inputs and, without a parent, its loose output. The parent never draws wires to its children, so
// each wire appears once.
void RURU_OBJECT::draw_lines(QPainter* painter, bool angled, bool multiple_input, const QPoint& mouse)
{
    if (is_hidden())
        return;
    // Paired with the restore at the end; a return added in between would leave the painter's
    // state stack unbalanced.
    painter->save();
    const RURU_DISPLAY_TYPE display = get_display_type();
    const RURU_PORT_TYPE output = DISPLAY_OUTPUT_TYPE[display];
    const RURU_PORT_TYPE input = DISPLAY_INPUT_TYPE[display];
    const QColor output_colour = output == RURU_PORT_NONE ? RED : BLACK;
    const QColor input_colour = input == RURU_PORT_NONE ? RED : BLACK;
    // Anything but a single bit is drawn 3 wide, including an undetermined port, which also turns
    // red.
    const int output_width = output == RURU_PORT_BIT ? 1 : 3;
    const int input_width = input == RURU_PORT_BIT ? 1 : 3;
    const QPoint head = get_head();
    QLine line;

    if (RURU_OBJECT* parent = m_parent_object) {
        painter->setPen(wire_pen(is_valid_child(nullptr) ? output_colour : RED, output_width));
        int port = 2;
        // Only a parent with exactly two inputs has ports 1 and 3 in use; all other children meet
        // at port 2. The oldest child takes port 1 unless that port is flagged empty, and any
        // further child takes port 3.
        if (multiple_input && DISPLAY_INPUT_COUNT[parent->get_display_type()] == 2) {
            if (get_oldest_sibling() == this)
                port = parent->m_property[RURU_INT_FIRST_PORT_EMPTY] == 1 ? 3 : 1;
            else
                port = 3;
        }
        const QPoint tail = parent->get_tail(port);
        if (angled) {
            // Measured from port 2 whichever port is used, so all siblings share one vertical
            // line. With that port at x = 200 the line stands at 185, and the last piece ends at
            // 204, a little inside the body.
            const int join = parent->get_tail(2).x() - 15;
            ruru_move_to(&line, head);
            ruru_line_to(painter, &line, join, head.y());
            ruru_line_to(painter, &line, join, tail.y());
            ruru_line_to(painter, &line, tail.x() + 4, tail.y());
        } else {
            painter->drawLine(head, tail);
        }
    }

    const bool expanded = m_property[RURU_INT_EXPANDED] == 1;
    const int count = DISPLAY_INPUT_COUNT[display];
    const int inputs = int(m_children.size());
    const int left = m_property[RURU_INT_LEFT];
    // A collapsed object with children gets no stubs, because its inputs exist but are not
    // visible.
    if (expanded || inputs == 0) {
        painter->setPen(wire_pen(input_colour, input_width));
        const auto stub = [&](int port) {
            const int y = get_tail(port).y();
            painter->drawLine(left + 4, y, left - 7, y);
        };
        if (!multiple_input) {
            if (inputs == 0 && count > 0)
                stub(2);
        } else if (count == 2) {
            if (inputs == 0) {
                stub(1);
                stub(3);
            } else if (inputs == 1) {
                // The stub goes to the port the only child leaves free. This must agree with the
                // port choice for the parent wire above: the flag puts the child on 3 and the stub
                // on 1.
                stub(m_property[RURU_INT_FIRST_PORT_EMPTY] == 1 ? 1 : 3);
            }
        } else if (count >= 1 && inputs == 0) {
            stub(2);
        }
        // The dot marks where the input wires join: an open stub joins nothing, and a dot at
        // its end would look like a wire ending on it.
        if (angled && count == RURU_ANY_COUNT && input != RURU_PORT_NONE && inputs > 0) {
            const QPoint tail = get_tail(2);
            const int s = input == RURU_PORT_BUS ? 4 : 2;
            const int d = -16;
            painter->setBrush(QBrush(BLACK, Qt::SolidPattern));
            painter->drawEllipse(
                inclusive_rect(tail.x() - s + d, tail.y() - 1 - s, tail.x() + s + 1 + d, tail.y() + s));
        }
    }

    if (m_parent_object == nullptr && output != RURU_PORT_NONE) {
        painter->setPen(wire_pen(output_colour, output_width));
        // m_parent may hold one of two marker values instead of a widget. This test has to come
        // before the cursor call below, which would otherwise be made through a marker.
        const bool real_view = m_parent != nullptr && m_parent != powerup_marker() && m_parent != normal_marker();
        // While a selected object is dragged with the cross cursor, its output follows the mouse
        // like a wire being laid; otherwise it ends in a short stub.
        if (m_property[RURU_INT_SELECTED] == 1 && m_dragging && real_view
            && m_parent->cursor().shape() == Qt::CrossCursor) {
            if (angled) {
                ruru_move_to(&line, head);
                ruru_line_to(painter, &line, mouse.x(), head.y());
                ruru_line_to(painter, &line, mouse);
            } else {
                painter->drawLine(head, mouse);
            }
        } else {
            painter->drawLine(head, QPoint(head.x() + (output == RURU_PORT_BIT ? 7 : 13), head.y()));
        }
    }
    painter->restore();
}
