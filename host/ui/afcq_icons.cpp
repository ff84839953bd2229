// The host theme's icons: one table from icon id to a picture drawn with QPainter, so that
// each id reads as what it stands for at any size. Ids the table lacks get a bordered square
// of AFCQ_COLOR(id), which still tells them apart.
//
// Square pictures are drawn on a 16 x 16 grid scaled into the largest centred square of the
// target; the logic-object bodies, highlights and expand boxes of the advanced-trigger canvas
// fill whatever rectangle they are painted into, as the canvas scales them.

#include "afcq_action.h"

#include "host_test.h"
#include "../core/host_internal.h"

#include <QFont>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <iterator>

namespace {

// ---- Colours of the pictures (fixed: a picture means one thing in every theme) ----------
const QColor INK(0x20, 0x20, 0x20);
const QColor PAPER(0xFF, 0xFF, 0xFF);
const QColor GREY(0x80, 0x80, 0x80);
const QColor LIGHT(0xD8, 0xD8, 0xD8);
const QColor BLUE(0x1F, 0x5F, 0xBF);
const QColor PALE_BLUE(0xC8, 0xDC, 0xF8);
const QColor GREEN(0x1E, 0x8C, 0x32);
const QColor RED(0xC8, 0x20, 0x20);
const QColor ORANGE(0xE0, 0x8A, 0x00);
const QColor YELLOW(0xF2, 0xC8, 0x1E);
const QColor PURPLE(0x6A, 0x3C, 0xA0);

// The glyph picks the drawing code. The last three are the ones fills_rect names, and they go to
// draw_fill; the others go to draw_square, where a glyph without a case of its own would paint
// nothing.
enum GLYPH {
    // node kinds; the group-head variant sits on a bus backdrop
    NODE_INPUT, NODE_OUTPUT, NODE_BIDIR, NODE_MEMORY, NODE_REGISTER, NODE_COMBINATORIAL,
    NODE_STATE_MACHINE, NODE_OTHER,
    // basic conditions and level choices
    COND_DONT_CARE, COND_EITHER, COND_FALLING, COND_HIGH, COND_LOW, COND_RISING,
    ACTIVE_HIGH, ACTIVE_LOW, POSITION_CENTER, POSITION_POST, POSITION_PRE, START_STOP,
    // instances, tabs and the data log tree
    INSTANCE_OTHER, INSTANCE_CURRENT, LOG_INSTANCE, SIGNAL_SET, TRIGGER, DATA_LOG,
    TAB_ADVANCED, TAB_DATA, TAB_SETUP, TAB_STATE_FLOW, HIERARCHY_LEVEL,
    // commands
    RUN, RUN_REPEATEDLY, STOP, READ_DATA, HELP, CLOSE, ATTACH, SAVE_TO_LOG, LOCK_CLOSED,
    LOCK_OPEN, PREVIOUS_TRANSITION, NEXT_TRANSITION, COPY, CUT, DELETE, FIND, FIND_NEXT,
    ADD_INSTANCE, DELETE_INSTANCE, PASTE, REDO, UNDO, DELETE_FILE, EXTRACT_FILE, PROGRAM,
    CENTER_TRIGGER, FIT, ZOOM_IN, ZOOM_OUT,
    // advanced-trigger canvas (fill their rectangle)
    BODY, HIGHLIGHT, EXPAND_BOX,
};

// Body shapes of the canvas's logic objects.
enum BODY_KIND { PLAIN, OPERATOR, VALUE, BUS, DELAY, RESULT, COUNTER };

// How variant is read depends on the glyph: a node kind compares it with GROUP, a signal set,
// trigger or data log with CURRENT, a BODY takes it as its number of inputs, a HIGHLIGHT as a body
// height plus 1000 when focused, and an EXPAND_BOX as one of three states.
struct ICON_ROW {
    AFCQ_ICON_ENUM id;
    GLYPH glyph;
    int variant;           // glyph-specific: current/other, group head, input count, size...
    BODY_KIND body;        // BODY only
    const char* symbol;    // BODY only: the operator's sign, "" for none
    const char* subtitle;  // BODY only: a small line below the sign, "" for none
};

// GROUP and CURRENT are both 1 without clashing, because no glyph tests for both.
constexpr int GROUP = 1;    // node kind of a group head
constexpr int CURRENT = 1;  // the current entry of its kind
// Negative, so that it cannot be mistaken for a real count, and non-zero, so that draw_body still
// makes room for input stubs.
constexpr int MANY = -1;    // any number of inputs

// One row per id, in id order. Ids from 1000 up are the host's own (action pictures that no
// pane names by number).
constexpr ICON_ROW ICONS[] = {
    {5, PREVIOUS_TRANSITION, 0, PLAIN, "", ""},
    {6, NEXT_TRANSITION, 0, PLAIN, "", ""},
    {9, RUN_REPEATEDLY, 0, PLAIN, "", ""},
    {15, NODE_BIDIR, GROUP, PLAIN, "", ""},
    {17, NODE_BIDIR, 0, PLAIN, "", ""},
    {29, CLOSE, 0, PLAIN, "", ""},
    {32, NODE_COMBINATORIAL, GROUP, PLAIN, "", ""},
    {34, NODE_COMBINATORIAL, 0, PLAIN, "", ""},
    {48, LOG_INSTANCE, 0, PLAIN, "", ""},
    {49, DATA_LOG, 0, PLAIN, "", ""},
    {50, DATA_LOG, CURRENT, PLAIN, "", ""},
    {53, SIGNAL_SET, 0, PLAIN, "", ""},
    {54, SIGNAL_SET, CURRENT, PLAIN, "", ""},
    {55, TRIGGER, 0, PLAIN, "", ""},
    {56, TRIGGER, CURRENT, PLAIN, "", ""},
    {82, ATTACH, 0, PLAIN, "", ""},
    {135, HELP, 0, PLAIN, "", ""},
    {137, HIERARCHY_LEVEL, 0, PLAIN, "", ""},
    {146, NODE_INPUT, GROUP, PLAIN, "", ""},
    {148, NODE_INPUT, 0, PLAIN, "", ""},
    {149, INSTANCE_OTHER, 0, PLAIN, "", ""},
    {150, INSTANCE_CURRENT, CURRENT, PLAIN, "", ""},
    {164, LOCK_CLOSED, 0, PLAIN, "", ""},
    {165, LOCK_OPEN, 0, PLAIN, "", ""},
    {168, NODE_STATE_MACHINE, GROUP, PLAIN, "", ""},
    {170, NODE_STATE_MACHINE, 0, PLAIN, "", ""},
    {174, NODE_MEMORY, GROUP, PLAIN, "", ""},
    {176, NODE_MEMORY, 0, PLAIN, "", ""},
    // Canvas: bodies by display type, highlights, expand boxes.
    {204, BODY, 1, OPERATOR, "<<", "arith"},
    {205, BODY, 1, OPERATOR, ">>", "arith"},
    {206, BODY, 2, OPERATOR, "&", "bitwise"},
    {207, BODY, 1, OPERATOR, "~", "bitwise"},
    {208, BODY, 2, OPERATOR, "|", "bitwise"},
    {209, BODY, 2, OPERATOR, "^", "bitwise"},
    {211, BODY, MANY, BUS, "", ""},
    {212, EXPAND_BOX, 1, PLAIN, "", ""},
    {213, BODY, 0, VALUE, "", ""},
    {214, BODY, 0, VALUE, "1", ""},
    {215, BODY, 0, VALUE, "0", ""},
    {216, BODY, 1, COUNTER, "Counter", "dyn cont"},
    {217, BODY, 1, COUNTER, "Counter", "dyn event"},
    {218, BODY, 1, COUNTER, "Counter", "dyn state"},
    {219, BODY, 2, OPERATOR, "=", ""},
    {220, EXPAND_BOX, 0, PLAIN, "", ""},
    {221, BODY, 2, OPERATOR, "False", ""},
    {222, BODY, 0, DELAY, "@", ""},
    {223, BODY, 1, DELAY, "@", ""},
    {224, BODY, 2, OPERATOR, ">", ""},
    {225, BODY, 2, OPERATOR, ">=", ""},
    {226, BODY, 2, OPERATOR, "!=", ""},
    {227, EXPAND_BOX, 2, PLAIN, "", ""},
    {228, BODY, 2, OPERATOR, "<", ""},
    {229, BODY, 2, OPERATOR, "<=", ""},
    {230, BODY, MANY, OPERATOR, "&&", ""},
    {231, BODY, 1, OPERATOR, "<<", ""},
    {232, BODY, 1, OPERATOR, "!", ""},
    {233, BODY, MANY, OPERATOR, "||", ""},
    {234, BODY, 1, OPERATOR, ">>", ""},
    {235, BODY, MANY, OPERATOR, "^^", ""},
    {236, BODY, 0, PLAIN, "", ""},
    {237, BODY, 1, PLAIN, "", ""},
    {238, HIGHLIGHT, 33, PLAIN, "", ""},
    {239, HIGHLIGHT, 20, PLAIN, "", ""},
    {240, HIGHLIGHT, 100, PLAIN, "", ""},
    {241, BODY, 1, OPERATOR, "&", "reduce"},
    {242, BODY, 1, OPERATOR, "|", "reduce"},
    {243, BODY, 1, OPERATOR, "^", "reduce"},
    {244, BODY, 1, COUNTER, "Counter", "reg cont"},
    {245, BODY, 1, COUNTER, "Counter", "reg event"},
    {246, BODY, 1, COUNTER, "Counter", "reg state"},
    {247, BODY, 1, OPERATOR, "<<", "rotate"},
    {248, BODY, 1, OPERATOR, ">>", "rotate"},
    {249, HIGHLIGHT, 33 + 1000, PLAIN, "", ""},
    {250, HIGHLIGHT, 20 + 1000, PLAIN, "", ""},
    {251, HIGHLIGHT, 100 + 1000, PLAIN, "", ""},
    {252, BODY, 2, OPERATOR, "=", "signed"},
    {253, BODY, 2, OPERATOR, "False", "signed"},
    {254, BODY, 2, OPERATOR, ">", "signed"},
    {255, BODY, 2, OPERATOR, ">=", "signed"},
    {256, BODY, 2, OPERATOR, "!=", "signed"},
    {257, BODY, 2, OPERATOR, "<", "signed"},
    {258, BODY, 2, OPERATOR, "<=", "signed"},
    {259, BODY, 2, OPERATOR, "True", "signed"},
    {260, BODY, 2, OPERATOR, "=", "signed var"},
    {261, BODY, 2, OPERATOR, "False", "signed var"},
    {262, BODY, 2, OPERATOR, ">", "signed var"},
    {263, BODY, 2, OPERATOR, ">=", "signed var"},
    {264, BODY, 2, OPERATOR, "!=", "signed var"},
    {265, BODY, 2, OPERATOR, "<", "signed var"},
    {266, BODY, 2, OPERATOR, "<=", "signed var"},
    {267, BODY, 2, OPERATOR, "True", "signed var"},
    {268, BODY, MANY, OPERATOR, "ELD", ""},
    {269, BODY, 0, OPERATOR, "CIRN", ""},
    {270, BODY, 0, RESULT, "", ""},
    {271, BODY, 1, RESULT, "", ""},
    {272, BODY, 2, OPERATOR, "True", ""},
    {273, BODY, 2, PLAIN, "", ""},
    {274, BODY, 0, VALUE, "", "var"},
    {276, BODY, 2, OPERATOR, "=", "var"},
    {277, BODY, 2, OPERATOR, "False", "var"},
    {278, BODY, 2, OPERATOR, ">", "var"},
    {279, BODY, 2, OPERATOR, ">=", "var"},
    {280, BODY, 0, VALUE, "1", "var"},
    {281, BODY, 2, OPERATOR, "!=", "var"},
    {282, BODY, 2, OPERATOR, "<", "var"},
    {283, BODY, 2, OPERATOR, "<=", "var"},
    {284, BODY, 0, VALUE, "0", "var"},
    {285, BODY, 2, OPERATOR, "True", "var"},
    {286, BODY, MANY, PLAIN, "", ""},
    // Node kinds, instances, panes and choices.
    {291, NODE_OUTPUT, GROUP, PLAIN, "", ""},
    {293, NODE_OUTPUT, 0, PLAIN, "", ""},
    {329, READ_DATA, 0, PLAIN, "", ""},
    {335, NODE_REGISTER, GROUP, PLAIN, "", ""},
    {337, NODE_REGISTER, 0, PLAIN, "", ""},
    {354, RUN, 0, PLAIN, "", ""},
    {367, SAVE_TO_LOG, 0, PLAIN, "", ""},
    {417, STOP, 0, PLAIN, "", ""},
    {420, TAB_ADVANCED, 0, PLAIN, "", ""},
    {421, TAB_DATA, 0, PLAIN, "", ""},
    {422, TAB_SETUP, 0, PLAIN, "", ""},
    {423, TAB_STATE_FLOW, 0, PLAIN, "", ""},
    {457, COND_DONT_CARE, 0, PLAIN, "", ""},
    {458, COND_EITHER, 0, PLAIN, "", ""},
    {459, COND_FALLING, 0, PLAIN, "", ""},
    {460, COND_HIGH, 0, PLAIN, "", ""},
    {461, COND_LOW, 0, PLAIN, "", ""},
    {462, COND_RISING, 0, PLAIN, "", ""},
    {463, ACTIVE_HIGH, 0, PLAIN, "", ""},
    {464, ACTIVE_LOW, 0, PLAIN, "", ""},
    {465, POSITION_CENTER, 0, PLAIN, "", ""},
    {466, START_STOP, 0, PLAIN, "", ""},
    {467, POSITION_POST, 0, PLAIN, "", ""},
    {468, POSITION_PRE, 0, PLAIN, "", ""},
    {471, NODE_OTHER, GROUP, PLAIN, "", ""},
    {486, NODE_OTHER, 0, PLAIN, "", ""},
    // The host's own: action pictures.
    {1069, COPY, 0, PLAIN, "", ""},
    {1106, CUT, 0, PLAIN, "", ""},
    {1113, DELETE, 0, PLAIN, "", ""},
    {1167, FIND, 0, PLAIN, "", ""},
    {1168, FIND_NEXT, 0, PLAIN, "", ""},
    {1232, ADD_INSTANCE, 0, PLAIN, "", ""},
    {1233, DELETE_INSTANCE, 0, PLAIN, "", ""},
    {1351, PASTE, 0, PLAIN, "", ""},
    {1396, REDO, 0, PLAIN, "", ""},
    {1523, DELETE_FILE, 0, PLAIN, "", ""},
    {1524, EXTRACT_FILE, 0, PLAIN, "", ""},
    {1525, PROGRAM, 0, PLAIN, "", ""},
    {1585, UNDO, 0, PLAIN, "", ""},
    {1599, CENTER_TRIGGER, 0, PLAIN, "", ""},
    {1619, FIT, 0, PLAIN, "", ""},
    {1620, ZOOM_IN, 0, PLAIN, "", ""},
    {1621, ZOOM_OUT, 0, PLAIN, "", ""},
};

// Runs at compile time and compares each row with the one before it. Since equal neighbours fail
// as well as falling ones, passing proves that the ids are both sorted and unique, which the
// binary search in find_icon relies on.
constexpr bool icons_in_id_order()
{
    for (std::size_t i = 1; i < std::size(ICONS); ++i)
        if (ICONS[i - 1].id >= ICONS[i].id)
            return false;
    return true;
}
// A row added in the wrong place stops the build here, instead of making some ids silently fall
// back to the coloured square.
static_assert(icons_in_id_order(), "the icon table must list each id once, in id order");

// Returns the row of an id, or null when the table has none; paint_icon and actualSize both handle
// the null.
const ICON_ROW* find_icon(AFCQ_ICON_ENUM id)
{
    const ICON_ROW* end = std::end(ICONS);
    // lower_bound gives the first row whose id is not below the one sought, which need not be a
    // match. Looking for 7 stops at the row of 9, and an id above the last row gives end, so both
    // cases are tested before the row is returned.
    const ICON_ROW* row = std::lower_bound(std::begin(ICONS), end, id,
                                           [](const ICON_ROW& r, AFCQ_ICON_ENUM v) { return r.id < v; });
    return row != end && row->id == id ? row : nullptr;
}

// Tells canvas pictures, which stretch to their target, from square ones. paint_icon and
// actualSize both ask here, so the size an icon reports and the way it is painted stay in step.
bool fills_rect(const ICON_ROW& row)
{
    return row.glyph == BODY || row.glyph == HIGHLIGHT || row.glyph == EXPAND_BOX;
}

// ---- Drawing helpers on the 16 x 16 grid --------------------------------------------------

QPen pen(const QColor& colour, qreal width = 1.0)
{
    // Round caps reach half the width past each end point: a stroke 1.6 wide that ends at x = 8 is
    // inked to 8.8. The coordinates of the pictures have to leave room for that.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws an open run of joined segments. Like the helpers below that draw shapes, it sets both pen
// and brush itself, so a picture may call them in any order without one leaking its colours into
// the next.
void line(QPainter& p, const QColor& colour, qreal width, std::initializer_list<QPointF> points)
{
    p.setPen(pen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(points.begin(), int(points.size()));
}

// An invalid colour, as made by QColor(), switches that part off: with one as the edge the box is
// a plain patch without outline, and with one as the fill it is an outline only.
void box(QPainter& p, const QRectF& r, const QColor& edge, const QColor& fill, qreal width = 1.0)
{
    p.setPen(edge.isValid() ? pen(edge, width) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawRect(r);
}

// Follows the same rule as box: an invalid colour leaves out the edge or the fill.
void disc(QPainter& p, const QPointF& centre, qreal radius, const QColor& edge, const QColor& fill,
          qreal width = 1.0)
{
    p.setPen(edge.isValid() ? pen(edge, width) : QPen(Qt::NoPen));
    p.setBrush(fill.isValid() ? QBrush(fill) : QBrush(Qt::NoBrush));
    p.drawEllipse(centre, radius, radius);
}

// The shape is closed from the last point back to the first. Unlike in box, the fill is always
// used, and the outline is left out unless an edge colour is given.
void polygon(QPainter& p, std::initializer_list<QPointF> points, const QColor& fill,
             const QColor& edge = QColor())
{
    p.setPen(edge.isValid() ? pen(edge, 1.0) : QPen(Qt::NoPen));
    p.setBrush(fill);
    p.drawPolygon(points.begin(), int(points.size()));
}

// An arrow head at tip, pointing along (dx, dy) (a unit direction).
void arrow_head(QPainter& p, QPointF tip, qreal dx, qreal dy, const QColor& colour, qreal size = 3.0)
{
    // The tip is the given point and the base lies size behind it. For tip (10.5, 7), direction
    // (1, 0) and size 3, the base centre is (7.5, 7) and its corners are (7.5, 9.4) and (7.5,
    // 4.6). The direction is not normalised, so a longer one would also make a larger head.
    const QPointF back(tip.x() - dx * size, tip.y() - dy * size);
    const QPointF side(-dy * size * 0.8, dx * size * 0.8);
    polygon(p, {tip, back + side, back - side}, colour);
}

void text(QPainter& p, const QRectF& r, const QString& s, const QColor& colour, qreal pixels,
          bool bold = true)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Pixel sizes are whole numbers above zero, so 6.5 becomes 7 and a tiny body still gets size
    // 1. In square pictures the size is in grid units, and the painter's scale enlarges it with
    // the rest.
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold(bold);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(r, Qt::AlignCenter, s);
}

// ---- Square pictures --------------------------------------------------------------------

// A bus head: a pale backdrop with a double rule under the node's picture.
void group_backdrop(QPainter& p)
{
    // Has to be painted before the node, which it would otherwise cover. The node pictures end at
    // y = 12.5, which keeps the two rules at 13.5 and 15 visible.
    p.setPen(Qt::NoPen);
    p.setBrush(PALE_BLUE);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2.5, 2.5);
    line(p, BLUE, 1.0, {{1.5, 13.5}, {14.5, 13.5}});
    line(p, BLUE, 1.0, {{1.5, 15.0}, {14.5, 15.0}});
}

// Node pictures are centred near y = 7 rather than 8, to leave the bottom of the grid to the rules
// of a group head. The same picture is used with and without the backdrop.
void draw_node(QPainter& p, GLYPH glyph, bool group)
{
    if (group)
        group_backdrop(p);
    switch (glyph) {
    case NODE_INPUT:  // an arrow into a pin
        line(p, GREEN, 1.6, {{1.5, 7}, {8, 7}});
        arrow_head(p, {10.5, 7}, 1, 0, GREEN);
        box(p, {11, 4, 4, 6}, INK, PAPER);
        break;
    case NODE_OUTPUT:  // an arrow out of a pin
        box(p, {1, 4, 4, 6}, INK, PAPER);
        line(p, ORANGE, 1.6, {{5, 7}, {12, 7}});
        arrow_head(p, {15, 7}, 1, 0, ORANGE);
        break;
    case NODE_BIDIR:  // arrows both ways through a pin
        box(p, {6, 4, 4, 6}, INK, PAPER);
        line(p, PURPLE, 1.4, {{3.5, 7}, {6, 7}});
        line(p, PURPLE, 1.4, {{10, 7}, {12.5, 7}});
        arrow_head(p, {0.5, 7}, -1, 0, PURPLE);
        arrow_head(p, {15.5, 7}, 1, 0, PURPLE);
        break;
    case NODE_MEMORY:  // a block of cells
        box(p, {2.5, 2.5, 11, 9}, INK, PAPER);
        line(p, GREY, 1.0, {{2.5, 5.5}, {13.5, 5.5}});
        line(p, GREY, 1.0, {{2.5, 8.5}, {13.5, 8.5}});
        line(p, GREY, 1.0, {{6.5, 2.5}, {6.5, 11.5}});
        line(p, GREY, 1.0, {{10.5, 2.5}, {10.5, 11.5}});
        break;
    case NODE_REGISTER:  // a flip-flop with its clock wedge
        box(p, {3.5, 1.5, 9, 11}, INK, PAPER);
        line(p, INK, 1.0, {{3.5, 7.5}, {6.5, 9.5}, {3.5, 11.5}});
        text(p, {4, 1, 9, 7}, QStringLiteral("D"), BLUE, 6.5);
        break;
    case NODE_COMBINATORIAL: {  // a gate
        QPainterPath gate;
        gate.moveTo(3.5, 2.5);
        gate.lineTo(8, 2.5);
        // Qt counts angles in degrees anticlockwise from three o'clock, so this starts at the top
        // of the ellipse, where the line before it ended at (8, 2.5), and sweeps clockwise through
        // (13, 7) to (8, 11.5). The output line below starts at that rightmost point.
        gate.arcTo(QRectF(3, 2.5, 10, 9), 90, -180);
        gate.lineTo(3.5, 11.5);
        gate.closeSubpath();
        p.setPen(pen(INK));
        p.setBrush(PAPER);
        p.drawPath(gate);
        line(p, INK, 1.0, {{0.5, 5}, {3.5, 5}});
        line(p, INK, 1.0, {{0.5, 9}, {3.5, 9}});
        line(p, INK, 1.0, {{13, 7}, {15.5, 7}});
        break;
    }
    case NODE_STATE_MACHINE:  // two states and a transition
        disc(p, {4.5, 7}, 3, INK, YELLOW);
        disc(p, {11.5, 7}, 3, INK, PAPER);
        line(p, INK, 1.0, {{5, 3.5}, {8, 1.8}, {10.5, 3.2}});
        arrow_head(p, {11.2, 4}, 0.7, 0.7, INK, 2.2);
        break;
    // NODE_OTHER has no case of its own and lands here.
    default:  // another kind of node
        disc(p, {8, 7}, 5.5, GREY, PAPER);
        text(p, {2, 1, 12, 12}, QStringLiteral("?"), GREY, 9);
        break;
    }
}

// The levels and edges of a one-bit condition.
void draw_condition(QPainter& p, GLYPH glyph)
{
    // The y axis points down, so the high level has the smaller number. The waves below are
    // written in terms of these two names to keep them readable.
    constexpr qreal HIGH = 3.5;
    constexpr qreal LOW = 12.5;
    const QColor wave = BLUE;
    switch (glyph) {
    // The level that is not asked for stays as a pale line, so that high and low differ by
    // position as well as by colour and digit.
    case COND_HIGH:
        line(p, LIGHT, 1.0, {{1.5, LOW}, {14.5, LOW}});
        line(p, GREEN, 2.0, {{1.5, HIGH}, {14.5, HIGH}});
        text(p, {4, 5, 8, 7}, QStringLiteral("1"), GREEN, 7);
        break;
    case COND_LOW:
        line(p, LIGHT, 1.0, {{1.5, HIGH}, {14.5, HIGH}});
        line(p, RED, 2.0, {{1.5, LOW}, {14.5, LOW}});
        text(p, {4, 4, 8, 7}, QStringLiteral("0"), RED, 7);
        break;
    case COND_RISING:
        line(p, wave, 1.4, {{1, LOW}, {8, LOW}, {8, HIGH}, {15, HIGH}});
        // The head sits on the vertical edge itself: with its tip at 5.5 and a size of 3.2 its
        // base is at 8.7, so it straddles the middle of the step from 12.5 up to 3.5.
        arrow_head(p, {8, 5.5}, 0, -1, GREEN, 3.2);
        break;
    case COND_FALLING:
        line(p, wave, 1.4, {{1, HIGH}, {8, HIGH}, {8, LOW}, {15, LOW}});
        arrow_head(p, {8, 10.5}, 0, 1, RED, 3.2);
        break;
    // One pulse holds both edges, rising at x = 5 and falling at x = 11, with smaller heads than
    // in the single-edge pictures so that the two stay apart.
    case COND_EITHER:
        line(p, wave, 1.4, {{0.5, LOW}, {5, LOW}, {5, HIGH}, {11, HIGH}, {11, LOW}, {15.5, LOW}});
        arrow_head(p, {5, 5.5}, 0, -1, GREEN, 2.6);
        arrow_head(p, {11, 10.5}, 0, 1, RED, 2.6);
        break;
    default:  // don't care: either level
        // The two lines swap levels between x = 5 and x = 11, and the crossing shows that either
        // level will do.
        line(p, GREY, 1.4, {{1, HIGH}, {5, HIGH}, {11, LOW}, {15, LOW}});
        line(p, GREY, 1.4, {{1, LOW}, {5, LOW}, {11, HIGH}, {15, HIGH}});
        break;
    }
}

// A capture window with the trigger mark where the trigger falls in it.
void draw_position(QPainter& p, qreal mark)
{
    // The window spans x from 1.5 to 14.5, and mark is an x on the same grid: callers pass 3.5, 8
    // or 12.5. The mark runs from y = 1 to 15, past the window on both sides, so that it stands
    // out from the wave.
    box(p, {1.5, 3.5, 13, 9}, GREY, PAPER);
    line(p, BLUE, 1.0, {{2.5, 10}, {5, 10}, {5, 6}, {9, 6}, {9, 10}, {13.5, 10}});
    line(p, RED, 1.6, {{mark, 1}, {mark, 15}});
}

// An analyser instance: a chip with pins.
void draw_chip(QPainter& p, const QRectF& r, const QColor& body, const QColor& edge)
{
    // Puts a pin at the top and bottom every 3 units, starting 2 in from the left edge. A chip 11
    // wide from x = 2.5 gets three pairs, at 4.5, 7.5 and 10.5; one 9 wide from x = 1.5 gets two,
    // because 9.5 is no longer below the limit of 9.5. Pins stick out 1.5 beyond r, so callers
    // must leave that much room above and below.
    for (qreal x = r.left() + 2; x < r.right() - 1; x += 3) {
        line(p, edge, 1.0, {{x, r.top() - 1.5}, {x, r.top()}});
        line(p, edge, 1.0, {{x, r.bottom()}, {x, r.bottom() + 1.5}});
    }
    // Painted after the pins, so that the body covers the round caps that reach into it.
    box(p, r, edge, body);
}

// Draws a page with its top right corner folded over. For a rectangle from (1.5, 1.5) that is 8
// wide, the cut runs from (6.5, 1.5) to (9.5, 4.5).
void draw_sheet(QPainter& p, const QRectF& r, const QColor& fill = PAPER)
{
    const qreal fold = 3;
    polygon(p,
            {r.topLeft(), {r.right() - fold, r.top()}, {r.right(), r.top() + fold}, r.bottomRight(),
             r.bottomLeft()},
            fill, INK);
    // The outline above only cuts the corner off; these two strokes add the inner sides of the
    // flap, which makes it read as a fold.
    line(p, INK, 1.0, {{r.right() - fold, r.top()}, {r.right() - fold, r.top() + fold}, {r.right(), r.top() + fold}});
}

void draw_magnifier(QPainter& p, const QPointF& centre, qreal radius)
{
    disc(p, centre, radius, INK, PALE_BLUE, 1.4);
    // A point on the rim at 45 degrees is about 0.71 of the radius away along each axis, so 0.72
    // starts the handle right at the rim. For radius 5 around (6.5, 6.5) it runs from (10.1, 10.1)
    // to (14.1, 14.1).
    const qreal d = radius * 0.72;
    line(p, INK, 2.2, {{centre.x() + d, centre.y() + d}, {centre.x() + d + 4, centre.y() + d + 4}});
}

void draw_padlock(QPainter& p, bool open)
{
    QPainterPath shackle;
    shackle.moveTo(5, 8);
    shackle.lineTo(5, 5);
    // Starts at the left end of the circle and sweeps clockwise over the top to (11, 4.5); arcTo
    // joins it to the left leg with a short line. What follows decides whether a right leg reaches
    // down to the body.
    shackle.arcTo(QRectF(5, 1.5, 6, 6), 180, -180);
    if (!open)
        shackle.lineTo(11, 8);
    else
        shackle.lineTo(11, 4.5);
    p.setPen(pen(GREY, 1.6));
    p.setBrush(Qt::NoBrush);
    // The open shackle is moved 3 right and 1.5 up, which puts the foot of its left leg at (8,
    // 6.5) and leaves its right end hanging at (14, 3). The save and restore keep that shift away
    // from the body and the keyhole drawn below.
    if (open) {
        p.save();
        p.translate(3, -1.5);
        p.drawPath(shackle);
        p.restore();
    } else {
        p.drawPath(shackle);
    }
    // Comes after the shackle, so that the body hides the ends of the legs of a closed lock.
    box(p, {3.5, 7.5, 9, 7}, INK, open ? GREEN : ORANGE);
    disc(p, {8, 11}, 1, QColor(), INK);
}

// A curved arrow, clockwise (redo) or anticlockwise (undo).
void draw_turn(QPainter& p, bool clockwise)
{
    QPainterPath arc;
    // Both arcs lie on a circle of radius 5 around (8, 9). Redo starts at its left side and sweeps
    // 160 degrees clockwise, since a negative sweep is clockwise in Qt; undo is the mirror image
    // and starts at the right side. Each therefore ends 20 degrees above the horizontal, at about
    // (12.7, 7.3) or (3.3, 7.3).
    if (clockwise) {
        arc.moveTo(3, 12);
        arc.arcTo(QRectF(3, 4, 10, 10), 180, -160);
    } else {
        arc.moveTo(13, 12);
        arc.arcTo(QRectF(3, 4, 10, 10), 0, 160);
    }
    p.setPen(pen(BLUE, 1.8));
    p.setBrush(Qt::NoBrush);
    p.drawPath(arc);
    // Taking the end from the path keeps the head attached if the sweep is changed. The small
    // offset moves the tip beyond the stroke, to about (13.5, 8.5) for redo, and the direction
    // points mostly down, the way the arc is heading.
    const QPointF end = arc.currentPosition();
    arrow_head(p, end + QPointF(clockwise ? 0.8 : -0.8, 1.2), clockwise ? 0.3 : -0.3, 1, BLUE, 3.4);
}

// Draws one square picture in grid units from 0 to 16; paint_icon has already moved and scaled the
// painter. Within a case the order of calls matters, as later shapes cover earlier ones.
void draw_square(QPainter& p, const ICON_ROW& row)
{
    switch (row.glyph) {
    case NODE_INPUT:
    case NODE_OUTPUT:
    case NODE_BIDIR:
    case NODE_MEMORY:
    case NODE_REGISTER:
    case NODE_COMBINATORIAL:
    case NODE_STATE_MACHINE:
    case NODE_OTHER:
        // The only place where GROUP is tested, so a 1 in the row of another glyph never brings up
        // the bus backdrop.
        draw_node(p, row.glyph, row.variant == GROUP);
        break;
    case COND_DONT_CARE:
    case COND_EITHER:
    case COND_FALLING:
    case COND_HIGH:
    case COND_LOW:
    case COND_RISING:
        draw_condition(p, row.glyph);
        break;
    case ACTIVE_HIGH:  // a pulse up
        line(p, GREEN, 1.6, {{1, 12}, {5, 12}, {5, 4}, {11, 4}, {11, 12}, {15, 12}});
        text(p, {5, 4, 6, 8}, QStringLiteral("H"), GREEN, 6);
        break;
    case ACTIVE_LOW:  // a pulse down
        line(p, RED, 1.6, {{1, 4}, {5, 4}, {5, 12}, {11, 12}, {11, 4}, {15, 4}});
        text(p, {5, 4, 6, 8}, QStringLiteral("L"), RED, 6);
        break;
    case POSITION_CENTER:
        draw_position(p, 8);
        break;
    case POSITION_POST:  // most samples before the trigger
        draw_position(p, 12.5);
        break;
    case POSITION_PRE:  // most samples after the trigger
        draw_position(p, 3.5);
        break;
    case START_STOP:
        line(p, BLUE, 1.0, {{1, 10}, {15, 10}});
        line(p, GREEN, 2.0, {{4, 2}, {4, 14}});
        polygon(p, {{4, 2}, {8, 3.5}, {4, 5}}, GREEN);
        line(p, RED, 2.0, {{12, 2}, {12, 14}});
        // The square flag has no edge and differs in shape from the triangular start flag, so the
        // two ends can be told apart without their colours.
        box(p, {12, 2, 3, 3}, QColor(), RED);
        break;
    case INSTANCE_OTHER:
        draw_chip(p, {2.5, 3.5, 11, 9}, LIGHT, GREY);
        break;
    case INSTANCE_CURRENT:
        draw_chip(p, {2.5, 3.5, 11, 9}, BLUE, INK);
        disc(p, {8, 8}, 2, QColor(), YELLOW);
        break;
    case LOG_INSTANCE:
        draw_chip(p, {2.5, 3.5, 11, 9}, PAPER, PURPLE);
        line(p, PURPLE, 1.0, {{3.5, 10}, {6, 10}, {6, 6}, {10, 6}, {10, 10}, {12.5, 10}});
        break;
    case SIGNAL_SET: {
        // The current set and the others share one drawing and differ in colour alone, as do the
        // trigger and data log cases below.
        const QColor c = row.variant == CURRENT ? BLUE : GREY;
        for (qreal y : {3.5, 8.0, 12.5}) {
            disc(p, {3, y}, 1.5, QColor(), c);
            line(p, c, 1.4, {{6, y}, {14.5, y}});
        }
        break;
    }
    case TRIGGER: {  // the trigger mark with its flag
        const QColor c = row.variant == CURRENT ? RED : GREY;
        line(p, BLUE, 1.0, {{1, 12}, {5, 12}, {5, 6}, {15, 6}});
        line(p, c, 2.0, {{8, 1.5}, {8, 15}});
        polygon(p, {{8, 1.5}, {13.5, 3.5}, {8, 5.5}}, c);
        break;
    }
    case DATA_LOG:
        draw_sheet(p, {2.5, 1.5, 11, 13}, row.variant == CURRENT ? PALE_BLUE : PAPER);
        line(p, row.variant == CURRENT ? BLUE : GREY, 1.2,
             {{4, 11}, {6, 11}, {6, 6}, {9, 6}, {9, 11}, {12, 11}});
        break;
    case TAB_ADVANCED:  // two inputs into a gate
        line(p, INK, 1.0, {{0.5, 5}, {5, 5}});
        line(p, INK, 1.0, {{0.5, 11}, {5, 11}});
        {
            QPainterPath gate;
            gate.moveTo(5, 2.5);
            gate.lineTo(9, 2.5);
            // Built like the gate in draw_node but larger: the ellipse is centred on (9, 8), so
            // its tip is at (14, 8), where the output line begins.
            gate.arcTo(QRectF(4, 2.5, 10, 11), 90, -180);
            gate.lineTo(5, 13.5);
            gate.closeSubpath();
            p.setPen(pen(INK));
            p.setBrush(PALE_BLUE);
            p.drawPath(gate);
        }
        line(p, RED, 1.4, {{14, 8}, {15.5, 8}});
        break;
    case TAB_DATA:  // captured waveforms
        line(p, GREEN, 1.3, {{0.5, 6}, {3, 6}, {3, 2}, {8, 2}, {8, 6}, {12, 6}, {12, 2}, {15.5, 2}});
        // The two rails and the crossing between x = 5 and x = 7 are the usual way to draw a bus
        // that changes its value there, below a one-bit wave.
        line(p, BLUE, 1.3, {{0.5, 9}, {15.5, 9}});
        line(p, BLUE, 1.3, {{0.5, 14}, {15.5, 14}});
        line(p, BLUE, 1.3, {{5, 9}, {7, 14}});
        line(p, BLUE, 1.3, {{5, 14}, {7, 9}});
        break;
    case TAB_SETUP:  // a node list with check marks
        box(p, {1.5, 1.5, 13, 13}, GREY, PAPER);
        // Each y is the foot of a list row: for 5 the rule is at 4.5, while the check mark and the
        // name line sit around 2.5, between the rules.
        for (qreal y : {5.0, 9.0, 13.0}) {
            line(p, GREY, 1.0, {{1.5, y - 0.5}, {14.5, y - 0.5}});
            line(p, GREEN, 1.2, {{3, y - 2.5}, {4, y - 1.5}, {6, y - 3.5}});
            line(p, INK, 1.0, {{8, y - 2.5}, {13, y - 2.5}});
        }
        break;
    case TAB_STATE_FLOW:  // states joined by a flow
        disc(p, {4, 4}, 2.8, INK, PALE_BLUE);
        disc(p, {12, 4}, 2.8, INK, PALE_BLUE);
        disc(p, {8, 12.5}, 2.8, INK, YELLOW);
        line(p, INK, 1.0, {{7, 4}, {9, 4}});
        line(p, INK, 1.0, {{11, 6.8}, {9.5, 9.5}});
        arrow_head(p, {9.3, 9.8}, -0.5, 0.85, INK, 2.2);
        break;
    case HIERARCHY_LEVEL:  // a design unit and its children
        box(p, {1.5, 1.5, 6, 5}, INK, YELLOW);
        line(p, GREY, 1.0, {{4.5, 6.5}, {4.5, 12.5}, {8.5, 12.5}});
        line(p, GREY, 1.0, {{4.5, 9}, {8.5, 9}});
        box(p, {8.5, 7.5, 6, 3}, INK, PAPER);
        box(p, {8.5, 11.5, 6, 3}, INK, PAPER);
        break;
    case RUN:
        polygon(p, {{4, 2}, {13.5, 8}, {4, 14}}, GREEN, INK);
        break;
    case RUN_REPEATEDLY:
        polygon(p, {{2, 3}, {9, 7.5}, {2, 12}}, GREEN, INK);
        {
            QPainterPath loop;
            loop.moveTo(11, 3);
            // Sweeps three quarters of the ellipse clockwise, from its top at (12, 3) round to its
            // left end at (9, 8). The arrow head sits at the start of the path and points left, so
            // the loop reads as running anticlockwise.
            loop.arcTo(QRectF(9, 3, 6, 10), 90, -270);
            p.setPen(pen(BLUE, 1.4));
            p.setBrush(Qt::NoBrush);
            p.drawPath(loop);
            arrow_head(p, {11.5, 3}, -1, 0, BLUE, 2.4);
        }
        break;
    case STOP:
        box(p, {3, 3, 10, 10}, INK, RED);
        break;
    case READ_DATA:  // data down from the device into a tray
        line(p, BLUE, 2.0, {{8, 1}, {8, 8}});
        arrow_head(p, {8, 11}, 0, 1, BLUE, 4);
        line(p, INK, 1.4, {{2, 10}, {2, 14.5}, {14, 14.5}, {14, 10}});
        break;
    case HELP:
        disc(p, {8, 8}, 6.5, BLUE, BLUE);
        text(p, {1, 1, 14, 14}, QStringLiteral("?"), PAPER, 10);
        break;
    case CLOSE:
        line(p, INK, 1.8, {{4, 4}, {12, 12}});
        line(p, INK, 1.8, {{12, 4}, {4, 12}});
        break;
    case ATTACH: {  // a paper clip
        // The wire is one path of three turns: the small inner one at the bottom, the one at the
        // top and the wide outer one at the bottom. A sweep of -180 from angle 0 passes under the
        // bottom, and the same sweep from 180 passes over the top.
        QPainterPath clip;
        clip.moveTo(10, 5);
        clip.lineTo(10, 12);
        clip.arcTo(QRectF(6, 10, 4, 4), 0, -180);
        clip.lineTo(6, 3.5);
        clip.arcTo(QRectF(6, 1.5, 6, 4), 180, -180);
        clip.lineTo(12, 12.5);
        clip.arcTo(QRectF(4, 9, 8, 6), 0, -180);
        clip.lineTo(4, 5);
        p.setPen(pen(INK, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(clip);
        break;
    }
    case SAVE_TO_LOG:  // a disk
        // The cut corner at the top right gives the disk its outline; the shutter with its slot
        // and the label are patches without an edge laid on top.
        polygon(p, {{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}, BLUE, INK);
        box(p, {4, 1.5, 7, 5}, QColor(), PAPER);
        box(p, {8.5, 2.5, 1.5, 3}, QColor(), INK);
        box(p, {3.5, 9, 9, 5.5}, QColor(), PAPER);
        break;
    case LOCK_CLOSED:
        draw_padlock(p, false);
        break;
    case LOCK_OPEN:
        draw_padlock(p, true);
        break;
    // The mirror image of NEXT_TRANSITION, with each x replaced by 16 - x: its 14.5 becomes 1.5
    // here. A change to one picture needs the same change in the other.
    case PREVIOUS_TRANSITION:
        line(p, INK, 1.0, {{15, 12}, {11, 12}, {11, 4}, {7, 4}});
        line(p, BLUE, 1.8, {{11, 8}, {4, 8}});
        arrow_head(p, {1.5, 8}, -1, 0, BLUE, 3.4);
        break;
    case NEXT_TRANSITION:
        line(p, INK, 1.0, {{1, 12}, {5, 12}, {5, 4}, {9, 4}});
        line(p, BLUE, 1.8, {{5, 8}, {12, 8}});
        arrow_head(p, {14.5, 8}, 1, 0, BLUE, 3.4);
        break;
    case COPY:
        draw_sheet(p, {1.5, 1.5, 8, 10});
        // Drawn second and in a different colour, so that it lies over the first sheet and the two
        // do not merge.
        draw_sheet(p, {6.5, 4.5, 8, 10}, PALE_BLUE);
        break;
    case CUT:  // scissors
        line(p, INK, 1.2, {{4, 1}, {10, 10}});
        line(p, INK, 1.2, {{12, 1}, {6, 10}});
        disc(p, {5, 12.5}, 2.3, RED, PAPER, 1.4);
        disc(p, {11, 12.5}, 2.3, RED, PAPER, 1.4);
        break;
    case DELETE:
        line(p, RED, 2.4, {{3.5, 3.5}, {12.5, 12.5}});
        line(p, RED, 2.4, {{12.5, 3.5}, {3.5, 12.5}});
        break;
    case FIND:
        draw_magnifier(p, {6.5, 6.5}, 4.5);
        break;
    case FIND_NEXT:
        draw_magnifier(p, {5.5, 5.5}, 4);
        line(p, GREEN, 1.4, {{9.5, 13}, {13, 13}});
        arrow_head(p, {15.5, 13}, 1, 0, GREEN, 2.6);
        break;
    case ADD_INSTANCE:
        // The chip is smaller and further left than in the instance pictures, which leaves the
        // lower right corner to the sign. DELETE_INSTANCE uses the same chip and keeps only the
        // horizontal stroke, which turns the plus into a minus.
        draw_chip(p, {1.5, 4.5, 9, 7}, LIGHT, GREY);
        line(p, GREEN, 2.0, {{12.5, 8.5}, {12.5, 15}});
        line(p, GREEN, 2.0, {{9.25, 11.75}, {15.75, 11.75}});
        break;
    case DELETE_INSTANCE:
        draw_chip(p, {1.5, 4.5, 9, 7}, LIGHT, GREY);
        line(p, RED, 2.0, {{9.25, 11.75}, {15.75, 11.75}});
        break;
    case PASTE:  // a clipboard
        box(p, {2.5, 2.5, 11, 12.5}, INK, ORANGE);
        box(p, {5.5, 1, 5, 3}, INK, LIGHT);
        box(p, {4.5, 5.5, 7, 8}, QColor(), PAPER);
        break;
    case REDO:
        draw_turn(p, true);
        break;
    case UNDO:
        draw_turn(p, false);
        break;
    case DELETE_FILE:
        // The sheet ends at x = 11.5, so that the cross, and the arrow of EXTRACT_FILE below, can
        // stick out past its edge.
        draw_sheet(p, {1.5, 1.5, 10, 13});
        line(p, RED, 2.0, {{8, 8}, {14.5, 14.5}});
        line(p, RED, 2.0, {{14.5, 8}, {8, 14.5}});
        break;
    case EXTRACT_FILE:
        draw_sheet(p, {1.5, 1.5, 10, 13});
        line(p, GREEN, 1.8, {{6, 10}, {12.5, 10}});
        arrow_head(p, {15.5, 10}, 1, 0, GREEN, 3);
        break;
    case PROGRAM:  // configuration flows into the device
        draw_chip(p, {2.5, 8.5, 11, 6}, LIGHT, INK);
        // The bolt reaches down to y = 10 while the chip begins at 8.5, so it must be drawn last
        // to be seen striking the chip.
        polygon(p, {{9, 0.5}, {5, 5.5}, {8, 5.5}, {6.5, 10}, {11, 4.5}, {8, 4.5}}, YELLOW, ORANGE);
        break;
    case CENTER_TRIGGER:
        line(p, RED, 1.6, {{8, 1}, {8, 15}});
        line(p, BLUE, 1.4, {{0.5, 8}, {4, 8}});
        arrow_head(p, {6.5, 8}, 1, 0, BLUE, 2.6);
        line(p, BLUE, 1.4, {{15.5, 8}, {12, 8}});
        arrow_head(p, {9.5, 8}, -1, 0, BLUE, 2.6);
        break;
    case FIT:  // the whole capture between the window's edges
        line(p, INK, 1.4, {{1, 2}, {1, 14}});
        line(p, INK, 1.4, {{15, 2}, {15, 14}});
        line(p, BLUE, 1.4, {{5, 8}, {11, 8}});
        arrow_head(p, {3, 8}, -1, 0, BLUE, 2.6);
        arrow_head(p, {13, 8}, 1, 0, BLUE, 2.6);
        break;
    // Both zooms share the lens and the minus; zooming in adds the upright stroke that makes it a
    // plus.
    case ZOOM_IN:
    case ZOOM_OUT:
        draw_magnifier(p, {6.5, 6.5}, 5);
        line(p, INK, 1.4, {{4, 6.5}, {9, 6.5}});
        if (row.glyph == ZOOM_IN)
            line(p, INK, 1.4, {{6.5, 4}, {6.5, 9}});
        break;
    // The canvas glyphs do not come this way, because paint_icon sends them to draw_fill.
    default:
        break;
    }
}

// ---- Canvas pictures: drawn into the whole target rectangle ---------------------------------

void draw_body(QPainter& p, const QRectF& r, const ICON_ROW& row)
{
    // Strokes stay thin at canvas sizes, so that large bodies read as outlines.
    const qreal unit = std::clamp<qreal>(std::min(r.width(), r.height()) / 16.0, 1.0, 1.5);
    // Half the stroke plus half a pixel, so that an outline of normal width lies inside the
    // target. A target of 64 x 32 gives 32 / 16 = 2, clamped to a unit of 1.5, hence a margin of
    // 1.25 and a body of 61.5 x 29.5.
    const qreal margin = unit / 2 + 0.5;
    QRectF body = r.adjusted(margin, margin, -margin, -margin);
    QColor fill = PAPER;
    QColor edge = INK;
    qreal width = unit;
    switch (row.body) {
    case VALUE:
        // Tests the first character, so a row without a subtitle must hold "" and not null. A
        // value with a subtitle gets a yellowish fill and one without a greenish fill.
        fill = row.subtitle[0] != '\0' ? QColor(0xFF, 0xF0, 0xC8) : QColor(0xE6, 0xF2, 0xE6);
        break;
    case BUS:
        fill = PALE_BLUE;
        break;
    case DELAY:
        fill = QColor(0xF0, 0xE6, 0xF8);
        break;
    case RESULT:
        edge = GREEN;
        width = 2 * unit;
        break;
    case COUNTER:
        fill = QColor(0xFF, 0xF8, 0xE0);
        break;
    // PLAIN and OPERATOR bodies keep the white fill and the thin dark edge.
    default:
        break;
    }
    // Input stubs on the left: one in the middle, two, or the joined inputs of "any number".
    const int inputs = row.variant;
    // A sixth of the width in small bodies, capped at 4 units in large ones. For the 61.5 wide
    // body above, 10.25 is cut to 6; in a 16 x 16 target the body is 14 wide and the stub about
    // 2.3.
    const qreal stub = std::min(body.width() / 6, 4 * unit);
    auto input = [&](qreal y) { line(p, INK, unit, {{r.left(), y}, {body.left() + stub, y}}); };
    // A body without inputs keeps its full width. MANY is -1 and so makes room here too.
    if (inputs != 0)
        body.setLeft(body.left() + stub);
    p.setPen(pen(edge, width));
    p.setBrush(fill);
    // Half the height turns the ends into half circles, which gives values a pill shape; other
    // bodies get slightly rounded corners.
    const qreal radius = row.body == VALUE ? body.height() / 2 : 2 * unit;
    p.drawRoundedRect(body, radius, radius);
    // A double rule near the bottom, as in group_backdrop, marks a bus here too. The lines lie 3
    // and 2 units above the lower edge.
    if (row.body == BUS) {
        const qreal y = body.bottom() - 3 * unit;
        line(p, BLUE, unit, {{body.left() + 2 * unit, y}, {body.right() - 2 * unit, y}});
        line(p, BLUE, unit, {{body.left() + 2 * unit, y + unit}, {body.right() - 2 * unit, y + unit}});
    }
    if (row.body == COUNTER) {
        // The size of the clock wedge on the left edge, the sign also used for a register. It is a
        // quarter of the height but at most 4 units; for a height of 29.5 and a unit of 1.5 that
        // is 6, so the wedge runs from 12 to 6 above the bottom.
        const qreal s = std::min(body.height() / 4, 4 * unit);
        line(p, INK, unit, {{body.left(), body.bottom() - 2 * s}, {body.left() + s, body.bottom() - 1.5 * s},
                            {body.left(), body.bottom() - s}});
    }
    // PLAIN bodies with a fixed number of inputs skip this and stay empty outlines.
    if (row.body == PLAIN && inputs == MANY) {
        // Nothing known about the object: a dashed frame.
        QPen dashed = pen(GREY, unit);
        dashed.setStyle(Qt::DashLine);
        p.setPen(dashed);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(body.adjusted(2 * unit, 2 * unit, -2 * unit, -2 * unit), radius, radius);
    }
    // Heights are fractions of the target, not of the inset body. In a target 32 high, one input
    // sits at 16, two at about 10.7 and 21.3, and the three stubs of MANY at 8, 16 and 24. With no
    // inputs, neither branch draws anything.
    if (inputs == 1 || inputs == MANY) {
        input(r.center().y());
        if (inputs == MANY) {
            input(r.top() + r.height() / 4);
            input(r.bottom() - r.height() / 4);
        }
    } else if (inputs == 2) {
        input(r.top() + r.height() / 3);
        input(r.bottom() - r.height() / 3);
    }
    const QString symbol = QString::fromLatin1(row.symbol);
    const QString subtitle = QString::fromLatin1(row.subtitle);
    // Takes the smaller of a size that fits the height and one that fits the width, the latter
    // shrinking with the number of characters. For "Counter" with a subtitle in a body 55.5 x
    // 29.5, the height allows 13.3 but the width only 55.5 / 8 * 1.6 = 11.1, which text rounds to
    // 11. The floor of 2 keeps the divisor sensible for an empty sign.
    const qreal size = std::min(body.height() * (subtitle.isEmpty() ? 0.6 : 0.45), body.width() / std::max(2, int(symbol.size()) + 1) * 1.6);
    if (!symbol.isEmpty()) {
        // With a subtitle the sign is centred in the upper 70 percent of the body, otherwise in
        // the whole of it.
        QRectF sign = body;
        if (!subtitle.isEmpty())
            sign.setBottom(body.bottom() - body.height() * 0.3);
        text(p, sign, symbol, INK, size);
    }
    if (!subtitle.isEmpty()) {
        QRectF below = body;
        // A subtitle below a sign gets the bottom 35 percent. Without a sign it takes the whole
        // body and ends up in the middle, as in the value row that has just "var".
        below.setTop(symbol.isEmpty() ? body.top() : body.bottom() - body.height() * 0.35);
        text(p, below, subtitle, GREY, std::min(body.height() * 0.22, body.width() / 7.0), false);
    }
}

// Draws the glyphs that fills_rect accepts, in target pixels and not on the 16 x 16 grid, so line
// widths have to come from the target's size.
void draw_fill(QPainter& p, const QRectF& r, const ICON_ROW& row)
{
    // Strokes stay thin at canvas sizes, so that large bodies read as outlines.
    const qreal unit = std::clamp<qreal>(std::min(r.width(), r.height()) / 16.0, 1.0, 1.5);
    switch (row.glyph) {
    case HIGHLIGHT: {
        // A frame around a selected object; the body height picks the corner, the focus the
        // colour.
        const bool focus = row.variant > 1000;
        // Takes the focus mark off again: 1033 is a focused frame for height 33 and gets a corner
        // radius of 3 units, while plain 20 gets 2. Any other height, such as 100, gets 4.
        const int height = focus ? row.variant - 1000 : row.variant;
        const qreal radius = unit * (height == 20 ? 2 : height == 33 ? 3 : 4);
        p.setPen(pen(focus ? BLUE : GREY, unit));
        p.setBrush(focus ? PALE_BLUE : QColor(0xEE, 0xEE, 0xEE));
        p.drawRoundedRect(r.adjusted(unit / 2, unit / 2, -unit / 2, -unit / 2), radius, radius);
        break;
    }
    case EXPAND_BOX: {
        // 0 expanded (minus), 1 collapsed (plus), 2 collapsed over inputs it cannot take.
        const QColor colour = row.variant == 2 ? RED : INK;
        // Inset by half the stroke, so that the outline stays inside the target.
        const QRectF frame = r.adjusted(unit / 2, unit / 2, -unit / 2, -unit / 2);
        p.setPen(pen(colour, unit));
        p.setBrush(row.variant == 2 ? QColor(0xFF, 0xE0, 0xE0) : PAPER);
        p.drawRect(frame);
        const QPointF c = frame.center();
        // Both strokes of the sign use this length, so the plus stays even when the box is not
        // square.
        const qreal arm = frame.width() * 0.3;
        line(p, colour, unit * 1.4, {{c.x() - arm, c.y()}, {c.x() + arm, c.y()}});
        if (row.variant != 0)
            line(p, colour, unit * 1.4, {{c.x(), c.y() - arm}, {c.x(), c.y() + arm}});
        break;
    }
    default:
        // BODY has no case of its own and is drawn here.
        draw_body(p, r, row);
        break;
    }
}

// A picture for an id the table lacks: a square of the id's colour with a black border.
void draw_unknown(QPainter& p, AFCQ_ICON_ENUM id)
{
    // Without antialiasing the border stays crisp instead of blending with the fill. paint_icon
    // has saved the painter, so the hint does not outlast this picture.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRectF(0, 0, 16, 16), AFCQ_COLOR(id));
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    // The far sides lie at 15 and not 16, because a stroke along 16 would fall partly outside the
    // square.
    p.drawRect(0, 0, 15, 15);
}

// Paints one id into the rectangle.
void paint_icon(QPainter& p, const QRect& target, AFCQ_ICON_ENUM id, QIcon::Mode mode)
{
    const ICON_ROW* row = find_icon(id);
    // Covers the hints, pen, brush, font and transform that the drawing code changes, so the
    // caller's painter comes back as it was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    if (row != nullptr && fills_rect(*row)) {
        draw_fill(p, QRectF(target), *row);
    } else {
        // Centres the largest square that fits. A target of 40 x 24 gives a side of 24, an offset
        // of 8 from the left and a scale of 1.5, so that 16 grid units cover 24 pixels.
        const int side = std::min(target.width(), target.height());
        const QRect square(target.x() + (target.width() - side) / 2, target.y() + (target.height() - side) / 2,
                           side, side);
        // Moving must come before scaling; the other way round, the offset would be scaled as
        // well.
        p.translate(square.topLeft());
        p.scale(side / 16.0, side / 16.0);
        if (row != nullptr)
            draw_square(p, *row);
        else
            draw_unknown(p, id);
    }
    p.restore();
    if (mode == QIcon::Disabled) {
        // A washed-out look over whatever was drawn.
        p.save();
        // This mode paints only where something is already there, so the transparent parts of a
        // pixmap stay transparent. On an opaque surface the wash covers the whole target. It runs
        // after the restore because target is in the caller's coordinates.
        p.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        p.fillRect(target, QColor(0xF0, 0xF0, 0xF0, 0xA0));
        p.restore();
    }
}

// The log of icon paints, created on first use, so that it does not depend on the order in which
// static objects are set up. It is never deleted and therefore stays usable during process exit.
std::vector<host_test::ICON_PAINT_RECORD>& painted()
{
    static auto* s_painted = new std::vector<host_test::ICON_PAINT_RECORD>;
    return *s_painted;
}

// A plain function, so that its address can be handed over as a reset hook; clear_painted_icons
// runs it too.
void clear_painted()
{
    painted().clear();
}

// Registers the hook while static objects are set up, with no call needed from elsewhere. The
// comma expression exists to give the variable a value; the registration is the point.
[[maybe_unused]] const bool s_reset_registered = (host_internal::add_reset_hook(&clear_painted), true);

// Holds just the icon id and draws on request, so one icon serves any size and pixel ratio without
// stored pixmaps.
class HOST_ICON_ENGINE final : public QIconEngine {
public:
    explicit HOST_ICON_ENGINE(AFCQ_ICON_ENUM id) : m_id(id) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        // Logged only here: scaledPixmap calls paint_icon directly, so icons rendered to a pixmap
        // leave no entry. QRect's right and bottom are inclusive, so an icon 16 wide at x = 0 is
        // logged with right = 15.
        if (host_test::is_enabled())
            painted().push_back({m_id, rect.left(), rect.top(), rect.right(), rect.bottom()});
        paint_icon(*painter, rect, m_id, mode);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        // A plain pixmap is a scaled one with a ratio of 1.
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        // The size is multiplied by the ratio: 16 x 16 at 1.5 makes 24 x 24 real pixels, and the
        // ratio set at the end lets it show as 16 x 16 again.
        const QSize pixels = (QSizeF(size) * scale).toSize();
        // A painter cannot work on a pixmap of no size, so an empty request yields a single
        // transparent pixel and skips the drawing.
        QPixmap pixmap(pixels.isEmpty() ? QSize(1, 1) : pixels);
        // A new pixmap has undefined contents. Clearing it also matters to the disabled look,
        // which must find nothing outside the picture.
        pixmap.fill(Qt::transparent);
        if (!pixels.isEmpty()) {
            // The painter ends with this block, before the ratio is set, so the drawing works in
            // real pixels.
            QPainter painter(&pixmap);
            paint_icon(painter, QRect(QPoint(0, 0), pixels), m_id, mode);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Square pictures keep their shape; canvas pictures take the rectangle they are given.
        const ICON_ROW* row = find_icon(m_id);
        // Ids without a row are drawn as squares and go on to the square size below; for 40 x 24
        // that is 24 x 24.
        if (row != nullptr && fills_rect(*row))
            return size;
        const int side = std::min(size.width(), size.height());
        return QSize(side, side);
    }

    // Names the grid the square pictures are designed on, although they can be drawn at other
    // sizes.
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {QSize(16, 16)}; }
    // Identifies the kind of engine, not the icon, so it is the same for each id.
    QString key() const override { return QStringLiteral("brimlow_theme"); }
    // The id is the engine's whole state, so a new engine with the same id is a full copy.
    QIconEngine* clone() const override { return new HOST_ICON_ENGINE(m_id); }

private:
    AFCQ_ICON_ENUM m_id;
};

}  // namespace

// Hands out one shared icon per id, made on first request. Ids without a table row get an icon as
// well, drawn as the coloured square.
QIcon afcq_get_icon(AFCQ_ICON_ENUM id)
{
    // Never freed: icons must not outlive the application object at process exit.
    static auto* s_cache = new QHash<int, QIcon>;
    auto it = s_cache->constFind(id);
    if (it != s_cache->constEnd())
        return *it;
    // The icon takes ownership of the engine, which is why nothing deletes it here.
    QIcon icon(new HOST_ICON_ENGINE(id));
    s_cache->insert(id, icon);
    return icon;
}

namespace host_test {

// Returns the live log and not a copy: later paints add to it and a reset empties it, so a caller
// that needs to compare before and after must copy it first.
const std::vector<ICON_PAINT_RECORD>& painted_icons()
{
    return painted();
}

// Empties the log in the middle of a test, without running the other reset hooks.
void clear_painted_icons()
{
    clear_painted();
}

}  // namespace host_test
