/*
 * Shows the wait cursor for the life of an object and counts the nested ones in ui_state(). end()
 * may come early: clearing m_active makes the destructor's later call do nothing, keeping the
 * count balanced.
 */
#include "afcq_dialog.h"

#include "ui_internal.h"

#include <QCursor>
#include <QGuiApplication>

AFCQ_WAIT_CURSOR::AFCQ_WAIT_CURSOR(bool show) : m_active(show)
{
    if (!m_active)
        return;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    ++host_ui::ui_state().wait_cursor_depth;
}

AFCQ_WAIT_CURSOR::~AFCQ_WAIT_CURSOR()
{
    end();
}

void AFCQ_WAIT_CURSOR::end()
{
    if (!m_active)
        return;
    m_active = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr)
        QGuiApplication::restoreOverrideCursor();
    --host_ui::ui_state().wait_cursor_depth;
}
