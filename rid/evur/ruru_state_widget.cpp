#include "ruru_state_widget.h"

#include "ruru_frame_wnd.h"
#include "ruru_object.h"
#include "ruru_tx_manager.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

RURU_STATE_WIDGET::RURU_STATE_WIDGET(QWidget* parent, int instance, RURU_FRAME_WND* frame)
    : QFrame(parent), m_instance(instance), m_frame_wnd(frame),
      m_pane_instance(frame->get_tx_manager(), instance)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(QStringLiteral("State-Based Trigger Flow Description:"), this));
    m_text_edit = new QPlainTextEdit(this);
    m_text_edit->setReadOnly(true);
    m_text_edit->setFont(AFCQ_FONT(64));
    layout->addWidget(m_text_edit);
    load_text();
    connect(frame->get_tx_manager(), &RURU_TX_MANAGER::updated, this,
            &RURU_STATE_WIDGET::on_update, Qt::QueuedConnection);
}

RURU_STATE_WIDGET::~RURU_STATE_WIDGET() = default;

void RURU_STATE_WIDGET::on_update(QObject*, int hint)
{
    if ((hint & 0x1) != 0 && (hint & 0x30000000) != 0)
        load_text();
}

void RURU_STATE_WIDGET::load_text()
{
    if (m_pane_instance.is_gone())
        return;
    RURU_TX_MANAGER* manager = m_frame_wnd->get_tx_manager();
    SDR_TX_TRIGGER* trigger = !manager->is_empty() ? manager->get_trigger_nodes(m_instance) : nullptr;
    auto* flow = trigger != nullptr
                     ? dynamic_cast<RURU_STATE_MACHINE_OBJECT*>(trigger->get_state_machine_flow_control())
                     : nullptr;
    QString text;
    if (flow != nullptr)
        flow->get_unified_state_text(&text);
    m_text_edit->setPlainText(text.remove(QLatin1Char('\r')));
}
