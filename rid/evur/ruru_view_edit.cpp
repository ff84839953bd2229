#include "ruru_view_edit.h"

#include "ruru_number.h"
#include "ruru_tx_manager.h"
#include "ruru_view.h"

#include <QFocusEvent>
#include <QKeyEvent>

namespace {

bool is_condition_column(int column)
{
    return column >= 9 && column <= 21;
}

}  // namespace

RURU_EDIT::RURU_EDIT(RURU_VIEW* view, RURU_TX_MANAGER* manager, int node, int column)
    : QLineEdit(view), m_view(view), m_tx_manager(manager), m_node(node), m_column(column)
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_DeleteOnClose);
    setFrame(false);

    const int level = column - 12;
    QString text;
    if (column == 1) {
        m_tx_manager->get_node_alias(node, &text);
    } else if (column == 2) {
        m_tx_manager->get_node(node, nullptr, &text, nullptr, nullptr, nullptr, nullptr, nullptr, 0, nullptr);
    } else if (node == -1) {
        text = QString::fromUtf8(m_tx_manager->get_trigger_level_name(level, -1));
    } else if (is_condition_column(column) && m_tx_manager->is_parent_item(node, -1)) {
        QString pattern;
        bool numeric = false;
        m_view->get_trigger_string(node, level, &pattern, &numeric);
        RURU_NUMBER number(pattern);
        const char* shown = nullptr;
        number.get_string(m_tx_manager, node, &shown, numeric, false, &m_valid_characters, level);
        text = QString::fromUtf8(shown != nullptr ? shown : "");
    }
    m_text = text;
    setText(text);
    // Typing replaces the old text, as in Qt's item-view editors; an arrow key keeps it.
    selectAll();

    const bool shown = m_view->get_item_rect(node == -1 ? 1 : node + RURU_VIEW::HEADER_ROW_COUNT, column, &m_rect);
    m_rect.adjust(2, 2, -3, -3);
    if (column == 2) {
        if (m_tx_manager->is_parent_item(node, -1))
            m_rect.setLeft(m_rect.left() + 19);
        else if (m_tx_manager->is_child_item(node, -1))
            m_rect.setLeft(m_rect.left() + 38);
        m_rect.adjust(-1, -1, 1, 1);
    }
    if (node == -1 && !m_tx_manager->is_sequential_mode(-1))
        m_rect.setTop(m_rect.bottom() - (m_rect.bottom() + 1 - m_rect.top()) / 2);

    if (!shown)
        return;
    setAlignment(column == 2 ? Qt::AlignLeft : Qt::AlignHCenter);
    setFocus();
    setGeometry(m_rect);
    show();
}

RURU_EDIT::~RURU_EDIT() = default;

void RURU_EDIT::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
        case Qt::Key_Escape:
            // Nothing differs from the opening text, so the focus loss commits nothing.
            m_text = text();
            clearFocus();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            clearFocus();
            return;
        default:
            QLineEdit::keyPressEvent(event);
    }
}

void RURU_EDIT::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A second focus loss (the close itself may cause one) finds the edit done.
    if (m_closed)
        return;
    m_closed = true;
    if (text() != m_text)
        commit();
    if (m_view->get_edit() == this)
        m_view->set_edit(nullptr);
    close();
}

void RURU_EDIT::commit()
{
    const QString text = this->text();
    const int level = m_column - 12;
    // An alias only labels its row: no lock mode guards it. For the rest, the lock or an
    // acquisition may have come while the editor was open.
    if (m_column == 1) {
        m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
        m_tx_manager->set_node_alias(m_node, text);
        m_tx_manager->end_action(RURU_NO_CHECK, -1);
    } else if (m_column == 2) {
        if (!m_view->is_setup_enabled())
            return;
        m_tx_manager->begin_action(-1, RURU_EDIT_SETUP);
        if (m_tx_manager->is_parent_item(m_node, -1))
            m_tx_manager->rename_group(m_node, text);
        else
            m_tx_manager->rename_node(m_node, text);
        m_tx_manager->end_action(RURU_NO_CHECK, -1);
    } else if (m_node == -1) {
        if (!m_view->is_trigger_enabled())
            return;
        m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
        m_tx_manager->set_trigger_level_name(text, level, -1);
        m_tx_manager->end_action(RURU_CHECK_IF_POWERUP, -1);
    } else if (is_condition_column(m_column) && m_tx_manager->is_parent_item(m_node, -1)) {
        if (!m_view->is_trigger_enabled())
            return;
        m_tx_manager->begin_action(-1, RURU_EDIT_RUNTIME);
        RURU_NUMBER(text).set_string(m_tx_manager, m_node, level, -1);
        m_tx_manager->end_action(RURU_CHECK_IF_POWERUP, -1);
        m_tx_manager->update_all_views(nullptr, 0x20000001);
    }
}

// ---- View commands that open the editor ----

void RURU_VIEW::on_node_rename()
{
    // The enabler records the only selected row as the edit row.
    if (!on_update_node_rename())
        return;
    m_edit = new RURU_EDIT(this, m_tx_manager, m_edit_node, 2);
}

void RURU_VIEW::on_node_set_alias()
{
    // An alias only labels its row: no lock mode is asked.
    if (m_edit_node < 0)
        return;
    m_edit = new RURU_EDIT(this, m_tx_manager, m_edit_node, 1);
}
