/*
 * Helps Qt panes and painting code with small functions that mostly work on the objects passed in
 * and keep no state of their own. Painting helpers change a rectangle, line or painter in place,
 * and the line doubles as the pen position between calls. Wheel, shortcut and first-field
 * behaviour is added from outside by event filters, each a child of the widget it watches, so
 * widget classes need no overrides and the filter goes when the widget does. Long names are
 * shortened without splitting a surrogate pair.
 */
#include "ruru_util.h"

#include "afcq_action.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMetaMethod>
#include <QMetaObject>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <cstring>

QPalette ruru_get_grey_base_palette()
{
    QPalette palette;
    // All three colour groups get the empty brush, so the base stays unfilled whether the widget
    // is active, inactive or disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setBrush(group, QPalette::Base, QBrush(Qt::NoBrush));
    return palette;
}

QMap<QString, RURU_LOCK_MODE> ruru_get_lock_mode_map()
{
    QMap<QString, RURU_LOCK_MODE> map;
    // The keys are global strings that must already be built when this runs, which is why they
    // precede the map in the load order.
    map.insert(RURU_LOCK_MODE_ALLOW_ALL_STRING, RURU_LOCK_MODE_ALLOW_ALL);
    map.insert(RURU_LOCK_MODE_ALLOW_INCREMENTAL_STRING, RURU_LOCK_MODE_ALLOW_INCREMENTAL);
    map.insert(RURU_LOCK_MODE_ALLOW_TRIGGER_STRING, RURU_LOCK_MODE_ALLOW_TRIGGER);
    return map;
}

QPen ruru_get_dotted_pen()
{
    const QPalette palette;
    QPen pen(palette.brush(palette.currentColorGroup(), QPalette::Dark), 1.0);
    // Qt measures dashes in pen widths, so at width 1.0 these are lengths of one unit.
    pen.setDashPattern({1.0, 1.0});
    pen.setCapStyle(Qt::SquareCap);
    pen.setJoinStyle(Qt::BevelJoin);
    return pen;
}

QAction* ruru_get_separator_action()
{
    QAction* action = new QAction(nullptr);
    action->setSeparator(true);
    return action;
}

void ruru_inflate_rect(QRect* rect, int dx, int dy)
{
    // Each edge moves outwards, so the width grows by twice dx: left 10 and right 19 with dx 2
    // become 8 and 21, and the width goes from 10 to 14. Negative values shrink the rectangle.
    rect->setCoords(rect->left() - dx, rect->top() - dy, rect->right() + dx, rect->bottom() + dy);
}

void ruru_deflate_rect(QRect* rect, int dx, int dy)
{
    ruru_inflate_rect(rect, -dx, -dy);
}

// These four move one edge and leave the opposite one in place, so the size changes. A positive d
// moves right or down: it shrinks the rectangle at the left or top and enlarges it at the right or
// bottom.
void ruru_adjust_left(QRect* rect, int d) { rect->setLeft(rect->left() + d); }
void ruru_adjust_right(QRect* rect, int d) { rect->setRight(rect->right() + d); }
void ruru_adjust_top(QRect* rect, int d) { rect->setTop(rect->top() + d); }
void ruru_adjust_bottom(QRect* rect, int d) { rect->setBottom(rect->bottom() + d); }

void ruru_move_to(QLine* line, const QPoint& point)
{
    // The second point keeps its old value until ruru_line_to sets it.
    line->setP1(point);
}

void ruru_move_to(QLine* line, int x, int y)
{
    ruru_move_to(line, QPoint(x, y));
}

void ruru_line_to(QPainter* painter, QLine* line, const QPoint& point)
{
    line->setP2(point);
    painter->drawLine(*line);
    line->setP1(point);
}

void ruru_line_to(QPainter* painter, QLine* line, int x, int y)
{
    ruru_line_to(painter, line, QPoint(x, y));
}

void ruru_draw_text_if_it_fits(QPainter* painter, const QRect& rect, int flags, const QString& text)
{
    if (painter->fontMetrics().boundingRect(text).width() <= rect.width())
        painter->drawText(rect, flags, text);
}

QRect ruru_get_text_rect(QPainter* painter, const QRect& rect, const QString& text, int center)
{
    const int width = painter->fontMetrics().boundingRect(text).width();
    // In a rectangle from 0 to 99, a text 30 wide centred at 95 first spans 80 to 109 and is then
    // moved to 70 to 99. A text 120 wide cannot fit, so the final intersection cuts it to 0 to 99.
    QRect result(center - width / 2, rect.top(), width, rect.height());
    if (result.right() > rect.right())
        result.moveRight(rect.right());
    else if (result.left() < rect.left())
        result.moveLeft(rect.left());
    return result.intersected(rect);
}

void ruru_set_bold(QPainter* painter, bool bold)
{
    QFont font = painter->font();
    font.setWeight(bold ? QFont::Bold : QFont::Normal);
    painter->setFont(font);
}

void ruru_reverse_string(QString* text)
{
    std::reverse(text->begin(), text->end());
}

int ruru_string_compare(const QString* a, const QString* b)
{
    return a->compare(*b);
}

QToolButton* ruru_new_close_button(QWidget* pane, QAction* show_pane)
{
    constexpr AFCQ_ICON_ENUM ICON_CLOSE = 29;
    auto* close = new QToolButton(pane);
    close->setIcon(afcq_get_icon(ICON_CLOSE));
    close->setAutoRaise(true);
    // The button acts on the press, not on the release. The pane is hidden first and the action
    // toggled after it, which relies on the action being checked while the pane shows.
    QObject::connect(close, &QToolButton::pressed, pane, &QWidget::hide);
    QObject::connect(close, &QToolButton::pressed, show_pane, &QAction::toggle);
    return close;
}

void ruru_set_current_index(QComboBox* combo, const QString& text, Qt::MatchFlags flags)
{
    const int index = combo->findText(text, flags);
    if (index >= 0)
        combo->setCurrentIndex(index);
}

namespace {

// Marks the filter among a control's children, so that a second call can tell it is already there.
const char* const WHEEL_FILTER_NAME = "ruru wheel only with focus";

// Passes a wheel turned over a control without the keyboard focus on to its parents, unused.
class WHEEL_FILTER : public QObject {
public:
    explicit WHEEL_FILTER(QWidget* control) : QObject(control)
    {
        setObjectName(QLatin1String(WHEEL_FILTER_NAME));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || static_cast<QWidget*>(watched)->hasFocus())
            return false;
        // Both steps are needed: returning true keeps the control from turning, and the ignored
        // event makes Qt offer the wheel to the parent.
        event->ignore();
        return true;
    }
};

void turn_only_with_focus(QWidget* control)
{
    // A pane may be handled again after new fields were added; controls that already have the
    // filter are left alone.
    if (control->findChild<QObject*>(QLatin1String(WHEEL_FILTER_NAME), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    // Qt gives a wheel-focus control the focus under the wheel, and the turn with it.
    if (control->focusPolicy() == Qt::WheelFocus)
        control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WHEEL_FILTER(control));
}

}  // namespace

void ruru_wheel_turns_only_with_focus(QWidget* pane)
{
    if (pane == nullptr)
        return;
    // findChildren returns descendants only, so the pane itself is tested separately.
    if (qobject_cast<QComboBox*>(pane) != nullptr || qobject_cast<QAbstractSpinBox*>(pane) != nullptr)
        turn_only_with_focus(pane);
    for (QComboBox* combo : pane->findChildren<QComboBox*>())
        turn_only_with_focus(combo);
    for (QAbstractSpinBox* field : pane->findChildren<QAbstractSpinBox*>())
        turn_only_with_focus(field);
}

namespace {

// Gives a widget's own widget-wide shortcuts the keys they name (see ruru_own_keys_first).
class OWN_KEYS_FILTER : public QObject {
public:
    explicit OWN_KEYS_FILTER(QWidget* widget) : QObject(widget) {}

protected:
    // Works in two steps. Accepting the ShortcutOverride stops Qt from matching the key against
    // the window's shortcuts, and the key then arrives as a KeyPress, which triggers the action.
    // Keys that match no own action pass through untouched.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* widget = qobject_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        QAction* action = widget != nullptr ? own_action(widget, QKeySequence(key->keyCombination())) : nullptr;
        if (action == nullptr)
            return false;
        if (event->type() == QEvent::ShortcutOverride) {
            event->accept();  // the key comes to the widget as a key press
            return true;
        }
        // A disabled entry keeps its key too: the key is the list's, not another pane's.
        if (action->isEnabled())
            action->trigger();
        return true;
    }

private:
    static QAction* own_action(QWidget* widget, const QKeySequence& key)
    {
        for (QAction* action : widget->actions()) {
            // Only the primary shortcut is compared, and the first matching action wins.
            if (action->shortcutContext() == Qt::WidgetShortcut && action->shortcut() == key)
                return action;
        }
        return nullptr;
    }
};

// Selects the text of the field it watches as the field shows.
class FIRST_FIELD_FILTER : public QObject {
public:
    explicit FIRST_FIELD_FILTER(QWidget* field) : QObject(field) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        auto* line = qobject_cast<QLineEdit*>(watched);
        // A combo box that is not editable has no line edit, so there is nothing to select.
        if (auto* combo = qobject_cast<QComboBox*>(watched))
            line = combo->lineEdit();
        if (line != nullptr)
            line->selectAll();
        // The event is only observed; the field still handles its own Show.
        return false;
    }
};

}  // namespace

void ruru_own_keys_first(QWidget* widget)
{
    if (widget != nullptr)
        widget->installEventFilter(new OWN_KEYS_FILTER(widget));
}

void ruru_set_first_field(QWidget* field)
{
    if (field == nullptr)
        return;
    // The dialog is not shown yet: the field becomes the focus it gives as it opens.
    field->setFocus(Qt::OtherFocusReason);
    field->installEventFilter(new FIRST_FIELD_FILTER(field));
}

bool ruru_connect(const QObject* sender, const char* signal, const QObject* receiver,
                  const char* method)
{
    // The test for an empty method must come before the prefix is skipped, as method + 1 would
    // otherwise point past the terminator.
    if (sender == nullptr || signal == nullptr || receiver == nullptr || method == nullptr
        || *method == '\0')
        return false;
    // Skip the code prefix that SLOT() and SIGNAL() put in front of the signature.
    const QByteArray normalized = QMetaObject::normalizedSignature(method + 1);
    const QMetaObject* meta = receiver->metaObject();
    const int index = meta->indexOfMethod(normalized.constData());
    if (index < 0)
        return false;
    // Signals and other invokable methods are found by the same lookup, so the kind has to be
    // checked as well.
    if (meta->method(index).methodType() != QMetaMethod::Slot)
        return false;
    // The slot is known by now, but the result is still false when Qt cannot make the connection,
    // for instance because the sender lacks the signal.
    return bool(QObject::connect(sender, signal, receiver, method, Qt::AutoConnection));
}

// Discards the text.
void ruru_debug(const char*)
{
}

namespace {

// The first RURU_SHOWN_NAME_LENGTH - 1 characters (a surrogate pair kept whole) and the
// ellipsis.
QString cut_short(QString text)
{
    // The text must have at least 127 characters, or at() would read outside it. If the character
    // at index 126 opens a surrogate pair, 126 are kept and the result is 127 long instead of 128.
    qsizetype keep = RURU_SHOWN_NAME_LENGTH - 1;
    if (text.at(keep - 1).isHighSurrogate())
        --keep;
    text.truncate(keep);
    text += QChar(0x2026);
    return text;
}

}  // namespace

QString ruru_shown_name(const char* name)
{
    if (name == nullptr)
        return QString();
    // No UTF-8 character takes more than 4 bytes: this many hold every character shown.
    constexpr std::size_t MAX_BYTES = 4 * RURU_SHOWN_NAME_LENGTH;
    // Looking one byte past the limit of 512 tells a name of exactly 512 bytes from a longer one.
    const std::size_t bytes = strnlen(name, MAX_BYTES + 1);
    // The byte limit may split the last character, but that lies beyond the 127 characters that
    // cut_short can keep.
    QString text = QString::fromUtf8(name, qsizetype(std::min(bytes, MAX_BYTES)));
    if (bytes <= MAX_BYTES && text.size() <= RURU_SHOWN_NAME_LENGTH)
        return text;
    return cut_short(std::move(text));
}

QString ruru_shown_name(const QString& name)
{
    // Only the first 128 characters are copied before cutting, which is just enough for cut_short.
    return name.size() <= RURU_SHOWN_NAME_LENGTH ? name : cut_short(name.left(RURU_SHOWN_NAME_LENGTH));
}

QString ruru_shown_name_end(const QString& name)
{
    if (name.size() <= RURU_SHOWN_NAME_LENGTH)
        return name;
    // For a name of 200 characters this is 73, so characters 73 to 199 follow the ellipsis, 128 in
    // all. If 73 is the second half of a surrogate pair, the text starts at 74.
    qsizetype from = name.size() - (RURU_SHOWN_NAME_LENGTH - 1);
    if (name.at(from).isLowSurrogate())
        ++from;
    return QChar(0x2026) + name.mid(from);
}
