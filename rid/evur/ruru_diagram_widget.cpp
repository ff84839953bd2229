#include "ruru_diagram_widget.h"

#include "afcq_action.h"
#include "ruru_frame_wnd.h"
#include "ruru_object.h"
#include "ruru_tx_manager.h"

#include <QPainter>

RURU_DIAGRAM_WIDGET::RURU_DIAGRAM_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame),
      m_pane_instance(frame->get_tx_manager(), instance)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setMinimumWidth(60);
}

RURU_DIAGRAM_WIDGET::~RURU_DIAGRAM_WIDGET() = default;

void RURU_DIAGRAM_WIDGET::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setFont(AFCQ_FONT(54));
    painter.setPen(AFCQ_COLOR(291));
    painter.drawText(QRect(6, 4, width() - 12, 20), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("State Diagram:"));
    RURU_TX_MANAGER* manager = m_frame_wnd->get_tx_manager();
    if (manager->is_empty() || m_pane_instance.is_gone())
        return;
    SDR_TX_TRIGGER* trigger = manager->get_trigger_nodes(m_instance);
    auto* flow = trigger != nullptr
                     ? dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_flow_control())
                     : nullptr;
    const int count = flow != nullptr ? std::max(flow->m_state_count, 1) : 1;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(AFCQ_COLOR(289));
    for (int i = 0; i < count; ++i) {
        const QRect circle(12 + (i % 4) * 70, 34 + (i / 4) * 70, 50, 50);
        painter.drawEllipse(circle);
        const QString name = flow != nullptr && i < flow->m_state_names.size()
                                     && !flow->m_state_names.at(i).isEmpty()
                                 ? flow->m_state_names.at(i)
                                 : QStringLiteral("ST%1").arg(i + 1);
        painter.drawText(circle, Qt::AlignCenter, name);
    }
}
