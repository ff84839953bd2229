// Contents of the node-row cells: type icons, aliases, names with their group tree, bit
// conditions, bus trigger values, the empty-waveform message and the end-of-samples bars,
// and the two predicates that tell whether conditions and the node setup may be edited.

#include "ruru_view.h"

#include "afcq_action.h"
#include "ruru_assert.h"
#include "ruru_node.h"
#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_enums.h"

#include <QFontMetrics>
#include <QIcon>
#include <QPainter>

#include <algorithm>

namespace {

const char* const SOURCE = "rid/evur/ruru_view";

// Every type gets an icon: types without a case of their own share the default pair. A group head
// and a plain node of one type differ, for example 291 against 293 for type 8.
AFCQ_ICON_ENUM type_icon(int type, bool group_head)
{
    switch (type) {
        case 4: return group_head ? 146 : 148;
        case 8: return group_head ? 291 : 293;
        case 16: return group_head ? 15 : 17;
        case 32: return group_head ? 174 : 176;
        case 64: return group_head ? 335 : 337;
        case 128: return group_head ? 32 : 34;
        case 1024: return group_head ? 168 : 170;
        default: return group_head ? 471 : 486;
    }
}

// 0 for a condition without icon.
AFCQ_ICON_ENUM condition_icon(int condition)
{
    switch (condition) {
        case 3: return 460;
        case 4: return 461;
        case 5: return 462;
        case 6: return 459;
        case 7: return 458;
        case 8: return 457;
        default: return 0;
    }
}

// Returns a null character for a condition outside 3 to 8, the same range for which condition_icon
// has an icon. get_trigger_string relies on the null to skip such a member, so a new condition
// needs a case in both functions.
QChar condition_char(int condition)
{
    switch (condition) {
        case 3: return QLatin1Char('1');
        case 4: return QLatin1Char('0');
        case 5: return QLatin1Char('R');
        case 6: return QLatin1Char('F');
        case 7: return QLatin1Char('E');
        case 8: return QLatin1Char('X');
        default: return QChar();
    }
}

}  // namespace

// A power-up trigger leaves the conditions editable only under the lock mode that allows
// everything. Whatever the trigger, they are closed while the instance is acquiring.
bool RURU_VIEW::is_trigger_enabled()
{
    if (m_tx_manager->is_powerup_trigger(-1) && m_tx_manager->get_lock_mode(false) != RURU_LOCK_MODE_ALLOW_ALL)
        return false;
    return !m_tx_manager->is_instance_acquiring(-1);
}

bool RURU_VIEW::is_setup_enabled()
{
    return m_tx_manager->is_edit_allowed(RURU_EDIT_SETUP);
}

bool RURU_VIEW::draw_type(SDR_DATA_SIGNAL_TYPE type, bool group_head, bool inverted, bool partially_inverted,
                          QRect rect, QPainter* painter)
{
    // The type icon is never highlighted and does not show inversion.
    draw_bitmap(type_icon(int(type), group_head), rect, painter, true, true, false, inverted, partially_inverted, true,
                false);
    return true;
}

bool RURU_VIEW::draw_in(const QString& text, QRect rect, QPainter* painter)
{
    painter->save();
    painter->drawText(rect, Qt::AlignCenter, ruru_shown_name(text));
    painter->restore();
    return true;
}

// display_type selects the tree decoration: 1 is a head with a branch running down to its members,
// 2 a head with a plus in its box and no branch, 3 a member whose branch runs on to the next row,
// and 4 a member where the branch ends. Other values draw no tree and indent the text by 2 pixels
// only.
bool RURU_VIEW::draw_name(const QString& name, int item, int display_type, bool selected, bool incremental,
                          const QRect& rect, QPainter* painter)
{
    painter->save();
    // The clip keeps one row above the cell open because the upper drop marker draws its first
    // line at top - 1.
    painter->setClipRect(rect.adjusted(0, -1, 0, 0));
    const bool head = display_type == 1 || display_type == 2;
    const bool member = display_type == 3 || display_type == 4;
    // The indents keep the text clear of the connectors, which end at left + 18 for a head and
    // left + 36 for a member.
    const QRect text_rect = rect.adjusted(head ? 21 : member ? 40 : 2, 0, 0, 0);
    const int left = rect.left();
    const int middle = (rect.top() + rect.bottom()) / 2;
    const bool focus = hasFocus();

    if (head) {
        const QPen tree_pen = selected && focus ? AFCQ_PEN(21) : AFCQ_PEN(18);
        // The box is 9 by 9 pixels around the middle row. For a cell from 10 to 29 the middle is
        // 19, so the box covers 15 to 23 and its centre line falls on 19 again.
        const QRect box(left + 4, middle - 4, 9, 9);
        painter->setPen(QPen(AFCQ_BRUSH(26).color(), 0));
        painter->setBrush(Qt::NoBrush);
        // drawRect outlines one pixel more than the rectangle's width and height, hence the
        // reduction by one to stay within the 9 pixels.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
        painter->setPen(tree_pen);
        const int centre_y = box.top() + 4, centre_x = box.left() + 4;
        painter->drawLine(box.left() + 2, centre_y, box.right() - 2, centre_y);
        // The vertical stroke turns the minus into a plus.
        if (display_type == 2)
            painter->drawLine(centre_x, box.top() + 2, centre_x, box.bottom() - 2);
        painter->setPen(RURU_DOTTED_PEN);
        if (display_type == 1)
            painter->drawLine(left + 27, middle, left + 27, rect.bottom());
        painter->drawLine(left + 14, middle, left + 18, middle);
    } else if (member) {
        painter->setPen(RURU_DOTTED_PEN);
        // All rows of a group use the same x, left + 27, so the pieces drawn by the head and its
        // members join into one line.
        painter->drawLine(left + 27, rect.top(), left + 27, display_type == 3 ? rect.bottom() : middle);
        painter->drawLine(left + 27, middle, left + 36, middle);
    }

    bool before = false;
    // get_drop_item also sets before, which tells whether the drop goes above the row; it has to
    // run before the tests of before below.
    const bool drop_target = get_drop_item(&before) == item;

    QFont font = AFCQ_FONT(55);
    QPen pen(AFCQ_COLOR(292));
    QBrush background(AFCQ_COLOR(285));
    // This test comes ahead of the one for heads, so an incremental node with tap mode 2 keeps its
    // own font and colour even when it heads a group.
    if (incremental && RURU_NODE(m_tx_manager, item, -1).get_tap_mode() == SDR_DATA_WIRE_TAP_MODE(2)) {
        font = AFCQ_FONT(56);
        pen = QPen(AFCQ_COLOR(293));
    } else if (head) {
        font = AFCQ_FONT(57);
        pen = QPen(AFCQ_COLOR(294));
    }

    // The order of these branches is the priority of the colours: a drop into a head of type 2,
    // then the selection, and only then the colour for invalid nodes. A selected invalid node
    // therefore shows the selection colours.
    if (drop_target && display_type == 2 && !before && focus) {
        painter->fillRect(text_rect.adjusted(-2, -1, 2, 1), AFCQ_COLOR(285));
        pen = AFCQ_PEN(21);
        background = QBrush(AFCQ_COLOR(284));
    } else if (selected) {
        pen = focus ? AFCQ_PEN(21) : AFCQ_PEN(18);
        background = focus ? QBrush(AFCQ_COLOR(284)) : AFCQ_BRUSH(22);
    } else if (head) {
        // A head is coloured by its members: the rows below it are scanned until the first that is
        // not a child, and one invalid member is enough.
        const int count = m_tx_manager->get_node_count(-1);
        for (int row = item + 1; row < count && m_tx_manager->is_child_item(row, -1); ++row) {
            if (m_tx_manager->is_node_invalid(row)) {
                pen = QPen(AFCQ_COLOR(5));
                break;
            }
        }
    } else if (m_tx_manager->is_node_invalid(item)) {
        pen = QPen(AFCQ_COLOR(5));
    }

    painter->setFont(font);
    painter->setPen(pen);
    painter->setBackground(background);
    // With an opaque background the text is painted on the brush chosen above, so pen and
    // background must be changed together in each branch.
    painter->setBackgroundMode(Qt::OpaqueMode);
    // Cut short first, so that a name of any length costs the same to fit into the cell.
    const bool align_left = m_tx_manager->get_align_left();
    // The setting decides which end of a long name survives: the start with the ellipsis on the
    // right, or the end with the ellipsis on the left. The text itself is drawn from the left edge
    // in both cases.
    const QString cut = align_left ? ruru_shown_name(name) : ruru_shown_name_end(name);
    const QString shown = painter->fontMetrics().elidedText(cut, align_left ? Qt::ElideRight : Qt::ElideLeft,
                                                            text_rect.right() - text_rect.left() + 1);
    painter->drawText(text_rect, Qt::AlignLeft | Qt::AlignVCenter, shown);

    if (drop_target) {
        // The marker is a line two pixels thick, above or below the row. It is indented by 35 when
        // the drop lands among the members of a group. A drop into a head of type 2 gets no line,
        // as the fill above marks it when the view has focus.
        QRect marker = rect;
        if (member || (display_type == 1 && !before))
            marker.setLeft(marker.left() + 35);
        painter->setPen(AFCQ_COLOR(1));
        if (before) {
            painter->drawLine(marker.left(), marker.top() - 1, marker.right(), marker.top() - 1);
            painter->drawLine(marker.left(), marker.top(), marker.right(), marker.top());
        } else if (display_type != 2) {
            painter->drawLine(marker.left(), marker.bottom() - 1, marker.right(), marker.bottom() - 1);
            painter->drawLine(marker.left(), marker.bottom(), marker.right(), marker.bottom());
        }
    }
    painter->restore();
    return true;
}

// Returns false for a condition without an icon, but the cell background has been filled by then.
// The disabled fill wins over the power-up fill, which a selected cell does not get.
bool RURU_VIEW::draw_trigger(SDR_DATA_TRIGGER_CONDITION condition, const QRect& rect, QPainter* painter,
                             bool enabled, bool selected, bool powerup)
{
    painter->save();
    const QRect grown = rect.adjusted(-1, -1, 0, 0);
    if (!enabled)
        painter->fillRect(grown, AFCQ_BRUSH(22));
    else if (!selected && powerup)
        painter->fillRect(grown, RURU_POWERUP_BRUSH);
    const AFCQ_ICON_ENUM icon = condition_icon(int(condition));
    if (icon == 0) {
        painter->restore();
        return false;
    }
    draw_bitmap(icon, rect, painter, true, enabled, selected, false, false, true, false);
    painter->restore();
    return true;
}

// Appends one character per member to text, in row order, and sets numeric to whether the pattern
// can be written as a number in the group's display type. Edges rule that out at once; don't-care
// bits only when they cover part of a digit.
bool RURU_VIEW::get_trigger_string(int item, int level, QString* text, bool* numeric)
{
    if (!m_tx_manager->is_parent_item(item, -1))
        RURU_REPORT("this->is_parent_item(nItem)", SOURCE);
    *numeric = true;
    SDR_DATA_GROUP_DISPLAY_TYPE type = SDR_DATA_GROUP_DISPLAY_TYPE(0);
    bool lsb_first = false;
    m_tx_manager->get_node_group_display_type(item, &type, -1);
    m_tx_manager->get_node_lsb_to_msb(item, &lsb_first, -1);
    const int count = m_tx_manager->get_child_item_count(item, -1);

    QString pattern;
    bool dont_care = false;
    for (int i = 0; i < count; ++i) {
        // The pattern is built with the most significant bit first. With four members it reads
        // rows item + 4 down to item + 1 when the least significant comes first, otherwise item +
        // 1 up to item + 4.
        const int row = lsb_first ? item + count - i : item + 1 + i;
        SDR_DATA_TRIGGER_CONDITION condition = SDR_DATA_TRIGGER_CONDITION(0);
        m_tx_manager->get_node(row, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, level,
                               &condition);
        const QChar c = condition_char(int(condition));
        // A member without a character adds nothing, so the pattern can be shorter than the group.
        if (c.isNull())
            continue;
        if (c == QLatin1Char('R') || c == QLatin1Char('F') || c == QLatin1Char('E'))
            *numeric = false;
        else if (c == QLatin1Char('X'))
            dont_care = true;
        pattern += c;
    }

    // A pattern of only 0 and 1 stays numeric in every display type. With X in it, only the types
    // that have 3 or 4 bits to a digit qualify.
    if (*numeric && dont_care) {
        int digit = 0;
        switch (int(type)) {
            case 6: digit = 3; break;
            case 0:
            case 5:
            case 12: digit = 4; break;
            default: *numeric = false; break;
        }
        // Whole digits counted from the least significant bit, which is the last character.
        for (int end = pattern.size(); digit > 0 && *numeric && end > 0; end -= digit) {
            // The leading group may be short. With 4 bits to a digit, 1XXXX splits into XXXX and 1
            // and stays numeric, while 10XXXX1 fails at its last group, XXX1, which has three X
            // among four.
            const int start = std::max(0, end - digit);
            const QStringView group = QStringView(pattern).mid(start, end - start);
            const int x = int(group.count(QLatin1Char('X')));
            if (x != 0 && x != group.size())
                *numeric = false;
        }
    }
    // The digit check needed the most significant bit first; reversing restores the row order.
    if (lsb_first)
        std::reverse(pattern.begin(), pattern.end());
    *text += pattern;
    return true;
}

// The pattern from get_trigger_string becomes a RURU_NUMBER, whose get_string yields the shown
// text and tells whether it is a symbol. That answer picks the pen, except in a disabled cell. The
// fills have to precede the text.
bool RURU_VIEW::draw_bus_trigger(int item, int level, const QRect& rect, QPainter* painter, bool enabled,
                                 bool selected, bool powerup)
{
    painter->save();
    QString pattern;
    bool numeric = false;
    get_trigger_string(item, level, &pattern, &numeric);
    RURU_NUMBER number(pattern);
    const char* chars = nullptr;
    const bool symbol = number.get_string(m_tx_manager, item, &chars, numeric, true, nullptr, level);
    const QString shown = QString::fromUtf8(chars != nullptr ? chars : "");

    if (!enabled) {
        painter->fillRect(rect.adjusted(-1, -1, 0, 0), AFCQ_BRUSH(22));
        painter->setPen(AFCQ_PEN(27));
    } else if (selected && hasFocus()) {
        painter->setPen(symbol ? AFCQ_PEN(21) : AFCQ_PEN(6));
    } else {
        painter->setPen(symbol ? QPen(AFCQ_COLOR(295)) : AFCQ_PEN(5));
        if (powerup)
            painter->fillRect(rect, RURU_POWERUP_BRUSH);
    }
    painter->drawText(rect, Qt::AlignCenter, shown);
    painter->restore();
    return true;
}

// The painter's state is not saved here, so the pen stays changed for whatever is drawn next.
bool RURU_VIEW::draw_zero_sample_wave(const QRect& rect, QPainter* painter)
{
    QString message;
    int position = 0;
    // An acquisition in progress is tested first and hides the other messages. The trigger
    // messages apply when data is available yet the cell has no samples to draw, since
    // draw_wave_cell_reference comes here only with a depth of 0 or without data.
    if (m_tx_manager->is_instance_acquiring(-1))
        message = QStringLiteral("Acquisition in progress");
    else if (m_tx_manager->is_data_available(false, -1, nullptr))
        message = m_tx_manager->get_trigger_position(&position) ? QStringLiteral("Trigger condition met")
                                                                 : QStringLiteral("Trigger condition not met");
    else
        message = QStringLiteral("No samples");
    painter->setPen(AFCQ_PEN(27));
    painter->drawText(rect.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, message);
    return true;
}

// Draws a bar two pixels wide at the left edge if the view starts at sample 0, and at the right
// edge if it ends at the depth; with a depth of 0 both can appear. False means an empty rectangle,
// while true does not promise that a bar was drawn.
bool RURU_VIEW::draw_end_of_wave_bar(const QRect& rect, QPainter* painter, int first, int last, int depth)
{
    QRect r = rect;
    if (!(RURU_TX_MANAGER::m_cfg_show_horz_grid && depth != 0))
        r.setBottom(r.bottom() + 1);
    if (r.left() > r.right() || r.top() > r.bottom())
        return false;
    painter->save();
    painter->setPen(AFCQ_COLOR(288));
    // The bars reach beyond the cell on both sides. A cell from 10 to 29 without the grid is first
    // extended to 30, and its bars run from 8 to 33.
    const int top = r.top() - 2, bottom = r.bottom() + 3;
    if (first == 0) {
        painter->drawLine(r.left() - 1, top, r.left() - 1, bottom);
        painter->drawLine(r.left(), top, r.left(), bottom);
    }
    if (last == depth) {
        painter->drawLine(r.right() - 1, top, r.right() - 1, bottom);
        painter->drawLine(r.right(), top, r.right(), bottom);
    }
    painter->restore();
    return true;
}
