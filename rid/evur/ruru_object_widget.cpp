/*
 * Draws one trigger condition as trees of objects and lets the user scroll, zoom, select, undo and
 * redo on it. The objects and the undo snapshots belong to the condition; show_condition borrows
 * pointers to both lists, and on_update is what brings a condition in, so the methods that use the
 * lists return early while they are null. paintEvent validates the condition again each time,
 * renders it into an image in model units and scales that onto the widget. Scrolling moves the
 * objects themselves, and undo swaps them for clones of a snapshot. Commands arrive through
 * actions shared with the manager, some of them connected only while the canvas has the focus.
 */
#include "ruru_object_widget.h"

#include "afcq_action.h"
#include "afcq_dialog.h"
#include "cfgq_registry.h"
#include "qui_frame.h"
#include "ruru_frame_wnd.h"
#include "ruru_trigger_object.h"
#include "ruru_tx_manager.h"
#include "ruru_util.h"
#include "sdr_data.h"
#include "sdr_session.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGridLayout>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStylePainter>

#include <cstring>

#include "ruru_assert.h"

int RURU_OBJECT_WIDGET::m_object_widget_cursor = Qt::ArrowCursor;

namespace {

const char* const SOURCE = "rid/evur/ruru_object_widget";

// The switch "sed_show_equation", read at the first paint of the process: -1 not read yet.
int s_sed_show_equation = -1;

// Objects that are drawn but left out of the condition (trees not wired into the Result) are
// drawn faded, with their lines of the listing, as a schematic tool shows parts excluded from
// the design.
const qreal s_outside_opacity = 0.35;

// The root decides for the whole tree: an object that has a parent is still faded when the tree's
// topmost object is something other than the Result.
qreal opacity_of(RURU_OBJECT* object)
{
    return object->get_root()->get_type() == RURU_OBJECT::RURU_RESULT ? 1.0 : s_outside_opacity;
}

// Indexed by the numeric value of the error, so the order must match the error enumeration. The
// entries run from 0, the empty text for no error, to 22; get_error_message checks against that
// last index, which has to grow with the table.
const char* const ERROR_MESSAGE[] = {
    "",
    "Output of the trigger expression must be a single bit.",
    "Input width cannot be determined.",
    "Input objects have different output widths.",
    "Object does not have enough inputs.",
    "Object has an incorrect number of inputs.",
    "Node object is missing a node name.",
    "The value is too large, only 64 bit integers are supported.",
    "The value is larger than the output bus width.",
    "The node name specified is invalid.",
    "The pattern specified contains invalid characters.",
    "The pattern specified doesn't contain enough characters.",
    "The pattern specified contains too many characters.",
    "Counter Operators can only be used in Advanced Trigger 1.",
    "The value is negative, only unsigned 64 bit integers are supported.",
    "The mnemonic table specified is invalid.",
    "The mnemonic symbol specified is invalid.",
    "The bus value specified is invalid.",
    "The input to the shift object must have a width greater than 1.",
    "Data delay for busses can only be used if all inputs are nodes or values.",
    "The counter value is invalid.",
    "The max counter value is invalid.",
    "The counter value is larger than the max counter value.",
};

// Right and bottom belong to the rectangle, so a widget 100 pixels wide is passed as 0 to 99 and
// width() gives 100 again.
QRect inclusive_rect(int left, int top, int right, int bottom)
{
    QRect rect;
    rect.setCoords(left, top, right, bottom);
    return rect;
}

}  // namespace

// Gives the first match in array order, or -1 for a null list or a missing type. on_update relies
// on the -1 to know that a condition still needs its Result object.
int ruru_get_object_index(QList<RURU_OBJECT*>* list, RURU_OBJECT::RURU_OBJECT_TYPE type)
{
    if (list == nullptr)
        return -1;
    for (int i = 0; i < list->size(); ++i)
        if (list->at(i)->get_type() == type)
            return i;
    return -1;
}

// ---- Construction ----

RURU_OBJECT_WIDGET::RURU_OBJECT_WIDGET(QWidget* parent, RURU_TX_MANAGER* manager)
    : QWidget(parent),
      m_find_direction(QStringLiteral("All")),
      m_frame_wnd(manager->get_frame_wnd()),
      m_tx_manager(manager)
{
    // Clicking, tabbing and using the wheel all give the canvas the focus. Undo, redo and select
    // all do nothing without it, and the zoom and find actions are connected only on focus.
    setFocusPolicy(Qt::WheelFocus);

    // Tracking makes valueChanged fire during a drag of the slider, so on_scroll moves the diagram
    // along with it. The bars set their own arrow because a child widget otherwise shows its
    // parent's cursor.
    m_hscroll_bar = new QScrollBar(Qt::Horizontal, this);
    m_hscroll_bar->setCursor(Qt::ArrowCursor);
    m_hscroll_bar->setTracking(true);
    connect(m_hscroll_bar, &QScrollBar::valueChanged, this, &RURU_OBJECT_WIDGET::on_scroll);
    m_hscroll_bar->show();
    m_vscroll_bar = new QScrollBar(Qt::Vertical, this);
    m_vscroll_bar->setCursor(Qt::ArrowCursor);
    m_vscroll_bar->setTracking(true);
    connect(m_vscroll_bar, &QScrollBar::valueChanged, this, &RURU_OBJECT_WIDGET::on_scroll);
    m_vscroll_bar->show();

    // The vertical bar starts below the title bar that paintEvent draws.
    auto* corner = new QWidget(this);
    // Covers the square where the two bars meet, which would otherwise show the canvas painted
    // underneath.
    corner->setAutoFillBackground(true);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 25, 0, 0);
    layout->setSpacing(0);
    // Cell 0,0 holds no widget but takes all the spare room, which pushes the bars to the right
    // and bottom edges.
    layout->setRowStretch(0, 1);
    layout->setColumnStretch(0, 1);
    layout->addWidget(m_vscroll_bar, 0, 1);
    layout->addWidget(m_hscroll_bar, 1, 0);
    layout->addWidget(corner, 1, 1);
    setLayout(layout);

    setAttribute(Qt::WA_MouseTracking);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &RURU_OBJECT_WIDGET::context_menu);

    m_context_menu = new QMenu(this);
    // Appends entries in the order of the list, with 0 standing for a separator. A separator is
    // made for this menu and is reparented so that it dies with it; the other actions are the
    // manager's and are only borrowed.
    const auto add = [this](std::initializer_list<AFCQ_ACTION_ENUM> ids) {
        for (AFCQ_ACTION_ENUM id : ids) {
            if (id == 0) {
                QAction* separator = ruru_get_separator_action();
                separator->setParent(m_context_menu);
                m_context_menu->addAction(separator);
            } else {
                m_context_menu->addAction(m_tx_manager->get_action(id, QVariant()));
            }
        }
    };
    add({585, 396, 0, 106, 69, 351, 113, 0, 442, 0, 8, 0});
    // The menu's entries show what they would do whenever it opens from the canvas, which a
    // right click gives the focus; the shared edit entries serve whatever has it otherwise.
    connect(m_context_menu, &QMenu::aboutToShow, this, [this] {
        if (hasFocus())
            update_context_menu();
    });
    // Without a frame window the menu simply has no locate part. QMenu::addMenu takes no
    // ownership, so deleting the context menu leaves the frame's submenu alone.
    if (m_frame_wnd != nullptr) {
        AFCQ_LOCATE_MENU* locate_menu = m_frame_wnd->get_locate_menu();
        afcq_safe_connect(locate_menu, SIGNAL(aboutToShow()), this, SLOT(on_update_locate()));
        afcq_safe_connect(locate_menu, SIGNAL(locate_triggered(CLSID)), this, SLOT(on_locate_triggered(CLSID)));
        afcq_safe_connect(locate_menu->get_design_file_action(), SIGNAL(triggered()), this,
                          SLOT(on_locate_design_file()));
        m_context_menu->addMenu(locate_menu);
    }
    add({0, 17, 10, 0, 12, 16, 7, 0, 14, 13, 0, 11, 9, 0, 15});

    m_tx_manager->get_action(17, QVariant())->setShortcut(QKeySequence(Qt::Key_F2));
    m_tx_manager->get_action(14, QVariant())->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Up));
    m_tx_manager->get_action(13, QVariant())->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Down));
    m_tx_manager->get_action(11, QVariant())->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Left));
    m_tx_manager->get_action(9, QVariant())->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Right));
    m_tx_manager->get_action(15, QVariant())->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Enter));

    // These are only recorded here. focusInEvent makes the connections and focusOutEvent takes
    // them away again.
    connect_action_when_focused(619, SLOT(on_fit_in_window()));
    connect_action_when_focused(620, SLOT(on_zoom_in()));
    connect_action_when_focused(621, SLOT(on_zoom_out()));
    connect_action_when_focused(167, SLOT(on_edit_find()));
    connect_action_when_focused(168, SLOT(on_edit_find_next()));

    // These are connected at once and stay so whether or not the canvas has the focus.
    // connect_action leaves each action disabled until the matching on_update call decides on its
    // state.
    connect_action(8, SLOT(on_edit_arrange_all_objects()));
    connect_action(17, SLOT(on_rename()));
    connect_action(10, SLOT(on_detach()));
    connect_action(12, SLOT(on_insert()));
    connect_action(16, SLOT(on_remove()));
    connect_action(7, SLOT(on_append()));
    connect_action(14, SLOT(on_move_up()));
    connect_action(13, SLOT(on_move_down()));
    connect_action(11, SLOT(on_expand()));
    connect_action(9, SLOT(on_collapse()));
    connect_action(15, SLOT(on_properties()));
    // A frame deletes its manager before its panes, and the canvas loses the focus as it goes:
    // the actions went with the manager, so there is nothing left to disconnect.
    connect(m_tx_manager, &QObject::destroyed, this, [this] { m_connected = false; });
}

// The clones of the clipboard and of a drag are the canvas's own.
RURU_OBJECT_WIDGET::~RURU_OBJECT_WIDGET()
{
    delete m_hscroll_bar;
    m_hscroll_bar = nullptr;
    delete m_vscroll_bar;
    m_vscroll_bar = nullptr;
    delete m_context_menu;
    m_context_menu = nullptr;
    free_array(&m_clipboard_array);
    free_array(&m_drag_array);
    // Takes the canvas out of the condition's m_canvases, which would otherwise keep a dangling
    // pointer. The condition's objects and snapshots are not freed here, because the canvas only
    // borrowed them.
    show_condition(nullptr);
}

QString RURU_OBJECT_WIDGET::get_error_message(int error)
{
    // 0 means no error and gives an empty string, as does a number past the end of the table.
    if (error < 1 || error > 22)
        return QString();
    return QString::fromLatin1(ERROR_MESSAGE[error]);
}

// The switch is shared by the whole process, so after this the next canvas to paint a condition
// reads the configuration again.
void RURU_OBJECT_WIDGET::reset_show_equation_switch()
{
    s_sed_show_equation = -1;
}

bool RURU_OBJECT_WIDGET::is_powerup_trigger() const
{
    return m_tx_manager->is_powerup_trigger(-1);
}

bool RURU_OBJECT_WIDGET::is_disabled()
{
    // Only the level is wanted from is_advanced_mode; its return value is ignored. The canvas
    // counts as disabled when the pattern of that level is off or while the instance is acquiring.
    int level = 0;
    m_tx_manager->is_advanced_mode(&level);
    return !m_tx_manager->is_pattern_enabled(level) || m_tx_manager->is_instance_acquiring(-1);
}

// The result follows array order, where select() puts its object last. The pointers are borrowed
// and go stale on undo or redo, since both delete every object on the canvas.
QList<RURU_OBJECT*> RURU_OBJECT_WIDGET::get_selection() const
{
    QList<RURU_OBJECT*> selection;
    if (m_object_array != nullptr)
        for (RURU_OBJECT* object : *m_object_array)
            if (object->m_property[RURU_INT_SELECTED] == 1)
                selection.append(object);
    return selection;
}

// ---- Coordinates ----

void RURU_OBJECT_WIDGET::client_to_zoom(QPoint* point) const
{
    // Converts widget pixels to model units. Level 10 is one to one; at level 20 a pixel stands
    // for two units, so 100 becomes 200 and the diagram looks half as large. Fractions are cut off
    // towards zero.
    const double scale = m_zoom_level / 10.0;
    point->setX(int(point->x() * scale));
    point->setY(int(point->y() * scale));
}

// Scales the inclusive edges, not the size: at level 20 the edges 0 to 99 become 0 to 198, which
// is 199 units wide and not 200.
void RURU_OBJECT_WIDGET::client_to_zoom(QRect* rect) const
{
    const double scale = m_zoom_level / 10.0;
    rect->setCoords(int(rect->left() * scale), int(rect->top() * scale), int(rect->right() * scale),
                    int(rect->bottom() * scale));
}

// The opposite of client_to_zoom, but not exact, because both cut off fractions. At level 15 the
// coordinate 1 becomes 1 in model units and comes back as 0. The level must not be 0, as it is the
// divisor.
void RURU_OBJECT_WIDGET::zoom_to_client(QRect* rect) const
{
    const double scale = m_zoom_level / 10.0;
    rect->setCoords(int(rect->left() / scale), int(rect->top() / scale), int(rect->right() / scale),
                    int(rect->bottom() / scale));
}

// Hidden objects do not count. With no condition, or with nothing visible, the result is a null
// rectangle, whose right edge is -1 and left edge 0.
QRect RURU_OBJECT_WIDGET::get_diagram_bounds() const
{
    QRect bounds;
    if (m_object_array == nullptr)
        return bounds;
    for (RURU_OBJECT* object : *m_object_array)
        if (!object->is_hidden())
            bounds |= object->get_rect();
    return bounds;
}

// The area below the title strip and inside the scroll bars. With shown_only false, room is kept
// for both bars even while one is hidden, as resizeEvent wants when it sets their ranges; the two
// variants agree while both bars are visible.
QRect RURU_OBJECT_WIDGET::get_viewport(bool shown_only) const
{
    QRect viewport = inclusive_rect(0, 0, width() - 1, height() - 1);
    viewport.setTop(viewport.top() + 22);
    if (!shown_only || m_vscroll_bar->isVisible())
        viewport.setRight(viewport.right() - m_vscroll_bar->width());
    if (!shown_only || m_hscroll_bar->isVisible())
        viewport.setBottom(viewport.bottom() - m_hscroll_bar->height());
    return viewport;
}

// ---- Refresh ----

void RURU_OBJECT_WIDGET::on_update(QObject*, int hint)
{
    // Notifications without this bit do not concern the canvas and change nothing.
    if ((hint & 0x100) == 0)
        return;
    // With this bit the canvas lets go of its condition without asking the manager for another.
    // Both lists become null and nothing is painted until a later update brings a condition.
    if (hint & 0x10000000) {
        show_condition(nullptr);
        m_undo_position = -1;
        update();
        return;
    }
    RURU_TRIGGER_OBJECT* condition = m_tx_manager->get_shown_condition();
    show_condition(condition);
    // Each condition remembers its own place in its history, so the position has to change
    // together with the snapshot list taken just before.
    m_undo_position = condition != nullptr ? condition->m_undo_position : 0;
    if (m_object_array != nullptr) {
        // The objects live in the condition and may have been shown by another canvas, so they are
        // pointed at this one each time it takes them over.
        for (RURU_OBJECT* object : *m_object_array)
            object->set_parent_view(this);
        // A condition without a Result gets one in the middle of the canvas, before the first
        // snapshot is taken, so that undoing to the start keeps it. The area is converted to model
        // units first: on an 800 by 600 canvas at level 10 the centre is 399, 289.
        if (ruru_get_object_index(m_object_array, RURU_OBJECT::RURU_RESULT) == -1) {
            QRect area = inclusive_rect(0, 0, width() - 1, height() - 1);
            client_to_zoom(&area);
            const QPoint centre((area.left() + area.right()) / 2, (area.top() + area.bottom()) / 2 - 10);
            auto* result = new RURU_OBJECT(this, centre, nullptr);
            result->set_type(RURU_OBJECT::RURU_RESULT);
            m_object_array->append(result);
        }
    }
    if (m_object_array != nullptr) {
        // A diagram rebuilt from its expression has every object at the origin; it is laid
        // out before anyone sees it, and before its first snapshot.
        RURU_TRIGGER_OBJECT* condition = m_tx_manager->get_shown_condition();
        if (condition != nullptr && condition->m_arrange_pending) {
            // Cleared so that later refreshes leave the objects where they have been moved since.
            condition->m_arrange_pending = false;
            arrange_whole_diagram();
        }
    }
    // An empty history gets its starting snapshot here. Position -1 tells save_undo_state that
    // there is no redo tail to drop; the snapshot becomes position 0 and does not mark the
    // condition as modified.
    if (m_tx_manager->is_advanced_mode(nullptr) && m_undo_list != nullptr && m_undo_list->isEmpty()) {
        m_undo_position = -1;
        save_undo_state(false);
    }
    resizeEvent(nullptr);
    update();
}

// Keeps both sides in step: the condition lists this canvas in m_canvases exactly as long as
// m_condition points to it. Showing the same condition again adds no second entry.
void RURU_OBJECT_WIDGET::show_condition(RURU_TRIGGER_OBJECT* condition)
{
    if (condition != m_condition) {
        if (m_condition != nullptr)
            m_condition->m_canvases.removeAll(this);
        if (condition != nullptr)
            condition->m_canvases.append(this);
        m_condition = condition;
    }
    // These point at members of the condition, so they are valid only while it lives. That is why
    // forget_condition has to clear them when the condition goes.
    m_object_array = condition != nullptr ? &condition->m_objects : nullptr;
    m_undo_list = condition != nullptr ? &condition->m_undo_list : nullptr;
}

// Called for a condition that is going away. A canvas that shows another one ignores the call.
void RURU_OBJECT_WIDGET::forget_condition(RURU_TRIGGER_OBJECT* condition)
{
    if (condition != m_condition)
        return;
    show_condition(nullptr);
    m_undo_position = -1;
    m_error_type = RURU_OBJECT::RURU_NO_ERROR;
    // The error object belongs to the vanishing condition, so the pointer must not outlive it.
    m_error_object = nullptr;
    update();
    // The manager learns what it shows now only once the deletion is done: the canvas asks it
    // then, unless the window went meanwhile.
    QMetaObject::invokeMethod(
        m_tx_manager, [canvas = QPointer<RURU_OBJECT_WIDGET>(this)] {
            // The manager is the context object of the queued call, so Qt drops the call if the
            // manager is destroyed first. The QPointer covers the other case, a canvas deleted
            // before the call runs.
            if (canvas != nullptr)
                canvas->on_update(nullptr, 0x100);
        },
        Qt::QueuedConnection);
}

// ---- Painting ----

void RURU_OBJECT_WIDGET::paintEvent(QPaintEvent*)
{
    // Without a condition nothing is drawn, not even the title bar.
    if (m_object_array == nullptr)
        return;
    if (s_sed_show_equation == -1)
        s_sed_show_equation = cfg_is_on("sed_show_equation", false) ? 1 : 0;

    const QRect client = inclusive_rect(0, 0, width() - 1, height() - 1);
    QRect model = client;
    client_to_zoom(&model);
    // One image pixel per model unit: an 800 by 600 canvas at level 20 needs 1599 by 1199. A new
    // QImage holds undefined pixels, so each branch of the background code below has to fill the
    // whole of it.
    QImage image(model.right() + 1 - model.left(), model.bottom() + 1 - model.top(), QImage::Format_RGB32);
    QPainter painter(&image);
    // Two painters with separate targets. The title bar and its equation go straight to the widget
    // in its own pixels and ignore the zoom; everything else goes into the image.
    QStylePainter widget_painter(this);

    // Background.
    if (is_disabled())
        painter.fillRect(model, AFCQ_BRUSH(22));
    else if (!is_powerup_trigger())
        painter.fillRect(model, QBrush(AFCQ_COLOR(285), Qt::SolidPattern));
    else if (m_tx_manager->get_lock_mode(false) == RURU_LOCK_MODE_ALLOW_ALL)
        painter.fillRect(model, RURU_POWERUP_BRUSH);
    else
        painter.fillRect(model, AFCQ_BRUSH(22));

    // Title bar: brush 22 over brush 26, which shows as a line at its foot.
    widget_painter.fillRect(inclusive_rect(0, 0, width() - 1, 22), AFCQ_BRUSH(26));
    widget_painter.fillRect(inclusive_rect(0, 0, width() - 1, 21), AFCQ_BRUSH(22));
    int level = 0;
    const bool advanced = m_tx_manager->is_advanced_mode(&level);
    QString title;
    // The negative levels -3 to -1 are the storage qualifiers. The others count from 0 but are
    // shown from 1, so level 0 reads "Condition 1".
    switch (level) {
    case -3:
        title = QStringLiteral("   Advanced Trigger Condition Editor: Conditional Storage Qualifier");
        break;
    case -2:
        title = QStringLiteral("   Advanced Trigger Condition Editor: Start Storage Qualifier");
        break;
    case -1:
        title = QStringLiteral("   Advanced Trigger Condition Editor: Stop Storage Qualifier");
        break;
    default:
        title = QStringLiteral("   Advanced Trigger Condition Editor: Condition %1").arg(level + 1);
        break;
    }
    QRect band = inclusive_rect(0, 0, width() - 1, HEADER_HEIGHT - 1);
    widget_painter.setPen(palette().color(QPalette::WindowText));
    widget_painter.setFont(font());
    widget_painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter, title);

    // Validation. The level is the tab's condition counted from 1, as the save check counts
    // it, so that a counter outside the first condition shows its error here as well.
    const int result_index = ruru_get_object_index(m_object_array, RURU_OBJECT::RURU_RESULT);
    RURU_OBJECT* result = result_index != -1 ? m_object_array->at(result_index) : nullptr;
    QString equation;
    // Reset on every paint, because an undo or redo may have deleted the object that the last
    // error pointed to.
    m_error_type = RURU_OBJECT::RURU_NO_ERROR;
    m_error_object = nullptr;
    if (result != nullptr) {
        RURU_OBJECT::RURU_ERROR_TYPE error = RURU_OBJECT::RURU_NO_ERROR;
        RURU_OBJECT* error_object = nullptr;
        // Stays null when there is no session or the session has no data, and is passed on as
        // null.
        SDR_DATA_MNEMONICS* mnemonics = nullptr;
        if (SDR_TX_SESSION* session = m_tx_manager->get_tx_session())
            if (SDR_DATA_SESSION* data = session->get_data_session())
                mnemonics = data->get_mnemonics();
        // One call yields both the equation text and the error with its object. The condition
        // number is passed as level plus one, so level 1 goes in as 2; outside advanced mode it is
        // 0.
        result->get_equation(&equation, mnemonics, m_tx_manager->get_trigger_nodes(-1), &error, &error_object,
                             advanced ? level + 1 : 0, is_powerup_trigger());
        if (error != RURU_OBJECT::RURU_NO_ERROR) {
            m_error_type = error;
            m_error_object = error_object;
        }
    }

    if (s_sed_show_equation == 1 && !equation.isEmpty()) {
        widget_painter.save();
        widget_painter.setFont(AFCQ_FONT(5));
        if (m_error_type != RURU_OBJECT::RURU_NO_ERROR)
            widget_painter.setPen(Qt::red);
        else
            widget_painter.setPen(AFCQ_PEN(18));
        title += QLatin1Char(' ');
        // The band shrinks by the measured width of the title, so that elidedText cuts the
        // equation to the room that is left.
        band.setLeft(band.left() + widget_painter.fontMetrics().horizontalAdvance(title));
        const QString shown = widget_painter.fontMetrics().elidedText(equation, Qt::ElideRight, band.width());
        widget_painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                                shown);
        widget_painter.restore();
    }

    QRect area = client;
    area.setTop(HEADER_HEIGHT);

    // The same lines are drawn twice. The false pass comes first so that the true pass, one unit
    // lower, lies on top of it.
    draw_equation_listing(&painter, area, result, false);
    draw_equation_listing(&painter, area, result, true);

    // The error's pens and font stay with it: the objects' width marks are written in the
    // painter's pen, which would otherwise be the ring's white.
    if (m_error_type != RURU_OBJECT::RURU_NO_ERROR && m_error_object != nullptr) {
        painter.save();
        // The message stands at the foot of what the image shows, whatever the zoom: the
        // image is drawn in model units and scaled onto the widget.
        QRect shown = model;
        shown.setTop(model.top() + HEADER_HEIGHT);
        const double scale = m_zoom_level / 10.0;
        // The insets are enlarged by the zoom so that they keep their size on screen: at level 20,
        // 7 pixels become 14 units, which shrink back to 7 when the image is scaled down.
        draw_error(&painter, shown, int(7 * scale), int((7 + m_hscroll_bar->height()) * scale));
        painter.restore();
    }

    const bool focus = hasFocus();
    const bool incremental = m_tx_manager->is_incremental_compile();
    // The error ring is already in the image by now, so the object covers its white middle. Drawn
    // the other way round, the filled ring would hide the object.
    for (RURU_OBJECT* object : *m_object_array) {
        painter.setOpacity(opacity_of(object));
        object->draw(&painter, m_multiple_input, m_show_bitmaps, focus, incremental);
    }
    // Converted because draw_lines works in the objects' model units, while the cursor position
    // comes in widget pixels.
    QPoint mouse = mapFromGlobal(QCursor::pos());
    client_to_zoom(&mouse);
    // A second loop, so that no object drawn later can cover a line.
    for (RURU_OBJECT* object : *m_object_array) {
        painter.setOpacity(opacity_of(object));
        object->draw_lines(&painter, m_angled, m_multiple_input, mouse);
    }
    // The last object may have been a faded one; without the reset the rubber band would be faded
    // too.
    painter.setOpacity(1.0);

    // The band exists only as long as the button is held and no objects are being dragged.
    // normalized() swaps the corners when the mouse has moved up or left of the press point.
    if (focus && !m_drag_active && (QApplication::mouseButtons() & Qt::LeftButton)) {
        const QRect rubber_band = QRect(m_press_point, m_move_point).normalized();
        if (!rubber_band.isEmpty()) {
            painter.setPen(RURU_DOTTED_PEN);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(rubber_band);
        }
    }
    // The image has to be finished before it is used as a source for the widget.
    painter.end();

    // Leaves out the rows at the top that the title bar takes. At level 10 the source and the
    // target have the same size and are copied one to one; at other levels drawImage scales
    // between them.
    QRect source = model;
    source.setTop(source.top() + HEADER_HEIGHT);
    widget_painter.drawImage(area, image, source);
}

// Writes the Result's expression on the first line and then one line for each free tree. With a
// null result or one without inputs, the first line holds the label alone. The painter's state is
// restored at the end, including the opacity changed per line.
void RURU_OBJECT_WIDGET::draw_equation_listing(QPainter* painter, const QRect& area, RURU_OBJECT* result, bool pass)
{
    painter->save();
    painter->setFont(QFont(QStringLiteral("Courier"), 12));
    QRect rect = area.translated(5, pass ? 3 : 2);

    QString label = result != nullptr ? result->get_alias() : QString();
    if (label.isEmpty())
        label = QStringLiteral("Result");
    label += QStringLiteral(": ");
    if (pass) {
        ruru_set_bold(painter, true);
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, label);
    }
    // Measured in both passes, although only the true pass draws the label, so that each one
    // leaves room for it before the text.
    const int label_width = painter->boundingRect(rect, Qt::AlignLeft | Qt::AlignTop, label).width();
    rect.setLeft(rect.left() + label_width);
    if (pass)
        painter->setPen(AFCQ_COLOR(284));
    const QFontMetrics metrics = painter->fontMetrics();

    if (result != nullptr && !result->is_leaf()) {
        QString text = result->get_inputs().first()->get_equation(pass, 0);
        const int available = width();
        const int total = label_width + metrics.horizontalAdvance(text);
        int shift = 0;
        const int position = m_hscroll_bar->sliderPosition();
        // A line too long for the widget follows the horizontal bar, but only in its right half.
        // With a total of 1200, 800 available and a maximum of 400, position 300 gives 400 * 0.5 =
        // 200, and position 400 gives the full overflow of 400. At a maximum of 0 the test fails
        // before the division.
        const int maximum = m_hscroll_bar->maximum();
        if (total > available && position > maximum / 2)
            shift = int((total - available) * (2.0 * position / maximum - 1.0));
        // Drops characters from the end until the text with its dots fits. In the example above, a
        // shift of 200 still leaves 1000 units for 800, so the end is cut; at a shift of 400 the
        // end is in view and stays. If not even the dots fit, the text is left whole.
        if (total - shift > available) {
            for (int n = text.size() - 1; n >= 0; --n) {
                const QString candidate = text.left(n) + QStringLiteral("...");
                if (metrics.horizontalAdvance(candidate) + label_width - shift <= available) {
                    text = candidate;
                    break;
                }
            }
        }
        // Blanks out the part that has slid off to the left. k is the smallest number of spaces at
        // least as wide as the shift; k spaces and three dots replace the first k + 3 characters,
        // so the rest keeps its place in the fixed-width font. With characters 10 wide, a shift of
        // 200 gives k = 20 and replaces 23 characters.
        if (shift > 0) {
            for (int k = 1; k <= text.size(); ++k) {
                if (metrics.horizontalAdvance(QString(k, QLatin1Char(' '))) >= shift) {
                    text = QString(k, QLatin1Char(' ')) + QStringLiteral("...") + text.mid(k + 3);
                    break;
                }
            }
        }
        const QRect line = inclusive_rect(label_width - shift, rect.top(), label_width + rect.right() - rect.left(),
                                          rect.bottom());
        painter->drawText(line, Qt::AlignLeft | Qt::AlignTop, text);
    }
    // Done even when there was no expression, since the label already occupies this line.
    rect.translate(0, metrics.height());

    // Runs from the end of the array, where select() puts its object, so a free tree selected last
    // is listed first. Objects with a parent are skipped because they appear within the text of
    // their root.
    for (int i = m_object_array->size() - 1; i >= 0; --i) {
        RURU_OBJECT* object = m_object_array->at(i);
        if (!object->is_root() || object->get_type() == RURU_OBJECT::RURU_RESULT)
            continue;
        painter->setOpacity(opacity_of(object));
        painter->drawText(rect, Qt::AlignLeft | Qt::AlignTop, object->get_equation(pass, 0));
        rect.translate(0, metrics.height());
    }
    painter->restore();
}

// The caller has checked that m_error_object is not null and has saved the painter, because this
// method leaves its own pen, brush and font behind.
void RURU_OBJECT_WIDGET::draw_error(QPainter* painter, const QRect& area, int left_inset, int bottom_inset)
{
    painter->setFont(AFCQ_FONT(5));
    painter->setPen(Qt::red);
    QRect message = area;
    message.setLeft(message.left() + left_inset);
    message.setBottom(message.bottom() - bottom_inset);
    painter->drawText(message, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, get_error_message(m_error_type));

    if (m_error_object->is_hidden()) {
        // Shown on the next paint. The expansion takes no snapshot: a snapshot would cut off
        // the redo tail, and this paint may follow an Undo.
        if (!m_drag_active) {
            // arrange_objects ends in update(), which asks for that next paint. During a drag
            // neither is done, so the layout does not change under the mouse.
            m_error_object->ensure_visible();
            arrange_objects();
        }
        return;
    }
    QRect rect = m_error_object->get_rect();
    rect.adjust(0, 0, -2, -2);
    // The ring is a filled red shape with a white one on top that is 3 units smaller on each side,
    // so a red band 3 units wide remains. For a selected object both shapes grow by 3, which
    // leaves a white gap between object and band.
    const bool selected = m_error_object->m_property[RURU_INT_SELECTED] == 1;
    painter->setPen(Qt::red);
    painter->setBrush(QBrush(Qt::red, Qt::SolidPattern));
    if (selected)
        painter->drawRoundedRect(rect.adjusted(-6, -6, 6, 6), 7, 7);
    else
        painter->drawRoundedRect(rect.adjusted(-3, -3, 3, 3), 5, 5);
    painter->setPen(Qt::white);
    painter->setBrush(QBrush(Qt::white, Qt::SolidPattern));
    if (selected)
        painter->drawRoundedRect(rect.adjusted(-3, -3, 3, 3), 6, 6);
    else
        painter->drawRoundedRect(rect, 5, 5);
}

// ---- Scrolling and zoom ----

void RURU_OBJECT_WIDGET::resizeEvent(QResizeEvent* event)
{
    // The bars are derived from where the diagram stands, leaving a margin of 99 at both ends. For
    // a viewport from 0 to 783 and a diagram from 100 to 500, the maximum is 400 + 783 - 198 = 985
    // and the value 783 - 99 - 100 = 584. At 0 the diagram's left edge would stand at 684, and at
    // 985 its right edge at 99.
    if (m_object_array != nullptr) {
        const QRect bounds = get_diagram_bounds();
        const QRect viewport = get_viewport(false);
        {
            // Changing the range or the value would otherwise emit valueChanged and run on_scroll,
            // which would move the objects to match a half-updated bar.
            const QSignalBlocker blocker(m_hscroll_bar);
            m_hscroll_bar->setMinimum(0);
            m_hscroll_bar->setMaximum(bounds.right() - bounds.left() + viewport.right() - viewport.left() - 198);
            m_hscroll_bar->setPageStep(viewport.right() + 1 - viewport.left());
            m_hscroll_bar->setValue(viewport.right() - 99 - bounds.left());
        }
        {
            // Works as the horizontal bar does, with a margin of 19, hence the 38.
            const QSignalBlocker blocker(m_vscroll_bar);
            m_vscroll_bar->setMinimum(0);
            m_vscroll_bar->setMaximum(bounds.bottom() - bounds.top() + viewport.bottom() - viewport.top() - 38);
            m_vscroll_bar->setPageStep(viewport.bottom() + 1 - viewport.top());
            m_vscroll_bar->setValue(viewport.bottom() - 19 - bounds.top());
        }
    }
    // on_update and set_zoom_positions pass null when they only want the bars recomputed; there is
    // no real event to hand on then.
    if (event != nullptr)
        QWidget::resizeEvent(event);
}

// The inverse of the value set in resizeEvent: it works out where the diagram's edge should stand
// and moves the objects by the difference. With the numbers used there, going from 584 to 594
// gives dx = 783 - 99 - 100 - 594 = -10. As the target is absolute, repeated calls do not add up
// errors.
void RURU_OBJECT_WIDGET::on_scroll()
{
    if (m_object_array == nullptr)
        return;
    const QRect bounds = get_diagram_bounds();
    const QRect viewport = get_viewport(true);
    const int dx = viewport.right() - 99 - bounds.left() - m_hscroll_bar->value();
    const int dy = viewport.bottom() - 19 - bounds.top() - m_vscroll_bar->value();
    for (RURU_OBJECT* object : *m_object_array) {
        // Hidden objects are not part of the bounds from which the offset is computed, and they
        // are left where they are.
        if (object->is_hidden())
            continue;
        object->move(object->m_property[RURU_INT_LEFT] + dx, object->m_property[RURU_INT_TOP] + dy);
    }
    update();
}

// Goes to the wanted level one step at a time, restoring the relative slider positions after each
// step, so a jump over several levels ends like the same number of single steps. If the level is
// unchanged, only the stored value is written again.
void RURU_OBJECT_WIDGET::set_zoom_positions(int level)
{
    while (m_zoom_level != level) {
        m_zoom_level += level > m_zoom_level ? 1 : -1;
        const int hmax = m_hscroll_bar->maximum();
        const int hpos = m_hscroll_bar->sliderPosition();
        const int vmax = m_vscroll_bar->maximum();
        const int vpos = m_vscroll_bar->sliderPosition();
        resizeEvent(nullptr);
        // Keeps the ratio of position to maximum: 100 of 400 becomes 200 of 800. A zero for either
        // goes to the minimum, which also avoids dividing by zero. Signals are not blocked here,
        // so on_scroll moves the diagram to the restored position.
        const auto place = [](QScrollBar* bar, int old_max, int old_pos) {
            if (old_max == 0 || old_pos == 0)
                bar->setSliderPosition(bar->minimum());
            else
                bar->setSliderPosition(int(bar->maximum() / (double(old_max) / old_pos)));
        };
        place(m_hscroll_bar, hmax, hpos);
        place(m_vscroll_bar, vmax, vpos);
    }
    if (SDR_TX_INSTANCE* instance = m_tx_manager->get_tx_instance())
        instance->set_position_data("advanced trigger zoom level", m_zoom_level);
}

// A lower level means fewer model units per pixel, so the diagram grows. The level is not checked
// here; the limits are kept by disabling the actions, which is why all three are updated after
// each change.
void RURU_OBJECT_WIDGET::on_zoom_in()
{
    set_zoom_positions(m_zoom_level - 1);
    update();
    on_update_zoom_in();
    on_update_zoom_out();
    on_update_fit_in_window();
}

void RURU_OBJECT_WIDGET::on_zoom_out()
{
    set_zoom_positions(m_zoom_level + 1);
    update();
    on_update_zoom_in();
    on_update_zoom_out();
    on_update_fit_in_window();
}

// Returns to the fixed default level, whatever the size of the diagram.
void RURU_OBJECT_WIDGET::on_fit_in_window()
{
    set_zoom_positions(DEFAULT_ZOOM_LEVEL);
    update();
    on_update_zoom_in();
    on_update_zoom_out();
    on_update_fit_in_window();
}

void RURU_OBJECT_WIDGET::on_update_zoom_in()
{
    // Level 1 is the lowest allowed: level 0 would make the scale 0, which collapses
    // client_to_zoom and is the divisor in zoom_to_client.
    m_tx_manager->get_action(620)->setEnabled(m_zoom_level > 1);
}

void RURU_OBJECT_WIDGET::on_update_zoom_out()
{
    m_tx_manager->get_action(621)->setEnabled(m_zoom_level < MAX_ZOOM_LEVEL);
}

void RURU_OBJECT_WIDGET::on_update_fit_in_window()
{
    m_tx_manager->get_action(619)->setEnabled(m_zoom_level != DEFAULT_ZOOM_LEVEL);
}

// ---- Arrangement, selection and snapshots ----

void RURU_OBJECT_WIDGET::arrange_objects()
{
    // Only roots are asked, as each one lays out the tree below it. No snapshot is taken, so
    // callers that want the new layout in the history must save it themselves.
    if (m_object_array != nullptr) {
        for (RURU_OBJECT* object : *m_object_array) {
            if (!object->is_root())
                continue;
            if (m_schematic)
                object->arrange_schematic();
            else
                object->arrange();
        }
    }
    update();
}

// Makes the object the only selected one and moves it to the end of the array, where it is drawn
// after the others and so lies on top. Null just clears the selection. The object should already
// be in the array, since it is appended in any case.
void RURU_OBJECT_WIDGET::select(RURU_OBJECT* object)
{
    if (m_object_array == nullptr)
        return;
    for (int i = 0; i < m_object_array->size();) {
        RURU_OBJECT* current = m_object_array->at(i);
        if (current == object) {
            current->m_property.set(RURU_INT_SELECTED, 1, RURU_AUTOMATIC_COPY);
            // The next object slides into index i, so the loop goes on without counting up;
            // otherwise that object would keep its old selection.
            m_object_array->removeAt(i);
            continue;
        }
        current->m_property.set(RURU_INT_SELECTED, 0, RURU_AUTOMATIC_COPY);
        ++i;
    }
    if (object != nullptr) {
        m_object_array->append(object);
        refresh_selection_enablers();
    }
}

void RURU_OBJECT_WIDGET::free_array(QList<RURU_OBJECT*>* list)
{
    // Each object detaches itself from its parent and its inputs as it goes, so any order is
    // safe.
    for (RURU_OBJECT* object : *list)
        delete object;
    // The list itself survives, empty. Undo and redo depend on that, because they refill the list
    // that the condition owns.
    list->clear();
}

// Copies whole trees: the loop takes only the roots, and clone is given the target for the objects
// below them. Snapshots and undo pass a null parent and get free copies; with a parent, each copy
// is attached to it where possible.
void RURU_OBJECT_WIDGET::clone_array(QList<RURU_OBJECT*>* target, const QList<RURU_OBJECT*>& source,
                                     RURU_OBJECT* parent)
{
    RURU_OBJECT* holder = nullptr;
    RURU_CONNECTION_RUN run;
    for (RURU_OBJECT* object : source) {
        if (!object->is_root())
            continue;
        auto* copy = new RURU_OBJECT(this, RURU_OBJECT::ORIGIN_POINT, nullptr);
        copy->clone(*object, target, nullptr);
        target->append(copy);
        // A parent without a free input leaves the copy free, unless it joins the bus holder
        // this paste made for the single bits.
        const bool joins_holder =
            holder != nullptr
            && RURU_OBJECT::DISPLAY_OUTPUT_TYPE[copy->get_display_type()] == RURU_OBJECT::RURU_PORT_BIT;
        if (parent != nullptr && (parent->has_free_input() || joins_holder)) {
            parent->attach(copy, true);
            parent->m_property.set(RURU_INT_EXPANDED, 1, RURU_AUTOMATIC_COPY);
            // The holder and the run are handed from one copy to the next, since a later
            // single-bit copy may join the bus holder that was made for an earlier one.
            holder = fix_illegal_connection(parent, copy, holder, &run);
        }
    }
}

// Called after a change, so the snapshot at m_undo_position matches what the canvas shows. The
// history owns both the snapshot lists and the clones in them.
void RURU_OBJECT_WIDGET::save_undo_state(bool flag)
{
    if (m_object_array == nullptr || m_undo_list == nullptr)
        return;
    auto* snapshot = new QList<RURU_OBJECT*>;
    clone_array(snapshot, *m_object_array, nullptr);
    RURU_TRIGGER_OBJECT* condition = m_tx_manager->get_shown_condition();
    if (m_undo_position != -1) {
        // A new edit after an undo cuts off what could have been redone. With 5 snapshots and
        // position 2, numbers 4 and 3 are freed and the new one becomes number 3.
        while (m_undo_position < m_undo_list->size() - 1) {
            QList<RURU_OBJECT*>* dropped = m_undo_list->takeLast();
            free_array(dropped);
            delete dropped;
        }
        // The saved snapshot went with the redo tail: no place in the list is the file's now.
        if (condition != nullptr && condition->m_saved_position > m_undo_position)
            condition->m_saved_position = -1;
    }
    m_undo_list->append(snapshot);
    m_undo_position = m_undo_list->size() - 1;
    m_tx_manager->set_undo_position(m_undo_position);
    // The first snapshot is the starting point and not an edit: it only records whether the
    // condition was kept at that time and returns before the modified flag is touched.
    if (m_undo_position == 0) {
        if (condition != nullptr)
            condition->m_kept_at_first = m_tx_manager->is_advanced_condition_kept();
        return;
    }
    update_kept_expression();
    m_tx_manager->update_advanced_modified_flag(flag, true);
}

bool RURU_OBJECT_WIDGET::is_saved_position() const
{
    // Without a condition to ask, snapshot 0 stands for what is on disk.
    RURU_TRIGGER_OBJECT* condition = m_tx_manager->get_shown_condition();
    return m_undo_position == (condition != nullptr ? condition->m_saved_position : 0);
}

void RURU_OBJECT_WIDGET::on_edit_undo()
{
    // Position 0 is the starting state, so there is nothing before it to go back to.
    if (!hasFocus() || m_undo_list == nullptr || m_object_array == nullptr || m_undo_position <= 0)
        return;
    // A key may reach the command after the lock began.
    if (!is_step_allowed(m_undo_position - 1)) {
        m_tx_manager->check_edit_allowed(RURU_EDIT_SETUP);
        return;
    }
    --m_undo_position;
    m_tx_manager->set_undo_position(m_undo_position);
    // Every object on the canvas is deleted here, so pointers to them held elsewhere become
    // invalid.
    free_array(m_object_array);
    // The snapshot is cloned and not moved, so that it stays untouched by later edits and can be
    // reached again.
    clone_array(m_object_array, *m_undo_list->at(m_undo_position), nullptr);
    update();
    update_kept_expression();
    // Stepping onto the snapshot that matches the saved state takes the modified mark away again;
    // other positions set it.
    m_tx_manager->update_advanced_modified_flag(true, !is_saved_position());
    on_update_edit_undo();
    on_update_edit_redo();
}

void RURU_OBJECT_WIDGET::on_edit_redo()
{
    // The last snapshot is the newest state: with 4 snapshots, position 3 has nothing left to
    // redo.
    if (!hasFocus() || m_undo_list == nullptr || m_object_array == nullptr
        || m_undo_position + 1 >= m_undo_list->size())
        return;
    if (!is_step_allowed(m_undo_position + 1)) {
        m_tx_manager->check_edit_allowed(RURU_EDIT_SETUP);
        return;
    }
    ++m_undo_position;
    m_tx_manager->set_undo_position(m_undo_position);
    free_array(m_object_array);
    clone_array(m_object_array, *m_undo_list->at(m_undo_position), nullptr);
    update();
    update_kept_expression();
    m_tx_manager->update_advanced_modified_flag(true, !is_saved_position());
    on_update_edit_undo();
    on_update_edit_redo();
}

void RURU_OBJECT_WIDGET::on_edit_select_all()
{
    if (!hasFocus() || m_object_array == nullptr)
        return;
    // Hidden objects are left out, so the commands that follow do not act on something the user
    // cannot see. Unlike select(), this leaves the drawing order as it is.
    for (RURU_OBJECT* object : *m_object_array)
        if (!object->is_hidden())
            object->m_property.set(RURU_INT_SELECTED, 1, RURU_AUTOMATIC_COPY);
    update();
    on_update_edit_cut();
    on_update_edit_copy();
    on_update_edit_paste();
    on_update_edit_delete();
}

// ---- Action routing ----

void RURU_OBJECT_WIDGET::connect_action(AFCQ_ACTION_ENUM id, const char* slot)
{
    QAction* action = m_tx_manager->get_action(id, QVariant());
    // The text of the slot decides the route: a slot that takes a QAction pointer is connected
    // once to the action's group and learns from the argument which member was triggered. Both
    // ways of writing the parameter are recognised.
    if (std::strstr(slot, "(QAction *)") != nullptr || std::strstr(slot, "(QAction*)") != nullptr) {
        QActionGroup* group = action->actionGroup();
        if (group == nullptr) {
            RURU_REPORT("group != NULL", SOURCE);
            return;
        }
        if (!ruru_connect(group, SIGNAL(triggered(QAction*)), this, slot)
            && !ruru_connect(group, SIGNAL(triggered(QAction*)), m_tx_manager, slot))
            return;
        // The members start disabled like a single action, until an update call enables them.
        for (QAction* member : group->actions())
            member->setEnabled(false);
        return;
    }
    // The canvas is tried first, and the manager only if the canvas has no such slot, so a trigger
    // is never delivered to both. The action is disabled only once a connection exists.
    if (ruru_connect(action, SIGNAL(triggered(bool)), this, slot)
        || ruru_connect(action, SIGNAL(triggered(bool)), m_tx_manager, slot))
        action->setEnabled(false);
}

void RURU_OBJECT_WIDGET::connect_action_when_focused(AFCQ_ACTION_ENUM id, const char* slot)
{
    m_connection_list.append(RURU_CONNECTION{id, slot});
}

// Undoes only a direct connection from the action to the canvas. Slots recorded for the focus
// should therefore be the canvas's own and not take a QAction pointer.
void RURU_OBJECT_WIDGET::disconnect_action(AFCQ_ACTION_ENUM id, const char* slot)
{
    QAction* action = m_tx_manager->get_action(id, QVariant());
    action->setEnabled(false);
    disconnect(action, SIGNAL(triggered(bool)), this, slot);
}

void RURU_OBJECT_WIDGET::focusInEvent(QFocusEvent* event)
{
    // The flag prevents a second round of connections, with which Qt would run each slot twice per
    // trigger.
    if (!m_connected) {
        m_connected = true;
        // Connecting disables the actions, so this must come before the update calls below, which
        // enable those that apply.
        for (const RURU_CONNECTION& connection : m_connection_list)
            connect_action(connection.m_action, connection.m_slot);
        on_update_find();
        on_update_find_next();
        on_update_edit_undo();
        on_update_edit_redo();
        on_update_zoom_in();
        on_update_zoom_out();
        on_update_fit_in_window();
        on_update_edit_cut();
        on_update_edit_copy();
        on_update_edit_paste();
        on_update_edit_delete();
        on_update_properties();
        on_update_edit_undo();
        on_update_edit_redo();
        on_update_edit_select_all();
        on_update_remove();
        on_update_move_up();
        on_update_move_down();
        on_update_collapse();
        on_update_expand();
        on_update_rename();
        on_update_detach();
        on_update_insert();
        on_update_append();
        update();
    }
    QWidget::focusInEvent(event);
}

void RURU_OBJECT_WIDGET::focusOutEvent(QFocusEvent* event)
{
    // Opening a popup sends a focus-out event although this widget remains the application's focus
    // widget. The connections have to survive that, or the actions would be dead while a menu is
    // open.
    if (QApplication::focusWidget() != this && m_connected) {
        m_connected = false;
        for (const RURU_CONNECTION& connection : m_connection_list)
            disconnect_action(connection.m_action, connection.m_slot);
        update();
    }
    QWidget::focusOutEvent(event);
}

void RURU_OBJECT_WIDGET::context_menu(const QPoint& pos)
{
    // Done here as well because the aboutToShow handler updates the entries only when the canvas
    // has the focus.
    update_context_menu();
    m_context_menu->exec(mapToGlobal(pos));
}

// Largely the same list as in focusInEvent, plus the arrange entry. A new editing command needs
// its update call in both places, or its state goes stale on one of the two paths.
void RURU_OBJECT_WIDGET::update_context_menu()
{
    on_update_edit_cut();
    on_update_edit_copy();
    on_update_edit_paste();
    on_update_edit_delete();
    on_update_properties();
    on_update_edit_undo();
    on_update_edit_redo();
    on_update_edit_select_all();
    on_update_remove();
    on_update_move_up();
    on_update_move_down();
    on_update_collapse();
    on_update_expand();
    on_update_rename();
    on_update_detach();
    on_update_insert();
    on_update_append();
    on_update_arrange_all_objects();
}

// ---- Display options ----

void RURU_OBJECT_WIDGET::on_tree()
{
    // Switching the layout resets the two line options to their defaults. The objects have to be
    // arranged again because arrange_objects chooses its method by this flag.
    m_schematic = !m_schematic;
    m_angled = true;
    m_multiple_input = true;
    arrange_objects();
}

void RURU_OBJECT_WIDGET::on_angled()
{
    m_angled = !m_angled;
    m_multiple_input = true;
    arrange_objects();
}

void RURU_OBJECT_WIDGET::on_multiple_input()
{
    // Affects only how objects and lines are drawn, not where they stand, so a repaint is enough.
    m_multiple_input = !m_multiple_input;
    update();
}

void RURU_OBJECT_WIDGET::on_show_bitmaps()
{
    m_show_bitmaps = !m_show_bitmaps;
    update();
}

// ---- Commands of the editing, clipboard, rename, find and locate steps ----

