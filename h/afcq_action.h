#pragma once
// Host actions by numeric id, the host theme (colours, pens, brushes, fonts, icons, cursors)
// and the options-page records.

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QPen>
#include <QPoint>
#include <QString>
#include <Qt>

class QAction;
class QObject;

typedef int AFCQ_ACTION_ENUM;
typedef int AFCQ_ICON_ENUM;
typedef int AFCQ_CURSOR_ENUM;
typedef int AFCQ_COLOR_RESOURCE;
typedef int AFCQ_FONT_RESOURCE;

// ---- Actions ----

// A new enabled action with the id's text, icon, shortcut and checkability; an unknown id
// gets "Action <id>" and a contract warning.
QAction* afcq_create_action(AFCQ_ACTION_ENUM id, QObject* parent);

// The shortcut the host gives the id's command where the platform has no standard key
// (168 Find Next: F3); otherwise the table's shortcut, empty when it has none.
QKeySequence afcq_get_custom_shortcut(AFCQ_ACTION_ENUM id);

// The file-dialog filter of a host file type (512: "Lumiscope File (*.lmx)"). A non-empty
// extra text is appended as a further filter (";;"-separated); the editor type is not used.
// An unknown file type gives "All Files (*)" and a contract warning.
QString afcq_create_filter(int file_type, const QString& extra, int editor_type);

// String-based connect that quietly returns false when the sender, the receiver, the
// signal or the method is missing (no Qt warning).
bool afcq_safe_connect(const QObject* sender, const char* signal, const QObject* receiver,
                       const char* method, Qt::ConnectionType type = Qt::AutoConnection);

// ---- Theme ----
// Deterministic: the same id always gives the same value; colours, pens and brushes of
// different ids differ (also from each other), as do the fonts 53 to 64 and the icons.

QColor AFCQ_COLOR(AFCQ_COLOR_RESOURCE id);
QPen AFCQ_PEN(int id);
QBrush AFCQ_BRUSH(int id);
QFont AFCQ_FONT(AFCQ_FONT_RESOURCE id);
// A picture of what the id stands for (node kinds, conditions, commands, panes, logic-object
// bodies), drawn at any size; an id the host has no picture for gives a square of
// AFCQ_COLOR(id) with a black border. Cached per id.
QIcon afcq_get_icon(AFCQ_ICON_ENUM id);
// 1: the zoom-in ("+") cursor, 2: the zoom-out ("-") cursor; others: the arrow and a
// contract warning.
QCursor afcq_get_cursor(AFCQ_CURSOR_ENUM id);

// ---- Input state ----

// The keyboard modifiers held now and the pointer's position on the screen, as the window
// system reports them; in test mode a test may script either (host_test::set_keyboard_modifiers,
// host_test::set_cursor_pos) so that gestures can be driven without a window system.
Qt::KeyboardModifiers afcq_keyboard_modifiers();
QPoint afcq_cursor_pos();

// ---- Options pages ----

// One row of a colour options page: a display text and the colour id it edits.
struct PRDQ_COLOR {
    PRDQ_COLOR(const QString& text = QString(), AFCQ_COLOR_RESOURCE id = 0) : m_text(text), m_id(id)
    {
    }
    QString m_text;
    AFCQ_COLOR_RESOURCE m_id;
};

// One row of a font options page: a display text and the font id it edits.
struct PRDQ_FONT {
    PRDQ_FONT(const QString& text = QString(), AFCQ_FONT_RESOURCE id = 0) : m_text(text), m_id(id)
    {
    }
    QString m_text;
    AFCQ_FONT_RESOURCE m_id;
};

// A page of Tools > Options: its host page id, its child pages (owned) and, for a list
// page, the list it shows (not owned: the lists outlive the pages).
class AFCQ_PAGE_INFO {
public:
    explicit AFCQ_PAGE_INFO(int page_id);
    AFCQ_PAGE_INFO(int page_id, QList<PRDQ_COLOR>* color_list);
    AFCQ_PAGE_INFO(int page_id, QList<PRDQ_FONT>* font_list);
    ~AFCQ_PAGE_INFO();
    AFCQ_PAGE_INFO(const AFCQ_PAGE_INFO&) = delete;
    AFCQ_PAGE_INFO& operator=(const AFCQ_PAGE_INFO&) = delete;

    int get_page_id() const { return m_page_id; }
    // Takes ownership of the child.
    void add_child(AFCQ_PAGE_INFO* child);
    const QList<AFCQ_PAGE_INFO*>& get_children() const { return m_children; }
    QList<PRDQ_COLOR>* get_color_list() const { return m_color_list; }
    QList<PRDQ_FONT>* get_font_list() const { return m_font_list; }

private:
    int m_page_id;
    QList<AFCQ_PAGE_INFO*> m_children;
    QList<PRDQ_COLOR>* m_color_list = nullptr;
    QList<PRDQ_FONT>* m_font_list = nullptr;
};
