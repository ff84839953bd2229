/*
 * Lends one shared widget to whichever frame is on screen: showing the frame adds the widget to
 * its layout, which also makes the frame its parent, and hiding takes it out of the layout again.
 */
#include "ruru_container_widget.h"

#include <QVBoxLayout>

RURU_CONTAINER_WIDGET::RURU_CONTAINER_WIDGET(QWidget* parent, QWidget* widget)
    : QFrame(parent), m_widget(widget)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

RURU_CONTAINER_WIDGET::~RURU_CONTAINER_WIDGET()
{
    // Leaving the layout does not change the parent, so a hidden frame may still be it. Unless
    // released here, the widget would be deleted as a child of this frame.
    if (m_widget == nullptr || m_widget->parentWidget() != this)
        return;
    layout()->removeWidget(m_widget);
    // Hidden without touching its native state, then released: the shared widget outlives
    // every page that held it.
    m_widget->setAttribute(Qt::WA_WState_Created, false);
    m_widget->hide();
    m_widget->setAttribute(Qt::WA_WState_Created, true);
    m_widget->setParent(nullptr);
}

QSize RURU_CONTAINER_WIDGET::sizeHint() const
{
    if (m_widget == nullptr)
        return QFrame::sizeHint();
    const QMargins margins = contentsMargins();
    return m_widget->sizeHint().grownBy(margins);
}

void RURU_CONTAINER_WIDGET::showEvent(QShowEvent* event)
{
    if (m_widget != nullptr) {
        layout()->addWidget(m_widget);
        m_widget->show();
    }
    QFrame::showEvent(event);
}

void RURU_CONTAINER_WIDGET::hideEvent(QHideEvent* event)
{
    if (m_widget != nullptr)
        layout()->removeWidget(m_widget);
    QFrame::hideEvent(event);
}
