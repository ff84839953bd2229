#include "afcq_dialog.h"

#include <QCursor>
#include <QGuiApplication>

AFCQ_WAIT_CURSOR::AFCQ_WAIT_CURSOR(bool show) : m_active(show)
{
    if (m_active)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

AFCQ_WAIT_CURSOR::~AFCQ_WAIT_CURSOR()
{
    end();
}

void AFCQ_WAIT_CURSOR::end()
{
    if (m_active)
        QGuiApplication::restoreOverrideCursor();
    m_active = false;
}
