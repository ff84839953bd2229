#pragma once
// Shared drawing objects, lock-mode texts and the small helpers of panes, views and canvas.

#include "ruru_enum.h"

#include <QBrush>
#include <QLine>
#include <QMap>
#include <QPalette>
#include <QPen>
#include <QRect>
#include <QString>

class QAction;
class QComboBox;
class QObject;
class QPainter;
class QToolButton;
class QWidget;

// Built at load, in this order (see ruru_module.cpp).
extern QPalette RURU_GREY_BASE_PALETTE;
extern QString RURU_LOCK_MODE_ALLOW_ALL_STRING;
extern QString RURU_LOCK_MODE_ALLOW_INCREMENTAL_STRING;
extern QString RURU_LOCK_MODE_ALLOW_TRIGGER_STRING;
extern QMap<QString, RURU_LOCK_MODE> RURU_LOCK_MODE_MAP;
extern QBrush RURU_POWERUP_BRUSH;
extern QPen RURU_CONDITION_NAME_PEN;
extern QPen RURU_DOTTED_PEN;

QPalette ruru_get_grey_base_palette();
QMap<QString, RURU_LOCK_MODE> ruru_get_lock_mode_map();
QPen ruru_get_dotted_pen();
// A new separator action without parent; the caller owns it.
QAction* ruru_get_separator_action();

// Rectangles with inclusive edges.
void ruru_inflate_rect(QRect* rect, int dx, int dy);
void ruru_deflate_rect(QRect* rect, int dx, int dy);
void ruru_adjust_left(QRect* rect, int d);
void ruru_adjust_right(QRect* rect, int d);
void ruru_adjust_top(QRect* rect, int d);
void ruru_adjust_bottom(QRect* rect, int d);

// A line used as a pen position: move_to sets its first point, line_to draws to a point and
// moves on from there, so successive calls draw a polyline.
void ruru_move_to(QLine* line, const QPoint& point);
void ruru_move_to(QLine* line, int x, int y);
void ruru_line_to(QPainter* painter, QLine* line, const QPoint& point);
void ruru_line_to(QPainter* painter, QLine* line, int x, int y);

// Draws the text only when it is not wider than the rectangle.
void ruru_draw_text_if_it_fits(QPainter* painter, const QRect& rect, int flags, const QString& text);
// The text's bounding rectangle centred at x = center, pushed back inside rect and cut to it.
QRect ruru_get_text_rect(QPainter* painter, const QRect& rect, const QString& text, int center);
void ruru_set_bold(QPainter* painter, bool bold);
void ruru_reverse_string(QString* text);
int ruru_string_compare(const QString* a, const QString* b);

// The close button of a pane's header: it hides the pane and toggles the pane's Show action.
QToolButton* ruru_new_close_button(QWidget* pane, QAction* show_pane);
// Makes the matching item current; without a match the current item stays.
void ruru_set_current_index(QComboBox* combo, const QString& text, Qt::MatchFlags flags);
// The lists and number fields in a pane that scrolls (or the pane itself, when it is one) turn
// with the wheel only while they have the keyboard focus, and the wheel no longer gives it to
// them: without the focus the wheel goes on to the pane, which scrolls.
void ruru_wheel_turns_only_with_focus(QWidget* pane);
// The keys of a list's own entries (actions of the widget with a widget-wide shortcut) act
// while it has the keyboard focus, before the window's commands on the same keys: otherwise
// Qt finds both and runs neither.
void ruru_own_keys_first(QWidget* widget);
// The field a user types into first in a dialog (a line edit, or a combo box): it has the
// keyboard as the dialog opens, and each time the dialog shows its text is selected, so that
// the first keys replace what it holds.
void ruru_set_first_field(QWidget* field);
// Connects only when the receiver has the slot (method carries its code prefix, as SLOT()
// gives it); a missing slot is no error.
bool ruru_connect(const QObject* sender, const char* signal, const QObject* receiver,
                  const char* method);
void ruru_debug(const char* text);

// A name as tabs, lists and titles show it: at most RURU_SHOWN_NAME_LENGTH characters, a
// longer one cut short with "\u2026". Only that much of the name is read, so a name of any
// length costs the same to show. The name itself stays whole wherever it is used.
constexpr int RURU_SHOWN_NAME_LENGTH = 128;
QString ruru_shown_name(const char* name);  // UTF-8
QString ruru_shown_name(const QString& name);
// The same from the end: a longer name shows as "\u2026" and its last characters, for a
// cell that shows the end of a name.
QString ruru_shown_name_end(const QString& name);
