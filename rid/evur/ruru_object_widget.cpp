#include "ruru_object_widget.h"

#include "afcq_action.h"
#include "ruru_tx_manager.h"

#include <QAction>
#include <QPainter>

int RURU_OBJECT_WIDGET::m_object_widget_cursor = Qt::ArrowCursor;

RURU_OBJECT_WIDGET::RURU_OBJECT_WIDGET(QWidget* parent, RURU_TX_MANAGER* manager)
    : QWidget(parent), m_tx_manager(manager)
{
    setFocusPolicy(Qt::ClickFocus);
    setAcceptDrops(true);
    setAutoFillBackground(true);
}

RURU_OBJECT_WIDGET::~RURU_OBJECT_WIDGET() = default;

bool RURU_OBJECT_WIDGET::is_powerup_trigger() const
{
    return m_tx_manager->is_powerup_trigger(-1);
}

void RURU_OBJECT_WIDGET::on_update(QObject*, int hint)
{
    if ((hint & 0x100) == 0)
        return;
    m_object_array = m_tx_manager->get_object_array();
    m_undo_list = m_tx_manager->get_undo_list();
    m_undo_position = m_tx_manager->get_undo_position();
    m_selection.clear();
    update();
}

// Restoring the diagram from a snapshot comes with the logic objects; the position already
// follows the snapshots.
void RURU_OBJECT_WIDGET::on_edit_undo()
{
    if (m_undo_list != nullptr && m_undo_position > 0)
        --m_undo_position;
}

void RURU_OBJECT_WIDGET::on_edit_redo()
{
    if (m_undo_list != nullptr && m_undo_position + 1 < m_undo_list->size())
        ++m_undo_position;
}

void RURU_OBJECT_WIDGET::on_edit_select_all()
{
    m_selection = m_object_array != nullptr ? *m_object_array : QList<RURU_OBJECT*>();
    update();
}

// The clipboard, deletion and find over the objects come with the logic objects.
void RURU_OBJECT_WIDGET::on_edit_cut() {}
void RURU_OBJECT_WIDGET::on_edit_copy() {}
void RURU_OBJECT_WIDGET::on_edit_paste() {}
void RURU_OBJECT_WIDGET::on_edit_delete() {}
void RURU_OBJECT_WIDGET::on_edit_find() {}
void RURU_OBJECT_WIDGET::on_edit_find_next() {}
void RURU_OBJECT_WIDGET::on_edit_arrange_all_objects() {}

void RURU_OBJECT_WIDGET::on_update_zoom_in()
{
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

void RURU_OBJECT_WIDGET::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), AFCQ_COLOR(285));
    // The canvas's dotted grid.
    painter.setPen(QPen(AFCQ_COLOR(290), 1, Qt::DotLine));
    for (int x = 0; x < width(); x += 20)
        painter.drawLine(x, 0, x, height());
    for (int y = 0; y < height(); y += 20)
        painter.drawLine(0, y, width(), y);
}
