/*
 * Adds to a Qt menu a lookup of its actions by role, which set_entry fills and get_entry reads.
 * Asking for a role that was not set logs a contract warning and returns null, so callers must
 * check.
 */
#include "qui_frame.h"

#include "host_test.h"

QUI_QMENU::QUI_QMENU(const QString& title, QWidget* parent) : QMenu(title, parent) {}

QUI_QMENU::~QUI_QMENU() = default;

QAction* QUI_QMENU::get_entry(QUI_MENU_ENTRY_ENUM role) const
{
    QAction* action = m_entries.value(int(role));
    if (action == nullptr)
        host_test::contract_warning("QUI_QMENU::get_entry: menu \"" + title().toStdString()
                                    + "\" has no entry of role " + std::to_string(int(role)));
    return action;
}

void QUI_QMENU::set_entry(QUI_MENU_ENTRY_ENUM role, QAction* action)
{
    m_entries.insert(int(role), action);
}

void QUI_QMENU::show_all_actions(const QList<QAction*>& actions, bool visible)
{
    for (QAction* action : actions)
        if (action != nullptr)
            action->setVisible(visible);
}

bool QUI_QMENU::insert_action_after(QAction* anchor, QAction* action)
{
    const QList<QAction*> all = actions();
    const int at = all.indexOf(anchor);
    if (anchor == nullptr || action == nullptr || at < 0)
        return false;
    // insertAction places an action before another, so the anchor's successor is the reference; an
    // anchor in last place has none, and the action is appended.
    if (at + 1 < all.size())
        insertAction(all.at(at + 1), action);
    else
        addAction(action);
    return true;
}
