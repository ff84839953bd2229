#pragma once
// A host Edit-menu action that can tell whether anything besides the frame's dispatcher is
// connected to it (a focused view or canvas connects its own slot while it has the focus).

#include "ui_internal.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

class QUI_EDIT_ACTION : public QAction {
public:
    QUI_EDIT_ACTION(AFCQ_ACTION_ENUM id, QObject* parent) : QAction(parent), m_id(id)
    {
        afcq_init_action(this, id);
    }
    AFCQ_ACTION_ENUM get_id() const { return m_id; }

    // Connections to triggered(bool) made by others than Qt itself, the dispatcher's own
    // included. Every menu and tool button that shows the action connects to it once; those
    // are not receivers of the command.
    int get_receiver_count() const
    {
        int shown_in = 0;
        for (QObject* object : associatedObjects())
            if (qobject_cast<QMenu*>(object) != nullptr
                || qobject_cast<QToolButton*>(object) != nullptr)
                ++shown_in;
        return receivers(SIGNAL(triggered(bool))) - shown_in;
    }

private:
    AFCQ_ACTION_ENUM m_id;
};
